// Item: its datablock stream, life cycle, the tick's physics (forces, the collision set, the ray
// and the swept passes, bounces, sticking and rest), client warps and interpolation, and its
// update.

#include "gameObjects/item.h"
#include "collision/clippedPolyList.h"
#include "collision/collision.h"
#include "collision/extrudedPolyList.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "core/util/tickable.h"
#include "math/mAngAxis.h"
#include "math/mPolyhedron.h"
#include "scene/sceneContainer.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using TickConstants::kTickSeconds;
// World z acceleration before the datablock's gravityMod scales it; applyForces also uses it, with
// the opposite sign, for buoyancy.
const F32 kGravity = -20.0f;
// Width of the unit floats for friction, elasticity and gravityMod. packData and unpackData must
// agree on it, or every later field is read from the wrong bit.
const S32 kUnitBits = 10;
const S32 kColourBits = 7;
// Marks a working box as unset. Only minExtents.x is tested, so writing this value there is enough
// to discard the whole box.
const F32 kInvalidBox = -1e9f;
/// The speed below which a bounce ends the motion.
const F32 kRestSpeed = 0.15f;
/// Resting server items look again whether they still lie on something after this many ticks.
const S32 kWakeTicks = 64;
// Upper bound on the contacts one tick resolves. Each pass uses up the time to its contact and
// leaves the rest to the next one.
const S32 kSweepPasses = 3;

bool isValid(const Box3F& box)
{
   // The exact comparison holds because the marker is stored as is and never computed.
   return box.minExtents.x != kInvalidBox;
}

Box3F grown(const Box3F& box, F32 by)
{
   return Box3F(box.minExtents - Point3F(by, by, by), box.maxExtents + Point3F(by, by, by));
}

// Faces that touch count as inside, so a box contains itself.
bool contains(const Box3F& outer, const Box3F& inner)
{
   for (U32 axis = 0; axis < 3; axis++)
      if (inner.minExtents[axis] < outer.minExtents[axis] || inner.maxExtents[axis] > outer.maxExtents[axis])
         return false;
   return true;
}

/// The sweep's lists are shared: the simulation runs on the main thread only.
EarlyOutPolyList& sharedEarlyOut()
{
   // One list serves every item, so it holds the previous user's polygons until it is cleared;
   // moveAndCollide does that at the start of each pass.
   static EarlyOutPolyList list;
   return list;
}

ExtrudedPolyList& sharedExtruded()
{
   static ExtrudedPolyList list;
   return list;
}

/// A datablock float off the wire; one that is no finite number is an invalid packet and takes
/// 'fallback', the stream staying in step for what follows.
void readDataFloat(BitStream* stream, F32& value, F32 fallback)
{
   stream->readF32(value);
   if (std::isfinite(value))
      return;
   NetConnection::recordPacketError("Invalid packet ItemData::unpackData() - value out of range");
   value = fallback;
}
} // namespace

const U32 Item::CollisionMask = TerrainObjectType | WallObjectType | StaticShapeObjectType |
                                ShapeBaseObjectType | PlayerObjectType | VehicleObjectType;
F32 Item::sMinWarpTicks = 0.5f;
S32 Item::sMaxWarpTicks = 3;

// --- the datablock ---------------------------------------------------------------------------------

ItemData::ItemData()
{
   shadowEnable = true;
   drag = 0.5f;
   density = 2.0f;
}

// Writes the parent's fields first, then Item's in exactly the order unpackData reads them. Each
// optional value follows a flag, so a default costs a single bit.
void ItemData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeUnitFloat(friction, kUnitBits);
   stream->writeUnitFloat(elasticity, kUnitBits);
   stream->putFlag(sticky);
   if (stream->putFlag(gravityMod != 1.0f))
      stream->writeUnitFloat(gravityMod, kUnitBits);
   // -1 stands for no speed limit. The physics treats every value that isn't positive that way,
   // but only -1 itself is left out of the stream.
   if (stream->putFlag(maxVelocity != -1.0f))
      stream->writeF32(maxVelocity);
   if (stream->putFlag(lightType != NoLight))
   {
      stream->writeIntBits(U32(lightType), 2);
      stream->writeUnitFloat(lightColor.red, kColourBits);
      stream->writeUnitFloat(lightColor.green, kColourBits);
      stream->writeUnitFloat(lightColor.blue, kColourBits);
      stream->writeUnitFloat(lightColor.alpha, kColourBits);
      stream->writeU32(U32(lightTime));
      stream->writeF32(lightRadius);
      stream->putFlag(lightOnlyStatic);
   }
   stream->putFlag(simpleServerCollision);
}

