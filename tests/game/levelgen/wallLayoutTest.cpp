// Walls from classified edges: the joints where two strips meet, the door layouts along an edge,
// windows with their low walls, the classification rules and the opening draws.

#include "console/consoleTestSupport.h"
#include "core/strings/internTable.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/gameVariables.h"
#include "game/levelgen/buildingAssembly.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/levelGenSettings.h"
#include "game/levelgen/lot.h"
#include "game/levelgen/wallStrips.h"
#include "game/world/wallBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace WallLayoutTest
{
using LevelPrepTest::LevelFixture;

// Copies the outline out of the engine's own Vector, so the tests can keep it, count it and search
// it as a standard vector.
std::vector<Point2F> outlineOf(WallBase& wall)
{
   Vector<Point2F> points;
   wall.getOutlinePoints(points);
   return std::vector<Point2F>(points.begin(), points.end());
}

// Matches in any order and within 0.01, because expected corners such as 4.3301 are rounded values
// that an exact comparison would reject.
bool hasPointNear(const std::vector<Point2F>& points, const Point2F& p)
{
   for (const Point2F& q : points)
      if ((q - p).len() < 0.01f)
         return true;
   return false;
}

// Shared ground for the wall tests: they put edges into `state`, run a BuildingPass over the lot
// and read the results back from the terrain's walls, the encounter's triggers and the records in
// `state`. All of these outlast a single pass, so a test that runs several passes has to clear
// what it counts or compare with counts taken before.
class WallLayout : public LevelFixture
{
protected:
   // The base set-up has to come first, since it provides the `script` and the encounter used
   // below.
   void SetUp() override
   {
      LevelFixture::SetUp();
      // Defines the script function that hands out level generation ids. It raises the counter and
      // returns the value from before, so the first call gives 1 and the next 2.
      Con::evaluateScript(
          "$genId = 1; function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }");
      settings = new LevelGenSettings();
      ASSERT_TRUE(settings->registerWithSimNamed("cfg"));
      // Points at the record kept for `script`, so edges written here are the ones a BuildingPass
      // on the same script works on.
      state = &LevelGen::complexRecurseStateOf(*script);
      lot = zone("lot", -500, -500, 2000, 2000);
   }
   // Undoes the set-up in reverse order: the settings go before the base fixture is torn down.
   void TearDown() override
   {
      settings->deleteObject();
      LevelFixture::TearDown();
   }

   // Adds an edge with its type and opening already decided, so drawWalls can be tested without
   // classifyEdges or drawOpenings. The id is taken before the push and therefore equals the
   // edge's index. Use the returned reference before adding another edge, as growing the list can
   // move its records.
   WallEdgeRecord& addEdge(const Point2F& a, const Point2F& b, S32 type, S32 opening, F32 rnd)
   {
      WallEdgeRecord edge = WallEdgeRecord::between(a, b);
      edge.id = S32(state->wallEdges.size());
      edge.type = type;
      edge.opening = opening;
      edge.rnd = rnd;
      state->wallEdges.push_back(edge);
      return state->wallEdges.last();
   }

   /// The x extents of the walls along y = 0, sorted.
   std::vector<std::pair<S32, S32>> spans(bool doors)
   {
      std::vector<std::pair<S32, S32>> out;
      for (WallBase* wall : encounter->terrain->walls)
      {
         if (wall->isDoor != doors)
            continue;
         const std::vector<Point2F> points = outlineOf(*wall);
         // Starting values far outside the layouts, so the first outline point replaces both.
         F32 lo = 1e9f;
         F32 hi = -1e9f;
         for (const Point2F& p : points)
         {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
         }
         out.push_back({S32(std::lround(lo)), S32(std::lround(hi))});
      }
      std::sort(out.begin(), out.end());
      return out;
   }

   LevelGenSettings* settings = nullptr;
   ComplexRecurseState* state = nullptr;
   GameTrigger* lot = nullptr;
};

// Draws two strips that end at one shared node and checks the extra wall that fills the corner
// between them.
TEST_F(WallLayout, StripJointsByAngle)
{
   struct Row
   {
      const char* what;
      Point2F otherFrom;
      // The number of walls expected beyond the two strips; with 0 the remaining columns are not
      // read.
      S32 joints;
      S32 points;
      // A point the joint's outline must contain. With strips 10 thick each side lies 5 from the
      // centre line, so at the right angle the outer sides y = -5 and x = 5 cross at (5, -5).
      Point2F corner;
      bool low;
   } rows[] = {
       // Strip 0 runs from (-100, 0) east to the node at the origin, 10 thick.
       {"right angle reaches the outer corner", Point2F(0, 100), 1, 5, Point2F(5, -5), false},
       {"straight run has parallel outer sides", Point2F(100, 0), 0, 0, Point2F(), false},
       // The outer sides cross at (8.66, -5): the corner is cut halfway from (0, -5).
       {"60 degrees bevels the outer corner", Point2F(-50, 86.6025f), 1, 5, Point2F(4.3301f, -5), false},
       // Under 30 degrees the four corners at the node close the gap.
       {"a hairpin joins the node corners", Point2F(-100, 30), 1, 4, Point2F(0, 5), false},
       {"low strips get a low joint", Point2F(0, 100), 1, 5, Point2F(5, -5), true},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      // Walls and nodes must both go. A node left from the row before would still hold its strip
      // ends, and the new strips would then count as later arrivals that get no joint.
      encounter->terrain->clearWalls();
      levelGenStateOf(*script).endpointNodes.clear();
      const S32 west = script->registerEndpointNode(Point2F(-100, 0), 0);
      const S32 node = script->registerEndpointNode(Point2F(0, 0), 0);
      const S32 far = script->registerEndpointNode(row.otherFrom, 1);
      // The first strip finds nothing to meet at the node and only leaves its end there.
      LevelGen::addWallBetween(*script, Point2F(-100, 0), Point2F(0, 0), 10, row.low, 0, west, node, 0, false,
                               nullptr, nullptr, false, false);
      // The second strip ends at the same node, and this call adds the joint after the strip
      // itself. That is why the joint is looked up as walls[2].
      LevelGen::addWallBetween(*script, row.otherFrom, Point2F(0, 0), 10, row.low, 1, far, node, 0, false,
                               nullptr, nullptr, false, false);
      // Must stop the test on failure, because walls[2] is read next.
      ASSERT_EQ(encounter->terrain->walls.size(), U32(2 + row.joints));
      if (!row.joints)
         continue;
      EXPECT_EQ(encounter->terrain->walls[2]->lowWall, row.low);
      const std::vector<Point2F> joint = outlineOf(*encounter->terrain->walls[2]);
      EXPECT_EQ(S32(joint.size()), row.points);
      if (row.corner != Point2F())
      {
         EXPECT_TRUE(hasPointNear(joint, row.corner));
      }
      // A third strip at the same node gets no joint.
      LevelGen::addWallBetween(*script, Point2F(0, -100), Point2F(0, 0), 10, row.low, 2, -1, node, 0, false,
                               nullptr, nullptr, false, false);
      // Two strips, their joint and the third strip make 4; a second joint would make 5.
      EXPECT_EQ(encounter->terrain->walls.size(), U32(4));
   }
}

// The same right angle that gives a joint between equal strips gives none when one strip is low
// and the other is not.
TEST_F(WallLayout, LowAndNormalStripsAreNotJoined)
{
   const S32 node = script->registerEndpointNode(Point2F(0, 0), 0);
   LevelGen::addWallBetween(*script, Point2F(-100, 0), Point2F(0, 0), 10, false, 0, -1, node, 0, false,
                            nullptr, nullptr, false, false);
   LevelGen::addWallBetween(*script, Point2F(0, 100), Point2F(0, 0), 10, true, 1, -1, node, 0, false, nullptr,
                            nullptr, false, false);
   EXPECT_EQ(encounter->terrain->walls.size(), 2u);
   const EndpointNode& n = levelGenStateOf(*script).endpointNodes[U32(node)];
   // Both ends are still recorded at the node, one under each of its two side counts, although no
   // joint came of them.
   EXPECT_EQ(n.sideCount[0], 1);
   EXPECT_EQ(n.sideCount[1], 1);
   // A ninth strip end on one side is not recorded.
   EndpointNode full;
   for (S32 i = 0; i < 9; i++)
      full.addStripEnd(0, i, Point2F(), Point2F(), Point2F(), Point2F());
   EXPECT_EQ(full.sideCount[0], 8);
}

// One long edge is split into alternating walls and doors that leave no gap: walls of 100, 85 and
// 35 plus two doors of 40 add up to the edge's 300.
TEST_F(WallLayout, SeveralDoorsAlongALongEdge)
{
   // An internal edge takes its sizes from entry 0 of wallKinds. The tests below fill entry 1 for
   // a foyer edge and entry 3 for external ones.
   settings->wallKinds[0].wallWidth = 8;
   settings->wallKinds[0].doorLength = 40;
   settings->wallKinds[0].distBetweenMultDoorsMin = 50;
   settings->wallKinds[0].distBetweenMultDoorsMax = 100;
   // The fixed rnd of 0.5 stands in for the edge's random value, so exact spans can be expected.
   addEdge(Point2F(0, 0), Point2F(300, 0), WallEdgeInternal, OpeningDoor, 0.5f);
   BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
   pass.drawWalls(false);
   // The wall between the doors is 140 to 225, which is 85 long and so within the 50 to 100 set
   // above.
   const std::vector<std::pair<S32, S32>> expectedWalls = {{0, 100}, {140, 225}, {265, 300}};
   EXPECT_EQ(spans(false), expectedWalls);
   const std::vector<std::pair<S32, S32>> expectedDoors = {{100, 140}, {225, 265}};
   EXPECT_EQ(spans(true), expectedDoors);
   ASSERT_EQ(state->doorRecords.size(), 2u);
   EXPECT_TRUE(state->doorRecords[0].internal);
   // Doors are walls too, so this loop checks that door pieces carry the edge's type as well.
   for (WallBase* wall : encounter->terrain->walls)
      EXPECT_EQ(wall->levelGenEdgeType, WallEdgeInternal);
   // Drawing doors also leaves a trigger with this prefix in the encounter.
   EXPECT_NE(encounter->findTriggerWithPrefix("dontPasteHere*"), nullptr);
}

TEST_F(WallLayout, HairThinDoorsWithoutSpacingStopAtTheEdgesLimit)
{
   // Doors a hundredth long with no distance between them: 30,000 doors, 60,000 walls and their
   // zones on one wall 300 long (millions on a longer one, or a shorter door). The edge holds 256
   // and the rest of it is wall.
   settings->wallKinds[0].wallWidth = 8;
   settings->wallKinds[0].doorLength = 0.01f;
   settings->wallKinds[0].distBetweenMultDoorsMin = 0;
   settings->wallKinds[0].distBetweenMultDoorsMax = 0;
   addEdge(Point2F(0, 0), Point2F(300, 0), WallEdgeInternal, OpeningDoor, 0.5f);
   // Has to exist before the walls are drawn, or the warning would be logged unheard.
   ConsoleTest::LevelCapture capture;
   BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
   pass.drawWalls(false);
   EXPECT_EQ(state->doorRecords.size(), 256u);
   EXPECT_EQ(spans(true).size(), 256u);
   const std::vector<std::pair<S32, S32>> walls = spans(false);
   // One wall piece for each of the 256 doors, plus the rest of the edge.
   ASSERT_EQ(walls.size(), 257u);
   // 256 doors of 0.01 take up 2.56, which rounds to 3, so the rest reads as (3, 300). A thin
   // piece that also rounds to (3, 3) sorts before it, which keeps the long one last.
   EXPECT_EQ(walls.back(), std::make_pair(3, 300)) << "the rest of the edge is one wall";
   EXPECT_TRUE(capture.has(ConsoleLogLevelWarning,
                           "Level generation: wall edge 0 would hold more than 256 doors (door length 0.01, "
                           "least distance between doors 0); the rest of it is wall"));
}

// Follows one door through three passes over the same edge: placed by rnd, moved to the middle
// because of a neighbouring edge, and recorded without being drawn.
TEST_F(WallLayout, SingleDoorIsCentredBesideAnotherWall)
{
   settings->wallKinds[1].wallWidth = 8;
   settings->wallKinds[1].doorLength = 40;
   settings->doorEdgeSpace = 10;
   addEdge(Point2F(0, 0), Point2F(200, 0), WallEdgeFoyer, OpeningDoor, 0.9f);
   {
      BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
      pass.drawWalls(false);
      // The door can slide over 200 - 40 - 2 * 10 = 140 units and starts at 10 + 0.9 * 140 = 136,
      // so it ends at 176.
      const std::vector<std::pair<S32, S32>> drawn = {{136, 176}};
      EXPECT_EQ(spans(true), drawn);
   }
   // The first pass left its door in both lists; without clearing them the next counts would
   // include it.
   encounter->terrain->clearWalls();
   state->doorRecords.clear();
   // A drawn edge 40 above the door's middle moves the door to the middle of the edge.
   addEdge(Point2F(100, -40), Point2F(200, -40), WallEdgeInternal, OpeningUndecided, 0.0f).drawDisabled =
       true;
   // The door's middle would be at x = 156, which lies within this edge's 100 to 200. Both added
   // edges are still undecided and yield no doors of their own, so the only span is that of edge
   // 0.
   addEdge(Point2F(100, 40), Point2F(200, 40), WallEdgeFoyerFoyer, OpeningUndecided, 0.0f);
   BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
   pass.drawWalls(false);
   // The middle of the edge is 100, and half the door's length to either side gives 80 to 120.
   const std::vector<std::pair<S32, S32>> centred = {{80, 120}};
   EXPECT_EQ(spans(true), centred);

   // Only the walls are cleared this time. The door record of the second pass stays and is part of
   // the count of 2 below.
   encounter->terrain->clearWalls();
   script->disableGeneratedFogZones = true;
   BuildingPass again(*script, *lot, *settings, nullptr, false, false);
   again.drawWalls(false);
   EXPECT_TRUE(spans(true).empty());
   // With generated fog zones disabled no door piece is drawn, yet the pass still adds its door
   // record.
   EXPECT_EQ(state->doorRecords.size(), 2u);
}

// A window edge whose wall pieces all turn into style zones, which leaves the low wall under the
// window as the only real wall.
TEST_F(WallLayout, WindowHasALowWallOfWidthLessThree)
{
   settings->wallKinds[3].wallWidth = 8;
   settings->wallKinds[3].windowLength = 50;
   // A chance of 1 makes the style certain, so the test does not depend on a random draw.
   settings->wallKinds[3].wallStyleChance = 1;
   settings->wallKinds[3].wallStyle = gInternTable->intern("brickStyle");
   settings->doorEdgeSpace = 10;
   WallEdgeRecord& edge = addEdge(Point2F(0, 0), Point2F(200, 0), WallEdgeExternal, OpeningWindow, 0.5f);
   edge.side = 1;
   BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
   pass.drawWalls(false);
   // Both pieces became style zones; the window's low wall is still drawn.
   ASSERT_EQ(encounter->terrain->walls.size(), 1u);
   WallBase* low = encounter->terrain->walls[0];
   EXPECT_TRUE(low->lowWall);
   F32 lo = 1e9f;
   F32 hi = -1e9f;
   // The edge runs along x, so the wall's width is its extent in y: 8 - 3 = 5.
   for (const Point2F& p : outlineOf(*low))
   {
      lo = std::min(lo, p.y);
      hi = std::max(hi, p.y);
   }
   EXPECT_NEAR(hi - lo, 5.0f, 1e-4f);
   ASSERT_EQ(state->windowRecords.size(), 1u);
   // The window can slide over 200 - 50 - 2 * 10 = 130 units. With rnd 0.5 it covers 75 to 125,
   // which puts its middle at 100.
   EXPECT_NEAR(state->windowRecords[0].probe.x, 100.0f, 1e-3f);
   Vector<GameTrigger*> styled;
   encounter->findTriggersWithPrefix("subGenZone*brickStyle*", styled);
   // One zone for the wall on each side of the window.
   EXPECT_EQ(styled.size(), 2u);
}

// These two style names are special: even at a chance of 1 they draw an ordinary wall, low or full
// height, where another style would make a zone.
TEST_F(WallLayout, LowAndHighWallStylesDrawWallsNotStyleZones)
{
   const struct
   {
      const char* style;
      bool low;
   } cases[] = {{"LowWall", true}, {"HighWall", false}};
   settings->wallKinds[3].wallWidth = 8;
   settings->wallKinds[3].wallStyleChance = 1;
   for (const auto& c : cases)
   {
      settings->wallKinds[3].wallStyle = gInternTable->intern(c.style);
      // Edges stay in the state after a pass, so the edge of the first style would be drawn again
      // beside the second.
      state->wallEdges.clear();
      encounter->terrain->clearWalls();
      addEdge(Point2F(0, 0), Point2F(200, 0), WallEdgeExternal, OpeningWall, 0.5f);
      BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
      pass.drawWalls(false);
      ASSERT_EQ(encounter->terrain->walls.size(), 1u) << c.style;
      EXPECT_EQ(encounter->terrain->walls[0]->lowWall, c.low) << c.style;
      Vector<GameTrigger*> styled;
      encounter->findTriggersWithPrefix("subGenZone*", styled);
      EXPECT_TRUE(styled.empty()) << c.style;
   }
}

// A style zone carries its data in its name. This checks the order of the fields, the rounding to
// whole units (20.5 becomes 21, 110.6 becomes 111) and what the last argument changes.
TEST_F(WallLayout, WallStyleZoneNamesRoundTheEnds)
{
   Platform::setRandomSeed(3);
   LevelGen::createWallStyleSubGenZone(*script, Point2F(10.4f, 20.5f), Point2F(110.6f, 20.5f), "tiles", 1,
                                       false);
   // Same line, with the last argument true: start and end change places in the name and buftype
   // goes from 1 to 2.
   LevelGen::createWallStyleSubGenZone(*script, Point2F(10.4f, 20.5f), Point2F(110.6f, 20.5f), "tiles", 1,
                                       true);
   Vector<GameTrigger*> made;
   encounter->findTriggersWithPrefix("subGenZone*tiles*", made);
   ASSERT_EQ(made.size(), 2u);
   const std::string first = made[0]->name;
   const std::string second = made[1]->name;
   // Searching backwards from position 0 can only match at the start, so this is a prefix test.
   // The seed's own value is left out of the comparison.
   EXPECT_EQ(first.rfind("subGenZone*tiles*startX=10*startY=21*endX=111*endY=21*buftype=1*randomSeed=", 0),
             0u);
   EXPECT_EQ(second.rfind("subGenZone*tiles*startX=111*startY=21*endX=10*endY=21*buftype=2*randomSeed=", 0),
             0u);
   // The strip lies 10 deep on the right of start -> end: below the line for the eastward one.
   const RectF box = boundsOfPoints(made[0]->getWorldOutline());
   // The outline keeps the exact coordinates: 20.5 - 10 = 10.5. Only the name is rounded.
   EXPECT_NEAR(box.point.y, 10.5f, 1e-4f);
   EXPECT_NEAR(box.extent.y, 10.0f, 1e-4f);
}

// Draws the same door three times in different surroundings to see which triggers it leaves: an
// exit zone with a lot exit, a breach point, or nothing.
TEST_F(WallLayout, AccumulatingOutwardDoorsMarkExitsAndBreachPoints)
{
   // One road door 80..120 along y = 0 (n' points to -y); its boxes reach 40 and 44 to either
   // side. A wall over y 39..47 blocks the two corner squares on the +y side of both boxes.
   settings->wallKinds[3].wallWidth = 8;
   settings->wallKinds[3].doorLength = 40;
   settings->doorEdgeSpace = 10;
   struct Case
   {
      const char* name;
      bool blocked;
      bool ground;
      // The three counts are what the case itself adds, not totals, because exit and breach
      // triggers of earlier cases stay in the encounter.
      S32 exits;
      S32 lotExits;
      S32 breaches;
   } cases[] = {
       {"open ground outside the lot's ground zone", false, false, 0, 0, 0},
       {"blocked corners", true, false, 1, 1, 0},
       {"a ground zone holding only the small breach box", false, true, 0, 0, 1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      encounter->terrain->clearWalls();
      // Keeps a ground zone made for one case from being present in another.
      encounter->deleteTriggersNamed("overallCombined");
      state->wallEdges.clear();
      state->doorRecords.clear();
      if (c.blocked)
      {
         WallBase* wall = new WallBase(false, 0);
         // The band from y = 39 to 47 covers both 40 and 44, so it meets the corners of both box
         // sizes at once.
         wall->setOutline(quadPoints(Point2F(0, 39), Point2F(200, 39), Point2F(200, 47), Point2F(0, 47)));
         encounter->terrain->walls.push_back(wall);
      }
      const S32 before[] = {encounter->countTriggersWithPrefix("exitZone*30*"),
                            encounter->countTriggersWithPrefix("lotExit*"),
                            encounter->countTriggersWithPrefix("breachEntryPoint")};
      // The door starts at 10 + 0.5 * (200 - 40 - 2 * 10) = 80 and ends at 120.
      addEdge(Point2F(0, 0), Point2F(200, 0), WallEdgeExternal, OpeningDoor, 0.5f);
      BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
      if (c.ground)
      {
         // Reaches from y = -100 to 100: enough for a box going 44 to either side of the wall, too
         // little for one going 200. It is set before drawWalls, which reads it.
         pass.overallCombined = zone("overallCombined", -1000, -100, 3000, 200);
      }
      // Only this test passes true, which turns on the marking of exits and breach points for
      // outward doors.
      pass.drawWalls(true);
      EXPECT_EQ(encounter->countTriggersWithPrefix("exitZone*30*") - before[0], c.exits);
      EXPECT_EQ(encounter->countTriggersWithPrefix("lotExit*") - before[1], c.lotExits);
      EXPECT_EQ(encounter->countTriggersWithPrefix("breachEntryPoint") - before[2], c.breaches);
   }
   EXPECT_EQ(encounter->findTriggerWithPrefix("breachEntryPointLarge"), nullptr)
       << "the large box reaches 200 beyond the wall, outside the ground zone";
   // The exit zone is 20 x 20 around the door's middle moved 0.75 w along n', toward the lot.
   const GameTrigger* exit = encounter->findTriggerWithPrefix("exitZone*30*");
   ASSERT_NE(exit, nullptr);
   EXPECT_TRUE(exit->containsPoint(Point2F(100, -30)));
   EXPECT_FALSE(exit->containsPoint(Point2F(100, -45)));
   EXPECT_FALSE(exit->containsPoint(Point2F(100, -15)));
   // The lot exit covers the door's width from the wall 30 toward the lot.
   const GameTrigger* lotExit = encounter->findTriggerWithPrefix("lotExit*");
   ASSERT_NE(lotExit, nullptr);
   // The area is x 80 to 120 and y -30 to 0. The three points test the inside, the far side of the
   // wall and a spot beside the door.
   EXPECT_TRUE(lotExit->containsPoint(Point2F(100, -15)));
   EXPECT_FALSE(lotExit->containsPoint(Point2F(100, 15)));
   EXPECT_FALSE(lotExit->containsPoint(Point2F(70, -15)));
}

// The trace names the edge before the disabled flag ends its drawing, so even an edge without
// walls shows up in the log.
TEST_F(WallLayout, ADisabledEdgeIsTracedAndDrawsNothing)
{
   settings->wallKinds[0].wallWidth = 8;
   addEdge(Point2F(0, 0), Point2F(100, 0), WallEdgeInternal, OpeningWall, 0).drawDisabled = true;
   // The trace switch is global and would stay on for later tests. It is restored right after
   // drawing, before the checks.
   const bool saved = gDebugMissGenCRWalls;
   gDebugMissGenCRWalls = true;
   ConsoleTest::LevelCapture capture;
   BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
   pass.drawWalls(false);
   gDebugMissGenCRWalls = saved;
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "Edge 0 type 0"));
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "    draw disabled"));
   EXPECT_TRUE(encounter->terrain->walls.empty());
}

