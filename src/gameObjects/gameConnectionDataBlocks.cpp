// GameConnection's datablock download and mission checksum.
//
// Server: transmitDataBlocks posts a SimDataBlockEvent for each of the first 16 datablocks the
// client lacks; each delivered event posts the one 16 places further on, and the delivery of the
// last posts connection message 6 ("all sent"). On the local connection every datablock instead
// passes through its own wire form at once, and message 6 follows.
// Client: received datablocks preload in order; message 6 queues an end marker behind them, and
// when the marker is reached the client answers with message 7 ("all loaded"), upon which the
// server raises onDataBlocksDone.

#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/simDataBlock.h"
#include "console/simEngineExports.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/gameConnectionEvents.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"

#include <cstdio>
#include <vector>

/// The host's function that replaces the script function "onDataBlockObjectReceived" of the local
/// download.
typedef void (*DataBlockReceivedHost)(U32 index, U32 total);
DefineGlobalCallbackSlot(onDataBlockObjectReceived, DataBlockReceivedHost, (U32 index, U32 total), "");

namespace
{
bool gDataBlockPreloadRetry = false;
GameConnection* gPreloadingConnection = nullptr;

/// The largest wire form the local download passes a datablock through.
const U32 kMaxLocalDataBlockBytes = 16u << 20;

void raiseDataBlockReceived(U32 index, U32 total)
{
   if (cbonDataBlockObjectReceived)
   {
      cbonDataBlockObjectReceived(index, total);
      return;
   }
   char indexText[16];
   char totalText[16];
   std::snprintf(indexText, sizeof(indexText), "%u", index);
   std::snprintf(totalText, sizeof(totalText), "%u", total);
   Con::executeFunction2("onDataBlockObjectReceived", indexText, totalText);
}

/// Packs the datablock and reads it back into itself, in a buffer that grows until the wire form
/// fits (a large datablock must not be cut short in single player).
void passThroughWireForm(SimDataBlock* data)
{
   for (U32 size = 16384; size <= kMaxLocalDataBlockBytes; size *= 2)
   {
      std::vector<U8> buffer(size);
      BitStream stream(buffer.data(), S32(size));
      data->packData(&stream);
      if (stream.hasError() || stream.getBitPosition() >= S32(size) * 8)
         continue;
      stream.setBitPosition(0);
      data->unpackData(&stream);
      return;
   }
}
} // namespace

bool GameConnection::dataBlockPreloadRetry()
{
   return gDataBlockPreloadRetry;
}

GameConnection* GameConnection::preloadingConnection()
{
   return gPreloadingConnection;
}

void GameConnection::reloadOnLocalClient(SimDataBlock* data)
{
   if (!getLocalClientConnection())
      return;
   String errorText;
   if (!data->preload(true, errorText))
   {
      Con::errorPrintf("%s", errorText.chars());
      return;
   }
   passThroughWireForm(data);
   if (data->preload(false, errorText))
      data->inspectPostApply();
   else
      Con::errorPrintf("%s", errorText.chars());
}

void GameConnection::transmitDataBlocks(S32 sequence)
{
   mDataBlockSequence = U32(sequence);
   SimDataBlockGroup* group = Sim::dataBlockGroup();
   const U32 count = group->size();

   if (this == getLocalClientConnection())
   {
      for (U32 i = 0; i < count; i++)
      {
         SimDataBlock* data = dynamic_cast<SimDataBlock*>(group->at(i));
         if (!data)
            continue;
         mMaxDataBlockKey = S32(data->getModifiedKey());
         passThroughWireForm(data);
         raiseDataBlockReceived(i, count);
         String errorText;
         data->preload(false, errorText);
      }
      mLastSentDataBlockKey = mMaxDataBlockKey;
      // Sent also when there is no datablock, so that the client always answers.
      postConnectionMessage(DataBlocksDoneMessage, mDataBlockSequence, 0);
      return;
   }

   U32 first = 0;
   while (first < count)
   {
      SimDataBlock* data = dynamic_cast<SimDataBlock*>(group->at(first));
      if (data && S32(data->getModifiedKey()) > mLastSentDataBlockKey)
         break;
      first++;
   }
   if (first == count)
   {
      postConnectionMessage(DataBlocksDoneMessage, mDataBlockSequence, 0);
      return;
   }
   mMaxDataBlockKey = mLastSentDataBlockKey;
   for (U32 i = first; i < count && i < first + SimDataBlockEvent::Window; i++)
      if (SimDataBlock* data = dynamic_cast<SimDataBlock*>(group->at(i)))
         queueNetEvent(new SimDataBlockEvent(data, i, count, mDataBlockSequence));
}

