// Mesh-road collision: one convex per road triangle (a tetrahedron whose peak lies inside the
// road), the poly list of every span, one-sided ray casts against the spans the segment enters,
// and the editor's node picking against the top quads.

#include "environment/meshRoad.h"

#include "collision/abstractPolyList.h"
#include "console/console.h"
#include "environment/splineObject.h"
#include "math/mathUtils.h"
#include "scene/sceneContainer.h"

#include <algorithm>

namespace
{
/// The span points of each face's two triangles.
const U32 kFaceTriangles[6][2][3] = {
    {{0, 4, 5}, {0, 5, 1}}, // top
    {{2, 6, 4}, {2, 4, 0}}, // left side
    {{1, 5, 7}, {1, 7, 3}}, // right side
    {{2, 3, 7}, {2, 7, 6}}, // bottom
    {{0, 1, 3}, {0, 3, 2}}, // start cap
    {{4, 6, 7}, {4, 7, 5}}, // end cap
};
// Row numbers of the two caps in kFaceTriangles, so they must move with the table. They are not
// MeshRoadSpan::PlaneName values, where StartCap is 2 and EndCap is 3.
const U32 kStartCapFace = 4;
const U32 kEndCapFace = 5;

// Caps exist only at the road's ends: with three spans, span 0 has the start cap, span 2 the end
// cap and span 1 neither. A single span gets both.
bool faceUsed(U32 face, U32 span, U32 spanCount)
{
   if (face == kStartCapFace)
      return span == 0;
   if (face == kEndCapFace)
      return span + 1 == spanCount;
   return true;
}

// A triangle with no area gives a zero cross product, which has no direction to normalise, so up
// stands in for it.
Point3F unitOrUp(Point3F v)
{
   if (v.isZero())
      return Point3F(0.0f, 0.0f, 1.0f);
   v.normalize();
   return v;
}
} // namespace

// --- the convex -----------------------------------------------------------------------------------

Box3F MeshRoadConvex::computeBounds(const MatrixF& matrix, const Point3F& scale)
{
   // Scales a copy, because the transform below rewrites its argument in place and the convex's
   // own box must stay as built.
   Box3F scaled(Point3F(box.minExtents.x * scale.x, box.minExtents.y * scale.y, box.minExtents.z * scale.z),
                Point3F(box.maxExtents.x * scale.x, box.maxExtents.y * scale.y, box.maxExtents.z * scale.z));
   matrix.mul(scaled);
   return scaled;
}

// The furthest of the four points along the direction. The comparisons are strict, so on a tie the
// peak loses to a corner, corner 2 loses to the other two, and corner 0 wins over corner 1.
Point3F MeshRoadConvex::supportPointToward(const Point3F& direction)
{
   const F32 d0 = mDot(corners[0], direction);
   const F32 d1 = mDot(corners[1], direction);
   const F32 d2 = mDot(corners[2], direction);
   const F32 dp = mDot(peak, direction);
   const F32 m = d1 > d0 ? d1 : d0;
   if (dp > std::max(d2, m))
      return peak;
   if (d2 > m)
      return corners[2];
   if (d1 > d0)
      return corners[1];
   return corners[0];
}

void MeshRoadConvex::collectFeatures(const MatrixF& matrix, const Point3F&, ConvexFeatureSet* set)
{
   set->mMaterial = nullptr;
   set->mObject = road;
   // The set may already hold other features, so the indices below are offset by its current size.
   // With 4 vertices present, face {1, 0, 3} is stored as 5, 4, 7.
   const U32 first = set->mVertexList.size();
   const Point3F points[4] = {corners[0], corners[1], corners[2], peak};
   for (const Point3F& point : points)
      set->mVertexList.push_back(matrix.mulP(point));
   // The triangle's own three edges, then one from the peak to each corner.
   const U32 edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 1}, {3, 2}};
   for (const auto& edge : edges)
   {
      ConvexFeatureSet::Edge made;
      made.vertex[0] = first + edge[0];
      made.vertex[1] = first + edge[1];
      set->mEdgeList.push_back(made);
   }
   const U32 faces[4][3] = {{2, 1, 0}, {1, 0, 3}, {2, 1, 3}, {0, 2, 3}};
   for (const auto& face : faces)
   {
      ConvexFeatureSet::Face made;
      PlaneF plane;
      // The plane comes from vertices that are already transformed, so its normal needs no
      // transform of its own.
      planeFromPoints(&plane, set->mVertexList[first + face[0]], set->mVertexList[first + face[1]],
                      set->mVertexList[first + face[2]]);
      made.normal = plane.getNormal();
      for (U32 k = 0; k < 3; k++)
         made.vertex[k] = first + face[k];
      set->mFaceList.push_back(made);
   }
}