TEST_F(WallLayout, EachEdgeTypeSetsItsWallFlagsAndItsDoorsRoom)
{
   // One door per edge on the side of room 1: foyer-side types give their doors no room; outer
   // and cut-in walls stay when walls are erased; foyer, border and outer walls ignore fog.
   for (WallOpeningSettings& kind : settings->wallKinds)
   {
      kind.wallWidth = 8;
      kind.doorLength = 40;
      // With -1 the edge gets a single door, although at a length of 300 it has room for several.
      kind.distBetweenMultDoorsMin = -1;
   }
   settings->doorEdgeSpace = 10;
   const struct
   {
      S32 type;
      bool noFog, kept;
      S32 room;
   } cases[] = {
       {WallEdgeInternal, false, false, 1},
       {WallEdgeFoyer, true, false, 1},
       {WallEdgeBorder, true, true, 1},
       {WallEdgeExternal, true, true, 1},
       {WallEdgeFoyerBorder, false, true, -1},
       {WallEdgeFoyerExternal, false, true, -1},
       {WallEdgeRoomCutIn, false, true, 1},
       {WallEdgeCutInBorder, false, false, 1},
       {WallEdgeCutInExternal, false, false, 1},
       {WallEdgeCutInFoyer, false, true, -1},
       {WallEdgeRoomInternalCutIn, false, true, 1},
       {WallEdgeInternalCutInFoyer, false, true, -1},
   };
   // The edges below name rooms 0 and 1 by index, so both records must exist before a pass runs.
   // They are kept for all the cases.
   for (S32 r = 0; r < 2; r++)
   {
      ComplexRoomRecord room;
      room.index = r;
      state->roomRecords.push_back(room);
   }
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "edge type " << c.type);
      encounter->terrain->clearWalls();
      state->wallEdges.clear();
      state->doorRecords.clear();
      WallEdgeRecord& edge = addEdge(Point2F(0, 0), Point2F(300, 0), c.type, OpeningDoor, 0.5f);
      edge.room1 = 0;
      edge.room2 = 1;
      // With side 1 a door belongs to room2, which is index 1, unless the edge type gives its
      // doors no room and the record holds -1.
      edge.side = 1;
      BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
      pass.drawWalls(false);
      ASSERT_EQ(state->doorRecords.size(), 1u);
      EXPECT_EQ(state->doorRecords[0].room, c.room);
      EXPECT_EQ(state->doorRecords[0].internal, c.type == WallEdgeInternal);
      EXPECT_EQ(state->doorRecords[0].edgeType, c.type);
      // Wall, door, wall.
      ASSERT_EQ(encounter->terrain->walls.size(), 3u);
      for (WallBase* wall : encounter->terrain->walls)
      {
         EXPECT_EQ(wall->levelGenEdgeType, c.type);
         if (wall->isDoor)
         {
            // Door pieces are kept for every edge type in the table, so they are checked apart
            // from the walls' own flags.
            EXPECT_TRUE(wall->keep);
            continue;
         }
         EXPECT_EQ(wall->noFog, c.noFog);
         EXPECT_EQ(wall->keep, c.kept);
      }
   }
}

