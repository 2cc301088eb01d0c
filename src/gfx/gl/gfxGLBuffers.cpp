/*
 * Moves vertex and index data from CPU code into GL buffer objects, and wraps GL fences and
 * occlusion queries for the device. A buffer's lock asks its storage for writable memory, and
 * unlock hands the bytes to GL; when the storage has none to give, the lock falls back to plain
 * CPU memory that is dropped at unlock. Volatile buffers borrow the storage of a device pool at
 * each lock, so only buffers that own their storage release and resurrect it around a device
 * reset. Pools rely on the device to call restartCycle, closeFrameSlot and freeFrameSlot as frames
 * pass, since that is what lets streaming space be used again.
 */
#include "gfx/gl/gfxGLBuffers.h"

#include "console/console.h"
#include "core/util/frameScratch.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/gfxGLEnumTranslate.h"
#include "gfx/gl/glFunctions.h"

#include <algorithm>
#include <string.h>

// --- GFXGLLockMemory ---------------------------------------------------------------------------------

GFXGLLockMemory::~GFXGLLockMemory()
{
   giveBack();
   delete[] mHeap;
}

// The returned memory stays valid until the next take, giveBack or destruction. The scratch level
// is recorded before the allocation so that giveBack can return to it.
void* GFXGLLockMemory::take(U32 size)
{
   giveBack();
   mScratchLevel = FrameScratch::getLevel();
   mMemory = static_cast<U8*>(FrameScratch::tryAlloc(size));
   mFromScratch = mMemory != nullptr;
   if (!mMemory)
   {
      // The own block only grows: after a take of 4000 bytes, a later one of 1000 reuses it
      // without allocating.
      if (mHeapSize < size)
      {
         delete[] mHeap;
         mHeap = new U8[size];
         mHeapSize = size;
      }
      mMemory = mHeap;
   }
   return mMemory;
}

void GFXGLLockMemory::giveBack()
{
   // Only a scratch allocation may restore the level; after a heap take the recorded level is
   // unrelated to this memory.
   if (mFromScratch)
      FrameScratch::setLevel(mScratchLevel);
   mFromScratch = false;
   mMemory = nullptr;
}

// --- GFXGLBufferStorage ------------------------------------------------------------------------------

GFXGLBufferStorage* GFXGLBufferStorage::create(GFXGLDevice* device, GLenum target, GFXBufferKind kind,
                                               U32 size)
{
   // For volatile data the order is persistent storage, then mapped ranges, then plain mapping.
   // The entry points are tested as well as the device settings, because calling one the driver
   // did not load would jump through a null pointer.
   GFXGLBufferStorage* storage;
   if (kind != GFXBufferKindVolatile)
      storage = new GFXGLStaticSubBuffer(target, size, GFXGLBufferUsage[kind]);
   else if (device->usesBufferStorage() && gGL.glBufferStorage &&
            device->cardProfiler()->queryOrDefault("GL_ARB_buffer_storage", 0))
      storage = new GFXGLStreamingStorageBuffer(target, size, GL_DYNAMIC_DRAW);
   else if (device->usesArbSync() && gGL.glMapBufferRange)
      storage = new GFXGLStreamingMappedRangeOrphanBuffer(target, size, GL_DYNAMIC_DRAW);
   else
      storage = new GFXGLStreamingMappedOrphanBuffer(target, size, GFXGLBufferUsage[kind]);
   // The buffer object is made here and not in the constructor, because a virtual call from the
   // base constructor would not reach the derived resurrect.
   storage->resurrect();
   return storage;
}

GFXGLBufferStorage::GFXGLBufferStorage(GLenum target, U32 size, GLenum usage)
    : mTarget(target), mSize(size), mUsage(usage)
{
}

GFXGLBufferStorage::~GFXGLBufferStorage()
{
   releaseBuffer();
}

// Binds through the device instead of calling GL directly, so the device's record of bound buffers
// stays in step. Needs a current device.
void GFXGLBufferStorage::bind()
{
   GFXGLDevice* device = GFXGLDevice::current();
   if (mTarget == GL_ELEMENT_ARRAY_BUFFER)
      device->bindIndexBuffer(mName);
   else
      device->bindArrayBuffer(mName);
}

