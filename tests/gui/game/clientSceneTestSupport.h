#pragma once

// The client scene drawn for real on the OpenGL device in the game-view and preview tests: a GLSL
// shader generator caching into a temporary folder, the material manager, the basic light manager
// active on the client scene and a default render pass ("DiffuseRenderPassManager") with a mesh
// bin. Made once the canvas exists; torn down after the GUI fixture.

#include "console/simSet.h"
#include "core/volume.h"
#include "lighting/lightManager.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/languageRegistration.h"
#include "shaderGeneration/shaderGen.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace GameViewTest
{
class ClientScene
{
public:
   void setUp()
   {
      Con::writeVariable("$shaderGen::userCachePath", mCache.path().c_str());
      Con::writeVariable("$shaderGen::cachePath", "");
      mGenerator = std::make_unique<ShaderGen>();
      mGenerator->registerLanguage(OpenGL, registerGLSLFeatures);
      mGenerator->initialise();
      mOwnsMaterials = MaterialManager::get() == nullptr;
      if (mOwnsMaterials)
         MaterialManager::createGlobal();
      mOwnsScene = SceneManager::global() == nullptr;
      SceneManager::createGlobal();
      mLights = std::make_unique<BasicLightManager>();
      ASSERT_TRUE(SceneManager::global()->setLightManager("Basic Lighting"));
      MaterialManager::get()->updateFeatureSets();
      pass = new RenderPassManager();
      ASSERT_TRUE(pass->registerWithSimNamed("DiffuseRenderPassManager"));
      Sim::rootGroup()->addObject(pass);
      pass->addManager(new RenderMeshMgr());
   }
   void tearDown()
   {
      if (mLights)
         mLights->deactivate();
      if (mOwnsScene)
         SceneManager::destroyGlobal();
      mOwnsScene = false;
      mLights.reset();
      if (mOwnsMaterials)
         MaterialManager::destroyGlobal();
      mOwnsMaterials = false;
      if (mGenerator)
      {
         ShaderGenFeatureMgr::get().clear();
         mGenerator.reset();
         Korvex::FS::unmount("shadergen");
      }
   }
   /// A double-sided material of one colour for the shape target 'mapTo', registered in the root
   /// group; an emissive one ignores the lights.
   static Material* addMaterial(const char* name, const char* mapTo, const ColorF& colour, bool emissive)
   {
      auto* material = new Material();
      material->mDoubleSided = true;
      material->mEmissive[0] = emissive;
      material->mDiffuse[0] = colour;
      EXPECT_TRUE(material->registerWithSimNamed(name));
      Sim::rootGroup()->addObject(material);
      material->mMapTo = mapTo;
      MaterialManager::get()->bindTextureToMaterial(mapTo, name);
      return material;
   }

   RenderPassManager* pass = nullptr;

private:
   VL2Test::TempFolder mCache;
   std::unique_ptr<ShaderGen> mGenerator;
   std::unique_ptr<BasicLightManager> mLights;
   bool mOwnsMaterials = false;
   bool mOwnsScene = false;
};
} // namespace GameViewTest
