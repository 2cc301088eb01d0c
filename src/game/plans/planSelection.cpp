/*
 * Holds a position in a plan, narrowed from plan to edge to stack to order, with time locating it
 * on a time edge and percent on a movement edge. The plan pointer is set through setPlan, which
 * also decides whether a counted reference goes with it. The edge, stack and order are plain
 * pointers that can outlive what they name, so both step methods go through beginStep, which drops
 * stale ones before the position moves.
 */
#include "game/plans/planSelection.h"

#include "game/match/dedavudeZozoroz.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"

#include <algorithm>

PlanSelection::PlanSelection(const PlanSelection& other)
{
   copyFrom(other);
}

PlanSelection& PlanSelection::operator=(const PlanSelection& other)
{
   if (this != &other)
      copyFrom(other);
   return *this;
}

PlanSelection::~PlanSelection() = default;

void PlanSelection::copyFrom(const PlanSelection& other)
{
   // A copy made from a plan's own position counts its reference like any other selection; a plan's
   // own position assigned another selection keeps holding none. The label names this selection,
   // not the one copied. The two insertion flags travel with the copy: Plan::insertOrder and the
   // turn-boundary clamp hand a selection on by copying it.
   setPlan(other.mPlan);
   unitId = other.unitId;
   secondUnitId = other.secondUnitId;
   edge = other.edge;
   stack = other.stack;
   order = other.order;
   insertAtFront = other.insertAtFront;
   secondary = other.secondary;
   time = other.time;
   percent = other.percent;
   aimHandle = other.aimHandle;
   timeHandle = other.timeHandle;
   onLine = other.onLine;
   pickDistance = other.pickDistance;
   pickClass = other.pickClass;
   insertBefore = other.insertBefore;
}

// Clearing the plan through setPlan also releases the reference. The own-position mark survives,
// so a plan's own position stays uncounted after a reset.
void PlanSelection::reset()
{
   setPlan(nullptr);
   unitId = -1;
   secondUnitId = -1;
   edge = nullptr;
   stack = nullptr;
   order = nullptr;
   insertAtFront = false;
   secondary = false;
   time = 0.0f;
   percent = 0.0f;
   aimHandle = false;
   timeHandle = false;
   onLine = false;
   insertBefore = false;
}

void PlanSelection::setPlan(Plan* plan, bool ownPlan)
{
   // The mark only ever turns on: later calls with ownPlan false leave it set. A plan holding a
   // counted reference to itself through its own position would never reach a count of zero.
   mOwnPosition = mOwnPosition || ownPlan;
   if (plan == mPlan && (mOwnPosition || mPlanRef.get() == plan))
      return;
   mPlan = plan;
   mPlanRef = mOwnPosition ? nullptr : plan;
}

GamePlayer* PlanSelection::getUnit() const
{
   // unitId wins and secondUnitId is the fallback, with -1 meaning none. The unit is looked up by
   // id on each call, so no unit pointer is kept here.
   S32 id = unitId != -1 ? unitId : secondUnitId;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return id != -1 && manager ? manager->findUnit(id) : nullptr;
}

// Time and percent are left out, so two points on the same edge compare equal even when they lie
// apart.
bool PlanSelection::operator==(const PlanSelection& other) const
{
   return unitId == other.unitId && mPlan == other.mPlan && edge == other.edge && stack == other.stack &&
          order == other.order && aimHandle == other.aimHandle && timeHandle == other.timeHandle &&
          secondary == other.secondary;
}

// Edge index decides first, then order index within a shared stack, then time or percent. The
// comparison is strict: on one leg 0.25 is before 0.5, but equal positions are not before each
// other.
bool PlanSelection::isBefore(const PlanSelection& other) const
{
   if (!mPlan || mPlan != other.mPlan || !edge || !other.edge)
      return false;
   const S32 mine = mPlan->indexOf(edge);
   const S32 theirs = mPlan->indexOf(other.edge);
   if (mine != theirs)
      return theirs > mine;
   if (stack && stack == other.stack)
      return stack->indexOf(order) < stack->indexOf(other.order);
   if (edge->isTimeEdge())
      return other.time > time;
   return other.percent > percent;
}

