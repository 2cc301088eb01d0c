/*
 * Exercises D3D9 textures, their manager and cubemaps, comparing the Direct3D calls logged by
 * D3D9Standin and the stored bytes with expected values. Textures are made through the fixture's
 * make helper, which keeps a handle in mTextures, so the raw pointers used in the tests stay valid
 * until releaseObjects empties that list. Tests that look at the first, last or sole logged call
 * clear the log beforehand where earlier calls would interfere. Reset behaviour is driven by
 * calling releaseDefaultPoolResources and then reacquireDefaultPoolResources on the device. Colour
 * checks rest on bitmaps holding red first and textures holding blue first.
 */
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "d3d9DeviceFixture.h"
#include "gfx/D3D9/gfxD3D9Cubemap.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mRect.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
GFXTexProfile gDynamicProfile("D3D9TestDynamic", GFXTexProfile::DiffuseMap, GFXTexProfile::Dynamic);
// KeepBitmap together with Dynamic gives a texture that is lost on a reset yet has a bitmap to be
// refilled from.
GFXTexProfile gKeptDynamicProfile("D3D9TestKeptDynamic", GFXTexProfile::DiffuseMap,
                                  GFXTexProfile::KeepBitmap | GFXTexProfile::Dynamic);

class D3D9TextureTest : public D3D9DeviceFixture
{
protected:
   // Drops the references held by the fixture's own members. A derived test that adds further
   // device objects as members has to release them here too.
   void releaseObjects() override
   {
      mTextures.clear();
      mCubemap = nullptr;
   }

   GFXD3D9TextureManager* manager()
   {
      // The cast is unchecked, so it relies on mDevice being a D3D9 device whose manager has this
      // type.
      return static_cast<GFXD3D9TextureManager*>(mDevice->getTextureManager());
   }

   /// A texture held until the device goes.
   GFXD3D9TextureObject* make(U32 width, U32 height, GFXFormat format, GFXTexProfile* profile, U32 mips = 1,
                              S32 antialias = 0, U32 depth = 0)
   {
      return makeTexture(mTextures, width, height, format, profile, mips, antialias, depth);
   }

   Vector<GFXTexHandle> mTextures;
   StrongRefPtr<GFXCubemap> mCubemap;
};

/// A card that builds lower levels itself and has multisampled render targets.
class D3D9AutoMipTextureTest : public D3D9TextureTest
{
protected:
   D3D9Standin::AdapterConfig adapterConfig() const override
   {
      D3D9Standin::AdapterConfig config;
      config.caps.Caps2 = D3DCAPS2_CANAUTOGENMIPMAP;
      return config;
   }
};
} // namespace

