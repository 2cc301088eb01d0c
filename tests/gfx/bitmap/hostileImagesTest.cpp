// Hostile image files: each is refused, or read with what lies outside the image clipped, without
// touching memory it does not own (the sanitizer build runs these with address checks).

#include "gfx/bitmap/imageTestSupport.h"

#include "core/gameVolume.h"
#include "core/stream/fileStream.h"

#include <zlib.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace ImageTest;

namespace
{
// Writes the most significant byte first, as PNG stores its numbers: 1000000 (0x000F4240) becomes
// 00 0F 42 40.
void put32be(std::vector<U8>& out, U32 value)
{
   // The shift must be signed: the loop ends when it drops to -8, and an unsigned one would wrap
   // and go on.
   for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(U8(value >> shift));
}

/// A PNG chunk with its length and CRC.
std::vector<U8> pngChunk(const char* type, const std::vector<U8>& data)
{
   // The length field counts the data alone, so a chunk takes 12 bytes more than its data, and an
   // empty one is exactly 12 bytes. Offsets further down rely on this.
   std::vector<U8> chunk;
   put32be(chunk, U32(data.size()));
   std::vector<U8> body(type, type + 4);
   body.insert(body.end(), data.begin(), data.end());
   chunk.insert(chunk.end(), body.begin(), body.end());
   // The CRC covers the type and the data but not the length, which is why both are gathered in
   // body first.
   put32be(chunk, U32(crc32(0, body.data(), uInt(body.size()))));
   return chunk;
}

// Builds a well-formed PNG without an IDAT chunk: 8 bytes of signature, 25 of IHDR and 12 of IEND,
// 45 in all. With valid checksums, a refusal has to come from the declared size or the absent
// pixels.
std::vector<U8> pngHeaderOnly(U32 width, U32 height)
{
   std::vector<U8> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
   std::vector<U8> ihdr;
   put32be(ihdr, width);
   put32be(ihdr, height);
   // Eight bits per sample, colour type 2 (RGB), then the standard compression and filter methods
   // and no interlacing.
   ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
   std::vector<U8> chunk = pngChunk("IHDR", ihdr);
   file.insert(file.end(), chunk.begin(), chunk.end());
   chunk = pngChunk("IEND", {});
   file.insert(file.end(), chunk.begin(), chunk.end());
   return file;
}

/// A PNG declaring width x height RGB pixels with a few bytes of image data.
std::vector<U8> pngClaiming(U32 width, U32 height)
{
   std::vector<U8> file = pngHeaderOnly(width, height);
   // Takes off the empty IEND chunk, so that IDAT can go between the header and a new IEND.
   file.resize(file.size() - 12);
   U8 row[64] = {};
   // Goes into compress as the room available and comes back as the bytes used. 128 is ample for
   // 64 input bytes, and the resize after the call drops the unused tail.
   uLongf packedSize = 128;
   std::vector<U8> packed(packedSize);
   compress(packed.data(), &packedSize, row, sizeof(row));
   packed.resize(packedSize);
   std::vector<U8> chunk = pngChunk("IDAT", packed);
   file.insert(file.end(), chunk.begin(), chunk.end());
   chunk = pngChunk("IEND", {});
   file.insert(file.end(), chunk.begin(), chunk.end());
   return file;
}

// Encodes a generated gradient with the engine's own writer, giving the other builders a valid
// file to damage. At the default 16 x 8 no channel wraps (x * 16 reaches 240, y * 30 reaches 210);
// at 64 x 64 the casts to U8 make the pattern repeat.
std::vector<U8> writtenAs(GFXFormat format, const char* extension, U32 width = 16, U32 height = 8)
{
   GBitmap bitmap(width, height, false, format);
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
         bitmap.writePixel(x, y, ColorI(U8(x * 16), U8(y * 30), U8(x + y), U8(200 - x)));
   std::vector<U8> bytes;
   // EXPECT rather than ASSERT, because a fatal assertion returns void and this function returns a
   // value.
   EXPECT_TRUE(writeBytes(bitmap, extension, bytes));
   return bytes;
}

/// An A8 PNG with a transparency chunk after its header: grey 200 (the first column) is transparent.
std::vector<U8> greyWithTransparency()
{
   std::vector<U8> file = writtenAs(GFXFormatA8, "png");
   // For a grey image, tRNS holds one 16-bit big-endian sample, so 200 is written as 0, 200.
   const std::vector<U8> trns = pngChunk("tRNS", {0, 200});
   // Skips the signature (8) and the whole IHDR chunk (4 + 4 + 13 + 4 = 25). The chunk has to
   // stand before the image data.
   file.insert(file.begin() + 8 + 25, trns.begin(), trns.end());
   return file;
}

// Builds a 14-byte file header, a 40-byte info header, the palette and 64 bytes of pixels. That is
// enough data for a 4 x 4 image at 8, 24 or 32 bits, so those cases are not refused merely for
// being short.
std::vector<U8> bmp(S32 width, S32 height, U16 bitCount, U32 colorsUsed, U32 compression = 0)
{
   std::vector<U8> file = {'B', 'M'};
   auto put = [&](U32 value, U32 bytes)
   {
      for (U32 i = 0; i < bytes; i++)
         file.push_back(U8(value >> (8 * i)));
   };
   // In an 8-bit file a count of 0 stands for the full 256 entries. A count of 300 gets 300
   // entries in the file too, so only the count itself is out of range.
   const U32 palette = bitCount == 8 ? (colorsUsed ? colorsUsed : 256) : 0;
   put(0, 4);
   put(0, 4);
   // Offset of the pixels: 54 without a palette, 54 + 256 * 4 = 1078 with a full one.
   put(54 + palette * 4, 4);
   put(40, 4);
   // A negative side is stored in two's complement, -4 as 0xFFFFFFFC. In the height field that
   // marks rows stored from the top down.
   put(U32(width), 4);
   put(U32(height), 4);
   put(1, 2);
   put(bitCount, 2);
   put(compression, 4);
   for (U32 i = 0; i < 3; i++)
      put(0, 4); // image size, resolutions
   put(colorsUsed, 4);
   put(0, 4);
   file.resize(file.size() + palette * 4 + 64, 0x11);
   return file;
}

// A 2 x 2 image over a four-entry map, where entry 1 is (40, 50, 60) and entry 2 is (70, 80, 90).
// The map takes 12 bytes, and the builders below compute their offsets from that.
GifSpec smallGif()
{
   GifSpec spec;
   spec.screenWidth = spec.screenHeight = 2;
   spec.colors = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
   spec.width = spec.height = 2;
   spec.indices = {1, 2, 3, 0};
   return spec;
}

/// The small GIF with its image moved to (1, 1): three of its pixels fall off the screen.
std::vector<U8> gifOutsideTheScreen()
{
   std::vector<U8> file = encodeGif(smallGif());
   // The image descriptor follows the 13 bytes of header and screen descriptor and the 12-byte
   // map. The check for its ',' guards this offset should encodeGif lay the file out differently.
   const size_t descriptor = 13 + 12;
   EXPECT_EQ(file[descriptor], ',');
   // The low bytes of the image's left and top positions. Its size stays 2 x 2, so only its first
   // pixel still lands on the 2 x 2 screen.
   file[descriptor + 1] = 1;
   file[descriptor + 3] = 1;
   return file;
}

/// The small GIF with its global colour map cut to two entries while the pixels use four.
std::vector<U8> gifIndexBeyondTheMap()
{
   std::vector<U8> file = encodeGif(smallGif());
   // The low three bits n of this byte give a map of 2^(n+1) entries, so clearing them declares
   // two.
   file[10] = U8(file[10] & ~7);
   // Removes the bytes of entries 2 and 3 as well, keeping the image descriptor directly behind
   // the shortened map.
   file.erase(file.begin() + 13 + 6, file.begin() + 13 + 12);
   return file;
}

std::vector<U8> gifWithoutImage()
{
   std::vector<U8> file = encodeGif(smallGif());
   // Keeps the header and the colour map, then closes the file with the GIF trailer.
   file.resize(13 + 12);
   file.push_back(';');
   return file;
}

std::vector<U8> truncated(std::vector<U8> file, size_t keep)
{
   // Only shortens: a plain resize to a larger size would pad the file with zeros.
   file.resize(keep < file.size() ? keep : file.size());
   return file;
}

/// A JPEG whose frame header claims 60000 x 60000 pixels.
std::vector<U8> jpegHuge()
{
   std::vector<U8> file = writtenAs(GFXFormatR8G8B8, "jpg");
   // Looks for the first baseline (C0) or progressive (C2) frame marker after the two-byte start
   // marker. The bound keeps i + 8, the last byte patched, inside the file.
   for (size_t i = 2; i + 9 < file.size(); i++)
      if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2))
      {
         // After the marker come a two-byte length and one byte of precision, then height and
         // width, high byte first: 0xEA60 is 60000.
         file[i + 5] = file[i + 7] = 0xEA;
         file[i + 6] = file[i + 8] = 0x60;
         break;
      }
   return file;
}

