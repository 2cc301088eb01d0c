// The game view on a real X window under the test program's Xvfb, clicked with xdotool: the click
// reaches the view's script method with the point clicked.

#include "gui/game/gameTSCtrl.h"

#include "windowManager/windowInputGenerator.h"

#include "gui/guiTestSupport.h"
#include "gui/guiXvfbTestSupport.h"

namespace
{
// The fixture picks the video driver before the device exists and keeps the outcome in mHaveX,
// which decides whether the canvas and view are built and whether the test runs or skips. Real
// clicks then travel through the window to script handlers, which leave their results in $screen
// and $button for the test to poll.
class GameTSCtrlXvfbTest : public GuiTest::GuiFixture
{
protected:
   void beforeDevice() override { mHaveX = WindowTest::useXvfb(); }
   void afterProfiles() override
   {
      if (!mHaveX)
         return;
      eval("$screen = \"\"; $button = \"\";"
           "function Game::onMouseDown(%this, %screen, %camera, %ray) { $screen = %screen; $button = "
           "\"left\"; }"
           "function Game::onRightMouseUp(%this, %screen, %camera, %ray) { $button = \"right up\"; }"
           "new GuiCanvas(Canvas) { showWhenCreated = true; };"
           "new GameTSCtrl(Game) { position = \"0 0\"; extent = \"640 480\"; };"
           "Canvas.setContent(Game);");
      canvas = named<GuiCanvas>("Canvas");
   }
   void TearDown() override
   {
      // The base fixture goes down while the X driver is still selected; the dummy driver returns
      // only afterwards.
      GuiTest::GuiFixture::TearDown();
      WindowTest::useDummyVideo();
   }

   bool mHaveX = false;
   GuiCanvas* canvas = nullptr;
};
} // namespace

TEST_F(GameTSCtrlXvfbTest, AClickOnTheGameViewCallsItsScriptWithThePoint)
{
   if (!mHaveX)
      GTEST_SKIP() << "Xvfb cannot run here";
   ASSERT_NE(canvas, nullptr);
   const std::string window = std::to_string(GuiTest::xWindowOf(canvas));
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->isVisible(); }));
   GuiTest::xdotool({"windowfocus", "--sync", window});
   // Clicks are sent only once the window is visible, focused and its input generator active,
   // since earlier ones could be lost.
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->inputGenerator()->isActive(); }));

   GuiTest::xdotool({"mousemove", "--window", window, "210", "130", "click", "1"});
   // The handler sets $button after $screen, so seeing "left" means the point is already stored.
   EXPECT_TRUE(WindowTest::pumpUntil([] { return std::string(Con::readVariable("$button")) == "left"; }));
   EXPECT_STREQ(Con::readVariable("$screen"), "210 130");
   GuiTest::xdotool({"mousemove", "--window", window, "300", "200", "click", "3"});
   EXPECT_TRUE(WindowTest::pumpUntil([] { return std::string(Con::readVariable("$button")) == "right up"; }));
}
