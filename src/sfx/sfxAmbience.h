#pragma once

// SFXAmbience: the sound properties of a space: the reverb environment in force there, the track
// that plays while the listener is inside, the states that are active meanwhile and the Doppler
// and rolloff factors. The soundscape manager applies the ambiences around the listener.

#include "console/simDataBlock.h"
#include "core/util/signal.h"

class SFXEnvironment;
class SFXState;
class SFXTrack;

class SFXAmbience : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(SFXAmbience);

   typedef SignalBaseT<void(SFXAmbience*)> ChangeSignal;
   static constexpr U32 MaxStates = 4;

   SFXAmbience() = default;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;

   SFXEnvironment* getEnvironment() const { return mReferencesPending ? nullptr : mEnvironment; }
   SFXTrack* getSoundTrack() const { return mReferencesPending ? nullptr : mSoundTrack; }
   F32 getRolloffFactor() const { return mRolloffFactor; }
   F32 getDopplerFactor() const { return mDopplerFactor; }
   SFXState* getState(U32 index) const
   {
      return mReferencesPending || index >= MaxStates ? nullptr : mStates[index];
   }
   void setEnvironment(SFXEnvironment* environment) { mEnvironment = environment; }
   void setSoundTrack(SFXTrack* track) { mSoundTrack = track; }
   void setRolloffFactor(F32 factor) { mRolloffFactor = factor; }
   void setDopplerFactor(F32 factor) { mDopplerFactor = factor; }
   void setState(U32 index, SFXState* state) { mStates[index] = state; }

   /// Raised when an ambience is edited; shared by all ambiences.
   static ChangeSignal& getChangeSignal();

   /// Every ambience drops its links to an environment, track or state that is being deleted.
   static void _onDataBlockRemoved(SimObject* object);

protected:
   SFXEnvironment* mEnvironment = nullptr;
   SFXTrack* mSoundTrack = nullptr;
   F32 mRolloffFactor = 1.0f;
   F32 mDopplerFactor = 0.5f;
   SFXState* mStates[MaxStates] = {};
   /// Set from unpacking to preloading, while the links' references wait below and the links
   /// are empty; kept apart so that nothing reads an id or a name as an object.
   bool mReferencesPending = false;
   SFXEnvironment* mEnvironmentReference = nullptr;
   SFXTrack* mSoundTrackReference = nullptr;
   SFXState* mStateReferences[MaxStates] = {};
   /// Why the references of the unpacked data did not resolve; every later preload fails with it.
   String mResolveError;
};
