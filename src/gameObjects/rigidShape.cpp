// RigidShape: its datablock stream and preload, life cycle, the tick around the physics steps,
// client warps and drawing between ticks, the chase camera, and its update and control state.

#include "gameObjects/rigidShape.h"
#include "console/console.h"
#include "console/sim.h"
#include "console/watchedSlot.h"
#include "core/stream/bitStream.h"
#include "core/util/tickable.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/gameConnection.h"
#include "scene/sceneContainer.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"
#include "sim/netConnection.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
using TickConstants::kTickSeconds;
/// Corrections are spread over at most this many whole ticks beyond the current partial one.
const F32 kMaxWarpTicks = 3.0f;
/// Orientations off unit length by more than this are normalised when read.
const F32 kUnitTolerance = 1e-3f;
/// Everything but water and game objects blocks the chase camera.
const U32 kCameraObstructionMask = 0xFFFFF7EF;

// Sends the id relative to FirstDataBlockId so that it fits in DataBlockIdBits: FirstDataBlockId +
// 5 goes out as 5. A clear flag means no emitter. When there is no pointer, the id that was read
// earlier is passed on.
void writeEmitterId(BitStream* stream, ParticleEmitterData* emitter, S32 pendingId)
{
   const S32 id = emitter ? S32(emitter->getId()) : pendingId;
   if (stream->putFlag(id != 0))
      stream->writeIntBits(U32(id - GameBase::FirstDataBlockId), GameBase::DataBlockIdBits);
}

// Undoes writeEmitterId; 0 means that none was sent.
S32 readEmitterId(BitStream* stream)
{
   if (!stream->getFlag())
      return 0;
   return S32(stream->readIntBits(GameBase::DataBlockIdBits)) + GameBase::FirstDataBlockId;
}

/// A datablock float off the wire; one that is no finite number is an invalid packet and keeps
/// the default, the stream staying in step for what follows.
void readRigidShapeDataFloat(BitStream* stream, F32& value)
{
   const F32 fallback = value;
   stream->readF32(value);
   if (std::isfinite(value))
      return;
   NetConnection::recordPacketError("Invalid packet RigidShapeData::unpackData() - value out of range");
   value = fallback;
}

/// Looks up an emitter id at preload; prints the bad-id line for one that names no emitter.
void resolveEmitter(ParticleEmitterData*& emitter, S32 id, const char* field)
{
   // An emitter that is already set wins over the id. That is why unpackData clears the pointers
   // before it reads new ids.
   if (emitter || id == 0)
      return;
   emitter = dynamic_cast<ParticleEmitterData*>(Sim::objectById(SimObjectId(id)));
   if (!emitter)
      Con::errorPrintf("RigidShapeData::preload Invalid packet, bad datablockId(%s): 0x%x", field, U32(id));
}

RotationQuatF slerped(const RotationQuatF& from, const RotationQuatF& to, F32 t)
{
   RotationQuatF q;
   q.slerpBetween(from, to, t);
   return q;
}

/// The vector at unit length; a zero vector stays zero.
Point3F unit(const Point3F& v)
{
   const F32 length = v.len();
   return length > 0.0f ? v / length : v;
}

MatrixF placement(const RotationQuatF& rotation, const Point3F& position)
{
   MatrixF m;
   rotation.toMatrix(&m);
   m.setPosition(position);
   return m;
}
} // namespace

// Used once per tick to gather what the body can hit, before the physics steps run.
const U32 RigidShape::CollisionMask = TerrainObjectType | WallObjectType | StaticShapeObjectType |
                                      ShapeBaseObjectType | PlayerObjectType | VehicleObjectType |
                                      VehicleBlockerObjectType;
const U32 RigidShape::OverlapMask = TriggerObjectType | ItemObjectType | CorpseObjectType;

// --- the datablock ---------------------------------------------------------------------------------

RigidShapeData::RigidShapeData()
{
   shadowEnable = true;
   drag = 0.7f;
   density = 4.0f;
}

