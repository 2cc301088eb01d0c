#pragma once

// DInputManager: the input manager over the DirectInput and XInput layers. It makes one
// DInputDevice per attached keyboard, mouse and joystick, reads the acquired ones every frame,
// polls up to four XInput controllers (dead zones, connection events, a slower retry for absent
// controllers) and dispatches rumble.

#include "core/util/vector.h"
#include "dinput.h"
#include "platform/input/inputManager.h"
#include "xinput.h"

class DInputDevice;

class DInputManager : public InputManager
{
public:
   /// One controller's state as the poll keeps it.
   struct ControllerState
   {
      XInput::State state;
      bool connected = false;
   };

   DInputManager() = default;
   ~DInputManager() override;

   bool enable() override;
   void disable() override;
   void process() override;

   bool activateJoystick() override;
   void deactivateJoystick() override;
   bool isJoystickActive() const override { return mJoystickActive; }
   bool activateXInput();
   void deactivateXInput();
   bool isXInputActive() const { return mXInputActive; }
   /// Whether XInput loaded (true until a load fails).
   static bool isXInputAvailable();
   /// Post every XInput value on the next poll.
   void resetXInput() { mResendAll = true; }

   void pollXInput();
   /// The current (or previous) state of a controller; null outside 0 to 3.
   const ControllerState* controllerState(U32 controller, bool current) const;
   /// Rumble of a gamepad (XInput controller) or joystick: device type and instance, x and y.
   bool rumble(U32 deviceType, U32 deviceInst, F32 x, F32 y);

   bool isJoystickDetected() const;
   /// The joystick with that instance number, or null.
   DInputDevice* joystick(U32 instance) const;
   const Vector<DInputDevice*>& devices() const { return mDevices; }

   /// The enabled DInputManager, or null.
   static DInputManager* active();

private:
   void enumerateDevices();
   void postXInputEvent(U32 controller, U32 objectType, U32 code, U32 action, F32 value);
   void postControllerChanges(U32 controller, bool everything);

   bool mXInputLoaded = false;
   ControllerState mPrevious[XInput::MaxControllers];
   ControllerState mCurrent[XInput::MaxControllers];
   S32 mNextCheck[XInput::MaxControllers] = {-1, -1, -1, -1};
   bool mResendAll = false;
   bool mDeadZones = false;
   DInput::Interface* mDirectInput = nullptr;
   bool mJoystickActive = true;
   bool mXInputActive = true;
   Vector<DInputDevice*> mDevices;
};
