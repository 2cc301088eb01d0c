/*
 * Describes surfaces: script fields fill per-stage arrays, and material instances compile them
 * into something that draws. The constructor sets defaults, the registered fields write over them
 * by offset, and onAdd then resolves names, joins the manager's set and maps the texture name.
 * Edits reach existing instances through a reload by the material manager, which the inspector and
 * the reload and setDebug methods ask for. Animation state advances at most once per manager
 * update. The console types turn flags and enums into text and back, and the console functions
 * compile or list what is defined.
 */
#include "materials/material.h"

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"
#include "gfx/cubemapData.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/shadowMap/shadowMatHook.h"
#include "materials/matInstance.h"
#include "materials/materialList.h"
#include "materials/materialManager.h"
#include "materials/processedMaterial.h"
#include "materials/shaderData.h"
#include "math/mathTypes.h"
#include "postEffects/postEffect.h"
#include "renderBins/renderMotionBlurMgr.h"
#include "renderBins/renderPassManager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT(Material);
DefineSimCreateExport(Material);
SIM_REF_TYPE(Material);

ConsoleDocClass(Material, "@brief A material in Korvex 3D is a data structure that describes a surface.\n\n");

namespace
{
/// Reads a number as C does with base 0: decimal, "0x" hexadecimal, leading "0" octal.
U32 parseAnimFlags(const char* text)
{
   // The prefix picks the base: "12" gives 12, "0x12" gives 18 and "012" gives 10. Text without a
   // leading number gives 0, which clears the flags.
   return U32(std::strtoul(text, nullptr, 0));
}

// Indexed by the value of the blend operation, so the order must stay that of the enum: the getter
// prints the entry at the stored value and the setter stores the index of the matching entry.
const char* const kBlendOpNames[] = {"None", "Mul", "Add", "AddAlpha", "Sub", "LerpAlpha"};
// The same rule holds for the wave shapes. The getter lets values up to Material::Pulse through,
// so Pulse has to stay the last entry.
const char* const kWaveTypeNames[] = {"Sin", "Triangle", "Square", "Pulse"};

/// Index of the name (ignoring case) in the table, or -1.
template<U32 N> S32 nameIndex(const char* const (&names)[N], const char* text)
{
   // N comes from the array's type, so a table that grows is searched to its end without a count
   // to update.
   for (U32 i = 0; i < N; i++)
      if (compareTextNoCase(names[i], text) == 0)
         return S32(i);
   return -1;
}

// The animation flags as a bit field, so that editors can list them bit by bit.
const EngineEnumTable::Value kAnimFlagValues[] = {
    {Material::Scroll, "Scroll", "Scroll the material along the X/Y axis.\n"},
    {Material::Rotate, "Rotate", "Rotate the material around a point.\n"},
    {Material::Wave, "Wave",
     "Warps the material with an animation using Sin, Triangle or Square mathematics.\n"},
    {Material::Scale, "Scale", "Scales the material larger and smaller with a pulsing effect.\n"},
    {Material::Sequence, "Sequence",
     "Enables the material to have multiple frames of animation in its imagemap.\n"},
};
// The count is written by hand and must follow the entries above: a smaller one hides the last
// flags, a larger one reads past the array.
const EngineEnumTable kAnimFlagTable = {5, kAnimFlagValues};

const EngineEnumTable::Value kBlendOpValues[] = {
    {Material::None, kBlendOpNames[0], "Disable blending for this material."},
    {Material::Mul, kBlendOpNames[1], "Multiplicative blending."},
    {Material::Add, kBlendOpNames[2],
     "Adds the color of the material to the frame buffer with full alpha for each pixel."},
    {Material::AddAlpha, kBlendOpNames[3],
     "The color is modulated by the alpha channel before being added to the frame buffer."},
    {Material::Sub, kBlendOpNames[4],
     "Subtractive Blending. Reverses the color model, causing dark colors to have a stronger visual effect."},
    {Material::LerpAlpha, kBlendOpNames[5],
     "Linearly interpolates between Material color and frame buffer color based on alpha."},
};
// The entries take their names from kBlendOpNames, so the names in this table and the text the
// console type reads and writes stay the same.
const EngineEnumTable kBlendOpTable = {6, kBlendOpValues};

const EngineEnumTable::Value kWaveTypeValues[] = {
    {Material::Sin, kWaveTypeNames[0], "Warps the material along a curved Sin Wave."},
    {Material::Triangle, kWaveTypeNames[1], "Warps the material along a sharp Triangle Wave."},
    {Material::Square, kWaveTypeNames[2],
     "Warps the material along a wave which transitions between two opposite states. As a Square Wave, the "
     "transition is quick and sudden."},
    {Material::Pulse, kWaveTypeNames[3],
     "Warps the material along a line which increases linearly before wrapping."},
};
const EngineEnumTable kWaveTypeTable = {4, kWaveTypeValues};

const EngineTypeInfo* engineTypeMaterialAnimType()
{
   // Built on the first call, and later calls return the same object. The size is that of the U32
   // through which the console type below reads and writes the member.
   static EngineZeroedTypeInfo type(
       "MaterialAnimType", engineApiGlobalScope(), EngineTypeKindBitfield, sizeof(U32),
       "The type of animation effect to apply to this material.\n@ingroup GFX\n\n", EngineTypeInstantiable,
       nullptr, &kAnimFlagTable);
   return &type;
}

const EngineTypeInfo* engineTypeMaterialBlendOp()
{
   // An enum kind held in an S32, which is the type the getter and setter below use to reach the
   // member.
   static EngineZeroedTypeInfo type(
       "MaterialBlendOp", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "The type of graphical blending operation to apply to this material\n@ingroup GFX\n\n",
       EngineTypeInstantiable, nullptr, &kBlendOpTable);
   return &type;
}

const EngineTypeInfo* engineTypeMaterialWaveType()
{
   static EngineZeroedTypeInfo type(
       "MaterialWaveType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "When using the Wave material animation, one of these Wave Types will be used to "
       "determine the type of wave to display.\n@ingroup GFX\n",
       EngineTypeInstantiable, nullptr, &kWaveTypeTable);
   return &type;
}

GFXCubemapRef& sharedNormalizeCube()
{
   // One cube serves all materials. It starts out empty, normalizeCubemap fills it and onRemove
   // empties it again.
   static GFXCubemapRef cube;
   return cube;
}
} // namespace

