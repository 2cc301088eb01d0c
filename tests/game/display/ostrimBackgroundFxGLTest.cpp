// Background splats on the OpenGL device (SDL's offscreen driver on Mesa), seen from above: splats
// of two materials where their game positions put them, in one run per material; 12,000 splats
// over two buffers all drawn; the limits refused with their lines; a quarter turn of a splat; a
// cleared object drawing nothing; no splats in reflections; the debug outline and material name of
// every splat; and the distortion square, seen from above too, drawn only in the main pass, its box
// outlined under the weapon effects switch.

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "game/display/displayGLSupport.h"
#include "game/display/distortionRenderEffect.h"
#include "game/display/ostrimBackgroundFx.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "gfx/sim/debugDrawer.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderTranslucentMgr.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using GLTest::Rgb;

// Draws small scenes offscreen and reads single pixels back; where a pixel would say too little,
// it looks at batches, console lines, debug primitives or the lights recorded with each draw. The
// camera looks straight down and the materials are flat colours, so pixelOf turns a world position
// into a pixel and the colour there tells which material was drawn. Splats are added in game
// coordinates, then render passes the scene state to submitRenderInstances, and the batches are
// read after that. The distortion tests share the fixture but register their own effect and submit
// it in place of the splats.
class OstrimBackgroundFxGLTest : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
      // checked here before the device is used. The test body is then not run, so splats staying
      // null does no harm.
      if (IsSkipped() || HasFatalFailure())
         return;
      lookDownFromAbove();
      flatMaterial("SplatRed", ColorF(1, 0, 0, 1));
      flatMaterial("SplatGreen", ColorF(0, 1, 0, 1));
      splats = SimTest::make<OstrimBackgroundFx>();
   }

   std::unique_ptr<GBitmap> render()
   {
      return renderFrame([this](SceneRenderState* state) { splats->submitRenderInstances(state); });
   }

   /// A registered distortion square drawn with the named material; null when it cannot register.
   static DistortionRenderEffect* makeDistortion(const char* material)
   {
      auto* effect = new DistortionRenderEffect();
      // The material name is set before registration because callers expect a material instance
      // straight afterwards, without calling updateMaterial.
      effect->storeFieldValue(gInternTable->intern("distortionMaterial"), nullptr, material);
      if (!effect->registerWithSim())
      {
         // An effect that failed to register belongs to no group, so nobody else would delete it.
         // A registered one goes to the root group instead, and the tests leave it there.
         delete effect;
         return nullptr;
      }
      Sim::rootGroup()->addObject(effect);
      return effect;
   }

   /// The game point whose world point is (x, y).
   static Point2F gameOf(F32 x, F32 y) { return worldToGameCoord2D(Point2F(x, y), false); }

   OstrimBackgroundFx* splats = nullptr;
};

// Copies the first three bytes of the pixel as red, green and blue, so the result stays valid
// after the frame is replaced.
Rgb at(GBitmap* frame, const Point2I& pixel)
{
   const U8* p = frame->getAddress(U32(pixel.x), U32(pixel.y));
   return Rgb{p[0], p[1], p[2]};
}
} // namespace

TEST_F(OstrimBackgroundFxGLTest, SplatsShowWhereTheirGamePositionsPutThemInARunPerMaterial)
{
   const ColorI white(255, 255, 255, 255);
   // A size of 20 game units is 2 world units, so each splat reaches 1 unit from its centre. The
   // three centres lie 5 units from the origin, which leaves the middle pixel bare.
   ASSERT_TRUE(splats->addSplat(gameOf(-5, 0), "SplatRed", "", white, 20, 20, 0));
   ASSERT_TRUE(splats->addSplat(gameOf(5, 0), "SplatGreen", "", white, 20, 20, 0));
   ASSERT_TRUE(splats->addSplat(gameOf(0, 5), "SplatRed", "", white, 20, 20, 0));
   std::unique_ptr<GBitmap> frame = render();
   ASSERT_EQ(splats->batches().size(), 1u);
   // Three splats give two runs: the red ones are drawn together although the green one was added
   // between them.
   EXPECT_EQ(splats->batches()[0].runs.size(), 2u);
   const Rgb left = at(frame.get(), pixelOf(Point2F(-5, 0)));
   const Rgb right = at(frame.get(), pixelOf(Point2F(5, 0)));
   const Rgb top = at(frame.get(), pixelOf(Point2F(0, 5)));
   const Rgb middle = at(frame.get(), pixelOf(Point2F(0, 0)));
   EXPECT_GT(left.r, 250);
   EXPECT_LT(left.g, 5);
   EXPECT_GT(right.g, 250);
   EXPECT_LT(right.r, 5);
   EXPECT_GT(top.r, 250);
   EXPECT_LT(middle.r + middle.g, 5);

   // Cleared, nothing is drawn; the materials stay.
   splats->clearElements();
   frame = render();
   EXPECT_LT(at(frame.get(), pixelOf(Point2F(-5, 0))).r, 5);
   EXPECT_EQ(splats->materialCount(), 2u);
}

