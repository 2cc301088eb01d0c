// Zones built vertex by vertex from a script, and the working-room picks.

#include "console/sim.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/lot.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ComplexTriggersTest
{
using LevelPrepTest::LevelFixture;

// The fixture drives the generator through script calls on "prep" and through direct access to the
// same generator's state. Tests fill the working rooms with room() or the state's lists, run a
// script method, then check the string it returns, the state or the level. Room picks return the
// zone's name, and an empty string when there is nothing to give.
class ComplexTriggers : public LevelFixture
{
protected:
   // The state is looked up from the inherited script object, so the base SetUp has to run first.
   void SetUp() override
   {
      LevelFixture::SetUp();
      state = &LevelGen::complexRecurseStateOf(*script);
   }

   /// A room record over a w by h rectangle at x, with the given edge types listed.
   void room(const char* name, F32 x, F32 w, F32 h, std::initializer_list<S32> edgeTypes = {}, F32 y = 0)
   {
      // Edges go into the state's shared wallEdges list and the record keeps only their indices.
      // Entries of wallEdges must therefore stay in place for as long as a record refers to them.
      ComplexRoomRecord record;
      record.zone = zone(name, x, y, w, h);
      for (S32 type : edgeTypes)
      {
         WallEdgeRecord edge;
         edge.type = type;
         state->wallEdges.push_back(edge);
         // The edge was just appended, so its index is the new size minus one: the first edge of a
         // test gets 0.
         record.addEdge(S32(state->wallEdges.size()) - 1);
      }
      // Rooms are listed in call order, which decides which one getNextRoomAndRemove takes and
      // which wins a tie.
      state->workingRooms.push_back(record);
   }

   ComplexRecurseState* state = nullptr;
};

// The first four points run up, right and down, with a signed area of -10000, so the stored
// outline has to be turned round and the lot flagged. The second shape has a signed area of +5000,
// so its lot stays unflagged.
TEST_F(ComplexTriggers, ClockwisePointsAreStoredCounterClockwiseAndMarkTheLot)
{
   Lot* lot = new Lot();
   ASSERT_TRUE(lot->registerWithSimNamed("lotObject"));
   eval("prep.startAddComplexTrigger();");
   eval("prep.complexTriggerAddVert(0, 0);");
   eval("prep.complexTriggerAddVert(0, 100);");
   eval("prep.complexTriggerAddVert(100, 100);");
   eval("prep.complexTriggerAddVert(100, 0);");
   eval("prep.finishAddComplexTrigger(\"shapeA\", \"lotObject\");");
   // Finishing does not use up the pending vertices: this second zone comes from the same four
   // points. A lot name that matches nothing does not stop the zone from being made.
   eval("prep.finishAddComplexTrigger(\"shapeB\", \"noSuchLot\");");
   EXPECT_TRUE(lot->outlineReversed);
   GameTrigger* a = encounter->findTrigger("shapeA");
   ASSERT_NE(a, nullptr);
   EXPECT_TRUE(isPositiveWinding(a->getWorldOutline()));
   EXPECT_NE(encounter->findTrigger("shapeB"), nullptr);

   Lot* other = new Lot();
   ASSERT_TRUE(other->registerWithSimNamed("lotOther"));
   eval("prep.startAddComplexTrigger();");
   eval("prep.complexTriggerAddVert(0, 0);");
   eval("prep.complexTriggerAddVert(100, 0);");
   eval("prep.complexTriggerAddVert(100, 100);");
   eval("prep.finishAddComplexTrigger(\"shapeC\", \"lotOther\");");
   EXPECT_FALSE(other->outlineReversed);

   // The wall is built from the three vertices already used for shapeC, with no new start call.
   eval("prep.finishAddComplexTriggerAsWall(true, false, false, 0);");
   ASSERT_EQ(encounter->terrain->walls.size(), 1u);
   EXPECT_TRUE(encounter->terrain->walls[0]->lowWall);
   lot->deleteObject();
   other->deleteObject();
}

// One outline is entered once and finished as three walls. Each must still have four points, which
// shows that the pending vertices survive every finish.
TEST_F(ComplexTriggers, WallsTakeTheirFlagsAndThePendingOutline)
{
   eval("prep.startAddComplexTrigger();");
   for (const char* vert : {"0, 0", "0, 100", "100, 100", "100, 0"})
      eval((std::string("prep.complexTriggerAddVert(") + vert + ");").c_str());
   struct Row
   {
      const char* args;
      bool low;
      bool skipClipping;
      U8 curtain;
   };
   // Script flags may be written as words in either case or as numbers. The first argument sets
   // lowWall, the second clipExcluded and the fourth the curtain value; the third has no
   // expectation here.
   const Row rows[] = {
       {"true, false, false, 0", true, false, 0},
       {"0, 1, 0, 3", false, true, 3},
       {"FALSE, TRUE, 1, 2", false, true, 2},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.args);
      const U32 before = encounter->terrain->walls.size();
      eval((std::string("prep.finishAddComplexTriggerAsWall(") + row.args + ");").c_str());
      ASSERT_EQ(encounter->terrain->walls.size(), before + 1);
      WallBase* wall = encounter->terrain->walls.last();
      EXPECT_EQ(wall->lowWall, row.low);
      EXPECT_EQ(wall->clipExcluded, row.skipClipping);
      EXPECT_EQ(wall->curtain, row.curtain);
      Vector<Point2F> outline;
      wall->getOutlinePoints(outline);
      EXPECT_EQ(outline.size(), 4u);
   }
}

