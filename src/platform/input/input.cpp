/*
 * Runs the life cycle of the input layer, carries device events through the journal and recognises
 * key combinations the system keeps. init starts the manager and hooks a per-frame callback, but
 * devices are read only after activate sets the shared active flag; deactivate and destroy clear
 * it. Events go from trigger through the journal to raiseDelegates, which calls the listeners.
 */
#include "platform/input/input.h"

#include "core/util/consoleSeam.h"
#include "core/util/journal/journal.h"
#include "core/util/journal/process.h"
#include "core/util/vector.h"
#include "platform/input/inputManager.h"

namespace
{
bool gInputActive = false;
bool gInputInitialised = false;
/// Whether joysticks were active when input was last deactivated.
bool gRememberedJoystickActivation = true;

/// One entry of the list of key combinations the system keeps.
struct KeyboardInputExclusion
{
   U32 keyCode;
   U32 excludedModifiers;
   U32 requiredModifiers;
};

Vector<KeyboardInputExclusion>& exclusions()
{
   static Vector<KeyboardInputExclusion> list;
   // Seeds the list on first use, and again whenever it is found empty, so the entry needs no
   // set-up call.
   if (list.empty())
      list.push_back({KEY_TAB, 0, SI_ALT});
   return list;
}

void processFrame()
{
   InputManager* manager = InputManager::active();
   if (manager && manager->isEnabled() && gInputActive)
      manager->process();
}
} // namespace

void InputEventSignal::trigger(U32 deviceInst, F32 value, U16 deviceType, U16 objType, U16 ascii, U16 objInst,
                               U8 action, U8 modifier)
{
   // The pointer to raiseDelegates is the same one that declare and withdraw hand to the journal,
   // so a change to its signature touches all three.
   Journal::callMethod(this, &InputEventSignal::raiseDelegates, deviceInst, value, deviceType, objType, ascii,
                       objInst, action, modifier);
}

void InputEventSignal::declare()
{
   Journal::declareMethod(this, &InputEventSignal::raiseDelegates);
}

void InputEventSignal::withdraw()
{
   Journal::removeMethod(this, &InputEventSignal::raiseDelegates);
}

void InputEventSignal::raiseDelegates(U32 deviceInst, F32 value, U16 deviceType, U16 objType, U16 ascii,
                                      U16 objInst, U8 action, U8 modifier)
{
   raise(deviceInst, value, deviceType, objType, ascii, objInst, action, modifier);
}

namespace Input
{
U8 modifierKeys = 0;

InputEventSignal& inputEventSignal()
{
   static InputEventSignal signal;
   return signal;
}

void init()
{
   Con::normalPrintf("Input Init:");
   // Undoes an earlier start, so that a second init does not leave processFrame hooked twice or
   // the signal declared twice.
   destroy();
   inputEventSignal().declare();
   gInputInitialised = true;
   gInputActive = false;
   modifierKeys = 0;
   gRememberedJoystickActivation = true;
   InputManager::startUp();
   modifierKeys = 0;
   scheduleCharacterTable();
   Con::normalPrintf("%s", "");
   Process::processSignal().insertByOrder(Delegate<void()>(&processFrame), 0.4f);
}

void destroy()
{
   Process::processSignal().removeDelegate(Delegate<void()>(&processFrame));
   InputManager::shutDown();
   // init calls destroy before the signal is declared, so this flag keeps each withdraw paired
   // with a declare.
   if (gInputInitialised)
   {
      inputEventSignal().withdraw();
      gInputInitialised = false;
   }
   gInputActive = false;
}

void activate()
{
   InputManager* manager = InputManager::active();
   if (!Con::readBoolVariable("$enableDirectInput", false) || !manager || !manager->isEnabled() ||
       gInputActive)
      return;
   Con::normalPrintf("Activating DirectInput...");
   gInputActive = true;
   if (manager->joystickPreference() && gRememberedJoystickActivation)
      manager->activateJoystick();
}

void deactivate()
{
   InputManager* manager = InputManager::active();
   if (!manager || !manager->isEnabled() || !gInputActive)
      return;
   // Taken before the joystick is stopped, since activate reads it to decide whether to start the
   // joystick again.
   gRememberedJoystickActivation = manager->isJoystickActive();
   manager->deactivateJoystick();
   gInputActive = false;
   Con::normalPrintf("DirectInput deactivated.");
}

bool isActive()
{
   return gInputActive;
}
} // namespace Input

namespace Platform
{
bool checkKeyboardInputExclusion(const InputEvent& event)
{
   for (const KeyboardInputExclusion& entry : exclusions())
   {
      if (event.objType == SI_KEY && event.objInst == entry.keyCode &&
          (event.modifier & entry.requiredModifiers) == entry.requiredModifiers &&
          (event.modifier & entry.excludedModifiers) == 0)
         return true;
   }
   return false;
}
} // namespace Platform
