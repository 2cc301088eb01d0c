// The canvas on a real X window under the test program's Xvfb, driven end to end as a user would:
// xdotool moves the pointer, clicks and types, and the window is closed the way a window manager
// closes it (WM_DELETE_WINDOW), which with no handler asks the program to end with status 0.

#include "gui/core/guiCanvas.h"

#include "core/util/journal/process.h"
#include "gui/guiTestSupport.h"
#include "gui/guiXvfbTestSupport.h"
#include "platform/input/inputEvent.h"
#include "windowManager/windowInputGenerator.h"
#include "windowManager/windowTestSupport.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace
{
/// A control that keeps the key codes it receives as the first responder.
class KeyLogCtrl : public GuiControl
{
public:
   std::vector<U32> keys;
   bool onKeyDown(const GuiInputEvent& event) override
   {
      keys.push_back(event.keyCode);
      return true;
   }
};

class GuiCanvasXvfbTest : public GuiTest::GuiFixture
{
protected:
   void beforeDevice() override { mHaveX = WindowTest::useXvfb(); }
   void afterProfiles() override
   {
      if (!mHaveX)
         return;
      eval("new GuiControlProfile(KeyProfile) { canKeyFocus = true; tab = true; modal = true; };"
           "$clicked = 0; new GuiCanvas(Canvas) { showWhenCreated = true; };"
           "new GuiControl(Page) { new GuiControl(Button) { position = \"20 20\"; extent = \"100 50\";"
           "   command = \"$clicked++;\"; }; };"
           "Canvas.setContent(Page);");
      canvas = named<GuiCanvas>("Canvas");
   }
   void TearDown() override
   {
      GuiTest::GuiFixture::TearDown();
      WindowTest::useDummyVideo();
   }

   unsigned long xWindow() { return GuiTest::xWindowOf(canvas); }
   int xdotool(std::vector<std::string> args) { return GuiTest::xdotool(std::move(args)); }

   bool mHaveX = false;
   GuiCanvas* canvas = nullptr;
};
} // namespace

TEST_F(GuiCanvasXvfbTest, ClicksAndTypedKeysReachTheGuiAndClosingEndsTheProgram)
{
   if (!mHaveX)
      GTEST_SKIP() << "Xvfb cannot run here";
   ASSERT_NE(canvas, nullptr);
   ASSERT_NE(canvas->platformWindow(), nullptr);
   const std::string window = std::to_string(xWindow());
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->isVisible(); }));
   xdotool({"windowfocus", "--sync", window});
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->inputGenerator()->isActive(); }));

   // A click on the button runs its command.
   xdotool({"mousemove", "--window", window, "60", "40", "click", "1"});
   EXPECT_TRUE(WindowTest::pumpUntil([] { return Con::readIntVariable("$clicked", 0) == 1; }));

   // Typed keys reach the first responder.
   KeyLogCtrl* keys = new KeyLogCtrl();
   keys->setProfile(named<GuiControlProfile>("KeyProfile"));
   ASSERT_TRUE(keys->registerWithSim());
   named("Page")->addObject(keys);
   keys->setFirstResponder();
   ASSERT_EQ(canvas->getFirstResponder(), keys);
   xdotool({"type", "--delay", "20", "ab"});
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return keys->keys.size() >= 2; }));
   EXPECT_EQ(keys->keys, (std::vector<U32>{KEY_A, KEY_A + 1}));

   // The window manager's close: without a handler the program is asked to end with status 0.
   Display* display = XOpenDisplay(WindowTest::xvfb().display.c_str());
   ASSERT_NE(display, nullptr);
   XEvent close = {};
   close.xclient.type = ClientMessage;
   close.xclient.window = Window(xWindow());
   close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
   close.xclient.format = 32;
   close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
   close.xclient.data.l[1] = CurrentTime;
   XSendEvent(display, Window(xWindow()), False, NoEventMask, &close);
   XFlush(display);
   XCloseDisplay(display);
   bool ended = false;
   for (int pass = 0; pass < 500 && !ended; pass++)
   {
      ended = !Process::processEvents();
      if (pass > 20)
         SDL_Delay(2);
   }
   EXPECT_TRUE(ended);
   EXPECT_EQ(Process::exitCode(), 0);
}
