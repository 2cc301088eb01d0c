/*
 * Checks GFont from its cache file up to text wrapping and strips, partly on hand-made fonts with
 * known metrics and partly on DejaVu Sans rasterised by the platform. The byte tests write a font
 * to memory, patch or rebuild the bytes at offsets taken from Layout, and read them into another
 * font. A font got through acquire() can write its cache file when its last handle goes, so
 * several tests hold the handle in an inner block and look at the disk after it. The font scale
 * and the console variables are global state, which SetUp sets afresh for each test.
 */
#include "gfx/gFont.h"

#include "console/consoleTestSupport.h"
#include "core/gameVolume.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "core/strings/stringBuffer.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/textureTestDevice.h"
#include "platform/platformFilePaths.h"
#include "support/faultVolume.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using ConsoleTest::LevelCapture;

namespace
{
typedef std::vector<U8> Bytes;

// The bytes are copied out of the stream's buffer so that they outlive the local stream. A failed
// write is reported here, and the caller still gets whatever was written.
Bytes writeToBytes(GFont& font)
{
   MemStream stream(1024, true, true);
   EXPECT_TRUE(font.write(stream));
   const U8* data = static_cast<const U8*>(stream.getBuffer());
   return Bytes(data, data + stream.totalSize());
}

// Reads straight from the caller's bytes. The result is returned unchecked because the refusal
// tests expect false. The const_cast is there because the stream takes a non-const buffer even for
// reading.
bool readFromBytes(GFont& font, const Bytes& bytes)
{
   MemStream stream(U32(bytes.size()), const_cast<U8*>(bytes.data()), true, false);
   return font.read(stream);
}

/// A square glyph image of one coverage value.
std::vector<U8> block(U32 width, U32 height, U8 value)
{
   return std::vector<U8>(size_t(width) * height, value);
}

/// Byte offsets of the fixed fields of a cache file written for a face name of 'nameLength' bytes.
struct Layout
{
   explicit Layout(U32 nameLength, U32 glyphs) : glyphCount(1 + 1 + nameLength + 24 + 4 + 4 - 4)
   {
      // The count follows a 4-byte version, a length byte, the name and 24 bytes of other fixed
      // fields; glyph records take 30 bytes each. For "Plain" with 7 glyphs the glyph count is at
      // 4 + 1 + 5 + 24 = 34, the first glyph at 38 and the sheet count at 38 + 210 = 248.
      glyphCount = 4 + 1 + nameLength + 24;
      firstGlyph = glyphCount + 4;
      sheetCount = firstGlyph + 30 * glyphs;
   }
   U32 glyphCount;
   U32 firstGlyph;
   U32 sheetCount;
};

// Copies bytewise because these offsets need not be aligned: the glyph count of a font named
// "Plain" sits at 34. Nothing is bounds-checked, so at + 4 must lie within the vector.
void putU32(Bytes& bytes, U32 at, U32 value)
{
   std::memcpy(bytes.data() + at, &value, 4);
}

U32 getU32(const Bytes& bytes, U32 at)
{
   U32 value;
   std::memcpy(&value, bytes.data() + at, 4);
   return value;
}

class GFontTest : public testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      device.reset(new GFXTest::TextureTestDevice);
      // Rasterising needs this context, and TearDown destroys it again. Fonts held by a test body
      // are gone by then, since its locals end before TearDown runs.
      ASSERT_TRUE(Platform::createFontDeviceContext());
      Con::writeVariable("$GUI::fontCacheDirectory", "game:/fonts");
      Con::writeBoolVariable("$Platform::loadFonts", true);
      Con::writeBoolVariable("$Platform::saveFonts", true);
      GFont::setFontScale(1.0f);
   }
   void TearDown() override
   {
      // The scale outlives the test that changed it, so it is put back for whatever runs next.
      GFont::setFontScale(1.0f);
      Platform::destroyFontDeviceContext();
   }

   /// A font of known metrics without platform font: 'a'..'e' 6 wide with advance 7, space 4, 'W' 10.
   void fillPlainFont(GFont& font)
   {
      // The arguments are face name, size, character set, height and baseline. Glyphs then get
      // their indices in the order they are added: 'a' to 'e' are 0 to 4, the space is 5 and 'W'
      // is 6.
      font.setMetrics("Plain", 10, 0, 12, 9);
      // Each letter's pixels hold its own code, 97 for 'a', so a test can tell from one pixel
      // which glyph it is looking at.
      for (U32 c = 'a'; c <= 'e'; c++)
         font.addGlyph(c, block(6, 8, U8(c)).data(), 6, 8, 0, 8, 7);
      font.addGlyph(' ', nullptr, 0, 0, 0, 0, 4);
      font.addGlyph('W', block(10, 9, 200).data(), 10, 9, 0, 9, 10);
   }

   /// DejaVu Sans 14 holding 0x20-0x7E on sheets of 64 pixels (several of them).
   Resource<GFont> asciiOnSmallSheets()
   {
      // A quarter of the normal side of 256 gives 64. The scale stays in force for the rest of the
      // test, and a refused scale answers an empty handle, which the callers check.
      if (!GFont::setFontScale(0.25f))
         return Resource<GFont>();
      Resource<GFont> font = GFont::acquire("DejaVu Sans", 14);
      if (font.getPointer())
         for (U32 c = 0x20; c < 0x7F; c++)
            font->glyphFor(c);
      return font;
   }

   /// A path inside the mounted folder.
   std::string file(const std::string& name) const { return "game:/" + name; }
   // The same file as the host system names it, for std::filesystem, streams and external programs
   // that know nothing of mounted volumes.
   std::string native(const std::string& name) const { return volume.native(name); }

   // Declared before device, so it is destroyed after it and the folder stays mounted while the
   // device goes.
   GameVolume volume{false};
   std::unique_ptr<GFXTest::TextureTestDevice> device;
};
} // namespace

// --- the cache file -------------------------------------------------------------------------------

