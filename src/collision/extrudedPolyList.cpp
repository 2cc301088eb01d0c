/*
 * Clips polygons to the prisms swept by the body's leading faces and keeps the earliest contacts.
 * extrude builds the planes, appendVertex stores which of them a vertex is outside of, and
 * finishPoly measures the collected index ring against the faces and writes the winner to the
 * caller's hit list. Masks are computed when a vertex is appended, so extrude has to run first; it
 * also empties the vertex list, which invalidates older indices. Plane i of mPlaneList is bit i in
 * vertex masks and face masks alike.
 */
#include "collision/extrudedPolyList.h"

#include "collision/collision.h"
#include "collision/polyClip.h"
#include "core/util/consoleSeam.h"
#include "math/mPolyhedron.h"

#include <algorithm>

namespace
{
/// The prism of one face: a vertex is outside an extrusion plane only for the face's own planes.
struct PrismVertices
{
   Vector<ExtrudedPolyList::Vertex>& vertices;
   const Vector<PlaneF>& planes;
   U32 planeMask;

   U32 maskOf(U32 vertex) const { return vertices[vertex].mask & planeMask; }
   const Point3F& pointOf(U32 vertex) const { return vertices[vertex].point; }
   U32 makeVertex(U32 previous, U32 current, F32 t, U32 plane)
   {
      ExtrudedPolyList::Vertex made;
      const Point3F p = vertices[previous].point;
      made.point = p + (vertices[current].point - p) * t;
      made.mask = 0;
      // Only later planes are tested: clipRing cuts in increasing plane order, so the bits up to
      // 'plane' are not read again for this ring.
      for (U32 k = plane + 1; k < planes.size() && k < 32; k++)
         if (planes[k].distToPlane(made.point) > 0.0f)
            made.mask |= 1u << k;
      vertices.push_back(made);
      return vertices.size() - 1;
   }
};
} // namespace

ExtrudedPolyList::ExtrudedPolyList()
{
   mVertexList.reserve(64);
   mIndexList.reserve(128);
   mPlaneList.reserve(64);
   mPolyPlaneList.reserve(64);
}

bool ExtrudedPolyList::extrude(const Polyhedron& polyhedron, const Point3F& vector)
{
   mVertexList.clear();
   mIndexList.clear();
   mPlaneList.clear();
   mPolyPlaneList.clear();
   mExtrudedList.clear();

   if (polyhedron.planeList.size() > MaxPlanes)
   {
      Con::errorPrintf("ExtrudedPolyList::extrude - a body of %u planes is more than %u",
                       polyhedron.planeList.size(), MaxPlanes);
      return false;
   }
   mExtrudedList.setSize(polyhedron.planeList.size());
   for (U32 i = 0; i < polyhedron.planeList.size(); i++)
   {
      ExtrudedFace& face = mExtrudedList[i];
      face = ExtrudedFace();
      face.faceDot = mDot(polyhedron.planeList[i].getNormal(), vector);
      // The threshold drops faces that move sideways or backwards and keeps the later divisions by
      // faceDot away from zero.
      face.active = face.faceDot > 0.0001f;
      if (!face.active)
         continue;
      face.plane = polyhedron.planeList[i];
      // This bit belongs to the negated plane pushed first below, so points behind the face count
      // as outside. The front plane pushed after it is in no mask; measureFaceContact tests the
      // reach by distance instead.
      face.planeMask = mPlaneList.size() < 32 ? 1u << mPlaneList.size() : 0;
      PlaneF back = face.plane;
      back.neg();
      mPlaneList.push_back(back);
      mPlaneList.push_back(face.plane);
   }
   for (const Polyhedron::Edge& edge : polyhedron.edgeList)
   {
      const U32 a = edge.face[0];
      const U32 b = edge.face[1];
      const bool aActive = a < mExtrudedList.size() && mExtrudedList[a].active;
      const bool bActive = b < mExtrudedList.size() && mExtrudedList[b].active;
      if (!aActive && !bActive)
         continue;
      if (edge.vertex[0] >= polyhedron.pointList.size() || edge.vertex[1] >= polyhedron.pointList.size())
         continue;
      const Point3F& e0 = polyhedron.pointList[edge.vertex[0]];
      const Point3F& e1 = polyhedron.pointList[edge.vertex[1]];
      // The side plane contains both the edge and the motion vector. Face a is bounded by it and
      // face b by its negation, so neighbouring prisms meet there.
      Point3F normal = mCross(vector, e1 - e0);
      normal.normalize();
      const PlaneF plane(normal, -mDot(normal, e0));
      PlaneF negated = plane;
      negated.neg();
      const U32 bit = mPlaneList.size();
      mPlaneList.push_back(plane);
      mPlaneList.push_back(negated);
      // Planes past bit 31 stay out of the masks so that no shift overflows; the size check after
      // the loop then rejects the body.
      if (bit + 1 < 32)
      {
         if (a < mExtrudedList.size())
            mExtrudedList[a].planeMask |= 1u << bit;
         if (b < mExtrudedList.size())
            mExtrudedList[b].planeMask |= 1u << (bit + 1);
      }
   }
   if (mPlaneList.size() > MaxExtrusionPlanes)
   {
      Con::errorPrintf("ExtrudedPolyList::extrude - the moving body makes %u extrusion planes, more than %u",
                       mPlaneList.size(), MaxExtrusionPlanes);
      mPlaneList.clear();
      mExtrudedList.clear();
      return false;
   }
   return true;
}

