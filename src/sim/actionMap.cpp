#include "sim/actionMap.h"

#include "console/consoleCalls.h"
#include "console/scriptEval.h"
#include "console/scriptLexer.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "console/stringStack.h"
#include "core/stream/replacementFileStream.h"
#include "core/strings/internTable.h"
#include "core/strings/unicode.h"
#include "core/util/consoleSeam.h"
#include "platform/input/input.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

IMPLEMENT_CONOBJECT(ActionMap);

Vector<ActionMap::ReleaseEntry> ActionMap::smReleaseTable;

namespace
{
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
   U32 index = ((normalized & SI_SHIFT) ? 1 : 0) | ((normalized & SI_CTRL) ? 2 : 0) |
               ((normalized & SI_ALT) ? 4 : 0) | ((normalized & SI_OPT) ? 8 : 0);
   return kPrefixes[index];
}

const F32 kNonLinearExponent = 2.7182817f;

/// The value of a press or release after ranging and inversion.
F32 pressValue(F32 value, U32 flags)
{
   if (flags & ActionMap::Ranged)
   {
      value = 2.0f * value - 1.0f;
      if (flags & ActionMap::Inverted)
         value = -value;
   }
   else if (flags & ActionMap::Inverted)
      value = 1.0f - value;
   return value;
}

/// Scale, then (unless only scaling applies) dead zone and curve.
F32 shapeValue(F32 value, U32 flags, F32 scale, F32 deadZoneBegin, F32 deadZoneEnd, bool scaleOnly)
{
   if (flags & ActionMap::HasScale)
      value *= scale;
   if (scaleOnly)
      return value;
   if (flags & ActionMap::HasDeadZone)
   {
      if (deadZoneBegin <= value && value <= deadZoneEnd)
         value = 0.0f;
      else if (value > 0.0f)
         value = (value - deadZoneBegin) * (1.0f / (1.0f - deadZoneBegin));
      else
         value = (value + deadZoneBegin) * (1.0f / (1.0f - deadZoneBegin));
   }
   if (flags & ActionMap::NonLinear)
   {
      F32 sign = value < 0.0f ? -1.0f : 1.0f;
      value = sign * std::pow(std::fabs(value), kNonLinearExponent);
   }
   return value;
}

/// Calls the bound function, or method of the bound object, with the value. Nothing for an empty
/// command name, or when the bound object is gone.
void callBinding(bool hasObject, SimObject* object, StringTableEntry function, F32 value)
{
   if (!function || !function[0])
      return;
   const char* argument = Con::floatToArgBuffer(value);
   if (hasObject)
   {
      if (object)
         Con::executeMethod1(object, function, argument);
      return;
   }
   const char* argv[2] = {function, argument};
   Con::executeFunction(2, argv);
}

StringTableEntry internNoCase(const char* text)
{
   InternTable::createGlobal();
   return gInternTable->intern(text);
}

/// The one character (code point) of a key name, or -1 when the name is not a single character.
S32 singleCharacter(const char* name)
{
   U32 length = U32(std::strlen(name));
   if (length == 0)
      return -1;
   U32 used = 0;
   UTF32 character = decodeUtf8Char(name, &used);
   return used == length && character <= 0xFFFF ? S32(character) : -1;
}

String characterText(UTF16 character)
{
   char bytes[4] = {};
   oneUTF32toUTF8(character, bytes);
   return String(bytes);
}

/// Letters, digits and '_', not starting with a digit; `end` bounds the text.
bool isIdentifier(const char* text, const char* end)
{
   if (text == end || (!std::isalpha(U8(*text)) && *text != '_'))
      return false;
   for (const char* p = text; p != end; p++)
      if (!std::isalnum(U8(*p)) && *p != '_')
         return false;
   return true;
}

bool isIdentifier(const char* text)
{
   return isIdentifier(text, text + std::strlen(text));
}

/// "Namespace::function": the one form of function name besides an identifier.
bool isNamespacedFunction(const char* text)
{
   const char* separator = std::strstr(text, "::");
   return separator && isIdentifier(text, separator) && isIdentifier(separator + 2);
}
} // namespace

