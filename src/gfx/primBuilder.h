#pragma once

// ImmediatePrim: builds one primitive vertex by vertex and draws it through the current device's
// volatile vertex buffers, for code that draws a few lines or triangles without keeping buffers of
// its own. Vertices are GFXVertexPCT with the colour and texture coordinate last set. A long
// primitive is drawn in chunks of whole primitives, each at most 0x20000 vertices (and no more than
// the device takes in one volatile draw); strips and fans repeat the vertices that join the chunks.
// Main thread only: there is one primitive under construction per process.

#include "gfx/gfxEnums.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

namespace ImmediatePrim
{
/// Starts a primitive of the type with room for 'vertexRoom' vertices (more may be added; the room
/// only avoids growth). A primitive that was started and not finished is dropped. The colour and
/// texture coordinate stay as they were.
void start(GFXPrimitiveType type, U32 vertexRoom);
/// The colour of the vertices added from now on; starts opaque white.
void setColorI(const ColorI& color);
/// Opaque, from bytes.
void setColor3i(U8 r, U8 g, U8 b);
/// Opaque; channels 0..1, each × 255 and truncated to a byte.
void setColor3f(F32 r, F32 g, F32 b);
/// Channels 0..1, each × 255 and truncated to a byte.
void setColor4f(F32 r, F32 g, F32 b, F32 a);
/// Channels 0..1, each × 255 and rounded to the nearest byte.
void setColorF(const ColorF& color);
/// The texture coordinate of the vertices added from now on; starts at (0, 0).
void setTexCoord2f(F32 u, F32 v);
void addVertex2f(F32 x, F32 y);
void addVertex2fv(const Point2F& point);
void addVertex3f(F32 x, F32 y, F32 z);
void addVertex3fv(const Point3F& point);
/// Draws the primitive with the device's current state and no index buffer; with
/// 'setGenericShaders' a generic shader is bound first, chosen from the state block of the draw:
/// texture (kind 1) or texture times vertex colour (kind 2) when the block defines samplers,
/// vertex colour alone (kind 0) otherwise. Without a device, or with too few vertices for one
/// primitive, nothing is drawn. Vertices added after it are ignored until the next start; a
/// second finish draws the same vertices again.
void finish(bool setGenericShaders = true);

/// The vertices of one chunk at most, before the device's own limit.
const U32 MaxChunkVertices = 0x20000;
} // namespace ImmediatePrim
