/*
 * Checks the texture manager end to end without a graphics card, together with the profile words,
 * format sizes and handles it builds on. The fixture installs a hand-driven clock, a fresh test
 * device and an empty game volume, and the tests write image files there, ask for textures through
 * handles and then release them. What the manager did is read back in two places: counters on the
 * recording manager, and the pixels or DDS file that a test texture keeps from its upload.
 * Reported errors come from the captured console output. The clock has to be in place before the
 * device, and the device before the first request. Some settings and signals are process-wide, so
 * whoever changes them puts them back.
 */
#include "gfx/gfxTextureManager.h"

#include "console/scriptTestSupport.h"
#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "core/util/journal/process.h"
#include "gfx/bitmap/dxtCompress.h"
#include "gfx/gfxFormat.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/textureTestDevice.h"
#include "platform/timeSource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using GFXTest::TestTexture;

namespace
{
// A released texture of a pooled profile stays with the manager for the next request of the same
// size and format, so tests with this profile count the pool as well as frees.
GFXTexProfile TestPooledProfile("TestPooledProfile", GFXTexProfile::DiffuseMap,
                                GFXTexProfile::Pooled | GFXTexProfile::NoMipmap |
                                    GFXTexProfile::RenderTarget);
// NoMipmap keeps the byte counts to the top level alone: 64 x 64 texels of 4 bytes are exactly
// 16384.
GFXTexProfile TestStatsProfile("TestStatsProfile", GFXTexProfile::DiffuseMap,
                               GFXTexProfile::NoMipmap | GFXTexProfile::Static);
// A diffuse profile with compression, so the conversion runs without the channel move that normal
// maps get.
GFXTexProfile TestDXT1Profile("TestDXT1Profile", GFXTexProfile::DiffuseMap, GFXTexProfile::Static,
                              GFXTexProfile::DXT1);
// KeepBitmap makes the texture hold on to its source pixels after the upload, which getBitmap and
// dumpToDisk need here.
GFXTexProfile TestKeepProfile("TestKeepProfile", GFXTexProfile::DiffuseMap,
                              GFXTexProfile::Static | GFXTexProfile::KeepBitmap);

const S64 kSecond = 1000000000LL;

// Gives a file a chosen modification time in whole seconds. Two writes in one test can fall into
// the same clock tick, so a change is made visible by setting times far apart. The file must exist
// already, since utimensat creates none.
void setTextureModified(const std::string& path, S64 seconds)
{
   // The first entry is the access time and the second the modification time; both get the same
   // value.
   timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
   utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Gives each test its own clock, volume and device on top of the script console. Tests that use
// formats or profiles alone do without it.
class TextureManagerTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      // The base class goes first, because the steps below and eval in the tests rely on its
      // console.
      ScriptRunTest::ScriptFixture::SetUp();
      // The cache compares wall-clock seconds minus its time to live: the clock starts well above it.
      Platform::setTimeSource(&mClock);
      // The fixture never deletes this object; it ends through GFXDevice::destroyCurrent, in
      // TearDown or earlier in a test.
      mDevice = new GFXTest::TextureTestDevice;
      // Drops what the set-up logged, so that errors() holds just the messages of the test itself.
      mCapture.clear();
   }
   void TearDown() override
   {
      // The reduction level is static and outlives the device. Left at 2, it would shrink a 512 x
      // 256 texture of the next test to 128 x 64.
      GFXTextureManager::setTextureReductionLevel(0);
      // The device goes while the manual clock is still installed, and the clock is then
      // uninstalled before the fixture that contains it dies. Tests that destroyed the device
      // themselves reach this call a second time, so it has to accept that there is no current
      // device.
      GFXDevice::destroyCurrent();
      Platform::setTimeSource(nullptr);
      ScriptRunTest::ScriptFixture::TearDown();
   }

   // Both accessors go through mDevice, so they must not be used after a test has destroyed the
   // device.
   GFXTextureManager* manager() { return mDevice->getTextureManager(); }
   GFXTest::RecordingTextureManager* recorder() { return mDevice->textures; }

   /// Writes an image file of one colour into the game folder.
   void writeImage(const std::string& name, U32 width, U32 height, GFXFormat format, const ColorI& color,
                   const char* extension = "png")
   {
      // The bitmap has no reduced levels of its own, so further levels of a texture come from the
      // loading side.
      GBitmap bitmap(width, height, false, format);
      bitmap.fill(color);
      // The empty write puts the file in place through the volume; the stream then opens it by its
      // native path and fills it.
      mGame.folder().write(name, "");
      FileStream stream;
      ASSERT_TRUE(stream.openPath(mGame.native(name).c_str(), Korvex::FS::File::Write));
      if (std::string(extension) == "dds")
      {
         // createFromBitmap returns a new object that belongs to the caller, hence the delete
         // after writing.
         DDSFile* dds = DDSFile::createFromBitmap(&bitmap);
         ASSERT_TRUE(dds && dds->write(stream));
         delete dds;
      }
      else
         ASSERT_TRUE(bitmap.writeBitmap(extension, stream));
   }
   // Collects the texts of the level 2 lines, which are the errors, in the order they were logged.
   // Tests compare the whole list, so an extra error fails them just like a missing one.
   std::vector<std::string> errors()
   {
      std::vector<std::string> texts;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.level == 2)
            texts.push_back(line.text);
      return texts;
   }

   // Starts at 1000 seconds. With the longest time to live used here, 5, the limit is 995 and
   // stays well above zero.
   Platform::ManualTimeSource mClock{0, 1000 * kSecond};
   GameVolume mGame{false};
   // A plain pointer that nothing resets when the device is destroyed; a test that ends the device
   // early has to stop using it.
   GFXTest::TextureTestDevice* mDevice = nullptr;
};

