/*
 * Drives the input manager with virtual devices on a hand-advanced clock and checks the events it
 * posts. The fixture's start() brings Input up, hooks record() onto its event signal and activates
 * it; a test then changes a device, calls process() for one frame and takes what was recorded.
 * Script functions go through call(), and console lines are looked up in mCapture. The clock
 * matters because absent controllers are read again only after a wait.
 */
#include "platformPOSIX/dinputManager.h"

#include "console/consoleCalls.h"
#include "console/consoleTestSupport.h"
#include "platform/input/input.h"
#include "platform/timeSource.h"
#include "platformPOSIX/dinputDevice.h"
#include "standins/dinput/virtualDevices.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Holds the signal arguments that the tests compare; record() drops the two others.
struct PostedEvent
{
   U32 instance;
   F32 value;
   U16 deviceType, objType, code;
   U8 action;
};

/// Input started with the attached virtual devices, active, on a clock the test drives.
class DInputManagerTest : public ::testing::Test
{
protected:
   // Both switches are set for each test because some tests turn them off, and the settings live
   // outside the fixture. The clock is in place before start(), so the manager reads test time
   // from its first poll on.
   void SetUp() override
   {
      ConsoleTest::startConsole();
      Platform::setTimeSource(&mClock);
      Con::writeBoolVariable("enableDirectInput", true);
      InputManager::setJoystickPreference(true);
   }
   void TearDown() override
   {
      // The delegate goes first, so nothing posted while Input shuts down reaches the fixture. The
      // time source is reset last because mClock dies with the fixture. One test has already
      // destroyed Input itself, so destroy() can run twice.
      Input::inputEventSignal().removeDelegate(this, &DInputManagerTest::record);
      Input::destroy();
      Con::writeBoolVariable("enableDirectInput", false);
      Platform::setTimeSource(nullptr);
   }

   DInputManager* start()
   {
      Input::init();
      // Hooked up before activation, so events posted while input becomes active are recorded too.
      Input::inputEventSignal().insertByOrder(this, &DInputManagerTest::record);
      Input::activate();
      return DInputManager::active();
   }
   void record(U32 instance, F32 value, U16 deviceType, U16 objType, U16, U16 code, U8 action, U8)
   {
      mEvents.push_back(PostedEvent{instance, value, deviceType, objType, code, action});
   }
   std::vector<PostedEvent> take()
   {
      // Copies and then clears, so each call returns just the events since the previous one.
      std::vector<PostedEvent> events = mEvents;
      mEvents.clear();
      return events;
   }
   /// The events of one device type taken so far.
   std::vector<PostedEvent> takeOf(U16 deviceType)
   {
      // Goes through take(), so events of other device types are thrown away, not kept for a later
      // call.
      std::vector<PostedEvent> events;
      for (const PostedEvent& event : take())
         if (event.deviceType == deviceType)
            events.push_back(event);
      return events;
   }
   /// The (object type, code, action) of the events, as short texts.
   std::vector<std::string> describe(const std::vector<PostedEvent>& events)
   {
      // An event with object type 2, code 258 and action 2 becomes "2:258:2". Instance, value and
      // device type are left out and have to be checked separately.
      std::vector<std::string> texts;
      for (const PostedEvent& event : events)
         texts.push_back(std::to_string(event.objType) + ":" + std::to_string(event.code) + ":" +
                         std::to_string(event.action));
      return texts;
   }
   std::string call(std::initializer_list<const char*> args)
   {
      // The first text is the function's name and the rest are its arguments, as the console
      // counts them.
      std::vector<const char*> argv(args);
      return Con::executeFunction(S32(argv.size()), argv.data());
   }
   // Looks for a part of a line among all lines since the last mCapture.clear(). A test that
   // expects a message a second time, or not at all after an earlier one, has to clear first.
   bool printed(const std::string& text)
   {
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.text.find(text) != std::string::npos)
            return true;
      return false;
   }

   Platform::ManualTimeSource mClock;
   std::vector<PostedEvent> mEvents;
   ConsoleTest::LevelCapture mCapture;
};

using Texts = std::vector<std::string>;
} // namespace

