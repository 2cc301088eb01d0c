#include "game/ai/aiThread.h"

#include "console/consoleTestSupport.h"
#include "console/simEvents.h"
#include "game/ai/charonTestSupport.h"
#include "game/encounter/encounter.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "platform/platform.h"
#include "platform/threads/thread.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using CharonTest::PlannerFixture;
using ConsoleTest::LevelCapture;
using SimTest::callFunction;
using SimTest::callMethod;

/// Runs the worker's calls on this thread until the condition holds; false when it has not after
/// 20000 passes of about a millisecond (a guard against hangs only).
template<class Condition> bool pumpUntil(Condition condition)
{
   for (S32 pass = 0; pass < 20000; pass++)
   {
      if (condition())
         return true;
      if (Sim::runCrossThreadCalls() == 0)
         Platform::sleep(1);
   }
   return condition();
}

class AIThreadFixture : public PlannerFixture
{
protected:
   void SetUp() override
   {
      PlannerFixture::SetUp();
      addSides(3, 2);
      Charon::DefaultUnitAI = &CharonTest::holdAndMove;
   }
   void TearDown() override
   {
      if (Charon* charon = Charon::matchPlanner())
         charon->stopThreadTerminally();
      PlannerFixture::TearDown();
   }
   void startThreaded()
   {
      callFunction({"charonDoPreThreadSteps", "", turnFile("threaded.turn").c_str()});
      callFunction({"charonDoThreadSteps"});
   }
};

TEST_F(AIThreadFixture, TheWorkerRunsTheThreadableStagesAndReportsTheirEnd)
{
   startThreaded();
   ASSERT_TRUE(pumpUntil([] { return Con::readIntVariable("$finishedCalls", 0) == 1; }));
   EXPECT_TRUE(pumpUntil([this] { return !planner->thread->isAlive(); }));
   EXPECT_EQ(planner->stepNumber, 7);
   EXPECT_TRUE(planner->atEndOfThreadableSteps);
   EXPECT_EQ(global("$stoppedCalls"), 0);
   // Stages 1 to 6 reported their progress from the worker: one call each step after the first.
   EXPECT_GT(global("$progressCalls"), 6);

   // The main thread takes over: the rest of the pass one step per call.
   callFunction({"charonInitPostThreadSteps", turnFile("threaded.turn").c_str()});
   S32 calls = 0;
   while (callFunction({"calcAIStep", "false"}) != "1" && calls < 100)
      calls++;
   EXPECT_TRUE(planner->finished);

   // A second pass on the worker: the body of the first is joined before the next start.
   startThreaded();
   EXPECT_TRUE(pumpUntil([] { return Con::readIntVariable("$finishedCalls", 0) == 2; }));
}

// The steps before the worker build the planner's base plans on the main thread: the player's
// selection stays where it was, so the editor never holds a plan the worker copies.
TEST_F(AIThreadFixture, ThePlayersSelectionStaysOffThePlannersPlans)
{
   // The player works on a plan of their own: adding its waypoint selects it.
   StrongRefPtr<Plan> own(new Plan());
   own->addWaypoint(Point2F(1.0f, 1.0f), 0.0f);
   PlanEditor& editor = PlanEditor::get();
   Plan* selected = editor.selected.getPlan();
   ASSERT_EQ(selected, own.get());
   startThreaded();
   EXPECT_EQ(editor.selected.getPlan(), selected);
   EXPECT_FALSE(editor.selected.getPlan()->madeByAI);
   ASSERT_TRUE(pumpUntil([] { return Con::readIntVariable("$finishedCalls", 0) == 1; }));
   EXPECT_EQ(editor.selected.getPlan(), selected);
   editor.reset();
}

