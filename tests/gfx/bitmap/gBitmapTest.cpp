// Bitmaps in memory: level layout, the size check, pixel access per format, copies, format
// changes and reduced levels.

#include "gfx/bitmap/gBitmap.h"

#include "math/mPoint2.h"
#include "math/mRect.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <squish.h>

#include <cstring>
#include <vector>

namespace
{
// Reads a 16-bit pixel. memcpy avoids a misaligned access through a byte pointer, and the cast is
// needed because getAddress is called on a non-const bitmap.
U16 word(const GBitmap& bitmap, U32 x, U32 y, U32 level = 0)
{
   U16 value;
   std::memcpy(&value, const_cast<GBitmap&>(bitmap).getAddress(S32(x), S32(y), level), 2);
   return value;
}

// Red is in the top five bits and alpha in bit 0: 31, 1, 3, 1 gives 0xF847. Nothing is masked, so
// colours must be below 32 and alpha 0 or 1, or they spill into the neighbouring field.
U16 pack5551(U32 r, U32 g, U32 b, U32 a)
{
   return U16((r << 11) | (g << 6) | (b << 1) | a);
}
} // namespace

TEST(GBitmapLayout, LevelChainsAndOffsets)
{
   // A 1 x 1 chain holds two levels of one pixel.
   GBitmap single(1, 1, true, GFXFormatR8G8B8A8);
   EXPECT_EQ(single.getNumMipLevels(), 2u);
   EXPECT_EQ(single.getByteSize(), 8u);
   EXPECT_FALSE(single.getIsSRGB());

   GBitmap wide(256, 64, true, GFXFormatR8G8B8);
   ASSERT_EQ(wide.getNumMipLevels(), 9u);
   EXPECT_EQ(wide.getMipLevelOffset(1), 16384u * 3);
   // Each side halves on its own and stops at 1, so the height stays at 1 from 4 x 1 onwards while
   // the width goes on shrinking.
   const U32 sides[9][2] = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
   U32 offset = 0;
   for (U32 level = 0; level < 9; level++)
   {
      EXPECT_EQ(wide.getWidth(level), sides[level][0]);
      EXPECT_EQ(wide.getHeight(level), sides[level][1]);
      EXPECT_EQ(wide.getMipLevelOffset(level), offset);
      offset += sides[level][0] * sides[level][1] * 3;
   }
   EXPECT_EQ(wide.getByteSize(), offset);
   // A level past the end gives the largest U32 instead of an offset, so callers must check the
   // level before adding the result to a pointer.
   EXPECT_EQ(wide.getMipLevelOffset(9), 0xFFFFFFFFu);
   // New pixel memory is filled with 0xFF, which later tests use to recognise untouched bytes.
   EXPECT_EQ(wide.getBits()[0], 0xFF);

   // Sides beyond 4096 need more than 13 offsets.
   GBitmap large(8192, 1, true, GFXFormatA8);
   EXPECT_EQ(large.getNumMipLevels(), 14u);
   EXPECT_EQ(large.getMipLevelOffset(13),
             8192u + 4096 + 2048 + 1024 + 512 + 256 + 128 + 64 + 32 + 16 + 8 + 4 + 2);
}

TEST(GBitmapLayout, ReallocationKeepsBytesAndFollowsTheFormat)
{
   GBitmap bitmap(2, 2, false, GFXFormatR8G8B8A8);
   bitmap.getBits()[0] = 7;
   // Adding the level chain grows the buffer from 16 to 20 bytes, and the old contents carry over.
   ASSERT_TRUE(bitmap.allocatePixels(2, 2, true, GFXFormatR8G8B8A8_SRGB));
   EXPECT_EQ(bitmap.getBits()[0], 7);
   EXPECT_TRUE(bitmap.getIsSRGB());
   EXPECT_EQ(bitmap.getNumMipLevels(), 2u);
   bitmap.deallocate();
   EXPECT_EQ(bitmap.getBits(), nullptr);
   EXPECT_EQ(bitmap.getWidth(), 0u);
   // Freeing the pixels resets the size but leaves the format as it was.
   EXPECT_EQ(bitmap.getFormat(), GFXFormatR8G8B8A8_SRGB);
}

