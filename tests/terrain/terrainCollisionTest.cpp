/*
 * Checks a terrain block's collision answers against answers worked out separately. Ray casts on
 * random terrain are compared with a slow double-precision test of the triangles, and rays over
 * flat ground with a hand-worked table. Later tests gather convex pieces into working lists, fill
 * polygon lists from boxes, and ask the scene and the script functions which block lies under a
 * point. Each test sets up a CurrentFile in memory, has declareBlock turn it into a block, and
 * queries that block. File heights count 32 steps to the unit, so 320 means 10 units.
 */
#include "terrain/terrainBlock.h"

#include "collision/concretePolyList.h"
#include "materials/materialList.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "terrain/terrainConvex.h"
#include "terrain/terrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using TerrainTest::CurrentFile;

namespace
{
class TerrainCollisionTest : public ScriptRunTest::ScriptFixture
{
protected:
   VL2Test::TempFolder mFolder;
};

/// A rolling terrain of n points a side with holes where 'holeEvery' says.
CurrentFile rollingFile(U32 n, U32 seed, U32 holeEvery)
{
   CurrentFile file(n);
   // The generator yields the same sequence everywhere, but the standard leaves the distribution's
   // algorithm to the library, so the terrain repeats exactly only with the same standard library.
   std::mt19937 random(seed);
   std::uniform_int_distribution<U32> noise(0, 3200);
   for (U32 y = 0; y < n; y++)
   {
      for (U32 x = 0; x < n; x++)
      {
         // The wave lies between about 0 and 3200 and the noise adds at most 3200, so a height
         // stays within 6400, fits a U16, and gives ground up to 200 units high.
         const F32 wave = 800.0f * (2.0f + std::sin(x * 0.37f) + std::cos(y * 0.23f));
         file.heights[x + y * n] = U16(wave + noise(random));
         // Zero means no holes, and testing it first also avoids a modulo by zero. With holes on,
         // each point takes an extra draw, so the noise of the later points changes too. Layer 255
         // marks the hole.
         if (holeEvery && random() % holeEvery == 0)
            file.layers[x + y * n] = 255;
         else
            file.layers[x + y * n] = U8((x / 8 + y / 8) % 2);
      }
   }
   return file;
}

struct Hit
{
   bool hit = false;
   // Lies past the end of a segment, where t is 1, so the first crossing found replaces it.
   F64 t = 2.0;
   Point3F normal;
};

/// Every triangle of every square that is not a hole, tested in double precision.
Hit bruteForce(const TerrainFile* file, F32 squareSize, const Point3F& start, const Point3F& end)
{
   // For each triangle the loop solves for the crossing with the segment's line: u and v are the
   // crossing's weights along the two edges, and t is its fraction of the way from start to end.
   Hit best;
   const U32 n = file->getSize();
   auto corner = [&](U32 x, U32 y) {
      return std::array<F64, 3>{F64(x) * squareSize, F64(y) * squareSize, file->getHeight(x, y) / 32.0};
   };
   const std::array<F64, 3> s{start.x, start.y, start.z},
       d{F64(end.x) - start.x, F64(end.y) - start.y, F64(end.z) - start.z};
   auto sub = [](const std::array<F64, 3>& a, const std::array<F64, 3>& b) {
      return std::array<F64, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
   };
   auto cross = [](const std::array<F64, 3>& a, const std::array<F64, 3>& b)
   {
      return std::array<F64, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                a[0] * b[1] - a[1] * b[0]};
   };
   auto dot = [](const std::array<F64, 3>& a, const std::array<F64, 3>& b)
   { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };

   for (U32 y = 0; y < n; y++)
   {
      for (U32 x = 0; x < n; x++)
      {
         // The hole and split flags come from the file the block itself uses, so the comparison
         // checks the ray's path and geometry, not whether those flags were worked out well.
         const GridSquare* square = file->findSquare(0, x, y);
         if (square->flags & SquareEmpty)
            continue;
         // p0 to p3 go round the square from (x, y) by way of (x, y + 1). In the last row and
         // column x + 1 or y + 1 equals n, so getHeight has to accept an index one past the grid.
         const std::array<F64, 3> p[4] = {corner(x, y), corner(x, y + 1), corner(x + 1, y + 1),
                                          corner(x + 1, y)};
         const bool split = square->flags & SquareSplit;
         // A split square is cut from p0 to p2, giving triangles 0-1-2 and 0-2-3. Any other is cut
         // from p1 to p3, giving 0-1-3 and 1-2-3.
         const U32 triangles[2][3] = {{0, 1, split ? 2u : 3u}, {split ? 0u : 1u, 2, 3}};
         for (const auto& tri : triangles)
         {
            const auto e1 = sub(p[tri[1]], p[tri[0]]), e2 = sub(p[tri[2]], p[tri[0]]);
            const auto h = cross(d, e2);
            const F64 a = dot(e1, h);
            // The determinant is near zero when the segment runs parallel to the triangle's plane;
            // dividing by it would give meaningless weights.
            if (std::fabs(a) < 1e-12)
               continue;
            const F64 f = 1.0 / a;
            const auto q = sub(s, p[tri[0]]);
            const F64 u = f * dot(q, h);
            // The small slack lets a segment that passes exactly through a shared edge count for
            // at least one of the two triangles despite rounding.
            if (u < -1e-9 || u > 1.0 + 1e-9)
               continue;
            const auto r = cross(q, e1);
            const F64 v = f * dot(d, r);
            if (v < -1e-9 || u + v > 1.0 + 1e-9)
               continue;
            const F64 t = f * dot(e2, r);
            // Keeps the crossing nearest to the start. On an exact tie the triangle visited first
            // stays, and with it its normal.
            if (t < 0.0 || t > 1.0 || t >= best.t)
               continue;
            auto normal = cross(e1, e2);
            // The corner order makes the raw normal point down: on flat ground with unit squares,
            // edges (0, 1) and (1, 1) give z = 0 * 1 - 1 * 1 = -1. Flipping it matches the upward
            // normal expected of the block.
            if (normal[2] < 0)
               normal = {-normal[0], -normal[1], -normal[2]};
            const F64 length = std::sqrt(dot(normal, normal));
            best.hit = true;
            best.t = t;
            best.normal = Point3F(F32(normal[0] / length), F32(normal[1] / length), F32(normal[2] / length));
         }
      }
   }
   return best;
}
} // namespace

