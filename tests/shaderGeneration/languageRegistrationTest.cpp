// The language initialisers: what each enrols, under which display name, and what it leaves out.

#include "shaderGeneration/languageRegistration.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/shaderFeature.h"
#include "shaderGeneration/shaderGen.h"
#include "shaderGeneration/shaderGenTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using ShaderGenTest::DeviceScope;

/// Every type a language initialiser enrols, with the display name its feature reports. The
/// names reach the comment lines of every generated shader.
const std::map<std::string, std::string>& enrolledNames()
{
   // Keyed by type name because display names are not unique: both lens flare types report "Lens
   // flare". Built once and shared by both languages, so a name that differs between them fails
   // for one. MFT_UseInstancing is absent on purpose, as checkLanguage() handles it separately.
   static const std::map<std::string, std::string> names = {
       {"MFT_VertTransform", "Vert Position"},
       {"MFT_InterpolatedTexAnim", "InterpolatedTexAnim"},
       {"MFT_TexAnim", "Texture Animation"},
       {"MFT_Parallax", "Parallax"},
       {"MFT_DiffuseVertColor", "Diffuse Vertex Color"},
       {"MFT_DiffuseMap", "Base Texture"},
       {"MFT_DiffuseMapAlphaScale", "Alpha Scale"},
       {"MFT_DebugFeature", "DEBUG MATERIAL"},
       {"MFT_OverlayMap", "Overlay Texture"},
       {"MFT_DetailMap", "Detail"},
       {"MFT_DiffuseColor", "Diffuse Color"},
       {"MFT_AlphaTest", "Alpha Test"},
       {"MFT_SpecularMap", "Specular Map"},
       {"MFT_NormalMap", "Bumpmap"},
       {"MFT_DetailNormalMap", "Detail Normal Map"},
       {"MFT_IllumMap", "Illum Texture"},
       {"MFT_EmissiveColor", "Emissive Color"},
       {"MFT_RTLighting", "RT Lighting"},
       {"MFT_LightMap", "Lightmap"},
       {"MFT_ToneMap", "Tonemap"},
       {"MFT_VertLit", "Vert Lit"},
       {"MFT_CubeMap", "Reflect Cube"},
       {"MFT_PixSpecular", "Pixel Specular"},
       {"MFT_GlowMask", "Glow Mask"},
       {"MFT_Visibility", "Visibility"},
       {"MFT_Fog", "Fog"},
       {"MFT_HDROut", "HDR Output"},
       {"MFT_IsDXTnm", "DXTnm"},
       {"MFT_IsTranslucent", "Translucent"},
       {"MFT_IsTranslucentZWrite", "Translucent ZWrite"},
       {"MFT_GlossMap", "Gloss Map"},
       {"MFT_DiffuseMapAtlas", "Diffuse Map Atlas"},
       {"MFT_NormalMapAtlas", "Normal Map Atlas"},
       {"MFT_InterlacedPrePass", "Interlaced Pre Pass"},
       {"MFT_ParaboloidVertTransform", "Paraboloid Vert Transform"},
       {"MFT_IsSinglePassParaboloid", "Single Pass Paraboloid"},
       {"MFT_EyeSpaceDepthOut", "Eye Space Depth (Out)"},
       {"MFT_ProjectedDepthOut", "Projected depth Depth (Out)"},
       {"MFT_DepthOut", "Depth (Out)"},
       {"MFT_NormalsOut", "NormalsOut"},
       {"MFT_LightbufferMRT", "Lightbuffer MRT"},
       {"MFT_RenderTarget1_Zero", "Render Target Output = 0.0, output mask 0010"},
       {"MFT_Foliage", "Foliage Feature"},
       {"MFT_ParticleNormal", "Particle Normal Generation Feature"},
       {"MFT_ForwardShading", "Forward Shaded Material"},
       {"MFT_ImposterVert", "Imposter Vert"},
       {"MFT_LensFlare", "Lens flare"},
       {"MFT_LensFlareWithGlow", "Lens flare"},
       {"MFT_RimLighting", "Rim lighting"},
       {"MFT_GradientAmbient", "Gradient ambient"},
       {"MFT_EndZone", "End zone lighting"},
       {"MFT_PlanarReflection", "Planar reflection"},
       {"MFT_NormalExtrude", "PosScaleHLSL"},
       {"MFT_LineExtrude", "LineExtrude"},
       {"MFT_DiffuseMapSSUV", "Diffuse Map SSUV"},
       {"MFT_EmissionMapSSUV", "Emission Map SSUV"},
       {"MFT_ALMMap1SSUV", "ALM1 Map SSUV"},
       {"MFT_ALMMap2SSUV", "ALM2 Map SSUV"},
       {"MFT_ALMMapMaskSSUV", "ALM Mask Map SSUV"},
       {"MFT_FragmentIntensity", "Fragment intensity"},
       {"MFT_SoftEdges", "Soft edges"},
       {"MFT_MotionBlur", "MotionBlur"},
       {"MFT_HardwareSkinning", "Hardware Skinning"},
       {"MFT_Wind", "Wind"},
       {"MFT_SSDecal", "SS Decal"},
       {"MFT_SoftAnimatedAditiveFeat", "Additive Layered Material"},
       {"MFT_TeamTintable", "Team Tintable"},
       {"MFT_ALMap1", "ALM Map 1"},
       {"MFT_ALMap2", "ALM Map 2"},
       {"MFT_ALMapMask", "ALM Map Mask"},
   };
   return names;
}

