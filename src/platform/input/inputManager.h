#pragma once

// The manager of the platform's game controllers: it finds the attached devices, reads them every
// frame while input is active and turns what changed into device input events. The platform
// supplies the implementation; at most one manager exists, from a successful enable at input
// start-up to input shutdown.

#include "platform/types.h"

class InputManager
{
public:
   virtual ~InputManager() = default;

   /// Loads the device layer and finds the devices; true when it is usable.
   virtual bool enable() = 0;
   /// Releases every device and the device layer.
   virtual void disable() = 0;
   /// Reads the devices once; called every frame while input is active.
   virtual void process() = 0;

   /// Acquires the joysticks; true when any was acquired.
   virtual bool activateJoystick() = 0;
   virtual void deactivateJoystick() = 0;
   virtual bool isJoystickActive() const = 0;

   bool isEnabled() const { return mEnabled; }

   /// The manager, or null when none is enabled.
   static InputManager* active();
   /// Creates and enables the platform's manager (input start-up) and prints the outcome.
   static void startUp();
   /// Disables and deletes the manager.
   static void shutDown();

   /// "$pref::Input::JoystickEnabled": joysticks are used (default true).
   static bool joystickPreference();
   static void setJoystickPreference(bool enabled);
   /// Makes the preference a script variable; called with it whenever a manager is enabled.
   typedef void (*PreferenceBinder)(bool* preference);
   static void setPreferenceBinder(PreferenceBinder binder);

protected:
   bool mEnabled = false;
};

namespace Platform
{
/// The platform's manager, not yet enabled; null when the platform has none.
InputManager* createInputManager();
} // namespace Platform
