// The DDS file format as read and written here (little-endian U32 values, 128 bytes before the
// pixel data):
//
//    0 "DDS "             76 pixel format size (32)
//    4 header size (124)  80 pixel format flags: 0x1 alpha, 0x4 four-character code, 0x40 RGB,
//    8 header flags          0x20000 luminance
//   12 height             84 four-character code ("DXT1" .. "DXT5")
//   16 width              88 bit count
//   20 pitch or linear    92 red, green, blue, alpha masks
//   24 depth             108 caps 1
//   28 level count       112 caps 2: 0x200 cube map, 0x400 .. 0x8000 faces +X -X +Y -Y +Z -Z
//   32 11 reserved       116 caps 3, caps 4, reserved
//
// The levels follow, level 0 first, face after face for cube maps. Volume textures and extended
// ("DX10") headers are refused. A header's size and level count must be consistent with the
// bytes the file holds before anything is allocated.

#include "gfx/bitmap/ddsFile.h"

#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/util/consoleSeam.h"
#include "gfx/bitmap/dxtCompress.h"
#include "gfx/bitmap/gBitmap.h"
#include "platform/platformAssert.h"

#include <cstring>

// Goes up in the constructors and down in the destructor, so it counts live objects, copies
// included, rather than distinct files.
U32 DDSFile::smActiveFiles = 0;
// Carries the drop count from DDSFile::load to the resource loader, which receives only a path. It
// is 0 outside such a call, so other loads keep all their levels.
U32 DDSFile::smDropMipCount = 0;
// When set, read() takes only the header from the file and fills the levels with flat colours.
bool DDSFile::smDebugMipColors = false;

