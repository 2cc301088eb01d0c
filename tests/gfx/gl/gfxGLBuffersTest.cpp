// Volatile buffers through the device's pools on each of the three streaming storages (chosen by
// card profile switches, or by hiding GL_ARB_buffer_storage from Mesa), the persistent storage's
// fenced regions, and the binding records when a buffer object goes.

#include "gfx/gl/gfxGLBuffers.h"
#include "gfx/gl/gfxGLCardProfiler.h"
#include "gfx/gl/glTestSupport.h"

#include <fstream>

using namespace GLTest;

namespace
{
enum class Storage
{
   Persistent,
   MappedRange,
   MappedOrphan,
};

struct StreamingCase
{
   const char* name;
   /// The "GL45.cs" card profile, or null for none.
   const char* profile;
   Storage storage;
};

class GLVolatileStreaming : public GLFixture, public ::testing::WithParamInterface<StreamingCase>
{
protected:
   void beforeDevice() override
   {
      // The card profile in the game's "profile" folder, named for the renderer: "GL45.cs" on
      // Mesa, but hiding extensions lowers the version Mesa reports (to 4.3 without
      // GL_ARB_buffer_storage).
      if (GetParam().profile)
      {
         std::filesystem::create_directories(mGame->native("profile"));
         for (const char* version : {"45", "44", "43", "42", "41", "40", "33"})
            std::ofstream(mGame->native(std::string("profile/GL") + version + ".cs")) << GetParam().profile;
      }
   }

   /// The storage this case must get: without GL_ARB_buffer_storage (hidden from Mesa by a test
   /// run) the persistent case falls back to mapped ranges.
   Storage expectedStorage()
   {
      if (GetParam().storage == Storage::Persistent &&
          !device()->cardProfiler()->queryOrDefault("GL_ARB_buffer_storage", 0))
         return Storage::MappedRange;
      return GetParam().storage;
   }

   static bool isStorage(GFXGLBufferStorage* storage, Storage kind)
   {
      switch (kind)
      {
      case Storage::Persistent:
         return dynamic_cast<GFXGLStreamingStorageBuffer*>(storage) != nullptr;
      case Storage::MappedRange:
         return dynamic_cast<GFXGLStreamingMappedRangeOrphanBuffer*>(storage) != nullptr;
      case Storage::MappedOrphan:
         return dynamic_cast<GFXGLStreamingMappedOrphanBuffer*>(storage) != nullptr &&
                dynamic_cast<GFXGLStreamingMappedRangeOrphanBuffer*>(storage) == nullptr;
      }
      return false;
   }
};

ColorI colorOf(U32 frame, U32 draw)
{
   return ColorI(U8(draw & 255), U8((draw >> 8) * 16 + frame * 2), 200, 255);
}

GFXVertexPC pointAt(F32 x, F32 y, ColorI color)
{
   GFXVertexPC vertex;
   vertex.point.set(x, y, 0);
   vertex.color = color;
   return vertex;
}
} // namespace

