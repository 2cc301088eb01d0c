// The PNG, JPEG and BMP writers: what they write must pass pngcheck and decode in ImageMagick to
// the samples written.

#include "gfx/bitmap/imageTestSupport.h"

#include "gfx/bitmap/loaders/bitmapPng.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

#include <cmath>

using namespace ImageTest;

namespace
{
// Exit code 0 counts as a pass. The tool's text goes to `output` so that a failing check can show
// it.
bool pngcheckPasses(const std::string& path, std::string& output)
{
   return VL2Test::runProgram({"/usr/bin/pngcheck", path}, &output) == 0;
}

// Copies the first bytes of each RGBA pattern pixel, so a two-byte format gets red and green as
// its raw bytes. A one-byte format takes green instead. Pixels of more than four bytes would run
// into the next pattern pixel.
GBitmap patternBitmap(U32 width, U32 height, GFXFormat format)
{
   GBitmap bitmap(width, height, false, format);
   const std::vector<U8> rgba = testPattern(width, height);
   U8* bits = bitmap.getBits();
   const U32 bytes = bitmap.getBytesPerPixel();
   for (U32 i = 0; i < width * height; i++)
      for (U32 c = 0; c < bytes; c++)
         bits[i * bytes + c] = rgba[i * 4 + (bytes == 1 ? 1 : c)];
   return bitmap;
}

// Peak signal-to-noise ratio in decibels, higher being closer. A difference of 8 in every sample
// gives 10 x log10(65025 / 64), about 30.07, just over the limit used below. Equal arrays would
// divide by zero, so they return 99. `b` must be at least as long as `a`.
double psnr(const std::vector<U8>& a, const std::vector<U8>& b)
{
   double sum = 0;
   for (size_t i = 0; i < a.size(); i++)
      sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
   return sum == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}
} // namespace

TEST(PngWriter, EveryWrittenFormatPassesPngcheckAndDecodesToItsSamples)
{
   REQUIRE_IMAGEMAGICK();
   VL2Test::TempFolder folder;
   struct Case
   {
      const char* name;
      GFXFormat format;
      // Kind and depth are chosen so that ImageMagick's raw output has the bitmap's own byte
      // layout and can be compared without conversion.
      const char* magickKind;
      const char* depth;
   } cases[] = {
       {"a8", GFXFormatA8, "gray", "8"},         {"grey16", GFXFormatR5G6B5, "gray", "16"},
       {"rgb", GFXFormatR8G8B8, "rgb", "8"},     {"rgba", GFXFormatR8G8B8A8, "rgba", "8"},
       {"rgbx", GFXFormatR8G8B8X8, "rgba", "8"},
   };
   for (const Case& c : cases)
   {
      // A row of 17 RGB pixels is 51 bytes, no multiple of four, so any row padding left in the
      // samples would show.
      GBitmap bitmap = patternBitmap(17, 9, c.format);
      std::vector<U8> bytes;
      ASSERT_TRUE(writeBytes(bitmap, "png", bytes)) << c.name;
      const std::string path = folder.file(std::string(c.name) + ".png");
      writeFile(path, bytes);
      std::string output;
      EXPECT_TRUE(pngcheckPasses(path, output)) << c.name << ": " << output;
      const std::vector<U8> decoded = decodeWithMagick(path, c.magickKind, c.depth);
      EXPECT_EQ(decoded, std::vector<U8>(bitmap.getBits(), bitmap.getBits() + bitmap.getByteSize()))
          << c.name;

      GBitmap back;
      ASSERT_TRUE(readBytes(bytes, "png", back)) << c.name;
      // PNG has no unused fourth channel: the X byte is stored as alpha, so that format comes back
      // as RGBA. The others return as they were.
      EXPECT_EQ(back.getFormat(), c.format == GFXFormatR8G8B8X8 ? GFXFormatR8G8B8A8 : c.format) << c.name;
   }
   // A8L8 has two bytes a pixel, like the 16-bit grey that was accepted above, yet it must be
   // refused.
   GBitmap other(2, 2, false, GFXFormatA8L8);
   std::vector<U8> bytes;
   EXPECT_FALSE(writeBytes(other, "png", bytes));
}

TEST(PngWriter, TheBestCompressionSearchIsNoLargerThanAnyLevel)
{
   GBitmap bitmap = patternBitmap(64, 48, GFXFormatR8G8B8A8);
   std::vector<U8> best;
   // Level 10 asks for the search. Its result must be no larger than the file from any fixed
   // level, 0 to 9, and must still decode to the same pixels.
   ASSERT_TRUE(writeBytes(bitmap, "png", best, 10));
   for (U32 level = 0; level <= 9; level++)
   {
      std::vector<U8> bytes;
      ASSERT_TRUE(writeBytes(bitmap, "png", bytes, level));
      EXPECT_LE(best.size(), bytes.size()) << "level " << level;
   }
   GBitmap back;
   ASSERT_TRUE(readBytes(best, "png", back));
   EXPECT_EQ(std::vector<U8>(back.getBits(), back.getBits() + back.getByteSize()),
             std::vector<U8>(bitmap.getBits(), bitmap.getBits() + bitmap.getByteSize()));
}

