/*
 * Implements the device interfaces on top of SDL's joystick calls, reached through the function
 * table that sdl() returns. A caller creates the interface, enumerates a class of devices, passes
 * an instance guid back to createDevice, then sets a data format, acquires the device, polls it
 * and reads its state. Keyboard and mouse are served without touching SDL, while joystick requests
 * first start SDL's joystick subsystem. Object ids encode the kind of object by range, and the
 * state writer turns them back into SDL indices. Interfaces, devices and effects are allocated
 * with new and handed over through raw pointers, so the caller deletes them.
 */
#include "dinput.h"

#include "standinSDL.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace DInput
{
namespace
{
using StandinSDL::sdl;

// Both fixed guids lie below kJoystickGuidBase, which lets createDevice tell them from joysticks
// by value alone.
const std::uint32_t kKeyboardGuid = 1;
const std::uint32_t kMouseGuid = 2;
/// Joystick guids are this plus SDL's instance id.
const std::uint32_t kJoystickGuidBase = 0x1000;
// Axis ids are the bare axis index, buttons start at 0x100 and hats at 0x200. With at most 128
// buttons the last button id is 0x17F, so the ranges cannot meet; raising kMaxButtons above 0x100
// would break that.
const std::uint32_t kButtonIdBase = 0x100;
const std::uint32_t kPovIdBase = 0x200;
// Also the length of kAxisGuids. Axis counts are clamped to it, which keeps lookups in that table
// in bounds.
const std::uint32_t kMaxAxes = 8;
const std::uint32_t kMaxButtons = 128;
const std::uint32_t kMaxPovs = 4;
/// The keyboard's keys: scan codes 1 to 0x58.
const std::uint32_t kLastKeyScanCode = 0x58;

// Indexed by SDL axis number. Axes 6 and 7 share GuidSlider, so only their id and instance tell
// them apart.
const ObjectGuid kAxisGuids[kMaxAxes] = {GuidXAxis,  GuidYAxis,  GuidZAxis,  GuidRxAxis,
                                         GuidRyAxis, GuidRzAxis, GuidSlider, GuidSlider};

// Angles run clockwise from up in hundredths of a degree, so right-down, 135 degrees, gives 13500.
std::uint32_t hatToHundredthsOfDegrees(std::uint8_t hat)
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
      // A centred hat ends up here. It needs a value of its own because 0 already means up.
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
      // The keyboard's count covers scan codes 1 to 0x58, that is 88 keys, and matches what
      // enumObjects lists.
      capabilities->axes = mKeyboard ? 0 : 3;
      capabilities->buttons = mKeyboard ? kLastKeyScanCode : 3;
      return Ok;
   }
   Result enumObjects(std::vector<ObjectInstance>* objects) override
   {
      objects->clear();
      if (mKeyboard)
      {
         // A key's id is its scan code with no base added, so key ids overlap the axis id range;
         // the guid tells the kinds apart.
         for (std::uint32_t scanCode = 1; scanCode <= kLastKeyScanCode; scanCode++)
            objects->push_back(ObjectInstance{GuidKey, scanCode, scanCode, 0});
         return Ok;
      }
      for (std::uint32_t axis = 0; axis < 3; axis++)
         objects->push_back(ObjectInstance{kAxisGuids[axis], axis, axis, 0});
      for (std::uint32_t button = 0; button < 3; button++)
         objects->push_back(ObjectInstance{GuidButton, kButtonIdBase + button, button, 0});
      return Ok;
   }
   Result getRange(std::uint32_t, std::int32_t*, std::int32_t*) override { return Unsupported; }
   Result setBufferSize(std::uint32_t) override { return Ok; }
   // Only the mouse has axes that could be relative.
   Result setRelativeAxisMode() override { return mKeyboard ? InvalidParam : Ok; }
   Result setAutoCenter(bool) override { return Unsupported; }
   Result setDataFormat(const DataFormat&) override { return Ok; }
   Result setCooperativeLevel(void*, bool, bool) override { return Ok; }
   Result acquire() override { return Ok; }
   Result unacquire() override { return Ok; }
   Result poll() override { return Ok; }
   Result getDeviceState(std::uint32_t size, void* state) override
   {
      // An all-zero block reads as no key or button down and no movement, whatever the layout.
      std::memset(state, 0, size);
      return Ok;
   }
   Result getDeviceData(DeviceData*, std::uint32_t* count) override
   {
      *count = 0;
      return Ok;
   }
   Result createConstantForce(const std::uint32_t*, std::uint32_t, Effect** effect) override
   {
      *effect = nullptr;
      return Unsupported;
   }

private:
   bool mKeyboard;
};

