/*
 * Builds and draws the flat grid of a box of water and answers where that water is. A new scale or
 * cell size only raises mGenerateVB; the next innerRender then runs setupVBIB, which settles the
 * cell size, cuts the grid into slabs of rows and has fillBlock write the buffers of each. Drawing
 * goes through the base class, whose renderPasses calls back into setShaderParams once and into
 * drawGeometry for each pass. The queries for height, coverage, distance and rays never touch the
 * mesh: they work from the box, the transform and the scale, so they answer before anything has
 * been drawn.
 */
#include "environment/waterBlock.h"
#include "environment/localObject.h"

#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "materials/matInstance.h"
#include "materials/processedMaterial.h"
#include "renderBins/renderBinManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
/// The most vertices one block's mesh may have in all: 64 slabs of 65536.
const U64 kMaxMeshVertices = 4194304;

/// Vertices a row and rows for a scale and cell size (the row capped at its maximum).
void gridDimensions(F32 scaleX, F32 scaleY, F32 size, U32& width, U32& height)
{
   // One vertex more than there are cells, a part cell counting as whole: 100 over 5 gives 21, 102
   // over 5 gives 22. The size must be above 0. The results stay in F64 until they are compared
   // with the limits, because casting a value too large for U32 is undefined.
   const F64 columns = std::ceil(F64(scaleX) / F64(size)) + 1.0;
   const F64 rows = std::ceil(F64(scaleY) / F64(size)) + 1.0;
   // The cap lets two full rows fit into one slab (2 x 32768 = 65536). With a wider row the slab
   // loop in setupVBIB would get one row a slab and never move on.
   width = columns > F64(WaterBlock::MaxRowWidth) ? WaterBlock::MaxRowWidth : U32(columns);
   height = rows > 4294967295.0 ? 0xFFFFFFFFu : U32(rows);
}

bool finiteNonNegative(F32 value)
{
   return std::isfinite(value) && value >= 0.0f;
}
} // namespace

WaterBlock::WaterBlock()
{
   LocalObject::makeLocal(this, StaticObjectType | WaterObjectType, true);
   // Over the unit box this makes 100 by 100 by 10 of water with its surface 5 above the bottom;
   // with the default cell of 5 the mesh has 21 x 21 vertices.
   mObjScale.set(100.0f, 100.0f, 10.0f);
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   mGenerateVB = true;
}

WaterBlock::~WaterBlock() = default;

bool WaterBlock::onAdd()
{
   if (!Parent::onAdd())
      return false;
   updateWorldBounds();
   attachToScene();
   return true;
}

void WaterBlock::onRemove()
{
   freeBlocks();
   detachFromScene();
   Parent::onRemove();
}

void WaterBlock::onStaticFieldModified(const char* fieldName, const char* value)
{
   Parent::onStaticFieldModified(fieldName, value);
   // setGridElementSize stores the size without raising the flag, so a write to the field marks
   // the mesh as stale here.
   if (fieldName && compareTextNoCase(fieldName, "gridElementSize") == 0)
      mGenerateVB = true;
}

void WaterBlock::inspectPostApply()
{
   Parent::inspectPostApply();
   Point3F scale = getScale();
   // Each side is raised to at least one cell, so a scale of 3 with cells of 5 becomes 5. An
   // unchanged scale is not set again.
   scale.x = std::max(scale.x, mGridElementSize);
   scale.y = std::max(scale.y, mGridElementSize);
   if (scale != getScale())
      setScale(scale);
}

void WaterBlock::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   // The fog plane stays level however the block is turned: at height 12 it is (0, 0, 1) with d =
   // -12. Drawing replaces it with the plane from getWaterPlane.
   mFogData.plane.x = 0.0f;
   mFogData.plane.y = 0.0f;
   mFogData.plane.z = 1.0f;
   mFogData.plane.d = -transformRef().getPosition().z;
}

void WaterBlock::setScale(const Point3F& scale)
{
   // A copy is kept and the scale is read again after the parent has run, so the mesh is rebuilt
   // only when the stored value really changed.
   const Point3F before = getScale();
   Parent::setScale(scale);
   if (getScale() != before)
      mGenerateVB = true;
}

