// Water drawn on the OpenGL device (Mesa, offscreen, 128 x 128) under each light manager with the
// game's water materials: a block covers exactly its projected rectangle; under the surface the
// under-water material draws and, under basic lighting, the filter tints the view by
// underwaterColor; an ocean's mesh counts and its rebuilds on frustum changes only; the
// reflection follows fullReflect and $pref::Water::disableTrueReflections; and a river draws its
// near segments in detail and its far ones as quads over exactly its banks.

#include "environment/environmentGLSupport.h"
#include "environment/river.h"
#include "environment/waterBlock.h"
#include "environment/waterPlane.h"
#include "gfx/cubemapData.h"
#include "gfx/gl/gfxGLTextureObject.h"
#include "materials/matInstance.h"
#include "materials/materialGLSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace WaterGLTest
{
using EnvironmentTest::kClear;

class WaterGL : public EnvironmentTest::OutdoorGL
{
protected:
   bool basic() const { return std::string(GetParam()) == "Basic Lighting"; }

   /// A flat cubemap of one colour; its name.
   const char* flatCubemap(U8 r, U8 g, U8 b)
   {
      const std::string face = image("face", r, g, b);
      std::string script = "new CubemapData(FlatCube) {";
      for (U32 i = 0; i < 6; i++)
         script += " cubeFace[" + std::to_string(i) + "] = \"" + face + "\";";
      Con::evaluateScript((script + " };").c_str());
      return "FlatCube";
   }
};
} // namespace WaterGLTest

using namespace WaterGLTest;

TEST_P(WaterGL, ABlockCoversExactlyItsProjectedRectangle)
{
   WaterBlock* water =
       EnvironmentTest::scripted<WaterBlock>("new WaterBlock(W) { scale = \"10 6 10\"; gridElementSize = 1; "
                                             "emissive = true; fullReflect = false; };",
                                             "W");
   ASSERT_NE(water, nullptr);
   // Straight down from 10 above, 90 degrees wide: 6.4 pixels a unit, x to the right, y up.
   look(0.0f, -90.0f, Point3F(0, 0, 10));
   std::unique_ptr<GBitmap> frame = render({water});
   ASSERT_NE(frame, nullptr);
   const U32 kind = basic() ? WaterObject::BasicWaterMat : WaterObject::WaterMat;
   ASSERT_NE(water->getMaterialInstance(kind), nullptr);
   EXPECT_TRUE(water->getMaterialInstance(kind)->isValid());
   EXPECT_EQ(water->getMaterialInstance(WaterObject::UnderWaterMat), nullptr);
   EXPECT_EQ(water->getMaterialInstance(WaterObject::UnderBasicWaterMat), nullptr);
   // Columns 32..96 and rows 44.8..83.2, a pixel's margin left out at the edges.
   U32 uncovered = 0, spilled = 0;
   for (U32 y = 0; y < 128; y++)
      for (U32 x = 0; x < 128; x++)
      {
         const bool clear = near(pixel(frame.get(), x, y), kClear);
         if (x >= 33 && x < 95 && y >= 46 && y < 82 && clear)
            uncovered++;
         if ((x < 31 || x > 96 || y < 44 || y > 84) && !clear)
            spilled++;
      }
   EXPECT_EQ(uncovered, 0u);
   EXPECT_EQ(spilled, 0u);
   // The water's colour is its base colour's blue.
   const ColorI middle = pixel(frame.get(), 64, 64);
   EXPECT_GT(middle.blue, 60) << text(middle);
   EXPECT_LT(middle.red + middle.green, middle.blue) << text(middle);
   if (HasFailure())
      keep(frame.get(), "block");
}

