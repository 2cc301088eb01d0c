#pragma once

// The instruction set of compiled script code, defined once: every table that lists opcodes (the
// enumeration, the names, the operand layouts, the stack effects, both evaluators' handler tables)
// is made from SCRIPT_OPCODES, and the operations that several instructions share (arithmetic,
// comparisons, conversions) are written once below for every evaluator to expand.
//
// Code is an array of unsigned 32-bit words: an opcode word followed by a fixed number of operand
// words. The numbering is part of the compiled script file format (".dso", version 47) and must
// never change.
//
// Operand layout, one letter per operand:
//   i  identifier: two words holding the 64-bit address of an interned text, low word first (0 in
//      a compiled file; the loader patches them from the identifier list)
//   s  string offset: byte offset of a NUL-terminated text in the current string table
//   f  float index: index of a double in the current float table
//   t  target: an instruction position (ip)
//   n  number or flag: the word itself
//   a  OP_DECLARE_FUNCTION's argument count followed by that many identifiers
//
// Stack effect on the integer and float stacks: how many values the instruction takes off each
// and how many it leaves there in their place (a keep-jump as it falls through; an instruction
// that stores the top leaves it). SCRIPT_EFFECT_VARIES marks an instruction whose effect depends on its
// operands or on what runs (its handler checks the stacks itself).

#include "console/numberText.h"
#include "platform/types.h"

#include <cmath>
#include <cstdint>