// Runs one creation per row and compares the logged call, the format recorded on the texture and
// the kind of object that results.
TEST_F(D3D9TextureTest, TheProfileChoosesPoolAndUsageAndTheFormatIsReadBack)
{
   struct Case
   {
      const char* name;
      GFXTexProfile* profile;
      GFXFormat format;
      S32 antialias;
      // A CreateTexture entry reads width, height, levels, usage, format and pool. Pool 1 is the
      // managed pool, which is why the managed column is true in exactly those rows that end in 1.
      const char* calls;
      GFXFormat recorded;
      bool managed;
   };
   const Case cases[] = {
       {"static", &GFXDefaultStaticDiffuseProfile, GFXFormatR8G8B8A8, 0, "CreateTexture 8 4 1 0x0 21 1",
        GFXFormatR8G8B8A8, true},
       {"sRGB", &GFXDefaultStaticDiffuseProfile, GFXFormatR8G8B8A8_SRGB, 0, "CreateTexture 8 4 1 0x0 21 1",
        GFXFormatR8G8B8A8_SRGB, true},
       {"unnamed 16", &GFXDefaultStaticDiffuseProfile, GFXFormat(16), 0, "CreateTexture 8 4 1 0x0 21 1",
        GFXFormatR8G8B8A8, true},
       {"dynamic", &gDynamicProfile, GFXFormatR8G8B8A8, 0, "CreateTexture 8 4 1 0x200 21 0",
        GFXFormatR8G8B8A8, false},
       {"render target", &GFXDefaultRenderTargetProfile, GFXFormatR8G8B8A8, 0, "CreateTexture 8 4 1 0x1 21 0",
        GFXFormatR8G8B8A8, false},
       // The device has no multisampling: level -1 gives quality 0, so no multisampled surface.
       {"target at the device's level", &GFXDefaultRenderTargetProfile, GFXFormatR8G8B8A8, -1,
        "CreateTexture 8 4 1 0x1 21 0", GFXFormatR8G8B8A8, false},
       {"system memory", &GFXSystemMemProfile, GFXFormatR8G8B8A8, 0, "CreateTexture 8 4 1 0x0 21 2",
        GFXFormatR8G8B8A8, false},
       {"depth target", &GFXDefaultZTargetProfile, GFXFormatD24S8, 0,
        "CreateDepthStencilSurface 8 4 75 0 0 0", GFXFormatD24S8, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Without clearing, creations from earlier rows would be counted and the check for a single
      // creation would fail from the second row on.
      D3D9Standin::clearCallLog();
      GFXD3D9TextureObject* texture = make(8, 4, c.format, c.profile, 1, c.antialias);
      std::vector<std::string> creations = D3D9Standin::callsStartingWith("Create");
      ASSERT_EQ(creations.size(), 1u);
      EXPECT_EQ(creations[0], c.calls);
      EXPECT_EQ(texture->getFormat(), c.recorded);
      EXPECT_EQ(texture->isManaged(), c.managed);
      EXPECT_EQ(texture->getWidth(), 8u);
      EXPECT_EQ(texture->getHeight(), 4u);
      EXPECT_EQ(texture->isSRGB(), c.recorded == GFXFormatR8G8B8A8_SRGB);
      // A depth target is a bare surface with no texture, while the other rows have a texture and
      // no separate surface, so one flag predicts both results.
      const bool depth = c.profile == &GFXDefaultZTargetProfile;
      EXPECT_EQ(texture->get2DTex() == nullptr, depth);
      EXPECT_EQ(texture->getSurface() != nullptr, depth);
   }
}

TEST_F(D3D9AutoMipTextureTest, AutomaticMipsMultisampledTargetsAndVolumes)
{
   // Zero levels asks for a full chain. With automatic mips the call carries usage 0x400 and level
   // count 0, and the texture reports 4 levels: 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
   GFXD3D9TextureObject* chain = make(8, 4, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, 0);
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateTexture").back(), "CreateTexture 8 4 0 0x400 21 1");
   EXPECT_EQ(chain->getMipLevels(), 4u);
   // Forced or counted levels, and system memory, never build their own.
   D3D9Standin::clearCallLog();
   // The same request in system memory keeps level count 0 but loses the 0x400 usage, even though
   // the card offers automatic mips.
   make(8, 4, GFXFormatR8G8B8A8, &GFXSystemMemProfile, 0);
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateTexture").back(), "CreateTexture 8 4 0 0x0 21 2");

   // A target with its own antialias level gets a multisampled surface beside the texture.
   D3D9Standin::clearCallLog();
   GFXD3D9TextureObject* target = make(8, 4, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, 1, 2);
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateRenderTarget"),
             std::vector<std::string>{"CreateRenderTarget 8 4 21"});
   EXPECT_NE(target->get2DTex(), nullptr);
   EXPECT_NE(target->getSurface(), nullptr);

   // Volumes keep the requested format and size.
   GFXD3D9TextureObject* volume = make(4, 2, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, 1, 0, 3);
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateVolumeTexture").back(),
             "CreateVolumeTexture 4 2 3 1 0x0 21 1");
   EXPECT_EQ(volume->getDepth(), 3u);
   EXPECT_NE(volume->getVolumeTex(), nullptr);
}

TEST_F(D3D9TextureTest, AFailedCreationIsReportedAndLeavesTheTextureEmpty)
{
   // The failure has to be armed before make, since the creation happens inside it. The texture
   // object itself still exists afterwards, with no Direct3D texture and a width of 0, and both
   // locking and loading refuse it.
   D3D9Standin::failNext("CreateTexture", 1);
   GFXD3D9TextureObject* texture = make(8, 4, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile);
   EXPECT_EQ(texture->get2DTex(), nullptr);
   EXPECT_EQ(texture->getWidth(), 0u);
   EXPECT_EQ(texture->lock(), nullptr);
   GBitmap bitmap(8, 4, false, GFXFormatR8G8B8A8);
   EXPECT_FALSE(manager()->loadFromBitmap(texture, &bitmap));
}

