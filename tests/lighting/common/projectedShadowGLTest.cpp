// Projected shadow textures rendered on the OpenGL device (SDL's offscreen driver on Mesa): the
// texture's size, its hand-over to the decal, the messages for the script objects that are missing,
// and the filter effect softening a near shadow.

#include "lighting/common/projectedShadow.h"
#include "support/testPaths.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "gfx/gl/gfxGLShader.h"
#include "lighting/common/basicSceneObjectLightingPlugin.h"
#include "lighting/common/decalManagerDouble.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/materialGLSupport.h"
#include "materials/materialPassData.h"
#include "materials/processedMaterial.h"
#include "math/mFrustum.h"
#include "platformPOSIX/posixVolume.h"
#include "postEffects/postEffectManager.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"

#include <SDL.h>

#include <functional>
#include <memory>

namespace
{
/// A bin that draws whatever its test gives it into the pass's target.
class DrawingBin : public RenderBinManager
{
public:
   // Either callback may be left empty; each is tested first because calling an empty
   // std::function throws. The inspection runs before the drawing, so it sees the state as the
   // pass handed it over.
   void renderElements(SceneRenderState* state) override
   {
      if (inspect)
         inspect(state);
      if (draw)
         draw();
   }
   std::function<void(SceneRenderState*)> inspect;
   std::function<void()> draw;
};

// Both texts are compared with whole captured lines, so they must match the printed messages
// character for character.
const char* const MissingPass = "ProjectedShadow::init() - 'BL_ProjectedShadowRPM' not initialized";
const char* const MissingFilter = "ProjectedShadow::_renderToTexture() - 'BL_ShadowFilterPostFx' not found!";

// Fixture with a private scene, one sun shining straight down and a player box one unit wide and
// two high. The render pass is registered without a name, so each test decides whether the shadow
// can find it.
class ProjectedShadowGL : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      MaterialGLTest::ShaderGenFixture::SetUp();
      // A fatal failure or skip in the base only leaves the base's own SetUp, so it has to be
      // tested here. The members then keep their empty defaults, which TearDown copes with.
      if (HasFatalFailure() || IsSkipped())
         return;
      Sim::startUp();
      mSimStarted = true;
      ShadowMapManager::registerConsoleVariables();
      BasicSceneObjectLightingPlugin::registerConsoleVariables();
      // The recording double stands in for the decal manager before any shadow exists, so the
      // decals of this fixture go through it.
      DecalManager::instance = &decals;
      lighting = std::make_unique<BasicLightManager>();
      lighting->activate(&scene.manager);
      sun.mType = LightInfo::Vector;
      sun.mCastShadows = true;
      sun.setDirection(Point3F(0.0f, 0.0f, -1.0f));
      lighting->setSpecialLight(0, &sun);

