#pragma once

// The instruction set of compiled script code. Code is an array of unsigned 32-bit words: an opcode
// word followed by a fixed number of operand words. The numbering below is part of the compiled
// script file format (".dso", version 47) and must never change.
//
// Operand kinds:
//   identifier     two words holding the 64-bit address of an interned text, low word first
//                  (0 in a compiled file; the loader patches them from the identifier list)
//   string offset  byte offset of a NUL-terminated text in the current string table
//   float index    index of a double in the current float table
//   target         an instruction position (ip)
//   number, flag   the word itself

#include "platform/types.h"

#include <cmath>
#include <cstdint>

enum ScriptOpcode : U32
{
   OP_DECLARE_FUNCTION = 0, // name, namespace, package identifiers; flags word (bit 0: has a body,
                            // bits 1-31: line); end target; argument count N; N name identifiers
   OP_NEW_OBJECT = 1,       // parent-name identifier; is-datablock; is-internal; is-singleton;
                            // declaration line; fail target
   OP_REGISTER_OBJECT = 2,  // at-root flag
   OP_CLOSE_OBJECT = 3,     // keep flag: 0 pops a nested object's id
   OP_LEAVE_OBJECT = 4,
   OP_JUMP_IF_FLOAT_FALSE = 5, // target
   OP_JUMP_IF_INT_FALSE = 6,   // target
   OP_JUMP_IF_FLOAT_TRUE = 7,  // target
   OP_JUMP_IF_INT_TRUE = 8,    // target
   OP_JUMP_IF_FALSE_KEEP = 9,  // target
   OP_JUMP_IF_TRUE_KEEP = 10,  // target
   OP_JUMP = 11,               // target
   OP_RETURN_STRING = 12,
   OP_RETURN_EMPTY = 13,
   OP_FLOAT_EQ = 14,
   OP_FLOAT_GT = 15,
   OP_FLOAT_GE = 16,
   OP_FLOAT_LT = 17,
   OP_FLOAT_LE = 18,
   OP_FLOAT_NE = 19,
   OP_INT_XOR = 20,
   OP_INT_MOD = 21,
   OP_INT_BIT_AND = 22,
   OP_INT_BIT_OR = 23,
   OP_INT_NOT = 24,
   OP_FLOAT_NOT = 25,
   OP_INT_COMPLEMENT = 26,
   OP_INT_SHIFT_RIGHT = 27,
   OP_INT_SHIFT_LEFT = 28,
   OP_INT_AND = 29,
   OP_INT_OR = 30,
   OP_FLOAT_ADD = 31,
   OP_FLOAT_SUB = 32,
   OP_FLOAT_MUL = 33,
   OP_FLOAT_DIV = 34,
   OP_FLOAT_NEG = 35,
   OP_SELECT_VAR = 36,        // variable-name identifier
   OP_SELECT_VAR_CREATE = 37, // variable-name identifier
   OP_SELECT_VAR_BY_STRING = 38,
   OP_SELECT_VAR_BY_STRING_CREATE = 39,
   OP_LOAD_VAR_INT = 40,
   OP_LOAD_VAR_FLOAT = 41,
   OP_LOAD_VAR_STRING = 42,
   OP_STORE_VAR_INT = 43,
   OP_STORE_VAR_FLOAT = 44,
   OP_STORE_VAR_STRING = 45,
   OP_SELECT_OBJECT = 46,
   OP_SELECT_NEW_OBJECT = 47,
   OP_SELECT_CHILD_BY_INTERNAL_NAME = 48, // recurse flag
   OP_SELECT_FIELD = 49,                  // field-name identifier
   OP_SELECT_FIELD_INDEX = 50,
   OP_SET_FIELD_TYPE = 51, // console type id
   OP_LOAD_FIELD_INT = 52,
   OP_LOAD_FIELD_FLOAT = 53,
   OP_LOAD_FIELD_STRING = 54,
   OP_STORE_FIELD_INT = 55,
   OP_STORE_FIELD_FLOAT = 56,
   OP_STORE_FIELD_STRING = 57,
   OP_STRING_TO_INT = 58,
   OP_STRING_TO_FLOAT = 59,
   OP_STRING_TO_NONE = 60,
   OP_FLOAT_TO_INT = 61,
   OP_FLOAT_TO_STRING = 62,
   OP_FLOAT_TO_NONE = 63,
   OP_INT_TO_FLOAT = 64,
   OP_INT_TO_STRING = 65,
   OP_INT_TO_NONE = 66,
   OP_PUSH_INT_CONST = 67,     // value
   OP_PUSH_FLOAT_CONST = 68,   // float index
   OP_LOAD_TAGGED_STRING = 69, // string offset
   OP_LOAD_STRING_CONST = 70,  // string offset
   OP_DOC_BLOCK = 71,          // string offset
   OP_LOAD_IDENT = 72,         // identifier
   OP_CALL_RESOLVE = 73,       // name identifier; namespace identifier; call kind
   OP_CALL = 74,               // name identifier; namespace identifier; call kind
   OP_STRING_ADVANCE = 75,
   OP_STRING_ADVANCE_CHAR = 76, // character
   OP_STRING_ADVANCE_UNDERSCORE = 77,
   OP_STRING_ADVANCE_NUL = 78,
   OP_STRING_REWIND = 79,
   OP_STRING_DROP_REWIND = 80,
   OP_STRING_COMPARE = 81,
   OP_PUSH_ARG = 82,
   OP_BEGIN_CALL_ARGS = 83,
   OP_CHECK_ASSERT = 84,        // message string offset
   OP_BREAKPOINT = 85,          // written over an instruction by the debugger
   OP_FOREACH_BEGIN = 86,       // variable identifier; exit target
   OP_FOREACH_WORDS_BEGIN = 87, // variable identifier; exit target
   OP_FOREACH_NEXT = 88,        // exit target
   OP_FOREACH_END = 89,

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

namespace ScriptMachine
{
/// The opcode's name ("OP_JUMP"), or null for a word of 90 or more.
const char* opcodeName(U32 opcode);

/// The operand layout of an opcode, one letter per operand: 'i' identifier (two words), 's' string
/// offset, 'f' float index, 't' target, 'n' number or flag, and 'a' for OP_DECLARE_FUNCTION's
/// argument count followed by that many identifiers. Empty for opcodes without operands and for
/// words of 90 or more.
const char* operandLayout(U32 opcode);

/// Number of words of the instruction at ip (opcode word included), or 0 when ip is out of range
/// or the instruction runs past codeSize. Words of 90 or more count as one word.
U32 instructionSize(const U32* code, U32 codeSize, U32 ip);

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

/// Integer modulo as OP_INT_MOD does it: the sign follows x; 0 when y is 0 or -1 (which also keeps
/// the smallest value modulo -1 from trapping).
inline S64 intModulo(S64 x, S64 y)
{
   if (y == 0 || y == -1)
      return 0;
   return x % y;
}
/// FLOAT_ADD .. FLOAT_DIV ('operation') of 'x', the operand read last, and 'y'.
inline F64 floatArithmetic(U32 operation, F64 x, F64 y)
{
   // The sum first: it is the usual one.
   return operation == OP_FLOAT_ADD   ? x + y
          : operation == OP_FLOAT_SUB ? x - y
          : operation == OP_FLOAT_MUL ? x * y
                                      : x / y;
}
} // namespace ScriptMachine
