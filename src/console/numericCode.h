#pragma once

// The one instruction set of the internal codes of numeric loops (scriptLoopCode.cpp) and of whole
// numeric functions (scriptNumericCalls.cpp), and what they share: the reading of a block's words,
// the opcodes they take, the kinds, operands and stack effects of the instructions, the numbering
// and table of their handlers, the translation of the instructions both have and the handlers of
// the instructions both run alike. Only those two files include it.

#include "console/codeBlock.h"
#include "console/numberText.h"
#include "console/opcodes.h"
#include "platform/types.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace NumericCode
{
inline bool isFloatArithmetic(U32 opcode)
{
   return opcode >= OP_FLOAT_ADD && opcode <= OP_FLOAT_DIV;
}

inline bool isFloatComparison(U32 opcode)
{
   return opcode >= OP_FLOAT_EQ && opcode <= OP_FLOAT_NE;
}

inline bool isIntBinary(U32 opcode)
{
   return (opcode >= OP_INT_XOR && opcode <= OP_INT_BIT_OR) ||
          (opcode >= OP_INT_SHIFT_RIGHT && opcode <= OP_INT_OR);
}

inline bool isJump(U32 opcode)
{
   return opcode >= OP_JUMP_IF_FLOAT_FALSE && opcode <= OP_JUMP;
}

/// Words of the instructions a numeric loop may hold; 0 for every other opcode.
inline U32 supportedSize(U32 opcode)
{
   if (opcode == OP_PUSH_INT_CONST || opcode == OP_PUSH_FLOAT_CONST || isJump(opcode))
      return 2;
   if (opcode == OP_SELECT_VAR || opcode == OP_SELECT_VAR_CREATE)
      return 3;
   if (isFloatArithmetic(opcode) || isFloatComparison(opcode) || isIntBinary(opcode))
      return 1;
   switch (opcode)
   {
   case OP_LOAD_VAR_INT:
   case OP_LOAD_VAR_FLOAT:
   case OP_STORE_VAR_INT:
   case OP_STORE_VAR_FLOAT:
   case OP_INT_NOT:
   case OP_FLOAT_NOT:
   case OP_INT_COMPLEMENT:
   case OP_FLOAT_NEG:
   case OP_FLOAT_TO_INT:
   case OP_INT_TO_FLOAT:
   case OP_FLOAT_TO_NONE:
   case OP_INT_TO_NONE:
      return 1;
   default:
      return 0;
   }
}

/// Whether a constant text is a whole number as "%d" writes it ('whole'), which a call may hand on as
/// that number: its text reads back the same.
inline bool isWholeConstant(const char* text, S32* whole)
{
   char written[ScriptNumbers::TextSize];
   return ScriptNumbers::parseShortInteger(text, whole) && ScriptNumbers::formatInt(written, *whole) &&
          std::strcmp(written, text) == 0;
}

/// Reads a block's words for translation: an armed breakpoint reads as the opcode it covers.
class Reader
{
public:
   explicit Reader(const CodeBlock* block) : mBlock(block) {}

   U32 opcodeAt(U32 ip) const
   {
      if (ip >= mBlock->codeSize)
         return OP_INVALID;
      const U32 word = mBlock->code[ip];
      if (word != OP_BREAKPOINT)
         return word;
      // The opcode the interpreter runs when it meets this breakpoint.
      U32 line, covered;
      mBlock->lineAtIp(ip, &line, &covered);
      return covered;
   }
   U32 word(U32 ip) const { return mBlock->code[ip]; }
   StringTableEntry identAt(U32 ip) const { return ScriptOpcodes::identifierAt(mBlock->code, ip); }
   U32 codeSize() const { return mBlock->codeSize; }

private:
   const CodeBlock* mBlock;
};

/// The one instruction set of the internal codes: the kinds both codes have, then those of loops
/// (which run on the interpreter's variables and leave to it), then those of whole functions (which
/// run on frames of their own). Each code translates to the kinds it runs; handler tables list
/// every kind (KIND_HANDLERS), a kind the code never makes pointing at a stop of its own.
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
   LocalLocalBinary,      // loops: SELECT_VAR, LOAD_VAR_FLOAT, then the same of another local ('local')
                          // after the first ('firstLocal')
   LocalConstBinary,      // PUSH_FLOAT_CONST, SELECT_VAR, LOAD_VAR_FLOAT, FLOAT_ADD .. FLOAT_DIV
   LocalConstBinaryStore, // loops: ... then STORE_VAR_FLOAT, FLOAT_TO_NONE ("%i++", "%x *= 2")
   LocalConstCompareJump, // PUSH_FLOAT_CONST, SELECT_VAR, LOAD_VAR_FLOAT, FLOAT_EQ .. FLOAT_NE,
                          // JUMP_IF_INT_FALSE or JUMP_IF_INT_TRUE
   FloatCompareJump,      // FLOAT_EQ .. FLOAT_NE, JUMP_IF_INT_FALSE or JUMP_IF_INT_TRUE
   // Loops: FLOAT_TO_INT, INT_XOR .. INT_OR on the integer constant pushed before the float work
   // that made the value ('intValue'; its PUSH_INT_CONST has no instruction of its own).
   FloatToIntConstBinary,
   FloatToIntConstBinaryStore, // ... then SELECT_VAR, STORE_VAR_INT, INT_TO_NONE ("%x = %y % 7")
   // Loops: a LocalConstBinaryStore adding or subtracting, then a LocalConstCompareJump of the same
   // local ("%i++" and "%i < 10" of a for loop): 'floatValue' is added, 'limit' compared with.
   LocalStepCompareJump,
   // Loops: a LocalFloatBinary ('floatOperation' of 'firstLocal'), then FloatToIntConstBinaryStore
   // ("%sum = (%sum + %x) % 7"): the sum goes to the conversion without the stack between.
   LocalFloatToIntConstBinaryStore,
   // Loops: LOAD_IDENT of an indexed base ('base'), STRING_ADVANCE, SELECT_VAR of the index
   // ('local'), LOAD_VAR_STRING, STRING_REWIND, SELECT_VAR_BY_STRING: the element's load ("%a[%i]")
   ElementLoadInt,
   ElementLoadFloat,
   // ... or, with SELECT_VAR_BY_STRING_CREATE, its store ("%a[%i] = 1"), its value dropped after
   ElementStoreInt,
   ElementStoreFloat,
   ElementStoreIntDrop,
   ElementStoreFloatDrop,
   // Loops: PUSH_INT_CONST, SELECT_VAR, LOAD_VAR_INT, INT_XOR .. INT_OR: an integer operation of a
   // local and a constant ("%i % 6")
   LocalIntConstBinary,
   // BEGIN_CALL_ARGS .. CALL_RESOLVE or CALL and what takes the result: in a loop the call of a
   // script function, its number arguments on the stacks (the instructions between make them); in
   // a function CALL_RESOLVE of a plain function, CALL of a method or Parent::, and the result's
   // conversion
   Invoke,
   Leave, // loops: back to the interpreter at 'ip'
   // Functions: SELECT_VAR, LOAD_VAR_STRING, STRING_ADVANCE_NUL, LOAD_STRING_CONST, STRING_COMPARE
   // and JUMP_IF_INT_FALSE or JUMP_IF_INT_TRUE: `%v $= "text"` with its branch, as each case of a
   // switch$
   LocalTextCompareJump,
   // A chain of LocalTextCompareJump on one local, each failing test going to the next (the cases
   // of a switch$): the local's text is read once and compared with the constants in order.
   TextSwitch,
   FieldFloat,    // SELECT_VAR p, LOAD_VAR_STRING, SELECT_OBJECT, SELECT_FIELD f, LOAD_FIELD_FLOAT
   FieldInt,      // ... LOAD_FIELD_INT
   FieldSetFloat, // FLOAT_TO_STRING, STRING_ADVANCE, (the selection), STRING_DROP_REWIND, STORE_FIELD_STRING,
                  // STRING_TO_NONE
   FieldSetInt,   // INT_TO_STRING, ... as FieldSetFloat
   FieldStoreFloat, // STORE_FIELD_FLOAT into the field the last selection chose
   FieldStoreInt,   // STORE_FIELD_INT
   FieldSetText,    // LOAD_STRING_CONST, STRING_ADVANCE, (the selection), STRING_DROP_REWIND,
                    // STORE_FIELD_STRING, STRING_TO_NONE
   ReturnFloat,     // FLOAT_TO_STRING, RETURN_STRING
   ReturnInt,       // INT_TO_STRING, RETURN_STRING
   ReturnLocal,     // SELECT_VAR, LOAD_VAR_STRING, RETURN_STRING
   ReturnEmpty,
   ReturnWhole, // LOAD_STRING_CONST of a whole number as "%d" writes it, RETURN_STRING
   ReturnText,  // LOAD_STRING_CONST, RETURN_STRING
   ReturnField, // (the selection), LOAD_FIELD_STRING, RETURN_STRING
   KindCount,
};

