// ParticleEmitterNode and its datablock: validation, replication and the per-frame emission.

#include "gameObjects/effects/particleEmitterNode.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/watchedSlot.h"
#include "core/stream/bitStream.h"
#include "gameObjects/effects/particleEmitter.h"
#include "scene/objectTypes.h"
#include "sim/netConnection.h"

#include <cmath>

// --- datablock -----------------------------------------------------------------------------------

void ParticleEmitterNodeData::clampTimeMultiple()
{
   // Written as a test for good values, so that NaN, which fails both comparisons, goes on to the
   // repair below.
   if (timeMultiple >= 0.01f && timeMultiple <= 100.0f)
      return;
   Con::warnPrintf("ParticleEmitterNodeData::onAdd(%s): timeMultiple must be between 0.01 and 100",
                   getName() ? getName() : "");
   // Values above 100 go to the top end and the rest, including zero, negatives and NaN, to the
   // bottom: 250 becomes 100, -3 becomes 0.01.
   timeMultiple = timeMultiple > 100.0f ? 100.0f : 0.01f;
}

bool ParticleEmitterNodeData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   clampTimeMultiple();
   return true;
}

void ParticleEmitterNodeData::packData(BitStream* stream)
{
   Parent::packData(stream);
   // The multiplier follows the parent's data; unpackData has to read in the same order or the
   // fields after it would be misread.
   stream->writeF32(timeMultiple);
}

void ParticleEmitterNodeData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->readF32(timeMultiple);
   // The server's range again: the emission time is scaled by it every frame.
   clampTimeMultiple();
}

// --- node ----------------------------------------------------------------------------------------

ParticleEmitterNode::ParticleEmitterNode()
{
   addNetFlags(Ghostable);
   setTypeMask(getTypeMask() | EnvironmentObjectType);
   setDefaultTypeMask(getDefaultTypeMask() | EnvironmentObjectType);
}

ParticleEmitter* ParticleEmitterNode::emitter() const
{
   return mEmitter.get();
}

bool ParticleEmitterNode::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // unpackUpdate can run before registration and leave an id whose lookup found nothing; the
   // lookup is tried once more here.
   if (!mEmitterDatablock && mEmitterDatablockId != 0)
   {
      WatchedSlot::hold(
          this, mEmitterDatablock,
          dynamic_cast<ParticleEmitterData*>(Sim::objectById(SimObjectId(mEmitterDatablockId))));
      if (!mEmitterDatablock)
         Con::errorPrintf(
             "ParticleEmitterNode::onAdd: Invalid packet, bad datablockId(mEmitterDatablock): %d",
             mEmitterDatablockId);
   }
   // A client builds its emitter now, from the datablock unpackUpdate may have stored. With a null
   // datablock none is made. The server only marks the groups it has to send.
   if (isClientObject())
      setEmitterDataBlock(mEmitterDatablock);
   else
      markDirtyBits(StateUpdateBit | EmitterUpdateBit);
   setObjBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
   updateWorldBounds();
   attachToScene();
   return true;
}

void ParticleEmitterNode::onRemove()
{
   detachFromScene();
   if (isClientObject())
   {
      // The emitter is told to go once its particles have run out, so those in flight are not cut
      // off when the node leaves.
      if (ParticleEmitter* held = mEmitter)
         held->deleteWhenEmpty();
      mEmitter = nullptr;
   }
   Parent::onRemove();
}

void ParticleEmitterNode::inspectPostApply()
{
   Parent::inspectPostApply();
   // An edit may have written the fields directly, past the setters that mark bits, so both groups
   // are sent again.
   markDirtyBits(StateUpdateBit | EmitterUpdateBit);
}

bool ParticleEmitterNode::onNewDataBlock(GameBaseData* data, bool reload)
{
   ParticleEmitterNodeData* nodeData = dynamic_cast<ParticleEmitterNodeData*>(data);
   // The type is checked before the parent sees the datablock, so one of another class is refused
   // with mNodeData unchanged.
   if (!nodeData || !Parent::onNewDataBlock(data, reload))
      return false;
   mNodeData = nodeData;
   if (isServerObject())
      callDataBlockOnNewDataBlock();
   return true;
}

void ParticleEmitterNode::onDataBlockGone()
{
   // Without node data advanceFrame returns early, so the node stops emitting instead of reading a
   // datablock that is gone.
   mNodeData = nullptr;
   Parent::onDataBlockGone();
}

void ParticleEmitterNode::setActive(bool active)
{
   mActive = active;
   markDirtyBits(StateUpdateBit);
}

