// Patrol routes: registration and its limits, exact and prefix lookups with the used flags, loops
// and part-way starts, units put on routes with their facing, the start checks, and mines, smoke
// and gas at a route's start.

#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/plans/order.h"
#include "game/world/angleGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PatrolRoutesTest
{
using LevelPrepTest::LevelFixture;

class PatrolRoutes : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      zone("gameZone", 0, 0, 2000, 2000);
   }
   /// A route staying at each point in turn, with a move between.
   static Plan* route(const char* name, std::initializer_list<Point2F> points)
   {
      Plan* plan = DedavudeZozoroz::makeBasePlan(*points.begin());
      plan->name = gInternTable->intern(name);
      bool first = true;
      for (const Point2F& p : points)
      {
         if (!first)
            plan->addWaypoint(p, 100.0f);
         first = false;
      }
      return plan;
   }
   static std::vector<Point2F> stays(const Plan& plan)
   {
      std::vector<Point2F> out;
      for (const PlanEdge* edge : plan.edges)
         if (edge->isTimeEdge())
            out.push_back(const_cast<PlanEdge*>(edge)->getStartWaypoint().position);
      return out;
   }
   static bool endsReturningToStart(Plan& plan)
   {
      const OrderStack* stack =
          plan.edges.last()->stacks.empty() ? nullptr : plan.edges.last()->stacks.last();
      return stack && !stack->orders.empty() && stack->orders.last()->type == OT_ReturnToStartOrder;
   }
};

TEST_F(PatrolRoutes, RegistryAndLookups)
{
   ASSERT_TRUE(LevelGen::addPatrolRoute(*script, route("patrol_a", {Point2F(100, 100), Point2F(200, 100)})));
   ASSERT_TRUE(LevelGen::addPatrolRoute(*script, route("Patrol_b", {Point2F(300, 100)})));
   ASSERT_TRUE(LevelGen::addPatrolRoute(*script, route("guard_c", {Point2F(400, 100)})));
   // A route with a waypoint inside a wall is dropped.
   wall(480, 80, 40, 40);
   EXPECT_FALSE(
       LevelGen::addPatrolRoute(*script, route("patrol_bad", {Point2F(100, 300), Point2F(500, 100)})));
   EXPECT_EQ(eval("prep.nPatrolRoutes;"), "3");
   EXPECT_EQ(eval("prep.patrolRouteName[1];"), "Patrol_b");

   struct Row
   {
      const char* call;
      const char* result;
   } rows[] = {
       {"prep.hasPatrolRouteWithName(patrol_a);", "1"},
       {"prep.hasPatrolRouteWithName(patrol);", "0"},
       {"prep.getNPatrolRoutesWithPrefix(PATROL);", "2"},
       {"prep.getNPatrolRoutesWithPrefix(\"\");", "3"},
       {"prep.getNthPatrolRouteWithPrefix(patrol, 1);", "Patrol_b"},
       {"prep.getNthPatrolRouteWithPrefix(patrol, 2);", ""},
       {"prep.getNthPatrolRouteWithPrefix(patrol, -1);", "patrol_a"},
       {"prep.getUnusedPatrolRouteWithPrefix(guard);", "guard_c"},
   };
   for (const Row& row : rows)
      EXPECT_EQ(eval(row.call), row.result) << row.call;

   eval("prep.setPatrolRouteAsUsed(patrol_a);");
   EXPECT_EQ(eval("prep.getUnusedPatrolRouteWithPrefix(patrol);"), "Patrol_b");
   EXPECT_EQ(eval("prep.getNPatrolRoutesWithPrefix(patrol);"), "1");
   EXPECT_EQ(eval("prep.hasPatrolRouteWithName(patrol_a);"), "1"); // exact lookups see used routes
}

TEST_F(PatrolRoutes, TheRouteAfterTheLimitIsNotAdded)
{
   const S32 limit = ScriptEncounter::kMaxPatrolRoutes;
   for (S32 i = 0; i < limit; i++)
      ASSERT_TRUE(LevelGen::addPatrolRoute(*script, route("r", {Point2F(100, 100)})));
   EXPECT_FALSE(LevelGen::addPatrolRoute(*script, route("r", {Point2F(100, 100)})));
   EXPECT_EQ(script->nPatrolRoutes, limit);
}

