// A fixture turn built whole, its programs printed by the console printers and compared with a
// golden. VL2_TIMELINE_GOLDEN_OUT names a folder that receives the printout instead (to renew it).

#include "console/scriptEval.h"
#include "game/gameTestSupport.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/programAssembly.h"
#include "game/timeline/scriptTimelineEvent.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineEventFixture.h"
#include "game/timeline/unitShapeFixture.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
using TimelineTest::eventOf;

std::string golden(const char* name)
{
   return VL2Test::fixturePath("/game/timeline/") + name;
}

class TimelinePrinters : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      shape = TimelineTest::makeUnitShape();
      std::vector<Point3F> still(4, Point3F(0, 0, 0)), slow, fast;
      for (S32 k = 0; k < 11; k++)
      {
         slow.push_back(Point3F(F32(k), 0, 0));
         fast.push_back(Point3F(2.0f * F32(k), 0, 0));
      }
      TimelineTest::addSequence(*shape, "still300", 0.3f, 4, {1}, {still});
      TimelineTest::addSequence(*shape, "run_slow", 1.0f, 11, {1}, {slow});
      TimelineTest::addSequence(*shape, "run_fast", 1.0f, 11, {1}, {fast});
      for (S32 type = 1; type < 96; type++)
         data.animList[type][0] = gInternTable->intern("0 3 0 -1 0 0 0 still300");
      data.animList[ISS_Run][0] = gInternTable->intern("0 3 0 -1 0 0 0 run_slow run_fast");
      resetInterstateIds();
   }

   std::unique_ptr<TSShape> shape;
   PlayerAnimData data;
};
} // namespace

TEST_F(TimelinePrinters, AFixtureTurnPrintsItsGoldenPrograms)
{
   GamePlayer* player = new GamePlayer();
   player->id = 4;
   player->team = 1;
   state->addUnit(player);
   Timeline* unit = manager->addUnitTimeline(*player);
   unit->shape = shape.get();
   unit->animData = &data;
   unit->endTime = toSimTime(1200.0f);
   unit->appendEvent(eventOf(TET_Start, 0, {0, 0}));
   unit->appendEvent(eventOf(TET_Stop, 600, {0, 100}));
   TimelineEvent toss = eventOf(TET_ThrowStationary, 900, {0, 100});
   toss.target = Point2F(50, 100);
   unit->appendEvent(toss);
   unit->appendEvent(eventOf(TET_EndTurn, 1200, {0, 100}));
   Timeline& ball = *manager->ballTimeline();
   buildPlayTimelines(manager->timelines(), ball, manager->displayRandom(), 3);
   // The throw's flight to a catch 8 ms later.
   F32 thrown = -1.0f;
   for (const BallKeyframe& key : ball.ballKeys)
      if (key.throwStart)
         thrown = key.time;
   ASSERT_GE(thrown, 0.0f);
   BallKeyframe caught;
   caught.time = thrown + 8.0f;
   caught.position = Point3F(5.0f, -10.0f, 0.2f);
   ball.insertBallKeyframe(caught);
   ball.buildBallFlight();

   VL2Test::ConsoleCapture console;
   Con::evaluateScript("pmPrintPlayerAnimProgram(4); pmPrintPlayerMoveProgram(4); pmPrintPlayerRotProgram(4);"
                       "pmPrintPlayerSignals(4); printOutInitialMoveProg(4); printOutBalltimeline();"
                       "printOutInitialMoveProg(5); pmPrintPlayerAnimProgram(5);");
   std::string printed;
   for (const std::string& line : console.lines())
      printed += line + "\n";
   if (const char* out = std::getenv("VL2_TIMELINE_GOLDEN_OUT"))
   {
      std::ofstream(std::string(out) + "/turnPrograms.log", std::ios::binary) << printed;
      return;
   }
   std::ifstream file(golden("turnPrograms.log"), std::ios::binary);
   ASSERT_TRUE(file.good()) << "missing golden";
   std::stringstream expected;
   expected << file.rdbuf();
   EXPECT_EQ(printed, expected.str());
}

