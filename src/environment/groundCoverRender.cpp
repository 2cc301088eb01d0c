// Drawing of the ground cover: billboard batches through the foliage material, shapes one draw per
// element with a detail level by distance, and the debug cells. The same entry point moves the grid
// once per normal pass.

#include "environment/groundCover.h"

#include "console/simEvents.h"
#include "environment/groundCoverCell.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexFormat.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "math/mPoint4.h"
#include "math/mAngAxis.h"
#include "math/mQuat.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
/// The 44-byte billboard vertex: position, terrain normal, colour with the corner in alpha, and
/// (width, height, type, wind amplitude).
struct BillboardVertex
{
   // The fields sit at bytes 0, 12, 24 and 28, and billboardFormat must list its elements in the
   // same order.
   Point3F point;
   Point3F normal;
   GFXVertexColor color;
   Point4F texCoord;
};
// The size is also the stride given to the vertex buffer, so a new or padded field has to be
// matched in the format.
static_assert(sizeof(BillboardVertex) == 44, "the billboard vertex is 44 bytes");

// Adding 0.5 before the cut rounds to the nearest byte, so 0.5 becomes 128. The clamp comes before
// the narrowing to U8, because 1.2 gives 306, which would otherwise wrap round instead of stopping
// at 255.
U8 colorByte(F32 value)
{
   return U8(std::clamp(S32(value * 255.0f + 0.5f), 0, 255));
}
} // namespace

const GFXVertFormat* GroundCover::billboardFormat()
{
   // Built on the first call and kept for the life of the program, so buffers may hold on to the
   // returned pointer.
   static const GFXVertFormat format = []
   {
      GFXVertFormat built;
      built.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::NORMAL, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::COLOR, GFXDeclTypeColor);
      built.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat4, 0);
      return built;
   }();
   return &format;
}

// The output must have room for four vertices per billboard, and first plus count must not pass
// the end of the list. The four vertices share the element's position and differ in corner number
// and wind amplitude, so the spreading into a quad is left to the shader.
void GroundCover::fillBillboardVertices(const Vector<GroundCoverElement>& billboards, U32 first, U32 count,
                                        void* out)
{
   BillboardVertex* vertex = static_cast<BillboardVertex*>(out);
   for (U32 i = first; i < first + count; i++)
   {
      const GroundCoverElement& element = billboards[i];
      for (U32 corner = 0; corner < 4; corner++, vertex++)
      {
         *vertex = BillboardVertex();
         vertex->point = element.position;
         vertex->normal = element.normal;
         // The alpha byte holds the raw corner number 0 to 3 and is not scaled like the colours.
         vertex->color.set(ColorI(colorByte(element.color.red), colorByte(element.color.green),
                                  colorByte(element.color.blue), U8(corner)));
         // Corners 0 and 1 get no wind amplitude, so one edge of the billboard is anchored while
         // corners 2 and 3 can sway.
         vertex->texCoord.set(element.size[0], element.size[1], F32(element.type),
                              corner < 2 ? 0.0f : element.windAmplitude);
      }
   }
}

// Splits the billboards into the fewest batches that respect the limit, as evenly as possible.
// With a limit of 100, 250 billboards need 3 batches, and the remainder of 1 goes to the first:
// 84, 83, 83. Filling and drawing both call this with the cell's count, which keeps buffer b and
// count b in step.
Vector<U32> GroundCover::batchCounts(U32 billboards)
{
   Vector<U32> counts;
   if (billboards == 0)
      return counts;
   const U32 batches = (billboards + MaxBillboardsPerBatch - 1) / MaxBillboardsPerBatch;
   for (U32 b = 0; b < batches; b++)
      counts.push_back(billboards / batches + (b < billboards % batches ? 1u : 0u));
   return counts;
}