// A loop walks back the same way and returns to its start; a part-way start rotates the plan to the
// stay the fraction of the way along and keeps the return at the end.
TEST_F(PatrolRoutes, LoopsAndPartWayStarts)
{
   const Point2F a(100, 100), b(200, 100), c(300, 100);
   StrongRefPtr<Plan> loop(route("loop", {a, b, c}));
   LevelGen::closePatrolLoop(*loop);
   EXPECT_EQ(stays(*loop), (std::vector<Point2F>{a, b, c, b, a}));
   EXPECT_TRUE(endsReturningToStart(*loop));

   struct Row
   {
      F32 fraction;
      std::vector<Point2F> stays;
   } rows[] = {
       {0.5f, {c, b, a, a, b}},
       {1.0f, {a, b, c, b, a}}, // the turning point is the last edge: nothing changes
       {2.0f, {a, b, c, b, a}},
   };
   for (const Row& row : rows)
   {
      StrongRefPtr<Plan> plan(route("loop", {a, b, c}));
      LevelGen::closePatrolLoop(*plan);
      LevelGen::startPatrolPartWay(*plan, row.fraction);
      EXPECT_EQ(stays(*plan), row.stays) << row.fraction;
      EXPECT_TRUE(endsReturningToStart(*plan)) << row.fraction;
   }

   StrongRefPtr<Plan> single(route("one", {a}));
   LevelGen::closePatrolLoop(*single);
   EXPECT_EQ(single->edges.size(), 1u);
   EXPECT_TRUE(endsReturningToStart(*single));
}

TEST_F(PatrolRoutes, UnitsOnRoutes)
{
   datablock("patrolData");
   Plan* facing = route("walk_facing", {Point2F(100, 100), Point2F(100, 300)});
   facing->patrolFacing = 77;
   ASSERT_TRUE(LevelGen::addPatrolRoute(*script, facing));
   ASSERT_TRUE(
       LevelGen::addPatrolRoute(*script, route("walk_heading", {Point2F(500, 500), Point2F(700, 500)})));

   const std::string first = eval("prep.addUnitWithPatrolRoute(patrolData, 2, walk, 0, \"p*0*x\", true);");
   UnitEntry* entry = encounter->findUnitEntry(std::stoi(first));
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(entry->startPosition(), Point2F(100, 100));
   EXPECT_EQ(stays(*entry->plans[0]), (std::vector<Point2F>{Point2F(100, 100), Point2F(100, 300)}));
   EXPECT_STREQ(entry->unit->nameString, "p*77*x"); // the route's facing beats random facing
   EXPECT_EQ(entry->flagB, 1);

   const std::string second = eval("prep.addUnitWithPatrolRoute(patrolData, 2, walk, 0, \"q*0\", false);");
   entry = encounter->findUnitEntry(std::stoi(second));
   ASSERT_NE(entry, nullptr);
   // Facing from the first waypoint to the second: due east.
   char expected[32];
   std::snprintf(expected, sizeof(expected), "q*%d", S32(std::floor(GameMath::headingOf(Point2F(200, 0)))));
   EXPECT_STREQ(entry->unit->nameString, expected);

   struct Row
   {
      const char* call;
      const char* result;
      std::string line;
   } rows[] = {
       {"prep.addUnitWithPatrolRoute(noSuchData, 2, walk, 0, \"\", 0);", "-1",
        "addUnitWithPatrolRoute: Could not find datablock: " + ConsoleTest::spelling("noSuchData")},
       {"prep.addUnitWithPatrolRoute(patrolData, 2, walk, 0, \"\", 0);", "-1",
        "addUnitWithPatrolRoute: Could not find patrol route: walk"},
   };
   for (const Row& row : rows)
   {
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(eval(row.call), row.result) << row.call;
      EXPECT_TRUE(console.contains(row.line)) << row.call;
   }
}

