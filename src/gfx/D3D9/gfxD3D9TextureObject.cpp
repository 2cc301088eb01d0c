/*
 * Creates Direct3D 9 textures, volumes and surfaces for the engine's texture objects, fills them
 * from bitmaps, DDS files or raw pixels, and lets the CPU read them back. The manager picks the
 * memory pool from the profile in createD3DTexture, and that choice, kept in mIsManaged, later
 * decides what a device reset must release and rebuild. A reset runs releaseForReset, then
 * resurrect, which goes through refreshTexture back into createD3DTexture and the load methods.
 * Each lock must be paired with unlockLevel, because a texture object holds a single locked
 * rectangle.
 */
#include "gfx/D3D9/gfxD3D9TextureObject.h"

#include "core/util/consoleSeam.h"
#include "core/util/swizzle.h"
#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mRect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
/// The Direct3D format of a GFX format; D3DFMT_UNKNOWN for one Direct3D 9 cannot hold.
D3DFORMAT d3dFormatOf(GFXFormat format)
{
   // The range test must come before the table lookup, since GFXFormat_COUNT and anything above it
   // would index past the table.
   if (format >= GFXFormat_COUNT)
      return D3DFMT_UNKNOWN;
   const U32 value = GFXD3D9TextureFormat[format];
   // The table has two different markers for entries without a usable format; both fold into
   // D3DFMT_UNKNOWN, so callers test for one value only.
   if (value == GFXD3D9EnumTranslate::Unsupported || value == GFXD3D9EnumTranslate::Unassigned)
      return D3DFMT_UNKNOWN;
   return D3DFORMAT(value);
}

/// Rows of memory a level of the format has: rows of 4 x 4 blocks for block formats.
U32 memoryRows(GFXFormat format, U32 height)
{
   // Rounds up to whole blocks: a block-compressed level 5 pixels high has (5 + 3) / 4 = 2 rows,
   // and one 1 or 2 pixels high still has 1.
   return gfxFormatIsDXT(format) ? std::max<U32>(1, (height + 3) / 4) : height;
}
} // namespace

// --- texture object --------------------------------------------------------------------------------

GFXD3D9TextureObject::GFXD3D9TextureObject(GFXDevice* device, GFXTexProfile* profile)
    : GFXTextureObject(device, profile)
{
}

GFXD3D9TextureObject::~GFXD3D9TextureObject()
{
   // Kill first so the manager never sees a half-destroyed texture.
   releaseData();
   // Releases the Direct3D objects whatever releaseData did with them; a managed texture that was
   // freed with 'zombify' still holds its own at that point.
   releaseD3D();
}

// A texture has either a 2D or a volume object, so the order of the test does not matter. The
// result is null for depth targets, which have only a surface, and after a failed creation.
IDirect3DBaseTexture9* GFXD3D9TextureObject::getTex() const
{
   if (mD3DTexture)
      return mD3DTexture;
   return mD3DVolume;
}

// Clears all three kinds because the callers do not know which were made: a multisampled render
// target has a texture and a surface at once, a depth target only a surface.
void GFXD3D9TextureObject::releaseD3D()
{
   GFXD3D9Device::releaseD3DObject(mD3DTexture);
   GFXD3D9Device::releaseD3DObject(mD3DVolume);
   GFXD3D9Device::releaseD3DObject(mD3DSurface);
}

