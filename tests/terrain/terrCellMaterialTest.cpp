// Terrain cell materials: how layers split into passes, what each pass carries, the variants, the
// pass loop, and the fallbacks for old pixel shaders. Shaders come from a recording device's
// generator (the features' GLSL is compiled for real in terrFeatureTest.cpp).

#include "terrain/terrCellMaterial.h"

#include "core/resourceManager.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "scene/sceneTestSupport.h"
#include "shaderGeneration/generatorFixture.h"
#include "terrain/terrFeatureGLSL.h"
#include "terrain/terrMaterial.h"
#include "terrain/terrainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds terrain blocks with a chosen number of layers and lets a recording device stand in for
// the graphics card. A test sets the device's limits, shader model or constant names first, then
// calls init on a material, since init is where the passes are made, and reads the outcome from
// the passes or from the device.
class TerrCellMaterialTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      // Asks for 8 MiB of scratch memory only when there is less, so a larger area set up earlier
      // in the process is kept.
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
      mGenerator.reset(new ShaderGenTest::GeneratorFixture(OpenGL));
      mGenerator->enrol(false);
      enrolTerrainFeaturesGLSL();
   }
   void TearDown() override
   {
      // The block goes first, while the generator and the script side it was made under still
      // exist; the base fixture was set up first and is torn down last.
      mBlock.reset();
      mGenerator.reset();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   /// A flat 256-point block whose file names 'layers' materials "layer0".. ; each has a detail map
   /// unless listed in 'withoutDetail'.
   TerrainBlock* blockWithLayers(U32 layers, std::vector<U32> withoutDetail = {})
   {
      TerrainTest::CurrentFile file(256);
      for (U32 i = 0; i < layers; i++)
      {
         const std::string name = "layer" + std::to_string(i);
         const bool detail = std::find(withoutDetail.begin(), withoutDetail.end(), i) == withoutDetail.end();
         // The internalName equals the name pushed into the file's list below, which ties a layer
         // of the file to its material. A layer in 'withoutDetail' gets an empty detailMap.
         eval(("new TerrainMaterial() { internalName = \"" + name + "\"; detailMap = \"" +
               (detail ? "detail.png" : "") + "\"; };")
                  .c_str());
         file.names.push_back(name);
      }
      mFolder.write("layers.ter", file.bytes());
      Resource<TerrainFile> resource =
          ResourceManager::instance().loadResource(Korvex::Path(mFolder.file("layers.ter").c_str()));
      EXPECT_FALSE(resource.isNull());
      // The fixture holds one block at a time: a second call destroys the first block, so pointers
      // from the earlier call must not be used after it.
      mBlock.reset(new TerrainBlock());
      mBlock->attachFile(resource);
      return mBlock.get();
   }

   // The lowest 'count' bits, one for each layer: 7 gives 0x7F. From 64 on the shift would be
   // undefined, so all bits are set directly.
   static U64 firstLayers(U32 count) { return count >= 64 ? ~U64(0) : (U64(1) << count) - 1; }

   VL2Test::TempFolder mFolder;
   std::unique_ptr<ShaderGenTest::GeneratorFixture> mGenerator;
   std::unique_ptr<TerrainBlock> mBlock;
};
} // namespace

