// Projectile and ProjectileData: the datablock stream and preload, the flight step (gravity, the
// ray, arming, bounces, hits), the explosion, the client's trails, splashes, animation, fading and
// flight sound, and the update stream.

#include "gameObjects/projectile.h"
#include "console/sim.h"
#include "console/watchedSlot.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "core/util/tickable.h"
#include "core/volume.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/effects/effectShapeDraw.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/waterZoneQuery.h"
#include "lighting/common/decalManager.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mathUtils.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using TickConstants::kTickMilliseconds;
using TickConstants::kTickSeconds;
// Presimulate takes this times gravityMod off the upward velocity each second. It is an F64, so
// the product is formed in double precision and rounded to F32 once.
const F64 kProjectileGravity = 9.81;
// How far along the surface normal a bounced projectile is put off the hit point, so that the next
// tick's ray does not begin on the surface it just left.
const F32 kBounceLift = 0.05f;
const F32 kExplosionLift = 0.001f;
const F32 kOwnProjectileBonus = 0.2f;
// Compared with squared components, so the limit on a component itself is 0.01.
const F32 kDirectionEpsilon = 0.0001f;
// Upper bounds of the ranged integers in the update. packUpdate and unpackUpdate have to use the
// same bounds, or the reader takes the wrong number of bits and everything after is misread.
const S32 kMaxSourceGhost = 4096;
const S32 kMaxSourceSlot = 3;

// An id of 0 means no datablock and costs one flag bit. Other ids travel as their offset from
// FirstDataBlockId, so an id must lie within DataBlockIdBits above that base to arrive unchanged.
void writeDataBlockId(BitStream* stream, S32 id)
{
   if (stream->putFlag(id != 0))
      stream->writeIntBits(U32(id - GameBase::FirstDataBlockId), GameBase::DataBlockIdBits);
}

/// A clear flag leaves 'id' as it was.
void readDataBlockId(BitStream* stream, S32& id)
{
   if (stream->getFlag())
      id = S32(stream->readIntBits(GameBase::DataBlockIdBits)) + GameBase::FirstDataBlockId;
}

/// The id a reference travels as: the object's own, or the one still waiting to be resolved.
S32 idOf(SimObject* object, S32 pending)
{
   // Once the pointer is set it decides the id; until then the number read from the stream is
   // passed on, so a datablock can be packed before its references are resolved.
   return object ? S32(object->getId()) : pending;
}

// The value starts as the fallback, so a read that leaves it untouched yields the fallback too. An
// infinity or NaN is recorded as a packet error and replaced, but reading goes on, which keeps the
// later fields in step.
F32 readProjectileDataFloat(BitStream* stream, F32 fallback)
{
   F32 value = fallback;
   stream->readF32(value);
   if (std::isfinite(value))
      return value;
   NetConnection::recordPacketError("Invalid packet ProjectileData::unpackData() - value out of range");
   return fallback;
}

// A slot that is already filled is kept. An object of the wrong type fails the cast and is
// reported just like an unknown id; the slot then stays null, so users of these fields must test
// them.
template<class T> void resolveById(T*& slot, S32 id, const char* field)
{
   if (slot || id == 0)
      return;
   slot = dynamic_cast<T*>(Sim::objectById(SimObjectId(id)));
   if (!slot)
      Con::errorPrintf("ProjectileData::preload: Invalid packet, bad datablockId(%s): %d", field, id);
}

// Guards the normalize calls against a near-zero vector. (0.005, 0, 0.009) squares to 0.000025, 0
// and 0.000081, all within 0.0001, and counts as small, while a single component of 0.02 is enough
// to make it not small.
bool isSmall(const Point3F& v)
{
   return v.x * v.x <= kDirectionEpsilon && v.y * v.y <= kDirectionEpsilon && v.z * v.z <= kDirectionEpsilon;
}

// Sets the position alone. The facing along the flight path is worked out in interpolateStep and
// goes only into the render transform.
MatrixF placedAt(const Point3F& position)
{
   MatrixF matrix;
   matrix.setPosition(position);
   return matrix;
}
} // namespace

// --- the datablock ---------------------------------------------------------------------------------

ProjectileData::ProjectileData()
{
   projectileShapeName = gInternTable->intern("");
}

ProjectileData::~ProjectileData()
{
   // An unregistered copy goes without the sim's deletion steps: its watches go here.
   dropAllWatches();
}

// Rounds down to whole ticks: with 32 ms ticks, 100 ms gives 3 and 31 ms gives 0. A result outside
// 0 to MaxLivingTicks is reported and clamped. The unsigned comparison catches both ends at once,
// since -64 ms gives -2, which is huge as a U32.
U32 ProjectileData::ticksFromMilliseconds(S32 milliseconds)
{
   const S32 ticks = milliseconds / S32(kTickMilliseconds);
   if (U32(ticks) <= Projectile::MaxLivingTicks)
      return U32(ticks);
   Con::errorPrintf("ProjectileData::scaleValue(S32 value = %d, bool down = %i) - Scaled value must be "
                    "between %d and %d",
                    ticks, 1, 0, S32(Projectile::MaxLivingTicks));
   return ticks < 0 ? 0 : Projectile::MaxLivingTicks;
}

