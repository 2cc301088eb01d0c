/*
 * Derives the pre-pass form of a material: a reduced feature set, an adapted render state and a
 * stencil tag for the lighting passes. The instance copies its build inputs from a source instance
 * and creates the processed material, whose build first adapts the state and then lets the base
 * build call back for each stage. In that callback the source's own adjustment runs first, the
 * features are reduced, and the stencil tag that follows from them is merged into the state.
 */
#include "lighting/advanced/processedPrePassMaterial.h"

#include "materials/material.h"
#include "renderBins/renderPrePassMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/lightingFeatures.h"

namespace
{
// With the comparison set to always, every pixel that passes the depth test has its tag replaced,
// while a depth failure keeps the old one. Write mask 3 touches only the two low bits: a stored
// 0xF0 with reference 2 becomes 0xF2.
GFXRenderStateDesc makeStencilDesc(S32 reference)
{
   GFXRenderStateDesc desc;
   desc.stencilDefined = true;
   desc.stencilEnable = true;
   desc.stencilFailOp = GFXStencilOpKeep;
   desc.stencilZFailOp = GFXStencilOpKeep;
   desc.stencilPassOp = GFXStencilOpReplace;
   desc.stencilFunc = GFXCmpAlways;
   desc.stencilRef = reference;
   desc.stencilMask = 3;
   desc.stencilWriteMask = 3;
   return desc;
}

/// Features the pre-pass keeps whatever their group: they change depth, normals or clipping.
bool keptFeature(const MaterialFeatureType& type)
{
   // Feature types are compared by address, as each type is one global object.
   const MaterialFeatureType* kept[] = {
       &MFT_IsDXTnm,  &MFT_TexAnim,           &MFT_NormalMap,  &MFT_DetailNormalMap, &MFT_AlphaTest,
       &MFT_Parallax, &MFT_InterlacedPrePass, &MFT_Visibility, &MFT_UseInstancing,   &MFT_DiffuseVertColor};
   for (const MaterialFeatureType* candidate : kept)
      if (&type == candidate)
         return true;
   return false;
}
} // namespace

ProcessedPrePassMaterial::ProcessedPrePassMaterial(Material& material, RenderPrePassMgr* bin)
    : Parent(material), mPrePassMgr(bin)
{
}

const GFXRenderStateDesc& ProcessedPrePassMaterial::stencilDesc(bool lightingExcluded)
{
   // Both descriptions are built once, on the first call, so the returned reference stays valid
   // for later use.
   static const GFXRenderStateDesc excluded = makeStencilDesc(2);
   static const GFXRenderStateDesc lit = makeStencilDesc(1);
   return lightingExcluded ? excluded : lit;
}

void ProcessedPrePassMaterial::prePassFeatures(const ShaderFeatureSet& features, bool mrt,
                                               ShaderFeatureSet& result, bool& lightingExcluded)
{
   const ShaderFeatureSet& f = features;
   // Translucency excludes lighting only when light maps go into the pre-pass; the other features
   // listed exclude it regardless of mrt.
   lightingExcluded = f.contains(MFT_ToneMap) || f.contains(MFT_LightMap) || f.contains(MFT_VertLit) ||
                      (mrt && f.contains(MFT_IsTranslucent)) || f.contains(MFT_ForwardShading) ||
                      f.contains(MFT_IsTranslucentZWrite);
   result.reset();
   result.insert(MFT_EyeSpaceDepthOut);
   result.insert(MFT_PrePassConditioner);
   const bool diffuse = f.contains(MFT_DiffuseMap);
   for (U32 i = 0; i < f.count(); i++)
   {
      S32 index = -1;
      const MaterialFeatureType& type = *f.entryAt(i, &index);
      // Clipping by alpha needs the texture that supplies the alpha, so the diffuse map comes
      // along although its own group might not keep it. Without a diffuse map the feature is
      // judged by the general rule below.
      if ((&type == &MFT_AlphaTest || &type == &MFT_IsTranslucentZWrite) && diffuse)
      {
         result.insert(type, index);
         result.insert(MFT_DiffuseMap);
      }
      else if (keptFeature(type) || (type.group >= 0 && type.group <= 2))
         result.insert(type, index);
   }
   if (!mrt)
      return;
   // The light sources are tried in a fixed order and only the first match is added: a stage with
   // both a tone map and a light map keeps just the tone map. If none match,
   // MFT_RenderTarget1_Zero takes the place of MFT_LightbufferMRT.
   if (f.contains(MFT_ToneMap))
   {
      result.insert(MFT_ToneMap);
      result.insert(MFT_LightbufferMRT);
   }
   else if (f.contains(MFT_LightMap))
   {
      result.insert(MFT_LightMap);
      result.insert(MFT_LightbufferMRT);
   }
   else if (f.contains(MFT_VertLit))
   {
      if (diffuse)
         result.insert(MFT_VertLitTone);
      result.insert(MFT_VertLit);
      result.insert(MFT_LightbufferMRT);
   }
   else
      result.insert(MFT_RenderTarget1_Zero);
}

