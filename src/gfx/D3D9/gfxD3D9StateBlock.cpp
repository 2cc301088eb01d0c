/*
 * Turns a render state description into Direct3D 9 calls, sending only what differs from the block
 * that was active before. activate goes through the render states and then the sampler stages,
 * translates enum values through lookup tables, and hands each new and old value to a StateSender,
 * which decides whether a device call is needed. The result is right only if the previous block is
 * the one whose states the device really holds; null forces everything out.
 */
#include "gfx/D3D9/gfxD3D9StateBlock.h"

#include "gfx/D3D9/gfxD3D9EnumTranslate.h"

#include <cstring>

namespace
{
// Direct3D 9 takes float states as a DWORD that carries the float's bits, so 1.0 goes out as
// 0x3F800000, where a plain cast would send 1. memcpy reads the bits without breaking the aliasing
// rules.
U32 bitsOf(F32 value)
{
   U32 bits;
   std::memcpy(&bits, &value, 4);
   return bits;
}

/// The table is read at the fill mode minus 1; a value outside 1 to 3 draws solid.
U32 fillModeOf(GFXFillMode mode)
{
   return mode >= GFXFillPoint && mode <= GFXFillSolid ? GFXD3D9FillMode[mode - 1]
                                                       : GFXD3D9FillMode[GFXFillSolid - 1];
}

/// Sends the states of one block that differ from the previous one's.
class StateSender
{
public:
   StateSender(IDirect3DDevice9* device, bool all) : mDevice(device), mAll(all) {}

   // Values arrive already translated, so two settings that map to the same Direct3D value cause
   // no call.
   void render(DWORD state, U32 value, U32 previous)
   {
      if (mAll || value != previous)
         mDevice->SetRenderState(state, value);
   }
   // The state is translated here, but the value must already be in Direct3D terms.
   void sampler(U32 stage, GFXSamplerState state, U32 value, U32 previous)
   {
      if (mAll || value != previous)
         mDevice->SetSamplerState(stage, GFXD3D9SamplerState[state], value);
   }
   /// Floats compared as floats, so that a NaN always differs; sent as their bits.
   void samplerFloat(U32 stage, GFXSamplerState state, F32 value, F32 previous)
   {
      // Zero and negative zero compare equal, so a change between them sends nothing.
      if (mAll || !(value == previous))
         mDevice->SetSamplerState(stage, GFXD3D9SamplerState[state], bitsOf(value));
   }

private:
   IDirect3DDevice9* mDevice;
   bool mAll;
};
} // namespace

// The bits match the D3DCOLORWRITEENABLE flags: red and alpha alone give 1 + 8 = 9, all channels
// give 15, and 0 masks every channel.
U32 GFXD3D9StateBlock::colorWriteMask() const
{
   return (mDesc.colorWriteRed ? 1 : 0) | (mDesc.colorWriteGreen ? 2 : 0) | (mDesc.colorWriteBlue ? 4 : 0) |
          (mDesc.colorWriteAlpha ? 8 : 0);
}

