/*
 * Builds PolygonFill parts from small polygon sets whose triangles can be counted by hand, then
 * checks the records, counts and indices read back. A fill is built first, and its parts are then
 * asked for by number. Corner indices count from a part's firstOutline, so tests that need
 * coordinates add that offset to getVertices(). The same file checks how MeshSections lays eight
 * sections end to end, and how addViewSweep turns ray casts against the current turn state's walls
 * into an area in a PolygonBuilder.
 */
#include "game/world/polygonFill.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonSet.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
using GameTest::built;
using GameTest::square;

TEST(PolygonFills, SquareGivesOnePartOfTwoTriangles)
{
   PolygonFill fill;
   ASSERT_TRUE(fill.build(built({{square(0, 0, 10), true}})));
   ASSERT_EQ(fill.getPartCount(), 1u);
   PolygonFill::Part part;
   fill.getPart(part, 0);
   // Four corners and a closing record that repeats the first make five. A part without holes has
   // outerCount equal to outlineCount.
   EXPECT_EQ(part.outlineCount, 5u);
   EXPECT_EQ(part.outerCount, 5u);
   EXPECT_EQ(part.triangleCount, 2u);
   U32 vertices = 0, indices = 0;
   fill.getPartOutlineCounts(0, vertices, indices);
   // The outline mesh takes two vertices for each of the five records and six indices for each of
   // the four edges: 2 * 5 = 10 and 6 * 4 = 24.
   EXPECT_EQ(vertices, 10u);
   EXPECT_EQ(indices, 24u);
   fill.getPartMeshCounts(0, vertices, indices);
   EXPECT_EQ(indices, 6u);

   U16 plain[6], flipped[6];
   // The last argument is added to each index, so the four corners come out as 100 to 103. The
   // closing record would be 104 and must not appear, since it only repeats a corner.
   ASSERT_EQ(fill.writePartTriangles(0, plain, false, 100), 6u);
   fill.writePartTriangles(0, flipped, true, 100);
   std::set<U16> corners(plain, plain + 6);
   for (U16 corner : corners)
      EXPECT_TRUE(corner >= 100 && corner <= 103) << corner;
   // Flipping reverses the corner order inside each triangle and leaves the order of the triangles
   // alone: corners a, b, c become c, b, a.
   for (U32 t = 0; t < 2; t++)
      for (U32 k = 0; k < 3; k++)
         EXPECT_EQ(flipped[3 * t + k], plain[3 * t + 2 - k]);
   U16 quads[24];
   EXPECT_EQ(fill.writePartOutlineQuads(0, quads, true, 0), 0u);
   EXPECT_EQ(fill.writePartOutlineQuads(0, quads, false, 0), 24u);
   // Each edge owns six indices, so entry 6 is the first index of the second edge.
   EXPECT_EQ(quads[6], 4u);
   U16 strip[24];
   EXPECT_EQ(fill.writePartOutlineStrip(0, strip, false, 0), 24u);
   EXPECT_EQ(strip[5], 3u);
   // The outline normals point away from the square's inside or into it, never along an edge.
   const PolygonFill::OutlineRecord* outline = fill.getVertices();
   // At a right-angled corner the normal lies halfway between two axis directions, so each
   // component has the size sqrt(0.5), about 0.707. The absolute value leaves open which side it
   // points to.
   EXPECT_NEAR(std::fabs(outline[0].normalX), std::sqrt(0.5f), 1e-5f);
}

TEST(PolygonFills, HoleComesFirst)
{
   PolygonFill fill;
   ASSERT_TRUE(fill.build(built({{square(0, 0, 100), true}, {square(25, 25, 50), false}})));
   ASSERT_GE(fill.getPartCount(), 2u);
   PolygonFill::Part hole, outer;
   fill.getPart(hole, 0);
   fill.getPart(outer, 1);
   EXPECT_EQ(hole.outlineCount, 5u);
   EXPECT_EQ(hole.triangleCount, 0u);
   // The outer part carries its hole's records behind its own: 5 + 5 = 10, with outerCount marking
   // where the hole's begin. Its triangles need both contours, while the hole as a part of its own
   // has none.
   EXPECT_EQ(outer.outlineCount, 10u);
   EXPECT_EQ(outer.outerCount, 5u);
   EXPECT_EQ(outer.triangleCount, 8u) << "a square ring is eight triangles";
}

