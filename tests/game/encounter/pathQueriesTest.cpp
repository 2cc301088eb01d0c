// Path and sight answers for an encounter being prepared: plan stops out of walls (doors opened for
// the while), escape routes away from the enemies, and how far a line runs.

#include "game/ai/charon.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"

#include <cstdio>

namespace
{
using LevelPrepTest::LevelFixture;

class PathQueries : public LevelFixture
{
protected:
   /// A plan of three edges: a stop at a, a move to b, a stop at b.
   static Plan* stopMoveStop(const char* name, const Point2F& a, const Point2F& b)
   {
      Plan* plan = new Plan();
      plan->name = gInternTable->intern(name);
      PlanTimeEdge* first = new PlanTimeEdge();
      first->setStartPosition(a);
      PlanPosEdge* move = new PlanPosEdge();
      move->setStartPosition(a);
      move->setEndPosition(b);
      PlanTimeEdge* last = new PlanTimeEdge();
      last->setStartPosition(b);
      plan->edges.push_back(first);
      plan->edges.push_back(move);
      plan->edges.push_back(last);
      return plan;
   }
};

TEST_F(PathQueries, StopsLeaveWallsButPanicPlansAndDoorsStay)
{
   zone("gameZone", 0, 0, 1000, 1000);
   wall(90, 90, 30, 30);
   WallBase* door = wall(490, 490, 30, 30);
   door->isDoor = true;
   UnitEntry* entry = unit(1, 600, 600);
   entry->plans.push_back(stopMoveStop("moves", Point2F(100, 100), Point2F(300, 300)));
   entry->plans.push_back(stopMoveStop("panic", Point2F(100, 100), Point2F(300, 300)));
   entry->plans.push_back(stopMoveStop("through", Point2F(500, 500), Point2F(700, 700)));

   VL2Test::ConsoleCapture console;
   eval("prep.makeAllPathsValid();");
   EXPECT_TRUE(console.contains("run preGenStage first"));

   eval("prep.preGenStage();");
   eval("prep.makeAllPathsValid();");
   EXPECT_TRUE(console.contains("Making all paths valid"));
   EXPECT_TRUE(console.contains("Finished making all paths valid"));

   const Plan& moved = *entry->plans[1];
   const Point2F spot = moved.edges[0]->getStartWaypoint().position;
   EXPECT_NE(spot, Point2F(100, 100));
   EXPECT_EQ(moved.edges[1]->getStartWaypoint().position, spot);
   // The leg may now turn round the wall's corner; it still ends at the second stop.
   EXPECT_EQ(moved.edges.last()->getStartWaypoint().position, Point2F(300, 300));

   const Plan& panic = *entry->plans[2];
   EXPECT_EQ(panic.edges[0]->getStartWaypoint().position, Point2F(100, 100));
   EXPECT_EQ(panic.edges[1]->getStartWaypoint().position, Point2F(100, 100));

   // The door was open while the stops were tested, and is closed again.
   EXPECT_EQ(entry->plans[3]->edges[0]->getStartWaypoint().position, Point2F(500, 500));
   EXPECT_FALSE(door->isOpen);

   // The game zone the pather was given is replaced: the new one serves.
   eval("prep.getGamezoneToContain(gameZone);");
   entry->plans[1]->edges[0]->setStartPosition(Point2F(100, 100));
   eval("prep.makeAllPathsValid();");
   EXPECT_EQ(entry->plans[1]->edges[0]->getStartWaypoint().position, spot);
}

TEST_F(PathQueries, LegsAreRoutedAroundWallsOnTheGraphTheAIShares)
{
   zone("gameZone", 0, 0, 1000, 1000);
   wall(390, 0, 20, 800);
   UnitEntry* entry = unit(1, 100, 900);
   entry->plans.push_back(stopMoveStop("across", Point2F(200, 400), Point2F(600, 400)));

   VL2Test::ConsoleCapture console;
   gNeedToRedoNavNodesAndGrid = false;
   eval("prep.preGenStage();");
   // The match rebuilds its own graph and grid later; doors count as open only while these are made.
   EXPECT_TRUE(gNeedToRedoNavNodesAndGrid);
   EXPECT_FALSE(gIgnoreDoorsForPathing);
   eval("prep.printNavNodes();");
   const S32 nodes = S32(script->pather.getNodes().size());
   ASSERT_GT(nodes, 0);
   EXPECT_TRUE(console.contains(("n nav nodes: " + std::to_string(nodes)).c_str()));
   EXPECT_EQ(S32(Pather::aiPather()->getNodes().size()), nodes);
   // The planner's rating grid was rebuilt for this encounter.
   ASSERT_NE(Charon::matchPlanner(), nullptr);
   EXPECT_NE(Charon::matchPlanner()->grid.get(), nullptr);

   eval("prep.makeAllPathsValid();");
   const Plan& plan = *entry->plans[1];
   ASSERT_GT(plan.edges.size(), 3u);
   EXPECT_EQ(plan.edges[0]->getStartWaypoint().position, Point2F(200, 400));
   EXPECT_EQ(plan.edges.last()->getStartWaypoint().position, Point2F(600, 400));
   // Every inserted stop lies past the wall's open end, and the legs join up.
   for (U32 i = 2; i + 1 < plan.edges.size(); i += 2)
      EXPECT_GT(plan.edges[i]->getStartWaypoint().position.y, 800.0f) << "stop " << i;
   for (U32 i = 0; i + 1 < plan.edges.size(); i++)
      EXPECT_EQ(plan.edges[i]->getEndWaypoint().position, plan.edges[i + 1]->getStartWaypoint().position)
          << "edge " << i;
}

TEST_F(PathQueries, ThePathingDiagnosticRoutesOnTheRunningMatch)
{
   VL2Test::ConsoleCapture console;
   eval("testPathingBug();");
   EXPECT_TRUE(console.contains("testPathingBug: no current turn"));

   zone("gameZone", 1800, 2800, 500, 600);
   wall(1900, 3080, 250, 20);
   StrongRefPtr<TurnState> state(new TurnState());
   state->terrain = encounter->terrain;
   manager->setEncounter(encounter);
   manager->setTurnState(state);
   eval("testPathingBug();");
   EXPECT_TRUE(console.contains("n nav nodes: "));
   EXPECT_TRUE(console.contains("n path nodes: "));
   EXPECT_FALSE(console.contains("no path"));
   manager->setTurnState(nullptr);
}

TEST_F(PathQueries, TheCastDiagnosticSaysWhetherItsFixedLineIsBlocked)
{
   VL2Test::ConsoleCapture console;
   eval("testBrokenCastRay();");
   EXPECT_TRUE(console.contains("testBrokenCastRay: no current turn"));

   // The line from (2450.6, 1512.3) to (2260.1, 351) passes x = 2350 at y = 900.
   const RectF area(2000, 0, 1000, 2000);
   StrongRefPtr<TurnState> state(new TurnState());
   state->terrain = encounter->terrain;
   manager->setTurnState(state);
   // Each row adds its wall: first one beside the line, then one across it.
   const struct
   {
      RectF wall;
      const char* line;
   } rows[] = {
       {RectF(2600, 900, 100, 20), "anything between 2440, 1512 and 2260, 350: 0"},
       {RectF(2300, 900, 100, 20), "anything between 2440, 1512 and 2260, 350: 1"},
   };
   for (const auto& row : rows)
   {
      wall(row.wall.point.x, row.wall.point.y, row.wall.extent.x, row.wall.extent.y);
      encounter->terrain->rebuildCells(area, state);
      VL2Test::ConsoleCapture each;
      eval("testBrokenCastRay();");
      EXPECT_TRUE(each.contains(row.line)) << row.line;
   }
   manager->setTurnState(nullptr);
}

TEST_F(PathQueries, EscapeRoutes)
{
   zone("gameZone", 0, 0, 300, 400);
   const F32 reach = 500.0f;
   unit(1, 100, 200)->unit->id = 10;
   unit(2, 100, 100);
   unit(3, 100, 300);
   std::string single = eval("findEscapeRoute(prep, 10, 100, 200);");
   EXPECT_EQ(single, "100 " + std::to_string(S32(200 + reach)));

   unit(2, 200, 200);
   unit(2, 0, 200);
   // Headings -90, 0 and 90 ... the unit at (100, 100) lies at heading 0; without it the two gaps tie.
   encounter->unitEntries[1]->unit->team = 3;
   EXPECT_EQ(eval("findEscapeRoute(prep, 10, 100, 200);"), "100 -300");

   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("findEscapeRoute(prep, 99, 100, 200);"), "");
   EXPECT_TRUE(console.contains("findEscapeRoute: no player with id 99"));
}

