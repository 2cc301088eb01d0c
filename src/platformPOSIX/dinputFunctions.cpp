// The script face of the input devices: joysticks, XInput controllers and rumble.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "core/util/consoleSeam.h"
#include "platform/input/input.h"
#include "platform/input/inputNames.h"
#include "platformPOSIX/dinputDevice.h"
#include "platformPOSIX/dinputManager.h"

#include <strings.h>

namespace
{
/// Which bit of the controller state a property of getXInputState reads.
struct StateProperty
{
   const char* name;
   enum
   {
      ThumbLX,
      ThumbLY,
      ThumbRX,
      ThumbRY,
      LeftTrigger,
      RightTrigger,
      Button,
   } source;
   // Mask tested against the controller's button word; the analog rows leave it 0 because
   // readProperty ignores it for them.
   U16 bit;
};

// getXInputState searches these rows by name, ignoring case. A button row needs both the Button
// source and a non-zero mask, since a zero mask would read as 0 in any state.
const StateProperty kStateProperties[] = {
    {"XI_THUMBLX", StateProperty::ThumbLX, 0},
    {"XI_THUMBLY", StateProperty::ThumbLY, 0},
    {"XI_THUMBRX", StateProperty::ThumbRX, 0},
    {"XI_THUMBRY", StateProperty::ThumbRY, 0},
    {"XI_LEFT_TRIGGER", StateProperty::LeftTrigger, 0},
    {"XI_RIGHT_TRIGGER", StateProperty::RightTrigger, 0},
    {"SI_UPOV", StateProperty::Button, XInput::DpadUp},
    {"SI_DPOV", StateProperty::Button, XInput::DpadDown},
    {"SI_LPOV", StateProperty::Button, XInput::DpadLeft},
    {"SI_RPOV", StateProperty::Button, XInput::DpadRight},
    {"XI_START", StateProperty::Button, XInput::Start},
    {"XI_BACK", StateProperty::Button, XInput::Back},
    {"XI_LEFT_THUMB", StateProperty::Button, XInput::LeftThumb},
    {"XI_RIGHT_THUMB", StateProperty::Button, XInput::RightThumb},
    {"XI_LEFT_SHOULDER", StateProperty::Button, XInput::LeftShoulder},
    {"XI_RIGHT_SHOULDER", StateProperty::Button, XInput::RightShoulder},
    {"XI_A", StateProperty::Button, XInput::A},
    {"XI_B", StateProperty::Button, XInput::B},
    {"XI_X", StateProperty::Button, XInput::X},
    {"XI_Y", StateProperty::Button, XInput::Y},
};

/// The preference becomes a script variable whenever a manager is enabled.
void bindJoystickPreference(bool* preference)
{
   Con::bindTypedVariable("$pref::Input::JoystickEnabled", TypeBool, preference,
                          "@brief If true, the joystick is currently enabled.\n\n@ingroup Game");
}

// The comma expression runs the registration during static initialisation and then stores true;
// the variable exists for that side effect.
const bool gJoystickPreferenceBound = (InputManager::setPreferenceBinder(bindJoystickPreference), true);

// Values are returned raw, unlike the scaled ones the manager posts: a stick axis at -32768 gives
// -32768 here but -1.0 in its event. A button gives 1 or 0, not its mask.
S32 readProperty(const StateProperty& property, const XInput::State& state)
{
   switch (property.source)
   {
   case StateProperty::ThumbLX:
      return state.thumbLX;
   case StateProperty::ThumbLY:
      return state.thumbLY;
   case StateProperty::ThumbRX:
      return state.thumbRX;
   case StateProperty::ThumbRY:
      return state.thumbRY;
   case StateProperty::LeftTrigger:
      return state.leftTrigger;
   case StateProperty::RightTrigger:
      return state.rightTrigger;
   default:
      return (state.buttons & property.bit) ? 1 : 0;
   }
}
} // namespace

DefineEngineFunctionWithLimits(enableJoystick, bool, (), , 1, 1, "")
{
   DInputManager* manager = DInputManager::active();
   if (!manager)
      return false;
   // Both must hold to skip the work: with the preference on but no joystick active, activation is
   // tried again.
   if (InputManager::joystickPreference() && manager->isJoystickActive())
      return true;
   // activateJoystick refuses while the preference is off, so it has to be set first. With input
   // active, the outcome then replaces it: if no joystick could be acquired, the preference falls
   // back to false. With input inactive it stays true, and the function returns true without
   // having tried a device.
   InputManager::setJoystickPreference(true);
   if (Input::isActive())
      InputManager::setJoystickPreference(manager->activateJoystick());
   if (InputManager::joystickPreference())
      Con::normalPrintf("DirectInput joystick enabled.");
   else
      Con::warnPrintf("DirectInput joystick failed to enable!");
   return InputManager::joystickPreference();
}

