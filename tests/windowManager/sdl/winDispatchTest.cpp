/*
 * Tests how window messages and SDL events become the signals of a platform window. The message
 * tests build a message, hand it to the window procedure and drain the queue, then compare the
 * short texts gathered by a log that listens to the window's signals. The last three tests push
 * raw SDL events instead and let the process pump carry them to the same window. Taking the texts
 * empties the log, so an expectation sees just what happened since the last take. The active
 * keyboard layout and the requested exit code are process-wide, so the fixture sets them around
 * each test.
 */
#include "windowManager/sdl/winDispatch.h"

#include "console/scriptTestSupport.h"
#include "core/util/journal/process.h"
#include "platform/input/input.h"
#include "platform/input/keyboardLayout.h"
#include "platform/input/keyboardLayoutSupport.h"
#include "platform/platform.h"
#include "platform/touch/gameTouchPool.h"
#include "windowManager/iProcessInput.h"
#include "windowManager/sdl/win32Window.h"
#include "windowManager/windowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Records the window's signals as short texts.
class SignalLog
{
public:
   // Connects one handler to each signal under test. The window keeps calling into this object
   // until the destructor disconnects it, so the log must be deleted while the window still
   // exists.
   explicit SignalLog(PlatformWindow* window) : mWindow(window)
   {
      window->keyEvent.insertByOrder(this, &SignalLog::key);
      window->charEvent.insertByOrder(this, &SignalLog::character);
      window->appEvent.insertByOrder(this, &SignalLog::app);
      window->resizeEvent.insertByOrder(this, &SignalLog::resize);
      window->buttonEvent.insertByOrder(this, &SignalLog::button);
      window->wheelEvent.insertByOrder(this, &SignalLog::wheel);
   }
   ~SignalLog()
   {
      mWindow->keyEvent.removeDelegate(this, &SignalLog::key);
      mWindow->charEvent.removeDelegate(this, &SignalLog::character);
      mWindow->appEvent.removeDelegate(this, &SignalLog::app);
      mWindow->resizeEvent.removeDelegate(this, &SignalLog::resize);
      mWindow->buttonEvent.removeDelegate(this, &SignalLog::button);
      mWindow->wheelEvent.removeDelegate(this, &SignalLog::wheel);
   }

   // Entries stand in the order the signals fired, across all six signals, so a test can check
   // that a key came before a resize.
   std::vector<std::string> entries;

private:
   void key(WindowId, U32 modifiers, U32 action, U16 code)
   {
      // The text gives action, code, modifiers, which is not the order of the signal's parameters.
      // Holding right shift and repeating A gives "key 4 33 16": action 4 for a repeat (1 is a
      // press, 2 a release), key code 33, modifier bits 16.
      entries.push_back("key " + std::to_string(action) + " " + std::to_string(code) + " " +
                        std::to_string(modifiers));
   }
   // The modifiers are left out of the text, so a character is compared by its UTF-16 unit alone:
   // "char 65" for a shifted a.
   void character(WindowId, U32 modifiers, U16 unit) { entries.push_back("char " + std::to_string(unit)); }
   void app(WindowId, S32 code) { entries.push_back("app " + std::to_string(code)); }
   void resize(WindowId, S32 width, S32 height)
   {
      entries.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
   }
   void button(WindowId, U32, U32 action, U16 index)
   {
      entries.push_back("button " + std::to_string(action) + " " + std::to_string(index));
   }
   void wheel(WindowId, U32, S32 horizontal, S32 vertical)
   {
      entries.push_back("wheel " + std::to_string(horizontal) + " " + std::to_string(vertical));
   }

   PlatformWindow* mWindow;
};

class WinDispatchTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      // The base fixture comes first because the tests use its script evaluation and console
      // capture.
      ScriptRunTest::ScriptFixture::SetUp();
      // Character expectations such as 97 for the A key rest on the US layout. Tests that need
      // another one replace it for their own scope.
      KeyboardLayout::setActive(&KeyboardLayout::usLayout());
      // The dummy video driver has to be chosen before a window is created, so that SDL needs no
      // real display.
      WindowTest::useDummyVideo();
      mWindow = static_cast<Win32Window*>(
          PlatformWindowManager::singleton()->createWindow(nullptr, GFXVideoMode(), false));
      // A failed assertion here skips the test body but not the teardown, where the log is then
      // still null and deleting it does nothing.
      ASSERT_NE(mWindow, nullptr);
      mLog = new SignalLog(mWindow);
   }
   void TearDown() override
   {
      // The log goes before the window manager, because its destructor disconnects from signals
      // that belong to the window.
      delete mLog;
      PlatformWindowManager::destroySingleton();
      // The quit test leaves exit code 5 behind in process-wide state; clearing it keeps that from
      // reaching later tests.
      Platform::setRequestedExitCode(0);
      ScriptRunTest::ScriptFixture::TearDown();
   }

   WindowMessage message(U32 id, U64 wParam = 0, U64 lParam = 0)
   {
      WindowMessage entry;
      // Addresses the fixture's own window. A test with a second window has to overwrite this
      // field.
      entry.window = mWindow->nativeHandle();
      entry.message = id;
      entry.wParam = wParam;
      entry.lParam = lParam;
      return entry;
   }
   /// Hands the message to the window procedure and empties the queue, as the pump does.
   void deliver(const WindowMessage& entry)
   {
      WindowMessages::windowProcedure(entry);
      // Some messages are handled at once and others are queued, so the queue is drained until
      // nothing is left. Afterwards all signals caused by the message are in the log.
      while (WindowMessageQueue::dispatchOne())
      {
      }
   }
   void keyMessage(bool down, U32 virtualKey, U32 scanCode, bool extended = false, bool repeat = false)
   {
      // The last flag marks a release, hence the negated down. The scan code and the extended flag
      // travel in the message data, and they are what tells the left and right keys apart.
      deliver(message(down ? WM_KEYDOWN : WM_KEYUP, virtualKey,
                      makeKeyMessageData(scanCode, extended, repeat, !down)));
   }
   std::vector<std::string> take()
   {
      // Copies the entries before clearing them, so that the next call starts from an empty log.
      std::vector<std::string> entries = mLog->entries;
      mLog->entries.clear();
      return entries;
   }
   /// The character events taken so far.
   std::vector<std::string> takeTyped()
   {
      std::vector<std::string> typed;
      // Goes through take(), so the entries that are not characters are thrown away as well and
      // cannot be checked afterwards.
      for (const std::string& entry : take())
         if (entry.rfind("char ", 0) == 0)
            typed.push_back(entry);
      return typed;
   }

   Win32Window* mWindow = nullptr;
   SignalLog* mLog = nullptr;
};

using Entries = std::vector<std::string>;

/// Turns touch reports into pooled touches the way the canvas does: fingers going down or moving
/// are updated, lifted ones collected and released.
class TouchTarget : public IProcessInput
{
public:
   bool processInputEvent(const InputEvent&) override { return false; }
   // Follows the pool's two paths: a finger going down or moving updates its touch, while any
   // other action is handled as a lift. The event is reported as handled either way.
   bool processTouchEvent(const ScreenTouchEvent& event) override
   {
      Vector<GameTouchPoint> points;
      // The pool works with its own point type, so each reported point is converted first,
      // including those of a lift.
      for (U32 i = 0; i < event.numPoints; i++)
         points.push_back(GameTouchPool::pointOf(event.points[i]));
      if (event.action == ScreenTouchEvent::Down || event.action == ScreenTouchEvent::Move)
         pool.update(points.address(), S32(points.size()));
      else
      {
         // Collecting comes before releasing: the lifted touches are first looked up by their
         // points and then given back to the pool.
         pool.collect(points.address(), S32(points.size()));
         pool.release(points.address(), S32(points.size()));
      }
      return true;
   }

   GameTouchPool pool;
};

SDL_Event fingerEvent(U32 type, Uint32 windowId, SDL_FingerID finger, float x, float y, float dx, float dy)
{
   // Zeroes the whole union first, so the fields not set here hold no stray values. SDL gives
   // finger positions and movements as fractions of the window, from 0 to 1, not as pixels.
   SDL_Event event = {};
   event.type = type;
   event.tfinger.windowID = windowId;
   event.tfinger.fingerId = finger;
   event.tfinger.x = x;
   event.tfinger.y = y;
   event.tfinger.dx = dx;
   event.tfinger.dy = dy;
   return event;
}
} // namespace