// A JPEG start marker followed by 500 bytes from a fixed formula (13, 110, 207, 48 and so on), the
// same on each run. The MNG garbage case uses it too.
std::vector<U8> jpegGarbage()
{
   std::vector<U8> file = {0xFF, 0xD8};
   for (U32 i = 0; i < 500; i++)
      file.push_back(U8(i * 97 + 13));
   return file;
}

/// An 18-byte TGA header.
std::vector<U8> tgaHeader(U8 imageType, U16 width, U16 height, U8 depth, U8 mapType = 0, U16 mapLength = 0,
                          U8 mapEntrySize = 0)
{
   // Numbers are little-endian here: a width of 16384 (0x4000) is stored as 00 40. The closing
   // 0x20 puts the image's origin at the top left.
   return {0,     mapType, imageType, 0, 0,         U8(mapLength),  U8(mapLength >> 8), mapEntrySize,
           0,     0,       0,         0, U8(width), U8(width >> 8), U8(height),         U8(height >> 8),
           depth, 0x20};
}

/// 58 bytes that claim a 16384 x 16384 run-length image: ten packets of 128 pixels follow.
std::vector<U8> tgaRunLengthFiller()
{
   // Type 10 is run-length true colour. In a packet byte the high bit marks a run and the low
   // seven bits hold its length less one, so 0xFF repeats one colour 128 times. Ten packets give
   // 1280 pixels of the 268435456 declared.
   std::vector<U8> file = tgaHeader(10, 16384, 16384, 24);
   for (U32 i = 0; i < 10; i++)
      file.insert(file.end(), {0xFF, 1, 2, 3});
   return file;
}