void GFXGLBufferStorage::releaseBuffer()
{
   // Without a current device no GL call can be made, so the name is only forgotten.
   if (!mName || !GFXGLDevice::current())
   {
      mName = 0;
      return;
   }
   gGL.glDeleteBuffers(1, &mName);
   // GL may hand out a deleted name again. A binding record still holding it could make the new
   // buffer look bound already.
   GFXGLDevice::current()->forgetBuffer(mName);
   mName = 0;
}

void GFXGLBufferStorage::releaseForReset()
{
   releaseBuffer();
   mLockOffset = mLockSize = 0;
}

void GFXGLBufferStorage::resurrect()
{
   if (!mName)
      gGL.glGenBuffers(1, &mName);
}

// --- GFXGLStaticSubBuffer ----------------------------------------------------------------------------

GFXGLStaticSubBuffer::GFXGLStaticSubBuffer(GLenum target, U32 size, GLenum usage)
    : GFXGLBufferStorage(target, size, usage)
{
}

GFXGLStaticSubBuffer::~GFXGLStaticSubBuffer()
{
   delete[] mShadow;
}

// Nothing reaches GL here: the caller fills CPU memory, and unlockBytes uploads it. A lock still
// open is uploaded first, so its data is not lost. A rejected range leaves *memory null and the
// storage unlocked.
U32 GFXGLStaticSubBuffer::lockBytes(U32 offset, U32 size, void** memory)
{
   if (isLocked())
      unlockBytes();
   *memory = nullptr;
   // Comparing with mSize - offset avoids the wrap that offset + size could have. In a buffer of
   // 100 bytes, offset 60 with size 50 is refused because 50 > 40.
   if (size == 0 || offset > mSize || size > mSize - offset)
   {
      Con::errorPrintf("GFXGLBufferStorage::lockBytes - range %u+%u outside a buffer of %u bytes", offset,
                       size, mSize);
      return offset;
   }
   *memory = mMemory.take(size);
   mLockOffset = offset;
   mLockSize = size;
   return offset;
}

void GFXGLStaticSubBuffer::unlockBytes()
{
   if (!isLocked())
      return;
   bind();
   const void* data = mMemory.memory();
   if (mLockOffset == 0 && mLockSize == mSize)
      // A whole-buffer write replaces the store: draws still reading the old one keep their copy.
      gGL.glBufferData(mTarget, mSize, data, mUsage);
   else
   {
      // glBufferSubData can only write into an existing store, so a first partial upload allocates
      // the full size; the bytes outside the range stay undefined.
      if (!mHasStore)
         gGL.glBufferData(mTarget, mSize, nullptr, mUsage);
      gGL.glBufferSubData(mTarget, mLockOffset, mLockSize, data);
   }
   mHasStore = true;
   mMemory.giveBack();
   mLockOffset = mLockSize = 0;
}

// Reads the contents back while the buffer object still exists, so this must run with the GL
// context alive. A buffer never uploaded has nothing to save and comes back without a store.
void GFXGLStaticSubBuffer::releaseForReset()
{
   if (mName && mHasStore && mSize)
   {
      bind();
      delete[] mShadow;
      mShadow = new U8[mSize];
      gGL.glGetBufferSubData(mTarget, 0, mSize, mShadow);
   }
   mHasStore = false;
   mMemory.giveBack();
   GFXGLBufferStorage::releaseForReset();
}

void GFXGLStaticSubBuffer::resurrect()
{
   // A live name means there was no release, so calling this twice does no harm.
   if (mName)
      return;
   GFXGLBufferStorage::resurrect();
   if (mShadow)
   {
      bind();
      gGL.glBufferData(mTarget, mSize, mShadow, mUsage);
      mHasStore = true;
      // The shadow is needed only between release and resurrect; afterwards the GL store is the
      // only copy.
      delete[] mShadow;
      mShadow = nullptr;
   }
}

// --- GFXGLStreamingMappedOrphanBuffer ----------------------------------------------------------------

GFXGLStreamingMappedOrphanBuffer::GFXGLStreamingMappedOrphanBuffer(GLenum target, U32 size, GLenum usage)
    : GFXGLBufferStorage(target, size, usage)
{
}

