#include "gfx/gfxTextureObject.h"

#include "core/stream/fileStream.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"

#include <algorithm>

GFXTextureObject::GFXTextureObject(GFXDevice* device, GFXTexProfile* profile)
    : mDevice(device), mProfile(profile)
{
}

GFXTextureObject::~GFXTextureObject()
{
   releaseData();
}

namespace
{
/// The texture manager of the device the texture is listed with. A destroyed device unlists its
/// resources first, so a texture that outlived its device finds none.
GFXTextureManager* managerOf(const GFXTextureObject* texture)
{
   GFXDevice* device = texture->owningDevice();
   return device ? device->getTextureManager() : nullptr;
}
} // namespace

void GFXTextureObject::destroySelf()
{
   // A dead texture has no manager left to wait in.
   GFXTextureManager* manager = mDead ? nullptr : managerOf(this);
   if (manager)
      manager->requestDeleteTexture(this);
   else
      delete this;
}

void GFXTextureObject::releaseData()
{
   if (mDead)
      return;
   if (GFXTextureManager* manager = managerOf(this))
   {
      manager->deleteTexture(this);
      if (mPrev)
         mPrev->mNext = mNext;
      if (mNext)
         mNext->mPrev = mPrev;
      mPrev = nullptr;
      mNext = nullptr;
   }
   delete mBitmap;
   mBitmap = nullptr;
   delete mDDS;
   mDDS = nullptr;
   mDead = true;
}

void GFXTextureObject::setKeptBitmap(GBitmap* bitmap)
{
   if (bitmap == mBitmap)
      return;
   delete mBitmap;
   mBitmap = bitmap;
}

String GFXTextureObject::describe() const
{
   return String::formatted(" (width: %4d, height: %4d)  profile: %s   creation path: %s", S32(getWidth()),
                            S32(getHeight()), mProfile ? mProfile->getName().chars() : "", "");
}

bool GFXTextureObject::dumpToDisk(const String& extension, const String& path)
{
   FileStream stream;
   if (!stream.openPath(path.chars(), Korvex::FS::File::Write))
      return false;
   if (mBitmap)
      return mBitmap->writeBitmap(extension, stream);

   GBitmap bitmap(getWidth(), getHeight(), false, mFormat);
   readIntoBitmap(&bitmap);
   return bitmap.writeBitmap(extension, stream);
}

U32 GFXTextureObject::estimatedSize() const
{
   U32 width = getWidth();
   U32 height = getHeight();
   if (gfxFormatIsDXT(mFormat))
   {
      const U32 blockBytes = gfxFormatDXTBlockBytes(mFormat);
      U32 total = 0;
      for (U32 level = 0; level < mMipLevels; level++)
      {
         const U32 across = width < 4 ? 1 : width / 4;
         const U32 down = height < 4 ? 1 : height / 4;
         total += across * down * blockBytes;
         width = std::max(width / 2, 1u);
         height = std::max(height / 2, 1u);
      }
      return total;
   }

   const U32 pixelBytes = gfxFormatPixelBytes(mFormat);
   U32 total = width * height * pixelBytes * std::max(getDepth(), 1u);
   if (mProfile && mProfile->noMip())
      return total;
   while (width > 1 || height > 1)
   {
      width = std::max(width / 2, 1u);
      height = std::max(height / 2, 1u);
      total += width * height * pixelBytes;
   }
   return total;
}
