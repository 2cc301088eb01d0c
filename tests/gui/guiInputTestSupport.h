#pragma once

// The GUI tests that drive controls as a user does: a canvas on a window of SDL's dummy driver with
// the null device, input as SDL events pushed into the window manager's queue and worked off by one
// main-loop pass, and a clock the test drives (the tick clock the canvas counts clicks on; the
// virtual clock moves only by Platform::advanceTime).

#include "core/util/journal/process.h"
#include "gui/guiTestSupport.h"
#include "platform/platformTime.h"
#include "platform/timeSource.h"
#include "windowManager/windowTestSupport.h"

#include <SDL.h>

namespace GuiTest
{
/// Input to a canvas's window as SDL events, each followed by one main-loop pass.
class CanvasInput
{
public:
   GuiCanvas* canvas = nullptr;

   SDL_Window* sdlWindow() { return static_cast<SDL_Window*>(canvas->platformWindow()->nativeHandle()); }
   Uint32 windowId() { return SDL_GetWindowID(sdlWindow()); }
   void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
   /// One main-loop pass: the window manager's pump and the canvas's frame.
   void pump() { Process::processEvents(); }
   void focus()
   {
      SDL_Event event = {};
      event.type = SDL_WINDOWEVENT;
      event.window.windowID = windowId();
      event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
      push(event);
      pump();
   }
   /// Moves SDL's mouse (which the cursor position reads) and pushes the motion the video drivers
   /// without a display leave out.
   void moveTo(S32 x, S32 y)
   {
      SDL_WarpMouseInWindow(sdlWindow(), x, y);
      SDL_Event event = {};
      event.type = SDL_MOUSEMOTION;
      event.motion.windowID = windowId();
      event.motion.x = x;
      event.motion.y = y;
      push(event);
      pump();
   }
   void button(Uint8 which, bool down, Uint8 clicks = 1)
   {
      SDL_Event event = {};
      event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      event.button.windowID = windowId();
      event.button.button = which;
      event.button.clicks = clicks;
      push(event);
      pump();
   }
   void click(Uint8 which)
   {
      button(which, true);
      button(which, false);
   }
   void key(SDL_Scancode code, bool down, Uint16 mod = 0)
   {
      SDL_Event event = {};
      event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.windowID = windowId();
      event.key.keysym.scancode = code;
      event.key.keysym.mod = mod;
      push(event);
      pump();
   }
   void tap(SDL_Scancode code, SDL_Scancode modifier = SDL_SCANCODE_UNKNOWN)
   {
      if (modifier != SDL_SCANCODE_UNKNOWN)
         key(modifier, true);
      key(code, true);
      key(code, false);
      if (modifier != SDL_SCANCODE_UNKNOWN)
         key(modifier, false);
   }
   /// Steps of the vertical wheel (positive away from the user).
   void wheel(S32 steps)
   {
      SDL_Event event = {};
      event.type = SDL_MOUSEWHEEL;
      event.wheel.windowID = windowId();
      event.wheel.y = steps;
      push(event);
      pump();
   }
};

class GuiInputFixture : public GuiFixture, protected CanvasInput
{
protected:
   void beforeDevice() override
   {
      WindowTest::useDummyVideo();
      Con::writeVariable("$pref::Video::mode", "640 480 false 32 60 0");
      mClock.reset(S64(100) * 1000000000);
      Platform::setTimeSource(&mClock);
   }
   void TearDown() override
   {
      GuiFixture::TearDown();
      Platform::setTimeSource(nullptr);
      Con::writeVariable("$pref::Video::mode", "");
      Con::writeVariable("$pref::Video::guiScale", "1");
   }
   /// The canvas "Canvas" on its window, focused.
   void makeCanvasWindow()
   {
      eval("new GuiCanvas(Canvas) { showWhenCreated = true; };");
      canvas = named<GuiCanvas>("Canvas");
      ASSERT_NE(canvas, nullptr);
      ASSERT_NE(canvas->platformWindow(), nullptr);
      focus();
   }

   Platform::ManualTimeSource mClock;
};
} // namespace GuiTest