// Respecifying the store with null data lets draws already issued keep reading the old one, while
// new writes start at 0 without disturbing them.
void GFXGLStreamingMappedOrphanBuffer::orphan()
{
   gGL.glBufferData(mTarget, mSize, nullptr, mUsage);
   mCursor = 0;
   mOrphanNext = false;
}

// Returns the offset the caller must draw from, which is the cursor before it advances. With 1000
// bytes and the cursor at 900, a lock of 200 does not fit in the remaining 100, so the store is
// orphaned and the lock lands at 0. A failed map leaves *memory null and the cursor where it was.
// Each lock must be unlocked before the next, since GL cannot map a buffer twice.
U32 GFXGLStreamingMappedOrphanBuffer::lockBytes(U32 offset, U32 size, void** memory)
{
   *memory = nullptr;
   if (size > mSize)
      return 0;
   bind();
   // A lock past the end starts a fresh store rather than write beyond this one.
   if (mOrphanNext || size > mSize - mCursor)
      orphan();
   U8* mapped = static_cast<U8*>(gGL.glMapBuffer(mTarget, GL_WRITE_ONLY));
   if (!mapped)
      return 0;
   *memory = mapped + mCursor;
   mLockOffset = mCursor;
   mLockSize = size;
   mCursor += size;
   return mLockOffset;
}

void GFXGLStreamingMappedOrphanBuffer::unlockBytes()
{
   if (!isLocked())
      return;
   bind();
   gGL.glUnmapBuffer(mTarget);
   mLockOffset = mLockSize = 0;
}

void GFXGLStreamingMappedOrphanBuffer::restartCycle()
{
   // Only a flag is set here; the GL work waits for the next lock, so a cycle without locks costs
   // nothing.
   mOrphanNext = true;
   mCursor = 0;
}

void GFXGLStreamingMappedOrphanBuffer::resurrect()
{
   GFXGLBufferStorage::resurrect();
   // The new buffer object has no store yet, so the first lock has to make one before it can map.
   mOrphanNext = true;
}

// --- GFXGLStreamingMappedRangeOrphanBuffer -----------------------------------------------------------

U32 GFXGLStreamingMappedRangeOrphanBuffer::lockBytes(U32 offset, U32 size, void** memory)
{
   *memory = nullptr;
   if (size > mSize)
      return 0;
   // Unsynchronised mapping skips waiting for the GPU. That is correct only because the cursor
   // moves forward through a store and goes back to 0 only together with a fresh one, so no lock
   // overwrites bytes an earlier draw may read.
   const GLbitfield access =
       GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
   bind();
   // Remembered before orphan() clears the flag: a map that fails on a fresh store is given up,
   // while one on a used store gets a second try below.
   const bool orphaned = mOrphanNext;
   if (orphaned)
      orphan();
   void* mapped = nullptr;
   if (size <= mSize - mCursor)
      mapped = gGL.glMapBufferRange(mTarget, mCursor, size, access);
   if (!mapped && orphaned)
   {
      Con::warnPrintf("Couldn't map OpenGL buffer after disposal");
      return 0;
   }
   // Reached when the map failed or the request did not fit behind the cursor. orphan() sets the
   // cursor to 0, which matches the offset mapped here and recorded below.
   if (!mapped)
   {
      orphan();
      mapped = gGL.glMapBufferRange(mTarget, 0, size, access);
      if (!mapped)
      {
         Con::warnPrintf("Couldn't map OpenGL buffer");
         return 0;
      }
   }
   *memory = mapped;
   mLockOffset = mCursor;
   mLockSize = size;
   mCursor += size;
   return mLockOffset;
}

void GFXGLStreamingMappedRangeOrphanBuffer::unlockBytes()
{
   if (!isLocked())
      return;
   bind();
   // The flush offset counts from the start of the mapped range, not of the buffer, hence 0 and
   // not mLockOffset. With explicit flushing, bytes that are not flushed are not guaranteed to
   // reach the buffer.
   gGL.glFlushMappedBufferRange(mTarget, 0, mLockSize);
   gGL.glUnmapBuffer(mTarget);
   mLockOffset = mLockSize = 0;
}

// --- GFXGLStreamingStorageBuffer ---------------------------------------------------------------------

