#include "game/ai/charon.h"

#include "console/consoleTestSupport.h"
#include "game/ai/charonTestSupport.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/world/gameProjectile.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using CharonTest::PlannerFixture;
using ConsoleTest::LevelCapture;
using SimTest::callFunction;

/// The planner's copy of the turn and chosen plans set up by hand, as the end of a pass leaves them.
class ApplyFixture : public PlannerFixture
{
protected:
   void SetUp() override
   {
      PlannerFixture::SetUp();
      aiUnit = addUnit(100, 2, Point2F(1000, 1000));
      playerUnit = addUnit(200, 1, Point2F(300, 300));
      for (GamePlayer* unit : {aiUnit, playerUnit})
      {
         Plan* base = new Plan();
         base->addWaypoint(unit->getPosition(), 0.0f);
         unit->addPlan(base);
      }
      mSavedUnaware = gUnawareSideunitsCalcAIInCaseOfAlert;
      mSavedSeeSpecific = gSeeSpecificAIPlan;
      mSavedSpecific = gSpecificAIPlanToSee;
   }
   void TearDown() override
   {
      gUnawareSideunitsCalcAIInCaseOfAlert = mSavedUnaware;
      gSeeSpecificAIPlan = mSavedSeeSpecific;
      gSpecificAIPlanToSee = mSavedSpecific;
      delete chosen;
      planner->chosenPlans = nullptr;
      planner->aiPlans = nullptr;
      PlannerFixture::TearDown();
   }
   /// Copies the running turn into the planner and files the plans as unit 100's candidates, the
   /// first one winning.
   void choose(std::initializer_list<StrongRefPtr<Plan>> plans)
   {
      planner->turnState = new TurnState();
      state->copyTo(*planner->turnState);
      chosen = new PlanCandidateSet();
      UnitPlanCandidates* entry = chosen->findOrAddUnit(100);
      for (const StrongRefPtr<Plan>& plan : plans)
         entry->addPlan(plan.get());
      entry->winningPlan = entry->plans[0];
      planner->chosenPlans = chosen;
      planner->aiPlans = chosen;
      planner->saveTurnFile = gInternTable->intern(turnFile("applied.turn").c_str());
   }
   /// A walk through the points: time edge, then a movement and a time edge per further point.
   /// Held by a counted reference: the plan editor's selection lets go of the plan whose first
   /// waypoint was added when the next plan gets one.
   static StrongRefPtr<Plan> walk(std::initializer_list<Point2F> points)
   {
      StrongRefPtr<Plan> plan(new Plan());
      for (const Point2F& at : points)
         plan->addWaypoint(at, 100.0f);
      return plan;
   }
   static std::string kinds(const Plan& plan)
   {
      std::string text;
      for (const PlanEdge* edge : plan.edges)
         text += edge->isTimeEdge() ? 'T' : 'M';
      return text;
   }

   GamePlayer* aiUnit = nullptr;
   GamePlayer* playerUnit = nullptr;
   PlanCandidateSet* chosen = nullptr;

private:
   bool mSavedUnaware = false;
   bool mSavedSeeSpecific = false;
   S32 mSavedSpecific = 0;
};

TEST_F(ApplyFixture, TheFirstTurnJoinsTheWinnerOntoTheCurrentPlan)
{
   StrongRefPtr<Plan> winner = walk({Point2F(1010, 1000), Point2F(1100, 1000)});
   choose({winner});
   manager->turnStartTime = 0.0f;
   Plan* current = aiUnit->plans.getCurrentPlan();
   const U32 plansBefore = aiUnit->plans.size();
   PlanExecInfo* planned = planner->turnState->findUnit(100)->plans.getCurrentExecInfo();
   planned->finishedPlan = true;
   LevelCapture log;
   planner->applyWinningPlans();
   EXPECT_FALSE(planned->finishedPlan);
   EXPECT_EQ(aiUnit->plans.size(), plansBefore);
   // The current plan's time edge, the connector to the winner's start, then the winner's edges
   // whose kind alternates with the last one: the winner's first time edge follows the connector.
   EXPECT_EQ(kinds(*current), "TMTMT");
   EXPECT_EQ(current->edges[1]->getEndWaypoint().position, Point2F(1010, 1000));
   EXPECT_TRUE(log.has(ConsoleLogLevelNormal, "          winning plan has 3 edges"));
   // The human side is left alone.
   EXPECT_EQ(kinds(*playerUnit->plans.getCurrentPlan()), "T");
   EXPECT_TRUE(log.has(ConsoleLogLevelNormal, "          not doing player as he's the human team"));
}