// Every draw fills its own volatile buffer with one point on its own pixel; every fourth draws
// through a volatile index buffer picking the middle of three vertices. Three large locks of
// points outside the frame fill the first pool during each frame, so later draws move to a second
// one and the full pools restart at the frame's end. Halfway, every GL object is released and
// made again.
TEST_P(GLVolatileStreaming, EightFramesOfTwoThousandDrawsLandExactly)
{
   const U32 draws = 2000, width = U32(windowWidth());
   std::vector<GFXVertexPC> offFrame(50000, pointAt(-100, -100, ColorI(255, 255, 255, 255)));
   for (U32 frame = 0; frame < 8; frame++)
   {
      if (frame == 4)
         device()->cycleResources();
      ASSERT_TRUE(device()->startRender());
      device()->bindRenderTarget(windowTarget());
      device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
      pixelProjection();
      device()->useGenericShader(0);
      for (U32 i = 0; i < draws; i++)
      {
         if (i % 500 == 250)
         {
            GFXVertexBuffer* far = colorVertices(offFrame);
            device()->bindVertexBuffer(far);
            device()->drawPrims(GFXPointList, 0, offFrame.size());
            far->decRefCount();
         }
         const GFXVertexPC point = pointAt(F32(i % width) + 0.5f, F32(i / width) + 0.5f, colorOf(frame, i));
         if (i % 4 == 0)
         {
            const GFXVertexPC away = pointAt(-5, -5, ColorI(255, 255, 255, 255));
            GFXVertexBuffer* buffer = colorVertices({away, point, away});
            GFXPrimBufferRef indices;
            indices.allocate(device(), 1, 1, GFXBufferKindVolatile);
            U16* index = nullptr;
            indices->lock(0, 1, &index);
            *index = 1;
            indices->unlock();
            device()->bindVertexBuffer(buffer);
            device()->bindPrimitiveBuffer(indices);
            device()->drawIndexedPrims(GFXPointList, 0, 0, 3, 0, 1);
            device()->bindPrimitiveBuffer(nullptr);
            buffer->decRefCount();
         }
         else
         {
            GFXVertexBuffer* buffer = colorVertices({point});
            device()->bindVertexBuffer(buffer);
            device()->drawPrims(GFXPointList, 0, 1);
            buffer->decRefCount();
         }
      }
      device()->finishRender();
      expectFrame(readFrame(),
                  [&](U32 x, U32 y)
                  {
                     const U32 i = y * width + x;
                     if (i >= draws)
                        return Rgb{0, 0, 0};
                     const ColorI c = colorOf(frame, i);
                     return Rgb{c.red, c.green, c.blue};
                  });
      if (HasFailure())
         FAIL() << "frame " << frame;
   }
   const Vector<GFXGLVertexBuffer*>& pools = device()->volatileVertexPools();
   ASSERT_GE(pools.size(), 2u);
   for (GFXGLVertexBuffer* pool : pools)
      EXPECT_TRUE(isStorage(pool->storage(), expectedStorage()));
   ASSERT_EQ(device()->volatileIndexPools().size(), 1u);
   EXPECT_TRUE(isStorage(device()->volatileIndexPools()[0]->storage(), expectedStorage()));
}

INSTANTIATE_TEST_SUITE_P(
    Storages, GLVolatileStreaming,
    ::testing::Values(StreamingCase{"PersistentStorage", nullptr, Storage::Persistent},
                      StreamingCase{"MappedRanges",
                                    "GFXCardProfilerAPI::setCapability(\"GL::disableBufferStorage\", 1);",
                                    Storage::MappedRange},
                      StreamingCase{"MappedOrphans",
                                    "GFXCardProfilerAPI::setCapability(\"GL::disableBufferStorage\", 1);\n"
                                    "GFXCardProfilerAPI::setCapability(\"GL::disableArbSync\", 1);",
                                    Storage::MappedOrphan}),
    [](const ::testing::TestParamInfo<StreamingCase>& info) { return std::string(info.param.name); });

namespace
{
class GLBuffers : public GLFixture
{
};
} // namespace

// Frame slots fence what they wrote; locks take the largest gap left between the fenced ranges.
TEST_F(GLBuffers, PersistentStorageWritesOnlyBetweenFencedRanges)
{
   StrongRefPtr<GFXGLBufferStorage> storage =
       GFXGLBufferStorage::create(device(), GL_ARRAY_BUFFER, GFXBufferKindVolatile, 1000);
   auto* persistent = dynamic_cast<GFXGLStreamingStorageBuffer*>(storage.get());
   if (!persistent)
      GTEST_SKIP() << "no GL_ARB_buffer_storage";
   void* memory = nullptr;
   const U32 writes[3] = {100, 200, 100};
   for (U32 slot = 0; slot < 3; slot++)
   {
      storage->lockBytes(0, writes[slot], &memory);
      ASSERT_NE(memory, nullptr);
      storage->unlockBytes();
      storage->closeFrameSlot(slot);
   }
   // Fenced: [0, 100), [100, 300), [300, 400).
   EXPECT_EQ(persistent->region().begin, 400u);
   EXPECT_EQ(persistent->region().end, 1000u);
   // Freeing [100, 300) opens a gap smaller than the region: the region stays.
   storage->freeFrameSlot(1);
   EXPECT_EQ(persistent->region().begin, 400u);
   EXPECT_EQ(storage->freeBytes(), 600u);
   // A lock larger than the region gets no memory rather than writing over fenced bytes.
   storage->lockBytes(0, 601, &memory);
   EXPECT_EQ(memory, nullptr);
   EXPECT_EQ(storage->lockBytes(0, 600, &memory), 400u);
   EXPECT_NE(memory, nullptr);
   storage->unlockBytes();
   storage->closeFrameSlot(3);
   // Fenced: [0, 100), [300, 400), [400, 1000); the largest gap is [100, 300).
   EXPECT_EQ(persistent->region().begin, 100u);
   EXPECT_EQ(persistent->region().end, 300u);
   for (U32 slot = 0; slot < 4; slot++)
      storage->freeFrameSlot(slot);
   // Nothing written since the last close: the whole buffer is free again.
   EXPECT_EQ(persistent->region().begin, 0u);
   EXPECT_EQ(storage->freeBytes(), 1000u);
}

