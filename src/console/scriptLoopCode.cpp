// The internal code of numeric loops (see scriptLoopCode.h): translation of a loop's compiled words
// and the small loop that runs them. Every instruction does what the interpreter's handlers do with
// the same words, on the same number stacks and the same variable entries; an instruction that
// cannot finish alone leaves before it has changed anything, with the stacks as the interpreter
// would have them at its first word.

#include "console/scriptLoopCode.h"

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "console/frameLayout.h"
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

enum
{
   /// Longer loops are left to the interpreter: the translation is bounded.
   MaxLoopWords = 4096,
   MaxLocals = 64,
};

/// A call a loop makes, and the function it found last.
struct CallSite
{
   /// CallFunction or CallMethod (the first argument names the object).
   U32 kind = CallFunction;
   StringTableEntry name = nullptr;
   StringTableEntry nameSpace = nullptr;
   /// The CALL word, where the caller's frame says it is during the call.
   U32 callIp = 0;
   Conversion conversion = ToNone;
   std::vector<Argument> arguments;
   U16 intArguments = 0;
   U16 floatArguments = 0;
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

struct Instruction
{
   Kind kind;
   /// The compiled opcode of the arithmetic or comparison.
   U8 operation = 0;
   /// The float arithmetic before a LocalFloatToIntConstBinaryStore.
   U8 floatOperation = 0;
   /// A compare-and-jump's branch sense: jumps when the comparison gives this.
   bool jumpWhen = false;
   /// The instruction comes after a PUSH_INT_CONST that a later FloatToIntConstBinary took in: a
   /// leave before that instruction's end pushes the constant ('pendingValue') first.
   bool pendingConstant = false;
   /// The instruction is part of a call's arguments (or is the call): it leaves at the call's
   /// first word ('ip'), taking off the values pushed since ('callInts', 'callFloats').
   bool inCall = false;
   U8 callInts = 0;
   U8 callFloats = 0;
   U16 local = 0;
   U16 firstLocal = 0;
   /// The indexed base of an element's load or store, in the frame's layout.
   U8 base = 0;
   /// The handler that runs the instruction: its kind, and its operation for the kinds that have one.
   U16 handler = 0;
   /// The handler's address for the run under way: the kind's handler, or the leave to the
   /// interpreter when a local the instruction needs is not there or a store must take the full path.
   const void* address = nullptr;
   /// The entries of 'local' and 'firstLocal' in the run under way.
   Dictionary::Entry* entry = nullptr;
   Dictionary::Entry* firstEntry = nullptr;
   /// A jump's instruction.
   const Instruction* jumpTo = nullptr;
   /// Where the instruction's first word is: the interpreter goes on there when it leaves before it.
   U32 ip = 0;
   /// A jump's instruction index (while translating: its compiled target).
   U32 target = 0;
   F64 floatValue = 0;
   S64 intValue = 0;
   S64 pendingValue = 0;
   F64 limit = 0;
   CallSite* site = nullptr;
};

struct Loop
{
   std::vector<Instruction> code;
   std::vector<StringTableEntry> locals;
   /// Per local, its place in the frame of the function the loop is in, or -1 (top-level code, or
   /// a function without a layout): a local with a place lives there.
   std::vector<S32> places;
   /// The line starts inside the loop: a breakpoint armed on any of them keeps the loop out.
   std::vector<U32> lineStarts;
   U32 intDepth = 0;
   U32 floatDepth = 0;
   /// The loop's calls. Runs that left at a call the whole-function code refused after few calls
   /// it took, one after the other: from a few on, the loop is left to the interpreter while the
   /// namespaces stay as they are ('givenUpAt').
   std::vector<std::unique_ptr<CallSite>> sites;
   U32 refusedRuns = 0;
   bool givenUp = false;
   U32 givenUpAt = 0;
};

/// Refused runs in a row after which a loop that calls is left to the interpreter, and the calls
/// a run that ends at a refusal must have made not to count as one.
const U32 MaxRefusedRuns = 3;
const U32 CallsOfAUsefulRun = 16;

/// Words of the instructions a loop may hold: the numeric ones, those of an element's selection
/// (which translate only as a whole) and, with 'calls', those of a call; 0 for every other opcode.
U32 loopWordSize(U32 opcode, bool calls)
{
   if (const U32 size = supportedSize(opcode))
      return size;
   if (calls)
      switch (opcode)
      {
      case OP_CALL:
      case OP_CALL_RESOLVE:
         return 6;
      case OP_LOAD_STRING_CONST:
         return 2;
      case OP_BEGIN_CALL_ARGS:
      case OP_PUSH_ARG:
      case OP_INT_TO_STRING:
      case OP_FLOAT_TO_STRING:
      case OP_STRING_TO_INT:
      case OP_STRING_TO_FLOAT:
      case OP_STRING_TO_NONE:
      case OP_STORE_VAR_STRING:
         return 1;
      default:
         break;
      }
   switch (opcode)
   {
   case OP_LOAD_IDENT:
      return 3;
   case OP_STRING_ADVANCE:
   case OP_LOAD_VAR_STRING:
   case OP_STRING_REWIND:
   case OP_SELECT_VAR_BY_STRING:
   case OP_SELECT_VAR_BY_STRING_CREATE:
      return 1;
   default:
      return 0;
   }
}

bool isElementKind(Kind kind)
{
   return kind >= ElementLoadInt && kind <= ElementStoreFloatDrop;
}

/// The end of the loop that starts at 'start': just past the last jump back to 'start' before the
/// first instruction a loop may not hold. 0 when there is none.
U32 loopEnd(const Reader& reader, U32 start, bool calls)
{
   U32 end = 0;
   for (U32 ip = start; ip < reader.codeSize() && ip - start < MaxLoopWords;)
   {
      const U32 opcode = reader.opcodeAt(ip);
      const U32 size = loopWordSize(opcode, calls);
      if (!size || ip + size > reader.codeSize())
         break;
      if (isJump(opcode) && reader.word(ip + 1) == start)
         end = ip + size;
      ip += size;
   }
   return end;
}

bool selectsLocal(Kind kind)
{
   return (kind >= LoadInt && kind <= StoreFloatDrop) ||
          (kind >= LocalFloatBinary && kind <= LocalConstCompareJump) || kind == FloatToIntConstBinaryStore ||
          kind == LocalStepCompareJump || kind == LocalFloatToIntConstBinaryStore || isElementKind(kind) ||
          kind == LocalIntConstBinary;
}

bool storesLocal(Kind kind)
{
   return (kind >= StoreInt && kind <= StoreFloatDrop) || kind == LocalConstBinaryStore ||
          kind == FloatToIntConstBinaryStore || kind == LocalStepCompareJump ||
          kind == LocalFloatToIntConstBinaryStore;
}

/// Whether an instruction leaves the integer stack alone and runs on (no jump): a call's
/// arguments take off what they push, and a call leaves nothing there but an integer result.
bool keepsToFloats(const Instruction& instruction)
{
   if (instruction.kind == Invoke)
      return instruction.site->conversion != ToInt;
   if (instruction.inCall)
      return true;
   switch (instruction.kind)
   {
   case PushFloat:
   case LoadFloat:
   case StoreFloat:
   case FloatBinary:
   case FloatNeg:
   case LocalFloatBinary:
   case LocalLocalBinary:
   case LocalConstBinary:
      return true;
   default:
      return false;
   }
}

class Translator : public Translation<Translator, Instruction>
{
   template<class Code, class Any>
   friend bool NumericCode::measureDepths(const std::vector<Any>& code, U32* intDepth, U32* floatDepth);
   friend class Translation<Translator, Instruction>;

public:
   Translator(const Reader& reader, const F64* floats, const char* strings, const U16* places, U32 start,
              U32 end)
       : Translation(reader), mFloats(floats), mStrings(strings), mPlaces(places)
   {
      mStart = start;
      mEnd = end;
      mTargets.assign(end - start, false);
   }