TEST_F(TerrCellMaterialTest, SevenLayersMakePassesOfThreeThreeAndOne)
{
   TerrainBlock* block = blockWithLayers(7);
   TerrainCellMaterial material;
   material.init(block, firstLayers(7));
   // A pass takes at most three layers, so seven fall into 3 + 3 + 1, in layer order.
   ASSERT_EQ(3u, material.passCount());
   EXPECT_EQ((Vector<U32>{0, 1, 2}), material.passLayers(0));
   EXPECT_EQ((Vector<U32>{3, 4, 5}), material.passLayers(1));
   EXPECT_EQ((Vector<U32>{6}), material.passLayers(2));
   for (U32 pass = 0; pass < 3; pass++)
   {
      SCOPED_TRACE(pass);
      // The first pass is drawn without blending and covers the ground; each later one is blended
      // over what is already there by its alpha.
      const bool later = pass > 0;
      EXPECT_EQ(later, material.passFeatures(pass).contains(MFT_TerrainAdditive));
      EXPECT_EQ(later, material.passStateDesc(pass).blendEnable);
      if (later)
      {
         EXPECT_EQ(GFXBlendSrcAlpha, material.passStateDesc(pass).blendSrc);
         EXPECT_EQ(GFXBlendInvSrcAlpha, material.passStateDesc(pass).blendDest);
      }
      EXPECT_TRUE(material.passFeatures(pass).contains(MFT_TerrainBaseMap));
      EXPECT_TRUE(material.passFeatures(pass).contains(MFT_RTLighting));
   }

   // The pre-pass variant splits the same way; later passes keep blue and alpha.
   TerrainCellMaterial* prePass = material.prePassVariant();
   ASSERT_EQ(3u, prePass->passCount());
   EXPECT_TRUE(prePass->passFeatures(0).contains(MFT_PrePassConditioner));
   EXPECT_TRUE(prePass->passStateDesc(0).colorWriteBlue);
   for (U32 pass = 1; pass < 3; pass++)
   {
      const GFXRenderStateDesc& desc = prePass->passStateDesc(pass);
      EXPECT_TRUE(desc.colorWriteRed && desc.colorWriteGreen);
      EXPECT_FALSE(desc.colorWriteBlue || desc.colorWriteAlpha);
   }
   // A second request returns the same object, so the variant is built once and kept by its
   // material.
   EXPECT_EQ(prePass, material.prePassVariant());
}

TEST_F(TerrCellMaterialTest, ALayerWithoutDetailTakesAPlaceAndAddsNothing)
{
   TerrainBlock* block = blockWithLayers(4, {1});
   TerrainCellMaterial material;
   material.init(block, firstLayers(4));
   ASSERT_EQ(2u, material.passCount());
   // Layers 0, 1 and 2 fill the three places of the first pass although layer 1 has nothing to
   // draw. If it were dropped before the split, 0, 2 and 3 would share one pass.
   EXPECT_EQ((Vector<U32>{0, 2}), material.passLayers(0));
   // The index counts the layers listed for the pass, not those of the block: layer 2 is second in
   // {0, 2}, so its detail map is feature 1, and index 2 is unused.
   EXPECT_TRUE(material.passFeatures(0).contains(MFT_TerrainDetailMap, 1));
   EXPECT_FALSE(material.passFeatures(0).contains(MFT_TerrainDetailMap, 2));
   EXPECT_EQ((Vector<U32>{3}), material.passLayers(1));
}

TEST_F(TerrCellMaterialTest, OldPixelShadersDrawTheBaseTextureOnly)
{
   TerrainBlock* block = blockWithLayers(5);
   // The version has to be lowered before init, which chooses the passes. With the fixture's
   // default device five layers would make two passes.
   mGenerator->scope.device->storeShaderModelVersion(2.0f);
   TerrainCellMaterial material;
   material.init(block, firstLayers(5));
   ASSERT_EQ(1u, material.passCount());
   EXPECT_TRUE(material.passLayers(0).empty());
   EXPECT_FALSE(material.passFeatures(0).contains(MFT_TerrainDetailMap));
   EXPECT_FALSE(material.passFeatures(0).contains(MFT_TerrainParallaxMap));
}

