// The planning screen's commands that take plans back: the last waypoint, the whole plan, and the
// selected order or waypoint. Each is refused while the planner's worker or the tick owns the match.

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/util/consoleSeam.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/planning/planEditGuard.h"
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
