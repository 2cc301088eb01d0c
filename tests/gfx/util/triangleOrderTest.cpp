/*
 * Checks that optimizeTriangleOrder reorders whole triangles to suit a vertex cache without
 * changing them, and that computeTargetParams turns a rectangle within a target into an offset and
 * a scale. The ordering tests mostly go through optimized(), which gives the call a separate
 * output buffer, and judge the result by exact order, by triangle content or by simulated cache
 * misses.
 */
#include "gfx/util/triangleOrder.h"

#include "console/consoleTestSupport.h"
#include "core/util/frameScratch.h"
#include "gfx/recordingDevice.h"
#include "gfx/util/screenSpace.h"
#include "gfx/util/vertexCacheMeshes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
using namespace VertexCacheMeshes;

std::vector<U32> optimized(U32 vertexCount, const std::vector<U32>& input)
{
   // One extra element holds a marker: a write just past the end would change it, and it is popped
   // before the list is returned.
   std::vector<U32> output(input.size() + 1, 0xDEADBEEF);
   optimizeTriangleOrder(vertexCount, U32(input.size()), input.data(), output.data());
   // The output holds exactly the index count.
   EXPECT_EQ(output.back(), 0xDEADBEEF);
   output.pop_back();
   return output;
}

class TriangleOrder : public testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }
};
} // namespace

TEST_F(TriangleOrder, RandomMeshesComeOutAsPermutationsOfTheirTriangles)
{
   // The fixed seed gives the same meshes on each run, so a reported mesh number can be
   // reproduced.
   std::mt19937 random(28);
   for (U32 mesh = 0; mesh < 40; mesh++)
   {
      const U32 vertexCount = 3 + random() % 300;
      const U32 triangleCount = 1 + random() % 600;
      std::vector<U32> input;
      for (U32 i = 0; i < triangleCount * 3; i++)
         input.push_back(random() % vertexCount);
      const U32 level = FrameScratch::getLevel();
      // Sorting moves whole triangles but leaves their corners alone, so a rotated or flipped
      // triangle fails too. Random indices may also repeat a vertex within a triangle.
      ASSERT_EQ(sortedTriangles(optimized(vertexCount, input)), sortedTriangles(input)) << "mesh " << mesh;
      EXPECT_EQ(FrameScratch::getLevel(), level);
   }
}

TEST_F(TriangleOrder, FollowsTheCacheScores)
{
   // The lonely triangle scores best first; then the scan finds (0,1,2), and (2,1,6) follows through
   // the cache.
   EXPECT_EQ(optimized(7, {0, 1, 2, 3, 4, 5, 2, 1, 6}), (std::vector<U32>{3, 4, 5, 0, 1, 2, 2, 1, 6}));
   EXPECT_EQ(optimized(3, {2, 0, 1}), (std::vector<U32>{2, 0, 1}));

   // A shuffled grid is put back into cache order.
   const std::vector<U32> input = shuffledTriangles(gridMesh(40), 5);
   const F64 before = missRatio(input);
   const F64 after = missRatio(optimized(41 * 41, input));
   EXPECT_LT(after, before * 0.5) << before << " -> " << after;
}

TEST_F(TriangleOrder, InputThatIsNoTriangleListIsCopied)
{
   struct Case
   {
      U32 vertexCount;
      std::vector<U32> input;
   };
   // In turn: no vertices, index 3 with only vertices 0 to 2, four indices (not a multiple of
   // three), and an index far out of range.
   const Case cases[] = {
       {0, {0, 1, 2, 2, 1, 0}},
       {3, {0, 1, 3, 2, 1, 0}},
       {4, {3, 2, 1, 0}},
       {1, {0, 0, 0, 0, 0, 4000000000u}},
   };
   for (const Case& c : cases)
      EXPECT_EQ(optimized(c.vertexCount, c.input), c.input);

   // Nothing is written for no indices.
   U32 untouched = 7;
   optimizeTriangleOrder(10, 0, nullptr, &untouched);
   EXPECT_EQ(untouched, 7u);
}

TEST_F(TriangleOrder, HugeVertexCountsAndSharedBuffers)
{
   // Only the vertices the list uses take room.
   std::vector<U32> input = {5, 6, 7, 7, 6, 8};
   std::vector<Triangle> after = trianglesOf(optimized(0xFFFFFFFF, input));
   EXPECT_EQ(after.size(), 2u);

   std::vector<U32> grid = gridMesh(5);
   // Taken before the in-place call below overwrites the grid; 36 is (5 + 1)^2 vertices.
   std::vector<U32> expected = optimized(36, grid);
   optimizeTriangleOrder(36, U32(grid.size()), grid.data(), grid.data());
   EXPECT_EQ(grid, expected);
}

TEST_F(TriangleOrder, TargetParamsWithAndWithoutTheHalfTexel)
{
   GFXTest::RecordingDevice device;
   Point4F params;
   device.halfTexelOffset = false;
   EXPECT_FALSE(computeTargetParams(Point2I(1024, 512), RectI(0, 0, 512, 256), params));
   EXPECT_EQ(params.x, 0.0f);
   EXPECT_EQ(params.y, 0.0f);
   EXPECT_EQ(params.z, 0.5f);
   EXPECT_EQ(params.w, 0.5f);

   device.halfTexelOffset = true;
   EXPECT_TRUE(computeTargetParams(Point2I(1024, 512), RectI(0, 0, 512, 256), params));
   // Half a texel is 0.5 / 1024 across and 0.5 / 512 down.
   EXPECT_FLOAT_EQ(params.x, 1.0f / 2048.0f);
   EXPECT_FLOAT_EQ(params.y, 1.0f / 1024.0f);
   EXPECT_EQ(params.z, 0.5f);

   EXPECT_TRUE(computeTargetParams(Point2I(100, 50), RectI(25, 10, 50, 25), params));
   // 25 / 100 + 0.5 / 100 = 0.255; likewise 10 / 50 + 0.5 / 50 = 0.21.
   EXPECT_FLOAT_EQ(params.x, 0.255f);
   EXPECT_FLOAT_EQ(params.y, 0.21f);
   EXPECT_FLOAT_EQ(params.w, 0.5f);
}
