/*
 * Checks how a processed material chooses the features of its stages, turns them into passes and
 * state blocks, and sends constants and textures for a draw. Some tests run real shader generation
 * on a recording device, with a material whose stage textures are handed in; others put a fake
 * shader under a hand-made pass and read the constants back by name from its buffer. Most create a
 * script material, set its fields, wrap it in one of the subclasses below and compare the outcome
 * with a table of cases. Script variables and static switches outlive the object under test, so
 * tests that change them set them back before they end.
 */
#include "materials/processedMaterial.h"

#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "environment/groundCover.h"
#include "environment/groundCoverShaderConstHandles.h"
#include "environment/sun.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/textureTestDevice.h"
#include "lighting/lightManager.h"
#include "materials/matTextureTarget.h"
#include "materials/materialList.h"
#include "materials/materialTestSupport.h"
#include "materials/recordedConstants.h"
#include "math/mFrustum.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderGlowMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/reflectionMatHook.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/generatorFixture.h"
#include "shaderGeneration/vertTransformFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using MaterialTest::MaterialFixture;

namespace
{
/// A processed material whose stage textures are handed in, so formats and transparency are chosen.
class StagedMaterial : public ProcessedMaterial
{
public:
   explicit StagedMaterial(Material& material) : ProcessedMaterial(material) {}
   // Writes straight into the stage table, so a texture counts as present without a file name or a
   // load. Call it before countStages, build or the feature choice, since each of them works from
   // what the stages hold at that moment.
   void stage(U32 stage, const MaterialFeatureType& type, GFXTextureObject* texture)
   {
      mStages[stage].setTex(type, texture);
   }
   // Sets the loaded flag and nothing else, so a build keeps the textures handed to stage()
   // instead of working from the map file names of the material.
   void loadStageTextures() override { mStageTexturesLoaded = true; }
   using ProcessedMaterial::mStageCount;
   using ProcessedMaterial::mVertexFormat;
};

/// An instance compiling into a StagedMaterial with the given stage-0 diffuse texture.
class StagedInstance : public MatInstance
{
public:
   StagedInstance(Material& material, GFXTextureObject* texture) : MatInstance(material), mTexture(texture) {}

protected:
   // MatInstance gets the object it compiles from here. The texture has to be staged before the
   // return, because the features are chosen from the stage table during the compile that follows.
   // Each call makes a fresh object and hands it to the caller.
   ProcessedMaterial* newProcessedMaterial() override
   {
      auto* processed = new StagedMaterial(*mMaterial);
      processed->stage(0, MFT_DiffuseMap, mTexture);
      return processed;
   }

private:
   // A plain pointer that is used again at each compile, so whoever made the texture has to keep a
   // reference for as long as the instance may compile.
   GFXTextureObject* mTexture;
};

/// GLSL generation on a recording device (shader model 3.0), a scene manager, and a requested
/// set holding every feature.
class ProcessedMaterialTest : public MaterialFixture
{
protected:
   void SetUp() override
   {
      // The base fixture comes up first and goes down last, so the generator and its device live
      // entirely inside it.
      MaterialFixture::SetUp();
      generator.reset(new ShaderGenTest::GeneratorFixture(OpenGL));
      generator->enrol(false);
      format = ShaderGenTest::makeFormat(ShaderGenTest::MeshFormat);
      // Asking for every registered feature means that one left out of a result was turned down by
      // the material, the vertex format or the device, and not by the request.
      for (const MaterialFeatureType* type : MaterialFeatureType::allTypes())
         everything.insert(*type);
   }
   void TearDown() override
   {
      // The reverse of SetUp: the generator goes, and device() with it, while the base fixture
      // still stands.
      generator.reset();
      MaterialFixture::TearDown();
   }

   // The recording device belongs to the generator fixture, so this may be called only between
   // SetUp and TearDown.
   GFXTest::RecordingDevice& device() { return *generator->scope.device; }

   // Creates the material through script and then finds it by name. Loops that use one name over
   // and over therefore delete the material at the end of each round; the others build a new name
   // for each row.
   Material* makeMaterial(const char* name)
   {
      eval((std::string("new Material(") + name + ") {};").c_str());
      return material(name);
   }

   /// The features stage 0 of the material chooses with the format.
   ShaderFeatureSet choose(StagedMaterial& processed, const GFXVertFormat& vertexFormat,
                           const ShaderFeatureSet& requested)
   {
      // The format is kept by address, so it has to outlive the use of the processed material. The
      // stage count is taken anew at each choice, because instancing depends on it and a row may
      // just have put a second stage in use.
      processed.mVertexFormat = &vertexFormat;
      processed.mStageCount = processed.countStages();
      ShaderFeatureSet features;
      processed.chooseStageFeatures(0, features, requested);
      return features;
   }

   std::unique_ptr<ShaderGenTest::GeneratorFixture> generator;
   GFXVertFormat format;
   ShaderFeatureSet everything;
};

// One row of the feature table. A feature named in neither list is not checked, so a row states
// just what its own settings are meant to bring in or keep out.
struct ChoiceCase
{
   const char* name;
   // Runs once the processed material exists and before its stages are counted, so it can set
   // material fields and stage textures alike.
   std::function<void(ProcessedMaterialTest*, Material&, StagedMaterial&)> setUp;
   std::vector<const MaterialFeatureType*> present;
   std::vector<const MaterialFeatureType*> absent;
   // Stored in the device at the start of each row. A row that leaves it out gets 3.0 again, even
   // right after a row that ran at 2.0.
   F32 shaderModel = 3.0f;
};
} // namespace

// Asks for everything and lets the material, the format and the shader model cut the set down. The
// last row sets the screen-space bits 1, 4 and 16, which make 21, and leaves 2 and 8 clear, so
// three of the five features must come and two must stay away.
TEST_F(ProcessedMaterialTest, StageFeaturesFollowTheMaterial)
{
   StrongRefPtr<GFXTest::RecordingTexture> plain = device().makeTexture("plain");
   StrongRefPtr<GFXTest::RecordingTexture> dxt5 = device().makeTexture("dxt5");
   // The format alone is changed here and the transparency flag alone on the glossy texture, so
   // each of the two conditions is met without the other.
   dxt5->mFormat = GFXFormatDXT5;
   StrongRefPtr<GFXTest::RecordingTexture> glossy = device().makeTexture("glossy");
   glossy->mHasTransparency = true;

   // Many rows come in pairs that differ in one condition, such as the shader model or the
   // animation flag. The second row of a pair shows that this condition, and no other setting,
   // decides about the feature.
   const std::vector<ChoiceCase> cases = {
       {"opaque defaults",
        [](ProcessedMaterialTest*, Material&, StagedMaterial&) {},
        {&MFT_RTLighting, &MFT_Visibility, &MFT_DiffuseColor, &MFT_HDROut},
        {&MFT_IsTranslucent, &MFT_ForwardShading, &MFT_IsEmissive, &MFT_Fog}},
       {"translucent with depth writes",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&)
        {
           // With depth writes on, the stage gets MFT_IsTranslucentZWrite in place of
           // MFT_IsTranslucent and no forward shading. The next row leaves depth writes off and
           // expects it the other way round, with fog in both.
           m.mTranslucent = true;
           m.mTranslucentZWrite = true;
        },
        {&MFT_IsTranslucentZWrite, &MFT_Fog},
        {&MFT_IsTranslucent, &MFT_ForwardShading}},
       {"translucent without depth writes",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&)
        {
           m.mTranslucent = true;
           m.mSoftEdges = true;
        },
        {&MFT_IsTranslucent, &MFT_ForwardShading, &MFT_SoftEdges, &MFT_Fog},
        {&MFT_IsTranslucentZWrite}},
       {"translucent flag with blend op None stays opaque",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&)
        {
           // The blend operation outweighs the flag: with None the stage gets neither translucent
           // feature and keeps its real-time lighting.
           m.mTranslucent = true;
           m.mTranslucentBlendOp = Material::None;
        },
        {&MFT_RTLighting},
        {&MFT_IsTranslucent, &MFT_IsTranslucentZWrite}},
       {"emissive",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&) { m.mEmissive[0] = true; },
        {&MFT_IsEmissive, &MFT_EmissiveColor},
        {&MFT_RTLighting}},
       {"vertex lit and vertex colours",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&)
        {
           // Vertex colour also depends on the vertex format having a colour element. The mesh
           // format used here has one; a format without it drops the feature even when the flag is
           // set.
           m.mVertLit[0] = true;
           m.mVertColor[0] = true;
        },
        {&MFT_VertLit, &MFT_DiffuseVertColor},
        {}},
       {"additive layers replace lighting and diffuse",
        [plain](ProcessedMaterialTest*, Material& m, StagedMaterial& p)
        {
           // The layers take real-time lighting out of the set, while MFT_DiffuseMap stays in it.
           m.mUseALM[0] = true;
           p.stage(0, MFT_DiffuseMap, plain);
        },
        {&MFT_SoftAnimatedAditiveFeat, &MFT_DiffuseMap},
        {&MFT_RTLighting}},
       {"DXT5 normal map without transparency is DXTnm, and then no parallax",
        [dxt5](ProcessedMaterialTest*, Material& m, StagedMaterial& p)
        {
           // The scale alone asks for parallax, as the next row shows with a plain texture. The
           // DXT5 format, on a texture not marked transparent, turns the map into a DXTnm one and
           // takes the parallax away again.
           m.mParallaxScale[0] = 0.5f;
           p.stage(0, MFT_NormalMap, dxt5);
        },
        {&MFT_NormalMap, &MFT_IsDXTnm},
        {&MFT_Parallax}},
       {"parallax at shader model 3.0",
        [plain](ProcessedMaterialTest*, Material& m, StagedMaterial& p)
        {
           m.mParallaxScale[0] = 0.5f;
           p.stage(0, MFT_NormalMap, plain);
        },
        {&MFT_NormalMap, &MFT_Parallax},
        {&MFT_IsDXTnm}},
       {"no parallax at shader model 2.0",
        [plain](ProcessedMaterialTest*, Material& m, StagedMaterial& p)
        {
           m.mParallaxScale[0] = 0.5f;
           p.stage(0, MFT_NormalMap, plain);
        },
        {&MFT_NormalMap},
        {&MFT_Parallax},
        2.0f},
       {"specular map with transparency gives gloss",
        [glossy](ProcessedMaterialTest*, Material&, StagedMaterial& p)
        { p.stage(0, MFT_SpecularMap, glossy); },
        {&MFT_SpecularMap, &MFT_PixSpecular, &MFT_GlossMap},
        {}},
       {"specular map dropped at shader model 2.0",
        [glossy](ProcessedMaterialTest*, Material&, StagedMaterial& p)
        { p.stage(0, MFT_SpecularMap, glossy); },
        {},
        {&MFT_SpecularMap, &MFT_GlossMap},
        2.0f},
       {"overlay needs a diffuse map",
        [plain](ProcessedMaterialTest*, Material&, StagedMaterial& p) { p.stage(0, MFT_OverlayMap, plain); },
        {&MFT_DiffuseColor},
        {&MFT_OverlayMap}},
       {"white diffuse colour over a diffuse map adds no colour",
        [plain](ProcessedMaterialTest*, Material&, StagedMaterial& p) { p.stage(0, MFT_DiffuseMap, plain); },
        {&MFT_DiffuseMap},
        {&MFT_DiffuseColor}},
       {"tinted diffuse map keeps its colour; debug flag",
        [plain](ProcessedMaterialTest*, Material& m, StagedMaterial& p)
        {
           // Grey differs from white, so the colour feature stays beside the diffuse map. In the
           // row before, the colour is left white and the feature goes.
           m.mDiffuse[0] = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
           m.setDebug(true);
           p.stage(0, MFT_DiffuseMap, plain);
        },
        {&MFT_DiffuseMap, &MFT_DiffuseColor, &MFT_DebugFeature},
        {}},
       {"alpha test, texture animation blending its images, sub-surface and minnaert",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&)
        {
           m.mAlphaTest = true;
           // Blending between images needs an animation flag as well. The row after this one sets
           // the blending alone and gets neither animation feature.
           m.mAnimFlags[0] = 1;
           m.mBlendImageSequence[0] = true;
           m.mSubSurface[0] = true;
           m.mMinnaertConstant[0] = 0.5f;
        },
        {&MFT_AlphaTest, &MFT_TexAnim, &MFT_InterpolatedTexAnim, &MFT_SubSurface, &MFT_MinnaertShading},
        {}},
       {"image blending without animation adds nothing",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&) { m.mBlendImageSequence[0] = true; },
        {},
        {&MFT_TexAnim, &MFT_InterpolatedTexAnim, &MFT_AlphaTest, &MFT_SubSurface, &MFT_MinnaertShading}},
       {"atlas cells, with a normal-map atlas",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&)
        {
           // One side above zero is enough: a layout of 0 by 2 still counts as an atlas. The
           // normal-map atlas hangs on the layout, as the next row shows by setting its flag
           // without any cells.
           m.mCellLayout[0] = Point2I(0, 2);
           m.mNormalMapAtlas[0] = true;
        },
        {&MFT_DiffuseMapAtlas, &MFT_NormalMapAtlas},
        {}},
       {"normal-map atlas without cells",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&) { m.mNormalMapAtlas[0] = true; },
        {},
        {&MFT_DiffuseMapAtlas, &MFT_NormalMapAtlas}},
       {"wind, decal, team tint and alpha scale",
        [plain](ProcessedMaterialTest*, Material& m, StagedMaterial& p)
        {
           m.mWindValue = 0.5f;
           m.mRenderDecal = true;
           // The colour is untouched and a diffuse map is staged, a pair that drops
           // MFT_DiffuseColor in the white-colour row. It is expected here all the same, because
           // of the flags set in this row.
           m.mTeamTintable[0] = true;
           m.mDiffuseDoAlphaScale[0] = true;
           p.stage(0, MFT_DiffuseMap, plain);
        },
        {&MFT_Wind, &MFT_SSDecal, &MFT_TeamTintable, &MFT_DiffuseColor, &MFT_DiffuseMapAlphaScale},
        {}},
       {"rim light, gradient ambient, end zone, planar reflection and extrusions",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&)
        {
           m.mRimLighting[0] = true;
           m.mGradientAmbient[0] = true;
           m.mEndZoneLighting[0] = true;
           m.mPlanarReflection = true;
           m.mLineWidth[0] = 2.0f;
           // The first value decides: 0.25 followed by zeros extrudes, while 0 followed by ones,
           // in the next row, does not.
           m.mNormalExtrude[0] = Point4F(0.25f, 0.0f, 0.0f, 0.0f);
        },
        {&MFT_RimLighting, &MFT_GradientAmbient, &MFT_EndZone, &MFT_PlanarReflection, &MFT_LineExtrude,
         &MFT_NormalExtrude},
        {}},
       {"extrusion read from the first value only",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&)
        { m.mNormalExtrude[0] = Point4F(0.0f, 1.0f, 1.0f, 1.0f); },
        {},
        {&MFT_NormalExtrude, &MFT_LineExtrude, &MFT_RimLighting, &MFT_GradientAmbient, &MFT_EndZone,
         &MFT_PlanarReflection, &MFT_Wind, &MFT_SSDecal, &MFT_TeamTintable, &MFT_DiffuseMapAlphaScale}},
       {"pixel specular with real-time lighting",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&) { m.mPixelSpecular[0] = true; },
        {&MFT_PixSpecular},
        {}},
       {"no pixel specular at shader model 2.0",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&) { m.mPixelSpecular[0] = true; },
        {},
        {&MFT_PixSpecular},
        2.0f},
       {"no pixel specular on an emissive stage",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&)
        {
           // An emissive stage gets no real-time lighting, and pixel specular goes with it
           // although its flag is set.
           m.mPixelSpecular[0] = true;
           m.mEmissive[0] = true;
        },
        {},
        {&MFT_PixSpecular}},
       {"a dynamic cube map",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&) { m.mDynamicCubemap = true; },
        {&MFT_CubeMap},
        {}},
       {"instancing on one stage at shader model 3.0",
        [](ProcessedMaterialTest*, Material&, StagedMaterial&) {},
        {&MFT_UseInstancing},
        {&MFT_CubeMap}},
       {"no instancing with glow",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&) { m.mGlow[0] = true; },
        {},
        {&MFT_UseInstancing}},
       {"no instancing with a lens flare",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&) { m.mLensFlare[0] = true; },
        {},
        {&MFT_UseInstancing}},
       {"no instancing below shader model 3.0",
        [](ProcessedMaterialTest*, Material&, StagedMaterial&) {},
        {},
        {&MFT_UseInstancing},
        2.0f},
       {"no instancing with a second stage",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&) { m.mVertLit[1] = true; },
        {},
        {&MFT_UseInstancing}},
       {"screen-space UV bits",
        [](ProcessedMaterialTest*, Material& m, StagedMaterial&) { m.mSSUVFlags[0] = 1 | 4 | 16; },
        {&MFT_DiffuseMapSSUV, &MFT_ALMMap1SSUV, &MFT_ALMMapMaskSSUV},
        {&MFT_EmissionMapSSUV, &MFT_ALMMap2SSUV}},
   };

   for (const ChoiceCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      Material* m = makeMaterial("Chosen");
      ASSERT_NE(m, nullptr);
      // Has to be set before choose(), which drops features such as parallax, specular maps and
      // instancing at 2.0.
      device().storeShaderModelVersion(c.shaderModel);
      {
         // The inner scope ends the processed material before the material it was made from is
         // deleted.
         StagedMaterial processed(*m);
         c.setUp(this, *m, processed);
         const ShaderFeatureSet features = choose(processed, format, everything);
         for (const MaterialFeatureType* type : c.present)
            EXPECT_TRUE(features.contains(*type)) << type->name.chars();
         for (const MaterialFeatureType* type : c.absent)
            EXPECT_FALSE(features.contains(*type)) << type->name.chars();
      }
      // Frees the name, so the next row starts from a new material with default fields and
      // inherits nothing from this one.
      m->deleteObject();
   }
}

