// Collision data of a whole shape: the root-pose box of a detail level, the convex-hull
// accelerators of collision details, the pairing of collision and line-of-sight details, and the
// meshes' collision trees.

#include "ts/tsShape.h"

#include "collision/concretePolyList.h"
#include "collision/convex.h"
#include "collision/vertexPolyList.h"
#include "console/console.h"
#include "scene/physicsPlugin.h"
#include "ts/tsMesh.h"

#include <cstdio>
#include <limits>
#include <strings.h>

namespace
{
/// Node transforms of the subshape being measured, indexed by node minus the subshape's first
/// node (main thread only, reused).
Vector<MatrixF> gDetailNodeTransforms;

// A null name matches nothing, and case is ignored, so "colbox-1" passes for the prefix "Colbox".
bool nameStartsWith(const char* name, const char* prefix)
{
   return name && strncasecmp(name, prefix, strlen(prefix)) == 0;
}

/// Appends a value to a byte list of indices when not there yet; answers its position.
U32 positionOf(Vector<U32>& list, U32 value)
{
   // A value already present leaves the list unchanged, so the same call also serves as a plain
   // lookup. Positions follow first-seen order.
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == value)
         return i;
   list.push_back(value);
   return list.size() - 1;
}
} // namespace

TSMesh* TSShape::objectMesh(const Object& object, S32 objectDetail) const
{
   if (objectDetail < 0 || objectDetail >= object.meshCount)
      return nullptr;
   // The sum is formed in 64 bits so that a large firstMesh cannot wrap around into the valid
   // range.
   const S64 index = S64(object.firstMesh) + objectDetail;
   return index >= 0 && index < S64(meshes.size()) ? meshes[U32(index)] : nullptr;
}

// --- detail bounds -------------------------------------------------------------------------------

void TSShape::computeDetailBounds(S32 detail, Box3F& box) const
{
   // An unknown detail or subshape leaves the caller's box as it was. A valid detail without
   // meshes is different: it ends with the inverted box set below.
   if (detail < 0 || U32(detail) >= detailLevels.size())
      return;
   const Detail& level = detailLevels[detail];
   const S32 ss = level.subShape;
   if (ss < 0 || U32(ss) >= subShapeNodeStart.size())
      return;

   const S32 firstNode = subShapeNodeStart[ss];
   const S32 nodeCount = subShapeNodeCount[ss];
   gDetailNodeTransforms.setSize(U32(std::max(nodeCount, 0)));
   for (S32 i = 0; i < nodeCount; i++)
   {
      const S32 node = firstNode + i;
      MatrixF& out = gDetailNodeTransforms[i];
      const S32 parent = nodes[node].parentIndex;
      // The parent's matrix is reused only when this loop has already filled it, which holds for a
      // parent from firstNode up to just before this node. With firstNode 10, node 12 and parent
      // 11, entry 2 is entry 1 times the local transform; a parent of 9 or 13 takes the other
      // branch.
      if (parent >= firstNode && parent < node)
      {
         MatrixF local;
         rootPoseRotations[node].toFloatQuat().toMatrix(&local);
         local.setPosition(rootPoseTranslations[node]);
         out.mul(gDetailNodeTransforms[parent - firstNode], local);
      }
      else
         // No parent, or one outside the subshape or after the node: the whole chain.
         rootPoseNodeTransform(node, out);
   }

   box.minExtents.set(1e31f, 1e31f, 1e31f);
   box.maxExtents.set(-1e31f, -1e31f, -1e31f);
   const S32 firstObject = subShapeObjectStart[ss];
   for (S32 i = firstObject; i < firstObject + subShapeObjectCount[ss]; i++)
   {
      const Object& object = objects[i];
      const TSMesh* mesh = objectMesh(object, level.objectDetail);
      if (!mesh)
         continue;
      MatrixF transform;
      if (object.nodeIndex >= firstNode && object.nodeIndex < firstNode + nodeCount)
         transform = gDetailNodeTransforms[object.nodeIndex - firstNode];
      else
         rootPoseNodeTransform(object.nodeIndex, transform);
      Box3F meshBox;
      mesh->measureBounds(transform, meshBox, 0, nullptr, nullptr);
      box.extend(meshBox);
   }
}