// Plane and cube reflections show no splats; the main pass does.
TEST_F(OstrimBackgroundFxGLTest, SplatsStayOutOfReflections)
{
   ASSERT_TRUE(splats->addSplat(gameOf(0, 0), "SplatRed", "", ColorI(255, 255, 255, 255), 20, 20, 0));
   // The same splat is drawn in both passes, so only the pass type can explain a difference. The
   // diffuse frame also proves that the splat would be visible at this pixel.
   for (ScenePassType type : {SPT_Diffuse, SPT_Reflect})
   {
      std::unique_ptr<GBitmap> frame =
          renderFrame([this](SceneRenderState* state) { splats->submitRenderInstances(state); }, type);
      const U8 red = at(frame.get(), pixelOf(Point2F(0, 0))).r;
      if (type == SPT_Diffuse)
         EXPECT_GT(red, 250);
      else
         EXPECT_LT(red, 5) << "a reflection";
   }
}

TEST_F(OstrimBackgroundFxGLTest, TwelveThousandSplatsTakeTwoBuffersAndAllDraw)
{
   const ColorI white(255, 255, 255, 255);
   // The first buffer's splats on the left, the rest on the right.
   for (U32 i = 0; i < 12000; i++)
      splats->addSplat(gameOf(i < OstrimBackgroundFx::SplatsPerBuffer ? -5.0f : 5.0f, 0), "SplatRed", "",
                       white, 10, 10, 0);
   std::unique_ptr<GBitmap> frame = render();
   // Each side belongs to a different buffer, so a red pixel on both sides shows that neither
   // batch was left out.
   ASSERT_EQ(splats->batches().size(), 2u);
   EXPECT_GT(at(frame.get(), pixelOf(Point2F(-5, 0))).r, 250);
   EXPECT_GT(at(frame.get(), pixelOf(Point2F(5, 0))).r, 250);
}

TEST_F(OstrimBackgroundFxGLTest, SplatsBeyondTheStoredRangesAreRefused)
{
   const ColorI white(255, 255, 255, 255);
   // The width rows sit just outside both ends of the range, at -1 and 65536. The last row matters
   // because a NaN compares false with everything: a check that only asks whether the value is
   // below 0 or above 65535 would accept it.
   const struct
   {
      const char* what;
      S32 width;
      S32 height;
      F32 rotation;
   } cases[] = {
       {"a negative width", -1, 10, 0.0f},          {"a width past 65535", 65536, 10, 0.0f},
       {"a negative height", 10, -3, 0.0f},         {"a negative rotation", 10, 10, -90.0f},
       {"a rotation past 65535", 10, 10, 70000.0f}, {"a rotation that is no number", 10, 10, std::nanf("")},
   };
   for (const auto& c : cases)
   {
      // A new capture for each row, so that the line from an earlier refusal cannot satisfy this
      // one.
      VL2Test::ConsoleCapture capture;
      EXPECT_FALSE(splats->addSplat(Point2F(0, 0), "SplatRed", "", white, c.width, c.height, c.rotation))
          << c.what;
      EXPECT_TRUE(capture.contains("OstrimBackgroundFx::splat - size or rotation outside 0 to 65535"))
          << c.what;
   }
   // A refused splat must not take up a material either. All these rows named SplatRed, and if
   // that name had been kept, the last of the 256 materials below would no longer fit.
   EXPECT_TRUE(splats->splats().empty());
   // 256 materials fit; the 257th is refused.
   for (U32 i = 0; i < 256; i++)
      EXPECT_TRUE(splats->addSplat(Point2F(0, 0), ("Mat" + std::to_string(i)).c_str(), "", white, 1, 1, 0));
   VL2Test::ConsoleCapture capture;
   EXPECT_FALSE(splats->addSplat(Point2F(0, 0), "OneMore", "", white, 1, 1, 0));
   EXPECT_TRUE(capture.contains("OstrimBackgroundFx::splat - more than 256 materials, splat refused"));
   EXPECT_EQ(splats->splats().size(), 256u);
   // At the next draw every material without a definition says so.
   capture.clear();
   // Adding a splat accepts any material name; the definition is looked up only when drawing, so
   // the complaint appears here.
   render();
   EXPECT_TRUE(capture.contains("OstrimBackgroundFx::updateMaterials - no Material called 'Mat0'"));
}

