#include "console/opcodes.h"

#include <cmath>

namespace
{
struct OpcodeInfo
{
   const char* name;
   const char* layout;
};

// Indexed by opcode; the layout letters are explained in opcodes.h.
const OpcodeInfo sOpcodes[] = {
    {"OP_DECLARE_FUNCTION", "iiinta"},
    {"OP_NEW_OBJECT", "innnnt"},
    {"OP_REGISTER_OBJECT", "n"},
    {"OP_CLOSE_OBJECT", "n"},
    {"OP_LEAVE_OBJECT", ""},
    {"OP_JUMP_IF_FLOAT_FALSE", "t"},
    {"OP_JUMP_IF_INT_FALSE", "t"},
    {"OP_JUMP_IF_FLOAT_TRUE", "t"},
    {"OP_JUMP_IF_INT_TRUE", "t"},
    {"OP_JUMP_IF_FALSE_KEEP", "t"},
    {"OP_JUMP_IF_TRUE_KEEP", "t"},
    {"OP_JUMP", "t"},
    {"OP_RETURN_STRING", ""},
    {"OP_RETURN_EMPTY", ""},
    {"OP_FLOAT_EQ", ""},
    {"OP_FLOAT_GT", ""},
    {"OP_FLOAT_GE", ""},
    {"OP_FLOAT_LT", ""},
    {"OP_FLOAT_LE", ""},
    {"OP_FLOAT_NE", ""},
    {"OP_INT_XOR", ""},
    {"OP_INT_MOD", ""},
    {"OP_INT_BIT_AND", ""},
    {"OP_INT_BIT_OR", ""},
    {"OP_INT_NOT", ""},
    {"OP_FLOAT_NOT", ""},
    {"OP_INT_COMPLEMENT", ""},
    {"OP_INT_SHIFT_RIGHT", ""},
    {"OP_INT_SHIFT_LEFT", ""},
    {"OP_INT_AND", ""},
    {"OP_INT_OR", ""},
    {"OP_FLOAT_ADD", ""},
    {"OP_FLOAT_SUB", ""},
    {"OP_FLOAT_MUL", ""},
    {"OP_FLOAT_DIV", ""},
    {"OP_FLOAT_NEG", ""},
    {"OP_SELECT_VAR", "i"},
    {"OP_SELECT_VAR_CREATE", "i"},
    {"OP_SELECT_VAR_BY_STRING", ""},
    {"OP_SELECT_VAR_BY_STRING_CREATE", ""},
    {"OP_LOAD_VAR_INT", ""},
    {"OP_LOAD_VAR_FLOAT", ""},
    {"OP_LOAD_VAR_STRING", ""},
    {"OP_STORE_VAR_INT", ""},
    {"OP_STORE_VAR_FLOAT", ""},
    {"OP_STORE_VAR_STRING", ""},
    {"OP_SELECT_OBJECT", ""},
    {"OP_SELECT_NEW_OBJECT", ""},
    {"OP_SELECT_CHILD_BY_INTERNAL_NAME", "n"},
    {"OP_SELECT_FIELD", "i"},
    {"OP_SELECT_FIELD_INDEX", ""},
    {"OP_SET_FIELD_TYPE", "n"},
    {"OP_LOAD_FIELD_INT", ""},
    {"OP_LOAD_FIELD_FLOAT", ""},
    {"OP_LOAD_FIELD_STRING", ""},
    {"OP_STORE_FIELD_INT", ""},
    {"OP_STORE_FIELD_FLOAT", ""},
    {"OP_STORE_FIELD_STRING", ""},
    {"OP_STRING_TO_INT", ""},
    {"OP_STRING_TO_FLOAT", ""},
    {"OP_STRING_TO_NONE", ""},
    {"OP_FLOAT_TO_INT", ""},
    {"OP_FLOAT_TO_STRING", ""},
    {"OP_FLOAT_TO_NONE", ""},
    {"OP_INT_TO_FLOAT", ""},
    {"OP_INT_TO_STRING", ""},
    {"OP_INT_TO_NONE", ""},
    {"OP_PUSH_INT_CONST", "n"},
    {"OP_PUSH_FLOAT_CONST", "f"},
    {"OP_LOAD_TAGGED_STRING", "s"},
    {"OP_LOAD_STRING_CONST", "s"},
    {"OP_DOC_BLOCK", "s"},
    {"OP_LOAD_IDENT", "i"},
    {"OP_CALL_RESOLVE", "iin"},
    {"OP_CALL", "iin"},
    {"OP_STRING_ADVANCE", ""},
    {"OP_STRING_ADVANCE_CHAR", "n"},
    {"OP_STRING_ADVANCE_UNDERSCORE", ""},
    {"OP_STRING_ADVANCE_NUL", ""},
    {"OP_STRING_REWIND", ""},
    {"OP_STRING_DROP_REWIND", ""},
    {"OP_STRING_COMPARE", ""},
    {"OP_PUSH_ARG", ""},
    {"OP_BEGIN_CALL_ARGS", ""},
    {"OP_CHECK_ASSERT", "s"},
    {"OP_BREAKPOINT", ""},
    {"OP_FOREACH_BEGIN", "it"},
    {"OP_FOREACH_WORDS_BEGIN", "it"},
    {"OP_FOREACH_NEXT", "t"},
    {"OP_FOREACH_END", ""},
};
static_assert(KORVEX_ARRAY_COUNT(sOpcodes) == OP_INVALID, "one entry per opcode");
} // namespace

namespace ScriptMachine
{
const char* opcodeName(U32 opcode)
{
   return opcode < OP_INVALID ? sOpcodes[opcode].name : nullptr;
}

const char* operandLayout(U32 opcode)
{
   return opcode < OP_INVALID ? sOpcodes[opcode].layout : "";
}

U32 instructionSize(const U32* code, U32 codeSize, U32 ip)
{
   if (ip >= codeSize)
      return 0;
   U64 size = 1;
   for (const char* kind = operandLayout(code[ip]); *kind; kind++)
   {
      if (*kind == 'i')
         size += 2;
      else if (*kind == 'a')
      {
         // The count word, then that many identifiers.
         if (ip + size >= codeSize)
            return 0;
         size += 1 + 2 * U64(code[ip + size]);
      }
      else
         size += 1;
   }
   return ip + size <= codeSize ? U32(size) : 0;
}
} // namespace ScriptMachine
