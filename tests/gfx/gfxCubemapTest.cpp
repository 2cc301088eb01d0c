/*
 * Checks cubemaps and the general fence on a test device that records textures, draws and targets
 * instead of showing them. The cubemap tests compare generated face bytes with hand-computed
 * directions, and load small DDS files to follow the path cache through sharing, release and
 * reloading. The fence test goes through issue, block, texture events and device reset, watching
 * when the fence's own texture comes and goes. References are locals of the test bodies, so they
 * are released before TearDown() destroys the device.
 */
#include "gfx/gfxCubemap.h"

#include "console/scriptTestSupport.h"
#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "gfx/gfxFence.h"
#include "gfx/textureTestDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

using GFXTest::RecordingCube;

namespace
{
class CubemapTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      // Held as a plain pointer and never deleted here; GFXDevice::destroyCurrent() ends it in
      // TearDown().
      mDevice = new GFXTest::TextureTestDevice;
   }
   void TearDown() override
   {
      GFXDevice::destroyCurrent();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   /// A one-level 4 x 4 RGBA DDS file holding all six cube faces (or only the first).
   void writeCubeFile(const std::string& name, bool cube)
   {
      GBitmap face(4, 4, false, GFXFormatR8G8B8A8);
      face.fill(ColorI(10, 20, 30, 255));
      DDSFile* dds = DDSFile::createFromBitmap(&face);
      const std::string path = mGame.native(name);
      mGame.folder().write(name, "");
      {
         // The scope closes the stream, so everything is on disk before the file is read back
         // below.
         FileStream stream;
         // A failed ASSERT leaves only this helper; the calling test carries on and fails later at
         // its load.
         ASSERT_TRUE(stream.openPath(path.c_str(), Korvex::FS::File::Write));
         ASSERT_TRUE(dds->write(stream));
      }
      delete dds;
      if (!cube)
         return;
      std::ifstream in(path, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      // 128 bytes of magic and header, then one face of 4 x 4 texels at 4 bytes each.
      ASSERT_EQ(bytes.size(), 128u + 64u);
      // The second caps word: a cube map with all six faces; the face data follows five more times.
      U32 caps2 = 0x200 | 0xFC00;
      // The word sits at offset 108 of the DDS header, plus 4 for the magic in front of it.
      bytes.replace(112, 4, reinterpret_cast<const char*>(&caps2), 4);
      // Copied before the loop, because bytes grows there. The finished file has 128 + 6 * 64 =
      // 512 bytes.
      const std::string faceBytes = bytes.substr(128);
      for (int i = 0; i < 5; i++)
         bytes += faceBytes;
      std::ofstream(path, std::ios::binary) << bytes;
   }

   GameVolume mGame{false};
   GFXTest::TextureTestDevice* mDevice = nullptr;
};

/// The byte a direction component becomes.
int expectedByte(F32 component)
{
   // The cast truncates, so expected values must be cut the same way as the cube's: 0.57735 gives
   // 201.1 and becomes 201, -0.57735 gives 53.9 and becomes 53.
   return int((component * 0.5f + 0.5f) * 255.0f);
}
} // namespace

TEST_F(CubemapTest, NormalizationCubeOfEdgeTwo)
{
   GFXCubemapRef cube = mDevice->newCubemap();
   cube->buildNormalizationCube(2);
   RecordingCube* recorded = static_cast<RecordingCube*>(cube.get());
   ASSERT_TRUE(recorded->builtFromFaces);
   for (const GFXTexHandle& face : recorded->faces)
      ASSERT_FALSE(face.isNull());

   // +X: rows t = -1 then 1 along up = -y, columns s = -1 then 1 along right = -z.
   const F32 n = 1.0f / std::sqrt(3.0f);
   // With two texels per edge, s and t are only -1 or 1, so each direction is a cube corner of
   // length sqrt(3). The first texel, s = t = -1, is (1, 1, 1) scaled by n.
   const F32 expected[4][3] = {{n, n, n}, {n, n, -n}, {n, -n, n}, {n, -n, -n}};
   const std::vector<U8>& pixels =
       static_cast<GFXTest::TestTexture*>(recorded->faces[0].get())->uploadedPixels;
   // 2 x 2 texels of three bytes, with no padding between rows.
   ASSERT_EQ(pixels.size(), 12u);
   for (U32 texel = 0; texel < 4; texel++)
      for (U32 channel = 0; channel < 3; channel++)
         EXPECT_EQ(pixels[texel * 3 + channel], expectedByte(expected[texel][channel]))
             << "texel " << texel << " channel " << channel;

   // -Z: right is -x, so its first texel points to +x.
   const std::vector<U8>& back = static_cast<GFXTest::TestTexture*>(recorded->faces[5].get())->uploadedPixels;
   EXPECT_EQ(back[0], expectedByte(n));
   EXPECT_EQ(back[2], expectedByte(-n));
}

