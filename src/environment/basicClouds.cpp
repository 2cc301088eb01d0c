/*
 * Draws cloud layers as textured domes that differ in height. When the object is added, it loads
 * the textures, fills one static vertex buffer per layer plus one index buffer they share, and
 * looks up the shader constants. For rendering, submitRenderInstances queues a single sky instance
 * whose delegate leads back to drawClouds, which draws the enabled layers in index order. The
 * buffers stay unchanged while drawing; the shader gets the time as a constant instead.
 */
#include "environment/basicClouds.h"

#include "console/simEvents.h"
#include "environment/localObject.h"
#include "environment/skyDome.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneRenderState.h"

BasicClouds::BasicClouds()
{
   LocalObject::makeLocal(this, StaticObjectType | EnvironmentObjectType, true);
}

BasicClouds::~BasicClouds() = default;

bool BasicClouds::onAdd()
{
   if (!Parent::onAdd())
      return false;
   LocalObject::enterScene(this);
   loadTextures();
   buildDomes();
   if (!mShader.find("BasicClouds", "BasicCloudsShader"))
   {
      // The object entered the scene above, so it must leave again before onAdd reports failure.
      detachFromScene();
      return false;
   }
   mTimeHandle = mShader.handle("$accumTime");
   mTexScaleHandle = mShader.handle("$texScale");
   mTexDirectionHandle = mShader.handle("$texDirection");
   mTexOffsetHandle = mShader.handle("$texOffset");
   return true;
}

void BasicClouds::inspectPostApply()
{
   markDirtyBits(8 | 16);
}

void BasicClouds::loadTextures()
{
   // A disabled layer is given an empty handle, which replaces any texture it held before.
   for (U32 i = 0; i < LayerCount; i++)
      mTexture[i] = mLayerEnabled[i] ? SkyDome::loadCloudTexture(mTexName[i], "BasicClouds") : GFXTexHandle();
}

// Disabled layers get geometry too. A layer whose buffer cannot be allocated or locked is skipped
// without stopping the others.
void BasicClouds::buildDomes()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   SkyDome::makeIndexBuffer(device, mPrimitiveBuffer, "BasicClouds");
   for (U32 layer = 0; layer < LayerCount; layer++)
   {
      mVertexBuffer[layer].allocate(device, SkyDome::VertexCount, GFXVertexPT::format(), sizeof(GFXVertexPT),
                                    GFXBufferKindStatic);
      if (!mVertexBuffer[layer])
         continue;
      GFXVertexPT* vertices = nullptr;
      mVertexBuffer[layer]->lock(0, SkyDome::VertexCount, reinterpret_cast<void**>(&vertices));
      if (!vertices)
         continue;
      for (U32 row = 0; row < SkyDome::Side; row++)
         for (U32 column = 0; column < SkyDome::Side; column++)
         {
            const Point2F grid = SkyDome::gridPoint(row, column);
            GFXVertexPT& vertex = vertices[row * SkyDome::Side + column];
            // Only the height depends on the layer. A grid point of (0.5, 0.25) lands at x 8, y 4,
            // and the unscaled point serves as texture coordinate.
            vertex.point.set(16.0f * grid.x, 16.0f * grid.y, SkyDome::curve(grid) * mHeight[layer]);
            vertex.texCoord = grid;
         }
      mVertexBuffer[layer]->unlock();
   }
}

void BasicClouds::submitRenderInstances(SceneRenderState* state)
{
   bool any = false;
   for (bool enabled : mLayerEnabled)
      any = any || enabled;
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   // With every layer disabled nothing is queued; a null state also ends here, through the null
   // pass.
   if (!any || !pass)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderInstType::Sky().key();
   inst->sortKey = 0;
   inst->sortKey2 = 0;
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &BasicClouds::drawClouds);
   pass->addInstance(inst);
}

void BasicClouds::drawClouds(ObjectRenderInst*, SceneRenderState* state, MatInstance*)
{
   GFXDevice* device = GFXDevice::get();
   if (!mShader.shader || !mPrimitiveBuffer || !device)
      return;
   GFXMatrixStateGuard savedMatrices;
   mShader.begin(state);
   GFXShaderConstBuffer* constants = mShader.constants;
   // Set once for all layers; a time of 2500 is passed as 2.5.
   constants->setFloat(mTimeHandle, F32(Sim::currentTime()) / 1000.0f);
   device->bindPrimitiveBuffer(mPrimitiveBuffer);
   for (U32 i = 0; i < LayerCount; i++)
   {
      if (!mLayerEnabled[i] || !mVertexBuffer[i])
         continue;
      constants->setFloat(mTexScaleHandle, mTexScale[i]);
      // Direction and speed reach the shader as one vector: (1, 0) at speed 0.5 gives (0.5, 0).
      // The direction is not normalised here, so its length counts as well.
      constants->setFloat2(mTexDirectionHandle, mTexDirection[i] * mTexSpeed[i]);
      constants->setFloat2(mTexOffsetHandle, mTexOffset[i]);
      device->bindTexture(0, mTexture[i]);
      device->bindVertexBuffer(mVertexBuffer[i]);
      device->drawIndexedPrims(GFXTriangleList, 0, 0, SkyDome::VertexCount, 0, SkyDome::TriangleCount);
   }
   mShader.end();
}