TEST_F(TerrCellMaterialTest, BasicLightingDropsNormalMapsAndForwardShadesEveryPass)
{
   TerrainBlock* block = blockWithLayers(4);
   // The field is set by name on each layer's material before any cell material is built, so both
   // halves of the test start from the same four normal maps.
   for (U32 i = 0; i < 4; i++)
      block->materialAt(i)->storeFieldValue(gInternTable->intern("normalMap"), nullptr, "normal.png");
   {
      // Advanced lighting (no manager here) keeps the normal maps.
      TerrainCellMaterial material;
      material.init(block, firstLayers(4));
      ASSERT_EQ(2u, material.passCount());
      EXPECT_TRUE(material.passFeatures(0).contains(MFT_TerrainNormalMap, 0));
      EXPECT_FALSE(material.passFeatures(0).contains(MFT_TerrainLightMap));
   }
   SceneTest::PrivateScene scene;
   BasicLightManager lighting;
   // Lighting is switched on before the second material is initialised, because the feature choice
   // is made in init. The material above was built without a manager and serves as the contrast.
   lighting.activate(&scene.manager);
   TerrainCellMaterial material;
   material.init(block, firstLayers(4));
   ASSERT_EQ(2u, material.passCount());
   for (U32 pass = 0; pass < 2; pass++)
   {
      SCOPED_TRACE(pass);
      const ShaderFeatureSet& features = material.passFeatures(pass);
      // Index 0 is checked in both passes: layers 0 to 2 are in the first, and layer 3 alone is at
      // index 0 of the second.
      EXPECT_FALSE(features.contains(MFT_TerrainNormalMap, 0));
      EXPECT_TRUE(features.contains(MFT_TerrainDetailMap, 0));
      EXPECT_TRUE(features.contains(MFT_Fog));
      EXPECT_TRUE(features.contains(MFT_ForwardShading));
      EXPECT_TRUE(features.contains(MFT_TerrainLightMap));
   }
   // Done by hand while the scene that the manager was activated with is still alive.
   lighting.deactivate();
}

TEST_F(TerrCellMaterialTest, ANewLayerMaskRebuildsTheVariantsToo)
{
   TerrainBlock* block = blockWithLayers(5);
   TerrainCellMaterial material;
   material.init(block, firstLayers(5));
   // Both variants are requested before the edit, so that the second init meets variants that
   // already exist. Five layers split into 3 + 2, hence two passes.
   TerrainCellMaterial* prePass = material.prePassVariant();
   TerrainCellMaterial* reflection = material.reflectVariant();
   ASSERT_EQ(2u, prePass->passCount());
   // The cell's layers after an edit: two left.
   material.init(block, firstLayers(2));
   // The variants are rebuilt in place: pointers taken before the edit stay good, and the pass
   // count behind them drops from two to one.
   EXPECT_EQ(prePass, material.prePassVariant());
   ASSERT_EQ(1u, prePass->passCount());
   EXPECT_EQ((Vector<U32>{0, 1}), prePass->passLayers(0));
   // The reflection variant follows the call: not base only now.
   EXPECT_EQ(reflection, material.reflectVariant());
   ASSERT_EQ(1u, reflection->passCount());
   EXPECT_EQ((Vector<U32>{0, 1}), reflection->passLayers(0));
}

TEST_F(TerrCellMaterialTest, MaskZeroDrawsNothingButItsPrePassDrawsTheBase)
{
   TerrainBlock* block = blockWithLayers(2);
   TerrainCellMaterial material;
   // With no bits set there are no layers to draw, and the material itself makes no pass at all.
   // Its variants differ: each still has one pass with the base texture.
   material.init(block, 0);
   EXPECT_EQ(0u, material.passCount());
   TerrainCellMaterial* prePass = material.prePassVariant();
   ASSERT_EQ(1u, prePass->passCount());
   EXPECT_TRUE(prePass->passLayers(0).empty());

   // The reflection variant is base only, forward shaded and fogged, culled the other way.
   TerrainCellMaterial* reflection = material.reflectVariant();
   ASSERT_EQ(1u, reflection->passCount());
   EXPECT_TRUE(reflection->passFeatures(0).contains(MFT_Fog));
   EXPECT_TRUE(reflection->passFeatures(0).contains(MFT_ForwardShading));
   // A mirrored view turns the winding of the triangles round, so the other side has to be culled.
   EXPECT_EQ(GFXCullCW, reflection->passStateDesc(0).cullMode);
}

TEST_F(TerrCellMaterialTest, PassesBindInTurnAndStartOver)
{
   TerrainBlock* block = blockWithLayers(4);
   TerrainCellMaterial material;
   material.init(block, firstLayers(4));
   ASSERT_EQ(2u, material.passCount());
   SceneData data;
   data.init(nullptr);
   // The call after the last pass returns false and also rewinds the loop. The second round shows
   // it: without the rewind it would not begin with the shader of pass 0 again.
   for (int round = 0; round < 2; round++)
   {
      EXPECT_TRUE(material.bindNextPass(nullptr, data));
      EXPECT_EQ(material.passShader(0), mGenerator->scope.device->appliedShader());
      EXPECT_TRUE(material.bindNextPass(nullptr, data));
      EXPECT_EQ(material.passShader(1), mGenerator->scope.device->appliedShader());
      EXPECT_FALSE(material.bindNextPass(nullptr, data));
   }
}

