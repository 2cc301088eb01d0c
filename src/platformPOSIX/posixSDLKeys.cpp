/*
 * Translates SDL scan codes in two steps: first to the engine's key code, then to the virtual key,
 * scan code and extended flag of a key message. Runs of neighbouring keys are computed by offset
 * and the rest are looked up in a table. The Input functions supply the message values, except
 * that shift, ctrl, alt and numpad Enter get fixed virtual keys, and the numpad's digits and point
 * are overridden when Num Lock is off.
 */
#include "platformPOSIX/posixSDLKeys.h"

#include "platform/input/input.h"

#include <SDL.h>

namespace
{
struct ScancodeRow
{
   SDL_Scancode scancode;
   U16 keyCode;
};

// Holds the keys outside the runs that keyCodeOfScancode computes. The search stops at the first
// match, so a second row for the same scan code would have no effect. Several scan codes may share
// a key code, as BACKSLASH and NONUSHASH do, so the table cannot be reversed without a choice.
const ScancodeRow kScancodeRows[] = {
    {SDL_SCANCODE_RETURN, KEY_RETURN},
    {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
    {SDL_SCANCODE_TAB, KEY_TAB},
    {SDL_SCANCODE_SPACE, KEY_SPACE},
    {SDL_SCANCODE_MINUS, KEY_MINUS},
    {SDL_SCANCODE_EQUALS, KEY_EQUALS},
    {SDL_SCANCODE_LEFTBRACKET, KEY_LBRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, KEY_RBRACKET},
    {SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH},
    {SDL_SCANCODE_NONUSHASH, KEY_BACKSLASH},
    {SDL_SCANCODE_SEMICOLON, KEY_SEMICOLON},
    {SDL_SCANCODE_APOSTROPHE, KEY_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, KEY_TILDE},
    {SDL_SCANCODE_COMMA, KEY_COMMA},
    {SDL_SCANCODE_PERIOD, KEY_PERIOD},
    {SDL_SCANCODE_SLASH, KEY_SLASH},
    {SDL_SCANCODE_CAPSLOCK, KEY_CAPSLOCK},
    {SDL_SCANCODE_PRINTSCREEN, KEY_PRINT},
    {SDL_SCANCODE_SCROLLLOCK, KEY_SCROLLLOCK},
    {SDL_SCANCODE_PAUSE, KEY_PAUSE},
    {SDL_SCANCODE_INSERT, KEY_INSERT},
    {SDL_SCANCODE_HOME, KEY_HOME},
    {SDL_SCANCODE_PAGEUP, KEY_PAGE_UP},
    {SDL_SCANCODE_DELETE, KEY_DELETE},
    {SDL_SCANCODE_END, KEY_END},
    {SDL_SCANCODE_PAGEDOWN, KEY_PAGE_DOWN},
    {SDL_SCANCODE_RIGHT, KEY_RIGHT},
    {SDL_SCANCODE_LEFT, KEY_LEFT},
    {SDL_SCANCODE_DOWN, KEY_DOWN},
    {SDL_SCANCODE_UP, KEY_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, KEY_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, KEY_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, KEY_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, KEY_ADD},
    {SDL_SCANCODE_KP_ENTER, KEY_NUMPADENTER},
    {SDL_SCANCODE_KP_0, KEY_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, KEY_DECIMAL},
    {SDL_SCANCODE_KP_COMMA, KEY_SEPARATOR},
    {SDL_SCANCODE_NONUSBACKSLASH, KEY_OEM_102},
    {SDL_SCANCODE_APPLICATION, KEY_WIN_APPS},
    {SDL_SCANCODE_HELP, KEY_HELP},
    {SDL_SCANCODE_LCTRL, KEY_LCONTROL},
    {SDL_SCANCODE_LSHIFT, KEY_LSHIFT},
    {SDL_SCANCODE_LALT, KEY_LALT},
    {SDL_SCANCODE_LGUI, KEY_WIN_LWINDOW},
    {SDL_SCANCODE_RCTRL, KEY_RCONTROL},
    {SDL_SCANCODE_RSHIFT, KEY_RSHIFT},
    {SDL_SCANCODE_RALT, KEY_RALT},
    {SDL_SCANCODE_RGUI, KEY_WIN_RWINDOW},
};

/// The generic virtual keys of shift, ctrl and alt, as key messages carry them.
const U32 kVirtualShift = 0x10;
const U32 kVirtualControl = 0x11;
const U32 kVirtualAlt = 0x12;
const U32 kVirtualReturn = 0x0D;
} // namespace

namespace PlatformSDL
{
U16 keyCodeOfScancode(S32 scancode)
{
   // This and the other offset runs rely on both sets of constants listing the keys in the same
   // order without gaps.
   if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
      return U16(KEY_A + (scancode - SDL_SCANCODE_A));
   // SDL places 0 after 9, so 1 to 9 are offset from KEY_0 + 1 and 0 is tested by itself:
   // SDL_SCANCODE_5 gives KEY_0 + 1 + 4.
   if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
      return U16(KEY_0 + 1 + (scancode - SDL_SCANCODE_1));
   if (scancode == SDL_SCANCODE_0)
      return KEY_0;
   if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
      return U16(KEY_F1 + (scancode - SDL_SCANCODE_F1));
   // SDL's F13 does not directly follow its F12, hence a second run: F13 gives KEY_F1 + 12 and F24
   // gives KEY_F1 + 23.
   if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
      return U16(KEY_F1 + 12 + (scancode - SDL_SCANCODE_F13));
   if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
      return U16(KEY_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1));
   for (const ScancodeRow& row : kScancodeRows)
      if (row.scancode == scancode)
         return row.keyCode;
   return 0;
}

U32 numpadNavigationKey(S32 scancode)
{
   // The virtual keys of the numpad with Num Lock off: 1 to 9 in scan code order, 0 and the point.
   static const U32 kDigits[] = {0x23, 0x28, 0x22, 0x25, 0x0C, 0x27, 0x24, 0x26, 0x21};
   // The offset from KP_1 is the index, so numpad 7 reads entry 6 and gives 0x24.
   if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
      return kDigits[scancode - SDL_SCANCODE_KP_1];
   if (scancode == SDL_SCANCODE_KP_0)
      return 0x2D;
   if (scancode == SDL_SCANCODE_KP_PERIOD)
      return 0x2E;
   return 0;
}

KeyMessageCode keyMessageCodeOfScancode(S32 scancode, bool numLock)
{
   KeyMessageCode code;
   U16 keyCode = keyCodeOfScancode(scancode);
   // An unknown key leaves here with the defaults, zero codes and no extended flag, before any
   // lookup by key code.
   if (keyCode == 0)
      return code;
   U32 scan = Input::keyCodeToScanCode(keyCode);
   // One value carries both parts: bit 7 is the extended flag and the low seven bits are the scan
   // code, so 0x9D would split into 0x1D and true.
   code.scanCode = scan & 0x7F;
   code.extended = (scan & 0x80) != 0;
   switch (keyCode)
   {
   // Left and right get the same virtual key, so a receiver can tell them apart only by the scan
   // code and the extended flag.
   case KEY_LSHIFT:
   case KEY_RSHIFT:
      code.virtualKey = kVirtualShift;
      break;
   case KEY_LCONTROL:
   case KEY_RCONTROL:
      code.virtualKey = kVirtualControl;
      break;
   case KEY_LALT:
   case KEY_RALT:
      code.virtualKey = kVirtualAlt;
      break;
   case KEY_NUMPADENTER:
      code.virtualKey = kVirtualReturn;
      break;
   default:
      code.virtualKey = Input::keyCodeToVirtualKey(keyCode);
      break;
   }
   // Without Num Lock the numpad's digits and point are the navigation keys (Home, arrows, Insert,
   // Delete ...), on the numpad's own scan codes and without the extended flag.
   if (!numLock)
      if (U32 navigation = numpadNavigationKey(scancode))
         code.virtualKey = navigation;
   return code;
}
} // namespace PlatformSDL
