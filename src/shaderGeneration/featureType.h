#pragma once

// Material feature types: the names of everything a material can ask of a generated shader. Each
// type has a group and an order inside the group that place its code in the shader; the types
// are global objects made at library load, numbered in the order they are made.

#include "core/util/str.h"
#include "core/util/vector.h"

enum FeatureGroup : S32
{
   FG_BeforeTransform = 0,
   FG_Transform = 1,
   FG_AfterTransform = 2,
   FG_BeforeTexture = 3,
   FG_Texture = 4,
   FG_BeforeLighting = 5,
   FG_Lighting = 6,
   FG_AfterLighting = 7,
   FG_Final = 8,
   /// Flags that write no code of their own; sorts after every other group.
   FG_None = -1,
};

class MaterialFeatureType
{
public:
   MaterialFeatureType(const char* typeName, S32 typeGroup, F32 typeOrder, bool defaultSet);
   MaterialFeatureType(const MaterialFeatureType&) = delete;
   MaterialFeatureType& operator=(const MaterialFeatureType&) = delete;

   /// Every type, in the order they were made.
   static const Vector<const MaterialFeatureType*>& allTypes();
   /// The type of that name, or null.
   static const MaterialFeatureType* findByName(const char* typeName);

   String name;
   U32 id;
   S32 group;
   F32 order;
   bool inDefaultSet;
};

#define DeclareFeatureType(typeName) extern const MaterialFeatureType typeName

DeclareFeatureType(MFT_UseInstancing);
DeclareFeatureType(MFT_VertTransform);
DeclareFeatureType(MFT_InterpolatedTexAnim);
DeclareFeatureType(MFT_TexAnim);
DeclareFeatureType(MFT_Parallax);
DeclareFeatureType(MFT_DiffuseVertColor);
DeclareFeatureType(MFT_DiffuseMap);
DeclareFeatureType(MFT_DiffuseMapAlphaScale);
DeclareFeatureType(MFT_DebugFeature);
DeclareFeatureType(MFT_OverlayMap);
DeclareFeatureType(MFT_DetailMap);
DeclareFeatureType(MFT_DiffuseColor);
DeclareFeatureType(MFT_AlphaTest);
DeclareFeatureType(MFT_SpecularMap);
DeclareFeatureType(MFT_NormalMap);
DeclareFeatureType(MFT_DetailNormalMap);
DeclareFeatureType(MFT_IllumMap);
DeclareFeatureType(MFT_EmissiveColor);
DeclareFeatureType(MFT_RTLighting);
DeclareFeatureType(MFT_SubSurface);
DeclareFeatureType(MFT_LightMap);
DeclareFeatureType(MFT_ToneMap);
DeclareFeatureType(MFT_VertLitTone);
DeclareFeatureType(MFT_VertLit);
DeclareFeatureType(MFT_EnvMap);
DeclareFeatureType(MFT_CubeMap);
DeclareFeatureType(MFT_PixSpecular);
DeclareFeatureType(MFT_MinnaertShading);
DeclareFeatureType(MFT_GlowMask);
DeclareFeatureType(MFT_Visibility);
DeclareFeatureType(MFT_Fog);
DeclareFeatureType(MFT_HDROut);
DeclareFeatureType(MFT_IsDXTnm);
DeclareFeatureType(MFT_IsTranslucent);
DeclareFeatureType(MFT_IsTranslucentZWrite);
DeclareFeatureType(MFT_IsEmissive);
DeclareFeatureType(MFT_GlossMap);
DeclareFeatureType(MFT_DiffuseMapAtlas);
DeclareFeatureType(MFT_NormalMapAtlas);
DeclareFeatureType(MFT_InterlacedPrePass);
DeclareFeatureType(MFT_ParaboloidVertTransform);
DeclareFeatureType(MFT_IsSinglePassParaboloid);
DeclareFeatureType(MFT_EyeSpaceDepthOut);
DeclareFeatureType(MFT_ProjectedDepthOut);
DeclareFeatureType(MFT_DepthOut);
DeclareFeatureType(MFT_PrePassConditioner);
DeclareFeatureType(MFT_NormalsOut);
DeclareFeatureType(MFT_LightbufferMRT);
DeclareFeatureType(MFT_RenderTarget1_Zero);
DeclareFeatureType(MFT_Foliage);
DeclareFeatureType(MFT_ParticleNormal);
DeclareFeatureType(MFT_ForwardShading);
DeclareFeatureType(MFT_ImposterVert);
DeclareFeatureType(MFT_LensFlare);
DeclareFeatureType(MFT_LensFlareWithGlow);
DeclareFeatureType(MFT_RimLighting);
DeclareFeatureType(MFT_GradientAmbient);
DeclareFeatureType(MFT_EndZone);
DeclareFeatureType(MFT_PlanarReflection);
DeclareFeatureType(MFT_NormalExtrude);
DeclareFeatureType(MFT_LineExtrude);
DeclareFeatureType(MFT_DiffuseMapSSUV);
DeclareFeatureType(MFT_EmissionMapSSUV);
DeclareFeatureType(MFT_ALMMap1SSUV);
DeclareFeatureType(MFT_ALMMap2SSUV);
DeclareFeatureType(MFT_ALMMapMaskSSUV);
DeclareFeatureType(MFT_FragmentIntensity);
DeclareFeatureType(MFT_SoftEdges);
DeclareFeatureType(MFT_MotionBlur);
DeclareFeatureType(MFT_SkyBox);
DeclareFeatureType(MFT_HardwareSkinning);
DeclareFeatureType(MFT_Wind);
DeclareFeatureType(MFT_SSDecal);
DeclareFeatureType(MFT_SoftAnimatedAditiveFeat);
DeclareFeatureType(MFT_TeamTintable);
DeclareFeatureType(MFT_ALMap1);
DeclareFeatureType(MFT_ALMap2);
DeclareFeatureType(MFT_ALMapMask);
DeclareFeatureType(MFT_TerrainBaseMap);
DeclareFeatureType(MFT_TerrainParallaxMap);
DeclareFeatureType(MFT_TerrainDetailMap);
DeclareFeatureType(MFT_TerrainNormalMap);
DeclareFeatureType(MFT_TerrainLightMap);
DeclareFeatureType(MFT_TerrainSideProject);
DeclareFeatureType(MFT_TerrainAdditive);