   std::unique_ptr<Loop> translate()
   {
      markTargets();
      for (U32 ip = mStart; ip < mEnd;)
      {
         const U32 size = translateAt(ip);
         if (!size || mBroken)
            return nullptr;
         ip += size;
      }
      if (mInCall)
         return nullptr;
      mLoop->code.push_back(leaveAt(mEnd));
      if (!resolveJumps() || !measureDepths())
         return nullptr;
      for (Instruction& instruction : mLoop->code)
      {
         instruction.handler = handlerOf(instruction);
         if (jumps(instruction.kind))
            instruction.jumpTo = &mLoop->code[instruction.target];
      }
      return std::move(mLoop);
   }

private:
   static Instruction leaveAt(U32 ip)
   {
      Instruction leave{Leave};
      leave.ip = ip;
      return leave;
   }

   void markTargets()
   {
      for (U32 ip = mStart; ip < mEnd; ip += loopWordSize(mReader.opcodeAt(ip), true))
         if (isJump(mReader.opcodeAt(ip)))
         {
            const U32 target = mReader.word(ip + 1);
            if (target >= mStart && target < mEnd)
               mTargets[target - mStart] = true;
         }
   }

   /// The local a selection at 'ip' names; false for a global.
   bool localAt(U32 ip, U16* slot)
   {
      StringTableEntry name = mReader.identAt(ip + 1);
      if (!name || name[0] == '$')
         return false;
      const S32 place = mPlaces ? S32(mPlaces[ip + 1]) - 1 : -1;
      for (U32 i = 0; i < mLoop->locals.size(); i++)
         if (mLoop->locals[i] == name)
         {
            // Selections of one local that disagree on its place find it by name.
            if (mLoop->places[i] != place)
               mLoop->places[i] = -1;
            *slot = U16(i);
            return true;
         }
      if (mLoop->locals.size() >= MaxLocals)
         return false;
      *slot = U16(mLoop->locals.size());
      mLoop->locals.push_back(name);
      mLoop->places.push_back(place);
      return true;
   }