// The player keeps editing a plan of their own through the editor on the main thread while the
// worker builds and copies the planner's plans (run under the thread sanitizer as well): each edit
// lands, the selection stays on the player's plan, and the worker finishes as it does alone.
TEST_F(AIThreadFixture, ThePlayerEditsTheirOwnPlanWhileTheWorkerPlans)
{
   StrongRefPtr<Plan> own(new Plan());
   own->addWaypoint(Point2F(1.0f, 1.0f), 0.0f);
   PlanEditor& editor = PlanEditor::get();
   ASSERT_EQ(editor.selected.getPlan(), own.get());
   const U32 edgesBefore = own->edges.size();
   startThreaded();
   S32 edits = 0;
   ASSERT_TRUE(pumpUntil(
       [&]
       {
          if (edits < 400)
          {
             own->addWaypoint(Point2F(2.0f + F32(edits % 50), 1.0f + F32(edits / 50)), 0.0f);
             edits++;
          }
          return Con::readIntVariable("$finishedCalls", 0) == 1;
       }));
   ASSERT_TRUE(pumpUntil([this] { return !planner->thread->isAlive(); }));
   EXPECT_GT(edits, 0);
   EXPECT_GT(own->edges.size(), edgesBefore) << "the edits landed";
   EXPECT_EQ(editor.selected.getPlan(), own.get());
   EXPECT_FALSE(own->madeByAI);
   EXPECT_EQ(planner->stepNumber, 7);
   EXPECT_TRUE(planner->atEndOfThreadableSteps);
   editor.reset();
}

TEST_F(AIThreadFixture, AStopBetweenStepsEndsTheBodyOnceAndASecondStopFindsNothing)
{
   startThreaded();
   ASSERT_TRUE(pumpUntil([] { return Con::readIntVariable("$progressCalls", 0) >= 2; }));
   callFunction({"stopAIThreadTerminally"});
   EXPECT_EQ(planner->thread, nullptr);
   EXPECT_EQ(planner->mutex, nullptr);
   EXPECT_EQ(global("$stoppedCalls") + global("$finishedCalls"), 1);
   EXPECT_LT(planner->stepNumber, 8);

   callFunction({"stopAIThreadTerminally"});
   EXPECT_EQ(global("$stoppedCalls") + global("$finishedCalls"), 1);
   // No worker any more: the threaded start does nothing, the unthreaded route still completes.
   callFunction({"charonDoThreadSteps"});
   EXPECT_EQ(callFunction({"calcAITurn", "", turnFile("after.turn").c_str(), "false"}), "29");
   S32 calls = 0;
   while (callFunction({"calcAIStep", "false"}) != "1" && calls < 100)
      calls++;
   EXPECT_TRUE(planner->finished);
}

TEST_F(AIThreadFixture, AStopWhileTheWorkerWaitsOnAProgressCallReturns)
{
   // The stop comes before the main thread has run any call of the worker: the worker waits on
   // "showAIProgress" until the stopping thread runs it.
   startThreaded();
   callFunction({"stopAIThreadTerminally"});
   EXPECT_EQ(planner->thread, nullptr);
   EXPECT_EQ(global("$stoppedCalls") + global("$finishedCalls"), 1);
}

