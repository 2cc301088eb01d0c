/*
 * Runs the game's part of connecting, from the request a client writes to the callbacks that end a
 * connection. The client composes a request, the server checks it and asks a script for its
 * verdict, and the accept carries the protocol back. Once established, the two ends take different
 * roles: the server ghosts objects to the client and joins the connection to the client group,
 * while the client becomes the process's connection to the server. Failures on the server end are
 * stored as a disconnect reason, which onRemove later sends and hands to onDrop. Hooks installed
 * at start-up let the scene and lighting find the connection.
 */
#include "gameObjects/gameConnection.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/moveList.h"
#include "gameObjects/player/player.h"
#include "lighting/common/sceneLighting.h"
#include "scene/sceneManager.h"

#include <cstring>

// This is both the default identity of a request and the text the server compares it with, so
// changing it makes the server refuse clients that send the old string.
const char* const GameConnection::GameString = "Velmora2";
// While this stays 0, any silence longer than 0 ms counts as lag in checkLagging.
S32 GameConnection::lagThresholdMs = 0;

namespace
{
/// What the scene and the lighting ask of the connection to the server.
SceneObject* controlObjectOfServerConnection()
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   return connection ? connection->getControlObject() : nullptr;
}

/// Only a player control object is drawn when the view's culling left it out.
SceneObject* playerControlOfServerConnection()
{
   return dynamic_cast<Player*>(controlObjectOfServerConnection());
}

// Without a connection the outputs are left untouched, so the caller must test the result before
// using them.
bool lightingConnection(SimGroup** group, U32* missionCrc)
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   if (!connection)
      return false;
   *group = connection;
   *missionCrc = connection->missionCRC();
   return true;
}

// The constructor of the static object below installs the hooks during static initialisation, so
// no set-up call is needed.
struct SceneHookInstaller
{
   SceneHookInstaller()
   {
      SceneManager::setControlObjectQuery(controlObjectOfServerConnection);
      SceneManager::setRenderedControlQuery(playerControlOfServerConnection);
      SceneLighting::connectionHook = lightingConnection;
   }
} gSceneHookInstaller;

/// Equal texts, compared without an early exit so that the time taken says nothing about where
/// two passwords differ.
bool constantTimeEquals(const char* a, const char* b)
{
   const size_t lengthA = std::strlen(a);
   const size_t lengthB = std::strlen(b);
   const size_t length = lengthA > lengthB ? lengthA : lengthB;
   // Unequal lengths start the result at 1. For "ab" against "abc" the loop still runs three
   // rounds, the last comparing 0 with 'c'. Differences are only ever or-ed in, so a later match
   // cannot clear an earlier mismatch.
   volatile U8 difference = lengthA == lengthB ? 0 : 1;
   for (size_t i = 0; i < length; i++)
   {
      const U8 byteA = i < lengthA ? U8(a[i]) : 0;
      const U8 byteB = i < lengthB ? U8(b[i]) : 0;
      difference = U8(difference | (byteA ^ byteB));
   }
   return difference == 0;
}
} // namespace

// The move list receives the connection while it is still being constructed, and is destroyed with
// it.
GameConnection::GameConnection() : mMoveList(std::make_unique<StdMoveList>(this)) {}

// Defined here rather than in the header because destroying the unique_ptr needs the complete
// MoveList type, which the header only forward-declares.
GameConnection::~GameConnection()
{
   // The load queue owns nothing: received datablocks belong to the connection's group.
   mDataBlockLoadQueue.clear();
}

// Null comes back both when there is no connection and when the current one is not a
// GameConnection.
GameConnection* GameConnection::getConnectionToServer()
{
   return dynamic_cast<GameConnection*>(NetConnection::connectionToServer());
}

GameConnection* GameConnection::getLocalClientConnection()
{
   return dynamic_cast<GameConnection*>(NetConnection::localClientConnection());
}

// --- handshake ---------------------------------------------------------------------------------------

void GameConnection::setJoinPassword(const char* password)
{
   mJoinPassword = password ? password : "";
}

void GameConnection::setConnectArgs(U32 count, const char* const* args)
{
   mConnectArgs.clear();
   for (U32 i = 0; i < count; i++)
   {
      // A null argument becomes an empty string, so the ones after it keep their positions.
      mConnectArgs.push_back(args[i] ? args[i] : "");
      // The connect request carries 255 characters of each: the caller is told of a longer one.
      if (mConnectArgs.back().size() > 255)
         Con::warnPrintf(
             "GameConnection::setConnectArgs - argument %u has %u characters; the server gets the "
             "first 255",
             i, U32(mConnectArgs.back().size()));
   }
}

void GameConnection::setDisconnectReason(const char* reason)
{
   // strncpy writes no terminator when the text fills all 255 characters, so the last byte of the
   // 256-byte buffer is set by hand.
   std::strncpy(mDisconnectReason, reason ? reason : "", MaxDisconnectReason);
   mDisconnectReason[MaxDisconnectReason] = 0;
}