TEST_F(WinDispatchTest, SideSpecificKeysAndModifiers)
{
   struct Case
   {
      U32 virtualKey, scanCode;
      bool extended;
      U32 code, windowBit;
   };
   // The virtual key alone does not name the side. Shift is told apart by its scan code, 0x2A for
   // left and 54 for right, while control, alt and return are told apart by the extended flag.
   // Return sets no modifier bit, so its last column is 0.
   const Case cases[] = {
       {0x10, 0x2A, false, KEY_LSHIFT, IDM_LSHIFT},  {0x10, 54, false, KEY_RSHIFT, IDM_RSHIFT},
       {0x11, 0x1D, false, KEY_LCONTROL, IDM_LCTRL}, {0x11, 0x1D, true, KEY_RCONTROL, IDM_RCTRL},
       {0x12, 0x38, false, KEY_LALT, IDM_LALT},      {0x12, 0x38, true, KEY_RALT, IDM_RALT},
       {0x0D, 0x1C, false, KEY_RETURN, 0},           {0x0D, 0x1C, true, KEY_NUMPADENTER, 0},
   };
   for (const Case& c : cases)
   {
      keyMessage(true, c.virtualKey, c.scanCode, c.extended);
      keyMessage(false, c.virtualKey, c.scanCode, c.extended);
      // The press already carries the key's own modifier bit, and the release no longer does. Left
      // shift gives "key 1 117 8" and then "key 2 117 0".
      EXPECT_EQ(take(), (Entries{"key 1 " + std::to_string(c.code) + " " + std::to_string(c.windowBit),
                                 "key 2 " + std::to_string(c.code) + " 0"}))
          << c.code;
   }
   // Right shift stays down here, so the A that follows must carry its bit, 16. That A is sent
   // with the repeat flag and must arrive as action 4 instead of 1.
   keyMessage(true, 0x10, 54);
   EXPECT_EQ(Input::modifierKeys, U8(SI_RSHIFT));
   keyMessage(true, 0x41, 0x1E, false, true);
   EXPECT_EQ(take(), (Entries{"key 1 118 16", "key 4 33 16"}));
}

TEST_F(WinDispatchTest, TypedCharactersReplaceTheKeyPressUnlessTheKeyIsBoundGlobally)
{
   // With translation on, a press that types something is reported as a character only. The
   // release is still reported as a key, so a listener can see a release without a matching press.
   mWindow->setKeyboardTranslation(true);
   keyMessage(true, 0x41, 0x1E);
   keyMessage(false, 0x41, 0x1E);
   EXPECT_EQ(take(), (Entries{"char 97", "key 2 33 0"}));

   // Shift itself types nothing and stays a key, but it changes the character: the A key now gives
   // 65 instead of 97.
   keyMessage(true, 0x10, 0x2A);
   keyMessage(true, 0x41, 0x1E);
   keyMessage(false, 0x10, 0x2A);
   EXPECT_EQ(take(), (Entries{"key 1 117 8", "char 65", "key 2 117 0"}));

   // Ctrl without alt types nothing, so the press stays a key.
   keyMessage(true, 0x11, 0x1D);
   // A was not released since the last step, yet this counts as a fresh press: the repeat flag in
   // the message decides, not a record of held keys.
   keyMessage(true, 0x41, 0x1E);
   keyMessage(false, 0x11, 0x1D);
   EXPECT_EQ(take(), (Entries{"key 1 113 32", "key 1 33 32", "key 2 113 0"}));

   // A binding in the global map needs the key press itself, so the same key that typed 97 at the
   // start must now arrive as "key 1 33 0" and type nothing, though translation is still on.
   eval("new ActionMap(GlobalActionMap); GlobalActionMap.push(); GlobalActionMap.bind(keyboard, a, fn);");
   keyMessage(true, 0x41, 0x1E);
   EXPECT_EQ(take(), (Entries{"key 1 33 0"}));
}