GFXGLStreamingStorageBuffer::GFXGLStreamingStorageBuffer(GLenum target, U32 size, GLenum usage)
    : GFXGLBufferStorage(target, size, usage)
{
}

// Never waits and never orphans: a lock that does not fit gets null, and space comes back only
// through freeFrameSlot.
U32 GFXGLStreamingStorageBuffer::lockBytes(U32 offset, U32 size, void** memory)
{
   *memory = nullptr;
   // Bytes beyond the region belong to frames the GPU may still read.
   if (!mMapped || size > freeBytes())
      return mCursor;
   *memory = mMapped + mCursor;
   mLockOffset = mCursor;
   mLockSize = size;
   mCursor += size;
   return mLockOffset;
}

void GFXGLStreamingStorageBuffer::unlockBytes()
{
   // Coherent storage: the writes are visible to the GPU without a flush.
   mLockOffset = mLockSize = 0;
}

// Turns the bytes written this frame into the slot's fenced range and picks a region for the next
// frame. With a region of 0 to 1000 and the cursor at 300, the slot keeps 0 to 300 and, if no
// other slot holds a range, writing goes on in 300 to 1000. A frame that wrote nothing leaves an
// empty range. The slot's previous range is overwritten, so it must have been freed before.
void GFXGLStreamingStorageBuffer::closeFrameSlot(U32 slot)
{
   if (slot >= SlotCount)
      return;
   mFences[slot].begin = mRegion.begin;
   mFences[slot].end = mCursor;
   // Emptying the region and the cursor together makes chooseRegion see an unwritten region, and
   // makes any gap larger than the current one.
   mRegion = Range();
   mCursor = 0;
   chooseRegion();
}

void GFXGLStreamingStorageBuffer::freeFrameSlot(U32 slot)
{
   if (slot >= SlotCount)
      return;
   mFences[slot] = Range();
   chooseRegion();
}

void GFXGLStreamingStorageBuffer::chooseRegion()
{
   // Once the frame has written something, its region must stay put: closeFrameSlot fences one
   // continuous run from the region's begin to the cursor.
   if (mCursor != mRegion.begin)
      return;
   Range sorted[SlotCount];
   for (U32 i = 0; i < SlotCount; i++)
      sorted[i] = mFences[i];
   std::sort(sorted, sorted + SlotCount, [](const Range& a, const Range& b) { return a.begin < b.begin; });
   Range best;
   U32 previousEnd = 0;
   // Walks the ranges in order of their begin and measures the gap before each, then the one after
   // the last. With ranges 200 to 300 and 700 to 800 in 1000 bytes, the gaps are 200, 400 and 200,
   // so 300 to 700 wins. If there is no gap, an empty region stays empty and locks get null until
   // a slot is freed.
   for (const Range& range : sorted)
   {
      if (range.begin == range.end)
         continue;
      if (range.begin > previousEnd && range.begin - previousEnd > best.end - best.begin)
         best = {previousEnd, range.begin};
      previousEnd = std::max(previousEnd, range.end);
   }
   if (mSize > previousEnd && mSize - previousEnd > best.end - best.begin)
      best = {previousEnd, mSize};
   if (best.end - best.begin > mRegion.end - mRegion.begin)
      mRegion = best;
   mCursor = mRegion.begin;
}

void GFXGLStreamingStorageBuffer::releaseForReset()
{
   if (mName && mMapped)
   {
      bind();
      gGL.glUnmapBuffer(mTarget);
   }
   mMapped = nullptr;
   for (Range& range : mFences)
      range = Range();
   mRegion = {0, mSize};
   mCursor = 0;
   GFXGLBufferStorage::releaseForReset();
}

void GFXGLStreamingStorageBuffer::resurrect()
{
   // Immutable storage cannot be specified a second time for the same buffer object, so a live one
   // is left alone.
   if (mName)
      return;
   GFXGLBufferStorage::resurrect();
   bind();
   for (Range& range : mFences)
      range = Range();
   mRegion = {0, mSize};
   mCursor = 0;
   // The same flags serve both calls, because a persistent or coherent mapping is allowed only if
   // the storage was created with those bits.
   const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
   gGL.glBufferStorage(mTarget, mSize, nullptr, flags);
   mMapped = static_cast<U8*>(gGL.glMapBufferRange(mTarget, 0, mSize, flags));
}