// The cast is unchecked. It holds because the test device makes its textures as TestTexture
// objects. A handle can be passed directly, as it converts to the texture pointer.
TestTexture* testTexture(GFXTextureObject* texture)
{
   return static_cast<TestTexture*>(texture);
}
} // namespace

// Pins the complete packed word next to the getters. The getters unpack with the same layout that
// packed the word, so a field moved to other bits could still read back correctly; the literal
// words would show it.
TEST(GFXTexProfile, WordsPackKindFlagsAndCompression)
{
   struct Case
   {
      const GFXTexProfile* profile;
      U32 word;
      GFXTexProfile::Types kind;
      GFXTexProfile::Compression compression;
   };
   // The cases cover a compressed normal map and three uncompressed profiles with different flags,
   // so kind, flags and compression are checked in combination.
   const Case cases[] = {
       {&GFXDefaultStaticDXT5nmProfile, 0xA081, GFXTexProfile::NormalMap, GFXTexProfile::DXT5},
       {&GFXDefaultZTargetProfile, 0x140C, GFXTexProfile::DiffuseMap, GFXTexProfile::NONE},
       {&GFXSystemMemProfile, 0x1C, GFXTexProfile::DiffuseMap, GFXTexProfile::NONE},
       {&GFXDefaultPersistentProfile, 0x284, GFXTexProfile::DiffuseMap, GFXTexProfile::NONE},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.profile->getName().chars());
      EXPECT_EQ(c.profile->getProfileWord(), c.word);
      EXPECT_EQ(c.profile->getType(), c.kind);
      EXPECT_EQ(c.profile->getCompression(), c.compression);
      EXPECT_EQ(c.profile->isCompressed(), c.compression != GFXTexProfile::NONE);
   }
   EXPECT_EQ(GFXDefaultStaticDXT5nmProfile.compressedFormat(), GFXFormatDXT5);
   EXPECT_TRUE(GFXDefaultZTargetProfile.testFlag(GFXTexProfile::NoDiscard));
   EXPECT_FALSE(GFXDefaultZTargetProfile.testFlag(GFXTexProfile::Pooled));
}

// The size is worked out from format, dimensions, level count and profile. For a plain format of 4
// bytes at 4 x 4, the levels 4 x 4, 2 x 2 and 1 x 1 give 64 + 16 + 4 = 84 bytes, while a NoMipmap
// profile stops at 64.
TEST(GFXTextureObject, EstimatedSizeCountsLevelsAndBlocks)
{
   struct Case
   {
      GFXFormat format;
      U32 width, height, mipLevels;
      GFXTexProfile* profile;
      U32 bytes;
   };
   // In the last case 6 / 4 rounds down to one block, so 6 x 4 counts as 1 x 1 block of 16 bytes.
   // For DXT1 at 8 x 8 the top level has 2 x 2 blocks of 8 bytes, and each of the three smaller
   // levels still takes a whole block.
   const Case cases[] = {
       {GFXFormatR8G8B8A8, 4, 4, 1, &TestStatsProfile, 64},
       // Without NoMipmap every reduced level counts, whatever the level count.
       {GFXFormatR8G8B8A8, 4, 4, 1, &GFXDefaultStaticDiffuseProfile, 64 + 16 + 4},
       {GFXFormatR8G8B8, 4, 2, 1, &GFXDefaultStaticDiffuseProfile, 24 + 6 + 3},
       {GFXFormatA8, 3, 5, 1, &TestStatsProfile, 15},
       // DXT: side / 4 blocks, one block for a side below 4, per level the texture has.
       {GFXFormatDXT1, 8, 8, 4, &GFXDefaultStaticDiffuseProfile, 32 + 8 + 8 + 8},
       {GFXFormatDXT5, 2, 2, 1, &GFXDefaultStaticDiffuseProfile, 16},
       {GFXFormatDXT5, 6, 4, 1, &GFXDefaultStaticDiffuseProfile, 16},
   };
   for (const Case& c : cases)
   {
      // The texture lives on the stack with no device behind it; the estimate reads nothing but
      // the profile and the fields set below.
      TestTexture texture(nullptr, c.profile);
      texture.mFormat = c.format;
      texture.mTextureSize = {c.width, c.height, 0};
      texture.mMipLevels = c.mipLevels;
      EXPECT_EQ(texture.estimatedSize(), c.bytes) << c.format << " " << c.width << "x" << c.height;
   }
}

