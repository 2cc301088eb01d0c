// Player collision: the position update, the swept-box loop with step-up, sliding and creases, the
// impact rules, the contact search at the feet, the cached set of nearby convexes, and the
// player's answers to collision queries (its box convex, polygon list, ray test and the dismount
// test). The player always collides as its unrotated object box.

#include "collision/clippedPolyList.h"
#include "collision/extrudedPolyList.h"
#include "console/console.h"
#include "core/util/tickable.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/item.h"
#include "gameObjects/player/player.h"
#include "gameObjects/player/playerShared.h"
#include "gameObjects/tsStatic.h"
#include "gameObjects/world/missionArea.h"
#include "gameObjects/world/physicalZone.h"
#include "gameObjects/world/trigger.h"
#include "math/mPolyhedron.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"

#include <algorithm>
#include <cmath>

namespace
{
using TickConstants::kTickSeconds;
// Number of times one move may hit, step or slide before sweepMove gives up and cancels it.
const S32 kSweepIterations = 5;
const F32 kSweepMargin = 0.1f;
// Distance kept from a surface after a hit, so the next pass doesn't start in contact with it.
const F32 kBackOff = 0.01f;
const F32 kNormalElasticity = 0.01f;
// A surface counts as a wall when its normal's z is below this in size, which is within about 10
// degrees of upright.
const F32 kVerticalSurface = 0.173f;
const F32 kStepMargin = 0.01f;
const F32 kContactSlab = 0.04f;
const F32 kWorkingGrowth = 0.32f;
using PlayerShared::kNoQuery;
using PlayerShared::kTiny;
// Bounds the recursion when displaced objects push one another in turn.
const S32 kMaxDisplacementDepth = 16;

/// The sweep's lists are shared by every player: movement runs on the main thread only.
struct SweepScratch
{
   CollisionHitList hits;
   CollisionHitList zoneHits;
   ExtrudedPolyList extruded;
   ExtrudedPolyList zoneExtruded;
   EarlyOutPolyList earlyOut;
   ClippedPolyList clipped;
};

SweepScratch& scratch()
{
   // Built on first use and kept, so the lists aren't allocated anew for each sweep. Each user
   // must clear or set up a list before reading it.
   static SweepScratch lists;
   return lists;
}

S32 gDisplacementDepth = 0;

using PlayerShared::isZero;

Box3F placed(const Box3F& box, const Point3F& at)
{
   return Box3F(box.minExtents + at, box.maxExtents + at);
}

/// The six faces of the box as clip planes, outward.
void clipToBox(ClippedPolyList& list, const Box3F& box)
{
   // A point is outside a plane when its dot product with the normal, plus the distance, is
   // positive. For a minimum x of -0.5, the point x = -1 gives 1 - 0.5 = 0.5 and is cut off.
   list.mClipPlanes.clear();
   list.mClipPlanes.push_back(PlaneF(-1.0f, 0.0f, 0.0f, box.minExtents.x));
   list.mClipPlanes.push_back(PlaneF(0.0f, 1.0f, 0.0f, -box.maxExtents.y));
   list.mClipPlanes.push_back(PlaneF(1.0f, 0.0f, 0.0f, -box.maxExtents.x));
   list.mClipPlanes.push_back(PlaneF(0.0f, -1.0f, 0.0f, box.minExtents.y));
   list.mClipPlanes.push_back(PlaneF(0.0f, 0.0f, -1.0f, box.minExtents.z));
   list.mClipPlanes.push_back(PlaneF(0.0f, 0.0f, 1.0f, -box.maxExtents.z));
}

bool contains(const Box3F& outer, const Box3F& inner)
{
   // Shared faces count as contained.
   for (U32 axis = 0; axis < 3; axis++)
      if (inner.minExtents[axis] < outer.minExtents[axis] || inner.maxExtents[axis] > outer.maxExtents[axis])
         return false;
   return true;
}

using PlayerShared::containerOf;
} // namespace

// --- the position update ---------------------------------------------------------------------------

