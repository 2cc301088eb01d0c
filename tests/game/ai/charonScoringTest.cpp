/*
 * Checks how Charon::scorePlans picks a winning plan for each unit from hand-made test results,
 * with no plan making and no simulated runs before it. A test adds a unit, which registers both an
 * objective with scoring weights and an entry for candidates, then adds plans and results, calls
 * scorePlans and reads winningPlan. Results name their candidate by index, so they describe the
 * plans in the order these were added. Weights are picked so that one term of the score decides
 * the winner.
 */
#include "game/ai/charon.h"

#include "console/consoleTestSupport.h"
#include "console/simTestSupport.h"
#include "game/encounter/unitAIType.h"
#include "game/plans/plan.h"

#include <string>

namespace
{
using ConsoleTest::LevelCapture;

/// A planner holding synthetic candidates and results for scoring, with a fixed seed.
class ScoringFixture : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      // Only the parts that scoring reads are filled in here; no turn is started, so the candidate
      // set and the generator, which a tie draws from, have to be supplied by hand.
      planner.reset(new Charon());
      planner->aiPlans = new PlanCandidateSet();
      planner->random.reseed(12345);
      type = new UnitAIType();
      type->killScore = 1.0f;
      type->deathScore = -1.0f;
   }
   void TearDown() override
   {
      // The planner goes before the weights because its objectives still refer to type.
      planner.reset();
      delete type;
      SimTest::SimFixture::TearDown();
   }

   /// A candidate with the given number of edges (1: a hold plan).
   static Plan* candidate(S32 edges, F32 greenScore = -1.0f)
   {
      Plan* plan = new Plan();
      plan->addWaypoint(Point2F(0, 0), 0.0f);
      // The first waypoint counts as one edge and each further one as two, so the loop steps by
      // two: 1 adds nothing, 3 adds a waypoint at x = 50, 5 adds others at 50 and 150. An even
      // count gives the same plan as the next odd one.
      for (S32 i = 1; i < edges; i += 2)
         plan->addWaypoint(Point2F(50.0f * F32(i), 0), 0.0f);
      plan->greenScore = greenScore;
      return plan;
   }
   UnitPlanCandidates* unit(S32 id, UnitAIType* weights = nullptr)
   {
      // The weights are held by the objective and the plans by the candidate entry; the shared
      // unit id ties them together. Weights passed in by a test must outlive its last scorePlans
      // call.
      Charon::UnitObjective objective;
      objective.unitId = id;
      objective.info.aiType = weights ? weights : type;
      planner->objectives.push_back(objective);
      return planner->aiPlans->findOrAddUnit(id);
   }
   static PlanTestResult result(S32 kills, bool died = false, S32 friendlyFire = 0)
   {
      PlanTestResult r;
      r.kills = kills;
      // Ids count up from 500, so two results with at least one kill both include unit 500. Tests
      // on targets and on overlapping kills depend on that.
      for (S32 k = 0; k < kills; k++)
         r.killedIds[k] = 500 + k;
      r.died = died;
      r.friendlyFire = friendlyFire;
      return r;
   }

   std::unique_ptr<Charon> planner;
   UnitAIType* type = nullptr;
};

TEST_F(ScoringFixture, AHoldPlanStartsAThousandBehind)
{
   UnitPlanCandidates* entry = unit(1);
   entry->addPlan(candidate(1));
   entry->addPlan(candidate(3));
   // The hold plan kills twice in every run and still loses to a walk that kills nobody.
   entry->addTestResult(0, result(2));
   entry->addTestResult(1, result(0));
   planner->scorePlans();
   EXPECT_EQ(entry->winningPlan.get(), entry->plans[1].get());
   // Both names refer to one set afterwards, not to a copy, so whoever deletes or replaces aiPlans
   // must reset chosenPlans too.
   EXPECT_EQ(planner->chosenPlans, planner->aiPlans);
}

TEST_F(ScoringFixture, FriendlyFireCostsTwoAPointAndIsReportedPerRun)
{
   UnitPlanCandidates* entry = unit(4);
   entry->addPlan(candidate(3));
   entry->addPlan(candidate(3));
   // Candidate 0: one kill and three friendly-fire incidents in each of two runs; candidate 1:
   // nothing. 10 x (1 - 6) + (1 - 6) against 0.
   for (S32 t = 0; t < 2; t++)
   {
      entry->addTestResult(0, result(1, false, 3));
      entry->addTestResult(1, result(0));
   }
   // The friendly-fire lines are written during scoring itself, so the capture is set up before
   // the call.
   LevelCapture log;
   planner->scorePlans();
   EXPECT_EQ(entry->winningPlan.get(), entry->plans[1].get());
   S32 reports = 0;
   for (const LevelCapture::Line& line : log.all())
      if (line.level == ConsoleLogLevelError && line.text == "FRIENDLY FIRE ON UNIT: 4,  3")
         reports++;
   // Two runs, each read once per assumed opposing plan (two of them).
   EXPECT_EQ(reports, 4);
}