TEST_F(WinDispatchTest, TheRightAltKeyAloneTypesTheAltGrCharacters)
{
   // A German key: q, Q and, with AltGr, the at sign.
   const U16 keyQ = KEY_A + 16;
   // A table entry lists the plain, the shifted and the AltGr character. The scope holds a pointer
   // to the table, so the table is declared first and outlives it.
   KeyboardLayoutTest::TableLayout layout;
   layout.keys[keyQ] = {'q', 'Q', '@'};
   KeyboardLayoutTest::LayoutScope scope(&layout);
   mWindow->setKeyboardTranslation(true);
   // Messages carry virtual key and scan code, so the key code is converted to both to make the
   // message match the table entry.
   const U32 virtualKey = Input::keyCodeToVirtualKey(keyQ), scanCode = Input::keyCodeToScanCode(keyQ);
   struct Case
   {
      const char* what;
      U32 modifierKey;
      bool extended;
      Entries typed;
   };
   // Right alt alone and control with left alt both select the third column, "@" (64). Left alt
   // alone does not, and the key types its plain character, "q" (113).
   const Case cases[] = {
       {"right alt", 0x12, true, {"char 64"}},
       {"ctrl and alt", 0x11, false, {"char 64"}},
       {"left alt", 0x12, false, {"char 113"}},
   };
   for (const Case& c : cases)
   {
      // The control case needs alt as well, so left alt goes down first here and comes up last
      // below. With nothing left held, the next case starts without modifiers.
      if (c.modifierKey == 0x11)
         keyMessage(true, 0x12, 0x38);
      keyMessage(true, c.modifierKey, c.modifierKey == 0x11 ? 0x1D : 0x38, c.extended);
      keyMessage(true, virtualKey, scanCode);
      keyMessage(false, c.modifierKey, c.modifierKey == 0x11 ? 0x1D : 0x38, c.extended);
      if (c.modifierKey == 0x11)
         keyMessage(false, 0x12, 0x38);
      // The modifiers report key events of their own, which are of no interest here, so only
      // characters are compared.
      EXPECT_EQ(takeTyped(), c.typed) << c.what;
   }
}

TEST_F(WinDispatchTest, DeadKeysAccentTheNextLetter)
{
   // A layout with acute and circumflex dead keys, as European layouts have them.
   const U16 keyE = KEY_A + 4, keyX = KEY_A + 23;
   KeyboardLayoutTest::TableLayout layout;
   // The fourth value marks a dead key, which types nothing by itself but waits for the next key.
   // The first value is its accent: 0xB4 (180) is the acute, "^" (94) the circumflex.
   layout.keys[KEY_EQUALS] = {0xB4, '`', 0, true};
   layout.keys[KEY_TILDE] = {'^', 0xB0, 0, true};
   layout.keys[keyE] = {'e', 'E'};
   layout.keys[keyX] = {'x', 'X'};
   layout.keys[KEY_SPACE] = {' ', ' '};
   layout.keys[KEY_BACKSPACE] = {8, 8};
   KeyboardLayoutTest::LayoutScope scope(&layout);
   mWindow->setKeyboardTranslation(true);

   // Markers inside the key lists, not key codes. Both are recognised before any key lookup: one
   // stands for shift with e, the other for a lost focus.
   const U16 shiftedE = 0xFFFF, lostFocus = 0xFFFE;
   struct Case
   {
      const char* what;
      std::vector<U16> keys;
      Entries typed;
   };
   // A matching letter merges with the accent: acute and e give 233, circumflex and e give 234.
   // Space gives the accent alone, and a letter without an accented form gives the accent and then
   // itself. The accent is used once, so a second e is plain. Losing the focus or pressing
   // backspace drops it.
   const Case cases[] = {
       {"acute, e", {KEY_EQUALS, keyE}, {"char 233"}},
       {"acute, shift e", {KEY_EQUALS, shiftedE}, {"char 201"}},
       {"circumflex, e", {KEY_TILDE, keyE}, {"char 234"}},
       {"acute, space", {KEY_EQUALS, KEY_SPACE}, {"char 180"}},
       {"acute, x", {KEY_EQUALS, keyX}, {"char 180", "char 120"}},
       {"acute, circumflex", {KEY_EQUALS, KEY_TILDE}, {"char 180", "char 94"}},
       {"acute, e, e", {KEY_EQUALS, keyE, keyE}, {"char 233", "char 101"}},
       {"acute, focus lost, e", {KEY_EQUALS, lostFocus, keyE}, {"char 101"}},
       {"acute, backspace, e", {KEY_EQUALS, KEY_BACKSPACE, keyE}, {"char 101"}},
   };
   for (const Case& c : cases)
   {
      for (U16 key : c.keys)
      {
         if (key == lostFocus)
         {
            deliver(message(WM_KILLFOCUS));
            continue;
         }
         bool shifted = key == shiftedE;
         U16 code = shifted ? keyE : key;
         U32 virtualKey = Input::keyCodeToVirtualKey(code), scanCode = Input::keyCodeToScanCode(code);
         // Shift is pressed between the dead key and the letter. That press must not use up the
         // waiting accent, or the result would be 69 instead of 201.
         if (shifted)
            keyMessage(true, 0x10, 0x2A);
         keyMessage(true, virtualKey, scanCode);
         keyMessage(false, virtualKey, scanCode);
         if (shifted)
            keyMessage(false, 0x10, 0x2A);
      }
      EXPECT_EQ(takeTyped(), c.typed) << c.what;
   }

   // The dead key's own press types nothing: it stays a key, and so does the backspace after it.
   U32 virtualKey = Input::keyCodeToVirtualKey(KEY_EQUALS), scanCode = Input::keyCodeToScanCode(KEY_EQUALS);
   keyMessage(true, virtualKey, scanCode);
   keyMessage(true, Input::keyCodeToVirtualKey(KEY_BACKSPACE), Input::keyCodeToScanCode(KEY_BACKSPACE));
   EXPECT_EQ(take(), (Entries{"key 1 " + std::to_string(KEY_EQUALS) + " 0",
                              "key 1 " + std::to_string(KEY_BACKSPACE) + " 0"}));
}

