/*
 * Checks how a CustomMaterial turns its script fields into samplers, a shader, a texture mapping
 * and a fallback, and which mistakes keep it from being registered. Each test creates materials by
 * script, then reads the resulting objects, the material manager's map or the captured console
 * lines.
 */
#include "materials/customMaterial.h"

#include "materials/materialTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using MaterialTest::MaterialFixture;

namespace
{
class CustomMaterialTest : public MaterialFixture
{
protected:
   // Gives null both for an unknown name and for an object of another class, so tests of whether a
   // material was accepted can use it directly.
   CustomMaterial* custom(const char* name) { return dynamic_cast<CustomMaterial*>(Sim::lookupObject(name)); }
};
} // namespace

TEST_F(CustomMaterialTest, SamplerDeclarationsFromDynamicFields)
{
   // An indexed field is stored under the name and index joined together, so both spellings give a
   // field that starts with "sampler", in any letter case. The rest of the name gets a "$" in
   // front: SAMPLERfoo becomes $foo. The word must come first, so notASampler is an ordinary
   // field.
   eval("new CustomMaterial(Declared) { sampler[\"diffuseMap\"] = \"art/base\"; SAMPLERfoo = \"art/foo\"; "
        "notASampler = 1; };");
   CustomMaterial* declared = custom("Declared");
   ASSERT_NE(declared, nullptr);
   ASSERT_EQ(declared->samplerCount(), 2u);
   std::vector<std::pair<std::string, std::string>> samplers;
   for (U32 i = 0; i < declared->samplerCount(); i++)
      samplers.emplace_back(declared->samplerName(i).chars(), declared->samplerTexture(i).chars());
   // Sorted so that the test does not depend on the order in which the fields are walked.
   std::sort(samplers.begin(), samplers.end());
   EXPECT_EQ(samplers[0], std::make_pair(std::string("$diffuseMap"), std::string("art/base")));
   EXPECT_EQ(samplers[1], std::make_pair(std::string("$foo"), std::string("art/foo")));
   EXPECT_FALSE(declared->mTranslucent);
   EXPECT_FLOAT_EQ(declared->mVersion, 1.1f);
}

TEST_F(CustomMaterialTest, MalformedDeclarationsRefuseTheMaterial)
{
   struct Case
   {
      std::string fields;
      const char* error;
   };
   // Builds sampler0x to sampler8x, nine distinct names and so one more than the limit.
   std::string nine;
   for (int i = 0; i < 9; i++)
      nine += "sampler" + std::to_string(i) + "x = \"t\"; ";
   const Case cases[] = {
       {nine, "Too many sampler declarations, you may only have 8"},
       {"sampler = \"t\";", "sampler declarations must have a sampler name, e.g. sampler[\"diffuseMap\"]"},
       {"shader = \"NoSuchShader\";", "Failed to find ShaderData NoSuchShader"},
   };
   for (const Case& entry : cases)
   {
      // Old lines are dropped so that an error from an earlier case cannot satisfy this one.
      mCapture.clear();
      eval(("new CustomMaterial(Refused) { " + entry.fields + " };").c_str());
      // A refused material is never registered, which also leaves the name free for the next case.
      EXPECT_EQ(Sim::lookupObject("Refused"), nullptr) << entry.fields;
      const std::vector<std::string> errors = linesAt(2);
      // The expected text may sit anywhere in a line, so a prefix or more detail around it does
      // not matter.
      bool found = false;
      for (const std::string& line : errors)
         found = found || line.find(entry.error) != std::string::npos;
      EXPECT_TRUE(found) << entry.fields;
   }
}

// Eight is the last count allowed. A material that names no shader is still accepted and simply
// has no shader data, unlike one that names a shader that cannot be found.
TEST_F(CustomMaterialTest, EightDeclarationsAndAnEmptyShaderNameAreAccepted)
{
   std::string eight;
   for (int i = 0; i < 8; i++)
      eight += "sampler" + std::to_string(i) + "x = \"t\"; ";
   eval(("new CustomMaterial(Eight) { " + eight + " };").c_str());
   ASSERT_NE(custom("Eight"), nullptr);
   EXPECT_EQ(custom("Eight")->samplerCount(), 8u);
   EXPECT_EQ(custom("Eight")->shaderData(), nullptr);
}

TEST_F(CustomMaterialTest, MapsOnlyAnExplicitTextureName)
{
   eval("new CustomMaterial(Explicit) { mapTo = \"customTex\"; };"
        "new CustomMaterial(Implicit) { diffuseMap[0] = \"art/implicitTex\"; };");
   // The look-up ignores letter case: the material was mapped as customTex.
   EXPECT_EQ(std::string(manager().mapEntryFor("customtex").chars()), "Explicit");
   // The diffuse map's name is not taken as a mapping, and leaving mapTo out is no error.
   EXPECT_TRUE(manager().mapEntryFor("implicitTex").hasNoChars());
   EXPECT_TRUE(linesAt(2).empty());

   eval("$c = new CustomMaterial() { mapTo = \"orphan\"; };");
   // The map records a material by its name, so one without a name cannot be entered. No error had
   // been logged before, so this must be the only line.
   EXPECT_EQ(linesAt(2), std::vector<std::string>{"Unnamed Material!  Could not map to: orphan"});
   EXPECT_TRUE(manager().mapEntryFor("orphan").hasNoChars());
}

TEST_F(CustomMaterialTest, TheFallbackFieldTakesMaterialsOnly)
{
   eval("new Material(Plain); new SimObject(NotAMaterial);"
        "new CustomMaterial(WithFallback) { fallback = Plain; };"
        "new CustomMaterial(BadFallback) { fallback = NotAMaterial; };");
   EXPECT_EQ(custom("WithFallback")->mFallback, material("Plain"));
   // An object of the wrong class leaves the field null, but the material itself is still created.
   EXPECT_EQ(custom("BadFallback")->mFallback, nullptr);
   EXPECT_EQ(eval("return WithFallback.fallback;"), ConsoleTest::spelling("Plain"));

   // A deleted fallback leaves none behind; one named before it is no longer watched.
   eval("new Material(Other); WithFallback.fallback = Other; Plain.delete();");
   // Plain was deleted after the field had moved on to Other, and its deletion must not clear the
   // new fallback.
   EXPECT_EQ(custom("WithFallback")->mFallback, material("Other"));
   eval("Other.delete();");
   EXPECT_EQ(custom("WithFallback")->mFallback, nullptr);
   EXPECT_EQ(eval("return WithFallback.fallback;"), "");
}