   /// An element's selection leaves no local selected for the words after it.
   static bool selects(Kind kind) { return selectsLocal(kind) && !isElementKind(kind); }

   // What the shared translation asks of the loop code.
   std::vector<Instruction>& code() { return mLoop->code; }
   void place(Instruction instruction, U32 ip)
   {
      instruction.ip = ip;
      if (mInCall)
         placeArgumentWork(&instruction);
      mLoop->code.push_back(instruction);
   }

   /// An instruction of a call's arguments: number work without stores or jumps, which a leave
   /// undoes back to the call's first word.
   void placeArgumentWork(Instruction* instruction)
   {
      S32 needInts = 0, needFloats = 0, ints = 0, floats = 0;
      effect(*instruction, &needInts, &needFloats, &ints, &floats);
      if (storesLocal(instruction->kind) || jumps(instruction->kind) || isElementKind(instruction->kind) ||
          instruction->kind == Leave || mCallInts < needInts || mCallFloats < needFloats)
         mBroken = true;
      instruction->inCall = true;
      instruction->ip = mCallStart;
      instruction->callInts = U8(mCallInts);
      instruction->callFloats = U8(mCallFloats);
      mCallInts += ints;
      mCallFloats += floats;
      if (mCallInts > 255 || mCallFloats > 255)
         mBroken = true;
   }
   F64 floatConstant(U32 index) const { return mFloats[index]; }
   /// A global in a fused run leaves the constant alone.
   Operand selectOperand(U32 ip, Instruction* made)
   {
      return localAt(ip, &made->local) ? Selected : NotLocal;
   }
   static void plainConstant(Instruction*) {}
   /// "%i++", "%x *= 2": the operation stored back and its value dropped.
   U32 fuseConstantStore(U32 ip, Instruction made)
   {
      if (opcodeFollowing(ip + 7) != OP_STORE_VAR_FLOAT || !follows(ip + 8, OP_FLOAT_TO_NONE))
         return 0;
      if (const U32 size = fuseStepCompare(ip, made))
         return size;
      made.kind = LocalConstBinaryStore;
      add(made, ip);
      return 9;
   }

   /// "%i % 6": the constant, the local's integer and the operation on the two.
   U32 fuseIntConstant(U32 ip, Instruction made)
   {
      const U32 operation = opcodeFollowing(ip + 6);
      if (!isSelection(opcodeFollowing(ip + 2)) || !follows(ip + 5, OP_LOAD_VAR_INT) ||
          !isIntBinary(operation) || !localAt(ip + 2, &made.local))
         return 0;
      made.kind = LocalIntConstBinary;
      made.operation = U8(operation);
      add(made, ip);
      return 7;
   }

   /// A step of a local ("%i++", "%i -= 2") and the comparison of that local with a constant that
   /// branches: the words taken, 0 when they do not fuse.
   U32 fuseStepCompare(U32 ip, Instruction made)
   {
      const U32 compareIp = ip + 9;
      if (made.operation != OP_FLOAT_ADD && made.operation != OP_FLOAT_SUB)
         return 0;
      const U32 comparison = opcodeFollowing(compareIp + 6);
      U16 local;
      if (!follows(compareIp, OP_PUSH_FLOAT_CONST) || !isSelection(opcodeFollowing(compareIp + 2)) ||
          !follows(compareIp + 5, OP_LOAD_VAR_FLOAT) || !isFloatComparison(comparison) ||
          !localAt(compareIp + 2, &local) || local != made.local)
         return 0;
      // x - c is x + -c, to the last bit.
      if (made.operation == OP_FLOAT_SUB)
         made.floatValue = -made.floatValue;
      made.operation = U8(comparison);
      made.limit = floatConstant(mReader.word(compareIp + 1));
      return addCompareJump(made, LocalStepCompareJump, ip, compareIp + 7);
   }