// The fields have no tags, so checkConnectRequest must read them in exactly this order and with
// the same types. Any change here needs its counterpart there.
void GameConnection::composeConnectRequest(BitStream* stream)
{
   Parent::composeConnectRequest(stream);
   stream->writePackedString(mRequestGameString.c_str(), 255);
   stream->writeU32(mRequestCurrentProtocol);
   stream->writeU32(mRequestMinimumProtocol);
   stream->writePackedString(mJoinPassword.c_str(), 255);
   stream->writeU32(U32(mConnectArgs.size()));
   for (const std::string& arg : mConnectArgs)
      stream->writePackedString(arg.c_str(), 255);
}

// Checks run in the order the fields arrive, and the first failure sets the error text and stops.
// The script is asked last, so it sees only requests that passed the built-in checks.
bool GameConnection::checkConnectRequest(BitStream* stream, const char** errorText)
{
   if (!Parent::checkConnectRequest(stream, errorText))
      return false;

   char gameString[256] = "";
   stream->readPackedString(gameString);
   if (std::strcmp(gameString, GameString) != 0)
   {
      *errorText = "CHR_GAME";
      return false;
   }

   U32 currentProtocol = 0;
   U32 minProtocol = 0;
   char password[256] = "";
   stream->readU32(currentProtocol);
   stream->readU32(minProtocol);
   stream->readPackedString(password);
   // With both server constants at 12, a client offering current 11 is refused as too old and one
   // whose minimum is 13 as too new. A client with current 13 and minimum 12 passes and is run at
   // 12.
   if (currentProtocol < MinRequiredProtocolVersion)
   {
      *errorText = "CHR_PROTOCOL_LESS";
      return false;
   }
   if (minProtocol > CurrentProtocolVersion)
   {
      *errorText = "CHR_PROTOCOL_GREATER";
      return false;
   }
   setProtocolVersion(CurrentProtocolVersion);

   const char* serverPassword = Con::readVariable("$pref::Server::Password");
   // An empty server password admits any request, whatever password it carries.
   const bool passwordOk = !serverPassword[0] || constantTimeEquals(password, serverPassword);
   std::memset(password, 0, sizeof(password));
   if (!passwordOk)
   {
      *errorText = "CHR_PASSWORD";
      return false;
   }

   U32 argCount = 0;
   stream->readU32(argCount);
   // The count comes from the wire, so it is bounded before the loop uses it: 16 passes, 17 is
   // refused.
   if (argCount > MaxConnectArgs)
   {
      *errorText = "CR_INVALID_ARGS";
      return false;
   }
   mConnectArgs.clear();
   for (U32 i = 0; i < argCount; i++)
   {
      char arg[256] = "";
      stream->readPackedString(arg);
      mConnectArgs.push_back(arg);
   }
   // A request cut short is not answered (the net layer drops it).
   if (stream->hasError())
      return false;

   char address[256] = "";
   NetAddress::toDisplayString(netAddress(), address);
   std::vector<const char*> argv = {"onConnectRequest", "", address};
   for (const std::string& arg : mConnectArgs)
      argv.push_back(arg.c_str());
   // The script's result is the verdict: an empty string accepts, and any other text is the reason
   // for refusal. It is kept in a member because errorText points into it after this function
   // returns.
   mRejectReason = Con::execute(this, S32(argv.size()), argv.data());
   if (mRejectReason.empty())
      return true;
   *errorText = mRejectReason.c_str();
   return false;
}

void GameConnection::composeConnectAccept(BitStream* stream)
{
   Parent::composeConnectAccept(stream);
   stream->writeU32(protocolVersion());
}

bool GameConnection::checkConnectAccept(BitStream* stream, const char** errorText)
{
   if (!Parent::checkConnectAccept(stream, errorText))
      return false;
   U32 protocol = 0;
   stream->readU32(protocol);
   // The client needs an exact match here, while the server's check of the request works on a
   // range.
   if (protocol != CurrentProtocolVersion)
   {
      *errorText = "CHR_PROTOCOL";
      return false;
   }
   return true;
}

// --- life cycle --------------------------------------------------------------------------------------

void GameConnection::reportConnectionEstablished(bool isInitiator)
{
   Parent::reportConnectionEstablished(isInitiator);
   // Ghosts travel one way, from server to client, so the two ends set opposite ghosting flags;
   // events and string translation are enabled on both.
   if (isInitiator)
   {
      enableGhostingTo(false);
      enableGhostingFrom(true);
      enableEventSending(true);
      enableStringTranslation(true);
      setTypeFlag(ConnectionToServer);
      // Set before onConnectionAccepted, so that a callback asking for the connection to the
      // server already finds this one.
      setConnectionToServer(this);
      // The protocol the accept carried; a demo recorded by this client names it in its header.
      setProtocolVersion(CurrentProtocolVersion);
      Con::normalPrintf("Connection established %d", S32(getId()));
      onConnectionAccepted();
      return;
   }
   enableGhostingTo(true);
   enableGhostingFrom(false);
   enableEventSending(true);
   enableStringTranslation(true);
   Sim::getClientGroup()->addObject(this);
   std::vector<const char*> argv = {"onConnect", ""};
   // These are the arguments stored by checkConnectRequest; onConnect receives them in the order
   // the client gave them.
   for (const std::string& arg : mConnectArgs)
      argv.push_back(arg.c_str());
   Con::execute(this, S32(argv.size()), argv.data());
}

