// The plan editor's selection on the ground, placed before each view of the world: the indicator of
// the selected order at its target, the indicator of the selected waypoint (larger on the edge the
// unit walks next) and the aim indicator the plan editor hands over, each popping in from 1.5 times
// its size; and the icon over the unit under the mouse. The order and waypoint indicators live from
// frame to frame and are made again only for another team; every frame starts with them hidden.
// Display only: nothing here is read by the simulation.

#include "core/strings/internTable.h"
#include "game/display/matchFxDisplay.h"
#include "game/display/materialModifiers.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/teamDefinitions.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "platform/threads/thread.h"

#include <algorithm>

namespace
{
constexpr F32 kPopInScale = 1.5f;
constexpr F32 kPopInSeconds = 0.15f;

/// The size of an indicator during its pop-in: from 1.5 times k down to k.
F32 popInScale(F32 timer, F32 k)
{
   const F32 f = std::min(std::max(timer, 0.0f) / kPopInSeconds, 1.0f);
   return (kPopInScale * (1.0f - f) + f) * k;
}

/// The index of the edge the unit walks next on the editor's plan: one past the edge its execution
/// of that plan stands on, once it has passed the first; -1 before that.
S32 nextEdgeIndex(GamePlayer& unit, const Plan& plan)
{
   for (U32 i = 0; i < unit.plans.size(); i++)
      if (unit.plans.getPlan(S32(i)) == &plan && i < unit.plans.execInfos.size())
      {
         const S32 current = unit.plans.execInfos[i].currentEdgeID;
         if (current > 0)
            return std::min(S32(plan.edges.size()) - 1, current + 1);
      }
   return -1;
}

void placeAt(PFXInstance& instance, const Point3F& position, const Point3F& scale)
{
   MatrixF transform;
   transform.setPosition(position);
   instance.setTransform(transform);
   instance.setScale(scale);
   instance.setShown(true);
}
} // namespace

void DedavudeZozoroz::setAimIndicator(PFXInstance* instance)
{
   SelectionIndicators& indicators = matchFx().indicators;
   if (PFXInstance* previous = PFXInstance::resolve(indicators.aim))
      if (previous != instance && mEffectRegistry)
         mEffectRegistry->deactivate(previous);
   attachHandle(indicators.aim, instance);
   indicators.timer = 0.0f;
}

void DedavudeZozoroz::setSelectionEffect(PFXInstance* instance)
{
   MatchFxDisplay* fx = instance ? &matchFx() : matchFxDisplay();
   if (!fx || !isMainThread())
      return;
   if (PFXInstance* previous = PFXInstance::resolve(fx->indicators.selection))
      if (previous != instance && mEffectRegistry)
         mEffectRegistry->deactivate(previous);
   attachHandle(fx->indicators.selection, instance);
}

void DedavudeZozoroz::hideSelectionIndicators()
{
   MatchFxDisplay* fx = matchFxDisplay();
   if (!fx || !isMainThread())
      return;
   for (PFXInstanceHandle* handle : {&fx->indicators.order, &fx->indicators.waypoint, &fx->indicators.aim})
      if (PFXInstance* instance = PFXInstance::resolve(*handle))
         instance->setShown(false);
}

