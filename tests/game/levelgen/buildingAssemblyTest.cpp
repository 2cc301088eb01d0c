// The building maker from a lot zone to a floor plan: the shared wall-edge list, rooms grouped into
// buildings with their foyer doors, the classification of edges, and a whole pass that moves the
// zone to the origin and back.

#include "game/levelgen/buildingAssembly.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenSettings.h"
#include "game/levelgen/triggerSubdivision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace BuildingAssemblyTest
{
using LevelPrepTest::LevelFixture;

// Sets the two ends as given, without the ordering that WallEdgeRecord::between does. The merge
// rows need this to hand in edges that run the other way round.
WallEdgeRecord edgeOf(F32 ax, F32 ay, F32 bx, F32 by)
{
   WallEdgeRecord edge;
   edge.a = Point2F(ax, ay);
   edge.b = Point2F(bx, by);
   return edge;
}

/// The list as sorted "[ax,ay-bx,by]" texts, whole units.
std::string edgesText(const Vector<WallEdgeRecord>& edges)
{
   std::vector<std::string> parts;
   for (const WallEdgeRecord& e : edges)
   {
      Point2F a = e.a;
      Point2F b = e.b;
      // Puts the end with the smaller x first, or the smaller y when x is equal, so that
      // (100,0)-(0,0) and (0,0)-(100,0) both read "[0,0-100,0]".
      if (b.x < a.x || (b.x == a.x && b.y < a.y))
         std::swap(a, b);
      parts.push_back("[" + std::to_string(S32(std::lround(a.x))) + "," +
                      std::to_string(S32(std::lround(a.y))) + "-" + std::to_string(S32(std::lround(b.x))) +
                      "," + std::to_string(S32(std::lround(b.y))) + "]");
   }
   // Sorting as text gives a fixed order, not a numeric one; it frees the expected strings from
   // the order in which the pieces entered the list.
   std::sort(parts.begin(), parts.end());
   std::string text;
   for (const std::string& part : parts)
      text += part;
   return text;
}

// Where two aligned edges overlap, the list ends up with the shared stretch once and the rest as
// pieces of their own. Edges 0 to 60 and 30 to 100 become 0-30, 30-60 and 60-100, whichever of
// them was there first. An edge 0.5 long is not entered at all, and one that overlaps at a slight
// slant (7.7 over a length of 100) leaves the list as it was.
TEST(WallEdgeList, MergesSharedStretches)
{
   struct Row
   {
      const char* what;
      WallEdgeRecord existing;
      WallEdgeRecord added;
      const char* expected;
   } rows[] = {
       {"shared wall, other way round", edgeOf(0, 0, 100, 0), edgeOf(100, 0, 0, 0), "[0,0-100,0]"},
       {"inner piece splits the long edge", edgeOf(0, 0, 100, 0), edgeOf(30, 0, 60, 0),
        "[0,0-30,0][30,0-60,0][60,0-100,0]"},
       {"touching ends do not overlap", edgeOf(10, 0, 20, 0), edgeOf(0, 0, 10, 0), "[0,0-10,0][10,0-20,0]"},
       {"nearly aligned overlap is dropped", edgeOf(0, 0, 100, 0), edgeOf(0, 0, 100, 7.7f), "[0,0-100,0]"},
       {"same start, shorter", edgeOf(0, 0, 100, 0), edgeOf(0, 0, 40, 0), "[0,0-40,0][40,0-100,0]"},
       {"overlapping the end", edgeOf(0, 0, 60, 0), edgeOf(30, 0, 100, 0),
        "[0,0-30,0][30,0-60,0][60,0-100,0]"},
       {"overlapping the start", edgeOf(30, 0, 100, 0), edgeOf(0, 0, 60, 0),
        "[0,0-30,0][30,0-60,0][60,0-100,0]"},
       {"covering the whole", edgeOf(30, 0, 60, 0), edgeOf(0, 0, 100, 0),
        "[0,0-30,0][30,0-60,0][60,0-100,0]"},
       {"too short", edgeOf(0, 0, 100, 0), edgeOf(5, 5, 5.5f, 5), "[0,0-100,0]"},
       {"vertical shared", edgeOf(0, 0, 0, 100), edgeOf(0, 100, 0, 0), "[0,0-0,100]"},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      Vector<WallEdgeRecord> edges;
      LevelGen::insertWallEdge(edges, row.existing, 0, 0);
      // The last argument is the number of edges already in the list: 1 here, against 0 for the
      // first insertion into an empty list.
      LevelGen::insertWallEdge(edges, row.added, 0, S32(edges.size()));
      EXPECT_EQ(edgesText(edges), row.expected);
   }
}

// The record at index 0 shrinks to the shared stretch from 30 to 60, and the pieces 0-30 and
// 60-100 take the other two places. Rooms refer to edges by their index in this list, so which
// piece stays at the old index matters.
TEST(WallEdgeList, InnerPieceKeepsTheOldRecordInPlace)
{
   Vector<WallEdgeRecord> edges;
   LevelGen::insertWallEdge(edges, edgeOf(0, 0, 100, 0), 0, 0);
   LevelGen::insertWallEdge(edges, edgeOf(30, 0, 60, 0), 0, 1);
   ASSERT_EQ(edges.size(), 3u);
   EXPECT_EQ(edges[0].a, Point2F(30, 0));
   EXPECT_EQ(edges[0].b, Point2F(60, 0));
}

// From room 0 the walk turns edge 0 into a door, passes the door of edge 1 into room 2 and ends
// there. Edge 2 is a border edge and edge 4 is too short, so both stay undecided; edge 3 is a
// wall, which keeps room 3 out of reach.
TEST(DoorWalk, RoomsAreJoinedThroughTheirOpenInternalEdgesOnly)
{
   // Rooms 0 - 1 - 2 in a row through internal edges; a border edge also joins 0 and 2, a wall
   // between 2 and 3, a too-short edge between 1 and 4, and room 5 is solid beside room 2.
   struct Edge
   {
      // A room of -1 means that nothing lies on that side of the edge.
      S32 room1, room2, type, opening;
      bool tooShort;
   };
   const Edge table[] = {
       {0, 1, WallEdgeInternal, OpeningUndecided, false},  {1, 2, WallEdgeInternal, OpeningDoor, false},
       {0, 2, WallEdgeBorder, OpeningUndecided, false},    {2, 3, WallEdgeInternal, OpeningWall, false},
       {1, 4, WallEdgeInternal, OpeningUndecided, true},   {2, 5, WallEdgeInternal, OpeningUndecided, false},
       {3, -1, WallEdgeInternal, OpeningUndecided, false},
   };
   ComplexRecurseState state;
   for (S32 i = 0; i < 6; i++)
   {
      ComplexRoomRecord room;
      room.index = i;
      state.roomRecords.push_back(room);
   }
   state.roomRecords[5].solid = true;
   for (const Edge& row : table)
   {
      WallEdgeRecord edge = edgeOf(0, 0, 100, 0);
      edge.room1 = row.room1;
      edge.room2 = row.room2;
      edge.type = row.type;
      edge.opening = row.opening;
      edge.tooShort = row.tooShort;
      // The id is the index the edge is about to get, so it has to be read before the push.
      const S32 id = S32(state.wallEdges.size());
      state.wallEdges.push_back(edge);
      // Both rooms must list the edge, as the walk finds its way through the rooms' edge ids; the
      // side without a room is skipped.
      for (S32 room : {row.room1, row.room2})
         if (room >= 0)
            state.roomRecords[U32(room)].addEdge(id);
   }

   LevelGen::walkRoom(state, state.roomRecords[0], nullptr);
   const bool walked[] = {true, true, true, false, false, false};
   for (U32 i = 0; i < 6; i++)
      EXPECT_EQ(state.roomRecords[i].walked, walked[i]) << "room " << i;
   // The solid room gets its door too; the walk just does not go on from it.
   const S32 openings[] = {OpeningDoor,      OpeningDoor, OpeningUndecided, OpeningWall,
                           OpeningUndecided, OpeningDoor, OpeningUndecided};
   for (U32 i = 0; i < state.wallEdges.size(); i++)
      EXPECT_EQ(state.wallEdges[i].opening, openings[i]) << "edge " << i;

   // A starting room the walk cannot leave is left unwalked, for a later walk to reach.
   for (U32 start : {3u, 4u})
   {
      LevelGen::walkRoom(state, state.roomRecords[start], nullptr);
      EXPECT_FALSE(state.roomRecords[start].walked) << "room " << start;
   }
}

// The end with the smaller x comes first, unless the edge is as good as vertical: with x values of
// 5 and 5.5 the ends are ordered by y, so (5.5, 10) leads although its x is larger. The probes lie
// 10 units off the middle on either side; for an edge from (0, 0) to (100, 0) that is (50, -10)
// and (50, 10).
TEST(WallEdgeRecords, EndsAreOrderedAndProbesStandOffTenUnits)
{
   const WallEdgeRecord vertical = WallEdgeRecord::between(Point2F(5, 80), Point2F(5.5f, 10));
   EXPECT_EQ(vertical.a, Point2F(5.5f, 10));
   const WallEdgeRecord flat = WallEdgeRecord::between(Point2F(100, 0), Point2F(0, 0));
   EXPECT_EQ(flat.a, Point2F(0, 0));
   EXPECT_EQ(flat.mid, Point2F(50, 0));
   EXPECT_EQ(flat.probe1, Point2F(50, -10));
   EXPECT_EQ(flat.probe2, Point2F(50, 10));
   EXPECT_EQ(flat.length, 100.0f);
   // Edges between two foyers or two cut-ins have no settings group. The -1 must be caught before
   // the result is used as an index, as the names below do.
   EXPECT_EQ(LevelGen::settingsGroupOfEdgeType(WallEdgeFoyerFoyer), -1);
   EXPECT_EQ(LevelGen::settingsGroupOfEdgeType(WallEdgeCutInCutIn), -1);
   EXPECT_STREQ(
       LevelGenSettings::kWallKindNames[LevelGen::settingsGroupOfEdgeType(WallEdgeRoomInternalCutIn)],
       "roomInternalCutIn");
   EXPECT_STREQ(LevelGenSettings::kWallKindNames[LevelGen::settingsGroupOfEdgeType(WallEdgeCutInBorder)],
                "cutInBorder");
}

// Prepares what a building pass needs: script functions that hand out ids, a settings object the
// scripts can name, and access to the generator's state. Tests either fill that state by hand and
// call single steps of BuildingPass, or run the whole way through script calls on "prep".
class BuildingMaker : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      // The counter is raised first and the old value returned: $genId goes from 1 to 2 and the
      // first caller gets 1. The room ids start at 1 as well, since an unset script variable
      // counts as 0.
      Con::evaluateScript(
          "$genId = 1; function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }"
          "function getComplexRecurseRoomId() { $roomId++; return $roomId; }"
          "function getCurrentCalcingCornerId() { return 0; }");
      // Registered under the name "cfg", which the script calls below pass as their settings
      // argument.
      settings = new LevelGenSettings();
      ASSERT_TRUE(settings->registerWithSimNamed("cfg"));
      state = &LevelGen::complexRecurseStateOf(*script);
   }
   void TearDown() override
   {
      // The settings object is removed before the base fixture takes down what it set up.
      settings->deleteObject();
      LevelFixture::TearDown();
   }

   /// Rooms of 100 in a row joined by internal edges, each with a foyer edge below.
   void roomsInARow(S32 count)
   {
      for (S32 i = 0; i < count; i++)
      {
         ComplexRoomRecord record;
         record.zone = zone(("complexRecurseRoom_" + std::to_string(i)).c_str(), F32(i) * 100, 0, 100, 100);
         record.index = i;
         state->roomRecords.push_back(record);
      }
      // All foyer edges are entered before the internal ones, so the foyer edge of room i has id i
      // and the edge between rooms i and i + 1 has id count + i. With nine rooms, room 8 lists
      // edges 8 and 16. Tests below pick edges by these numbers, so the order of the two loops
      // must stay.
      for (S32 i = 0; i < count; i++)
      {
         WallEdgeRecord foyer =
             WallEdgeRecord::between(Point2F(F32(i) * 100, 0), Point2F(F32(i) * 100 + 100, 0));
         foyer.type = WallEdgeFoyer;
         // The foyer side has no room record yet, hence -1.
         foyer.room1 = -1;
         foyer.room2 = i;
         foyer.id = S32(state->wallEdges.size());
         state->wallEdges.push_back(foyer);
         state->roomRecords[U32(i)].addEdge(foyer.id);
      }
      for (S32 i = 0; i + 1 < count; i++)
      {
         WallEdgeRecord shared =
             WallEdgeRecord::between(Point2F(F32(i) * 100 + 100, 0), Point2F(F32(i) * 100 + 100, 100));
         shared.type = WallEdgeInternal;
         shared.room1 = i;
         shared.room2 = i + 1;
         shared.id = S32(state->wallEdges.size());
         state->wallEdges.push_back(shared);
         state->roomRecords[U32(i)].addEdge(shared.id);
         state->roomRecords[U32(i + 1)].addEdge(shared.id);
      }
   }

   /// Sorts the zones and makes the foyer space, which must come out as one foyer of the given
   /// record index (named after the records there were when it was made); null when it did not.
   const GameTrigger* onlyFoyer(BuildingPass& pass, S32 index)
   {
      // The zones have to be sorted into records first: the foyer is made from what the kept rooms
      // and cut-ins leave free, and its record is appended after theirs.
      pass.sortZones();
      pass.makeFoyers();
      EXPECT_EQ(state->roomRecords.size(), U32(index + 1));
      // Returning null here keeps a wrong count from leading to checks on a record that is not a
      // foyer.
      if (state->roomRecords.size() != U32(index + 1))
         return nullptr;
      const ComplexRoomRecord& foyer = state->roomRecords.last();
      EXPECT_TRUE(foyer.isFoyer);
      EXPECT_EQ(foyer.index, index);
      if (!foyer.zone)
         return nullptr;
      const std::string prefix = "complexFoyerRoom*" + std::to_string(index) + "*";
      // rfind with position 0 can only match at the start, so this is a test for the prefix.
      EXPECT_EQ(std::string(foyer.zone->name).rfind(prefix, 0), 0u) << foyer.zone->name;
      EXPECT_EQ(state->complexRecurseZones.last(), foyer.zone);
      return foyer.zone;
   }

   // A foyer door needs all three: the foyer type, the door opening and the flag. A door in an
   // edge of another type is not counted.
   S32 foyerDoors() const
   {
      S32 count = 0;
      for (const WallEdgeRecord& edge : state->wallEdges)
         if (edge.type == WallEdgeFoyer && edge.opening == OpeningDoor && edge.flag)
            count++;
      return count;
   }

   // Created in SetUp and removed with deleteObject in TearDown; tests must set its fields before
   // they run a step that reads them.
   LevelGenSettings* settings = nullptr;
   // Points at the state kept for the fixture's script encounter, so it is not freed here. It
   // outlives a single pass, which is why tests that run several passes clear its lists
   // themselves.
   ComplexRecurseState* state = nullptr;
};