// Mirrors packData bit for bit. A refused value is replaced by a fallback rather than ending the
// read, because the fields behind it still have to be consumed.
void ItemData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   friction = stream->readUnitFloat(kUnitBits);
   elasticity = stream->readUnitFloat(kUnitBits);
   sticky = stream->getFlag();
   gravityMod = stream->getFlag() ? stream->readUnitFloat(kUnitBits) : 1.0f;
   maxVelocity = -1.0f;
   if (stream->getFlag())
      readDataFloat(stream, maxVelocity, -1.0f);
   lightType = NoLight;
   if (stream->getFlag())
   {
      lightType = S32(stream->readIntBits(2));
      // Two bits can carry 0 to 3, while the valid types end at 2, so 3 is the one value refused
      // here. The colour, time and radius that follow are read all the same.
      if (lightType >= NumLightTypes)
      {
         NetConnection::recordPacketError("Invalid packet ItemData::unpackData() - light type out of range");
         lightType = NoLight;
      }
      lightColor.red = stream->readUnitFloat(kColourBits);
      lightColor.green = stream->readUnitFloat(kColourBits);
      lightColor.blue = stream->readUnitFloat(kColourBits);
      lightColor.alpha = stream->readUnitFloat(kColourBits);
      // Starts at zero so that a stream ending early gives a defined time.
      U32 time = 0;
      stream->readU32(time);
      lightTime = S32(time);
      readDataFloat(stream, lightRadius, 10.0f);
      lightOnlyStatic = stream->getFlag();
   }
   simpleServerCollision = stream->getFlag();
}

// --- life cycle ------------------------------------------------------------------------------------

Item::Item()
{
   mTypeMask |= ItemObjectType | DynamicShapeObjectType;
   // Copied after the item's own bits are added, so the default mask includes them.
   mDefaultTypeMask = mTypeMask;
   boxConvex.mObject = this;
   workingBox =
       Box3F(Point3F(kInvalidBox, kInvalidBox, kInvalidBox), Point3F(kInvalidBox, kInvalidBox, kInvalidBox));
}

Item::~Item() = default;

// Registers the item. A parent failure or a missing datablock refuses it before it enters the
// scene or any script callback runs.
bool Item::onAdd()
{
   if (!Parent::onAdd() || !mDataBlock)
      return false;
   // A static item counts as resting from the start, so its first position update carries the rest
   // flag and no velocity.
   if (isStatic)
      isResting = true;
   tickEndPosition = transformRef().getPosition();
   // The convex takes a centre and half extents. An object box from (-1,-1,0) to (1,1,4) gives
   // centre (0,0,2) and size (1,1,2).
   boxConvex.mCenter = mObjBox.getCenter();
   boxConvex.mSize = (mObjBox.maxExtents - mObjBox.minExtents) * 0.5f;
   // Forces the first moving tick to build the collision set.
   workingBox.minExtents.x = kInvalidBox;
   // With deferRegistration set, neither the scene nor the datablock callbacks learn of the item
   // here; onRemove skips its counterparts under the same flag.
   if (!isMarkedHidden() && !deferRegistration)
      attachToScene();
   if (isServerObject() && !deferRegistration)
      callDataBlockOnAdd();
   return true;
}

// Drops the collision set first, then lets the datablock callback run while the item is still in
// the scene, and detaches it afterwards.
void Item::onRemove()
{
   workingBox.minExtents.x = kInvalidBox;
   boxConvex.emptyWorkingList();
   if (!deferRegistration)
   {
      callDataBlockOnRemove();
      detachFromScene();
   }
   Parent::onRemove();
}

bool Item::onNewDataBlock(GameBaseData* data, bool reload)
{
   // itemData is the typed view of the datablock and is set before the parent's handler runs. A
   // datablock of another class yields null and is refused.
   itemData = dynamic_cast<ItemData*>(data);
   if (!itemData || !Parent::onNewDataBlock(data, reload))
      return false;
   if (!deferRegistration)
      callDataBlockOnNewDataBlock();
   return true;
}

void Item::onDataBlockGone()
{
   // tickStep treats a null itemData as a reason to stand still, so the physics never reads a
   // datablock that has gone.
   itemData = nullptr;
   Parent::onDataBlockGone();
}

