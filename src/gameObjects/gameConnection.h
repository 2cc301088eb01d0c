#pragma once

// GameConnection: the connection between a game client and a game server. A client holds one
// connection to its server; the server holds one per client. Over the net layer's connection it
// runs the game's handshake, tells scripts of every stage of the connection's life, and keeps the
// per-client state of a game: the control and camera objects and the view settings.
//
// Connect request, after the net layer's fields (class group and class-table checksum), in order:
//    game string "Velmora2" (packed string), current and minimum protocol (U32 each, both 12),
//    join password (packed string), argument count (U32, at most 16), the arguments (packed
//    strings of at most 255 characters).
// Connect accept: the protocol version (U32, 12).
// A single-player game runs the same request and checks over the net layer's local connection.
//
// The join password is compared in constant time and is never printed.
//
// Main thread only.

#include "core/util/signal.h"
#include "core/util/vector.h"
#include "math/mMatrix.h"
#include "sim/netConnection.h"

#include <memory>
#include <string>

class GameBase;
class MoveList;
class SFXProfile;
class SimDataBlock;

/// A packet of a game connection: the field of view the server sent in it, -1 for none.
struct GamePacketNotify : PacketNotifyRecord
{
   S32 cameraFovSent = 0;
};

class GameConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(GameConnection);

   static const U32 CurrentProtocolVersion = 12;
   static const U32 MinRequiredProtocolVersion = 12;
   static const U32 MaxConnectArgs = 16;
   static const U32 MaxDisconnectReason = 255;
   /// The game string a request must carry.
   static const char* const GameString;

   GameConnection();
   ~GameConnection() override;

   static void consoleInit();
   void onRemove() override;

   /// This process's connection to the server, or null.
   static GameConnection* getConnectionToServer();
   /// The server end of this process's local connection, or null.
   static GameConnection* getLocalClientConnection();

   // --- handshake and life cycle ------------------------------------------------------------------
   bool allowsRemoteCreation() override { return true; }
   void composeConnectRequest(BitStream* stream) override;
   bool checkConnectRequest(BitStream* stream, const char** errorText) override;
   void composeConnectAccept(BitStream* stream) override;
   bool checkConnectAccept(BitStream* stream, const char** errorText) override;
   void reportConnectionEstablished(bool isInitiator) override;
   void reportTimeout() override;
   void reportConnectRequestTimeout() override;
   void reportConnectionLost(const char* reason) override;
   void reportConnectRequestRejected(const char* reason) override;
   void reportStartupError(const char* errorText) override;
   void reportConnectionError(const char* text) override;
   void onPacketDelivered(PacketNotifyRecord* note) override;

   /// Client: the password the request carries (null or empty for none).
   void setJoinPassword(const char* password);
   /// Client: the arguments the request carries (a server refuses more than MaxConnectArgs).
   void setConnectArgs(U32 count, const char* const* args);
   U32 connectArgCount() const { return mConnectArgs.size(); }
   const char* connectArg(U32 index) const { return mConnectArgs[index].c_str(); }
   /// Stores at most MaxDisconnectReason characters of the text.
   void setDisconnectReason(const char* reason);
   const char* disconnectReason() const { return mDisconnectReason; }
   /// What the request claims to be: game string and protocol pair. Tools and tests that play
   /// other or older clients set it; a game client keeps the defaults.
   void setRequestIdentity(const char* gameString, U32 current, U32 minimum)
   {
      mRequestGameString = gameString;
      mRequestCurrentProtocol = current;
      mRequestMinimumProtocol = minimum;
   }
   bool isAIControlled() const { return mAIControlled; }
   void setAIControlled(bool on) { mAIControlled = on; }

   // --- script callbacks (the host's function when one is installed) -----------------------------
   virtual void onConnectionTimedOut();
   virtual void onConnectionAccepted();
   virtual void onConnectRequestTimedOut();
   virtual void onConnectionDropped(const char* reason);
   virtual void onConnectRequestRejected(const char* reason);
   virtual void onConnectionError(const char* errorString);
   virtual void onDrop(const char* disconnectReason);
   virtual void initialControlSet();
   virtual void onControlObjectChange();
   virtual void setLagIcon(bool state);
   virtual void onDataBlocksDone(U32 sequence);
   virtual void onFlash(bool state);

   // --- control and camera objects (gameConnectionControl.cpp) -------------------------------------
   /// The object the client controls; it becomes the scope object while no camera is set.
   void setControlObject(GameBase* object);
   /// The object viewed through in third person; it becomes the scope object.
   void setCameraObject(GameBase* object);
   GameBase* getControlObject() const;
   GameBase* getCameraObject() const;
   /// The camera object when there is no control object or in third person, else the control
   /// object.
   GameBase* getViewObject() const;
   /// Whether the view object is a camera that turns with damped (Newton) rotation.
   bool isControlObjectRotDampedCamera() const;
   /// The view's eye transform; 'dt' (seconds) moves the camera between first and third person.
   bool computeCameraTransform(F32 dt, MatrixF* out);
   bool getControlCameraFov(F32* fov);
   F32 getControlCameraDefaultFov();
   /// Clamps to 1..179 and hands the value to the innermost controlled object; false without one.
   bool setControlCameraFov(F32 fov);
   bool isValidControlCameraFov(F32 fov);
   bool getViewObjectVelocity(Point3F* velocity);
   void setFirstPerson(bool firstPerson);
   bool isFirstPerson() const { return mCameraPosition == 0.0f; }
   void setBlackOut(bool doFade, S32 timeMs);
   F32 updateBlackOut();
   F32 damageFlash() const { return mDamageFlash; }
   F32 whiteOut() const { return mWhiteOut; }
   /// The black-out level the last update left.
   F32 blackOutLevel() const { return mBlackOut; }
   MoveList* moveList() const { return mMoveList.get(); }
   /// Resizes the chase-camera queue shared by all connections; false when the size is unchanged
   /// or 0 (a negative size counts as 0).
   static bool resizeChaseCam(S32 size);
   /// Raised with a field of view (degrees) when the view's field of view changes on a client.
   static SignalBaseT<void(F32)>& cameraFovChanged();

   // --- packets (gameConnectionControl.cpp) ---------------------------------------------------------
   PacketNotifyRecord* newPacketNotify() override { return new GamePacketNotify(); }
   void writePacket(BitStream* stream, PacketNotifyRecord* note) override;
   void readPacket(BitStream* stream) override;
   void onPacketDropped(PacketNotifyRecord* note) override;
   void onGhostingEnded() override;

   // --- datablocks and mission (gameConnectionDataBlocks.cpp) ------------------------------------------
   /// Connection messages of the datablock download: the server's "all sent" and the client's
   /// "all loaded", each with the download's sequence.
   enum : U32
   {
      DataBlocksDoneMessage = 6,
      DataBlocksLoadedMessage = 7,
   };
   /// Server: sends the datablocks the client lacks (all of them through its own wire form on the
   /// local connection), then the "all sent" message.
   void transmitDataBlocks(S32 sequence);
   /// Client: a received datablock waits for its preload behind the ones before it.
   void queueReceivedDataBlock(SimDataBlock* data);
   /// Client: preloads the queued datablocks in order; a failing one asks the server once for the
   /// files it lacks, and a second failure drops the connection with the first failure's text.
   void loadNextDataBlock(bool hadNewFiles);
   /// Server: plays a sound once on the client, at a place when 'transform' is given. A placed sound
   /// at least its description's maxDistance from the control object is not sent (and counts as
   /// played). False without a profile or with one that is no datablock, which the wire cannot name.
   bool sendSoundEvent(SFXProfile* profile, const MatrixF* transform);
   /// Server: sends the mission checksum (nothing on the connection to the server).
   void setMissionCRC(U32 crc);
   U32 dataBlockSequence() const { return mDataBlockSequence; }
   void applyConnectionMessage(U32 kind, U32 sequence, U32 ghostCount) override;
   void onDownloadBatchDone() override;
   /// During a preload of the load queue: whether files were downloaded for it (preloads treat a
   /// missing file as an error only then); false at all other times.
   static bool dataBlockPreloadRetry();
   /// During a preload of the load queue: the connection whose queue runs (preloads add the files
   /// they lack to it), else null.
   static GameConnection* preloadingConnection();
   /// Reloads a datablock through its wire form on the local client connection: preloaded for the
   /// server, packed and read back into itself, preloaded for the client and applied as if inspected.
   /// Nothing without a local game connection; a failed preload prints its error text.
   static void reloadOnLocalClient(SimDataBlock* data);

   // --- demos (gameConnectionDemo.cpp) -----------------------------------------------------------------
   /// Block type of a move in a demo file.
   static const U32 MoveDemoBlock = 2;
   /// Client: records the connection into the file (a path relative to the running script may be
   /// given); false when the file cannot be written.
   bool startRecording(const char* fileName);
   /// Makes this fresh connection the client's connection to the server and plays the demo into
   /// it; false (with "Unable to open demo file %s.") after which the connection is deleted.
   bool playDemo(const char* fileName);
   void saveDemoStartState(BitStream* stream) override;
   bool loadDemoStartState(BitStream* stream) override;
   void handleDemoBlock(U32 type, U32 size, const void* data) override;
   /// Runs the script function "demoPlaybackComplete" at the current sim time.
   void onDemoPlaybackEnded() override;

   // --- lag -------------------------------------------------------------------------------------------
   /// Client, once per frame: raises setLagIcon when the lag state changes ("$pref::Net::LagThreshold"
   /// milliseconds without an acknowledged packet count as lag).
   void checkLagging();
   bool isLagging() const { return mLagging; }
   /// Prints every class that can be made and has a network class id in this connection's class
   /// group, with that id, in the order of the class list.
   void listClassIDs();
   U32 missionCRC() const { return mMissionCRC; }

   /// "$pref::Net::LagThreshold".
   static S32 lagThresholdMs;

