// The GUI editor on a real X window under the test program's Xvfb, driven with xdotool: a button of
// a small GUI dragged with the mouse moves, and the GUI saved afterwards holds its new position.

#include "gui/editor/guiEditCtrl.h"

#include "windowManager/windowInputGenerator.h"

#include "gui/core/guiEditorActive.h"
#include "gui/guiTestSupport.h"
#include "gui/guiXvfbTestSupport.h"

#include <fstream>
#include <sstream>

namespace
{
// Sends real mouse input through X to a GUI editor and checks the result both in memory and in the
// saved file. The fixture picks the video driver before the device exists, then builds a canvas,
// the editor and a button by script. The test body steps the drag with xdotool and pumps events
// between steps until the editor reports the expected state. Without X the fixture builds nothing
// and the test skips.
class GuiEditCtrlXvfbTest : public GuiTest::GuiFixture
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
      // Snapping is off so that the button moves by exactly the mouse's travel, which the expected
      // position relies on.
      eval("new GuiControlProfile(GuiEditProfile) { modal = true; canKeyFocus = true; };"
           "new GuiCanvas(Canvas) { showWhenCreated = true; };"
           "new GuiEditCtrl(Ed) { extent = \"640 480\"; snapToControls = false; snapToGuides = false;"
           "  new GuiControl(Root) { extent = \"400 300\";"
           "    new GuiButtonCtrl(Pressed) { position = \"40 40\"; extent = \"60 20\"; text = \"OK\"; };"
           "  };"
           "};"
           "Ed.setContentControl(Root); Canvas.setContent(Ed);");
      canvas = named<GuiCanvas>("Canvas");
   }
   void TearDown() override
   {
      // These settings are global to the process, so they are put back for the tests that run
      // after this one.
      guiEditorActive = false;
      GuiTest::GuiFixture::TearDown();
      SDL_ResetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
      WindowTest::useDummyVideo();
   }

   bool mHaveX = false;
   GuiCanvas* canvas = nullptr;
};
} // namespace

TEST_F(GuiEditCtrlXvfbTest, ADraggedButtonMovesAndTheSavedGuiShowsIt)
{
   if (!mHaveX)
      GTEST_SKIP() << "Xvfb cannot run here";
   ASSERT_NE(canvas, nullptr);
   GuiEditCtrl* editor = named<GuiEditCtrl>("Ed");
   GuiControl* button = named("Pressed");
   ASSERT_TRUE(editor && button);
   const std::string window = std::to_string(GuiTest::xWindowOf(canvas));
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->isVisible(); }));
   GuiTest::xdotool({"windowfocus", "--sync", window});
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->inputGenerator()->isActive(); }));
   // The point (60, 50) lies inside the button, which covers 40 to 100 across and 40 to 60 down.
   GuiTest::xdotool({"mousemove", "--window", window, "60", "50", "mousedown", "1"});
   // The press must have started a move before the pointer travels, or the motion would not count
   // as a drag.
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return editor->getMouseMode() == GuiEditCtrl::MovingSelection; }));
   for (const char* point : {"85 65", "110 80"})
   {
      std::istringstream xy(point);
      std::string x, y;
      xy >> x >> y;
      GuiTest::xdotool({"mousemove", "--window", window, x, y});
   }
   // The pointer goes from (60, 50) to (110, 80), a travel of (50, 30), which takes the button
   // from (40, 40) to (90, 70).
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return button->getPosition() == Point2I(90, 70); }))
       << button->getPosition().x << " " << button->getPosition().y;
   GuiTest::xdotool({"mouseup", "1"});
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return editor->getMouseMode() == GuiEditCtrl::Selecting; }));

   const std::string file = gameFile("moved.gui");
   eval(("Root.save(\"" + file + "\");").c_str());
   std::ifstream in(file);
   std::stringstream text;
   text << in.rdbuf();
   EXPECT_NE(text.str().find("position = \"90 70\";"), std::string::npos) << text.str();
}
