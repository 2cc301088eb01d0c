/*
 * Creates, shares, reloads and frees textures, leaving hardware work to a back-end through calls
 * such as newTextureObject and freeTexture. A request by path or name first searches a hash table;
 * a miss loads a DDS file or bitmap, settles format and mip count, fills a texture and only then
 * links it into the hash chains and the list that the lifecycle calls walk. Released named
 * textures wait in mToDelete, where a lookup can revive them until cleanupCache runs; pooled ones
 * stay with their profile until cleanupPool. zombify and resurrect work as a pair, and once the
 * state is Dead, deleteTexture does nothing.
 */
#include "gfx/gfxTextureManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "core/util/chunkedHashTable.h"
#include "core/util/path.h"
#include "core/volume.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxStringEnumTranslate.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "platform/platformTime.h"

#include <algorithm>
#include <cstring>

S32 GFXTextureManager::smTextureReductionLevel = 0;

namespace
{
// Works as a pair with NoCaseEqual: keys that differ only in case must hash alike, or the table
// would search the wrong bucket and miss.
struct NoCaseHash
{
   U32 operator()(const String& text) const { return text.noCaseHash(); }
};

struct NoCaseEqual
{
   bool operator()(const String& a, const String& b) const { return a.equalsWithMode(b, String::IgnoreCase); }
};

bool isPowerOfTwo(U32 value)
{
   // A power of two has a single bit set, so clearing the lowest bit leaves 0: 64 & 63 is 0, while
   // 96 & 95 is 64. Zero would pass that test too and is ruled out first.
   return value != 0 && (value & (value - 1)) == 0;
}

/// The diagnostic name of a format for messages.
const char* formatName(GFXFormat format)
{
   // The unsigned cast turns a negative format into a large number, so one comparison guards both
   // ends of the table. Formats without an entry fall back to GFXFormatToText.
   const char* name = U32(format) < GFXFormatValueCount ? GFXStringTextureFormat[format] : nullptr;
   return name ? name : GFXFormatToText(format);
}

const char* nameOrUnknown(const String& name)
{
   return name.hasNoChars() ? "unknown" : name.chars();
}

/// Whether GBitmap::extrudeMipLevels computes the reduced levels of the format; other formats
/// keep them blank, so a texture of such a format is never reduced.
bool hasReducedLevels(GFXFormat format)
{
   switch (format)
   {
   case GFXFormatR8G8B8:
   case GFXFormatR8G8B8_SRGB:
   case GFXFormatR8G8B8A8:
   case GFXFormatR8G8B8X8:
   case GFXFormatR8G8B8A8_SRGB:
   case GFXFormatR8G8B8X8_SRGB:
   case GFXFormatR5G5B5A1:
      return true;
   default:
      return false;
   }
}

bool isDDSExtension(const String& extension)
{
   return extension.equalsWithMode("dds", String::IgnoreCase);
}

/// The path a texture is loaded from: an extension that no image kind claims (tree.diffuse) is
/// part of the file name.
Korvex::Path textureFilePath(const Korvex::Path& path)
{
   // rock.dds passes unchanged, while tree.diffuse becomes a file name with an empty extension.
   // Otherwise textureLookupName would cut the ending off, and tree.diffuse and tree.normal would
   // share one cache entry.
   const String& extension = path.extensionPart();
   if (extension.hasNoChars() || isDDSExtension(extension) || GBitmap::findRegistration(extension))
      return path;
   Korvex::Path adjusted = path;
   adjusted.setFileNamePart(path.fileNamePart() + "." + extension);
   adjusted.setExtensionPart("");
   return adjusted;
}

/// The name a texture of that (adjusted) path is cached under: the path without its extension.
String textureLookupName(const Korvex::Path& path)
{
   // With the extension gone, rock and rock.dds name the same cached texture, and whichever is
   // loaded first answers for both.
   Korvex::Path name = path;
   name.setExtensionPart("");
   return name.fullPathString();
}

/// The current device's card profiler, if any.
GFXCardProfiler* currentProfiler()
{
   GFXDevice* device = GFXDevice::get();
   return device ? device->cardProfiler() : nullptr;
}

bool queryFormat(GFXFormat format, const GFXTexProfile* profile, bool& autoMips)
{
   // autoMips goes in as the wish for device-made mip levels and comes back as the answer. Without
   // a profiler no format counts as supported and the wish is refused.
   GFXCardProfiler* profiler = currentProfiler();
   if (!profiler)
   {
      autoMips = false;
      return false;
   }
   return profiler->queryFormat(format, profile, autoMips);
}
/// A four-channel copy of a grey bitmap whose layout no texture holds as grey: 16-bit grey (a
/// GFXFormatR5G6B5 bitmap holds it, most significant byte first) and grey with alpha (alpha byte
/// first). Red, green and blue take the grey value. Null for every other bitmap.
GBitmap* greyAsFourChannels(const GBitmap& bitmap)
{
   const GFXFormat format = bitmap.getFormat();
   const bool sixteenBit = format == GFXFormatR5G6B5;
   const bool withAlpha = format == GFXFormatA8L8 || format == GFXFormatA8L8_SRGB;
   if (!sixteenBit && !withAlpha)
      return nullptr;
   const U32 width = bitmap.getWidth(), height = bitmap.getHeight();
   // The caller owns the copy. Only level 0 is filled; createTextureFromBitmap builds further
   // levels later if the texture needs them.
   GBitmap* spread = new GBitmap(width, height, false,
                                 format == GFXFormatA8L8_SRGB ? GFXFormatR8G8B8A8_SRGB : GFXFormatR8G8B8A8);
   const U8* in = bitmap.getBits(0);
   U8* out = spread->getBits(0);
   for (U32 i = 0; i < width * height; i++)
   {
      // Grey with alpha stored as 128, 200 becomes 200, 200, 200, 128. Of 16-bit grey only the
      // high byte survives: 0x12 0x34 becomes 0x12 three times with alpha 255.
      const U8 grey = sixteenBit ? in[i * 2] : in[i * 2 + 1];
      out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = grey;
      out[i * 4 + 3] = sixteenBit ? 255 : in[i * 2];
   }
   spread->setHasTransparency(bitmap.getHasTransparency());
   return spread;
}

/// A DDS file of the bitmap compressed to the DXT format (normal maps swizzled first); null, with
/// the conversion error, when that cannot be done.
DDSFile* convertThroughDDS(const GBitmap* bitmap, GFXFormat format, const GFXTexProfile* profile)
{
   DDSFile* dds = DDSFile::createFromBitmap(bitmap);
   if (dds && gfxFormatIsDXT(format))
   {
      // The swizzle has to come before the compression, because it moves bytes within four-byte
      // pixels and compressed blocks no longer have those.
      if (profile && profile->isNormalMap())
         dds->swizzle(DXT5nmSwizzle::instance());
      if (dds->compressToDXT(format))
         return dds;
   }
   // Reached when no DDS could be made, when the target is not a DXT format or when the
   // compression failed. In the first case dds is null, which delete accepts.
   Con::errorPrintf(
       "[GFXTextureManager]: Failed to change source format from %s to %s. Cannot create texture.",
       formatName(bitmap->getFormat()), formatName(format));
   delete dds;
   return nullptr;
}
} // namespace

