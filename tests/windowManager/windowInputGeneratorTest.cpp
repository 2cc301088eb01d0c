/*
 * Tests how a window's input generator turns the window's signals into input events and who
 * receives them. The tests fire the signals directly, without message queue or SDL, and look at
 * what a recording target attached to the window was offered. Apart from touches, delivery needs
 * the focus or an offscreen window, so most tests gain the focus first. An event goes to the
 * global action map, then to the target, then to the stack of action maps, and stops at the first
 * that consumes it.
 */
#include "windowManager/windowInputGenerator.h"

#include "console/scriptTestSupport.h"
#include "platform/input/input.h"
#include "sim/actionMap.h"
#include "windowManager/iProcessInput.h"
#include "windowManager/windowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// An input target that keeps what it was offered.
class RecordingTarget : public IProcessInput
{
public:
   std::vector<InputEvent> events;
   U32 touches = 0;
   // Decides the answer for input events only: true ends an event's way at the target, false lets
   // it go on to the map stack. Touches are always reported as handled.
   bool consume = false;

   bool processInputEvent(const InputEvent& event) override
   {
      events.push_back(event);
      return consume;
   }
   bool processTouchEvent(const ScreenTouchEvent& event) override
   {
      touches++;
      return true;
   }
};

class WindowInputGeneratorTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      WindowTest::useDummyVideo();
      GFXVideoMode mode;
      // The mouse test depends on this size: a client width of 640 limits x to 0 through 639.
      mode.resolution = Point2I(640, 480);
      mWindow = PlatformWindowManager::singleton()->createWindow(nullptr, mode, false);
      ASSERT_NE(mWindow, nullptr);
      // The window keeps a pointer to the target. As a member of the fixture, the target outlives
      // the window, which is destroyed in the teardown.
      mWindow->attachInputTarget(&mTarget);
   }
   void TearDown() override
   {
      // Some tests leave a bound key pressed. Releasing it can call its script function, so this
      // happens while the script environment still exists.
      ActionMap::releaseAllHeld();
      PlatformWindowManager::destroySingleton();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   bool printed(const std::string& text)
   {
      // Searches the captured console lines of every level for a part of the text, not for a whole
      // line.
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.text.find(text) != std::string::npos)
            return true;
      return false;
   }
   // Fires the signal itself, so the generator becomes active without any real focus change.
   void gainFocus() { mWindow->appEvent.trigger(mWindow->windowIdentifier(), PlatformWindow::GainFocus); }

   PlatformWindow* mWindow = nullptr;
   RecordingTarget mTarget;
};

void expectEvent(const InputEvent& event, U32 deviceType, U32 objType, U32 code, U32 action, F32 value)
{
   EXPECT_EQ(event.deviceType, deviceType);
   EXPECT_EQ(event.objType, objType);
   EXPECT_EQ(event.objInst, code);
   EXPECT_EQ(event.action, action);
   EXPECT_FLOAT_EQ(event.fValue, value);
}
} // namespace

TEST_F(WindowInputGeneratorTest, NothingIsDeliveredBeforeTheFocusExceptTouches)
{
   WindowId id = mWindow->windowIdentifier();
   EXPECT_FALSE(mWindow->inputGenerator()->isActive());
   // Without the focus this key press is lost, not kept for later. The touch after it gets through
   // all the same.
   mWindow->keyEvent.trigger(id, 0, SI_MAKE, KEY_A);
   mWindow->touchEvent.trigger(id, ScreenTouchEvent());
   EXPECT_TRUE(mTarget.events.empty());
   EXPECT_EQ(mTarget.touches, 1u);
   EXPECT_TRUE(printed("DBG: got screen touch event!"));
}

