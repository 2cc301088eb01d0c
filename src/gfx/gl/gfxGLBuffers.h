#pragma once

// OpenGL vertex and index buffers, vertex array records and sync fences. Every buffer keeps its
// data in a GFXGLBufferStorage. Static and dynamic buffers own a storage that uploads what a lock
// handed out when it is unlocked. Volatile buffers own none: each lock takes room in one of the
// device's volatile pools (large shared buffers, one per vertex format and one family for indices)
// and draws from there, so a buffer filled for one draw costs no GL object of its own. Pools stream
// through one of three storages, chosen by what the driver offers: persistent mapped storage
// guarded by the device's frame fences, mapped ranges of an orphaned buffer, or plain mapping of an
// orphaned buffer.

#include "core/util/refBase.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gl/gfxGLDevice.h"

typedef unsigned int GLenum;
typedef unsigned int GLuint;

class GFXGLDevice;
struct GFXGLVertexArray;

/// CPU memory for a lock that GL memory cannot serve: frame scratch when it has room (checked,
/// not assumed), else a block of its own kept for the next time.
class GFXGLLockMemory
{
public:
   GFXGLLockMemory() = default;
   ~GFXGLLockMemory();
   GFXGLLockMemory(const GFXGLLockMemory&) = delete;
   GFXGLLockMemory& operator=(const GFXGLLockMemory&) = delete;

   /// Memory for 'size' bytes; gives back what an earlier take still held.
   void* take(U32 size);
   /// Gives the frame scratch back (the own block is kept).
   void giveBack();
   void* memory() const { return mMemory; }

private:
   U8* mMemory = nullptr;
   U32 mScratchLevel = 0;
   bool mFromScratch = false;
   U8* mHeap = nullptr;
   U32 mHeapSize = 0;
};

/// A GL buffer object and the way data reaches it. Storages are made only by create(), which
/// picks the kind from the buffer kind and what the device uses.
class GFXGLBufferStorage : public StrongRefBase
{
public:
   /// A storage for 'size' bytes of 'target' (GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER), its
   /// buffer object made; no data store exists before the first upload.
   static GFXGLBufferStorage* create(GFXGLDevice* device, GLenum target, GFXBufferKind kind, U32 size);

   ~GFXGLBufferStorage() override;
   GFXGLBufferStorage(const GFXGLBufferStorage&) = delete;
   GFXGLBufferStorage& operator=(const GFXGLBufferStorage&) = delete;

   /// Memory for 'size' bytes of the buffer; *memory is null when the storage has none to give.
   /// Returns the byte offset the bytes will land at: 'offset' for the static kind, the write
   /// cursor for the streaming kinds (which ignore 'offset').
   virtual U32 lockBytes(U32 offset, U32 size, void** memory) = 0;
   virtual void unlockBytes() = 0;
   /// A streaming storage starts writing a fresh buffer from its beginning.
   virtual void restartCycle() {}
   /// The frame of a slot (0 to 3) ends: what it wrote stays untouched until the slot is freed.
   virtual void closeFrameSlot(U32 slot) {}
   /// The GPU has finished the frame of a slot: its bytes may be written again.
   virtual void freeFrameSlot(U32 slot) {}
   /// Bytes the next locks may still take.
   virtual U32 freeBytes() const { return mSize; }

   /// Deletes the buffer object (the static kind keeps its contents for resurrect).
   virtual void releaseForReset();
   /// Makes the buffer object again.
   virtual void resurrect();

   GLuint name() const { return mName; }
   GLenum target() const { return mTarget; }
   U32 size() const { return mSize; }
   bool isLocked() const { return mLockSize != 0; }

protected:
   GFXGLBufferStorage(GLenum target, U32 size, GLenum usage);
   void bind();
   /// Deletes the buffer object and drops it from the device's binding records.
   void releaseBuffer();

   GLuint mName = 0;
   GLenum mTarget;
   U32 mSize;
   GLenum mUsage;
   U32 mLockOffset = 0;
   U32 mLockSize = 0;
};

/// Static and dynamic data: a lock hands out CPU memory, the unlock uploads exactly that range; a
/// whole-buffer write replaces the data store, so draws still reading the old one keep it.
class GFXGLStaticSubBuffer : public GFXGLBufferStorage
{
public:
   GFXGLStaticSubBuffer(GLenum target, U32 size, GLenum usage);
   ~GFXGLStaticSubBuffer() override;

   U32 lockBytes(U32 offset, U32 size, void** memory) override;
   void unlockBytes() override;
   void releaseForReset() override;
   void resurrect() override;

private:
   GFXGLLockMemory mMemory;
   /// Whether the GL data store exists yet (the first upload makes it).
   bool mHasStore = false;
   /// Contents kept over a release.
   U8* mShadow = nullptr;
};

/// Streaming through glMapBuffer: locks write forward through the buffer; a restarted cycle
/// orphans the data store at the next lock, so the GPU keeps the old one.
class GFXGLStreamingMappedOrphanBuffer : public GFXGLBufferStorage
{
public:
   GFXGLStreamingMappedOrphanBuffer(GLenum target, U32 size, GLenum usage);

   U32 lockBytes(U32 offset, U32 size, void** memory) override;
   void unlockBytes() override;
   void restartCycle() override;
   U32 freeBytes() const override { return mSize - mCursor; }
   void resurrect() override;

protected:
   /// Gives the buffer a new, empty data store and starts writing at 0.
   void orphan();

