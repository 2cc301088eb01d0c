// Convex-shape collision: one convex per collider for the whole solid, polygon lists for
// collision and export, and ray casts against the planes. Everything works in object space,
// unscaled; the scene's callers move boxes and rays in and results out.

#include "gameObjects/world/convexShape.h"

#include "collision/abstractPolyList.h"
#include "collision/optimizedPolyList.h"
#include "math/mSphere.h"
#include "scene/sceneContainer.h"

#include <cfloat>
#include <cmath>

namespace
{
/// The plane through the face centre with the face normal.
PlaneF facePlane(const ConvexShapeFace& face)
{
   // The stored normal need not have unit length, so a normalised copy is used and d is chosen to
   // make the plane equation zero at the centre. A normal of (0, 0, 2) with centre (5, 5, 3) gives
   // (0, 0, 1) and d = -3.
   Point3F normal = face.normal;
   normal.normalizeGuarded();
   return PlaneF(normal, -mDot(normal, face.centre));
}
} // namespace

// --- the convex -----------------------------------------------------------------------------------

Point3F ConvexShapeCollisionConvex::supportPointToward(const Point3F& direction)
{
   const Vector<Point3F>& points = mShape->getGeometry().points;
   // Without points there is no vertex to return, so the centre of the object box stands in for
   // one.
   if (points.empty())
   {
      const Box3F& box = mShape->getObjBox();
      return (box.minExtents + box.maxExtents) * 0.5f;
   }
   U32 best = 0;
   F32 bestDot = mDot(points[0], direction);
   for (U32 i = 1; i < points.size(); i++)
   {
      const F32 dot = mDot(points[i], direction);
      // The strict comparison keeps the lowest index when several points tie, as the corners of a
      // face square to the direction do.
      if (dot > bestDot)
      {
         bestDot = dot;
         best = i;
      }
   }
   return points[best];
}

void ConvexShapeCollisionConvex::collectFeatures(const MatrixF& matrix, const Point3F&, ConvexFeatureSet* set)
{
   set->mMaterial = nullptr;
   const ConvexShapeGeometry& geometry = mShape->getGeometry();
   if (geometry.points.empty())
   {
      // A null object together with no appended vertices, edges or faces marks a shape without
      // geometry.
      set->mObject = nullptr;
      return;
   }
   set->mObject = mObject;
   // The set may already hold vertices, so the new indices are offset by its current size. Lookups
   // take two steps: an edge or triangle corner indexes face.points, and that entry indexes
   // geometry.points. With 8 vertices present, an entry of 3 becomes 11.
   const U32 first = set->mVertexList.size();
   for (const Point3F& point : geometry.points)
      set->mVertexList.push_back(matrix.mulP(point));
   // Edges are taken face by face without looking for duplicates, so an edge listed by two faces
   // is appended twice.
   for (const ConvexShapeFace& face : geometry.faces)
      for (const ConvexShapeEdge& edge : face.edges)
      {
         ConvexFeatureSet::Edge made;
         made.vertex[0] = first + face.points[edge.p0];
         made.vertex[1] = first + face.points[edge.p1];
         set->mEdgeList.push_back(made);
      }
   for (const ConvexShapeFace& face : geometry.faces)
   {
      Point3F normal = matrix.mulV(face.normal);
      normal.normalizeGuarded();
      for (const ConvexShapeTriangle& triangle : face.triangles)
      {
         ConvexFeatureSet::Face made;
         made.normal = normal;
         made.vertex[0] = first + face.points[triangle.p0];
         made.vertex[1] = first + face.points[triangle.p1];
         made.vertex[2] = first + face.points[triangle.p2];
         set->mFaceList.push_back(made);
      }
   }
}

void ConvexShapeCollisionConvex::collectPolyList(AbstractPolyList* list)
{
   // An inverted box: the shape adds every polygon whatever the box.
   const Box3F everything(Point3F(FLT_MAX, FLT_MAX, FLT_MAX), Point3F(-FLT_MAX, -FLT_MAX, -FLT_MAX));
   // Context 0 keeps this call on the ordinary collision path; fillPolyList turns to the export
   // path only for context 3.
   mShape->fillPolyList(0, list, everything, SphereF(Point3F(0.0f, 0.0f, 0.0f), 0.0f));
}

// --- the shape ------------------------------------------------------------------------------------

void ConvexShape::collectConvexes(const Box3F& box, Convex* convex)
{
   if (mGeometry.faces.empty())
      return;
   mConvexList.deleteUnreferenced();

   Box3F local = box;
   // The query box arrives in world space while mObjBox is unscaled object space. The transform is
   // undone first and the scale after it, the reverse of how points go out. With a scale of 2, a
   // side from 4 to 6 becomes 2 to 3.
   getWorldTransform().mul(local);
   const Point3F& scale = getScale();
   for (U32 axis = 0; axis < 3; axis++)
   {
      local.minExtents[axis] /= scale[axis];
      local.maxExtents[axis] /= scale[axis];
   }
   if (!local.isOverlapped(mObjBox))
      return;
   // A collider that already has this shape's convex in its working list gets no second one.
   if (convex->findInWorkingList(ConvexShapeCollisionConvexKind, this))
      return;

   ConvexShapeCollisionConvex* made = new ConvexShapeCollisionConvex;
   made->mObject = this;
   made->mShape = this;
   // The convex joins two lists: the shape's own ring, through which deleteUnreferenced can later
   // drop it, and the collider's working list.
   mConvexList.insertInRing(made);
   convex->linkToWorkingList(made);
}