// One processed material is asked several times with other formats and other requests. Each choice
// starts from an empty set, so an earlier answer cannot leak into a later one.
TEST_F(ProcessedMaterialTest, FormatAndRequestedSetNarrowTheChoice)
{
   StrongRefPtr<GFXTest::RecordingTexture> plain = device().makeTexture("plain");
   Material* m = makeMaterial("Narrowed");
   m->mVertColor[0] = true;
   m->mDiffuse[0] = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   StagedMaterial processed(*m);
   processed.stage(0, MFT_DiffuseMap, plain);
   processed.stage(0, MFT_LightMap, plain);
   // All three maps are staged at once, so a map absent from a result was refused by the format or
   // gave way to another map, and was not simply without a texture.
   processed.stage(0, MFT_OverlayMap, plain);

   // Two UV sets: the light map stays and pushes the overlay out.
   ShaderFeatureSet two = choose(processed, format, everything);
   EXPECT_TRUE(two.contains(MFT_LightMap));
   EXPECT_FALSE(two.contains(MFT_OverlayMap));
   EXPECT_TRUE(two.contains(MFT_DiffuseVertColor));

   // One UV set and no colours: neither second-UV map, no vertex colour.
   GFXVertFormat oneSet;
   oneSet.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
   oneSet.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0);
   ShaderFeatureSet one = choose(processed, oneSet, everything);
   EXPECT_TRUE(one.contains(MFT_DiffuseMap));
   EXPECT_FALSE(one.contains(MFT_LightMap));
   EXPECT_FALSE(one.contains(MFT_OverlayMap));
   EXPECT_FALSE(one.contains(MFT_DiffuseVertColor));

   // The requested set is a mask over everything chosen.
   ShaderFeatureSet mask;
   mask.insert(MFT_DiffuseMap);
   mask.insert(MFT_Parallax);
   ShaderFeatureSet masked = choose(processed, format, mask);
   // Two features are requested and one comes out. The mask can only take away: this material
   // gives no reason for parallax, so asking for it adds nothing.
   EXPECT_EQ(masked.count(), 1u);
   EXPECT_TRUE(masked.contains(MFT_DiffuseMap));

   // Skinning and sky boxes come only from the request.
   mask.insert(MFT_HardwareSkinning);
   EXPECT_TRUE(choose(processed, format, mask).contains(MFT_HardwareSkinning));
   EXPECT_FALSE(choose(processed, format, mask).contains(MFT_SkyBox));
}

TEST_F(ProcessedMaterialTest, FogFollowsThePostEffectSwitch)
{
   // The scene manager is global. One is created only if none stands, and only a manager created
   // here is destroyed, so one that was there before the test survives it.
   const bool ownsScene = SceneManager::global() == nullptr;
   if (ownsScene)
      SceneManager::createGlobal();
   SceneManager& scene = *SceneManager::global();
   Material* opaque = makeMaterial("FogOpaque");
   Material* see = makeMaterial("FogTranslucent");
   see->mTranslucent = true;
   StagedMaterial opaqueProcessed(*opaque);
   StagedMaterial seeProcessed(*see);

   // While the post effect does the fogging, an opaque shader must not fog a second time, but a
   // translucent one still fogs itself. With the switch off, both do it in their shaders.
   scene.setPostEffectFog(true);
   EXPECT_FALSE(choose(opaqueProcessed, format, everything).contains(MFT_Fog));
   EXPECT_TRUE(choose(seeProcessed, format, everything).contains(MFT_Fog));

   scene.setPostEffectFog(false);
   EXPECT_TRUE(choose(opaqueProcessed, format, everything).contains(MFT_Fog));
   EXPECT_TRUE(choose(seeProcessed, format, everything).contains(MFT_Fog));
   // The manager may be one that stood before the test, so it is left with post-effect fog on.
   scene.setPostEffectFog(true);
   if (ownsScene)
      SceneManager::destroyGlobal();
}

// The count works as a tally. Stage 0 counts even when nothing is set, which gives 1; stage 3 in
// use makes it 1 + 1 = 2, and a tint on stage 2 as well makes it 1 + 2 = 3.
TEST_F(ProcessedMaterialTest, StagesCountedUpToTheLastInUse)
{
   Material* m = makeMaterial("Staged");
   StagedMaterial only(*m);
   EXPECT_EQ(only.countStages(), 1u);
   // Stage 3 in use alone counts one stage beyond 0: stages 0 and 1 are processed.
   m->mPixelSpecular[3] = true;
   EXPECT_EQ(only.countStages(), 2u);
   // A white or fully transparent colour does not make a stage; a tint does.
   m->mDiffuse[2] = ColorF(0.2f, 0.2f, 0.2f, 0.0f);
   EXPECT_EQ(only.countStages(), 2u);
   m->mDiffuse[2] = ColorF(0.2f, 0.2f, 0.2f, 1.0f);
   EXPECT_EQ(only.countStages(), 3u);
}

// Builds one pass from a staged texture and reads several of its state blocks. Blocks are indexed
// by added bits: 1 reflected, 2 translucent, 4 glow bin, 8 lens-flare bin and 16 wireframe. Index
// 0 is thus the plain opaque draw.
TEST_F(ProcessedMaterialTest, BuildMakesATexturedPassWithItsStates)
{
   StrongRefPtr<GFXTest::RecordingTexture> plain = device().makeTexture("plain");
   Material* m = makeMaterial("Built");
   m->mAlphaTest = true;
   m->mAlphaRef = 128;
   m->mDoubleSided = true;
   // Other processed materials may be alive in the process, so the counts are compared with this
   // starting value and not with fixed numbers.
   const U32 before = ProcessedMaterial::liveCount();
   {
      StagedMaterial processed(*m);
      EXPECT_EQ(ProcessedMaterial::liveCount(), before + 1);
      // The script function must report the same figure as the static counter.
      EXPECT_EQ(eval("return getProcMaterials();"), std::to_string(before + 1));
      processed.stage(0, MFT_DiffuseMap, plain);
      ASSERT_TRUE(processed.build(everything, &format));
      ASSERT_EQ(processed.getNumPasses(), 1u);
      EXPECT_TRUE(processed.hasPass(0));
      EXPECT_FALSE(processed.hasPass(1));
      const PassData& pass = *processed.getPass(0);
      EXPECT_NE(pass.shader.get(), nullptr);
      ASSERT_GE(pass.numTex, 1u);
      // The pass must hold the very texture that was staged, under the sampler name the shader
      // uses for it.
      EXPECT_EQ(pass.textures[0].get(), plain.get());
      EXPECT_EQ(std::string(pass.samplerNames[0].chars()), "diffuseMap");
      EXPECT_TRUE(processed.getFeatures().contains(MFT_DiffuseMap));

      const GFXRenderStateDesc& state = pass.stateBlocks[0]->desc();
      EXPECT_TRUE(state.alphaTestEnable);
      EXPECT_EQ(state.alphaTestRef, 128);
      EXPECT_EQ(state.alphaTestFunc, GFXCmpGreaterEqual);
      EXPECT_EQ(state.cullMode, GFXCullNone);
      EXPECT_EQ(state.samplers[0].addressModeU, GFXAddressWrap);
      EXPECT_EQ(state.samplers[0].minFilter, GFXTextureFilterLinear);
      // The reflect variant keeps double-sided culling off; wireframe only from bit 4.
      EXPECT_EQ(pass.stateBlocks[1]->desc().cullMode, GFXCullNone);
      EXPECT_EQ(pass.stateBlocks[16]->desc().fillMode, GFXFillWireframe);
      EXPECT_NE(pass.stateBlocks[0]->desc().fillMode, GFXFillWireframe);
      // Block 2 is the translucent variant; bit 2 stops depth writes.
      EXPECT_FALSE(pass.stateBlocks[4]->desc().zWriteEnable);
      EXPECT_TRUE(pass.stateBlocks[0]->desc().zWriteEnable);
   }
   // Read after the scope has ended, so it also shows that the destructor takes the object off the
   // count.
   EXPECT_EQ(ProcessedMaterial::liveCount(), before);
}

// The pass dump prints one line a pass; a pass description lists the shader, the slots with
// something in them, and the pass's first state block.
TEST_F(ProcessedMaterialTest, PassesAreDumpedAndDescribed)
{
   StrongRefPtr<GFXTest::RecordingTexture> plain = device().makeTexture("plain");
   Material* m = makeMaterial("Described");
   StagedMaterial processed(*m);
   processed.stage(0, MFT_DiffuseMap, plain);
   ASSERT_TRUE(processed.build(everything, &format));
   ASSERT_EQ(processed.getNumPasses(), 1u);
   const PassData& pass = *processed.getPass(0);
   ASSERT_NE(pass.shader.get(), nullptr);
   // The expected text is taken from the shader itself, so the checks hold whatever the generated
   // shader is called.
   const std::string shader = pass.shader->describe().chars();

   // Drops whatever the build printed, so that the count of one line below covers the dump alone.
   mCapture.clear();
   processed.dumpPasses();
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelNormal, "  [0] " + shader));
   EXPECT_EQ(mCapture.all().size(), 1u);

   const std::string described = processed.describePass(0).chars();
   // With position 0, rfind can match only at the very start, so this asks whether the text begins
   // with the shader. The slots follow, and the state block has to be the end of the text.
   EXPECT_EQ(described.rfind(shader + "\n", 0), 0u) << described;
   // The diffuse feature leaves its slot's kind at none; the slot shows because it holds a texture.
   const std::string slot = "TexSlot 0: " + std::to_string(pass.texKinds[0]) + ", " +
                            std::string(plain->describe().chars()) + "\n";
   EXPECT_NE(described.find(slot), std::string::npos) << described;
   EXPECT_EQ(described.find("TexSlot 1:"), std::string::npos) << "an empty slot is skipped";
   const std::string state = pass.stateBlocks[0]->describe().chars();
   EXPECT_EQ(described.substr(described.size() - state.size()), state);
   // A pass number past the last pass gives an empty text and no failure.
   EXPECT_EQ(std::string(processed.describePass(1).chars()), "");
}