// Both functions depend on where a format stands in its enumeration, so the table takes formats
// from each size group, including sRGB ones. Moving an enumerator out of its group would change
// its size here.
TEST(GFXFormatLayout, PixelBytesAndRowsFollowTheFormatRanges)
{
   struct Case
   {
      GFXFormat format;
      U32 pixelBytes;
      U32 rowBytes, rows; // of a 16 x 8 level
   };
   // For block formats the pixel figure is 16 even for DXT1, so level sizes have to come from the
   // row layout. A 16 x 8 level is 4 x 2 blocks: DXT1 gives 2 rows of 4 * 8 = 32 bytes, DXT5 2
   // rows of 4 * 16 = 64.
   const Case cases[] = {
       {GFXFormatA8, 1, 16, 8},
       {GFXFormatL8_SRGB, 1, 16, 8},
       {GFXFormatR5G6B5, 2, 32, 8},
       {GFXFormatA8L8_SRGB, 2, 32, 8},
       {GFXFormatR8G8B8, 3, 48, 8},
       {GFXFormatR8G8B8_SRGB, 3, 48, 8},
       {GFXFormatR8G8B8A8, 4, 64, 8},
       {GFXFormatR8G8B8X8_SRGB, 4, 64, 8},
       {GFXFormatR16G16B16A16, 8, 128, 8},
       {GFXFormatR16G16B16A16F, 8, 128, 8},
       {GFXFormatR32G32B32A32F, 16, 256, 8},
       // Block formats: rows of 4 x 4 blocks, 8 bytes a block for DXT1, 16 for the others.
       {GFXFormatDXT1, 16, 32, 2},
       {GFXFormatDXT1_SRGB, 16, 32, 2},
       {GFXFormatDXT3, 16, 64, 2},
       {GFXFormatDXT5_SRGB, 16, 64, 2},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(gfxFormatPixelBytes(c.format), c.pixelBytes) << c.format;
      U32 rows = 0, rowBytes = 0;
      // The row count comes before the row bytes in the output arguments; both are U32, so
      // swapping them would still compile.
      gfxFormatRowLayout(c.format, 16, 8, rows, rowBytes);
      EXPECT_EQ(rowBytes, c.rowBytes) << c.format;
      EXPECT_EQ(rows, c.rows) << c.format;
   }
}

// Each pixel (r, g, b, a) becomes (0, g, 255, r): 10, 20, 30, 40 turns into 0, 20, 255, 10. The
// source blue and alpha are lost.
TEST(DXT5nmSwizzle, MovesRedIntoAlphaBothWays)
{
   const U8 source[8] = {10, 20, 30, 40, 200, 100, 50, 25};
   const U8 expected[8] = {0, 20, 255, 10, 0, 100, 255, 200};
   U8 copied[8] = {};
   DXT5nmSwizzle::instance()->toBuffer(copied, source, sizeof(source));
   U8 inPlace[8];
   std::memcpy(inPlace, source, sizeof(source));
   // Source and target are the same bytes here, so red has to be read before its place is
   // overwritten with 0; otherwise alpha would come out as 0.
   DXT5nmSwizzle::instance()->inPlace(inPlace, sizeof(inPlace));
   EXPECT_EQ(0, std::memcmp(copied, expected, sizeof(expected)));
   EXPECT_EQ(0, std::memcmp(inPlace, expected, sizeof(expected)));
}

// The lookup name is the cache key. It drops an image extension but keeps other dotted parts, so
// tree.diffuse stays whole, and a request with the extension, without it or in other letter case
// finds the same texture.
TEST_F(TextureManagerTest, PathsResolveToOneCachedTexturePerName)
{
   writeImage("art/rock.png", 4, 4, GFXFormatR8G8B8, ColorI(1, 2, 3));
   writeImage("art/tree.diffuse.png", 4, 4, GFXFormatR8G8B8, ColorI(1, 2, 3));
   writeImage("art/stone.dds", 4, 4, GFXFormatR8G8B8A8, ColorI(1, 2, 3), "dds");

   struct Case
   {
      const char* request;
      const char* lookupName;
      const char* source;
      bool fromDDS;
   };
   const Case cases[] = {
       {"game:/art/rock", "game:/art/rock", "game:/art/rock.png", false},
       {"game:/art/tree.diffuse", "game:/art/tree.diffuse", "game:/art/tree.diffuse.png", false},
       // A missing image falls back to the DDS file of its name.
       {"game:/art/stone.png", "game:/art/stone", "game:/art/stone.dds", true},
   };
   // The handle ends with each round, but the clock stands still and no clean-up runs, so the
   // three textures stay cached for the requests after the loop.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.request);
      GFXTexHandle texture(c.request, &GFXDefaultStaticDiffuseProfile, "test");
      ASSERT_FALSE(texture.isNull());
      EXPECT_STREQ(texture->getLookupName().chars(), c.lookupName);
      EXPECT_STREQ(texture->getPath().chars(), c.source);
      EXPECT_EQ(testTexture(texture)->uploadedDDS != nullptr, c.fromDDS);
      EXPECT_EQ(manager()->lookupTexture(c.lookupName), texture.get());
   }

   GFXTexHandle first("game:/art/rock", &GFXDefaultStaticDiffuseProfile, "first");
   GFXTexHandle withExtension("game:/art/rock.png", &GFXDefaultStaticDiffuseProfile, "second");
   GFXTexHandle otherCase("GAME:/ART/Rock", &GFXDefaultStaticDiffuseProfile, "third");
   EXPECT_EQ(first.get(), withExtension.get());
   EXPECT_EQ(first.get(), otherCase.get());
   // Three creations for rock, tree.diffuse and stone; the three later requests for rock added
   // none.
   EXPECT_EQ(recorder()->created, 3u);

   // A file that does not exist gives an empty handle and no error line, so callers have to test
   // for null.
   GFXTexHandle missing("game:/art/nothing", &GFXDefaultStaticDiffuseProfile, "missing");
   EXPECT_TRUE(missing.isNull());
   EXPECT_TRUE(errors().empty());
}

