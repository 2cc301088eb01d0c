// The script face of ActionMap: its methods, the host's exports and getCurrentActionMap.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simSet.h"
#include "core/util/consoleSeam.h"
#include "sim/actionMap.h"

namespace
{
/// A file name expanded against the running script's folder, or the name as given.
String expandedFileName(const char* fileName)
{
   char buffer[1024];
   return Con::expandRelativeScriptPath(buffer, sizeof(buffer), fileName) ? String(buffer) : String(fileName);
}

SimObject* lookupBoundObject(const char* text, const char* warning)
{
   SimObject* target = Sim::lookupObject(text);
   if (!target)
      Con::warnPrintf("%s", warning);
   return target;
}
} // namespace

DefineSimCreateExport(ActionMap);

// The spacing inside the argument lists of the method exports is part of the prototype texts that
// hosts read.

ConsoleMethod(ActionMap, bind, bool, 5, 10, "")
{
   return object->processBind(U32(argc - 2), argv + 2, nullptr);
}

ConsoleMethod(ActionMap, bindObj, bool, 6, 11, "")
{
   SimObject* target = lookupBoundObject(
       argv[argc - 1], "ActionMap::bindObj() - Cannot bind, specified object was not found!");
   return target && object->processBind(U32(argc - 3), argv + 2, target);
}

// clang-format off
DefineSimMethod(ActionMap, bindCmd, bool, ( const char* device, const char* action, const char* makeCmd, const char* breakCmd ), (""), 5, 6, "")
// clang-format on
{
   return object->processBindCmd(device, action, makeCmd, breakCmd);
}

// clang-format off
DefineSimMethod(ActionMap, unbind, bool, ( const char* device, const char* action ), , 4, 4, "")
// clang-format on
{
   return object->unbindBinding(device, action, nullptr);
}

// clang-format off
DefineSimMethod(ActionMap, unbindObj, bool, ( const char* device, const char* action, const char* obj ), , 5, 5, "")
// clang-format on
{
   SimObject* target =
       lookupBoundObject(obj, "ActionMap::unbindObj() - Cannot unbind, specified object was not found!");
   return target && object->unbindBinding(device, action, target);
}

// clang-format off
DefineSimMethod(ActionMap, getBinding, const char*, ( const char* command ), , 3, 3, "")
// clang-format on
{
   return Con::cstringToReturnBuffer(object->getBinding(command).chars());
}

// clang-format off
DefineSimMethod(ActionMap, getCommand, const char*, ( const char* device, const char* action ), , 4, 4, "")
// clang-format on
{
   return Con::cstringToReturnBuffer(object->getCommand(device, action).chars());
}

// clang-format off
DefineSimMethod(ActionMap, getDeadZone, const char*, ( const char* device, const char* action ), , 4, 4, "")
// clang-format on
{
   const ActionMap::BindingNode* node = object->findBindingOrComplain(device, action);
   if (!node)
      return "";
   if (!(node->flags & ActionMap::HasDeadZone))
      return "0 0";
   return Con::cstringToReturnBuffer(
       String::formatted("%g %g", node->deadZoneBegin, node->deadZoneEnd).chars());
}

// clang-format off
DefineSimMethod(ActionMap, getScale, F32, ( const char* device, const char* action ), , 4, 4, "")
// clang-format on
{
   const ActionMap::BindingNode* node = object->findBindingOrComplain(device, action);
   return node && (node->flags & ActionMap::HasScale) ? node->scaleFactor : 1.0f;
}

// clang-format off
DefineSimMethod(ActionMap, isInverted, bool, ( const char* device, const char* action ), , 4, 4, "")
// clang-format on
{
   const ActionMap::BindingNode* node = object->findBindingOrComplain(device, action);
   return node && (node->flags & ActionMap::Inverted);
}

// clang-format off
DefineSimMethod(ActionMap, push, void, (), , 0, 0, "")
// clang-format on
{
   if (SimSet* stack = Sim::getActiveActionMapSet())
      stack->appendObject(object);
}

// clang-format off
DefineSimMethod(ActionMap, pop, void, (), , 0, 0, "")
// clang-format on
{
   if (SimSet* stack = Sim::getActiveActionMapSet())
      stack->dropObject(object);
}

// clang-format off
DefineSimMethod(ActionMap, save, void, ( const char* fileName, bool append ), (nullptr, false), 2, 4, "")
// clang-format on
{
   if (!fileName || !fileName[0])
   {
      object->save(nullptr, append);
      return;
   }
   object->save(expandedFileName(fileName).chars(), append);
}

DefineEngineFunctionWithLimits(getCurrentActionMap, ActionMap*, (), , 0, 0, "")
{
   SimSet* stack = Sim::getActiveActionMapSet();
   return stack && !stack->empty() ? dynamic_cast<ActionMap*>(stack->last()) : nullptr;
}