// The timeout object is not owned, so its pointer must be dropped when it is deleted. Notices
// about other watched objects only pass on to the parent.
void Item::onWatchedObjectDeleted(SimObject* object)
{
   if (object == collisionTimeoutObject)
   {
      collisionTimeoutObject = nullptr;
      collisionTimeoutTicks = 0;
   }
   Parent::onWatchedObjectDeleted(object);
}

// --- placement and velocity ------------------------------------------------------------------------

void Item::setTransform(const MatrixF& matrix)
{
   // Only the turn about z stays: the yaw atan2(m01, m11), as a rotation with the same m01 : m11.
   MatrixF upright;
   // Dividing by this length removes the foreshortening a tilt causes: m01 = 0.3 and m11 = 0.4
   // give 0.5, hence s = 0.6 and c = 0.8. At zero length the y axis is vertical and has no yaw, so
   // the rotation stays identity.
   const F32 length = std::sqrt(matrix(0, 1) * matrix(0, 1) + matrix(1, 1) * matrix(1, 1));
   if (!rotate && length > 0.0f)
   {
      const F32 s = matrix(0, 1) / length, c = matrix(1, 1) / length;
      upright(0, 0) = c;
      upright(0, 1) = s;
      upright(1, 0) = -s;
      upright(1, 1) = c;
   }
   upright.setPosition(matrix.getPosition());
   SceneObject::setTransform(upright);
   // The new place may have no support, so the item has to fall again; a static one stays put.
   if (!isStatic)
   {
      isResting = false;
      restTicks = 0;
   }
   // NoWarpMask clears the "may warp" bit in packUpdate, so clients jump to the new place instead
   // of gliding there.
   markDirtyBits(PositionMask | RotationMask | NoWarpMask);
}

// Moves the item without waking it or marking anything for the network. The physics and the warp
// use this rather than setTransform, which would do both on every tick.
void Item::placeAt(const Point3F& position)
{
   MatrixF placed = transformRef();
   placed.setPosition(position);
   SceneObject::setTransform(placed);
}

void Item::setVelocity(const Point3F& velocity)
{
   itemVelocity = velocity;
   const F32 speed = velocity.len();
   // Scales the whole vector, so the direction is kept: with a limit of 25, (30, 0, 40) has speed
   // 50 and becomes (15, 0, 20).
   if (itemData && itemData->maxVelocity > 0.0f && speed > itemData->maxVelocity)
      itemVelocity = velocity * (itemData->maxVelocity / speed);
   markDirtyBits(PositionMask);
   isResting = false;
   restTicks = 0;
}

// The contact position is ignored, since a point mass takes no spin. The result goes through
// setVelocity, so it is clamped and wakes the item; without a datablock the mass counts as 1.
void Item::applyImpulse(const Point3F&, const Point3F& impulse)
{
   setVelocity(impulse / (itemData ? itemData->mass : 1.0f));
}

bool Item::setCollisionTimeout(ShapeBase* object)
{
   if (!object || !object->isProperlyAdded())
      return false;
   // The old watch goes before the new one is added, which also keeps them paired when the same
   // object is passed again to restart the count.
   if (collisionTimeoutObject)
      SimObject::removeDeletionWatch(this, collisionTimeoutObject);
   SimObject::addDeletionWatch(this, object);
   collisionTimeoutObject = object;
   collisionTimeoutTicks = TimeoutTicks;
   // Sends the object's ghost index to clients, which start their own countdown through this same
   // method.
   markDirtyBits(TimeoutMask);
   return true;
}

// --- the tick --------------------------------------------------------------------------------------

