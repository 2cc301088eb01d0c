// ParticleEmitter: the pool, emission along a segment and over a disc, integration, key data, the
// per-frame ageing and the self-deletion.

#include "gameObjects/effects/particleEmitter.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/processList.h"
#include "math/mAngAxis.h"
#include "math/mRandom.h"
#include "scene/sceneManager.h"

#include <algorithm>
#include <cmath>

namespace
{
/// The rotation of 'v' by 'degrees' about 'axis' (the matrices' sense).
Point3F rotated(const Point3F& v, const Point3F& axis, F64 degrees)
{
   // mulV applies the rotation alone, which is right for directions; there is no position to move.
   MatrixF rotation;
   AngAxisF(axis, F32(degrees * M_PI / 180.0)).toMatrix(&rotation);
   return rotation.mulV(v);
}

Point3F lerp(const Point3F& a, const Point3F& b, F32 t)
{
   return a * (1.0f - t) + b * t;
}

F32 unitRandom()
{
   return EffectRandom::display().randomUnit();
}
} // namespace

ParticleEmitter::ParticleEmitter()
{
   // A client object: it lives on the client alone and ticks in the client's process list.
   removeNetFlags(Ghostable);
   becomeGhost(-1);
   // mLiveList is a sentinel: its next is the first live particle, and walks start from the
   // sentinel, so removing the first needs no special case. A record is either on this list or on
   // mFreeList. mParticleCount counts the live ones, mCapacity all that were allocated.
   mLiveList.next = nullptr;
   for (ColorF& color : mColors)
      color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   mBillboardObjToWorld.setIdentity();
   // Listed from construction to destruction, so that forgetParticleData reaches emitters that are
   // not registered as well.
   allEmitters().push_back(this);
}

ParticleEmitter::~ParticleEmitter()
{
   Vector<ParticleEmitter*>& all = allEmitters();
   for (U32 i = 0; i < all.size(); i++)
      if (all[i] == this)
      {
         // The last entry takes the freed place, so the order of the list is not kept.
         all[i] = all.last();
         all.pop_back();
         break;
      }
   freeAllBlocks();
}

Vector<ParticleEmitter*>& ParticleEmitter::allEmitters()
{
   static Vector<ParticleEmitter*> all;
   return all;
}

// Ends the live particles of a datablock that is going away, since they would be left with a
// dangling pointer. Their records return to the free list, and the live box is built anew from
// those that remain.
void ParticleEmitter::forgetParticleData(const ParticleData* data)
{
   for (ParticleEmitter* emitter : allEmitters())
   {
      emitter->emptyLiveBox();
      for (Particle* previous = &emitter->mLiveList; Particle* particle = previous->next;)
      {
         if (particle->dataBlock != data)
         {
            emitter->extendLiveBox(particle);
            previous = particle;
            continue;
         }
         previous->next = particle->next;
         particle->next = emitter->mFreeList;
         emitter->mFreeList = particle;
         emitter->mParticleCount--;
      }
   }
}

// Drops live particles along with the free ones, because both lists run through the same blocks.
// The list heads are cleared so that nothing points into freed memory.
void ParticleEmitter::freeAllBlocks()
{
   for (Particle* block : mParticleBlocks)
      delete[] block;
   mParticleBlocks.clear();
   mFreeList = nullptr;
   mLiveList.next = nullptr;
   mCapacity = 0;
   mParticleCount = 0;
   emptyLiveBox();
}

void ParticleEmitter::emptyLiveBox()
{
   // The empty box is inside out, low above high, so the first particle added to it sets both
   // limits.
   mLiveLow.set(1e10f, 1e10f, 1e10f);
   mLiveHigh.set(-1e10f, -1e10f, -1e10f);
}

// Uses the particle's current size and position, so emission and advanceFrame call it after
// integration and updateKeyData.
void ParticleEmitter::extendLiveBox(const Particle* particle)
{
   const F32 half = particle->size * 0.5f;
   const Point3F& p = particle->position;
   mLiveLow.x = std::min(mLiveLow.x, p.x - half);
   mLiveHigh.x = std::max(mLiveHigh.x, p.x + half);
   mLiveLow.y = std::min(mLiveLow.y, p.y);
   mLiveHigh.y = std::max(mLiveHigh.y, p.y);
   mLiveLow.z = std::min(mLiveLow.z, p.z - half);
   mLiveHigh.z = std::max(mLiveHigh.z, p.z + half);
}

