/*
 * Keeps the candidate plans of units in entries that the set owns, and picks among them by index
 * or by distance moved. Entries are made on demand by findOrAddUnit, which mergeFrom uses before
 * handing plans to addPlan, where the limit per unit is enforced.
 */
#include "game/ai/planCandidateSet.h"

#include "console/console.h"
#include "game/plans/plan.h"

#include <algorithm>

bool UnitPlanCandidates::addPlan(Plan* plan)
{
   if (S32(plans.size()) >= kMaxPlans)
   {
      Con::warnPrintf("UnitPlanCandidates::addPlan - unit %i already has %i candidate plans; plan dropped",
                      unitId, kMaxPlans);
      return false;
   }
   plans.push_back(plan);
   return true;
}

PlanCandidateSet::~PlanCandidateSet()
{
   clear();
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
   UnitPlanCandidates* entry = new UnitPlanCandidates();
   entry->unitId = unitId;
   entries.push_back(entry);
   return entry;
}

Plan* PlanCandidateSet::candidatePlan(S32 unitId, S32 index) const
{
   const UnitPlanCandidates* entry = findUnit(unitId);
   if (!entry || entry->plans.empty())
      return nullptr;
   const S32 count = S32(entry->plans.size());
   if (index != -1)
   {
      if (index < 0)
         return nullptr;
      // Wraps round: with 5 plans, index 7 gives plan 2.
      return entry->plans[U32(index % count)];
   }
   Plan* farthest = nullptr;
   // Starting below zero lets a plan without edges, whose reach is 0, still be chosen. Squared
   // lengths rank the same as lengths, and on a tie the earlier plan stays.
   F32 best = -1.0f;
   for (const StrongRefPtr<Plan>& plan : entry->plans)
   {
      F32 reach = 0.0f;
      if (!plan->edges.empty())
         reach = (plan->edges.last()->getStartWaypoint().position -
                  plan->edges.first()->getStartWaypoint().position)
                     .lenSquared();
      if (reach > best)
      {
         best = reach;
         farthest = plan;
      }
   }
   return farthest;
}

S32 PlanCandidateSet::maxCandidateCount() const
{
   S32 most = -1;
   for (const UnitPlanCandidates* entry : entries)
      most = std::max(most, S32(entry->plans.size()));
   return most;
}

void PlanCandidateSet::mergeFrom(const PlanCandidateSet& other)
{
   for (const UnitPlanCandidates* source : other.entries)
   {
      UnitPlanCandidates* target = findOrAddUnit(source->unitId);
      // Both sets then refer to the same plan objects. Plans beyond the limit are dropped with
      // addPlan's warning, and the merge goes on.
      for (const StrongRefPtr<Plan>& plan : source->plans)
         target->addPlan(plan);
   }
}

void PlanCandidateSet::clear()
{
   // The entries are raw pointers, so they must be deleted before the list is emptied; pointers
   // from findUnit become invalid here.
   for (UnitPlanCandidates* entry : entries)
      delete entry;
   entries.clear();
}
