// Drawing a river: the low-detail quads built with the slices, the per-frame batching of segments
// into near and far runs, the near runs' detailed mesh, the shader constants and the water plane.

#include "environment/river.h"

#include "gfx/gfxDevice.h"
#include "materials/matInstance.h"
#include "math/mLazyMatrixSet.h"
#include "math/mathUtils.h"
#include "renderBins/renderBinManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cmath>

// Needs the slices and segments to be in place. Besides the flat quads it fixes each segment's
// rows, columns and counts, which makeBatches uses to cut runs and fillNearMesh uses to lay out
// vertices, so it has to run again whenever slices or segments change.
void River::buildLowDetail(F32 subdivideLength)
{
   // Columns across every segment; a grid of one segment stays within one near batch's vertices
   // (at least one row), whatever widths the nodes hold.
   const U32 maxColumns = MaxBatchVertices / 2 - 1;
   // The 0.1 start gives a usable width when there are no nodes or their widths are zero.
   F32 widest = 0.1f;
   for (const RiverNode& node : mNodes)
      widest = std::max(widest, node.width);
   // A width of 10 at a subdivide length of 3 gives ceil(3.33) = 4 columns. The division is done
   // in F64 and tested before the cast to U32, as converting an out-of-range value would be
   // undefined.
   const F64 columns = std::ceil(F64(widest) / F64(subdivideLength));
   // Written as a negated test so that NaN, which fails every comparison, also lands in the capped
   // branch, as does the infinity from a subdivide length of zero.
   if (!(columns <= F64(maxColumns)))
   {
      warnAboutSelf("a width of %g at SubdivideLength %g needs more than %u columns, using %u", widest,
                    subdivideLength, maxColumns, maxColumns);
      mColumnCount = maxColumns;
   }
   else
      mColumnCount = std::max(1u, U32(columns));

   // The column cap keeps mColumnCount + 1 within half of MaxBatchVertices, so this division gives
   // at least 2 and maxRows is at least 1.
   const U32 maxRows = MaxBatchVertices / (mColumnCount + 1) - 1;
   bool rowsCut = false;
   for (RiverSegment& segment : mSegments)
   {
      const F32 length = (mSlices[segment.slice1].centre - mSlices[segment.slice0].centre).len();
      // Two slices at the same place have no length to divide and get a single row.
      const F64 rows = length > 0.0f ? std::ceil(F64(length) / F64(subdivideLength)) : 1.0;
      // One column count for the whole river makes the vertices on an edge shared by two segments
      // coincide, which avoids cracks there.
      segment.columns = mColumnCount;
      if (!(rows <= F64(maxRows)))
      {
         rowsCut = true;
         segment.rows = maxRows;
      }
      else
         segment.rows = std::max(1u, U32(rows));
      // A grid of 3 rows and 4 columns has 4 * 5 = 20 vertices and 3 * 4 * 2 = 24 triangles.
      segment.vertexCount = (segment.rows + 1) * (segment.columns + 1);
      segment.triangleCount = segment.rows * segment.columns * 2;
   }
   if (rowsCut)
      warnAboutSelf("segments longer than %u rows of SubdivideLength %g are meshed in %u rows", maxRows,
                    subdivideLength, maxRows);

   // texCoordV is the distance in meters along the centres from the first slice: gaps of 5 and 7
   // give 0, 5 and 12. Both meshes read it, so the texture coordinates agree between near and far.
   F32 distance = 0.0f;
   for (U32 k = 0; k < mSlices.size(); k++)
   {
      if (k > 0)
         distance += (mSlices[k].centre - mSlices[k - 1].centre).len();
      mSlices[k].texCoordV = distance;
   }

   const GFXVertexColor color(mFogData.color);
   mLowVertices.setSize(mSlices.size() * 2);
   for (U32 k = 0; k < mSlices.size(); k++)
   {
      const RiverSlice& slice = mSlices[k];
      for (U32 side = 0; side < 2; side++)
      {
         WaterVertex& vertex = mLowVertices[k * 2 + side];
         vertex.point = side == 0 ? slice.left : slice.right;
         vertex.normal = slice.normal;
         vertex.color = color;
         // The first value is the signed distance from the centre line, half the width either way.
         // fillNearMesh gets the same numbers at its edges from (u - 0.5) * width.
         vertex.undulateData.set(side == 0 ? -slice.width * 0.5f : slice.width * 0.5f, slice.texCoordV);
         vertex.horizonFactor.set(0.0f, 0.0f, 0.0f, 0.0f);
      }
   }
   mLowIndices.setSize(mSegments.size() * 6);
   for (U32 k = 0; k < mSegments.size(); k++)
   {
      // Segment k joins slices k and k + 1, whose left and right vertices are 2k, 2k + 1, 2k + 2
      // and 2k + 3. Segment 3 gives the triangles 6, 8, 9 and 6, 9, 7. The highest index has to
      // fit in 16 bits.
      const U16 b = U16(2 * k);
      const U16 triangles[6] = {b, U16(b + 2), U16(b + 3), b, U16(b + 3), U16(b + 1)};
      std::copy(triangles, triangles + 6, &mLowIndices[k * 6]);
   }

   // Without a device the grid sizes and the arrays in memory are still made; the upload is all
   // that is skipped.
   GFXDevice* device = GFXDevice::get();
   if (!device || mSegments.empty())
      return;
   mLowVertexBuffer.allocate(device, mLowVertices.size(), WaterVertex::format(), sizeof(WaterVertex),
                             GFXBufferKindStatic);
   mLowIndexBuffer.allocate(device, mLowIndices.size(), 0, GFXBufferKindStatic);
   if (!mLowVertexBuffer || !mLowIndexBuffer)
      return;
   void* vertices = nullptr;
   mLowVertexBuffer->lock(0, mLowVertices.size(), &vertices);
   if (vertices)
      std::copy(mLowVertices.begin(), mLowVertices.end(), static_cast<WaterVertex*>(vertices));
   mLowVertexBuffer->unlock();
   U16* indices = nullptr;
   mLowIndexBuffer->lock(0, mLowIndices.size(), &indices);
   if (indices)
      std::copy(mLowIndices.begin(), mLowIndices.end(), indices);
   mLowIndexBuffer->unlock();
}