bool ParticleEmitter::onAdd()
{
   // The group is looked up before the parent registers anything, so a missing group fails without
   // leaving half the work done. As a member of that group, the emitter is deleted along with it.
   SimGroup* cleanup = dynamic_cast<SimGroup*>(Sim::lookupObject("ClientMissionCleanup"));
   if (!cleanup || !Parent::onAdd())
      return false;
   cleanup->addObject(this);
   // Out of the scene and the process list until the first particle.
   enableTicking(false);
   setObjBox(Box3F(Point3F(-5.0f, -5.0f, -5.0f), Point3F(5.0f, 5.0f, 5.0f)));
   updateWorldBounds();
   return true;
}

void ParticleEmitter::onRemove()
{
   // Set first, so that no emission, frame or tick acts on the emitter while it is being taken
   // down.
   mDead = true;
   detachFromScene();
   Parent::onRemove();
}

bool ParticleEmitter::onNewDataBlock(GameBaseData* data, bool reload)
{
   ParticleEmitterData* emitterData = dynamic_cast<ParticleEmitterData*>(data);
   if (!emitterData || !Parent::onNewDataBlock(data, reload))
      return false;
   const bool first = mEmitterData == nullptr;
   mEmitterData = emitterData;
   mLifetimeMS = emitterData->lifetimeMS;
   if (emitterData->lifetimeVarianceMS != 0)
   {
      const U32 variance = U32(emitterData->lifetimeVarianceMS);
      // In unsigned arithmetic, as the lifetime's variance is drawn: a server's extreme values wrap.
      mLifetimeMS =
          S32(U32(mLifetimeMS) + (EffectRandom::display().next31() % (2u * variance + 1u) - variance));
   }
   // A new pool replaces the old one, so particles alive under the previous datablock vanish here.
   // With an initial size of 0 the existing blocks and particles stay.
   if (emitterData->initialPoolSize > 0)
   {
      freeAllBlocks();
      growPool(std::min(emitterData->initialPoolSize, ParticleEmitterData::MaxQuads));
   }
   // Until an owner sets the emitter's own keys they are those of its first particle type.
   if (first && !emitterData->particleDataBlocks.empty())
   {
      const ParticleData* particle = emitterData->particleDataBlocks[0];
      for (S32 i = 0; i < 4; i++)
      {
         mSizes[i] = particle->sizes[i];
         mColors[i] = particle->colors[i];
      }
   }
   return true;
}

void ParticleEmitter::onDataBlockGone()
{
   // Particles keep pointers to the particle datablocks, which outlive the emitter datablock only
   // by chance: without its datablock the emitter ends.
   mEmitterData = nullptr;
   freeAllBlocks();
   Parent::onDataBlockGone();
   // Deleted once the deletion under way has told every watcher: not in its own notification.
   if (isProperlyAdded() && !mDead)
   {
      mDead = true;
      enableTicking(false);
      Sim::queueDeleteOf(this);
   }
}

void ParticleEmitter::growPool(U32 count)
{
   if (count == 0)
      return;
   Particle* block = new Particle[count];
   mParticleBlocks.push_back(block);
   // The first record ends the chain, the last becomes the head.
   for (U32 i = 0; i < count; i++)
   {
      block[i].next = mFreeList;
      mFreeList = &block[i];
   }
   mCapacity += S32(count);
}

// The sizes count only while the emitter datablock has useEmitterSizes set. Live particles follow
// at their next updateKeyData. Call this after the first datablock is set, because onNewDataBlock
// fills these keys then; the same holds for setColors and useEmitterColors.
void ParticleEmitter::setSizes(const F32 sizes[4])
{
   for (S32 i = 0; i < 4; i++)
      mSizes[i] = sizes[i];
}

void ParticleEmitter::setColors(const ColorF colors[4])
{
   for (S32 i = 0; i < 4; i++)
      mColors[i] = colors[i];
}

