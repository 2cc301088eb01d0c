#pragma once

// The pre-pass variant of a material. PrePassMatInstance is the instance the pre-pass bin draws a
// mesh with; its processed form, ProcessedPrePassMaterial, keeps only the features that matter for
// depth, normals and clipping, adds those that write the g-buffer, tags every written pixel in the
// stencil buffer by the kind of lighting its material uses (1 lit, 2 lighting-excluded), and turns
// off colour writes without a g-buffer and depth writes for translucent materials.

#include "console/simObject.h"
#include "materials/matInstance.h"
#include "materials/processedMaterial.h"

class RenderPrePassMgr;

class ProcessedPrePassMaterial : public ProcessedMaterial
{
   typedef ProcessedMaterial Parent;

public:
   ProcessedPrePassMaterial(Material& material, RenderPrePassMgr* bin);

   bool build(const ShaderFeatureSet& requested, const GFXVertFormat* vertexFormat,
              const FeatureAdjust& adjust = FeatureAdjust()) override;
   bool isLightingExcluded() const { return mLightingExcluded; }

   /// The pre-pass features of a stage whose material features are 'features'; 'mrt' is whether
   /// light maps go into the pre-pass. Sets 'lightingExcluded'.
   static void prePassFeatures(const ShaderFeatureSet& features, bool mrt, ShaderFeatureSet& result,
                               bool& lightingExcluded);
   /// The stencil tags: reference 2 for lighting-excluded pixels, 1 for lit ones.
   static const GFXRenderStateDesc& stencilDesc(bool lightingExcluded);
   /// The instance's state description made fit for the pre-pass.
   static GFXRenderStateDesc prePassStateDesc(const GFXRenderStateDesc& desc, const Material& material,
                                              bool hasGBuffer);

private:
   /// Runs the source's feature adjustment, then reduces the stage to its pre-pass features.
   void adjustStage(ProcessedMaterial* material, U32 stage, ShaderFeatureSet& features,
                    const ShaderFeatureSet& requested);

   /// Weak: a variant may outlive the bin it was made for until the next rebuild.
   SimObjectPtr<RenderPrePassMgr> mPrePassMgr;
   FeatureAdjust mSourceAdjust;
   bool mLightingExcluded = false;
};

class PrePassMatInstance : public MatInstance
{
   typedef MatInstance Parent;

public:
   /// On the source's material, with its requested features, vertex format and feature context.
   PrePassMatInstance(MatInstance* source, RenderPrePassMgr* bin);

   /// The bin the variant draws for; null once that bin is gone.
   RenderPrePassMgr* prePassMgr() const;

protected:
   ProcessedMaterial* newProcessedMaterial() override;

private:
   SimObjectPtr<RenderPrePassMgr> mPrePassMgr;
};