void Item::tickStep(const Move* move)
{
   // Callbacks during the tick may delete the item; the hold keeps its memory valid so that
   // isDeleted can still be asked afterwards.
   SimObjectHold hold(this);
   tick(move);
   if (isDeleted())
      return;
   // Counted down before the move. A count of 15 therefore covers 14 moves, and on the 15th tick
   // the object can be hit again.
   if (collisionTimeoutObject && --collisionTimeoutTicks <= 0)
   {
      collisionTimeoutObject = nullptr;
      collisionTimeoutTicks = 0;
   }
   // A warping client walks the server's correction instead of running physics. This comes before
   // the rest check, so an item the server reports at rest still finishes its walk.
   if (isClientObject() && warpTicksLeft > 0)
   {
      warpTicksLeft--;
      tickEndPosition = transformRef().getPosition() + warpStep;
      placeAt(tickEndPosition);
      // Points back to where the tick began, so interpolateStep glides across the step.
      tickBackDelta = -warpStep;
      return;
   }
   // The count rises only when all the earlier conditions hold. The 65th resting tick wakes the
   // item and runs the physics at once; if it still has support it can come to rest again. Sticky
   // items are left alone, as they may hang on a wall.
   if (isServerObject() && isResting && !isStatic && itemData && !itemData->sticky &&
       ++restTicks > kWakeTicks)
   {
      isResting = false;
      restTicks = 0;
      markDirtyBits(PositionMask);
   }
   if (isStatic || isResting || isMarkedHidden() || !itemData)
   {
      // Clears the last move's offset; otherwise a stopped item would keep being drawn gliding
      // into place.
      tickBackDelta.set(0.0f, 0.0f, 0.0f);
      return;
   }
   // The order matters: the forces settle the velocity, the collision set is sized from that
   // velocity, and the move tests only what is in the set.
   applyForces(kTickSeconds);
   refreshCollisionSet(CollisionMask, kTickSeconds);
   moveAndCollide(CollisionMask, kTickSeconds);
}

// Applies gravity, the soft speed limit, buoyancy and drag in that order. It reads itemData
// unchecked, so the caller must have tested it.
void Item::applyForces(F32 dt)
{
   itemVelocity.z += kGravity * itemData->gravityMod * dt;
   const F32 speed = itemVelocity.len();
   // Removes a tenth of the excess per tick instead of cutting it off, and only beyond a 5%
   // tolerance. With a limit of 25, nothing happens up to 26.25, while a speed of 50 drops to
   // 47.5.
   if (itemData->maxVelocity > 0.0f && speed > 1.05f * itemData->maxVelocity)
      itemVelocity -= itemVelocity * (1.0f - itemData->maxVelocity / speed) * 0.1f;
   itemVelocity.z -= kGravity * itemData->gravityMod * gravityFactor * currentBuoyancy * dt;
   itemVelocity -= itemVelocity * currentDrag * dt;
}

// Takes the item and its timeout object out of collision queries, or puts them back. Calls must
// come in pairs, and collisionTimeoutObject must not change in between, or the wrong object would
// be resumed.
void Item::suspendWithTimeoutObject(bool suspend)
{
   for (SceneObject* object :
        {static_cast<SceneObject*>(this), static_cast<SceneObject*>(collisionTimeoutObject)})
      if (object)
      {
         if (suspend)
            object->suspendCollision();
         else
            object->resumeCollision();
      }
}

// Keeps a list of nearby convexes and rebuilds it only when the item's reach leaves the cached
// box.
void Item::refreshCollisionSet(U32 mask, F32 dt)
{
   // Covers this tick's travel plus slack. With dt 0.1 and speed 20 the travel is 2, the allowance
   // 1, and the margin 3 * 1.1 + 0.1 = 3.4.
   const F32 margin = ((itemVelocity * dt).len() + 10.0f * dt) * 1.1f + 0.1f;
   const Box3F box = grown(boxConvex.computeBounds(transformRef(), getScale()), margin);
   if (isValid(workingBox) && contains(workingBox, box))
      return;
   // Grows the cached box by two further margins, so an item can travel for some ticks before the
   // list must be rebuilt.
   workingBox = grown(box, 2.0f * margin);
   suspendWithTimeoutObject(true);
   boxConvex.refreshWorkingList(workingBox, mask);
   suspendWithTimeoutObject(false);
}

// Ends the motion but doesn't move the item; moveAndCollide still places it. The contact is kept
// in stuckPosition and stuckNormal.
void Item::stick(const Point3F& point, const Point3F& normal)
{
   itemVelocity.set(0.0f, 0.0f, 0.0f);
   isResting = true;
   restTicks = 0;
   stuckPosition = point;
   stuckNormal = normal;
}