TEST_F(ComplexTriggers, GlobalFormsUseTheCurrentEncounter)
{
   // The global functions have no object to work on, so they need the manager's current encounter.
   // With it taken away below, the same call only prints a line.
   manager->setEncounter(encounter);
   eval("startAddComplexTrigger();");
   eval("complexTriggerAddVert(0, 0);");
   eval("complexTriggerAddVert(50, 0);");
   eval("complexTriggerAddVert(50, 50);");
   eval("finishAddComplexTrigger(\"globalShape\");");
   EXPECT_NE(encounter->findTrigger("globalShape"), nullptr);
   manager->setEncounter(nullptr);
   VL2Test::ConsoleCapture capture;
   eval("finishAddComplexTrigger(\"globalShape2\");");
   EXPECT_TRUE(capture.contains("finishAddComplexTrigger: no current encounter"));
}

// Both forms make zones of the level: turn 0 and creation time -11.1, as the level's other zones.
TEST_F(ComplexTriggers, FinishedZonesBelongToTheLevel)
{
   manager->setEncounter(encounter);
   // The method form on the encounter's script object, and the function form on the current one.
   for (const char* form : {"prep.", ""})
   {
      const std::string prefix = form;
      const std::string name = prefix.empty() ? "functionShape" : "methodShape";
      eval(prefix + "startAddComplexTrigger();");
      for (const char* vertex : {"0, 0", "50, 0", "50, 50"})
         eval(prefix + "complexTriggerAddVert(" + vertex + ");");
      // The method form is given a lot name as second argument, empty here, while the function
      // form gets the zone name alone.
      eval(prefix + "finishAddComplexTrigger(\"" + name + "\"" + (prefix.empty() ? "" : ", \"\"") + ");");
      const GameTrigger* zone = encounter->findTrigger(name.c_str());
      ASSERT_NE(zone, nullptr) << name;
      EXPECT_EQ(zone->team, 0) << name;
      EXPECT_FLOAT_EQ(zone->creationTag, -11.1f) << name;
   }
   manager->setEncounter(nullptr);
}

