/*
 * Draws translucent and overlay instances, sweep by sweep. submitInstance filters what a bin
 * accepts and keys it by distance; renderElements then prepares matrices and scene data and hands
 * over to the shared renderPasses. That sweeps the list once per material pass, sending mesh runs
 * to renderMeshBatch and the rest to the bin's renderOther. The two bins vary these sweeps through
 * virtual hooks that decide what starts, continues or stays out of a batch. The first sweep takes
 * the list in the order it stands, so sorting belongs between submission and rendering.
 */
#include "renderBins/renderTranslucentMgr.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "gfx/gfxDevice.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "math/mLazyMatrixSet.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_CONOBJECT(RenderTranslucentMgr);
DefineSimCreateExport(RenderTranslucentMgr);
ConsoleDocClass(RenderTranslucentMgr,
                "@brief Draws translucent instances from the farthest to the nearest.\n\n"
                "Meshes whose material samples the back buffer come before all others. Particle "
                "systems are drawn through the pass's particle bin.\n\n"
                "@ingroup RenderBin\n");

IMPLEMENT_CONOBJECT(RenderTranslucentOverlayMgr);
DefineSimCreateExport(RenderTranslucentOverlayMgr);
ConsoleDocClass(RenderTranslucentOverlayMgr,
                "@brief Draws meshes and objects over the finished scene: the depth buffer is cleared "
                "first, so nothing in the scene hides them.\n\n"
                "@ingroup RenderBin\n");

namespace
{
U32 floatBits(F32 value)
{
   U32 bits;
   std::memcpy(&bits, &value, sizeof(bits));
   return bits;
}

bool isType(const RenderInst* inst, const RenderInstType& type)
{
   return inst->type == type.key();
}
} // namespace

RenderTranslucentBins::RenderTranslucentBins(const char* binType) : Parent(binType, 1.0f, 1.0f) {}

RenderTranslucentMgr::RenderTranslucentMgr() : Parent(RenderInstType::Translucent().name().chars()) {}

void RenderTranslucentBins::storeByDistance(RenderInst* inst)
{
   mElementList.push_back(MainSortElem{inst, floatBits(inst->distanceSquared), U32(inst->sortKey)});
}

// Meshes are filtered by their material's translucency, but one without a material instance is
// stored and skipped when drawing. Other kinds are stored unchecked.
void RenderTranslucentMgr::submitInstance(RenderInst* inst)
{
   if (!inst->isTranslucent)
      return;
   if (isType(inst, RenderInstType::Translucent()))
   {
      MeshRenderInst* mesh = static_cast<MeshRenderInst*>(inst);
      if (MatInstance* material = mesh->materialInstance)
      {
         if (material->usesBackBuffer())
         {
            mesh->needsBackBuffer = true;
            // The lowest float has the bits 0xFF7FFFFF, the value of FirstDistanceKey. As an
            // unsigned key it exceeds that of any real distance, which is overwritten on the
            // instance here.
            mesh->distanceSquared = -3.4028234663852886e38f;
         }
         if (!material->materialOf() || !material->materialOf()->isTranslucent())
            return;
      }
   }
   storeByDistance(inst);
}

void RenderTranslucentBins::setupSceneData(MeshRenderInst* inst, SceneData* data)
{
   // The base filling has to come first, or it could set the two maps again.
   Parent::setupSceneData(inst, data);
   data->lightmap = nullptr;
   data->cubemap = nullptr;
}

// An instance with custom set takes the mesh path whatever its type, so it has to be a
// MeshRenderInst: renderMeshBatch casts without a check.
bool RenderTranslucentBins::startsBatch(const RenderInst* inst) const
{
   return isType(inst, RenderInstType::Translucent()) || inst->custom;
}

bool RenderTranslucentBins::continuesBatch(const RenderInst* inst) const
{
   return startsBatch(inst);
}

bool RenderTranslucentBins::renderOther(SceneRenderState*, RenderInst*, U32)
{
   // Kinds the bin does not draw are skipped.
   return true;
}

