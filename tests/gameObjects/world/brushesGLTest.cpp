// Convex brushes and the ground plane drawn on the OpenGL device (SDL's offscreen driver on Mesa):
// a cube brush covers the rectangle its projection gives, at its place and scale; the ground plane
// fills the view below the horizon and nothing above it, wherever the camera stands.

#include "gameObjects/world/convexShape.h"
#include "gameObjects/world/groundPlane.h"

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "gfx/bitmap/gBitmap.h"
#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
const S32 kBrushView = 128;
const ColorI kBrushClear(0, 0, 64, 255);

class BrushesGLTest : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
      SceneManager::createGlobal();
      MaterialManager::get()->updateFeatureSets();
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      pass->addManager(new RenderMeshMgr());
      ASSERT_NE(
          MaterialGLTest::registerFlatColourMaterial("BrushRed", "brushRed", ColorF(1.0f, 0.0f, 0.0f, 1.0f)),
          nullptr);
   }
   void TearDown() override
   {
      if (mSimStarted)
      {
         Sim::shutDown();
         SceneManager::destroyGlobal();
      }
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return kBrushView; }
   S32 windowHeight() const override { return kBrushView; }

   /// The camera at 'position' looking along +y, 90 degrees wide, seeing from 1 to 100.
   void look(const Point3F& position)
   {
      MatrixF view;
      view.setPosition(-position);
      mDevice->setWorldMatrix(view);
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   }

   std::unique_ptr<GBitmap> render(SceneObject* object)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, kBrushClear, 1.0f, 0);
      SceneRenderState state(SceneManager::global(), SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      object->submitRenderInstances(&state);
      pass->runPass(&state);
      return readFrame();
   }

   static bool isRed(const U8* p) { return p[0] > 250 && p[1] < 5 && p[2] < 5; }
   static bool isClear(const U8* p) { return p[0] < 5 && p[1] < 5 && std::abs(p[2] - 64) <= 3; }

   /// Counts the pixels that are not red inside (left, top)..(right, bottom) or not clear outside,
   /// a pixel's margin left at the edges; writes the frame when some are.
   U32 countOffRectangle(GBitmap* frame, F32 left, F32 right, F32 top, F32 bottom)
   {
      U32 bad = 0;
      for (U32 y = 0; y < U32(kBrushView); y++)
         for (U32 x = 0; x < U32(kBrushView); x++)
         {
            const F32 cx = F32(x) + 0.5f, cy = F32(y) + 0.5f;
            const bool inside = cx > left + 1 && cx < right - 1 && cy > top + 1 && cy < bottom - 1;
            const bool outside = cx < left - 1 || cx > right + 1 || cy < top - 1 || cy > bottom + 1;
            const U8* pixel = frame->getAddress(x, y);
            if ((inside && !isRed(pixel)) || (outside && !isClear(pixel)))
               bad++;
         }
      if (bad)
         writePng(frame, outputFolder() + "/actual.png");
      return bad;
   }

   RenderPassManager* pass = nullptr;
   bool mSimStarted = false;
};
} // namespace

TEST_F(BrushesGLTest, ACubeBrushCoversTheRectangleOfItsProjection)
{
   const struct
   {
      Point3F position;
      F32 scale;
   } cases[] = {
       {Point3F(0, 3, 0), 1.0f},
       {Point3F(0, 6, 0), 2.0f},
       // Beside and below the eye: the near side and the top lie edge-on.
       {Point3F(0.5f, 5, 0), 1.0f},
       {Point3F(0, 4, -0.75f), 1.5f},
   };
   look(Point3F(0, 0, 0));
   for (const auto& c : cases)
   {
      std::ostringstream what;
      what << "at " << c.position.x << " " << c.position.y << " " << c.position.z << " scale " << c.scale;
      SCOPED_TRACE(what.str());
      Con::evaluateScript("new ConvexShape(Brush) { material = \"BrushRed\"; };");
      ConvexShape* brush = dynamic_cast<ConvexShape*>(Sim::lookupObject("Brush"));
      ASSERT_NE(brush, nullptr);
      ASSERT_NE(brush->getMaterialInstance(), nullptr);
      ASSERT_TRUE(brush->hasRenderBuffers());
      brush->setScale(Point3F(c.scale, c.scale, c.scale));
      brush->setTransform(MatrixF(EulerAnglesF(0, 0, 0), c.position));
      // The front face (y - scale / 2) spans x and z over position +- scale / 2; a point at depth
      // d lands on pixel 64 + 64 x / d (x) and 64 - 64 z / d (y, top row first).
      const F32 depth = c.position.y - 0.5f * c.scale;
      const F32 half = F32(kBrushView) / 2;
      const F32 left = half + half * (c.position.x - 0.5f * c.scale) / depth;
      const F32 right = half + half * (c.position.x + 0.5f * c.scale) / depth;
      const F32 top = half - half * (c.position.z + 0.5f * c.scale) / depth;
      const F32 bottom = half - half * (c.position.z - 0.5f * c.scale) / depth;
      std::unique_ptr<GBitmap> frame = render(brush);
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(countOffRectangle(frame.get(), left, right, top, bottom), 0u)
          << "rectangle x " << left << ".." << right << ", y " << top << ".." << bottom << "; frame in "
          << outputFolder();
      brush->deleteObject();
   }
}

TEST_F(BrushesGLTest, TheGroundFillsTheViewBelowTheHorizonWhereverTheCameraStands)
{
   Con::evaluateScript("new GroundPlane(Ground) { material = \"BrushRed\"; squareSize = 16; };");
   GroundPlane* ground = dynamic_cast<GroundPlane*>(Sim::lookupObject("Ground"));
   ASSERT_NE(ground, nullptr);
   ASSERT_NE(ground->getMaterialInstance(), nullptr);
   const Point3F places[] = {Point3F(0, 0, 5), Point3F(5000, -3000, 5), Point3F(-12345, 777, 5)};
   for (const Point3F& place : places)
   {
      SCOPED_TRACE(testing::Message() << "camera at " << place.x << " " << place.y);
      look(place);
      std::unique_ptr<GBitmap> frame = render(ground);
      ASSERT_NE(frame, nullptr);
      // The grid lies under the camera.
      EXPECT_LE(ground->getGridMin().x, place.x - 100);
      EXPECT_GE(ground->getGridMax().x, place.x + 100);
      EXPECT_LE(ground->getGridMin().y, place.y);
      EXPECT_GE(ground->getGridMax().y, place.y + 100);
      // 5 below the eye, the ground seen from depth 1 to 100 reaches from the bottom row up to
      // 64 + 64 * 5 / 100, just below the horizon; the sky above stays clear.
      const F32 horizon = F32(kBrushView) / 2 + F32(kBrushView) / 2 * 5.0f / 100.0f;
      EXPECT_EQ(countOffRectangle(frame.get(), -10, F32(kBrushView) + 10, horizon, F32(kBrushView) + 10), 0u)
          << "frame in " << outputFolder();
   }
}
