/*
 * Gives material instances their shadow variants on demand. The first request attaches a hook to
 * the instance, and init() builds the variants out of the features the instance was built with;
 * later requests just read a slot. While a variant builds, adjustFeatures() strips its features
 * down to what depth output needs. The hook owns its variants and the instance owns the hook, so
 * they go when the instance drops its hooks.
 */
#include "lighting/shadowMap/shadowMatHook.h"

#include "gfx/gfxStructs.h"
#include "materials/customMaterial.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureSet.h"
#include "shaderGeneration/featureType.h"

// The id behind this name indexes the instance's hook slots. forInstance() casts what it finds
// there without a check, so no other hook class may register the same name.
const MatHookTypeId ShadowMaterialHook::Type("ShadowMap");

ShadowMatInstance::ShadowMatInstance(Material& material)
    : MatInstance(material), mLightmapped(material.isLightmapped())
{
   setFeatureAdjust(ProcessedMaterial::FeatureAdjust(this, &ShadowMatInstance::adjustFeatures));
}

bool ShadowMatInstance::preparePass(SceneRenderState* state, const SceneData& sceneData, U32 pass)
{
   if (state)
   {
      const bool drawn =
          mLightmapped ? state->renderLightmappedMeshes() : state->renderNonLightmappedMeshes();
      if (!drawn)
         return false;
   }
   return Parent::preparePass(state, sceneData, pass);
}

void ShadowMatInstance::adjustFeatures(ProcessedMaterial*, U32 stage, ShaderFeatureSet& features,
                                       const ShaderFeatureSet& requested)
{
   if (stage != 0)
   {
      features.reset();
      return;
   }
   // The alpha test reads the diffuse map at its animated coordinates, so an alpha-tested material
   // keeps both features and an opaque one loses both.
   if (!features.contains(MFT_AlphaTest))
   {
      features.erase(MFT_TexAnim);
      features.erase(MFT_DiffuseMap);
   }
   features.setFeature(MFT_ParaboloidVertTransform, requested.contains(MFT_ParaboloidVertTransform));
   features.setFeature(MFT_IsSinglePassParaboloid, requested.contains(MFT_IsSinglePassParaboloid));
   if (features.contains(MFT_ParaboloidVertTransform))
      features.insert(MFT_DepthOut);
   else
      features.insert(MFT_ProjectedDepthOut);
}

ShadowMaterialHook::ShadowMaterialHook()
{
   // init() may return early or leave slots unfilled, and both the destructor and the look-ups
   // rely on unfilled slots being null.
   for (MatInstance*& slot : mShadowMat)
      slot = nullptr;
}

ShadowMaterialHook::~ShadowMaterialHook()
{
   // PSSM reaches the spot variant through its index, not through a second pointer, so no variant
   // is deleted twice.
   for (MatInstance* instance : mShadowMat)
      delete instance;
}

namespace
{
/// Depth only: no blending, no fixed alpha test, depth test and write on.
GFXRenderStateDesc shadowStateDesc()
{
   GFXRenderStateDesc desc;
   desc.blendDefined = true;
   desc.blendEnable = false;
   desc.blendSrc = GFXBlendSrcAlpha;
   desc.blendDest = GFXBlendInvSrcAlpha;
   desc.alphaDefined = true;
   desc.alphaTestEnable = false;
   desc.alphaTestFunc = GFXCmpGreaterEqual;
   desc.alphaTestRef = 0;
   desc.zDefined = true;
   desc.zEnable = true;
   desc.zWriteEnable = true;
   return desc;
}

// Takes the descriptor by value, so init() can derive several cull modes from one base that itself
// defines none.
GFXRenderStateDesc withCull(GFXRenderStateDesc desc, GFXCullMode mode)
{
   desc.cullDefined = true;
   desc.cullMode = mode;
   return desc;
}
} // namespace