// The order is the wire format. unpackData walks the same groups in the same order, so a field
// added to one of the lists must go to the same place in the other.
void RigidShapeData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeF32(bodyRestitution);
   stream->writeF32(bodyFriction);
   sfxWriteTrack(stream, sounds[SoftImpactSound]);
   sfxWriteTrack(stream, sounds[HardImpactSound]);
   for (F32 value : {minImpactSpeed, softImpactSpeed, hardImpactSpeed, minRollSpeed, maxDrag, minDrag})
      stream->writeF32(value);
   stream->writeU32(U32(integration));
   stream->writeF32(collisionTol);
   stream->writeF32(contactTol);
   for (U32 axis = 0; axis < 3; axis++)
      stream->writeF32(massCenter[axis]);
   for (U32 axis = 0; axis < 3; axis++)
      stream->writeF32(massBox[axis]);
   stream->putFlag(cameraRoll);
   for (F32 value : {cameraLag, cameraDecay, cameraOffset, dustHeight, exitSplashSoundVelocity,
                     softSplashSoundVelocity, mediumSplashSoundVelocity, hardSplashSoundVelocity})
      stream->writeF32(value);
   for (S32 sound = ExitingWater; sound <= WaterWakeSound; sound++)
      sfxWriteTrack(stream, sounds[sound]);
   writeEmitterId(stream, dustEmitter, dustEmitterId);
   for (S32 i = 0; i < SplashEmitterCount; i++)
      writeEmitterId(stream, splashEmitterList[i], splashEmitterIds[i]);
   for (F32 value : {splashFreqMod, splashVelEpsilon, dragForce, vertFactor})
      stream->writeF32(value);
   writeEmitterId(stream, dustTrailEmitter, dustTrailEmitterId);
}

void RigidShapeData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   readRigidShapeDataFloat(stream, bodyRestitution);
   readRigidShapeDataFloat(stream, bodyFriction);
   sfxReadTrack(stream, reinterpret_cast<void**>(&sounds[SoftImpactSound]));
   sfxReadTrack(stream, reinterpret_cast<void**>(&sounds[HardImpactSound]));
   for (F32* value : {&minImpactSpeed, &softImpactSpeed, &hardImpactSpeed, &minRollSpeed, &maxDrag, &minDrag})
      readRigidShapeDataFloat(stream, *value);
   U32 steps = 0;
   // Clamped to one above the limit, not to the limit, so that preload still sees a value out of
   // range and prints its warning. With the limit of 64 that the warning names, 200 becomes 65
   // here and 64 there.
   stream->readU32(steps);
   // Kept in range here as well as at preload: the value drives a loop on every tick.
   integration = S32(std::min(steps, U32(MaxIntegration + 1)));
   readRigidShapeDataFloat(stream, collisionTol);
   readRigidShapeDataFloat(stream, contactTol);
   for (U32 axis = 0; axis < 3; axis++)
      readRigidShapeDataFloat(stream, massCenter[axis]);
   for (U32 axis = 0; axis < 3; axis++)
      readRigidShapeDataFloat(stream, massBox[axis]);
   cameraRoll = stream->getFlag();
   for (F32* value : {&cameraLag, &cameraDecay, &cameraOffset, &dustHeight, &exitSplashSoundVelocity,
                      &softSplashSoundVelocity, &mediumSplashSoundVelocity, &hardSplashSoundVelocity})
      readRigidShapeDataFloat(stream, *value);
   for (S32 sound = ExitingWater; sound <= WaterWakeSound; sound++)
      sfxReadTrack(stream, reinterpret_cast<void**>(&sounds[sound]));
   // Without this a pointer from an earlier read would stay, and resolveEmitter would ignore the
   // new id.
   dustEmitter = nullptr;
   dustEmitterId = readEmitterId(stream);
   for (S32 i = 0; i < SplashEmitterCount; i++)
   {
      splashEmitterList[i] = nullptr;
      splashEmitterIds[i] = readEmitterId(stream);
   }
   for (F32* value : {&splashFreqMod, &splashVelEpsilon, &dragForce, &vertFactor})
      readRigidShapeDataFloat(stream, *value);
   dustTrailEmitter = nullptr;
   dustTrailEmitterId = readEmitterId(stream);
}

