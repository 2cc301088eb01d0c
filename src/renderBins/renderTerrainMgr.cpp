/*
 * Queues terrain cell instances and draws them in one of two ways, chosen by whether the scene
 * state is a shadow pass. Outside it, a cell runs through the passes of its own material; in it,
 * one override material is set up pass by pass and shared by the whole queue. Both ways add to
 * static counters, which a device event handler zeroes at the start of a frame once consoleInit
 * has registered it. The queue holds bare pointers, so an instance must stay alive until
 * clearElements drops it.
 */
#include "renderBins/renderTerrainMgr.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"

#include <cstring>

IMPLEMENT_CONOBJECT(RenderTerrainMgr);
DefineSimCreateExport(RenderTerrainMgr);
SIM_REF_TYPE(RenderTerrainMgr);
ConsoleDocClass(RenderTerrainMgr, "@brief Draws the terrain's cells, each through its own material.\n\n"
                                  "@ingroup RenderBin\n");

bool RenderTerrainMgr::smRenderWireframe = false;
S32 RenderTerrainMgr::smCellsRendered = 0;
S32 RenderTerrainMgr::smOverrideCells = 0;
S32 RenderTerrainMgr::smDrawCalls = 0;

namespace
{
// Both function pointers start null, and without preparePass the shadow pass draws no terrain.
RenderTerrainMgr::OverrideMaterialOps gOverrideOps;

bool resetCounters(GFXDeviceEventType event)
{
   if (event == GFXDeviceEventStartOfFrame)
   {
      RenderTerrainMgr::smCellsRendered = 0;
      RenderTerrainMgr::smOverrideCells = 0;
      RenderTerrainMgr::smDrawCalls = 0;
   }
   return true;
}

/// Saves the device's world and projection matrices and puts them back.
class SavedTransforms
{
public:
   explicit SavedTransforms(GFXDevice* device) : mDevice(device)
   {
      mDevice->pushWorldMatrix();
      // The projection is kept as a copy here, while the world matrix goes on the device's own
      // stack.
      mProjection = mDevice->projectionMatrix();
   }
   ~SavedTransforms()
   {
      mDevice->popWorldMatrix();
      mDevice->setProjectionMatrix(mProjection);
   }

private:
   GFXDevice* mDevice;
   MatrixF mProjection;
};
} // namespace

void TerrainRenderInst::clear()
{
   // Every pointer becomes null, the lights included. Whoever fills the instance must then set
   // objectToWorld, which both ways of drawing dereference.
   std::memset(static_cast<void*>(this), 0, sizeof(TerrainRenderInst));
}

void RenderTerrainMgr::setOverrideMaterialOps(const OverrideMaterialOps& ops)
{
   gOverrideOps = ops;
}

const RenderTerrainMgr::OverrideMaterialOps& RenderTerrainMgr::overrideMaterialOps()
{
   return gOverrideOps;
}

RenderTerrainMgr::RenderTerrainMgr(F32 renderOrder, F32 processAddOrder)
    : Parent(RenderInstType::Terrain().name().chars(), renderOrder, processAddOrder)
{
}

void RenderTerrainMgr::consoleInit()
{
   Con::bindTypedVariable(
       "RenderTerrainMgr::renderWireframe", TypeBool, &smRenderWireframe,
       "Used to enable wireframe rendering on terrain for debugging.\n@ingroup RenderBin\n");
   Con::bindTypedVariable("$TerrainBlock::cellsRendered", TypeS32, &smCellsRendered, "@internal");
   Con::bindTypedVariable("$TerrainBlock::overrideCells", TypeS32, &smOverrideCells, "@internal");
   Con::bindTypedVariable("$TerrainBlock::drawCalls", TypeS32, &smDrawCalls, "@internal");
   GFXDevice::eventSignal().insertByOrder(&resetCounters, 0.5f);
}

void RenderTerrainMgr::storeElement(RenderInst* inst)
{
   // The cast is unchecked, so only a TerrainRenderInst may be stored in this bin.
   mInstances.push_back(static_cast<TerrainRenderInst*>(inst));
}

void RenderTerrainMgr::renderElements(SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   if (mInstances.empty() || !device || !mRenderPass)
      return;

   SavedTransforms saved(device);
   SceneData sceneData;
   sceneData.init(state);
   sceneData.wireframe = sceneData.wireframe || smRenderWireframe;

   const MatrixF view = mRenderPass->sceneMatrixRef(false);
   device->beginDebugEvent(ColorI(255, 0, 255, 255), "RenderTerrainMgr_Render");
   // A null state counts as an ordinary pass, so the cells draw with their own materials.
   if (state && state->isShadowPass())
      renderOverridePasses(state, sceneData);
   else
      renderCells(state, sceneData, view);
   device->endDebugEvent();
}

void RenderTerrainMgr::renderOverridePasses(SceneRenderState* state, SceneData& sceneData)
{
   // The first cell decides for all of them; renderElements has already returned if the list is
   // empty.
   MatInstance* material = mInstances.first()->overrideMaterial;
   if (!material || !gOverrideOps.preparePass)
      return;
   GFXDevice* device = GFXDevice::get();
   // The override material draws with the pass's stored view and projection.
   resetMatrixSet();
   // Passes are the outer loop, so the material is set up once per pass. With 3 passes and 10
   // cells, preparePass runs 4 times, the last returning false, and smOverrideCells grows by 30.
   for (U32 pass = 0; gOverrideOps.preparePass(material, state, sceneData, pass); pass++)
   {
      for (TerrainRenderInst* inst : mInstances)
      {
         smOverrideCells++;
         device->bindPrimitiveBuffer(inst->primitiveBuffer);
         device->bindVertexBuffer(inst->vertexBuffer);
         if (gOverrideOps.applyDraw)
            gOverrideOps.applyDraw(material, state, sceneData, *inst->objectToWorld);
         device->drawPrimitiveRecord(inst->primitive);
      }
   }
}

void RenderTerrainMgr::renderCells(SceneRenderState* state, SceneData& sceneData, const MatrixF& view)
{
   GFXDevice* device = GFXDevice::get();
   const F32 farDistance = state ? state->getFrustum().getFarDist() : 0.0f;
   const MatrixF& projection = mRenderPass->sceneMatrixRef(true);
   for (TerrainRenderInst* inst : mInstances)
   {
      device->bindPrimitiveBuffer(inst->primitiveBuffer);
      device->bindVertexBuffer(inst->vertexBuffer);
      // Counted before the material check, so a cell without a material still adds one here but
      // nothing to smDrawCalls.
      smCellsRendered++;
      if (!inst->cellMaterial)
         continue;
      inst->cellMaterial->setTransformAndEye(*inst->objectToWorld, view, projection, farDistance);
      sceneData.objectToWorld = inst->objectToWorld;
      std::memcpy(sceneData.lights, inst->lights, sizeof(sceneData.lights));
      // The loop has to run until setupPass returns false, as that call also resets the material.
      // A cell with two passes adds 1 to smCellsRendered and 2 to smDrawCalls.
      while (inst->cellMaterial->setupPass(state, sceneData))
      {
         smDrawCalls++;
         device->drawPrimitiveRecord(inst->primitive);
      }
   }
}