// A unit in a dead end of walls looks out of its open side; with a look point it keeps within its
// view of that direction.
TEST_F(PathQueries, IntelligentAnglesLookWhereTheViewIsOpen)
{
   zone("gameZone", 0, 0, 1000, 1000);
   wall(380, 380, 240, 20);
   wall(380, 600, 240, 20);
   wall(380, 400, 20, 200);
   GamePlayer* soldier = unit(1, 500, 500)->unit;
   soldier->id = 10;
   soldier->visionAngle = 90.0f;

   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("getIntelligentAngleFor(prep, 500, 500, 0, 0, 10);"), "");
   EXPECT_TRUE(console.contains("run preGenStage first"));
   eval("prep.preGenStage();");

   auto pointOf = [](const std::string& text)
   {
      Point2F p;
      EXPECT_EQ(std::sscanf(text.c_str(), "%f %f", &p.x, &p.y), 2) << text;
      return p;
   };
   const Point2F open = pointOf(eval("getIntelligentAngleFor(prep, 500, 500, 0, 0, 10);"));
   EXPECT_NEAR((open - Point2F(500, 500)).len(), 100.0f, 0.01f);
   EXPECT_GT(open.x, 580.0f) << open.x << " " << open.y;

   // Looking at the back wall the search stays within the unit's 90 degree view around it.
   const Point2F back = pointOf(eval("getIntelligentAngleFor(prep, 500, 500, 300, 500, 10);"));
   EXPECT_NEAR((back - Point2F(500, 500)).len(), 100.0f, 0.01f);
   EXPECT_LT(back.x, 500.0f - 70.0f) << back.x << " " << back.y;

   EXPECT_EQ(eval("getIntelligentAngleFor(prep, 500, 500, 0, 0, 99);"), "");
   EXPECT_TRUE(console.contains("getIntelligentAngleFor : couldnt find player"));
}

TEST_F(PathQueries, CastLimits)
{
   {
      // Without a game zone there are no edges to clamp to.
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(eval("getCastRayLimitFor(prep, 500, 200, true, true);"), "0 0");
      EXPECT_TRUE(console.contains("ScriptEncounter::spawnUnitsWallWise: couldn't find a gameZone"));
   }
   zone("gameZone", 100, 100, 800, 600);
   wall(600, 380, 20, 40);
   struct Row
   {
      const char* call;
      const char* expected;
   } rows[] = {
       {"getCastRayLimitFor(prep, 500, 200, true, false);", "-100000 100000"},
       {"getCastRayLimitFor(prep, 500, 200, true, true);", "100 900"},
       {"getCastRayLimitFor(prep, 500, 400, true, true);", "100 600"},
       {"getCastRayLimitFor(prep, 500, 400, false, false);", "-100000 100000"},
       {"getCastRayLimitFor(prep, 500, 400, false, true);", "100 700"},
       {"getCastRayLimitFor(nobody, 500, 400, false, true);", "0 0"},
   };
   for (const Row& row : rows)
      EXPECT_EQ(eval(row.call), row.expected) << row.call;
}
} // namespace
