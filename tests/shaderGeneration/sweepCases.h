/*
 * Builds a flat list of named cases, each joining a feature list with a vertex layout kind, a
 * lighting flag and an optional second feature list. sweepCases reads the type registry on each
 * call, so a type registered afterwards is missing from the list already returned. Cases hold bare
 * pointers to the global feature types and own none of them. A case stores its layout as a kind,
 * and makeFormat turns a kind into a GFXVertFormat.
 */
#pragma once

// The sets of features the shader checks and the generation benchmark run: every feature type
// alone over the transform and a colour, and realistic sets of the processed materials, each
// with the vertex layout it needs.

#include "gfx/gfxVertexFormat.h"
#include "shaderGeneration/featureType.h"

#include <string>
#include <vector>

namespace ShaderGenTest
{
// The mesh, skinned and twice skinned kinds each extend the one before; the imposter layout stands
// apart.
enum FormatKind
{
   MeshFormat,
   SkinnedFormat,
   // Carries a second set of bone indices and weights under semantic index 1.
   TwiceSkinnedFormat,
   ImposterFormat,
   PositionOnlyFormat,
};

// Elements are appended in a fixed order, and the position-only layout is the start of the mesh
// layout, which is the start of both skinned ones. A mesh vertex has 6 elements, a skinned one 8
// and a twice skinned one 10, so an element added to the mesh part changes all three.
inline GFXVertFormat makeFormat(FormatKind kind)
{
   GFXVertFormat format;
   if (kind == ImposterFormat)
   {
      // The imposter position is four floats wide, not three, and the other elements are found by
      // name, so the strings have to stay as the imposter feature expects them.
      format.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat4);
      format.appendElement("ImposterParams", GFXDeclTypeFloat4);
      format.appendElement("ImposterUpVec", GFXDeclTypeFloat3);
      format.appendElement("ImposterRightVec", GFXDeclTypeFloat3);
      return format;
   }
   format.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
   if (kind == PositionOnlyFormat)
      return format;
   format.appendElement(GFXSemantic::NORMAL, GFXDeclTypeFloat3);
   format.appendElement(GFXSemantic::TANGENT, GFXDeclTypeFloat3);
   format.appendElement(GFXSemantic::COLOR, GFXDeclTypeColor);
   format.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0);
   format.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 1);
   // Both skinned kinds take the first set here; the test further down adds the second set for one
   // of them.
   if (kind == SkinnedFormat || kind == TwiceSkinnedFormat)
   {
      format.appendElement(GFXSemantic::BLENDINDICES, GFXDeclTypeUByte4, 0);
      format.appendElement(GFXSemantic::BLENDWEIGHT, GFXDeclTypeFloat4, 0);
   }
   if (kind == TwiceSkinnedFormat)
   {
      format.appendElement(GFXSemantic::BLENDINDICES, GFXDeclTypeUByte4, 1);
      format.appendElement(GFXSemantic::BLENDWEIGHT, GFXDeclTypeFloat4, 1);
   }
   return format;
}

// One row of the sweep: what to generate, over which vertex layout, and the name a failure is
// reported under.
struct SweepCase
{
   // The defaults let a table row stop after its features. A row that needs a later argument has
   // to spell out those before it, as "cube map with gloss pass" does with MeshFormat and false.
   SweepCase(const std::string& caseName, const std::vector<const MaterialFeatureType*>& caseFeatures,
             FormatKind caseFormat = MeshFormat, bool caseDeferred = false,
             const std::vector<const MaterialFeatureType*>& caseStage = {})
       : name(caseName), features(caseFeatures), format(caseFormat), deferred(caseDeferred),
         stageFeatures(caseStage)
   {
   }

   std::string name;
   std::vector<const MaterialFeatureType*> features;
   FormatKind format = MeshFormat;
   /// Advanced lighting's features are enrolled.
   bool deferred = false;
   // Handed to the generator beside the main list; empty unless a row gives it.
   std::vector<const MaterialFeatureType*> stageFeatures;
};