bool RigidShapeData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   // Refused outright, because collision of a rigid shape rests on this detail.
   if (collisionDetailList.empty() || collisionDetailList[0] == -1)
   {
      Con::errorPrintf("RigidShapeData::preload failed: Rigid shapes must define a collision-1 detail");
      return false;
   }
   if (!server)
   {
      // A sound that can't be resolved is passed over without a message.
      String ignored;
      for (SFXTrack*& sound : sounds)
         sfxResolve(&sound, ignored);
   }
   resolveEmitter(dustEmitter, dustEmitterId, "dustEmitter");
   for (S32 i = 0; i < SplashEmitterCount; i++)
      resolveEmitter(splashEmitterList[i], splashEmitterIds[i], "splashEmitter");
   resolveEmitter(dustTrailEmitter, dustTrailEmitterId, "dustTrailEmitter");
   // ShapeBaseData's preload dropped this datablock's watches: the resolved references take theirs.
   WatchedSlot::watch(this, sounds, SoundCount);
   WatchedSlot::watch(this, &dustEmitter);
   WatchedSlot::watch(this, &dustTrailEmitter);
   WatchedSlot::watch(this, splashEmitterList, SplashEmitterCount);
   // Values out of range are corrected with a warning and do not fail the preload.
   if (dragForce <= 0.01f)
   {
      Con::warnPrintf("RigidShapeData::preload: dragForce must be at least 0.01");
      dragForce = 0.01f;
   }
   if (vertFactor < 0.0f || vertFactor > 1.0f)
   {
      Con::warnPrintf("RigidShapeData::preload: vert factor must be [0, 1]");
      vertFactor = std::clamp(vertFactor, 0.0f, 1.0f);
   }
   if (integration < 0 || integration > MaxIntegration)
   {
      Con::warnPrintf("RigidShapeData::preload: integration must be in [0, 64]");
      integration = std::clamp(integration, 0, S32(MaxIntegration));
   }
   return true;
}

// Mirrors the four watch calls at the end of preload; a new reference has to be added to both.
void RigidShapeData::onWatchedObjectDeleted(SimObject* object)
{
   WatchedSlot::forget(sounds, SoundCount, object);
   WatchedSlot::forget(dustEmitter, object);
   WatchedSlot::forget(dustTrailEmitter, object);
   WatchedSlot::forget(splashEmitterList, SplashEmitterCount, object);
   Parent::onWatchedObjectDeleted(object);
}

// --- life cycle ------------------------------------------------------------------------------------

RigidShape::RigidShape()
{
   mTypeMask |= VehicleObjectType | DynamicShapeObjectType;
   mDefaultTypeMask = mTypeMask;
}

// The trail emitter is deleted here, not in onRemove, which handles the dust and splash emitters.
// The convex also lives until now, unless another onAdd replaces it.
RigidShape::~RigidShape()
{
   delete shapeConvex;
   if (ParticleEmitter* trail = dustTrailEmitter)
      trail->deleteObject();
}

// Creates and registers an emitter, or returns null after logging. failureText is used as a printf
// format and must hold exactly one %s, for the datablock's name.
ParticleEmitter* RigidShape::makeEmitter(ParticleEmitterData* data, const char* failureText)
{
   ParticleEmitter* emitter = new ParticleEmitter();
   emitter->onNewDataBlock(data, false);
   if (emitter->registerWithSim())
      return emitter;
   Con::errorPrintf(failureText, data->getName() ? data->getName() : "");
   // An emitter that failed to register still belongs to this function.
   delete emitter;
   return nullptr;
}