struct GFXTextureManager::Caches
{
   /// Cubemaps by the full path of their file, compared ignoring case; no reference held.
   ChunkedHashTable<String, GFXCubemap*, NoCaseHash, NoCaseEqual> cubemaps{512};
   /// Pooled anonymous textures by profile.
   ChunkedHashTable<GFXTexProfile*, Vector<StrongRefPtr<GFXTextureObject>>> pool{512};
};

GFXTextureManager::GFXTextureManager()
    : mHashTable(new GFXTextureObject*[TextureHashSize]), mCaches(new Caches)
{
   // new[] leaves the buckets uninitialised, and chain walks stop at null, so each bucket must be
   // cleared before the first lookup.
   std::fill(mHashTable, mHashTable + TextureHashSize, nullptr);
}

GFXTextureManager::~GFXTextureManager()
{
   // Back-ends kill the manager while it is whole. Textures still linked now (held by handles)
   // must not reach back into it: they become dead without calling the back-end, which is gone.
   for (GFXTextureObject* texture = mListHead; texture;)
   {
      GFXTextureObject* next = texture->mNext;
      texture->mPrev = nullptr;
      texture->mNext = nullptr;
      texture->mDead = true;
      texture = next;
   }
   mListHead = nullptr;
   mListTail = nullptr;
   // The state must be Dead before the caches go: dropping the pool's references can destroy
   // textures, and deleteTexture then returns at once instead of using the freed table. mCaches is
   // nulled before its delete for a like reason, as removeCubemap tests it.
   mState = Dead;
   delete[] mHashTable;
   mHashTable = nullptr;
   mToDelete.clear();
   Caches* caches = mCaches;
   mCaches = nullptr;
   delete caches;
}

GFXTextureManager::EventSignal& GFXTextureManager::eventSignal()
{
   // Constructed on first use, so code that connects during static initialisation already finds it
   // ready. It is shared by all managers and outlives each device.
   static EventSignal signal;
   return signal;
}

void GFXTextureManager::registerConsoleVariables()
{
   // A new value affects textures when they are next created or read from their source; those
   // already loaded keep their size until then.
   Con::bindTypedVariable(
       "$pref::Video::textureReductionLevel", TypeS32, &smTextureReductionLevel,
       "The number of mipmap levels to drop on loaded textures to reduce video memory usage.  "
       "It will skip any textures that have been defined as not allowing down scaling.\n"
       "@ingroup GFX\n");
}

U32 GFXTextureManager::downscalePower(GFXTexProfile* profile)
{
   // A null profile permits the reduction. Negative levels count as 0, since the unsigned cast
   // would otherwise turn -1 into a huge shift.
   if (profile && !profile->canDownscale())
      return 0;
   return U32(std::max(smTextureReductionLevel, 0));
}

bool GFXTextureManager::validateTexSize(GFXTexProfile* profile, U32& width, U32& height)
{
   // Each step halves both sides: at power 2, 1024 x 512 becomes 256 x 128. This serves textures
   // created by size; bitmaps are reduced in createTextureFromBitmap and DDS files while they
   // load.
   const U32 power = downscalePower(profile);
   if (power != 0)
   {
      width >>= power;
      height >>= power;
   }
   return true;
}