// The way back loses what the division dropped: 100 ms became 3 ticks and reads back as 96 ms. The
// count is clamped before the multiplication.
S32 ProjectileData::millisecondsFromTicks(U32 ticks)
{
   if (ticks > Projectile::MaxLivingTicks)
   {
      Con::errorPrintf("ProjectileData::scaleValue(S32 value = %d, bool down = %i) - Scaled value must be "
                       "between %d and %d",
                       S32(ticks), 0, 0, S32(Projectile::MaxLivingTicks));
      // A count with its top bit set is taken as negative and becomes 0; other counts over the
      // limit become the limit.
      ticks = S32(ticks) < 0 ? 0 : Projectile::MaxLivingTicks;
   }
   return S32(ticks * kTickMilliseconds);
}

// Must write the same fields in the same order and widths as unpackData reads them. Nothing in the
// stream marks a field, so a change on one side alone shifts all that follows.
void ProjectileData::packData(BitStream* stream)
{
   Parent::packData(stream);
   NetConnection::writeFileName(stream, projectileShapeName);
   stream->putFlag(reservedFlag);
   // The usual scale of 1 on each axis is sent as one clear bit; unpackData puts the ones back
   // before it looks at this flag.
   if (stream->putFlag(scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f))
   {
      stream->writeF32(scale.x);
      stream->writeF32(scale.y);
      stream->writeF32(scale.z);
   }
   writeDataBlockId(stream, idOf(particleEmitter, particleEmitterId));
   writeDataBlockId(stream, idOf(particleWaterEmitter, particleWaterEmitterId));
   writeDataBlockId(stream, idOf(explosion, explosionId));
   writeDataBlockId(stream, idOf(waterExplosion, waterExplosionId));
   writeDataBlockId(stream, idOf(splash, splashId));
   writeDataBlockId(stream, idOf(decal, decalId));
   sfxWriteTrack(stream, reinterpret_cast<SimObject*>(sound));
   writeDataBlockId(stream, idOf(lightDesc, lightDescId));
   stream->writeF32(impactForce);
   // These three are counts of ticks by now, not milliseconds: the flight code compares them
   // directly with ticksAlive.
   stream->writeU32(lifetime);
   stream->writeU32(armingDelay);
   stream->writeU32(fadeDelay);
   // The reader leaves the three bounce and gravity values alone when this flag is clear, and
   // presimulate reads them for ballistic projectiles only.
   if (stream->putFlag(isBallistic))
   {
      stream->writeF32(gravityMod);
      stream->writeF32(bounceElasticity);
      stream->writeF32(bounceFriction);
   }
}

void ProjectileData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   char text[256];
   stream->readPackedString(text);
   projectileShapeName = gInternTable->intern(text);
   reservedFlag = stream->getFlag();
   // The same object may be unpacked again, so a scale from an earlier stream must not outlive a
   // clear flag.
   scale.set(1.0f, 1.0f, 1.0f);
   if (stream->getFlag())
   {
      scale.x = readProjectileDataFloat(stream, 1.0f);
      scale.y = readProjectileDataFloat(stream, 1.0f);
      scale.z = readProjectileDataFloat(stream, 1.0f);
   }
   // Only ids are stored here. The lookup waits for preload, where resolveClientReferences turns
   // them into pointers.
   readDataBlockId(stream, particleEmitterId);
   readDataBlockId(stream, particleWaterEmitterId);
   readDataBlockId(stream, explosionId);
   readDataBlockId(stream, waterExplosionId);
   readDataBlockId(stream, splashId);
   readDataBlockId(stream, decalId);
   // The slot is not to be used as a track yet: resolveClientReferences first has to put what was
   // read here through sfxResolve.
   sfxReadTrack(stream, reinterpret_cast<void**>(&sound));
   readDataBlockId(stream, lightDescId);
   impactForce = readProjectileDataFloat(stream, 0.0f);
   stream->readU32(lifetime);
   stream->readU32(armingDelay);
   stream->readU32(fadeDelay);
   isBallistic = stream->getFlag();
   if (isBallistic)
   {
      gravityMod = readProjectileDataFloat(stream, 1.0f);
      bounceElasticity = readProjectileDataFloat(stream, 0.999f);
      bounceFriction = readProjectileDataFloat(stream, 0.3f);
   }
   unresolvedReferences = true;
}

