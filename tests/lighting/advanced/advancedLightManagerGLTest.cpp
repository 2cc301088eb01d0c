// Deferred lighting's manager and light bin on the OpenGL device (SDL's offscreen driver on Mesa):
// activation and deactivation, the bins it makes, the frame's lights in drawing order, the light
// fields of light objects, the light materials' macros and constants, and the extra pass of
// lights baked into light maps.

#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simTestSupport.h"
#include "gameObjects/world/levelInfo.h"
#include "gfx/gfxShader.h"
#include "lighting/advanced/deferredShadingFeatures.h"
#include "lighting/sceneLight.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowLightConstantSet.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/customMaterial.h"
#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "materials/materialPassData.h"
#include "materials/processedCustomMaterial.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "scene/sceneTestSupport.h"
#include "shaderGeneration/featureType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// A light object as scripts see it: one light and the storage its light fields point at.
class AdvancedTestLight : public SimObject, public ISceneLight
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(AdvancedTestLight);
   // Declares the manager's light settings at the offset of mLightFields. Scripts can then write
   // TestSpot.texSize, while the value itself ends up in the light's own parameter extension, as
   // the field test checks.
   static void initPersistFields()
   {
      AdvancedLightManager::declareLightSettings(Offset(mLightFields, AdvancedTestLight));
      Parent::initPersistFields();
   }
   // The object owns its light. Deleting null does nothing, so an object that was never given a
   // light goes the same way.
   ~AdvancedTestLight() override { delete light; }
   // Submits nothing: a test that needs lights in the bin registers them itself.
   void submitLights(LightManager*, bool) override {}
   LightInfo* getLightInfo() override { return light; }

   LightInfo* light = nullptr;
   LightFieldStorage mLightFields;
};
IMPLEMENT_CONOBJECT(AdvancedTestLight);

// Runs script text and gives its result, with a null result turned into the empty string, so "no
// value" can be compared with "".
std::string eval(const char* text)
{
   const char* result = Con::evaluateScript(text);
   return result ? result : "";
}

// Global because the signal calls a plain function, which has no fixture to store into. SetUp
// empties it for each test.
std::vector<std::string> gSignals;
void recordSignal(const char* id, bool activated)
{
   gSignals.push_back(std::string(id) + (activated ? "+" : "-"));
}

bool hasGlobalMacro(const char* name)
{
   for (const GFXShaderMacro& macro : GFXShader::globalMacros())
      if (macro.name == String(name))
         return true;
   return false;
}

// Copies the names into a std::vector so that one comparison covers both the macros and their
// order.
std::vector<std::string> macroNames(const Vector<GFXShaderMacro>& macros)
{
   std::vector<std::string> names;
   for (const GFXShaderMacro& macro : macros)
      names.push_back(macro.name.chars());
   return names;
}

// Applies the modelview matrix and no projection, so with an identity matrix the vertex positions
// are clip coordinates.
const char* const kLightVertexShader = "in vec4 vPosition;\n"
                                       "uniform mat4 modelview;\n"
                                       "void main()\n"
                                       "{\n"
                                       "   gl_Position = modelview * vPosition;\n"
                                       "}\n";
// Makes the constants readable from a pixel: colour times lightMapParams, plus the two attenuation
// values in red and green. Blue and alpha get no attenuation.
const char* const kLightPixelShader =
    "uniform vec4 lightMapParams;\n"
    "uniform vec4 lightColor;\n"
    "uniform vec2 lightAttenuation;\n"
    "out vec4 OUT_col;\n"
    "void main()\n"
    "{\n"
    "   OUT_col = lightMapParams * lightColor + vec4(lightAttenuation, 0.0, 0.0);\n"
    "}\n";

class AdvancedLightingGL : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
      // be tested again here before anything is built on the device.
      if (HasFatalFailure() || IsSkipped())
         return;
      // The file system object is kept in mRoot because TearDown needs the same pointer to unmount
      // it.
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      Sim::startUp();
      // Tells TearDown that there is a Sim to shut down; it stays false when SetUp returned early.
      mSimStarted = true;
      ShadowMapManager::registerConsoleVariables();
      ShadowMapManager::createGlobal();
      AdvancedLightBinManager::registerConsoleVariables();
      // The manager's bins are expected in the pass of this name, so it must be registered before
      // a test activates the lighting.
      pass = new RenderPassManager;
      ASSERT_TRUE(pass->registerWithSimNamed("DiffuseRenderPassManager"));
      SimTest::inRoot(pass);
      LightManager::activateSignal().insertByOrder(&recordSignal);
      gSignals.clear();
   }
   // Undoes SetUp from the top down. The lighting is deactivated first, while the Sim, the shadow
   // map manager and the render pass its bins belong to still exist; a test may therefore end with
   // the lighting active.
   void TearDown() override
   {
      if (lighting.isActive())
         lighting.deactivate();
      LightManager::activateSignal().removeDelegate(&recordSignal);
      if (mSimStarted)
      {
         ShadowMapManager::destroyGlobal();
         Sim::shutDown();
      }
      if (mRoot)
         Korvex::FS::mountSystem().unmount(mRoot.get());
      ShaderGenFixture::TearDown();
   }

   /// "AL_PointLightMaterial" as a custom material over a small shader of the light constants.
   void makePointLightMaterial()
   {
      // The material's name is what counts: the bin finds the material for point lights under it.
      // Call this before the bin is first asked for that material, because a missing one is cached
      // as none.
      mGame->folder().write("shaders/light/lightV.glsl", kLightVertexShader);
      mGame->folder().write("shaders/light/lightP.glsl", kLightPixelShader);
      eval("new ShaderData(TestLightShader) { OGLVertexShaderFile = \"shaders/light/lightV.glsl\"; "
           "OGLPixelShaderFile = \"shaders/light/lightP.glsl\"; pixVersion = 3.0; };"
           "new CustomMaterial(AL_PointLightMaterial) { shader = TestLightShader; version = 3.0; };");
   }

   // The caller owns the light. Its type is set after creation, so its shadow settings can still
   // be those of the earlier type until a field write brings them into line. The range of 10 is
   // the one the attenuation figures in the tests rest on.
   static LightInfo* makeLight(S32 type)
   {
      LightInfo* light = LightManager::createLightInfo();
      light->mType = type;
      light->mRange.set(10.0f, 10.0f, 10.0f);
      return light;
   }

   /// Draws the light material over the left half of a black window through every pass of its
   /// instance and expects that colour there, black on the right.
   void expectLightOnLeftHalf(AdvancedLightBinManager::LightMaterialInfo& info, const SceneData& data,
                              const GLTest::Rgb& colour)
   {
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
      LightMatInstance* instance = info.matInstance.get();
      // With the instance passed along, the helper steps through the light material's passes, so
      // the second pass of a baked light is blended over the first before the colour is read.
      MaterialGLTest::drawLeftHalf(mDevice, *instance->processedMaterial(), data, -1.0f, instance);
      expectLeftHalfColour(colour, 2);
   }

   // Belongs to the fixture and starts inactive; each test that needs it active calls activate
   // itself.
   AdvancedLightManager lighting;
   RenderPassManager* pass = nullptr;
   bool mSimStarted = false;
   Korvex::FS::FileSystemRef mRoot;
};
} // namespace

