/*
 * Draws each particle instance according to the state stored in it, and moves that state on as the
 * stages complete. submitInstance queues the systems that want off-screen drawing, or turns them
 * to in-place drawing while that path is off. renderElements then draws the queue into the scaled
 * target and leaves each system awaiting its composite. A later renderParticle call on one of them
 * blends the target over the scene and redraws the queued systems through the stencil. This bin
 * therefore has to render before the bins that make those later calls, and clearElements has to
 * run between frames to allow the next composite.
 */
#include "renderBins/renderParticleMgr.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/util/screenSpace.h"
#include "lighting/lightManager.h"
#include "materials/shaderData.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"

#include <cstring>

void ParticleRenderInst::clear()
{
   // The wipe covers the derived fields as well, so pointers become null, the blend style becomes
   // BlendUndefined and the state becomes DrawInPlace. Softness and emission gain stay 0 until a
   // producer sets them.
   std::memset(static_cast<void*>(this), 0, sizeof(*this));
   // Has to follow the wipe, which would reset it to 0; drawParticles casts this value straight to
   // the device's primitive type.
   primitiveType = 3;
}

IMPLEMENT_CONOBJECT(RenderParticleMgr);
SIM_REF_TYPE(RenderParticleMgr);
DefineSimCreateExport(RenderParticleMgr);
ConsoleDocClass(RenderParticleMgr,
                "@brief Draws particle systems, from ParticleEmitter and LightFlareData.\n\n"
                "A system is drawn in place, or into an off-screen target of a quarter of the window's "
                "width and height that is then composited over the scene.\n\n"
                "@ingroup RenderBin\n");

namespace
{
const char* const kParticleShaderData = "ParticlesShaderData";
const char* const kCompositeShaderData = "OffscreenParticleCompositeShaderData";

/// The constant's handle when the shader uses it, else null.
GFXShaderConstHandle* handleOf(GFXShader* shader, const char* name)
{
   // Shader variants differ in the constants they use. Callers test the returned pointer before
   // each set, so a constant that the variant lacks is skipped.
   GFXShaderConstHandle* handle = shader->handleByName(name);
   return handle && handle->isValid() ? handle : nullptr;
}

/// The render-target parameters of a named target's texture over its viewport.
bool targetParams(NamedTexTarget* target, Point4F& params)
{
   // A null target and a target without a texture end the same way: false, with params left as the
   // caller had it.
   GFXTextureObject* texture = target ? target->getTexture(0) : nullptr;
   if (!texture)
      return false;
   // Its answer tells whether a half-texel offset went in; the parameters are set either way.
   computeTargetParams(Point2I(S32(texture->getWidth()), S32(texture->getHeight())), target->getViewport(),
                       params);
   return true;
}
} // namespace

RenderParticleMgr::RenderParticleMgr()
    : Parent("ParticleSystem", 1.0f, 1.0f, GFXFormatR8G8B8A8, Point2I(256, 256), 1)
{
   setTargetSizeType(WindowSizeScaled);
   // A 1920 by 1080 window gives a 480 by 270 target, one sixteenth of the pixels to fill.
   setTargetScale(Point2F(0.25f, 0.25f));
   LightManager::activateSignal().insertByOrder(this, &RenderParticleMgr::onLightManagerActivate, 0.5f);
}

RenderParticleMgr::~RenderParticleMgr()
{
   // The signal outlives this object, so a delegate left in it would be called on a destroyed
   // manager.
   LightManager::activateSignal().removeDelegate(this, &RenderParticleMgr::onLightManagerActivate);
}

U32 RenderParticleMgr::styleIndex(U8 blendStyle)
{
   // Keeps the second index of mBlocks in bounds: 5 stays 5, while 6 or 255 becomes 0.
   return blendStyle < ParticleRenderInst::BlendStyleCount ? blendStyle : 0;
}

