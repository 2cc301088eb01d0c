#include "windowManager/sdl/sdlMessages.h"

#include "platform/input/screenTouchEvent.h"
#include "platformPOSIX/posixSDLKeys.h"
#include "platformPOSIX/sdlLibrary.h"

namespace
{
/// The engine window that has the keyboard focus as far as the messages told so far.
SDL_Window* gFocusWindow = nullptr;

void push(Vector<WindowMessage>& out, SDL_Window* window, U32 message, U64 wParam, U64 lParam)
{
   WindowMessage entry;
   entry.window = window;
   entry.message = message;
   entry.wParam = wParam;
   entry.lParam = lParam;
   out.push_back(entry);
}

void windowEventMessages(const SDL_WindowEvent& event, Vector<WindowMessage>& out)
{
   SDL_Window* window = sdl().SDL_GetWindowFromID(event.windowID);
   if (!window)
      return;
   switch (event.event)
   {
   case SDL_WINDOWEVENT_MOVED:
      push(out, window, WM_MOVE, 0, makeMessageParam(event.data1, event.data2));
      break;
   case SDL_WINDOWEVENT_SIZE_CHANGED:
   {
      U64 kind = (sdl().SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED;
      push(out, window, WM_SIZE, kind, makeMessageParam(event.data1, event.data2));
      break;
   }
   case SDL_WINDOWEVENT_MINIMIZED:
      push(out, window, WM_SIZE, SIZE_MINIMIZED, 0);
      break;
   case SDL_WINDOWEVENT_EXPOSED:
      push(out, window, WM_PAINT, 0, 0);
      break;
   case SDL_WINDOWEVENT_CLOSE:
      push(out, window, WM_CLOSE, 0, 0);
      break;
   case SDL_WINDOWEVENT_FOCUS_GAINED:
   {
      SDL_Window* previous = gFocusWindow;
      gFocusWindow = window;
      if (!previous)
         push(out, window, WM_ACTIVATEAPP, 1, 0);
      push(out, window, WM_SETFOCUS, U64(reinterpret_cast<uintptr_t>(previous)), 0);
      break;
   }
   case SDL_WINDOWEVENT_FOCUS_LOST:
   {
      // By the time the event is read SDL already knows where the focus went.
      SDL_Window* next = sdl().SDL_GetKeyboardFocus();
      if (next == window)
         next = nullptr;
      if (gFocusWindow == window)
         gFocusWindow = next;
      push(out, window, WM_KILLFOCUS, U64(reinterpret_cast<uintptr_t>(next)), 0);
      break;
   }
   default:
      break;
   }
}

void keyMessages(const SDL_KeyboardEvent& event, Vector<WindowMessage>& out)
{
   SDL_Window* window = sdl().SDL_GetWindowFromID(event.windowID);
   // Shift held with Num Lock on turns the numpad's digits back into the navigation keys, as the
   // system's own keypad does.
   const bool digits = (event.keysym.mod & KMOD_NUM) && !(event.keysym.mod & KMOD_SHIFT);
   PlatformSDL::KeyMessageCode code = PlatformSDL::keyMessageCodeOfScancode(event.keysym.scancode, digits);
   if (!window || code.virtualKey == 0)
      return;
   bool release = event.type == SDL_KEYUP;
   // Keys pressed with alt (and without ctrl) arrive as system keys, as alt itself does.
   bool system = (event.keysym.mod & KMOD_ALT) && !(event.keysym.mod & KMOD_CTRL);
   U32 message = release ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
   push(out, window, message, code.virtualKey,
        makeKeyMessageData(code.scanCode, code.extended, event.repeat != 0, release));
}

void buttonMessages(const SDL_MouseButtonEvent& event, Vector<WindowMessage>& out)
{
   SDL_Window* window = sdl().SDL_GetWindowFromID(event.windowID);
   if (!window)
      return;
   bool down = event.type == SDL_MOUSEBUTTONDOWN;
   U32 message;
   switch (event.button)
   {
   case SDL_BUTTON_LEFT:
      message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      break;
   case SDL_BUTTON_RIGHT:
      message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      break;
   case SDL_BUTTON_MIDDLE:
      message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      break;
   default:
      return;
   }
   push(out, window, message, 0, makeMessageParam(event.x, event.y));
}

void wheelMessages(const SDL_MouseWheelEvent& event, Vector<WindowMessage>& out)
{
   SDL_Window* window = sdl().SDL_GetWindowFromID(event.windowID);
   if (!window)
      return;
   // The system counts 120 per notch of the wheel.
   S32 sign = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
   if (event.y != 0)
      push(out, window, WM_MOUSEWHEEL, makeMessageParam(0, sign * event.y * 120), 0);
   if (event.x != 0)
      push(out, window, WM_MOUSEHWHEEL, makeMessageParam(0, sign * event.x * 120), 0);
}
} // namespace

namespace SDLMessages
{
void messagesOfEvent(const SDL_Event& event, Vector<WindowMessage>& out)
{
   switch (event.type)
   {
   case SDL_WINDOWEVENT:
      windowEventMessages(event.window, out);
      break;
   case SDL_KEYDOWN:
   case SDL_KEYUP:
      keyMessages(event.key, out);
      break;
   case SDL_MOUSEMOTION:
      if (SDL_Window* window = sdl().SDL_GetWindowFromID(event.motion.windowID))
         push(out, window, WM_MOUSEMOVE, 0, makeMessageParam(event.motion.x, event.motion.y));
      break;
   case SDL_MOUSEBUTTONDOWN:
   case SDL_MOUSEBUTTONUP:
      buttonMessages(event.button, out);
      break;
   case SDL_MOUSEWHEEL:
      wheelMessages(event.wheel, out);
      break;
   default:
      break;
   }
}

bool touchOfEvent(const SDL_Event& event, void** window, ScreenTouchEvent* touch)
{
   U32 action;
   switch (event.type)
   {
   case SDL_FINGERDOWN:
      action = ScreenTouchEvent::Down;
      break;
   case SDL_FINGERMOTION:
      action = ScreenTouchEvent::Move;
      break;
   case SDL_FINGERUP:
      action = ScreenTouchEvent::Up;
      break;
   default:
      return false;
   }
   const SDL_TouchFingerEvent& finger = event.tfinger;
   // Some touch devices report no window; their touches go to the window with the focus.
   SDL_Window* sdlWindow =
       finger.windowID ? sdl().SDL_GetWindowFromID(finger.windowID) : sdl().SDL_GetKeyboardFocus();
   if (!sdlWindow)
      return false;
   // SDL gives positions and motion as fractions of the window.
   S32 width = 0;
   S32 height = 0;
   sdl().SDL_GetWindowSize(sdlWindow, &width, &height);
   *touch = ScreenTouchEvent();
   touch->action = action;
   touch->numPoints = 1;
   ScreenTouchPoint& point = touch->points[0];
   point.x = S32(finger.x * F32(width));
   point.y = S32(finger.y * F32(height));
   point.previousX = S32((finger.x - finger.dx) * F32(width));
   point.previousY = S32((finger.y - finger.dy) * F32(height));
   point.id = U32(finger.fingerId);
   // SDL counts no taps: a count that does not fit 8 bits reads as none.
   point.tapCount = U32(-1);
   *window = sdlWindow;
   return true;
}

void resetFocus()
{
   gFocusWindow = nullptr;
}
} // namespace SDLMessages