/// A 64 x 64 raw image with 100 bytes of its 12288.
std::vector<U8> tgaShortPixels()
{
   std::vector<U8> file = tgaHeader(2, 64, 64, 24);
   file.resize(file.size() + 100, 0x40);
   return file;
}

/// A colour-mapped image whose 256-entry map stops after ten entries.
std::vector<U8> tgaShortColourMap()
{
   // Type 1 is colour-mapped. The map declares 256 entries of 3 bytes, 768 in all, and the 30
   // bytes that follow hold ten of them.
   std::vector<U8> file = tgaHeader(1, 2, 1, 8, 1, 256, 24);
   file.resize(file.size() + 30, 0x80);
   return file;
}

/// A small JPEG whose frame header claims 16384 x 16384 pixels: its data cannot hold them.
std::vector<U8> jpegClaimingALargeImage(GFXFormat format)
{
   std::vector<U8> file = writtenAs(format, "jpg");
   for (size_t i = 2; i + 9 < file.size(); i++)
      if (file[i] == 0xFF && file[i + 1] == 0xC0)
      {
         // 0x4000 is 16384. Unlike the 60000 of jpegHuge, this claim is expected to fail on the
         // missing data, with the "Premature end" message checked further down.
         file[i + 5] = file[i + 7] = 0x40;
         file[i + 6] = file[i + 8] = 0x00;
         break;
      }
   return file;
}