// Covers the shortest length at which an undecided edge draws its opening and the limit of three
// doors toward roads.
TEST_F(WallLayout, OpeningDrawsAndTheRoadDoorCap)
{
   settings->wallKinds[3].doorChance = 0.3f;
   settings->wallKinds[3].windowChance = 0.3f;
   addEdge(Point2F(0, 0), Point2F(50, 0), WallEdgeExternal, OpeningUndecided, 0);
   addEdge(Point2F(0, 10), Point2F(50.5f, 10), WallEdgeExternal, OpeningUndecided, 0);
   BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
   Platform::setRandomSeed(11);
   pass.drawOpenings();
   // 50 exactly draws nothing; 50.5 draws.
   EXPECT_EQ(state->wallEdges[0].opening, OpeningUndecided);
   EXPECT_NE(state->wallEdges[1].opening, OpeningUndecided);

   state->wallEdges.clear();
   // A door chance of 1 makes each draw a door, so only the cap can explain an edge without one.
   settings->wallKinds[3].doorChance = 1;
   for (S32 i = 0; i < 5; i++)
      addEdge(Point2F(0, F32(i) * 10), Point2F(100, F32(i) * 10), WallEdgeExternal, OpeningUndecided, 0)
          .facesRoad = true;
   BuildingPass capped(*script, *lot, *settings, nullptr, false, false);
   capped.drawOpenings();
   S32 doors = 0;
   for (const WallEdgeRecord& edge : state->wallEdges)
      doors += edge.opening == OpeningDoor;
   EXPECT_EQ(doors, 3);
   // The fourth edge falls back to a plain wall, not to a window, although the window chance is
   // still 0.3.
   EXPECT_EQ(state->wallEdges[3].opening, OpeningWall);
}