bool isPlainCharacter(U32 character)
{
   U8 byte = U8(character);
   return byte > 32 && !(byte >= 127 && byte <= 144) && !(byte >= 147 && byte <= 159);
}

ActionMap::ActionMap() = default;

ActionMap::~ActionMap()
{
   for (DeviceBindings* device : mDeviceMaps)
      delete device;
   mDeviceMaps.clear();
}

bool ActionMap::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (SimGroup* group = Sim::getActionMapGroup())
      group->addObject(this);
   return true;
}

// --- names of devices, keys and modifiers ---------------------------------------------------------------

U32 ActionMap::normalizeModifiers(U32 modifiers)
{
   for (U32 pair : {U32(SI_SHIFT), U32(SI_CTRL), U32(SI_ALT), U32(SI_OPT)})
      if (modifiers & pair)
         modifiers |= pair;
   return modifiers;
}

bool ActionMap::parseDeviceName(const char* text, U32* deviceType, U32* deviceInst)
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
      long instance = std::strlen(text) > length ? std::strtol(text + length, nullptr, 10) : 0;
      *deviceInst = instance > 0 && instance <= S32(0x7FFFFFFF) ? U32(instance) : 0;
      return true;
   }
   return false;
}

bool ActionMap::getDeviceName(U32 deviceType, U32 deviceInst, char* buffer)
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

