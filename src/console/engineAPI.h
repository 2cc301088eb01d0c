#pragma once

// Defining native functions for scripts and for the C interface of the engine API.
//
//    DefineEngineFunction(isClass, bool, ( const char* identifier ), , "Tests for a class.")
//    {
//       return AbstractClassRep::findByName(identifier) != nullptr;
//    }
//
// registers the console function isClass (argument limits from the argument list and its
// defaults), the C export fnisClass taking one record of UTF-16 texts and plain values, and the
// export's EngineFunctionInfo. Defaults are given in parentheses for the last arguments:
// ( 0, "" ). DefineConsoleFunction makes only the console function, DefineNewEngineFunction only
// the export; the Method forms do the same for a method of a class, whose body sees 'object'.

#include "console/consoleConstructor.h"
#include "console/engineTypeInfo.h"
#include "console/numberText.h"
#include "core/util/str.h"
#include "math/mColor.h"

#include <cstdlib>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

class ConsoleObject;
class SimObject;

namespace EngineAPI
{
/// Keeps a text result of an export in the one shared result String and answers its UTF-16 form,
/// valid until the next text-returning export.
const UTF16* returnText(const char* text);
} // namespace EngineAPI

namespace Con
{
/// The object a text names (id, name or path), through the object system; null when none.
ConsoleObject* lookupObject(const char* text);
/// How an object reads as a script value: its id as decimal text; empty for null.
const char* objectIdText(ConsoleObject* object);
/// objectIdText of a SimObject, without asking the object system what the object is.
const char* simObjectIdText(SimObject* object);
/// Copies the text into the console's return buffer.
const char* cstringToReturnBuffer(const char* text);
/// The boolean reading of a script text: "true" in any case, or a number other than 0.
bool textToBool(const char* text);
} // namespace Con

// --- type traits --------------------------------------------------------------------------------------

/// What the engine API knows of a C++ type: its type record, how a value travels through the C
/// interface (argument and return value types) and how an export argument becomes the C++ value.
template<class T, class Enable = void> struct EngineTypeTraits;

template<class T> struct EngineSimpleTypeTraits
{
   typedef T ArgumentValueType;
   typedef T ReturnValueType;
   struct ArgumentHolder
   {
      T held;
      ArgumentHolder(T value) : held(value) {}
      T value() const { return held; }
   };
   static ReturnValueType toReturnValue(T value) { return value; }
};

#define KORVEX_ENGINE_SIMPLE_TRAITS(type, accessor)                                                          \
   template<> struct EngineTypeTraits<type> : EngineSimpleTypeTraits<type>                                   \
   {                                                                                                         \
      static const EngineTypeInfo* typeInfo() { return accessor(); }                                         \
   }

KORVEX_ENGINE_SIMPLE_TRAITS(bool, engineTypeBool);
KORVEX_ENGINE_SIMPLE_TRAITS(S8, engineTypeByte);
KORVEX_ENGINE_SIMPLE_TRAITS(U8, engineTypeUbyte);
KORVEX_ENGINE_SIMPLE_TRAITS(S32, engineTypeInt);
KORVEX_ENGINE_SIMPLE_TRAITS(U32, engineTypeUint);
KORVEX_ENGINE_SIMPLE_TRAITS(F32, engineTypeFloat);
KORVEX_ENGINE_SIMPLE_TRAITS(F64, engineTypeDouble);
KORVEX_ENGINE_SIMPLE_TRAITS(void*, engineTypePtr);
KORVEX_ENGINE_SIMPLE_TRAITS(ColorF, engineTypeColorF);
KORVEX_ENGINE_SIMPLE_TRAITS(ColorI, engineTypeColorI);

/// Makes an enumeration usable in engine functions; 'accessor' returns its enum type record.
#define DECLARE_ENGINE_ENUM_TRAITS(enumType, accessor) KORVEX_ENGINE_SIMPLE_TRAITS(enumType, accessor)

template<> struct EngineTypeTraits<void>
{
   typedef void ReturnValueType;
   static const EngineTypeInfo* typeInfo() { return nullptr; }
};

/// Texts cross the C interface as UTF-16.
template<class T> struct EngineTextTypeTraits
{
   typedef const UTF16* ArgumentValueType;
   typedef const UTF16* ReturnValueType;
   struct ArgumentHolder
   {
      String text;
      ArgumentHolder(const UTF16* wide) : text(wide ? String(wide) : String()) {}
      T value() const
      {
         if constexpr (std::is_same_v<T, String>)
            return text;
         else
            return text.chars();
      }
   };
   static const EngineTypeInfo* typeInfo() { return engineTypeString(); }
   static ReturnValueType toReturnValue(const char* value) { return EngineAPI::returnText(value); }
   static ReturnValueType toReturnValue(const String& value) { return EngineAPI::returnText(value.chars()); }
};
template<> struct EngineTypeTraits<const char*> : EngineTextTypeTraits<const char*>
{
};
template<> struct EngineTypeTraits<String> : EngineTextTypeTraits<String>
{
};