TEST_F(AdvancedLightingGL, ActivationBuildsTheDeferredFrameAndDeactivationTakesItDown)
{
   // The callbacks must exist before activation, which calls the first of them. Each appends to
   // $alLog, so the text at the end shows the order and number of calls.
   eval("function onLightManagerActivate(%name) { $alLog = $alLog @ \"+\" @ %name; }"
        "function onLightManagerDeactivate(%name) { $alLog = $alLog @ \"-\" @ %name; }"
        "$alLog = \"\";");
   SceneTest::PrivateScene scene;
   // Switched off beforehand, so that finding it on afterwards proves that activation did it.
   scene.manager.setPostEffectFog(false);
   lighting.activate(&scene.manager);

   EXPECT_TRUE(hasGlobalMacro("KORVEX_ADVANCED_LIGHTING"));
   EXPECT_TRUE(scene.manager.usePostEffectFog());
   EXPECT_NE(dynamic_cast<DeferredRTLightingFeat*>(ShaderGenFeatureMgr::get().featureFor(MFT_RTLighting)),
             nullptr);
   AdvancedLightBinManager* lightBin = lighting.lightBin();
   RenderPrePassMgr* prePass = lighting.prePassBin();
   ASSERT_NE(lightBin, nullptr);
   ASSERT_NE(prePass, nullptr);
   EXPECT_EQ(Sim::lookupObject("AL_LightBinMgr"), lightBin);
   EXPECT_EQ(Sim::lookupObject("AL_PrePassBin"), prePass);
   EXPECT_EQ(lightBin->getRenderPass(), pass);
   EXPECT_EQ(prePass->getRenderPass(), pass);
   // The small step puts the light bin directly behind the pre-pass.
   EXPECT_FLOAT_EQ(lightBin->getRenderOrder(), prePass->getRenderOrder() + 0.01f);
   // llvmpipe renders to and blends 16-bit float targets.
   EXPECT_EQ(lightBin->targetFormat(), GFXFormatR16G16B16A16F);
   EXPECT_EQ(prePass->targetFormat(), GFXFormatR16G16B16A16F);
   EXPECT_TRUE(MaterialManager::get()->isPrePassEnabled());
   EXPECT_NE(NamedTexTarget::findByName("lightinfo"), nullptr);
   EXPECT_TRUE(ShadowMapManager::get()->isActive());

   // From here each thing activation set up is checked to be gone: macro, lighting feature, both
   // named bins, the "lightinfo" target and the active shadow maps.
   lighting.deactivate();
   EXPECT_FALSE(hasGlobalMacro("KORVEX_ADVANCED_LIGHTING"));
   EXPECT_EQ(ShaderGenFeatureMgr::get().featureFor(MFT_RTLighting), nullptr);
   EXPECT_EQ(Sim::lookupObject("AL_LightBinMgr"), nullptr);
   EXPECT_EQ(Sim::lookupObject("AL_PrePassBin"), nullptr);
   EXPECT_EQ(lighting.lightBin(), nullptr);
   EXPECT_EQ(NamedTexTarget::findByName("lightinfo"), nullptr);
   EXPECT_FALSE(ShadowMapManager::get()->isActive());

   // The signal carries the id, the script callbacks the name.
   EXPECT_EQ(gSignals, (std::vector<std::string>{"ADVLM+", "ADVLM-"}));
   EXPECT_EQ(eval("return $alLog;"), "+Advanced Lighting-Advanced Lighting");
}