   bool translateOwn(U32 ip, U32 opcode, U32* size)
   {
      switch (opcode)
      {
      case OP_LOAD_IDENT:
         *size = mInCall ? translateElementArgument(ip) : translateElement(ip);
         return true;
      case OP_BEGIN_CALL_ARGS:
         *size = beginCall(ip);
         return true;
      case OP_LOAD_STRING_CONST:
         *size = translateConstantArgument(ip);
         return true;
      case OP_INT_TO_STRING:
      case OP_FLOAT_TO_STRING:
         *size = translateNumberArgument(ip, opcode == OP_INT_TO_STRING);
         return true;
      case OP_CALL:
      case OP_CALL_RESOLVE:
         *size = translateCall(ip, opcode);
         return true;
      case OP_FLOAT_TO_INT:
         // Inside a call's arguments the conversion stays plain: their instructions leave at the
         // call's first word, which the fusion's constant would not.
         if (mInCall)
            return false;
         *size = translateConstantOperation(ip);
         return *size != 0;
      default:
         return false;
      }
   }

   /// BEGIN_CALL_ARGS: the arguments of a call follow (calls do not nest in a loop's code).
   U32 beginCall(U32 ip)
   {
      if (mInCall)
         return 0;
      mInCall = true;
      mCallStart = ip;
      mCallInts = mCallFloats = 0;
      mArguments.clear();
      mElementBase = 0;
      // A jump to the call (the loop's start) reaches its first instruction.
      mIndexOf.emplace(ip, U32(mLoop->code.size()));
      return 1;
   }

   bool addArgument(const Argument& argument)
   {
      if (!mInCall || mArguments.size() + 1 >= StringStack::MaxArgs)
         return false;
      mArguments.push_back(argument);
      return true;
   }

   /// A local's text as an argument (SELECT_VAR, LOAD_VAR_STRING, PUSH_ARG): the words taken, 0
   /// when they are not that.
   U32 translateLocalArgument(U32 ip)
   {
      Argument argument;
      if (mReader.opcodeAt(ip) != OP_SELECT_VAR || mElementBase || !follows(ip + 3, OP_LOAD_VAR_STRING) ||
          !follows(ip + 4, OP_PUSH_ARG) || !localAt(ip, &argument.local) || !addArgument(argument))
         return 0;
      return 5;
   }

   /// A constant text as an argument (LOAD_STRING_CONST, PUSH_ARG).
   U32 translateConstantArgument(U32 ip)
   {
      if (mElementBase || !follows(ip + 2, OP_PUSH_ARG))
         return 0;
      Argument argument;
      argument.form = Argument::Text;
      argument.text = mStrings + mReader.word(ip + 1);
      if (isWholeConstant(argument.text, &argument.whole))
         argument.form = Argument::Whole;
      return addArgument(argument) ? 3 : 0;
   }

   /// A number the code before left on its stack, as an argument (INT_TO_STRING or FLOAT_TO_STRING,
   /// PUSH_ARG) or, after LOAD_IDENT and STRING_ADVANCE, as the index of an element whose text is
   /// the argument (INT_TO_STRING, STRING_REWIND, SELECT_VAR_BY_STRING, LOAD_VAR_STRING, PUSH_ARG).
   U32 translateNumberArgument(U32 ip, bool isInt)
   {
      Argument argument;
      argument.form = isInt ? Argument::Int : Argument::Float;
      if (!mElementBase)
         return follows(ip + 1, OP_PUSH_ARG) && addArgument(argument) ? 2 : 0;
      if (!isInt || !follows(ip + 1, OP_STRING_REWIND) || !follows(ip + 2, OP_SELECT_VAR_BY_STRING) ||
          !follows(ip + 3, OP_LOAD_VAR_STRING) || !follows(ip + 4, OP_PUSH_ARG))
         return 0;
      argument.index = Argument::Int;
      argument.form = Argument::Element;
      argument.base = U8(mElementBase - 1);
      mElementBase = 0;
      return addArgument(argument) ? 5 : 0;
   }