/// Pointers to engine classes travel as they are.
template<class T>
struct EngineTypeTraits<T*, std::enable_if_t<std::is_class_v<T>>> : EngineSimpleTypeTraits<T*>
{
   static const EngineTypeInfo* typeInfo() { return std::remove_const_t<T>::staticGetType(); }
};

template<class T> using EngineTraitsOf = EngineTypeTraits<std::decay_t<T>>;
template<class T> using EngineArgumentValueType = typename EngineTraitsOf<T>::ArgumentValueType;
template<class T> using EngineReturnValueType = typename EngineTraitsOf<T>::ReturnValueType;

/// What an export answers while the engine is not initialised: a text export the empty text (callers
/// read the result without testing it), any other the zero value of its result.
template<class R> EngineReturnValueType<R> engineZeroValue()
{
   if constexpr (std::is_same_v<EngineReturnValueType<R>, const UTF16*>)
      return u"";
   else if constexpr (!std::is_void_v<R>)
      return EngineReturnValueType<R>{};
}

// --- argument records of the exports -------------------------------------------------------------------

/// The one record an export takes: the arguments in declaration order, laid out as a C struct.
template<class... A> struct EngineArgRecord;

template<> struct EngineArgRecord<>
{
   auto tie() const { return std::tie(); }
};

#define KORVEX_UNPAREN(...) __VA_ARGS__
#define KORVEX_ARG_RECORD(templateParams, argTypes, members, names)                                          \
   template<KORVEX_UNPAREN templateParams> struct EngineArgRecord<KORVEX_UNPAREN argTypes>                   \
   {                                                                                                         \
      KORVEX_UNPAREN members auto tie() const { return std::tie(KORVEX_UNPAREN names); }                     \
   }

// clang-format off
KORVEX_ARG_RECORD((class A0), (A0), (A0 a0;), (a0));
KORVEX_ARG_RECORD((class A0, class A1), (A0, A1), (A0 a0; A1 a1;), (a0, a1));
KORVEX_ARG_RECORD((class A0, class A1, class A2), (A0, A1, A2), (A0 a0; A1 a1; A2 a2;), (a0, a1, a2));
KORVEX_ARG_RECORD((class A0, class A1, class A2, class A3), (A0, A1, A2, A3), (A0 a0; A1 a1; A2 a2; A3 a3;), (a0, a1, a2, a3));
KORVEX_ARG_RECORD((class A0, class A1, class A2, class A3, class A4), (A0, A1, A2, A3, A4), (A0 a0; A1 a1; A2 a2; A3 a3; A4 a4;), (a0, a1, a2, a3, a4));
KORVEX_ARG_RECORD((class A0, class A1, class A2, class A3, class A4, class A5), (A0, A1, A2, A3, A4, A5), (A0 a0; A1 a1; A2 a2; A3 a3; A4 a4; A5 a5;), (a0, a1, a2, a3, a4, a5));
KORVEX_ARG_RECORD((class A0, class A1, class A2, class A3, class A4, class A5, class A6), (A0, A1, A2, A3, A4, A5, A6), (A0 a0; A1 a1; A2 a2; A3 a3; A4 a4; A5 a5; A6 a6;), (a0, a1, a2, a3, a4, a5, a6));
KORVEX_ARG_RECORD((class A0, class A1, class A2, class A3, class A4, class A5, class A6, class A7), (A0, A1, A2, A3, A4, A5, A6, A7), (A0 a0; A1 a1; A2 a2; A3 a3; A4 a4; A5 a5; A6 a6; A7 a7;), (a0, a1, a2, a3, a4, a5, a6, a7));
KORVEX_ARG_RECORD((class A0, class A1, class A2, class A3, class A4, class A5, class A6, class A7, class A8), (A0, A1, A2, A3, A4, A5, A6, A7, A8), (A0 a0; A1 a1; A2 a2; A3 a3; A4 a4; A5 a5; A6 a6; A7 a7; A8 a8;), (a0, a1, a2, a3, a4, a5, a6, a7, a8));
KORVEX_ARG_RECORD((class A0, class A1, class A2, class A3, class A4, class A5, class A6, class A7, class A8, class A9), (A0, A1, A2, A3, A4, A5, A6, A7, A8, A9), (A0 a0; A1 a1; A2 a2; A3 a3; A4 a4; A5 a5; A6 a6; A7 a7; A8 a8; A9 a9;), (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9));
KORVEX_ARG_RECORD((class A0, class A1, class A2, class A3, class A4, class A5, class A6, class A7, class A8, class A9, class A10), (A0, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10), (A0 a0; A1 a1; A2 a2; A3 a3; A4 a4; A5 a5; A6 a6; A7 a7; A8 a8; A9 a9; A10 a10;), (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10));
KORVEX_ARG_RECORD((class A0, class A1, class A2, class A3, class A4, class A5, class A6, class A7, class A8, class A9, class A10, class A11), (A0, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11), (A0 a0; A1 a1; A2 a2; A3 a3; A4 a4; A5 a5; A6 a6; A7 a7; A8 a8; A9 a9; A10 a10; A11 a11;), (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11));
// clang-format on

