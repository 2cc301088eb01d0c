/*
 * Makes, fills, binds and frees OpenGL textures: flat ones, volumes and cube maps. The manager
 * makes the storage first, which settles target, size and level count, and the loaders then fill
 * it, refusing a texture without a GL name. A zero name means released: after a reset, resurrect()
 * works only on such objects and rebuilds them from their profile, their kept source or their
 * faces. Uploads and read-backs bind through the device's bindTextureForUpdate, while sampler
 * parameters are remembered per texture and sent only when they differ.
 */
#include "gfx/gl/gfxGLTextureObject.h"

#include "console/console.h"
#include "core/resourceManager.h"
#include "core/util/frameScratch.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/dxtCompress.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/gfxGLEnumTranslate.h"
#include "gfx/gl/gfxGLStateBlock.h"
#include "gfx/gl/glFunctions.h"

#include <algorithm>
#include <string.h>

namespace
{
bool isPow2(U32 value)
{
   // A power of two has a single bit set, and taking 1 away clears it and sets all lower ones: 64
   // & 63 is 0, but 96 & 95 is 64. Zero has no bit set and is ruled out first.
   return value != 0 && (value & (value - 1)) == 0;
}

U32 nextPow2(U32 value)
{
   // Gives 1 for 0, leaves powers of two alone and rounds others up, as 100 to 128. It holds for
   // values up to 2147483648, the largest power of two in 32 bits.
   U32 result = 1;
   while (result < value)
      result <<= 1;
   return result;
}

U32 log2Floor(U32 value)
{
   // Counts the halvings until 1 is left, so 256 gives 8, 300 also gives 8, and both 0 and 1 give
   // 0.
   U32 result = 0;
   while (value > 1)
   {
      value >>= 1;
      result++;
   }
   return result;
}

GFXGLDevice* glDevice()
{
   return GFXGLDevice::current();
}
} // namespace

// --- GFXGLTextureObject ------------------------------------------------------------------------------

GFXGLTextureObject::GFXGLTextureObject(GFXDevice* device, GFXTexProfile* profile)
    : GFXTextureObject(device, profile)
{
}

GFXGLTextureObject::~GFXGLTextureObject()
{
   releaseData();
   deleteGLObjects();
   // Frees the buffer of a lock that was never unlocked; otherwise the pointer is null here.
   delete[] mLockHeap;
}

void GFXGLTextureObject::deleteGLObjects()
{
   // With no current device no GL call can be made, so the names are only forgotten.
   if (!GFXGLDevice::current())
   {
      mName = mUnpackBuffer = 0;
      return;
   }
   if (mName)
   {
      // Forget the binding records that name the texture, so a later texture with a reused name binds.
      glDevice()->bindTextureForUpdate(mTarget, 0);
      gGL.glDeleteTextures(1, &mName);
   }
   if (mUnpackBuffer)
      gGL.glDeleteBuffers(1, &mUnpackBuffer);
   mName = 0;
   mUnpackBuffer = 0;
}

F32 GFXGLTextureObject::maxUCoord() const
{
   // Flat textures are addressed from 0 to 1; for any other target the coordinate limit is the
   // side in texels.
   return mTarget == GL_TEXTURE_2D ? 1.0f : F32(getWidth());
}

F32 GFXGLTextureObject::maxVCoord() const
{
   return mTarget == GL_TEXTURE_2D ? 1.0f : F32(getHeight());
}

void GFXGLTextureObject::bind(U32 unit)
{
   GFXGLDevice* device = glDevice();
   // The unit is chosen first, because both the binding and the parameters that follow act on the
   // active unit.
   device->setActiveTextureUnit(GL_TEXTURE0 + unit);
   gGL.glBindTexture(mTarget, mName);
   GFXGLStateBlock* block = device->currentGLStateBlock();
   // The sampler comes from the block in force now. Without a block the texture keeps the
   // parameters it has.
   if (block)
      applySampler(block->desc().samplers[unit]);
}

// Sends the parameters that differ from those last sent. The texture must be bound on the active
// unit, as glTexParameter acts on whatever is bound there. Parameters live in the texture and not
// in the unit, so mSampler stays right when the texture moves to another unit.
void GFXGLTextureObject::applySampler(const GFXSamplerDesc& sampler)
{
   const bool all = mSamplerUpdateNeeded;
   // A texture with one level must not get a mipmap filter from the translation, which is why it
   // is told whether there are more.
   const bool mipmapped = mMipLevels > 1;
   if (all || sampler.minFilter != mSampler.minFilter || sampler.mipFilter != mSampler.mipFilter)
      gGL.glTexParameteri(mTarget, GL_TEXTURE_MIN_FILTER,
                          GFXGLMinificationFilter(sampler.minFilter, sampler.mipFilter, mipmapped));
   if (all || sampler.magFilter != mSampler.magFilter)
      gGL.glTexParameteri(mTarget, GL_TEXTURE_MAG_FILTER, GFXGLTextureFilter[sampler.magFilter]);
   // Targets whose sides are no powers of two are clamped in U and V whatever the sampler asks
   // for.
   if (all || sampler.addressModeU != mSampler.addressModeU)
      gGL.glTexParameteri(mTarget, GL_TEXTURE_WRAP_S,
                          mNonPowerOfTwo ? GL_CLAMP_TO_EDGE : GFXGLTextureAddress[sampler.addressModeU]);
   if (all || sampler.addressModeV != mSampler.addressModeV)
      gGL.glTexParameteri(mTarget, GL_TEXTURE_WRAP_T,
                          mNonPowerOfTwo ? GL_CLAMP_TO_EDGE : GFXGLTextureAddress[sampler.addressModeV]);
   // Only a volume texture has a third direction to wrap.
   if (mTarget == GL_TEXTURE_3D && (all || sampler.addressModeW != mSampler.addressModeW))
      gGL.glTexParameteri(mTarget, GL_TEXTURE_WRAP_R, GFXGLTextureAddress[sampler.addressModeW]);
   // The extension takes no value below 1, so an anisotropy of 0 is sent as 1, which means none.
   if (glDevice()->supportsAnisotropy() && (all || sampler.maxAnisotropy != mSampler.maxAnisotropy))
      gGL.glTexParameterf(mTarget, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                          F32(sampler.maxAnisotropy ? sampler.maxAnisotropy : 1));
   mSampler = sampler;
   // From here on only differences are sent. New storage sets the flag again, because a new GL
   // texture has lost the parameters recorded here.
   mSamplerUpdateNeeded = false;
}

