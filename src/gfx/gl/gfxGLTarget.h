#pragma once

// OpenGL render targets. A texture target is a framebuffer object whose attachments are specified
// again only when they changed. The window target draws into its own framebuffer object
// ("backBuffer" and "backBufferDepthStencil") and blits it to the window when it presents, so
// read-backs work the same on every video driver.

#include "gfx/gfxCubemap.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"

typedef unsigned int GLuint;

class GFXGLDevice;
class GFXGLTextureObject;

class GFXGLTextureTarget : public GFXTextureTarget
{
public:
   enum
   {
      /// Depth-stencil and colour attachments 0 to 4.
      SlotCount = 6,
   };

   explicit GFXGLTextureTarget(GFXGLDevice* device);
   ~GFXGLTextureTarget() override;

   Point2I targetSize() const override;
   GFXFormat targetFormat() const override;
   void activate() override;
   /// Makes the mip levels of attached mip-mapped textures.
   void deactivate() override;
   void attachTexture(RenderSlot slot, GFXTextureObject* texture, U32 mipLevel = 0, U32 zOffset = 0) override;
   /// A cube face takes the slot's place of a texture, and a texture that of a cube face.
   void attachCubeFace(RenderSlot slot, GFXCubemap* cubemap, U32 face) override;

   /// Copies colour attachment 0 into the texture, stretched to its size.
   void resolveTo(GFXTextureObject* destination) override;
   /// Copies colour attachment 0 into a window target's frame or a texture target's colour
   /// texture; other targets get nothing.
   void copyToTarget(GFXTarget* other, bool srgbOff) override;

   void releaseForReset() override;
   void resurrect() override;
   /// The GL texture names of colour attachment 0 and of the depth-stencil attachment (0 when empty).
   String describe() const override;

   GLuint framebuffer() const { return mFramebuffer; }

private:
   void onTextureEvent(GFXTexCallbackCode code);
   /// Blits colour attachment 0 into the texture with framebuffer sRGB conversion off.
   void copyColourTo(GFXGLTextureObject* destination);

   GFXGLDevice* mDevice;
   GLuint mFramebuffer = 0;
   GLuint mCopyFramebuffers[2] = {};
   GFXTexHandle mAttachments[SlotCount];
   U32 mMipLevels[SlotCount] = {};
   /// The slice attached of a volume texture.
   U32 mZOffsets[SlotCount] = {};
   GFXCubemapRef mCubeAttachments[SlotCount];
   U32 mCubeFaces[SlotCount] = {};
};

class GFXGLWindowTarget : public GFXWindowTarget
{
public:
   GFXGLWindowTarget(PlatformWindow* window, GFXGLDevice* device);
   ~GFXGLWindowTarget() override;

   Point2I targetSize() const override;
   GFXFormat targetFormat() const override { return GFXFormatR8G8B8A8; }
   void activate() override;
   void deactivate() override {}
   /// Blits the frame to the window and swaps; rebuilds at the new size after a resize.
   bool presentFrame() override;
   /// Follows the window's mode: a full-screen switch remakes the textures and texture targets.
   void resetMode() override;

   /// Copies the frame into the texture: one image copy when size and format match and the
   /// driver can, else a nearest-filtered blit.
   void resolveTo(GFXTextureObject* destination) override;

   void releaseForReset() override;
   void resurrect() override {}
   String describe() const override { return String(); }

   GLuint framebuffer() const { return mFramebuffer; }
   GFXTextureObject* backBuffer() const { return mBackBuffer; }
   GFXTextureObject* depthStencil() const { return mDepthStencil; }

private:
   void setupAttachments();

   GFXGLDevice* mDevice;
   GLuint mFramebuffer = 0;
   GLuint mResolveFramebuffer = 0;
   GFXTexHandle mBackBuffer;
   GFXTexHandle mDepthStencil;
   bool mFullscreen = false;
};