bool RigidShape::onAdd()
{
   if (!Parent::onAdd() || !rigidData)
      return false;
   // The body takes the transform the object was created with, and both ends of the tick are set
   // equal to it. The first drawn frame therefore has nothing to blend from.
   body.placeAt(transformRef());
   tickStartRotation = tickEndRotation = body.orientation;
   tickEndPosition = body.position;
   tickBackDelta.set(0.0f, 0.0f, 0.0f);
   // Emitters exist on clients alone; the server leaves the handles null.
   if (isClientObject())
   {
      if (rigidData->dustEmitter)
         dustEmitter = makeEmitter(rigidData->dustEmitter, "Could not register dust emitter for class: %s");
      for (S32 i = 0; i < RigidShapeData::SplashEmitterCount; i++)
         if (rigidData->splashEmitterList[i])
            splashEmitters[i] = makeEmitter(rigidData->splashEmitterList[i],
                                            "Could not register splash emitter for class: %s");
   }
   // onRemove keeps the convex, so an object that is added a second time still has the old one.
   delete shapeConvex;
   shapeConvex = new ShapeBaseConvex(this, 0);
   const Point3F& scale = getScale();
   // Scaled by axis, as the object box is unscaled: extents of -1 to 1 at scale 2 give -2 to 2.
   shapeConvex->hullBox = Box3F(Point3F(mObjBox.minExtents.x * scale.x, mObjBox.minExtents.y * scale.y,
                                        mObjBox.minExtents.z * scale.z),
                                Point3F(mObjBox.maxExtents.x * scale.x, mObjBox.maxExtents.y * scale.y,
                                        mObjBox.maxExtents.z * scale.z));
   shapeConvex->findCollisionMesh();
   attachToScene();
   if (isClientObject() && rigidData->dustTrailEmitter)
      dustTrailEmitter =
          makeEmitter(rigidData->dustTrailEmitter, "Could not register dust emitter for class: %s");
   // Last, so that the script finds the shape complete and in the scene.
   callDataBlockOnAdd();
   return true;
}

void RigidShape::onRemove()
{
   // Runs while the shape is still in the scene, before anything is taken down.
   callDataBlockOnRemove();
   detachFromScene();
   // The dust and splash emitters are told to delete themselves once empty, so particles already
   // in the air can finish. The handles are cleared because the shape has no further claim on
   // them.
   if (ParticleEmitter* dust = dustEmitter)
      dust->deleteWhenEmpty();
   dustEmitter = nullptr;
   for (SimObjectPtr<ParticleEmitter>& splash : splashEmitters)
   {
      if (ParticleEmitter* emitter = splash)
         emitter->deleteWhenEmpty();
      splash = nullptr;
   }
   if (shapeConvex)
      shapeConvex->emptyWorkingList();
   Parent::onRemove();
}

void RigidShape::onDataBlockGone()
{
   // tickStep and advanceFrame test this pointer and do nothing more without a datablock.
   rigidData = nullptr;
   Parent::onDataBlockGone();
}

bool RigidShape::onNewDataBlock(GameBaseData* data, bool reload)
{
   rigidData = dynamic_cast<RigidShapeData*>(data);
   if (!rigidData || !Parent::onNewDataBlock(data, reload))
      return false;
   body.bodyMass = rigidData->mass;
   // A mass of 4 gives 0.25. A mass of 0 or less gives 0, so neither forces nor impulses change
   // the linear velocity.
   body.inverseMass = rigidData->mass > 0.0f ? 1.0f / rigidData->mass : 0.0f;
   body.frictionCoef = rigidData->bodyFriction;
   body.restitutionCoef = rigidData->bodyRestitution;
   // The mass centre is stored in body space and turned into world space with the current
   // orientation and position.
   body.placeMassCenter(rigidData->massCenter);
   // Has to follow the assignment of bodyMass, from which the inertia is computed.
   body.setSphereInertia();
   callDataBlockOnNewDataBlock();
   return true;
}

// --- placement and impulses ------------------------------------------------------------------------

void RigidShape::setTransform(const MatrixF& matrix)
{
   // Keeps the physics body and the scene object at the same place. Clearing resting wakes the
   // body, as whatever it lay on may no longer be there.
   body.placeAt(matrix);
   SceneObject::setTransform(matrix);
   body.resting = false;
}