namespace
{
const U32 kMagic = makeFourCC('D', 'D', 'S', ' ');
const U32 kHeaderSize = 124;
const U32 kPixelFormatSize = 32;

// Header flags.
const U32 kHeaderCaps = 0x1, kHeaderHeight = 0x2, kHeaderWidth = 0x4, kHeaderPitch = 0x8,
          kHeaderPixelFormat = 0x1000, kHeaderMipCount = 0x20000, kHeaderLinearSize = 0x80000,
          kHeaderDepth = 0x800000;
// Pixel format flags.
const U32 kPixelAlpha = 0x1, kPixelFourCC = 0x4, kPixelRGB = 0x40, kPixelLuminance = 0x20000;
// Caps 2.
const U32 kCaps2CubeMap = 0x200;

/// Colours of the level-debugging mode, by the largest side they stand for.
struct DebugColor
{
   U32 size;
   U8 red, green, blue;
};
// Must stay sorted from largest to smallest, because the search by size takes the first entry that
// fits. In index mode the position in the table is the level number instead.
const DebugColor kDebugColors[] = {
    {4096, 0, 0, 255},  {2048, 0, 255, 0},   {1024, 255, 0, 0},   {512, 255, 255, 0},  {256, 0, 255, 255},
    {128, 255, 0, 255}, {64, 128, 128, 255}, {32, 128, 255, 128}, {16, 255, 255, 255}, {8, 128, 128, 128},
    {4, 64, 64, 64},    {2, 32, 32, 32},     {1, 16, 16, 16},
};
const U32 kDebugColorCount = sizeof(kDebugColors) / sizeof(kDebugColors[0]);

// Counts the levels of a full chain down to 1 x 1 by halving the larger side: 256 x 64 gives 9
// (256, 128, 64, 32, 16, 8, 4, 2, 1).
U32 levelLimit(U32 width, U32 height)
{
   U32 side = width > height ? width : height, levels = 1;
   while (side >>= 1)
      levels++;
   return levels;
}

// The format is left untouched on failure, and the caller then abandons the header. With 16 bits,
// the alpha flag decides between two 8-bit channels and one 16-bit channel.
bool matchLuminance(U32 bitCount, bool alpha, GFXFormat& format)
{
   if (bitCount == 16)
      format = alpha ? GFXFormatA8L8 : GFXFormatL16;
   else if (bitCount == 8)
      format = alpha ? GFXFormatA4L4 : GFXFormatL8;
   else
   {
      Con::errorPrintf(alpha ? "DDSFile::readHeader - unable to match alpha Luminance format!"
                             : "DDSFile::readHeader - unable to match non-alpha Luminance format!");
      return false;
   }
   return true;
}

// Works from the bit count and the alpha flag alone. 24 bits with alpha has no matching format and
// is refused, while 8 bits without alpha is treated as luminance.
bool matchRGB(U32 bitCount, bool alpha, GFXFormat& format)
{
   if (bitCount == 24 && !alpha)
      format = GFXFormatR8G8B8;
   else if (bitCount == 32)
      format = alpha ? GFXFormatR8G8B8A8 : GFXFormatR8G8B8X8;
   else if (bitCount == 16)
      format = alpha ? GFXFormatR5G5B5A1 : GFXFormatR5G6B5;
   else if (bitCount == 8)
      format = alpha ? GFXFormatA8 : GFXFormatL8;
   else
   {
      Con::errorPrintf(alpha ? "DDSFile::readHeader - unable to match alpha RGB format!"
                             : "DDSFile::readHeader - unable to match non-alpha RGB format!");
      return false;
   }
   return true;
}

// The digit in the code selects the table entry: "DXT3" matches at i = 2. The table order must
// therefore follow the digits 1 to 5.
bool matchFourCC(U32 fourCC, GFXFormat& format)
{
   static const GFXFormat kFormats[] = {GFXFormatDXT1, GFXFormatDXT2, GFXFormatDXT3, GFXFormatDXT4,
                                        GFXFormatDXT5};
   for (U32 i = 0; i < 5; i++)
      if (fourCC == makeFourCC('D', 'X', 'T', char('1' + i)))
      {
         format = kFormats[i];
         return true;
      }
   Con::errorPrintf("DDSFile::readHeader - unknown fourcc = '%c%c%c%c'", char(fourCC & 0xFF),
                    char((fourCC >> 8) & 0xFF), char((fourCC >> 16) & 0xFF), char(fourCC >> 24));
   return false;
}

// Converting to the linear format first lets an sRGB variant share the code of its linear twin.
// Uncompressed formats give 0.
U32 fourCCOf(GFXFormat format)
{
   switch (gfxFormatToLinear(format))
   {
   case GFXFormatDXT1:
      return makeFourCC('D', 'X', 'T', '1');
   case GFXFormatDXT3:
      return makeFourCC('D', 'X', 'T', '3');
   case GFXFormatDXT5:
      return makeFourCC('D', 'X', 'T', '5');
   default:
      return 0;
   }
}
} // namespace

// --- construction ---------------------------------------------------------------------------------

DDSFile::SurfaceData::~SurfaceData()
{
   // A surface owns its level buffers, so each one must come from new[] and belong to one surface
   // only.
   for (U8* level : mMips)
      delete[] level;
}

DDSFile::DDSFile()
{
   smActiveFiles++;
}

// Makes a deep copy: each surface gets buffers of its own, since both objects will free theirs. A
// null surface stays null, which keeps the cube face positions.
DDSFile::DDSFile(const DDSFile& other)
    : mFlags(other.mFlags), mHeight(other.mHeight), mWidth(other.mWidth), mDepth(other.mDepth),
      mPitchOrLinearSize(other.mPitchOrLinearSize), mMipMapCount(other.mMipMapCount), mFormat(other.mFormat),
      mBytesPerPixel(other.mBytesPerPixel), mSourceName(other.mSourceName), mSourcePath(other.mSourcePath),
      mHasTransparency(other.mHasTransparency)
{
   smActiveFiles++;
   for (const SurfaceData* surface : other.mSurfaces)
   {
      SurfaceData* copy = nullptr;
      if (surface)
      {
         copy = new SurfaceData();
         for (U32 level = 0; level < surface->mMips.size(); level++)
         {
            // The size is computed from this object's own format, flags and dimensions, so the
            // initialiser list has to copy those before this loop runs.
            const U32 size = getSurfaceSize(level);
            U8* bits = new U8[size];
            std::memcpy(bits, surface->mMips[level], size);
            copy->mMips.push_back(bits);
         }
      }
      mSurfaces.push_back(copy);
   }
}

