/*
 * Keeps a world-space copy of the zone's convex body and sorts axis-aligned boxes into outside,
 * straddling or inside. A new body or transform leads to rebuildWorldData, which derives planes,
 * points, bounds and per-axis outline lines from the object-space body; classifyBox reads only
 * these results. While the zone is a box, its planes, points and lines stay empty and overlap
 * queries go to the parent.
 */
#include "scene/zones/scenePolyhedralZone.h"

#include <cmath>

IMPLEMENT_CO_NETOBJECT_V1(ScenePolyhedralZone);

namespace
{
/// The 2-D coordinates of a point seen along an axis: (-y, z) along x, (x, z) along y, (x, -y)
/// along z.
Point2F project(const Point3F& p, U32 axis)
{
   switch (axis)
   {
   case 0:
      return Point2F(-p.y, p.z);
   case 1:
      return Point2F(p.x, p.z);
   default:
      return Point2F(p.x, -p.y);
   }
}
} // namespace

void ScenePolyhedralZone::onPolyhedronChanged()
{
   rebuildWorldData();
   updateOrientedWorldBox();
}

void ScenePolyhedralZone::setPolyhedron(const Polyhedron& polyhedron)
{
   // An empty plane list marks a box; mPolyhedron still receives the box's body, so getPolyhedron
   // has planes to return either way.
   mIsBox = polyhedron.planeList.empty();
   mPolyhedron = mIsBox ? ScenePolyhedron::fromBox(mObjBox) : polyhedron;
   // The object box takes the body's bounds only after the check passes, since an unusable body
   // falls back to the existing box.
   if (!mIsBox && checkPolyhedron())
   {
      mObjBox = polyhedron.boundingBox();
      updateWorldBounds();
   }
   rebuildWorldData();
   updateOrientedWorldBox();
}

void ScenePolyhedralZone::setTransform(const MatrixF& matrix)
{
   // The parent runs first because rebuildWorldData reads mObjToWorld. Its refreshShape already
   // reaches the updateOrientedWorldBox override here.
   Parent::setTransform(matrix);
   rebuildWorldData();
}

void ScenePolyhedralZone::updateOrientedWorldBox()
{
   if (mIsBox)
   {
      Parent::updateOrientedWorldBox();
      return;
   }
   // The body's bounds under the same transform and scale as its planes, so a turned zone is
   // tested against a box that holds its whole body, wherever the body lies in object space.
   const Point3F centre = mObjBox.getCenter();
   const Point3F extents = mObjBox.getExtents();
   MatrixF placed = mObjToWorld;
   // mObjToWorld carries no scale, so the centre is scaled before it is moved: centre (2, 0, 0) at
   // scale 10 goes through mulP as (20, 0, 0).
   placed.setPosition(
       mObjToWorld.mulP(Point3F(centre.x * mObjScale.x, centre.y * mObjScale.y, centre.z * mObjScale.z)));
   mOrientedWorldBox.set(placed,
                         Point3F(extents.x * mObjScale.x, extents.y * mObjScale.y, extents.z * mObjScale.z));
}