// The opposite direction to setTransform: the scene object follows the body. Going through
// setTransform here would clear resting after every tick.
void RigidShape::placeBodyTransform()
{
   SceneObject::setTransform(placement(body.orientation, body.position));
}

// The position is a world point. An impulse whose line misses the mass centre also spins the body,
// and any impulse wakes it.
void RigidShape::applyImpulse(const Point3F& position, const Point3F& impulse)
{
   body.addImpulseAt(body.offsetFromMassCenter(position), impulse);
}

void RigidShape::freezeSim(bool suspended)
{
   simSuspended = suspended;
   markDirtyBits(FreezeMask);
}

void RigidShape::resetMotion()
{
   // Both calls are needed: stopMotion leaves the forces, which would start the body again in the
   // next step.
   body.zeroForces();
   body.stopMotion();
}

// --- the tick --------------------------------------------------------------------------------------

void RigidShape::tickStep(const Move* move)
{
   // The physics steps can delete the shape; the hold keeps it valid for the isDeleted() tests.
   SimObjectHold hold(this);
   tick(move);
   if (isDeleted() || !rigidData)
      return;
   // While a warp is running the tick walks along it and no physics step is taken. startClientWarp
   // has set the step and both rotations.
   if (warpDone < warpLength)
   {
      // Walks from where the warp set out, so that its last tick lands on the server's state.
      warpDone++;
      tickEndPosition += warpStep;
      tickStartRotation = tickEndRotation;
      // Measured from the fixed start, not from the last tick: a warp of 3 ticks uses 1/3, 2/3 and
      // 1, so the last one hits the target exactly.
      tickEndRotation = slerped(warpFromRotation, warpToRotation, F32(warpDone) / F32(warpLength));
      SceneObject::setTransform(placement(tickEndRotation, tickEndPosition));
      // Lets interpolateStep draw the way from the previous tick's position to this one.
      tickBackDelta = -warpStep;
      return;
   }
   if (!move)
   {
      if (isClientObject())
      {
         // Without a move a client repeats the last one, but only for the ticks granted by the
         // latest position update. A budget of 2 allows two ticks; the third and later ones return
         // here until an update refills it.
         const S32 allowed = extrapolationTicks--;
         if (allowed < 1)
            return;
         move = &heldMove;
      }
      else
         move = &Move::NullMove;
   }
   // packUpdate sends this move, and a client's ticks without a move repeat it.
   heldMove = *move;

   const Point3F start = body.position;
   tickStartRotation = body.orientation;
   refreshCollisionSet(CollisionMask, true);
   // 4 steps cover a quarter of a tick each. With 0 the loop doesn't run, and the test avoids the
   // division by zero.
   const F32 dt = rigidData->integration > 0 ? kTickSeconds / F32(rigidData->integration) : 0.0f;
   for (S32 step = 0; step < rigidData->integration; step++)
   {
      integrateStep(dt);
      if (isDeleted())
         return;
   }
   overlapsListed = false;
   tickEndPosition = body.position;
   // Points from the end of the tick back to its start, as interpolateStep expects.
   tickBackDelta = start - body.position;
   tickEndRotation = body.orientation;
   placeBodyTransform();
   markDirtyBits(PositionMask);
   refreshContainerState();
}

// --- clients ---------------------------------------------------------------------------------------

void RigidShape::interpolateStep(F32 delta)
{
   // delta is the part of the tick still to be drawn: 1 is its start and 0 its end. Moving from x
   // = 10 to 12, the back delta is -2, and delta 0.25 draws 11.5.
   if (delta == 0.0f)
      applyRenderTransform(placement(tickEndRotation, tickEndPosition));
   else
      applyRenderTransform(placement(slerped(tickEndRotation, tickStartRotation, delta),
                                     tickEndPosition + tickBackDelta * delta));
   // Kept for startClientWarp, which needs to know what is on screen when an update arrives.
   tickFraction = delta;
}