// The animation bits read as a number in any C base and are written in hexadecimal.
ConsoleType(MaterialAnimType, TypeMaterialAnimType, U32, engineTypeMaterialAnimType());
ConsoleGetType(TypeMaterialAnimType)
{
   // Ten characters and the terminator fit in 16 bytes. Flags of 5 come out as "0x00000005", which
   // parseAnimFlags reads back as 5.
   char* text = Con::reserveReturnBuffer(16);
   formatText(text, 16, "0x%08x", *static_cast<U32*>(dptr));
   return text;
}
ConsoleSetType(TypeMaterialAnimType)
{
   // With more than one argument the flags stay as they were.
   if (argc == 1)
      *static_cast<U32*>(dptr) = parseAnimFlags(argv[0]);
}

// The blend operation and wave shape read their names (or a number) and write their names.
ConsoleType(MaterialBlendOp, TypeMaterialBlendOp, S32, engineTypeMaterialBlendOp());
ConsoleGetType(TypeMaterialBlendOp)
{
   const S32 value = *static_cast<S32*>(dptr);
   // A value outside the table is written as its number below, and the setter's atoi reads that
   // number back, so such a value survives being written and read again.
   if (value >= 0 && value < Material::NumBlendTypes)
      return kBlendOpNames[value];
   char* text = Con::reserveReturnBuffer(16);
   formatText(text, 16, "%d", value);
   return text;
}
ConsoleSetType(TypeMaterialBlendOp)
{
   if (argc != 1)
      return;
   // The name is tried first and atoi takes the rest: "add" matches entry 2, "2" stores 2 as well,
   // and a misspelt name stores 0, the same as "None".
   const S32 index = nameIndex(kBlendOpNames, argv[0]);
   *static_cast<S32*>(dptr) = index >= 0 ? index : std::atoi(argv[0]);
}

ConsoleType(MaterialWaveType, TypeMaterialWaveType, S32, engineTypeMaterialWaveType());
ConsoleGetType(TypeMaterialWaveType)
{
   const S32 value = *static_cast<S32*>(dptr);
   // Unlike the blend operation, a value outside the table gives empty text and its number is not
   // shown.
   return value >= 0 && value <= Material::Pulse ? kWaveTypeNames[value] : "";
}
ConsoleSetType(TypeMaterialWaveType)
{
   if (argc != 1)
      return;
   // A number is stored as given, which is why the getter tests the range before it indexes the
   // names.
   const S32 index = nameIndex(kWaveTypeNames, argv[0]);
   *static_cast<S32*>(dptr) = index >= 0 ? index : std::atoi(argv[0]);
}

ConsoleType(Material, TypeMaterial, Material*, Material::staticGetType());
ConsoleGetType(TypeMaterial)
{
   Material* material = *static_cast<Material**>(dptr);
   // An unnamed material reads as empty text just as a null pointer does, so the text alone cannot
   // tell the two apart.
   return material && material->getName() ? material->getName() : "";
}
ConsoleSetType(TypeMaterial)
{
   // Text that finds no object, or an object of another class, stores null, because dynamic_cast
   // gives null for both. With several arguments the old pointer stays and a message is printed.
   if (argc == 1)
      *static_cast<Material**>(dptr) = dynamic_cast<Material*>(Sim::lookupObject(argv[0]));
   else
      Con::normalPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

Material::Material()
{
   // These are the values a definition keeps for the stage fields it leaves out, so changing one
   // alters each material that relies on it.
   for (U32 i = 0; i < MaxStages; i++)
   {
      mDiffuse[i] = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      mDetailScale[i] = Point2F(2.0f, 2.0f);
      mDetailNormalMapStrength[i] = 1.0f;
      mSpecular[i] = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      mSpecularPower[i] = 8.0f;
      mPixelSpecular[i] = false;
      mParallaxScale[i] = 0.0f;
      mUseAnisotropic[i] = false;
      mEmissionColor[i] = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      mTeamTintable[i] = false;
      mUseALM[i] = false;
      // Scale 1 and offset 0 in both directions, so the texture coordinates start out unchanged.
      mALMMap1ST[i] = mALMMap2ST[i] = mALMMapMaskST[i] = Point4F(1.0f, 1.0f, 0.0f, 0.0f);
      mALMMap1Tint[i] = mALMMap2Tint[i] = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
      mALMMap1ScrollSpeed[i] = mALMMap2ScrollSpeed[i] = mALMMaskScrollSpeed[i] = 0.0f;
      mALMVertexColStrength[i] = mALMDepthAmount[i] = mEmissionGain[i] = mALMFresnel[i] = 0.0f;
      mDiffuseDoAlphaScale[i] = false;
      mDiffuseAlphaScale[i] = 0.0f;
      mSSUVFlags[i] = 0;
      mVertLit[i] = mVertColor[i] = false;
      mMinnaertConstant[i] = -1.0f;
      mSubSurface[i] = false;
      mSubSurfaceColor[i] = ColorF(1.0f, 0.2f, 0.2f, 1.0f);
      mSubSurfaceRolloff[i] = 0.2f;
      mGlow[i] = mEmissive[i] = mLensFlare[i] = false;
      mLensFlareCutoff[i] = ColorF(0.9f, 0.9f, 0.9f, 1.0f);
      mRimLighting[i] = false;
      mRimLightColor[i] = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      mRimLightMinFalloff[i] = -0.5f;
      mRimLightMaxFalloff[i] = 1.0f;
      mRimLightIntensity[i] = 1.0f;
      mGradientAmbient[i] = false;
      mGradientAmbientStart[i] = ColorF(0.0f, 0.0f, 0.1f, 1.0f);
      mGradientAmbientEnd[i] = ColorF(0.1f, 0.0f, 0.0f, 1.0f);
      mEndZoneLighting[i] = false;
      mLineWidth[i] = 0.0f;
      mNormalExtrude[i] = Point4F(0.0f, 0.0f, 0.0f, 0.0f);
      mStencilEnabled[i] = false;
      mStencilFail[i] = mStencilZFail[i] = mStencilPass[i] = GFXStencilOpKeep;
      mStencilFunc[i] = GFXCmpAlways;
      mStencilRef[i] = 0;
      // -1 has all bits set, so by default neither mask hides a stencil bit.
      mStencilMask[i] = mStencilWriteMask[i] = -1;
      mAnimFlags[i] = 0;
      mScrollDir[i] = Point2F(0.0f, 0.0f);
      mScrollSpeed[i] = mRotSpeed[i] = 0.0f;
      mRotPivotOffset[i] = Point2F(0.0f, 0.0f);
      mWaveType[i] = Sin;
      mWaveFreq[i] = mWaveAmp[i] = 0.0f;
      mSeqFramePerSec[i] = mSeqSegSize[i] = 0.0f;
      mBlendImageSequence[i] = false;
      mCellIndex[i] = mCellLayout[i] = Point2I(0, 0);
      mCellSize[i] = 0;
      mNormalMapAtlas[i] = false;
      mClampTextures[i] = 0x100c0;
   }
   // A loop of its own, because these colours are counted by NumEffectColorStages and not by
   // MaxStages.
   for (ColorF& color : mEffectColor)
      color = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   // The empty entry is a real string, so code that reads the first character of these texts does
   // not start from a null pointer.
   mOverrideRenderTypeText = gInternTable->emptyEntry();
   mMinimapOverrideMaterial = gInternTable->emptyEntry();
}

// Clears the flag that instances can hold on to through their shared mMaterialStanding. The flag
// can outlive the material, which lets an instance find out that its material is gone without
// touching it.
Material::~Material()
{
   *mStanding = false;
}

void Material::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Material);
   registerField("mapTo", TypeRealString, Offset(mMapTo, Material),
                 "Texture name under which shapes find this material.");

   beginFieldArray("Stages", MaxStages);
