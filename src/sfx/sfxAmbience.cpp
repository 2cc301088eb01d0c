/*
 * Holds the sound settings of an ambient zone as a datablock and carries them from server to
 * client. packData writes the links and factors, unpackData reads them back with the links parked
 * in separate reference fields, and a client preload turns those references into objects. Until
 * that preload the getters return null for the links. Edits raise one signal shared by all
 * ambiences, and the deletion of a linked object is handled by walking the ambience set.
 */
#include "sfx/sfxAmbience.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxEnvironment.h"
#include "sfx/sfxSoundscape.h"
#include "sfx/sfxState.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"

#include <cmath>

IMPLEMENT_CONOBJECT_FULL(SFXAmbience, 1, AbstractClassRep::NetClassTypeDataBlock, 0, "SFX",
                         "An ambient sound environment.");
DefineSimCreateExport(SFXAmbience);
SIM_REF_TYPE(SFXAmbience);
ConsoleDocClass(SFXAmbience, "An ambient sound environment.");

// The signal is built on the first call, so it exists however early in startup a listener asks for
// it.
SFXAmbience::ChangeSignal& SFXAmbience::getChangeSignal()
{
   static ChangeSignal signal;
   return signal;
}

void SFXAmbience::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXAmbience);
   beginFieldGroup("Sound");
   registerField("environment", TypeSFXEnvironmentName, Offset(mEnvironment, SFXAmbience),
                 "Reverb environment active in the ambience zone.");
   registerField("soundTrack", TypeSFXTrackName, Offset(mSoundTrack, SFXAmbience),
                 "Sound track to play in the ambience zone.");
   registerField("rolloffFactor", TypeF32, Offset(mRolloffFactor, SFXAmbience),
                 "The rolloff factor to apply to distance-based volume attenuation in this space.\n\n"
                 "Only applies to the logarithmic distance model.");
   registerField("dopplerFactor", TypeF32, Offset(mDopplerFactor, SFXAmbience),
                 "The factor to apply to the doppler affect in this space.");
   registerFieldElements("states", TypeSFXStateName, Offset(mStates, SFXAmbience), MaxStates,
                         "States to activate when the ambient zone is entered.");
   endFieldGroup("Sound");
   Parent::initPersistFields();
}

bool SFXAmbience::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // _onDataBlockRemoved finds ambiences through this set; one missing from it would keep pointers
   // to deleted objects.
   if (SimSet* set = Sim::getSFXAmbienceSet())
      set->addObject(this);
   return true;
}

void SFXAmbience::onRemove()
{
   // The soundscape's entries of this ambience take the default one, so that none holds it.
   if (SFXSystem* system = SFXSystem::getSingleton())
      if (SFXSoundscapeManager* soundscape = system->getSoundscapeManager())
         soundscape->_onAmbienceRemoved(this);
   Parent::onRemove();
}

void SFXAmbience::inspectPostApply()
{
   Parent::inspectPostApply();
   getChangeSignal().raise(this);
}

// unpackData must read in exactly this order. Each state slot is written whether or not it is set,
// so both sides make the same number of calls.
void SFXAmbience::packData(BitStream* stream)
{
   Parent::packData(stream);
   sfxWriteTrack(stream, mEnvironment);
   sfxWriteTrack(stream, mSoundTrack);
   stream->writeF32(mRolloffFactor);
   stream->writeF32(mDopplerFactor);
   for (SFXState* state : mStates)
      sfxWriteTrack(stream, state);
}

void SFXAmbience::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   // What lands in these pointers is not yet an object and must not be dereferenced; the casts
   // only let sfxReadTrack fill the fields that sfxResolveInto later takes.
   sfxReadTrack(stream, reinterpret_cast<void**>(&mEnvironmentReference));
   sfxReadTrack(stream, reinterpret_cast<void**>(&mSoundTrackReference));
   stream->readF32(mRolloffFactor);
   stream->readF32(mDopplerFactor);
   for (SFXState*& reference : mStateReferences)
      sfxReadTrack(stream, reinterpret_cast<void**>(&reference));
   mEnvironment = nullptr;
   mSoundTrack = nullptr;
   for (SFXState*& state : mStates)
      state = nullptr;
   // New data starts afresh: the flag makes the next client preload resolve again, and clearing
   // the error keeps a failure of earlier data from rejecting this one.
   mReferencesPending = true;
   mResolveError = String();
   // Factors off the wire that are not finite take their defaults.
   if (!std::isfinite(mRolloffFactor))
      mRolloffFactor = 1.0f;
   if (!std::isfinite(mDopplerFactor))
      mDopplerFactor = 0.5f;
}

bool SFXAmbience::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   // References are resolved once per unpack, so without the stored error a second preload after a
   // failure would find nothing pending and report success.
   if (!server && !mResolveError.hasNoChars())
   {
      errorText = mResolveError;
      return false;
   }
   if (server || !mReferencesPending)
      return true;

   // Every link is resolved so that none keeps an unresolved reference; the first failure is the
   // one reported.
   mReferencesPending = false;
   bool resolved = true;
   // Keeps only the first failure's text: if the environment and the third state both fail,
   // errorText names the environment's error, while the remaining links are still resolved.
   auto note = [&](bool ok, const String& error)
   {
      if (!ok && resolved)
         errorText = error;
      resolved = resolved && ok;
   };
   String error;
   // The lambda takes error by reference, so it sees the text as it stands after sfxResolveInto
   // has run, whichever argument is evaluated first.
   note(sfxResolveInto(mEnvironment, mEnvironmentReference, error), error);
   note(sfxResolveInto(mSoundTrack, mSoundTrackReference, error), error);
   for (U32 i = 0; i < MaxStates; i++)
      note(sfxResolveInto(mStates[i], mStateReferences[i], error), error);
   if (!resolved)
      mResolveError = errorText;
   return resolved;
}

void SFXAmbience::_onDataBlockRemoved(SimObject* object)
{
   if (!Sim::isRunning())
      return;
   SimSet* set = Sim::getSFXAmbienceSet();
   for (U32 i = 0; set && i < set->size(); i++)
   {
      SFXAmbience* ambience = dynamic_cast<SFXAmbience*>(set->at(i));
      // An ambience still waiting for its preload had its links emptied by unpackData, and its
      // reference fields may hold something other than object pointers, so it is passed over.
      if (!ambience || ambience->mReferencesPending)
         continue;
      if (ambience->mEnvironment == object)
         ambience->mEnvironment = nullptr;
      if (ambience->mSoundTrack == object)
         ambience->mSoundTrack = nullptr;
      // The loop does not stop at a match, because the same state may fill more than one slot.
      for (SFXState*& state : ambience->mStates)
         if (state == object)
            state = nullptr;
   }
}