TEST_F(AdvancedLightingGL, AnExistingPrePassBinIsKeptAndServesTheLights)
{
   // A pre-pass bin that the test itself adds to the pass, under a name of its own, before the
   // manager activates.
   RenderPrePassMgr* existing = new RenderPrePassMgr(true, GFXFormatR16G16B16A16F);
   ASSERT_TRUE(existing->registerWithSimNamed("LevelPrePass"));
   pass->addManager(existing);
   existing->setRenderOrder(0.5f);

   lighting.activate(nullptr);
   // prePassBin answers the bin the manager made itself, so it is null here although the pass has
   // one. The light bin still takes its place from the existing bin: 0.5 + 0.01 = 0.51.
   EXPECT_EQ(lighting.prePassBin(), nullptr);
   EXPECT_EQ(Sim::lookupObject("AL_PrePassBin"), nullptr);
   EXPECT_FLOAT_EQ(lighting.lightBin()->getRenderOrder(), 0.51f);
   EXPECT_STREQ(existing->getName(), "LevelPrePass");

   lighting.deactivate();
   EXPECT_EQ(Sim::lookupObject("LevelPrePass"), existing);
   EXPECT_EQ(existing->getRenderPass(), pass);
   // The manager did not make this bin and leaves it alone, so the test deletes it.
   existing->deleteObject();
}

TEST_F(AdvancedLightingGL, ALevelPassesItsLightMapMixOnlyWhenThisManagerActivates)
{
   lighting.activate(nullptr);
   ASSERT_NE(lighting.lightBin(), nullptr);
   // With fewer than two render targets the switch would stay off whatever the level asks, and the
   // last part of the test could not succeed.
   ASSERT_GE(GFXDevice::get()->renderTargetCount(), 2u);
   // The level is not registered anywhere; being constructed is enough for it to hear the
   // activation signal.
   LevelInfo level;
   level.mAdvancedLightmapSupport = true;
   // Another manager, a name in other case or a deactivation leave the bin alone.
   for (const auto& [name, activating] :
        {std::pair<const char*, bool>{"BLM", true}, {"advlm", true}, {"ADVLM", false}})
   {
      LightManager::activateSignal().raise(name, activating);
      EXPECT_FALSE(lighting.lightBin()->lightmapsInPrePass()) << name << activating;
   }
   LightManager::activateSignal().raise("ADVLM", true);
   EXPECT_TRUE(lighting.lightBin()->lightmapsInPrePass());
   // The level's setting is read when the signal arrives, so changing the field takes effect with
   // the next activation signal, and it can turn the switch off as well as on.
   level.mAdvancedLightmapSupport = false;
   LightManager::activateSignal().raise("ADVLM", true);
   EXPECT_FALSE(lighting.lightBin()->lightmapsInPrePass());
}

TEST_F(AdvancedLightingGL, SceneLightsReachTheBinInDrawingOrderAndAreCounted)
{
   lighting.activate(nullptr);
   std::unique_ptr<LightInfo> spot(makeLight(LightInfo::Spot));
   std::unique_ptr<LightInfo> pointA(makeLight(LightInfo::Point));
   std::unique_ptr<LightInfo> pointB(makeLight(LightInfo::Point));
   std::unique_ptr<LightInfo> sun(makeLight(LightInfo::Vector));
   pointB->mBrightness = 0.001f;
   // Registered out of drawing order on purpose: the spot goes first and the sun between the two
   // point lights.
   for (LightInfo* light : {spot.get(), pointA.get(), sun.get(), pointB.get()})
      lighting.registerGlobalLight(light, nullptr);

   const Vector<AdvancedLightBinManager::BinnedLight>& list = lighting.lightBin()->lights();
   // Four lights went in and three are listed: the sun is not among them. The point lights come
   // ahead of the spot, with the later registered one in front.
   ASSERT_EQ(list.size(), 3u);
   EXPECT_EQ(list[0].light, pointB.get());
   EXPECT_EQ(list[1].light, pointA.get());
   EXPECT_EQ(list[2].light, spot.get());
   // The cone is indexed; the sphere is drawn from its vertices alone.
   EXPECT_EQ(list[2].primCount, 30u);
   EXPECT_NE(list[2].primBuffer, nullptr);
   EXPECT_EQ(list[0].primCount, 512u);
   EXPECT_EQ(list[0].primBuffer, nullptr);
   ASSERT_NE(list[0].vertBuffer, nullptr);
   EXPECT_EQ(list[0].vertBuffer->vertexCount(), 1536u);
   EXPECT_EQ(list[2].vertBuffer->vertexCount(), 17u);

   // A light too dim to draw still counts; nothing is ever culled.
   lighting.unregisterAllLights();
   // The default of -1 sets a variable that was never written apart from a count of 0.
   EXPECT_EQ(Con::readIntVariable("lightMetrics::activeLights", -1), 3);
   EXPECT_EQ(Con::readIntVariable("lightMetrics::culledLights", -1), 0);
   EXPECT_TRUE(lighting.lightBin()->lights().empty());
}

// Vertex 0 is the apex and 1 to 16 are the rim. Sixteen side triangles use 48 indices and a fan of
// 14 triangles closes the base with 42, which makes 90.
TEST_F(AdvancedLightingGL, TheConeIsNinetyIndicesOfSeventeenVertices)
{
   U16 indices[90];
   AdvancedLightManager::coneIndices(indices);
   for (U16 index : indices)
      EXPECT_LT(index, 17);
   // Side triangles wrap from the last rim vertex to the first; the base fans from vertex 1.
   EXPECT_EQ(indices[45], 0);
   EXPECT_EQ(indices[46], 16);
   EXPECT_EQ(indices[47], 1);
   EXPECT_EQ(indices[48], 1);
   EXPECT_EQ(indices[89], 15);
}