// The planning screen's editing commands, run while the worker holds the planner (from its progress
// callback). The worker's turn copy holds none of the match's plans, so plan edits run; the commands
// that change units, triggers or deployment print the refusal and change none of them.
TEST_F(AIThreadFixture, WhileTheWorkerHoldsThePlannerOnlyPlanEditsRun)
{
   const char* const planEdits[] = {
       "addWaypointHere(40, 40, false);",
       "deleteLastWaypoint();",
       "cClearThisPlan();",
       "deleteCurrentSelection();",
       "removeLastOrderAdded();",
       "moveSelectedOrderInStackUp();",
       "increaseTimeHere();",
       "addDuckOrder();",
       "addWaitOrder(500);",
       "addCheckLocationOrder(10, 10);",
       "cAttackEnemyHere(10, 10);",
       "tryHackPanelHere(10, 10);",
   };
   const char* const matchEdits[] = {
       "addUnit(50, 60, 0, 1, \"x\", \"\");",
       "deleteSelectedUnit();",
       "doCreateTrigger(\"made\", 0, 0, 50, 50);",
       "cDeleteTrigger(\"gameZone\", 1);",
       "startDeployingUnit();",
       "checkCanDropHere(5, 5);",
       "c_doDeploySelectedUnitHere(5, 5);",
       "c_cancelDeployingUnit();",
   };
   std::string body = "selectMyUnit();";
   for (const char* command : planEdits)
      body += command;
   for (const char* command : matchEdits)
      body += command;
   Con::evaluateScript(("$refusalsTried = 0; function showAIProgress(%s, %t, %e) { if (%s == 2 && "
                        "!$refusalsTried) { $refusalsTried = 1; " +
                        body + " } $progressCalls++; }")
                           .c_str());
   Con::evaluateScript("$waypointsPlaced = 0; function scriptOnNewWaypoint() { $waypointsPlaced++; }");
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   auto fingerprint = [manager]
   {
      std::string text = std::to_string(manager->getEncounter()->triggers.size());
      for (const GamePlayer* unit : manager->getTurnState()->units)
         text += " unit " + std::to_string(unit->id) + " " + std::to_string(unit->getPosition().x) + " " +
                 std::to_string(unit->getPosition().y);
      return text;
   };
   LevelCapture log;
   callFunction({"charonDoPreThreadSteps", "", turnFile("threaded.turn").c_str()});
   const std::string before = fingerprint();
   callFunction({"charonDoThreadSteps"});
   ASSERT_TRUE(pumpUntil([] { return Con::readIntVariable("$finishedCalls", 0) == 1; }));
   ASSERT_TRUE(pumpUntil([this] { return !planner->thread->isAlive(); }));
   EXPECT_EQ(Con::readIntVariable("$refusalsTried", 0), 1);
   EXPECT_FALSE(planner->copyHoldsLivePlans);
   EXPECT_EQ(Con::readIntVariable("$waypointsPlaced", 0), 1) << "a waypoint placed while the worker plans";
   for (const char* command : planEdits)
   {
      const std::string name(command, std::strchr(command, '(') - command);
      EXPECT_FALSE(log.has(ConsoleLogLevelError, name + " - the AI thread is running, call refused")) << name;
   }
   for (const char* command : matchEdits)
   {
      const std::string name(command, std::strchr(command, '(') - command);
      EXPECT_TRUE(log.has(ConsoleLogLevelError, name + " - the AI thread is running, call refused")) << name;
   }
   EXPECT_EQ(fingerprint(), before);
   EXPECT_FALSE(gWaitingToDeployUnit);
}