// X(number, NAME, layout, ints taken, ints left, floats taken, floats left)
#define SCRIPT_EFFECT_VARIES 0xff
#define SCRIPT_OPCODES(X)                                                                                    \
   X(0, DECLARE_FUNCTION, "iiinta", 0, 0, 0, 0)                                                              \
   X(1, NEW_OBJECT, "innnnt", 0, 0, 0, 0)                                                                    \
   X(2, REGISTER_OBJECT, "n", SCRIPT_EFFECT_VARIES, SCRIPT_EFFECT_VARIES, 0, 0)                              \
   X(3, CLOSE_OBJECT, "n", SCRIPT_EFFECT_VARIES, SCRIPT_EFFECT_VARIES, 0, 0)                                 \
   X(4, LEAVE_OBJECT, "", 0, 0, 0, 0)                                                                        \
   X(5, JUMP_IF_FLOAT_FALSE, "t", 0, 0, 1, 0)                                                                \
   X(6, JUMP_IF_INT_FALSE, "t", 1, 0, 0, 0)                                                                  \
   X(7, JUMP_IF_FLOAT_TRUE, "t", 0, 0, 1, 0)                                                                 \
   X(8, JUMP_IF_INT_TRUE, "t", 1, 0, 0, 0)                                                                   \
   X(9, JUMP_IF_FALSE_KEEP, "t", 1, 0, 0, 0)                                                                 \
   X(10, JUMP_IF_TRUE_KEEP, "t", 1, 0, 0, 0)                                                                 \
   X(11, JUMP, "t", 0, 0, 0, 0)                                                                              \
   X(12, RETURN_STRING, "", 0, 0, 0, 0)                                                                      \
   X(13, RETURN_EMPTY, "", 0, 0, 0, 0)                                                                       \
   X(14, FLOAT_EQ, "", 0, 1, 2, 0)                                                                           \
   X(15, FLOAT_GT, "", 0, 1, 2, 0)                                                                           \
   X(16, FLOAT_GE, "", 0, 1, 2, 0)                                                                           \
   X(17, FLOAT_LT, "", 0, 1, 2, 0)                                                                           \
   X(18, FLOAT_LE, "", 0, 1, 2, 0)                                                                           \
   X(19, FLOAT_NE, "", 0, 1, 2, 0)                                                                           \
   X(20, INT_XOR, "", 2, 1, 0, 0)                                                                            \
   X(21, INT_MOD, "", 2, 1, 0, 0)                                                                            \
   X(22, INT_BIT_AND, "", 2, 1, 0, 0)                                                                        \
   X(23, INT_BIT_OR, "", 2, 1, 0, 0)                                                                         \
   X(24, INT_NOT, "", 1, 1, 0, 0)                                                                            \
   X(25, FLOAT_NOT, "", 0, 1, 1, 0)                                                                          \
   X(26, INT_COMPLEMENT, "", 1, 1, 0, 0)                                                                     \
   X(27, INT_SHIFT_RIGHT, "", 2, 1, 0, 0)                                                                    \
   X(28, INT_SHIFT_LEFT, "", 2, 1, 0, 0)                                                                     \
   X(29, INT_AND, "", 2, 1, 0, 0)                                                                            \
   X(30, INT_OR, "", 2, 1, 0, 0)                                                                             \
   X(31, FLOAT_ADD, "", 0, 0, 2, 1)                                                                          \
   X(32, FLOAT_SUB, "", 0, 0, 2, 1)                                                                          \
   X(33, FLOAT_MUL, "", 0, 0, 2, 1)                                                                          \
   X(34, FLOAT_DIV, "", 0, 0, 2, 1)                                                                          \
   X(35, FLOAT_NEG, "", 0, 0, 1, 1)                                                                          \
   X(36, SELECT_VAR, "i", 0, 0, 0, 0)                                                                        \
   X(37, SELECT_VAR_CREATE, "i", 0, 0, 0, 0)                                                                 \
   X(38, SELECT_VAR_BY_STRING, "", 0, 0, 0, 0)                                                               \
   X(39, SELECT_VAR_BY_STRING_CREATE, "", 0, 0, 0, 0)                                                        \
   X(40, LOAD_VAR_INT, "", 0, 1, 0, 0)                                                                       \
   X(41, LOAD_VAR_FLOAT, "", 0, 0, 0, 1)                                                                     \
   X(42, LOAD_VAR_STRING, "", 0, 0, 0, 0)                                                                    \
   X(43, STORE_VAR_INT, "", 1, 1, 0, 0)                                                                      \
   X(44, STORE_VAR_FLOAT, "", 0, 0, 1, 1)                                                                    \
   X(45, STORE_VAR_STRING, "", 0, 0, 0, 0)                                                                   \
   X(46, SELECT_OBJECT, "", 0, 0, 0, 0)                                                                      \
   X(47, SELECT_NEW_OBJECT, "", 0, 0, 0, 0)                                                                  \
   X(48, SELECT_CHILD_BY_INTERNAL_NAME, "n", 0, 1, 0, 0)                                                     \
   X(49, SELECT_FIELD, "i", 0, 0, 0, 0)                                                                      \
   X(50, SELECT_FIELD_INDEX, "", 0, 0, 0, 0)                                                                 \
   X(51, SET_FIELD_TYPE, "n", 0, 0, 0, 0)                                                                    \
   X(52, LOAD_FIELD_INT, "", 0, 1, 0, 0)                                                                     \
   X(53, LOAD_FIELD_FLOAT, "", 0, 0, 0, 1)                                                                   \
   X(54, LOAD_FIELD_STRING, "", 0, 0, 0, 0)                                                                  \
   X(55, STORE_FIELD_INT, "", 1, 1, 0, 0)                                                                    \
   X(56, STORE_FIELD_FLOAT, "", 0, 0, 1, 1)                                                                  \
   X(57, STORE_FIELD_STRING, "", 0, 0, 0, 0)                                                                 \
   X(58, STRING_TO_INT, "", 0, 1, 0, 0)                                                                      \
   X(59, STRING_TO_FLOAT, "", 0, 0, 0, 1)                                                                    \
   X(60, STRING_TO_NONE, "", 0, 0, 0, 0)                                                                     \
   X(61, FLOAT_TO_INT, "", 0, 1, 1, 0)                                                                       \
   X(62, FLOAT_TO_STRING, "", 0, 0, 1, 0)                                                                    \
   X(63, FLOAT_TO_NONE, "", 0, 0, 1, 0)                                                                      \
   X(64, INT_TO_FLOAT, "", 1, 0, 0, 1)                                                                       \
   X(65, INT_TO_STRING, "", 1, 0, 0, 0)                                                                      \
   X(66, INT_TO_NONE, "", 1, 0, 0, 0)                                                                        \
   X(67, PUSH_INT_CONST, "n", 0, 1, 0, 0)                                                                    \
   X(68, PUSH_FLOAT_CONST, "f", 0, 0, 0, 1)                                                                  \
   X(69, LOAD_TAGGED_STRING, "s", 0, 0, 0, 0)                                                                \
   X(70, LOAD_STRING_CONST, "s", 0, 0, 0, 0)                                                                 \
   X(71, DOC_BLOCK, "s", 0, 0, 0, 0)                                                                         \
   X(72, LOAD_IDENT, "i", 0, 0, 0, 0)                                                                        \
   X(73, CALL_RESOLVE, "iin", 0, 0, 0, 0)                                                                    \
   X(74, CALL, "iin", 0, 0, 0, 0)                                                                            \
   X(75, STRING_ADVANCE, "", 0, 0, 0, 0)                                                                     \
   X(76, STRING_ADVANCE_CHAR, "n", 0, 0, 0, 0)                                                               \
   X(77, STRING_ADVANCE_UNDERSCORE, "", 0, 0, 0, 0)                                                          \
   X(78, STRING_ADVANCE_NUL, "", 0, 0, 0, 0)                                                                 \
   X(79, STRING_REWIND, "", 0, 0, 0, 0)                                                                      \
   X(80, STRING_DROP_REWIND, "", 0, 0, 0, 0)                                                                 \
   X(81, STRING_COMPARE, "", 0, 1, 0, 0)                                                                     \
   X(82, PUSH_ARG, "", 0, 0, 0, 0)                                                                           \
   X(83, BEGIN_CALL_ARGS, "", 0, 0, 0, 0)                                                                    \
   X(84, CHECK_ASSERT, "s", 1, 0, 0, 0)                                                                      \
   X(85, BREAKPOINT, "", SCRIPT_EFFECT_VARIES, SCRIPT_EFFECT_VARIES, SCRIPT_EFFECT_VARIES,                   \
     SCRIPT_EFFECT_VARIES)                                                                                   \
   X(86, FOREACH_BEGIN, "it", 0, 0, 0, 0)                                                                    \
   X(87, FOREACH_WORDS_BEGIN, "it", 0, 0, 0, 0)                                                              \
   X(88, FOREACH_NEXT, "t", 0, 0, 0, 0)                                                                      \
   X(89, FOREACH_END, "", 0, 0, 0, 0)