// The translucent variant blends by the material's translucent blend operation; None blends nothing.
TEST_F(ProcessedMaterialTest, TranslucentBlendFactorsFollowTheBlendOperation)
{
   StrongRefPtr<GFXTest::RecordingTexture> plain = device().makeTexture("plain");
   const struct
   {
      S32 op;
      bool blends;
      GFXBlend source;
      GFXBlend destination;
   } rows[] = {
       {Material::None, false, GFXBlendOne, GFXBlendZero},
       {Material::Mul, true, GFXBlendDestColor, GFXBlendZero},
       {Material::Add, true, GFXBlendOne, GFXBlendOne},
       {Material::AddAlpha, true, GFXBlendSrcAlpha, GFXBlendOne},
       {Material::Sub, true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha},
       {Material::LerpAlpha, true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.op);
      // The materials stay alive through the loop, so each row puts its operation number into the
      // name to keep the names apart.
      Material* m = makeMaterial(("Blend" + std::to_string(row.op)).c_str());
      m->mTranslucent = true;
      m->mTranslucentBlendOp = row.op;
      StagedMaterial processed(*m);
      processed.stage(0, MFT_DiffuseMap, plain);
      ASSERT_TRUE(processed.build(everything, &format));
      // Index 2 is the translucent bit alone, the variant that takes its factors from the
      // material's translucent blend operation.
      const GFXRenderStateDesc& translucent = processed.getPass(0)->stateBlocks[2]->desc();
      EXPECT_EQ(translucent.blendEnable, row.blends);
      // With blending off the factors have no effect, so they are not compared.
      if (!row.blends)
         continue;
      EXPECT_EQ(translucent.blendSrc, row.source);
      EXPECT_EQ(translucent.blendDest, row.destination);
   }
}