// The outer's holes are visited twice: once to cut them into the outer's triangles, once more so
// that the islands inside them are filled as outer parts of their own.
TEST(PolygonFills, AnIslandInAHoleIsFilledAsAPartOfItsOwn)
{
   PolygonFill fill;
   ASSERT_TRUE(fill.build(GameTest::ringWithIsland()));
   const struct
   {
      // One row for each part, in the order the fill emits them. The hole's row stands twice with
      // the same numbers, and both times it has no triangles and so uses no corners.
      U32 outlineCount, outerCount, triangleCount;
      F32 minX, maxX; ///< the x extent of the part's own contour: which square it is
      U32 cornersUsed;
   } expected[] = {{5, 5, 0, 25, 75, 0}, {10, 5, 8, 0, 100, 8}, {5, 5, 0, 25, 75, 0}, {5, 5, 2, 40, 60, 4}};
   ASSERT_EQ(fill.getPartCount(), 4u) << "hole, ring, hole again, island";
   const PolygonFill::OutlineRecord* outline = fill.getVertices();
   for (U32 i = 0; i < 4; i++)
   {
      PolygonFill::Part part;
      fill.getPart(part, i);
      EXPECT_EQ(part.outlineCount, expected[i].outlineCount) << i;
      EXPECT_EQ(part.outerCount, expected[i].outerCount) << i;
      EXPECT_EQ(part.triangleCount, expected[i].triangleCount) << i;
      F32 minX = 1e9f, maxX = -1e9f;
      // Stops one short of outerCount to pass over the closing record, and does not reach the hole
      // records behind it. For the ring it reads records 0 to 3 and gets 0 to 100, not the hole's
      // 25 to 75.
      for (U32 k = 0; k + 1 < part.outerCount; k++)
      {
         minX = std::min(minX, outline[part.firstOutline + k].x);
         maxX = std::max(maxX, outline[part.firstOutline + k].x);
      }
      EXPECT_EQ(minX, expected[i].minX) << i;
      EXPECT_EQ(maxX, expected[i].maxX) << i;
      // Corners are part-local and never name a closing record (4 and, for the ring, 9).
      U16 corners[24];
      const U32 written = fill.writePartTriangles(i, corners, false, 0);
      const std::set<U16> used(corners, corners + written);
      for (U16 corner : used)
         EXPECT_TRUE(corner < part.outlineCount && corner != 4 && corner != 9) << i << ": " << corner;
      EXPECT_EQ(used.size(), expected[i].cornersUsed) << i;
   }
}

// A point repeated at once (also the last at the first) keeps its outline record but gives the
// triangulator no edge of length zero.
TEST(PolygonFills, ARepeatedPointKeepsItsOutlineRecordButMakesNoEdge)
{
   // These sets come from fromPoints because the builder thins out close points and would drop the
   // repeat before the fill saw it. Five points and the closing record give the six records
   // expected below.
   const Vector<Point2F> repeated[] = {
       {Point2F(0, 0), Point2F(10, 0), Point2F(10, 0), Point2F(10, 10), Point2F(0, 10)},
       {Point2F(0, 0), Point2F(10, 0), Point2F(10, 10), Point2F(0, 10), Point2F(0, 0)},
   };
   for (const Vector<Point2F>& points : repeated)
   {
      PolygonFill fill;
      EXPECT_TRUE(fill.build(PolygonSet::fromPoints(points)));
      ASSERT_EQ(fill.getPartCount(), 1u);
      PolygonFill::Part part;
      fill.getPart(part, 0);
      EXPECT_EQ(part.outlineCount, 6u);
      EXPECT_EQ(part.outerCount, 6u);
      EXPECT_EQ(part.triangleCount, 2u);
      // The corners name the outline records of their own points: the two triangles cover the
      // square once.
      U16 corners[6];
      ASSERT_EQ(fill.writePartTriangles(0, corners, false, 0), 6u);
      const PolygonFill::OutlineRecord* outline = fill.getVertices() + part.firstOutline;
      F32 area = 0.0f;
      for (U32 t = 0; t < 2; t++)
      {
         const PolygonFill::OutlineRecord& a = outline[corners[3 * t]];
         const PolygonFill::OutlineRecord& b = outline[corners[3 * t + 1]];
         const PolygonFill::OutlineRecord& c = outline[corners[3 * t + 2]];
         // Half the cross product of two sides is the triangle's area, here 50 each. The sum
         // reaches 100 only if the corner indices still match their points after the repeated one
         // is skipped.
         area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
      }
      EXPECT_EQ(area, 100.0f);
   }
}

