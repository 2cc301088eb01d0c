// Explosion: the delay and life, the camera shake, the effects it starts, its shape, keyframed
// scale and point light; and calcExplosionCoverage.

#include "gameObjects/effects/effectObjects.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/effects/effectShapeDraw.h"
#include "gameObjects/effects/effectText.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "math/mathTypes.h"
#include "math/mathUtils.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

#include <cmath>

using EffectText::nameOf;

// Runs a client-side explosion from registration to deletion, and tells scripts whether a blast
// reaches an object. Registration draws the delay and life, may shift the position and shake the
// camera, and with no delay starts the effects at once; otherwise a later tick starts them.
// Starting them throws debris, registers sub-explosions that run the same path, and makes the
// shape and emitters. Ticks then advance the clock, frames feed the emitters and animation, and
// drawing and light submission work out scale and light from clock over life. The record declared
// here is shared by a whole tree of explosions, so its count and its single warning hold for the
// tree.
struct Explosion::Chain
{
   /// Explosions made from the root, the root included.
   U32 made = 1;
   bool warned = false;
};

namespace
{
/// low - variance + (next mod (2 variance + 1)), a negative variance counting as 0.
U32 drawAround(MRandomGenerator& random, S32 value, S32 variance)
{
   // With value 1000 and variance 100 the result runs from 900 to 1100: 900 plus a draw modulo
   // 201. The arithmetic is unsigned, so the variance must not exceed the value. A variance of 0
   // still uses up one draw.
   const U32 spread = variance > 0 ? U32(variance) : 0u;
   return U32(value) - spread + random.next31() % (2u * spread + 1u);
}
} // namespace

EffectCounts& EffectCounts::get()
{
   static EffectCounts counts;
   return counts;
}

MRandomGenerator& Explosion::random()
{
   // Made on first use and shared by all explosions, so adding, dropping or reordering a draw
   // anywhere changes the values that later draws receive.
   static MRandomLCG generator(S32(3735928559u));
   return generator;
}

Explosion::Explosion()
{
   // A client object: it lives on the client alone and ticks in the client's process list.
   removeNetFlags(Ghostable);
   becomeGhost(-1);
   mTypeMask |= ExplosionObjectType | LightObjectType;
   mDefaultTypeMask = mTypeMask;
   mRandomAngle = random().randomUnit() * M_2PI_F;
   // Made even when the datablock gives no light, so onAdd and updateLight can write to it without
   // a null check.
   mLight = LightManager::createLightInfo();
}

Explosion::~Explosion()
{
   // The shape instance and the light belong to the explosion. The emitters do not: onRemove has
   // already let go of them.
   delete mShapeInstance;
   delete mLight;
}

ParticleEmitter* Explosion::emitter(S32 slot) const
{
   return slot >= 0 && slot < ExplosionData::EmitterCount ? mEmitters[slot].get() : nullptr;
}

ParticleEmitter* Explosion::burstEmitter() const
{
   return mBurstEmitter.get();
}

LightInfo* Explosion::getLightInfo()
{
   return mLight;
}

void Explosion::setInitialState(const Point3F& position, const Point3F& normal, F32 fade)
{
   // Subclass data aside, this only stores values: the normal is read later by the offset, the
   // debris, the emitters, the model and the light, and the fade by the particle burst, so call it
   // before registration.
   placeAt(position);
   mInitialNormal = normal;
   mFade = fade;
}

bool Explosion::onNewDataBlock(GameBaseData* data, bool reload)
{
   ExplosionData* explosionData = dynamic_cast<ExplosionData*>(data);
   // The field is set only after both the cast and the parent accept the datablock; a refused one
   // leaves the earlier pointer in place.
   if (!explosionData || !Parent::onNewDataBlock(data, reload))
      return false;
   mExplosionData = explosionData;
   return true;
}

void Explosion::onDataBlockGone()
{
   // From here on explode, updateScale, updateLight and drawing find null and do nothing, while
   // ticks still run the explosion to its end.
   mExplosionData = nullptr;
   Parent::onDataBlockGone();
}

