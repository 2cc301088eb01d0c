// Collision queries of a shape instance: polygon lists, ray casts against hulls, triangles and
// collision trees, and bounds. Each goes over the objects of one detail level, moving the query
// into the space of each object's node.

#include "ts/tsShapeInstance.h"

#include "collision/abstractPolyList.h"
#include "scene/sceneContainer.h"
#include "ts/tsMesh.h"

namespace
{
/// The objects of a detail level, or none for an imposter level or a detail the shape lacks.
bool detailObjects(const TSShape& shape, S32 detail, S32& first, S32& end, S32& objectDetail)
{
   // The out parameters are written only on success, so callers must test the result before
   // reading them. The sign is checked before the cast to U32 that the size comparison needs.
   if (detail < 0 || U32(detail) >= shape.detailLevels.size())
      return false;
   const TSShape::Detail& level = shape.detailLevels[detail];
   // A negative subShape has no entry in the start table, so this test has to come before the
   // lookup.
   if (level.subShape < 0 || U32(level.subShape) >= shape.subShapeObjectStart.size())
      return false;
   // The range is half open: a start of 4 and a count of 3 give end 7, covering objects 4, 5 and
   // 6. objectDetail is the mesh slot inside each object, which can differ from the detail level's
   // own index.
   first = shape.subShapeObjectStart[level.subShape];
   end = first + shape.subShapeObjectCount[level.subShape];
   objectDetail = level.objectDetail;
   return true;
}

/// The inverse of an object's node transform, recomputed only when the node changes.
class NodeSpace
{
public:
   // The reference points at the member, so a call for an object on another node overwrites what
   // an earlier call returned. Node transforms must not change while one NodeSpace is in use,
   // because only the node index is compared; each query therefore makes its own.
   const MatrixF& inverseFor(const TSShapeInstance::MeshObjectInstance& object)
   {
      if (!mValid || object.nodeIndex != mNode)
      {
         mInverse = object.transform();
         mInverse.inverse();
         mNode = object.nodeIndex;
         mValid = true;
      }
      return mInverse;
   }

private:
   MatrixF mInverse;
   S32 mNode = -1;
   // Needed beside mNode because an object without a node can carry a negative index, and -1 would
   // then match the initial value and return a matrix that was never filled.
   bool mValid = false;
};

// The hit arrives in node space. The normal is turned back as a vector, without the node's
// translation, while t is a fraction of the segment and holds in either space. The point therefore
// comes from the original ends: from (0,0,0) to (0,0,10), a t of 0.25 gives (0,0,2.5).
void finishHit(RayHitInfo& info, const MatrixF& nodeTransform, const Point3F& start, const Point3F& end)
{
   info.normal = nodeTransform.mulV(info.normal);
   info.point = start + (end - start) * info.t;
}
} // namespace

// --- the mesh objects ----------------------------------------------------------------------------

bool TSShapeInstance::MeshObjectInstance::buildPolyList(S32 objectDetail, AbstractPolyList* list,
                                                        U32& surfaceKey, TSMaterialList* materials)
{
   TSMesh* mesh = getMesh(objectDetail);
   return mesh && mesh->collectPolys(frame, list, surfaceKey, materials);
}

// Here info is dereferenced and must not be null, so the shape-level castRayOpcode passes a local
// when its own caller gave none.
bool TSShapeInstance::MeshObjectInstance::castRayOpcode(S32 objectDetail, const Point3F& start,
                                                        const Point3F& end, RayHitInfo* info,
                                                        TSMaterialList* materials)
{
   TSMesh* mesh = getMesh(objectDetail);
   return mesh && mesh->castRayOpcode(start, end, *info, materials);
}

// The box must already be in the space of this object's node, and the list must already hold the
// matching transform; the shape-level method sets up both.
bool TSShapeInstance::MeshObjectInstance::buildPolyListOpcode(S32 objectDetail, AbstractPolyList* list,
                                                              const Box3F& box)
{
   TSMesh* mesh = getMesh(objectDetail);
   return mesh && mesh->buildPolyListOpcode(objectDetail, list, box);
}

// --- polygon lists -------------------------------------------------------------------------------

