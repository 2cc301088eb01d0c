/*
 * Keeps the submitted meshes whose material has a lens flare and draws them, a batch at a time,
 * into the bin's own target. Submission and rendering each ask for the effect first, so without an
 * enabled effect nothing is collected or drawn. Each drawn material needs a hook holding its flare
 * variant; rendering attaches it on first use, and the variant's shader features are chosen in
 * adjustFeatures while the hook is being constructed.
 */
#include "renderBins/renderLensFlareMgr.h"

#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "materials/material.h"
#include "materials/processedMaterial.h"
#include "math/mLazyMatrixSet.h"
#include "postEffects/postEffect.h"
#include "renderBins/renderGlowMgr.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureType.h"

IMPLEMENT_CONOBJECT(RenderLensFlareMgr);
SIM_REF_TYPE(RenderLensFlareMgr);
DefineSimCreateExport(RenderLensFlareMgr);
ConsoleDocClass(RenderLensFlareMgr,
                "@brief Draws the meshes whose materials have lens flares into the target "
                "\"#lensFlareBuffer\", while the post effect LensFlarePostFx is enabled.\n\n"
                "@ingroup RenderBin\n");

const MatHookTypeId RenderLensFlareMgr::LensFlareMaterialHook::Type("LensFlare");

RenderLensFlareMgr::LensFlareMaterialHook::LensFlareMaterialHook(MatInstance* source)
{
   build(source, ProcessedMaterial::FeatureAdjust(this, &LensFlareMaterialHook::adjustFeatures));
}

void RenderLensFlareMgr::LensFlareMaterialHook::adjustFeatures(ProcessedMaterial* processed, U32,
                                                               ShaderFeatureSet& features,
                                                               const ShaderFeatureSet&)
{
   const Material* material = processed->getMaterial();
   bool glows = false;
   // Glow in one stage decides for the whole material: with glow only in stage 2, stage 0 gets
   // MFT_LensFlareWithGlow too.
   for (U32 stage = 0; stage < Material::MaxStages; stage++)
      glows = glows || material->mGlow[stage];
   features.insert(glows ? MFT_LensFlareWithGlow : MFT_LensFlare);
   // Taken out even if the source material asked for them, so the variant draws the flare unlit
   // and without fog.
   for (const MaterialFeatureType* type :
        {&MFT_RTLighting, &MFT_SpecularMap, &MFT_PixSpecular, &MFT_NormalMap, &MFT_Fog, &MFT_HDROut})
      features.erase(*type);
}

RenderLensFlareMgr::RenderLensFlareMgr()
    : Parent(RenderInstType::Mesh().name().chars(), 1.0f, 1.0f, GFXFormatR8G8B8A8, Point2I(512, 512), 1)
{
   for (const char* type : {"Interior", "Decal", "Translucent"})
      addRenderInstType(type);
   setTargetSizeType(WindowSizeScaled);
   setTargetScale(Point2F(1.0f, 1.0f));
   mNamedTarget.registerName("lensFlareBuffer");
}

PostEffect* RenderLensFlareMgr::lensFlareEffect()
{
   // While no such effect exists the lookup runs on each call, so one created later is still
   // found.
   if (mLensFlareEffect.isNull())
      mLensFlareEffect = Sim::lookupObjectOf<PostEffect>("LensFlarePostFx");
   return mLensFlareEffect;
}

// The hook is attached even if it could make no variant; findHook then finds it, and the build
// isn't tried again at every draw.
void RenderLensFlareMgr::ensureLensFlareHook(MatInstance* material)
{
   if (material && material->hasLensFlare() && !material->findHook(LensFlareMaterialHook::Type))
      material->attachHook(new LensFlareMaterialHook(material));
}

void RenderLensFlareMgr::submitInstance(RenderInst* inst)
{
   PostEffect* effect = lensFlareEffect();
   if (!effect || !effect->isEnabled())
      return;
   MatInstance* material = RenderGlowMgr::meshMaterialOf(inst);
   if (!material || !material->hasLensFlare())
      return;
   const Material* source = material->materialOf();
   const bool translucent = source && source->isTranslucent();
   // Translucent gets main key 0 and opaque 1, so sorting keeps the two apart; distance only
   // orders elements within each.
   mElementList.push_back(
       MainSortElem{inst, translucent ? 0u : 1u, RenderGlowMgr::truncatedDistance(inst->distanceSquared)});
}

void RenderLensFlareMgr::renderElements(SceneRenderState* state)
{
   PostEffect* effect = lensFlareEffect();
   if (!effect || !effect->isEnabled() || !state || !state->isDiffusePass() || mElementList.empty())
      return;
   effect->mOnThisFrame = true;

   GFXDevice* device = GFXDevice::get();
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "RenderLensFlareMgr_Render");
   GFXMatrixStateGuard saved;
   // Without its target the flares would land on the scene itself: nothing is drawn then.
   if (!beginTargetRender(state))
      return;
   // Only colour is cleared, as the flag says; transparent black removes the flares of the frame
   // before, and the depth value of 1 has no effect.
   device->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 0), 1.0f, 0);
   resetMatrixSet();
   LazyMatrixSet& matrices = mRenderPass->matrixSet();
   SceneData sceneData;
   sceneData.init(state, SceneData::LensFlareBin);

   const bool forced = forceNewPass();
   U32 i = 0;
   while (i < mElementList.size())
   {
      MeshRenderInst* first = static_cast<MeshRenderInst*>(mElementList[i].inst);
      GFXDebugEventScope batchEvent(ColorF(0.0f, 1.0f, 0.0f, 1.0f),
                                    first->debugName ? first->debugName : "MESH");
      setupSceneData(first, &sceneData);
      ensureLensFlareHook(first->materialInstance);
      LensFlareMaterialHook* hook = first->materialInstance
                                        ? static_cast<LensFlareMaterialHook*>(
                                              first->materialInstance->findHook(LensFlareMaterialHook::Type))
                                        : nullptr;
      MatInstance* material = hook ? hook->matInstance() : nullptr;
      U32 end = i + 1;
      for (U32 pass = 0; material && material->preparePass(state, sceneData, pass); pass++)
      {
         // Each pass goes over the run again from i. All its draws use the first instance's
         // variant; needsNewBatch ends the run where that no longer fits.
         U32 j = i;
         while (j < mElementList.size())
         {
            MeshRenderInst* d = static_cast<MeshRenderInst*>(mElementList[j].inst);
            if (needsNewBatch(first, d, pass, forced))
               break;
            setInstanceMatrices(matrices, d);
            material->applyTransforms(matrices, state);
            setupSceneData(d, &sceneData);
            material->applySceneConstants(state, sceneData);
            drawWithMaterial(material, d);
            j++;
         }
         // At least one element is passed even if the first draw was refused, or the outer loop
         // would never end.
         end = j > i ? j : i + 1;
         // The draws left the last instance's values in sceneData; the next preparePass must see
         // the first's again.
         setupSceneData(first, &sceneData);
      }
      i = end;
   }
   endTargetRender(state);
}