void DedavudeZozoroz::placeSelectionIndicators(GamePlayer* selected)
{
   PlanEditor& editor = PlanEditor::get();
   const PlanSelection& selection = editor.selected;
   Plan* plan = selection.getPlan();
   if (!selected || !plan || !mEffectRegistry || !isMainThread())
      return;
   if (!mInEditor && !(loadingPhaseFinished && playbackTime >= turnStartTime))
      return;
   SelectionIndicators& indicators = matchFx().indicators;
   const S32 team = selected->team;
   // The indicator of a team: the one held when it was made for that team, else a new one.
   auto indicatorFor = [&](PFXInstanceHandle& handle, S32& madeFor) -> PFXInstance*
   {
      PFXInstance* instance = PFXInstance::resolve(handle);
      if (instance && madeFor == team)
         return instance;
      if (instance)
         mEffectRegistry->deactivate(instance);
      handle.detach();
      // Registered by the full replication; a match drawn before one registers it here.
      U32 index = U32(mSelectionEffects[SelectedWaypoint]);
      if (mSelectionEffects[SelectedWaypoint] < 0)
         index = mEffectRegistry->registerEffect(gInternTable->intern("WaypointWhileSelected"), false);
      instance =
          mEffectRegistry->activateEffect(index, 30, true, 0, MatrixF(), Point3F(1.0f, 1.0f, 1.0f), -1.0f);
      attachHandle(handle, instance);
      madeFor = instance ? team : -1;
      return instance;
   };

   const PlanPosEdge* edge = selection.edge ? selection.edge->asPlanPosEdge() : nullptr;
   const S32 next = nextEdgeIndex(*selected, *plan);
   const bool onNextEdge = edge && next >= 0 && plan->indexOf(selection.edge) == next;
   const bool dragging = editor.dragInProgress;
   if (selection.order)
   {
      if (PFXInstance* instance = indicatorFor(indicators.order, indicators.orderTeam))
      {
         Point3F at = gameToWorldCoordFrom2D(selection.order->targetPoint, true);
         at.z = 0.0f;
         placeAt(*instance, at, Point3F(1.0f, 1.0f, 1.0f));
      }
   }
   else if (!dragging && edge)
   {
      const F32 s = popInScale(indicators.timer, onNextEdge ? 1.5f : 1.0f);
      if (PFXInstance* instance = indicatorFor(indicators.waypoint, indicators.waypointTeam))
         placeAt(*instance, gameToWorldCoordFrom2D(edge->start.position, true), Point3F(s, s, s));
   }
   PFXInstance* aim = PFXInstance::resolve(indicators.aim);
   if (!aim || !edge)
      return;
   Point2F point = edge->start.position;
   F32 k = 1.0f;
   if (selection.order)
      point = selection.order->targetPoint;
   else if (editor.pressedOnPlanBox)
   {
      // The press took the aim handle in the plan's box: the indicator waits at the box's centre.
      const S32* box = plan->displayRect;
      point.set(F32(box[0]) + F32(box[2]) * 0.5f, F32(box[1]) + F32(box[3]) * 0.5f);
   }
   else if (dragging)
      point = edge->pointAt(selection.percent > 0.0f ? selection.percent : 0.0f);
   else
   {
      k = 1.5f;
      if (onNextEdge)
         point = selected->getPosition();
   }
   const F32 s = popInScale(indicators.timer, k);
   Point3F at = gameToWorldCoordFrom2D(point, true);
   at.z = 0.01f;
   placeAt(*aim, at, Point3F(s, s, 1.0f));
}

void DedavudeZozoroz::placeHoverIndicator()
{
   PlanEditor& editor = PlanEditor::get();
   const PlanSelection& hover = editor.mouseOverSelected;
   GamePlayer* unit = hover.getUnit();
   Plan* plan = hover.getPlan();
   if ((!unit && !plan) || !mPlanElements || !isMainThread())
      return;
   // An order under the mouse has no indicator; a waypoint's edge shows the hover itself.
   if (hover.order || (hover.edge && hover.edge->asPlanPosEdge()))
      return;
   if (!unit || unit == editor.selected.getUnit())
      return;
   const S32 style = Plan::displayStyle(unit, plan, 0);
   const TeamDef* definition = getTeamDefForClass(unit);
   const bool sameTeam = style == 21 || style == 22;
   const ColorF colour = !definition ? ColorF(1.0f, 1.0f, 1.0f, 1.0f)
                         : sameTeam  ? definition->SameTeamMouseOverColor
                                     : definition->OtherTeamMouseOverColor;
   const F32 scale = sameTeam ? gPlanMouseoverIconScale : gPlanOtherMouseoverIconScale;
   const U32 type = mPlanElements->findTypeByName("PET_WaypointIconSelectedMouseOver");
   PFXInstance* instance = acquirePooledEffectByKind(mPlanElements->typeAt(type), 31, -1);
   if (!instance)
      return;
   ModifyMaterialDiffuseColor modifier(colour);
   instance->applyModifier(modifier);
   Point3F at = gameToWorldCoordFrom2D(unit->getPosition(), true);
   at.z += 0.5f;
   placeAt(*instance, at, Point3F(scale, scale, scale));
}