// The order matters: the client's ids become pointers first, then the filled slots are watched,
// then the shape is loaded. A bad reference is only logged, but a named shape that cannot be
// loaded fails the preload with errorText set. Without a shape name the preload succeeds.
bool ProjectileData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   if (!server)
      resolveClientReferences();
   watchReferences();

   if (projectileShapeName && projectileShapeName[0])
   {
      // A client loads only what a server may name: a servable file of the game volume.
      String path(projectileShapeName);
      if (!server && !NetConnection::servableFilePath(projectileShapeName, path))
         shapeRes = Resource<TSShape>();
      else
         shapeRes = ResourceManager::instance().loadResource(Korvex::Path(path));
      // Also reached by a client whose file name was refused above, since that branch leaves the
      // resource empty.
      if (!shapeRes.getPointer())
      {
         errorText =
             String::formatted("ProjectileData::load: Couldn't load shape \"%s\"", projectileShapeName);
         return false;
      }
      // An index of -1 stands for a shape without that sequence; onAdd and advanceFrame test for
      // it before they start a thread.
      activateSequenceIndex = shapeRes->findSequence("activate");
      maintainSequenceIndex = shapeRes->findSequence("maintain");
      // A throw-away instance loads the materials before the first projectile is drawn.
      delete new TSShapeInstance(shapeRes, !server);
   }
   return true;
}

void ProjectileData::resolveClientReferences()
{
   resolveById(particleEmitter, particleEmitterId, "particleEmitter");
   resolveById(particleWaterEmitter, particleWaterEmitterId, "particleWaterEmitter");
   resolveById(explosion, explosionId, "explosion");
   resolveById(waterExplosion, waterExplosionId, "waterExplosion");
   resolveById(splash, splashId, "splash");
   resolveById(decal, decalId, "decal");
   if (!lightDesc && lightDescId != 0)
   {
      lightDesc = dynamic_cast<LightDescription*>(Sim::objectById(SimObjectId(lightDescId)));
      if (!lightDesc)
         Con::errorPrintf("ProjectileData::preload: Invalid packet, bad datablockid(lightDesc): %d",
                          lightDescId);
   }
   if (sound)
   {
      String error;
      if (!sfxResolve(&sound, error))
         Con::errorPrintf("ProjectileData::preload: Invalid packet: %s", error.chars());
   }
}

void ProjectileData::watchReferences()
{
   // A datablock deleted by script, or replaced from the server, must not stay behind here. One
   // watch a filled slot, as the fields' setter keeps them; the sound is resolved by now.
   dropAllWatches();
   WatchedSlot::watch(this, &particleEmitter);
   WatchedSlot::watch(this, &particleWaterEmitter);
   WatchedSlot::watch(this, &explosion);
   WatchedSlot::watch(this, &waterExplosion);
   WatchedSlot::watch(this, &splash);
   WatchedSlot::watch(this, &decal);
   WatchedSlot::watch(this, &lightDesc);
   WatchedSlot::watch(this, &sound);
}

// One object may fill several slots, for instance the same explosion for air and water, so each
// slot is compared on its own with no early exit. Projectiles in flight read these pointers anew
// at each use and test for null, which is what makes clearing them enough.
void ProjectileData::onWatchedObjectDeleted(SimObject* object)
{
   if (object == particleEmitter)
      particleEmitter = nullptr;
   if (object == particleWaterEmitter)
      particleWaterEmitter = nullptr;
   if (object == explosion)
      explosion = nullptr;
   if (object == waterExplosion)
      waterExplosion = nullptr;
   if (object == splash)
      splash = nullptr;
   if (object == decal)
      decal = nullptr;
   if (object == lightDesc)
      lightDesc = nullptr;
   WatchedSlot::forget(sound, object);
   Parent::onWatchedObjectDeleted(object);
}

// --- life cycle ------------------------------------------------------------------------------------

Projectile::Projectile()
{
   mTypeMask |= ProjectileObjectType | DynamicShapeObjectType | LightObjectType;
   // Copied after the type bits are added, so that the default mask carries them as well.
   mDefaultTypeMask = mTypeMask;
   addNetFlags(Ghostable);
   // Made on both sides and owned by the projectile until its destructor; submitLights only passes
   // the state on to the light description.
   lightState.light = LightManager::createLightInfo();
   lightState.light->setType(LightInfo::Point);
}

// Frees what the projectile owns outright. The emitters and the flight sound are sim objects and
// are let go in onRemove instead.
Projectile::~Projectile()
{
   delete shapeInst;
   delete lightState.light;
}

void Projectile::submitLights(LightManager* manager, bool staticLighting)
{
   // An exploded projectile stays registered until its lifetime ends on the server, so it has to
   // be kept from shining here.
   if (staticLighting || !manager || exploded || !projectileData || !projectileData->lightDesc)
      return;
   projectileData->lightDesc->submitLight(&lightState, getRenderTransform(), manager, this);
}

void Projectile::submitRenderInstances(SceneRenderState* state)
{
   // The fade only gates drawing: a visible projectile is drawn opaque.
   if (exploded || fadeLevel <= 1.0f / 255.0f)
      return;
   drawShape(state);
}

