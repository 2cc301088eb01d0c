/*
 * Gives the CPU write access to vertex memory and hides where that memory lives. Static and
 * dynamic buffers own a Direct3D buffer, while a volatile one borrows a stretch of a shared pool
 * at each lock. After the unlock its buffer pointer and mVolatileStart still tell where the
 * vertices are. lock and unlock must be paired, and a null pointer from lock means that it failed.
 */
#include "gfx/D3D9/gfxD3D9VertexBuffer.h"

#include "core/util/consoleSeam.h"
#include "gfx/D3D9/gfxD3D9Device.h"

GFXD3D9VertexBuffer::GFXD3D9VertexBuffer(GFXD3D9Device* device, U32 vertexCount, const GFXVertFormat* format,
                                         U32 vertexSize, GFXBufferKind kind)
    : GFXVertexBuffer(device, vertexCount, format, vertexSize, kind), mD3D9Device(device)
{
}

GFXD3D9VertexBuffer::~GFXD3D9VertexBuffer()
{
   releaseD3DBuffer();
   mPool = nullptr;
}

bool GFXD3D9VertexBuffer::createD3DBuffer(U32 vertexCapacity)
{
   releaseD3DBuffer();
   // The managed pool does not accept dynamic usage, and the discard and no-overwrite locks below
   // need it, so pool and usage are chosen together.
   const bool managed = mKind == GFXBufferKindStatic;
   const DWORD usage = managed ? DWORD(0) : DWORD(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC);
   if (FAILED(mD3D9Device->d3dDevice()->CreateVertexBuffer(vertexCapacity * mVertexSize, usage, 0,
                                                           managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT,
                                                           &mD3DBuffer, nullptr)))
      return false;
   mOwnsBuffer = true;
   return true;
}

void GFXD3D9VertexBuffer::releaseD3DBuffer()
{
   // A volatile buffer's pointer belongs to its pool, so it is only forgotten here, never
   // released.
   if (mOwnsBuffer)
      GFXD3D9Device::releaseD3DObject(mD3DBuffer);
   mD3DBuffer = nullptr;
   mOwnsBuffer = false;
}

void GFXD3D9VertexBuffer::lock(U32 vertexStart, U32 vertexEnd, void** vertexPointer)
{
   *vertexPointer = nullptr;
   mRefusedLock = false;
   DWORD flags = 0;
   U32 start = vertexStart;
   U32 end = vertexEnd;
   if (mKind == GFXBufferKindDynamic)
      flags = D3DLOCK_DISCARD;
   else if (mKind == GFXBufferKindVolatile && !mOwnsBuffer)
   {
      // Refused before a pool is looked up, so no pool's count changes.
      if (vertexEnd > GFXD3D9Device::MaxDynamicCount)
      {
         // No pool holds that many: the caller gets memory that is never drawn.
         Con::errorPrintf("GFXD3D9VertexBuffer::lock - %u vertices exceed the %u a volatile buffer can take",
                          vertexEnd, U32(GFXD3D9Device::MaxDynamicCount));
         mRefusedLock = true;
         *vertexPointer = mD3D9Device->refusedLockMemory(vertexEnd * mVertexSize);
         mLockedVertexPointer = *vertexPointer;
         return;
      }
      mPool = mD3D9Device->findVolatilePool(&mFormat, vertexEnd);
      if (!mPool)
         mPool = mD3D9Device->allocVolatilePool(&mFormat, mVertexSize);
      mD3DBuffer = mPool->d3dBuffer();
      // Volatile locks ignore 'vertexStart' and append: with 100 vertices used and 'vertexEnd' 30,
      // the range is 100 to 130 and the count becomes 130.
      const U32 used = mPool->usedCount();
      mVolatileStart = used;
      start = used;
      end = used + vertexEnd;
      // No-overwrite promises not to touch vertices the card may still be reading; an unused pool
      // can be discarded as a whole, which avoids waiting.
      flags = used > 0 ? D3DLOCK_NOOVERWRITE : D3DLOCK_DISCARD;
      mPool->setUsedCount(end);
      mPool->setLockRange(start, end);
   }

   void* data = nullptr;
   if (mD3DBuffer &&
       SUCCEEDED(mD3DBuffer->Lock(start * mVertexSize, (end - start) * mVertexSize, &data, flags)))
      *vertexPointer = data;
   mLockStart = start;
   mLockEnd = end;
   mLockedVertexPointer = *vertexPointer;
}

void GFXD3D9VertexBuffer::unlock()
{
   // Leaves before Unlock, because nothing was locked in Direct3D.
   if (mRefusedLock)
   {
      mRefusedLock = false;
      return;
   }
   if (mD3DBuffer)
      mD3DBuffer->Unlock();
   mLockStart = mLockEnd = 0;
   if (mPool)
   {
      mPool->setLockRange(0, 0);
      mPool = nullptr;
   }
}

void GFXD3D9VertexBuffer::releaseForReset()
{
   // Static buffers are managed and survive the reset; volatile ones own nothing to release.
   if (mKind == GFXBufferKindDynamic)
      releaseD3DBuffer();
}

void GFXD3D9VertexBuffer::resurrect()
{
   // The new buffer has the old capacity but no contents; they must be written again.
   if (mKind == GFXBufferKindDynamic)
      createD3DBuffer(mVertexCount);
}