TEST_F(GFontTest, ATemplateFontWritesReadsAndWritesTheSameBytes)
{
   // Fifteen distinct values, 0 to 238 in steps of 17, so that a shifted or transposed image would
   // show in a single pixel.
   GBitmap glyphImage(3, 5, false, GFXFormatA8);
   for (U32 i = 0; i < 15; i++)
      glyphImage.getBits()[i] = U8(i * 17);
   {} {
      FileStream stream;
      ASSERT_TRUE(stream.openPath(file("x.png").c_str(), Korvex::FS::File::Write));
      ASSERT_TRUE(glyphImage.writeBitmap("png", stream));
   }
   // The first line gives face, size, height and baseline, so the descent is 14 - 11 = 3. Of the
   // entries, 65 has an image, 32 has none but still advances, 66 names an image that does not
   // exist and 70000 does not fit a 16-bit code. Just the first two become glyphs.
   volume.folder().write("font.txt", "Templ\t12\t14\t11\n"
                                     "; a comment line\n"
                                     "65\tx.png\t4\n"
                                     "32\t\t3\n"
                                     "66\tmissing.png\t5\n"
                                     "70000\tx.png\t4\n");
   Bytes first;
   {
      LevelCapture capture;
      Resource<GFont> font = GFont::generateFromTemplate(file("font.txt").c_str());
      ASSERT_TRUE(font.getPointer());
      EXPECT_TRUE(capture.has(0, "Can't load char image missing.png"));
      EXPECT_FALSE(font->hasPlatformFont());
      EXPECT_EQ(font->getHeight(), 14u);
      EXPECT_EQ(font->getDescent(), 3u);
      ASSERT_EQ(font->glyphCount(), 2u);
      EXPECT_EQ(font->glyphFor('A').width, 3u);
      EXPECT_EQ(font->glyphFor(' ').xIncrement, 3);
      // Taken while the font is still held; the block's end releases it, which writes the file
      // compared below.
      first = writeToBytes(*font);
   }
   // Released, the font was written to its cache file; the copy on disk is the same bytes.
   const std::string cached = ConsoleTest::readFile(native("fonts/Templ 12 (ansi).uft"));
   EXPECT_EQ(Bytes(cached.begin(), cached.end()), first);

   GFont again;
   ASSERT_TRUE(readFromBytes(again, first));
   EXPECT_EQ(writeToBytes(again), first);
   EXPECT_EQ(again.getFaceName(), String("Templ"));
   EXPECT_EQ(again.mappedIndex('A'), 0);
   EXPECT_EQ(again.mappedIndex('B'), -1);
   // The glyph's pixels came back with the sheet.
   const GlyphInfo& a = again.glyphFor('A');
   GBitmap* sheet = again.sheetTexture(U32(a.bitmapIndex)).getBitmap();
   ASSERT_TRUE(sheet);
   // Column 2 of row 4 in an image 3 wide is element 4 * 3 + 2 = 14, the last one, with the value
   // 238.
   EXPECT_EQ(*sheet->getAddress(S32(a.xOffset) + 2, S32(a.yOffset) + 4), U8(14 * 17));
}

// An empty map is written with lowest 0x7FFFFFFF above highest 0 and no remap block. A font
// mapping just code 0 has both bounds at 0, so the two must be told apart by their order and not
// by a zero.
TEST_F(GFontTest, EmptyAndCodeZeroMapsRoundTrip)
{
   struct Case
   {
      bool mapZero;
      U32 lowest;
      U32 highest;
      bool remapBlock;
   };
   for (const Case& c : {Case{false, 0x7FFFFFFF, 0, false}, Case{true, 0, 0, true}})
   {
      SCOPED_TRACE(c.mapZero);
      GFont font;
      font.setMetrics("Z", 8, 0, 10, 8);
      if (c.mapZero)
         font.addGlyph(0, nullptr, 0, 0, 0, 0, 2);
      Bytes bytes = writeToBytes(font);
      // Neither font has an image, so there are no sheets, and the map follows the 4-byte sheet
      // count and 12 bytes of fields. For the empty font that is 34 + 4 + 12 = 50, for the one
      // with a glyph 64 + 4 + 12 = 80.
      const U32 mapAt = Layout(1, font.glyphCount()).sheetCount + 4 + 12;
      EXPECT_EQ(getU32(bytes, mapAt), c.lowest);
      EXPECT_EQ(getU32(bytes, mapAt + 4), c.highest);
      // Bytes after the two bounds mean that a remap block was written.
      EXPECT_EQ(bytes.size() > mapAt + 8, c.remapBlock);
      GFont back;
      ASSERT_TRUE(readFromBytes(back, bytes));
      EXPECT_EQ(back.mappedIndex(0), c.mapZero ? 0 : -1);
      EXPECT_EQ(back.mappedIndex(1), -1);
      EXPECT_EQ(writeToBytes(back), bytes);
   }
}

// A font that read a cache file maps the file's codes and none of those it mapped before, and writes
// the file's bytes again.
TEST_F(GFontTest, ACacheFileReadOverAMappedFontLeavesOnlyItsOwnCodes)
{
   GFont source;
   source.setMetrics("Z", 8, 0, 10, 8);
   source.addGlyph('x', nullptr, 0, 0, 0, 0, 2);
   const Bytes bytes = writeToBytes(source);

   GFont font;
   fillPlainFont(font);
   ASSERT_TRUE(readFromBytes(font, bytes));
   // Codes from the old map's whole span, both ends included, since leftovers could survive
   // outside the file's own range, which is just 'x'.
   for (const U32 code : {U32(' '), U32('W'), U32('a'), U32('e')})
      EXPECT_EQ(font.mappedIndex(code), -1) << code;
   EXPECT_EQ(font.mappedIndex('x'), 0);
   EXPECT_EQ(writeToBytes(font), bytes);
}

// Sheets are written stored; files whose sheets were written compressed and filtered (as earlier
// writers did) read to the same font, which writes the stored file byte for byte.
TEST_F(GFontTest, CacheFilesWithCompressedSheetsReadToTheSameFont)
{
   Resource<GFont> source = asciiOnSmallSheets();
   ASSERT_TRUE(source.getPointer());
   ASSERT_GE(source->sheetCount(), 2u);
   const Bytes stored = writeToBytes(*source);
   const U32 sheetCountAt = Layout(U32(std::strlen("DejaVu Sans")), source->glyphCount()).sheetCount;
   ASSERT_EQ(getU32(stored, sheetCountAt), source->sheetCount());
   // Where each sheet's image ends: the reader stops at its IEND chunk.
   std::vector<U32> sheetEnds;
   {
      MemStream stream(U32(stored.size()), const_cast<U8*>(stored.data()), true, false);
      // Skips the sheet count, so that the stream stands at the first sheet's image.
      stream.seek(sheetCountAt + 4);
      for (U32 i = 0; i < source->sheetCount(); i++)
      {
         GBitmap sheet;
         ASSERT_TRUE(sheet.readBitmap("png", stream));
         sheetEnds.push_back(stream.tell());
      }
   }
   // Stored sheets hold about their pixels' bytes.
   EXPECT_GE(sheetEnds.back() - sheetCountAt, source->sheetCount() * 64 * 64);

   for (const U32 level : {6u, 1u, 9u})
   {
      SCOPED_TRACE(level);
      MemStream compressed(1024, true, true);
      // The new file is put together from three parts: everything up to and including the sheet
      // count as it was, the sheets encoded again at this level, and the unchanged tail after the
      // last stored sheet.
      compressed.writeBytes(sheetCountAt + 4, stored.data());
      for (U32 i = 0; i < source->sheetCount(); i++)
         ASSERT_TRUE(source->sheetTexture(i).getBitmap()->writeBitmap("png", compressed, level));
      compressed.writeBytes(U32(stored.size()) - sheetEnds.back(), stored.data() + sheetEnds.back());
      const U8* data = static_cast<const U8*>(compressed.getBuffer());
      const Bytes file(data, data + compressed.totalSize());
      // Shows that the level had an effect. Without it the comparison below could pass on a file
      // that was simply stored again.
      EXPECT_LT(file.size(), stored.size());

      GFont font;
      ASSERT_TRUE(readFromBytes(font, file));
      ASSERT_EQ(font.glyphCount(), source->glyphCount());
      for (U32 i = 0; i < font.glyphCount(); i++)
      {
         const GlyphInfo& a = font.glyphAt(i);
         const GlyphInfo& b = source->glyphAt(i);
         EXPECT_TRUE(a.bitmapIndex == b.bitmapIndex && a.xOffset == b.xOffset && a.yOffset == b.yOffset &&
                     a.width == b.width && a.height == b.height && a.xOrigin == b.xOrigin &&
                     a.yOrigin == b.yOrigin && a.xIncrement == b.xIncrement)
             << i;
      }
      ASSERT_EQ(font.sheetCount(), source->sheetCount());
      for (U32 i = 0; i < font.sheetCount(); i++)
      {
         const GBitmap* read = font.sheetTexture(i).getBitmap();
         const GBitmap* made = source->sheetTexture(i).getBitmap();
         ASSERT_TRUE(read && made);
         ASSERT_EQ(read->getByteSize(), made->getByteSize());
         EXPECT_EQ(std::memcmp(read->getBits(), made->getBits(), made->getByteSize()), 0) << i;
      }
      // How the sheets were packed in the file that was read must leave no trace in the font that
      // writes.
      EXPECT_EQ(writeToBytes(font), stored);
   }
}