TEST_F(D3D9TextureTest, LocksReachTheLevelOrTheRectangle)
{
   GFXD3D9TextureObject* texture = make(8, 4, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, 2);
   // The rectangle is given as position and extent, but Direct3D takes edges: x 2 with width 3
   // ends at 5, and y 1 with height 2 ends at 3, hence "2 1 5 3" in the log.
   RectI rect(2, 1, 3, 2);
   D3D9Standin::clearCallLog();
   GFXLockedRect* locked = texture->lock(0, &rect);
   ASSERT_NE(locked, nullptr);
   // The pitch belongs to the whole level, 8 pixels of 4 bytes, not to the 3 pixel wide rectangle.
   // Code that steps down rows must use it.
   EXPECT_EQ(locked->pitch, 32);
   EXPECT_EQ(D3D9Standin::callLog().back(), "LockRect 8 4 2 1 5 3 0x0");
   // The returned pointer already points at the rectangle's corner, so these four bytes land in
   // pixel (2, 1) and its left neighbour stays zero.
   std::memset(locked->bits, 0xAB, 4);
   texture->unlockLevel(0);
   EXPECT_FALSE(texture->isLocked());
   EXPECT_EQ(texture->get2DTex()->level(0)->pixel32(2, 1), 0xABABABABu);
   EXPECT_EQ(texture->get2DTex()->level(0)->pixel32(1, 1), 0u);

   // With no rectangle the whole level is locked, and level 1 of 8 x 4 is 4 x 2.
   ASSERT_NE(texture->lock(1), nullptr);
   EXPECT_EQ(D3D9Standin::callLog().back(), "LockRect 4 2 0 0 4 2 0x0");
   // A second lock before the unlock is refused.
   EXPECT_EQ(texture->lock(1), nullptr);
   texture->unlockLevel(1);
}

TEST_F(D3D9TextureTest, RenderTargetsAreReadThroughOneSystemMemoryCopyPerSize)
{
   GFXD3D9TextureObject* target = make(4, 2, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile);
   // Marks the target's own memory, so finding 0x5A through the lock proves that the pixels were
   // copied across.
   target->get2DTex()->level(0)->bits()[0] = 0x5A;
   // The target has a single level, yet asking for level 3 succeeds: the log shows the full 4 x 2
   // surface being locked, with 0x10, the read-only flag.
   GFXLockedRect* locked = target->lock(3);
   ASSERT_NE(locked, nullptr);
   EXPECT_EQ(locked->bits[0], 0x5A);
   EXPECT_EQ(D3D9Standin::callLog().back(), "LockRect 4 2 0 0 4 2 0x10");
   target->unlockLevel(3);
   GFXTextureObject* copy = target->lockTexture();
   ASSERT_NE(copy, nullptr);
   EXPECT_EQ(copy->getProfile(), &GFXSystemMemProfile);

   ASSERT_NE(target->lock(), nullptr);
   target->unlockLevel();
   // Comparing pointers shows that a second lock at the same size reuses the copy instead of
   // creating another.
   EXPECT_EQ(target->lockTexture(), copy);

   // Made again at another size: the next lock makes a new copy of that size.
   manager()->newTextureObject(4, 8, 0, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, 1, false, 0,
                               target);
   ASSERT_NE(target->lock(), nullptr);
   target->unlockLevel();
   EXPECT_EQ(target->lockTexture()->getWidth(), 8u);
}

