// The planning screen's commands that take plans back: the last waypoint, the whole plan, and the
// selected order or waypoint. Each is refused while the planner's worker or the tick owns the match.

#include "console/console.h"
#include "console/engineAPI.h"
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