// --- accelerators --------------------------------------------------------------------------------

void TSShape::clearCollisionAccelerators()
{
   // The shape owns its accelerators, so pointers handed out by collisionAccelerator are dead
   // after this call.
   for (CollisionAccelerator*& accelerator : collisionAccelerators)
   {
      delete accelerator;
      accelerator = nullptr;
   }
   collisionAccelerators.clear();
}

// Builds on first request and keeps the result for later calls. A refused detail stays null and is
// built again at the next request, which is why buildCollisionAccelerator warns only once per
// shape.
CollisionAccelerator* TSShape::collisionAccelerator(S32 detail)
{
   if (detail < 0 || U32(detail) >= detailLevels.size())
      return nullptr;
   if (collisionAccelerators.size() < detailLevels.size())
   {
      const U32 had = collisionAccelerators.size();
      collisionAccelerators.setSize(detailLevels.size());
      for (U32 i = had; i < collisionAccelerators.size(); i++)
         collisionAccelerators[i] = nullptr;
   }
   if (!collisionAccelerators[detail])
      collisionAccelerators[detail] = buildCollisionAccelerator(detail);
   return collisionAccelerators[detail];
}

// The caller has checked the detail index. Each welded vertex gets a byte string naming its
// neighbouring vertices, edges and faces. Indices take one byte each, so a hull may have at most
// 256 vertices and 256 faces, numbered 0 to 255. A detail without meshes gives an accelerator with
// no vertices, not null.
CollisionAccelerator* TSShape::buildCollisionAccelerator(S32 detail)
{
   const Detail& level = detailLevels[detail];
   const S32 ss = level.subShape;
   if (ss < 0 || U32(ss) >= subShapeObjectStart.size())
      return nullptr;

   Vector<TSMesh*> hullMeshes;
   U32 triangles = 0;
   const S32 firstObject = subShapeObjectStart[ss];
   for (S32 i = firstObject; i < firstObject + subShapeObjectCount[ss]; i++)
   {
      TSMesh* mesh = objectMesh(objects[i], level.objectDetail);
      if (!mesh)
         continue;
      hullMeshes.push_back(mesh);
      mesh->forEachTriangle([&triangles](U32, U32, U32, U32) { triangles++; });
   }
   // Every triangle becomes a face: a hull that cannot fit is refused before its features are
   // gathered.
   ConvexFeatureSet feature;
   // Above the limit nothing is gathered and the feature set stays empty, so the refusal further
   // down has to test the triangle count itself.
   if (triangles <= 256)
      for (TSMesh* mesh : hullMeshes)
         mesh->collectFeatures(0, MatrixF::Identity, Point3F(1, 1, 1), &feature);

   // Weld: drop unused vertices and merge exactly equal positions, keeping first-seen order.
   const U32 featureVertices = feature.mVertexList.size();
   Vector<bool> used;
   used.setSize(featureVertices);
   for (U32 i = 0; i < featureVertices; i++)
      used[i] = false;
   for (const ConvexFeatureSet::Face& face : feature.mFaceList)
      for (U32 corner : face.vertex)
         used[corner] = true;
   Vector<S32> remap;
   remap.setSize(featureVertices);
   Vector<Point3F> kept;
   for (U32 i = 0; i < featureVertices; i++)
   {
      remap[i] = -1;
      if (!used[i])
         continue;
      const Point3F& p = feature.mVertexList[i];
      for (U32 k = 0; k < kept.size() && remap[i] < 0; k++)
         if (kept[k].x == p.x && kept[k].y == p.y && kept[k].z == p.z)
            remap[i] = S32(k);
      if (remap[i] < 0)
      {
         remap[i] = S32(kept.size());
         kept.push_back(p);
      }
      // One vertex past the limit is enough to refuse the hull. The rest of remap is then unset,
      // but the function returns before reading it.
      if (kept.size() > 256)
         break;
   }
   const U32 faceCount = feature.mFaceList.size();
   if (kept.size() > 256 || faceCount > 256 || triangles > 256)
   {
      if (!mAcceleratorWarned)
         Con::warnPrintf("TSShape::collisionAccelerator - detail %d: a hull of more than 256 vertices or "
                         "faces gets no accelerator",
                         detail);
      mAcceleratorWarned = true;
      return nullptr;
   }

   CollisionAccelerator* accelerator = new CollisionAccelerator;
   accelerator->vertexCount = S32(kept.size());
   accelerator->vertices = kept;
   accelerator->buildVertexBlocks();
   Vector<U32> corners;
   corners.setSize(faceCount * 3);
   for (U32 f = 0; f < faceCount; f++)
   {
      accelerator->faceNormals.push_back(feature.mFaceList[f].normal);
      for (U32 k = 0; k < 3; k++)
         corners[f * 3 + k] = U32(remap[feature.mFaceList[f].vertex[k]]);
   }

   accelerator->vertexNeighbourhoods.setSize(kept.size());
   for (U32 v = 0; v < kept.size(); v++)
   {
      // Faces at the vertex, then faces nearly coplanar with any face listed so far.
      Vector<U32> faces;
      Vector<bool> listed;
      listed.setSize(faceCount);
      for (U32 f = 0; f < faceCount; f++)
      {
         listed[f] = corners[f * 3] == v || corners[f * 3 + 1] == v || corners[f * 3 + 2] == v;
         if (listed[f])
            faces.push_back(f);
      }
      for (U32 f = 0; f < faceCount; f++)
      {
         if (listed[f])
            continue;
         // For unit normals a dot product above 0.999 means less than about 2.6 degrees between
         // them. This brings in the other triangles of a flat side, even those that do not touch
         // the vertex.
         for (U32 other : faces)
            if (mDot(accelerator->faceNormals[f], accelerator->faceNormals[other]) > 0.999f)
            {
               listed[f] = true;
               faces.push_back(f);
               // The push_back may move the storage this loop is walking, so the loop must end
               // right after it.
               break;
            }
      }

      Vector<U32> verts;
      for (U32 f : faces)
         for (U32 k = 0; k < 3; k++)
            positionOf(verts, corners[f * 3 + k]);
      Vector<U32> edges; // pairs of positions, packed as low * 256 + high
      for (U32 f : faces)
         for (U32 k = 0; k < 3; k++)
         {
            U32 a = corners[f * 3 + k];
            U32 b = corners[f * 3 + (k + 1) % 3];
            // Two faces may walk a shared edge in opposite directions. Ordering its ends by hull
            // index gives both the same key, so the edge is listed once.
            if (a > b)
               std::swap(a, b);
            // Positions 1 and 2 pack to 258, which is split again below as 258 / 256 = 1 and 258 %
            // 256 = 2. Both ends are already in verts, so the inner calls only look them up, and
            // with at most 256 vertices a position never passes 255.
            positionOf(edges, positionOf(verts, a) * 256 + positionOf(verts, b));
         }

      // The counts are single bytes too.
      if (verts.size() > 255 || edges.size() > 255 || faces.size() > 255)
      {
         if (!mAcceleratorWarned)
            Con::warnPrintf("TSShape::collisionAccelerator - detail %d has a vertex with more than 255 "
                            "neighbours; it gets no accelerator",
                            detail);
         mAcceleratorWarned = true;
         delete accelerator;
         return nullptr;
      }
      // The string holds a vertex count and that many hull indices, an edge count and two bytes
      // per edge, then a face count and four bytes per face. Edge ends and face corners are
      // positions in this string's own vertex list, not hull indices. For a hull of one triangle,
      // each corner takes 1 + 3 + 1 + 6 + 1 + 4 = 16 bytes.
      Vector<U8>& bytes = accelerator->vertexNeighbourhoods[v];
      bytes.push_back(U8(verts.size()));
      for (U32 index : verts)
         bytes.push_back(U8(index));
      bytes.push_back(U8(edges.size()));
      for (U32 edge : edges)
      {
         bytes.push_back(U8(edge / 256));
         bytes.push_back(U8(edge % 256));
      }
      bytes.push_back(U8(faces.size()));
      for (U32 f : faces)
      {
         bytes.push_back(U8(f));
         // Every corner of a listed face went into verts above, so this lookup cannot add one
         // after the vertex count has been written.
         for (U32 k = 0; k < 3; k++)
            bytes.push_back(U8(positionOf(verts, corners[f * 3 + k])));
      }
   }
   return accelerator;
}

