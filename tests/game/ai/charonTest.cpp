/*
 * Drives the Charon planner through its console functions and checks its state between steps,
 * along with the candidate set it stores plans in. calcAITurn copies the live turn and runs the
 * first step; calcAIStep then advances until it answers "1", going through plan making, testing
 * and scoring. Tests either run to the end and look at counters and log lines, or stop at a chosen
 * stepNumber, because the candidate sets are released when the pass ends. Several checks compare
 * the planner's copy with the live turn, which planning must leave unchanged.
 */
#include "game/ai/charon.h"

#include "console/consoleTestSupport.h"
#include "console/simTestSupport.h"
#include "game/ai/aiType.h"
#include "game/ai/charonTestSupport.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/plan.h"
#include "support/testSupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using CharonTest::PlannerFixture;
using ConsoleTest::LevelCapture;
using SimTest::callFunction;

/// Runs calcAIStep until the planner is finished; the number of calls (at most 200).
S32 stepToEnd()
{
   // The call that answers "1" is not counted, so a planner that had already finished gives 0. The
   // bound keeps a planner that never finishes from hanging the test; callers then check finished
   // themselves.
   S32 calls = 0;
   while (calls < 200 && callFunction({"calcAIStep", "false"}) != "1")
      calls++;
   return calls;
}

S32 makerCalls(const Charon& planner, S32 step, S32 mode)
{
   S32 count = 0;
   // Each entry is one request to the plan maker, with the step in x and the planning mode in y,
   // so the count tells how many unit and opposing-plan pairs a stage went through.
   for (const Point2I& call : planner.makerCalls)
      if (call.x == step && call.y == mode)
         count++;
   return count;
}

/// Plans are built with the plan editor's helpers, which need the sim.
class PlanCandidateSetFixture : public SimTest::SimFixture
{
};

/// Held by a counted reference: the plan editor's selection lets go of the plan whose first
/// waypoint was added when the next plan gets one.
StrongRefPtr<Plan> planWithStarts(std::initializer_list<Point2F> starts)
{
   StrongRefPtr<Plan> plan(new Plan());
   for (const Point2F& at : starts)
      plan->addWaypoint(at, 0.0f);
   return plan;
}

TEST_F(PlanCandidateSetFixture, CandidatePlanWrapsAndFindsTheFarthestMover)
{
   PlanCandidateSet set;
   UnitPlanCandidates* entry = set.findOrAddUnit(7);
   StrongRefPtr<Plan> stillRef = planWithStarts({Point2F(0, 0)});
   StrongRefPtr<Plan> farRef = planWithStarts({Point2F(0, 0), Point2F(300, 0)});
   StrongRefPtr<Plan> alsoFarRef = planWithStarts({Point2F(0, 0), Point2F(0, 300)});
   Plan* still = stillRef.get();
   Plan* far = farRef.get();
   Plan* alsoFar = alsoFarRef.get();
   entry->addPlan(still);
   entry->addPlan(far);
   entry->addPlan(alsoFar);

   struct Case
   {
      S32 unit;
      S32 index;
      Plan* expected;
   };
   // With three candidates a non-negative index wraps: 7 gives 7 % 3 = 1, the far plan, and 3
   // gives 0. An index of -1 asks for the plan that travels farthest; far and alsoFar both cover
   // 300, and the earlier one wins. An unknown unit gives null for either kind of index.
   const Case cases[] = {
       {7, 0, still}, {7, 2, alsoFar}, {7, 7, far},      {7, 3, still},
       {7, -1, far},  {8, 0, nullptr}, {8, -1, nullptr},
   };
   for (const Case& c : cases)
      EXPECT_EQ(set.candidatePlan(c.unit, c.index), c.expected) << "unit " << c.unit << " index " << c.index;

   // A known unit without candidates also gives null, so the wrap never divides by a count of
   // zero. The maximum over a set with no units is -1, not 0.
   PlanCandidateSet empty;
   empty.findOrAddUnit(3);
   EXPECT_EQ(empty.candidatePlan(3, 0), nullptr);
   EXPECT_EQ(PlanCandidateSet().maxCandidateCount(), -1);
   EXPECT_EQ(set.maxCandidateCount(), 3);
}

