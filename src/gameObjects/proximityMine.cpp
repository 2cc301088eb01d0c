// ProximityMine: its datablock stream and preload, life cycle, the state machine on top of the
// Item's tick, settling, the explosion and the update.

#include "gameObjects/proximityMine.h"
#include "console/console.h"
#include "console/sim.h"
#include "console/watchedSlot.h"
#include "core/stream/bitStream.h"
#include "core/util/tickable.h"
#include "gameObjects/effects/effectObjects.h"
#include "math/mathUtils.h"
#include "scene/sceneContainer.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"
#include "sim/netConnection.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
using TickConstants::kTickSeconds;

/// A datablock float off the wire; one that is no finite number is an invalid packet and keeps
/// the default, the stream staying in step for what follows.
void readMineDataFloat(BitStream* stream, F32& value)
{
   // Saved before the read because readF32 writes straight into the field. If a NaN arrives for
   // triggerRadius, for example, the field goes back to the 5 it is initialised with instead of
   // poisoning the box that sense() builds.
   const F32 fallback = value;
   stream->readF32(value);
   if (std::isfinite(value))
      return;
   NetConnection::recordPacketError("Invalid packet ProximityMineData::unpackData() - value out of range");
   value = fallback;
}

// A sound that can't be resolved is logged and nothing more; preload still succeeds.
void resolveSound(SFXTrack** track)
{
   String error;
   if (!sfxResolve(track, error))
      Con::errorPrintf("ProximityMineData::preload: Invalid packet: %s", error.chars());
}
} // namespace

// Serves twice: as the filter of the search in sense() and as the hit types of the explosion a
// client creates.
const U32 ProximityMine::TriggerMask = PlayerObjectType | VehicleObjectType;
// Read at the moment of the explosion, so a change made by script affects mines that explode
// later, not ones already spent.
S32 ProximityMine::sAutoDeleteTicks = 16;

// --- the datablock ---------------------------------------------------------------------------------

ProximityMineData::ProximityMineData() = default;

// The order here is the wire format and must match unpackData field for field. The two sequence
// indices are not sent, since preload looks them up in the shape on each side.
void ProximityMineData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeF32(armingDelay);
   sfxWriteTrack(stream, armingSound);
   stream->writeF32(autoTriggerDelay);
   stream->putFlag(triggerOnOwner);
   stream->writeF32(triggerRadius);
   stream->writeF32(triggerSpeed);
   stream->writeF32(triggerDelay);
   sfxWriteTrack(stream, triggerSound);
}

void ProximityMineData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   readMineDataFloat(stream, armingDelay);
   // The slot is not ready for playing yet: on a client, preload's resolveSound has to turn what
   // was read into a track first.
   sfxReadTrack(stream, reinterpret_cast<void**>(&armingSound));
   readMineDataFloat(stream, autoTriggerDelay);
   triggerOnOwner = stream->getFlag();
   readMineDataFloat(stream, triggerRadius);
   readMineDataFloat(stream, triggerSpeed);
   readMineDataFloat(stream, triggerDelay);
   sfxReadTrack(stream, reinterpret_cast<void**>(&triggerSound));
}

bool ProximityMineData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   // Client only, because it is the client that filled these slots from the stream.
   if (!server)
   {
      resolveSound(&armingSound);
      resolveSound(&triggerSound);
   }
   // ShapeBaseData's preload dropped this datablock's watches: the resolved sounds take theirs.
   WatchedSlot::watch(this, &armingSound);
   WatchedSlot::watch(this, &triggerSound);
   // With no shape the indices keep their initial -1, the value at which startLanding and trigger
   // skip the animation. Both sides do the lookup.
   if (const TSShape* loaded = shape())
   {
      armedSequenceIndex = loaded->findSequence("armed");
      triggeredSequenceIndex = loaded->findSequence("triggered");
   }
   return true;
}

