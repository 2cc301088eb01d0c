/*
 * Runs the null graphics device through the interfaces a real back-end offers and pins down what
 * it answers. The fixture starts the console and creates a device, which makes itself the current
 * one and installs a texture manager, a screenshot object and a card profiler; destroyCurrent
 * takes all of this down. The tests cover the fixed answers, state blocks, frame events, buffer
 * locks and the bitmap copy kept by textures. The adapter test stands apart from the fixture and
 * creates and destroys its own device.
 */
#include "gfx/Null/gfxNullDevice.h"

#include "console/consoleTestSupport.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/deviceEventLog.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/screenshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using GFXTest::EventLog;

namespace
{
class GFXNullDeviceTest : public testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      device = new GFXNullDevice;
   }
   // Goes through the current device rather than the pointer, so it also works after a test that
   // has already destroyed the device itself.
   void TearDown() override { GFXDevice::destroyCurrent(); }

   // Not deleted through this pointer: destroyCurrent ends the device's life, and the pointer
   // dangles from then on.
   GFXNullDevice* device = nullptr;
};
} // namespace

TEST_F(GFXNullDeviceTest, ConstructionInstallsManagerScreenshotAndProfiler)
{
   EXPECT_EQ(GFXDevice::get(), device);
   ASSERT_NE(device->getTextureManager(), nullptr);
   ASSERT_NE(gScreenShot, nullptr);
   EXPECT_EQ(gScreenShot->captureBackBuffer(), nullptr);
   ASSERT_NE(device->cardProfiler(), nullptr);
   EXPECT_STREQ(device->cardProfiler()->rendererString().chars(), "GFX Null Device Renderer");
   EXPECT_STREQ(device->cardProfiler()->card().chars(), "GFX Null Device Card");
   EXPECT_STREQ(device->cardProfiler()->chipset().chars(), "NULL Device");
   EXPECT_STREQ(device->cardProfiler()->version().chars(), "0");
   // Starts as true so that the false below proves queryFormat wrote to it.
   bool autoMips = true;
   EXPECT_FALSE(device->cardProfiler()->queryFormat(GFXFormatR8G8B8A8, nullptr, autoMips));
   EXPECT_FALSE(autoMips);

   // The clip rectangle stays where it is.
   device->applyClipRect(RectI(5, 5, 10, 10));
   EXPECT_EQ(device->currentClipRect(), RectI(0, 0, 800, 800));

   GFXDevice::destroyCurrent();
   EXPECT_EQ(gScreenShot, nullptr);
}

TEST_F(GFXNullDeviceTest, InitReplacesTheProfilerWithoutCompletingTheDevice)
{
   EventLog log;
   // Blanked first, so that a value left by an earlier frame can't be taken for one published
   // here.
   Con::writeVariable("$GFXDeviceStatistics::drawCalls", "");
   device->init(GFXVideoMode(), nullptr);
   EXPECT_STREQ(device->cardProfiler()->rendererString().chars(), "GFX Null Device Renderer");
   // The log was opened after construction, so it covers init alone: no device event is raised,
   // and the device doesn't count as initialized afterwards.
   EXPECT_TRUE(log.events.empty());
   EXPECT_FALSE(device->isInitialized());

   // No statistics variables are named, so a frame publishes nothing.
   device->startRender();
   device->finishRender();
   EXPECT_STREQ(Con::readVariable("$GFXDeviceStatistics::drawCalls"), "");
}