// --- GFXGLVertexBuffer -------------------------------------------------------------------------------

GFXGLVertexBuffer::GFXGLVertexBuffer(GFXGLDevice* device, U32 vertexCount, const GFXVertFormat* format,
                                     U32 vertexSize, GFXBufferKind kind, bool pool)
    : GFXVertexBuffer(device, vertexCount, format, vertexSize, kind),
      mOwnsStorage(kind != GFXBufferKindVolatile || pool)
{
   if (pool)
      mStorage = GFXGLBufferStorage::create(device, GL_ARRAY_BUFFER, kind,
                                            vertexSize * GFXGLDevice::MaxDynamicCount);
   else if (kind != GFXBufferKindVolatile)
      mStorage = GFXGLBufferStorage::create(device, GL_ARRAY_BUFFER, kind, vertexCount * vertexSize);
   // Volatile buffers, pools included, get no vertex array of their own.
   if (kind != GFXBufferKindVolatile)
      gGL.glGenVertexArrays(1, &mVertexArray.name);
}

GFXGLVertexBuffer::~GFXGLVertexBuffer()
{
   if (mVertexArray.name && GFXGLDevice::current())
   {
      // The device drops its record first, since both the name and the mVertexArray member are
      // about to go away.
      GFXGLDevice::current()->forgetVertexArray(&mVertexArray);
      gGL.glDeleteVertexArrays(1, &mVertexArray.name);
   }
}

GLuint GFXGLVertexBuffer::glName() const
{
   return mStorage ? mStorage->name() : 0;
}

// The range is half open, and 0, 0 means the whole buffer. An invalid range yields null; otherwise
// the caller gets writable memory even when no storage could serve the lock.
void GFXGLVertexBuffer::lock(U32 vertexStart, U32 vertexEnd, void** vertexPointer)
{
   if (vertexStart == 0 && vertexEnd == 0)
      vertexEnd = mVertexCount;
   mLockedVertexPointer = nullptr;
   *vertexPointer = nullptr;
   if (vertexEnd <= vertexStart || vertexEnd > mVertexCount)
   {
      Con::errorPrintf("GFXGLVertexBuffer::lock - vertices %u to %u outside a buffer of %u", vertexStart,
                       vertexEnd, mVertexCount);
      return;
   }
   const U32 count = vertexEnd - vertexStart;
   void* memory = nullptr;
   GFXGLDevice* device = GFXGLDevice::current();
   if (mKind == GFXBufferKindVolatile && !mOwnsStorage)
   {
      // A lock larger than a pool could only write past it: the caller gets memory that is
      // never drawn.
      if (count > GFXGLDevice::MaxDynamicCount)
         Con::errorPrintf("GFXGLVertexBuffer::lock - %u volatile vertices exceed the limit of %u", count,
                          U32(GFXGLDevice::MaxDynamicCount));
      else if (device)
      {
         GFXGLVertexBuffer* pool = device->findVolatileVertexPool(&mFormat, mVertexSize, count);
         if (!pool)
            pool = device->newVolatileVertexPool(&mFormat, mVertexSize);
         mStorage = pool->storage();
         // The byte offset becomes a vertex index: with 16-byte vertices, an offset of 480 gives
         // start 30. The division is exact as long as all locks in the pool use the same vertex
         // size, which is why pools are looked up by format and size.
         mVolatileStart = mStorage->lockBytes(0, count * mVertexSize, &memory) / mVertexSize;
      }
   }
   else if (mStorage)
      mStorage->lockBytes(vertexStart * mVertexSize, count * mVertexSize, &memory);
   // Covers a missing device, an oversized lock and a storage that gave nothing. What is written
   // here is discarded by unlock.
   if (!memory)
      memory = mFallback.take(count * mVertexSize);
   mLockedVertexPointer = memory;
   *vertexPointer = memory;
}

void GFXGLVertexBuffer::unlock()
{
   mFallback.giveBack();
   if (mStorage)
      mStorage->unlockBytes();
   mLockedVertexPointer = nullptr;
}

