/*
 * Collects glowing meshes and particles and draws them into the named target "glowbuffer" for the
 * post effect "GlowPostFx". While that effect exists and is enabled, submitInstance files meshes
 * as sorted elements and particles in a list of their own, and renderElements draws the meshes
 * first and the particles over them. Each mesh is drawn with a variant of its material, which is
 * built once and kept as a hook on the source instance. renderElements also tells the effect
 * through mSkip whether there is glow to process.
 */
#include "renderBins/renderGlowMgr.h"

#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "materials/material.h"
#include "materials/processedMaterial.h"
#include "math/mLazyMatrixSet.h"
#include "postEffects/postEffect.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureType.h"

#include <algorithm>

IMPLEMENT_CONOBJECT(RenderGlowMgr);
SIM_REF_TYPE(RenderGlowMgr);
DefineSimCreateExport(RenderGlowMgr);
ConsoleDocClass(RenderGlowMgr,
                "@brief Draws the glowing parts of materials into the target \"#glowbuffer\", while "
                "the post effect GlowPostFx is enabled.\n\n"
                "GlowPostFx blurs that target and adds it over the screen.\n\n"
                "@ingroup RenderBin\n");

const MatHookTypeId RenderGlowMgr::GlowMaterialHook::Type("Glow");

// Drops the fraction, so 2.25 becomes 2 and squared distances below 1 all share key 0. The upper
// bound is the largest float below 2^32; converting a float beyond the U32 range would be
// undefined.
U32 RenderGlowMgr::truncatedDistance(F32 distanceSquared)
{
   // NaN and negatives count as 0, beyond the largest key as the largest.
   if (!(distanceSquared > 0.0f))
      return 0;
   return distanceSquared >= 4294967040.0f ? 0xFFFFFFFFu : U32(distanceSquared);
}

VariantMatInstanceHook::~VariantMatInstanceHook()
{
   delete mVariant;
}

// Leaves mVariant null when the source has no material or the material gives no instance.
void VariantMatInstanceHook::build(MatInstance* source, const ProcessedMaterial::FeatureAdjust& adjust)
{
   Material* material = source->materialOf();
   mVariant = material ? material->newMatInstance() : nullptr;
   if (!mVariant)
      return;
   // Set before initFeatures, so that the delegate is already in place when the variant's features
   // are set up.
   mVariant->setFeatureAdjust(adjust);
   mVariant->initFeatures(source->requestedFeatures(), source->builtVertexFormat());
}

RenderGlowMgr::GlowMaterialHook::GlowMaterialHook(MatInstance* source)
{
   // The delegate points at this hook, so the hook must live as long as the variant can call it;
   // owning the variant ties the two together.
   build(source, ProcessedMaterial::FeatureAdjust(this, &GlowMaterialHook::adjustFeatures));
}

void RenderGlowMgr::GlowMaterialHook::adjustFeatures(ProcessedMaterial* processed, U32 stage,
                                                     ShaderFeatureSet& features, const ShaderFeatureSet&)
{
   // A stage without glow writes only the mask, so that it hides glow behind it.
   if (!processed->getMaterial()->mGlow[stage])
   {
      features.insert(MFT_GlowMask);
      for (const MaterialFeatureType* type :
           {&MFT_DiffuseMap, &MFT_IllumMap, &MFT_PixSpecular, &MFT_SpecularMap, &MFT_RTLighting,
            &MFT_LensFlare, &MFT_LensFlareWithGlow, &MFT_RimLighting, &MFT_GradientAmbient, &MFT_EndZone,
            &MFT_PlanarReflection, &MFT_NormalExtrude, &MFT_FragmentIntensity, &MFT_SoftEdges,
            &MFT_MotionBlur, &MFT_NormalMap, &MFT_Fog})
         features.erase(*type);
   }
   // Removed from glowing and mask stages alike: the bin's target is plain 8-bit RGBA.
   features.erase(MFT_HDROut);
}

RenderGlowMgr::RenderGlowMgr()
    : Parent(RenderInstType::Mesh().name().chars(), 1.0f, 1.0f, GFXFormatR8G8B8A8, Point2I(512, 512), 1)
{
   // Without a pass yet, the types are only recorded here; setRenderPass connects their signals
   // later.
   for (const char* type : {"Interior", "Decal", "Translucent", "Particle"})
      addRenderInstType(type);
   setTargetSizeType(WindowSize);
   mNamedTarget.registerName("glowbuffer");
}

PostEffect* RenderGlowMgr::glowEffect()
{
   // A failed lookup is repeated on the next call, so the effect may be created after this bin.
   if (mGlowEffect.isNull())
      mGlowEffect = Sim::lookupObjectOf<PostEffect>("GlowPostFx");
   return mGlowEffect;
}