TEST_F(GFXNullDeviceTest, FixedAnswers)
{
   EXPECT_EQ(device->adapterKind(), NullDevice);
   EXPECT_EQ(device->pickSupportedFormat(nullptr, Vector<GFXFormat>(), true, false, false),
             GFXFormatR8G8B8A8);
   EXPECT_EQ(device->samplerCount(), 0u);
   EXPECT_EQ(device->renderTargetCount(), 0u);
   EXPECT_EQ(device->shaderModelVersion(), 0.0f);
   EXPECT_EQ(device->pixelCenterOffset(), 0.0f);
   EXPECT_TRUE(device->needsHalfTexelOffset());
   EXPECT_EQ(device->maxDynamicVertices(), 16384u);
   EXPECT_EQ(device->maxDynamicIndices(), 16384u);
   // What the null back-end cannot make is null, and callers take null.
   EXPECT_EQ(device->newShader(), nullptr);
   EXPECT_EQ(device->newTextureTarget(), nullptr);
   EXPECT_EQ(device->newVertexDecl(nullptr), nullptr);
   EXPECT_EQ(device->newOcclusionQuery(), nullptr);
   // beginScene reports success so that callers carry on, yet no scene is opened.
   EXPECT_TRUE(device->beginScene());
   EXPECT_FALSE(device->isInScene());

   GFXWindowTargetRef window = device->newWindowTarget(nullptr);
   EXPECT_EQ(window->targetSize(), Point2I(1, 1));
   EXPECT_EQ(window->targetFormat(), GFXFormatR8G8B8A8);
   EXPECT_TRUE(window->presentFrame());
   window->setScale(0.5f);
   EXPECT_EQ(window->scale(), 0.5f);

   GFXCubemapRef cubemap = device->newCubemap();
   EXPECT_NE(cubemap.get(), nullptr);
   EXPECT_EQ(cubemap->owningDevice(), device);
}

TEST_F(GFXNullDeviceTest, DifferentDescriptionsKeepTwoDefaultBlocks)
{
   GFXRenderStateDesc wire;
   wire.fillMode = GFXFillWireframe;
   GFXRenderStateDesc blended;
   blended.blendDefined = true;
   blended.blendEnable = true;

   // The description serves as the lookup key: equal descriptions find the same block again,
   // different ones get separate blocks. The block itself doesn't carry the description it was
   // asked for, as the loop below shows.
   GFXStateBlockRef first = device->stateBlockFor(wire);
   GFXStateBlockRef second = device->stateBlockFor(blended);
   EXPECT_NE(first.get(), second.get());
   EXPECT_EQ(device->stateBlockFor(wire).get(), first.get());
   const GFXRenderStateDesc defaults;
   for (GFXStateBlock* block : {first.get(), second.get()})
   {
      // Compares raw bytes with a default description, so a wireframe or blend setting that leaked
      // into the block would be caught.
      EXPECT_EQ(std::memcmp(&block->desc(), &defaults, sizeof(defaults)), 0);
      EXPECT_EQ(block->hashValue(), 0u);
      EXPECT_EQ(block->owningDevice(), device);
   }
}

TEST_F(GFXNullDeviceTest, EveryForcedPassIsAFrameOfItsOwn)
{
   GFXTextureObject* texture =
       device->getTextureManager()->newTextureObject(4, 4, 0, GFXFormatR8G8B8A8, nullptr, 1);
   // The strong reference keeps the texture alive for the whole test and releases it at the end.
   StrongRefPtr<GFXTextureObject> hold(texture);
   device->bindTexture(0, texture);
   EventLog log;
   device->applyPendingStates(true);
   device->applyPendingStates(true);
   // Two forced passes give two start and end pairs, even though nothing changed between them.
   const std::vector<GFXDeviceEventType> events = {GFXDeviceEventStartOfFrame, GFXDeviceEventEndOfFrame,
                                                   GFXDeviceEventStartOfFrame, GFXDeviceEventEndOfFrame};
   EXPECT_EQ(log.events, events);
}

TEST_F(GFXNullDeviceTest, BufferLocksHandOutFreshBlocks)
{
   struct Case
   {
      U32 start;
      U32 end;
      U32 vertexSize;
      bool hasBlock;
   };
   // The end is exclusive: 10..20 covers 10 elements, which is 240 bytes of 24-byte vertices and
   // 20 bytes of U16 indices. An empty range (5..5) or a reversed one (20..10) yields null; a
   // reversed range must not reach the unsigned subtraction, where 10 - 20 would wrap to a huge
   // size.
   const Case cases[] = {
       {10, 20, 24, true},
       {0, 1, 12, true},
       {5, 5, 24, false},
       {20, 10, 24, false},
   };
   GFXVertBufferRef vertices = device->newVertexBuffer(64, nullptr, 24, GFXBufferKindDynamic);
   GFXPrimBufferRef indices = device->newPrimitiveBuffer(64, 2, GFXBufferKindDynamic);
   EXPECT_EQ(vertices->owningDevice(), device);
   EXPECT_EQ(indices->primitiveCount(), 2u);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
      // Null beforehand, so the result is defined even for a lock that leaves the pointer alone.
      void* vertexBytes = nullptr;
      vertices->lock(c.start, c.end, &vertexBytes);
      U16* indexBytes = nullptr;
      indices->lock(c.start, c.end, &indexBytes);
      EXPECT_EQ(vertexBytes != nullptr, c.hasBlock);
      EXPECT_EQ(indexBytes != nullptr, c.hasBlock);
      if (c.hasBlock)
      {
         // The whole block is writable (the sanitizer build checks the bounds).
         std::memset(vertexBytes, 0xAB, size_t(c.end - c.start) * 24);
         std::memset(indexBytes, 0xCD, size_t(c.end - c.start) * sizeof(U16));
      }
      // Unlock is called for the null cases as well, so it has to cope with a lock that handed out
      // no block.
      vertices->unlock();
      indices->unlock();
      EXPECT_EQ(vertices->lockedVertexPointer(), nullptr);
   }
   // A second lock without an unlock replaces the first block.
   void* first = nullptr;
   void* second = nullptr;
   vertices->lock(0, 4, &first);
   vertices->lock(0, 8, &second);
   // Writes the full 8 x 24 bytes of the second block, more than the first block's 4 x 24 would
   // hold. The first pointer must not be used after the second lock.
   std::memset(second, 0, 8 * 24);
   vertices->unlock();
}

