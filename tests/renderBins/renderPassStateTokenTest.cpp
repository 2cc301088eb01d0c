// The state bin's token field without a device: it keeps only state tokens, reads as the token's
// id or "0", and a bin without a token does nothing when the pass renders or clears it. Also the
// console types the token classes give their fields.

#include "renderBins/renderPassStateToken.h"

#include "console/scriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class StateBinTokenField : public ScriptRunTest::ScriptFixture
{
};
} // namespace

TEST_F(StateBinTokenField, KeepsStateTokensOnly)
{
   eval("new RenderFormatToken(FieldToken);"
        "new ScriptObject(NotAToken);"
        "new RenderPassStateBin(FieldBin);");
   RenderPassStateBin* bin = dynamic_cast<RenderPassStateBin*>(Sim::lookupObject("FieldBin"));
   ASSERT_NE(bin, nullptr);
   const std::string tokenId = Sim::lookupObject("FieldToken")->getIdString();

   EXPECT_EQ(eval("return FieldBin.stateToken;"), "0");
   // Each row starts from a bin that holds the token, so a refusal shows as the reference cleared.
   const struct
   {
      const char* value;
      std::string read;
   } rows[] = {
       {"FieldToken", tokenId},
       {tokenId.c_str(), tokenId},
       {"NotAToken", "0"},
       {"NoSuchObject", "0"},
       {"", "0"},
   };
   for (const auto& row : rows)
   {
      eval("FieldBin.stateToken = FieldToken;");
      eval(("FieldBin.stateToken = \"" + std::string(row.value) + "\";").c_str());
      EXPECT_EQ(eval("return FieldBin.stateToken;"), row.read) << row.value;
   }

   // Without a token the bin's render and clear touch nothing.
   eval("FieldBin.stateToken = \"\";");
   bin->renderElements(nullptr);
   bin->clearElements();
   eval("FieldBin.delete(); FieldToken.delete(); NotAToken.delete();");
}

TEST_F(StateBinTokenField, FieldsCarryTheirConsoleTypes)
{
   eval("new RenderFormatToken(TypedToken);"
        "new RenderPassStateToken(TypedPlainToken);"
        "new RenderPassStateBin(TypedBin);");
   const struct
   {
      const char* object;
      const char* field;
      const char* type;
   } rows[] = {
       {"TypedPlainToken", "enabled", "TypeBool"},
       {"TypedBin", "stateToken", "TypeRenderPassStateToken"},
       {"TypedToken", "enabled", "TypeBool"},
       {"TypedToken", "format", "TypeGFXFormat"},
       {"TypedToken", "depthFormat", "TypeGFXFormat"},
       {"TypedToken", "copyEffect", "TypePostEffect"},
       {"TypedToken", "resolveEffect", "TypePostEffect"},
       {"TypedToken", "aaLevel", "TypeS32"},
   };
   for (const auto& row : rows)
      EXPECT_EQ(eval((std::string("return ") + row.object + ".getFieldType(\"" + row.field + "\");").c_str()),
                row.type)
          << row.object << "." << row.field;
   eval("TypedToken.delete(); TypedPlainToken.delete(); TypedBin.delete();");
}