void GameConnection::applyConnectionMessage(U32 kind, U32 sequence, U32 ghostCount)
{
   if (kind == DataBlocksDoneMessage && isConnectionToServer())
   {
      mDataBlockLoadQueue.push_back(nullptr);
      mDataBlockSequence = sequence;
      if (mDataBlockLoadQueue.size() == 1)
         loadNextDataBlock(true);
   }
   else if (kind == DataBlocksLoadedMessage && !isConnectionToServer())
   {
      if (sequence == mDataBlockSequence)
         onDataBlocksDone(sequence);
   }
   Parent::applyConnectionMessage(kind, sequence, ghostCount);
}

void GameConnection::queueReceivedDataBlock(SimDataBlock* data)
{
   mDataBlockLoadQueue.push_back(data);
   if (mDataBlockLoadQueue.size() == 1)
      loadNextDataBlock(false);
}

void GameConnection::loadNextDataBlock(bool hadNewFiles)
{
   while (!mDataBlockLoadQueue.empty())
   {
      SimDataBlock* data = mDataBlockLoadQueue.first();
      if (!data)
      {
         mDataBlockLoadQueue.erase(U32(0));
         postConnectionMessage(DataBlocksLoadedMessage, mDataBlockSequence, 0);
         return;
      }

      String errorText;
      gDataBlockPreloadRetry = hadNewFiles;
      gPreloadingConnection = this;
      const bool loaded = data->preload(false, errorText);
      gPreloadingConnection = nullptr;
      gDataBlockPreloadRetry = false;
      if (loaded)
      {
         mDataBlockLoadQueue.erase(U32(0));
         mFilesRequestedForHead = false;
         hadNewFiles = true;
         continue;
      }

      if (errorText.hasNoChars())
         errorText = "Invalid packet. (object preload)";
      // The second failure of a datablock (after its files were asked for), or any failure on the
      // local connection, where no file can be fetched, ends the connection with the first text.
      if (mFilesRequestedForHead || isLocal())
      {
         const String text =
             mFilesRequestedForHead && !savedFileError().hasNoChars() ? savedFileError() : errorText;
         recordPacketError("%s", text.chars());
         return;
      }
      mFilesRequestedForHead = true;
      setSavedFileError(errorText);
      resetDownloadedFileCount();
      requestNextMissingFile();
      return;
   }
}

void GameConnection::onDownloadBatchDone()
{
   if (!mDataBlockLoadQueue.empty())
      loadNextDataBlock(downloadedFileCount() != 0);
   Parent::onDownloadBatchDone();
}

void GameConnection::setMissionCRC(U32 crc)
{
   if (isConnectionToServer())
      return;
   queueNetEvent(new SetMissionCRCEvent(crc));
}

bool GameConnection::sendSoundEvent(SFXProfile* profile, const MatrixF* transform)
{
   if (!profile)
      return false;
   // The wire names a profile by its datablock id: one made with "new" has none the client knows,
   // and clamped into the range it would play some other sound.
   const SimObjectId id = profile->getId();
   if (id < Sim::DataBlockObjectIdFirst || id > Sim::DataBlockObjectIdLast)
   {
      Con::errorPrintf("GameConnection::sendSoundEvent - '%s' is no datablock: the client cannot be told of it",
                       profile->getName() ? profile->getName() : profile->getIdString());
      return false;
   }
   if (!transform)
   {
      queueNetEvent(new Sim2DAudioEvent(profile));
      return true;
   }
   if (GameBase* control = mControlObject)
   {
      SFXDescription* description = profile->getDescription();
      const F32 maxDistance = description ? description->mMaxDistance : 0.0f;
      const Point3F offset = transform->getPosition() - control->transformRef().getPosition();
      if (!(offset.len() < maxDistance))
         return true;
   }
   queueNetEvent(new Sim3DAudioEvent(profile, transform));
   return true;
}
