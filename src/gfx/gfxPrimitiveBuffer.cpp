/*
 * Sizes the primitive records at construction and leaves the index storage to the derived class;
 * allocate swaps whatever the reference held for a buffer the device makes.
 */
#include "gfx/gfxPrimitiveBuffer.h"

#include "gfx/gfxDevice.h"

GFXPrimitiveBuffer::GFXPrimitiveBuffer(GFXDevice* device, U32 indexCount, U32 primitiveCount,
                                       GFXBufferKind kind)
    : mDevice(device), mIndexCount(indexCount), mKind(kind)
{
   mPrimitives.setSize(primitiveCount);
}

String GFXPrimitiveBuffer::describe() const
{
   // The path is printed empty because no description is kept.
   return String::formatted("indexCount: %6d primCount: %6d refCount: %d path: %s", mIndexCount,
                            mPrimitives.size(), refCount(), "");
}

void GFXPrimBufferRef::allocate(GFXDevice* device, U32 indexCount, U32 primitiveCount, GFXBufferKind kind,
                                const String&)
{
   *this = device->newPrimitiveBuffer(indexCount, primitiveCount, kind);
}