void ExtrudedPolyList::setVelocity(const Point3F& velocity)
{
   mVelocity = velocity;
   if (isNonZeroNormal(velocity))
   {
      mVelocityDirection = velocity;
      mVelocityDirection.normalize();
      setInterestNormal(mVelocityDirection);
   }
   else
   {
      // With a zero direction the facing test in finishPoly yields 0 and rejects nothing.
      mVelocityDirection = Point3F::Zero;
      clearInterestNormal();
   }
}

void ExtrudedPolyList::setCollisionList(CollisionHitList* list)
{
   mCollisionList = list;
   list->count = 0;
   list->t = 2.0f;
}

bool ExtrudedPolyList::hasNoPolys() const
{
   return !mCollisionList || mCollisionList->count == 0;
}

U32 ExtrudedPolyList::maskOf(const Point3F& point, U32 firstPlane) const
{
   U32 mask = 0;
   // A point exactly on a plane counts as outside, so a polygon that merely touches a prism side
   // from without is rejected.
   for (U32 i = firstPlane; i < mPlaneList.size() && i < 32; i++)
      if (mPlaneList[i].distToPlane(point) >= 0.0f)
         mask |= 1u << i;
   return mask;
}

U32 ExtrudedPolyList::appendVertex(const Point3F& point)
{
   Vertex vertex;
   vertex.point = toListSpace(point);
   vertex.mask = maskOf(vertex.point, 0);
   mVertexList.push_back(vertex);
   return mVertexList.size() - 1;
}

U32 ExtrudedPolyList::appendPlane(const PlaneF& plane)
{
   mPolyPlaneList.push_back(planeToListSpace(plane));
   return mPolyPlaneList.size() - 1;
}

void ExtrudedPolyList::startPoly(MatInstance* material, U32 surfaceKey)
{
   mPolyObject = mCurrentObject;
   mPolyMaterial = material;
   mIndexList.clear();
}

void ExtrudedPolyList::setPolyPlaneIndex(U32 index)
{
   mPolyPlane = mPolyPlaneList[index];
}

void ExtrudedPolyList::setPolyPlane(const PlaneF& plane)
{
   mPolyPlane = planeToListSpace(plane);
}

void ExtrudedPolyList::setPolyPlaneFromVertices(U32 a, U32 b, U32 c)
{
   planeFromPoints(&mPolyPlane, mVertexList[a].point, mVertexList[b].point, mVertexList[c].point);
}

