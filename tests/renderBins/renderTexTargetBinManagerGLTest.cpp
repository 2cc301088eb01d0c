// The texture-target bin on the OpenGL device (SDL's offscreen driver): the chain turns with the
// frames and publishes the entry drawn last, a new chain length rebuilds it, the target follows the
// window or keeps its size, an unchanged format rebuilds nothing and an empty window binds nothing.

#include "console/simTestSupport.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/glTestSupport.h"
#include "renderBins/renderTexTargetBinManager.h"
#include "shaderGeneration/conditionerFeature.h"

#include <gtest/gtest.h>

namespace
{
class TexTargetBinGLTest : public GLTest::GLFixture
{
protected:
   void SetUp() override
   {
      GLFixture::SetUp();
      // The base SetUp may have skipped or failed the test, and a return inside it does not end
      // this function. mSimStarted then stays false, so TearDown does not shut down a Sim that was
      // never started.
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
   }
   void TearDown() override
   {
      mWindowStandIn = nullptr;
      mWindowTexture.free();
      if (mSimStarted)
         Sim::shutDown();
      GLFixture::TearDown();
   }

   // Returns a registered bin placed in the root group, with no textures made yet by this helper.
   // The check is an EXPECT because gtest's ASSERT macros need a function that returns void.
   RenderTexTargetBinManager* makeBin(RenderTexTargetBinManager::TargetSizeType type, U32 chain = 1,
                                      Point2I size = Point2I(256, 256))
   {
      RenderTexTargetBinManager* bin =
          new RenderTexTargetBinManager("Mesh", 1.0f, 1.0f, GFXFormatR8G8B8A8, size, chain);
      bin->setTargetSizeType(type);
      EXPECT_TRUE(bin->registerWithSim());
      return SimTest::inRoot(bin);
   }

   /// Makes a texture target of that size (no texture for 0 x 0) the active one, as a window of
   /// that size would be.
   void bindWindowOfSize(S32 width, S32 height)
   {
      // Each call makes a new target, so a test can change the window's size halfway by calling
      // again.
      mWindowStandIn = device()->newTextureTarget();
      mWindowTexture.free();
      if (width > 0 && height > 0)
      {
         ASSERT_TRUE(mWindowTexture.assignNew(U32(width), U32(height), GFXFormatR8G8B8A8,
                                              &GFXDefaultRenderTargetProfile, "window stand-in"));
         mWindowStandIn->attachTexture(GFXTextureTarget::Color0, mWindowTexture);
      }
      device()->bindRenderTarget(mWindowStandIn);
   }

   /// The colour of the texture's middle texel.
   static ColorI middleOf(GFXTextureObject* texture)
   {
      // Reads the whole texture back at its own size. After a full clear the middle texel stands
      // for all the others.
      GBitmap bitmap(texture->getWidth(), texture->getHeight(), false, GFXFormatR8G8B8A8);
      EXPECT_TRUE(texture->readIntoBitmap(&bitmap));
      ColorI color;
      bitmap.readPixel(texture->getWidth() / 2, texture->getHeight() / 2, color);
      return color;
   }

