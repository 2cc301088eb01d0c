/*
 * Keeps one zone space connected to its neighbours and carries its group number through console
 * fields and network updates. The zone manager drives it: registerObject runs when an object has
 * been linked into this space's zones, unregisterObject when it is taken out, and these calls
 * build the occluder and connection lists. traverseConnectedZones later follows those connections.
 * A changed group alters connections only after the manager works off the change queued with
 * notifyObjectChanged.
 */
#include "scene/zones/sceneZoneSpace.h"

#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "core/util/consoleSeam.h"
#include "scene/zones/sceneTraversalState.h"
#include "scene/zones/sceneZoneSpaceManager.h"

#include <cstdlib>

IMPLEMENT_CO_NETOBJECT_V1(SceneZoneSpace);

SceneZoneSpace::SceneZoneSpace() {}

SceneZoneSpace::~SceneZoneSpace()
{
   disconnectAllZoneSpaces();
}

void SceneZoneSpace::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SceneZoneSpace);
   beginFieldGroup("Zoning");
   registerFieldWithAccessors("zoneGroup", TypeS32, Offset(mZoneGroup, SceneZoneSpace), setFieldZoneGroup,
                              defaultFieldGetFn, "ID of group the zone is part of.");
   endFieldGroup("Zoning");
   Parent::initPersistFields();
}

bool SceneZoneSpace::setFieldZoneGroup(void* object, void* address, const char* index, const char* value)
{
   SceneZoneSpace* space = static_cast<SceneZoneSpace*>(static_cast<ConsoleObject*>(object));
   // A null value counts as 0, and strtol also yields 0 for text without a leading number.
   space->setZoneGroup(S32(std::strtol(value ? value : "0", nullptr, 10)));
   return false;
}

void SceneZoneSpace::setZoneGroup(S32 group)
{
   if (group == mZoneGroup)
      return;
   mZoneGroup = group;
   markDirtyBits(ZoneGroupMask);
   // Connections depend on the group, so the space has to be linked again. Without a manager there
   // is nothing to redo yet.
   if (mManager)
      mManager->notifyObjectChanged(this);
}

bool SceneZoneSpace::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   if (!Parent::shouldWriteField(fieldName, value))
      return false;
   // Group 0 is the member's initial value, so leaving it out of the written fields loses nothing.
   return !(std::strcmp(fieldName, "zoneGroup") == 0 && mZoneGroup == 0);
}

U32 SceneZoneSpace::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 remaining = Parent::packUpdate(connection, mask, stream);
   // unpackUpdate must read the flag and then the 32 bits in this same order. The casts to U32 and
   // back preserve negative groups.
   if (stream->putFlag((mask & ZoneGroupMask) != 0))
      stream->writeIntBits(U32(mZoneGroup), 32);
   return remaining;
}

void SceneZoneSpace::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->getFlag())
      return;
   const S32 group = S32(stream->readIntBits(32));
   if (stream->hasError() || group == mZoneGroup)
      return;
   // Stored directly, not through setZoneGroup, so that a received value does not mark dirty bits
   // on this side.
   mZoneGroup = group;
   if (mManager)
      mManager->notifyObjectChanged(this);
}

void SceneZoneSpace::beforeSceneRemove()
{
   disconnectAllZoneSpaces();
   Parent::beforeSceneRemove();
}

void SceneZoneSpace::disconnectAllZoneSpaces()
{
   // Empties this side only; a neighbour's pointer back to this space goes away through
   // unregisterObject.
   mConnections.clear();
}

void SceneZoneSpace::traverseConnectedZones(SceneTraversalState* state)
{
   // A space may be disconnected while the walk runs; walk a copy.
   Vector<SceneZoneSpace*> connections = mConnections;
   for (SceneZoneSpace* space : connections)
      space->traverseZones(state);
}

bool SceneZoneSpace::overlapsZoneSpace(SceneZoneSpace* space)
{
   Vector<U32> zones;
   // Only the zone ids count here; the returned flag about reaching beyond them is ignored.
   space->getOverlappingZones(getWorldBox(), zones);
   return !zones.empty();
}

void SceneZoneSpace::registerObject(SceneObject* object, const U32* zones, U32 count)
{
   if (object->getObjectFlags() & OccluderFlag)
      mOccluders.push_back(object);

   SceneZoneSpace* space = dynamic_cast<SceneZoneSpace*>(object);
   if (!space || space == this || !mManager || mZoneRangeStart == 0)
      return;
   bool connect;
   // A zone and a portal connect whenever they overlap. Two of the same kind also need one shared
   // non-zero group: 3 and 3 connect, 0 and 0 do not.
   if (space->isZone() != isZone())
      connect = overlapsZoneSpace(space);
   else
      connect = mZoneGroup != 0 && space->getZoneGroup() == mZoneGroup && overlapsZoneSpace(space);
   if (connect)
   {
      connectZoneSpace(space);
      // Traversal goes both ways through a connection.
      space->connectZoneSpace(this);
   }
}

void SceneZoneSpace::unregisterObject(SceneObject* object)
{
   mOccluders.remove(object);
   if (SceneZoneSpace* space = dynamic_cast<SceneZoneSpace*>(object))
   {
      disconnectZoneSpace(space);
      space->disconnectZoneSpace(this);
   }
}

void SceneZoneSpace::connectZoneSpace(SceneZoneSpace* space)
{
   // Two spaces may each register the other, and each time both sides are connected, so duplicates
   // are filtered here.
   if (!mConnections.contains(space))
      mConnections.insert(0, space);
}

void SceneZoneSpace::disconnectZoneSpace(SceneZoneSpace* space)
{
   mConnections.remove(space);
}

void SceneZoneSpace::dumpZoneState(bool updateFirst)
{
   if (!mManager)
      return;
   if (updateFirst)
      mManager->updateZoningInArea(getWorldBox());
   Con::normalPrintf("====== Zones in: %s =====", describeForDebug().chars());
   for (SceneZoneSpace* space : mConnections)
      Con::normalPrintf("Connected to: %s", space->describeForDebug().chars());
   for (U32 i = 0; i < mZoneCount; i++)
   {
      const U32 zone = U32(mZoneRangeStart) + i;
      Con::normalPrintf("--- Zone %i", S32(zone));
      Vector<SceneObject*> objects;
      mManager->getZoneObjects(zone, objects);
      for (SceneObject* object : objects)
         Con::normalPrintf("%s", object->describeForDebug().chars());
   }
}
