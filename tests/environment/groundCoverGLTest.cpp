// Ground cover drawn on the OpenGL device (Mesa, offscreen, 128 x 128) under each light manager:
// every billboard in view covers the pixel its middle projects to, as wide and high as its size,
// through the foliage shader's corner expansion; billboards switched off or beyond the cover's
// radius draw nothing, and the statistics count the batches and billboards drawn.

#include "environment/environmentGLSupport.h"
#include "environment/groundCover.h"
#include "environment/groundCoverCell.h"
#include "terrain/terrainFileWriter.h"
#include "terrain/terrainTestSupport.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace GroundCoverGLTest
{
using EnvironmentTest::kClear;

class GroundCoverGL : public EnvironmentTest::OutdoorGL
{
protected:
   void SetUp() override
   {
      OutdoorGL::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      addMeshBin();
      Con::evaluateScript("new Material(CoverRed) { diffuseColor[0] = \"1 0 0 1\"; emissive[0] = true; };");
      GroundCover::smDensityScale = 1.0f;
   }

   /// Flat ground 10 high, 64 units square.
   void ground()
   {
      TerrainTest::CurrentFile file(64);
      for (U16& height : file.heights)
         height = U16(10.0f * 32.0f);
      ASSERT_NE(TerrainTest::declareBlock(mFolder, "Ground", file), nullptr);
   }

   /// The camera 1 above the ground at (32, 2) looking along +y.
   std::unique_ptr<GBitmap> frame(GroundCover* gc)
   {
      look(0.0f, 0.0f, Point3F(32.0f, 2.0f, 11.0f), 0.1f, 1000.0f);
      pass->storeSceneMatrix(false, device()->worldMatrix());
      pass->storeSceneMatrix(true, device()->projectionMatrix());
      return render({gc});
   }
};
} // namespace GroundCoverGLTest

using namespace GroundCoverGLTest;

TEST_P(GroundCoverGL, BillboardsStandWhereTheirElementsAreAndAsLargeAsTheirSize)
{
   ground();
   // Two cells of 40 a side (radius 20, grid 2), forty billboards a cell, each 2 x 2.
   GroundCover* gc = EnvironmentTest::scripted<GroundCover>(
       "new GroundCover(GC) { material = CoverRed; gridSize = 2; radius = 20; dissolveRadius = 18; "
       "maxElements = 160; probability[0] = 1; sizeMin[0] = 2; sizeMax[0] = 2; windScale[0] = 0; seed = 3; "
       "};",
       "GC");
   ASSERT_NE(gc, nullptr);
   ASSERT_NE(gc->materialInstance(), nullptr);
   ASSERT_TRUE(gc->materialInstance()->isValid());
   std::unique_ptr<GBitmap> image = frame(gc);
   ASSERT_NE(image, nullptr);

   // A point (x, y, z) in front lands at column 64 + 64 (x - 32) / (y - 2), row 64 - 64 (z - 11) / (y - 2).
   U32 checked = 0, drawn = 0;
   for (GroundCoverCell* cell : gc->gridCells())
   {
      if (!cell)
         continue;
      for (const GroundCoverElement& element : cell->billboards)
      {
         drawn++;
         const F32 depth = element.position.y - 2.0f;
         // In front and nearer than the fade's start (18), so drawn whole.
         if (depth < 3.0f || (element.position - Point3F(32.0f, 2.0f, 11.0f)).len() > 17.0f)
            continue;
         const F32 column = 64.0f + 64.0f * (element.position.x - 32.0f) / depth;
         const F32 row = 64.0f - 64.0f * (element.position.z + 1.0f - 11.0f) / depth;
         // Half a billboard's width on screen beyond its middle stays clear unless another one
         // stands there: check only the middle.
         if (column < 2.0f || column > 125.0f || row < 2.0f || row > 125.0f)
            continue;
         const ColorI middle = pixel(image.get(), U32(column), U32(row));
         EXPECT_GT(middle.red, 200) << text(middle) << " at " << column << " " << row;
         EXPECT_LT(middle.green, 30) << text(middle);
         checked++;
      }
   }
   EXPECT_GT(checked, 0u);
   EXPECT_EQ(GroundCover::smRenderedBillboards, S32(drawn));
   EXPECT_GE(GroundCover::smRenderedBatches, 1);

   // The nearest billboard in view: its width on screen is 2 x 64 / depth pixels.
   const GroundCoverElement* nearest = nullptr;
   for (GroundCoverCell* cell : gc->gridCells())
      if (cell)
         for (const GroundCoverElement& element : cell->billboards)
         {
            const F32 depth = element.position.y - 2.0f;
            const F32 column = 64.0f + 64.0f * (element.position.x - 32.0f) / std::max(depth, 0.01f);
            if (depth >= 3.0f && (element.position - Point3F(32.0f, 2.0f, 11.0f)).len() < 17.0f &&
                column > 20.0f && column < 108.0f && (!nearest || element.position.y < nearest->position.y))
               nearest = &element;
         }
   if (nearest)
   {
      const F32 depth = nearest->position.y - 2.0f;
      const U32 row = U32(64.0f - 64.0f * (nearest->position.z + 1.0f - 11.0f) / depth);
      const F32 column = 64.0f + 64.0f * (nearest->position.x - 32.0f) / depth;
      const F32 half = 64.0f / depth;
      // Inside the edges red, a pixel and a half beyond them the clear colour (when nothing
      // else stands there).
      EXPECT_GT(pixel(image.get(), U32(column - half + 1.5f), row).red, 200);
      EXPECT_GT(pixel(image.get(), U32(column + half - 1.5f), row).red, 200);
   }
   if (HasFailure())
      keep(image.get(), "groundCover");

   // No billboards: nothing drawn.
   gc->mDebugNoBillboards = true;
   std::unique_ptr<GBitmap> none = frame(gc);
   U32 lit = 0;
   for (U32 y = 0; y < 128; y++)
      for (U32 x = 0; x < 128; x++)
         lit += near(pixel(none.get(), x, y), kClear) ? 0 : 1;
   EXPECT_EQ(lit, 0u);
   EXPECT_EQ(GroundCover::smRenderedBillboards, 0);
}