TEST_F(TerrCellMaterialTest, LayerConstantsScaleTheDetailOverTheBlockAndFadeItByDistance)
{
   // Each pass binds its layers' detail scale over the whole block, the fade distance under the
   // global detail scale, and the layer's id, strength and parallax.
   struct Case
   {
      const char* what;
      F32 globalScale;
      F32 detailSize, detailDistance, strength, parallax;
      // What the shader should receive: distance is globalScale times detailDistance, and fade is
      // its reciprocal. The second row gives 2 * 100 = 200 and 1 / 200 = 0.005; the last gives 0,
      // where the fade must be 0 too instead of a division by zero.
      F32 distance, fade;
   } cases[] = {
       {"plain", 1.0f, 8.0f, 1000.0f, 0.5f, 0.25f, 1000.0f, 0.001f},
       {"the global detail scale widens the fade", 2.0f, 16.0f, 100.0f, 1.0f, 0.0f, 200.0f, 0.005f},
       {"a global detail scale of 0 fades nothing", 0.0f, 4.0f, 50.0f, 2.0f, 0.5f, 0.0f, 0.0f},
   };
   const char* const constants[] = {"$detailScaleAndFade0", "$detailIdStrengthParallax0"};
   // The device's shaders report just these constants, so the names must be in place before init.
   // The trailing 0 is the layer's index within its pass.
   mGenerator->scope.device->shaderConstants.assign(std::begin(constants), std::end(constants));
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      TerrainBlock* block = blockWithLayers(1);
      TerrainMaterial* layer = block->materialAt(0);
      ASSERT_NE(layer, nullptr);
      // The material is addressed by its object id, so the fields land on the very object the
      // block uses, even though each round of the loop makes another material named layer0.
      eval(String::formatted("$pref::Terrain::detailScale = %g; %d.detailSize = %g; %d.detailDistance = %g;"
                             "%d.detailStrength = %g; %d.parallaxScale = %g;",
                             c.globalScale, S32(layer->getId()), c.detailSize, S32(layer->getId()),
                             c.detailDistance, S32(layer->getId()), c.strength, S32(layer->getId()),
                             c.parallax)
               .chars());
      TerrainCellMaterial material;
      material.init(block, firstLayers(1));
      ASSERT_EQ(1u, material.passCount());
      SceneData data;
      data.init(nullptr);
      ASSERT_TRUE(material.bindNextPass(nullptr, data));
      // The cast gives null for a buffer of another kind, which the next check turns into a
      // failure.
      const auto* buffer = dynamic_cast<MaterialTest::RecordedConstants*>(material.passConstants(0));
      ASSERT_NE(buffer, nullptr);
      // How often the detail texture repeats across the block: half the detail size doubles it.
      // The second component is negated, so the texture runs the other way along that axis.
      const F32 scale = block->worldBlockSize() / c.detailSize;
      EXPECT_EQ(buffer->values.at("$detailScaleAndFade0"),
                (std::vector<F32>{scale, -scale, c.distance, c.fade}));
      // The leading 0 is the id of the block's only layer; strength and parallax pass through
      // unchanged.
      EXPECT_EQ(buffer->values.at("$detailIdStrengthParallax0"),
                (std::vector<F32>{0.0f, c.strength, c.parallax}));
   }
   // The preference is a script global that outlives this material, so it is put back to 1 for
   // whatever runs next.
   eval("$pref::Terrain::detailScale = 1;");
   mGenerator->scope.device->shaderConstants.clear();
}

