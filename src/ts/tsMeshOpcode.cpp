// A mesh's collision tree: its triangles (stored reversed, material in the low 28 bits) and vertex
// positions in the collision kit's AABB tree, with the box and ray queries shape collision uses.

#include "ts/tsMesh.h"

#include "collision/abstractPolyList.h"
#include "math/mMathFn.h"
#include "scene/sceneContainer.h"
#include "ts/tsMaterialList.h"
#include "ts/tsStaticPolysoupConvex.h"

#include "opcode.h"

#include <cmath>
#include <cstring>
#include <vector>

// Turns a mesh's triangles into a tree and answers box and ray queries from it.
// prepOpcodeCollision has to succeed first; until then the queries report nothing touched. Both
// box paths go through queryOpcodeBox, which yields positions in the triangle array, and
// opcodeTriangle turns such a position into three points in the stored, reversed order.
// buildPolyListOpcode puts that order back for its list, while the convex and ray paths use it as
// stored.
struct TSMesh::OpcodeData
{
   std::vector<Opcode::IndexedTriangle> triangles;
   std::vector<Opcode::Point> points;
   Opcode::Model model;
};

namespace
{
inline Point3F toPoint(const Opcode::Point& p)
{
   return Point3F(p.x, p.y, p.z);
}

/// The process's one box-query object.
const Opcode::AABBCollider& boxCollider()
{
   static Opcode::AABBCollider collider = []
   {
      Opcode::AABBCollider made;
      made.setCacheCoefficient(1.1f);
      return made;
   }();
   return collider;
}

/// The texture coordinate of a hit on a surface: the hit point placed in the box of the triangles
/// coplanar with the hit one, read on the box face the normal turns to most. False when the surface
/// holds 1024 triangles or more.
bool surfaceTexCoord(const TSMesh& mesh, const Point3F& point, const Point3F& normal, U32 hitTriangle,
                     Point2F& out)
{
   const U32 MaxSurface = 1024;
   // The box starts inside out, so the first extend sets both corners.
   Box3F box(Point3F(1e31f, 1e31f, 1e31f), Point3F(-1e31f, -1e31f, -1e31f));
   U32 collected = 0;
   for (U32 i = 0; i < mesh.opcodeTriangleCount(); i++)
   {
      Point3F a, b, c;
      mesh.opcodeTriangle(i, a, b, c);
      Point3F n = mCross(b - a, c - a);
      gMathRoutines.point3FNormalize(&n);
      const Point3F d = n - normal;
      const bool coplanar = std::fabs(d.x) < 0.01f && std::fabs(d.y) < 0.01f && std::fabs(d.z) < 0.01f;
      // The hit triangle is taken even if its own normal misses the tolerance, so the box holds at
      // least that triangle.
      if (!coplanar && i != hitTriangle)
         continue;
      // The count rises before the test, so 1023 triangles still pass and the 1024th ends the
      // search.
      if (++collected >= MaxSurface)
         return false;
      box.extend(a);
      box.extend(b);
      box.extend(c);
   }
   Point3F n;
   for (U32 axis = 0; axis < 3; axis++)
   {
      F32 extent = box.maxExtents[axis] - box.minExtents[axis];
      if (extent == 0.0f)
         extent = 0.0001f;
      n[axis] = (point[axis] - box.minExtents[axis]) / extent;
   }
   const Point3F faces[6] = {Point3F(0, 0, 1),  Point3F(0, 0, -1), Point3F(1, 0, 0),
                             Point3F(-1, 0, 0), Point3F(0, 1, 0),  Point3F(0, -1, 0)};
   U32 best = 0;
   F32 bestDot = 0.0f;
   for (U32 i = 0; i < 6; i++)
   {
      const F32 d = mDot(faces[i], normal);
      // Only the first face may win with a dot of zero; later ones must be strictly larger, so
      // ties stay with the earlier face. A normal of (0.6, 0, 0.8) scores 0.8 on face 0 and 0.6 on
      // face 2, and face 0 is kept.
      if ((i == 0 && d >= 0.0f) || d > bestDot)
      {
         best = i;
         bestDot = d;
      }
   }
   switch (best)
   {
   case 0:
      // A point a quarter of the way along x and y reads (0.25, 0.75), since v runs against y
      // here.
      out.set(n.x, 1.0f - n.y);
      break;
   case 1:
      out.set(1.0f - n.x, 1.0f - n.y);
      break;
   case 2:
      out.set(1.0f - n.z, 1.0f - n.y);
      break;
   case 3:
      out.set(n.z, 1.0f - n.y);
      break;
   case 4:
      out.set(n.x, n.z);
      break;
   default:
      out.set(n.x, 1.0f - n.z);
      break;
   }
   return true;
}
} // namespace