// Counterpart of the two watch calls in preload. A new sound field needs a line in both places, or
// it could be left pointing at a deleted track.
void ProximityMineData::onWatchedObjectDeleted(SimObject* object)
{
   WatchedSlot::forget(armingSound, object);
   WatchedSlot::forget(triggerSound, object);
   Parent::onWatchedObjectDeleted(object);
}

// --- life cycle ------------------------------------------------------------------------------------

ProximityMine::ProximityMine()
{
   // The default mask is copied after the bit is added, so both masks carry it.
   mTypeMask |= StaticShapeObjectType;
   mDefaultTypeMask = mTypeMask;
   deferRegistration = true;
   // Zero doubles as the mark for "no contact point recorded", which startLanding tests for.
   stuckPosition.set(0.0f, 0.0f, 0.0f);
}

ProximityMine::~ProximityMine() = default;

// A static mine never has to come to rest, so it skips Landing and with it startLanding's
// settling, sound and sequence. It skips armingDelay too: the timer starts at 0, so the first tick
// moves it from Priming to Sensing and already searches the box.
bool ProximityMine::onAdd()
{
   if (!Parent::onAdd() || !mineData)
      return false;
   attachToScene();
   callDataBlockOnAdd();
   if (isStatic)
   {
      mineState = Priming;
      stateTimer = 0.0f;
   }
   return true;
}

void ProximityMine::onRemove()
{
   // The script callback runs first, while the mine is still in the scene.
   callDataBlockOnRemove();
   detachFromScene();
   Parent::onRemove();
}

void ProximityMine::onDataBlockGone()
{
   // Cleared before the parent runs; tickStep, its state loop and explode all test mineData for
   // null and stop there.
   mineData = nullptr;
   Parent::onDataBlockGone();
}

bool ProximityMine::onNewDataBlock(GameBaseData* data, bool reload)
{
   // A datablock of another type gives null here, and the mine refuses it.
   mineData = dynamic_cast<ProximityMineData*>(data);
   if (!mineData || !Parent::onNewDataBlock(data, reload))
      return false;
   callDataBlockOnNewDataBlock();
   return true;
}

// --- placement -------------------------------------------------------------------------------------

void ProximityMine::setTransform(const MatrixF& matrix)
{
   SceneObject::setTransform(matrix);
   // A moved mine has to fall and settle again, so its rest is cancelled. mineState is left alone:
   // a mine that is already sensing goes on sensing at its new place.
   if (!isStatic)
   {
      isResting = false;
      restTicks = 0;
   }
   markDirtyBits(PositionMask | RotationMask | NoWarpMask);
}

// Turns the mine so that its z axis follows the normal, then drops everything that would still
// move it on screen: the blend from the last tick and the remaining warp ticks. It calls
// SceneObject::setTransform because the mine's own version would clear isResting again.
// PlacementMask then makes packUpdate send the contact, provided the state is past Landing.
void ProximityMine::settleOnSurface(const Point3F& position, const Point3F& normal)
{
   MatrixF placed;
   MathUtils::orthonormalBasisFromVector(normal, &placed);
   placed.setPosition(position + normal * mObjBox.minExtents.z);
   tickEndPosition = position;
   tickBackDelta.set(0.0f, 0.0f, 0.0f);
   warpTicksLeft = 0;
   SceneObject::setTransform(placed);
   markDirtyBits(PlacementMask);
}

// --- the state machine -----------------------------------------------------------------------------

void ProximityMine::tickStep(const Move* move)
{
   // Scripts run inside the tick and may delete the mine; the hold keeps the object valid for the
   // isDeleted() tests that follow.
   SimObjectHold hold(this);
   Parent::tickStep(move);
   if (isDeleted() || !mineData)
      return;
   // Counts down in every state. Landing ignores it, and each later state sets its own value on
   // entry.
   stateTimer -= kTickSeconds;
   // Each state that changes hands on to the next in the same tick; the states only go forward.
   for (;;)
   {
      // With armingDelay 0 a mine that has just come to rest goes from Landing through Priming to
      // Sensing in one tick. With triggerDelay 0 a triggered mine likewise goes through Fusing and
      // explodes in the tick that triggered it.
      const MineState before = mineState;
      // A script of the step may have deleted the mine or its datablock.
      if (!runState() || !mineData)
         return;
      if (mineState == before)
         return;
   }
}

