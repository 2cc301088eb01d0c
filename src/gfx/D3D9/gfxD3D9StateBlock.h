#pragma once

// GFXD3D9StateBlock: a render state of the Direct3D 9 device, kept as its description.

#include "gfx/gfxStateBlock.h"

class GFXD3D9StateBlock : public GFXStateBlock
{
public:
   explicit GFXD3D9StateBlock(const GFXRenderStateDesc& desc) : mDesc(desc), mHash(desc.hashKey()) {}

   const GFXRenderStateDesc& desc() const override { return mDesc; }
   U32 hashValue() const override { return mHash; }
   // Render states live in the device; nothing to release around a reset.
   void releaseForReset() override {}
   void resurrect() override {}

private:
   GFXRenderStateDesc mDesc;
   U32 mHash;
};