   /// LOAD_IDENT of an indexed base and STRING_ADVANCE in a call's arguments: the text of the
   /// element a local's whole number selects as an argument, or the start of one whose index
   /// the following number work makes.
   U32 translateElementArgument(U32 ip)
   {
      const U32 base = mPlaces ? mPlaces[ip + 1] : 0;
      if (!base || mElementBase || !follows(ip + 3, OP_STRING_ADVANCE))
         return 0;
      Argument argument;
      argument.form = Argument::Element;
      argument.base = U8(base - 1);
      if (follows(ip + 4, OP_SELECT_VAR) && follows(ip + 7, OP_LOAD_VAR_STRING) &&
          follows(ip + 8, OP_STRING_REWIND) && follows(ip + 9, OP_SELECT_VAR_BY_STRING) &&
          follows(ip + 10, OP_LOAD_VAR_STRING) && follows(ip + 11, OP_PUSH_ARG))
      {
         if (!localAt(ip + 4, &argument.local) || !addArgument(argument))
            return 0;
         return 12;
      }
      mElementBase = base;
      return 4;
   }

   /// CALL_RESOLVE of a plain function or CALL of a method, with what takes the result: the words
   /// taken, 0 when they are not a call the loop code makes.
   U32 translateCall(U32 ip, U32 opcode)
   {
      const U32 callKind = mReader.word(ip + 5);
      if (!mInCall || mElementBase || (opcode == OP_CALL_RESOLVE) != (callKind == CallFunction) ||
          (callKind != CallFunction && callKind != CallMethod))
         return 0;
      auto site = std::make_unique<CallSite>();
      site->kind = callKind;
      site->name = mReader.identAt(ip + 1);
      site->nameSpace = mReader.identAt(ip + 3);
      site->callIp = ip;
      if (!site->name || (callKind == CallMethod && mArguments.empty()))
         return 0;
      Instruction made{Invoke};
      U32 size = 7;
      switch (opcodeFollowing(ip + 6))
      {
      case OP_STRING_TO_NONE:
         site->conversion = ToNone;
         break;
      case OP_STRING_TO_INT:
         site->conversion = ToInt;
         break;
      case OP_STRING_TO_FLOAT:
         site->conversion = ToFloat;
         break;
      case OP_SELECT_VAR_CREATE:
         if (!follows(ip + 9, OP_STORE_VAR_STRING) || !follows(ip + 10, OP_STRING_TO_NONE) ||
             !localAt(ip + 6, &made.local))
            return 0;
         site->conversion = ToLocal;
         size = 11;
         break;
      default:
         return 0;
      }
      // Each number's place below the stack tops when the call starts.
      U16 intsAbove = 0, floatsAbove = 0;
      for (auto argument = mArguments.rbegin(); argument != mArguments.rend(); ++argument)
         if (argument->form == Argument::Int || argument->index == Argument::Int)
            argument->depth = intsAbove++;
         else if (argument->form == Argument::Float)
            argument->depth = floatsAbove++;
      // The stacks hold the arguments alone; nothing jumps into the call.
      if (intsAbove != mCallInts || floatsAbove != mCallFloats)
         return 0;
      for (U32 word = mCallStart + 1; word < ip + size; word++)
         if (mTargets[word - mStart])
            return 0;
      site->arguments = std::move(mArguments);
      site->intArguments = intsAbove;
      site->floatArguments = floatsAbove;
      made.site = site.get();
      made.inCall = true;
      made.callInts = U8(intsAbove);
      made.callFloats = U8(floatsAbove);
      mLoop->sites.push_back(std::move(site));
      mInCall = false;
      add(made, ip);
      mLoop->code.back().ip = mCallStart;
      return size;
   }