// A play's set-up prepares each timeline before it builds: the value tracks move to simulation time
// with the events, a wait for the ball goes and sets the wait, a catch and a throw leave their
// (simulation) times; and a unit that won the ball by a tackle starts the ball's track.
TEST_F(TimelinePrinters, ThePlaySetUpNotesBallEventsAndStartsTheTrackAtATackle)
{
   Timeline* timelines[2] = {};
   const S32 ids[2] = {4, 7};
   for (S32 i = 0; i < 2; i++)
   {
      GamePlayer* player = new GamePlayer();
      player->id = ids[i];
      player->team = i + 1;
      state->addUnit(player);
      timelines[i] = manager->addUnitTimeline(*player);
      timelines[i]->shape = shape.get();
      timelines[i]->animData = &data;
      timelines[i]->endTime = toSimTime(1200.0f);
   }
   Timeline& thrower = *timelines[0];
   thrower.appendEvent(eventOf(TET_Start, 0, {0, 0}));
   thrower.appendEvent(eventOf(TET_WaitingForBall, 300, {0, 50}));
   thrower.appendEvent(eventOf(TET_Stop, 600, {0, 100}));
   TimelineEvent toss = eventOf(TET_ThrowStationary, 900, {0, 100});
   toss.target = Point2F(50, 100);
   thrower.appendEvent(toss);
   thrower.appendEvent(eventOf(TET_EndTurn, 1200, {0, 100}));
   thrower.curves[0].addKey(500.0f, 2.0f);
   Timeline& tackler = *timelines[1];
   tackler.appendEvent(eventOf(TET_Start, 0, {50, 100}));
   tackler.appendEvent(eventOf(TET_CatchStationary, 1000, {50, 100}));
   tackler.appendEvent(eventOf(TET_EndTurn, 1200, {50, 100}));
   tackler.turnAfterAttainBallByTackle = 1;
   // The ball was the thrower's until the tackle; the tackler's keys follow.
   Timeline& ball = *manager->ballTimeline();
   const struct
   {
      F32 time;
      S32 holder;
   } keys[] = {{0, 4}, {200, 4}, {0, 7}, {400, 7}};
   for (const auto& k : keys)
   {
      BallKeyframe key;
      key.time = k.time;
      key.holder = k.holder;
      key.position = Point3F(F32(k.holder), 0, 0);
      ball.ballKeys.push_back(key);
   }
   buildPlayTimelines(manager->timelines(), ball, manager->displayRandom(), 3);

   EXPECT_EQ(thrower.waitingForBall, 1);
   EXPECT_FLOAT_EQ(thrower.waitingForBallTime, toSimTime(300.0f));
   for (const TimelineEvent& event : thrower.events)
      EXPECT_NE(event.type, TET_WaitingForBall);
   EXPECT_EQ(thrower.hasThrow, 1);
   EXPECT_FLOAT_EQ(thrower.throwTime, toSimTime(900.0f));
   EXPECT_EQ(thrower.hasCatch, 0);
   EXPECT_EQ(tackler.hasCatch, 1);
   EXPECT_FLOAT_EQ(tackler.catchTime, toSimTime(1000.0f));
   EXPECT_EQ(tackler.hasThrow, 0);
   ASSERT_EQ(thrower.curves[0].keys.size(), 1u);
   EXPECT_FLOAT_EQ(thrower.curves[0].keys[0].time, toSimTime(500.0f));
   ASSERT_FALSE(ball.ballKeys.empty());
   EXPECT_EQ(ball.ballKeys[0].holder, 7);
   EXPECT_EQ(ball.ballKeys[0].time, 0.0f);
   EXPECT_EQ(ball.ballKeys[0].position.x, 7.0f);
   for (const BallKeyframe& key : ball.ballKeys)
      EXPECT_NE(key.holder, 4) << key.time;
}

// A script's anchor that fits its time: at most the last anchor before the newest state plus the
// lengths of the states after it, each from its own requested variant.
TEST_F(TimelinePrinters, AnAnchorFitsItsTimeFromTheStatesRequestedVariants)
{
   data.animList[ISS_Idle][1] = gInternTable->intern("0 3 0 -1 0 0 0 run_slow");
   GamePlayer* player = new GamePlayer();
   player->id = 4;
   state->addUnit(player);
   Timeline* unit = manager->addUnitTimeline(*player);
   unit->shape = shape.get();
   unit->animData = &data;
   parseAnimationData(data, *unit);
   Con::evaluateScript("new ScriptTimelineEvent(FitEvent);");
   auto* event = Sim::lookupObjectOf<ScriptTimelineEvent>("FitEvent");
   ASSERT_NE(event, nullptr);
   const std::string idle = std::to_string(ISS_Idle);
   const struct
   {
      const char* call;
      F32 defined;
   } steps[] = {
       {"FitEvent.addAnchorISState(1000, \"0 0\");", 1000.0f},
       {nullptr, 0.0f}, // an idle of the first variant (300 ms)
       {nullptr, 0.0f}, // an idle of variant 1 (1000 ms)
       {"FitEvent.addAnchorISStateToFitTime(5000, \"0 0\", 0);", 2300.0f},
       {"FitEvent.addAnchorISStateToFitTime(1500, \"0 0\", 0);", 1500.0f},
       // The newest state is itself an anchor: the fit counts from the one before it.
       {"FitEvent.addAnchorISStateToFitTime(9000, \"0 0\", 0);", 2300.0f},
   };
   for (S32 i = 0; i < S32(sizeof(steps) / sizeof(steps[0])); i++)
   {
      if (steps[i].call)
         Con::evaluateScript(steps[i].call);
      else
         Con::evaluateScript(
             ("FitEvent.addISState(" + idle + ", 0, 0, false, " + (i == 1 ? "-1" : "1") + ", -1);").c_str());
      ASSERT_EQ(event->event.directCount, i + 1);
      if (steps[i].call)
      {
         EXPECT_EQ(event->event.directInterstates[i]->definedTime, steps[i].defined)
             << steps[i].call << " " << i;
      }
   }
   event->deleteObject();
}