TEST_F(DInputManagerTest, JoystickButtonsHatsAndAxesBecomeEvents)
{
   // Two axes, four buttons and one hat, attached before start() so that the manager finds the
   // stick while it comes up.
   VirtualDevices::Device stick(false, 2, 4, 1);
   DInputManager* manager = start();
   ASSERT_NE(manager, nullptr);
   EXPECT_TRUE(printed("   DirectInput enabled."));
   EXPECT_TRUE(printed("   keyboard0 input device created."));
   EXPECT_TRUE(printed("   joystick0 input device created."));
   EXPECT_TRUE(printed("joystick0 input device acquired."));
   EXPECT_EQ(call({"isJoystickDetected"}), "1");
   EXPECT_EQ(call({"getJoystickAxes", "0"}), "2\tX\tY");

   // The first frame: axes report, buttons and hats do not.
   stick.setButton(2, true);
   stick.setAxis(0, 32767);
   manager->process();
   std::vector<PostedEvent> events = takeOf(JoystickDeviceType);
   ASSERT_EQ(describe(events), (Texts{"4:523:3", "4:524:3"}));
   EXPECT_EQ(events[0].deviceType, JoystickDeviceType);
   // The values fit a mapping of -32768..32767 onto -1..1. Full deflection gives (32767 + 32768) *
   // 2 / 65535 - 1 = 1, and a resting axis gives 65536 / 65535 - 1 = 1/65535, not quite zero.
   EXPECT_FLOAT_EQ(events[0].value, 1.0f);
   EXPECT_FLOAT_EQ(events[1].value, 1.0f / 65535.0f);

   struct Step
   {
      Uint8 hat;
      Texts expected;
   };
   // Each step changes a single direction, so each expects one event. Up presses 518, right-up
   // adds 521, right releases 518 and centred releases 521; action 1 is a press and 2 a release.
   const Step steps[] = {
       {SDL_HAT_UP, {"3:518:1"}},
       {SDL_HAT_RIGHTUP, {"3:521:1"}},
       {SDL_HAT_RIGHT, {"3:518:2"}},
       {SDL_HAT_CENTERED, {"3:521:2"}},
   };
   for (const Step& step : steps)
   {
      stick.setHat(0, step.hat);
      manager->process();
      Texts texts = describe(takeOf(JoystickDeviceType));
      // Every frame starts with the two axis events, moved or not, so the hat's events begin at
      // the third.
      EXPECT_EQ(Texts(texts.begin() + 2, texts.end()), step.expected) << int(step.hat);
   }
   // The press in the first frame was not reported, yet the release is: that frame still stored
   // the button as down.
   stick.setButton(2, false);
   manager->process();
   EXPECT_EQ(describe(takeOf(JoystickDeviceType)), (Texts{"4:523:3", "4:524:3", "2:258:2"}));
}

TEST_F(DInputManagerTest, FocusActivatesInputOnlyWhenScriptsAllowItAndKeepsTheJoystickState)
{
   VirtualDevices::Device stick(false, 2, 1, 0);
   // Overrides SetUp before start(), so the manager is created but activate() has no effect until
   // the variable is on again.
   Con::writeBoolVariable("enableDirectInput", false);
   DInputManager* manager = start();
   ASSERT_NE(manager, nullptr);
   EXPECT_FALSE(Input::isActive()) << "$enableDirectInput off keeps input inactive";
   EXPECT_FALSE(printed("Activating DirectInput..."));
   EXPECT_FALSE(printed("joystick0 input device acquired.")) << "joysticks wait for active input";

   Con::writeBoolVariable("enableDirectInput", true);
   Input::activate();
   EXPECT_TRUE(Input::isActive());
   EXPECT_TRUE(printed("Activating DirectInput..."));
   EXPECT_TRUE(printed("joystick0 input device acquired."));
   EXPECT_TRUE(manager->isJoystickActive());

   Input::deactivate();
   EXPECT_FALSE(Input::isActive());
   EXPECT_TRUE(printed("DirectInput deactivated."));
   EXPECT_TRUE(printed("joystick0 input device unacquired."));
   EXPECT_FALSE(manager->isJoystickActive());

   // Regaining focus acquires the joystick again, since it was active when focus went.
   mCapture.clear();
   Input::activate();
   EXPECT_TRUE(printed("joystick0 input device acquired."));
   EXPECT_TRUE(manager->isJoystickActive());
}