void RigidShape::advanceFrame(F32 seconds)
{
   SimObjectHold hold(this);
   Parent::advanceFrame(seconds);
   if (isDeleted() || !rigidData)
      return;
   emitSplashes(seconds);
   // The lag grows against the velocity and decays towards zero. At constant speed it settles at
   // -velocity * cameraLag / cameraDecay: speed 10, lag 0.5 and decay 2 leave the camera 2.5
   // behind.
   cameraLagOffset -=
       (cameraLagOffset * rigidData->cameraDecay + body.linearVelocity * rigidData->cameraLag) * seconds;
}

// --- the camera ------------------------------------------------------------------------------------

void RigidShape::cameraParameters(F32* minDist, F32* maxDist, Point3F* offset, MatrixF* rotation)
{
   *minDist = shapeData ? shapeData->cameraMinDist : 0.0f;
   *maxDist = shapeData ? shapeData->cameraMaxDist : 0.0f;
   offset->set(0.0f, 0.0f, rigidData ? rigidData->cameraOffset : 0.0f);
   rotation->setIdentity();
}

void RigidShape::eyeCameraTransform(F32* position, MatrixF* out)
{
   if (isServerObject() && shapeInst)
      shapeInst->refreshAllNodeTransforms(true);
   // 0 is the view from the eye and 1 the full chase distance. With no datablock the eye view is
   // used as well.
   const F32 fraction = position ? *position : 0.0f;
   if (fraction == 0.0f || !rigidData)
   {
      renderEyeTransform(out);
      return;
   }
   F32 minDist = 0.0f, maxDist = 0.0f;
   Point3F offset;
   MatrixF rotation;
   cameraParameters(&minDist, &maxDist, &offset, &rotation);
   MatrixF eye;
   renderEyeTransform(&eye);
   const Point3F forward = eye.getColumn(1);
   // Rebuilds the axes from the view direction and the world's up, so the picture stays level when
   // the body rolls.
   if (!rigidData->cameraRoll)
   {
      const Point3F right = unit(mCross(forward, Point3F(0.0f, 0.0f, 1.0f)));
      const Point3F up = unit(mCross(right, forward));
      eye.setColumn(0, right);
      eye.setColumn(1, forward);
      eye.setColumn(2, up);
   }
   out->mul(eye, rotation);

   Point3F start = eye.getPosition();
   // The chase camera starts at the camera node's root pose when the shape has one, and at the eye
   // otherwise. The index is checked against the shape's own list before use.
   const S32 cameraNode = rigidData->cameraNodeIndex;
   const TSShape* shape = rigidData->shape();
   if (cameraNode != -1 && shape && U32(cameraNode) < shape->rootPoseTranslations.size())
      start = getRenderTransform().mulP(shape->rootPoseTranslations[cameraNode]);
   // With distances 2 and 10, fraction 1 lies 8 behind the start and 0.5 lies 4 behind.
   const Point3F span = forward * (-(maxDist - minDist) * fraction);
   const Point3F trail = offset + cameraLagOffset;

   SceneObject* mount = mountParent();
   // Otherwise the ray could hit the shape itself or the object it is mounted on. Every suspend
   // needs its resume below, so there must be no return in between.
   suspendCollision();
   if (mount)
      mount->suspendCollision();
   Point3F cameraAt = start + span + trail;
   RayHitInfo hit;
   SceneContainer* container = getContainer() ? getContainer() : &SceneContainer::global();
   if (container->traceRay(start, cameraAt, kCameraObstructionMask, &hit))
   {
      // Pulled in front of the wall; with no span there is nothing to pull along.
      const F32 spanLength = span.len();
      // The normal faces the camera's path, so the second term is negative: a head-on hit at 0.6
      // gives 0.5. At 0 or less there is no room behind the start, and the camera goes to the eye.
      const F32 t = hit.t + (spanLength > 0.0f ? 0.1f * mDot(hit.normal, span) / spanLength : 0.0f);
      cameraAt = t > 0.0f ? start + trail + span * t : eye.getPosition();
   }
   if (mount)
      mount->resumeCollision();
   resumeCollision();
   // Replaces the eye position that the multiplication above left in the matrix.
   out->setPosition(cameraAt);
}

// --- the update ------------------------------------------------------------------------------------

