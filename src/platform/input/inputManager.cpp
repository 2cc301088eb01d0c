/*
 * Owns the single input manager and the joystick preference. startUp publishes a manager only once
 * its enable succeeds, so active returns null before that and after shutDown.
 */
#include "platform/input/inputManager.h"

#include "core/util/consoleSeam.h"

namespace
{
InputManager* gManager = nullptr;
/// "$pref::Input::JoystickEnabled", once a manager is enabled.
bool gJoystickPreference = true;
InputManager::PreferenceBinder gPreferenceBinder = nullptr;
} // namespace

InputManager* InputManager::active()
{
   return gManager;
}

void InputManager::startUp()
{
   // Ends the previous manager first, since gManager is overwritten below without being deleted.
   shutDown();
   InputManager* manager = Platform::createInputManager();
   if (manager && manager->enable())
   {
      gManager = manager;
      if (gPreferenceBinder)
         gPreferenceBinder(&gJoystickPreference);
      Con::normalPrintf("   DirectInput enabled.");
      return;
   }
   Con::normalPrintf("   DirectInput not enabled.");
   // Also reached with null when the platform has no manager; deleting null does nothing.
   delete manager;
}

void InputManager::shutDown()
{
   if (!gManager)
      return;
   if (gManager->isEnabled())
      gManager->disable();
   delete gManager;
   gManager = nullptr;
}

bool InputManager::joystickPreference()
{
   return gJoystickPreference;
}

void InputManager::setJoystickPreference(bool enabled)
{
   gJoystickPreference = enabled;
}

void InputManager::setPreferenceBinder(PreferenceBinder binder)
{
   gPreferenceBinder = binder;
}
