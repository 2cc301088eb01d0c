/*
 * Collects imposter quads in a CPU-side staging array and draws them through volatile vertex
 * buffers and one static index buffer. The regular turn and the pre-pass signal both end in
 * renderBatches, which walks the element list in runs of one material instance and repeats each
 * run for every pass of the material. drawStaged empties the staging array and must run before the
 * material, the pass or the vertex source changes. The counters are static, so all bins of this
 * kind add to the same totals.
 */
#include "renderBins/renderImposterMgr.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxVertexFormat.h"
#include "lighting/advanced/processedPrePassMaterial.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "math/mLazyMatrixSet.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "scene/sceneRenderState.h"

#include <cstring>

IMPLEMENT_CONOBJECT(RenderImposterMgr);
SIM_REF_TYPE(RenderImposterMgr);
DefineSimCreateExport(RenderImposterMgr);
ConsoleDocClass(RenderImposterMgr,
                "@brief Draws imposters, the billboards that stand in for distant shapes, in batches "
                "of up to 999 quads, both in its turn and in the pre-pass.\n\n"
                "@ingroup RenderBin\n");

S32 RenderImposterMgr::smRendered = 0;
S32 RenderImposterMgr::smBatches = 0;
S32 RenderImposterMgr::smDrawCalls = 0;
S32 RenderImposterMgr::smPolyCount = 0;
S32 RenderImposterMgr::smRTChanges = 0;

// Also zeroes the inherited header, so type becomes 0, the key for no type: set the type after
// this call, not before.
void ImposterRenderInst::clear()
{
   std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// Built on the first call and shared afterwards; the element count tells whether that has
// happened. The elements must follow the order and size of the struct's fields: POSITION takes
// center and corner (16 bytes), ImposterParams halfSize and alpha (8), the two vectors 12 each, 48
// in all.
const GFXVertFormat* ImposterVertex::format()
{
   static GFXVertFormat made;
   if (made.elementCount() == 0)
   {
      made.appendElement("POSITION", GFXDeclTypeFloat4);
      made.appendElement("ImposterParams", GFXDeclTypeFloat2);
      made.appendElement("ImposterUpVec", GFXDeclTypeFloat3, 1);
      made.appendElement("ImposterRightVec", GFXDeclTypeFloat3, 2);
   }
   return &made;
}

RenderImposterMgr::RenderImposterMgr(F32 renderOrder, F32 processAddOrder)
    : Parent("Imposter", renderOrder, processAddOrder)
{
   addRenderInstType("ImposterBatch");
   // The signal is static and outlives the bin, so the destructor has to take this delegate out
   // again, or the next pre-pass would call a destroyed object.
   RenderPrePassMgr::renderSignal().insertByOrder(this, &RenderImposterMgr::onPrePassRender, 0.5f);
}

RenderImposterMgr::~RenderImposterMgr()
{
   RenderPrePassMgr::renderSignal().removeDelegate(this, &RenderImposterMgr::onPrePassRender);
   mIndexBuffer = nullptr;
}

void RenderImposterMgr::consoleInit()
{
   Con::bindTypedVariable("$ImposterStats::rendered", TypeS32, &smRendered, "@internal");
   Con::bindTypedVariable("$ImposterStats::batches", TypeS32, &smBatches, "@internal");
   Con::bindTypedVariable("$ImposterStats::drawCalls", TypeS32, &smDrawCalls, "@internal");
   Con::bindTypedVariable("$ImposterStats::polyCount", TypeS32, &smPolyCount, "@internal");
   Con::bindTypedVariable("$ImposterStats::rtChanges", TypeS32, &smRTChanges, "@internal");
   // Once, however often the console starts.
   GFXDevice::eventSignal().removeDelegate(&RenderImposterMgr::resetStats);
   GFXDevice::eventSignal().insertByOrder(&RenderImposterMgr::resetStats, 0.5f);
}

bool RenderImposterMgr::resetStats(GFXDeviceEventType event)
{
   if (event == GFXDeviceEventStartOfFrame)
      smRendered = smBatches = smDrawCalls = smPolyCount = smRTChanges = 0;
   return true;
}

void RenderImposterMgr::renderElements(SceneRenderState* state)
{
   if (mElementList.empty())
      return;
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "RenderImposterMgr_Render");
   renderBatches(state, nullptr);
}

void RenderImposterMgr::onPrePassRender(const SceneRenderState* state, RenderPrePassMgr* prePass,
                                        bool starting)
{
   if (mElementList.empty() || !starting)
      return;
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "RenderImposterMgr_RenderPrePass");
   renderBatches(const_cast<SceneRenderState*>(state), prePass);
}