// Checks how one random number is compared with the two chances: below the door chance is a door,
// below the sum of both is a window, and the rest is wall.
TEST_F(WallLayout, TheDrawPicksADoorThenAWindowThenAPlainWall)
{
   // The first draw after a seed whose draw leaves room on both sides, and chances set around it.
   S32 seed = 0;
   F32 r = 0.0f;
   // Tries seeds 1, 2 and so on until the first number lies between 0.05 and 0.95, so the chances
   // built from it below stay within 0 to 1. The starting r of 0 makes the loop run at least once.
   while (r <= 0.05f || r >= 0.95f)
   {
      Platform::setRandomSeed(++seed);
      r = Platform::randomUnitFloat();
   }
   const struct
   {
      // Taking r = 0.5 as an example: a door chance of 0.51 gives a door; 0.5 is not above r, but
      // 0.5 + 0.01 is, which gives a window; 0.48 + 0.01 = 0.49 stays below r and leaves a wall.
      const char* what;
      S32 type;
      F32 doorChance, windowChance;
      S32 opening;
   } rows[] = {
       {"below the door chance", WallEdgeExternal, r + 0.01f, 0.0f, OpeningDoor},
       {"at the door chance, below both", WallEdgeExternal, r, 0.01f, OpeningWindow},
       {"above both chances", WallEdgeExternal, r - 0.02f, 0.01f, OpeningWall},
       {"foyer to foyer has no chances", WallEdgeFoyerFoyer, 1.0f, 1.0f, OpeningWall},
       {"cut-in to cut-in has no chances", WallEdgeCutInCutIn, 1.0f, 1.0f, OpeningWall},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      for (WallOpeningSettings& kind : settings->wallKinds)
      {
         kind.doorChance = row.doorChance;
         kind.windowChance = row.windowChance;
      }
      state->wallEdges.clear();
      addEdge(Point2F(0, 0), Point2F(100, 0), row.type, OpeningUndecided, 0);
      BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
      // Must come directly before drawOpenings, so that the edge's draw is the seed's first
      // number, the same r the chances were built around.
      Platform::setRandomSeed(seed);
      pass.drawOpenings();
      EXPECT_EQ(state->wallEdges[0].opening, row.opening);
   }
}