TEST_F(TerrainCollisionTest, RandomSegmentsHitWhatEveryTriangleSays)
{
   const F32 squareSize = 2.0f;
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Rolling", rollingFile(64, 7, 23), squareSize);
   ASSERT_NE(nullptr, block);
   const TerrainFile* file = block->file();

   std::mt19937 random(12345);
   // The grid spans 0 to 128 units and the ground at most 200 in height, so these ranges also
   // produce segments that start outside the terrain, above it or below it.
   std::uniform_real_distribution<F32> across(-40.0f, 168.0f), high(-10.0f, 250.0f);
   U32 hits = 0, mismatches = 0;
   for (U32 i = 0; i < 10000; i++)
   {
      // Drawn in a fixed order: the order a compiler evaluates arguments in is its own.
      const F32 startZ = high(random), startY = across(random), startX = across(random);
      const F32 endZ = high(random), endY = across(random), endX = across(random);
      const Point3F start(startX, startY, startZ);
      const Point3F end(endX, endY, endZ);
      const Hit expected = bruteForce(file, squareSize, start, end);
      RayHitInfo info;
      const bool hit = block->castRayInObjectSpace(start, end, &info, false);
      // When both agree on a miss there is nothing more to compare. On a shared hit, t may differ
      // by 1e-5 and the normal by 1e-3, which leaves room for single precision in the engine.
      if (hit != expected.hit ||
          (hit && (std::fabs(info.t - expected.t) > 1e-5 || (info.normal - expected.normal).len() > 1e-3f)))
      {
         // Only the first five mismatches are described, so that a broken ray cast does not flood
         // the log with thousands of lines; the total is checked after the loop.
         if (mismatches++ < 5)
            ADD_FAILURE() << "segment " << i << ": engine " << hit << " t " << info.t << ", triangles "
                          << expected.hit << " t " << expected.t;
         continue;
      }
      if (!hit)
         continue;
      hits++;
      // The material of a hit is that of the grid point nearest to it.
      RayHitInfo withMaterial;
      ASSERT_TRUE(block->intersectRay(start, end, &withMaterial));
      const Point3F at = start + (end - start) * withMaterial.t;
      // Adding a half before the floor rounds to the nearest point: with squares of 2, x = 5.2
      // gives 2.6 + 0.5 = 3.1, so point 3, although the hit lies in square 2.
      const U8 layer = file->getLayerIndex(U32(std::floor(at.x / squareSize + 0.5f)),
                                           U32(std::floor(at.y / squareSize + 0.5f)));
      // The nearest point can belong to a neighbouring hole. Its layer 255 is beyond the material
      // list, and the hit then has to report no material.
      EXPECT_EQ(layer < file->getMaterialMapping()->size()
                    ? file->getMaterialMapping()->getMaterialInst(layer)
                    : nullptr,
                withMaterial.material);
      EXPECT_EQ(block, withMaterial.object);
   }
   EXPECT_EQ(0u, mismatches);
   // Without a floor on the hits, the test would also pass if both sides missed everything.
   EXPECT_GT(hits, 2000u);
}

TEST_F(TerrainCollisionTest, FlatGroundHolesAndVerticalRays)
{
   CurrentFile flat(8);
   std::fill(flat.heights.begin(), flat.heights.end(), U16(320));
   // The hole is the square whose lowest corner is point (3, 3), so it covers 3 to 4 on both axes.
   flat.layers[3 + 3 * 8] = 255;
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Flat", flat);
   ASSERT_NE(nullptr, block);

   struct Row
   {
      const char* what;
      Point3F start, end;
      bool holesCollide;
      bool hit;
      F32 t;
   };
   // The ground is at 10 units, so a fall from 20 to 0 meets it at t = 0.5. The ray from outside
   // drops from 14 to 8 and reaches 10 after 4 / 6 of its length, at x = 1.33, inside the grid.
   // The neighbouring one gets there at x = 12, past the 8 squares, and misses because the terrain
   // does not repeat. Treating holes as ground changes the slanted ray's answer but not the
   // vertical one's.
   const Row rows[] = {
       {"slanted down onto ground", {1.2f, 1.5f, 20.0f}, {1.7f, 1.5f, 0.0f}, false, true, 0.5f},
       {"slanted down into the hole", {3.2f, 3.5f, 20.0f}, {3.7f, 3.5f, 0.0f}, false, false, 0.0f},
       {"slanted down onto the hole as ground", {3.2f, 3.5f, 20.0f}, {3.7f, 3.5f, 0.0f}, true, true, 0.5f},
       {"vertical onto ground", {1.5f, 1.5f, 20.0f}, {1.5f, 1.5f, 0.0f}, false, true, 0.5f},
       {"vertical over the hole", {3.5f, 3.5f, 20.0f}, {3.5f, 3.5f, 0.0f}, false, false, 0.0f},
       {"vertical over the hole as ground", {3.5f, 3.5f, 20.0f}, {3.5f, 3.5f, 0.0f}, true, false, 0.0f},
       {"vertical stopping short", {1.5f, 1.5f, 20.0f}, {1.5f, 1.5f, 11.0f}, false, false, 0.0f},
       {"a point", {1.5f, 1.5f, 5.0f}, {1.5f, 1.5f, 5.0f}, false, false, 0.0f},
       {"below the ground throughout", {1.1f, 1.2f, 5.0f}, {6.5f, 6.0f, 2.0f}, false, false, 0.0f},
       {"from outside the grid", {-4.0f, 2.5f, 14.0f}, {4.0f, 2.5f, 8.0f}, false, true, 2.0f / 3.0f},
       {"in the neighbouring tile only", {9.0f, 2.5f, 14.0f}, {15.0f, 2.5f, 6.0f}, false, false, 0.0f},
       {"a billion units long", {4.0f, 2.5f, 11.0f}, {1e9f, 2.5f, 11.0f - 1e9f}, false, true, 1e-9f},
       {"not finite", {NAN, 2.5f, 11.0f}, {1.0f, 2.5f, 9.0f}, false, false, 0.0f},
       {"infinite", {-INFINITY, 2.5f, 11.0f}, {1.0f, 2.5f, 9.0f}, false, false, 0.0f},
   };
   for (const Row& row : rows)
   {
      RayHitInfo info;
      EXPECT_EQ(row.hit, block->castRayInObjectSpace(row.start, row.end, &info, row.holesCollide))
          << row.what;
      if (row.hit)
      {
         EXPECT_NEAR(row.t, info.t, 1e-5) << row.what;
         EXPECT_NEAR(1.0f, info.normal.z, 1e-6) << row.what;
      }
   }
}