/// Runs one language's initialiser on an empty registry and checks every type against the table;
/// instancing is the one type whose presence depends on the language.
void checkLanguage(GFXAdapterType kind, void (*initialiser)(ShaderGen*), const char* extension,
                   bool hasInstancing)
{
   // The device is set up before the generator and, being declared first, outlives it.
   DeviceScope scope(kind);
   ShaderGen generator;
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   // The registry is a singleton, so entries left by an earlier language or test would otherwise
   // be counted here.
   registry.clear();
   initialiser(&generator);
   // The initialiser is also responsible for the extension of the generated files, not just for
   // the features.
   EXPECT_EQ(generator.fileExtension(), String(extension));

   // Counts the features found during the walk, for comparison with the registry's own total at
   // the end.
   U32 enrolled = 0;
   // Walks all known types and not just the table, so a type enrolled without a table entry is
   // caught as well.
   for (const MaterialFeatureType* type : MaterialFeatureType::allTypes())
   {
      const std::string name = type->name.chars();
      ShaderFeature* feature = registry.featureFor(*type);
      if (name == "MFT_UseInstancing")
      {
         // Compares presence with the expected flag, so both a missing feature and an unwanted one
         // fail.
         EXPECT_EQ(feature != nullptr, hasInstancing) << extension;
         if (feature)
         {
            EXPECT_EQ(std::string(feature->displayName().chars()), "Hardware Instancing");
         }
         // Instancing adds one to the total only where it is enrolled; the continue then keeps it
         // away from the table lookup, which would report it as unexpected.
         enrolled += feature ? 1 : 0;
         continue;
      }
      auto expected = enrolledNames().find(name);
      if (expected == enrolledNames().end())
      {
         // The light managers, the pre-pass bin and the terrain enrol these, or nothing does.
         EXPECT_EQ(feature, nullptr) << extension << " " << name;
         continue;
      }
      // Fatal, unlike the other checks, because the next line dereferences the feature. It leaves
      // the function at once and skips the final clear, which the clear at the start of the next
      // call makes up for.
      ASSERT_NE(feature, nullptr) << extension << " " << name;
      EXPECT_EQ(std::string(feature->displayName().chars()), expected->second) << extension << " " << name;
      enrolled++;
   }
   // Catches entries the walk could not see: if the registry held one feature more than the types
   // visited account for, the totals would differ by one.
   EXPECT_EQ(registry.count(), enrolled) << extension;
   // Empties the shared registry while the generator and device still exist, so later tests do not
   // find this language's features.
   registry.clear();
}
} // namespace

TEST(LanguageRegistrationTest, EachLanguageEnrolsTheSameFeaturesButInstancing)
{
   // Both calls share one table, so the languages may differ only in the extension and in the
   // instancing flag. The initialisers are passed as plain functions and run directly, without
   // going through the generator's own language registration.
   checkLanguage(D3D9, registerHLSLFeatures, "hlsl", true);
   checkLanguage(OpenGL, registerGLSLFeatures, "glsl150", false);
}