   /// An element of an indexed base selected by a local index, with its load or number store: the
   /// words taken, 0 when they are not that.
   U32 translateElement(U32 ip)
   {
      Instruction made{Leave};
      const U32 base = mPlaces ? mPlaces[ip + 1] : 0;
      const U32 selection = opcodeFollowing(ip + 9);
      if (!base || !follows(ip + 3, OP_STRING_ADVANCE) || !follows(ip + 4, OP_SELECT_VAR) ||
          !follows(ip + 7, OP_LOAD_VAR_STRING) || !follows(ip + 8, OP_STRING_REWIND) ||
          (selection != OP_SELECT_VAR_BY_STRING && selection != OP_SELECT_VAR_BY_STRING_CREATE) ||
          !localAt(ip + 4, &made.local))
         return 0;
      made.base = U8(base - 1);
      const U32 use = opcodeFollowing(ip + 10);
      if (selection == OP_SELECT_VAR_BY_STRING && (use == OP_LOAD_VAR_INT || use == OP_LOAD_VAR_FLOAT))
      {
         made.kind = use == OP_LOAD_VAR_INT ? ElementLoadInt : ElementLoadFloat;
         add(made, ip);
         return 11;
      }
      if (selection != OP_SELECT_VAR_BY_STRING_CREATE ||
          (use != OP_STORE_VAR_INT && use != OP_STORE_VAR_FLOAT))
         return 0;
      const bool isInt = use == OP_STORE_VAR_INT;
      if (follows(ip + 11, isInt ? OP_INT_TO_NONE : OP_FLOAT_TO_NONE))
      {
         made.kind = isInt ? ElementStoreIntDrop : ElementStoreFloatDrop;
         add(made, ip);
         return 12;
      }
      made.kind = isInt ? ElementStoreInt : ElementStoreFloat;
      add(made, ip);
      return 11;
   }

   /// FLOAT_TO_INT and an integer operation on a constant pushed before the float work that made
   /// the value, with the store of the result that may follow: the words taken, 0 when they do not
   /// fuse. The constant's instruction goes; the instructions between remember it for a leave.
   U32 translateConstantOperation(U32 ip)
   {
      const U32 operation = opcodeFollowing(ip + 1);
      if (!isIntBinary(operation))
         return 0;
      std::vector<Instruction>& code = mLoop->code;
      size_t constant = code.size();
      while (constant > 0 && keepsToFloats(code[constant - 1]))
         constant--;
      if (constant == 0 || code[constant - 1].kind != PushInt)
         return 0;
      constant--;
      // A jump into the float work would come with a constant of its own.
      for (U32 word = code[constant].ip + 1; word <= ip; word++)
         if (mTargets[word - mStart])
            return 0;
      Instruction made{FloatToIntConstBinary};
      made.operation = U8(operation);
      made.intValue = code[constant].intValue;
      made.pendingValue = made.intValue;
      made.pendingConstant = true;
      U32 size = 2;
      if (isSelection(opcodeFollowing(ip + 2)) && follows(ip + 5, OP_STORE_VAR_INT) &&
          follows(ip + 6, OP_INT_TO_NONE) && localAt(ip + 2, &made.local))
      {
         made.kind = FloatToIntConstBinaryStore;
         size = 7;
      }
      U32 first = ip;
      // The float operation with a local just before joins in.
      if (made.kind == FloatToIntConstBinaryStore && code.size() > constant + 1 &&
          code.back().kind == LocalFloatBinary)
      {
         made.kind = LocalFloatToIntConstBinaryStore;
         made.firstLocal = code.back().local;
         made.floatOperation = code.back().operation;
         first = code.back().ip;
         mIndexOf.erase(first);
         code.pop_back();
      }
      const U32 constantIp = code[constant].ip;
      code.erase(code.begin() + ptrdiff_t(constant));
      for (auto& start : mIndexOf)
         if (start.second > constant)
            start.second--;
      mIndexOf[constantIp] = U32(constant);
      for (size_t i = constant; i < code.size(); i++)
      {
         code[i].pendingConstant = true;
         code[i].pendingValue = made.intValue;
      }
      mHasPendingConstants = true;
      add(made, first);
      return size;
   }
   static void useSelected(Instruction*) {}
   static bool mayStore(U16) { return true; }

   /// A selection with the load or store that uses it.
   U32 translateSelection(U32 ip)
   {
      if (mInCall && follows(ip + 3, OP_LOAD_VAR_STRING))
         return translateLocalArgument(ip);
      Instruction made{Leave};
      if (!localAt(ip, &made.local))
         return 0;
      const U32 size = translateUse(ip, ip + 3, opcodeFollowing(ip + 3), made);
      return size ? size + 3 : 0;
   }

   /// A float load of one local, one of another and an operation on the two.
   bool fuseLoad(U32 ip, U32 useIp, Instruction made, U32* size)
   {
      if (!follows(useIp + 4, OP_LOAD_VAR_FLOAT) || !isFloatArithmetic(opcodeFollowing(useIp + 5)))
         return false;
      *size = 0;
      made.kind = LocalLocalBinary;
      made.firstLocal = made.local;
      if (!localAt(useIp + 1, &made.local))
         return true;
      made.operation = U8(mReader.opcodeAt(useIp + 5));
      add(made, ip);
      *size = 6;
      return true;
   }