// Decides anew whether off-screen drawing is possible, by looking through the pass for a usable
// pre-pass bin. Without a pass it returns early and the earlier decision stands.
void RenderParticleMgr::onLightManagerActivate(const char*, bool activated)
{
   RenderPassManager* pass = getRenderPass();
   if (!pass)
      return;
   RenderTexTargetBinManager* prePass = nullptr;
   for (S32 i = 0; i < pass->getManagerCount() && !prePass; i++)
   {
      auto* bin = dynamic_cast<RenderTexTargetBinManager*>(pass->getManager(i));
      // A bin of the right type with an empty chain does not count, and the loop stops at the
      // first one that does.
      if (bin && bin->getBinType() == String("PrePass") && bin->chainLength() != 0)
         prePass = bin;
   }
   mOffscreenEnabled = prePass != nullptr;
   if (prePass)
   {
      // Right after the pre-pass and its light bin.
      pass->removeManager(this);
      // The order changes while this bin is out of the pass, because addManager picks the slot
      // from the order it finds at that moment. A pre-pass at 0.1 puts this bin at 0.111.
      setRenderOrder(prePass->getRenderOrder() + 0.011f);
      pass->addManager(this);
   }
   mPrePassTarget = NamedTexTarget::findByName("prepass");
   mEdgeTarget = NamedTexTarget::findByName("edge");
   // Has to come after mOffscreenEnabled is set, since initShaders reads that flag to choose the
   // macros.
   if (activated)
      initShaders();
   if (!mScreenQuadVerts)
      makeScreenQuad();
}

bool RenderParticleMgr::initShaders()
{
   // The depth-reading variant only while the pass has a pre-pass bin: a "prepass" target left
   // registered after the advanced light manager went names a conditioner no longer written.
   Vector<GFXShaderMacro> macros;
   NamedTexTarget* prePass = mOffscreenEnabled ? NamedTexTarget::findByName("prepass") : nullptr;
   if (prePass)
      prePass->getShaderMacros(&macros);

   // Cleared before the lookup, so a failure leaves no shader instead of one built with the former
   // macros. The handle pointers are not cleared, but they are used only behind a test of their
   // shader.
   mParticleShader = nullptr;
   mParticleConsts = nullptr;
   ShaderData* particles = Sim::lookupObjectOf<ShaderData>(kParticleShaderData);
   if (!particles)
      Con::errorPrintf("RenderParticleMgr::_initShader - failed to locate shader %s!", kParticleShaderData);
   else if (GFXShader* shader = particles->shaderForMacros(macros))
   {
      mParticleShader = shader;
      mParticleConsts = shader->newConstantBuffer();
      // Handles belong to one shader, so they are fetched again whenever the shader is replaced.
      mModelViewProj = handleOf(shader, "$modelViewProj");
      mOneOverFar = handleOf(shader, "$oneOverFar");
      mOneOverSoftness = handleOf(shader, "$oneOverSoftness");
      mAlphaFactor = handleOf(shader, "$alphaFactor");
      mAlphaScale = handleOf(shader, "$alphaScale");
      mFSModelViewProj = handleOf(shader, "$fsModelViewProj");
      mPrePassTargetParams = handleOf(shader, "$prePassTargetParams");
      mEmissionGain = handleOf(shader, "$emissionGain");
   }

   mCompositeShader = nullptr;
   mCompositeConsts = nullptr;
   ShaderData* composite = Sim::lookupObjectOf<ShaderData>(kCompositeShaderData);
   if (!composite)
      Con::errorPrintf("RenderParticleMgr::_initShader - failed to locate shader %s!", kCompositeShaderData);
   else if (GFXShader* shader = composite->shaderForMacros(macros))
   {
      mCompositeShader = shader;
      mCompositeConsts = shader->newConstantBuffer();
      mScreenRect = handleOf(shader, "$screenRect");
      mEdgeTargetParams = handleOf(shader, "$edgeTargetParams");
      mOffscreenTargetParams = handleOf(shader, "$offscreenTargetParams");
   }
   return particles && composite && mParticleShader && mCompositeShader;
}