TEST_F(ApplyFixture, LaterTurnsStartAnAITurnPlanListedTwiceAndInTheSecondRecord)
{
   TurnState* second = new TurnState();
   state->copyTo(*second);
   manager->setTurnStartState(second);
   StrongRefPtr<Plan> winner = walk({Point2F(1010, 1000), Point2F(1100, 1000)});
   choose({winner});
   manager->turnStartTime = 6400.0f;
   const U32 plansBefore = aiUnit->plans.size();
   planner->applyWinningPlans();
   ASSERT_EQ(aiUnit->plans.size(), plansBefore + 2);
   Plan* turn = aiUnit->plans.plans.last().get();
   EXPECT_EQ(aiUnit->plans.plans[plansBefore].get(), turn);
   EXPECT_STREQ(turn->name, "AITurn");
   EXPECT_TRUE(turn->madeByAI);
   EXPECT_EQ(turn->turnStartTime, 6400.0f);
   EXPECT_EQ(turn->edges.first()->getStartWaypoint().position, Point2F(1010, 1000));
   GamePlayer* mirror = second->findUnit(100);
   ASSERT_NE(mirror, nullptr);
   EXPECT_EQ(mirror->plans.plans.last().get(), turn);
   manager->setTurnStartState(nullptr);

   // The saved turn file keeps the plan listed twice as two plans.
   StrongRefPtr<TurnState> loaded(manager->loadEncounterFile(turnFile("applied.turn").c_str(), false));
   ASSERT_TRUE(loaded);
   const GamePlayer* saved = loaded->findUnit(100);
   ASSERT_NE(saved, nullptr);
   S32 aiTurns = 0;
   for (const StrongRefPtr<Plan>& plan : saved->plans.plans)
      if (plan->name && std::string(plan->name) == "AITurn")
         aiTurns++;
   EXPECT_EQ(aiTurns, 2);

   // The plan opens with the boundary of its turn, so the loaded unit takes it up when the turn
   // starts rather than staying on its first plan.
   const OrderStack* head = turn->edges.first()->stacks.empty() ? nullptr : turn->edges.first()->stacks[0];
   ASSERT_TRUE(head && !head->orders.empty());
   ASSERT_EQ(head->orders[0]->type, OT_TurnBoundaryOrder);
   EXPECT_EQ(static_cast<const TurnBoundaryOrder*>(head->orders[0])->time, 6400.0f);
   GamePlayer* reloaded = loaded->findUnit(100);
   ASSERT_NE(reloaded->plans.getCurrentPlan(), nullptr);
   EXPECT_STRNE(reloaded->plans.getCurrentPlan()->name, "AITurn");
   loaded->startTurnForUnits(6400.0f);
   ASSERT_NE(reloaded->plans.getCurrentPlan(), nullptr);
   EXPECT_STREQ(reloaded->plans.getCurrentPlan()->name, "AITurn");
}

