#include "game/timeline/cameraCollision.h"

#include "console/scriptEval.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameTestSupport.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timeline.h"
#include "game/world/gameTerrain.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class CameraCollision : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      manager->renewCameraTimeline();
      manager->clearTimelines();
   }

   /// The camera held above a game point at a world height, aimed at a world point.
   void placeCamera(const Point2F& ground, F32 height, const Point3F& target = Point3F(0, 0, 0))
   {
      Point3F at = gameToWorldCoordFrom2D(ground, false);
      at.z = height;
      CameraLine& line = *manager->cameraTimeline();
      line.posProgram.clear();
      line.targetProgram.clear();
      for (F32 time : {0.0f, 1000.0f})
      {
         CameraFrame frame;
         frame.time = time;
         frame.position = at;
         line.posProgram.push_back(frame);
         frame.position = target;
         line.targetProgram.push_back(frame);
      }
   }

   Timeline& unitAt(S32 id, const Point2F& at)
   {
      GamePlayer unit;
      unit.id = id;
      Timeline& timeline = *manager->addUnitTimeline(unit);
      MoveKeyframe key;
      key.x = at.x;
      key.y = at.y;
      timeline.moveProgram.push_back(key);
      return timeline;
   }

   void ballAt(F32 time, const Point3F& world, S32 holder = -1)
   {
      BallKeyframe key;
      key.time = time;
      key.position = world;
      key.holder = holder;
      key.held = holder >= 0 ? 1 : 0;
      manager->ballTimeline()->insertBallKeyframe(key);
   }
};
} // namespace

TEST_F(CameraCollision, UnitsCloserThanFifteenUnitsCollide)
{
   placeCamera({100.0f, 100.0f}, 5.0f);
   unitAt(1, {100.0f, 115.0f});
   EXPECT_FALSE(cameraCollides(0.0f, 1000.0f)) << "exactly 15 away";
   EXPECT_FALSE(cameraCollides(-1e38f, 1e38f)) << "a window beyond float steps still ends";
   EXPECT_TRUE(Con::evaluateScript("return checkIfThereIsCamCollision(0, 1000);") == std::string("0"));
   unitAt(2, {100.0f, 114.9f});
   EXPECT_TRUE(cameraCollides(0.0f, 1000.0f));
   EXPECT_FALSE(cameraCollides(100.0f, 50.0f)) << "an empty window";
}

TEST_F(CameraCollision, ALowCameraLooksThroughWallsAtTheBall)
{
   ballAt(0.0f, gameToWorldCoordFrom2D({200.0f, 100.0f}, false));
   state->terrain->walls.push_back(GameTest::makeBoxWall(150.0f, 90.0f, 10.0f, 20.0f, true));
   struct Case
   {
      F32 height;
      bool lowWallOnly;
      bool collides;
   };
   const Case cases[] = {{2.5f, true, false}, {1.5f, true, true}, {3.5f, false, false}, {2.5f, false, true}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.height);
      static_cast<WallBase*>(state->terrain->walls[0])->lowWall = c.lowWallOnly;
      placeCamera({100.0f, 100.0f}, c.height);
      EXPECT_EQ(cameraCollides(0.0f, 100.0f), c.collides);
   }
}

TEST_F(CameraCollision, TheLiftRaisesTheWholePathAndAimsAtTheBall)
{
   placeCamera({100.0f, 100.0f}, 5.0f, Point3F(1, 2, 3));
   ballAt(0.0f, Point3F(7.0f, -8.0f, 0.5f));
   liftCameraOutOfCollisions();
   EXPECT_EQ(manager->cameraTimeline()->posProgram[0].position.z, 5.0f) << "no collision, no change";
   EXPECT_EQ(manager->cameraTimeline()->targetProgram[0].position.x, 1.0f);

   unitAt(1, {100.0f, 100.0f});
   Con::evaluateScript("tryToSortOutCamBlockCols();");
   liftCameraOutOfCollisions();
   const CameraLine& line = *manager->cameraTimeline();
   EXPECT_EQ(line.posProgram[1].position.z, 15.0f) << "a unit below keeps colliding: raised twice";
   EXPECT_EQ(line.posProgram[1].position.x, gameToWorldCoordFrom2D({100.0f, 100.0f}, false).x);
   for (const CameraFrame& frame : line.targetProgram)
   {
      EXPECT_EQ(frame.position.x, 7.0f);
      EXPECT_EQ(frame.position.y, -8.0f);
   }
}

TEST_F(CameraCollision, TheFocusIsTheBallOrItsCarrier)
{
   Timeline& carrier = unitAt(5, {30.0f, 40.0f});
   AnimProgramEvent walk, run;
   walk.speed = 0.5f;
   run.time = 300.0f;
   run.speed = 2.0f;
   carrier.animProgram.push_back(walk);
   carrier.animProgram.push_back(run);
   ballAt(0.0f, Point3F(1.0f, -2.0f, 0.0f));
   ballAt(148.0f, gameToWorldCoordFrom2D({60.0f, 70.0f}, false), 5);
   S32 holder = 7;
   const Point3F loose = cameraFocusPointAt(10.0f, &holder);
   EXPECT_EQ(holder, -1);
   EXPECT_FLOAT_EQ(loose.x, 60.0f) << "the second keyframe while it lies ahead";
   EXPECT_FLOAT_EQ(loose.y, 70.0f);
   const Point3F held = cameraFocusPointAt(200.0f, &holder);
   EXPECT_EQ(holder, 5);
   EXPECT_EQ(held.x, 30.0f);
   EXPECT_EQ(held.z, 10.0f);
   EXPECT_EQ(unitMovePositionAt(0.0f, 5, false).y, 40.0f);
   EXPECT_EQ(unitMovePositionAt(0.0f, 99, false).z, 10.0f);
   // Outcome time 250 is simulation time 370: the carrier runs.
   EXPECT_EQ(speedOfFocusPlayerAtTime(250.0f), 2.0f);
   EXPECT_EQ(speedOfFocusPlayerAtTime(150.0f), 0.5f);
   EXPECT_EQ(Con::evaluateScript("return speedOfFocusPlayerAtTime(250);"), std::string("2"));
   manager->ballTimeline()->ballKeys.clear();
   EXPECT_EQ(speedOfFocusPlayerAtTime(250.0f), -1.0f);
}