TEST_F(OstrimBackgroundFxGLTest, AQuarterTurnTakesLocalPlusXToWorldMinusY)
{
   // The position is left at its default, so the corners come out relative to the origin. Width 20
   // and height 10 give half sizes of 1 and 0.5 world units, and the quarter turn takes (x, y) to
   // (y, -x), so (1, 0.5) becomes (0.5, -1).
   OstrimBackgroundFx::SplatElement splat;
   splat.width = 20;
   splat.height = 10;
   splat.rotation = 90;
   Point3F corners[4];
   OstrimBackgroundFx::splatCorners(splat, corners);
   // Corner 2 is local (+1, +0.5): turned, (0.5, -1), 0.01 up.
   EXPECT_NEAR(corners[2].x, 0.5f, 1e-5f);
   EXPECT_NEAR(corners[2].y, -1.0f, 1e-5f);
   EXPECT_FLOAT_EQ(corners[2].z, 0.01f);
   // Stored rotations are whole degrees, cut toward zero.
   ASSERT_TRUE(splats->addSplat(Point2F(0, 0), "SplatRed", "none", ColorI(1, 2, 3, 4), 1, 1, 45.9f));
   EXPECT_EQ(splats->splats()[0].rotation, 45);
   // The value 0xFFFF marks a splat without an atlas cell, here because the object has no atlas in
   // which "none" could be found.
   EXPECT_EQ(splats->splats()[0].atlasEntry, 0xFFFF);
}

TEST_F(OstrimBackgroundFxGLTest, TheDistortionSquareDrawsOnlyInTheMainPass)
{
   // The tint is translucent, so the pass needs a manager that takes translucent instances;
   // otherwise the square would be missing from the diffuse frame as well.
   pass->addManager(new RenderTranslucentMgr());
   Material* tint = SimTest::make<Material>("DistortTint");
   // Double-sided, so the view from above works whichever way the square faces, and emissive, so
   // the green does not depend on any light.
   tint->mDoubleSided = true;
   tint->mEmissive[0] = true;
   tint->mTranslucent = true;
   tint->mDiffuse[0] = ColorF(0, 1, 0, 1);
   DistortionRenderEffect* effect = makeDistortion("DistortTint");
   ASSERT_NE(effect, nullptr);
   ASSERT_NE(effect->materialInstance(), nullptr);
   // The square is one unit wide before scaling, so it now runs from -2 to 2 about the origin: it
   // covers the centre pixel and stays clear of the corner one.
   effect->setScale(Point3F(4, 4, 4));
   effect->setTransform(MatrixF());
   for (ScenePassType type : {SPT_Diffuse, SPT_Reflect, SPT_Shadow})
   {
      std::unique_ptr<GBitmap> frame =
          renderFrame([effect](SceneRenderState* state) { effect->submitRenderInstances(state); }, type);
      const Rgb centre = at(frame.get(), Point2I(32, 32));
      if (type == SPT_Diffuse)
         EXPECT_GT(centre.g, 250);
      else
         EXPECT_LT(centre.g, 5) << "pass " << S32(type);
      // Outside the square nothing is drawn.
      EXPECT_LT(at(frame.get(), Point2I(2, 2)).g, 5);
   }
   // A missing material says so in the line kept from the example it was made from.
   VL2Test::ConsoleCapture capture;
   effect->storeFieldValue(gInternTable->intern("distortionMaterial"), nullptr, "NoSuchDistortion");
   effect->updateMaterial();
   // The instance made for DistortTint has to be dropped when the new name finds nothing, not kept
   // in use.
   EXPECT_EQ(effect->materialInstance(), nullptr);
   EXPECT_TRUE(capture.contains("RenderMeshExample::updateMaterial - no Material called 'NoSuchDistortion'"));
}

