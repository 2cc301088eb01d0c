// A frame set on a real X window under the test program's Xvfb, driven with xdotool: its column
// divider pressed and dragged 30 pixels moves the column offset and the frames beside it.

#include "gui/containers/guiFrameSetCtrl.h"

#include "windowManager/windowInputGenerator.h"

#include "gui/guiTestSupport.h"
#include "gui/guiXvfbTestSupport.h"

namespace
{
// Switches SDL to the Xvfb display before the fixture creates its device and back to the dummy
// driver afterwards, so that other tests in the process do not inherit the X setup.
class GuiFrameSetXvfbTest : public GuiTest::GuiFixture
{
protected:
   void beforeDevice() override
   {
      mHaveX = WindowTest::useXvfb();
      // Without this hint SDL may swallow a click that also gives the window focus, and the press
      // on the divider would be lost.
      SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
   }
   void TearDown() override
   {
      // The base teardown runs first, while the X video choice it was set up with still holds.
      GuiTest::GuiFixture::TearDown();
      SDL_ResetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
      WindowTest::useDummyVideo();
   }
   bool mHaveX = false;
};
} // namespace

TEST_F(GuiFrameSetXvfbTest, ADividerDraggedThirtyPixelsMovesItsColumn)
{
   // Skipping returns from the test body only; TearDown still runs and restores the hint and the
   // driver.
   if (!mHaveX)
      GTEST_SKIP() << "Xvfb cannot run here";
   eval("new GuiControlProfile(PlainProfile) { modal = false; };"
        "new GuiControlProfile(FrameProfile) { modal = true; };"
        "new GuiCanvas(Canvas) { showWhenCreated = true; };"
        "new GuiControl(Page) { profile = PlainProfile;"
        "   new GuiFrameSetCtrl(Frames) { profile = FrameProfile; position = \"20 20\"; extent = \"300 200\";"
        "      columns = \"0 150\";"
        "      new GuiControl(Left) { profile = PlainProfile; minExtent = \"8 8\"; };"
        "      new GuiControl(Right) { profile = PlainProfile; minExtent = \"8 8\"; }; }; };"
        "Canvas.setContent(Page);");
   GuiCanvas* canvas = named<GuiCanvas>("Canvas");
   GuiFrameSetCtrl* frames = named<GuiFrameSetCtrl>("Frames");
   ASSERT_TRUE(canvas && frames && frames->isAwake());
   ASSERT_EQ(frames->getColumnOffset(1), 150);
   const std::string window = std::to_string(GuiTest::xWindowOf(canvas));
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->isVisible(); }));
   GuiTest::xdotool({"windowfocus", "--sync", window});
   // xdotool's events arrive through the X server, so each step pumps until its effect shows
   // before the next is sent.
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->inputGenerator()->isActive(); }));
   // The divider covers x 146..149 of the frame set, 166..169 on the canvas.
   GuiTest::xdotool({"mousemove", "--window", window, "168", "100", "mousedown", "1"});
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return frames->isMouseLocked(); }));
   // The press at canvas x 168 holds offset 150, so the offset stays x - 18: 183 gives 165, 198
   // gives 180.
   for (S32 x : {183, 198})
   {
      GuiTest::xdotool({"mousemove", "--window", window, std::to_string(x), "100"});
      EXPECT_TRUE(WindowTest::pumpUntil([&] { return frames->getColumnOffset(1) == x - 18; })) << x;
   }
   GuiTest::xdotool({"mouseup", "1"});
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return !frames->isMouseLocked(); }));
   EXPECT_EQ(frames->getColumnOffset(1), 180);
   // The 4-pixel divider lies left of the offset: 180 - 4 = 176 remain for Left, and 300 - 180 =
   // 120 for Right.
   EXPECT_EQ(named("Left")->getBounds(), RectI(0, 0, 176, 200));
   EXPECT_EQ(named("Right")->getBounds(), RectI(180, 0, 120, 200));
}