// A hole's repeated point gives no edge either: the ring around it is filled whole.
TEST(PolygonFills, AHolesRepeatedPointMakesNoEdge)
{
   // The repeat is put into a finished set by hand, since building thins it away. Vertex list,
   // contour starts and vertex count must all be changed together, or the contours would read each
   // other's points.
   PolygonSet set = built({{square(0, 0, 100), true}, {square(25, 25, 50), false}});
   Vector<PolygonSet::Contour>& contours = set.contours();
   // Contour 0 is the root that holds the outer contours, so 0 can stand for "no hole found" and
   // the search starts at 1.
   U32 hole = 0;
   for (U32 i = 1; i < contours.size(); i++)
      if (contours[i].isHole())
         hole = i;
   ASSERT_NE(hole, 0u);
   const U32 repeatAt = contours[hole].firstVertex + 1;
   set.vertices().insert(repeatAt, set.vertices()[repeatAt]);
   // Contours that start at or behind the inserted vertex move up by one. The hole itself starts
   // one before it, so it keeps its start and only its count grows.
   for (PolygonSet::Contour& contour : contours)
      if (contour.firstVertex >= repeatAt)
         contour.firstVertex++;
   contours[hole].vertexCount++;

   PolygonFill fill;
   ASSERT_TRUE(fill.build(set));
   F32 area = 0.0f;
   for (U32 i = 0; i < fill.getPartCount(); i++)
   {
      PolygonFill::Part part;
      fill.getPart(part, i);
      U16 corners[48];
      // The corner buffer holds 16 triangles of three indices, so the count is checked before
      // anything is written to it.
      ASSERT_LE(part.triangleCount, 16u);
      const U32 written = fill.writePartTriangles(i, corners, false, 0);
      const PolygonFill::OutlineRecord* outline = fill.getVertices() + part.firstOutline;
      for (U32 t = 0; t < written; t += 3)
      {
         const PolygonFill::OutlineRecord& a = outline[corners[t]];
         const PolygonFill::OutlineRecord& b = outline[corners[t + 1]];
         const PolygonFill::OutlineRecord& c = outline[corners[t + 2]];
         area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
      }
   }
   // The outer square has 10000 and the hole 2500, which leaves 7500. The hole's own part adds
   // nothing because it has no triangles.
   EXPECT_EQ(area, 7500.0f) << "the ring, not the hole";
}

TEST(PolygonFills, DegenerateAndTooLargeContours)
{
   PolygonFill fill;
   // Two points enclose nothing. That counts as a successful build with no parts, as does an empty
   // set, in contrast to the failure below.
   EXPECT_TRUE(fill.build(PolygonSet::fromPoints({Point2F(0, 0), Point2F(10, 0)})));
   EXPECT_EQ(fill.getPartCount(), 0u);
   EXPECT_TRUE(fill.build(PolygonSet()));
   EXPECT_EQ(fill.getPartCount(), 0u);

   Vector<Point2F> circle;
   // 70000 points are more than the 65536 values a U16 index can take. At this radius neighbours
   // lie about 4.5 apart, so the points stay distinct as floats.
   for (U32 i = 0; i < 70000; i++)
   {
      F32 angle = F32(i) * 6.2831855f / 70000.0f;
      circle.push_back(Point2F(50000.0f * std::cos(angle), 50000.0f * std::sin(angle)));
   }
   VL2Test::ConsoleCapture console;
   EXPECT_FALSE(fill.build(PolygonSet::fromPoints(circle)));
   EXPECT_EQ(fill.getPartCount(), 0u);
   EXPECT_TRUE(console.contains("too large"));
}

TEST(MeshSectionsTests, LayoutIsConsecutive)
{
   MeshSections sections;
   // Section i gets i + 1 vertices and twice as many indices. All sizes differ, so a swapped or
   // skipped section would change the starts: 1 + 2 + ... + 8 = 36 vertices and 72 indices.
   for (U32 i = 0; i < 8; i++)
   {
      sections.vertexCounts[i] = i + 1;
      sections.indexCounts[i] = 2 * (i + 1);
   }
   U32 vertexTotal = 0, indexTotal = 0;
   sections.totals(vertexTotal, indexTotal);
   EXPECT_EQ(vertexTotal, 36u);
   EXPECT_EQ(indexTotal, 72u);
   MeshVertex vertices[36];
   U16 indices[72];
   sections.assign(vertices, indices);
   U32 offsets[24];
   sections.offsets(offsets);
   // The first eight offsets are index starts and the next eight are vertex starts. Section 7
   // begins after 2 + 4 + ... + 14 = 56 indices and 1 + 2 + ... + 7 = 28 vertices.
   EXPECT_EQ(offsets[1], 2u);
   EXPECT_EQ(offsets[7], 56u);
   EXPECT_EQ(offsets[8 + 7], 28u);
   EXPECT_EQ(offsets[23], 0u);
}

