// A slider on a real X window under the test program's Xvfb, driven with xdotool: the thumb pressed
// and dragged past the track's end stops at the maximum, and the release runs the command once.

#include "gui/controls/guiSliderCtrl.h"

#include "windowManager/windowInputGenerator.h"

#include "gui/guiTestSupport.h"
#include "gui/guiXvfbTestSupport.h"

namespace
{
class GuiSliderXvfbTest : public GuiTest::GuiFixture
{
protected:
   void beforeDevice() override
   {
      mHaveX = WindowTest::useXvfb();
      // SDL drops a press that comes within 10 ms of the window's focus unless clicks pass through.
      SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
   }
   void afterProfiles() override
   {
      if (!mHaveX)
         return;
      eval("new GuiControlProfile(PlainProfile) { modal = false; };"
           "new GuiControlProfile(SliderLook) { modal = true; };"
           "$released = 0; new GuiCanvas(Canvas) { showWhenCreated = true; };"
           "new GuiControl(Page) { profile = PlainProfile;"
           "   new GuiSliderCtrl(Slider) { position = \"20 20\"; extent = \"210 20\"; profile = SliderLook;"
           "      range = \"0 100\"; value = 20; command = \"$released++;\"; }; };"
           "Canvas.setContent(Page);");
      canvas = named<GuiCanvas>("Canvas");
   }
   void TearDown() override
   {
      GuiTest::GuiFixture::TearDown();
      SDL_ResetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
      WindowTest::useDummyVideo();
   }

   bool mHaveX = false;
   GuiCanvas* canvas = nullptr;
};
} // namespace

TEST_F(GuiSliderXvfbTest, TheThumbDraggedPastTheEndStopsAtTheMaximum)
{
   if (!mHaveX)
      GTEST_SKIP() << "Xvfb cannot run here";
   ASSERT_NE(canvas, nullptr);
   GuiSliderCtrl* slider = named<GuiSliderCtrl>("Slider");
   const std::string window = std::to_string(GuiTest::xWindowOf(canvas));
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->isVisible(); }));
   GuiTest::xdotool({"windowfocus", "--sync", window});
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->inputGenerator()->isActive(); }));
   // The thumb of value 20 sits at x 25 + 40 on the track that runs from x 25 for 200 pixels.
   GuiTest::xdotool({"mousemove", "--window", window, "65", "30", "mousedown", "1"});
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return slider->isThumbBeingDragged(); }));
   for (S32 x : {150, 300})
      GuiTest::xdotool({"mousemove", "--window", window, std::to_string(x), "30"});
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return slider->getSliderValue() == 100.0f; }))
       << slider->getSliderValue();
   GuiTest::xdotool({"mouseup", "1"});
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return !slider->isMouseLocked(); }));
   EXPECT_FALSE(slider->isThumbBeingDragged());
   EXPECT_EQ(slider->getSliderValue(), 100.0f);
   EXPECT_EQ(Con::readIntVariable("$released", 0), 1);
}