// Objects and particle systems are not requeued, so they draw in the first sweep only and the pass
// number serves just the debug label.
bool RenderTranslucentMgr::renderOther(SceneRenderState* state, RenderInst* inst, U32 pass)
{
   if (isType(inst, RenderInstType::ObjectTranslucent()))
   {
      GFXDebugEventScope event(ColorF(0.0f, 1.0f, 0.0f, 1.0f),
                               String::formatted("ObjectTranslucent PASS %i", S32(pass)).chars());
      ObjectRenderInst* object = static_cast<ObjectRenderInst*>(inst);
      if (object->renderDelegate)
         object->renderDelegate(object, state, nullptr);
   }
   else if (isType(inst, RenderInstType::Particle()))
   {
      // A bin once found is kept for later renders; a failed lookup is repeated at the next
      // particle system.
      if (mParticleBin.isNull() && mRenderPass)
         mParticleBin = mRenderPass->firstManagerOfType("ParticleSystem");
      // Without a particle bin in the pass the system is skipped.
      if (RenderParticleMgr* particles = dynamic_cast<RenderParticleMgr*>(mParticleBin.get()))
      {
         GFXDebugEventScope event(ColorF(0.0f, 1.0f, 0.0f, 1.0f),
                                  String::formatted("Particle PASS %i", S32(pass)).chars());
         particles->renderParticle(static_cast<ParticleRenderInst*>(inst), state);
      }
   }
   // Other kinds are skipped.
   return true;
}

// Sets the material pass up once from the first instance, then walks on while elements can share
// that set-up. Elements with a further pass are requeued on the way, which is what keeps
// renderPasses sweeping.
U32 RenderTranslucentBins::renderMeshBatch(SceneRenderState* state, SceneData& sceneData, U32 b, U32 pass,
                                           bool forced)
{
   MeshRenderInst* first = static_cast<MeshRenderInst*>(mCurrentList[b].inst);
   GFXDebugEventScope event(
       ColorF(0.0f, 1.0f, 0.0f, 1.0f),
       String::formatted("%s PASS %i", first->debugName ? first->debugName : "MESH", S32(pass)).chars());
   if (first->needsBackBuffer)
      first->backBufferTexture = backBufferCopy();
   setupSceneData(first, &sceneData);
   MatInstance* mat = first->materialInstance;
   // A refused pass gives up this element alone; the caller looks at the next one afresh.
   if (!mat || !mat->preparePass(state, sceneData, pass))
      return b + 1;
   const bool lit = state && state->isLitPass();
   LazyMatrixSet& matrices = mRenderPass->matrixSet();

   U32 j = b;
   while (j < mCurrentList.size())
   {
      MeshRenderInst* d = static_cast<MeshRenderInst*>(mCurrentList[j].inst);
      if (!continuesBatch(d))
         break;
      // Without a material: skipped here, a new batch in the overlay bin.
      if (!d->materialInstance && skipsWithoutMaterial())
      {
         j++;
         continue;
      }
      if (needsNewBatch(first, d, pass, forced))
         break;
      // In a lit pass elements are only queued for their next pass, without transforms or a draw
      // of their own.
      if (lit)
      {
         if (mat->hasPass(pass + 1))
            requeue(mCurrentList[j], mat, pass + 1);
         j++;
         continue;
      }
      // sceneData is shared by the whole batch, so it is refilled before the constants go out;
      // otherwise an element would draw with its predecessor's data.
      setupSceneData(d, &sceneData);
      mat->applySceneConstants(state, sceneData);
      setInstanceMatrices(matrices, d);
      mat->applyTransforms(matrices, state);
      if (mat->hasPass(pass + 1))
         requeue(mCurrentList[j], mat, pass + 1);
      if (mat->isInstanced())
      {
         // The element is counted before advanceInstance is asked, as its data is already applied.
         // A false answer ends the batch with this element in it, and the next batch starts at the
         // one after.
         j++;
         if (!mat->advanceInstance())
            break;
         continue;
      }
      drawWithMaterial(mat, d);
      j++;
   }
   if (mat->isInstanced())
   {
      // Instanced elements were only gathered in the loop. This one draw uses the first one's
      // buffers for them, so a batch must share its geometry.
      mat->bindBuffers(first->vertexBuffer, first->primitiveBuffer);
      drawInstance(first);
   }
   // The result has to move past b, or renderPasses would never end: if element 5 itself asks for
   // a new batch, j is still 5 and 6 is returned.
   return j > b ? j : b + 1;
}