TEST_F(WinDispatchTest, SizeMessagesAreTranslatedInQueueOrder)
{
   // With the queue empty a size message is translated at once.
   deliver(message(WM_SIZE, SIZE_RESTORED, makeMessageParam(300, 200)));
   EXPECT_EQ(take(), (Entries{"resize 300x200"}));
   EXPECT_EQ(mWindow->videoMode().resolution, Point2I(300, 200));

   // Calls the procedure directly, because deliver() would empty the queue after the key and the
   // size message would never find anything waiting before it.
   WindowMessages::windowProcedure(message(WM_KEYDOWN, 0x41, makeKeyMessageData(0x1E, false, false, false)));
   WindowMessages::windowProcedure(message(WM_SIZE, SIZE_RESTORED, makeMessageParam(320, 240)));
   // Two entries show that the size message was queued behind the key. Translated at once, it
   // would report the resize before a key press that came earlier.
   EXPECT_EQ(WindowMessageQueue::size(), 2u);
   while (WindowMessageQueue::dispatchOne())
   {
   }
   EXPECT_EQ(take(), (Entries{"key 1 33 0", "resize 320x240"}));

   // A minimized window reports size 0 by 0. No resize must be signalled for it.
   deliver(message(WM_SIZE, SIZE_MINIMIZED, 0));
   EXPECT_TRUE(take().empty());
}

TEST_F(WinDispatchTest, DroppingARangeReordersTheQueue)
{
   for (U32 id : {U32(WM_KEYDOWN), U32(WM_MOUSEMOVE), U32(WM_KEYUP), U32(WM_SETFOCUS), U32(WM_TIMER)})
      WindowMessageQueue::queue(message(id));
   // Both ends of the range are included, so equal ends drop exactly one kind of message.
   WindowMessageQueue::dropRange(WM_MOUSEMOVE, WM_MOUSEMOVE);
   std::vector<U32> left;
   for (U32 i = 0; i < WindowMessageQueue::size(); i++)
      left.push_back(WindowMessageQueue::at(i).message);
   // The gap is filled with the last message instead of moving the rest up: the timer, queued
   // fifth, takes the place of the mouse move in second position.
   EXPECT_EQ(left, (std::vector<U32>{WM_KEYDOWN, WM_TIMER, WM_KEYUP, WM_SETFOCUS}));
   WindowMessageQueue::dropWindow(mWindow->nativeHandle());
   EXPECT_EQ(WindowMessageQueue::size(), 0u);
}