TEST_F(DInputManagerTest, JoystickRumbleAndTheConsoleFunctions)
{
   VirtualDevices::Device stick(false, 2, 1, 0);
   start();
   call({"rumble", "joystick0", "0.5", "2"});
   EXPECT_TRUE(printed("DInputDevice::rumbleJoystick - joystick0 supports force feedback."));
   // Strengths are limited to 0..1 and scaled to 65535: 0.5 gives 32767.5, cut to 32767, and 2
   // counts as 1.
   EXPECT_EQ(stick.rumble.low, 32767);
   EXPECT_EQ(stick.rumble.high, 65535);
   call({"rumble", "pad0", "1", "1"});
   EXPECT_TRUE(printed("DInputManager::rumble: unknown device: pad0"));
   // "mouse0" is a known device name, unlike "pad0", so it is refused for its kind and gets
   // another message.
   call({"rumble", "mouse0", "1", "1"});
   EXPECT_TRUE(printed("DInputManager::rumble - only supports joystick and xinput/gamepad devices"));
   call({"echoInputState"});
   EXPECT_TRUE(printed("DirectInput is enabled and active."));
   EXPECT_TRUE(printed("- Joystick is enabled and active."));
   // The preference is a script variable from start-up on, and both ways follow each other.
   EXPECT_STREQ(Con::readVariable("pref::Input::JoystickEnabled"), "1");
   call({"disableJoystick"});
   EXPECT_TRUE(printed("joystick0 input device unacquired."));
   EXPECT_EQ(call({"isJoystickEnabled"}), "0");
   EXPECT_STREQ(Con::readVariable("pref::Input::JoystickEnabled"), "0");
   EXPECT_EQ(call({"enableJoystick"}), "1");
   EXPECT_TRUE(printed("DirectInput joystick enabled."));
   Con::writeVariable("pref::Input::JoystickEnabled", "0");
   EXPECT_EQ(call({"isJoystickEnabled"}), "0");
}

TEST_F(DInputManagerTest, GamepadConnectsWithEveryValueAndThenReportsChanges)
{
   VirtualDevices::Device pad(true, 6, 15, 0);
   DInputManager* manager = start();
   ASSERT_NE(manager, nullptr);
   manager->process();
   std::vector<PostedEvent> events = take();
   // Slot 0: connect, 6 analog values and 14 buttons; slots 1 to 3: disconnected.
   ASSERT_EQ(events.size(), 1u + 6u + 14u + 3u);
   EXPECT_EQ(describe({events[0]}), (Texts{"2:768:1"}));
   EXPECT_EQ(events[0].deviceType, GamepadDeviceType);
   // Connection changes share code 768: action 1 for connected, 2 for disconnected. The last event
   // belongs to slot 3, the highest.
   EXPECT_EQ(describe({events.back()}), (Texts{"2:768:2"}));
   EXPECT_EQ(events.back().instance, 3u);
   EXPECT_EQ(call({"isXInputConnected", "0"}), "1");
   EXPECT_EQ(call({"isXInputConnected", "7"}), "0");

   pad.setButton(SDL_CONTROLLER_BUTTON_A, true);
   pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
   pad.setAxis(SDL_CONTROLLER_AXIS_RIGHTX, 5000);
   manager->process();
   events = take();
   // Right X at 5000 still counts as rest and posts nothing. Left Y changes sign on the way:
   // -32768 would become 32768, which 16 signed bits can't hold, so it stops at 32767.
   ASSERT_EQ(describe(events), (Texts{"4:770:3", "2:791:1"}));
   EXPECT_FLOAT_EQ(events[0].value, 32767.0f / 32768.0f);
   // Names match in either case. The trailing "1" shows the press; without it the answer is still
   // "0". An unknown name or a slot past 3 gives "-1".
   EXPECT_EQ(call({"getXInputState", "0", "xi_a", "1"}), "1");
   EXPECT_EQ(call({"getXInputState", "0", "XI_A"}), "0");
   EXPECT_EQ(call({"getXInputState", "0", "XI_THUMBRX", "1"}), "0");
   EXPECT_EQ(call({"getXInputState", "0", "nothing", "1"}), "-1");
   EXPECT_EQ(call({"getXInputState", "4", "XI_A", "1"}), "-1");

   call({"resetXInput"});
   mClock.advanceMilliseconds(1000);
   manager->process();
   // After the reset slot 0 reports everything afresh. The last term is 1 instead of 3 because
   // absent slots now take turns, one per poll.
   EXPECT_EQ(take().size(), 1u + 6u + 14u + 1u);

   call({"rumble", "gamepad0", "2", "-1"});
   EXPECT_EQ(pad.rumble.low, 65535);
   EXPECT_EQ(pad.rumble.high, 0);
}