// Render targets sit in the default pool and cannot be locked directly, so their pixels are first
// copied to a system-memory texture and that one is locked; 'mipLevel' and 'rect' are ignored for
// them. Other textures are locked in place. On any failure the result is null and mLocked stays
// false, so no unlock is due.
GFXLockedRect* GFXD3D9TextureObject::lock(U32 mipLevel, RectI* rect)
{
   // A second lock would overwrite mLockedRect, which the first caller still reads through.
   if (mLocked)
   {
      Con::errorPrintf("GFXD3D9TextureObject::lock - the texture is already locked");
      return nullptr;
   }
   D3DLOCKED_RECT locked;
   if (mProfile && mProfile->isRenderTarget())
   {
      if (!mD3DTexture)
         return nullptr;
      // GetRenderTargetData needs a system-memory destination of the same size and format. The
      // copy is kept between locks and replaced only when the size changes; it gets one level and
      // no antialiasing.
      if (!mLockTex || mLockTex->getWidth() != getWidth() || mLockTex->getHeight() != getHeight())
      {
         char description[128];
         std::snprintf(description, sizeof(description), "%s() - mLockTex (line %d)",
                       "GFXD3D9TextureObject::lock", 61);
         mLockTex.assignNew(getWidth(), getHeight(), mFormat, &GFXSystemMemProfile, description, 1, 0);
      }
      GFXD3D9TextureObject* copy = static_cast<GFXD3D9TextureObject*>(mLockTex.get());
      if (!copy || !copy->mD3DTexture)
         return nullptr;
      IDirect3DSurface9* source = nullptr;
      IDirect3DSurface9* dest = nullptr;
      // GetSurfaceLevel adds a reference to each surface. Both are released right after the copy,
      // before its result is tested, so the failure path leaks nothing.
      mD3DTexture->GetSurfaceLevel(0, &source);
      copy->mD3DTexture->GetSurfaceLevel(0, &dest);
      const HRESULT hr = static_cast<GFXD3D9Device*>(mDevice)->d3dDevice()->GetRenderTargetData(source, dest);
      GFXD3D9Device::releaseD3DObject(source);
      GFXD3D9Device::releaseD3DObject(dest);
      if (FAILED(hr))
         return nullptr;
      // Locks the copy's Direct3D texture directly rather than through its own lock(), so the
      // copy's mLocked flag stays false and unlockLevel has to unlock it the same way.
      if (FAILED(copy->mD3DTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
         return nullptr;
      mLockedLevel = 0;
   }
   else
   {
      if (!mD3DTexture)
         return nullptr;
      RECT area;
      RECT* areaPointer = nullptr;
      if (rect)
      {
         // A Direct3D rectangle has exclusive right and bottom edges: point (4, 8) with extent
         // (16, 32) becomes left 4, top 8, right 20, bottom 40. The returned bits then start at
         // the rectangle's first pixel, not at the level's.
         area.left = rect->point.x;
         area.top = rect->point.y;
         area.right = rect->point.x + rect->extent.x;
         area.bottom = rect->point.y + rect->extent.y;
         areaPointer = &area;
      }
      if (FAILED(mD3DTexture->LockRect(mipLevel, &locked, areaPointer, 0)))
         return nullptr;
      mLockedLevel = mipLevel;
   }
   mLocked = true;
   mLockedRect.pitch = locked.Pitch;
   mLockedRect.bits = static_cast<U8*>(locked.pBits);
   return &mLockedRect;
}

// For textures other than render targets the caller must pass the level it locked, because the
// argument is used and not mLockedLevel. Without a lock the call does nothing.
void GFXD3D9TextureObject::unlockLevel(U32 mipLevel)
{
   if (!mLocked)
      return;
   if (mProfile && mProfile->isRenderTarget())
   {
      GFXD3D9TextureObject* copy = static_cast<GFXD3D9TextureObject*>(mLockTex.get());
      if (copy && copy->mD3DTexture)
         copy->mD3DTexture->UnlockRect(0);
   }
   else if (mD3DTexture)
      mD3DTexture->UnlockRect(mipLevel);
   mLocked = false;
}

// Copies level 0 into the bitmap and swaps red and blue on the way, as Direct3D keeps these
// formats in the byte order blue, green, red, alpha. Format and size are checked before locking,
// so a refused bitmap costs no copy from the card.
bool GFXD3D9TextureObject::readIntoBitmap(GBitmap* bitmap)
{
   if (!bitmap || (mFormat != GFXFormatR8G8B8A8 && mFormat != GFXFormatR8G8B8X8))
      return false;
   const U32 width = getWidth();
   const U32 height = getHeight();
   if (bitmap->getWidth() != width || bitmap->getHeight() != height || bitmap->getBytesPerPixel() != 4)
   {
      Con::errorPrintf(
          "GFXD3D9TextureObject::readIntoBitmap - the bitmap is not %u x %u with four bytes a pixel", width,
          height);
      return false;
   }
   bitmap->setHasTransparency(mHasTransparency);
   GFXLockedRect* locked = lock();
   if (!locked)
      return false;
   const bool noAlpha = mFormat == GFXFormatR8G8B8X8;
   U8* out = bitmap->getBits(0);
   for (U32 y = 0; y < height; ++y)
   {
      // Each row is found through the pitch, since locked rows may be padded beyond width * 4
      // bytes, while 'out' runs on without gaps.
      const U8* row = locked->bits + std::size_t(y) * locked->pitch;
      for (U32 x = 0; x < width; ++x, out += 4)
      {
         const U8* pixel = row + std::size_t(x) * 4;
         // The stored bytes 10, 20, 30, 40 come out as 30, 20, 10, 40. For R8G8B8X8 the fourth
         // byte has no meaning, so 255 is written and the bitmap is opaque.
         out[0] = pixel[2];
         out[1] = pixel[1];
         out[2] = pixel[0];
         out[3] = noAlpha ? 255 : pixel[3];
      }
   }
   unlockLevel();
   return true;
}

// Direct3D 9 refuses to reset a device while default-pool objects exist. Managed textures are left
// alone because the runtime keeps a system-memory copy and restores them itself.
void GFXD3D9TextureObject::releaseForReset()
{
   if (!mIsManaged)
      releaseD3D();
}

void GFXD3D9TextureObject::resurrect()
{
   // Managed textures kept their objects through the reset, and a dead texture must not get new
   // ones.
   if (mIsManaged || mDead)
      return;
   if (GFXTextureManager* manager = mDevice->getTextureManager())
      manager->refreshTexture(this);
}

// --- manager ---------------------------------------------------------------------------------------

GFXD3D9TextureManager::GFXD3D9TextureManager(GFXD3D9Device* device) : mDevice(device)
{
   // The device must already exist when the manager is constructed; the capabilities are read once
   // here.
   device->d3dDevice()->GetDeviceCaps(&mCaps);
}

bool GFXD3D9TextureManager::autoMipsAllowed()
{
   // Without a device or a profiler the answer is yes, the same as the default of the profiler
   // query.
   GFXCardProfiler* profiler = GFXDevice::get() ? GFXDevice::get()->cardProfiler() : nullptr;
   return !profiler || profiler->queryOrDefault("autoMipMapLevel", 1) != 0;
}

GFXTextureObject* GFXD3D9TextureManager::newTextureObject(U32 height, U32 width, U32 depth, GFXFormat format,
                                                          GFXTexProfile* profile, U32 mipLevels,
                                                          bool forceMips, S32 antialiasLevel,
                                                          GFXTextureObject* reuse)
{
   // Reusing an object keeps its address, so whoever holds it sees the new texture. Its old
   // Direct3D objects go first, as createD3DTexture would overwrite the pointers. Only a new
   // object is attached to the device. The object is returned even when creation failed; its size
   // is then empty.
   GFXD3D9TextureObject* texture = static_cast<GFXD3D9TextureObject*>(reuse);
   if (texture)
      texture->releaseD3D();
   else
   {
      texture = new GFXD3D9TextureObject(mDevice, profile);
      texture->attachToDevice(mDevice);
   }
   createD3DTexture(texture, height, width, depth, format, profile, mipLevels, forceMips, antialiasLevel);
   return texture;
}

// Expects a texture whose Direct3D objects are already released. Works out pool and usage, creates
// the volume, depth surface or 2D texture, and records what the runtime really made. On failure
// the size is set to an empty extent, which is the only sign besides the console message.
void GFXD3D9TextureManager::createD3DTexture(GFXD3D9TextureObject* texture, U32 height, U32 width, U32 depth,
                                             GFXFormat format, GFXTexProfile* profile, U32 mipLevels,
                                             bool forceMips, S32 antialiasLevel)
{
   IDirect3DDevice9* device = mDevice->d3dDevice();
   const bool autoMips = autoMipsAllowed();

   texture->mProfile = profile;
   texture->mIsSRGB = gfxFormatIsSRGB(format);
   // The device-default value -1 is stored as 4294967295; refreshTexture casts it back to S32 and
   // gets -1 again, so a rebuilt texture follows the device's current multisampling.
   texture->mAntialiasLevel = U32(antialiasLevel);
   const D3DFORMAT d3dFormat = d3dFormatOf(format);

   // Later tests override earlier ones for the pool, while the usage flags add up. Direct3D 9 does
   // not accept dynamic, render-target or depth usage in the managed pool, so each of these moves
   // the texture to the default pool; system memory is tested last and wins.
   D3DPOOL pool = D3DPOOL_MANAGED;
   DWORD usage = 0;
   if (profile)
   {
      if (profile->isDynamic())
      {
         usage = D3DUSAGE_DYNAMIC;
         pool = D3DPOOL_DEFAULT;
      }
      if (profile->isRenderTarget())
      {
         usage |= D3DUSAGE_RENDERTARGET;
         pool = D3DPOOL_DEFAULT;
      }
      if (profile->isZTarget())
      {
         usage |= D3DUSAGE_DEPTHSTENCIL;
         pool = D3DPOOL_DEFAULT;
      }
      if (profile->isSystemMemory())
         pool = D3DPOOL_SYSTEMMEM;
   }
   const bool systemMemory = profile && profile->isSystemMemory();
   // Automatic mip generation is asked for only when the caller wants the full chain (0 levels).
   // It is not valid for system-memory or volume textures.
   if (autoMips && !forceMips && !systemMemory && mipLevels == 0 && depth == 0)
      usage |= D3DUSAGE_AUTOGENMIPMAP;
   texture->mIsManaged = pool == D3DPOOL_MANAGED;

   if (d3dFormat == D3DFMT_UNKNOWN)
   {
      Con::errorPrintf("GFXD3D9TextureManager::createD3DTexture - format %d has no Direct3D 9 form",
                       S32(format));
      texture->mTextureSize = GFXTextureObject::Extent();
      return;
   }

   // Volumes are never antialiased and finish here. The level count is read back because
   // 'mipLevels' may be 0, which asks for the whole chain.
   if (depth > 0)
   {
      if (FAILED(device->CreateVolumeTexture(width, height, depth, mipLevels, usage, d3dFormat, pool,
                                             &texture->mD3DVolume, nullptr)))
      {
         Con::errorPrintf(
             "GFXD3D9TextureManager::createD3DTexture - could not make a %u x %u x %u volume texture", width,
             height, depth);
         texture->mTextureSize = GFXTextureObject::Extent();
         return;
      }
      texture->mTextureSize.x = width;
      texture->mTextureSize.y = height;
      texture->mTextureSize.z = depth;
      texture->mMipLevels = texture->mD3DVolume->GetLevelCount();
      texture->mFormat = format;
      return;
   }

   D3DMULTISAMPLE_TYPE multisample = D3DMULTISAMPLE_NONE;
   DWORD quality = 0;
   // -1 takes the device's own multisample type and quality, 0 means none, and any other value is
   // passed on as the quality of the non-maskable type.
   if (antialiasLevel == -1)
   {
      multisample = mDevice->multisampleType();
      quality = mDevice->multisampleQuality();
   }
   else if (antialiasLevel != 0)
   {
      multisample = D3DMULTISAMPLE_NONMASKABLE;
      quality = DWORD(antialiasLevel);
   }

   HRESULT hr;
   if (profile && profile->isZTarget())
   {
      // Depth targets exist only as a surface without mip levels, so mMipLevels is not written on
      // this path. The discard argument is the reverse of the profile's NoDiscard flag.
      texture->mFormat = format;
      hr = device->CreateDepthStencilSurface(width, height, d3dFormat, multisample, quality,
                                             !profile->testFlag(GFXTexProfile::NoDiscard),
                                             &texture->mD3DSurface, nullptr);
   }
   else
   {
      hr = device->CreateTexture(width, height, mipLevels, usage, d3dFormat, pool, &texture->mD3DTexture,
                                 nullptr);
      // A Direct3D 9 texture cannot be multisampled itself, so an antialiased render target gets a
      // separate surface to draw to beside its texture.
      if (SUCCEEDED(hr) && profile && profile->isRenderTarget() && quality != 0 && mCaps.Caps2 != 0)
         hr = device->CreateRenderTarget(width, height, d3dFormat, multisample, quality, 0,
                                         &texture->mD3DSurface, nullptr);
      if (SUCCEEDED(hr))
         texture->mMipLevels = texture->mD3DTexture->GetLevelCount();
   }
   if (FAILED(hr))
   {
      Con::errorPrintf("GFXD3D9TextureManager::createD3DTexture - could not make a %u x %u texture", width,
                       height);
      // The texture may exist even though the render-target surface failed; releasing everything
      // avoids a half-made pair.
      texture->releaseD3D();
      texture->mTextureSize = GFXTextureObject::Extent();
      return;
   }

   D3DSURFACE_DESC desc;
   // Either the texture or the depth surface exists once creation has succeeded, so one of the two
   // can describe the result.
   if (texture->mD3DTexture)
      texture->mD3DTexture->GetLevelDesc(0, &desc);
   else
      texture->mD3DSurface->GetDesc(&desc);
   texture->mTextureSize.x = desc.Width;
   texture->mTextureSize.y = desc.Height;
   // A depth of 0 marks a 2D texture; loadRawPixels relies on it to turn such textures away.
   texture->mTextureSize.z = 0;
   // A Direct3D 9 format does not say whether the data is sRGB, so that comes from mIsSRGB, set
   // from the requested format above. A format without a GFX counterpart is recorded as R8G8B8A8.
   GFXFormat readBack = GFXD3D9EnumTranslate::reverseFormat(desc.Format);
   if (readBack >= GFXFormat_COUNT)
      readBack = GFXFormatR8G8B8A8;
   texture->mFormat = texture->mIsSRGB ? gfxFormatToSRGB(readBack) : readBack;
}

void GFXD3D9TextureManager::copyLevel(U8* dest, U32 destPitch, U32 destHeight, const U8* source,
                                      U32 sourcePitch, U32 sourceBytes, GFXFormat format, U32 width,
                                      U32 height)
{
   // Bytes in the locked level. An 8 x 8 DXT1 level with a pitch of 16 has 2 block rows and so 32
   // bytes.
   const std::size_t capacity = std::size_t(destPitch) * memoryRows(format, destHeight);
   if (sourcePitch == destPitch)
   {
      std::memcpy(dest, source, std::min<std::size_t>(sourceBytes, capacity));
      return;
   }
   U32 rowCount = 0;
   U32 rowBytes = 0;
   gfxFormatRowLayout(format, width, height, rowCount, rowBytes);
   // Clamping to both pitches keeps a row from running into the next one on either side.
   rowBytes = std::min(rowBytes, std::min(destPitch, sourcePitch));
   rowCount = std::min(rowCount, memoryRows(format, destHeight));
   // With a source pitch of 16, a destination pitch of 32 and 16 bytes a row, row 1 goes from
   // offset 16 to offset 32. The loop also stops before a row the source cannot fill: with 24
   // source bytes row 1 would end at 32, so only row 0 is copied.
   for (U32 row = 0; row < rowCount && std::size_t(row) * sourcePitch + rowBytes <= sourceBytes; ++row)
      std::memcpy(dest + std::size_t(row) * destPitch, source + std::size_t(row) * sourcePitch, rowBytes);
}

bool GFXD3D9TextureManager::loadCompressedFromBitmap(GFXD3D9TextureObject* texture, GBitmap* bitmap)
{
   if (!texture->mD3DTexture)
      return false;
   // Levels missing on either side are not touched. One that cannot be locked is skipped and the
   // others are still copied.
   const U32 levels = std::min(texture->mMipLevels, bitmap->getNumMipLevels());
   for (U32 i = 0; i < levels; ++i)
   {
      D3DLOCKED_RECT locked;
      if (FAILED(texture->mD3DTexture->LockRect(i, &locked, nullptr, 0)))
         continue;
      D3DSURFACE_DESC desc;
      texture->mD3DTexture->GetLevelDesc(i, &desc);
      copyLevel(static_cast<U8*>(locked.pBits), U32(locked.Pitch), desc.Height, bitmap->getBits(i),
                bitmap->getSurfacePitch(i), bitmap->getSurfaceSize(i), texture->mFormat, bitmap->getWidth(i),
                bitmap->getHeight(i));
      texture->mD3DTexture->UnlockRect(i);
   }
   return true;
}

bool GFXD3D9TextureManager::loadFromBitmap(GFXTextureObject* inTexture, GBitmap* bitmap)
{
   GFXD3D9TextureObject* texture = static_cast<GFXD3D9TextureObject*>(inTexture);
   if (!texture || !bitmap || !texture->mD3DTexture)
      return false;
   if (gfxFormatIsDXT(texture->mFormat))
      return loadCompressedFromBitmap(texture, bitmap);

   // Set after the block-compressed branch has left, so for compressed textures the flag from
   // creation stays.
   texture->mIsSRGB = bitmap->getIsSRGB();
   // Where automatic mips are allowed only level 0 is uploaded; otherwise as many levels as both
   // sides have.
   U32 levels = autoMipsAllowed() ? 1 : bitmap->getNumMipLevels();
   levels = std::min(levels, std::min(texture->mMipLevels, bitmap->getNumMipLevels()));
   const U32 bytesPerPixel = bitmap->getBytesPerPixel();
   for (U32 i = 0; i < levels; ++i)
   {
      IDirect3DSurface9* surface = nullptr;
      if (FAILED(texture->mD3DTexture->GetSurfaceLevel(i, &surface)))
         continue;
      D3DLOCKED_RECT locked;
      if (SUCCEEDED(surface->LockRect(&locked, nullptr, 0)))
      {
         D3DSURFACE_DESC desc;
         surface->GetDesc(&desc);
         // One block of the bitmap level, never past the locked level.
         const std::size_t capacity = std::size_t(locked.Pitch) * desc.Height;
         const std::size_t bytes = std::min<std::size_t>(
             std::size_t(bitmap->getWidth(i)) * bitmap->getHeight(i) * bytesPerPixel, capacity);
         const U8* source = bitmap->getBits(i);
         // The swizzles reorder colour channels and apply only when texture and bitmap agree on
         // the bytes per pixel; any other pairing is copied byte for byte.
         if (texture->mFormat == GFXFormatR8G8B8 && bytesPerPixel == 3)
            SwizzleBGR.toBuffer(locked.pBits, source, bytes);
         else if ((texture->mFormat == GFXFormatR8G8B8A8 || texture->mFormat == GFXFormatR8G8B8X8) &&
                  bytesPerPixel == 4)
            GFXDevice::deviceSwizzle32()->toBuffer(locked.pBits, source, bytes);
         else
            std::memcpy(locked.pBits, source, bytes);
         surface->UnlockRect();
      }
      // Balances GetSurfaceLevel, also when the lock failed.
      surface->Release();
   }
   return true;
}

bool GFXD3D9TextureManager::loadFromDDS(GFXTextureObject* inTexture, DDSFile* dds)
{
   GFXD3D9TextureObject* texture = static_cast<GFXD3D9TextureObject*>(inTexture);
   if (!texture || !dds || !texture->mD3DTexture)
      return false;
   // Reads surface 0 of the file. A level without data or one that cannot be locked is left as it
   // is, and the result is still true.
   const U32 levels = std::min(texture->mMipLevels, dds->getMipLevels());
   for (U32 i = 0; i < levels; ++i)
   {
      const U8* source = dds->getSurfaceBits(0, i);
      if (!source)
         continue;
      D3DLOCKED_RECT locked;
      if (FAILED(texture->mD3DTexture->LockRect(i, &locked, nullptr, 0)))
         continue;
      D3DSURFACE_DESC desc;
      texture->mD3DTexture->GetLevelDesc(i, &desc);
      // The row layout comes from the file's format, not the texture's, because it describes the
      // source data.
      copyLevel(static_cast<U8*>(locked.pBits), U32(locked.Pitch), desc.Height, source, dds->getPitch(i),
                dds->getSurfaceSize(i), dds->getFormat(), dds->getWidth(i), dds->getHeight(i));
      texture->mD3DTexture->UnlockRect(i);
   }
   return true;
}

bool GFXD3D9TextureManager::loadRawPixels(GFXTextureObject* inTexture, const void* pixels)
{
   GFXD3D9TextureObject* texture = static_cast<GFXD3D9TextureObject*>(inTexture);
   // Only level 0 of a volume can be filled this way; a 2D texture has depth 0 and is refused.
   if (!texture || texture->getDepth() == 0 || !texture->mD3DVolume || !pixels)
      return false;
   IDirect3DVolume9* volume = nullptr;
   if (FAILED(texture->mD3DVolume->GetVolumeLevel(0, &volume)))
      return false;
   D3DBOX box;
   box.Right = texture->getWidth();
   box.Bottom = texture->getHeight();
   box.Back = texture->getDepth();
   D3DLOCKED_BOX locked;
   if (SUCCEEDED(volume->LockBox(&locked, &box, 0)))
   {
      std::memcpy(locked.pBits, pixels, std::size_t(texture->getDepth()) * U32(locked.SlicePitch));
      volume->UnlockBox();
   }
   volume->Release();
   return true;
}

// Rebuilds the default-pool kinds and then refills any texture whose profile keeps its source. A
// managed texture skips the rebuild and only gets its pixels again.
bool GFXD3D9TextureManager::refreshTexture(GFXTextureObject* inTexture)
{
   GFXD3D9TextureObject* texture = static_cast<GFXD3D9TextureObject*>(inTexture);
   GFXTexProfile* profile = texture->mProfile;
   if (!profile)
      return false;
   // Made again first, so a default-pool texture with a kept source is refilled, not left empty.
   if (profile->isRenderTarget() || profile->isDynamic() || profile->isZTarget())
   {
      texture->releaseD3D();
      // Size, format, levels and antialiasing are passed by value from the texture itself, which
      // matters because createD3DTexture writes the same fields while it runs.
      createD3DTexture(texture, texture->getHeight(), texture->getWidth(), texture->getDepth(),
                       texture->mFormat, profile, texture->mMipLevels, false, S32(texture->mAntialiasLevel));
   }
   if (profile->doStoreBitmap())
   {
      if (texture->keptBitmap())
         loadFromBitmap(texture, texture->keptBitmap());
      if (texture->keptDDS())
         loadFromDDS(texture, texture->keptDDS());
   }
   return true;
}

bool GFXD3D9TextureManager::freeTexture(GFXTextureObject* inTexture, bool zombify)
{
   GFXD3D9TextureObject* texture = static_cast<GFXD3D9TextureObject*>(inTexture);
   // Only a managed texture freed with 'zombify' keeps its Direct3D objects, as they survive a
   // reset; every other combination releases them.
   if (!(zombify && texture->mIsManaged))
      texture->releaseD3D();
   return true;
}
