#include "gfx/gl/gfxGLBuffers.h"

#include "console/console.h"
#include "core/util/frameScratch.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/gfxGLEnumTranslate.h"
#include "gfx/gl/glFunctions.h"

#include <string.h>

// --- GFXGLBufferStorage ------------------------------------------------------------------------------

GFXGLBufferStorage::GFXGLBufferStorage(GLenum target, GFXBufferKind kind, U32 size)
    : mTarget(target), mKind(kind), mSize(size)
{
   resurrect();
}

GFXGLBufferStorage::~GFXGLBufferStorage()
{
   if (mName && GFXGLDevice::current())
   {
      if (mTarget == GL_ARRAY_BUFFER)
         GFXGLDevice::current()->bindArrayBuffer(0);
      gGL.glDeleteBuffers(1, &mName);
   }
   delete[] mHeap;
   delete[] mShadow;
}

void GFXGLBufferStorage::bind()
{
   GFXGLDevice* device = GFXGLDevice::current();
   if (mTarget == GL_ELEMENT_ARRAY_BUFFER)
      device->bindIndexBuffer(mName);
   else
      device->bindArrayBuffer(mName);
}

void* GFXGLBufferStorage::lock(U32 offset, U32 size)
{
   if (mLocked)
      unlock();
   if (size == 0 || offset > mSize || size > mSize - offset)
   {
      Con::errorPrintf("GFXGLBufferStorage::lock - range %u+%u outside a buffer of %u bytes", offset, size,
                       mSize);
      return nullptr;
   }
   // Frame scratch when it has room (checked, not assumed), else the buffer's own block.
   mFromScratch = false;
   mLockMemory = nullptr;
   if (FrameScratch::isInitialized() && FrameScratch::getCapacity() - FrameScratch::getLevel() >= size)
   {
      mScratchLevel = FrameScratch::getLevel();
      mLockMemory = static_cast<U8*>(FrameScratch::alloc(size));
      mFromScratch = mLockMemory != nullptr;
   }
   if (!mLockMemory)
   {
      if (mHeapSize < size)
      {
         delete[] mHeap;
         mHeap = new U8[size];
         mHeapSize = size;
      }
      mLockMemory = mHeap;
   }
   mLockOffset = offset;
   mLockSize = size;
   mLocked = true;
   return mLockMemory;
}

void GFXGLBufferStorage::unlock()
{
   if (!mLocked)
      return;
   bind();
   const GLenum usage = GFXGLBufferUsage[mKind];
   if (mLockOffset == 0 && mLockSize == mSize)
      // A whole-buffer write orphans the old store: draws still reading it keep their copy.
      gGL.glBufferData(mTarget, mSize, mLockMemory, usage);
   else
   {
      if (!mHasStore)
         gGL.glBufferData(mTarget, mSize, nullptr, usage);
      gGL.glBufferSubData(mTarget, mLockOffset, mLockSize, mLockMemory);
   }
   mHasStore = true;
   if (mFromScratch)
      FrameScratch::setLevel(mScratchLevel);
   mLocked = false;
   mLockMemory = nullptr;
   mLockOffset = mLockSize = 0;
}

void GFXGLBufferStorage::release()
{
   if (!mName)
      return;
   if (mHasStore && mSize)
   {
      bind();
      delete[] mShadow;
      mShadow = new U8[mSize];
      gGL.glGetBufferSubData(mTarget, 0, mSize, mShadow);
   }
   if (mTarget == GL_ARRAY_BUFFER)
      GFXGLDevice::current()->bindArrayBuffer(0);
   gGL.glDeleteBuffers(1, &mName);
   mName = 0;
   mHasStore = false;
}

void GFXGLBufferStorage::resurrect()
{
   if (mName)
      return;
   gGL.glGenBuffers(1, &mName);
   if (mShadow)
   {
      bind();
      gGL.glBufferData(mTarget, mSize, mShadow, GFXGLBufferUsage[mKind]);
      mHasStore = true;
      delete[] mShadow;
      mShadow = nullptr;
   }
}

// --- GFXGLVertexBuffer -------------------------------------------------------------------------------

