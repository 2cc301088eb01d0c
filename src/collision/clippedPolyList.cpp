/*
 * Cuts polygons against up to 32 clip planes while they are being added. Each vertex gets a mask
 * of the planes it lies outside of as it is appended, so the clip planes and the list's transform
 * must be set before that. A polygon is opened, given a plane and indices, then finished;
 * finishing tests its facing and cuts its index ring using the stored masks. The open polygon is
 * the last one in mPolyList and owns the tail of mIndexList, which is why dropping it only needs
 * both lists shortened.
 */
#include "collision/clippedPolyList.h"

#include "collision/polyClip.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
/// The vertices of a clipped list, with or without normals.
template<class List> struct ClipVertices
{
   List& list;
   Vector<Point3F>* normals;

   U32 maskOf(U32 vertex) const { return list.mVertexList[vertex].mask; }
   const Point3F& pointOf(U32 vertex) const { return list.mVertexList[vertex].point; }
   // Adds the point where an edge crosses a plane, with t running from 0 at previous to 1 at
   // current. Growing mVertexList can move its storage, so a reference from pointOf should not be
   // held across this call.
   U32 makeVertex(U32 previous, U32 current, F32 t, U32 plane)
   {
      typename List::Vertex made;
      const Point3F p = list.mVertexList[previous].point;
      made.point = p + (list.mVertexList[current].point - p) * t;
      // A made vertex records only the first later plane it is outside of: that plane cuts it away.
      made.mask = 0;
      // Planes up to and including the current one are left out, as the ring is already being cut
      // by them. With plane 1 current and the point outside 3 and 4, the mask becomes 8.
      for (U32 k = plane + 1; k < list.mClipPlanes.size() && k < 32; k++)
         if (list.mClipPlanes[k].distToPlane(made.point) > 0.0f)
         {
            made.mask = 1u << k;
            break;
         }
      // Normals share the vertex index, so every made vertex must add one here too.
      // EarlyOutPolyList passes null because it stores none.
      if (normals)
      {
         Point3F normal = (*normals)[previous] * (1.0f - t) + (*normals)[current] * t;
         normal.normalizeGuarded();
         normals->push_back(normal);
      }
      list.mVertexList.push_back(made);
      return list.mVertexList.size() - 1;
   }
};

/// Steps 2 to 6 of clipping the open polygon: kept (true) or to be dropped (false).
template<class List>
bool clipPolygon(List& list, typename List::Poly& poly, Vector<Point3F>* normals, bool* survived)
{
   const U32 first = poly.vertexStart;
   U32 start = first;
   U32 end = list.mIndexList.size();
   *survived = false;
   // A polygon without indices is kept with a count of 0 but does not count as survived, so it
   // cannot trigger the early out.
   if (end == start)
   {
      poly.vertexCount = 0;
      return true;
   }
   // anyOutside collects the planes with some vertex outside, anyInside those with some vertex
   // inside. Masks 1 and 3 give anyOutside 3, while bit 0 stays clear in anyInside.
   U32 anyOutside = 0;
   U32 anyInside = 0;
   for (U32 i = start; i < end; i++)
   {
      const U32 mask = list.mVertexList[list.mIndexList[i]].mask;
      anyOutside |= mask;
      anyInside |= ~mask;
   }
   if (anyOutside == 0)
   {
      poly.vertexCount = end - start;
      *survived = true;
      return true;
   }
   // A plane with all vertices outside rejects the whole polygon without cutting; in the example
   // above that is plane 0.
   if (anyOutside & ~anyInside)
      return false;
   ClipVertices<List> ops{list, normals};
   if (!clipRing(list.mIndexList, &start, &end, anyOutside & anyInside, list.mClipPlanes.address(),
                 list.mClipPlanes.size(), ops))
      return false;
   // The cut ring may begin further along mIndexList than the polygon did. Moving it back to first
   // and trimming the tail lets the next polygon start directly behind it.
   for (U32 i = start; i < end; i++)
      list.mIndexList[first + (i - start)] = list.mIndexList[i];
   poly.vertexCount = end - start;
   list.mIndexList.setSize(first + poly.vertexCount);
   *survived = true;
   return true;
}

