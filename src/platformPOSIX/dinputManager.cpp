/*
 * Owns the DirectInput devices and the XInput controller states and turns both into input events.
 * enable() loads XInput, creates the DirectInput interface and builds the device list; disable()
 * undoes this and also serves as the cleanup for a failed enable. Each process() call polls XInput
 * first, then reads every device. A poll keeps two states per controller, the latest and the one
 * before, and posts their differences, or everything after a connection or a resend request.
 * Activation only switches reading on or off and needs an enabled manager and active input.
 */
#include "platformPOSIX/dinputManager.h"

#include "core/util/consoleSeam.h"
#include "platform/input/input.h"
#include "platform/timeSource.h"
#include "platformPOSIX/dinputDevice.h"

#include <cmath>

namespace
{
// Kept outside the class so that it can be asked without a manager; each enable() overwrites it
// and disable() leaves it alone.
bool gXInputAvailable = true;

/// Sticks resting within 24 % of full scale on both axes read as centred.
const F32 kStickDeadZone = 7864.08f;
/// An absent controller is read again after this many milliseconds.
const U32 kAbsentRetryMilliseconds = 250;

// The pair is zeroed only when both axes are inside the zone: (5000, 6000) becomes (0, 0), while
// (5000, 20000) stays as it is, so a stick pushed along one axis keeps its small deflection on the
// other.
void applyDeadZone(S16& x, S16& y)
{
   if (std::fabs(F32(x)) < kStickDeadZone && std::fabs(F32(y)) < kStickDeadZone)
      x = y = 0;
}

struct ButtonBit
{
   U16 bit;
   U32 code;
};

const ButtonBit kButtonBits[] = {
    {XInput::DpadUp, SI_UPOV},
    {XInput::DpadDown, SI_DPOV},
    {XInput::DpadLeft, SI_LPOV},
    {XInput::DpadRight, SI_RPOV},
    {XInput::Start, XI_START},
    {XInput::Back, XI_BACK},
    {XInput::LeftThumb, XI_LEFT_THUMB},
    {XInput::RightThumb, XI_RIGHT_THUMB},
    {XInput::LeftShoulder, XI_LEFT_SHOULDER},
    {XInput::RightShoulder, XI_RIGHT_SHOULDER},
    {XInput::A, XI_A},
    {XInput::B, XI_B},
    {XInput::X, XI_X},
    {XInput::Y, XI_Y},
};
} // namespace

InputManager* Platform::createInputManager()
{
   return new DInputManager();
}

DInputManager* DInputManager::active()
{
   // The cast gives null both when no manager is active and when the active one is of another
   // class.
   return dynamic_cast<DInputManager*>(InputManager::active());
}

bool DInputManager::isXInputAvailable()
{
   return gXInputAvailable;
}

DInputManager::~DInputManager()
{
   disable();
}

bool DInputManager::enable()
{
   // Starting from a disabled state keeps a second enable() from listing devices twice or leaking
   // the interface.
   disable();
   mXInputLoaded = XInput::load();
   gXInputAvailable = mXInputLoaded;
   if (mXInputLoaded)
   {
      mResendAll = true;
      mDeadZones = true;
   }
   // DirectInput decides the result. A failed XInput load is tolerated, but a failure here also
   // unloads XInput through disable().
   if (DInput::directInput8Create(&mDirectInput) == DInput::Ok)
   {
      enumerateDevices();
      mEnabled = true;
      return true;
   }
   disable();
   return false;
}

void DInputManager::disable()
{
   // Devices go before the interface that they were created with. This also works on a manager
   // that was never or only partly enabled: the list is empty, deleting null does nothing and the
   // flag guards the unload.
   for (DInputDevice* device : mDevices)
      device->unacquire();
   for (DInputDevice* device : mDevices)
      delete device;
   mDevices.clear();
   delete mDirectInput;
   mDirectInput = nullptr;
   if (mXInputLoaded)
   {
      mResendAll = true;
      XInput::unload();
      mXInputLoaded = false;
   }
   mEnabled = false;
}

