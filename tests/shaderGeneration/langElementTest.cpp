/*
 * Pins down the building blocks of generated shader text: how a format string is split around its
 * operands, how long names may be, and how variables are found, numbered and printed. Variables
 * register themselves on construction and are looked up through static state, which is why several
 * tests clear or reset it.
 */
#include "shaderGeneration/langElement.h"

#include "shaderGeneration/shaderGenTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ShaderGenTest;

namespace
{
/// The kinds of the pieces: "e:<text>" for literal text, "v" for an operand.
std::vector<std::string> pieceKinds(GenOp* op, LangElement* operand)
{
   // Operands are recognised by address; any other piece is cast to EchoOp unchecked, so formats
   // tested here may use only this one operand.
   std::vector<std::string> kinds;
   for (LangElement* piece : op->pieces)
   {
      if (piece == operand)
         kinds.push_back("v");
      else
         kinds.push_back("e:" + std::string(static_cast<EchoOp*>(piece)->text));
   }
   return kinds;
}
} // namespace

TEST(LangElementTest, FormatsSplitAtEveryAtSign)
{
   DeviceScope scope(D3D9);
   struct Case
   {
      const char* format;
      std::vector<std::string> kinds;
      const char* text;
   };
   // Empty stretches yield no piece: "@@" gives two operands with nothing between, and "" gives
   // none at all.
   const Case cases[] = {
       {"no operand", {"e:no operand"}, "no operand"},
       {"", {}, ""},
       {"@ = 1;", {"v", "e: = 1;"}, "x = 1;"},
       {"y = @", {"e:y = ", "v"}, "y = x"},
       {"@@", {"v", "v"}, "xx"},
       {"   @ = @;\r\n", {"e:   ", "v", "e: = ", "v", "e:;\r\n"}, "   x = x;\r\n"},
   };
   for (const Case& c : cases)
   {
      Var* x = new Var("x", "float");
      // The operand is passed twice to cover formats with two at signs; those with fewer leave the
      // surplus unused.
      GenOp* op = new GenOp(c.format, x, x);
      EXPECT_EQ(pieceKinds(op, x), c.kinds) << c.format;
      EXPECT_EQ(printed(op), c.text) << c.format;
   }
}

TEST(LangElementTest, TextsKeepThirtyOneCharacters)
{
   DeviceScope scope(D3D9);
   const std::string thirtyOne(31, 'a');
   // One character over the limit, so the stored copy must lose exactly the final "b".
   const std::string thirtyTwo = thirtyOne + "b";
   Var* kept = new Var(thirtyOne.c_str(), thirtyTwo.c_str());
   EXPECT_EQ(std::string(kept->name), thirtyOne);
   EXPECT_EQ(std::string(kept->type), thirtyOne);
   kept->putSemantic(thirtyTwo.c_str());
   EXPECT_EQ(std::string(kept->semantic), thirtyOne);
}

TEST(LangElementTest, LookupFindsTheFirstAndNothingAfterClearing)
{
   DeviceScope scope(D3D9);
   Var* first = new Var("twin", "float");
   // Never referenced again, as construction alone registers it under the same name.
   new Var("twin", "float4");
   EXPECT_EQ(LangElement::lookupByName("twin"), first);
   EXPECT_EQ(LangElement::lookupByName("Twin"), nullptr);
   LangElement::clearAll();
   EXPECT_EQ(LangElement::lookupByName("twin"), nullptr);
}

TEST(LangElementTest, TemporaryNamesNeverRestart)
{
   DeviceScope scope(D3D9);
   Var* before = new Var;
   // Read before clearing, so the old variable is not touched afterwards. If it was tempName7, the
   // next must be tempName8.
   const unsigned number = unsigned(atoi(before->name + strlen("tempName")));
   LangElement::clearAll();
   Var* after = new Var;
   EXPECT_EQ(std::string(after->name), "tempName" + std::to_string(number + 1));
   EXPECT_STREQ(after->type, "float4");
}

TEST(LangElementTest, TextureUnitsRunUntilReset)
{
   Var::resetTexUnits();
   // Returns the first unit of the block: two units take 0 and 1, so the next request gets 2.
   EXPECT_EQ(Var::reserveTexUnits(2), 0);
   EXPECT_EQ(Var::reserveTexUnits(1), 2);
   Var::resetTexUnits();
   EXPECT_EQ(Var::reserveTexUnits(1), 0);
   Var::resetTexUnits();
}

TEST(LangElementTest, StructureMembersPrintByLanguage)
{
   const struct
   {
      GFXAdapterType kind;
      const char* declared;
   } cases[] = {{D3D9, "float4 OUT.col"}, {OpenGL, "float4 OUT_col"}};
   for (const auto& c : cases)
   {
      DeviceScope scope(c.kind);
      Var* col = new Var("col", "float4");
      // Without a structure name both languages print the same declaration; only the separator
      // differs later.
      EXPECT_EQ(printed(new DecOp(col)), "float4 col");
      col->putStructName("OUT");
      EXPECT_EQ(printed(new DecOp(col)), c.declared);
   }
}
