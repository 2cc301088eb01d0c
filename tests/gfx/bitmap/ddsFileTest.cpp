// DDS files: ImageMagick's DXT files with dropped levels, the header rules, cube maps, writing,
// DXT compression checked by two decoders, and the level-colouring debug mode.

#include "gfx/bitmap/ddsFile.h"

#include "gfx/bitmap/dxtCompress.h"
#include "gfx/bitmap/imageTestSupport.h"

#include "console/consoleTestSupport.h"
#include "core/gameVolume.h"

#include <cmath>
#include <cstring>

using namespace ImageTest;

namespace
{
// Appends the value with its lowest byte first, as DDS files store numbers: 0x100F becomes 0F 10
// 00 00.
void put32(std::vector<U8>& out, U32 value)
{
   for (U32 i = 0; i < 4; i++)
      out.push_back(U8(value >> (8 * i)));
}

// The header fields a test may vary. The defaults describe an uncompressed 4 x 4 image of 32-bit
// RGB without alpha and with one level, so a test names just what it changes.
struct Header
{
   U32 flags = 0x100F;
   U32 height = 4, width = 4, pitch = 0, depth = 0, mips = 1;
   // In the DDS format 0x40 marks RGB, 0x20000 luminance and 0x4 a four-character code; bit 0x1
   // adds alpha.
   U32 formatFlags = 0x40, fourCC = 0, bitCount = 32;
   U32 caps2 = 0;
};

/// A 128-byte DDS header.
std::vector<U8> ddsHeader(const Header& h)
{
   // The parts add up to 128 bytes: 4 of magic, 4 for the size field, 6 x 4 of fields, 11 x 4
   // reserved and 13 x 4 for the pixel format and caps. The pixel format block therefore starts at
   // byte 76, with its flags at 80 and its four-character code at 84.
   std::vector<U8> out = {'D', 'D', 'S', ' '};
   put32(out, 124);
   for (U32 value : {h.flags, h.height, h.width, h.pitch, h.depth, h.mips})
      put32(out, value);
   for (U32 i = 0; i < 11; i++)
      put32(out, 0);
   // The four zeros after the bit count are the channel masks. They stay empty, so formats have to
   // be recognised from the flags and bit count alone.
   for (U32 value : {32u, h.formatFlags, h.fourCC, h.bitCount, 0u, 0u, 0u, 0u, 0x1000u, h.caps2, 0u, 0u, 0u})
      put32(out, value);
   return out;
}

// Appends count bytes of a pattern that doesn't repeat within 256 bytes, since 7 is odd. Data
// taken from a wrong offset therefore differs: byte 0 is 0, byte 64 is 448 cut to 192.
std::vector<U8> withData(std::vector<U8> bytes, U32 count)
{
   for (U32 i = 0; i < count; i++)
      bytes.push_back(U8(i * 7));
   return bytes;
}

// Reads a file image from memory; drop is the number of largest levels to leave out.
bool readDDS(const std::vector<U8>& bytes, DDSFile& file, U32 drop = 0)
{
   U8 empty = 0;
   // data() of an empty vector may be null, so the address of a local byte is passed with a size
   // of 0.
   MemStream stream(U32(bytes.size()), bytes.empty() ? &empty : const_cast<U8*>(bytes.data()), true, false);
   return file.read(stream, drop);
}

std::vector<U8> writeDDS(DDSFile& file)
{
   MemStream stream(4096, true, true);
   EXPECT_TRUE(file.write(stream));
   const U8* data = static_cast<const U8*>(stream.getBuffer());
   // tell() is the number of bytes written, which is less than the buffer's capacity. The bytes
   // are copied out because the stream ends with this function.
   return std::vector<U8>(data, data + stream.tell());
}

} // namespace