// A building takes seven rooms at most along the row; the rest start the next one, so the second
// building begins with room 7.
TEST_F(BuildingMaker, NineRoomsMakeBuildingsOfSevenAndTwo)
{
   roomsInARow(9);
   BuildingPass pass(*script, *zone("lot", 0, 0, 900, 100), *settings, nullptr, false, false);
   // With true the buildings are also added to the accumulated list, checked below; the tests that
   // pass false find that list empty.
   pass.groupBuildings(true);
   ASSERT_EQ(pass.buildings.size(), 2u);
   EXPECT_EQ(pass.buildings[0].roomCount, 7);
   EXPECT_EQ(pass.buildings[1].roomCount, 2);
   EXPECT_EQ(pass.buildings[1].roomIds[0], 7);
   for (S32 i = 0; i < 9; i++)
      EXPECT_EQ(state->roomRecords[U32(i)].buildingIndex, i < 7 ? 0 : 1) << i;
   // Each building's rooms were joined by doors and its outline became one zone.
   ASSERT_NE(pass.buildings[0].zone, nullptr);
   EXPECT_EQ(std::string(pass.buildings[0].zone->name), "gen_building_0_0");
   EXPECT_EQ(std::string(pass.buildings[1].shrunkZone->name), "shrunk_gen_building_0_1");
   const RectF box = boundsOfPoints(pass.buildings[0].zone->getWorldOutline());
   // Seven rooms of 100 side by side; the half unit of slack is for joining the outlines.
   EXPECT_NEAR(box.extent.x, 700.0f, 0.5f);
   EXPECT_EQ(levelGenStateOf(*script).accumulatedBuildings.size(), 2u);
   // 1 + 2 + 3 + 3 + 3 + 3 + 3 allowed foyer doors cap the first building at three; the second gets two.
   EXPECT_EQ(foyerDoors(), 5);
}

