// Blood drops and wall blood marks with given draws: a drop's speed limit, splat size, cell,
// angle and damping; its flight (gravity, damping, landing, stopping sideways at a wall on an
// even look, giving up on exploded values); marks against real walls at 50, 60 and 81 units and
// behind a low wall; the mark's fade floor; and the default blood effect's name.

#include "game/world/bloodRecords.h"
#include "console/scriptEval.h"
#include "game/gameTestSupport.h"
#include "game/givenDraws.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "math/mRandom.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
using GameTest::GivenDraws;

class BloodRecordsTest : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      ManagerFixture::SetUp();
      state = new TurnState();
   }
   void TearDown() override
   {
      state = nullptr;
      ManagerFixture::TearDown();
   }
   /// A wall of the state's terrain (which owns it).
   WallBase* addWall(F32 x, F32 y, F32 w, F32 h, bool low = false)
   {
      WallBase* wall = GameTest::makeBoxWall(x, y, w, h, low);
      state->terrain->walls.push_back(wall);
      return wall;
   }
   void clearWalls()
   {
      for (WallBase* wall : state->terrain->walls)
         delete wall;
      state->terrain->walls.clear();
   }

   StrongRefPtr<TurnState> state;
};
} // namespace

TEST_F(BloodRecordsTest, ADropsLooksComeFromItsThreeDrawsAndItsSpeed)
{
   struct Row
   {
      Point3F velocity;
      U32 r1, r2, r3;
      Point3F storedVelocity;
      F32 size;
      Point2F cell;
      F32 angle;
      F32 damping;
   };
   const Row rows[] = {
       {Point3F(3000, 0, 4000), 6, 157, 1999, Point3F(1200, 0, 1600), 1.5f, Point2F(0, 0.5f), 0.57f, 0.8498f},
       {Point3F(0, 0, -500), 0, 0, 0, Point3F(0, 0, -500), 6.25f, Point2F(0, 0), 0.0f, 0.65f},
       {Point3F(1000, 0, 0), 1, 99, 500, Point3F(1000, 0, 0), 3.75f, Point2F(0.5f, 0), 0.99f, 0.75f},
       {Point3F(0, 0, 0), 3, 100, 1000, Point3F(0, 0, 0), 6.25f, Point2F(0.5f, 0.5f), 0.0f, 0.65f},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.r1);
      GivenDraws draws{row.r1, row.r2, row.r3};
      const BloodDrop drop(Point3F(10, 20, 30), row.velocity, 5, 2000.0f, draws);
      EXPECT_EQ(draws.used(), 3u);
      EXPECT_NEAR((drop.velocity - row.storedVelocity).len(), 0.0f, 1e-2f);
      EXPECT_NEAR(drop.size, row.size, 1e-5f);
      EXPECT_EQ(drop.cellOffset, row.cell);
      EXPECT_NEAR(drop.angle, row.angle, 1e-6f);
      EXPECT_NEAR(drop.damping, row.damping, 1e-5f);
      EXPECT_EQ(drop.variant, 5);
      EXPECT_FALSE(drop.landed);
      EXPECT_STREQ(drop.name, "");
      EXPECT_EQ(drop.position, Point3F(10, 20, 30));
   }
   // Angle 0: the corners are the axis-aligned square.
   GivenDraws draws{0, 0, 0};
   const BloodDrop square(Point3F(0, 0, 0), Point3F(0, 0, 0), 0, 2000.0f, draws);
   const Point2F expected[4] = {Point2F(-6.25f, -6.25f), Point2F(6.25f, -6.25f), Point2F(6.25f, 6.25f),
                                Point2F(-6.25f, 6.25f)};
   for (S32 i = 0; i < 4; i++)
      EXPECT_EQ(square.corners[i], expected[i]);
   // Turned: each corner rotated about the origin.
   GivenDraws turned{0, 50, 0};
   const BloodDrop half(Point3F(0, 0, 0), Point3F(0, 0, 0), 0, 2000.0f, turned);
   EXPECT_NEAR(half.corners[1].x, 6.25f * std::cos(0.5f) + 6.25f * std::sin(0.5f), 1e-4f);
   EXPECT_NEAR(half.corners[1].y, 6.25f * std::sin(0.5f) - 6.25f * std::cos(0.5f), 1e-4f);
}

