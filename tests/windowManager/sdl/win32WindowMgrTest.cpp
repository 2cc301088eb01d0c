// End to end under Xvfb: SDL's events for a shown window go through the main loop's pass (the
// window manager's pump, the message queue and translator, the window's input generator) to the
// action maps and the script functions bound there.

#include "windowManager/sdl/win32WindowMgr.h"

#include "console/scriptTestSupport.h"
#include "platform/input/input.h"
#include "platform/input/keyboardLayout.h"
#include "sim/actionMap.h"
#include "windowManager/iProcessInput.h"
#include "windowManager/windowInputGenerator.h"
#include "windowManager/windowTestSupport.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace
{
/// Stands in for the canvas: it consumes nothing, so events go on to the action map stack.
class PassingTarget : public IProcessInput
{
public:
   bool processInputEvent(const InputEvent&) override { return false; }
   bool processTouchEvent(const ScreenTouchEvent&) override { return false; }
};

class InputEndToEndTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      KeyboardLayout::setActive(&KeyboardLayout::usLayout());
      Input::buildCharacterTable();
      if (!WindowTest::useXvfb())
         GTEST_SKIP() << "Xvfb is not installed";
   }
   void TearDown() override
   {
      ActionMap::releaseAllHeld();
      PlatformWindowManager::destroySingleton();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   PlatformWindow* shownWindow()
   {
      GFXVideoMode mode;
      mode.resolution = Point2I(320, 240);
      return PlatformWindowManager::singleton()->createWindow(nullptr, mode, true);
   }
   std::string pressed() { return Con::readVariable("pressed"); }

   PassingTarget mTarget;
};
} // namespace

TEST_F(InputEndToEndTest, AKeyReachesTheGlobalMapThroughTheMainLoopAndFocusLossReleasesIt)
{
   eval("$pressed = \"\";"
        "function onKeyA(%value) { $pressed = $pressed @ %value; }"
        "new ActionMap(GlobalActionMap); GlobalActionMap.push();"
        "GlobalActionMap.bind(keyboard, a, onKeyA);");
   PlatformWindow* window = shownWindow();
   ASSERT_NE(window, nullptr);
   window->attachInputTarget(&mTarget);
   window->takeFocus();
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return window->inputGenerator()->isActive(); }));

   SDL_Event event = {};
   event.type = SDL_KEYDOWN;
   event.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window->nativeHandle()));
   event.key.keysym.scancode = SDL_SCANCODE_A;
   event.key.keysym.sym = SDLK_a;
   ASSERT_EQ(SDL_PushEvent(&event), 1);
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return pressed() == "1"; })) << pressed();

   // The focus moves to another window while "a" is held: its release runs.
   PlatformWindow* other = shownWindow();
   ASSERT_NE(other, nullptr);
   other->takeFocus();
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return pressed() == "10"; })) << pressed();
   EXPECT_FALSE(window->inputGenerator()->isActive());
}