// Walks the segments in river order and groups neighbours on the same side of the LOD distance.
// Near, near, far, near gives the near runs 0-1 and 3 and the far run 2. A run has to be
// contiguous because it is drawn as one range of vertices and indices.
void River::makeBatches(const Point3F& camera)
{
   mNearBatches.clear();
   mFarBatches.clear();
   const F32 nearSquared = mLowLODDistance * mLowLODDistance;
   RiverRenderBatch* open = nullptr;
   bool openNear = false;
   for (U32 i = 0; i < mSegments.size(); i++)
   {
      const RiverSegment& segment = mSegments[i];
      const RiverSlice& s0 = mSlices[segment.slice0];
      const RiverSlice& s1 = mSlices[segment.slice1];
      // The distance is to the segment's surface, taken as two triangles sharing the diagonal from
      // s0.left to s1.right, so a camera over the middle of a long segment counts as close even
      // when both slices are far off.
      const F32 squared =
          std::min(MathUtils::squaredDistancePointTriangle(s0.left, s1.left, s1.right, camera),
                   MathUtils::squaredDistancePointTriangle(s0.left, s1.right, s0.right, camera));
      const bool near = squared < nearSquared;
      // A near run is cut where the next segment would take its batch past what 16-bit indices
      // relative to the batch address.
      const bool fits = !open || !near || open->vertexCount + segment.vertexCount <= MaxBatchVertices;
      // Far runs are not cut for size: they draw from the fixed low-detail buffers, whose indices
      // count from the start of the whole river.
      if (!open || near != openNear || !fits)
      {
         Vector<RiverRenderBatch>& list = near ? mNearBatches : mFarBatches;
         list.push_back(RiverRenderBatch());
         // Points into a vector that may move when it grows, so it is taken again after every
         // push_back.
         open = &list.last();
         open->firstSegment = i;
         openNear = near;
      }
      open->lastSegment = i;
      if (near)
      {
         open->vertexCount += segment.vertexCount;
         open->triangleCount += segment.triangleCount;
      }
   }
}