// Works from the top down, because each level is looked up in the one above it. Losing the edge
// therefore clears the stack, and losing the stack clears the order, before either could be used
// for a lookup.
void PlanSelection::dropDetachedParts()
{
   if (!mPlan)
   {
      edge = nullptr;
      stack = nullptr;
      order = nullptr;
      return;
   }
   if (edge && mPlan->indexOf(edge) < 0)
      edge = nullptr;
   if (!edge || (stack && edge->indexOf(stack) < 0))
      stack = nullptr;
   if (!stack || (order && stack->indexOf(order) < 0))
      order = nullptr;
}

bool PlanSelection::beginStep()
{
   // A dragged unit start is settled before the selection moves along the plan.
   if (PlanEditor* editor = PlanEditor::mainThreadEditor())
      if (editor->unitStartDragPending)
         editor->finishUnitStartDrag();
   stack = nullptr;
   order = nullptr;
   dropDetachedParts();
   return mPlan && edge;
}

// A step never crosses an edge end with distance to spare: it stops at the end, and the next call
// moves on to the following edge.
void PlanSelection::stepForward(F32 distance)
{
   if (!beginStep())
      return;
   const S32 index = mPlan->indexOf(edge);
   const bool last = index + 1 >= S32(mPlan->edges.size());
   if (const PlanTimeEdge* wait = edge->asPlanTimeEdge())
   {
      if (time >= wait->duration)
      {
         if (last)
         {
            time = wait->duration;
            return;
         }
         edge = mPlan->edges[U32(index + 1)];
         time = -1.0f;
         percent = 0.0f;
         return;
      }
      // With distance 0.3 the time grows by 10, so from 4 on a wait of 12 it stops at 12.
      time = std::min(time + distance / 0.03f, wait->duration);
      return;
   }
   const F32 length = edge->asPlanPosEdge()->length();
   if (percent < 1.0f)
   {
      // A leg without length counts as finished at once, which avoids dividing by zero. Otherwise
      // distance 3 on a leg of 12 adds 0.25.
      const F32 grown = length > 0.0f ? percent + distance / length : 1.0f;
      percent = grown < 1.0f ? grown : 1.0f;
      return;
   }
   if (last)
   {
      percent = 1.0f;
      return;
   }
   edge = mPlan->edges[U32(index + 1)];
   time = 0.0f;
   percent = -1.0f;
}

void PlanSelection::stepBackward(F32 distance)
{
   if (!beginStep())
      return;
   const S32 index = mPlan->indexOf(edge);
   if (edge->isTimeEdge())
   {
      if (time <= 0.0f)
      {
         if (index <= 0)
         {
            time = 0.0f;
            return;
         }
         edge = mPlan->edges[U32(index - 1)];
         time = -1.0f;
         percent = 1.0f;
         return;
      }
      time = std::max(time - distance / 0.03f, 0.0f);
      return;
   }
   if (percent <= 0.0f)
   {
      if (index <= 0)
      {
         percent = 0.0f;
         return;
      }
      edge = mPlan->edges[U32(index - 1)];
      const PlanTimeEdge* wait = edge->asPlanTimeEdge();
      // Going backward enters the previous edge at its end, so a wait starts from its full
      // duration.
      time = wait ? wait->duration : 0.0f;
      percent = -1.0f;
      return;
   }
   const F32 length = edge->asPlanPosEdge()->length();
   const F32 shrunk = length > 0.0f ? percent - distance / length : 0.0f;
   percent = shrunk > 0.0f ? shrunk : 0.0f;
}

Point2F PlanSelection::getPoint() const
{
   if (!mPlan || !edge)
      return Point2F(0.0f, 0.0f);
   return Plan::selectionPoint(*this);
}

// Returns false, with (-1, -1) in out, when there is no plan or edge; getPoint gives (0, 0) then,
// which can't be told from a real position.
bool PlanSelection::getAnchorPoint(Point2F& out) const
{
   if (!mPlan || !edge)
   {
      out.set(-1.0f, -1.0f);
      return false;
   }
   if (order)
   {
      const PlanEditor* editor = PlanEditor::mainThreadEditor();
      const bool lastOfStack = stack && !stack->orders.empty() && stack->orders.last() == order;
      const bool editorsOrder = editor && editor->selected.order == order;
      // For a stack of A then B, A anchors at its icon and B at its target point, unless B is the
      // order selected in the editor, which anchors at its icon too.
      out = lastOfStack && !editorsOrder ? order->targetPoint : order->iconPos;
      return true;
   }
   if (stack)
   {
      if (!stack->orders.empty())
         out = stack->orders[0]->iconPos;
      return true;
   }
   out = getPoint();
   return true;
}
