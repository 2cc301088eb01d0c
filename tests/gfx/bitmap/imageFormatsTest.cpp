// The image-format table, loading bitmaps by path, and the readers' own rules on small hand-made
// files: TGA pixel values and packets, BMP palettes, the GIF background index, CMYK JPEGs, PNG
// sRGB and transparency chunks.

#include "gfx/bitmap/imageTestSupport.h"

#include "console/consoleTestSupport.h"
#include "core/gameVolume.h"
#include "core/resourceManager.h"

#include <cstring>

using namespace ImageTest;

namespace
{
/// A TGA file: the 18-byte header, an optional colour map and the pixel bytes.
std::vector<U8> tga(U8 imageType, U16 width, U16 height, U8 depth, U8 descriptor,
                    const std::vector<U8>& pixels, U8 mapType = 0, U16 mapFirst = 0, U16 mapLength = 0,
                    U8 mapEntrySize = 0, const std::vector<U8>& map = {})
{
   // Two-byte fields go in low byte first, so a width of 300 becomes 0x2C, 0x01. The leading 0
   // says there is no id field, so the map or the pixels start right at offset 18.
   std::vector<U8> file = {0,
                           mapType,
                           imageType,
                           U8(mapFirst),
                           U8(mapFirst >> 8),
                           U8(mapLength),
                           U8(mapLength >> 8),
                           mapEntrySize,
                           0,
                           0,
                           0,
                           0,
                           U8(width),
                           U8(width >> 8),
                           U8(height),
                           U8(height >> 8),
                           depth,
                           descriptor};
   // The map must come before the pixels. Nothing compares the vectors with the header, so a case
   // can declare more than it holds: "ShortMap" announces four 3-byte entries and supplies only
   // one.
   file.insert(file.end(), map.begin(), map.end());
   file.insert(file.end(), pixels.begin(), pixels.end());
   return file;
}

// The text after the last dot picks the writer, so "wall.srgb.png" is written as a plain png.
// ASSERT_TRUE returns from this helper only: after a failed write the calling test carries on
// without the file.
void writeBitmapFile(GameVolume& game, const std::string& name, GBitmap& bitmap)
{
   std::vector<U8> bytes;
   ASSERT_TRUE(writeBytes(bitmap, name.substr(name.rfind('.') + 1).c_str(), bytes));
   std::string text(bytes.begin(), bytes.end());
   game.folder().write(name, text);
}
/// A PNG file with one more chunk right after its header chunk (signature 8 bytes, header 25).
std::vector<U8> withChunkAfterHeader(const std::vector<U8>& png, const char* type,
                                     const std::vector<U8>& data)
{
   // The length field is big-endian and counts the data alone, not the type or the checksum: data
   // {0, 40} gives 0, 0, 0, 2.
   std::vector<U8> chunk = {U8(data.size() >> 24), U8(data.size() >> 16), U8(data.size() >> 8),
                            U8(data.size())};
   chunk.insert(chunk.end(), type, type + 4);
   chunk.insert(chunk.end(), data.begin(), data.end());
   // This is the CRC-32 PNG uses, one bit at a time: it starts from all ones and is inverted at
   // the end. The loop starts at index 4 because the checksum covers type and data but not the
   // length. The term 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so it
   // applies the polynomial without a branch.
   U32 crc = 0xFFFFFFFF;
   for (size_t i = 4; i < chunk.size(); i++)
   {
      crc ^= chunk[i];
      for (int bit = 0; bit < 8; bit++)
         crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
   }
   crc ^= 0xFFFFFFFF;
   // The checksum is stored most significant byte first, like the length.
   for (int shift = 24; shift >= 0; shift -= 8)
      chunk.push_back(U8(crc >> shift));
   std::vector<U8> out = png;
   // 33 is 8 + 25, the end of the header chunk, so `png` must hold at least that many bytes. Both
   // chunk types used below have to stand before the image data, which this position ensures.
   out.insert(out.begin() + 33, chunk.begin(), chunk.end());
   return out;
}
} // namespace

