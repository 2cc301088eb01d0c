// ShapeBaseConvex: the hull queries GJK and contact gathering ask of a shape's collision detail.

#include "gameObjects/shapeBaseConvex.h"
#include "collision/abstractPolyList.h"
#include "gameObjects/shapeBase.h"
#include "ts/tsShapeInstance.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
/// The most vertex blocks a support search takes four at a time (accelerators hold at most 256
/// vertices).
const U32 MaxBlocks = 64;

Box3F scaledBox(const Box3F& box, const Point3F& scale)
{
   return Box3F(Point3F(box.minExtents.x * scale.x, box.minExtents.y * scale.y, box.minExtents.z * scale.z),
                Point3F(box.maxExtents.x * scale.x, box.maxExtents.y * scale.y, box.maxExtents.z * scale.z));
}
} // namespace

ShapeBaseConvex::ShapeBaseConvex(ShapeBase* shape, S32 index) : owner(shape), hullIndex(index)
{
   mKind = ShapeBaseConvexKind;
   mObject = shape;
   ShapeBaseData* data = shape->shapeData;
   hullBox = data->collisionBoxList[index];
   mAccelerator = data->shape()->collisionAccelerator(data->collisionDetailList[index]);
}

void ShapeBaseConvex::findCollisionMesh()
{
   const TSShape* shape = owner->shapeData->shape();
   const TSShape::Detail& detail = shape->detailLevels[owner->shapeData->collisionDetailList[hullIndex]];
   if (detail.subShape < 0 || U32(detail.subShape) >= shape->subShapeObjectStart.size())
      return;
   const S32 first = shape->subShapeObjectStart[detail.subShape];
   for (S32 i = first; i < first + shape->subShapeObjectCount[detail.subShape]; i++)
      if (shape->objects[i].meshCount > detail.objectDetail)
      {
         meshNode = shape->objects[i].nodeIndex;
         return;
      }
}

MatrixF ShapeBaseConvex::objectTransform()
{
   const MatrixF& base = owner->transformRef();
   const Vector<MatrixF>* nodes = owner->shapeInst ? &owner->shapeInst->nodeTransforms() : nullptr;
   if (meshNode < 0 || !nodes || U32(meshNode) >= nodes->size())
      return base;
   MatrixF placed;
   placed.mul(base, (*nodes)[meshNode]);
   return placed;
}

Box3F ShapeBaseConvex::computeBounds(const MatrixF& matrix, const Point3F& scale)
{
   Box3F box = scaledBox(hullBox, scale);
   matrix.mul(box);
   return box;
}

Box3F ShapeBaseConvex::worldBox()
{
   // Compared as bits: equal inputs give the same box, NaNs included.
   const MatrixF& transform = owner->transformRef();
   const Point3F& scale = owner->getScale();
   ShapeBase::HullWorldBox& known = owner->hullWorldBox;
   if (known.known && std::memcmp(&known.transform, &transform, sizeof(MatrixF)) == 0 &&
       std::memcmp(&known.scale, &scale, sizeof(Point3F)) == 0 &&
       std::memcmp(&known.hull, &hullBox, sizeof(Box3F)) == 0)
      return known.world;
   known.world = computeBounds(transform, scale);
   known.transform = transform;
   known.scale = scale;
   known.hull = hullBox;
   known.known = true;
   return known.world;
}

S32 ShapeBaseConvex::supportVertex(const Point3F& direction) const
{
   S32 best = -1;
   F32 bestDot = -FLT_MAX;
   const Vector<Point3F>& vertices = mAccelerator->vertices;
   if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f)
   {
      // Every finite vertex lies at 0 along no direction (a non-finite one at NaN, never the
      // farthest): the first finite vertex wins.
      for (U32 i = 0; i < vertices.size(); i++)
         if (std::isfinite(vertices[i].x) && std::isfinite(vertices[i].y) && std::isfinite(vertices[i].z))
            return S32(i);
      return -1;
   }
