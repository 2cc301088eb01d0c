#pragma once

// GFXTextureManager: the renderer-neutral half of texture creation. It turns a file path, a bitmap,
// a DDS file, raw pixels or a bare size into a texture the card accepts: it reduces textures by the
// global reduction level, builds or keeps their reduced levels, caches loaded textures by name so
// every user of one file shares one texture, keeps released named textures alive for a few
// seconds, pools anonymous textures by profile, caches static cubemaps by path, reloads textures
// whose files change, and drops and recreates every texture around a device reset. The hardware
// half (newTextureObject and the uploads) is supplied by each back-end. Each device owns one
// manager, made by its back-end. Main thread only.

#include "core/util/signal.h"
#include "core/util/str.h"
#include "core/util/swizzle.h"
#include "core/util/vector.h"
#include "gfx/gfxFormat.h"

class DDSFile;
class GBitmap;
class GFXCubemap;
class GFXTexProfile;
class GFXTextureObject;

namespace Korvex
{
class Path;
}

enum GFXTexCallbackCode : U32
{
   /// Textures are being freed for a reset or a flush.
   GFXTexZombify = 0,
   /// They have been made again.
   GFXTexResurrect = 1,
};

class GFXTextureManager
{
public:
   enum State
   {
      Living = 0,
      /// Textures freed for a device reset.
      Zombie = 1,
      /// Shut down with its device.
      Dead = 2,
   };

   enum
   {
      /// Buckets of the name hash; fixed for the manager's life.
      TextureHashSize = 1023,
   };

   typedef SignalBaseT<void(GFXTexCallbackCode)> EventSignal;

   GFXTextureManager();
   virtual ~GFXTextureManager();
   GFXTextureManager(const GFXTextureManager&) = delete;
   GFXTextureManager& operator=(const GFXTextureManager&) = delete;

   /// The process-wide texture event signal: render targets, cubemaps and other owners of
   /// self-made textures attach to it to drop and rebuild them.
   static EventSignal& eventSignal();
   /// Binds "$pref::Video::textureReductionLevel"; run at graphics start-up.
   static void registerConsoleVariables();
   /// Levels dropped from loaded textures.
   static S32 textureReductionLevel() { return smTextureReductionLevel; }
   static void setTextureReductionLevel(S32 level) { smTextureReductionLevel = level; }
   /// 0 for a profile with NoDownscale, else the reduction level (also without a profile).
   static U32 downscalePower(GFXTexProfile* profile);

   // --- virtual operations ------------------------------------------------------------------------

   /// Shifts both sides right by the reduction level unless the profile has NoDownscale. Always
   /// true.
   virtual bool validateTexSize(GFXTexProfile* profile, U32& width, U32& height);

   /// An anonymous texture of that size (pooled for Pooled profiles).
   virtual GFXTextureObject* createTexture(U32 width, U32 height, GFXFormat format, GFXTexProfile* profile,
                                           U32 mipLevels, S32 antialiasLevel);
   /// A volume texture from tightly packed pixels.
   virtual GFXTextureObject* createTexture(U32 width, U32 height, U32 depth, void* pixels, GFXFormat format,
                                           GFXTexProfile* profile);
   /// An anonymous one-level texture from tightly packed pixels.
   virtual GFXTextureObject* createTexture(U32 width, U32 height, void* pixels, GFXFormat format,
                                           GFXTexProfile* profile);
   /// The texture of a file, cached by name.
   virtual GFXTextureObject* createTexture(const Korvex::Path& path, GFXTexProfile* profile);
   /// The texture of a DDS file (the cached one when its source name is known).
   virtual GFXTextureObject* createTexture(DDSFile* dds, GFXTexProfile* profile, bool deleteDDS);
   /// The texture of a bitmap, cached under the resource name when it has one.
   virtual GFXTextureObject* createTexture(GBitmap* bitmap, const String& resourceName,
                                           GFXTexProfile* profile, bool deleteBitmap);

   /// Frees the hardware texture (back-end freeTexture).
   virtual bool releaseTextureData(GFXTextureObject* texture, bool zombify);
   /// Makes the hardware texture again (back-end refreshTexture).
   virtual bool reloadTexture(GFXTextureObject* texture);

   // --- back-end operations -------------------------------------------------------------------------

