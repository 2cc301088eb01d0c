#pragma once

// GFXTexHandle: the strong reference through which the engine holds a texture. Its constructors
// and assignment helpers ask the current device's texture manager for the texture; a handle whose
// request failed is empty.

#include "core/util/refBase.h"
#include "core/util/str.h"
#include "gfx/gfxFormat.h"
#include "gfx/gfxTextureObject.h"

class GBitmap;
class GFXTexProfile;

class GFXTexHandle : public StrongRefPtr<GFXTextureObject>
{
public:
   GFXTexHandle() = default;
   /// Holds the texture (empty for null).
   GFXTexHandle(GFXTextureObject* texture) : StrongRefPtr<GFXTextureObject>(texture) {}
   GFXTexHandle(const GFXTexHandle& other) = default;
   GFXTexHandle& operator=(const GFXTexHandle& other) = default;
   GFXTexHandle& operator=(GFXTextureObject* texture)
   {
      StrongRefPtr<GFXTextureObject>::operator=(texture);
      return *this;
   }
   /// Loads the file (see assignFromFile).
   GFXTexHandle(const String& path, GFXTexProfile* profile, const String& description);

   static GFXTexHandle fromObject(GFXTextureObject* texture) { return GFXTexHandle(texture); }
   static GFXTexHandle fromSize(U32 width, U32 height, GFXFormat format, GFXTexProfile* profile,
                                const String& description, U32 mipLevels = 1, S32 antialiasLevel = 0);
   static GFXTexHandle fromBitmap(GBitmap* bitmap, GFXTexProfile* profile, bool deleteBitmap,
                                  const String& description = String());

   /// Drops the held texture, then holds the texture of the file (cached by name); true when one
   /// is held. The description is not kept.
   bool assignFromFile(const String& path, GFXTexProfile* profile, const String& description);
   /// Drops the held texture, then holds a new anonymous texture of that size and format.
   bool assignNew(U32 width, U32 height, GFXFormat format, GFXTexProfile* profile, const String& description,
                  U32 mipLevels = 1, S32 antialiasLevel = 0);
   /// Drops the held texture, then holds an anonymous texture made from the bitmap.
   bool assignBitmap(GBitmap* bitmap, GFXTexProfile* profile, bool deleteBitmap);
   /// Asks the texture manager to upload the held texture again (after its kept bitmap changed).
   void refresh();

   void free() { StrongRefPtr<GFXTextureObject>::operator=(nullptr); }
   U32 getWidth() const { return get() ? get()->getWidth() : 0; }
   U32 getHeight() const { return get() ? get()->getHeight() : 0; }
   GFXFormat getFormat() const { return get() ? get()->getFormat() : GFXFormatR8G8B8; }
   GBitmap* getBitmap() const { return get() ? get()->keptBitmap() : nullptr; }

   /// White, black-transparent and straight-up-normal 2 x 2 textures, made when a device completes
   /// its initialisation and dropped when it is destroyed.
   static GFXTexHandle ONE;
   static GFXTexHandle ZERO;
   static GFXTexHandle ZUP;
};