bool Player::advancePosition(F32 dt)
{
   const Point3F start = transformRef().getPosition();
   interp.positionStep = start;
   if (SceneObject* parent = mountParent())
   {
      // A mounted player doesn't sweep: it takes the mount's velocity and sits at the mount's
      // origin, keeping its own yaw.
      linearVelocity = parent->getVelocity();
      placeWithYaw(Point3F(0.0f, 0.0f, 0.0f), bodyRotation);
      markDirtyBits(MoveMask);
      return true;
   }
   CollisionHit collision;
   Point3F end = start;
   if (!isZero(linearVelocity) || !isZero(deathFall.pendingDisplacement))
      end = sweepMove(dt, &collision);
   if (isDeleted())
      return true;
   queueContactCollision(collision);
   if (isClientObject())
   {
      // Rendering interpolates back from the end: the end plus the whole step is the old position
      // at fraction 1, and the new one is reached at 0.
      interp.fromPosition = end;
      interp.positionStep = start - end;
      interp.tickFraction = 1.0f;
   }
   placeWithYaw(end, bodyRotation);
   markDirtyBits(MoveMask);
   refreshContainerState();
   if (isServerObject())
   {
      // Delivered after the player stands at its new place, so the handlers don't see the old
      // position.
      dispatchQueuedCollisions();
      if (isDeleted())
         return true;
      checkMissionAreaBounds();
   }
   return true;
}