bool TSShapeInstance::buildPolyList(AbstractPolyList* list, S32 detail)
{
   S32 first, end, objectDetail;
   if (!detailObjects(*mShape, detail, first, end, objectDetail))
      return false;
   // Copies of the caller's transform and scale, because the loop replaces the list's transform
   // for each object and the caller's must be put back at the end.
   const MatrixF entry = list->objectTransform();
   const Point3F scale = list->scale();
   // One counter is passed by reference through all objects, so its value carries over from one
   // mesh to the next.
   U32 surfaceKey = 0;
   bool added = false;
   for (S32 i = first; i < end; i++)
   {
      MeshObjectInstance& object = *mMeshObjects[i];
      // Objects may have fewer meshes than the detail asks for: with a meshCount of 2, slots 0 and
      // 1 exist and an objectDetail of 2 is skipped. A null mesh in an existing slot is handled in
      // the object's buildPolyList.
      if (objectDetail >= mShape->objects[i].meshCount)
         continue;
      MatrixF transform;
      // Points go through the node transform first and then through the transform the list came
      // with.
      transform.mul(entry, object.transform());
      list->setObjectTransform(transform, scale);
      // The |= makes the call for each object even after one has added polygons; a
      // short-circuiting || would stop collecting at the first.
      added |= object.buildPolyList(objectDetail, list, surfaceKey, mMaterialList.get());
   }
   list->setObjectTransform(entry, scale);
   return added;
}

bool TSShapeInstance::buildPolyListOpcode(S32 detail, AbstractPolyList* list, const Box3F& box)
{
   S32 first, end, objectDetail;
   if (!detailObjects(*mShape, detail, first, end, objectDetail))
      return false;
   const MatrixF entry = list->objectTransform();
   const Point3F scale = list->scale();
   NodeSpace space;
   bool added = false;
   for (S32 i = first; i < end; i++)
   {
      MeshObjectInstance& object = *mMeshObjects[i];
      const TSMesh* mesh = object.getMesh(objectDetail);
      if (!mesh)
         continue;
      // A fresh copy for each object, since mul changes the box in place and the next node needs
      // the original.
      Box3F local = box;
      space.inverseFor(object).mul(local);
      if (!mesh->bounds.isOverlapped(local))
         continue;
      MatrixF transform;
      transform.mul(entry, object.transform());
      list->setObjectTransform(transform, Point3F(1, 1, 1));
      added |= object.buildPolyListOpcode(objectDetail, list, local);
   }
   list->setObjectTransform(entry, scale);
   return added;
}

// --- convexes -----------------------------------------------------------------------------------

bool TSShapeInstance::buildConvexOpcode(const MatrixF& objectToWorld, const Point3F& objectScale, S32 detail,
                                        const Box3F& worldBox, Convex* listOwner, Convex* objectConvex)
{
   S32 first, end, objectDetail;
   if (!detailObjects(*mShape, detail, first, end, objectDetail))
      return false;
   bool queried = false;
   for (S32 i = first; i < end; i++)
   {
      MeshObjectInstance& object = *mMeshObjects[i];
      TSMesh* mesh = object.getMesh(objectDetail);
      if (!mesh)
         continue;
      MatrixF scaled = objectToWorld;
      scaled.scale(objectScale);
      MatrixF meshToWorld;
      meshToWorld.mul(scaled, object.transform());
      MatrixF worldToMesh = meshToWorld;
      // The inverse can fail, as with an object scale that has a zero component, and such an
      // object is skipped. NodeSpace does not serve here because this matrix also holds the
      // object's scale and world transform.
      if (!worldToMesh.fullInverse())
         continue;
      Box3F local = worldBox;
      worldToMesh.mul(local);
      if (!mesh->bounds.isOverlapped(local))
         continue;
      // The mesh's index in the shape's whole mesh list: a firstMesh of 6 and an objectDetail of 1
      // give 7.
      const U32 meshIndex = U32(mShape->objects[i].firstMesh + objectDetail);
      queried |= mesh->buildConvexOpcode(meshToWorld, local, objectConvex, listOwner, meshIndex);
   }
   return queried;
}

// --- rays ----------------------------------------------------------------------------------------

namespace
{
/// The nearest hit (t up to 1) of the segment on the detail's visible meshes, each asked in its
/// node's space by 'query'; without 'info' the first hit answers.
template<class Query>
bool castRayOverObjects(TSShapeInstance& instance, S32 detail, const Point3F& start, const Point3F& end,
                        RayHitInfo* info, Query query)
{
   S32 first, last, objectDetail;
   if (!detailObjects(*instance.getShape(), detail, first, last, objectDetail))
      return false;
   NodeSpace space;
   RayHitInfo best;
   // Together with the <= below, this accepts a hit exactly at the segment's end. On a tie the
   // later object wins: hits at 0.6, 0.4 and 0.4 keep the third.
   best.t = 1.0f;
   const MatrixF* bestNode = nullptr;
   for (S32 i = first; i < last; i++)
   {
      TSShapeInstance::MeshObjectInstance& object = instance.meshObject(U32(i));
      TSMesh* mesh = object.getMesh(objectDetail);
      if (!mesh)
         continue;
      const MatrixF& inverse = space.inverseFor(object);
      RayHitInfo hit;
      if (!query(*mesh, object.frame, inverse.mulP(start), inverse.mulP(end), info ? &hit : nullptr))
         continue;
      // A caller without info only wants to know whether anything is hit, so the nearest need not
      // be found.
      if (!info)
         return true;
      if (hit.t <= best.t)
      {
         best = hit;
         bestNode = &object.transform();
      }
   }
   // A set bestNode also means info is not null, because without info the loop has already
   // returned at its first hit. On a miss info is left untouched.
   if (!bestNode)
      return false;
   *info = best;
   finishHit(*info, *bestNode, start, end);
   return true;
}
} // namespace

