/*
 * Sends datablocks, the mission checksum and one-shot sounds from a server to a client as net
 * events. On the sending side pack writes a body; on the receiving side unpack reads the same
 * fields in the same order and applyOnReceiver then acts on them. For datablocks, onDeliveryResult
 * also runs on the sender and queues the datablock one window ahead, so the download feeds itself
 * until the group is exhausted. Version keys kept on the connection decide whether a datablock's
 * contents travel at all.
 */
#include "gameObjects/gameConnectionEvents.h"

#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/simDataBlock.h"
#include "core/stream/bitStream.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "math/mQuat.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSystem.h"

#include <algorithm>
#include <cmath>

#include <cstdio>

IMPLEMENT_CONOBJECT_FULL(SimDataBlockEvent, 1, AbstractClassRep::NetClassTypeEvent,
                         NetEvent::DirectionServerToClient, "Game Networking", "");
IMPLEMENT_CO_NETEVENT_V1(SetMissionCRCEvent, NetEvent::DirectionServerToClient);
IMPLEMENT_CO_NETEVENT_V1(Sim2DAudioEvent, NetEvent::DirectionServerToClient);
IMPLEMENT_CO_NETEVENT_V1(Sim3DAudioEvent, NetEvent::DirectionServerToClient);
DefineNetEventCreateExport(Sim2DAudioEvent);
DefineNetEventCreateExport(Sim3DAudioEvent);
DefineNetEventCreateExport(SimDataBlockEvent);
DefineNetEventCreateExport(SetMissionCRCEvent);
ConsoleDocClass(
    SimDataBlockEvent,
    "@brief Carries one datablock of the download from the server to a client, which registers it "
    "under the server's id.\n");
ConsoleDocClass(SetMissionCRCEvent,
                "@brief Carries the mission's checksum from the server to the client's connection.\n");

namespace
{
const char* const kInvalidDataBlockPacket = "Invalid packet in SimDataBlockEvent::unpack()";

SFXProfile* profileById(S32 id)
{
   // An unused id and an object of another class both end as null, which playOnce and isOriented
   // accept.
   return dynamic_cast<SFXProfile*>(Sim::objectById(SimObjectId(id)));
}

/// Writes a profile's id in the datablock range (an id outside it travels as the first id, which
/// names no profile on a well-formed client).
void writeProfileId(BitStream* stream, S32 id)
{
   // With 10 id bits, id 3 travels as 0 and id 1026 as 1023. An event made without a profile has
   // id 0, whose offset of -3 is clamped to 0.
   const S32 offset = id - GameBase::FirstDataBlockId;
   stream->writeIntBits(U32(std::clamp(offset, 0, (1 << GameBase::DataBlockIdBits) - 1)),
                        GameBase::DataBlockIdBits);
}

void playOnce(SFXProfile* profile, const MatrixF* transform)
{
   // A null profile is normal here: the receiver may not hold the id that was sent. The sound is
   // then dropped silently, as it is without a sound system.
   if (!profile)
      return;
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->playOneShot(profile, transform, nullptr, -1.0f);
}

/// Whether the profile's description has a cone.
bool isOriented(SFXProfile* profile)
{
   SFXDescription* description = profile ? profile->getDescription() : nullptr;
   // One nonzero angle is enough. Without a profile or description the sound counts as not
   // oriented, and no rotation is sent.
   return description && (description->mConeInsideAngle != 0 || description->mConeOutsideAngle != 0);
}
} // namespace

// --- SimDataBlockEvent ---------------------------------------------------------------------------------

SimDataBlockEvent::SimDataBlockEvent(SimDataBlock* data, U32 index, U32 total, U32 missionSequence)
    : mId(data ? S32(data->getId()) : 0), mIndex(index), mTotal(total), mMissionSequence(missionSequence)
{
}

SimDataBlockEvent::~SimDataBlockEvent()
{
   // Frees a datablock that unpack created but that was never registered, for instance after a
   // packet error. A reused datablock belongs to the sim and is left alone.
   if (mOwnsObject)
      delete mObject;
}

void SimDataBlockEvent::packBody(NetConnection* connection, BitStream* stream, SimDataBlock* data)
{
   // Class ids are numbered per class group, so both ends must use the connection's group. The
   // order of the writes below has to match the reads in unpack.
   const U32 group = connection->netClassGroup();
   stream->writeIntBits(U32(mId - GameBase::FirstDataBlockId), GameBase::DataBlockIdBits);
   stream->putNetClassId(U32(data->getOwnClassRep()->mClassId[group]),
                         AbstractClassRep::NetClassTypeDataBlock, group);
   // An index needs one bit less than a total: with 1024 datablocks the last index is 1023, which
   // fits 10 bits, while the total of 1024 needs 11.
   stream->writeIntBits(mIndex, 10);
   stream->writeIntBits(mTotal, 11);
   data->packData(stream);
}