// Lays the vertices out in blocks of four x, four y and four z values, which suits four-wide
// arithmetic. Five vertices need (5 + 3) / 4 = 2 blocks, or 24 floats; vertex 4 has its x at 12, y
// at 16 and z at 20.
void CollisionAccelerator::buildVertexBlocks()
{
   const U32 blocks = (vertices.size() + 3) / 4;
   vertexBlocks.setSize(blocks * 12);
   for (U32 i = 0; i < blocks * 4; i++)
   {
      // Unused lanes hold NaN. An ordered comparison with NaN is false, so a padded lane cannot
      // win a search for an extreme value that is written as such a comparison.
      const F32 pad = std::numeric_limits<F32>::quiet_NaN();
      const Point3F p = i < vertices.size() ? vertices[i] : Point3F(pad, pad, pad);
      F32* block = &vertexBlocks[(i / 4) * 12 + i % 4];
      block[0] = p.x;
      block[4] = p.y;
      block[8] = p.z;
   }
}

// --- collision and line-of-sight details ---------------------------------------------------------

void TSShape::findColDetails(bool useVisibleMesh, Vector<S32>* collisionDetails,
                             Vector<S32>* losDetails) const
{
   if (useVisibleMesh)
   {
      S32 best = -1;
      // Details with a negative size are passed over, and the strict comparison keeps the first of
      // several equal sizes. Sizes 2, 200, 200, -1 pick index 1.
      for (U32 i = 0; i < detailLevels.size(); i++)
         if (detailLevels[i].size >= 0.0f && (best < 0 || detailLevels[i].size > detailLevels[best].size))
            best = S32(i);
      if (best < 0)
         return;
      collisionDetails->push_back(best);
      if (losDetails)
         losDetails->push_back(best);
      return;
   }

   for (U32 i = 0; i < detailLevels.size(); i++)
   {
      const char* name = nameAt(detailLevels[i].nameIndex);
      if (!nameStartsWith(name, "Collision"))
         continue;
      collisionDetails->push_back(S32(i));
      if (!losDetails)
         continue;
      S32 number = 0;
      String::splitTrailingNumber(name, number);
      char losText[32];
      // "Collision-1" looks for "LOS-10" and "Collision-2" for "LOS-11". The absolute value gives
      // the same result whether the split reports the number as 1 or -1.
      std::snprintf(losText, sizeof(losText), "LOS-%d", std::abs(number) + 9);
      const S32 losName = findName(losText);
      const S32 los = losName >= 0 ? findDetailByName(losName) : -1;
      // Without a matching detail the collision detail stands in for line of sight, so each
      // collision entry still has its partner.
      losDetails->push_back(los >= 0 ? los : S32(i));
   }
   if (!losDetails)
      return;
   // Line-of-sight details that no collision detail claimed come after the pairs, so losDetails
   // can end up longer than collisionDetails.
   for (U32 i = 0; i < detailLevels.size(); i++)
   {
      if (!nameStartsWith(nameAt(detailLevels[i].nameIndex), "LOS"))
         continue;
      bool listed = false;
      for (S32 d : *losDetails)
         listed = listed || d == S32(i);
      if (!listed)
         losDetails->push_back(S32(i));
   }
}

