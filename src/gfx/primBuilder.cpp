#include "gfx/primBuilder.h"

#include "core/util/vector.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"

#include <cstring>

namespace
{
struct Builder
{
   GFXPrimitiveType type = GFXTriangleList;
   bool started = false;
   GFXVertexColor color = GFXVertexColor(ColorI(255, 255, 255, 255));
   Point2F texCoord = Point2F(0.0f, 0.0f);
   Vector<GFXVertexPCT> vertices;
};

Builder& builder()
{
   static Builder b;
   return b;
}

/// The vertices each further primitive of the type needs, and the vertices a primitive needs in all.
U32 verticesPerPrimitive(GFXPrimitiveType type)
{
   switch (type)
   {
   case GFXPointList:
      return 1;
   case GFXLineList:
      return 2;
   case GFXTriangleList:
      return 3;
   default:
      return 1;
   }
}

U32 firstPrimitiveVertices(GFXPrimitiveType type)
{
   switch (type)
   {
   case GFXPointList:
      return 1;
   case GFXLineList:
   case GFXLineStrip:
      return 2;
   default:
      return 3;
   }
}

U32 primitiveCount(GFXPrimitiveType type, U32 vertexCount)
{
   const U32 first = firstPrimitiveVertices(type);
   if (vertexCount < first)
      return 0;
   switch (type)
   {
   case GFXPointList:
   case GFXLineList:
   case GFXTriangleList:
      return vertexCount / verticesPerPrimitive(type);
   default:
      return vertexCount - first + 1;
   }
}

/// The largest vertex count of one chunk: a whole number of primitives, and for triangle strips an
/// even count so that every chunk starts with the same winding.
U32 chunkLimit(GFXPrimitiveType type, U32 deviceLimit)
{
   U32 limit = ImmediatePrim::MaxChunkVertices;
   if (deviceLimit != 0 && deviceLimit < limit)
      limit = deviceLimit;
   const U32 per = verticesPerPrimitive(type);
   if (type == GFXPointList || type == GFXLineList || type == GFXTriangleList)
      limit -= limit % per;
   else if (type == GFXTriangleStrip)
      limit &= ~1u;
   return limit;
}

/// The generic shader the state block of the next draw asks for: a block that defines samplers
/// samples the stage-0 texture, multiplied by the vertex colour when it also enables vertex colour;
/// any other block, or none, draws the vertex colour alone.
U32 genericShaderFor(const GFXStateBlock* block)
{
   if (!block || !block->desc().samplersDefined)
      return 0;
   return block->desc().vertexColorEnable ? 2 : 1;
}

/// Locks a volatile buffer, copies 'count' vertices in (after 'lead' when one is given) and draws.
void drawChunk(GFXDevice* device, GFXPrimitiveType type, const GFXVertexPCT* lead, const GFXVertexPCT* src,
               U32 count)
{
   const U32 total = count + (lead ? 1 : 0);
   GFXVertBufferRef buffer;
   buffer.allocate(device, total, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindVolatile);
   if (!buffer)
      return;
   void* memory = nullptr;
   buffer->lock(0, total, &memory);
   if (!memory)
      return;
   GFXVertexPCT* out = static_cast<GFXVertexPCT*>(memory);
   if (lead)
      *out++ = *lead;
   std::memcpy(out, src, count * sizeof(GFXVertexPCT));
   buffer->unlock();
   device->bindVertexBuffer(buffer);
   device->drawPrims(type, 0, primitiveCount(type, total));
}
} // namespace

namespace ImmediatePrim
{
void start(GFXPrimitiveType type, U32 vertexRoom)
{
   Builder& b = builder();
   b.type = type;
   b.started = true;
   b.vertices.clear();
   b.vertices.reserve(vertexRoom);
}

void setTexCoord2f(F32 u, F32 v)
{
   builder().texCoord.set(u, v);
}

void setColorI(const ColorI& color)
{
   builder().color.set(color);
}

namespace
{
/// A channel 0..1 as a byte, × 255 plus 'bias' and truncated; out-of-range values are clamped.
U8 channelByte(F32 v, F32 bias)
{
   if (!(v > 0.0f))
      return 0;
   if (v >= 1.0f)
      return 255;
   return U8(v * 255.0f + bias);
}
} // namespace

void setColor3i(U8 r, U8 g, U8 b)
{
   setColorI(ColorI(r, g, b, 255));
}

void setColor3f(F32 r, F32 g, F32 b)
{
   setColorI(ColorI(channelByte(r, 0.0f), channelByte(g, 0.0f), channelByte(b, 0.0f), 255));
}

void setColor4f(F32 r, F32 g, F32 b, F32 a)
{
   setColorI(ColorI(channelByte(r, 0.0f), channelByte(g, 0.0f), channelByte(b, 0.0f), channelByte(a, 0.0f)));
}

void setColorF(const ColorF& color)
{
   setColorI(ColorI(channelByte(color.red, 0.5f), channelByte(color.green, 0.5f),
                    channelByte(color.blue, 0.5f), channelByte(color.alpha, 0.5f)));
}

void addVertex3f(F32 x, F32 y, F32 z)
{
   Builder& b = builder();
   if (!b.started)
      return;
   GFXVertexPCT v;
   v.point.set(x, y, z);
   v.color = b.color;
   v.texCoord = b.texCoord;
   b.vertices.push_back(v);
}

void addVertex2f(F32 x, F32 y)
{
   addVertex3f(x, y, 0.0f);
}

void addVertex2fv(const Point2F& point)
{
   addVertex3f(point.x, point.y, 0.0f);
}

void addVertex3fv(const Point3F& point)
{
   addVertex3f(point.x, point.y, point.z);
}

void finish(bool setGenericShaders)
{
   Builder& b = builder();
   GFXDevice* device = GFXDevice::get();
   const U32 count = b.vertices.size();
   const GFXPrimitiveType type = b.type;
   // Adding ends with the finish; the vertices stay, so a second finish draws them again.
   b.started = false;
   if (!device || primitiveCount(type, count) == 0)
      return;
   if (setGenericShaders)
      device->useGenericShader(genericShaderFor(device->nextStateBlock()));
   device->bindPrimitiveBuffer(nullptr);

   const U32 limit = chunkLimit(type, device->maxDynamicVertices());
   const GFXVertexPCT* all = b.vertices.address();
   // Strips continue from the last one (lines) or two (triangles) vertices of the previous chunk;
   // fans keep their centre and continue from the previous chunk's last vertex.
   U32 overlap = 0;
   if (type == GFXLineStrip || type == GFXTriangleFan)
      overlap = 1;
   else if (type == GFXTriangleStrip)
      overlap = 2;

   U32 next = 0;
   bool firstChunk = true;
   while (next < count)
   {
      const GFXVertexPCT* lead = nullptr;
      U32 from = next;
      U32 room = limit;
      if (!firstChunk)
      {
         from -= overlap;
         if (type == GFXTriangleFan)
         {
            lead = &all[0];
            room -= 1;
         }
      }
      U32 take = count - from;
      if (take > room)
         take = room;
      if (type == GFXPointList || type == GFXLineList || type == GFXTriangleList)
         take -= take % verticesPerPrimitive(type);
      if (primitiveCount(type, take + (lead ? 1 : 0)) == 0)
         break;
      drawChunk(device, type, lead, all + from, take);
      next = from + take;
      firstChunk = false;
   }
}
} // namespace ImmediatePrim