// Edges 0 to 2 are the foyer edges of rooms 0 to 2. Without the setting the third stays undecided,
// so it is still open what it becomes.
TEST_F(BuildingMaker, ThreeRoomsGetFoyerDoorsInTheFirstTwo)
{
   roomsInARow(3);
   BuildingPass pass(*script, *zone("lot", 0, 0, 300, 100), *settings, nullptr, false, false);
   pass.groupBuildings(false);
   EXPECT_EQ(foyerDoors(), 2);
   EXPECT_EQ(state->wallEdges[0].opening, OpeningDoor);
   EXPECT_EQ(state->wallEdges[1].opening, OpeningDoor);
   EXPECT_EQ(state->wallEdges[2].opening, OpeningUndecided);
   EXPECT_TRUE(levelGenStateOf(*script).accumulatedBuildings.empty());

   // Rooms already marked as part of a building would not be grouped again. The two doors of the
   // first pass stay in the edge list, so the second pass brings the count from 2 to 3.
   for (ComplexRoomRecord& room : state->roomRecords)
      room.inBuilding = false;
   settings->everyRoomMustHaveFoyerDoor = true;
   BuildingPass again(*script, *zone("lot2", 0, 0, 300, 100), *settings, nullptr, false, false);
   again.groupBuildings(false);
   EXPECT_EQ(foyerDoors(), 3);
}

// Rooms 0 to 6 make the building of seven that stays, rooms 7 and 8 the one that goes. Edge 6
// belongs to the kept building and edges 7 and 8 to the discarded one, so the change of type can
// be seen on one side and its absence on the other.
TEST_F(BuildingMaker, BiggestBuildingStaysAndTheOthersBecomeFoyer)
{
   roomsInARow(9);
   // The edges below rooms 6, 7 and 8 (ids 6 to 8) face the outside and the border instead.
   state->wallEdges[6].type = WallEdgeExternal;
   state->wallEdges[7].type = WallEdgeExternal;
   state->wallEdges[8].type = WallEdgeBorder;
   settings->deleteAllButBiggestBuilding = true;
   BuildingPass pass(*script, *zone("lot", 0, 0, 900, 100), *settings, nullptr, false, false);
   pass.groupBuildings(false);
   EXPECT_FALSE(pass.buildings[0].discarded);
   EXPECT_TRUE(pass.buildings[1].discarded);
   EXPECT_TRUE(state->roomRecords[7].isFoyer);
   EXPECT_FALSE(state->roomRecords[6].isFoyer);
   // Room 8's internal edge to room 7 gets no wall.
   EXPECT_EQ(state->wallEdges[U32(state->roomRecords[8].edgeIds[1])].opening, OpeningNone);
   // The discarded building's outer edges become the foyer's; the kept building's stay.
   EXPECT_EQ(state->wallEdges[6].type, WallEdgeExternal);
   EXPECT_EQ(state->wallEdges[7].type, WallEdgeFoyerExternal);
   EXPECT_EQ(state->wallEdges[8].type, WallEdgeFoyerBorder);
   // Just the type has changed; the opening of this outer edge is still to be decided.
   EXPECT_EQ(state->wallEdges[7].opening, OpeningUndecided);
}

// Fourteen rooms give two buildings of seven. A later building must be strictly bigger to replace
// the first, so the tie leaves the first in place.
TEST_F(BuildingMaker, OfTwoEqualBuildingsTheFirstStays)
{
   roomsInARow(14);
   settings->deleteAllButBiggestBuilding = true;
   BuildingPass pass(*script, *zone("lot", 0, 0, 1400, 100), *settings, nullptr, false, false);
   pass.groupBuildings(false);
   ASSERT_EQ(pass.buildings.size(), 2u);
   ASSERT_EQ(pass.buildings[0].roomCount, pass.buildings[1].roomCount);
   EXPECT_FALSE(pass.buildings[0].discarded);
   EXPECT_TRUE(pass.buildings[1].discarded);
   EXPECT_FALSE(state->roomRecords[0].isFoyer);
   EXPECT_TRUE(state->roomRecords[13].isFoyer);
}

// Cut-ins are sorted in the building's local frame, but the roads lie in the world: a cut-in faces
// a road when an edge's outer probe, moved by the origin, lies in one. Only those are announced.
TEST_F(BuildingMaker, CutInsFacingARoadAreOpenAndAnnounced)
{
   // Logs each announcement as "encounter name;" in one string, so a missing, a doubled and an
   // unwanted call all show in a single comparison.
   Con::evaluateScript("$declared = \"\"; function declareExternalCutInZone(%enc, %name) "
                       "{ $declared = $declared @ %enc @ \" \" @ %name @ \";\"; }");
   // In the local frame the road covers x from -50 to -10 and y from -100 to 200, right beside the
   // first cut-in. Without the origin added, the probes around (0, 0) would be nowhere near the
   // road's world position of 950 to 990.
   state->complexRecurseOrigin = Point2F(1000, 500);
   GameTrigger* road = zone("road", 950, 400, 40, 300);
   // Wound the other way from a rectangle zone: its right-hand normals point inwards, so the outer
   // probe is the one on the normal's side.
   Vector<Point2F> turned;
   for (const Point2F& p : {Point2F(0, 0), Point2F(100, 0), Point2F(100, 80), Point2F(0, 80)})
      turned.push_back(p);
   GameTrigger* facing = new GameTrigger("complexRecurseCutIn_road", turned);
   encounter->pushTrigger(facing);
   state->complexRecurseZones.push_back(facing);
   // 19 x 20 = 380, just below the area limit.
   state->complexRecurseZones.push_back(zone("complexRecurseCutIn_small", 120, 0, 19, 20));
   state->complexRecurseZones.push_back(zone("complexRecurseCutIn_inner", 200, 0, 100, 100));
   BuildingPass pass(*script, *zone("lot", 0, 0, 400, 200), *settings, nullptr, false, false);
   pass.roads.push_back(road);
   pass.sortZones();

   // The small one is under 400 in area and gets no record.
   ASSERT_EQ(state->cutIns.size(), 2u);
   ASSERT_EQ(state->cutInZones.size(), 2u);
   ASSERT_EQ(state->roomRecords.size(), 2u);
   const struct
   {
      const char* name;
      bool enclosed;
   } rows[] = {{"complexRecurseCutIn_road", false}, {"complexRecurseCutIn_inner", true}};
   // A cut-in appears in three lists at the same place: its own record, the zone list and a room
   // record. The index stored in each record must match that place.
   for (S32 i = 0; i < 2; i++)
   {
      const CutInRecord& cutIn = state->cutIns[U32(i)];
      const ComplexRoomRecord& record = state->roomRecords[U32(i)];
      EXPECT_STREQ(cutIn.zone->name, rows[i].name);
      EXPECT_EQ(cutIn.index, i);
      EXPECT_EQ(cutIn.enclosed, rows[i].enclosed) << rows[i].name;
      EXPECT_EQ(state->cutInZones[U32(i)], cutIn.zone);
      EXPECT_EQ(record.zone, cutIn.zone);
      EXPECT_EQ(record.index, i);
      EXPECT_TRUE(record.isCutIn);
      EXPECT_FALSE(record.isFoyer);
      EXPECT_EQ(record.cutInEnclosed, rows[i].enclosed) << rows[i].name;
      EXPECT_EQ(record.longestEdge, 100.0f) << rows[i].name;
      EXPECT_EQ(record.buildingIndex, -1);
   }
   // Cut-ins get room records but do not count as rooms.
   EXPECT_TRUE(state->recurseRoomZones.empty());

   // The announcement comes with the move back, so the log is read after it. The enclosed cut-in
   // must be missing from it.
   ASSERT_TRUE(pass.moveBack());
   EXPECT_EQ(std::string(Con::readVariable("$declared")),
             std::string(script->getIdString()) + " complexRecurseCutIn_road;");
}

