// A dialog on a real X window under the test program's Xvfb, driven with xdotool: a button's click
// runs its command, one wheel step over a scroll view scrolls it by one step and a window dragged by
// its title follows the pointer.

#include "gui/containers/guiScrollCtrl.h"
#include "gui/containers/guiWindowCtrl.h"

#include "windowManager/windowInputGenerator.h"

#include "gui/guiBarAtlas.h"
#include "gui/guiTestSupport.h"
#include "gui/guiXvfbTestSupport.h"

namespace
{
class GuiDialogXvfbTest : public GuiTest::GuiFixture
{
protected:
   void beforeDevice() override
   {
      mHaveX = WindowTest::useXvfb();
      // SDL drops a press that comes within 10 ms of the window's focus unless clicks pass through,
      // and the tests press at once after focusing.
      SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
   }
   void afterProfiles() override
   {
      if (!mHaveX)
         return;
      eval("new GuiControlProfile(PlainProfile) { modal = false; };"
           "new GuiControlProfile(ButtonProfile) { modal = true; };"
           "new GuiControlProfile(ListProfile) { modal = true; borderThickness = 1; };"
           "$clicked = 0; new GuiCanvas(Canvas) { showWhenCreated = true; };"
           "new GuiControl(Page) { profile = PlainProfile;"
           "   new GuiButtonCtrl(Ok) { position = \"20 20\"; extent = \"100 30\"; profile = ButtonProfile;"
           "      command = \"$clicked++;\"; };"
           "   new GuiScrollCtrl(List) { position = \"200 20\"; extent = \"200 202\"; profile = ListProfile;"
           "      hScrollBar = alwaysOff;"
           "      new GuiControl(Rows) { profile = PlainProfile; extent = \"180 2000\"; }; }; };"
           "Canvas.setContent(Page); List.scrollToTop();");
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

TEST_F(GuiDialogXvfbTest, AClickRunsTheButtonsCommandAndAWheelStepScrolls)
{
   if (!mHaveX)
      GTEST_SKIP() << "Xvfb cannot run here";
   ASSERT_NE(canvas, nullptr);
   const std::string window = std::to_string(GuiTest::xWindowOf(canvas));
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->isVisible(); }));
   GuiTest::xdotool({"windowfocus", "--sync", window});
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->inputGenerator()->isActive(); }));

   GuiTest::xdotool({"mousemove", "--window", window, "60", "35", "click", "1"});
   EXPECT_TRUE(WindowTest::pumpUntil([] { return Con::readIntVariable("$clicked", 0) == 1; }));

   // Button 5 is a step of the wheel towards the user: the view scrolls down by that step.
   GuiScrollCtrl* list = named<GuiScrollCtrl>("List");
   GuiTest::xdotool({"mousemove", "--window", window, "250", "100", "click", "5"});
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return list->scrollPosition().y != 0; }));
   EXPECT_EQ(list->scrollPosition().y, 120);
}

TEST_F(GuiDialogXvfbTest, AWindowDraggedByItsTitleFollowsThePointer)
{
   if (!mHaveX)
      GTEST_SKIP() << "Xvfb cannot run here";
   ASSERT_NE(canvas, nullptr);
   // 23 frame cells of 20 x 20: a title bar 24 high.
   writeImage("art/window.png", GuiTest::cellPicture(23, 6, 20, 20));
   eval("new GuiControlProfile(WindowLook) { modal = true; bitmap = \"art/window\"; hasBitmapArray = true; };"
        "Page.add(new GuiWindowCtrl(Win) { profile = WindowLook; position = \"450 20\";"
        "   extent = \"150 120\"; });");
   GuiWindowCtrl* win = named<GuiWindowCtrl>("Win");
   ASSERT_TRUE(win && win->isAwake());
   const std::string window = std::to_string(GuiTest::xWindowOf(canvas));
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->isVisible(); }));
   GuiTest::xdotool({"windowfocus", "--sync", window});
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->inputGenerator()->isActive(); }));
   // Pressed on the title, moved 100 pixels right in two steps, released.
   GuiTest::xdotool({"mousemove", "--window", window, "480", "30", "mousedown", "1"});
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return win->isMouseLocked(); }))
       << canvas->getCursorPos().x << "," << canvas->getCursorPos().y;
   for (S32 x : {530, 580})
   {
      GuiTest::xdotool({"mousemove", "--window", window, std::to_string(x), "30"});
      EXPECT_TRUE(WindowTest::pumpUntil([&] { return win->getPosition().x == x - 30; })) << x;
   }
   GuiTest::xdotool({"mouseup", "1"});
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return !win->isMouseLocked(); }));
   EXPECT_EQ(win->getPosition(), Point2I(550, 20));
}