// What the test expects readBytes to return. Survives places no expectation on that result.
enum class Outcome
{
   Refused,
   Read,
   /// Either is fine as long as the process survives and a read bitmap is whole.
   Survives,
};

struct HostileCase
{
   // Becomes the last part of the test's name, so it must be unique in the table and made of
   // letters, digits or underscores.
   const char* name;
   const char* extension;
   // A function, so the file is built while its test runs and not during static initialisation. A
   // failure inside a builder is then reported against that case.
   std::function<std::vector<U8>()> file;
   Outcome outcome;
   // Looks at the pixels of a bitmap that was read; null when there is nothing more to check.
   std::function<void(const GBitmap&)> check;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of the raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* out)
{
   *out << c.name;
}

class HostileImages : public testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileImages, AreRefusedOrClipped)
{
   const HostileCase& c = GetParam();
   VL2Test::ConsoleCapture console;
   GBitmap bitmap;
   const bool read = readBytes(c.file(), c.extension, bitmap);
   if (c.outcome == Outcome::Refused)
   {
      EXPECT_FALSE(read);
   }
   else if (c.outcome == Outcome::Read)
   {
      EXPECT_TRUE(read);
   }
   if (read)
   {
      ASSERT_NE(bitmap.getBits(), nullptr);
      // One level with no row padding: the 16 x 8 RGBA result of the grey PNG case, for instance,
      // must hold exactly 512 bytes.
      EXPECT_EQ(bitmap.getByteSize(), bitmap.getWidth() * bitmap.getHeight() * bitmap.getBytesPerPixel());
      if (c.check)
         c.check(bitmap);
   }
}