U32 GFXTextureManager::pooledTextureCount() const
{
   // Counts pooled textures in use as well as idle ones.
   U32 count = 0;
   for (auto& entry : mCaches->pool)
      count += entry.value.size();
   return count;
}

// --- lookup, linking and deletion ------------------------------------------------------------------

U32 GFXTextureManager::hashBucket(const String& name)
{
   // The hash ignores case just as the comparison in lookupTexture does, so every spelling of a
   // name leads to the same chain.
   return name.noCaseHash() % TextureHashSize;
}

GFXTextureObject* GFXTextureManager::lookupTexture(const String& name) const
{
   // An empty name marks an anonymous texture, which linkTexture keeps out of the table, so such
   // requests must miss rather than share.
   if (name.hasNoChars())
      return nullptr;
   // A hit may be a texture without references that still waits in mToDelete. It is not taken off
   // the queue here; cleanupCache drops the entry once it sees a reference again.
   for (GFXTextureObject* texture = mHashTable[hashBucket(name)]; texture; texture = texture->mHashNext)
      if (texture->mTextureLookupName.equalsWithMode(name, String::IgnoreCase))
         return texture;
   return nullptr;
}

void GFXTextureManager::linkTexture(GFXTextureObject* texture)
{
   // The lookup name must be final before this call, because it selects the bucket, and
   // unlinkFromHash computes the bucket from the name again. The texture goes to the head of its
   // hash chain but to the tail of the list.
   if (texture->mProfile)
      texture->mProfile->countTexture(texture);

   if (!texture->mTextureLookupName.hasNoChars())
   {
      GFXTextureObject*& head = mHashTable[hashBucket(texture->mTextureLookupName)];
      texture->mHashNext = head;
      head = texture;
   }

   texture->mPrev = mListTail;
   texture->mNext = nullptr;
   if (mListTail)
      mListTail->mNext = texture;
   else
      mListHead = texture;
   mListTail = texture;
}

void GFXTextureManager::unlinkFromHash(GFXTextureObject* texture)
{
   if (texture->mTextureLookupName.hasNoChars())
      return;
   // link is the address of the pointer that leads to the current texture, first the bucket head
   // and then each mHashNext, so removing the head needs no special case. If the texture is not in
   // the chain, the walk ends at null and the chain stays as it was.
   GFXTextureObject** link = &mHashTable[hashBucket(texture->mTextureLookupName)];
   while (*link && *link != texture)
      link = &(*link)->mHashNext;
   if (*link)
      *link = texture->mHashNext;
   texture->mHashNext = nullptr;
}

void GFXTextureManager::deleteTexture(GFXTextureObject* texture)
{
   // After kill or destruction the list and the tables no longer describe live textures, so there
   // is no bookkeeping left to undo.
   if (mState == Dead)
      return;

   // The ends of the list move off the texture while its own mPrev and mNext are still valid.
   if (mListHead == texture)
      mListHead = texture->mNext;
   if (mListTail == texture)
      mListTail = texture->mPrev;
   unlinkFromHash(texture);

   // Counterpart of the registration made when the texture was loaded from a file. It names the
   // same path and callback; textures without a path were never registered.
   if (!texture->mPath.hasNoChars())
      Korvex::FS::removeChangeNotification(Korvex::Path(texture->mPath),
                                           {this, &GFXTextureManager::onFileChanged});

   if (texture->mProfile)
      texture->mProfile->uncountTexture(texture);
   releaseTextureData(texture, false);
}

void GFXTextureManager::requestDeleteTexture(GFXTextureObject* texture)
{
   // A named texture is stamped and queued, so a request for the same name soon afterwards finds
   // it still loaded. An anonymous one cannot be found again and is deleted at once.
   if (!texture->mTextureLookupName.hasNoChars())
   {
      texture->mDeleteTime = Platform::getTime();
      // Released, picked up by name and released again before a clean-up: one entry, or the
      // clean-up would delete it twice.
      mToDelete.push_back_unique(texture);
      return;
   }
   delete texture;
}

void GFXTextureManager::cleanupCache(U32 secondsToLive)
{
   // With 0 the cutoff is the current time, so every queued texture without references goes. With
   // 60 at time 1000 the cutoff is 940, and a texture queued at 950 stays for a later call.
   const U32 cutoff = Platform::getTime() - secondsToLive;
   for (U32 i = 0; i < mToDelete.size();)
   {
      GFXTextureObject* texture = mToDelete[i];
      if (texture->refCount() != 0)
      {
         // Picked up again by name meanwhile.
         mToDelete.erase_fast(i);
         continue;
      }
      if (texture->mDeleteTime <= cutoff)
      {
         // The entry leaves the queue before the object is deleted, so the queue never holds a
         // dangling pointer. The index does not advance after an erase, because the slot now holds
         // an entry not yet examined.
         mToDelete.erase_fast(i);
         delete texture;
         continue;
      }
      i++;
   }
}