// Sums in 64 bits so that a long river cannot wrap round and appear to fit. The outputs are
// clamped to 32 bits and are fit for allocation when the result is true; vertices and indices are
// both held to MaxDetailVertices.
bool River::nearMeshSize(U32* vertices, U32* triangles) const
{
   U64 vertexTotal = 0, triangleTotal = 0;
   for (const RiverRenderBatch& batch : mNearBatches)
      for (U32 i = batch.firstSegment; i <= batch.lastSegment; i++)
      {
         vertexTotal += mSegments[i].vertexCount;
         triangleTotal += mSegments[i].triangleCount;
      }
   *vertices = U32(std::min<U64>(vertexTotal, 0xFFFFFFFFu));
   *triangles = U32(std::min<U64>(triangleTotal, 0xFFFFFFFFu));
   return vertexTotal <= MaxDetailVertices && triangleTotal * 3 <= MaxDetailVertices;
}

// Both arrays must have the room nearMeshSize reported. The vertices of all near runs are written
// first and then the indices, walking batches and segments in the same order, which is what makes
// the indices match.
void River::fillNearMesh(WaterVertex* vertices, U16* indices)
{
   const GFXVertexColor color(mFogData.color);
   U32 vertexCount = 0;
   for (RiverRenderBatch& batch : mNearBatches)
   {
      batch.startVertex = vertexCount;
      batch.vertexCount = 0;
      for (U32 i = batch.firstSegment; i <= batch.lastSegment; i++)
      {
         const RiverSegment& segment = mSegments[i];
         const RiverSlice& s0 = mSlices[segment.slice0];
         const RiverSlice& s1 = mSlices[segment.slice1];
         // The Top plane's normal points down into the water, so it is negated to give the surface
         // normal.
         const PlaneF& top = segment.planes[RiverSegment::Top];
         const Point3F normal(-top.x, -top.y, -top.z);
         // The first row of a segment lies on the last row of the one before it and takes that
         // one's normal, which hides a lighting seam inside the batch. The batch's first segment
         // uses its own.
         const PlaneF& joined = mSegments[i > batch.firstSegment ? i - 1 : i].planes[RiverSegment::Top];
         const Point3F joinedNormal(-joined.x, -joined.y, -joined.z);
         for (U32 r = 0; r <= segment.rows; r++)
         {
            // buildLowDetail gives every segment at least one row and one column, so neither this
            // division nor the one for u is by zero.
            const F32 v = F32(r) / F32(segment.rows);
            const Point3F left = s0.left * (1.0f - v) + s1.left * v;
            const Point3F right = s0.right * (1.0f - v) + s1.right * v;
            const F32 width = s0.width * (1.0f - v) + s1.width * v;
            const F32 texV = s0.texCoordV * (1.0f - v) + s1.texCoordV * v;
            for (U32 q = 0; q <= segment.columns; q++, vertexCount++)
            {
               const F32 u = F32(q) / F32(segment.columns);
               WaterVertex& vertex = vertices[vertexCount];
               vertex.point = left * (1.0f - u) + right * u;
               vertex.normal = r == 0 ? joinedNormal : normal;
               vertex.color = color;
               vertex.undulateData.set((u - 0.5f) * width, texV);
               vertex.horizonFactor.set(0.0f, 0.0f, 0.0f, 0.0f);
            }
         }
         batch.vertexCount += segment.vertexCount;
      }
   }

   U32 indexCount = 0;
   for (RiverRenderBatch& batch : mNearBatches)
   {
      batch.startIndex = indexCount;
      batch.indexCount = 0;
      batch.triangleCount = 0;
      // Indices count from the batch's first vertex: it is drawn from there.
      U32 base = 0;
      for (U32 i = batch.firstSegment; i <= batch.lastSegment; i++)
      {
         const RiverSegment& segment = mSegments[i];
         for (U32 r = 0; r < segment.rows; r++)
            for (U32 q = 0; q < segment.columns; q++)
            {
               // With base 0 and 4 columns, row 1, column 2 gives a = 7 and b = 12, hence the
               // triangles 7, 12, 13 and 7, 13, 8: the same winding as the low-detail quads.
               const U32 a = base + r * (segment.columns + 1) + q;
               const U32 b = a + segment.columns + 1;
               const U32 cell[6] = {a, b, b + 1, a, b + 1, a + 1};
               for (U32 corner : cell)
                  indices[indexCount++] = U16(corner);
               batch.indexCount += 6;
               batch.triangleCount += 2;
            }
         base += segment.vertexCount;
      }
   }
}