/// What the words after an Invoke do with the call's result.
enum Conversion : U8
{
   ToFloat, // STRING_TO_FLOAT
   ToInt,   // STRING_TO_INT
   ToNone,  // STRING_TO_NONE
   /// Functions: RETURN_STRING, the result is the caller's too.
   PassOn,
   /// Functions: PUSH_ARG, the result is an argument of the call being gathered around this one.
   ToArgument,
   /// SELECT_VAR_CREATE, STORE_VAR_STRING, STRING_TO_NONE: the result goes into a local
   /// (`%r = f(...);`).
   ToLocal,
};

/// One argument of an internal call: a number the code before left on its stack ('depth' below its
/// top when the call starts), the text of a local ('local'), a constant text ('whole' when it is a
/// whole number as "%d" writes it), the result of a call made while a function gathered the
/// arguments ('depth' below the top of the run's results kept for arguments), or, in a loop, the
/// text of an element of an indexed base ('base') selected by the whole number of a local or of the
/// integer stack ('index').
struct Argument
{
   enum Form : U8
   {
      Float,
      Int,
      Local,
      Whole,
      Text,
      Called,
      Element,
   };
   Form form = Local;
   Form index = Local;
   U8 base = 0;
   U16 local = 0;
   U16 depth = 0;
   S32 whole = 0;
   const char* text = nullptr;
};

