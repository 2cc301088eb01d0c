/*
 * Fills texture handles by asking the current device's texture manager for each request. The
 * constructor and the two factories all end in one of the assign methods, which empty the handle,
 * look up the manager anew and store what createTexture returns. A null result, or no manager at
 * all, leaves the handle empty, and the returned bool reports just that.
 */
#include "gfx/gfxTextureHandle.h"

#include "console/console.h"
#include "core/util/path.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureManager.h"

GFXTexHandle GFXTexHandle::ONE;
GFXTexHandle GFXTexHandle::ZERO;
GFXTexHandle GFXTexHandle::ZUP;

namespace
{
/// The current device's texture manager; an error naming the operation when there is none.
GFXTextureManager* currentManager(const char* operation)
{
   if (GFXDevice* device = GFXDevice::get())
      if (GFXTextureManager* manager = device->getTextureManager())
         return manager;
   Con::errorPrintf("GFXTexHandle::%s - no graphics device", operation);
   return nullptr;
}
} // namespace

GFXTexHandle::GFXTexHandle(const String& path, GFXTexProfile* profile, const String& description)
{
   assignFromFile(path, profile, description);
}

GFXTexHandle GFXTexHandle::fromSize(U32 width, U32 height, GFXFormat format, GFXTexProfile* profile,
                                    const String& description, U32 mipLevels, S32 antialiasLevel)
{
   GFXTexHandle handle;
   handle.assignNew(width, height, format, profile, description, mipLevels, antialiasLevel);
   return handle;
}

GFXTexHandle GFXTexHandle::fromBitmap(GBitmap* bitmap, GFXTexProfile* profile, bool deleteBitmap,
                                      const String& description)
{
   GFXTexHandle handle;
   handle.assignBitmap(bitmap, profile, deleteBitmap);
   return handle;
}

bool GFXTexHandle::assignFromFile(const String& path, GFXTexProfile* profile, const String& description)
{
   // Dropping first means a failed request cannot leave the old texture behind. If the old texture
   // is the one asked for, it only waits in the manager's deletion queue and the lookup by name
   // picks it up again.
   free();
   if (GFXTextureManager* manager = currentManager("assignFromFile"))
      *this = manager->createTexture(Korvex::Path(path), profile);
   return !isNull();
}

bool GFXTexHandle::assignNew(U32 width, U32 height, GFXFormat format, GFXTexProfile* profile,
                             const String& description, U32 mipLevels, S32 antialiasLevel)
{
   free();
   if (GFXTextureManager* manager = currentManager("assignNew"))
      *this = manager->createTexture(width, height, format, profile, mipLevels, antialiasLevel);
   return !isNull();
}

bool GFXTexHandle::assignBitmap(GBitmap* bitmap, GFXTexProfile* profile, bool deleteBitmap)
{
   free();
   // The empty name makes the texture anonymous. createTexture deletes a handed-over bitmap
   // itself, on success and on failure, so only the branch without a manager has to do it here.
   if (GFXTextureManager* manager = currentManager("assignBitmap"))
      *this = manager->createTexture(bitmap, String(), profile, deleteBitmap);
   else if (deleteBitmap)
      delete bitmap;
   return !isNull();
}

void GFXTexHandle::refresh()
{
   // The depth-stencil marker is not a real texture, so there is nothing to upload.
   if (isNull() || GFXTextureTarget::isDefaultDepthStencil(get()))
      return;
   if (GFXTextureManager* manager = currentManager("refresh"))
      manager->reloadTexture(get());
}