// A room taken out keeps its record, which is marked as foyer, but is left out of
// recurseRoomZones. The middle room spans 100 to 200 and touches no side of the lot, the corner
// room touches two. With both border settings on, each room breaks one of them and both go.
TEST_F(BuildingMaker, RoomsOnTheBorderAndDrawnRoomsAreTakenOut)
{
   // A 300 square recursion zone: one room in its middle, one in a corner, one too small to count.
   const struct
   {
      const char* name;
      bool noBorder;
      bool onlyBorder;
      F32 deleteChance;
      bool middleKept;
      bool cornerKept;
   } rows[] = {
       {"plain", false, false, 0.0f, true, true},
       {"no rooms on the border", true, false, 0.0f, true, false},
       {"only rooms on the border", false, true, 0.0f, false, true},
       {"both border settings", true, true, 0.0f, false, false},
       {"every room drawn out", false, false, 1.0f, false, false},
   };
   for (const auto& row : rows)
   {
      // These lists belong to the state and not to the pass, so the rows before would otherwise
      // still be in them. Their zones stay in the encounter, but sorting works from the lists.
      state->complexRecurseZones.clear();
      state->recurseRoomZones.clear();
      state->roomRecords.clear();
      GameTrigger* middle = zone("complexRecurseRoom_middle", 100, 100, 100, 100);
      GameTrigger* corner = zone("complexRecurseRoom_corner", 0, 0, 100, 100);
      state->complexRecurseZones.push_back(middle);
      state->complexRecurseZones.push_back(corner);
      // 19 x 20 = 380 is under the area limit, so it gets no record and the count below stays at
      // two.
      state->complexRecurseZones.push_back(zone("complexRecurseRoom_small", 250, 250, 19, 20));
      settings->noRoomsOnBorder = row.noBorder;
      settings->onlyRoomsOnBorder = row.onlyBorder;
      settings->deleteRoomsPostGenChance = row.deleteChance;
      BuildingPass pass(*script, *zone("lot", 0, 0, 300, 300), *settings, nullptr, false, false);
      pass.sortZones();
      // The records follow the order of the pushes: 0 is the middle room and 1 the corner room.
      ASSERT_EQ(state->roomRecords.size(), 2u) << row.name;
      EXPECT_EQ(state->roomRecords[0].isFoyer, !row.middleKept) << row.name;
      EXPECT_EQ(state->roomRecords[1].isFoyer, !row.cornerKept) << row.name;
      EXPECT_EQ(state->recurseRoomZones.size(), U32(row.middleKept) + U32(row.cornerKept)) << row.name;
   }
}

// The four squares tile the 200 x 200 lot (i % 2 gives the column, i / 2 the row). With a chance
// of 1 all of them are drawn out, so nothing is cut from the foyer and its area is the full 40000.
// It is the fifth record, hence index 4.
TEST_F(BuildingMaker, RoomsTakenOutBecomeOneFoyerOverTheWholeZone)
{
   for (S32 i = 0; i < 4; i++)
      state->complexRecurseZones.push_back(zone(("complexRecurseRoom_" + std::to_string(i)).c_str(),
                                                F32(i % 2) * 100, F32(i / 2) * 100, 100, 100));
   settings->deleteRoomsPostGenChance = 1.0f;
   BuildingPass pass(*script, *zone("lot", 0, 0, 200, 200), *settings, nullptr, false, false);
   const GameTrigger* foyer = onlyFoyer(pass, 4);
   ASSERT_NE(foyer, nullptr);
   EXPECT_NEAR(foyer->getArea(), 40000.0f, 1.0f);
}

// A kept room and a cut-in are cut out of the foyer space, each grown by 2 units from its centre
// first (a corner moves 2 along the diagonal, each side out by the square root of 2): the foyer is
// the strip between them, short of both (to the clipper's precision).
TEST_F(BuildingMaker, KeptRoomsAndCutInsAreCutOutOfTheFoyer)
{
   state->complexRecurseZones.push_back(zone("complexRecurseRoom_kept", 0, 0, 100, 100));
   state->complexRecurseZones.push_back(zone("complexRecurseCutIn_yard", 200, 0, 100, 100));
   BuildingPass pass(*script, *zone("lot", 0, 0, 300, 100), *settings, nullptr, false, false);
   const GameTrigger* foyer = onlyFoyer(pass, 2);
   ASSERT_NE(foyer, nullptr);
   const RectF box = boundsOfPoints(foyer->getWorldOutline());
   const F32 grown = std::sqrt(2.0f);
   // The gap from 100 to 200 loses about 1.414 at each end: the foyer starts near 101.41 and is
   // about 97.17 wide. Its height stays at the lot's full 100.
   EXPECT_NEAR(box.point.x, 100.0f + grown, 0.05f);
   EXPECT_NEAR(box.extent.x, 100.0f - 2.0f * grown, 0.05f);
   EXPECT_NEAR(box.extent.y, 100.0f, 0.05f);
}

// The order of the list makes this a test of repeated sweeps. The first sweep opens just the
// cut-in at 100, which touches the road-facing one at 0; the second opens the one at 200 and the
// third the one at 300. A single sweep would leave two of them enclosed. The one at 600 is 200
// away from its nearest neighbour and stays enclosed.
TEST_F(BuildingMaker, RoadContactSpreadsAlongAChainOfCutIns)
{
   // A road-facing cut-in, three enclosed ones in a row beside it (listed from the far end, so
   // that each sweep reaches one more) and one apart from them all.
   const F32 lefts[] = {0, 300, 200, 100, 600};
   for (U32 i = 0; i < 5; i++)
   {
      CutInRecord cutIn;
      cutIn.zone = zone(("complexRecurseCutIn_" + std::to_string(i)).c_str(), lefts[i], 0, 100, 100);
      cutIn.index = S32(i);
      cutIn.enclosed = i != 0;
      state->cutIns.push_back(cutIn);
   }
   BuildingPass pass(*script, *zone("lot", 0, 0, 700, 100), *settings, nullptr, false, false);
   pass.spreadRoadContact();
   for (U32 i = 0; i < 4; i++)
      EXPECT_FALSE(state->cutIns[i].enclosed) << i;
   EXPECT_TRUE(state->cutIns[4].enclosed);
}

