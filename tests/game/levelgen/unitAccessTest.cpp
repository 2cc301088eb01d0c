// Access checks of a finished level: reachability between units and between zones, moving units
// that cannot stand or reach the others, and spare points near a named unit.

#include "game/encounter/levelPrepFixture.h"
#include "game/world/objectBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace UnitAccessTest
{
using LevelPrepTest::LevelFixture;

class UnitAccess : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      zone("gameZone", 0, 0, 1000, 1000);
   }
   UnitEntry* named(const char* text, S32 team, F32 x, F32 y)
   {
      encounter->addUnit(Point2F(x, y), team, nullptr, text, true);
      return encounter->unitEntries.last();
   }
};

// Every pair must be able to stand and reach each other; at the first pair that cannot, the pieces
// pasted over a zone's edge go and the answer is false.
TEST_F(UnitAccess, TestForAccess)
{
   EXPECT_EQ(eval("prep.testForAccess();"), "1"); // no units
   named("a*0", 1, 100, 100);
   EXPECT_EQ(eval("prep.testForAccess();"), "1"); // one unit
   named("b*0", 2, 300, 100);
   EXPECT_EQ(eval("prep.testForAccess();"), "1");

   // A wall across the whole level cuts the two apart.
   wall(200, -50, 20, 1100);
   WallBase* edgePiece = wall(600, 600, 10, 10);
   edgePiece->pastedOverEdge = true;
   wall(700, 700, 10, 10);
   // Placed objects pasted over an edge leave the object list as well.
   for (bool pasted : {true, false})
   {
      ObjectBase* mine = createNewObjectOfType(OT_Mine);
      mine->setRect(RectF(798, 798, 4, 4));
      mine->position.set(800, 800);
      mine->pastedOverEdge = pasted;
      encounter->objects.push_back(mine);
   }
   script->patherState = nullptr; // the level changed: the pather's state is made again
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("prep.testForAccess();"), "0");
   EXPECT_TRUE(console.contains("CANT FIND PATH BETWIXT  100.00, 100.00  300.00, 100.00"));
   EXPECT_EQ(encounter->terrain->walls.size(), 2u);
   for (const WallBase* w : encounter->terrain->walls)
      EXPECT_FALSE(w->pastedOverEdge);
   ASSERT_EQ(encounter->objects.size(), 1u);
   EXPECT_FALSE(encounter->objects[0]->pastedOverEdge);
}

// Units that cannot stand where they are score lowest and move next to the best unit of their team;
// a unit whose team has no best unit stays put; with every pair scoring nothing moves.
TEST_F(UnitAccess, MoveInaccessibleUnits)
{
   named("a*0", 1, 100, 100);
   named("b*0", 1, 300, 100);
   named("c*0", 2, 100, 400);
   named("d*0", 2, 300, 400);
   eval("prep.moveInnaccessibleUnits();");
   const Point2F before[] = {Point2F(100, 100), Point2F(300, 100), Point2F(100, 400), Point2F(300, 400)};
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(encounter->unitEntries[i]->startPosition(), before[i]) << i;

   wall(580, 580, 40, 40);
   UnitEntry* stuck = named("e*0", 1, 600, 600);
   stuck->plans[0] = GameTest::stayMoveStayPlan(Point2F(600, 600), Point2F(650, 650));
   UnitEntry* loner = named("f*0", 0, 600, 600); // neither team 1 nor 2: it goes to team 2's best
   script->patherState = nullptr;
   eval("prep.moveInnaccessibleUnits();");
   const Point2F moved = stuck->startPosition();
   EXPECT_LE((moved - Point2F(100, 100)).len(), 29.0f * 1.4143f); // a spot 25 around, then (4, 4)
   EXPECT_EQ(stuck->plans[0]->edges.size(), 1u);
   // A unit of another team goes beside the best unit of team 2.
   EXPECT_LE((loner->startPosition() - Point2F(100, 400)).len(), 29.0f * 1.4143f);
}

// A pair is searched for a path only when one of its units is a militia side unit: a wall between
// two ordinary units does not lower their scores, one with a militia unit beyond it does.
TEST_F(UnitAccess, OnlyPairsWithAMilitiaUnitMustFindAPath)
{
   named("a*0", 1, 100, 100);
   named("b*0", 1, 100, 300);
   UnitEntry* beyond = named("c*0", 2, 500, 100);
   wall(300, -50, 20, 1100);
   const struct
   {
      bool militia;
      bool moves;
   } cases[] = {{false, false}, {true, true}};
   for (const auto& c : cases)
   {
      beyond->unit->militiaSideUnit = c.militia;
      script->patherState = nullptr;
      eval("prep.moveInnaccessibleUnits();");
      EXPECT_EQ(beyond->startPosition() != Point2F(500, 100), c.moves) << "militia " << c.militia;
   }
}

TEST_F(UnitAccess, SparePointsNearANamedUnit)
{
   named("bob*0", 1, 500, 500);
   seed(2);
   const std::string point = eval("prep.getMiniDeployPointWithLOSToAgent(bob, 30);");
   F32 x = 0, y = 0;
   ASSERT_EQ(std::sscanf(point.c_str(), "%f %f", &x, &y), 2);
   EXPECT_LE(std::fabs(x - 500.0f), 30.0f);
   EXPECT_LE(std::fabs(y - 500.0f), 30.0f);

   struct Row
   {
      const char* call;
      const char* line;
   } rows[] = {
       {"prep.getMiniDeployPointWithLOSToAgent(alice, 30);",
        "getMiniDeployPointWithLOSToAgent: Didn't find unit/agent with name alice"},
       // Radius 0 tests the unit's own spot, which the unit itself fills.
       {"prep.getMiniDeployPointWithLOSToAgent(bob, 0);",
        "getMiniDeployPointWithLOSToAgent: Couldn't find a valid space for bob"},
   };
   for (const Row& row : rows)
   {
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(eval(row.call), "-1 -1") << row.call;
      EXPECT_TRUE(console.containsIgnoringCase(row.line)) << row.call;
   }
}

TEST_F(UnitAccess, ZonesConnectedOrNot)
{
   zone("left", 50, 50, 100, 100);
   zone("right", 800, 50, 100, 100);
   EXPECT_EQ(eval("prep.areTheseTwoZonesUnnavigableToEachother(left, left);"), "0");
   EXPECT_EQ(eval("prep.areTheseTwoZonesUnnavigableToEachother(left, right);"), "0");
   wall(400, -50, 20, 1100);
   script->patherState = nullptr;
   EXPECT_EQ(eval("prep.areTheseTwoZonesUnnavigableToEachother(left, right);"), "1");
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("prep.areTheseTwoZonesUnnavigableToEachother(left, nothing);"), "0");
   EXPECT_TRUE(console.contains("areTheseTwoZonesUnnavigableToEachother could not find trigger " +
                                ConsoleTest::spelling("nothing")));
}
// Points are drawn where a unit may be placed: a zone that lies almost wholly outside the game
// zone is judged by the sliver inside it, which a straight way joins to the other zone.
TEST_F(UnitAccess, ZonePointsAreDrawnWhereAUnitMayBePlaced)
{
   zone("mostlyOutside", -9000, 50, 9030, 100);
   zone("right", 800, 50, 100, 100);
   for (S32 value = 1; value <= 10; value++)
   {
      seed(value);
      script->patherState = nullptr;
      EXPECT_EQ(eval("prep.areTheseTwoZonesUnnavigableToEachother(mostlyOutside, right);"), "0")
          << "seed " << value;
   }
}

} // namespace UnitAccessTest
