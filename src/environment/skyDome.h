#pragma once

// The 50 x 50 grid the scattering sky and the cloud layers draw their camera-centred domes on:
// its index buffer (two triangles a cell) and the grid coordinates of a vertex; and what the two
// cloud layers share: their shader, states and textures.

#include "gfx/gfxShader.h"
#include "gfx/gfxStateBlock.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class GFXDevice;
class GFXPrimBufferRef;
class MatrixF;
class SceneRenderState;
class GFXTexHandle;
class String;

namespace SkyDome
{
const U32 Side = 50;
const U32 VertexCount = Side * Side;
const U32 TriangleCount = (Side - 1) * (Side - 1) * 2;
const U32 IndexCount = TriangleCount * 3;

/// The grid coordinate of a vertex: -1 .. 1 across the columns (x) and rows (y).
inline Point2F gridPoint(U32 row, U32 column)
{
   return Point2F((F32(column) / F32(Side - 1) - 0.5f) * 2.0f, (F32(row) / F32(Side - 1) - 0.5f) * 2.0f);
}
/// The dome's curve at a grid coordinate: cos(|g|) - cos 1 - 0.01, 0 a little inside the edge.
F32 curve(const Point2F& grid);
/// A static index buffer of the grid's triangles (e, e+1, e+51) and (e, e+51, e+50) per cell.
void makeIndexBuffer(GFXDevice* device, GFXPrimBufferRef& buffer, const char* description);
/// Puts the device's world matrix round the camera (and, in a reflection, the scene's unclipped
/// projection into the device) and answers projection * view * world for the dome's draw. The
/// caller keeps the device's matrices to put back.
MatrixF cameraCentredModelView(SceneRenderState* state);
/// A cloud layer's shader with its constants and states (no culling, alpha blending, no depth test
/// or write, sampler 0 wrapping with linear filters).
struct CloudShader
{
   /// The shader of the named ShaderData for no macros; false (after "<owner>::onAdd - could not
   /// find <name>") without one or without a device.
   bool find(const char* owner, const char* name);
   GFXShaderConstHandle* handle(const char* name) const { return shader->handleByName(name); }
   /// Applies shader, constants and states and sets "$modelview" for the camera-centred dome. The
   /// caller keeps the device's matrices to put back.
   void begin(SceneRenderState* state);
   void end();

   GFXShaderRef shader;
   StrongRefPtr<GFXShaderConstBuffer> constants;
   GFXStateBlockRef states;
   GFXShaderConstHandle* modelView = nullptr;
};
/// The named image as a static diffuse texture; the warning texture when the name is empty or
/// names nothing that loads.
GFXTexHandle loadCloudTexture(const String& name, const char* description);
} // namespace SkyDome
