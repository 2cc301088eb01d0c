#pragma once

// Fences: points in the command stream the CPU can wait for. GFXGeneralFence serves devices without
// a native fence: it renders one triangle into a tiny target and then locks that target's texture,
// which makes the graphics processor catch up.

#include "core/util/refBase.h"
#include "gfx/gfxResource.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"

class GFXDevice;

class GFXFence : public StrongRefBase, public GFXResource
{
public:
   enum FenceStatus
   {
      Unset = 0,
      Pending = 1,
      Processed = 2,
      /// The fence cannot tell where the graphics processor is.
      Unsupported = 3,
   };

   /// Marks a point in the command stream.
   virtual void issue() = 0;
   virtual FenceStatus getStatus() const = 0;
   /// Waits until the point is reached.
   virtual void block() = 0;
};

class GFXGeneralFence : public GFXFence
{
public:
   explicit GFXGeneralFence(GFXDevice* device) : mDevice(device) {}
   ~GFXGeneralFence() override;

   /// Sets itself up on first use, then renders the marker triangle.
   void issue() override;
   FenceStatus getStatus() const override { return Unsupported; }
   /// Locks and unlocks the target texture's first level, once set up.
   void block() override;

   void releaseForReset() override;
   void resurrect() override;
   String describe() const override { return String(); }

   bool isInitialized() const { return mInitialized; }
   GFXTextureObject* targetTexture() const { return mRenderTexture; }
   GFXTarget* renderTarget() const { return mRenderTarget.get(); }

private:
   void init();
   void onTextureEvent(GFXTexCallbackCode code);
   /// The 2 x 2 render texture.
   bool makeRenderTexture(const String& description);

   GFXDevice* mDevice;
   bool mInitialized = false;
   bool mListening = false;
   GFXTextureTargetRef mRenderTarget;
   GFXTexHandle mRenderTexture;
   GFXStateBlockRef mStateBlock;
};
