#pragma once

// GFXGLStateBlock: a render-state description made ready for OpenGL. Activating it against the
// block applied before sends only the states whose values differ, and brings the sampler
// parameters of the bound textures in line with the block's.

#include "gfx/gfxStateBlock.h"

class GFXGLDevice;

class GFXGLStateBlock : public GFXStateBlock
{
public:
   explicit GFXGLStateBlock(const GFXRenderStateDesc& desc);

   const GFXRenderStateDesc& desc() const override { return mDesc; }
   U32 hashValue() const override { return mHash; }

   /// Sends what differs from 'previous' (everything when it is null).
   void activate(GFXGLDevice* device, const GFXGLStateBlock* previous) const;

   void releaseForReset() override {}
   void resurrect() override {}

private:
   GFXRenderStateDesc mDesc;
   U32 mHash;
};
