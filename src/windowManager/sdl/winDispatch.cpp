/*
 * Turns window messages into the signals of Win32Window in two stages. windowProcedure takes a
 * message as it arrives, answers some on the spot and puts the others in a queue; dispatchOne
 * later takes them out one at a time and translateMessage triggers the key, character, mouse,
 * focus and size signals. Messages carry raw window handles, looked up again at each stage, so a
 * window deleted in between is simply not found. Modifiers, key state, buttons and the cursor
 * state noted at a focus loss are globals shared by the windows. resetState has to run before a
 * new manager begins pumping.
 */
#include "windowManager/sdl/winDispatch.h"

#include "core/util/consoleSeam.h"
#include "core/util/journal/journal.h"
#include "core/util/journal/process.h"
#include "core/util/vector.h"
#include "platform/input/input.h"
#include "platform/input/keyboardLayout.h"
#include "platformPOSIX/posixSDL.h"
#include "platformPOSIX/sdlLibrary.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/sdl/win32Window.h"
#include "windowManager/sdl/win32WindowMgr.h"

#include <cstring>

namespace
{
// Waiting messages, the next one to dispatch at index 0.
Vector<WindowMessage> gQueue;

// IDM_ bits of the modifier keys held down, left and right apart. They change when a key message
// is translated, not when it is queued, so they match the message being dispatched.
U32 gWindowModifiers = 0;
/// Bit 0x80 set while the key of that virtual key is down.
U8 gKeyState[256];
bool gKeyStateCleared = false;
// Left, right and middle button, in that order; translateButton needs all three to know when the
// last one is released.
bool gButtonsDown[3] = {false, false, false};
// Written when a window loses the focus and read when one gains it, so the next window to gain it
// takes over the hidden cursor and the lock.
bool gCursorVisibleAtFocusLoss = true;
bool gLockAtFocusLoss = false;
/// Cursor visibility noted when the mouse went over the frame: -1 unset, else 0 or 1.
S32 gNonClientCursorVisibility = -1;
// Set by WM_MENUSELECT; from then until resetState, WM_PAINT also triggers the window's display
// signal.
bool gMenuTracking = false;
/// The window that keeps the screen saver and the monitor's power saving off while it has the
/// focus; null when none does.
void* gScreenSaverHolder = nullptr;
/// The spacing character of a dead key waiting for the key after it; 0 when none waits.
UTF16 gPendingDeadKey = 0;

// These index gKeyState and do not tell left from right; the side is found only in
// gWindowModifiers.
const U32 kVirtualShift = 0x10;
const U32 kVirtualControl = 0x11;
const U32 kVirtualAlt = 0x12;
/// The scan code of the right shift key.
const U32 kRightShiftScanCode = 54;

Win32Window* windowOf(void* handle)
{
   // Without a manager there are no windows to search, so the result is null, as it is for a
   // handle that no listed window has. Callers have to expect null.
   if (!handle || !PlatformWindowManager::exists())
      return nullptr;
   return static_cast<Win32WindowManager*>(PlatformWindowManager::singleton())->windowOfHandle(handle);
}

void clearKeyboardState()
{
   // Runs at both focus changes because a key let go while another window has the focus sends no
   // release here; without this it would seem held down for good. A waiting dead key is dropped as
   // well.
   gWindowModifiers = 0;
   std::memset(gKeyState, 0, sizeof(gKeyState));
   Input::modifierKeys = 0;
   gPendingDeadKey = 0;
}

void dropOneMouseEventWhenVideoStarted()
{
   if (!PlatformSDL::isVideoStarted())
      return;
   SDL_Event event;
   // Removes at most one event from SDL's own queue and discards it. The range runs from motion to
   // wheel, so it includes the button events between them.
   sdl().SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
}

U32 windowBitOfKey(U16 keyCode)
{
   switch (keyCode)
   {
   case KEY_LALT:
      return IDM_LALT;
   case KEY_RALT:
      return IDM_RALT;
   case KEY_LSHIFT:
      return IDM_LSHIFT;
   case KEY_RSHIFT:
      return IDM_RSHIFT;
   case KEY_LCONTROL:
      return IDM_LCTRL;
   case KEY_RCONTROL:
      return IDM_RCTRL;
   default:
      // Zero means the key is not a modifier, and translateKey then leaves the modifier bits
      // alone.
      return 0;
   }
}

/// The side-specific code of return, ctrl, alt and shift.
U16 sideSpecificKeyCode(U16 keyCode, bool extended, U32 scanCode)
{
   switch (keyCode)
   {
   case KEY_RETURN:
      return extended ? U16(KEY_NUMPADENTER) : keyCode;
   case KEY_CONTROL:
      return extended ? U16(KEY_RCONTROL) : U16(KEY_LCONTROL);
   case KEY_ALT:
      return extended ? U16(KEY_RALT) : U16(KEY_LALT);
   case KEY_SHIFT:
      // The extended flag does not mark the right shift key, so the scan code decides: 54 gives
      // KEY_RSHIFT, and 42, the left key, gives KEY_LSHIFT.
      return scanCode == kRightShiftScanCode ? U16(KEY_RSHIFT) : U16(KEY_LSHIFT);
   default:
      return keyCode;
   }
}

/// The characters the key gives with the keyboard state, from the keyboard layout, into 'units';
/// their number (0 to 2). Ctrl without alt gives none; ctrl with alt, or the right alt key, gives
/// the AltGr characters. A dead key gives none and waits: the next
/// letter comes out accented, a space gives the dead key's own character, a control character
/// drops it, and any other character comes out after it. Keys that give no character (shift, for a
/// capital) leave it waiting.
U32 charactersOfKey(U16 keyCode, UTF16 units[2])
{
   bool shift = gKeyState[kVirtualShift] & 0x80;
   bool control = gKeyState[kVirtualControl] & 0x80;
   bool alt = gKeyState[kVirtualAlt] & 0x80;
   if (control && !alt)
      return 0;
   // AltGr arrives as ctrl and alt together on some systems and as the right alt key alone on
   // others (X11's third level); both give the layout's AltGr characters.
   const bool altGr = control || (gWindowModifiers & IDM_RALT);
   // AltGr outranks shift, so with both held the AltGr character is chosen.
   KeyboardLayout::ShiftState state =
       altGr ? KeyboardLayout::Goofy : (shift ? KeyboardLayout::Upper : KeyboardLayout::Lower);
   KeyboardLayout::Translation translation = KeyboardLayout::active().translate(keyCode, state);
   if (translation.character == 0)
      return 0;
   UTF16 dead = gPendingDeadKey;
   if (!dead)
   {
      if (translation.dead)
      {
         // The count of 0 makes translateKey report the dead key as an ordinary key press.
         gPendingDeadKey = translation.character;
         return 0;
      }
      units[0] = translation.character;
      return 1;
   }
   gPendingDeadKey = 0;
   // A control character (backspace, return, escape) drops the dead key and stays a key press.
   if (translation.character < 32 || translation.character == 127)
   {
      units[0] = translation.character;
      return 1;
   }
   if (!translation.dead && translation.character == ' ')
   {
      units[0] = dead;
      return 1;
   }
   // With an acute accent waiting, "e" can compose to the single character é. A second dead key is
   // not composed; both characters then come out below.
   UTF16 composed = translation.dead ? 0 : KeyboardLayout::composeDeadKey(dead, translation.character);
   if (composed)
   {
      units[0] = composed;
      return 1;
   }
   // No composition exists, so both characters are typed in the order of the keys; this is why the
   // caller's buffer holds two units.
   units[0] = dead;
   units[1] = translation.character;
   return 2;
}

void translateKey(const WindowMessage& message, Win32Window* window)
{
   if (!gKeyStateCleared)
   {
      std::memset(gKeyState, 0, sizeof(gKeyState));
      gKeyStateCleared = true;
   }
   bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
   // The bit positions are those that makeKeyMessageData fills in. Bit 30 is set for releases too,
   // so it means a repeat only when the key is down.
   bool repeat = (message.lParam >> 30) & 1;
   bool extended = (message.lParam >> 24) & 1;
   U32 scanCode = (message.lParam >> 16) & 0xFF;
   U32 virtualKey = U32(message.wParam) & 0xFF;
   U16 keyCode = sideSpecificKeyCode(Input::virtualKeyToKeyCode(virtualKey), extended, scanCode);

   // The state is updated before the test for a window, so it stays right for keys that belong to
   // none. The signals see the new state: pressing left shift reports IDM_LSHIFT already set, and
   // releasing it reports the bit gone.
   if (U32 bit = windowBitOfKey(keyCode))
   {
      if (down)
         gWindowModifiers |= bit;
      else
         gWindowModifiers &= ~bit;
   }
   if (down)
      gKeyState[virtualKey] |= 0x80;
   else
      gKeyState[virtualKey] &= ~0x80;
   Input::modifierKeys = U8(PlatformWindow::eventModifiersOf(gWindowModifiers));

   if (!window)
      return;
   WindowId id = window->windowIdentifier();
   if (!down)
   {
      // A release is always sent as a key signal, even when the press went out as a character, so
      // a handler can get a break without a make.
      window->keyEvent.trigger(id, gWindowModifiers, SI_BREAK, keyCode);
      return;
   }
   // A key bound globally skips translation, so its binding gets the key press instead of a typed
   // character.
   if (window->keyboardTranslation() &&
       !window->isKeyBoundGlobally(PlatformWindow::eventModifiersOf(gWindowModifiers), keyCode))
   {
      UTF16 units[2];
      U32 count = charactersOfKey(keyCode, units);
      bool typed = false;
      for (U32 i = 0; i < count; i++)
      {
         // DEL (from the Delete key in some layouts) is a control character, not typed text.
         if (units[i] >= 32 && units[i] != 127)
         {
            window->charEvent.trigger(id, gWindowModifiers, units[i]);
            typed = true;
         }
      }
      // Typed text replaces the key press. Escape gives character 27, which is below 32 and not
      // sent as text, so it goes on to the key signal.
      if (typed)
         return;
   }
   window->keyEvent.trigger(id, gWindowModifiers, repeat ? SI_REPEAT : SI_MAKE, keyCode);
}

void translateMouseMove(const WindowMessage& message, Win32Window* window)
{
   if (!window || !window->cursorController())
      return;
   // A window that wants the mouse locked gets no moves without the focus; otherwise the cursor
   // would be clipped and centred while the user works elsewhere.
   if (window->isMouseLockRequested() && !window->hasFocus())
      return;
   // The first move back inside the client area restores the visibility noted over the frame, then
   // marks the note as used.
   if (gNonClientCursorVisibility != -1)
   {
      window->setCursorVisible(gNonClientCursorVisibility != 0);
      gNonClientCursorVisibility = -1;
   }
   window->cursorController()->refreshCursor();
   window->setMouseLocked(window->isMouseLockRequested());

   Point2I client(messageParamLow(message.lParam), messageParamHigh(message.lParam));
   S32 dx, dy;
   if (window->isMouseLocked())
   {
      if (window->isCursorVisible())
         window->setCursorVisible(false);
      window->clipCursorToWindow();
      RectI outer = window->outerRect();
      // Left plus right over two: an outer rectangle at (100, 100) of 800 by 600 has its centre at
      // (500, 400).
      Point2I centre((outer.point.x + outer.point.x + outer.extent.x) / 2,
                     (outer.point.y + outer.point.y + outer.extent.y) / 2);
      if (window->cursorPosition() != centre)
         window->centerCursor();
      // A locked mouse reports its offset from the centre. The position comes from the message, so
      // the centring just above does not lose it: client (400, 275) with the client origin at
      // (108, 130) is (508, 405) on the desktop, which is 8 and 5 from a centre of (500, 400).
      Point2I screen = window->clientOrigin() + client;
      dx = screen.x - centre.x;
      dy = screen.y - centre.y;
   }
   else
   {
      window->releaseCursorClip();
      // An unlocked mouse reports its client position in the same two values; the last argument of
      // the signal tells a handler which kind it gets.
      dx = client.x;
      dy = client.y;
   }
   // A borderless window covers the monitor while the mode may be smaller, so values are scaled to
   // the mode: with 1280 by 720 on a 1920 by 1080 monitor, (960, 540) becomes (640, 360). The test
   // on the extent also keeps zero out of the divisions.
   if (window->isBorderless() && window->monitorRect().extent.x > 0 && window->monitorRect().extent.y > 0)
   {
      const Point2I& resolution = window->videoMode().resolution;
      dy = S32(F32(dy) * F32(resolution.y) / F32(window->monitorRect().extent.y));
      dx = S32(F32(dx) * F32(resolution.x) / F32(window->monitorRect().extent.x));
   }
   window->mouseEvent.trigger(window->windowIdentifier(), gWindowModifiers, dx, dy, window->isMouseLocked());
}

void translateButton(const WindowMessage& message, Win32Window* window, U16 button, bool down)
{
   gButtonsDown[button] = down;
   if (PlatformSDL::isVideoStarted())
   {
      // Capture keeps a drag reporting after the cursor leaves the window. It ends with the last
      // button: press left, press right, release left, and the mouse is still captured until right
      // is released.
      if (down)
         sdl().SDL_CaptureMouse(SDL_TRUE);
      else if (!gButtonsDown[0] && !gButtonsDown[1] && !gButtonsDown[2])
         sdl().SDL_CaptureMouse(SDL_FALSE);
   }
   if (window)
      window->buttonEvent.trigger(window->windowIdentifier(), gWindowModifiers, down ? SI_MAKE : SI_BREAK,
                                  button);
}

void translateSetFocus(const WindowMessage& message, Win32Window* window)
{
   clearKeyboardState();
   void* previous = reinterpret_cast<void*>(uintptr_t(message.wParam));
   // wParam names the window that had the focus before; a change from a window to itself is no
   // gain, so only the keyboard state is cleared.
   if (previous == message.window || !window)
      return;
   // Cursor and lock are put back before the signal, so handlers of GainFocus find the window as
   // it was.
   if (!gCursorVisibleAtFocusLoss)
      window->setCursorVisible(false);
   if (gLockAtFocusLoss)
      window->setMouseLocked(true);
   window->appEvent.trigger(window->windowIdentifier(), PlatformWindow::GainFocus);
   if (!Input::isActive())
      Input::activate();
}

void translateKillFocus(const WindowMessage& message, Win32Window* window)
{
   clearKeyboardState();
   void* next = reinterpret_cast<void*>(uintptr_t(message.wParam));
   if (next == message.window || !window)
      return;
   if (window->isMouseLocked())
   {
      window->setMouseLocked(false);
      window->setMouseLocked(true);
   }
   // Input stays active when the focus passes to another window of this manager; a null or foreign
   // handle means the program has lost it.
   if (!windowOf(next) && Input::isActive())
      Input::deactivate();
   // The visibility is noted before the cursor is shown. In the other order the note would always
   // say visible and the cursor would not be hidden again on return. The lock below follows the
   // same order.
   gCursorVisibleAtFocusLoss = window->isCursorVisible();
   if (!gCursorVisibleAtFocusLoss)
      window->setCursorVisible(true);
   gLockAtFocusLoss = window->isMouseLocked();
   if (gLockAtFocusLoss)
      window->setMouseLocked(false);
   window->appEvent.trigger(window->windowIdentifier(), PlatformWindow::LoseFocus);
}

void translateSize(const WindowMessage& message, Win32Window* window)
{
   if (message.wParam == SIZE_MINIMIZED || Journal::isPlaying())
      return;
   // The low 16 bits hold the width and the next 16 the height: 0x02580320 is 800 by 600.
   if (window)
      window->resizeEvent.trigger(window->windowIdentifier(), S32(message.lParam & 0xFFFF),
                                  S32((message.lParam >> 16) & 0xFFFF));
   dropOneMouseEventWhenVideoStarted();
   // Moves still waiting were measured in the window before it changed size, so they are discarded
   // before the cursor is centred again.
   WindowMessageQueue::dropRange(WM_MOUSEMOVE, WM_MOUSEMOVE);
   if (window && window->isMouseLocked())
      window->centerCursor();
}

void dropEntries(bool (*matches)(const WindowMessage&, const void*, U32, U32), const void* window, U32 first,
                 U32 last)
{
   // The index stays put after an erase, because another entry now stands at that position and has
   // to be tested too.
   for (U32 i = 0; i < gQueue.size();)
   {
      if (matches(gQueue[i], window, first, last))
         gQueue.erase_fast(i);
      else
         i++;
   }
}
} // namespace