// Returns -1 when the box lies behind a single plane, 0 when it is in front of the planes tested,
// and otherwise a bit for each plane that cuts it: cuts by planes 0 and 2 give 5. A box near a
// corner of the frustum can be outside without being behind one plane, and it then counts as cut.
S32 GroundCover::testPlanes(const PlaneF* planes, U32 planeCount, const Box3F& box, F32 epsilon)
{
   S32 result = 0;
   // The result has one bit per plane, so 32 is the limit.
   const U32 count = std::min(planeCount, 32u);
   for (U32 i = 0; i < count; i++)
   {
      const PlaneF& plane = planes[i];
      // The signs of the plane's normal pick the corner lying furthest along it. If even that
      // corner is behind the plane, so is the whole box, and two corners are enough instead of
      // eight.
      const Point3F farthest(plane.x > 0.0f ? box.maxExtents.x : box.minExtents.x,
                             plane.y > 0.0f ? box.maxExtents.y : box.minExtents.y,
                             plane.z > 0.0f ? box.maxExtents.z : box.minExtents.z);
      const Point3F nearest(plane.x > 0.0f ? box.minExtents.x : box.maxExtents.x,
                            plane.y > 0.0f ? box.minExtents.y : box.maxExtents.y,
                            plane.z > 0.0f ? box.minExtents.z : box.maxExtents.z);
      if (plane.distToPlane(farthest) <= -epsilon)
         return -1;
      if (plane.distToPlane(nearest) < 0.0f)
         result |= S32(1u << i);
   }
   return result;
}

void GroundCover::rebuildBuffers(GroundCoverCell* cell)
{
   const U32 n = cell->billboards.size();
   // An empty cell keeps its old buffers; renderBillboards checks the billboard list before it
   // uses them.
   if (n == 0)
      return;
   const Vector<U32> counts = batchCounts(n);
   cell->vertexBuffers.setSize(counts.size());
   GFXDevice* device = GFXDevice::get();
   U32 first = 0;
   for (U32 b = 0; b < counts.size(); b++)
   {
      const U32 c = counts[b];
      GFXVertBufferRef& buffer = cell->vertexBuffers[b];
      // A buffer that is large enough is reused, which saves allocations when a pooled cell gets
      // new elements. It may then hold more vertices than the batch has, so drawing takes its size
      // from the batch count.
      if (device && (!buffer || buffer->vertexCount() < 4 * c))
         buffer.allocate(device, 4 * c, billboardFormat(), sizeof(BillboardVertex), GFXBufferKindStatic);
      if (buffer)
      {
         void* vertices = nullptr;
         buffer->lock(0, 4 * c, &vertices);
         if (vertices)
            fillBillboardVertices(cell->billboards, first, c, vertices);
         buffer->unlock();
      }
      // Advances even when the buffer is missing, so the following batches still get their own
      // elements.
      first += c;
   }
}

void GroundCover::renderBillboards(SceneRenderState* state, GroundCoverCell* cell)
{
   // The upload waits until the cell is first drawn, so cells outside the view cost no buffer
   // work.
   if (cell->buffersStale)
   {
      rebuildBuffers(cell);
      cell->buffersStale = false;
   }
   RenderPassManager* pass = state->getRenderPass();
   if (cell->billboards.empty() || cell->vertexBuffers.empty() || !pass)
      return;
   const Vector<U32> counts = batchCounts(cell->billboards.size());
   // The instance keeps the address of this matrix after the function returns, so it cannot be a
   // plain local. Identity is right because the vertices hold world positions.
   static const MatrixF identity;
   for (U32 b = 0; b < counts.size() && b < cell->vertexBuffers.size(); b++)
   {
      if (!cell->vertexBuffers[b])
         continue;
      const U32 c = counts[b];
      MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
      inst->clear();
      inst->type = RenderInstType::Mesh().key();
      inst->materialInstance = mMatInst;
      inst->vertexBuffer = cell->vertexBuffers[b].get();
      // Batches share one index buffer and each has its own vertex buffer, so the start index and
      // start vertex are 0 for each of them.
      inst->primitiveBuffer = indexBuffer();
      inst->objectToWorld = &identity;
      inst->worldToCamera = &pass->sceneMatrixRef(false);
      inst->projection = &pass->sceneMatrixRef(true);
      const PassStateKey& key = mMatInst->passStateKey(0);
      // The shader id fills the upper 32 bits, so instances sort by shader first and by the
      // material's key within it.
      inst->sortKey = (U64(key.shaderId) << 32) | U64(mMatInst->sortKey(0));
      inst->sortKey2 = 0;
      // Built in memory taken from the pass, because the queued instance refers to it after this
      // call; it is not deleted here.
      GFXPrimitive* primitive = new (pass->allocBytes(sizeof(GFXPrimitive))) GFXPrimitive;
      primitive->type = GFXTriangleList;
      primitive->startIndex = 0;
      primitive->startVertex = 0;
      primitive->minIndex = 0;
      primitive->numPrimitives = 2 * c;
      primitive->numVertices = 4 * c;
      inst->primitive = primitive;
      if (mMatInst->isForwardLit())
      {
         LightQuery query(4);
         // The sphere around the cell's box has half the diagonal as its radius: a box of 10 by 10
         // by 5 has a diagonal of 15 and a radius of 7.5.
         query.init(cell->areaBox.getCenter(), cell->areaBox.getExtents().len() * 0.5f);
         query.getLights(inst->lights, 8);
      }
      pass->addInstance(inst);
      smRenderedBatches++;
      smRenderedBillboards += S32(c);
   }
   smRenderedCells++;
}

