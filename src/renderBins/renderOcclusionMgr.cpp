/*
 * Draws a box or sphere for each occlusion request and wraps the draw in the request's queries, so
 * that the request's owner can compare visible pixels with total pixels. renderElements() builds
 * the shared geometry and state blocks on first need through initGeometry(), then walks the list
 * and hands each request to renderRequest(). The vertex buffer is bound by the loop and not by
 * renderRequest(), so the right shape must be bound before each call. The volumes are unit shapes,
 * placed and sized by the world matrix alone.
 */
#include "renderBins/renderOcclusionMgr.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mSphereTessellation.h"

#include <cstring>

IMPLEMENT_CONOBJECT(RenderOcclusionMgr);
DefineSimCreateExport(RenderOcclusionMgr);
SIM_REF_TYPE(RenderOcclusionMgr);
ConsoleDocClass(RenderOcclusionMgr,
                "@brief Draws the box and sphere volumes of occlusion requests between their queries: "
                "one counts the pixels that pass the depth test, the other every pixel of the "
                "volume.\n\n"
                "@ingroup RenderBin\n");

bool RenderOcclusionMgr::smDebugRender = false;

namespace
{
/// The colour of the volumes, seen only when they are drawn for debugging.
const ColorI kVolumeColor(1, 0, 1, 1);

// Returns an empty reference when the allocation fails, and an unfilled buffer when the lock
// yields no memory.
GFXVertBufferRef fillBuffer(GFXDevice* device, const Point3F* points, U32 count)
{
   GFXVertBufferRef buffer;
   buffer.allocate(device, count, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
   void* memory = nullptr;
   if (!buffer)
      return buffer;
   buffer->lock(0, count, &memory);
   if (!memory)
      return buffer;
   GFXVertexPC* vertices = static_cast<GFXVertexPC*>(memory);
   for (U32 i = 0; i < count; i++)
   {
      vertices[i].point = points[i];
      vertices[i].color.set(kVolumeColor);
   }
   buffer->unlock();
   return buffer;
}

// Each bit of the index picks a side: 4 for x, 2 for y, 1 for z. Index 6 has bits 4 and 2 set and
// gives (0.5, 0.5, -0.5).
Point3F cubeCorner(U32 i)
{
   return Point3F((i & 4) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 1) ? 0.5f : -0.5f);
}
} // namespace

// Zeroes the base part as well, leaving null pointers and a box shape. This works only while the
// struct holds plain data: a member with its own constructor or a virtual method would be
// overwritten.
void OccluderRenderInst::clear()
{
   std::memset(static_cast<void*>(this), 0, sizeof(OccluderRenderInst));
}

RenderOcclusionMgr::RenderOcclusionMgr() : Parent(RenderInstType::Occluder().name().chars(), 1.0f, 1.0f) {}

RenderOcclusionMgr::~RenderOcclusionMgr() = default;

void RenderOcclusionMgr::consoleInit()
{
   Con::bindTypedVariable("$RenderOcclusionMgr::debugRender", TypeBool, &smDebugRender,
                          "@brief A debugging feature which renders the occlusion volumes to the scene.\n"
                          "@see RenderOcclusionMgr\n@ingroup RenderBin\n");
}

void RenderOcclusionMgr::boxCorners(Point3F out[36])
{
   // Each row lists one face's corners in order around its edge, as indices for cubeCorner(). The
   // first row holds the even indices, which is the face at z = -0.5.
   static const U32 faces[6][4] = {{0, 4, 6, 2}, {0, 2, 3, 1}, {0, 1, 5, 4},
                                   {3, 2, 6, 7}, {7, 6, 4, 5}, {3, 7, 5, 1}};
   // Both halves of a face keep the face's winding, so the culling mode treats them alike.
   for (U32 f = 0; f < 6; f++)
   {
      const U32* q = faces[f];
      // Splits the face along the diagonal between its second and fourth corner. The row {0, 4, 6,
      // 2} becomes the triangles 0, 4, 2 and 4, 6, 2.
      const U32 order[6] = {q[0], q[1], q[3], q[1], q[2], q[3]};
      for (U32 i = 0; i < 6; i++)
         out[f * 6 + i] = cubeCorner(order[i]);
   }
}