const U32 sFloatOperations = 4;  // FLOAT_ADD .. FLOAT_DIV
const U32 sFloatComparisons = 6; // FLOAT_EQ .. FLOAT_NE
const U32 sIntOperations = 8;
const U32 sIntOpcodes[sIntOperations] = {OP_INT_XOR,         OP_INT_MOD,        OP_INT_BIT_AND, OP_INT_BIT_OR,
                                         OP_INT_SHIFT_RIGHT, OP_INT_SHIFT_LEFT, OP_INT_AND,     OP_INT_OR};

/// The handler index of an integer operation among sIntOpcodes.
inline U32 intOperationIndex(U32 opcode)
{
   return U32(std::find(sIntOpcodes, sIntOpcodes + sIntOperations, opcode) - sIntOpcodes);
}

// Handlers: one per kind, and one per operation for the kinds that carry one, so that the hot
// instructions branch once.
inline U32 operationsOf(Kind kind)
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
   case LocalIntConstBinary:
      return sIntOperations;
   default:
      return 1;
   }
}

/// Whether an instruction of 'kind' ends its path: a loop's leave, a function's return, or a call
/// whose result the function returns ('conversion').
inline bool endsPath(Kind kind, Conversion conversion)
{
   return kind == Leave || kind >= ReturnFloat || (kind == Invoke && conversion == PassOn);
}

/// The handlers a table holds: one per kind and operation.
const U32 sHandlerCount =
    KindCount + 5 * (sFloatOperations - 1) + 4 * (sFloatComparisons - 1) + 5 * (sIntOperations - 1);

/// The handler of 'instruction', one per kind in the order of the kinds and one per operation for
/// the kinds operationsOf gives several.
template<class Instruction> U16 handlerOf(const Instruction& instruction)
{
   U32 first = 0;
   for (U32 kind = 0; kind < instruction.kind; kind++)
      first += operationsOf(Kind(kind));
   switch (operationsOf(instruction.kind))
   {
   case sFloatOperations:
      return U16(first + instruction.operation - OP_FLOAT_ADD);
   case sFloatComparisons:
      return U16(first + instruction.operation - OP_FLOAT_EQ);
   case sIntOperations:
      return U16(first + intOperationIndex(instruction.operation));
   default:
      return U16(first);
   }
}

/// The stack depths every instruction of 'code' starts with, relative to its start: they must agree
/// wherever paths meet, never go below the start, and no path may run past the last instruction.
/// Code that does otherwise (damaged) is left to the interpreter's checks. 'Code' tells, for an
/// instruction, what it needs on the stacks and how it changes them (effect; on a keep-jump the
/// path that falls through), whether it ends its path (ends), jumps (jumps), always jumps (always)
/// or keeps its value on the jump (keeps). False when the depths do not agree; else the deepest
/// depths reached.
template<class Code, class Instruction>
bool measureDepths(const std::vector<Instruction>& code, U32* intDepth, U32* floatDepth)
{
   struct Depth
   {
      S32 ints = -1;
      S32 floats = 0;
   };
   std::vector<Depth> depths(code.size());
   depths[0] = Depth{0, 0};
   std::vector<U32> pending{0};
   S32 maxInts = 0;
   S32 maxFloats = 0;
   while (!pending.empty())
   {
      const U32 index = pending.back();
      pending.pop_back();
      const Instruction& instruction = code[index];
      const Depth in = depths[index];
      S32 needInts = 0, needFloats = 0, ints = 0, floats = 0;
      Code::effect(instruction, &needInts, &needFloats, &ints, &floats);
      if (in.ints < needInts || in.floats < needFloats)
         return false;
      const Depth out{in.ints + ints, in.floats + floats};
      maxInts = std::max(maxInts, std::max(in.ints, out.ints));
      maxFloats = std::max(maxFloats, std::max(in.floats, out.floats));
      if (Code::ends(instruction))
         continue;
      const auto reach = [&](U32 to, Depth depth)
      {
         if (to >= code.size())
            return false;
         if (depths[to].ints < 0)
         {
            depths[to] = depth;
            pending.push_back(to);
            return true;
         }
         return depths[to].ints == depth.ints && depths[to].floats == depth.floats;
      };
      if (Code::jumps(instruction))
      {
         Depth taken = out;
         // A kept value stays on the stack on the jump only.
         if (Code::keeps(instruction))
            taken.ints++;
         if (!reach(instruction.target, taken))
            return false;
         if (Code::always(instruction))
            continue;
      }
      if (!reach(index + 1, out))
         return false;
   }
   *intDepth = U32(maxInts);
   *floatDepth = U32(maxFloats);
   return true;
}