// Cache files come from outside: every field that indexes or sizes something is checked before it
// is used, and a refused file reads as false without touching memory it does not own.
TEST_F(GFontTest, HostileCacheFilesAreRefused)
{
   GFont source;
   fillPlainFont(source);
   const Bytes valid = writeToBytes(source);
   const Layout at(5, source.glyphCount());
   const U32 tail = U32(valid.size());
   // The map fields follow the sheets: find them from the end (one remap block follows them).
   const U32 packedLength = [&]
   {
      // lowest..highest is ' '..'e' here.
      for (U32 p = at.sheetCount; p + 12 <= tail; p++)
         if (getU32(valid, p) == ' ' && getU32(valid, p + 4) == 'e' && p + 12 + getU32(valid, p + 8) == tail)
            return p;
      return 0u;
   }();
   ASSERT_NE(packedLength, 0u);
   const U32 lowestAt = packedLength;

   // Builds a file whose remap block is well formed and has the right length but maps the space to
   // the given glyph index and other codes to -1. The file is kept up to the two bounds, then a
   // fresh packed length and the packed entries follow. A bad index thus gets past the length and
   // unpacking checks and is caught by its value alone.
   auto remapWith = [&](S32 value)
   {
      Bytes bytes(valid.begin(), valid.begin() + lowestAt + 8);
      std::vector<S32> entries('e' - ' ' + 1, -1);
      // Entries are stored with the high byte first, so 99 becomes 0x63000000 here. The -1 entries
      // read the same in either order and need no swap.
      entries[0] = S32(((U32(value) & 0xFF) << 24) | ((U32(value) & 0xFF00) << 8) |
                       ((U32(value) >> 8) & 0xFF00) | (U32(value) >> 24));
      uLongf size = compressBound(entries.size() * 4);
      Bytes packed(size);
      compress2(packed.data(), &size, reinterpret_cast<Bytef*>(entries.data()), entries.size() * 4, 9);
      bytes.resize(bytes.size() + 4);
      putU32(bytes, U32(bytes.size() - 4), U32(size));
      bytes.insert(bytes.end(), packed.begin(), packed.begin() + size);
      return bytes;
   };

   // One way of damaging a valid file. The flag remapMessage tells whether the refusal comes from
   // the remap block itself, which is the one that logs its own error.
   struct Case
   {
      const char* what;
      std::function<void(Bytes&)> change;
      bool remapMessage;
   };
   // Each change breaks one rule and leaves the rest valid. Examples: x offset 253 plus a width of
   // 6 ends at 259 on a sheet of 256; a width of 0xFFFFFFF0 would wrap if it were added to an
   // offset in 32 bits; a highest code of 'f' asks for 71 entries where the block holds 70; and
   // the cut at 40 bytes leaves one whole glyph record and a third of the next.
   const Case cases[] = {
       {"version 2", [](Bytes& b) { putU32(b, 0, 2); }, false},
       {"version 4", [](Bytes& b) { putU32(b, 0, 4); }, false},
       {"face length 255", [](Bytes& b) { b[4] = 255; }, false},
       {"face longer than the file", [](Bytes& b) { b.resize(6); }, false},
       {"glyph count beyond the file", [&](Bytes& b) { putU32(b, at.glyphCount, 0x10000000); }, false},
       {"sheet count beyond the file", [&](Bytes& b) { putU32(b, at.sheetCount, 0x40000000); }, false},
       {"glyph on a missing sheet", [&](Bytes& b) { b[at.firstGlyph] = 7; }, false},
       {"glyph outside its sheet", [&](Bytes& b) { putU32(b, at.firstGlyph + 2, 253); }, false},
       {"glyph wider than its sheet", [&](Bytes& b) { putU32(b, at.firstGlyph + 10, 0xFFFFFFF0); }, false},
       {"current sheet missing", [&](Bytes& b) { putU32(b, lowestAt - 4, 3); }, false},
       {"highest code past 65535", [&](Bytes& b) { putU32(b, lowestAt + 4, 0x10000); }, false},
       {"remap longer than the file", [&](Bytes& b) { putU32(b, lowestAt + 8, 0x7FFFFFFF); }, false},
       {"remap cut short", [&](Bytes& b) { b.resize(b.size() - 3); }, false},
       {"remap of the wrong length", [&](Bytes& b) { putU32(b, lowestAt + 4, 'f'); }, true},
       {"remap to a missing glyph", [&](Bytes& b) { b = remapWith(99); }, true},
       {"remap below -1", [&](Bytes& b) { b = remapWith(-2); }, true},
       {"remap garbage", [&](Bytes& b) { b[b.size() - 5] ^= 0x55; }, true},
       {"truncated in the glyphs", [&](Bytes& b) { b.resize(at.firstGlyph + 40); }, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Bytes bytes = valid;
      c.change(bytes);
      LevelCapture capture;
      GFont font;
      EXPECT_FALSE(readFromBytes(font, bytes));
      EXPECT_EQ(capture.has(2, "GFont::read - invalid remap table data!"), c.remapMessage);
   }
   GFont good;
   // The counterpart to the refusals: index 2 is one of the 7 glyphs, so the same builder gives a
   // file that is accepted. This shows that 99 and -2 failed for their value and not for how the
   // file was put together.
   EXPECT_TRUE(readFromBytes(good, remapWith(2)));
}

TEST_F(GFontTest, AnUnreadableCacheFileIsRasterisedAnew)
{
   // The versions on either side of 3, the one that is read and written.
   for (U32 version : {2u, 4u})
   {
      SCOPED_TRACE(version);
      const std::string path = file("fonts/DejaVu Sans 14 (ansi).uft");
      {
         std::filesystem::create_directories(native("fonts"));
         std::ofstream out(native("fonts/DejaVu Sans 14 (ansi).uft"), std::ios::binary);
         out.write(reinterpret_cast<const char*>(&version), 4);
         out << "rest";
      }
      LevelCapture capture;
      {
         Resource<GFont> font = GFont::acquire("DejaVu Sans", 14);
         ASSERT_TRUE(font.getPointer());
         EXPECT_TRUE(font->hasPlatformFont());
         EXPECT_TRUE(capture.has(2, "GFont::load - error reading '" + path + "'"));
         EXPECT_GT(font->textWidth("Hello"), 20u);
      }
      // The rasterised font replaced the bad file when it went.
      const std::string written = ConsoleTest::readFile(native("fonts/DejaVu Sans 14 (ansi).uft"));
      ASSERT_GE(written.size(), 4u);
      // The first byte of the version, which is stored low byte first.
      EXPECT_EQ(written[0], 3);
      Resource<GFont> reread = GFont::acquire("DejaVu Sans", 14);
      ASSERT_TRUE(reread.getPointer());
      EXPECT_NE(reread->mappedIndex('H'), -1);
      // The next version starts without a file left over from this one.
      std::filesystem::remove(native("fonts/DejaVu Sans 14 (ansi).uft"));
   }
}

TEST_F(GFontTest, FaceNamesThatLeaveTheCacheFolderGetNoFile)
{
   for (const char* face : {"../DejaVu Sans", "DejaVu/Sans", "a\\b"})
   {
      SCOPED_TRACE(face);
      EXPECT_FALSE(GFont::isStorableFaceName(face));
      Resource<GFont> font = GFont::acquire(face, 13);
      // Whether a font comes back for such a name depends on the platform, so the test asks just
      // that a font that does come back has no cache file path.
      if (font.getPointer())
      {
         EXPECT_TRUE(font->cacheFile().hasNoChars());
      }
   }
   // The length of a face name is one byte in the cache file, and the reader refuses 255, so 254
   // is the longest name that can be stored.
   EXPECT_FALSE(GFont::isStorableFaceName(std::string(255, 'a').c_str()));
   EXPECT_TRUE(GFont::isStorableFaceName(std::string(254, 'a').c_str()));
}

TEST_F(GFontTest, TheCacheFolderStaysInsideTheGameOrTheUserDataFolder)
{
   const std::string data = Platform::userDataDirectory();
   const std::string game = native("fonts");
   const struct
   {
      std::string folder;
      bool allowed;
   } cases[] = {
       {"game:/fonts", true},
       {"fonts", true},
       {"fonts/../cache", true},
       // A volume's paths never climb above its root.
       {"game:/../../etc", true},
       {game, true},
       {game + "/../../elsewhere", false},
       {"/tmp/fonts", false},
       {"/", false},
       {"other:/fonts", false},
       {"", false},
   };
   for (const auto& c : cases)
      EXPECT_EQ(GFont::isAllowedCacheDirectory(c.folder.c_str()), c.allowed) << c.folder;
   // The user data folder may be unknown, and then there is nothing to compare with. The name with
   // an "x" appended shares the folder's text as a prefix but is a sibling, so the check must
   // compare whole path components.
   if (!data.empty())
   {
      EXPECT_TRUE(GFont::isAllowedCacheDirectory(data.c_str()));
      EXPECT_TRUE(GFont::isAllowedCacheDirectory((data + "/Velmora2/fonts").c_str()));
      EXPECT_FALSE(GFont::isAllowedCacheDirectory((data + "x/fonts").c_str()));
      EXPECT_FALSE(GFont::isAllowedCacheDirectory((data + "/../fonts").c_str()));
   }

   // A folder outside is refused once with a warning; the default takes its place and gets the file.
   std::filesystem::create_directories(native("fonts"));
   VL2Test::TempFolder outside;
   Con::writeVariable("$GUI::fontCacheDirectory", outside.path().c_str());
   LevelCapture capture;
   {
      Resource<GFont> font = GFont::acquire("DejaVu Sans", 15);
      ASSERT_TRUE(font.getPointer());
      // Gives the font a glyph. The end of the block then releases it and writes the file that is
      // looked for in the default folder below.
      font->glyphFor('A');
      EXPECT_STREQ(font->cacheFile().chars(), "game:/fonts/DejaVu Sans 15 (ansi).uft");
   }
   EXPECT_TRUE(capture.has(1, "GFont - the font cache folder '" + outside.path() +
                                  "' is outside the game and user data folders; "
                                  "'game:/fonts' is used instead"));
   // The variable itself was corrected, which is why the warning does not come again on the next
   // lookup.
   EXPECT_STREQ(Con::readVariable("$GUI::fontCacheDirectory"), GFont::DefaultCacheDirectory);
   EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
   EXPECT_TRUE(std::filesystem::exists(native("fonts/DejaVu Sans 15 (ansi).uft")));

   // A folder handed to acquire is held to the same rule.
   capture.clear();
   {
      Resource<GFont> font = GFont::acquire("DejaVu Sans", 16, outside.path().c_str());
      ASSERT_TRUE(font.getPointer());
      EXPECT_STREQ(font->cacheFile().chars(), "game:/fonts/DejaVu Sans 16 (ansi).uft");
   }
   // One message for the folder passed in. The variable already holds the default and adds none.
   EXPECT_EQ(capture.all().size(), 1u);
   EXPECT_TRUE(std::filesystem::is_empty(outside.path()));

   // Unset, the default is used without a word.
   Con::writeVariable("$GUI::fontCacheDirectory", "");
   capture.clear();
   EXPECT_STREQ(GFont::cacheDirectory().chars(), "game:/fonts");
   EXPECT_TRUE(capture.all().empty());
}

// --- glyphs and sheets ----------------------------------------------------------------------------

TEST_F(GFontTest, GlyphsPackIntoRowsAndSheets)
{
   struct Case
   {
      F32 scale;
      U32 sheetSide;
   };
   for (const Case& c : {Case{1.0f, 256}, Case{0.5f, 128}})
   {
      SCOPED_TRACE(c.sheetSide);
      ASSERT_TRUE(GFont::setFontScale(c.scale));
      GFont font;
      font.setMetrics("Pack", 20, 0, 20, 16);
      // Glyphs of 50 pixels: a row holds them while x + 50 stays below the side.
      const U32 perRow = (c.sheetSide - 1) / 50;
      const U32 rows = (c.sheetSide - 1) / 20;
      // One glyph more than a sheet holds. At side 256 that is 255 / 50 = 5 a row and 255 / 20 =
      // 12 rows, so 61 glyphs; at side 128 it is 2 a row and 6 rows, so 13. Rows are as high as
      // the font, 20, although the images are 10 high.
      for (U32 i = 0; i < perRow * rows + 1; i++)
         font.addGlyph(0x100 + i, block(50, 10, 9).data(), 50, 10, 0, 10, 50);
      EXPECT_EQ(font.sheetCount(), 2u);
      EXPECT_EQ(font.sheetTexture(0).getBitmap()->getWidth(), c.sheetSide);
      EXPECT_EQ(font.glyphAt(perRow).xOffset, 0u);
      EXPECT_EQ(font.glyphAt(perRow).yOffset, 20u);
      EXPECT_EQ(font.glyphAt(perRow * rows).bitmapIndex, 1);
      EXPECT_EQ(font.glyphAt(perRow * rows).yOffset, 0u);
   }
}

// A sheet's texture is made when first asked for, holding the glyphs placed so far, and is
// refreshed once when asked for after more glyphs arrived, not once per glyph.
TEST_F(GFontTest, SheetTexturesFollowTheirGlyphsWhenAskedFor)
{
   GFont font;
   fillPlainFont(font);
   GFXTest::RecordingTextureManager* textures = device->textures;
   // The counters belong to the device and may not start at 0, so later checks compare with these
   // values.
   const U32 created = textures->created;
   const U32 refreshes = textures->refreshes;
   ASSERT_EQ(font.sheetCount(), 1u);
   EXPECT_EQ(textures->created, created);

   const GFXTexHandle sheet = font.sheetTexture(0);
   ASSERT_FALSE(sheet.isNull());
   EXPECT_EQ(textures->created, created + 1);
   const auto* texture = static_cast<const GFXTest::TestTexture*>(sheet.get());
   ASSERT_EQ(texture->uploadedPixels.size(), 256u * 256u);
   const GlyphInfo& w = font.glyphFor('W');
   // The last pixel of the 10 by 9 image, at column 9 and row 8 from the glyph's place on the
   // sheet.
   EXPECT_EQ(texture->uploadedPixels[(w.yOffset + 8) * 256 + w.xOffset + 9], 200);
   EXPECT_EQ(texture->uploadedPixels[255 * 256 + 255], 0);

   font.addGlyph('f', block(6, 8, 77).data(), 6, 8, 0, 8, 7);
   font.addGlyph('g', block(6, 8, 78).data(), 6, 8, 0, 8, 7);
   // Two glyphs were added and nothing was uploaded; the next request for the sheet brings both
   // over in one refresh and keeps the same texture object.
   EXPECT_EQ(textures->refreshes, refreshes);
   EXPECT_EQ(font.sheetTexture(0).get(), sheet.get());
   EXPECT_EQ(textures->refreshes, refreshes + 1);
   font.sheetTexture(0);
   EXPECT_EQ(textures->refreshes, refreshes + 1);
   const GlyphInfo& g = font.glyphFor('g');
   EXPECT_EQ(*sheet.getBitmap()->getAddress(S32(g.xOffset) + 5, S32(g.yOffset) + 7), 78);
   EXPECT_EQ(textures->created, created + 1);
}

// A new sheet is not cleared when made: rows are cleared as glyphs reach them and the rest when
// the pixels are handed out. Wherever the sheet is seen, only glyph pixels may be non-zero, even
// when the heap hands the sheet memory full of old bytes.
TEST_F(GFontTest, SheetsHoldZerosOutsideTheirGlyphsWhereverTheyAreSeen)
{
   struct Route
   {
      const char* name;
      /// Adds the glyphs (by the function given) and answers the 256 x 256 sheet as seen.
      std::function<std::vector<U8>(GFont&, const std::function<void(U32, U32)>&)> sheet;
   };
   // Copies the pixels, because the bitmap belongs to a font or texture that may be gone when the
   // bytes are compared.
   auto bitmapBytes = [](const GBitmap* bitmap)
   { return std::vector<U8>(bitmap->getBits(), bitmap->getBits() + bitmap->getByteSize()); };
   // The second route asks for the texture after 5 glyphs, in the middle of the second row, and
   // then adds 7 more. The rows used later must stay clean although the pixels have been handed
   // out once already.
   const Route routes[] = {
       {"the texture made after the glyphs",
        [](GFont& font, const std::function<void(U32, U32)>& add)
        {
           add(0, 12);
           const GFXTexHandle texture = font.sheetTexture(0);
           return static_cast<const GFXTest::TestTexture*>(texture.get())->uploadedPixels;
        }},
       {"the texture's pixels after more glyphs",
        [&](GFont& font, const std::function<void(U32, U32)>& add)
        {
           add(0, 5);
           const GFXTexHandle texture = font.sheetTexture(0);
           add(5, 12);
           return bitmapBytes(font.sheetTexture(0).getBitmap());
        }},
       {"the cache file",
        [&](GFont& font, const std::function<void(U32, U32)>& add)
        {
           add(0, 12);
           GFont read;
           EXPECT_TRUE(readFromBytes(read, writeToBytes(font)));
           return read.sheetCount() ? bitmapBytes(read.sheetTexture(0).getBitmap()) : std::vector<U8>();
        }},
   };
   for (const Route& route : routes)
   {
      SCOPED_TRACE(route.name);
      // Old bytes where the sheet is likely to be made: a freed block the heap keeps (the block
      // after it stops the heap from giving the memory back to the system).
      const size_t oldBytes = 120 * 1024;
      // 120 KiB is enough for the 64 KiB of a sheet and stays below the 128 KiB from which glibc
      // by default maps a block separately, so the freed memory stays in the heap for reuse.
      void* old = std::malloc(oldBytes);
      void* after = std::malloc(64);
      std::memset(old, 0xAB, oldBytes);
      std::free(old);

      GFont font;
      font.setMetrics("Rows", 12, 0, 12, 9);
      // Glyphs of 60 pixels and 8 to 11 rows: four a row, three rows of 12.
      auto add = [&](U32 from, U32 to)
      {
         // Glyph i is filled with 10 + i, never 0 and never the old 0xAB. Heights below the row's
         // 12 leave lines under each image that must have been cleared.
         for (U32 i = from; i < to; i++)
            font.addGlyph(0x100 + i, block(60, 8 + i % 4, U8(10 + i)).data(), 60, 8 + i % 4, 0, 8, 60);
      };
      const std::vector<U8> seen = route.sheet(font, add);
      ASSERT_EQ(seen.size(), 256u * 256u);
      // The sheet as it should be, with glyph i's value inside its rectangle and 0 elsewhere,
      // including the 16 columns right of the fourth glyph and the lines below the third row.
      std::vector<U8> expected(256 * 256, 0);
      for (U32 i = 0; i < font.glyphCount(); i++)
      {
         const GlyphInfo& glyph = font.glyphAt(i);
         for (U32 y = 0; y < glyph.height; y++)
            std::fill_n(expected.begin() + (glyph.yOffset + y) * 256 + glyph.xOffset, glyph.width,
                        U8(10 + i));
      }
      std::free(after);
      ASSERT_EQ(font.glyphAt(11).yOffset, 24u);
      EXPECT_EQ(seen, expected);
   }
}

// A glyph stays in the row while its right edge is strictly below the side. Here 200 + 56 = 256
// equals it, so 'b' starts the next row, 10 lines down by the font's height and not 5 by the
// image's.
TEST_F(GFontTest, AGlyphExactlyFillingTheRowStartsANewRow)
{
   GFont font;
   font.setMetrics("Row", 10, 0, 10, 8);
   font.addGlyph('a', block(200, 5, 1).data(), 200, 5, 0, 5, 200);
   font.addGlyph('b', block(56, 5, 1).data(), 56, 5, 0, 5, 56);
   EXPECT_EQ(font.glyphFor('b').xOffset, 0u);
   EXPECT_EQ(font.glyphFor('b').yOffset, 10u);
}

TEST_F(GFontTest, AGlyphLargerThanASheetGetsASheetOfItsOwn)
{
   ASSERT_TRUE(GFont::setFontScale(0.25f));
   GFont font;
   font.setMetrics("Big", 10, 0, 10, 8);
   font.addGlyph('a', block(100, 70, 5).data(), 100, 70, 0, 70, 100);
   ASSERT_EQ(font.sheetCount(), 1u);
   const GBitmap* sheet = font.sheetTexture(0).getBitmap();
   EXPECT_GT(sheet->getWidth(), 100u);
   // The last pixel of the 100 by 70 image, which a sheet of the usual 64 pixels could not hold.
   EXPECT_EQ(*sheet->getAddress(99, 69), 5);
}

TEST_F(GFontTest, FontScalesOutsideTheSheetLimitsAreRefused)
{
   struct Case
   {
      F32 scale;
      bool accepted;
      U32 side;
   };
   // The side is 256 times the scale: 0.125 gives 32 and is taken, while 0.1 would give 25.6 and
   // is refused. A refusal leaves the side at 256 and logs a message.
   const Case cases[] = {{0.5f, true, 128},   {0.125f, true, 32},    {0.1f, false, 256}, {0.0f, false, 256},
                         {-2.0f, false, 256}, {1000.0f, false, 256}, {2.0f, true, 512}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.scale);
      // Back to 256 first, so that a refused scale is seen to keep this side and not that of the
      // case before it.
      GFont::setFontScale(1.0f);
      LevelCapture capture;
      EXPECT_EQ(GFont::setFontScale(c.scale), c.accepted);
      EXPECT_EQ(GFont::sheetSize(), c.side);
      EXPECT_EQ(capture.all().empty(), c.accepted);
   }
}