void GFXTextureManager::cleanupPool()
{
   for (auto& entry : mCaches->pool)
   {
      Vector<StrongRefPtr<GFXTextureObject>>& textures = entry.value;
      for (U32 i = 0; i < textures.size();)
      {
         // A count of 1 is the pool's own reference, so nobody else uses the texture and erasing
         // the entry lets it go. The index advances only past entries that stay.
         if (textures[i]->refCount() == 1)
            textures.erase(i);
         else
            i++;
      }
   }
}

void GFXTextureManager::discardUnlinked(GFXTextureObject* texture)
{
   // Never linked or counted: free the hardware texture and delete the object without the
   // manager's bookkeeping.
   releaseTextureData(texture, false);
   texture->mDead = true;
   delete texture;
}

bool GFXTextureManager::releaseTextureData(GFXTextureObject* texture, bool zombify)
{
   // The flag is true from zombify, where the texture is to be rebuilt later, and false where it
   // goes for good.
   return freeTexture(texture, zombify);
}

bool GFXTextureManager::reloadTexture(GFXTextureObject* texture)
{
   return refreshTexture(texture);
}

// --- lifecycle -------------------------------------------------------------------------------------

void GFXTextureManager::zombify()
{
   // The order matters: listeners hear of it first and can let go of their textures, then idle
   // pooled and queued ones are deleted. Only what is left in the list is released as a zombie and
   // has to be rebuilt by resurrect.
   eventSignal().raise(GFXTexZombify);
   cleanupPool();
   cleanupCache(0);
   for (GFXTextureObject* texture = mListHead; texture; texture = texture->mNext)
      releaseTextureData(texture, true);
   mState = Zombie;
}

void GFXTextureManager::resurrect()
{
   // All listed textures are reloaded before the event, so listeners that rebuild their own
   // resources run after that. The state is not yet Living while they run.
   for (GFXTextureObject* texture = mListHead; texture; texture = texture->mNext)
      reloadTexture(texture);
   eventSignal().raise(GFXTexResurrect);
   mState = Living;
}

void GFXTextureManager::kill()
{
   // The queue is emptied while the state is not yet Dead, because deleteTexture would otherwise
   // skip unlinking and freeing those textures.
   cleanupCache(0);
   for (GFXTextureObject* texture = mListHead; texture;)
   {
      // The successor is read before releaseData, so the walk does not depend on the texture's
      // links afterwards.
      GFXTextureObject* next = texture->mNext;
      texture->releaseData();
      texture = next;
   }
   mListHead = nullptr;
   mListTail = nullptr;
   mCaches->cubemaps.clearAll();
   mState = Dead;
}

// --- validation ------------------------------------------------------------------------------------

void GFXTextureManager::validateTexParams(U32 width, U32 height, const GFXTexProfile* profile, U32& mipLevels,
                                          GFXFormat& format)
{
   // A count of 0 asks for a full chain. A profile without mips, or a side that is no power of
   // two, as in 300 x 256, forces a single level.
   if ((profile && profile->noMip()) || !isPowerOfTwo(width) || !isPowerOfTwo(height))
      mipLevels = 1;

   const bool compressed = profile && profile->isCompressed();
   // The profile's compressed format is tried first. Device-made mips are requested only for
   // uncompressed formats, and only when a full chain is wanted.
   GFXFormat testFormat = compressed ? profile->compressedFormat() : format;
   bool autoMips = !compressed && mipLevels == 0;

   if (!queryFormat(testFormat, profile, autoMips))
   {
      // The second attempt starts from the format the caller asked for, not the compressed one,
      // and widens alpha-only and three-byte formats to four bytes. autoMips is set again because
      // the first query may have cleared it.
      testFormat = format;
      autoMips = mipLevels == 0;
      if (testFormat == GFXFormatA8)
         testFormat = GFXFormatR8G8B8A8;
      else if (testFormat == GFXFormatR8G8B8)
         testFormat = GFXFormatR8G8B8X8;
      else if (testFormat == GFXFormatR8G8B8_SRGB)
         testFormat = GFXFormatR8G8B8X8_SRGB;
      if (!queryFormat(testFormat, profile, autoMips))
      {
         Con::errorPrintf("Format %s not supported with specified profile.", formatName(format));
         return;
      }
   }

   format = testFormat;

   // When the device does not make the levels, they are counted here: 256 x 64 is halved eight
   // times until both sides are 1, the shorter one waiting at 1, which gives 9 levels. With
   // device-made mips the count stays 0.
   if (mipLevels == 0 && !autoMips)
   {
      U32 w = std::max(width, 1u);
      U32 h = std::max(height, 1u);
      mipLevels = 1;
      do
      {
         w = std::max(w >> 1, 1u);
         h = std::max(h >> 1, 1u);
         mipLevels++;
      } while (w > 1 || h > 1);
   }
}

// --- creation ----------------------------------------------------------------------------------------