      player = scene.addAt(Point3F(-0.5f, -0.5f, 0.0f), Point3F(0.5f, 0.5f, 2.0f), 0x8000);
      pass = new RenderPassManager;
      ASSERT_TRUE(pass->registerWithSim());
   }
   void TearDown() override
   {
      // The shadow goes first, while the decal manager that gave it its decal is still installed.
      shadow.reset();
      if (lighting)
      {
         // The sun is a member that the light manager knows only by pointer, so it is unregistered
         // before the manager is switched off and destroyed.
         lighting->unregisterAllLights();
         lighting->deactivate();
      }
      lighting.reset();
      DecalManager::instance = nullptr;
      // The pass and its bins go while the device they drew with is still there.
      if (pass && pass->isProperlyAdded())
         pass->deleteObject();
      pass = nullptr;
      MaterialGLTest::ShaderGenFixture::TearDown();
      // Reached with the flag unset when SetUp returned early; then there is nothing to shut down.
      if (mSimStarted)
         Sim::shutDown();
   }

   /// A render from a camera at that distance in front of the player, looking at it.
   std::unique_ptr<SceneRenderState> stateAt(F32 distance)
   {
      // The camera keeps the identity rotation, which looks along +y, and stands at half the
      // player's height. A distance of 20 puts it at (0, -20, 1).
      MatrixF camera;
      camera.setPosition(Point3F(0.0f, -distance, 1.0f));
      // The half width equals the near distance, 0.1, giving a 90 degree horizontal view. 0.1 to
      // 0.075 is the same 4:3 ratio as the 800 x 600 viewport.
      ViewFrustum frustum(false, -0.1f, 0.1f, 0.075f, -0.075f, 0.1f, 1000.0f, camera);
      SceneViewState view(frustum, RectI(0, 0, 800, 600), MatrixF(), MatrixF());
      return std::make_unique<SceneRenderState>(&scene.manager, SPT_Diffuse, view, pass);
   }

   /// Refreshes and draws the shadow for a camera at that distance; the lines printed meanwhile.
   std::vector<std::string> drawFrom(F32 distance, bool placed = true)
   {
      std::unique_ptr<SceneRenderState> state = stateAt(distance);
      // The shadow is created by the first call and kept, so later calls in the same test show how
      // one shadow changes with distance.
      if (!shadow)
         shadow = std::make_unique<ProjectedShadow>(player);
      shadow->refresh(state.get());
      EXPECT_EQ(shadow->isValid(), placed);
      // Capturing starts after the refresh, so the returned lines come from the draw alone.
      ConsoleTest::LevelCapture capture;
      // A shadow that does not want rendering is skipped, which leaves the list empty.
      if (shadow->wantsRender(state.get()))
         shadow->draw(distance, state.get());
      std::vector<std::string> lines;
      for (const ConsoleTest::LevelCapture::Line& line : capture.all())
         lines.push_back(line.text);
      return lines;
   }

   SceneTest::PrivateScene scene;
   LightingTest::RecordingDecalManager decals;
   // Held by pointer so that it is built only after the simulation has started and can be
   // destroyed before it shuts down.
   std::unique_ptr<BasicLightManager> lighting;
   LightInfo sun;
   SceneObject* player = nullptr;
   RenderPassManager* pass = nullptr;
   std::unique_ptr<ProjectedShadow> shadow;
   bool mSimStarted = false;
};
} // namespace

TEST_F(ProjectedShadowGL, WithoutItsRenderPassTheShadowRendersNothing)
{
   // The decal is still placed, as drawFrom expects, but the unnamed pass cannot be looked up. The
   // draw gives up before it makes a texture or notes a draw time.
   EXPECT_EQ(drawFrom(20.0f), std::vector<std::string>{MissingPass});
   EXPECT_FALSE(shadow->texture());
   EXPECT_FALSE(shadow->decal()->customTexture);
   EXPECT_EQ(shadow->lastDrawTime(), 0u);
}

TEST_F(ProjectedShadowGL, TheTextureGoesToTheDecalAndNearShadowsAskForTheirFilter)
{
   // The name is what the shadow looks the pass up by; from here on its draw finds one.
   pass->assignName("BL_ProjectedShadowRPM");
   struct Case
   {
      F32 distance;
      bool filtered;
   };
   // No filter effect exists in this test, so its message tells whether the shadow asked for it:
   // at 20 units it does, at 45 it does not. Both cases must still end with a texture.
   for (const Case& entry : {Case{20.0f, true}, Case{45.0f, false}})
   {
      SCOPED_TRACE(entry.distance);
      const std::vector<std::string> lines = drawFrom(entry.distance);
      EXPECT_EQ(lines, entry.filtered ? std::vector<std::string>{MissingFilter} : std::vector<std::string>{});
      ASSERT_TRUE(shadow->texture());
      // Without a datablock: "$pref::Shadows::textureScalar" (1) x 256.
      EXPECT_EQ(shadow->texture().getWidth(), 256u);
      EXPECT_EQ(shadow->texture().getHeight(), 256u);
      EXPECT_EQ(shadow->decal()->customTexture.get(), shadow->texture().get());
   }
   EXPECT_TRUE(GLTest::glErrors().empty());

   // Far enough for the decal to fall below the fade-end size: the texture goes until it grows.
   EXPECT_TRUE(drawFrom(80.0f, false).empty());
   // No draw took place in that call, so the refresh itself let the texture go.
   EXPECT_FALSE(shadow->texture());
   drawFrom(20.0f);
   EXPECT_TRUE(shadow->texture());
}