TEST_F(GFontTest, DejaVuGlyphsAreRasterisedOnDemand)
{
   Resource<GFont> font = GFont::acquire("DejaVu Sans", 14);
   ASSERT_TRUE(font.getPointer());
   EXPECT_EQ(font->getHeight(), 14u);
   EXPECT_EQ(font->getAscent() + font->getDescent(), 14u);
   // Acquiring the font rasterises nothing: no code is mapped and no sheet exists until glyphFor()
   // asks for one.
   EXPECT_EQ(font->mappedIndex('A'), -1);
   EXPECT_EQ(font->sheetCount(), 0u);
   const GlyphInfo& a = font->glyphFor('A');
   EXPECT_EQ(font->mappedIndex('A'), 0);
   ASSERT_EQ(font->sheetCount(), 1u);
   EXPECT_EQ(font->sheetTexture(0).getBitmap()->getFormat(), GFXFormatA8);
   EXPECT_GT(a.width, 5u);
   EXPECT_GT(a.xIncrement, 5);
   // Coverage goes to the sheet in the rasteriser's 65 levels: full ink in the stems, edges between.
   const GBitmap* sheet = font->sheetTexture(0).getBitmap();
   std::set<U32> levels;
   for (U32 y = 0; y < a.height; y++)
      for (U32 x = 0; x < a.width; x++)
         levels.insert(*sheet->getAddress(S32(a.xOffset + x), S32(a.yOffset + y)));
   EXPECT_TRUE(levels.count(0));
   EXPECT_TRUE(levels.count(255));
   EXPECT_GT(levels.size(), 3u);
   EXPECT_LE(levels.size(), 65u);
   // A space has no pixels but advances; an unknown code answers the empty glyph.
   const GlyphInfo& space = font->glyphFor(' ');
   EXPECT_EQ(space.width, 0u);
   EXPECT_GT(space.xIncrement, 0);
   EXPECT_EQ(font->glyphFor(0).xIncrement, 0);
   EXPECT_EQ(font->glyphFor(0).bitmapIndex, -1);
}

