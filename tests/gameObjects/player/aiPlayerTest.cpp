// AI players on flat ground: they reach a destination once, slow down near it, report being stuck
// against a wall, see their aim object come and go behind an obstacle, and hold the image triggers
// script set; and their script face.

#include "gameObjects/player/aiPlayer.h"
#include "console/consoleTestSupport.h"
#include "console/scriptObjectTestSupport.h"
#include "gameObjects/player/playerTestSupport.h"
#include "gameObjects/staticShape.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using PlayerTestSupport::PlayerFixture;

class AIPlayerTest : public PlayerFixture
{
protected:
   AIPlayer* makeBot(const Point3F& position = Point3F(0, 0, 0))
   {
      AIPlayer* bot = new AIPlayer();
      bot->assignDataBlock(playerData("BipedData"));
      bot->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
      EXPECT_TRUE(bot->registerWithSim());
      Sim::rootGroup()->addObject(bot);
      inContainer(bot);
      return bot;
   }
   static Point3F eyeOf(AIPlayer* bot)
   {
      MatrixF eye;
      bot->eyeTransform(&eye);
      return eye.getPosition();
   }
   static S32 count(const std::string& text, const std::string& what)
   {
      S32 n = 0;
      for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
         n++;
      return n;
   }
};

TEST_F(AIPlayerTest, ABotReachesItsDestinationAndHearsOfItOnce)
{
   makeFloor();
   AIPlayer* bot = makeBot();
   EXPECT_TRUE(bot->isAiControlled);
   bot->setMoveDestination(Point3F(6, 8, 0), true);
   for (S32 tick = 0; tick < 400; tick++)
      bot->tickStep(nullptr);
   EXPECT_EQ(count(log(), "onReachDestination"), 1);
   EXPECT_EQ(bot->moveState, AIPlayer::MoveStopped);
   const Point3F eye = eyeOf(bot);
   EXPECT_LT(std::fabs(eye.x - 6.0f), 0.25f);
   EXPECT_LT(std::fabs(eye.y - 8.0f), 0.25f);
   // The destination stays after arrival.
   EXPECT_EQ(bot->moveDestination, Point3F(6, 8, 0));
}

TEST_F(AIPlayerTest, ABotSlowsDownInsideFiveUnitsAndToleranceIsStrict)
{
   makeFloor();
   // Placed so that the eye stands at y = 0 and distances along y come out exact.
   AIPlayer* bot = makeBot(Point3F(0, -0.2f, 0));
   const Point3F eye = eyeOf(bot);
   ASSERT_EQ(eye.y, 0.0f);
   const struct
   {
      F32 ahead;
      bool slow;
      F32 moveY;
      S32 state;
   } rows[] = {{2.5f, true, 0.5f, AIPlayer::MoveSlowing},
               {8.0f, true, 1.0f, AIPlayer::MoveSlowing},
               {2.5f, false, 1.0f, AIPlayer::MoveMoving},
               {0.25f, false, 1.0f, AIPlayer::MoveMoving}};
   for (const auto& row : rows)
   {
      bot->setMoveDestination(eye + Point3F(0, row.ahead, 0), row.slow);
      Move move;
      ASSERT_TRUE(bot->queryAiMove(&move));
      EXPECT_NEAR(move.y, row.moveY, 1e-5f) << row.ahead;
      EXPECT_NEAR(move.x, 0.0f, 1e-5f) << row.ahead;
      EXPECT_EQ(bot->moveState, row.state) << row.ahead;
   }
   // Speeds outside 0..1 are clamped.
   bot->setMoveSpeed(2.0f);
   EXPECT_EQ(bot->moveSpeed, 1.0f);
   bot->setMoveSpeed(-1.0f);
   EXPECT_EQ(bot->moveSpeed, 0.0f);
}

TEST_F(AIPlayerTest, AWallMakesTheBotStuckOnceTheTestDelayIsOver)
{
   makeFloor();
   makeBlock(Point3F(0, 3, 0), Point3F(10, 1, 4));
   AIPlayer* bot = makeBot();
   bot->setMoveDestination(Point3F(0, 20, 0), false);
   S32 stuckAt = 0;
   for (S32 tick = 1; tick <= 120 && !stuckAt; tick++)
   {
      bot->tickStep(nullptr);
      if (log().find("onMoveStuck") != std::string::npos)
         stuckAt = tick;
   }
   EXPECT_GT(stuckAt, 30);
   EXPECT_LT(stuckAt, 60);
   EXPECT_EQ(bot->moveState, AIPlayer::MoveStuck);
   EXPECT_LT(bot->transformRef().getPosition().y, 2.5f);
}

TEST_F(AIPlayerTest, AnObstacleCrossingTheLineOfSightIsReported)
{
   makeFloor();
   AIPlayer* bot = makeBot();
   StaticShape* target = new StaticShape();
   target->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("CrateData"));
   ASSERT_TRUE(target->registerWithSim());
   Sim::rootGroup()->addObject(target);
   target->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 10, 2)));
   ASSERT_TRUE(bot->setAimObject(target, Point3F(0, 0, 0)));
   Move move;
   bot->queryAiMove(&move);
   TSStatic* wall = makeBlock(Point3F(-5, 5, 0), Point3F(10, 1, 4));
   bot->queryAiMove(&move);
   bot->queryAiMove(&move);
   SceneContainer::global().removeObject(wall);
   bot->queryAiMove(&move);
   EXPECT_EQ(log(), "onTargetEnterLOS ;onTargetExitLOS ;onTargetEnterLOS ;");
   EXPECT_EQ(bot->aimObject(), target);
   // A deleted aim object reads as none; the aim falls back to the last location.
   target->deleteObject();
   EXPECT_EQ(bot->aimObject(), nullptr);
   EXPECT_TRUE(bot->queryAiMove(&move));
}

