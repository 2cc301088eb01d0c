// Script face of the turn state: the bookkeeping of the running turn that game scripts query and
// write (mission event calls, interacted triggers, phase, turnovers, the end of the play).

#include "console/console.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"

namespace
{
/// Turnovers that end the game; -1 for no limit.
const S32 kTurnoverLimit = -1;

// Null when there is no manager or it holds no turn state. Script functions here test for that and
// fall back to a fixed answer or do nothing.
TurnState* workingState()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}

// Reads 0 without a manager, in the same unit as playOverTime, which the play-over queries compare
// it with.
F32 playbackTime()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->playbackTime : 0.0f;
}

// Null has three causes: no manager, no encounter, or no trigger matching the prefix. Callers
// report all three as a trigger not found.
GameTrigger* triggerBeginningWith(const char* prefix)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   return encounter ? encounter->findTriggerWithPrefix(prefix) : nullptr;
}
} // namespace

// The argument counts include the function's own name, so 2, 2 means exactly one script argument,
// in argv[1].
ConsoleFunction(addMissionEventCall, void, 2, 2, "")
{
   if (TurnState* state = workingState())
      state->addMissionEventCall(gInternTable->intern(argv[1]));
}

ConsoleFunction(hasThereBeenMissionEventCall, bool, 2, 2, "")
{
   TurnState* state = workingState();
   // Interning the argument gives the same entry that addMissionEventCall stored for equal text,
   // so the lookup matches by name.
   return state && state->missionEventCalls.contains(gInternTable->intern(argv[1]));
}

ConsoleFunction(printAllMissionEventCalls, void, 1, 1, "")
{
   if (TurnState* state = workingState())
      for (StringTableEntry name : state->missionEventCalls)
         Con::normalPrintf("%s", name);
}

ConsoleFunction(interactWithTrigger, void, 2, 2, "")
{
   GameTrigger* trigger = triggerBeginningWith(argv[1]);
   if (!trigger)
   {
      Con::errorPrintf("interactWithTrigger: couldn't find trigger: %s", argv[1]);
      return;
   }
   if (TurnState* state = workingState())
      state->addInteractedTrigger(trigger);
}

ConsoleFunction(uninteractWithTrigger, void, 2, 2, "")
{
   GameTrigger* trigger = triggerBeginningWith(argv[1]);
   if (!trigger)
   {
      Con::errorPrintf("uninteractWithTrigger: couldn't find trigger: %s", argv[1]);
      return;
   }
   if (TurnState* state = workingState())
      state->removeInteractedTrigger(trigger);
}

ConsoleFunction(getCurrentPhase, S32, 1, 1, "")
{
   TurnState* state = workingState();
   // -1 means no turn state.
   return state ? state->phase : -1;
}

ConsoleFunction(getCurrentMatchPhase, S32, 1, 1, "")
{
   TurnState* state = workingState();
   return state ? state->matchPhase : -1;
}

ConsoleFunction(getNTurnovers, S32, 1, 1, "")
{
   TurnState* state = workingState();
   // 0 can mean no turnovers yet or no turn state.
   return state ? state->turnovers : 0;
}

ConsoleFunction(nextTurnoverEndsGame, S32, 1, 1, "")
{
   TurnState* state = workingState();
   // A negative limit fails the second test, so with -1 the answer is 0 at any turnover count.
   return state && kTurnoverLimit >= 0 && state->turnovers == kTurnoverLimit ? 1 : 0;
}

ConsoleFunction(c_goDarkSignal, S32, 1, 1, "")
{
   // goDark is part of stateHash, so setting it changes the hash.
   if (TurnState* state = workingState())
      state->goDark = true;
   // Returns 1 even when there was no state to mark.
   return 1;
}

ConsoleFunction(doTurnVis, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // A non-null state implies a non-null manager, since workingState gets it from the same
   // instance; that is why manager needs no test of its own.
   if (TurnState* state = workingState())
      state->applyTurnVisibility(manager->activeTeam);
}

ConsoleFunction(isPlayOver, bool, 1, 1, "")
{
   TurnState* state = workingState();
   return state && playbackTime() >= state->playOverTime;
}

ConsoleFunction(isPlayOverPretime, bool, 1, 1, "")
{
   TurnState* state = workingState();
   // Turns true 64 before isPlayOver does: with playOverTime 1000, this holds from 936 and
   // isPlayOver from 1000.
   return state && state->playOverTime <= playbackTime() + 64.0f;
}
