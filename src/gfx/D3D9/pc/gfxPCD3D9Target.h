#pragma once

// Direct3D 9 render destinations. GFXPCD3D9WindowTarget presents into a window: the first one owns
// the device's implicit swap chain and creates the device, and its presentation parameters are the
// ones a reset uses; later windows get swap chains and depth-stencil surfaces of their own.
// GFXPCD3D9TextureTarget draws into texture levels and cube faces: slot 0 is the depth-stencil
// surface, slots 1 to 5 colour targets 0 to 4; multisampled textures are resolved into themselves.

#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"

#include <d3d9.h>

class GFXCubemap;
class GFXD3D9TextureObject;
class GFXPCD3D9Device;

class GFXPCD3D9WindowTarget : public GFXWindowTarget
{
public:
   GFXPCD3D9WindowTarget(PlatformWindow* window, GFXPCD3D9Device* device);
   ~GFXPCD3D9WindowTarget() override;

   /// Presentation parameters from the window's mode; an implicit target hands its multisampling
   /// to the device.
   void initPresentationParams();
   /// Takes the device's swap chain 0, its back buffer and the device's depth-stencil surface.
   void setImplicitSwapChain();
   /// A swap chain and a depth-stencil surface of the window's own; none while the active target is
   /// a full-screen window.
   void createAdditionalSwapChain();

   /// The resolution of the window's video mode.
   Point2I targetSize() const override;
   GFXFormat targetFormat() const override;
   /// The size last taken from the presentation parameters.
   Point2I presentedSize() const { return mSize; }
   void activate() override;
   void deactivate() override {}
   bool presentFrame() override;
   void resetMode() override;
   /// Copies the back buffer into level 0 of the texture.
   void resolveTo(GFXTextureObject* texture) override;
   void releaseForReset() override;
   void resurrect() override;
   /// Window targets, like texture targets, describe themselves with an empty text.
   String describe() const override { return String(); }

   bool isImplicit() const { return mImplicit; }
   void setImplicit(bool implicit) { mImplicit = implicit; }
   const D3DPRESENT_PARAMETERS& presentParams() const { return mPresentParams; }
   IDirect3DSwapChain9* swapChain() const { return mSwapChain; }
   IDirect3DSurface9* backBuffer() const { return mBackBuffer; }
   IDirect3DSurface9* depthStencil() const { return mDepthStencil; }

private:
   GFXPCD3D9Device* mDevice;
   D3DPRESENT_PARAMETERS mPresentParams;
   IDirect3DSwapChain9* mSwapChain = nullptr;
   IDirect3DSurface9* mBackBuffer = nullptr;
   IDirect3DSurface9* mDepthStencil = nullptr;
   Point2I mSize;
   bool mImplicit = true;
};

class GFXPCD3D9TextureTarget : public GFXTextureTarget
{
public:
   enum
   {
      /// Depth-stencil and colour targets 0 to 4.
      SlotCount = 6,
      /// Colour targets Direct3D 9 draws into at once here.
      MaxColorTargets = 4,
   };

   explicit GFXPCD3D9TextureTarget(GFXPCD3D9Device* device);
   ~GFXPCD3D9TextureTarget() override;

   Point2I targetSize() const override { return mTargetSize; }
   GFXFormat targetFormat() const override { return mTargetFormat; }
   void activate() override;
   void deactivate() override {}
   void attachTexture(RenderSlot slot, GFXTextureObject* texture, U32 mipLevel = 0, U32 zOffset = 0) override;
   /// Attaches a face level of a cube map (or nothing).
   void attachTextureCubemap(RenderSlot slot, GFXCubemap* cubemap, U32 face, U32 mipLevel = 0);
   /// Copies each multisampled slot into level 0 of its texture.
   void resolve() override;
   /// Copies colour target 0 into level 0 of the texture.
   void resolveTo(GFXTextureObject* texture) override;
   void releaseForReset() override;
   void resurrect() override {}
   String describe() const override { return String(); }

   IDirect3DSurface9* surface(U32 slot) const { return slot < SlotCount ? mTargets[slot] : nullptr; }
   GFXTextureObject* resolveTexture(U32 slot) const
   {
      return slot < SlotCount ? mResolveTargets[slot].get() : nullptr;
   }

private:
   /// Steps shared by both attach calls: the change count, the slot emptied, slot 1's size reset.
   bool beginAttach(RenderSlot slot);
   /// Slot 1 takes its size and format from its surface.
   void takeSizeFrom(IDirect3DSurface9* surface);

   GFXPCD3D9Device* mDevice;
   IDirect3DSurface9* mTargets[SlotCount] = {};
   /// Held so a texture resolved into outlives its attachment.
   GFXTexHandle mResolveTargets[SlotCount];
   Point2I mTargetSize;
   GFXFormat mTargetFormat = GFXFormatR8G8B8A8;
};