void SimDataBlockEvent::pack(NetConnection* connection, BitStream* stream)
{
   GameConnection* game = dynamic_cast<GameConnection*>(connection);
   // The event keeps only the id, so a datablock deleted while the event was queued is found
   // missing here and goes out as absent instead of through a stale pointer.
   SimDataBlock* data = dynamic_cast<SimDataBlock*>(Sim::objectById(SimObjectId(mId)));
   // The test is strict: with a last sent key of 7, a datablock of key 7 is skipped and one of key
   // 8 is sent.
   const bool present = game && data && game->mLastSentDataBlockKey < S32(data->getModifiedKey());
   if (!stream->putFlag(present))
      return;
   // The highest key is only collected here. It becomes the last sent key once the final event is
   // delivered; raising that key at once would make later datablocks with lower keys look already
   // sent.
   if (S32(data->getModifiedKey()) > game->mMaxDataBlockKey)
      game->mMaxDataBlockKey = S32(data->getModifiedKey());
   packBody(connection, stream, data);
}

void SimDataBlockEvent::writeForDemo(NetConnection* connection, BitStream* stream)
{
   // Writes the datablock this event has read, without the version test of pack. applyOnReceiver
   // clears mObject when it registers a new datablock, so the event has to be written before it is
   // applied.
   if (stream->putFlag(mProcess && mObject))
      packBody(connection, stream, mObject);
}

void SimDataBlockEvent::unpack(NetConnection* connection, BitStream* stream)
{
   // An absent datablock leaves mProcess false, which turns applyOnReceiver into a no-op.
   if (!stream->getFlag())
      return;
   mProcess = true;
   mId = S32(stream->readIntBits(GameBase::DataBlockIdBits)) + GameBase::FirstDataBlockId;
   const U32 group = connection->netClassGroup();
   const S32 classId = stream->getNetClassId(AbstractClassRep::NetClassTypeDataBlock, group);
   mIndex = stream->readIntBits(10);
   mTotal = stream->readIntBits(11);
   AbstractClassRep* rep =
       classId >= 0 ? AbstractClassRep::classAt(group, AbstractClassRep::NetClassTypeDataBlock, U32(classId))
                    : nullptr;

   SimObject* existing = Sim::objectById(SimObjectId(mId));
   if (existing)
   {
      // Only a datablock may be replaced or reused: any other object that holds the id stays.
      SimDataBlock* existingData = dynamic_cast<SimDataBlock*>(existing);
      if (!existingData)
      {
         NetConnection::recordPacketError("%s", kInvalidDataBlockPacket);
         return;
      }
      // Reuse keeps the object's address and registration; its fields are overwritten in place by
      // unpackData below.
      if (!rep || rep->isClassNamed(existing->getClassName()))
         mObject = existingData;
      else
      {
         Con::warnPrintf(
             "A '%s' datablock with id: %d already existed. Clobbering it with new '%s' datablock "
             "from server.",
             existing->getClassName(), mId, rep->getClassName());
         // The old object has to give up the id before applyOnReceiver can register the new one
         // under it. mObject is still null, so the creation below follows.
         existing->deleteObject();
      }
   }
   if (!mObject)
   {
      ConsoleObject* created = rep ? rep->create() : nullptr;
      mObject = dynamic_cast<SimDataBlock*>(created);
      if (!mObject)
      {
         // The class may have produced something that is no datablock; it is deleted here because
         // nothing else refers to it. Deleting null does nothing.
         delete created;
         NetConnection::recordPacketError("%s", kInvalidDataBlockPacket);
         return;
      }
      mOwnsObject = true;
   }
   mObject->unpackData(stream);
   // The object stays with the event even after an error, so callers must check for a packet error
   // before applying it, as loadDemoStartState does.
   if (stream->hasError())
      NetConnection::recordPacketError("%s", kInvalidDataBlockPacket);
}

void SimDataBlockEvent::applyOnReceiver(NetConnection* connection)
{
   if (!mProcess || !mObject)
      return;
   char index[16];
   char total[16];
   std::snprintf(index, sizeof(index), "%u", mIndex);
   std::snprintf(total, sizeof(total), "%u", mTotal);
   // The script callback runs before registration, so a new datablock cannot yet be found by its
   // id from there.
   Con::executeFunction2("onDataBlockObjectReceived", index, total);

   if (mObject->isProperlyAdded())
   {
      // A datablock the client had already: only its preload runs again.
      String errorText;
      mObject->preload(false, errorText);
      return;
   }
   GameConnection* game = dynamic_cast<GameConnection*>(connection);
   // When registration fails mOwnsObject is still true, and the destructor frees the datablock.
   if (!game || !mObject->registerWithSimAsId(SimObjectId(mId)))
      return;
   SimDataBlock* data = mObject;
   // From here the sim holds the datablock. Both members are cleared so that the destructor cannot
   // delete a registered object.
   mOwnsObject = false;
   mObject = nullptr;
   game->addObject(data);
   game->queueReceivedDataBlock(data);
}

