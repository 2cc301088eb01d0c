#pragma once

// GFXTextureManager: the renderer-neutral half of texture creation. Each device owns one, made by
// its back-end and deleted with the device. The back-end supplies the hardware half: making,
// filling, recreating and freeing its texture objects.

#include "gfx/gfxFormat.h"

class DDSFile;
class GBitmap;
class GFXTexProfile;
class GFXTextureObject;

class GFXTextureManager
{
public:
   virtual ~GFXTextureManager() = default;

   /// Deletes the released named textures whose release lies 'secondsToLive' seconds or more back.
   void cleanupCache(U32 secondsToLive) {}

   // --- the back-end's half ---------------------------------------------------------------------

   /// Makes the hardware texture (or remakes it in 'inTexture'); a new object joins the device's
   /// resource list.
   virtual GFXTextureObject* newTextureObject(U32 height, U32 width, U32 depth, GFXFormat format,
                                              GFXTexProfile* profile, U32 mipLevels, bool forceMips = false,
                                              S32 antialiasLevel = 0,
                                              GFXTextureObject* inTexture = nullptr) = 0;
   /// Uploads tightly packed pixels.
   virtual bool loadRawPixels(GFXTextureObject* texture, const void* pixels) = 0;
   /// Uploads every level the texture has from the bitmap.
   virtual bool loadFromBitmap(GFXTextureObject* texture, GBitmap* bitmap) = 0;
   virtual bool loadFromDDS(GFXTextureObject* texture, DDSFile* dds) = 0;
   /// Recreates the hardware texture after a reset.
   virtual bool refreshTexture(GFXTextureObject* texture) = 0;
   /// Frees the hardware texture; zombifying may keep what the API restores by itself.
   virtual bool freeTexture(GFXTextureObject* texture, bool zombify = false) = 0;
};