TEST_F(TerrCellMaterialTest, TooManyTexturesSplitThePassFurther)
{
   TerrainBlock* block = blockWithLayers(3);
   // Base and layer textures plus a detail map each: three layers need five samplers, two need
   // four; with five samplers a pass takes two layers, then the third goes alone.
   mGenerator->scope.device->samplers = 5;
   TerrainCellMaterial material;
   material.init(block, firstLayers(3));
   ASSERT_EQ(2u, material.passCount());
   EXPECT_EQ((Vector<U32>{0, 1}), material.passLayers(0));
   EXPECT_EQ((Vector<U32>{2}), material.passLayers(1));

   // One sampler cannot hold even the base pass: no passes, one error line.
   mGenerator->scope.device->samplers = 1;
   // Throws away the lines printed so far, so that the error looked for below can only come from
   // the next init.
   takeLines();
   // The material already has two passes here. A failed init must not leave them behind, which the
   // count of 0 shows.
   material.init(block, firstLayers(3));
   EXPECT_EQ(0u, material.passCount());
   const std::vector<std::string> lines = takeLines();
   EXPECT_NE(std::find(lines.begin(), lines.end(), "TerrainCellMaterial::init - Failed to create pass!"),
             lines.end());
}

TEST_F(TerrCellMaterialTest, TheShadowInstanceComesFromTheDefaultShadowMaterial)
{
   // A manager that was there before belongs to someone else: it is used as it is and not
   // destroyed at the end.
   const bool ownsManager = MaterialManager::get() == nullptr;
   if (ownsManager)
      MaterialManager::createGlobal();
   takeLines();
   // The material has not been defined yet, so the result is null and the manager prints the line
   // checked below.
   EXPECT_EQ(nullptr, TerrainCellMaterial::shadowInstance());
   const std::vector<std::string> lines = takeLines();
   EXPECT_NE(std::find(lines.begin(), lines.end(),
                       "MaterialManager: Unable to find material 'AL_DefaultShadowMaterial'"),
             lines.end());

   eval("new Material(AL_DefaultShadowMaterial) {};");
   // The caller owns the returned instance, hence the unique_ptr.
   std::unique_ptr<MatInstance> instance(TerrainCellMaterial::shadowInstance());
   EXPECT_NE(nullptr, instance);
   if (instance)
   {
      EXPECT_STREQ("AL_DefaultShadowMaterial", instance->getMaterial()->getName());
   }
   // The instance is released before the manager that found its material may be destroyed.
   instance.reset();
   if (ownsManager)
      MaterialManager::destroyGlobal();
}

TEST_F(TerrCellMaterialTest, OnlyTheOneLayerAttemptReportsCompileErrors)
{
   TerrainBlock* block = blockWithLayers(3);
   GFXTest::RecordingDevice* device = mGenerator->scope.device;
   // Every compile now fails, which drives init through all of its smaller attempts until it gives
   // up with no pass.
   device->shadersCompile = false;
   device->compilesReportingErrors.clear();
   // The two switches start with opposite values, so a restore that mixed them up or set both
   // alike would show at the end.
   GFXShader::reportErrors = true;
   GFXShader::reportWarnings = false;
   TerrainCellMaterial material;
   material.init(block, firstLayers(3));
   EXPECT_EQ(0u, material.passCount());
   // Three layers, then two, then one: only the last attempt's errors are logged.
   EXPECT_EQ((std::vector<bool>{false, false, true}), device->compilesReportingErrors);
   EXPECT_TRUE(GFXShader::reportErrors) << "the setting is put back";
   EXPECT_FALSE(GFXShader::reportWarnings);
   GFXShader::reportWarnings = true;
}