void Projectile::drawShape(SceneRenderState* state)
{
   if (!shapeInst || !projectileData)
      return;
   MatrixF world = getRenderTransform();
   world.scale(mObjScale);
   world.scale(projectileData->scale);
   const F32 largest = std::max({mObjScale.x, mObjScale.y, mObjScale.z});
   // Dividing by the largest object scale makes a big object choose its detail as if it were
   // nearer: scale 2 at 40 units counts as 20. A largest scale of zero or less divides by 1. The
   // datablock's own scale takes no part.
   const F32 distance =
       (state->getCameraPosition() - world.getPosition()).len() / (largest > 0.0f ? largest : 1.0f);
   // A negative detail means that the shape has nothing to draw at this distance.
   if (shapeInst->pickDetailForDistance(state, distance) < 0)
      return;
   EffectShapeDraw draw(this, state, world, 1.0f);
   if (!draw.ready())
      return;
   shapeInst->refreshDetail(shapeInst->getCurrentDetail());
   shapeInst->draw(draw.options);
}

// Needs a datablock, and the starting position has to be set before registration, because the
// transform is taken from flightPosition here. The box and transform are in place before the
// object enters the scene.
bool Projectile::onAdd()
{
   if (!Parent::onAdd() || !projectileData)
      return false;
   if (isClientObject())
   {
      if (projectileData->shapeRes.getPointer())
      {
         shapeInst = new TSShapeInstance(projectileData->shapeRes, true);
         if (projectileData->activateSequenceIndex != -1)
         {
            activateAnim = shapeInst->newThread();
            shapeInst->setThreadSpeed(activateAnim, 1.0f);
            shapeInst->startSequence(activateAnim, projectileData->activateSequenceIndex, 0.0f);
         }
      }
      airEmitter = makeEmitter(projectileData->particleEmitter);
      waterEmitter = makeEmitter(projectileData->particleWaterEmitter);
   }
   else
   {
      // On the server mSourceObjectId is a sim object id; on a client unpackUpdate stores a ghost
      // index in the same field, so it must not be looked up this way there. An id that matches no
      // ShapeBase is logged unless it is -1, and the projectile then flies without a source.
      ShapeBase* source = dynamic_cast<ShapeBase*>(Sim::objectById(SimObjectId(mSourceObjectId)));
      if (!source && mSourceObjectId != -1)
         Con::errorPrintf("Projectile::onAdd: mSourceObjectId is invalid");
      sourceShape = source;
      // Only the server starts from zero. A client keeps the age it received, so that immunity,
      // arming and fading run from the same count.
      ticksAlive = 0;
   }
   // The source takes its step first within a tick, so the projectile's ray meets it where it
   // stands after that step.
   if (ShapeBase* source = sourceShape)
      tickAfter(source);
   const TSShape* shape = projectileData->shapeRes.getPointer();
   setObjBox(shape ? shape->bounds : Box3F(Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f)));
   setTransform(placedAt(flightPosition));
   // Frames drawn before the first tick interpolate back from this point.
   tickEndPosition = flightPosition;
   attachToScene();
   return true;
}

// Returns null for a missing datablock or a failed registration, and emitTrail accepts null
// emitters. A registered emitter lives in the sim and is later told to delete itself; an
// unregistered one has to be deleted here.
ParticleEmitter* Projectile::makeEmitter(ParticleEmitterData* data)
{
   if (!data)
      return nullptr;
   ParticleEmitter* emitter = new ParticleEmitter();
   emitter->assignDataBlock(data);
   if (emitter->registerWithSim())
      return emitter;
   Con::warnPrintf("Could not register particle emitter for particle of class: %s",
                   projectileData->getName() ? projectileData->getName() : "");
   delete emitter;
   return nullptr;
}

void Projectile::onRemove()
{
   // The emitter is not deleted at once, so particles already in the air can live out their time
   // after the projectile is gone.
   if (ParticleEmitter* emitter = airEmitter)
      emitter->deleteWhenEmpty();
   if (ParticleEmitter* emitter = waterEmitter)
      emitter->deleteWhenEmpty();
   airEmitter = nullptr;
   waterEmitter = nullptr;
   if (flightSound)
      flightSound->deleteObject();
   flightSound = nullptr;
   detachFromScene();
   Parent::onRemove();
}

// From here on the projectile may exist without a datablock, which is why flight, drawing and
// sound all test projectileData first.
void Projectile::onDataBlockGone()
{
   projectileData = nullptr;
   Parent::onDataBlockGone();
}

bool Projectile::onNewDataBlock(GameBaseData* data, bool reload)
{
   ProjectileData* typed = dynamic_cast<ProjectileData*>(data);
   // The type is checked before the parent sees the data, and projectileData changes only after
   // the parent accepts it, so a refused datablock leaves the present one in use.
   if (!typed || !Parent::onNewDataBlock(data, reload))
      return false;
   projectileData = typed;
   if (isClientObject())
   {
      // A new datablock may name another sound, so the old source is dropped and a new one made.
      // It starts playing in refreshFlightSound.
      if (flightSound)
         flightSound->deleteObject();
      flightSound = nullptr;
      if (typed->sound && SFXSystem::getSingleton())
         flightSound = SFXSystem::getSingleton()->createSource(typed->sound);
   }
   return true;
}