DDSFile::~DDSFile()
{
   clearSurfaces();
   smActiveFiles--;
}

void DDSFile::clearSurfaces()
{
   // Missing cube faces are null entries, and deleting null does nothing.
   for (SurfaceData* surface : mSurfaces)
      delete surface;
   mSurfaces.clear();
}

// Gives null for a surface out of range, a missing cube face or a level that is not held. The
// pointer stays owned by this object and is invalid once the surfaces are cleared or compressed.
U8* DDSFile::getSurfaceBits(U32 surface, U32 level) const
{
   if (surface >= mSurfaces.size() || !mSurfaces[surface] || level >= mSurfaces[surface]->mMips.size())
      return nullptr;
   return mSurfaces[surface]->mMips[level];
}

// --- sizes ----------------------------------------------------------------------------------------

U32 DDSFile::getPitch(U32 level) const
{
   const U32 width = getWidth(level);
   if (!(mFlags & CompressedData))
      return width * mBytesPerPixel;
   if (!gfxFormatIsDXT(mFormat))
   {
      AssertFatal(false,
                  "DDSFile::getPitch - invalid compressed texture format, we only support DXT1-5 right now.");
      return 0;
   }
   // A compressed pitch is one row of 4 x 4 blocks, with the width rounded up: 10 pixels need 3
   // blocks, which is 24 bytes for DXT1 at 8 bytes a block.
   const U32 blocks = (width + 3) / 4;
   return (blocks ? blocks : 1) * gfxFormatDXTBlockBytes(mFormat);
}

U32 DDSFile::getSurfaceSize(U32 height, U32 width, U32 level) const
{
   if (!(mFlags & CompressedData))
   {
      // Each side stops at 1 as the levels shrink: 256 x 4 at level 4 is 16 x 1, or 64 bytes with
      // 4 bytes per pixel.
      const U32 w = width >> level ? width >> level : 1;
      const U32 h = height >> level ? height >> level : 1;
      return w * mBytesPerPixel * h;
   }
   if (!gfxFormatIsDXT(mFormat))
   {
      AssertFatal(
          false,
          "DDSFile::getSurfaceSize - invalid compressed texture format, we only support DXT1-5 right now.");
      return 0;
   }
   return dxtLevelSize(mFormat, width, height, level);
}

// --- reading --------------------------------------------------------------------------------------