// A named texture may be asked for again soon, so its release starts a waiting time. An anonymous
// one has no name to be found by and is freed straight away.
TEST_F(TextureManagerTest, ReleasedNamedTexturesWaitFiveSecondsAnonymousOnesDieAtOnce)
{
   writeImage("art/rock.png", 4, 4, GFXFormatR8G8B8, ColorI(1, 2, 3));
   GFXTexHandle texture("game:/art/rock", &GFXDefaultStaticDiffuseProfile, "test");
   // Kept for comparing addresses; it holds no reference.
   GFXTextureObject* first = texture;
   texture.free();
   EXPECT_EQ(manager()->waitingForDeleteCount(), 1u);

   mClock.advanceNanoseconds(3 * kSecond);
   manager()->cleanupCache(5);
   // Three seconds after the release is less than the limit of five, so the texture survives and
   // the next request gets the same object back.
   EXPECT_EQ(recorder()->freed, 0u);
   texture.assignFromFile("game:/art/rock", &GFXDefaultStaticDiffuseProfile, "again");
   EXPECT_EQ(texture.get(), first);
   manager()->cleanupCache(5);
   EXPECT_EQ(manager()->waitingForDeleteCount(), 0u) << "picked up again, so no longer waiting";

   texture.free();
   // Seven seconds have now passed since the first release but four since the second. Surviving
   // this clean-up shows that the wait starts afresh with each release.
   mClock.advanceNanoseconds(4 * kSecond);
   manager()->cleanupCache(5);
   EXPECT_EQ(recorder()->freed, 0u) << "four seconds after the second release";
   mClock.advanceNanoseconds(1 * kSecond);
   manager()->cleanupCache(5);
   // An age of exactly five seconds is enough, so the limit is inclusive.
   EXPECT_EQ(recorder()->freed, 1u);
   EXPECT_EQ(manager()->lookupTexture("game:/art/rock"), nullptr);

   texture.assignFromFile("game:/art/rock", &GFXDefaultStaticDiffuseProfile, "new");
   EXPECT_EQ(recorder()->created, 2u);
   texture.free();
   // A limit of 0 frees what was released in this very second; the clock has not moved since.
   manager()->cleanupCache(0);
   EXPECT_EQ(recorder()->freed, 2u);

   GFXTexHandle anonymous = GFXTexHandle::fromSize(8, 8, GFXFormatR8G8B8A8, &TestStatsProfile, "anonymous");
   anonymous.free();
   EXPECT_EQ(recorder()->freed, 3u);
   EXPECT_EQ(manager()->waitingForDeleteCount(), 0u);
}

// A reduction level of n skips the n largest levels, so 512 x 256 at level 2 becomes 128 x 64.
// Sides that are not powers of two, such as 300 x 200, keep their size, and so does a texture of
// the persistent profile.
TEST_F(TextureManagerTest, ReductionLevelDropsTopLevelsOfPowerOfTwoTextures)
{
   struct Case
   {
      S32 level;
      U32 width, height;
      GFXTexProfile* profile;
      U32 expectedWidth, expectedHeight;
   };
   // The last case asks for nine steps, but 4 x 2 has just the levels 4 x 2, 2 x 1 and 1 x 1, so
   // it ends at 1 x 1.
   const Case cases[] = {
       {2, 512, 256, &GFXDefaultStaticDiffuseProfile, 128, 64},
       {2, 300, 200, &GFXDefaultStaticDiffuseProfile, 300, 200},
       {2, 512, 256, &GFXDefaultPersistentProfile, 512, 256},
       {0, 512, 256, &GFXDefaultStaticDiffuseProfile, 512, 256},
       // The reduction stops at the last level.
       {9, 4, 2, &GFXDefaultStaticDiffuseProfile, 1, 1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.level << " " << c.width << "x" << c.height);
      // The level applies when a texture is made, so it is set before the request.
      GFXTextureManager::setTextureReductionLevel(c.level);
      GBitmap bitmap(c.width, c.height, false, GFXFormatR8G8B8);
      // With false the bitmap stays the caller's; it is on the stack here and must not be taken
      // over.
      GFXTexHandle texture = GFXTexHandle::fromBitmap(&bitmap, c.profile, false);
      ASSERT_FALSE(texture.isNull());
      EXPECT_EQ(texture->getBitmapSize().x, c.expectedWidth);
      EXPECT_EQ(texture->getBitmapSize().y, c.expectedHeight);
      EXPECT_EQ(texture.getWidth(), c.expectedWidth);
      EXPECT_EQ(testTexture(texture)->uploadedPixels.size(), size_t(c.expectedWidth * c.expectedHeight * 3));
   }
}