// A cube slot clamps and samples sRGB exactly when the pass's cube map holds sRGB faces.
TEST_F(ProcessedMaterialTest, CubeSlotsSampleAsTheirCubeMap)
{
   StagedMaterial processed(*makeMaterial("CubeSampling"));
   GFXCubemapRef srgbCube = device().newCubemap();
   // The cast holds because the device here is the recording one, whose cube maps are
   // RecordingCubemap objects.
   static_cast<GFXTest::RecordingCubemap*>(srgbCube.get())->srgb = true;
   GFXCubemapRef linearCube = device().newCubemap();
   const struct
   {
      const char* what;
      U8 kind;
      GFXCubemap* cube;
      bool srgb;
   } cases[] = {
       {"a cube of sRGB faces", TexKindCube, srgbCube, true},
       {"a cube of linear faces", TexKindCube, linearCube, false},
       {"no cube map", TexKindCube, nullptr, false},
       {"a normalisation cube of sRGB faces", TexKindNormalizeCube, srgbCube, true},
       {"a scene cube, bound at the draw", TexKindSceneCube, nullptr, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      // The pass is put together by hand and passed to fillPassStateDesc directly, so the sampler
      // rules are checked without a shader or a build.
      PassData pass;
      pass.numTex = 1;
      pass.texKinds[0] = c.kind;
      pass.cubemap = c.cube;
      GFXRenderStateDesc desc;
      processed.fillPassStateDesc(pass, desc);
      // With no cube map in the pass there is nothing to read the colour space from, so sampling
      // stays linear. That covers both the empty slot and the scene cube, which is bound only at
      // the draw.
      EXPECT_EQ(desc.samplers[0].srgbSample, c.srgb);
      EXPECT_EQ(desc.samplers[0].addressModeW, GFXAddressClamp);
   }
}

TEST_F(ProcessedMaterialTest, CompiledInstancesFollowTheDefaultAnisotropy)
{
   StrongRefPtr<GFXTest::RecordingTexture> plain = device().makeTexture("plain");
   Material* asks = makeMaterial("Anisotropic");
   asks->mUseAnisotropic[0] = true;
   Material* plainMaterial = makeMaterial("NotAnisotropic");
   // The two instances share the texture and the format and differ in one material flag, so any
   // difference between their samplers comes from that flag.
   StagedInstance filtered(*asks, plain), unfiltered(*plainMaterial, plain);
   ASSERT_TRUE(filtered.initFeatures(everything, &format));
   ASSERT_TRUE(unfiltered.initFeatures(everything, &format));
   // Goes through the instance to the pass and its state block on every call and returns a copy. A
   // description kept from before the setting changed would not show the blocks made after it.
   const auto sampler = [](const MatInstance& instance)
   { return instance.passAt(0)->stateBlocks[0]->desc().samplers[0]; };
   EXPECT_EQ(sampler(filtered).minFilter, GFXTextureFilterLinear);

   // The instances compiled before the change take it at once.
   eval("$pref::Video::defaultAnisotropy = 8;");
   EXPECT_EQ(sampler(filtered).minFilter, GFXTextureFilterAnisotropic);
   EXPECT_EQ(sampler(filtered).magFilter, GFXTextureFilterAnisotropic);
   EXPECT_EQ(sampler(filtered).maxAnisotropy, 8);
   EXPECT_EQ(sampler(unfiltered).minFilter, GFXTextureFilterLinear) << "a material not asking for it";
   // A level of 1 means no anisotropic filtering, so the same instance goes back to linear. It
   // also leaves the variable low for the tests that follow.
   eval("$pref::Video::defaultAnisotropy = 1;");
   EXPECT_EQ(sampler(filtered).minFilter, GFXTextureFilterLinear);
}

TEST_F(ProcessedMaterialTest, StateBlockIndexBits)
{
   SceneTest::PrivateScene scene;
   Material* opaque = makeMaterial("IndexOpaque");
   Material* see = makeMaterial("IndexTranslucent");
   see->mTranslucent = true;
   // Neither material is built: the index comes from the material, the render state and the draw
   // data, and needs no pass.
   ProcessedMaterial opaqueProcessed(*opaque);
   ProcessedMaterial seeProcessed(*see);
   RenderPassManager* pass = SimTest::make<RenderPassManager>();
   SceneRenderState diffuse(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass);
   SceneRenderState reflect(&scene.manager, SPT_Reflect, SceneViewState::fromDevice(), pass);

   struct IndexCase
   {
      const char* name;
      ProcessedMaterial* processed;
      SceneRenderState* state;
      U32 bin;
      bool wireframe;
      U32 expected;
   };
   // The expected indices are sums of bits. The full row is 16 for wireframe, 4 for glow, 2 for
   // translucent and 1 for reflected, which makes 23; a translucent draw in the lens-flare bin is
   // 8 + 2 = 10.
   const IndexCase cases[] = {
       {"opaque, regular bin", &opaqueProcessed, &diffuse, SceneData::RegularBin, false, 0},
       {"translucent in the glow bin, reflected, wireframe", &seeProcessed, &reflect, SceneData::GlowBin,
        true, 23},
       {"lens-flare bin sets bit 3 only", &opaqueProcessed, &diffuse, SceneData::LensFlareBin, false, 8},
       {"translucent in the pre-pass bin is not translucent", &seeProcessed, &diffuse, SceneData::PrePassBin,
        false, 0},
       {"translucent in the lens-flare bin", &seeProcessed, &diffuse, SceneData::LensFlareBin, false, 10},
   };
   for (const IndexCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      SceneData data;
      // The bin is part of the draw's data, so one processed material can give different indices
      // from one draw to the next.
      data.init(c.state, c.bin);
      data.wireframe = c.wireframe;
      const U32 index = c.processed->stateBlockIndexFor(c.state, data);
      EXPECT_EQ(index, c.expected);
      // 12 is 4 + 8, the glow and lens-flare bits together. A draw sits in one bin, so the two
      // must never both be set.
      EXPECT_NE(index & 12u, 12u);
   }
}

TEST_F(ProcessedMaterialTest, PrePassStopsDepthWritesOfDeferredMaterials)
{
   Material* m = makeMaterial("Deferred");
   // The switch is read while the passes are built, so it has to be set first. Blocks made earlier
   // do not serve here, and the second half builds a new object after turning it off.
   manager().setPrePassEnabled(true);
   {
      StagedMaterial processed(*m);
      ASSERT_TRUE(processed.build(everything, &format));
      // The rule concerns materials that are not forward shaded, so this has to hold before the
      // depth checks mean anything.
      ASSERT_FALSE(processed.getFeatures().contains(MFT_ForwardShading));
      const GFXRenderStateDesc& state = processed.getPass(0)->stateBlocks[0]->desc();
      EXPECT_TRUE(state.zDefined);
      // Only the writing stops. Depth testing stays on, so the surface is still tested against the
      // depth the pre-pass laid down.
      EXPECT_FALSE(state.zWriteEnable);
      EXPECT_TRUE(state.zEnable);
   }
   // Puts the manager back and serves as the counter-check: the same material, built again, writes
   // depth.
   manager().setPrePassEnabled(false);
   {
      StagedMaterial processed(*m);
      ASSERT_TRUE(processed.build(everything, &format));
      EXPECT_TRUE(processed.getPass(0)->stateBlocks[0]->desc().zWriteEnable);
   }
}

TEST_F(ProcessedMaterialTest, TooFewSamplersFailOnceAndNoneFailQuietly)
{
   StrongRefPtr<GFXTest::RecordingTexture> plain = device().makeTexture("plain");
   Material* m = makeMaterial("Hungry");
   // Without a parallax scale the normal map asks for no more than itself, so two textures compete
   // for the single sampler allowed on the next line.
   m->mParallaxScale[0] = 0.0f;
   device().samplers = 1;
   mCapture.clear();
   // Two separate processed materials of one material fail in turn and just one error may appear.
   // The note that it was reported therefore cannot live in the processed object, which is new in
   // each round.
   for (int attempt = 0; attempt < 2; attempt++)
   {
      StagedMaterial processed(*m);
      processed.stage(0, MFT_DiffuseMap, plain);
      processed.stage(0, MFT_NormalMap, plain);
      EXPECT_FALSE(processed.build(everything, &format));
      // A failed build must leave no half-made passes behind.
      EXPECT_EQ(processed.getNumPasses(), 0u);
   }
   std::vector<std::string> errors = linesAt(2);
   ASSERT_EQ(errors.size(), 1u);
   EXPECT_NE(errors[0].find("ProcessedMaterial::createPasses - Shader pass is"), std::string::npos);

   // A device without samplers fails at once and says nothing.
   device().samplers = 0;
   mCapture.clear();
   StagedMaterial processed(*m);
   EXPECT_FALSE(processed.build(everything, &format));
   EXPECT_TRUE(linesAt(2).empty());
}

TEST_F(ProcessedMaterialTest, MissingDiffuseMapIsReportedWithItsPath)
{
   Material* m = makeMaterial("Missing");
   // The two names differ on purpose. One with a folder is reported as it stands, while a bare
   // name is reported with the material's script path in front.
   m->mDiffuseMapFilename[0] = "art/noSuchTexture";
   m->mNormalMapFilename[1] = "noSuchNormal";
   mCapture.clear();
   // Uses the base class, since StagedMaterial replaces loadStageTextures with one that loads
   // nothing. The second call must not repeat the messages of the first.
   ProcessedMaterial processed(*m);
   processed.loadStageTextures();
   processed.loadStageTextures();
   // The loader's own lines come first; the material's say which map and stage failed, once.
   std::vector<std::string> errors;
   for (const std::string& line : linesAt(2))
      if (line.rfind("Failed to load", 0) == 0)
         errors.push_back(line);
   ASSERT_EQ(errors.size(), 2u);
   EXPECT_EQ(errors[0], "Failed to load diffuse map art/noSuchTexture for stage 0");
   EXPECT_EQ(errors[1], std::string("Failed to load normal map ") + m->scriptPath().chars() +
                            "noSuchNormal for stage 1");
}

namespace
{
/// Stage textures loaded from DDS files of a game folder on a device that keeps what it uploads.
class StageTextureFileTest : public MaterialFixture
{
protected:
   void SetUp() override
   {
      MaterialFixture::SetUp();
      // Nothing here deletes this pointer: destroyCurrent in TearDown takes the device down.
      mDevice = new GFXTest::TextureTestDevice;
   }
   void TearDown() override
   {
      // Done here and not at the end of the test body, because TearDown also runs after a failed
      // ASSERT has left the body early.
      Con::writeBoolVariable("debugMipLevels", false);
      GFXDevice::destroyCurrent();
      MaterialFixture::TearDown();
   }

   /// Writes an 8 x 8 DDS file of one colour.
   void writeDDS(const std::string& name, const ColorI& color)
   {
      GBitmap bitmap(8, 8, false, GFXFormatR8G8B8A8);
      bitmap.fill(color);
      // An empty file is put at the path first, and the stream then opens that same path for
      // writing.
      mGame.folder().write(name, "");
      FileStream stream;
      // An ASSERT in a helper returns from the helper alone. The calling test goes on and has to
      // fail at its own comparisons.
      ASSERT_TRUE(stream.openPath(mGame.native(name).c_str(), Korvex::FS::File::Write));
      std::unique_ptr<DDSFile> dds(DDSFile::createFromBitmap(&bitmap));
      ASSERT_TRUE(dds && dds->write(stream));
   }

   /// The first pixel of the DDS data uploaded for a stage-0 texture.
   std::vector<U8> uploadedPixel(const ProcessedMaterial& processed, const MaterialFeatureType& type)
   {
      // The cast relies on the textures coming from the test device. Without a texture or uploaded
      // data the result is an empty vector, so the comparison fails with a message where a read
      // through null would crash.
      auto* texture = static_cast<GFXTest::TestTexture*>(processed.getStage(0).getTex(type));
      if (!texture || !texture->uploadedDDS)
         return {};
      // The four bytes read are one pixel of the R8G8B8A8 data, from the first surface at its
      // largest level.
      const U8* bits = texture->uploadedDDS->getSurfaceBits(0, 0);
      return std::vector<U8>(bits, bits + 4);
   }

   GameVolume mGame{false};
   GFXTest::TextureTestDevice* mDevice = nullptr;
};
} // namespace

TEST_F(StageTextureFileTest, DebugMipLevelsColourTheDiffuseMapAlone)
{
   // The files hold different colours, neither of them the debug colour, so the pixel read back
   // tells which file it came from and whether it was replaced.
   writeDDS("art/diffuse.dds", ColorI(1, 2, 3, 4));
   writeDDS("art/normal.dds", ColorI(5, 6, 7, 8));
   eval("new Material(Stone) {};");
   Material* m = material("Stone");
   ASSERT_NE(m, nullptr);
   m->mDiffuseMapFilename[0] = "game:/art/diffuse.dds";
   m->mNormalMapFilename[0] = "game:/art/normal.dds";
   // Has to be on before the load, because the levels are coloured as the file is loaded and not
   // when it is drawn.
   Con::writeBoolVariable("debugMipLevels", true);
   ProcessedMaterial processed(*m);
   processed.loadStageTextures();
   // An 8-pixel level takes the colour of the 8-pixel entry; the normal map keeps its pixels.
   EXPECT_EQ(uploadedPixel(processed, MFT_DiffuseMap), (std::vector<U8>{128, 128, 128, 255}));
   EXPECT_EQ(uploadedPixel(processed, MFT_NormalMap), (std::vector<U8>{5, 6, 7, 8}));
   // The static flag must be off again after the load. Left on, it would colour whatever DDS file
   // is loaded next, the normal map included.
   EXPECT_FALSE(DDSFile::smDebugMipColors);
}

// A macro added again under its name keeps one entry with the later value, which the next build
// hands to the passes' shaders.
TEST_F(ProcessedMaterialTest, AShaderMacroAddedAgainReplacesItsValue)
{
   MatInstance instance(*makeMaterial("Macros"));
   instance.addShaderMacro("WET", "1");
   instance.addShaderMacro("TINT", "2");
   instance.addShaderMacro("WET", "3");
   ASSERT_TRUE(instance.initFeatures(everything, &format));
   // Values are gathered in a list for each name, so a macro kept twice would show up as two
   // entries. A plain map from name to value would hide it.
   std::map<std::string, std::vector<std::string>> values;
   for (const GFXShaderMacro& macro : instance.processedMaterial()->macros())
      values[macro.name.chars()].push_back(macro.value.chars());
   EXPECT_EQ(values["WET"], std::vector<std::string>{"3"});
   EXPECT_EQ(values["TINT"], std::vector<std::string>{"2"});
}

TEST_F(ProcessedMaterialTest, InstanceCompilesWithinTheFormatAndReportsFailureOnce)
{
   Material* m = makeMaterial("Instanced");
   {
      MatInstance instance(*m);
      // Before the first initFeatures there is nothing compiled: the current pass is 0 although no
      // pass 0 exists yet.
      EXPECT_EQ(instance.currentPass(), 0u);
      EXPECT_FALSE(instance.hasPass(0));
      ASSERT_TRUE(instance.initFeatures(everything, &format));
      EXPECT_TRUE(instance.isValid());
      EXPECT_TRUE(instance.hasPass(0));
      EXPECT_TRUE(instance.activeFeatures().contains(MFT_RTLighting));
      EXPECT_FALSE(instance.isForwardLit());

      // Equal formats share one copy, so bins compare pointers.
      GFXVertFormat same = ShaderGenTest::makeFormat(ShaderGenTest::MeshFormat);
      MatInstance other(*m);
      ASSERT_TRUE(other.initFeatures(everything, &same));
      EXPECT_EQ(other.builtVertexFormat(), instance.builtVertexFormat());
      EXPECT_NE(instance.builtVertexFormat(), &format);

      // No normals: no lighting, even when asked for.
      GFXVertFormat flat = ShaderGenTest::makeFormat(ShaderGenTest::PositionOnlyFormat);
      // A second initFeatures on the same instance compiles it again for the new format. The
      // request is kept whole beside the result, so what was asked for can still be told from what
      // came of it.
      ASSERT_TRUE(other.initFeatures(everything, &flat));
      EXPECT_FALSE(other.activeFeatures().contains(MFT_RTLighting));
      EXPECT_TRUE(other.requestedFeatures().contains(MFT_RTLighting));

      // Blend indices skin on the GPU while the shape runtime's switch is on, unasked.
      ShaderFeatureSet unskinned;
      // Taking skinning out of the request shows that it is added for a format with blend indices,
      // and not merely let through by the mask.
      unskinned.assignFrom(everything);
      unskinned.erase(MFT_HardwareSkinning);
      GFXVertFormat skinned = ShaderGenTest::makeFormat(ShaderGenTest::MeshFormat);
      skinned.appendElement(GFXSemantic::BLENDINDICES, GFXDeclTypeUByte4, 0);
      skinned.appendElement(GFXSemantic::BLENDWEIGHT, GFXDeclTypeFloat4, 0);
      ASSERT_TRUE(instance.initFeatures(unskinned, &format));
      EXPECT_FALSE(instance.usesHardwareSkinning());
      ASSERT_TRUE(other.initFeatures(unskinned, &skinned));
      EXPECT_TRUE(other.usesHardwareSkinning());
      // The switch is static and so holds for all instances. It is read during the compile, and
      // the result stays with the instance, which is why it can be turned on again before the
      // check.
      MatInstance::smHardwareSkinning = false;
      ASSERT_TRUE(other.initFeatures(unskinned, &skinned));
      MatInstance::smHardwareSkinning = true;
      EXPECT_FALSE(other.usesHardwareSkinning());
   }

   // Shaders that do not compile: the instance is invalid, and the material says so once.
   device().shadersCompile = false;
   // Shaders generated above would be found again for the same features and the failing compile
   // would never be reached, so they are thrown out first.
   generator->generator->flushShaders();
   mCapture.clear();
   // After a failed compile the instance must still answer: rebuild and preparePass return false,
   // even with a null render state, and passAt gives null. Two failed attempts leave one message.
   MatInstance broken(*m);
   EXPECT_FALSE(broken.initFeatures(everything, &format));
   EXPECT_FALSE(broken.rebuild());
   EXPECT_FALSE(broken.preparePass(nullptr, SceneData(), 0));
   EXPECT_EQ(broken.passAt(0), nullptr);
   EXPECT_EQ(linesAt(2), std::vector<std::string>{"Failed to initialize material 'Instanced'"});
   device().shadersCompile = true;
}

TEST_F(ProcessedMaterialTest, InstanceMacrosReplaceByName)
{
   Material* m = makeMaterial("Macros");
   MatInstance instance(*m);
   instance.addShaderMacro("A", "1");
   instance.addShaderMacro("B", "2");
   instance.addShaderMacro("A", "3");
   ASSERT_TRUE(instance.initFeatures(everything, &format));
   const Vector<GFXShaderMacro>& macros = instance.processedMaterial()->macros();
   ASSERT_EQ(macros.size(), 2u);
   // The second value for the first name overwrites it in place, so the order of first adding is
   // kept: A=3 comes before B=2 and no third entry appears.
   EXPECT_EQ(std::string(macros[0].name.chars()) + "=" + macros[0].value.chars(), "A=3");
   EXPECT_EQ(std::string(macros[1].name.chars()) + "=" + macros[1].value.chars(), "B=2");
}

TEST_F(ProcessedMaterialTest, CustomMaterialFallbacks)
{
   // The two loop materials name each other, and neither can name one that does not exist yet. The
   // first one therefore gets its fallback in a last statement, once both are there.
   eval("new Material(Plain) {};"
        "new CustomMaterial(NeedsThree) { version = 3.0; fallback = Plain; };"
        "new CustomMaterial(VersionZero) { version = 0; fallback = Plain; };"
        "new CustomMaterial(Alone) { version = 0; };"
        "new CustomMaterial(LoopA) { version = 0; };"
        "new CustomMaterial(LoopB) { version = 0; fallback = LoopA; };"
        "LoopA.fallback = LoopB;");
   // At 2.0 the material asking for 3.0 cannot be used. Those with version 0 are not used either,
   // although 0 is below the device's version.
   device().storeShaderModelVersion(2.0f);
   struct FallbackCase
   {
      const char* name;
      bool valid;
      const char* drawnWith;
   };
   // With a fallback the instance is valid and draws with the other material. Without one it is
   // invalid and keeps its own, and even that gives no error line.
   const FallbackCase cases[] = {
       {"NeedsThree", true, "Plain"},
       {"VersionZero", true, "Plain"},
       {"Alone", false, "Alone"},
   };
   for (const FallbackCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      mCapture.clear();
      MatInstance instance(*material(c.name));
      EXPECT_EQ(instance.initFeatures(everything, &format), c.valid);
      // Object names are interned: they print as the process first spelled them.
      EXPECT_EQ(instance.materialOf()->getName(), ConsoleTest::spelling(c.drawnWith));
      EXPECT_TRUE(linesAt(2).empty());
   }

   // Fallbacks that point at each other end after eight steps with one error.
   mCapture.clear();
   // Following such a chain without a limit would never end. The loop must stop by itself and
   // leave an invalid instance.
   MatInstance looping(*material("LoopA"));
   EXPECT_FALSE(looping.initFeatures(everything, &format));
   const std::vector<std::string> errors = linesAt(2);
   ASSERT_EQ(errors.size(), 1u);
   // Just the part common to both names is compared, in lower case, because names keep the
   // spelling the process first used and the message may name either of them.
   EXPECT_EQ(VL2Test::lowerCase(errors[0]).rfind("failed to initialize material 'loop", 0), 0u);
}

namespace
{
using MaterialTest::RecordedConstants;
using MaterialTest::UniformShader;

/// A processed material with one pass on the fake shader.
class OnePassMaterial : public ProcessedMaterial
{
public:
   /// A pass whose shader declares the names given, or every name without any.
   explicit OnePassMaterial(Material& material, std::vector<std::string> names = {})
       : ProcessedMaterial(material)
   {
      // The shader has to be in the pass before lookUpHandles runs, since the handles come from
      // it. Without that step the constants would have no handles and nothing would reach the
      // buffer.
      PassData* pass = new PassData;
      pass->shader = shader = new UniformShader(std::move(names));
      mPasses.push_back(pass);
      lookUpHandles(*pass);
   }
   // Adds feature constants to the one pass, which sends them at each applySceneConstants. The
   // tests hand over objects made with new and keep nothing to delete.
   void addFeatureConsts(ShaderFeatureConstHandles* handles) { mPasses[0]->featureConsts.push_back(handles); }
   using ProcessedMaterial::lookUpSlotHandles;
   using ProcessedMaterial::writeTargetParams;
   // Kept beside the pass so that tests can reach the recording buffer, the sampler registers and
   // the list of names the shader lacks. The pass holds the shader, so the pointer is good as long
   // as the pass is.
   UniformShader* shader;
};

/// A texture of the test device with a size.
struct SizedTexture : GFXTest::TestTexture
{
   // Needs a current device. No picture is given, because the constants under test use the two
   // sizes and never a pixel.
   SizedTexture(U32 width, U32 height) : TestTexture(GFXDevice::get(), &GFXDefaultStaticDiffuseProfile)
   {
      mTextureSize.x = width;
      mTextureSize.y = height;
   }
};
} // namespace

TEST_F(ProcessedMaterialTest, PassConstantsFromTheMaterialAndTheDraw)
{
   Material* m = makeMaterial("Constants");
   // Above 255 on purpose: 300 / 255 is about 1.18, and the constant must stop at 1.
   m->mAlphaRef = 300;
   // Chosen for the edges of the atlas constants. 1 / 4 gives the 0.25, the zero side must not be
   // divided by, and the cell size of 100 lies between 64 and 128, so its power of two rounds down
   // to 6.
   m->mCellLayout[0] = Point2I(4, 0);
   m->mCellSize[0] = 100;
   m->mDiffuse[0] = ColorF(0.25f, 0.5f, 0.75f, 1.0f);
   // Imposter rectangles go up to 64 at most.
   for (U32 i = 0; i < 70; i++)
      m->mImposterUVs.push_back(Point4F(F32(i), 0.0f, 1.0f, 1.0f));
   m->mImposterLimits = Point4F(8.0f, 4.0f, 0.5f, 0.25f);
   OnePassMaterial processed(*m);
   RecordedConstants& constants = *processed.shader->buffer;

   SceneData data;
   data.init(nullptr);
   // Set in the draw's data and not in the material, so it belongs to the values sent at each
   // draw, unlike the material values checked beside it.
   data.visibility = 0.5f;
   data.fogDensity = 0.1f;
   processed.applySceneConstants(nullptr, data, 0);
   EXPECT_EQ(constants.values["$alphaTestValue"], std::vector<F32>{1.0f});
   // A zero cell count writes 0, never infinity; the exponent of 100 is 6.
   EXPECT_EQ(constants.values["$diffuseAtlasParams"], (std::vector<F32>{0.25f, 0.0f, 100.0f, 6.0f}));
   EXPECT_EQ(constants.values["$diffuseMaterialColor"], (std::vector<F32>{0.25f, 0.5f, 0.75f, 1.0f}));
   EXPECT_EQ(constants.values["$visibility"], std::vector<F32>{0.5f});
   EXPECT_EQ(constants.values["$teamColor"], (std::vector<F32>{1.0f, 1.0f, 1.0f, 1.0f}));
   EXPECT_FLOAT_EQ(constants.values["$fogData"][0], 0.1f);
   const std::vector<F32>& imposters = constants.values["$imposterUVs"];
   ASSERT_EQ(imposters.size(), 64u * 4u);
   // Each rectangle takes four floats, so index 63 * 4 = 252 is the x of the 64th and last one.
   // Its value of 63 shows that the first 64 were kept, in order.
   EXPECT_EQ(imposters[63 * 4], 63.0f);
   EXPECT_EQ(constants.values["$imposterLimits"], (std::vector<F32>{8.0f, 4.0f, 0.5f, 0.25f}));

   // Material values are written only while the buffer's values are lost.
   constants.values.clear();
   constants.lost = false;
   processed.applySceneConstants(nullptr, data, 0);
   EXPECT_EQ(constants.values.count("$alphaTestValue"), 0u);
   EXPECT_EQ(constants.values.count("$visibility"), 1u);

   // Node transforms stop at 70.
   std::vector<MatrixF> nodes(100);
   processed.applyNodeTransforms(nodes.data(), 100, 0);
   // For this array the recorded value is the number of matrices sent, not their contents: 100
   // offered gives 70, and 3 gives 3.
   EXPECT_EQ(constants.values["$nodeTransforms"], std::vector<F32>{70.0f});
   processed.applyNodeTransforms(nodes.data(), 3, 0);
   EXPECT_EQ(constants.values["$nodeTransforms"], std::vector<F32>{3.0f});

   // The modelview is projection x view x world.
   MatrixF world, view, projection;
   world.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   view.setPosition(Point3F(0.0f, 0.0f, -10.0f));
   projection.scale(Point3F(2.0f, 2.0f, 2.0f));
   processed.applyTransforms(world, view, projection, 0);
   // The order matters because scaling and moving do not commute. Here z ends at 2 x (3 - 10) =
   // -14; with view and projection swapped it would be 2 x 3 - 10 = -4.
   MatrixF expected = projection;
   expected.mul(view);
   expected.mul(world);
   EXPECT_EQ(constants.values["$modelview"], std::vector<F32>(expected.m, expected.m + 16));
   EXPECT_EQ(constants.values["$objTrans"], std::vector<F32>(world.m, world.m + 16));
}

TEST_F(ProcessedMaterialTest, GameFeatureConstantsFollowTheMaterialAndTheGameSettings)
{
   Material* m = makeMaterial("GameFeatures");
   m->mGradientAmbientStart[0] = ColorF(0.1f, 0.2f, 0.3f, 1.0f);
   m->mGradientAmbientEnd[0] = ColorF(0.4f, 0.5f, 0.6f, 1.0f);
   m->mLensFlareCutoff[0] = ColorF(0.5f, 0.5f, 0.5f, 0.25f);
   // The rim light's settings are packed into two constants. The colour is multiplied by the
   // intensity, (0.5, 0.25, 1) x 2 = (1, 0.5, 2), with the smaller falloff as its fourth value;
   // the larger falloff is the fourth value of the light's position.
   m->mRimLightColor[0] = ColorF(0.5f, 0.25f, 1.0f, 1.0f);
   m->mRimLightIntensity[0] = 2.0f;
   m->mRimLightMinFalloff[0] = 0.125f;
   m->mRimLightMaxFalloff[0] = 0.75f;
   OnePassMaterial processed(*m);
   RecordedConstants& constants = *processed.shader->buffer;
   SceneData data;
   data.init(nullptr);
   MatrixF object;
   object.setPosition(Point3F(10.0f, 20.0f, 30.0f));
   // Kept by address, so the matrix has to live through each applySceneConstants below.
   data.objectToWorld = &object;

   // The settings at their initial values; outside a render pass the view is the identity.
   processed.applySceneConstants(nullptr, data, 0);
   // The top of the gradient is the material's end colour and the bottom its start colour.
   EXPECT_EQ(constants.values["$gradientAmbientTop"], (std::vector<F32>{0.4f, 0.5f, 0.6f, 1.0f}));
   EXPECT_EQ(constants.values["$gradientAmbientBottom"], (std::vector<F32>{0.1f, 0.2f, 0.3f, 1.0f}));
   EXPECT_EQ(constants.values["$gradientStartHeight"], (std::vector<F32>{0.0f, 1.6f, 0.0f, 0.0f}));
   EXPECT_EQ(constants.values["$endZoneAColor"], (std::vector<F32>{0.0f, 0.0f, 0.1f, 1.0f}));
   EXPECT_EQ(constants.values["$endZoneBColor"], (std::vector<F32>{0.1f, 0.0f, 0.0f, 1.0f}));
   EXPECT_EQ(constants.values["$fieldSize"], (std::vector<F32>{0.0f, 60.0f, 0.0f, 0.0f}));
   // Negative zero equals zero in this comparison, so only the -1 carries weight.
   EXPECT_EQ(constants.values["$endZoneLightDir"], (std::vector<F32>{-0.0f, -1.0f, -0.0f}));
   EXPECT_EQ(constants.values["$refractionSize"], (std::vector<F32>{1.0f, 1.0f}));
   EXPECT_EQ(constants.values["$lensFlareCutoff"], (std::vector<F32>{0.5f, 0.5f, 0.5f, 0.25f}));
   EXPECT_EQ(constants.values["$rimLightColor"], (std::vector<F32>{1.0f, 0.5f, 2.0f, 0.125f}));
   EXPECT_EQ(constants.values["$rimLightPos"], (std::vector<F32>{0.0f, 0.0f, 0.0f, 0.75f})) << "no rim light";

   // Each setting the scripts change reaches its constant at the next draw.
   eval("$GMS::gradientAmbientStart = 0.5; $GMS::gradientAmbientHeight = 3;"
        "$GMS::fieldZoneStart = 5; $GMS::fieldZoneSize = 40;"
        "$GMS::endZoneAR = 1; $GMS::endZoneAG = 0.5; $GMS::endZoneAB = 0.25;"
        "$GMS::endZoneBR = 0.75; $GMS::endZoneBG = 1; $GMS::endZoneBB = 0.5;"
        "$ReflectionPostFX::RefractionTileFactor = 4;");
   processed.applySceneConstants(nullptr, data, 0);
   EXPECT_EQ(constants.values["$gradientStartHeight"], (std::vector<F32>{0.5f, 3.0f, 0.0f, 0.0f}));
   EXPECT_EQ(constants.values["$fieldSize"], (std::vector<F32>{5.0f, 40.0f, 0.0f, 0.0f}));
   EXPECT_EQ(constants.values["$endZoneAColor"], (std::vector<F32>{1.0f, 0.5f, 0.25f, 1.0f}));
   EXPECT_EQ(constants.values["$endZoneBColor"], (std::vector<F32>{0.75f, 1.0f, 0.5f, 1.0f}));
   EXPECT_EQ(constants.values["$refractionSize"], (std::vector<F32>{4.0f, 4.0f}));

   // The rim light named by the setting: a point light at its place.
   eval("new PointLight(RimLamp) { position = \"1 2 3\"; }; $GMS::rimLightName = \"RimLamp\";");
   processed.applySceneConstants(nullptr, data, 0);
   EXPECT_EQ(constants.values["$rimLightPos"], (std::vector<F32>{1.0f, 2.0f, 3.0f, 0.75f}));
   // A directional rim light stands far back along its direction from the drawn object.
   eval("RimLamp.delete(); new Sun(RimSun) { elevation = 30; azimuth = 40; }; $GMS::rimLightName = "
        "\"RimSun\";");
   const LightInfo* sunLight = Sim::lookupObjectOf<Sun>("RimSun")->getLightInfo();
   ASSERT_EQ(sunLight->mType, LightInfo::Vector);
   // The light stands 100000 units from the object against the light's direction, so the direction
   // from any point near the object is practically the same. The spot is worked out from the drawn
   // object and shifts with it.
   const Point3F far = object.getPosition() - sunLight->getDirection() * 100000.0f;
   processed.applySceneConstants(nullptr, data, 0);
   EXPECT_EQ(constants.values["$rimLightPos"], (std::vector<F32>{far.x, far.y, far.z, 0.75f}));
   // The setting still names the deleted sun for the next draws. The lamp is made again because
   // the closing script deletes it by name.
   eval("RimSun.delete(); new PointLight(RimLamp);");

   // A shader without the end zones' colour gets none of their constants, even its field size.
   OnePassMaterial fieldOnly(*m, {"$fieldSize", "$gradientStartHeight"});
   fieldOnly.applySceneConstants(nullptr, data, 0);
   EXPECT_EQ(fieldOnly.shader->buffer->values.count("$fieldSize"), 0u);
   EXPECT_EQ(fieldOnly.shader->buffer->values.count("$gradientStartHeight"), 0u) << "no bottom colour";

   // Writes back the same initial values that were checked at the top. The variables are global to
   // the scripts, so later tests would otherwise start from the changed ones.
   eval("RimLamp.delete(); $GMS::rimLightName = \"\";"
        "$GMS::gradientAmbientStart = 0; $GMS::gradientAmbientHeight = 1.6;"
        "$GMS::fieldZoneStart = 0; $GMS::fieldZoneSize = 60;"
        "$GMS::endZoneAR = 0; $GMS::endZoneAG = 0; $GMS::endZoneAB = 0.1;"
        "$GMS::endZoneBR = 0.1; $GMS::endZoneBG = 0; $GMS::endZoneBB = 0;"
        "$ReflectionPostFX::RefractionTileFactor = 1;");
}

TEST_F(ProcessedMaterialTest, ViewConstantsComeFromTheRenderState)
{
   SceneTest::PrivateScene scene;
   Material* m = makeMaterial("ViewConstants");
   m->mEdgeSoftness = 4.0f;
   OnePassMaterial processed(*m);
   RecordedConstants& constants = *processed.shader->buffer;
   RenderPassManager* pass = SimTest::make<RenderPassManager>();
   // The last two numbers before the matrix are the near plane, 0.5, and the far plane, 200, which
   // the expected values are worked out from.
   ViewFrustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.5f, 200.0f, MatrixF());
   SceneRenderState state(&scene.manager, SPT_Diffuse,
                          SceneViewState(frustum, RectI(0, 0, 400, 250), MatrixF(), MatrixF()), pass);
   SceneData data;
   data.init(nullptr);
   processed.applySceneConstants(&state, data, 0);
   EXPECT_EQ(constants.values["$oneOverFarplane"], (std::vector<F32>{0.005f, 0.005f, 0.005f, 0.005f}));
   // The far distance over the material's softness: 200 / 4 = 50.
   EXPECT_EQ(constants.values["$oneOverSoftness"], std::vector<F32>{50.0f});
   // The constant holds 1, the near plane, the far plane and one over the far plane, 1 / 200 =
   // 0.005.
   EXPECT_EQ(constants.values["$_ProjectionParams"], (std::vector<F32>{1.0f, 0.5f, 200.0f, 0.005f}));
   // The last two values are one plus a pixel's share of the viewport: 1 + 1 / 400 = 1.0025 and 1
   // + 1 / 250 = 1.004.
   EXPECT_EQ(constants.values["$_ScreenParams"], (std::vector<F32>{400.0f, 250.0f, 1.0025f, 1.004f}));
   ASSERT_EQ(constants.values["$_Time"].size(), 4u);
   const std::vector<F32> time = constants.values["$_Time"];
   // The time itself depends on the clock, so the ratios are checked: the four values are a
   // twentieth, one, two and three times the time.
   EXPECT_FLOAT_EQ(time[0] * 20.0f, time[1]);
   EXPECT_FLOAT_EQ(time[2], 2.0f * time[1]);
   EXPECT_FLOAT_EQ(time[3], 3.0f * time[1]);
}