TEST_F(ProjectedShadowGL, TheShadowsRenderSeesTheCallersCameraWithoutZoneCulling)
{
   pass->assignName("BL_ProjectedShadowRPM");
   // The bin is handed to the pass and goes with it in TearDown. Its callback refers to locals of
   // this test, so nothing may render through the pass after the body ends.
   auto* recorder = new DrawingBin;
   ASSERT_TRUE(recorder->registerWithSim());
   pass->addManager(recorder);
   struct Seen
   {
      // The defaults differ from the values expected below, so a render that never happened cannot
      // satisfy the checks.
      ScenePassType type = SPT_Diffuse;
      MatrixF camera;
      Point2F scale;
      bool zoneCullingOff = false;
   } seen;
   U32 renders = 0;
   recorder->inspect = [&](SceneRenderState* state)
   {
      renders++;
      // The values are copied out because the state belongs to the shadow's own render and is
      // looked at only after it.
      seen = {state->getScenePassType(), state->getCameraTransform(), state->getWorldToScreenScale(),
              state->getCullingState().disableZoneCulling()};
   };

   // A caller whose camera and screen scale differ from what its view alone gives.
   std::unique_ptr<SceneRenderState> state = stateAt(45.0f);
   // The view was built for a camera at (0, -45, 1) without rotation. This one is turned and
   // moved, so a shadow that rebuilt its state from the view alone would be noticed.
   MatrixF camera(EulerAnglesF(0.1f, 0.2f, 0.3f));
   camera.setPosition(Point3F(1.0f, -45.0f, 2.0f));
   state->setCameraTransform(camera);
   state->setWorldToScreenScale(Point2F(123.0f, 456.0f));
   shadow = std::make_unique<ProjectedShadow>(player);
   // Refresh and draw are called directly because drawFrom would build its own state and lose
   // these overrides. At 45 units no filter is asked for.
   shadow->refresh(state.get());
   ASSERT_TRUE(shadow->isValid());
   shadow->draw(45.0f, state.get());

   ASSERT_EQ(renders, 1u);
   EXPECT_EQ(seen.type, SPT_Shadow);
   EXPECT_TRUE(seen.camera == camera);
   EXPECT_TRUE(seen.scale == Point2F(123.0f, 456.0f));
   EXPECT_TRUE(seen.zoneCullingOff);
}

