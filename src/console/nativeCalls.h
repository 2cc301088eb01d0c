#pragma once

// The call of a native function as every evaluator makes it: its callback by kind, and its result
// read as the words after the call read it (STRING_TO_INT, STRING_TO_FLOAT, the text a store or
// an argument takes). The interpreter's calls and the loop code's calls both go through here.

#include "console/consoleInternal.h"
#include "console/numberText.h"
#include "console/opcodes.h"
#include "platform/types.h"

class SimObject;

namespace ScriptMachine
{
/// What a native function gave back, as its callback's kind gives it.
struct NativeResult
{
   enum Kind : U8
   {
      Text,
      /// An integer or bool callback's value (a bool as 0 or 1).
      Integer,
      Float,
      /// A void callback's: the empty text, which warns where it is used.
      Nothing,
   };
   Kind kind = Text;
   const char* text = "";
   S32 integer = 0;
   F64 number = 0;
};

/// Calls the native function 'entry' on 'object' with 'argc' texts. A null text comes back as the
/// empty text; an entry of another kind gives the empty text without a call. Made in place
/// wherever it is called (the loop code's lean calls); callNative leaves that to the compiler.
[[gnu::always_inline]] inline NativeResult callNativeInPlace(const NamespaceEntry& entry, SimObject* object,
                                                             S32 argc, const char** argv)
{
   NativeResult result;
   switch (entry.mType)
   {
   case NamespaceEntry::StringCallbackType:
      result.text = entry.cb.mStringCallbackFunc(object, argc, argv);
      if (!result.text)
         result.text = "";
      break;
   case NamespaceEntry::IntCallbackType:
      result.kind = NativeResult::Integer;
      result.integer = entry.cb.mIntCallbackFunc(object, argc, argv);
      break;
   case NamespaceEntry::BoolCallbackType:
      result.kind = NativeResult::Integer;
      result.integer = entry.cb.mBoolCallbackFunc(object, argc, argv) ? 1 : 0;
      break;
   case NamespaceEntry::FloatCallbackType:
      result.kind = NativeResult::Float;
      result.number = entry.cb.mFloatCallbackFunc(object, argc, argv);
      break;
   case NamespaceEntry::VoidCallbackType:
      result.kind = NativeResult::Nothing;
      entry.cb.mVoidCallbackFunc(object, argc, argv);
      break;
   default:
      break;
   }
   return result;
}

inline NativeResult callNative(const NamespaceEntry& entry, SimObject* object, S32 argc, const char** argv)
{
   return callNativeInPlace(entry, object, argc, argv);
}

/// A result read by STRING_TO_INT: an integer zero-extended as a whole number's text reads, a
/// float truncated as FLOAT_TO_INT takes it, a text as its text reads.
inline S64 nativeAsInt(const NativeResult& result)
{
   switch (result.kind)
   {
   case NativeResult::Integer:
      return S64(U32(result.integer));
   case NativeResult::Float:
      return floatToInt(result.number);
   default:
      return stringToInt(result.text);
   }
}

/// A result read by STRING_TO_FLOAT: an integer or a float as it is, a text as its text reads.
inline F64 nativeAsFloat(const NativeResult& result)
{
   switch (result.kind)
   {
   case NativeResult::Integer:
      return F64(result.integer);
   case NativeResult::Float:
      return result.number;
   default:
      return stringToFloat(result.text);
   }
}

/// A result's text: an integer as "%d" writes it, a float as "%.9g" does (into 'buffer',
/// ScriptNumbers::TextSize bytes), a text itself.
inline const char* nativeText(const NativeResult& result, char* buffer)
{
   switch (result.kind)
   {
   case NativeResult::Integer:
      ScriptNumbers::formatInt(buffer, result.integer);
      return buffer;
   case NativeResult::Float:
      ScriptNumbers::formatFloat(buffer, result.number, 9);
      return buffer;
   default:
      return result.text;
   }
}
} // namespace ScriptMachine
