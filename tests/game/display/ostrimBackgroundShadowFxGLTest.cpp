// Wall shadow bands on the OpenGL device (SDL's offscreen driver on Mesa), seen from above: the
// band inside a square outline where its depth puts it, nothing while shadows are off, and a round
// outline of 12,000 edges whose quads take two buffers and all draw.

#include "console/simTestSupport.h"
#include "core/util/consoleSeam.h"
#include "game/display/displayGLSupport.h"
#include "game/display/ostrimBackgroundShadowFx.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/world/wallBase.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using GLTest::Rgb;

class ShadowBandsGLTest : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      lookDownFromAbove();
      flatMaterial("ShadowRed", ColorF(1, 0, 0, 1));
      // A full depth of 100 game units: the band's inner side lies 50 in, 5 world units.
      Con::writeVariable("$wallShadowDepth", "400");
      shadows = SimTest::make<OstrimBackgroundShadowFx>();
   }
   void TearDown() override
   {
      Con::writeVariable("$wallShadowDepth", "");
      gDisableShadows = false;
      DisplayGLFixture::TearDown();
   }

   /// Hands the closed outline through the game points to the shadow object.
   void addOutline(const Vector<Point2F>& points, const char* materialName = "ShadowRed")
   {
      Vector<OutlineEdge> edges;
      for (U32 k = 0; k < points.size(); k++)
      {
         OutlineEdge edge;
         edge.start = points[k];
         edge.end = points[(k + 1) % points.size()];
         edges.push_back(edge);
      }
      WallClipRecord outline;
      outline.firstEdge = 0;
      outline.edgeCount = S32(edges.size());
      const S32 material = shadows->shadowMaterialIndex(materialName);
      ASSERT_GE(material, 0);
      shadows->addWallShadow(outline, edges, U8(material), 0xFFFF, ColorI(255, 255, 255, 255));
   }

   std::unique_ptr<GBitmap> render()
   {
      return renderFrame([this](SceneRenderState* state) { shadows->submitRenderInstances(state); });
   }
   static U8 redAt(GBitmap* frame, const Point2F& world) { return channelAt(frame, world, 0); }

   OstrimBackgroundShadowFx* shadows = nullptr;
};
} // namespace

TEST_F(ShadowBandsGLTest, TheBandLiesInsideTheOutlineAndHidesWhileShadowsAreOff)
{
   // A square of 16 world units about the origin, counter-clockwise in the game plane.
   Vector<Point2F> square;
   for (const Point2F& corner : {Point2F(-8, 8), Point2F(8, 8), Point2F(8, -8), Point2F(-8, -8)})
      square.push_back(worldToGameCoord2D(corner, false));
   addOutline(square);
   ASSERT_EQ(shadows->quads().size(), 4u);
   std::unique_ptr<GBitmap> frame = render();
   EXPECT_GT(redAt(frame.get(), Point2F(-7, 0)), 250) << "in the band along the left edge";
   EXPECT_GT(redAt(frame.get(), Point2F(0, 6.5f)), 250) << "in the band along the top edge";
   EXPECT_LT(redAt(frame.get(), Point2F(0, 0)), 5) << "the middle stays bare";
   EXPECT_LT(redAt(frame.get(), Point2F(-9, 0)), 5) << "outside the outline";

   gDisableShadows = true;
   frame = render();
   EXPECT_LT(redAt(frame.get(), Point2F(-7, 0)), 5);
   EXPECT_EQ(shadows->quads().size(), 4u) << "the quads are kept";
}

TEST_F(ShadowBandsGLTest, TwelveThousandQuadsTakeTwoBuffersAndAllDraw)
{
   // A ring of 12,000 edges of 8 world units' radius. The edges are far shorter than a game unit,
   // so their depth is negative and the band lies outside the ring.
   Vector<Point2F> ring;
   const Point2F centre = worldToGameCoord2D(Point2F(0, 0), false);
   for (U32 k = 0; k < 12000; k++)
   {
      const F32 angle = F32(k) / 12000.0f * 2.0f * 3.1415927f;
      ring.push_back(centre + Point2F(80.0f * std::cos(angle), 80.0f * std::sin(angle)));
   }
   addOutline(ring);
   ASSERT_EQ(shadows->quads().size(), 12000u);
   std::unique_ptr<GBitmap> frame = render();
   ASSERT_EQ(shadows->batches().size(), 2u);
   // The first buffer's quads run from game angle 0 past world angle 180; the second's are the
   // last 32 degrees of the game plane, the first 32 above world +x.
   EXPECT_GT(redAt(frame.get(), Point2F(-9, 0)), 250);
   EXPECT_GT(redAt(frame.get(), Point2F(9 * std::cos(0.28f), 9 * std::sin(0.28f))), 250);
   EXPECT_LT(redAt(frame.get(), Point2F(0, 0)), 5);
}

TEST_F(ShadowBandsGLTest, RunsFollowTheMaterialOrderAndSplitAtEachWall)
{
   flatMaterial("ShadowBlue", ColorF(0, 0, 1, 1));
   // Three walls side by side, the middle one in the second material.
   const char* materials[3] = {"ShadowRed", "ShadowBlue", "ShadowRed"};
   for (S32 wall = 0; wall < 3; wall++)
   {
      Vector<Point2F> square;
      const F32 x = -9.0f + 6.0f * F32(wall);
      for (const Point2F& corner : {Point2F(x, 2), Point2F(x + 4, 2), Point2F(x + 4, -2), Point2F(x, -2)})
         square.push_back(worldToGameCoord2D(corner, false));
      addOutline(square, materials[wall]);
   }
   render();
   ASSERT_EQ(shadows->batches().size(), 1u);
   const Vector<OstrimBackgroundFx::MaterialRun>& runs = shadows->batches()[0].runs;
   // Sorted by material, the two red walls come first, each its own run.
   const U16 red = U16(shadows->shadowMaterialIndex("ShadowRed"));
   const U16 blue = U16(shadows->shadowMaterialIndex("ShadowBlue"));
   ASSERT_EQ(runs.size(), 3u);
   EXPECT_EQ(runs[0].material, red);
   EXPECT_EQ(runs[1].material, red);
   EXPECT_EQ(runs[2].material, blue);
}