TEST_F(GFontTest, InvisibleFormatCharactersTakeNoRoomInAnyFace)
{
   Resource<GFont> font = GFont::acquire("DejaVu Sans", 14);
   ASSERT_TRUE(font.getPointer());
   const U32 plain = font->textWidth("ab");
   const struct
   {
      // The literals below are split before the 'b' because a hex escape takes in every hex digit
      // after it, and \xA0b would be read as one escape.
      const char* text;
      bool invisible;
   } cases[] = {
       {"a\xE2\x81\xA0"
        "b",
        true}, // word joiner
       {"a\xE2\x80\x8B"
        "b",
        true}, // zero-width space
       {"a\xE2\x80\x8F"
        "b",
        true}, // right-to-left mark
       {"a\xEF\xBB\xBF"
        "b",
        true}, // byte-order mark
       {"a\xE2\x81\xA5"
        "b",
        false}, // unassigned between the invisible ranges
       {"a\xC2\xA0"
        "b",
        false}, // no-break space has width
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(font->textWidth(c.text) == plain, c.invisible) << c.text;
      std::vector<UTF16> units;
      StringBuffer::utf8ToUnits(c.text, units);
      // These characters take one UTF-16 unit each, so the text is 'a', the character, 'b', and
      // index 1 is the one in question.
      EXPECT_EQ(font->hasGlyph(units[1]), !c.invisible) << c.text;
      // The line is exactly as wide as "ab". All three units fit just when the middle one takes no
      // width.
      EXPECT_EQ(font->breakPosition(units.data(), 3, plain, false) == 3u, c.invisible) << c.text;
   }
   EXPECT_EQ(font->glyphFor(0x2060).xIncrement, 0);
   // The exact width ends with the last character drawn.
   EXPECT_EQ(font->textWidthPrecise("a<\xE2\x81\xA0"), font->textWidthPrecise("a<"));
}