GFXRenderStateDesc ProcessedPrePassMaterial::prePassStateDesc(const GFXRenderStateDesc& desc,
                                                              const Material& material, bool hasGBuffer)
{
   GFXRenderStateDesc copy(desc);
   if (!hasGBuffer)
   {
      copy.colorWriteDefined = true;
      copy.setColorWrites(false, false, false, false);
   }
   // Fixed-function alpha testing is off; clipping is left to the alpha test feature, which
   // prePassFeatures keeps in the shader.
   copy.alphaDefined = true;
   copy.alphaTestEnable = false;
   const bool translucent = material.isTranslucent();
   if (translucent)
   {
      // Translucent surfaces blend into red and green only, leaving the blue and alpha already in
      // the target untouched.
      copy.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      copy.colorWriteDefined = true;
      copy.setColorWrites(true, true, false, false);
   }
   copy.zDefined = true;
   // Translucent surfaces are tested against depth but do not write it, so they cannot hide what
   // lies behind them from later passes.
   copy.setDepthTest(true, !translucent);
   return copy;
}

bool ProcessedPrePassMaterial::build(const ShaderFeatureSet& requested, const GFXVertFormat* vertexFormat,
                                     const FeatureAdjust& adjust)
{
   const RenderPrePassMgr* bin = mPrePassMgr;
   // A missing bin counts as having a g-buffer, so colour writes stay on; only a bin with an empty
   // target chain turns them off.
   const bool hasGBuffer = !bin || bin->chainLength() != 0;
   mUserStateDesc = prePassStateDesc(mUserStateDesc, *mMaterial, hasGBuffer);
   // The base build receives adjustStage instead of the caller's adjustment, which is kept here so
   // that adjustStage can call it.
   mSourceAdjust = adjust;
   return Parent::build(requested, vertexFormat, FeatureAdjust(this, &ProcessedPrePassMaterial::adjustStage));
}

void ProcessedPrePassMaterial::adjustStage(ProcessedMaterial* material, U32 stage, ShaderFeatureSet& features,
                                           const ShaderFeatureSet& requested)
{
   if (mSourceAdjust)
      mSourceAdjust(material, stage, features, requested);
   // A separate set is required, because prePassFeatures empties its result before it walks the
   // input; passing the same set for both would lose the features.
   ShaderFeatureSet prePass;
   prePassFeatures(features, lightmapsInPrePass(), prePass, mLightingExcluded);
   GFXRenderStateDesc::mergeDefined(mUserStateDesc, stencilDesc(mLightingExcluded));
   features.assignFrom(prePass);
}

PrePassMatInstance::PrePassMatInstance(MatInstance* source, RenderPrePassMgr* bin)
    : Parent(*source->getMaterial()), mPrePassMgr(bin)
{
   // Everything the build needs is taken over here, and no pointer to the source is kept. The
   // source must not be null.
   mRequestedFeatures.assignFrom(source->requestedFeatures());
   mVertexFormat = source->builtVertexFormat();
   setFeatureContext(source->featureContext());
}

RenderPrePassMgr* PrePassMatInstance::prePassMgr() const
{
   return mPrePassMgr;
}

ProcessedMaterial* PrePassMatInstance::newProcessedMaterial()
{
   return new ProcessedPrePassMaterial(*mMaterial, mPrePassMgr);
}