U32 RigidShape::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // The client that controls the shape gets its state through writeControlState, so the rest is
   // left out for it, except in the initial update.
   const bool controlled = connection && static_cast<NetConnection*>(controllingConnection()) == connection;
   if (stream->putFlag(controlled && !(mask & InitialUpdateMask)))
      return retMask;
   heldMove.writeDelta(stream, nullptr);
   if (stream->putFlag(mask & PositionMask))
   {
      // The position is packed to a step of 0.001, while rotation and momenta go as full floats.
      stream->putPackedPoint(body.position, 0.001f);
      writeBodyValues(stream);
      stream->putFlag(body.resting);
   }
   if (stream->putFlag(mask & FreezeMask))
      stream->putFlag(simSuspended);
   return retMask;
}

// Reads the complete state first and checks it afterwards, so a bad packet leaves the body
// unchanged. The reading order is position, the ten floats of writeBodyValues, then the resting
// flag.
bool RigidShape::readBodyState(BitStream* stream)
{
   Point3F position;
   stream->getPackedPoint(&position, 0.001f);
   // A stream that ends first leaves values unread: they stay no number and are refused.
   F32 values[10];
   std::fill(std::begin(values), std::end(values), std::numeric_limits<F32>::quiet_NaN());
   for (F32& value : values)
      stream->readF32(value);
   const bool resting = stream->getFlag();
   bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
   for (F32 value : values)
      finite = finite && std::isfinite(value);
   if (!finite)
   {
      NetConnection::recordPacketError("Invalid packet RigidShape::unpackUpdate() - value out of range");
      return false;
   }
   body.position = position;
   takeBodyValues(values, resting);
   return true;
}

// Velocities are not sent, as the receiver derives them from the momenta. takeBodyValues relies on
// this layout: 0 to 3 quaternion, 4 to 6 linear and 7 to 9 angular momentum.
void RigidShape::writeBodyValues(BitStream* stream) const
{
   for (F32 value : {body.orientation.x, body.orientation.y, body.orientation.z, body.orientation.w})
      stream->writeF32(value);
   for (U32 axis = 0; axis < 3; axis++)
      stream->writeF32(body.linearMomentum[axis]);
   for (U32 axis = 0; axis < 3; axis++)
      stream->writeF32(body.angularMomentum[axis]);
}

void RigidShape::takeBodyValues(const F32* values, bool resting)
{
   // A server sends unit quaternions; one off by more than the tolerance is made one.
   RotationQuatF orientation(values[0], values[1], values[2], values[3]);
   // A length of 1.0005 is taken as it is; 1.01 is normalised.
   if (std::fabs(std::sqrt(orientation.dot(orientation)) - 1.0f) > kUnitTolerance)
      orientation.normalizeInPlace();
   body.orientation = orientation;
   body.linearMomentum.set(values[4], values[5], values[6]);
   body.angularMomentum.set(values[7], values[8], values[9]);
   body.resting = resting;
   // The inertia must follow the new orientation before the angular velocity is computed from it.
   body.refreshWorldInertia();
   body.refreshVelocities();
}

