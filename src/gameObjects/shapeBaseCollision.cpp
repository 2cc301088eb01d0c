// ShapeBase's part in collision: hull convexes for the working lists of moving objects, polygon
// lists, rays against the line-of-sight details, and the queue that turns contacts into
// onCollision calls at most once per pair in each window.

#include "collision/abstractPolyList.h"
#include "console/simEvents.h"
#include "core/util/dataChunker.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseConvex.h"
#include "scene/sceneContainer.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <new>

/// One queued contact. The other object is held weakly: a script may delete it before the
/// queue is dispatched.
struct ShapeBase::CollisionStamp
{
   CollisionStamp* next = nullptr;
   SimObjectPtr<SceneObject> object;
   SimObjectId objectId = 0;
   U32 expiry = 0;
   VectorF vector;
};

namespace
{
/// Stamps of every shape come from one pool and go back to its free list, never to the system.
struct StampPool
{
   DataChunker chunker{DataChunker::DefaultChunkSize};
   ShapeBase::CollisionStamp* freeList = nullptr;

   ShapeBase::CollisionStamp* take()
   {
      if (ShapeBase::CollisionStamp* stamp = freeList)
      {
         freeList = stamp->next;
         stamp->next = nullptr;
         return stamp;
      }
      return new (chunker.allocBytes(sizeof(ShapeBase::CollisionStamp))) ShapeBase::CollisionStamp;
   }
   void give(ShapeBase::CollisionStamp* stamp)
   {
      stamp->object = nullptr;
      stamp->next = freeList;
      freeList = stamp;
   }
};

StampPool& stampPool()
{
   static StampPool pool;
   return pool;
}

/// The world box in the object's unscaled space.
Box3F objectSpaceBox(const SceneObject& object, const Box3F& box)
{
   Box3F local = box;
   object.getWorldTransform().mul(local);
   const Point3F& scale = object.getScale();
   for (U32 axis = 0; axis < 3; axis++)
   {
      const F32 size = std::max(std::fabs(scale[axis]), SceneObject::MinScaleComponent);
      local.minExtents[axis] /= size;
      local.maxExtents[axis] /= size;
   }
   return local;
}

bool holdsHull(Convex* convex, ShapeBase* owner, S32 hullIndex)
{
   ConvexLink& head = convex->workingList();
   for (ConvexLink* link = head.workingNext; link != &head; link = link->workingNext)
      if (link->convex->mKind == ShapeBaseConvexKind && link->convex->mObject == owner &&
          static_cast<ShapeBaseConvex*>(link->convex)->hullIndex == hullIndex)
         return true;
   return false;
}
} // namespace

// --- convexes and polygon lists --------------------------------------------------------------------

void ShapeBase::collectConvexes(const Box3F& box, Convex* convex)
{
   if (!shapeInst || !shapeData)
      return;
   convexRing.deleteUnreferenced();
   // A list that holds every hull already (the common case of a steady list) gains nothing,
   // whatever the boxes.
   const S32 hullCount = S32(shapeData->collisionDetailList.size());
   S32 firstMissing = 0;
   while (firstMissing < hullCount && holdsHull(convex, this, firstMissing))
      firstMissing++;
   if (firstMissing == hullCount)
      return;
   if (!objectSpaceBox(*this, box).isOverlapped(mObjBox))
      return;
   for (S32 i = firstMissing; i < hullCount; i++)
   {
      // A hull the list holds already needs no box test.
      if (i > firstMissing && holdsHull(convex, this, i))
         continue;
      const Box3F& unscaled = shapeData->collisionBoxList[i];
      Box3F hull(Point3F(unscaled.minExtents.x * mObjScale.x, unscaled.minExtents.y * mObjScale.y,
                         unscaled.minExtents.z * mObjScale.z),
                 Point3F(unscaled.maxExtents.x * mObjScale.x, unscaled.maxExtents.y * mObjScale.y,
                         unscaled.maxExtents.z * mObjScale.z));
      mObjToWorld.mul(hull);
      if (!hull.isOverlapped(box))
         continue;
      ShapeBaseConvex* piece = new ShapeBaseConvex(this, i);
      convexRing.insertInRing(piece);
      convex->linkToWorkingList(piece);
      piece->findCollisionMesh();
   }
}