// Either both buffers end up filled or both are null, and drawGeometry takes null to mean that the
// near runs are skipped. Far runs do not depend on the outcome.
void River::meshNearBatches()
{
   U32 vertexTotal = 0, triangleTotal = 0;
   GFXDevice* device = GFXDevice::get();
   if (!device || !nearMeshSize(&vertexTotal, &triangleTotal) || vertexTotal == 0)
   {
      mHighVertices = nullptr;
      mHighIndices = nullptr;
      return;
   }
   // Volatile because the near set follows the camera and the mesh is written again for each
   // render.
   mHighVertices.allocate(device, vertexTotal, WaterVertex::format(), sizeof(WaterVertex),
                          GFXBufferKindVolatile);
   mHighIndices.allocate(device, triangleTotal * 3, 0, GFXBufferKindVolatile);
   if (!mHighVertices || !mHighIndices)
   {
      mHighVertices = nullptr;
      mHighIndices = nullptr;
      return;
   }
   void* vertices = nullptr;
   U16* indices = nullptr;
   mHighVertices->lock(0, vertexTotal, &vertices);
   mHighIndices->lock(0, triangleTotal * 3, &indices);
   if (vertices && indices)
      fillNearMesh(static_cast<WaterVertex*>(vertices), indices);
   mHighIndices->unlock();
   mHighVertices->unlock();
   // Both buffers are unlocked before this, whichever lock failed; dropping them keeps unwritten
   // contents from being drawn.
   if (!vertices || !indices)
   {
      mHighVertices = nullptr;
      mHighIndices = nullptr;
   }
}

void River::innerRender(SceneRenderState* state)
{
   GFXDebugEventScope event(ColorF(0.0f, 0.0f, 1.0f, 1.0f), "River_innerRender");
   // Slices are already in world space, so the object transform is identity. It is static because
   // its address is passed to setupSceneData.
   static const MatrixF identity;
   SceneData data;
   setupSceneData(state, data, &identity);
   data.wireframe = data.wireframe || smShowWireframe;
   makeBatches(state->getCameraPosition());
   // The batches have to be made before this test, which reads them.
   if (!smShowRiver || (mNearBatches.empty() && mFarBatches.empty()))
      return;
   // Without near runs the previous detailed buffers may stay, harmlessly: drawGeometry then has
   // no near batch to loop over.
   if (!mNearBatches.empty())
      meshNearBatches();
   GFXDevice* device = GFXDevice::get();
   // The viewport, projection and world matrix are put back after the passes so that what is drawn
   // next does not inherit the water's.
   const RectI viewport = device->viewport();
   device->pushWorldMatrix();
   const MatrixF projection = device->projectionMatrix();
   renderPasses(state, data, identity);
   device->setProjectionMatrix(projection);
   device->popWorldMatrix();
   device->applyViewport(viewport);
}

