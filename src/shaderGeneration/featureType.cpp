#include "shaderGeneration/featureType.h"

#include <cstring>

namespace
{
Vector<const MaterialFeatureType*>& typeList()
{
   static Vector<const MaterialFeatureType*> list;
   return list;
}
} // namespace

MaterialFeatureType::MaterialFeatureType(const char* typeName, S32 typeGroup, F32 typeOrder, bool defaultSet)
    : name(typeName), id(typeList().size()), group(typeGroup), order(typeOrder), inDefaultSet(defaultSet)
{
   typeList().push_back(this);
}

const Vector<const MaterialFeatureType*>& MaterialFeatureType::allTypes()
{
   return typeList();
}

const MaterialFeatureType* MaterialFeatureType::findByName(const char* typeName)
{
   for (const MaterialFeatureType* type : typeList())
   {
      if (strcmp(type->name.chars(), typeName) == 0)
         return type;
   }
   return nullptr;
}

// The types in their fixed order: the position is the id. The terrain's types come last.
#define ImplementFeatureType(typeName, typeGroup, typeOrder, defaultSet)                                     \
   const MaterialFeatureType typeName(#typeName, typeGroup, typeOrder, defaultSet)

ImplementFeatureType(MFT_UseInstancing, -1, -1.0f, false);
ImplementFeatureType(MFT_VertTransform, 1, 0.0f, true);
ImplementFeatureType(MFT_InterpolatedTexAnim, 3, 0.5f, true);
ImplementFeatureType(MFT_TexAnim, 3, 1.0f, true);
ImplementFeatureType(MFT_Parallax, 3, 2.0f, true);
ImplementFeatureType(MFT_DiffuseVertColor, 3, 3.0f, true);
ImplementFeatureType(MFT_DiffuseMap, 4, 2.0f, true);
ImplementFeatureType(MFT_DiffuseMapAlphaScale, 4, 1.0f, true);
ImplementFeatureType(MFT_DebugFeature, 4, 1.0f, true);
ImplementFeatureType(MFT_OverlayMap, 4, 3.0f, true);
ImplementFeatureType(MFT_DetailMap, 4, 4.0f, true);
ImplementFeatureType(MFT_DiffuseColor, 4, 5.0f, true);
ImplementFeatureType(MFT_AlphaTest, 4, 7.0f, true);
ImplementFeatureType(MFT_SpecularMap, 4, 8.0f, true);
ImplementFeatureType(MFT_NormalMap, 4, 9.0f, true);
ImplementFeatureType(MFT_DetailNormalMap, 4, 10.0f, true);
ImplementFeatureType(MFT_IllumMap, 6, 1.9f, true);
ImplementFeatureType(MFT_EmissiveColor, 6, 2.0f, true);
ImplementFeatureType(MFT_RTLighting, 6, 2.0f, true);
ImplementFeatureType(MFT_SubSurface, 6, 3.0f, true);
ImplementFeatureType(MFT_LightMap, 6, 4.0f, true);
ImplementFeatureType(MFT_ToneMap, 6, 5.0f, true);
ImplementFeatureType(MFT_VertLitTone, 6, 6.0f, false);
ImplementFeatureType(MFT_VertLit, 6, 7.0f, true);
ImplementFeatureType(MFT_EnvMap, 6, 8.0f, true);
ImplementFeatureType(MFT_CubeMap, 6, 9.0f, true);
ImplementFeatureType(MFT_PixSpecular, 6, 10.0f, true);
ImplementFeatureType(MFT_MinnaertShading, 6, 12.0f, true);
ImplementFeatureType(MFT_GlowMask, 7, 1.95f, true);
ImplementFeatureType(MFT_Visibility, 7, 2.0f, true);
ImplementFeatureType(MFT_Fog, 8, 3.0f, false);
ImplementFeatureType(MFT_HDROut, 8, 999.0f, true);
ImplementFeatureType(MFT_IsDXTnm, -1, -1.0f, true);
ImplementFeatureType(MFT_IsTranslucent, -1, -1.0f, true);
ImplementFeatureType(MFT_IsTranslucentZWrite, -1, -1.0f, true);
ImplementFeatureType(MFT_IsEmissive, -1, -1.0f, true);
ImplementFeatureType(MFT_GlossMap, -1, -1.0f, true);
ImplementFeatureType(MFT_DiffuseMapAtlas, -1, -1.0f, true);
ImplementFeatureType(MFT_NormalMapAtlas, -1, -1.0f, true);
ImplementFeatureType(MFT_InterlacedPrePass, -1, -1.0f, true);
ImplementFeatureType(MFT_ParaboloidVertTransform, 1, -1.0f, false);
ImplementFeatureType(MFT_IsSinglePassParaboloid, -1, -1.0f, false);
ImplementFeatureType(MFT_EyeSpaceDepthOut, 7, 2.0f, false);
ImplementFeatureType(MFT_ProjectedDepthOut, 7, 4.0f, false);
ImplementFeatureType(MFT_DepthOut, 7, 3.0f, false);
ImplementFeatureType(MFT_PrePassConditioner, 8, 1.0f, false);
ImplementFeatureType(MFT_NormalsOut, 5, 1.0f, false);
ImplementFeatureType(MFT_LightbufferMRT, 5, 1.0f, false);
ImplementFeatureType(MFT_RenderTarget1_Zero, 3, 1.0f, false);
ImplementFeatureType(MFT_Foliage, 0, 1.0f, false);
ImplementFeatureType(MFT_ParticleNormal, 0, 2.0f, false);
ImplementFeatureType(MFT_ForwardShading, -1, -1.0f, true);
ImplementFeatureType(MFT_ImposterVert, 0, 1.0f, false);
ImplementFeatureType(MFT_LensFlare, 8, 1.0f, true);
ImplementFeatureType(MFT_LensFlareWithGlow, 8, 1.0f, true);
ImplementFeatureType(MFT_RimLighting, 7, 1.3f, true);
ImplementFeatureType(MFT_GradientAmbient, 7, 1.1f, true);
ImplementFeatureType(MFT_EndZone, 7, 1.2f, true);
ImplementFeatureType(MFT_PlanarReflection, 7, 1.05f, true);
ImplementFeatureType(MFT_NormalExtrude, 1, -1.9f, true);
ImplementFeatureType(MFT_LineExtrude, 0, 0.0f, true);
ImplementFeatureType(MFT_DiffuseMapSSUV, 0, 0.0f, true);
ImplementFeatureType(MFT_EmissionMapSSUV, 0, 0.0f, true);
ImplementFeatureType(MFT_ALMMap1SSUV, 0, 0.0f, true);
ImplementFeatureType(MFT_ALMMap2SSUV, 0, 0.0f, true);
ImplementFeatureType(MFT_ALMMapMaskSSUV, 0, 0.0f, true);
ImplementFeatureType(MFT_FragmentIntensity, 7, 1.4f, true);
ImplementFeatureType(MFT_SoftEdges, 8, 10.0f, true);
ImplementFeatureType(MFT_MotionBlur, 8, 20.0f, true);
ImplementFeatureType(MFT_SkyBox, 2, 21.0f, false);
ImplementFeatureType(MFT_HardwareSkinning, 1, -2.0f, false);
ImplementFeatureType(MFT_Wind, 1, -1.8f, true);
ImplementFeatureType(MFT_SSDecal, 2, 0.0f, true);
ImplementFeatureType(MFT_SoftAnimatedAditiveFeat, 7, 1.3f, true);
ImplementFeatureType(MFT_TeamTintable, 7, 1.3f, true);
ImplementFeatureType(MFT_ALMap1, 4, 1.0f, true);
ImplementFeatureType(MFT_ALMap2, 4, 1.0f, true);
ImplementFeatureType(MFT_ALMapMask, 4, 1.0f, true);
ImplementFeatureType(MFT_TerrainBaseMap, 4, 100.0f, false);
ImplementFeatureType(MFT_TerrainParallaxMap, 4, 101.0f, false);
ImplementFeatureType(MFT_TerrainDetailMap, 4, 102.0f, false);
ImplementFeatureType(MFT_TerrainNormalMap, 4, 103.0f, false);
ImplementFeatureType(MFT_TerrainLightMap, 4, 104.0f, false);
ImplementFeatureType(MFT_TerrainSideProject, 4, 105.0f, false);
ImplementFeatureType(MFT_TerrainAdditive, 8, 999.0f, false);

#undef ImplementFeatureType