bool GFXGLTextureObject::samplerDiffers(const GFXSamplerDesc& sampler) const
{
   const GFXSamplerDesc& held = mSampler;
   // While an update is pending the recorded values say nothing about the GL texture, so the
   // answer is yes without a comparison.
   return mSamplerUpdateNeeded || held.addressModeU != sampler.addressModeU ||
          held.addressModeV != sampler.addressModeV || held.addressModeW != sampler.addressModeW ||
          held.magFilter != sampler.magFilter || held.minFilter != sampler.minFilter ||
          held.mipFilter != sampler.mipFilter || held.srgbSample != sampler.srgbSample ||
          held.maxAnisotropy != sampler.maxAnisotropy || held.mipLODBias != sampler.mipLODBias;
}

// Hands out memory for four-byte pixels of the rectangle, or of the whole level when none is
// given. The memory is not filled from the texture and unlockLevel() uploads all of it, so the
// caller must write every pixel. A texture that is locked already, has no GL name or is
// block-compressed gives null.
GFXLockedRect* GFXGLTextureObject::lock(U32 mipLevel, RectI* rect)
{
   if (mLocked || !mName || gfxFormatIsDXT(mFormat))
      return nullptr;
   // Each side is halved per level but stays at least 1: with a width of 4, level 2 is 1 wide and
   // level 3 also.
   const U32 levelWidth = getWidth() >> mipLevel ? getWidth() >> mipLevel : 1;
   const U32 levelHeight = getHeight() >> mipLevel ? getHeight() >> mipLevel : 1;
   if (rect)
   {
      // A rectangle outside the level locks nothing rather than writing past the texture.
      if (rect->point.x < 0 || rect->point.y < 0 || rect->extent.x <= 0 || rect->extent.y <= 0 ||
          U32(rect->point.x + rect->extent.x) > levelWidth ||
          U32(rect->point.y + rect->extent.y) > levelHeight)
      {
         Con::errorPrintf("GFXGLTextureObject::lock - rectangle outside level %u", mipLevel);
         return nullptr;
      }
      mLockRect = *rect;
   }
   else
      mLockRect = RectI(0, 0, levelWidth, levelHeight);

   // Four bytes a pixel, so a 16 x 8 rectangle takes 512 bytes.
   const U32 bytes = U32(mLockRect.extent.x) * U32(mLockRect.extent.y) * 4;
   // The level is noted before the allocation, so that setting it back on unlock gives up this
   // memory too.
   mLockScratchLevel = FrameScratch::isInitialized() ? FrameScratch::getLevel() : 0;
   U8* bits = static_cast<U8*>(FrameScratch::tryAlloc(bytes));
   // When the frame memory has no room the heap serves instead. A non-null mLockHeap later tells
   // unlockLevel() which of the two to give back.
   if (!bits)
   {
      delete[] mLockHeap;
      mLockHeap = new U8[bytes];
      bits = mLockHeap;
   }
   // The pitch is that of the rectangle and not of the texture: rows follow each other without
   // gaps, 64 bytes apart for 16 pixels.
   mLockedRect.pitch = mLockRect.extent.x * 4;
   mLockedRect.bits = bits;
   mLocked = true;
   return &mLockedRect;
}

// Uploads the locked pixels and ends the lock. The level is not remembered by lock(), so the same
// one has to be passed here, or the rectangle is written into another level.
void GFXGLTextureObject::unlockLevel(U32 mipLevel)
{
   if (!mLocked)
      return;
   GFXGLDevice* device = glDevice();
   device->bindTextureForUpdate(mTarget, mName);
   if (mTarget == GL_TEXTURE_2D)
   {
      // The locked pixels go through the texture's pixel-unpack buffer.
      gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      gGL.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, mUnpackBuffer);
      // The buffer gets new storage of the rectangle's size each time, so a driver need not wait
      // for an earlier upload that still reads the old storage.
      gGL.glBufferData(GL_PIXEL_UNPACK_BUFFER, GLsizeiptr(mLockRect.extent.x) * mLockRect.extent.y * 4,
                       mLockedRect.bits, GL_STREAM_DRAW);
      // While an unpack buffer is bound the last argument is an offset into it, so null means its
      // first byte.
      gGL.glTexSubImage2D(GL_TEXTURE_2D, mipLevel, mLockRect.point.x, mLockRect.point.y, mLockRect.extent.x,
                          mLockRect.extent.y, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      // Left bound, the buffer would make later uploads take their memory pointers for offsets.
      gGL.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
   }
   // The lock ends and its memory is given back for every target, also for those that had nothing
   // uploaded.
   mLocked = false;
   mLockedRect.bits = nullptr;
   if (mLockHeap)
   {
      delete[] mLockHeap;
      mLockHeap = nullptr;
   }
   else if (FrameScratch::isInitialized())
      FrameScratch::setLevel(mLockScratchLevel);
}