TEST_F(ApplyFixture, ASideUnitGetsAPotentialPlanOfTheLastThreeEdgesWithoutConnector)
{
   aiUnit->sideStatus = 1;
   aiUnit->aware = false;
   aiUnit->goesToAIOnAware = true;
   gUnawareSideunitsCalcAIInCaseOfAlert = true;
   StrongRefPtr<Plan> winner = walk({Point2F(1010, 1000), Point2F(1100, 1000), Point2F(1200, 1000)});
   ASSERT_EQ(kinds(*winner), "TMTMT");
   choose({winner});
   LevelCapture log;
   planner->applyWinningPlans();
   Plan* potential = aiUnit->plans.plans.last().get();
   EXPECT_STREQ(potential->name, "AIPotentialTurn");
   // A waypoint at the start of the third-last edge (a time edge), then the movement and time
   // edges that alternate with it.
   EXPECT_EQ(kinds(*potential), "TMT");
   EXPECT_EQ(potential->edges.first()->getStartWaypoint().position, Point2F(1100, 1000));
   EXPECT_TRUE(log.has(ConsoleLogLevelNormal,
                       "     not applying AI directly because this is a side unit (most likely)"));
}

TEST_F(ApplyFixture, EdgesOfTheSameKindInARowKeepOnlyTheFirst)
{
   StrongRefPtr<Plan> winner = walk({Point2F(1010, 1000), Point2F(1100, 1000)});
   // A second movement edge straight after the first.
   PlanPosEdge* extra = new PlanPosEdge();
   extra->start.position = Point2F(1100, 1000);
   extra->end.position = Point2F(1300, 1000);
   winner->edges.insert(2, extra);
   ASSERT_EQ(kinds(*winner), "TMMT");
   choose({winner});
   manager->turnStartTime = 0.0f;
   Plan* current = aiUnit->plans.getCurrentPlan();
   planner->applyWinningPlans();
   EXPECT_EQ(kinds(*current), "TMTMT");
   EXPECT_EQ(current->edges[3]->getEndWaypoint().position, Point2F(1100, 1000));
}

TEST_F(ApplyFixture, ASpecificPlanToSeeWrapsOverTheCandidates)
{
   StrongRefPtr<Plan> first = walk({Point2F(1010, 1000), Point2F(1050, 1000)});
   StrongRefPtr<Plan> secondPlan = walk({Point2F(1010, 1000), Point2F(1060, 1000)});
   StrongRefPtr<Plan> third = walk({Point2F(1010, 1000), Point2F(1070, 1000)});
   choose({first, secondPlan, third});
   gSeeSpecificAIPlan = true;
   gSpecificAIPlanToSee = 5;
   manager->turnStartTime = 0.0f;
   Plan* current = aiUnit->plans.getCurrentPlan();
   planner->applyWinningPlans();
   EXPECT_EQ(current->edges.last()->getStartWaypoint().position, Point2F(1070, 1000));
}

TEST_F(ApplyFixture, TheDebugViewShowsTheOtherCandidatesBesideTheChosenOne)
{
   StrongRefPtr<Plan> chosenPlan = walk({Point2F(1010, 1000), Point2F(1050, 1000)});
   StrongRefPtr<Plan> second = walk({Point2F(1010, 1000), Point2F(1060, 1000)});
   StrongRefPtr<Plan> third = walk({Point2F(1010, 1000), Point2F(1070, 1000)});
   choose({chosenPlan, second, third});
   const bool savedDebugging = gDebuggingAI;
   const bool savedOthers = gShowOtherAIPossiblePlans;
   gDebuggingAI = true;
   gShowOtherAIPossiblePlans = true;
   planner->applyWinningPlans();
   gDebuggingAI = savedDebugging;
   gShowOtherAIPossiblePlans = savedOthers;

   // The other choices go to the planner's own copy of the unit, without the first edge.
   GamePlayer* copy = planner->turnState->findUnit(100);
   std::vector<std::string> names;
   for (const StrongRefPtr<Plan>& plan : copy->plans.plans)
      if (plan->showAsOtherChoice)
      {
         names.push_back(plan->name);
         EXPECT_EQ(plan->edges.last()->getStartWaypoint().position.x,
                   plan->name == std::string("otherChoice_1") ? 1060.0f : 1070.0f);
      }
   EXPECT_EQ(names, (std::vector<std::string>{"otherChoice_1", "otherChoice_2"}));
   for (const StrongRefPtr<Plan>& plan : aiUnit->plans.plans)
      EXPECT_FALSE(plan->showAsOtherChoice);
}

