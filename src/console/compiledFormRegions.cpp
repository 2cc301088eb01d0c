// The loop regions of the compiled form (see compiledForm.h): where the interpreter enters them at
// a backward jump, and the calls they make: of script functions on the whole-function code, of
// native functions as the interpreter calls them (a call of the function a call site ran last, while
// what that run depended on holds, takes the evaluator's own path, callKnownFromRegion in
// compiledFormEval.cpp, before it comes here). compiledForm.cpp translates them and the
// evaluator (compiledFormEval.cpp) runs them: every instruction does what the interpreter's
// handlers do with the same words, on the same number stacks and the same variable entries; an
// instruction that cannot finish alone leaves before it has changed anything, with the stacks as
// the interpreter would have them at its first word.

#include "console/compiledForm.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/globalArrays.h"
#include "console/knownTexts.h"
#include "console/nativeCalls.h"
#include "console/scriptFieldAccess.h"
#include "console/scriptStringFunctions.h"
#include "console/simIdFinds.h"
#include "console/simObject.h"
#include "console/stringStack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ScriptMachine
{
SimObject* methodObjectOf(S32 whole, const char* text)
{
   if (!text)
      return whole >= 0 ? objectOfId(whole) : nullptr;
   return std::strchr(text, ' ') ? nullptr : objectOfText(text);
}

SimIdFinds::KeptFind sObjectFinds[ObjectFindCount] = {};

static_assert(ScriptNumbers::SmallWholeSize <= ScriptNumbers::TextSize,
              "a small text fits an argument's buffer");

namespace
{
/// Whether the interpreter hands the method call 'name' on 'object' to its components.
inline bool routedToComponents(SimObject* object, StringTableEntry name)
{
   S32 routing = 0;
   return object->handlesConsoleMethod(name, &routing) && routing == -2;
}

/// The function a loop's call reaches, as the interpreter finds it, for a method call on 'object'
/// (the one its first argument names; null for a plain function); null when the call is one the
/// interpreter must make (no object, a method routed to components, no function).
NamespaceEntry* calledEntry(const Site& site, CallState& state, SimObject* object)
{
   Namespace* scope = nullptr;
   if (site.kind == CallMethod)
   {
      if (!object || !(scope = methodsNamespaceOf(object)) || routedToComponents(object, site.name))
         return nullptr;
   }
   const U32 changeCount = Namespace::changeCount();
   if (state.entry && state.changeCount == changeCount && state.scope == scope)
      return state.entry;
   Namespace* nameSpace = scope;
   if (site.kind == CallFunction)
      nameSpace = site.nameSpace ? Namespace::findExisting(site.nameSpace) : Namespace::global();
   NamespaceEntry* entry = nameSpace ? nameSpace->entryNamed(site.name) : nullptr;
   // Namespaces are made on first use, which leaves the change count as it is: only finds are kept.
   if (entry)
   {
      state.entry = entry;
      state.changeCount = changeCount;
      state.scope = scope;
   }
   return entry;
}

/// The texts and whole numbers of the call's arguments, as the interpreter hands them over
/// (WholeCall): false when the interpreter must make the call.
bool argumentsOf(const Instruction& at, const S64* ints, const F64* floats, U32 itop, U32 ftop,
                 const LoopRun& run, U32* wholeMask)
{
   const Site& site = *at.callSite;
   CallState& state = *at.callState;
   const U32 count = U32(site.arguments.size());
   state.argv[0] = site.name;
   *wholeMask = 0;
   for (U32 i = 0; i < count; i++)
   {
      S32 whole = 0;
      const char* text = nullptr;
      const Dictionary::Entry* held = nullptr;
      if (!argumentValue(site.arguments[i], state.entries[i], ints, floats, itop, ftop, run.elements,
                         state.wholeTexts[i + 1], &whole, &text, &held))
         return false;
      if (text)
         state.argv[i + 1] = text;
      else
      {
         state.argv[i + 1] = "";
         state.wholes[i + 1] = whole;
         *wholeMask |= 1u << i;
      }
   }
   return true;
}

/// Whether the interpreter would call the native function 'entry' with 'argc' texts (it is not a
/// tools-only function called from elsewhere, the count is in its limits) and take its result as
/// the words after the call do ('conversion': a void function's result is not used, which warns).
bool callsNatively(const NamespaceEntry* entry, U32 argc, Conversion conversion)
{
   switch (entry->mType)
   {
   case NamespaceEntry::StringCallbackType:
   case NamespaceEntry::IntCallbackType:
   case NamespaceEntry::FloatCallbackType:
   case NamespaceEntry::BoolCallbackType:
      break;
   case NamespaceEntry::VoidCallbackType:
      if (conversion != ToNone)
         return false;
      break;
   default:
      return false;
   }
   return !(entry->mToolOnly && !Con::isCurrentScriptToolScript()) &&
          !(entry->mMinArgs && S32(argc) < entry->mMinArgs) &&
          !(entry->mMaxArgs && S32(argc) > entry->mMaxArgs);
}

/// The value of an object's id text, digits without a leading zero below the whole arguments'
/// limit (as "%d" writes the id): most nested calls' results. False for any other text.
[[gnu::always_inline]] inline bool idTextValue(const char* text, S32* value)
{
   U32 result = U8(text[0]) - U32('0');
   if (result > 9 || (result == 0 && text[1]))
      return false;
   U32 length = 1;
   for (U32 digit; (digit = U8(text[length]) - U32('0')) <= 9; length++)
   {
      // Nine digits at most: below the limit.
      if (length == 9)
         return false;
      result = result * 10 + digit;
   }
   if (text[length])
      return false;
   *value = S32(result);
   return true;
}

/// Whether the text 'returned' that the native function 'entry' gave back is a reading function's
/// list of numbers (or word of one) as written, with its first number's reading (the function ran
/// no script, so the list is its own, just written, unchanged).
inline bool returnedAsWritten(const NamespaceEntry* entry, const char* returned)
{
   const ScriptNumbers::WrittenList& written = ScriptNumbers::sWrittenList;
   return returned == written.text && entry && entry->mReadsTextsOnly && !returned[written.length];
}

/// Stores the text 'returned' that the native function 'entry' gave back into 'destination':
/// without reading it again when it came back as written (null 'entry': a script function's).
inline void storeResultText(Dictionary::Entry* destination, const NamespaceEntry* entry, const char* returned)
{
   const ScriptNumbers::WrittenList& written = ScriptNumbers::sWrittenList;
   S32 whole;
   if (returnedAsWritten(entry, returned) && written.leadingWhole(&whole))
      destination->setReadText(returned, written.length, written.leadingFloat, whole);
   else
      destination->setStringValue(returned);
}

/// Whether 'whole' is below the whole arguments' limit, as a call hands such a number on unwritten.
inline bool withinWholeLimit(S32 whole)
{
   return whole > -StringStack::WholeArgumentLimit && whole < StringStack::WholeArgumentLimit;
}

/// The whole number a function's result text 'returned' is as "%d" writes it, below the whole
/// arguments' limit: an object's id most often. False for any other text.
[[gnu::always_inline]] inline bool resultWhole(const char* returned, S32* whole)
{
   // idTextValue takes every whole number's text but a negative one's.
   return idTextValue(returned, whole) ||
          (returned[0] == '-' && writesAsInteger(returned) &&
           ScriptNumbers::parseShortInteger(returned, whole) && withinWholeLimit(*whole));
}

/// The text 'returned' that the function 'entry' gave back for the call around the call 'at' (in
/// the loop's entry): as the interpreter hands a whole number on to that call (an object's id most
/// often); any other text as it is.
[[gnu::always_inline]] inline void storeCalledResult(const Instruction& at, const NamespaceEntry* entry,
                                                     const char* returned)
{
   S32 whole;
   if (resultWhole(returned, &whole))
      storeWholePlain(at.entry, whole);
   else
      storeResultText(at.entry, entry, returned);
}

/// The result of the native function 'entry' stored into a local or handed on to the call around
/// the call 'at': a whole number below the whole arguments' limit (an integer callback's, or a
/// text that is one as "%d" writes it, an object's id most often) kept as that number, which reads
/// and writes as its text does, so a method call on it finds its object without reading a text;
/// any other result as its text.
[[gnu::always_inline]] inline void storeNativeResult(const Instruction& at, const NamespaceEntry* entry,
                                                     const NativeResult& result)
{
   Dictionary::Entry* const destination = at.entry;
   const bool plain = at.conversion == ToArgument || isPlainNumberVariable(destination);
   if (result.kind == NativeResult::Integer && plain && withinWholeLimit(result.integer))
   {
      storeWholePlain(destination, result.integer);
      return;
   }
   char text[ScriptNumbers::TextSize];
   const char* returned = result.kind == NativeResult::Text ? result.text : nativeText(result, text);
   S32 whole;
   if (plain && resultWhole(returned, &whole))
      storeWholePlain(destination, whole);
   else
      storeResultText(destination, entry, returned);
}

/// The call of the native function 'entry' with the texts 'argv' on 'object' (the interpreter's
/// %this, or the object of a method call), its result where the words after the call put it, as
/// the interpreter takes the callback's result.
[[gnu::always_inline]] inline void callNatively(const Instruction& at, const NamespaceEntry* entry,
                                                SimObject* object, U32 argc, const char** argv, S64* ints,
                                                F64* floats, U32* itop, U32* ftop)
{
   // A reading function's vector result (or word of one) comes back with its first number's
   // reading, for a store or a number.
   ScriptNumbers::WrittenList& written = ScriptNumbers::sWrittenList;
   written.text = nullptr;
   constexpr U32 TakesNumbers = 1u << ToLocal | 1u << ToArgument | 1u << ToInt | 1u << ToFloat;
   written.wordWanted = entry->mReadsTextsOnly && (TakesNumbers >> at.conversion & 1);
   const NativeResult result = callNativeInPlace(*entry, object, S32(argc), argv);
   written.wordWanted = false;
   if (result.kind == NativeResult::Nothing)
   {
      if (at.conversion == ToJoin)
         joinCallText("", at.joinStarts);
      return;
   }
   if (at.conversion == ToInt)
   {
      S32 whole;
      if (result.kind == NativeResult::Text && returnedAsWritten(entry, result.text) &&
          written.leadingWhole(&whole))
         ints[++*itop] = wholeToInt(whole);
      else
         ints[++*itop] = nativeAsInt(result);
      return;
   }
   if (at.conversion == ToFloat)
   {
      if (result.kind == NativeResult::Text && returnedAsWritten(entry, result.text))
         floats[++*ftop] = F64(written.leadingFloat);
      else
         floats[++*ftop] = nativeAsFloat(result);
      return;
   }
   if (at.conversion == ToLocal || at.conversion == ToArgument)
   {
      storeNativeResult(at, entry, result);
      return;
   }
   if (at.conversion != ToTextTest && at.conversion != ToJoin)
      return;
   char text[ScriptNumbers::TextSize];
   const char* returned = result.kind == NativeResult::Text ? result.text : nativeText(result, text);
   if (at.conversion == ToJoin)
   {
      joinCallText(returned, at.joinStarts);
      return;
   }
   ints[++*itop] = textsEqualNoCase(returned, at.text);
}

/// The whole number a local hands over as argumentValue does, without a text: an int below the
/// whole arguments' limit, or a float that writes as a whole number (as printsAsInteger finds it:
/// below a million, not -0). Most arguments of a loop's native calls (a count, an index).
[[gnu::always_inline]] inline bool localWhole(const Dictionary::Entry* entry, S32* whole)
{
   if (entry->type == Dictionary::Entry::TypeInternalInt)
   {
      *whole = S32(entry->ival);
      return *whole > -StringStack::WholeArgumentLimit && *whole < StringStack::WholeArgumentLimit;
   }
   return entry->type == Dictionary::Entry::TypeInternalFloat &&
          ScriptNumbers::printsAsInteger(F64(entry->fval), Dictionary::Entry::TextPrecision, whole);
}

/// The text a native call hands over for the whole number 'whole' in argument slot 'slot', written
/// into the slot's buffer each call, as the interpreter writes each call's arguments: a native
/// function is handed texts it may write into, none handed over again, nor the small numbers'
/// table itself.
[[gnu::always_inline]] inline const char* nativeWholeText(CallState& state, U32 slot, S32 whole,
                                                          bool readsOnly)
{
   // A function that only reads its texts takes a small number's kept text itself.
   if (readsOnly && U32(whole) < ScriptNumbers::SmallWholeCount)
      return ScriptNumbers::smallWholeText(U32(whole));
   char* const buffer = state.nativeTexts[slot];
   if (U32(whole) < ScriptNumbers::SmallWholeCount)
      std::memcpy(buffer, ScriptNumbers::smallWholeText(U32(whole)), ScriptNumbers::SmallWholeSize);
   else
      writeWholeText(buffer, whole);
   return buffer;
}

/// The text a native call hands over in argument slot 'slot' for the value argumentValue gave
/// ('whole' when 'text' is null; a number's text written into 'buffer'). A function that only
/// reads its texts ('readsOnly') is handed a variable's own text, as the interpreter hands it.
inline const char* nativeArgumentText(CallState& state, U32 slot, S32 whole, const char* text,
                                      const char* buffer, bool readsOnly)
{
   if (!text)
      return nativeWholeText(state, slot, whole, readsOnly);
   if (text == buffer || readsOnly)
      return text;
   // Another text is copied, as the interpreter copies each argument: the call may run script that
   // changes a variable, and the native may write into its argument (nextToken ends its token
   // there), which must not reach a variable or the code's constant.
   state.texts[slot].assign(text);
   return state.texts[slot].c_str();
}

/// A region's call of getWord stored into a local or read as a number ('at'), taken without the
/// call when its list is one the float writer put out: the word as the function finds it, with the
/// value it reads as. False, with nothing changed, for any other call.
__attribute__((noinline)) bool takeWrittenWord(const Instruction& at, S64* ints, F64* floats, U32 intTop,
                                               U32 floatTop, U32* itop, U32* ftop, const LoopRun& run)
{
   const Site& site = *at.callSite;
   CallState& state = *at.callState;
   // The list a local's text, the index a whole number or a local holding one (most such calls);
   // a word list goes the call's way at once.
   const Argument& listArgument = site.arguments[0];
   const Argument& indexArgument = site.arguments[1];
   const Dictionary::Entry* const listLocal = state.entries[0];
   if (listArgument.form != Argument::Local || listLocal->type != Dictionary::Entry::TypeInternalString)
      return false;
   const char* const list = listLocal->textBuffer;
   if (!ScriptText::mayListNumbers(list))
      return false;
   S32 index;
   if (indexArgument.form == Argument::Whole)
      index = indexArgument.whole;
   else if (indexArgument.form != Argument::Local || !localWhole(state.entries[1], &index))
      return false;
   const char* word;
   U32 length;
   F32 value;
   if (!ScriptText::writtenWordOf(list, index, &word, &length, &value))
      return false;
   *itop = intTop;
   *ftop = floatTop;
   enterCall(run, site, intTop, floatTop);
   S32 wordWhole;
   const bool wholeKnown = ScriptNumbers::WrittenList::writtenWhole(value, &wordWhole);
   if (at.conversion == ToFloat)
   {
      floats[++*ftop] = F64(value);
      return true;
   }
   // A store of a word whose readings are known takes it from the list, even the destination's
   // own (see setReadText).
   if (at.conversion == ToLocal && wholeKnown)
   {
      at.entry->setReadText(word, length, value, wordWhole);
      return true;
   }
   // The word is copied out first: the list may be the destination's own text.
   char text[ScriptNumbers::KnownTexts::MaxLength + 1];
   std::memcpy(text, word, length);
   text[length] = 0;
   if (at.conversion == ToInt)
      ints[++*itop] = wholeKnown ? wholeToInt(wordWhole) : stringToInt(text);
   else
      at.entry->setStringValue(text);
   return true;
}

/// The texts a region's call of a native function hands over, as the interpreter hands them: whole
/// numbers written, other texts copied, or a variable's own text for a function that only reads
/// them ('readsOnly'). From argument slot 'first' on (a method's object is slot 1). False when the
/// interpreter must make the call.
[[gnu::always_inline]] inline bool nativeArguments(const Instruction& at, CallState& state, U32 first,
                                                   const S64* ints, const F64* floats, U32 argumentIntTop,
                                                   U32 argumentFloatTop, const LoopRun& run, bool readsOnly)
{
   const Site& site = *at.callSite;
   const U32 count = U32(site.arguments.size());
   const char** const texts = state.nativeArgv;
   texts[0] = site.name;
   for (U32 i = first; i <= count; i++)
   {
      const Argument& argument = site.arguments[i - 1];
      const Dictionary::Entry* const local = state.entries[i - 1];
      S32 whole = 0;
      if (argument.form == Argument::Local && localWhole(local, &whole))
      {
         texts[i] = nativeWholeText(state, i, whole, readsOnly);
         continue;
      }
      // Most of a reading function's arguments: a variable's own text, or a constant.
      if (readsOnly && argument.form == Argument::Local &&
          local->type == Dictionary::Entry::TypeInternalString)
      {
         texts[i] = local->textBuffer;
         continue;
      }
      if (argument.form == Argument::Whole)
      {
         texts[i] = nativeWholeText(state, i, argument.whole, readsOnly);
         continue;
      }
      const char* text = nullptr;
      const Dictionary::Entry* held = nullptr;
      char* const buffer = state.nativeTexts[i];
      if (!argumentValue(argument, local, ints, floats, argumentIntTop, argumentFloatTop, run.elements,
                         buffer, &whole, &text, &held))
         return false;
      texts[i] = nativeArgumentText(state, i, whole, text, buffer, readsOnly);
   }
   return true;
}

/// Whether the region's call 'at' of the native function 'entry' is a getWord whose written word
/// may be taken without the call (see takeWrittenWord).
inline bool takesWrittenWord(const Instruction& at, const NamespaceEntry* entry)
{
   constexpr U32 TakesWord = 1u << ToLocal | 1u << ToInt | 1u << ToFloat;
   return __builtin_expect(entry->cb.mStringCallbackFunc == ScriptText::sGetWord, 0) &&
          (TakesWord >> at.conversion & 1) && at.callSite->kind == CallFunction &&
          at.callSite->arguments.size() == 2;
}

/// Lets the region's call 'at' of the native function 'entry', found callable under the namespaces'
/// 'changeCount', take the lean path from now on when it may: a call of one that only reads its
/// arguments (and a method's object) and runs no script, for any script running. A plain
/// function's find depends on the namespaces alone; a method's on its object's namespace as well,
/// 'object's here, which the call's object must have: the site's kind picks the path once here.
inline void keepReading(const Instruction& at, const NamespaceEntry* entry, U32 changeCount,
                        const SimObject* object)
{
   CallState& state = *at.callState;
   const U32 kind = at.callSite->kind;
   if ((kind != CallFunction && kind != CallMethod) || !entry->mReadsTextsOnly || entry->mToolOnly)
      return;
   state.reading = entry;
   state.readingCall = kind == CallMethod ? callReadingMethodFromRegion : callReadingFromRegion;
   state.readingAt = changeCount;
   state.readingScope = kind == CallMethod ? methodsNamespaceOf(object) : nullptr;
   state.readsWord = takesWrittenWord(at, entry);
}

/// Makes the call of the native function 'entry' with the texts in state.nativeArgv, on 'object'
/// (held while the call runs) or the interpreter's %this: its result where the words after the
/// call put it.
[[gnu::always_inline]] inline RegionCall makeNativeCall(const Instruction& at, const NamespaceEntry* entry,
                                                        SimObject* object, S64* ints, F64* floats, U32 intTop,
                                                        U32 floatTop, U32* itop, U32* ftop,
                                                        const LoopRun& run)
{
   const Site& site = *at.callSite;
   *itop = intTop;
   *ftop = floatTop;
   enterCall(run, site, intTop, floatTop);
   SimObject* const savedThis = gEvalState.thisObject;
   if (object)
   {
      gEvalState.thisObject = object;
      object->acquireHold();
   }
   const U32 armings = CodeBlock::breakpointArmings();
   callNatively(at, entry, gEvalState.thisObject, U32(site.arguments.size()) + 1, at.callState->nativeArgv,
                ints, floats, itop, ftop);
   gEvalState.thisObject = savedThis;
   if (object)
      object->releaseHold();
   return CodeBlock::breakpointArmings() == armings ? CallMade : CallMadeLeaveAfter;
}

/// The object of the region's method call 'at' as the interpreter finds it (null for none), from
/// its first argument's value, left in 'whole' or 'text' (written into state.wholeTexts[1] for a
/// number): false when the interpreter must make the call.
inline bool methodCallObject(const Instruction& at, const S64* ints, const F64* floats, U32 itop, U32 ftop,
                             const LoopRun& run, S32* whole, const char** text, SimObject** object)
{
   const Site& site = *at.callSite;
   CallState& state = *at.callState;
   // Most objects are a local holding the id as a whole number: as argumentValue hands it over.
   const Dictionary::Entry* const local = state.entries[0];
   const Dictionary::Entry* held = nullptr;
   if (site.arguments[0].form == Argument::Local && local->type == Dictionary::Entry::TypeInternalInt &&
       S32(local->ival) >= 0 && S32(local->ival) < StringStack::WholeArgumentLimit)
      *whole = S32(local->ival);
   else if (!argumentValue(site.arguments[0], local, ints, floats, itop, ftop, run.elements,
                           state.wholeTexts[1], whole, text, &held))
      return false;
   *object = *text ? methodObjectOf(*whole, *text) : methodObjectOfWhole(*whole);
   return true;
}

/// A region's call of the native function 'entry' (see invokeFromRegion). A method call's object
/// came from its first argument's value, 'firstWhole' or 'firstText' (written into
/// state.wholeTexts[1] for a number).
[[gnu::always_inline]] inline RegionCall
callNativeFromRegion(const Instruction& at, const NamespaceEntry* entry, SimObject* object, S32 firstWhole,
                     const char* firstText, S64* ints, F64* floats, U32 intTop, U32 floatTop, U32* itop,
                     U32* ftop, const LoopRun& run)
{
   const Site& site = *at.callSite;
   CallState& state = *at.callState;
   const U32 count = U32(site.arguments.size());
   // The verdict holds while the site finds the same entry under the same namespaces (a tools-only
   // function's depends on the script running).
   const U32 changeCount = Namespace::changeCount();
   if (state.nativeChecked != entry || state.nativeCheckedAt != changeCount || entry->mToolOnly)
   {
      if (!callsNatively(entry, count + 1, at.conversion))
         return CallRefused;
      state.nativeChecked = entry;
      state.nativeCheckedAt = changeCount;
   }
   // Also when the verdict held: a method's call may have come here for an object of another
   // namespace than the one kept.
   keepReading(at, entry, changeCount, object);
   if (takesWrittenWord(at, entry) && takeWrittenWord(at, ints, floats, intTop, floatTop, itop, ftop, run))
      return CallMade;
   // The texts the interpreter hands over: whole numbers written, and texts copied.
   U32 first = 1;
   if (site.kind == CallMethod)
   {
      state.nativeArgv[1] =
          nativeArgumentText(state, 1, firstWhole, firstText, state.wholeTexts[1], entry->mReadsTextsOnly);
      first = 2;
   }
   if (!nativeArguments(at, state, first, ints, floats, intTop + at.intArguments,
                        floatTop + at.floatArguments, run, entry->mReadsTextsOnly))
      return CallRefused;
   return makeNativeCall(at, entry, object, ints, floats, intTop, floatTop, itop, ftop, run);
}

/// A region's call of the script function 'entry' made on the interpreter, with the texts and
/// whole numbers argumentsOf left in 'at's state: the whole numbers go unwritten, in rooms of their
/// own that a trace line writes them into. Returns the result's text.
/// The interpreter's call vector (in state.nativeArgv) and unwritten whole numbers of the texts
/// and whole numbers argumentsOf left in 'at's state, for a call of 'argc' texts.
void interpreterArguments(const Instruction& at, U32 argc, StringStack::ArgumentWholes* wholes)
{
   CallState& state = *at.callState;
   const U32 mask = state.call.wholeMask;
   const char** const argv = state.nativeArgv;
   wholes->mask = mask;
   wholes->referenced = 0;
   argv[0] = at.callSite->name;
   for (U32 i = 1; i < argc; i++)
   {
      argv[i] = state.argv[i];
      if (mask >> (i - 1) & 1)
      {
         state.nativeTexts[i][0] = 0;
         argv[i] = state.nativeTexts[i];
         wholes->values[i] = state.wholes[i];
      }
   }
}

const char* interpretFromRegion(const Instruction& at, NamespaceEntry* entry)
{
   const WholeCall& call = at.callState->call;
   StringStack::ArgumentWholes wholes;
   interpreterArguments(at, call.argc, &wholes);
   return interpretCall(entry, at.callSite->name, call.argc, at.callState->nativeArgv,
                        call.wholeMask ? &wholes : nullptr, false);
}

/// Puts the result of the region's call 'at' of the script function 'entry' (call.number when
/// call.numberHeld, else call.text) where the words after the call put it.
inline void placeScriptResult(const Instruction& at, const NamespaceEntry* entry, const WholeCall& call,
                              S64* ints, F64* floats, U32* itop, U32* ftop)
{
   switch (at.conversion)
   {
   case ToInt:
      ints[++*itop] = call.numberHeld ? wholeToInt(call.number) : stringToInt(call.text);
      break;
   case ToFloat:
      floats[++*ftop] = call.numberHeld ? wholeToFloat(call.number) : stringToFloat(call.text);
      break;
   case ToTextTest:
   {
      char text[ScriptNumbers::TextSize];
      if (call.numberHeld)
         ScriptNumbers::formatInt(text, call.number);
      ints[++*itop] = textsEqualNoCase(call.numberHeld ? text : call.text, at.text);
      break;
   }
   case ToLocal:
      if (!call.numberHeld)
         at.entry->setStringValue(call.text);
      else if (!storeWholeQuickly(at.entry, call.number))
      {
         char text[ScriptNumbers::TextSize];
         ScriptNumbers::formatInt(text, call.number);
         at.entry->setStringValue(text);
      }
      break;
   case ToJoin:
      if (!call.numberHeld)
         joinCallText(call.text, at.joinStarts);
      else
      {
         char text[ScriptNumbers::TextSize];
         ScriptNumbers::formatInt(text, call.number);
         joinCallText(text, at.joinStarts);
      }
      break;
   case ToArgument:
      if (!call.numberHeld)
         storeCalledResult(at, entry, call.text);
      else
      {
         char text[ScriptNumbers::TextSize];
         ScriptNumbers::formatInt(text, call.number);
         storeCalledResult(at, entry, text);
      }
      break;
   // A result nobody takes; a loop's calls are not the result of another, nor stored into a
   // global or a field.
   case ToNone:
   case ToGlobal:
   case ToField:
   case PassOn:
   case PassOnText:
      break;
   }
}

/// Runs the script function 'entry' of 'call' (its arguments set) on the whole-function code where
/// that takes it; false where the interpreter must make the call. A function whose code never runs
/// whole goes to the interpreter at once, and so do its later calls.
bool ranWhole(NamespaceEntry* entry, WholeCall& call)
{
   if (entry->mNeverWhole || !runWhole(call))
   {
      entry->mNeverWhole = entry->mNeverWhole || call.neverWhole;
      return false;
   }
   return true;
}

/// A region's `%obj.call(%method, ...)` ('at', of the native 'entry' on 'object') of a script
/// method, made as the interpreter makes it: the method call itself (whole where its code runs so),
/// the object's id for %this and the arguments after the name (Con::methodCallByName decides, as
/// the native would find the method). CallRefused, with nothing changed, for any other call (the
/// native makes it), or one whose result the call around it takes.
__attribute__((noinline)) RegionCall callByNameFromRegion(const Instruction& at, SimObject* object, S64* ints,
                                                          F64* floats, U32* itop, U32* ftop,
                                                          const LoopRun& run)
{
   const Site& site = *at.callSite;
   CallState& state = *at.callState;
   WholeCall& call = state.call;
   if (at.conversion == ToArgument || !argumentsOf(at, ints, floats, *itop, *ftop, run, &call.wholeMask))
      return CallRefused;
   U32 argc = U32(site.arguments.size()) + 1;
   StringStack::ArgumentWholes wholes;
   interpreterArguments(at, argc, &wholes);
   const char* name = site.name;
   NamespaceEntry* const method =
       Con::methodCallByName(object, &name, &argc, state.nativeArgv, &wholes.mask, wholes.values);
   if (!method)
      return CallRefused;
   const U32 intTop = *itop - at.intArguments;
   const U32 floatTop = *ftop - at.floatArguments;
   enterCall(run, site, intTop, floatTop);
   SimObject* const savedThis = gEvalState.thisObject;
   gEvalState.thisObject = object;
   // The call may delete its object: held until its result is placed, as the interpreter holds it.
   object->acquireHold();
   const U32 armings = CodeBlock::breakpointArmings();
   call.block = method->mCode;
   call.offset = method->mFunctionOffset;
   call.thisNamespace = method->mNamespace;
   call.argc = argc;
   call.argv = state.nativeArgv;
   call.wholes = wholes.values;
   call.wholeMask = wholes.mask;
   call.methodObject = object;
   call.numberWanted = at.conversion != ToNone;
   call.depthLeft = run.depthLeft;
   if (!method->mFunctionOffset || !method->mCode || !ranWhole(method, call))
   {
      call.text = interpretCall(method, name, argc, state.nativeArgv, wholes.mask ? &wholes : nullptr, false);
      call.numberHeld = false;
   }
   gEvalState.thisObject = savedThis;
   *itop = intTop;
   *ftop = floatTop;
   placeScriptResult(at, method, call, ints, floats, itop, ftop);
   object->releaseHold();
   return CodeBlock::breakpointArmings() == armings ? CallMade : CallMadeLeaveAfter;
}

/// A region's call of the script function 'entry' (see invokeFromRegion) on 'object' (null for a
/// plain function), out of the way of the native calls' path.
__attribute__((noinline)) RegionCall callScriptFromRegion(const Instruction& at, NamespaceEntry* entry,
                                                          SimObject* object, S64* ints, F64* floats,
                                                          U32* itop, U32* ftop, const LoopRun& run)
{
   const Site& site = *at.callSite;
   CallState& state = *at.callState;
   const U32 intTop = *itop - at.intArguments;
   const U32 floatTop = *ftop - at.floatArguments;
   if (!entry->mFunctionOffset || !entry->mCode)
      return CallRefused;
   WholeCall& call = state.call;
   call.block = entry->mCode;
   call.offset = entry->mFunctionOffset;
   call.thisNamespace = entry->mNamespace;
   call.argc = U32(site.arguments.size()) + 1;
   call.methodObject = object;
   call.numberWanted = at.conversion != ToNone;
   call.depthLeft = run.depthLeft;
   enterCall(run, site, intTop, floatTop);
   SimObject* const savedThis = gEvalState.thisObject;
   if (object)
      gEvalState.thisObject = object;
   // Straight from the arguments' sources when the function's last verdict holds for this object;
   // else through their texts, as the interpreter's call hands them over: on the whole-function
   // code when it takes them, else on the interpreter (a function that makes objects, prints or
   // calls other natives), as its call runs there.
   const U32 armings = CodeBlock::breakpointArmings();
   // A function whose code never runs whole goes to the interpreter at once (and is no known callee).
   RegionRun ran = Refused;
   if (entry->mNeverWhole)
      state.callee = RegionCallee();
   else
      ran = runForRegion(call, at, ints, floats, *itop, *ftop, run.elements);
   bool interpreted = false;
   if (ran != Ran)
   {
      if (!argumentsOf(at, ints, floats, *itop, *ftop, run, &call.wholeMask))
      {
         gEvalState.thisObject = savedThis;
         return CallRefused;
      }
      call.argv = state.argv;
      call.wholes = state.wholes;
      if (!ranWhole(entry, call))
      {
         // The call may delete its object: held until its result is placed, as the interpreter
         // holds it.
         interpreted = true;
         if (object)
            object->acquireHold();
         call.text = interpretFromRegion(at, entry);
         call.numberHeld = false;
      }
   }
   gEvalState.thisObject = savedThis;
   *itop = intTop;
   *ftop = floatTop;
   placeScriptResult(at, entry, call, ints, floats, itop, ftop);
   if (!interpreted)
      return CallMade;
   if (object)
      object->releaseHold();
   return CodeBlock::breakpointArmings() == armings ? CallMade : CallMadeLeaveAfter;
}
} // namespace

void handOnScriptResult(const Instruction& at, const char* returned)
{
   storeCalledResult(at, nullptr, returned);
}

__attribute__((noinline)) RegionCall invokeFromRegion(const Instruction& at, S64* ints, F64* floats,
                                                      U32* itop, U32* ftop, const LoopRun& run)
{
   // What follows may run script or native code: the region's known callees are checked again.
   sCallStretch++;
   const Site& site = *at.callSite;
   CallState& state = *at.callState;
   SimObject* object = nullptr;
   S32 whole = 0;
   const char* text = nullptr;
   if (site.kind == CallMethod &&
       !methodCallObject(at, ints, floats, *itop, *ftop, run, &whole, &text, &object))
      return CallRefused;
   NamespaceEntry* entry = calledEntry(site, state, object);
   if (!entry)
      return CallRefused;
   if (entry->mType == NamespaceEntry::ConsoleFunctionType)
      return callScriptFromRegion(at, entry, object, ints, floats, itop, ftop, run);
   if (__builtin_expect(entry->callsByName() && site.kind == CallMethod, 0))
   {
      const RegionCall made = callByNameFromRegion(at, object, ints, floats, itop, ftop, run);
      if (made != CallRefused)
         return made;
   }
   return callNativeFromRegion(at, entry, object, whole, text, ints, floats, *itop - at.intArguments,
                               *ftop - at.floatArguments, itop, ftop, run);
}

/// The lean path of a plain function's call whose reading native function still holds
/// (CallState::reading): the function runs no script and changes nothing a known callee or an
/// object's find depends on (as in a whole run's call of it), so the stretch goes on.
RegionCall callReadingFromRegion(const Instruction& at, S64* ints, F64* floats, U32* itop, U32* ftop,
                                 const LoopRun& run)
{
   CallState& state = *at.callState;
   const U32 intTop = *itop - at.intArguments;
   const U32 floatTop = *ftop - at.floatArguments;
   if (__builtin_expect(state.readsWord, 0) &&
       takeWrittenWord(at, ints, floats, intTop, floatTop, itop, ftop, run))
      return CallMade;
   if (!nativeArguments(at, state, 1, ints, floats, *itop, *ftop, run, true))
      return CallRefused;
   return makeNativeCall(at, state.reading, nullptr, ints, floats, intTop, floatTop, itop, ftop, run);
}

namespace
{
/// Whether the namespace 'ns', another than the one the site's reading native function was found
/// in, finds it too (objects of several classes that share the method); the namespace remembers
/// its lookups, so that is a probe. Out of line: most calls find their object's namespace kept.
__attribute__((noinline)) bool findsReadingElsewhere(const Instruction& at, const CallState& state,
                                                     Namespace* ns)
{
   return ns && ns->entryNamed(at.callSite->name) == state.reading;
}

/// Whether the method call 'at' on 'object' finds the reading native function the site keeps.
inline bool findsReading(const Instruction& at, const CallState& state, SimObject* object)
{
   Namespace* const ns = methodsNamespaceOf(object);
   return ns == state.readingScope || findsReadingElsewhere(at, state, ns);
}
} // namespace

/// callReadingFromRegion of a method's call: the method holds for an object whose namespace finds
/// it and whose calls are not routed elsewhere; the general path finds it for others.
RegionCall callReadingMethodFromRegion(const Instruction& at, S64* ints, F64* floats, U32* itop, U32* ftop,
                                       const LoopRun& run)
{
   CallState& state = *at.callState;
   const U32 intTop = *itop - at.intArguments;
   const U32 floatTop = *ftop - at.floatArguments;
   SimObject* object = nullptr;
   S32 whole = 0;
   const char* text = nullptr;
   if (!methodCallObject(at, ints, floats, *itop, *ftop, run, &whole, &text, &object) || !object ||
       !findsReading(at, state, object) || routedToComponents(object, at.callSite->name))
      return invokeFromRegion(at, ints, floats, itop, ftop, run);
   state.nativeArgv[1] = nativeArgumentText(state, 1, whole, text, state.wholeTexts[1], true);
   if (!nativeArguments(at, state, 2, ints, floats, *itop, *ftop, run, true))
      return CallRefused;
   return makeNativeCall(at, state.reading, object, ints, floats, intTop, floatTop, itop, ftop, run);
}

bool sCompiledForm = true;
U32 sLoopRuns = 0;
U32 sLoopReadyings = 0;

namespace
{

/// Refused runs in a row (or runs that handed back after few turns) after which a loop is left to
/// the interpreter.
const U32 MaxRefusedRuns = 3;

/// Leaves 'loop' to the interpreter while the namespaces stay as they are once its runs were
/// refused enough times in a row: true when it did.
bool giveUpAfterRefusals(Loop* loop)
{
   if (loop->refusedRuns < MaxRefusedRuns)
      return false;
   loop->givenUp = true;
   loop->givenUpAt = Namespace::changeCount();
   loop->refusedRuns = 0;
   return true;
}

std::unique_ptr<Loop> translateLoop(const CodeBlock* block, const F64* floats, const char* strings, U32 start)
{
   auto loop = std::make_unique<Loop>();
   if (!translateRegion(block, floats, strings, start, loop.get()))
      return nullptr;
   loop->calls.resize(loop->sites.size());
   for (Instruction& instruction : loop->code)
      // A join's text that a call takes waits in the loop's entry too.
      if (instruction.kind == JoinPart && instruction.joinEnds && instruction.conversion == ToArgument)
         instruction.entry = &loop->called;
      // So does the text of an element copied into another element of two indices.
      else if (isJoinedKind(instruction.kind) && instruction.destinationLocal == Argument::CalledLocal)
         instruction.destinationEntry = &loop->called;
      // A field's or a global's text a call takes waits in an entry of its own.
      else if ((instruction.kind == LoopFieldCopy || instruction.kind == LoopGlobalCopy) &&
               instruction.destinationLocal == Argument::FieldLocal)
      {
         while (loop->fieldTexts.size() <= instruction.constantIndex)
            loop->fieldTexts.emplace_back().init(nullptr);
         instruction.destinationEntry = &loop->fieldTexts[instruction.constantIndex];
      }
      else if (instruction.kind == Invoke)
      {
         instruction.callState = &loop->calls[instruction.site];
         instruction.callState->called = &loop->called;
         instruction.callState->fieldTexts = &loop->fieldTexts;
         // A nested call's result goes into the loop's entry; the call around it is the next one.
         if (instruction.nesting || instruction.inJoin)
            loop->makesCallsAfterCalls = true;
         if (instruction.conversion == ToArgument)
            instruction.entry = &loop->called;
         if (instruction.nesting)
         {
            // The next call nested less deeply (a second call in the same arguments comes first).
            const Instruction* outer = &instruction + 1;
            while (outer->kind != Invoke || outer->nesting >= instruction.nesting)
               outer++;
            const std::vector<Argument>& arguments = outer->callSite->arguments;
            instruction.callState->outer = outer;
            instruction.callState->outerElements =
                std::any_of(arguments.begin(), arguments.end(),
                            [](const Argument& argument) { return argument.form == Argument::Element; });
         }
      }
   return loop;
}
} // namespace

struct LoopTable
{
   /// By start: the loop, or null where no loop can be translated.
   std::unordered_map<U32, std::unique_ptr<Loop>> loops;
   /// The last start asked for, to skip the search in a loop that keeps jumping back.
   U32 lastStart = ~0u;
   Loop* lastLoop = nullptr;
};

void destroyLoops(LoopTable* table)
{
   delete table;
}

bool runLoop(CodeBlock* block, const F64* floats, LoopRun& run)
{
   if (!sCompiledForm)
      return false;
   LoopTable*& table = block->compiled.loops;
   if (!table)
      table = new LoopTable;
   Loop* loop;
   if (table->lastStart == run.ip)
      loop = table->lastLoop;
   else
   {
      auto found = table->loops.find(run.ip);
      if (found == table->loops.end())
         found = table->loops.emplace(run.ip, translateLoop(block, floats, run.strings, run.ip)).first;
      loop = found->second.get();
      table->lastStart = run.ip;
      table->lastLoop = loop;
   }
   // Calls and objects' making run only in a function's body; a loop whose calls were refused in a row, or
   // that handed back after few turns, is left to the interpreter.
   if (!loop || ((!loop->sites.empty() || loop->makesObjects) && !run.inFunction) ||
       (loop->givenUp && loop->givenUpAt == Namespace::changeCount()))
   {
      block->compiled.untranslatedLoop = run.ip;
      return false;
   }
   for (const U32 ip : loop->lineStarts)
      if (block->code[ip] == OP_BREAKPOINT)
         return false;
   if (run.intTop + loop->intDepth >= ValueStackSize || run.floatTop + loop->floatDepth >= ValueStackSize)
      return false;
   // A native function the loop calls may reach the loop again: that run is the interpreter's.
   if (loop->running)
      return false;
   // The last run, which left on a value past its first word, made progress when the interpreter
   // made a variable since; else it counts as refused, and may leave the loop to the interpreter
   // from this turn on.
   if (loop->judgeLastRun)
   {
      loop->judgeLastRun = false;
      loop->refusedRuns = variableCount() > loop->variablesAtLeave ? 0 : loop->refusedRuns + 1;
      if (giveUpAfterRefusals(loop))
         return false;
   }
   sLoopRuns++;
   run.block = block;
   loop->running = true;
   runRegion(*loop, run);
   loop->running = false;
   giveUpAfterRefusals(loop);
   return true;
}
} // namespace ScriptMachine
