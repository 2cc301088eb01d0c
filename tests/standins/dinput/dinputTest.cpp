#include "dinput.h"
#include "platform/types.h"
#include "standins/dinput/virtualDevices.h"
#include "xinput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
/// The stand-in's interface, released with the test.
std::unique_ptr<DInput::Interface> makeInterface()
{
   DInput::Interface* result = nullptr;
   EXPECT_EQ(DInput::directInput8Create(&result), DInput::Ok);
   return std::unique_ptr<DInput::Interface>(result);
}

// Takes the first game controller whose product name matches exactly, and returns null when none
// does, so callers assert the result before using it. The checks are EXPECT because a gtest ASSERT
// cannot be used in a function that returns a value.
std::unique_ptr<DInput::Device> makeJoystick(DInput::Interface& directInput, const char* name)
{
   std::vector<DInput::DeviceInstance> instances;
   EXPECT_EQ(directInput.enumDevices(DInput::ClassGameController, &instances), DInput::Ok);
   for (const DInput::DeviceInstance& instance : instances)
   {
      if (std::strcmp(instance.productName, name) != 0)
         continue;
      EXPECT_EQ(instance.deviceType, U32(DInput::DeviceJoystick));
      DInput::Device* device = nullptr;
      EXPECT_EQ(directInput.createDevice(instance.instanceGuid, &device), DInput::Ok);
      return std::unique_ptr<DInput::Device>(device);
   }
   return nullptr;
}
} // namespace

TEST(DInputStandInTest, KeyboardAndMouseExistAndGiveNoData)
{
   std::unique_ptr<DInput::Interface> directInput = makeInterface();
   std::vector<DInput::DeviceInstance> instances;
   ASSERT_EQ(directInput->enumDevices(DInput::ClassKeyboard, &instances), DInput::Ok);
   ASSERT_EQ(instances.size(), 1u);
   EXPECT_EQ(instances[0].deviceType, U32(DInput::DeviceKeyboard));
   DInput::Device* keyboard = nullptr;
   ASSERT_EQ(directInput->createDevice(instances[0].instanceGuid, &keyboard), DInput::Ok);
   // Owned from here on, so the keyboard is released before directInput, which was declared
   // earlier.
   std::unique_ptr<DInput::Device> owned(keyboard);
   std::vector<DInput::ObjectInstance> objects;
   ASSERT_EQ(keyboard->enumObjects(&objects), DInput::Ok);
   EXPECT_EQ(objects[0].guid, DInput::GuidKey);
   EXPECT_EQ(objects[0].instance, 1u);
   DInput::DeviceData records[4];
   // Goes in as the room in records and comes back as the number delivered: 4 in, 0 out.
   U32 count = 4;
   EXPECT_EQ(keyboard->getDeviceData(records, &count), DInput::Ok);
   EXPECT_EQ(count, 0u);
}

TEST(DInputStandInTest, JoystickStateFollowsTheDataFormat)
{
   VirtualDevices::Device stick(false, 2, 3, 1);
   std::unique_ptr<DInput::Interface> directInput = makeInterface();
   std::unique_ptr<DInput::Device> device = makeJoystick(*directInput, "Test Stick");
   ASSERT_TRUE(device);

   DInput::Capabilities capabilities;
   ASSERT_EQ(device->getCapabilities(&capabilities), DInput::Ok);
   EXPECT_EQ(capabilities.axes, 2u);
   EXPECT_EQ(capabilities.buttons, 3u);
   EXPECT_EQ(capabilities.povs, 1u);
   EXPECT_TRUE(capabilities.flags & DInput::CapPolled);
   EXPECT_TRUE(capabilities.flags & DInput::CapForceFeedback);

   std::vector<DInput::ObjectInstance> objects;
   ASSERT_EQ(device->enumObjects(&objects), DInput::Ok);
   // 2 axes + 3 buttons + 1 hat = 6, listed in that order: axes at 0 and 1, buttons at 2 to 4, the
   // hat at 5.
   ASSERT_EQ(objects.size(), 6u);
   EXPECT_EQ(objects[0].guid, DInput::GuidXAxis);
   EXPECT_TRUE(objects[1].flags & DInput::ObjectForceFeedbackActuator);
   EXPECT_EQ(objects[2].guid, DInput::GuidButton);
   EXPECT_EQ(objects[5].guid, DInput::GuidPov);
   S32 minimum, maximum;
   ASSERT_EQ(device->getRange(objects[0].id, &minimum, &maximum), DInput::Ok);
   EXPECT_EQ(minimum, -32768);
   EXPECT_EQ(maximum, 32767);
   // objects[2] is a button, and only axes have a range to ask for.
   EXPECT_EQ(device->getRange(objects[2].id, &minimum, &maximum), DInput::InvalidParam);

   DInput::DataFormat format;
   // Lays out the 16 state bytes: the axis in bytes 0 to 3, a button in byte 4, the hat in bytes 8
   // to 11. objects[3] is the second button, which is why setButton below uses index 1.
   format.dataSize = 16;
   format.objects = {{DInput::GuidXAxis, 0, objects[0].id},
                     {DInput::GuidButton, 4, objects[3].id},
                     {DInput::GuidPov, 8, objects[5].id}};
   ASSERT_EQ(device->setDataFormat(format), DInput::Ok);
   U8 state[16];
   EXPECT_EQ(device->getDeviceState(sizeof(state), state), DInput::NotAcquired);
   ASSERT_EQ(device->acquire(), DInput::Ok);
   EXPECT_EQ(device->acquire(), DInput::AlreadyAcquired);

   stick.setAxis(0, -32768);
   stick.setButton(1, true);
   stick.setHat(0, SDL_HAT_LEFTUP);
   // SDL holds values set on a virtual joystick until its next update, so the state is polled
   // before it is read.
   ASSERT_EQ(device->poll(), DInput::Ok);
   ASSERT_EQ(device->getDeviceState(sizeof(state), state), DInput::Ok);
   S32 axis;
   U32 hat;
   // Copied out because a byte array need not be aligned for 32-bit reads.
   std::memcpy(&axis, state, 4);
   std::memcpy(&hat, state + 8, 4);
   EXPECT_EQ(axis, -32768);
   EXPECT_EQ(state[4], 0x80);
   // Hats read in hundredths of a degree clockwise from up: up-left is 315 degrees, so 31500. A
   // centred hat has no angle and reads as all ones.
   EXPECT_EQ(hat, 31500u);
   stick.setHat(0, SDL_HAT_CENTERED);
   device->poll();
   device->getDeviceState(sizeof(state), state);
   std::memcpy(&hat, state + 8, 4);
   EXPECT_EQ(hat, 0xFFFFFFFFu);
   // The size passed has to agree with the format's dataSize of 16; 8 is refused.
   EXPECT_EQ(device->getDeviceState(8, state), DInput::InvalidParam);

   stick.detach();
   EXPECT_EQ(device->poll(), DInput::InputLost);
   EXPECT_EQ(device->acquire(), DInput::NotInitialized);
}

