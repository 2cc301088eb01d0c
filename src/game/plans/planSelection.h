#pragma once

// A position in a plan: the unit, the plan, an edge, an order stack and an order, with the time or
// fraction into the edge. It is the argument of every plan edit, the plan editor's selections and the
// turn-boundary position every plan keeps of itself. A selection holds its plan by counted reference,
// except the plan's own turn-boundary position, which must not keep its plan alive.

#include "core/strings/internTable.h"
#include "core/util/refBase.h"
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
   /// For two selections of one plan: whether 'other' lies after this one (a later edge; on the same
   /// edge and stack a later order; on the same edge otherwise a later time or fraction).
   bool isAfter(const PlanSelection& other) const;

   S32 unitId = -1;
   S32 secondUnitId = -1;
   StringTableEntry debugLabel = nullptr;
   PlanEdge* edge = nullptr;
   OrderStack* stack = nullptr;
   Order* order = nullptr;
   bool insertAtFront = false;
   U8 copiedFlag = 0;
   F32 time = 0.0f;
   F32 percent = 0.0f;
   U8 flagByte = 0;
   bool insertBefore = false;

private:
   void copyFrom(const PlanSelection& other);

   Plan* mPlan = nullptr;
   StrongRefPtr<Plan> mPlanRef;
   /// A plan's own position (see setPlan); a copy made from it is an ordinary selection.
   bool mOwnPosition = false;
};