TEST_F(PlanCandidateSetFixture, MergeAppendsPerUnitAndStopsAtThirtyTwo)
{
   PlanCandidateSet target;
   PlanCandidateSet source;
   target.findOrAddUnit(1)->addPlan(new Plan());
   // The list is filled directly because addPlan stops at 32 and could not build a source of 40.
   for (S32 i = 0; i < 40; i++)
      source.findOrAddUnit(1)->plans.push_back(StrongRefPtr<Plan>(new Plan()));
   source.findOrAddUnit(2)->addPlan(new Plan());

   LevelCapture log;
   target.mergeFrom(source);
   ASSERT_EQ(target.entries.size(), 2u);
   // The target's own plan comes first and 31 of the 40 follow it; the other nine are dropped with
   // a warning. The pointer check shows that a merge shares the plans instead of copying them.
   EXPECT_EQ(target.findUnit(1)->plans.size(), 32u);
   EXPECT_EQ(target.findUnit(1)->plans[1].get(), source.findUnit(1)->plans[0].get());
   EXPECT_EQ(target.findUnit(2)->plans.size(), 1u);
   EXPECT_TRUE(log.has(ConsoleLogLevelWarning,
                       "UnitPlanCandidates::addPlan - unit 1 already holds 32 candidates, plan dropped"));

   UnitPlanCandidates* entry = target.findUnit(2);
   PlanTestResult result;
   for (S32 i = 0; i < UnitPlanCandidates::kMaxTests; i++)
      EXPECT_TRUE(entry->addTestResult(0, result));
   // Two separate limits: candidate 0 has used up its kMaxTests runs, and 32 lies outside the
   // candidate range. A refused result must leave the count as it was.
   EXPECT_FALSE(entry->addTestResult(0, result));
   EXPECT_FALSE(entry->addTestResult(32, result));
   EXPECT_EQ(entry->testCounts[0], UnitPlanCandidates::kMaxTests);
}

TEST_F(PlannerFixture, TotalStepsAndTheStagesOfOnePass)
{
   addSides(4, 3);
   LevelCapture log;
   // The answer is the total number of steps, for a progress display. The first step has already
   // run inside this call, hence stepNumber 1 and one progress callback.
   EXPECT_EQ(callFunction({"calcAITurn", "", turnFile("pass.turn").c_str(), "false"}), "32");
   EXPECT_EQ(planner->stepNumber, 1);
   EXPECT_EQ(planner->aiUnits.size(), 4u);
   EXPECT_EQ(planner->playerUnits.size(), 3u);
   EXPECT_EQ(planner->aiBasePlans->entries.size(), 4u);
   EXPECT_EQ(planner->playerBasePlans->entries.size(), 3u);
   EXPECT_EQ(global("$progressCalls"), 1);
   EXPECT_TRUE(
       log.has(ConsoleLogLevelNormal,
               "Charon::internalStep, step: 0, subStep: 0, atEndOfThreadableSteps: 0, finishAIFast: 0"));

   Charon::DefaultUnitAI = &CharonTest::holdAndMove;
   EXPECT_GT(stepToEnd(), 4);
   EXPECT_TRUE(planner->finished);
   // One request per planner unit, since each player unit has just its base plan at this point: 4
   // x 1.
   EXPECT_EQ(makerCalls(*planner, 1, 1), 4);
   // One AI base candidate index before step 1's candidates merge in: three of them after.
   EXPECT_EQ(makerCalls(*planner, 2, 1), 3 * 3);
   // Each player unit: two plans against each of three indices, and its base plan: seven indices.
   EXPECT_EQ(makerCalls(*planner, 4, 3), 4 * 7);
   // Mode 5 takes the place of mode 3 at this step when the planner's side sees the player's real
   // plans, which it does not here.
   EXPECT_EQ(makerCalls(*planner, 4, 5), 0);
   // Both are null once the pass is over. Tests that want to see candidates or winners have to
   // read them before the last step.
   EXPECT_EQ(planner->aiPlans, nullptr);
   EXPECT_EQ(planner->chosenPlans, nullptr);
   EXPECT_TRUE(log.has(ConsoleLogLevelNormal, "---------------"));

   // A finished pass answers at once: no further step, and the fast flag stays as it was.
   log.clear();
   const S32 stepAtEnd = planner->stepNumber;
   EXPECT_EQ(callFunction({"calcAIStep", "true"}), "1");
   EXPECT_FALSE(planner->finishAIFast);
   EXPECT_EQ(planner->stepNumber, stepAtEnd);
   for (const LevelCapture::Line& line : log.all())
      EXPECT_EQ(line.text.rfind("Charon::internalStep", 0), std::string::npos) << line.text;
}