// Spends dt in passes: each moves to the first hit, then steps up or deflects the velocity and
// goes on with the time left. It reads nearby convexes from the working list, which
// refreshNearbyConvexes must have filled. Besides returning the end point it changes
// linearVelocity, isFalling and lastCollision. outCollision is written only for a hit that was not
// stepped over.
Point3F Player::sweepMove(F32 dt, CollisionHit* outCollision)
{
   SweepScratch& lists = scratch();
   const Point3F origin = transformRef().getPosition();
   Point3F start = origin;
   F32 stepLeft = playerData ? playerData->maxStepHeight : 0.0f;
   const Point3F& scale = getScale();
   Point3F firstNormal(0.0f, 0.0f, 0.0f);
   ConvexLink& head = boxConvex.workingList();
   S32 iteration = 0;
   for (; iteration < kSweepIterations; iteration++)
   {
      if (linearVelocity.len() == 0.0f && isZero(deathFall.pendingDisplacement))
         break;
      Point3F end = start + linearVelocity * dt;
      if (!isZero(deathFall.pendingDisplacement))
      {
         Point3F shift;
         // The death animation's displacement is in the player's axes and is turned into world
         // space. It is cleared at once so that later passes don't add it again.
         shift = transformRef().mulV(deathFall.pendingDisplacement);
         end += shift;
         deathFall.pendingDisplacement.set(0.0f, 0.0f, 0.0f);
      }
      const Point3F motion = end - start;
      const Point3F extent = scaledObjBox.maxExtents - scaledObjBox.minExtents;

      // Early out: nothing at all inside the box at the end of a short motion.
      if (std::fabs(motion.x) < extent.x && std::fabs(motion.y) < extent.y && std::fabs(motion.z) < extent.z)
      {
         const Box3F target = placed(scaledObjBox, end);
         lists.earlyOut.clearLists();
         lists.earlyOut.clipToBox(target);
         for (ConvexLink* link = head.workingNext; link != &head && lists.earlyOut.hasNoPolys();
              link = link->workingNext)
         {
            Convex* convex = link->convex;
            if (convex->mObject && (convex->mObject->getTypeMask() & CollisionMoveMask) &&
                convex->worldBox().isOverlapped(target))
               convex->collectPolyList(&lists.earlyOut);
         }
         if (lists.earlyOut.hasNoPolys())
         {
            start = end;
            break;
         }
      }

      const Box3F body = placed(scaledObjBox, start);
      const Polyhedron polyhedron = Polyhedron::buildFromBox(body);
      Box3F query = body;
      for (U32 axis = 0; axis < 3; axis++)
      {
         const F32 travel = linearVelocity[axis] * dt;
         // Extends the box along the travel, plus a margin. For a body from -0.5 to 0.5 moving +2,
         // the minimum stays at -0.5 and the maximum becomes 2.6.
         query.minExtents[axis] =
             std::min(body.minExtents[axis], body.minExtents[axis] + travel - kSweepMargin);
         query.maxExtents[axis] =
             std::max(body.maxExtents[axis], body.maxExtents[axis] + travel + kSweepMargin);
      }
      lists.extruded.extrude(polyhedron, motion);
      lists.extruded.setVelocity(linearVelocity);
      lists.extruded.setCollisionList(&lists.hits);
      // Zones go to a list of their own, because they change the velocity but must not stop the
      // move.
      lists.zoneExtruded.extrude(polyhedron, motion);
      lists.zoneExtruded.setVelocity(linearVelocity);
      lists.zoneExtruded.setCollisionList(&lists.zoneHits);
      for (ConvexLink* link = head.workingNext; link != &head; link = link->workingNext)
      {
         Convex* convex = link->convex;
         if (!convex->mObject || !(convex->mObject->getTypeMask() & CollisionMoveMask) ||
             !convex->worldBox().isOverlapped(query))
            continue;
         if (convex->mObject->getTypeMask() & PhysicalZoneObjectType)
            convex->collectPolyList(&lists.zoneExtruded);
         else
            convex->collectPolyList(&lists.extruded);
      }
      // Every active zone the sweep meets scales the velocity.
      for (U32 i = 0; i < lists.zoneHits.count; i++)
         if (const PhysicalZone* zone = dynamic_cast<const PhysicalZone*>(lists.zoneHits.hits[i].object))
            if (zone->isActive())
               linearVelocity *= zone->getVelocityMod();

      if (!(lists.hits.count > 0 && lists.hits.t < 1.0f))
      {
         start = end;
         break;
      }
      // The hit time is a fraction of the pass: with dt 0.032 and t 0.25, 0.008 is spent and 0.024
      // remains for the next pass.
      const F32 spent = dt * std::min(lists.hits.t, 1.0f);
      start += linearVelocity * spent;
      dt -= spent;
      // Kept for reportCollisionImpact, which judges a landing differently from a sideways hit and
      // would otherwise see the cleared flag.
      const bool wasFalling = isFalling;
      isFalling = false;
      const F32 speed = linearVelocity.len();
      // Backs off by 0.01 units along the path, but never by more than this pass has moved, so the
      // player can't end up behind the pass's start.
      if (speed > 0.0f)
         start -= linearVelocity * std::min(kBackOff / speed, spent);

      // Stepping is tried when all that was hit ends below step height and includes a wall. Only
      // the first such wall leads to an attempt.
      if (playerData && lists.hits.maxHeight < start.z + playerData->maxStepHeight * scale.z)
      {
         bool stepped = false;
         for (U32 i = 0; i < lists.hits.count && !stepped; i++)
            if (std::fabs(lists.hits.hits[i].normal.z) < kVerticalSurface)
            {
               stepped = tryStepUp(start, stepLeft, dt);
               break;
            }
         if (stepped)
            continue;
      }

      // Of several surfaces hit at once the one with the largest faceDot decides the response, and
      // the earlier one on a tie.
      U32 best = 0;
      for (U32 i = 1; i < lists.hits.count; i++)
         if (lists.hits.hits[i].faceDot > lists.hits.hits[best].faceDot)
            best = i;
      // Copied, because the impact callbacks run below and the shared list may be refilled before
      // the hit is used again.
      const CollisionHit hit = lists.hits.hits[best];
      const F32 bounce = reportCollisionImpact(hit, wasFalling);
      if (isDeleted())
         return start;
      *outCollision = hit;
      lastCollision = hit;
      const Point3F before = linearVelocity;
      // Takes away the speed into the surface and adds a slight push outward. At (4, 0, 0) against
      // a normal of (-1, 0, 0) the bounce is 4, and the velocity becomes (-0.01, 0, 0). Motion
      // along the surface is kept, which gives the slide.
      linearVelocity += hit.normal * (bounce + kNormalElasticity);
      if (iteration == 0)
         firstNormal = hit.normal;
      else if (iteration == 1)
      {
         // Two walls meeting: slide along their crease, keeping the speed.
         const Point3F change = linearVelocity - before;
         // Applies when the second response would drive the player back into the first surface and
         // the two face each other. If the first pass was a step, firstNormal is still zero and
         // the test fails.
         if (mDot(change, firstNormal) < 0.0f && mDot(hit.normal, firstNormal) < 0.0f)
         {
            Point3F crease = mCross(hit.normal, firstNormal);
            const F32 length = crease.len();
            // Directly opposed normals have no crease, so the plain deflection stands.
            if (length != 0.0f)
            {
               crease *= linearVelocity.len() / length;
               // The cross product may point either way; the direction that agrees with the
               // present motion is taken.
               if (mDot(crease, linearVelocity) < 0.0f)
                  crease = -crease;
               linearVelocity = crease;
            }
         }
      }
   }
   // No pass found a free path, so the whole move is undone and the player stops, and doesn't stay
   // wedged partway.
   if (iteration == kSweepIterations)
   {
      start = origin;
      linearVelocity.set(0.0f, 0.0f, 0.0f);
   }
   return start;
}