// The threshold itself is not enough: with 3, three rooms are left alone and four are changed.
// Chances of 0 and 1 make the outcome independent of the draws. In the third row both chances are
// 1, and solid wins.
TEST_F(BuildingMaker, OnlyMoreRoomsThanTheThresholdMayBeSolidOrClosed)
{
   // A room is closed only when it was not made solid; closed rooms still give their edges.
   const struct
   {
      F32 solidChance;
      F32 closedChance;
      S32 rooms;
      bool solid;
      bool closed;
   } rows[] = {{1.0f, 0.0f, 3, false, false},
               {1.0f, 0.0f, 4, true, false},
               {1.0f, 1.0f, 4, true, false},
               {0.0f, 1.0f, 3, false, false},
               {0.0f, 1.0f, 4, false, true}};
   settings->nRoomsclosedRoomThreshold = 3;
   for (const auto& row : rows)
   {
      SCOPED_TRACE(testing::Message() << row.solidChance << " " << row.closedChance << " " << row.rooms);
      settings->solidRoomChance = row.solidChance;
      settings->closedRoomChance = row.closedChance;
      // Records and edges of the row before must go, or the room count would be wrong and the edge
      // list could not be found empty.
      state->roomRecords.clear();
      state->wallEdges.clear();
      for (S32 i = 0; i < row.rooms; i++)
      {
         ComplexRoomRecord record;
         record.zone = zone(("complexRecurseRoom_" + std::to_string(i)).c_str(), F32(i) * 100, 0, 100, 100);
         record.index = i;
         state->roomRecords.push_back(record);
      }
      // The terrain's walls are not cleared between rows, so the number added by this row is
      // measured as a difference.
      const U32 wallsBefore = encounter->terrain->walls.size();
      BuildingPass pass(*script, *zone("lot", 0, 0, 400, 100), *settings, nullptr, false, false);
      VL2Test::ConsoleCapture capture;
      pass.collectWallEdges();
      EXPECT_TRUE(capture.contains(("N actual rooms: " + std::to_string(row.rooms)).c_str()));
      for (const ComplexRoomRecord& record : state->roomRecords)
      {
         EXPECT_EQ(record.solid, row.solid);
         EXPECT_EQ(record.closed, row.closed);
      }
      // Solid rooms are walls of their own and give the list no edges.
      EXPECT_EQ(encounter->terrain->walls.size() - wallsBefore, row.solid ? U32(row.rooms) : 0u);
      EXPECT_EQ(state->wallEdges.empty(), row.solid);
   }
}

// Solid walls are made while the building stands at the origin, so the pass has to remember them
// and shift them by the origin along with the zones. Two rooms are enough to exceed the threshold
// left at its default.
TEST_F(BuildingMaker, TheWallOfASolidRoomMovesBackWithTheBuilding)
{
   settings->solidRoomChance = 1.0f;
   for (S32 i = 0; i < 2; i++)
   {
      ComplexRoomRecord record;
      record.zone = zone(("complexRecurseRoom_" + std::to_string(i)).c_str(), F32(i) * 100, 0, 100, 100);
      record.index = i;
      state->roomRecords.push_back(record);
   }
   state->complexRecurseOrigin = Point2F(1000, 500);
   BuildingPass pass(*script, *zone("lot", 0, 0, 200, 100), *settings, nullptr, false, false);
   pass.collectWallEdges();
   ASSERT_EQ(pass.solidWalls.size(), 2u);
   WallBase* wall = pass.solidWalls[1];
   // A copy taken before the move, since moveBack changes the wall's own rectangle.
   const RectF local = wall->worldRect;
   ASSERT_TRUE(pass.moveBack());
   EXPECT_NEAR(wall->worldRect.point.x, local.point.x + 1000.0f, 1e-3f);
   EXPECT_NEAR(wall->worldRect.point.y, local.point.y + 500.0f, 1e-3f);
}

/// The ids of the accumulated room zones' names.
TEST_F(BuildingMaker, WholePassMovesTheZoneToTheOriginAndBack)
{
   Vector<Point2F> points;
   points.push_back(Point2F(123.7f, -45.2f));
   points.push_back(Point2F(523.7f, -45.2f));
   points.push_back(Point2F(523.7f, 254.8f));
   points.push_back(Point2F(123.7f, 254.8f));
   GameTrigger* lot = new GameTrigger("lotA", points);
   encounter->pushTrigger(lot);

   EXPECT_EQ(eval("prep.initComplexRecurse(\"lotA\");"), "");
   EXPECT_EQ(lot->offset, Point2F(0, 0));
   // The old position is kept here, since the lot's own offset is now 0 and the way back depends
   // on it.
   EXPECT_EQ(state->complexRecurseOrigin, Point2F(123.7f, -45.2f));
   EXPECT_EQ(state->complexRecurseCount, 1);

   // A fixed seed makes the draws of the pass the same on every run.
   Platform::setRandomSeed(5);
   const std::string made =
       eval("prep.subDivideTriggerFromVert(\"lotA\", 0, 150, 200, 1, \"complexRecurseRoom\");");
   ASSERT_FALSE(made.empty());
   settings->wallKinds[1].doorChance = 1.0f;
   settings->wallKinds[1].wallWidth = 8.0f;
   eval("prep.complexRecurseCreateGeometry(\"lotA\", \"cfg\", true, \"\", false, false);");

   EXPECT_NEAR(lot->offset.x, 123.7f, 1e-3f);
   EXPECT_NEAR(lot->offset.y, -45.2f, 1e-3f);
   // The corner room, two remainder pieces that are not rooms, and the foyer over all but the room.
   ASSERT_GE(state->roomRecords.size(), 2u);
   EXPECT_EQ(state->recurseRoomZones.size(), 1u);
   const GameTrigger* room = state->recurseRoomZones[0];
   // The room sits at the lot's first corner, 200 wide and 150 high, and is measured in world
   // positions after the move back.
   const RectF roomBox = boundsOfPoints(room->getWorldOutline());
   EXPECT_NEAR(roomBox.point.x, 123.7f, 1e-3f);
   EXPECT_NEAR(roomBox.extent.x, 200.0f, 1e-3f);
   EXPECT_NEAR(roomBox.extent.y, 150.0f, 1e-3f);
   EXPECT_NE(encounter->findTriggerWithPrefix("complexFoyerRoom*"), nullptr);
   EXPECT_NE(encounter->findTriggerWithPrefix("gen_building_1_0"), nullptr);

   // The room's two inner edges face the foyer; its two outer edges face the outside.
   S32 foyerEdges = 0;
   S32 externalEdges = 0;
   // Record 0 is the corner room. It may stand on either side of an edge, so both room fields are
   // compared.
   for (const WallEdgeRecord& edge : state->wallEdges)
   {
      if (edge.room1 == 0 || edge.room2 == 0)
      {
         foyerEdges += edge.type == WallEdgeFoyer;
         externalEdges += edge.type == WallEdgeExternal;
      }
   }
   EXPECT_EQ(foyerEdges, 2);
   EXPECT_EQ(externalEdges, 2);
   EXPECT_EQ(state->accumulatedRoomZones.size(), 1u);
   EXPECT_EQ(state->accumulatedSettings, settings);
   // The answers are 0 inside an accumulated room, 1 elsewhere in the lot and 2 outside it. The
   // room spans x from 123.7 to 323.7 and y from -45.2 to 104.8, so (130, -40) is in it, while
   // (500, 200) is merely in the lot.
   EXPECT_EQ(LevelGen::classifyPointRegion(*script, Point2F(130, -40), lot), 0);
   EXPECT_EQ(LevelGen::classifyPointRegion(*script, Point2F(500, 200), lot), 1);
   EXPECT_EQ(LevelGen::classifyPointRegion(*script, Point2F(900, 200), lot), 2);
}