void RenderOcclusionMgr::initGeometry()
{
   GFXDevice* device = GFXDevice::get();
   GFXRenderStateDesc desc;
   desc.setBlending(false, desc.blendSrc, desc.blendDest, desc.blendOp);
   desc.setCulling(GFXCullCCW);
   desc.setDepthTest(true, false);
   // One description is changed step by step, and each state block takes it as it stands at that
   // moment, so the order matters. The debug and query states differ only in colour writes; the
   // last one also drops the depth test.
   mDebugState = device->stateBlockFor(desc);
   desc.setColorWrites(false, false, false, false);
   mQueryState = device->stateBlockFor(desc);
   desc.setDepthTest(false, false);
   mQueryNoDepthState = device->stateBlockFor(desc);

   Point3F box[36];
   boxCorners(box);
   mBoxBuffer = fillBuffer(device, box, 36);

   // The tessellation is static, so it is built once and shared by all bins of this class.
   static SphereTessellation octahedron(8);
   const SphereTessellation::Level& level = octahedron.detailLevel(1);
   Vector<Point3F> corners;
   corners.reserve(level.numTriangles * 3);
   for (U32 i = 0; i < level.numTriangles; i++)
   {
      corners.push_back(level.triangles[i].a);
      corners.push_back(level.triangles[i].b);
      corners.push_back(level.triangles[i].c);
   }
   // Corners are stored three per triangle without an index buffer, so this count matches the
   // buffer's length divided by three.
   mSpherePrimCount = level.numTriangles;
   mSphereBuffer = fillBuffer(device, corners.address(), corners.size());
}

void RenderOcclusionMgr::renderElements(SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   // The list must not be empty further down, where its first element picks the buffer to bind.
   if (mElementList.empty() || !device)
      return;

   device->beginDebugEvent(ColorI(76, 76, 76, 255), "RenderOcclusionMgr_Render");
   // The box buffer stands for all the geometry: while it is empty, everything is built again at
   // the next render.
   if (!mBoxBuffer)
      initGeometry();
   device->clearShaders();

   // Tracks which shape is bound, so a run of requests of the same shape binds its buffer once.
   // The cast relies on the bin holding nothing but occluder requests.
   bool sphereBound = static_cast<const OccluderRenderInst*>(mElementList.first().inst)->isSphere;
   device->bindVertexBuffer(sphereBound ? mSphereBuffer.get() : mBoxBuffer.get());
   for (const MainSortElem& element : mElementList)
   {
      const OccluderRenderInst* request = static_cast<const OccluderRenderInst*>(element.inst);
      if (request->isSphere != sphereBound)
      {
         sphereBound = request->isSphere;
         device->bindVertexBuffer(sphereBound ? mSphereBuffer.get() : mBoxBuffer.get());
      }
      renderRequest(device, request);
   }
   device->endDebugEvent();
}

void RenderOcclusionMgr::renderRequest(GFXDevice* device, const OccluderRenderInst* request)
{
   device->pushWorldMatrix();
   MatrixF transform = request->orientation ? *request->orientation : MatrixF();
   // Replaces any translation in the orientation matrix. An unrotated box with scale (2, 4, 6) at
   // (10, 0, 0) then spans x from 9 to 11, y from -2 to 2 and z from -3 to 3.
   transform.setPosition(request->position);
   transform.scale(request->scale);
   device->multiplyWorld(transform);
   // The replacement shader takes the transform when it is bound, so it is bound per volume.
   device->useGenericShader(0);

   // A box is 6 faces of 2 triangles, hence 12.
   const U32 primitives = request->isSphere ? mSpherePrimCount : 12;
   // Debug drawing changes only the colour writes, so the query counts the same pixels either way.
   device->applyStateBlock(smDebugRender ? mDebugState.get() : mQueryState.get());
   // A request without this query still has its volume drawn.
   if (request->query)
      request->query->begin();
   device->drawPrims(GFXTriangleList, 0, primitives);
   if (request->query)
      request->query->stop();
   // Draws the same triangles again with the depth test off, giving the total to compare with. If
   // the first query counts 300 pixels and this one 1200, a quarter of the volume is visible.
   if (request->pixelCountQuery)
   {
      device->applyStateBlock(mQueryNoDepthState.get());
      request->pixelCountQuery->begin();
      device->drawPrims(GFXTriangleList, 0, primitives);
      request->pixelCountQuery->stop();
   }
   // Pairs with the push at the top; without it each volume would inherit the transforms of those
   // before it.
   device->popWorldMatrix();
}