TEST(ImageFormatTable, OrderAndDefaults)
{
   // The trailing space is part of the string. The same order decides which file findFile prefers
   // when the requested one is absent.
   EXPECT_STREQ(GBitmap::getSupportedExtensions().chars(), "png jpeg jpg tga jng mng gif bmp ");
   // The lookup ignores case: the table lists "jpg" and "JPG" finds it.
   const GBitmap::Registration* jpeg = GBitmap::findRegistration("JPG");
   ASSERT_NE(jpeg, nullptr);
   EXPECT_EQ(jpeg->priority, 50u);
   EXPECT_EQ(GBitmap::findRegistration("png")->defaultCompression, 6u);
   EXPECT_EQ(GBitmap::findRegistration("dds"), nullptr);
}

TEST(ImageFormatTable, UnknownExtensionsAndRefusingWriters)
{
   VL2Test::ConsoleCapture console;
   GBitmap bitmap(3, 2, false, GFXFormatR8G8B8);
   MemStream stream(64, true, true);
   EXPECT_FALSE(bitmap.readBitmap("xyz", stream));
   EXPECT_TRUE(console.contains("[GBitmap::readBitmap] unable to find registration for extension [xyz]"));
   EXPECT_FALSE(bitmap.writeBitmap("xyz", stream));
   EXPECT_TRUE(console.contains("[GBitmap::writeBitmap] unable to find registration for extension [xyz]"));

   // The capture is emptied so that the next check sees only the gif and mng writers. Those two
   // refuse without a console line, whereas tga and bmp explain themselves.
   console.clear();
   EXPECT_FALSE(bitmap.writeBitmap("gif", stream));
   EXPECT_FALSE(bitmap.writeBitmap("mng", stream));
   EXPECT_TRUE(console.lines().empty());
   EXPECT_FALSE(bitmap.writeBitmap("tga", stream));
   EXPECT_TRUE(console.contains("GBitmap::writeTGA - doesn't support writing tga files!"));
   // The 3 x 2 bitmap above is already R8G8B8, the one format the bmp writer takes, so its refusal
   // needs a bitmap with alpha.
   GBitmap alpha(3, 2, false, GFXFormatR8G8B8A8);
   EXPECT_FALSE(alpha.writeBitmap("bmp", stream));
   EXPECT_TRUE(console.contains("GBitmap::writeMSBmp - only support R8G8B8 formats!"));
   // All the refused writes share this stream, so position 0 at the end shows that none of them
   // put out a partial header.
   EXPECT_EQ(stream.tell(), 0u);
}

TEST(BitmapFiles, FindFileTriesTheOtherExtensionsInTableOrder)
{
   // The files hold a single "x" and are no images, so the lookups in this test succeed on names
   // alone, without decoding.
   GameVolume game(false);
   game.folder().write("art/a.bmp", "x");
   game.folder().write("art/a.tga", "x");
   Korvex::Path found;
   // No a.png exists. Of the two files present, tga stands before bmp in the table, so it wins.
   ASSERT_TRUE(GBitmap::findFile(Korvex::Path("game:/art/a.png"), found));
   EXPECT_STREQ(found.fullPathString().chars(), "game:/art/a.tga");
   // The extension asked for is left out of the search whatever its case: a.TGA yields the bmp
   // although a.tga exists. findFile therefore answers which other file could stand in, not
   // whether the given one is there.
   ASSERT_TRUE(GBitmap::findFile(Korvex::Path("game:/art/a.TGA"), found));
   EXPECT_STREQ(found.extensionPart().chars(), "bmp");
   EXPECT_FALSE(GBitmap::findFile(Korvex::Path("game:/art/b.png"), found));

   // The path carries no extension here. Matches are appended in table order, tga before bmp, and
   // the list argument may be omitted when only the yes or no matters, as in the call further
   // down.
   Vector<Korvex::Path> all;
   EXPECT_TRUE(GBitmap::findAllFiles(Korvex::Path("game:/art/a"), &all));
   ASSERT_EQ(all.size(), 2u);
   EXPECT_STREQ(all[0].extensionPart().chars(), "tga");
   EXPECT_TRUE(GBitmap::findAllFiles(Korvex::Path("game:/art/a")));
   EXPECT_FALSE(GBitmap::findAllFiles(Korvex::Path("game:/art/none")));
}