/// A lot 400 by 300 beside another lot: rooms, cut-ins and foyer space along its bottom and top.
class EdgeClasses : public WallLayout
{
protected:
   // Along the bottom lie rooms A and B, the enclosed cut-in C and room D, each 100 wide; along
   // the top are F from x = 200 and E from x = 300. The rest of the building is foyer space, and
   // the other lot starts at x = 400.
   void SetUp() override
   {
      WallLayout::SetUp();
      building = ccw("building", 0, 0, 400, 300);
      room("A", 0, 0, 100, 100);
      room("B", 100, 0, 100, 100);
      cutIn("C", 200, 0, 100, 100, true);
      room("D", 300, 0, 100, 100);
      cutIn("E", 300, 200, 100, 100, false);
      cutIn("F", 200, 200, 100, 100, false);
      state->otherLotZones.push_back(ccw("buildingLotZone_L", 400, 0, 200, 300));
   }

   // Starts at the lower left corner and goes counterclockwise, so outline edge 0 is the bottom, 1
   // the right side, 2 the top and 3 the left. The lot wall test depends on this numbering.
   GameTrigger* ccw(const char* name, F32 x, F32 y, F32 w, F32 h)
   {
      Vector<Point2F> points;
      points.push_back(Point2F(x, y));
      points.push_back(Point2F(x + w, y));
      points.push_back(Point2F(x + w, y + h));
      points.push_back(Point2F(x, y + h));
      GameTrigger* made = new GameTrigger(name, points);
      encounter->pushTrigger(made);
      return made;
   }