enum ScriptOpcode : U32
{
#define SCRIPT_OPCODE_ENUM(number, name, layout, intsTaken, intsLeft, floatsTaken, floatsLeft)               \
   OP_##name = number,
   SCRIPT_OPCODES(SCRIPT_OPCODE_ENUM)
#undef SCRIPT_OPCODE_ENUM

   /// Opcodes from here on end the invocation. The code generator writes this word where it has
   /// no conversion between two value kinds.
   OP_INVALID = 90,
};

/// Call kinds, the last operand of OP_CALL and OP_CALL_RESOLVE.
enum ScriptCallKind : U32
{
   CallFunction = 0,
   CallMethod = 1,
   CallParent = 2,
};

// The operations several instructions share, in the order of their opcodes: X(context, NAME, Name,
// value of x, the operand read last (the left one), and y). Both evaluators make their handlers from
// these ('context' is theirs to pass through), and the functions below compute one by its opcode.
#define SCRIPT_FLOAT_ARITHMETIC(X, context)                                                                  \
   X(context, FLOAT_ADD, Add, x + y)                                                                         \
   X(context, FLOAT_SUB, Sub, x - y) X(context, FLOAT_MUL, Mul, x* y) X(context, FLOAT_DIV, Div, x / y)
#define SCRIPT_FLOAT_COMPARISONS(X, context)                                                                 \
   X(context, FLOAT_EQ, Eq, x == y)                                                                          \
   X(context, FLOAT_GT, Gt, x > y)                                                                           \
   X(context, FLOAT_GE, Ge, x >= y)                                                                          \
   X(context, FLOAT_LT, Lt, x < y) X(context, FLOAT_LE, Le, x <= y) X(context, FLOAT_NE, Ne, x != y)
#define SCRIPT_INT_OPERATIONS(X, context)                                                                    \
   X(context, INT_XOR, Xor, x ^ y)                                                                           \
   X(context, INT_MOD, Mod, ScriptMachine::intModulo(x, y))                                                  \
   X(context, INT_BIT_AND, BitAnd, x& y)                                                                     \
   X(context, INT_BIT_OR, BitOr, x | y)                                                                      \
   X(context, INT_SHIFT_RIGHT, ShiftRight, x >> (y & 63))                                                    \
   X(context, INT_SHIFT_LEFT, ShiftLeft, S64(U64(x) << (y & 63)))                                            \
   X(context, INT_AND, And, (x && y) ? 1 : 0)                                                                \
   X(context, INT_OR, Or, (x || y) ? 1 : 0)

