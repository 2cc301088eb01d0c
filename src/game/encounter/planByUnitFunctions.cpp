// The script face of plan editing by unit id: reading a unit's plan positions back, counting its
// edges, its target, a unit by its number in its team, and taking the last waypoint off a plan.
// The commands that insert orders and waypoints stand on the plan editing operations.

#include "console/console.h"
#include "console/sim.h"
#include "console/stringStack.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"

#include <cstdlib>

namespace
{
S32 intArgument(const char* text)
{
   return S32(std::strtol(text, nullptr, 10));
}

/// The unit with the id, and the plan it follows: with a named ScriptEncounter among its units
/// (whose plans are the entry's when the unit holds none yet), otherwise in the running turn.
struct UnitAndPlan
{
   GamePlayer* unit = nullptr;
   Plan* plan = nullptr;
};

UnitAndPlan findUnitAndPlan(const char* encounterName, S32 id, const char* command)
{
   UnitAndPlan found;
   ScriptEncounter* script = Sim::lookupObjectOf<ScriptEncounter>(encounterName);
   if (script)
   {
      Encounter* encounter = script->getEncounter();
      UnitEntry* entry = encounter ? encounter->findUnitEntry(id) : nullptr;
      if (entry && entry->unit)
      {
         found.unit = entry->unit;
         found.plan = entry->unit->plans.getCurrentPlan();
         if (!found.plan && !entry->plans.empty())
            found.plan = entry->plans[0];
      }
   }
   else if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
   {
      TurnState* turn = manager->getTurnState();
      found.unit = turn ? turn->findUnit(id) : nullptr;
      found.plan = found.unit ? found.unit->plans.getCurrentPlan() : nullptr;
   }
   if (!found.unit && command)
      Con::errorPrintf("%s: no player with id %i", command, id);
   return found;
}
} // namespace

ConsoleFunction(getCurrentPlanPos, const char*, 3, 3, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "getCurrentPlanPos");
   if (!found.plan || found.plan->edges.empty())
      return "-1 -1";
   return Con::point2FToArgBuffer(found.plan->edges.last()->getStartWaypoint().position);
}

ConsoleFunction(getCurrentPlayerPos, const char*, 3, 3, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "getCurrentPlanPos");
   return found.unit ? Con::point2FToArgBuffer(found.unit->getPosition()) : "-1 -1";
}

ConsoleFunction(getNumberOfEdgesInPlan, S32, 3, 3, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "getNumberOfEdgesInPlan");
   if (!found.unit)
      return -1;
   return found.plan ? S32(found.plan->edges.size()) : 0;
}

ConsoleFunction(getUnitTargetId, S32, 3, 3, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "getUnitTargetId");
   GamePlayer* target = found.unit ? found.unit->getTargetUnit() : nullptr;
   return target ? target->id : -1;
}

ConsoleFunction(getPlayerIdPos, const char*, 3, 3, "")
{
   S32 number = intArgument(argv[1]);
   S32 team = intArgument(argv[2]);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* turn = manager ? manager->getTurnState() : nullptr;
   if (turn && number > 0)
      for (GamePlayer* unit : turn->units)
         if (unit->team == team && manager->getUnitNumberInTeam(unit) == number)
            return Con::point2FToArgBuffer(unit->getPosition());
   return "-1 -1";
}

ConsoleMethod(ScriptEncounter, planRemoveLastWaypoint, void, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   S32 id = intArgument(argv[2]);
   UnitEntry* entry = encounter ? encounter->findUnitEntry(id) : nullptr;
   if (!entry || !entry->unit)
   {
      Con::errorPrintf("planRemoveLastWaypoint: no player with id %i", id);
      return;
   }
   Plan* plan = entry->unit->plans.getCurrentPlan();
   if (!plan && !entry->plans.empty())
      plan = entry->plans[0];
   if (!plan || plan->edges.size() < 2)
      return;
   for (S32 i = 0; i < 2; i++)
   {
      if (plan->highlightedEdge == plan->edges.last())
         plan->highlightedEdge = nullptr;
      delete plan->edges.last();
      plan->edges.pop_back();
   }
}