// A zeroed allocation holds only zeros, also where it reuses memory just freed full of 0xFF, and
// drops the old levels; a refused size empties the bitmap.
TEST(GBitmapLayout, ZeroedAllocationsHoldOnlyZeros)
{
   // Runs twice so that the allocator has more chance to hand the zeroed bitmap a block that was
   // just freed.
   for (int round = 0; round < 2; round++)
   {
      {
         // Filled with 0xFF by the constructor and freed at the end of the inner block, just
         // before the zeroed allocation.
         GBitmap dirty(256, 256, true, GFXFormatA8);
      }
      GBitmap bitmap(8, 8, true, GFXFormatR8G8B8A8);
      ASSERT_TRUE(bitmap.allocateZeroed(256, 256, GFXFormatA8));
      EXPECT_EQ(bitmap.getNumMipLevels(), 1u);
      EXPECT_EQ(bitmap.getFormat(), GFXFormatA8);
      ASSERT_EQ(bitmap.getByteSize(), 65536u);
      const U8* bits = bitmap.getBits();
      EXPECT_TRUE(std::all_of(bits, bits + 65536, [](U8 b) { return b == 0; }));
   }
   VL2Test::ConsoleCapture console;
   // Holds pixels at first, so the checks below show that a refusal drops the old contents too.
   GBitmap bitmap(4, 4, false, GFXFormatR8G8B8);
   EXPECT_FALSE(bitmap.allocateZeroed(70000, 1, GFXFormatA8));
   EXPECT_EQ(bitmap.getBits(), nullptr);
   EXPECT_EQ(bitmap.getWidth(), 0u);
}

// An uncleared allocation has the layout of a zeroed one (one level, the new format and size) with
// any bytes in it; a refused size empties the bitmap the same way.
TEST(GBitmapLayout, UnclearedAllocationsTakeTheZeroedLayout)
{
   GBitmap bitmap(8, 8, true, GFXFormatR8G8B8A8);
   ASSERT_TRUE(bitmap.allocateUncleared(64, 32, GFXFormatR8G8B8A8));
   EXPECT_EQ(bitmap.getNumMipLevels(), 1u);
   EXPECT_EQ(bitmap.getFormat(), GFXFormatR8G8B8A8);
   EXPECT_EQ(bitmap.getByteSize(), 64u * 32u * 4u);
   // The end of the last row must meet the end of the buffer: 32 rows of 64 x 4 bytes without
   // padding.
   EXPECT_EQ(bitmap.getAddress(0, 31) + 64 * 4, bitmap.getBits() + bitmap.getByteSize());
   VL2Test::ConsoleCapture console;
   EXPECT_FALSE(bitmap.allocateUncleared(1, 70000, GFXFormatA8));
   EXPECT_EQ(bitmap.getBits(), nullptr);
   EXPECT_EQ(bitmap.getHeight(), 0u);
}

