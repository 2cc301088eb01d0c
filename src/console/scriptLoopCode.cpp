// The internal code of numeric loops (see scriptLoopCode.h): translation of a loop's compiled words
// and the small loop that runs them. Every instruction does what the interpreter's handlers do with
// the same words, on the same number stacks and the same variable entries; an instruction that
// cannot finish alone leaves before it has changed anything, with the stacks as the interpreter
// would have them at its first word.

#include "console/scriptLoopCode.h"

#include "console/codeBlock.h"
#include "console/frameLayout.h"
#include "console/numericCode.h"
#include "console/scriptNumericCalls.h"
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

enum Kind : U8
{
   PushInt,
   PushFloat,
   LoadInt,        // SELECT_VAR, LOAD_VAR_INT
   LoadFloat,      // SELECT_VAR, LOAD_VAR_FLOAT
   StoreInt,       // SELECT_VAR, STORE_VAR_INT
   StoreFloat,     // SELECT_VAR, STORE_VAR_FLOAT
   StoreIntDrop,   // ... then INT_TO_NONE
   StoreFloatDrop, // ... then FLOAT_TO_NONE
   FloatBinary,    // FLOAT_ADD .. FLOAT_DIV ('operation')
   FloatCompare,   // FLOAT_EQ .. FLOAT_NE, the result pushed
   IntBinary,      // INT_XOR .. INT_OR
   IntNot,
   FloatNot,
   IntComplement,
   FloatNeg,
   FloatToInt,
   IntToFloat,
   FloatToNone,
   IntToNone,
   Jump,
   JumpIfFloatFalse,
   JumpIfIntFalse,
   JumpIfFloatTrue,
   JumpIfIntTrue,
   JumpIfFalseKeep,
   JumpIfTrueKeep,
   LocalFloatBinary,      // SELECT_VAR, LOAD_VAR_FLOAT, FLOAT_ADD .. FLOAT_DIV
   LocalLocalBinary,      // SELECT_VAR, LOAD_VAR_FLOAT, then the same of another local ('local')
                          // after the first ('firstLocal')
   LocalConstBinary,      // PUSH_FLOAT_CONST, SELECT_VAR, LOAD_VAR_FLOAT, FLOAT_ADD .. FLOAT_DIV
   LocalConstBinaryStore, // ... then STORE_VAR_FLOAT, FLOAT_TO_NONE ("%i++", "%x *= 2")
   LocalConstCompareJump, // PUSH_FLOAT_CONST, SELECT_VAR, LOAD_VAR_FLOAT, FLOAT_EQ .. FLOAT_NE,
                          // JUMP_IF_INT_FALSE or JUMP_IF_INT_TRUE
   FloatCompareJump,      // FLOAT_EQ .. FLOAT_NE, JUMP_IF_INT_FALSE or JUMP_IF_INT_TRUE
   // FLOAT_TO_INT, INT_XOR .. INT_OR on the integer constant pushed before the float work that
   // made the value ('intValue'; its PUSH_INT_CONST has no instruction of its own).
   FloatToIntConstBinary,
   FloatToIntConstBinaryStore, // ... then SELECT_VAR, STORE_VAR_INT, INT_TO_NONE ("%x = %y % 7")
   // A LocalConstBinaryStore adding or subtracting, then a LocalConstCompareJump of the same local
   // ("%i++" and "%i < 10" of a for loop): 'floatValue' is added, 'limit' compared with.
   LocalStepCompareJump,
   // A LocalFloatBinary ('floatOperation' of 'firstLocal'), then FloatToIntConstBinaryStore
   // ("%sum = (%sum + %x) % 7"): the sum goes to the conversion without the stack between.
   LocalFloatToIntConstBinaryStore,
   // LOAD_IDENT of an indexed base ('base'), STRING_ADVANCE, SELECT_VAR of the index ('local'),
   // LOAD_VAR_STRING, STRING_REWIND, SELECT_VAR_BY_STRING: the element's load ("%a[%i]") ...
   ElementLoadInt,
   ElementLoadFloat,
   // ... or, with SELECT_VAR_BY_STRING_CREATE, its store ("%a[%i] = 1"), its value dropped after
   ElementStoreInt,
   ElementStoreFloat,
   ElementStoreIntDrop,
   ElementStoreFloatDrop,
   Leave, // back to the interpreter at 'ip'
   KindCount,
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
   /// leave before that instruction's end pushes the constant ('intValue') first.
   bool pendingConstant = false;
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
   F64 limit = 0;
};

