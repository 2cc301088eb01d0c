// Shape-replicator copies drawn on the OpenGL device (Mesa, offscreen, 128 x 128) under each light
// manager: seen from above, each copy of the red cube covers the pixel its top projects to, and at
// a distance where the cube's size on screen falls below the smallest visible size its detail
// level is none and it is not drawn.

#include "environment/environmentGLSupport.h"
#include "environment/fxShapeReplicator.h"
#include "renderBins/renderMeshMgr.h"
#include "terrain/terrainFileWriter.h"
#include "terrain/terrainTestSupport.h"
#include "ts/tsShape.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace FxShapeReplicatorGLTest
{
using EnvironmentTest::kClear;

class ShapeReplicatorGL : public EnvironmentTest::OutdoorGL
{
protected:
   void SetUp() override
   {
      OutdoorGL::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      addMeshBin();
      ASSERT_NE(MaterialGLTest::registerFlatColourMaterial("CopyRed", "cubeMat", ColorF(1, 0, 0, 1)),
                nullptr);
      std::ofstream(mFolder.file("cube.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
      mSmallest = TSPreferences::smallestVisiblePixelSize;
   }
   void TearDown() override
   {
      TSPreferences::smallestVisiblePixelSize = mSmallest;
      OutdoorGL::TearDown();
   }
   F32 mSmallest = 0.0f;
};
} // namespace FxShapeReplicatorGLTest

using namespace FxShapeReplicatorGLTest;

TEST_P(ShapeReplicatorGL, CopiesShowWhereTheyStandAndVanishBelowTheSmallestDetail)
{
   TerrainTest::CurrentFile file(64);
   for (U16& height : file.heights)
      height = U16(10.0f * 32.0f);
   ASSERT_NE(TerrainTest::declareBlock(mFolder, "Ground", file), nullptr);
   fxShapeReplicator* r = EnvironmentTest::scripted<fxShapeReplicator>(
       "new fxShapeReplicator(R) { position = \"32 32 0\"; ShapeFile = \"" + mFolder.file("cube.dts") +
           "\"; ShapeCount = 3; Seed = 4; OuterRadiusX = 6; OuterRadiusY = 6; ShowPlacementArea = false; };",
       "R");
   ASSERT_NE(r, nullptr);
   r->inspectPostApply();
   ASSERT_EQ(r->copies().size(), 3u);

   struct Row
   {
      F32 height;
      F32 smallest;
      bool drawn;
   };
   // From 10.5 above the cubes' tops a unit shows about 6 pixels; a smallest visible size of 40
   // pixels leaves none of them a detail.
   const Row rows[] = {{21.0f, 0.0f, true}, {21.0f, 40.0f, false}};
   for (const Row& row : rows)
   {
      TSPreferences::smallestVisiblePixelSize = row.smallest;
      look(0.0f, -90.0f, Point3F(32.0f, 32.0f, row.height), 0.1f, 1000.0f);
      pass->storeSceneMatrix(false, device()->worldMatrix());
      pass->storeSceneMatrix(true, device()->projectionMatrix());
      std::vector<SceneObject*> objects(r->copies().begin(), r->copies().end());
      device()->bindRenderTarget(windowTarget());
      device()->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, kClear, 1.0f, 0);
      SceneRenderState state(SceneManager::global(), SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      state.getCullingState().setDisableZoneCulling(true);
      for (SceneObject* copy : objects)
         copy->submitRenderInstances(&state);
      pass->runPass(&state);
      std::unique_ptr<GBitmap> frame = readFrame();
      ASSERT_NE(frame, nullptr);
      for (fxShapeReplicatedStatic* copy : r->copies())
      {
         // Straight down: a point (x, y) at depth d lands at column 64 + 64 (x - 32) / d and row
         // 64 - 64 (y - 32) / d.
         const Point3F p = copy->transformRef().getPosition();
         const F32 depth = row.height - (p.z + 0.5f);
         const U32 column = U32(64.0f + 64.0f * (p.x - 32.0f) / depth);
         const U32 line = U32(64.0f - 64.0f * (p.y - 32.0f) / depth);
         const ColorI seen = pixel(frame.get(), column, line);
         if (row.drawn)
         {
            EXPECT_GT(seen.red, 200) << text(seen) << " at " << column << " " << line;
            EXPECT_LT(seen.green, 30) << text(seen);
         }
         else
         {
            EXPECT_TRUE(near(seen, kClear, 3)) << text(seen) << " at " << column << " " << line;
         }
      }
      if (HasFailure())
         keep(frame.get(), row.drawn ? "near" : "far");
   }
}

INSTANTIATE_TEST_SUITE_P(LightManagers, ShapeReplicatorGL,
                         ::testing::Values("Basic Lighting", "Advanced Lighting"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param).substr(0, std::string(info.param).find(' ')); });