TEST(BitmapFiles, LoadFallsBackToOtherExtensionsAndParentFolders)
{
   GameVolume game(false);
   GBitmap red(2, 2, false, GFXFormatR8G8B8);
   red.fill(ColorI(255, 0, 0));
   writeBitmapFile(game, "art/c.png", red);
   // This file really exists in the root, so the null result for art/root.png below comes from the
   // search rule and not from a missing file.
   writeBitmapFile(game, "root.png", red);

   Resource<GBitmap> same = GBitmap::load(Korvex::Path("game:/art/c.png"));
   ASSERT_NE(same.getPointer(), nullptr);
   // Pointers are compared, not pixels: the fallback has to end at the resource already loaded for
   // c.png, not at a second decoded copy.
   EXPECT_EQ(GBitmap::load(Korvex::Path("game:/art/c.jpg")).getPointer(), same.getPointer());
   // The search climbs from art/a/b through art/a to art, where c.png lies. The two inner folders
   // were never created, so they need not exist.
   EXPECT_EQ(GBitmap::load(Korvex::Path("game:/art/a/b/c.png")).getPointer(), same.getPointer());
   // The root of the volume is never searched.
   EXPECT_EQ(GBitmap::load(Korvex::Path("game:/art/root.png")).getPointer(), nullptr);
   EXPECT_EQ(GBitmap::load(Korvex::Path("game:/art/missing.png")).getPointer(), nullptr);
}

TEST(BitmapFiles, SRGBNamesAndBitmapInfo)
{
   GameVolume game(false);
   GBitmap rgb(64, 32, false, GFXFormatR8G8B8);
   rgb.fill(ColorI(1, 2, 3));
   writeBitmapFile(game, "wall.srgb.png", rgb);
   GBitmap rgba(64, 32, false, GFXFormatR8G8B8A8);
   rgba.fill(ColorI(1, 2, 3, 4));
   writeBitmapFile(game, "info.png", rgba);

   // The file was written from an ordinary R8G8B8 bitmap. Only the ".srgb" before the extension
   // turns the loaded format into its sRGB counterpart.
   Resource<GBitmap> wall = GBitmap::load(Korvex::Path("game:/wall.srgb.png"));
   ASSERT_NE(wall.getPointer(), nullptr);
   EXPECT_EQ(wall->getFormat(), GFXFormatR8G8B8_SRGB);
   EXPECT_TRUE(wall->getIsSRGB());
   EXPECT_EQ(wall.typeSignature(), makeFourCC('b', 'i', 't', 'm'));

   // The fields are separated by tabs: width, height, then 4 for this RGBA bitmap. A file that
   // isn't found gives an empty string.
   EXPECT_STREQ(ConsoleTest::call({"getBitmapInfo", "game:/info.png"}), "64\t32\t4");
   EXPECT_STREQ(ConsoleTest::call({"getBitmapInfo", "game:/nothing.png"}), "");
}