TEST_P(GroundCoverGL, PassKindsTheLockedFrustumAndTheTiltLimit)
{
   ground();
   GroundCover* gc = EnvironmentTest::scripted<GroundCover>(
       "new GroundCover(GC) { material = CoverRed; gridSize = 2; radius = 20; dissolveRadius = 18; "
       "maxElements = 160; probability[0] = 1; sizeMin[0] = 2; sizeMax[0] = 2; windScale[0] = 0; seed = 3; "
       "reflectScale = 0; };",
       "GC");
   ASSERT_NE(gc, nullptr);
   const auto submit = [&](ScenePassType kind)
   {
      pass->storeSceneMatrix(false, device()->worldMatrix());
      pass->storeSceneMatrix(true, device()->projectionMatrix());
      device()->bindRenderTarget(windowTarget());
      device()->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, kClear, 1.0f, 0);
      SceneRenderState state(SceneManager::global(), kind, SceneViewState::fromDevice(), pass, false);
      state.getCullingState().setDisableZoneCulling(true);
      gc->submitRenderInstances(&state);
      pass->runPass(&state);
      return readFrame();
   };
   const auto lit = [&](GBitmap* image)
   {
      U32 count = 0;
      for (U32 y = 0; y < 128; y++)
         for (U32 x = 0; x < 128; x++)
            count += near(pixel(image, x, y), kClear) ? 0 : 1;
      return count;
   };

   look(0.0f, 0.0f, Point3F(32.0f, 2.0f, 11.0f), 0.1f, 1000.0f);
   std::unique_ptr<GBitmap> normal = submit(SPT_Diffuse);
   EXPECT_GT(lit(normal.get()), 0u);
   const S32 drawn = GroundCover::smRenderedBillboards;
   EXPECT_GT(drawn, 0);
   const Point2I origin = gc->gridOrigin();

   // A reflection with reflectScale 0 draws nothing and leaves the statistics alone.
   std::unique_ptr<GBitmap> reflected = submit(SPT_Reflect);
   EXPECT_EQ(lit(reflected.get()), 0u);
   EXPECT_EQ(GroundCover::smRenderedBillboards, drawn);
   // A shadow pass draws no billboards and never moves the grid.
   look(0.0f, 0.0f, Point3F(200.0f, 200.0f, 11.0f), 0.1f, 1000.0f);
   std::unique_ptr<GBitmap> shadow = submit(SPT_Shadow);
   EXPECT_EQ(lit(shadow.get()), 0u);
   EXPECT_EQ(gc->gridOrigin(), origin);

   // Locked, the culling frustum and the grid stay where the last normal pass left them.
   gc->mDebugLockFrustum = true;
   submit(SPT_Diffuse);
   EXPECT_EQ(gc->gridOrigin(), origin);
   EXPECT_NEAR(gc->cullingFrustum().getPosition().x, 32.0f, 1e-4f);
   gc->mDebugLockFrustum = false;
   submit(SPT_Diffuse);
   EXPECT_NE(gc->gridOrigin(), origin);

   // Looking 30 degrees down: with no tilt allowed the billboards' up stays vertical, with 90 it is
   // the camera's own.
   struct Row
   {
      F32 tilt;
      Point3F up;
   };
   const F32 down = 30.0f * 3.1415927f / 180.0f;
   const Row rows[] = {{0.0f, Point3F(0, 0, 1)}, {90.0f, Point3F(0, std::sin(down), std::cos(down))}};
   for (const Row& row : rows)
   {
      gc->mMaxBillboardTiltAngle = row.tilt;
      look(0.0f, -30.0f, Point3F(32.0f, 2.0f, 20.0f), 0.1f, 1000.0f);
      submit(SPT_Diffuse);
      const Point3F up = gc->shaderValues().cameraUp;
      EXPECT_NEAR(up.x, row.up.x, 1e-3f) << row.tilt;
      EXPECT_NEAR(up.y, row.up.y, 1e-3f) << row.tilt;
      EXPECT_NEAR(up.z, row.up.z, 1e-3f) << row.tilt;
   }
   // The fade distances of a normal pass are the fields'.
   EXPECT_FLOAT_EQ(gc->shaderValues().fadeParams.x, 18.0f);
   EXPECT_FLOAT_EQ(gc->shaderValues().fadeParams.y, 20.0f);
   // A reflection draws its billboards faded over the distances scaled by reflectScale.
   gc->mReflectRadiusScale = 0.25f;
   look(0.0f, 0.0f, Point3F(32.0f, 2.0f, 11.0f), 0.1f, 1000.0f);
   submit(SPT_Reflect);
   EXPECT_FLOAT_EQ(gc->shaderValues().fadeParams.x, 4.5f);
   EXPECT_FLOAT_EQ(gc->shaderValues().fadeParams.y, 5.0f);
}