void GFXGLVertexBuffer::releaseForReset()
{
   // A borrowed storage belongs to a pool, which releases it itself.
   if (mOwnsStorage && mStorage)
      mStorage->releaseForReset();
   // The vertex array names the old buffer: specify it again at the next draw.
   mVertexArray.stale = true;
}

void GFXGLVertexBuffer::resurrect()
{
   if (mOwnsStorage && mStorage)
      mStorage->resurrect();
}

U32 GFXGLVertexBuffer::freeVertexCount() const
{
   if (mKind != GFXBufferKindVolatile)
      return mVertexCount;
   // Before its first lock a volatile buffer has no storage to ask, so a fixed count is reported.
   return mStorage && mVertexSize ? mStorage->freeBytes() / mVertexSize : 0x20000;
}

void GFXGLVertexBuffer::freeFrameSlot(U32 slot)
{
   if (mStorage)
      mStorage->freeFrameSlot(slot);
}

void GFXGLVertexBuffer::closeFrameSlot(U32 slot)
{
   if (mStorage)
      mStorage->closeFrameSlot(slot);
}

void GFXGLVertexBuffer::restartCycle()
{
   if (mStorage)
      mStorage->restartCycle();
}

// --- GFXGLPrimitiveBuffer ----------------------------------------------------------------------------

GFXGLPrimitiveBuffer::GFXGLPrimitiveBuffer(GFXGLDevice* device, U32 indexCount, U32 primitiveCount,
                                           GFXBufferKind kind, bool pool)
    : GFXPrimitiveBuffer(device, indexCount, primitiveCount, kind),
      mOwnsStorage(kind != GFXBufferKindVolatile || pool)
{
   if (pool)
      mStorage = GFXGLBufferStorage::create(device, GL_ELEMENT_ARRAY_BUFFER, kind,
                                            GFXGLDevice::VolatileIndexPoolBytes);
   else if (kind != GFXBufferKindVolatile)
      mStorage = GFXGLBufferStorage::create(device, GL_ELEMENT_ARRAY_BUFFER, kind, indexCount * 2);
}

GLuint GFXGLPrimitiveBuffer::glName() const
{
   return mStorage ? mStorage->name() : 0;
}

// Works like the vertex buffer's lock, with indices fixed at two bytes each: in a pool, a byte
// offset of 600 gives a start index of 300.
void GFXGLPrimitiveBuffer::lock(U32 indexStart, U32 indexEnd, U16** indexPointer)
{
   if (indexStart == 0 && indexEnd == 0)
      indexEnd = mIndexCount;
   *indexPointer = nullptr;
   if (indexEnd <= indexStart || indexEnd > mIndexCount)
   {
      Con::errorPrintf("GFXGLPrimitiveBuffer::lock - indices %u to %u outside a buffer of %u", indexStart,
                       indexEnd, mIndexCount);
      return;
   }
   const U32 count = indexEnd - indexStart;
   void* memory = nullptr;
   GFXGLDevice* device = GFXGLDevice::current();
   if (mKind == GFXBufferKindVolatile && !mOwnsStorage)
   {
      if (count > GFXGLDevice::MaxDynamicCount)
         Con::errorPrintf("GFXGLPrimitiveBuffer::lock - %u volatile indices exceed the limit of %u", count,
                          U32(GFXGLDevice::MaxDynamicCount));
      else if (device)
      {
         GFXGLPrimitiveBuffer* pool = device->findVolatilePrimitivePool(count);
         if (!pool)
            pool = device->newVolatilePrimitivePool();
         mStorage = pool->storage();
         mVolatileStart = mStorage->lockBytes(0, count * 2, &memory) / 2;
      }
   }
   else if (mStorage)
      mStorage->lockBytes(indexStart * 2, count * 2, &memory);
   if (!memory)
      memory = mFallback.take(count * 2);
   *indexPointer = static_cast<U16*>(memory);
}

void GFXGLPrimitiveBuffer::unlock()
{
   mFallback.giveBack();
   if (mStorage)
      mStorage->unlockBytes();
}

void GFXGLPrimitiveBuffer::releaseForReset()
{
   if (mOwnsStorage && mStorage)
      mStorage->releaseForReset();
}

void GFXGLPrimitiveBuffer::resurrect()
{
   if (mOwnsStorage && mStorage)
      mStorage->resurrect();
}