template<class Sig> struct EngineFunctionRecordOf;
template<class R, class... A> struct EngineFunctionRecordOf<R(A...)>
{
   typedef EngineArgRecord<EngineArgumentValueType<A>...> type;
};
template<class C, class Sig> struct EngineMethodRecordOf;
template<class C, class R, class... A> struct EngineMethodRecordOf<C, R(A...)>
{
   typedef EngineArgRecord<C*, EngineArgumentValueType<A>...> type;
};

// --- function types and defaults --------------------------------------------------------------------------

/// The function type record of a signature: one per signature, built on first use.
template<class Sig> const EngineTypeInfo* engineFunctionTypeOf();
template<class R, class... A> struct EngineFunctionTypeRecord
{
   static const EngineTypeInfo* get()
   {
      static const EngineTypeInfo* const argumentTypes[] = {EngineTraitsOf<A>::typeInfo()..., nullptr};
      static const EngineArgumentTypeTable table = {EngineTraitsOf<R>::typeInfo(), U32(sizeof...(A)),
                                                    argumentTypes};
      static PermanentRecord<EngineTypeInfo> type("", engineApiGlobalScope(), EngineTypeKindFunction,
                                                  sizeof(void*), nullptr);
      type->mTypeFlags = EngineTypeAbstract;
      type->mArgumentTypeTable = &table;
      return type.get();
   }
};
template<class Sig> struct EngineFunctionTypeOf;
template<class R, class... A> struct EngineFunctionTypeOf<R(A...)>
{
   static const EngineTypeInfo* get() { return EngineFunctionTypeRecord<R, A...>::get(); }
};
template<class C, class Sig> struct EngineMethodTypeOf;
template<class C, class R, class... A> struct EngineMethodTypeOf<C, R(A...)>
{
   static const EngineTypeInfo* get() { return EngineFunctionTypeRecord<R, C*, A...>::get(); }
};

/// Default values of a function's last arguments, kept as C++ values for the console calls and as
/// the packed record of the engine API.
template<class Sig> struct EngineFunctionDefaults;
template<class... A> struct EngineFunctionDefaults<void(A...)> : EngineFunctionDefaultArguments
{
   typedef std::tuple<std::decay_t<A>...> Values;
   static constexpr U32 NumArgs = sizeof...(A);

   Values values{};

   EngineFunctionDefaults() { setCount(0); }
   template<class... D> EngineFunctionDefaults(D&&... defaults)
   {
      static_assert(sizeof...(D) <= NumArgs, "more defaults than arguments");
      setCount(sizeof...(D));
      assignTail<NumArgs - sizeof...(D)>(std::make_index_sequence<sizeof...(D)>(),
                                         std::forward_as_tuple(std::forward<D>(defaults)...));
      writeSlots(std::make_index_sequence<NumArgs>());
   }
   EngineFunctionDefaults(const EngineFunctionDefaults&) = delete;

   /// Argument limits of the console function: 'extra' counts the name (and the object of a method).
   S32 minArgs(S32 extra) const { return extra + S32(NumArgs - numDefaultArgs); }
   S32 maxArgs(S32 extra) const { return extra + S32(NumArgs); }

private:
   static constexpr U32 SlotsSize = (U32(0) + ... + U32(sizeof(std::decay_t<A>)));
   U8 mSlotBytes[SlotsSize + 1] = {};

   void setCount(U32 count)
   {
      numDefaultArgs = count;
      slots = mSlotBytes;
      slotsSize = SlotsSize;
   }
   template<U32 Offset, size_t... I, class Tuple> void assignTail(std::index_sequence<I...>, Tuple&& given)
   {
      ((std::get<Offset + I>(values) = std::get<I>(given)), ...);
   }
   template<size_t... I> void writeSlots(std::index_sequence<I...>)
   {
      U32 offset = 0;
      ((writeSlot(std::get<I>(values), I >= NumArgs - numDefaultArgs, offset)), ...);
   }
   template<class T> void writeSlot(const T& value, bool hasDefault, U32& offset)
   {
      if (hasDefault)
      {
         if constexpr (std::is_same_v<T, String>)
         {
            const char* text = value.chars();
            std::memcpy(mSlotBytes + offset, &text, sizeof(text));
         }
         else if constexpr (std::is_trivially_copyable_v<T>)
            std::memcpy(mSlotBytes + offset, &value, sizeof(T));
      }
      offset += U32(sizeof(T));
   }
};