// Call before registration: this changes the flight state but not the transform, which onAdd sets
// from it.
void Projectile::setInitialPosition(const Point3F& position)
{
   initialPosition = position;
   initialPositionSet = true;
   flightPosition = position;
}

void Projectile::setInitialVelocity(const Point3F& velocity)
{
   initialVelocity = velocity;
   initialVelocitySet = true;
   flightVelocity = velocity;
}

void Projectile::setSourceShape(ShapeBase* shape)
{
   sourceShape = shape;
   // The id must follow the pointer, because the server's onAdd looks the source up again by id
   // and overwrites sourceShape with the result. -1 means none.
   mSourceObjectId = shape ? S32(shape->getId()) : -1;
}

F32 Projectile::updatePriority(ScopeQuery* query, U32 updateMask, S32 skipCount)
{
   F32 priority = Parent::updatePriority(query, updateMask, skipCount);
   ShapeBase* source = sourceShape;
   // The projectile's shooter gets its updates a little sooner than other viewers do.
   if (source && query->viewingObject == source)
      priority += kOwnProjectileBonus;
   return priority;
}

// --- flight ----------------------------------------------------------------------------------------

void Projectile::tickStep(const Move* move)
{
   Parent::tickStep(move);
   // Counted before the step, so the first step of a server projectile runs with an age of 1. The
   // lifetime, arming and immunity tests all rely on this.
   ticksAlive++;
   presimulate(kTickSeconds);
}

// One flight step: age check, gravity, a ray along the path, then an explosion, a bounce or free
// flight, and last the new tick state for interpolation. Both sides run it, so a client flies its
// ghost between updates.
void Projectile::presimulate(F32 dt)
{
   if (!projectileData)
      return;
   // Only the server ends a projectile by age. With a lifetime of 10 it moves on ticks 1 to 9 and
   // is deleted on the tenth. The test stands before the exploded test because exploded
   // projectiles are also removed by it; a client's ghost waits for the server.
   if (isServerObject() && ticksAlive >= projectileData->lifetime)
   {
      deleteObject();
      return;
   }
   if (exploded)
      return;

   Point3F oldPosition = flightPosition;
   // The velocity changes before the position. From rest, with gravityMod 1 and a 32 ms tick, the
   // upward speed becomes -0.31392 and the projectile drops by about 0.01 units in that tick.
   if (projectileData->isBallistic)
      flightVelocity.z =
          F32(F64(flightVelocity.z) - F64(projectileData->gravityMod) * kProjectileGravity * F64(dt));
   Point3F newPosition = oldPosition + flightVelocity * dt;

   ShapeBase* suspendedSource = sourceShape;
   // For the first SourceImmuneTicks ticks the ray passes through the shooter, so a shot cannot
   // hit the shape it starts in. After that the shooter can be hit like anything else.
   if (suspendedSource && ticksAlive > SourceImmuneTicks)
      suspendedSource = nullptr;
   if (suspendedSource)
      suspendedSource->suspendCollision();
   suspendCollision();

   SceneContainer& container = getContainer() ? *getContainer() : SceneContainer::global();
   RayHitInfo hit;
   if (container.traceRay(oldPosition, newPosition, CollisionMask, &hit))
   {
      // Something that moves may stand elsewhere on the client, whose own ray could miss it, so
      // position and velocity are sent again. The update is packed later and carries the state
      // after the hit.
      if (isServerObject() && !(hit.object->getTypeMask() & StaticCollisionMask))
         markDirtyBits(FlightMask);
      // With an armingDelay of 3, ticks 1 to 3 are unarmed and a hit on tick 4 explodes. An
      // unarmed hit bounces a ballistic projectile; one that is not ballistic takes neither branch
      // and flies on.
      const bool armed = ticksAlive > projectileData->armingDelay || projectileData->armingDelay == 0;
      if (armed)
      {
         // The projectile is put at the hit point and stopped before the scripts run, so that they
         // find it there.
         setTransform(placedAt(hit.point));
         flightPosition = hit.point;
         flightVelocity.set(0.0f, 0.0f, 0.0f);
         const U32 hitTypes = hit.object->getTypeMask();
         // The source must collide again before any script runs. Clearing the pointer keeps the
         // shared code below from resuming it a second time.
         if (suspendedSource)
            suspendedSource->resumeCollision();
         suspendedSource = nullptr;
         // Scripts may delete the projectile or what it hit: both stay in memory until this ends.
         SimObjectHold holdSelf(this);
         SimObjectHold holdHit(hit.object);
         reportCollision(hit.point, hit.normal, hit.object);
         if (isDeleted())
            return;
         // A client gets here from its own ray, without waiting for the server. When the server's
         // blast arrives later, explode finds the flag set and ignores it.
         explode(hit.point, hit.normal, hitTypes);
         // The scripts may also have deleted the datablock.
         if (isDeleted() || !projectileData)
            return;
      }
      else if (projectileData->isBallistic)
      {
         const Point3F& n = hit.normal;
         // Mirrors the velocity on the surface, then friction takes its share of the part along
         // the surface and elasticity scales the whole. Velocity (10, 0, -4) on normal (0, 0, 1)
         // gives d = -8 and b = (10, 0, 4); friction 0.3 leaves (7, 0, 4), and elasticity 0.5
         // makes it (3.5, 0, 2).
         const F64 d =
             2.0 * (F64(flightVelocity.x) * n.x + F64(flightVelocity.y) * n.y + F64(flightVelocity.z) * n.z);
         const Point3F b = flightVelocity - n * F32(d);
         const Point3F t = b - n * mDot(b, n);
         flightVelocity = (b - t * projectileData->bounceFriction) * projectileData->bounceElasticity;
         oldPosition = hit.point + n * kBounceLift;
         // The rest of the tick's travel is given up: the projectile ends this tick just off the
         // surface and leaves with the new velocity on the next.
         newPosition = oldPosition;
      }
   }

   if (suspendedSource)
      suspendedSource->resumeCollision();
   resumeCollision();

   if (isClientObject())
   {
      // Has to come before flightPosition is overwritten, since that is still where the tick
      // began.
      emitTrail(flightPosition, newPosition, flightVelocity, U32(dt * 1000.0f));
      refreshFlightSound();
   }
   tickEndPosition = newPosition;
   // Points from the end of the tick back to its start, so it too needs the old flightPosition.
   tickBackDelta = flightPosition - newPosition;
   flightPosition = newPosition;
   setTransform(placedAt(newPosition));
}