TEST_F(GFontTest, PopulatingRangesAndStrings)
{
   struct Case
   {
      std::vector<const char*> call;
      // Glyphs the call adds to those already there. The cases share one font and run in order, so
      // a code made by one case is no longer new to the next.
      U32 newGlyphs;
      const char* error;
   };
   // The end of a range is not included, as 65 to 65 adding nothing shows. From 32 to 127 there
   // are 95 codes, less the 'z' made beforehand, which gives 94. The string holds one Cyrillic
   // letter twice and a 'z', so it adds one glyph.
   const std::vector<Case> cases = {
       {{"populateFontCacheRange", "DejaVu Sans", "14", "65", "65"}, 0, nullptr},
       {{"populateFontCacheRange", "DejaVu Sans", "14", "65", "64"},
        0,
        "populateFontCacheRange - range start is after end"},
       {{"populateFontCacheRange", "DejaVu Sans", "14", "32", "127"}, 0x7F - 0x20 - 1, nullptr},
       {{"populateFontCacheRange", "DejaVu Sans", "14", "913", "928"}, 0x3A0 - 0x391, nullptr},
       {{"populateFontCacheString", "DejaVu Sans", "14", "\xd0\x96\xd0\x96z"}, 1, nullptr},
       {{"populateAllFontCacheRange", "10", "5"}, 0, "populateAllFontCacheRange - range start is after end!"},
   };
   // Held throughout, so that the console functions find this same font and their new glyphs show
   // in its count.
   Resource<GFont> font = GFont::acquire("DejaVu Sans", 14);
   ASSERT_TRUE(font.getPointer());
   // 'z' exists before the calls and is not generated again.
   font->glyphFor('z');
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.call[0]);
      const U32 before = font->glyphCount();
      LevelCapture capture;
      NamespaceEntry* entry = Namespace::global()->entryNamed(ConsoleTest::intern(c.call[0]));
      ASSERT_TRUE(entry);
      entry->execute(S32(c.call.size()), const_cast<const char**>(c.call.data()), &gEvalState);
      EXPECT_EQ(font->glyphCount() - before, c.newGlyphs);
      if (c.error)
      {
         EXPECT_TRUE(capture.has(2, c.error));
      }
   }
}

TEST_F(GFontTest, WithoutPlatformFontsRequestsFallBackToArial14)
{
   Con::writeBoolVariable("$Platform::loadFonts", false);
   {
      // No cache files: nothing at all.
      EXPECT_FALSE(GFont::acquire("DejaVu Sans", 10).getPointer());
      EXPECT_FALSE(GFont::acquire("arial", 14).getPointer());
   }
   // With a cached Arial 14 every other request gets it.
   GFont arial;
   fillPlainFont(arial);
   // Replaces the name and size but keeps the glyphs, so the cached font measures like the plain
   // one: "ab" is 7 + 7 = 14 below, which shows that the glyphs came from this file.
   arial.setMetrics("Arial", 14, 0, 12, 9);
   arial.setCacheFile(GFont::cacheFilePath("Arial", 14));
   ASSERT_TRUE(arial.writeCacheFile());
   Resource<GFont> fallback = GFont::acquire("DejaVu Sans", 10);
   ASSERT_TRUE(fallback.getPointer());
   EXPECT_EQ(fallback->getFaceName(), String("Arial"));
   EXPECT_EQ(fallback->getSize(), 14u);
   EXPECT_FALSE(fallback->hasPlatformFont());
   EXPECT_EQ(fallback->textWidth("ab"), 14u);
   Con::writeBoolVariable("$Platform::loadFonts", true);
}