void GameConnection::reportTimeout()
{
   if (isConnectionToServer())
   {
      Con::normalPrintf("Connection to server timed out");
      onConnectionTimedOut();
   }
   else
   {
      Con::normalPrintf("Client %d timed out.", S32(getId()));
      // Only the reason is recorded here; onRemove passes it to onDrop when the connection is
      // removed.
      setDisconnectReason("TimedOut");
   }
}

void GameConnection::reportConnectRequestTimeout()
{
   onConnectRequestTimedOut();
}

void GameConnection::reportConnectionLost(const char* reason)
{
   if (isConnectionToServer())
   {
      Con::normalPrintf("Connection with server lost.");
      onConnectionDropped(reason);
   }
   else
   {
      Con::normalPrintf("Client %d disconnected.", S32(getId()));
      setDisconnectReason(reason);
   }
}

void GameConnection::reportConnectRequestRejected(const char* reason)
{
   onConnectRequestRejected(reason);
}

void GameConnection::reportStartupError(const char* errorText)
{
   // A failed check of the accept is a refusal of the connection.
   onConnectRequestRejected(errorText);
}

void GameConnection::reportConnectionError(const char* text)
{
   // The callback below may delete this connection. The guarded pointer turns null in that case,
   // which prevents a second deletion.
   SimObjectPtr<GameConnection> alive(this);
   if (isConnectionToServer())
   {
      Con::normalPrintf("Connection error: %s.", text);
      onConnectionError(text);
   }
   else
   {
      Con::normalPrintf("Client %d packet error: %s.", S32(getId()), text);
      // The detailed error goes to the log, while the client and onDrop get this fixed text.
      setDisconnectReason("Packet Error.");
   }
   if (!alive.isNull())
      alive->deleteObject();
}

void GameConnection::onRemove()
{
   // A network connection tells its peer by a disconnect packet. For a local one, the client end
   // queues the deletion of the server end instead, and a server end being removed leaves its
   // client alone.
   if (isNetworkConnection())
   {
      if (isEstablished())
         sendDisconnect(mDisconnectReason);
   }
   else if (isConnectionToServer())
   {
      // The server end of a local connection goes with its client, a moment later.
      if (NetConnection* peer = remoteConnection())
         Sim::queueDeleteOf(peer);
   }
   // A request that was refused never made a client: only established client connections drop.
   if (!isConnectionToServer() && isEstablished())
      onDrop(mDisconnectReason);
   // The objects are released after onDrop, so mControlObject and mCameraObject are still as they
   // were while that callback runs. A camera that is also the control object is skipped, as it has
   // just been released.
   if (GameBase* control = mControlObject)
      control->assignControllingConnection(nullptr);
   if (GameBase* camera = mCameraObject)
      if (camera != mControlObject)
         camera->assignControllingConnection(nullptr);
   Parent::onRemove();
}

void GameConnection::onPacketDelivered(PacketNotifyRecord* note)
{
   // This time is what checkLagging measures silence from.
   mLastPacketDeliveredTime = S32(Sim::currentTime());
   Parent::onPacketDelivered(note);
}

void GameConnection::listClassIDs()
{
   Con::normalPrintf("--------------- Class ID Listing ----------------");
   Con::normalPrintf(" id    |   name");
   for (AbstractClassRep* rep = AbstractClassRep::first(); rep; rep = rep->nextClass)
   {
      // Ids are kept per class group, and a negative one means the class has none in this
      // connection's group.
      const S32 id = rep->mClassId[netClassGroup()];
      if (id < 0)
         continue;
      // Only classes that can be made are listed: one instance is made to find out.
      ConsoleObject* instance = rep->create();
      if (!instance)
         continue;
      delete instance;
      Con::normalPrintf("%7.7d| %s", id, rep->getClassName());
   }
}

void GameConnection::checkLagging()
{
   const S32 silence = S32(Sim::currentTime()) - mLastPacketDeliveredTime;
   // With a threshold of 400 and the last delivery at 10000, time 10400 is not yet lag but 10401
   // is. mLagging remembers the state, so setLagIcon is raised once per change and not on every
   // frame.
   if (silence > lagThresholdMs)
   {
      if (!mLagging)
      {
         mLagging = true;
         setLagIcon(true);
      }
   }
   else if (mLagging)
   {
      mLagging = false;
      setLagIcon(false);
   }
}