// Every vertex of every polygon passes here. With SSE four planes are tested at once; each lane
// computes what PlaneF::distToPlane computes, in the same order, so the bits are those of the plain
// test. The last planes short of four are padded with the zero plane, which no point lies in front of.
template<class List> U32 clipMask(const List& list, const Point3F& point, U32 firstPlane)
{
   // Bit i of the result stands for clip plane i, whatever firstPlane is. The comparison is
   // strict, so a point lying on a plane is inside it.
   const PlaneF* planes = list.mClipPlanes.address();
   const U32 count = list.mClipPlanes.size() < 32 ? list.mClipPlanes.size() : 32;
   U32 mask = 0;
   U32 i = firstPlane;
#if defined(__SSE__)
   static_assert(sizeof(PlaneF) == 4 * sizeof(F32), "a plane is four lanes");
   const __m128 px = _mm_set1_ps(point.x), py = _mm_set1_ps(point.y), pz = _mm_set1_ps(point.z);
   const __m128 zero = _mm_setzero_ps();
   auto inFront = [&](__m128 x, __m128 y, __m128 z, __m128 d)
   {
      // Turns four planes into one register each of x, y, z and d, so that one lane holds one
      // plane's distance.
      _MM_TRANSPOSE4_PS(x, y, z, d);
      const __m128 dist = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, px), _mm_mul_ps(y, py)), _mm_mul_ps(z, pz)), d);
      return U32(_mm_movemask_ps(_mm_cmpgt_ps(dist, zero)));
   };
   for (; i + 4 <= count; i += 4)
      mask |= inFront(_mm_loadu_ps(&planes[i].x), _mm_loadu_ps(&planes[i + 1].x), _mm_loadu_ps(&planes[i + 2].x),
                      _mm_loadu_ps(&planes[i + 3].x))
              << i;
   if (i < count)
   {
      // With six planes the loop above handles 0 to 3; this step loads 4 and 5 plus two zero
      // planes and shifts the result by 4. Setting i to count then leaves nothing for the plain
      // loop.
      const U32 left = count - i;
      mask |= inFront(_mm_loadu_ps(&planes[i].x), left > 1 ? _mm_loadu_ps(&planes[i + 1].x) : zero,
                      left > 2 ? _mm_loadu_ps(&planes[i + 2].x) : zero, zero)
              << i;
      i = count;
   }
#endif
   for (; i < count; i++)
      mask |= U32(planes[i].distToPlane(point) > 0.0f) << i;
   return mask;
}
} // namespace

// --- ClippedPolyList ---------------------------------------------------------------------------------

U32 ClippedPolyList::outsideMask(const Point3F& point, U32 firstPlane) const
{
   return clipMask(*this, point, firstPlane);
}

U32 ClippedPolyList::appendVertexWithNormal(const Point3F& point, const Point3F& normal)
{
   Vertex vertex;
   vertex.point = toListSpace(point);
   // The clip planes are in list space, so the mask has to come from the converted point and not
   // from the argument.
   vertex.mask = outsideMask(vertex.point);
   mVertexList.push_back(vertex);
   // A zero normal is stored unchanged as the sign of a missing one, which fillMissingNormals
   // looks for.
   mNormalList.push_back(isNonZeroNormal(normal) ? normalToListSpace(normal) : normal);
   return mVertexList.size() - 1;
}

U32 ClippedPolyList::appendPlane(const PlaneF& plane)
{
   mPolyPlaneList.push_back(planeToListSpace(plane));
   return mPolyPlaneList.size() - 1;
}

