// Picking plan elements under the mouse: the plan editor and the plan view ask a unit's plan which
// order icon, target icon, waypoint, movement line or time handle lies under a map point. Picking
// reads only what the last drawing of the plan laid out (the pick rectangles of orders and
// waypoints, the orders' target rectangles, the plan's handle rectangle) and changes nothing but
// the result. Lower pick classes win: 5 an order or target icon, 10 inside a waypoint icon, 12 near
// a waypoint, 15 near a movement line; within a class the smaller squared distance, the earlier
// pick on a tie.

#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

#include <algorithm>

namespace
{
const S32 kOrderPick = 5;
const S32 kInsideWaypointPick = 10;
const S32 kNearWaypointPick = 12;
const S32 kLinePick = 15;

bool excluded(const PlanPickExclusions* exclusions, const PlanElementBase* element)
{
   if (!exclusions)
      return false;
   for (const PlanElementBase* entry : *exclusions)
      if (entry == element)
         return true;
   return false;
}

bool inEditor()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->mInEditor;
}

/// Whether the candidate pick replaces the best so far: none yet, a lower class, or the same class
/// at a strictly smaller score.
bool betterPick(const PlanSelection* best, const PlanSelection& candidate)
{
   return !best || candidate.pickClass < best->pickClass ||
          (candidate.pickClass == best->pickClass && best->pickDistance > candidate.pickDistance);
}

void pointAtEdge(PlanSelection& out, PlanEdge* edge)
{
   out.edge = edge;
   out.stack = nullptr;
   out.order = nullptr;
}
} // namespace

RectF iconPickRect(const Point2F& position, F32 side)
{
   const F32 lo = position.x - side * 0.5f, hi = position.x + side * 0.5f;
   const F32 top = position.y - side * 0.5f, bottom = position.y + side * 0.5f;
   return RectF(F32(S32(lo)), F32(S32(top)), F32(S32(hi - lo)), F32(S32(bottom - top)));
}

bool PlanEdge::pick(const Point2F& point, PlanSelection& out, const PlanPickExclusions* exclusions,
                    const PlanSelection* constraint, bool noTargetIcons)
{
   const PlanEditor& editor = PlanEditor::get();
   if (editor.hideOrders)
      return false;
   for (OrderStack* stack : stacks)
   {
      if (editor.hideHandles && stack->time > 0.0f)
         break;
      if (excluded(exclusions, stack))
         continue;
      if (constraint && isTimeEdge() && stack->time < constraint->time)
         continue;
      if (constraint && !isTimeEdge() && stack->percent < constraint->percent)
         continue;
      S32 first = 0;
      if (constraint && constraint->stack == stack && constraint->order)
         first = std::max<S32>(0, stack->indexOf(constraint->order));
      for (S32 i = first; i < S32(stack->orders.size()); i++)
      {
         Order* order = stack->orders[U32(i)];
         if (!order->pickable || (order->type == OT_TurnBoundaryOrder && !inEditor()) ||
             excluded(exclusions, order))
            continue;
         bool target = false;
         if (!RectMath::insideRect(order->pickRect, point))
         {
            if (!order->targetRectValid || noTargetIcons || !RectMath::insideRect(order->targetRect, point))
               continue;
            target = true;
         }
         out.edge = this;
         out.stack = stack;
         out.order = order;
         out.secondary = target;
         out.onLine = false;
         out.pickClass = kOrderPick;
         if (isTimeEdge())
            out.time = stack->time;
         else
            out.percent = stack->percent;
         return true;
      }
   }
   return false;
}

bool PlanPosEdge::pick(const Point2F& point, PlanSelection& out, const PlanPickExclusions* exclusions,
                       const PlanSelection* constraint, bool noTargetIcons)
{
   if (PlanEdge::pick(point, out, exclusions, constraint, noTargetIcons))
      return true;
   const PlanEditor& editor = PlanEditor::get();
   if (editor.hideWaylines)
      return false;
   const Point2F s = start.position;
   const F32 length = (end.position - s).len();
   if (length == 0.0f)
      return false;
   const Point2F u = (end.position - s) * (1.0f / length);
   F32 t = (point.x - s.x) * u.x + (point.y - s.y) * u.y;
   F32 penalty = 1.0f;
   if (t < 0.0f || t > length)
   {
      // Beyond an end only while something is dragged, and then at a worse score.
      if (!editor.dragInProgress)
         return false;
      t = t < 0.0f ? 0.0f : length;
      penalty = 1.5f;
   }
   const Point2F nearest = s + u * t;
   const F32 d2 = (nearest - point).lenSquared();
   if (d2 >= 400.0f)
      return false;
   const F32 fraction = t / length;
   if (constraint && fraction < constraint->percent)
      return false;
   pointAtEdge(out, this);
   out.secondary = false;
   out.pickClass = kLinePick;
   out.percent = fraction;
   out.onLine = true;
   out.pickDistance = d2 * penalty;
   return true;
}

bool PlanTimeEdge::pick(const Point2F& point, PlanSelection& out, const PlanPickExclusions* exclusions,
                        const PlanSelection* constraint, bool noTargetIcons)
{
   if (excluded(exclusions, this))
      return false;
   out.secondary = false;
   out.aimHandle = false;
   if (PlanEdge::pick(point, out, exclusions, constraint, noTargetIcons))
      return true;
   const Point2F centre(pickRect.point.x + pickRect.extent.x * 0.5f,
                        pickRect.point.y + pickRect.extent.y * 0.5f);
   const F32 d2 = (point - centre).lenSquared();
   if (RectMath::insideRect(pickRect, point))
      out.pickClass = kInsideWaypointPick;
   else if (d2 < 400.0f)
      out.pickClass = kNearWaypointPick;
   else
      return false;
   pointAtEdge(out, this);
   out.onLine = false;
   out.time = 0.0f;
   out.pickDistance = d2;
   return true;
}