// Takes a record from the free list and puts it at the head of the live list, where the callers
// expect to find it as mLiveList.next. False means the limit on live particles was reached and
// nothing changed. Needs a datablock with at least one particle type.
bool ParticleEmitter::addParticle(const Point3F& position, const Point3F& axis, const Point3F& velocity,
                                  const Point3F& sideAxis)
{
   if (U32(mParticleCount) >= ParticleEmitterData::MaxQuads)
   {
      if (!mWarnedFull)
         Con::warnPrintf(
             "ParticleEmitter - more than %u live particles asked of one emitter; the rest are dropped",
             ParticleEmitterData::MaxQuads);
      // The warning is given once per emitter, not for each dropped particle.
      mWarnedFull = true;
      return false;
   }
   mParticleCount++;
   if (mParticleCount > mCapacity || U32(mParticleCount) > mEmitterData->initialPoolSize || !mFreeList)
   {
      growPool(16);
      mEmitterData->allocPrimBuffer(mCapacity);
   }
   // Cannot be null here: an empty free list has just made growPool add records.
   Particle* particle = mFreeList;
   mFreeList = particle->next;
   particle->next = mLiveList.next;
   mLiveList.next = particle;

   const ParticleEmitterData* data = mEmitterData;
   // The axis is first tilted by theta about the side axis, then turned by phi about the original
   // axis. With a theta of 0 the direction stays on the axis whatever phi is.
   const F32 theta = data->thetaMin + (data->thetaMax - data->thetaMin) * unitRandom();
   // Phi follows the emission clock, so the callers that track time advance it before they add a
   // particle. At 1500 ms and a reference velocity of 360, the base angle is 540 degrees.
   const F64 phi =
       (F64(mInternalClock) / 1000.0) * F64(data->phiReferenceVel) + F64(unitRandom() * data->phiVariance);
   Point3F direction = rotated(axis, sideAxis, theta);
   direction = rotated(direction, axis, phi);
   // Spreads the speed evenly around the ejection velocity: for 5 with a variance of 1, a draw of
   // 0.25 gives 5 + 0.5 - 1 = 4.5.
   const F32 speed =
       data->ejectionVelocity + (2.0f * data->velocityVariance) * unitRandom() - data->velocityVariance;

   // The record still holds values from its last use, or none at all, so each field is set here or
   // in initializeParticle, which adds to this velocity.
   particle->position = position + direction * data->ejectionOffset;
   particle->velocity = direction * speed;
   particle->orientDir = direction;
   particle->acceleration.set(0.0f, 0.0f, 0.0f);
   particle->currentAge = 0;
   particle->color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   particle->size = 1.0f;

   const U32 pick = EffectRandom::display().next31() % data->particleDataBlocks.size();
   // Must come before updateKeyData, which needs the datablock and lifetime set here to find the
   // first colour and size.
   data->particleDataBlocks[pick]->initializeParticle(particle, velocity);
   updateKeyData(particle);
   EffectCounts::get().particles++;
   return true;
}

// Spreads the particles due within the given time along the path from start to end. What is left
// of a period carries over in mNextParticleTime, so the rate does not depend on how the time is
// cut into calls. Once past the first test, mInternalClock advances by the full time.
void ParticleEmitter::emitParticles(const Point3F& start, const Point3F& end, const Point3F& axis,
                                    const Point3F& velocity, U32 milliseconds)
{
   if (mDead || !mEmitterData || mEmitterData->particleDataBlocks.empty() || lifetimeOver())
      return;
   // The side axis must be at right angles to the axis. A nearly vertical axis is crossed with y
   // instead of z, because the product of nearly parallel vectors is too short to normalize
   // reliably.
   Point3F side = std::fabs(axis.z) < 0.9f ? mCross(axis, Point3F(0.0f, 0.0f, 1.0f))
                                           : mCross(axis, Point3F(0.0f, 1.0f, 0.0f));
   side.normalize();

   const U32 n = milliseconds;
   U32 t = 0;
   bool emitted = false;
   bool waiting = false;
   if (mNextParticleTime != 0)
   {
      // A call too short to reach the pending particle just shortens the wait. It also takes the
      // case of 0 ms, so the division by n below never has a zero.
      if (n < mNextParticleTime)
      {
         mInternalClock += n;
         mNextParticleTime -= n;
         waiting = true;
      }
      else
      {
         mInternalClock += mNextParticleTime;
         // The pending particle belongs where the emitter was at that moment: 5 ms into a 25 ms
         // call is a fifth of the way along.
         if (addParticle(lerp(start, end, F32(mNextParticleTime) / F32(n)), axis, velocity, side))
            extendLiveBox(mLiveList.next);
         t = mNextParticleTime;
         mNextParticleTime = 0;
         emitted = true;
      }
   }
   while (!waiting && t < n)
   {
      U32 period = U32(mEmitterData->ejectionPeriodMS);
      if (mEmitterData->periodVarianceMS != 0)
      {
         const U32 variance = U32(mEmitterData->periodVarianceMS);
         // The period is drawn from its value minus the variance to its value plus the variance,
         // both included.
         period += EffectRandom::display().next31() % (2u * variance + 1u) - variance;
      }
      // A period the datablock's repairs never let below 1; held here as well, since a loop
      // stepping by 0 would not end.
      if (period == 0)
         period = 1;
      // For a period of 10 and a call of 25 ms, particles come at 10 and 20. The next would be due
      // at 30, so 5 ms remain on the clock and 5 are carried into the next call.
      if (U64(t) + period > n)
      {
         mInternalClock += n - t;
         mNextParticleTime = t + period - n;
         break;
      }
      mInternalClock += period;
      t += period;
      const bool added = addParticle(lerp(start, end, F32(t) / F32(n)), axis, velocity, side);
      emitted = true;
      // A particle born partway through the call is moved ahead by the time that is left, so a
      // burst does not bunch up near its birth points.
      const U32 rest = n - t;
      if (added && !mEmitterData->overrideAdvance && rest != 0)
      {
         Particle* particle = mLiveList.next;
         // It would already be over by the end of the call, so its record goes straight back to
         // the free list. It is still the head of the live list, which makes the removal simple.
         if (rest > particle->totalLifetime)
         {
            mLiveList.next = particle->next;
            particle->next = mFreeList;
            mFreeList = particle;
            mParticleCount--;
            continue;
         }
         integrate(particle, rest);
         updateKeyData(particle);
      }
      if (added)
         extendLiveBox(mLiveList.next);
   }
   if (emitted)
      updateBBox();
   joinSceneWhenBusy();
   mLastPosition = end;
   mHasLastPosition = true;
}