void ClippedPolyList::startPoly(MatInstance* material, U32 surfaceKey)
{
   Poly poly;
   poly.object = mCurrentObject;
   poly.material = material;
   poly.surfaceKey = surfaceKey;
   // Marks where this polygon's indices begin. vertexCount remains 0 until finishPoly has clipped
   // the polygon.
   poly.vertexStart = mIndexList.size();
   mPolyList.push_back(poly);
}

void ClippedPolyList::setPolyPlaneFromVertices(U32 a, U32 b, U32 c)
{
   planeFromPoints(&mPolyList.last().plane, mVertexList[a].point, mVertexList[b].point, mVertexList[c].point);
}

void ClippedPolyList::dropOpenPoly()
{
   // The index list is cut first because vertexStart is read from the polygon about to be removed.
   // Its vertices stay behind until removeUnusedVertices or clearLists.
   mIndexList.setSize(mPolyList.last().vertexStart);
   mPolyList.pop_back();
}

bool ClippedPolyList::clipOpenPoly()
{
   bool survived;
   if (!clipPolygon(*this, mPolyList.last(), &mNormalList, &survived))
   {
      dropOpenPoly();
      return false;
   }
   return true;
}

U32 ClippedPolyList::finishPoly()
{
   // The polygon's plane must be set by now. With a zero facing normal and a tolerance of 0 the
   // test is 0 > 0, so every orientation passes.
   if (mFacingTolerance > mDot(mFacingNormal, mPolyList.last().plane.getNormal()))
   {
      dropOpenPoly();
      return 0;
   }
   return clipOpenPoly() ? mPolyList.last().vertexCount : 0;
}

void ClippedPolyList::clearLists()
{
   mPolyList.clear();
   mVertexList.clear();
   mIndexList.clear();
   mPolyPlaneList.clear();
   mNormalList.clear();
}

void ClippedPolyList::removeUnusedVertices()
{
   // Removing every unreferenced vertex and renumbering is a compaction: each used vertex moves
   // down by the number of unused ones before it.
   Vector<U32> newIndex;
   // An entry is U32(-1) for an unused vertex and 0 for a used one, until the used ones get their
   // new number. If only vertices 1, 3 and 4 of five are used, those become 0, 1 and 2.
   newIndex.setSize(mVertexList.size());
   for (U32 v = 0; v < newIndex.size(); v++)
      newIndex[v] = U32(-1);
   for (U32 index : mIndexList)
      if (index < newIndex.size())
         newIndex[index] = 0;
   U32 kept = 0;
   // kept never exceeds v, so a move overwrites only entries already dealt with. The length of
   // mIndexList does not change, and each polygon's vertexStart stays valid.
   for (U32 v = 0; v < newIndex.size(); v++)
      if (newIndex[v] == 0)
      {
         newIndex[v] = kept;
         mVertexList[kept] = mVertexList[v];
         if (v < mNormalList.size())
            mNormalList[kept] = mNormalList[v];
         kept++;
      }
   for (U32& index : mIndexList)
      if (index < newIndex.size())
         index = newIndex[index];
   mVertexList.setSize(kept);
   if (mNormalList.size() > kept)
      mNormalList.setSize(kept);
}

void ClippedPolyList::fanTriangulate()
{
   mTempPolyList = mPolyList;
   mTempIndexList = mIndexList;
   mPolyList.clear();
   mIndexList.clear();
   for (const Poly& source : mTempPolyList)
   {
      if (source.vertexCount < 3)
         continue;
      // A polygon of five vertices gives 0-1-2, 0-2-3 and 0-3-4. The triangles copy the source's
      // plane, object, material and surface key and refer to the same vertices.
      for (U32 i = 0; i + 2 < source.vertexCount; i++)
      {
         Poly triangle = source;
         triangle.vertexCount = 3;
         triangle.vertexStart = mIndexList.size();
         mPolyList.push_back(triangle);
         mIndexList.push_back(mTempIndexList[source.vertexStart]);
         mIndexList.push_back(mTempIndexList[source.vertexStart + i + 1]);
         mIndexList.push_back(mTempIndexList[source.vertexStart + i + 2]);
      }
   }
}