TEST_F(AdvancedLightingGL, LightFieldsReadAndWriteTheLight)
{
   AdvancedTestLight* spotObject = new AdvancedTestLight;
   spotObject->light = makeLight(LightInfo::Spot);
   ASSERT_TRUE(spotObject->registerWithSimNamed("TestSpot"));
   SimTest::inRoot(spotObject);
   // This one gets no light, so its getLightInfo answers null.
   AdvancedTestLight* empty = new AdvancedTestLight;
   ASSERT_TRUE(empty->registerWithSimNamed("TestEmpty"));
   SimTest::inRoot(empty);

   struct Case
   {
      const char* field;
      const char* written;
      const char* readBack;
   };
   // The rows run in order on the same light, so a field written twice keeps the last value:
   // texSize ends at 4096, which is checked on the light after the loop.
   const Case cases[] = {
       {"texSize", "300", "512"},      // validated to a power of two
       {"texSize", "10000", "4096"},   // and to the limit
       {"shadowType", "PSSM", "Spot"}, // a spot light keeps spot shadows
       {"numSplits", "3", "1"},        // one split outside the sun
       {"attenuationRatio", "2 1 1", "2 1 1"},
       {"shadowDarkenColor", "0.1 0.2 0.3 0.4", "0.1 0.2 0.3 0.4"}, // stored as written
       {"representedInLightmap", "1", "1"},
       {"cookie", "", ""},
   };
   for (const Case& c : cases)
   {
      // Writes and reads back in one script, for example: TestSpot.texSize = "300"; return
      // TestSpot.texSize; which gives 512.
      const std::string script =
          std::string("TestSpot.") + c.field + " = \"" + c.written + "\"; return TestSpot." + c.field + ";";
      EXPECT_EQ(eval(script.c_str()), c.readBack) << c.field << " = " << c.written;
   }
   // Looks at the light's extensions directly, to show that the script fields changed the light
   // itself and not just something the object stores.
   EXPECT_EQ(spotObject->light->getExtension<ShadowMapParams>()->texSize, 4096);
   EXPECT_TRUE(spotObject->light->getExtension<LightMapParams>()->representedInLightmap);

   // An object without a light reads empty and ignores writes.
   EXPECT_EQ(eval("TestEmpty.texSize = 64; return TestEmpty.texSize;"), "");
   EXPECT_EQ(eval("return TestEmpty.shadowDarkenColor;"), "");
}

TEST_F(AdvancedLightingGL, LightFieldsComeInTwoGroupsAndReadTheirDefaults)
{
   const AbstractClassRep* rep = AdvancedTestLight::getStaticClassRep();
   // The comparison includes the order in which the fields were declared, so moving a declaration
   // changes the result as much as renaming one.
   EXPECT_EQ(ConsoleTest::groupFieldNames(rep, "Advanced Lighting"),
             (std::vector<std::string>{"attenuationRatio", "shadowType", "cookie", "texSize",
                                       "overDarkFactor", "shadowDistance", "shadowSoftness", "numSplits",
                                       "logWeight", "fadeStartDistance", "lastSplitTerrainOnly"}));
   EXPECT_EQ(ConsoleTest::groupFieldNames(rep, "Advanced Lighting Lightmap"),
             (std::vector<std::string>{"representedInLightmap", "shadowDarkenColor",
                                       "includeLightmappedGeometryInShadow"}));

   AdvancedTestLight* object = new AdvancedTestLight;
   object->light = makeLight(LightInfo::Spot);
   ASSERT_TRUE(object->registerWithSimNamed("DefaultLight"));
   SimTest::inRoot(object);
   // The light was made before it became a spot light: a write lets its settings follow its type.
   eval("DefaultLight.texSize = 512;");
   const struct
   {
      const char* field;
      const char* value;
   } rows[] = {
       {"attenuationRatio", "0 1 1"},
       {"shadowType", "Spot"}, // read through the shadow types' names, as its type asks
       {"cookie", ""},
       {"texSize", "512"},
       {"overDarkFactor", "2000 1000 500 100"},
       {"shadowDistance", "400"},
       {"shadowSoftness", "0.15"},
       {"numSplits", "1"}, // one split outside the sun
       {"logWeight", "0.91"},
       {"fadeStartDistance", "0"},
       {"lastSplitTerrainOnly", "0"},
       {"representedInLightmap", "0"},
       {"shadowDarkenColor", "0 0 0 -1"},
       {"includeLightmappedGeometryInShadow", "0"},
   };
   for (const auto& row : rows)
      EXPECT_EQ(eval((std::string("return DefaultLight.") + row.field + ";").c_str()), row.value)
          << row.field;
}

TEST_F(AdvancedLightingGL, ShadowVisualisationNeedsTheActiveManagerAndARenderedMap)
{
   AdvancedTestLight* object = new AdvancedTestLight;
   object->light = makeLight(LightInfo::Spot);
   object->light->mCastShadows = true;
   ASSERT_TRUE(object->registerWithSimNamed("VizSpot"));
   // Three conditions are tried in turn, and each answers the empty string: no active manager, a
   // name that finds no object, and a shadow map that has not been rendered.
   EXPECT_EQ(eval("return setShadowVizLight(VizSpot);"), "");

   lighting.activate(nullptr);
   EXPECT_EQ(eval("return setShadowVizLight(NoSuchObject);"), "");
   // The map exists but has not rendered yet.
   ASSERT_NE(object->light->getExtension<ShadowMapParams>()->getOrCreateShadowMap(), nullptr);
   EXPECT_EQ(eval("return setShadowVizLight(VizSpot);"), "");
   // The refused calls must not leave a texture target registered either.
   EXPECT_EQ(NamedTexTarget::findByName("AL_ShadowVizTexture"), nullptr);
   // The light takes its shadow map with it, so later tests in this process start without one.
   object->deleteObject();
}