const HostileCase kHostileCases[] = {
    {"BmpTopDown", "bmp", [] { return bmp(4, -4, 24, 0); }, Outcome::Refused, nullptr},
    {"BmpHugeHeight", "bmp", [] { return bmp(4, 100000, 24, 0); }, Outcome::Refused, nullptr},
    {"BmpNegativeWidth", "bmp", [] { return bmp(-4, 4, 24, 0); }, Outcome::Refused, nullptr},
    {"BmpTooManyColours", "bmp", [] { return bmp(4, 4, 8, 300); }, Outcome::Refused, nullptr},
    {"BmpRunLength", "bmp", [] { return bmp(4, 4, 8, 0, 1); }, Outcome::Refused, nullptr},
    {"Bmp32Bits", "bmp", [] { return bmp(4, 4, 32, 0); }, Outcome::Refused, nullptr},
    {"GifOutsideTheScreen", "gif", gifOutsideTheScreen, Outcome::Read,
     [](const GBitmap& b)
     {
        ColorI color;
        b.readPixel(1, 1, color);
        EXPECT_TRUE(color == ColorI(40, 50, 60));
        // The moved image does not cover (0, 1), which is expected to read as white.
        b.readPixel(0, 1, color);
        EXPECT_TRUE(color == ColorI(255, 255, 255));
     }},
    {"GifIndexBeyondTheMap", "gif", gifIndexBeyondTheMap, Outcome::Read,
     [](const GBitmap& b)
     {
        ColorI color;
        // This pixel has index 2, which the shortened map no longer holds; it is expected to read
        // as black.
        b.readPixel(1, 0, color);
        EXPECT_TRUE(color == ColorI(0, 0, 0));
     }},
    {"GifEmptyScreen", "gif",
     []
     {
        GifSpec spec = smallGif();
        std::vector<U8> file = encodeGif(spec);
        // The low bytes of the screen's width and height. Both were 2, so clearing them leaves a 0
        // x 0 screen.
        file[6] = file[8] = 0;
        return file;
     },
     Outcome::Refused, nullptr},
    {"GifWithoutImage", "gif", gifWithoutImage, Outcome::Refused, nullptr},
    {"GifTruncated", "gif", [] { return truncated(encodeGif(smallGif()), 30); }, Outcome::Refused, nullptr},
    {"TgaHuge", "tga",
     [] {
        return std::vector<U8>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 24, 0x20, 1, 2, 3};
     },
     Outcome::Refused, nullptr},
    {"TgaRunPastTheEnd", "tga",
     []
     {
        // A 1 x 1 image whose first packet is a run of 128 pixels: one fits, the other 127 must be
        // dropped, and a second packet follows that the image has no room for.
        return std::vector<U8>{0, 0, 10, 0,  0,    0,    0, 0, 0, 0,    0, 0, 1,
                               0, 1, 0,  24, 0x20, 0xFF, 1, 2, 3, 0xFF, 4, 5, 6};
     },
     Outcome::Read, nullptr},
    {"TgaIndexBeyondTheMap", "tga",
     [] { return std::vector<U8>{0, 1, 1, 0, 0, 1, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0x20, 1, 2, 3, 200}; },
     Outcome::Refused, nullptr},
    {"TgaTruncated", "tga",
     [] { return std::vector<U8>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32}; }, Outcome::Refused,
     nullptr},
    {"TgaRunLengthFiller", "tga", tgaRunLengthFiller, Outcome::Refused, nullptr},
    {"TgaShortPixels", "tga", tgaShortPixels, Outcome::Refused, nullptr},
    {"TgaShortColourMap", "tga", tgaShortColourMap, Outcome::Refused, nullptr},
    {"PngWideHeader", "png", [] { return pngHeaderOnly(1000000, 1); }, Outcome::Refused, nullptr},
    {"PngJustOverTheLimit", "png", [] { return pngHeaderOnly(16385, 1); }, Outcome::Refused, nullptr},
    {"PngNoImageData", "png", [] { return pngHeaderOnly(16, 16); }, Outcome::Refused, nullptr},
    {"PngTruncated", "png", [] { return truncated(writtenAs(GFXFormatR8G8B8, "png"), 60); }, Outcome::Refused,
     nullptr},
    {"PngBadChecksum", "png",
     []
     {
        std::vector<U8> file = writtenAs(GFXFormatR8G8B8, "png");
        // The first byte of IHDR's CRC: 8 of signature, 4 of length, 4 of type and 13 of data come
        // before it.
        file[29] ^= 0xFF;
        return file;
     },
     Outcome::Refused, nullptr},
    {"PngGreyWithTransparency", "png", greyWithTransparency, Outcome::Read,
     [](const GBitmap& b)
     {
        // The file was written from a one-channel bitmap; the transparency makes it come back with
        // four channels.
        EXPECT_EQ(b.getFormat(), GFXFormatR8G8B8A8);
        EXPECT_TRUE(b.getHasTransparency());
     }},
    {"JpegEmpty", "jpg", [] { return std::vector<U8>(); }, Outcome::Refused, nullptr},
    {"JpegGarbage", "jpg", jpegGarbage, Outcome::Refused, nullptr},
    {"JpegHuge", "jpg", jpegHuge, Outcome::Refused, nullptr},
    {"JpegTruncated", "jpg", [] { return truncated(writtenAs(GFXFormatR8G8B8, "jpg", 64, 64), 400); },
     Outcome::Refused, nullptr},
    {"JpegClaimingALargeImage", "jpg", [] { return jpegClaimingALargeImage(GFXFormatR8G8B8); },
     Outcome::Refused, nullptr},
    {"JpegHeaderOnly", "jpg", [] { return truncated(writtenAs(GFXFormatA8, "jpg"), 20); }, Outcome::Refused,
     nullptr},
    {"MngEmpty", "mng", [] { return std::vector<U8>{0x8A, 'M', 'N', 'G', '\r', '\n', 0x1A, '\n'}; },
     Outcome::Refused, nullptr},
    {"MngGarbage", "mng", [] { return jpegGarbage(); }, Outcome::Refused, nullptr},
    {"DdsIsNoBitmap", "dds",
     [] {
        return std::vector<U8>{'D', 'D', 'S', ' '};
     },
     Outcome::Refused, nullptr},
};

