// GameConnection's demos. The start state a client connection writes after the net layer's header
// (a bit stream):
//    for each datablock id 3..1026 that names a datablock: 1, the datablock as its event packs it;
//    0; first person (8 bits); camera position and speed (F32 each); "$Client::MissionFile";
//    the move list's start block; for each dynamic field named "demo..." (any letter case): 1, the
//    name after "demo", the value; 0; the net layer's start state; the control object's ghost index
//    (U32, all bits set for none) [its control state]; the camera object's ghost index [its control
//    state unless it is the control object].
// Blocks of type 2 are moves of 68 bytes.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/simDataBlock.h"
#include "console/simEvents.h"
#include "console/simFieldDictionary.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/gameConnectionEvents.h"
#include "gameObjects/moveList.h"
#include "platform/platformTime.h"

#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
const U32 kNoGhost = 0xFFFFFFFFu;
const U32 kMaxDemoPath = 1024;
} // namespace

bool GameConnection::startRecording(const char* fileName)
{
   char path[kMaxDemoPath];
   if (!Con::expandRelativeScriptPath(path, sizeof(path), fileName))
      std::snprintf(path, sizeof(path), "%s", fileName);
   if (!startDemoRecording(path))
      return false;
   mLastControlRefreshTime = Platform::virtualMillis();
   return true;
}

void GameConnection::saveDemoStartState(BitStream* stream)
{
   for (S32 id = GameBase::FirstDataBlockId;
        id < GameBase::FirstDataBlockId + (1 << GameBase::DataBlockIdBits); id++)
   {
      SimDataBlock* data = dynamic_cast<SimDataBlock*>(Sim::objectById(SimObjectId(id)));
      if (!data)
         continue;
      stream->putFlag(true);
      // The recording client has been sent nothing of its own: every datablock is present.
      const S32 lastSent = mLastSentDataBlockKey;
      mLastSentDataBlockKey = -1;
      SimDataBlockEvent event(data);
      event.pack(this, stream);
      mLastSentDataBlockKey = lastSent;
   }
   stream->putFlag(false);
   stream->writeIntBits(mFirstPerson ? 1 : 0, 8);
   stream->writeF32(mCameraPosition);
   stream->writeF32(mCameraSpeed);
   stream->writePackedString(Con::readVariable("$Client::MissionFile"), 255);
   mMoveList->writeRecordingState(stream);

   for (SimFieldDictionaryCursor cursor(getFieldDictionary()); cursor.current(); cursor.next())
   {
      const SimFieldDictionary::Entry* entry = cursor.current();
      if (!entry->slotName || strncasecmp(entry->slotName, "demo", 4) != 0)
         continue;
      stream->putFlag(true);
      stream->writePackedString(entry->slotName + 4, 255);
      stream->writePackedString(entry->value() ? entry->value() : "", 255);
   }
   stream->putFlag(false);

   Parent::saveDemoStartState(stream);

   GameBase* control = mControlObject;
   const S32 controlIndex = control ? ghostIndexOf(control) : -1;
   stream->writeU32(controlIndex >= 0 ? U32(controlIndex) : kNoGhost);
   if (controlIndex >= 0)
      control->writeControlState(this, stream);
   GameBase* camera = mCameraObject;
   const S32 cameraIndex = camera ? ghostIndexOf(camera) : -1;
   stream->writeU32(cameraIndex >= 0 ? U32(cameraIndex) : kNoGhost);
   if (cameraIndex >= 0 && cameraIndex != controlIndex)
      camera->writeControlState(this, stream);
}

bool GameConnection::loadDemoStartState(BitStream* stream)
{
   while (stream->getFlag())
   {
      SimDataBlockEvent event;
      event.incRefCount();
      event.unpack(this, stream);
      if (stream->hasError() || hasPacketError())
         return false;
      event.applyOnReceiver(this);
   }
   // Each pass either empties the queue or records why it stopped.
   while (!mDataBlockLoadQueue.empty())
   {
      const U32 before = mDataBlockLoadQueue.size();
      loadNextDataBlock(false);
      if (hasPacketError() || mDataBlockLoadQueue.size() == before)
         return false;
   }

   mFirstPerson = stream->readIntBits(8) != 0;
   stream->readF32(mCameraPosition);
   stream->readF32(mCameraSpeed);
   if (!std::isfinite(mCameraPosition) || !std::isfinite(mCameraSpeed))
      return false;
   mCameraPosition = std::clamp(mCameraPosition, 0.0f, 1.0f);
   char text[256];
   stream->readPackedString(text);
   Con::writeVariable("$Client::MissionFile", text);
   if (!mMoveList->readRecordingState(stream))
      return false;

   while (stream->getFlag())
   {
      char name[256];
      char value[256];
      stream->readPackedString(name);
      stream->readPackedString(value);
      if (stream->hasError())
         return false;
      const std::string field = std::string("demo") + name;
      storeFieldValue(gInternTable->intern(field.c_str()), nullptr, value);
   }

   if (!Parent::loadDemoStartState(stream))
      return false;

   U32 controlIndex = kNoGhost;
   stream->readU32(controlIndex);
   if (controlIndex != kNoGhost)
   {
      GameBase* control = dynamic_cast<GameBase*>(localGhostAt(S32(controlIndex)));
      if (!control)
         return false;
      setControlObject(control);
      control->readControlState(this, stream);
      if (hasPacketError())
         return false;
   }
   U32 cameraIndex = kNoGhost;
   stream->readU32(cameraIndex);
   if (cameraIndex != kNoGhost && cameraIndex != controlIndex)
   {
      GameBase* camera = dynamic_cast<GameBase*>(localGhostAt(S32(cameraIndex)));
      if (!camera)
         return false;
      setCameraObject(camera);
      camera->readControlState(this, stream);
   }
   // A control state refused for a float that is no number stops before the stream's end: the
   // stream itself shows no error.
   return !stream->hasError() && !hasPacketError();
}

bool GameConnection::playDemo(const char* fileName)
{
   char path[kMaxDemoPath];
   if (!Con::expandRelativeScriptPath(path, sizeof(path), fileName))
      std::snprintf(path, sizeof(path), "%s", fileName);
   SimObjectPtr<GameConnection> alive(this);
   reportConnectionEstablished(true);
   if (alive.isNull())
      return false;
   registerEstablished();
   if (!openDemoPlayback(path))
   {
      Con::normalPrintf("Unable to open demo file %s.", path);
      if (!alive.isNull())
         deleteObject();
      return false;
   }
   return true;
}

void GameConnection::handleDemoBlock(U32 type, U32 size, const void* data)
{
   if (type != MoveDemoBlock)
   {
      Parent::handleDemoBlock(type, size, data);
      return;
   }
   // A move block of another size is damage: the playback ends there.
   if (size != Move::RecordBytes)
   {
      onDemoPlaybackEnded();
      deleteObject();
      return;
   }
   Move move;
   move.readRecord(static_cast<const U8*>(data));
   mMoveList->appendMove(move);
   if (isRecordingDemo())
      recordDemoBlock(MoveDemoBlock, size, data);
}

void GameConnection::onDemoPlaybackEnded()
{
   const char* argv[] = {"demoPlaybackComplete"};
   Sim::queueEvent(Sim::rootGroup(), new SimConsoleEvent(1, argv, false), Sim::currentTime());
}