GFXTextureObject* GFXTextureManager::createTexture(U32 width, U32 height, GFXFormat format,
                                                   GFXTexProfile* profile, U32 mipLevels, S32 antialiasLevel)
{
   // Size, format and mip count are settled before the pool is searched, so the comparison uses
   // final values: a request for R8G8B8 that was widened to R8G8B8X8 can match a pooled texture of
   // the wider format.
   validateTexSize(profile, width, height);
   validateTexParams(width, height, profile, mipLevels, format);

   const bool pooled = profile && profile->isPooled();
   if (pooled)
   {
      // A pooled texture is free when the pool holds its only reference. It is handed out without
      // clearing, so the caller must not count on its contents.
      if (auto* entry = mCaches->pool.find(profile))
         for (const StrongRefPtr<GFXTextureObject>& texture : entry->value)
            if (texture->refCount() == 1 && texture->mFormat == format && texture->getWidth() == width &&
                texture->getHeight() == height && texture->mMipLevels == mipLevels &&
                texture->mAntialiasLevel == U32(antialiasLevel))
               return texture;
   }

   GFXTextureObject* texture =
       newTextureObject(height, width, 0, format, profile, mipLevels, false, antialiasLevel, nullptr);
   if (!texture)
   {
      Con::errorPrintf("GFXTextureManager - failed to create anonymous texture.");
      return nullptr;
   }

   // The pool's strong reference keeps the texture alive after its users let go, ready for the
   // next matching request, until cleanupPool removes it.
   if (pooled)
      mCaches->pool.insertUnique(profile, {}).first->value.push_back(texture);

   texture->mBitmapSize = {width, height, 0};
   texture->mAntialiasLevel = U32(antialiasLevel);
   linkTexture(texture);
   return texture;
}

GFXTextureObject* GFXTextureManager::createTexture(U32 width, U32 height, U32 depth, void* pixels,
                                                   GFXFormat format, GFXTexProfile* profile)
{
   // Size and format are used just as given, without reduction or validation, and there is one mip
   // level. newTextureObject takes the height before the width.
   GFXTextureObject* texture = newTextureObject(height, width, depth, format, profile, 1, false, 0, nullptr);
   if (!texture)
   {
      Con::errorPrintf("GFXTextureManager - failed to create anonymous texture.");
      return nullptr;
   }
   // The pixels are loaded before linking, so a failure can be undone by discardUnlinked without
   // touching the list or the profile's counts.
   if (!loadRawPixels(texture, pixels))
   {
      Con::errorPrintf("GFXTextureManager - failed to load volume texture");
      discardUnlinked(texture);
      return nullptr;
   }
   texture->mBitmapSize = {width, height, depth};
   linkTexture(texture);
   return texture;
}

GFXTextureObject* GFXTextureManager::createTexture(U32 width, U32 height, void* pixels, GFXFormat format,
                                                   GFXTexProfile* profile)
{
   GBitmap* bitmap = new GBitmap(width, height, false, format);
   if (!bitmap->getBits())
   {
      delete bitmap;
      return nullptr;
   }
   // The source must hold tightly packed rows: 16 x 16 at 4 bytes per pixel reads 1024 bytes. The
   // bitmap is then handed over, so it is either kept by the texture or deleted.
   std::memcpy(bitmap->getBits(), pixels, size_t(width) * height * bitmap->getBytesPerPixel());
   return createTexture(bitmap, String(), profile, true);
}

GFXTextureObject* GFXTextureManager::createTexture(DDSFile* dds, GFXTexProfile* profile, bool deleteDDS)
{
   // The file's source name serves as the cache name. On a hit a handed-over file is not needed
   // and is deleted here; otherwise createTextureFromDDS takes over that duty.
   if (!dds->mSourceName.hasNoChars())
      if (GFXTextureObject* cached = lookupTexture(dds->mSourceName))
      {
         if (deleteDDS)
            delete dds;
         return cached;
      }
   return createTextureFromDDS(dds, profile, deleteDDS, nullptr);
}

GFXTextureObject* GFXTextureManager::createTexture(GBitmap* bitmap, const String& resourceName,
                                                   GFXTexProfile* profile, bool deleteBitmap)
{
   // On a hit neither the pixels nor the profile of this request are looked at; a handed-over
   // bitmap is still deleted, as the caller expects.
   if (GFXTextureObject* cached = lookupTexture(resourceName))
   {
      if (deleteBitmap)
         delete bitmap;
      return cached;
   }
   return createTextureFromBitmap(bitmap, resourceName, profile, deleteBitmap, nullptr);
}