/// The translation both codes share: constants, comparisons with the jumps that branch on them,
/// jumps, arithmetic, conversions and the loads and stores of a selected local. 'Derived' adds what
/// is its own through these hooks:
///   code()                          the instructions made so far
///   place(instruction, ip)          appends an instruction that starts at 'ip'
///   selects(kind)                   whether an instruction of 'kind' selects its local
///   floatConstant(index)            a float constant of the block
///   selectOperand(ip, made)         the local of the selection at 'ip' in a fused run, into 'made'
///   plainConstant(made)             undoes what selectOperand set when the run is not fused
///   fuseConstantStore(ip, made)     a constant operation on a local stored back to it: words or 0
///   fuseIntConstant(ip, made)       an integer constant with what follows it: words or 0
///   translateSelection(ip)          a selection with what uses it
///   translateOwn(ip, opcode, size)  the code's own instructions: false when 'opcode' is not one,
///                                   else the words taken (0: untranslatable)
///   useSelected(made)               a use of the local the instruction before selected
///   fuseLoad(ip, useIp, made, size) a float load fused with the selection after it: false when it
///                                   does not fuse, else the words from 'useIp' (0: untranslatable)
///   mayStore(local)                 whether a store to 'local' may be translated here
template<class Derived, class Instruction> class Translation
{
public:
   using Kind = decltype(Instruction::kind);

   /// What selectOperand found.
   enum Operand
   {
      Selected,
      NotLocal,
      Untranslatable,
   };

   /// The kinds that may jump (to 'target').
   static bool jumps(Kind kind)
   {
      return (kind >= Kind::Jump && kind <= Kind::JumpIfTrueKeep) || kind == Kind::LocalConstCompareJump ||
             kind == Kind::FloatCompareJump || kind == Kind::LocalStepCompareJump ||
             kind == Kind::LocalTextCompareJump;
   }

   // What measureDepths asks of an instruction, besides whether it ends its path.
   static bool jumps(const Instruction& instruction) { return jumps(instruction.kind); }
   static bool keeps(const Instruction& instruction)
   {
      return instruction.kind == Kind::JumpIfFalseKeep || instruction.kind == Kind::JumpIfTrueKeep;
   }
   static bool always(const Instruction& instruction) { return instruction.kind == Kind::Jump; }

protected:
   explicit Translation(const Reader& reader) : mReader(reader) {}

   Derived& self() { return *static_cast<Derived*>(this); }

   /// The opcode at 'ip' when it may join the run before it: inside the code and no jump lands on it.
   U32 opcodeFollowing(U32 ip) const
   {
      return ip < mEnd && !mTargets[ip - mStart] ? mReader.opcodeAt(ip) : OP_INVALID;
   }
   bool follows(U32 ip, U32 opcode) const { return opcodeFollowing(ip) == opcode; }

   static bool isSelection(U32 opcode) { return opcode == OP_SELECT_VAR || opcode == OP_SELECT_VAR_CREATE; }

   void add(Instruction instruction, U32 ip)
   {
      if (Derived::selects(instruction.kind))
         mSelected = instruction.local;
      mIndexOf.emplace(ip, U32(self().code().size()));
      self().place(instruction, ip);
   }

   /// 'made' as the compare-and-jump 'kind' starting at 'ip' when the instruction at 'jumpIp' branches
   /// on the comparison: the words taken, 0 when it does not.
   U32 addCompareJump(Instruction made, Kind kind, U32 ip, U32 jumpIp)
   {
      const U32 next = opcodeFollowing(jumpIp);
      if (next != OP_JUMP_IF_INT_FALSE && next != OP_JUMP_IF_INT_TRUE)
         return 0;
      made.kind = kind;
      made.jumpWhen = next == OP_JUMP_IF_INT_TRUE;
      made.target = mReader.word(jumpIp + 1);
      add(made, ip);
      return jumpIp + 2 - ip;
   }

   /// Translates the instruction (or fused run) at 'ip'; the words it took, 0 when the code cannot
   /// be translated.
   U32 translateAt(U32 ip)
   {
      const U32 opcode = mReader.opcodeAt(ip);
      // The variable the instruction before selected, known when nothing jumps in between.
      const S32 selected = mTargets[ip - mStart] ? -1 : mSelected;
      mSelected = -1;
      Instruction made{Kind::PushInt};
      if (opcode == OP_PUSH_FLOAT_CONST)
      {
         made.floatValue = self().floatConstant(mReader.word(ip + 1));
         const U32 operation = opcodeFollowing(ip + 6);
         if (isSelection(opcodeFollowing(ip + 2)) && follows(ip + 5, OP_LOAD_VAR_FLOAT) &&
             (isFloatArithmetic(operation) || isFloatComparison(operation)))
         {
            const Operand operand = self().selectOperand(ip + 2, &made);
            if (operand == Untranslatable)
               return 0;
            if (operand == Selected)
            {
               made.operation = U8(operation);
               if (isFloatArithmetic(operation))
               {
                  if (const U32 size = self().fuseConstantStore(ip, made))
                     return size;
                  made.kind = Kind::LocalConstBinary;
                  add(made, ip);
                  return 7;
               }
               if (const U32 size = addCompareJump(made, Kind::LocalConstCompareJump, ip, ip + 7))
                  return size;
            }
         }
         self().plainConstant(&made);
         made.kind = Kind::PushFloat;
         add(made, ip);
         return 2;
      }
      if (opcode == OP_PUSH_INT_CONST)
      {
         made.kind = Kind::PushInt;
         made.intValue = S64(mReader.word(ip + 1));
         if (const U32 size = self().fuseIntConstant(ip, made))
            return size;
         add(made, ip);
         return 2;
      }
      if (isSelection(opcode))
         return self().translateSelection(ip);
      if (isFloatComparison(opcode))
      {
         made.operation = U8(opcode);
         if (const U32 size = addCompareJump(made, Kind::FloatCompareJump, ip, ip + 1))
            return size;
         made.kind = Kind::FloatCompare;
         add(made, ip);
         return 1;
      }
      if (isJump(opcode))
      {
         static const Kind sJumps[] = {Kind::JumpIfFloatFalse,
                                       Kind::JumpIfIntFalse,
                                       Kind::JumpIfFloatTrue,
                                       Kind::JumpIfIntTrue,
                                       Kind::JumpIfFalseKeep,
                                       Kind::JumpIfTrueKeep,
                                       Kind::Jump};
         made.kind = sJumps[opcode - OP_JUMP_IF_FLOAT_FALSE];
         made.target = mReader.word(ip + 1);
         add(made, ip);
         return 2;
      }
      U32 size;
      if (self().translateOwn(ip, opcode, &size))
         return size;
      made.operation = U8(opcode);
      if (isFloatArithmetic(opcode))
         made.kind = Kind::FloatBinary;
      else if (isIntBinary(opcode))
         made.kind = Kind::IntBinary;
      else
      {
         // The instructions without operands.
         static const struct
         {
            U32 opcode;
            Kind kind;
         } sPlain[] = {
             {OP_INT_NOT, Kind::IntNot},
             {OP_FLOAT_NOT, Kind::FloatNot},
             {OP_INT_COMPLEMENT, Kind::IntComplement},
             {OP_FLOAT_NEG, Kind::FloatNeg},
             {OP_FLOAT_TO_INT, Kind::FloatToInt},
             {OP_INT_TO_FLOAT, Kind::IntToFloat},
             {OP_FLOAT_TO_NONE, Kind::FloatToNone},
             {OP_INT_TO_NONE, Kind::IntToNone},
         };
         const auto plain = std::find_if(std::begin(sPlain), std::end(sPlain),
                                         [opcode](const auto& entry) { return entry.opcode == opcode; });
         if (plain == std::end(sPlain))
         {
            // A load or store of the variable selected just before; any other is not known here.
            if (selected < 0)
               return 0;
            made.local = U16(selected);
            self().useSelected(&made);
            return translateUse(ip, ip, opcode, made);
         }
         made.kind = plain->kind;
      }
      add(made, ip);
      return 1;
   }

   /// The load or store 'use' at 'useIp' of the local in 'made', with what fuses with it; the
   /// instruction starts at 'ip'. The words from 'useIp' on that it took.
   U32 translateUse(U32 ip, U32 useIp, U32 use, Instruction made)
   {
      switch (use)
      {
      case OP_LOAD_VAR_INT:
         made.kind = Kind::LoadInt;
         add(made, ip);
         return 1;
      case OP_LOAD_VAR_FLOAT:
         if (isSelection(opcodeFollowing(useIp + 1)))
         {
            U32 size;
            if (self().fuseLoad(ip, useIp, made, &size))
               return size;
         }
         if (isFloatArithmetic(opcodeFollowing(useIp + 1)))
         {
            made.kind = Kind::LocalFloatBinary;
            made.operation = U8(mReader.opcodeAt(useIp + 1));
            add(made, ip);
            return 2;
         }
         made.kind = Kind::LoadFloat;
         add(made, ip);
         return 1;
      case OP_STORE_VAR_INT:
      case OP_STORE_VAR_FLOAT:
      {
         if (!self().mayStore(made.local))
            return 0;
         const bool isInt = use == OP_STORE_VAR_INT;
         if (follows(useIp + 1, isInt ? OP_INT_TO_NONE : OP_FLOAT_TO_NONE))
         {
            made.kind = isInt ? Kind::StoreIntDrop : Kind::StoreFloatDrop;
            add(made, ip);
            return 2;
         }
         made.kind = isInt ? Kind::StoreInt : Kind::StoreFloat;
         add(made, ip);
         return 1;
      }
      default:
         return 0;
      }
   }

   Reader mReader;
   U32 mStart = 0;
   U32 mEnd = 0;
   /// Per word of the code: whether a jump lands there.
   std::vector<bool> mTargets;
   /// The instruction index of each instruction start.
   std::unordered_map<U32, U32> mIndexOf;
   /// The local the last instruction translated selected, -1 when it selected none.
   S32 mSelected = -1;
};
} // namespace NumericCode