// Looks at where the remaining motion would lead, finds the highest static point within the body's
// box there, and lifts the feet just above it. position and stepLeft change only on success.
// stepLeft is shared by the passes of one sweep, so several stairs together can't exceed the step
// height.
bool Player::tryStepUp(Point3F& position, F32& stepLeft, F32 dt)
{
   if (!playerData)
      return false;
   SweepScratch& lists = scratch();
   const Point3F at = position + linearVelocity * dt;
   const Box3F box(
       Point3F(at.x + mObjBox.minExtents.x, at.y + mObjBox.minExtents.y, at.z + mObjBox.minExtents.z),
       Point3F(at.x + mObjBox.maxExtents.x, at.y + mObjBox.maxExtents.y,
               at.z + mObjBox.maxExtents.z + playerData->maxStepHeight * getScale().z + kStepMargin));
   ClippedPolyList& list = lists.clipped;
   list.clearLists();
   clipToBox(list, box);
   // The clip list is shared with scanContactsNearFeet, which filters by facing. The filter is
   // switched off here, since surfaces facing any way can bound a step.
   list.mFacingNormal.set(0.0f, 0.0f, 0.0f);
   list.mFacingTolerance = 0.0f;
   ConvexLink& head = boxConvex.workingList();
   for (ConvexLink* link = head.workingNext; link != &head; link = link->workingNext)
   {
      SceneObject* object = link->convex->mObject;
      // Only static objects are climbed, so other players and moving things don't act as stairs. A
      // mesh can opt out as well.
      if (!object || !(object->getTypeMask() & StaticObjectType))
         continue;
      if (TSStatic* mesh = dynamic_cast<TSStatic*>(object))
         if (!mesh->allowsPlayerStep())
            continue;
      link->convex->collectPolyList(&list);
   }
   // Starts below the feet, so finding no vertices means no step.
   F32 height = position.z - kStepMargin;
   for (const ClippedPolyList::Vertex& vertex : list.mVertexList)
      height = std::max(height, vertex.point.z + kStepMargin);
   // With the feet at 10 and the highest vertex at 10.3, the new height is 10.31 and the rise
   // 0.31. A stepLeft of 1 then drops to 0.69.
   const F32 rise = height - position.z;
   if (height > position.z && rise < stepLeft)
   {
      position.z = height;
      stepLeft -= rise;
      return true;
   }
   return false;
}