// Covers the conversion from stored blue, green, red, alpha to the bitmap's red, green, blue,
// alpha, and the inputs that are refused.
TEST_F(D3D9TextureTest, ReadIntoBitmapSwapsRedAndBlue)
{
   struct Case
   {
      GFXFormat format;
      U8 alpha;
   };
   // Both formats store 0x40 in the fourth byte. With R8G8B8A8 it is passed on as alpha; with
   // R8G8B8X8 that byte carries no meaning and the bitmap gets 0xFF, fully opaque.
   for (const Case& c : {Case{GFXFormatR8G8B8A8, 0x40}, Case{GFXFormatR8G8B8X8, 0xFF}})
   {
      SCOPED_TRACE(int(c.format));
      GFXD3D9TextureObject* texture = make(2, 1, c.format, &GFXDefaultStaticDiffuseProfile);
      U8* bits = texture->get2DTex()->level(0)->bits();
      const U8 stored[8] = {1, 2, 3, 0x40, 4, 5, 6, 0x40}; // blue, green, red, alpha
      std::memcpy(bits, stored, 8);
      GBitmap bitmap(2, 1, false, GFXFormatR8G8B8A8);
      ASSERT_TRUE(texture->readIntoBitmap(&bitmap));
      const U8 expected[8] = {3, 2, 1, c.alpha, 6, 5, 4, c.alpha};
      EXPECT_EQ(std::memcmp(bitmap.getBits(0), expected, 8), 0);
   }
   // Sixteen-bit pixels have no conversion here, so the call returns false even though the sizes
   // match.
   GFXD3D9TextureObject* other = make(2, 1, GFXFormatR5G6B5, &GFXDefaultStaticDiffuseProfile);
   GBitmap bitmap(2, 1, false, GFXFormatR8G8B8A8);
   EXPECT_FALSE(other->readIntoBitmap(&bitmap));
   GFXD3D9TextureObject* wide = make(4, 1, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile);
   EXPECT_FALSE(wide->readIntoBitmap(&bitmap)) << "a smaller bitmap is never written past";
   EXPECT_FALSE(wide->readIntoBitmap(nullptr));
}

TEST_F(D3D9TextureTest, BitmapLevelsAreSwizzledIntoEveryLevel)
{
   // The card builds no levels itself, so all the bitmap's levels are copied; level 3 of 8 x 2 is 1 x 1.
   GBitmap bitmap(8, 2, true, GFXFormatR8G8B8A8);
   ASSERT_EQ(bitmap.getNumMipLevels(), 4u);
   for (U32 level = 0; level < 4; ++level)
   {
      U8* bits = bitmap.getBits(level);
      for (U32 i = 0; i < bitmap.getWidth(level) * bitmap.getHeight(level); ++i)
      {
         // The first byte tells the levels apart: level 0 holds 1 and level 3 holds 31, which is
         // 0x1F. A level copied from the wrong source would show the wrong red.
         bits[i * 4 + 0] = U8(10 * level + 1);
         bits[i * 4 + 1] = 2;
         bits[i * 4 + 2] = 3;
         bits[i * 4 + 3] = 4;
      }
   }
   GFXD3D9TextureObject* texture = make(8, 2, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, 4);
   D3D9Standin::clearCallLog();
   ASSERT_TRUE(manager()->loadFromBitmap(texture, &bitmap));
   EXPECT_EQ(D3D9Standin::callsStartingWith("LockRect").back(), "LockRect 1 1 0 0 1 1 0x0");
   // Stored as blue, green, red, alpha.
   EXPECT_EQ(texture->get2DTex()->level(0)->pixel32(7, 1), 0x04010203u);
   EXPECT_EQ(texture->get2DTex()->level(3)->pixel32(0, 0), 0x041F0203u);

   // Three-byte pixels are exchanged too.
   GBitmap rgb(2, 1, false, GFXFormatR8G8B8);
   const U8 pixels[6] = {1, 2, 3, 4, 5, 6};
   std::memcpy(rgb.getBits(0), pixels, 6);
   GFXD3D9TextureObject* packed = make(2, 1, GFXFormatR8G8B8, &GFXDefaultStaticDiffuseProfile);
   ASSERT_TRUE(manager()->loadFromBitmap(packed, &rgb));
   const U8 expected[6] = {3, 2, 1, 6, 5, 4};
   EXPECT_EQ(std::memcmp(packed->get2DTex()->level(0)->bits(), expected, 6), 0);
}