   // The index is taken before the push and so matches the record's position: A is 0, B is 1 and D
   // is 3, since the cut-in C takes 2.
   void room(const char* name, F32 x, F32 y, F32 w, F32 h)
   {
      ComplexRoomRecord record;
      record.zone = ccw(name, x, y, w, h);
      record.index = S32(state->roomRecords.size());
      state->roomRecords.push_back(record);
      state->recurseRoomZones.push_back(record.zone);
   }

   // A cut-in is entered twice, as a room record flagged isCutIn and as a CutInRecord, and the two
   // indexes differ: C is room record 2 but cut-in 0. Its zone goes into cutInZones and not into
   // recurseRoomZones.
   void cutIn(const char* name, F32 x, F32 y, F32 w, F32 h, bool enclosed)
   {
      ComplexRoomRecord record;
      record.zone = ccw(name, x, y, w, h);
      record.index = S32(state->roomRecords.size());
      record.isCutIn = true;
      state->roomRecords.push_back(record);
      CutInRecord cut;
      cut.zone = record.zone;
      cut.index = S32(state->cutIns.size());
      cut.enclosed = enclosed;
      state->cutIns.push_back(cut);
      state->cutInZones.push_back(record.zone);
   }

   GameTrigger* building = nullptr;
};

// One edge for each pairing of what can lie on its two sides, and then the openings that
// classification settles before any draw.
TEST_F(EdgeClasses, TwelveRulesAndTheOpeningPreDecisions)
{
   struct Row
   {
      const char* what;
      Point2F a;
      Point2F b;
      S32 type;
      // 1 is the right of a to b, 2 the left, and 0 means both sides are alike. It marks the
      // outside or the other lot where there is one, the foyer beside a room, and the cut-in where
      // it meets a room or foyer. Going up x = 0, room A is on the right and the outside on the
      // left, hence 2.
      S32 side;
   } rows[] = {
       {"room and room", Point2F(100, 0), Point2F(100, 100), WallEdgeInternal, 0},
       {"room and foyer", Point2F(0, 100), Point2F(100, 100), WallEdgeFoyer, 2},
       {"room and another lot", Point2F(400, 0), Point2F(400, 100), WallEdgeBorder, 1},
       {"room and the outside", Point2F(0, 0), Point2F(0, 100), WallEdgeExternal, 2},
       {"foyer and another lot", Point2F(400, 100), Point2F(400, 200), WallEdgeFoyerBorder, 1},
       {"foyer and foyer", Point2F(50, 150), Point2F(150, 150), WallEdgeFoyerFoyer, 0},
       {"foyer and the outside", Point2F(0, 300), Point2F(100, 300), WallEdgeFoyerExternal, 2},
       {"enclosed cut-in and room", Point2F(200, 0), Point2F(200, 100), WallEdgeRoomInternalCutIn, 1},
       {"enclosed cut-in and foyer", Point2F(200, 100), Point2F(300, 100), WallEdgeInternalCutInFoyer, 1},
       {"cut-in and another lot", Point2F(400, 200), Point2F(400, 300), WallEdgeCutInBorder, 1},
       {"cut-in and cut-in", Point2F(300, 200), Point2F(300, 300), WallEdgeCutInCutIn, 0},
       {"cut-in and the outside", Point2F(300, 300), Point2F(400, 300), WallEdgeCutInExternal, 2},
       {"cut-in and foyer", Point2F(200, 200), Point2F(300, 200), WallEdgeCutInFoyer, 2},
       {"no rule: both sides outside", Point2F(-50, -50), Point2F(-50, 50), WallEdgeFoyerFoyer, 0},
   };
   // These edges are added without ids; classifyEdges numbers them, which the loop below checks.
   for (const Row& row : rows)
      state->wallEdges.push_back(WallEdgeRecord::between(row.a, row.b));
   // Closing A and B affects the edge between them and A's edge to the foyer. Room D stays open,
   // so its edge to the other lot remains undecided.
   state->roomRecords[0].closed = true;
   state->roomRecords[1].closed = true;
   settings->minEdgeLengthForDoorOrWindow = 50;
   // Lies on the same boundary as the edge between room A and the foyer, but at 40 it is under the
   // minimum of 50. Its length decides: it gets a plain wall where the full edge gets the thick
   // one.
   state->wallEdges.push_back(WallEdgeRecord::between(Point2F(0, 100), Point2F(40, 100)));
   BuildingPass pass(*script, *building, *settings, nullptr, false, false);
   pass.classifyEdges();
   for (U32 i = 0; i < sizeof(rows) / sizeof(rows[0]); i++)
   {
      SCOPED_TRACE(rows[i].what);
      EXPECT_EQ(state->wallEdges[i].type, rows[i].type);
      EXPECT_EQ(state->wallEdges[i].side, rows[i].side);
      EXPECT_EQ(state->wallEdges[i].id, S32(i));
   }
   // Two closed rooms: no wall; a closed room beside foyer: the thick wall; a short edge: plain wall.
   EXPECT_EQ(state->wallEdges[0].opening, OpeningNone);
   EXPECT_EQ(state->wallEdges[1].opening, OpeningThickWall);
   EXPECT_EQ(state->wallEdges[2].opening, OpeningUndecided);
   EXPECT_TRUE(state->wallEdges.last().tooShort);
   EXPECT_EQ(state->wallEdges.last().opening, OpeningWall);
   // Both rooms of an internal edge list it; the cut-in types keep their record.
   EXPECT_EQ(state->roomRecords[0].edgeIds[0], 0);
   EXPECT_EQ(state->roomRecords[1].edgeIds[0], 0);
   // Row 7 borders C, the first cut-in added, so the pointer must lead to that very entry.
   EXPECT_EQ(state->wallEdges[7].cutIn, &state->cutIns[0]);
   EXPECT_EQ(state->wallEdges[0].cutIn, nullptr);
   EXPECT_GE(state->wallEdges[0].rnd, 0.0f);
}
TEST_F(EdgeClasses, OnlyEdgesToTheOutsideAskWhetherTheyFaceARoad)
{
   // Roads left of the building, right of it over the other lot and above its top right corner.
   GameTrigger* roads[] = {ccw("roadLeft", -50, -50, 50, 400), ccw("roadRight", 400, -50, 50, 400),
                           ccw("roadTop", 300, 300, 100, 50)};
   const struct
   {
      const char* what;
      Point2F a, b;
      S32 type;
      bool facesRoad;
   } rows[] = {
       {"room and the outside by a road", Point2F(0, 0), Point2F(0, 100), WallEdgeExternal, true},
       {"foyer and the outside off the roads", Point2F(0, 300), Point2F(100, 300), WallEdgeFoyerExternal,
        false},
       {"cut-in and the outside by a road", Point2F(300, 300), Point2F(400, 300), WallEdgeCutInExternal,
        true},
       {"room and another lot under a road", Point2F(400, 0), Point2F(400, 100), WallEdgeBorder, false},
   };
   for (const auto& row : rows)
      state->wallEdges.push_back(WallEdgeRecord::between(row.a, row.b));
   BuildingPass pass(*script, *building, *settings, nullptr, false, false);
   // The pass is given its roads by hand, before classifyEdges looks for them.
   for (GameTrigger* road : roads)
      pass.roads.push_back(road);
   pass.classifyEdges();
   for (U32 i = 0; i < sizeof(rows) / sizeof(rows[0]); i++)
   {
      SCOPED_TRACE(rows[i].what);
      EXPECT_EQ(state->wallEdges[i].type, rows[i].type);
      EXPECT_EQ(state->wallEdges[i].facesRoad, rows[i].facesRoad);
   }
}

