#pragma once

// Index buffers of 16-bit indices with their primitive records: device resources made by
// GFXDevice::newPrimitiveBuffer and held through GFXPrimBufferRef.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"
#include "gfx/gfxStructs.h"

class GFXDevice;

class GFXPrimitiveBuffer : public StrongRefBase, public GFXResource
{
public:
   /// Holds 'primitiveCount' default primitive records.
   GFXPrimitiveBuffer(GFXDevice* device, U32 indexCount, U32 primitiveCount, GFXBufferKind kind);

   /// Locks indices [indexStart, indexEnd) for writing.
   virtual void lock(U32 indexStart, U32 indexEnd, U16** indexPointer) = 0;
   virtual void unlock() = 0;
   /// Gets ready for the draws that follow (GFXDevice::applyPrimitiveBuffer).
   virtual void prepare() = 0;

   /// "indexCount: %6d primCount: %6d refCount: %d path: %s".
   String describe() const override;

   GFXDevice* device() const { return mDevice; }
   U32 indexCount() const { return mIndexCount; }
   U32 primitiveCount() const { return mPrimitives.size(); }
   GFXBufferKind kind() const { return mKind; }
   GFXPrimitive* primitives() { return mPrimitives.address(); }
   const GFXPrimitive* primitives() const { return mPrimitives.address(); }

protected:
   GFXDevice* mDevice;
   U32 mIndexCount;
   GFXBufferKind mKind;
   Vector<GFXPrimitive> mPrimitives;
};

/// One strong reference to a primitive buffer.
class GFXPrimBufferRef : public StrongRefPtr<GFXPrimitiveBuffer>
{
public:
   using StrongRefPtr<GFXPrimitiveBuffer>::StrongRefPtr;
   using StrongRefPtr<GFXPrimitiveBuffer>::operator=;

   /// Holds a new buffer of the device (or nothing when the device makes none); the description
   /// is not kept.
   void allocate(GFXDevice* device, U32 indexCount, U32 primitiveCount, GFXBufferKind kind,
                 const String& description = String());
};
