/*
 * Turns one mesh triangle into a thin tetrahedron for contact tests. setTriangle has to run first,
 * as it fills the corners, plane and box that the queries read. Those points are in world space,
 * so the support and box queries return them as stored, while collectFeatures still applies the
 * matrix it is given. The polygon list receives the real triangle without the added fourth point.
 */
#include "ts/tsStaticPolysoupConvex.h"

#include "collision/abstractPolyList.h"
#include "console/console.h"
#include "console/simObject.h"
#include "math/mMathFn.h"
#include "scene/sceneObject.h"

#include <unordered_set>

SceneObject* TSStaticPolysoupConvex::smCurrentStatic = nullptr;

void TSStaticPolysoupConvex::setTriangle(TSMesh* owner, U32 triangle, const Point3F& a, const Point3F& b,
                                         const Point3F& c)
{
   mesh = owner;
   triangleIndex = triangle;
   verts[0] = a;
   verts[1] = b;
   verts[2] = c;
   Point3F normal = mCross(b - a, c - a);
   gMathRoutines.point3FNormalize(&normal);
   // The fourth point lies 0.15 behind the centre, against the normal. Corners (0,0,0), (3,0,0),
   // (0,3,0) give the normal (0,0,1) and the point (1,1,-0.15); the box takes it in too, so its z
   // runs from -0.15 to 0.
   verts[3] = (a + b + c) * (1.0f / 3.0f) - normal * 0.15f;
   plane = PlaneF(normal, -mDot(normal, a));
   box = Box3F(a, a);
   for (U32 i = 1; i < 4; i++)
      box.extend(verts[i]);
}

Point3F TSStaticPolysoupConvex::supportPointToward(const Point3F& direction)
{
   U32 best = 0;
   // Only the order of the dot products counts, so the direction need not have unit length; on a
   // tie the lower index stays.
   for (U32 i = 1; i < 4; i++)
      if (mDot(verts[i], direction) > mDot(verts[best], direction))
         best = i;
   return verts[best];
}

namespace
{
/// Owners whose unsupported box query was reported already.
std::unordered_set<const SceneObject*> gReportedOwners;

/// The tetrahedron's faces over the corner order a, b, c, apex, each wound outward.
const U32 kFaces[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
const U32 kEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
} // namespace

Box3F TSStaticPolysoupConvex::computeBounds(const MatrixF& matrix, const Point3F& scale)
{
   if (matrix.isIdentity() && scale == Point3F(1, 1, 1))
      return box;
   // The insert succeeds once per owner pointer, null included, so repeated queries do not flood
   // the console.
   if (gReportedOwners.insert(mObject).second)
      Con::errorPrintf("TSStaticPolysoupConvex::getBoundingBox - box query with a transform and scale is "
                       "not supported; the stored box is used (object %d)",
                       mObject ? S32(mObject->getId()) : 0);
   return box;
}

void TSStaticPolysoupConvex::collectFeatures(const MatrixF& matrix, const Point3F&, ConvexFeatureSet* set)
{
   set->mMaterial = nullptr;
   set->mObject = mObject;
   // The set may already hold vertices, so indices are offset: with five present, edge {2, 0} is
   // stored as {7, 5}.
   const U32 base = set->mVertexList.size();
   Point3F placed[4];
   for (U32 i = 0; i < 4; i++)
   {
      placed[i] = matrix.mulP(verts[i]);
      set->mVertexList.push_back(placed[i]);
   }
   for (const U32* edge : kEdges)
      set->mEdgeList.push_back(ConvexFeatureSet::Edge{{base + edge[0], base + edge[1]}});
   for (const U32* face : kFaces)
   {
      Point3F normal = mCross(placed[face[1]] - placed[face[0]], placed[face[2]] - placed[face[0]]);
      gMathRoutines.point3FNormalize(&normal);
      set->mFaceList.push_back(
          ConvexFeatureSet::Face{normal, {base + face[0], base + face[1], base + face[2]}});
   }
}

void TSStaticPolysoupConvex::collectPolyList(AbstractPolyList* list)
{
   list->setObjectTransform(objectTransform(), objectScale());
   list->setCurrentObject(mObject);
   list->startPoly(nullptr, surfaceKey());
   const U32 first = list->appendVertex(verts[0]);
   const U32 third = list->appendVertex(verts[2]);
   const U32 second = list->appendVertex(verts[1]);
   list->appendPolyIndex(first);
   list->appendPolyIndex(third);
   list->appendPolyIndex(second);
   list->setPolyPlaneFromVertices(first, third, second);
   list->finishPoly();
}