void TSShape::prepareCollision()
{
   for (TSMesh* mesh : meshes)
      if (mesh)
         mesh->prepOpcodeCollision();
}

// --- physics collision ---------------------------------------------------------------------------

namespace
{
MatrixF translated(const MatrixF& base, const Point3F& offset)
{
   // The offset is the right-hand factor, so it is applied in the base's own frame: the base's
   // rotation turns it before the base's position is added.
   MatrixF move;
   move.setPosition(offset);
   MatrixF out;
   out.mul(base, move);
   return out;
}

/// Turns the capsule's own z axis onto bounds axis 0 (x), 1 (y) or 2 (z).
MatrixF capsuleAxis(U32 axis)
{
   // Column 2 is where the z axis ends up: (1, 0, 0) for axis 0 and (0, 1, 0) for axis 1. The -1
   // keeps each matrix a rotation instead of a mirror. Only the changed cells are written, so the
   // code relies on a fresh MatrixF being the identity, which is also the answer for axis 2.
   MatrixF out;
   if (axis == 0)
   {
      out(0, 0) = 0, out(0, 2) = 1;
      out(2, 0) = -1, out(2, 2) = 0;
   }
   else if (axis == 1)
   {
      out(1, 1) = 0, out(1, 2) = 1;
      out(2, 1) = -1, out(2, 2) = 0;
   }
   return out;
}

void addMeshPrimitive(PhysicsCollision* collision, const char* name, TSMesh& mesh, const MatrixF& node,
                      const Point3F& scale)
{
   const Point3F extents = mesh.bounds.maxExtents - mesh.bounds.minExtents;
   const MatrixF atCentre = translated(node, mesh.bounds.getCenter());
   if (nameStartsWith(name, "Colbox"))
      collision->addBox(extents * 0.5f, atCentre);
   else if (nameStartsWith(name, "Colsphere"))
      collision->addSphere(std::min({extents.x, extents.y, extents.z}) * 0.5f, atCentre);
   else if (nameStartsWith(name, "Colcapsule"))
   {
      const F32 radius = std::min({std::fabs(extents.x), std::fabs(extents.y), std::fabs(extents.z)}) * 0.5f;
      // The longest side becomes the capsule's axis, and y is taken when neither x nor z is
      // strictly the longest. Extents (1, 1, 4) give radius 0.5, axis 2 and height 4 - 2 * 0.5 =
      // 3, the length without the round ends. Extents (1, 1, 1) leave a height of 0 and become a
      // sphere.
      U32 axis = 1;
      if (extents.x > extents.y && extents.x > extents.z)
         axis = 0;
      else if (extents.z > extents.x && extents.z > extents.y)
         axis = 2;
      MatrixF local;
      local.mul(atCentre, capsuleAxis(axis));
      const F32 height = extents[axis] - 2.0f * radius;
      if (height > 0.0f)
         collision->addCapsule(radius, height, local);
      else
         collision->addSphere(radius, local);
   }
   else if (nameStartsWith(name, "Colmesh"))
   {
      ConcretePolyList polys;
      polys.setObjectTransform(MatrixF::Identity, scale);
      U32 key = 0;
      mesh.collectPolys(0, &polys, key, nullptr);
      collision->addTriangleMesh(polys.mVertexList, polys.mIndexList, polys.mIndexList.size() / 3, node);
   }
   else
   {
      VertexPolyList points;
      points.setObjectTransform(MatrixF::Identity, scale);
      U32 key = 0;
      mesh.collectPolys(0, &points, key, nullptr);
      MatrixF placed = node;
      const Point3F position = node.getPosition();
      placed.setPosition(Point3F(position.x * scale.x, position.y * scale.y, position.z * scale.z));
      collision->addConvex(points.vertices(), placed);
   }
}
} // namespace