// Shapes are drawn here straight away, unlike billboards, which are queued. A null frustum means
// that the cell is wholly in view, and the test per element is left out.
U32 GroundCover::renderShapes(SceneRenderState* state, GroundCoverCell* cell, const TSRenderOptions& options,
                              const ViewFrustum* frustum)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return 0;
   const Point3F camera = state->getCameraTransform().getPosition();
   U32 drawn = 0;
   for (const GroundCoverElement& element : cell->shapes)
   {
      TSShapeInstance* shape = mShapeInstances[element.type];
      if (!shape)
         continue;
      if (frustum && testPlanes(frustum->getPlanes(), ViewFrustum::PlaneCount, element.box) == -1)
         continue;
      MatrixF world;
      world.set(EulerAnglesF(0.0f, 0.0f, element.rotation));
      world.setPosition(element.position);
      world.scale(Point3F(element.size[0], element.size[1], element.size[2]));
      device->setWorldMatrix(world);
      const F32 distance = std::max((camera - element.position).len(), 0.01f);
      const F32 largest = std::max({element.size[0], element.size[1], element.size[2]});
      // Dividing by the largest scale makes big elements keep their detail for longer: size 2 at
      // 20 metres picks the detail of size 1 at 10 metres. The floor of 0.01 above keeps the
      // distance over zero.
      shape->pickDetailForDistance(state, largest > 0.0f ? distance / largest : distance);
      shape->draw(options);
      drawn++;
   }
   return drawn;
}

