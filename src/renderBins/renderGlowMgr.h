#pragma once

// RenderGlowMgr: draws every glowing mesh into the named texture target "glowbuffer", which the
// post effect "GlowPostFx" blurs over the scene. Meshes draw through a glow variant of their
// material, kept on the material instance by a hook, in which stages without glow only write a
// mask. The bin draws only while its effect is enabled and tells the effect, through its "skip",
// whether there was anything to draw. Glowing particle systems draw through the particle bin.

#include "console/simObject.h"
#include "materials/matInstance.h"
#include "renderBins/renderTexTargetBinManager.h"

class PostEffect;
struct MeshRenderInst;
struct ParticleRenderInst;

/// A hook that keeps a variant of its instance made from the same material with a feature adjustment;
/// the glow, lens-flare and motion-blur bins draw through such variants.
class VariantMatInstanceHook : public MatInstanceHook
{
public:
   ~VariantMatInstanceHook() override;
   VariantMatInstanceHook(const VariantMatInstanceHook&) = delete;
   VariantMatInstanceHook& operator=(const VariantMatInstanceHook&) = delete;
   /// The variant; null when the material could make none.
   MatInstance* matInstance() const { return mVariant; }

protected:
   VariantMatInstanceHook() = default;
   /// Makes the variant with the source's requested features and vertex format, every stage passing
   /// through 'adjust'.
   void build(MatInstance* source, const ProcessedMaterial::FeatureAdjust& adjust);

private:
   MatInstance* mVariant = nullptr;
};

class RenderGlowMgr : public RenderTexTargetBinManager
{
   typedef RenderTexTargetBinManager Parent;

public:
   DECLARE_CONOBJECT(RenderGlowMgr);

   RenderGlowMgr();

   void submitInstance(RenderInst* inst) override;
   void renderElements(SceneRenderState* state) override;
   void clearElements() override;

   /// "GlowPostFx", looked up by name while the reference is empty; null when there is none.
   PostEffect* glowEffect();
   /// Attaches a glow hook to a glowing instance that has none.
   static void ensureGlowHook(MatInstance* material);
   /// The material of a mesh-like instance ("Mesh", "Interior", "Decal", "Translucent",
   /// "ObjectTranslucent"), or null.
   static MatInstance* meshMaterialOf(RenderInst* inst);
   /// A distance as a secondary sort key: truncated toward zero, within 0 .. the largest key.
   static U32 truncatedDistance(F32 distanceSquared);
   /// Glowing particle systems collected this frame.
   const Vector<ParticleRenderInst*>& glowingParticles() const { return mGlowingParticles; }

   /// Keeps a material instance's glow variant; the instance owns the hook.
   class GlowMaterialHook : public VariantMatInstanceHook
   {
   public:
      explicit GlowMaterialHook(MatInstance* source);
      const MatHookTypeId& getHookType() const override { return Type; }
      static const MatHookTypeId Type;

   private:
      void adjustFeatures(ProcessedMaterial* processed, U32 stage, ShaderFeatureSet& features,
                          const ShaderFeatureSet& requested);
   };

private:
   /// The instance's glow variant, its hook made on the spot when missing; null when none is made.
   static MatInstance* glowMaterialFor(MatInstance* material);

   SimObjectPtr<PostEffect> mGlowEffect;
   Vector<ParticleRenderInst*> mGlowingParticles;
   SimObjectPtr<RenderBinManager> mParticleBin;
};