// validateTexParams gives its answers through the two reference arguments: a level count and the
// format to use. The full count halves the longer side down to 1, so 256 x 64 gives 9 levels and
// 64 x 64 gives 7. Other sizes than powers of two, and render targets, get one level.
TEST_F(TextureManagerTest, ValidationPicksLevelCountsAndFallbackFormats)
{
   struct Case
   {
      U32 width, height;
      const GFXTexProfile* profile;
      bool hardwareMips;
      GFXFormat refused;
      GFXFormat format;
      U32 expectedLevels;
      GFXFormat expectedFormat;
   };
   // This value is one past the real formats, so the profiler refuses none of them.
   const GFXFormat none = GFXFormat_COUNT;
   const Case cases[] = {
       {1, 1, &GFXDefaultStaticDiffuseProfile, false, none, GFXFormatR8G8B8A8, 2, GFXFormatR8G8B8A8},
       {256, 64, &GFXDefaultStaticDiffuseProfile, false, none, GFXFormatR8G8B8A8, 9, GFXFormatR8G8B8A8},
       {300, 200, &GFXDefaultStaticDiffuseProfile, false, none, GFXFormatR8G8B8A8, 1, GFXFormatR8G8B8A8},
       {256, 256, &GFXDefaultRenderTargetProfile, false, none, GFXFormatR8G8B8A8, 1, GFXFormatR8G8B8A8},
       // A card that builds levels itself gets the count 0.
       {256, 256, &GFXDefaultStaticDiffuseProfile, true, none, GFXFormatR8G8B8A8, 0, GFXFormatR8G8B8A8},
       // Compressed profiles ask for their DXT format.
       {64, 64, &GFXDefaultStaticDXT5nmProfile, false, none, GFXFormatR8G8B8, 7, GFXFormatDXT5},
       // Refused formats fall back to a wider one.
       {4, 4, &GFXDefaultStaticDiffuseProfile, false, GFXFormatR8G8B8, GFXFormatR8G8B8, 3, GFXFormatR8G8B8X8},
       {4, 4, &GFXDefaultStaticDiffuseProfile, false, GFXFormatA8, GFXFormatA8, 3, GFXFormatR8G8B8A8},
       {4, 4, &GFXDefaultStaticDXT5nmProfile, false, GFXFormatDXT5, GFXFormatR8G8B8A8, 3, GFXFormatR8G8B8A8},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.profile->getName().chars());
      // Both profiler settings last until changed, so each case sets them anew.
      mDevice->profiler->hardwareMips = c.hardwareMips;
      mDevice->profiler->refused = c.refused;
      U32 levels = 0;
      GFXFormat format = c.format;
      manager()->validateTexParams(c.width, c.height, c.profile, levels, format);
      EXPECT_EQ(levels, c.expectedLevels);
      EXPECT_EQ(format, c.expectedFormat);
   }
   // A successful fall-back is silent; an error is logged just when no usable format is left.
   EXPECT_TRUE(errors().empty());

   // Refused even after the fall-back: reported, format and count left alone.
   mDevice->profiler->hardwareMips = false;
   mDevice->profiler->refused = GFXFormatR16G16B16A16F;
   U32 levels = 0;
   GFXFormat format = GFXFormatR16G16B16A16F;
   manager()->validateTexParams(8, 8, &GFXDefaultStaticDiffuseProfile, levels, format);
   EXPECT_EQ(format, GFXFormatR16G16B16A16F);
   EXPECT_EQ(levels, 0u);
   EXPECT_EQ(errors(),
             std::vector<std::string>{"Format GFXFormatR16G16B16A16F not supported with specified profile."});
}

// A pooled texture can be handed out again when no handle holds it and size, format and profile
// match. While first is held, second has to be a new object.
TEST_F(TextureManagerTest, PooledTexturesAreReusedOnlyOnceReleased)
{
   GFXTexHandle first = GFXTexHandle::fromSize(64, 64, GFXFormatR8G8B8A8, &TestPooledProfile, "first");
   GFXTexHandle second = GFXTexHandle::fromSize(64, 64, GFXFormatR8G8B8A8, &TestPooledProfile, "second");
   ASSERT_FALSE(first.isNull());
   EXPECT_NE(first.get(), second.get());
   // Stays valid after the release below, because the pool keeps the object alive.
   GFXTextureObject* firstTexture = first;
   first.free();
   EXPECT_EQ(recorder()->freed, 0u) << "the pool keeps it";

   GFXTexHandle third = GFXTexHandle::fromSize(64, 64, GFXFormatR8G8B8A8, &TestPooledProfile, "third");
   EXPECT_EQ(third.get(), firstTexture);
   GFXTexHandle otherSize = GFXTexHandle::fromSize(32, 64, GFXFormatR8G8B8A8, &TestPooledProfile, "other");
   EXPECT_NE(otherSize.get(), firstTexture);
   // The pool holds the texture shared by first and third, the one of second, and the 32 x 64 one.
   EXPECT_EQ(manager()->pooledTextureCount(), 3u);

   third.free();
   otherSize.free();
   eval("cleanupTexturePool();");
   // Two of the three were released and are freed; second is still held and must not be taken away
   // from its handle.
   EXPECT_EQ(manager()->pooledTextureCount(), 1u) << "the texture still held stays";
   EXPECT_EQ(recorder()->freed, 2u);
}

TEST_F(TextureManagerTest, AssigningToAHandleReleasesTheOldTextureFirst)
{
   // The pooled texture goes back to the pool before the new one is asked for, so it is reused.
   GFXTexHandle handle = GFXTexHandle::fromSize(64, 64, GFXFormatR8G8B8A8, &TestPooledProfile, "first");
   ASSERT_FALSE(handle.isNull());
   GFXTextureObject* firstTexture = handle;
   EXPECT_TRUE(handle.assignNew(64, 64, GFXFormatR8G8B8A8, &TestPooledProfile, "again", 0, 0));
   EXPECT_EQ(handle.get(), firstTexture);
   // If the old texture were let go after the request, it would still be in use at that moment,
   // and the pool would grow to 2.
   EXPECT_EQ(manager()->pooledTextureCount(), 1u);
}