TEST_F(AIThreadFixture, EntriesThatStepThePlannerOrReplaceItsGridRefuseWhileTheWorkerHoldsIt)
{
   const char* const entries[][4] = {
       {"calcAITurn", "", "", "false"},
       {"calcAIStep", "false", nullptr, nullptr},
       {"charonDoPreThreadSteps", "", "", nullptr},
       {"doLoadAIPlansInCurrentTurn", nullptr, nullptr, nullptr},
       {"testRateGrid", nullptr, nullptr, nullptr},
       {"fullyDoPathfinding", nullptr, nullptr, nullptr},
       {"initAIJustForPathfinding", nullptr, nullptr, nullptr},
   };
   // Each entry is called from the progress callback, which runs while the worker waits on it
   // holding the planner.
   std::string body;
   for (const auto& entry : entries)
   {
      body += std::string(entry[0]) + "(";
      for (S32 a = 1; a < 4 && entry[a]; a++)
         body += std::string(a > 1 ? ", \"" : "\"") + entry[a] + "\"";
      body += ");";
   }
   body += "testGrid();";
   Con::evaluateScript(("$refusalsTried = 0; function showAIProgress(%s, %t, %e) { if (%s == 2 && "
                        "!$refusalsTried) { $refusalsTried = 1; " +
                        body + " } $progressCalls++; }")
                           .c_str());
   LevelCapture log;
   callFunction({"charonDoPreThreadSteps", "", turnFile("threaded.turn").c_str()});
   Grid* grid = planner->grid.get();
   callFunction({"charonDoThreadSteps"});
   ASSERT_TRUE(pumpUntil([] { return Con::readIntVariable("$finishedCalls", 0) == 1; }));
   for (const auto& entry : entries)
      EXPECT_TRUE(
          log.has(ConsoleLogLevelError, std::string(entry[0]) + " - the AI thread is running, call refused"))
          << entry[0];
   EXPECT_TRUE(log.has(ConsoleLogLevelError, "testGrid - the AI thread is running, call refused"));
   EXPECT_EQ(planner->grid.get(), grid);
   EXPECT_EQ(planner->stepNumber, 7);

   // Once the worker is done, the grid test builds a new grid over the game zone.
   ASSERT_TRUE(pumpUntil([this] { return !planner->thread->isAlive(); }));
   callFunction({"testGrid"});
   ASSERT_NE(planner->grid.get(), grid);
   EXPECT_GT(planner->grid->columns, 0);
}

TEST_F(AIThreadFixture, DestroyingTheManagerWhileTheWorkerWaitsReturns)
{
   startThreaded();
   manager->deleteObject();
   EXPECT_EQ(Charon::matchPlanner(), nullptr);
   EXPECT_EQ(global("$stoppedCalls") + global("$finishedCalls"), 1);
   // A manager again for the fixture's own tear-down.
   manager = new DedavudeZozoroz();
   ASSERT_TRUE(manager->registerWithSim());
   manager->setTurnState(state);
}
} // namespace

namespace
{
TEST_F(AIThreadFixture, OneSeedGivesTheSameTurnFileOnEitherRoute)
{
   const std::string start = turnFile("routesStart.turn");
   ASSERT_TRUE(manager->saveEncounter(start.c_str(), "", false));
   auto unthreaded = [&](const std::string& out)
   {
      Platform::setRandomSeed(4242);
      callFunction({"calcAITurn", start.c_str(), out.c_str(), "true"});
      S32 calls = 0;
      while (callFunction({"calcAIStep", "false"}) != "1" && calls < 200)
         calls++;
   };
   unthreaded(turnFile("routesA.turn"));
   unthreaded(turnFile("routesB.turn"));

   Platform::setRandomSeed(4242);
   const std::string threadedOut = turnFile("routesC.turn");
   callFunction({"charonDoPreThreadSteps", start.c_str(), threadedOut.c_str()});
   callFunction({"charonDoThreadSteps"});
   ASSERT_TRUE(pumpUntil([] { return Con::readIntVariable("$finishedCalls", 0) == 1; }));
   ASSERT_TRUE(pumpUntil([this] { return !planner->thread->isAlive(); }));
   callFunction({"charonInitPostThreadSteps", start.c_str()});
   S32 calls = 0;
   while (callFunction({"calcAIStep", "false"}) != "1" && calls < 200)
      calls++;

   const std::string a = ConsoleTest::readFile(nativeFile("routesA.turn"));
   ASSERT_FALSE(a.empty());
   EXPECT_EQ(a, ConsoleTest::readFile(nativeFile("routesB.turn")));
   EXPECT_EQ(a, ConsoleTest::readFile(nativeFile("routesC.turn")));
}
} // namespace