TEST_F(TerrCellMaterialTest, ViewTransformsReachEveryPassThatHasTheirConstants)
{
   const MatrixF model(EulerAnglesF(0.0f, 0.0f, 0.7f), Point3F(10.0f, 20.0f, 30.0f));
   const MatrixF camera(EulerAnglesF(0.3f, 0.0f, 1.2f), Point3F(5.0f, -100.0f, 50.0f));
   // The view matrix leads from the world to the camera, so it is the inverse of the camera's own
   // placement.
   MatrixF view = camera;
   view.inverse();
   // A projection that scales the axes unevenly and moves them, so that its place in the product
   // shows.
   MatrixF projection;
   projection(0, 0) = 2.0f;
   projection(1, 1) = 3.0f;
   projection(2, 2) = 0.5f;
   projection.setPosition(Point3F(1.0f, -2.0f, 0.25f));
   const F32 farPlane = 500.0f;
   const Point3F points[] = {Point3F(0, 0, 0), Point3F(1, 2, 3), Point3F(-40, 7, 12)};
   const auto expectPoint = [](const Point3F& actual, const Point3F& expected, const std::string& what)
   {
      EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
      EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
      EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
   };
   // A constant that was not set, or has the wrong size, becomes a point far from all expected
   // ones, so the comparison fails instead of reading past the end.
   const auto point3 = [](const std::vector<F32>& v)
   { return v.size() == 3 ? Point3F(v[0], v[1], v[2]) : Point3F(1e9f, 1e9f, 1e9f); };
   const auto matrixOf = [](const std::vector<F32>& v)
   {
      MatrixF m;
      if (v.size() == 16)
         std::copy(v.begin(), v.end(), m.m);
      return m;
   };

   // The generator's cache hands a feature list its first shader again, so each case has a layer
   // count of its own.
   struct Case
   {
      const char* what;
      // Four layers make 3 + 1, so the first case checks that the transforms reach a second pass
      // as well; two layers fit in one.
      U32 layers, passes;
      std::vector<std::string> constants;
   } cases[] = {
       {"every view constant",
        4,
        2,
        {"$modelview", "$worldViewOnly", "$viewToObj", "$eyePosWorld", "$eyePos", "$objTrans", "$worldToObj",
         "$vEye"}},
       {"the view-to-object matrix alone", 2, 1, {"$viewToObj"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // As in the layer constants test, the names must be known before init. The second case
      // leaves out the combined matrix, so $viewToObj has to be worked out without it.
      mGenerator->scope.device->shaderConstants = c.constants;
      TerrainBlock* block = blockWithLayers(c.layers);
      TerrainCellMaterial material;
      material.init(block, firstLayers(c.layers));
      ASSERT_EQ(c.passes, material.passCount());
      material.applyViewTransforms(model, view, projection, farPlane);
      for (U32 pass = 0; pass < material.passCount(); pass++)
      {
         const auto* buffer = dynamic_cast<MaterialTest::RecordedConstants*>(material.passConstants(pass));
         ASSERT_NE(buffer, nullptr);
         const auto values = [&](const char* name)
         {
            const auto found = buffer->values.find(name);
            return found == buffer->values.end() ? std::vector<F32>() : found->second;
         };
         const auto matrix = [&](const char* name) { return matrixOf(values(name)); };
         const auto has = [&](const char* name)
         { return std::find(c.constants.begin(), c.constants.end(), name) != c.constants.end(); };
         // A constant the shader lacks must not be written. $viewToObj is left out of this list
         // because both cases have it.
         for (const char* name : {"$modelview", "$worldViewOnly", "$eyePosWorld", "$eyePos", "$objTrans",
                                  "$worldToObj", "$vEye"})
            EXPECT_TRUE(has(name) || values(name).empty()) << name << " is not the shader's";
         // From view space back to the object: the inverse of view times model, whether or not the
         // shader has the product itself.
         for (const Point3F& p : points)
            expectPoint(matrix("$viewToObj").mulP(view.mulP(model.mulP(p))), p, "$viewToObj");
         // The second case ends here, having no other constants to compare.
         if (!has("$modelview"))
            continue;
         for (const Point3F& p : points)
         {
            // Object to clip space: the model first, then the view, then the projection.
            expectPoint(matrix("$modelview").mulP(p), projection.mulP(view.mulP(model.mulP(p))),
                        "$modelview");
            expectPoint(matrix("$worldViewOnly").mulP(p), view.mulP(model.mulP(p)), "$worldViewOnly");
            expectPoint(matrix("$objTrans").mulP(p), model.mulP(p), "$objTrans");
            // Going to object space and back through the model must return the same point, which
            // tests the inverse without the test computing one.
            expectPoint(model.mulP(matrix("$worldToObj").mulP(p)), p, "$worldToObj");
         }
         // The eye where the camera stands, in the world and in the object's space.
         expectPoint(point3(values("$eyePosWorld")), camera.getPosition(), "$eyePosWorld");
         expectPoint(model.mulP(point3(values("$eyePos"))), camera.getPosition(), "$eyePos");
         // The camera's forward axis, one far plane distance long in reverse.
         expectPoint(point3(values("$vEye")), camera.mulV(Point3F(0, 1, 0)) / farPlane, "$vEye");
      }
   }
   mGenerator->scope.device->shaderConstants.clear();
}