// 'approach' is the speed into the surface and must not be negative. Take velocity (3, 0, -4),
// normal (0, 0, 1), friction 0.5 and elasticity 0.25: approach is 4, the tangential loss is capped
// at 2, and the result is (1, 0, 1.002). The extra 0.002 makes the item leave the surface slightly
// even with no elasticity.
void Item::bounce(const Point3F& normal, F32 approach, SceneObject* hit, bool& hitNonStatic)
{
   Point3F tangential = itemVelocity + normal * approach;
   const F32 length = tangential.len();
   const F32 limit = approach * itemData->friction;
   if (length != 0.0f && length > limit)
      tangential *= limit / length;
   itemVelocity += normal * (approach * (itemData->elasticity + 1.0f) + 0.002f) - tangential;
   // Tells moveAndCollide to send the position, whatever speed is left after the bounce.
   if (hit && !(hit->getTypeMask() & StaticObjectType))
      hitNonStatic = true;
   // Only queued here, with the relative velocity after the bounce; the notices go out once the
   // item has been placed.
   if (isServerObject() && hit && (hit->getTypeMask() & ShapeBaseObjectType))
      recordCollision(hit, itemVelocity - hit->getVelocity());
}

// Moves the item through one tick. A ray corrects the velocity first, swept passes then carry the
// box from contact to contact, and only when the final position is set are rest, network bits and
// server callbacks settled.
void Item::moveAndCollide(U32 mask, F32 dt)
{
   Point3F p = transformRef().getPosition();
   const Point3F start = p;
   const Point3F centre = mObjBox.getCenter();
   bool collided = false, stuck = false, hitNonStatic = false;

   RayHitInfo ray;
   suspendWithTimeoutObject(true);
   // An item that is in no container still collides with the global scene.
   SceneContainer* container = getContainer() ? getContainer() : &SceneContainer::global();
   // Runs from the top of the box now to its bottom at the end of the tick, so it spans the full
   // height even when the item stands still. A hit changes only the velocity; the position is left
   // to the sweep.
   const bool rayHit = container->traceRay(
       p + Point3F(centre.x, centre.y, mObjBox.maxExtents.z),
       p + itemVelocity * dt + Point3F(centre.x, centre.y, mObjBox.minExtents.z), mask, &ray);
   suspendWithTimeoutObject(false);
   if (rayHit)
   {
      const F32 approach = -mDot(itemVelocity, ray.normal);
      // A negative approach means the item is already moving away from the surface, so the hit is
      // ignored.
      if (approach >= 0.0f)
      {
         if (itemData->sticky && ray.object && (ray.object->getTypeMask() & StaticShapeObjectType))
         {
            stick(ray.point, ray.normal);
            stuck = true;
         }
         else
         {
            bounce(ray.normal, approach, ray.object, hitNonStatic);
            collided = true;
         }
      }
   }

   U32 collidedPasses = 0;
   for (S32 pass = 0; pass < kSweepPasses && !stuck; pass++)
   {
      const Point3F q = p + itemVelocity * dt;
      const Box3F target(mObjBox.minExtents + q, mObjBox.maxExtents + q);
      Box3F filter;
      for (U32 axis = 0; axis < 3; axis++)
      {
         const F32 step = itemVelocity[axis] * dt;
         filter.minExtents[axis] = std::min(target.minExtents[axis], target.minExtents[axis] + step);
         filter.maxExtents[axis] = std::max(target.maxExtents[axis], target.maxExtents[axis] + step);
      }
      // The working list covers a much larger box than this step needs, so type and bounds are
      // checked before a convex is asked for polygons.
      auto considered = [&](Convex* convex)
      {
         return convex->mObject && (convex->mObject->getTypeMask() & mask) &&
                convex->worldBox().isOverlapped(filter);
      };

      // A cheap first test: one polygon inside the box at the step's end is enough to need the
      // full sweep, so gathering stops there.
      EarlyOutPolyList& early = sharedEarlyOut();
      early.clearLists();
      early.clipToBox(target);
      ConvexLink& head = boxConvex.workingList();
      for (ConvexLink* link = head.workingNext; link != &head && early.hasNoPolys(); link = link->workingNext)
         if (considered(link->convex))
            link->convex->collectPolyList(&early);
      // Nothing lies at the destination, so the remaining time is spent in one move.
      if (early.hasNoPolys())
      {
         p = q;
         break;
      }

      // Extrudes the box at its current place along the step and collects the contacts, with
      // hits.t as the fraction of the step before them.
      const Polyhedron body = Polyhedron::buildFromBox(Box3F(mObjBox.minExtents + p, mObjBox.maxExtents + p));
      ExtrudedPolyList& swept = sharedExtruded();
      CollisionHitList hits;
      swept.extrude(body, q - p);
      swept.setVelocity(itemVelocity);
      swept.setCollisionList(&hits);
      for (ConvexLink* link = head.workingNext; link != &head; link = link->workingNext)
         if (considered(link->convex))
            link->convex->collectPolyList(&swept);
      // Written as a negation so that a t that is no number also counts as no contact.
      if (!(hits.t < 1.0f))
      {
         p = q;
         break;
      }
      // Advances to the contact with the velocity from before the bounce. With dt 0.1 and t 0.25,
      // 0.025 is spent and 0.075 is left for the next pass.
      const F32 spent = hits.t * dt;
      p += itemVelocity * spent;
      dt -= spent;
      // Among simultaneous contacts, the one met most directly decides the bounce. Starting at
      // zero with a strict comparison leaves out surfaces the item slides along or moves away
      // from.
      const CollisionHit* best = nullptr;
      F32 bestApproach = 0.0f;
      for (U32 i = 0; i < hits.count; i++)
      {
         const F32 approach = -mDot(itemVelocity, hits.hits[i].normal);
         if (approach > bestApproach)
         {
            best = &hits.hits[i];
            bestApproach = approach;
         }
      }
      // Counted before the search result is checked, so a pass whose contacts are all grazing
      // still counts towards the limit.
      collidedPasses++;
      if (!best)
         continue;
      // Only objects of the static shape type hold a sticky item; it bounces off everything else,
      // terrain included.
      if (itemData->sticky && best->object && (best->object->getTypeMask() & StaticShapeObjectType))
      {
         stick(best->point, best->normal);
         stuck = true;
         break;
      }
      bounce(best->normal, bestApproach, best->object, hitNonStatic);
      collided = true;
   }
   // Contacts in every pass mean the item is wedged, for instance in a corner. Stopping it keeps
   // it from rattling there, and after a bounce off static objects alone it also meets the rest
   // test below.
   if (collidedPasses == U32(kSweepPasses))
      itemVelocity.set(0.0f, 0.0f, 0.0f);

   // Sets up drawing from the start of the tick (delta 1) to its end (delta 0).
   if (isClientObject())
   {
      tickEndPosition = p;
      tickBackDelta = start - p;
      tickFraction = 1.0f;
   }
   placeAt(p);
   // Comes after the placement so that the liquid state checked below belongs to the new position.
   refreshContainerState();

   if (collided)
   {
      if (hitNonStatic)
         markDirtyBits(PositionMask);
      else
      {
         // Tested only after contact with nothing but static objects, so a slow item at the top of
         // its arc doesn't freeze in the air.
         if (itemVelocity.len() < kRestSpeed)
         {
            itemVelocity.set(0.0f, 0.0f, 0.0f);
            isResting = true;
            restTicks = 0;
         }
         // Plain bounces off static objects are not sent, since clients run the same physics;
         // coming to rest is.
         if (isResting)
            markDirtyBits(PositionMask);
      }
   }

   if (!isServerObject())
      return;
   // The tick holds the item: a callback may delete it, which ends the notices.
   dispatchQueuedCollisions();
   if (isDeleted())
      return;
   // Reported after the collision notices and with the item already in place, so the callback sees
   // its final state.
   if (stuck)
   {
      onStickyCollision();
      if (isDeleted())
         return;
   }
   // liquidReported turns the submersion value into one notice on entry and one on exit, however
   // long the item stays in.
   if (!liquidReported && submersion != 0.0f)
   {
      liquidReported = true;
      enteredLiquidKind = liquidKind;
      onEnterLiquid(submersion, liquidKind.chars());
   }
   else if (liquidReported && submersion == 0.0f)
   {
      liquidReported = false;
      // The container finds no water any more: the callback names the liquid that was entered.
      onLeaveLiquid(enteredLiquidKind.chars());
   }
}