// Drives a joystick's two rumble motors in place of a directional force. It borrows the handle of
// the JoystickDevice that created it, so it must not be used once that device is deleted.
class RumbleEffect : public Effect
{
public:
   explicit RumbleEffect(SDL_Joystick* joystick) : mJoystick(joystick) {}

   Result setParametersAndStart(const std::int32_t* direction, std::uint32_t axisCount,
                                std::uint32_t magnitude) override
   {
      // One axis drives both motors with the magnitude; two split it by direction.
      std::uint32_t low = magnitude, high = magnitude;
      // The direction array is read only for two or more axes. A direction of (-6000, 8000) gives
      // 6000 for the low-frequency motor and 8000 for the high-frequency one; the sign is dropped
      // because a motor has no direction.
      if (axisCount >= 2)
      {
         low = std::uint32_t(direction[0] < 0 ? -direction[0] : direction[0]);
         high = std::uint32_t(direction[1] < 0 ? -direction[1] : direction[1]);
      }
      // Scales 0..10000 to SDL's 0..65535, so 5000 becomes 32767. Clamping first keeps the product
      // within 32 bits and the result within 16.
      auto motor = [](std::uint32_t value)
      { return std::uint16_t((value > 10000 ? 10000 : value) * 65535 / 10000); };
      if (!sdl().SDL_JoystickGetAttached(mJoystick))
         return InputLost;
      // Asks for the longest duration so the rumble goes on until a later call replaces it; zero
      // for both motors stops it.
      return sdl().SDL_JoystickRumble(mJoystick, motor(low), motor(high), 0xFFFFFFFF) == 0 ? Ok : Failed;
   }

private:
   SDL_Joystick* mJoystick;
};

// One open SDL joystick. It owns the handle and closes it on destruction. State can be read only
// between acquire and unacquire, and losing the joystick during poll ends the acquisition as well.
class JoystickDevice : public Device
{
public:
   explicit JoystickDevice(SDL_Joystick* joystick) : mJoystick(joystick) {}
   ~JoystickDevice() override { sdl().SDL_JoystickClose(mJoystick); }