TEST(GBitmapLayout, SizeCheckRefusesEmptyAndHugeImages)
{
   // Captures the console, where refused sizes are reported, so that a message can be checked
   // after the loop.
   VL2Test::ConsoleCapture console;
   // Both the sides and the total are limited: 16384 x 16384 x 4 is 2^30 bytes and passes, while 5
   // bytes a pixel is refused although both sides are allowed.
   struct Case
   {
      U32 width, height, bytesPerPixel;
      bool allowed;
   } cases[] = {
       {1, 1, 4, true},      {16384, 16384, 4, true}, {0, 5, 1, false},          {5, 0, 1, false},
       {16385, 1, 1, false}, {1, 16385, 1, false},    {0xFFFFFFFF, 1, 1, false}, {16384, 16384, 5, false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(GBitmap::checkAllocation(c.width, c.height, c.bytesPerPixel, "Test"), c.allowed)
          << c.width << " x " << c.height;
   EXPECT_TRUE(console.contains("Test - image too large or empty (0 x 5)"));

   // A refused allocation empties the bitmap rather than keeping a size it has no room for.
   GBitmap bitmap(4, 4, false, GFXFormatR8G8B8);
   // 70000 x 70000 is 4.9 billion pixels, more than 32 bits hold, so a size computed in U32 would
   // wrap to something that looks allowed.
   EXPECT_FALSE(bitmap.allocatePixels(70000, 70000, false, GFXFormatR8G8B8A8));
   EXPECT_EQ(bitmap.getBits(), nullptr);
   EXPECT_EQ(bitmap.getWidth(), 0u);
}

TEST(GBitmapLayout, SurfacePitchAndSizeOfBlockFormatsRoundDown)
{
   GBitmap bitmap(10, 6, false, GFXFormatR8G8B8A8);
   // The sides are not multiples of 4, and block counts round down: 10 / 4 gives 2 across and 6 /
   // 4 gives 1 down.
   ASSERT_TRUE(bitmap.setFormat(GFXFormatDXT1));
   EXPECT_EQ(bitmap.getSurfacePitch(0), 16u); // two blocks across of 8 bytes
   EXPECT_EQ(bitmap.getSurfaceSize(0), 16u);  // one block down
   EXPECT_EQ(bitmap.getSurfacePitch(2), 8u);  // a side below 4 is one block
   GBitmap plain(10, 6, false, GFXFormatR8G8B8);
   // Level 1 is 5 x 3 pixels of 3 bytes, so a row is 15 bytes and the level 45. The bitmap has a
   // single level, so the figures come from the size alone.
   EXPECT_EQ(plain.getSurfacePitch(1), 15u);
   EXPECT_EQ(plain.getSurfaceSize(1), 45u);
}

TEST(GBitmapPixels, ReadAndWritePerFormat)
{
   // What is written, whether the format can be read back, and the colour that then results. The
   // 5-5-5-1 cases take channel values of 0 to 31 and return them unscaled, while the alpha bit
   // comes back as 0 or 255. A8 and L8 store the alpha value and return it in all four channels.
   struct Case
   {
      GFXFormat format;
      ColorI written;
      bool canRead;
      ColorI read;
   } cases[] = {
       {GFXFormatA8, ColorI(1, 2, 3, 90), true, ColorI(90, 90, 90, 90)},
       {GFXFormatL8_SRGB, ColorI(1, 2, 3, 91), true, ColorI(91, 91, 91, 91)},
       {GFXFormatR5G6B5, ColorI(31, 63, 31, 0), false, ColorI()},
       {GFXFormatR5G5B5A1, ColorI(17, 9, 30, 1), true, ColorI(17, 9, 30, 255)},
       {GFXFormatR5G5B5A1, ColorI(17, 9, 30, 0), true, ColorI(17, 9, 30, 0)},
       {GFXFormatA8L8, ColorI(40, 0, 0, 200), true, ColorI(40, 40, 40, 200)},
       {GFXFormatR8G8B8_SRGB, ColorI(10, 20, 30, 40), true, ColorI(10, 20, 30, 255)},
       {GFXFormatR8G8B8X8, ColorI(10, 20, 30, 40), true, ColorI(10, 20, 30, 255)},
       {GFXFormatR8G8B8A8, ColorI(10, 20, 30, 40), true, ColorI(10, 20, 30, 40)},
   };
   for (const Case& c : cases)
   {
      GBitmap bitmap(3, 2, false, c.format);
      EXPECT_TRUE(bitmap.writePixel(2, 1, c.written)) << c.format;
      ColorI color;
      EXPECT_EQ(bitmap.readPixel(2, 1, color), c.canRead) << c.format;
      if (c.canRead)
      {
         EXPECT_TRUE(color == c.read) << c.format << ": " << int(color.red) << " " << int(color.green) << " "
                                      << int(color.blue) << " " << int(color.alpha);
      }
      // The coordinates one past the right edge and one past the bottom must be refused, and not
      // run on into the next row or beyond the buffer.
      EXPECT_FALSE(bitmap.readPixel(3, 0, color));
      EXPECT_FALSE(bitmap.writePixel(0, 2, c.written));
   }
   // The 5-6-5 format can be written but not read through readPixel, so its stored word is checked
   // directly: all bits set.
   GBitmap grey(1, 1, false, GFXFormatR5G6B5);
   grey.writePixel(0, 0, ColorI(31, 63, 31));
   EXPECT_EQ(word(grey, 0, 0), 0xFFFF);
   GBitmap other(1, 1, false, GFXFormatL16);
   ColorI color;
   EXPECT_FALSE(other.writePixel(0, 0, color));
}

TEST(GBitmapPixels, FillAndTransparency)
{
   GBitmap bitmap(3, 3, true, GFXFormatR8G8B8A8);
   // An alpha below 255 also sets the transparency flag, without a scan of the pixels.
   bitmap.fill(ColorI(1, 2, 3, 200));
   EXPECT_TRUE(bitmap.getHasTransparency());
   ColorI color;
   bitmap.readPixel(2, 2, color);
   EXPECT_TRUE(color == ColorI(1, 2, 3, 200));
   EXPECT_EQ(bitmap.getBits(1)[0], 0xFF); // other levels untouched
   // Scans the pixels instead of relying on the flag that fill has set.
   EXPECT_TRUE(bitmap.checkForTransparency());
   bitmap.fillWhite();
   EXPECT_FALSE(bitmap.getHasTransparency());
   EXPECT_FALSE(bitmap.checkForTransparency());

   struct Case
   {
      GFXFormat format;
      ColorI pixel;
      bool transparent;
   } cases[] = {
       {GFXFormatA8, ColorI(0, 0, 0, 254), true},          {GFXFormatR5G5B5A1, ColorI(1, 1, 1, 0), true},
       {GFXFormatR5G5B5A1, ColorI(1, 1, 1, 1), false},     {GFXFormatA8L8_SRGB, ColorI(9, 9, 9, 3), true},
       {GFXFormatR8G8B8A8_SRGB, ColorI(9, 9, 9, 3), true}, {GFXFormatR8G8B8X8, ColorI(9, 9, 9, 3), false},
   };
   for (const Case& c : cases)
   {
      // A new bitmap is filled with 0xFF and so is opaque; the one pixel written below decides the
      // result.
      GBitmap image(2, 2, false, c.format);
      image.writePixel(1, 1, c.pixel);
      EXPECT_EQ(image.checkForTransparency(), c.transparent) << c.format;
   }
}

TEST(GBitmapPixels, CopyRegionChecksFormatsAndBounds)
{
   GBitmap source(4, 4, false, GFXFormatR8G8B8);
   source.fill(ColorI(5, 6, 7));
   struct Case
   {
      GFXFormat destinationFormat;
      RectI rect;
      Point2I at;
      bool copies;
   } cases[] = {
       {GFXFormatR8G8B8, RectI(1, 1, 2, 2), Point2I(2, 2), true},
       {GFXFormatR8G8B8A8, RectI(1, 1, 2, 2), Point2I(2, 2), false},
       {GFXFormatR8G8B8, RectI(3, 0, 2, 2), Point2I(0, 0), false},
       {GFXFormatR8G8B8, RectI(-1, 0, 2, 2), Point2I(0, 0), false},
       {GFXFormatR8G8B8, RectI(0, 0, 2, 2), Point2I(3, 3), false},
       {GFXFormatR8G8B8, RectI(0, 0, 2, 0), Point2I(0, 0), false},
   };
   for (const Case& c : cases)
   {
      // Each case starts from black, so a red of 5 in the corner can have come from the source
      // alone.
      GBitmap destination(4, 4, false, c.destinationFormat);
      destination.fill(ColorI(0, 0, 0));
      destination.copyRegion(&source, c.rect, c.at);
      ColorI corner;
      // The last of the four pixels that a copy to (2, 2) covers. A region that doesn't fit is
      // refused whole and not clipped: placed at (3, 3) it would have one pixel inside, and that
      // pixel stays black.
      destination.readPixel(3, 3, corner);
      EXPECT_EQ(corner.red == 5, c.copies);
   }
}

TEST(GBitmapPixels, CopyChannelStopsAtTheDestinationsLevelZero)
{
   // A source with levels holds more pixels than a one-level destination of the same size.
   GBitmap source(4, 4, true, GFXFormatR8G8B8A8);
   // Numbers the third byte of all 21 source pixels: 16 in level 0, then 4 and 1 in the smaller
   // levels.
   for (U32 i = 0; i < source.getByteSize() / 4; i++)
      source.getBits()[i * 4 + 2] = U8(i);
   GBitmap destination(4, 4, false, GFXFormatA8);
   // Copies 16 values, as many as the destination holds. Going by the source's 21 pixels would
   // write past its end.
   source.copyChannel(2, &destination);
   for (U32 i = 0; i < 16; i++)
      EXPECT_EQ(destination.getBits()[i], i);
   source.copyChannel(4, &destination); // no such channel: nothing happens
   EXPECT_EQ(destination.getBits()[1], 1);
}

TEST(GBitmapPixels, SampleColor)
{
   GBitmap bitmap(3, 3, false, GFXFormatR8G8B8);
   bitmap.writePixel(2, 0, ColorI(255, 51, 0));
   // Coordinates run from 0 to 1 and are clamped, so 1.5 and -1 land on the last column and first
   // row. Channels are scaled by 255: 51 becomes 0.2.
   ColorF color = bitmap.sampleColor(1.5f, -1.0f);
   EXPECT_FLOAT_EQ(color.red, 1.0f);
   EXPECT_FLOAT_EQ(color.green, 0.2f);
   EXPECT_FLOAT_EQ(color.alpha, 1.0f);
   GBitmap narrow(3, 3, false, GFXFormatA8L8);
   // A two-byte format isn't sampled and gives a fixed 0.5. The pixels are 0xFF here, so a real
   // sample would have been 1.
   EXPECT_FLOAT_EQ(narrow.sampleColor(0, 0).red, 0.5f);
}

TEST(GBitmapFormats, ConversionTable)
{
   // One conversion with a pixel before and after it. Where converts is false, the bitmap must
   // keep its format, pixel size and pixels. Packing to 5-5-5-1 drops the low three bits of each
   // channel, so 255, 8, 16 becomes 31, 1, 2.
   struct Case
   {
      GFXFormat from, to;
      bool converts;
      U32 bytesPerPixel;
      ColorI in, out;
   } cases[] = {
       {GFXFormatA8, GFXFormatR8G8B8A8, true, 4, ColorI(0, 0, 0, 77), ColorI(0, 0, 0, 77)},
       {GFXFormatR8G8B8, GFXFormatR8G8B8X8_SRGB, true, 4, ColorI(1, 2, 3), ColorI(1, 2, 3, 255)},
       {GFXFormatR8G8B8_SRGB, GFXFormatR8G8B8A8, true, 4, ColorI(1, 2, 3), ColorI(1, 2, 3, 255)},
       {GFXFormatR8G8B8A8, GFXFormatR8G8B8, true, 3, ColorI(1, 2, 3, 4), ColorI(1, 2, 3, 255)},
       {GFXFormatR8G8B8X8_SRGB, GFXFormatR8G8B8_SRGB, true, 3, ColorI(1, 2, 3, 4), ColorI(1, 2, 3, 255)},
       {GFXFormatR8G8B8A8, GFXFormatR8G8B8X8, true, 4, ColorI(1, 2, 3, 4), ColorI(1, 2, 3, 255)},
       {GFXFormatR8G8B8X8, GFXFormatR8G8B8A8_SRGB, true, 4, ColorI(1, 2, 3, 4), ColorI(1, 2, 3, 4)},
       {GFXFormatR8G8B8, GFXFormatR5G5B5A1, true, 2, ColorI(255, 8, 16), ColorI(31, 1, 2, 255)},
       {GFXFormatA8, GFXFormatR8G8B8, false, 1, ColorI(0, 0, 0, 9), ColorI(9, 9, 9, 9)},
       {GFXFormatR8G8B8A8, GFXFormatR8G8B8A8_SRGB, false, 4, ColorI(1, 2, 3, 4), ColorI(1, 2, 3, 4)},
       {GFXFormatR8G8B8, GFXFormatDXT1, false, 3, ColorI(1, 2, 3), ColorI(1, 2, 3, 255)},
   };
   for (const Case& c : cases)
   {
      // The chain is 5 x 3, 2 x 1 and 1 x 1, so 15 + 2 + 1 = 18 pixels. Writing the last pixel of
      // level 0 shows whether the conversion ran through the whole level.
      GBitmap bitmap(5, 3, true, c.from);
      bitmap.writePixel(4, 2, c.in);
      const U32 oldSize = bitmap.getByteSize();
      EXPECT_EQ(bitmap.setFormat(c.to), c.converts) << c.from << " -> " << c.to;
      EXPECT_EQ(bitmap.getFormat(), c.converts ? c.to : c.from);
      EXPECT_EQ(bitmap.getBytesPerPixel(), c.bytesPerPixel);
      ColorI out;
      bitmap.readPixel(4, 2, out);
      EXPECT_TRUE(out == c.out) << c.from << " -> " << c.to << ": " << int(out.red) << " " << int(out.green)
                                << " " << int(out.blue) << " " << int(out.alpha);
      if (!c.converts)
         continue;
      EXPECT_EQ(bitmap.getIsSRGB(), gfxFormatIsSRGB(c.to));
      // Offsets follow the new pixel size; the 5-5-5-1 conversion keeps the old byte size.
      EXPECT_EQ(bitmap.getMipLevelOffset(1), 15 * c.bytesPerPixel);
      // For 5-5-5-1 the buffer stays at 18 x 3 = 54 bytes although 36 are used, so getByteSize is
      // no measure of the pixels there.
      EXPECT_EQ(bitmap.getByteSize(), c.to == GFXFormatR5G5B5A1 ? oldSize : (15 + 2 + 1) * c.bytesPerPixel);
   }
}

TEST(GBitmapFormats, SRGBTwins)
{
   // A linear format and the sRGB format that setSRGB must swap it with. A8 has no such twin: its
   // format stays, but the flag still changes.
   struct Case
   {
      GFXFormat linear, srgb;
   } cases[] = {{GFXFormatL8, GFXFormatL8_SRGB},
                {GFXFormatA8L8, GFXFormatA8L8_SRGB},
                {GFXFormatR8G8B8, GFXFormatR8G8B8_SRGB},
                {GFXFormatR8G8B8A8, GFXFormatR8G8B8A8_SRGB},
                {GFXFormatR8G8B8X8, GFXFormatR8G8B8X8_SRGB},
                {GFXFormatDXT3, GFXFormatDXT3_SRGB},
                {GFXFormatA8, GFXFormatA8}};
   for (const Case& c : cases)
   {
      GBitmap bitmap(1, 1, false, c.linear);
      bitmap.setSRGB(true);
      EXPECT_EQ(bitmap.getFormat(), c.srgb);
      EXPECT_TRUE(bitmap.getIsSRGB());
      bitmap.setSRGB(false);
      EXPECT_EQ(bitmap.getFormat(), c.linear);
      EXPECT_FALSE(bitmap.getIsSRGB());
   }
}

TEST(GBitmapFormats, CompressionToDXT)
{
   GBitmap bitmap(8, 8, true, GFXFormatR8G8B8A8);
   bitmap.fill(ColorI(200, 100, 50, 255));
   bitmap.extrudeMipLevels();
   ASSERT_EQ(bitmap.getNumMipLevels(), 4u);
   // Compresses the whole chain at once, so the smaller levels have to be built beforehand.
   ASSERT_TRUE(bitmap.setFormat(GFXFormatDXT5));
   EXPECT_EQ(bitmap.getFormat(), GFXFormatDXT5);
   // The pixel size still describes the uncompressed source, so sizes of a compressed bitmap can't
   // be worked out from it.
   EXPECT_EQ(bitmap.getBytesPerPixel(), 4u);
   // Levels of 8, 4, 2 and 1 pixels: 4 blocks, then one block each, 16 bytes a block.
   EXPECT_EQ(bitmap.getByteSize(), 4u * 16 + 16 + 16 + 16);
   EXPECT_EQ(bitmap.getMipLevelOffset(1), 64u);
   // 64 bytes for level 0 and 16 each for levels 1 and 2 come before it.
   EXPECT_EQ(bitmap.getMipLevelOffset(3), 96u);

   // Room for one decoded block: 4 x 4 pixels of 4 bytes.
   U8 decoded[16 * 4];
   squish::Decompress(decoded, bitmap.getBits(), squish::kDxt5);
   // DXT stores its end colours in 5 and 6 bits a channel, so the result may be a few steps off.
   // Full alpha has to come back exactly.
   EXPECT_NEAR(decoded[0], 200, 4);
   EXPECT_NEAR(decoded[1], 100, 4);
   EXPECT_EQ(decoded[3], 255);

   GBitmap rgb(4, 4, false, GFXFormatR8G8B8);
   // The compressor takes four-byte pixels, so an RGB bitmap must be widened first.
   EXPECT_FALSE(rgb.setFormat(GFXFormatDXT1));
}

TEST(GBitmapLevels, ReductionPerFormat)
{
   // Byte formats: (a + b + c + d + 2) >> 2 over each 2 x 2 block.
   GBitmap rgb(2, 2, false, GFXFormatR8G8B8);
   rgb.writePixel(0, 0, ColorI(0, 10, 255));
   rgb.writePixel(1, 0, ColorI(1, 10, 255));
   rgb.writePixel(0, 1, ColorI(1, 11, 255));
   rgb.writePixel(1, 1, ColorI(0, 10, 254));
   // The bitmap was made with one level; this call adds the chain and keeps level 0. Red gives (2
   // + 2) >> 2 = 1, green (41 + 2) >> 2 = 10 and blue (1019 + 2) >> 2 = 255.
   rgb.extrudeMipLevels();
   const U8* level1 = rgb.getBits(1);
   EXPECT_EQ(level1[0], 1);
   EXPECT_EQ(level1[1], 10);
   EXPECT_EQ(level1[2], 255);

   // 5-5-5-1: the sum shifted right by 2, truncating; the alpha bit of the result is 0.
   GBitmap packed(2, 2, false, GFXFormatR5G5B5A1);
   const U16 block[4] = {pack5551(31, 1, 3, 1), pack5551(30, 1, 3, 1), pack5551(1, 1, 3, 1),
                         pack5551(0, 2, 3, 1)};
   std::memcpy(packed.getBits(), block, sizeof(block));
   packed.extrudeMipLevels();
   // Red adds up to 62 and gives 15, green 5 gives 1 and blue 12 gives 3. Each field is summed by
   // itself, so no carry reaches its neighbour. Alpha comes out as 0 although all four pixels had
   // it set.
   EXPECT_EQ(word(packed, 0, 0, 1), pack5551(15, 1, 3, 0));

   // One pixel high: horizontal pairs, (a + b + 1) >> 1; a 1 x 1 source copies through.
   GBitmap row(4, 1, false, GFXFormatR8G8B8A8);
   const U8 pixels[16] = {0, 0, 0, 0, 3, 3, 3, 3, 10, 20, 30, 40, 11, 20, 31, 41};
   std::memcpy(row.getBits(), pixels, sizeof(pixels));
   row.extrudeMipLevels();
   ASSERT_EQ(row.getNumMipLevels(), 3u);
   // Half values round up: (0 + 3 + 1) >> 1 = 2 and (10 + 11 + 1) >> 1 = 11.
   const U8 expected1[8] = {2, 2, 2, 2, 11, 20, 31, 41};
   EXPECT_EQ(std::memcmp(row.getBits(1), expected1, 8), 0);
   // Made from level 1 and not from level 0, so the rounding adds up: (2 + 11 + 1) >> 1 = 7, while
   // the exact mean of the four red values is 6.
   const U8 expected2[4] = {7, 11, 17, 22};
   EXPECT_EQ(std::memcmp(row.getBits(2), expected2, 4), 0);

   // One pixel wide: vertical pairs.
   GBitmap column(1, 2, false, GFXFormatR8G8B8);
   column.writePixel(0, 0, ColorI(4, 0, 0));
   column.writePixel(0, 1, ColorI(7, 0, 0));
   column.extrudeMipLevels();
   EXPECT_EQ(column.getBits(1)[0], 6);

   // Formats without a reduction keep the allocation's bytes.
   GBitmap alpha(2, 2, false, GFXFormatA8);
   // Level 0 is zeroed, so the 0xFF found in level 1 can't have been derived from it.
   std::memset(alpha.getBits(), 0, 4);
   alpha.extrudeMipLevels();
   EXPECT_EQ(alpha.getBits(1)[0], 0xFF);
}

TEST(GBitmapLevels, OddWidthsLeaveOutTheLastColumn)
{
   GBitmap bitmap(3, 2, false, GFXFormatR8G8B8);
   bitmap.fill(ColorI(8, 8, 8));
   bitmap.writePixel(2, 0, ColorI(200, 200, 200));
   bitmap.writePixel(2, 1, ColorI(200, 200, 200));
   bitmap.extrudeMipLevels();
   // 3 halves to 1, so the single 2 x 2 block covers columns 0 and 1. The bright third column
   // would have raised the result above 8.
   EXPECT_EQ(bitmap.getWidth(1), 1u);
   EXPECT_EQ(bitmap.getBits(1)[0], 8);
}

TEST(GBitmapLevels, ClearedBorders)
{
   GBitmap bitmap(8, 8, false, GFXFormatR8G8B8A8);
   bitmap.fill(ColorI(100, 100, 100, 100));
   // The argument asks for the outermost pixels of the reduced levels to be set to zero.
   bitmap.extrudeMipLevels(true);
   ColorI color;
   bitmap.readPixel(3, 3, color);
   EXPECT_EQ(color.red, 100); // level 0 keeps its border
   // Returns the first byte of a pixel at a chosen level, since the readPixel call above reads
   // level 0.
   auto at = [&](U32 level, U32 x, U32 y) { return bitmap.getAddress(S32(x), S32(y), level)[0]; };
   EXPECT_EQ(at(1, 0, 0), 0);
   // Level 1 is 4 x 4, so (3, 1) is on its right edge and (1, 3) on its bottom edge. The middle
   // pixels (1, 1) and (2, 2) keep their colour.
   EXPECT_EQ(at(1, 3, 1), 0);
   EXPECT_EQ(at(1, 1, 3), 0);
   EXPECT_EQ(at(1, 1, 1), 100);
   EXPECT_EQ(at(1, 2, 2), 100);
   EXPECT_EQ(at(2, 1, 1), 0); // 2 x 2 is cleared whole
}
