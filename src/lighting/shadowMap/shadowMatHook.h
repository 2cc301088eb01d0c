#pragma once

// Shadow variants of material instances. A ShadowMaterialHook hangs on a material instance and
// holds one ShadowMatInstance per kind of shadow render: a depth-only copy of the instance's
// material that keeps its texture look-ups only when it alpha-tests, so cut-outs cast the same
// holes in the shadow as on screen.

#include "lighting/shadowMap/shadowType.h"
#include "materials/matInstance.h"

class ShadowMatInstance : public MatInstance
{
   typedef MatInstance Parent;

public:
   explicit ShadowMatInstance(Material& material);
   /// Prepares only when the shadow render draws the material's kind of geometry (lightmapped or
   /// not).
   bool preparePass(SceneRenderState* state, const SceneData& sceneData, U32 pass) override;
   bool isLightmapped() const { return mLightmapped; }

private:
   /// Shadow materials render one stage, without texture look-ups unless they alpha-test.
   void adjustFeatures(ProcessedMaterial* processed, U32 stage, ShaderFeatureSet& features,
                       const ShaderFeatureSet& requested);

   bool mLightmapped;
};

class ShadowMaterialHook : public MatInstanceHook
{
public:
   static const MatHookTypeId Type;

   ShadowMaterialHook();
   ~ShadowMaterialHook() override;
   ShadowMaterialHook(const ShadowMaterialHook&) = delete;
   ShadowMaterialHook& operator=(const ShadowMaterialHook&) = delete;
   const MatHookTypeId& getHookType() const override { return Type; }

   /// Builds the variants from a valid instance; an invalid one leaves the hook empty.
   void init(MatInstance* instance);
   /// The variant of a shadow type, or null.
   MatInstance* getShadowMat(ShadowType type) const;

   /// The instance's hook, made and attached on first request.
   static ShadowMaterialHook* forInstance(MatInstance* instance);
   /// The variant of the instance for a shadow type (null when it has none).
   static MatInstance* shadowMaterialFor(MatInstance* instance, ShadowType type);
   /// The variant projected shadows draw with: the hook's first one.
   static MatInstance* projectedShadowMaterial(MatInstance* instance);

private:
   /// Indexed by shadow type + 1 (so up to 6, seven slots); Spot and PSSM share index 1.
   MatInstance* mShadowMat[ShadowType_Count + 1];
};
