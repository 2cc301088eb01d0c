#include "game/ai/aimFinder.h"

#include "game/ai/charon.h"
#include "game/ai/grid.h"
#include "game/ai/gridPathSearch.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/world/angleGeometry.h"
#include "game/world/gameTerrain.h"

#include <memory>

namespace
{
using GameMath::headingOf;

/// A 2000 x 2000 zone, a planner with a grid over it and two datablocks (unarmed and armed).
class AimFinderFixture : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      zoneRect = RectF(0, 0, 2000, 2000);
      zone.reset(new GameTrigger("gameZone", zoneRect));
      manager->setGameZoneTrigger(zone.get());
      unarmed.weaponTypeValue = GPWT_Empty;
      armed.weaponTypeValue = GPWT_Sniper;
   }
   void TearDown() override
   {
      Charon::setMatchPlanner(nullptr);
      planner.grid = nullptr;
      manager->setGameZoneTrigger(nullptr);
      GameTest::TurnFixture::TearDown();
   }
   void buildGrid()
   {
      planner.grid = new Grid();
      planner.grid->init(nullptr, nullptr);
      planner.gameZoneRect = zoneRect;
   }
   GamePlayer* addUnit(S32 team, const Point2F& at, GamePlayerData& datablock)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = 10 + S32(state->units.size());
      unit->team = team;
      unit->dataBlock = &datablock;
      unit->setRect(RectF(0, 0, 16, 16));
      unit->setPosition(at);
      state->addUnit(unit);
      return unit;
   }
   F32 aimHeading(const Point2F& aim, const Point2F& position) { return headingOf(aim - position); }

   RectF zoneRect;
   std::unique_ptr<GameTrigger> zone;
   Charon planner;
   GamePlayerData unarmed;
   GamePlayerData armed;
};

TEST_F(AimFinderFixture, WithoutEnemiesThereIsNothingToAimAt)
{
   buildGrid();
   addUnit(2, Point2F(300, 300), unarmed);
   addUnit(1, Point2F(400, 300), armed);
   Point2F aim(5, 5);
   F32 score = 7.0f;
   Point2F result = findGoodAimDirectionForPosition(aim, Point2F(1000, 1000), *state, Point2F(0, 0), false,
                                                    {}, 1, nullptr, 0.0f, score, zoneRect, &planner);
   EXPECT_EQ(aim, Point2F(0, 0));
   EXPECT_EQ(result, Point2F(0, 0));
   EXPECT_EQ(score, -1.0f);
}

TEST_F(AimFinderFixture, OpenGroundKeepsTheLowestHeading)
{
   buildGrid();
   const Point2F position(1000, 1000);
   const struct
   {
      Point2F hint;
      F32 heading;
   } cases[] = {
       // Every direction sees as far: the first heading wins.
       {Point2F(0, 0), -179.0f},
       // With a hint at heading 90 only headings whose 110-degree view holds it count; 35 is the first.
       {Point2F(1100, 1000), 35.0f},
       // A hint at heading -90: the first heading whose view reaches it is -145.
       {Point2F(900, 1000), -145.0f},
   };
   for (const auto& c : cases)
   {
      Point2F aim;
      F32 score = -5.0f;
      findGoodAimDirectionForPosition(aim, position, *state, c.hint, false, {Point2F(1500, 1500)}, 1, nullptr,
                                      0.0f, score, zoneRect, &planner);
      EXPECT_NEAR(aimHeading(aim, position), c.heading, 1e-3f) << c.hint.x;
      EXPECT_NEAR((aim - position).len(), 200.0f, 1e-3f);
      EXPECT_EQ(score, 0.0f);
   }
}

TEST_F(AimFinderFixture, SightDistanceAlongAHeading)
{
   // A solid wall 100 north of the position and a low wall 100 east of it.
   state->terrain->walls.push_back(GameTest::makeBoxWall(900, 880, 200, 20));
   state->terrain->walls.push_back(GameTest::makeBoxWall(1100, 900, 20, 200, true));
   const Point2F position(1000, 1000);
   const struct
   {
      F32 heading;
      bool ducking;
      RectF zone;
      F32 distance;
   } cases[] = {
       {0.0f, false, RectF(0, 0, 2000, 2000), 100.0f},
       {90.0f, false, RectF(0, 0, 2000, 2000), 500.0f}, // over the low wall
       {90.0f, true, RectF(0, 0, 2000, 2000), 100.0f},  // a ducking unit sees it
       {180.0f, false, RectF(0, 0, 2000, 2000), 500.0f},
       // Cut at the zone: the answer is still the range.
       {180.0f, false, RectF(0, 0, 2000, 1200), 500.0f},
   };
   for (const auto& c : cases)
      EXPECT_NEAR(sightDistanceAlong(c.heading, position, *state, c.ducking, 500.0f, c.zone), c.distance,
                  1e-2f)
          << c.heading << " ducking " << c.ducking;
}