TEST_F(PlannerFixture, AIDebuggingNamesEachStageAfterTheStepLine)
{
   // Indexed by step number; "-" stands for a step without a named stage. The eight leading spaces
   // are part of the log text and are used below to tell stage lines from other lines.
   const char* const names[] = {"        init",
                                "        Plan gen: AI if player doesnt do anything",
                                "        Plan gen: Player plans if AI does nothing",
                                "        -",
                                "        Plan gen: AI plans against initial player plans",
                                "        -",
                                "        -",
                                "        -",
                                "        Testing plans",
                                "        -",
                                "        Plan Scoring"};
   addSides(2, 2);
   Charon::DefaultUnitAI = &CharonTest::holdAndMove;
   const bool saved = gDebuggingAI;
   for (bool debugging : {true, false})
   {
      gDebuggingAI = debugging;
      // A new capture for each round keeps the stage lines of the debugging round out of the quiet
      // one.
      LevelCapture log;
      callFunction({"calcAITurn", "", "", "false"});
      stepToEnd();
      EXPECT_TRUE(planner->finished);
      std::vector<S32> stepsSeen;
      const auto& lines = log.all();
      for (size_t i = 0; i < lines.size(); i++)
      {
         S32 stepNumber = -1;
         if (std::sscanf(lines[i].text.c_str(), "Charon::internalStep, step: %d", &stepNumber) != 1)
            continue;
         // A step split into substeps logs its line several times in a row; the repeats are folded
         // so that the list holds each step once, in order.
         if (stepsSeen.empty() || stepsSeen.back() != stepNumber)
            stepsSeen.push_back(stepNumber);
         const std::string next = i + 1 < lines.size() ? lines[i + 1].text : "";
         // The step after the last name, 11, still logs its step line but no stage, so it goes to
         // the other branch. The bound also keeps the index inside names.
         if (debugging && stepNumber <= 10)
            EXPECT_EQ(next, names[stepNumber]) << "step " << stepNumber;
         else
            EXPECT_NE(next.rfind("        ", 0), 0u) << "step " << stepNumber << ": " << next;
      }
      EXPECT_EQ(stepsSeen, (std::vector<S32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
   }
   // The flag is global and would otherwise change the log output of later tests.
   gDebuggingAI = saved;
}

TEST_F(PlannerFixture, TheCopyLeavesOutTheDeadAndNeutralsWithoutABehaviour)
{
   addSides(2, 2);
   addUnit(102, 2, Point2F(1500.0f, 900.0f))->alive = false;
   addUnit(300, 3, Point2F(900.0f, 300.0f));
   addUnit(301, 3, Point2F(900.0f, 500.0f))->behaviourName = ConsoleTest::intern("");
   addUnit(302, 3, Point2F(900.0f, 700.0f))->behaviourName = ConsoleTest::intern("Wander");
   callFunction({"calcAITurn", "", turnFile("copy.turn").c_str(), "false"});
   std::vector<S32> copied;
   // The order matters as well as the ids: the copy keeps the units in the order of the live turn.
   // Dead unit 102 is left out, and of the three neutrals just 302 has a behaviour to carry out.
   for (const GamePlayer* unit : planner->turnState->units)
      copied.push_back(unit->id);
   EXPECT_EQ(copied, (std::vector<S32>{100, 101, 200, 201, 302}));
   // The live turn keeps them all.
   EXPECT_NE(state->findUnit(102), nullptr);
   EXPECT_NE(state->findUnit(301), nullptr);
   // Neutrals are planned for by neither side.
   EXPECT_EQ(planner->aiUnits.size(), 2u);
   EXPECT_EQ(planner->playerUnits.size(), 2u);
   stepToEnd();
}

TEST_F(PlannerFixture, TheSideThatSeesTheOtherPlansDecidesStagesAndTesting)
{
   addSides(2, 2);
   StrongRefPtr<Plan> real = planWithStarts({Point2F(300, 300), Point2F(300, 600)});
   state->findUnit(200)->addPlan(real.get());
   Charon::DefaultUnitAI = &CharonTest::holdAndMove;

   // The planner's side sees the player's real plans: no stage 1, stage 4 in mode 5, real plans as
   // the player's only candidates.
   gcmTeamWhichCanSeeOppPlans = 2;
   callFunction({"calcAITurn", "", turnFile("sees.turn").c_str(), "false"});
   EXPECT_TRUE(planner->aiCanSeePlayerPlans);
   EXPECT_FALSE(planner->playerCanSeeAIPlans);
   // Unit 200's candidate is compared by edge count and not by pointer, so the check does not
   // depend on whether the planner holds the same plan object or a copy.
   const Plan* candidate = planner->playerBasePlans->candidatePlan(200, 0);
   ASSERT_NE(candidate, nullptr);
   EXPECT_EQ(candidate->edges.size(), real->edges.size());
   callFunction({"calcAIStep", "false"});
   // Step 1 is still counted although it does no work: one call takes the number from 1 to 2
   // without a request to the plan maker.
   EXPECT_EQ(planner->stepNumber, 2);
   EXPECT_EQ(makerCalls(*planner, 1, 1), 0);
   stepToEnd();
   EXPECT_EQ(makerCalls(*planner, 2, 1), 0);
   // One request for each of the two planner units, since the only opposing plans are the real
   // ones.
   EXPECT_EQ(makerCalls(*planner, 4, 5), 2);

   // The player sees the planner's plans: no test runs, every unit takes its first candidate.
   gcmTeamWhichCanSeeOppPlans = 1;
   callFunction({"calcAITurn", "", turnFile("seen.turn").c_str(), "false"});
   EXPECT_TRUE(planner->playerCanSeeAIPlans);
   // Stops with scoring still to come. At 10 the test stage has been passed, so zero test counts
   // mean that it was skipped and not that it is still due. The finished check ends the loop if
   // the pass stops early, and the assertion below then reports it.
   while (planner->stepNumber < 10 && !planner->finished)
      callFunction({"calcAIStep", "false"});
   ASSERT_EQ(planner->stepNumber, 10);
   for (UnitPlanCandidates* entry : planner->aiPlans->entries)
      EXPECT_EQ(entry->testCounts[0], 0);
   callFunction({"calcAIStep", "false"});
   // Scoring has just run and the final step has not, so the set and its winners can still be
   // read.
   for (UnitPlanCandidates* entry : planner->aiPlans->entries)
      EXPECT_EQ(entry->winningPlan.get(), entry->plans[0].get());
}

TEST_F(PlannerFixture, OneSideWithoutUnitsEndsAtTheFirstStep)
{
   addSides(3, 0);
   // With no opponent there is nothing to plan against: the total is 0 and the pass is over inside
   // this very call, which also sends the finished callback.
   EXPECT_EQ(callFunction({"calcAITurn", "", "", "false"}), "0");
   EXPECT_TRUE(planner->finished);
   EXPECT_TRUE(planner->finishedEarly);
   EXPECT_TRUE(planner->atEndOfThreadableSteps);
   EXPECT_EQ(global("$finishedCalls"), 1);
   // A finished planner starts no worker, so no callback follows.
   callFunction({"charonDoThreadSteps"});
   EXPECT_EQ(global("$finishedCalls"), 1);
   EXPECT_EQ(callFunction({"calcAIStep", "true"}), "1");
   EXPECT_FALSE(planner->finishAIFast);
}

// The main thread's take-over after a turn that ended at its first step: the turn file is loaded
// as the current turn, the turn's times survive the load, the strategy texts are redone, and the
// early end saves the turn under the planner's save file.
TEST_F(PlannerFixture, TakingOverAnEarlyEndKeepsTheTimesAndSavesTheTurn)
{
   addSides(2, 0);
   const std::string start = turnFile("early_start.turn");
   // Written before the times are set below, so the file cannot be the source of the values
   // expected after the load.
   ASSERT_TRUE(manager->saveEncounter(start.c_str(), "", false));
   const std::string saved = turnFile("early_saved.turn");
   callFunction({"calcAITurn", "", saved.c_str(), "false"});
   ASSERT_TRUE(planner->finishedEarly);
   // The script function is replaced by a counter, which shows that the take-over calls it exactly
   // once.
   Con::evaluateScript("$redoCalls = 0; function redoAIStrategyStrings() { $redoCalls++; }");
   manager->turnStartTime = 6400.0f;
   manager->turnEndTime = 12800.0f;
   TurnState* before = manager->getTurnState();
   callFunction({"charonInitPostThreadSteps", start.c_str()});
   // The old state is kept for this pointer comparison alone; the load has replaced it, so before
   // must not be dereferenced.
   EXPECT_NE(manager->getTurnState(), before);
   ASSERT_NE(manager->getTurnState(), nullptr);
   EXPECT_NE(manager->getTurnState()->findUnit(101), nullptr);
   EXPECT_EQ(manager->turnStartTime, 6400.0f);
   EXPECT_EQ(manager->turnEndTime, 12800.0f);
   EXPECT_EQ(global("$redoCalls"), 1);
   EXPECT_TRUE(planner->finished);
   EXPECT_FALSE(ConsoleTest::readFile(nativeFile("early_saved.turn")).empty());
}

TEST_F(PlannerFixture, WithoutAGridEveryStepRefuses)
{
   addSides(1, 1);
   // The grid is a precondition of every step. Without it the turn is not even copied, and the
   // planner counts as finished, so a loop waiting for "1" still ends.
   planner->grid = nullptr;
   LevelCapture log;
   callFunction({"calcAITurn", "", "", "false"});
   EXPECT_TRUE(log.has(ConsoleLogLevelError, "Charon::solve called when the grid hasn't been init"));
   EXPECT_TRUE(planner->finished);
   EXPECT_EQ(planner->turnState.get(), nullptr);
   EXPECT_EQ(callFunction({"calcAIStep", "false"}), "1");
}

TEST_F(PlannerFixture, SetAITypeTakesOnlyAITypes)
{
   AIType* careful = SimTest::make<AIType>("CarefulAI");
   SimTest::make<SimObject>("NotAnAIType");
   LevelCapture log;
   callFunction({"setAIType", "CarefulAI"});
   EXPECT_EQ(planner->aiType, careful);
   // The object exists under that name but has another class. The lookup treats it like an unknown
   // name, and the type chosen earlier stays in force.
   callFunction({"setAIType", "NotAnAIType"});
   EXPECT_TRUE(log.has(ConsoleLogLevelError, "Could not find ai type: NotAnAIType"));
   EXPECT_EQ(planner->aiType, careful);
   callFunction({"setFinishAIFast", "true"});
   EXPECT_TRUE(planner->finishAIFast);

   // A type made by a script is announced with its name before it joins the sim.
   Con::evaluateScript("$aiTypeAdded = \"\"; function aiTypeAdd(%name) { $aiTypeAdded = %name; }"
                       "new AIType(ScriptedAI);");
   EXPECT_EQ(std::string(Con::readVariable("$aiTypeAdded")), "ScriptedAI");
   callFunction({"setAIType", "ScriptedAI"});
   EXPECT_EQ(planner->aiType, Sim::lookupObjectOf<AIType>("ScriptedAI"));
}

TEST_F(PlannerFixture, DefendersArePlannedAfterTheUnitTheyDefendWhoseFirstPlanIsForced)
{
   addSides(2, 1);
   // Unit 100 is made the guard of 101 on purpose: it was added first, so it can only come last in
   // aiUnitOrder if the defence relation moves it there.
   giveUnitAI(100, makeUnitAIType("GuardAI", "AI_DefendUnit"), "101");
   Charon::DefaultUnitAI = &CharonTest::holdAndMove;
   callFunction({"calcAITurn", "", turnFile("defend.turn").c_str(), "false"});
   ASSERT_EQ(planner->aiUnitOrder.size(), 2u);
   EXPECT_EQ(planner->aiUnitOrder.last()->id, 100);
   const Charon::UnitObjective* protege = planner->objectiveOf(101);
   ASSERT_NE(protege, nullptr);
   EXPECT_TRUE(protege->isDefended);
   EXPECT_FALSE(planner->objectiveOf(100)->isDefended);
   while (planner->stepNumber < 5)
      callFunction({"calcAIStep", "false"});
   // Read right after step 4 has filled this set with the candidates made against the player's
   // plans.
   const UnitPlanCandidates* entry = planner->aiPlansVsPlayerPlans->findUnit(101);
   ASSERT_NE(entry, nullptr);
   EXPECT_TRUE(entry->forcedChoice);
   EXPECT_EQ(entry->forcedIndex, 0);
   // The guard's objective holds the very plan that is forced on its protege. If scoring could
   // give unit 101 another plan, the guard would have been planned around a walk that does not
   // take place.
   EXPECT_EQ(planner->objectiveOf(100)->defendeePlan.get(), entry->plans[0].get());
   stepToEnd();
}

TEST_F(PlannerFixture, AIOverridesAreAppliedOnTheCopyAndReportedForThePlannersSide)
{
   addSides(1, 1);
   UnitAIType* attack = makeUnitAIType("OverrideAI", "AI_Attack");
   // The word after "override" names the unit AI type and the rest become its arguments, in order:
   // north is argument 0 and south argument 1.
   const char* override = "override OverrideAI north south";
   for (S32 id : {100, 200})
      state->findUnit(id)->aiOverride = gInternTable->intern(override);
   LevelCapture log;
   callFunction({"calcAITurn", "", turnFile("override.turn").c_str(), "false"});
   EXPECT_TRUE(log.has(ConsoleLogLevelNormal, std::string("unit 100 had AI override: ") + override));
   for (const LevelCapture::Line& line : log.all())
      EXPECT_EQ(line.text.find("unit 200 had"), std::string::npos) << "the active side is not reported";
   for (S32 id : {100, 200})
   {
      const GamePlayer* copy = planner->turnState->findUnit(id);
      EXPECT_EQ(copy->unitAI.type.get(), attack) << id;
      // Compared in lower case, so the result does not depend on the case in which the argument
      // string is stored.
      EXPECT_EQ(VL2Test::lowerCase(copy->unitAI.arguments[0]), "north") << id;
      EXPECT_EQ(VL2Test::lowerCase(copy->unitAI.arguments[1]), "south") << id;
      // Overrides are written to the copied units alone; the live unit must still have no type.
      EXPECT_EQ(state->findUnit(id)->unitAI.type.get(), nullptr) << "the live unit " << id << " was changed";
   }
   stepToEnd();
}

TEST_F(PlannerFixture, ObjectivesThatCannotBeProcessedFallBackAfterAllAreProcessed)
{
   addSides(2, 1);
   UnitAIType* lost = makeUnitAIType("LostZoneAI", "AI_PenetrateZone");
   // Two units share the broken objective, because with a single one the order of the reports
   // could not show whether processing and falling back are separate passes.
   for (S32 id : {100, 101})
      giveUnitAI(id, lost, "NoSuchZone");
   LevelCapture log;
   callFunction({"calcAITurn", "", turnFile("lostZone.turn").c_str(), "false"});
   // Both units report their missing zone before either falls back to the default unit AI.
   std::vector<std::string> reports;
   for (const LevelCapture::Line& line : log.all())
      if (line.level == ConsoleLogLevelError)
         reports.push_back(line.text);
   const std::vector<std::string> expected = {
       "ObjectiveInfo::process: could not find trigger NoSuchZone",
       "ObjectiveInfo::process: could not find trigger NoSuchZone",
       "Player id  100 going to default AI as cannot process his type.  Could be because assasination "
       "target is dead.",
       "Player id  101 going to default AI as cannot process his type.  Could be because assasination "
       "target is dead.",
   };
   EXPECT_EQ(reports, expected);
   for (S32 id : {100, 101})
   {
      // The fallback has to reach both the copied unit and its objective; scoring takes its
      // weights from the objective.
      EXPECT_EQ(planner->turnState->findUnit(id)->unitAI.type.get(), defaultType) << id;
      EXPECT_EQ(planner->objectiveOf(id)->info.aiType, defaultType) << id;
   }
   stepToEnd();
}
} // namespace

namespace
{
TEST_F(PlannerFixture, TheTurnStartEmptiesThePlanListsOfPlannedUnitsOnTheCopyOnly)
{
   addSides(1, 1);
   // References are held here since both live units share these two plans and the test starts two
   // turns with them.
   StrongRefPtr<Plan> base = planWithStarts({Point2F(1500, 300), Point2F(1400, 300)});
   StrongRefPtr<Plan> split = planWithStarts({Point2F(1500, 300), Point2F(1500, 400)});
   for (S32 id : {100, 200})
   {
      GamePlayer* live = state->findUnit(id);
      live->addPlan(base.get());
      live->addPlan(split.get());
      // Adding the second plan moves current to 1. An emptied list that kept this index would
      // point past its end, so the checks on the copy ask for 0 as well.
      ASSERT_EQ(live->plans.current, 1);
   }
   // Unseen plans are dropped on both sides; plans the planner's side sees become the player's
   // candidate and are dropped from the unit as well. Each list then starts again at plan 0.
   for (S32 sees : {0, 2})
   {
      // 0 lets neither side see the other's plans, 2 lets the planner's side see the player's.
      gcmTeamWhichCanSeeOppPlans = sees;
      callFunction({"calcAITurn", "", "", "false"});
      ASSERT_NE(planner->turnState.get(), nullptr);
      for (S32 id : {100, 200})
      {
         const GamePlayer* copy = planner->turnState->findUnit(id);
         ASSERT_NE(copy, nullptr);
         EXPECT_EQ(copy->plans.size(), 0u) << "sees " << sees << " unit " << id;
         EXPECT_EQ(copy->plans.current, 0) << "sees " << sees << " unit " << id;
         EXPECT_EQ(copy->plans.getCurrentPlan(), nullptr);
         EXPECT_EQ(state->findUnit(id)->plans.size(), 2u) << "the live unit lost its plans";
         EXPECT_EQ(state->findUnit(id)->plans.current, 1);
      }
   }
}

TEST_F(PlannerFixture, TheTurnStartGivesThrowersOnTheCopyTheReachOfAFullSpeedThrow)
{
   addSides(1, 1);
   datablock->weaponArg2 = 3000.0f;
   datablock->weaponArg3 = 600.0f;
   // Guards the table below: if a throw had no reach, the rows that expect 0 could not be told
   // from the rows that expect a range.
   ASSERT_GT(state->findUnit(100)->grenadeTravel(600.0f, false, -1.0f), 500.0f);
   const struct
   {
      S32 projectile;
      bool throws;
   } cases[] = {
       {GPPT_Grenade, true}, {GPPT_ThrownMine, true}, {GPPT_ToxicGasGrenade, true}, {GPPT_SmokeGrenade, true},
       {GPPT_Bullet, false}, {GPPT_Mine, false},      {GPPT_FlashBang, false},      {GPPT_Rocket, false},
   };
   for (const auto& c : cases)
   {
      datablock->projectileType = c.projectile;
      callFunction({"calcAITurn", "", "", "false"});
      ASSERT_NE(planner->turnState.get(), nullptr);
      // The expected reach comes from the same function and the same 600 speed that weaponArg3
      // holds, so the exact comparison of floats is sound. It is computed again per row, after the
      // projectile type has been set.
      const F32 reach = c.throws ? state->findUnit(100)->grenadeTravel(600.0f, false, -1.0f) : 0.0f;
      for (S32 id : {100, 200})
      {
         EXPECT_EQ(planner->turnState->findUnit(id)->grenadeRange, reach)
             << "projectile " << c.projectile << " unit " << id;
         EXPECT_EQ(state->findUnit(id)->grenadeRange, 0.0f) << "the live unit was changed";
      }
   }
}

TEST_F(PlannerFixture, SideUnitsOfTheAITeamAreListedAsErrorLines)
{
   addSides(2, 1);
   // One unit gets a status of its own and the other keeps 0, so the test sees that the value
   // printed belongs to the unit named. The listing uses the error level although nothing has
   // failed.
   state->findUnit(101)->sideStatus = 3;
   LevelCapture log;
   callFunction({"AIDebugShowSideUnits"});
   EXPECT_TRUE(log.has(ConsoleLogLevelError, "Player 100, side unit: 0"));
   EXPECT_TRUE(log.has(ConsoleLogLevelError, "Player 101, side unit: 3"));
   // Only team 2 is listed.
   for (const LevelCapture::Line& line : log.all())
      EXPECT_EQ(line.text.find("Player 200"), std::string::npos) << line.text;
}

TEST_F(PlannerFixture, GridHelpersRebuildOnlyWhenTheGridIsDueAndPathfindingForcesIt)
{
   addSides(2, 1);
   const bool savedRedo = gNeedToRedoNavNodesAndGrid;
   // Each row: the helper, the flag before the call, whether the grid is replaced and whether the
   // navigation nodes are generated.
   const struct
   {
      const char* function;
      bool due;
      bool newGrid;
      // The flag decides about the grid in all six rows; navigation nodes are generated by
      // fullyDoPathfinding alone, whether or not the flag is set.
      bool navNodes;
   } rows[] = {
       {"initAIJustForPathfinding", false, false, false},
       {"initAIJustForPathfinding", true, true, false},
       {"testRateGrid", false, false, false},
       {"testRateGrid", true, true, false},
       {"fullyDoPathfinding", false, false, true},
       {"fullyDoPathfinding", true, true, true},
   };
   for (const auto& row : rows)
   {
      gNeedToRedoNavNodesAndGrid = row.due;
      // A rebuild is recognised by a new grid object, so the old address is only compared and
      // never followed.
      const Grid* before = planner->grid.get();
      LevelCapture log;
      callFunction({row.function});
      EXPECT_EQ(planner->grid.get() != before, row.newGrid) << row.function << " due " << row.due;
      EXPECT_EQ(log.has(ConsoleLogLevelNormal, "starting nav node generation"), row.navNodes)
          << row.function << " due " << row.due;
      // Pathfinding asks for the nodes and grid to be redone whatever the flag was.
      if (row.navNodes)
      {
         EXPECT_TRUE(gNeedToRedoNavNodesAndGrid) << row.function;
      }
   }
   // Each row sets the flag for itself, but the last one leaves it raised, which would make a
   // later test rebuild the grid.
   gNeedToRedoNavNodesAndGrid = savedRedo;
}

TEST_F(PlannerFixture, TheGridWalkAcrossTheMapChangesNothing)
{
   // A segment far beyond the map is walked and its answer dropped, with or without a terrain.
   const U64 before = state->stateHash();
   ConsoleTest::LevelCapture log;
   SimTest::callFunction({"testFreezeGrid"});
   EXPECT_EQ(state->stateHash(), before);
   for (const ConsoleTest::LevelCapture::Line& line : log.all())
      EXPECT_NE(line.level, U32(ConsoleLogLevelError)) << line.text;
}
} // namespace

namespace
{
TEST_F(PlannerFixture, HeavyWeaponsGetTheirLastCandidateOnceMoreWithoutIndirectFire)
{
   // Only the listed weapons add a candidate: a copy of the last one with its indirect fire left out.
   const struct
   {
      S32 weapon;
      bool extra;
   } cases[] = {
       {GPWT_Rocket, true},       {GPWT_Grenade, true}, {GPWT_FlameThrower, true}, {GPWT_Minigun, true},
       {GPWT_ToxicGrenade, true}, {GPWT_Sniper, false}, {GPWT_None, false},
   };
   addSides(1, 1);
   Charon::DefaultUnitAI = &CharonTest::holdAndMove;
   for (const auto& c : cases)
   {
      datablock->weaponTypeValue = c.weapon;
      callFunction({"calcAITurn", "", "", "false"});
      // Halts just before the step that adds the extra candidate, while the last plan can still be
      // given the orders that the copy is checked for.
      while (planner->stepNumber < 7 && !planner->finished)
         callFunction({"calcAIStep", "false"});
      ASSERT_EQ(planner->stepNumber, 7) << c.weapon;
      UnitPlanCandidates* entry = planner->aiPlans->findUnit(100);
      ASSERT_NE(entry, nullptr);
      const U32 before = entry->plans.size();
      ASSERT_GT(before, 0u);
      Plan* last = entry->plans.last().get();
      last->addOrderAtEnd(new IndirectFireOrder(Point2F(10, 10)));
      // The wait order is the control: finding it in the copy shows that the indirect fire was
      // taken out and not the complete order list.
      last->addOrderAtEnd(new WaitOrder(100.0f));
      callFunction({"calcAIStep", "false"});
      EXPECT_EQ(planner->stepNumber, 8);
      // Counted against the size taken before the step, since the number of candidates made
      // earlier is not what this test is about. For a sniper or no weapon the list must not grow.
      ASSERT_EQ(entry->plans.size(), before + (c.extra ? 1 : 0)) << c.weapon;
      if (c.extra)
      {
         const Plan* copy = entry->plans.last().get();
         Vector<Order*> fire, waits;
         copy->findOrdersOfType(OT_IndirectFireOrder, fire, false, nullptr, false, false, nullptr, false);
         copy->findOrdersOfType(OT_WaitOrder, waits, false, nullptr, false, false, nullptr, false);
         EXPECT_TRUE(fire.empty()) << c.weapon;
         EXPECT_EQ(waits.size(), 1u) << c.weapon;
         // Leaving out an order must not alter the route, so the copy has as many edges as the
         // plan it came from.
         EXPECT_EQ(copy->edges.size(), last->edges.size());
      }
      // Runs the pass to its end so that the next weapon starts its turn with no pass under way.
      stepToEnd();
   }
}
} // namespace
