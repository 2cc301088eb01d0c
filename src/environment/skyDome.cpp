/*
 * Supplies the geometry helpers and draw state for domes centred on the camera. A layer fills its
 * index buffer with makeIndexBuffer and calls CloudShader::find once; only after that succeeds may
 * begin and end bracket its draws, since begin uses the constants and states find stored. begin
 * changes the device's world matrix through cameraCentredModelView, and end unbinds the shader but
 * leaves the matrices as they are.
 */
#include "environment/skyDome.h"

#include "console/console.h"
#include "console/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/shaderData.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

#include <cmath>

namespace SkyDome
{
F32 curve(const Point2F& grid)
{
   // The value falls with distance from the grid's centre: 1 - 0.5403 - 0.01 = 0.4497 at (0, 0),
   // -0.01 at (1, 0), and about -0.394 at the corner (1, 1), so the rim dips below zero.
   return std::cos(std::sqrt(grid.x * grid.x + grid.y * grid.y)) - std::cos(1.0f) - 0.01f;
}

void makeIndexBuffer(GFXDevice* device, GFXPrimBufferRef& buffer, const char* description)
{
   buffer.allocate(device, IndexCount, 0, GFXBufferKindStatic, description);
   if (!buffer)
      return;
   U16* indices = nullptr;
   buffer->lock(0, IndexCount, &indices);
   if (!indices)
      return;
   U32 at = 0;
   for (U32 row = 0; row + 1 < Side; row++)
      for (U32 column = 0; column + 1 < Side; column++)
      {
         // Stopping one short of Side in both loops keeps e + 1 and e + Side inside the grid. The
         // last cell has e = 48 * 50 + 48 = 2448 and its far corner is 2499, the last vertex,
         // which fits a U16.
         const U16 e = U16(row * Side + column);
         const U16 cell[6] = {e, U16(e + 1), U16(e + Side + 1), e, U16(e + Side + 1), U16(e + Side)};
         for (U16 index : cell)
            indices[at++] = index;
      }
   buffer->unlock();
}

MatrixF cameraCentredModelView(SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   MatrixF world = device->worldMatrix();
   MatrixF toCamera;
   toCamera.setPosition(state->getCameraPosition());
   // The camera offset is the right-hand factor, so a vertex is moved to the camera first and then
   // by the world matrix the device already had.
   world.mul(toCamera);
   device->setWorldMatrix(world);
   // This has to come before the projection is read below, or the returned matrix would still hold
   // the reflection's own projection.
   if (state->isReflectPass())
      if (SceneManager* scene = state->getSceneManager())
         device->setProjectionMatrix(scene->getNonClipProjection());
   MatrixF modelView = device->projectionMatrix();
   modelView.mul(device->viewMatrix());
   modelView.mul(world);
   return modelView;
}

bool CloudShader::find(const char* owner, const char* name)
{
   ShaderData* data = Sim::lookupObjectOf<ShaderData>(name);
   GFXShader* found = data ? data->shaderForMacros() : nullptr;
   GFXDevice* device = GFXDevice::get();
   if (!found || !device)
   {
      Con::errorPrintf("%s::onAdd - could not find %s", owner, name);
      return false;
   }
   // Members are assigned only once both shader and device are known, so a failed find leaves them
   // as they were.
   shader = found;
   constants = found->newConstantBuffer();
   modelView = found->handleByName("$modelview");
   GFXRenderStateDesc desc;
   desc.setCulling(GFXCullNone);
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setDepthTest(false, false);
   desc.samplersDefined = true;
   GFXSamplerDesc& sampler = desc.samplers[0];
   sampler.addressModeU = sampler.addressModeV = sampler.addressModeW = GFXAddressWrap;
   sampler.magFilter = sampler.minFilter = sampler.mipFilter = GFXTextureFilterLinear;
   states = device->stateBlockFor(desc);
   return true;
}

void CloudShader::begin(SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   const MatrixF matrix = cameraCentredModelView(state);
   device->applyShader(shader);
   device->bindShaderConstBuffer(constants);
   device->applyStateBlock(states);
   constants->setMatrix(modelView, matrix);
}

void CloudShader::end()
{
   GFXDevice* device = GFXDevice::get();
   device->applyShader(nullptr);
   device->bindShaderConstBuffer(nullptr);
}

GFXTexHandle loadCloudTexture(const String& name, const char* description)
{
   GFXTexHandle texture;
   if (!name.hasNoChars())
      texture = GFXTexHandle(name, &GFXDefaultStaticDiffuseProfile, description);
   // One test serves both an empty name, which left the handle unset, and a name that failed to
   // load.
   if (!texture)
      texture = GFXTexHandle("core/art/warnmat", &GFXDefaultStaticDiffuseProfile, description);
   return texture;
}
} // namespace SkyDome