GFXTextureObject* GFXTextureManager::createTexture(const Korvex::Path& requested, GFXTexProfile* profile)
{
   const Korvex::Path path = textureFilePath(requested);
   const String lookupName = textureLookupName(path);
   // Only names are compared, so a texture first loaded with another profile is returned as it is.
   if (GFXTextureObject* cached = lookupTexture(lookupName))
      return cached;

   const U32 scalePower = downscalePower(profile);
   GFXTextureObject* texture = nullptr;
   Korvex::Path loadedPath;

   if (Korvex::FS::fileExists(path))
   {
      if (isDDSExtension(path.extensionPart()))
      {
         // The reduction is passed to the DDS loader, and createTextureFromDDS does not apply it
         // again. The resource owns the file, hence the false for deletion below.
         Resource<DDSFile> dds = DDSFile::load(path, scalePower);
         if (!dds.isNull())
            texture = createTexture(dds.getPointer(), profile, false);
      }
      else
      {
         Resource<GBitmap> bitmap = GBitmap::load(path);
         if (!bitmap.isNull())
            texture = createTexture(bitmap.getPointer(), lookupName, profile, false);
      }
      loadedPath = path;
   }
   else
   {
      // Looks for a DDS file in place of the missing one. The name tree.diffuse is parsed as file
      // tree with extension diffuse, so the ending is first put back into the file name; the
      // result is tree.diffuse.dds and not tree.dds.
      Korvex::Path ddsPath(lookupName);
      if (!ddsPath.extensionPart().hasNoChars())
         ddsPath.setFileNamePart(ddsPath.fileNamePart() + "." + ddsPath.extensionPart());
      ddsPath.setExtensionPart("dds");
      if (Korvex::FS::fileExists(ddsPath))
      {
         Resource<DDSFile> dds = DDSFile::load(ddsPath, scalePower);
         if (!dds.isNull())
         {
            texture = createTexture(dds.getPointer(), profile, false);
            loadedPath = ddsPath;
         }
      }
   }

   if (!texture)
   {
      // Also reached when a file was found above but gave no texture. The path is taken from the
      // resource, so the change notification follows the file the bitmap reports as its source.
      Resource<GBitmap> bitmap = GBitmap::load(path);
      if (!bitmap.isNull())
      {
         texture = createTexture(bitmap.getPointer(), lookupName, profile, false);
         loadedPath = bitmap.path();
      }
   }

   if (texture)
   {
      // A path makes the texture reloadable: reloadTextures skips textures without one, and
      // onFileChanged compares against it.
      texture->mPath = loadedPath.fullPathString();
      Korvex::FS::addChangeNotification(loadedPath, {this, &GFXTextureManager::onFileChanged});
   }
   return texture;
}

GFXTextureObject* GFXTextureManager::createTextureFromBitmap(GBitmap* bitmap, const String& resourceName,
                                                             GFXTexProfile* profile, bool deleteBitmap,
                                                             GFXTextureObject* reuse)
{
   // Without 'reuse' a new texture is made and linked; with it, as in refreshFromSource, the same
   // object is filled again, so handles to it stay valid. 'working' is the bitmap that gets
   // loaded: the caller's own, or a copy that 'reduced' owns.
   const U32 scalePower = downscalePower(profile);
   U32 width = std::max(bitmap->getWidth(), 1u);
   U32 height = std::max(bitmap->getHeight(), 1u);

   GBitmap* working = bitmap;
   GBitmap* reduced = nullptr;
   if (scalePower != 0 && isPowerOfTwo(width) && isPowerOfTwo(height) &&
       hasReducedLevels(bitmap->getFormat()))
   {
      // The reduced image is one of the bitmap's own mip levels: 256 x 256 at power 2 takes level
      // 2, which is 64 x 64. The minimum stops at the smallest level when the bitmap has fewer
      // than the power asks for.
      bitmap->extrudeMipLevels(false);
      const U32 level = std::min(scalePower, bitmap->getNumMipLevels() - 1);
      width = bitmap->getWidth(level);
      height = bitmap->getHeight(level);
      reduced = new GBitmap(width, height, false, bitmap->getFormat());
      std::memcpy(reduced->getBits(), bitmap->getBits(level), reduced->getByteSize());
      reduced->setHasTransparency(bitmap->getHasTransparency());
      working = reduced;
   }
   // None of the grey layouts is listed in hasReducedLevels, so such a bitmap arrives here at full
   // size and its four-channel copy keeps that size.
   if (GBitmap* spread = greyAsFourChannels(*working))
   {
      delete reduced;
      reduced = spread;
      working = spread;
   }

   // A bitmap handed over ('deleteBitmap') that the texture keeps is taken, not copied.
   bool bitmapTaken = false;
   // Every return from here on passes through this, so the temporary copy and a handed-over bitmap
   // are freed on failure as on success, except for a bitmap the texture now owns.
   auto finish = [&](GFXTextureObject* result)
   {
      delete reduced;
      if (deleteBitmap && !bitmapTaken)
         delete bitmap;
      return result;
   };

   U32 mipLevels = 0;
   GFXFormat format = working->getFormat();
   validateTexParams(width, height, profile, mipLevels, format);

   GFXTextureObject* texture = reuse;
   // A reused texture that still fits in size and format is refilled directly; otherwise it is
   // given to newTextureObject together with the new parameters.
   if (!reuse || reuse->getWidth() != width || reuse->getHeight() != height || reuse->mFormat != format)
      texture = newTextureObject(height, width, 0, format, profile, mipLevels, false, 0, reuse);
   if (!texture)
   {
      Con::errorPrintf("GFXTextureManager - failed to create texture (1) for '%s'",
                       nameOrUnknown(resourceName));
      return finish(nullptr);
   }

   if (texture->mMipLevels > 1 && working->getNumMipLevels() == 1 && working->getFormat() != GFXFormatA8 &&
       isPowerOfTwo(working->getWidth()) && isPowerOfTwo(working->getHeight()) &&
       !(profile && profile->noMip()))
      working->extrudeMipLevels(false);

   DDSFile* dds = nullptr;
   bool loaded = false;
   // setFormat runs only when the formats differ and converts the bitmap in place, so a bitmap
   // stored further down is the converted one.
   if (working->getFormat() == format || working->setFormat(format))
      loaded = loadFromBitmap(texture, working);
   else
   {
      // Three-byte pixels cannot be compressed in the bitmap: they go through a DDS file.
      dds = convertThroughDDS(working, format, texture->mProfile);
      if (!dds)
      {
         // A reused texture is still linked and may be held by handles, so only a newly made one
         // may be discarded.
         if (texture != reuse)
            discardUnlinked(texture);
         return finish(nullptr);
      }
      loaded = loadFromDDS(texture, dds);
   }

   if (!loaded)
   {
      Con::errorPrintf("GFXTextureManager - failed to load GBitmap for '%s'", nameOrUnknown(resourceName));
      delete dds;
      if (texture != reuse)
         discardUnlinked(texture);
      return finish(nullptr);
   }

   // Set before linkTexture, which chooses the hash bucket by this name.
   texture->mTextureLookupName = resourceName;
   texture->mBitmapSize = {width, height, 0};
   if (profile && profile->doStoreBitmap())
   {
      // Copies kept by an earlier load are freed first. The texture then owns one source: the DDS
      // file if the conversion needed it, the caller's bitmap if it was handed over and used
      // unchanged in size and layout, or else a copy.
      delete texture->mBitmap;
      delete texture->mDDS;
      bitmapTaken = !dds && deleteBitmap && working == bitmap;
      texture->mBitmap = dds ? nullptr : bitmapTaken ? bitmap : new GBitmap(*working);
      texture->mDDS = dds;
   }
   else
      delete dds;

   // A reused texture is already in the list; linking it again would count it twice and break the
   // chains.
   if (!reuse)
      linkTexture(texture);
   // Must be read before finish, which may delete the bitmap that 'working' points to.
   texture->mHasTransparency = working->getHasTransparency();
   return finish(texture);
}