TEST_F(GFontTest, FacesWithoutARasteriserFallBackAlongTheirChain)
{
   // The custom set never gets a platform font, so each request falls back by face name; only a
   // cached Courier 14 of that set exists.
   GFont courier;
   fillPlainFont(courier);
   // The metrics name the custom set, matching the set asked for in acquire() below and the
   // "(custom)" in the file name.
   courier.setMetrics("Courier", 14, GFont::CustomCharset, 12, 9);
   courier.setCacheFile(String::formatted("%s/Courier 14 (custom).uft", GFont::cacheDirectory().chars()));
   ASSERT_TRUE(courier.writeCacheFile());
   struct Case
   {
      const char* face;
      const char* reached;
   } cases[] = {
       {"LUCIDA console", "Courier"},
       {"Monaco", "Courier"},
       {"Courier", "Courier"},
       // Arial goes to Helvetica, which has no cache and no further fallback.
       {"arial", nullptr},
       {"DejaVu Sans", nullptr},
   };
   for (const Case& c : cases)
   {
      Resource<GFont> font = GFont::acquire(c.face, 14, nullptr, GFont::CustomCharset);
      if (!c.reached)
      {
         EXPECT_FALSE(font.getPointer()) << c.face;
         continue;
      }
      ASSERT_TRUE(font.getPointer()) << c.face;
      EXPECT_EQ(font->getFaceName(), String(c.reached)) << c.face;
   }
}

// --- measuring ------------------------------------------------------------------------------------

TEST_F(GFontTest, Widths)
{
   GFont font;
   fillPlainFont(font);
   struct Case
   {
      const char* text;
      U32 plain;
      U32 precise;
   };
   // The plain width sums the advances; the precise one counts the last character by its image, so
   // "a" is 7 against 6. In the last case the final character is unknown to the font, and the 'a'
   // before it keeps its full advance of 7 in both.
   const Case cases[] = {
       {"", 0, 0},
       {"a", 7, 6},
       {"ab c", 7 + 7 + 4 + 7, 7 + 7 + 4 + 6},
       // A tab the font cannot render is three spaces; unknown characters measure nothing.
       {"a\tb", 7 + 12 + 7, 7 + 12 + 6},
       {"a\xc3\xa9", 7, 7},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(font.textWidth(c.text), c.plain);
      EXPECT_EQ(font.textWidthPrecise(c.text), c.precise);
   }
   // Null text measures 0 in both forms.
   EXPECT_EQ(font.textWidth(nullptr), 0u);
   EXPECT_EQ(font.textWidthPrecise(nullptr), 0u);
   EXPECT_EQ(font.textWidthN("abcde", 2), 14u);
   const UTF16 wide[] = {'a', 'b', 'c', 0};
   EXPECT_EQ(font.wideTextWidthN(wide, 2), 14u);
   // The count ends the text, not the terminator: 'a' by its advance of 7 and 'b' by its image of
   // 6.
   EXPECT_EQ(font.wideTextWidthPreciseN(wide, 2), 13u);
   EXPECT_EQ(font.wideTextWidthN(wide, 0), 0u);
}

TEST_F(GFontTest, BreakPositions)
{
   GFont font;
   fillPlainFont(font);
   const UTF16 text[] = {'a', 'b', ' ', 'c', 'd', 0};
   struct Case
   {
      U32 count;
      U32 width;
      // When set, a break inside the text goes back to just after the last whitespace, if there
      // was one.
      bool onWhitespace;
      U32 expected;
   };
   // a, b, space, c take 7 + 7 + 4 + 7 = 25; d does not fit into 30.
   const Case cases[] = {{5, 30, true, 3},  {5, 30, false, 4}, {5, 100, true, 5}, {0, 100, true, 0},
                         {9, 100, true, 5}, {5, 5, true, 0},   {5, 13, true, 1}};
   // With width 30 and whitespace breaks, the 'c' that would fit is given up and the answer is 3,
   // after the space. Text that fits whole is not cut back, so width 100 gives 5. A count of 9
   // stops at the terminator. Width 5 holds nothing and gives 0; width 13 holds 'a' but no
   // whitespace to go back to, and gives 1.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.count << " " << c.width << " " << c.onWhitespace);
      EXPECT_EQ(font.breakPosition(text, c.count, c.width, c.onWhitespace), c.expected);
   }
}