   /// Jump targets become instruction indices; a target outside the loop leaves there.
   bool resolveJumps()
   {
      std::unordered_map<U32, U32> leaves;
      const size_t count = mLoop->code.size();
      for (size_t i = 0; i < count; i++)
      {
         Instruction& instruction = mLoop->code[i];
         if (!jumps(instruction.kind))
            continue;
         const U32 target = instruction.target;
         if (target >= mStart && target < mEnd)
         {
            const auto found = mIndexOf.find(target);
            if (found == mIndexOf.end())
               return false;
            instruction.target = found->second;
            continue;
         }
         const auto known = leaves.find(target);
         if (known != leaves.end())
         {
            instruction.target = known->second;
            continue;
         }
         const U32 index = U32(mLoop->code.size());
         leaves.emplace(target, index);
         mLoop->code.push_back(leaveAt(target));
         // push_back may have moved the instructions.
         mLoop->code[i].target = index;
      }
      return true;
   }

   /// The stack depths of the loop, which must be back at the start when the loop jumps back.
   bool measureDepths()
   {
      if (!NumericCode::measureDepths<Translator>(mLoop->code, &mLoop->intDepth, &mLoop->floatDepth))
         return false;
      // A leave with a constant pending pushes it.
      if (mHasPendingConstants)
         mLoop->intDepth++;
      return true;
   }

   // What measureDepths asks of an instruction.
   static bool ends(const Instruction& instruction) { return endsPath(instruction.kind, ToNone); }

   /// What an instruction needs on the stacks and how it changes them (on a keep-jump, the path
   /// that falls through).
   static void effect(const Instruction& instruction, S32* needInts, S32* needFloats, S32* ints, S32* floats)
   {
      const CallSite* site = instruction.kind == Invoke ? instruction.site : nullptr;
      stackEffect(instruction.kind, site ? site->intArguments : 0, site ? site->floatArguments : 0,
                  site ? site->conversion : ToNone, needInts, needFloats, ints, floats);
   }