TEST_F(DInputManagerTest, AbsentControllersAreReadOneAtATimeEvery250Milliseconds)
{
   DInputManager* manager = start();
   ASSERT_NE(manager, nullptr);
   manager->process();
   take();
   // Attached after the first poll has found slot 0 empty. At 100 ms the slot is not due; at 100 +
   // 150 = 250 ms it is read and connects.
   VirtualDevices::Device pad(true, 6, 15, 0);
   mClock.advanceMilliseconds(100);
   manager->process();
   EXPECT_TRUE(take().empty());
   mClock.advanceMilliseconds(150);
   manager->process();
   Texts texts = describe(take());
   ASSERT_FALSE(texts.empty());
   EXPECT_EQ(texts[0], "2:768:1");
   EXPECT_EQ(call({"isXInputConnected", "0"}), "1");
}

TEST_F(DInputManagerTest, AbsentControllersAfterTheFirstWaitForALaterPoll)
{
   DInputManager* manager = start();
   ASSERT_NE(manager, nullptr);
   // The first poll reads every slot; then the four absent slots are read one per poll, the first
   // due one taking the turn and the others waiting 250 ms more.
   const struct
   {
      // The polls fall at 0, 100, 250, 500, 600 and 750 ms. After the four reads at 0, one read
      // each follows at 250, 500 and 750.
      U32 advance;
      U32 reads;
   } polls[] = {{0, 4}, {100, 0}, {150, 1}, {250, 1}, {100, 0}, {150, 1}};
   for (const auto& poll : polls)
   {
      mClock.advanceMilliseconds(poll.advance);
      // The count runs on across tests, so only the difference over one poll is compared.
      const U32 before = XInput::stateReadCount();
      manager->process();
      EXPECT_EQ(XInput::stateReadCount() - before, poll.reads) << "after " << poll.advance << " ms";
   }
}

TEST_F(DInputManagerTest, XInputIsSwitchedOffAndOnFromScript)
{
   VirtualDevices::Device pad(true, 6, 15, 0);
   DInputManager* manager = start();
   ASSERT_NE(manager, nullptr);
   manager->process();
   take();

   call({"disableXInput"});
   EXPECT_TRUE(printed("XInput disabled."));
   pad.setButton(SDL_CONTROLLER_BUTTON_A, true);
   manager->process();
   EXPECT_TRUE(takeOf(GamepadDeviceType).empty()) << "no controller is polled while XInput is off";

   EXPECT_EQ(call({"enableXInput"}), "1");
   EXPECT_TRUE(printed("XInput enabled."));
   manager->process();
   // Just the button press arrives, with no connect or axis events: the state known before
   // switching off was kept and compared with the new one.
   EXPECT_EQ(describe(takeOf(GamepadDeviceType)), (Texts{"2:791:1"}));
   mCapture.clear();
   EXPECT_EQ(call({"enableXInput"}), "1");
   EXPECT_FALSE(printed("XInput enabled.")) << "already on: nothing to report";

   // Without active input the call reports availability but leaves XInput off.
   call({"disableXInput"});
   Input::deactivate();
   EXPECT_EQ(call({"enableXInput"}), "1");
   EXPECT_FALSE(manager->isXInputActive());
   // A change that would post a release if the controller were still polled.
   pad.setButton(SDL_CONTROLLER_BUTTON_A, false);
   manager->process();
   EXPECT_TRUE(takeOf(GamepadDeviceType).empty());

   // The manager is gone from here on, so the pointer above must not be used again.
   Input::destroy();
   mCapture.clear();
   EXPECT_EQ(call({"enableXInput"}), "0");
   call({"disableXInput"});
   EXPECT_FALSE(printed("XInput disabled.")) << "no manager, nothing to switch";
}