TEST(DInputStandInTest, ConstantForceDrivesTheRumble)
{
   VirtualDevices::Device stick(false, 2, 1, 0);
   std::unique_ptr<DInput::Interface> directInput = makeInterface();
   std::unique_ptr<DInput::Device> device = makeJoystick(*directInput, "Test Stick");
   ASSERT_TRUE(device);
   DInput::Effect* created = nullptr;
   U32 offsets[2] = {0, 4};
   ASSERT_EQ(device->createConstantForce(offsets, 2, &created), DInput::Ok);
   std::unique_ptr<DInput::Effect> effect(created);
   S32 direction[2] = {10000, 5000};
   // The direction's length is sqrt(10000² + 5000²), about 11180, which is also the magnitude
   // passed. The first component then means full force, 65535, and the second half of it: 32767.5,
   // cut to 32767.
   EXPECT_EQ(effect->setParametersAndStart(direction, 2, 11180), DInput::Ok);
   EXPECT_EQ(stick.rumble.low, 65535);
   EXPECT_EQ(stick.rumble.high, 32767);
}

TEST(XInputStandInTest, ControllersKeepTheirSlotsAndReadAsTheSystemDoes)
{
   ASSERT_TRUE(XInput::load());
   XInput::State state;
   {
      // Six axes and fifteen buttons cover SDL's controller numbering, in which the d-pad is four
      // buttons and not a hat.
      VirtualDevices::Device first(true, 6, 15, 0);
      VirtualDevices::Device second(true, 6, 15, 0);
      ASSERT_TRUE(XInput::getState(0, &state));
      ASSERT_TRUE(XInput::getState(1, &state));
      EXPECT_FALSE(XInput::getState(2, &state));
      EXPECT_FALSE(XInput::getState(9, &state));

      second.setAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
      second.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
      second.setButton(SDL_CONTROLLER_BUTTON_A, true);
      second.setButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
      ASSERT_TRUE(XInput::getState(1, &state));
      // SDL's Y axis grows downwards and XInput's upwards, so the sign flips. Negating -32768
      // gives 32768, one too many for 16 bits, hence 32767.
      EXPECT_EQ(state.thumbLY, 32767);
      EXPECT_EQ(state.rightTrigger, 255);
      EXPECT_EQ(state.buttons, U16(XInput::A | XInput::DpadLeft));

      EXPECT_TRUE(XInput::setState(1, 65535, 0));
      EXPECT_EQ(second.rumble.low, 65535);
      EXPECT_EQ(second.rumble.high, 0);

      first.detach();
      // Slot 0 falls empty, yet the second pad stays in slot 1 and does not move down.
      EXPECT_FALSE(XInput::getState(0, &state));
      EXPECT_TRUE(XInput::getState(1, &state));
   }
   // The block's end has destroyed second, which detached it.
   EXPECT_FALSE(XInput::getState(1, &state));
   XInput::unload();
}
