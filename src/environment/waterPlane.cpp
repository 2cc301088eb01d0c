/*
 * Draws an endless level water surface and answers height, coverage and ray queries about it. On a
 * diffuse pass, submitRenderInstances refreshes the camera state and the water plane, rebuilds the
 * mesh if a grid setting or the frustum's shape has changed, and queues a render instance. The
 * mesh is laid out around a local origin and innerRender moves it under the camera, so a camera
 * that only moves or turns needs no rebuild. The grid setters leave the buffers alone: they raise
 * mGenerateVB, which the next submission acts on and clears.
 */
#include "environment/waterPlane.h"
#include "environment/localObject.h"

#include "gfx/gfxDevice.h"
#include "materials/matInstance.h"
#include "materials/processedMaterial.h"
#include "math/mLazyMatrixSet.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"

#include <cmath>

// mFrustum holds placeholder values until the first submission, which builds a mesh in any case
// because mHasMesh is still false.
WaterPlane::WaterPlane() : mFrustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF())
{
   LocalObject::makeLocal(this, StaticObjectType | WaterObjectType, true);
   mGenerateVB = true;
}

WaterPlane::~WaterPlane() = default;

bool WaterPlane::onAdd()
{
   if (!Parent::onAdd())
      return false;
   LocalObject::enterScene(this);
   placeFogPlane();
   return true;
}

void WaterPlane::onRemove()
{
   detachFromScene();
   Parent::onRemove();
}

void WaterPlane::placeFogPlane()
{
   // The normal points up and the distance is the negated height, so a plane at height 5 gives a
   // point at z = 7 the value 7 - 5 = 2, and points below the surface a negative one.
   mFogData.plane = PlaneF(0.0f, 0.0f, 1.0f, -transformRef().getPosition().z);
}

void WaterPlane::setTransform(const MatrixF& matrix)
{
   // Only the height moves an ocean.
   MatrixF placed;
   const Point3F current = transformRef().getPosition();
   // With the plane at (1, 2, 3), a matrix positioned at (7, 8, 9) moves it to (1, 2, 9); the
   // matrix's rotation and scale are dropped.
   placed.setPosition(Point3F(current.x, current.y, matrix.getPosition().z));
   Parent::setTransform(placed);
   useGlobalBounds();
   placeFogPlane();
}

void WaterPlane::setGridSize(S32 size)
{
   if (size == mGridSize)
      return;
   mGenerateVB = true;
   // The size counts cells along a side, so a side has one vertex more. 300 ends as 252 and 0 as
   // 1.
   mGridSize = size < 1 ? 1 : (size > MaxGridSize ? MaxGridSize : size);
   mGridSizeMinusOne = mGridSize - 1;
}

void WaterPlane::setGridElementSize(F32 size)
{
   // NaN equals nothing, itself included, so it gets past this test and reaches the clamp below.
   if (size == mGridElementSize)
      return;
   // An infinite cell would put the grid at infinity: it counts as the smallest, as NaN does.
   mGridElementSize = std::isfinite(size) && size >= 0.0001f ? size : 0.0001f;
   mGenerateVB = true;
}

// The camera's transform is deliberately not compared, since innerRender applies it afresh.
bool WaterPlane::frustumChanged(const ViewFrustum& frustum) const
{
   const MatrixF& offset = frustum.getProjectionOffset();
   const MatrixF& saved = mFrustum.getProjectionOffset();
   return frustum.getNearLeft() != mFrustum.getNearLeft() || frustum.getNearTop() != mFrustum.getNearTop() ||
          frustum.getNearBottom() != mFrustum.getNearBottom() ||
          frustum.getNearDist() != mFrustum.getNearDist() || frustum.getFarDist() != mFrustum.getFarDist() ||
          offset(0, 3) != saved(0, 3) || offset(1, 3) != saved(1, 3);
}

