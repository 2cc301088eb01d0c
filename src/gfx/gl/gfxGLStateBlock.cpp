/*
 * Turns a render-state description into OpenGL calls, sending a group of states only when it
 * differs from the block applied before, or everything when there is no such block. Nothing is
 * read back from OpenGL, so the caller must pass the block whose states the context really holds.
 * Sampler parameters belong to textures, so they are compared with what each bound texture holds
 * and not with the previous block.
 */
#include "gfx/gl/gfxGLStateBlock.h"

#include "core/util/crc.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/gfxGLEnumTranslate.h"
#include "gfx/gl/gfxGLTextureObject.h"
#include "gfx/gl/glFunctions.h"

GFXGLStateBlock::GFXGLStateBlock(const GFXRenderStateDesc& desc) : mDesc(desc), mHash(desc.hashKey()) {}

namespace
{
void setCapability(GLenum capability, bool enable)
{
   if (enable)
      gGL.glEnable(capability);
   else
      gGL.glDisable(capability);
}
} // namespace

void GFXGLStateBlock::activate(GFXGLDevice* device, const GFXGLStateBlock* previous) const
{
   const GFXRenderStateDesc* p = previous ? &previous->mDesc : nullptr;
   const GFXRenderStateDesc& d = mDesc;

   if (!p || p->blendEnable != d.blendEnable)
      setCapability(GL_BLEND, d.blendEnable);
   // Factors and equation go out whenever blending is on and they may not be in place: also after
   // a block that had blending off, whose factors were never sent.
   if (d.blendEnable)
   {
      const bool fresh = !p || !p->blendEnable;
      if (fresh || p->blendSrc != d.blendSrc || p->blendDest != d.blendDest)
         gGL.glBlendFunc(GFXGLBlend[d.blendSrc], GFXGLBlend[d.blendDest]);
      if (fresh || p->blendOp != d.blendOp)
         gGL.glBlendEquation(GFXGLBlendOp[d.blendOp]);
   }
   if (!p || p->colorWriteRed != d.colorWriteRed || p->colorWriteGreen != d.colorWriteGreen ||
       p->colorWriteBlue != d.colorWriteBlue || p->colorWriteAlpha != d.colorWriteAlpha)
      gGL.glColorMask(d.colorWriteRed, d.colorWriteGreen, d.colorWriteBlue, d.colorWriteAlpha);
   if (!p || p->cullMode != d.cullMode)
   {
      // With culling off the face is still sent, but it has no effect until the capability is
      // enabled.
      setCapability(GL_CULL_FACE, d.cullMode != GFXCullNone);
      gGL.glCullFace(GFXGLCullMode[d.cullMode]);
   }
   if (!p || p->zEnable != d.zEnable)
      setCapability(GL_DEPTH_TEST, d.zEnable);
   if (!p || p->zFunc != d.zFunc)
      gGL.glDepthFunc(GFXGLCmpFunc[d.zFunc]);
   if (!p || p->zBias != d.zBias)
   {
      if (d.zBias == 0.0f)
         gGL.glDisable(GL_POLYGON_OFFSET_FILL);
      else
      {
         gGL.glEnable(GL_POLYGON_OFFSET_FILL);
         // The scaled bias serves both as slope factor and as constant units: a bias of 0.0001
         // gives 1 for each, and a negative bias lowers the depth.
         gGL.glPolygonOffset(d.zBias * 10000.0f, d.zBias * 10000.0f);
      }
   }
   if (!p || p->zWriteEnable != d.zWriteEnable)
      gGL.glDepthMask(d.zWriteEnable);
   if (!p || p->stencilEnable != d.stencilEnable)
      setCapability(GL_STENCIL_TEST, d.stencilEnable);
   if (!p || p->stencilFunc != d.stencilFunc || p->stencilRef != d.stencilRef ||
       p->stencilMask != d.stencilMask)
      gGL.glStencilFunc(GFXGLCmpFunc[d.stencilFunc], d.stencilRef, d.stencilMask);
   if (!p || p->stencilFailOp != d.stencilFailOp || p->stencilZFailOp != d.stencilZFailOp ||
       p->stencilPassOp != d.stencilPassOp)
      gGL.glStencilOp(GFXGLStencilOp[d.stencilFailOp], GFXGLStencilOp[d.stencilZFailOp],
                      GFXGLStencilOp[d.stencilPassOp]);
   if (!p || p->stencilWriteMask != d.stencilWriteMask)
      gGL.glStencilMask(d.stencilWriteMask);
   // A mode past solid is drawn as solid, so the table is not read beyond that entry.
   if (!p || p->fillMode != d.fillMode)
      gGL.glPolygonMode(GL_FRONT_AND_BACK,
                        GFXGLFillMode[d.fillMode <= GFXFillSolid ? d.fillMode : GFXFillSolid]);

   // A block that defines no samplers leaves the textures' parameters as they are.
   if (!d.samplersDefined)
      return;
   const U32 stages = std::min(device->samplerCount(), U32(GFXRenderStateDesc::SamplerCount));
   for (U32 i = 0; i < stages; i++)
   {
      // An empty stage has no texture to hold parameters. A dirty one is passed over too: a
      // texture's bind() applies the current block's sampler itself.
      GFXTextureObject* texture = device->stageTexture(i);
      if (!texture || device->stageDirty(i))
         continue;
      GFXGLTextureObject* glTexture = static_cast<GFXGLTextureObject*>(texture);
      if (!glTexture->samplerDiffers(d.samplers[i]))
         continue;
      // The stage's texture is bound on its unit already; it sends only the parameters that differ.
      device->setActiveTextureUnit(GL_TEXTURE0 + i);
      glTexture->applySampler(d.samplers[i]);
   }
}