// Registers one element per stage, reached by offset and written as the given console type, so the
// type must match the member. TypeMaterialAnimType writes a whole U32, for example, and a narrower
// member would have its neighbour overwritten. The member must also be an array of MaxStages.
#define STAGE_FIELD(name, type, member, docs)                                                                \
   registerFieldElements(name, type, Offset(member, Material), MaxStages, docs)
   STAGE_FIELD("diffuseColor", TypeColorF, mDiffuse, "Multiplied with the diffuse texture colour.");
   STAGE_FIELD("diffuseMap", TypeImageFilename, mDiffuseMapFilename, "Diffuse colour texture.");
   STAGE_FIELD("overlayMap", TypeImageFilename, mOverlayMapFilename,
               "Second diffuse texture on the second texture coordinates.");
   STAGE_FIELD("lightMap", TypeImageFilename, mLightMapFilename, "Light map.");
   STAGE_FIELD("toneMap", TypeImageFilename, mToneMapFilename, "Tone map.");
   STAGE_FIELD("detailMap", TypeImageFilename, mDetailMapFilename, "Greyscale detail texture.");
   STAGE_FIELD("detailScale", TypePoint2F, mDetailScale, "Scale of the detail map.");
   STAGE_FIELD("normalMap", TypeImageFilename, mNormalMapFilename, "Normal map.");
   STAGE_FIELD("detailNormalMap", TypeImageFilename, mDetailNormalMapFilename,
               "Second normal map at the detail scale.");
   STAGE_FIELD("detailNormalMapStrength", TypeF32, mDetailNormalMapStrength,
               "Strength of the detail normal map.");
   STAGE_FIELD("specular", TypeColorF, mSpecular, "Specular colour without a specular map.");
   STAGE_FIELD("specularPower", TypeF32, mSpecularPower, "Specular intensity without a specular map.");
   STAGE_FIELD("pixelSpecular", TypeBool, mPixelSpecular, "Per-pixel specular from the normal map's alpha.");
   STAGE_FIELD("specularMap", TypeImageFilename, mSpecularMapFilename, "Specular map.");
   STAGE_FIELD("parallaxScale", TypeF32, mParallaxScale, "Parallax mapping scale.");
   STAGE_FIELD("useAnisotropic", TypeBool, mUseAnisotropic, "Anisotropic filtering for the stage.");
   STAGE_FIELD("envMap", TypeImageFilename, mEnvMapFilename, "Environment cube map.");
   STAGE_FIELD("emissionMap", TypeImageFilename, mEmissionMapFilename, "Emission map.");
   STAGE_FIELD("emissionColor", TypeColorF, mEmissionColor, "Emission colour modifier.");
   STAGE_FIELD("teamTintable", TypeBool, mTeamTintable, "May be tinted by the team colour.");
   STAGE_FIELD("almMap1", TypeImageFilename, mAlmMap1Filename, "First ALM layer texture.");
   STAGE_FIELD("almMap2", TypeImageFilename, mAlmMap2Filename, "Second ALM layer texture.");
   STAGE_FIELD("almMapMask", TypeImageFilename, mAlmMapMaskFilename, "ALM mask texture.");
   STAGE_FIELD("useALM", TypeBool, mUseALM, "Render the stage with the ALM layers.");
   STAGE_FIELD("ALMMap1ST", TypePoint4F, mALMMap1ST, "Scale and offset of the first ALM texture.");
   STAGE_FIELD("ALMMap2ST", TypePoint4F, mALMMap2ST, "Scale and offset of the second ALM texture.");
   STAGE_FIELD("ALMMapMaskST", TypePoint4F, mALMMapMaskST, "Scale and offset of the ALM mask.");
   STAGE_FIELD("ALMMap1Tint", TypeColorF, mALMMap1Tint, "Tint of the first ALM layer.");
   STAGE_FIELD("ALMMap2Tint", TypeColorF, mALMMap2Tint, "Tint of the second ALM layer.");
   STAGE_FIELD("ALMMap1ScrollSpeed", TypeF32, mALMMap1ScrollSpeed, "Scroll speed of the first ALM layer.");
   STAGE_FIELD("ALMMap2ScrollSpeed", TypeF32, mALMMap2ScrollSpeed, "Scroll speed of the second ALM layer.");
   STAGE_FIELD("ALMMaskScrollSpeed", TypeF32, mALMMaskScrollSpeed, "Scroll speed of the ALM mask.");
   STAGE_FIELD("ALMVertexColStrength", TypeF32, mALMVertexColStrength, "Vertex-colour strength of the ALM.");
   STAGE_FIELD("ALMDepthAmount", TypeF32, mALMDepthAmount, "Depth amount of the ALM layers.");
   STAGE_FIELD("emissionGain", TypeF32, mEmissionGain, "Emission gain.");
   STAGE_FIELD("ALMFresnel", TypeF32, mALMFresnel, "Fresnel amount of the ALM layers.");
   // The wind settings are single values for the whole material, so they use registerField
   // although they stand among the stage fields.
   registerField("windValue", TypeF32, Offset(mWindValue, Material), "Wind multiplier.");
   registerField("windDirection", TypePoint3F, Offset(mWindDirection, Material), "Wind direction.");
   registerField("windSpeed", TypeF32, Offset(mWindSpeed, Material), "Wind speed.");
   STAGE_FIELD("diffuseDoAlphaScale", TypeBool, mDiffuseDoAlphaScale, "Scale the diffuse alpha.");
   STAGE_FIELD("diffuseAlphaScale", TypeF32, mDiffuseAlphaScale, "Diffuse alpha scale.");
   STAGE_FIELD("SSUVFlags", TypeS8, mSSUVFlags, "Screen-space texture coordinates per map.");
   STAGE_FIELD("vertLit", TypeBool, mVertLit, "The vertex colour is used for lighting.");
   STAGE_FIELD("vertColor", TypeBool, mVertColor, "Vertex colours premultiply the diffuse colour.");
   STAGE_FIELD("minnaertConstant", TypeF32, mMinnaertConstant, "Minnaert shading constant.");
   STAGE_FIELD("subSurface", TypeBool, mSubSurface, "Subsurface scattering approximation.");
   STAGE_FIELD("subSurfaceColor", TypeColorF, mSubSurfaceColor, "Subsurface colour.");
   STAGE_FIELD("subSurfaceRolloff", TypeF32, mSubSurfaceRolloff, "Subsurface rolloff.");
   STAGE_FIELD("glow", TypeBool, mGlow, "Render the stage to the glow buffer.");
   STAGE_FIELD("emissive", TypeBool, mEmissive, "Emissive lighting.");
   STAGE_FIELD("lensFlare", TypeBool, mLensFlare, "Render the stage to the lens-flare buffer.");
   STAGE_FIELD("lensFlareCutoff", TypeColorF, mLensFlareCutoff, "Lens-flare cut-off colour.");
   STAGE_FIELD("rimLighting", TypeBool, mRimLighting, "Rim lighting.");
   STAGE_FIELD("rimLightColor", TypeColorF, mRimLightColor, "Rim light colour.");
   STAGE_FIELD("rimLightMinFalloff", TypeF32, mRimLightMinFalloff, "Minimum falloff of the rim light.");
   STAGE_FIELD("rimLightMaxFalloff", TypeF32, mRimLightMaxFalloff, "Maximum falloff of the rim light.");
   STAGE_FIELD("rimLightIntensity", TypeF32, mRimLightIntensity, "Rim light intensity.");
   STAGE_FIELD("gradientAmbient", TypeBool, mGradientAmbient, "Gradient ambient.");
   STAGE_FIELD("gradientAmbientStart", TypeColorF, mGradientAmbientStart, "Start colour of the gradient.");
   STAGE_FIELD("gradientAmbientEnd", TypeColorF, mGradientAmbientEnd, "End colour of the gradient.");
   STAGE_FIELD("endZoneLighting", TypeBool, mEndZoneLighting, "End-zone lighting.");
   STAGE_FIELD("lineWidth", TypeF32, mLineWidth, "Desired line width.");
   STAGE_FIELD("stencilEnabled", TypeBool, mStencilEnabled, "Enable the stencil test.");
   STAGE_FIELD("stencilFail", TypeGFXStencilOp, mStencilFail, "Operation when the stencil test fails.");
   STAGE_FIELD("stencilZFail", TypeGFXStencilOp, mStencilZFail, "Operation when the depth test fails.");
   STAGE_FIELD("stencilPass", TypeGFXStencilOp, mStencilPass, "Operation when the stencil test passes.");
   STAGE_FIELD("stencilFunc", TypeGFXCmpFunc, mStencilFunc, "Stencil comparison function.");
   STAGE_FIELD("stencilRef", TypeS32, mStencilRef, "Stencil reference value.");
   STAGE_FIELD("stencilMask", TypeS32, mStencilMask, "Stencil read mask.");
   STAGE_FIELD("stencilWriteMask", TypeS32, mStencilWriteMask, "Stencil write mask.");
   registerField("doubleSided", TypeBool, Offset(mDoubleSided, Material), "No back-face culling.");
   // A set of bits and not one choice, so a stage can scroll and rotate at the same time.
   STAGE_FIELD("animFlags", TypeMaterialAnimType, mAnimFlags, "Animation types of the stage.");
   STAGE_FIELD("scrollDir", TypePoint2F, mScrollDir, "Scroll direction in texture space.");
   STAGE_FIELD("scrollSpeed", TypeF32, mScrollSpeed, "Scroll speed in texture units per second.");
   STAGE_FIELD("rotSpeed", TypeF32, mRotSpeed, "Rotation speed.");
   STAGE_FIELD("rotPivotOffset", TypePoint2F, mRotPivotOffset, "Rotation pivot in texture coordinates.");
   STAGE_FIELD("waveType", TypeMaterialWaveType, mWaveType, "Wave shape.");
   STAGE_FIELD("waveFreq", TypeF32, mWaveFreq, "Wave frequency.");
   STAGE_FIELD("waveAmp", TypeF32, mWaveAmp, "Wave amplitude.");
   STAGE_FIELD("sequenceFramePerSec", TypeF32, mSeqFramePerSec, "Frames per second of a sequence.");
   STAGE_FIELD("sequenceSegmentSize", TypeF32, mSeqSegSize, "Size of one sequence frame.");
   STAGE_FIELD("blendImageSequence", TypeBool, mBlendImageSequence, "Blend sequence frames together.");
   STAGE_FIELD("cellIndex", TypePoint2I, mCellIndex, "Atlas cell index.");
   STAGE_FIELD("cellLayout", TypePoint2I, mCellLayout, "Atlas cell layout.");
   STAGE_FIELD("cellSize", TypeS32, mCellSize, "Atlas cell size.");
   STAGE_FIELD("bumpAtlas", TypeBool, mNormalMapAtlas, "The normal map is an atlas.");
   STAGE_FIELD("clampTextures", TypeS32, mClampTextures, "Texture slot kinds whose samplers clamp.");
