#pragma once

// GFXD3D9PrimitiveBuffer: an index buffer of 16-bit indices. Static buffers live in the managed
// pool, dynamic ones in the default pool (made again after a reset); volatile ones own nothing and
// take each lock's room in the device's shared index buffer, which is itself a buffer of this class
// whose index count counts the indices handed out since it last started over.

#include "gfx/gfxPrimitiveBuffer.h"

#include <d3d9.h>

class GFXD3D9Device;

class GFXD3D9PrimitiveBuffer : public GFXPrimitiveBuffer
{
public:
   GFXD3D9PrimitiveBuffer(GFXD3D9Device* device, U32 indexCount, U32 primitiveCount, GFXBufferKind kind);
   ~GFXD3D9PrimitiveBuffer() override;

   /// Makes the Direct3D buffer of a static or dynamic buffer; false when Direct3D refuses.
   bool createD3DBuffer();
   /// Shares the device's shared index buffer (volatile buffers).
   void shareWith(GFXD3D9PrimitiveBuffer* shared);

   void lock(U32 indexStart, U32 indexEnd, U16** indexPointer) override;
   void unlock() override;
   void prepare() override;
   void releaseForReset() override;
   void resurrect() override;

   IDirect3DIndexBuffer9* d3dBuffer() const { return mD3DBuffer; }
   /// Takes over a Direct3D buffer made elsewhere (the device's shared buffer).
   void adoptD3DBuffer(IDirect3DIndexBuffer9* buffer);
   void releaseD3DBuffer();
   /// The first index of the last volatile lock inside the shared buffer.
   U32 volatileStart() const { return mVolatileStart; }
   bool isLocked() const { return mLocked; }
   void setHandedOutCount(U32 count) { mIndexCount = count; }

private:
   GFXD3D9Device* mD3D9Device;
   IDirect3DIndexBuffer9* mD3DBuffer = nullptr;
   StrongRefPtr<GFXD3D9PrimitiveBuffer> mShared;
   U32 mVolatileStart = 0;
   bool mLocked = false;
   /// The lock was refused and handed out frame scratch memory; the unlock has nothing to do.
   bool mRefusedLock = false;
};