TEST_F(ProjectedShadowGL, TheFilterEffectSoftensANearShadowOnly)
{
   pass->assignName("BL_ProjectedShadowRPM");
   // The shadow's render draws a hard white square over the middle half of its texture.
   auto* square = new DrawingBin;
   ASSERT_TRUE(square->registerWithSim());
   pass->addManager(square);
   square->draw = [this]
   {
      GFXRenderStateDesc desc;
      // Without depth test and culling the square reaches the texture whatever the winding or
      // depth contents.
      desc.setDepthTest(false, false);
      desc.setCulling(GFXCullNone);
      mDevice->applyStateBlock(mDevice->stateBlockFor(desc));
      mDevice->applyClipRect(RectI(0, 0, 256, 256));
      // Columns 64 to 191 become white, 128 of the 256.
      fillRect(64, 64, 192, 192, ColorI(255, 255, 255, 255));
   };

   // The native root is mounted so that the scripts can be opened by absolute path. The reference
   // has to live until the unmount at the end.
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   // A manager that already existed is left alone; only one created here is destroyed.
   const bool ownsEffects = PostEffectManager::get() == nullptr;
   if (ownsEffects)
      PostEffectManager::createGlobal();
   // Opened before the scripts run, so messages from loading them are included in the level check
   // at the end.
   ConsoleTest::LevelCapture capture;
   const std::string scripts = VL2Test::sourcePath("/game/core/scripts/");
   for (const char* file : {"shaders.cs", "postFx.cs"})
      Con::evaluateScript(("exec(\"" + scripts + file + "\");").c_str());

   // One row through the square's middle, read from the shadow's texture.
   auto row = [this]
   {
      GFXTextureTargetRef target = mDevice->newTextureTarget();
      target->attachTexture(GFXTextureTarget::Color0, shadow->texture());
      mDevice->bindRenderTarget(target);
      // glReadPixels bypasses the device and reads whatever framebuffer GL has bound, so the
      // pending target must be flushed first.
      mDevice->flushRenderTarget();
      std::vector<U8> pixels(256 * 4);
      gGL.glReadPixels(0, 128, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      // The window target comes back before anything else is drawn, so later drawing does not land
      // in the shadow's texture.
      mDevice->bindRenderTarget(windowTarget());
      std::vector<int> red;
      // Four bytes per pixel with red first, so pixel 64 is read at byte 256.
      for (U32 x = 0; x < 256; x++)
         red.push_back(pixels[x * 4]);
      return red;
   };
   // Counts the grey pixels, those from 9 to 246, rather than answering yes or no. The values 0,
   // 100 and 255 give 1.
   auto isSoftAtTheEdge = [](const std::vector<int>& red)
   {
      int between = 0;
      for (int value : red)
         between += value > 8 && value < 247;
      return between;
   };

   // Far: the edges stay hard. Near: a band of grey on each side of each edge, and the inside and
   // the outside keep their values.
   EXPECT_TRUE(drawFrom(45.0f).empty());
   std::vector<int> hard = row();
   EXPECT_EQ(isSoftAtTheEdge(hard), 0);
   // Pixel 32 lies midway between the border and the square, pixel 128 at the square's centre.
   EXPECT_EQ(hard[32], 0);
   EXPECT_EQ(hard[128], 255);

   // An empty list now means that the filter was found, since the same distance prints a message
   // without it.
   EXPECT_TRUE(drawFrom(20.0f).empty());
   ASSERT_TRUE(shadow->texture());
   // Checked again because filtering must leave the decal with the texture that the shadow
   // reports.
   EXPECT_EQ(shadow->decal()->customTexture.get(), shadow->texture().get());
   EXPECT_EQ(shadow->texture().getWidth(), 256u);
   std::vector<int> soft = row();
   // Two edges with at least one grey pixel on either side make four.
   EXPECT_GE(isSoftAtTheEdge(soft), 4);
   EXPECT_NEAR(soft[32], 0, 1);
   EXPECT_NEAR(soft[128], 255, 1);
   // Pixel 63 is the last one outside and 64 the first one inside. Both must have left their hard
   // values of 0 and 255, so the blur crosses the edge in both directions.
   EXPECT_GT(soft[63], 8);
   EXPECT_LT(soft[64], 247);

   for (const ConsoleTest::LevelCapture::Line& line : capture.all())
      EXPECT_NE(line.level, 2u) << line.text;
   if (ownsEffects)
      PostEffectManager::destroyGlobal();
   Korvex::FS::mountSystem().unmount(root.get());
}

// The decal material's shader gets the caster's draw position and a quarter of the shadow's length.
TEST_F(ProjectedShadowGL, TheDecalShaderGetsTheCastersPositionAndAQuarterOfTheShadowLength)
{
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   for (const char* script : {"shaders.cs", "lighting.cs"})
      Con::evaluateScript(ConsoleTest::readFile(VL2Test::sourcePath("/game/core/scripts/") + script).c_str());
   // Away from the origin, so the zeros that the position array starts with cannot pass for the
   // caster's position.
   MatrixF placed;
   placed.setPosition(Point3F(1.0f, 2.0f, 0.5f));
   player->setTransform(placed);
   pass->assignName("BL_ProjectedShadowRPM");
   drawFrom(20.0f);

   MatInstance* instance = shadow->decalData()->materialInstance;
   ASSERT_TRUE(instance && instance->processedMaterial());
   ProcessedMaterial* processed = instance->processedMaterial();
   F32 position[3] = {0.0f, 0.0f, 0.0f};
   F32 length = 0.0f;
   ASSERT_TRUE(MaterialGLTest::readPassUniform(*processed, "shadowCasterPosition", position));
   ASSERT_TRUE(MaterialGLTest::readPassUniform(*processed, "shadowLength", &length));
   EXPECT_EQ(Point3F(position[0], position[1], position[2]), player->getDrawPosition());
   // A zero length would make the quarter check below hold trivially. A length of 10 gives the
   // shader 2.5.
   EXPECT_GT(shadow->shadowLength(), 0.0f);
   EXPECT_FLOAT_EQ(length, shadow->shadowLength() * 0.25f);
   shadow.reset();
   Korvex::FS::mountSystem().unmount(root.get());
}
