// StaticShape and ScopeAlwaysShape: placement, power flag, mount following and their updates.

#include "gameObjects/staticShape.h"
#include "core/stream/bitStream.h"
#include "gameObjects/moveList.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

// Keeps a placed shape's type bits, powered flag and placement, and carries the flag and placement
// to the clients. Datablock and object updates are written and read in mirrored pairs, so a value
// added on one side needs the same place on the other. onAdd depends on the datablock that
// onNewDataBlock stored. While the shape is mounted, both the tick and the frame step recompute
// its placement from the mount.
void StaticShapeData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->putFlag(noIndividualDamage);
   stream->writeU32(dynamicType);
}

void StaticShapeData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   noIndividualDamage = stream->getFlag();
   stream->readU32(dynamicType);
}

StaticShape::StaticShape()
{
   mTypeMask |= StaticObjectType | StaticShapeObjectType;
   mDefaultTypeMask = mTypeMask;
}

bool StaticShape::onAdd()
{
   if (!Parent::onAdd() || !staticData)
      return false;
   // A dynamicType of -1 adds 0x00FFFFFF: the mask cuts off the top eight bits. The default mask
   // takes the result too, so the two agree.
   mTypeMask |= U32(staticData->dynamicType) & 0xFFFFFF;
   mDefaultTypeMask = mTypeMask;
   attachToScene();
   callDataBlockOnAdd();
   return true;
}

void StaticShape::onRemove()
{
   callDataBlockOnRemove();
   detachFromScene();
   Parent::onRemove();
}

void StaticShape::onDataBlockGone()
{
   staticData = nullptr;
   Parent::onDataBlockGone();
}

bool StaticShape::onNewDataBlock(GameBaseData* data, bool reload)
{
   // A datablock of another class gives null here and is refused.
   staticData = dynamic_cast<StaticShapeData*>(data);
   if (!staticData || !Parent::onNewDataBlock(data, reload))
      return false;
   callDataBlockOnNewDataBlock();
   return true;
}

void StaticShape::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   markDirtyBits(PositionMask);
}

void StaticShape::tickStep(const Move* move)
{
   // Keeps the object's memory valid for the whole step, since tick or a trigger may delete the
   // shape; the isDeleted tests then end the step early.
   SimObjectHold hold(this);
   tick(move);
   if (isDeleted())
      return;
   // The move's first two triggers work the images of slots 0 and 1 while the shape is intact.
   if (move && damageState == Enabled && isServerObject())
      for (S32 slot = 0; slot < 2; slot++)
      {
         setImageTrigger(slot, move->trigger[slot]);
         if (isDeleted())
            return;
      }
   // Asking hasMount resolves a mount known so far only by its persistent id.
   if (hasMount())
   {
      MatrixF placement;
      mountParent()->mountPointTransform(mountNodeIndex(), getMountTransform(), &placement);
      // Goes past StaticShape::setTransform, so following a mount does not set PositionMask on
      // every tick.
      SceneObject::setTransform(placement);
      applyRenderTransform(placement);
   }
}

void StaticShape::interpolateStep(F32 delta)
{
   if (SceneObject* mount = mountParent())
   {
      MatrixF placement;
      mount->renderMountPointTransform(mountNodeIndex(), getMountTransform(), &placement);
      applyRenderTransform(placement);
   }
}

void StaticShape::setPoweredState(const char* value)
{
   if (!isServerObject())
      return;
   // "TRUE" and "0.5" give true; "yes" gives false, because atof finds no number in it and returns
   // 0.
   powered = strcasecmp(value, "true") == 0 || std::atof(value) != 0.0;
}

U32 StaticShape::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   stream->putFlag(true);
   writePlacement(stream, transformRef(), getScale());
   stream->putFlag(powered);
   if (SceneObjectNetExtension* extension = netExtension())
      return retMask | extension->packUpdate(this, ExtensionMask, connection, mask, stream);
   return retMask;
}

void StaticShape::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->getFlag())
   {
      MatrixF transform;
      Point3F scale;
      // A placement out of range ends the read before powered and the extension, so the shape
      // keeps its former placement and flag.
      if (!readPlacement(stream, &transform, &scale))
      {
         NetConnection::recordPacketError(
             "Invalid packet StaticShape::unpackUpdate() - transform out of range");
         return;
      }
      SceneObject::setTransform(transform);
      applyRenderTransform(transform);
      setScale(scale);
   }
   powered = stream->getFlag();
   if (SceneObjectNetExtension* extension = netExtension())
      extension->unpackUpdate(this, connection, stream);
}

ScopeAlwaysShape::ScopeAlwaysShape()
{
   addNetFlags(ScopeAlways | Ghostable);
   mTypeMask |= StaticShapeObjectType;
   mDefaultTypeMask = mTypeMask;
}
