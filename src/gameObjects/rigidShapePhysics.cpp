// RigidShape's physics step: forces, contacts of the hull within the collision tolerance,
// collision impulses, penalty forces on resting contacts, the rest test, and what follows a step
// (notifications and liquid callbacks on servers, impact and water sounds on clients).

#include "collision/collision.h"
#include "console/console.h"
#include "core/util/tickable.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/item.h"
#include "gameObjects/rigidShape.h"
#include "gameObjects/world/trigger.h"
#include "scene/sceneContainer.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>

namespace
{
const F32 kRigidShapeGravity = -20.0f;
using TickConstants::kTickSeconds;
/// A step with less energy than this share of a step's fall counts towards rest.
const F32 kRestEnergyFactor = 0.5f;
const S32 kRestSteps = 10;
/// Submersion at which clients play the water sounds.
const F32 kWaterSoundSubmersion = 0.8f;

Box3F grown(const Box3F& box, F32 by)
{
   return Box3F(box.minExtents - Point3F(by, by, by), box.maxExtents + Point3F(by, by, by));
}

bool isFinite(const Box3F& box)
{
   return std::isfinite(box.minExtents.x) && std::isfinite(box.minExtents.y) && std::isfinite(box.minExtents.z) &&
          std::isfinite(box.maxExtents.x) && std::isfinite(box.maxExtents.y) && std::isfinite(box.maxExtents.z);
}

/// Whether a box search of 'outer' (which holds 'inner') meets the objects that one of 'inner'
/// finds in the same order: both walk the same bins (the grid is searched bin by bin, not through
/// the object array).
bool searchesAlike(const Box3F& outer, const Box3F& inner)
{
   S32 outerRange[4], innerRange[4];
   SceneContainer::getBinRange(outer.minExtents.x, outer.maxExtents.x, &outerRange[0], &outerRange[1]);
   SceneContainer::getBinRange(outer.minExtents.y, outer.maxExtents.y, &outerRange[2], &outerRange[3]);
   SceneContainer::getBinRange(inner.minExtents.x, inner.maxExtents.x, &innerRange[0], &innerRange[1]);
   SceneContainer::getBinRange(inner.minExtents.y, inner.maxExtents.y, &innerRange[2], &innerRange[3]);
   const S32 bins = S32(SceneContainer::BinCount);
   const bool spansGrid = innerRange[1] - innerRange[0] + 1 >= bins && innerRange[3] - innerRange[2] + 1 >= bins;
   return !spansGrid && std::equal(outerRange, outerRange + 4, innerRange);
}
} // namespace

void RigidShape::refreshCollisionSet(U32 mask, bool listOverlaps)
{
   const F32 margin = ((body.linearVelocity.len() + 50.0f) * kTickSeconds) * 1.1f + 0.1f;
   const Box3F bounds = shapeConvex->computeBounds(transformRef(), getScale());
   const Box3F box = grown(bounds, margin);
   // The overlap search of the first step looks at the same objects with the body's own box, and
   // nothing moves before it. The search of the larger box meets every object of the bins that
   // one of the body's box walks, so when it lists none, that finds none either; when it lists
   // some, they come in the same order where both walk the same bins.
   const bool listing = listOverlaps && mask == CollisionMask && isFinite(box) && isFinite(bounds) &&
                        box.isContained(bounds);
   listedOverlapBox = bounds;
   listedOverlaps.clear();
   suspendCollision();
   if (listing)
      shapeConvex->refreshWorkingList(box, mask, OverlapMask, bounds, &listedOverlaps);
   else
      shapeConvex->refreshWorkingList(box, mask);
   overlapsListed = listing && (listedOverlaps.empty() || searchesAlike(box, bounds));
   resumeCollision();
}

void RigidShape::accumulateForces()
{
   body.resting = false;
   const F32 k = rigidData->dragForce;
   const F32 c = currentDrag;
   const Point3F& v = body.linearVelocity;
   body.netForce.x = -k * v.x + containerForce.x - c * v.x;
   body.netForce.y = -k * v.y + containerForce.y - c * v.y;
   body.netForce.z = kRigidShapeGravity * body.bodyMass * gravityFactor - k * rigidData->vertFactor * v.z +
                     containerForce.z - kRigidShapeGravity * currentBuoyancy * body.bodyMass * gravityFactor - c * v.z;
   body.netMoment = body.angularMomentum * -c;
}