// The wall is dropped only when three things hold together: the setting is on, there are
// multiplayer lots, and the outside of the edge lies in none of them. Each of the first three rows
// breaks one condition and keeps the thick wall.
TEST_F(EdgeClasses, AClosedRoomFacingOutsideTheMultiplayerLotsHasNoWall)
{
   // Room A's left edge: the room on the first side, the outside on the second.
   GameTrigger* besideA = ccw("mpGenLot_beside", -50, 0, 50, 100);
   GameTrigger* farAway = ccw("mpGenLot_far", 1000, 1000, 50, 50);
   const struct
   {
      const char* what;
      bool weirdness;
      GameTrigger* mpLot;
      S32 opening;
   } rows[] = {
       {"without the setting", false, farAway, OpeningThickWall},
       {"without multiplayer lots", true, nullptr, OpeningThickWall},
       {"the outside in a multiplayer lot", true, besideA, OpeningThickWall},
       {"the outside in no multiplayer lot", true, farAway, OpeningNone},
   };
   state->roomRecords[0].closed = true;
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      state->wallEdges.clear();
      // Classifying adds the edge to room A's list, so the list is emptied along with the edges
      // before the next row.
      state->roomRecords[0].edgeCount = 0;
      state->wallEdges.push_back(WallEdgeRecord::between(Point2F(0, 0), Point2F(0, 100)));
      settings->useMPLotWeirdness = row.weirdness;
      BuildingPass pass(*script, *building, *settings, nullptr, false, false);
      // A null entry leaves the pass without multiplayer lots.
      if (row.mpLot)
         pass.mpGenLots.push_back(row.mpLot);
      pass.classifyEdges();
      EXPECT_EQ(state->wallEdges[0].type, WallEdgeExternal);
      EXPECT_EQ(state->wallEdges[0].opening, row.opening);
   }
}

