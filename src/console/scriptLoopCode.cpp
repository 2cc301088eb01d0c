// The loop regions of the compiled form (see scriptLoopCode.h): their runs on the interpreter's
// variables, from its backward jump until they hand back, and the small loop that runs their
// instructions (compiledForm.cpp translates them). Every instruction does what the interpreter's handlers do
// with the same words, on the same number stacks and the same variable entries; an instruction that cannot
// finish alone leaves before it has changed anything, with the stacks as the interpreter would have them at
// its first word.

#include "console/scriptLoopCode.h"

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "console/globalArrays.h"
#include "console/numericCode.h"
#include "console/scriptFieldAccess.h"
#include "console/scriptNumericCalls.h"
#include "console/simObject.h"
#include "console/stringStack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ScriptLoopCode
{
bool sEnabled = true;
U32 sRunCount = 0;

namespace
{
using namespace NumericCode;

/// The call of a site: the function it found last, and what the run under way hands over.
struct CallState
{
   /// Per argument, the entry of its local (or of its index local) in the run under way.
   std::vector<Dictionary::Entry*> entries;
   /// The function found under the namespaces' 'changeCount' in 'scope' (an object's namespace).
   U32 changeCount = 0;
   const void* scope = nullptr;
   NamespaceEntry* entry = nullptr;
   /// The call handed to the whole-function code, with its argument texts and whole numbers: kept
   /// from call to call (made afresh, it is cleared each time).
   ScriptNumericCalls::Call call;
   const char* argv[StringStack::MaxArgs] = {};
   S32 wholes[StringStack::MaxArgs] = {};
};

/// A translated region and what its runs keep.
struct Loop : Translated
{
   /// Per call site, its state.
   std::vector<CallState> calls;
   /// Runs that left at a call the whole-function code refused after few calls it took, one after
   /// the other: from a few on, the loop is left to the interpreter while the namespaces stay as
   /// they are ('givenUpAt').
   U32 refusedRuns = 0;
   bool givenUp = false;
   U32 givenUpAt = 0;
};

/// Refused runs in a row after which a loop that calls is left to the interpreter, and the calls
/// a run that ends at a refusal must have made not to count as one.
const U32 MaxRefusedRuns = 3;
const U32 CallsOfAUsefulRun = 16;
const U32 MaxLocals = 64;

std::unique_ptr<Loop> translateLoop(const CodeBlock* block, const F64* floats, const char* strings, U32 start)
{
   auto loop = std::make_unique<Loop>();
   if (!translateRegion(block, floats, strings, start, loop.get()))
      return nullptr;
   loop->calls.resize(loop->sites.size());
   return loop;
}

/// What a LocalFloatBinary of 'operation' gives for 'local' and the stack top 'top'.
inline F64 floatOperation(U8 operation, const Dictionary::Entry* local, F64 top)
{
   const F64 value = local->fval;
   // The sum first: it is the usual one.
   if (operation == OP_FLOAT_ADD)
      return value + top;
   if (operation == OP_FLOAT_SUB)
      return value - top;
   return operation == OP_FLOAT_MUL ? value * top : value / top;
}

/// ScriptOpcodes::floatToInt of floatOperation's value. A sum or difference of a local holding a
/// whole number from 0 below 2^24 (its float is that number) and a whole 'top' below 2^52 is exact
/// either way: it is taken on the integers, so that a loop's turn does not wait on the local's
/// conversions to and from float ("%sum = (%sum + %x) % 7").
inline S64 integerOfOperation(U8 operation, const Dictionary::Entry* local, F64 top)
{
   if (local->type == Dictionary::Entry::TypeInternalInt && local->ival < (1u << 24) &&
       (operation == OP_FLOAT_ADD || operation == OP_FLOAT_SUB) && std::fabs(top) < 4503599627370496.0)
   {
      const S64 whole = S64(top);
      if (F64(whole) == top)
         return operation == OP_FLOAT_ADD ? S64(local->ival) + whole : S64(local->ival) - whole;
   }
   return ScriptOpcodes::floatToInt(floatOperation(operation, local, top));
}

/// A float index that writes as a whole number: from 0 below a million (six significant digits, as
/// a float variable's text has).
/// Kept inline: the element handlers run it on every turn.
[[gnu::always_inline]] inline bool wholeIndex(const Dictionary::Entry* local, S32* index)
{
   const F32 value = local->fval;
   if (local->type != Dictionary::Entry::TypeInternalFloat || !(value >= 0.0f && value < 1.0e6f) ||
       std::signbit(value) || F32(S32(value)) != value)
      return false;
   *index = S32(value);
   return true;
}

/// The float a Float element holds.
inline F32 elementFloat(U32 bits)
{
   F32 value;
   std::memcpy(&value, &bits, sizeof(value));
   return value;
}
inline F32 elementFloat(const Dictionary::Element* element)
{
   return elementFloat(element->bits);
}

/// The local kept at its place in the frame, as Run::findLocal finds it: null when it is not there
/// yet or is not an internal variable.
inline Dictionary::Entry* placedLocal(Dictionary::Entry* slot)
{
   return slot->name && slot->type < 0 ? slot : nullptr;
}

/// Readies 'instruction' for a run on the locals 'entries' (null where not found): it runs
/// 'handler', or leaves to the interpreter at once when a local it uses is not there or a store it
/// does must take the full path. Nothing a loop runs changes either during the run.
void prepare(Loop& loop, Instruction& instruction, Dictionary::Entry* const* entries, const void* handler,
             const void* leave, const Dictionary* elements, const void* globalHandler)
{
   instruction.address = handler;
   if (instruction.kind == Invoke)
   {
      // Every local the call reads is there; the one it stores into takes any text.
      const Site& site = loop.sites[instruction.site];
      CallState& state = loop.calls[instruction.site];
      bool runs = true;
      state.entries.assign(site.arguments.size(), nullptr);
      for (size_t i = 0; i < site.arguments.size(); i++)
      {
         const Argument& argument = site.arguments[i];
         if (argument.form == Argument::Element && !elements)
            runs = false;
         if (argument.form == Argument::Local ||
             (argument.form == Argument::Element && argument.index == Argument::Local))
         {
            state.entries[i] = entries[argument.local];
            runs = runs && state.entries[i];
         }
      }
      if (instruction.conversion == ToLocal)
      {
         Dictionary::Entry* const entry = entries[instruction.local];
         instruction.entry = entry;
         runs = runs && entry && !entry->isConstant && !entry->notify;
      }
      if (!runs)
         instruction.address = leave;
      return;
   }
   if (!selectsLocal(instruction.kind))
      return;
   if (isElementKind(instruction.kind) && instruction.globalBase)
      instruction.address = globalHandler;
   else if (isElementKind(instruction.kind) && !elements)
   {
      instruction.address = leave;
      return;
   }
   Dictionary::Entry* const entry = entries[instruction.local];
   instruction.entry = entry;
   bool runs = entry && (!storesLocal(instruction.kind) || ScriptVariables::isPlainNumberVariable(entry)) &&
               (!isElementKind(instruction.kind) || entry->type < 0);
   if (instruction.kind == LocalLocalBinary || instruction.kind == LocalFloatToIntConstBinaryStore)
   {
      instruction.firstEntry = entries[instruction.firstLocal];
      runs = runs && instruction.firstEntry;
   }
   if (!runs)
      instruction.address = leave;
}

/// The text a call binds for a variable's value: a whole number "%d" writes (below the interpreter's
/// limit for such arguments) as 'whole', a text as 'text'; false for a number written otherwise.
inline bool variableArgument(const Dictionary::Entry* variable, S32* whole, const char** text)
{
   if (variable->type == Dictionary::Entry::TypeInternalString)
   {
      *text = variable->textValue();
      return true;
   }
   if (variable->type == Dictionary::Entry::TypeInternalInt)
      *whole = S32(variable->ival);
   else if (variable->type != Dictionary::Entry::TypeInternalFloat ||
            !ScriptNumbers::printsAsInteger(F64(variable->fval), Dictionary::Entry::TextPrecision, whole))
      return false;
   return *whole > -StringStack::WholeArgumentLimit && *whole < StringStack::WholeArgumentLimit;
}

/// The element argument's text, as the selection of the joined name finds the element.
bool elementArgument(const Argument& argument, const Dictionary::Entry* indexLocal, const S64* ints, U32 itop,
                     Dictionary* elements, S32* whole, const char** text)
{
   S32 index;
   if (argument.index == Argument::Int)
      index = S32(ints[itop - argument.depth]);
   else if (indexLocal->type == Dictionary::Entry::TypeInternalInt)
      index = S32(indexLocal->ival);
   else if (!wholeIndex(indexLocal, &index))
      return false;
   if (U32(index) >= U32(Dictionary::MaxElementIndex))
      return false;
   const Dictionary::Element* element = elements->elementAt(argument.base, U32(index));
   if (!element || element->kind == Dictionary::Element::Missing)
      return false;
   if (element->kind == Dictionary::Element::Variable)
      return variableArgument(elements->elementVariable(argument.base, U32(index)), whole, text);
   if (element->kind == Dictionary::Element::Integer)
      *whole = S32(element->bits);
   else if (!ScriptNumbers::printsAsInteger(F64(elementFloat(element)), Dictionary::Entry::TextPrecision,
                                            whole))
      return false;
   return *whole > -StringStack::WholeArgumentLimit && *whole < StringStack::WholeArgumentLimit;
}

/// The function a loop's call reaches, as the interpreter finds it, with the object of a method
/// call; null when the call is one the interpreter must make (no object, a method routed to
/// components, no function).
NamespaceEntry* calledEntry(const Site& site, CallState& state, const char* const* argv, U32 wholeMask,
                            const S32* wholes, SimObject** object)
{
   Namespace* scope = nullptr;
   if (site.kind == CallMethod)
   {
      if (wholeMask & 1)
         *object = wholes[1] >= 0 ? ScriptFieldAccess::objectOfId(wholes[1]) : nullptr;
      else
         *object = std::strchr(argv[1], ' ') ? nullptr : ScriptFieldAccess::objectOfText(argv[1]);
      if (!*object || !(scope = (*object)->getNamespace()))
         return nullptr;
      S32 routing = 0;
      if ((*object)->handlesConsoleMethod(site.name, &routing) && routing == -2)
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

/// Makes the call of 'at' when the whole-function code takes it: its arguments off the stacks
/// (their tops in 'itop' and 'ftop') and its result where the words after the call put it. False,
/// with nothing changed, when the interpreter must make it.
__attribute__((noinline)) bool invoke(Loop& loop, const Instruction& at, S64* ints, F64* floats, U32* itop,
                                      U32* ftop, Dictionary* elements, const Run& run)
{
   const Site& site = loop.sites[at.site];
   CallState& state = loop.calls[at.site];
   const U32 count = U32(site.arguments.size());
   const char** const argv = state.argv;
   S32* const wholes = state.wholes;
   U32 wholeMask = 0;
   argv[0] = site.name;
   for (U32 i = 0; i < count; i++)
   {
      const Argument& argument = site.arguments[i];
      S32 whole = 0;
      const char* text = nullptr;
      switch (argument.form)
      {
      case Argument::Local:
         if (!variableArgument(state.entries[i], &whole, &text))
            return false;
         break;
      case Argument::Whole:
         whole = argument.whole;
         break;
      case Argument::Text:
         text = argument.text;
         break;
      case Argument::Int:
         // As INT_TO_STRING writes it.
         whole = S32(ints[*itop - argument.depth]);
         if (whole <= -StringStack::WholeArgumentLimit || whole >= StringStack::WholeArgumentLimit)
            return false;
         break;
      case Argument::Float:
         if (!ScriptNumbers::printsAsInteger(floats[*ftop - argument.depth], 9, &whole))
            return false;
         break;
      case Argument::Element:
         if (!elementArgument(argument, state.entries[i], ints, *itop, elements, &whole, &text))
            return false;
         break;
      case Argument::Called:
         // A loop's calls do not nest: none is another's argument.
         return false;
      }
      if (text)
         argv[i + 1] = text;
      else
      {
         argv[i + 1] = "";
         wholes[i + 1] = whole;
         wholeMask |= 1u << i;
      }
   }
   SimObject* object = nullptr;
   NamespaceEntry* entry = calledEntry(site, state, argv, wholeMask, wholes, &object);
   if (!entry || entry->mType != NamespaceEntry::ConsoleFunctionType || !entry->mFunctionOffset ||
       !entry->mCode)
      return false;
   const U32 intTop = *itop - at.intArguments;
   const U32 floatTop = *ftop - at.floatArguments;
   ScriptNumericCalls::Call& call = state.call;
   call.block = entry->mCode;
   call.offset = entry->mFunctionOffset;
   call.thisNamespace = entry->mNamespace;
   call.argc = count + 1;
   call.argv = argv;
   call.wholeMask = wholeMask;
   call.wholes = wholes;
   call.methodObject = object;
   call.numberWanted = at.conversion != ToNone;
   call.depthLeft = run.depthLeft;
   // As the interpreter makes the call: the stacks without the arguments, the caller's frame at
   // the call, the object as %this's.
   gIntStackTop = intTop;
   gFloatStackTop = floatTop;
   if (Dictionary* frame = gEvalState.currentFrame())
   {
      frame->code = run.block;
      frame->ip = site.callIp;
   }
   SimObject* const savedThis = gEvalState.thisObject;
   if (object)
      gEvalState.thisObject = object;
   const bool ran = ScriptNumericCalls::run(call);
   gEvalState.thisObject = savedThis;
   if (!ran)
      return false;
   *itop = intTop;
   *ftop = floatTop;
   switch (at.conversion)
   {
   case ToInt:
      ints[++*itop] =
          call.numberHeld ? S64(U32(call.number)) : S64(U32(ScriptNumbers::parseSaturatedInt(call.text)));
      break;
   case ToFloat:
      floats[++*ftop] = call.numberHeld ? F64(F32(call.number)) : F64(ScriptNumbers::parseFloat(call.text));
      break;
   case ToLocal:
      if (!call.numberHeld)
         at.entry->setStringValue(call.text);
      else if (!ScriptVariables::storeWholeQuickly(at.entry, call.number))
      {
         char text[ScriptNumbers::TextSize];
         ScriptNumbers::formatInt(text, call.number);
         at.entry->setStringValue(text);
      }
      break;
   case ToNone:
   // A loop's calls are not the argument or the result of another.
   case PassOn:
   case ToArgument:
      break;
   }
   return true;
}

/// Runs 'loop' from its first instruction until it leaves.
void execute(Loop& loop, Run& run)
{
   // In the order handlerOf numbers them; a loop has none of a whole function's own kinds.
#define LEAVE_ADDRESS(family, name, operation) &&Leave,
   static void* const sHandlers[] = {KIND_HANDLERS(HANDLER_ADDRESS, LEAVE_ADDRESS)};
#undef LEAVE_ADDRESS
   static_assert(sizeof(sHandlers) / sizeof(sHandlers[0]) == sHandlerCount,
                 "one handler per kind and operation");
   Dictionary::Entry* entries[MaxLocals];
   for (U32 i = 0; i < loop.locals.size(); i++)
      entries[i] = run.slots && loop.places[i] >= 0 ? placedLocal(run.slots + loop.places[i])
                                                    : run.findLocal(run.context, loop.locals[i]);
   Dictionary* const elements = run.elements;
   // The global element kinds' handlers, in the order of ElementLoadInt .. ElementStoreFloatDrop.
   static void* const sGlobalHandlers[] = {&&GlobalLoadInt,    &&GlobalLoadFloat,    &&GlobalStoreInt,
                                           &&GlobalStoreFloat, &&GlobalStoreIntDrop, &&GlobalStoreFloatDrop};
   static_assert(sizeof(sGlobalHandlers) / sizeof(sGlobalHandlers[0]) ==
                     ElementStoreFloatDrop - ElementLoadInt + 1,
                 "one handler per element kind");
   for (Instruction& instruction : loop.code)
      prepare(loop, instruction, entries, sHandlers[instruction.handler], &&Leave, elements,
              isElementKind(instruction.kind) ? sGlobalHandlers[instruction.kind - ElementLoadInt] : nullptr);
   GlobalArrays* const globals = gEvalState.globalVars.globalArrays();
   GlobalArrays::Array* array;
   GlobalArrays::Element* bare;
   const Instruction* const code = loop.code.data();
   const Instruction* at = code;
   S64* const ints = gIntStack;
   F64* const floats = gFloatStack;
   U32 itop = run.intTop;
   U32 ftop = run.floatTop;
   Dictionary::Entry* selected = nullptr;
   Dictionary::Entry* local;
   // The element selected last, whose joined name the interpreter's selection leaves on the
   // string stack: it is written there once, as the loop leaves.
   S32 lastElement = -1;
   // The instruction that selected it: its indexed base or global base.
   const Instruction* lastAt = nullptr;
   Dictionary::Element* element;
   Dictionary::Entry* variable;
   S32 index;
   // The calls the run made.
   U32 callsMade = 0;

#define DISPATCH goto * at->address
#define NEXT_INSTRUCTION                                                                                     \
   do                                                                                                        \
   {                                                                                                         \
      ++at;                                                                                                  \
      DISPATCH;                                                                                              \
   } while (0)
#define JUMP_IF(condition)                                                                                   \
   do                                                                                                        \
   {                                                                                                         \
      at = (condition) ? at->jumpTo : at + 1;                                                                \
      DISPATCH;                                                                                              \
   } while (0)
#define SELECT_LOCAL local = at->entry

#define STORE(label, store, value)                                                                           \
   label:                                                                                                    \
   SELECT_LOCAL;                                                                                             \
   ScriptVariables::store(local, value);                                                                     \
   selected = local;                                                                                         \
   NEXT_INSTRUCTION;
#define LOCAL_FLOAT_BINARY(family, name, op)                                                                 \
   family##name : SELECT_LOCAL;                                                                              \
   selected = local;                                                                                         \
   floats[ftop] = F64(local->fval) op floats[ftop];                                                          \
   NEXT_INSTRUCTION;
#define LOCAL_LOCAL_BINARY(family, name, op)                                                                 \
   family##name : SELECT_LOCAL;                                                                              \
   selected = local;                                                                                         \
   floats[++ftop] = F64(local->fval) op F64(at->firstEntry->fval);                                           \
   NEXT_INSTRUCTION;
#define LOCAL_CONST_BINARY(family, name, op)                                                                 \
   family##name : SELECT_LOCAL;                                                                              \
   selected = local;                                                                                         \
   floats[++ftop] = F64(local->fval) op at->floatValue;                                                      \
   NEXT_INSTRUCTION;
#define LOCAL_CONST_BINARY_STORE(family, name, op)                                                           \
   family##name : SELECT_LOCAL;                                                                              \
   selected = local;                                                                                         \
   ScriptVariables::storeFloatPlain(local, F32(F64(local->fval) op at->floatValue));                         \
   NEXT_INSTRUCTION;
#define FLOAT_TO_INT_CONST_BINARY(family, name, expression)                                                  \
   family##name:                                                                                             \
   {                                                                                                         \
      const S64 x = ScriptOpcodes::floatToInt(floats[ftop--]);                                               \
      const S64 y = at->intValue;                                                                            \
      ints[++itop] = (expression);                                                                           \
      NEXT_INSTRUCTION;                                                                                      \
   }
// The store of an integer operation on a constant and the integer 'integer' of the float work.
#define CONST_BINARY_STORE(label, integer, expression)                                                       \
   label:                                                                                                    \
   {                                                                                                         \
      const S64 x = (integer);                                                                               \
      const S64 y = at->intValue;                                                                            \
      SELECT_LOCAL;                                                                                          \
      ScriptVariables::storeIntPlain(local, S32(expression));                                                \
      selected = local;                                                                                      \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define FLOAT_TO_INT_CONST_BINARY_STORE(family, name, expression)                                            \
   CONST_BINARY_STORE(family##name, ScriptOpcodes::floatToInt(floats[ftop--]), expression)
#define LOCAL_FLOAT_TO_INT_CONST_BINARY_STORE(family, name, expression)                                      \
   CONST_BINARY_STORE(family##name, integerOfOperation(at->floatOperation, at->firstEntry, floats[ftop--]),  \
                      expression)
#define LOCAL_STEP_COMPARE_JUMP(family, name, op)                                                            \
   family##name:                                                                                             \
   {                                                                                                         \
      SELECT_LOCAL;                                                                                          \
      const F32 value = F32(F64(local->fval) + at->floatValue);                                              \
      ScriptVariables::storeFloatPlain(local, value);                                                        \
      selected = local;                                                                                      \
      JUMP_IF((F64(value) op at->limit) == at->jumpWhen);                                                    \
   }
// The index of an element's load or store: the whole number its local holds, from 0 up to the
// frame's limit; the loop leaves before the instruction for any other value.
#define SELECT_INDEX                                                                                         \
   SELECT_LOCAL;                                                                                             \
   if (local->type == Dictionary::Entry::TypeInternalInt)                                                    \
      index = S32(local->ival);                                                                              \
   else if (!wholeIndex(local, &index))                                                                      \
      goto Leave;                                                                                            \
   if (U32(index) >= U32(Dictionary::MaxElementIndex))                                                       \
      goto Leave;
// The element a load reads as a number, as the selection of the joined name finds it; the loop
// leaves before the instruction when it is missing or holds a bound value.
#define SELECT_ELEMENT_TO_READ                                                                               \
   SELECT_INDEX;                                                                                             \
   element = elements->elementAt(at->base, U32(index));                                                      \
   if (!element || element->kind == Dictionary::Element::Missing)                                            \
      goto Leave;                                                                                            \
   if (element->kind == Dictionary::Element::Variable)                                                       \
   {                                                                                                         \
      variable = elements->elementVariable(at->base, U32(index));                                            \
      if (variable->type >= 0)                                                                               \
         goto Leave;                                                                                         \
   }                                                                                                         \
   NOTE_ELEMENT;
#define NOTE_ELEMENT                                                                                         \
   lastElement = index;                                                                                      \
   lastAt = at;                                                                                              \
   selected = nullptr;
// The bare global element the index selects, as GlobalArrays::select finds it; the loop leaves
// before the instruction when the array or the element's page is not there.
#define SELECT_GLOBAL                                                                                        \
   SELECT_INDEX;                                                                                             \
   array = globals->arrayOf(at->globalBase);                                                                 \
   if (!array || !(bare = GlobalArrays::elementIn(array, U32(index))))                                       \
      goto Leave;
// A global element's number load: a lent entry holding an internal variable, or a bare number; the
// loop leaves for anything else (missing, a text, a bound value).
#define GLOBAL_LOAD(label, push, fromVariable, fromInteger, fromFloat)                                       \
   label:                                                                                                    \
   SELECT_GLOBAL;                                                                                            \
   if (bare->kind == GlobalArrays::Element::Lent)                                                            \
   {                                                                                                         \
      variable = bare->entry;                                                                                \
      if (variable->type >= 0)                                                                               \
         goto Leave;                                                                                         \
      push = fromVariable;                                                                                   \
   }                                                                                                         \
   else if (bare->kind == GlobalArrays::Element::Integer)                                                    \
      push = fromInteger;                                                                                    \
   else if (bare->kind == GlobalArrays::Element::Float)                                                      \
      push = fromFloat;                                                                                      \
   else                                                                                                      \
      goto Leave;                                                                                            \
   NOTE_ELEMENT;                                                                                             \
   NEXT_INSTRUCTION;
// A number store into a global element that holds a number already (lent or bare), as the store
// into the selected entry leaves it; the loop leaves for a missing or text-holding element.
#define GLOBAL_STORE(label, type, kindName, plainStore, value)                                               \
   label:                                                                                                    \
   {                                                                                                         \
      SELECT_GLOBAL;                                                                                         \
      if (bare->kind == GlobalArrays::Element::Lent)                                                         \
      {                                                                                                      \
         variable = bare->entry;                                                                             \
         if (!ScriptVariables::isPlainNumberVariable(variable))                                              \
            goto Leave;                                                                                      \
         ScriptVariables::plainStore(variable, value);                                                       \
      }                                                                                                      \
      else if (bare->kind == GlobalArrays::Element::Integer || bare->kind == GlobalArrays::Element::Float)   \
      {                                                                                                      \
         const type stored = value;                                                                          \
         std::memcpy(&bare->bits, &stored, 4);                                                               \
         bare->kind = GlobalArrays::Element::kindName;                                                       \
      }                                                                                                      \
      else                                                                                                   \
         goto Leave;                                                                                         \
      NOTE_ELEMENT;                                                                                          \
      NEXT_INSTRUCTION;                                                                                      \
   }
// A number store into the element (made when missing), as the store into the variable the joined
// name selects leaves it.
#define ELEMENT_STORE(label, type, kindName, plainStore, value)                                              \
   label:                                                                                                    \
   {                                                                                                         \
      SELECT_INDEX;                                                                                          \
      element = elements->elementAt(at->base, U32(index));                                                   \
      if (element && element->kind == Dictionary::Element::Variable)                                         \
      {                                                                                                      \
         variable = elements->elementVariable(at->base, U32(index));                                         \
         if (!ScriptVariables::isPlainNumberVariable(variable))                                              \
            goto Leave;                                                                                      \
         ScriptVariables::plainStore(variable, value);                                                       \
      }                                                                                                      \
      else                                                                                                   \
      {                                                                                                      \
         if (!element || element->kind == Dictionary::Element::Missing)                                      \
            element = elements->elementForStore(at->base, U32(index));                                       \
         const type stored = value;                                                                          \
         std::memcpy(&element->bits, &stored, 4);                                                            \
         element->kind = Dictionary::Element::kindName;                                                      \
      }                                                                                                      \
      NOTE_ELEMENT;                                                                                          \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define LOCAL_CONST_COMPARE_JUMP(family, name, op)                                                           \
   family##name : SELECT_LOCAL;                                                                              \
   selected = local;                                                                                         \
   JUMP_IF((F64(local->fval) op at->floatValue) == at->jumpWhen);
#define LOCAL_INT_CONST_BINARY(family, name, expression)                                                     \
   family##name:                                                                                             \
   {                                                                                                         \
      SELECT_LOCAL;                                                                                          \
      selected = local;                                                                                      \
      const S64 x = S64(S32(local->ival));                                                                   \
      const S64 y = at->intValue;                                                                            \
      ints[++itop] = (expression);                                                                           \
      NEXT_INSTRUCTION;                                                                                      \
   }

   DISPATCH;

PushInt:
   ints[++itop] = at->intValue;
   NEXT_INSTRUCTION;
PushFloat:
   floats[++ftop] = at->floatValue;
   NEXT_INSTRUCTION;
LoadInt:
   SELECT_LOCAL;
   selected = local;
   ints[++itop] = S64(S32(local->ival));
   NEXT_INSTRUCTION;
LoadFloat:
   SELECT_LOCAL;
   selected = local;
   floats[++ftop] = F64(local->fval);
   NEXT_INSTRUCTION;
   STORE(StoreInt, storeIntPlain, S32(ints[itop]))
   STORE(StoreFloat, storeFloatPlain, F32(floats[ftop]))
   STORE(StoreIntDrop, storeIntPlain, S32(ints[itop--]))
   STORE(StoreFloatDrop, storeFloatPlain, F32(floats[ftop--]))
   FLOAT_OPERATIONS(FLOAT_BINARY, FloatBinary)
   FLOAT_COMPARISONS(FLOAT_COMPARE, FloatCompare)
   INT_OPERATIONS(INT_BINARY, IntBinary)
   PLAIN_HANDLERS
   FLOAT_OPERATIONS(LOCAL_FLOAT_BINARY, LocalFloatBinary)
   FLOAT_OPERATIONS(LOCAL_LOCAL_BINARY, LocalLocalBinary)
   FLOAT_OPERATIONS(LOCAL_CONST_BINARY, LocalConstBinary)
   FLOAT_OPERATIONS(LOCAL_CONST_BINARY_STORE, LocalConstBinaryStore)
   FLOAT_COMPARISONS(LOCAL_CONST_COMPARE_JUMP, LocalConstCompareJump)
   FLOAT_COMPARISONS(FLOAT_COMPARE_JUMP, FloatCompareJump)
   INT_OPERATIONS(FLOAT_TO_INT_CONST_BINARY, FloatToIntConstBinary)
   INT_OPERATIONS(FLOAT_TO_INT_CONST_BINARY_STORE, FloatToIntConstBinaryStore)
   FLOAT_COMPARISONS(LOCAL_STEP_COMPARE_JUMP, LocalStepCompareJump)
   INT_OPERATIONS(LOCAL_FLOAT_TO_INT_CONST_BINARY_STORE, LocalFloatToIntConstBinaryStore)
ElementLoadInt:
   SELECT_ELEMENT_TO_READ;
   if (element->kind == Dictionary::Element::Variable)
      ints[++itop] = S64(S32(variable->ival));
   else if (element->kind == Dictionary::Element::Integer)
      ints[++itop] = S64(S32(element->bits));
   else
      ints[++itop] = S64(S32(U32(ScriptOpcodes::floatToInt(elementFloat(element)))));
   NEXT_INSTRUCTION;
ElementLoadFloat:
   SELECT_ELEMENT_TO_READ;
   if (element->kind == Dictionary::Element::Variable)
      floats[++ftop] = F64(variable->fval);
   else if (element->kind == Dictionary::Element::Integer)
      floats[++ftop] = F64(F32(element->bits));
   else
      floats[++ftop] = F64(elementFloat(element));
   NEXT_INSTRUCTION;
   ELEMENT_STORE(ElementStoreInt, S32, Integer, storeIntPlain, S32(ints[itop]))
   ELEMENT_STORE(ElementStoreFloat, F32, Float, storeFloatPlain, F32(floats[ftop]))
   ELEMENT_STORE(ElementStoreIntDrop, S32, Integer, storeIntPlain, S32(ints[itop--]))
   ELEMENT_STORE(ElementStoreFloatDrop, F32, Float, storeFloatPlain, F32(floats[ftop--]))
   GLOBAL_LOAD(GlobalLoadInt, ints[++itop], S64(S32(variable->ival)), S64(S32(bare->bits)),
               S64(S32(U32(ScriptOpcodes::floatToInt(elementFloat(bare->bits))))))
   GLOBAL_LOAD(GlobalLoadFloat, floats[++ftop], F64(variable->fval), F64(F32(bare->bits)),
               F64(elementFloat(bare->bits)))
   GLOBAL_STORE(GlobalStoreInt, S32, Integer, storeIntPlain, S32(ints[itop]))
   GLOBAL_STORE(GlobalStoreFloat, F32, Float, storeFloatPlain, F32(floats[ftop]))
   GLOBAL_STORE(GlobalStoreIntDrop, S32, Integer, storeIntPlain, S32(ints[itop--]))
   GLOBAL_STORE(GlobalStoreFloatDrop, F32, Float, storeFloatPlain, F32(floats[ftop--]))
   INT_OPERATIONS(LOCAL_INT_CONST_BINARY, LocalIntConstBinary)
Invoke:
{
   // Copies: the stack tops themselves stay in registers.
   U32 intTop = itop;
   U32 floatTop = ftop;
   const bool ran = invoke(loop, *at, ints, floats, &intTop, &floatTop, elements, run);
   itop = intTop;
   ftop = floatTop;
   if (!ran)
   {
      loop.refusedRuns = callsMade < CallsOfAUsefulRun ? loop.refusedRuns + 1 : 0;
      goto Leave;
   }
   callsMade++;
   // The call leaves the interpreter no variable selected but the one its result went into, and
   // its result on the string stack.
   selected = at->conversion == ToLocal ? at->entry : nullptr;
   lastElement = -1;
   NEXT_INSTRUCTION;
}
Leave:
   // A leave inside a call's arguments goes back to the call's first word.
   itop -= at->callInts;
   ftop -= at->callFloats;
   if (at->pendingConstant)
      ints[++itop] = at->pendingValue;
   // The element selected last is the interpreter's variable from here on.
   if (lastElement >= 0 && lastAt->globalBase)
   {
      const StringTableEntry base = lastAt->globalBase;
      gStringStack.setJoined(base, U32(std::strlen(base)), lastElement);
      U32 baseLength;
      if (!selected)
         selected = globals->select(base, U32(lastElement), false, &baseLength);
   }
   else if (lastElement >= 0)
   {
      const U32 base = lastAt->base;
      gStringStack.setJoined(elements->indexedBase(base), elements->indexedBaseLength(base), lastElement);
      if (!selected)
         selected = elements->elementEntry(base, U32(lastElement));
   }
   run.ip = at->ip;
   run.intTop = itop;
   run.floatTop = ftop;
   run.selected = selected;

#undef DISPATCH
#undef NEXT_INSTRUCTION
#undef JUMP_IF
#undef SELECT_LOCAL
#undef STORE
#undef LOCAL_FLOAT_BINARY
#undef LOCAL_LOCAL_BINARY
#undef LOCAL_CONST_BINARY
#undef LOCAL_CONST_BINARY_STORE
#undef LOCAL_CONST_COMPARE_JUMP
#undef LOCAL_INT_CONST_BINARY
#undef FLOAT_TO_INT_CONST_BINARY
#undef CONST_BINARY_STORE
#undef FLOAT_TO_INT_CONST_BINARY_STORE
#undef LOCAL_STEP_COMPARE_JUMP
#undef LOCAL_FLOAT_TO_INT_CONST_BINARY_STORE
#undef SELECT_INDEX
#undef SELECT_ELEMENT_TO_READ
#undef NOTE_ELEMENT
#undef SELECT_GLOBAL
#undef GLOBAL_LOAD
#undef GLOBAL_STORE
#undef ELEMENT_STORE
}
} // namespace

struct Table
{
   /// By start: the loop, or null where no loop can be translated.
   std::unordered_map<U32, std::unique_ptr<Loop>> loops;
   /// The last start asked for, to skip the search in a loop that keeps jumping back.
   U32 lastStart = ~0u;
   Loop* lastLoop = nullptr;
};

void destroy(Table* table)
{
   delete table;
}

bool run(CodeBlock* block, const F64* floats, Run& run)
{
   if (!sEnabled)
      return false;
   Table*& table = block->compiled.loops;
   if (!table)
      table = new Table;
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
   // Calls run only in a function's body, and not in a loop whose calls were refused in a row.
   if (!loop || (!loop->sites.empty() &&
                 (!run.inFunction || (loop->givenUp && loop->givenUpAt == Namespace::changeCount()))))
   {
      block->compiled.untranslatedLoop = run.ip;
      return false;
   }
   for (const U32 ip : loop->lineStarts)
      if (block->code[ip] == OP_BREAKPOINT)
         return false;
   if (run.intTop + loop->intDepth >= ValueStackSize || run.floatTop + loop->floatDepth >= ValueStackSize)
      return false;
   sRunCount++;
   run.block = block;
   execute(*loop, run);
   if (loop->refusedRuns >= MaxRefusedRuns)
   {
      loop->givenUp = true;
      loop->givenUpAt = Namespace::changeCount();
      loop->refusedRuns = 0;
   }
   return true;
}
} // namespace ScriptLoopCode