   Result getCapabilities(Capabilities* capabilities) override
   {
      *capabilities = Capabilities();
      capabilities->flags =
          CapPolled | (sdl().SDL_JoystickHasRumble(mJoystick) ? std::uint32_t(CapForceFeedback) : 0u);
      capabilities->axes = count(sdl().SDL_JoystickNumAxes(mJoystick), kMaxAxes);
      capabilities->buttons = count(sdl().SDL_JoystickNumButtons(mJoystick), kMaxButtons);
      capabilities->povs = count(sdl().SDL_JoystickNumHats(mJoystick), kMaxPovs);
      return Ok;
   }
   Result enumObjects(std::vector<ObjectInstance>* objects) override
   {
      Capabilities capabilities;
      getCapabilities(&capabilities);
      std::uint32_t forceFlag =
          (capabilities.flags & CapForceFeedback) ? std::uint32_t(ObjectForceFeedbackActuator) : 0u;
      objects->clear();
      // Only the first two axes are marked as force actuators, matching the two motors that
      // RumbleEffect can drive.
      for (std::uint32_t axis = 0; axis < capabilities.axes; axis++)
         objects->push_back(ObjectInstance{kAxisGuids[axis], axis, axis, axis < 2 ? forceFlag : 0});
      for (std::uint32_t button = 0; button < capabilities.buttons; button++)
         objects->push_back(ObjectInstance{GuidButton, kButtonIdBase + button, button, 0});
      for (std::uint32_t pov = 0; pov < capabilities.povs; pov++)
         objects->push_back(ObjectInstance{GuidPov, kPovIdBase + pov, pov, 0});
      return Ok;
   }
   Result getRange(std::uint32_t objectId, std::int32_t* minimum, std::int32_t* maximum) override
   {
      // Turns away button and hat ids, which start at 0x100. The range reported below is that of
      // SDL's signed 16-bit axis values, which writeObject passes on unscaled.
      if (objectId >= kMaxAxes)
         return InvalidParam;
      *minimum = -32768;
      *maximum = 32767;
      return Ok;
   }
   Result setBufferSize(std::uint32_t) override { return Ok; }
   Result setRelativeAxisMode() override { return Ok; }
   Result setAutoCenter(bool) override { return Ok; }
   Result setDataFormat(const DataFormat& format) override
   {
      for (const ObjectFormat& object : format.objects)
         if (object.offset + 4 > format.dataSize && object.guid != GuidButton)
            return InvalidParam;
      // The format is copied, so the caller need not keep its own. A refused format leaves the
      // previous one in force.
      mFormat = format;
      return Ok;
   }
   Result setCooperativeLevel(void*, bool, bool) override { return Ok; }
   Result acquire() override
   {
      if (mAcquired)
         return AlreadyAcquired;
      if (!sdl().SDL_JoystickGetAttached(mJoystick))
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
      // Refreshes SDL's cached joystick values. getDeviceState only reads that cache, so without a
      // poll it would keep returning old values.
      sdl().SDL_JoystickUpdate();
      if (!sdl().SDL_JoystickGetAttached(mJoystick))
      {
         // InputLost is reported once; after that poll answers NotAcquired, and acquire fails with
         // NotInitialized while the joystick is detached.
         mAcquired = false;
         return InputLost;
      }
      return Ok;
   }
   Result getDeviceState(std::uint32_t size, void* state) override
   {
      if (!mAcquired)
         return NotAcquired;
      // Until setDataFormat succeeds dataSize is 0, so any other size is refused.
      if (size != mFormat.dataSize)
         return InvalidParam;
      std::uint8_t* bytes = static_cast<std::uint8_t*>(state);
      // Bytes that no object of the format covers read as zero.
      std::memset(bytes, 0, size);
      for (const ObjectFormat& object : mFormat.objects)
         writeObject(object, bytes);
      return Ok;
   }
   // No records are buffered even though setBufferSize succeeds, so an acquired device reports
   // zero of them.
   Result getDeviceData(DeviceData*, std::uint32_t* count) override
   {
      *count = 0;
      return mAcquired ? Ok : NotAcquired;
   }
   Result createConstantForce(const std::uint32_t*, std::uint32_t, Effect** effect) override
   {
      *effect = nullptr;
      if (!sdl().SDL_JoystickHasRumble(mJoystick))
         return Unsupported;
      *effect = new RumbleEffect(mJoystick);
      return Ok;
   }

private:
   // SDL reports a failed count as a negative number, which becomes 0; counts above the limit are
   // cut to it, so 10 axes become 8.
   static std::uint32_t count(std::int32_t reported, std::uint32_t limit)
   {
      return reported < 0 ? 0 : (std::uint32_t(reported) > limit ? limit : std::uint32_t(reported));
   }

   void writeObject(const ObjectFormat& object, std::uint8_t* bytes)
   {
      // A button takes one byte, with the high bit set while pressed; id 0x103 reads SDL button 3.
      // Every other object takes four bytes.
      if (object.guid == GuidButton)
      {
         bytes[object.offset] =
             sdl().SDL_JoystickGetButton(mJoystick, std::int32_t(object.id - kButtonIdBase)) ? 0x80 : 0;
         return;
      }
      std::uint32_t value;
      if (object.guid == GuidPov)
         value = hatToHundredthsOfDegrees(
             sdl().SDL_JoystickGetHat(mJoystick, std::int32_t(object.id - kPovIdBase)));
      else
         value = std::uint32_t(std::int32_t(sdl().SDL_JoystickGetAxis(mJoystick, std::int32_t(object.id))));
      // Axis values were sign-extended to 32 bits, so -32768 is stored as 0xFFFF8000. Copying
      // bytes allows offsets that are not aligned.
      std::memcpy(bytes + object.offset, &value, sizeof(value));
   }

