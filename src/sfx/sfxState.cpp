/*
 * Switches sound states on and off by two counters per state, an activating and a disabling one.
 * The four public switches change a counter and call _update only where the result can flip;
 * _update compares that result with mActiveNow and runs _onActivate or _onDeactivate, which raise
 * the callback, keep the shared list of active states and pass the change on to the linked states.
 * Links travel as references: packData writes them, unpackData parks them, and preload on the
 * client turns them into pointers; until then an unpacked state switches no other.
 */
#include "sfx/sfxState.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleConstructor.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxPlayList.h"
#include "sfx/sfxTypes.h"

IMPLEMENT_CONOBJECT_FULL(SFXState, 1, AbstractClassRep::NetClassTypeDataBlock, 0, "SFX",
                         "A datablock describing a particular state for the SFX system.");
DefineSimCreateExport(SFXState);
SIM_REF_TYPE(SFXState);
ConsoleDocClass(SFXState, "A datablock describing a particular state for the SFX system.");

// clang-format off
DefineSimCallbackSlot(SFXState, onActivate, SFXStateCallbackHost, (),
                      "Called when the state goes from inactive to active.");
DefineSimCallbackSlot(SFXState, onDeactivate, SFXStateCallbackHost, (),
                      "Called when the state goes from active to inactive.");
// clang-format on

namespace
{
Vector<SFXState*>& activeStates()
{
   static Vector<SFXState*> states;
   return states;
}

// Counts the transitions now running inside one another over all states, not per state, so that
// _update can stop a ring of different states.
U32 sTransitionDepth = 0;
} // namespace

const Vector<SFXState*>& SFXState::getActiveStates()
{
   return activeStates();
}

void SFXState::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXState);
   beginFieldGroup("State");
   registerFieldElements("includedStates", TypeSFXStateName, Offset(mIncludedStates, SFXState),
                         MaxIncludedStates,
                         "States that will automatically be activated when this state is activated.");
   registerFieldElements("excludedStates", TypeSFXStateName, Offset(mExcludedStates, SFXState),
                         MaxExcludedStates,
                         "States that will automatically be disabled when this state is activated.");
   endFieldGroup("State");
   Parent::initPersistFields();
}

bool SFXState::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (SimSet* states = Sim::getSFXStateSet())
      states->addObject(this);
   return true;
}

void SFXState::onRemove()
{
   // A state that goes stops being active first, so that nothing it switched stays switched and
   // the active list never holds a deleted state.
   if (mActiveNow)
   {
      // With both counts at 0 isActive() answers false while mActiveNow is still true, so _update
      // runs the deactivation steps and the linked states get their counts back.
      mActiveCount = 0;
      mDisableCount = 0;
      _update();
   }
   // _onDeactivate has normally taken the state off already; this catches an _update that returned
   // early, inside the state's own transition or at the depth limit.
   S32 index = activeStates().find_next(this);
   if (index >= 0)
      activeStates().erase_fast(U32(index));

   SFXPlayList::_onDataBlockRemoved(this);
   SFXAmbience::_onDataBlockRemoved(this);

   // Other states drop their links to this one.
   if (Sim::isRunning())
      if (SimSet* states = Sim::getSFXStateSet())
         for (U32 i = 0; i < states->size(); i++)
            if (SFXState* other = dynamic_cast<SFXState*>(states->at(i)); other && !other->mReferencesPending)
            {
               for (SFXState*& slot : other->mIncludedStates)
                  if (slot == this)
                     slot = nullptr;
               for (SFXState*& slot : other->mExcludedStates)
                  if (slot == this)
                     slot = nullptr;
            }
   Parent::onRemove();
}

void SFXState::activate()
{
   mActiveCount++;
   // Only the step from 0 to 1 can switch the state on. Activated twice and deactivated once, it
   // has a count of 1 and stays active; while disabled it only counts, and enable() makes up for
   // it later.
   if (mActiveCount == 1 && !isDisabled())
      _update();
}

void SFXState::deactivate()
{
   // A surplus call is dropped: the unsigned count would wrap from 0 to 4294967295 and hold the
   // state active.
   if (mActiveCount == 0)
      return;
   mActiveCount--;
   if (mActiveCount == 0 && !isDisabled())
      _update();
}

void SFXState::disable()
{
   mDisableCount++;
   if (mDisableCount == 1 && mActiveCount > 0)
      _update();
}

void SFXState::enable()
{
   if (mDisableCount == 0)
      return;
   mDisableCount--;
   if (mDisableCount == 0 && mActiveCount > 0)
      _update();
}

void SFXState::_update()
{
   // While the state's own steps run, a change of its counts only counts: a state that excludes
   // itself, or two states that switch each other, would otherwise recurse without end.
   if (mInTransition)
   {
      mPendingUpdate = true;
      return;
   }
   bool active = isActive();
   if (active == mActiveNow)
      return;
   if (sTransitionDepth >= MaxTransitionDepth)
   {
      Con::errorPrintf("SFXState::_onActivate - state cycle involving '%s'", getName() ? getName() : "");
      return;
   }

   sTransitionDepth++;
   mInTransition = true;
   mPendingUpdate = false;
   if (active)
      _onActivate();
   else
      _onDeactivate();
   // Cleared before the second look, which would otherwise only note itself as pending again. The
   // depth is lowered after it, so repeated flips add up: a state that excludes itself, switched
   // on from depth 0, runs 64 transitions and then stops with the error.
   mInTransition = false;
   if (mPendingUpdate)
   {
      mPendingUpdate = false;
      _update();
   }
   sTransitionDepth--;
}