U64 makeKeyMessageData(U32 scanCode, bool extended, bool repeat, bool release)
{
   // Follows the layout of Windows key messages, with a repeat count of 1 in the low bits. Right
   // control, scan code 29 and extended, gives 0x011D0001 when pressed and 0xC11D0001 when
   // released, as a release sets bits 30 and 31.
   U64 data = 1 | (U64(scanCode & 0xFF) << 16);
   if (extended)
      data |= U64(1) << 24;
   if (repeat || release)
      data |= U64(1) << 30;
   if (release)
      data |= U64(1) << 31;
   return data;
}

namespace WindowMessageQueue
{
void queue(const WindowMessage& message)
{
   gQueue.push_back(message);
}

void queueImmediate(const WindowMessage& message)
{
   // The message is handled at once only when nothing waits; otherwise it goes to the back, so it
   // cannot overtake earlier ones. Handled at once, its handlers run inside this call.
   if (gQueue.empty())
      WindowMessages::translateMessage(message);
   else
      gQueue.push_back(message);
}

bool dispatchOne()
{
   if (gQueue.empty())
      return false;
   // The message is copied and removed before it is translated, since a handler may add or drop
   // entries and a reference into the queue would not survive that.
   WindowMessage message = gQueue.first();
   gQueue.erase(0);
   WindowMessages::translateMessage(message);
   return true;
}

void dropWindow(void* window)
{
   // Entries keep only the raw handle, and a later window could be given the same address;
   // dropping them keeps old messages from reaching it.
   dropEntries([](const WindowMessage& entry, const void* target, U32, U32)
               { return entry.window == target; },
               window, 0, 0);
}

void dropRange(U32 first, U32 last)
{
   // Both ends of the range are included, so passing the same value twice drops a single kind of
   // message.
   dropEntries([](const WindowMessage& entry, const void*, U32 low, U32 high)
               { return entry.message >= low && entry.message <= high; },
               nullptr, first, last);
}

U32 size()
{
   return gQueue.size();
}

const WindowMessage& at(U32 index)
{
   // The reference holds only until the queue next changes.
   return gQueue[index];
}
} // namespace WindowMessageQueue