TEST_F(ScoringFixture, ADefenderWhoseProtegeDiesLosesTwoHundredOnce)
{
   UnitAIType guard;
   guard.aiClass = AIC_DefendUnit;
   guard.killScore = 25.0f;
   guard.deathScore = 0.0f;
   UnitPlanCandidates* entry = unit(2, &guard);
   // For a defender the target list names the protege. Unit 9 is also the one in deadIds below,
   // and that match is what brings in the loss.
   planner->objectiveOf(2)->info.targetUnitIds.push_back(9);
   entry->addPlan(candidate(3));
   entry->addPlan(candidate(3));
   PlanTestResult lost = result(10);
   lost.deaths = 1;
   lost.deadIds[0] = 9;

   struct Case
   {
      S32 otherKills;
      S32 expectedWinner;
   };
   // Candidate 0: 10 kills with the protege dead, 2500 - 200. Candidate 1 kills without a loss.
   const Case cases[] = {{9, 0}, {10, 1}};
   for (const Case& c : cases)
   {
      // The entry is reused, and results add up until cleared; the second case would otherwise be
      // scored together with the runs of the first.
      entry->clearTestCounts();
      entry->addTestResult(0, lost);
      entry->addTestResult(1, result(c.otherKills));
      planner->scorePlans();
      EXPECT_EQ(entry->winningPlan.get(), entry->plans[c.expectedWinner].get()) << c.otherKills << " kills";
   }
}

TEST_F(ScoringFixture, EqualGreenScoresAddNothingAndEveryCandidateBelowTheFloorGivesNoAnswer)
{
   type->useGreenScoringMethod = true;
   type->greenScoreScore = 1000.0f;
   // Both candidates carry the same 0.5, so despite the large green weight the single kill of
   // candidate 1 is what separates them.
   UnitPlanCandidates* green = unit(1);
   green->addPlan(candidate(3, 0.5f));
   green->addPlan(candidate(3, 0.5f));
   green->addTestResult(0, result(0));
   green->addTestResult(1, result(1));
   planner->scorePlans();
   EXPECT_EQ(green->winningPlan.get(), green->plans[1].get());

   UnitAIType doomed;
   // A hold plan that dies here starts 1000 behind and loses 2000 more for the death. Being the
   // sole candidate does not save it: winningPlan stays null, which users of the result must
   // expect.
   doomed.deathScore = -2000.0f;
   UnitPlanCandidates* entry = unit(3, &doomed);
   entry->addPlan(candidate(1));
   entry->addTestResult(0, result(0, true));
   LevelCapture log;
   planner->scorePlans();
   EXPECT_EQ(entry->winningPlan.get(), nullptr);
   EXPECT_TRUE(log.has(ConsoleLogLevelNormal, "     pid: 3:    there were no winning plans"));
}

TEST_F(ScoringFixture, TiesAreDrawnFromThePlannersGeneratorSoASeedDecidesThem)
{
   UnitPlanCandidates* entry = unit(5);
   for (S32 i = 0; i < 6; i++)
      entry->addPlan(candidate(3));
   for (S32 i = 0; i < 6; i++)
      entry->addTestResult(i, result(1));

   Vector<Plan*> firstChoices;
   Vector<Plan*> secondChoices;
   for (Vector<Plan*>* choices : {&firstChoices, &secondChoices})
   {
      // Reseeding before each series makes the eight draws repeat exactly. Scoring leaves the
      // results in place, so the same six-way tie comes up in every round, and the outcome does
      // not vary between test runs.
      planner->random.reseed(777);
      for (S32 round = 0; round < 8; round++)
      {
         planner->scorePlans();
         choices->push_back(entry->winningPlan.get());
      }
   }
   EXPECT_EQ(firstChoices, secondChoices);
   bool differs = false;
   for (Plan* choice : firstChoices)
      differs = differs || choice != firstChoices[0];
   EXPECT_TRUE(differs) << "eight draws among six tied plans all fell on one";
}

TEST_F(ScoringFixture, APlanThatWaivesTheDeathPenaltyDiesWithoutCost)
{
   // Both candidates die; the one that does not waive kills once, 1 - 5 against 0 - 5 unwaived.
   UnitAIType costly;
   costly.killScore = 1.0f;
   costly.deathScore = -5.0f;
   UnitPlanCandidates* entry = unit(8, &costly);
   entry->addPlan(candidate(3));
   entry->addPlan(candidate(3));
   // Each candidate waives once, so a preference for the first or the last index cannot pass as
   // the effect of the waiver. Without it the dying candidate with no kill would lose, -5 against
   // -4.
   for (S32 waiving : {0, 1})
   {
      entry->plans[waiving]->waiveDeathPenalty = true;
      entry->plans[1 - waiving]->waiveDeathPenalty = false;
      entry->clearTestCounts();
      entry->addTestResult(waiving, result(0, true));
      entry->addTestResult(1 - waiving, result(1, true));
      planner->scorePlans();
      EXPECT_EQ(entry->winningPlan.get(), entry->plans[waiving].get())
          << "candidate " << waiving << " waives";
   }
}

