#pragma once

// What the display tests on the OpenGL device share: the GL device with a GLSL shader generator
// and a material manager (MaterialGLTest::ShaderGenFixture), the sim, a render pass with a mesh bin,
// a registered match manager, and a 64 x 64 window. Each test points the camera itself.

#include "console/simTestSupport.h"
#include "game/match/dedavudeZozoroz.h"
#include "materials/materialGLSupport.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <cmath>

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
   /// A camera 10 units above the origin looking down: screen right is world +x, screen up +y, and
   /// the window spans world -10 to 10 both ways.
   void lookDownFromAbove()
   {
      MatrixF view;
      view.setRow(0, Point3F(1, 0, 0));
      view.setRow(1, Point3F(0, 0, -1));
      view.setRow(2, Point3F(0, 1, 0));
      view.setPosition(Point3F(0, 10, 0));
      mDevice->setWorldMatrix(view);
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   }
   /// A double-sided material that shows its one colour unlit.
   static Material* flatMaterial(const char* name, const ColorF& colour)
   {
      Material* material = SimTest::make<Material>(name);
      material->mDoubleSided = true;
      material->mEmissive[0] = true;
      material->mDiffuse[0] = colour;
      return material;
   }
   /// One frame on black: 'submit' adds its instances to a diffuse state, then the pass runs.
   template<class Submit> std::unique_ptr<GBitmap> renderFrame(Submit submit)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      submit(&state);
      pass->runPass(&state);
      return readFrame();
   }
   /// The pixel a world point on the ground falls on, seen from above.
   static Point2I pixelOf(const Point2F& world)
   {
      return Point2I(S32(std::floor(32.0f + world.x / 10.0f * 32.0f)),
                     S32(std::floor(32.0f - world.y / 10.0f * 32.0f)));
   }
   /// One colour channel (0 red, 1 green, 2 blue) at a world point on the ground.
   static U8 channelAt(GBitmap* frame, const Point2F& world, U32 channel)
   {
      const Point2I pixel = pixelOf(world);
      return frame->getAddress(U32(pixel.x), U32(pixel.y))[channel];
   }

   S32 windowWidth() const override { return 64; }
   S32 windowHeight() const override { return 64; }

   RenderPassManager* pass = nullptr;
   bool mSimStarted = false;
   DedavudeZozoroz* manager = nullptr;
};
} // namespace DisplayTest