bool DDSFile::readHeader(Stream& stream)
{
   // The fields are read strictly in file order, so each must be consumed even when its value is
   // not used. A failure part way leaves the members partly filled, and the object should then be
   // discarded.
   U32 magic = 0, headerSize = 0, headerFlags = 0, pitch = 0, depth = 0, mipCount = 0;
   U32 reserved[11];
   if (!stream.readU32(magic) || magic != kMagic || !stream.readU32(headerSize) ||
       headerSize != kHeaderSize || !stream.readU32(headerFlags))
      return false;
   if (!(headerFlags & (kHeaderCaps | kHeaderHeight | kHeaderWidth | kHeaderPixelFormat)) ||
       ((headerFlags & kHeaderPitch) && (headerFlags & kHeaderLinearSize)))
      return false;
   // Starts from no flags, so nothing from an earlier read survives. The steps below only add
   // bits.
   mFlags = 0;
   if (!stream.readU32(mHeight) || !stream.readU32(mWidth) || !stream.readU32(pitch) ||
       !stream.readU32(depth) || !stream.readU32(mipCount) || !stream.readBytes(sizeof(reserved), reserved))
      return false;

   mPitchOrLinearSize = pitch;
   if (headerFlags & kHeaderLinearSize)
      mFlags |= LinearSizeFlag;
   else if (headerFlags & kHeaderPitch)
      mFlags |= PitchSizeFlag;
   if (headerFlags & kHeaderDepth)
   {
      Con::errorPrintf("DDSFile::readHeader - volume textures are not supported!");
      return false;
   }
   mDepth = 0;
   // Without the level count flag the count in the file is ignored and the texture has level 0
   // only.
   mMipMapCount = 1;
   if (headerFlags & kHeaderMipCount)
   {
      mMipMapCount = mipCount;
      mFlags |= MipMapsFlag;
   }

   // Reading the masks and all five caps words leaves the stream at byte 128, where readLevels
   // expects level 0 to start.
   U32 formatSize = 0, formatFlags = 0, fourCC = 0, bitCount = 0, masks[4], caps[5];
   if (!stream.readU32(formatSize) || formatSize != kPixelFormatSize || !stream.readU32(formatFlags) ||
       !stream.readU32(fourCC) || !stream.readU32(bitCount) || !stream.readBytes(sizeof(masks), masks) ||
       !stream.readBytes(sizeof(caps), caps))
      return false;

   const bool alpha = (formatFlags & kPixelAlpha) != 0;
   mHasTransparency = alpha;
   // Luminance is tested first, then RGB, then the four-character code, so a header with several
   // of these flags takes the first match.
   if (formatFlags & kPixelLuminance)
   {
      if (!matchLuminance(bitCount, alpha, mFormat))
         return false;
      // RGBData here marks uncompressed pixels, luminance included. Their sizes come from the
      // bytes per pixel, while compressed sizes come from the format.
      mFlags |= RGBData;
      mBytesPerPixel = bitCount / 8;
   }
   else if (formatFlags & kPixelRGB)
   {
      if (!matchRGB(bitCount, alpha, mFormat))
         return false;
      mFlags |= RGBData;
      mBytesPerPixel = bitCount / 8;
   }
   else if (formatFlags & kPixelFourCC)
   {
      if (!matchFourCC(fourCC, mFormat))
         return false;
      mFlags |= CompressedData;
   }
   else
   {
      Con::errorPrintf("DDSFile::readHeader - unable to match pixel format flags 0x%x!", formatFlags);
      return false;
   }

   if (caps[1] & kCaps2CubeMap)
   {
      mFlags |= CubeMapFlag;
      // Faces +X, -X, +Y, -Y, +Z, -Z: caps bits 0x400 .. 0x8000 become flags 0x100 .. 0x2000.
      mFlags |= ((caps[1] >> 10) & 0x3F) << 8;
   }

   // Sizes the model cannot hold are refused here, before anything is allocated from them.
   if (mWidth < 1 || mHeight < 1 || mWidth > GBitmap::MaxDimension || mHeight > GBitmap::MaxDimension ||
       mMipMapCount > levelLimit(mWidth, mHeight))
   {
      // The level limit also bounds the shifts used for level sizes. A count of 0 passes this test
      // and is refused by read().
      Con::errorPrintf("DDSFile::readHeader - invalid size %u x %u with %u levels!", mWidth, mHeight,
                       mMipMapCount);
      return false;
   }
   return true;
}

bool DDSFile::read(Stream& stream, U32 dropMipCount)
{
   // Refusing a level count of 0 here is what keeps the subtraction of 1 below from wrapping
   // around.
   if (!readHeader(stream) || mMipMapCount == 0)
   {
      Con::errorPrintf("DDSFile::read - error reading header!");
      return false;
   }
   // Has to follow readHeader, which sets the linear format, and precede the return, so that
   // callers see the sRGB variant.
   if (mUseSRGB)
      mFormat = gfxFormatToSRGB(mFormat);

   // At least one level is kept: asking to drop 5 of 3 levels drops 2 and keeps the smallest.
   const U32 dropped = dropMipCount < mMipMapCount - 1 ? dropMipCount : mMipMapCount - 1;
   if (smDebugMipColors)
      fillDebugLevels(dropped);
   else if (!readLevels(stream, dropped))
      return false;

   // The levels were read using the full size from the header. Only now does the object start to
   // describe the first kept level as its level 0.
   if (dropped)
   {
      // The new pitch or linear size is worked out from the original dimensions, so this must come
      // before mHeight and mWidth change. Otherwise the drop would be applied twice.
      if (mFlags & LinearSizeFlag)
         mPitchOrLinearSize = getSurfaceSize(mHeight, mWidth, dropped);
      else if (mFlags & PitchSizeFlag)
         mPitchOrLinearSize = getPitch(dropped);
      mMipMapCount -= dropped;
      // With 2 levels dropped, a 1024 x 512 texture of 11 levels becomes 256 x 128 with 9.
      mHeight = getHeight(dropped);
      mWidth = getWidth(dropped);
   }
   return true;
}