bool ProximityMine::runState()
{
   switch (mineState)
   {
   case Landing:
      if (isResting)
         startLanding();
      break;
   case Priming:
      if (stateTimer <= 0.0f)
      {
         mineState = Sensing;
         // A delay of 0 means no self-trigger. FLT_MAX is so large that subtracting a tick's
         // seconds rounds back to the same value, so the timer cannot run down.
         stateTimer = mineData->autoTriggerDelay == 0.0f ? FLT_MAX : mineData->autoTriggerDelay;
      }
      break;
   case Sensing:
      sense();
      break;
   case Fusing:
      if (stateTimer <= 0.0f)
         explode();
      break;
   case Spent:
      // Clients stay in Spent without deleting anything; the mine is merely no longer drawn there.
      if (isServerObject() && stateTimer <= 0.0f)
      {
         deleteObject();
         return false;
      }
      break;
   }
   return !isDeleted();
}

void ProximityMine::startLanding()
{
   // The state must change before settleOnSurface marks the placement, as packUpdate sends none
   // while the state is Landing.
   mineState = Priming;
   stateTimer = mineData->armingDelay;
   const Point3F& p = stuckPosition;
   // Squares compared with 0.0001 mean each coordinate lies within 0.01 of zero. (0.005, 0, 0)
   // counts as unset, while (0.02, 0, 0), with a square of 0.0004, is a real contact. When unset,
   // the mine settles where it lies, with its own z axis as the normal.
   if (p.x * p.x <= 0.0001f && p.y * p.y <= 0.0001f && p.z * p.z <= 0.0001f)
   {
      stuckPosition = transformRef().getPosition();
      stuckNormal = transformRef().getColumn(2);
   }
   settleOnSurface(stuckPosition, stuckNormal);
   if (mineData->armedSequenceIndex != -1)
      playAnim(mineData->armedSequenceIndex);
   playSound(mineData->armingSound);
}

void ProximityMine::sense()
{
   const Point3F position = transformRef().getPosition();
   const F32 radius = mineData->triggerRadius;
   // A cube, not a sphere: radius 5 gives sides of 10, so its corners are about 8.7 from the mine.
   const Box3F box(position - Point3F(radius, radius, radius), position + Point3F(radius, radius, radius));
   // Falls back on the global container when the mine belongs to none.
   SceneContainer* container = getContainer() ? getContainer() : &SceneContainer::global();
   Vector<SceneObject*> found;
   container->findObjectList(box, TriggerMask, &found);
   // Watched: a trigger's script may delete objects still to be tested, or the mine.
   Vector<SimObjectPtr<SceneObject>> candidates;
   for (SceneObject* object : found)
      candidates.push_back(object);
   for (SimObjectPtr<SceneObject>& candidate : candidates)
   {
      SceneObject* object = candidate;
      if (!object || object->isDeleted())
         continue;
      if (object == mineOwner && !mineData->triggerOnOwner)
         continue;
      // Equal speed is enough: at triggerSpeed 1 an object moving at 0.9 is passed over and one at
      // 1.0 triggers. At 0 even a standing object does.
      if (mineData->triggerSpeed > object->getVelocity().len())
         continue;
      // The loop goes on after a trigger, so two players in the box give two onTriggered calls in
      // one tick. Each call sets the timer to the same triggerDelay, so the fuse doesn't grow
      // longer.
      trigger(object);
      if (isDeleted() || !mineData)
         return;
   }
   // The mine's own timer: it fuses as if triggered, with no one to name.
   if (mineState == Sensing && stateTimer <= 0.0f)
      trigger(nullptr);
}