struct Loop
{
   std::vector<Instruction> code;
   std::vector<StringTableEntry> locals;
   /// The line starts inside the loop: a breakpoint armed on any of them keeps the loop out.
   std::vector<U32> lineStarts;
   U32 intDepth = 0;
   U32 floatDepth = 0;
};

/// Words of the instructions a loop may hold: the numeric ones and those of an element's selection
/// (which translate only as a whole); 0 for every other opcode.
U32 loopWordSize(U32 opcode)
{
   if (const U32 size = supportedSize(opcode))
      return size;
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
U32 loopEnd(const Reader& reader, U32 start)
{
   U32 end = 0;
   for (U32 ip = start; ip < reader.codeSize() && ip - start < MaxLoopWords;)
   {
      const U32 opcode = reader.opcodeAt(ip);
      const U32 size = loopWordSize(opcode);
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
          kind == LocalStepCompareJump || kind == LocalFloatToIntConstBinaryStore || isElementKind(kind);
}

bool storesLocal(Kind kind)
{
   return (kind >= StoreInt && kind <= StoreFloatDrop) || kind == LocalConstBinaryStore ||
          kind == FloatToIntConstBinaryStore || kind == LocalStepCompareJump ||
          kind == LocalFloatToIntConstBinaryStore;
}

/// Whether an instruction of 'kind' leaves the integer stack alone and runs on (no jump).
bool keepsToFloats(Kind kind)
{
   switch (kind)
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

// Handlers: one per kind, and one per operation for the kinds that carry one, so that the hot
// instructions branch once.
U32 operationsOf(Kind kind)
{
   switch (kind)
   {
   case FloatBinary:
   case LocalFloatBinary:
   case LocalLocalBinary:
   case LocalConstBinary:
   case LocalConstBinaryStore:
      return sFloatOperations;
   case FloatCompare:
   case FloatCompareJump:
   case LocalConstCompareJump:
   case LocalStepCompareJump:
      return sFloatComparisons;
   case IntBinary:
   case FloatToIntConstBinary:
   case FloatToIntConstBinaryStore:
   case LocalFloatToIntConstBinaryStore:
      return sIntOperations;
   default:
      return 1;
   }
}

class Translator : public Translation<Translator, Instruction>
{
   template<class Code, class Any>
   friend bool NumericCode::measureDepths(const std::vector<Any>& code, U32* intDepth, U32* floatDepth);
   friend class Translation<Translator, Instruction>;

public:
   Translator(const Reader& reader, const F64* floats, const U16* places, U32 start, U32 end)
       : Translation(reader), mFloats(floats), mPlaces(places)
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
         if (!size)
            return nullptr;
         ip += size;
      }
      mLoop->code.push_back(leaveAt(mEnd));
      if (!resolveJumps() || !measureDepths())
         return nullptr;
      for (Instruction& instruction : mLoop->code)
      {
         instruction.handler = handlerOf(instruction, operationsOf);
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
      for (U32 ip = mStart; ip < mEnd; ip += loopWordSize(mReader.opcodeAt(ip)))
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
      for (U32 i = 0; i < mLoop->locals.size(); i++)
         if (mLoop->locals[i] == name)
         {
            *slot = U16(i);
            return true;
         }
      if (mLoop->locals.size() >= MaxLocals)
         return false;
      *slot = U16(mLoop->locals.size());
      mLoop->locals.push_back(name);
      return true;
   }

   /// An element's selection leaves no local selected for the words after it.
   static bool selects(Kind kind) { return selectsLocal(kind) && !isElementKind(kind); }

   // What the shared translation asks of the loop code.
   std::vector<Instruction>& code() { return mLoop->code; }
   void place(Instruction instruction, U32 ip)
   {
      instruction.ip = ip;
      mLoop->code.push_back(instruction);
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

   /// The jumps of the shared kinds and the loop code's own.
   static bool jumps(Kind kind) { return Translation::jumps(kind) || kind == LocalStepCompareJump; }
   static bool jumps(const Instruction& instruction) { return jumps(instruction.kind); }
   bool translateOwn(U32 ip, U32 opcode, U32* size)
   {
      if (opcode == OP_LOAD_IDENT)
      {
         *size = translateElement(ip);
         return true;
      }
      if (opcode != OP_FLOAT_TO_INT)
         return false;
      *size = translateConstantOperation(ip);
      return *size != 0;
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
      while (constant > 0 && keepsToFloats(code[constant - 1].kind))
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
         code[i].intValue = made.intValue;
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
   static bool ends(const Instruction& instruction) { return instruction.kind == Leave; }

   /// What an instruction needs on the stacks and how it changes them (on a keep-jump, the path
   /// that falls through).
   static void effect(const Instruction& instruction, S32* needInts, S32* needFloats, S32* ints, S32* floats)
   {
      switch (instruction.kind)
      {
         PLAIN_EFFECTS
      case LocalLocalBinary:
         *floats = 1;
         break;
      case FloatToIntConstBinary:
         *needFloats = 1;
         *floats = -1;
         *ints = 1;
         break;
      case FloatToIntConstBinaryStore:
      case LocalFloatToIntConstBinaryStore:
      case ElementStoreFloatDrop:
         *needFloats = 1;
         *floats = -1;
         break;
      case ElementLoadInt:
         *ints = 1;
         break;
      case ElementLoadFloat:
         *floats = 1;
         break;
      case ElementStoreInt:
         *needInts = 1;
         break;
      case ElementStoreFloat:
         *needFloats = 1;
         break;
      case ElementStoreIntDrop:
         *needInts = 1;
         *ints = -1;
         break;
      default:
         break;
      }
   }

   const F64* mFloats;
   /// The places of the block's frame layouts (the indexed bases of identifier loads), or null.
   const U16* mPlaces;
   std::unique_ptr<Loop> mLoop = std::make_unique<Loop>();
   bool mHasPendingConstants = false;
};

std::unique_ptr<Loop> translateLoop(const CodeBlock* block, const F64* floats, U32 start)
{
   const Reader reader(block);
   const U32 end = loopEnd(reader, start);
   if (!end)
      return nullptr;
   const U16* places = block->frameLayouts ? block->frameLayouts->places() : nullptr;
   std::unique_ptr<Loop> loop = Translator(reader, floats, places, start, end).translate();
   if (!loop)
      return nullptr;
   for (U32 i = 0; i < block->lineBreakPairCount; i++)
   {
      const U32 ip = block->lineBreakPairs[2 * i + 1];
      if (ip >= start && ip < end)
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

/// Readies 'instruction' for a run on the locals 'entries' (null where not found): it runs
/// 'handler', or leaves to the interpreter at once when a local it uses is not there or a store it
/// does must take the full path. Nothing a loop runs changes either during the run.
void prepare(Instruction& instruction, Dictionary::Entry* const* entries, const void* handler,
             const void* leave, const Dictionary* elements)
{
   instruction.address = handler;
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

/// Runs 'loop' from its first instruction until it leaves.
void execute(Loop& loop, Run& run)
{
   // In the order handlerOf numbers them.
   // clang-format off
   static void* const sHandlers[] = {
       &&PushInt, &&PushFloat, &&LoadInt, &&LoadFloat,
       &&StoreInt, &&StoreFloat, &&StoreIntDrop, &&StoreFloatDrop,
       FLOAT_OPERATIONS(HANDLER_ADDRESS, FloatBinary)
       FLOAT_COMPARISONS(HANDLER_ADDRESS, FloatCompare)
       INT_OPERATIONS(HANDLER_ADDRESS, IntBinary)
       &&IntNot, &&FloatNot, &&IntComplement, &&FloatNeg,
       &&FloatToInt, &&IntToFloat, &&FloatToNone, &&IntToNone,
       &&Jump, &&JumpIfFloatFalse, &&JumpIfIntFalse, &&JumpIfFloatTrue,
       &&JumpIfIntTrue, &&JumpIfFalseKeep, &&JumpIfTrueKeep,
       FLOAT_OPERATIONS(HANDLER_ADDRESS, LocalFloatBinary)
       FLOAT_OPERATIONS(HANDLER_ADDRESS, LocalLocalBinary)
       FLOAT_OPERATIONS(HANDLER_ADDRESS, LocalConstBinary)
       FLOAT_OPERATIONS(HANDLER_ADDRESS, LocalConstBinaryStore)
       FLOAT_COMPARISONS(HANDLER_ADDRESS, LocalConstCompareJump)
       FLOAT_COMPARISONS(HANDLER_ADDRESS, FloatCompareJump)
       INT_OPERATIONS(HANDLER_ADDRESS, FloatToIntConstBinary)
       INT_OPERATIONS(HANDLER_ADDRESS, FloatToIntConstBinaryStore)
       FLOAT_COMPARISONS(HANDLER_ADDRESS, LocalStepCompareJump)
       INT_OPERATIONS(HANDLER_ADDRESS, LocalFloatToIntConstBinaryStore)
       &&ElementLoadInt, &&ElementLoadFloat, &&ElementStoreInt, &&ElementStoreFloat,
       &&ElementStoreIntDrop, &&ElementStoreFloatDrop,
       &&Leave,
   };
   // clang-format on
   static_assert(sizeof(sHandlers) / sizeof(sHandlers[0]) == KindCount + 5 * (sFloatOperations - 1) +
                                                                 4 * (sFloatComparisons - 1) +
                                                                 4 * (sIntOperations - 1),
                 "one handler per kind and operation");
   Dictionary::Entry* entries[MaxLocals];
   for (U32 i = 0; i < loop.locals.size(); i++)
      entries[i] = run.findLocal(run.context, loop.locals[i]);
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
Leave:
   if (at->pendingConstant)
      ints[++itop] = at->intValue;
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
   ScriptNumericCalls::Table* functions = nullptr;
};

void destroy(Table* table)
{
   if (table)
      ScriptNumericCalls::destroy(table->functions);
   delete table;
}

ScriptNumericCalls::Table*& functionTable(CodeBlock* block)
{
   if (!block->loopCode)
      block->loopCode = new Table;
   return block->loopCode->functions;
}

bool run(CodeBlock* block, const F64* floats, Run& run)
{
   if (!sEnabled)
      return false;
   Table*& table = block->loopCode;
   if (!table)
      table = new Table;
   Loop* loop;
   if (table->lastStart == run.ip)
      loop = table->lastLoop;
   else
   {
      auto found = table->loops.find(run.ip);
      if (found == table->loops.end())
         found = table->loops.emplace(run.ip, translateLoop(block, floats, run.ip)).first;
      loop = found->second.get();
      table->lastStart = run.ip;
      table->lastLoop = loop;
   }
   if (!loop)
   {
      block->untranslatedLoop = run.ip;
      return false;
   }
   for (const U32 ip : loop->lineStarts)
      if (block->code[ip] == OP_BREAKPOINT)
         return false;
   if (run.intTop + loop->intDepth >= ValueStackSize || run.floatTop + loop->floatDepth >= ValueStackSize)
      return false;
   sRunCount++;
   execute(*loop, run);
   return true;
}
} // namespace ScriptLoopCode