TEST_F(WinDispatchTest, CloseFocusButtonsWheelAndQuit)
{
   deliver(message(WM_CLOSE));
   deliver(message(WM_SETFOCUS, 0));
   deliver(message(WM_KILLFOCUS, 0));
   deliver(message(WM_TIMER));
   deliver(message(WM_RBUTTONDOWN));
   deliver(message(WM_RBUTTONUP));
   // The wheel's turn is in the high half of the parameter and is signed, so -120 must not come
   // out as 65416. The vertical wheel fills the second number of the entry, the horizontal wheel
   // the first.
   deliver(message(WM_MOUSEWHEEL, makeMessageParam(0, -120)));
   deliver(message(WM_MOUSEHWHEEL, makeMessageParam(0, 240)));
   EXPECT_EQ(take(), (Entries{"app 2", "app 8", "app 9", "app 13", "button 1 1", "button 2 1", "wheel 0 -120",
                              "wheel 240 0"}));
   // Closing a window asks nothing of the process; the quit message ends the loop.
   EXPECT_FALSE(Process::isShutdownRequested());
   // A quit message belongs to no window, so it is built by hand without a handle. Its wParam is
   // the exit code.
   WindowMessage quit;
   quit.message = WM_QUIT;
   quit.wParam = 5;
   deliver(quit);
   // The pump returns false once the quit message has been handled, and the code 5 is kept for the
   // platform to return.
   EXPECT_FALSE(Process::processEvents());
   EXPECT_EQ(Platform::requestedExitCode(), 5);
}

TEST_F(WinDispatchTest, DestroyActivationMenuPaintAndTheOtherButtons)
{
   // The left and middle buttons are indices 0 and 2; a destroyed window reports code 5.
   for (U32 id :
        {U32(WM_LBUTTONDOWN), U32(WM_LBUTTONUP), U32(WM_MBUTTONDOWN), U32(WM_MBUTTONUP), U32(WM_DESTROY)})
      deliver(message(id));
   EXPECT_EQ(take(), (Entries{"button 1 0", "button 2 0", "button 1 2", "button 2 2", "app 5"}));

   // The application's activation forgets the modifiers held; its deactivation keeps them.
   struct Case
   {
      U64 activated;
      const char* keyPress;
      U8 eventModifiers;
   };
   // Left shift has bit 8. It is held in both cases, so the A press shows 0 after an activation
   // and 8 after a deactivation.
   const Case cases[] = {{1, "key 1 33 0", 0}, {0, "key 1 33 8", U8(SI_LSHIFT)}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.keyPress);
      keyMessage(true, 0x10, 0x2A);
      deliver(message(WM_ACTIVATEAPP, c.activated));
      EXPECT_EQ(Input::modifierKeys, c.eventModifiers);
      // Discards the shift press and whatever the activation signalled, leaving only the A press
      // to compare.
      take();
      keyMessage(true, 0x41, 0x1E);
      EXPECT_EQ(take(), (Entries{c.keyPress}));
      // Both keys are released and the log emptied, so the second case does not start with the
      // first one's keys.
      keyMessage(false, 0x41, 0x1E);
      keyMessage(false, 0x10, 0x2A);
      take();
   }

   // A paint redraws the window through its display signal only while a menu is being tracked.
   struct Displays
   {
      U32 count = 0;
      void record(WindowId) { count++; }
   } displays;
   mWindow->displayEvent.insertByOrder(&displays, &Displays::record);
   // The first paint comes before any menu message and must not reach the display signal. The
   // second, after a menu selection has started the tracking, must reach it once.
   deliver(message(WM_PAINT));
   EXPECT_EQ(displays.count, 0u);
   deliver(message(WM_MENUSELECT));
   EXPECT_TRUE(WindowMessages::isMenuTracking());
   deliver(message(WM_PAINT));
   EXPECT_EQ(displays.count, 1u);
   // The counter is a local object and the window outlives it, so it has to be disconnected before
   // the test returns.
   mWindow->displayEvent.removeDelegate(&displays, &Displays::record);
}

