#pragma once

// GBitmap: the engine's in-memory image. One pixel format, a size, and either one level or a full
// chain of reduced levels stored back to back in one byte array, level 0 first. Images are read
// and written through one table of file formats keyed by file extension; bitmaps loaded by path
// are shared as Resource<GBitmap>.
//
// Every allocation, and every image reader before it allocates, passes one size check
// (GBitmap::checkAllocation): sides from 1 to 16384 and level 0 at most 1 GiB.

#include "core/resource.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxFormat.h"
#include "math/mColor.h"

class Stream;
struct RectI;
struct Point2I;

class GBitmap
{
public:
   enum Constants
   {
      /// Room for a full chain of sides up to 32768; the size check keeps sides at 16384 at most.
      c_maxMipLevels = 16,
      MaxDimension = 16384,
   };

   /// One entry of the image-format table.
   struct Registration
   {
      typedef bool (*ReadFunc)(Stream& stream, GBitmap* bitmap);
      typedef bool (*WriteFunc)(GBitmap* bitmap, Stream& stream, U32 compressionLevel);

      /// Order in the table, higher first.
      U32 priority = 0;
      /// Extensions handled, without the dot.
      Vector<String> extensions;
      ReadFunc readFunc = nullptr;
      WriteFunc writeFunc = nullptr;
      /// Level passed to the writer when the caller asks for the default.
      U32 defaultCompression = 0;
   };

   GBitmap();
   GBitmap(const GBitmap& other);
   /// Allocates with allocatePixels; both flags are false afterwards, whatever the format.
   GBitmap(U32 width, U32 height, bool extrudeMipLevels = false, GFXFormat format = GFXFormatR8G8B8);
   virtual ~GBitmap();
   GBitmap& operator=(const GBitmap&) = delete;

   // --- storage ---------------------------------------------------------------------------------
   /// Sets format and size and makes a new array filled with 0xFF, keeping as many of the old
   /// bytes as fit. With levels the chain runs until both sides are 1 (at least two levels). A size
   /// refused by checkAllocation empties the bitmap and answers false.
   bool allocatePixels(U32 width, U32 height, bool extrudeMipLevels = false,
                       GFXFormat format = GFXFormatR8G8B8);
   /// Sets format and size (one level) and makes a new array of zeros; memory fresh from the
   /// system is not written, so its pages are taken only where pixels are written. The old bytes
   /// go. A refused size empties the bitmap and answers false.
   bool allocateZeroed(U32 width, U32 height, GFXFormat format);
   /// As allocateZeroed, but the array is left as the heap hands it out (any bytes): for a caller
   /// that writes every pixel before reading any, and so touches only the pages it writes.
   bool allocateUncleared(U32 width, U32 height, GFXFormat format);
   /// Frees the array; format, bytes per pixel and offsets stay.
   void deallocate();

   /// The size check shared by the bitmap and every image reader: 1 <= width, height <= 16384 and
   /// width x height x bytesPerPixel at most the allocation limit. A refusal is reported as
   /// "<who> - image too large or empty (%u x %u)".
   static bool checkAllocation(U32 width, U32 height, U32 bytesPerPixel, const char* who);
   /// The byte limit of checkAllocation, 1 GiB. Fuzzing lowers it to keep runs quick.
   static U64 getAllocationLimit();
   static void setAllocationLimit(U64 bytes);

   /// Bytes per pixel of the formats a bitmap addresses; 1 for every other format.
   static U32 bytesPerPixelOf(GFXFormat format);

   GFXFormat getFormat() const { return mInternalFormat; }
   U32 getWidth(U32 level = 0) const;
   U32 getHeight(U32 level = 0) const;
   U32 getBytesPerPixel() const { return mBytesPerPixel; }
   U32 getByteSize() const { return mByteSize; }
   U32 getNumMipLevels() const { return mNumMipLevels; }
   /// Byte offset of a level inside the array; 0xFFFFFFFF past the level count.
   U32 getMipLevelOffset(U32 level) const
   {
      return level < c_maxMipLevels ? mMipLevelOffsets[level] : 0xFFFFFFFF;
   }
   U8* getBits(U32 level = 0) { return mBits ? mBits + mMipLevelOffsets[level] : nullptr; }
   const U8* getBits(U32 level = 0) const { return mBits ? mBits + mMipLevelOffsets[level] : nullptr; }
   /// Address of pixel (x, y) of a level.
   U8* getAddress(S32 x, S32 y, U32 level = 0);
   const U8* getAddress(S32 x, S32 y, U32 level = 0) const;

   /// Row pitch of a level: DXT formats ((block bytes x blocks across) + 3) rounded down to 4, where
   /// a side below 4 counts one block and a larger one side / 4; others width x bytes per pixel.
   U32 getSurfacePitch(U32 level) const;
   /// Bytes of a level: DXT formats blocks down x across x block bytes (counted as for the pitch).
   U32 getSurfaceSize(U32 level) const;