TEST_F(WindowInputGeneratorTest, KeysAndCharactersBecomeKeyboardEvents)
{
   gainFocus();
   WindowId id = mWindow->windowIdentifier();
   mWindow->keyEvent.trigger(id, IDM_RSHIFT | IDM_LCTRL, SI_REPEAT, KEY_A);
   // 7 is not a valid key action, so this call must produce nothing: the three events expected
   // below are one from the repeat and two from the character.
   mWindow->keyEvent.trigger(id, 0, 7, KEY_A);
   mWindow->charEvent.trigger(id, IDM_LSHIFT, 'A');
   ASSERT_EQ(mTarget.events.size(), 3u);
   expectEvent(mTarget.events[0], KeyboardDeviceType, SI_KEY, KEY_A, SI_REPEAT, 1.0f);
   // The window's modifier bits are translated into the input system's own bits, which use
   // different names.
   EXPECT_EQ(mTarget.events[0].modifier, U32(SI_RSHIFT | SI_LCTRL));
   // A character has no release of its own, so it becomes a press and a release in one go. Both
   // have key code 0 and carry the character in the ascii field.
   expectEvent(mTarget.events[1], KeyboardDeviceType, SI_KEY, 0, SI_MAKE, 1.0f);
   EXPECT_EQ(mTarget.events[1].ascii, 'A');
   expectEvent(mTarget.events[2], KeyboardDeviceType, SI_KEY, 0, SI_BREAK, 0.0f);
   EXPECT_EQ(mTarget.events[2].ascii, 'A');
}

TEST_F(WindowInputGeneratorTest, MouseButtonsAndWheels)
{
   gainFocus();
   WindowId id = mWindow->windowIdentifier();
   mWindow->buttonEvent.trigger(id, 0, SI_MAKE, 1);
   mWindow->buttonEvent.trigger(id, 0, SI_BREAK, 1);
   mWindow->wheelEvent.trigger(id, 0, -120, 240);
   ASSERT_EQ(mTarget.events.size(), 4u);
   // Button indices are counted from the first button's code, so index 1 becomes KEY_BUTTON0 + 1.
   expectEvent(mTarget.events[0], MouseDeviceType, SI_BUTTON, KEY_BUTTON0 + 1, SI_MAKE, 1.0f);
   expectEvent(mTarget.events[1], MouseDeviceType, SI_BUTTON, KEY_BUTTON0 + 1, SI_BREAK, 0.0f);
   // The signal gives the horizontal turn first, but the vertical one is delivered first, as the z
   // axis.
   expectEvent(mTarget.events[2], MouseDeviceType, SI_AXIS, SI_ZAXIS, SI_MOVE, 240.0f);
   expectEvent(mTarget.events[3], MouseDeviceType, SI_AXIS, SI_RZAXIS, SI_MOVE, -120.0f);
}

TEST_F(WindowInputGeneratorTest, MouseMotionAndAbsolutePositions)
{
   gainFocus();
   WindowId id = mWindow->windowIdentifier();
   // The first movement after the focus reports the motion, then the position.
   mWindow->mouseEvent.trigger(id, 0, 10, 20, false);
   ASSERT_EQ(mTarget.events.size(), 4u);
   expectEvent(mTarget.events[0], MouseDeviceType, SI_AXIS, SI_XAXIS, SI_MOVE, 10.0f);
   expectEvent(mTarget.events[1], MouseDeviceType, SI_AXIS, SI_YAXIS, SI_MOVE, 20.0f);
   expectEvent(mTarget.events[2], MouseDeviceType, SI_AXIS, SI_XAXIS, SI_MAKE, 10.0f);
   expectEvent(mTarget.events[3], MouseDeviceType, SI_AXIS, SI_YAXIS, SI_MAKE, 20.0f);

   // Beyond the client area the position is limited; a movement of 0 on an axis says nothing.
   mTarget.events.clear();
   mWindow->mouseEvent.trigger(id, 0, 5000, 20, false);
   ASSERT_EQ(mTarget.events.size(), 1u);
   // The motion is measured before the limit is applied: 5000 - 10 = 4990. The stored position
   // then becomes 639. No position event follows, since it was already reported once.
   expectEvent(mTarget.events[0], MouseDeviceType, SI_AXIS, SI_XAXIS, SI_MOVE, 4990.0f);
   mTarget.events.clear();
   mWindow->mouseEvent.trigger(id, 0, -5, 20, false);
   ASSERT_EQ(mTarget.events.size(), 1u);
   // Measured from the limited position: -5 - 639 = -644. From an unlimited 5000 it would be
   // -5005. The stored x is then limited to 0.
   expectEvent(mTarget.events[0], MouseDeviceType, SI_AXIS, SI_XAXIS, SI_MOVE, -644.0f);

   // Relative motion moves the stored position and asks for the position again.
   mTarget.events.clear();
   mWindow->mouseEvent.trigger(id, 0, 3, 0, true);
   ASSERT_EQ(mTarget.events.size(), 1u);
   // Added to the stored 0, the relative motion of 3 puts x at 3.
   expectEvent(mTarget.events[0], MouseDeviceType, SI_AXIS, SI_XAXIS, SI_MOVE, 3.0f);
   mTarget.events.clear();
   mWindow->mouseEvent.trigger(id, 0, 3, 20, false);
   // The pointer is already at 3, 20, so there is no motion to report. The two events are the x
   // and y positions that the relative motion asked for.
   ASSERT_EQ(mTarget.events.size(), 2u);
   expectEvent(mTarget.events[0], MouseDeviceType, SI_AXIS, SI_XAXIS, SI_MAKE, 3.0f);
}