bool ActionMap::parseEventDescriptor(const char* text, EventDescriptor* descriptor)
{
   descriptor->flags = 0;
   if (!text)
      return false;
   char copy[256];
   std::snprintf(copy, sizeof(copy), "%s", text);

   const char* keyName = copy;
   if (char* blank = std::strchr(copy, ' '))
   {
      *blank = 0;
      keyName = blank + 1;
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
      if (code < KEY_0)
      {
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

bool ActionMap::getKeyString(U32 action, String* text)
{
   if (action < KEY_NUMPAD0 || action > KEY_NUMPAD9)
   {
      UTF16 character = action <= 0xFFFF ? Input::getAscii(U16(action), 0) : 0;
      if (character && isPlainCharacter(character))
      {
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
      if (row.code == action)
      {
         *text = row.name;
         return true;
      }
   }
   Con::errorPrintf("ActionMap::getKeyString: no string for action %d", S32(action));
   return false;
}

const char* ActionMap::formatModifiers(U32 modifiers)
{
   return modifierPrefix(normalizeModifiers(modifiers));
}

String ActionMap::describeEvent(const InputEvent& event)
{
   String key;
   if (!getKeyString(event.objInst, &key))
      return String();
   return String(formatModifiers(event.modifier)) + key;
}

// --- bindings --------------------------------------------------------------------------------------------

const ActionMap::DeviceBindings* ActionMap::findDeviceMap(U32 deviceType, U32 deviceInst) const
{
   for (const DeviceBindings* device : mDeviceMaps)
      if (device->deviceType == deviceType && device->deviceInst == deviceInst)
         return device;
   return nullptr;
}

ActionMap::BindingNode* ActionMap::obtainBinding(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action,
                                                 SimObject* object)
{
   DeviceBindings* device = const_cast<DeviceBindings*>(findDeviceMap(deviceType, deviceInst));
   if (!device)
   {
      device = new DeviceBindings();
      device->deviceType = deviceType;
      device->deviceInst = deviceInst;
      mDeviceMaps.push_back(device);
   }
   for (BindingNode& node : device->nodeMap)
      if (node.modifiers == modifiers && node.action == action && (!object || node.object.get() == object))
         return &node;
   BindingNode& node = device->nodeMap.emplace_back();
   node.modifiers = modifiers;
   node.action = action;
   return &node;
}

const ActionMap::BindingNode* ActionMap::findBinding(U32 deviceType, U32 deviceInst, U32 modifiers,
                                                     U32 action) const
{
   const DeviceBindings* device = findDeviceMap(deviceType, deviceInst);
   if (!device)
      return nullptr;
   modifiers = normalizeModifiers(modifiers);
   for (const BindingNode& node : device->nodeMap)
   {
      if (node.modifiers != modifiers)
         continue;
      // "anykey" catches the codes whose low byte is a plain character, by the code itself.
      if (node.action == KEY_ANYKEY && action <= 255 && isPlainCharacter(action))
         return &node;
      if (node.action == action)
         return &node;
   }
   return nullptr;
}

void ActionMap::removeBinding(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action, SimObject* object)
{
   DeviceBindings* device = const_cast<DeviceBindings*>(findDeviceMap(deviceType, deviceInst));
   if (!device)
      return;
   modifiers = normalizeModifiers(modifiers);
   for (U32 i = 0; i < device->nodeMap.size();)
   {
      const BindingNode& node = device->nodeMap[i];
      if (node.modifiers == modifiers && node.action == action && (!object || node.object.get() == object))
         device->nodeMap.erase(i);
      else
         i++;
   }
}

bool ActionMap::hasBinding(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action) const
{
   return findBinding(deviceType, deviceInst, modifiers, action) != nullptr;
}

bool ActionMap::processBind(U32 argc, const char** argv, SimObject* object)
{
   U32 deviceType, deviceInst;
   if (!parseDeviceName(argv[0], &deviceType, &deviceInst))
   {
      Con::normalPrintf("processBind: unknown device: %s", argv[0]);
      return false;
   }
   EventDescriptor descriptor;
   if (!parseEventDescriptor(argv[1], &descriptor))
   {
      Con::normalPrintf("Could not create a description for binding: %s", argv[1]);
      return false;
   }

   U32 flags = 0;
   F32 deadZoneBegin = 0.0f, deadZoneEnd = 0.0f, scale = 1.0f;
   if (argc != 3)
   {
      for (const char* letter = argv[2]; *letter; letter++)
      {
         switch (std::toupper(U8(*letter)))
         {
         case 'D':
            flags |= HasDeadZone;
            break;
         case 'I':
            flags |= Inverted;
            break;
         case 'N':
            flags |= NonLinear;
            break;
         case 'R':
            flags |= Ranged;
            break;
         case 'S':
            flags |= HasScale;
            break;
         default:
            break;
         }
      }
      U32 index = 3;
      if (flags & HasDeadZone)
      {
         if (index < argc)
            std::sscanf(argv[index], "%g %g", &deadZoneBegin, &deadZoneEnd);
         index++;
      }
      if (flags & HasScale)
      {
         if (index < argc)
            scale = F32(std::atof(argv[index]));
         index++;
      }
      if (argc != index + 1)
      {
         Con::normalPrintf("Improperly specified bind for key: %s", argv[2]);
         return false;
      }
   }

   BindingNode* node = obtainBinding(deviceType, deviceInst, descriptor.flags, descriptor.eventCode, object);
   node->flags = flags;
   node->deadZoneBegin = deadZoneBegin;
   node->deadZoneEnd = deadZoneEnd;
   node->scaleFactor = scale;
   node->hasObject = object != nullptr;
   node->object = object;
   node->consoleFunction = internNoCase(argv[argc - 1]);
   return true;
}

bool ActionMap::processBindCmd(const char* device, const char* action, const char* makeCmd,
                               const char* breakCmd)
{
   U32 deviceType, deviceInst;
   if (!parseDeviceName(device, &deviceType, &deviceInst))
   {
      Con::normalPrintf("processBindCmd: unknown device: %s", device);
      return false;
   }
   EventDescriptor descriptor;
   if (!parseEventDescriptor(action, &descriptor))
   {
      Con::normalPrintf("Could not create a description for binding: %s", action);
      return false;
   }
   U32 code = descriptor.eventCode;
   if (code == SI_XPOV || code == SI_YPOV || (code >= SI_XAXIS && code <= SI_YPOV2))
   {
      Con::warnPrintf(
          "ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead.");
      return false;
   }
   BindingNode* node = obtainBinding(deviceType, deviceInst, descriptor.flags, code, nullptr);
   node->flags = BindCmd;
   node->deadZoneBegin = 0.0f;
   node->deadZoneEnd = 0.0f;
   node->scaleFactor = 1.0f;
   node->makeConsoleCommand = makeCmd ? makeCmd : "";
   node->breakConsoleCommand = breakCmd ? breakCmd : "";
   return true;
}

bool ActionMap::unbindBinding(const char* device, const char* action, SimObject* object)
{
   U32 deviceType, deviceInst;
   EventDescriptor descriptor;
   if (!parseDeviceName(device, &deviceType, &deviceInst) || !parseEventDescriptor(action, &descriptor))
      return false;
   removeBinding(deviceType, deviceInst, descriptor.flags, descriptor.eventCode, object);
   return true;
}

// --- queries ---------------------------------------------------------------------------------------------

String ActionMap::getBinding(const char* command) const
{
   // The result goes back through a 1024-byte buffer; whole entries that do not fit are left out.
   const U32 resultLimit = 1023;
   String result;
   for (const DeviceBindings* device : mDeviceMaps)
   {
      char deviceName[16];
      if (!getDeviceName(device->deviceType, device->deviceInst, deviceName))
         continue;
      for (const BindingNode& node : device->nodeMap)
      {
         if ((node.flags & BindCmd) || !node.consoleFunction ||
             strcasecmp(node.consoleFunction, command) != 0)
            continue;
         String key;
         if (!getKeyString(node.action, &key))
            continue;
         String entry =
             String::formatted("%s\t%s%s", deviceName, formatModifiers(node.modifiers), key.chars());
         if (entry.byteLength() > 255)
            entry = entry.subString(0, 255);
         U32 needed = entry.byteLength() + (result.hasNoChars() ? 0 : 1);
         if (result.byteLength() + needed > resultLimit)
            return result;
         if (!result.hasNoChars())
            result += "\t";
         result += entry;
      }
   }
   return result;
}

String ActionMap::getCommand(const char* device, const char* action) const
{
   U32 deviceType, deviceInst;
   EventDescriptor descriptor;
   if (!parseDeviceName(device, &deviceType, &deviceInst) || !parseEventDescriptor(action, &descriptor))
      return String();
   const BindingNode* node = findBinding(deviceType, deviceInst, descriptor.flags, descriptor.eventCode);
   if (!node)
      return String();
   if (node->flags & BindCmd)
      return node->makeConsoleCommand + "\t" + node->breakConsoleCommand;
   return String(node->consoleFunction ? node->consoleFunction : "");
}

const ActionMap::BindingNode* ActionMap::findBindingOrComplain(const char* device, const char* action) const
{
   U32 deviceType, deviceInst;
   EventDescriptor descriptor;
   const BindingNode* node = nullptr;
   if (parseDeviceName(device, &deviceType, &deviceInst) && parseEventDescriptor(action, &descriptor))
      node = findBinding(deviceType, deviceInst, descriptor.flags, descriptor.eventCode);
   if (!node)
      Con::errorPrintf("The input event specified by %s %s is not in this action map!", device, action);
   return node;
}

// --- dispatch --------------------------------------------------------------------------------------------

U32 ActionMap::heldReleaseCount()
{
   return smReleaseTable.size();
}

void ActionMap::enterRelease(const InputEvent& event, const BindingNode& node)
{
   ReleaseEntry* entry = nullptr;
   for (ReleaseEntry& existing : smReleaseTable)
      if (existing.deviceType == event.deviceType && existing.deviceInst == event.deviceInst &&
          existing.objInst == event.objInst)
         entry = &existing;
   if (!entry)
      entry = &smReleaseTable.emplace_back();
   entry->deviceType = event.deviceType;
   entry->deviceInst = event.deviceInst;
   entry->objInst = event.objInst;
   entry->hasObject = node.hasObject;
   entry->object = node.object;
   entry->consoleFunction = node.consoleFunction;
   entry->breakConsoleCommand = node.breakConsoleCommand;
   entry->flags = node.flags;
   entry->deadZoneBegin = node.deadZoneBegin;
   entry->deadZoneEnd = node.deadZoneEnd;
   entry->scaleFactor = node.scaleFactor;
}

void ActionMap::fireRelease(U32 index, F32 value)
{
   // Taken out of the table before it runs: the script it calls may press or release keys.
   ReleaseEntry entry = smReleaseTable[index];
   smReleaseTable.erase(index);
   value = shapeValue(pressValue(value, entry.flags), entry.flags, entry.scaleFactor, entry.deadZoneBegin,
                      entry.deadZoneEnd, false);
   if (entry.consoleFunction)
      callBinding(entry.hasObject, entry.object.get(), entry.consoleFunction, value);
   else if (!entry.breakConsoleCommand.hasNoChars())
      Con::evaluateScript(entry.breakConsoleCommand.chars());
}

bool ActionMap::processMake(const InputEvent& event)
{
   const BindingNode* found = findBinding(event.deviceType, event.deviceInst, event.modifier, event.objInst);
   if (!found)
      return false;
   // A copy: the script it runs may change or delete this map.
   BindingNode node = *found;
   enterRelease(event, node);
   F32 value = shapeValue(pressValue(event.fValue, node.flags), node.flags, node.scaleFactor,
                          node.deadZoneBegin, node.deadZoneEnd, false);
   if (node.flags & BindCmd)
   {
      if (!node.makeConsoleCommand.hasNoChars())
         Con::evaluateScript(node.makeConsoleCommand.chars());
      return true;
   }
   callBinding(node.hasObject, node.object.get(), node.consoleFunction, value);
   return true;
}

bool ActionMap::processBreak(const InputEvent& event)
{
   for (U32 i = 0; i < smReleaseTable.size(); i++)
   {
      const ReleaseEntry& entry = smReleaseTable[i];
      if (entry.deviceType == event.deviceType && entry.deviceInst == event.deviceInst &&
          entry.objInst == event.objInst)
      {
         fireRelease(i, event.fValue);
         return true;
      }
   }
   return false;
}

bool ActionMap::processMove(const InputEvent& event)
{
   bool mouse = event.deviceType == MouseDeviceType;
   if (!mouse && event.deviceType != JoystickDeviceType && event.deviceType != GamepadDeviceType)
      return false;
   const BindingNode* found = findBinding(event.deviceType, event.deviceInst, event.modifier, event.objInst);
   if (!found)
      return false;
   BindingNode node = *found;
   F32 value = event.fValue;
   if (node.flags & Inverted)
      value = -value;
   value = shapeValue(value, node.flags, node.scaleFactor, node.deadZoneBegin, node.deadZoneEnd, mouse);
   callBinding(node.hasObject, node.object.get(), node.consoleFunction, value);
   return true;
}

bool ActionMap::processEvent(ActionMap* map, const InputEvent& event)
{
   if (Platform::checkKeyboardInputExclusion(event))
      return false;
   switch (event.action)
   {
   case SI_MAKE:
      return map->processMake(event);
   case SI_BREAK:
      return processBreak(event);
   case SI_MOVE:
      return map->processMove(event);
   default:
      return false;
   }
}

ActionMap* ActionMap::getGlobalMap()
{
   SimSet* stack = Sim::getActiveActionMapSet();
   if (!stack || stack->empty())
      return nullptr;
   return dynamic_cast<ActionMap*>(stack->first());
}

bool ActionMap::dispatchToGlobal(const InputEvent& event)
{
   ActionMap* global = getGlobalMap();
   return global && processEvent(global, event);
}

bool ActionMap::dispatchToStack(const InputEvent& event)
{
   SimSet* stack = Sim::getActiveActionMapSet();
   if (!stack)
      return false;
   InputEvent plain = event;
   plain.modifier = 0;
   for (const InputEvent* offered : {&event, const_cast<const InputEvent*>(&plain)})
   {
      // The stack may change under the scripts the maps call; it is read afresh at every step.
      for (S32 i = S32(stack->size()) - 1; i >= 1; i--)
      {
         if (U32(i) >= stack->size())
            continue;
         ActionMap* map = dynamic_cast<ActionMap*>(stack->at(U32(i)));
         if (map && processEvent(map, *offered))
            return true;
      }
   }
   return false;
}

void ActionMap::releaseAllHeld()
{
   while (!smReleaseTable.empty())
      fireRelease(smReleaseTable.size() - 1, 0.0f);
}

// --- input-map files -------------------------------------------------------------------------------------

bool ActionMap::bindingLine(const char* deviceName, const BindingNode& node, bool forFile, String* line) const
{
   String key;
   if (!getKeyString(node.action, &key))
      return false;
   bool command = node.flags & BindCmd;
   *line = String::formatted("%s.%s(%s, \"%s%s\"", getName(), command ? "bindCmd" : "bind", deviceName,
                             formatModifiers(node.modifiers), key.chars());
   if (node.flags & (HasScale | Ranged | HasDeadZone | Inverted | NonLinear))
   {
      *line += ", ";
      const struct
      {
         U32 flag;
         char letter;
      } kLetters[] = {{HasScale, 'S'}, {Ranged, 'R'}, {HasDeadZone, 'D'}, {Inverted, 'I'}, {NonLinear, 'N'}};
      for (const auto& letter : kLetters)
         if (node.flags & letter.flag)
            *line += letter.letter;
   }
   if (node.flags & HasDeadZone)
      *line += String::formatted(", \"%g %g\"", node.deadZoneBegin, node.deadZoneEnd);
   if (node.flags & HasScale)
      *line += String::formatted(", %g", node.scaleFactor);
   if (command)
   {
      for (const String* text : {&node.makeConsoleCommand, &node.breakConsoleCommand})
      {
         if (forFile)
         {
            Vector<char> escaped;
            escaped.setSize(text->byteLength() * 4 + 1);
            escapeScriptString(escaped.address(), text->chars());
            *line += String::formatted(", \"%s\"", escaped.address());
         }
         else
            *line += String::formatted(", \"%s\"", text->chars());
      }
   }
   else
   {
      // A file holds only function names, so that no command can run as code when the file runs.
      // A namespaced name goes between quotes: the script language does not read it bare.
      const char* function = node.consoleFunction ? node.consoleFunction : "";
      bool quoted = forFile && isNamespacedFunction(function);
      if (forFile && !quoted && !isIdentifier(function))
      {
         Con::warnPrintf("ActionMap::save - skipped the binding of \"%s%s\": \"%s\" is not a function name",
                         formatModifiers(node.modifiers), key.chars(), function);
         return false;
      }
      *line += String::formatted(quoted ? ", \"%s\"" : ", %s", function);
   }
   *line += forFile ? ");\n" : ");";
   return true;
}

void ActionMap::save(const char* fileName, bool append)
{
   if (!getName())
   {
      Con::errorPrintf("ActionMap::save - a map without a name cannot be written");
      return;
   }
   // A file is written beside the old one (a copy of it when appending) and replaces it whole.
   ReplacementFileStream file;
   ReplacementFileStream* stream = nullptr;
   if (fileName)
   {
      if (!isIdentifier(getName()))
      {
         Con::errorPrintf("ActionMap::save - the map name \"%s\" cannot be written into an input-map file",
                          getName());
         return;
      }
      if (!file.openReplacing(fileName, append))
      {
         Con::errorPrintf("Unable to open file '%s' for writing.", fileName);
         return;
      }
      stream = &file;
      if (!append)
         stream->writeRawText("// Korvex Input Map File\n");
      stream->writeRawText(String::formatted("if (isObject(%s)) %s.delete();\nnew ActionMap(%s);\n",
                                             getName(), getName(), getName())
                               .chars());
   }
   for (const DeviceBindings* device : mDeviceMaps)
   {
      char deviceName[16];
      if (!getDeviceName(device->deviceType, device->deviceInst, deviceName))
         continue;
      for (const BindingNode& node : device->nodeMap)
      {
         String line;
         if (!bindingLine(deviceName, node, stream != nullptr, &line))
            continue;
         if (stream)
            stream->writeRawText(line.chars());
         else
            Con::normalPrintf("%s", line.chars());
      }
   }
   if (stream && !stream->commit())
      Con::errorPrintf("ActionMap::save - could not write %s; the old file is left as it was", fileName);
}