// Clips the current ring to the face's prism and turns the smallest distance to the face plane
// into a time, distance / faceDot. False means no contact within the motion; the polygon's lists
// are put back either way.
bool ExtrudedPolyList::measureFaceContact(ExtrudedFace& face)
{
   const U32 vertexCount = mVertexList.size();
   const U32 indexCount = mIndexList.size();
   // Clipping appends vertices and rings; cutting the lists back lets the next face start from the
   // same polygon.
   auto restore = [&]()
   {
      mVertexList.setSize(vertexCount);
      mIndexList.setSize(indexCount);
   };
   if (indexCount == 0)
      return false;

   U32 anyOutside = 0;
   U32 anyInside = 0;
   for (U32 i = 0; i < indexCount; i++)
   {
      const U32 mask = mVertexList[mIndexList[i]].mask & face.planeMask;
      anyOutside |= mask;
      anyInside |= ~mask;
   }
   // A plane with every vertex outside it rejects the polygon. Binary masks 001 and 101 give
   // anyOutside 101, and anyInside lacks just bit 0, so plane 0 rejects while plane 2 is merely
   // straddled.
   if (anyOutside & ~anyInside)
      return false;
   U32 start = 0;
   U32 end = indexCount;
   PrismVertices ops{mVertexList, mPlaneList, face.planeMask};
   if (anyOutside && !clipRing(mIndexList, &start, &end, anyOutside & anyInside, mPlaneList.address(),
                               mPlaneList.size(), ops))
   {
      restore();
      return false;
   }

   F32 best = 1.0e30f;
   F32 top = -1.0e30f;
   Point3F contact;
   for (U32 i = start; i < end; i++)
   {
      const Point3F& p = mVertexList[mIndexList[i]].point;
      const F32 distance = face.plane.distToPlane(p);
      if (best >= distance)
      {
         contact = p;
         // A vertex behind the face counts as distance 0, which keeps the time from going
         // negative.
         best = std::max(0.0f, distance);
      }
      if (p.z > top && distance < face.faceDot)
         top = p.z;
   }
   // The polygon lifted off its surface by a small skin: contacts stop that far short.
   const F32 skin = std::min(0.01f, 0.2f * face.faceDot);
   const Point3F lift = mPolyPlane.getNormal() * skin;
   F32 secondBest = best;
   for (U32 i = start; i < end; i++)
   {
      const Point3F& p = mVertexList[mIndexList[i]].point;
      const F32 distance = face.plane.distToPlane(p + lift);
      if (secondBest >= distance)
      {
         contact = p;
         secondBest = std::max(0.0f, distance);
      }
   }
   restore();
   if (best >= face.faceDot)
      return false;
   const F32 t1 = best / face.faceDot;
   const F32 t2 = secondBest / face.faceDot;
   // Normally the lifted time is used: distance 0.5, faceDot 2 and a head-on polygon give skin
   // 0.01 and time 0.49 / 2 = 0.245. In a short motion the skin is a large share: distance 0.03
   // and faceDot 0.05 give 0.6 against 0.4, so the time backs off by 0.01 to 0.59.
   face.time = t1 - t2 > 0.1f ? t1 - 0.01f : t2;
   face.point = contact;
   face.contactTop = top;
   return true;
}

U32 ExtrudedPolyList::finishPoly()
{
   if (!mCollisionList || mCollisionList->isFull() || mDot(mPolyPlane.getNormal(), mVelocityDirection) > 0.0f)
      return 0;

   S32 chosen = -1;
   // Faces opposing the polygon are tried first, the others only when none of those made contact.
   // Within a pass the most directly opposed face wins, the lower index on a tie.
   for (U32 pass = 0; pass < 2 && chosen < 0; pass++)
      for (U32 i = 0; i < mExtrudedList.size(); i++)
      {
         ExtrudedFace& face = mExtrudedList[i];
         if (!face.active)
            continue;
         face.height = -mDot(face.plane.getNormal(), mPolyPlane.getNormal());
         const bool leading = face.height > 0.0f;
         if (leading != (pass == 0) || !measureFaceContact(face))
            continue;
         if (chosen < 0 || face.height > mExtrudedList[U32(chosen)].height)
            chosen = S32(i);
      }
   if (chosen < 0)
      return 0;

   const ExtrudedFace& face = mExtrudedList[U32(chosen)];
   CollisionHitList& list = *mCollisionList;
   // list.t stays at the time that opened the group: with 0.5, a hit at 0.3 restarts the list, one
   // at 0.50005 joins it and one at 0.6 is dropped.
   if (face.time > list.t + 0.0001f || face.time >= 1.0f)
      return 0;
   if (face.time < list.t - 0.0001f)
   {
      list.count = 0;
      list.t = face.time;
      list.maxHeight = face.contactTop;
   }
   else
      list.maxHeight = std::max(list.maxHeight, face.contactTop);

   CollisionHit& hit = list.hits[list.count++];
   hit.object = mPolyObject;
   hit.point = face.point;
   hit.normal = mPolyPlane.getNormal();
   hit.material = mPolyMaterial;
   hit.face = chosen;
   // This is how directly the face and the polygon oppose each other, not the face's own faceDot.
   hit.faceDot = face.height;
   return 1;
}