DefineEngineFunctionWithLimits(disableJoystick, void, (), , 1, 1, "")
{
   DInputManager* manager = DInputManager::active();
   if (!manager || !InputManager::joystickPreference())
      return;
   manager->deactivateJoystick();
   InputManager::setJoystickPreference(false);
   Con::normalPrintf("DirectInput joystick disabled.");
}

DefineEngineFunctionWithLimits(isJoystickEnabled, bool, (), , 1, 1, "")
{
   // This is the preference, not the state of a device: it is also true after enableJoystick ran
   // while input was inactive.
   return InputManager::joystickPreference();
}

DefineEngineFunctionWithLimits(isJoystickDetected, bool, (), , 1, 1, "")
{
   DInputManager* manager = DInputManager::active();
   return manager && manager->isJoystickDetected();
}

DefineEngineFunctionWithLimits(getJoystickAxes, const char*, (U32 instance), , 2, 2, "")
{
   DInputManager* manager = DInputManager::active();
   DInputDevice* device = manager ? manager->joystick(instance) : nullptr;
   // The String is a temporary that dies with this statement, so its characters go through the
   // console's return buffer instead of being returned directly. No manager or an unknown instance
   // gives an empty string.
   return device ? Con::cstringToReturnBuffer(device->joystickAxesText().chars()) : "";
}

DefineEngineFunctionWithLimits(enableXInput, bool, (), , 1, 1, "")
{
   DInputManager* manager = DInputManager::active();
   if (!manager)
      return false;
   if (manager->isXInputActive())
      return true;
   if (Input::isActive())
      manager->activateXInput();
   // Message and result tell whether the XInput library loaded, not whether polling began: with
   // input inactive, activateXInput is not called, yet a loaded library still gives true.
   if (DInputManager::isXInputAvailable())
      Con::normalPrintf("XInput enabled.");
   else
      Con::warnPrintf("XInput failed to enable!");
   return DInputManager::isXInputAvailable();
}

DefineEngineFunctionWithLimits(disableXInput, void, (), , 1, 1, "")
{
   DInputManager* manager = DInputManager::active();
   if (!manager)
      return;
   // Stops the polling but leaves the library loaded, so gamepad rumble, which checks just the
   // loading, keeps working.
   manager->deactivateXInput();
   Con::normalPrintf("XInput disabled.");
}

DefineEngineFunctionWithLimits(resetXInput, void, (), , 1, 1, "")
{
   if (DInputManager* manager = DInputManager::active())
      manager->resetXInput();
}

DefineEngineFunctionWithLimits(isXInputConnected, bool, (S32 controller), , 2, 2, "")
{
   DInputManager* manager = DInputManager::active();
   // The cast turns a negative number into a huge one, so -1 fails controllerState's range check
   // and yields null like any other number out of range.
   const DInputManager::ControllerState* state =
       manager ? manager->controllerState(U32(controller), true) : nullptr;
   return state && state->connected;
}

// The limits count the function's own name, so 3 means controller and property, and 4 adds
// current. Left out, current is false and the state before the latest read is returned. The result
// is -1 without a manager, for a controller out of range or for a property not in the table.
DefineEngineFunctionWithLimits(getXInputState, S32, (S32 controller, const char* property, bool current),
                               (false), 3, 4, "")
{
   DInputManager* manager = DInputManager::active();
   const DInputManager::ControllerState* state =
       manager ? manager->controllerState(U32(controller), current) : nullptr;
   if (!state)
      return -1;
   for (const StateProperty& entry : kStateProperties)
      if (strcasecmp(entry.name, property) == 0)
         return readProperty(entry, state->state);
   return -1;
}

DefineEngineFunctionWithLimits(rumble, void, (const char* device, F32 x, F32 y), , 4, 4, "")
{
   DInputManager* manager = DInputManager::active();
   if (!manager)
   {
      Con::normalPrintf("DirectInput/XInput is not enabled.");
      return;
   }
   // Both stay unset until parseDeviceName succeeds, so they must not be read on the failure path.
   U32 deviceType, deviceInst;
   if (!InputNames::parseDeviceName(device, &deviceType, &deviceInst))
   {
      Con::normalPrintf("DInputManager::rumble: unknown device: %s", device);
      return;
   }
   manager->rumble(deviceType, deviceInst, x, y);
}

DefineEngineFunctionWithLimits(echoInputState, void, (), , 1, 1, "")
{
   DInputManager* manager = DInputManager::active();
   if (!manager)
   {
      Con::normalPrintf("DirectInput is not enabled.");
      return;
   }
   Con::normalPrintf("DirectInput is enabled %s.", Input::isActive() ? "and active" : "but inactive");
   // The fragments complete the words: preference on and no joystick active prints "enabled and
   // inactive".
   Con::normalPrintf("- Joystick is %sabled and %sactive.", InputManager::joystickPreference() ? "en" : "dis",
                     manager->isJoystickActive() ? "" : "in");
}