void TSMesh::releaseOpcodeCollision()
{
   delete mOpcodeModel;
   mOpcodeModel = nullptr;
}

bool TSMesh::prepOpcodeCollision()
{
   // An existing tree is kept as it is, so after a change to the mesh releaseOpcodeCollision must
   // run before this can build a new one.
   if (mOpcodeModel)
      return true;
   OpcodeData* data = new OpcodeData;
   forEachTriangle(
       [&](U32 a, U32 b, U32 c, U32 prim)
       {
          Opcode::IndexedTriangle triangle;
          triangle.vRef[0] = c;
          triangle.vRef[1] = b;
          triangle.vRef[2] = a;
          triangle.material = drawPrims[prim].material();
          data->triangles.push_back(triangle);
       });
   Vector<Point3F> points, pointNormals;
   // This reads either the editable vectors or the packed vertices, so the tree can be built in
   // both states; the normals are not used.
   readPointsAndNormals(points, pointNormals);
   data->points.resize(points.size());
   for (U32 i = 0; i < points.size(); i++)
      data->points[i] = {points[i].x, points[i].y, points[i].z};

   Opcode::MeshInterface mesh;
   mesh.setTriangles(data->triangles.data(), U32(data->triangles.size()));
   mesh.setPoints(data->points.data(), U32(data->points.size()));
   // On failure mOpcodeModel stays null: queries go on reporting nothing, and the next call tries
   // the build again.
   if (!data->model.build(mesh))
   {
      delete data;
      return false;
   }
   mOpcodeModel = data;
   return true;
}

U32 TSMesh::opcodeTriangleCount() const
{
   return mOpcodeModel ? U32(mOpcodeModel->triangles.size()) : 0;
}

void TSMesh::opcodeTriangle(U32 triangle, Point3F& a, Point3F& b, Point3F& c) const
{
   const Opcode::IndexedTriangle& t = mOpcodeModel->triangles[triangle];
   a = toPoint(mOpcodeModel->points[t.vRef[0]]);
   b = toPoint(mOpcodeModel->points[t.vRef[1]]);
   c = toPoint(mOpcodeModel->points[t.vRef[2]]);
}

bool TSMesh::queryOpcodeBox(const Box3F& box, Vector<U32>& triangles)
{
   // Cleared ahead of the early returns, so a false result does not leave an earlier query's
   // triangles in the list.
   triangles.clear();
   if (!mOpcodeModel)
      return false;
   const Point3F centre = box.getCenter();
   const Point3F half = (box.maxExtents - box.minExtents) * 0.5f;
   // The collider takes a centre and half sizes: a box from (0, 0, 0) to (4, 2, 2) becomes centre
   // (2, 1, 1) and half (2, 1, 1).
   const Opcode::AABB query = {{centre.x, centre.y, centre.z}, {half.x, half.y, half.z}};
   std::vector<uint32_t> touched;
   if (!boxCollider().collide(query, mOpcodeModel->model, touched))
      return false;
   triangles.reserve(U32(touched.size()));
   for (uint32_t i : touched)
      triangles.push_back(i);
   return true;
}

bool TSMesh::buildPolyListOpcode(S32, AbstractPolyList* list, const Box3F& box)
{
   Vector<U32> triangles;
   if (!queryOpcodeBox(box, triangles))
      return false;
   for (U32 i : triangles)
   {
      Point3F a, b, c;
      opcodeTriangle(i, a, b, c);
      list->startPoly(nullptr, i);
      // Appending c, b, a undoes the stored reversal, so the polygon and the plane made from it
      // follow the draw order.
      const U32 first = list->appendVertex(c);
      const U32 second = list->appendVertex(b);
      const U32 third = list->appendVertex(a);
      list->appendPolyIndex(first);
      list->appendPolyIndex(second);
      list->appendPolyIndex(third);
      list->setPolyPlaneFromVertices(first, second, third);
      list->finishPoly();
   }
   return !triangles.empty();
}