bool Plan::trySelecPlanElement(const Point2F& point, PlanSelection& out, const PlanPickExclusions* exclusions,
                               const void*, bool noTargetIcons)
{
   if (edges.empty())
      return false;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanEditor& editor = PlanEditor::get();
   const bool current = editor.selected.getPlan() == this;
   S32 s = 0;
   S32 e = S32(edges.size()) - 1;
   bool firstTry = true;
   bool skip = false;

   if (manager && manager->turnStartTime != 0.0f)
   {
      if (!turnBoundary.getPlan() || indexOf(turnBoundary.edge) < 0)
         return false;
      s = indexOf(turnBoundary.edge);
      if (!turnBoundary.edge->isTimeEdge())
      {
         firstTry = false;
         s--;
         skip = true;
      }
   }
   if (manager && manager->indivMode && current && firstTry && manager->indivId >= 0 &&
       manager->indivId < S32(edges.size()))
   {
      const S32 id = manager->indivId;
      if (!edges[U32(id)]->isTimeEdge())
      {
         s = id - 1;
         e = id + 1;
      }
      else
      {
         s = id;
         e = -1;
      }
   }
   if (pivotEdge && firstTry && indexOf(pivotEdge) >= 0)
   {
      s = indexOf(pivotEdge);
      e = S32(edges.size()) - 1;
      for (S32 i = s + 2; i < S32(edges.size()); i += 2)
         if (edges[U32(i)]->isTimeEdge() && edges[U32(i)]->asPlanTimeEdge()->pivot)
         {
            e = i;
            break;
         }
   }
   if (editor.onlySelected && current && firstTry && editor.selected.edge &&
       indexOf(editor.selected.edge) >= 0)
   {
      const S32 index = indexOf(editor.selected.edge);
      if (editor.selected.edge->isTimeEdge())
         s = e = index;
      else
      {
         s = index - 1;
         e = index + 1;
      }
   }

   PlanSelection best;
   bool haveBest = false;
   auto consider = [&](S32 index, const PlanSelection* constraint)
   {
      if (index < 0 || index >= S32(edges.size()))
         return;
      PlanSelection candidate;
      candidate.pickDistance = 0.0f;
      if (!edges[U32(index)]->pick(point, candidate, exclusions, constraint, noTargetIcons))
         return;
      if (betterPick(haveBest ? &best : nullptr, candidate))
      {
         best = candidate;
         haveBest = true;
      }
   };
   if (firstTry)
      consider(s, turnBoundary.getPlan() ? &turnBoundary : nullptr);
   for (S32 i = s + 1; i < e; i += 2)
   {
      consider(i + 1, nullptr);
      if (!(skip && i == s + 1))
         consider(i, nullptr);
   }

   const bool handleHit = RectMath::insideRect(pickRect, point);
   if (!haveBest && !handleHit)
      return false;

   // A line picked near another unit the player could select leaves the click to that unit.
   if (haveBest && !best.order && best.edge && !best.edge->isTimeEdge())
      if (TurnState* state = manager ? manager->getTurnState() : nullptr)
         for (GamePlayer* unit : state->units)
            if (unit && unit->id != unitId && PlanEditor::canSelectUnit(unit) &&
                (unit->getPosition() - point).lenSquared() < 361.0f)
               return false;

   out = best;
   out.setPlan(this);
   out.unitId = manager && manager->getTurnState() && manager->getTurnState()->findUnit(unitId) ? unitId : -1;
   if (current)
   {
      out.timeHandle = handleHit;
      if (handleHit)
      {
         out.edge = editor.selected.edge;
         out.time = editor.selected.time;
         out.percent = editor.selected.percent;
         out.stack = nullptr;
         out.order = nullptr;
      }
   }
   return true;
}

namespace
{
/// Whether this plan's time handle is dragged where it is laid out: the editor's plan with a
/// selected point and edge, at the turn start, the aim token shown.
bool timeHandleDragged(const Plan& plan)
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const PlanEditor& editor = PlanEditor::get();
   return manager && editor.dragInProgress && editor.selectedTimeHandle && !editor.hideAimToken &&
          manager->playbackTime == manager->turnStartTime && plan.selectedPointSet &&
          editor.selected.getPlan() == &plan && editor.selected.edge;
}

/// The 40 by 20 handle centred 19 units along the selected edge's heading from the selected point.
RectF draggedHandleRect(const Plan& plan)
{
   const Point2F centre = plan.selectedPoint + PlanEditor::get().selected.edge->headingVector * 19.0f;
   return RectF(centre.x - 20.0f, centre.y - 10.0f, 40.0f, 20.0f);
}

/// A game coordinate truncated toward zero to a whole unit, held inside the S32 range.
S32 wholeUnit(F32 value)
{
   if (!(value == value))
      return 0;
   return S32(std::max(-1.0e9f, std::min(1.0e9f, value)));
}
} // namespace

void Plan::setDisplayRect(const RectF& rect)
{
   const S32 left = wholeUnit(rect.point.x), top = wholeUnit(rect.point.y);
   displayRect[0] = left;
   displayRect[1] = top;
   displayRect[2] = wholeUnit(rect.point.x + rect.extent.x) - left;
   displayRect[3] = wholeUnit(rect.point.y + rect.extent.y) - top;
}

void Plan::refreshDisplayRect()
{
   if (timeHandleDragged(*this))
      setDisplayRect(draggedHandleRect(*this));
}

void Plan::layoutTimeHandle()
{
   if (!timeHandleDragged(*this))
      return;
   pickRect = draggedHandleRect(*this);
   setDisplayRect(pickRect);
}