void GFXD3D9StateBlock::activate(IDirect3DDevice9* device, const GFXD3D9StateBlock* previous,
                                 U32 samplerCount) const
{
   if (!device)
      return;
   // Without a previous block every state is sent; comparing against itself keeps the code single.
   const GFXD3D9StateBlock& p = previous ? *previous : *this;
   const GFXRenderStateDesc& a = mDesc;
   const GFXRenderStateDesc& b = p.mDesc;
   StateSender send(device, previous == nullptr);

   // States are sent even while the feature they belong to is switched off, such as blend factors
   // with blending disabled. Later calls compare descriptions only, so the device has to mirror
   // this one in full. Most enum values index their tables directly and must lie within them.
   send.render(D3DRS_ALPHABLENDENABLE, a.blendEnable, b.blendEnable);
   send.render(D3DRS_SRCBLEND, GFXD3D9Blend[a.blendSrc], GFXD3D9Blend[b.blendSrc]);
   send.render(D3DRS_DESTBLEND, GFXD3D9Blend[a.blendDest], GFXD3D9Blend[b.blendDest]);
   send.render(D3DRS_BLENDOP, GFXD3D9BlendOp[a.blendOp], GFXD3D9BlendOp[b.blendOp]);
   send.render(D3DRS_SEPARATEALPHABLENDENABLE, a.separateAlphaBlendEnable, b.separateAlphaBlendEnable);
   send.render(D3DRS_SRCBLENDALPHA, GFXD3D9Blend[a.separateAlphaBlendSrc],
               GFXD3D9Blend[b.separateAlphaBlendSrc]);
   send.render(D3DRS_DESTBLENDALPHA, GFXD3D9Blend[a.separateAlphaBlendDest],
               GFXD3D9Blend[b.separateAlphaBlendDest]);
   send.render(D3DRS_BLENDOPALPHA, GFXD3D9BlendOp[a.separateAlphaBlendOp],
               GFXD3D9BlendOp[b.separateAlphaBlendOp]);
   send.render(D3DRS_ALPHATESTENABLE, a.alphaTestEnable, b.alphaTestEnable);
   send.render(D3DRS_ALPHAFUNC, GFXD3D9CmpFunc[a.alphaTestFunc], GFXD3D9CmpFunc[b.alphaTestFunc]);
   send.render(D3DRS_ALPHAREF, U32(a.alphaTestRef), U32(b.alphaTestRef));
   send.render(D3DRS_COLORWRITEENABLE, colorWriteMask(), p.colorWriteMask());
   send.render(D3DRS_CULLMODE, GFXD3D9CullMode[a.cullMode], GFXD3D9CullMode[b.cullMode]);
   send.render(D3DRS_ZENABLE, a.zEnable, b.zEnable);
   send.render(D3DRS_ZWRITEENABLE, a.zWriteEnable, b.zWriteEnable);
   send.render(D3DRS_ZFUNC, GFXD3D9CmpFunc[a.zFunc], GFXD3D9CmpFunc[b.zFunc]);
   // The biases are compared as bits, unlike the mip bias below: an unchanged NaN is not sent
   // again, while a change from zero to negative zero is.
   send.render(D3DRS_DEPTHBIAS, bitsOf(a.zBias), bitsOf(b.zBias));
   send.render(D3DRS_SLOPESCALEDEPTHBIAS, bitsOf(a.zSlopeBias), bitsOf(b.zSlopeBias));
   send.render(D3DRS_SRGBWRITEENABLE, a.srgbWrite, b.srgbWrite);
   send.render(D3DRS_STENCILENABLE, a.stencilEnable, b.stencilEnable);
   send.render(D3DRS_STENCILFAIL, GFXD3D9StencilOp[a.stencilFailOp], GFXD3D9StencilOp[b.stencilFailOp]);
   send.render(D3DRS_STENCILZFAIL, GFXD3D9StencilOp[a.stencilZFailOp], GFXD3D9StencilOp[b.stencilZFailOp]);
   send.render(D3DRS_STENCILPASS, GFXD3D9StencilOp[a.stencilPassOp], GFXD3D9StencilOp[b.stencilPassOp]);
   send.render(D3DRS_STENCILFUNC, GFXD3D9CmpFunc[a.stencilFunc], GFXD3D9CmpFunc[b.stencilFunc]);
   send.render(D3DRS_STENCILREF, U32(a.stencilRef), U32(b.stencilRef));
   send.render(D3DRS_STENCILMASK, a.stencilMask, b.stencilMask);
   send.render(D3DRS_STENCILWRITEMASK, a.stencilWriteMask, b.stencilWriteMask);
   send.render(D3DRS_FILLMODE, fillModeOf(a.fillMode), fillModeOf(b.fillMode));

   // Limits the loop to the samplers the description holds, however many stages the caller asks
   // for.
   const U32 stages = samplerCount < U32(GFXRenderStateDesc::SamplerCount)
                          ? samplerCount
                          : U32(GFXRenderStateDesc::SamplerCount);
   // Stages from this limit on keep whatever the device has. The comparison therefore expects the
   // previous block to have been activated with at least as many stages; otherwise an equal value
   // would be skipped though it was never sent.
   for (U32 i = 0; i < stages; ++i)
   {
      const GFXSamplerDesc& s = a.samplers[i];
      const GFXSamplerDesc& t = b.samplers[i];
      send.sampler(i, GFXSAMPMinFilter, GFXD3D9TextureFilter[s.minFilter], GFXD3D9TextureFilter[t.minFilter]);
      send.sampler(i, GFXSAMPMagFilter, GFXD3D9TextureFilter[s.magFilter], GFXD3D9TextureFilter[t.magFilter]);
      send.sampler(i, GFXSAMPMipFilter, GFXD3D9TextureFilter[s.mipFilter], GFXD3D9TextureFilter[t.mipFilter]);
      send.samplerFloat(i, GFXSAMPMipMapLODBias, s.mipLODBias, t.mipLODBias);
      // Passed on as a plain number, with no table in between.
      send.sampler(i, GFXSAMPMaxAnisotropy, s.maxAnisotropy, t.maxAnisotropy);
      send.sampler(i, GFXSAMPSRGBTexture, s.srgbSample ? 1 : 0, t.srgbSample ? 1 : 0);
      send.sampler(i, GFXSAMPAddressU, GFXD3D9TextureAddress[s.addressModeU],
                   GFXD3D9TextureAddress[t.addressModeU]);
      send.sampler(i, GFXSAMPAddressV, GFXD3D9TextureAddress[s.addressModeV],
                   GFXD3D9TextureAddress[t.addressModeV]);
      send.sampler(i, GFXSAMPAddressW, GFXD3D9TextureAddress[s.addressModeW],
                   GFXD3D9TextureAddress[t.addressModeW]);
   }
}