void WaterPlane::submitRenderInstances(SceneRenderState* state)
{
   if (!state || !state->isDiffusePass())
      return;
   GFXDevice* device = GFXDevice::get();
   RenderPassManager* pass = state->getRenderPass();
   if (!device || !pass)
      return;
   updateCameraState(state->getCameraPosition());
   mMatrixSet->setSceneView(device->worldMatrix());
   if (!mHasMesh || mGenerateVB || frustumChanged(state->getFrustum()))
   {
      // The frustum is saved before the projection is derived from it, and both change only here,
      // so the scene projection stays in step with the mesh.
      mFrustum = state->getFrustum();
      buildMesh(state);
      mGenerateVB = false;
      MatrixF projection;
      MathUtils::depthBiasedProjection(0.0001f, mFrustum, &projection, true);
      mMatrixSet->setSceneProjection(projection);
   }
   getWaterPlane(state->getCameraPosition(), mWaterPlane, mWaterPos);
   mFogData.plane = mWaterPlane;
   mPlaneReflector.refplane = mWaterPlane;
   updateUnderwaterEffect(state);

   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderInstType::Water().key();
   inst->sortKey = 0;
   inst->sortKey2 = 0;
   inst->renderDelegate =
       ObjectRenderInst::RenderDelegate(static_cast<WaterObject*>(this), &WaterObject::renderObject);
   pass->addInstance(inst);
}

