/*
 * Checks the opcode tables and arithmetic helpers of ScriptMachine by calling them directly,
 * without running a script. The loop over names relies on opcodes running from 0 up to OP_INVALID,
 * which serves as their count. Sizes are measured in code words, and the arithmetic cases cover
 * inputs for which plain C++ operators are undefined.
 */
#include "console/opcodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

TEST(ScriptOpcodes, EveryOpcodeHasAUniqueName)
{
   std::set<std::string> names;
   for (U32 op = 0; op < OP_INVALID; op++)
   {
      // Must stop the test on null, since building a std::string from a null pointer is undefined.
      ASSERT_NE(ScriptMachine::opcodeName(op), nullptr) << op;
      EXPECT_EQ(std::string(ScriptMachine::opcodeName(op)).rfind("OP_", 0), 0u);
      names.insert(ScriptMachine::opcodeName(op));
   }
   // A name used twice would leave the set smaller than the opcode count.
   EXPECT_EQ(names.size(), size_t(OP_INVALID));
   EXPECT_EQ(ScriptMachine::opcodeName(OP_INVALID), nullptr);
   EXPECT_STREQ(ScriptMachine::operandLayout(1000), "");
}

TEST(ScriptOpcodes, InstructionSizesFollowTheOperandLayout)
{
   const U32 code[] = {
       OP_DECLARE_FUNCTION,
       0,
       0,
       0,
       0,
       0,
       0,
       3,
       20,
       2,
       0,
       0,
       0,
       0, // two argument names
       OP_CALL,
       0,
       0,
       0,
       0,
       1, // name, namespace, kind
       OP_PUSH_INT_CONST,
       7,
       OP_FOREACH_BEGIN,
       0,
       0,
       9,
       OP_RETURN_STRING,
       95,
   };
   const U32 size = KORVEX_ARRAY_COUNT(code);
   // Ten fixed words, the last holding the count 2, plus two words per argument: 10 + 2 * 2 = 14.
   EXPECT_EQ(ScriptMachine::instructionSize(code, size, 0), 14u);
   EXPECT_EQ(ScriptMachine::instructionSize(code, size, 14), 6u);
   EXPECT_EQ(ScriptMachine::instructionSize(code, size, 20), 2u);
   EXPECT_EQ(ScriptMachine::instructionSize(code, size, 22), 4u);
   EXPECT_EQ(ScriptMachine::instructionSize(code, size, 26), 1u);
   EXPECT_EQ(ScriptMachine::instructionSize(code, size, 27), 1u);
   // Out of range or running past the end.
   EXPECT_EQ(ScriptMachine::instructionSize(code, size, size), 0u);
   // Size 13 cuts off the last argument word; size 9 ends before the argument count itself.
   EXPECT_EQ(ScriptMachine::instructionSize(code, 13, 0), 0u);
   EXPECT_EQ(ScriptMachine::instructionSize(code, 9, 0), 0u);
   // In 32 bits, 10 + 2 * 0xFFFFFFFF wraps to 8, which would seem to fit these ten words.
   const U32 hugeCount[] = {OP_DECLARE_FUNCTION, 0, 0, 0, 0, 0, 0, 3, 20, 0xFFFFFFFF};
   EXPECT_EQ(ScriptMachine::instructionSize(hugeCount, KORVEX_ARRAY_COUNT(hugeCount), 0), 0u);
}

TEST(ScriptOpcodes, FloatToIntIsDefinedForEveryValue)
{
   const struct
   {
      F64 value;
      S64 result;
   } cases[] = {
       {2.9, 2},
       {-2.9, -2},
       {0.0, 0},
       {4294967296.5, 4294967296},
       {std::nan(""), 0},
       {1e30, INT64_MAX},
       {-1e30, INT64_MIN},
       {9223372036854775808.0, INT64_MAX},
       {-9223372036854775808.0, INT64_MIN},
       {HUGE_VAL, INT64_MAX},
       {-HUGE_VAL, INT64_MIN},
   };
   // Fractions drop toward zero, NaN gives 0 and values out of range clamp; 2^63 is one past
   // INT64_MAX, while -2^63 fits exactly.
   for (const auto& c : cases)
      EXPECT_EQ(ScriptMachine::floatToInt(c.value), c.result) << c.value;
}

TEST(ScriptOpcodes, IntModuloIsDefinedForEveryDivisor)
{
   EXPECT_EQ(ScriptMachine::intModulo(7, 3), 1);
   EXPECT_EQ(ScriptMachine::intModulo(-7, 2), -1);
   EXPECT_EQ(ScriptMachine::intModulo(7, -2), 1);
   EXPECT_EQ(ScriptMachine::intModulo(5, 0), 0);
   // The quotient would overflow here, so a plain % is undefined.
   EXPECT_EQ(ScriptMachine::intModulo(INT64_MIN, -1), 0);
   EXPECT_EQ(ScriptMachine::intModulo(INT64_MIN, 0), 0);
   // At the edges of the 32-bit range, inside and just past it on either side.
   EXPECT_EQ(ScriptMachine::intModulo(INT32_MIN, 3), -2);
   EXPECT_EQ(ScriptMachine::intModulo(INT32_MIN, INT32_MIN), 0);
   EXPECT_EQ(ScriptMachine::intModulo(INT32_MAX, INT32_MIN), INT32_MAX);
   // Narrowed to 32 bits, this dividend would become INT32_MAX and leave 1 instead of 0.
   EXPECT_EQ(ScriptMachine::intModulo(S64(INT32_MIN) - 1, 3), 0);
   EXPECT_EQ(ScriptMachine::intModulo(S64(INT32_MAX) + 1, 7), 2);
   EXPECT_EQ(ScriptMachine::intModulo(5, S64(INT32_MAX) + 1), 5);
   EXPECT_EQ(ScriptMachine::intModulo(-5, S64(INT32_MIN) - 1), -5);
   EXPECT_EQ(ScriptMachine::intModulo(INT64_MAX, INT32_MAX), 1);
}
