// The planning screen's commands that move the selection: cycling through the selectable units,
// stepping along the selected plan, lengthening or shortening the selected wait, and the
// individual-section mode that shows one edge of a plan at a time.

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/util/consoleSeam.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/planning/planCommandArgs.h"
#include "game/planning/planEditGuard.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

#include <cmath>
#include <cstdlib>

namespace
{
TurnState* currentState()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}

/// Selects the unit before or after the selected one among the selectable units (of the selected
/// unit's team only with 'ownTeam'), ordered left to right by x; equal x keep the turn's order.
void cycleUnits(bool backwards, bool ownTeam)
{
   PlanEditor& editor = PlanEditor::get();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = currentState();
   if (!manager || !state)
      return;
   // The pending drag belongs to the unit selected now, so it is finished before the selection
   // moves to another one.
   if (editor.unitStartDragPending)
      editor.finishUnitStartDrag();
   GamePlayer* current = editor.selected.getUnit();
   // With nothing selected, the first selectable unit of the active team is taken, whatever the
   // direction.
   if (!current)
   {
      for (GamePlayer* unit : state->units)
         if (unit->team == manager->activeTeam && PlanEditor::canSelectUnit(unit))
         {
            editor.selectPlayer(unit);
            return;
         }
      return;
   }
   Vector<GamePlayer*> order;
   for (GamePlayer* unit : state->units)
   {
      if (!PlanEditor::canSelectUnit(unit) || (ownTeam && unit->team != current->team))
         continue;
      // Insertion sort by x. The scan passes units at an equal x, so the later one lands behind:
      // units at 5, 2 and 5 end up as 2, first 5, second 5.
      U32 at = 0;
      while (at < order.size() && !(order[at]->getPosition().x > unit->getPosition().x))
         at++;
      order.insert(at, unit);
   }
   if (order.size() <= 1)
      return;
   // Stays -1 when the selected unit is not selectable itself and so is absent from the list.
   // Forward then starts at the first unit and backward at the last.
   S32 index = -1;
   for (U32 i = 0; i < order.size(); i++)
      if (order[i] == current)
         index = S32(i);
   const S32 count = S32(order.size());
   S32 next;
   // Both directions wrap: among three units, forward from index 2 gives 0 and backward from 0
   // gives 2.
   if (backwards)
      next = index <= 0 ? count - 1 : index - 1;
   else
      next = index < 0 || index + 1 >= count ? 0 : index + 1;
   editor.selectPlayer(order[U32(next)]);
}

/// The selected wait, when the selection names a time edge that may still be edited (not before
/// the plan's turn boundary); null otherwise.
PlanTimeEdge* editableSelectedWait()
{
   PlanEditor& editor = PlanEditor::get();
   // Done before the edge is read, so that the wait returned is not one the plan has already let
   // go.
   editor.selected.dropDetachedParts();
   Plan* plan = editor.selected.getPlan();
   PlanTimeEdge* wait = editor.selected.edge ? editor.selected.edge->asPlanTimeEdge() : nullptr;
   if (!plan || !wait)
      return nullptr;
   // The clamp works on a copy, so testing the boundary leaves the editor's own selection where it
   // is.
   PlanSelection probe = editor.selected;
   return plan->clampSelectionToTurnBoundary(probe, false) ? wait : nullptr;
}

/// The order the selected plan's unit is running over time, which a shorter wait keeps.
const Order* runningOrder(const Plan* plan)
{
   const GamePlayer* unit = PlanEditor::get().selected.getUnit();
   const PlanExecInfo* info = unit ? unit->findListedExecInfo(plan) : nullptr;
   return info && info->inDuringOrder ? info->duringOrder : nullptr;
}
} // namespace

ConsoleFunction(cycleAllPlayers, void, 2, 2, "")
{
   cycleUnits(planBoolArg(argv[1]), false);
}

ConsoleFunction(cyclePlayers2, void, 2, 2, "")
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // The same stepping as above, limited to the selected unit's team and switched off while most
   // orders are disabled.
   if (manager && !manager->disableMostOrders)
      cycleUnits(planBoolArg(argv[1]), true);
}

// Steps in the turn's unit order rather than by x, and zooms to the result. The first loop looks
// only behind the selected unit and the second wraps to the front: with A, B, C on one team and C
// selected, the first finds nothing and the second takes A. A lone selectable unit is selected
// again.
ConsoleFunction(cycleSelectedPlayer, void, 2, 2, "")
{
   PlanEditor& editor = PlanEditor::get();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = currentState();
   if (!manager || !state || manager->disableMostOrders)
      return;
   if (editor.unitStartDragPending)
      editor.finishUnitStartDrag();
   GamePlayer* current = editor.selected.getUnit();
   const S32 team = current ? current->team : manager->activeTeam;
   bool passed = false;
   if (current)
      for (GamePlayer* unit : state->units)
      {
         if (unit == current)
            passed = true;
         else if (passed && unit->team == team && PlanEditor::canSelectUnit(unit))
         {
            editor.selectPlayer(unit);
            callPlanScript({"zoomToSelectedUnit"});
            return;
         }
      }
   for (GamePlayer* unit : state->units)
      if (unit->team == team && PlanEditor::canSelectUnit(unit))
      {
         editor.selectPlayer(unit);
         callPlanScript({"zoomToSelectedUnit"});
         return;
      }
}