   bool getHasTransparency() const { return mHasTransparency; }
   void setHasTransparency(bool value) { mHasTransparency = value; }
   bool getIsSRGB() const { return mIsSRGB; }

   // --- pixels (level 0) -------------------------------------------------------------------------
   bool readPixel(U32 x, U32 y, ColorI& color) const;
   bool writePixel(U32 x, U32 y, const ColorI& color);
   /// Writes the colour into every pixel of level 0; has-transparency becomes (alpha < 255).
   void fill(const ColorI& color);
   /// Every byte of every level 0xFF; no transparency.
   void fillWhite();
   /// Scans level 0 of the formats with alpha for a pixel that is not fully opaque.
   bool checkForTransparency();
   /// Copies a rectangle of the source's level into this bitmap's level at 'destination'. Nothing
   /// happens when the formats differ, either rectangle leaves its level or the height is 0.
   void copyRegion(const GBitmap* source, const RectI& sourceRect, const Point2I& destination,
                   U32 sourceLevel = 0, U32 destinationLevel = 0);
   /// Copies byte 'channel' of each pixel of this bitmap, from level 0 on, into the successive
   /// one-byte pixels of the destination's level 0; at most the destination's level-0 pixel count.
   void copyChannel(U32 channel, GBitmap* destination) const;
   /// The colour at (u, v) in [0, 1], from the first three bytes of the nearest pixel; grey for
   /// formats of two bytes or less.
   ColorF sampleColor(F32 u, F32 v) const;

   // --- formats ------------------------------------------------------------------------------------
   /// Converts all levels to another format; false, with nothing changed, for conversions it
   /// does not know. Four-byte bitmaps compress to the DXT formats.
   bool setFormat(GFXFormat format);
   /// Stores the flag and moves the format to its sRGB twin (true) or linear twin (false).
   void setSRGB(bool srgb);
   /// Builds every reduced level from level 0, reallocating with levels first when there is one.
   /// With clearBorders the outer ring of pixels of each reduced level becomes zero.
   void extrudeMipLevels(bool clearBorders = false);

   // --- files ------------------------------------------------------------------------------------
   /// Fills this bitmap from the stream with the reader registered for the extension.
   bool readBitmap(const String& extension, Stream& stream);
   /// Writes this bitmap with the writer of the extension; 0xFFFFFFFF takes its default level.
   bool writeBitmap(const String& extension, Stream& stream, U32 compressionLevel = U32_MAX);
   /// Windows BMP, 24 bits per pixel; R8G8B8 bitmaps only.
   bool writeMSBmp(Stream& stream) const;
   /// TGA files are not written: always false.
   bool writeTGA(Stream& stream) const;

   static void registerFormat(const Registration& registration);
   static const Registration* findRegistration(const String& extension);
   /// Every registered extension in table order, each followed by a blank.
   static String getSupportedExtensions();
   /// Tries the path with every other registered extension; true with the first file that exists.
   static bool findFile(const Korvex::Path& path, Korvex::Path& found);
   /// Every existing file of the path under a registered extension (or, without a list, whether
   /// there is one).
   static bool findAllFiles(const Korvex::Path& path, Vector<Korvex::Path>* found = nullptr);
   /// Loads a bitmap by path as a shared resource, trying other extensions and then the parent
   /// folders of the path; an empty handle when nothing is found.
   static Resource<GBitmap> load(const Korvex::Path& path);

private:
   static Vector<Registration>& registrations();
   /// Offsets of every level as running sums of the level sizes at the current bytes per pixel.
   void computeMipOffsets();
   /// Sets format, size and level offsets (levels down to 1 x 1 when asked); answers the bytes
   /// they take. The array is left to the caller.
   U32 setLayout(U32 width, U32 height, bool extrudeMipLevels, GFXFormat format);
   /// One level of the given size, zeroed or left as the heap gives it; 'who' names a refusal.
   bool allocateOneLevel(U32 width, U32 height, GFXFormat format, bool zeroed, const char* who);
   U32 totalPixelCount() const;
   void extrudeLevel(U32 sourceLevel);
   void clearLevelBorder(U32 level);
   bool compressTo(GFXFormat format);

   GFXFormat mInternalFormat = GFXFormatR8G8B8;
   U8* mBits = nullptr;
   U32 mByteSize = 0;
   U32 mWidth = 0;
   U32 mHeight = 0;
   U32 mBytesPerPixel = 0;
   U32 mNumMipLevels = 0;
   U32 mMipLevelOffsets[c_maxMipLevels];
   bool mHasTransparency = false;
   bool mIsSRGB = false;
};
