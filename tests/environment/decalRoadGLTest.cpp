// A decal road drawn on the OpenGL device (Mesa, offscreen, 128 x 128) under each light manager:
// seen from above, the strip clipped to a sloped terrain projects where the slope puts it (its
// higher end nearer the camera and so wider on screen), not where a flat strip would; with the
// editor open, "$DecalRoad::showRoad" decides whether it is drawn.

#include "environment/decalRoad.h"
#include "environment/environmentGLSupport.h"
#include "terrain/terrainFileWriter.h"
#include "terrain/terrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace DecalRoadGLTest
{
using EnvironmentTest::kClear;

class DecalRoadGL : public EnvironmentTest::OutdoorGL
{
protected:
   void SetUp() override
   {
      OutdoorGL::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      Con::evaluateScript("DiffuseRenderPassManager.addManager(new RenderMeshMgr() { binType = \"Decal\";"
                          " renderOrder = 0.7; processAddOrder = 0.7; });"
                          "new Material(RoadRed) { diffuseColor[0] = \"1 0 0 1\"; emissive[0] = true; };");
   }
   void TearDown() override
   {
      Con::evaluateScript("$DecalRoad::EditorOpen = false; $DecalRoad::showRoad = true;");
      OutdoorGL::TearDown();
   }
};
} // namespace DecalRoadGLTest

using namespace DecalRoadGLTest;

TEST_P(DecalRoadGL, TheStripFollowsTheSlopeOnScreen)
{
   // Ground rising half a unit each unit along x from 10 at x = 0.
   TerrainTest::CurrentFile file(64);
   for (U32 y = 0; y < 64; y++)
      for (U32 x = 0; x < 64; x++)
         file.heights[x + y * 64] = U16((10.0f + 0.5f * F32(x)) * 32.0f);
   ASSERT_NE(TerrainTest::declareBlock(mFolder, "Ground", file), nullptr);
   DecalRoad* road = EnvironmentTest::scripted<DecalRoad>(
       "new DecalRoad(D) { material = RoadRed; Node = \"20 30 0 4\"; Node = \"40 30 0 4\"; };", "D");
   ASSERT_NE(road, nullptr);
   ASSERT_GT(road->getTriangleCount(), 0u);

   // Straight down from 60 above the road's middle: a point (x, y, z) lands at column
   // 64 + 64 (x - 30) / (60 - z) and row 64 - 64 (y - 30) / (60 - z).
   look(0.0f, -90.0f, Point3F(30, 30, 60));
   pass->storeSceneMatrix(false, device()->worldMatrix());
   pass->storeSceneMatrix(true, device()->projectionMatrix());
   std::unique_ptr<GBitmap> frame = render({road});
   ASSERT_NE(frame, nullptr);
   const auto column = [](F32 x) { return 64.0f + 64.0f * (x - 30.0f) / (60.0f - (10.0f + 0.5f * x)); };
   S32 first = -1, last = -1;
   for (U32 x = 0; x < 128; x++)
      if (!near(pixel(frame.get(), x, 64), kClear))
      {
         if (first < 0)
            first = S32(x);
         last = S32(x);
      }
   // On the slope the ends land at columns 48 and 85.3; a flat strip at the middle height would
   // span 45.7 to 82.3.
   EXPECT_NEAR(F32(first), column(20.0f), 1.5f);
   EXPECT_NEAR(F32(last), column(40.0f), 1.5f);
   // Across the strip: 4 wide, so 3.2 pixels either side of the middle at the low end and 4.3 at
   // the high end.
   const auto rows = [&](U32 x)
   {
      U32 count = 0;
      for (U32 y = 0; y < 128; y++)
         count += !near(pixel(frame.get(), x, y), kClear);
      return count;
   };
   EXPECT_NEAR(F32(rows(50)), 6.4f, 1.5f);
   EXPECT_NEAR(F32(rows(83)), 8.6f, 1.5f);
   const ColorI middle = pixel(frame.get(), 64, 64);
   EXPECT_GT(middle.red, 200) << text(middle);
   if (HasFailure())
      keep(frame.get(), "decalRoad");
}

TEST_P(DecalRoadGL, WithTheEditorOpenShowRoadDecidesWhetherTheStripIsDrawn)
{
   // Flat ground at height 10; the strip runs along x from 20 to 40, 4 wide.
   TerrainTest::CurrentFile file(64);
   for (U16& height : file.heights)
      height = U16(10.0f * 32.0f);
   ASSERT_NE(TerrainTest::declareBlock(mFolder, "Ground", file), nullptr);
   DecalRoad* road = EnvironmentTest::scripted<DecalRoad>(
       "new DecalRoad(D) { material = RoadRed; Node = \"20 30 0 4\"; Node = \"40 30 0 4\"; };", "D");
   ASSERT_NE(road, nullptr);
   look(0.0f, -90.0f, Point3F(30, 30, 60));
   pass->storeSceneMatrix(false, device()->worldMatrix());
   pass->storeSceneMatrix(true, device()->projectionMatrix());

   // 50 below the camera the strip's 4 units cover 5.1 rows of the middle column.
   expectDrawnUnlessTheEditorHidesIt(road, "$DecalRoad::", 5.1f, "decalRoadEditor");
}

INSTANTIATE_TEST_SUITE_P(LightManagers, DecalRoadGL, ::testing::Values("Basic Lighting", "Advanced Lighting"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param).substr(0, std::string(info.param).find(' ')); });