// The areas are 50, 80 and 80. The tie goes to r80a, which is earlier in the list. Looking up a
// room by point leaves the list as it is, so the count stays at 2.
TEST_F(ComplexTriggers, PicksBySizeAndEdge)
{
   room("r50", 0, 5, 10);
   room("r80a", 100, 8, 10, {WallEdgeExternal});
   room("r80b", 200, 10, 8);
   EXPECT_EQ(eval("prep.getLargestRoomAndRemove();"), "r80a");
   EXPECT_EQ(eval("prep.getNRooms();"), "2");
   EXPECT_EQ(eval("prep.getWorkingRoomContainingPoint(202, 2);"), "r80b");
   EXPECT_EQ(eval("prep.getWorkingRoomContainingPoint(900, 2);"), "");
   EXPECT_EQ(eval("prep.getNRooms();"), "2");
   EXPECT_EQ(eval("prep.getNextRoomAndRemove();"), "r50");

   // Only the rooms are cleared. The wall edges stay, and the new records take the indices after
   // them.
   state->workingRooms.clear();
   room("edgeA", 0, 10, 10, {WallEdgeExternal});
   // One edge that is not internal is enough to rule a room out, even beside an internal one. With
   // both rooms ruled out, nothing is returned or removed.
   room("edgeB", 100, 10, 10, {WallEdgeInternal, WallEdgeRoomCutIn});
   EXPECT_EQ(eval("prep.getLargestRoomNotOnEdgeAndRemove();"), "");
   EXPECT_EQ(eval("prep.getNRooms();"), "2");
   // With an area of 25 against 100 this room is the smallest, yet it is picked because its only
   // edge is internal.
   room("inner", 200, 5, 5, {WallEdgeInternal});
   EXPECT_EQ(eval("prep.getLargestRoomNotOnEdgeAndRemove();"), "inner");
}

TEST_F(ComplexTriggers, DistancePicksNeedTheConfluxZone)
{
   room("near", 0, 10, 10, {}, -95);
   // The centre is (400, 400), 500 from the middle of each side of the conflux zone made below.
   // The centre of "near" is (5, -90), about 395 from the nearest middle.
   room("far", 395, 10, 10, {}, 395);
   VL2Test::ConsoleCapture capture;
   // The refusal removes nothing: both rooms are still there for the picks that follow.
   EXPECT_EQ(eval("prep.getFurthestRoomFromExternalAndRemove();"), "");
   EXPECT_TRUE(capture.contains("getFurthestRoomFromExternalAndRemove: no conflux node trigger set"));
   state->confluxNodeTrigger = zone("conflux", -100, -100, 1000, 1000);
   // Every edge of the conflux zone is outside: the room in its middle lies furthest from them.
   EXPECT_EQ(eval("prep.getFurthestRoomFromExternalAndRemove();"), "far");
   room("far2", 395, 10, 10, {}, 395);
   // Fraction 0: candidates strictly beyond the nearest; here only "far2".
   EXPECT_EQ(eval("prep.getRoomXFarFromExternalAndRemove(0);"), "far2");
   // The only room left sets the nearest distance itself, so none lies strictly beyond it and the
   // room is returned all the same.
   EXPECT_EQ(eval("prep.getRoomXFarFromExternalAndRemove(0);"), "near");

   // A lone candidate is still drawn: the platform generator moves on by one draw.
   Platform::setRandomSeed(7);
   // This stands for the draw among one candidate. The value drawn next is what must come up after
   // the pick below, once the same seed is set again.
   Platform::randomIntBetween(0, 0);
   const S32 afterOneDraw = Platform::randomIntBetween(0, 1 << 30);
   room("alone", 0, 10, 10, {}, -95);
   Platform::setRandomSeed(7);
   EXPECT_EQ(eval("prep.getRoomXFarFromExternalAndRemove(0.5);"), "alone");
   EXPECT_EQ(Platform::randomIntBetween(0, 1 << 30), afterOneDraw);
}

// Rooms all as far from the outside as each other leave no room beyond the threshold: the first
// one at that distance goes, whatever the fraction.
TEST_F(ComplexTriggers, RoomsEquallyFarFromTheOutsideGiveTheFirst)
{
   state->confluxNodeTrigger = zone("conflux", -100, -100, 1000, 1000);
   // Centres (400, 0) and (800, 400), each 100 from the middle of the nearest outside edge.
   room("top", 395, 10, 10, {}, -5);
   // Listed second at the same distance of 100, this room must stay behind when "top" is taken.
   room("right", 795, 10, 10, {}, 395);
   EXPECT_EQ(eval("prep.getRoomXFarFromExternalAndRemove(0.5);"), "top");
   EXPECT_EQ(eval("prep.getNRooms();"), "1");
}