TEST_F(WinDispatchTest, TheScreenSaverWaitsWhileAWindowHasTheFocus)
{
   struct Case
   {
      const char* name;
      bool offscreen;
      std::vector<U32> messages;
      bool destroyWindow;
      bool saverAllowed;
   };
   // The focus is a state and not a count: gained twice and lost once, it still lets the screen
   // saver run again. Deleting a focused window must free it too, and an offscreen window never
   // holds it back.
   const Case cases[] = {
       {"focused", false, {WM_SETFOCUS}, false, false},
       {"focus lost", false, {WM_SETFOCUS, WM_KILLFOCUS}, false, true},
       {"focused twice, lost once", false, {WM_SETFOCUS, WM_SETFOCUS, WM_KILLFOCUS}, false, true},
       {"focused window destroyed", false, {WM_SETFOCUS}, true, true},
       {"offscreen window focused", true, {WM_SETFOCUS}, false, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      Win32Window* window = static_cast<Win32Window*>(
          PlatformWindowManager::singleton()->createWindow(nullptr, GFXVideoMode(), false));
      ASSERT_NE(window, nullptr);
      window->setOffscreen(c.offscreen);
      auto send = [&](U32 id)
      {
         WindowMessage entry = message(id);
         // message() addresses the fixture's window, so the handle is replaced by that of the
         // window made for this case.
         entry.window = window->nativeHandle();
         deliver(entry);
      };
      for (U32 id : c.messages)
         send(id);
      if (c.destroyWindow)
      {
         delete window;
         // Marks the window as gone, so that the cleanup below neither sends to it nor deletes it
         // twice.
         window = nullptr;
      }
      EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_TRUE, c.saverAllowed);
      if (window)
      {
         // Gives up the focus before deleting the window, because the screen saver setting is
         // shared by all cases.
         send(WM_KILLFOCUS);
         delete window;
      }
      // The next case relies on starting with the screen saver allowed, so a wrong state ends the
      // test here.
      ASSERT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE);
   }
}

TEST_F(WinDispatchTest, OffscreenWindowsLeaveMessagesToTheSystem)
{
   mWindow->setOffscreen(true);
   // Called directly on purpose: deliver() drains the queue, which would then be empty whether or
   // not the message had been queued.
   WindowMessages::windowProcedure(message(WM_KEYDOWN, 0x41, makeKeyMessageData(0x1E, false, false, false)));
   EXPECT_EQ(WindowMessageQueue::size(), 0u);
}

TEST_F(WinDispatchTest, KeyEventsFromSDLReachTheWindowThroughThePump)
{
   // Pumps and discards whatever is already pending, so that the comparison below sees only the
   // pushed events.
   Process::processEvents();
   take();
   SDL_Event event = {};
   event.type = SDL_KEYDOWN;
   event.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(mWindow->nativeHandle()));
   // Only the scan code is filled in, so the key must be found from it and not from SDL's key
   // symbol.
   event.key.keysym.scancode = SDL_SCANCODE_RSHIFT;
   ASSERT_EQ(SDL_PushEvent(&event), 1);
   // SDL copies a pushed event, so the same structure can be changed and pushed again. The right
   // shift now counts as held, and numpad enter must arrive as its own key, 86, with modifier 16.
   event.key.keysym.scancode = SDL_SCANCODE_KP_ENTER;
   event.key.keysym.mod = KMOD_RSHIFT;
   ASSERT_EQ(SDL_PushEvent(&event), 1);
   Process::processEvents();
   EXPECT_EQ(take(), (Entries{"key 1 118 16", "key 1 86 16"}));
}