// Gives almost every field a value of its own, so that two swapped fields or components would show
// in the constants.
TEST_F(ProcessedMaterialTest, AdditiveLayerAndWindConstantsFollowTheMaterial)
{
   Material* m = makeMaterial("LayersAndWind");
   m->mALMMap1ST[0] = Point4F(2.0f, 3.0f, 0.5f, 0.25f);
   m->mALMMap2ST[0] = Point4F(4.0f, 5.0f, 0.125f, 0.75f);
   m->mALMMapMaskST[0] = Point4F(1.0f, 2.0f, 0.0f, 0.5f);
   m->mALMMap1Tint[0] = ColorF(1.0f, 0.5f, 0.25f, 1.0f);
   m->mALMMap2Tint[0] = ColorF(0.0f, 0.25f, 0.75f, 0.5f);
   // The three speeds travel in one constant, in this order, with 0 as the fourth value. The three
   // strengths after them are packed in the same way.
   m->mALMMap1ScrollSpeed[0] = 0.1f;
   m->mALMMap2ScrollSpeed[0] = 0.2f;
   m->mALMMaskScrollSpeed[0] = 0.3f;
   m->mALMVertexColStrength[0] = 0.4f;
   m->mALMDepthAmount[0] = 0.5f;
   m->mALMFresnel[0] = 0.6f;
   m->mWindValue = 2.5f;
   m->mWindDirection = Point3F(1.0f, 0.0f, -0.5f);
   // The speed has no constant of its own: it goes as the fourth value of the wind direction.
   m->mWindSpeed = 7.0f;
   OnePassMaterial processed(*m);
   RecordedConstants& constants = *processed.shader->buffer;
   SceneData data;
   data.init(nullptr);
   processed.applySceneConstants(nullptr, data, 0);
   EXPECT_EQ(constants.values["$almTex1_ST"], (std::vector<F32>{2.0f, 3.0f, 0.5f, 0.25f}));
   EXPECT_EQ(constants.values["$almTex2_ST"], (std::vector<F32>{4.0f, 5.0f, 0.125f, 0.75f}));
   EXPECT_EQ(constants.values["$almMask_ST"], (std::vector<F32>{1.0f, 2.0f, 0.0f, 0.5f}));
   EXPECT_EQ(constants.values["$almTex1_Tint"], (std::vector<F32>{1.0f, 0.5f, 0.25f, 1.0f}));
   EXPECT_EQ(constants.values["$almTex2_Tint"], (std::vector<F32>{0.0f, 0.25f, 0.75f, 0.5f}));
   EXPECT_EQ(constants.values["$alm_scrollSpeeds"], (std::vector<F32>{0.1f, 0.2f, 0.3f, 0.0f}));
   EXPECT_EQ(constants.values["$alm_Strengths"], (std::vector<F32>{0.4f, 0.5f, 0.6f, 0.0f}));
   EXPECT_EQ(constants.values["$_WindValue"], std::vector<F32>{2.5f});
   EXPECT_EQ(constants.values["$_WindDirection"], (std::vector<F32>{1.0f, 0.0f, -0.5f, 7.0f}));

   // They are material values: written again only when the buffer's values are lost.
   constants.values.clear();
   constants.lost = false;
   processed.applySceneConstants(nullptr, data, 0);
   EXPECT_EQ(constants.values.count("$almTex1_ST"), 0u);
   EXPECT_EQ(constants.values.count("$_WindDirection"), 0u);

   // A shader that declares none of them receives none.
   OnePassMaterial plain(*m, {"$diffuseMaterialColor"});
   plain.applySceneConstants(nullptr, data, 0);
   for (const char* name : {"$almTex1_ST", "$almTex2_Tint", "$alm_Strengths", "$alm_scrollSpeeds",
                            "$_WindValue", "$_WindDirection"})
      EXPECT_EQ(plain.shader->buffer->values.count(name), 0u) << name;
}