void WaterPlane::buildMesh(const SceneRenderState* state)
{
   // Set before the buffers exist: mHasMesh records that a build was tried, not that it succeeded.
   // drawGeometry therefore tests the buffers itself.
   mMeshBuilds++;
   mHasMesh = true;
   const U32 c = U32(mGridSize);
   const F32 a = mGridElementSize;
   // Stopping at 99% of the far distance keeps the outer ring from being cut by the far plane.
   const F32 far = 0.99f * state->getFrustum().getFarDist();
   const F32 screenScale = state->getWorldToScreenScale().x;
   // A viewport 1920 wide with far = 990 and a scale of 960 gives 1980. A zero scale yields
   // infinity or NaN, which the next test replaces with the far distance.
   F32 halfWidth = F32(state->getViewport().extent.x) * far / screenScale;
   if (!std::isfinite(halfWidth) || halfWidth <= 0.0f)
      halfWidth = far;
   // Grid, ring and horizon strip in turn. For c = 101 that is 10404 + 404 + 102 = 10910 vertices,
   // and 2 * 101 * 106 = 21412 triangles. At c = 252 the count is 65270, which 16-bit indices
   // still reach; 253 would need 65782.
   mVertCount = (c + 1) * (c + 1) + 4 * c + (c + 1);
   mPrimCount = 2 * c * (c + 5);
   mIndxCount = mPrimCount * 3;

   GFXDevice* device = GFXDevice::get();
   mVertexBuffer = nullptr;
   mPrimBuffer = nullptr;
   if (!device)
      return;
   mVertexBuffer.allocate(device, mVertCount, WaterVertex::format(), sizeof(WaterVertex),
                          GFXBufferKindStatic);
   mPrimBuffer.allocate(device, mIndxCount, 1, GFXBufferKindStatic);
   if (!mVertexBuffer || !mPrimBuffer)
      return;
   WaterVertex* vertices = nullptr;
   mVertexBuffer->lock(0, mVertCount, reinterpret_cast<void**>(&vertices));
   if (!vertices)
      return;
   const GFXVertexColor color(mFogData.color);
   WaterVertex* vertex = vertices;
   // Appends one vertex. The index code below relies on the order of these calls, and their number
   // must match mVertCount.
   auto put = [&](F32 x, F32 y, F32 z, F32 horizon)
   {
      vertex->point.set(x, y, z);
      vertex->normal.set(0.0f, 0.0f, 1.0f);
      vertex->color = color;
      vertex->undulateData.set(x, y);
      vertex->horizonFactor.set(horizon, 0.0f, 0.0f, 0.0f);
      vertex++;
   };
   const F32 half = F32(c) * a * 0.5f;
   for (U32 j = 0; j <= c; j++)
      for (U32 k = 0; k <= c; k++)
         put(F32(k) * a - half, F32(j) * a - half, 0.0f, 0.0f);
   const Point2F corners[4] = {Point2F(-1, 1), Point2F(1, 1), Point2F(1, -1), Point2F(-1, -1)};
   const Point2F directions[4] = {Point2F(1, 0), Point2F(0, -1), Point2F(-1, 0), Point2F(0, 1)};
   // Each side leaves out its end corner, which the next side writes as its start, so the ring has
   // 4 * c vertices and no duplicates. It begins at the far left corner and runs clockwise seen
   // from above.
   for (U32 side = 0; side < 4; side++)
      for (U32 k = 0; k < c; k++)
      {
         const F32 along = F32(k) / F32(c);
         put(corners[side].x * halfWidth + directions[side].x * 2.0f * halfWidth * along,
             corners[side].y * far + directions[side].y * 2.0f * far * along, 0.0f, 0.0f);
      }
   // These x positions equal those of the ring's first side, so the strip can be joined to it
   // vertex by vertex, 50 units higher.
   for (U32 k = 0; k <= c; k++)
      put(-halfWidth + 2.0f * halfWidth * F32(k) / F32(c), far, 50.0f, 1.0f);
   mVertexBuffer->unlock();

   U16* indices = nullptr;
   mPrimBuffer->lock(0, mIndxCount, &indices);
   if (!indices)
      return;
   U16* index = indices;
   auto triangle = [&](U32 i0, U32 i1, U32 i2)
   {
      *index++ = U16(i0);
      *index++ = U16(i1);
      *index++ = U16(i2);
   };
   for (U32 r = 0; r < c; r++)
      for (U32 q = 0; q < c; q++)
      {
         // With c = 2 a row has 3 vertices, so r = 1, q = 0 gives d = 3 and the triangles (3, 6,
         // 7) and (3, 7, 4).
         const U32 d = r * (c + 1) + q;
         triangle(d, d + c + 1, d + c + 2);
         triangle(d, d + c + 2, d + 1);
      }
   const U32 firstRing = (c + 1) * (c + 1);
   const U32 lastRing = firstRing + 4 * c - 1;
   // The grid's border is walked from the same corner and in the same direction as the ring. For c
   // = 2 the starts are 6, 8, 2, 0 and the steps 1, -3, -1, 3, so the first side visits 6, 7, 8.
   const U32 gridStarts[4] = {c * (c + 1), c * (c + 2), c, 0};
   const S32 gridSteps[4] = {1, -S32(c + 1), -1, S32(c + 1)};
   U32 ring = firstRing;
   for (U32 side = 0; side < 4; side++)
   {
      S32 grid = S32(gridStarts[side]);
      for (U32 step = 0; step < c; step++)
      {
         // The last step of the fourth side wraps to the first ring vertex and closes the ring.
         const U32 nextRing = ring + 1 > lastRing ? firstRing : ring + 1;
         triangle(U32(grid), ring, nextRing);
         triangle(U32(grid), nextRing, U32(grid + gridSteps[side]));
         ring++;
         grid += gridSteps[side];
      }
   }
   // Only the ring's first side, the one ahead of the camera, carries the strip. Its last vertex
   // is the corner that begins the second side.
   U32 r = firstRing, h = firstRing + 4 * c;
   for (U32 step = 0; step < c; step++, r++, h++)
   {
      triangle(r, h, h + 1);
      triangle(r, h + 1, r + 1);
   }
   mPrimBuffer->unlock();
   GFXPrimitive& primitive = mPrimBuffer->primitives()[0];
   primitive.type = GFXTriangleList;
   primitive.numPrimitives = mPrimCount;
   primitive.numVertices = mVertCount;
}