// Returns the speed into the surface, which the sweep needs for its deflection. On the way it
// handles the camera shake, script notices, recovery and the impact sound.
F32 Player::reportCollisionImpact(const CollisionHit& collision, bool wasFalling)
{
   // Positive when moving into the surface. A fast glance along a wall gives a small value,
   // whatever the total speed.
   const F32 bd = -mDot(linearVelocity, collision.normal);
   if (!playerData)
      return bd;
   PlayerData& data = *playerData;
   if (bd > data.groundImpactMinSpeed && isClientObject() && isLocalControlObject() &&
       data.minImpactSpeed > 0.0f)
   {
      // The shake grows with the impact speed past the threshold.
      CameraShake* shake = new CameraShake();
      shake->duration = data.groundImpactShakeDuration;
      shake->freq = data.groundImpactShakeFreq;
      shake->amp = data.groundImpactShakeAmp * ((bd - data.groundImpactMinSpeed) / data.minImpactSpeed);
      shake->falloff = data.groundImpactShakeFalloff;
      shake->init();
      CameraFXManager::get().addFX(shake);
   }
   // A hard landing needs a preceding fall, while the lateral limit applies either way. Nothing is
   // reported while a mount is pending, as the player is being moved onto it.
   if (((bd > data.minImpactSpeed && wasFalling) || bd > data.minLateralImpactSpeed) &&
       mountPendingTicks == 0)
   {
      if (isServerObject())
      {
         // The notice may delete the player or take away its datablock, so both are checked before
         // anything else is touched.
         SimObjectHold hold(this);
         if (collision.object)
            notifyImpactWith(collision.object, collision.normal * bd);
         else
            notifyImpact(collision.normal * bd);
         if (isDeleted() || !playerData)
            return bd;
      }
      if (damageState == Enabled && motionState != MotionRecover)
      {
         S32 ticks = 0;
         if (data.landSequenceTime <= 0.0f)
         {
            const F32 value = bd - data.minImpactSpeed;
            const F32 range = data.minImpactSpeed * 0.9f;
            ticks = data.recoverDelay;
            // A sideways hit slower than a hard landing recovers as the softest landing does, not
            // for a negative count.
            if (value < range)
               ticks = std::max(1, 1 + S32(std::floor(F32(data.recoverDelay) * value / range)));
         }
         changeMoveState(MotionRecover, ticks);
      }
   }
   // A third of either limit is enough for a sound, so light bumps are heard without causing
   // recovery.
   if (isServerObject() && (bd > data.minImpactSpeed / 3.0f || bd > data.minLateralImpactSpeed / 3.0f))
   {
      pendingImpactSound = 1;
      markDirtyBits(ImpactMask);
   }
   return bd;
}

void Player::queueContactCollision(const CollisionHit& collision)
{
   // The surface underfoot is left out, or merely standing on an object would queue a collision
   // with it each tick. The velocity passed on is relative to the other object.
   if (isServerObject() && collision.object && collision.object != groundContact.surfaceObject)
      recordCollision(collision.object, linearVelocity - collision.object->getVelocity());
}

// --- contacts ----------------------------------------------------------------------------------