bool DDSFile::readLevels(Stream& stream, U32 dropped)
{
   clearSurfaces();
   // A cube map always gets six entries, with null for a face the header does not list, so an
   // index keeps meaning the same face.
   if (isCubemap())
      for (U32 face = 0; face < 6; face++)
         mSurfaces.push_back((mFlags & (CubeMap_PosX_Flag << face)) ? new SurfaceData() : nullptr);
   else
      mSurfaces.push_back(new SurfaceData());

   // Summed in 64 bits so that the total over all levels and faces cannot wrap and slip under the
   // file size.
   U64 needed = 0;
   for (U32 level = 0; level < mMipMapCount; level++)
      needed += getSurfaceSize(mHeight, mWidth, level);
   // Only the listed faces have data in the file, so null entries do not count towards the bytes
   // needed.
   U32 present = 0;
   for (SurfaceData* surface : mSurfaces)
      present += surface ? 1 : 0;
   // A position beyond the end counts as no bytes left, because the unsigned subtraction would
   // otherwise give a huge number.
   const U32 position = stream.tell(), total = stream.totalSize();
   if (needed * present > U64(total > position ? total - position : 0))
   {
      Con::errorPrintf("DDSFile::read - the file is too short for its %u levels!", mMipMapCount);
      clearSurfaces();
      return false;
   }

   for (SurfaceData* surface : mSurfaces)
   {
      if (!surface)
         continue;
      for (U32 level = 0; level < mMipMapCount; level++)
      {
         const U32 size = getSurfaceSize(mHeight, mWidth, level);
         // Dropped levels still occupy the file and must be stepped over for every face. The first
         // buffer stored is therefore level "dropped" of the file.
         if (level < dropped)
         {
            stream.seek(stream.tell() + size);
            continue;
         }
         U8* bits = new U8[size];
         if (!stream.readBytes(size, bits))
            Con::errorPrintf("DDSFile::SurfaceData::addNextMip - failed to read mip!");
         surface->mMips.push_back(bits);
      }
   }
   return true;
}

void DDSFile::fillDebugLevels(U32 dropped)
{
   // The format, pixel size and flags must change before any size is computed, since
   // getSurfaceSize would otherwise still return the compressed size.
   mFormat = GFXFormatR8G8B8X8;
   mBytesPerPixel = 4;
   mFlags = (mFlags & ~U32(CompressedData)) | RGBData;
   // The script variable selects colouring by level number rather than by level size.
   const bool byIndex = Con::readBoolVariable("debugMipIndexes", false);

   clearSurfaces();
   const U32 faces = isCubemap() ? 6 : 1;
   for (U32 face = 0; face < faces; face++)
   {
      // Keeps the same six-entry layout that readLevels builds.
      if (isCubemap() && !(mFlags & (CubeMap_PosX_Flag << face)))
      {
         mSurfaces.push_back(nullptr);
         continue;
      }
      SurfaceData* surface = new SurfaceData();
      // Level numbers here are those of the file, so dropping 2 levels starts the index colours at
      // the third entry.
      for (U32 level = dropped; level < mMipMapCount; level++)
      {
         // This dark grey remains for level numbers past the end of the table.
         DebugColor color = {0, 16, 16, 16};
         if (byIndex)
         {
            if (level < kDebugColorCount)
               color = kDebugColors[level];
         }
         else
            for (const DebugColor& entry : kDebugColors)
               if (entry.size <= getWidth(level) || entry.size <= getHeight(level))
               {
                  color = entry;
                  break;
               }
         const U32 size = getSurfaceSize(mHeight, mWidth, level);
         U8* bits = new U8[size];
         // Steps of 4 stay inside the buffer because every pixel now takes 4 bytes.
         for (U32 i = 0; i < size; i += 4)
         {
            bits[i] = color.red;
            bits[i + 1] = color.green;
            bits[i + 2] = color.blue;
            bits[i + 3] = 255;
         }
         surface->mMips.push_back(bits);
      }
      mSurfaces.push_back(surface);
   }
}

