// The turn's side of reactions: the check at the start of every tick that fires at most one
// reaction per unit, and the named turn breaks a reaction (or a script) calls.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"

void TurnState::checkReactions()
{
   for (U32 i = 0; i < units.size(); i++)
   {
      GamePlayer* unit = units[i];
      if (!unit->alive)
         continue;
      unit->turnState = this;
      for (U32 r = 0; r < unit->reactions.size(); r++)
      {
         UnitReaction& reaction = unit->reactions[r];
         if (reaction.fired || !(reaction.primed || unit->reactionConditionHolds(reaction)))
            continue;
         reaction.fired = true;
         unit->fireReaction(reaction);
         break;
      }
   }
}

void TurnState::callNamedTurnBreak(F32 time, StringTableEntry name)
{
   if (!name)
      name = gInternTable->emptyEntry();
   Con::normalPrintf("calling named turn break: %s", name);
   turnBreakCallTime = time;
   turnBreakCalled = true;
   turnBreakName = name;
   turnBreakSuspended = true;
   namedUnlockNames.push_back(name);
   namedUnlockTimes.push_back(time);
   if (!name[0])
      return;
   Con::normalPrintf("calling Conflux Event for turn break: %s", name);
   // Copies stepped off the main thread never call scripts.
   if (DedavudeZozoroz::isOffMainThread() || !Con::functionExists("callConfluxEvent"))
      return;
   const char* argv[] = {"callConfluxEvent", name};
   Con::executeFunction(2, argv);
}