void DInputManager::enumerateDevices()
{
   // Must precede the loop, because constructing a device takes the next number of its kind.
   DInputDevice::resetCounters();
   for (U32 deviceClass :
        {U32(DInput::ClassKeyboard), U32(DInput::ClassMouse), U32(DInput::ClassGameController)})
   {
      std::vector<DInput::DeviceInstance> instances;
      mDirectInput->enumDevices(deviceClass, &instances);
      for (const DInput::DeviceInstance& instance : instances)
      {
         DInputDevice* device = new DInputDevice(instance);
         if (device->create(mDirectInput))
            mDevices.push_back(device);
         else
            delete device;
      }
   }
}

void DInputManager::process()
{
   if (mXInputActive)
      pollXInput();
   for (DInputDevice* device : mDevices)
      device->process();
}

bool DInputManager::activateJoystick()
{
   if (!mEnabled || !Input::isActive() || !joystickPreference())
      return false;
   bool acquired = false;
   // acquire() stands left of the ||, so every joystick is tried even after one has succeeded; one
   // success is enough for the result.
   for (DInputDevice* device : mDevices)
      if (device->kind() == DInputDevice::JoystickKind)
         acquired = device->acquire() || acquired;
   mJoystickActive = acquired;
   return mJoystickActive;
}

void DInputManager::deactivateJoystick()
{
   if (!mEnabled || !mJoystickActive)
      return;
   for (DInputDevice* device : mDevices)
      if (device->kind() == DInputDevice::JoystickKind)
         device->unacquire();
   mJoystickActive = false;
}

bool DInputManager::activateXInput()
{
   mXInputActive = mEnabled && Input::isActive();
   return mXInputActive;
}

void DInputManager::deactivateXInput()
{
   if (mEnabled && mXInputActive)
      mXInputActive = false;
}

bool DInputManager::isJoystickDetected() const
{
   for (DInputDevice* device : mDevices)
      if (device->kind() == DInputDevice::JoystickKind)
         return true;
   return false;
}

DInputDevice* DInputManager::joystick(U32 instance) const
{
   // The number counts within the joysticks and is not a list position: keyboards and mice come
   // earlier in the list.
   for (DInputDevice* device : mDevices)
      if (device->kind() == DInputDevice::JoystickKind && device->instanceNumber() == instance)
         return device;
   return nullptr;
}

const DInputManager::ControllerState* DInputManager::controllerState(U32 controller, bool current) const
{
   if (controller >= XInput::MaxControllers)
      return nullptr;
   return current ? &mCurrent[controller] : &mPrevious[controller];
}

void DInputManager::postXInputEvent(U32 controller, U32 objectType, U32 code, U32 action, F32 value)
{
   Input::inputEventSignal().trigger(controller, value, GamepadDeviceType, U16(objectType), 0, U16(code),
                                     U8(action), 0);
}

void DInputManager::postControllerChanges(U32 controller, bool everything)
{
   const XInput::State& now = mCurrent[controller].state;
   const XInput::State& before = mPrevious[controller].state;
   struct Analog
   {
      U32 code;
      S32 value, old;
      F32 scale;
   };
   // The scales bring sticks to -1.0 up to just under 1.0 (32767 / 32768) and triggers to 0.0 up
   // to 1.0 (255 / 255).
   const Analog analogs[] = {
       {XI_THUMBLX, now.thumbLX, before.thumbLX, 32768.0f},
       {XI_THUMBLY, now.thumbLY, before.thumbLY, 32768.0f},
       {XI_THUMBRX, now.thumbRX, before.thumbRX, 32768.0f},
       {XI_THUMBRY, now.thumbRY, before.thumbRY, 32768.0f},
       {XI_LEFT_TRIGGER, now.leftTrigger, before.leftTrigger, 255.0f},
       {XI_RIGHT_TRIGGER, now.rightTrigger, before.rightTrigger, 255.0f},
   };
   for (const Analog& analog : analogs)
      if (everything || analog.value != analog.old)
         postXInputEvent(controller, SI_AXIS, analog.code, SI_MOVE, F32(analog.value) / analog.scale);
   for (const ButtonBit& button : kButtonBits)
   {
      bool down = now.buttons & button.bit;
      // The conversion to bool matters: the masked value is the bit itself, which would differ
      // from a true "down" for any mask other than 1.
      if (everything || down != bool(before.buttons & button.bit))
         postXInputEvent(controller, SI_BUTTON, button.code, down ? SI_MAKE : SI_BREAK, down ? 1.0f : 0.0f);
   }
}