#if defined(__SSE__)
   // Four dot products at a time, each added in mDot's order ((x dx + y dy) + z dz), so they
   // agree to the bit. The scan keeps the first of the largest dots above -FLT_MAX (a NaN never
   // wins): the largest is found first, then the first dot equal to it.
   const U32 blocks = (vertices.size() + 3) / 4;
   if (blocks <= MaxBlocks && mAccelerator->vertexBlocks.size() == blocks * 12)
   {
      alignas(16) F32 dots[MaxBlocks * 4];
      const F32* block = mAccelerator->vertexBlocks.address();
      const __m128 dx = _mm_set1_ps(direction.x);
      const __m128 dy = _mm_set1_ps(direction.y);
      const __m128 dz = _mm_set1_ps(direction.z);
      // maxps gives its second operand when the first is NaN.
      __m128 top = _mm_set1_ps(-FLT_MAX);
      for (U32 b = 0; b < blocks; b++, block += 12)
      {
         const __m128 xy = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(block), dx), _mm_mul_ps(_mm_loadu_ps(block + 4), dy));
         const __m128 dot = _mm_add_ps(xy, _mm_mul_ps(_mm_loadu_ps(block + 8), dz));
         _mm_store_ps(dots + b * 4, dot);
         top = _mm_max_ps(dot, top);
      }
      top = _mm_max_ps(top, _mm_shuffle_ps(top, top, _MM_SHUFFLE(1, 0, 3, 2)));
      top = _mm_max_ps(top, _mm_shuffle_ps(top, top, _MM_SHUFFLE(2, 3, 0, 1)));
      if (!(_mm_cvtss_f32(top) > -FLT_MAX))
         return -1;
      for (U32 b = 0; b < blocks; b++)
         if (const S32 equal = _mm_movemask_ps(_mm_cmpeq_ps(_mm_load_ps(dots + b * 4), top)))
            return S32(b * 4) + __builtin_ctz(U32(equal));
      return -1;
   }
#endif
   for (U32 i = 0; i < vertices.size(); i++)
   {
      const F32 dot = mDot(vertices[i], direction);
      if (dot > bestDot)
      {
         best = S32(i);
         bestDot = dot;
      }
   }
   return best;
}

Point3F ShapeBaseConvex::supportPointToward(const Point3F& direction)
{
   if (!mAccelerator)
      return Point3F(direction.x >= 0.0f ? hullBox.maxExtents.x : hullBox.minExtents.x,
                     direction.y >= 0.0f ? hullBox.maxExtents.y : hullBox.minExtents.y,
                     direction.z >= 0.0f ? hullBox.maxExtents.z : hullBox.minExtents.z);
   const S32 vertex = supportVertex(direction);
   return vertex < 0 ? Point3F::Zero : mAccelerator->vertices[vertex];
}

void ShapeBaseConvex::collectFeatures(const MatrixF& matrix, const Point3F& direction, ConvexFeatureSet* set)
{
   set->mMaterial = nullptr;
   set->mObject = owner;
   const S32 vertex = mAccelerator ? supportVertex(direction) : -1;
   if (vertex < 0)
      return;
   // The string was checked when the accelerator was built: W indices, E pairs of positions among
   // those W, F faces of a normal index and three positions.
   const Vector<U8>& bytes = mAccelerator->vertexNeighbourhoods[vertex];
   U32 at = 0;
   const U32 base = set->mVertexList.size();
   const U32 vertexCount = bytes[at++];
   for (U32 i = 0; i < vertexCount; i++)
      set->mVertexList.push_back(matrix.mulP(mAccelerator->vertices[bytes[at++]]));
   const U32 edgeCount = bytes[at++];
   for (U32 i = 0; i < edgeCount; i++, at += 2)
      set->mEdgeList.push_back(ConvexFeatureSet::Edge{{base + bytes[at], base + bytes[at + 1]}});
   const U32 faceCount = bytes[at++];
   for (U32 i = 0; i < faceCount; i++, at += 4)
   {
      Point3F normal = matrix.mulV(mAccelerator->faceNormals[bytes[at]]);
      normal.normalize();
      set->mFaceList.push_back(
          ConvexFeatureSet::Face{normal, {base + bytes[at + 1], base + bytes[at + 2], base + bytes[at + 3]}});
   }
}

void ShapeBaseConvex::collectPolyList(AbstractPolyList* list)
{
   list->setObjectTransform(owner->transformRef(), owner->getScale());
   list->setCurrentObject(owner);
   TSShapeInstance* instance = owner->shapeInst;
   if (!instance)
      return;
   const S32 detail = owner->shapeData->collisionDetailList[hullIndex];
   instance->refreshDetail(detail);
   instance->buildPolyList(list, detail);
}