TEST_P(WaterGL, UnderTheSurfaceTheUnderWaterMaterialDrawsAndBasicLightingTintsTheView)
{
   WaterBlock* water = EnvironmentTest::scripted<WaterBlock>(
       "new WaterBlock(W) { scale = \"100 100 10\"; emissive = true; underwaterColor = \"200 40 0 128\"; };",
       "W");
   ASSERT_NE(water, nullptr);
   // One below the surface, looking level: the surface fills the upper half, nothing the lower.
   look(0.0f, 0.0f, Point3F(0, 0, -1));
   std::unique_ptr<GBitmap> frame = render({water});
   ASSERT_NE(frame, nullptr);
   EXPECT_TRUE(water->isCameraUnderwater());
   const U32 kind = basic() ? WaterObject::UnderBasicWaterMat : WaterObject::UnderWaterMat;
   ASSERT_NE(water->getMaterialInstance(kind), nullptr);
   EXPECT_EQ(water->getMaterialInstance(WaterObject::WaterMat), nullptr);
   EXPECT_EQ(water->getMaterialInstance(WaterObject::BasicWaterMat), nullptr);
   const ColorI below = pixel(frame.get(), 64, 120);
   if (basic())
   {
      EXPECT_EQ(water->getFilterDraws(), 1u);
      // The filter blends its colour by its alpha over the clear colour.
      const F32 a = 128.0f / 255.0f;
      const ColorI expected(U8(200 * a + kClear.red * (1 - a) + 0.5f),
                            U8(40 * a + kClear.green * (1 - a) + 0.5f), U8(kClear.blue * (1 - a) + 0.5f));
      EXPECT_TRUE(near(below, expected)) << text(below) << " for " << text(expected);
      // Above: the surface seen from below (the base colour at 1 - clarity), then the filter.
      const F32 surfaceBlue = 255.0f * 0.5f;
      const ColorI above = pixel(frame.get(), 64, 10);
      const ColorI seen(U8(200 * a + 0.5f), U8(40 * a + 0.5f), U8(surfaceBlue * (1 - a) + 0.5f));
      EXPECT_TRUE(near(above, seen, 3)) << text(above) << " for " << text(seen);
   }
   else
   {
      EXPECT_EQ(water->getFilterDraws(), 0u);
      EXPECT_TRUE(near(below, kClear)) << text(below);
      // The surface from below is drawn opaque in the water's colour.
      const ColorI above = pixel(frame.get(), 64, 10);
      EXPECT_GT(above.blue, 60) << text(above);
   }
   if (HasFailure())
      keep(frame.get(), "underwater");

   // Back above the surface the above-water material draws and the view is not tinted.
   look(0.0f, -30.0f, Point3F(0, 0, 3));
   frame = render({water});
   ASSERT_NE(frame, nullptr);
   EXPECT_FALSE(water->isCameraUnderwater());
   EXPECT_EQ(water->getFilterDraws(), basic() ? 1u : 0u);
   EXPECT_TRUE(near(pixel(frame.get(), 64, 2), kClear)) << text(pixel(frame.get(), 64, 2));
}