namespace WindowMessages
{
S64 windowProcedure(const WindowMessage& message)
{
   Win32Window* window = windowOf(message.window);
   // Offscreen windows leave every message to the system.
   if (window && window->isOffscreen())
      return 0;
   switch (message.message)
   {
   case WM_MOVE:
      if (window)
      {
         window->setStoredPosition(
             Point2I(messageParamLow(message.lParam), messageParamHigh(message.lParam)));
         return 0;
      }
      break;
   case WM_SIZE:
      // While resizes are suppressed the message is only queued; the stored size and the graphics
      // target stay as they are.
      if (window && window->suppressesResize())
         break;
      if (message.wParam == SIZE_MINIMIZED)
         return 0;
      // With an empty queue the resize signal fires right here, before the new size is stored and
      // the target is reset, so its handlers still see the old video mode.
      if (!Journal::isPlaying())
         WindowMessageQueue::queueImmediate(message);
      if (window)
      {
         window->storeClientSize(Point2I(S32(message.lParam & 0xFFFF), S32((message.lParam >> 16) & 0xFFFF)));
         window->resetGraphicsMode();
      }
      return 0;
   case WM_SETFOCUS:
      // The screen saver and the monitor's power saving do not start over the window in front.
      if (window)
      {
         // SDL is told only once, when the first window takes the focus; moving between windows
         // just changes the holder.
         if (!gScreenSaverHolder)
            sdl().SDL_DisableScreenSaver();
         gScreenSaverHolder = message.window;
      }
      WindowMessageQueue::queue(message);
      return 0;
   case WM_KILLFOCUS:
      // This does nothing when another window has already become the holder, so the two focus
      // messages may arrive in either order.
      releaseScreenSaver(message.window);
      WindowMessageQueue::queue(message);
      return 0;
   case WM_CLOSE:
   case WM_KEYDOWN:
   case WM_KEYUP:
   case WM_SYSKEYDOWN:
   case WM_SYSKEYUP:
   case WM_MOUSEWHEEL:
   case WM_MOUSEHWHEEL:
      WindowMessageQueue::queue(message);
      return 0;
   case WM_PAINT:
      if (window)
      {
         const WindowGraphicsHooks& graphics = WindowGraphics::hooks();
         // The background is painted only until the device is initialised; after that it would
         // cover what the device has drawn.
         if (!window->gfxDevice() || !graphics.isDeviceInitialized ||
             !graphics.isDeviceInitialized(window->gfxDevice()))
            window->paintBackground();
         if (gMenuTracking)
            window->displayEvent.trigger(window->windowIdentifier());
      }
      break;
   case WM_MOUSEACTIVATE:
      if (window)
         window->takeFocus();
      return 1;
   case WM_ERASEBKGND:
      // Tells the sender that the background is dealt with, so nothing is erased between frames.
      return 1;
   case WM_DISPLAYCHANGE:
      // wParam carries the new colour depth; a display change that keeps the depth needs no reset.
      if (window && window->isVisible() && !window->suppressesResize() &&
          message.wParam != window->videoMode().bitDepth)
      {
         Con::warnPrintf("Win32Window::WindowProc - resetting device due to display mode BPP change.");
         window->resetGraphicsMode();
      }
      break;
   case WM_MENUSELECT:
      gMenuTracking = true;
      break;
   default:
      break;
   }
   WindowMessageQueue::queue(message);
   return 0;
}

void releaseScreenSaver(void* window)
{
   // Null is refused on its own because it would equal an empty holder.
   if (!window || window != gScreenSaverHolder)
      return;
   gScreenSaverHolder = nullptr;
   sdl().SDL_EnableScreenSaver();
}

void translateMessage(const WindowMessage& message)
{
   Win32Window* window = windowOf(message.window);
   WindowId id = window ? window->windowIdentifier() : 0;
   switch (message.message)
   {
   case WM_DESTROY:
      if (window)
         window->appEvent.trigger(id, PlatformWindow::WindowDestroy);
      break;
   case WM_SIZE:
      translateSize(message, window);
      break;
   case WM_SETFOCUS:
      translateSetFocus(message, window);
      break;
   case WM_KILLFOCUS:
      translateKillFocus(message, window);
      break;
   case WM_CLOSE:
      // The signal only reports the wish to close; nothing here destroys the window. During
      // journal playback the shutdown is requested directly.
      if (window)
         window->appEvent.trigger(id, PlatformWindow::WindowClose);
      if (Journal::isPlaying())
         Process::requestShutdown(0);
      break;
   case WM_QUIT:
      Process::requestShutdown(S32(S64(message.wParam)));
      break;
   case WM_ACTIVATEAPP:
      // Modifiers held when the program was left may have been released since, so activation
      // starts with none.
      if (message.wParam)
      {
         gWindowModifiers = 0;
         Input::modifierKeys = 0;
      }
      break;
   case WM_NCMOUSEMOVE:
      if (window)
      {
         gNonClientCursorVisibility = window->isCursorVisible() ? 1 : 0;
         window->setCursorVisible(true);
      }
      break;
   case WM_KEYDOWN:
   case WM_KEYUP:
   case WM_SYSKEYDOWN:
   case WM_SYSKEYUP:
      translateKey(message, window);
      break;
   case WM_TIMER:
      if (window)
         window->appEvent.trigger(id, PlatformWindow::Timer);
      break;
   case WM_MOUSEMOVE:
      translateMouseMove(message, window);
      break;
   case WM_LBUTTONDOWN:
   case WM_LBUTTONUP:
      translateButton(message, window, 0, message.message == WM_LBUTTONDOWN);
      break;
   case WM_RBUTTONDOWN:
   case WM_RBUTTONUP:
      translateButton(message, window, 1, message.message == WM_RBUTTONDOWN);
      break;
   case WM_MBUTTONDOWN:
   case WM_MBUTTONUP:
      translateButton(message, window, 2, message.message == WM_MBUTTONDOWN);
      break;
   case WM_MOUSEWHEEL:
      // A vertical turn goes in the last argument and a horizontal one in the argument before it;
      // the other is zero.
      if (window)
         window->wheelEvent.trigger(id, gWindowModifiers, 0, messageParamHigh(message.wParam));
      break;
   case WM_MOUSEHWHEEL:
      if (window)
         window->wheelEvent.trigger(id, gWindowModifiers, messageParamHigh(message.wParam), 0);
      break;
   default:
      break;
   }
}

U32 windowModifiers()
{
   return gWindowModifiers;
}

bool isMenuTracking()
{
   return gMenuTracking;
}

void resetState()
{
   // The manager's constructor calls this, so messages and held keys left by an earlier manager do
   // not reach the new one's windows.
   gQueue.clear();
   clearKeyboardState();
   gKeyStateCleared = false;
   for (bool& down : gButtonsDown)
      down = false;
   gCursorVisibleAtFocusLoss = true;
   gLockAtFocusLoss = false;
   gNonClientCursorVisibility = -1;
   gMenuTracking = false;
}
} // namespace WindowMessages