TEST_F(ProcessedMaterialTest, CameraAndSlotConstants)
{
   SceneTest::PrivateScene scene;
   Material* m = makeMaterial("CameraAndSlots");
   OnePassMaterial processed(*m);
   RecordedConstants& constants = *processed.shader->buffer;
   RenderPassManager* pass = SimTest::make<RenderPassManager>();
   MatrixF camera;
   camera.setPosition(Point3F(5.0f, -2.0f, 1.0f));
   ViewFrustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.5f, 200.0f, camera);
   SceneRenderState state(&scene.manager, SPT_Diffuse,
                          SceneViewState(frustum, RectI(0, 0, 64, 64), MatrixF(), MatrixF()), pass);
   MatrixF world;
   world.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   SceneData data;
   data.init(nullptr);
   data.objectToWorld = &world;

   // The camera's matrix at every draw.
   processed.applySceneConstants(&state, data, 0);
   processed.applyTransforms(world, MatrixF(), MatrixF(), 0);
   EXPECT_EQ(constants.values["$eyeMat"], std::vector<F32>(camera.m, camera.m + 16));
   EXPECT_EQ(constants.matrixTypes["$eyeMat"], GFXConstFloat4x4);
   // The eye in the world and in the space of the drawn object.
   EXPECT_EQ(constants.values["$eyePosWorld"], (std::vector<F32>{5.0f, -2.0f, 1.0f}));
   // The object is moved without being turned, so the eye in its space is the plain difference: 5
   // - 1, -2 - 2 and 1 - 3 give (4, -4, -2).
   EXPECT_EQ(constants.values["$eyePos"], (std::vector<F32>{4.0f, -4.0f, -2.0f}));

   // The rim light stands where the stored world-to-view matrix puts it.
   MatrixF worldToView;
   // Moves opposite to the camera, as a world-to-view matrix does. The lamp at (1, 2, 3) must
   // arrive at 1 - 5, 2 + 2 and 3 - 1, which is (-4, 4, 2).
   worldToView.setPosition(Point3F(-5.0f, 2.0f, -1.0f));
   pass->storeSceneMatrix(false, worldToView);
   // The setting is read and put back around the lamp, so this test leaves it as it found it.
   const std::string rimLight = Con::readVariable("$GMS::rimLightName");
   eval("new PointLight(ViewRimLamp) { position = \"1 2 3\"; }; $GMS::rimLightName = \"ViewRimLamp\";");
   processed.applySceneConstants(&state, data, 0);
   const std::vector<F32> rim = constants.values["$rimLightPos"];
   ASSERT_EQ(rim.size(), 4u);
   EXPECT_EQ(std::vector<F32>(rim.begin(), rim.begin() + 3), (std::vector<F32>{-4.0f, 4.0f, 2.0f}));
   eval("ViewRimLamp.delete();");
   Con::writeVariable("$GMS::rimLightName", rimLight.c_str());

   // A tone map slot tells the shader its number; a named target's slot its texture's size.
   PassData& passData = *processed.getPass(0);
   // The slot count has to cover the slot under test: with 2, slots 0 and 1 are bound, and the
   // tone map in slot 1 sends the number 1.
   passData.numTex = 2;
   passData.texKinds[1] = TexKindToneMap;
   processed.bindTextures(nullptr, data, 0);
   EXPECT_EQ(constants.values["$toneMap"], std::vector<F32>{1.0f});

   GFXTexHandle texture(new SizedTexture(256, 128));
   NamedTexTarget target;
   target.setViewport(RectI(0, 0, 256, 128));
   // The shader knows the sampler with a dollar sign, while the pass names it without one. The
   // lookup has to bring the two together.
   processed.shader->samplerRegisters["$refractMap"] = 3;
   passData.numTex = 4;
   passData.samplerNames[3] = "refractMap";
   // Runs after the sampler name and the register are set, since it finds the slot's handles from
   // both. writeTargetParams then writes through those handles.
   OnePassMaterial::lookUpSlotHandles(passData);
   OnePassMaterial::writeTargetParams(passData, 3, texture, &target);
   EXPECT_EQ(constants.values["$texSize3"], (std::vector<F32>{256.0f, 128.0f}));
   EXPECT_EQ(constants.values.count("$rtParams3"), 1u);

   // A shader without them gets none.
   OnePassMaterial plain(*m, {"$diffuseMaterialColor", "$refractMap"});
   // This shader does have the sampler and lacks only the size and parameter constants, so nothing
   // may be written although the slot itself is found.
   plain.shader->samplerRegisters["$refractMap"] = 3;
   plain.applySceneConstants(&state, data, 0);
   plain.applyTransforms(world, MatrixF(), MatrixF(), 0);
   plain.getPass(0)->numTex = 4;
   plain.getPass(0)->samplerNames[3] = "refractMap";
   OnePassMaterial::lookUpSlotHandles(*plain.getPass(0));
   OnePassMaterial::writeTargetParams(*plain.getPass(0), 3, texture, &target);
   for (const char* name : {"$eyeMat", "$texSize3", "$rtParams3"})
      EXPECT_EQ(plain.shader->buffer->values.count(name), 0u) << name;
}

TEST_F(ProcessedMaterialTest, NamedTargetConstantsFollowTheSlotsSamplerRegister)
{
   Material* m = makeMaterial("SamplerRegisters");
   GFXTexHandle texture(new SizedTexture(64, 32));
   NamedTexTarget target;
   target.setViewport(RectI(0, 0, 64, 32));

   // Slot 2's sampler sits in register 5: its target's constants are the register's. A slot the
   // shader has no sampler for, or one without a name, gets none.
   struct Case
   {
      const char* sampler;
      // A register of -1 stands for a shader without that sampler.
      S32 reg;
      const char* written;
   };
   const Case cases[] = {
       {"$lightBuffer", 5, "5"},
       {"lightBuffer", 5, "5"},
       {"lightBuffer", -1, nullptr},
       {"", 5, nullptr},
   };
   for (const Case& c : cases)
   {
      OnePassMaterial processed(*m);
      processed.shader->samplerRegisters["$lightBuffer"] = c.reg;
      PassData& pass = *processed.getPass(0);
      pass.numTex = 3;
      pass.samplerNames[2] = c.sampler;
      OnePassMaterial::lookUpSlotHandles(pass);
      OnePassMaterial::writeTargetParams(pass, 2, texture, &target);
      // Read through a const reference, so a name can be looked up only with count and at.
      // Indexing would add the name to the map and spoil the check that nothing was written.
      const std::map<std::string, std::vector<F32>>& values = processed.shader->buffer->values;
      const std::string trace = std::string(c.sampler) + " in " + std::to_string(c.reg);
      // Slot 2 and register 5 differ on purpose: a constant numbered after the slot would land
      // under these names.
      EXPECT_EQ(values.count("$rtParams2"), 0u) << trace;
      EXPECT_EQ(values.count("$texSize2"), 0u) << trace;
      if (!c.written)
      {
         EXPECT_TRUE(values.empty()) << trace;
         // A slot with a name keeps its handle even when the shader has no register for it; a slot
         // without a name has none. In both cases nothing is written.
         EXPECT_EQ(pass.texHandles[2] != nullptr, c.sampler[0] != 0) << trace;
         continue;
      }
      EXPECT_EQ(values.count(std::string("$rtParams") + c.written), 1u) << trace;
      EXPECT_EQ(values.at(std::string("$texSize") + c.written), (std::vector<F32>{64.0f, 32.0f})) << trace;
      ASSERT_NE(pass.texHandles[2], nullptr);
      // The handle carries the dollar sign whether or not the name in the pass had one.
      EXPECT_STREQ(pass.texHandles[2]->name().chars(), "$lightBuffer");
   }
}

namespace
{
/// Passes on fake shaders that list the constants given, pass by pass.
class ListedPassMaterial : public ProcessedMaterial
{
public:
   ListedPassMaterial(Material& material, const std::vector<std::vector<const char*>>& passes)
       : ProcessedMaterial(material)
   {
      for (const std::vector<const char*>& names : passes)
      {
         PassData* pass = new PassData;
         UniformShader* shader = new UniformShader(std::vector<std::string>(names.begin(), names.end()));
         for (const char* name : names)
         {
            // The names go to the shader twice. The constructor's list decides which handles it
            // gives out, while these descriptions are what the material gathers its list of
            // constants from.
            GFXShaderConstDesc desc;
            desc.name = name;
            shader->descs.push_back(desc);
         }
         pass->shader = shader;
         mPasses.push_back(pass);
         lookUpHandles(*pass);
      }
      // Both steps come after the loop, because they work over all passes at once: a constant
      // shared by two passes has to end in one record that reaches both.
      collectShaderConstants();
      createParameters(mDefaultParameters);
   }
};
} // namespace

TEST_F(ProcessedMaterialTest, ParametersGatherEveryPassConstantAndOneRecordPerName)
{
   Material* m = makeMaterial("GatheredConstants");
   // The second name is in passes 0 and 1 and the third in passes 1 and 2. The list of
   // descriptions keeps the repeats and has five entries; the records do not and number three.
   ListedPassMaterial processed(*m, {{"$a", "$b"}, {"$b", "$c"}, {"$c"}});

   std::vector<std::string> descs;
   for (const GFXShaderConstDesc& desc : processed.constantDescs())
      descs.push_back(desc.name.chars());
   EXPECT_EQ(descs, (std::vector<std::string>{"$a", "$b", "$b", "$c", "$c"}));

   // One record per distinct name, each already bound to its passes' handles.
   std::vector<std::string> names;
   for (const MaterialParameterHandle& handle : processed.parameterHandles())
   {
      names.push_back(VL2Test::lowerCase(handle.name));
      EXPECT_TRUE(handle.isValid()) << handle.name;
   }
   EXPECT_EQ(names, (std::vector<std::string>{"$a", "$b", "$c"}));

   // Asking again for a name gives its record; a name no pass has is kept as not found.
   InternTable::createGlobal();
   StringTableEntry b = gInternTable->intern("$b", true);
   const MaterialParameterHandle first = processed.findParameterHandle(b);
   EXPECT_EQ(processed.findParameterHandle(b).index, first.index);
   // One record serves both passes that declare the constant, each through a handle of that pass.
   EXPECT_EQ(processed.parameters().passHandle(first, 0)->name(), String("$b"));
   EXPECT_EQ(processed.parameters().passHandle(first, 1)->name(), String("$b"));
   StringTableEntry absent = gInternTable->intern("$absent", true);
   EXPECT_FALSE(processed.findParameterHandle(absent).isValid());
   EXPECT_FALSE(processed.findParameterHandle(absent).isValid());
   // Three records come from the shaders and one from the name nobody declares. Asking twice for
   // that name adds one record, not two.
   EXPECT_EQ(processed.parameterHandles().size(), 4u);
}

TEST_F(ProcessedMaterialTest, FoliageConstantsComeFromTheGroundCoverAtEachDraw)
{
   Material* m = makeMaterial("Foliage");
   OnePassMaterial processed(*m);
   processed.shader->missing = {"$gc_turbInfo"};
   RecordedConstants& constants = *processed.shader->buffer;
   SceneData data;
   data.init(nullptr);

   GroundCover* cover = new GroundCover;
   cover->shaderValues().typeRects[2] = RectF(Point2F(0.25f, 0.5f), Point2F(0.125f, 0.25f));
   cover->shaderValues().windDirection.set(0.0f, 1.0f);
   FoliageFeature foliage;
   // The handles are tied to the ground cover and not to a copy of its values, which is why the
   // later change and the later deletion both show in the constants.
   processed.addFeatureConsts(foliage.newConstHandles(processed.shader, cover));
   processed.applySceneConstants(nullptr, data, 0);

   // Eight rectangles of four floats each. Rectangle 2 starts at 2 x 4 = 8 and holds its point
   // first and its extent after, while the untouched ones stay zero.
   std::vector<F32> rects(32, 0.0f);
   rects[8] = 0.25f, rects[9] = 0.5f, rects[10] = 0.125f, rects[11] = 0.25f;
   EXPECT_EQ(constants.values["$gc_typeRects"], rects);
   EXPECT_EQ(constants.values["$gc_windDir"], (std::vector<F32>{0.0f, 1.0f}));
   // No render state is passed, so there is no camera; the up direction is then the world's z
   // axis.
   EXPECT_EQ(constants.values["$gc_camUp"], (std::vector<F32>{0.0f, 0.0f, 1.0f}));
   // A constant the shader lacks is skipped.
   EXPECT_EQ(constants.values.count("$gc_turbInfo"), 0u);

   // The values are read at each draw, and a deleted cover leaves the constants alone.
   cover->shaderValues().fadeParams.set(20.0f, 40.0f);
   processed.applySceneConstants(nullptr, data, 0);
   EXPECT_EQ(constants.values["$gc_fadeParams"], (std::vector<F32>{20.0f, 40.0f}));
   delete cover;
   constants.values.clear();
   processed.applySceneConstants(nullptr, data, 0);
   EXPECT_EQ(constants.values.count("$gc_fadeParams"), 0u);

   // Any other user object, or none, still gets handles, holding no ground cover.
   SimObject other;
   // The cast gives both entries of the list one pointer type, without which the loop could not
   // deduce it.
   for (SimObject* userObject : {&other, static_cast<SimObject*>(nullptr)})
   {
      std::unique_ptr<ShaderFeatureConstHandles> handles(
          foliage.newConstHandles(processed.shader, userObject));
      ASSERT_NE(handles, nullptr);
      EXPECT_EQ(static_cast<GroundCoverShaderConstHandles&>(*handles).mGroundCover.get(), nullptr);
   }
}

TEST_F(ProcessedMaterialTest, ListEntriesThatFailFallBackToTheWarningMaterial)
{
   Material* good = makeMaterial("ListGood");
   eval("new Material(WarningMaterial) { diffuseColor[0] = \"1 0 1 1\"; };");
   // A custom material needing a newer device and without fallback never compiles.
   eval("new CustomMaterial(ListTooNew) { version = 9.0; };");
   Material* tooNew = material("ListTooNew");
   ASSERT_TRUE(good && tooNew);
   MaterialList list;
   list.push("ListGood", good);
   list.push("ListTooNew", tooNew);
   // An entry without a material stays without an instance. It does not get the warning material,
   // which is for materials that exist and fail to compile, and it prints no error.
   list.push("nothing", nullptr);
   manager().updateFeatureSets();
   mCapture.clear();
   list.initMatInstances(everything, &format);

   ASSERT_NE(list.getMaterialInst(0), nullptr);
   EXPECT_EQ(list.getMaterialInst(0)->getMaterial(), good);
   EXPECT_TRUE(list.getMaterialInst(0)->hasPass(0));
   ASSERT_NE(list.getMaterialInst(1), nullptr);
   EXPECT_EQ(list.getMaterialInst(1)->getMaterial(), material("WarningMaterial"));
   EXPECT_TRUE(list.getMaterialInst(1)->hasPass(0));
   EXPECT_EQ(list.getMaterialInst(2), nullptr);
   EXPECT_EQ(linesAt(2), std::vector<std::string>(
                             {"MaterialList::initMatInstances - failed to initialize material instance for "
                              "'ListTooNew'"}));
}