void ProximityMine::trigger(SceneObject* target)
{
   // The armed sequence's thread is removed first, because playAnim always creates a new one and
   // overwrites mineAnim.
   if (mineAnim && shapeInst)
      shapeInst->removeThread(mineAnim);
   mineAnim = nullptr;
   mineState = Fusing;
   stateTimer = mineData->triggerDelay;
   if (mineData->triggeredSequenceIndex != -1)
      playAnim(mineData->triggeredSequenceIndex);
   playSound(mineData->triggerSound);
   // The script call comes last, since it may delete the mine or its datablock. The hold keeps the
   // target valid during the call even if the script deletes it.
   if (isServerObject() && target)
   {
      SimObjectHold holdTarget(target);
      mineData->invokeScriptOnTriggered(this, target);
   }
}

void ProximityMine::playAnim(S32 sequence)
{
   if (!shapeInst)
      return;
   mineAnim = shapeInst->newThread();
   shapeInst->startSequence(mineAnim, sequence, 0.0f);
}

void ProximityMine::playSound(SFXTrack* track)
{
   // Silent when the datablock names no sound or when no sound system exists.
   SFXSystem* system = SFXSystem::getSingleton();
   if (track && system)
      system->playOneShot(track, &getRenderTransform(), nullptr, -1.0f);
}

void ProximityMine::explode()
{
   // Makes a second explosion impossible for a spent mine. On a client both its own timer and the
   // server's blast bit lead here, and whichever comes second does nothing.
   if (mineState == Spent)
      return;
   SimObjectHold hold(this);
   // Set before the callback, so an onExplode script that calls explode() again returns at once.
   mineState = Spent;
   stateTimer = F32(sAutoDeleteTicks) * kTickSeconds;
   // Without its datablock the mine is spent with no blast and no callback.
   if (!mineData)
      return;
   const Point3F up = transformRef().getColumn(2);
   // The blast point is lifted along the mine's own up axis, not the world's: a mine on a wall
   // with offset 0.05 explodes 0.05 out from the wall.
   const Point3F at = transformRef().getPosition() + up * mineData->explosionOffset;
   if (isServerObject())
   {
      // The server creates no explosion object. It tells the script and marks the blast for
      // clients, unless the script has deleted the mine.
      mineData->invokeScriptOnExplode(this, at);
      if (!isDeleted())
         markDirtyBits(BlastMask);
      return;
   }
   ExplosionData* blast = mineData->explosion;
   if (!blast)
      return;
   Explosion* explosion = new Explosion();
   explosion->onNewDataBlock(blast, false);
   MatrixF placed;
   placed.setPosition(at);
   explosion->setTransform(placed);
   explosion->setInitialState(at, up, 1.0f);
   explosion->hitTypeMask = TriggerMask;
   // Until registration succeeds the explosion belongs to this function, which must delete it on
   // failure.
   if (!explosion->registerWithSim())
   {
      Con::errorPrintf("ProximityMine(%s)::explode: couldn't register explosion",
                       blast->getName() ? blast->getName() : "");
      delete explosion;
   }
}

// --- clients ---------------------------------------------------------------------------------------

void ProximityMine::advanceFrame(F32 seconds)
{
   SimObjectHold hold(this);
   Parent::advanceFrame(seconds);
   if (isDeleted())
      return;
   // The armed or triggered thread is advanced here by frame time; it was created by playAnim, not
   // by the parent.
   if (mineAnim && shapeInst)
      shapeInst->stepThread(seconds, mineAnim);
}

void ProximityMine::submitRenderInstances(SceneRenderState* state)
{
   if (mineState != Spent)
      Parent::submitRenderInstances(state);
}

// --- the update ------------------------------------------------------------------------------------