void ParticleEmitter::emitParticles(const Point3F& point, bool useLastPosition, const Point3F& axis,
                                    const Point3F& velocity, U32 milliseconds)
{
   if (mDead || lifetimeOver())
      return;
   // Continues from where the last emission ended, so a moving source leaves no gaps. Without an
   // earlier position the start equals the point, and the particles all begin there.
   const Point3F start = useLastPosition && mHasLastPosition ? mLastPosition : point;
   emitParticles(start, point, axis, velocity, milliseconds);
}

void ParticleEmitter::emitParticles(const Point3F& center, const Point3F& normal, F32 radius,
                                    const Point3F& velocity, S32 count)
{
   if (mDead || !mEmitterData || mEmitterData->particleDataBlocks.empty() || lifetimeOver())
      return;
   Point3F z = normal;
   // A normal whose components are all within 0.01 of 0 has no usable direction, so straight up is
   // taken instead.
   if (z.x * z.x <= 0.0001f && z.y * z.y <= 0.0001f && z.z * z.z <= 0.0001f)
      z.set(0.0f, 0.0f, 1.0f);
   Point3F y =
       std::fabs(z.z) < 0.98f ? mCross(z, Point3F(0.0f, 0.0f, 1.0f)) : mCross(z, Point3F(0.0f, 1.0f, 0.0f));
   y.normalize();
   Point3F x = mCross(z, y);
   x.normalize();
   for (S32 i = 0; i < count; i++)
   {
      // Drawn in separate statements because C++ does not fix the order in which the operands of
      // one expression are evaluated.
      const F32 u1 = unitRandom();
      const F32 u2 = unitRandom();
      const F32 u3 = unitRandom();
      // Sideways, 1 - 2u turns a draw into a signed fraction of the radius, so 0.25 gives half the
      // radius to one side. Along the normal the offset goes to one side only.
      const Point3F offset =
          x * ((1.0f - 2.0f * u1) * radius) + y * ((1.0f - 2.0f * u2) * radius) + z * (u3 * radius);
      // Particles leave along the line from the centre through their own starting point, so the
      // burst spreads outwards.
      Point3F axis = offset;
      axis.normalize();
      // The limit on live particles is the one reason for a refusal, and nothing is freed within
      // this loop, so further tries would fail as well.
      if (!addParticle(center + offset, axis, velocity, z))
         break;
      extendLiveBox(mLiveList.next);
   }
   const Point3F extent(radius, radius, radius);
   setObjBox(Box3F(center - extent, center + extent));
   updateWorldBounds();
   joinSceneWhenBusy();
   // A burst is not a point on a path: the next emission at a point must not draw a line from an
   // older position to its own.
   mHasLastPosition = false;
}

// Enters the scene and starts ticking when there is something to draw. An emitter that already has
// a scene manager is left alone, so this can be called after each emission.
void ParticleEmitter::joinSceneWhenBusy()
{
   if (mParticleCount <= 0 || getSceneManager() || !isProperlyAdded())
      return;
   attachToScene();
   enableTicking(true);
}

void ParticleEmitter::integrate(Particle* particle, U32 milliseconds)
{
   integrateSeconds(particle, F32(F64(milliseconds) / 1000.0));
}