protected:
   SimObjectPtr<GameBase> mControlObject;
   SimObjectPtr<GameBase> mCameraObject;
   U32 mDataBlockSequence = 0;
   char mDisconnectReason[MaxDisconnectReason + 1] = {};
   U32 mMissionCRC = 0xFFFFFFFFu;
   U32 mLastControlRefreshTime = 0;
   S32 mLastSentDataBlockKey = 0;
   S32 mMaxDataBlockKey = 0;
   bool mFirstPerson = true;
   bool mUpdateFirstPerson = false;
   bool mUpdateCameraFov = false;
   F32 mCameraFov = 90.0f;
   F32 mCameraPosition = 0.0f;
   F32 mCameraSpeed = 10.0f;
   Vector<std::string> mConnectArgs;
   std::string mJoinPassword;
   bool mForceControlUpdate = false;
   Vector<SimDataBlock*> mDataBlockLoadQueue;
   std::unique_ptr<MoveList> mMoveList;
   bool mAIControlled = false;
   S32 mLastPacketDeliveredTime = 0;
   bool mLagging = false;
   F32 mDamageFlash = 0.0f;
   F32 mWhiteOut = 0.0f;
   F32 mBlackOut = 0.0f;
   S32 mBlackOutTimeMs = 0;
   S32 mBlackOutStartTime = 0;
   bool mFadeToBlack = false;
   std::string mRequestGameString = GameString;
   U32 mRequestCurrentProtocol = CurrentProtocolVersion;
   U32 mRequestMinimumProtocol = MinRequiredProtocolVersion;
   /// The reject reason of the last request check; it outlives the check.
   std::string mRejectReason;

private:
   friend class SimDataBlockEvent;
   friend class SetMissionCRCEvent;

   /// The first preload failure of the datablock at the head of the queue asked for files.
   bool mFilesRequestedForHead = false;

   /// The innermost object controlled from the view object (a control cycle ends the walk).
   GameBase* innermostControlled() const;
   void writeClientSection(BitStream* stream);
   void writeServerSection(BitStream* stream, GamePacketNotify* note);
   /// False when the packet was bad (the error is recorded).
   bool readClientSection(BitStream* stream);
   bool readServerSection(BitStream* stream);
};
