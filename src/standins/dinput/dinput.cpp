#include "dinput.h"

#include <SDL.h>

#include <cstring>
#include <memory>

namespace DInput
{
namespace
{
const U32 kKeyboardGuid = 1;
const U32 kMouseGuid = 2;
/// Joystick guids are this plus SDL's instance id.
const U32 kJoystickGuidBase = 0x1000;
const U32 kButtonIdBase = 0x100;
const U32 kPovIdBase = 0x200;
const U32 kMaxAxes = 8;
const U32 kMaxButtons = 128;
const U32 kMaxPovs = 4;
/// The keyboard's keys: scan codes 1 to 0x58.
const U32 kLastKeyScanCode = 0x58;

const ObjectGuid kAxisGuids[kMaxAxes] = {GuidXAxis,  GuidYAxis,  GuidZAxis,  GuidRxAxis,
                                         GuidRyAxis, GuidRzAxis, GuidSlider, GuidSlider};

U32 hatToHundredthsOfDegrees(U8 hat)
{
   switch (hat)
   {
   case SDL_HAT_UP:
      return 0;
   case SDL_HAT_RIGHTUP:
      return 4500;
   case SDL_HAT_RIGHT:
      return 9000;
   case SDL_HAT_RIGHTDOWN:
      return 13500;
   case SDL_HAT_DOWN:
      return 18000;
   case SDL_HAT_LEFTDOWN:
      return 22500;
   case SDL_HAT_LEFT:
      return 27000;
   case SDL_HAT_LEFTUP:
      return 31500;
   default:
      return 0xFFFFFFFF;
   }
}

/// The system keyboard and mouse: they exist and can be set up, but give no data here.
class SystemDevice : public Device
{
public:
   explicit SystemDevice(bool keyboard) : mKeyboard(keyboard) {}

   Result getCapabilities(Capabilities* capabilities) override
   {
      *capabilities = Capabilities();
      capabilities->axes = mKeyboard ? 0 : 3;
      capabilities->buttons = mKeyboard ? kLastKeyScanCode : 3;
      return Ok;
   }
   Result enumObjects(std::vector<ObjectInstance>* objects) override
   {
      objects->clear();
      if (mKeyboard)
      {
         for (U32 scanCode = 1; scanCode <= kLastKeyScanCode; scanCode++)
            objects->push_back(ObjectInstance{GuidKey, scanCode, scanCode, 0});
         return Ok;
      }
      for (U32 axis = 0; axis < 3; axis++)
         objects->push_back(ObjectInstance{kAxisGuids[axis], axis, axis, 0});
      for (U32 button = 0; button < 3; button++)
         objects->push_back(ObjectInstance{GuidButton, kButtonIdBase + button, button, 0});
      return Ok;
   }
   Result getRange(U32, S32*, S32*) override { return Unsupported; }
   Result setBufferSize(U32) override { return Ok; }
   Result setRelativeAxisMode() override { return mKeyboard ? InvalidParam : Ok; }
   Result setAutoCenter(bool) override { return Unsupported; }
   Result setDataFormat(const DataFormat&) override { return Ok; }
   Result setCooperativeLevel(void*, bool, bool) override { return Ok; }
   Result acquire() override { return Ok; }
   Result unacquire() override { return Ok; }
   Result poll() override { return Ok; }
   Result getDeviceState(U32 size, void* state) override
   {
      std::memset(state, 0, size);
      return Ok;
   }
   Result getDeviceData(DeviceData*, U32* count) override
   {
      *count = 0;
      return Ok;
   }
   Result createConstantForce(const U32*, U32, Effect** effect) override
   {
      *effect = nullptr;
      return Unsupported;
   }

private:
   bool mKeyboard;
};

class RumbleEffect : public Effect
{
public:
   explicit RumbleEffect(SDL_Joystick* joystick) : mJoystick(joystick) {}