bool ConvexShape::fillPolyList(U32 context, AbstractPolyList* list, const Box3F&, const SphereF&)
{
   if (mGeometry.points.empty())
      return false;
   // Only an OptimizedPolyList takes the export path. Any other list given context 3 falls through
   // to the plain polygons below.
   if (context == 3)
      if (OptimizedPolyList* optimized = dynamic_cast<OptimizedPolyList*>(list))
      {
         exportPolygons(optimized);
         return true;
      }
   // The points are appended in object space, so the list must have the transform and scale before
   // the first vertex.
   list->setObjectTransform(transformRef(), getScale());
   list->setCurrentObject(this);
   U32 base = 0;
   // The list may already hold vertices, so the index of the first one appended is the base for
   // this shape. Polygon indices rely on the others following it in order: base 12 and point 5
   // give 17.
   for (U32 i = 0; i < mGeometry.points.size(); i++)
   {
      const U32 index = list->appendVertex(mGeometry.points[i]);
      if (i == 0)
         base = index;
   }
   for (U32 i = 0; i < mGeometry.faces.size(); i++)
   {
      const ConvexShapeFace& face = mGeometry.faces[i];
      // Each face becomes one polygon keyed by its face index, with its triangles written as
      // consecutive index triples.
      list->startPoly(nullptr, i);
      list->setPolyPlane(facePlane(face));
      for (const ConvexShapeTriangle& triangle : face.triangles)
         for (U32 corner : {triangle.p0, triangle.p1, triangle.p2})
            list->appendPolyIndex(base + face.points[corner]);
      list->finishPoly();
   }
   return true;
}

void ConvexShape::exportPolygons(OptimizedPolyList* list)
{
   MatInstance* material = mMaterialInst;
   // On the server the material instance is taken from the client counterpart when there is one;
   // otherwise the shape's own is kept, which may be null.
   if (isServerObject())
      if (ConvexShape* client = dynamic_cast<ConvexShape*>(clientObject()))
         material = client->mMaterialInst;
   // The list's transform and scale are put back at the end, so the caller's own settings survive
   // the export.
   const MatrixF savedTransform = list->objectTransform();
   const Point3F savedScale = list->scale();
   list->setObjectTransform(transformRef(), getScale());
   list->setCurrentObject(this);
   for (U32 i = 0; i < mGeometry.faces.size(); i++)
   {
      const ConvexShapeFace& face = mGeometry.faces[i];
      list->begin(material, i, 2);
      list->setPolyPlane(facePlane(face));
      // Corners are written as full vertices instead of shared indices, because texture
      // coordinates belong to a face corner and one point can have different ones on each face.
      for (const ConvexShapeTriangle& triangle : face.triangles)
         for (U32 corner : {triangle.p0, triangle.p1, triangle.p2})
            list->addFullVertex(mGeometry.points[face.points[corner]], face.normal, face.texcoords[corner],
                                Point2F(0.0f, 0.0f));
      list->finishPoly();
   }
   list->setObjectTransform(savedTransform, savedScale);
}

// Finds the entry point of the segment into the solid: the nearest crossing of a plane facing the
// start that also lies behind all the other planes. A segment that starts inside gets a negative t
// for each such plane and so reports no hit.
bool ConvexShape::intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   if (mPlanes.empty())
      return false;
   const Point3F segment = end - start;
   Point3F direction = segment;
   direction.normalizeGuarded();
   F32 bestT = FLT_MAX;
   S32 bestPlane = -1;
   for (U32 i = 0; i < mPlanes.size(); i++)
   {
      const PlaneF& plane = mPlanes[i];
      const Point3F normal = plane.getNormal();
      if (mDot(direction, normal) >= 0.0f)
         continue;
      const F32 along = mDot(normal, segment);
      // Guards the division below and also drops a segment of almost no length, whatever direction
      // the normalising gave it.
      if (std::fabs(along) < 1e-6f)
         continue;
      // t is a fraction of the segment, not a distance. For the plane z = 1 (d = -1), a segment
      // from z = 5 to z = -3 has along = -8 and t = 4 / 8 = 0.5.
      const F32 t = -(mDot(normal, start) + plane.d) / along;
      if (t < 0.0f || t > 1.0f || t >= bestT)
         continue;
      const Point3F point = start + segment * t;
      bool behind = true;
      // The small tolerance accepts points on an edge where planes meet, which rounding may put
      // slightly in front of a neighbour. The plane being tested is skipped.
      for (U32 k = 0; k < mPlanes.size() && behind; k++)
         behind = k == i || mPlanes[k].distToPlane(point) <= 0.0001f;
      if (!behind)
         continue;
      bestT = t;
      bestPlane = S32(i);
   }
   if (bestPlane < 0)
      return false;
   info->object = this;
   info->t = bestT;
   info->point = start + segment * bestT;
   info->normal = mPlanes[bestPlane].getNormal();
   info->material = mMaterialInst;
   // The index into mPlanes tells the caller which plane was hit.
   info->userData = U64(bestPlane);
   return true;
}
