/*
 * Attaches SDL virtual joysticks that a test steers by hand and records the rumble sent back to
 * them. SDL keeps a pointer to the Device's rumble member as callback data, so a Device must stay
 * at one address while attached. Set values are held until SDL's next joystick update.
 */
#pragma once

// SDL virtual joysticks and game controllers for the device tests, with the rumble they were asked
// for.

#include <SDL.h>
#include <gtest/gtest.h>

namespace VirtualDevices
{
struct Rumble
{
   Uint16 low = 0;
   Uint16 high = 0;
   int calls = 0;
};

// SDL calls this with the userdata given at attach time; returning 0 reports success.
inline int SDLCALL recordRumble(void* userdata, Uint16 low, Uint16 high)
{
   Rumble* rumble = static_cast<Rumble*>(userdata);
   rumble->low = low;
   rumble->high = high;
   rumble->calls++;
   return 0;
}

/// One attached virtual device, opened so the test can move its axes, buttons and hats.
class Device
{
public:
   Device(bool gameController, int axes, int buttons, int hats)
   {
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      SDL_InitSubSystem(SDL_INIT_JOYSTICK);
      SDL_VirtualJoystickDesc description = {};
      description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      description.type = gameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_FLIGHT_STICK;
      description.naxes = Uint16(axes);
      description.nbuttons = Uint16(buttons);
      description.nhats = Uint16(hats);
      description.name = gameController ? "Test Pad" : "Test Stick";
      description.userdata = &rumble;
      description.Rumble = recordRumble;
      mIndex = SDL_JoystickAttachVirtualEx(&description);
      EXPECT_GE(mIndex, 0) << SDL_GetError();
      mInstance = SDL_JoystickGetDeviceInstanceID(mIndex);
      mJoystick = SDL_JoystickOpen(mIndex);
   }
   ~Device() { detach(); }

   void detach()
   {
      // A null joystick means already detached, so the destructor does nothing after an explicit
      // detach.
      if (!mJoystick)
         return;
      SDL_JoystickClose(mJoystick);
      mJoystick = nullptr;
      // Device indices shift as devices come and go, so the current index is looked up by instance
      // ID.
      for (int index = 0; index < SDL_NumJoysticks(); index++)
         if (SDL_JoystickGetDeviceInstanceID(index) == mInstance)
            SDL_JoystickDetachVirtual(index);
      SDL_JoystickUpdate();
      // Balances the constructor's init; SDL counts these per subsystem.
      SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
   }

   void setAxis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(mJoystick, axis, value); }
   void setButton(int button, bool down) { SDL_JoystickSetVirtualButton(mJoystick, button, down ? 1 : 0); }
   void setHat(int hat, Uint8 value) { SDL_JoystickSetVirtualHat(mJoystick, hat, value); }

   Rumble rumble;

private:
   int mIndex = -1;
   SDL_JoystickID mInstance = -1;
   SDL_Joystick* mJoystick = nullptr;
};
} // namespace VirtualDevices