TEST_P(WaterGL, AnOceanFillsBelowTheHorizonAndRebuildsOnlyForANewFrustum)
{
   WaterPlane* ocean = EnvironmentTest::scripted<WaterPlane>(
       "new WaterPlane(Ocean) { position = \"0 0 0\"; emissive = true; fullReflect = false; };", "Ocean");
   ASSERT_NE(ocean, nullptr);
   look(0.0f, 0.0f, Point3F(0, 0, 10));
   std::unique_ptr<GBitmap> frame = render({ocean});
   ASSERT_NE(frame, nullptr);
   EXPECT_EQ(ocean->getVertexCount(), 10910u);
   EXPECT_EQ(ocean->getTriangleCount(), 21412u);
   EXPECT_EQ(ocean->getMeshBuilds(), 1u);
   // Below the horizon the sea, above it (past the raised horizon strip) nothing.
   for (U32 x : {2u, 64u, 125u})
   {
      EXPECT_FALSE(near(pixel(frame.get(), x, 125), kClear)) << x << ": " << text(pixel(frame.get(), x, 125));
      EXPECT_FALSE(near(pixel(frame.get(), x, 70), kClear)) << x << ": " << text(pixel(frame.get(), x, 70));
      EXPECT_TRUE(near(pixel(frame.get(), x, 20), kClear)) << x << ": " << text(pixel(frame.get(), x, 20));
   }
   if (HasFailure())
      keep(frame.get(), "ocean");

   // Turning and moving the camera keeps the mesh; a wider view or a nearer far plane rebuilds it.
   look(120.0f, -10.0f, Point3F(300, -40, 10));
   render({ocean});
   EXPECT_EQ(ocean->getMeshBuilds(), 1u);
   // The grid is drawn under the camera at the surface's height, turned with the camera's heading.
   const MatrixF& drawn = ocean->getRenderTransform();
   const Point3F forward = mCamera.getColumn(1);
   Point3F right(forward.y, -forward.x, 0.0f);
   right.normalize();
   EXPECT_LT((drawn.getPosition() - Point3F(300, -40, 0)).len(), 1e-3f);
   for (const auto& column : {std::make_pair(0, right), std::make_pair(1, Point3F(-right.y, right.x, 0.0f)),
                              std::make_pair(2, Point3F(0, 0, 1))})
      EXPECT_LT((drawn.getColumn(column.first) - column.second).len(), 1e-5f) << "column " << column.first;
   look(120.0f, -10.0f, Point3F(300, -40, 10), 0.2f);
   render({ocean});
   EXPECT_EQ(ocean->getMeshBuilds(), 2u);
   look(120.0f, -10.0f, Point3F(300, -40, 10), 0.2f, 500.0f);
   render({ocean});
   EXPECT_EQ(ocean->getMeshBuilds(), 3u);
   render({ocean});
   EXPECT_EQ(ocean->getMeshBuilds(), 3u);
   // A grid field asks for a new mesh of its own size.
   Con::evaluateScript("Ocean.gridSize = 10;");
   render({ocean});
   EXPECT_EQ(ocean->getMeshBuilds(), 4u);
   EXPECT_EQ(ocean->getVertexCount(), 11u * 11u + 40u + 11u);
   EXPECT_EQ(ocean->getTriangleCount(), 2u * 10u * 15u);
   // The size it already has asks for none.
   Con::evaluateScript("Ocean.gridSize = 10;");
   render({ocean});
   EXPECT_EQ(ocean->getMeshBuilds(), 4u);
}

TEST_P(WaterGL, TheReflectionFollowsFullReflectAndTheGlobalSwitch)
{
   // A full mirror: what the surface shows is the reflection alone, the cubemap's colour while the
   // planar reflection is off, the (not yet rendered, black) planar reflection while it is on.
   const std::string script = std::string("new WaterBlock(W) { scale = \"10 10 10\"; cubemap = ") +
                              flatCubemap(250, 30, 200) +
                              "; fresnelBias = 1; reflectivity = 1; specularColor = \"0 0 0 1\"; };";
   WaterBlock* water = EnvironmentTest::scripted<WaterBlock>(script, "W");
   ASSERT_NE(water, nullptr);
   ASSERT_NE(water->getCubemapData(), nullptr);
   const ColorI mirrored(250, 30, 200);
   const struct
   {
      const char* setting;
      bool planar;
   } steps[] = {
       {"", true},
       {"$pref::Water::disableTrueReflections = true;", false},
       {"$pref::Water::disableTrueReflections = false;", true},
       {"W.fullReflect = false;", false},
   };
   for (const auto& step : steps)
   {
      Con::evaluateScript(step.setting);
      EXPECT_EQ(water->isReflectorAttached(), step.planar) << step.setting;
      look(0.0f, -90.0f, Point3F(0, 0, 10));
      std::unique_ptr<GBitmap> frame = render({water});
      ASSERT_NE(frame, nullptr);
      const ColorI c = pixel(frame.get(), 64, 64);
      if (step.planar)
         EXPECT_TRUE(near(c, ColorI(0, 0, 0))) << step.setting << ": " << text(c);
      else
         EXPECT_TRUE(near(c, mirrored, 3)) << step.setting << ": " << text(c);
      if (HasFailure())
         keep(frame.get(), "reflection");
   }
}