namespace
{
/// The state hash after each of 150 ticks of a copy of the state; between ticks the worker's calls
/// run when asked, so the worker plans while the copy is stepped.
std::vector<U64> hashesOfARun(TurnState& source, bool serveWorker)
{
   StrongRefPtr<TurnState> copy(new TurnState());
   source.copyTo(*copy);
   std::vector<U64> hashes;
   for (S32 tick = 0; tick < 150; tick++)
   {
      copy->tick();
      hashes.push_back(copy->stateHash());
      if (serveWorker)
         Sim::runCrossThreadCalls();
   }
   return hashes;
}

TEST_F(AIThreadFixture, StepsOfTheMatchAreTheSameWhileTheWorkerPlans)
{
   for (GamePlayer* unit : state->units)
   {
      StrongRefPtr<Plan> walk(new Plan());
      walk->addWaypoint(unit->getPosition(), 0.0f);
      walk->addWaypoint(unit->getPosition() + Point2F(0.0f, 150.0f), 500.0f);
      unit->addPlan(walk.get());
   }
   const std::vector<U64> alone = hashesOfARun(*state, false);
   startThreaded();
   const std::vector<U64> withWorker = hashesOfARun(*state, true);
   ASSERT_TRUE(pumpUntil([] { return Con::readIntVariable("$finishedCalls", 0) == 1; }));
   EXPECT_EQ(withWorker, alone);
   EXPECT_NE(alone.front(), alone.back());
}
} // namespace

namespace
{
TEST_F(AIThreadFixture, APendingSideStatusReleaseFreesTheTeamOnTheLoadedTurn)
{
   // A side unit of each team; the file keeps their status in their names.
   for (S32 id : {100, 200})
      state->findUnit(id)->applyNameString("side*0*sideUnit");
   const std::string file = turnFile("sides.turn");
   ASSERT_TRUE(manager->saveEncounter(file.c_str(), "", false));
   manager->pendingSideStatusRelease = true;
   manager->pendingSideStatusReleaseTeam = 2;
   planner->initPostThreadSteps(file.c_str());
   EXPECT_FALSE(manager->pendingSideStatusRelease);
   for (TurnState* loaded : {manager->getTurnState(), manager->getTurnStartState()})
   {
      ASSERT_NE(loaded, nullptr);
      const GamePlayer* released = loaded->findUnit(100);
      const GamePlayer* kept = loaded->findUnit(200);
      ASSERT_TRUE(released && kept);
      EXPECT_EQ(released->sideStatus, 0);
      EXPECT_FALSE(released->deactivated);
      EXPECT_EQ(kept->sideStatus, 1);
      EXPECT_TRUE(kept->deactivated);
   }

   // Without a pending release the loaded side units stay as the file has them.
   planner->initPostThreadSteps(file.c_str());
   EXPECT_EQ(manager->getTurnState()->findUnit(100)->sideStatus, 1);

   // A release reaches the turn-start snapshots too.
   StrongRefPtr<TurnState> snapshot(new TurnState());
   manager->getTurnState()->copyTo(*snapshot);
   manager->addTurnStartSnapshot(snapshot, 0.0f);
   manager->releaseTeamSideStatus(2);
   ASSERT_FALSE(manager->turnStartSnapshots().empty());
   EXPECT_EQ(manager->turnStartSnapshots().last().state->findUnit(100)->sideStatus, 0);
   EXPECT_EQ(manager->getTurnState()->findUnit(100)->sideStatus, 0);
}
} // namespace

// A second start while the worker still steps is refused: waiting for that body would hold the
// main thread, which runs the calls the body waits on.
TEST_F(AIThreadFixture, AStartWhileTheWorkerStepsIsRefusedAndThePassGoesOn)
{
   // The capture listens before the worker starts, and is read once the worker has ended.
   LevelCapture log;
   startThreaded();
   callFunction({"charonDoThreadSteps"});
   ASSERT_TRUE(pumpUntil([this] { return !planner->thread->isAlive(); }));
   EXPECT_TRUE(log.has(ConsoleLogLevelError, "charonDoThreadSteps - the AI thread is running, call refused"));
   EXPECT_EQ(global("$finishedCalls"), 1);
   EXPECT_EQ(global("$stoppedCalls"), 0);
   EXPECT_EQ(planner->stepNumber, 7);
}