   Result setParametersAndStart(const S32* direction, U32 axisCount, U32 magnitude) override
   {
      // One axis drives both motors with the magnitude; two split it by direction.
      U32 low = magnitude, high = magnitude;
      if (axisCount >= 2)
      {
         low = U32(direction[0] < 0 ? -direction[0] : direction[0]);
         high = U32(direction[1] < 0 ? -direction[1] : direction[1]);
      }
      auto motor = [](U32 value) { return U16((value > 10000 ? 10000 : value) * 65535 / 10000); };
      if (!SDL_JoystickGetAttached(mJoystick))
         return InputLost;
      return SDL_JoystickRumble(mJoystick, motor(low), motor(high), 0xFFFFFFFF) == 0 ? Ok : Failed;
   }

private:
   SDL_Joystick* mJoystick;
};

class JoystickDevice : public Device
{
public:
   explicit JoystickDevice(SDL_Joystick* joystick) : mJoystick(joystick) {}
   ~JoystickDevice() override { SDL_JoystickClose(mJoystick); }

   Result getCapabilities(Capabilities* capabilities) override
   {
      *capabilities = Capabilities();
      capabilities->flags = CapPolled | (SDL_JoystickHasRumble(mJoystick) ? U32(CapForceFeedback) : 0u);
      capabilities->axes = count(SDL_JoystickNumAxes(mJoystick), kMaxAxes);
      capabilities->buttons = count(SDL_JoystickNumButtons(mJoystick), kMaxButtons);
      capabilities->povs = count(SDL_JoystickNumHats(mJoystick), kMaxPovs);
      return Ok;
   }
   Result enumObjects(std::vector<ObjectInstance>* objects) override
   {
      Capabilities capabilities;
      getCapabilities(&capabilities);
      U32 forceFlag = (capabilities.flags & CapForceFeedback) ? U32(ObjectForceFeedbackActuator) : 0u;
      objects->clear();
      for (U32 axis = 0; axis < capabilities.axes; axis++)
         objects->push_back(ObjectInstance{kAxisGuids[axis], axis, axis, axis < 2 ? forceFlag : 0});
      for (U32 button = 0; button < capabilities.buttons; button++)
         objects->push_back(ObjectInstance{GuidButton, kButtonIdBase + button, button, 0});
      for (U32 pov = 0; pov < capabilities.povs; pov++)
         objects->push_back(ObjectInstance{GuidPov, kPovIdBase + pov, pov, 0});
      return Ok;
   }
   Result getRange(U32 objectId, S32* minimum, S32* maximum) override
   {
      if (objectId >= kMaxAxes)
         return InvalidParam;
      *minimum = -32768;
      *maximum = 32767;
      return Ok;
   }
   Result setBufferSize(U32) override { return Ok; }
   Result setRelativeAxisMode() override { return Ok; }
   Result setAutoCenter(bool) override { return Ok; }
   Result setDataFormat(const DataFormat& format) override
   {
      for (const ObjectFormat& object : format.objects)
         if (object.offset + 4 > format.dataSize && object.guid != GuidButton)
            return InvalidParam;
      mFormat = format;
      return Ok;
   }
   Result setCooperativeLevel(void*, bool, bool) override { return Ok; }
   Result acquire() override
   {
      if (mAcquired)
         return AlreadyAcquired;
      if (!SDL_JoystickGetAttached(mJoystick))
         return NotInitialized;
      mAcquired = true;
      return Ok;
   }
   Result unacquire() override
   {
      mAcquired = false;
      return Ok;
   }
   Result poll() override
   {
      if (!mAcquired)
         return NotAcquired;
      SDL_JoystickUpdate();
      if (!SDL_JoystickGetAttached(mJoystick))
      {
         mAcquired = false;
         return InputLost;
      }
      return Ok;
   }
   Result getDeviceState(U32 size, void* state) override
   {
      if (!mAcquired)
         return NotAcquired;
      if (size != mFormat.dataSize)
         return InvalidParam;
      U8* bytes = static_cast<U8*>(state);
      std::memset(bytes, 0, size);
      for (const ObjectFormat& object : mFormat.objects)
         writeObject(object, bytes);
      return Ok;
   }
   Result getDeviceData(DeviceData*, U32* count) override
   {
      *count = 0;
      return mAcquired ? Ok : NotAcquired;
   }
   Result createConstantForce(const U32*, U32, Effect** effect) override
   {
      *effect = nullptr;
      if (!SDL_JoystickHasRumble(mJoystick))
         return Unsupported;
      *effect = new RumbleEffect(mJoystick);
      return Ok;
   }

private:
   static U32 count(S32 reported, U32 limit)
   {
      return reported < 0 ? 0 : (U32(reported) > limit ? limit : U32(reported));
   }

