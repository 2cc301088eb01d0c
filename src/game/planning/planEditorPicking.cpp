// Picking plan elements under a map point: the plan's hit test turned into the editor's selection
// with the drag it starts, and the planning screen's commands around it (the pick of the selected
// plan and the flag of a waypoint being dragged).

#include "console/console.h"
#include "console/engineAPI.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/planning/planCommandArgs.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

namespace
{
/// The edge a hit names, when it is an edge of the plan (a hit test never hands out another one,
/// but a pick is outside input to the selection).
bool hitBelongsToPlan(const Plan& plan, PlanSelection& hit)
{
   hit.dropDetachedParts();
   return hit.getPlan() == &plan && hit.edge;
}
} // namespace

bool PlanEditor::trySelectInPlan(Plan* plan, const Point2F& point)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!plan || !manager || !gPlanElementPickHook)
      return false;
   if (gcmIsTutorial)
      if (const GameTrigger* zone = manager->findTrigger("tutorialOnlySelectInZone"))
      {
         if (!zone->containsPoint(point))
            return false;
         callPlanScript({"citStepCall", "OnSelectedPlanInTutZone"});
      }
   pickedAtEditLimit = false;

   PlanSelection ps;
   ps.label = "PlanEditor::trySelectInPlan::ps";
   ps.setPlan(plan);
   GamePlayer* unit = manager->findUnit(plan->unitId);
   ps.unitId = unit ? unit->id : -1;
   const PlanExecInfo* info =
       unit && unit->plans.getCurrentPlan() == plan ? unit->plans.getCurrentExecInfo() : nullptr;
   if (!gPlanElementPickHook(plan, point, ps, nullptr, info, true) || !hitBelongsToPlan(*plan, ps))
      return false;
   selectedThisDrag = true;

   // A waypoint picked at the plan's edit limit (or just after it) in a running turn is not dragged:
   // a new order's selection moves forward to the limit first.
   if (ps.edge->isTimeEdge() && !ps.stack && !manager->isEndplay && unit && !unit->deployTestExempt &&
       !ps.aimHandle && manager->getThisTurnsSTS() && manager->turnStartTime != 0.0f)
   {
      const S32 index = plan->indexOf(ps.edge);
      const S32 limit = plan->indexOf(plan->turnBoundary.edge);
      if (limit >= 0 && (index == limit || index == limit + 1))
      {
         selectedThisDrag = false;
         pickedAtEditLimit = true;
      }
   }

   if (manager->onlySelectAimToken)
   {
      if (!ps.aimHandle)
         return false;
      if (ps != selected)
         updateSelectionEffect(ps);
   }
   selected = ps;

   if (canMoveUnitStart(false))
      if (const GamePlayer* chosen = selected.getUnit())
         deployStartPosition = chosen->getPosition();
   if (selected.order)
   {
      const RectF& icon = selected.order->pickRect;
      const Point2F anchor =
          selected.secondary ? selected.order->getIconCentre() : icon.point + icon.extent * 0.5f;
      dragOffset = anchor - point;
   }
   else if (!selected.stack && selected.edge)
      dragOffset = selected.edge->getStartWaypoint().position - point;
   return true;
}

ConsoleFunction(trySelectPlanElement, bool, 4, 4, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->getTurnState())
      return false;
   PlanEditor& editor = PlanEditor::get();
   const GamePlayer* previousUnit = editor.selected.getUnit();
   const S32 previousNumber = previousUnit ? manager->getUnitNumberInTeam(previousUnit) : -1;
   const S32 previousTeam = previousUnit ? previousUnit->team : -1;
   Point2F point;
   if (!planPointArgs("trySelectPlanElement", argv[1], argv[2], point))
      return false;
   editor.pickPoint = point;

   PlanSelection old;
   old.label = "trySelectPlanElement::old";
   old = editor.selected;
   editor.previousSelected = editor.selected;
   if (!editor.selected.getPlan() || !editor.trySelectInPlan(editor.selected.getPlan(), point))
      return false;

   PlanSelection& selected = editor.selected;
   // Grabbing an order's aim handle keeps that order selected.
   if (selected.aimHandle && selected.getPlan() == old.getPlan() && selected.edge == old.edge)
   {
      selected.stack = old.stack;
      selected.order = old.order;
      selected.dropDetachedParts();
   }
   editor.onSelectionChanged(old);

   PlanTimeEdge* waypoint = selected.edge ? selected.edge->asPlanTimeEdge() : nullptr;
   if (manager->inTutorial && waypoint)
      if (const GameTrigger* zone = manager->findTrigger("TutSelectWPIn"))
         if (zone->containsPoint(waypoint->start.position))
            callPlanScript({"tutOnSelectWP"});
   if (waypoint)
      waypoint->savedPosition = waypoint->start.position;
   if (selected.unitId != old.unitId)
      PlanEditor::tellPlayerSelected(selected.getUnit(), previousNumber, previousTeam);
   if (selected.edge != old.edge && waypoint)
      callPlanScript({"scriptSelectWPSoundHook"});
   return true;
}

ConsoleFunction(getSelWPBeingDragged, bool, 1, 1, "")
{
   PlanSelection& selected = PlanEditor::get().selected;
   selected.dropDetachedParts();
   const PlanTimeEdge* waypoint = selected.edge ? selected.edge->asPlanTimeEdge() : nullptr;
   return selected.getUnit() && waypoint && waypoint->beingDragged;
}