// The lambda names each test after its case, as in
// Files/HostileImages.AreRefusedOrClipped/BmpTopDown.
INSTANTIATE_TEST_SUITE_P(Files, HostileImages, testing::ValuesIn(kHostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });
} // namespace

TEST(HostileImageSizes, ImagesWhoseDataEndsEarlyAreRefusedWithOneLineBeforeTheirPixelsAreMade)
{
   struct Case
   {
      const char* name;
      const char* extension;
      std::vector<U8> file;
      const char* line;
   };
   // One console entry that contains a line break, so it still counts as a single line in the
   // comparison below.
   const char* const jpegEnd = "Error reading JPEG file:\n Premature end of JPEG file";
   const Case cases[] = {
       {"TGA run-length filler", "tga", tgaRunLengthFiller(), "readTGA - the pixel data ends early"},
       {"TGA short raw pixels", "tga", tgaShortPixels(), "readTGA - the pixel data ends early"},
       {"TGA short colour map", "tga", tgaShortColourMap(), "readTGA - the colour map ends early"},
       {"TGA run-length pixels ending after a packet", "tga",
        []
        {
           // 0x83 is a run of four pixels. The data stops exactly on a packet boundary with 4 of
           // the 16 pixels given, so no packet is itself cut short.
           std::vector<U8> file = tgaHeader(10, 4, 4, 24);
           file.insert(file.end(), {0x83, 1, 2, 3});
           return file;
        }(),
        "readTGA - the pixel data ends early"},
       {"JPEG claiming a large RGB image", "jpg", jpegClaimingALargeImage(GFXFormatR8G8B8), jpegEnd},
       {"JPEG claiming a large grey image", "jpg", jpegClaimingALargeImage(GFXFormatA8), jpegEnd},
       {"JPEG cut short", "jpg", truncated(writtenAs(GFXFormatR8G8B8, "jpg", 64, 64), 400), jpegEnd},
   };
   // Through a stream over memory and a file's stream, which reads as zeros what the file lacks.
   GameVolume game(false);
   for (const Case& c : cases)
   {
      // Each case overwrites the same file. The stream that read the previous one is closed by
      // then, as it goes out of scope with its pass of the inner loop.
      game.folder().write("short.image", std::string(c.file.begin(), c.file.end()));
      for (bool fromFile : {false, true})
      {
         // A new capture and a new bitmap for each read, so neither messages nor pixels carry over
         // from the pass before.
         VL2Test::ConsoleCapture console;
         GBitmap bitmap;
         bool read = false;
         if (fromFile)
         {
            std::unique_ptr<FileStream> stream(
                FileStream::openNew("game:/short.image", Korvex::FS::File::Read));
            ASSERT_TRUE(stream);
            read = bitmap.readBitmap(c.extension, *stream);
         }
         else
            read = readBytes(c.file, c.extension, bitmap);
         EXPECT_FALSE(read) << c.name << (fromFile ? " from a file" : "");
         // A null pointer shows that the refusal came before any pixel storage was kept in the
         // bitmap.
         EXPECT_EQ(bitmap.getBits(), nullptr) << c.name;
         EXPECT_EQ(console.lines(), std::vector<std::string>{c.line})
             << c.name << (fromFile ? " from a file" : "");
      }
   }
}