void SFXState::fireCallback(bool activated)
{
   SFXStateCallbackHost host = activated ? cbSFXState_onActivate : cbSFXState_onDeactivate;
   if (host)
      host(this);
   else if (isProperlyAdded() && !isRemoved())
      Con::executeMethod0(this, activated ? "onActivate" : "onDeactivate");
}

void SFXState::_onActivate()
{
   mActiveNow = true;
   fireCallback(true);
   // The state joins the list after its callback, so a callback that asks for the active states
   // does not find it there yet.
   activeStates().push_back(this);
   for (U32 i = 0; i < MaxIncludedStates; i++)
      if (SFXState* state = getIncludedState(i))
         state->activate();
   // Disabling comes after activating: a state in both lists is switched on and straight off
   // again, and ends disabled.
   for (U32 i = 0; i < MaxExcludedStates; i++)
      if (SFXState* state = getExcludedState(i))
         state->disable();
}

void SFXState::_onDeactivate()
{
   mActiveNow = false;
   fireCallback(false);
   S32 index = activeStates().find_next(this);
   if (index >= 0)
      activeStates().erase_fast(U32(index));
   // Deactivating before enabling keeps a state in both lists quiet: its activations reach 0 while
   // it is still disabled. The other order would switch it on for a moment.
   for (U32 i = 0; i < MaxIncludedStates; i++)
      if (SFXState* state = getIncludedState(i))
         state->deactivate();
   for (U32 i = 0; i < MaxExcludedStates; i++)
      if (SFXState* state = getExcludedState(i))
         state->enable();
}

void SFXState::packData(BitStream* stream)
{
   Parent::packData(stream);
   // Every slot goes to the stream, empty or not, in a fixed order that unpackData must follow: no
   // count is written.
   for (SFXState* state : mIncludedStates)
      sfxWriteTrack(stream, state);
   for (SFXState* state : mExcludedStates)
      sfxWriteTrack(stream, state);
}

void SFXState::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   for (U32 i = 0; i < MaxIncludedStates; i++)
   {
      sfxReadTrack(stream, reinterpret_cast<void**>(&mIncludedReferences[i]));
      mIncludedStates[i] = nullptr;
   }
   for (U32 i = 0; i < MaxExcludedStates; i++)
   {
      sfxReadTrack(stream, reinterpret_cast<void**>(&mExcludedReferences[i]));
      mExcludedStates[i] = nullptr;
   }
   mReferencesPending = true;
   mResolveError = String();
}

bool SFXState::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   // The references are tried once only; without the kept error a second preload would find
   // nothing pending and report success with links unresolved.
   if (!server && !mResolveError.hasNoChars())
   {
      errorText = mResolveError;
      return false;
   }
   if (server || !mReferencesPending)
      return true;
   mReferencesPending = false;
   bool resolved = true;
   for (U32 i = 0; i < MaxIncludedStates; i++)
      if (!sfxResolveInto(mIncludedStates[i], mIncludedReferences[i], errorText))
         resolved = false;
   for (U32 i = 0; i < MaxExcludedStates; i++)
      if (!sfxResolveInto(mExcludedStates[i], mExcludedReferences[i], errorText))
         resolved = false;
   if (!resolved)
      mResolveError = errorText;
   return resolved;
}

// --- script face ----------------------------------------------------------------------------------

DefineSimMethod(SFXState, activate, void, (), , 2, 2, "() Activate this state.")
{
   object->activate();
}

DefineSimMethod(SFXState, deactivate, void, (), , 2, 2, "() Deactivate this state.")
{
   object->deactivate();
}

DefineSimMethod(SFXState, disable, void, (), , 2, 2, "() Increase the disabling count of the state.")
{
   object->disable();
}

DefineSimMethod(SFXState, enable, void, (), , 2, 2, "() Decrease the disabling count of the state.")
{
   object->enable();
}

DefineSimMethod(SFXState, isActive, bool, (), , 2, 2, "() Test whether the state is currently active.")
{
   return object->isActive();
}

DefineSimMethod(SFXState, isDisabled, bool, (), , 2, 2, "() Test whether the state is currently disabled.")
{
   return object->isDisabled();
}

DefineEngineFunctionWithLimits(sfxGetActiveStates, const char*, (), , 1, 1,
                               "() Return the names of all active states, separated by blanks.")
{
   String names;
   for (SFXState* state : SFXState::getActiveStates())
   {
      // An unnamed state adds no text but can leave its blank: A, unnamed, B gives two blanks
      // between A and B.
      if (!names.hasNoChars())
         names += " ";
      names += state->getName() ? state->getName() : "";
   }
   return Con::cstringToReturnBuffer(names.chars());
}