TEST(DDSFileRead, ImageMagicksDXT1WithDroppedLevels)
{
   REQUIRE_IMAGEMAGICK();
   VL2Test::TempFolder folder;
   const std::string path = folder.file("d1.dds");
   ASSERT_TRUE(magick({"-size", "256x256", "gradient:red-blue", "-define", "dds:compression=dxt1", path}));
   const std::vector<U8> bytes = readFile(path);

   DDSFile file;
   // Dropping two levels takes 256 x 256 down to 64 x 64 and leaves 7 of 9 levels. The skipped
   // data is 64 x 64 blocks of 8 bytes (32768) and 32 x 32 blocks (8192), so the kept data starts
   // 40960 bytes after the 128-byte header.
   ASSERT_TRUE(readDDS(bytes, file, 2));
   EXPECT_EQ(file.getFormat(), GFXFormatDXT1);
   EXPECT_EQ(file.mWidth, 64u);
   EXPECT_EQ(file.mHeight, 64u);
   EXPECT_EQ(file.getMipLevels(), 7u);
   EXPECT_EQ(file.mPitchOrLinearSize, 2048u); // 16 x 16 blocks of 8 bytes
   ASSERT_EQ(file.mSurfaces.size(), 1u);
   ASSERT_EQ(file.mSurfaces[0]->mMips.size(), 7u);
   // The first level kept is the file's third.
   EXPECT_EQ(std::memcmp(file.getSurfaceBits(0, 0), bytes.data() + 128 + 32768 + 8192, 2048), 0);
   // A block is the smallest unit stored, so even a single pixel takes a whole one.
   EXPECT_EQ(file.getSurfaceSize(6), 8u); // 1 x 1

   DDSFile all;
   // Asking to drop more levels than exist still leaves the smallest one, which is the last 8
   // bytes of the file.
   ASSERT_TRUE(readDDS(bytes, all, 100));
   EXPECT_EQ(all.getMipLevels(), 1u);
   EXPECT_EQ(all.mWidth, 1u);
   EXPECT_EQ(std::memcmp(all.getSurfaceBits(0, 0), bytes.data() + bytes.size() - 8, 8), 0);
}

TEST(DDSFileRead, ImageMagicksDXT5LevelSizes)
{
   REQUIRE_IMAGEMAGICK();
   VL2Test::TempFolder folder;
   const std::string path = folder.file("d5.dds");
   ASSERT_TRUE(magick(
       {"-size", "256x256", "gradient:rgba(255,0,0,0.5)-blue", "-define", "dds:compression=dxt5", path}));
   const std::vector<U8> bytes = readFile(path);
   DDSFile file;
   ASSERT_TRUE(readDDS(bytes, file));
   EXPECT_EQ(file.getFormat(), GFXFormatDXT5);
   ASSERT_EQ(file.getMipLevels(), 9u);
   U32 total = 0;
   for (U32 level = 0; level < 9; level++)
      total += file.getSurfaceSize(level);
   // The level sizes and the header must account for the whole file, with nothing counted twice or
   // left over.
   EXPECT_EQ(total + 128, bytes.size());
   EXPECT_EQ(file.getSurfaceSize(7), 16u); // 2 x 2
   EXPECT_EQ(file.getSurfaceSize(8), 16u); // 1 x 1
   // The pitch of a block format is one row of blocks, not of pixels: 256 / 4 = 64 blocks of 16
   // bytes. It can't fall below one block.
   EXPECT_EQ(file.getPitch(0), 1024u);
   EXPECT_EQ(file.getPitch(8), 16u);
}

TEST(DDSFileRead, PixelFormats)
{
   // One header variant with the format it must be read as. bytesPerPixel is 0 for the compressed
   // formats, where a pixel has no whole number of bytes.
   struct Case
   {
      U32 formatFlags, fourCC, bitCount;
      GFXFormat format;
      U32 bytesPerPixel;
   } cases[] = {
       {0x20000, 0, 16, GFXFormatL16, 2},
       {0x20001, 0, 16, GFXFormatA8L8, 2},
       {0x20000, 0, 8, GFXFormatL8, 1},
       {0x20001, 0, 8, GFXFormatA4L4, 1},
       {0x40, 0, 24, GFXFormatR8G8B8, 3},
       {0x40, 0, 32, GFXFormatR8G8B8X8, 4},
       {0x41, 0, 32, GFXFormatR8G8B8A8, 4},
       {0x40, 0, 16, GFXFormatR5G6B5, 2},
       {0x41, 0, 16, GFXFormatR5G5B5A1, 2},
       {0x40, 0, 8, GFXFormatL8, 1},
       {0x41, 0, 8, GFXFormatA8, 1},
       {0x4, makeFourCC('D', 'X', 'T', '1'), 0, GFXFormatDXT1, 0},
       {0x4, makeFourCC('D', 'X', 'T', '2'), 0, GFXFormatDXT2, 0},
       {0x4, makeFourCC('D', 'X', 'T', '4'), 0, GFXFormatDXT4, 0},
   };
   for (const Case& c : cases)
   {
      Header h;
      h.formatFlags = c.formatFlags;
      h.fourCC = c.fourCC;
      h.bitCount = c.bitCount;
      DDSFile file;
      // 64 bytes suffice for the largest case, 4 x 4 pixels of 4 bytes; the smaller formats leave
      // some unread.
      ASSERT_TRUE(readDDS(withData(ddsHeader(h), 64), file)) << c.format;
      EXPECT_EQ(file.getFormat(), c.format);
      EXPECT_EQ(file.mBytesPerPixel, c.bytesPerPixel);
      // Transparency follows the header's alpha bit and not the pixels, so the DXT cases, which
      // lack that bit, report none.
      EXPECT_EQ(file.getHasTransparency(), (c.formatFlags & 1) != 0);
      EXPECT_EQ((file.mFlags & DDSFile::CompressedData) != 0, c.fourCC != 0);
   }
}

