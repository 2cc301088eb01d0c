/*
 * Translates input between codes and the text used for bindings: device names, and key descriptors
 * such as "shift-ctrl f1". Parsing splits off the modifiers, then tries the key name as a single
 * character, as a character name and as a key name, in that order. Formatting runs the other way,
 * from the character the layout gives a key to the fixed tables. Both directions share the same
 * tables and the same test for plain characters, so a change to either affects reading and writing
 * alike.
 */
#include "platform/input/inputNames.h"

#include "core/strings/unicode.h"
#include "core/util/consoleSeam.h"
#include "platform/input/input.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Row order matters when several names share a code: "return" stands before "enter" and "alt"
// before "cmd", so the later names are understood when parsed but not produced when a code is
// turned into text.
struct KeyNameRow
{
   const char* name;
   U32 objType;
   U32 code;
};

/// Looked up in order, by name or by code: the first matching row wins.
const KeyNameRow kKeyNames[] = {
    {"backspace", SI_KEY, KEY_BACKSPACE},
    {"tab", SI_KEY, KEY_TAB},
    {"return", SI_KEY, KEY_RETURN},
    {"enter", SI_KEY, KEY_RETURN},
    {"shift", SI_KEY, KEY_SHIFT},
    {"ctrl", SI_KEY, KEY_CONTROL},
    {"alt", SI_KEY, KEY_ALT},
    {"pause", SI_KEY, KEY_PAUSE},
    {"capslock", SI_KEY, KEY_CAPSLOCK},
    {"escape", SI_KEY, KEY_ESCAPE},
    {"space", SI_KEY, KEY_SPACE},
    {"pagedown", SI_KEY, KEY_PAGE_DOWN},
    {"pageup", SI_KEY, KEY_PAGE_UP},
    {"end", SI_KEY, KEY_END},
    {"home", SI_KEY, KEY_HOME},
    {"left", SI_KEY, KEY_LEFT},
    {"up", SI_KEY, KEY_UP},
    {"right", SI_KEY, KEY_RIGHT},
    {"down", SI_KEY, KEY_DOWN},
    {"print", SI_KEY, KEY_PRINT},
    {"insert", SI_KEY, KEY_INSERT},
    {"delete", SI_KEY, KEY_DELETE},
    {"help", SI_KEY, KEY_HELP},
    {"win_lwindow", SI_KEY, KEY_WIN_LWINDOW},
    {"win_rwindow", SI_KEY, KEY_WIN_RWINDOW},
    {"win_apps", SI_KEY, KEY_WIN_APPS},
    {"cmd", SI_KEY, KEY_ALT},
    {"opt", SI_KEY, KEY_OPT},
    {"lopt", SI_KEY, KEY_LOPT},
    {"ropt", SI_KEY, KEY_ROPT},
    {"numpad0", SI_KEY, 70},
    {"numpad1", SI_KEY, 71},
    {"numpad2", SI_KEY, 72},
    {"numpad3", SI_KEY, 73},
    {"numpad4", SI_KEY, 74},
    {"numpad5", SI_KEY, 75},
    {"numpad6", SI_KEY, 76},
    {"numpad7", SI_KEY, 77},
    {"numpad8", SI_KEY, 78},
    {"numpad9", SI_KEY, 79},
    {"numpadmult", SI_KEY, KEY_MULTIPLY},
    {"numpadadd", SI_KEY, KEY_ADD},
    {"numpadsep", SI_KEY, KEY_SEPARATOR},
    {"numpadminus", SI_KEY, KEY_SUBTRACT},
    {"numpaddecimal", SI_KEY, KEY_DECIMAL},
    {"numpaddivide", SI_KEY, KEY_DIVIDE},
    {"numpadenter", SI_KEY, KEY_NUMPADENTER},
    {"f1", SI_KEY, 87},
    {"f2", SI_KEY, 88},
    {"f3", SI_KEY, 89},
    {"f4", SI_KEY, 90},
    {"f5", SI_KEY, 91},
    {"f6", SI_KEY, 92},
    {"f7", SI_KEY, 93},
    {"f8", SI_KEY, 94},
    {"f9", SI_KEY, 95},
    {"f10", SI_KEY, 96},
    {"f11", SI_KEY, 97},
    {"f12", SI_KEY, 98},
    {"f13", SI_KEY, 99},
    {"f14", SI_KEY, 100},
    {"f15", SI_KEY, 101},
    {"f16", SI_KEY, 102},
    {"f17", SI_KEY, 103},
    {"f18", SI_KEY, 104},
    {"f19", SI_KEY, 105},
    {"f20", SI_KEY, 106},
    {"f21", SI_KEY, 107},
    {"f22", SI_KEY, 108},
    {"f23", SI_KEY, 109},
    {"f24", SI_KEY, 110},
    {"numlock", SI_KEY, KEY_NUMLOCK},
    {"scrolllock", SI_KEY, KEY_SCROLLLOCK},
    {"lshift", SI_KEY, KEY_LSHIFT},
    {"rshift", SI_KEY, KEY_RSHIFT},
    {"lcontrol", SI_KEY, KEY_LCONTROL},
    {"rcontrol", SI_KEY, KEY_RCONTROL},
    {"lalt", SI_KEY, KEY_LALT},
    {"ralt", SI_KEY, KEY_RALT},
    {"tilde", SI_KEY, KEY_TILDE},
    {"minus", SI_KEY, KEY_MINUS},
    {"equals", SI_KEY, KEY_EQUALS},
    {"lbracket", SI_KEY, KEY_LBRACKET},
    {"rbracket", SI_KEY, KEY_RBRACKET},
    {"backslash", SI_KEY, KEY_BACKSLASH},
    {"semicolon", SI_KEY, KEY_SEMICOLON},
    {"apostrophe", SI_KEY, KEY_APOSTROPHE},
    {"comma", SI_KEY, KEY_COMMA},
    {"period", SI_KEY, KEY_PERIOD},
    {"slash", SI_KEY, KEY_SLASH},
    {"lessthan", SI_KEY, KEY_OEM_102},
    {"button0", SI_BUTTON, 256},
    {"button1", SI_BUTTON, 257},
    {"button2", SI_BUTTON, 258},
    {"button3", SI_BUTTON, 259},
    {"button4", SI_BUTTON, 260},
    {"button5", SI_BUTTON, 261},
    {"button6", SI_BUTTON, 262},
    {"button7", SI_BUTTON, 263},
    {"button8", SI_BUTTON, 264},
    {"button9", SI_BUTTON, 265},
    {"button10", SI_BUTTON, 266},
    {"button11", SI_BUTTON, 267},
    {"button12", SI_BUTTON, 268},
    {"button13", SI_BUTTON, 269},
    {"button14", SI_BUTTON, 270},
    {"button15", SI_BUTTON, 271},
    {"button16", SI_BUTTON, 272},
    {"button17", SI_BUTTON, 273},
    {"button18", SI_BUTTON, 274},
    {"button19", SI_BUTTON, 275},
    {"button20", SI_BUTTON, 276},
    {"button21", SI_BUTTON, 277},
    {"button22", SI_BUTTON, 278},
    {"button23", SI_BUTTON, 279},
    {"button24", SI_BUTTON, 280},
    {"button25", SI_BUTTON, 281},
    {"button26", SI_BUTTON, 282},
    {"button27", SI_BUTTON, 283},
    {"button28", SI_BUTTON, 284},
    {"button29", SI_BUTTON, 285},
    {"button30", SI_BUTTON, 286},
    {"button31", SI_BUTTON, 287},
    {"xaxis", SI_AXIS, SI_XAXIS},
    {"yaxis", SI_AXIS, SI_YAXIS},
    {"zaxis", SI_AXIS, SI_ZAXIS},
    {"rxaxis", SI_AXIS, SI_RXAXIS},
    {"ryaxis", SI_AXIS, SI_RYAXIS},
    {"rzaxis", SI_AXIS, SI_RZAXIS},
    {"slider", SI_AXIS, SI_SLIDER},
    {"xpov", SI_POV, SI_XPOV},
    {"ypov", SI_POV, SI_YPOV},
    {"upov", SI_POV, SI_UPOV},
    {"dpov", SI_POV, SI_DPOV},
    {"lpov", SI_POV, SI_LPOV},
    {"rpov", SI_POV, SI_RPOV},
    {"xpov2", SI_POV, SI_XPOV2},
    {"ypov2", SI_POV, SI_YPOV2},
    {"upov2", SI_POV, SI_UPOV2},
    {"dpov2", SI_POV, SI_DPOV2},
    {"lpov2", SI_POV, SI_LPOV2},
    {"rpov2", SI_POV, SI_RPOV2},
    {"connect", SI_BUTTON, XI_CONNECT},
    {"thumblx", SI_AXIS, XI_THUMBLX},
    {"thumbly", SI_AXIS, XI_THUMBLY},
    {"thumbrx", SI_AXIS, XI_THUMBRX},
    {"thumbry", SI_AXIS, XI_THUMBRY},
    {"triggerl", SI_AXIS, XI_LEFT_TRIGGER},
    {"triggerr", SI_AXIS, XI_RIGHT_TRIGGER},
    {"dpadu", SI_BUTTON, SI_UPOV},
    {"dpadd", SI_BUTTON, SI_DPOV},
    {"dpadl", SI_BUTTON, SI_LPOV},
    {"dpadr", SI_BUTTON, SI_RPOV},
    {"btn_start", SI_BUTTON, XI_START},
    {"btn_back", SI_BUTTON, XI_BACK},
    {"btn_lt", SI_BUTTON, XI_LEFT_THUMB},
    {"btn_rt", SI_BUTTON, XI_RIGHT_THUMB},
    {"btn_l", SI_BUTTON, XI_LEFT_SHOULDER},
    {"btn_r", SI_BUTTON, XI_RIGHT_SHOULDER},
    {"btn_a", SI_BUTTON, XI_A},
    {"btn_b", SI_BUTTON, XI_B},
    {"btn_x", SI_BUTTON, XI_X},
    {"btn_y", SI_BUTTON, XI_Y},
    {"anykey", SI_KEY, KEY_ANYKEY},
};