GFXTextureObject* GFXTextureManager::createTextureFromDDS(DDSFile* dds, GFXTexProfile* profile,
                                                          bool deleteDDS, GFXTextureObject* reuse)
{
   // This refers into the DDS file, so it must not be used once finish has deleted the file.
   const String& name = dds->mSourceName;
   auto finish = [&](GFXTextureObject* result)
   {
      if (deleteDDS)
         delete dds;
      return result;
   };

   U32 mipLevels = dds->getMipLevels();
   GFXFormat format = dds->getFormat();
   const U32 width = std::max(dds->getWidth(), 1u);
   const U32 height = std::max(dds->getHeight(), 1u);
   validateTexParams(height, width, profile, mipLevels, format);
   // The file's data is loaded as stored, so a substituted format cannot be honoured. This
   // happens, for example, when the profile asks for a supported compressed format other than the
   // file's.
   if (format != dds->getFormat())
   {
      Con::errorPrintf("GFXTextureManager - failed to validate texture parameters for DDS file '%s'",
                       name.chars());
      return finish(nullptr);
   }

   GFXTextureObject* texture = reuse;
   // Unlike for bitmaps, the mip count must match as well: the file brings its own levels, and an
   // edited file may have more or fewer.
   if (!reuse || reuse->getWidth() != width || reuse->getHeight() != height || reuse->mFormat != format ||
       reuse->mMipLevels != mipLevels)
      texture = newTextureObject(height, width, 0, format, profile, mipLevels, true, 0, reuse);
   if (!texture)
   {
      Con::errorPrintf("GFXTextureManager - failed to create texture (1) for '%s' DDSFile.", name.chars());
      return finish(nullptr);
   }

   if (!loadFromDDS(texture, dds))
   {
      Con::errorPrintf("GFXTextureManager - failed to load DDS for '%s'", name.chars());
      if (texture != reuse)
         discardUnlinked(texture);
      return finish(nullptr);
   }

   texture->mTextureLookupName = name;
   texture->mBitmapSize = {width, height, 0};
   if (profile && profile->doStoreBitmap())
   {
      // The texture keeps a copy even of a handed-over file, because finish deletes the original.
      delete texture->mBitmap;
      texture->mBitmap = nullptr;
      delete texture->mDDS;
      texture->mDDS = new DDSFile(*dds);
   }
   if (!reuse)
      linkTexture(texture);
   texture->mHasTransparency = dds->getHasTransparency();
   return finish(texture);
}

// --- reload ------------------------------------------------------------------------------------------

void GFXTextureManager::refreshFromSource(GFXTextureObject* texture)
{
   // The file is read into the same texture object with the reduction level in force now. If it
   // cannot be read, the texture keeps what it had.
   const Korvex::Path path(texture->mPath);
   if (isDDSExtension(path.extensionPart()))
   {
      Resource<DDSFile> dds = DDSFile::load(path, downscalePower(texture->mProfile));
      if (!dds.isNull())
         createTextureFromDDS(dds.getPointer(), texture->mProfile, false, texture);
      return;
   }
   Resource<GBitmap> bitmap = GBitmap::load(path);
   if (!bitmap.isNull())
      createTextureFromBitmap(bitmap.getPointer(), texture->mTextureLookupName, texture->mProfile, false,
                              texture);
}

void GFXTextureManager::reloadTextures()
{
   // Refilling does not link or unlink anything here, so the list can be walked directly. Textures
   // made from memory have no path and are passed over.
   for (GFXTextureObject* texture = mListHead; texture; texture = texture->mNext)
      if (!texture->mPath.hasNoChars())
         refreshFromSource(texture);
}