TEST_F(OstrimBackgroundFxGLTest, TheDistortionSquareOutlinesItsBoxUnderTheWeaponEffectsSwitch)
{
   Material* tint = SimTest::make<Material>("DistortOutline");
   tint->mTranslucent = true;
   DistortionRenderEffect* effect = makeDistortion("DistortOutline");
   ASSERT_NE(effect, nullptr);
   EXPECT_STREQ(
       Con::evaluateScript(
           ("return " + std::string(effect->getIdString()) + ".getFieldType(distortionMaterial);").c_str()),
       "TypeMaterialName");
   MatrixF placed;
   placed.setPosition(Point3F(3, 4, 5));
   effect->setTransform(placed);
   DebugDrawer* drawer = DebugDrawer::instance();
   // Without a working drawer the round with the switch off would pass for the wrong reason.
   ASSERT_TRUE(drawer->isDrawing());
   for (bool debug : {false, true})
   {
      gDebugWeaponFX = debug;
      // New primitives go to the head of the list, so remembering the head marks where this round
      // began; the walk below stops there and counts only what this submit queued.
      const DebugDrawer::DebugPrimitive* before = drawer->newest();
      SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      effect->submitRenderInstances(&state);
      // Nothing is drawn in this test, so the submitted instance is taken out by hand; otherwise
      // it would still be in the pass in the next round.
      pass->removeAllObjects();
      U32 edges = 0;
      // Starts inside out, so the first point added sets both corners and no made-up extent
      // remains in the result.
      Box3F reached(Point3F(1e9f, 1e9f, 1e9f), Point3F(-1e9f, -1e9f, -1e9f));
      for (const DebugDrawer::DebugPrimitive* at = drawer->newest(); at && at != before; at = at->next)
      {
         EXPECT_EQ(at->kind, DebugDrawer::Line);
         EXPECT_TRUE(at->color == ColorF(0, 0, 1, 0.5f));
         reached.extend(at->a);
         reached.extend(at->b);
         edges++;
      }
      EXPECT_EQ(edges, debug ? 12u : 0u) << "the box's twelve edges, only with the switch";
      if (debug)
      {
         // The unscaled box reaches half a unit each way from its position: 3, 4, 5 less 0.5 gives
         // this corner, and plus 0.5 the opposite one.
         EXPECT_EQ(reached.minExtents, Point3F(2.5f, 3.5f, 4.5f));
         EXPECT_EQ(reached.maxExtents, Point3F(3.5f, 4.5f, 5.5f));
      }
   }
   // The switch is a global and the loop leaves it on, so it is put back for the tests that
   // follow.
   gDebugWeaponFX = false;
}

TEST_F(OstrimBackgroundFxGLTest, ForwardLitSplatsCarryTheFourBrightestLightsOfTheLevel)
{
   // Built before forward lighting, the emissive material takes no lights.
   const ColorI white(255, 255, 255, 255);
   ASSERT_TRUE(splats->addSplat(gameOf(-5, 0), "SplatRed", "", white, 20, 20, 0));
   record(splats, SPT_Diffuse);
   // The order matters: this instance is made before useForwardLights, and the next check relies
   // on it not being forward-lit.
   ASSERT_FALSE(splats->materialInstances()[0]->isForwardLit());
   // The object spans the whole level, so every light reaches it; a query keeps four of them.
   useForwardLights({{Point3F(1, 0, 0), 5.0f},
                     {Point3F(500, 0, 0), 5.0f},
                     {Point3F(0, -900, 3), 5.0f},
                     {Point3F(-40, 40, 0), 5.0f},
                     {Point3F(0, 0, 2000), 5.0f}});
   DisplayTest::RecordingBin* unlit = record(splats, SPT_Diffuse);
   ASSERT_EQ(unlit->lights.size(), 1u);
   EXPECT_TRUE(unlit->lights[0].empty()) << "a material that is not forward-lit";

   Material* lit = SimTest::make<Material>("SplatLit");
   lit->mDiffuse[0] = ColorF(1, 1, 1, 1);
   ASSERT_TRUE(splats->addSplat(gameOf(5, 0), "SplatLit", "", white, 20, 20, 0));
   DisplayTest::RecordingBin* bin = record(splats, SPT_Diffuse);
   // The loop below covers the SplatRed run as well. Its list was empty a moment ago, but once the
   // second material has been added both runs carry four of the five lights.
   ASSERT_EQ(bin->lights.size(), 2u) << "a run per material";
   for (const std::vector<LightInfo*>& carried : bin->lights)
      EXPECT_EQ(carried.size(), 4u);
}