void ScenePolyhedralZone::rebuildWorldData()
{
   // Clearing comes before the box return, so a zone turned back into a box keeps no planes or
   // lines of its old body.
   mWorldPlanes.clear();
   mWorldPoints.clear();
   for (U32 axis = 0; axis < 3; axis++)
      mEdgeLines[axis].clear();
   if (mIsBox)
      return;

   MatrixF toWorld = mObjToWorld;
   toWorld.scale(mObjScale);
   // Normals go through the inverse transpose of the linear part.
   MatrixF normalToWorld = toWorld;
   // Uneven scale would tilt a normal moved like a point. With scale (2, 1, 1), normal (1, 1, 0)
   // becomes (0.5, 1, 0), still square to the stretched surface direction (2, -1, 0).
   normalToWorld.inverse();
   normalToWorld.transpose();

   for (const Point3F& point : mPolyhedron.pointList)
   {
      Point3F world = point;
      world = toWorld.mulP(point);
      mWorldPoints.push_back(world);
   }
   for (const PlaneF& plane : mPolyhedron.planeList)
   {
      const Point3F normal = plane.getNormal();
      const F32 lengthSquared = normal.lenSquared();
      // A zero normal has no direction and would divide by zero; dropping it shortens
      // mWorldPlanes, which the size check before the edge loop notices.
      if (lengthSquared <= 0.0f)
         continue;
      // The plane's point nearest the origin, for normals of any length: normal (0, 0, 2) with d
      // -6 gives factor 1.5 and point (0, 0, 3), where 2 * 3 - 6 = 0.
      Point3F onPlane = normal * (-plane.d / lengthSquared);
      onPlane = toWorld.mulP(onPlane);
      Point3F worldNormal = normal;
      worldNormal = normalToWorld.mulV(worldNormal);
      worldNormal.normalize();
      mWorldPlanes.push_back(PlaneF(worldNormal, -mDot(worldNormal, onPlane)));
   }
   // Starting from the first point keeps the origin out of the bounds unless the body reaches it.
   mPolyhedronWorldBox = Box3F(mWorldPoints.empty() ? Point3F(0.0f, 0.0f, 0.0f) : mWorldPoints[0],
                               mWorldPoints.empty() ? Point3F(0.0f, 0.0f, 0.0f) : mWorldPoints[0]);
   for (const Point3F& point : mWorldPoints)
      mPolyhedronWorldBox.extend(point);

   // Edges name planes by their index in the body, so after a dropped plane they could name the
   // wrong one; the outline lines then stay empty.
   if (mWorldPlanes.size() != mPolyhedron.planeList.size() || mWorldPoints.empty())
      return;
   // The mean of a convex body's points lies within it, which makes it a reference for the inner
   // side of each line.
   Point3F centroid(0.0f, 0.0f, 0.0f);
   for (const Point3F& point : mWorldPoints)
      centroid += point;
   centroid /= F32(mWorldPoints.size());
   for (const Polyhedron::Edge& edge : mPolyhedron.edgeList)
   {
      if (edge.face[0] >= mWorldPlanes.size() || edge.face[1] >= mWorldPlanes.size() ||
          edge.vertex[0] >= mWorldPoints.size() || edge.vertex[1] >= mWorldPoints.size())
         continue;
      const Point3F n0 = mWorldPlanes[edge.face[0]].getNormal();
      const Point3F n1 = mWorldPlanes[edge.face[1]].getNormal();
      for (U32 axis = 0; axis < 3; axis++)
      {
         // An outline edge seen along the axis: one face turned towards it, the other away.
         const bool differ = (n0[axis] > 0.0f) != (n1[axis] > 0.0f);
         // A face parallel to the axis has component 0 and counts as turned away. For axis 0, a
         // box edge between inward normals (1, 0, 0) and (0, 0, -1) is kept; one between (0, -1,
         // 0) and (0, 0, -1) is not.
         if (!differ || !(n0[axis] > 0.0f || n1[axis] > 0.0f))
            continue;
         const Point2F a = project(mWorldPoints[edge.vertex[0]], axis);
         const Point2F b = project(mWorldPoints[edge.vertex[1]], axis);
         const Point2F d(b.x - a.x, b.y - a.y);
         Point2F normal = n0[axis] > 0.0f ? Point2F(-d.y, d.x) : Point2F(d.y, -d.x);
         // An edge running along the axis projects to a single point and gives no line.
         const F32 length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
         if (length <= 0.0f)
            continue;
         normal.x /= length;
         normal.y /= length;
         EdgeLine line{normal, -(normal.x * a.x + normal.y * a.y)};
         // The body's side is the positive one, whichever way the faces were listed.
         const Point2F middle = project(centroid, axis);
         if (line.normal.x * middle.x + line.normal.y * middle.y + line.offset < 0.0f)
         {
            // Negating normal and offset together keeps the same line and swaps its sides.
            line.normal = Point2F(-line.normal.x, -line.normal.y);
            line.offset = -line.offset;
         }
         mEdgeLines[axis].push_back(line);
      }
   }
}

S32 ScenePolyhedralZone::classifyBox(const Box3F& box) const
{
   if (!mPolyhedronWorldBox.isOverlapped(box))
      return -1;
   // A query box that holds the body's whole bounds cannot be strictly inside the body, so it
   // straddles without further tests.
   if (box.isContained(mPolyhedronWorldBox))
      return 0;
   if (mWorldPlanes.empty())
      return 1;
   // Zero is not final here: near a sharp edge a box can cross two planes and still miss the body,
   // which the outline lines below detect.
   const S32 planes = CullingTests::classify(mWorldPlanes.address(), mWorldPlanes.size(), box);
   if (planes != 0)
      return planes;
   for (U32 axis = 0; axis < 3; axis++)
   {
      // The box's outline corner that lies farthest along each line's normal.
      const Point2F low = project(box.minExtents, axis);
      // The projection negates y along x and z, so minimum and maximum can swap: y from 2 to 5
      // becomes -2 to -5.
      const Point2F high = project(box.maxExtents, axis);
      const F32 minX = std::fmin(low.x, high.x), maxX = std::fmax(low.x, high.x);
      const F32 minY = std::fmin(low.y, high.y), maxY = std::fmax(low.y, high.y);
      for (const EdgeLine& line : mEdgeLines[axis])
      {
         // If even this corner is on the negative side, the whole box is. Normal (0.6, -0.8) picks
         // maxX and minY.
         const F32 x = line.normal.x >= 0.0f ? maxX : minX;
         const F32 y = line.normal.y >= 0.0f ? maxY : minY;
         if (line.normal.x * x + line.normal.y * y + line.offset < 0.0f)
            return -1;
      }
   }
   return 0;
}

bool ScenePolyhedralZone::getOverlappingZones(const Box3F& box, Vector<U32>& zones)
{
   if (mIsBox)
      return Parent::getOverlappingZones(box, zones);
   // The result tells whether some of the box may lie beyond this zone: outside adds no id and
   // returns true, straddling adds it and returns true, inside adds it and returns false.
   const S32 side = classifyBox(box);
   if (side == -1)
      return true;
   zones.push_back(getZoneId());
   return side != 1;
}