   U32 mCursor = 0;
   bool mOrphanNext = true;
};

/// Streaming through unsynchronised glMapBufferRange of just the locked bytes.
class GFXGLStreamingMappedRangeOrphanBuffer : public GFXGLStreamingMappedOrphanBuffer
{
public:
   using GFXGLStreamingMappedOrphanBuffer::GFXGLStreamingMappedOrphanBuffer;

   U32 lockBytes(U32 offset, U32 size, void** memory) override;
   void unlockBytes() override;
};

/// Streaming through immutable storage mapped once for good. Each frame slot's writes form a
/// fenced range that no lock touches until the device frees the slot; locks take the largest gap.
class GFXGLStreamingStorageBuffer : public GFXGLBufferStorage
{
public:
   struct Range
   {
      U32 begin = 0;
      U32 end = 0;
   };
   enum
   {
      SlotCount = 4,
   };

   GFXGLStreamingStorageBuffer(GLenum target, U32 size, GLenum usage);

   U32 lockBytes(U32 offset, U32 size, void** memory) override;
   void unlockBytes() override;
   void closeFrameSlot(U32 slot) override;
   void freeFrameSlot(U32 slot) override;
   U32 freeBytes() const override { return mRegion.end - mCursor; }
   void releaseForReset() override;
   void resurrect() override;

   const Range& region() const { return mRegion; }
   const Range& fenceRange(U32 slot) const { return mFences[slot]; }

private:
   /// Takes the largest gap between the fenced ranges when nothing is written in the region yet.
   void chooseRegion();

   U8* mMapped = nullptr;
   Range mFences[SlotCount];
   Range mRegion;
   U32 mCursor = 0;
};

class GFXGLVertexBuffer : public GFXVertexBuffer
{
public:
   /// A volatile buffer takes its storage from the device's pools, unless it is a pool itself.
   GFXGLVertexBuffer(GFXGLDevice* device, U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                     GFXBufferKind kind, bool pool = false);
   ~GFXGLVertexBuffer() override;

   void lock(U32 vertexStart, U32 vertexEnd, void** vertexPointer) override;
   void unlock() override;
   void releaseForReset() override;
   void resurrect() override;

   GLuint glName() const;
   /// Where the latest lock of a volatile buffer put its first vertex in the pool.
   U32 volatileStart() const { return mVolatileStart; }
   /// Vertices the next locks of a pool may take.
   U32 freeVertexCount() const;
   void freeFrameSlot(U32 slot);
   void closeFrameSlot(U32 slot);
   void restartCycle();
   GFXGLBufferStorage* storage() const { return mStorage.get(); }
   /// The buffer's own vertex array (static and dynamic buffers); volatile ones use the device's.
   GFXGLVertexArray* vertexArray() { return mKind == GFXBufferKindVolatile ? nullptr : &mVertexArray; }

   /// Set by the device when a pool could not serve a lock; cleared at the end of the frame.
   bool poolFull = false;

private:
   StrongRefPtr<GFXGLBufferStorage> mStorage;
   /// Whether the storage is this buffer's own (static, dynamic and pool buffers).
   bool mOwnsStorage;
   U32 mVolatileStart = 0;
   GFXGLLockMemory mFallback;
   GFXGLVertexArray mVertexArray;
};

class GFXGLPrimitiveBuffer : public GFXPrimitiveBuffer
{
public:
   GFXGLPrimitiveBuffer(GFXGLDevice* device, U32 indexCount, U32 primitiveCount, GFXBufferKind kind,
                        bool pool = false);

   void lock(U32 indexStart, U32 indexEnd, U16** indexPointer) override;
   void unlock() override;
   void prepare() override {}
   void releaseForReset() override;
   void resurrect() override;

   GLuint glName() const;
   /// Where the latest lock of a volatile buffer put its first index in the pool.
   U32 volatileStart() const { return mVolatileStart; }
   U32 freeIndexCount() const;
   void freeFrameSlot(U32 slot);
   void closeFrameSlot(U32 slot);
   void restartCycle();
   GFXGLBufferStorage* storage() const { return mStorage.get(); }

   bool poolFull = false;

private:
   StrongRefPtr<GFXGLBufferStorage> mStorage;
   bool mOwnsStorage;
   U32 mVolatileStart = 0;
   GFXGLLockMemory mFallback;
};

/// A fence over a GL sync object.
class GFXGLSyncFence : public GFXFence
{
public:
   ~GFXGLSyncFence() override;
   void issue() override;
   FenceStatus getStatus() const override;
   void block() override;
   void releaseForReset() override;
   void resurrect() override {}
   String describe() const override;

private:
   void* mSync = nullptr;
};

/// An occlusion query over GL_SAMPLES_PASSED; a query never begun answers "not occluded".
class GFXGLOcclusionQuery : public GFXOcclusionQuery
{
public:
   ~GFXGLOcclusionQuery() override;
   bool begin() override;
   void stop() override;
   OcclusionQueryStatus resultStatus(bool wait, U32* pixels = nullptr) override;
   void releaseForReset() override;
   void resurrect() override {}
   String describe() const override { return String(); }

private:
   GLuint mName = 0;
   bool mBegun = false;
};