// Links a name to a character rather than to a key; which key it means depends on the keyboard
// layout at the time of the lookup.
struct CharacterNameRow
{
   const char* name;
   U16 character;
};

const CharacterNameRow kCharacterNames[] = {
    {"space", 32},   {"doublequote", 34}, {"apostrophe", 39}, {"comma", 44},
    {"minus", 45},   {"period", 46},      {"backslash", 92},  {"grave", 96},
    {"super2", 178}, {"super3", 179},     {"acute", 180},
};

/// Prefixes of the normalised modifier sets, indexed by (shift, ctrl, alt, opt) presence.
const char* modifierPrefix(U32 normalized)
{
   static const char* const kPrefixes[16] = {
       "",          "shift ",          "ctrl ",         "shift-ctrl ",         "alt ",      "shift-alt ",
       "ctrl-alt ", "shift-ctrl-alt ", "opt ",          "shift-opt ",          "ctrl-opt ", "shift-ctrl-opt ",
       "cmd-opt ",  "cmd-shift-opt ",  "cmd-ctrl-opt ", "cmd-shift-ctrl-opt ",
   };
   // Each kind of modifier adds its own weight: 1, 2, 4 or 8. Shift with alt gives 1 + 4 = 5, the
   // entry "shift-alt ". The table must stay in this order, and each entry but the first ends in a
   // blank so that a key name can follow directly.
   U32 index = ((normalized & SI_SHIFT) ? 1 : 0) | ((normalized & SI_CTRL) ? 2 : 0) |
               ((normalized & SI_ALT) ? 4 : 0) | ((normalized & SI_OPT) ? 8 : 0);
   return kPrefixes[index];
}