void MeshRoadConvex::collectPolyList(AbstractPolyList* list)
{
   // The corners are copied from cross sections, which are already in world space, so the list
   // gets an identity transform and unit scale. The road's own transform here would apply its
   // placement twice.
   list->setObjectTransform(MatrixF(), Point3F(1.0f, 1.0f, 1.0f));
   list->setCurrentObject(road);
   const U32 base = list->appendVertex(corners[0]);
   list->appendVertex(corners[1]);
   list->appendVertex(corners[2]);
   list->appendVertex(peak);
   const U32 faces[4][3] = {{2, 1, 0}, {1, 0, 3}, {2, 1, 3}, {0, 2, 3}};
   for (const auto& face : faces)
   {
      list->startPoly(nullptr, 0);
      for (U32 k = 0; k < 3; k++)
         list->appendPolyIndex(base + face[k]);
      list->setPolyPlaneFromVertices(base + face[0], base + face[1], base + face[2]);
      list->finishPoly();
   }
}

// --- the road -------------------------------------------------------------------------------------

void MeshRoad::collectConvexes(const Box3F& box, Convex* convex)
{
   if (mCrossSections.size() < 2)
      return;
   // Frees convexes that no working list holds any more. Clearing mConvexes straight after leaves
   // no pointer to a freed one, and from then on it lists only what this call makes.
   mConvexHead.deleteUnreferenced();
   mConvexes.clear();
   Box3F local = box;
   getWorldTransform().mul(local);
   const Point3F& scale = getScale();
   for (U32 axis = 0; axis < 3; axis++)
   {
      // Dividing by a negative scale swaps the ends of an axis: 2..4 over -2 gives -1..-2, so the
      // smaller value is picked again as the minimum.
      const F32 a = local.minExtents[axis] / scale[axis], b = local.maxExtents[axis] / scale[axis];
      local.minExtents[axis] = std::min(a, b);
      local.maxExtents[axis] = std::max(a, b);
   }
   if (!local.isOverlapped(getObjBox()))
      return;

   ConvexLink& head = convex->workingList();
   for (U32 span = 0; span < mSpans.size(); span++)
   {
      // Spans are tested against the untransformed query box, since their boxes are in world
      // space; the local copy served only the early exit.
      if (!mSpans[span].worldBox.isOverlapped(box))
         continue;
      Point3F p[8];
      spanPoints(span, p);
      for (U32 face = 0; face < 6; face++)
      {
         if (!faceUsed(face, span, mSpans.size()))
            continue;
         for (U32 tri = 0; tri < 2; tri++)
         {
            bool present = false;
            // Looks for this span, face and triangle in the caller's working list, so repeated
            // queries don't link duplicates. The kind is checked before the cast, as the list can
            // hold convexes of other types.
            for (ConvexLink* link = head.workingNext; link != &head && !present; link = link->workingNext)
            {
               if (link->convex->mKind != MeshRoadConvex::MeshRoadConvexKind || link->convex->mObject != this)
                  continue;
               const MeshRoadConvex* made = static_cast<const MeshRoadConvex*>(link->convex);
               present = made->span == S32(span) && made->face == S32(face) && made->triangle == S32(tri);
            }
            if (present)
               continue;
            const U32* t = kFaceTriangles[face][tri];
            const Point3F &p0 = p[t[0]], &p1 = p[t[1]], &p2 = p[t[2]];
            MeshRoadConvex* made = new MeshRoadConvex;
            made->mObject = this;
            made->road = this;
            made->span = S32(span);
            made->face = S32(face);
            made->triangle = S32(tri);
            // This operand order makes the normal point into the road. For a top triangle
            // (0,0,10), (0,3,10), (3,3,10) it is (0,0,-1), and the peak lands 0.15 below the
            // centroid, at (1,2,9.85).
            const Point3F normal = unitOrUp(mCross(p2 - p1, p0 - p1));
            made->plane = PlaneF(normal, -mDot(normal, p1));
            made->corners[0] = p2;
            made->corners[1] = p1;
            made->corners[2] = p0;
            made->peak = (p0 + p1 + p2) * (1.0f / 3.0f) + normal * 0.15f;
            made->box.setToFitPoints(made->corners, 3);
            made->box.extend(made->peak);
            // The ring keeps the convex reachable for later cleanup, and the working list link is
            // the reference that keeps deleteUnreferenced from freeing it.
            mConvexHead.insertInRing(made);
            convex->linkToWorkingList(made);
            mConvexes.push_back(made);
         }
      }
   }
}