   /// Makes, or remakes in place when one is given, the hardware texture; fills its size, levels,
   /// format and sRGB flag. A new object is attached to the device's resource list.
   virtual GFXTextureObject* newTextureObject(U32 height, U32 width, U32 depth, GFXFormat format,
                                              GFXTexProfile* profile, U32 mipLevels, bool forceMips = false,
                                              S32 antialiasLevel = 0, GFXTextureObject* reuse = nullptr) = 0;
   /// Uploads tightly packed pixels.
   virtual bool loadRawPixels(GFXTextureObject* texture, const void* pixels) = 0;
   /// Uploads every level the texture has from the bitmap.
   virtual bool loadFromBitmap(GFXTextureObject* texture, GBitmap* bitmap) = 0;
   virtual bool loadFromDDS(GFXTextureObject* texture, DDSFile* dds) = 0;
   /// Recreates the hardware texture after a reset, from the kept copy where there is one.
   virtual bool refreshTexture(GFXTextureObject* texture) = 0;
   virtual bool freeTexture(GFXTextureObject* texture, bool zombify) = 0;

   // --- cache, lifecycle and reload -----------------------------------------------------------------

   /// The texture cached under the name (ignoring case); null for an empty name.
   GFXTextureObject* lookupTexture(const String& name) const;
   /// Counts the texture in its profile, enters it into the name hash when named, and appends it
   /// to the list.
   void linkTexture(GFXTextureObject* texture);
   /// Takes the texture out of every cache and frees its hardware texture; nothing once dead.
   void deleteTexture(GFXTextureObject* texture);
   /// The last reference went: a named texture waits in the delete list, an anonymous one dies.
   void requestDeleteTexture(GFXTextureObject* texture);
   /// Deletes the waiting textures released at least 'secondsToLive' seconds ago and forgets the
   /// ones picked up again.
   void cleanupCache(U32 secondsToLive = 0);
   /// Drops the pooled textures that only the pool holds.
   void cleanupPool();

   /// Frees every texture for a reset or a flush.
   void zombify();
   /// Makes every texture again after zombify.
   void resurrect();
   /// Shuts down with the device: every texture is killed.
   void kill();
   /// Reads every texture loaded from a file again, in place.
   void reloadTextures();

   /// The cubemap of a DDS cube-map file, cached by path.
   GFXCubemap* createCubemap(const Korvex::Path& path);
   /// A cubemap is being destroyed: forget its cache entry.
   void removeCubemap(GFXCubemap* cubemap);

   /// Adjusts the level count and format to what the card takes for the profile.
   void validateTexParams(U32 width, U32 height, const GFXTexProfile* profile, U32& mipLevels,
                          GFXFormat& format);
   GFXTextureObject* createTextureFromBitmap(GBitmap* bitmap, const String& resourceName,
                                             GFXTexProfile* profile, bool deleteBitmap,
                                             GFXTextureObject* reuse);
   GFXTextureObject* createTextureFromDDS(DDSFile* dds, GFXTexProfile* profile, bool deleteDDS,
                                          GFXTextureObject* reuse);

   State state() const { return mState; }
   /// All live textures in creation order.
   GFXTextureObject* listHead() const { return mListHead; }
   GFXTextureObject* listTail() const { return mListTail; }
   U32 waitingForDeleteCount() const { return mToDelete.size(); }
   U32 pooledTextureCount() const;

protected:
   /// A watched source file changed: reload its texture when the path is exactly its source.
   void onFileChanged(const Korvex::Path& path);

private:
   struct Caches;

   /// Deletes a texture made for a request that failed before it was linked.
   void discardUnlinked(GFXTextureObject* texture);
   /// Loads the texture's file again into the same object.
   void refreshFromSource(GFXTextureObject* texture);
   void unlinkFromHash(GFXTextureObject* texture);
   static U32 hashBucket(const String& name);

   GFXTextureObject* mListHead = nullptr;
   GFXTextureObject* mListTail = nullptr;
   GFXTextureObject** mHashTable;
   Vector<GFXTextureObject*> mToDelete;
   Caches* mCaches;
   State mState = Living;

   static S32 smTextureReductionLevel;
};

/// The DXT5 normal-map swizzle: each four-byte pixel (r, g, b, a) becomes (0, g, 255, r), so the
/// normal's x travels in alpha, which DXT5 keeps at full precision.
class DXT5nmSwizzle : public Swizzle<U8, 4>
{
public:
   void inPlace(void* memory, dsize_t size) const override;
   void toBuffer(void* destination, const void* source, dsize_t size) const override;

   /// The one process-wide instance, made on first use.
   static const DXT5nmSwizzle* instance();
};