TEST_F(AdvancedLightingGL, LightMaterialMacrosFollowShadowFilterCookieAndDebugSettings)
{
   struct Case
   {
      S32 lightType;
      S32 shadowType;
      bool cookie;
      const char* filterMode;
      bool ssao;
      bool debug;
      std::vector<std::string> macros;
   };
   // A shadow type of -1 stands for no shadow. The first row asks for the high-quality filter and
   // still gets NO_SHADOW alone, since the filter macros go with a shadow.
   const Case cases[] = {
       {LightInfo::Point, -1, false, "SoftShadowHighQuality", false, false, {"NO_SHADOW"}},
       // OpenGL always gets the high-quality filter.
       {LightInfo::Spot,
        ShadowType_Spot,
        false,
        "SoftShadowHighQuality",
        false,
        false,
        {"SHADOW_SPOT", "SOFTSHADOW", "SOFTSHADOW_HIGH_QUALITY"}},
       {LightInfo::Spot,
        ShadowType_Spot,
        true,
        "SoftShadow",
        false,
        false,
        {"SHADOW_SPOT", "SOFTSHADOW", "USE_COOKIE_TEX"}},
       {LightInfo::Point, ShadowType_CubeMap, false, "None", false, false, {"SHADOW_CUBE"}},
       {LightInfo::Point,
        ShadowType_DualParaboloidSinglePass,
        false,
        "None",
        false,
        true,
        {"SHADOW_DUALPARABOLOID_SINGLE_PASS", "PSSM_DEBUG_RENDER"}},
       // The ambient-occlusion mask is the sun's alone.
       {LightInfo::Vector, ShadowType_PSSM, false, "None", true, false, {"SHADOW_PSSM", "USE_SSAO_MASK"}},
       {LightInfo::Point, -1, false, "None", true, false, {"NO_SHADOW"}},
   };
   for (const Case& c : cases)
   {
      // The macros follow console variables as well as the arguments, so each row writes all three
      // and inherits nothing from the row before.
      Con::writeVariable("$pref::shadows::filterMode", c.filterMode);
      Con::writeBoolVariable("$AL::UseSSAOMask", c.ssao);
      Con::writeBoolVariable("$AL::PSSMDebugRender", c.debug);
      EXPECT_EQ(macroNames(AdvancedLightBinManager::lightMaterialMacros(c.lightType, c.shadowType, c.cookie)),
                c.macros)
          << "light " << c.lightType << " shadow " << c.shadowType;
   }
   // Console variables outlive the fixture's objects, so the settings are put back for the tests
   // that follow.
   Con::writeVariable("$pref::shadows::filterMode", "SoftShadowHighQuality");
   Con::writeBoolVariable("$AL::UseSSAOMask", false);
   Con::writeBoolVariable("$AL::PSSMDebugRender", false);
}

TEST_F(AdvancedLightingGL, LightConstantsOfAttenuationAndCone)
{
   std::unique_ptr<LightInfo> light(makeLight(LightInfo::Spot));
   ShadowMapParams* params = light->getExtension<ShadowMapParams>();
   const F32 r = 10.0f;
   struct Case
   {
      Point3F ratio;
      Point2F expected;
   };
   // The ratio is divided by its sum, then the linear part by the range and the quadratic part by
   // its square. For (2, 1, 1) the sum is 4, giving 0.25 / 10 = 0.025 and 0.25 / 100 = 0.0025. A
   // ratio of all zeros gives zeros instead of a division by zero.
   const Case cases[] = {
       {Point3F(0.0f, 0.0f, 0.0f), Point2F(0.0f, 0.0f)},
       {Point3F(2.0f, 1.0f, 1.0f), Point2F(0.25f / r, 0.25f / (r * r))},
       {Point3F(0.0f, 1.0f, 1.0f), Point2F(0.5f / r, 0.5f / (r * r))},
   };
   for (const Case& c : cases)
   {
      params->attenuationRatio = c.ratio;
      const Point2F got = AdvancedLightBinManager::LightMaterialInfo::attenuation(light.get());
      EXPECT_NEAR(got.x, c.expected.x, 1e-6f);
      EXPECT_NEAR(got.y, c.expected.y, 1e-7f);
   }

   // An inner cone wider than the outer one counts as the outer one.
   light->mOuterConeAngle = 90.0f;
   light->mInnerConeAngle = 120.0f;
   const Point4F spot = AdvancedLightBinManager::LightMaterialInfo::spotParams(light.get());
   // The outer angle of 90 degrees counts by its half: cos 45 degrees = 0.7071. With the inner
   // cone cut down to the same angle, the second value is 0.
   EXPECT_NEAR(spot.x, std::cos(3.14159265 / 4.0), 1e-6);
   EXPECT_NEAR(spot.y, 0.0f, 1e-6f);
   EXPECT_NEAR(spot.z, 0.0f, 1e-6f);
   EXPECT_EQ(spot.w, 0.0f);
}