/// Every registered type alone over the transform and a colour, then the realistic sets.
inline std::vector<SweepCase> sweepCases()
{
   std::vector<SweepCase> cases;
   for (const MaterialFeatureType* type : MaterialFeatureType::allTypes())
   {
      // The cut is by id, so it follows the numbering of the types: whatever is numbered from
      // MFT_TerrainBaseMap upwards gets no case of its own.
      if (type->id >= MFT_TerrainBaseMap.id)
         continue;
      // Imposters and skinning read the elements of their own vertex layouts.
      const FormatKind format = type == &MFT_ImposterVert       ? ImposterFormat
                                : type == &MFT_HardwareSkinning ? SkinnedFormat
                                                                : MeshFormat;
      // The HLSL sweep finds its one expected failure by this name, "alone " and the type's name,
      // so a new prefix has to be changed there too. When the type is itself the transform or the
      // colour, the list names it twice.
      cases.push_back(SweepCase(std::string("alone ") + type->name.chars(),
                                {&MFT_VertTransform, &MFT_DiffuseColor, type}, format));
   }

   // Short names for the features that recur, to keep the rows below readable.
   const MaterialFeatureType *vt = &MFT_VertTransform, *dc = &MFT_DiffuseColor, *dm = &MFT_DiffuseMap;
   // Names label the failures, so each row needs its own. Rows with the deferred flag set repeat
   // some features of the forward rows, because the flag enrols other implementations for the same
   // types.
   const std::vector<SweepCase> sets = {
       {"lit textured",
        {vt, dm, &MFT_NormalMap, &MFT_RTLighting, &MFT_PixSpecular, &MFT_Fog, &MFT_Visibility, &MFT_HDROut}},
       {"detail and overlay", {vt, dm, &MFT_DetailMap, &MFT_OverlayMap, &MFT_HDROut}},
       {"alpha test", {vt, dm, &MFT_AlphaTest, &MFT_HDROut}},
       {"vertex lit", {vt, dm, &MFT_VertLit, &MFT_RTLighting}},
       {"light map", {vt, dm, &MFT_LightMap, &MFT_RTLighting}},
       {"light map mrt", {vt, dm, &MFT_LightMap, &MFT_LightbufferMRT}},
       {"tone map", {vt, dm, &MFT_ToneMap}},
       {"cube map", {vt, dm, &MFT_CubeMap}},
       {"cube map with gloss pass", {vt, &MFT_CubeMap}, MeshFormat, false, {dm, &MFT_CubeMap}},
       {"sky box cube map",
        {vt, &MFT_CubeMap, &MFT_SkyBox},
        MeshFormat,
        false,
        {vt, &MFT_CubeMap, &MFT_SkyBox}},
       {"planar reflection", {vt, dc, &MFT_PlanarReflection, &MFT_ForwardShading}},
       {"game effects deferred",
        {vt, dm, &MFT_RTLighting, &MFT_RimLighting, &MFT_GradientAmbient, &MFT_EndZone},
        MeshFormat,
        true},
       {"pre-pass", {vt, &MFT_NormalMap, &MFT_PrePassConditioner, &MFT_EyeSpaceDepthOut}, MeshFormat, true},
       {"pre-pass without normal map",
        {vt, &MFT_PrePassConditioner, &MFT_EyeSpaceDepthOut},
        MeshFormat,
        true},
       {"additive layers",
        {vt, &MFT_SoftAnimatedAditiveFeat, &MFT_ALMap1, &MFT_ALMap2, &MFT_ALMapMask, &MFT_HDROut}},
       {"additive layers screen space",
        {vt, &MFT_SoftAnimatedAditiveFeat, &MFT_ALMMap1SSUV, &MFT_ALMMapMaskSSUV, &MFT_HDROut}},
       {"additive layers on a decal", {vt, &MFT_SSDecal, &MFT_SoftAnimatedAditiveFeat, &MFT_HDROut}},
       {"additive layers deferred",
        {vt, &MFT_RTLighting, &MFT_SoftAnimatedAditiveFeat, &MFT_HDROut},
        MeshFormat,
        true},
       {"motion blur", {vt, &MFT_MotionBlur}},
       {"imposter", {vt, &MFT_ImposterVert, dm, &MFT_NormalMap, &MFT_RTLighting}, ImposterFormat},
       {"foliage", {vt, &MFT_Foliage, dm, &MFT_AlphaTest, &MFT_Visibility}},
       {"skinning", {vt, &MFT_HardwareSkinning, dm, &MFT_RTLighting}, SkinnedFormat},
       {"skinning twice", {vt, &MFT_HardwareSkinning, dm}, TwiceSkinnedFormat},
       {"paraboloid single pass", {&MFT_ParaboloidVertTransform, &MFT_IsSinglePassParaboloid, &MFT_DepthOut}},
       {"paraboloid dual", {&MFT_ParaboloidVertTransform, &MFT_DepthOut}},
       {"line extrude", {&MFT_LineExtrude, vt, dc}},
       {"normal extrude", {&MFT_NormalExtrude, vt, dc}},
       {"soft edges", {vt, dm, &MFT_SoftEdges}},
       {"deferred forward pass",
        {vt, dm, &MFT_NormalMap, &MFT_RTLighting, &MFT_PixSpecular, &MFT_MinnaertShading, &MFT_SubSurface,
         &MFT_Fog, &MFT_HDROut},
        MeshFormat,
        true},
       {"deferred light map", {vt, dm, &MFT_RTLighting, &MFT_LightMap}, MeshFormat, true},
       {"deferred tone map", {vt, dm, &MFT_RTLighting, &MFT_ToneMap, &MFT_VertLit}, MeshFormat, true},
       {"no vertex normals", {vt, dm, &MFT_RTLighting, &MFT_NormalsOut, &MFT_CubeMap}, PositionOnlyFormat},
       {"atlases", {vt, dm, &MFT_DiffuseMapAtlas, &MFT_NormalMap, &MFT_NormalMapAtlas}},
       {"animated",
        {vt, dm, &MFT_TexAnim, &MFT_InterpolatedTexAnim, &MFT_DiffuseMapAlphaScale, &MFT_DetailMap}},
       {"emission", {vt, dm, &MFT_IllumMap, &MFT_EmissiveColor, &MFT_GlowMask}},
       {"lens flares", {vt, dm, dc, &MFT_LensFlare}},
       {"parallax", {vt, dm, &MFT_Parallax, &MFT_NormalMap, &MFT_DetailNormalMap, &MFT_IsDXTnm}},
   };
   // Copied rather than moved, since the table is const.
   cases.insert(cases.end(), sets.begin(), sets.end());
   return cases;
}

} // namespace ShaderGenTest