// Copies level 0 into a bitmap of the same size. Only four-channel 8-bit textures can be read,
// into bitmaps of four or three channels; any other pairing gives false and leaves the bitmap
// untouched.
bool GFXGLTextureObject::readIntoBitmap(GBitmap* bitmap)
{
   if (!bitmap || !mName || mTarget != GL_TEXTURE_2D)
      return false;
   if (mFormat != GFXFormatR8G8B8A8 && mFormat != GFXFormatR8G8B8X8)
      return false;
   if (bitmap->getFormat() != GFXFormatR8G8B8A8 && bitmap->getFormat() != GFXFormatR8G8B8)
      return false;
   // The read writes the whole level: a smaller bitmap would be overrun.
   if (bitmap->getWidth() != getWidth() || bitmap->getHeight() != getHeight())
   {
      Con::errorPrintf("GFXGLTextureObject::readIntoBitmap - bitmap is %ux%u, texture is %ux%u",
                       bitmap->getWidth(), bitmap->getHeight(), getWidth(), getHeight());
      return false;
   }
   glDevice()->bindTextureForUpdate(mTarget, mName);
   // Rows are packed without padding, as the loop below and the bitmap's layout count on.
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   if (bitmap->getFormat() == GFXFormatR8G8B8A8)
   {
      gGL.glGetTexImage(mTarget, 0, GL_RGBA, GL_UNSIGNED_BYTE, bitmap->getBits(0));
      return true;
   }
   // For three channels the pixels are read with four and the alpha byte is dropped: pixel 2 goes
   // from bytes 8 to 10 of the copy to bytes 6 to 8 of the bitmap.
   const U32 pixels = getWidth() * getHeight();
   Vector<U8> rgba(pixels * 4);
   gGL.glGetTexImage(mTarget, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.address());
   U8* out = bitmap->getBits(0);
   for (U32 i = 0; i < pixels; i++)
   {
      out[i * 3 + 0] = rgba[i * 4 + 0];
      out[i * 3 + 1] = rgba[i * 4 + 1];
      out[i * 3 + 2] = rgba[i * 4 + 2];
   }
   return true;
}

void GFXGLTextureObject::releaseForReset()
{
   // Exempt textures, those whose profile is missing or not dynamic, keep their GL texture and its
   // pixels through a reset.
   if (!mResetExempt)
      deleteGLObjects();
}

void GFXGLTextureObject::resurrect()
{
   // A texture that still has its name was exempt from the release and needs no refresh.
   if (mName)
      return;
   // The remade GL texture starts with default parameters, so the next sampler must be sent whole.
   mSamplerUpdateNeeded = true;
   if (mDevice && mDevice->getTextureManager())
      mDevice->getTextureManager()->refreshTexture(this);
}

String GFXGLTextureObject::describe() const
{
   return GFXTextureObject::describe() + String::formatted("   GL Handle: %i", S32(mName));
}

// --- GFXGLTextureManager -----------------------------------------------------------------------------

U32 GFXGLTextureManager::fullChainLevels(U32 width, U32 height)
{
   // A single level results only when neither side is a power of two: 100 x 60 gives 1, while 100
   // x 64 goes on and gives 6.
   if (!isPow2(width) && !isPow2(height))
      return 1;
   // The longer side decides: 256 x 64 gives 8, that is levels 0 to 7, the last being 2 x 1. A 1 x
   // 1 texture would give 0 and is raised to 1.
   const U32 levels = std::max(log2Floor(width), log2Floor(height));
   return levels ? levels : 1;
}

// Makes a texture, or makes the storage of a given one anew. Note the order of the sizes: height
// comes before width, here and in makeStorage().
GFXTextureObject* GFXGLTextureManager::newTextureObject(U32 height, U32 width, U32 depth, GFXFormat format,
                                                        GFXTexProfile* profile, U32 mipLevels, bool forceMips,
                                                        S32 antialiasLevel, GFXTextureObject* inTexture)
{
   // A format with no OpenGL internal format cannot be made: glTexImage would only raise an error
   // and leave an empty texture that looks valid to its users.
   if (U32(format) >= GFXFormat_COUNT || !GFXGLTextureInternalFormat[format])
   {
      Con::errorPrintf("GFXGLTextureManager::newTextureObject - format %u has no OpenGL texture format",
                       U32(format));
      return nullptr;
   }
   GFXGLTextureObject* texture = static_cast<GFXGLTextureObject*>(inTexture);
   // A reused object gives up its old GL names first, since makeStorage() overwrites them with new
   // ones.
   if (texture)
      texture->deleteGLObjects();
   else
   {
      texture = new GFXGLTextureObject(GFXDevice::get(), profile);
      texture->attachToDevice(GFXDevice::get());
   }
   makeStorage(texture, height, width, depth, format, profile, mipLevels, forceMips);
   return texture;
}

