/*
 * Keeps the planner's candidate plans and test results for each unit of a side. PlanCandidateSet
 * owns one heap entry per unit id, made on demand by findOrAddUnit and freed by clear, so pointers
 * handed out by the lookups die with the set's contents. Each entry holds strong references to its
 * plans and fixed arrays of results, where a plan's index is also the row of its results. Full
 * lists refuse further items with a warning and do not grow.
 */
#include "game/ai/planTestResult.h"

#include "console/console.h"
#include "game/plans/plan.h"

void PlanTestResult::clear()
{
   *this = PlanTestResult();
}

bool UnitPlanCandidates::addPlan(Plan* plan)
{
   if (plans.size() >= U32(kMaxPlans))
   {
      Con::warnPrintf("UnitPlanCandidates::addPlan - unit %d already holds %d candidates, plan dropped",
                      unitId, kMaxPlans);
      return false;
   }
   plans.push_back(StrongRefPtr<Plan>(plan));
   return true;
}

bool UnitPlanCandidates::addTestResult(S32 i, const PlanTestResult& result)
{
   // The index is tested first, so testCounts is not read outside its array.
   if (i < 0 || i >= kMaxPlans || testCounts[i] >= kMaxTests)
   {
      Con::warnPrintf("UnitPlanCandidates::addTestResult - unit %d has no room for a result of candidate %d",
                      unitId, i);
      return false;
   }
   tests[i][testCounts[i]] = result;
   testCounts[i]++;
   return true;
}

void UnitPlanCandidates::clearTestCounts()
{
   // The old results stay in place; later ones overwrite them from slot 0.
   for (S32& count : testCounts)
      count = 0;
}

UnitPlanCandidates* PlanCandidateSet::findUnit(S32 unitId) const
{
   for (UnitPlanCandidates* entry : entries)
      if (entry->unitId == unitId)
         return entry;
   return nullptr;
}

UnitPlanCandidates* PlanCandidateSet::findOrAddUnit(S32 unitId)
{
   if (UnitPlanCandidates* entry = findUnit(unitId))
      return entry;
   entries.push_back(new UnitPlanCandidates(unitId));
   return entries.last();
}

Plan* PlanCandidateSet::candidatePlan(S32 unitId, S32 index) const
{
   const UnitPlanCandidates* entry = findUnit(unitId);
   if (!entry || entry->plans.empty())
      return nullptr;
   const S32 count = S32(entry->plans.size());
   if (index != -1)
   {
      // Wraps as repeated subtraction does; a negative index other than -1 has no candidate.
      if (index < 0)
         return nullptr;
      // With 3 plans, index 5 gives plan 2.
      return entry->plans[index % count].get();
   }
   Plan* farthest = nullptr;
   // Starting below 0 lets a plan without edges, whose reach is 0, still be chosen when no other
   // goes farther.
   F32 best = -1.0f;
   for (const StrongRefPtr<Plan>& plan : entry->plans)
   {
      F32 reach = 0.0f;
      if (!plan->edges.empty())
      {
         const Point2F from = plan->edges.first()->getStartWaypoint().position;
         const Point2F to = plan->edges.last()->getStartWaypoint().position;
         const Point2F d = to - from;
         reach = d.x * d.x + d.y * d.y;
      }
      if (reach > best)
      {
         best = reach;
         farthest = plan.get();
      }
   }
   return farthest;
}

S32 PlanCandidateSet::maxCandidateCount() const
{
   S32 most = -1;
   for (const UnitPlanCandidates* entry : entries)
      if (S32(entry->plans.size()) > most)
         most = S32(entry->plans.size());
   return most;
}

void PlanCandidateSet::mergeFrom(const PlanCandidateSet& other)
{
   // Merging a set into itself would append to the very plan lists being walked.
   if (&other == this)
      return;
   for (const UnitPlanCandidates* from : other.entries)
   {
      UnitPlanCandidates* to = findOrAddUnit(from->unitId);
      for (const StrongRefPtr<Plan>& plan : from->plans)
         to->addPlan(plan.get());
   }
}

void PlanCandidateSet::clear()
{
   for (UnitPlanCandidates* entry : entries)
      delete entry;
   entries.clear();
}