bool ShapeBase::fillPolyList(U32 context, AbstractPolyList* list, const Box3F&, const SphereF&)
{
   if (!shapeInst)
      return false;
   list->setObjectTransform(mObjToWorld, mObjScale);
   list->setCurrentObject(this);
   if (context == 2)
   {
      shapeInst->refreshDetail(shapeInst->getCurrentDetail());
      shapeInst->buildPolyList(list, shapeInst->getCurrentDetail());
      return true;
   }
   if (context == 3)
   {
      // The server's copy is never drawn; its local ghost has the detail being drawn.
      ShapeBase* ghost = isServerObject() ? dynamic_cast<ShapeBase*>(clientObject()) : nullptr;
      TSShapeInstance* instance = ghost && ghost->shapeInst ? ghost->shapeInst : shapeInst;
      instance->refreshDetail(instance->getCurrentDetail());
      instance->buildPolyList(list, 0);
      return true;
   }
   if (!shapeData)
      return false;
   for (S32 detail : shapeData->collisionDetailList)
      shapeInst->buildPolyList(list, detail);
   return !shapeData->collisionDetailList.empty();
}

bool ShapeBase::intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   if (!shapeInst || !shapeData)
      return false;
   RayHitInfo best;
   best.t = 1e8f;
   bool hit = false;
   for (S32 detail : shapeData->lineOfSightDetailList)
   {
      shapeInst->refreshDetail(detail);
      RayHitInfo candidate;
      if (shapeInst->castRay(start, end, &candidate, detail) && candidate.t < best.t)
      {
         best = candidate;
         hit = true;
      }
   }
   if (!hit)
      return false;
   *info = best;
   info->object = this;
   return true;
}

bool ShapeBase::intersectRayRendered(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   if (!shapeInst)
      return false;
   const S32 detail = shapeInst->getCurrentDetail();
   shapeInst->refreshDetail(detail);
   if (!shapeInst->castRayRendered(start, end, info, detail))
      return false;
   info->object = this;
   return true;
}

void ShapeBase::beforeSceneRemove()
{
   clearConvexes();
   Parent::beforeSceneRemove();
}

// --- the collision queue ---------------------------------------------------------------------------

void ShapeBase::recordCollision(SceneObject* other, const VectorF& vector)
{
   const U32 now = Sim::currentTime();
   const SimObjectId id = other->getId();
   StampPool& pool = stampPool();
   for (CollisionStamp** link = &pendingCollisions; CollisionStamp* stamp = *link;)
   {
      if (stamp->objectId == id)
      {
         if (stamp->expiry >= now)
            return;
         stamp->object = other;
         stamp->expiry = now + CollisionWindowMS;
         stamp->vector = vector;
         return;
      }
      if (stamp->expiry < now)
      {
         *link = stamp->next;
         pool.give(stamp);
         continue;
      }
      link = &stamp->next;
   }
   CollisionStamp* stamp = pool.take();
   stamp->object = other;
   stamp->objectId = id;
   stamp->expiry = now + CollisionWindowMS;
   stamp->vector = vector;
   stamp->next = pendingCollisions;
   pendingCollisions = stamp;
}

void ShapeBase::dispatchQueuedCollisions()
{
   // Scripts called below may delete either object: the holds keep their memory until the calls
   // are over, and the walk stops once this shape is gone.
   SimObjectHold hold(this);
   const U32 stampedNow = Sim::currentTime() + CollisionWindowMS;
   for (CollisionStamp* stamp = pendingCollisions; stamp; stamp = stamp->next)
   {
      SceneObject* other = stamp->object;
      if (stamp->expiry != stampedNow || !other)
         continue;
      SimObjectHold otherHold(other);
      const VectorF vector = stamp->vector;
      stamp->object = nullptr;
      notifyCollision(other, vector);
      if (isDeleted())
         return;
      if (!other->isDeleted())
         other->notifyCollision(this, vector);
      if (isDeleted())
         return;
   }
}

void ShapeBase::releaseCollisionStamps()
{
   StampPool& pool = stampPool();
   while (CollisionStamp* stamp = pendingCollisions)
   {
      pendingCollisions = stamp->next;
      pool.give(stamp);
   }
}

void ShapeBase::notifyCollision(SceneObject* other, const Point3F& vector)
{
   if (isServerObject() && shapeData)
      shapeData->invokeScriptOnCollision(this, other, vector, vector.len());
}

void ShapeBase::notifyImpact(const VectorF& vector)
{
   if (isServerObject() && shapeData)
      shapeData->invokeScriptOnImpact(this, nullptr, vector, vector.len());
}

void ShapeBase::notifyImpactWith(SceneObject* other, const VectorF& vector)
{
   if (isServerObject() && shapeData)
      shapeData->invokeScriptOnImpact(this, other, vector, vector.len());
}