TEST_F(TextureManagerTest, CompletingInitMakesTheThreeSolidTexturesUntilTheDeviceGoes)
{
   mDevice->completeInit();
   struct Case
   {
      const char* name;
      // Points at the shared handle itself. A copy would hold its own reference and would not show
      // the handle being cleared.
      GFXTexHandle* handle;
      GFXTexProfile* profile;
      std::vector<U8> pixel;
   };
   const Case cases[] = {
       {"ONE", &GFXTexHandle::ONE, &GFXDefaultStaticDiffuseProfile, {255, 255, 255, 255}},
       {"ZERO", &GFXTexHandle::ZERO, &GFXDefaultStaticDiffuseProfile, {0, 0, 0, 0}},
       {"ZUP", &GFXTexHandle::ZUP, &GFXDefaultStaticNormalMapProfile, {128, 128, 255, 255}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      ASSERT_FALSE(c.handle->isNull());
      const TestTexture* texture = static_cast<const TestTexture*>(c.handle->get());
      EXPECT_EQ(texture->getProfile(), c.profile);
      EXPECT_EQ(texture->getWidth(), 2u);
      EXPECT_EQ(texture->getHeight(), 2u);
      // 2 x 2 pixels of 4 bytes make 16, so the upload carried one level.
      ASSERT_EQ(texture->uploadedPixels.size(), 16u);
      for (U32 i = 0; i < 4; i++)
         EXPECT_EQ(std::vector<U8>(texture->uploadedPixels.begin() + 4 * i,
                                   texture->uploadedPixels.begin() + 4 * i + 4),
                   c.pixel);
   }
   // The three handles are static and outlive the device, so its destruction has to empty them;
   // otherwise a later device would find textures of the old one.
   GFXDevice::destroyCurrent();
   for (const Case& c : cases)
      EXPECT_TRUE(c.handle->isNull()) << c.name;
}

// Flushing lets textures give up their device data and then rebuilds them. Listeners hear of both
// steps in that order, so they can drop and remake what depends on the textures.
TEST_F(TextureManagerTest, FlushRaisesZombifyThenResurrect)
{
   struct Listener
   {
      std::vector<GFXTexCallbackCode> codes;
      void event(GFXTexCallbackCode code) { codes.push_back(code); }
   } listener;
   GFXTextureManager::eventSignal().insertByOrder(&listener, &Listener::event);
   GFXTexHandle a = GFXTexHandle::fromSize(8, 8, GFXFormatR8G8B8A8, &TestStatsProfile, "a");
   GFXTexHandle b = GFXTexHandle::fromSize(8, 8, GFXFormatR8G8B8A8, &TestStatsProfile, "b");

   eval("flushTextureCache();");
   // The signal is static and the listener a local, so it is removed before the checks; left in, a
   // later event would call into a dead object.
   GFXTextureManager::eventSignal().removeDelegate(&listener, &Listener::event);

   EXPECT_EQ(listener.codes, (std::vector<GFXTexCallbackCode>{GFXTexZombify, GFXTexResurrect}));
   // One for each of the two held textures, and as many refreshes: whatever was zombified came
   // back.
   EXPECT_EQ(recorder()->zombified, 2u);
   EXPECT_EQ(recorder()->refreshes, 2u);
   EXPECT_EQ(manager()->state(), GFXTextureManager::Living);
}

// There are two ways to a compressed upload, chosen by the bytes per pixel of the source. The test
// decompresses what was uploaded and compares colours, so it covers both the route and the channel
// order.
TEST_F(TextureManagerTest, CompressedProfilesConvertThroughTheBitmapOrADDSFile)
{
   struct Case
   {
      GFXFormat source;
      GFXTexProfile* profile;
      bool throughDDS;
      GFXFormat uploaded;
      ColorI decoded;
   };
   const ColorI colour(200, 100, 50, 255);
   const Case cases[] = {
       // Three-byte pixels go through a DDS file; a normal map's red moves into alpha first.
       {GFXFormatR8G8B8, &GFXDefaultStaticDXT5nmProfile, true, GFXFormatDXT5, ColorI(0, 100, 255, 200)},
       {GFXFormatR8G8B8, &TestDXT1Profile, true, GFXFormatDXT1, colour},
       // Four-byte pixels compress in the bitmap itself, never swizzled.
       {GFXFormatR8G8B8A8, &GFXDefaultStaticDXT5nmProfile, false, GFXFormatDXT5, colour},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.source << " " << c.profile->getName().chars());
      GBitmap bitmap(8, 8, false, c.source);
      // One colour fills the whole image, so the first decompressed pixel stands for the rest.
      bitmap.fill(colour);
      GFXTexHandle texture = GFXTexHandle::fromBitmap(&bitmap, c.profile, false);
      ASSERT_FALSE(texture.isNull());
      TestTexture* test = testTexture(texture);
      EXPECT_EQ(texture.getFormat(), c.uploaded);

      // Points into memory owned by the test texture, which the handle keeps alive until the end
      // of the round.
      const void* blocks = nullptr;
      if (c.throughDDS)
      {
         ASSERT_TRUE(test->uploadedDDS);
         EXPECT_EQ(test->uploadedDDS->getFormat(), c.uploaded);
         blocks = test->uploadedDDS->getSurfaceBits(0, 0);
      }
      else
      {
         EXPECT_FALSE(test->uploadedDDS);
         EXPECT_EQ(test->uploadedFormat, c.uploaded);
         blocks = test->uploadedPixels.data();
      }
      U8 pixels[8 * 8 * 4];
      dxtDecompressLevel(blocks, 8, 8, c.uploaded, pixels);
      // DXT stores block colours with 5 or 6 bits a channel, so values come back slightly off: 200
      // becomes 24 of 31, which is about 197.
      EXPECT_NEAR(pixels[0], c.decoded.red, 8);
      EXPECT_NEAR(pixels[1], c.decoded.green, 8);
      EXPECT_NEAR(pixels[2], c.decoded.blue, 8);
      EXPECT_NEAR(pixels[3], c.decoded.alpha, 8);
   }
}