TEST_F(AdvancedLightingGL, AFilterModeChangeDropsTheLightMaterials)
{
   makePointLightMaterial();
   AdvancedLightBinManager bin;
   AdvancedLightBinManager::LightMaterialInfo* point = bin.lightMaterialFor(LightInfo::Point, -1, false);
   ASSERT_NE(point, nullptr);
   // A handle is valid when the material's shader uses that constant. The small test shader
   // declares lightColor but not lightSpotParams.
   EXPECT_TRUE(point->lightColor.isValid());
   EXPECT_FALSE(point->lightSpotParams.isValid());
   // A missing material and a type without one are cached as none.
   EXPECT_EQ(bin.lightMaterialFor(LightInfo::Spot, -1, false), nullptr);
   EXPECT_EQ(bin.lightMaterialFor(3, -1, false), nullptr);
   EXPECT_EQ(bin.lightMaterialFor(LightInfo::Point, -1, false), point);
   // The point material and the two lookups that found nothing each take an entry, so a missing
   // material is not searched for again.
   EXPECT_EQ(bin.lightMaterialCount(), 3u);

   for (const char* variable : {"$pref::Shadows::filterMode", "$AL::PSSMDebugRender", "$AL::UseSSAOMask"})
   {
      ASSERT_NE(bin.lightMaterialFor(LightInfo::Point, -1, false), nullptr);
      // Writing a variable's own value back is enough: the materials are dropped on the write,
      // whether or not the value differs. Pointers got from lightMaterialFor must not be kept
      // across such a write, which is why the loop asks anew each time.
      Con::writeVariable(variable, Con::readVariable(variable));
      EXPECT_EQ(bin.lightMaterialCount(), 0u) << variable;
   }
}

TEST_F(AdvancedLightingGL, ALightBakedIntoLightMapsDrawsAnExtraPass)
{
   makePointLightMaterial();
   AdvancedLightBinManager bin;
   AdvancedLightBinManager::LightMaterialInfo* info = bin.lightMaterialFor(LightInfo::Point, -1, false);
   ASSERT_NE(info, nullptr);
   LightMatInstance* instance = info->matInstance.get();
   std::unique_ptr<LightInfo> light(makeLight(LightInfo::Point));
   LightMapParams* lightMap = light->getExtension<LightMapParams>();
   SceneData data = MaterialGLTest::plainSceneData();
   data.lights[0] = light.get();

   struct Case
   {
      bool baked;
      std::vector<GFXStateBlock*> states;
   };
   // A dynamic light draws once. A baked one draws twice: first with the static state, then with
   // the state for light-mapped geometry.
   const Case cases[] = {
       {false, {instance->dynamicLightState()}},
       {true, {instance->staticLightState(), instance->lightmappedGeometryState()}},
   };
   for (const Case& c : cases)
   {
      lightMap->representedInLightmap = c.baked;
      std::vector<GFXStateBlock*> states;
      // preparePass answers false when there are no more passes. The limit of 8 ends the loop
      // should it keep answering true.
      for (U32 pass = 0; instance->preparePass(nullptr, data, pass) && pass < 8; pass++)
      {
         // State changes are held back until they are applied, so the block in force can't be read
         // before this call.
         mDevice->applyPendingStates(false);
         states.push_back(mDevice->appliedStateBlock());
      }
      EXPECT_EQ(states, c.states) << "baked " << c.baked;
   }

   // The extra pass multiplies the light buffer by the source colour, on stencil 2 alone.
   GFXRenderStateDesc base;
   GFXRenderStateDesc dynamicLight;
   GFXRenderStateDesc staticLight;
   GFXRenderStateDesc lightmapped;
   LightMatInstance::lightStateDescs(base, &dynamicLight, &staticLight, &lightmapped);
   // The masks divide the work: 3 covers both stencil bits for a dynamic light, while the two
   // passes of a baked light take bit 1 and bit 2 separately.
   EXPECT_EQ(dynamicLight.stencilMask, 3u);
   EXPECT_EQ(staticLight.stencilMask, 1u);
   EXPECT_EQ(lightmapped.stencilMask, 2u);
   // Zero for the source and the source colour for the destination leave destination x source in
   // the buffer, which is a multiplication.
   EXPECT_EQ(lightmapped.blendSrc, GFXBlendZero);
   EXPECT_EQ(lightmapped.blendDest, GFXBlendSrcColor);
   EXPECT_TRUE(lightmapped.separateAlphaBlendEnable);
   EXPECT_FALSE(staticLight.separateAlphaBlendEnable);
}

TEST_F(AdvancedLightingGL, TheExtraPassMultipliesTheDarkenColourInAndTheFirstPassWhite)
{
   makePointLightMaterial();
   // Both faces, so that the test's quad is drawn whatever its winding; lights add up, as the
   // game's light materials do.
   eval("new GFXStateBlockData(TestLightAdds) { blendDefined = true; blendEnable = true;"
        "   blendSrc = GFXBlendOne; blendDest = GFXBlendOne; blendOp = GFXBlendOpAdd; };"
        "AL_PointLightMaterial.doubleSided = true; AL_PointLightMaterial.stateBlock = TestLightAdds;");
   AdvancedLightBinManager bin;
   AdvancedLightBinManager::LightMaterialInfo* info = bin.lightMaterialFor(LightInfo::Point, -1, false);
   ASSERT_NE(info, nullptr);
   std::unique_ptr<LightInfo> light(makeLight(LightInfo::Point));
   light->mColor = ColorF(0.5f, 0.25f, 0.0f, 1.0f);
   // With the range of 10 this ratio gives the attenuation (0.5 / 10, 0.5 / 100) = (0.05, 0.005)
   // that the shader adds.
   light->getExtension<ShadowMapParams>()->attenuationRatio.set(0.0f, 1.0f, 1.0f);
   LightMapParams* lightMap = light->getExtension<LightMapParams>();
   lightMap->shadowDarkenColor = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   // Sets the colour and attenuation once for both cases. The factor for white or the darken
   // colour is chosen in each pass, so the baked flag can still change in the loop.
   info->applyLightParameters(light.get(), nullptr, MatrixF());
   SceneData data = MaterialGLTest::plainSceneData();
   data.lights[0] = light.get();

   // The shader writes lightMapParams x lightColor + attenuation: the light gives (0.55, 0.255, 0).
   // Baked, the extra pass multiplies that by (0.5 x 0.5 + 0.05, 0.5 x 0.25 + 0.005, 0).
   struct Case
   {
      bool baked;
      GLTest::Rgb colour;
   };
   // In bytes: 0.55 x 255 = 140 and 0.255 x 255 = 65. Baked, 0.55 x 0.3 = 0.165 gives 42 and 0.255
   // x 0.13 = 0.033 gives 8.
   const Case cases[] = {
       {false, {140, 65, 0}},
       {true, {42, 8, 0}},
   };
   for (const Case& c : cases)
   {
      // Names the case in failures reported from inside the shared drawing helper.
      SCOPED_TRACE(c.baked ? "baked" : "dynamic");
      lightMap->representedInLightmap = c.baked;
      expectLightOnLeftHalf(*info, data, c.colour);
   }
}