void WaterBlock::setGridElementSize(F32 size)
{
   const Point3F& scale = getScale();
   const F32 smaller = std::min(scale.x, scale.y);
   // Written as a negation so that a NaN is caught as well. With a scale of (100, 40), a size of 0
   // becomes 40 here and a size of 50 becomes 40 in the next test.
   if (!(size >= 0.001f))
   {
      warnAboutSelf("gridSize cannot be <= 0, clamping to scale");
      size = smaller;
   }
   if (scale.x < size || scale.y < size)
   {
      warnAboutSelf("gridSize cannot be > scale.  Your scale is (%g, %g) and your gridsize is %g", scale.x,
                    scale.y, size);
      size = smaller;
   }
   mGridElementSize = size;
}

void WaterBlock::freeBlocks()
{
   mBlocks.clear();
   mWidth = 0;
   mHeight = 0;
}

void WaterBlock::setupVBIB()
{
   freeBlocks();
   // Counts every attempt, including those that return below without a single slab.
   mMeshBuilds++;
   const Point3F& scale = getScale();
   // A scale that is no number or below zero has no surface to build.
   if (!finiteNonNegative(scale.x) || !finiteNonNegative(scale.y))
      return;
   // The scale may have shrunk since the size was set, so the rule is applied again. The clamped
   // size is written back to the field and stays there for later builds.
   if (mGridElementSize > scale.x || mGridElementSize > scale.y)
   {
      const F32 smaller = std::min(scale.x, scale.y);
      warnAboutSelf("gridElementSize %g is larger than scale (%g, %g), clamping gridElementSize to %g",
                    mGridElementSize, scale.x, scale.y, smaller);
      mGridElementSize = smaller;
   }
   // Keeps a size of zero or NaN away from the division in gridDimensions.
   if (!(mGridElementSize > 0.0f))
      return;

   U32 width = 0, height = 0;
   gridDimensions(scale.x, scale.y, mGridElementSize, width, height);
   // The product needs 64 bits, since the height alone can fill a U32.
   if (U64(width) * U64(height) > kMaxMeshVertices)
   {
      // Coarser cells until the mesh fits: start from the size that would fit exactly and widen.
      const F32 requested = mGridElementSize;
      // The square root gives the cell at which area over cell area equals the limit, but the
      // extra row and column can still push it over. Scale 8192 x 8192 with cells of 1 starts at
      // 4, which gives 2049 x 2049 = 4198401 vertices, just too many; one step to 4.04 gives 2029
      // x 2029 = 4116841, which fits.
      F32 size =
          std::max(mGridElementSize, F32(std::sqrt(F64(scale.x) * F64(scale.y) / F64(kMaxMeshVertices))));
      gridDimensions(scale.x, scale.y, size, width, height);
      while (U64(width) * U64(height) > kMaxMeshVertices)
      {
         size *= 1.01f;
         gridDimensions(scale.x, scale.y, size, width, height);
      }
      mGridElementSize = size;
      warnAboutSelf("gridElementSize %g needs more than %u vertices, raising gridElementSize to %g",
                    requested, U32(kMaxMeshVertices), size);
   }
   mWidth = width;
   mHeight = height;
   if (height <= 1)
      return;

   // At least 2, thanks to the cap on the width; a width of 21 gives 3120 rows.
   const U32 rowsPerBlock = MaxBlockVertices / width;
   U32 firstRow = 0;
   U32 end = 0;
   do
   {
      U32 rows = height - firstRow;
      if (rows == 1)
         rows = 2;
      rows = std::min(rows, rowsPerBlock);
      Block block;
      block.firstRow = firstRow;
      block.rows = rows;
      block.vertexCount = rows * width;
      block.triangleCount = (rows - 1) * (width - 1) * 2;
      // Stored before it is filled, so that only counts are copied and the buffers are made in the
      // stored slab.
      mBlocks.push_back(block);
      fillBlock(mBlocks.last());
      end = firstRow + rows;
      // The next slab starts on the last row of this one, so the surface has no gap between them.
      // Height 4 with two rows a slab gives rows 0-1, 1-2 and 2-3.
      firstRow = end - 1;
   } while (end < height);
}

