/*
 * Sizes and draws a textured square that faces the camera. worldRadius turns a share of the view's
 * height into a world-space radius, and draw takes such a radius, builds the four corners in a
 * temporary vertex buffer and runs them through the material's passes.
 */
#include "environment/skySprite.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/matInstance.h"
#include "math/mLazyMatrixSet.h"
#include "renderBins/renderBinManager.h"
#include "scene/sceneRenderState.h"

namespace SkySprite
{
F32 worldRadius(const SceneRenderState* state, const Point3F& position, F32 screenFraction)
{
   const F32 distance = (position - state->getCameraPosition()).len();
   const F32 scale = state->getWorldToScreenScale().y;
   if (!(scale != 0.0f))
      return 0.0f;
   // Half the wanted pixel height is scaled by distance, so the sprite looks equally large
   // wherever it is placed. At distance 100, with a view 1080 high, fraction 0.5 and scale 540,
   // the radius is 100 * 270 / 540 = 50.
   return distance * (F32(state->getViewport().extent.y) * screenFraction * 0.5f) / scale;
}

void draw(MatInstance* material, LazyMatrixSet& matrices, SceneRenderState* state, const Point3F& position,
          F32 radius, const ColorI& color)
{
   GFXDevice* device = GFXDevice::get();
   if (!material || !device)
      return;
   const Point3F corners[4] = {Point3F(-radius, 0.0f, -radius), Point3F(-radius, 0.0f, radius),
                               Point3F(radius, 0.0f, radius), Point3F(radius, 0.0f, -radius)};
   const Point2F coords[4] = {Point2F(0, 0), Point2F(0, 1), Point2F(1, 1), Point2F(1, 0)};
   GFXVertBufferRef buffer;
   buffer.allocate(device, 4, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindVolatile);
   GFXVertexPCT* vertices = nullptr;
   if (!buffer)
      return;
   buffer->lock(0, 4, reinterpret_cast<void**>(&vertices));
   if (!vertices)
      return;
   const MatrixF& camera = state->getCameraTransform();
   for (U32 i = 0; i < 4; i++)
   {
      // mulV rotates without translating, so the corners take the camera's orientation while the
      // centre stays at position.
      vertices[i].point = camera.mulV(corners[i]) + position;
      vertices[i].color.set(color);
      vertices[i].texCoord = coords[i];
   }
   buffer->unlock();

   SceneData data;
   data.init(state);
   data.visibility = 1.0f;
   data.wireframe = GFXDevice::smWireframe;
   for (U32 pass = 0; material->preparePass(state, data, pass); pass++)
   {
      material->applyTransforms(matrices, state);
      material->applySceneConstants(state, data);
      device->bindVertexBuffer(buffer);
      // The fan makes triangles 0-1-2 and 0-2-3, which cover the square only because the corners
      // are listed in order around it.
      device->drawPrims(GFXTriangleFan, 0, 2);
   }
}
} // namespace SkySprite