// Copies the staged quads into a fresh volatile buffer of exactly their size and draws them; 10
// quads take 40 vertices, 1920 bytes and 20 triangles. The index buffer must already be bound.
// When no memory can be had, the quads are dropped and the count still returns to zero, so staging
// never runs past its array.
void RenderImposterMgr::drawStaged()
{
   if (mStaged == 0)
      return;
   GFXDevice* device = GFXDevice::get();
   smBatches++;
   GFXVertBufferRef vertices;
   vertices.allocate(device, mStaged * 4, ImposterVertex::format(), sizeof(ImposterVertex),
                     GFXBufferKindVolatile);
   void* memory = nullptr;
   if (vertices)
      vertices->lock(0, mStaged * 4, &memory);
   if (memory)
   {
      std::memcpy(memory, mStaging, mStaged * 4 * sizeof(ImposterVertex));
      vertices->unlock();
      device->bindVertexBuffer(vertices);
      device->drawIndexedPrims(GFXTriangleList, 0, 0, mStaged * 4, 0, mStaged * 2);
   }
   mStaged = 0;
}

void RenderImposterMgr::renderBatches(SceneRenderState* state, RenderPrePassMgr* prePass)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !mRenderPass)
      return;
   const GFXDeviceStatistics before = device->statistics();
   GFXMatrixStateGuard saved;
   LazyMatrixSet& matrices = mRenderPass->matrixSet();
   resetMatrixSet();
   matrices.setSource(LazyMatrixSet::M0, MatrixF::Identity);

   if (!mIndexBuffer)
   {
      mIndexBuffer.allocate(device, MaxImposters * 6, MaxImposters * 2, GFXBufferKindStatic);
      U16* index = nullptr;
      if (mIndexBuffer)
         mIndexBuffer->lock(0, MaxImposters * 6, &index);
      if (index)
      {
         // Two triangles a quad, sharing corners 0 and 2: quad 2 gets 8, 9, 10, 10, 11, 8. The
         // highest index is 3999, well within 16 bits.
         for (U16 q = 0; q < MaxImposters; q++)
         {
            const U16 corner = U16(q * 4);
            const U16 quad[6] = {corner,          U16(corner + 1), U16(corner + 2),
                                 U16(corner + 2), U16(corner + 3), corner};
            std::memcpy(index + q * 6, quad, sizeof(quad));
         }
         mIndexBuffer->unlock();
      }
   }
   device->bindPrimitiveBuffer(mIndexBuffer);

   SceneData sceneData;
   sceneData.init(state, prePass ? SceneData::PrePassBin : SceneData::RegularBin);
   LightManager* lights = LightManager::getActiveLM();
   sceneData.lights[0] = lights ? lights->getDefaultLight() : nullptr;

   const U32 imposterType = RenderInstType("Imposter").key();
   U32 f = 0;
   while (f < mElementList.size())
   {
      // Batch records are read through the imposter type here too. That works because both structs
      // have materialInstance first after the common header; keep it there.
      MatInstance* source = static_cast<ImposterRenderInst*>(mElementList[f].inst)->materialInstance;
      MatInstance* material = source;
      if (prePass && source)
         material = RenderPrePassMgr::prePassMaterialFor(source, prePass);
      // The group: the run of elements with the same material instance.
      U32 end = f + 1;
      while (end < mElementList.size() &&
             static_cast<ImposterRenderInst*>(mElementList[end].inst)->materialInstance == source)
         end++;
      for (U32 pass = 0; material && material->preparePass(state, sceneData, pass); pass++)
      {
         material->applySceneConstants(state, sceneData);
         material->applyTransforms(matrices, state);
         device->bindPrimitiveBuffer(mIndexBuffer);
         for (U32 i = f; i < end; i++)
         {
            RenderInst* inst = mElementList[i].inst;
            // A pre-built batch has its own vertices: quads staged so far go first to keep the
            // list's order, and the shared index buffer is bound again for those that follow.
            if (inst->type != imposterType)
            {
               drawStaged();
               auto* batch = static_cast<ImposterBatchRenderInst*>(inst);
               if (batch->vertexBuffer)
               {
                  device->bindVertexBuffer(batch->vertexBuffer);
                  device->drawPrims(GFXTriangleList, 0, batch->vertexBuffer->vertexCount() / 3);
               }
               device->bindPrimitiveBuffer(mIndexBuffer);
               continue;
            }
            auto* imposter = static_cast<ImposterRenderInst*>(inst);
            // Counts once per pass, so an imposter drawn in the pre-pass and again in its turn
            // adds at least 2 a frame.
            smRendered++;
            // With 2000 imposters in a run, the draws hold 999, 999 and 2 quads.
            if (mStaged >= BatchLimit)
               drawStaged();
            for (U32 corner = 0; corner < 4; corner++)
            {
               ImposterVertex& vertex = mStaging[mStaged * 4 + corner];
               vertex.center = imposter->center;
               vertex.corner = F32(corner);
               vertex.halfSize = imposter->halfSize;
               vertex.alpha = imposter->alpha;
               vertex.upVec = imposter->upVec;
               vertex.rightVec = imposter->rightVec;
            }
            mStaged++;
         }
         // The rest must go out before the next preparePass replaces the set-up these quads were
         // staged for.
         drawStaged();
      }
      f = end;
   }

   GFXDeviceStatistics difference = before;
   difference.takeDifference(device->statistics());
   smDrawCalls += difference.drawCalls;
   smPolyCount += difference.polyCount;
   smRTChanges += difference.renderTargetChanges;
}
