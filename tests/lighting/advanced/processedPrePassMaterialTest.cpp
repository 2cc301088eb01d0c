// The pre-pass variant's choices without a device: which features a stage keeps and gains, which
// stencil tag it writes, and how the state description changes for translucency and for a bin
// without a g-buffer.

#include "lighting/advanced/processedPrePassMaterial.h"

#include "materials/material.h"
#include "shaderGeneration/featureType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Three table-driven tests call static functions of ProcessedPrePassMaterial directly and compare
// the results with rows written out by hand, so nothing is drawn. The helpers turn a list of
// feature types into a ShaderFeatureSet and the set into names, which passes the given and the
// expected features through the same container. The tests share no state, and inputs are built
// afresh on each pass of a loop, so one row cannot influence the next. A further combination is
// covered by adding a row to the matching table.
ShaderFeatureSet setOf(std::initializer_list<const MaterialFeatureType*> types)
{
   ShaderFeatureSet set;
   for (const MaterialFeatureType* type : types)
      set.insert(*type);
   return set;
}

// Names come out in the order in which the set hands out its entries, so comparing two results
// checks order as well as content.
std::vector<std::string> namesOf(const ShaderFeatureSet& set)
{
   std::vector<std::string> names;
   for (U32 i = 0; i < set.count(); i++)
      names.push_back(set.entryAt(i)->name.chars());
   return names;
}

// The list goes through a set instead of straight to names, so whatever the set does about order
// or repeats applies to both sides of a comparison.
std::vector<std::string> namesOf(std::initializer_list<const MaterialFeatureType*> types)
{
   return namesOf(setOf(types));
}
} // namespace

TEST(ProcessedPrePassMaterialTest, StageFeaturesAndTheStencilTag)
{
   // Must stay an aggregate. An initializer_list does not own its elements, and only direct brace
   // initialization of the members keeps the backing arrays alive as long as the table; a
   // constructor taking the lists would leave them dangling.
   struct Case
   {
      const char* name;
      std::initializer_list<const MaterialFeatureType*> features;
      bool mrt;
      std::initializer_list<const MaterialFeatureType*> expected;
      bool excluded;
   };
   // Every expected list holds MFT_EyeSpaceDepthOut and MFT_PrePassConditioner, which no input
   // names. Rows with the same features show the effect of mrt: vertex transform, diffuse map and
   // light map lose both maps without it, but with it keep the light map and gain
   // MFT_LightbufferMRT, and the stage is excluded either way. Where mrt is set and the stage has
   // no light map or vertex lighting, MFT_RenderTarget1_Zero is expected instead.
   const Case cases[] = {
       {"plain diffuse",
        {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_RTLighting, &MFT_Fog},
        false,
        {&MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_VertTransform},
        false},
       {"light-mapped",
        {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_LightMap},
        false,
        {&MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_VertTransform},
        true},
       {"light-mapped into the second target",
        {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_LightMap},
        true,
        {&MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_VertTransform, &MFT_LightMap,
         &MFT_LightbufferMRT},
        true},
       {"tone-mapped into the second target",
        {&MFT_VertTransform, &MFT_ToneMap, &MFT_LightMap},
        true,
        {&MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_VertTransform, &MFT_ToneMap,
         &MFT_LightbufferMRT},
        true},
       {"vertex-lit with a diffuse map into the second target",
        {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_VertLit},
        true,
        {&MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_VertTransform, &MFT_VertLitTone, &MFT_VertLit,
         &MFT_LightbufferMRT},
        true},
       {"lit with the second target zeroed",
        {&MFT_VertTransform, &MFT_NormalMap},
        true,
        {&MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_VertTransform, &MFT_NormalMap,
         &MFT_RenderTarget1_Zero},
        false},
       {"translucent without the second target",
        {&MFT_VertTransform, &MFT_IsTranslucent},
        false,
        {&MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_VertTransform},
        false},
       {"translucent with the second target",
        {&MFT_VertTransform, &MFT_IsTranslucent},
        true,
        {&MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_VertTransform, &MFT_RenderTarget1_Zero},
        true},
       {"alpha test keeps the diffuse map",
        {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_AlphaTest},
        false,
        {&MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_VertTransform, &MFT_AlphaTest, &MFT_DiffuseMap},
        false},
       {"alpha test without a diffuse map",
        {&MFT_VertTransform, &MFT_AlphaTest},
        false,
        {&MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_VertTransform, &MFT_AlphaTest},
        false},
       {"z-writing translucency without a diffuse map loses it",
        {&MFT_VertTransform, &MFT_IsTranslucentZWrite},
        false,
        {&MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_VertTransform},
        true},
       {"z-writing translucency with a diffuse map",
        {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_IsTranslucentZWrite},
        false,
        {&MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_VertTransform, &MFT_IsTranslucentZWrite,
         &MFT_DiffuseMap},
        true},
       {"forward shading",
        {&MFT_VertTransform, &MFT_ForwardShading, &MFT_Visibility, &MFT_TexAnim},
        false,
        {&MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_VertTransform, &MFT_Visibility, &MFT_TexAnim},
        true},
   };
   for (const Case& c : cases)
   {
      ShaderFeatureSet result;
      // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
      // fails the row.
      bool excluded = !c.excluded;
      ProcessedPrePassMaterial::prePassFeatures(setOf(c.features), c.mrt, result, excluded);
      EXPECT_EQ(namesOf(result), namesOf(c.expected)) << c.name;
      EXPECT_EQ(excluded, c.excluded) << c.name;
   }
}