// --- console conversions ---

/// Customisation point for value types that scripts pass as text (math types and the like):
/// specialise with static T fromText(const char*) and static const char* toText(const T&).
template<class T> struct EngineConsoleValue;

/// The C++ value of a script argument text.
template<class T> T engineValueFromText(const char* text)
{
   if constexpr (std::is_same_v<T, const char*>)
      return text;
   else if constexpr (std::is_same_v<T, String>)
      return String(text);
   else if constexpr (std::is_same_v<T, bool>)
      return Con::textToBool(text);
   else if constexpr (std::is_enum_v<T>)
   {
      const EngineEnumTable* table = EngineTypeTraits<T>::typeInfo()->enumTable();
      const EngineEnumTable::Value* entry = table ? table->findByName(text) : nullptr;
      return entry ? T(entry->value) : T(0);
   }
   else if constexpr (std::is_integral_v<T>)
   {
      // Most arguments are short runs of digits (an index, a count): read as strtol reads them.
      const bool negative = std::is_signed_v<T> && text[0] == '-';
      U32 digits = 0;
      S64 value = 0;
      for (const char* at = text + negative; digits < 9 && at[0] >= '0' && at[0] <= '9'; at++, digits++)
         value = value * 10 + (at[0] - '0');
      if (digits && !text[negative + digits])
         return T(negative ? -value : value);
      if constexpr (std::is_signed_v<T>)
         return T(std::strtol(text, nullptr, 10));
      else
         return T(std::strtoul(text, nullptr, 10));
   }
   else if constexpr (std::is_same_v<T, F32>)
      return ScriptNumbers::parseFloat(text);
   else if constexpr (std::is_floating_point_v<T>)
      return T(std::strtod(text, nullptr));
   else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>)
      return dynamic_cast<T>(Con::lookupObject(text));
   else
      return EngineConsoleValue<T>::fromText(text);
}

/// The script text of a C++ value that is not one of the console's callback kinds.
template<class T> const char* engineValueToText(const T& value)
{
   if constexpr (std::is_same_v<T, String>)
      return Con::cstringToReturnBuffer(value.chars());
   else if constexpr (std::is_enum_v<T>)
   {
      const EngineEnumTable* table = EngineTypeTraits<T>::typeInfo()->enumTable();
      const EngineEnumTable::Value* entry = table ? table->findByValue(S32(value)) : nullptr;
      return entry ? entry->name : "";
   }
   else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<SimObject, std::remove_pointer_t<T>>)
      return Con::simObjectIdText(value);
   else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>)
      return Con::objectIdText(value);
   else
      return EngineConsoleValue<T>::toText(value);
}

/// The result type of the console callback for a C++ result type.
template<class R>
using EngineConsoleResultType = std::conditional_t<
    std::is_void_v<R>, void,
    std::conditional_t<
        std::is_same_v<R, bool>, bool,
        std::conditional_t<std::is_integral_v<R>, S32,
                           std::conditional_t<std::is_floating_point_v<R>, F32, const char*>>>>;

template<class T> T engineArgFromText(S32 argc, const char** argv, S32 index, const T& fallback)
{
   return index < argc ? engineValueFromText<T>(argv[index]) : fallback;
}