TEST_F(TextureManagerTest, ProfilesCountTheirLiveTextures)
{
   // The all-time count runs for the whole process.
   const S32 madeBefore = TestStatsProfile.allocationCount();
   // Both textures stay alive through the first checks, so the live figures are 2 textures and 2 *
   // 64 * 64 * 4 bytes.
   GFXTexHandle a = GFXTexHandle::fromSize(64, 64, GFXFormatR8G8B8A8, &TestStatsProfile, "a");
   GFXTexHandle b = GFXTexHandle::fromSize(64, 64, GFXFormatR8G8B8A8, &TestStatsProfile, "b");
   EXPECT_EQ(TestStatsProfile.activeCount(), 2);
   EXPECT_EQ(TestStatsProfile.activeBytes(), 2 * 16384);
   b.free();
   EXPECT_EQ(TestStatsProfile.activeCount(), 1);
   // Texels count pixels, not bytes: 64 * 64 = 4096. The live figures fall with the release, while
   // the all-time count does not.
   EXPECT_EQ(TestStatsProfile.activeTexels(), 4096);
   EXPECT_EQ(TestStatsProfile.allocationCount(), madeBefore + 2);

   const std::string stats = eval("getTextureProfileStats();");
   // A line holds the name, the live count and the size in megabytes: 16384 bytes are about 0.016,
   // printed as 0.02.
   EXPECT_NE(stats.find("TestStatsProfile 1 0.02\n"), std::string::npos) << stats;
   EXPECT_NE(stats.find("GFXSystemMemProfile 0 0.00\n"), std::string::npos) << stats;
   // Newest first: the test's profiles were made after the engine's.
   EXPECT_LT(stats.find("TestStatsProfile"), stats.find("GFXSystemMemProfile"));
}

// A request can fail when the object is made or later, when its pixels are uploaded. In the second
// case a texture exists already and has to be taken apart again, so the live count and the
// manager's list are checked as well as the message.
TEST_F(TextureManagerTest, FailuresAreReportedAndLeaveNothingBehind)
{
   struct Case
   {
      bool refuseCreation;
      bool refuseUploads;
      bool anonymousSize;
      const char* message;
   };
   const Case cases[] = {
       {true, false, false, "GFXTextureManager - failed to create texture (1) for 'unknown'"},
       {false, true, false, "GFXTextureManager - failed to load GBitmap for 'unknown'"},
       {true, false, true, "GFXTextureManager - failed to create anonymous texture."},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.message);
      mCapture.clear();
      // The refusals stay set on the recorder, so each case writes both.
      recorder()->refuseCreation = c.refuseCreation;
      recorder()->refuseUploads = c.refuseUploads;
      const S32 liveBefore = TestStatsProfile.activeCount();
      GFXTexHandle texture;
      if (c.anonymousSize)
         texture.assignNew(8, 8, GFXFormatR8G8B8A8, &TestStatsProfile, "size");
      else
      {
         GBitmap bitmap(8, 8, false, GFXFormatR8G8B8A8);
         texture.assignBitmap(&bitmap, &TestStatsProfile, false);
      }
      EXPECT_TRUE(texture.isNull());
      EXPECT_EQ(errors(), std::vector<std::string>{c.message});
      EXPECT_EQ(TestStatsProfile.activeCount(), liveBefore);
      // No texture remains in the manager's list, not even one that was made before its upload
      // failed.
      EXPECT_EQ(manager()->listHead(), nullptr);
   }
}

// A reload fills the existing texture object instead of making a new one, so handles and pointers
// taken earlier show the new image and size.
TEST_F(TextureManagerTest, ChangedFilesReloadIntoTheSameTexture)
{
   writeImage("art/rock.png", 4, 4, GFXFormatR8G8B8, ColorI(1, 2, 3));
   setTextureModified(mGame.native("art/rock.png"), 1000000);
   GFXTexHandle texture("game:/art/rock", &GFXDefaultStaticDiffuseProfile, "test");
   ASSERT_FALSE(texture.isNull());
   GFXTextureObject* original = texture;
   // Watching starts after the first load, so the file as loaded is the state that later changes
   // are measured against.
   Korvex::FS::startFileChangeNotifications();

   writeImage("art/rock.png", 8, 8, GFXFormatR8G8B8, ColorI(4, 5, 6));
   setTextureModified(mGame.native("art/rock.png"), 2000000);
   // The change is delivered through the event queue; until this call the texture keeps its old
   // pixels.
   Process::processEvents();

   EXPECT_EQ(texture.get(), original);
   EXPECT_EQ(texture.getWidth(), 8u);
   EXPECT_EQ(testTexture(texture)->uploadedPixels[0], 4);
   EXPECT_TRUE(mCapture.has(2, "[GFXTextureManager::_onFileChanged] : File changed [game:/art/rock.png]"));

   // Reloading all textures reads the files again, in place.
   writeImage("art/rock.png", 2, 2, GFXFormatR8G8B8, ColorI(7, 8, 9));
   // No events are processed after the last write, so this call alone has to bring in the 2 x 2
   // image.
   eval("reloadTextures();");
   EXPECT_EQ(texture.get(), original);
   EXPECT_EQ(texture.getWidth(), 2u);
   EXPECT_EQ(testTexture(texture)->uploadedPixels[0], 7);
}

TEST_F(TextureManagerTest, KeptBitmapsAreDumpedToDisk)
{
   GBitmap bitmap(4, 2, false, GFXFormatR8G8B8);
   bitmap.fill(ColorI(10, 20, 30));
   GFXTexHandle texture = GFXTexHandle::fromBitmap(&bitmap, &TestKeepProfile, false);
   ASSERT_NE(texture.getBitmap(), nullptr);
   // The bitmap was not handed over, so the texture has to keep a copy: the caller's own is a
   // local that it may change or destroy.
   EXPECT_NE(texture.getBitmap(), &bitmap);

   // Written by native path and read back through the volume; both name the same file.
   const std::string path = mGame.native("dump.png");
   ASSERT_TRUE(texture->dumpToDisk("png", path.c_str()));
   Resource<GBitmap> written = GBitmap::load(Korvex::Path("game:/dump.png"));
   ASSERT_FALSE(written.isNull());
   EXPECT_EQ(written->getWidth(), 4u);
   // The third byte is the blue of the first pixel, so the colour order survived the round trip.
   EXPECT_EQ(written->getBits()[2], 30);
}