bool TSMesh::buildConvexOpcode(const MatrixF& meshToWorld, const Box3F& box, Convex* objectConvex,
                               Convex* listOwner, U32 meshIndex)
{
   Vector<U32> triangles;
   if (!queryOpcodeBox(box, triangles))
      return false;
   // The owner comes from a static rather than a parameter, so the caller must set it before this
   // call; both the duplicate check and the new convexes depend on it.
   SceneObject* owner = TSStaticPolysoupConvex::smCurrentStatic;
   for (U32 i : triangles)
   {
      bool present = false;
      ConvexLink& head = listOwner->workingList();
      // The working list is circular and its head carries no convex, so the walk ends on coming
      // back to the head.
      for (ConvexLink* link = head.workingNext; link != &head && !present; link = link->workingNext)
      {
         const Convex* convex = link->convex;
         // The kind test must come before the cast below, and the owner test lets two objects that
         // share one mesh each have their own convex for a triangle.
         if (convex->mKind != TSStaticPolysoupConvexKind || convex->mObject != owner)
            continue;
         const TSStaticPolysoupConvex* soup = static_cast<const TSStaticPolysoupConvex*>(convex);
         present = soup->mesh == this && soup->triangleIndex == i;
      }
      if (present)
         continue;
      Point3F a, b, c;
      opcodeTriangle(i, a, b, c);
      TSStaticPolysoupConvex* convex = new TSStaticPolysoupConvex;
      convex->mObject = owner;
      convex->setTriangle(this, i, meshToWorld.mulP(a), meshToWorld.mulP(b), meshToWorld.mulP(c));
      convex->meshIndex = meshIndex;
      objectConvex->insertInRing(convex);
      // This link is what the search above finds on the next call, which keeps a triangle from
      // being added twice.
      listOwner->linkToWorkingList(convex);
   }
   return true;
}

bool TSMesh::castRayOpcode(const Point3F& start, const Point3F& end, RayHitInfo& info,
                           TSMaterialList* materials)
{
   if (!mOpcodeModel)
      return false;
   Point3F direction = end - start;
   const F32 length = direction.len();
   // A ray of no length keeps its zero direction instead of being divided by zero.
   if (direction.lenSquared() != 0.0f)
      direction /= length;
   Opcode::Ray ray;
   ray.origin = {start.x, start.y, start.z};
   ray.direction = {direction.x, direction.y, direction.z};
   Opcode::RayCollider collider;
   collider.setClosestHit(true);
   collider.setMaxDist(length);
   Opcode::CollisionFaces faces;
   if (!collider.collide(ray, mOpcodeModel->model, faces) || faces.count() == 0)
      return false;
   const Opcode::CollisionFace& face = faces.faces()[0];
   const F32 t = face.distance / length;
   // Written as a negated test so that NaN is refused too: with a zero length the division gives
   // NaN or infinity, and both fail here. Comparing with info.t keeps the nearest hit when several
   // meshes are cast against the same info.
   if (!(t >= 0.0f && t <= 1.0f && t <= info.t))
      return false;

   info.t = t;
   const U32 material = mOpcodeModel->triangles[face.faceId].material;
   if (materials && material < materials->size())
      info.material = materials->getMaterialInst(material);
   Point3F a, b, c;
   opcodeTriangle(face.faceId, a, b, c);
   // The corners are in stored order, so this normal points opposite to the one the draw order
   // would give.
   Point3F normal = mCross(b - a, c - a);
   gMathRoutines.point3FNormalize(&normal);
   info.normal = normal;
   if (info.generateTexCoord)
   {
      // u weighs b, v weighs c, and a gets the rest: with u 0.25 and v 0.5, a counts for 0.25.
      const Point3F point = a + (b - a) * face.u + (c - a) * face.v;
      Point2F texCoord;
      // If the surface is too large the texture coordinate is left as it was, and the hit still
      // counts.
      if (surfaceTexCoord(*this, point, normal, face.faceId, texCoord))
         info.texCoord = texCoord;
   }
   return true;
}
