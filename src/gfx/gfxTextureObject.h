#pragma once

// GFXTextureObject: one texture of a device, made by the device's texture manager and held through
// strong references (GFXTexHandle). The renderer-neutral part keeps what the manager needs to
// cache, count, reload and describe the texture; each back-end derives its own object with the
// API handles.

#include "core/util/refBase.h"
#include "core/util/str.h"
#include "gfx/gfxFormat.h"
#include "gfx/gfxResource.h"

class DDSFile;
class GBitmap;
class GFXDevice;
class GFXTexProfile;
struct RectI;

/// What a texture lock hands out: the first byte of the locked area and the bytes per row.
struct GFXLockedRect
{
   S32 pitch = 0;
   U8* bits = nullptr;
};

class GFXTextureObject : public StrongRefBase, public GFXResource
{
public:
   /// Width, height and depth in texels.
   struct Extent
   {
      U32 x = 0;
      U32 y = 0;
      U32 z = 0;
   };

   GFXTextureObject(GFXDevice* device, GFXTexProfile* profile);
   /// Kills the texture (releaseData) first.
   ~GFXTextureObject() override;

   /// The largest texture coordinate along u and v: 1.
   virtual F32 maxUCoord() const { return 1.0f; }
   virtual F32 maxVCoord() const { return 1.0f; }
   /// Locks a level (optionally a rectangle of it) for CPU access; null when the back-end cannot.
   virtual GFXLockedRect* lock(U32 mipLevel = 0, RectI* rect = nullptr) = 0;
   virtual void unlockLevel(U32 mipLevel = 0) = 0;
   /// Copies the pixels into a bitmap of the texture's size and format; false when the back-end
   /// cannot.
   virtual bool readIntoBitmap(GBitmap* bitmap) = 0;
   /// Kills the texture once: leaves the manager (and its caches), drops the kept copies, unlinks
   /// it from the manager's list and marks it dead.
   virtual void releaseData();

   /// " (width: %4d, height: %4d)  profile: %s   creation path: %s".
   String describe() const override;

   /// Writes the kept bitmap, or the texture read back, as an image of that extension.
   bool dumpToDisk(const String& extension, const String& path);
   /// Estimated bytes of the texture in video memory, levels included.
   U32 estimatedSize() const;

   GFXTexProfile* getProfile() const { return mProfile; }
   GFXFormat getFormat() const { return mFormat; }
   U32 getWidth() const { return mTextureSize.x; }
   U32 getHeight() const { return mTextureSize.y; }
   U32 getDepth() const { return mTextureSize.z; }
   U32 getMipLevels() const { return mMipLevels; }
   const Extent& getSize() const { return mTextureSize; }
   const Extent& getBitmapSize() const { return mBitmapSize; }
   bool isDead() const { return mDead; }
   bool isSRGB() const { return mIsSRGB; }
   bool hasTransparency() const { return mHasTransparency; }
   const String& getPath() const { return mPath; }
   const String& getLookupName() const { return mTextureLookupName; }
   /// The bitmap copy the texture keeps, if any.
   GBitmap* keptBitmap() const { return mBitmap; }
   DDSFile* keptDDS() const { return mDDS; }
   /// Takes the bitmap over, deleting the one kept before.
   void setKeptBitmap(GBitmap* bitmap);

   /// The full path of the file the texture was loaded from; empty for other textures.
   String mPath;
   bool mDead = false;
   GFXDevice* mDevice;

   /// Links of the manager's list of all its textures and of its name-hash chain.
   GFXTextureObject* mNext = nullptr;
   GFXTextureObject* mPrev = nullptr;
   GFXTextureObject* mHashNext = nullptr;

   /// The name the manager caches it under; empty for anonymous textures.
   String mTextureLookupName;
   /// Wall-clock seconds at which the last reference went (named textures).
   U32 mDeleteTime = 0;

   /// The source image's size as handed to the manager (after reduction); depth 0 for 2D.
   Extent mBitmapSize;
   /// The hardware texture's size, set by the back-end.
   Extent mTextureSize;
   U32 mMipLevels = 1;
   U32 mAntialiasLevel = 0;
   bool mHasTransparency = false;
   bool mIsSRGB = false;

   /// Copies kept for profiles with KeepBitmap; owned.
   GBitmap* mBitmap = nullptr;
   DDSFile* mDDS = nullptr;

   GFXTexProfile* mProfile;
   GFXFormat mFormat = GFXFormatR8G8B8;

protected:
   /// The last reference went: the device's texture manager decides (named textures wait a while).
   void destroySelf() override;
};
