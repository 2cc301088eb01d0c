/*
 * Keeps 16-bit indices for drawing. Dynamic and static buffers own their Direct3D buffer, while a
 * volatile one borrows the device's shared buffer at each lock and writes to the next free stretch
 * of it. The order is lock, write, unlock, then prepare to bind it for the draws.
 */
#include "gfx/D3D9/gfxD3D9PrimitiveBuffer.h"

#include "core/util/consoleSeam.h"
#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"

GFXD3D9PrimitiveBuffer::GFXD3D9PrimitiveBuffer(GFXD3D9Device* device, U32 indexCount, U32 primitiveCount,
                                               GFXBufferKind kind)
    : GFXPrimitiveBuffer(device, indexCount, primitiveCount, kind), mD3D9Device(device)
{
}

GFXD3D9PrimitiveBuffer::~GFXD3D9PrimitiveBuffer()
{
   // A volatile buffer holds a borrowed pointer without a reference of its own, so releasing it
   // would take away the shared buffer's reference.
   if (mKind != GFXBufferKindVolatile)
      releaseD3DBuffer();
   mShared = nullptr;
}

bool GFXD3D9PrimitiveBuffer::createD3DBuffer()
{
   if (mKind == GFXBufferKindVolatile || mIndexCount == 0)
      return false;
   // Direct3D does not allow dynamic usage in the managed pool, so dynamic buffers go to the
   // default pool and have to be remade around a reset.
   const bool dynamic = mKind == GFXBufferKindDynamic;
   return SUCCEEDED(mD3D9Device->d3dDevice()->CreateIndexBuffer(
       mIndexCount * 2, D3DUSAGE_WRITEONLY | (dynamic ? DWORD(D3DUSAGE_DYNAMIC) : DWORD(0)),
       D3DFORMAT(GFXD3D9IndexFormat[GFXIndexFormat16]), dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED,
       &mD3DBuffer, nullptr));
}

void GFXD3D9PrimitiveBuffer::shareWith(GFXD3D9PrimitiveBuffer* shared)
{
   mShared = shared;
   mD3DBuffer = shared ? shared->d3dBuffer() : nullptr;
}

// Takes over the caller's reference; none is added.
void GFXD3D9PrimitiveBuffer::adoptD3DBuffer(IDirect3DIndexBuffer9* buffer)
{
   releaseD3DBuffer();
   mD3DBuffer = buffer;
}

void GFXD3D9PrimitiveBuffer::releaseD3DBuffer()
{
   GFXD3D9Device::releaseD3DObject(mD3DBuffer);
}

void GFXD3D9PrimitiveBuffer::lock(U32 indexStart, U32 indexEnd, U16** indexPointer)
{
   if (mKind == GFXBufferKindVolatile && indexEnd > GFXD3D9Device::MaxDynamicCount)
   {
      // The shared buffer cannot hold them: the caller gets memory that is never drawn.
      Con::errorPrintf("GFXD3D9PrimitiveBuffer::lock - %u indices exceed the %u a volatile buffer can take",
                       indexEnd, U32(GFXD3D9Device::MaxDynamicCount));
      mRefusedLock = true;
      *indexPointer = static_cast<U16*>(mD3D9Device->refusedLockMemory(indexEnd * 2));
      return;
   }
   mRefusedLock = false;
   mLocked = true;
   DWORD flags = 0;
   U32 rangeStart = indexStart;
   U32 rangeEnd = indexEnd;
   if (mKind == GFXBufferKindDynamic)
      flags = D3DLOCK_DISCARD;
   else if (mKind == GFXBufferKindVolatile)
   {
      mShared = mD3D9Device->sharedIndexBuffer();
      const U32 handedOut = mShared->indexCount();
      // With 131000 handed out, 60 indices end at 131060 and fit below 131072, so they are
      // appended; no-overwrite promises that ranges still being drawn stay untouched. With 131061
      // handed out, the next 60 do not fit: discard gives fresh memory and writing restarts at 0.
      if (indexEnd + handedOut <= GFXD3D9Device::MaxDynamicCount)
      {
         mVolatileStart = handedOut;
         rangeStart = handedOut;
         rangeEnd = handedOut + indexEnd;
         flags = D3DLOCK_NOOVERWRITE;
      }
      else
      {
         // The shared buffer starts over.
         mVolatileStart = 0;
         rangeStart = 0;
         rangeEnd = indexEnd;
         flags = D3DLOCK_DISCARD;
      }
      mShared->setHandedOutCount(rangeEnd + 1);
      mD3DBuffer = mShared->d3dBuffer();
   }

   void* data = nullptr;
   // Offsets and sizes are in bytes, two per index. The caller gets null when there is no buffer
   // or the lock fails.
   if (!mD3DBuffer || FAILED(mD3DBuffer->Lock(rangeStart * 2, (rangeEnd - rangeStart) * 2, &data, flags)))
      data = nullptr;
   *indexPointer = static_cast<U16*>(data);
}

void GFXD3D9PrimitiveBuffer::unlock()
{
   // A refused lock never reached Direct3D, so there is nothing to unlock.
   if (mRefusedLock)
   {
      mRefusedLock = false;
      return;
   }
   if (mD3DBuffer)
      mD3DBuffer->Unlock();
   mLocked = false;
   // The Direct3D pointer stays for the draws.
   mShared = nullptr;
}

void GFXD3D9PrimitiveBuffer::prepare()
{
   mD3D9Device->applyIndexBuffer(this);
}

// A Direct3D 9 reset fails while default-pool buffers exist. Managed buffers survive it, and
// volatile ones fetch the shared pointer again at their next lock.
void GFXD3D9PrimitiveBuffer::releaseForReset()
{
   if (mKind == GFXBufferKindDynamic)
      releaseD3DBuffer();
   else if (mKind == GFXBufferKindVolatile)
      mD3DBuffer = nullptr;
}

void GFXD3D9PrimitiveBuffer::resurrect()
{
   // The new buffer has no contents; the indices must be written again.
   if (mKind == GFXBufferKindDynamic)
      createD3DBuffer();
}