// Checks which walls toward a neighbouring lot are left undrawn, and that what is set for the own
// lot comes before the lot's edge flags.
TEST_F(EdgeClasses, LotWallsFollowTheOwnLotAndTheLotsEdgeFlags)
{
   // The right side of the building faces the other lot: a room, foyer space and a cut-in. The
   // building's outline edge 1 runs along it, edge 2 along the top.
   const struct
   {
      Point2F a;
      Point2F b;
      S32 type;
   } edges[] = {
       {Point2F(400, 0), Point2F(400, 100), WallEdgeBorder},
       {Point2F(400, 100), Point2F(400, 200), WallEdgeFoyerBorder},
       {Point2F(400, 200), Point2F(400, 300), WallEdgeCutInBorder},
       // Foyer edges running from their first end a little west of north and of south.
       {Point2F(400, 200), Point2F(399, 100), WallEdgeFoyerBorder},
       {Point2F(400, 100), Point2F(399, 200), WallEdgeFoyerBorder},
   };
   Lot* lot = new Lot();
   ASSERT_TRUE(lot->registerWithSim());
   // Only the flag of the right side is turned off. Reading edge 2 for a reversed outline
   // therefore finds a flag that still allows the walls.
   lot->renderEdgeWallForLevelGen[1] = false;
   // Lies on the far side of the tested edges only, whereas the zone made next takes in both sides
   // of them.
   GameTrigger* besideOwnLot = ccw("ownLotBeside", 400, 0, 200, 300);
   GameTrigger* allOwnLot = ccw("ownLotAround", -100, -100, 800, 500);

   const struct
   {
      const char* what;
      bool givenLot;
      bool reversed;
      bool openToOwnLot;
      bool wallOwnLot;
      GameTrigger* ownLot;
      // One entry for each edge in the table above, in the same order. With the own lot beside the
      // building, openToOwnLot removes even the room's wall, and wallOwnLot draws all five
      // although the flag of edge 1 is off.
      bool disabled[5];
   } rows[] = {
       // Foyer and cut-in walls follow the flag of the zone's nearest edge; a room's lot wall never.
       {"flag of edge 1 off", true, false, false, false, nullptr, {false, true, true, true, true}},
       {"reversed outline reads edge 2",
        true,
        true,
        false,
        false,
        nullptr,
        {false, false, false, false, false}},
       {"no lot given", false, false, false, false, nullptr, {false, false, false, false, false}},
       {"open to the own lot", false, false, true, false, besideOwnLot, {true, true, true, true, true}},
       {"walled own lot", true, false, false, true, besideOwnLot, {false, false, false, false, false}},
       // Inside the own lot on both sides: drawn only when heading west of north or south.
       {"own lot around both probes",
        true,
        false,
        false,
        false,
        allOwnLot,
        {false, true, true, false, false}},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      state->wallEdges.clear();
      for (const auto& edge : edges)
      {
         WallEdgeRecord record;
         // The direction from a to b matters here, as the last two edges are told apart from the
         // straight ones by their slight lean to the west.
         record.setEnds(edge.a, edge.b);
         state->wallEdges.push_back(record);
      }
      lot->outlineReversed = row.reversed;
      // The reversal is set on the lot before the pass is built, and the own lot is put in before
      // classifyEdges runs.
      BuildingPass pass(*script, *building, *settings, row.givenLot ? lot : nullptr, row.openToOwnLot,
                        row.wallOwnLot);
      pass.ownLot = row.ownLot;
      pass.classifyEdges();
      for (U32 i = 0; i < sizeof(edges) / sizeof(edges[0]); i++)
      {
         EXPECT_EQ(state->wallEdges[i].type, edges[i].type) << i;
         EXPECT_EQ(state->wallEdges[i].drawDisabled, row.disabled[i]) << i;
      }
   }
   // This Lot was registered by the test itself and is not covered by the fixture's TearDown, so
   // it is deleted here.
   lot->deleteObject();
}
} // namespace WallLayoutTest
