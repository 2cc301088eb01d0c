/*
 * Checks when a replay camera runs into units or has a wall between itself and the ball, how its
 * path is lifted clear, what it focuses on and which walls are hidden before it. Each test places
 * a camera that normally stands still, adds units, a ball or walls, runs one pass directly or
 * through the console, and reads the result back from the camera line or the walls. The camera and
 * the walls must be in place before a pass runs, as it works on what it finds then. Hidden flags
 * live on the encounter's walls, while the running turn holds copies that stay unflagged.
 */
#include "game/timeline/cameraCollision.h"

#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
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
      // Emptied first, so that a test can place the camera again for each case without piling up
      // frames.
      line.posProgram.clear();
      line.targetProgram.clear();
      // Two equal keys hold the camera still over the whole second. They are appended without
      // sorting, so the times must be listed in rising order.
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

   // Takes a world point, so callers that think in game units convert it first. Without a holder
   // the ball is loose.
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
   // At 1e38 neighbouring floats lie so far apart that adding a few milliseconds changes nothing,
   // so a loop that only adds a step to the time would never reach the end.
   EXPECT_FALSE(cameraCollides(-1e38f, 1e38f)) << "a window beyond float steps still ends";
   EXPECT_TRUE(Con::evaluateScript("return checkIfThereIsCamCollision(0, 1000);") == std::string("0"));
   // Unit 1 stays at 15, so the collision comes from this one at 14.9: the limit itself is still
   // clear.
   unitAt(2, {100.0f, 114.9f});
   EXPECT_TRUE(cameraCollides(0.0f, 1000.0f));
   // Unit 2 still stands too close, but a window whose end lies before its start holds no time to
   // check.
   EXPECT_FALSE(cameraCollides(100.0f, 50.0f)) << "an empty window";
}

TEST_F(CameraCollision, ALowCameraLooksThroughWallsAtTheBall)
{
   ballAt(0.0f, gameToWorldCoordFrom2D({200.0f, 100.0f}, false));
   // The box covers x 150 to 160 and y 90 to 110, right across the line from the camera at (100,
   // 100) to the ball at (200, 100).
   state->terrain->walls.push_back(GameTest::makeBoxWall(150.0f, 90.0f, 10.0f, 20.0f, true));
   struct Case
   {
      F32 height;
      bool lowWallOnly;
      bool collides;
   };
   // A low wall blocks the view at height 1.5 but no longer at 2.5; any other wall still blocks at
   // 2.5 and no longer at 3.5.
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

   // Straight below the camera, so only the height separates the two and a lift is the way out.
   unitAt(1, {100.0f, 100.0f});
   Con::evaluateScript("tryToSortOutCamBlockCols();");
   liftCameraOutOfCollisions();
   const CameraLine& line = *manager->cameraTimeline();
   // The console call and the direct call together take the height from 5 to 15, while the place
   // above the ground stays the same.
   EXPECT_EQ(line.posProgram[1].position.z, 15.0f) << "a unit below keeps colliding: raised twice";
   EXPECT_EQ(line.posProgram[1].position.x, gameToWorldCoordFrom2D({100.0f, 100.0f}, false).x);
   // Every target frame is redirected, not just those at the time of the collision. Only x and y
   // are checked here.
   for (const CameraFrame& frame : line.targetProgram)
   {
      EXPECT_EQ(frame.position.x, 7.0f);
      EXPECT_EQ(frame.position.y, -8.0f);
   }
}