// --- clients ---------------------------------------------------------------------------------------

void Item::interpolateStep(F32 delta)
{
   // Starts from the render transform to keep the spin advanceFrame has built up. With the end at
   // x = 10 and a back delta of -2, delta 0.25 draws at 9.5.
   MatrixF drawn = getRenderTransform();
   drawn.setPosition(tickEndPosition + tickBackDelta * delta);
   applyRenderTransform(drawn);
   tickFraction = delta;
}

void Item::advanceFrame(F32 seconds)
{
   SimObjectHold hold(this);
   Parent::advanceFrame(seconds);
   if (isDeleted() || !rotate)
      return;
   // One full turn takes six seconds, so 1.5 seconds give 90 degrees.
   MatrixF spin(EulerAnglesF(0.0f, 0.0f, seconds / 6.0f * 2.0f * 3.14159265f));
   MatrixF drawn;
   // Multiplying on the right turns the item about its own z axis and leaves its position alone.
   // Only the render transform changes, never the one collisions use.
   drawn.mul(getRenderTransform(), spin);
   applyRenderTransform(drawn);
}

// Rounds to the nearest tick, with at least 1 once the minimum is passed. With the default limits,
// distance 3 at speed 2 gives 2 ticks, distance 1 at speed 4 gives 0, and distance 100 at speed 1
// is capped at 3.
S32 Item::warpTicksFor(F32 distance, F32 speed)
{
   // An item that hardly moves gives no useful ratio, so it takes the longest warp.
   const F32 ticks = speed > 1e-5f ? distance / speed : F32(sMaxWarpTicks);
   // No ticks allowed: every correction is applied at once (and never divided by zero ticks).
   if (!(ticks > sMinWarpTicks) || sMaxWarpTicks < 1)
      return 0;
   // Clamped before the conversion (in doubles, which hold every S32): a huge or infinite count
   // never overflows it.
   return S32(std::floor(std::min(std::max(F64(ticks) + 0.5, 1.0), F64(sMaxWarpTicks))));
}