/// Calls 'call' with the argument texts from argv[firstArg] on (defaults for the missing ones) and
/// turns the result into the console callback's result.
template<class R, class... A, class Call, size_t... I>
EngineConsoleResultType<R> engineConsoleInvoke(Call&& call, S32 argc, const char** argv, S32 firstArg,
                                               const std::tuple<std::decay_t<A>...>& defaults,
                                               std::index_sequence<I...>)
{
   if constexpr (std::is_void_v<R>)
      call(engineArgFromText<std::decay_t<A>>(argc, argv, firstArg + S32(I), std::get<I>(defaults))...);
   else if constexpr (std::is_same_v<EngineConsoleResultType<R>, const char*> &&
                      !std::is_same_v<std::decay_t<R>, const char*>)
      return engineValueToText<std::decay_t<R>>(
          call(engineArgFromText<std::decay_t<A>>(argc, argv, firstArg + S32(I), std::get<I>(defaults))...));
   else
      return EngineConsoleResultType<R>(
          call(engineArgFromText<std::decay_t<A>>(argc, argv, firstArg + S32(I), std::get<I>(defaults))...));
}

template<class Sig> struct EngineConsoleCall;
template<class R, class... A> struct EngineConsoleCall<R(A...)>
{
   template<class Call>
   static EngineConsoleResultType<R> run(Call&& call, S32 argc, const char** argv, S32 firstArg,
                                         const EngineFunctionDefaults<void(A...)>& defaults)
   {
      return engineConsoleInvoke<R, A...>(std::forward<Call>(call), argc, argv, firstArg, defaults.values,
                                          std::make_index_sequence<sizeof...(A)>());
   }
};

// --- export calls -----------------------------------------------------------------------------------------

/// Converts the record's fields from 'Offset' on into C++ arguments, calls and converts the result
/// into the export's return value.
template<class R, class... A, class Call, class Record, size_t Offset, size_t... I>
EngineReturnValueType<R> engineExportInvoke(Call&& call, const Record& record, std::index_sequence<I...>,
                                            std::integral_constant<size_t, Offset>)
{
   [[maybe_unused]] auto fields = record.tie();
   [[maybe_unused]] std::tuple<typename EngineTraitsOf<A>::ArgumentHolder...> holders(
       std::get<Offset + I>(fields)...);
   if constexpr (std::is_void_v<R>)
      call(std::get<I>(holders).value()...);
   else
      return EngineTraitsOf<R>::toReturnValue(call(std::get<I>(holders).value()...));
}

template<class Sig> struct EngineExportCall;
template<class R, class... A> struct EngineExportCall<R(A...)>
{
   template<class Call, class Record, size_t Offset>
   static EngineReturnValueType<R> run(Call&& call, const Record& record,
                                       std::integral_constant<size_t, Offset> offset)
   {
      return engineExportInvoke<R, A...>(std::forward<Call>(call), record,
                                         std::make_index_sequence<sizeof...(A)>(), offset);
   }
};

/// The scope a class's methods are exported in: its type record.
inline EngineExportScope* engineTypeScope(const EngineTypeInfo* type)
{
   return const_cast<EngineTypeInfo*>(type);
}

// --- the definition macros ---

#define KORVEX_FUNCTION_COMMON(name, returnType, args, defaultArgs)                                          \
   static returnType _fn##name##impl args;                                                                   \
   static EngineFunctionDefaults<void args> _fn##name##defaults defaultArgs;                                 \
   static ConsoleFunctionHeader _fn##name##header(#returnType, #args, #defaultArgs)