TEST_F(CameraCollision, TheLiftAimsAtTheCarrierOfTheBall)
{
   placeCamera({100.0f, 100.0f}, 5.0f, Point3F(1, 2, 3));
   // Provokes the collision. Without it the lift would leave the target at (1, 2, 3) and the
   // carrier would never be looked up.
   unitAt(1, {100.0f, 100.0f});
   unitAt(5, {30.0f, 40.0f});
   // The key's own place differs from that of unit 5, so the expected values show that a held ball
   // is found through its carrier.
   ballAt(0.0f, Point3F(7.0f, -8.0f, 0.5f), 5);
   liftCameraOutOfCollisions();
   const Point3F carrier = gameToWorldCoordFrom2D({30.0f, 40.0f}, false);
   for (const CameraFrame& frame : manager->cameraTimeline()->targetProgram)
   {
      EXPECT_FLOAT_EQ(frame.position.x, carrier.x);
      EXPECT_FLOAT_EQ(frame.position.y, carrier.y);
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
   // Starts at a value that neither call returns, so the -1 below proves that the function wrote
   // it.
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
   // Without ball keys there is no one to focus on, and the speed is -1, which a real speed cannot
   // be confused with.
   manager->ballTimeline()->ballKeys.clear();
   EXPECT_EQ(speedOfFocusPlayerAtTime(250.0f), -1.0f);
}

namespace
{
/// The encounter's walls and the running turn's own copies of them, indexed by the turn's grid.
class HiddenBlocks : public CameraCollision
{
protected:
   void SetUp() override
   {
      CameraCollision::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
   }
   void TearDown() override
   {
      // The manager lets go of the encounter before the fixture drops its own reference and the
      // base fixture is torn down, the reverse of SetUp().
      manager->setEncounter(nullptr);
      encounter = nullptr;
      CameraCollision::TearDown();
   }

   /// The walls in game units: the encounter gets them, the turn copies of them.
   void setWalls(std::initializer_list<RectF> boxes, bool firstLow)
   {
      encounter->terrain->clearWalls();
      // The low flag is worked out before the new wall is appended, so the list is empty for the
      // first box only and no later wall becomes low.
      for (const RectF& box : boxes)
         encounter->terrain->walls.push_back(
             GameTest::makeBoxWall(box.point.x, box.point.y, box.extent.x, box.extent.y,
                                   firstLow && encounter->terrain->walls.empty()));
      state->terrain = new GameTerrain();
      state->terrain->copyFrom(*encounter->terrain, nullptr, nullptr);
      // Comes after the copy, since the grid is built from the walls the terrain holds by then. It
      // covers 0 to 400 on both axes, so boxes must lie within that square.
      state->terrain->rebuildCells(RectF(0.0f, 0.0f, 400.0f, 400.0f), state.get());
   }

   // One digit for each wall in the order given to setWalls(), so "100" means that only the first
   // is hidden.
   std::string hiddenFlags() const
   {
      std::string flags;
      for (const WallBase* wall : encounter->terrain->walls)
         flags += wall->cameraHidden ? '1' : '0';
      return flags;
   }

   // The fixture's own reference keeps the walls readable after a test has taken the encounter
   // away from the manager.
   StrongRefPtr<Encounter> encounter;
};
} // namespace

TEST_F(HiddenBlocks, WallsJustAheadOfALowCameraAreHidden)
{
   struct Case
   {
      const char* what;
      F32 height;
      bool firstLow;
      const char* hidden;
   };
   // Looking along game +x from (100, 100): the first wall 20 ahead, the second 70 ahead, the third
   // behind the camera.
   const Case cases[] = {
       {"a low camera", 1.5f, false, "100"},
       {"a low wall before a camera at 1.5", 1.5f, true, "100"},
       {"a low wall before a camera at 2.5", 2.5f, true, "000"},
       {"a tall wall before a camera at 2.5", 2.5f, false, "100"},
       {"a camera at 3", 3.0f, false, "000"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // New walls for each case, because a pass never clears a flag and one set earlier would
      // carry over.
      setWalls({RectF(120, 90, 10, 20), RectF(170, 90, 10, 20), RectF(60, 90, 10, 20)}, c.firstLow);
      placeCamera({100.0f, 100.0f}, c.height, gameToWorldCoordFrom2D({300.0f, 100.0f}, false));
      hideBlocksInFrontOfCamera();
      EXPECT_EQ(hiddenFlags(), c.hidden);
      for (const WallBase* copy : state->terrain->walls)
         EXPECT_FALSE(copy->cameraHidden) << "the turn's copies carry no flag";
   }
}

TEST_F(HiddenBlocks, HiddenWallsStayHiddenUntilAllAreShown)
{
   setWalls({RectF(120, 90, 10, 20), RectF(200, 90, 10, 20)}, false);
   placeCamera({100.0f, 100.0f}, 1.0f, gameToWorldCoordFrom2D({300.0f, 100.0f}, false));
   // The camera flies on low to (180, 100) by 1000 ms.
   CameraFrame later;
   later.time = 2000.0f;
   later.position = gameToWorldCoordFrom2D({180.0f, 100.0f}, false);
   later.position.z = 1.0f;
   // At the start the second wall is 100 ahead, too far to be hidden; at the end of the flight it
   // is 20 ahead, as the first wall was at the start.
   manager->cameraTimeline()->posProgram[1] = later;
   Con::evaluateScript("hideBlocksThatCollideCam();");
   EXPECT_EQ(hiddenFlags(), "11") << "each wall while it stood ahead";

   // At height 10 no wall is in the way, so a pass that recomputed the flags from scratch would
   // give "00" here.
   placeCamera({100.0f, 100.0f}, 10.0f, gameToWorldCoordFrom2D({300.0f, 100.0f}, false));
   hideBlocksInFrontOfCamera();
   EXPECT_EQ(hiddenFlags(), "11") << "the pass never shows a wall again";
   Con::evaluateScript("unhideAllBlocks();");
   EXPECT_EQ(hiddenFlags(), "00");

   // Without frames or without an encounter nothing happens.
   manager->cameraTimeline()->posProgram.clear();
   hideBlocksInFrontOfCamera();
   manager->setEncounter(nullptr);
   hideBlocksInFrontOfCamera();
   unhideAllBlocks();
   EXPECT_EQ(hiddenFlags(), "00");
}