bool Explosion::onAdd()
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   if (!connection)
      return false;
   // Covers a datablock that was assigned before registration and has not yet reached
   // onNewDataBlock.
   if (!mExplosionData && !onNewDataBlock(getDataBlock(), false))
      return false;
   if (!Parent::onAdd())
      return false;
   ExplosionData* data = mExplosionData;
   // A root explosion starts its own chain here. A sub-explosion arrives with both members filled
   // by spawnSubExplosions. They must be set before the explode call below, which reads them when
   // it spawns.
   if (mAncestors.empty())
      mAncestors.push_back(data);
   if (!mChain)
      mChain = std::make_shared<Chain>();

   MRandomGenerator& generator = random();
   mDelayMS = drawAround(generator, data->delayMS, data->delayVariance);
   mEndingMS = drawAround(generator, data->lifetimeMS, data->lifetimeVariance);

   if (std::fabs(data->offset) > 0.001f)
   {
      const F32 r1 = generator.randomUnit();
      const F32 r2 = generator.randomUnit();
      const F32 r3 = generator.randomUnit();
      // y is drawn from 0 to 1 while x and z run from -1 to 1, so the direction covers only the
      // half on the positive y side before it is turned by the normal's orientation.
      Point3F direction(2.0f * r1 - 1.0f, r2, 2.0f * r3 - 1.0f);
      direction.normalizeGuarded();
      direction *= data->offset;
      MatrixF orientation;
      MathUtils::orientationFromDirection(&orientation, mInitialNormal);
      direction = orientation.mulV(direction);
      // Moved before the shake and before explode, so the shake's distance, the debris, the sound
      // and the emitters all use the shifted position.
      MatrixF moved = transformRef();
      moved.setPosition(transformPosition() + direction);
      setTransform(moved);
   }

   if (data->shakeCamera)
      if (ShapeBase* viewer = dynamic_cast<ShapeBase*>(connection->getControlObject()))
      {
         bool eyePoint = false;
         // Follows the chain of controlled objects from the viewer; one link that uses its eye
         // point is enough to suppress the shake.
         for (GameBase* link = viewer; link && !eyePoint; link = link->controlObject())
            eyePoint = link->usesEyePoint();
         const F32 distance = (viewer->transformPosition() - transformPosition()).len();
         // The strict comparison also keeps a radius of 0 away from the division below.
         if (!eyePoint && distance < data->camShakeRadius)
         {
            // f runs from 1 at the centre to 11 at the radius, and the amplitude is divided by its
            // square: full strength at distance 0, 1/36 at half the radius (f = 6) and close to
            // 1/121 at the edge.
            const F32 f = distance / data->camShakeRadius * 10.0f + 1.0f;
            CameraShake* shake = new CameraShake();
            shake->duration = data->camShakeDuration;
            shake->freq = data->camShakeFreq;
            shake->amp = data->camShakeAmp * (1.0f / (f * f));
            shake->falloff = data->camShakeFalloff;
            shake->init();
            CameraFXManager::get().addFX(shake);
         }
      }

   // Without a delay the effects start inside registration, so sub-explosions with no delay of
   // their own are registered and exploded in turn before this call returns.
   if (mDelayMS == 0 && !explode())
      return false;

   attachToScene();
   enableTicking(true);
   connection->addObject(this);
   EffectCounts::get().explosions++;

   // Both radii must be 0 for there to be no light; a light growing from 0 to 10 still counts. The
   // values set below are the starting ones, and updateLight rewrites them for each submission.
   if (data->lightStartRadius == 0.0f && data->lightEndRadius == 0.0f)
      return true;
   mLight->setType(LightInfo::Point);
   mLight->mRange.set(data->lightStartRadius, data->lightStartRadius, data->lightStartRadius);
   mLight->mColor = data->lightStartColor;
   return true;
}

void Explosion::onRemove()
{
   for (SimObjectPtr<ParticleEmitter>& held : mEmitters)
   {
      // The emitters are told to delete themselves once empty rather than being deleted here, so
      // particles already in the air can finish after the explosion has gone.
      if (ParticleEmitter* emitter = held)
         emitter->deleteWhenEmpty();
      held = nullptr;
   }
   if (ParticleEmitter* burst = mBurstEmitter)
      burst->deleteWhenEmpty();
   mBurstEmitter = nullptr;
   detachFromScene();
   if (getContainer())
      getContainer()->removeObject(this);
   Parent::onRemove();
}

void Explosion::tickStep(const Move*)
{
   // One tick is 32 ms. A life of 1000 ms ends on the 32nd tick, when the clock reads 1024.
   mCurrentMS += 32;
   // The end is tested before the delay, so an explosion whose life is not longer than its delay
   // goes without starting its effects.
   if (mCurrentMS >= mEndingMS)
   {
      enableTicking(false);
      deleteObject();
      return;
   }
   // The comparison is strict: a delay of 100 ms starts the effects at 128, a delay of 32 ms at 64
   // and not at 32. mActive keeps later ticks from starting them again, which matters because
   // explode may set the clock back to 0.
   if (mDelayMS < mCurrentMS && !mActive)
      explode();
}