void DInputManager::pollXInput()
{
   if (!mXInputLoaded)
      return;
   U32 now = Platform::timeSource().tickMilliseconds();
   bool absentRead = false;
   for (U32 i = 0; i < XInput::MaxControllers; i++)
   {
      // -1 marks a controller to read on every poll: one that is connected or was not read yet.
      // Otherwise the entry holds the time of the last failed read, perhaps moved on by whole
      // delays. After a failure at 1000, a poll at 1249 skips the controller and one at 1250 may
      // read it. The unsigned subtraction stays right when the tick counter wraps.
      if (mNextCheck[i] != -1)
      {
         if (now - U32(mNextCheck[i]) < kAbsentRetryMilliseconds)
            continue;
         // One absent controller is read per poll; the others wait a little longer.
         if (absentRead)
         {
            mNextCheck[i] += S32(kAbsentRetryMilliseconds);
            continue;
         }
      }
      // The old state must be saved before the read overwrites it. It has already been through the
      // dead zone, so movement inside the zone compares 0 with 0 and posts nothing.
      mPrevious[i] = mCurrent[i];
      mCurrent[i].connected = XInput::getState(i, &mCurrent[i].state);
      mNextCheck[i] = mCurrent[i].connected ? -1 : S32(now);
      if (!mCurrent[i].connected)
         absentRead = true;
      if (mDeadZones)
      {
         applyDeadZone(mCurrent[i].state.thumbLX, mCurrent[i].state.thumbLY);
         applyDeadZone(mCurrent[i].state.thumbRX, mCurrent[i].state.thumbRY);
      }
      bool connectionChanged = mCurrent[i].connected != mPrevious[i].connected;
      if (mResendAll || connectionChanged)
         postXInputEvent(i, SI_BUTTON, XI_CONNECT, mCurrent[i].connected ? SI_MAKE : SI_BREAK, 0.0f);
      if (!mCurrent[i].connected)
         continue;
      // A controller that has just connected posts all its values, as listeners cannot rely on
      // what it sent before.
      postControllerChanges(i, mResendAll || !mPrevious[i].connected);
   }
   // Cleared after the loop so that one request covers all the controllers read in this pass.
   mResendAll = false;
}

bool DInputManager::rumble(U32 deviceType, U32 deviceInst, F32 x, F32 y)
{
   // Clamping keeps the conversion to U16 in range: 1.5 becomes 1.0 and gives 65535, and 0.5 gives
   // 32767.
   x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
   y = y < 0.0f ? 0.0f : (y > 1.0f ? 1.0f : y);
   if (deviceType == GamepadDeviceType)
      return mXInputLoaded && XInput::setState(deviceInst, U16(x * 65535.0f), U16(y * 65535.0f));
   if (deviceType == JoystickDeviceType)
   {
      DInputDevice* device = joystick(deviceInst);
      if (!device)
      {
         Con::errorPrintf(
             "DInputManager::rumbleJoystick - Couldn't find device to rumble! This should never happen!\n");
         return false;
      }
      device->rumbleJoystick(x, y);
      return true;
   }
   Con::normalPrintf("DInputManager::rumble - only supports joystick and xinput/gamepad devices");
   return false;
}