namespace
{
/// The terrain pieces in a working list, by square id.
std::vector<TerrainConvex*> piecesOf(Convex& working)
{
   std::vector<TerrainConvex*> pieces;
   // The list is a ring whose head is no piece itself, so the walk ends on coming back to the
   // head. Convexes of other kinds are passed over.
   for (ConvexLink* link = working.workingList().workingNext; link != &working.workingList();
        link = link->workingNext)
      if (TerrainConvex* piece = dynamic_cast<TerrainConvex*>(link->convex))
         pieces.push_back(piece);
   return pieces;
}
} // namespace

TEST_F(TerrainCollisionTest, ConvexesComeOncePerSquareWithTwinsForValleysOnly)
{
   // Square (0, 0) splits; a valley along its diagonal (p0 and p2 low, p1 and p3 high) and a
   // ridge (p0 and p2 high) in square (2, 0), which splits as well.
   CurrentFile file(8);
   std::fill(file.heights.begin(), file.heights.end(), U16(320));
   file.heights[1 + 0 * 8] = 640; // p3 of square (0, 0)
   file.heights[0 + 1 * 8] = 640; // p1 of square (0, 0)
   file.heights[2 + 0 * 8] = 960; // p0 of square (2, 0)
   file.heights[3 + 1 * 8] = 960; // p2 of square (2, 0)
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Pieces", file);
   ASSERT_NE(nullptr, block);
   ASSERT_TRUE(block->file()->findSquare(0, 0, 0)->flags & SquareSplit);
   ASSERT_TRUE(block->file()->findSquare(0, 2, 0)->flags & SquareSplit);

   Convex working;
   const Box3F box(Point3F(0.1f, 0.1f, 0.0f), Point3F(3.9f, 0.9f, 40.0f));
   // Collecting the same box twice must not add a second piece for a square already in the list.
   block->collectConvexes(box, &working);
   block->collectConvexes(box, &working);
   std::vector<TerrainConvex*> pieces = piecesOf(working);
   ASSERT_EQ(5u, pieces.size()); // squares 0..3 of row 0, square 0 in two
   U32 twins = 0;
   for (TerrainConvex* piece : pieces)
   {
      // The id holds the square's x in the upper 16 bits and its y in the lower 16.
      const S32 x = piece->squareId >> 16;
      EXPECT_EQ(0, piece->squareId & 0xFFFF);
      // A valley is not convex, so one piece over it would fill the dip; it becomes two triangles
      // that point at each other as twins. A ridge is convex and stays one piece with four
      // corners.
      EXPECT_EQ(x == 0, piece->twin != nullptr) << x;
      twins += piece->twin ? 1 : 0;
      Point3F corners[4];
      EXPECT_EQ(piece->twin ? 3u : 4u, piece->vertexList(corners));
   }
   EXPECT_EQ(2u, twins);

   // The whole square's support and features.
   TerrainConvex* ridge = nullptr;
   for (TerrainConvex* piece : pieces)
      if ((piece->squareId >> 16) == 2)
         ridge = piece;
   ASSERT_NE(nullptr, ridge);
   // Along (-1, -1, 1) the near peak scores -2 - 0 + 30 = 28 and the far one at (3, 1) scores -3 -
   // 1 + 30 = 26, so the near one is the support point.
   EXPECT_EQ(Point3F(2.0f, 0.0f, 30.0f), ridge->supportPointToward(Point3F(-1.0f, -1.0f, 1.0f)));
   ConvexFeatureSet features;
   ridge->collectFeatures(MatrixF(), Point3F(0, 0, 1), &features);
   EXPECT_EQ(4u, features.mVertexList.size());
   EXPECT_EQ(3u, features.mEdgeList.size());
   ASSERT_EQ(2u, features.mFaceList.size());
   EXPECT_GT(features.mFaceList[0].normal.z, 0.0f);
   EXPECT_GT(features.mFaceList[1].normal.z, 0.0f);

   // A block going away takes its pieces out of every working list, and tells the editor.
   static TerrainBlock* told = nullptr;
   // The hook is a lambda without captures, so it can only reach a static variable. It is cleared
   // after the deletion so that later tests do not call it.
   TerrainBlock::setRemovalHook([](TerrainBlock* going) { told = going; });
   block->deleteObject();
   TerrainBlock::setRemovalHook(nullptr);
   EXPECT_EQ(block, told);
   EXPECT_TRUE(piecesOf(working).empty());
   // The shared ring is empty when its head is its own neighbour.
   EXPECT_EQ(&TerrainConvex::sharedRing(), TerrainConvex::sharedRing().ringNext());
}

