#pragma once

// The number stores and argument bindings of internal variables that the interpreter, the
// dictionaries, the global arrays and the internal codes share: a plain variable (no console type,
// constant, watcher or text of its own) takes a number as these leave it; everything else goes
// through Dictionary::Entry's own stores.

#include "console/consoleDictionary.h"
#include "console/numberText.h"
#include "console/opcodes.h"
#include "console/stringStack.h"
#include "core/strings/internTableSerial.h"
#include "platform/types.h"

#include <bit>

namespace ScriptMachine
{
/// Whether a variable holds a number whose text as its load writes it is a whole number's
/// ('value'): an integer's, a float's that writes as one, or a text that is one (digits without a
/// leading zero, so that joining it gives the same name).
/// Whether a number variable holds a loop counter's value: a float that is exactly its integer,
/// from 0 below the size where a float's text turns to an exponent ('value'). Comparing the bits
/// keeps -0 out.
[[gnu::always_inline]] inline bool holdsCounter(const Dictionary::Entry* index, S32* value)
{
   const U32 quickLimit = 1000000;
   if (U32(index->type - Dictionary::Entry::TypeInternalInt) <= 1 && index->ival < quickLimit &&
       std::bit_cast<U32>(F32(S32(index->ival))) == std::bit_cast<U32>(index->fval))
   {
      *value = S32(index->ival);
      return true;
   }
   return false;
}

[[gnu::always_inline]] inline bool holdsWholeIndex(const Dictionary::Entry* index, S32* value)
{
   // A counter's integer is read without the float's digits.
   if (holdsCounter(index, value))
      return true;
   if (index->type == Dictionary::Entry::TypeInternalInt)
   {
      *value = S32(index->ival);
      return true;
   }
   if (index->type == Dictionary::Entry::TypeInternalFloat)
      return ScriptNumbers::printsAsInteger(F64(index->fval), Dictionary::Entry::TextPrecision, value);
   if (index->holdsWholeText())
   {
      *value = S32(index->ival);
      return true;
   }
   return index->type == Dictionary::Entry::TypeInternalString && index->textBuffer &&
          ScriptNumbers::isWholeIndexText(index->textBuffer, value);
}

/// A plain global's entry as the selection at one place of the code found it last: it holds while
/// the globals' dictionary has taken no entry out since and the intern table is the same.
struct GlobalFind
{
   StringTableEntry name = nullptr;
   Dictionary::Entry* entry = nullptr;
   U32 removals = 0;
   U32 serial = 0;
};

/// The global 'name' as a selection by that name finds it (made when missing and 'create'), through
/// the place's last find. A name that is an array's element ("$a12") is not kept: its entry is lent.
[[gnu::always_inline]] inline Dictionary::Entry* findGlobal(StringTableEntry name, bool create,
                                                            GlobalFind& find)
{
   Dictionary& globals = gEvalState.globalVars;
   if (find.name == name && find.entry && find.removals == globals.removals() &&
       find.serial == internTableSerial())
      return find.entry;
   Dictionary::Entry* entry = create ? globals.add(name) : globals.lookup(name);
   U32 prefix, index;
   if (entry && !Dictionary::splitElementName(name, &prefix, &index))
      find = GlobalFind{name, entry, globals.removals(), internTableSerial()};
   return entry;
}

/// The number loads of a variable, as OP_LOAD_VAR_INT and OP_LOAD_VAR_FLOAT read it (0 for none).
inline S64 variableInt(const Dictionary::Entry* variable)
{
   return !variable ? 0 : variable->type < 0 ? S64(S32(variable->ival)) : S64(variable->intValue());
}
inline F64 variableFloat(const Dictionary::Entry* variable)
{
   return !variable ? 0.0 : variable->type < 0 ? F64(variable->fval) : F64(variable->floatValue());
}

/// offsetIndex for any variable and offset: the float sum's text at precision 9, as the code joins it.
[[gnu::noinline]] inline bool offsetIndexSlowly(const Dictionary::Entry* local, F64 offset, S32* index)
{
   return ScriptNumbers::printsAsInteger(variableFloat(local) + offset, 9, index);
}

/// An index's offset as a counter takes it: its whole number when it is one below 1e6 in size,
/// else NoStep.
constexpr S32 NoStep = INT32_MIN;
inline S32 wholeStep(F64 offset)
{
   return offset > -1e6 && offset < 1e6 && F64(S32(offset)) == offset ? S32(offset) : NoStep;
}

/// Whether the sum of a local's float and 'offset' (`%a[%i - 1]`), whose wholeStep is 'step',
/// writes as a whole number ('index') when the code writes the sum as the element's index. A
/// counter plus a whole constant below 1e6 is exact in either arithmetic and writes as the
/// integers' sum (x + -x is +0).
[[gnu::always_inline]] inline bool offsetIndex(const Dictionary::Entry* local, F64 offset, S32 step,
                                               S32* index)
{
   S32 counter;
   if (step != NoStep && holdsCounter(local, &counter))
   {
      *index = counter + step;
      return true;
   }
   return offsetIndexSlowly(local, offset, index);
}
inline bool offsetIndex(const Dictionary::Entry* local, F64 offset, S32* index)
{
   return offsetIndex(local, offset, wholeStep(offset), index);
}

// Number stores of internal variables without constants or watchers are done here, with the
// values Dictionary::Entry::storeInt and storeFloat keep; everything else goes through them. Kept
// inline always: the evaluators' hot stores must not become calls when their code grows.
[[gnu::always_inline]] inline bool isPlainNumberVariable(const Dictionary::Entry* entry)
{
   return entry->type < 0 && !entry->isConstant && !entry->notify && entry->holdsNoAllocatedText();
}

/// The store of a variable known to be plain.
[[gnu::always_inline]] inline void storeIntPlain(Dictionary::Entry* entry, S32 value)
{
   entry->ival = U32(value);
   entry->fval = F32(value);
   entry->type = Dictionary::Entry::TypeInternalInt;
}

[[gnu::always_inline]] inline void storeFloatPlain(Dictionary::Entry* entry, F32 value)
{
   entry->fval = value;
   entry->ival = U32(floatToInt(value));
   entry->type = Dictionary::Entry::TypeInternalFloat;
}

[[gnu::always_inline]] inline bool storeIntQuickly(Dictionary::Entry* entry, S32 value)
{
   if (!isPlainNumberVariable(entry))
      return false;
   storeIntPlain(entry, value);
   return true;
}

[[gnu::always_inline]] inline bool storeFloatQuickly(Dictionary::Entry* entry, F32 value)
{
   if (!isPlainNumberVariable(entry))
      return false;
   storeFloatPlain(entry, value);
   return true;
}

/// The whole number 'value' a variable's text is when the text's copy stores that number's text
/// with the numbers read from it (as Dictionary::CopiedText takes and stores it): an integer, a
/// float that writes as one, or such a text with those numbers; below WholeArgumentLimit in size.
inline bool textIsWhole(const Dictionary::Entry* entry, S32* value)
{
   switch (entry->type)
   {
   case Dictionary::Entry::TypeInternalInt:
      *value = S32(entry->ival);
      break;
   case Dictionary::Entry::TypeInternalFloat:
      if (!ScriptNumbers::printsAsInteger(entry->fval, Dictionary::Entry::TextPrecision, value))
         return false;
      break;
   case Dictionary::Entry::TypeInternalString:
      if (entry->holdsWholeText())
      {
         *value = S32(entry->ival);
         break;
      }
      if (!entry->textBuffer || !ScriptNumbers::isWholeIndexText(entry->textBuffer, value) ||
          entry->ival != U32(*value) || entry->fval != F32(*value))
         return false;
      break;
   default:
      return false;
   }
   return *value > -StringStack::WholeArgumentLimit && *value < StringStack::WholeArgumentLimit;
}

/// The store of the text "%d" writes for 'value', as setStringValue of it leaves the variable: a
/// plain one takes it in place with the numbers, when they are known (below WholeArgumentLimit),
/// as a whole number's own text (holdsWholeText).
inline void storeWholeText(Dictionary::Entry* entry, S32 value)
{
   if (value <= -StringStack::WholeArgumentLimit || value >= StringStack::WholeArgumentLimit ||
       entry->type >= 0 || entry->isConstant || entry->notify || !entry->holdsNoAllocatedText())
   {
      char text[ScriptNumbers::TextSize];
      ScriptNumbers::formatInt(text, value);
      entry->setStringValue(text);
      return;
   }
   ScriptNumbers::formatIntFromKeptTexts(entry->inlineText, value);
   entry->type = Dictionary::Entry::TypeInternalString;
   entry->textBuffer = entry->inlineText;
   entry->bufferLen = Dictionary::Entry::WholeTextSize;
   entry->ival = U32(value);
   entry->fval = F32(value);
}

/// Whether a text parseShortInteger accepts is the one "%d" writes for its value (no leading zeros).
inline bool writesAsInteger(const char* text)
{
   const char* digits = text[0] == '-' ? text + 1 : text;
   return !(digits[0] == '0' && digits[1]);
}

/// Keeps the whole number 'value' in a plain variable as the store of its "%d" text would leave it
/// (the float read as that text parses), without the text; false for other variables.
inline void storeWholePlain(Dictionary::Entry* entry, S32 value)
{
   entry->ival = U32(value);
   entry->fval = F32(value);
   entry->type = Dictionary::Entry::TypeInternalInt;
}

inline bool storeWholeQuickly(Dictionary::Entry* entry, S32 value)
{
   if (!isPlainNumberVariable(entry))
      return false;
   storeWholePlain(entry, value);
   return true;
}

/// The copy of the text of 'source' into the plain variable 'entry' when that text is a whole
/// number's (an integer's, a counter's float): kept as that number, as the store of the text
/// leaves it; false, with nothing changed, for any other source or variable.
[[gnu::always_inline]] inline bool copyWholeQuickly(Dictionary::Entry* entry, const Dictionary::Entry* source)
{
   S32 whole;
   if (source->type == Dictionary::Entry::TypeInternalInt)
      whole = S32(source->ival);
   else if (!holdsCounter(source, &whole))
      return false;
   return storeWholeQuickly(entry, whole);
}

/// An argument that is an integer written as "%d" writes it (no sign on 0, no leading zeros) is
/// kept as that integer: its text reads back the same, and the call copies and parses nothing.
inline bool storeArgumentQuickly(Dictionary::Entry* entry, const char* text)
{
   S32 value;
   return isPlainNumberVariable(entry) && writesAsInteger(text) &&
          ScriptNumbers::parseShortInteger(text, &value) && storeWholeQuickly(entry, value);
}

/// Binds an argument text to a parameter as a call does.
inline void bindArgument(Dictionary::Entry* entry, const char* text)
{
   if (!storeArgumentQuickly(entry, text))
      entry->setStringValue(text);
}

/// bindArgument for an entry made just now, which is a plain variable with no text of its own.
/// Whether an argument's text binds as the whole number 'value': the text of a short whole number
/// as "%d" writes it.
inline bool bindsAsWhole(const char* text, S32* value)
{
   return writesAsInteger(text) && ScriptNumbers::parseShortInteger(text, value);
}

inline void bindFreshArgument(Dictionary::Entry* entry, const char* text)
{
   S32 value;
   if (bindsAsWhole(text, &value))
      storeWholePlain(entry, value);
   else
      entry->setFreshText(text);
}
} // namespace ScriptMachine
