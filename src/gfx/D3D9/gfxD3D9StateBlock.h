#pragma once

// GFXD3D9StateBlock: a render state of the Direct3D 9 device, kept as its description. Activating
// it after another block sends only the render and sampler states whose values differ.

#include "gfx/gfxStateBlock.h"

#include <d3d9.h>

class GFXD3D9StateBlock : public GFXStateBlock
{
public:
   explicit GFXD3D9StateBlock(const GFXRenderStateDesc& desc) : mDesc(desc), mHash(desc.hashKey()) {}

   const GFXRenderStateDesc& desc() const override { return mDesc; }
   U32 hashValue() const override { return mHash; }
   // Render states live in the device; nothing to release around a reset.
   void releaseForReset() override {}
   void resurrect() override {}

   /// Sets on the device every state that differs from the previous block (all of them without
   /// one), render states first, then the sampler states of stages below 'samplerCount'.
   void activate(IDirect3DDevice9* device, const GFXD3D9StateBlock* previous, U32 samplerCount) const;
   /// Red 1, green 2, blue 4, alpha 8 for each colour write that is on.
   U32 colorWriteMask() const;

private:
   GFXRenderStateDesc mDesc;
   U32 mHash;
};