TEST_F(WindowInputGeneratorTest, FocusLossReleasesHeldBindingsAndStopsDelivery)
{
   eval("function fn(%v) { $calls = $calls @ %v @ \" \"; } $calls = \"\";"
        "new ActionMap(GlobalActionMap); GlobalActionMap.push(); GlobalActionMap.bind(keyboard, a, fn);");
   gainFocus();
   WindowId id = mWindow->windowIdentifier();
   mWindow->keyEvent.trigger(id, 0, SI_MAKE, KEY_A);
   // The global map had the event first and consumed it.
   EXPECT_TRUE(mTarget.events.empty());
   mWindow->appEvent.trigger(id, PlatformWindow::LoseFocus);
   // The press called the function with 1. Losing the focus calls it with 0 although no key
   // release was sent, so the binding does not stay held.
   EXPECT_EQ(eval("return $calls;"), "1 0 ");
   EXPECT_FALSE(mWindow->inputGenerator()->isActive());
}

TEST_F(WindowInputGeneratorTest, DeviceEventsReachEveryActiveGenerator)
{
   gainFocus();
   // This signal names no window; an active generator picks it up and passes on the device number,
   // value and modifiers as they are.
   Input::inputEventSignal().trigger(1, 0.5f, JoystickDeviceType, SI_AXIS, 0, SI_SLIDER, SI_MOVE, SI_LSHIFT);
   ASSERT_EQ(mTarget.events.size(), 1u);
   expectEvent(mTarget.events[0], JoystickDeviceType, SI_AXIS, SI_SLIDER, SI_MOVE, 0.5f);
   EXPECT_EQ(mTarget.events[0].deviceInst, 1u);
   EXPECT_EQ(mTarget.events[0].modifier, U32(SI_LSHIFT));
}

TEST_F(WindowInputGeneratorTest, TheTargetComesBeforeTheMapStackAndCanConsume)
{
   eval("function fn(%v) { $calls = $calls @ %v @ \" \"; } $calls = \"\";"
        "new ActionMap(GlobalActionMap); GlobalActionMap.push();"
        "new ActionMap(StackMap); StackMap.bind(keyboard, z, fn); StackMap.push();");
   gainFocus();
   WindowId id = mWindow->windowIdentifier();
   mTarget.consume = true;
   mWindow->keyEvent.trigger(id, 0, SI_MAKE, KEY_Z);
   mWindow->keyEvent.trigger(id, 0, SI_BREAK, KEY_Z);
   // Z is not bound in the global map, so both events reach the target. It consumes them, and the
   // stack map's function is never called.
   EXPECT_EQ(mTarget.events.size(), 2u);
   EXPECT_EQ(eval("return $calls;"), "");
   mTarget.consume = false;
   mWindow->keyEvent.trigger(id, 0, SI_MAKE, KEY_Z);
   EXPECT_EQ(mTarget.events.size(), 3u);
   // Now the target sees the press but lets it pass, so the stack map calls the function once with
   // 1. Z stays held until the teardown.
   EXPECT_EQ(eval("return $calls;"), "1 ");
}

TEST_F(WindowInputGeneratorTest, AnOffscreenWindowStaysActiveThroughFocusLoss)
{
   mWindow->setOffscreen(true);
   WindowId id = mWindow->windowIdentifier();
   // Being offscreen is enough to make the generator active, without a focus signal. Losing the
   // focus must not switch it off either, and the key below still arrives.
   EXPECT_TRUE(mWindow->inputGenerator()->isActive());
   mWindow->appEvent.trigger(id, PlatformWindow::LoseFocus);
   EXPECT_TRUE(mWindow->inputGenerator()->isActive());
   mWindow->keyEvent.trigger(id, 0, SI_MAKE, KEY_A);
   EXPECT_EQ(mTarget.events.size(), 1u);
}
