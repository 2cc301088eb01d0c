// Junction outlines from road arms, and designer-drawn buildings, rooms, doorways and quadrants read
// into the building maker's lists.

#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace NetworkPolygonTest
{
using LevelPrepTest::LevelFixture;

// Puts "return " before the text so that the value of the call comes back as a string, numbers
// included. The text must be one call with its closing semicolon.
std::string run(const std::string& text)
{
   return Con::evaluateScript(("return " + text).c_str());
}

TEST(NetworkPolygon, JunctionVerticesByArms)
{
   // The width is laid off to either side of an arm's centre line: for the corner with width 2,
   // arm 0 has its sides at y = 2 and y = -2, arm 1 at x = 2 and x = -2, and the outline's
   // vertices are their crossings (2, -2) and (-2, 2).
   struct Row
   {
      const char* what;
      std::vector<Point2F> ends;
      F32 width;
      std::vector<std::string> vertices;
   } rows[] = {
       {"one arm", {Point2F(0, 10)}, 2, {"2 0", "-2 0"}},
       {"a straight road", {Point2F(0, -10), Point2F(0, 10)}, 3, {"3 0", "-3 0"}},
       {"a corner", {Point2F(10, 0), Point2F(0, -10)}, 2, {"2 -2", "-2 2"}},
   };
   // The check after this loop reads the outline the last row leaves behind, so the corner must
   // stay last in the table.
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      run("networkPolyStart(0, 0);");
      // An arm ending about 0.7 from the centre is refused with -1 and uses up no id: the next arm
      // still gets 0.
      EXPECT_EQ(run("networkPolyAddEdge(0.5, 0.5, 1);"), "-1");
      for (U32 i = 0; i < row.ends.size(); i++)
         EXPECT_EQ(run("networkPolyAddEdge(" + std::to_string(row.ends[i].x) + ", " +
                       std::to_string(row.ends[i].y) + ", " + std::to_string(row.width) + ");"),
                   std::to_string(i));
      run("networkPolyFinish();");
      ASSERT_EQ(run("networkPolyGetNVerts();"), std::to_string(row.vertices.size()));
      for (U32 k = 0; k < row.vertices.size(); k++)
      {
         // Printed to whole units: the crossings come out within float rounding of them.
         const std::string text = run("networkPolyGetVert(" + std::to_string(k) + ");");
         F32 x = 0, y = 0;
         ASSERT_EQ(std::sscanf(text.c_str(), "%f %f", &x, &y), 2) << text;
         // Going through whole numbers also turns a tiny negative such as -0.0000001 into "0",
         // where printing the rounded float would give "-0" and fail the text comparison.
         const std::string rounded =
             std::to_string(S32(std::lround(x))) + " " + std::to_string(S32(std::lround(y)));
         EXPECT_EQ(rounded, row.vertices[k]) << text;
      }
      EXPECT_EQ(run("networkPolyHasVert1ForEdgeId(0);"), "1");
      EXPECT_EQ(run("networkPolyHasVert2ForEdgeId(0);"), "1");
   }
   // The corner: arm 0 (heading 90) ends between the vertex after arm 1 and the one after itself.
   EXPECT_EQ(run("networkPolyGetVert1ForEdgeId(0);").substr(0, 1), "2");
}

// The 17 arms are 0.3 radians apart, 4.8 in total and so less than a full turn: no two share a
// heading, and only their number is at fault. The outline then stays empty.
TEST(NetworkPolygon, TooManyArmsAndBadIndexes)
{
   run("networkPolyStart(0, 0);");
   for (S32 i = 0; i < 17; i++)
      run("networkPolyAddEdge(" + std::to_string(100.0 * std::cos(i * 0.3)) + ", " +
          std::to_string(100.0 * std::sin(i * 0.3)) + ", 5);");
   VL2Test::ConsoleCapture capture;
   run("networkPolyFinish();");
   EXPECT_TRUE(capture.contains("networkPolyFinish: too many edges (17)"));
   EXPECT_EQ(run("networkPolyGetNVerts();"), "0");
   EXPECT_EQ(run("networkPolyGetVert(0);"), "");
   // A negative id gets the same "too high a number" line as one past the end; the capture above
   // must still be alive to see it.
   EXPECT_EQ(run("networkPolyGetVert1ForEdgeId(-1);"), "");
   EXPECT_EQ(run("networkPolyHasVert2ForEdgeId(17);"), "0");
   EXPECT_TRUE(capture.contains("networkPolyGetVert1ForEdgeId: too high a number"));
}

class BakedRooms : public LevelFixture
{
};

TEST_F(BakedRooms, BuildingsRoomsDoorwaysAndQuadrants)
{
   // Added first because the test expects the conflux node to be triggers[0].
   zone("conflux", -100, -100, 2000, 2000);
   zone("mml_building_1", 0, 0, 300, 100);
   zone("mml_room_a", 1, 1, 98, 98);
   zone("mml_room_b", 101, 1, 98, 98);
   zone("mml_room_c", 201, 1, 98, 98);
   // Overlaps all three rooms: only the first two are linked.
   zone("bin_doorway_1", 95, 95, 110, 10);
   zone("mml_quadrant1", 1000, 1000, 100, 100);
   zone("mml_ring2", 1200, 1000, 100, 100);
   // Taken before the import runs and read after it, so the import has to fill this same object
   // rather than replace it.
   ComplexRecurseState& state = LevelGen::complexRecurseStateOf(*script);
   eval("prep.importAnyBakedRoomsAndBuildings();");
   EXPECT_EQ(state.confluxNodeTrigger, encounter->triggers[0]);
   const Vector<BuildingRecord>& buildings = levelGenStateOf(*script).accumulatedBuildings;
   // Three rooms already: one quadrant fills up to four.
   ASSERT_EQ(buildings.size(), 2u);
   EXPECT_EQ(buildings[0].roomCount, 3);
   EXPECT_TRUE(buildings[0].isBaked);
   EXPECT_EQ(buildings[1].roomCount, 1);
   ASSERT_EQ(state.accumulatedRoomRecords.size(), 4u);
   // The quadrant's record follows those of the three drawn rooms, and it is not counted among the
   // complex rooms.
   EXPECT_TRUE(state.accumulatedRoomRecords[3].isQuadrant);
   EXPECT_EQ(state.complexRooms.size(), 3u);
   // Neighbours are held as indexes into the room records, and a doorway links both ways: room 0
   // lists 1 and room 1 lists 0.
   EXPECT_EQ(state.accumulatedRoomRecords[0].doorNeighbourCount, 1);
   EXPECT_EQ(state.accumulatedRoomRecords[0].doorNeighbours[0], 1);
   EXPECT_EQ(state.accumulatedRoomRecords[1].doorNeighbours[0], 0);
   EXPECT_EQ(state.accumulatedRoomRecords[2].doorNeighbourCount, 0);
}

// With no drawn rooms, both quadrants fit under the limit of four and become buildings.
TEST_F(BakedRooms, QuadrantsAloneMakeOneRoomBuildings)
{
   zone("conflux", -100, -100, 2000, 2000);
   zone("mml_quadrant1", 0, 0, 100, 100);
   zone("mml_ring2", 200, 0, 100, 100);
   eval("prep.importAnyBakedRoomsAndBuildings();");
   EXPECT_EQ(levelGenStateOf(*script).accumulatedBuildings.size(), 2u);
   EXPECT_TRUE(LevelGen::complexRecurseStateOf(*script).complexRooms.empty());
}
} // namespace NetworkPolygonTest