TEST_F(ApplyFixture, LoadingAIPlansAppliesFirstCandidatesNotWinners)
{
   StrongRefPtr<Plan> first = walk({Point2F(1010, 1000), Point2F(1050, 1000)});
   StrongRefPtr<Plan> winner = walk({Point2F(1010, 1000), Point2F(1090, 1000)});
   choose({first, winner});
   chosen->findUnit(100)->winningPlan = winner.get();
   Plan* current = aiUnit->plans.getCurrentPlan();
   // A plan run to its end runs on into what was joined.
   aiUnit->plans.getCurrentExecInfo()->finishedPlan = true;
   LevelCapture log;
   callFunction({"doLoadAIPlansInCurrentTurn"});
   EXPECT_FALSE(aiUnit->plans.getCurrentExecInfo()->finishedPlan);
   EXPECT_TRUE(log.has(ConsoleLogLevelNormal, "applying normal AI to unit 100"));
   EXPECT_EQ(current->edges.last()->getStartWaypoint().position, Point2F(1050, 1000));
   EXPECT_EQ(kinds(*playerUnit->plans.getCurrentPlan()), "T");
}

TEST_F(ApplyFixture, ATestRunLeavesTheMatchAsItWasAndRecordsOneResultPerRun)
{
   StrongRefPtr<Plan> winner = walk({Point2F(1010, 1000), Point2F(1100, 1000)});
   choose({winner});
   PlanCandidateSet players;
   players.findOrAddUnit(200)->addPlan(walk({Point2F(300, 300), Point2F(300, 400)}).get());
   // Kills from earlier in the turn are not the run's: the copy's lists start empty.
   GamePlayer* planned = planner->turnState->findUnit(100);
   planned->killList.push_back(200);
   planned->friendlyFireList.push_back(200);
   manager->playbackTime = 1234.0f;
   manager->reseedRandom(99);
   const S32 seedBefore = manager->random().getSeed();
   const U64 hashBefore = state->stateHash();
   TurnState* before = manager->getTurnState();

   LevelCapture log;
   for (S32 run = 0; run < UnitPlanCandidates::kMaxTests + 1; run++)
      planner->runPlanTest(*planner->turnState, players, *chosen, 0, 0, planner->testObjective);

   EXPECT_EQ(manager->playbackTime, 1234.0f);
   EXPECT_EQ(manager->getTurnState(), before);
   EXPECT_EQ(manager->random().getSeed(), seedBefore);
   EXPECT_EQ(state->stateHash(), hashBefore);
   const UnitPlanCandidates* entry = chosen->findUnit(100);
   EXPECT_EQ(entry->testCounts[0], UnitPlanCandidates::kMaxTests);
   EXPECT_FALSE(entry->tests[0][0].died);
   EXPECT_EQ(entry->tests[0][0].kills, 0);
   EXPECT_EQ(entry->tests[0][0].deaths, 0);
   EXPECT_EQ(entry->tests[0][0].friendlyFire, 0);
   EXPECT_TRUE(
       log.has(ConsoleLogLevelWarning,
               "UnitPlanCandidates::addTestResult - unit 100 has no room for a result of candidate 0"));
   // The planner's own copy was not stepped either.
   EXPECT_EQ(planner->turnState->findUnit(100)->getPosition(), Point2F(1000, 1000));
}
TEST_F(ApplyFixture, ATestRunRecordsDeathsAndKillsUpToSixteen)
{
   // Twenty enemies around a mine laid by unit 100, which sets it off when it walks.
   for (S32 i = 0; i < 20; i++)
   {
      const F32 angle = 6.2831853f * F32(i) / 20.0f;
      addUnit(300 + i, 1, Point2F(1000.0f + 60.0f * std::cos(angle), 1000.0f + 60.0f * std::sin(angle)));
   }
   // Beyond the blast's inner radius a unit dies when it sees the blast: everyone sees all round.
   datablock->maxVisRange = 1000.0f;
   for (GamePlayer* unit : state->units)
      unit->visionAngle = 360.0f;
   Mine* mine = new Mine();
   mine->team = 2;
   mine->shooter = 100;
   mine->turnContext = state;
   state->objects.push_back(mine);
   mine->setPosition(Point2F(1000, 1000));
   StrongRefPtr<Plan> winner = walk({Point2F(1000, 1000), Point2F(1100, 1000)});
   StrongRefPtr<Plan> hold = walk({Point2F(1000, 1000)});
   choose({winner, hold});
   PlanCandidateSet players;

   planner->runPlanTest(*planner->turnState, players, *chosen, 0, 0, planner->testObjective);
   const PlanTestResult& run = chosen->findUnit(100)->tests[0][0];
   EXPECT_TRUE(run.died);
   ASSERT_EQ(run.kills, 16);
   for (S32 k = 0; k < 16; k++)
      EXPECT_EQ(run.killedIds[k], 300 + k);
   EXPECT_EQ(run.friendlyFire, 0);
   ASSERT_EQ(run.deaths, 21);
   EXPECT_EQ(run.deadIds[0], 100);
   EXPECT_EQ(run.deadIds[20], 319);

   // A forced choice is played whatever the index: the unit holds and nothing goes off.
   UnitPlanCandidates* entry = chosen->findUnit(100);
   entry->forcedChoice = true;
   entry->forcedIndex = 1;
   planner->runPlanTest(*planner->turnState, players, *chosen, 0, 0, planner->testObjective);
   EXPECT_FALSE(entry->tests[0][1].died);
   EXPECT_EQ(entry->tests[0][1].deaths, 0);
}
} // namespace