// Builds the strip and the stencil-clearing state that composite uses. Without a device it makes
// nothing, and composite tries again when it finds no vertex buffer.
void RenderParticleMgr::makeScreenQuad()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // Shared by all calls; the count test keeps a second call from appending the colour element
   // again.
   static GFXVertFormat colourOnly;
   if (colourOnly.elementCount() == 0)
      colourOnly.appendElement("COLOR", GFXDeclTypeColor);
   // The corners (0, 0), (0, 1), (1, 0), (1, 1) in red and green, drawn as a strip.
   const ColorI corners[4] = {ColorI(0, 0, 0, 0), ColorI(0, 255, 0, 0), ColorI(255, 0, 0, 0),
                              ColorI(255, 255, 0, 0)};
   mScreenQuadVerts.allocate(device, 4, &colourOnly, sizeof(GFXVertexColor), GFXBufferKindStatic);
   GFXVertexColor* vertex = nullptr;
   // If the allocation or the lock fails, the pointer stays null and the fill and unlock are
   // skipped.
   if (mScreenQuadVerts)
      mScreenQuadVerts->lock(0, 4, reinterpret_cast<void**>(&vertex));
   if (vertex)
   {
      for (U32 i = 0; i < 4; i++)
         vertex[i].set(corners[i]);
      mScreenQuadVerts->unlock();
   }
   mScreenQuadIndices.allocate(device, 4, 1, GFXBufferKindStatic);
   U16* index = nullptr;
   if (mScreenQuadIndices)
      mScreenQuadIndices->lock(0, 4, &index);
   if (index)
   {
      for (U16 i = 0; i < 4; i++)
         index[i] = i;
      mScreenQuadIndices->unlock();
   }

   // This state touches nothing but stencil bit 128. Colour writes and depth are off, the test
   // passes everywhere, and zero is written through the mask: a stencil value of 200 becomes 72,
   // with the lower bits kept.
   GFXRenderStateDesc desc;
   desc.setCulling(GFXCullNone);
   desc.setColorWrites(false, false, false, false);
   desc.setBlending(false, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setDepthTest(false, false);
   desc.stencilDefined = true;
   desc.stencilEnable = true;
   desc.stencilFunc = GFXCmpAlways;
   desc.stencilMask = 128;
   desc.stencilWriteMask = 128;
   desc.stencilPassOp = GFXStencilOpZero;
   mCompositeBlock = device->stateBlockFor(desc);
}