void Player::scanContactsNearFeet(SceneObject** object, Point3F* normal, Vector<SceneObject*>* overlaps)
{
   SweepScratch& lists = scratch();
   const Point3F position = transformRef().getPosition();
   // A thin slab around the soles, 0.04 below and above, as wide as the body. Slight gaps left by
   // the sweep's back-off thus still count as contact.
   const Box3F box(Point3F(position.x + scaledObjBox.minExtents.x, position.y + scaledObjBox.minExtents.y,
                           position.z + scaledObjBox.minExtents.z - kContactSlab),
                   Point3F(position.x + scaledObjBox.maxExtents.x, position.y + scaledObjBox.maxExtents.y,
                           position.z + scaledObjBox.minExtents.z + kContactSlab));
   ClippedPolyList& list = lists.clipped;
   list.clearLists();
   clipToBox(list, box);
   // Looking down at the feet: polygons facing down are not ground.
   list.mFacingNormal.set(0.0f, 0.0f, 1.0f);
   list.mFacingTolerance = 0.0f;
   ConvexLink& head = boxConvex.workingList();
   for (ConvexLink* link = head.workingNext; link != &head; link = link->workingNext)
   {
      Convex* convex = link->convex;
      SceneObject* owner = convex->mObject;
      if (!owner)
         continue;
      const U32 type = owner->getTypeMask();
      if ((type & CollisionMoveMask) && !(type & PhysicalZoneObjectType))
      {
         if (convex->worldBox().isOverlapped(box))
            convex->collectPolyList(&list);
      }
      else if (overlaps && std::find(overlaps->begin(), overlaps->end(), owner) == overlaps->end())
         overlaps->push_back(owner);
   }
   *object = nullptr;
   normal->set(0.0f, 0.0f, 0.0f);
   // The surface whose normal points most nearly straight up is the ground. Beside a wall and a
   // floor, with z of 0 and 1, the floor is chosen. Without polygons the object stays null and the
   // normal zero.
   F32 best = -1.0f;
   for (const ClippedPolyList::Poly& poly : list.mPolyList)
      if (poly.plane.z > best)
      {
         best = poly.plane.z;
         *object = poly.object;
         *normal = poly.plane.getNormal();
      }
}

void Player::scanContacts(bool* run, bool* jump, Point3F* normal)
{
   SceneObject* contact = nullptr;
   Point3F found(0.0f, 0.0f, 0.0f);
   Vector<SceneObject*> overlaps;
   scanContactsNearFeet(&contact, &found, &overlaps);
   // The server and the client react to different object types, and the same masks fill the
   // working list.
   const U32 mask = isServerObject() ? ServerContactMask : ClientContactMask;
   // Trigger callbacks may delete triggers, items or this player: the objects found are held weakly.
   Vector<SimObjectPtr<SceneObject>> touched;
   for (SceneObject* other : overlaps)
      touched.push_back(other);
   for (SceneObject* other : touched)
   {
      // Empty when an earlier callback in this loop deleted the object.
      if (!other)
         continue;
      const U32 type = other->getTypeMask();
      if (!(type & mask))
         continue;
      // Triggers hear that the player may have entered them; corpses and items are queued.
      if (type & TriggerObjectType)
      {
         if (Trigger* trigger = dynamic_cast<Trigger*>(other))
         {
            trigger->considerObject(this);
            if (isDeleted())
               return;
         }
         continue;
      }
      // The working list reaches well beyond the body, so the boxes are compared before a touch is
      // recorded.
      if (((type & CorpseObjectType) || (type & ItemObjectType)) &&
          other->getWorldBox().isOverlapped(getWorldBox()) && isServerObject())
      {
         if ((type & ItemObjectType) && other->isMarkedHidden())
            continue;
         // An item thrown by this player ignores it until its collision timeout runs out.
         if (const Item* item = dynamic_cast<const Item*>(other))
            if (item->collisionTimeoutObject == this)
               continue;
         recordCollision(other, linearVelocity - other->getVelocity());
      }
   }
   *run = playerData && found.z > playerData->runSlopeCosine;
   *jump = playerData && found.z > playerData->jumpSlopeCosine;
   // Built anew each time, so nothing of the last contact survives once the player leaves the
   // ground. advancePosition reads surfaceObject from here through queueContactCollision.
   groundContact = GroundContact();
   groundContact.touching = contact != nullptr;
   groundContact.surfaceObject = contact;
   if (contact)
      groundContact.surfaceNormal = found;
   groundContact.canRun = *run;
   groundContact.canJump = *jump;
   *normal = found;
}