TEST_F(BloodRecordsTest, ADropFallsLandsAndStopsSidewaysAtAWall)
{
   GivenDraws draws{0, 0, 1000}; // damping 0.65
   BloodDrop drop(Point3F(0, 0, 50), Point3F(0, 0, 0), 1, 2000.0f, draws);
   drop.step(state.get());
   EXPECT_NEAR(drop.velocity.z, -175.0f, 1e-4f);
   EXPECT_NEAR(drop.position.z, 50.0f - 0.7f, 1e-4f);
   EXPECT_EQ(drop.variant, 2);
   S32 steps = 1;
   while (!drop.landed && steps < 100)
   {
      drop.step(state.get());
      steps++;
   }
   EXPECT_TRUE(drop.landed);
   EXPECT_EQ(drop.position.z, 0.0f);
   EXPECT_EQ(drop.velocity, Point3F(0, 0, 0));

   // Thrown at a wall 10 units away: the first even look whose look-ahead (velocity x 0.002) meets
   // it stops the sideways motion, and the drop falls straight down from there.
   addWall(10, -50, 10, 100);
   GivenDraws again{0, 0, 1000};
   BloodDrop thrown(Point3F(0, 0, 100), Point3F(2000, 0, 0), 0, 2000.0f, again);
   thrown.damping = 1.0f;
   thrown.step(state.get());
   EXPECT_EQ(thrown.velocity.x, 0.0f);
   EXPECT_NEAR(thrown.position.x, 8.0f, 1e-4f);
   EXPECT_EQ(thrown.variant, 1);
   const F32 x = thrown.position.x;
   for (S32 i = 0; i < 5; i++)
      thrown.step(state.get());
   EXPECT_EQ(thrown.position.x, x);

   // An odd look does not look ahead.
   GivenDraws odd{0, 0, 1000};
   BloodDrop passing(Point3F(0, 0, 100), Point3F(2000, 0, 0), 1, 2000.0f, odd);
   passing.damping = 1.0f;
   passing.step(state.get());
   EXPECT_EQ(passing.velocity.x, 2000.0f);
}

TEST_F(BloodRecordsTest, ADropWithExplodedValuesStopsCounting)
{
   GivenDraws draws{0, 0, 0};
   BloodDrop drop(Point3F(200000, 0, 100), Point3F(0, 0, 0), 2, 2000.0f, draws);
   drop.step(state.get());
   EXPECT_EQ(drop.variant, 2);
   // Still falling until it lands.
   EXPECT_LT(drop.position.z, 100.0f);
}

TEST_F(BloodRecordsTest, MarksGoOnTheNearestNormalWallWithinReach)
{
   // Blood direction (250, 0): the segment reaches 56.57 units in +x from the unit at the origin.
   struct Row
   {
      const char* what;
      F32 wallAt;
      bool low;
      F32 lowAt;
      bool placed;
   };
   const Row rows[] = {
       {"50 units", 50, false, 0, true},
       {"60 units", 60, false, 0, false},
       {"behind a low wall", 50, false, 30, false},
       {"a low wall alone", 40, true, 0, false},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      clearWalls();
      addWall(row.wallAt, -100, 10, 200, row.low);
      if (row.lowAt > 0)
         addWall(row.lowAt, -100, 5, 200, true);
      GivenDraws draws{6};
      WallBloodMark mark;
      EXPECT_EQ(mark.place(state.get(), Point3F(0, 0, 20), Point2F(250, 0), draws), row.placed);
      EXPECT_EQ(mark.placed, row.placed);
      EXPECT_EQ(mark.variant, 2);
      EXPECT_EQ(mark.source, Point3F(0, 0, 20));
      EXPECT_EQ(mark.direction, Point3F(1, 0, 1));
      EXPECT_EQ(mark.fade, row.placed ? 1.0f : 0.0f);
      if (row.placed)
      {
         EXPECT_NEAR(mark.position.x, row.wallAt, 1e-3f);
         EXPECT_EQ(mark.position.z, 40.0f);
         EXPECT_EQ(mark.materialIndex, -1);
         // The mark's y axis is the wall's normal.
         MatrixF turned;
         mark.rotation.toMatrix(&turned);
         EXPECT_NEAR(std::fabs(turned.getColumn(1).x), 1.0f, 1e-4f);
      }
   }
   // Blood straight along y: the segment reaches 80 units (toward -y, the blood's y being
   // mirrored): a wall 81 units away gets no mark, one 79 units away does.
   clearWalls();
   addWall(-100, -86, 200, 5);
   GivenDraws draws{0};
   WallBloodMark far;
   EXPECT_FALSE(far.place(state.get(), Point3F(0, 0, 0), Point2F(0, 1e6f), draws));
   clearWalls();
   addWall(-100, -84, 200, 5);
   GivenDraws near{0};
   WallBloodMark close;
   EXPECT_TRUE(close.place(state.get(), Point3F(0, 0, 0), Point2F(0, 1e6f), near));
   // The source keeps the unit's position with y mirrored, placed or not.
   WallBloodMark mirrored;
   mirrored.place(state.get(), Point3F(3, 7, 20), Point2F(250, 0), near);
   EXPECT_EQ(mirrored.source, Point3F(3, -7, 20));
   // No state: nothing to cast against.
   WallBloodMark none;
   EXPECT_FALSE(none.place(nullptr, Point3F(0, 0, 0), Point2F(250, 0), near));
}

