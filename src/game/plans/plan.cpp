/*
 * Destroys, copies, checks and moves plans, and manages the cursors that track their execution.
 * Ownership runs downward: deleting a plan deletes its edges, their stacks and their orders, and
 * cloning an edge follows the same path. A PlanExecInfo is copied, reset and compared apart from
 * its plan, which it shares by counted reference. UnitPlanList keeps plans and cursors in two
 * vectors that must stay the same length, since one index selects from both.
 */
#include "game/plans/plan.h"

#include "game/match/dedavudeZozoroz.h"
#include "game/plans/order.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

PlanElementBase::~PlanElementBase()
{
   // Written through a volatile access: a store into an object that is going away may otherwise be
   // dropped, and the mark is there to be seen afterwards.
   *static_cast<volatile U32*>(&headerMagic) = kDeadMagic;
   pickRect = RectF(0.0f, 0.0f, 0.0f, 0.0f);
}

// --- order stacks ------------------------------------------------------------------------------------------

OrderStack::~OrderStack()
{
   for (Order* order : orders)
      delete order;
   orders.clear();
}

S32 OrderStack::indexOf(const Order* order) const
{
   for (U32 i = 0; i < orders.size(); i++)
      if (orders[i] == order)
         return S32(i);
   return -1;
}

// --- edges -------------------------------------------------------------------------------------------------

PlanEdge::~PlanEdge()
{
   for (OrderStack* stack : stacks)
      delete stack;
   stacks.clear();
}

// The static cast is valid because kind is const and PlanTimeEdge's constructor passes PEK_Time; a
// position edge gives null.
PlanTimeEdge* PlanEdge::asPlanTimeEdge()
{
   return kind == PEK_Time ? static_cast<PlanTimeEdge*>(this) : nullptr;
}

const PlanTimeEdge* PlanEdge::asPlanTimeEdge() const
{
   return kind == PEK_Time ? static_cast<const PlanTimeEdge*>(this) : nullptr;
}

PlanPosEdge* PlanEdge::asPlanPosEdge()
{
   return kind == PEK_Pos ? static_cast<PlanPosEdge*>(this) : nullptr;
}

const PlanPosEdge* PlanEdge::asPlanPosEdge() const
{
   return kind == PEK_Pos ? static_cast<const PlanPosEdge*>(this) : nullptr;
}

bool PlanEdge::hasOrder(const Order* order) const
{
   if (!order)
      return false;
   for (const OrderStack* stack : stacks)
      if (stack->indexOf(order) >= 0)
         return true;
   return false;
}

// Appends to the target's stacks, so both callers pass a newly made edge. A stack emptied by the
// skip is still added, which keeps stack indices equal on both edges, but order indices can shift:
// indirect fire then duck becomes duck alone, moving it from 1 to 0.
void PlanEdge::cloneInto(PlanEdge& target, bool skipIndirectFire) const
{
   start.copyHeader(target.start);
   target.start.position = start.position;
   for (const OrderStack* stack : stacks)
   {
      OrderStack* copy = new OrderStack();
      copy->percent = stack->percent;
      copy->time = stack->time;
      for (const Order* order : stack->orders)
         if (!skipIndirectFire || order->type != OT_IndirectFireOrder)
            copy->orders.push_back(order->clone());
      target.stacks.push_back(copy);
   }
}

void PlanPosEdge::setUnitMoveTarget(GamePlayer* unit) const
{
   if (!unit)
      return;
   unit->hasMoveTarget = true;
   unit->moveTarget = end.position;
}

PlanEdge* PlanPosEdge::clone(bool skipIndirectFire) const
{
   PlanPosEdge* copy = new PlanPosEdge();
   cloneInto(*copy, skipIndirectFire);
   end.copyHeader(copy->end);
   copy->end.position = end.position;
   return copy;
}

void PlanTimeEdge::setUnitMoveTarget(GamePlayer* unit) const
{
   if (unit)
      unit->hasMoveTarget = false;
}

PlanEdge* PlanTimeEdge::clone(bool skipIndirectFire) const
{
   PlanTimeEdge* copy = new PlanTimeEdge();
   cloneInto(*copy, skipIndirectFire);
   copy->duration = duration;
   return copy;
}

// --- plans -------------------------------------------------------------------------------------------------

Plan::Plan() : name(gInternTable->emptyEntry())
{
   // Turn-state copies share their plans, and the planner's worker copies its states while the
   // match copies its own on the main thread.
   countAcrossThreads();
   // The selection is a member of the plan it points to, so a counted reference here would keep
   // the plan's count above zero for good.
   turnBoundary.setPlan(this, true);
}