TEST_F(ComplexTriggers, EmptyListsAndMissingZones)
{
   // No conflux zone is set here, yet the distance picks report the empty list, so that check
   // comes before the one for the zone. Several calls share one message, which names a different
   // function from the one called.
   struct Row
   {
      const char* call;
      const char* line;
   } rows[] = {
       {"prep.getNextRoomAndRemove();",
        "getLargestComplexRoomAndRemove: asking for a room when there are none left"},
       {"prep.getLargestRoomAndRemove();",
        "getLargestComplexRoomAndRemove: asking for a room when there are none left"},
       {"prep.getLargestRoomNotOnEdgeAndRemove();",
        "getLargestComplexRoomAndRemove: asking for a room when there are none left"},
       {"prep.getWorkingRoomContainingPoint(0, 0);",
        "getLargestComplexRoomAndRemove: asking for a room when there are none left"},
       {"prep.getFurthestRoomFromExternalAndRemove();",
        "getFurthestRoomFromExternalAndRemove: asking for a room when there are none left"},
       {"prep.getRoomXFarFromExternalAndRemove(0.5);",
        "getRoomXFarFromExternalAndRemove: asking for a room when there are none left"},
       {"prep.removeAllRoomsOutsideOfTrigger(\"none\");", "Couldn't find trigger with name: none"},
       {"prep.makeFoyerZone(\"none\");", "makeFoyerZone: could not find trigger with name none"},
   };
   for (const Row& row : rows)
   {
      // A fresh capture for each row keeps a line printed by an earlier call from satisfying a
      // later one.
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval(row.call), "") << row.call;
      EXPECT_TRUE(capture.contains(row.line)) << row.call;
   }
}

// Rooms go straight into complexRooms because room() would fill the working list, which
// setupWorkingRoomsList is to do here.
TEST_F(ComplexTriggers, WorkingListCopiesTheGeneratedRoomsAndDropsOutsiders)
{
   ComplexRoomRecord inside;
   inside.zone = zone("in", 0, 0, 10, 10);
   ComplexRoomRecord outside;
   outside.zone = zone("out", 500, 0, 10, 10);
   state->complexRooms.push_back(inside);
   state->complexRooms.push_back(outside);
   eval("prep.setupWorkingRoomsList();");
   EXPECT_EQ(eval("prep.getNRooms();"), "2");
   // The zone spans -5 to 95 both ways, so it holds "in" at 0 to 10 and leaves out "out" at x 500.
   zone("keep", -5, -5, 100, 100);
   eval("prep.removeAllRoomsOutsideOfTrigger(\"keep\");");
   EXPECT_EQ(eval("prep.getNRooms();"), "1");
   EXPECT_EQ(eval("prep.getNextRoomAndRemove();"), "in");
   // Removals touched the working list only; the generated rooms are both still there.
   EXPECT_EQ(state->complexRooms.size(), 2u);
}
TEST_F(ComplexTriggers, FinishingWithoutAnEncounterSaysSo)
{
   // No newEncounter call is made on this object, so it has no level. Vertices can still be added,
   // and the finishing calls are what report it.
   ScriptEncounter* empty = new ScriptEncounter();
   ASSERT_TRUE(empty->registerWithSimNamed("noEncounter"));
   eval("noEncounter.startAddComplexTrigger();");
   eval("noEncounter.complexTriggerAddVert(0, 0);");
   eval("noEncounter.complexTriggerAddVert(50, 0);");
   eval("noEncounter.complexTriggerAddVert(50, 50);");
   for (const char* call : {"noEncounter.finishAddComplexTrigger(\"shape\", \"\");",
                            "noEncounter.finishAddComplexTriggerAsWall(0, 0, 0, 0);",
                            "noEncounter.importAnyBakedRoomsAndBuildings();"})
   {
      VL2Test::ConsoleCapture capture;
      eval(call);
      const std::vector<std::string>& lines = capture.lines();
      // Counting the exact line, not just looking for it, also catches a message printed twice by
      // one call.
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "No encounter loaded"), 1) << call;
   }
   empty->deleteObject();
}
} // namespace ComplexTriggersTest
