#pragma once

// SFXState: a datablock naming one state of the sound world (under water, indoors). States are
// switched by counting: any number of parties may activate a state and any number may disable it;
// it is active while an activation holds and no disabling does. Becoming active activates the
// included states and disables the excluded ones; becoming inactive undoes both.

#include "console/simDataBlock.h"
#include "core/util/vector.h"

class SFXState;
typedef void (*SFXStateCallbackHost)(SFXState* state);
extern "C" SFXStateCallbackHost cbSFXState_onActivate;
extern "C" SFXStateCallbackHost cbSFXState_onDeactivate;

class SFXState : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(SFXState);

   static constexpr U32 MaxIncludedStates = 4;
   static constexpr U32 MaxExcludedStates = 4;
   /// Transitions nested deeper than this are a cycle of states and stop.
   static constexpr U32 MaxTransitionDepth = 64;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;

   void activate();
   void deactivate();
   void disable();
   void enable();
   bool isActive() const { return mActiveCount > 0 && mDisableCount == 0; }
   bool isDisabled() const { return mDisableCount > 0; }
   U32 getActiveCount() const { return mActiveCount; }
   U32 getDisableCount() const { return mDisableCount; }

   SFXState* getIncludedState(U32 index) const
   {
      return mReferencesPending ? nullptr : mIncludedStates[index];
   }
   SFXState* getExcludedState(U32 index) const
   {
      return mReferencesPending ? nullptr : mExcludedStates[index];
   }
   void setIncludedState(U32 index, SFXState* state) { mIncludedStates[index] = state; }
   void setExcludedState(U32 index, SFXState* state) { mExcludedStates[index] = state; }

   /// The active states, in the order they became active (a removal moves the last one in).
   static const Vector<SFXState*>& getActiveStates();

protected:
   /// Brings the transition steps in line with the counts.
   void _update();
   void _onActivate();
   void _onDeactivate();
   void fireCallback(bool activated);

   U32 mActiveCount = 0;
   U32 mDisableCount = 0;
   SFXState* mIncludedStates[MaxIncludedStates] = {};
   SFXState* mExcludedStates[MaxExcludedStates] = {};
   /// The activation steps have run and the deactivation steps not since.
   bool mActiveNow = false;
   /// The state's own transition steps are running.
   bool mInTransition = false;
   /// The counts changed while the steps ran: evaluate once more after them.
   bool mPendingUpdate = false;
   /// Set from unpacking to preloading, while the slots' references wait below and the slots
   /// are empty; kept apart so that nothing reads an id or a name as an object.
   bool mReferencesPending = false;
   SFXState* mIncludedReferences[MaxIncludedStates] = {};
   SFXState* mExcludedReferences[MaxExcludedStates] = {};
   /// Why the references of the unpacked data did not resolve; every later preload fails with it.
   String mResolveError;
};