// The third argument turns accumulation off. The working lists of the pass are still filled, so an
// empty accumulated list does not come from a pass that did nothing.
TEST_F(BuildingMaker, WithoutAccumulationNothingIsAdded)
{
   zone("lotB", 0, 0, 300, 300);
   eval("prep.initComplexRecurse(\"lotB\");");
   eval("prep.subDivideTriggerFromVert(\"lotB\", 0, 100, 100, 1, \"complexRecurseRoom\");");
   eval("prep.complexRecurseCreateGeometry(\"lotB\", \"cfg\", false, \"\", false, false);");
   EXPECT_TRUE(state->accumulatedRoomZones.empty());
   EXPECT_TRUE(state->accumulatedRoomRecords.empty());
   EXPECT_FALSE(state->roomRecords.empty());
}

TEST_F(BuildingMaker, FailureLinesAndDeletedZones)
{
   struct Row
   {
      const char* call;
      const char* line;
   } rows[] = {
       {"prep.initComplexRecurse(\"none\");", "initComplexRecurse: could not find trigger with name none"},
       {"prep.complexRecurseCreateGeometry(\"none\", \"cfg\", 0, \"\", 0, 0);",
        "complexRecurseCreateGeometry: could not find trigger with name none"},
       {"prep.finishedComplexRecurseTriggerGenStage(\"none\");",
        "finishedComplexRecurseTriggerGenStage: could not find trigger with name none"},
   };
   for (const Row& row : rows)
   {
      VL2Test::ConsoleCapture capture;
      eval(row.call);
      EXPECT_TRUE(capture.contains(row.line)) << row.call;
   }
   zone("lotC", 10, 10, 300, 300);
   {
      // The lot exists here, so the call gets past the zone lookup and fails at the settings name.
      VL2Test::ConsoleCapture capture;
      eval("prep.complexRecurseCreateGeometry(\"lotC\", \"nothing\", 0, \"\", 0, 0);");
      EXPECT_TRUE(capture.contains("complexRecurseCreateGeometry: could not find setOb with name"));
   }
   // For a lot that exists this call must leave the saved encounter unchanged.
   const std::string before = savedBytes();
   eval("prep.finishedComplexRecurseTriggerGenStage(\"lotC\");");
   EXPECT_EQ(savedBytes(), before);

   // A deleted zone leaves no pointer behind in the lists.
   eval("prep.initComplexRecurse(\"lotC\");");
   eval("prep.subDivideTriggerFromVert(\"lotC\", 0, 100, 100, 1, \"complexRecurseRoom\");");
   ASSERT_FALSE(state->complexRecurseZones.empty());
   // Subdividing makes the rooms and also remainder pieces named "subdivide_"; both kinds stand in
   // the list, so both are deleted before it is expected to be empty.
   encounter->deleteTriggersWithPrefix("complexRecurseRoom");
   encounter->deleteTriggersWithPrefix("subdivide_");
   EXPECT_TRUE(state->complexRecurseZones.empty());
   // The pass has to cope with a lot whose zones are all gone.
   eval("prep.complexRecurseCreateGeometry(\"lotC\", \"cfg\", 0, \"\", 0, 0);");

   // Another encounter empties the generator's lists.
   eval("prep.subDivideTriggerFromVert(\"lotC\", 0, 100, 100, 1, \"complexRecurseRoom\");");
   script->newEncounter();
   // The fixture's pointer is fetched again, as it still refers to the encounter that was just
   // replaced.
   encounter = script->getEncounter();
   EXPECT_TRUE(LevelGen::complexRecurseStateOf(*script).complexRecurseZones.empty());
}

// The first init stores (50, 60) and moves the lot to (0, 0). The second finds it there and stores
// (0, 0) over the old origin, so the move back at the end adds nothing.
TEST_F(BuildingMaker, TwoInitsLeaveTheBuildingAtTheOrigin)
{
   GameTrigger* lot = zone("lotD", 50, 60, 300, 300);
   eval("prep.initComplexRecurse(\"lotD\");");
   eval("prep.initComplexRecurse(\"lotD\");");
   EXPECT_EQ(state->complexRecurseOrigin, Point2F(0, 0));
   eval("prep.complexRecurseCreateGeometry(\"lotD\", \"cfg\", 0, \"\", 0, 0);");
   EXPECT_EQ(lot->offset, Point2F(0, 0));
}

// The list of zones is built anew: the one pushed beforehand lies at 900 and drops out. Three name
// prefixes count, and "pasteHere_e" overlaps the lot but has none of them. The overlap is judged
// with the lot in its own place: "noRecurseHere_b" starts at 300 and the lot ends at 310.6, while
// at the origin the two would merely touch.
TEST_F(BuildingMaker, InitKeepsTheOverlappingNoRecurseZonesAndTruncatesTheOutline)
{
   const Vector<Point2F> corners{Point2F(10.0f, 20.0f), Point2F(310.6f, 20.0f), Point2F(310.6f, 320.9f),
                                 Point2F(10.0f, 320.9f)};
   GameTrigger* lot = new GameTrigger("lotF", corners);
   lot->outline[0].x = -3.6f;
   encounter->pushTrigger(lot);
   GameTrigger* paste = zone("dontPasteHere_a", 100, 100, 50, 50);
   GameTrigger* recurse = zone("noRecurseHere_b", 300, 300, 50, 50);
   GameTrigger* outside = zone("noRecurseButAllowOutsideSubGenHere_c", 900, 900, 50, 50);
   GameTrigger* subGen = zone("noRecurseButAllowOutsideSubGenHere_d", 0, 0, 30, 30);
   zone("pasteHere_e", 100, 100, 50, 50);
   state->noRecurseZones.push_back(outside);

   eval("prep.initComplexRecurse(\"lotF\");");
   EXPECT_EQ(state->noRecurseZones, (Vector<GameTrigger*>{paste, recurse, subGen}));
   EXPECT_EQ(lot->offset, Point2F(0, 0));
   // Truncation goes towards zero: -3.6 becomes -3, not -4.
   EXPECT_EQ(lot->outline[0], Point2F(-3, 0));
   // The lot is 300.6 wide and 300.9 high before its outline is cut to whole units.
   EXPECT_EQ(lot->outline[2], Point2F(300, 300));
}

// The zones of other lots are asked before the rooms: (175, 175) lies in both and answers 3, (125,
// 125) lies just in the room and answers 0, and (225, 225) lies just in the other lot's zone.
TEST_F(BuildingMaker, ALotZoneOverAnAccumulatedRoomAnswersThree)
{
   GameTrigger* lot = zone("lotG", 0, 0, 1000, 1000);
   state->accumulatedRoomZones.push_back(zone("roomH", 100, 100, 100, 100));
   state->accumulatedOtherLotZones.push_back(zone("buildingLotZone_i", 150, 150, 100, 100));
   EXPECT_EQ(LevelGen::classifyPointRegion(*script, Point2F(175, 175), lot), 3);
   EXPECT_EQ(LevelGen::classifyPointRegion(*script, Point2F(125, 125), lot), 0);
   EXPECT_EQ(LevelGen::classifyPointRegion(*script, Point2F(225, 225), lot), 3);

   // An edge whose wall is not drawn is no neighbour either.
   state->wallEdges.push_back(WallEdgeRecord::between(Point2F(0, 0), Point2F(100, 0)));
   state->wallEdges.push_back(WallEdgeRecord::between(Point2F(0, 50), Point2F(100, 50)));
   EXPECT_TRUE(LevelGen::pointNearOtherWallEdge(*script, Point2F(50, 45), &state->wallEdges[0], 10));
   // The point is 5 away from the second edge, well within 10, so the flag alone changes the
   // answer.
   state->wallEdges[1].drawDisabled = true;
   EXPECT_FALSE(LevelGen::pointNearOtherWallEdge(*script, Point2F(50, 45), &state->wallEdges[0], 10));
}