void Explosion::advanceFrame(F32 seconds)
{
   if (seconds == 0.0f || !GameConnection::getConnectionToServer())
      return;
   const U32 milliseconds = U32(seconds * 1000.0f);
   const Point3F position = transformPosition();
   // The slots stay empty until explode fills them, so nothing is emitted during the delay. Start
   // and end of the emission are the same point because the explosion does not travel. The burst
   // emitter is left out, as it emits once in explode.
   for (const SimObjectPtr<ParticleEmitter>& held : mEmitters)
      if (ParticleEmitter* emitter = held)
         emitter->emitParticles(position, position, mInitialNormal, Point3F(0.0f, 0.0f, 0.0f), milliseconds);
   if (mShapeInstance && mAmbientThread)
      mShapeInstance->advanceTime(seconds);
}

bool Explosion::explode()
{
   // Set before the checks, so a failed start is not tried again on the next tick.
   mActive = true;
   GameConnection* connection = GameConnection::getConnectionToServer();
   ExplosionData* data = mExplosionData;
   if (!connection || !data)
      return false;

   launchDebris(mInitialNormal);
   spawnSubExplosions();

   // A shape without an ambient sequence gets no instance: it is not drawn, and the life drawn in
   // onAdd stays in force.
   if (data->shape.getPointer() && data->ambientSequence != -1)
   {
      delete mShapeInstance;
      mShapeInstance = new TSShapeInstance(data->shape, true);
      mAmbientThread = mShapeInstance->newThread();
      mShapeInstance->startSequence(mAmbientThread, data->ambientSequence, 0.0f);
      mShapeInstance->setThreadSpeed(mAmbientThread, data->playSpeed);
      // The clock restarts and the sequence's length replaces the drawn life: a 3 s sequence at
      // speed 2 gives 1500 ms. The absolute value keeps the life positive when the sequence plays
      // backwards. Scale and light, which depend on clock over life, therefore follow the
      // animation.
      mCurrentMS = 0;
      mEndingMS = U32(mShapeInstance->threadDuration(mAmbientThread) / std::fabs(data->playSpeed) * 1000.0f);
      setScale(Point3F(mObjScale.x * data->explosionScale.x, mObjScale.y * data->explosionScale.y,
                       mObjScale.z * data->explosionScale.z));
      setObjBox(data->shape->bounds);
      updateWorldBounds();
   }

   if (data->soundProfile)
      if (SFXSystem* system = SFXSystem::getSingleton())
         system->playOneShot(data->soundProfile, &transformRef());

   const Point3F position = transformPosition();
   if (data->particleEmitter)
   {
      ParticleEmitter* burst = new ParticleEmitter();
      // The datablock has to be accepted before registration. When either step fails the emitter
      // is still owned here and is deleted.
      if (burst->onNewDataBlock(data->particleEmitter, false) && burst->registerWithSim())
      {
         mBurstEmitter = burst;
         // The fade thins the burst: density 10 at fade 0.5 emits 5 particles, with any fraction
         // dropped.
         burst->emitParticles(position, mInitialNormal, data->particleRadius, Point3F(0.0f, 0.0f, 0.0f),
                              S32(F32(data->particleDensity) * mFade));
      }
      else
         delete burst;
   }

   for (S32 i = 0; i < ExplosionData::EmitterCount; i++)
   {
      ParticleEmitterData* emitterData = data->emitterList[i];
      if (!emitterData)
         continue;
      ParticleEmitter* made = new ParticleEmitter();
      if (!made->onNewDataBlock(emitterData, false) || !made->registerWithSim())
      {
         Con::warnPrintf("Could not register emitter for particle of class: %s", nameOf(emitterData));
         delete made;
         // One emitter that fails leaves its slot empty and does not stop the others or the
         // explosion.
         continue;
      }
      mEmitters[i] = made;
   }
   return true;
}