   bool mSimStarted = false;
   GFXTextureTargetRef mWindowStandIn;
   GFXTexHandle mWindowTexture;
};

TEST_F(TexTargetBinGLTest, ChainTurnsWithFramesAndPublishesTheEntryDrawnLast)
{
   RenderTexTargetBinManager* bin = makeBin(RenderTexTargetBinManager::WindowSize, 2);
   ASSERT_TRUE(bin->namedTarget().registerName("texTargetBinTest"));
   // Four colours for two entries: frame 2 clears entry 0 to blue over the red of frame 0, so a
   // stale or wrong entry shows up as a wrong colour.
   const ColorI colors[4] = {ColorI(255, 0, 0, 255), ColorI(0, 255, 0, 255), ColorI(0, 0, 255, 255),
                             ColorI(255, 255, 0, 255)};
   const U32 expectedEntries[4] = {0, 1, 0, 1};
   for (U32 frame = 0; frame < 4; frame++)
   {
      // The first frame draws into entry 0 without an event; each event after it moves the chain
      // on by one and wraps at its length.
      if (frame > 0)
         GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
      EXPECT_EQ(bin->chainIndex(), expectedEntries[frame]) << "frame " << frame;
      ASSERT_TRUE(bin->beginTargetRender(nullptr));
      EXPECT_TRUE(bin->isActive());
      device()->clearTargets(GFXClearTarget, colors[frame], 1.0f, 0);
      bin->endTargetRender(nullptr);
      EXPECT_FALSE(bin->isActive());
      EXPECT_EQ(device()->activeRenderTarget(), windowTarget()) << "the window is bound again";
      GFXTextureObject* published = NamedTexTarget::findByName("texTargetBinTest")->getTexture(0);
      // Compares the published texture by identity; the next line then checks that this frame's
      // clear reached it.
      ASSERT_EQ(published, bin->targetTextureAt(0, S32(expectedEntries[frame])));
      EXPECT_EQ(middleOf(published), colors[frame]) << "frame " << frame;
   }
   EXPECT_NE(bin->targetTextureAt(0, 0), bin->targetTextureAt(0, 1));
   EXPECT_EQ(bin->targetTextureAt(1, 0), nullptr) << "one colour slot";
   EXPECT_EQ(bin->targetTextureAt(0, 2), nullptr) << "past the chain";
}

TEST_F(TexTargetBinGLTest, ANewChainLengthRebuildsTheChainAndTheSameOneKeepsIt)
{
   RenderTexTargetBinManager* bin = makeBin(RenderTexTargetBinManager::WindowSize, 2);
   bindWindowOfSize(32, 16);
   ASSERT_TRUE(bin->beginTargetRender(nullptr));
   bin->endTargetRender(nullptr);
   GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   EXPECT_EQ(bin->chainIndex(), 1u);
   // The handle keeps the texture alive, so an equal pointer further down means the same texture
   // and not a new one at a reused address.
   GFXTexHandle kept(bin->targetTextureAt(0, 0));
   ASSERT_TRUE(kept);

   bin->setChainLength(2);
   // The index keeps its place too, where a rebuild would put it back to 0.
   EXPECT_EQ(bin->chainIndex(), 1u);
   EXPECT_EQ(bin->targetTextureAt(0, 0), kept.get()) << "the same length rebuilds nothing";

   // A new length starts an empty chain at entry 0, made on the next begin at the window's size.
   bin->setChainLength(3);
   EXPECT_EQ(bin->chainLength(), 3u);
   EXPECT_EQ(bin->chainIndex(), 0u);
   // The size reads 0 x 0 until the next begin makes the textures.
   EXPECT_EQ(bin->targetSize(), Point2I(0, 0));
   EXPECT_EQ(bin->targetTextureAt(0, 0), nullptr);
   ASSERT_TRUE(bin->beginTargetRender(nullptr));
   bin->endTargetRender(nullptr);
   EXPECT_EQ(bin->targetSize(), Point2I(32, 16));
   // From entry 0, four frame events lead to 1, 2, back to 0 and on to 1.
   const U32 expectedEntries[4] = {1, 2, 0, 1};
   for (U32 entry : expectedEntries)
   {
      GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
      EXPECT_EQ(bin->chainIndex(), entry);
   }
   // Only entry 0 was ever begun, so a texture at entry 2 shows that one begin makes the whole
   // chain.
   EXPECT_NE(bin->targetTextureAt(0, 2), nullptr);
}

TEST_F(TexTargetBinGLTest, TargetSizeFollowsTheModeAndTheWindow)
{
   struct Case
   {
      RenderTexTargetBinManager::TargetSizeType type;
      Point2F scale;
      Point2I window;
      Point2I expected;
   };
   // Scaled sizes are cut down to whole texels: 1023 x 767 at 0.5 is 511.5 x 383.5 and becomes 511
   // x 383. They do not fall below 1: 3 x 2 at 0.25 is 0.75 x 0.5, which would be cut to 0 x 0,
   // and becomes 1 x 1.
   const Case cases[] = {
       {RenderTexTargetBinManager::WindowSizeScaled, Point2F(0.5f, 0.5f), Point2I(1023, 767),
        Point2I(511, 383)},
       {RenderTexTargetBinManager::WindowSizeScaled, Point2F(0.25f, 0.25f), Point2I(3, 2), Point2I(1, 1)},
       {RenderTexTargetBinManager::WindowSize, Point2F(1.0f, 1.0f), Point2I(640, 360), Point2I(640, 360)},
       {RenderTexTargetBinManager::FixedSize, Point2F(1.0f, 1.0f), Point2I(640, 360), Point2I(100, 50)},
   };
   for (const Case& c : cases)
   {
      // Every bin is given 100 x 50, but only the fixed-size case ends up with it; the others take
      // their size from the window.
      RenderTexTargetBinManager* bin = makeBin(c.type, 1, Point2I(100, 50));
      bin->setTargetScale(c.scale);
      bindWindowOfSize(c.window.x, c.window.y);
      ASSERT_TRUE(bin->beginTargetRender(nullptr));
      bin->endTargetRender(nullptr);
      GFXTextureObject* texture = bin->targetTextureAt(0);
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(Point2I(texture->getWidth(), texture->getHeight()), c.expected)
          << c.window.x << " x " << c.window.y;
      // The viewport starts at the origin and covers the whole target, whatever the mode.
      EXPECT_EQ(bin->targetViewport(), RectI(Point2I(0, 0), c.expected));
      bin->deleteObject();
   }
}

TEST_F(TexTargetBinGLTest, OnOpenGLTheTargetShrinksWithTheWindowAndKeepsItsTexturesOtherwise)
{
   RenderTexTargetBinManager* bin = makeBin(RenderTexTargetBinManager::WindowSize);
   bindWindowOfSize(64, 48);
   ASSERT_TRUE(bin->beginTargetRender(nullptr));
   bin->endTargetRender(nullptr);
   GFXTextureObject* first = bin->targetTextureAt(0);
   // No frame event was raised in between, so this begin meets the same chain entry at the same
   // window size.
   ASSERT_TRUE(bin->beginTargetRender(nullptr));
   bin->endTargetRender(nullptr);
   EXPECT_EQ(bin->targetTextureAt(0), first) << "the same size makes nothing new";

   bindWindowOfSize(32, 16);
   ASSERT_TRUE(bin->beginTargetRender(nullptr));
   bin->endTargetRender(nullptr);
   EXPECT_EQ(bin->targetSize(), Point2I(32, 16));
   EXPECT_EQ(bin->targetTextureAt(0)->getWidth(), 32u);
}

/// A conditioner that only keeps its format.
class FormatConditioner : public ConditionerFeature
{
public:
   // Starts with the format makeBin gives the bin, so the format it reports at the end can only
   // have come from the change.
   FormatConditioner() : ConditionerFeature(GFXFormatR8G8B8A8) {}
   String displayName() override { return "Format"; }
};

TEST_F(TexTargetBinGLTest, OnlyANewFormatRebuildsTheTextures)
{
   RenderTexTargetBinManager* bin = makeBin(RenderTexTargetBinManager::FixedSize, 1, Point2I(16, 16));
   FormatConditioner conditioner;
   bin->setConditioner(&conditioner);
   ASSERT_TRUE(bin->beginTargetRender(nullptr));
   bin->endTargetRender(nullptr);
   // Holding a handle keeps the old texture's address from being reused, which the check for a
   // different texture below relies on.
   GFXTexHandle before(bin->targetTextureAt(0));
   // Setting the format already in use counts as success although nothing is rebuilt.
   EXPECT_TRUE(bin->setTargetFormat(GFXFormatR8G8B8A8));
   EXPECT_EQ(bin->targetTextureAt(0), before.get());

   EXPECT_TRUE(bin->setTargetFormat(GFXFormatR16G16B16A16F));
   // The new texture is there at once: the format change makes it without waiting for the next
   // begin.
   ASSERT_NE(bin->targetTextureAt(0), nullptr);
   EXPECT_NE(bin->targetTextureAt(0), before.get());
   EXPECT_EQ(bin->targetTextureAt(0)->getFormat(), GFXFormatR16G16B16A16F);
   EXPECT_EQ(bin->targetFormat(), GFXFormatR16G16B16A16F);
   // The conditioner that encodes into the target hears of the new format.
   EXPECT_EQ(conditioner.bufferFormat(), GFXFormatR16G16B16A16F);
   // The conditioner lives on this function's stack while the bin lives on until the Sim shuts
   // down, so the bin has to drop its pointer first.
   bin->setConditioner(nullptr);
}

TEST_F(TexTargetBinGLTest, NothingIsBoundWithoutAWindowAChainOrATexture)
{
   // An empty (minimised) window.
   RenderTexTargetBinManager* windowBin = makeBin(RenderTexTargetBinManager::WindowSize);
   bindWindowOfSize(0, 0);
   GFXTarget* window = device()->activeRenderTarget();
   EXPECT_FALSE(windowBin->beginTargetRender(nullptr));
   EXPECT_FALSE(windowBin->isActive());
   EXPECT_EQ(device()->activeRenderTarget(), window);
   windowBin->endTargetRender(nullptr);
   EXPECT_EQ(device()->activeRenderTarget(), window) << "an end without a begin pops nothing";

   // No chain at all.
   RenderTexTargetBinManager* noChain = makeBin(RenderTexTargetBinManager::FixedSize, 0);
   EXPECT_FALSE(noChain->beginTargetRender(nullptr));
   EXPECT_EQ(noChain->targetAt(0), nullptr);
   EXPECT_EQ(device()->activeRenderTarget(), window);

   // A chain rebuilt by the texture manager's events is made again on the next begin.
   RenderTexTargetBinManager* fixed = makeBin(RenderTexTargetBinManager::FixedSize, 1, Point2I(8, 8));
   ASSERT_TRUE(fixed->beginTargetRender(nullptr));
   fixed->endTargetRender(nullptr);
   // Zombify drops the textures, and begin refuses until the resurrect event; the begin after it
   // makes them again at the fixed size.
   GFXTextureManager::eventSignal().raise(GFXTexZombify);
   EXPECT_EQ(fixed->targetTextureAt(0), nullptr);
   EXPECT_FALSE(fixed->beginTargetRender(nullptr)) << "a torn-down chain has no target";
   GFXTextureManager::eventSignal().raise(GFXTexResurrect);
   ASSERT_TRUE(fixed->beginTargetRender(nullptr));
   fixed->endTargetRender(nullptr);
   EXPECT_EQ(fixed->targetSize(), Point2I(8, 8));

   // A target whose colour texture could not be made (a format OpenGL has no storage for) is not
   // bound: drawing would go into an incomplete framebuffer.
   RenderTexTargetBinManager* noTexture = makeBin(RenderTexTargetBinManager::FixedSize, 1, Point2I(8, 8));
   EXPECT_FALSE(noTexture->setTargetFormat(GFXFormat(16)));
   // The target object itself exists, so the refusal that follows is due to its missing texture
   // and not to a missing chain entry.
   ASSERT_NE(noTexture->targetAt(0), nullptr);
   EXPECT_FALSE(noTexture->beginTargetRender(nullptr));
   EXPECT_FALSE(noTexture->isActive());
   EXPECT_EQ(device()->activeRenderTarget(), window);
}

TEST_F(TexTargetBinGLTest, SizesAreClampedToTheLargestTexture)
{
   RenderTexTargetBinManager* bin = makeBin(RenderTexTargetBinManager::FixedSize, 1, Point2I(8, 8));
   // The default of 0 makes the assertion below stop the test when the device reports no limit.
   const S32 largest = S32(device()->cardProfiler()->queryOrDefault("maxTextureSize", 0));
   ASSERT_GT(largest, 0);
   // Sizes below 1 are raised to 1 on each axis, so 0 x -5 becomes 1 x 1.
   EXPECT_TRUE(bin->resizeTarget(Point2I(0, -5)));
   EXPECT_EQ(bin->targetSize(), Point2I(1, 1));
   // Each axis is clamped by itself: with a limit of 16384, a request for 65536 x 2 gives 16384 x
   // 2 and leaves the height alone.
   bin->resizeTarget(Point2I(largest * 4, 2));
   EXPECT_EQ(bin->targetSize(), Point2I(largest, 2));
}
} // namespace