TEST_F(TerrainCollisionTest, TwoBlocksUnderOneBoxEachGiveTheirOwnSquares)
{
   // The same grid square of two blocks carries the same square id: the working list must still
   // hold the pieces of both, or an object over the second block would fall through it.
   CurrentFile file(8);
   std::fill(file.heights.begin(), file.heights.end(), U16(320));
   TerrainBlock* lower = TerrainTest::declareBlock(mFolder, "Lower", file);
   TerrainBlock* upper = TerrainTest::declareBlock(mFolder, "Upper", file);
   ASSERT_NE(nullptr, lower);
   ASSERT_NE(nullptr, upper);
   MatrixF raised;
   raised.setPosition(Point3F(0.0f, 0.0f, 5.0f));
   upper->setTransform(raised);

   Convex working;
   // The box straddles grid point (2, 2) and so touches four squares of each block. It is tall
   // enough for the lower ground at 10 and the raised one at 15.
   const Box3F box(Point3F(1.5f, 1.5f, 0.0f), Point3F(2.5f, 2.5f, 40.0f));
   lower->collectConvexes(box, &working);
   upper->collectConvexes(box, &working);
   upper->collectConvexes(box, &working);
   U32 fromLower = 0, fromUpper = 0;
   for (TerrainConvex* piece : piecesOf(working))
   {
      fromLower += piece->mObject == lower;
      fromUpper += piece->mObject == upper;
   }
   EXPECT_EQ(4u, fromLower);
   EXPECT_EQ(4u, fromUpper) << "each square once per block";
   // The order matters: pieces still linked from a working list count as referenced, so the list
   // is emptied before the ring drops what nobody uses.
   working.emptyWorkingList();
   TerrainConvex::sharedRing().deleteUnreferenced();
   lower->deleteObject();
   upper->deleteObject();
}