TEST_F(GFXNullDeviceTest, TexturesKeepAnRGBCopyOfTheirSize)
{
   GFXTextureManager* manager = device->getTextureManager();
   // The height comes before the width here: 32, 64 gives a bitmap 64 wide and 32 high. The kept
   // copy is RGB even though the texture asks for A8.
   StrongRefPtr<GFXTextureObject> texture(manager->newTextureObject(32, 64, 0, GFXFormatA8, nullptr, 1));
   ASSERT_NE(texture.get(), nullptr);
   EXPECT_EQ(texture->owningDevice(), device);
   ASSERT_NE(texture->keptBitmap(), nullptr);
   EXPECT_EQ(texture->keptBitmap()->getWidth(), 64u);
   EXPECT_EQ(texture->keptBitmap()->getHeight(), 32u);
   EXPECT_EQ(texture->keptBitmap()->getFormat(), GFXFormatR8G8B8);
   EXPECT_EQ(texture->lock(), nullptr);
   GBitmap readBack(64, 32);
   EXPECT_FALSE(texture->readIntoBitmap(&readBack));

   // Remaking the texture in place gives it a copy of the new size.
   EXPECT_EQ(manager->newTextureObject(8, 16, 0, GFXFormatDXT5, nullptr, 1, false, 0, texture.get()),
             texture.get());
   EXPECT_EQ(texture->keptBitmap()->getWidth(), 16u);
   EXPECT_EQ(texture->keptBitmap()->getHeight(), 8u);

   // The load calls report success even with null data, so code that loads textures runs through
   // unchanged on this device.
   EXPECT_TRUE(manager->loadRawPixels(texture.get(), nullptr));
   EXPECT_TRUE(manager->loadFromBitmap(texture.get(), &readBack));
   EXPECT_TRUE(manager->loadFromDDS(texture.get(), nullptr));
   EXPECT_TRUE(manager->refreshTexture(texture.get()));
   EXPECT_TRUE(manager->freeTexture(texture.get(), false));
}

TEST(GFXNullAdapter, DescribesTheNullDevice)
{
   ConsoleTest::startConsole();
   Vector<GFXAdapter*> adapters;
   GFXNullDevice::enumerateAdapters(adapters);
   ASSERT_EQ(adapters.size(), 1u);
   GFXAdapter* adapter = adapters[0];
   EXPECT_STREQ(adapter->name, "GFX Null Device");
   EXPECT_EQ(adapter->type, NullDevice);
   EXPECT_EQ(adapter->index, 0u);
   EXPECT_EQ(adapter->shaderModel, 0.0f);
   ASSERT_EQ(adapter->videoModes.size(), 1u);
   EXPECT_STREQ(adapter->videoModes[0].asText().chars(), "800 600 false 32 60 0");

   // createDevice installs the new device as the current one, so it is released through
   // destroyCurrent and not with delete. The adapter is separate and belongs to this test.
   GFXDevice* device = adapter->createDevice(adapter->index);
   ASSERT_NE(device, nullptr);
   EXPECT_EQ(GFXDevice::get(), device);
   EXPECT_EQ(device->adapterKind(), NullDevice);
   GFXDevice::destroyCurrent();
   delete adapter;
}
