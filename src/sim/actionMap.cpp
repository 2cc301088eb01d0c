#include "sim/actionMap.h"

#include "console/consoleCalls.h"
#include "console/scriptEval.h"
#include "console/scriptLexer.h"
#include "console/sim.h"
#include "console/simObjectTypes.h"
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
SIM_REF_TYPE(ActionMap);

Vector<ActionMap::ReleaseEntry> ActionMap::smReleaseTable;

namespace
{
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