// Counts how many bytes copyLevel writes for different pitches, heights and formats.
TEST_F(D3D9TextureTest, LevelCopiesGoRowByRowWhenPitchesDifferAndNeverPastTheLevel)
{
   struct Case
   {
      const char* name;
      U32 destPitch, destHeight, sourcePitch, sourceBytes;
      GFXFormat format;
      U32 width, height;
      U32 written;
   };
   const Case cases[] = {
       {"same pitch at once", 8, 2, 8, 16, GFXFormatR8G8B8A8, 2, 2, 16},
       {"padded rows", 12, 2, 8, 16, GFXFormatR8G8B8A8, 2, 2, 8 + 8},
       {"a source larger than the level", 8, 1, 8, 64, GFXFormatR8G8B8A8, 2, 8, 8},
       {"block rows", 16, 8, 8, 16, GFXFormatDXT1, 8, 8, 8 + 8},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::vector<U8> source(c.sourceBytes, 0x11);
      // The 32 spare bytes past the level start at zero and are counted as well, so a write
      // running slightly over the end raises the total and fails the case.
      std::vector<U8> dest(std::size_t(c.destPitch) * c.destHeight + 32, 0);
      GFXD3D9TextureManager::copyLevel(dest.data(), c.destPitch, c.destHeight, source.data(), c.sourcePitch,
                                       c.sourceBytes, c.format, c.width, c.height);
      U32 written = 0;
      for (U8 byte : dest)
         written += byte == 0x11;
      EXPECT_EQ(written, c.written);
   }
}

TEST_F(D3D9TextureTest, RawPixelsFillVolumesOnly)
{
   GFXD3D9TextureObject* flat = make(2, 2, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile);
   // Sized for the volume: 2 x 2 x 2 pixels of 4 bytes. Elements without an initializer are zero.
   const U8 pixels[2 * 2 * 2 * 4] = {1, 2, 3, 4};
   EXPECT_FALSE(manager()->loadRawPixels(flat, pixels));
   GFXD3D9TextureObject* volume = make(2, 2, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, 1, 0, 2);
   D3D9Standin::clearCallLog();
   EXPECT_TRUE(manager()->loadRawPixels(volume, pixels));
   // The box is logged as left, top, front, then right, bottom, back, so the whole volume is
   // locked at once.
   EXPECT_EQ(D3D9Standin::callLog().front(), "LockBox 0 0 0 2 2 2 0x0");
}

// Direct3D 9 demands that default pool resources be released before a device reset, whereas
// managed ones survive it. The render target therefore goes null and comes back, while the managed
// texture keeps the very same pointer.
TEST_F(D3D9TextureTest, DefaultPoolTexturesAreMadeAgainAfterAResetAndManagedOnesKept)
{
   GFXD3D9TextureObject* managed = make(4, 4, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile);
   GFXD3D9TextureObject* target = make(4, 4, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile);
   IDirect3DTexture9* managedTex = managed->get2DTex();
   mDevice->releaseDefaultPoolResources();
   EXPECT_EQ(managed->get2DTex(), managedTex);
   EXPECT_EQ(target->get2DTex(), nullptr);
   mDevice->reacquireDefaultPoolResources();
   EXPECT_EQ(managed->get2DTex(), managedTex);
   ASSERT_NE(target->get2DTex(), nullptr);
   EXPECT_EQ(target->getWidth(), 4u);
   EXPECT_EQ(target->getFormat(), GFXFormatR8G8B8A8);
}

TEST_F(D3D9TextureTest, ADefaultPoolTextureWithAKeptBitmapIsRefilledAfterAReset)
{
   GFXD3D9TextureObject* texture = make(2, 1, GFXFormatR8G8B8A8, &gKeptDynamicProfile);
   GBitmap* kept = new GBitmap(2, 1, false, GFXFormatR8G8B8A8);
   const U8 pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
   std::memcpy(kept->getBits(0), pixels, 8);
   // The bitmap is handed to the texture and not deleted in this test. It is the source for the
   // refill after the reset.
   texture->setKeptBitmap(kept);
   ASSERT_TRUE(manager()->loadFromBitmap(texture, kept));
   mDevice->releaseDefaultPoolResources();
   EXPECT_EQ(texture->get2DTex(), nullptr);
   mDevice->reacquireDefaultPoolResources();
   ASSERT_NE(texture->get2DTex(), nullptr);
   // The second pixel was 5, 6, 7, 8 in the bitmap, so it is stored as 7, 6, 5, 8 and reads as
   // 0x08050607. The old Direct3D texture was gone, so these bytes must have been loaded again.
   EXPECT_EQ(texture->get2DTex()->level(0)->pixel32(1, 0), 0x08050607u);
}

