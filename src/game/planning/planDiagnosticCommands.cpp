// The planning screen's debugging commands: a unit's plans, wait and flags printed to the console,
// and units made to react as if they had heard gunfire.

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/util/consoleSeam.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/planning/planCommandArgs.h"
#include "game/planning/planEditGuard.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

namespace
{
/// A unit's flags at error level. The selected unit's form adds FriendlyAI and the side status's
/// cancel time and prints the position before the visibility lines; the form by id prints it last.
void printUnitDetails(const GamePlayer& unit, bool selectedForm)
{
   Con::errorPrintf("ID: %i", unit.id);
   Con::errorPrintf("Team: %i", unit.team);
   Con::errorPrintf("Sideunit: %i", unit.sideStatus);
   if (selectedForm)
      Con::errorPrintf("FriendlyAI: %i", S32(unit.friendlyAI));
   Con::errorPrintf("Untargetable: %i", S32(unit.untargetable));
   Con::errorPrintf("Aware: %i", S32(unit.aware));
   Con::errorPrintf("Truce: %i", S32(unit.truce));
   Con::errorPrintf("Att String: %s", unit.nameString ? unit.nameString : "");
   Con::errorPrintf("Alive: %i", S32(unit.alive));
   Con::errorPrintf("Deactivated: %i", S32(unit.deactivated));
   const Point2F at = unit.getPosition();
   if (selectedForm)
      Con::errorPrintf("Pos: %f %f", F64(at.x), F64(at.y));
   Con::errorPrintf("Visible: %i", S32(unit.visible));
   Con::errorPrintf("HasBeenVised: %i", S32(unit.hasBeenSeen));
   Con::errorPrintf("hasEverNotBeenInFog: %i", S32(unit.leftFogOnce));
   if (selectedForm)
      Con::errorPrintf("mFutureCancelSideStatusTime: %f", F64(unit.futureSideCancelTime));
   else
      Con::errorPrintf("Pos: %f %f", F64(at.x), F64(at.y));
}
} // namespace

ConsoleFunction(printSelectedUnitPlans, void, 1, 1, "")
{
   GamePlayer* unit = PlanEditor::get().selected.getUnit();
   if (!unit)
      return;
   const UnitPlanList& plans = unit->plans;
   Con::normalPrintf("-----");
   Con::normalPrintf("n plans: %i", S32(plans.size()));
   Con::normalPrintf("--");
   for (U32 i = 0; i < plans.size(); i++)
   {
      const Plan* plan = plans.getPlan(S32(i));
      if (S32(i) == plans.current)
         Con::normalPrintf("CURRENT PLAN:");
      Con::normalPrintf("Plan %i %s created at %f, nEdges: %i", S32(i), plan && plan->name ? plan->name : "",
                        F64(plan ? plan->turnStartTime : 0.0f), plan ? S32(plan->edges.size()) : 0);
   }
   Con::normalPrintf("--");
   if (const PlanExecInfo* info = plans.getCurrentExecInfo())
      info->printOut();
   Con::normalPrintf("-----");
}

ConsoleFunction(printStateOfPlayerWithId, void, 2, 2, "")
{
   if (const GamePlayer* unit = planUnitArg(argv[1]))
      Con::errorPrintf("Player %i: waiting: %i until %f", unit->id, S32(unit->planFlags.waiting),
                       F64(unit->planFlags.waitingUntil));
}

ConsoleFunction(getSelectedUnitSillyDetails, void, 1, 1, "")
{
   if (const GamePlayer* unit = PlanEditor::get().selected.getUnit())
      printUnitDetails(*unit, true);
}

ConsoleFunction(getUnitSillyDetails, void, 2, 2, "")
{
   if (const GamePlayer* unit = planUnitArg(argv[1]))
      printUnitDetails(*unit, false);
}

ConsoleFunction(simulateNoise, void, 4, 4, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = planCurrentTurn();
   if (!manager || !state || !manager->playing || matchEditRefused("simulateNoise"))
      return;
   const S32 team = planIntegerArg(argv[3]);
   // A noise without a source: only the units that panic on a threat react, by scheduling it.
   for (GamePlayer* unit : state->units)
      if (unit->team != team && unit->panicType != 0 && !unit->panicking)
         unit->schedulePanic();
}