TEST_F(GLBuffers, VolatileBuffersHoldNoStorageUntilTheyLock)
{
   GFXVertBufferRef buffer;
   buffer.allocate(device(), 4, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindVolatile);
   auto* glBuffer = static_cast<GFXGLVertexBuffer*>(buffer.get());
   EXPECT_EQ(glBuffer->storage(), nullptr);
   EXPECT_EQ(glBuffer->freeVertexCount(), 0x20000u);
   void* memory = nullptr;
   buffer->lock(0, 4, &memory);
   buffer->unlock();
   ASSERT_EQ(device()->volatileVertexPools().size(), 1u);
   EXPECT_EQ(glBuffer->storage(), device()->volatileVertexPools()[0]->storage());
   // A second format gets a pool of its own.
   GFXVertBufferRef textured;
   textured.allocate(device(), 4, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindVolatile);
   textured->lock(0, 4, &memory);
   textured->unlock();
   EXPECT_EQ(device()->volatileVertexPools().size(), 2u);
}

// Deleting the buffer the device last bound leaves its record at 0, so a new buffer that gets the
// same name is bound again before its upload.
TEST_F(GLBuffers, ADeletedBufferLeavesNoBindingRecord)
{
   std::vector<GFXVertexPC> vertices(4, pointAt(1, 1, ColorI(1, 2, 3, 255)));
   auto upload = [&](GFXVertBufferRef& buffer)
   {
      buffer.allocate(device(), 4, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
      void* memory = nullptr;
      buffer->lock(0, 4, &memory);
      memcpy(memory, vertices.data(), sizeof(GFXVertexPC) * 4);
      buffer->unlock();
   };
   GFXVertBufferRef first;
   upload(first);
   first = nullptr;
   int binds = 0;
   GLTEST_COUNT(glBindBuffer, binds);
   GFXVertBufferRef second;
   upload(second);
   EXPECT_GE(binds, 1);
}

// The buffer objects are reset through the buffers that own them, so the resource listing counts
// each buffer once and meets no resource of a kind it does not know.
TEST_F(GLBuffers, TheListingCountsBuffersAndNoStorageOfTheirs)
{
   GFXVertBufferRef vertices;
   vertices.allocate(device(), 4, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
   GFXPrimBufferRef indices;
   indices.allocate(device(), 6, 2, GFXBufferKindDynamic);
   GFXVertBufferRef streamed;
   streamed.allocate(device(), 4, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindVolatile);
   void* memory = nullptr;
   streamed->lock(0, 4, &memory);
   streamed->unlock();
   ConsoleTest::LevelCapture capture;
   device()->printResourceList(false);
   bool counted = false;
   for (const ConsoleTest::LevelCapture::Line& line : capture.all())
   {
      EXPECT_EQ(line.text.find("Unknown resource"), std::string::npos) << line.text;
      counted |= line.text.find("allocated primitive buffers") != std::string::npos;
   }
   EXPECT_TRUE(counted);
}

// A whole-buffer upload replaces the store with one glBufferData (which also leaves draws still
// reading the old store their copy); a partial lock rewrites only its bytes.
TEST_F(GLBuffers, StaticUploadsReplaceTheStoreOrRewriteOnlyTheirRange)
{
   const U32 count = 32;
   GFXVertBufferRef buffer;
   buffer.allocate(device(), count, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
   auto fill = [&](U32 start, U32 end, U8 value)
   {
      void* memory = nullptr;
      buffer->lock(start, end, &memory);
      ASSERT_NE(memory, nullptr);
      memset(memory, value, (end - start) * sizeof(GFXVertexPC));
      buffer->unlock();
   };
   int stores = 0;
   GLTEST_COUNT(glBufferData, stores);
   fill(0, count, 1);
   fill(0, count, 2);
   EXPECT_EQ(stores, 2);
   fill(10, 20, 3);
   EXPECT_EQ(stores, 2);

   std::vector<U8> bytes(count * sizeof(GFXVertexPC));
   device()->bindArrayBuffer(static_cast<GFXGLVertexBuffer*>(buffer.get())->glName());
   gGL.glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes.size()), bytes.data());
   device()->bindArrayBuffer(0);
   for (U32 i = 0; i < count; i++)
      EXPECT_EQ(bytes[i * sizeof(GFXVertexPC)], i >= 10 && i < 20 ? 3 : 2) << "vertex " << i;
}

// Each streaming kind needs its entry points: without glBufferStorage there is no persistent
// storage, and without glMapBufferRange no mapped ranges, whatever the switches allow.
TEST_F(GLBuffers, AStreamingKindNeedsTheEntryPointsItMaps)
{
   GLFunctionTable& table = GLFunctions::table();
   const auto bufferStorage = table.glBufferStorage;
   const auto mapBufferRange = table.glMapBufferRange;
   table.glBufferStorage = nullptr;
   StrongRefPtr<GFXGLBufferStorage> ranges =
       GFXGLBufferStorage::create(device(), GL_ARRAY_BUFFER, GFXBufferKindVolatile, 1000);
   table.glMapBufferRange = nullptr;
   StrongRefPtr<GFXGLBufferStorage> mapped =
       GFXGLBufferStorage::create(device(), GL_ARRAY_BUFFER, GFXBufferKindVolatile, 1000);
   table.glBufferStorage = bufferStorage;
   table.glMapBufferRange = mapBufferRange;
   EXPECT_EQ(dynamic_cast<GFXGLStreamingStorageBuffer*>(ranges.get()), nullptr);
   if (device()->usesArbSync())
   {
      EXPECT_NE(dynamic_cast<GFXGLStreamingMappedRangeOrphanBuffer*>(ranges.get()), nullptr);
   }
   EXPECT_NE(dynamic_cast<GFXGLStreamingMappedOrphanBuffer*>(mapped.get()), nullptr);
   EXPECT_EQ(dynamic_cast<GFXGLStreamingMappedRangeOrphanBuffer*>(mapped.get()), nullptr);
}

// A device reset drops every buffer object; static and dynamic buffers keep their contents through
// it (vertices and indices alike) and draw as before without being written again.
TEST_F(GLBuffers, StaticAndDynamicBuffersDrawTheirOldContentsAfterAReset)
{
   const F32 half = F32(windowWidth() / 2), height = F32(windowHeight());
   const GFXVertexPC corners[4] = {
       pointAt(0, 0, ColorI(40, 160, 220, 255)), pointAt(half, 0, ColorI(40, 160, 220, 255)),
       pointAt(0, height, ColorI(40, 160, 220, 255)), pointAt(half, height, ColorI(40, 160, 220, 255))};
   const U16 order[4] = {0, 1, 2, 3};
   for (GFXBufferKind kind : {GFXBufferKindStatic, GFXBufferKindDynamic})
   {
      SCOPED_TRACE(kind == GFXBufferKindStatic ? "static" : "dynamic");
      GFXVertBufferRef vertices;
      vertices.allocate(device(), 4, GFXVertexPC::format(), sizeof(GFXVertexPC), kind);
      void* memory = nullptr;
      vertices->lock(0, 4, &memory);
      ASSERT_NE(memory, nullptr);
      memcpy(memory, corners, sizeof(corners));
      vertices->unlock();
      GFXPrimBufferRef indices;
      indices.allocate(device(), 4, 2, kind);
      U16* index = nullptr;
      indices->lock(0, 4, &index);
      ASSERT_NE(index, nullptr);
      memcpy(index, order, sizeof(order));
      indices->unlock();

      device()->releaseAllForReset();
      EXPECT_EQ(static_cast<GFXGLVertexBuffer*>(vertices.get())->glName(), 0u);
      device()->resurrectAll();

      ASSERT_TRUE(device()->startRender());
      device()->bindRenderTarget(windowTarget());
      device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
      pixelProjection();
      device()->useGenericShader(0);
      device()->bindVertexBuffer(vertices);
      device()->bindPrimitiveBuffer(indices);
      device()->drawIndexedPrims(GFXTriangleStrip, 0, 0, 4, 0, 2);
      device()->bindPrimitiveBuffer(nullptr);
      device()->finishRender();
      expectLeftHalfColour(Rgb{40, 160, 220}, 2);
   }
}