// --- writing --------------------------------------------------------------------------------------

bool DDSFile::write(Stream& stream)
{
   const bool compressed = (mFlags & CompressedData) != 0;
   // Both values hold the caps, height, width and pixel format flags. 0x81007 adds the linear size
   // flag and 0x100F the pitch flag, which tells a reader how to take mPitchOrLinearSize.
   U32 headerFlags = compressed ? 0x81007 : 0x100F;
   if (mMipMapCount != 0)
      headerFlags |= kHeaderMipCount;
   stream.writeU32(kMagic);
   stream.writeU32(kHeaderSize);
   stream.writeU32(headerFlags);
   stream.writeU32(mHeight);
   stream.writeU32(mWidth);
   stream.writeU32(mPitchOrLinearSize);
   stream.writeU32(mDepth);
   stream.writeU32(mMipMapCount);
   // Fills the 11 reserved words so that the pixel format block begins at byte 76.
   for (U32 i = 0; i < 11; i++)
      stream.writeU32(U32(0));

   stream.writeU32(kPixelFormatSize);
   stream.writeU32(compressed ? kPixelFourCC : (mBytesPerPixel == 4 ? kPixelRGB | kPixelAlpha : kPixelRGB));
   stream.writeU32(fourCCOf(mFormat));
   stream.writeU32(mBytesPerPixel * 8);
   stream.writeU32(U32(0x000000FF));
   stream.writeU32(U32(0x0000FF00));
   stream.writeU32(U32(0x00FF0000));
   stream.writeU32(U32(0xFF000000));
   stream.writeU32(mMipMapCount != 0 ? U32(0x401008) : U32(0x1000));
   for (U32 i = 0; i < 4; i++)
      stream.writeU32(U32(0));

   if ((mFlags & (CubeMapFlag | VolumeFlag)) || mSurfaces.empty() || !mSurfaces.last())
      return true;
   const SurfaceData* surface = mSurfaces.last();
   // Stops at whichever is smaller, the declared level count or the buffers held, so no missing
   // buffer is read.
   for (U32 level = 0; level < mMipMapCount && level < surface->mMips.size(); level++)
      if (!stream.writeBytes(getSurfaceSize(level), surface->mMips[level]))
         Con::errorPrintf("DDSFile::SurfaceData::writeNextMip - failed to write mip!");
   return true;
}

// --- from bitmaps ----------------------------------------------------------------------------------

DDSFile* DDSFile::createFromBitmap(const GBitmap* bitmap)
{
   // Returns null for a missing bitmap or one without pixels. Otherwise the caller owns the new
   // object, and the bitmap's pixels are copied rather than shared.
   if (!bitmap || !bitmap->getBits())
      return nullptr;
   DDSFile* file = new DDSFile();
   file->mHeight = bitmap->getHeight();
   file->mWidth = bitmap->getWidth();
   file->mDepth = 0;
   file->mFormat = bitmap->getFormat();
   file->mBytesPerPixel = bitmap->getBytesPerPixel();
   // A compressed bitmap keeps its DXT level sizes.
   file->mFlags = gfxFormatIsDXT(file->mFormat) ? CompressedData : RGBData;
   file->mMipMapCount = bitmap->getNumMipLevels();
   if (file->mMipMapCount > 1)
      file->mFlags |= MipMapsFlag;
   file->mHasTransparency = bitmap->getHasTransparency();

   // 24-bit pixels are widened to four bytes, the only pixel size compressToDXT accepts.
   const bool expand = file->mFormat == GFXFormatR8G8B8 || file->mFormat == GFXFormatR8G8B8_SRGB;
   if (expand)
   {
      // Done before the level loop so that getSurfaceSize returns the widened sizes. The sRGB
      // variant is kept.
      file->mFormat = file->mFormat == GFXFormatR8G8B8 ? GFXFormatR8G8B8X8 : GFXFormatR8G8B8X8_SRGB;
      file->mBytesPerPixel = 4;
   }
   SurfaceData* surface = new SurfaceData();
   for (U32 level = 0; level < file->mMipMapCount; level++)
   {
      const U32 size = file->getSurfaceSize(level);
      U8* bits = new U8[size];
      const U8* source = bitmap->getBits(level);
      if (!expand)
         std::memcpy(bits, source, size);
      else
         for (U32 i = 0, pixels = size / 4; i < pixels; i++, source += 3)
         {
            bits[i * 4] = source[0];
            bits[i * 4 + 1] = source[1];
            bits[i * 4 + 2] = source[2];
            bits[i * 4 + 3] = 255;
         }
      surface->mMips.push_back(bits);
   }
   file->mSurfaces.push_back(surface);
   return file;
}

