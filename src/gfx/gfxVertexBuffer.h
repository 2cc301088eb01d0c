#pragma once

// Vertex buffers: device resources made by GFXDevice::newVertexBuffer and held through
// GFXVertBufferRef.

#include "core/util/refBase.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"
#include "gfx/gfxVertexFormat.h"

class GFXDevice;

class GFXVertexBuffer : public StrongRefBase, public GFXResource
{
public:
   GFXVertexBuffer(GFXDevice* device, U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                   GFXBufferKind kind);

   /// Locks vertices [vertexStart, vertexEnd) for writing.
   virtual void lock(U32 vertexStart, U32 vertexEnd, void** vertexPointer) = 0;
   virtual void unlock() = 0;

   /// "numVerts: %i vertSize: %i bufferType: %s".
   String describe() const override;

   GFXDevice* device() const { return mDevice; }
   U32 vertexCount() const { return mVertexCount; }
   U32 vertexSize() const { return mVertexSize; }
   GFXBufferKind kind() const { return mKind; }
   const GFXVertFormat& format() const { return mFormat; }
   /// The address the latest lock returned.
   void* lockedVertexPointer() const { return mLockedVertexPointer; }

protected:
   GFXDevice* mDevice;
   U32 mVertexCount;
   U32 mVertexSize;
   GFXBufferKind mKind;
   GFXVertFormat mFormat;
   void* mLockedVertexPointer = nullptr;
};

/// One strong reference to a vertex buffer.
class GFXVertBufferRef : public StrongRefPtr<GFXVertexBuffer>
{
public:
   using StrongRefPtr<GFXVertexBuffer>::StrongRefPtr;
   using StrongRefPtr<GFXVertexBuffer>::operator=;

   /// Holds a new buffer of the device (or nothing when the device makes none).
   void allocate(GFXDevice* device, U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                 GFXBufferKind kind);
};