U32 GFXGLPrimitiveBuffer::freeIndexCount() const
{
   if (mKind != GFXBufferKindVolatile)
      return mIndexCount;
   return mStorage ? mStorage->freeBytes() / 2 : 0x20000;
}

void GFXGLPrimitiveBuffer::freeFrameSlot(U32 slot)
{
   if (mStorage)
      mStorage->freeFrameSlot(slot);
}

void GFXGLPrimitiveBuffer::closeFrameSlot(U32 slot)
{
   if (mStorage)
      mStorage->closeFrameSlot(slot);
}

void GFXGLPrimitiveBuffer::restartCycle()
{
   if (mStorage)
      mStorage->restartCycle();
}

// --- GFXGLSyncFence ----------------------------------------------------------------------------------

GFXGLSyncFence::~GFXGLSyncFence()
{
   releaseForReset();
}

// Replaces a fence still outstanding, so only the latest issue can be waited for.
void GFXGLSyncFence::issue()
{
   if (mSync)
      gGL.glDeleteSync(static_cast<GLsync>(mSync));
   mSync = gGL.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

GFXFence::FenceStatus GFXGLSyncFence::getStatus() const
{
   if (!mSync)
      return Unset;
   // A timeout of 0 only polls. Every result except an expired timeout, a failed wait included,
   // counts as Processed.
   const GLenum result = gGL.glClientWaitSync(static_cast<GLsync>(mSync), 0, 0);
   return result == GL_TIMEOUT_EXPIRED ? Pending : Processed;
}

void GFXGLSyncFence::block()
{
   if (!mSync)
      return;
   // The flush bit makes sure the fence command itself is sent to the GPU; without it this loop
   // could wait for something never submitted. The timeout is in nanoseconds, so the loop wakes
   // often.
   while (gGL.glClientWaitSync(static_cast<GLsync>(mSync), GL_SYNC_FLUSH_COMMANDS_BIT, 2) ==
          GL_TIMEOUT_EXPIRED)
   {
   }
   gGL.glDeleteSync(static_cast<GLsync>(mSync));
   // After a block the status is Unset, not Processed, until the next issue.
   mSync = nullptr;
}

void GFXGLSyncFence::releaseForReset()
{
   if (mSync && GFXGLDevice::current())
      gGL.glDeleteSync(static_cast<GLsync>(mSync));
   mSync = nullptr;
}

String GFXGLSyncFence::describe() const
{
   return String::formatted("   GL Fence %s", mSync ? "Issued" : "Not Issued");
}

// --- GFXGLOcclusionQuery -----------------------------------------------------------------------------

GFXGLOcclusionQuery::~GFXGLOcclusionQuery()
{
   releaseForReset();
}

// The query object is made on first use, so one released for a reset simply gets a new name at the
// next begin.
bool GFXGLOcclusionQuery::begin()
{
   if (!mName)
      gGL.glGenQueries(1, &mName);
   gGL.glBeginQuery(GL_SAMPLES_PASSED, mName);
   mBegun = true;
   return true;
}

void GFXGLOcclusionQuery::stop()
{
   gGL.glEndQuery(GL_SAMPLES_PASSED);
}

// *pixels is written only when a result was read; for Waiting or a query never begun it keeps the
// caller's value. With wait set, reading the result blocks until the GPU has it.
GFXOcclusionQuery::OcclusionQueryStatus GFXGLOcclusionQuery::resultStatus(bool wait, U32* pixels)
{
   if (!mBegun || !mName)
      return NotOccluded;
   if (!wait)
   {
      GLuint available = 0;
      gGL.glGetQueryObjectuiv(mName, GL_QUERY_RESULT_AVAILABLE, &available);
      if (!available)
         return Waiting;
   }
   GLuint samples = 0;
   gGL.glGetQueryObjectuiv(mName, GL_QUERY_RESULT, &samples);
   if (pixels)
      *pixels = samples;
   return samples > 0 ? NotOccluded : Occluded;
}

void GFXGLOcclusionQuery::releaseForReset()
{
   if (mName && GFXGLDevice::current())
      gGL.glDeleteQueries(1, &mName);
   mName = 0;
   mBegun = false;
}