PhysicsCollision* TSShape::buildColShape(bool useVisibleMesh, const Point3F& scale)
{
   return buildPhysicsCollision(useVisibleMesh, scale, nullptr);
}

void TSShape::buildColShapes(bool useVisibleMesh, const Point3F& scale,
                             Vector<std::pair<S32, PhysicsCollision*>>* list)
{
   buildPhysicsCollision(useVisibleMesh, scale, list);
}

// With no list, all meshes go into one collision, which is returned. With a list, each mesh gets a
// collision of its own and the return value is null. Nothing is created until a usable mesh turns
// up, and without a physics plugin the list stays as it was.
PhysicsCollision* TSShape::buildPhysicsCollision(bool useVisibleMesh, const Point3F& scale,
                                                 Vector<std::pair<S32, PhysicsCollision*>>* list)
{
   PhysicsPlugin* plugin = PhysicsPlugin::current();
   if (!plugin)
      return nullptr;
   PhysicsCollision* collision = nullptr;

   if (useVisibleMesh)
   {
      if (detailLevels.empty() || detailLevels[0].subShape < 0 ||
          U32(detailLevels[0].subShape) >= subShapeObjectStart.size())
         return nullptr;
      const Detail& level = detailLevels[0];
      const S32 first = subShapeObjectStart[level.subShape];
      for (S32 i = first; i < first + subShapeObjectCount[level.subShape]; i++)
      {
         TSMesh* mesh = objectMesh(objects[i], level.objectDetail);
         if (!mesh || mesh->storedVertexCount() == 0)
            continue;
         ConcretePolyList polys;
         polys.setObjectTransform(MatrixF::Identity, scale);
         U32 key = 0;
         mesh->collectPolys(0, &polys, key, nullptr);
         if (!collision)
            collision = plugin->createCollision();
         MatrixF node;
         rootPoseNodeTransform(objects[i].nodeIndex, node);
         collision->addTriangleMesh(polys.mVertexList, polys.mIndexList, polys.mIndexList.size() / 3, node);
         if (list)
         {
            // The list now holds the pointer, and clearing the local one makes the next mesh
            // create a new collision. The -1 says that no node goes with this entry.
            list->push_back(std::make_pair(-1, collision));
            collision = nullptr;
         }
      }
      return collision;
   }

   for (U32 d = 0; d < detailLevels.size(); d++)
   {
      const Detail& level = detailLevels[d];
      const char* detailName = nameAt(level.nameIndex);
      if (!nameStartsWith(detailName, "Collision") || level.subShape < 0 ||
          U32(level.subShape) >= subShapeObjectStart.size())
         continue;
      S32 number = 0;
      String::splitTrailingNumber(detailName, number);
      const S32 first = subShapeObjectStart[level.subShape];
      for (S32 i = first; i < first + subShapeObjectCount[level.subShape]; i++)
      {
         TSMesh* mesh = objectMesh(objects[i], level.objectDetail);
         if (!mesh)
            continue;
         const Point3F extents = mesh->bounds.maxExtents - mesh->bounds.minExtents;
         // Written as a negated test so that NaN extents are refused along with flat or inverted
         // ones.
         if (!(extents.x > 0.0f && extents.y > 0.0f && extents.z > 0.0f) || mesh->storedVertexCount() == 0)
            continue;
         if (!collision)
            collision = plugin->createCollision();
         MatrixF node;
         rootPoseNodeTransform(objects[i].nodeIndex, node);
         addMeshPrimitive(collision, objectName(i), *mesh, node, scale);
         if (!list)
            continue;
         // The node is looked up by the object's name followed by the detail's number. With
         // "Colbox" and a number of -1 that is "Colbox-1", then "Colbox_1" once every dash is
         // replaced. If neither exists, the entry carries the negative result.
         char nodeText[256];
         std::snprintf(nodeText, sizeof(nodeText), "%s%i", objectName(i), number);
         S32 nodeIndex = findNode(nodeText);
         if (nodeIndex < 0)
         {
            for (char* c = nodeText; *c; c++)
               if (*c == '-')
                  *c = '_';
            nodeIndex = findNode(nodeText);
         }
         list->push_back(std::make_pair(nodeIndex, collision));
         collision = nullptr;
      }
   }
   return collision;
}
