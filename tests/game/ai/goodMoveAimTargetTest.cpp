#include "game/ai/goodMoveAimTarget.h"

#include "game/ai/charon.h"
#include "game/gameTestSupport.h"
#include "game/world/angleGeometry.h"
#include "game/world/gameTerrain.h"

namespace
{
/// A unit of team 1 at the middle of a 2000 x 2000 zone, nothing around it unless a test adds it.
class MoveAimFixture : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      planner.gameZoneRect = RectF(0, 0, 2000, 2000);
      datablock.standRunSpeed = 3.2f;
      unit = new GamePlayer();
      unit->team = 1;
      unit->dataBlock = &datablock;
      unit->visionAngle = 110.0f;
      unit->setPosition(position);
      state->addUnit(unit);
   }
   void addWall(F32 x, F32 y, F32 w, F32 h, bool low = false)
   {
      state->terrain->walls.push_back(GameTest::makeBoxWall(x, y, w, h, low));
   }
   F32 rays(F32 from, F32 to)
   {
      F32 sum = 0.0f;
      for (S32 k = 1; k <= 21; k++)
         sum += rateAimRay(planner, position, GameMath::angleLerpTurning(from, to, F32(k) / 22.0f, 1), false,
                           *state, *unit);
      return sum;
   }

   const Point2F position = Point2F(1000, 1000);
   Charon planner;
   GamePlayerData datablock;
   GamePlayer* unit = nullptr;
};

TEST_F(MoveAimFixture, ReachRectangles)
{
   GamePlayer* a = new GamePlayer();
   a->dataBlock = &datablock;
   a->setPosition(Point2F(1000, 1000));
   GamePlayer* b = new GamePlayer();
   b->dataBlock = &datablock;
   b->setPosition(Point2F(1600, 900));
   // A unit whose lower corner falls on (0, 0) leaves the rectangle empty and takes the upper one.
   GamePlayer* c = new GamePlayer();
   c->dataBlock = &datablock;
   c->setPosition(Point2F(250, 250));
   const struct
   {
      Vector<GamePlayer*> units;
      RectF reach;
   } cases[] = {
       {{}, RectF(0, 0, 0, 0)},
       {{a}, RectF(750, 750, 500, 500)},
       {{a, b}, RectF(750, 650, 1100, 600)},
       {{c}, RectF(500, 500, 0, 0)},
   };
   for (const auto& k : cases)
      EXPECT_EQ(Charon::teamReachRect(k.units), k.reach) << k.units.size();
   delete a;
   delete b;
   delete c;
}

TEST_F(MoveAimFixture, RayRatings)
{
   // A solid wall 100 north and a low wall 50 east of the unit.
   addWall(900, 880, 200, 20);
   addWall(1050, 900, 10, 200, true);
   const struct
   {
      F32 heading;
      bool ducking;
      RectF enemyReach;
      F32 rating;
   } cases[] = {
       {180.0f, false, RectF(0, 0, 0, 0), 3.65f},          // open: capped at 365, one hundredth
       {180.0f, false, RectF(900, 1200, 200, 50), 365.0f}, // crossing the enemy's reach
       {180.0f, false, RectF(900, 990, 200, 50), 365.0f},  // starting inside it
       {0.0f, false, RectF(0, 0, 0, 0), 1.0f},             // the wall at 100
       {0.0f, false, RectF(900, 700, 200, 50), 1.0f},      // the reach lies behind the wall
       {90.0f, false, RectF(0, 0, 0, 0), 3.65f},           // sight passes over the low wall
       {90.0f, true, RectF(0, 0, 0, 0), 0.5f},             // unless the unit ducks behind it
   };
   for (const auto& k : cases)
   {
      planner.team2Reach = k.enemyReach;
      EXPECT_NEAR(rateAimRay(planner, position, k.heading, k.ducking, *state, *unit), k.rating, 1e-3f)
          << k.heading << " ducking " << k.ducking;
   }
   // Team 2 units look at team 1's reach.
   unit->team = 2;
   planner.team1Reach = RectF(900, 1200, 200, 50);
   planner.team2Reach = RectF(0, 0, 0, 0);
   EXPECT_NEAR(rateAimRay(planner, position, 180.0f, false, *state, *unit), 365.0f, 1e-3f);
   // The game zone cuts the ray short.
   planner.gameZoneRect = RectF(0, 0, 2000, 1100);
   EXPECT_NEAR(rateAimRay(planner, position, 180.0f, false, *state, *unit), 1.0f, 1e-3f);
}

TEST_F(MoveAimFixture, ConeEdgesAtADepthChange)
{
   // A short wall about 100 north, spanning headings from about -27 to 5.
   addWall(950, 880, 60, 20);
   const struct
   {
      F32 from, to;
      F32 bonus;
   } cases[] = {
       {3.0f, 60.0f, 800.0f},    // start edge hits, 5 degrees inside misses
       {8.0f, 65.0f, 0.0f},      // start edge misses
       {-80.0f, -22.0f, 800.0f}, // end edge hits, 5 degrees inside misses
       {-15.0f, 0.0f, 0.0f},     // both edges on the wall
       {3.0f, -22.0f, 1600.0f},  // the long way round: both edges at the wall's ends
   };
   for (const auto& k : cases)
      EXPECT_NEAR(rateAimCone(planner, position, k.from, k.to, false, *state, *unit) - rays(k.from, k.to),
                  k.bonus, 1e-2f)
          << k.from << " to " << k.to;
}

TEST_F(MoveAimFixture, SearchRanges)
{
   // An empty reach is nowhere, not a point at the origin that the ray toward it would cross.
   EXPECT_NEAR(rateAimRay(planner, position, -45.0f, false, *state, *unit), 3.65f, 1e-4f);

   // On open ground every cone rates the same, so the first sample of the range wins.
   const struct
   {
      Point2F lookAt;
      F32 viewAngle;
      F32 heading;
   } cases[] = {
       {Point2F(0, 0), 110.0f, -180.0f + 360.0f * 0.005f},      // the whole circle
       {Point2F(1100, 1000), 110.0f, 35.0f + 110.0f * 0.005f},  // around heading 90
       {Point2F(1100, 1000), 360.0f, -90.0f + 360.0f * 0.005f}, // a full view: the whole circle from 90 + 180
       {Point2F(0.001f, 0), 110.0f, 0.0f},                      // not exactly (0, 0): not the whole circle
   };
   for (const auto& k : cases)
   {
      unit->visionAngle = k.viewAngle;
      Point2F target = getGoodMoveAimTarget(planner, *unit, *state, position, k.lookAt, false);
      EXPECT_NEAR((target - position).len(), 100.0f, 1e-3f);
      if (k.lookAt.x == 0.001f)
      {
         const F32 g = GameMath::headingOf(k.lookAt - position);
         EXPECT_NEAR(GameMath::headingOf(target - position), GameMath::wrapAngle180(g - 55.0f + 0.55f),
                     1e-2f);
         continue;
      }
      EXPECT_NEAR(GameMath::headingOf(target - position), k.heading, 1e-2f)
          << k.lookAt.x << " " << k.viewAngle;
   }
}
} // namespace