TEST_F(AdvancedLightingGL, ViewConstantsCarryTheInverseDistancesAndTheEyesDistanceToTheFarPlane)
{
   // A spot light material whose shader shows 1 / near, 1 / far and -(far plane . eye).
   mGame->folder().write("shaders/light/lightV.glsl", kLightVertexShader);
   mGame->folder().write("shaders/light/viewP.glsl", "uniform vec4 zNearFarInvNearFar;\n"
                                                     "uniform float negFarPlaneDotEye;\n"
                                                     "out vec4 OUT_col;\n"
                                                     "void main()\n"
                                                     "{\n"
                                                     "   OUT_col = vec4(zNearFarInvNearFar.zw, "
                                                     "negFarPlaneDotEye, 1.0);\n"
                                                     "}\n");
   // Takes the name under which the bin looks for the spot light's material, and so must exist
   // before the lookup below.
   eval("new ShaderData(TestViewShader) { OGLVertexShaderFile = \"shaders/light/lightV.glsl\"; "
        "OGLPixelShaderFile = \"shaders/light/viewP.glsl\"; pixVersion = 3.0; };"
        "new CustomMaterial(AL_SpotLightMaterial) { shader = TestViewShader; version = 3.0; "
        "doubleSided = true; };");
   AdvancedLightBinManager bin;
   AdvancedLightBinManager::LightMaterialInfo* info = bin.lightMaterialFor(LightInfo::Spot, -1, false);
   ASSERT_NE(info, nullptr);
   // Near 2, far 4; the far plane z = 1 seen from z = 0.5 lies 0.5 ahead.
   info->applyViewParameters(2.0f, 4.0f, Point3F(0.0f, 0.0f, 0.5f), PlaneF(0.0f, 0.0f, 1.0f, -1.0f),
                             PlaneF(0.0f, 0.0f, 1.0f, -4.0f));
   std::unique_ptr<LightInfo> light(makeLight(LightInfo::Spot));
   SceneData data = MaterialGLTest::plainSceneData();
   data.lights[0] = light.get();
   // 1 / 2 and 1 / 4 show as 128 and 64, and the distance of 0.5 as 128.
   expectLightOnLeftHalf(*info, data, GLTest::Rgb{128, 64, 128});
}

TEST_F(AdvancedLightingGL, ALightDrawnOverNoPixelMarksItsShadowMapOccluded)
{
   std::unique_ptr<LightInfo> spot(makeLight(LightInfo::Spot));
   spot->mCastShadows = true;
   LightShadowMap* map = spot->getExtension<ShadowMapParams>()->getOrCreateShadowMap();
   ASSERT_NE(map, nullptr);
   Material material;
   material.mDiffuse[0] = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   material.mDoubleSided = true;
   ProcessedMaterial processed(material);
   ShaderFeatureSet requested;
   requested.insert(MFT_VertTransform);
   requested.insert(MFT_DiffuseColor);
   ASSERT_TRUE(processed.build(requested, GFXVertexPNT::format()));

   struct Case
   {
      bool draws;
      bool occluded;
   };
   // The empty round comes again after the drawn one, to show that the answer follows the latest
   // query and does not stick once the light has been seen.
   for (const Case& c : {Case{false, true}, Case{true, false}, Case{false, true}})
   {
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
      map->beginOcclusionQuery();
      if (c.draws)
         drawLeftHalf(processed);
      map->endOcclusionQuery();
      EXPECT_EQ(map->isOccluded(), c.occluded) << "draws " << c.draws;
   }
}

TEST_F(AdvancedLightingGL, EachShaderKeepsOneSetOfLightConstantsWhileActive)
{
   SceneTest::PrivateScene scene;
   lighting.activate(&scene.manager);
   makePointLightMaterial();
   AdvancedLightBinManager::LightMaterialInfo* point =
       lighting.lightBin()->lightMaterialFor(LightInfo::Point, -1, false);
   ASSERT_NE(point, nullptr);
   // The constants of the material's first pass; its shader is what the manager keeps a set for.
   GFXShaderConstBuffer* buffer = point->matInstance->processedMaterial()->constBuffer(0);
   ASSERT_NE(buffer, nullptr);

   ShadowLightConstantSet* first = lighting.lightingConstantsFor(buffer);
   ASSERT_NE(first, nullptr);
   EXPECT_TRUE(first->isInitialised());
   EXPECT_EQ(first->shader(), buffer->shader());
   EXPECT_EQ(lighting.lightingConstantsFor(buffer), first);
   // A null buffer gets no set and adds none, so the count below stays at one.
   EXPECT_EQ(lighting.lightingConstantsFor(nullptr), nullptr);
   EXPECT_EQ(lighting.constantSetCount(), 1u);

   lighting.deactivate();
   EXPECT_EQ(lighting.constantSetCount(), 0u);
}