void Explosion::launchDebris(const Point3F& axis)
{
   ExplosionData* data = mExplosionData;
   if (!data->debris || !GameConnection::getConnectionToServer())
      return;
   MRandomGenerator& generator = random();
   // Pieces start half a unit above the explosion's position.
   const Point3F start = transformPosition() + Point3F(0.0f, 0.0f, 0.5f);
   const U32 count = drawAround(generator, data->debrisNum, data->debrisNumVariance);
   const F32 speedSpread = data->debrisVelocityVariance > 0.0f ? data->debrisVelocityVariance : 0.0f;
   for (U32 i = 0; i < count; i++)
   {
      VectorF direction;
      MathUtils::randomConeDirection(&direction, axis, data->debrisThetaMin, data->debrisThetaMax,
                                     data->debrisPhiMin, data->debrisPhiMax);
      // With velocity 2 and variance 1 the speed lies between 1 and 3; a negative variance counts
      // as 0.
      const F32 speed = (2.0f * generator.randomUnit() - 1.0f) * speedSpread + data->debrisVelocity;
      Debris* piece = new Debris();
      piece->onNewDataBlock(data->debris, false);
      // The transform supplies the rotation, which init keeps while it places the piece at the
      // raised start.
      piece->setTransform(transformRef());
      piece->init(start, direction * speed);
      if (!piece->registerWithSim())
      {
         Con::warnPrintf("Could not register debris for class: %s", nameOf(data));
         delete piece;
      }
   }
}

void Explosion::spawnSubExplosions()
{
   ExplosionData* data = mExplosionData;
   if (!GameConnection::getConnectionToServer())
      return;
   for (ExplosionData* subData : data->explosionList)
   {
      if (!subData)
         continue;
      // A datablock already on the chain would repeat it without end; a deep or wide tree stops.
      const bool repeated = mAncestors.contains(subData);
      // The ancestors hold the path from the root down to this explosion, so A, B, A is refused at
      // B, while two slots of one explosion may name the same datablock. The root's path has
      // length 1, and an explosion whose path is 8 long makes none. The count starts at 1 for the
      // root, leaving room for 63 more in the whole tree.
      if (repeated || mAncestors.size() >= MaxChainDepth || mChain->made >= MaxChainExplosions)
      {
         if (!mChain->warned)
            Con::warnPrintf("Explosion(%s)::spawnSubExplosions - sub-explosion chain too deep, too wide or "
                            "repeating; no more are made",
                            nameOf(mAncestors[0]));
         mChain->warned = true;
         continue;
      }
      Explosion* sub = new Explosion();
      // Chain and ancestors go in before registration: onAdd would otherwise treat the new
      // explosion as a root with fresh limits, and with no delay it spawns its own children during
      // that call.
      sub->mChain = mChain;
      sub->mAncestors = mAncestors;
      sub->mAncestors.push_back(subData);
      mChain->made++;
      sub->onNewDataBlock(subData, false);
      sub->setTransform(transformRef());
      // Sub-explosions get a full fade of 1, not the parent's.
      sub->setInitialState(transformPosition(), mInitialNormal, 1.0f);
      if (!sub->registerWithSim())
         delete sub;
   }
}

void Explosion::updateScale()
{
   ExplosionData* data = mExplosionData;
   if (!data || mEndingMS == 0)
      return;
   const F32 f = F32(mCurrentMS) / F32(mEndingMS);
   for (S32 i = 1; i < ExplosionData::KeyCount; i++)
   {
      // Finds the first key at or after the current fraction of the life. With times 0, 1, 1, 1 a
      // fraction of 0.25 stops at key 1 and mixes three quarters of size 0 with one quarter of
      // size 1. Past the last key the loop ends and the scale stays as it was.
      if (f > data->times[i])
         continue;
      const F32 span = data->times[i] - data->times[i - 1];
      // Two keys at one time: the later key.
      const F32 s = span != 0.0f ? (f - data->times[i - 1]) / span : 1.0f;
      const Point3F size = data->sizes[i - 1] * (1.0f - s) + data->sizes[i] * s;
      // Overwrites the scale instead of multiplying it, so repeated draws do not compound and the
      // scale set in explode no longer counts.
      mObjScale.set(size.x * data->explosionScale.x, size.y * data->explosionScale.y,
                    size.z * data->explosionScale.z);
      return;
   }
}