namespace
{
TEST_F(ApplyFixture, TheHumanSideKeepsItsPlanButTakesItsSideStatusCancel)
{
   StrongRefPtr<Plan> winner = walk({Point2F(1010, 1000), Point2F(1100, 1000)});
   choose({winner});
   planner->turnState->findUnit(200)->futureSideCancelTime = 1500.0f;
   Plan* human = playerUnit->plans.getFirstPlan();
   LevelCapture log;
   planner->applyWinningPlans();
   EXPECT_TRUE(log.has(ConsoleLogLevelNormal, "          not doing player as he's the human team"));
   EXPECT_EQ(kinds(*human), "T");
   ASSERT_FALSE(human->edges[0]->stacks.empty());
   const OrderStack* first = human->edges[0]->stacks[0];
   EXPECT_EQ(first->time, 0.0f);
   const CancelSideStatusAtTimeOrder* cancel = orderAs<CancelSideStatusAtTimeOrder>(first->orders[0]);
   ASSERT_NE(cancel, nullptr);
   EXPECT_EQ(cancel->time, 1500.0f);
}

TEST_F(ApplyFixture, ADeadUnitIsPassedOver)
{
   StrongRefPtr<Plan> winner = walk({Point2F(1010, 1000), Point2F(1100, 1000)});
   choose({winner});
   planner->turnState->findUnit(100)->alive = false;
   Plan* current = aiUnit->plans.getCurrentPlan();
   LevelCapture log;
   planner->applyWinningPlans();
   EXPECT_TRUE(log.has(ConsoleLogLevelNormal, "          player is dead"));
   EXPECT_FALSE(log.has(ConsoleLogLevelNormal, "          winning plan has 3 edges"));
   EXPECT_EQ(kinds(*current), "T");
}
} // namespace
