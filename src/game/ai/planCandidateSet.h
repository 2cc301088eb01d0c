#pragma once

// The candidate plans of a side: per unit, the plans candidate generation made for it, in the order
// they were added, and the one chosen.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "platform/types.h"

class Plan;

/// One unit's candidate plans.
class UnitPlanCandidates
{
public:
   /// The most candidates a unit holds.
   static constexpr S32 kMaxPlans = 32;

   /// Appends the plan unless the unit holds kMaxPlans already; then a warning names the unit and
   /// the plan is dropped. False when dropped.
   bool addPlan(Plan* plan);

   Vector<StrongRefPtr<Plan>> plans;
   StrongRefPtr<Plan> winningPlan;
   S32 unitId = 0;
   bool forcedChoice = false;
   S32 forcedIndex = 0;
};

class PlanCandidateSet
{
public:
   PlanCandidateSet() = default;
   ~PlanCandidateSet();
   PlanCandidateSet(const PlanCandidateSet&) = delete;
   PlanCandidateSet& operator=(const PlanCandidateSet&) = delete;

   /// The entry of the unit (first in set order), or null.
   UnitPlanCandidates* findUnit(S32 unitId) const;
   /// The entry of the unit, appended (cleared) when there is none.
   UnitPlanCandidates* findOrAddUnit(S32 unitId);
   /// The unit's candidate at the index, wrapping past the end; with -1 the plan that moves
   /// farthest (start of its first edge to start of its last). Null without an entry or plans.
   Plan* candidatePlan(S32 unitId, S32 index) const;
   /// The largest number of plans of any entry; -1 for an empty set.
   S32 maxCandidateCount() const;
   /// Appends the other set's plans to this set's entries of the same units.
   void mergeFrom(const PlanCandidateSet& other);
   void clear();

   Vector<UnitPlanCandidates*> entries;
};
