// What scripts change about the plan editor's selection through the match: selecting units by id,
// by their number in the team or the first of the player's, cutting the selected unit's plan where
// it stands, the tutorial's time-handle flip and the co-operative pings.

#include "console/console.h"
#include "console/engineAPI.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

#include <cstdlib>

namespace
{
// Null stands for both no manager and no turn state, so a state that is not null also proves that
// the manager exists.
TurnState* runningState()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}

GamePlayer* unitOf(const char* idText)
{
   // Text that is not a number parses as 0 and so looks for the unit with id 0.
   TurnState* state = runningState();
   return state ? state->findUnit(S32(std::strtol(idText, nullptr, 10))) : nullptr;
}

/// Selects the unit with the id; in the tutorial the one-unit limit is lifted for the call.
void selectById(const char* idText)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GamePlayer* unit = unitOf(idText);
   if (!manager || !unit)
      return;
   // The limit is remembered before it is set to -1, since selectPlayer runs while it is lifted.
   const S32 onlyUnit = manager->canOnlySelectPlayer;
   const bool tutorial = gcmIsTutorial;
   if (tutorial)
      manager->canOnlySelectPlayer = -1;
   PlanEditor::get().selectPlayer(unit);
   // Only a limit of 0 or more is written back; a negative one meant no single unit, which the -1
   // already says.
   if (tutorial && onlyUnit >= 0)
      manager->canOnlySelectPlayer = onlyUnit;
}

void setCoopPing(S32 which, const char* shown, const char* x, const char* y)
{
   // The index is used as it comes, so it must name an existing ping; the console functions pass 0
   // and 1.
   PlanEditor::CoopPing& ping = PlanEditor::get().coopPings[which];
   ping.shown = Con::textToBool(shown);
   ping.position.set(std::strtof(x, nullptr), std::strtof(y, nullptr));
}
} // namespace

ConsoleFunction(selectOneOfMyUnits, void, 1, 1, "")
{
   PlanEditor::get().selectFirstUnitOfActiveTeam();
}

ConsoleFunction(selectPlayerById, void, 2, 2, "")
{
   selectById(argv[1]);
}

ConsoleFunction(selectPlayerByIdAndFirstWP, void, 2, 2, "")
{
   selectById(argv[1]);
   PlanEditor& editor = PlanEditor::get();
   GamePlayer* unit = unitOf(argv[1]);
   // The selection may not have taken the unit, so its id is compared before an edge is chosen.
   // Without this check the edge could come from another unit's plan.
   if (!unit || editor.selected.unitId != unit->id)
      return;
   if (Plan* plan = editor.selected.getPlan())
      if (!plan->edges.empty())
         editor.selectEdge(plan->edges[0]);
   // Reached also when the plan is missing or has no edges; only a selection that failed leaves
   // the flag as it was.
   editor.confineToAfterBoundary = false;
}

ConsoleFunction(selectUnitByNumber, void, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = runningState();
   if (!state)
      return;
   // A pending drag is finished before the selection moves to another unit, and this happens even
   // if no unit has the number asked for.
   if (PlanEditor::get().unitStartDragPending)
      PlanEditor::get().finishUnitStartDrag();
   // Numbers start at 1 and count only the units that pass the filter below, in the state's order.
   // If the units at indices 0, 2 and 3 pass, number 2 selects the one at index 2. Zero or a
   // negative number selects nothing.
   S32 left = S32(std::strtol(argv[1], nullptr, 10));
   for (GamePlayer* unit : state->units)
   {
      if (unit->team != manager->activeTeam || unit->sideStatus != 0 || unit->friendlyAI ||
          !PlanEditor::canSelectUnit(unit))
         continue;
      if (--left == 0)
      {
         PlanEditor::get().selectPlayer(unit);
         return;
      }
   }
}

ConsoleFunction(cutOffAtEI, void, 1, 1, "")
{
   GamePlayer* unit = PlanEditor::get().selected.getUnit();
   if (!unit)
      return;
   // The cut needs both the plan and the record of its execution, and is made at the unit's
   // present position; if either is missing, nothing changes.
   Plan* plan = unit->plans.getCurrentPlan();
   PlanExecInfo* info = unit->plans.getCurrentExecInfo();
   if (plan && info)
      plan->cutOffAfter(*info, unit->getPosition());
}

ConsoleFunction(tutFlipSelTimeHandle, bool, 1, 1, "")
{
   PlanEditor& editor = PlanEditor::get();
   // The flag is flipped in the editor itself and the new value returned, so two calls restore the
   // first state.
   editor.selectedTimeHandle = !editor.selectedTimeHandle;
   return editor.selectedTimeHandle;
}

ConsoleFunction(setCoopPingLocation, void, 4, 4, "")
{
   setCoopPing(0, argv[1], argv[2], argv[3]);
}

ConsoleFunction(setCoopPingLocation2, void, 4, 4, "")
{
   setCoopPing(1, argv[1], argv[2], argv[3]);
}