// Each case is a whole file in memory. In "Premultiplied", red 50 x 128 / 255 truncates to 25,
// green 100 gives 50 and blue 200 gives 100, while alpha stays 128. In the descriptor, 0x20 means
// top row first and 0x10 means right to left, so 0x30 swaps only the columns. In "RunPastTheEnd",
// 0xFF announces 128 repeats for a two-pixel image and must still read.
TEST(TgaReader, PixelValuesPlacementAndPackets)
{
   struct Case
   {
      const char* name;
      std::vector<U8> file;
      // When this is false the reader must refuse the file, and `format` and `expected` are not
      // looked at.
      bool reads;
      GFXFormat format;
      std::vector<U8> expected; // level 0 as the bitmap holds it
   } cases[] = {
       // BGRA (200, 100, 50, 128) premultiplied; origin top-left puts the first pixel first.
       {"Premultiplied",
        tga(2, 2, 1, 32, 0x28, {200, 100, 50, 128, 0, 0, 255, 255}),
        true,
        GFXFormatR8G8B8A8,
        {25, 50, 100, 128, 255, 0, 0, 255}},
       // Bottom-left: the first pixel lands in the last row.
       {"BottomLeft",
        tga(2, 2, 2, 24, 0x00, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}),
        true,
        GFXFormatR8G8B8,
        {3, 3, 3, 4, 4, 4, 1, 1, 1, 2, 2, 2}},
       {"BottomRight",
        tga(2, 2, 2, 24, 0x10, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}),
        true,
        GFXFormatR8G8B8,
        {4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1}},
       {"TopRight",
        tga(2, 2, 2, 24, 0x30, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}),
        true,
        GFXFormatR8G8B8,
        {2, 2, 2, 1, 1, 1, 4, 4, 4, 3, 3, 3}},
       // Packet 0x83 repeats one pixel four times.
       {"RunPacket",
        tga(10, 2, 2, 24, 0x20, {0x83, 3, 2, 1}),
        true,
        GFXFormatR8G8B8,
        {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
       {"RawPacket",
        tga(10, 2, 1, 24, 0x20, {0x01, 3, 2, 1, 6, 5, 4}),
        true,
        GFXFormatR8G8B8,
        {1, 2, 3, 4, 5, 6}},
       // A packet running past the last pixel stops there.
       {"RunPastTheEnd", tga(10, 2, 1, 24, 0x20, {0xFF, 3, 2, 1}), true, GFXFormatR8G8B8, {1, 2, 3, 1, 2, 3}},
       {"Grey", tga(3, 2, 1, 8, 0x20, {7, 200}), true, GFXFormatR8G8B8, {7, 7, 7, 200, 200, 200}},
       // 5-5-5 with one alpha bit: 31 x 8.2258 truncates to 254, alpha is always opaque; 5-6-5 green
       // 63 x 4.0476 truncates to 254 as well.
       {"FifteenBit", tga(2, 1, 1, 16, 0x21, {0x00, 0x7C}), true, GFXFormatR8G8B8, {254, 0, 0}},
       {"SixteenBit", tga(2, 1, 1, 16, 0x20, {0xE0, 0x07}), true, GFXFormatR8G8B8, {0, 254, 0}},
       // Colour-map entries belong to the indices from the map's first index on.
       {"ColourMap",
        tga(1, 2, 1, 8, 0x20, {5, 6}, 1, 5, 2, 24, {10, 20, 30, 40, 50, 60}),
        true,
        GFXFormatR8G8B8,
        {30, 20, 10, 60, 50, 40}},
       {"IndexBeyondTheMap",
        tga(1, 2, 1, 8, 0x20, {5, 7}, 1, 5, 2, 24, {10, 20, 30, 40, 50, 60}),
        false,
        GFXFormatR8G8B8,
        {}},
       {"IndexBelowTheMap",
        tga(1, 1, 1, 8, 0x20, {4}, 1, 5, 2, 24, {10, 20, 30, 40, 50, 60}),
        false,
        GFXFormatR8G8B8,
        {}},
       {"GreyWithMap", tga(3, 1, 1, 8, 0x20, {0}, 1, 0, 1, 24, {1, 2, 3}), false, GFXFormatR8G8B8, {}},
       {"MapEntryOfEightBits", tga(1, 1, 1, 8, 0x20, {0}, 1, 0, 1, 8, {1}), false, GFXFormatR8G8B8, {}},
       {"ShortMap", tga(1, 1, 1, 8, 0x20, {}, 1, 0, 4, 24, {1, 2, 3}), false, GFXFormatR8G8B8, {}},
       {"NoPixels", tga(2, 0, 5, 24, 0x20, {}), false, GFXFormatR8G8B8, {}},
       {"TypeZero", tga(0, 1, 1, 24, 0x20, {1, 2, 3}), false, GFXFormatR8G8B8, {}},
       {"TypeFour", tga(4, 1, 1, 24, 0x20, {1, 2, 3}), false, GFXFormatR8G8B8, {}},
   };
   // One capture spans all the cases. The single message checked after the loop comes from
   // "IndexBeyondTheMap": two entries starting at index 5 cover 5 and 6, so 7 is outside.
   VL2Test::ConsoleCapture console;
   for (const Case& c : cases)
   {
      // A fresh bitmap for each case keeps one file's format and pixels from passing for the next
      // one's.
      GBitmap bitmap;
      ASSERT_EQ(readBytes(c.file, "tga", bitmap), c.reads) << c.name;
      if (!c.reads)
         continue;
      EXPECT_EQ(bitmap.getFormat(), c.format) << c.name;
      // The vector covers the bitmap's whole byte size, so a wrong size or an extra mip level
      // fails here as well as a wrong pixel.
      EXPECT_EQ(std::vector<U8>(bitmap.getBits(), bitmap.getBits() + bitmap.getByteSize()), c.expected)
          << c.name;
      // Among these cases only the 32-bit file may report transparency. The 16-bit file with an
      // alpha bit reads as RGB and must not.
      EXPECT_EQ(bitmap.getHasTransparency(), c.format == GFXFormatR8G8B8A8) << c.name;
   }
   EXPECT_TRUE(console.contains("readTGA - colour-map index 7 outside the map"));
}

