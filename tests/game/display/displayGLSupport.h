#pragma once

// What the display tests on the OpenGL device share: the GL device with a GLSL shader generator
// and a material manager (MaterialGLTest::ShaderGenFixture), the sim, a render pass with a mesh bin,
// a registered match manager, and a 64 x 64 window. Each test points the camera itself.

#include "console/simTestSupport.h"
#include "game/match/dedavudeZozoroz.h"
#include "materials/materialGLSupport.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"

namespace DisplayTest
{
class DisplayGLFixture : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
      MaterialManager::get()->updateFeatureSets();
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      pass->addManager(new RenderMeshMgr());
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
   }
   void TearDown() override
   {
      if (manager)
         manager->deleteObject();
      if (pass)
         pass->deleteObject();
      if (mSimStarted)
         Sim::shutDown();
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return 64; }
   S32 windowHeight() const override { return 64; }

   RenderPassManager* pass = nullptr;
   bool mSimStarted = false;
   DedavudeZozoroz* manager = nullptr;
};
} // namespace DisplayTest