GFXGLVertexBuffer::GFXGLVertexBuffer(GFXGLDevice* device, U32 vertexCount, const GFXVertFormat* format,
                                     U32 vertexSize, GFXBufferKind kind)
    : GFXVertexBuffer(device, vertexCount, format, vertexSize, kind),
      mStorage(GL_ARRAY_BUFFER, kind, vertexCount * vertexSize)
{
   if (kind != GFXBufferKindVolatile)
      gGL.glGenVertexArrays(1, &mVertexArray.name);
}

GFXGLVertexBuffer::~GFXGLVertexBuffer()
{
   if (mVertexArray.name && GFXGLDevice::current())
   {
      GFXGLDevice::current()->forgetVertexArray(&mVertexArray);
      gGL.glDeleteVertexArrays(1, &mVertexArray.name);
   }
}

void GFXGLVertexBuffer::lock(U32 vertexStart, U32 vertexEnd, void** vertexPointer)
{
   if (vertexStart == 0 && vertexEnd == 0)
      vertexEnd = mVertexCount;
   if (vertexEnd <= vertexStart || vertexEnd > mVertexCount)
   {
      Con::errorPrintf("GFXGLVertexBuffer::lock - vertices %u to %u outside a buffer of %u", vertexStart,
                       vertexEnd, mVertexCount);
      mLockedVertexPointer = nullptr;
      *vertexPointer = nullptr;
      return;
   }
   mLockedVertexPointer = mStorage.lock(vertexStart * mVertexSize, (vertexEnd - vertexStart) * mVertexSize);
   *vertexPointer = mLockedVertexPointer;
}

void GFXGLVertexBuffer::unlock()
{
   mStorage.unlock();
   mLockedVertexPointer = nullptr;
}

void GFXGLVertexBuffer::releaseForReset()
{
   mStorage.release();
   // The vertex array names the old buffer: specify it again at the next draw.
   mVertexArray.stale = true;
}

void GFXGLVertexBuffer::resurrect()
{
   mStorage.resurrect();
}

// --- GFXGLPrimitiveBuffer ----------------------------------------------------------------------------

GFXGLPrimitiveBuffer::GFXGLPrimitiveBuffer(GFXGLDevice* device, U32 indexCount, U32 primitiveCount,
                                           GFXBufferKind kind)
    : GFXPrimitiveBuffer(device, indexCount, primitiveCount, kind),
      mStorage(GL_ELEMENT_ARRAY_BUFFER, kind, indexCount * 2)
{
}

void GFXGLPrimitiveBuffer::lock(U32 indexStart, U32 indexEnd, U16** indexPointer)
{
   if (indexStart == 0 && indexEnd == 0)
      indexEnd = mIndexCount;
   if (indexEnd <= indexStart || indexEnd > mIndexCount)
   {
      Con::errorPrintf("GFXGLPrimitiveBuffer::lock - indices %u to %u outside a buffer of %u", indexStart,
                       indexEnd, mIndexCount);
      *indexPointer = nullptr;
      return;
   }
   *indexPointer = static_cast<U16*>(mStorage.lock(indexStart * 2, (indexEnd - indexStart) * 2));
}

void GFXGLPrimitiveBuffer::unlock()
{
   mStorage.unlock();
}

void GFXGLPrimitiveBuffer::releaseForReset()
{
   mStorage.release();
}

void GFXGLPrimitiveBuffer::resurrect()
{
   mStorage.resurrect();
}

// --- GFXGLSyncFence ----------------------------------------------------------------------------------

GFXGLSyncFence::~GFXGLSyncFence()
{
   releaseForReset();
}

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
   const GLenum result = gGL.glClientWaitSync(static_cast<GLsync>(mSync), 0, 0);
   return result == GL_TIMEOUT_EXPIRED ? Pending : Processed;
}

void GFXGLSyncFence::block()
{
   if (!mSync)
      return;
   while (gGL.glClientWaitSync(static_cast<GLsync>(mSync), GL_SYNC_FLUSH_COMMANDS_BIT, 2) ==
          GL_TIMEOUT_EXPIRED)
   {
   }
   gGL.glDeleteSync(static_cast<GLsync>(mSync));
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