// The operations of the handler families, in the order of their opcodes.
#define FLOAT_OPERATIONS(X, family) X(family, Add, +) X(family, Sub, -) X(family, Mul, *) X(family, Div, /)
#define FLOAT_COMPARISONS(X, family)                                                                         \
   X(family, Eq, ==) X(family, Gt, >) X(family, Ge, >=) X(family, Lt, <) X(family, Le, <=) X(family, Ne, !=)
#define INT_OPERATIONS(X, family)                                                                            \
   X(family, Xor, x ^ y)                                                                                     \
   X(family, Mod, ScriptOpcodes::intModulo(x, y))                                                            \
   X(family, BitAnd, x& y)                                                                                   \
   X(family, BitOr, x | y)                                                                                   \
   X(family, ShiftRight, x >> (y & 63))                                                                      \
   X(family, ShiftLeft, S64(U64(x) << (y & 63)))                                                             \
   X(family, And, (x && y) ? 1 : 0)                                                                          \
   X(family, Or, (x || y) ? 1 : 0)
#define HANDLER_ADDRESS(family, name, operation) &&family##name,

// The handler table of an execute loop, in the order handlerOf numbers the handlers. LOOP and
// FUNCTION give the addresses of the kinds only loops or only whole functions have: HANDLER_ADDRESS
// in the code that runs them, an address of the loop's own for a kind its translation never makes.
// clang-format off
#define KIND_HANDLERS(LOOP, FUNCTION)                                                                        \
   &&PushInt, &&PushFloat, &&LoadInt, &&LoadFloat,                                                           \
   &&StoreInt, &&StoreFloat, &&StoreIntDrop, &&StoreFloatDrop,                                               \
   FLOAT_OPERATIONS(HANDLER_ADDRESS, FloatBinary)                                                            \
   FLOAT_COMPARISONS(HANDLER_ADDRESS, FloatCompare)                                                          \
   INT_OPERATIONS(HANDLER_ADDRESS, IntBinary)                                                                \
   &&IntNot, &&FloatNot, &&IntComplement, &&FloatNeg,                                                        \
   &&FloatToInt, &&IntToFloat, &&FloatToNone, &&IntToNone,                                                   \
   &&Jump, &&JumpIfFloatFalse, &&JumpIfIntFalse, &&JumpIfFloatTrue,                                          \
   &&JumpIfIntTrue, &&JumpIfFalseKeep, &&JumpIfTrueKeep,                                                     \
   FLOAT_OPERATIONS(HANDLER_ADDRESS, LocalFloatBinary)                                                       \
   FLOAT_OPERATIONS(LOOP, LocalLocalBinary)                                                                  \
   FLOAT_OPERATIONS(HANDLER_ADDRESS, LocalConstBinary)                                                       \
   FLOAT_OPERATIONS(LOOP, LocalConstBinaryStore)                                                             \
   FLOAT_COMPARISONS(HANDLER_ADDRESS, LocalConstCompareJump)                                                 \
   FLOAT_COMPARISONS(HANDLER_ADDRESS, FloatCompareJump)                                                      \
   INT_OPERATIONS(LOOP, FloatToIntConstBinary)                                                               \
   INT_OPERATIONS(LOOP, FloatToIntConstBinaryStore)                                                          \
   FLOAT_COMPARISONS(LOOP, LocalStepCompareJump)                                                             \
   INT_OPERATIONS(LOOP, LocalFloatToIntConstBinaryStore)                                                     \
   LOOP(, ElementLoadInt, ) LOOP(, ElementLoadFloat, ) LOOP(, ElementStoreInt, )                             \
   LOOP(, ElementStoreFloat, ) LOOP(, ElementStoreIntDrop, ) LOOP(, ElementStoreFloatDrop, )                 \
   INT_OPERATIONS(LOOP, LocalIntConstBinary)                                                                 \
   &&Invoke, LOOP(, Leave, )                                                                                 \
   FUNCTION(, LocalTextCompareJump, ) FUNCTION(, TextSwitch, )                                               \
   FUNCTION(, FieldFloat, ) FUNCTION(, FieldInt, ) FUNCTION(, FieldSetFloat, ) FUNCTION(, FieldSetInt, )     \
   FUNCTION(, FieldStoreFloat, ) FUNCTION(, FieldStoreInt, ) FUNCTION(, FieldSetText, )                      \
   FUNCTION(, ReturnFloat, ) FUNCTION(, ReturnInt, ) FUNCTION(, ReturnLocal, ) FUNCTION(, ReturnEmpty, )     \
   FUNCTION(, ReturnWhole, ) FUNCTION(, ReturnText, ) FUNCTION(, ReturnField, )