void Explosion::submitRenderInstances(SceneRenderState* state)
{
   if (!mShapeInstance || !mExplosionData)
      return;
   MatrixF model;
   if (mExplosionData->faceViewer)
   {
      // The direction runs from the camera to the explosion, and the angle drawn in the
      // constructor turns the shape about its y axis, so explosions with the same datablock do not
      // all look alike.
      MathUtils::orientationFromDirection(&model, transformPosition() - state->getCameraPosition());
      model.mul(MatrixF(EulerAnglesF(0.0f, mRandomAngle, 0.0f)));
   }
   else
      MathUtils::orientationFromDirection(&model, mInitialNormal);
   model.setPosition(transformPosition());
   // Must come before the model is scaled, since it refreshes the scale used on the next line.
   updateScale();
   model.scale(mObjScale);

   // Pushes the finished model matrix and pops it when the method returns, so the draw call has to
   // stay within this object's scope.
   EffectShapeDraw draw(this, state, model, 1.0f);
   if (!draw.ready())
      return;
   mShapeInstance->refreshDetail(mShapeInstance->getCurrentDetail());
   mShapeInstance->draw(draw.options);
}

bool Explosion::updateLight()
{
   ExplosionData* data = mExplosionData;
   if (!data || (data->lightStartRadius == 0.0f && data->lightEndRadius == 0.0f))
      return false;
   // Life fraction for the linear blends below: radii 10 and 0 give 5 at half-life. A life of 0
   // uses the starting values instead of dividing by zero.
   const F32 g = mEndingMS ? F32(mCurrentMS) / F32(mEndingMS) : 0.0f;
   mLight->setType(LightInfo::Point);
   // Shifted along the normal from the render position, so the light sits off the point of impact
   // by the datablock's offset.
   mLight->setPosition(getRenderTransform().getPosition() + mInitialNormal * data->lightNormalOffset);
   const F32 radius = data->lightStartRadius + g * (data->lightEndRadius - data->lightStartRadius);
   mLight->mRange.set(radius, radius, radius);
   const ColorF& from = data->lightStartColor;
   const ColorF& to = data->lightEndColor;
   mLight->mColor = ColorF(from.red + g * (to.red - from.red), from.green + g * (to.green - from.green),
                           from.blue + g * (to.blue - from.blue), from.alpha + g * (to.alpha - from.alpha));
   mLight->mBrightness =
       data->lightStartBrightness + g * (data->lightEndBrightness - data->lightStartBrightness);
   return true;
}

void Explosion::submitLights(LightManager* manager, bool staticLighting)
{
   // The light changes with time, so it is left out of static lighting; updateLight runs last
   // because it also brings the light up to date for the registration below.
   if (staticLighting || !manager || !updateLight())
      return;
   manager->registerGlobalLight(mLight, this);
}

// --- calcExplosionCoverage -------------------------------------------------------------------------

DefineEngineFunction(
    calcExplosionCoverage, F32, (Point3F pos, S32 id, U32 covMask), (Point3F(0.0f, 0.0f, 0.0f), 0, 0),
    "@brief Whether an explosion at pos reaches an object.\n\n"
    "@param pos Centre of the explosion.\n@param id The object hit.\n"
    "@param covMask Object types that shield the object.\n"
    "@return 1 when the line from pos to the object's centre is clear of covMask objects, or the way "
    "over them through the point 1 m above pos is; else 0. An unknown object or one on a client gives "
    "1 with a warning.")
{
   SceneObject* object = dynamic_cast<SceneObject*>(Sim::objectById(SimObjectId(id)));
   if (!object)
   {
      Con::warnPrintf("calcExplosionCoverage: couldn't find object: %i", id);
      return 1.0f;
   }
   if (object->isClientObject() || !object->getContainer())
   {
      Con::warnPrintf("calcExplosionCoverage: object is on the client, or not in the container system");
      return 1.0f;
   }
   // The box centre is in object space and the transform is applied without scale, so the scale is
   // multiplied in by hand first.
   Point3F target = object->getObjBox().getCenter();
   target.x *= object->getScale().x;
   target.y *= object->getScale().y;
   target.z *= object->getScale().z;
   target = object->transformRef().mulP(target);

   SceneContainer* container = object->getContainer();
   // Keeps the object from blocking the rays aimed at its own centre. Every path from here must
   // reach resumeCollision, so do not return in between.
   object->suspendCollision();
   RayHitInfo hit;
   F32 coverage = 1.0f;
   // A blocked direct line is not yet cover: a low wall can stop it while the way up 1 m and then
   // across to the target is clear, which still gives 1. Only a hit on either leg of that detour
   // gives 0.
   if (container->traceRay(pos, target, covMask, &hit))
   {
      const Point3F above = pos + Point3F(0.0f, 0.0f, 1.0f);
      if (container->traceRay(pos, above, covMask, &hit) || container->traceRay(above, target, covMask, &hit))
         coverage = 0.0f;
   }
   object->resumeCollision();
   return coverage;
}