TEST_P(WaterGL, TheSurfaceShaderReceivesTheFieldsInItsOwnForm)
{
   // Directions are negated, positive texture scales become their reciprocals (others stay), the
   // wave magnitude takes the overall magnitude, and an emissive surface keeps its specular colour.
   WaterBlock* water = EnvironmentTest::scripted<WaterBlock>(
       "new WaterBlock(W) { scale = \"10 10 10\"; emissive = true; fullReflect = false; "
       "rippleTexScale[0] = \"4 0\"; rippleTexScale[1] = \"-2 0.5\"; rippleDir[0] = \"1 2\"; "
       "waveDir[0] = \"3 -1\"; waveSpeed[0] = 2; waveMagnitude[0] = 0.5; overallWaveMagnitude = 3; "
       "fresnelBias = 0.25; fresnelPower = 5; clarity = 0.75; specularColor = \"0.5 0.25 1 1\"; "
       "specularPower = 32; };",
       "W");
   ASSERT_NE(water, nullptr);
   look(0.0f, -90.0f, Point3F(0, 0, 10));
   std::unique_ptr<GBitmap> frame = render({water});
   ASSERT_NE(frame, nullptr);
   MatInstance* instance =
       water->getMaterialInstance(basic() ? WaterObject::BasicWaterMat : WaterObject::WaterMat);
   ASSERT_TRUE(instance && instance->processedMaterial());
   ProcessedMaterial* processed = instance->processedMaterial();
   const struct
   {
      const char* uniform;
      U32 components;
      F32 expected[4];
   } rows[] = {
       {"rippleTexScale[0]", 2, {0.25f, 0.0f}},
       {"rippleTexScale[1]", 2, {-2.0f, 2.0f}},
       {"rippleDir[0]", 2, {-1.0f, -2.0f}},
       {"waveDir[0]", 2, {-3.0f, 1.0f}},
       {"waveData[0]", 2, {2.0f, 1.5f}},
       {"miscParams", 4, {0.25f, 5.0f, 0.75f, 0.0f}},
       {"specularParams", 4, {0.5f, 0.25f, 1.0f, 32.0f}},
   };
   for (const auto& row : rows)
   {
      F32 value[4] = {};
      ASSERT_TRUE(MaterialGLTest::readPassUniform(*processed, row.uniform, value)) << row.uniform;
      for (U32 i = 0; i < row.components; i++)
         EXPECT_FLOAT_EQ(value[i], row.expected[i]) << row.uniform << " component " << i;
   }
}

TEST_P(WaterGL, TheSurfaceTakesItsTexturesOnFixedUnits)
{
   // Ripples on unit 0 and the cubemap on 4 under either light manager; foam on 5 and the depth
   // gradient on 6 for the advanced-lighting surface only.
   const std::string script =
       "new WaterBlock(W) { scale = \"10 10 10\"; fullReflect = false; rippleTex = \"" +
       image("ripple", 10, 20, 30) + "\"; foamTex = \"" + image("foam", 40, 50, 60) +
       "\"; depthGradientTex = \"" + image("gradient", 70, 80, 90) +
       "\"; cubemap = " + flatCubemap(250, 30, 200) + "; };";
   WaterBlock* water = EnvironmentTest::scripted<WaterBlock>(script, "W");
   ASSERT_NE(water, nullptr);
   ASSERT_TRUE(water->getCubemapData() && water->getCubemapData()->getCubemap());
   look(0.0f, -90.0f, Point3F(0, 0, 10));
   std::unique_ptr<GBitmap> frame = render({water});
   ASSERT_NE(frame, nullptr);
   const auto bound = [](U32 unit, GLenum binding)
   {
      gGL.glActiveTexture(GL_TEXTURE0 + unit);
      GLint name = -1;
      gGL.glGetIntegerv(binding, &name);
      return name;
   };
   const auto nameOf = [](GFXTextureObject* texture)
   { return texture ? GLint(static_cast<GFXGLTextureObject*>(texture)->glName()) : -1; };
   const GLint cube = GLint(static_cast<GFXGLCubemap*>(water->getCubemapData()->getCubemap())->glName());
   EXPECT_EQ(bound(0, GL_TEXTURE_BINDING_2D), nameOf(water->getRippleTexture()));
   EXPECT_EQ(bound(4, GL_TEXTURE_BINDING_CUBE_MAP), cube);
   if (!basic())
   {
      EXPECT_EQ(bound(5, GL_TEXTURE_BINDING_2D), nameOf(water->getFoamTexture()));
      EXPECT_EQ(bound(6, GL_TEXTURE_BINDING_2D), nameOf(water->getDepthGradientTexture()));
   }
   gGL.glActiveTexture(GL_TEXTURE0);
}