Plan::~Plan()
{
   // The boundary may point at an edge, stack and order that the loop below deletes, so it lets go
   // first.
   turnBoundary.reset();
   highlightedEdge = nullptr;
   for (PlanEdge* edge : edges)
      delete edge;
   edges.clear();
}

// Returns the first broken rule as a string literal, not to be freed. The order of the checks
// matters: the empty test precedes first() and last(), and the test of both ends keeps the
// neighbour lookups in range.
const char* Plan::findMalformation() const
{
   if (edges.empty())
      return "no edges";
   if (!edges.first()->isTimeEdge() || !edges.last()->isTimeEdge())
      return "not a time edge at both ends";
   for (U32 i = 0; i < edges.size(); i++)
   {
      const PlanEdge* edge = edges[i];
      // Even indices must hold time edges, so a single time edge passes, as does time, position,
      // time. Two time edges in a row fail at index 1.
      if (edge->isTimeEdge() != (i % 2 == 0))
         return "edge kinds do not alternate";
      if (const PlanPosEdge* move = edge->asPlanPosEdge())
      {
         // Both neighbours exist: the plan starts and ends with time edges.
         if (edges[i - 1]->getEndWaypoint().position != move->start.position ||
             edges[i + 1]->getStartWaypoint().position != move->end.position)
            return "a movement edge does not meet its neighbours";
      }
      else if (edge->asPlanTimeEdge()->duration < 0.0f)
         return "a negative duration";
      // Starts below 0, the lowest place allowed, so the first stack passes the order test. Equal
      // places are accepted: 0.25, 0.5, 0.5 passes, while 0.5, 0.25 does not.
      F32 previous = -1.0f;
      for (const OrderStack* stack : edge->stacks)
      {
         F32 place = edge->isTimeEdge() ? stack->time : stack->percent;
         if (place < 0.0f || (!edge->isTimeEdge() && place > 1.0f))
            return "an order stack outside its edge";
         if (place < previous)
            return "order stacks out of order";
         previous = place;
      }
   }
   return nullptr;
}

void Plan::translate(const Point2F& offset)
{
   for (PlanEdge* edge : edges)
   {
      // Both points are read before either is written, because a time edge returns one waypoint
      // for start and end. At x = 5 an offset of 10 gives 15; reading the end after moving the
      // start would give 25.
      Point2F from = edge->getStartWaypoint().position + offset;
      Point2F to = edge->getEndWaypoint().position + offset;
      edge->setStartPosition(from);
      edge->setEndPosition(to);
   }
}

// Both the plan drawing and the effects of plan edits colour by it.
S32 Plan::displayStyle(const GamePlayer* unit, const Plan* plan, S32 passKind)
{
   if (!unit)
      return -1;
   // Team 3 shares team 2's style, but the comparison below uses the teams as stored: a team 3
   // unit drawn while a team 2 unit is selected gets 2 + 10 = 12.
   const S32 team = unit->team == 3 ? 2 : unit->team;
   const PlanEditor& editor = PlanEditor::get();
   const GamePlayer* selected = editor.selected.getUnit();
   if (unit != selected || plan != editor.selected.getPlan())
      return (!selected || selected->team != unit->team) ? team + 10 : team + 20;
   return passKind == 1 ? team + 20 : team;
}

// --- execution records -------------------------------------------------------------------------------------

PlanExecInfo::PlanExecInfo(S32 unit, Plan* executedPlan) : plan(executedPlan), unitId(unit) {}

PlanExecInfo::PlanExecInfo(const PlanExecInfo& other)
{
   *this = other;
}

// The copy constructor relies on this too, so a field added to the class must be added here. The
// plan is shared, not cloned, so duringOrder still points into the copy's own plan.
PlanExecInfo& PlanExecInfo::operator=(const PlanExecInfo& other)
{
   if (this == &other)
      return *this;
   plan = other.plan;
   secondReference = other.secondReference;
   unitId = other.unitId;
   currentEdgeID = other.currentEdgeID;
   timeIntoTimeEdge = other.timeIntoTimeEdge;
   percentIntoPosEdge = other.percentIntoPosEdge;
   lastOrderStackExecuted = other.lastOrderStackExecuted;
   lastOrderExecuted = other.lastOrderExecuted;
   inDuringOrder = other.inDuringOrder;
   duringOrder = other.duringOrder;
   firstTickPending = other.firstTickPending;
   finishedPlan = other.finishedPlan;
   finishAndSplit = other.finishAndSplit;
   noMoreExecutionForNow = other.noMoreExecutionForNow;
   stopTickAfterReset = other.stopTickAfterReset;
   actionTimer = other.actionTimer;
   buffer = other.buffer;
   return *this;
}

