#pragma once

// A position in a plan: the unit, the plan, an edge, an order stack and an order, with the time or
// fraction into the edge. It is the argument of every plan edit, the plan editor's selections and the
// turn-boundary position every plan keeps of itself. A selection holds its plan by counted reference,
// except the plan's own turn-boundary position, which must not keep its plan alive.

#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class GamePlayer;
class Order;
class OrderStack;
class Plan;
class PlanEdge;

class PlanSelection
{
public:
   PlanSelection() = default;
   PlanSelection(const PlanSelection& other);
   PlanSelection& operator=(const PlanSelection& other);
   ~PlanSelection();

   /// Unit -1, no plan, edge, stack or order, flags clear.
   void reset();
   /// Points the selection at the plan. 'ownPlan' marks the plan's own turn-boundary position, which
   /// holds no counted reference; the mark stays through resets and through every later pointing and
   /// assignment, so that no edit can make a plan hold itself.
   void setPlan(Plan* plan, bool ownPlan = false);
   Plan* getPlan() const { return mPlan; }
   bool holdsOwnPlan() const { return mPlan && mOwnPosition; }
   void setEdge(PlanEdge* edge) { this->edge = edge; }
   /// The unit of the running turn with the selection's unit id (or its second id); null for -1.
   GamePlayer* getUnit() const;
   /// For two selections of one plan that both name an edge: whether this one lies before 'other'
   /// (other on a later edge; on the same edge and stack a later order; on the same edge otherwise a
   /// later time or fraction). False for selections of different plans or without edges.
   bool isBefore(const PlanSelection& other) const;
   /// Same unit, plan, edge, stack, order and handle flags (the place along the edge not compared).
   bool operator==(const PlanSelection& other) const;
   bool operator!=(const PlanSelection& other) const { return !(*this == other); }

   /// Steps along the plan by a map distance: on a time edge 0.03 units per millisecond, on a movement
   /// edge by its length; at an edge's end the step goes on to the next edge (the previous one going
   /// backwards), and stops at the plan's ends. The stack and order are cleared.
   void stepForward(F32 distance);
   void stepBackward(F32 distance);
   /// The map point of the selection: a time edge's waypoint, the point at the fraction of a movement
   /// edge; (0, 0) without a plan or edge.
   Point2F getPoint() const;
   /// Where an order's preview line starts: its first line point (the second for the last order of
   /// its stack unless it is the editor's selected order), a stack's first order's, else getPoint.
   /// False, with (-1, -1), without a plan or edge.
   bool getAnchorPoint(Point2F& out) const;
   /// Drops the parts that no longer belong together: an edge not in the plan, a stack not on the
   /// edge, an order not in the stack. Only pointer values are compared, nothing is read through them.
   void dropDetachedParts();

   S32 unitId = -1;
   S32 secondUnitId = -1;
   /// The selection's name in diagnostics; never copied.
   const char* label = nullptr;
   PlanEdge* edge = nullptr;
   OrderStack* stack = nullptr;
   Order* order = nullptr;
   /// Read by Plan::insertOrder: the new order goes first in the selected stack.
   bool insertAtFront = false;
   /// The order's secondary handle rather than its icon.
   bool secondary = false;
   /// Milliseconds into a time edge; -1 on a movement edge.
   F32 time = 0.0f;
   /// Fraction of a movement edge; -1 on a time edge.
   F32 percent = 0.0f;
   bool aimHandle = false;
   bool timeHandle = false;
   /// Picked on a movement line rather than at an order or waypoint.
   bool onLine = false;
   /// The pick that made the selection: lower classes win, within a class the smaller distance.
   F32 pickDistance = 0.0f;
   S32 pickClass = 0;
   /// Read by Plan::insertOrder: the selected order is a turn boundary and the new order goes in
   /// front of it.
   bool insertBefore = false;

private:
   /// The start of a step: a pending unit-start drag finished, stack and order cleared; false when
   /// there is no plan or edge to step on.
   bool beginStep();

   void copyFrom(const PlanSelection& other);

   Plan* mPlan = nullptr;
   StrongRefPtr<Plan> mPlanRef;
   /// A plan's own position (see setPlan); a copy made from it is an ordinary selection.
   bool mOwnPosition = false;
};