void Projectile::reportCollision(const Point3F& position, const Point3F& normal, SceneObject* hit)
{
   if (isServerObject() && hit && projectileData)
      projectileData->invokeScriptOnCollision(this, hit, fadeLevel, position, normal);
}

// The server records the blast, tells the scripts and marks it for sending; a client makes the
// visible explosion, the decal and the silence.
void Projectile::explode(const Point3F& position, const Point3F& normal, U32 hitTypes)
{
   if (exploded)
      return;
   // Set before the scripts are called, so an explode call made from within them returns at once.
   exploded = true;
   const Point3F explodePosition = position + normal * kExplosionLift;
   if (isServerObject())
   {
      blastPosition = explodePosition;
      blastNormal = normal;
      blastHitTypes = hitTypes;
      // The script may delete the projectile, and isDeleted is still asked of it afterwards.
      SimObjectHold hold(this);
      if (projectileData)
         projectileData->invokeScriptOnExplode(this, blastPosition, fadeLevel);
      if (!isDeleted())
         markDirtyBits(BlastMask);
      return;
   }
   makeExplosion(position, explodePosition, normal, hitTypes);
   // The impact mark lies at the hit itself, not at the lifted explosion point.
   if (projectileData && projectileData->decal)
      DecalManager::addDecalAt(position, normal, 0.0f, projectileData->decal, 1.0f, 0, 0);
   refreshFlightSound();
}

void Projectile::makeExplosion(const Point3F& position, const Point3F& explodePosition, const Point3F& normal,
                               U32 hitTypes)
{
   if (!projectileData)
      return;
   // The water explosion needs both a datablock and a submerged point; under water without one,
   // the ordinary explosion is used. The test takes the given position, while the effect is placed
   // at the lifted one.
   ExplosionData* data = projectileData->waterExplosion && isPointSubmerged(position)
                             ? projectileData->waterExplosion
                             : projectileData->explosion;
   if (!data)
      return;
   Explosion* blast = new Explosion();
   blast->assignDataBlock(data);
   blast->setTransform(placedAt(explodePosition));
   blast->setInitialState(explodePosition, normal, 1.0f);
   blast->hitTypeMask = hitTypes;
   if (!blast->registerWithSim())
   {
      Con::errorPrintf("Projectile(%s)::explode: couldn't register explosion",
                       projectileData && projectileData->getName() ? projectileData->getName() : "");
      delete blast;
   }
}

// A stub: it warns, clears both results and reports no impact.
bool Projectile::calculateImpact(F32, Point3F& point, F32& impactTime)
{
   Con::warnPrintf("Projectile::calculateImpact: Should never be called");
   point.set(0.0f, 0.0f, 0.0f);
   impactTime = 0.0f;
   return false;
}