// Makes each combination of kind and style on first use and returns the cached block afterwards.
GFXStateBlock* RenderParticleMgr::stateBlock(BlockKind kind, U8 blendStyle)
{
   const U32 style = styleIndex(blendStyle);
   // A reference into the cache, so the assignment at the end fills the slot itself.
   GFXStateBlockRef& block = mBlocks[kind][style];
   if (block)
      return block;
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return nullptr;
   GFXRenderStateDesc desc;
   desc.setCulling(GFXCullNone);
   // Subtractive darkens by the source colour: 0.8 under a source of 0.25 becomes 0.8 * 0.75 =
   // 0.6. The other styles add the source unscaled and fade the scene by alpha: source 0.3 with
   // alpha 0.5 over 0.8 gives 0.3 + 0.4 = 0.7.
   if (style == ParticleRenderInst::BlendSubtractive)
      desc.setBlending(true, GFXBlendZero, GFXBlendInvSrcColor, GFXBlendOpAdd);
   else
      desc.setBlending(true, GFXBlendOne, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.samplersDefined = true;
   desc.samplers[0] = GFXSamplerDesc::clampLinear();
   // Sampler 1 reads the pre-pass target when particles are drawn, and filtering would mix depths
   // from both sides of an edge. The composite kind below changes it to linear.
   desc.samplers[1] = GFXSamplerDesc::clampPoint();
   switch (kind)
   {
   case InPlace:
      desc.setDepthTest(true, false);
      break;
   case Offscreen:
      desc.setDepthTest(false, false);
      // Alpha gathers coverage on its own, whatever the colour blend does. From a cleared 0, two
      // layers of alpha 0.5 leave 0.5 + 0.5 * 0.5 = 0.75, which the composite then uses to fade
      // the scene.
      desc.separateAlphaBlendDefined = true;
      desc.separateAlphaBlendEnable = true;
      desc.separateAlphaBlendSrc = GFXBlendOne;
      desc.separateAlphaBlendDest = GFXBlendInvSrcAlpha;
      break;
   case CompositeStencil:
      desc.setDepthTest(false, false);
      desc.stencilDefined = true;
      desc.stencilEnable = true;
      // Passes where 128 is greater than the masked stencil, so only where bit 128 is clear, and
      // then sets the bit. A pixel the shader discards keeps it clear.
      desc.stencilFunc = GFXCmpGreater;
      desc.stencilRef = 128;
      desc.stencilMask = 128;
      desc.stencilWriteMask = 128;
      desc.stencilPassOp = GFXStencilOpReplace;
      desc.samplers[1] = GFXSamplerDesc::clampLinear();
      break;
   default:
      desc.setDepthTest(true, false);
      desc.stencilDefined = true;
      desc.stencilEnable = true;
      // The counterpart of the composite test: it passes only where bit 128 is still clear. No
      // pass operation is set, because overlapping particles all have to get through at the same
      // pixel.
      desc.stencilFunc = GFXCmpNotEqual;
      desc.stencilRef = 128;
      desc.stencilMask = 128;
      break;
   }
   block = device->stateBlockFor(desc);
   return block;
}

void RenderParticleMgr::submitInstance(RenderInst* inst)
{
   if (inst->type != RenderInstType::Particle().key())
      return;
   ParticleRenderInst* particles = static_cast<ParticleRenderInst*>(inst);
   // Systems in other states are not queued here; they are drawn when renderParticle is called for
   // them.
   if (particles->systemState != ParticleRenderInst::WantsOffscreen)
      return;
   if (!mOffscreenEnabled)
   {
      particles->systemState = ParticleRenderInst::DrawInPlace;
      return;
   }
   // All queued systems share one target, so the index is 0 and the system array never grows past
   // one entry here.
   particles->targetIndex = 0;
   if (mOffscreenSystems.empty())
      mOffscreenSystems.setSize(1);
   OffscreenSystem& system = mOffscreenSystems[0];
   // The rectangle spans clip space, from -1 to 1 on both axes.
   system.screenRect = RectF(-1.0f, -1.0f, 2.0f, 2.0f);
   system.transform = MatrixF::Identity;
   system.particles.push_back(particles);
   U32 distanceBits = 0;
   // Copies the float's bits into an integer sort key. For distances of zero or more the integers
   // sort as the floats do: 1.0 is 0x3F800000 and 2.0 is 0x40000000.
   std::memcpy(&distanceBits, &inst->distanceSquared, sizeof(distanceBits));
   // The list stays at one element however many systems arrive, each submission overwriting the
   // last. renderElements pairs elements with targets by index, so one element means one pass over
   // the shared target.
   mElementList.setSize(1);
   mElementList[0] = MainSortElem{inst, distanceBits, U32(inst->sortKey)};
}

void RenderParticleMgr::sortElements()
{
   Parent::sortElements();
}

void RenderParticleMgr::clearElements()
{
   Parent::clearElements();
   for (OffscreenSystem& system : mOffscreenSystems)
   {
      // Without this reset the next frame's composite would return at once. The instance pointers
      // are dropped, not deleted, as this bin does not own them.
      system.composited = false;
      system.particles.clear();
   }
}

void RenderParticleMgr::renderElements(SceneRenderState* state)
{
   if (mElementList.empty() || !state)
      return;
   // Covers a first draw that comes before any light manager activation has built the shaders.
   if (!mParticleShader && !initShaders())
      return;
   GFXDevice* device = GFXDevice::get();
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "RenderParticleMgr_Render");
   GFXMatrixStateGuard saved;
   for (U32 i = 0; i < mElementList.size() && i < mOffscreenSystems.size(); i++)
   {
      // Without the quarter-size target the systems fall back to drawing in place.
      if (!beginTargetRender(state))
      {
         for (ParticleRenderInst* particles : mOffscreenSystems[i].particles)
            if (particles->systemState == ParticleRenderInst::WantsOffscreen)
               particles->systemState = ParticleRenderInst::DrawInPlace;
         continue;
      }
      // Transparent black is neutral for the composite: with colour and alpha both 0, either blend
      // leaves the scene as it was.
      device->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 0), 1.0f, 0);
      for (ParticleRenderInst* particles : mOffscreenSystems[i].particles)
      {
         if (particles->systemState != ParticleRenderInst::WantsOffscreen)
            continue;
         // Only the diffuse pass fills the target. A reflection pass hands the system back for
         // in-place drawing, and a shadow pass marks it Done so that later calls draw nothing.
         if (state->isDiffusePass())
            renderParticle(particles, state);
         else if (state->isReflectPass())
            particles->systemState = ParticleRenderInst::DrawInPlace;
         else if (state->isShadowPass())
            particles->systemState = ParticleRenderInst::Done;
      }
      endTargetRender(state);
   }
}