void WaterPlane::innerRender(SceneRenderState* state)
{
   GFXDebugEventScope event(ColorF(0.0f, 0.0f, 1.0f, 1.0f), "WaterPlane_innerRender");
   // The grid follows the camera: centred under it, turned with its heading.
   const MatrixF& camera = state->getFrustum().getTransform();
   const Point3F forward = camera.getColumn(1);
   Point3F right(forward.y, -forward.x, 0.0f);
   // Looking straight up or down leaves no horizontal heading, and normalizing a zero vector would
   // give no usable axis.
   if (right.lenSquared() < 1e-12f)
      right.set(1.0f, 0.0f, 0.0f);
   right.normalize();
   MatrixF follow;
   follow.setColumn(0, right);
   // This is the heading flattened to the horizontal, so local +y, where the horizon strip lies,
   // always faces where the camera looks.
   follow.setColumn(1, Point3F(-right.y, right.x, 0.0f));
   follow.setColumn(2, Point3F(0.0f, 0.0f, 1.0f));
   const Point3F eye = state->getCameraPosition();
   follow.setPosition(Point3F(eye.x, eye.y, transformRef().getPosition().z));
   applyRenderTransform(follow);

   SceneData data;
   setupSceneData(state, data, &getRenderTransform());
   renderPasses(state, data, getRenderTransform());
}

void WaterPlane::drawGeometry()
{
   if (!mVertexBuffer || !mPrimBuffer)
      return;
   GFXDevice* device = GFXDevice::get();
   device->bindVertexBuffer(mVertexBuffer);
   device->bindPrimitiveBuffer(mPrimBuffer);
   device->drawIndexedPrims(GFXTriangleList, 0, 0, mVertCount, 0, mPrimCount);
}

void WaterPlane::setShaderParams(SceneRenderState* state, MatInstance* material, const HandleSet& handles)
{
   // Half the grid's width less half a cell: 100 * 1 * 0.5 = 50 by default, against a grid edge at
   // 50.5. It is set ahead of the parent call so that the parent works with the current value.
   mUndulateMaxDist = F32(mGridSizeMinusOne) * mGridElementSize * 0.5f;
   Parent::setShaderParams(state, material, handles);
   setSurfaceParams(material, handles, getRenderTransform(), mGridElementSize,
                    Point4F(getRenderTransform().getPosition().z, 0.0f, 0.0f, reflectionUnavailable()),
                    Point3F(0.0f, 0.0f, 1.0f));
}

void WaterPlane::getWaterPlane(const Point3F&, PlaneF& outPlane, Point3F& outPosition)
{
   outPosition = transformRef().getPosition();
   outPlane = PlaneF(0.0f, 0.0f, 1.0f, -outPosition.z);
}

bool WaterPlane::isUnderwater(const Point3F& point) const
{
   // The margin counts points slightly above the surface as under water: at height 5, z = 5.05 is
   // under and z = 5.2 is not.
   return point.z - transformRef().getPosition().z < 0.1f;
}

F32 WaterPlane::getSurfaceHeight(const Point2F&) const
{
   return transformRef().getPosition().z;
}

F32 WaterPlane::getWaterCoverage(const Box3F& box) const
{
   const F32 surface = transformRef().getPosition().z;
   // Written as a negation so that a NaN extent also counts as dry. Past this test a surface below
   // the box's top implies a positive box height, so the division is sound: a box from 3 to 7 with
   // the surface at 4 gives 0.25.
   if (!(box.minExtents.z < surface))
      return 0.0f;
   if (surface < box.maxExtents.z)
      return (surface - box.minExtents.z) / (box.maxExtents.z - box.minExtents.z);
   return 1.0f;
}

F32 WaterPlane::boxDistanceTo(const Point3F& point) const
{
   return isUnderwater(point) ? 0.0f : point.z - transformRef().getPosition().z;
}

bool WaterPlane::intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   const Point3F direction = end - start;
   if (std::fabs(direction.z) < 1e-6f)
      return false;
   // The surface is z = 0 here, so the segment must be given in the object's own space. From z = 4
   // to z = -4, t = -4 / -8 = 0.5. Nearly level segments were turned away above, as the division
   // would blow up.
   const F32 t = -start.z / direction.z;
   if (!(t >= 0.0f && t <= 1.0f))
      return false;
   info->t = t;
   info->object = this;
   info->point = start + direction * t;
   info->normal.set(0.0f, 0.0f, 1.0f);
   info->material = getMaterialInstance(WaterMat);
   return true;
}