// The point (50, 5) is 5 away from the first edge, but that is the edge being asked about and is
// skipped; the second is 45 away.
TEST_F(BuildingMaker, NearOtherWallEdgeSkipsItselfAndOpenEdges)
{
   state->wallEdges.push_back(WallEdgeRecord::between(Point2F(0, 0), Point2F(100, 0)));
   state->wallEdges.push_back(WallEdgeRecord::between(Point2F(0, 50), Point2F(100, 50)));
   const WallEdgeRecord* first = &state->wallEdges[0];
   EXPECT_FALSE(LevelGen::pointNearOtherWallEdge(*script, Point2F(50, 5), first, 10));
   EXPECT_TRUE(LevelGen::pointNearOtherWallEdge(*script, Point2F(50, 45), first, 10));
   // Exactly at the distance is not nearer.
   EXPECT_FALSE(LevelGen::pointNearOtherWallEdge(*script, Point2F(50, 40), first, 10));
   state->wallEdges[1].opening = OpeningNone;
   EXPECT_FALSE(LevelGen::pointNearOtherWallEdge(*script, Point2F(50, 45), first, 10));
}

// The callback changes the encounter's zone list in the middle of the pass: it deletes room zones
// that records point to and adds new ones. After each call the pass may therefore not rely on zone
// pointers or list positions it took before.
TEST_F(BuildingMaker, FillCallbacksMayDeleteAndPaste)
{
   Con::evaluateScript(
       "$filled = 0; function fillSubGenZone(%enc, %name, %x) { $filled++; "
       "%enc.removeTriggerByPrefix(\"complexRecurseRoom\"); %enc.addTrigger(0, 0, 10, 10, \"pasted\"); }");
   settings->allBackgroundSubgen = gInternTable->intern("yard");
   settings->internalCutInSubGen = gInternTable->intern("inner");
   zone("lotE", 0, 0, 400, 400);
   eval("prep.initComplexRecurse(\"lotE\");");
   eval("prep.subDivideTriggerFromVert(\"lotE\", 0, 100, 100, 1, \"complexRecurseRoom\");");
   eval("prep.subDivideTriggerFromVert(\"lotE\", 2, 100, 100, 1, \"complexRecurseCutIn\");");
   eval("prep.complexRecurseCreateGeometry(\"lotE\", \"cfg\", true, \"\", false, false);");
   EXPECT_GE(std::atoi(eval("$filled;").c_str()), 1);
   EXPECT_EQ(encounter->findTriggerWithPrefix("complexRecurseRoom"), nullptr);
   EXPECT_NE(encounter->findTrigger("pasted"), nullptr);
   // The temporary hole zones must be gone even though the callback interfered.
   EXPECT_EQ(encounter->findTriggerWithPrefix("dontPasteHere*fromBackground"), nullptr);
   // Records of deleted zones hold no pointer to them; the rest point into the encounter's list.
   auto listed = [&](const GameTrigger* zone)
   {
      return std::find(encounter->triggers.begin(), encounter->triggers.end(), zone) !=
             encounter->triggers.end();
   };
   for (const ComplexRoomRecord& record : state->roomRecords)
      EXPECT_TRUE(!record.zone || listed(record.zone));
   // Accumulation was on, but the room zones were deleted before the pass ended.
   EXPECT_TRUE(state->accumulatedRoomZones.empty());

   // A callback that deletes the building's zone ends the pass with one line.
   Con::evaluateScript("function fillSubGenZone(%enc, %name, %x) { %enc.removeTriggerByName(\"lotF\"); }");
   zone("lotF", 1000, 0, 400, 400);
   eval("prep.initComplexRecurse(\"lotF\");");
   eval("prep.subDivideTriggerFromVert(\"lotF\", 0, 100, 100, 1, \"complexRecurseRoom\");");
   VL2Test::ConsoleCapture capture;
   eval("prep.complexRecurseCreateGeometry(\"lotF\", \"cfg\", true, \"\", false, false);");
   EXPECT_TRUE(
       capture.contains("complexRecurseCreateGeometry: the building's script encounter, settings or zone"));
}

// The background of a room in the middle of a lot, with an enclosed and a road-facing cut-in in
// its corners: texture and outside zones, the close and far bands filled while their holes are
// kept free, then each cut-in family, then the cut-ins' floors. The fill log names each zone's
// sub-generator with the number of hole zones that stood while it was filled.
TEST_F(BuildingMaker, TheBackgroundIsCutIntoBandsAndCutInGroups)
{
   // The name is cut off before "*randomSeed", since what follows it varies and could not be
   // compared. The count of hole zones is read inside the callback, as they exist just while a
   // band is being filled.
   Con::evaluateScript("$fills = \"\"; function fillSubGenZone(%enc, %name, %x) { $fills = $fills @ "
                       "getSubStr(%name, 0, strpos(%name, \"*randomSeed\")) @ \":\" @ "
                       "%enc.getNTriggersWithPrefix(\"dontPasteHere*fromBackground\") @ \" \"; }");
   GameTrigger* lot = zone("lotBands", 0, 0, 1000, 1000);
   ComplexRoomRecord room;
   room.zone = zone("complexRecurseRoom_0", 450, 450, 100, 100);
   state->roomRecords.push_back(room);
   // The enclosed cut-in stands at x = 40 and takes the inner sub-generator, the other at x = 900
   // and takes the outer one.
   for (bool enclosed : {true, false})
   {
      CutInRecord cutIn;
      cutIn.zone = zone(enclosed ? "complexRecurseCutIn_0" : "complexRecurseCutIn_1",
                        enclosed ? 40.0f : 900.0f, 40, 40, 40);
      cutIn.enclosed = enclosed;
      state->cutIns.push_back(cutIn);
   }
   settings->outsideBackgroundTexture = gInternTable->intern("grass");
   settings->closeBackgroundSubgen = gInternTable->intern("near");
   settings->farBackgroundSubgen = gInternTable->intern("far");
   settings->internalCutInSubGen = gInternTable->intern("inner");
   settings->externalCutInSubGen = gInternTable->intern("outer");
   settings->cutInFloorTexture = gInternTable->intern("paving");

   BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
   ASSERT_TRUE(pass.backgroundSubGenZones());
   // One string checks the order of the fills and the holes together: one hole for the close band,
   // three for the far band and none for the cut-ins.
   EXPECT_EQ(std::string(eval("$fills;")),
             "subGenZone*near:1 subGenZone*far:3 subGenZone*inner:0 subGenZone*outer:0 ");
   // The holes are gone after the step; left standing, they would keep later fills out of that
   // ground.
   EXPECT_EQ(encounter->countTriggersWithPrefix("dontPasteHere*fromBackground"), 0);
   EXPECT_EQ(encounter->countTriggersWithPrefix("texture*grass*"), 1);
   EXPECT_EQ(encounter->countTriggersWithPrefix("totalOutsideZone*"), 1);
   EXPECT_EQ(encounter->countTriggersWithPrefix("texture*paving*"), 2);
   EXPECT_EQ(encounter->countTriggersWithPrefix("subGenZone*inner*"), 1);
   EXPECT_EQ(encounter->countTriggersWithPrefix("subGenZone*outer*"), 1);
   // The close band reaches as far as the room grown by 300 (its corners pushed out 300, so its
   // sides about 212); the room inside is its hole, a zone of its own while the band is filled.
   Vector<GameTrigger*> near;
   encounter->findTriggersWithPrefix("subGenZone*near*", near);
   ASSERT_EQ(near.size(), 1u);
   // The room ends at 550, so the band reaches to about 550 + 212 = 762: (500, 700) is inside it
   // and (500, 800) is not.
   EXPECT_TRUE(near[0]->containsPoint(Point2F(500, 700)));
   EXPECT_FALSE(near[0]->containsPoint(Point2F(500, 800)));
}