void River::drawGeometry()
{
   GFXDevice* device = GFXDevice::get();
   if (mLowVertexBuffer && mLowIndexBuffer && !mFarBatches.empty())
   {
      device->bindVertexBuffer(mLowVertexBuffer);
      device->bindPrimitiveBuffer(mLowIndexBuffer);
      for (const RiverRenderBatch& batch : mFarBatches)
      {
         // For segments 3 to 5 this draws from vertex 6, 8 vertices (slices 3 to 6), starting at
         // index 18, with 6 triangles.
         const U32 o = batch.firstSegment, t = batch.lastSegment;
         device->drawIndexedPrims(GFXTriangleList, 0, 2 * o, 2 * (t - o) + 4, 6 * o, 2 * (t - o + 1));
         mDrawCalls++;
      }
   }
   if (mHighVertices && mHighIndices)
   {
      device->bindVertexBuffer(mHighVertices);
      device->bindPrimitiveBuffer(mHighIndices);
      for (const RiverRenderBatch& batch : mNearBatches)
      {
         // The batch's first vertex is passed as the base because its indices restart at zero.
         device->drawIndexedPrims(GFXTriangleList, batch.startVertex, 0, batch.vertexCount, batch.startIndex,
                                  batch.triangleCount);
         mDrawCalls++;
      }
   }
}

void River::setShaderParams(SceneRenderState* state, MatInstance* material, const HandleSet& handles)
{
   // Set before the parent's call so that the parent works with the current distance. Undulation
   // then ends where the flat far quads begin, without a step between them.
   mUndulateMaxDist = mLowLODDistance;
   Parent::setShaderParams(state, material, handles);
   const PlaneF& reflected = mPlaneReflector.refplane;
   setSurfaceParams(material, handles, MatrixF(), 1.0f,
                    Point4F(mWaterPos.z, 0.0f, 1000.0f, reflectionUnavailable()),
                    Point3F(reflected.x, reflected.y, reflected.z));
}

// The position follows the camera, being the nearest point on the centre line, while the normal is
// averaged over the whole river and so does not swing as the camera moves.
void River::getWaterPlane(const Point3F& camera, PlaneF& outPlane, Point3F& outPosition)
{
   if (mSegments.empty())
   {
      // Without segments the plane is level, through the first node (the origin without nodes).
      outPosition = mNodes.empty() ? Point3F(0.0f, 0.0f, 0.0f) : mNodes[0].position;
      outPlane = PlaneF(0.0f, 0.0f, 1.0f, -outPosition.z);
      return;
   }
   F32 nearest = 0.0f;
   Point3F up(0.0f, 0.0f, 0.0f);
   for (U32 i = 0; i < mSegments.size(); i++)
   {
      const RiverSegment& segment = mSegments[i];
      Point3F point;
      MathUtils::nearestPointOnSegment(&point, mSlices[segment.slice0].centre, mSlices[segment.slice1].centre,
                                       camera);
      const F32 squared = (point - camera).lenSquared();
      if (i == 0 || squared < nearest)
      {
         nearest = squared;
         outPosition = point;
      }
      const PlaneF& top = segment.planes[RiverSegment::Top];
      // Subtracting the downward Top normals adds up the surface normals. Segments count equally
      // whatever their length, and normalizing later makes dividing by their number unnecessary.
      up -= Point3F(top.x, top.y, top.z);
   }
   Point3F normal = mReflectNormalUp ? Point3F(0.0f, 0.0f, 1.0f) : up;
   normal.normalize();
   // Chosen so that the plane equation is zero at outPosition: a level surface at height 5 gets a
   // distance of -5.
   outPlane = PlaneF(normal, -mDot(normal, outPosition));
}

void River::updateUnderwaterEffect(SceneRenderState* state)
{
   if (state)
   {
      // The fog plane is refreshed before the parent's call. Without a state there is no camera,
      // and the earlier plane stays.
      Point3F position;
      getWaterPlane(state->getCameraPosition(), mFogData.plane, position);
   }
   Parent::updateUnderwaterEffect(state);
}
