// Forward lighting drawn on the OpenGL device (SDL's offscreen driver on Mesa): materials lit by the
// basic light manager's four-light constants, checked by pixels.

#include "lighting/lightManager.h"

#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "shaderGeneration/featureType.h"

#include <memory>
#include <string>

namespace
{
// Materials are drawn as a quad in the left half of the window under an active BasicLightManager,
// and one pixel is read back to judge the light. The base fixture has to be set up before the
// manager is activated, and the manager is deactivated and destroyed before the base is torn down.
// Activation also changes the global shader macros and the shared feature manager, which two of
// the tests inspect directly by switching the manager off and on.
class BasicLightingGL : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      MaterialGLTest::ShaderGenFixture::SetUp();
      // A fatal failure or a skip in the base SetUp only returns from that function, so it has to
      // be checked here before going on. mLights then stays null.
      if (HasFatalFailure() || IsSkipped())
         return;
      mLights.reset(new BasicLightManager);
      mLights->activate(nullptr);
   }
   void TearDown() override
   {
      // Null when SetUp stopped early or when a test has already released the manager; googletest
      // calls TearDown in both cases.
      if (mLights)
         mLights->deactivate();
      mLights.reset();
      MaterialGLTest::ShaderGenFixture::TearDown();
   }

   /// The pixel at the centre of the left half after drawing the quad once.
   GLTest::Rgb litCentre(ProcessedMaterial& processed, F32 normalZ, const SceneData& data)
   {
      // Colour and depth are both reset, so an earlier quad can neither show through nor hide this
      // one in the depth test.
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
      drawLeftHalf(processed, data, normalZ);
      std::unique_ptr<GBitmap> frame = readFrame();
      // A quarter across and half way down: in a 640 by 480 window this is pixel (160, 240).
      const U8* at = frame->getAddress(U32(windowWidth() / 4), U32(windowHeight() / 2));
      const GLTest::Rgb colour{at[0], at[1], at[2]};
      return colour;
   }

   std::unique_ptr<BasicLightManager> mLights;
};
} // namespace

TEST_F(BasicLightingGL, LightsBrightenTheFacingSideOnly)
{
   Material material;
   material.mDiffuse[0] = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   // Keeps culling out of the result, so a dark pixel is explained by the normal and not by the
   // way the quad winds.
   material.mDoubleSided = true;
   ProcessedMaterial processed(material);
   ShaderFeatureSet requested;
   requested.insert(MFT_VertTransform);
   requested.insert(MFT_DiffuseColor);
   requested.insert(MFT_RTLighting);
   requested.insert(MFT_ForwardShading);
   ASSERT_TRUE(processed.build(requested, GFXVertexPNT::format()));
   ASSERT_TRUE(processed.getFeatures().contains(MFT_RTLighting));
   ASSERT_TRUE(processed.getFeatures().contains(MFT_ForwardShading));

   SceneData data;
   data.init(nullptr);
   data.ambient = ColorF(0.2f, 0.2f, 0.2f, 1.0f);
   // The baseline for every later comparison, taken before a light is put in slot 0, so it shows
   // the material under ambient light alone.
   const GLTest::Rgb unlit = litCentre(processed, -1.0f, data);

   // A point light one unit in front of the quad's centre, and a spot light aimed at it from there.
   LightInfo point;
   // An x of -0.5 lies midway between -1 and 0, the left half of the screen, and so lines up with
   // the pixel that litCentre reads.
   point.mType = LightInfo::Point;
   point.mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   point.mRange.set(10.0f, 10.0f, 10.0f);
   point.setPosition(Point3F(-0.5f, 0.0f, -0.5f));
   LightInfo spot;
   spot.mType = LightInfo::Spot;
   spot.mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   spot.mRange.set(10.0f, 10.0f, 10.0f);
   spot.mInnerConeAngle = 30.0f;
   spot.mOuterConeAngle = 60.0f;
   spot.setDirection(VectorF(0.0f, 0.0f, 1.0f));
   spot.setPosition(Point3F(-0.5f, 0.0f, -0.5f));

   for (LightInfo* light : {&point, &spot})
   {
      // Both lights use the same slot, so each is measured alone.
      data.lights[0] = light;
      const GLTest::Rgb front = litCentre(processed, -1.0f, data);
      const GLTest::Rgb back = litCentre(processed, 1.0f, data);
      // With an unlit red of 26, the front must exceed 86 while the back must stay between 24 and
      // 28, a margin that allows for rounding.
      EXPECT_GT(front.r, unlit.r + 60) << light->mType;
      EXPECT_NEAR(back.r, unlit.r, 2) << light->mType;
      EXPECT_NEAR(back.g, unlit.g, 2) << light->mType;
   }

   // A spot light aimed away lights nothing.
   spot.setDirection(VectorF(0.0f, 0.0f, -1.0f));
   data.lights[0] = &spot;
   // The normal still faces the light, so only the cone can darken the quad: its centre is now 180
   // degrees off the axis.
   const GLTest::Rgb away = litCentre(processed, -1.0f, data);
   EXPECT_NEAR(away.r, unlit.r, 2);

   // One constant set per shader, however many draws.
   EXPECT_EQ(mLights->constantSetCount(), 1u);
}