bool Projectile::isPointSubmerged(const Point3F& point) const
{
   SceneContainer& container = getContainer() ? *getContainer() : SceneContainer::global();
   WaterZoneQuery query;
   // The box has no width and rises one unit from the point, so water lying wholly below the point
   // stays outside it. Any coverage above zero counts as submerged.
   query.box = Box3F(point, point + Point3F(0.0f, 0.0f, 1.0f));
   container.visitObjectsInBox(query.box, WaterObjectType, waterAndZoneQueryCallback, &query);
   return query.waterCoverage > 0.0f;
}

// --- the client's side -----------------------------------------------------------------------------

void Projectile::emitTrail(const Point3F& from, const Point3F& to, const Point3F& velocity, U32 milliseconds)
{
   if (exploded || !projectileData)
      return;
   // Particles are thrown backwards along the path. A projectile nearly at rest has no usable
   // direction and throws them straight up.
   Point3F axis = -velocity;
   if (isSmall(axis))
      axis.set(0.0f, 0.0f, 1.0f);
   else
      axis.normalize();
   const bool fromIn = isPointSubmerged(from);
   const bool toIn = isPointSubmerged(to);
   auto emit = [&](ParticleEmitter* emitter, const Point3F& start, const Point3F& end)
   {
      if (emitter)
         emitter->emitParticles(start, end, axis, velocity, milliseconds);
   };
   // With both ends in the same medium one emitter covers the whole path. Otherwise the surface
   // has to be found, a splash made there and the trail split between the two emitters.
   if (fromIn == toIn)
   {
      emit(fromIn ? waterEmitter.get() : airEmitter.get(), from, to);
      return;
   }
   if (!projectileData || !projectileData->splash)
      return;
   RayHitInfo surface;
   // The ray always runs from the dry end to the wet end, so it meets the surface from outside
   // whichever way the projectile crosses.
   const bool found = toIn ? SceneContainer::global().traceRay(from, to, WaterObjectType, &surface)
                           : SceneContainer::global().traceRay(to, from, WaterObjectType, &surface);
   if (!found)
      return;
   Splash* splash = new Splash();
   splash->assignDataBlock(projectileData->splash);
   MatrixF placement = transformRef();
   placement.setPosition(surface.point);
   splash->setTransform(placement);
   splash->setInitialState(surface.point, Point3F(0.0f, 0.0f, 1.0f), 1.0f);
   if (!splash->registerWithSim())
      delete splash;
   // Each emitter gets its own side of the surface: on entry air covers the first part and water
   // the second, on exit the reverse. Both parts are emitted with the full tick's milliseconds.
   if (toIn)
   {
      emit(airEmitter, from, surface.point);
      emit(waterEmitter, surface.point, to);
   }
   else
   {
      emit(airEmitter, surface.point, to);
      emit(waterEmitter, from, surface.point);
   }
}

// Called from ticks, from frames and from explode. It starts the source if it is not playing and
// keeps it moving with the drawn position; once the projectile has exploded it only stops it.
void Projectile::refreshFlightSound()
{
   if (!projectileData || !projectileData->sound || !flightSound)
      return;
   if (exploded)
   {
      flightSound->stop(-1.0f);
      return;
   }
   if (!flightSound->isPlaying())
      flightSound->play(-1.0f);
   flightSound->setVelocity(flightVelocity);
   flightSound->setTransform(getRenderTransform());
}

void Projectile::advanceFrame(F32 seconds)
{
   Parent::advanceFrame(seconds);
   if (exploded || seconds == 0.0f || !shapeInst)
      return;
   // One thread at a time: "activate" stops where it ended once "maintain" takes over.
   if (activateAnim &&
       shapeInst->threadDuration(activateAnim) > shapeInst->threadTime(activateAnim) + seconds)
   {
      // Runs only while more than this frame's time is left. With a duration of 1.0, a time of
      // 0.95 and a frame of 0.1 the test fails, and "maintain" takes over within the same frame.
      shapeInst->stepThread(seconds, activateAnim);
      return;
   }
   // "maintain" follows "activate" only: a shape without "activate" never plays it.
   if (!maintainAnim && activateAnim && projectileData && projectileData->maintainSequenceIndex != -1)
   {
      maintainAnim = shapeInst->newThread();
      shapeInst->setThreadSpeed(maintainAnim, 1.0f);
      shapeInst->startSequence(maintainAnim, projectileData->maintainSequenceIndex, 0.0f);
   }
   if (maintainAnim)
      shapeInst->stepThread(seconds, maintainAnim);
}

