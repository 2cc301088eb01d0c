// The text button's timed hover cross-fade on OpenGL (SDL's offscreen driver) with the clock held by
// the test: under a transition the hover skin fades in over the normal one in 120 ms. The expected
// pixels are computed from the two skins' colours over the black backdrop.

#include "gui/buttons/guiButtonCtrl.h"

#include "console/simEvents.h"
#include "gui/guiBarAtlas.h"
#include "gui/guiGLTestSupport.h"
#include "gui/guiInputTestSupport.h"
#include "gui/utility/textureAtlasCache.h"
#include "platform/timeSource.h"

#include <cmath>
#include <memory>

namespace
{
class GuiButtonFadeGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeDevice() override
   {
      GuiTest::GuiGLFixture::beforeDevice();
      mClock.reset(S64(100) * 1000000000);
      Platform::setTimeSource(&mClock);
   }
   void beforeCanvas() override
   {
      TextureAtlasCache::smEnabled = false;
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; border = 0; };");
   }
   void afterCanvas() override
   {
      input.canvas = canvas;
      input.focus();
   }
   void TearDown() override
   {
      TextureAtlasCache::smEnabled = true;
      GuiTest::GuiGLFixture::TearDown();
      Platform::setTimeSource(nullptr);
   }
   GuiTest::CanvasInput input;
   Platform::ManualTimeSource mClock;
};
} // namespace

TEST_F(GuiButtonFadeGLTest, TheHoverSkinFadesInOver120Milliseconds)
{
   writeImage("art/pressed.png", GuiTest::cellPicture(9, 3, 8, 8, 0));
   writeImage("art/normal.png", GuiTest::cellPicture(9, 3, 8, 8, 9));
   writeImage("art/hover.png", GuiTest::cellPicture(9, 3, 8, 8, 18));
   eval("new Transition(StillTransition);"
        "new GuiControlProfile(SkinProfile) { modal = true; ninePart1Image = \"art/pressed\";"
        "   ninePart2Image = \"art/normal\"; ninePart3Image = \"art/hover\"; };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiButtonCtrl(Skinned) { profile = SkinProfile; position = \"100 100\"; extent = \"60 40\";"
        "      normalTransition = StillTransition; }; };"
        "Canvas.setContent(Screen);");
   // The centre pieces: the normal skin's and the hover skin's.
   const ColorI normal = GuiTest::cellColor(17), hover = GuiTest::cellColor(26);
   input.moveTo(130, 120);
   const U32 start = Sim::currentTime();
   for (U32 elapsed : {0u, 30u, 60u, 90u, 120u, 200u})
   {
      Sim::advanceTime(start + elapsed - Sim::currentTime());
      const F32 t = std::min(1.0f, F32(elapsed) / 120.0f);
      std::unique_ptr<GBitmap> image(frame());
      const GLTest::Rgb got = at(image.get(), 130, 120);
      // The normal skin at 1 - t over black, then the hover skin at t over that.
      auto expected = [&](U8 n, U8 h) { return F32(n) * (1.0f - t) * (1.0f - t) + F32(h) * t; };
      EXPECT_NEAR(got.r, expected(normal.red, hover.red), 2.0) << elapsed << " ms";
      EXPECT_NEAR(got.g, expected(normal.green, hover.green), 2.0) << elapsed << " ms";
      EXPECT_NEAR(got.b, expected(normal.blue, hover.blue), 2.0) << elapsed << " ms";
   }
}