// Generates the GL texture and its unpack buffer, settles format, size and level count, and
// allocates all levels without useful pixels. Old names must have been deleted by the caller. The
// stored size can be larger than the one asked for.
void GFXGLTextureManager::makeStorage(GFXGLTextureObject* texture, U32 height, U32 width, U32 depth,
                                      GFXFormat format, GFXTexProfile* profile, U32 mipLevels, bool forceMips)
{
   // Three-channel pixels are stored with four; loadFromBitmap() widens its source to match.
   if (format == GFXFormatR8G8B8)
      format = GFXFormatR8G8B8A8;
   texture->mFormat = format;
   texture->mIsSRGB = gfxFormatIsSRGB(format);
   // Only a dynamic profile makes a texture give up its GL objects in a reset.
   texture->mResetExempt = !(profile && profile->isDynamic());
   texture->mNonPowerOfTwo = false;
   // The parameters set below bypass mSampler, so the first sampler applied has to send
   // everything.
   texture->mSamplerUpdateNeeded = true;
   texture->mProfile = profile;

   gGL.glGenTextures(1, &texture->mName);
   gGL.glGenBuffers(1, &texture->mUnpackBuffer);

   // A flat render or depth target keeps an odd size: 1920 x 1080 stays as it is, has one level
   // and is clamped at its edges.
   const bool targetTexture = profile && (profile->isRenderTarget() || profile->isZTarget());
   if (targetTexture && depth == 0 && (!isPow2(width) || !isPow2(height)))
      texture->mNonPowerOfTwo = true;

   texture->mTarget = depth ? GL_TEXTURE_3D : GL_TEXTURE_2D;
   // Raw volume pixels come at the asked size, which rounding may enlarge.
   if (depth)
      texture->mBitmapSize = {width, height, depth};
   GFXGLDevice* device = GFXGLDevice::current();
   device->bindTextureForUpdate(texture->mTarget, texture->mName);

   const bool compressed = gfxFormatIsDXT(format);
   // Mip levels are made when forced, or when the profile allows them, it is no render target and
   // the caller did not ask for exactly one. Any other count asked for is not used as a number:
   // the chain length comes from the size.
   const bool fullChain = (forceMips && !texture->mNonPowerOfTwo) ||
                          (profile && !profile->noMip() && !profile->isRenderTarget() && mipLevels != 1 &&
                           !texture->mNonPowerOfTwo);

   // Other uncompressed textures are rounded up, so 100 x 60 becomes 128 x 64. Compressed ones
   // keep their size, because their blocks are later uploaded for exactly that size.
   if (!texture->mNonPowerOfTwo && !compressed)
   {
      width = nextPow2(width ? width : 1);
      height = nextPow2(height ? height : 1);
      if (depth)
         depth = nextPow2(depth);
   }
   width = width ? width : 1;
   height = height ? height : 1;

   U32 levels = fullChain ? fullChainLevels(width, height) : 1;
   texture->mMipLevels = levels;
   // OpenGL expects a chain down to 1 x 1 unless told otherwise; without this limit the shorter
   // chain would be incomplete and could not be sampled with a mipmap filter.
   gGL.glTexParameteri(texture->mTarget, GL_TEXTURE_MAX_LEVEL, levels - 1);

   const GLenum internalFormat = GFXGLTextureInternalFormat[format];
   if (texture->mIsSRGB)
      Con::normalPrintf("DEBUG: loading srgb texture!");
   if (compressed)
   {
      // Each level is given zeroed blocks, so that it exists before loadFromDDS() writes parts of
      // it. At 8 bytes a block, a 10 x 6 level takes 3 x 2 blocks, which is 48 bytes.
      const U32 blockBytes = gfxFormatDXTBlockBytes(format);
      for (U32 level = 0; level < levels; level++)
      {
         const U32 levelWidth = std::max(1u, width >> level);
         const U32 levelHeight = std::max(1u, height >> level);
         // Whole 4 x 4 blocks cover the level, including its partial edge blocks.
         const U32 bytes = ((levelWidth + 3) / 4) * ((levelHeight + 3) / 4) * blockBytes;
         Vector<U8> zeros(bytes);
         memset(zeros.address(), 0, bytes);
         gGL.glCompressedTexImage2D(texture->mTarget, level, internalFormat, levelWidth, levelHeight, 0,
                                    bytes, zeros.address());
      }
   }
   else if (depth)
   {
      gGL.glTexImage3D(GL_TEXTURE_3D, 0, internalFormat, width, height, depth, 0, GFXGLTextureFormat[format],
                       GFXGLTextureType[format], nullptr);
      // Level 0 has no pixels yet; this call serves to allocate the remaining levels.
      if (levels > 1)
         gGL.glGenerateMipmap(texture->mTarget);
   }
   else
   {
      gGL.glTexImage2D(texture->mTarget, 0, internalFormat, width, height, 0, GFXGLTextureFormat[format],
                       GFXGLTextureType[format], nullptr);
      if (levels > 1)
         gGL.glGenerateMipmap(texture->mTarget);
   }
   // Starting values, so that the texture can be sampled before any sampler has been applied to
   // it.
   gGL.glTexParameteri(texture->mTarget, GL_TEXTURE_MIN_FILTER,
                       levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
   gGL.glTexParameteri(texture->mTarget, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
   gGL.glTexParameteri(texture->mTarget, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   gGL.glTexParameteri(texture->mTarget, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   if (depth)
      gGL.glTexParameteri(texture->mTarget, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
   // One-channel formats live in red; a grey texel reads as red = green = blue = its value, so
   // green and blue sample red too. Shaders that read red or alpha see what they saw before.
   if (format == GFXFormatA8 || format == GFXFormatL8 || format == GFXFormatL16)
   {
      gGL.glTexParameteri(texture->mTarget, GL_TEXTURE_SWIZZLE_G, GL_RED);
      gGL.glTexParameteri(texture->mTarget, GL_TEXTURE_SWIZZLE_B, GL_RED);
   }

   // Set last, so the object reports the size that was really allocated, after rounding.
   texture->mTextureSize = {width, height, depth};
}

bool GFXGLTextureManager::loadRawPixels(GFXTextureObject* object, const void* pixels)
{
   // Only volume textures take raw pixels, tightly packed in their own format.
   GFXGLTextureObject* texture = static_cast<GFXGLTextureObject*>(object);
   if (texture->mTarget != GL_TEXTURE_3D || !texture->mName || !pixels)
      return false;
   GFXGLDevice::current()->bindTextureForUpdate(GL_TEXTURE_3D, texture->mName);
   gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   const GFXTextureObject::Extent& size = texture->getBitmapSize();
   // The size is the one asked for and not the rounded one: pixels for a 20 x 20 x 20 volume fill
   // that corner of its 32 x 32 x 32 storage.
   gGL.glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, 0, size.x, size.y, size.z,
                       GFXGLTextureFormat[texture->mFormat], GFXGLTextureType[texture->mFormat], pixels);
   return true;
}

// Writes a bitmap into a flat texture that has its storage already, and makes the smaller levels
// from level 0 for uncompressed formats. False means that nothing was written.
bool GFXGLTextureManager::loadFromBitmap(GFXTextureObject* object, GBitmap* bitmap)
{
   GFXGLTextureObject* texture = static_cast<GFXGLTextureObject*>(object);
   if (!bitmap || texture->mTarget != GL_TEXTURE_2D || !texture->mName)
      return false;
   GFXGLDevice* device = GFXGLDevice::current();
   device->bindTextureForUpdate(texture->mTarget, texture->mName);
   gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

   if (gfxFormatIsDXT(texture->mFormat))
   {
      // The bitmap must hold blocks of the texture's own format, as its bytes go in unchanged.
      // Levels beyond the texture's count are not read.
      const U32 levels = std::min(texture->mMipLevels, bitmap->getNumMipLevels());
      const GLenum internalFormat = GFXGLTextureInternalFormat[texture->mFormat];
      for (U32 level = 0; level < levels; level++)
         gGL.glCompressedTexImage2D(texture->mTarget, level, internalFormat,
                                    std::max(1u, texture->getWidth() >> level),
                                    std::max(1u, texture->getHeight() >> level), 0,
                                    bitmap->getSurfaceSize(level), bitmap->getBits(level));
      if (levels < fullChainLevels(texture->getWidth(), texture->getHeight()) && texture->mMipLevels > 1)
         gGL.glGenerateMipmap(texture->mTarget);
      return true;
   }

   // Three-byte pixels are stored with four channels, as the texture was made.
   GBitmap converted;
   const GBitmap* source = bitmap;
   if (bitmap->getFormat() == GFXFormatR8G8B8)
   {
      converted.allocatePixels(bitmap->getWidth(), bitmap->getHeight(), false, GFXFormatR8G8B8A8);
      const U8* in = bitmap->getBits(0);
      U8* out = converted.getBits(0);
      const U32 count = bitmap->getWidth() * bitmap->getHeight();
      for (U32 i = 0; i < count; i++)
      {
         out[i * 4 + 0] = in[i * 3 + 0];
         out[i * 4 + 1] = in[i * 3 + 1];
         out[i * 4 + 2] = in[i * 3 + 2];
         // The source has no alpha, so each pixel becomes opaque.
         out[i * 4 + 3] = 255;
      }
      source = &converted;
   }
   const GFXFormat format = source->getFormat();
   // A zero entry in the table marks a format that cannot be described to OpenGL as pixel data.
   if (!GFXGLTextureFormat[format])
   {
      Con::errorPrintf("GFXGLTextureManager::loadFromBitmap - no OpenGL layout for format %s",
                       GFXFormatToText(format));
      return false;
   }
   // The texture may have been padded to a power of two: only the bitmap's pixels are written.
   const U32 width = std::min(source->getWidth(), texture->getWidth());
   const U32 height = std::min(source->getHeight(), texture->getHeight());
   // When the bitmap is wider than the texture, the row length tells OpenGL how far apart the
   // source rows are, so each row is cut at its right end and the next one still starts in the
   // right place.
   if (width != source->getWidth())
      gGL.glPixelStorei(GL_UNPACK_ROW_LENGTH, source->getWidth());
   // Four-byte pixels go through the texture's pixel-unpack buffer (the device's channel order is
   // the bitmap's, so they are copied as they are); other formats go straight from the bitmap.
   const bool unpackBuffer =
       (format == GFXFormatR8G8B8A8 || format == GFXFormatR8G8B8X8) && texture->mUnpackBuffer;
   const void* pixels = source->getBits(0);
   if (unpackBuffer)
   {
      // The whole bitmap goes into the buffer, including columns that may be cut off, since the
      // row length above counts in full source rows.
      const GLsizeiptr bytes = GLsizeiptr(source->getWidth()) * source->getHeight() * 4;
      gGL.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, texture->mUnpackBuffer);
      gGL.glBufferData(GL_PIXEL_UNPACK_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
      gGL.glBufferSubData(GL_PIXEL_UNPACK_BUFFER, 0, bytes, pixels);
      // With the buffer bound the pixel argument is an offset, and null means its start.
      pixels = nullptr;
   }
   gGL.glTexSubImage2D(texture->mTarget, 0, 0, 0, width, height, GFXGLTextureFormat[format],
                       GFXGLTextureType[format], pixels);
   if (unpackBuffer)
      gGL.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
   // Row length is context state: left set, it would skew the next upload of another width.
   gGL.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
   if (texture->mMipLevels > 1)
      gGL.glGenerateMipmap(texture->mTarget);
   return true;
}

// Fills a flat texture level by level from a DDS file, whose format replaces the texture's. The
// storage must have been made for that size and format, because the usual path writes into
// existing levels.
bool GFXGLTextureManager::loadFromDDS(GFXTextureObject* object, DDSFile* dds)
{
   GFXGLTextureObject* texture = static_cast<GFXGLTextureObject*>(object);
   if (!dds || texture->mTarget != GL_TEXTURE_2D || !texture->mName || dds->mSurfaces.empty())
      return false;
   GFXGLDevice* device = GFXGLDevice::current();
   device->bindTextureForUpdate(texture->mTarget, texture->mName);
   gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   texture->mFormat = dds->getFormat();

   U32 levels = dds->getMipLevels() ? dds->getMipLevels() : 1;
   GFXCardProfiler* profiler = device->cardProfiler();
   // Cards listed with this workaround get level 0 only.
   if (profiler && profiler->queryOrDefault("GL::Workaround::noManualMips", 0))
      levels = 1;
   // Only the levels the texture has: a file may carry a longer chain than the storage made for it.
   levels = std::min(levels, std::max(texture->mMipLevels, 1u));

   const bool compressed = gfxFormatIsDXT(dds->getFormat());
   const GLenum internalFormat = GFXGLTextureInternalFormat[dds->getFormat()];
   // Cards that mishandle compressed textures whose sides are not powers of two get them decoded.
   const bool decompress = compressed && (!isPow2(dds->getWidth()) || !isPow2(dds->getHeight())) &&
                           profiler &&
                           profiler->queryOrDefault("GL::Workaround::noCompressedNPoTTextures", 0);
   for (U32 level = 0; level < levels; level++)
   {
      // Surface 0 is the first face; a level without data keeps what the storage holds.
      const U8* bits = dds->getSurfaceBits(0, level);
      if (!bits)
         continue;
      const U32 width = dds->getWidth(level);
      const U32 height = dds->getHeight(level);
      if (decompress)
      {
         // The decoder reads as many bytes as the size calls for, so a surface shorter than that
         // is passed over.
         if (dds->getSurfaceSize(level) < dxtLevelSize(dds->getFormat(), width, height, 0))
            continue;
         Vector<U8> rgba(width * height * 4);
         dxtDecompressLevel(bits, width, height, dds->getFormat(), rgba.address());
         // The compressed storage cannot take plain pixels: the level is made again uncompressed.
         gGL.glTexImage2D(texture->mTarget, level,
                          gfxFormatIsSRGB(dds->getFormat()) ? GL_SRGB8_ALPHA8 : GL_RGBA8, width, height, 0,
                          GL_RGBA, GL_UNSIGNED_BYTE, rgba.address());
      }
      else if (compressed)
         gGL.glCompressedTexSubImage2D(texture->mTarget, level, 0, 0, width, height, internalFormat,
                                       dds->getSurfaceSize(level), bits);
      else
         gGL.glTexSubImage2D(texture->mTarget, level, 0, 0, width, height,
                             GFXGLTextureFormat[dds->getFormat()], GFXGLTextureType[dds->getFormat()], bits);
   }
   // OpenGL keeps error flags until they are read; emptying them keeps errors of this upload from
   // being reported against a later call.
   while (gGL.glGetError() != GL_NO_ERROR)
   {
   }
   const U32 maxLevels = fullChainLevels(dds->getWidth(), dds->getHeight());
   if (levels < maxLevels)
   {
      Con::warnPrintf("GENMIPS FOR %s  [max = %u, numMips = %u]!", dds->mSourcePath.fullPathString().chars(),
                      maxLevels, levels);
      // Sampling stops at the last level written: with 4 levels for a 256 x 256 file, against a
      // chain of 8, the limit is 3. Otherwise small views would show the zeroed or generated
      // levels beyond it.
      gGL.glTexParameteri(texture->mTarget, GL_TEXTURE_MAX_LEVEL, levels - 1);
   }
   return true;
}

// Brings a texture back after a reset. Targets and dynamic textures get new storage; for other
// profiles the storage is left alone and only the kept source is loaded again.
bool GFXGLTextureManager::refreshTexture(GFXTextureObject* object)
{
   GFXGLTextureObject* texture = static_cast<GFXGLTextureObject*>(object);
   GFXTexProfile* profile = texture->getProfile();
   if (!profile)
      return true;
   if (profile->isRenderTarget() || profile->isDynamic() || profile->isZTarget())
   {
      texture->deleteGLObjects();
      makeStorage(texture, texture->getHeight(), texture->getWidth(), texture->getDepth(),
                  texture->getFormat(), profile, texture->getMipLevels(), texture->isSRGB());
   }
   // This comes after the storage, since both loaders refuse a texture without a GL name. A kept
   // bitmap goes before a kept DDS file, and with neither the new storage stays without pixels.
   if (profile->doStoreBitmap())
   {
      if (texture->keptBitmap())
         loadFromBitmap(texture, texture->keptBitmap());
      else if (texture->keptDDS())
         loadFromDDS(texture, texture->keptDDS());
   }
   return true;
}

bool GFXGLTextureManager::freeTexture(GFXTextureObject* object, bool zombify)
{
   GFXGLTextureObject* texture = static_cast<GFXGLTextureObject*>(object);
   // In a zombie pass, exempt textures keep their GL objects, the same rule as in
   // releaseForReset(). A plain free deletes them for every texture.
   if (zombify && texture->mResetExempt)
      return true;
   texture->deleteGLObjects();
   return true;
}

// --- GFXGLCubemap ------------------------------------------------------------------------------------

GFXGLCubemap::GFXGLCubemap() = default;

GFXGLCubemap::~GFXGLCubemap()
{
   releaseForReset();
}

// Makes the GL name if there is none and leaves the cube map bound for the caller, who uploads the
// faces next. With the highest level fixed at 0, one image per face makes the texture complete.
void GFXGLCubemap::prepareTexture()
{
   if (!mName)
      gGL.glGenTextures(1, &mName);
   GFXGLDevice::current()->bindTextureForUpdate(GL_TEXTURE_CUBE_MAP, mName);
   gGL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   gGL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
   gGL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   gGL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   gGL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
   gGL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
}

void GFXGLCubemap::initDynamic(U32 faceSize, GFXFormat faceFormat)
{
   // The format is tested before anything is stored, so a refused one leaves the cube map as it
   // was.
   if (!GFXGLTextureInternalFormat[faceFormat])
   {
      Con::errorPrintf("GFXGLCubemap::initDynamic - format %s is not supported", GFXFormatToText(faceFormat));
      return;
   }
   // A size other than zero also tells resurrect() to take this path again; the faces come back
   // without pixels, to be drawn into.
   mDynamicSize = faceSize;
   mFaceSize = faceSize;
   mFormat = faceFormat;
   prepareTexture();
   for (U32 face = 0; face < FaceCount; face++)
      gGL.glTexImage2D(GFXGLCubeFaces[face], 0, GFXGLTextureInternalFormat[faceFormat], faceSize, faceSize, 0,
                       GFXGLTextureFormat[faceFormat], GFXGLTextureType[faceFormat], nullptr);
   // The cube map is unbound through the device so that later texture work does not reach it by
   // accident.
   GFXGLDevice::current()->bindTextureForUpdate(GL_TEXTURE_CUBE_MAP, 0);
}

void GFXGLCubemap::initStaticFromFaces(GFXTexHandle* faces)
{
   // A name means that the cube map is built already. releaseForReset() sets it to zero, which
   // opens this method again.
   if (mName || !faces || !faces[0])
      return;
   // Every face must be square-compatible with face 0: one size, one format, all present.
   const U32 width = faces[0]->getWidth();
   const U32 height = faces[0]->getHeight();
   const GFXFormat format = faces[0]->getFormat();
   // All six faces are tested before the GL texture is made, so a mismatch leaves no half-filled
   // cube map behind.
   for (U32 face = 0; face < FaceCount; face++)
   {
      if (!faces[face] || faces[face]->getWidth() != width || faces[face]->getHeight() != height ||
          faces[face]->getFormat() != format)
      {
         Con::errorPrintf("GFXGLCubemap::initStaticFromFaces - the six faces must share one size and format");
         return;
      }
   }
   // A face is read back in its own pixel-transfer form: four bytes a pixel for the 8-bit formats,
   // eight for half floats, sixteen for floats.
   U32 pixelBytes = 0;
   if (format == GFXFormatR8G8B8A8 || format == GFXFormatR8G8B8X8 || format == GFXFormatR8G8B8A8_SRGB)
      pixelBytes = 4;
   else if (format == GFXFormatR16G16B16A16F)
      pixelBytes = 8;
   else if (format == GFXFormatR32G32B32A32F)
      pixelBytes = 16;
   if (!pixelBytes)
   {
      Con::errorPrintf("GFXGLCubemap::initStaticFromFaces - format %s cannot be read back",
                       GFXFormatToText(format));
      return;
   }
   mFaceSize = width;
   mFormat = format;
   // One buffer serves all faces in turn: 512 x 512 half-float pixels take 2097152 bytes.
   Vector<U8> pixels(width * height * pixelBytes);
   const GLenum transferFormat = GFXGLTextureFormat[format], transferType = GFXGLTextureType[format];
   prepareTexture();
   for (U32 face = 0; face < FaceCount; face++)
   {
      // The handle keeps the face texture alive, so that resurrect() can read it again.
      mFaces[face] = faces[face];
      mIsSRGB = faces[face]->isSRGB();
      GFXGLTextureObject* texture = static_cast<GFXGLTextureObject*>(faces[face].get());
      // Each face is read from the GL texture into memory and then uploaded, so the face textures
      // must have their pixels on the card at this point.
      GFXGLDevice::current()->bindTextureForUpdate(GL_TEXTURE_2D, texture->glName());
      gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
      gGL.glGetTexImage(GL_TEXTURE_2D, 0, transferFormat, transferType, pixels.address());
      GFXGLDevice::current()->bindTextureForUpdate(GL_TEXTURE_CUBE_MAP, mName);
      gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      gGL.glTexImage2D(GFXGLCubeFaces[face], 0, GFXGLTextureInternalFormat[format], width, height, 0,
                       transferFormat, transferType, pixels.address());
   }
   GFXGLDevice::current()->bindTextureForUpdate(GL_TEXTURE_CUBE_MAP, 0);
}

// Keeps the file for a later rebuild: as a shared resource when the resource manager holds this
// very object, else as a copy of its own, since the caller may free the object.
void GFXGLCubemap::holdDDS(DDSFile* dds)
{
   // On a rebuild the file passed in is the one already held. Going on would free it in the reset
   // below and then copy from it.
   if (dds == heldDDS())
      return;
   mDDSCopy.reset();
   mDDSResource = Resource<DDSFile>();
   if (!dds->mSourcePath.fullPathString().hasNoChars())
   {
      Resource<DDSFile> shared = ResourceManager::instance().findResource(dds->mSourcePath);
      // Finding a file by the path is not enough: a different object could hold other pixels, so
      // the pointers must be equal.
      if (!shared.isNull() && shared.getPointer() == dds)
      {
         mDDSResource = shared;
         return;
      }
   }
   mDDSCopy.reset(new DDSFile(*dds));
}

DDSFile* GFXGLCubemap::heldDDS() const
{
   // holdDDS() fills one of the two at most, so the order matters little; null means that the cube
   // map was not made from a file.
   if (mDDSCopy)
      return mDDSCopy.get();
   return mDDSResource.isNull() ? nullptr : mDDSResource.getPointer();
}

void GFXGLCubemap::initStaticFromDDS(DDSFile* dds)
{
   if (mName || !dds)
      return;
   if (!dds->isCubemap() || dds->mSurfaces.size() < FaceCount)
   {
      Con::errorPrintf("GFXGLCubemap::initStaticFromDDS - the file holds no cube map");
      return;
   }
   holdDDS(dds);
   // From here on the held file is used, so the first build and every rebuild read the same data.
   dds = heldDDS();
   mFaceSize = std::max(1u, dds->getWidth());
   mFormat = dds->getFormat();
   const GLenum internalFormat = GFXGLTextureInternalFormat[mFormat];
   if (!internalFormat)
   {
      Con::errorPrintf("GFXGLCubemap::initStaticFromDDS - format %s is not supported",
                       GFXFormatToText(mFormat));
      return;
   }
   prepareTexture();
   for (U32 face = 0; face < FaceCount; face++)
   {
      const U8* bits = dds->getSurfaceBits(face, 0);
      if (!bits)
         continue;
      // Only level 0 of each face is uploaded, matching the single level that prepareTexture()
      // allows.
      if (gfxFormatIsDXT(mFormat))
         gGL.glCompressedTexImage2D(GFXGLCubeFaces[face], 0, internalFormat, dds->getWidth(),
                                    dds->getHeight(), 0, dds->getSurfaceSize(0), bits);
      else
         // Uncompressed faces go in as plain images; the compressed call would refuse them.
         gGL.glTexImage2D(GFXGLCubeFaces[face], 0, internalFormat, dds->getWidth(), dds->getHeight(), 0,
                          GFXGLTextureFormat[mFormat], GFXGLTextureType[mFormat], bits);
   }
   GFXGLDevice::current()->bindTextureForUpdate(GL_TEXTURE_CUBE_MAP, 0);
}

void GFXGLCubemap::setToTexUnit(U32 stage)
{
   GFXGLDevice::current()->bindCubemapToUnit(stage, GL_TEXTURE_CUBE_MAP, mName);
}

void GFXGLCubemap::bind(U32 unit)
{
   GFXGLDevice* device = GFXGLDevice::current();
   // The unit must be active before the bind, as the binding goes to the active unit.
   device->setActiveTextureUnit(GL_TEXTURE0 + unit);
   gGL.glBindTexture(GL_TEXTURE_CUBE_MAP, mName);
}

void GFXGLCubemap::releaseForReset()
{
   if (mName && GFXGLDevice::current())
   {
      GFXGLDevice::current()->bindTextureForUpdate(GL_TEXTURE_CUBE_MAP, 0);
      gGL.glDeleteTextures(1, &mName);
   }
   // The name is cleared even when no device is current. The format, the size and the held sources
   // stay, and resurrect() builds from them.
   mName = 0;
}

void GFXGLCubemap::resurrect()
{
   if (mName)
      return;
   // A drawn-into cube map is told by its size, then a held file is tried, then the six face
   // textures. With none of them the cube map was never built and stays empty.
   if (mDynamicSize)
      initDynamic(mDynamicSize, mFormat);
   else if (DDSFile* dds = heldDDS())
      initStaticFromDDS(dds);
   else if (mFaces[0])
   {
      // The handles are copied first, because initStaticFromFaces() writes mFaces while it reads
      // its argument.
      GFXTexHandle faces[FaceCount];
      for (U32 i = 0; i < FaceCount; i++)
         faces[i] = mFaces[i];
      initStaticFromFaces(faces);
   }
}