/// The one character (code point) of a key name, or -1 when the name is not a single character.
S32 singleCharacter(const char* name)
{
   // The decoded character must use up every byte of the name, so "a" passes and "ab" does not.
   // Characters above 0xFFFF are refused because the key lookups take 16-bit characters.
   U32 length = U32(std::strlen(name));
   if (length == 0)
      return -1;
   U32 used = 0;
   UTF32 character = decodeUtf8Char(name, &used);
   return used == length && character <= 0xFFFF ? S32(character) : -1;
}

String characterText(UTF16 character)
{
   // A 16-bit character needs at most three bytes in UTF-8, so the last zero byte ends the string.
   char bytes[4] = {};
   oneUTF32toUTF8(character, bytes);
   return String(bytes);
}
} // namespace

bool isPlainCharacter(U32 character)
{
   // Of the single-byte values this accepts 33 to 126, 145, 146 and 160 to 255. Space (32) fails,
   // so it is handled by its name instead.
   U8 byte = U8(character);
   return byte > 32 && !(byte >= 127 && byte <= 144) && !(byte >= 147 && byte <= 159);
}

// The messages keep the class name that scripts and logs have always seen.
namespace InputNames
{
// Widens a single side to its whole pair, so left and right count as the same modifier: SI_LSHIFT
// (0x01) becomes SI_SHIFT (0x03), and 0x11 becomes 0x33. Bits outside the four pairs pass through
// unchanged.
U32 normalizeModifiers(U32 modifiers)
{
   for (U32 pair : {U32(SI_SHIFT), U32(SI_CTRL), U32(SI_ALT), U32(SI_OPT)})
      if (modifiers & pair)
         modifiers |= pair;
   return modifiers;
}

// Matches the start of the text without regard to case and reads the rest as the instance:
// "Joystick2" gives JoystickDeviceType and 2. When no prefix matches, or the text is null, the
// outputs are left untouched.
bool parseDeviceName(const char* text, U32* deviceType, U32* deviceInst)
{
   struct DeviceRow
   {
      const char* prefix;
      U32 type;
   };
   static const DeviceRow kDevices[] = {
       {"keyboard", KeyboardDeviceType},
       {"mouse", MouseDeviceType},
       {"joystick", JoystickDeviceType},
       {"gamepad", GamepadDeviceType},
   };
   if (!text)
      return false;
   for (const DeviceRow& device : kDevices)
   {
      size_t length = std::strlen(device.prefix);
      if (strncasecmp(text, device.prefix, length) != 0)
         continue;
      *deviceType = device.type;
      // strtol gives 0 when no digits follow, so a bare "mouse" is instance 0. Negative numbers
      // and those above 0x7FFFFFFF also fall back to 0.
      long instance = std::strlen(text) > length ? std::strtol(text + length, nullptr, 10) : 0;
      *deviceInst = instance > 0 && instance <= S32(0x7FFFFFFF) ? U32(instance) : 0;
      return true;
   }
   return false;
}

// The buffer must hold at least 16 bytes, and longer names are cut to fit. The keyboard's name
// leaves out the instance, so parsing it back gives instance 0. For an unknown type the buffer is
// not written.
bool getDeviceName(U32 deviceType, U32 deviceInst, char* buffer)
{
   switch (deviceType)
   {
   case KeyboardDeviceType:
      std::snprintf(buffer, 16, "keyboard");
      return true;
   case MouseDeviceType:
      std::snprintf(buffer, 16, "mouse%d", S32(deviceInst));
      return true;
   case JoystickDeviceType:
      std::snprintf(buffer, 16, "joystick%d", S32(deviceInst));
      return true;
   case GamepadDeviceType:
      std::snprintf(buffer, 16, "gamepad%d", S32(deviceInst));
      return true;
   default:
      Con::errorPrintf("ActionMap::getDeviceName: unknown device type specified, %d (inst: %d)",
                       S32(deviceType), S32(deviceInst));
      return false;
   }
}

// Reads an optional list of modifiers joined by "-", one blank, then the key name. Use the
// descriptor only when this returns true: on failure its flags may already be changed while the
// type and code are not set.
bool parseEventDescriptor(const char* text, EventDescriptor* descriptor)
{
   descriptor->flags = 0;
   if (!text)
      return false;
   char copy[256];
   // strtok and the split below write into the text, so they work on a copy. Anything past 255
   // bytes is cut off.
   std::snprintf(copy, sizeof(copy), "%s", text);

   const char* keyName = copy;
   // Only text before the first blank is read as modifiers. Without a blank the whole text is the
   // key name, so "shift" alone means the shift key itself.
   if (char* blank = std::strchr(copy, ' '))
   {
      *blank = 0;
      keyName = blank + 1;
      // Words that are not a known modifier are skipped without an error. "cmd" is accepted as
      // alt, which formatting needs because alt together with opt is written as "cmd-opt".
      for (char* word = std::strtok(copy, "-"); word; word = std::strtok(nullptr, "-"))
      {
         if (strcasecmp(word, "shift") == 0)
            descriptor->flags |= SI_SHIFT;
         else if (strcasecmp(word, "ctrl") == 0)
            descriptor->flags |= SI_CTRL;
         else if (strcasecmp(word, "alt") == 0 || strcasecmp(word, "cmd") == 0)
            descriptor->flags |= SI_ALT;
         else if (strcasecmp(word, "opt") == 0)
            descriptor->flags |= SI_OPT;
      }
   }

   S32 character = singleCharacter(keyName);
   if (character >= 0)
   {
      if (!isPlainCharacter(U32(character)))
         return false;
      U16 code = Input::getKeyCode(U16(character));
      // Codes below KEY_0 are keys such as tab and escape, so a result in that range counts as the
      // layout having no key for the character.
      if (code < KEY_0)
      {
         // Letters and digits still work without help from the layout: "A" becomes 97 - 64 = 33,
         // which is KEY_A, and "0" becomes 48 - 25 = 23, which is KEY_0. The limit of 128 keeps
         // the argument within the range isalpha and isdigit accept.
         if (character < 128 && std::isalpha(character))
            code = U16(std::tolower(character) - 64);
         else if (character < 128 && std::isdigit(character))
            code = U16(character - 25);
         else
            return false;
      }
      descriptor->eventType = SI_KEY;
      descriptor->eventCode = code;
      return true;
   }

   for (const CharacterNameRow& row : kCharacterNames)
   {
      if (strcasecmp(keyName, row.name) != 0)
         continue;
      U16 code = Input::getKeyCode(row.character);
      if (code >= KEY_0)
      {
         descriptor->eventType = SI_KEY;
         descriptor->eventCode = code;
         return true;
      }
      // Leaves only this loop, so a name found in both tables gets a second chance below: "space"
      // maps to KEY_SPACE, which is under KEY_0, and is then resolved by kKeyNames.
      break;
   }
   for (const KeyNameRow& row : kKeyNames)
   {
      if (strcasecmp(keyName, row.name) == 0)
      {
         descriptor->eventType = U8(row.objType);
         descriptor->eventCode = U16(row.code);
         return true;
      }
   }
   return false;
}

bool getKeyString(U32 action, String* text)
{
   // Numeric keypad keys skip the layout's character and get their table names, which keeps
   // "numpad1" distinct from "1" on the main row.
   if (action < KEY_NUMPAD0 || action > KEY_NUMPAD9)
   {
      UTF16 character = action <= 0xFFFF ? Input::getAscii(U16(action), 0) : 0;
      if (character && isPlainCharacter(character))
      {
         // A character that has a name is written by it, so "-" comes out as "minus" rather than
         // as the sign that also joins modifiers.
         for (const CharacterNameRow& row : kCharacterNames)
         {
            if (row.character == character)
            {
               *text = row.name;
               return true;
            }
         }
         *text = characterText(character);
         return true;
      }
   }
   // Reached when the layout gives no plain character. These offsets reverse the ones in
   // parseEventDescriptor: 33 + 64 = 97 is "a", and below 23 + 25 = 48 is "0".
   if (action >= KEY_A && action <= KEY_Z)
   {
      *text = String::formatted("%c", char(action + 64));
      return true;
   }
   if (action >= KEY_0 && action <= KEY_9)
   {
      *text = String::formatted("%c", char(action + 25));
      return true;
   }
   for (const KeyNameRow& row : kKeyNames)
   {
      // Compares the code alone, without the object type, so 519 is written as "upov", whose row
      // comes before "dpadu".
      if (row.code == action)
      {
         *text = row.name;
         return true;
      }
   }
   Con::errorPrintf("ActionMap::getKeyString: no string for action %d", S32(action));
   return false;
}

// Returns a pointer to a constant string, which callers must not free; with no modifiers it is
// empty.
const char* formatModifiers(U32 modifiers)
{
   return modifierPrefix(normalizeModifiers(modifiers));
}

// With SI_LCTRL held and a key named "f1" the result is "ctrl f1", a form parseEventDescriptor
// reads back. A code without a name gives an empty string, modifiers included, after getKeyString
// has logged the error.
String describeEvent(const InputEvent& event)
{
   String key;
   if (!getKeyString(event.objInst, &key))
      return String();
   return String(formatModifiers(event.modifier)) + key;
}
} // namespace InputNames