TEST_F(ProcessedMaterialTest, CompiledListEntriesCarryTheHooksTheirMaterialsAskFor)
{
   eval("new Material(HookPlain) {};");
   eval("new Material(HookHidden) { includedInReflections = false; };");
   eval("new Material(HookGlowing) { glow[0] = true; };");
   // What each material should bring along: reflection unless its script turns that off, and glow
   // when a stage glows. The third row has both, so one hook must not push out the other.
   struct Case
   {
      const char* name;
      bool reflection;
      bool glow;
   };
   const Case cases[] = {
       {"HookPlain", true, false}, {"HookHidden", false, false}, {"HookGlowing", true, true}};
   MaterialList list;
   // The list is filled completely before anything is compiled, and initMatInstances then works
   // through it, so the index in the list and in the table of cases stays the same.
   for (const Case& c : cases)
      list.push(c.name, material(c.name));
   manager().updateFeatureSets();
   list.initMatInstances(everything, &format);
   for (U32 i = 0; i < 3; i++)
   {
      MatInstance* instance = list.getMaterialInst(i);
      ASSERT_NE(instance, nullptr) << cases[i].name;
      EXPECT_EQ(instance->findHook(ReflectionMaterialHook::Type) != nullptr, cases[i].reflection)
          << cases[i].name;
      EXPECT_EQ(instance->findHook(RenderGlowMgr::GlowMaterialHook::Type) != nullptr, cases[i].glow)
          << cases[i].name;
   }
}

TEST_F(ProcessedMaterialTest, CompileDefinedMaterialsBuildsEveryFormatAndKeepsNothing)
{
   // The one material defined here, which is why a single heading is expected in the output.
   makeMaterial("Compiled");
   manager().updateFeatureSets();
   const U32 before = ProcessedMaterial::liveCount();
   // Taking the calls also empties the record, so the count at the end covers the command alone.
   device().takeCalls();
   mCapture.clear();
   eval("compileDefinedMaterials();");
   const std::vector<std::string> lines = linesAt(0);
   // One heading, eight vertex formats and six mesh variants, in that order: fifteen lines in all.
   const std::vector<std::string> expected = {"Precompiling material Compiled...",
                                              "**GFXVertexPT...",
                                              "**GFXVertexPC...",
                                              "**GFXVertexPCN...",
                                              "**GFXVertexPCT...",
                                              "**GFXVertexPNT...",
                                              "**GFXVertexPNTT...",
                                              "**GFXVertexPCNT...",
                                              "**GFXVertexPNTTB...",
                                              "**TSMesh Variant 1...",
                                              "**TSMesh Variant 2...",
                                              "**TSMesh Variant 3...",
                                              "**TSMesh Variant 4...",
                                              "**TSMesh Variant 5...",
                                              "**TSMesh Variant 6..."};
   EXPECT_EQ(lines, expected);
   EXPECT_EQ(ProcessedMaterial::liveCount(), before);
   // The shaders stay compiled for the draws to come.
   U32 compiles = 0;
   for (const std::string& call : device().takeCalls())
      compiles += call.rfind("compile ", 0) == 0 ? 1 : 0;
   EXPECT_GT(compiles, 0u);
}

TEST_F(ProcessedMaterialTest, SceneConstantsVaryByDrawWithAnObjectSpaceEyeATextureAnimationOrACubeReflection)
{
   Material* m = makeMaterial("Varying");
   struct Case
   {
      const char* what;
      std::vector<std::string> names;
      bool varies;
   };
   // What the shader declares decides, since all rows share one material. The eye in the world is
   // the same for all objects of a view, while the eye in object space, an animated texture matrix
   // and the eye for cube reflections differ by object or material instance.
   const Case cases[] = {
       {"flat", {"$diffuseMaterialColor", "$visibility", "$eyePosWorld", "$fogData"}, false},
       {"object-space eye", {"$diffuseMaterialColor", "$eyePos"}, true},
       {"texture animation", {"$diffuseMaterialColor", "$texMat"}, true},
       {"cube-map reflection", {"$diffuseMaterialColor", "$cubeEyePos"}, true},
   };
   for (const Case& entry : cases)
   {
      OnePassMaterial processed(*m, entry.names);
      EXPECT_EQ(processed.sceneConstantsVaryByDraw(0), entry.varies) << entry.what;
      // A pass the material does not have is never taken for one that stays.
      EXPECT_TRUE(processed.sceneConstantsVaryByDraw(1)) << entry.what;
   }
}