#undef STAGE_FIELD
   endFieldArray("Stages");

   registerField("renderDecal", TypeBool, Offset(mRenderDecal, Material), "The material is a decal.");
   registerField("materialGroup", TypeS8, Offset(mMaterialGroup, Material), "Team-colour grouping class.");
   registerField("codeControlledAnim", TypeBool, Offset(mCodeControlledAnim, Material),
                 "Animation effects are driven by code.");
   registerField("castShadows", TypeBool, Offset(mCastShadows, Material), "Casts shadows.");
   registerField("planarReflection", TypeBool, Offset(mPlanarReflection, Material),
                 "Creates and renders a planar reflection.");
   registerField("includedInReflections", TypeBool, Offset(mIncludedInReflections, Material),
                 "Rendered into the reflection buffer.");
   registerField("reflectionIntensity", TypeF32, Offset(mReflectionIntensity, Material),
                 "Colour factor in the reflection pass.");
   registerField("UIOverlay", TypeBool, Offset(mUIOverlay, Material), "Rendered on top of everything.");
   registerField("translucent", TypeBool, Offset(mTranslucent, Material), "Translucent blending.");
   registerField("translucentBlendOp", TypeMaterialBlendOp, Offset(mTranslucentBlendOp, Material),
                 "Blend operation when translucent.");
   registerField("translucentZWrite", TypeBool, Offset(mTranslucentZWrite, Material),
                 "A translucent material writes depth.");
   registerField("translucentZTest", TypeBool, Offset(mTranslucentZTest, Material),
                 "A translucent material tests depth.");
   registerField("softEdges", TypeBool, Offset(mSoftEdges, Material), "Soft translucent edges.");
   registerField("edgeSoftness", TypeF32, Offset(mEdgeSoftness, Material), "Distance over which edges fade.");
   registerField("motionBlur", TypeBool, Offset(mMotionBlur, Material), "Rendered into the velocity buffer.");
   registerField("alphaTest", TypeBool, Offset(mAlphaTest, Material), "Alpha test.");
   registerField("alphaRef", TypeS32, Offset(mAlphaRef, Material), "Alpha reference, 0-255.");
   registerField("cubemap", TypeRealString, Offset(mCubemapName, Material), "Name of a CubemapData.");
   registerField("dynamicCubemap", TypeBool, Offset(mDynamicCubemap, Material),
                 "Use the object's dynamic cube map.");
   // The text goes through accessors because a second member, mRenderBinOverride, has to change
   // with it. A plain field write would leave the bin index at its old value.
   registerFieldWithAccessors("overrideRenderType", TypeString, Offset(mOverrideRenderTypeText, Material),
                              setOverrideRenderType, getOverrideRenderType, "Name of a custom render bin.");
   registerField("minimapOverrideMaterial", TypeString, Offset(mMinimapOverrideMaterial, Material),
                 "Material used for the minimap.");

   beginFieldGroup("Behavioral");
   registerField("showFootprints", TypeBool, Offset(mShowFootprints, Material), "Footprint decals.");
   registerField("showDust", TypeBool, Offset(mShowDust, Material), "Dust particles from moving shapes.");
   registerFieldElements("effectColor", TypeColorF, Offset(mEffectColor, Material), NumEffectColorStages,
                         "Dust particle colours.");
   registerField("footstepSoundId", TypeS32, Offset(mFootstepSoundId, Material),
                 "Index of the footstep sound; -1 plays none.");
   // The sound track type belongs to the sound system, which starts with the console as well.
   const ConsoleBaseType* trackType = ConsoleBaseType::lookupByName("TypeSFXTrackName");
   // When the sound track type is not known by now, both custom sound fields become plain strings.
   // The choice is made while the fields are registered, so a type that turns up later is not
   // used.
   const S32 trackTypeId = trackType ? trackType->typeId() : TypeString;
   registerField("customFootstepSound", trackTypeId, Offset(mFootstepSoundCustom, Material),
                 "Footstep sound that overrides footstepSoundId.");
   registerField("impactSoundId", TypeS32, Offset(mImpactSoundId, Material), "Index of the impact sound.");
   registerField("customImpactSound", trackTypeId, Offset(mImpactSoundCustom, Material),
                 "Impact sound that overrides impactSoundId.");
   endFieldGroup("Behavioral");

   // The ticked list is a member of the material, so its fields need that member's offset to find
   // it inside each object.
   TickedFieldList::registerTickerFields("Material", Offset(mTickedFields, Material));
   TickedFieldList::registerTickerMethods("Material");
   Parent::initPersistFields();
}