TEST(BmpReader, PalettesAndShortFiles)
{
   // 2 x 1, 8 bits, colours used 0: a palette of 256 entries (blue, green, red, reserved).
   std::vector<U8> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 4, 0, 0, 40,
                           0,   0,   0, 2, 0, 0, 0, 1, 0, 0, 0,  1, 0, 8, 0};
   // The rest of both headers is zero, which stands for no compression and a full palette. The
   // pixel offset in bytes 10 to 13 is 54 + 4 x 256 = 1078, that is 54 header bytes plus 256
   // entries of four bytes.
   file.resize(54, 0);
   for (U32 i = 0; i < 256; i++)
      file.insert(file.end(), {U8(i), U8(255 - i), U8(i / 2), 0});
   // The row holds indices 255 and 1, then two bytes that pad it to a multiple of four.
   file.insert(file.end(), {255, 1, 0, 0});
   GBitmap bitmap;
   ASSERT_TRUE(readBytes(file, "bmp", bitmap));
   EXPECT_EQ(bitmap.getFormat(), GFXFormatR8G8B8);
   // Palette entry i is blue i, green 255 - i, red i / 2. Index 255 therefore gives 127, 0, 255 in
   // RGB order, and index 1 gives 0, 254, 1.
   const std::vector<U8> expected = {127, 0, 255, 0, 254, 1};
   EXPECT_EQ(std::vector<U8>(bitmap.getBits(), bitmap.getBits() + 6), expected);

   // A 24-bit file cut short keeps the allocation's 0xFF where bytes are missing.
   std::vector<U8> short24 = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                              0,   0,   0, 2, 0, 0, 0, 2, 0, 0, 0,  1, 0, 24, 0};
   short24.resize(54, 0);
   // Only one of the four pixels is present. BMP stores the bottom row first, so it lands at byte
   // 6, the start of the lower row, with blue and red swapped. The read still returns true.
   short24.insert(short24.end(), {10, 20, 30});
   ASSERT_TRUE(readBytes(short24, "bmp", bitmap));
   const std::vector<U8> partial = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 30, 20, 10, 0xFF, 0xFF, 0xFF};
   EXPECT_EQ(std::vector<U8>(bitmap.getBits(), bitmap.getBits() + 12), partial);
}

TEST(GifReader, BackgroundIndexBecomesTransparent)
{
   GifSpec spec;
   spec.screenWidth = 3;
   spec.screenHeight = 1;
   spec.colors = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
   spec.width = 3;
   spec.height = 1;
   spec.indices = {0, 2, 1};

   // Index 2 is the middle pixel. It must come out as four zero bytes instead of its palette
   // colour 70, 80, 90, and the other two pixels get alpha 255.
   spec.background = 2;
   GBitmap bitmap;
   ASSERT_TRUE(readBytes(encodeGif(spec), "gif", bitmap));
   EXPECT_EQ(bitmap.getFormat(), GFXFormatR8G8B8A8);
   EXPECT_TRUE(bitmap.getHasTransparency());
   const std::vector<U8> transparent = {10, 20, 30, 255, 0, 0, 0, 0, 40, 50, 60, 255};
   EXPECT_EQ(std::vector<U8>(bitmap.getBits(), bitmap.getBits() + 12), transparent);

   // Background 0 makes nothing transparent, even though the first pixel uses index 0. Reading
   // into the same bitmap also shows that the RGBA format and the transparency flag of the first
   // read don't linger.
   spec.background = 0;
   ASSERT_TRUE(readBytes(encodeGif(spec), "gif", bitmap));
   EXPECT_EQ(bitmap.getFormat(), GFXFormatR8G8B8);
   EXPECT_FALSE(bitmap.getHasTransparency());
   const std::vector<U8> opaque = {10, 20, 30, 70, 80, 90, 40, 50, 60};
   EXPECT_EQ(std::vector<U8>(bitmap.getBits(), bitmap.getBits() + 9), opaque);
}

