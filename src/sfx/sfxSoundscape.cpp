/*
 * Keeps a stack of entries, one ambience each, and lets a periodic update turn it into sound.
 * Insertion and ambience changes edit flags and mark entries as changed; update then starts, stops
 * or keeps the tracks and switches the states of the marked ones. Among entries with the same
 * ambience the topmost holds the track and the others are silent. An entry whose track still fades
 * waits on the fade list until its source is gone, then goes to the free list for reuse.
 */
#include "sfx/sfxSoundscape.h"

#include "console/console.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxEnvironment.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxState.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"

#include <new>

SFXSource* SFXSoundscapeEntry::getSource() const
{
   return mSource.get();
}

SFXSoundscapeManager::SFXSoundscapeManager()
{
   SFXAmbience::getChangeSignal().insertByOrder(this, &SFXSoundscapeManager::_onAmbienceChanged, 0.5f);
   mDefaultAmbience = new SFXAmbience();
   // Position 0 stays filled for the manager's whole life, which getGlobalEntry relies on;
   // insertEntry and removeEntry both refuse that position.
   mStack.push_back(_newEntry(mDefaultAmbience));
}

SFXSoundscapeManager::~SFXSoundscapeManager()
{
   SFXAmbience::getChangeSignal().removeDelegate(this, &SFXSoundscapeManager::_onAmbienceChanged);
   delete mDefaultAmbience;
   mDefaultAmbience = nullptr;
   // Entries are built by placement new in chunk memory, so their destructors must be called by
   // hand. mAllEntries is the one list that holds them whether stacked, fading or free.
   for (SFXSoundscapeEntry* entry : mAllEntries)
      entry->~SFXSoundscapeEntry();
   mAllEntries.clear();
   mStack.clear();
   mFadeList.clear();
   mFreeList.clear();
}

SFXSoundscapeEntry* SFXSoundscapeManager::_newEntry(SFXAmbience* ambience)
{
   SFXSoundscapeEntry* entry;
   if (!mFreeList.empty())
   {
      entry = mFreeList.last();
      mFreeList.pop_back();
   }
   else
   {
      entry = new (mChunker.allocBytes(sizeof(SFXSoundscapeEntry))) SFXSoundscapeEntry();
      mAllEntries.push_back(entry);
   }
   // A recycled entry still carries its last use, so the fields are set again. Its states can be
   // dropped without deactivating them, because removeEntry has done that.
   entry->mFlags = SFXSoundscapeEntry::FlagUnique;
   entry->mChanged = true;
   entry->mSource = nullptr;
   entry->mAmbience = ambience;
   for (SimObjectPtr<SFXState>& state : entry->mStates)
      state = nullptr;
   return entry;
}

void SFXSoundscapeManager::_freeEntry(SFXSoundscapeEntry* entry)
{
   entry->mSource = nullptr;
   mFreeList.push_back(entry);
}

void SFXSoundscapeManager::_onAmbienceChanged(SFXAmbience* ambience)
{
   for (SFXSoundscapeEntry* entry : mStack)
      if (entry->mAmbience == ambience)
         entry->mChanged = true;
}

void SFXSoundscapeManager::_onAmbienceRemoved(SFXAmbience* ambience)
{
   for (SFXSoundscapeEntry* entry : mStack)
      if (entry->mAmbience == ambience)
         entry->setAmbience(mDefaultAmbience);
   // A fading entry is only matched against new entries: it matches none any more.
   for (SFXSoundscapeEntry* entry : mFadeList)
      if (entry->mAmbience == ambience)
         entry->mAmbience = nullptr;
}

S32 SFXSoundscapeManager::_findTopEnvironment() const
{
   for (S32 i = S32(mStack.size()) - 1; i >= 0; i--)
      if (mStack[i]->mAmbience && mStack[i]->mAmbience->getEnvironment())
         return i;
   return -1;
}

SFXSoundscapeEntry* SFXSoundscapeManager::insertEntry(U32 position, SFXAmbience* ambience)
{
   if (position < 1 || position > mStack.size())
   {
      Con::errorPrintf("SFXSoundscapeManager::insertEntry - invalid position %d", S32(position));
      return nullptr;
   }

   S32 existing = -1;
   for (S32 i = S32(mStack.size()) - 1; i >= 0; i--)
      if (mStack[i]->mAmbience == ambience)
      {
         existing = i;
         break;
      }

   SFXSoundscapeEntry* entry = nullptr;
   if (existing < 0)
      for (S32 i = S32(mFadeList.size()) - 1; i >= 0; i--)
         if (mFadeList[i]->mAmbience == ambience)
         {
            // Re-entering a space whose track still fades out takes that track back.
            entry = mFadeList[i];
            mFadeList.erase_fast(U32(i));
            // update then calls play on the source, which is what turns the running fade-out
            // round.
            entry->mChanged = true;
            break;
         }
   if (!entry)
      entry = _newEntry(ambience);

   mStack.insert(position, entry);

   if (existing >= 0)
   {
      // The insertion moves entries at or above the position up by one: with the position at 1, an
      // existing entry from 2 is now at 3, while one below the position keeps its index.
      SFXSoundscapeEntry* other = mStack[U32(existing) < position ? existing : existing + 1];
      other->mFlags &= ~SFXSoundscapeEntry::FlagUnique;
      entry->mFlags &= ~SFXSoundscapeEntry::FlagUnique;
      if (U32(existing) < position)
      {
         // The new entry is above: it holds the track from now on, when there is one playing.
         other->mFlags |= SFXSoundscapeEntry::FlagSilent;
         // The reference is copied before it is cleared. A track that is not playing is not handed
         // over, so update starts a new one.
         SimObjectPtr<SFXSource> source = other->mSource;
         other->mSource = nullptr;
         if (source && source->getStatus() == SFXStatusPlaying)
            entry->mSource = source;
      }
      else
         entry->mFlags |= SFXSoundscapeEntry::FlagSilent;
   }
   return entry;
}