TEST_P(WaterGL, ARiverDrawsNearAndFarSegmentsBetweenItsBanks)
{
   River* water = EnvironmentTest::scripted<River>(
       "new River(R) { emissive = true; fullReflect = false; LowLODDistance = 12;"
       " Node = \"0 -60 0 6 2 0 0 1\"; Node = \"0 60 0 6 2 0 0 1\"; };",
       "R");
   ASSERT_NE(water, nullptr);
   ASSERT_GT(water->getSegmentCount(), 3u);
   // Straight down from 10 above: the banks at x -3 and 3 are columns 44.8 and 83.2.
   look(0.0f, -90.0f, Point3F(0, 0, 10));
   const U32 callsBefore = water->getDrawCalls();
   std::unique_ptr<GBitmap> frame = render({water});
   ASSERT_NE(frame, nullptr);
   EXPECT_EQ(water->getNearBatches().size(), 1u);
   EXPECT_EQ(water->getFarBatches().size(), 2u);
   EXPECT_TRUE(water->hasNearBuffers());
   EXPECT_GE(water->getDrawCalls() - callsBefore, 3u);
   U32 uncovered = 0, spilled = 0;
   for (U32 y = 0; y < 128; y++)
      for (U32 x = 0; x < 128; x++)
      {
         const bool clear = near(pixel(frame.get(), x, y), kClear);
         if (x >= 46 && x < 82 && clear)
            uncovered++;
         if ((x < 43 || x > 85) && !clear)
            spilled++;
      }
   EXPECT_EQ(uncovered, 0u);
   EXPECT_EQ(spilled, 0u);
   const ColorI middle = pixel(frame.get(), 64, 64);
   EXPECT_GT(middle.blue, 60) << text(middle);
   if (HasFailure())
      keep(frame.get(), "river");

   // Hidden by the editor's switch: nothing is drawn.
   Con::evaluateScript("$River::showRiver = false;");
   frame = render({water});
   Con::evaluateScript("$River::showRiver = true;");
   ASSERT_NE(frame, nullptr);
   EXPECT_TRUE(near(pixel(frame.get(), 64, 64), kClear)) << text(pixel(frame.get(), 64, 64));

   // The plane reflected and fogged from: level through the nearest point of the centre line
   // under the camera; a river without segments reports a level plane through its first node.
   EXPECT_NEAR(water->getWaterPlaneValue().z, 1.0f, 1e-4f);
   EXPECT_NEAR(water->getWaterPosition().y, 0.0f, 1e-3f);
   River* pool = EnvironmentTest::scripted<River>(
       "new River(Pool) { fullReflect = false; Node = \"5 6 7 4 2 0 0 1\"; };", "Pool");
   ASSERT_NE(pool, nullptr);
   frame = render({pool});
   EXPECT_EQ(pool->getSegmentCount(), 0u);
   EXPECT_NEAR(pool->getWaterPlaneValue().z, 1.0f, 1e-6f);
   EXPECT_NEAR(pool->getWaterPlaneValue().d, -7.0f, 1e-5f);
   EnvironmentTest::expectNear(pool->getWaterPosition(), Point3F(5, 6, 7));
}

INSTANTIATE_TEST_SUITE_P(LightManagers, WaterGL, ::testing::Values("Basic Lighting", "Advanced Lighting"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param).substr(0, std::string(info.param).find(' ')); });