// A unit started part of the way along its route walks from the stay the fraction points at; a
// start that has become blocked since the route was laid out is reported.
TEST_F(PatrolRoutes, UnitsStartedPartWayAlongARoute)
{
   datablock("patrolData");
   const Point2F a(100, 100), b(200, 100), c(300, 100);
   ASSERT_TRUE(LevelGen::addPatrolRoute(*script, route("open_walk", {a, b, c})));
   ASSERT_TRUE(LevelGen::addPatrolRoute(
       *script, route("blocked_walk", {a + Point2F(0, 400), b + Point2F(0, 400), c + Point2F(0, 400)})));

   VL2Test::ConsoleCapture console;
   const std::string open = eval("prep.addUnitWithPatrolRoute(patrolData, 2, open, 0.5, \"p*0\", true);");
   UnitEntry* entry = encounter->findUnitEntry(std::stoi(open));
   ASSERT_NE(entry, nullptr);
   EXPECT_TRUE(console.contains("Applying patrol route open_walk to unit id " + open));
   EXPECT_EQ(stays(*entry->plans[0]), (std::vector<Point2F>{b, c, a}));
   EXPECT_EQ(entry->unit->getPosition(), a); // the unit stands at the route's start
   EXPECT_EQ(entry->startPosition(), b);
   EXPECT_FALSE(console.contains("ENDED UP BEING INVALID"));

   // The second stay of the other route is walled in after the route was registered.
   wall(180, 480, 40, 40);
   const std::string blocked =
       eval("prep.addUnitWithPatrolRoute(patrolData, 2, blocked, 0.5, \"q*0\", true);");
   entry = encounter->findUnitEntry(std::stoi(blocked));
   ASSERT_NE(entry, nullptr);
   EXPECT_TRUE(console.contains("ENDED UP BEING INVALID"));
   // Moving it to the route's start again measures from where the unit stands: the plan stays.
   EXPECT_EQ(entry->unit->getPosition(), a + Point2F(0, 400));
   EXPECT_EQ(entry->startPosition(), b + Point2F(0, 400));
}

TEST_F(PatrolRoutes, StartChecksAndObjectsAtTheStart)
{
   ASSERT_TRUE(LevelGen::addPatrolRoute(*script, route("spot", {Point2F(600, 600), Point2F(700, 600)})));
   unit(1, 650, 600);
   EXPECT_EQ(eval("prep.checkRouteDoesntStartTooCloseToDeployedUnit(spot, 40);"), "1");
   EXPECT_EQ(eval("prep.checkRouteDoesntStartTooCloseToDeployedUnit(spot, 60);"), "0");
   EXPECT_EQ(eval("prep.checkRouteDoesntStartTooCloseToDeployedUnit(nothing, 1);"), "0");
   {
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(eval("prep.checkRouteIsInGoodSpawnAreaIfExists(spot);"), "1");
      EXPECT_TRUE(console.contains("no goodSpawnAreaForLargeLevels!"));
   }
   zone("goodSpawnAreaForLargeLevels", 0, 0, 500, 500);
   EXPECT_EQ(eval("prep.checkRouteIsInGoodSpawnAreaIfExists(spot);"), "0");
   EXPECT_EQ(eval("prep.checkRouteIsInGoodSpawnAreaIfExists(nothing);"), "0");

   EXPECT_EQ(eval("prep.addMineAtRoutePoint(spot);"), "1");
   EXPECT_EQ(eval("prep.addMineAtRoutePoint(spot);"), "1");
   EXPECT_EQ(eval("prep.getUnusedPatrolRouteWithPrefix(spot);"), "spot"); // mines leave it unused
   EXPECT_EQ(eval("prep.addExplodedSmokeAtRoute(spot);"), "1");
   EXPECT_EQ(eval("prep.getUnusedPatrolRouteWithPrefix(spot);"), "");
   EXPECT_EQ(eval("prep.addExplodedToxicGasAtRoute(spot);"), "1");
   EXPECT_EQ(eval("prep.addMineAtRoutePoint(nothing);"), "0");
   const S32 types[] = {OT_Mine, OT_Mine, OT_SmokeGrenade, OT_ToxicGasGrenade};
   ASSERT_EQ(encounter->objects.size(), 4u);
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(encounter->objects[i]->objectType, types[i]);
      EXPECT_EQ(encounter->objects[i]->getPosition(), Point2F(600, 600));
   }
   EXPECT_NE(encounter->objects[0]->id, encounter->objects[1]->id);
}
} // namespace PatrolRoutesTest