ConsoleFunction(forceMouseOverLastTimeEdge, void, 1, 1, "")
{
   PlanEditor& editor = PlanEditor::get();
   Plan* plan = editor.selected.getPlan();
   if (!plan || plan->edges.empty() || !plan->edges.last()->isTimeEdge())
      return;
   PlanSelection& over = editor.mouseOverSelected;
   // The hover selection is rebuilt from nothing, so no edge or handle from an earlier hover
   // remains. The flags below are off because the edge itself is meant, not one of its handles.
   over.reset();
   over.unitId = editor.selected.getUnit() ? editor.selected.unitId : -1;
   over.setPlan(plan);
   over.aimHandle = over.timeHandle = over.secondary = false;
   over.edge = plan->edges.last();
}

ConsoleFunction(incrementSelection, void, 2, 2, "")
{
   PlanEditor& editor = PlanEditor::get();
   const F32 distance = planNumberArg(argv[1]);
   // NaN would fail the comparison below and be passed on as a backward step, so it is stopped
   // here along with infinity.
   if (!std::isfinite(distance))
   {
      Con::errorPrintf("incrementSelection - the distance %s is not a finite number", argv[1]);
      return;
   }
   editor.selected.dropDetachedParts();
   // The sign picks the direction and the step gets the magnitude: -50 becomes stepBackward(50).
   if (distance > 0.0f)
      editor.selected.stepForward(distance);
   else
      editor.selected.stepBackward(-distance);
   // Run after the step, on the real selection, because a backward step can cross into the part
   // before the turn boundary.
   if (Plan* plan = editor.selected.getPlan())
      plan->clampSelectionToTurnBoundary(editor.selected, true);
}

ConsoleFunction(increaseTimeHere, void, 1, 1, "")
{
   if (planEditRefused("increaseTimeHere"))
      return;
   PlanTimeEdge* wait = editableSelectedWait();
   if (!wait)
      return;
   wait->duration += 256.0f;
   // The selection moves to the end of the lengthened wait: 512 becomes 768, and the selected time
   // is 768 too.
   PlanEditor::get().selected.time = wait->duration;
}

ConsoleFunction(decreaseTimeHere, void, 1, 1, "")
{
   if (planEditRefused("decreaseTimeHere"))
      return;
   PlanTimeEdge* wait = editableSelectedWait();
   if (!wait)
      return;
   PlanEditor& editor = PlanEditor::get();
   // The wait stops at 0: 300 becomes 44, while 200 becomes 0 rather than -56.
   wait->duration = wait->duration > 256.0f ? wait->duration - 256.0f : 0.0f;
   // The new duration must be set first, since trimming goes by it. Trimming can remove orders the
   // selection still refers to, hence the cleanup before the selected time is set to the wait's
   // new end.
   wait->trimStacksAfterDuration(runningOrder(editor.selected.getPlan()));
   editor.selected.dropDetachedParts();
   editor.selected.time = wait->duration;
}

// --- individual-section mode ------------------------------------------------------------------------

ConsoleFunction(cToggleIndivMode, void, 1, 1, "")
{
   PlanEditor& editor = PlanEditor::get();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   // Leaving the mode needs no selection. Entering it needs a selected edge that belongs to a plan
   // of more than one edge.
   if (manager->indivMode)
   {
      manager->indivMode = false;
      return;
   }
   Plan* plan = editor.selected.getPlan();
   if (!plan || !editor.selected.edge)
      Con::errorPrintf("cToggleIndivMode: no plan or edge selected");
   else if (plan->edges.size() == 1)
      Con::errorPrintf("cToggleIndivMode: cannot do indiv mode on a plan with only one edge");
   else if (plan->indexOf(editor.selected.edge) < 0)
      Con::errorPrintf("cToggleIndivMode: edge is not part of this plan!");
   else
   {
      manager->indivMode = true;
      // An index into the plan's edges, which the next and previous commands step.
      manager->indivId = plan->indexOf(editor.selected.edge);
   }
}

ConsoleFunction(cNextIndivSection, void, 1, 1, "")
{
   PlanEditor& editor = PlanEditor::get();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const Plan* plan = editor.selected.getPlan();
   // The size is cast to signed before 1 is subtracted, so an empty plan gives -1 instead of a
   // huge unsigned number. With four edges, stepping stops at index 3.
   if (!manager || !manager->indivMode || !plan || !(manager->indivId < S32(plan->edges.size()) - 1))
      return;
   manager->indivId++;
   // The editor's selection follows the index, so the index has to change first.
   editor.selectIndivSection();
}

ConsoleFunction(cPrevIndivSection, void, 1, 1, "")
{
   PlanEditor& editor = PlanEditor::get();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->indivMode || manager->indivId <= 0)
      return;
   // In a turn starting at 0 there is no earlier turn to protect, and index 0 is the only limit.
   if (manager->turnStartTime != 0.0f)
   {
      // Not back past the section that follows the turn boundary.
      Plan* plan = editor.selected.getPlan();
      PlanSelection boundary;
      if (plan)
         plan->selectTurnBoundary(boundary);
      // A boundary without an order counts as not found, and the command then reports an error and
      // leaves the section unchanged.
      const S32 at = plan && boundary.order ? plan->indexOf(boundary.edge) : -1;
      if (at < 0)
      {
         Con::errorPrintf("cPrevIndivSection: couldnt find TBO edge");
         return;
      }
      // With the boundary on edge 2, section 3 is the earliest allowed: from 4 the step goes to 3,
      // and from 3 it is refused.
      if (manager->indivId <= at + 1)
         return;
   }
   manager->indivId--;
   editor.selectIndivSection();
}