void WaterBlock::fillBlock(Block& block)
{
   GFXDevice* device = GFXDevice::get();
   // Without a device, or when a buffer cannot be had, the slab keeps its counts but no complete
   // mesh.
   if (!device)
      return;
   const Point3F& scale = getScale();
   const F32 size = mGridElementSize;
   const GFXVertexColor color(ColorI(31, 56, 64, 127));
   block.vertices.allocate(device, block.vertexCount, WaterVertex::format(), sizeof(WaterVertex),
                           GFXBufferKindStatic);
   block.indices.allocate(device, block.triangleCount * 3, 1, GFXBufferKindStatic);
   if (!block.vertices || !block.indices)
      return;
   WaterVertex* vertex = nullptr;
   block.vertices->lock(0, block.vertexCount, reinterpret_cast<void**>(&vertex));
   if (!vertex)
      return;
   for (U32 j = 0; j < block.rows; j++)
   {
      // Rows are numbered over the whole grid, so the row two slabs share gets the same positions
      // in both. The last row is pulled back to the edge: at scale 102 with cells of 5, row 21
      // would lie at 54 and is put at 51.
      const F32 y = std::min(scale.y * 0.5f, F32(block.firstRow + j) * size - scale.y * 0.5f);
      for (U32 k = 0; k < mWidth; k++, vertex++)
      {
         const F32 x = std::min(scale.x * 0.5f, F32(k) * size - scale.x * 0.5f);
         vertex->point.set(x, y, 0.0f);
         vertex->normal.set(0.0f, 0.0f, 1.0f);
         vertex->color = color;
         vertex->undulateData.set(x, y);
         vertex->horizonFactor.set(0.0f, 0.0f, 0.0f, 0.0f);
      }
   }
   block.vertices->unlock();

   U16* index = nullptr;
   block.indices->lock(0, block.triangleCount * 3, &index);
   if (!index)
      return;
   for (U32 j = 0; j + 1 < block.rows; j++)
      for (U32 k = 0; k + 1 < mWidth; k++)
      {
         // Each cell gives two triangles, clockwise seen from above: at width 21 the first cell is
         // 0, 21, 1 and 21, 22, 1. Indices count from the start of the slab, whose 65536 vertices
         // at most keep them within 16 bits.
         const U32 a = j * mWidth + k;
         const U32 b = (j + 1) * mWidth + k;
         *index++ = U16(a);
         *index++ = U16(b);
         *index++ = U16(a + 1);
         *index++ = U16(b);
         *index++ = U16(b + 1);
         *index++ = U16(a + 1);
      }
   block.indices->unlock();
   GFXPrimitive& primitive = block.indices->primitives()[0];
   primitive.type = GFXTriangleList;
   primitive.startIndex = 0;
   primitive.minIndex = 0;
   primitive.numPrimitives = block.triangleCount;
   primitive.numVertices = block.vertexCount;
}

void WaterBlock::innerRender(SceneRenderState* state)
{
   GFXDebugEventScope event(ColorF(0.0f, 0.0f, 1.0f, 1.0f), "WaterBlock_innerRender");
   if (mGenerateVB)
   {
      setupVBIB();
      // Cleared even when no slab came out, so that a scale with no surface does not warn and
      // rebuild on every frame.
      mGenerateVB = false;
   }
   SceneData data;
   setupSceneData(state, data, &getRenderTransform());
   renderPasses(state, data, getRenderTransform());
}

void WaterBlock::drawGeometry()
{
   GFXDevice* device = GFXDevice::get();
   for (const Block& block : mBlocks)
   {
      if (!block.vertices || !block.indices)
         continue;
      device->bindVertexBuffer(block.vertices);
      device->bindPrimitiveBuffer(block.indices);
      device->drawIndexedPrims(GFXTriangleList, 0, 0, block.vertexCount, 0, block.triangleCount);
   }
}

void WaterBlock::setShaderParams(SceneRenderState* state, MatInstance* material, const HandleSet& handles)
{
   // Has to come before the parent's call, which is the one that sends this value to the shader;
   // the block sets no limit to the distance.
   mUndulateMaxDist = FLT_MAX;
   Parent::setShaderParams(state, material, handles);
   const PlaneF& reflected = mPlaneReflector.refplane;
   setSurfaceParams(material, handles, getRenderTransform(), mGridElementSize,
                    Point4F(mWaterPos.z, 0.0f, 1000.0f, reflectionUnavailable()),
                    mReflectNormalUp ? Point3F(0.0f, 0.0f, 1.0f)
                                     : Point3F(reflected.x, reflected.y, reflected.z));
}