void RenderGlowMgr::ensureGlowHook(MatInstance* material)
{
   if (material && material->hasGlow() && !material->findHook(GlowMaterialHook::Type))
      material->attachHook(new GlowMaterialHook(material));
}

// Needs a non-null material, which submitInstance ensures for every element it stores. The variant
// is built on the first request and found again through the hook type afterwards.
MatInstance* RenderGlowMgr::glowMaterialFor(MatInstance* material)
{
   ensureGlowHook(material);
   GlowMaterialHook* hook = static_cast<GlowMaterialHook*>(material->findHook(GlowMaterialHook::Type));
   return hook ? hook->matInstance() : nullptr;
}

MatInstance* RenderGlowMgr::meshMaterialOf(RenderInst* inst)
{
   static const U32 meshTypes[] = {RenderInstType::Mesh().key(), RenderInstType::Interior().key(),
                                   RenderInstType::Decal().key(), RenderInstType::Translucent().key(),
                                   RenderInstType::ObjectTranslucent().key()};
   if (!inst)
      return nullptr;
   // A mesh routed to a custom bin keeps being a mesh whatever its type.
   if (!inst->custom &&
       std::find(std::begin(meshTypes), std::end(meshTypes), inst->type) == std::end(meshTypes))
      return nullptr;
   // The cast relies on the type test above: a record of another kind, such as a particle, must
   // not get this far.
   return static_cast<MeshRenderInst*>(inst)->materialInstance;
}

void RenderGlowMgr::submitInstance(RenderInst* inst)
{
   PostEffect* effect = glowEffect();
   if (!effect || !effect->isEnabled())
      return;
   if (inst->type == RenderInstType::Particle().key())
   {
      ParticleRenderInst* particles = static_cast<ParticleRenderInst*>(inst);
      if (particles->glow)
         mGlowingParticles.push_back(particles);
      return;
   }
   MatInstance* material = meshMaterialOf(inst);
   if (!material || !material->hasGlow())
      return;
   // Opaque first, then each group farthest first.
   const Material* source = material->materialOf();
   const bool translucent = source && source->isTranslucent();
   // Larger keys sort first: an opaque mesh at squared distance 9 has keys (1, 9) and precedes
   // translucent ones at 400 and 25, with (0, 400) and (0, 25). An instance without a source
   // material counts as opaque.
   mElementList.push_back(
       MainSortElem{inst, translucent ? 0u : 1u, truncatedDistance(inst->distanceSquared)});
}

void RenderGlowMgr::clearElements()
{
   Parent::clearElements();
   // These are bare pointers to submitted records, so they must be forgotten together with the
   // elements.
   mGlowingParticles.clear();
}

void RenderGlowMgr::renderElements(SceneRenderState* state)
{
   PostEffect* effect = glowEffect();
   if (!effect || !effect->isEnabled())
      return;
   // Looked for again until found: the particle bin may join the pass after the first frame.
   if (mParticleBin.isNull() && mRenderPass)
      mParticleBin = mRenderPass->firstManagerOfType("ParticleSystem");
   // Glowing particles alone do not start a render: without a mesh element the effect is skipped.
   if (!state || !state->isDiffusePass() || mElementList.empty())
   {
      effect->mSkip = true;
      return;
   }

   GFXDevice* device = GFXDevice::get();
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "RenderGlowMgr_Render");
   GFXMatrixStateGuard saved;
   // Without its target the glow would land on the scene itself: nothing is drawn then.
   const bool active = beginTargetRender(state);
   if (active)
   {
      device->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 0), 1.0f, 0);
      // Starts from the scene's view and projection; setInstanceMatrices replaces them only for
      // instances that bring their own.
      resetMatrixSet();
      SceneData sceneData;
      sceneData.init(state, SceneData::GlowBin);
      PassMajorDraw draw;
      draw.materialFor = [](MeshRenderInst* inst) { return glowMaterialFor(inst->materialInstance); };
      draw.setMatrices = &RenderBinManager::setInstanceMatrices;
      draw.allPassesAboveStages = 2;
      draw.instancedEverySweep = false;
      renderPassMajor(state, sceneData, draw);
      // The cast gives null when no particle bin was found or it is of another class; the
      // particles are then left out.
      if (RenderParticleMgr* particleBin = dynamic_cast<RenderParticleMgr*>(mParticleBin.get()))
         for (ParticleRenderInst* particles : mGlowingParticles)
         {
            particles->systemState = ParticleRenderInst::DrawWhereNotComposited;
            particleBin->renderParticle(particles, state);
         }
      // Comes after the particles, which must still land in the glow target, and runs only when
      // beginTargetRender succeeded.
      endTargetRender(state);
   }
   effect->mSkip = false;
}