// Keeps the list of nearby convexes that the sweep and the contact scan use. The list is gathered
// from a larger box than needed, and the search is repeated only when the player's needs outgrow
// that box.
void Player::refreshNearbyConvexes()
{
   Box3F box = boxConvex.computeBounds(transformRef(), getScale());
   // The reach covers one tick of motion plus a margin. At rest it is 0.32 * 1.1 + 0.1 = 0.452.
   const F32 l = ((linearVelocity * kTickSeconds).len() + kWorkingGrowth) * 1.1f + 0.1f;
   box.minExtents -= Point3F(l, l, l);
   box.maxExtents += Point3F(l, l, l);
   if (convexQueryBox.minExtents.x != kNoQuery && contains(convexQueryBox, box))
      return;
   // Two more reaches are added, so at rest the search extends 1.356 beyond the body, and small
   // movements reuse the list.
   convexQueryBox =
       Box3F(box.minExtents - Point3F(2 * l, 2 * l, 2 * l), box.maxExtents + Point3F(2 * l, 2 * l, 2 * l));
   // The player's own collision is off during the search, or its box would turn up among its own
   // obstacles.
   suspendCollision();
   boxConvex.refreshWorkingList(convexQueryBox, isServerObject() ? ServerContactMask : ClientContactMask);
   resumeCollision();
}

void Player::checkMissionAreaBounds()
{
   const MissionArea* missionArea = MissionArea::findServerObject();
   if (!missionArea || !playerData)
      return;
   const RectI& area = missionArea->getArea();
   const Point3F position = transformRef().getPosition();
   const F64 left = area.point.x;
   const F64 bottom = area.point.y;
   // The borders belong to the area: with a left edge of 0 and a width of 100, both 0 and 100 are
   // inside.
   const bool inside = !(position.x < left || position.x > left + area.extent.x || position.y < bottom ||
                         position.y > bottom + area.extent.y);
   if (inside == withinMissionArea)
      return;
   // Stored before the callback, so a check made during it doesn't report the same crossing again.
   withinMissionArea = inside;
   // The caller holds the player and stops its step when the callback deleted it.
   if (inside)
      playerData->invokeScriptOnEnterMissionArea(this);
   else
      playerData->invokeScriptOnLeaveMissionArea(this);
}

// Moves the player out of the way by running a normal position update for the time its velocity
// needs to cover the displacement's length: 0.5 units at speed 10 take 0.05 seconds. Only the
// length is used, and the direction is that of the velocity.
bool Player::displaceObject(const Point3F& displacement)
{
   const F32 speed = linearVelocity.len();
   // A player at rest would need endless time, and pushes nested too deep must end. Both cases
   // stop the player and report failure.
   if (speed < 0.001f || gDisplacementDepth > kMaxDisplacementDepth)
   {
      linearVelocity.set(0.0f, 0.0f, 0.0f);
      return false;
   }
   gDisplacementDepth++;
   const bool result = advancePosition(displacement.len() / speed);
   gDisplacementDepth--;
   // Overwrites the interpolation set by advancePosition, so the displaced player is shown at its
   // new place at once.
   interp.fromPosition = transformRef().getPosition();
   interp.positionStep.set(0.0f, 0.0f, 0.0f);
   return result;
}

// --- collision queries -------------------------------------------------------------------------

void Player::afterScaleChange()
{
   const Point3F& scale = getScale();
   // The sweep and the contact scan use this scaled copy, so it must be renewed whenever the scale
   // changes.
   scaledObjBox = Box3F(Point3F(mObjBox.minExtents.x * scale.x, mObjBox.minExtents.y * scale.y,
                                mObjBox.minExtents.z * scale.z),
                        Point3F(mObjBox.maxExtents.x * scale.x, mObjBox.maxExtents.y * scale.y,
                                mObjBox.maxExtents.z * scale.z));
}