TEST_F(BloodRecordsTest, AWallTouchingTheUnitIsPassedOver)
{
   // The wall the unit leans on is hit at distance 0: the mark goes on the next wall along.
   addWall(-10, -100, 10, 200);
   addWall(40, -100, 10, 200);
   GivenDraws draws{1};
   WallBloodMark mark;
   EXPECT_TRUE(mark.place(state.get(), Point3F(0, 0, 20), Point2F(250, 0), draws));
   EXPECT_NEAR(mark.position.x, 40.0f, 1e-3f);
}

TEST_F(BloodRecordsTest, OfTwoWallsHitAtOneDistanceTheLaterTestedTakesTheMark)
{
   // A low wall and a normal wall share the face at x = 50. The turn's cast lists the wall tested
   // later first among equal distances, and that one decides; the state's hit list is kept.
   struct Row
   {
      const char* what;
      bool firstLow;
      bool placed;
   };
   const Row rows[] = {{"normal, then low", false, false}, {"low, then normal", true, true}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      clearWalls();
      addWall(50, -100, 10, 200, row.firstLow);
      addWall(50, -100, 5, 200, !row.firstLow);
      state->hits.clear();
      SegmentHit kept;
      kept.distance = 7.0f;
      state->hits.push_back(kept);
      GivenDraws draws{0};
      WallBloodMark mark;
      EXPECT_EQ(mark.place(state.get(), Point3F(0, 0, 0), Point2F(250, 0), draws), row.placed);
      ASSERT_EQ(state->hits.size(), 1u);
      EXPECT_EQ(state->hits[0].distance, 7.0f);
   }
}

TEST_F(BloodRecordsTest, AMarkFadesToItsFloorIn136Ticks)
{
   WallBloodMark mark;
   mark.fade = 1.0f;
   mark.decay = 1.0f;
   for (S32 tick = 1; tick <= 136; tick++)
   {
      const F32 decay = mark.fadeStep();
      EXPECT_FLOAT_EQ(decay, mark.decay);
      if (tick == 135)
      {
         EXPECT_GT(mark.fade, 0.05f);
      }
   }
   EXPECT_EQ(mark.fade, 0.05f);
   mark.fadeStep();
   EXPECT_EQ(mark.fade, 0.05f);
   EXPECT_NEAR(mark.decay, std::pow(0.6f, 137.0f), 1e-30f);
}

TEST_F(BloodRecordsTest, NoBloodEffectUntilOneIsNamed)
{
   static S32 started = 0;
   started = 0;
   void (*previous)(const BloodDrop&, GamePlayer&) = gSpawnBloodEffectHook;
   gSpawnBloodEffectHook = [](const BloodDrop&, GamePlayer&) { started++; };
   setDefaultPlayerBloodEffect(nullptr);
   GivenDraws draws{0, 0, 0};
   const BloodDrop drop(Point3F(0, 0, 0), Point3F(0, 0, 0), 0, 2000.0f, draws);
   GamePlayer unit;
   spawnBloodEffect(drop, unit);
   EXPECT_EQ(started, 0);
   Con::evaluateScript("setDefaultPlayerBloodEffect(\"bloodSquirt\");");
   EXPECT_STREQ(defaultPlayerBloodEffect(), "bloodSquirt");
   spawnBloodEffect(drop, unit);
   EXPECT_EQ(started, 1);
   setDefaultPlayerBloodEffect(nullptr);
   gSpawnBloodEffectHook = previous;
}