TEST_P(GroundCoverGL, ShapesDrawInShadowsOnlyWhenTheyCastThemAndCellsCountPerVisit)
{
   ground();
   const std::string pebble = mFolder.file("pebble.dts");
   std::ofstream(pebble, std::ios::binary) << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
   GroundCover* gc = EnvironmentTest::scripted<GroundCover>(
       "new GroundCover(GC) { material = CoverRed; gridSize = 2; radius = 20; shapeCullRadius = 20; "
       "maxElements = 160; probability[0] = 1; probability[1] = 1; shapeFilename[1] = \"" +
           pebble + "\"; sizeMin[1] = 1; sizeMax[1] = 1; seed = 3; };",
       "GC");
   ASSERT_NE(gc, nullptr);
   ASSERT_TRUE(gc->hasShape(1));
   const auto submit = [&](ScenePassType kind)
   {
      pass->storeSceneMatrix(false, device()->worldMatrix());
      pass->storeSceneMatrix(true, device()->projectionMatrix());
      SceneRenderState state(SceneManager::global(), kind, SceneViewState::fromDevice(), pass, false);
      state.getCullingState().setDisableZoneCulling(true);
      gc->submitRenderInstances(&state);
      pass->runPass(&state);
   };
   look(0.0f, 0.0f, Point3F(32.0f, 2.0f, 11.0f), 0.1f, 1000.0f);
   submit(SPT_Diffuse);
   const S32 shapes = GroundCover::smRenderedShapes;
   const S32 batches = GroundCover::smRenderedBatches;
   ASSERT_GT(shapes, 0);
   ASSERT_GT(batches, 0);
   // Each cell drawn counts once for its billboards and once more for its shapes.
   U32 billboardCells = 0, shapeCells = 0;
   for (GroundCoverCell* cell : gc->gridCells())
   {
      billboardCells += cell && !cell->billboards.empty() ? 1 : 0;
      shapeCells += cell ? 1 : 0;
   }
   EXPECT_EQ(U32(GroundCover::smRenderedCells), billboardCells + shapeCells);

   // Shadow passes add their shapes to the frame's counts, and no billboards.
   struct Row
   {
      bool castShadows;
      S32 shapesAfter;
   };
   const Row rows[] = {{false, shapes}, {true, 2 * shapes}};
   for (const Row& row : rows)
   {
      gc->mShapesCastShadows = row.castShadows;
      submit(SPT_Shadow);
      EXPECT_EQ(GroundCover::smRenderedShapes, row.shapesAfter) << row.castShadows;
      EXPECT_EQ(GroundCover::smRenderedBatches, batches) << row.castShadows;
   }
}