TEST_F(D3D9TextureTest, StagesBindTheTexturesDirect3DObject)
{
   GFXD3D9TextureObject* texture = make(4, 4, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile);
   GFXD3D9TextureObject* volume = make(2, 2, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, 1, 0, 2);
   mDevice->applyTextureToStage(2, texture);
   mDevice->applyTextureToStage(3, volume);
   EXPECT_EQ(mDevice->d3dDevice()->texture(2), texture->get2DTex());
   // A volume has to be bound through its volume texture; the flat texture pointer is what stage 2
   // uses.
   EXPECT_EQ(mDevice->d3dDevice()->texture(3), volume->getVolumeTex());
   mDevice->applyTextureToStage(2, nullptr);
   EXPECT_EQ(mDevice->d3dDevice()->texture(2), nullptr);
   // Stage 3 is emptied too, so neither texture is left bound when the test ends.
   mDevice->applyTextureToStage(3, nullptr);
}

TEST_F(D3D9TextureTest, SupportedFormatsAreAskedWithTheProfilesUsage)
{
   std::vector<DWORD> usages;
   // Accepts a single format and records the usage of each question, so the test can check both
   // the choice and what was asked.
   D3D9Standin::setFormatCheck(
       [&](DWORD usage, D3DFORMAT format)
       {
          usages.push_back(usage);
          return format == D3DFMT_A16B16G16R16F ? D3D_OK : D3DERR_NOTAVAILABLE;
       });
   Vector<GFXFormat> candidates;
   candidates.push_back(GFXFormatR10G10B10A2);
   candidates.push_back(GFXFormatR16G16B16A16F);
   // The first candidate is refused and the second accepted, so the order of the list decides
   // which formats are tried first.
   EXPECT_EQ(mDevice->pickSupportedFormat(&GFXDefaultRenderTargetProfile, candidates, true, true, true),
             GFXFormatR16G16B16A16F);
   EXPECT_EQ(usages.front(),
             DWORD(D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING | D3DUSAGE_QUERY_FILTER));
   // Removes the one format the check accepts. With no candidate left to succeed, the result is
   // R8G8B8A8, although it is not in the list and the check would refuse it.
   candidates.pop_back();
   EXPECT_EQ(mDevice->pickSupportedFormat(&gDynamicProfile, candidates, false, false, false),
             GFXFormatR8G8B8A8);
   EXPECT_EQ(usages.back(), DWORD(D3DUSAGE_DYNAMIC));
}

TEST_F(D3D9TextureTest, CubemapsFromFacesDynamicOnesAndDeviceEvents)
{
   GFXD3D9Cubemap* cube = static_cast<GFXD3D9Cubemap*>(mDevice->newCubemap());
   mCubemap = cube;
   GFXTexHandle faces[6];
   for (U32 i = 0; i < 6; ++i)
   {
      faces[i] = make(2, 2, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile);
      // Writes the face number plus one into the first byte, so a swapped or skipped face is
      // noticed after the copy.
      static_cast<GFXD3D9TextureObject*>(faces[i].get())->get2DTex()->level(0)->bits()[0] = U8(i + 1);
   }
   // One face of another size: nothing is built.
   GFXTexHandle odd = faces[4];
   faces[4] = make(4, 4, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile);
   cube->initStaticFromFaces(faces);
   EXPECT_EQ(cube->cubeTexture(), nullptr);
   faces[4] = odd;
   cube->initStaticFromFaces(faces);
   ASSERT_NE(cube->cubeTexture(), nullptr);
   EXPECT_EQ(cube->getSize(), 2u);
   for (U32 i = 0; i < 6; ++i)
      EXPECT_EQ(cube->cubeTexture()->surface(i, 0)->bits()[0], U8(i + 1));
   cube->setToTexUnit(1);
   EXPECT_EQ(mDevice->d3dDevice()->texture(1), cube->cubeTexture());
   // Unbinds the cubemap directly on the device, so stage 1 does not keep it bound through the
   // steps that follow.
   mDevice->d3dDevice()->SetTexture(1, nullptr);

   // A dynamic cubemap lives in the default pool and follows device events and resets.
   GFXD3D9Cubemap* dynamic = static_cast<GFXD3D9Cubemap*>(mDevice->newCubemap());
   StrongRefPtr<GFXCubemap> holdDynamic = dynamic;
   D3D9Standin::clearCallLog();
   dynamic->initDynamic(16, GFXFormatR8G8B8A8);
   EXPECT_EQ(D3D9Standin::callLog().back(), "CreateCubeTexture 16 1 0x1 21 0");
   // The create event makes the dynamic cubemap drop its texture and the init event builds it
   // again, so the order of the two matters.
   GFXDevice::eventSignal().raiseUntilFalse(GFXDeviceEventCreate);
   EXPECT_EQ(dynamic->cubeTexture(), nullptr);
   GFXDevice::eventSignal().raiseUntilFalse(GFXDeviceEventInit);
   EXPECT_NE(dynamic->cubeTexture(), nullptr);
   mDevice->releaseDefaultPoolResources();
   EXPECT_EQ(dynamic->cubeTexture(), nullptr);
   // The static cubemap has been through the same events and the same release, and still has its
   // texture.
   EXPECT_NE(cube->cubeTexture(), nullptr);
   mDevice->reacquireDefaultPoolResources();
   EXPECT_NE(dynamic->cubeTexture(), nullptr);
   holdDynamic = nullptr;
   for (GFXTexHandle& face : faces)
      face = nullptr;
   odd = nullptr;
}

