#pragma once

// GFXD3D9VertexBuffer: a vertex buffer of the Direct3D 9 device. Static buffers live in the managed
// pool, dynamic ones in the default pool (made again after a reset). Volatile buffers own nothing:
// each lock appends to one of the device's volatile pools, which are buffers of this class too,
// whose vertex count is the count used so far and which carry a full mark.

#include "gfx/gfxVertexBuffer.h"

#include <d3d9.h>

class GFXD3D9Device;

class GFXD3D9VertexBuffer : public GFXVertexBuffer
{
public:
   GFXD3D9VertexBuffer(GFXD3D9Device* device, U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                       GFXBufferKind kind);
   ~GFXD3D9VertexBuffer() override;

   /// Makes the Direct3D buffer: managed for static buffers, default pool for dynamic ones and the
   /// volatile pools (of 'vertexCapacity' vertices).
   bool createD3DBuffer(U32 vertexCapacity);
   void releaseD3DBuffer();

   void lock(U32 vertexStart, U32 vertexEnd, void** vertexPointer) override;
   void unlock() override;
   void releaseForReset() override;
   void resurrect() override;

   IDirect3DVertexBuffer9* d3dBuffer() const { return mD3DBuffer; }
   U32 volatileStart() const { return mVolatileStart; }
   U32 lockStart() const { return mLockStart; }
   U32 lockEnd() const { return mLockEnd; }

   // A volatile pool's bookkeeping.
   U32 usedCount() const { return mVertexCount; }
   void setUsedCount(U32 count) { mVertexCount = count; }
   bool isFull() const { return mFull; }
   void setFull(bool full) { mFull = full; }
   void setLockRange(U32 start, U32 end)
   {
      mLockStart = start;
      mLockEnd = end;
   }

private:
   GFXD3D9Device* mD3D9Device;
   IDirect3DVertexBuffer9* mD3DBuffer = nullptr;
   bool mOwnsBuffer = false;
   StrongRefPtr<GFXD3D9VertexBuffer> mPool;
   U32 mLockStart = 0;
   U32 mLockEnd = 0;
   U32 mVolatileStart = 0;
   bool mFull = false;
   /// The lock was refused and handed out frame scratch memory; the unlock has nothing to do.
   bool mRefusedLock = false;
};