TEST(DDSFileRead, RefusedHeaders)
{
   // A header that must be refused and a part of the console message expected for it. The size
   // cases sit just past a limit: 4 x 4 has three levels (4, 2, 1), so four are too many, and
   // 16385 is one more than the largest side.
   struct Case
   {
      const char* name;
      Header header;
      U32 dataBytes;
      const char* message;
   } cases[] = {
       {"AlphaRGB24",
        {.formatFlags = 0x41, .bitCount = 24},
        64,
        "DDSFile::readHeader - unable to match alpha RGB format!"},
       {"RGB12", {.formatFlags = 0x40, .bitCount = 12}, 64, "unable to match non-alpha RGB format!"},
       {"Luminance24",
        {.formatFlags = 0x20000, .bitCount = 24},
        64,
        "unable to match non-alpha Luminance format!"},
       {"AlphaLuminance32",
        {.formatFlags = 0x20001, .bitCount = 32},
        64,
        "unable to match alpha Luminance format!"},
       {"DX10",
        {.formatFlags = 0x4, .fourCC = makeFourCC('D', 'X', '1', '0')},
        64,
        "unknown fourcc = 'DX10'"},
       {"NoFormat", {.formatFlags = 0}, 64, "DDSFile::read - error reading header!"},
       {"Volume", {.flags = 0x80100F, .depth = 4}, 256, "volume textures are not supported"},
       {"PitchAndLinearSize", {.flags = 0x8100F}, 64, "DDSFile::read - error reading header!"},
       {"NoLevels", {.flags = 0x2100F, .mips = 0}, 64, "DDSFile::read - error reading header!"},
       {"TooManyLevels", {.flags = 0x2100F, .mips = 4}, 64, "invalid size 4 x 4 with 4 levels"},
       {"Empty", {.height = 0}, 64, "invalid size"},
       {"TooWide", {.width = 16385}, 64, "invalid size"},
       // 16384 x 16384 with all 15 levels in a few bytes: refused before anything is allocated.
       {"ShortFile",
        {.flags = 0xA1007,
         .height = 16384,
         .width = 16384,
         .mips = 15,
         .formatFlags = 0x4,
         .fourCC = makeFourCC('D', 'X', 'T', '1')},
        72,
        "the file is too short for its 15 levels"},
   };
   for (const Case& c : cases)
   {
      // A new capture for each case, so a message from an earlier header can't satisfy a later
      // one.
      VL2Test::ConsoleCapture console;
      DDSFile file;
      EXPECT_FALSE(readDDS(withData(ddsHeader(c.header), c.dataBytes), file)) << c.name;
      EXPECT_TRUE(console.contains(c.message)) << c.name;
      // A refused file leaves no half-built surfaces behind.
      EXPECT_TRUE(file.mSurfaces.empty()) << c.name;
   }
   std::vector<U8> wrongMagic = withData(ddsHeader(Header()), 64);
   wrongMagic[3] = 'X';
   DDSFile file;
   EXPECT_FALSE(readDDS(wrongMagic, file));
}

