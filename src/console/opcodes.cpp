/*
 * Measures an instruction in words, opcode included, from its operand layout, answering 0 when it
 * would overrun the code.
 */
#include "console/opcodes.h"

namespace ScriptMachine
{
U32 instructionSize(const U32* code, U32 codeSize, U32 ip)
{
   if (ip >= codeSize)
      return 0;
   // Held in 64 bits so that a huge count word cannot wrap the sum and pass the last bounds check.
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