void ClippedPolyList::fillMissingNormals()
{
   const U32 count = mNormalList.size();
   Vector<bool> missing;
   Vector<Point3F> sums;
   Vector<U32> uses;
   missing.setSize(count);
   sums.setSize(count);
   uses.setSize(count);
   for (U32 v = 0; v < count; v++)
   {
      missing[v] = !isNonZeroNormal(mNormalList[v]);
      uses[v] = 0;
   }
   for (const Poly& poly : mPolyList)
      for (U32 p = poly.vertexStart; p < poly.vertexStart + poly.vertexCount && p < mIndexList.size(); p++)
      {
         // A vertex counts once per polygon use. After fanTriangulate the first vertex of a
         // five-sided polygon is used by three triangles, so that plane weighs three times in its
         // average.
         const U32 v = mIndexList[p];
         if (v < count && missing[v])
         {
            sums[v] += poly.plane.getNormal();
            uses[v]++;
         }
      }
   // The average is not brought to unit length: normals (1, 0, 0) and (0, 1, 0) give (0.5, 0.5,
   // 0). A vertex without any use gets a zero normal.
   for (U32 v = 0; v < count; v++)
      if (missing[v])
         mNormalList[v] = uses[v] ? sums[v] / F32(uses[v]) : Point3F::Zero;
}

// --- DepthSortList -----------------------------------------------------------------------------------