void MeshRoad::buildSpanPolys(AbstractPolyList* list, U32 first, U32 last, bool startCap, bool endCap) const
{
   // Appends a section's corners in the order the face table expects and answers the index of the
   // first. This relies on the list numbering vertices consecutively.
   const auto corners = [&](const MeshRoadCrossSection& c)
   {
      list->appendVertex(c.topLeft);
      list->appendVertex(c.topRight);
      list->appendVertex(c.bottomLeft);
      return list->appendVertex(c.bottomRight) - 3;
   };
   // Neighbouring spans share a section, so each span adds only its far one. Three spans need 16
   // vertices, and the second span reads base + 0..7 as vertices 4 to 11. This holds only while a
   // span's section1 is the next span's section0.
   U32 base = corners(mCrossSections[mSpans[first].section0]);
   for (U32 span = first; span <= last; span++)
   {
      corners(mCrossSections[mSpans[span].section1]);
      for (U32 face = 0; face < 6; face++)
      {
         if ((face == kStartCapFace && !(startCap && span == first)) ||
             (face == kEndCapFace && !(endCap && span == last)))
            continue;
         for (const auto& tri : kFaceTriangles[face])
         {
            list->startPoly(nullptr, 0);
            for (U32 k = 0; k < 3; k++)
               list->appendPolyIndex(base + tri[k]);
            list->setPolyPlaneFromVertices(base + tri[0], base + tri[1], base + tri[2]);
            list->finishPoly();
         }
      }
      base += 4;
   }
}

bool MeshRoad::fillPolyList(U32, AbstractPolyList* list, const Box3F&, const SphereF&)
{
   // An empty span list must stop here, as the unsigned size minus one below would wrap to a huge
   // last index.
   if (mCrossSections.size() < 2 || mSpans.empty())
      return false;
   list->setObjectTransform(MatrixF(), Point3F(1.0f, 1.0f, 1.0f));
   list->setCurrentObject(this);
   // The query box and sphere are ignored: every span goes into the list, with both caps.
   buildSpanPolys(list, 0, mSpans.size() - 1, true, true);
   return true;
}

bool MeshRoad::intersectRay(const Point3F& objectStart, const Point3F& objectEnd, RayHitInfo* info)
{
   // The segment arrives in object space, while the span boxes and corners are in world space.
   const Point3F start = transformRef().mulP(objectStart);
   const Point3F end = transformRef().mulP(objectEnd);
   const Vector<SplineObject::BoxEntry> entered = SplineObject::boxesEntered(
       mSpans.size(), [&](U32 i) -> const Box3F& { return mSpans[i].worldBox; }, start, end);
   // Candidates are tried in the order boxesEntered returns them, and the first span with a hit
   // ends the search. The nearest hit is chosen only among that span's own triangles.
   for (const SplineObject::BoxEntry& candidate : entered)
   {
      Point3F p[8];
      spanPoints(candidate.index, p);
      // Starting at 1 with a strict comparison means a hit exactly at the segment's end doesn't
      // count.
      F32 best = 1.0f;
      Point3F bestNormal;
      for (U32 face = 0; face < 6; face++)
      {
         if (!faceUsed(face, candidate.index, mSpans.size()))
            continue;
         for (const auto& tri : kFaceTriangles[face])
         {
            // One-sided: the segment must come from the side the outward normal points to, which
            // is the side the engine's test takes for the corners in this order.
            const Point3F &p0 = p[tri[0]], &p1 = p[tri[1]], &p2 = p[tri[2]];
            F32 t = 0.0f;
            if (!MathUtils::segmentHitsTriangle(start, end, p0, p2, p1, nullptr, &t))
               continue;
            // The operands are swapped compared with collectConvexes, so this normal points out of
            // the road.
            const Point3F outward = unitOrUp(mCross(p0 - p1, p2 - p1));
            if (t >= 0.0f && t < best)
            {
               best = t;
               bestNormal = outward;
            }
         }
      }
      if (best < 1.0f)
      {
         info->t = best;
         info->normal = bestNormal;
         // The reported point and normal are in world space, unlike the segment passed in.
         info->point = start + (end - start) * best;
         info->material = nullptr;
         info->object = this;
         return true;
      }
   }
   return false;
}

bool MeshRoad::collideBox(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   Con::warnPrintf("MeshRoad::collideBox() - not yet implemented!");
   return Parent::collideBox(start, end, info);
}

bool MeshRoad::pickNodeByRay(const Point3F& start, const Point3F& direction, U32* parentNode,
                             Point3F* point) const
{
   const F32 reach = 2000.0f;
   // The reach is a multiple of the direction's length, so it means 2000 units only for a unit
   // direction. It limits just this box test, not the quad tests below.
   if (mCrossSections.size() < 2 || !mWorldBox.intersectSegment(start, start + direction * reach))
      return false;
   const MathUtils::Line ray = {start, direction};
   for (U32 i = 0; i + 1 < mCrossSections.size(); i++)
   {
      // Both left corners come first, then both right ones, so the points run in a zigzag and not
      // around the outline.
      const Point3F quad[4] = {mCrossSections[i].topLeft, mCrossSections[i + 1].topLeft,
                               mCrossSections[i].topRight, mCrossSections[i + 1].topRight};
      F32 t = 0.0f;
      if (MathUtils::segmentHitsQuad(quad, ray, nullptr, &t))
      {
         if (parentNode)
            *parentNode = mCrossSections[i].parentNode;
         // Here t counts in lengths of the direction, not as a fraction of the reach. Either
         // output pointer may be null.
         if (point)
            *point = start + direction * t;
         return true;
      }
   }
   return false;
}
