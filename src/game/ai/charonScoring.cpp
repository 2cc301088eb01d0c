// Scoring: turns the test results of every unit of the planner's side into one winning plan. For
// each opposing plan the unit's best answer is found (the run against that plan counts ten times,
// the others once); the winner is drawn among those answers from the planner's generator.

#include "console/console.h"
#include "console/sim.h"
#include "game/ai/charon.h"
#include "game/encounter/unitAIType.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"

namespace
{
// A null or empty name gives null without a lookup, so a type that names no fog type is handled
// like one whose fog type can't be found.
UnitAIType* unitAITypeNamed(const char* name)
{
   return name && *name ? Sim::lookupObjectOf<UnitAIType>(name) : nullptr;
}

bool listed(const S32* ids, S32 count, S32 id)
{
   for (S32 i = 0; i < count; i++)
      if (ids[i] == id)
         return true;
   return false;
}

// Indices into aiPlans->entries and that entry's plans, kept so that a later unit can read the
// same row of test results again.
struct Decision
{
   S32 entry = 0;
   S32 candidate = 0;
};
} // namespace

// Units are handled in entry order, and each is scored in the light of the units already decided,
// so reordering the entries can change the winners.
void Charon::scorePlans()
{
   if (!aiPlans)
      return;
   // stepTest runs no tests in this case, so there is nothing to score and the first candidate
   // stands in for a winner.
   if (playerCanSeeAIPlans)
   {
      for (UnitPlanCandidates* entry : aiPlans->entries)
         if (!entry->plans.empty())
            entry->winningPlan = entry->plans[0];
      chosenPlans = aiPlans;
      return;
   }

   Vector<Decision> decided;
   for (U32 e = 0; e < aiPlans->entries.size(); e++)
   {
      UnitPlanCandidates& entry = *aiPlans->entries[e];
      const S32 unitId = entry.unitId;

      // Weights: the objective's type ("DefaultUnitAI" when it cannot be processed), or its fog type.
      UnitObjective* prepared = objectiveOf(unitId);
      ObjectiveInfo objective;
      if (prepared)
         objective = prepared->info;
      else if (const GamePlayer* unit = turnState ? turnState->findUnit(unitId) : nullptr)
         objective = ObjectiveInfo::ofUnit(*unit);
      // Only one fog type is followed. If no type is found at all, the default-constructed weights
      // below apply.
      UnitAIType* type =
          (prepared && prepared->cannotProcess) ? unitAITypeNamed("DefaultUnitAI") : objective.aiType;
      if (type && type->hasFogAIType)
      {
         UnitAIType* fog = unitAITypeNamed(type->fogAIType);
         type = fog ? fog : unitAITypeNamed("DefaultUnitAI");
      }
      const UnitAIType defaults;
      const UnitAIType& weights = type ? *type : defaults;
      const bool attacksUnits = objective.getAIClass() == AIC_AttackUnit;
      const bool defendsUnit = objective.getAIClass() == AIC_DefendUnit;
      const S32 protege = objective.targetUnitIds.empty() ? -1 : objective.targetUnitIds[0];

      // The range of greenScore across the candidates, against which each plan's own score is
      // placed.
      F32 low = 100000.0f, high = -100000.0f;
      for (const StrongRefPtr<Plan>& plan : entry.plans)
      {
         low = std::min(low, plan->greenScore);
         high = std::max(high, plan->greenScore);
      }

      // Candidate 0's count is used for all candidates. With no tests there are no answers, and
      // the unit gets no winner unless one is forced.
      const S32 n = std::min(entry.testCounts[0], S32(UnitPlanCandidates::kMaxTests));
      Vector<Plan*> answers;
      Vector<S32> answerIndices;
      for (S32 t = 0; t < n; t++)
      {
         F32 best = -10000.0f;
         Vector<Plan*> tied;
         Vector<S32> tiedIndices;
         for (U32 i = 0; i < entry.plans.size() && i < U32(UnitPlanCandidates::kMaxPlans); i++)
         {
            Plan* plan = entry.plans[i].get();
            // A plan with a single edge starts 1000 behind, so it wins only when the others do
            // worse still.
            F32 s = plan->edges.size() == 1 ? -1000.0f : 0.0f;
            for (S32 j = 0; j < n; j++)
            {
               const PlanTestResult& r = entry.tests[i][j];
               const S32 kills = std::min(r.kills, PlanTestResult::kMaxKills);
               F32 rs = F32(kills) * weights.killScore;
               // This is added in each run, so over n runs it counts n + 9 times: 12 times for n =
               // 3.
               if (weights.useGreenScoringMethod)
                  rs += GameMath::rampFraction(plan->greenScore, low, high) * weights.greenScoreScore;
               if (attacksUnits)
                  for (S32 k = 0; k < kills; k++)
                     if (objective.isTargetUnit(r.killedIds[k]))
                        rs += weights.targetKillScore;
               // With a count of 3 the run loses 6, or 60 in the run that is weighted by ten.
               if (r.friendlyFire > 0)
               {
                  Con::diagnosticErrorPrintf("FRIENDLY FIRE ON UNIT: %i,  %i", unitId, r.friendlyFire);
                  rs -= F32(2 * r.friendlyFire);
               }
               // The score is added, so death costs something only if the type's deathScore is
               // negative.
               if (r.died && !plan->waiveDeathPenalty)
                  rs += weights.deathScore;
               if (j == t)
               {
                  // Kills that repeat those of units decided before, against the same opposing plan.
                  for (const Decision& d : decided)
                  {
                     const PlanTestResult& r2 = aiPlans->entries[d.entry]->tests[d.candidate][j];
                     const S32 kills2 = std::min(r2.kills, PlanTestResult::kMaxKills);
                     // Each repeated kill takes off a fifth of killScore: with 100, a victim
                     // already claimed by two earlier units brings 60.
                     for (S32 k = 0; k < kills2; k++)
                        if (listed(r.killedIds, kills, r2.killedIds[k]))
                           rs = F32(F64(rs) - F64(weights.killScore) * 0.2);
                  }
                  // Runs scoring 2, 1 and 1 total 22 when the first is the one being answered.
                  s += rs * 10.0f;
                  // The 200 comes off after the weighting, so it isn't multiplied by ten.
                  if (defendsUnit &&
                      listed(r.deadIds, std::min(r.deaths, PlanTestResult::kMaxDeaths), protege))
                     s -= 200.0f;
               }
               else
                  s += rs;
            }
            if (s > best)
            {
               tied.clear();
               tiedIndices.clear();
               best = s;
               tied.push_back(plan);
               tiedIndices.push_back(S32(i));
            }
            else if (s == best)
            {
               tied.push_back(plan);
               tiedIndices.push_back(S32(i));
            }
         }
         // Nothing is tied when the unit has no plans or each total is below the starting best.
         if (!tied.empty())
         {
            const S32 q = randomIntBetween(0, S32(tied.size()) - 1);
            answers.push_back(tied[q]);
            answerIndices.push_back(tiedIndices[q]);
         }
      }

      // Checked after the answers are drawn, so a forced unit still uses up its draws. It isn't
      // added to decided, and an index out of range leaves it without a plan.
      if (entry.forcedChoice)
      {
         entry.winningPlan = entry.forcedIndex >= 0 && entry.forcedIndex < S32(entry.plans.size())
                                 ? entry.plans[entry.forcedIndex]
                                 : StrongRefPtr<Plan>();
      }
      else if (answers.empty())
      {
         entry.winningPlan = nullptr;
         Con::normalPrintf("     pid: %i:    there were no winning plans", unitId);
      }
      else
      {
         // A plan that answers several opposing plans is listed once for each: with 3 of 4 answers
         // it has a three in four chance.
         const S32 q = randomIntBetween(0, S32(answers.size()) - 1);
         entry.winningPlan = answers[q];
         decided.push_back(Decision{S32(e), answerIndices[q]});
         Con::normalPrintf("     pid: %i:    there were %i best plans, and the one we chose had %i edges",
                           unitId, S32(answers.size()), S32(answers[q]->edges.size()));
      }
   }
   chosenPlans = aiPlans;
}