PlanExecInfo::~PlanExecInfo() = default;

// Leaves plan, unitId and firstTickPending as they are. The two last indices become -1 because 0
// would say that the first stack or order had already run.
void PlanExecInfo::reset()
{
   stopTickAfterReset = true;
   currentEdgeID = 0;
   timeIntoTimeEdge = 0.0f;
   percentIntoPosEdge = 0.0f;
   lastOrderStackExecuted = -1;
   lastOrderExecuted = -1;
   inDuringOrder = false;
   duringOrder = nullptr;
   finishedPlan = false;
   finishAndSplit = false;
   noMoreExecutionForNow = false;
   secondReference = nullptr;
   actionTimer = -1;
   buffer.clear();
}

bool PlanExecInfo::operator==(const PlanExecInfo& other) const
{
   return unitId == other.unitId && currentEdgeID == other.currentEdgeID &&
          timeIntoTimeEdge == other.timeIntoTimeEdge && percentIntoPosEdge == other.percentIntoPosEdge &&
          lastOrderStackExecuted == other.lastOrderStackExecuted &&
          lastOrderExecuted == other.lastOrderExecuted && inDuringOrder == other.inDuringOrder &&
          firstTickPending == other.firstTickPending && finishedPlan == other.finishedPlan &&
          finishAndSplit == other.finishAndSplit && noMoreExecutionForNow == other.noMoreExecutionForNow &&
          stopTickAfterReset == other.stopTickAfterReset && actionTimer == other.actionTimer;
}

// --- a unit's plan list ------------------------------------------------------------------------------------

void UnitPlanList::addPlan(Plan* plan, const PlanExecInfo& info)
{
   // Both vectors grow together so that one index names a plan and its cursor. Appending can move
   // the records, so fetch pointers from getCurrentExecInfo again afterwards.
   plans.push_back(plan);
   execInfos.push_back(info);
}

void UnitPlanList::addPlanForUnit(Plan* plan, S32 unitId)
{
   // The id is stored in the shared plan itself, so adding the same plan for a second unit
   // replaces the first unit's id.
   plan->unitId = unitId;
   addPlan(plan, PlanExecInfo(unitId, plan));
}

void UnitPlanList::clear()
{
   plans.clear();
   execInfos.clear();
   current = 0;
}

namespace
{
const GamePlayer* unitOfPlan(const Plan& plan)
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->findUnit(plan.unitId) : nullptr;
}
} // namespace

bool Plan::isUnitsCurrentPlan() const
{
   const GamePlayer* unit = unitOfPlan(*this);
   return !unit || unit->plans.getCurrentPlan() == this;
}

// Not the negation of isUnitsCurrentPlan: with no manager or no such unit, both return true.
bool Plan::isNotUnitsCurrentPlan() const
{
   const GamePlayer* unit = unitOfPlan(*this);
   return !unit || unit->plans.getCurrentPlan() != this;
}

bool Plan::isUnitsBasePlan() const
{
   const GamePlayer* unit = unitOfPlan(*this);
   return !unit || unit->plans.getFirstPlan() == this;
}

Plan* UnitPlanList::getCurrentPlan() const
{
   return getPlan(current);
}

PlanExecInfo* UnitPlanList::getCurrentExecInfo()
{
   // setPlanId stores its index unchecked and clear leaves 0 with no records, so the range is
   // tested here and null returned outside it.
   return current >= 0 && U32(current) < execInfos.size() ? &execInfos[U32(current)] : nullptr;
}

const PlanExecInfo* UnitPlanList::getCurrentExecInfo() const
{
   return current >= 0 && U32(current) < execInfos.size() ? &execInfos[U32(current)] : nullptr;
}

Plan* UnitPlanList::getPlan(S32 index) const
{
   return index >= 0 && U32(index) < plans.size() ? plans[U32(index)].get() : nullptr;
}

// An unknown name yields -1, which getPlan turns into null.
Plan* UnitPlanList::findPlanByName(StringTableEntry planName) const
{
   return getPlan(findPlanIndexByName(planName));
}

// Names are compared as interned entries, not character by character, so planName must come from
// the intern table. The first of several plans with one name wins.
S32 UnitPlanList::findPlanIndexByName(StringTableEntry planName) const
{
   for (U32 i = 0; i < plans.size(); i++)
      if (plans[i]->name == planName)
         return S32(i);
   return -1;
}