// With a two-pass mesh A, an object O and a one-pass mesh B, the first sweep draws A, O and B and
// the second draws A again.
void RenderTranslucentBins::renderPasses(SceneRenderState* state, SceneData& sceneData)
{
   const bool forced = forceNewPass();
   mNextList = mElementList;
   U32 pass = 0;
   while (!mNextList.empty())
   {
      // Batches add to mNextList while this list is walked, so the two have to be separate.
      mCurrentList = mNextList;
      mNextList.clear();
      U32 b = 0;
      while (b < mCurrentList.size())
      {
         RenderInst* inst = mCurrentList[b].inst;
         if (startsBatch(inst))
            b = renderMeshBatch(state, sceneData, b, pass, forced);
         else
         {
            renderOther(state, inst, pass);
            b++;
         }
      }
      pass++;
      std::sort(mNextList.begin(), mNextList.end(), elementPrecedes);
   }
}

void RenderTranslucentMgr::renderElements(SceneRenderState* state)
{
   if (mElementList.empty() || !mRenderPass)
      return;
   GFXDebugEventScope outer(
       ColorF(0.0f, 1.0f, 0.0f, 1.0f),
       String::formatted("RenderTranslucentMgr_%s_Render", getName() ? getName() : "").chars());
   GFXMatrixStateGuard matrixGuard;
   MatrixF savedProjection;
   // Only a true result means that the projection was replaced and the old one saved, so only then
   // may it be put back.
   const bool offset = applyDepthOffset(state, savedProjection);
   SceneData sceneData;
   sceneData.init(state);
   resetMatrixSet();
   renderPasses(state, sceneData);
   if (offset)
      restoreDepthOffset(savedProjection);
   invalidateBackBufferCopy();
}

// --- overlays ----------------------------------------------------------------------------------------

RenderTranslucentOverlayMgr::RenderTranslucentOverlayMgr()
    : Parent(RenderInstType::UIOverlay().name().chars())
{
   addRenderInstType(RenderInstType::ObjectUIOverlay().name());
}

// A mesh whose material is not an overlay material is dropped. One without a material instance is
// stored, and renderMeshBatch steps over it.
void RenderTranslucentOverlayMgr::submitInstance(RenderInst* inst)
{
   if (!inst->isTranslucent)
      return;
   if (isType(inst, RenderInstType::UIOverlay()))
   {
      MatInstance* material = static_cast<MeshRenderInst*>(inst)->materialInstance;
      if (material && (!material->materialOf() || !material->materialOf()->isUIOverlay()))
         return;
   }
   storeByDistance(inst);
}

bool RenderTranslucentOverlayMgr::startsBatch(const RenderInst* inst) const
{
   return isType(inst, RenderInstType::UIOverlay());
}

bool RenderTranslucentOverlayMgr::skipsWithoutMaterial() const
{
   return false;
}

bool RenderTranslucentOverlayMgr::continuesBatch(const RenderInst* inst) const
{
   return startsBatch(inst);
}

bool RenderTranslucentOverlayMgr::renderOther(SceneRenderState* state, RenderInst* inst, U32 pass)
{
   if (isType(inst, RenderInstType::ObjectUIOverlay()))
   {
      GFXDebugEventScope event(ColorF(0.0f, 1.0f, 0.0f, 1.0f),
                               String::formatted("RIT_ObjectUIOverlay PASS %i", S32(pass)).chars());
      ObjectRenderInst* object = static_cast<ObjectRenderInst*>(inst);
      if (object->renderDelegate)
         object->renderDelegate(object, state, nullptr);
   }
   return true;
}

void RenderTranslucentOverlayMgr::renderElements(SceneRenderState* state)
{
   // Only the depth flag is given, so the colour and stencil values have no effect.
   GFXDevice::get()->clearTargets(GFXClearZBuffer, ColorI(0, 0, 0, 0), 1.0f, 0);
   if (mElementList.empty() || !mRenderPass)
      return;
   GFXDebugEventScope outer(ColorF(0.0f, 0.0f, 1.0f, 1.0f), "RenderTranslucentOverlayMgr_Render");
   GFXMatrixStateGuard matrixGuard;
   SceneData sceneData;
   sceneData.init(state);
   resetMatrixSet();
   renderPasses(state, sceneData);
   invalidateBackBufferCopy();
}