TEST_F(AimFinderFixture, ThreatFromTeamDistances)
{
   buildGrid();
   GridCell* c = planner.grid->cellAt(Point2F(510, 510));
   const struct
   {
      S32 team, slot;
      F32 distance;
      F32 threat;
   } cases[] = {
       {1, 2, 0.0f, 1.0f},     {1, 2, 1171.875f, 0.5f}, {1, 2, 2343.75f, 0.0f},
       {2, 1, 234.375f, 0.9f}, {1, 1, 0.0f, 0.0f}, // team 1 fears team 2's slot only
       {0, 3, 3000.0f, 0.0f},                      // team 0 reads slot 3, which starts far
   };
   for (const auto& k : cases)
   {
      for (F32& slot : c->teamDistance)
         slot = 3000.0f;
      c->teamDistance[k.slot] = k.distance;
      EXPECT_NEAR(threatAtPoint(Point2F(510, 510), false, {}, &planner, k.team), k.threat, 1e-5f)
          << k.team << " slot " << k.slot;
   }
   // Off the grid nothing is known: no threat.
   EXPECT_EQ(threatAtPoint(Point2F(-50, 10), false, {}, &planner, 1), 0.0f);

   // Without a planner the walking distance to the nearest enemy decides.
   Charon::setMatchPlanner(&planner);
   EXPECT_NEAR(threatAtPoint(Point2F(510, 510), false, {Point2F(510, 510)}, nullptr, 1), 1.0f, 1e-5f);
   EXPECT_NEAR(threatAtPoint(Point2F(510, 510), false, {Point2F(5000, 5000), Point2F(910, 510)}, nullptr, 1),
               1.0f - 400.0f / 2343.75f, 1e-4f);

   // Along a ray the samples stop at the zone's edge.
   c->teamDistance[2] = 0.0f;
   EXPECT_NEAR(threatAlongRay(90.0f, Point2F(310, 510), 0.0f, 1000.0f, false, {}, zoneRect, &planner, 1),
               1.0f, 1e-5f);
   EXPECT_EQ(threatAlongRay(90.0f, Point2F(310, 510), 0.0f, 1000.0f, false, {}, RectF(0, 0, 500, 2000),
                            &planner, 1),
             0.0f);
}

TEST_F(AimFinderFixture, TheCornerAnEnemyCanReachIsWatched)
{
   // A wall to the north-east of the position: rays at small positive headings hit it, heading 0
   // passes its west end. Team 2 can walk to the ground behind it.
   state->terrain->walls.push_back(GameTest::makeBoxWall(1010, 880, 400, 20));
   buildGrid();
   findGridPath(Point2F(1200, 600), Point2F(-1, -1), *planner.grid, nullptr, true, 2, nullptr);
   const Point2F position(1000, 1000);
   Point2F aim;
   F32 score = 0.0f;
   findGoodAimDirectionForPosition(aim, position, *state, Point2F(0, 0), false, {Point2F(1200, 600)}, 1,
                                   nullptr, 1000.0f, score, zoneRect, &planner);
   EXPECT_GT(score, 0.0f);
   // The corner lies between heading 0 and heading 6; the chosen view holds it.
   const F32 heading = aimHeading(aim, position);
   EXPECT_TRUE(GameMath::angleInArc(3.0f, heading - 55.0f, heading + 55.0f)) << heading;

   // Without the enemies' distances the corner is harmless again and the open side wins.
   for (S32 column = 0; column < planner.grid->columns; column++)
      for (S32 row = 0; row < planner.grid->rows; row++)
         planner.grid->cell(column, row)->teamDistance[2] = 3000.0f;
   findGoodAimDirectionForPosition(aim, position, *state, Point2F(0, 0), false, {Point2F(1200, 600)}, 1,
                                   nullptr, 1000.0f, score, zoneRect, &planner);
   EXPECT_EQ(score, 0.0f);
   EXPECT_FALSE(GameMath::angleInArc(aimHeading(aim, position), 1.0f, 80.0f));
}
} // namespace

namespace
{
/// A plan of one movement edge to the end point with one stack of orders of the given types.
struct AimPlan
{
   explicit AimPlan(std::initializer_list<S32> types)
   {
      PlanPosEdge* edge = new PlanPosEdge();
      edge->start.position = Point2F(900, 1000);
      edge->end.position = Point2F(1000, 1000);
      OrderStack* stack = new OrderStack();
      for (S32 type : types)
      {
         Order* order = createOrderOfType(type);
         EXPECT_NE(order, nullptr) << type;
         if (!order)
            continue;
         order->targetPoint = Point2F(-1, -1);
         stack->orders.push_back(order);
      }
      edge->stacks.push_back(stack);
      plan.edges.push_back(edge);
   }
   Point2F target(S32 index) { return plan.edges[0]->stacks[0]->orders[index]->targetPoint; }

   Plan plan;
};

TEST_F(AimFinderFixture, ThePlansLastAimOrderIsAimed)
{
   buildGrid();
   GamePlayer* unit = addUnit(1, Point2F(900, 1000), armed);
   const Vector<Point2F> enemies = {Point2F(1500, 1500)};
   const Point2F end(1000, 1000);
   const Point2F aimed = end + GameMath::headingToDirection(-179.0f) * 200.0f;
   const Point2F untouched(-1, -1);

   // The focus order wins over a later "Aim Here" order.
   AimPlan both({OT_MoveAimFocusOrder, OT_DuckOrder, OT_MoveAimOrder2});
   aimPlanFinalOrder(*state, both.plan, enemies, *unit, planner);
   EXPECT_NEAR(both.target(0).x, aimed.x, 1e-3f);
   EXPECT_NEAR(both.target(0).y, aimed.y, 1e-3f);
   EXPECT_EQ(both.target(2), untouched);

   AimPlan aimHere({OT_MoveAimOrder2, OT_MoveAimOrder2});
   aimPlanFinalOrder(*state, aimHere.plan, enemies, *unit, planner);
   EXPECT_EQ(aimHere.target(0), untouched);
   EXPECT_NEAR(aimHere.target(1).x, aimed.x, 1e-3f);

   AimPlan none({OT_DuckOrder});
   aimPlanFinalOrder(*state, none.plan, enemies, *unit, planner);
   EXPECT_EQ(none.target(0), untouched);

   Plan empty;
   aimPlanFinalOrder(*state, empty, enemies, *unit, planner);
}
} // namespace