TEST(DDSFileRead, CubeMapsHoldSixSlots)
{
   Header h;
   h.caps2 = 0x200 | 0x400 | 0x8000; // +X and -Z only
   const std::vector<U8> bytes = withData(ddsHeader(h), 2 * 64);
   DDSFile file;
   ASSERT_TRUE(readDDS(bytes, file));
   EXPECT_TRUE(file.isCubemap());
   // The surface list is indexed by face, so absent faces keep their place as null entries.
   ASSERT_EQ(file.mSurfaces.size(), 6u);
   EXPECT_NE(file.mSurfaces[0], nullptr);
   for (U32 face = 1; face < 5; face++)
      EXPECT_EQ(file.mSurfaces[face], nullptr);
   ASSERT_NE(file.mSurfaces[5], nullptr);
   // Absent faces take no room in the file: -Z is slot 5 but comes second in the data, straight
   // after the 64 bytes of +X.
   EXPECT_EQ(file.getSurfaceBits(5, 0)[0], bytes[128 + 64]);
   EXPECT_EQ(file.getSurfaceBits(1, 0), nullptr);
   // A cube map is written as its header only.
   EXPECT_EQ(writeDDS(file).size(), 128u);

   // The cube map bit 0x200 together with all six face bits, 0x400 to 0x8000.
   h.caps2 = 0xFE00;
   DDSFile full;
   ASSERT_TRUE(readDDS(withData(ddsHeader(h), 6 * 64), full));
   for (U32 face = 0; face < 6; face++)
      EXPECT_NE(full.mSurfaces[face], nullptr);
   DDSFile copy(full);
   // Compares a face of the copy with the source by content, which needs the copied surfaces to
   // hold the same pixels.
   EXPECT_EQ(std::memcmp(copy.getSurfaceBits(4, 0), full.getSurfaceBits(4, 0), 64), 0);
}

TEST(DDSFileResource, SRGBNamesDropCountsAndTheLiveCount)
{
   GameVolume game(false);
   Header h;
   h.flags = 0x2100F;
   h.mips = 2;
   h.formatFlags = 0x40;
   h.bitCount = 32;
   // Two levels of 4-byte pixels: 4 x 4 is 64 bytes and 2 x 2 is 16.
   const std::vector<U8> bytes = withData(ddsHeader(h), 64 + 16);
   game.folder().write("rock.srgb.dds", std::string(bytes.begin(), bytes.end()));

   // The count is shared by every DDSFile in the process, so the checks are relative to its value
   // here.
   const U32 live = DDSFile::smActiveFiles;
   {
      // The inner block bounds the life of both handles; the count can fall back only once they
      // are gone. The ".srgb" in the name selects the sRGB format, and dropping one level halves
      // the width from 4 to 2.
      Resource<DDSFile> rock = DDSFile::load(Korvex::Path("game:/rock.srgb.dds"), 1);
      ASSERT_NE(rock.getPointer(), nullptr);
      EXPECT_EQ(rock->getFormat(), GFXFormatR8G8B8X8_SRGB);
      EXPECT_EQ(rock->mWidth, 2u);
      EXPECT_STREQ(rock->mSourceName.chars(), "game:/rock.srgb");
      // The static drop count is back at 0 after the load, so it doesn't carry over to the next
      // file.
      EXPECT_EQ(DDSFile::smDropMipCount, 0u);
      EXPECT_EQ(DDSFile::smActiveFiles, live + 1);
      EXPECT_STREQ(ConsoleTest::call({"getActiveDDSFiles"}), std::to_string(live + 1).c_str());
      // A file already loaded comes back as it was first loaded.
      Resource<DDSFile> again = DDSFile::load(Korvex::Path("game:/rock.srgb.dds"), 0);
      EXPECT_EQ(again.getPointer(), rock.getPointer());
      EXPECT_EQ(again->mWidth, 2u);
   }
   EXPECT_EQ(DDSFile::smActiveFiles, live);
   EXPECT_EQ(DDSFile::load(Korvex::Path("game:/none.dds"), 0).getPointer(), nullptr);
}