void ParticleEmitterNode::setEmitterDataBlock(ParticleEmitterData* data)
{
   if (isClientObject())
   {
      // The replacement is built and registered before the old emitter is let go. If either step
      // fails, the early return keeps both the old emitter and the old datablock.
      ParticleEmitter* made = nullptr;
      if (data)
      {
         made = new ParticleEmitter();
         if (!made->onNewDataBlock(data, false) || !made->registerWithSim())
         {
            Con::warnPrintf("Could not register base emitter for particle of class: %s",
                            data->getName() ? data->getName() : data->getIdString());
            delete made;
            return;
         }
      }
      if (ParticleEmitter* old = mEmitter)
         old->deleteWhenEmpty();
      mEmitter = made;
   }
   else
      markDirtyBits(EmitterUpdateBit);
   // Holding the datablock as a watched slot lets onWatchedObjectDeleted clear the pointer. Null
   // is accepted and leaves the node without one.
   WatchedSlot::hold(this, mEmitterDatablock, data);
}

U32 ParticleEmitterNode::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->putFlag((mask & PlacementUpdateBit) != 0))
      writePlacement(stream, transformRef(), getScale());
   // Two flags are nested: the outer says the group is present, the inner that a datablock is set.
   // Outer 1 and inner 0 tells clients to drop theirs. The id travels less the first datablock id,
   // so 45 is sent as 42.
   if (stream->putFlag((mask & EmitterUpdateBit) != 0))
      if (stream->putFlag(mEmitterDatablock != nullptr))
         stream->writeIntBits(U32(S32(mEmitterDatablock->getId()) - FirstDataBlockId), DataBlockIdBits);
   if (stream->putFlag((mask & StateUpdateBit) != 0))
   {
      stream->putFlag(mActive);
      stream->writeF32(mVelocity);
   }
   return retMask;
}

void ParticleEmitterNode::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->getFlag())
   {
      MatrixF transform;
      Point3F scale;
      // A placement that is not made of numbers keeps the node where it was.
      if (readPlacement(stream, &transform, &scale) && !stream->hasError())
      {
         setScale(scale);
         setTransform(transform);
      }
   }
   if (stream->getFlag())
   {
      mEmitterDatablockId =
          stream->getFlag() ? S32(stream->readIntBits(DataBlockIdBits)) + FirstDataBlockId : 0;
      ParticleEmitterData* data =
          dynamic_cast<ParticleEmitterData*>(Sim::objectById(SimObjectId(mEmitterDatablockId)));
      // A registered node swaps emitters at once. Before registration the pointer is just stored,
      // and onAdd makes the emitter from it.
      if (isProperlyAdded())
         setEmitterDataBlock(data);
      else
         WatchedSlot::hold(this, mEmitterDatablock, data);
   }
   if (stream->getFlag())
   {
      mActive = stream->getFlag();
      F32 velocity = 0.0f;
      // Read into a local first: the bits are consumed either way, but an infinite or NaN velocity
      // leaves the old one in place.
      stream->readF32(velocity);
      if (std::isfinite(velocity))
         mVelocity = velocity;
   }
}

void ParticleEmitterNode::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   // Scale changes come through here too (with the same matrix).
   if (isServerObject())
      markDirtyBits(PlacementUpdateBit);
}

void ParticleEmitterNode::tickStep(const Move*)
{
   if (SceneObject* parent = mountParent())
   {
      MatrixF placement;
      // The mount is polled each tick. A changed placement goes through setTransform, which on the
      // server also marks it for sending.
      parent->mountPointTransform(mountNodeIndex(), getMountTransform(), &placement);
      // A mount that stands still sends nothing.
      if (placement != transformRef())
         setTransform(placement);
   }
}

void ParticleEmitterNode::onWatchedObjectDeleted(SimObject* object)
{
   // A deleted emitter datablock leaves the node without one; clients hear of it.
   if (WatchedSlot::forget(mEmitterDatablock, object) && isServerObject())
      markDirtyBits(EmitterUpdateBit);
   Parent::onWatchedObjectDeleted(object);
}

void ParticleEmitterNode::advanceFrame(F32 seconds)
{
   ParticleEmitter* held = mEmitter;
   if (!isClientObject() || !mActive || !held || !mNodeData)
      return;
   const MatrixF& transform = transformRef();
   const Point3F point = transform.getPosition();
   const Point3F axis = transform.getColumn(2);
   // Frame time becomes whole milliseconds of emission time, the fraction cut off: 0.025 s with a
   // timeMultiple of 2 gives 50.
   const U32 milliseconds = U32(seconds * mNodeData->timeMultiple * 1000.0f);
   held->emitParticles(point, point, axis, axis * mVelocity, milliseconds);
}