void SFXSoundscapeManager::removeEntry(SFXSoundscapeEntry* entry)
{
   S32 index = -1;
   for (U32 i = 1; i < mStack.size(); i++)
      if (mStack[i] == entry)
      {
         index = S32(i);
         break;
      }
   if (index < 0)
   {
      Con::errorPrintf("SFXSoundscapeManager::removeEntry - entry not on the stack");
      return;
   }

   // Taken before the erase, while the index still refers to the same positions.
   const S32 topEnvironment = _findTopEnvironment();
   mStack.erase(U32(index));
   if (index == topEnvironment)
   {
      // Leaving the space of the reverb in force applies the next one at once.
      S32 next = _findTopEnvironment();
      SFXSystem* system = SFXSystem::getSingleton();
      if (next >= 0 && system)
         system->setReverb(mStack[next]->mAmbience->getEnvironment()->getReverb());
   }

   for (SimObjectPtr<SFXState>& state : entry->mStates)
   {
      if (SFXState* active = state.get())
         active->deactivate();
      state = nullptr;
   }

   if (entry->isUnique())
   {
      if (SFXSource* source = entry->mSource.get())
      {
         // The entry leaves the stack at once but lives on until its source ends, so it is not
         // freed here; update does that.
         mFadeList.push_back(entry);
         source->stop(-1.0f);
         return;
      }
   }
   else
   {
      SFXAmbience* ambience = entry->mAmbience;
      // The track passes to the nearest lower entry of the same ambience, which is then no longer
      // silent, so the track does not restart.
      if (!entry->isSilent())
         for (S32 i = index - 1; i >= 0; i--)
            if (mStack[i]->mAmbience == ambience)
            {
               mStack[i]->mSource = entry->mSource;
               mStack[i]->mFlags &= ~SFXSoundscapeEntry::FlagSilent;
               break;
            }
      SFXSoundscapeEntry* last = nullptr;
      U32 count = 0;
      for (SFXSoundscapeEntry* other : mStack)
         if (other->mAmbience == ambience)
         {
            last = other;
            count++;
         }
      if (count == 1)
         last->mFlags |= SFXSoundscapeEntry::FlagUnique;
   }
   _freeEntry(entry);
}

void SFXSoundscapeManager::update()
{
   SFXSystem* system = SFXSystem::getSingleton();
   if (!system)
      return;

   const S32 top = _findTopEnvironment();
   if (top != mReverbIndex)
   {
      if (top < 0)
         system->setReverb(SFXReverbProperties());
      else
      {
         SFXAmbience* ambience = mStack[top]->mAmbience;
         system->setRolloffFactor(ambience->getRolloffFactor());
         system->setDopplerFactor(ambience->getDopplerFactor());
         system->setReverb(ambience->getEnvironment()->getReverb());
      }
      mReverbIndex = top;
   }

   // By index, reading the size again: status callbacks of the tracks run script.
   for (U32 i = 0; i < mStack.size(); i++)
   {
      SFXSoundscapeEntry* entry = mStack[i];
      if (!entry->mChanged)
         continue;
      SFXAmbience* ambience = entry->mAmbience;
      SFXTrack* soundTrack = ambience ? ambience->getSoundTrack() : nullptr;
      if (!entry->isSilent())
      {
         SFXSource* source = entry->mSource.get();
         // The same track goes on, or starts again if it had stopped; play leaves one that is
         // running alone. For another track the old source fades out on its own while a new one
         // starts.
         if (source && source->getTrack() == soundTrack)
            source->play(-1.0f);
         else
         {
            entry->mSource = nullptr;
            if (source)
               source->stop(-1.0f);
            if (soundTrack)
               entry->mSource = system->playOneShot(soundTrack, nullptr, nullptr, -1.0f);
         }
      }
      for (U32 s = 0; s < SFXSoundscapeEntry::MaxStates; s++)
      {
         // Silent entries handle their states too. Comparing held with wanted avoids activating a
         // state again when only something else in the ambience changed.
         SFXState* wanted = ambience ? ambience->getState(s) : nullptr;
         SFXState* held = entry->mStates[s].get();
         if (held == wanted)
            continue;
         if (held)
            held->deactivate();
         if (wanted)
            wanted->activate();
         entry->mStates[s] = wanted;
      }
      entry->mChanged = false;
   }

   for (U32 i = 0; i < mFadeList.size();)
   {
      // mSource reads null once the source object is deleted. erase_fast fills the gap from the
      // end, so the index stays to look at the entry moved in.
      if (!mFadeList[i]->mSource)
      {
         _freeEntry(mFadeList[i]);
         mFadeList.erase_fast(i);
      }
      else
         i++;
   }
}