   SDL_Joystick* mJoystick;
   DataFormat mFormat;
   bool mAcquired = false;
};

// Hands out devices and holds the one start of SDL's joystick subsystem, which the destructor
// gives back only if it succeeded.
class SDLInterface : public Interface
{
public:
   ~SDLInterface() override
   {
      if (mJoysticks)
         StandinSDL::stop(SDL_INIT_JOYSTICK);
   }

   Result enumDevices(std::uint32_t deviceClass, std::vector<DeviceInstance>* devices) override
   {
      devices->clear();
      if (deviceClass == ClassKeyboard)
         devices->push_back(instance(kKeyboardGuid, "Keyboard", DeviceKeyboard));
      else if (deviceClass == ClassMouse)
         devices->push_back(instance(kMouseGuid, "Mouse", DeviceMouse));
      else if (deviceClass == ClassGameController)
      {
         // Joysticks that cannot start count as none attached: the list stays empty and the result
         // is Ok. createDevice reports the same case as NotInitialized.
         if (!startJoysticks())
            return Ok;
         // Lets SDL notice joysticks plugged in or removed since the last update before they are
         // counted.
         sdl().SDL_JoystickUpdate();
         for (std::int32_t index = 0; index < sdl().SDL_NumJoysticks(); index++)
         {
            if (sdl().SDL_IsGameController(index))
               continue;
            const char* name = sdl().SDL_JoystickNameForIndex(index);
            // The guid is built from the instance id, not the index, because indices shift when a
            // joystick is unplugged.
            devices->push_back(
                instance(kJoystickGuidBase + std::uint32_t(sdl().SDL_JoystickGetDeviceInstanceID(index)),
                         name ? name : "Joystick", DeviceJoystick));
         }
      }
      else
         return InvalidParam;
      return Ok;
   }

   Result createDevice(std::uint32_t instanceGuid, Device** device) override
   {
      *device = nullptr;
      if (instanceGuid == kKeyboardGuid || instanceGuid == kMouseGuid)
      {
         *device = new SystemDevice(instanceGuid == kKeyboardGuid);
         return Ok;
      }
      if (!startJoysticks())
         return NotInitialized;
      // Searches the current list for the guid, so one whose joystick has since gone ends in
      // NotInitialized.
      for (std::int32_t index = 0; index < sdl().SDL_NumJoysticks(); index++)
      {
         if (kJoystickGuidBase + std::uint32_t(sdl().SDL_JoystickGetDeviceInstanceID(index)) != instanceGuid)
            continue;
         SDL_Joystick* joystick = sdl().SDL_JoystickOpen(index);
         if (!joystick)
            return Failed;
         *device = new JoystickDevice(joystick);
         return Ok;
      }
      return NotInitialized;
   }

private:
   /// SDL's joysticks, started at the first question about them where one may exist; asked again
   /// at later questions until they start.
   bool startJoysticks()
   {
      if (mJoysticks)
         return true;
      mJoysticks = StandinSDL::start(SDL_INIT_JOYSTICK) != nullptr;
      // Devices are read by polling; no events pile up in SDL's queue.
      if (mJoysticks)
         sdl().SDL_JoystickEventState(SDL_IGNORE);
      return mJoysticks;
   }

   static DeviceInstance instance(std::uint32_t guid, const char* name, std::uint32_t type)
   {
      DeviceInstance result;
      result.instanceGuid = guid;
      // Names longer than 259 characters are cut, and the result is still terminated.
      std::snprintf(result.productName, sizeof(result.productName), "%s", name);
      result.deviceType = type;
      return result;
   }

   bool mJoysticks = false;
};
} // namespace

// Does not touch SDL; the joystick subsystem starts at the first game-controller enumeration or
// joystick creation.
Result directInput8Create(Interface** result)
{
   *result = new SDLInterface();
   return Ok;
}
} // namespace DInput
