// The map view on a real X window under the test program's Xvfb, dragged with xdotool: the press,
// the drag and the release reach the view's script methods in order.

#include "game/planning/mapTSCtrl.h"

#include "windowManager/windowInputGenerator.h"

#include "gui/guiTestSupport.h"
#include "gui/guiXvfbTestSupport.h"

namespace
{
// Shows the map view in a canvas on an X display and lets the external xdotool program produce the
// mouse events. Whether X is available is settled before the device is made; without it no canvas
// is built and the test skips itself. Events arrive some time after xdotool was called, so each
// step pumps until its effect shows in $log or the cursor position before the next one is sent.
class MapTSCtrlXvfbTest : public GuiTest::GuiFixture
{
protected:
   void beforeDevice() override { mHaveX = WindowTest::useXvfb(); }
   void afterProfiles() override
   {
      if (!mHaveX)
         return;
      // The press and release log their point, but a drag is logged only while $log has no "drag"
      // yet. One movement may arrive as several motion events, and the expected text must not
      // depend on how many.
      eval("$log = \"\";"
           "function Map::onMouseDown(%this, %s, %c, %r) { $log = $log @ \"down(\" @ %s @ \") \"; }"
           "function Map::onMouseDragged(%this, %s, %c, %r) { if (strstr($log, \"drag\") < 0) $log = $log @ "
           "\"drag \"; }"
           "function Map::onLeftMouseUp(%this, %s, %c, %r) { $log = $log @ \"up(\" @ %s @ \")\"; }"
           "new GuiCanvas(Canvas) { showWhenCreated = true; };"
           "new MapTSCtrl(Map) { position = \"0 0\"; extent = \"640 480\"; };"
           "Canvas.setContent(Map);");
      canvas = named<GuiCanvas>("Canvas");
   }
   void TearDown() override
   {
      // The base fixture is torn down while the X driver is still in use; only then does the
      // program go back to the dummy driver.
      GuiTest::GuiFixture::TearDown();
      WindowTest::useDummyVideo();
   }

   bool mHaveX = false;
   // Stays null when X is missing, so the skip has to come before any use.
   GuiCanvas* canvas = nullptr;
};
} // namespace

TEST_F(MapTSCtrlXvfbTest, ADragReachesTheMapsScriptsInOrder)
{
   if (!mHaveX)
      GTEST_SKIP() << "Xvfb cannot run here";
   ASSERT_NE(canvas, nullptr);
   const std::string window = std::to_string(GuiTest::xWindowOf(canvas));
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->isVisible(); }));
   GuiTest::xdotool({"windowfocus", "--sync", window});
   // Focus takes effect only after a while, so the input generator must report itself active
   // before any button is sent.
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->inputGenerator()->isActive(); }));

   // A click first: it reaches the view as a press and a release.
   GuiTest::xdotool({"mousemove", "--window", window, "60", "60", "click", "1"});
   ASSERT_TRUE(WindowTest::pumpUntil(
       [] { return std::string(Con::readVariable("$log")) == "down(60 60) up(60 60)"; }))
       << Con::readVariable("$log");
   // The click's text would spoil the exact comparisons that follow.
   Con::writeVariable("$log", "");
   GuiTest::xdotool({"mousemove", "--window", window, "100", "100"});
   // The press must not overtake the move, or it would be logged at the old point.
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->getCursorPos() == Point2I(100, 100); }));
   GuiTest::xdotool({"mousedown", "1"});
   ASSERT_TRUE(
       WindowTest::pumpUntil([] { return std::string(Con::readVariable("$log")) == "down(100 100) "; }))
       << Con::readVariable("$log");
   GuiTest::xdotool({"mousemove", "--sync", "--window", window, "180", "120"});
   // Waiting for the drag before releasing guarantees that it is in the log between press and
   // release.
   ASSERT_TRUE(WindowTest::pumpUntil(
       [] { return std::string(Con::readVariable("$log")).find("drag") != std::string::npos; }));
   GuiTest::xdotool({"mouseup", "1"});
   EXPECT_TRUE(WindowTest::pumpUntil(
       [] { return std::string(Con::readVariable("$log")).find("up(") != std::string::npos; }));
   EXPECT_STREQ(Con::readVariable("$log"), "down(100 100) drag up(180 120)");
}