U32 ProximityMine::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // The parent is kept from writing its own rotation because the quaternion follows here in four
   // full floats.
   const U32 retMask = Parent::packUpdate(connection, mask & ~MineRotationMask, stream);
   if (stream->putFlag(mask & MineRotationMask))
   {
      RotationQuatF rotation;
      rotation.setFromMatrix(transformRef());
      stream->writeF32(rotation.x);
      stream->writeF32(rotation.y);
      stream->writeF32(rotation.z);
      stream->writeF32(rotation.w);
   }
   // A mine still in Landing has no contact to send; startLanding marks the placement again once
   // there is one.
   if (stream->putFlag(!isStatic && (mask & PlacementMask) && mineState > Landing))
   {
      for (U32 axis = 0; axis < 3; axis++)
         stream->writeF32(stuckPosition[axis]);
      for (U32 axis = 0; axis < 3; axis++)
         stream->writeF32(stuckNormal[axis]);
   }
   stream->putFlag((mask & BlastMask) && mineState == Spent);
   return retMask;
}

// Unlike readMineDataFloat it restores no earlier value, so a caller must stop at false and not
// use what was read.
bool ProximityMine::readMineFloat(BitStream* stream, F32& value)
{
   // A stream that ends first leaves the value alone: it stays no number and is refused.
   value = std::numeric_limits<F32>::quiet_NaN();
   stream->readF32(value);
   if (std::isfinite(value))
      return true;
   NetConnection::recordPacketError("Invalid packet ProximityMine::unpackUpdate() - value out of range");
   return false;
}

namespace
{
/// Scales the values to unit length; false (with the packet error) when they have none, or one no
/// float can hold: a correct server sends unit quaternions and normals.
bool makeUnit(F32* values, U32 count)
{
   // Summed in double: a component of 1e30 is a valid float, but its square overflows one.
   double length = 0.0;
   for (U32 i = 0; i < count; i++)
      length += double(values[i]) * double(values[i]);
   length = std::sqrt(length);
   // Written as a negated comparison so that a NaN length is refused as well. (3, 0, 4) has length
   // 5 and becomes (0.6, 0, 0.8).
   if (!(length > 1e-6) || !std::isfinite(length))
   {
      NetConnection::recordPacketError("Invalid packet ProximityMine::unpackUpdate() - value out of range");
      return false;
   }
   for (U32 i = 0; i < count; i++)
      values[i] = F32(double(values[i]) / length);
   return true;
}
} // namespace

void ProximityMine::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->getFlag())
   {
      F32 q[4];
      for (F32& value : q)
         if (!readMineFloat(stream, value))
            return;
      if (!makeUnit(q, 4))
         return;
      MatrixF turned;
      RotationQuatF(q[0], q[1], q[2], q[3]).toMatrix(&turned);
      // The quaternion carries no position, so the current one is put back into the new matrix.
      turned.setPosition(transformRef().getPosition());
      SceneObject::setTransform(turned);
   }
   if (stream->getFlag())
   {
      F32 values[6];
      for (F32& value : values)
         if (!readMineFloat(stream, value))
            return;
      if (!makeUnit(values + 3, 3))
         return;
      // Nothing is stored until all six numbers are read and the normal has unit length, so a bad
      // packet leaves the old contact in place.
      stuckPosition.set(values[0], values[1], values[2]);
      stuckNormal.set(values[3], values[4], values[5]);
      // Lets a client mine that is still in Landing leave it on its next tick; startLanding then
      // finds the contact set above.
      isResting = true;
      settleOnSurface(stuckPosition, stuckNormal);
   }
   if (stream->getFlag())
      explode();
   // Repeats onAdd's choice for a mine that the update shows to be static. The test on the state
   // keeps a mine that is already sensing, fusing or spent from being set back.
   if (isStatic && (mineState == Landing || mineState == Priming))
   {
      mineState = Priming;
      stateTimer = 0.0f;
   }
}