void GFXTextureManager::onFileChanged(const Korvex::Path& path)
{
   // The lookup ignores the extension and can find a texture loaded from a sibling file. The full
   // path decides: a change to rock.png leaves a texture that came from rock.dds alone.
   GFXTextureObject* texture = lookupTexture(textureLookupName(path));
   if (!texture || texture->mPath != path.fullPathString())
      return;
   Con::errorPrintf("[GFXTextureManager::_onFileChanged] : File changed [%s]", path.fullPathString().chars());
   refreshFromSource(texture);
}

// --- cubemaps ------------------------------------------------------------------------------------------

GFXCubemap* GFXTextureManager::createCubemap(const Korvex::Path& path)
{
   // The key keeps the extension, unlike texture names. Since the table holds no reference, a
   // cubemap must be taken out through removeCubemap before it dies, or a later hit would return a
   // dangling pointer.
   const String& key = path.fullPathString();
   if (auto* entry = mCaches->cubemaps.find(key))
      return entry->value;
   if (!isDDSExtension(path.extensionPart()))
      return nullptr;

   // There is no profile that could forbid it, so the global reduction level applies to cubemaps.
   Resource<DDSFile> dds = DDSFile::load(path, downscalePower(nullptr));
   if (dds.isNull() || !dds->isCubemap())
      return nullptr;
   GFXDevice* device = GFXDevice::get();
   GFXCubemap* cubemap = device ? device->newCubemap() : nullptr;
   if (!cubemap)
      return nullptr;
   cubemap->initStaticFromDDS(dds.getPointer());
   // removeCubemap finds the entry by this path, so it must be the same string as the key.
   cubemap->setPath(key);
   mCaches->cubemaps.insertUnique(key, cubemap);
   return cubemap;
}

void GFXTextureManager::removeCubemap(GFXCubemap* cubemap)
{
   // Cubemaps can outlive the manager's caches; after kill or during destruction there is no entry
   // left to remove.
   if (mState == Dead || !mCaches)
      return;
   auto* entry = mCaches->cubemaps.find(cubemap->getPath());
   // The pointer is compared too, so a cubemap that merely has the same path does not evict the
   // one that is cached.
   if (entry && entry->value == cubemap)
      mCaches->cubemaps.erase(cubemap->getPath());
}

// --- the DXT5 normal-map swizzle ------------------------------------------------------------------------

void DXT5nmSwizzle::inPlace(void* memory, dsize_t size) const
{
   // Red moves to alpha, which DXT5 stores apart from the colour, and green stays: 128, 64, 200,
   // 255 becomes 0, 64, 255, 128. The old blue and alpha are lost. Bytes after the last whole
   // pixel are left alone, so with size 10 the last two do not change.
   U8* pixel = static_cast<U8*>(memory);
   for (dsize_t i = 0; i + 4 <= size; i += 4, pixel += 4)
   {
      // Saved first, because the next line overwrites it.
      const U8 red = pixel[0];
      pixel[0] = 0;
      pixel[2] = 255;
      pixel[3] = red;
   }
}

void DXT5nmSwizzle::toBuffer(void* destination, const void* source, dsize_t size) const
{
   // Gives the same result as inPlace but leaves the source untouched. The buffers must not
   // overlap: out[0] is cleared before in[0] is read, so red would be lost.
   U8* out = static_cast<U8*>(destination);
   const U8* in = static_cast<const U8*>(source);
   for (dsize_t i = 0; i + 4 <= size; i += 4, out += 4, in += 4)
   {
      out[0] = 0;
      out[1] = in[1];
      out[2] = 255;
      out[3] = in[0];
   }
}

const DXT5nmSwizzle* DXT5nmSwizzle::instance()
{
   // One shared object without changing state, created on first use; callers must not delete it.
   static const DXT5nmSwizzle sInstance;
   return &sInstance;
}

// --- script functions ----------------------------------------------------------------------------------

namespace
{
GFXTextureManager* currentTextureManager()
{
   // Null without an error message when there is no device, so the script functions below then do
   // nothing.
   GFXDevice* device = GFXDevice::get();
   return device ? device->getTextureManager() : nullptr;
}
} // namespace

// clang-format off
DefineEngineFunction(cleanupTexturePool, void, (), ,
   "Release the unused pooled textures in texture manager freeing up video memory.\n@ingroup GFX\n")
{
   if (GFXTextureManager* manager = currentTextureManager())
      manager->cleanupPool();
}

DefineEngineFunction(flushTextureCache, void, (), ,
   "Releases all textures and resurrects the texture manager.\n@ingroup GFX\n")
{
   if (GFXTextureManager* manager = currentTextureManager())
   {
      // The pair must stay together: after zombify the remaining textures have given up their
      // hardware data, and resurrect asks the back-end to rebuild them.
      manager->zombify();
      manager->resurrect();
   }
}

DefineEngineFunction(reloadTextures, void, (), , "Reload all the textures from disk.\n@ingroup GFX\n")
{
   // Works from the source files, so textures made from memory keep their contents.
   if (GFXTextureManager* manager = currentTextureManager())
      manager->reloadTextures();
}
// clang-format on