bool DDSFile::compressToDXT(GFXFormat format)
{
   // Fails without changing anything unless the pixels are four bytes wide, the target is a DXT
   // format and there is a surface to compress.
   if (mBytesPerPixel != 4 || !gfxFormatIsDXT(format) || mSurfaces.empty() || !mSurfaces.last())
      return false;
   // Must be taken before mFormat is overwritten below. Only the format with real alpha asks for
   // weighting, not the one whose fourth byte is filler.
   const bool weightByAlpha = mFormat == GFXFormatR8G8B8A8;
   SurfaceData* source = mSurfaces.last();
   SurfaceData* compressed = new SurfaceData();
   for (U32 level = 0; level < source->mMips.size(); level++)
   {
      // The size is asked for with the target format, because getSurfaceSize would still answer
      // for the uncompressed one at this point.
      U8* blocks = new U8[dxtLevelSize(format, mWidth, mHeight, level)];
      dxtCompressLevel(source->mMips[level], getWidth(level), getHeight(level), format, weightByAlpha,
                       blocks);
      compressed->mMips.push_back(blocks);
   }
   mFormat = format;
   mFlags |= CompressedData;
   // The old pixels are freed only after every level has been compressed from them. Pointers
   // obtained earlier from getSurfaceBits end here.
   delete source;
   mSurfaces.last() = compressed;
   return true;
}

void DDSFile::swizzle(const Swizzle<U8, 4>* swizzle)
{
   if (!swizzle || mSurfaces.empty() || !mSurfaces.last())
      return;
   SurfaceData* surface = mSurfaces.last();
   // Reorders the bytes within the existing buffers, so their addresses and sizes do not change.
   for (U32 level = 0; level < surface->mMips.size(); level++)
      swizzle->inPlace(surface->mMips[level], getSurfaceSize(level));
}

// --- the DDS resource -------------------------------------------------------------------------------

template<> U32 Resource<DDSFile>::signature()
{
   return makeFourCC('D', 'D', 'S', ' ');
}

template<> DDSFile* Resource<DDSFile>::load(const Korvex::Path& path)
{
   FileStream stream;
   if (!stream.openPath(path.fullPathString().chars(), Korvex::FS::File::Read))
      return nullptr;
   DDSFile* file = new DDSFile();
   // Has to be set before read(), which picks the format from it. A name such as "wall.srgb.dds"
   // selects the sRGB variant.
   file->mUseSRGB = path.fileNamePart().findText(".srgb") >= 0;
   // A failed read leaves the object half filled, so it is deleted and the load reports null.
   if (!file->read(stream, DDSFile::smDropMipCount))
   {
      delete file;
      return nullptr;
   }
   file->mSourcePath = path;
   // Strips the extension from a copy, so mSourcePath keeps the full path and mSourceName holds it
   // without the extension.
   Korvex::Path name = path;
   name.setExtensionPart("");
   file->mSourceName = name.fullPathString();
   return file;
}

Resource<DDSFile> DDSFile::load(const Korvex::Path& path, U32 dropMipCount)
{
   // Set just before the request and reset right after it, because the loader reads this value
   // while loadResource runs.
   smDropMipCount = dropMipCount;
   Resource<DDSFile> handle = ResourceManager::instance().loadResource(path);
   smDropMipCount = 0;
   return handle;
}