// clang-format on

// Handlers for an execute loop that names its stacks 'ints' and 'floats', their tops 'itop' and
// 'ftop', its instructions 'code' and the running one 'at', and defines DISPATCH, NEXT_INSTRUCTION
// and JUMP_IF.
#define FLOAT_BINARY(family, name, op)                                                                       \
   family##name : floats[ftop - 1] = floats[ftop] op floats[ftop - 1];                                       \
   ftop--;                                                                                                   \
   NEXT_INSTRUCTION;
#define FLOAT_COMPARE(family, name, op)                                                                      \
   family##name:                                                                                             \
   {                                                                                                         \
      const bool holds = floats[ftop] op floats[ftop - 1];                                                   \
      ftop -= 2;                                                                                             \
      ints[++itop] = holds;                                                                                  \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define INT_BINARY(family, name, expression)                                                                 \
   family##name:                                                                                             \
   {                                                                                                         \
      const S64 x = ints[itop];                                                                              \
      const S64 y = ints[itop - 1];                                                                          \
      ints[--itop] = (expression);                                                                           \
      NEXT_INSTRUCTION;                                                                                      \
   }
#define FLOAT_COMPARE_JUMP(family, name, op)                                                                 \
   family##name:                                                                                             \
   {                                                                                                         \
      const bool holds = floats[ftop] op floats[ftop - 1];                                                   \
      ftop -= 2;                                                                                             \
      JUMP_IF(holds == at->jumpWhen);                                                                        \
   }
// The instructions without operands or locals, and the jumps.
#define PLAIN_HANDLERS                                                                                       \
   IntNot:                                                                                                   \
   ints[itop] = ints[itop] == 0;                                                                             \
   NEXT_INSTRUCTION;                                                                                         \
   FloatNot:                                                                                                 \
   {                                                                                                         \
      const F64 value = floats[ftop--];                                                                      \
      ints[++itop] = value == 0;                                                                             \
      NEXT_INSTRUCTION;                                                                                      \
   }                                                                                                         \
   IntComplement:                                                                                            \
   ints[itop] = ~ints[itop];                                                                                 \
   NEXT_INSTRUCTION;                                                                                         \
   FloatNeg:                                                                                                 \
   floats[ftop] = -floats[ftop];                                                                             \
   NEXT_INSTRUCTION;                                                                                         \
   FloatToInt:                                                                                               \
   {                                                                                                         \
      const F64 value = floats[ftop--];                                                                      \
      ints[++itop] = ScriptOpcodes::floatToInt(value);                                                       \
      NEXT_INSTRUCTION;                                                                                      \
   }                                                                                                         \
   IntToFloat:                                                                                               \
   {                                                                                                         \
      const S64 value = ints[itop--];                                                                        \
      floats[++ftop] = F64(F32(value));                                                                      \
      NEXT_INSTRUCTION;                                                                                      \
   }                                                                                                         \
   FloatToNone:                                                                                              \
   ftop--;                                                                                                   \
   NEXT_INSTRUCTION;                                                                                         \
   IntToNone:                                                                                                \
   itop--;                                                                                                   \
   NEXT_INSTRUCTION;                                                                                         \
   Jump:                                                                                                     \
   at = code + at->target;                                                                                   \
   DISPATCH;                                                                                                 \
   JumpIfFloatFalse:                                                                                         \
   JUMP_IF(floats[ftop--] == 0);                                                                             \
   JumpIfIntFalse:                                                                                           \
   JUMP_IF(ints[itop--] == 0);                                                                               \
   JumpIfFloatTrue:                                                                                          \
   JUMP_IF(!(floats[ftop--] == 0));                                                                          \
   JumpIfIntTrue:                                                                                            \
   JUMP_IF(ints[itop--] != 0);                                                                               \
   JumpIfFalseKeep:                                                                                          \
   if (ints[itop] == 0)                                                                                      \
      at = code + at->target;                                                                                \
   else                                                                                                      \
   {                                                                                                         \
      itop--;                                                                                                \
      at++;                                                                                                  \
   }                                                                                                         \
   DISPATCH;                                                                                                 \
   JumpIfTrueKeep:                                                                                           \
   if (ints[itop] != 0)                                                                                      \
      at = code + at->target;                                                                                \
   else                                                                                                      \
   {                                                                                                         \
      itop--;                                                                                                \
      at++;                                                                                                  \
   }                                                                                                         \
   DISPATCH;

namespace NumericCode
{
/// What an instruction of 'kind' needs on the stacks ('needInts', 'needFloats') and how it changes
/// them ('ints', 'floats'; on a keep-jump, the path that falls through). An Invoke takes its number
/// arguments ('intArguments', 'floatArguments') and pushes its result when 'conversion' makes it a
/// number.
inline void stackEffect(Kind kind, U32 intArguments, U32 floatArguments, Conversion conversion, S32* needInts,
                        S32* needFloats, S32* ints, S32* floats)
{
   switch (kind)
   {
   case PushInt:
   case LoadInt:
      *ints = 1;
      break;
   case PushFloat:
   case LoadFloat:
   case LocalConstBinary:
      *floats = 1;
      break;
   case StoreInt:
      *needInts = 1;
      break;
   case StoreFloat:
   case FloatNeg:
   case LocalFloatBinary:
      *needFloats = 1;
      break;
   case StoreIntDrop:
   case IntToNone:
   case JumpIfIntFalse:
   case JumpIfIntTrue:
   case JumpIfFalseKeep:
   case JumpIfTrueKeep:
      *needInts = 1;
      *ints = -1;
      break;
   case StoreFloatDrop:
   case FloatToNone:
   case JumpIfFloatFalse:
   case JumpIfFloatTrue:
      *needFloats = 1;
      *floats = -1;
      break;
   case FloatBinary:
      *needFloats = 2;
      *floats = -1;
      break;
   case FloatCompare:
      *needFloats = 2;
      *floats = -2;
      *ints = 1;
      break;
   case FloatCompareJump:
      *needFloats = 2;
      *floats = -2;
      break;
   case IntBinary:
      *needInts = 2;
      *ints = -1;
      break;
   case IntNot:
   case IntComplement:
      *needInts = 1;
      break;
   case FloatNot:
   case FloatToInt:
      *needFloats = 1;
      *floats = -1;
      *ints = 1;
      break;
   case IntToFloat:
      *needInts = 1;
      *ints = -1;
      *floats = 1;
      break;
   case LocalLocalBinary:
   case ElementLoadFloat:
   case FieldFloat:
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
   case FieldSetFloat:
      *needFloats = 1;
      *floats = -1;
      break;
   case ElementLoadInt:
   case LocalIntConstBinary:
   case FieldInt:
      *ints = 1;
      break;
   case ElementStoreInt:
   case ReturnInt:
   case FieldStoreInt:
      *needInts = 1;
      break;
   case ElementStoreFloat:
   case ReturnFloat:
   case FieldStoreFloat:
      *needFloats = 1;
      break;
   case ElementStoreIntDrop:
   case FieldSetInt:
      *needInts = 1;
      *ints = -1;
      break;
   case Invoke:
      *needInts = S32(intArguments);
      *needFloats = S32(floatArguments);
      *ints = -S32(intArguments) + (conversion == ToInt ? 1 : 0);
      *floats = -S32(floatArguments) + (conversion == ToFloat ? 1 : 0);
      break;
   default:
      break;
   }
}
} // namespace NumericCode
