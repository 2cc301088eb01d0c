// The planning screen's commands that take plans back: the last waypoint, the whole plan, every
// selectable unit's plan, and the selected order or waypoint; and the plan's name. Each is refused while the
// planner's worker or the tick owns the match.

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/planning/planEditGuard.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

ConsoleFunction(deleteLastWaypoint, void, 1, 1, "")
{
   if (planEditRefused("deleteLastWaypoint"))
      return;
   PlanEditor& editor = PlanEditor::get();
   if (!editor.selectedThisDrag)
      editor.deleteLastWaypoint();
}

ConsoleFunction(cClearThisPlan, void, 1, 1, "")
{
   if (planEditRefused("cClearThisPlan"))
      return;
   PlanEditor& editor = PlanEditor::get();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (editor.selectedThisDrag || (manager && manager->disableMostOrders))
      return;
   for (S32 i = 0; i < 20; i++)
      if (editor.deleteLastWaypoint())
         break;
   callPlanScript({"updateUnitsOverlap"});
}

ConsoleFunction(deleteCurrentSelection, void, 1, 1, "")
{
   if (planEditRefused("deleteCurrentSelection"))
      return;
   PlanEditor& editor = PlanEditor::get();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !editor.selected.getPlan() || !manager->canAddOrderAtSelection())
      return;
   PlanSelection& selected = editor.selected;
   selected.dropDetachedParts();
   if (selected.stack && selected.order)
   {
      // An order a unit is running stays.
      if (const TurnState* state = manager->getTurnState())
         for (const GamePlayer* unit : state->units)
            for (const PlanExecInfo& info : unit->plans.execInfos)
               if (info.inDuringOrder && info.duringOrder == selected.order)
                  return;
      Plan* plan = selected.getPlan();
      plan->removeOrder(selected, true);
      editor.updatePlanLayers(plan);
      return;
   }
   // A unit whose plan is its start alone has no waypoint to take: the unit itself goes (in the
   // match editor only, as deleteSelectedUnit does).
   if (selected.getUnit() && selected.getPlan()->edges.size() == 1)
   {
      editor.deleteSelectedUnit();
      return;
   }
   editor.deleteSelectedWaypoint();
}

ConsoleFunction(removeLastOrderAdded, void, 1, 1, "")
{
   if (planEditRefused("removeLastOrderAdded"))
      return;
   PlanEditor& editor = PlanEditor::get();
   PlanSelection& last = editor.lastAddedOrder;
   if (!last.getPlan())
      return;
   // The order is taken out of the plan the last-added place names, which must be the plan being
   // edited: after another unit was selected it would go from a plan the player does not see.
   if (last.getPlan() != editor.selected.getPlan())
   {
      Con::errorPrintf("removeLastOrderAdded - the last added order is not in the selected plan");
      return;
   }
   for (PlanSelection* selection : {&editor.selected, &editor.storedSelection, &editor.pendingSelection})
   {
      selection->stack = nullptr;
      selection->order = nullptr;
   }
   last.dropDetachedParts();
   if (!last.order)
   {
      last.reset();
      return;
   }
   if (const DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      if (const TurnState* state = manager->getTurnState())
         for (GamePlayer* unit : state->units)
            if (const PlanExecInfo* info = unit->plans.getCurrentExecInfo())
               if (info->inDuringOrder && info->duringOrder == last.order)
                  return;
   PlanSelection place = last;
   editor.selected.getPlan()->removeOrder(place, true);
   last.reset();
}

ConsoleFunction(moveSelectedOrderInStackUp, void, 1, 1, "")
{
   if (!planEditRefused("moveSelectedOrderInStackUp"))
      PlanEditor::get().moveSelectedOrderInStackUp();
}

ConsoleFunction(moveSelectedOrderInStackDown, void, 1, 1, "")
{
   if (!planEditRefused("moveSelectedOrderInStackDown"))
      PlanEditor::get().moveSelectedOrderInStackDown();
}

namespace
{
/// Puts the order first in the stack at the plan's end (a new stack when there is none).
void insertAtPlanEnd(Plan* plan, Order* order)
{
   PlanSelection end;
   plan->selectLastPosition(end);
   end.insertAtFront = true;
   plan->insertOrder(order, end, -1, false);
}

/// Takes the unit's plan back to its fixed part and, past the first turn, ends it with the orders that
/// undo an aim and a stance left over from the turn before.
void clearUnitPlan(PlanEditor& editor, DedavudeZozoroz& manager, GamePlayer* unit)
{
   editor.selectPlayer(unit);
   for (S32 i = 0; i < 30; i++)
      if (editor.deleteLastWaypoint())
         break;
   Plan* plan = editor.selected.getPlan();
   if (!plan || manager.turnStartTime <= 0.0f)
      return;
   if (unit->hasAim() && plan->isShort())
      insertAtPlanEnd(plan, new CancelMoveAimOrder());
   if (unit->stance == 1 && plan->isShort())
      insertAtPlanEnd(plan, new StandOrder());
}
} // namespace

ConsoleFunction(clearAllCurrentPlans, void, 1, 1, "")
{
   if (planEditRefused("clearAllCurrentPlans"))
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   // Back to the turn start first, whether or not the plans can be cleared now.
   if (manager->lastSeekTime() > manager->turnStartTime + 32.0f)
      manager->setPlaybackTime(manager->turnStartTime);
   PlanEditor& editor = PlanEditor::get();
   if (editor.selectedThisDrag || manager->disableMostOrders)
      return;
   if (TurnState* state = manager->getTurnState())
   {
      // Selecting a unit may rebuild nothing, but the list is copied: the walk stays valid.
      Vector<GamePlayer*> units = state->units;
      for (GamePlayer* unit : units)
      {
         const bool wasOverlapping = unit->overlapping;
         unit->overlapping = false;
         const bool selectable = unit->isPlanSelectable();
         unit->overlapping = wasOverlapping;
         if (selectable)
            clearUnitPlan(editor, *manager, unit);
      }
   }
   callPlanScript({"updateUnitsOverlap"});
}

ConsoleFunction(newPlanForThisPlayer, void, 1, 1, "")
{
   if (planEditRefused("newPlanForThisPlayer"))
      return;
   PlanEditor& editor = PlanEditor::get();
   GamePlayer* unit = editor.selected.getUnit();
   Plan* plan = unit ? unit->plans.getCurrentPlan() : nullptr;
   if (!plan)
      return;
   while (plan->edges.size() > 1)
   {
      PlanEdge* edge = plan->edges.last();
      // Selections that named the removed edge let go of it.
      plan->forgetEdge(edge);
      if (plan->turnBoundary.edge == edge)
         plan->turnBoundary.reset();
      plan->edges.pop_back();
      delete edge;
   }
}

ConsoleFunction(changeSelectedPlanName, void, 2, 2, "")
{
   if (Plan* plan = PlanEditor::get().selected.getPlan())
      plan->name = gInternTable->intern(argv[1]);
}