TEST(DDSFileWrite, HeadersAndLevels)
{
   GBitmap bitmap(4, 2, true, GFXFormatR8G8B8);
   bitmap.fill(ColorI(1, 2, 3));
   // fill sets level 0 alone, so the smaller levels have to be derived from it before the
   // conversion.
   bitmap.extrudeMipLevels();
   const U32 live = DDSFile::smActiveFiles;
   DDSFile* file = DDSFile::createFromBitmap(&bitmap);
   ASSERT_NE(file, nullptr);
   EXPECT_EQ(DDSFile::smActiveFiles, live + 1);
   EXPECT_EQ(file->getFormat(), GFXFormatR8G8B8X8);
   EXPECT_EQ(file->mBytesPerPixel, 4u);
   EXPECT_EQ(file->getMipLevels(), 3u);
   EXPECT_EQ(file->mFlags, U32(DDSFile::RGBData | DDSFile::MipMapsFlag));
   // The three-byte source pixel is widened to four bytes with 255 in the last.
   const U8 expectedPixel[4] = {1, 2, 3, 255};
   EXPECT_EQ(std::memcmp(file->getSurfaceBits(0, 1), expectedPixel, 4), 0);

   const std::vector<U8> bytes = writeDDS(*file);
   // After the header come 4 x 2, 2 x 1 and 1 x 1 pixels of 4 bytes: 32 + 8 + 4.
   ASSERT_EQ(bytes.size(), 128u + 32 + 8 + 4);
   delete file;
   EXPECT_EQ(DDSFile::smActiveFiles, live);
   DDSFile back;
   ASSERT_TRUE(readDDS(bytes, back));
   // Four bytes a pixel are written with the alpha flag, so they come back as RGBA.
   EXPECT_EQ(back.getFormat(), GFXFormatR8G8B8A8);
   EXPECT_EQ(back.getMipLevels(), 3u);
   EXPECT_EQ(std::memcmp(back.getSurfaceBits(0, 2), expectedPixel, 4), 0);

   // The four-character code follows the format; DXT2 and DXT4 have none.
   struct Case
   {
      GFXFormat format;
      U32 fourCC;
   } cases[] = {{GFXFormatDXT1_SRGB, makeFourCC('D', 'X', 'T', '1')},
                {GFXFormatDXT2, 0},
                {GFXFormatDXT3, makeFourCC('D', 'X', 'T', '3')},
                {GFXFormatDXT4_SRGB, 0},
                {GFXFormatDXT5, makeFourCC('D', 'X', 'T', '5')}};
   for (const Case& c : cases)
   {
      GBitmap rgba(8, 8, false, GFXFormatR8G8B8A8);
      DDSFile* dds = DDSFile::createFromBitmap(&rgba);
      ASSERT_TRUE(dds->compressToDXT(c.format));
      const std::vector<U8> written = writeDDS(*dds);
      U32 fourCC, formatFlags, headerFlags;
      // Offsets from the start of the file: the header flags follow the magic and size field at 8,
      // and the pixel format's flags and code are at 80 and 84.
      std::memcpy(&headerFlags, &written[8], 4);
      std::memcpy(&formatFlags, &written[80], 4);
      std::memcpy(&fourCC, &written[84], 4);
      // The level-count flag 0x20000 is written even for a file with a single level.
      EXPECT_EQ(headerFlags, 0x81007u | 0x20000u);
      EXPECT_EQ(formatFlags, 0x4u);
      EXPECT_EQ(fourCC, c.fourCC) << c.format;
      // 8 x 8 pixels make 4 blocks, of 8 bytes each for DXT1 and 16 for the others.
      EXPECT_EQ(written.size(), 128u + (c.format == GFXFormatDXT1_SRGB ? 4 * 8 : 4 * 16));
      delete dds;
   }
   DDSFile three;
   // Compression refuses three-byte pixels.
   three.mBytesPerPixel = 3;
   EXPECT_FALSE(three.compressToDXT(GFXFormatDXT1));
   EXPECT_EQ(DDSFile::createFromBitmap(nullptr), nullptr);
}