// A bitmap handed over to a texture that keeps its bitmap is kept itself, not copied and freed (a
// font sheet's first upload copied 64 KB of fresh memory for nothing); freeing the texture frees it
// once.
TEST_F(TextureManagerTest, AHandedOverBitmapIsKeptWithoutACopy)
{
   // Allocated with new because the texture takes it over; the test must not delete it.
   GBitmap* bitmap = new GBitmap(4, 2, false, GFXFormatR8G8B8);
   bitmap->fill(ColorI(10, 20, 30));
   GFXTexHandle texture = GFXTexHandle::fromBitmap(bitmap, &TestKeepProfile, true);
   ASSERT_EQ(texture.getBitmap(), bitmap);
   EXPECT_EQ(texture.getBitmap()->getBits()[2], 30);
   // Keeping the bitmap does not replace the upload; the pixels reached the texture too.
   EXPECT_EQ(testTexture(texture)->uploadedPixels[1], 20);
   texture.free();
}

// A handle may outlive the device. Its reference keeps the object in memory, but the device's end
// marks it dead and takes it out of the profile's live count, before the handle lets go.
TEST_F(TextureManagerTest, TexturesHeldPastTheirDeviceAreDeadNotDangling)
{
   GFXTexHandle texture = GFXTexHandle::fromSize(8, 8, GFXFormatR8G8B8A8, &TestStatsProfile, "held");
   const S32 live = TestStatsProfile.activeCount();
   GFXDevice::destroyCurrent();
   mDevice = nullptr;
   ASSERT_FALSE(texture.isNull());
   EXPECT_TRUE(texture->isDead());
   EXPECT_EQ(TestStatsProfile.activeCount(), live - 1);
   // Releasing has to work with no manager left to ask.
   texture.free();

   // Without a device a request reports and holds nothing.
   mCapture.clear();
   EXPECT_FALSE(texture.assignNew(8, 8, GFXFormatR8G8B8A8, &TestStatsProfile, "none"));
   EXPECT_EQ(errors(), std::vector<std::string>{"GFXTexHandle::assignNew - no graphics device"});
}

TEST_F(TextureManagerTest, HugeImagesBecomeTexturesWithEveryLevel)
{
   // 8192 wide has 14 levels. A grey image cannot be reduced (its levels are not computed), so it
   // stays whole; a colour one is reduced after every level was built.
   struct Case
   {
      U32 width, height;
      GFXFormat format;
      U32 textureWidth;
      U32 levels;
   };
   const Case cases[] = {
       {8192, 8192, GFXFormatA8, 8192, 14},
       {8192, 4, GFXFormatR8G8B8, 4096, 13},
   };
   GFXTextureManager::setTextureReductionLevel(1);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.format);
      {
         // The inner block closes the stream and frees the image before the file is read back
         // through the texture request.
         GBitmap image(c.width, c.height, false, c.format);
         image.fill(ColorI(90, 90, 90, 90));
         mGame.folder().write("art/huge.png", "");
         FileStream stream;
         ASSERT_TRUE(stream.openPath(mGame.native("art/huge.png").c_str(), Korvex::FS::File::Write));
         ASSERT_TRUE(image.writeBitmap("png", stream, 1));
      }
      GFXTexHandle texture("game:/art/huge", &GFXDefaultStaticDiffuseProfile, "huge");
      ASSERT_FALSE(texture.isNull());
      // At level 1 the colour image drops from 8192 x 4 to 4096 x 2 and from 14 levels to 13.
      EXPECT_EQ(texture.getWidth(), c.textureWidth);
      EXPECT_EQ(texture->getMipLevels(), c.levels);
      const std::vector<U8>& pixels = testTexture(texture)->uploadedPixels;
      // The upload is the top level alone: 4096 * 2 * 3 = 24576 bytes for the colour image.
      EXPECT_EQ(pixels.size(),
                size_t(c.textureWidth) * (c.height == 4 ? 2 : c.height) * GBitmap::bytesPerPixelOf(c.format));
      EXPECT_EQ(pixels[pixels.size() / 2], 90);
      // Both cases use the same file name. Without the release and the clean-up at 0, the second
      // request would find the first texture in the cache.
      texture.free();
      manager()->cleanupCache(0);
   }
}

// The second release happens while the entry of the first is still on the waiting list, as no
// clean-up ran in between. A second entry would count the texture twice and offer it for freeing
// again after it was gone.
TEST_F(TextureManagerTest, ATextureReleasedTwiceBetweenCleanUpsWaitsOnce)
{
   writeImage("art/rock.png", 4, 4, GFXFormatR8G8B8, ColorI(1, 2, 3));
   GFXTexHandle texture("game:/art/rock", &GFXDefaultStaticDiffuseProfile, "test");
   texture.free();
   texture.assignFromFile("game:/art/rock", &GFXDefaultStaticDiffuseProfile, "again");
   texture.free();
   EXPECT_EQ(manager()->waitingForDeleteCount(), 1u);
   mClock.advanceNanoseconds(10 * kSecond);
   manager()->cleanupCache(5);
   EXPECT_EQ(recorder()->freed, 1u);
   EXPECT_EQ(manager()->waitingForDeleteCount(), 0u);
}
