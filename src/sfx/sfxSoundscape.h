#pragma once

// SFXSoundscapeManager: the stack of ambiences around the listener. Position 0 is the level's
// global ambience; every sound space the listener is in puts an entry above it. The periodic
// update applies the reverb and 3D factors of the topmost ambience with an environment, plays one
// ambient track per ambience (handing a playing track between entries of one ambience), fades
// out the tracks of spaces that were left and keeps the ambiences' states active.

#include "console/simObject.h"
#include "core/util/dataChunker.h"
#include "core/util/vector.h"

class SFXAmbience;
class SFXSource;
class SFXState;

class SFXSoundscapeEntry
{
public:
   enum Flags : U32
   {
      /// Another entry with the same ambience, above this one, holds the track.
      FlagSilent = 1,
      /// No other stack entry has this ambience.
      FlagUnique = 2,
   };
   static constexpr U32 MaxStates = 4;

   /// Replaces the ambience; the next update brings the track and the states up to date.
   void setAmbience(SFXAmbience* ambience)
   {
      mAmbience = ambience;
      mChanged = true;
   }
   SFXAmbience* getAmbience() const { return mAmbience; }
   SFXSource* getSource() const;
   bool isUnique() const { return mFlags & FlagUnique; }
   bool isSilent() const { return mFlags & FlagSilent; }
   bool isChanged() const { return mChanged; }

private:
   friend class SFXSoundscapeManager;

   U32 mFlags = FlagUnique;
   bool mChanged = true;
   SimObjectPtr<SFXSource> mSource;
   SFXAmbience* mAmbience = nullptr;
   /// The states this entry has activated; a state deleted meanwhile reads as none.
   SimObjectPtr<SFXState> mStates[MaxStates];
};

class SFXSoundscapeManager
{
public:
   SFXSoundscapeManager();
   ~SFXSoundscapeManager();

   SFXSoundscapeEntry* getGlobalEntry() const { return mStack[0]; }
   /// The entry now standing for the ambience at 'position' (1 up to the stack's size); null with
   /// an error for other positions.
   SFXSoundscapeEntry* insertEntry(U32 position, SFXAmbience* ambience);
   /// Takes an entry off the stack; an entry that is not on it above position 0 is refused.
   void removeEntry(SFXSoundscapeEntry* entry);
   void update();

   U32 getStackSize() const { return mStack.size(); }
   SFXSoundscapeEntry* getEntry(U32 position) const { return mStack[position]; }
   U32 getFadeListSize() const { return mFadeList.size(); }
   SFXAmbience* getDefaultAmbience() const { return mDefaultAmbience; }

   /// An ambience is being deleted: its entries take the default ambience.
   void _onAmbienceRemoved(SFXAmbience* ambience);

private:
   void _onAmbienceChanged(SFXAmbience* ambience);
   SFXSoundscapeEntry* _newEntry(SFXAmbience* ambience);
   void _freeEntry(SFXSoundscapeEntry* entry);
   /// The topmost position whose ambience has an environment; -1 when none has.
   S32 _findTopEnvironment() const;

   Vector<SFXSoundscapeEntry*> mStack;
   Vector<SFXSoundscapeEntry*> mFadeList;
   Vector<SFXSoundscapeEntry*> mFreeList;
   S32 mReverbIndex = -1;
   DataChunker mChunker;
   Vector<SFXSoundscapeEntry*> mAllEntries;
   SFXAmbience* mDefaultAmbience = nullptr;
};