void GroundCover::submitRenderInstances(SceneRenderState* state)
{
   if (!state)
      return;
   const bool shadowPass = state->isShadowPass();
   const bool reflectPass = state->isReflectPass();
   if (state->isDiffusePass())
      smRenderedCells = smRenderedBillboards = smRenderedBatches = smRenderedShapes = 0;
   if ((reflectPass && mReflectRadiusScale <= 0.0f) || (shadowPass && !mShapesCastShadows))
      return;

   // Held until the function returns, because renderShapes overwrites the device's world matrix.
   GFXMatrixStateGuard guard;
   if (!shadowPass)
   {
      // A held position more than 0.01 from the origin on some axis is taken as the sign that a
      // frustum has been stored before. Shadow passes skip this block and go on with the stored
      // one.
      const Point3F& held = mCuller.getPosition();
      const bool culledBefore = held.x * held.x > 0.0001f || held.y * held.y > 0.0001f || held.z * held.z > 0.0001f;
      if (!mDebugLockFrustum || !culledBefore)
         mCuller = state->getFrustum();
   }
   // Runs before the drawing, so the loops below see the moved grid. Reflection and shadow passes
   // use the cells as they stand.
   if (state->isDiffusePass())
      updateGrid(mCuller);

   if (!shadowPass && mMatInst && mMatInst->isValid() && !mDebugNoBillboards)
   {
      mCuller.setFarDistance(mRadius);
      const F32 scale = reflectPass ? mReflectRadiusScale : 1.0f;
      const F32 seconds = F32(Sim::currentTime()) * 0.001f;
      // These values stay in the object because setConsts reads them later, when the queued
      // billboards are drawn.
      mShaderValues.fadeParams.set(scale * mFadeRadius, scale * mRadius);
      mShaderValues.windDirection = mWindDirection;
      mShaderValues.gustInfo.set(mWindGustLength, seconds * mWindGustFrequency, mWindGustStrength);
      mShaderValues.turbulenceInfo.set(seconds * mWindTurbulenceFrequency, mWindTurbulenceStrength);
      for (U32 i = 0; i < MAX_COVERTYPES; i++)
         mShaderValues.typeRects[i] = mBillboardRects[i];

      const MatrixF& camera = state->getCameraTransform();
      Point3F right = camera.getColumn(0);
      Point3F forward = camera.getColumn(1);
      Point3F up = camera.getColumn(2);
      F32 angle;
      // The angle lies between the camera's up axis and its level heading: 90 degrees when looking
      // level, 60 when looking 30 degrees down. Looking straight up or down leaves no heading to
      // normalise, so the angle is set to 90 or 0 degrees.
      if (forward.x * forward.x > 0.0001f || forward.y * forward.y > 0.0001f)
      {
         Point3F flat(forward.x, forward.y, 0.0f);
         flat.normalize();
         angle = std::acos(std::clamp(mDot(up, flat), -1.0f, 1.0f));
      }
      else
         angle = forward.z >= 0.0f ? 1.5707964f : 0.0f;
      const F32 tilt = mMaxBillboardTiltAngle * 3.1415927f / 180.0f;
      // With a limit of 20 degrees, looking 30 degrees down gives 60, which is below 70, so the
      // world's up axis turned by 20 degrees replaces the camera's. Looking 10 degrees down gives
      // 80 and keeps the camera's axis.
      if (angle < 1.5707964f - tilt)
      {
         RotationQuatF rotation;
         rotation.setFromAngAxis(AngAxisF(right, tilt));
         rotation.rotatePoint(Point3F(0.0f, 0.0f, 1.0f), &up);
      }
      mShaderValues.cameraRight = right;
      mShaderValues.cameraUp = up;

      const PlaneF* planes = mCuller.getPlanes();
      for (GroundCoverCell* cell : mCellGrid)
         if (cell && testPlanes(planes, ViewFrustum::PlaneCount, cell->renderBounds) != -1)
            renderBillboards(state, cell);
   }

   if (!mDebugNoShapes)
   {
      LightQuery query(4);
      TSRenderOptions options;
      options.sceneState = state;
      // The options hold the address of the query, so the init call per cell in the loop changes
      // the lights without building the options again.
      options.lightQuery = &query;
      // Replaces the billboard distance set above, and must come before the planes are fetched.
      mCuller.setFarDistance(mShapeCullRadius);
      const PlaneF* planes = mCuller.getPlanes();
      for (GroundCoverCell* cell : mCellGrid)
      {
         if (!cell)
            continue;
         const S32 test = testPlanes(planes, ViewFrustum::PlaneCount, cell->renderBounds);
         if (test == -1)
            continue;
         smRenderedCells++;
         query.init(cell->renderBounds.getCenter(), cell->renderBounds.getExtents().len() * 0.5f);
         smRenderedShapes += S32(renderShapes(state, cell, options, test != 0 ? &mCuller : nullptr));
      }
   }

   if (mDebugRenderCells)
      if (RenderPassManager* pass = state->getRenderPass())
      {
         ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
         inst->clear();
         inst->type = RenderInstType::Editor().key();
         inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &GroundCover::renderCellDebug);
         pass->addInstance(inst);
      }
}

// Called through the delegate when the queued instance is drawn. The boxes are tested against
// depth but do not write it.
void GroundCover::renderCellDebug(ObjectRenderInst*, SceneRenderState*, MatInstance*)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!draw)
      return;
   GFXRenderStateDesc desc;
   desc.setDepthTest(true, false);
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.fillMode = GFXFillWireframe;
   const PlaneF* planes = mCuller.getPlanes();
   for (GroundCoverCell* cell : mCellGrid)
   {
      if (!cell || !cell->hasElements() || testPlanes(planes, ViewFrustum::PlaneCount, cell->renderBounds) == -1)
         continue;
      draw->drawCubeShape(desc, cell->renderBounds.getExtents(), cell->renderBounds.getCenter(),
                          ColorI(0, 255, 0, 255));
   }
}
