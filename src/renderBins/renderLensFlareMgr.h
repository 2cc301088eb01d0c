#pragma once

// RenderLensFlareMgr: draws every lens-flare material into the named texture target
// "lensFlareBuffer", read by the post effect "LensFlarePostFx", through a variant of the material
// that writes only the flare. Frames with something drawn set the effect's "onThisFrame".

#include "console/simObject.h"
#include "materials/matInstance.h"
#include "renderBins/renderGlowMgr.h"
#include "renderBins/renderTexTargetBinManager.h"

class PostEffect;

class RenderLensFlareMgr : public RenderTexTargetBinManager
{
   typedef RenderTexTargetBinManager Parent;

public:
   DECLARE_CONOBJECT(RenderLensFlareMgr);

   RenderLensFlareMgr();

   void submitInstance(RenderInst* inst) override;
   void renderElements(SceneRenderState* state) override;

   /// "LensFlarePostFx", looked up by name while the reference is empty; null when there is none.
   PostEffect* lensFlareEffect();
   /// Attaches a lens-flare hook to a lens-flare instance that has none.
   static void ensureLensFlareHook(MatInstance* material);

   /// Keeps a material instance's lens-flare variant; the instance owns the hook.
   class LensFlareMaterialHook : public VariantMatInstanceHook
   {
   public:
      explicit LensFlareMaterialHook(MatInstance* source);
      const MatHookTypeId& getHookType() const override { return Type; }
      static const MatHookTypeId Type;

   private:
      void adjustFeatures(ProcessedMaterial* processed, U32 stage, ShaderFeatureSet& features,
                          const ShaderFeatureSet& requested);
   };

private:
   SimObjectPtr<PostEffect> mLensFlareEffect;
};