void Player::collectConvexes(const Box3F& box, Convex* convex)
{
   // A local client's ghost and the server's player share the one scene: neither stands in the
   // other's way, or the client's prediction would be pushed by the server's copy of itself.
   if (!shapeInst || isLocalCounterpart(convex->mObject))
      return;
   // Drops boxes that no working list refers to any more, before another may be added.
   convexRing.deleteUnreferenced();
   // The query box is brought into unscaled object space to be compared with mObjBox. A scale of 0
   // is taken as 1 to avoid dividing by zero.
   Box3F local = box;
   getWorldTransform().mul(local);
   const Point3F& scale = getScale();
   for (U32 axis = 0; axis < 3; axis++)
   {
      const F32 s = scale[axis] != 0.0f ? scale[axis] : 1.0f;
      local.minExtents[axis] /= s;
      local.maxExtents[axis] /= s;
   }
   // A convex already in the asker's list is not added twice.
   if (!local.isOverlapped(mObjBox) || convex->findInWorkingList(BoxConvexKind, this))
      return;
   OrthoBoxConvex* piece = new OrthoBoxConvex;
   piece->mObject = this;
   piece->mCenter = mObjBox.getCenter();
   piece->mSize = (mObjBox.maxExtents - mObjBox.minExtents) * 0.5f;
   // The ring keeps the new box until it is unreferenced, so it has to be linked to the asker's
   // list in this same call.
   convexRing.insertInRing(piece);
   convex->linkToWorkingList(piece);
}

bool Player::fillPolyList(U32, AbstractPolyList* list, const Box3F&, const SphereF&)
{
   // The matrix carries the position alone: the player's rotation is left out, and the scale is
   // given as 1.
   MatrixF at;
   at.setPosition(transformRef().getPosition());
   list->setObjectTransform(at, Point3F(1.0f, 1.0f, 1.0f));
   list->setCurrentObject(this);
   list->insertBox(mObjBox, nullptr);
   return true;
}

// Clips the ray, given in object space, against the box one axis at a time. fst and fet bound the
// part of the ray inside all the axes so far, and the ray misses once they cross.
bool Player::intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   if (damageState != Enabled)
      return false;
   F32 fst = 0.0f, fet = 1.0f;
   for (U32 axis = 0; axis < 3; axis++)
   {
      const F32 s = start[axis], e = end[axis];
      const F32 lo = mObjBox.minExtents[axis], hi = mObjBox.maxExtents[axis];
      F32 st, et;
      if (s < e)
      {
         if (s > hi || e < lo)
            return false;
         // For a box from -0.5 to 0.5 and a ray from -2 to 2, the entry is 1.5 / 4 = 0.375 and the
         // exit 2.5 / 4 = 0.625. A ray starting inside enters at 0.
         st = s < lo ? (lo - s) / (e - s) : 0.0f;
         et = e > hi ? (hi - s) / (e - s) : 1.0f;
      }
      else
      {
         if (e > hi || s < lo)
            return false;
         // Equal start and end on this axis also come here. The test above has then put both
         // within the box, so neither division is reached.
         st = s > hi ? (hi - s) / (e - s) : 0.0f;
         et = e < lo ? (lo - s) / (e - s) : 1.0f;
      }
      fst = std::max(fst, st);
      fet = std::min(fet, et);
      if (fet < fst)
         return false;
   }
   Point3F normal = start - end;
   const F32 length = normal.len();
   if (length > 0.0f)
      normal /= length;
   // The normal reported is the direction back along the ray, turned into world space, and not
   // that of the face hit.
   info->normal = transformRef().mulV(normal);
   info->t = fst;
   info->object = this;
   info->point = start + (end - start) * fst;
   info->material = nullptr;
   return true;
}

bool Player::checkDismountPoint(const Point3F& oldPos, const Point3F& pos)
{
   // Without a mount only the player's own collision is suspended.
   SceneObject* mount = mountParent();
   // Both rider and mount overlap the path, so they are taken out of the scene tests. Each suspend
   // needs its resume, which is why the result is kept in a variable and there is one way out.
   suspendCollision();
   if (mount)
      mount->suspendCollision();
   RayHitInfo hit;
   bool clear = !containerOf(this).traceRay(oldPos, pos, CollisionMoveMask, &hit);
   if (clear)
   {
      // A free line is not enough: the whole body must also fit at the destination.
      const Box3F box = placed(mObjBox, pos);
      EarlyOutPolyList list;
      list.clipToBox(box);
      containerOf(this).gatherPolyList(0, box, CollisionMoveMask, &list);
      clear = list.hasNoPolys();
   }
   if (mount)
      mount->resumeCollision();
   resumeCollision();
   return clear;
}
