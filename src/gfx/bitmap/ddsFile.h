#pragma once

// DDSFile: a texture in the DirectDraw Surface format. One surface, or six cube faces (empty slots
// for faces the file lacks), each a chain of levels held as separate arrays exactly as the
// hardware takes them, uncompressed or DXT-compressed. DDS files loaded by path are shared as
// Resource<DDSFile>; a load may drop the top levels.

#include "core/resource.h"
#include "core/util/path.h"
#include "core/util/str.h"
#include "core/util/swizzle.h"
#include "core/util/vector.h"
#include "gfx/gfxFormat.h"

class GBitmap;
class Stream;

class DDSFile
{
public:
   enum Flags
   {
      MipMapsFlag = 0x2,
      CubeMapFlag = 0x4,
      VolumeFlag = 0x8,
      PitchSizeFlag = 0x10,
      LinearSizeFlag = 0x20,
      RGBData = 0x40,
      CompressedData = 0x80,
      CubeMap_PosX_Flag = 0x100,
      CubeMap_NegX_Flag = 0x200,
      CubeMap_PosY_Flag = 0x400,
      CubeMap_NegY_Flag = 0x800,
      CubeMap_PosZ_Flag = 0x1000,
      CubeMap_NegZ_Flag = 0x2000,
      CubeMap_All_Flags = 0x3F00,
   };

   /// One surface: its levels, level 0 first.
   struct SurfaceData
   {
      SurfaceData() = default;
      SurfaceData(const SurfaceData&) = delete;
      SurfaceData& operator=(const SurfaceData&) = delete;
      ~SurfaceData();

      Vector<U8*> mMips;
   };

   DDSFile();
   DDSFile(const DDSFile& other);
   ~DDSFile();
   DDSFile& operator=(const DDSFile&) = delete;

   /// Reads the 128-byte header and works out the format; false for a header it does not take.
   bool readHeader(Stream& stream);
   /// Reads the header and the levels, dropping up to 'dropMipCount' top levels (at least one
   /// level stays).
   bool read(Stream& stream, U32 dropMipCount);
   /// Writes the header and, unless this is a cube map or volume, the levels of the last surface.
   bool write(Stream& stream);

   /// Row bytes of a level (rows of 4 x 4 blocks for DXT data).
   U32 getPitch(U32 level) const;
   /// Bytes of a level of a surface of the given size; DXT sides round up to whole blocks.
   U32 getSurfaceSize(U32 height, U32 width, U32 level) const;
   U32 getSurfaceSize(U32 level) const { return getSurfaceSize(mHeight, mWidth, level); }
   U32 getWidth(U32 level = 0) const { return mWidth >> level ? mWidth >> level : 1; }
   U32 getHeight(U32 level = 0) const { return mHeight >> level ? mHeight >> level : 1; }
   U32 getMipLevels() const { return mMipMapCount; }
   GFXFormat getFormat() const { return mFormat; }
   bool isCubemap() const { return (mFlags & CubeMapFlag) != 0; }
   bool getHasTransparency() const { return mHasTransparency; }
   /// Level 'level' of surface 'surface'; null for an empty cube face or a missing level.
   U8* getSurfaceBits(U32 surface, U32 level) const;

   /// A new file holding the bitmap's levels; three-byte pixels become four bytes ending in 255.
   static DDSFile* createFromBitmap(const GBitmap* bitmap);
   /// Compresses every level of the last surface of four-byte data to a DXT format.
   bool compressToDXT(GFXFormat format);
   /// Reorders the channels of every level of the last surface in place.
   void swizzle(const Swizzle<U8, 4>* swizzle);

   /// Loads a DDS file by path as a shared resource, dropping top levels; a file already loaded
   /// comes back as it was loaded first.
   static Resource<DDSFile> load(const Korvex::Path& path, U32 dropMipCount);

   /// Live DDSFile objects.
   static U32 smActiveFiles;
   /// The drop count of the load in progress (see load).
   static U32 smDropMipCount;
   /// While set, reads fill every kept level with a flat colour by size (or by index when
   /// "$debugMipIndexes" is on) instead of reading pixels.
   static bool smDebugMipColors;

   U32 mFlags = 0;
   U32 mHeight = 0;
   U32 mWidth = 0;
   S32 mDepth = 0;
   U32 mPitchOrLinearSize = 0;
   U32 mMipMapCount = 0;
   GFXFormat mFormat = GFXFormatR8G8B8;
   U32 mBytesPerPixel = 0;
   /// The name the texture cache knows the file by: its path without the extension.
   String mSourceName;
   Korvex::Path mSourcePath;
   bool mUseSRGB = false;
   bool mHasTransparency = false;
   /// One surface, or six cube-face slots (null for a missing face).
   Vector<SurfaceData*> mSurfaces;

private:
   bool readLevels(Stream& stream, U32 dropped);
   void fillDebugLevels(U32 dropped);
   void clearSurfaces();
};
