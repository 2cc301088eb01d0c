/*
 * Maps SDL game controllers onto a fixed array of slots and converts their values to the system's
 * ranges. load() only opens the gate; the first getState() or setState() with a valid index starts
 * SDL through startControllers(). Both then call refreshSlots(), so removals and new controllers
 * are noticed only during these calls. The slots and flags are shared without a lock.
 */
#include "xinput.h"

#include "standinSDL.h"

#include <cstring>

namespace XInput
{
namespace
{
using StandinSDL::sdl;

struct Slot
{
   SDL_GameController* controller = nullptr;
   // SDL numbers instances from 0 upwards, so -1 matches no controller.
   SDL_JoystickID instance = -1;
   State last;
};

bool gLoaded = false;
std::uint32_t gStateReads = 0;
/// Whether SDL's game controllers run: they start at the first read or rumble after load().
bool gStarted = false;
Slot gSlots[MaxControllers];

/// Starts SDL's game controllers once a slot is first asked for, where a controller may exist.
bool startControllers()
{
   if (!gStarted && StandinSDL::start(SDL_INIT_GAMECONTROLLER))
   {
      // Controller events stay out of SDL's queue, so the state has to be brought up to date by
      // the explicit update in refreshSlots().
      sdl().SDL_GameControllerEventState(SDL_IGNORE);
      gStarted = true;
   }
   return gStarted;
}

bool isInSlot(SDL_JoystickID instance)
{
   for (const Slot& slot : gSlots)
      if (slot.controller && slot.instance == instance)
         return true;
   return false;
}

/// Frees the slots of removed controllers and gives new controllers the first free slots.
void refreshSlots()
{
   sdl().SDL_GameControllerUpdate();
   // Removed controllers go first, so a new one can take the freed slot in the same call.
   for (Slot& slot : gSlots)
   {
      if (slot.controller && !sdl().SDL_GameControllerGetAttached(slot.controller))
      {
         sdl().SDL_GameControllerClose(slot.controller);
         slot = Slot();
      }
   }
   for (std::int32_t index = 0; index < sdl().SDL_NumJoysticks(); index++)
   {
      if (!sdl().SDL_IsGameController(index) || isInSlot(sdl().SDL_JoystickGetDeviceInstanceID(index)))
         continue;
      for (Slot& slot : gSlots)
      {
         if (slot.controller)
            continue;
         // If opening fails, controller stays null and the slot still counts as free. The instance
         // is stored because device indices shift when devices come and go.
         slot.controller = sdl().SDL_GameControllerOpen(index);
         slot.instance = sdl().SDL_JoystickGetDeviceInstanceID(index);
         break;
      }
   }
}

std::int16_t axis(SDL_GameController* controller, SDL_GameControllerAxis which, bool flip)
{
   // Held in 32 bits because negating -32768 gives 32768, which does not fit 16 bits; the flip
   // cuts it to 32767.
   std::int32_t value = sdl().SDL_GameControllerGetAxis(controller, which);
   // The system's y axes grow upwards.
   if (flip)
      value = -value > 32767 ? 32767 : -value;
   return std::int16_t(value);
}

std::uint8_t trigger(SDL_GameController* controller, SDL_GameControllerAxis which)
{
   std::int32_t value = sdl().SDL_GameControllerGetAxis(controller, which);
   // Scales 0 to 32767 down to 0 to 255, rounding down: 16384 * 255 / 32767 gives 127.
   return std::uint8_t(value <= 0 ? 0 : value * 255 / 32767);
}

std::uint16_t buttons(SDL_GameController* controller)
{
   struct Row
   {
      SDL_GameControllerButton button;
      std::uint16_t bit;
   };
   static const Row kRows[] = {
       {SDL_CONTROLLER_BUTTON_DPAD_UP, DpadUp},
       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, DpadDown},
       {SDL_CONTROLLER_BUTTON_DPAD_LEFT, DpadLeft},
       {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, DpadRight},
       {SDL_CONTROLLER_BUTTON_START, Start},
       {SDL_CONTROLLER_BUTTON_BACK, Back},
       {SDL_CONTROLLER_BUTTON_LEFTSTICK, LeftThumb},
       {SDL_CONTROLLER_BUTTON_RIGHTSTICK, RightThumb},
       {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, LeftShoulder},
       {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, RightShoulder},
       {SDL_CONTROLLER_BUTTON_A, A},
       {SDL_CONTROLLER_BUTTON_B, B},
       {SDL_CONTROLLER_BUTTON_X, X},
       {SDL_CONTROLLER_BUTTON_Y, Y},
   };
   std::uint16_t bits = 0;
   for (const Row& row : kRows)
      if (sdl().SDL_GameControllerGetButton(controller, row.button))
         bits |= row.bit;
   return bits;
}
} // namespace

bool load()
{
   gLoaded = true;
   return true;
}

// Controllers are closed before the subsystem stops, since their handles depend on it. A later
// load() starts again with empty slots.
void unload()
{
   if (!gLoaded)
      return;
   for (Slot& slot : gSlots)
   {
      if (slot.controller)
         sdl().SDL_GameControllerClose(slot.controller);
      slot = Slot();
   }
   if (gStarted)
      StandinSDL::stop(SDL_INIT_GAMECONTROLLER);
   gStarted = false;
   gLoaded = false;
}

std::uint32_t stateReadCount()
{
   return gStateReads;
}

bool getState(std::uint32_t index, State* state)
{
   gStateReads++;
   if (!gLoaded || index >= MaxControllers || !startControllers())
      return false;
   refreshSlots();
   Slot& slot = gSlots[index];
   if (!slot.controller)
      return false;
   State read;
   read.buttons = buttons(slot.controller);
   read.leftTrigger = trigger(slot.controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
   read.rightTrigger = trigger(slot.controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
   read.thumbLX = axis(slot.controller, SDL_CONTROLLER_AXIS_LEFTX, false);
   read.thumbLY = axis(slot.controller, SDL_CONTROLLER_AXIS_LEFTY, true);
   read.thumbRX = axis(slot.controller, SDL_CONTROLLER_AXIS_RIGHTX, false);
   read.thumbRY = axis(slot.controller, SDL_CONTROLLER_AXIS_RIGHTY, true);
   // The comparison skips the packet number and covers the 12 bytes after it, so an unchanged
   // state keeps its number. A first read of a controller at rest equals the default State and
   // stays at 0.
   read.packetNumber = slot.last.packetNumber;
   // The packet number counts the changes of the state.
   if (std::memcmp(&read.buttons, &slot.last.buttons, sizeof(State) - sizeof(std::uint32_t)) != 0)
      read.packetNumber++;
   slot.last = read;
   *state = read;
   return true;
}

bool setState(std::uint32_t index, std::uint16_t leftMotor, std::uint16_t rightMotor)
{
   if (!gLoaded || index >= MaxControllers || !startControllers())
      return false;
   refreshSlots();
   Slot& slot = gSlots[index];
   // Asks for the longest duration the parameter can hold, as the caller gives no end time; a call
   // with both motors at 0 stops the vibration.
   return slot.controller &&
          sdl().SDL_GameControllerRumble(slot.controller, leftMotor, rightMotor, 0xFFFFFFFF) == 0;
}
} // namespace XInput