TEST_F(OstrimBackgroundFxGLTest, TheDistortionSquareCarriesTheLightsNearItOnly)
{
   // The scaled square reaches x = 2. The first light covers x from 1 to 5 and so touches it; the
   // second begins at 48 and does not.
   useForwardLights({{Point3F(3, 0, 0), 2.0f}, {Point3F(50, 0, 0), 2.0f}});
   Material* bend = SimTest::make<Material>("DistortLit");
   bend->mTranslucent = true;
   DistortionRenderEffect* effect = makeDistortion("DistortLit");
   ASSERT_NE(effect, nullptr);
   ASSERT_NE(effect->materialInstance(), nullptr);
   // A material that is not forward-lit would carry no lights at all, and the count below would
   // then say nothing about distance.
   ASSERT_TRUE(effect->materialInstance()->isForwardLit());
   effect->setScale(Point3F(4, 4, 4));
   effect->setTransform(MatrixF());
   DisplayTest::RecordingBin* bin = record(effect, SPT_Diffuse, 0, "Translucent");
   ASSERT_EQ(bin->labels.size(), 1u);
   ASSERT_EQ(bin->lights[0].size(), 1u) << "the far light does not reach the square";
   // Comparing pointers shows that the one light kept is the near one, which the count alone
   // cannot tell.
   EXPECT_EQ(bin->lights[0][0], pointLights[0].get());
}

TEST_F(OstrimBackgroundFxGLTest, DebugOutlinesEverySplatAndNamesItsMaterial)
{
   const ColorI white(255, 255, 255, 255);
   ASSERT_TRUE(splats->addSplat(gameOf(-5, 0), "SplatRed", "", white, 20, 10, 0));
   // This material is never defined, yet its splat is expected to be outlined like the other, with
   // NOMAT as its label.
   ASSERT_TRUE(splats->addSplat(gameOf(5, 0), "NoSuchSplatMaterial", "", white, 20, 20, 0));
   DebugDrawer* drawer = DebugDrawer::instance();
   ASSERT_TRUE(drawer->isDrawing());
   for (bool debug : {false, true})
   {
      splats->storeFieldValue(gInternTable->intern("debug"), nullptr, debug ? "1" : "0");
      const DebugDrawer::DebugPrimitive* before = drawer->newest();
      render();
      std::vector<const DebugDrawer::DebugPrimitive*> queued;
      // The list runs from newest to oldest, so inserting at the front restores the order in which
      // the primitives were queued.
      for (const DebugDrawer::DebugPrimitive* at = drawer->newest(); at && at != before; at = at->next)
         queued.insert(queued.begin(), at);
      if (!debug)
      {
         EXPECT_TRUE(queued.empty());
         continue;
      }
      // Each splat takes five places in a row: splat 0 has its edges at 0 to 3 and its label at 4,
      // splat 1 has 5 to 8 and 9.
      ASSERT_EQ(queued.size(), 10u) << "four red edges and a label a splat";
      const char* const names[2] = {"SplatRed", "NOMAT"};
      for (U32 s = 0; s < 2; s++)
      {
         Point3F corners[4];
         OstrimBackgroundFx::splatCorners(splats->splats()[s], corners);
         // The corners are not stored in order around the quad, so going 0, 1, 2, 3 would cut
         // across it. This order follows the sides, and the repeated 0 closes the outline.
         const U32 order[5] = {0, 1, 3, 2, 0};
         for (U32 i = 0; i < 4; i++)
         {
            const DebugDrawer::DebugPrimitive* line = queued[s * 5 + i];
            EXPECT_EQ(line->kind, DebugDrawer::Line);
            EXPECT_TRUE(line->color == ColorF(1, 0, 0, 1));
            EXPECT_EQ(line->a, corners[order[i]]) << s << " " << i;
            EXPECT_EQ(line->b, corners[order[i + 1]]) << s << " " << i;
         }
         const DebugDrawer::DebugPrimitive* label = queued[s * 5 + 4];
         // Compared without case, because the label may carry the name in another spelling than
         // the one given here.
         EXPECT_STRCASEEQ(label->labelText, names[s]);
         EXPECT_TRUE(label->color == ColorF(1, 1, 1, 1));
         EXPECT_NEAR(label->a.x, s == 0 ? -5.0f : 5.0f, 1e-4f);
         EXPECT_NEAR(label->a.y, 0.0f, 1e-4f);
      }
   }
}