TEST_F(D3D9TextureTest, CubemapsFromADDSImageCopyEveryFaceAndLevelPresent)
{
   // A 4 x 4 image with two levels; face 3 is missing. Each level starts with its face and level.
   DDSFile dds;
   // Size, format and pixel width are filled in before the loop, which calls getSurfaceSize to
   // allocate the buffers.
   dds.mWidth = dds.mHeight = 4;
   dds.mMipMapCount = 2;
   dds.mFormat = GFXFormatR8G8B8A8;
   dds.mBytesPerPixel = 4;
   dds.mFlags = DDSFile::CubeMapFlag | DDSFile::MipMapsFlag;
   for (U32 face = 0; face < 6; ++face)
   {
      if (face == 3)
      {
         // A null entry keeps the list position equal to the face number; leaving it out would
         // shift faces 4 and 5 down by one.
         dds.mSurfaces.push_back(nullptr);
         continue;
      }
      DDSFile::SurfaceData* surface = new DDSFile::SurfaceData;
      for (U32 level = 0; level < 2; ++level)
      {
         // The trailing parentheses zero the buffer, leaving the first and last bytes as the sole
         // marks. Level 0 has 64 bytes and level 1 has 16.
         U8* bits = new U8[dds.getSurfaceSize(level)]();
         bits[0] = U8(face + 1);
         // Marking the final byte shows whether a level was copied to its end: 10 for level 0 and
         // 20 for level 1.
         bits[dds.getSurfaceSize(level) - 1] = U8(10 * (level + 1));
         surface->mMips.push_back(bits);
      }
      dds.mSurfaces.push_back(surface);
   }

   GFXD3D9Cubemap* cube = static_cast<GFXD3D9Cubemap*>(mDevice->newCubemap());
   mCubemap = cube;
   D3D9Standin::clearCallLog();
   cube->initStaticFromDDS(&dds);
   ASSERT_NE(cube->cubeTexture(), nullptr);
   EXPECT_EQ(D3D9Standin::callLog().front(), "CreateCubeTexture 4 2 0x0 21 1");
   EXPECT_EQ(cube->getSize(), 4u);
   EXPECT_EQ(cube->getFormat(), GFXFormatR8G8B8A8);
   for (U32 face = 0; face < 6; ++face)
   {
      for (U32 level = 0; level < 2; ++level)
      {
         const U8* bits = cube->cubeTexture()->surface(face, level)->bits();
         const U32 last = dds.getSurfaceSize(level) - 1;
         // Face 5 should start with 6 at both levels, while the missing face 3 stays zero and does
         // not stop the others from being copied.
         EXPECT_EQ(bits[0], face == 3 ? 0 : U8(face + 1)) << face << " " << level;
         EXPECT_EQ(bits[last], face == 3 ? 0 : U8(10 * (level + 1))) << face << " " << level;
      }
   }
}