void RigidShape::integrateStep(F32 dt)
{
   const Point3F startVelocity = body.linearVelocity;
   body.zeroForces();
   accumulateForces();
   bool collided = false;
   if (!body.resting && !simSuspended)
   {
      collided = detectCollisions(dt);
      if (stepContacts.count > 0)
      {
         const F32 fall = kRigidShapeGravity * dt;
         if (body.energyOfMotion() < body.bodyMass * kRestEnergyFactor * fall * fall * 0.5f &&
             ++lowEnergySteps > kRestSteps)
            body.stopMotion();
      }
      else
         lowEnergySteps = 0;
   }
   if (!body.resting && !simSuspended)
      body.stepMotion(dt);

   const Point3F change = body.linearVelocity - startVelocity;
   if (!isServerObject())
   {
      stepClientSounds(change, collided);
      return;
   }
   notifyOverlaps();
   if (isDeleted())
      return;
   dispatchQueuedCollisions();
   if (isDeleted())
      return;
   if (collided && change.len() > rigidData->minImpactSpeed)
   {
      notifyImpact(change);
      if (isDeleted())
         return;
   }
   reportLiquidOnServer();
}

void RigidShape::reportLiquidOnServer()
{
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

void RigidShape::playSound(S32 sound)
{
   SFXTrack* track = rigidData->sounds[sound];
   SFXSystem* system = SFXSystem::getSingleton();
   if (track && system)
      system->playOneShot(track, &transformRef());
}

void RigidShape::stepClientSounds(const Point3F& velocityChange, bool collided)
{
   if (collided)
   {
      const F32 hit = velocityChange.len();
      if (hit >= rigidData->hardImpactSpeed)
         playSound(RigidShapeData::HardImpactSound);
      else if (hit >= rigidData->softImpactSpeed)
         playSound(RigidShapeData::SoftImpactSound);
   }
   const F32 speed = body.linearVelocity.len();
   if (!liquidReported && submersion >= kWaterSoundSubmersion)
   {
      if (speed >= rigidData->hardSplashSoundVelocity)
         playSound(RigidShapeData::ImpactWaterHard);
      else if (speed >= rigidData->mediumSplashSoundVelocity)
         playSound(RigidShapeData::ImpactWaterMedium);
      else if (speed >= rigidData->softSplashSoundVelocity)
         playSound(RigidShapeData::ImpactWaterEasy);
      liquidReported = true;
   }
   else if (liquidReported && submersion < kWaterSoundSubmersion)
   {
      if (speed >= rigidData->exitSplashSoundVelocity)
         playSound(RigidShapeData::ExitingWater);
      liquidReported = false;
   }
}

bool RigidShape::detectCollisions(F32 dt)
{
   MatrixF placed;
   body.bodyToWorld(&placed);
   MatrixF hull = placed;
   const S32 node = shapeConvex->meshNode;
   if (node >= 0 && shapeInst && U32(node) < shapeInst->nodeTransforms().size())
      hull.mul(placed, shapeInst->nodeTransforms()[node]);
   stepContacts.count = 0;
   if (shapeConvex->nearestState(hull, getScale(), rigidData->collisionTol))
      shapeConvex->gatherContacts(hull, getScale(), &stepContacts, rigidData->collisionTol);
   const bool collided = resolveImpacts(stepContacts);
   resolveRestingContacts(stepContacts, dt);
   return collided;
}

bool RigidShape::resolveImpacts(CollisionHitList& contacts)
{
   bool applied = false;
   // Opposing contacts with full restitution may never settle: the passes are bounded.
   for (S32 pass = 0; pass < MaxImpulsePasses; pass++)
   {
      bool appliedThisPass = false;
      for (U32 i = 0; i < contacts.count; i++)
      {
         const CollisionHit& contact = contacts.hits[i];
         if (!(contact.distance < rigidData->collisionTol))
            continue;
         const Point3F r = body.offsetFromMassCenter(contact.point);
         const Point3F velocity = body.pointVelocity(r);
         if (!(mDot(velocity, contact.normal) < -rigidData->contactTol))
            continue;
         body.bounceOff(contact.point, contact.normal);
         appliedThisPass = true;
         if (isServerObject() && contact.object && (contact.object->getTypeMask() & ShapeBaseObjectType))
            recordCollision(contact.object, velocity - contact.object->getVelocity());
      }
      if (!appliedThisPass)
         break;
      applied = true;
   }
   return applied;
}

void RigidShape::resolveRestingContacts(CollisionHitList& contacts, F32 dt)
{
   Point3F force(0.0f, 0.0f, 0.0f);
   Point3F moment(0.0f, 0.0f, 0.0f);
   const F32 tolerance = rigidData->collisionTol;
   const F32 contactTol = rigidData->contactTol;
   for (U32 i = 0; i < contacts.count; i++)
   {
      const CollisionHit& contact = contacts.hits[i];
      if (!(contact.distance < tolerance))
         continue;
      const Point3F& n = contact.normal;
      const Point3F r = body.offsetFromMassCenter(contact.point);
      const Point3F velocity = body.pointVelocity(r);
      const F32 approach = mDot(velocity, n);
      if (!(std::fabs(approach) < contactTol))
         continue;
      // A spring on the depth into the tolerance band, damped by the approach.
      const F32 k = 2.0f * std::fabs(body.impulseDivisor(r, n));
      const F32 push = (tolerance - contact.distance) * k - (approach / contactTol) * k;
      Point3F f = n * push;
      const Point3F sliding = velocity - n * approach;
      const F32 slidingSpeed = sliding.len();
      if (push > 0.0f && slidingSpeed != 0.0f)
      {
         const Point3F against = -sliding / slidingSpeed;
         f += against * std::min(push * body.frictionCoef, body.impulseDivisor(r, against) * slidingSpeed);
      }
      force += f;
      moment += mCross(r, f);
   }
   body.linearMomentum += force * dt;
   body.angularMomentum += moment * dt;
   body.refreshVelocities();
}

void RigidShape::notifyOverlaps()
{
   const Box3F box = shapeConvex->computeBounds(transformRef(), getScale());
   SceneContainer* container = getContainer() ? getContainer() : &SceneContainer::global();
   // Listed first and told after the walk: what they call may search the container again, and
   // trigger callbacks may delete what was found or this shape.
   Vector<SceneObject*> listed;
   if (overlapsListed && box == listedOverlapBox)
      listed.swap(listedOverlaps);
   else
      container->findObjectList(box, OverlapMask, &listed);
   overlapsListed = false;
   Vector<SimObjectPtr<SceneObject>> found;
   for (SceneObject* object : listed)
      found.push_back(object);
   for (SceneObject* object : found)
   {
      if (!object || object == this)
         continue;
      const U32 type = object->getTypeMask();
      if (type & TriggerObjectType)
      {
         if (Trigger* trigger = dynamic_cast<Trigger*>(object))
         {
            trigger->considerObject(this);
            if (isDeleted())
               return;
         }
      }
      else if (type & CorpseObjectType)
         recordCollision(object, getVelocity() - object->getVelocity());
      else if (Item* item = dynamic_cast<Item*>(object))
         if (item->collisionTimeoutObject != this)
            recordCollision(object, getVelocity() - object->getVelocity());
   }
}

void RigidShape::emitSplashes(F32 seconds)
{
   F32 speed = getVelocity().len();
   if (speed < rigidData->splashVelEpsilon)
      speed = 0.0f;
   // A negative, huge or non-finite rate from the datablock emits nothing or at most 1000 a step,
   // never an unsigned conversion out of range.
   const F32 wanted = speed * rigidData->splashFreqMod * seconds;
   const U32 amount = wanted > 0.0f ? U32(std::min(wanted, 1000.0f)) : 0;
   const Point3F position = transformRef().getPosition();
   for (SimObjectPtr<ParticleEmitter>& splash : splashEmitters)
      if (ParticleEmitter* emitter = splash)
         emitter->emitParticles(position, position, Point3F(0.0f, 0.0f, 1.0f), getVelocity(), amount);
}
