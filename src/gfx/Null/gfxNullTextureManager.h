#pragma once

// The texture manager of devices that keep no texture data: textures record their size, format and
// level count with a bitmap copy of their size, and nothing can be locked or read back. The null
// device uses it, and so does the Direct3D 9 device until its own texture manager exists.

#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"

/// Keeps its profile and a bitmap copy of its size; nothing can be locked or read back.
class GFXNullTextureObject : public GFXTextureObject
{
public:
   using GFXTextureObject::GFXTextureObject;
   // Leave the manager while this object is still whole.
   ~GFXNullTextureObject() override { releaseData(); }

   GFXLockedRect* lock(U32 mipLevel, RectI* rect) override { return nullptr; }
   void unlockLevel(U32 mipLevel) override {}
   bool readIntoBitmap(GBitmap* bitmap) override { return false; }
   void releaseForReset() override {}
   void resurrect() override {}
};

class GFXNullTextureManager : public GFXTextureManager
{
public:
   GFXTextureObject* newTextureObject(U32 height, U32 width, U32 depth, GFXFormat format,
                                      GFXTexProfile* profile, U32 mipLevels, bool forceMips,
                                      S32 antialiasLevel, GFXTextureObject* inTexture) override
   {
      GFXTextureObject* texture = inTexture;
      if (!texture)
      {
         texture = new GFXNullTextureObject(GFXDevice::get(), profile);
         texture->attachToDevice(GFXDevice::get());
      }
      // The copy is R8G8B8 of the requested size whatever format was asked for.
      texture->setKeptBitmap(new GBitmap(width, height, false, GFXFormatR8G8B8));
      // Record what was asked for, as a back-end records what it made, so pooling, reuse and the
      // listings see real sizes.
      texture->mTextureSize = {width, height, depth};
      texture->mFormat = format;
      texture->mMipLevels = mipLevels ? mipLevels : 1;
      texture->mIsSRGB = gfxFormatIsSRGB(format);
      return texture;
   }
   bool loadRawPixels(GFXTextureObject* texture, const void* pixels) override { return true; }
   bool loadFromBitmap(GFXTextureObject* texture, GBitmap* bitmap) override { return true; }
   bool loadFromDDS(GFXTextureObject* texture, DDSFile* dds) override { return true; }
   bool refreshTexture(GFXTextureObject* texture) override { return true; }
   bool freeTexture(GFXTextureObject* texture, bool zombify) override { return true; }
};
