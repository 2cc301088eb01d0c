#pragma once

// What the deferred lighting tests on the OpenGL device share: a GLSL shader generator, the sim, the
// shadow manager, the light bin's variables, the pack's shader and lighting scripts read from the
// source tree, a "DiffuseRenderPassManager" with a mesh bin and a private scene.

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/materialGLSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneTestSupport.h"

#include <memory>
#include <string>

namespace LightingGLTest
{
class DeferredSceneFixture : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      Sim::startUp();
      mSimStarted = true;
      ShadowMapManager::registerConsoleVariables();
      ShadowMapManager::createGlobal();
      AdvancedLightBinManager::registerConsoleVariables();
      for (const char* script : {"shaders.cs", "lighting.cs"})
         Con::evaluateScript(
             ConsoleTest::readFile(std::string(VL2_SOURCE_DIR) + "/game/core/scripts/" + script).c_str());
      pass = new RenderPassManager;
      ASSERT_TRUE(pass->registerWithSimNamed("DiffuseRenderPassManager"));
      RenderMeshMgr* meshes = new RenderMeshMgr("Mesh", 0.5f, 0.5f);
      ASSERT_TRUE(meshes->registerWithSim());
      pass->addManager(meshes);
      scene = std::make_unique<SceneTest::PrivateScene>();
   }
   /// Subclasses drop their lights, materials and managers first.
   void TearDown() override
   {
      scene.reset();
      if (mSimStarted)
      {
         ShadowMapManager::destroyGlobal();
         Sim::shutDown();
      }
      if (mRoot)
         Korvex::FS::mountSystem().unmount(mRoot.get());
      ShaderGenFixture::TearDown();
   }

   RenderPassManager* pass = nullptr;
   std::unique_ptr<SceneTest::PrivateScene> scene;
   bool mSimStarted = false;
   Korvex::FS::FileSystemRef mRoot;
};
} // namespace LightingGLTest