TEST_P(GroundCoverGL, BillboardsOfBothWidthSignsDrawWithAOneSidedMaterial)
{
   ground();
   // Every other billboard of a type has a negative width, which turns its corners about: a
   // material that culls back faces draws as many pixels as a double-sided one.
   Con::evaluateScript("new Material(CoverRedBothSides) { diffuseColor[0] = \"1 0 0 1\"; emissive[0] = true; "
                       "doubleSided = true; };");
   U32 lit[2] = {};
   U32 negative = 0;
   const char* const materials[2] = {"CoverRed", "CoverRedBothSides"};
   for (U32 m = 0; m < 2; m++)
   {
      SCOPED_TRACE(materials[m]);
      GroundCover* gc = EnvironmentTest::scripted<GroundCover>(
          std::string("new GroundCover(GC") + char('A' + m) + ") { material = " + materials[m] +
              "; gridSize = 2; radius = 20; dissolveRadius = 18; maxElements = 160; probability[0] = 1; "
              "sizeMin[0] = 2; sizeMax[0] = 2; windScale[0] = 0; seed = 3; };",
          m == 0 ? "GCA" : "GCB");
      ASSERT_NE(gc, nullptr);
      std::unique_ptr<GBitmap> image = frame(gc);
      ASSERT_NE(image, nullptr);
      for (U32 y = 0; y < 128; y++)
         for (U32 x = 0; x < 128; x++)
            lit[m] += pixel(image.get(), x, y).red > 200 ? 1 : 0;
      if (m == 0)
         for (GroundCoverCell* cell : gc->gridCells())
            if (cell)
               for (const GroundCoverElement& element : cell->billboards)
                  negative += element.size[0] < 0.0f ? 1 : 0;
      gc->deleteObject();
   }
   EXPECT_GT(negative, 0u);
   EXPECT_GT(lit[0], 100u);
   EXPECT_EQ(lit[0], lit[1]);
}

TEST_P(GroundCoverGL, TheBillboardAspectComesFromTheDiffuseMapOfTheMaterialInUse)
{
   ground();
   GBitmap bitmap(16, 8, false, GFXFormatR8G8B8A8);
   for (U32 y = 0; y < 8; y++)
      for (U32 x = 0; x < 16; x++)
      {
         U8* p = bitmap.getAddress(x, y);
         p[0] = p[1] = p[2] = p[3] = 255;
      }
   const std::string wide = mFolder.file("wide.png");
   writePng(&bitmap, wide);
   Con::evaluateScript(("new Material(CoverWide) { diffuseMap[0] = \"" + wide +
                        "\"; };"
                        "new Material(WarningMaterial) { diffuseMap[0] = \"" +
                        wide + "\"; };")
                           .c_str());
   // A 16 x 8 map doubles the width of a full-texture billboard and of a 2:1 rectangle's; a
   // material without a map keeps 1; a missing material draws with the warning material, whose
   // map sets the aspect. A textured material must compile for any of this to hold.
   const struct
   {
      const char* material;
      F32 aspect;
   } rows[] = {{"CoverWide", 2.0f}, {"CoverRed", 1.0f}, {"NoSuchCover", 2.0f}};
   for (const auto& row : rows)
   {
      GroundCover* gc = EnvironmentTest::scripted<GroundCover>(
          std::string("new GroundCover(GC) { material = ") + row.material +
              "; gridSize = 2; radius = 20; maxElements = 8; probability[0] = 1; "
              "billboardUVs[1] = \"0 0 0.5 0.25\"; };",
          "GC");
      ASSERT_NE(gc, nullptr) << row.material;
      ASSERT_NE(gc->materialInstance(), nullptr) << row.material;
      EXPECT_TRUE(gc->materialInstance()->isValid()) << row.material;
      ASSERT_NE(frame(gc), nullptr) << row.material;
      EXPECT_NEAR(gc->billboardAspectScale(0), row.aspect, 1e-6f) << row.material;
      EXPECT_NEAR(gc->billboardAspectScale(1), 2.0f * row.aspect, 1e-6f) << row.material;
      gc->deleteObject();
   }
}

INSTANTIATE_TEST_SUITE_P(LightManagers, GroundCoverGL,
                         ::testing::Values("Basic Lighting", "Advanced Lighting"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param).substr(0, std::string(info.param).find(' ')); });
