/*
 * Holds the part of a vertex buffer that does not depend on the back-end: its recorded size, kind
 * and layout, its description text, and allocation through a reference.
 */
#include "gfx/gfxVertexBuffer.h"

#include "gfx/gfxDevice.h"

GFXVertexBuffer::GFXVertexBuffer(GFXDevice* device, U32 vertexCount, const GFXVertFormat* format,
                                 U32 vertexSize, GFXBufferKind kind)
    : mDevice(device), mVertexCount(vertexCount), mVertexSize(vertexSize), mKind(kind)
{
   // Copied, so the caller's format need not outlive the buffer; a null format leaves a layout
   // without elements.
   if (format)
      mFormat.copyFrom(*format);
}

namespace
{
const char* kindName(GFXBufferKind kind)
{
   switch (kind)
   {
   case GFXBufferKindStatic:
      return "Static";
   case GFXBufferKindDynamic:
      return "Dynamic";
   case GFXBufferKindVolatile:
      return "Volatile";
   }
   return "Unknown";
}
} // namespace

String GFXVertexBuffer::describe() const
{
   return String::formatted("numVerts: %i vertSize: %i bufferType: %s", mVertexCount, mVertexSize,
                            kindName(mKind));
}

// The new buffer is made before the assignment releases the one held, so both can exist for a
// moment.
void GFXVertBufferRef::allocate(GFXDevice* device, U32 vertexCount, const GFXVertFormat* format,
                                U32 vertexSize, GFXBufferKind kind)
{
   // Queued draws go first: they may share the volatile buffer this one comes from.
   if (kind == GFXBufferKindVolatile)
      device->flushQueuedDraws();
   *this = device->newVertexBuffer(vertexCount, format, vertexSize, kind);
}