#define KORVEX_FUNCTION_CONSOLE(name, returnType, args, usage, toolOnly, minArgs, maxArgs)                   \
   static EngineConsoleResultType<returnType> _c##name(SimObject*, S32 argc, const char** argv)              \
   {                                                                                                         \
      return EngineConsoleCall<returnType args>::run(&_fn##name##impl, argc, argv, 1, _fn##name##defaults);  \
   }                                                                                                         \
   static ConsoleConstructor _fn##name##obj(nullptr, #name, _c##name, usage, minArgs, maxArgs, toolOnly,     \
                                            &_fn##name##header)

/// Limits from the argument list: the name (and the object) with the arguments without default, then
/// with all of them.
#define KORVEX_FUNCTION_MIN(name) _fn##name##defaults.minArgs(1)
#define KORVEX_FUNCTION_MAX(name) _fn##name##defaults.maxArgs(1)
#define KORVEX_METHOD_MIN(className, name) _fn##className##_##name##defaults.minArgs(2)
#define KORVEX_METHOD_MAX(className, name) _fn##className##_##name##defaults.maxArgs(2)

#define KORVEX_FUNCTION_EXPORT(name, returnType, args, usage)                                                \
   extern "C" KORVEX_EXPORT EngineReturnValueType<returnType> fn##name(                                      \
       typename EngineFunctionRecordOf<void args>::type a)                                                   \
   {                                                                                                         \
      if (!EngineAPI::checkInitialized(#name))                                                               \
         return engineZeroValue<returnType>();                                                               \
      return EngineExportCall<returnType args>::run(&_fn##name##impl, a,                                     \
                                                    std::integral_constant<size_t, 0>());                    \
   }                                                                                                         \
   static PermanentRecord<EngineFunctionInfo> _fn##name##FunctionInfo(                                       \
       #name, engineApiGlobalScope(), usage, #returnType " " #name #args, "fn" #name,                        \
       EngineFunctionTypeOf<returnType args>::get(), &_fn##name##defaults, (void*)&fn##name, 0)

/// A console function and a C export of the same function.
#define DefineEngineFunction(name, returnType, args, defaultArgs, usage)                                     \
   KORVEX_FUNCTION_COMMON(name, returnType, args, defaultArgs);                                              \
   KORVEX_FUNCTION_CONSOLE(name, returnType, args, usage, false, KORVEX_FUNCTION_MIN(name),                  \
                           KORVEX_FUNCTION_MAX(name));                                                       \
   KORVEX_FUNCTION_EXPORT(name, returnType, args, usage);                                                    \
   static returnType _fn##name##impl args

/// As DefineEngineFunction with the console function's argument limits given (0 is unchecked).
#define DefineEngineFunctionWithLimits(name, returnType, args, defaultArgs, minArgs, maxArgs, usage)         \
   KORVEX_FUNCTION_COMMON(name, returnType, args, defaultArgs);                                              \
   KORVEX_FUNCTION_CONSOLE(name, returnType, args, usage, false, minArgs, maxArgs);                          \
   KORVEX_FUNCTION_EXPORT(name, returnType, args, usage);                                                    \
   static returnType _fn##name##impl args

/// A console function with typed arguments and no C export.
#define DefineConsoleFunction(name, returnType, args, defaultArgs, usage)                                    \
   KORVEX_FUNCTION_COMMON(name, returnType, args, defaultArgs);                                              \
   KORVEX_FUNCTION_CONSOLE(name, returnType, args, usage, false, KORVEX_FUNCTION_MIN(name),                  \
                           KORVEX_FUNCTION_MAX(name));                                                       \
   static returnType _fn##name##impl args

/// A DefineConsoleFunction that only reads its argument texts while it runs and runs no script (see
/// NamespaceEntry::mReadsTextsOnly): script may hand it a variable's own text, and whole script runs
/// call it.
#define DefineReadingConsoleFunction(name, returnType, args, defaultArgs, usage)                             \
   KORVEX_FUNCTION_COMMON(name, returnType, args, defaultArgs);                                              \
   KORVEX_FUNCTION_CONSOLE(name, returnType, args, usage, false, KORVEX_FUNCTION_MIN(name),                  \
                           KORVEX_FUNCTION_MAX(name));                                                       \
   MarkReadingFunction(name);                                                                                \
   static returnType _fn##name##impl args

/// Marks the console function 'name', defined above it (by DefineSimConsoleFunction and the like),
/// as one that only reads its argument texts and runs no script: whole script runs call it.
#define MarkReadingFunction(name)                                                                            \
   [[maybe_unused]] static const bool _fn##name##reads = (_fn##name##obj.readsTextsOnly = true)

/// A console function callable only from tools scripts, with no C export.
#define DefineConsoleToolFunction(name, returnType, args, defaultArgs, usage)                                \
   KORVEX_FUNCTION_COMMON(name, returnType, args, defaultArgs);                                              \
   KORVEX_FUNCTION_CONSOLE(name, returnType, args, usage, true, KORVEX_FUNCTION_MIN(name),                   \
                           KORVEX_FUNCTION_MAX(name));                                                       \
   static returnType _fn##name##impl args

/// A C export that scripts do not see.
#define DefineNewEngineFunction(name, returnType, args, defaultArgs, usage)                                  \
   KORVEX_FUNCTION_COMMON(name, returnType, args, defaultArgs);                                              \
   KORVEX_FUNCTION_EXPORT(name, returnType, args, usage);                                                    \
   static returnType _fn##name##impl args

#define KORVEX_METHOD_COMMON(className, name, returnType, args, defaultArgs)                                 \
   struct _##className##name##frame                                                                          \
   {                                                                                                         \
      typedef className ObjectType;                                                                          \
      className* object;                                                                                     \
      inline returnType _exec args const;                                                                    \
   };                                                                                                        \
   static EngineFunctionDefaults<void args> _fn##className##_##name##defaults defaultArgs;                   \
   static ConsoleFunctionHeader _fn##className##_##name##header(#returnType, #args, #defaultArgs)

#define KORVEX_METHOD_CONSOLE(className, name, returnType, args, usage, minArgs, maxArgs)                    \
   static EngineConsoleResultType<returnType> _c##className##_##name(SimObject* object, S32 argc,            \
                                                                     const char** argv)                      \
   {                                                                                                         \
      _##className##name##frame frame{static_cast<className*>(object)};                                      \
      return EngineConsoleCall<returnType args>::run([&](auto&&... values) -> decltype(auto)                 \
                                                     { return frame._exec(values...); },                     \
                                                     argc, argv, 2, _fn##className##_##name##defaults);      \
   }                                                                                                         \
   static ConsoleConstructor _##className##_##name##obj(#className, #name, _c##className##_##name, usage,    \
                                                        minArgs, maxArgs, false,                             \
                                                        &_fn##className##_##name##header)

#define KORVEX_METHOD_EXPORT(className, name, returnType, args, usage)                                       \
   extern "C" KORVEX_EXPORT EngineReturnValueType<returnType> fn##className##_##name(                        \
       typename EngineMethodRecordOf<className, void args>::type a)                                          \
   {                                                                                                         \
      if (!EngineAPI::checkInitialized(#className "::" #name))                                               \
         return engineZeroValue<returnType>();                                                               \
      _##className##name##frame frame{a.a0};                                                                 \
      return EngineExportCall<returnType args>::run([&](auto&&... values) -> decltype(auto)                  \
                                                    { return frame._exec(values...); },                      \
                                                    a, std::integral_constant<size_t, 1>());                 \
   }                                                                                                         \
   static PermanentRecord<EngineFunctionInfo> _fn##className##_##name##FunctionInfo(                         \
       #name, engineTypeScope(className::staticGetType()), usage, "virtual " #returnType " " #name #args,    \
       "fn" #className "_" #name, EngineMethodTypeOf<className, returnType args>::get(),                     \
       &_fn##className##_##name##defaults, (void*)&fn##className##_##name, 0)

/// Marks the console method className::name, defined above it (by DefineSimMethod,
/// DefineEngineMethod and the like), as one that only reads its object and its argument texts and
/// runs no script (see NamespaceEntry::mReadsTextsOnly): whole script runs call it.
#define MarkReadingMethod(className, name)                                                                   \
   [[maybe_unused]] static const bool _##className##_##name##reads =                                         \
       (_##className##_##name##obj.readsTextsOnly = true)

/// Marks the console method className::name, defined above it by DefineSimMethod and the like, as
/// one that changes state but runs no script where 'check' answers true for its object and
/// argument texts (see NamespaceEntry::mQuietChange).
#define MarkQuietlyChangingMethod(className, name, check)                                                    \
   [[maybe_unused]] static const bool _##className##_##name##quiet =                                         \
       ((_##className##_##name##obj.changesQuietly = (check)) != nullptr)

/// A console method and a C export of the same method; the body sees 'object'.
#define DefineEngineMethod(className, name, returnType, args, defaultArgs, usage)                            \
   KORVEX_METHOD_COMMON(className, name, returnType, args, defaultArgs);                                     \
   KORVEX_METHOD_CONSOLE(className, name, returnType, args, usage, KORVEX_METHOD_MIN(className, name),       \
                         KORVEX_METHOD_MAX(className, name));                                                \
   KORVEX_METHOD_EXPORT(className, name, returnType, args, usage);                                           \
   returnType _##className##name##frame::_exec args const

/// As DefineEngineMethod with the console method's argument limits given (0 is unchecked).
#define DefineEngineMethodWithLimits(className, name, returnType, args, defaultArgs, minArgs, maxArgs,       \
                                     usage)                                                                  \
   KORVEX_METHOD_COMMON(className, name, returnType, args, defaultArgs);                                     \
   KORVEX_METHOD_CONSOLE(className, name, returnType, args, usage, minArgs, maxArgs);                        \
   KORVEX_METHOD_EXPORT(className, name, returnType, args, usage);                                           \
   returnType _##className##name##frame::_exec args const

/// A console method with typed arguments and no C export.
#define DefineConsoleMethod(className, name, returnType, args, defaultArgs, usage)                           \
   KORVEX_METHOD_COMMON(className, name, returnType, args, defaultArgs);                                     \
   KORVEX_METHOD_CONSOLE(className, name, returnType, args, usage, KORVEX_METHOD_MIN(className, name),       \
                         KORVEX_METHOD_MAX(className, name));                                                \
   returnType _##className##name##frame::_exec args const

/// A C export of a method that scripts do not see.
#define DefineNewEngineMethod(className, name, returnType, args, defaultArgs, usage)                         \
   KORVEX_METHOD_COMMON(className, name, returnType, args, defaultArgs);                                     \
   KORVEX_METHOD_EXPORT(className, name, returnType, args, usage);                                           \
   returnType _##className##name##frame::_exec args const

#define KORVEX_STATIC_FUNCTION_CONSOLE(ns, name, returnType, args, defaultArgs, minArgs, maxArgs, usage)     \
   static returnType _fn##ns##_##name##impl args;                                                            \
   static EngineFunctionDefaults<void args> _fn##ns##_##name##defaults defaultArgs;                          \
   static ConsoleFunctionHeader _fn##ns##_##name##header(#returnType, #args, #defaultArgs, true);            \
   static EngineConsoleResultType<returnType> _c##ns##_##name(SimObject*, S32 argc, const char** argv)       \
   {                                                                                                         \
      return EngineConsoleCall<returnType args>::run(&_fn##ns##_##name##impl, argc, argv, 1,                 \
                                                     _fn##ns##_##name##defaults);                            \
   }                                                                                                         \
   static ConsoleConstructor _fn##ns##_##name##obj(#ns, #name, _c##ns##_##name, usage, minArgs, maxArgs,     \
                                                   false, &_fn##ns##_##name##header)

/// A function of the static namespace 'ns' (limits as given; 0 is unchecked) and its C export
/// fn<ns>_<name> in the export scope 'scope' (an EngineExportScope* expression).
#define DefineEngineStaticFunction(ns, scope, name, returnType, args, defaultArgs, minArgs, maxArgs, usage)  \
   KORVEX_STATIC_FUNCTION_CONSOLE(ns, name, returnType, args, defaultArgs, minArgs, maxArgs, usage);         \
   extern "C" KORVEX_EXPORT EngineReturnValueType<returnType> fn##ns##_##name(                               \
       typename EngineFunctionRecordOf<void args>::type a)                                                   \
   {                                                                                                         \
      if (!EngineAPI::checkInitialized(#ns "::" #name))                                                      \
         return engineZeroValue<returnType>();                                                               \
      return EngineExportCall<returnType args>::run(&_fn##ns##_##name##impl, a,                              \
                                                    std::integral_constant<size_t, 0>());                    \
   }                                                                                                         \
   static PermanentRecord<EngineFunctionInfo> _fn##ns##_##name##FunctionInfo(                                \
       #name, scope, usage, #returnType " " #name #args, "fn" #ns "_" #name,                                 \
       EngineFunctionTypeOf<returnType args>::get(), &_fn##ns##_##name##defaults, (void*)&fn##ns##_##name,   \
       0);                                                                                                   \
   static returnType _fn##ns##_##name##impl args

/// As DefineEngineStaticFunction without the C export.
#define DefineConsoleStaticFunction(ns, name, returnType, args, defaultArgs, minArgs, maxArgs, usage)        \
   KORVEX_STATIC_FUNCTION_CONSOLE(ns, name, returnType, args, defaultArgs, minArgs, maxArgs, usage);         \
   static returnType _fn##ns##_##name##impl args

/// The export fn<class>_staticGetType, which answers even before the engine is initialised.
#define DefineEngineStaticGetType(className)                                                                 \
   extern "C" KORVEX_EXPORT const EngineTypeInfo* fn##className##_staticGetType()                            \
   {                                                                                                         \
      return className::staticGetType();                                                                     \
   }                                                                                                         \
   static EngineFunctionDefaults<void()> _fn##className##_staticGetTypedefaults;                             \
   static PermanentRecord<EngineFunctionInfo> _fn##className##_staticGetTypeFunctionInfo(                    \
       "staticGetType", engineTypeScope(className::staticGetType()),                                         \
       ENGINE_STATIC_GET_TYPE_EXPORT_DOC(className), "const EngineTypeInfo* staticGetType()",                \
       "fn" #className "_staticGetType", EngineFunctionTypeOf<const EngineTypeInfo*()>::get(),               \
       &_fn##className##_staticGetTypedefaults, (void*)&fn##className##_staticGetType, 0)

/// Defines the type record of a class declared with DECLARE_ENGINE_CLASS and its staticGetType
/// export.
#define IMPLEMENT_ENGINE_CLASS(className, superClass, scope, flags, docString)                               \
   IMPLEMENT_ENGINE_CLASS_TYPE(className, superClass, scope, flags, docString);                              \
   DefineEngineStaticGetType(className)