TEST_F(ScoringFixture, ForcedAndVisibleChoicesTakeTheirCandidateWithoutScoring)
{
   UnitPlanCandidates* forced = unit(6);
   forced->addPlan(candidate(1));
   forced->addPlan(candidate(3));
   forced->addTestResult(0, result(0));
   forced->addTestResult(1, result(3));
   forced->forcedChoice = true;
   // The forced candidate is the hold plan without kills, which scoring would reject in favour of
   // the walk with three.
   forced->forcedIndex = 0;
   UnitPlanCandidates* empty = unit(7);
   LevelCapture log;
   planner->scorePlans();
   EXPECT_EQ(forced->winningPlan.get(), forced->plans[0].get());
   EXPECT_TRUE(log.has(ConsoleLogLevelNormal, "     pid: 7:    there were no winning plans"));

   forced->forcedChoice = false;
   planner->playerCanSeeAIPlans = true;
   // This plan is in no candidate list, so the reference held here keeps it alive. With no
   // candidate to take, the unit must keep the winner it already had.
   StrongRefPtr<Plan> kept(candidate(1));
   empty->winningPlan = kept;
   planner->scorePlans();
   EXPECT_EQ(forced->winningPlan.get(), forced->plans[0].get());
   EXPECT_EQ(empty->winningPlan.get(), kept.get());
}

TEST_F(ScoringFixture, RepeatedKillsOfUnitsDecidedEarlierCountLess)
{
   // Unit 1 is decided first and kills 500 against opposing plan 0. Unit 2's candidate 0 kills the
   // same unit and candidate 1 another; without the overlap term they would tie.
   UnitPlanCandidates* first = unit(1);
   first->addPlan(candidate(3));
   first->addTestResult(0, result(1));
   UnitPlanCandidates* second = unit(2);
   second->addPlan(candidate(3));
   second->addPlan(candidate(3));
   second->addTestResult(0, result(1));
   PlanTestResult other = result(1);
   // Only the victim changes; the number of kills stays at one for both candidates, so their plain
   // kill scores remain equal.
   other.killedIds[0] = 600;
   second->addTestResult(1, other);
   planner->scorePlans();
   EXPECT_EQ(second->winningPlan.get(), second->plans[1].get());
}

TEST_F(ScoringFixture, WeightsComeFromTheObjectivesTypeItsFogTypeOrTheDefault)
{
   // Kills count against the unit under the default and the fog type, for it under its own type.
   UnitAIType* fallback = SimTest::make<UnitAIType>("DefaultUnitAI");
   fallback->killScore = -1.0f;
   UnitAIType* fog = SimTest::make<UnitAIType>("ScoringFogTest");
   fog->killScore = -1.0f;
   // Unit 500 is on the target list in each row, but this weight counts only for AIC_AttackUnit:
   // there the kill is worth 1 - 5 = -4 and the idle candidate wins with 0, while under AIC_Attack
   // it stays at 1.
   type->targetKillScore = -5.0f;

   struct Case
   {
      const char* fogType; // null: the own type has none
      bool cannotProcess;
      S32 aiClass;
      S32 expectedWinner; // 0 kills unit 500 in every run, 1 kills nobody
      const char* what;
   };
   const Case cases[] = {
       {nullptr, false, AIC_Attack, 0, "the objective's own type"},
       {"ScoringFogTest", false, AIC_Attack, 1, "its fog type instead"},
       {"NoSuchTypeTest", false, AIC_Attack, 1, "a missing fog type falls back to the default"},
       {nullptr, true, AIC_Attack, 1, "an objective that cannot be processed uses the default"},
       {nullptr, false, AIC_AttackUnit, 1, "killing the objective's target adds its score"},
   };
   for (const Case& c : cases)
   {
      planner->objectives.clear();
      // After a scorePlans call this points at the same set as aiPlans, so it is cleared before
      // that set is deleted and must not be left dangling.
      planner->chosenPlans = nullptr;
      delete planner->aiPlans;
      planner->aiPlans = new PlanCandidateSet();
      // The type object is shared by the rows, so its fog fields and class are written anew each
      // time, also when the row has no fog type.
      type->hasFogAIType = c.fogType != nullptr;
      type->fogAIType = c.fogType ? gInternTable->intern(c.fogType) : nullptr;
      type->aiClass = c.aiClass;
      UnitPlanCandidates* entry = unit(3);
      planner->objectiveOf(3)->cannotProcess = c.cannotProcess;
      planner->objectiveOf(3)->info.targetUnitIds.push_back(500);
      entry->addPlan(candidate(3));
      entry->addPlan(candidate(3));
      entry->addTestResult(0, result(1));
      entry->addTestResult(1, result(0));
      planner->scorePlans();
      EXPECT_EQ(entry->winningPlan.get(), entry->plans[c.expectedWinner].get()) << c.what;
   }
}
} // namespace