void RenderParticleMgr::renderParticle(ParticleRenderInst* inst, const SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !inst)
      return;
   switch (inst->systemState)
   {
   case ParticleRenderInst::Done:
      return;
   case ParticleRenderInst::AwaitingComposite:
      // The first waiting system to be asked for triggers the composite for every system in its
      // target.
      composite(inst, state);
      return;
   case ParticleRenderInst::WantsOffscreen:
   {
      device->applyStateBlock(stateBlock(Offscreen, inst->blendStyle));
      inst->systemState = ParticleRenderInst::AwaitingComposite;
      const MatrixF& entry = inst->targetIndex < mOffscreenSystems.size()
                                 ? mOffscreenSystems[inst->targetIndex].transform
                                 : MatrixF::Identity;
      MatrixF modelViewProj = inst->modelViewProj ? *inst->modelViewProj : MatrixF::Identity;
      // submitInstance sets the target's transform to identity, so for systems queued there the
      // product equals the instance's own matrix.
      modelViewProj.mul(entry);
      drawParticles(inst, state, modelViewProj);
      return;
   }
   case ParticleRenderInst::DrawWhereNotComposited:
      device->applyStateBlock(stateBlock(EdgeRedraw, inst->blendStyle));
      break;
   default:
      device->applyStateBlock(stateBlock(InPlace, inst->blendStyle));
      break;
   }
   // Marked before drawing, so a second call in the same frame returns without blending the system
   // twice.
   inst->systemState = ParticleRenderInst::Done;
   drawParticles(inst, state, inst->modelViewProj ? *inst->modelViewProj : MatrixF::Identity);
}

// Blends the shared target over the scene once, then redraws the waiting systems where the
// composite left gaps. The blend style of the system that triggers it applies to the whole target.
void RenderParticleMgr::composite(ParticleRenderInst* inst, const SceneRenderState* state)
{
   if (inst->targetIndex >= mOffscreenSystems.size())
      return;
   OffscreenSystem& system = mOffscreenSystems[inst->targetIndex];
   if (system.composited)
      return;
   GFXDevice* device = GFXDevice::get();
   if (!mScreenQuadVerts)
      makeScreenQuad();
   device->bindVertexBuffer(mScreenQuadVerts);
   device->bindPrimitiveBuffer(mScreenQuadIndices);
   if (mCompositeShader)
   {
      if (mScreenRect)
         mCompositeConsts->setFloat4(mScreenRect,
                                     Point4F(system.screenRect.point.x, system.screenRect.point.y,
                                             system.screenRect.extent.x, system.screenRect.extent.y));
      Point4F params;
      device->bindTexture(0, mNamedTarget.getTexture(0));
      if (mOffscreenTargetParams && targetParams(&mNamedTarget, params))
         mCompositeConsts->setFloat4(mOffscreenTargetParams, params);
      NamedTexTarget* edge = mEdgeTarget;
      device->bindTexture(1, edge ? edge->getTexture(0) : nullptr);
      if (mEdgeTargetParams && targetParams(edge, params))
         mCompositeConsts->setFloat4(mEdgeTargetParams, params);
      device->applyShader(mCompositeShader);
      device->bindShaderConstBuffer(mCompositeConsts);
   }
   // The quad is drawn twice. The first draw clears bit 128 beneath it, since values left from
   // earlier drawing would block the test; the second blends the target and sets the bit on the
   // pixels it covers.
   device->applyStateBlock(mCompositeBlock);
   device->drawIndexedPrims(GFXTriangleStrip, 0, 0, 4, 0, 2);
   device->applyStateBlock(stateBlock(CompositeStencil, inst->blendStyle));
   device->drawIndexedPrims(GFXTriangleStrip, 0, 0, 4, 0, 2);
   // The pixels the composite left out are drawn again at full resolution.
   system.composited = true;
   // The loop includes the system that triggered the composite. The new state sends renderParticle
   // to the edge redraw and not back here, and each system ends as Done.
   for (ParticleRenderInst* particles : system.particles)
      if (particles->systemState == ParticleRenderInst::AwaitingComposite)
      {
         particles->systemState = ParticleRenderInst::DrawWhereNotComposited;
         renderParticle(particles, state);
      }
}