TEST_F(AdvancedLightingGL, AMaterialPassGetsTheLightsProjectionAndAWhiteShadowMapWithoutAShadow)
{
   // The shadow-map sampler times the diagonal of the view-to-light projection: white only when
   // the unshadowed light binds the white texture, and the colour shows the projection.
   mGame->folder().write("shaders/light/passV.glsl", kLightVertexShader);
   mGame->folder().write("shaders/light/passP.glsl",
                         "uniform sampler2D shadowMap;\n"
                         "uniform mat4 viewToLightProj;\n"
                         "out vec4 OUT_col;\n"
                         "void main()\n"
                         "{\n"
                         "   OUT_col = texture(shadowMap, vec2(0.5)) * vec4(viewToLightProj[0][0], "
                         "viewToLightProj[1][1], viewToLightProj[2][2], 1.0);\n"
                         "}\n");
   // Binding the sampler to "$dynamiclight" marks its slot as one the light manager fills, so the
   // material itself brings no texture for it.
   eval("new ShaderData(TestPassShader) { OGLVertexShaderFile = \"shaders/light/passV.glsl\"; "
        "OGLPixelShaderFile = \"shaders/light/passP.glsl\"; samplerNames[0] = \"$shadowMap\"; "
        "pixVersion = 3.0; };"
        "new CustomMaterial(TestPassMaterial) { shader = TestPassShader; version = 3.0; "
        "sampler[\"shadowMap\"] = \"$dynamiclight\"; doubleSided = true; };");
   CustomMaterial* custom = dynamic_cast<CustomMaterial*>(Sim::lookupObject("TestPassMaterial"));
   ASSERT_NE(custom, nullptr);
   lighting.activate(nullptr);

   // A point light scaled by (2, 4, 1) projects by its inverse, (0.5, 0.25, 1).
   std::unique_ptr<LightInfo> scaled(makeLight(LightInfo::Point));
   scaled->mTransform.scale(Point3F(2.0f, 4.0f, 1.0f));
   struct Case
   {
      const char* name;
      U32 bin;
      LightInfo* light;
      GLTest::Rgb colour;
   };
   // The expected bytes are the diagonal times 255: 0.5 gives 128, 0.25 gives 64 and 1 gives 255.
   // For the default light the projection is the identity, hence white.
   const Case cases[] = {
       // The pre-pass sets no light constants: the projection stays zero.
       {"pre-pass", SceneData::PrePassBin, scaled.get(), GLTest::Rgb{0, 0, 0}},
       {"scene light", SceneData::RegularBin, scaled.get(), GLTest::Rgb{128, 64, 255}},
       // Without a light the manager's default light (at the origin, unscaled) stands in.
       {"default light", SceneData::RegularBin, nullptr, GLTest::Rgb{255, 255, 255}},
   };
   // The quad is built here and not drawn through the helper, because setLightInfo has to run
   // between preparing the pass and drawing it.
   GFXVertBufferRef quad;
   quad.allocate(mDevice, 4, GFXVertexPNT::format(), sizeof(GFXVertexPNT), GFXBufferKindVolatile);
   GFXVertexPNT* vertices = nullptr;
   quad->lock(0, 4, reinterpret_cast<void**>(&vertices));
   // Four corners in strip order, from x = -1 to 0 over the full height: the left half of the
   // window. The shader reads the position alone, so the other vertex members are left unset.
   const F32 xs[4] = {-1.0f, 0.0f, -1.0f, 0.0f}, ys[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
   for (U32 i = 0; i < 4; i++)
      vertices[i].point.set(xs[i], ys[i], 0.5f);
   quad->unlock();
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // A processed form of its own per case, so no constant is left over from the last one.
      ProcessedCustomMaterial processed(*custom);
      ASSERT_TRUE(processed.build(ShaderFeatureSet(), GFXVertexPNT::format()));
      GFXShaderConstBuffer* buffer = processed.constBuffer(0);
      ASSERT_NE(buffer, nullptr);
      SceneData data = MaterialGLTest::plainSceneData();
      data.binType = c.bin;
      data.lights[0] = c.light;

      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
      // The order matters: the pass is prepared first, then the manager writes its light constants
      // into that pass's buffer, and the transforms follow before the draw.
      ASSERT_TRUE(processed.preparePass(nullptr, data, 0));
      lighting.setLightInfo(&processed, nullptr, data, nullptr, 0, buffer);
      // Identity matrices throughout keep the quad's corners as clip coordinates.
      const MatrixF identity;
      processed.applyTransforms(identity, identity, identity, 0);
      mDevice->bindVertexBuffer(quad);
      mDevice->drawPrims(GFXTriangleStrip, 0, 2);
      expectLeftHalfColour(c.colour, 2);

      // Only the shadow-map and cookie slots are the manager's; a buffer without a shader has none.
      EXPECT_TRUE(lighting.setLightingTexture(&processed, TexKindDynamicLight, 0, data, buffer));
      EXPECT_TRUE(lighting.setLightingTexture(&processed, TexKindDynamicLightMask, 0, data, buffer));
      EXPECT_FALSE(lighting.setLightingTexture(&processed, TexKindStandard, 0, data, buffer));
      EXPECT_FALSE(lighting.setLightingTexture(&processed, TexKindDynamicLight, 0, data, nullptr));
   }
}