// The velocity is updated first, and the new velocity moves the particle. From rest with a gravity
// coefficient of 1, a step of 0.1 s gives a vertical speed of -0.981 and a move of -0.0981. Drag
// works against the velocity from before the step.
void ParticleEmitter::integrateSeconds(Particle* particle, F32 dt)
{
   const ParticleData* data = particle->dataBlock;
   const Point3F acceleration = particle->acceleration - particle->velocity * data->dragCoefficient -
                                sharedWindVelocity * data->windCoefficient +
                                Point3F(0.0f, 0.0f, -9.81f) * data->gravityCoefficient;
   particle->velocity += acceleration * dt;
   particle->position += particle->velocity * dt;
}

void ParticleEmitter::updateKeyData(Particle* particle) const
{
   // Keeps the division below from having a zero divisor.
   if (particle->totalLifetime == 0)
      particle->totalLifetime = 1;
   const ParticleData* data = particle->dataBlock;
   const F32 f = F32(particle->currentAge) / F32(particle->totalLifetime);
   // Finds the key pair around the particle's age. With times 0, 0.33, 0.66, 1 and an age of half
   // the lifetime, i stops at 2 and w is 0.17 / 0.33, about 0.52 of the way from key 1 to key 2.
   // Past the last key the colour and size stay as they were.
   S32 i = 1;
   while (i < 4 && data->times[i] < f)
      i++;
   if (i == 4)
      return;
   const F32 span = data->times[i] - data->times[i - 1];
   // Equal key times would divide 0 by 0: the later key holds.
   const F32 w = span > 0.0f ? (f - data->times[i - 1]) / span : 1.0f;
   const ColorF* colors = mEmitterData && mEmitterData->useEmitterColors ? mColors : data->colors;
   const F32* sizes = mEmitterData && mEmitterData->useEmitterSizes ? mSizes : data->sizes;
   const ColorF& a = colors[i - 1];
   const ColorF& b = colors[i];
   particle->color = ColorF(a.red * (1.0f - w) + b.red * w, a.green * (1.0f - w) + b.green * w,
                            a.blue * (1.0f - w) + b.blue * w, a.alpha * (1.0f - w) + b.alpha * w);
   particle->size = sizes[i - 1] * (1.0f - w) + sizes[i] * w;
}

void ParticleEmitter::advanceFrame(F32 seconds)
{
   if (seconds < 0.00001f || mDead)
      return;
   // Works in whole milliseconds, so 0.0166 s counts as 16. The cap keeps a long pause from moving
   // particles by more than half a second in one step.
   const U32 m = U32(std::min(seconds, 0.5f) * 1000.0f);
   mElapsedTimeMS = S32(U32(mElapsedTimeMS) + m);
   if (m == 0)
      return;
   // Ageing, removal and integration in one walk: the survivors are integrated in the same
   // order as a separate walk after the removals would, and with none left nothing is integrated.
   const F32 dt = F32(F64(m) / 1000.0);
   emptyLiveBox();
   for (Particle* previous = &mLiveList; Particle* particle = previous->next;)
   {
      particle->currentAge += m;
      // A particle exactly as old as its lifetime survives this step. Those kept therefore have an
      // age fraction of at most 1 in updateKeyData.
      if (particle->currentAge > particle->totalLifetime)
      {
         previous->next = particle->next;
         particle->next = mFreeList;
         mFreeList = particle;
         mParticleCount--;
         continue;
      }
      integrateSeconds(particle, dt);
      updateKeyData(particle);
      extendLiveBox(particle);
      previous = particle;
   }
   // Just marks the emitter; the deletion waits for tickStep, so the object does not vanish during
   // the frame walk that called this.
   if (mParticleCount < 1 && mDeleteWhenEmpty)
      mDeleteOnTick = true;
}

// Lets the remaining particles finish and then deletes the emitter. With none alive the deletion
// happens during this call, so a caller must not use the pointer afterwards.
void ParticleEmitter::deleteWhenEmpty()
{
   if (mDead || !isProperlyAdded() || isRemoved() || isDeleted())
      return;
   mDeleteWhenEmpty = true;
   if (mParticleCount == 0)
      selfDelete();
}

void ParticleEmitter::tickStep(const Move*)
{
   if (mDeleteOnTick && !mDead)
      selfDelete();
}

void ParticleEmitter::selfDelete()
{
   // Set before anything else, so that calls made during the deletion find the emitter dead and do
   // not start a second one.
   mDead = true;
   // Out of the process list first: a list walking its objects moves on past this one.
   enableTicking(false);
   deleteObject();
}