void WaterBlock::getWaterPlane(const Point3F&, PlaneF& outPlane, Point3F& outPosition)
{
   outPosition = transformRef().getPosition();
   // When the normal is not forced upwards it is the block's own z axis, normalised before use
   // because the plane's distance is computed from it.
   Point3F normal = mReflectNormalUp ? Point3F(0.0f, 0.0f, 1.0f) : getRenderTransform().getColumn(2);
   normal.normalize();
   outPlane = PlaneF(normal, -mDot(normal, outPosition));
}

bool WaterBlock::isUnderwater(const Point3F& point) const
{
   const Point3F p = getWorldTransform().mulP(point);
   const Box3F& box = getObjBox();
   const Point3F& scale = getScale();
   // The point is in object space without the scale, so the box is scaled instead. The top is the
   // box's middle height, and the 0.1 lets a point just above the surface still count: with a
   // height of 10, z may run from -4.9 up to, but not including, 0.1.
   return box.minExtents.x * scale.x <= p.x && p.x < box.maxExtents.x * scale.x &&
          box.minExtents.y * scale.y <= p.y && p.y < box.maxExtents.y * scale.y &&
          box.minExtents.z * scale.z <= p.z - 0.1f &&
          p.z - 0.1f < (box.minExtents.z + box.maxExtents.z) * scale.z * 0.5f;
}

F32 WaterBlock::getSurfaceHeight(const Point2F& point) const
{
   const Box3F& box = getWorldBox();
   // Only x and y are tested, against the world box; -1 is the answer for a point off the water.
   if (box.minExtents.x <= point.x && point.x < box.maxExtents.x && box.minExtents.y <= point.y &&
       point.y < box.maxExtents.y)
      return transformRef().getPosition().z;
   return -1.0f;
}

F32 WaterBlock::getWaterCoverage(const Box3F& box) const
{
   const Box3F& water = getWorldBox();
   if (box.maxExtents.x < water.minExtents.x || box.minExtents.x > water.maxExtents.x ||
       box.maxExtents.y < water.minExtents.y || box.minExtents.y > water.maxExtents.y)
      return 0.0f;
   const F32 surface = (water.minExtents.z + water.maxExtents.z) * 0.5f;
   if (surface < box.minExtents.z || water.minExtents.z > box.maxExtents.z)
      return 0.0f;
   // The share of the box's height below the surface: with the surface at 5, a box from 4 to 8
   // gives (5 - 4) / (8 - 4) = 0.25. The tests before leave only boxes with some height here, so
   // the divisor is above 0.
   if (surface < box.maxExtents.z)
      return (surface - box.minExtents.z) / (box.maxExtents.z - box.minExtents.z);
   return 1.0f;
}

F32 WaterBlock::boxDistanceTo(const Point3F& point) const
{
   const Box3F& water = getWorldBox();
   // The world box is cut off at the surface, so a point in the air above it has a distance.
   // Inside the volume it is 0; gaps of 3 and 4 on two axes give 5.
   const Box3F volume(Point3F(water.minExtents.x, water.minExtents.y, water.minExtents.z),
                      Point3F(water.maxExtents.x, water.maxExtents.y, transformRef().getPosition().z));
   F32 sum = 0.0f;
   for (U32 axis = 0; axis < 3; axis++)
   {
      F32 d = 0.0f;
      if (point[axis] < volume.minExtents[axis])
         d = volume.minExtents[axis] - point[axis];
      else if (point[axis] > volume.maxExtents[axis])
         d = point[axis] - volume.maxExtents[axis];
      sum += d * d;
   }
   return std::sqrt(sum);
}

bool WaterBlock::intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   const Point3F direction = end - start;
   if (std::fabs(direction.z) < 1e-6f)
      return false;
   // The ray is in object space, where the surface is z = 0: from z = 2 to z = -6, t is -2 / -8 =
   // 0.25. The negated range test also turns away a NaN.
   const F32 t = -start.z / direction.z;
   if (!(t >= 0.0f && t <= 1.0f))
      return false;
   const Point3F hit = start + direction * t;
   // The hit is written before the test against the box, so after a false answer the contents of
   // info mean nothing.
   info->t = t;
   info->object = this;
   info->point = hit;
   info->normal.set(0.0f, 0.0f, 1.0f);
   info->material = getMaterialInstance(WaterMat);
   const Box3F& box = getObjBox();
   for (U32 axis = 0; axis < 3; axis++)
      if (!(box.minExtents[axis] <= hit[axis] && hit[axis] < box.maxExtents[axis]))
         return false;
   return true;
}