TEST_F(ProcessedMaterialTest, TextureAnimationMatricesFollowTheStageAnimation)
{
   struct Case
   {
      const char* name;
      const char* fields;
      U32 advanceMs;
      // Found at indices 3, 7 and 11 of the sixteen values, the last column of the first three
      // rows.
      F32 x, y, z; // "$texMat" translation
      F32 nextX;   // "$nextFrameTexMat" x translation
      F32 interpolant;
      // An instance's scroll override: while on, the offset is the factors times the scroll
      // direction and the rotation its own, instead of the clock's.
      bool overridden = false;
      Point2F factors = Point2F(0.0f, 0.0f);
      F32 rotation = 0.0f;
      F32 cosAngle = 1.0f; // "$texMat" (0, 0), checked for rotating stages
   };
   // Rounded to single precision, so its cosine is only very nearly 0. The comparison's tolerance
   // covers the difference.
   const F32 halfPi = 1.5707964f;
   // Flags: 1 scroll, 2 rotate, 4 wave, 16 sequence.
   const Case cases[] = {
       {"scroll", "animFlags[0] = 1; scrollDir[0] = \"1 0.5\"; scrollSpeed[0] = 0.5;", 500, 0.25f, 0.125f,
        1.0f, 0.25f, 0.0f},
       // A quarter wave of amplitude 2 drives the scroll instead of the offset.
       {"waveScroll",
        "animFlags[0] = 5; scrollDir[0] = \"1 0.5\"; waveFreq[0] = 0.5; "
        "waveAmp[0] = 2;",
        500, 2.0f, 1.0f, 1.0f, 2.0f, 0.0f},
       // Frame 2 of segments 0.25 wide; without blending the next matrix is the unsequenced one.
       {"sequence", "animFlags[0] = 16; sequenceFramePerSec[0] = 4; sequenceSegmentSize[0] = 0.25;", 500,
        0.5f, 0.0f, 0.0f, 0.0f, 0.0f},
       {"blended",
        "animFlags[0] = 16; sequenceFramePerSec[0] = 4; sequenceSegmentSize[0] = 0.25; "
        "blendImageSequence[0] = true;",
        625, 0.5f, 0.0f, 0.0f, 0.75f, 0.5f},
       // Code drives the animation: the clock does not move it.
       {"codeControlled",
        "animFlags[0] = 1; scrollDir[0] = \"1 0\"; scrollSpeed[0] = 1; "
        "codeControlledAnim = true;",
        500, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
       {"rotate", "animFlags[0] = 2; rotSpeed[0] = 1;", 500, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f, false,
        Point2F(0.0f, 0.0f), 0.0f, std::cos(0.5f)},
       {"scrollOverridden", "animFlags[0] = 1; scrollDir[0] = \"1 0.5\"; scrollSpeed[0] = 0.5;", 500, 0.5f,
        1.0f, 1.0f, 0.5f, 0.0f, true, Point2F(0.5f, 2.0f)},
       {"rotateOverridden", "animFlags[0] = 2; rotSpeed[0] = 1;", 500, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f, true,
        Point2F(0.0f, 0.0f), halfPi, 0.0f},
   };
   for (const Case& test : cases)
   {
      SCOPED_TRACE(test.name);
      // Each row has a material of its own whose animation starts at zero, so the time that passed
      // for earlier rows does not add to its offsets.
      eval((std::string("new Material(Anim_") + test.name + ") { " + test.fields + " };").c_str());
      Material* m = material((std::string("Anim_") + test.name).c_str());
      ASSERT_NE(m, nullptr);
      OnePassMaterial processed(*m);
      RecordedConstants& constants = *processed.shader->buffer;
      Sim::advanceTime(test.advanceMs);
      manager().updateTime();
      // Set before the constants are applied, since it replaces the clock's offset or rotation in
      // the matrix that this call sends.
      processed.setScrollOverride(test.overridden, test.factors, test.rotation);
      SceneData data;
      data.init(nullptr);
      processed.applySceneConstants(nullptr, data, 0);
      const std::vector<F32>& texMat = constants.values["$texMat"];
      ASSERT_EQ(texMat.size(), 16u);
      EXPECT_NEAR(texMat[3], test.x, 1e-5f);
      EXPECT_NEAR(texMat[7], test.y, 1e-5f);
      EXPECT_NEAR(texMat[11], test.z, 1e-5f);
      if (m->mAnimFlags[0] & Material::Rotate)
      {
         // The first entry of a rotation matrix is the cosine of its angle. The translation of 0.5
         // and 0.5 in the same rows does not change with the angle.
         EXPECT_NEAR(texMat[0], test.cosAngle, 1e-5f);
      }
      // The override changes what this draw sends, not the material's clock, which all its
      // instances share.
      if (test.overridden)
      {
         const U32 flags = m->mAnimFlags[0];
         // The clock keeps running under the override: half a second at speed 0.5 is an offset of
         // 0.25, and at one radian a second it is a rotation of 0.5.
         EXPECT_NEAR(m->stageAnimation(0).scrollOffset.x, (flags & Material::Scroll) ? 0.25f : 0.0f, 1e-5f);
         EXPECT_NEAR(m->stageAnimation(0).rotPos, (flags & Material::Rotate) ? 0.5f : 0.0f, 1e-5f);
      }
      ASSERT_EQ(constants.values["$nextFrameTexMat"].size(), 16u);
      EXPECT_NEAR(constants.values["$nextFrameTexMat"][3], test.nextX, 1e-5f);
      EXPECT_NEAR(constants.values["$frameInterpolant"][0], test.interpolant, 1e-5f);
   }
}

TEST_F(ProcessedMaterialTest, WaveValuesByType)
{
   // The wave position after one second is the fraction of the frequency.
   struct Case
   {
      const char* type;
      F32 frequency;
      F32 amplitude;
      F32 expected;
   };
   // With one second passed, the position in the wave equals the frequency. A sine at 0.25 is at
   // its peak, 1 x 2 = 2. A triangle rises to its peak at a quarter, so 0.125 gives half of 2, as
   // 0.375 does on the way down, and the second half is negative. A square is 0 in the first half
   // and the full amplitude in the second.
   const Case cases[] = {
       {"Sin", 0.25f, 2.0f, 2.0f},       {"Sin", 0.5f, 2.0f, 0.0f},         {"Triangle", 0.125f, 2.0f, 1.0f},
       {"Triangle", 0.375f, 2.0f, 1.0f}, {"Triangle", 0.625f, 2.0f, -1.0f}, {"Triangle", 0.875f, 2.0f, -1.0f},
       {"Square", 0.25f, 2.0f, 0.0f},    {"Square", 0.75f, 2.0f, 2.0f},     {"Pulse", 0.25f, 0.5f, 0.75f},
       {"Pulse", 0.25f, 0.0f, 0.0f},
   };
   for (const Case& test : cases)
   {
      SCOPED_TRACE(std::string(test.type) + " " + std::to_string(test.frequency));
      Material* m = makeMaterial("Waving");
      ASSERT_NE(m, nullptr);
      eval((std::string("Waving.waveType[0] = ") + test.type + "; Waving.waveFreq[0] = " +
            std::to_string(test.frequency) + "; Waving.waveAmp[0] = " + std::to_string(test.amplitude) + ";")
               .c_str());
      Sim::advanceTime(1000);
      manager().updateTime();
      // Called by hand, because this test reads the wave value directly and applies no constants.
      m->updateTimeBasedParams();
      OnePassMaterial processed(*m);
      EXPECT_NEAR(processed.waveValue(0), test.expected, 1e-5f);
      // Frees the name for the next row, which needs a material whose wave has not advanced yet.
      m->deleteObject();
   }
}

namespace
{
/// A light manager that takes the dynamic-light slots and notes every slot offered to it.
class SlotTakingLightManager : public LightManager
{
public:
   SlotTakingLightManager() : LightManager("Slot Taking", "STLM") {}
   bool isCompatible() const override { return true; }
   void addLightInfoEx(LightInfo*) override {}
   // The return value says whether the light manager took the slot. False leaves the binding to
   // the material; here that is the answer for any kind but the dynamic light.
   bool setLightingTexture(ProcessedMaterial*, U32 kind, U32 stage, const SceneData&,
                           GFXShaderConstBuffer*) override
   {
      // Noted before the decision, so refused slots are in the list too.
      offered.push_back({kind, stage});
      return kind == TexKindDynamicLight;
   }
   std::vector<std::pair<U32, U32>> offered;
};
} // namespace

TEST_F(ProcessedMaterialTest, SlotsBindByTheirKind)
{
   StrongRefPtr<GFXTest::RecordingTexture> own = device().makeTexture("own");
   StrongRefPtr<GFXTest::RecordingTexture> lightmap = device().makeTexture("lightmap");
   StrongRefPtr<GFXTest::RecordingTexture> back = device().makeTexture("back");
   StrongRefPtr<GFXTest::RecordingTexture> reflection = device().makeTexture("reflection");
   StrongRefPtr<GFXTest::RecordingTexture> misc = device().makeTexture("misc");
   // Stands in for what an earlier draw left bound. Finding it afterwards means that the slot was
   // not touched.
   StrongRefPtr<GFXTest::RecordingTexture> stale = device().makeTexture("stale");
   SceneData data;
   data.init(nullptr);
   data.lightmap = lightmap;
   data.backBuffer = back;
   data.reflectionTexture = reflection;
   data.miscTexture = misc;

   // Texture features leave the kind of their slots at 0, so that kind binds the slot's texture too;
   // light slots are left to the light manager (here none takes them: the stage keeps its texture).
   struct BindCase
   {
      U8 kind;
      GFXTextureObject* bound;
      bool usesBackBuffer;
   };
   const std::vector<BindCase> cases = {
       {TexKindNone, own, false},
       {TexKindStandard, own, false},
       {TexKindNormalMap, own, false},
       {TexKindDetailNormalMap, own, false},
       {TexKindLayer1, own, false},
       {TexKindLayer3, own, false},
       {TexKindLightmap, lightmap, false},
       {TexKindBackBuffer, back, true},
       {TexKindReflectBuffer, reflection, false},
       {TexKindMiscBuffer, misc, false},
       {TexKindDynamicLight, stale, false},
       {TexKindDynamicLightMask, stale, false},
   };
   Material* m = makeMaterial("BoundByKind");
   OnePassMaterial processed(*m);
   PassData& pass = *processed.getPass(0);
   pass.numTex = 2;
   pass.textures[0] = own;
   pass.textures[1] = own;
   pass.texKinds[0] = TexKindStandard;
   for (const BindCase& c : cases)
   {
      SCOPED_TRACE(int(c.kind));
      pass.texKinds[1] = c.kind;
      // Slot 1 is the one under test and slot 2 lies past the pass's two slots. Both start each
      // round with the stale texture, so a result cannot come from the round before.
      device().bindTexture(1, stale);
      device().bindTexture(2, stale);
      processed.bindTextures(nullptr, data, 0);
      EXPECT_EQ(device().pendingTexture(0), own.get());
      EXPECT_EQ(device().pendingTexture(1), c.bound);
      // The slot after the last used one is emptied, so a texture of an earlier draw does not stay
      // visible to this one.
      EXPECT_EQ(device().pendingTexture(2), nullptr);
      // The same pass changes its kind from row to row, so the answer has to follow the slot's
      // current kind.
      EXPECT_EQ(processed.usesBackBuffer(), c.usesBackBuffer);
   }
}

TEST_F(ProcessedMaterialTest, SlotsAreOfferedToTheLightManagerBeforeTheyAreBound)
{
   Material* m = makeMaterial("LightSlots");
   OnePassMaterial processed(*m);
   PassData& pass = *processed.getPass(0);
   pass.numTex = 2;
   pass.texKinds[0] = TexKindDynamicLight;
   pass.texKinds[1] = TexKindLightmap;
   SlotTakingLightManager lights;
   // The manager becomes the active one for as long as the slots are bound. It is a local object,
   // so it has to be deactivated before it goes out of scope.
   lights.activate(nullptr);
   SceneData data;
   data.init(nullptr);
   processed.bindTextures(nullptr, data, 0);
   lights.deactivate();
   // Slot 0 is taken and slot 1 refused, yet both were offered, in slot order.
   EXPECT_EQ(lights.offered,
             (std::vector<std::pair<U32, U32>>{{TexKindDynamicLight, 0}, {TexKindLightmap, 1}}));
}

namespace
{
/// Writes one value to the shader's "$lightColor", as a feature does.
class LightColourFeature : public ShaderFeatureConstHandles
{
public:
   LightColourFeature(GFXShader* shader, F32 value) : mShader(shader), mValue(value) {}
   // Nothing to prepare: the handle is looked up by name at each write.
   void init(GFXShader*) override {}
   void setConsts(const SceneRenderState*, const SceneData&, GFXShaderConstBuffer* buffer) override
   {
      buffer->setFloat(mShader->handleByName("$lightColor"), mValue);
   }

private:
   // Not owned. The shader belongs to the pass, which therefore has to outlive this object's use.
   GFXShader* mShader;
   F32 mValue;
};

/// A light manager that writes the same constant through a feature of its own.
class LightColourManager : public SlotTakingLightManager
{
public:
   LightColourManager(GFXShader* shader, F32 value) : mWriter(shader, value) {}
   void setLightInfo(ProcessedMaterial*, const Material*, const SceneData& sceneData, SceneRenderState* state,
                     U32, GFXShaderConstBuffer* buffer) override
   {
      // Writes through the same kind of object as the feature does, so the two differ only in
      // their value and in when they run.
      mWriter.setConsts(state, sceneData, buffer);
   }

private:
   LightColourFeature mWriter;
};
} // namespace

TEST_F(ProcessedMaterialTest, TheLightManagerWritesAfterTheFeatureConstants)
{
   Material* m = makeMaterial("LightAfterFeatures");
   OnePassMaterial processed(*m);
   // The feature writes 1 and the light manager 2 to the same constant. The later write wins, so
   // the value left in the buffer tells which of them ran last.
   processed.addFeatureConsts(new LightColourFeature(processed.shader, 1.0f));
   LightColourManager lights(processed.shader, 2.0f);
   lights.activate(nullptr);
   SceneData data;
   data.init(nullptr);
   processed.applySceneConstants(nullptr, data, 0);
   lights.deactivate();
   // Both write the same constant: the light manager's value is the one drawn with.
   EXPECT_EQ(processed.shader->buffer->values["$lightColor"], std::vector<F32>{2.0f});
}

namespace
{
/// One pass on a fake shader reading the given per-instance format, with instancing asked for.
class InstancedMaterial : public ProcessedMaterial
{
public:
   InstancedMaterial(Material& material, const GFXVertFormat& vertexFormat, const GFXVertFormat& instancing)
       : ProcessedMaterial(material)
   {
      PassData* pass = new PassData;
      pass->shader = shader = new UniformShader;
      // Set before the handles are looked up and the batch is made: the per-instance format
      // decides how large one record is and whether there is a batch at all.
      shader->setVertexFormats(vertexFormat, instancing);
      mPasses.push_back(pass);
      lookUpHandles(*pass);
      mVertexFormat = &vertexFormat;
      // The feature has to be in the set when createInstanceBatch runs. That call takes it out
      // again if the shader reads nothing per instance.
      mFeatures.insert(MFT_UseInstancing);
      createInstanceBatch();
   }
   bool instanced() const { return mFeatures.contains(MFT_UseInstancing); }
   UniformShader* shader;
};
} // namespace

TEST_F(ProcessedMaterialTest, InstancedBatchesHoldTwoHundredRecords)
{
   Material* m = makeMaterial("Instanced");
   GFXVertFormat instancing;
   // Four elements of four floats make one matrix, 4 x 16 = 64 bytes, the step from record to
   // record used below.
   for (U32 i = 0; i < 4; i++)
      instancing.appendElement("objTrans", GFXDeclTypeFloat4, i, 1);
   InstancedMaterial processed(*m, format, instancing);
   ASSERT_TRUE(processed.instanced());
   RecordedConstants& constants = *processed.shader->buffer;

   SceneData data;
   data.init(nullptr);
   // Setting the pass up places the writes on the first record; each advance moves one record on.
   ASSERT_TRUE(processed.preparePass(nullptr, data, 0));
   U8* first = constants.instanceData();
   ASSERT_NE(first, nullptr);
   // The first record is already in place, so 199 advances succeed and the last of them reaches
   // record 199, counted from 0.
   for (U32 i = 1; i < 200; i++)
   {
      ASSERT_TRUE(processed.advanceInstance()) << i;
      EXPECT_EQ(constants.instanceData(), first + i * 64) << i;
   }
   // The 200th instance fills the batch: nothing may be written past it.
   EXPECT_FALSE(processed.advanceInstance());
   // The write position becomes null when the batch is full, so there is no place left for a 201st
   // record.
   EXPECT_EQ(constants.instanceData(), nullptr);
   EXPECT_EQ(processed.pendingInstances(), 200u);

   // The draw takes the batch, and the next starts empty.
   processed.bindBuffers(nullptr, nullptr);
   EXPECT_EQ(processed.pendingInstances(), 0u);
   EXPECT_TRUE(processed.advanceInstance());
   // After the draw the first advance lands on the first record again, not on the second.
   EXPECT_EQ(constants.instanceData(), first);

   // A shader reading nothing per instance (generated GLSL) draws instances one by one.
   InstancedMaterial plain(*m, format, GFXVertFormat());
   EXPECT_FALSE(plain.instanced());
   // Without a batch the advance must be refused, which makes the caller draw each instance by
   // itself.
   EXPECT_FALSE(plain.advanceInstance());
}

TEST_F(ProcessedMaterialTest, TransformsGiveEveryMatrixOfTheDrawAndTheCubeOnlyToReflections)
{
   Material* m = makeMaterial("TransformSet");
   OnePassMaterial processed(*m);
   RecordedConstants& constants = *processed.shader->buffer;
   // World and view are turned as well as moved, and the projection scales each axis differently.
   // With such matrices a swapped order or a left-out inverse gives other numbers.
   MatrixF world(EulerAnglesF(0.0f, 0.0f, 0.5f));
   world.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   MatrixF view(EulerAnglesF(0.25f, 0.0f, 0.0f));
   view.setPosition(Point3F(0.0f, 0.0f, -10.0f));
   MatrixF projection;
   projection.scale(Point3F(2.0f, 3.0f, 0.5f));
   processed.applyTransforms(world, view, projection, 0);

   // Takes the matrix by value and inverts that copy in place; the comma then returns it. The
   // caller's matrix is left as it was.
   auto inverse = [](MatrixF matrix) { return matrix.inverse(), matrix; };
   MatrixF worldView = view;
   worldView.mul(world);
   MatrixF viewProjection = projection;
   viewProjection.mul(view);
   const struct
   {
      const char* name;
      MatrixF expected;
   } cases[] = {
       {"$worldToCamera", view},      {"$worldToObj", inverse(world)},    {"$cameraToWorld", inverse(view)},
       {"$worldViewOnly", worldView}, {"$viewToObj", inverse(worldView)}, {"$viewProj", viewProjection},
   };
   for (const auto& c : cases)
   {
      ASSERT_EQ(constants.values[c.name].size(), 16u) << c.name;
      // Compared with a tolerance, since the inverses may round differently depending on how they
      // are reached.
      for (U32 i = 0; i < 16; i++)
         EXPECT_NEAR(constants.values[c.name][i], c.expected.m[i], 1e-5f) << c.name << " [" << i << "]";
      EXPECT_EQ(constants.matrixTypes[c.name], GFXConstFloat4x4) << c.name;
   }
   EXPECT_EQ(constants.values.count("$cubeTrans"), 0u) << "no cube map, no reflection";

   // A dynamic cube map reflects: the world's rotation goes as a 3x3 matrix.
   m->mDynamicCubemap = true;
   processed.applyTransforms(world, view, projection, 0);
   EXPECT_EQ(constants.values["$cubeTrans"], std::vector<F32>(world.m, world.m + 16));
   // The recorder keeps all sixteen floats of the world matrix, so the type is what says that only
   // the 3x3 rotation is meant.
   EXPECT_EQ(constants.matrixTypes["$cubeTrans"], GFXConstFloat3x3);
   m->mDynamicCubemap = false;

   // The stage's own per-draw values, with no render target to scale the extrusion by.
   m->mLineWidth[0] = 2.5f;
   m->mEmissionGain[0] = 1.5f;
   m->mReflectionIntensity = 0.75f;
   m->mNormalExtrude[0] = Point4F(3.0f, 1.0f, 0.5f, 0.0f);
   SceneData data;
   data.init(nullptr);
   processed.applySceneConstants(nullptr, data, 0);
   EXPECT_EQ(constants.values["$lineWidth"], std::vector<F32>{2.5f});
   EXPECT_EQ(constants.values["$_EmissionGain"], std::vector<F32>{1.5f});
   // One intensity is repeated over all four values of the constant.
   EXPECT_EQ(constants.values["$fragmentIntensity"], (std::vector<F32>{0.75f, 0.75f, 0.75f, 0.75f}));
   EXPECT_EQ(constants.values["$normalExtrudeMagnitude"], (std::vector<F32>{3.0f, 1.0f, 0.5f, 0.0f}));
   // The value depends on the clock, so only its presence is checked.
   EXPECT_EQ(constants.values.count("$accumTime"), 1u);
}

TEST_F(ProcessedMaterialTest, AStageBlendingTwoWaysSplitsOnceAPassExists)
{
   // The diffuse map lerps by alpha and the detail map multiplies: with no pass made yet they share
   // one, in stage 1 the detail map starts a pass of its own. Stage 0 has no diffuse map, so the
   // material's features hold it only from the pass that was split off.
   StrongRefPtr<GFXTest::RecordingTexture> plain = device().makeTexture("plain");
   Material* m = makeMaterial("TwoStages");
   StagedMaterial processed(*m);
   // Stage 0 gets a detail map alone, so its pass has nothing to split. Stage 1 gets two maps that
   // blend in different ways and has to come out as two passes.
   processed.stage(0, MFT_DetailMap, plain);
   processed.stage(1, MFT_DiffuseMap, plain);
   processed.stage(1, MFT_DetailMap, plain);
   mCapture.clear();
   ASSERT_TRUE(processed.build(everything, &format));
   // The passes in the order they are drawn: the pass of stage 0, then the two of stage 1, where
   // the part that lerps comes before the part that multiplies.
   const struct
   {
      U32 stage;
      S32 blendOp;
      const MaterialFeatureType* feature;
   } passes[] = {{0, Material::None, &MFT_DetailMap},
                 {1, Material::LerpAlpha, &MFT_DiffuseMap},
                 {1, Material::Mul, &MFT_DetailMap}};
   ASSERT_EQ(processed.getNumPasses(), 3u);
   for (U32 i = 0; i < 3; i++)
   {
      const PassData& pass = *processed.getPass(i);
      EXPECT_EQ(U32(pass.stageNum), passes[i].stage) << i;
      EXPECT_EQ(S32(pass.blendOp), passes[i].blendOp) << i;
      EXPECT_TRUE(pass.featureData.features.contains(*passes[i].feature)) << i;
   }
   // The detail map must have moved to the third pass and not been copied there. Left in both, it
   // would be multiplied in twice.
   EXPECT_FALSE(processed.getPass(1)->featureData.features.contains(MFT_DetailMap));
   EXPECT_TRUE(processed.getFeatures().contains(MFT_DiffuseMap));
   // The first split of a stage is no fault.
   EXPECT_TRUE(linesAt(2).empty());
}
