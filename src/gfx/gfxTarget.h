#pragma once

// Render targets: what the device draws into. The device switches targets lazily: binding records
// the target and the back-end activates it at the next flush, or when the target reports a change
// since it was last activated.

#include "core/util/refBase.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"
#include "math/mPoint2.h"

class GFXCubemap;
class GFXTextureObject;
class PlatformWindow;

class GFXTarget : public StrongRefBase, public GFXResource
{
public:
   virtual Point2I targetSize() const = 0;
   virtual GFXFormat targetFormat() const = 0;
   /// Makes the target the one the hardware draws into.
   virtual void activate() = 0;
   virtual void deactivate() = 0;
   /// Copies the colour the target holds into the texture; targets without colour copy nothing.
   virtual void resolveTo(GFXTextureObject* destination) {}
   /// Copies the colour the target holds into another target's colour (a window's frame or a
   /// texture target's colour texture), stretched to its size; 'srgbOff' keeps framebuffer sRGB
   /// conversion off around the copy. Devices without target copies copy nothing.
   virtual void copyToTarget(GFXTarget* other, bool srgbOff) {}
   /// The render scale, 1 by default.
   virtual void setScale(F32 scale) { mScale = scale; }
   F32 scale() const { return mScale; }

   /// Counts changes of the target's attachments; activation notes the count it applied.
   U32 changeCount() const { return mChangeCount; }
   U32 appliedChangeCount() const { return mAppliedChangeCount; }
   bool changedSinceApplied() const { return mChangeCount != mAppliedChangeCount; }

protected:
   void markChanged() { mChangeCount++; }
   void markApplied() { mAppliedChangeCount = mChangeCount; }

   F32 mScale = 1.0f;
   U32 mChangeCount = 0;
   U32 mAppliedChangeCount = 0;
};

/// A target whose colour and depth attachments are textures.
class GFXTextureTarget : public GFXTarget
{
public:
   // Fixed underlying type: slot numbers past Color0 come from callers as plain integers.
   enum RenderSlot : S32
   {
      DepthStencil = 0,
      Color0 = 1,
   };
   /// Colour slots Color0 onwards that a target may use.
   static const S32 MaxColorSlots = 5;

   /// The reserved texture value that, attached to a slot, stands for the window's own depth
   /// buffer. It is an inert marker, not a texture: empty, never drawn, and references to it may
   /// come and go without ever destroying it.
   static GFXTextureObject* defaultDepthStencil();
   static bool isDefaultDepthStencil(const GFXTextureObject* texture)
   {
      return texture == defaultDepthStencil();
   }

   /// Attaches a texture level (or nothing) to a slot; of a volume texture, the slice 'zOffset'.
   virtual void attachTexture(RenderSlot slot, GFXTextureObject* texture, U32 mipLevel = 0,
                              U32 zOffset = 0) = 0;
   /// Attaches one face (0-5: +x, -x, +y, -y, +z, -z) of a cube map to a slot, or nothing; devices
   /// that cannot render into cube faces ignore it.
   virtual void attachCubeFace(RenderSlot slot, GFXCubemap* cubemap, U32 face) {}
   /// Brings what was drawn into the attached textures: back-ends that draw multisampled targets
   /// into surfaces of their own copy them here; where textures are drawn into directly, nothing.
   virtual void resolve() {}
   /// Leaves the target and detaches every colour slot; the depth-stencil slot stays attached.
   virtual void clearAttachments()
   {
      deactivate();
      for (S32 slot = Color0; slot < Color0 + MaxColorSlots; slot++)
         attachTexture(RenderSlot(slot), nullptr);
   }
};

/// The target that presents into a window.
class GFXWindowTarget : public GFXTarget
{
public:
   explicit GFXWindowTarget(PlatformWindow* window) : mWindow(window) {}

   PlatformWindow* window() const { return mWindow; }
   /// Shows the finished frame; true on success.
   virtual bool presentFrame() = 0;
   /// Brings the target in line with the window's current video mode.
   virtual void resetMode() = 0;

protected:
   PlatformWindow* mWindow;
};

typedef StrongRefPtr<GFXTarget> GFXTargetRef;
typedef StrongRefPtr<GFXTextureTarget> GFXTextureTargetRef;
typedef StrongRefPtr<GFXWindowTarget> GFXWindowTargetRef;