TEST(JpegReader, CmykIsRefused)
{
   REQUIRE_IMAGEMAGICK();
   VL2Test::TempFolder folder;
   const std::string path = folder.file("cmyk.jpg");
   // Asserted, so that the refusal below can't simply be the result of a file that was never made.
   ASSERT_TRUE(magick({"-size", "8x8", "gradient:red-blue", "-colorspace", "CMYK", path}));
   GBitmap bitmap;
   VL2Test::ConsoleCapture console;
   EXPECT_FALSE(readImageFile(path, bitmap));
}

// An sRGB chunk is reported with a warning line and leaves the bitmap as the same file without it
// reads: only the ".srgb" name makes a bitmap sRGB.
TEST(PngReader, AnSrgbChunkIsReportedAndChangesNothing)
{
   GBitmap rgb(5, 3, false, GFXFormatR8G8B8);
   rgb.fill(ColorI(10, 20, 30));
   std::vector<U8> plain;
   ASSERT_TRUE(writeBytes(rgb, "png", plain));
   // The chunk's single data byte is the rendering intent.
   const std::vector<U8> tagged = withChunkAfterHeader(plain, "sRGB", {0});

   // The untagged file is the control: it must read without the warning, or the check on the
   // tagged one would prove nothing.
   const struct
   {
      const std::vector<U8>* bytes;
      bool warned;
   } cases[] = {{&plain, false}, {&tagged, true}};
   for (const auto& c : cases)
   {
      // The capture is created anew on each pass, so lines from one file can't count for the
      // other.
      VL2Test::ConsoleCapture console;
      GBitmap read;
      ASSERT_TRUE(readBytes(*c.bytes, "png", read)) << c.warned;
      EXPECT_EQ(console.contains("PNG IS SRGB"), c.warned);
      EXPECT_EQ(read.getFormat(), GFXFormatR8G8B8);
      EXPECT_FALSE(read.getIsSRGB());
      EXPECT_EQ(toRGBA(read), toRGBA(rgb));
   }
}

// Grey with a transparency chunk would expand to two bytes a pixel, more than a grey bitmap holds:
// it reads as RGBA, the chunk's grey value transparent.
TEST(PngReader, GreyWithATransparentValueReadsAsRgba)
{
   GBitmap grey(3, 1, false, GFXFormatA8);
   const U8 values[3] = {7, 40, 200};
   std::memcpy(grey.getBits(), values, 3);
   std::vector<U8> plain;
   ASSERT_TRUE(writeBytes(grey, "png", plain));
   GBitmap read;
   // For a grey image the tRNS data is one two-byte sample, high byte first, so {0, 40} names the
   // value 40.
   ASSERT_TRUE(readBytes(withChunkAfterHeader(plain, "tRNS", {0, 40}), "png", read));
   EXPECT_EQ(read.getFormat(), GFXFormatR8G8B8A8);
   EXPECT_TRUE(read.getHasTransparency());
   // The pixel of value 40 keeps its colour and only its alpha drops to 0, unlike the GIF reader's
   // transparent pixels, which turn all zero.
   const std::vector<U8> expected = {7, 7, 7, 255, 40, 40, 40, 0, 200, 200, 200, 255};
   EXPECT_EQ(std::vector<U8>(read.getBits(), read.getBits() + 12), expected);
}