// Stores the bin's text and the index it stands for as a pair. Both paths return false after
// writing the members themselves.
bool Material::setOverrideRenderType(void* object, void*, const char*, const char* data)
{
   Material* material = static_cast<Material*>(object);
   if (!data || !data[0])
   {
      // Clearing the text must also put the index back to 0, which getOverrideRenderType takes to
      // mean that there is no override.
      material->mOverrideRenderTypeText = gInternTable->emptyEntry();
      material->mRenderBinOverride = 0;
      return false;
   }
   material->mOverrideRenderTypeText = gInternTable->intern(data);
   // The index is worked out when the field is written, from the interned copy and not from the
   // caller's buffer.
   material->mRenderBinOverride = RenderPassManager::customBinIndex(material->mOverrideRenderTypeText);
   return false;
}

const char* Material::getOverrideRenderType(void* object, void*, const char*)
{
   const Material* material = static_cast<const Material*>(object);
   // The answer comes from the bin index and not from the stored text, so the caller sees the name
   // of the bin in effect. An index without a name gives empty text.
   if (material->mRenderBinOverride == 0)
      return "";
   const char* name = RenderPassManager::customBinName(material->mRenderBinOverride);
   return name ? name : "";
}

bool Material::onAdd()
{
   // When the parent refuses the object, the material leaves before the manager has heard of it.
   if (!Parent::onAdd())
      return false;

   // Resolved by name at this point, so the CubemapData has to exist before the material is added.
   // A name that is missing or belongs to another class leaves the pointer null.
   mCubemapData = !mCubemapName.hasNoChars()
                      ? dynamic_cast<CubemapData*>(Sim::lookupObject(mCubemapName.chars()))
                      : nullptr;

   if (U32(mTranslucentBlendOp) > 6)
   {
      Con::errorPrintf("Invalid blend op in material: %s", getName() ? getName() : "");
      mTranslucentBlendOp = LerpAlpha;
   }

   // Without a manager or a set the material is still added; it is just not listed.
   if (MaterialManager* manager = MaterialManager::get())
      if (SimSet* set = manager->materialSet())
         set->addObject(this);

   const char* file = Con::readVariable("$Con::File");
   if (file)
   {
      // Keeps the folder with its trailing slash: in "art/x/materials.cs" the last slash is at
      // index 5, so the first 6 characters, "art/x/", are stored. Without a slash the path stays
      // as it was.
      const char* slash = std::strrchr(file, '/');
      if (slash)
         mScriptPath = String(file, U32(slash - file + 1));
   }

   // An unnamed material only causes an error message in there; onAdd still succeeds.
   mapMaterial();
   return true;
}