void Projectile::interpolateStep(F32 delta)
{
   Parent::interpolateStep(delta);
   if (exploded || !projectileData)
      return;
   // A delta of 1 is the start of the tick and 0 its end. For a tick from x = 0 to x = 1 the back
   // delta is -1, so a delta of 0.25 draws at 0.75.
   const Point3F drawn = tickEndPosition + tickBackDelta * delta;
   Point3F direction = flightVelocity;
   if (isSmall(direction))
      direction.set(0.0f, 0.0f, 1.0f);
   else
      direction.normalize();
   MatrixF placement;
   MathUtils::orientationFromDirection(&placement, direction);
   placement.setPosition(drawn);
   // Only the render transform turns and slides; the collision transform stays at the tick's end.
   applyRenderTransform(placement);

   const S32 t = S32(F32(ticksAlive) - delta);
   // Full until fadeDelay, then falling by one lifetime-th for each tick. With a fadeDelay of 20
   // and a lifetime of 100, an age of 70 gives 1 - 50/100 = 0.5.
   if (t > S32(projectileData->fadeDelay))
      fadeLevel = 1.0f - F32(t - S32(projectileData->fadeDelay)) / F32(projectileData->lifetime);
   else
      fadeLevel = 1.0f;
   refreshFlightSound();
}

// --- the update ------------------------------------------------------------------------------------

U32 Projectile::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->putFlag(mask & InitialUpdateMask))
   {
      // Twelve bits hold ages up to 4095; unpackUpdate reads the same width.
      stream->writeIntBits(ticksAlive, 12);
      ShapeBase* source = sourceShape;
      const S32 ghost = source ? connection->ghostIndexOf(source) : -1;
      if (stream->putFlag(ghost != -1))
      {
         stream->writeIntInRange(ghost, 0, kMaxSourceGhost);
         // Forced into the range the stream can carry: an unset slot of -1 is sent as 0, and 5 as
         // 3.
         stream->writeIntInRange(sourceSlot < 0 ? 0
                                                : (sourceSlot > kMaxSourceSlot ? kMaxSourceSlot : sourceSlot),
                                 0, kMaxSourceSlot);
      }
      else if (source)
      {
         // Sent again once the source has a ghost here.
         retMask |= InitialUpdateMask;
      }
   }
   // The exploded test keeps unset blast values from being sent when the mask asks for everything.
   if (stream->putFlag((mask & BlastMask) && exploded))
   {
      stream->writeF32(blastPosition.x);
      stream->writeF32(blastPosition.y);
      stream->writeF32(blastPosition.z);
      stream->writeF32(blastNormal.x);
      stream->writeF32(blastNormal.y);
      stream->writeF32(blastNormal.z);
      stream->writeU32(blastHitTypes);
   }
   if (stream->putFlag(mask & FlightMask))
   {
      stream->writeF32(flightPosition.x);
      stream->writeF32(flightPosition.y);
      stream->writeF32(flightPosition.z);
      stream->writeF32(flightVelocity.x);
      stream->writeF32(flightVelocity.y);
      stream->writeF32(flightVelocity.z);
   }
   return retMask;
}

bool Projectile::readUpdateFloat(BitStream* stream, F32& value)
{
   // A stream that ends first leaves the value alone: it stays no number and is refused.
   value = std::numeric_limits<F32>::quiet_NaN();
   stream->readF32(value);
   if (std::isfinite(value))
      return true;
   NetConnection::recordPacketError("Invalid packet Projectile::unpackUpdate() - value out of range");
   return false;
}

// Reads the three sections in the order packUpdate writes them, each behind its own flag. Values
// go into locals first, so a refused number leaves that section's state as it was and ends the
// update there.
void Projectile::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->getFlag())
   {
      ticksAlive = stream->readIntBits(12);
      if (stream->getFlag())
      {
         mSourceObjectId = stream->readIntInRange(0, kMaxSourceGhost);
         sourceSlot = stream->readIntInRange(0, kMaxSourceSlot);
         // A ghost that is not a ShapeBase, or one that is not found, leaves the projectile
         // without a source.
         sourceShape = dynamic_cast<ShapeBase*>(connection->localGhostAt(mSourceObjectId));
      }
      else
      {
         mSourceObjectId = -1;
         sourceSlot = -1;
         sourceShape = nullptr;
      }
   }
   if (stream->getFlag())
   {
      Point3F position, normal;
      U32 hitTypes = 0;
      if (!(readUpdateFloat(stream, position.x) && readUpdateFloat(stream, position.y) &&
            readUpdateFloat(stream, position.z) && readUpdateFloat(stream, normal.x) &&
            readUpdateFloat(stream, normal.y) && readUpdateFloat(stream, normal.z)))
         return;
      stream->readU32(hitTypes);
      explode(position, normal, hitTypes);
   }
   if (stream->getFlag())
   {
      Point3F position, velocity;
      if (!(readUpdateFloat(stream, position.x) && readUpdateFloat(stream, position.y) &&
            readUpdateFloat(stream, position.z) && readUpdateFloat(stream, velocity.x) &&
            readUpdateFloat(stream, velocity.y) && readUpdateFloat(stream, velocity.z)))
         return;
      flightVelocity = velocity;
      tickEndPosition = position;
      // Taken before flightPosition is replaced, so the drawn projectile slides from its old place
      // to the corrected one. Moving from x = 5 to x = 6 gives -1, which a delta of 0.5 draws at
      // 5.5.
      tickBackDelta = flightPosition - position;
      flightPosition = position;
      placeAt(position);
   }
}