// --- collision for other movers --------------------------------------------------------------------

void Item::collectConvexes(const Box3F& box, Convex* convex)
{
   if (!shapeInst)
      return;
   // Pieces made for earlier queries that no mover links to any more are freed here, which keeps
   // the ring from growing.
   convexRing.deleteUnreferenced();
   // A mover that already holds this item's box gets no second one, so the same contact isn't
   // gathered twice.
   if (!getWorldBox().isOverlapped(box) || convex->findInWorkingList(BoxConvexKind, this))
      return;
   BoxConvex* piece = new BoxConvex;
   piece->mObject = this;
   piece->mCenter = mObjBox.getCenter();
   piece->mSize = (mObjBox.maxExtents - mObjBox.minExtents) * 0.5f;
   // The ring keeps track of the piece, so a later deleteUnreferenced can free it.
   convexRing.insertInRing(piece);
   convex->linkToWorkingList(piece);
}

bool Item::fillPolyList(U32 context, AbstractPolyList* list, const Box3F&, const SphereF&)
{
   if (context == 1)
      return false;
   MatrixF placed;
   // Copies the position alone, so other movers meet the same unrotated box the item itself moves
   // with.
   placed.setPosition(transformRef().getPosition());
   list->setObjectTransform(placed, getScale());
   list->setCurrentObject(this);
   list->insertBox(mObjBox, nullptr);
   return true;
}

void Item::submitRenderInstances(SceneRenderState* state)
{
   if (damageState != Destroyed)
      submitShapeRender(state, true, true);
}

// --- the update ------------------------------------------------------------------------------------

U32 Item::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // Parent data goes first, as in unpackUpdate. The parent's mask is returned unchanged.
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->putFlag(mask & InitialUpdateMask))
   {
      stream->putFlag(rotate);
      stream->putFlag(isStatic);
      const Point3F& scale = getScale();
      if (stream->putFlag(scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f))
      {
         stream->writeF32(scale.x);
         stream->writeF32(scale.y);
         stream->writeF32(scale.z);
      }
   }
   // Without a timeout object or its mask bit the index is -1, and just a clear flag is written.
   const S32 timeoutGhost =
       (mask & TimeoutMask) && collisionTimeoutObject ? connection->ghostIndexOf(collisionTimeoutObject) : -1;
   if (stream->putFlag(timeoutGhost >= 0))
      stream->writeIntBits(U32(timeoutGhost), 12);
   if (stream->putFlag((mask & RotationMask) && !rotate))
   {
      AngAxisF turn;
      turn.setFromMatrix(transformRef());
      // Since setTransform keeps only the yaw, the axis is z or its opposite, and one sign bit
      // replaces the whole vector.
      stream->putFlag(turn.axis.z < 0.0f);
      stream->writeF32(turn.angle);
   }
   if (stream->putFlag(mask & PositionMask))
   {
      const Point3F position = transformRef().getPosition();
      stream->writeF32(position.x);
      stream->writeF32(position.y);
      stream->writeF32(position.z);
      // A resting item sends no velocity; the reader takes it as zero.
      if (!stream->putFlag(isResting))
      {
         stream->writeF32(itemVelocity.x);
         stream->writeF32(itemVelocity.y);
         stream->writeF32(itemVelocity.z);
      }
      // Sent only inside the position block, so NoWarpMask has an effect only together with
      // PositionMask.
      stream->putFlag(!(mask & NoWarpMask));
   }
   return retMask;
}