// Adds nothing to the fixture, which supplies the manager that the sweeps take their turn state
// from.
class ViewSweeps : public GameTest::ManagerFixture
{
};

TEST_F(ViewSweeps, StepsCastsAndRadius)
{
   PolygonBuilder builder;
   builder.reset();
   // The cast counter keeps running across sweeps, so the tests compare differences and not its
   // value.
   U32 before = viewSweepCastCount();
   addViewSweep(Point2F(0, 0), 100.0f, builder, false, 0.0f, 360.0f);
   EXPECT_EQ(viewSweepCastCount(), before) << "no turn state, no sweep";

   StrongRefPtr<TurnState> state(new TurnState());
   manager->setTurnState(state);
   addViewSweep(Point2F(0, 0), 100.0f, builder, false, 0.0f, 360.0f);
   // A full circle takes 256 casts, one for about every 1.4 degrees. The half circle below takes
   // 128, so the count follows the angle swept.
   EXPECT_EQ(viewSweepCastCount() - before, 256u);
   PolygonSet area;
   ASSERT_TRUE(builder.buildPolygonSet(area, false, false));
   // The end points of the casts form a polygon whose sides run slightly inside the circle, by
   // less than 0.01 at this radius. That is why 99 is inside and 101 is not.
   EXPECT_TRUE(area.containsPoint(Point2F(0, -99)));
   EXPECT_FALSE(area.containsPoint(Point2F(0, -101)));

   // A wall cuts the sweep short; -90 to 90 is the same half circle as 270 to 450.
   state->terrain->walls.push_back(GameTest::makeBoxWall(-50, -60, 100, 10));
   PolygonBuilder blocked;
   blocked.reset();
   before = viewSweepCastCount();
   addViewSweep(Point2F(0, 0), 100.0f, blocked, false, -90.0f, 90.0f);
   EXPECT_EQ(viewSweepCastCount() - before, 128u);
   PolygonSet half;
   ASSERT_TRUE(blocked.buildPolygonSet(half, false, false));
   // Angle 0 looks towards negative y. The wall covers y from -60 to -50, so -40 lies in front of
   // it, -80 behind it, and +40 outside the half circle.
   EXPECT_TRUE(half.containsPoint(Point2F(0, -40)));
   EXPECT_FALSE(half.containsPoint(Point2F(0, -80)));
   EXPECT_FALSE(half.containsPoint(Point2F(0, 40)));
   manager->setTurnState(nullptr);
}

TEST_F(ViewSweeps, SeeThroughHitsAreSkippedOnlyWhenAsked)
{
   struct Case
   {
      bool lowWall;
      bool skipSeeThrough;
      bool seesPastTheWall;
   };
   // Only a low wall together with the request to skip lets the sweep through. Either one alone
   // leaves the area cut off at the wall.
   const Case cases[] = {
       {false, true, false},
       {true, false, false},
       {true, true, true},
   };
   for (const Case& c : cases)
   {
      StrongRefPtr<TurnState> state(new TurnState());
      manager->setTurnState(state);
      state->terrain->walls.push_back(GameTest::makeBoxWall(-50, -60, 100, 10, c.lowWall));
      PolygonBuilder builder;
      builder.reset();
      // At 30 degrees to either side the fan is about 35 wide each way at the wall's far face,
      // while the wall reaches 50, so no ray gets round its ends.
      addViewSweep(Point2F(0, 0), 100.0f, builder, c.skipSeeThrough, -30.0f, 30.0f);
      PolygonSet area;
      ASSERT_TRUE(builder.buildPolygonSet(area, false, false));
      EXPECT_TRUE(area.containsPoint(Point2F(0, -40))) << c.lowWall << c.skipSeeThrough;
      EXPECT_EQ(area.containsPoint(Point2F(0, -80)), c.seesPastTheWall) << c.lowWall << c.skipSeeThrough;
      manager->setTurnState(nullptr);
   }
}
} // namespace