void ShadowMaterialHook::init(MatInstance* instance)
{
   if (!instance || !instance->isValid())
      return;

   ShaderFeatureSet features;
   features.insert(MFT_VertTransform);
   features.insert(MFT_DiffuseMap);
   features.insert(MFT_TexAnim);
   features.insert(MFT_InterpolatedTexAnim);
   features.insert(MFT_AlphaTest);
   const ShaderFeatureSet& active = instance->activeFeatures();
   // Features that act before the vertex transform are carried over with their index, so that the
   // shadow follows the geometry as it is drawn.
   for (U32 i = 0; i < active.count(); i++)
   {
      S32 index = -1;
      const MaterialFeatureType* type = active.entryAt(i, &index);
      if (type && type->group == FG_BeforeTransform)
         features.insert(*type, index);
   }
   if (active.contains(MFT_UseInstancing))
      features.insert(MFT_UseInstancing);

   Material* material = instance->getMaterial();
   // A custom material draws with its own shader, so a stock material stands in for it; if that
   // can't be found, the hook stays empty.
   if (dynamic_cast<CustomMaterial*>(material))
   {
      MaterialManager* materials = MaterialManager::get();
      material = materials ? materials->findMaterial("AL_DefaultShadowMaterial") : nullptr;
   }
   if (!material)
      return;

   const GFXVertFormat* format = instance->builtVertexFormat();
   const GFXRenderStateDesc state = shadowStateDesc();
   auto make = [&](const ShaderFeatureSet& set, const GFXRenderStateDesc& desc, const char* macro)
   {
      ShadowMatInstance* variant = new ShadowMatInstance(*material);
      variant->setFeatureContext(instance->featureContext());
      variant->applyUserStateDesc(desc);
      if (macro)
         variant->addShaderMacro(macro, String());
      const bool built = variant->initFeatures(set, format);
      return std::make_pair(static_cast<MatInstance*>(variant), built);
   };

   auto [spot, built] = make(features, state, nullptr);
   if (!built)
   {
      // A variant of its own: the hook deletes what it holds, so the manager's shared warning
      // instance must never land here.
      delete spot;
      MaterialManager* materials = MaterialManager::get();
      spot = materials ? materials->createWarningMatInstance() : nullptr;
   }
   mShadowMat[ShadowType_Spot + 1] = spot;

   mShadowMat[ShadowType_CubeMap + 1] = make(features, withCull(state, GFXCullCW), "CUBE_SHADOW_MAP").first;

   ShaderFeatureSet paraboloid = features;
   paraboloid.insert(MFT_ParaboloidVertTransform);
   paraboloid.erase(MFT_VertTransform);
   // Copied after the transform swap and before the erase below, so the two paraboloid sets differ
   // just in the single-pass flag.
   ShaderFeatureSet singlePass = paraboloid;
   singlePass.insert(MFT_IsSinglePassParaboloid);
   paraboloid.erase(MFT_IsSinglePassParaboloid);
   mShadowMat[ShadowType_DualParaboloidSinglePass + 1] =
       make(singlePass, withCull(state, GFXCullNone), nullptr).first;
   mShadowMat[ShadowType_DualParaboloid + 1] = make(paraboloid, withCull(state, GFXCullCW), nullptr).first;
}

// Spot (0) and PSSM (1) both give index 1 and CubeMap (5) gives 6. Paraboloid (2) gives 3, a slot
// init() never fills, so it yields null, as does a type out of range.
MatInstance* ShadowMaterialHook::getShadowMat(ShadowType type) const
{
   // Spot and PSSM maps share the first variant.
   const S32 index = type == ShadowType_PSSM ? ShadowType_Spot + 1 : S32(type) + 1;
   return index >= 0 && index <= ShadowType_Count ? mShadowMat[index] : nullptr;
}

ShadowMaterialHook* ShadowMaterialHook::forInstance(MatInstance* instance)
{
   if (!instance)
      return nullptr;
   if (MatInstanceHook* existing = instance->findHook(Type))
      return static_cast<ShadowMaterialHook*>(existing);
   ShadowMaterialHook* hook = new ShadowMaterialHook;
   hook->init(instance);
   // An empty hook is attached too, so an instance that was invalid at the first request is not
   // tried again until its hooks are dropped, as rebuild() does.
   instance->attachHook(hook);
   return hook;
}

MatInstance* ShadowMaterialHook::shadowMaterialFor(MatInstance* instance, ShadowType type)
{
   ShadowMaterialHook* hook = forInstance(instance);
   return hook ? hook->getShadowMat(type) : nullptr;
}

MatInstance* ShadowMaterialHook::projectedShadowMaterial(MatInstance* instance)
{
   ShadowMaterialHook* hook = forInstance(instance);
   if (!hook)
      return nullptr;
   // Slot 0 stays null, so the spot variant in slot 1 normally wins; without it the search goes on
   // to slot 4, the single-pass paraboloid.
   for (MatInstance* variant : hook->mShadowMat)
      if (variant)
         return variant;
   return nullptr;
}
