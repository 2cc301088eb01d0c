#pragma once

// GFXPCD3D9WindowTarget: the target that presents into a window. The first one owns the device's
// implicit swap chain and creates the device; its presentation parameters are the ones a reset uses.

#include "gfx/gfxTarget.h"

#include <d3d9.h>

class GFXPCD3D9Device;

class GFXPCD3D9WindowTarget : public GFXWindowTarget
{
public:
   GFXPCD3D9WindowTarget(PlatformWindow* window, GFXPCD3D9Device* device);
   ~GFXPCD3D9WindowTarget() override;

   /// Presentation parameters from the window's mode; an implicit target hands its multisampling
   /// to the device.
   void initPresentationParams();
   /// Takes the device's back buffer and depth-stencil surface.
   void setImplicitSwapChain();

   Point2I targetSize() const override { return mSize; }
   GFXFormat targetFormat() const override;
   void activate() override;
   void deactivate() override {}
   bool presentFrame() override;
   void resetMode() override;
   void releaseForReset() override;
   void resurrect() override;
   String describe() const override;

   bool isImplicit() const { return mImplicit; }
   void setImplicit(bool implicit) { mImplicit = implicit; }
   const D3DPRESENT_PARAMETERS& presentParams() const { return mPresentParams; }

private:
   GFXPCD3D9Device* mDevice;
   D3DPRESENT_PARAMETERS mPresentParams;
   IDirect3DSurface9* mBackBuffer = nullptr;
   IDirect3DSurface9* mDepthStencil = nullptr;
   Point2I mSize;
   bool mImplicit = true;
};
