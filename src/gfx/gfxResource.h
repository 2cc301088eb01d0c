#pragma once

// GFXResource: the base of every device resource (textures, cubemaps, buffers, targets, shaders,
// constant buffers, fences, queries, state blocks). Each one is linked into its device's resource
// list once, by the code that creates it, so that resets and leak tracking can walk them all.

#include "core/util/str.h"

class GFXDevice;

class GFXResource
{
public:
   GFXResource() = default;
   /// Leaves the device's list.
   virtual ~GFXResource();
   GFXResource(const GFXResource&) = delete;
   GFXResource& operator=(const GFXResource&) = delete;

   /// Releases the hardware objects before a device reset.
   virtual void releaseForReset() = 0;
   /// Makes them again after the reset.
   virtual void resurrect() = 0;
   /// One line for the resource listings.
   virtual String describe() const = 0;

   /// Remembers the device and links the resource at the head of its list.
   void attachToDevice(GFXDevice* device);

   GFXDevice* owningDevice() const { return mOwningDevice; }
   GFXResource* nextResource() const { return mNextResource; }
   GFXResource* previousResource() const { return mPreviousResource; }
   /// Leak tracking's mark.
   bool isFlagged() const { return mFlagged; }
   void setFlagged(bool flagged) { mFlagged = flagged; }

private:
   friend class GFXDevice;

   GFXResource* mPreviousResource = nullptr;
   GFXResource* mNextResource = nullptr;
   GFXDevice* mOwningDevice = nullptr;
   bool mFlagged = false;
};
