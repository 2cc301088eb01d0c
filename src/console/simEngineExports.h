#pragma once

// Registration helpers of the sim classes: console entries with argument limits of their own (the
// sim's registrations fix limits that the argument lists alone would not give, such as unchecked
// limits for methods without arguments), the create export of a class, free exports in a class's
// scope and the function-pointer slots through which a host replaces a script callback.

#include "console/engineAPI.h"
#include "console/simObject.h"

#include <type_traits>

namespace Sim
{
/// A new object with one strong reference for the caller, registered (whether or not that worked).
template<class T> T* createRegisteredForHost()
{
   T* object = new T();
   object->incRefCount();
   object->registerWithSim();
   return object;
}
} // namespace Sim

/// A console method (limits as given; 0 is unchecked) and the C export of the same method.
#define DefineSimMethod(className, name, returnType, args, defaultArgs, minArgs, maxArgs, usage)             \
   KORVEX_METHOD_COMMON(className, name, returnType, args, defaultArgs);                                     \
   KORVEX_METHOD_CONSOLE(className, name, returnType, args, usage, minArgs, maxArgs);                        \
   KORVEX_METHOD_EXPORT(className, name, returnType, args, usage);                                           \
   returnType _##className##name##frame::_exec args const

/// A console method with the limits given and no C export.
#define DefineSimConsoleMethod(className, name, returnType, args, defaultArgs, minArgs, maxArgs, usage)      \
   KORVEX_METHOD_COMMON(className, name, returnType, args, defaultArgs);                                     \
   KORVEX_METHOD_CONSOLE(className, name, returnType, args, usage, minArgs, maxArgs);                        \
   returnType _##className##name##frame::_exec args const

/// A console function with the limits given and no C export.
#define DefineSimConsoleFunction(name, returnType, args, defaultArgs, minArgs, maxArgs, usage)               \
   KORVEX_FUNCTION_COMMON(name, returnType, args, defaultArgs);                                              \
   KORVEX_FUNCTION_CONSOLE(name, returnType, args, usage, false, minArgs, maxArgs);                          \
   static returnType _fn##name##impl args

/// A C export fn<class>_<name> of a free function in the class's scope; it runs without the
/// engine-initialised check.
#define DefineSimStaticExport(className, name, returnType, args, usage)                                      \
   static returnType _fn##className##_##name##impl args;                                                     \
   static EngineFunctionDefaults<void args> _fn##className##_##name##defaults;                               \
   extern "C" KORVEX_EXPORT EngineReturnValueType<returnType> fn##className##_##name(                        \
       typename EngineFunctionRecordOf<void args>::type a)                                                   \
   {                                                                                                         \
      return EngineExportCall<returnType args>::run(&_fn##className##_##name##impl, a,                       \
                                                    std::integral_constant<size_t, 0>());                    \
   }                                                                                                         \
   static PermanentRecord<EngineFunctionInfo> _fn##className##_##name##FunctionInfo(                         \
       #name, engineTypeScope(className::staticGetType()), usage, #returnType " " #name #args,               \
       "fn" #className "_" #name, EngineFunctionTypeOf<returnType args>::get(),                              \
       &_fn##className##_##name##defaults, (void*)&fn##className##_##name, 0);                               \
   static returnType _fn##className##_##name##impl args

/// The export fn<class>_create: a new instance with one reference for the host, registered.
#define DefineSimCreateExport(className)                                                                     \
   extern "C" KORVEX_EXPORT className* fn##className##_create()                                              \
   {                                                                                                         \
      return Sim::createRegisteredForHost<className>();                                                      \
   }                                                                                                         \
   static EngineFunctionDefaults<void()> _fn##className##_createdefaults;                                    \
   static PermanentRecord<EngineFunctionInfo> _fn##className##_createFunctionInfo(                           \
       "create", engineTypeScope(className::staticGetType()), ENGINE_CREATE_EXPORT_DOC(className),           \
       #className "* create()", "fn" #className "_create", EngineFunctionTypeOf<className*()>::get(),        \
       &_fn##className##_createdefaults, (void*)&fn##className##_create, 0)

/// The slot cb<class>_<name> of a script callback, its setter set_cb<class>_<name> and the
/// callback's declaration in the class's namespace. 'hostType' is the slot's function-pointer
/// type; 'args' the callback's argument list as scripts see it.
#define DefineSimCallbackSlot(className, name, hostType, args, usage)                                        \
   DefineSimCallbackSlotReturning(className, name, void, hostType, args, usage)

/// As DefineSimCallbackSlot for a callback whose answer the engine uses ('returnType').
#define DefineSimCallbackSlotReturning(className, name, returnType, hostType, args, usage)                   \
   KORVEX_CALLBACK_SLOT(cb##className##_##name, engineTypeScope(className::staticGetType()), #className,     \
                        name, returnType, hostType, args, usage, "virtual " #returnType " " #name #args)

/// The slot cb<name> of a global script callback, its setter set_cb<name> and the callback's
/// declaration in the global namespace and the global export scope.
#define DefineGlobalCallbackSlot(name, hostType, args, usage)                                                \
   KORVEX_CALLBACK_SLOT(cb##name, engineApiGlobalScope(), nullptr, name, void, hostType, args, usage,        \
                        "void " #name #args)

/// The slot, its setter, its export record (a callout) and its console declaration.
#define KORVEX_CALLBACK_SLOT(slot, scope, className, name, returnType, hostType, args, usage, prototype)     \
   extern "C"                                                                                                \
   {                                                                                                         \
      KORVEX_EXPORT hostType slot = nullptr;                                                                 \
      KORVEX_EXPORT void set_##slot(hostType callback)                                                       \
      {                                                                                                      \
         slot = callback;                                                                                    \
      }                                                                                                      \
   }                                                                                                         \
   static EngineFunctionDefaults<void args> _##slot##defaults;                                               \
   static PermanentRecord<EngineFunctionInfo> _##slot##FunctionInfo(                                         \
       #name, scope, usage, prototype, #slot, EngineFunctionTypeOf<returnType args>::get(),                  \
       &_##slot##defaults, (void*)&slot, EngineFunctionCallout);                                             \
   static ConsoleFunctionHeader _##slot##header(#returnType, #args, "");                                     \
   static ConsoleConstructor _##slot##doc(ConsoleConstructor::ScriptCallback, className, #name, usage,       \
                                          &_##slot##header)