void RenderParticleMgr::drawParticles(ParticleRenderInst* inst, const SceneRenderState* state,
                                      const MatrixF& modelViewProj)
{
   GFXDevice* device = GFXDevice::get();
   if (!mParticleShader)
      return;
   // One constant buffer serves all systems and keeps its values between draws, so everything that
   // varies per system is written again.
   GFXShaderConstBuffer* consts = mParticleConsts;
   if (mModelViewProj)
      consts->setMatrix(mModelViewProj, modelViewProj);
   F32 alphaFactor = 0.0f;
   F32 alphaScale = 1.0f;
   // Undefined, subtractive and premultiplied styles keep factor 0 and scale 1, as does any number
   // past the known styles, which styleIndex turns into 0.
   switch (styleIndex(inst->blendStyle))
   {
   case ParticleRenderInst::BlendNormal:
      alphaFactor = 1.0f;
      break;
   case ParticleRenderInst::BlendAdditive:
      alphaFactor = 1.0f;
      alphaScale = 0.0f;
      break;
   case ParticleRenderInst::BlendGreyscale:
      alphaFactor = -1.0f;
      alphaScale = 0.0f;
      break;
   default:
      break;
   }
   if (mAlphaFactor)
      consts->setFloat(mAlphaFactor, alphaFactor);
   if (mAlphaScale)
      consts->setFloat(mAlphaScale, alphaScale);
   if (mEmissionGain)
      consts->setFloat(mEmissionGain, inst->emissionGain);
   // Takes the instance's own matrix, not the parameter, which in an off-screen draw also includes
   // the target's transform.
   if (mFSModelViewProj)
      consts->setMatrix(mFSModelViewProj, inst->modelViewProj ? *inst->modelViewProj : MatrixF::Identity);
   const F32 farDist = state ? state->getFrustum().getFarDist() : 1.0f;
   if (mOneOverFar)
      consts->setFloat(mOneOverFar, farDist != 0.0f ? 1.0f / farDist : 0.0f);
   // With a far distance of 1000 and a softness of 2 this is 500, so a depth gap of 2 units, 0.002
   // of the far distance, scales to 1. A softness of zero or less gives 1 and avoids the division.
   if (mOneOverSoftness)
      consts->setFloat(mOneOverSoftness,
                       inst->softnessDistance > 0.0f ? farDist / inst->softnessDistance : 1.0f);
   device->applyShader(mParticleShader);
   device->bindShaderConstBuffer(mParticleConsts);
   device->bindTexture(0, inst->diffuseTexture);
   if (mPrePassTargetParams)
   {
      NamedTexTarget* prePass = mPrePassTarget;
      Point4F params(0.0f, 0.0f, 1.0f, 1.0f);
      device->bindTexture(1, prePass ? prePass->getTexture(0) : nullptr);
      // Writes the default again when there is no pre-pass texture, so the constant never keeps a
      // previous system's value.
      if (!targetParams(prePass, params))
         params.set(0.0f, 0.0f, 1.0f, 1.0f);
      consts->setFloat4(mPrePassTargetParams, params);
   }
   if (!inst->vertexBuffer || !inst->primitiveBuffer)
      return;
   device->bindPrimitiveBuffer(*inst->primitiveBuffer);
   device->bindVertexBuffer(*inst->vertexBuffer);
   device->drawIndexedPrims(GFXPrimitiveType(inst->primitiveType), inst->startVertex, 0, inst->vertexCount, 0,
                            inst->primitiveCount);
}