U32 DepthSortList::finishPoly()
{
   if (mPolyList.last().plane.y >= -0.05f)
   {
      dropOpenPoly();
      return 0;
   }
   const U32 polyCount = mPolyList.size();
   ClippedPolyList::finishPoly();
   // The base method returns 0 both for a dropped polygon and for an empty one; the list size
   // tells whether there still is a polygon to measure.
   if (mPolyList.size() != polyCount)
      return 0;
   const Poly& poly = mPolyList.last();
   if (poly.vertexCount == 0)
      return 0;
   Extents extents = {1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
   for (U32 i = poly.vertexStart; i < poly.vertexStart + poly.vertexCount; i++)
   {
      const Point3F& p = mVertexList[mIndexList[i]].point;
      extents.minX = std::min(extents.minX, p.x);
      extents.maxX = std::max(extents.maxX, p.x);
      extents.minY = std::min(extents.minY, p.y);
      extents.maxY = std::max(extents.maxY, p.y);
      extents.minZ = std::min(extents.minZ, p.z);
      extents.maxZ = std::max(extents.maxZ, p.z);
   }
   mPolyExtentsList.push_back(extents);
   // Entry i of the extents belongs to polygon mPolyIndexList[i]. Polygons of count 0 get no
   // entry, so the two numberings can differ.
   mPolyIndexList.push_back(mPolyList.size() - 1);
   return poly.vertexCount;
}

// The matrix handed out is the inverse of the list's own. The box is centred in x and z but starts
// at 0 in y: extents (1, 2, 3) give (-1, 0, -3) to (1, 4, 3).
bool DepthSortList::fetchMapping(MatrixF* outMatrix, Box3F* outBox) const
{
   *outMatrix = mMatrix;
   outMatrix->inverse();
   *outBox = Box3F(Point3F(-mExtent.x, 0.0f, -mExtent.z), Point3F(mExtent.x, 2.0f * mExtent.y, mExtent.z));
   return true;
}

// --- EarlyOutPolyList --------------------------------------------------------------------------------

U32 EarlyOutPolyList::appendVertex(const Point3F& point)
{
   if (mEarlyOut)
      return 0;
   Vertex vertex;
   vertex.point = toListSpace(point);
   vertex.mask = clipMask(*this, vertex.point, 0);
   mVertexList.push_back(vertex);
   // One vertex inside all planes already answers the question, before any polygon is finished.
   // Without clip planes the first vertex does so.
   if (vertex.mask == 0)
      mEarlyOut = true;
   return mVertexList.size() - 1;
}

// Planes are still stored after the early out, so the returned index remains usable with planeAt.
U32 EarlyOutPolyList::appendPlane(const PlaneF& plane)
{
   mPolyPlaneList.push_back(planeToListSpace(plane));
   return mPolyPlaneList.size() - 1;
}

void EarlyOutPolyList::startPoly(MatInstance* material, U32 surfaceKey)
{
   if (mEarlyOut)
      return;
   Poly poly;
   poly.object = mCurrentObject;
   poly.material = material;
   poly.surfaceKey = surfaceKey;
   poly.vertexStart = mIndexList.size();
   mPolyList.push_back(poly);
}

// Once the flag is set startPoly opens nothing, so this and the other setters must not touch
// mPolyList.last().
void EarlyOutPolyList::setPolyPlaneIndex(U32 index)
{
   if (!mEarlyOut)
      mPolyList.last().plane = mPolyPlaneList[index];
}

void EarlyOutPolyList::setPolyPlane(const PlaneF& plane)
{
   if (!mEarlyOut)
      mPolyList.last().plane = planeToListSpace(plane);
}

void EarlyOutPolyList::setPolyPlaneFromVertices(U32 a, U32 b, U32 c)
{
   if (!mEarlyOut)
      planeFromPoints(&mPolyList.last().plane, mVertexList[a].point, mVertexList[b].point,
                      mVertexList[c].point);
}

void EarlyOutPolyList::appendPolyIndex(U32 index)
{
   if (!mEarlyOut)
      mIndexList.push_back(index);
}

U32 EarlyOutPolyList::finishPoly()
{
   if (mEarlyOut)
      return 0;
   Poly& poly = mPolyList.last();
   // Polygons whose normal points along mFacingNormal are the ones dropped here; a zero facing
   // normal drops none.
   if (mDot(mFacingNormal, poly.plane.getNormal()) > 0.0f)
   {
      mIndexList.setSize(poly.vertexStart);
      mPolyList.pop_back();
      return 0;
   }
   bool survived;
   if (!clipPolygon(*this, poly, nullptr, &survived))
   {
      mIndexList.setSize(mPolyList.last().vertexStart);
      mPolyList.pop_back();
      return 0;
   }
   // Catches a polygon that reaches through the region although all its vertices are outside, such
   // as a large floor under a small box.
   if (survived)
      mEarlyOut = true;
   return mPolyList.last().vertexCount;
}

// Must run before vertices are appended. For a lower x bound of 2 the first plane gives 1 at x =
// 1, which is outside, and -1 at x = 3, which is inside.
void EarlyOutPolyList::clipToBox(const Box3F& box)
{
   mClipPlanes.clear();
   mClipPlanes.push_back(PlaneF(-1.0f, 0.0f, 0.0f, box.minExtents.x));
   mClipPlanes.push_back(PlaneF(0.0f, 1.0f, 0.0f, -box.maxExtents.y));
   mClipPlanes.push_back(PlaneF(1.0f, 0.0f, 0.0f, -box.maxExtents.x));
   mClipPlanes.push_back(PlaneF(0.0f, -1.0f, 0.0f, box.minExtents.y));
   mClipPlanes.push_back(PlaneF(0.0f, 0.0f, -1.0f, box.minExtents.z));
   mClipPlanes.push_back(PlaneF(0.0f, 0.0f, 1.0f, -box.maxExtents.z));
}

void EarlyOutPolyList::clearLists()
{
   mPolyList.clear();
   mVertexList.clear();
   mIndexList.clear();
   mPolyPlaneList.clear();
   mEarlyOut = false;
}