TEST_F(WinDispatchTest, WithoutNumLockOrWithShiftTheNumpadIsTheNavigationKeys)
{
   Process::processEvents();
   take();
   mWindow->setKeyboardTranslation(true);
   struct Case
   {
      SDL_Scancode scancode;
      U16 mod;
      const char* entry;
   };
   // Translation is on, so a digit arrives as a character (55 is "7", 46 is ".") while a
   // navigation key types nothing and stays a key. In the rows with shift the modifiers are still
   // 0: shift only picks the navigation key and is not reported with it.
   const Case cases[] = {
       {SDL_SCANCODE_KP_7, KMOD_NONE, "key 1 14 0"},      // home
       {SDL_SCANCODE_KP_8, KMOD_NONE, "key 1 16 0"},      // up
       {SDL_SCANCODE_KP_3, KMOD_NONE, "key 1 11 0"},      // page down
       {SDL_SCANCODE_KP_0, KMOD_NONE, "key 1 20 0"},      // insert
       {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, "key 1 21 0"}, // delete
       {SDL_SCANCODE_KP_7, KMOD_NUM, "char 55"},          // with Num Lock: the digit
       {SDL_SCANCODE_KP_PERIOD, KMOD_NUM, "char 46"},
       // Shift with Num Lock: the navigation keys again.
       {SDL_SCANCODE_KP_7, KMOD_NUM | KMOD_LSHIFT, "key 1 14 0"},
       {SDL_SCANCODE_KP_PERIOD, KMOD_NUM | KMOD_RSHIFT, "key 1 21 0"},
   };
   SDL_Event event = {};
   event.type = SDL_KEYDOWN;
   event.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(mWindow->nativeHandle()));
   for (const Case& c : cases)
   {
      event.key.keysym.scancode = c.scancode;
      event.key.keysym.mod = c.mod;
      ASSERT_EQ(SDL_PushEvent(&event), 1);
      Process::processEvents();
      EXPECT_EQ(take(), (Entries{c.entry})) << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
   }
}

TEST_F(WinDispatchTest, FingersFromSDLBecomeTouchesThroughTheWindowsTouchSignal)
{
   TouchTarget target;
   mWindow->attachInputTarget(&target);
   SDL_Window* window = static_cast<SDL_Window*>(mWindow->nativeHandle());
   const Uint32 id = SDL_GetWindowID(window);
   S32 width = 0;
   S32 height = 0;
   // Positions are expected in pixels, so the real window size is needed. A width of 0 would make
   // all the positions equal and the checks below meaningless.
   SDL_GetWindowSize(window, &width, &height);
   ASSERT_GT(width, 0);
   // Finger 0 goes down and moves, finger 7 goes down, finger 0 lifts.
   SDL_Event events[] = {
       fingerEvent(SDL_FINGERDOWN, id, 0, 0.5f, 0.25f, 0.0f, 0.0f),
       fingerEvent(SDL_FINGERMOTION, id, 0, 0.75f, 0.5f, 0.25f, 0.25f),
       fingerEvent(SDL_FINGERDOWN, id, 7, 0.125f, 0.125f, 0.0f, 0.0f),
   };
   for (SDL_Event& event : events)
      ASSERT_EQ(SDL_PushEvent(&event), 1);
   Process::processEvents();

   // All three events went through one pump, yet two touches remain, since the motion updated
   // finger 0 instead of adding a touch.
   ASSERT_EQ(target.pool.active().size(), 2u);
   const GameTouch* first = target.pool.active()[0];
   // Touch ids are the SDL finger id plus 1, so finger 0 becomes 1 and finger 7 becomes 8.
   EXPECT_EQ(first->mTouchId, 1u);
   // In a window of 640 by 480 the finger is now at 480, 240 and was at 320, 120 before the
   // motion.
   EXPECT_EQ(first->mPosition, Point2I(S32(0.75f * width), S32(0.5f * height)));
   EXPECT_EQ(first->mPreviousPosition, Point2I(S32(0.5f * width), S32(0.25f * height)));
   EXPECT_EQ(first->mTapCount, -1);
   const GameTouch* second = target.pool.active()[1];
   EXPECT_EQ(second->mTouchId, 8u);
   EXPECT_EQ(second->mPosition, Point2I(S32(0.125f * width), S32(0.125f * height)));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelNormal, "DBG: got screen touch event!"));

   SDL_Event lift = fingerEvent(SDL_FINGERUP, id, 0, 0.75f, 0.5f, 0.0f, 0.0f);
   ASSERT_EQ(SDL_PushEvent(&lift), 1);
   Process::processEvents();
   // Lifting finger 0 must release its touch alone; finger 7 stays in the pool under its id 8.
   ASSERT_EQ(target.pool.active().size(), 1u);
   EXPECT_EQ(target.pool.active()[0]->mTouchId, 8u);
   // The target is a local object that the window would otherwise still point to during teardown.
   mWindow->attachInputTarget(nullptr);
}