TEST(DDSFileCompression, DecodersAgree)
{
   REQUIRE_IMAGEMAGICK();
   VL2Test::TempFolder folder;
   const GFXFormat formats[] = {GFXFormatDXT1, GFXFormatDXT3, GFXFormatDXT5};
   // A smooth picture, as textures mostly are; one row of blocks is cut short.
   GBitmap source(30, 18, false, GFXFormatR8G8B8A8);
   // The factors keep each channel within 0 to 255 (red reaches 29 x 8 = 232, blue goes from 77 to
   // 186), so no value wraps and breaks the smooth gradient. The picture needs 8 x 5 blocks, where
   // the last column and row hold just 2 pixels.
   for (U32 y = 0; y < 18; y++)
      for (U32 x = 0; x < 30; x++)
         source.writePixel(x, y, ColorI(U8(x * 8), U8(y * 14), U8(128 + x * 2 - y * 3), U8(255 - x * 4)));
   const std::vector<U8> pattern(source.getBits(), source.getBits() + source.getByteSize());
   for (GFXFormat format : formats)
   {
      DDSFile* file = DDSFile::createFromBitmap(&source);
      ASSERT_TRUE(file->compressToDXT(format));
      char name[32];
      std::snprintf(name, sizeof(name), "c%d.dds", int(format));
      const std::string path = folder.file(name);
      writeFile(path, writeDDS(*file));
      const std::vector<U8> fromMagick = decodeWithMagick(path);
      std::vector<U8> fromSquish(30 * 18 * 4);
      dxtDecompressLevel(file->getSurfaceBits(0, 0), 30, 18, format, fromSquish.data());
      ASSERT_EQ(fromMagick.size(), fromSquish.size());
      // Both decoders read the same blocks, so they may differ by rounding alone: one step per
      // byte.
      EXPECT_LE(maxDifference(fromMagick, fromSquish), 1u) << format;
      double sum = 0;
      for (size_t i = 0; i < pattern.size(); i++)
         sum += (double(pattern[i]) - fromSquish[i]) * (double(pattern[i]) - fromSquish[i]);
      // The PSNR is printed for information and is not checked. A higher figure means less loss.
      std::printf("DXT format %d: PSNR against the source %.1f dB\n", int(format),
                  10.0 * std::log10(255.0 * 255.0 / (sum / double(pattern.size()))));
      delete file;
   }
}

TEST(DDSFileRead, DebugModeColoursTheKeptLevels)
{
   Header h;
   h.flags = 0x2100F;
   h.height = h.width = 8;
   h.mips = 4;
   h.formatFlags = 0x4;
   h.fourCC = makeFourCC('D', 'X', 'T', '5');
   const std::vector<U8> bytes = ddsHeader(h); // no pixel data is read in this mode
   // Static state shared by all reads. It has to stay on for both files and be switched off again
   // before other tests load theirs.
   DDSFile::smDebugMipColors = true;
   DDSFile bySize;
   ASSERT_TRUE(readDDS(bytes, bySize, 1));
   // Switches the colour choice from level size to level index for the second read.
   Con::writeBoolVariable("debugMipIndexes", true);
   DDSFile byIndex;
   ASSERT_TRUE(readDDS(bytes, byIndex, 1));
   Con::writeBoolVariable("debugMipIndexes", false);
   DDSFile::smDebugMipColors = false;

   for (DDSFile* file : {&bySize, &byIndex})
   {
      EXPECT_EQ(file->getFormat(), GFXFormatR8G8B8X8);
      // The generated levels are plain RGB, so the flag for compressed data from the DXT5 header
      // must be gone.
      EXPECT_EQ(file->mFlags & (DDSFile::CompressedData | DDSFile::RGBData), U32(DDSFile::RGBData));
      EXPECT_EQ(file->getMipLevels(), 3u);
      EXPECT_EQ(file->mWidth, 4u);
   }
   // Kept levels of 4, 2 and 1 pixels: by size the 4-, 2- and 1-pixel colours; by index those of
   // entries 1, 2 and 3.
   const U8 sizeColors[3][4] = {{64, 64, 64, 255}, {32, 32, 32, 255}, {16, 16, 16, 255}};
   // The index counts levels of the full file: with one level dropped, the first kept level takes
   // entry 1 and not entry 0.
   const U8 indexColors[3][4] = {{0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 0, 255}};
   for (U32 level = 0; level < 3; level++)
   {
      EXPECT_EQ(std::memcmp(bySize.getSurfaceBits(0, level), sizeColors[level], 4), 0) << level;
      EXPECT_EQ(std::memcmp(byIndex.getSurfaceBits(0, level), indexColors[level], 4), 0) << level;
   }
}