// The language's own objects (or whatever another light manager left) give way to the forward
// lighting features, and the deferred-only ones go.
TEST_F(BasicLightingGL, ActivationReplacesTheFeaturesOfItsTypes)
{
   // Deactivated first so that the next activation has to replace features enrolled in between.
   mLights->deactivate();
   ShaderGenFeatureMgr& features = ShaderGenFeatureMgr::get();
   // A null name marks a type that must have no feature at all after activation.
   const struct
   {
      const MaterialFeatureType* type;
      const char* name;
   } rows[] = {{&MFT_LightMap, "Lightmap"},
               {&MFT_ToneMap, "Tonemap"},
               {&MFT_NormalMap, "Bumpmap"},
               {&MFT_RTLighting, "RT Lighting"},
               {&MFT_PixSpecular, "Pixel Specular"},
               {&MFT_MinnaertShading, nullptr},
               {&MFT_SubSurface, nullptr}};
   // The enrolled name matches no expected one, so a feature that survives activation is detected.
   for (const auto& row : rows)
      features.enrolFeature(*row.type, new NamedFeature("Stand-in"));
   mLights->activate(nullptr);
   for (const auto& row : rows)
   {
      ShaderFeature* feature = features.featureFor(*row.type);
      if (!row.name)
      {
         EXPECT_EQ(feature, nullptr) << row.type->name.chars();
         continue;
      }
      // Stops the test before a null feature is dereferenced below.
      ASSERT_NE(feature, nullptr) << row.type->name.chars();
      EXPECT_EQ(std::string(feature->displayName().chars()), row.name) << row.type->name.chars();
   }
}

TEST_F(BasicLightingGL, ActivationSetsTheMacroAndFeatures)
{
   // Accumulated over the whole list, since other macros may be registered too.
   bool hasMacro = false;
   for (const GFXShaderMacro& macro : GFXShader::globalMacros())
      hasMacro = hasMacro || macro.name == String("KORVEX_BASIC_LIGHTING");
   EXPECT_TRUE(hasMacro);
   ShaderGenFeatureMgr& features = ShaderGenFeatureMgr::get();
   for (const MaterialFeatureType* type :
        {&MFT_LightMap, &MFT_ToneMap, &MFT_NormalMap, &MFT_RTLighting, &MFT_PixSpecular})
      EXPECT_NE(features.featureFor(*type), nullptr) << type->name.chars();
   EXPECT_EQ(features.featureFor(MFT_MinnaertShading), nullptr);
   EXPECT_EQ(features.featureFor(MFT_SubSurface), nullptr);

   mLights->deactivate();
   for (const GFXShaderMacro& macro : GFXShader::globalMacros())
      EXPECT_NE(macro.name, String("KORVEX_BASIC_LIGHTING"));
   // Deactivation must also drop the constant sets.
   EXPECT_EQ(mLights->constantSetCount(), 0u);
   // With the pointer null, TearDown does not deactivate the manager a second time.
   mLights.reset();
}
