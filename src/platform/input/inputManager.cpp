#include "platform/input/inputManager.h"

#include "core/util/consoleSeam.h"

namespace
{
InputManager* gManager = nullptr;
const char* const kJoystickPreference = "pref::Input::JoystickEnabled";
} // namespace

InputManager* InputManager::active()
{
   return gManager;
}

void InputManager::startUp()
{
   shutDown();
   InputManager* manager = Platform::createInputManager();
   if (manager && manager->enable())
   {
      gManager = manager;
      Con::normalPrintf("   DirectInput enabled.");
      return;
   }
   Con::normalPrintf("   DirectInput not enabled.");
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
   return Con::readBoolVariable(kJoystickPreference, true);
}

void InputManager::setJoystickPreference(bool enabled)
{
   Con::writeBoolVariable(kJoystickPreference, enabled);
}
