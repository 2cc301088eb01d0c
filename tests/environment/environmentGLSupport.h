#pragma once

// The fixture of the outdoor objects' GL tests (Mesa, offscreen, 128 x 128) under the light manager
// named by the test's parameter: the sim and scene, the core render scripts with the outdoor data,
// a diffuse pass with sky, water and object bins, a camera, a cube to stand in front of things,
// pixel read-back and flat test images.

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "environment/environmentTestSupport.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDrawUtil.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/lightManager.h"
#include "lighting/sceneLight.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/materialGLSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace EnvironmentTest
{
const ColorI kClear(0, 0, 0, 255);
const ColorI kCube(250, 20, 20, 255);

class OutdoorGL : public MaterialGLTest::ShaderGenFixture, public ::testing::WithParamInterface<const char*>
{
protected:
   S32 windowWidth() const override { return 128; }
   S32 windowHeight() const override { return 128; }

   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      Sim::startUp();
      mSimStarted = true;
      SceneManager::createGlobal();
      // The manager came after the device's start: it takes its default features now.
      MaterialManager::get()->updateFeatureSets();
      ShadowMapManager::registerConsoleVariables();
      ShadowMapManager::createGlobal();
      AdvancedLightBinManager::registerConsoleVariables();
      for (const char* script : {"shaders.cs", "lighting.cs", "environment.cs"})
         Con::evaluateScript(
             ConsoleTest::readFile(VL2Test::sourcePath("/game/core/scripts/") + script).c_str());
      pass = new RenderPassManager;
      ASSERT_TRUE(pass->registerWithSimNamed("DiffuseRenderPassManager"));
      SimTest::inRoot(pass);
      Con::evaluateScript("DiffuseRenderPassManager.addManager(new RenderObjectMgr() { binType = \"Sky\";"
                          " renderOrder = 0.1; processAddOrder = 0.1; });"
                          "DiffuseRenderPassManager.addManager(new RenderObjectMgr() { binType = \"Object\";"
                          " renderOrder = 0.5; processAddOrder = 0.5; });"
                          "DiffuseRenderPassManager.addManager(new RenderObjectMgr() { binType = \"Water\";"
                          " renderOrder = 0.6; processAddOrder = 0.6; });");
      ASSERT_EQ(pass->getManagerCount(), 3);
      mBasic = std::make_unique<BasicLightManager>();
      mAdvanced = std::make_unique<AdvancedLightManager>();
      ASSERT_TRUE(SceneManager::global()->setLightManager(GetParam())) << GetParam();
   }
   void TearDown() override
   {
      if (mSimStarted)
      {
         if (LightManager* active = LightManager::getActiveLM())
            active->deactivate();
         Sim::shutDown();
         SceneManager::destroyGlobal();
         ShadowMapManager::destroyGlobal();
      }
      mBasic.reset();
      mAdvanced.reset();
      if (mRoot)
         Korvex::FS::mountSystem().unmount(mRoot.get());
      ShaderGenFixture::TearDown();
   }

   /// The camera at 'position' turned by yaw (from +Y towards +X) and pitch (up), 90 degrees wide
   /// unless the near plane's half width is given, seeing out to 'farDist'.
   void look(F32 yawDegrees, F32 pitchDegrees, const Point3F& position = Point3F(0, 0, 0),
             F32 nearHalfWidth = 0.1f, F32 farDist = 1000.0f)
   {
      const F32 toRadians = 3.1415927f / 180.0f;
      MatrixF camera(EulerAnglesF(-pitchDegrees * toRadians, 0.0f, yawDegrees * toRadians), position);
      mCamera = camera;
      MatrixF view = camera;
      view.inverse();
      device()->setWorldMatrix(view);
      device()->applyFrustumPlanes(-nearHalfWidth, nearHalfWidth, -nearHalfWidth, nearHalfWidth, 0.1f,
                                   farDist, true);
   }

   /// Clears, lets the objects submit, adds the cube (when wanted) to the object bin and renders.
   std::unique_ptr<GBitmap> render(std::initializer_list<SceneObject*> objects, bool withCube = false,
                                   const ColorF& ambient = ColorF(0, 0, 0, 1))
   {
      device()->bindRenderTarget(windowTarget());
      device()->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, kClear, 1.0f, 0);
      SceneRenderState state(SceneManager::global(), SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      state.getCullingState().setDisableZoneCulling(true);
      state.setAmbientLightColor(ambient);
      if (LightManager* lights = LightManager::getActiveLM())
         for (SceneObject* object : objects)
            if (ISceneLight* light = dynamic_cast<ISceneLight*>(object))
               light->submitLights(lights, false);
      for (SceneObject* object : objects)
         object->submitRenderInstances(&state);
      if (withCube)
      {
         ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
         inst->type = RenderInstType::Object().key();
         inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &OutdoorGL::drawCube);
         pass->addInstance(inst);
      }
      pass->runPass(&state);
      return readFrame();
   }

   /// A mesh bin in the diffuse pass, for the objects that submit mesh instances.
   static void addMeshBin()
   {
      Con::evaluateScript("DiffuseRenderPassManager.addManager(new RenderMeshMgr() { binType = \"Mesh\";"
                          " renderOrder = 0.3; processAddOrder = 0.3; });");
   }

   /// A cube 10 ahead of the camera, 4 wide: the middle 26 pixels each way.
   void drawCube(ObjectRenderInst*, SceneRenderState*, MatInstance*)
   {
      GFXRenderStateDesc desc;
      desc.setDepthTest(true, true);
      desc.setCulling(GFXCullNone);
      const Point3F ahead = mCamera.mulV(Point3F(0.0f, 10.0f, 0.0f)) + mCamera.getPosition();
      device()->drawUtilOnDemand()->drawSolidCube(desc, Point3F(4, 4, 4), ahead, kCube, &mCamera);
   }

   static ColorI pixel(GBitmap* frame, U32 x, U32 y)
   {
      const U8* p = frame->getAddress(x, y);
      return ColorI(p[0], p[1], p[2]);
   }
   static bool near(const ColorI& a, const ColorI& b, int tolerance = 2)
   {
      return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
             std::abs(a.blue - b.blue) <= tolerance;
   }
   static std::string text(const ColorI& c)
   {
      return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
   }
   void keep(GBitmap* frame, const char* name) { writePng(frame, outputFolder() + "/" + name + ".png"); }

   /// The rows of column 64 that are not the clear colour.
   static U32 litRows(GBitmap* frame)
   {
      U32 count = 0;
      for (U32 y = 0; y < 128; y++)
         count += !near(pixel(frame, 64, y), kClear);
      return count;
   }

   /// A red road under the camera with its class's editor closed ("<prefix>EditorOpen" and
   /// "<prefix>showRoad" false), open and showing, and open and hiding it: drawn in the first two,
   /// about 'rows' rows of the middle column in its red; nothing in the last.
   void expectDrawnUnlessTheEditorHidesIt(SceneObject* road, const char* prefix, F32 rows,
                                          const char* keepName)
   {
      const struct
      {
         bool editorOpen;
         bool showRoad;
         bool drawn;
      } cases[] = {{false, false, true}, {true, true, true}, {true, false, false}};
      for (const auto& c : cases)
      {
         const std::string settings = std::string(prefix) +
                                      "EditorOpen = " + (c.editorOpen ? "true" : "false") + "; " + prefix +
                                      "showRoad = " + (c.showRoad ? "true" : "false") + ";";
         Con::evaluateScript(settings.c_str());
         std::unique_ptr<GBitmap> frame = render({road});
         ASSERT_NE(frame, nullptr);
         if (c.drawn)
         {
            EXPECT_NEAR(F32(litRows(frame.get())), rows, 1.5f) << settings;
            const ColorI middle = pixel(frame.get(), 64, 64);
            EXPECT_GT(middle.red, 200) << settings << " " << text(middle);
            EXPECT_LT(middle.green, 60) << settings << " " << text(middle);
         }
         else
            EXPECT_EQ(litRows(frame.get()), 0u) << settings;
         if (HasFailure())
            keep(frame.get(), keepName);
      }
   }

   /// A flat colour 8 x 8 image written into the test's folder; its path.
   std::string image(const char* name, U8 r, U8 g, U8 b, U8 a = 255)
   {
      GBitmap bitmap(8, 8, false, GFXFormatR8G8B8A8);
      for (U32 y = 0; y < 8; y++)
         for (U32 x = 0; x < 8; x++)
         {
            U8* p = bitmap.getAddress(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
         }
      const std::string path = mFolder.file(std::string(name) + ".png");
      writePng(&bitmap, path);
      return path;
   }

   Korvex::FS::FileSystemRef mRoot;
   bool mSimStarted = false;
   RenderPassManager* pass = nullptr;
   std::unique_ptr<BasicLightManager> mBasic;
   std::unique_ptr<AdvancedLightManager> mAdvanced;
   MatrixF mCamera;
   VL2Test::TempFolder mFolder;
};
} // namespace EnvironmentTest
