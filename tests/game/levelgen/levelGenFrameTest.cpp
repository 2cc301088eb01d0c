// The frame of level generation: contour records, signed areas, segment alignment, endpoint nodes
// and the MD5 digest that scripts take of texts.

#include "game/levelgen/levelGenFrame.h"
#include "console/scriptEval.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/stringMD5.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonSet.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <string>

namespace
{
/// A closed ring of n points on a circle of radius 100.
Vector<Point2F> ring(S32 n)
{
   // The ring starts at (100, 0) and runs counter-clockwise with y up. The angle is divided by n,
   // so the last point stops one step short of the first: the ring closes by itself and holds no
   // duplicate, which would shift the counts tested below.
   Vector<Point2F> points;
   for (S32 i = 0; i < n; i++)
   {
      const F64 a = 2.0 * 3.141592653589793 * i / n;
      points.push_back(Point2F(F32(100.0 * std::cos(a)), F32(100.0 * std::sin(a))));
   }
   return points;
}

// One ring size and what becomes of it; kept is not read when recorded is false.
struct ContourRow
{
   S32 points;
   bool recorded;
   S32 kept;
};

TEST(ContourRecords, LongContoursAreThinnedOrSkipped)
{
   // From the capacity up to twice it, every second point is kept: at most 128 (250 would not fit
   // whole).
   const ContourRow rows[] = {{127, true, 127}, {128, true, 64}, {200, true, 100}, {250, true, 125},
                              {256, true, 128}, {257, false, 0}, {300, false, 0}};
   for (const ContourRow& row : rows)
   {
      SCOPED_TRACE(row.points);
      const Vector<Point2F> points = ring(row.points);
      const PolygonSet set = PolygonSet::fromPoints(points);
      Vector<ContourPolygon> out;
      getContourPolygons(set, out);
      // Has to be an ASSERT: the lines below read out[0], which does not exist when no record was
      // made.
      ASSERT_EQ(out.size(), row.recorded ? 1u : 0u);
      if (!row.recorded)
         continue;
      EXPECT_EQ(out[0].count, row.kept);
      EXPECT_LE(out[0].count, ContourPolygon::kCapacity);
      // At exactly 128 points the thinning has already begun, so 127 keeps more points than 128
      // does. With 200 points the record ends at i = 99, which is points[198].
      const S32 step = row.points >= 128 ? 2 : 1;
      // Besides the count, the start vertex and the order of the ring must survive the way through
      // PolygonSet.
      for (S32 i = 0; i < out[0].count; i++)
         ASSERT_EQ(out[0].points[i], points[U32(i * step)]) << i;
      EXPECT_EQ(out[0].isHole, 0);
   }
}

TEST(ContourRecords, LargeRecordsHoldFiveHundredAndTwelve)
{
   // 511 points fit whole, 1000 are halved to 500 and 1024 to 512; one more than 1024 gives no
   // record, which the -1 in kept stands for.
   const S32 sizes[] = {511, 1000, 1024, 1025};
   const S32 kept[] = {511, 500, 512, -1};
   for (U32 k = 0; k < 4; k++)
   {
      Vector<LargeContourPolygon> out;
      getLargeContourPolygons(PolygonSet::fromPoints(ring(sizes[k])), out);
      if (kept[k] < 0)
         EXPECT_TRUE(out.empty());
      else
      {
         ASSERT_EQ(out.size(), 1u);
         EXPECT_EQ(out[0].count, kept[k]);
      }
   }
}

TEST(ContourRecords, AHoleGetsItsFlagAndTheListIsAppendedTo)
{
   // Both rings are listed in the same winding, so the order of the input points does not mark the
   // inner one as the hole.
   PolygonBuilder builder;
   builder.reset();
   Vector<Point2F> outer, inner;
   outer.push_back(Point2F(0, 0));
   outer.push_back(Point2F(0, 100));
   outer.push_back(Point2F(100, 100));
   outer.push_back(Point2F(100, 0));
   inner.push_back(Point2F(40, 40));
   inner.push_back(Point2F(40, 60));
   inner.push_back(Point2F(60, 60));
   inner.push_back(Point2F(60, 40));
   builder.addContour(outer, true);
   builder.addContour(inner, false);
   PolygonSet set;
   ASSERT_TRUE(builder.buildPolygonSet(set, false, false));

   Vector<ContourPolygon> out;
   // A blank record goes in first to show that the call adds to the list and does not clear it: 1
   // + 2 contours make 3, and the checks start at index 1.
   out.push_back(ContourPolygon());
   getContourPolygons(set, out);
   ASSERT_EQ(out.size(), 3u);
   S32 holes = 0;
   // The order of the two contours is left open, so the hole flag picks the area to expect: 20 *
   // 20 = 400 for the hole, 100 * 100 = 10000 for the outside. The sign is dropped because the
   // winding of the records is not tested here.
   for (U32 i = 1; i < 3; i++)
   {
      EXPECT_EQ(out[i].count, 4);
      holes += out[i].isHole;
      Vector<Point2F> points;
      for (S32 k = 0; k < out[i].count; k++)
         points.push_back(out[i].points[k]);
      EXPECT_FLOAT_EQ(std::fabs(polygonSignedArea(points)), out[i].isHole ? 400.0f : 10000.0f);
   }
   EXPECT_EQ(holes, 1);
}

TEST(SignedArea, OrientationGivesTheSign)
{
   Vector<Point2F> square;
   square.push_back(Point2F(0, 0));
   square.push_back(Point2F(10, 0));
   square.push_back(Point2F(10, 10));
   square.push_back(Point2F(0, 10));
   // Counter-clockwise with y up reads negative.
   EXPECT_FLOAT_EQ(polygonSignedArea(square), -100.0f);
   // The same four corners listed backwards: the size of the area stays and its sign flips.
   std::reverse(square.begin(), square.end());
   EXPECT_FLOAT_EQ(polygonSignedArea(square), 100.0f);
   EXPECT_EQ(polygonSignedArea(Vector<Point2F>()), 0.0f);
}

// The segment a-b stays fixed, and c-d is the one whose ends may be exchanged to run the same way.
struct AlignRow
{
   const char* what;
   Point2F a, b, c, d;
   F32 minAlignment;
   bool aligned;
   bool swapped;
};

TEST(SegmentsAligned, Rows)
{
   const AlignRow rows[] = {
       {"same segment", {0, 0}, {100, 0}, {0, 0}, {100, 0}, 0.99f, true, false},
       {"overlap, opposite direction", {0, 0}, {100, 0}, {150, 0}, {50, 0}, 0.99f, true, true},
       {"ends within 3 units", {0, 0}, {100, 0}, {2, 2}, {98, -2}, 0.99f, true, false},
       {"parallel but offset sideways", {0, 0}, {100, 0}, {0, 50}, {100, 50}, 0.99f, false, false},
       {"crossing at an angle", {0, 0}, {100, 0}, {50, -50}, {50, 50}, 0.5f, false, false},
       {"collinear further along", {0, 0}, {100, 0}, {200, 0}, {300, 0}, 0.99f, true, false},
   };
   for (const AlignRow& row : rows)
   {
      SCOPED_TRACE(row.what);
      // The call takes both ends by reference and may exchange them, so it works on copies and the
      // row keeps the values to compare with.
      Point2F c = row.c, d = row.d;
      // Both outputs start at values the checks refuse. A call that left swapped alone would fail
      // the rows that expect false, and alignment has to be written even when the segments are not
      // aligned.
      bool swapped = true;
      F32 alignment = -1.0f;
      EXPECT_EQ(segmentsAligned(row.a, row.b, c, d, &swapped, row.minAlignment, &alignment), row.aligned);
      EXPECT_EQ(swapped, row.swapped);
      EXPECT_GE(alignment, 0.0f);
      // In the overlap row c-d comes in as (150, 0) to (50, 0) and leaves as (50, 0) to (150, 0),
      // the direction of a-b.
      if (row.swapped)
      {
         EXPECT_EQ(c, row.d);
         EXPECT_EQ(d, row.c);
      }
   }
   // Without the flag the ends stay where they were.
   Point2F c(150, 0), d(50, 0);
   // The same overlap as in the second row still counts as aligned; a null flag turns off the
   // exchange, not the test for direction.
   EXPECT_TRUE(segmentsAligned(Point2F(0, 0), Point2F(100, 0), c, d, nullptr, 0.99f, nullptr));
   EXPECT_EQ(c, Point2F(150, 0));
}

class EndpointNodes : public LevelPrepTest::LevelFixture
{
};

TEST_F(EndpointNodes, NearPointsShareANode)
{
   struct Row
   {
      Point2F point;
      S32 segment;
      S32 node;
   };
   // The first registration opens the node without its segment; within 2 units later ones join.
   const Row rows[] = {{{10, 10}, 4, 0}, {{11, 10.5f}, 9, 0}, {{12.5f, 10}, 5, 1}, {{10, 11.9f}, 6, 0}};
   // The second point lies 1.12 from node 0 and the fourth 1.9, so both join it. The third is 2.5
   // away and opens node 1, although it is just 1.58 from the second point: being near a point
   // that joined is not enough.
   for (const Row& row : rows)
      EXPECT_EQ(script->registerEndpointNode(row.point, row.segment), row.node);
   const Vector<EndpointNode>& nodes = levelGenStateOf(*script).endpointNodes;
   ASSERT_EQ(nodes.size(), 2u);
   // Segments 4 and 5 opened the two nodes and are in neither list; node 0 holds the later 9 and 6
   // in the order they came.
   ASSERT_EQ(nodes[0].segmentCount, 2);
   EXPECT_EQ(nodes[0].segmentIds[0], 9);
   EXPECT_EQ(nodes[0].segmentIds[1], 6);
   EXPECT_EQ(nodes[1].segmentCount, 0);
   EXPECT_EQ(nodes[1].position, Point2F(12.5f, 10));
}

TEST_F(EndpointNodes, PendingComplexVerticesCollectInOrder)
{
   eval("prep.complexTriggerAddVert(1.5, 2);");
   // Text arguments are read as numbers from their start: "x" gives 0, and " 7y" gives 7 with the
   // blank skipped and the letter ignored.
   eval("prep.complexTriggerAddVert(\"x\", \" 7y\");");
   const Vector<Point2F>& points = levelGenStateOf(*script).pendingComplexVerts;
   ASSERT_EQ(points.size(), 2u);
   EXPECT_EQ(points[0], Point2F(1.5f, 2));
   EXPECT_EQ(points[1], Point2F(0, 7));
}

TEST_F(EndpointNodes, ANinthSegmentIsNotRecorded)
{
   // Segment 0 opens the node and is not stored, so of the ten that follow 1 to 8 fill the list.
   // Segments 9 and 10 still get node 0 back and are dropped without a sign to the caller.
   script->registerEndpointNode(Point2F(0, 0), 0);
   for (S32 segment = 1; segment <= 10; segment++)
      EXPECT_EQ(script->registerEndpointNode(Point2F(0.5f, 0), segment), 0);
   const EndpointNode& node = levelGenStateOf(*script).endpointNodes[0];
   EXPECT_EQ(node.segmentCount, EndpointNode::kMaxSegments);
   EXPECT_EQ(node.segmentIds[7], 8);
}

// --- MD5 --------------------------------------------------------------------------------------------------

std::string upper(std::string text)
{
   // The cast matters for characters above 127: std::toupper is undefined for a negative value
   // other than EOF.
   for (char& c : text)
      c = char(std::toupper(static_cast<unsigned char>(c)));
   return text;
}

/// The first 32 characters the program printed, upper-cased.
std::string digestFrom(const std::vector<std::string>& argv)
{
   // The cut at 32 drops the file name that md5sum prints after the digest and the line end. A
   // shorter output is returned as it is and then fails the comparison.
   std::string output;
   EXPECT_EQ(VL2Test::runProgram(argv, &output), 0) << argv[0];
   return upper(output.substr(0, 32));
}

std::string textOfLength(size_t n)
{
   // The i / 26 term shifts the letters by one after each 26, so successive rows of the text
   // differ and the digest depends on their order.
   std::string text;
   for (size_t i = 0; i < n; i++)
      text.push_back(char('a' + (i * 7 + i / 26) % 26));
   return text;
}

std::string ourDigest(const std::string& text)
{
   // 32 hex digits and the closing zero, which the conversion to std::string in the return needs.
   char digest[33];
   md5HexText(reinterpret_cast<const U8*>(text.data()), text.size(), digest);
   return digest;
}

TEST(StringMD5, AgreesWithMd5sumAndHashlib)
{
   // The lengths around the padding boundary (55 fits one block, 56 needs two) and a long text.
   VL2Test::TempFolder folder;
   for (size_t length :
        {size_t(0), size_t(1), size_t(55), size_t(56), size_t(63), size_t(64), size_t(65), size_t(1) << 20})
   {
      SCOPED_TRACE(length);
      const std::string text = textOfLength(length);
      const std::string path = folder.file("text");
      {
         // The inner block closes the stream, so the text is on disk before the other programs
         // read it. Binary mode keeps the bytes as they are, and opening the path again empties it
         // for the next length.
         std::ofstream file(path, std::ios::binary);
         file << text;
      }
      const std::string ours = ourDigest(text);
      // The program paths are fixed, so the test fails on a machine without md5sum and python3 in
      // /usr/bin.
      EXPECT_EQ(ours, digestFrom({"/usr/bin/md5sum", path}));
      EXPECT_EQ(ours, digestFrom(
                          {"/usr/bin/python3", "-c",
                           "import hashlib,sys;print(hashlib.md5(open(sys.argv[1],'rb').read()).hexdigest())",
                           path}));
   }
}

TEST_F(EndpointNodes, ScriptsGetUpperCaseDigests)
{
   // RFC 1321's own examples.
   EXPECT_STREQ(Con::evaluateScript("return getStringMD5(\"\");"), "D41D8CD98F00B204E9800998ECF8427E");
   EXPECT_STREQ(Con::evaluateScript("return getStringMD5(\"abc\");"), "900150983CD24FB0D6963F7D28E17F72");
   // Held in a std::string, so the next script call cannot change the text it is compared with
   // below.
   const std::string lower = Con::evaluateScript("return getStringMD5(\"message digest\");");
   EXPECT_EQ(lower, "F96B697D7CB7938D525A2F31AAF161D0");
   EXPECT_NE(lower, Con::evaluateScript("return getStringMD5(\"Message Digest\");"));
}
} // namespace