   const F64* mFloats;
   const char* mStrings;
   /// The places of the block's frame layouts (the indexed bases of identifier loads), or null.
   const U16* mPlaces;
   std::unique_ptr<Loop> mLoop = std::make_unique<Loop>();
   bool mHasPendingConstants = false;
   /// Something the loop code cannot do was met where the translation goes on (a store or a jump
   /// in a call's arguments).
   bool mBroken = false;
   /// The call whose arguments are being translated: its first word, the values they have pushed
   /// so far and the arguments taken.
   bool mInCall = false;
   U32 mCallStart = 0;
   S32 mCallInts = 0;
   S32 mCallFloats = 0;
   std::vector<Argument> mArguments;
   /// An element argument whose index the number work under way makes: its base + 1, 0 for none.
   U32 mElementBase = 0;
};

std::unique_ptr<Loop> translateLoop(const CodeBlock* block, const F64* floats, const char* strings, U32 start)
{
   const Reader reader(block);
   const U16* places = block->frameLayouts ? block->frameLayouts->places() : nullptr;
   // With its calls, or else the part before the first call that jumps back.
   const U32 end = loopEnd(reader, start, true);
   std::unique_ptr<Loop> loop =
       end ? Translator(reader, floats, strings, places, start, end).translate() : nullptr;
   const U32 plainEnd = loop ? end : loopEnd(reader, start, false);
   if (!loop && plainEnd && plainEnd != end)
      loop = Translator(reader, floats, strings, places, start, plainEnd).translate();
   if (!loop)
      return nullptr;
   for (U32 i = 0; i < block->lineBreakPairCount; i++)
   {
      const U32 ip = block->lineBreakPairs[2 * i + 1];
      if (ip >= start && ip < plainEnd)
         loop->lineStarts.push_back(ip);
   }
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
inline bool wholeIndex(const Dictionary::Entry* local, S32* index)
{
   const F32 value = local->fval;
   if (local->type != Dictionary::Entry::TypeInternalFloat || !(value >= 0.0f && value < 1.0e6f) ||
       std::signbit(value) || F32(S32(value)) != value)
      return false;
   *index = S32(value);
   return true;
}

/// The float a Float element holds.
inline F32 elementFloat(const Dictionary::Element* element)
{
   F32 value;
   std::memcpy(&value, &element->bits, sizeof(value));
   return value;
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
void prepare(Instruction& instruction, Dictionary::Entry* const* entries, const void* handler,
             const void* leave, const Dictionary* elements)
{
   instruction.address = handler;
   if (instruction.kind == Invoke)
   {
      // Every local the call reads is there; the one it stores into takes any text.
      CallSite& site = *instruction.site;
      bool runs = true;
      site.entries.assign(site.arguments.size(), nullptr);
      for (size_t i = 0; i < site.arguments.size(); i++)
      {
         const Argument& argument = site.arguments[i];
         if (argument.form == Argument::Element && !elements)
            runs = false;
         if (argument.form == Argument::Local ||
             (argument.form == Argument::Element && argument.index == Argument::Local))
         {
            site.entries[i] = entries[argument.local];
            runs = runs && site.entries[i];
         }
      }
      if (site.conversion == ToLocal)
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
   if (isElementKind(instruction.kind) && !elements)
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
NamespaceEntry* calledEntry(CallSite& site, const char* const* argv, U32 wholeMask, const S32* wholes,
                            SimObject** object)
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
   if (site.entry && site.changeCount == changeCount && site.scope == scope)
      return site.entry;
   Namespace* nameSpace = scope;
   if (site.kind == CallFunction)
      nameSpace = site.nameSpace ? Namespace::findExisting(site.nameSpace) : Namespace::global();
   NamespaceEntry* entry = nameSpace ? nameSpace->entryNamed(site.name) : nullptr;
   // Namespaces are made on first use, which leaves the change count as it is: only finds are kept.
   if (entry)
   {
      site.entry = entry;
      site.changeCount = changeCount;
      site.scope = scope;
   }
   return entry;
}

/// Makes the call of 'at' when the whole-function code takes it: its arguments off the stacks
/// (their tops in 'itop' and 'ftop') and its result where the words after the call put it. False,
/// with nothing changed, when the interpreter must make it.
__attribute__((noinline)) bool invoke(const Instruction& at, S64* ints, F64* floats, U32* itop, U32* ftop,
                                      Dictionary* elements, const Run& run)
{
   CallSite& site = *at.site;
   const U32 count = U32(site.arguments.size());
   const char** const argv = site.argv;
   S32* const wholes = site.wholes;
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
         if (!variableArgument(site.entries[i], &whole, &text))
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
         if (!elementArgument(argument, site.entries[i], ints, *itop, elements, &whole, &text))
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
   NamespaceEntry* entry = calledEntry(site, argv, wholeMask, wholes, &object);
   if (!entry || entry->mType != NamespaceEntry::ConsoleFunctionType || !entry->mFunctionOffset ||
       !entry->mCode)
      return false;
   const U32 intTop = *itop - site.intArguments;
   const U32 floatTop = *ftop - site.floatArguments;
   ScriptNumericCalls::Call& call = site.call;
   call.block = entry->mCode;
   call.offset = entry->mFunctionOffset;
   call.thisNamespace = entry->mNamespace;
   call.argc = count + 1;
   call.argv = argv;
   call.wholeMask = wholeMask;
   call.wholes = wholes;
   call.methodObject = object;
   call.numberWanted = site.conversion != ToNone;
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
   switch (site.conversion)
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
   for (Instruction& instruction : loop.code)
      prepare(instruction, entries, sHandlers[instruction.handler], &&Leave, elements);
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
   U32 lastBase = 0;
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
   lastBase = at->base;                                                                                      \
   selected = nullptr;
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
   INT_OPERATIONS(LOCAL_INT_CONST_BINARY, LocalIntConstBinary)
Invoke:
{
   // Copies: the stack tops themselves stay in registers.
   U32 intTop = itop;
   U32 floatTop = ftop;
   const bool ran = invoke(*at, ints, floats, &intTop, &floatTop, elements, run);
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
   selected = at->site->conversion == ToLocal ? at->entry : nullptr;
   lastElement = -1;
   NEXT_INSTRUCTION;
}
Leave:
   // A leave inside a call's arguments goes back to the call's first word.
   itop -= at->callInts;
   ftop -= at->callFloats;
   if (at->pendingConstant)
      ints[++itop] = at->pendingValue;
   if (lastElement >= 0)
   {
      gStringStack.setJoined(elements->indexedBase(lastBase), elements->indexedBaseLength(lastBase),
                             lastElement);
      // The element selected last is the interpreter's variable from here on.
      if (!selected)
         selected = elements->elementEntry(lastBase, U32(lastElement));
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