TEST(PngWriter, RowBandsMakeOneFile)
{
   REQUIRE_IMAGEMAGICK();
   VL2Test::TempFolder folder;
   GBitmap whole = patternBitmap(20, 12, GFXFormatR8G8B8);
   MemStream stream(4096, true, true);
   PNGRowWriter writer;
   ASSERT_TRUE(writer.begin(GFXFormatR8G8B8, 20, 12, stream, 6));
   EXPECT_TRUE(writer.isActive());
   // Bands of 5 rows; the last band hands fewer rows than asked for.
   for (U32 top = 0; top < 12; top += 5)
   {
      GBitmap band(20, top + 5 > 12 ? 12 - top : 5, false, GFXFormatR8G8B8);
      band.copyRegion(&whole, RectI(0, S32(top), 20, S32(band.getHeight())), Point2I(0, 0));
      EXPECT_TRUE(writer.writeRows(&band, 5));
   }
   // A band one pixel too narrow is refused while the writer is still active. The checks on the
   // finished file then show that the refusal left no trace in it.
   GBitmap narrow(19, 1, false, GFXFormatR8G8B8);
   EXPECT_FALSE(writer.writeRows(&narrow, 1));
   writer.end();
   EXPECT_FALSE(writer.isActive());

   const std::string path = folder.file("bands.png");
   // The stream is read only after end() has completed the file. tell() gives the number of bytes
   // written, which can be less than the buffer holds.
   writeFile(path, std::vector<U8>(static_cast<U8*>(stream.getBuffer()),
                                   static_cast<U8*>(stream.getBuffer()) + stream.tell()));
   std::string output;
   EXPECT_TRUE(pngcheckPasses(path, output)) << output;
   EXPECT_EQ(decodeWithMagick(path, "rgb"),
             std::vector<U8>(whole.getBits(), whole.getBits() + whole.getByteSize()));
   // The same writer is asked to begin again, now with a format PNG output doesn't support.
   EXPECT_FALSE(writer.begin(GFXFormatA8L8, 2, 2, stream, 6));
}

TEST(BmpWriter, ThreeByTwoMatchesImageMagicksBmp3)
{
   REQUIRE_IMAGEMAGICK();
   VL2Test::TempFolder folder;
   GBitmap bitmap(3, 2, false, GFXFormatR8G8B8);
   bitmap.fill(ColorI(0x33, 0x66, 0x99));
   std::vector<U8> bytes;
   ASSERT_TRUE(writeBytes(bitmap, "bmp", bytes));
   // 54 header bytes plus two rows of 12: nine bytes of pixels and three of padding each.
   EXPECT_EQ(bytes.size(), 78u);
   const std::string reference = folder.file("reference.bmp");
   // #336699 is the fill colour above. The reference is compared byte for byte, so headers and
   // padding must match too.
   ASSERT_TRUE(magick({"-size", "3x2", "xc:#336699", "BMP3:" + reference}));
   EXPECT_EQ(bytes, readFile(reference));

   GBitmap back;
   ASSERT_TRUE(readBytes(bytes, "bmp", back));
   EXPECT_EQ(std::vector<U8>(back.getBits(), back.getBits() + 18),
             std::vector<U8>(bitmap.getBits(), bitmap.getBits() + 18));
}

TEST(JpegWriter, DecodesCloseToTheSource)
{
   REQUIRE_IMAGEMAGICK();
   VL2Test::TempFolder folder;
   struct Case
   {
      GFXFormat format;
      const char* kind;
   } cases[] = {{GFXFormatR8G8B8, "rgb"}, {GFXFormatA8, "gray"}};
   for (const Case& c : cases)
   {
      // A smooth picture, as photographs are.
      GBitmap bitmap(48, 32, false, c.format);
      // The largest values are 235, 217, 178 and 203, so no U8 wraps round. A wrap would put a
      // hard edge into the picture and lower the ratio JPEG can reach.
      for (U32 y = 0; y < 32; y++)
         for (U32 x = 0; x < 48; x++)
            bitmap.writePixel(x, y, ColorI(U8(x * 5), U8(y * 7), U8(100 + x + y), U8(x * 3 + y * 2)));
      std::vector<U8> bytes;
      ASSERT_TRUE(writeBytes(bitmap, "jpg", bytes));
      const std::string path = folder.file(std::string(c.kind) + ".jpg");
      writeFile(path, bytes);
      const std::vector<U8> decoded = decodeWithMagick(path, c.kind);
      // psnr walks both arrays by the length of the first, so equal sizes are asserted beforehand.
      ASSERT_EQ(decoded.size(), bitmap.getByteSize());
      EXPECT_GE(psnr(decoded, std::vector<U8>(bitmap.getBits(), bitmap.getBits() + bitmap.getByteSize())),
                30.0);
   }
   // This format was accepted in the loop, so the refusal here is due to the 4097 rows. The 2 x 2
   // bitmap is refused for its alpha channel instead.
   GBitmap tall(1, 4097, false, GFXFormatR8G8B8);
   GBitmap alpha(2, 2, false, GFXFormatR8G8B8A8);
   std::vector<U8> bytes;
   EXPECT_FALSE(writeBytes(tall, "jpg", bytes));
   EXPECT_FALSE(writeBytes(alpha, "jpeg", bytes));
}