void Material::onRemove()
{
   // The removal of any material empties the shared cube, not just that of the last one. The next
   // normalizeCubemap call builds it again, so a plain pointer from an earlier call should not be
   // kept across a removal.
   sharedNormalizeCube() = nullptr;
   Parent::onRemove();
}

void Material::inspectPostApply()
{
   // Instances are compiled from the material's values, so those of a registered material need a
   // rebuild before an edit shows. An object that is not registered yet is left alone.
   if (isProperlyAdded())
      if (MaterialManager* manager = MaterialManager::get())
         manager->reloadInstancesOf(this);
}

bool Material::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   return Parent::shouldWriteField(fieldName, value);
}

// The caller owns the new instance and must delete it, as precompile does.
MatInstance* Material::newMatInstance()
{
   return new MatInstance(*this);
}

bool Material::isLightmapped() const
{
   // A single stage is enough, and vertex lighting counts the same as a light map or a tone map.
   for (U32 i = 0; i < MaxStages; i++)
      if (!mLightMapFilename[i].hasNoChars() || !mToneMapFilename[i].hasNoChars() || mVertLit[i])
         return true;
   return false;
}

// Ties a texture name to this material in the manager. A mapTo that is already set wins; otherwise
// the file name of the first stage's diffuse map is used. With neither there is nothing to map,
// and the method returns without a message.
void Material::mapMaterial()
{
   // The manager is given the material's name and not its pointer, so a material without a name
   // cannot be mapped.
   if (!getName() || !getName()[0])
   {
      Con::errorPrintf("[Material::mapMaterial] - Cannot map unnamed Material");
      return;
   }
   if (mMapTo.hasNoChars())
   {
      const String& diffuse = mDiffuseMapFilename[0];
      if (diffuse.hasNoChars())
         return;
      const char* text = diffuse.chars();
      // "art/crate.png" maps as "crate.png": the folder goes and the extension stays. The result
      // is kept in mMapTo, so a later call uses it again even when the diffuse map has changed
      // since.
      const char* slash = std::strrchr(text, '/');
      mMapTo = slash ? String(slash + 1) : diffuse;
   }
   if (MaterialManager* manager = MaterialManager::get())
      manager->bindTextureToMaterial(mMapTo, getName());
}