TEST(HostileImageSizes, ADamagedImageCostsItsDecodingOnceUntilItChanges)
{
   GameVolume game(false);
   const std::vector<U8> huge = pngClaiming(16384, 16384);
   // Confirms the mismatch the test rests on: under 200 bytes of file against 16384 * 16384 * 3 =
   // 805306368 bytes of pixels.
   ASSERT_LT(huge.size(), 200u);
   game.folder().write("art/huge.png", std::string(huge.begin(), huge.end()));
   const Korvex::Path path("game:/art/huge.png");
   {
      // Refused from its size alone, before a row is allocated.
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(GBitmap::load(path).getPointer(), nullptr);
      // Fatal, because the next check indexes the first line.
      ASSERT_EQ(console.lines().size(), 1u);
      // rfind with position 0 can match only at the start, so a result of 0 means the line begins
      // with this text. The rest of the line is left open.
      EXPECT_EQ(
          console.lines()[0].rfind("readPNG - the file declares 16384 x 16384 pixels, more than its ", 0), 0u)
          << console.lines()[0];
   }
   // Each repeat must give only the short message. A second "readPNG" line would show that the
   // file had been decoded again.
   for (int again = 0; again < 3; again++)
   {
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(GBitmap::load(path).getPointer(), nullptr);
      EXPECT_EQ(console.lines(),
                std::vector<std::string>{
                    "GBitmap::load - 'game:/art/huge.png' could not be read and has not changed since"});
   }
   // Mended, the file is read again.
   const std::vector<U8> good = writtenAs(GFXFormatR8G8B8, "png");
   game.folder().write("art/huge.png", std::string(good.begin(), good.end()));
   Resource<GBitmap> mended = GBitmap::load(path);
   ASSERT_NE(mended.getPointer(), nullptr);
   EXPECT_EQ(mended->getWidth(), 16u);
}

TEST(HostileImageSizes, AnMngFrameBeyondTheLimitIsRefused)
{
   REQUIRE_IMAGEMAGICK();
   VL2Test::TempFolder folder;
   const std::string path = folder.file("small.mng");
   ASSERT_TRUE(magick({"-size", "4x4", "xc:red", path}));
   std::vector<U8> file = readFile(path);
   // The MHDR's width (bytes 16-19) becomes 20000.
   ASSERT_EQ(std::memcmp(&file[12], "MHDR", 4), 0);
   // 20000 is 0x4E20, high byte first. The two bytes above it are already zero in a width of 4.
   file[18] = 0x4E;
   file[19] = 0x20;
   // The checksum is made anew over the type (4) and MHDR's 28 bytes of data, then stored right
   // behind them at byte 44. With a stale one, the file could be refused for its checksum and not
   // its size.
   const uLong crc = crc32(0, &file[12], 4 + 28);
   file[12 + 32] = U8(crc >> 24);
   file[12 + 33] = U8(crc >> 16);
   file[12 + 34] = U8(crc >> 8);
   file[12 + 35] = U8(crc);
   VL2Test::ConsoleCapture console;
   GBitmap bitmap;
   EXPECT_FALSE(readBytes(file, "mng", bitmap));
   // libmng's own canvas limit, below the bitmap's, refuses it first.
   EXPECT_TRUE(console.contains("Error reading MNG file:\n Image is larger than defined maximum"));
}

TEST(HostileImageSizes, AnEightThousandPixelTextureKeepsItsWholeChain)
{
   // Sides over 4096 give more than 13 levels; the chain must fit its offset table.
   std::vector<U8> bytes;
   {
      // The inner block frees this 64 MiB bitmap before the file is read back into a second one.
      GBitmap source(8192, 8192, false, GFXFormatA8);
      std::memset(source.getBits(), 0x40, source.getByteSize());
      ASSERT_TRUE(writeBytes(source, "png", bytes, 1));
   }
   GBitmap bitmap;
   ASSERT_TRUE(readBytes(bytes, "png", bitmap));
   ASSERT_EQ(bitmap.getWidth(), 8192u);
   bitmap.extrudeMipLevels();
   // 8192 is 2^13, so halving down to 1 x 1 gives 13 + 1 levels.
   ASSERT_EQ(bitmap.getNumMipLevels(), 14u);
   // The last level is a single one-byte pixel, so the chain must end exactly one byte after its
   // offset.
   EXPECT_EQ(bitmap.getMipLevelOffset(13) + 1, bitmap.getByteSize());
   // The last byte of the full-size level, next to where level 1 begins; it must survive the
   // making of the smaller levels.
   EXPECT_EQ(bitmap.getBits()[8192 * 8192 - 1], 0x40);
   EXPECT_EQ(bitmap.getBits(13)[0], 0xFF);
}