TEST_F(GFontTest, WrapText)
{
   GFont font;
   fillPlainFont(font);
   struct Case
   {
      const char* text;
      U32 width;
      std::vector<std::string> lines;
   };
   // An empty line between two newlines yields no entry. A space at which a line wraps is dropped,
   // as in "ab cd", where "ab " takes 18 and 'c' would reach 25 of 20; spaces next to a newline
   // stay. Width 9 is below the 10 that 'W' takes and gives no lines, although an 'a' alone would
   // fit.
   const std::vector<Case> cases = {
       {"a\n\nb", 50, {"a", "b"}},
       {"ab cd", 20, {"ab", "cd"}},
       {"abcde", 22, {"abc", "de"}},
       {"", 50, {}},
       {"abc", 9, {}},
       // A character wider than the whole line still moves the wrap on: each forms its own line.
       {"WWa", 10, {"W", "W", "a"}},
       // Bytes of 0x80 and up are codes 0xFF80 and up; a sequence stays whole.
       {"\xc3\xa9\xc3\xa9", 10, {"\xc3\xa9\xc3\xa9"}},
       {"ab  \n cd", 100, {"ab  ", " cd"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      // Parallel lists: entry i of both describes one line, as a byte offset into the text and a
      // length in bytes.
      Vector<U32> starts;
      Vector<U32> lengths;
      font.wrapText(c.text, c.width, starts, lengths);
      ASSERT_EQ(starts.size(), lengths.size());
      std::vector<std::string> lines;
      for (U32 i = 0; i < starts.size(); i++)
         lines.push_back(std::string(c.text + starts[i], lengths[i]));
      EXPECT_EQ(lines, c.lines);
   }
}

// The two lead and trail bytes get an advance of 30 on a line of 20, so no sequence ever fits. The
// wrap must still move on by two bytes each time, giving lines at 0, 2 and 4; breaking inside a
// sequence would split a character, and not moving on would never end.
TEST_F(GFontTest, WrapAlwaysAdvancesOverWideMultiByteCharacters)
{
   GFont font;
   fillPlainFont(font);
   // 0xFF83 (the byte 0x83 sign-extended) is as wide as the line: every line takes at least a
   // whole sequence.
   font.addGlyph(0xFFC3, nullptr, 0, 0, 0, 0, 30);
   font.addGlyph(0xFFA9, nullptr, 0, 0, 0, 0, 30);
   Vector<U32> starts;
   Vector<U32> lengths;
   font.wrapText("\xc3\xa9\xc3\xa9"
                 "a",
                 20, starts, lengths);
   ASSERT_EQ(starts.size(), 3u);
   EXPECT_EQ(lengths[0], 2u);
   EXPECT_EQ(starts[1], 2u);
   EXPECT_EQ(lengths[1], 2u);
   EXPECT_EQ(starts[2], 4u);
}

// --- strips ---------------------------------------------------------------------------------------

TEST_F(GFontTest, ExportedStripsImportBack)
{
   GFont font;
   fillPlainFont(font);
   const std::string strip = file("strip.png");
   // The two numbers are padding, added on both sides of a glyph, and kerning, added once. Each
   // cut is therefore 2 * 1 + 2 = 4 wider than its glyph, and the strip is 50 + 4 + 14 = 68 pixels
   // wide. The import has to be given the same numbers to find the cuts again.
   ASSERT_TRUE(font.exportStrip(strip.c_str(), 1, 2));
   Resource<GBitmap> image = GBitmap::load(Korvex::Path(strip.c_str()));
   ASSERT_TRUE(image.getPointer());
   // Seven glyphs of (width + 2 + 2) pixels; rows from the highest top to the lowest bottom + 2.
   EXPECT_EQ(image->getWidth(), 5 * (6 + 4) + (0 + 4) + (10 + 4));
   EXPECT_EQ(image->getHeight(), 9u + 2u);

   const U32 advanceBefore = U32(font.glyphFor('c').xIncrement);
   ASSERT_TRUE(font.importStrip(strip.c_str(), 1, 2));
   const GlyphInfo& c = font.glyphFor('c');
   EXPECT_EQ(c.width, 6u + 2u + 2u);
   // The advance grows by the kerning alone, from 7 to 9, while the image takes in the padding as
   // well.
   EXPECT_EQ(U32(c.xIncrement), advanceBefore + 2);
   const GBitmap* sheet = font.sheetTexture(U32(c.bitmapIndex)).getBitmap();
   ASSERT_TRUE(sheet);
   // The glyph's ink sits at (padding + kerning, padding) of its cut.
   EXPECT_EQ(*sheet->getAddress(S32(c.xOffset + 3), S32(c.yOffset + 2)), U8('c'));
   EXPECT_EQ(*sheet->getAddress(S32(c.xOffset), S32(c.yOffset)), 0);

   LevelCapture capture;
   EXPECT_FALSE(font.importStrip(file("none.png").c_str(), 0, 0));
   EXPECT_TRUE(capture.has(2, "GFont::importStrip - could not load file '" + file("none.png") + "'!"));
   // A failed import leaves the font without the sheets it had before.
   EXPECT_EQ(font.sheetCount(), 0u);
}

TEST_F(GFontTest, StripGlyphsWiderThanAPackingAreaImportWhole)
{
   GFont font;
   font.setMetrics("Wide", 10, 0, 12, 9);
   font.addGlyph('a', block(6, 8, 11).data(), 6, 8, 0, 8, 7);
   // Wider than the normal sheet side of 256 and placed between two small glyphs, so that a wrong
   // cut would also shift the 'c' after it. The strip is 6 + 300 + 6 = 312 pixels wide.
   font.addGlyph('B', block(300, 8, 22).data(), 300, 8, 0, 8, 300);
   font.addGlyph('c', block(6, 8, 33).data(), 6, 8, 0, 8, 7);
   const std::string strip = file("wide.png");
   ASSERT_TRUE(font.exportStrip(strip.c_str(), 0, 0));
   ASSERT_TRUE(font.importStrip(strip.c_str(), 0, 0));

   // Each glyph reads its own pixels back, the one wider than 256 on a sheet that holds it, and the
   // cuts after it are taken past it.
   const struct
   {
      UTF16 code;
      U32 width;
      U8 ink;
   } cases[] = {{'a', 6, 11}, {'B', 300, 22}, {'c', 6, 33}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(char(c.code));
      const GlyphInfo& glyph = font.glyphFor(c.code);
      ASSERT_GE(glyph.bitmapIndex, 0);
      EXPECT_EQ(glyph.width, c.width);
      const GBitmap* sheet = font.sheetTexture(U32(glyph.bitmapIndex)).getBitmap();
      ASSERT_TRUE(sheet);
      ASSERT_LE(glyph.xOffset + glyph.width, sheet->getWidth());
      EXPECT_EQ(*sheet->getAddress(S32(glyph.xOffset), S32(glyph.yOffset)), c.ink);
      // Together with the check before it this covers two opposite corners, so a glyph cut short
      // at 256 would be noticed.
      EXPECT_EQ(*sheet->getAddress(S32(glyph.xOffset + glyph.width - 1), S32(glyph.yOffset + 7)), c.ink);
   }

   // A padding that makes every cut larger than the strip itself finds no pixels: nothing is drawn
   // from a sheet that no longer exists.
   ASSERT_TRUE(font.importStrip(strip.c_str(), 100000, 0));
   // The glyphs stay mapped but lose their image: index -1 is the mark for a glyph with no sheet,
   // and drawing must be able to rely on it.
   EXPECT_EQ(font.sheetCount(), 0u);
   for (const auto& c : cases)
      EXPECT_EQ(font.glyphFor(c.code).bitmapIndex, -1) << char(c.code);
}

TEST_F(GFontTest, AStripThatCannotBeExportedSaysWhy)
{
   LevelCapture capture;
   GFont empty;
   EXPECT_FALSE(empty.exportStrip(file("empty.png").c_str(), 0, 0));
   EXPECT_TRUE(capture.has(2, "GFont::exportStrip - the font has no glyph images to export to '" +
                                  file("empty.png") + "'"));

   GFont font;
   fillPlainFont(font);
   VL2Test::FaultVolumeMount full("fontfull", volume.folder().path());
   // With so little room the image cannot be written in full, and the export must answer false and
   // name the file.
   full.volume().room = 40;
   EXPECT_FALSE(font.exportStrip("fontfull:/strip.png", 0, 0));
   EXPECT_TRUE(capture.has(2, "GFont::exportStrip - could not write 'fontfull:/strip.png'"));
}

TEST_F(GFontTest, EverySheetInACacheFileIsAWholePNG)
{
   Resource<GFont> font = asciiOnSmallSheets();
   ASSERT_TRUE(font.getPointer());
   ASSERT_GE(font->sheetCount(), 2u);
   const Bytes bytes = writeToBytes(*font);
   // Split the images out at their signatures and IEND chunks.
   const U8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
   // The chunk's name followed by its CRC, which is constant because the chunk carries no data.
   // These 8 bytes close a PNG.
   const U8 iend[8] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
   U32 found = 0;
   for (auto at = std::search(bytes.begin(), bytes.end(), signature, signature + 8); at != bytes.end();
        at = std::search(at + 8, bytes.end(), signature, signature + 8))
   {
      const auto end = std::search(at, bytes.end(), iend, iend + 8);
      ASSERT_NE(end, bytes.end());
      const std::string name = "sheet" + std::to_string(found++) + ".png";
      // The end found points at the start of the closing bytes, so 8 is added to keep them in the
      // extracted image.
      volume.folder().write(name, std::string(at, end + 8));
      std::string output;
      // An exit code of 0 means that pngcheck found the image well formed. The program has to be
      // installed at this path for the test to pass.
      EXPECT_EQ(VL2Test::runProgram({"/usr/bin/pngcheck", native(name)}, &output), 0) << output;
   }
   // Equal counts show that no sheet was missed and that none was written twice.
   EXPECT_EQ(found, font->sheetCount());
}
