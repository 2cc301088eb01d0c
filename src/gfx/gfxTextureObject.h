#pragma once

// GFXTextureObject: one texture of a device, made by the device's texture manager and held through
// strong references.

#include "core/util/refBase.h"
#include "gfx/gfxFormat.h"
#include "gfx/gfxResource.h"
#include "math/mRect.h"

class GBitmap;
class GFXDevice;
class GFXTexProfile;

/// A level (or part of one) locked for CPU access.
struct GFXLockedRect
{
   /// Bytes from one row to the next.
   S32 pitch = 0;
   U8* bits = nullptr;
};

class GFXTextureObject : public StrongRefBase, public GFXResource
{
public:
   GFXTextureObject(GFXDevice* device, GFXTexProfile* profile) : mDevice(device), mProfile(profile) {}
   /// Deletes the kept bitmap.
   ~GFXTextureObject() override;

   /// Locks a level (or the rectangle of it) for CPU access; null when the back-end cannot.
   virtual GFXLockedRect* lock(U32 mipLevel = 0, RectI* rect = nullptr) = 0;
   virtual void unlockLevel(U32 mipLevel = 0) = 0;
   /// Copies the pixels into a bitmap of the texture's size and format; false when the back-end
   /// cannot read them back.
   virtual bool readIntoBitmap(GBitmap* bitmap) = 0;

   GFXDevice* device() const { return mDevice; }
   GFXTexProfile* profile() const { return mProfile; }
   /// The bitmap copy the texture keeps, if any.
   GBitmap* keptBitmap() const { return mBitmap; }
   /// Takes the bitmap over, deleting the one kept before.
   void setKeptBitmap(GBitmap* bitmap);

protected:
   GFXDevice* mDevice;
   GFXTexProfile* mProfile;
   GBitmap* mBitmap = nullptr;
};