   void writeObject(const ObjectFormat& object, U8* bytes)
   {
      if (object.guid == GuidButton)
      {
         bytes[object.offset] = SDL_JoystickGetButton(mJoystick, S32(object.id - kButtonIdBase)) ? 0x80 : 0;
         return;
      }
      U32 value;
      if (object.guid == GuidPov)
         value = hatToHundredthsOfDegrees(SDL_JoystickGetHat(mJoystick, S32(object.id - kPovIdBase)));
      else
         value = U32(S32(SDL_JoystickGetAxis(mJoystick, S32(object.id))));
      std::memcpy(bytes + object.offset, &value, sizeof(value));
   }

   SDL_Joystick* mJoystick;
   DataFormat mFormat;
   bool mAcquired = false;
};

class SDLInterface : public Interface
{
public:
   ~SDLInterface() override { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

   Result enumDevices(U32 deviceClass, std::vector<DeviceInstance>* devices) override
   {
      devices->clear();
      if (deviceClass == ClassKeyboard)
         devices->push_back(instance(kKeyboardGuid, "Keyboard", DeviceKeyboard));
      else if (deviceClass == ClassMouse)
         devices->push_back(instance(kMouseGuid, "Mouse", DeviceMouse));
      else if (deviceClass == ClassGameController)
      {
         SDL_JoystickUpdate();
         for (S32 index = 0; index < SDL_NumJoysticks(); index++)
         {
            if (SDL_IsGameController(index))
               continue;
            const char* name = SDL_JoystickNameForIndex(index);
            devices->push_back(instance(kJoystickGuidBase + U32(SDL_JoystickGetDeviceInstanceID(index)),
                                        name ? name : "Joystick", DeviceJoystick));
         }
      }
      else
         return InvalidParam;
      return Ok;
   }

   Result createDevice(U32 instanceGuid, Device** device) override
   {
      *device = nullptr;
      if (instanceGuid == kKeyboardGuid || instanceGuid == kMouseGuid)
      {
         *device = new SystemDevice(instanceGuid == kKeyboardGuid);
         return Ok;
      }
      for (S32 index = 0; index < SDL_NumJoysticks(); index++)
      {
         if (kJoystickGuidBase + U32(SDL_JoystickGetDeviceInstanceID(index)) != instanceGuid)
            continue;
         SDL_Joystick* joystick = SDL_JoystickOpen(index);
         if (!joystick)
            return Failed;
         *device = new JoystickDevice(joystick);
         return Ok;
      }
      return NotInitialized;
   }

private:
   static DeviceInstance instance(U32 guid, const char* name, U32 type)
   {
      DeviceInstance result;
      result.instanceGuid = guid;
      SDL_strlcpy(result.productName, name, sizeof(result.productName));
      result.deviceType = type;
      return result;
   }
};
} // namespace

Result directInput8Create(Interface** result)
{
   *result = nullptr;
   // SDL's own defaults that would change the program's behaviour stay off.
   SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
   SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
   if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
      return Failed;
   // Devices are read by polling; no events pile up in SDL's queue.
   SDL_JoystickEventState(SDL_IGNORE);
   *result = new SDLInterface();
   return Ok;
}
} // namespace DInput
