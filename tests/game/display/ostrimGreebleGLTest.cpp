// Greebles on the OpenGL device (SDL's offscreen driver on Mesa), seen from above: a box sized by
// its material's "gameSize" and the display's scale, the material cache shared by displays and
// emptied by "reset", a missing material, the current manager, and the debug lines.

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "game/display/displayGLSupport.h"
#include "game/display/displayPiecesGLSupport.h"
#include "game/display/ostrimGreeble.h"
#include "game/gameVariables.h"
#include "gfx/sim/debugDrawer.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Renders greeble displays into an off-screen frame and reads green values back at world
// positions, so that size and placement are judged by pixels. SetUp points the camera down, makes
// one green material with a "gameSize" and makes one manager. The tests then add displays with
// addDisplay, submit them inside renderFrame and delete them themselves. A display is not handed
// its manager here: the current one is a static, so the order in which managers are made and
// deleted matters.
class GreebleGLTest : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
      // looked for here before the lines below use the camera and the materials.
      if (IsSkipped() || HasFatalFailure())
         return;
      lookDownFromAbove();
      Material* material = flatMaterial("GreebleGreen", ColorF(0, 1, 0, 1));
      material->storeFieldValue(gInternTable->intern("gameSize"), nullptr, "20 10 5");
      greebles = SimTest::make<OstrimGreebleManager>();
   }
   void TearDown() override
   {
      // The switch is a global, so it is cleared here as well as in no other place: a debug test
      // that stops early at an assertion would otherwise leave it on for the next test.
      gDebugGreebles = false;
      DisplayGLFixture::TearDown();
   }

   OstrimGreebleDisplay* addDisplay(const char* material, const Point3F& scale)
   {
      return DisplayTest::makeGreebleDisplay(material, scale);
   }
   std::unique_ptr<GBitmap> render(std::initializer_list<OstrimGreebleDisplay*> displays)
   {
      return renderFrame(
          [&](SceneRenderState* state)
          {
             for (OstrimGreebleDisplay* display : displays)
                display->submitRenderInstances(state);
          });
   }
   // Channel 1 is green. The material is pure green, so a pixel the box covers reads close to 255
   // and one beside it close to 0.
   static U8 greenAt(GBitmap* frame, const Point2F& world) { return channelAt(frame, world, 1); }

   OstrimGreebleManager* greebles = nullptr;
};
} // namespace

TEST_F(GreebleGLTest, TheBoxTakesItsSizeFromTheMaterialAndTheScale)
{
   // gameSize 20 10 5 at scale (1, 3, 1): 2 by 3 world units about the origin.
   OstrimGreebleDisplay* display = addDisplay("GreebleGreen", Point3F(1, 3, 1));
   // The box reaches 1 unit from the origin in x and 1.5 in y. The first two points lie just
   // inside opposite corners and the last two just past one side each, so a box without the scale,
   // only 0.5 in y, would miss the corners.
   std::unique_ptr<GBitmap> frame = render({display});
   EXPECT_GT(greenAt(frame.get(), Point2F(0.8f, 1.3f)), 250);
   EXPECT_GT(greenAt(frame.get(), Point2F(-0.8f, -1.3f)), 250);
   EXPECT_LT(greenAt(frame.get(), Point2F(1.3f, 0.0f)), 5);
   EXPECT_LT(greenAt(frame.get(), Point2F(0.0f, 1.8f)), 5);
   display->deleteObject();
}

TEST_F(GreebleGLTest, DisplaysShareCachedMaterialsUntilReset)
{
   OstrimGreebleDisplay* a = addDisplay("GreebleGreen", Point3F(1, 1, 1));
   OstrimGreebleDisplay* b = addDisplay("GreebleGreen", Point3F(1, 1, 1));
   OstrimGreebleDisplay* missing = addDisplay("NoSuchGreeble", Point3F(1, 1, 1));
   EXPECT_STREQ(OstrimGreebleDisplay().greebleMaterial(), "DefaultGreebleMaterial");
   // Drawing is what fills the cache, so the count is read after a frame that holds all three
   // displays.
   render({a, b, missing});
   EXPECT_EQ(greebles->cachedMaterialCount(), 1u) << "one entry for both; the missing name is not kept";
   EXPECT_EQ(greebles->lookupMaterial(gInternTable->intern("GreebleGreen")).gameSize, Point3F(20, 10, 5));
   // The call goes through the script engine by the manager's id, so the console method is covered
   // along with the emptying itself.
   Con::evaluateScript((std::string(greebles->getIdString()) + ".reset();").c_str());
   EXPECT_EQ(greebles->cachedMaterialCount(), 0u);
   render({a});
   EXPECT_EQ(greebles->cachedMaterialCount(), 1u);
   for (OstrimGreebleDisplay* display : {a, b, missing})
      display->deleteObject();
}

TEST_F(GreebleGLTest, TheLastManagerAddedDrawsAndDebugLinesQueue)
{
   EXPECT_EQ(OstrimGreebleManager::current(), greebles);
   OstrimGreebleManager* second = SimTest::make<OstrimGreebleManager>();
   EXPECT_EQ(OstrimGreebleManager::current(), second);
   // The first manager is no longer the current one, and deleting it must not clear the pointer to
   // the second.
   greebles->deleteObject();
   greebles = nullptr;
   EXPECT_EQ(OstrimGreebleManager::current(), second);

   OstrimGreebleDisplay* display = addDisplay("GreebleGreen", Point3F(1, 1, 1));
   // The newest primitive is remembered by address: a different one after the frame means that
   // something was queued.
   const DebugDrawer::DebugPrimitive* before = DebugDrawer::instance()->newest();
   gDebugGreebles = true;
   std::unique_ptr<GBitmap> frame = render({display});
   EXPECT_NE(DebugDrawer::instance()->newest(), before) << "the debug lines and box are queued";
   EXPECT_GT(greenAt(frame.get(), Point2F(0.5f, 0.0f)), 250) << "besides the box itself";
   display->deleteObject();
   second->deleteObject();
   EXPECT_EQ(OstrimGreebleManager::current(), nullptr);
}

TEST_F(GreebleGLTest, OneCubeInstanceSortedByItsSquaredDistance)
{
   // The squared distance, as the level's walls and every other mesh of the bins give it, so that
   // meshes of one bin sort front to back by one measure.
   OstrimGreebleDisplay* display = addDisplay("GreebleGreen", Point3F(1, 1, 1));
   MatrixF place;
   place.setPosition(Point3F(2, -1, 0.5f));
   display->setTransform(place);
   // The camera position is worked out as a render state does it, from the device's present view,
   // because the bin's sort distance is measured from there.
   const Point3F camera =
       SceneRenderState(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false).getCameraPosition();
   DisplayTest::RecordingBin* bin = record(display, SPT_Diffuse);
   ASSERT_EQ(bin->labels, std::vector<std::string>{"GREEBLE_SO"});
   EXPECT_EQ(bin->positions[0], Point3F(2, -1, 0.5f));
   EXPECT_FLOAT_EQ(bin->sortDistances[0], (camera - Point3F(2, -1, 0.5f)).lenSquared());
   display->deleteObject();
}
