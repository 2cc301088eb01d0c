#include "game/plans/planSelection.h"

#include "game/match/dedavudeZozoroz.h"
#include "game/plans/plan.h"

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
   // own position assigned another selection keeps holding none.
   setPlan(other.mPlan);
   unitId = other.unitId;
   secondUnitId = other.secondUnitId;
   debugLabel = other.debugLabel;
   edge = other.edge;
   stack = other.stack;
   order = other.order;
   insertAtFront = other.insertAtFront;
   copiedFlag = other.copiedFlag;
   time = other.time;
   percent = other.percent;
   flagByte = other.flagByte;
   insertBefore = other.insertBefore;
}

void PlanSelection::reset()
{
   setPlan(nullptr);
   unitId = -1;
   secondUnitId = -1;
   edge = nullptr;
   stack = nullptr;
   order = nullptr;
   insertAtFront = false;
   copiedFlag = 0;
   time = 0.0f;
   percent = 0.0f;
   flagByte = 0;
   insertBefore = false;
}

void PlanSelection::setPlan(Plan* plan, bool ownPlan)
{
   mOwnPosition = mOwnPosition || ownPlan;
   mPlan = plan;
   mPlanRef = mOwnPosition ? nullptr : plan;
}

GamePlayer* PlanSelection::getUnit() const
{
   S32 id = unitId != -1 ? unitId : secondUnitId;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return id != -1 && manager ? manager->findUnit(id) : nullptr;
}

bool PlanSelection::isAfter(const PlanSelection& other) const
{
   if (!mPlan || mPlan != other.mPlan)
      return false;
   S32 mine = mPlan->edges.find_next(edge);
   S32 theirs = mPlan->edges.find_next(other.edge);
   if (mine != theirs)
      return theirs > mine;
   if (stack && stack == other.stack)
      return stack->indexOf(other.order) > stack->indexOf(order);
   if (edge && edge->isTimeEdge())
      return other.time > time;
   return other.percent > percent;
}