TEST_F(CubemapTest, CubeFilesAreCachedByPathUntilDestroyed)
{
   writeCubeFile("sky.dds", true);
   writeCubeFile("flat.dds", false);
   mGame.folder().write("sky.png", "not a cube");

   GFXCubemapRef sky;
   ASSERT_TRUE(sky.load("game:/sky.dds"));
   RecordingCube* recorded = static_cast<RecordingCube*>(sky.get());
   EXPECT_NE(recorded->fromDDS, nullptr);
   EXPECT_STREQ(sky->getPath().chars(), "game:/sky.dds");

   GFXCubemapRef again;
   // The path differs only in case, so the cached object comes back and the device's count stays
   // at 1.
   ASSERT_TRUE(again.load("GAME:/SKY.dds"));
   EXPECT_EQ(again.get(), sky.get());
   EXPECT_EQ(mDevice->cubes, 1u);

   GFXCubemapRef other;
   EXPECT_FALSE(other.load("game:/flat.dds")) << "not a cube map";
   EXPECT_FALSE(other.load("game:/sky.png")) << "only DDS files";
   EXPECT_FALSE(other.load("game:/missing.dds"));

   // Destroyed, the cubemap leaves the cache: the next load makes a new one.
   sky = nullptr;
   // Both references have to go, since either one alone would keep the cubemap alive and cached.
   again = nullptr;
   ASSERT_TRUE(sky.load("game:/sky.dds"));
   // One for the first load and one for this; the three failed loads added none.
   EXPECT_EQ(mDevice->cubes, 2u);

   // A cubemap made without a path never touches the cache.
   GFXCubemapRef loose = mDevice->newCubemap();
   // Releasing a cubemap with no path must leave the entry for sky.dds alone, which the next load
   // confirms by returning the same object.
   loose = nullptr;
   GFXCubemapRef cached;
   ASSERT_TRUE(cached.load("game:/sky.dds"));
   EXPECT_EQ(cached.get(), sky.get());
}

TEST_F(CubemapTest, GeneralFenceRendersIntoItsOwnTargetAndFollowsTextureEvents)
{
   StrongRefPtr<GFXGeneralFence> fence = new GFXGeneralFence(mDevice);
   fence->block();
   EXPECT_FALSE(fence->isInitialized()) << "blocking before any issue does nothing";

   GFXTest::TestTextureTarget* screen = new GFXTest::TestTextureTarget;
   StrongRefPtr<GFXTarget> screenRef = screen;
   // A bound target and an off-origin viewport give issue() a state that it must visibly put back.
   mDevice->bindRenderTarget(screen);
   mDevice->applyViewport(RectI(1, 1, 2, 2));

   fence->issue();
   ASSERT_TRUE(fence->isInitialized());
   // Valid only until the fence drops its texture, so nothing reads through it after the zombify
   // event.
   GFXTest::TestTexture* texture = static_cast<GFXTest::TestTexture*>(fence->targetTexture());
   ASSERT_NE(texture, nullptr);
   // The marker is one triangle, drawn into the fence's own target with the vertex-colour shader.
   ASSERT_EQ(mDevice->draws.size(), 1u);
   EXPECT_EQ(mDevice->draws[0].type, GFXTriangleList);
   EXPECT_EQ(mDevice->draws[0].primitives, 1u);
   EXPECT_EQ(mDevice->draws[0].target, fence->renderTarget());
   EXPECT_EQ(mDevice->draws[0].genericShader, 0);
   EXPECT_EQ(texture->getWidth(), 2u);
   EXPECT_EQ(texture->getFormat(), GFXFormatR8G8B8X8);
   EXPECT_EQ(mDevice->activeRenderTarget(), screen) << "the previous target is back";
   EXPECT_EQ(mDevice->viewport(), RectI(1, 1, 2, 2));
   // The world matrix stack is back at its base, so whatever issue() pushed was popped.
   EXPECT_EQ(mDevice->worldStackTop(), 0u);

   fence->block();
   // block() waits by locking the fence's texture and releases it again. The count of one also
   // shows that issue() took no lock.
   EXPECT_EQ(texture->locks, 1u);
   EXPECT_EQ(texture->unlocks, 1u);

   GFXTextureManager::eventSignal().raise(GFXTexCallbackCode(2));
   EXPECT_EQ(fence->targetTexture(), texture) << "other codes are ignored";
   GFXTextureManager::eventSignal().raise(GFXTexZombify);
   EXPECT_EQ(fence->targetTexture(), nullptr);
   GFXTextureManager::eventSignal().raise(GFXTexResurrect);
   EXPECT_NE(fence->targetTexture(), nullptr);

   // Device reset takes the same path as the two events: the texture is released first, then made
   // anew.
   fence->releaseForReset();
   EXPECT_EQ(fence->targetTexture(), nullptr);
   fence->resurrect();
   EXPECT_NE(fence->targetTexture(), nullptr);

   // Without texture targets the set-up fails and is tried again at the next issue.
   StrongRefPtr<GFXGeneralFence> lonely = new GFXGeneralFence(mDevice);
   mDevice->makeTargets = false;
   lonely->issue();
   EXPECT_FALSE(lonely->isInitialized());
   mDevice->makeTargets = true;
   lonely->issue();
   EXPECT_TRUE(lonely->isInitialized());

   fence = nullptr;
   lonely = nullptr;
   // Raised after both fences are gone: one still subscribed would be called on a destroyed
   // object.
   GFXTextureManager::eventSignal().raise(GFXTexZombify);
}