// Moves the animation state of all stages on by one manager update. Instances can share a
// material, so this may be called several times in one update; only the first call has an effect.
void Material::updateTimeBasedParams()
{
   MaterialManager* manager = MaterialManager::get();
   if (!manager)
      return;
   const U32 now = manager->lastUpdateTime();
   if (now == mLastUpdateTime)
      return;
   // The step is the manager's latest delta and not the time since this material last ran, so a
   // material that missed some updates goes on from where it stopped instead of jumping ahead.
   const F32 dt = manager->deltaTime();
   for (U32 i = 0; i < MaxStages; i++)
   {
      StageAnimation& state = mAnimation[i];
      // With direction (1, 0), speed 0.5 and a dt of 0.1, x grows by 0.05 and y stays.
      state.scrollOffset.x += mScrollDir[i].x * mScrollSpeed[i] * dt;
      state.scrollOffset.y += mScrollDir[i].y * mScrollSpeed[i] * dt;
      state.rotPos += mRotSpeed[i] * dt;
      state.wavePos += mWaveFreq[i] * dt;
      state.seqTime += dt;
      // Wrapping keeps the values small, since a float that grows for hours loses the precision
      // for fine steps. fmod keeps the sign, so a backward scroll runs from 0 towards -1.
      state.scrollOffset.x = std::fmod(state.scrollOffset.x, 1.0f);
      state.scrollOffset.y = std::fmod(state.scrollOffset.y, 1.0f);
      // The rotation wraps after a full turn in radians, the wave position after one whole cycle.
      state.rotPos = std::fmod(state.rotPos, 6.2831855f);
      state.wavePos = std::fmod(state.wavePos, 1.0f);
      // At 10 frames per second and a segment size of 0.25 the period is 1 / (10 * 0.25) = 0.4
      // seconds. That is the time of four frames, so the wrap falls where the sequence starts
      // over.
      if (mSeqFramePerSec[i] > 0.0f)
      {
         // A zero segment size would divide by zero; the time then stays unwrapped.
         const F32 period = 1.0f / (mSeqFramePerSec[i] * mSeqSegSize[i]);
         if (std::isfinite(period))
            state.seqTime = std::fmod(state.seqTime, period);
      }
   }
   // Without this a second call in the same update would add dt again, and the animation would run
   // faster the more instances ask for it.
   mLastUpdateTime = now;
}

// Builds the shared cube when it is first needed and returns a pointer the caller does not own.
// Null means that there is no device or that the device gave no cube; the failure is not
// remembered, so the next call tries again.
GFXCubemap* Material::normalizeCubemap()
{
   GFXCubemapRef& cube = sharedNormalizeCube();
   if (!cube)
   {
      GFXDevice* device = GFXDevice::get();
      if (!device)
         return nullptr;
      cube = device->newCubemap();
      if (cube)
         cube->buildNormalizationCube(64);
   }
   return cube;
}

Material* Material::minimapOverride() const
{
   // Both a null text and the empty entry set by the constructor mean that there is no override.
   if (!mMinimapOverrideMaterial || !mMinimapOverrideMaterial[0])
      return nullptr;
   // Looked up again on each call, so the named material may be defined after this one. Null comes
   // back while it is absent or when the name belongs to another class.
   return dynamic_cast<Material*>(Sim::lookupObject(mMinimapOverrideMaterial));
}

String Material::animFlagsText(U32 stage) const
{
   // Entry n names bit n, so the order has to match the flag values, and a new flag needs an entry
   // here and a higher loop limit.
   static const char* const names[] = {"$Scroll", "$Rotate", "$Wave", "$Scale", "$Sequence"};
   String text;
   if (stage >= MaxStages)
      return text;
   for (U32 bit = 0; bit < 5; bit++)
   {
      // Flags of 5 have bits 0 and 2 set and give "$Scroll | $Wave". The separator is added only
      // when the text already holds a name, so none stands at either end.
      if (!(mAnimFlags[stage] & (1u << bit)))
         continue;
      if (!text.hasNoChars())
         text += " | ";
      text += names[bit];
   }
   return text;
}

// --- script face ----------------------------------------------------------------------------------

ConsoleMethod(Material, flush, void, 2, 2, "")
{
   if (MaterialManager* manager = MaterialManager::get())
      manager->flushInstance(object);
}

ConsoleMethod(Material, dumpInstances, void, 2, 2, "")
{
   if (MaterialManager* manager = MaterialManager::get())
      manager->dumpInstances(object);
}

ConsoleMethod(Material, getAnimFlags, const char*, 3, 3, "")
{
   // Tested as a signed number before the cast, because -1 as a U32 would be a huge stage. Text
   // that is not a number reads as stage 0.
   const S32 stage = std::atoi(argv[2]);
   if (stage < 0 || stage >= Material::MaxStages)
      return "";
   // The String from animFlagsText lives only until the end of its statement, so the characters
   // are copied into the console's return buffer. All five flags together take 46 characters, well
   // within 512.
   char* buffer = Con::reserveReturnBuffer(512);
   formatText(buffer, 512, "%s", object->animFlagsText(U32(stage)).chars());
   return buffer;
}

ConsoleMethod(Material, getFilename, const char*, 2, 2, "")
{
   // A material without a file name gives empty text, so the script does not receive a null
   // pointer.
   return object->getFileName() ? object->getFileName() : "";
}

ConsoleMethod(Material, isAutoGenerated, bool, 2, 2, "")
{
   return object->isAutoGenerated();
}

ConsoleMethod(Material, reload, void, 2, 2, "")
{
   // Lets a script show field changes it made on a material that already has compiled instances.
   if (MaterialManager* manager = MaterialManager::get())
      manager->reloadInstancesOf(object);
}

ConsoleMethod(Material, setAutoGenerated, void, 3, 3, "")
{
   // "true" in any case and numbers such as "1" or "0.5" switch the mark on; "false" and "0" both
   // read as 0 through atof and switch it off.
   object->setAutoGenerated(compareTextNoCase(argv[2], "true") == 0 || std::atof(argv[2]) != 0.0);
}

ConsoleMethod(Material, setDebug, void, 2, 2, "")
{
   // The flag is set before the reload, so that the rebuilt instances find it. The method takes no
   // argument and can only switch debugging on.
   object->setDebug(true);
   if (MaterialManager* manager = MaterialManager::get())
      manager->reloadInstancesOf(object);
}

// Set from outside and null until then. It gives the vertex format of a numbered shape mesh
// variant, or null for a variant to be passed over.
const GFXVertFormat* (*Material::smShapeMeshFormatHook)(U32 variant) = nullptr;
// While this is null, precompile leaves the minimap variant out.
MatInstance* (*Material::smMinimapHookAttach)(MatInstance* instance) = nullptr;