TEST(ProcessedPrePassMaterialTest, StencilTagsAreTwoForExcludedAndOneForLit)
{
   // Both tags fit in two bits, 2 being binary 10 and 1 being binary 01, so a mask of 3 covers
   // either one. With the replace operation a pixel tagged 1 that is drawn again as excluded
   // becomes 2, with no bit of the old tag left over.
   for (bool excluded : {true, false})
   {
      const GFXRenderStateDesc& desc = ProcessedPrePassMaterial::stencilDesc(excluded);
      EXPECT_TRUE(desc.stencilDefined && desc.stencilEnable);
      EXPECT_EQ(desc.stencilRef, excluded ? 2 : 1);
      EXPECT_EQ(desc.stencilPassOp, GFXStencilOpReplace);
      EXPECT_EQ(desc.stencilFailOp, GFXStencilOpKeep);
      // A pixel that fails the depth test keeps the tag it had, so hidden geometry cannot retag
      // the visible surface.
      EXPECT_EQ(desc.stencilZFailOp, GFXStencilOpKeep);
      EXPECT_EQ(desc.stencilFunc, GFXCmpAlways);
      EXPECT_EQ(desc.stencilMask, 3u);
      EXPECT_EQ(desc.stencilWriteMask, 3u);
      // The description defines stencil state alone; blending, depth and colour writes stay
      // undefined.
      EXPECT_FALSE(desc.blendDefined || desc.zDefined || desc.colorWriteDefined);
   }
}

TEST(ProcessedPrePassMaterialTest, StateDescriptionByTranslucencyAndTarget)
{
   struct Case
   {
      bool translucent;
      S32 blendOp;
      bool hasGBuffer;
      bool red, green, blue, alpha;
      bool blend, depthWrite;
   };
   // Only a translucent material with a real blend operation is blended: it writes red and green,
   // leaves blue and alpha untouched and does not write depth. With Material::None a translucent
   // material gets the same state as an opaque one. Without a g-buffer no colour channel is
   // written, but depth still is.
   const Case cases[] = {
       {false, Material::LerpAlpha, true, true, true, true, true, false, true},
       {true, Material::LerpAlpha, true, true, true, false, false, true, false},
       {true, Material::None, true, true, true, true, true, false, true},
       {false, Material::LerpAlpha, false, false, false, false, false, false, true},
   };
   for (const Case& c : cases)
   {
      Material material;
      material.mTranslucent = c.translucent;
      material.mTranslucentBlendOp = c.blendOp;
      GFXRenderStateDesc instanceDesc;
      // Alpha testing is switched on in the incoming description so that the later checks prove it
      // is overridden: the result must define the alpha state and have it disabled.
      instanceDesc.setAlphaTest(true, GFXCmpGreater, 10);
      const GFXRenderStateDesc desc =
          ProcessedPrePassMaterial::prePassStateDesc(instanceDesc, material, c.hasGBuffer);
      const std::string what = std::string(c.translucent ? "translucent " : "opaque ") +
                               (c.hasGBuffer ? "with" : "without") + " a g-buffer, op " +
                               std::to_string(c.blendOp);
      EXPECT_TRUE(desc.alphaDefined) << what;
      EXPECT_FALSE(desc.alphaTestEnable) << what;
      EXPECT_EQ(desc.colorWriteRed, c.red) << what;
      EXPECT_EQ(desc.colorWriteGreen, c.green) << what;
      EXPECT_EQ(desc.colorWriteBlue, c.blue) << what;
      EXPECT_EQ(desc.colorWriteAlpha, c.alpha) << what;
      // Blending counts as off when it is either undefined or defined but disabled, so both forms
      // satisfy the rows that expect none.
      EXPECT_EQ(desc.blendDefined && desc.blendEnable, c.blend) << what;
      // The factors matter only when blending is on. They give source times alpha plus destination
      // times one minus alpha: 0.8 at alpha 0.25 over 0.4 makes 0.2 + 0.3 = 0.5.
      if (c.blend)
      {
         EXPECT_EQ(desc.blendSrc, GFXBlendSrcAlpha);
         EXPECT_EQ(desc.blendDest, GFXBlendInvSrcAlpha);
         EXPECT_EQ(desc.blendOp, GFXBlendOpAdd);
      }
      EXPECT_TRUE(desc.zDefined && desc.zEnable) << what;
      EXPECT_EQ(desc.zWriteEnable, c.depthWrite) << what;
   }
}