// With none of the texture and sub-generator names set, the steps for bands, cut-ins and floors
// make no zones and the fill callback does not run.
TEST_F(BuildingMaker, WithoutBackgroundSettingsOnlyTheOutsideZoneIsMade)
{
   Con::evaluateScript("$fills = 0; function fillSubGenZone(%enc, %name, %x) { $fills++; }");
   GameTrigger* lot = zone("lotBare", 0, 0, 1000, 1000);
   ComplexRoomRecord room;
   room.zone = zone("complexRecurseRoom_0", 450, 450, 100, 100);
   state->roomRecords.push_back(room);
   CutInRecord cutIn;
   cutIn.zone = zone("complexRecurseCutIn_0", 40, 40, 40, 40);
   state->cutIns.push_back(cutIn);

   BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
   ASSERT_TRUE(pass.backgroundSubGenZones());
   EXPECT_EQ(encounter->countTriggersWithPrefix("totalOutsideZone*"), 1);
   for (const char* prefix : {"texture*", "subGenZone*", "dontPasteHere*"})
      EXPECT_EQ(encounter->countTriggersWithPrefix(prefix), 0) << prefix;
   EXPECT_EQ(std::string(eval("$fills;")), "0");
}

TEST_F(BuildingMaker, CallbackDeletingTheScriptEncounterEndsThePass)
{
   // A second script encounter is used because the callback deletes the one it is given; the
   // fixture's own must last until TearDown.
   ScriptEncounter* other = new ScriptEncounter();
   ASSERT_TRUE(other->registerWithSimNamed("other"));
   other->newEncounter();
   other->getEncounter()->pushTrigger(new GameTrigger("lotG", RectF(0, 0, 400, 400)));
   Con::evaluateScript("function fillSubGenZone(%enc, %name, %x) { %enc.delete(); }");
   settings->allBackgroundSubgen = gInternTable->intern("yard");
   eval("other.initComplexRecurse(\"lotG\");");
   eval("other.subDivideTriggerFromVert(\"lotG\", 0, 100, 100, 1, \"complexRecurseRoom\");");
   VL2Test::ConsoleCapture capture;
   eval("other.complexRecurseCreateGeometry(\"lotG\", \"cfg\", true, \"\", false, false);");
   EXPECT_TRUE(capture.contains("went away during a script callback"));
   // The object is looked up by name, as the pointer in other no longer refers to a living object.
   EXPECT_EQ(Sim::lookupObject("other"), nullptr);
}

TEST_F(BuildingMaker, TwoLotsKeepRoomIdsIntoTheAccumulatedRooms)
{
   // Two lots, each cut into two corner rooms and built with doors and windows everywhere they fit.
   // The second pass's buildings, rooms, doors and windows must name rooms of the second lot in the
   // accumulated room list (the first lot's rooms come first there).
   for (WallOpeningSettings& kind : settings->wallKinds)
   {
      kind.wallWidth = 8.0f;
      kind.doorLength = 40.0f;
      kind.windowLength = 40.0f;
   }
   // A chance of 1 makes the doors and windows of these kinds independent of the draws, so there
   // is something to check in both lots.
   settings->wallKinds[0].doorChance = 1.0f;
   settings->wallKinds[1].doorChance = 1.0f;
   settings->wallKinds[3].windowChance = 1.0f;
   settings->doorEdgeSpace = 10.0f;
   GameTrigger* lots[2] = {zone("lotA", 0, 0, 500, 400), zone("lotB", 1000, 0, 500, 400)};
   Platform::setRandomSeed(7);
   U32 roomsOfFirst = 0;
   for (S32 l = 0; l < 2; l++)
   {
      const std::string name = lots[l]->name;
      eval("prep.initComplexRecurse(\"" + name + "\");");
      eval("prep.subDivideTriggerFromVert(\"" + name + "\", 0, 150, 200, 1, \"complexRecurseRoom\");");
      eval("prep.subDivideTriggerFromVert(\"" + name + "\", 2, 150, 150, 0, \"complexRecurseRoom\");");
      eval("prep.complexRecurseCreateGeometry(\"" + name + "\", \"cfg\", true, \"\", false, false);");
      if (l == 0)
         roomsOfFirst = state->accumulatedRoomRecords.size();
   }
   const Vector<ComplexRoomRecord>& rooms = state->accumulatedRoomRecords;
   ASSERT_GT(roomsOfFirst, 0u);
   ASSERT_GT(rooms.size(), roomsOfFirst);
   auto lotOf = [&](const Point2F& p) {
      return lots[0]->containsPoint(p) ? 0 : lots[1]->containsPoint(p) ? 1 : -1;
   };
   auto roomLot = [&](S32 index)
   {
      // -2 stands for an index out of range or a record without a zone. It differs from the -1 of
      // lotOf, so a bad index cannot match a probe that lies outside both lots.
      if (index < 0 || U32(index) >= rooms.size() || !rooms[U32(index)].zone)
         return -2;
      return lotOf(rooms[U32(index)].zone->worldCentre());
   };
   for (U32 r = 0; r < rooms.size(); r++)
   {
      // A pass counts its rooms from 0, so every index it hands over has to be raised by the
      // number of rooms already accumulated. Without that, room 0 of the second lot would name a
      // room of the first.
      EXPECT_EQ(rooms[r].index, S32(r));
      EXPECT_EQ(roomLot(S32(r)), r < roomsOfFirst ? 0 : 1) << "room " << r;
      // Neighbours are room indices too and must be raised in the same way; doors join rooms of
      // one lot.
      for (S32 k = 0; k < rooms[r].doorNeighbourCount; k++)
         EXPECT_EQ(roomLot(rooms[r].doorNeighbours[k]), roomLot(S32(r)))
             << "room " << r << " neighbour " << k;
   }

   // The kept buildings are the second pass's: each of their rooms lies in the second lot.
   const Vector<BuildingRecord>& buildings = levelGenStateOf(*script).accumulatedBuildings;
   ASSERT_FALSE(buildings.empty());
   for (const BuildingRecord& building : buildings)
   {
      ASSERT_GT(building.roomCount, 0);
      for (S32 r = 0; r < building.roomCount; r++)
         EXPECT_EQ(roomLot(building.roomIds[r]), 1) << "building " << building.index << " room " << r;
   }

   // Every door and window of a room names a room of the lot it stands in.
   S32 openings = 0;
   for (const Vector<OpeningRecord>* list : {&state->accumulatedDoors, &state->accumulatedWindows})
      for (const OpeningRecord& opening : *list)
      {
         // Openings without a room have nothing to compare.
         if (opening.room < 0)
            continue;
         openings++;
         // The probe is a point beside the opening in world position, so it tells the lot
         // independently of the room index.
         EXPECT_EQ(roomLot(opening.room), lotOf(opening.probe))
             << "opening at " << opening.probe.x << ", " << opening.probe.y << " room " << opening.room;
      }
   // Keeps the loop above from passing because it had found nothing to check.
   EXPECT_GT(openings, 4);
   EXPECT_FALSE(state->accumulatedWindows.empty());
}
} // namespace BuildingAssemblyTest
