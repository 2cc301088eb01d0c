#pragma once

// The outcome of one test run for one unit of the planner's side, and the candidate lists the
// planner keeps per unit: the candidate plans, their test results, and the plan chosen at the end.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/plans/plan.h"
#include "platform/types.h"

struct PlanTestResult
{
   static constexpr S32 kMaxKills = 16;
   static constexpr S32 kMaxDeaths = 64;

   /// Back to a run in which nothing happened.
   void clear();

   /// The unit was dead at the end of the run.
   bool died = false;
   /// Units the unit killed during the run (at most 16); their ids in killedIds.
   S32 kills = 0;
   /// Units alive in the planner's turn and dead at the end of the run (at most 64), in turn order.
   S32 deaths = 0;
   S32 deadIds[kMaxDeaths] = {};
   /// Entries of the unit's friendly-fire list at the end of the run.
   S32 friendlyFire = 0;
   S32 killedIds[kMaxKills] = {};
};

/// One unit's candidate plans with their test results.
class UnitPlanCandidates
{
public:
   static constexpr S32 kMaxPlans = 32;
   static constexpr S32 kMaxTests = 12;

   explicit UnitPlanCandidates(S32 id = 0) : unitId(id) {}

   /// Appends the plan unless the unit already holds kMaxPlans; then warns naming the unit and
   /// returns false.
   bool addPlan(Plan* plan);
   /// Appends the result for candidate i unless the candidate already holds kMaxTests results (or
   /// i is out of range); then warns naming the unit and returns false.
   bool addTestResult(S32 i, const PlanTestResult& result);
   void clearTestCounts();

   Vector<StrongRefPtr<Plan>> plans;
   PlanTestResult tests[kMaxPlans][kMaxTests];
   S32 testCounts[kMaxPlans] = {};
   StrongRefPtr<Plan> winningPlan;
   S32 unitId = 0;
   /// The winning plan is taken at forcedIndex instead of being scored.
   bool forcedChoice = false;
   S32 forcedIndex = 0;
};

/// The candidates of one side, at most one entry per unit id, in the order the units were added.
class PlanCandidateSet
{
public:
   PlanCandidateSet() = default;
   ~PlanCandidateSet() { clear(); }
   PlanCandidateSet(const PlanCandidateSet&) = delete;
   PlanCandidateSet& operator=(const PlanCandidateSet&) = delete;

   /// The first entry with the unit id, or null.
   UnitPlanCandidates* findUnit(S32 unitId) const;
   /// The entry with the unit id, appended (cleared) when there is none.
   UnitPlanCandidates* findOrAddUnit(S32 unitId);
   /// The unit's candidate at the index, wrapping past the end; with -1 the candidate whose first
   /// and last edges start farthest apart (the earlier on ties). Null without an entry or plans.
   Plan* candidatePlan(S32 unitId, S32 index) const;
   /// The largest number of plans of any entry; -1 for an empty set.
   S32 maxCandidateCount() const;
   /// Appends the other set's plans to the entries of the same unit ids (made when missing).
   void mergeFrom(const PlanCandidateSet& other);
   /// Frees every entry with its plans.
   void clear();

   Vector<UnitPlanCandidates*> entries;
};