namespace ScriptMachine
{
/// The opcodes' names ("OP_JUMP") and operand layouts (letters as above), by opcode.
constexpr const char* sOpcodeNames[OP_INVALID] = {
#define SCRIPT_OPCODE_NAME(number, name, layout, intsTaken, intsLeft, floatsTaken, floatsLeft) "OP_" #name,
    SCRIPT_OPCODES(SCRIPT_OPCODE_NAME)
#undef SCRIPT_OPCODE_NAME
};
constexpr const char* sOperandLayouts[OP_INVALID] = {
#define SCRIPT_OPCODE_LAYOUT(number, name, layout, intsTaken, intsLeft, floatsTaken, floatsLeft) layout,
    SCRIPT_OPCODES(SCRIPT_OPCODE_LAYOUT)
#undef SCRIPT_OPCODE_LAYOUT
};

/// The opcode's name, or null for a word of 90 or more.
constexpr const char* opcodeName(U32 opcode)
{
   return opcode < OP_INVALID ? sOpcodeNames[opcode] : nullptr;
}

/// The operand layout of an opcode. Empty for opcodes without operands and for words of 90 or more.
constexpr const char* operandLayout(U32 opcode)
{
   return opcode < OP_INVALID ? sOperandLayouts[opcode] : "";
}

/// What an instruction takes off the number stacks and leaves there (see above).
struct StackEffect
{
   U8 intsTaken;
   U8 intsLeft;
   U8 floatsTaken;
   U8 floatsLeft;
   /// Whether the effect depends on the operands or on what runs.
   constexpr bool varies() const
   {
      return intsTaken == SCRIPT_EFFECT_VARIES || floatsTaken == SCRIPT_EFFECT_VARIES;
   }
};
constexpr StackEffect sStackEffects[OP_INVALID] = {
#define SCRIPT_OPCODE_EFFECT(number, name, layout, intsTaken, intsLeft, floatsTaken, floatsLeft)             \
   {intsTaken, intsLeft, floatsTaken, floatsLeft},
    SCRIPT_OPCODES(SCRIPT_OPCODE_EFFECT)
#undef SCRIPT_OPCODE_EFFECT
};
namespace Checks
{
// The table rows stand at their opcodes' numbers.
constexpr U32 sNumbers[] = {
#define SCRIPT_OPCODE_NUMBER(number, name, layout, intsTaken, intsLeft, floatsTaken, floatsLeft) number,
    SCRIPT_OPCODES(SCRIPT_OPCODE_NUMBER)
#undef SCRIPT_OPCODE_NUMBER
};
constexpr bool numberedInOrder()
{
   for (U32 i = 0; i < sizeof(sNumbers) / sizeof(U32); i++)
      if (sNumbers[i] != i)
         return false;
   return sizeof(sNumbers) / sizeof(U32) == OP_INVALID;
}
static_assert(numberedInOrder(), "SCRIPT_OPCODES lists every opcode once, in the order of its number");
} // namespace Checks

constexpr StackEffect stackEffect(U32 opcode)
{
   return sStackEffects[opcode];
}

/// Number of words of the instruction at ip (opcode word included), or 0 when ip is out of range
/// or the instruction runs past codeSize. Words of 90 or more count as one word.
U32 instructionSize(const U32* code, U32 codeSize, U32 ip);

/// The number of words an instruction of 'opcode' takes when its layout has a fixed size (no 'a'),
/// else 0.
constexpr U32 fixedSize(U32 opcode)
{
   U32 size = 1;
   for (const char* layout = operandLayout(opcode); *layout; layout++)
      if (*layout == 'a')
         return 0;
      else
         size += *layout == 'i' ? 2 : 1;
   return size;
}

/// The interned text of the identifier operand at 'ip': its two words, low word first.
inline const char* identifierAt(const U32* code, U32 ip)
{
   return reinterpret_cast<const char*>(uintptr_t(U64(code[ip]) | U64(code[ip + 1]) << 32));
}

/// Float to integer as OP_FLOAT_TO_INT and constant folding do it: truncation toward zero into 64
/// bits, NaN giving 0 and values beyond the 64-bit range saturating.
inline S64 floatToInt(F64 value)
{
   // Within 2^63 either way (NaN is not) the value converts plainly; 2^63 is the first double
   // beyond the signed 64-bit range, and -2^63 itself saturates to what it converts to.
   if (__builtin_expect(std::fabs(value) < 9223372036854775808.0, 1))
      return S64(value);
   if (std::isnan(value))
      return 0;
   return value > 0 ? INT64_MAX : INT64_MIN;
}

/// Integer to float as OP_INT_TO_FLOAT does it: through single precision.
inline F64 intToFloat(S64 value)
{
   return F64(F32(value));
}

/// OP_STRING_TO_INT and OP_STRING_TO_FLOAT of a text: a base-10 integer saturated to 32 bits and
/// zero-extended; a single-precision float, widened. A whole number whose text is not written
/// converts as its text would.
inline S64 stringToInt(const char* text)
{
   return S64(U32(ScriptNumbers::parseSaturatedInt(text)));
}
inline F64 stringToFloat(const char* text)
{
   return F64(ScriptNumbers::parseFloat(text));
}
inline S64 wholeToInt(S32 whole)
{
   return S64(U32(whole));
}
inline F64 wholeToFloat(S32 whole)
{
   return F64(F32(whole));
}

/// Integer modulo as OP_INT_MOD does it: the sign follows x; 0 when y is 0 or -1 (which also keeps
/// the smallest value modulo -1 from trapping).
inline S64 intModulo(S64 x, S64 y)
{
   if (y == 0 || y == -1)
      return 0;
   return x % y;
}

/// The unary instructions: OP_INT_NOT, OP_FLOAT_NOT, OP_INT_COMPLEMENT and OP_FLOAT_NEG.
inline S64 intNot(S64 x)
{
   return x == 0;
}
inline S64 floatNot(F64 x)
{
   return x == 0;
}
inline S64 intComplement(S64 x)
{
   return ~x;
}
inline F64 floatNegate(F64 x)
{
   return -x;
}

/// The tests of the conditional jumps: OP_JUMP_IF_FLOAT_FALSE jumps on floatIsFalse, OP_JUMP_IF_FLOAT_TRUE
/// on its negation (NaN counts as true), the integer jumps likewise.
inline bool floatIsFalse(F64 x)
{
   return x == 0;
}
inline bool intIsFalse(S64 x)
{
   return x == 0;
}

/// FLOAT_ADD .. FLOAT_DIV ('operation') of 'x', the operand read last, and 'y'.
inline F64 floatArithmetic(U32 operation, F64 x, F64 y)
{
   switch (operation)
   {
// A case of the switches below: the operation's value.
#define SCRIPT_OPERATION_CASE(context, name, Name, value)                                                    \
   case OP_##name:                                                                                           \
      return value;

      SCRIPT_FLOAT_ARITHMETIC(SCRIPT_OPERATION_CASE, )
   default:
      return 0;
   }
}

/// FLOAT_EQ .. FLOAT_NE ('operation') of 'x', the operand read last, and 'y'.
inline bool floatComparison(U32 operation, F64 x, F64 y)
{
   switch (operation)
   {
      SCRIPT_FLOAT_COMPARISONS(SCRIPT_OPERATION_CASE, )
   default:
      return false;
   }
}

#undef SCRIPT_OPERATION_CASE

/// The operations of each family in their order, for tables indexed by an operation's place.
constexpr U32 sFloatArithmeticOpcodes[] = {
#define SCRIPT_ENTRY(context, name, Name, value) OP_##name,
    SCRIPT_FLOAT_ARITHMETIC(SCRIPT_ENTRY, )};
constexpr U32 sFloatComparisonOpcodes[] = {SCRIPT_FLOAT_COMPARISONS(SCRIPT_ENTRY, )};
constexpr U32 sIntOperationOpcodes[] = {SCRIPT_INT_OPERATIONS(SCRIPT_ENTRY, )};
#undef SCRIPT_ENTRY
constexpr U32 sFloatArithmeticCount = sizeof(sFloatArithmeticOpcodes) / sizeof(U32);
constexpr U32 sFloatComparisonCount = sizeof(sFloatComparisonOpcodes) / sizeof(U32);
constexpr U32 sIntOperationCount = sizeof(sIntOperationOpcodes) / sizeof(U32);

/// An operation's place in its family, or the family's count when it is none of them.
constexpr U32 placeIn(const U32* family, U32 count, U32 opcode)
{
   U32 place = 0;
   while (place < count && family[place] != opcode)
      place++;
   return place;
}
inline bool isFloatArithmetic(U32 opcode)
{
   return placeIn(sFloatArithmeticOpcodes, sFloatArithmeticCount, opcode) < sFloatArithmeticCount;
}
inline bool isFloatComparison(U32 opcode)
{
   return placeIn(sFloatComparisonOpcodes, sFloatComparisonCount, opcode) < sFloatComparisonCount;
}
inline bool isIntBinary(U32 opcode)
{
   return placeIn(sIntOperationOpcodes, sIntOperationCount, opcode) < sIntOperationCount;
}
} // namespace ScriptMachine