// Spreads the gap between what is drawn and the server's state over the rest of this tick and some
// whole ticks, so the shape glides instead of jumping. Expects body to hold the new state already,
// and the tick fields still the old one.
void RigidShape::startClientWarp(F32 oldSpeed)
{
   const F32 d = tickFraction;
   const Point3F drawn = tickEndPosition + tickBackDelta * d;
   const Point3F offset = body.position - drawn;
   // Distance covered in one tick, at the mean of the old and new speeds.
   const F32 speed = (body.linearVelocity.len() + oldSpeed) * 0.5f * kTickSeconds;
   // Ticks (from the end of the current partial one) over which the correction is spread.
   F32 ticks = d + kMaxWarpTicks;
   if (speed != 0.0f)
   {
      // The gap measured in ticks of travel. With d = 0.4, a gap of 2 and 1 unit per tick, worth
      // is 2 and ticks becomes 0.4 + ceil(1.6) = 2.4. Gaps worth more than 3 ticks, or a body
      // standing still, use the longest spread.
      const F32 worth = offset.len() / speed;
      if (worth <= kMaxWarpTicks)
         ticks = d >= worth ? d : d + std::ceil(worth - d);
   }
   if (d != 0.0f)
   {
      // The current tick takes its share: with the numbers above 2 * 0.4 / 2.4, about 0.33. The
      // back delta is chosen so that drawing at d again gives the very point now on screen.
      tickEndPosition = drawn + offset * (d / ticks);
      tickBackDelta = (drawn - tickEndPosition) / d;
      // Taken before either end is overwritten. The start is then extrapolated, so that blending
      // at d gives this same rotation.
      const RotationQuatF drawnRotation = slerped(tickEndRotation, tickStartRotation, d);
      tickEndRotation = slerped(drawnRotation, body.orientation, d / ticks);
      tickStartRotation.extrapolate(tickEndRotation, drawnRotation, d);
   }
   warpDone = 0;
   // 2.4 leaves 2 whole ticks, each moving (2 - 0.33) / 2, about 0.83. At 0 no warp follows, and
   // the next tick goes back to physics.
   warpLength = S32(std::floor(ticks));
   if (warpLength > 0)
   {
      warpStep = (body.position - tickEndPosition) / F32(warpLength);
      warpFromRotation = tickEndRotation;
      warpToRotation = body.orientation;
   }
}

void RigidShape::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // Set for the controlling client: packUpdate wrote nothing after this flag.
   if (stream->getFlag())
      return;
   heldMove.readDelta(stream, nullptr);
   if (stream->getFlag())
   {
      extrapolationTicks = ExtrapolationTicks;
      // Read before readBodyState replaces the velocity.
      const F32 oldSpeed = body.linearVelocity.len();
      warpFromRotation = body.orientation;
      if (!readBodyState(stream))
         return;
      // A shape not yet added has nothing on screen to glide from, so it is put straight at the
      // server's state, with any warp cancelled.
      if (isProperlyAdded())
         startClientWarp(oldSpeed);
      else
      {
         tickEndPosition = body.position;
         tickFraction = 0.0f;
         tickBackDelta.set(0.0f, 0.0f, 0.0f);
         tickStartRotation = tickEndRotation = body.orientation;
         warpLength = warpDone = 0;
         SceneObject::setTransform(placement(body.orientation, body.position));
      }
   }
   if (stream->getFlag())
      simSuspended = stream->getFlag();
}

// Sends the position in full floats, not packed, so the controlling client continues from the
// server's exact numbers.
void RigidShape::writeControlState(GameConnection* connection, BitStream* stream)
{
   Parent::writeControlState(connection, stream);
   for (U32 axis = 0; axis < 3; axis++)
      stream->writeF32(body.position[axis]);
   writeBodyValues(stream);
   stream->putFlag(body.resting);
   stream->putFlag(true);
   stream->putFlag(simSuspended);
   // Both ends set the point from the same floats; if they differed, anything packed relative to
   // it would decode to the wrong place.
   stream->setReferencePoint(body.position);
}

void RigidShape::readControlState(GameConnection* connection, BitStream* stream)
{
   Parent::readControlState(connection, stream);
   // 3 for the position, then the 10 that writeBodyValues writes.
   F32 values[13];
   std::fill(std::begin(values), std::end(values), std::numeric_limits<F32>::quiet_NaN());
   for (F32& value : values)
      stream->readF32(value);
   const bool resting = stream->getFlag();
   // Takes the constant bit that writeControlState puts between resting and suspended; without
   // this read the next flag would get its value.
   stream->getFlag();
   const bool suspended = stream->getFlag();
   for (F32 value : values)
      if (!std::isfinite(value))
      {
         NetConnection::recordPacketError(
             "Invalid packet RigidShape::readControlState() - value out of range");
         return;
      }
   body.position.set(values[0], values[1], values[2]);
   // Skips the position. The state is taken at once, with no warp.
   takeBodyValues(values + 3, resting);
   simSuspended = suspended;
   stream->setReferencePoint(body.position);
}