// Compiles the material once for each known vertex format, together with the variants that other
// renderers attach as hooks. The instances are temporary and exist only to make the compiling
// happen.
void Material::precompile()
{
   Con::normalPrintf("Precompiling material %s...", getName() ? getName() : "");
   struct Format
   {
      String name;
      const GFXVertFormat* format;
   };
   Vector<Format> formats = {
       {"GFXVertexPT", GFXVertexPT::format()},     {"GFXVertexPC", GFXVertexPC::format()},
       {"GFXVertexPCN", GFXVertexPCN::format()},   {"GFXVertexPCT", GFXVertexPCT::format()},
       {"GFXVertexPNT", GFXVertexPNT::format()},   {"GFXVertexPNTT", GFXVertexPNTT::format()},
       {"GFXVertexPCNT", GFXVertexPCNT::format()}, {"GFXVertexPNTTB", GFXVertexPNTTB::format()},
   };
   // The hook is tested in the loop condition, so without one the loop ends at once and only the
   // fixed formats above are compiled.
   for (U32 variant = 1; variant <= 6 && smShapeMeshFormatHook; variant++)
      if (const GFXVertFormat* format = smShapeMeshFormatHook(variant))
         formats.push_back({String::formatted("TSMesh Variant %u", variant), format});
   MaterialManager* manager = MaterialManager::get();
   RenderPrePassMgr* prePass = RenderMotionBlurMgr::findInDiffusePass();
   for (const Format& entry : formats)
   {
      // Each format gets a new instance, because initFeatures compiles an instance for one format
      // and the hooks attached afterwards belong to that form.
      MatInstance* instance = newMatInstance();
      if (!instance)
         continue;
      Con::normalPrintf("**%s...", entry.name.chars());
      ShaderFeatureSet features;
      // Without a manager the feature set stays empty, and the material compiles with no default
      // features asked for.
      if (manager)
         features.assignFrom(manager->defaultFeatures());
      // The variants the renderers would draw it with compile too.
      if (instance->initFeatures(features, entry.format))
      {
         // Hooks are variants of the compiled instance, so they are attached only when
         // initFeatures succeeded.
         MaterialList::attachRendererHooks(instance, prePass);
         if (smMinimapHookAttach)
            smMinimapHookAttach(instance);
         ShadowMaterialHook::forInstance(instance);
      }
      // Reached after a failed compile too. The instance owns its hooks, so they go with it.
      delete instance;
   }
}

ConsoleFunction(compileDefinedMaterials, void, 1, 1, "")
{
   SimGroup* root = Sim::rootGroup();
   // Visits the direct children of the root group only, not the contents of nested groups. The
   // root is tested in the condition, so a missing group means no pass through the loop. Each
   // object is treated as the first class that fits.
   for (U32 i = 0; root && i < root->size(); i++)
   {
      SimObject* object = root->at(i);
      if (Material* material = dynamic_cast<Material*>(object))
         material->precompile();
      else if (ShaderData* shader = dynamic_cast<ShaderData*>(object))
         shader->shaderForMacros();
      else if (PostEffect* effect = dynamic_cast<PostEffect*>(object))
         effect->_setupShader();
   }
}

ConsoleFunction(getProcMaterials, S32, 1, 1, "")
{
   // Counts compiled forms and not materials, so the number can be higher than that of the
   // materials defined.
   return S32(ProcessedMaterial::liveCount());
}

ConsoleFunction(dumpDefinedObjects, void, 1, 1, "")
{
   SimGroup* root = Sim::rootGroup();
   for (U32 i = 0; root && i < root->size(); i++)
   {
      SimObject* object = root->at(i);
      // Prints index, class, id, file and line, as in "[3]Material:1045  art/materials.cs:12". The
      // file part stays empty for an object without one.
      Con::normalPrintf("[%i]%s:%i  %s:%i", S32(i), object->getClassName(), S32(object->getId()),
                        object->getFileName() ? object->getFileName() : "",
                        S32(object->getDeclarationLine()));
   }
}

namespace
{
/// Prints the stage maps of the root group's materials (of the translucency asked for) naming ".srgb".
void listMaterialsWithSRGB(bool translucent)
{
   SimGroup* root = Sim::rootGroup();
   for (U32 i = 0; root && i < root->size(); i++)
   {
      Material* material = dynamic_cast<Material*>(root->at(i));
      // The translucency has to match the one asked for, so the two console functions below divide
      // the materials between them and none shows up in both lists.
      if (!material || material->isTranslucent() != translucent)
         continue;
      for (U32 stage = 0; stage < Material::MaxStages; stage++)
      {
         // Pointers spare a copy of five strings per stage. Only these maps are searched; a
         // normal, detail or specular map with the mark in its name is not reported.
         const String* maps[] = {&material->mDiffuseMapFilename[stage],
                                 &material->mEmissionMapFilename[stage], &material->mAlmMap1Filename[stage],
                                 &material->mAlmMap2Filename[stage], &material->mAlmMapMaskFilename[stage]};
         // findText gives a position, so 0 counts as found. Each map that matches prints its own
         // line, and one material can appear several times.
         for (const String* map : maps)
            if (map->findText(".srgb") >= 0)
               Con::normalPrintf("Mat[%s] has srgb %s", material->getName() ? material->getName() : "",
                                 map->chars());
      }
   }
}
} // namespace

ConsoleFunction(listSolidMaterialsWithSRGB, void, 1, 1, "")
{
   listMaterialsWithSRGB(false);
}

ConsoleFunction(listTranslucentMaterialsWithSRGB, void, 1, 1, "")
{
   listMaterialsWithSRGB(true);
}

void Material::resetAnimationTime()
{
   for (StageAnimation& stage : mAnimation)
   {
      stage.scrollOffset.set(0.0f, 0.0f);
      stage.rotPos = 0.0f;
      stage.wavePos = 0.0f;
   }
   // Marks the current update as done, so that updateTimeBasedParams, when called later in the
   // same update, does not move the fresh zeros on by dt. The animation starts with the next
   // update.
   if (MaterialManager* manager = MaterialManager::get())
      mLastUpdateTime = manager->lastUpdateTime();
}