TEST_F(AIPlayerTest, ImageTriggersPassThroughTheMove)
{
   AIPlayer* bot = makeBot(Point3F(0, 0, 10));
   bot->requestImageMount(Sim::lookupObjectOf<ShapeBaseImageData>("PistolImage"), 0, true, 0);
   bot->setImageTrigger(0, true);
   Move move;
   ASSERT_TRUE(bot->queryAiMove(&move));
   EXPECT_TRUE(move.trigger[0]);
   EXPECT_FALSE(move.trigger[1]);
   EXPECT_FALSE(move.trigger[4]);
   // Without an aim or a destination the head is levelled.
   bot->headAngles.x = 0.3f;
   bot->queryAiMove(&move);
   EXPECT_FLOAT_EQ(move.pitch, -0.3f);
   EXPECT_EQ(move.yaw, 0.0f);
}

// The turn and pitch toward an aim location: the turn is the bearing in -pi..pi; the pitch only
// changes when the aim lies more than 0.01 off level, and then cancels the head's own pitch; a
// point straight above the eye turns nothing.
TEST_F(AIPlayerTest, AimingTurnsTowardThePointAndPitchesOnlyOffLevel)
{
   AIPlayer* bot = makeBot(Point3F(0, 0, 10));
   bot->headAngles.x = 0.2f;
   const Point3F eye = eyeOf(bot);
   const F32 up = std::tan(0.5f) * 10.0f;
   const struct
   {
      const char* what;
      Point3F offset;
      F32 yaw;
      F32 pitch;
   } cases[] = {
       {"ahead at eye height", Point3F(0, 10, 0), 0.0f, 0.0f},
       {"east at eye height", Point3F(10, 0, 0), MathConstants::kPi / 2.0f, 0.0f},
       {"behind to the west", Point3F(-10, -10, 0), -3.0f * MathConstants::kPi / 4.0f, 0.0f},
       {"0.005 above level", Point3F(0, 10, std::tan(0.005f) * 10.0f), 0.0f, 0.0f},
       {"0.5 above level", Point3F(0, 10, up), 0.0f, -0.5f - 0.2f},
       {"straight above", Point3F(0, 0, 5), 0.0f, 0.0f},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      bot->setAimLocation(eye + c.offset);
      Move move;
      ASSERT_TRUE(bot->queryAiMove(&move));
      EXPECT_NEAR(move.yaw, c.yaw, 1e-4f);
      EXPECT_NEAR(move.pitch, c.pitch, 1e-4f);
   }
}

TEST_F(AIPlayerTest, TheScriptFace)
{
   eval("new AIPlayer(Bot) { dataBlock = BipedData; position = \"0 0 10\"; };"
        "$a = Bot.getAimObject(); Bot.setMoveSpeed(-1);"
        "Bot.setMoveDestination(\"1 2 3\"); $d = Bot.getMoveDestination();"
        "Bot.setAimLocation(\"4 5 6\"); $l = Bot.getAimLocation();"
        "Bot.setAimObject(Bot, \"1 1 1\"); $o = Bot.getAimObject() == Bot.getId();"
        "Bot.setAimObject(NoSuch); $n = Bot.getAimObject(); Bot.clearAim(); Bot.stop();");
   AIPlayer* bot = Sim::lookupObjectOf<AIPlayer>("Bot");
   ASSERT_NE(bot, nullptr);
   EXPECT_EQ(Con::readVariable("$a"), std::string("-1"));
   EXPECT_EQ(bot->moveSpeed, 0.0f);
   EXPECT_EQ(Con::readVariable("$d"), std::string("1 2 3"));
   EXPECT_EQ(Con::readVariable("$l"), std::string("4 5 6"));
   EXPECT_EQ(Con::readVariable("$o"), std::string("1"));
   EXPECT_EQ(Con::readVariable("$n"), std::string("-1"));
   EXPECT_EQ(bot->moveState, AIPlayer::MoveStopped);
   EXPECT_FALSE(bot->aimLocationSet);
   EXPECT_EQ(bot->moveTolerance, 0.25f);
   for (const char* name :
        {"fnAIPlayer_clearAim", "fnAIPlayer_getAimLocation", "fnAIPlayer_getAimObject",
         "fnAIPlayer_getMoveDestination", "fnAIPlayer_setAimLocation", "fnAIPlayer_setMoveDestination",
         "fnAIPlayer_setMoveSpeed", "fnAIPlayer_stop", "fnAIPlayer_create", "fnAIPlayer_staticGetType"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
   EXPECT_EQ(ConsoleTest::findExport("fnAIPlayer_setAimObject"), nullptr);
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnAIPlayer_setMoveDestination"),
                "virtual void setMoveDestination( Point3F goal, bool slowDown )");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnAIPlayer_clearAim"), "virtual void clearAim( )");
   // Before the engine starts, each export reports itself and does nothing.
   typedef void (*SpeedExport)(EngineArgRecord<AIPlayer*, F32>);
   auto setSpeed = SpeedExport(ConsoleTest::findExport("fnAIPlayer_setMoveSpeed")->address());
   mCapture.clear();
   setSpeed({bot, 0.5f});
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling AIPlayer::setMoveSpeed"));
   EXPECT_EQ(bot->moveSpeed, 0.0f);
   // A speed above the top is held at the top, as one below 0 is held at 0.
   eval("Bot.setMoveSpeed(2);");
   EXPECT_EQ(bot->moveSpeed, 1.0f);
}
} // namespace