// Reads one float that must be finite. On false the caller gives up the rest of the update.
bool Item::readUpdateFloat(BitStream* stream, F32& value)
{
   // A stream that ends first leaves the value alone: it stays no number and is refused.
   value = std::numeric_limits<F32>::quiet_NaN();
   stream->readF32(value);
   if (std::isfinite(value))
      return true;
   NetConnection::recordPacketError("Invalid packet Item::unpackUpdate() - value out of range");
   return false;
}

void Item::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->getFlag())
   {
      rotate = stream->getFlag();
      isStatic = stream->getFlag();
      Point3F scale(1.0f, 1.0f, 1.0f);
      if (stream->getFlag() && !(readUpdateFloat(stream, scale.x) && readUpdateFloat(stream, scale.y) &&
                                 readUpdateFloat(stream, scale.z)))
         return;
      setScale(scale);
   }
   if (stream->getFlag())
   {
      // An index naming no ghost, or no shape, is ignored: nothing else follows it.
      const S32 index = S32(stream->readIntBits(12));
      if (ShapeBase* shape = dynamic_cast<ShapeBase*>(connection->localGhostAt(index)))
         setCollisionTimeout(shape);
   }
   // Rotation and position are gathered in this copy and applied once at the end, so an update
   // refused halfway leaves the transform as it was.
   MatrixF placed = transformRef();
   if (stream->getFlag())
   {
      const bool down = stream->getFlag();
      F32 angle;
      if (!readUpdateFloat(stream, angle))
         return;
      MatrixF turn;
      AngAxisF(Point3F(0.0f, 0.0f, down ? -1.0f : 1.0f), angle).toMatrix(&turn);
      turn.setPosition(placed.getPosition());
      placed = turn;
   }
   if (stream->getFlag())
   {
      // Taken before the velocity is overwritten, because the warp speed averages the old and the
      // new.
      const F32 oldSpeed = itemVelocity.len();
      Point3F position;
      if (!(readUpdateFloat(stream, position.x) && readUpdateFloat(stream, position.y) &&
            readUpdateFloat(stream, position.z)))
         return;
      isResting = stream->getFlag();
      Point3F velocity(0.0f, 0.0f, 0.0f);
      if (!isResting && !(readUpdateFloat(stream, velocity.x) && readUpdateFloat(stream, velocity.y) &&
                          readUpdateFloat(stream, velocity.z)))
         return;
      itemVelocity = velocity;
      const bool mayWarp = stream->getFlag();
      if (mayWarp && isProperlyAdded())
      {
         const Point3F offset = position - tickEndPosition;
         // Converted to units per tick, as warpTicksFor expects: speeds of 10 and 6 average to 8,
         // times the tick length.
         const F32 speed = (velocity.len() + oldSpeed) * 0.5f * kTickSeconds;
         const S32 ticks = warpTicksFor(offset.len(), speed);
         // The transform stays where it is; tickStep walks the offset in equal steps, so an offset
         // of 3 over 3 ticks moves 1 each.
         if (ticks > 0)
         {
            warpTicksLeft = ticks;
            warpStep = offset / F32(ticks);
         }
         else
         {
            // Small corrections move the end position at once but keep the drawn point still. With
            // end 10, back delta 4 and fraction 0.25 the item is drawn at 11; a new position of
            // 10.2 gives a back delta of 0.8 * 4 / 1 = 3.2, and 10.2 + 3.2 * 0.25 is 11 again.
            const Point3F drawn = tickEndPosition + tickBackDelta * tickFraction;
            const F32 drawnOffset = (drawn - tickEndPosition).len();
            // Avoids dividing by zero when the item is drawn exactly at its end position.
            if (drawnOffset != 0.0f)
               tickBackDelta = (drawn - position) * (tickBackDelta.len() / drawnOffset);
            tickEndPosition = position;
            placed.setPosition(position);
         }
      }
      else
      {
         // Jumps there: a pending warp and any leftover offset are dropped, or they would carry
         // the item away from the position just received.
         tickEndPosition = position;
         tickBackDelta.set(0.0f, 0.0f, 0.0f);
         warpTicksLeft = 0;
         tickFraction = 0.0f;
         placed.setPosition(position);
      }
   }
   // The base version is called because Item::setTransform would wake an item just reported at
   // rest.
   SceneObject::setTransform(placed);
}