TEST_F(TerrainCollisionTest, PolyListsTakeAtMost256ColumnsAndBoxesAbove2048)
{
   CurrentFile wide(512);
   std::fill(wide.heights.begin(), wide.heights.end(), U16(48000)); // 1500 units high
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Wide", wide);
   ASSERT_NE(nullptr, block);

   ConcretePolyList list;
   // The box spans 400 columns of the grid in a single row, more than the 256 that one call takes.
   EXPECT_TRUE(block->fillPolyList(
       0, &list, Box3F(Point3F(-10.0f, 0.25f, 0.0f), Point3F(400.0f, 0.75f, 3000.0f)), SphereF()));
   // One row of 256 squares, two triangles each, sharing their vertices.
   EXPECT_EQ(512u, list.mPolyList.size());
   EXPECT_EQ(2u * 257u, list.mVertexList.size());

   // A box entirely below the ground, and one above it, add nothing.
   ConcretePolyList none;
   // With ground at 1500, the first box ends 500 units under it and the second starts 100 above
   // it.
   EXPECT_FALSE(block->fillPolyList(0, &none, Box3F(Point3F(1, 1, 0), Point3F(3, 3, 1000)), SphereF()));
   EXPECT_FALSE(block->fillPolyList(0, &none, Box3F(Point3F(1, 1, 1600), Point3F(3, 3, 1700)), SphereF()));
   EXPECT_TRUE(none.mPolyList.empty());

   Convex working;
   // Stored heights end just below 2048 units, 65535 / 32. A box top of 5000 would be 160000
   // steps, too many for a U16, and must still find the four squares.
   block->collectConvexes(Box3F(Point3F(1.5f, 1.5f, 1000.0f), Point3F(2.5f, 2.5f, 5000.0f)), &working);
   EXPECT_EQ(4u, piecesOf(working).size());
   working.emptyWorkingList();
   TerrainConvex::sharedRing().deleteUnreferenced();
}

TEST_F(TerrainCollisionTest, TheBlockBelowAPointIsFoundThroughTheScene)
{
   TerrainTest::OwnScene scene;
   CurrentFile file(8);
   std::fill(file.heights.begin(), file.heights.end(), U16(320));
   // With squares of 2 units this hole covers 4 to 6 on both axes, and the whole block ends at 16,
   // which puts x = 40 outside it.
   file.layers[2 + 2 * 8] = 255;
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Below", file, 2.0f);
   ASSERT_NE(nullptr, block);
   EXPECT_EQ(block, TerrainBlock::findTerrainBelow(Point3F(3.0f, 3.0f, 100.0f)));
   EXPECT_EQ(nullptr, TerrainBlock::findTerrainBelow(Point3F(3.0f, 3.0f, 5.0f)));
   EXPECT_EQ(nullptr, TerrainBlock::findTerrainBelow(Point3F(40.0f, 3.0f, 100.0f)));

   takeLines();
   EXPECT_EQ("10", eval("return getTerrainHeight(\"3 3\");"));
   EXPECT_EQ("10", eval("return getTerrainHeight(3, 3);"));
   EXPECT_EQ("0", eval("return getTerrainHeight(5, 5);")); // over the hole
   EXPECT_EQ(std::to_string(block->getId()), eval("return getTerrainUnderWorldPoint(\"3 3 50\");"));
   // The point is 5 units high and the ground 10, so no terrain lies below it and the answer is 0.
   EXPECT_EQ("0", eval("return getTerrainHeightBelowPosition(3, 3, 5);"));
   EXPECT_EQ("0", eval("return getTerrainUnderWorldPoint(3, 3);"));
   bool reported = false;
   // Only the start of the line is compared, since the console may add more after the message.
   for (const std::string& line : takeLines())
      reported = reported || line.find("getTerrainUnderWorldPoint(Point3F): Invalid argument count!") == 0;
   EXPECT_TRUE(reported);
   block->deleteObject();
}
