#pragma once

// SFXPlayList: a track made of up to 16 slots, each naming another track (a profile or a nested
// play list) and how to play it: delays, transitions towards the sounds of earlier slots,
// repetitions, randomised fades, delays, volume, pitch and distances, and a state that must be
// active for the slot to play. The sound system plays a list through an SFXController.

#include "console/dynamicTypes.h"
#include "math/mPoint2.h"
#include "sfx/sfxTrack.h"

class SFXState;

/// The console types of the play list's enumerations.
extern S32 TypeSFXPlayListLoopMode;
extern S32 TypeSFXPlayListRandomMode;
extern S32 TypeSFXPlayListReplayMode;
extern S32 TypeSFXPlayListStateMode;
extern S32 TypeSFXPlayListTransitionMode;

class SFXPlayList : public SFXTrack
{
   typedef SFXTrack Parent;

public:
   DECLARE_CONOBJECT(SFXPlayList);

   static constexpr U32 NUM_SLOTS = 16;

   enum ELoopMode
   {
      LOOP_All = 0,
      LOOP_Single = 1,
   };
   enum ERandomMode
   {
      RANDOM_NotRandom = 0,
      RANDOM_StrictRandom = 1,
      RANDOM_OrderedRandom = 2,
   };
   enum EReplayMode
   {
      REPLAY_IgnorePlaying = 0,
      REPLAY_RestartPlaying = 1,
      REPLAY_KeepPlaying = 2,
      REPLAY_StartNew = 3,
      REPLAY_SkipIfPlaying = 4,
   };
   enum EStateMode
   {
      STATE_StopWhenDeactivated = 0,
      STATE_PauseWhenDeactivated = 1,
      STATE_IgnoreWhenDeactivated = 2,
   };
   enum ETransitionMode
   {
      TRANSITION_None = 0,
      TRANSITION_Wait = 1,
      TRANSITION_WaitAll = 2,
      TRANSITION_Stop = 3,
      TRANSITION_StopAll = 4,
   };

   /// A value drawn anew at each use: value plus a random offset between the variance's lower
   /// (x) and upper (y) bound.
   struct VariantValue
   {
      F32 value[NUM_SLOTS];
      Point2F variance[NUM_SLOTS];
   };

   /// The slots, as arrays of 16 per field.
   struct SlotData
   {
      S32 replayMode[NUM_SLOTS];
      S32 transitionIn[NUM_SLOTS];
      S32 transitionOut[NUM_SLOTS];
      VariantValue delayTimeIn;
      VariantValue delayTimeOut;
      VariantValue fadeTimeIn;
      VariantValue fadeTimeOut;
      VariantValue minDistance;
      VariantValue maxDistance;
      VariantValue volumeScale;
      VariantValue pitchScale;
      S32 repeatCount[NUM_SLOTS];
      SFXState* state[NUM_SLOTS];
      S32 stateMode[NUM_SLOTS];
      SFXTrack* track[NUM_SLOTS];

      SlotData();
   };

   SFXPlayList();

   static void initPersistFields();

   void inspectPostApply() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;

   /// Limits the slot count, orders each variance's bounds, and replaces values that are not
   /// finite or not of their enumeration by their defaults.
   void validate();

   bool trace() const { return mTrace; }
   ERandomMode getRandomMode() const { return ERandomMode(mRandomMode); }
   ELoopMode getLoopMode() const { return ELoopMode(mLoopMode); }
   U32 getNumSlotsToPlay() const { return U32(mNumSlotsToPlay); }
   SlotData& getSlots() { return mSlots; }
   const SlotData& getSlots() const { return mSlots; }
   /// The slot's track and state; null while a client has not resolved them yet.
   SFXTrack* getSlotTrack(U32 slot) const { return mReferencesPending ? nullptr : mSlots.track[slot]; }
   SFXState* getSlotState(U32 slot) const { return mReferencesPending ? nullptr : mSlots.state[slot]; }

   void setRandomMode(ERandomMode mode) { mRandomMode = mode; }
   void setLoopMode(ELoopMode mode) { mLoopMode = mode; }
   void setNumSlotsToPlay(S32 count) { mNumSlotsToPlay = count; }
   void setTrace(bool trace) { mTrace = trace; }

   /// Every play list drops its slot links to a track or state that is being deleted.
   static void _onDataBlockRemoved(SimObject* object);

protected:
   S32 mRandomMode = RANDOM_NotRandom;
   S32 mLoopMode = LOOP_All;
   S32 mNumSlotsToPlay = NUM_SLOTS;
   bool mTrace = false;
   SlotData mSlots;
   /// Set from unpacking to preloading, while the slots' references wait below and the slots
   /// are empty; kept apart so that nothing reads an id or a name as an object.
   bool mReferencesPending = false;
   SFXTrack* mTrackReferences[NUM_SLOTS] = {};
   SFXState* mStateReferences[NUM_SLOTS] = {};
   /// Why the references of the unpacked data did not resolve; every later preload fails with it.
   String mResolveError;
};