bool TSShapeInstance::castRay(const Point3F& start, const Point3F& end, RayHitInfo* info, S32 detail)
{
   TSMaterialList* materials = mMaterialList.get();
   return castRayOverObjects(
       *this, detail, start, end, info,
       [materials](TSMesh& mesh, S32 frame, const Point3F& a, const Point3F& b, RayHitInfo* hit)
       { return mesh.castRayHull(frame, a, b, hit, materials); });
}

bool TSShapeInstance::castRayRendered(const Point3F& start, const Point3F& end, RayHitInfo* info, S32 detail)
{
   TSMaterialList* materials = mMaterialList.get();
   return castRayOverObjects(
       *this, detail, start, end, info,
       [materials](TSMesh& mesh, S32 frame, const Point3F& a, const Point3F& b, RayHitInfo* hit)
       { return mesh.castRayTriangles(frame, a, b, hit, materials); });
}

bool TSShapeInstance::castRayOpcode(S32 detail, const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   S32 first, last, objectDetail;
   if (!detailObjects(*mShape, detail, first, last, objectDetail))
      return false;
   RayHitInfo local;
   RayHitInfo& hit = info ? *info : local;
   // Starts beyond the segment's end at t 1. The same hit passes from mesh to mesh and the last
   // one to return true supplies the node, so a mesh must return true only for a hit nearer than
   // the t it is given. A caller's info is written here even when the ray then misses, so only the
   // return value tells of a hit.
   hit.t = 100.0f;
   NodeSpace space;
   const MatrixF* hitNode = nullptr;
   for (S32 i = first; i < last; i++)
   {
      MeshObjectInstance& object = *mMeshObjects[i];
      if (objectDetail >= mShape->objects[i].meshCount)
         continue;
      const MatrixF& inverse = space.inverseFor(object);
      if (object.castRayOpcode(objectDetail, inverse.mulP(start), inverse.mulP(end), &hit,
                               mMaterialList.get()))
         hitNode = &object.transform();
   }
   if (!hitNode)
      return false;
   finishHit(hit, *hitNode, start, end);
   return true;
}

// --- bounds --------------------------------------------------------------------------------------

namespace
{
/// The box of a detail starts empty; a detail without objects (an imposter level) gives the shape's
/// bounds and false.
bool startDetailBox(const TSShape& shape, S32 detail, Box3F& box, S32& first, S32& end, S32& objectDetail)
{
   if (!detailObjects(shape, detail, first, end, objectDetail))
   {
      box = shape.bounds;
      return false;
   }
   // An inverted box, so the first extend sets both corners: extending by x = 5 makes both the
   // minimum and maximum x 5. If nothing extends it, the minimum stays above the maximum.
   box.minExtents.set(1e31f, 1e31f, 1e31f);
   box.maxExtents.set(-1e31f, -1e31f, -1e31f);
   return true;
}
} // namespace

void TSShapeInstance::computeBounds(S32 detail, Box3F& box) const
{
   S32 first, end, objectDetail;
   if (!startDetailBox(*mShape, detail, box, first, end, objectDetail))
      return;
   for (S32 i = first; i < end; i++)
   {
      const TSMesh* mesh = mShape->objectMesh(mShape->objects[i], objectDetail);
      if (!mesh)
         continue;
      Box3F meshBox;
      mesh->measureBounds(mMeshObjects[i]->transform(), meshBox, 0, nullptr, nullptr);
      box.extend(meshBox);
   }
}

void TSShapeInstance::computeNodeBounds(S32 detail, Box3F& box) const
{
   S32 first, end, objectDetail;
   if (!startDetailBox(*mShape, detail, box, first, end, objectDetail))
      return;
   // Takes the origins of all the instance's nodes; the detail only decides whether the shape's
   // bounds are used instead.
   for (const MatrixF& node : mNodeTransforms)
      box.extend(node.getPosition());
}