void SimDataBlockEvent::onDeliveryResult(NetConnection* connection, bool)
{
   GameConnection* game = dynamic_cast<GameConnection*>(connection);
   // A differing sequence means the event belongs to another download, which must neither advance
   // nor complete the current one.
   if (!game || game->isDeleted() || game->isRemoved() || game->mDataBlockSequence != mMissionSequence)
      return;
   SimDataBlockGroup* group = Sim::dataBlockGroup();
   const U32 count = group->size();
   // The zero test keeps count - 1 from wrapping. Only the last index commits the collected key
   // and announces the end of the download.
   if (count != 0 && mIndex == count - 1)
   {
      game->mLastSentDataBlockKey = game->mMaxDataBlockKey;
      game->postConnectionMessage(GameConnection::DataBlocksDoneMessage, game->mDataBlockSequence, 0);
   }
   // Each event queues the one 16 places on. With 40 datablocks, index 0 queues 16 and index 23
   // queues 39; from index 24 on nothing is left to queue.
   if (count > mIndex + Window)
   {
      SimDataBlock* next = dynamic_cast<SimDataBlock*>(group->at(mIndex + Window));
      if (next)
         game->queueNetEvent(new SimDataBlockEvent(next, mIndex + Window, count, mMissionSequence));
   }
}

// --- SetMissionCRCEvent --------------------------------------------------------------------------------

void SetMissionCRCEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeU32(mCrc);
}

void SetMissionCRCEvent::unpack(NetConnection*, BitStream* stream)
{
   stream->readU32(mCrc);
}

void SetMissionCRCEvent::applyOnReceiver(NetConnection* connection)
{
   if (GameConnection* game = dynamic_cast<GameConnection*>(connection))
      game->mMissionCRC = mCrc;
}

// --- Sim2DAudioEvent -----------------------------------------------------------------------------------

Sim2DAudioEvent::Sim2DAudioEvent(SFXProfile* profile)
    : mProfileId(profile ? S32(profile->getId()) : 0), mProfile(profile)
{
}

void Sim2DAudioEvent::pack(NetConnection*, BitStream* stream)
{
   writeProfileId(stream, mProfileId);
}

void Sim2DAudioEvent::unpack(NetConnection*, BitStream* stream)
{
   mProfileId = S32(stream->readIntBits(GameBase::DataBlockIdBits)) + GameBase::FirstDataBlockId;
   // The lookup happens on arrival, so the profile must already be registered on the client;
   // otherwise the event plays nothing.
   mProfile = profileById(mProfileId);
}

void Sim2DAudioEvent::applyOnReceiver(NetConnection*)
{
   playOnce(mProfile, nullptr);
}

// --- Sim3DAudioEvent -----------------------------------------------------------------------------------

Sim3DAudioEvent::Sim3DAudioEvent(SFXProfile* profile, const MatrixF* transform)
    : mProfileId(profile ? S32(profile->getId()) : 0), mProfile(profile)
{
   // Without a transform the identity stays, which places the sound at the world origin.
   if (transform)
      mTransform = *transform;
}

void Sim3DAudioEvent::pack(NetConnection*, BitStream* stream)
{
   writeProfileId(stream, mProfileId);
   // The profile is looked up by id again, so one deleted since the event was made is not touched.
   if (stream->putFlag(isOriented(profileById(mProfileId))))
   {
      RotationQuatF rotation;
      rotation.setFromMatrix(mTransform);
      // Only a unit quaternion lets the receiver rebuild w from x, y and z; the flag below
      // supplies the sign that the square root loses.
      rotation.normalizeInPlace();
      stream->writeSignedFloat(rotation.x, 8);
      stream->writeSignedFloat(rotation.y, 8);
      stream->writeSignedFloat(rotation.z, 8);
      stream->putFlag(rotation.w < 0.0f);
   }
   stream->putPackedPoint(mTransform.getPosition(), 0.5f);
}

void Sim3DAudioEvent::unpack(NetConnection*, BitStream* stream)
{
   mProfileId = S32(stream->readIntBits(GameBase::DataBlockIdBits)) + GameBase::FirstDataBlockId;
   mProfile = profileById(mProfileId);
   // An event without rotation carries a position only, so the rest of the matrix has to start
   // from the identity.
   mTransform = MatrixF::Identity;
   if (stream->getFlag())
   {
      RotationQuatF rotation;
      rotation.x = stream->readSignedFloat(8);
      rotation.y = stream->readSignedFloat(8);
      rotation.z = stream->readSignedFloat(8);
      const F32 sum = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z;
      // For x = 0.6 and y = z = 0 the sum is 0.36 and w is 0.8. Rounding to 8 bits can push the
      // sum above 1, and the limit keeps the square root from yielding NaN.
      rotation.w = std::sqrt(1.0f - std::min(1.0f, sum));
      if (stream->getFlag())
         rotation.w = -rotation.w;
      rotation.toMatrix(&mTransform);
   }
   Point3F position;
   stream->getPackedPoint(&position, 0.5f);
   // One component that is not finite discards the whole position, so the sound system never
   // receives NaN or infinity from the packet.
   if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
      position = Point3F(0.0f, 0.0f, 0.0f);
   mTransform.setPosition(position);
}

void Sim3DAudioEvent::applyOnReceiver(NetConnection*)
{
   playOnce(mProfile, &mTransform);
}
