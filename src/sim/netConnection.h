#pragma once

// NetConnection: one end of a connection between a server and a client, across the network (UDP,
// after the handshake of NetInterface) or inside one process (a local connection, whose two ends
// hand their packets to each other directly). It is a SimGroup, so scripts see it and, on a
// client, it owns the objects it receives; its packet layer is the ConnectionProtocol base, which
// numbers packets and reports, in send order, whether each data packet arrived.
//
// A data packet: the protocol header, the rate fields, then writePacket's body (the event section;
// subclasses append their own). The rate fields, in bits:
//    1  current rate changed; when set: 12 update delay (ms), 12 packet size (bytes)
//    1  maximum rate changed; when set: 12 update delay, 12 packet size
// Each end announces the most it accepts (the maximum rate, from the preferences); the receiving
// end answers with the current rate both use (the larger delay, the smaller size), which the peer
// adopts.
//
// Life: created by script or code (client end), by NetInterface on a valid connect request
// (server end of a network connection) or by connectLocal (server end of a local connection);
// registered with the sim; established by registerEstablished; ended only by deletion. Every
// method runs on the main thread.
//
// Subclasses (the game's connection) decide what the handshake carries and what happens on each
// report; a plain NetConnection refuses to be created by a peer.

#include "console/simSet.h"
#include "core/connectionProtocol.h"
#include "core/util/signal.h"
#include "platform/platformNet.h"
#include "sim/netEvent.h"
#include "sim/netObject.h"
#include "sim/netStringTable.h"

class BitStream;
class ConnectionStringCache;
class EngineExportScope;
class FileStream;

/// The engine-API scope "Net" of the connection layer's classes.
EngineExportScope* netExportScope();

/// One data packet sent and not yet settled; subclasses return larger records with their own
/// fields from newPacketNotify.
struct PacketNotifyRecord
{
   virtual ~PacketNotifyRecord() = default;

   bool currentRateChanged = false;
   bool maximumRateChanged = false;
   U32 sendTime = 0;
   /// The events the packet carried, in the order written.
   NetEventNote* eventList = nullptr;
   /// The ghosts the packet carried (netGhost.cpp).
   GhostPacketRef* ghostList = nullptr;
   PacketNotifyRecord* next = nullptr;
};

class NetConnection : public SimGroup, public ConnectionProtocol
{
   typedef SimGroup Parent;

public:
   DECLARE_CONOBJECT(NetConnection);

   /// Type flags.
   enum : U32
   {
      ConnectionToServer = 1,
      LocalClientConnection = 4,
      NetworkConnection = 8,
   };

   /// Handshake states of a connect attempt (NetInterface).
   enum ConnectState : S32
   {
      NotConnected = 0,
      AwaitingChallengeResponse = 1,
      AwaitingConnectResponse = 3,
   };

   /// A send rate: milliseconds between packets and the largest packet.
   struct Rate
   {
      U32 updateDelay;
      U32 packetSize;
      bool changed;
   };

   /// Limits of the wire and of the rate preferences.
   static const U32 MaxPacketSize = 1500;
   static const U32 PingTimeout = 4500;
   static const U32 DefaultPingRetryCount = 15;
   static const U32 MaxSendDelayCredit = 1000;
   /// How far ordered events may run ahead of the last one confirmed.
   static const S32 OrderedEventWindow = 126;

   NetConnection();
   ~NetConnection() override;

   static void consoleInit();
   void onRemove() override;

   // --- the handshake's and the subclasses' operations ------------------------------------------
   /// Whether a peer's connect request may create an object of this class.
   virtual bool allowsRemoteCreation() { return false; }
   virtual void reportTimeout() {}
   virtual void reportConnectRequestTimeout() {}
   virtual void reportConnectionLost(const char* reason) {}
   virtual void reportConnectRequestRejected(const char* reason) {}
   virtual void reportConnectionEstablished(bool isInitiator) {}
   virtual void reportStartupError(const char* errorText) {}
   /// Writes the net class group and the class-table checksum; subclasses append their fields.
   virtual void composeConnectRequest(BitStream* stream);
   /// Reads and compares them ("CHR_INVALID" on a mismatch). 'errorText' stays null for a refusal
   /// that is not to be answered.
   virtual bool checkConnectRequest(BitStream* stream, const char** errorText);
   virtual void composeConnectAccept(BitStream* stream) {}
   virtual bool checkConnectAccept(BitStream* stream, const char** errorText) { return true; }
   /// Links the connection into the list of established connections (and, for a network
   /// connection, the address hash).
   virtual void registerEstablished();
   virtual PacketNotifyRecord* newPacketNotify() { return new PacketNotifyRecord(); }
   virtual void readPacket(BitStream* stream);
   virtual void writePacket(BitStream* stream, PacketNotifyRecord* note);
   virtual void onPacketDelivered(PacketNotifyRecord* note);
   virtual void onPacketDropped(PacketNotifyRecord* note);
   /// A malformed packet arrived ('text' begins "Invalid packet."); subclasses end the connection.
   virtual void reportConnectionError(const char* text) {}
   /// A connection message arrived (ConnectionMessageEvent): kinds 0 to 3 drive ghosting.
   virtual void applyConnectionMessage(U32 kind, U32 sequence, U32 ghostCount);

   // --- ConnectionProtocol ----------------------------------------------------------------------
   Net::Error transmitPacket(BitStream* stream) override;
   void stampSendTime() override;
   void onConnectionEstablished() override {}
   void settleNotify(bool delivered) override;
   void acceptPacketBody(BitStream* stream) override;

   // --- sending and time-outs -------------------------------------------------------------------
   /// Builds and sends the next data packet when it is due, or at once when forced.
   void sendPacketIfDue(bool force);
   /// True when the connection has heard nothing for too long and is to be dropped; sends the
   /// pings that ask the peer to answer.
   bool checkPingTimeout(U32 now);
   /// Applies the rate preferences to the maximum rate.
   void checkMaxRate();

   // --- connecting ------------------------------------------------------------------------------
   /// Starts a network connection to the address text; false (with an error line) when the text
   /// names no address.
   bool connect(const char* addressText);
   /// Makes a local connection: "" on success, "error" when it failed.
   const char* connectLocal();
   /// Sends the disconnect packet with the reason to the peer of a network connection.
   void sendDisconnect(const char* reason);

   // --- events (netEvent.cpp) -------------------------------------------------------------------
   /// Posts an event. False, with the event released, when the connection is not sending events
   /// or the event could never fit into a packet.
   bool queueNetEvent(NetEvent* event);
   /// Ordered events queued and not yet confirmed by the peer.
   S32 orderedEventsPending() const { return mNextSendSequence - 1 - mLastConfirmedSequence; }
   /// Script commands a connection holds at most among its pending ordered events; a command
   /// beyond it is refused (see sendRemoteCommand).
   static constexpr S32 CommandQueueLimit = 1024;
   /// Whether the refusal of a command has been reported since the queue was last below the limit.
   bool commandRefusalReported() const { return mCommandRefusalReported; }
   void setCommandRefusalReported(bool reported) { mCommandRefusalReported = reported; }
   void postConnectionMessage(U32 kind, U32 sequence, U32 ghostCount);
   void writeEventSection(BitStream* stream, PacketNotifyRecord* note);
   void readEventSection(BitStream* stream);
   void eventsDelivered(PacketNotifyRecord* note);
   void eventsLost(PacketNotifyRecord* note);
   /// Tells every queued and unconfirmed event that it was delivered and releases it.
   void releaseEvents();
   void enableEventSending(bool on) { mSendingEvents = on; }
   bool isSendingEvents() const { return mSendingEvents; }

   // --- strings (connectionStringCache.cpp) -----------------------------------------------------
   /// Turns the connection's string cache on or off.
   void enableStringTranslation(bool on);
   bool translatesStrings() const { return mStringCache != nullptr; }
   ConnectionStringCache* stringCache() const { return mStringCache; }
   /// Makes sure the peer has the text of a tagged string ("\x01" and a handle) before it is used.
   void announceTaggedString(const char* text);
   /// A handle in an object update: as its text until the peer has confirmed its cache slot, then
   /// as the slot.
   void writeStringHandle(BitStream* stream, NetStringHandle handle);
   /// The handle read, with one code reference for the caller.
   NetStringHandle readStringHandle(BitStream* stream);
   /// The coded form of remote-command arguments: empty, text, tagged slot or integer.
   static void writeCodedString(BitStream* stream, const char* text);
   /// Reads a coded string into a buffer of 1024 bytes.
   static void readCodedString(BitStream* stream, char* buffer);

   // --- ghosting (netGhost.cpp) -----------------------------------------------------------------
   /// Makes (true) or frees the ghost records of the end that sends ghosts.
   void enableGhostingTo(bool on);
   /// Makes (true) or frees the table of local ghosts of the end that receives them.
   void enableGhostingFrom(bool on);
   bool ghostsToPeer() const { return mGhostRecords != nullptr; }
   bool ghostsFromPeer() const { return mLocalGhosts != nullptr; }
   /// The ghost section carries ghosts (the client reported it is ready).
   bool isGhosting() const { return mGhosting; }
   /// Objects may be put in scope (a ghosting period runs).
   bool isScoping() const { return mScoping; }
   U32 ghostingSequence() const { return mGhostingSequence; }
   /// The object whose queryScope scopes objects for this connection.
   void assignScopeObject(NetObject* object) { mScopeObject = object; }
   NetObject* scopeObject() const { return mScopeObject; }

   /// Puts an object in scope for the packet being written.
   void markInScope(NetObject* object);
   /// Keeps an object in scope until releaseForcedScope.
   void forceInScope(NetObject* object);
   void releaseForcedScope(NetObject* object);
   /// Makes the record delete its ghost on the client and forgets the object.
   void detachGhost(GhostRecord* record);
   /// Returns a record to the free range.
   void freeGhostRecord(GhostRecord* record);
   /// Forgets every ghost of a ghosting-to connection.
   void clearAllGhosts();
   /// Moves a record between the pending range (something to send) and the idle range.
   void moveGhostToPending(GhostRecord* record);
   void moveGhostToIdle(GhostRecord* record);
   /// The object's ghost index on this connection, or -1.
   S32 ghostIndexOf(NetObject* object) const;
   /// The client's ghost at an index, or null (also for indices out of range).
   NetObject* localGhostAt(S32 index) const;
   /// The server object of the record at an index, or null.
   NetObject* ghostedObjectAt(S32 index) const;
   S32 ghostsActive() const { return mGhostsActive; }
   /// Records with something to send, and records in use.
   U32 pendingGhostCount() const { return mGhostUpdateBoundary; }
   U32 ghostsInUse() const { return mGhostFreeBoundary; }
   /// Checks of the ghost order array (tests and fuzzing): every record once, each at its order
   /// position, and the ranges in order.
   bool ghostOrderIsSound() const;

   void writeGhostSection(BitStream* stream, PacketNotifyRecord* note);
   /// The updates of a ghost section, most urgent first; only the leading records when asked.
   void writeGhostUpdates(BitStream* stream, PacketNotifyRecord* note, ScopeQuery* scoped, bool leadingOnly);
   void readGhostSection(BitStream* stream);
   /// Ghosts created, deleted or updated by the last ghost section read ("$Stats::netGhostUpdates").
   static S32 ghostUpdatesRead;
   void ghostsDelivered(PacketNotifyRecord* note);
   void ghostsLost(PacketNotifyRecord* note);

   /// A ghost that leaves the group (deleted by anyone) leaves the table of local ghosts too.
   void dropObject(SimObject* object) override;

   /// Hooks for subclasses.
   virtual void afterScoping() {}
   virtual void writeGhostExtras(NetObject* object, BitStream* stream) {}
   virtual void beforeGhostRead(NetObject* object, bool isNew) {}
   virtual void readGhostExtras(NetObject* object, BitStream* stream, bool isNew) {}
   virtual void onGhostingEnded() {}

   /// Starts a ghosting period on the server end: the ghost-always objects first. A period that
   /// runs already is stopped first.
   void startGhosting();
   /// Ends the period: the client deletes its ghosts.
   void stopGhosting();
   /// Client: a received ghost-always object joins the list of objects to register.
   void queueGhostAlwaysObject(NetObject* object, S32 ghostIndex);
   /// Client: registers the queued ghost-always objects in order.
   void registerNextGhostAlways(bool filesDownloaded);
   /// Client: the files of a download batch have arrived.
   virtual void onDownloadBatchDone();
   /// Set while a ghost-always object registers after a download batch.
   static bool isRegisteringAfterDownload();
   /// Raised on the client when the server has sent all ghost-always objects.
   static SignalBaseT<void()>& ghostAlwaysDoneSignal();

   // --- file download (netDownload.cpp) ---------------------------------------------------------
   /// The largest file a client takes from a server; a larger announced size is an invalid chunk.
   static const U32 MaxDownloadSize = 64u << 20;
   /// Client: adds a file to fetch from the server; false, and nothing added, for a name that is no
   /// servable file of the game volume (servableFilePath).
   bool addMissingFile(const char* name);
   U32 missingFileCount() const { return mMissingFiles.size(); }
   /// Client: asks for the next batch of missing files, or ends the download (onDownloadBatchDone).
   void requestNextMissingFile();
   /// Server: answers a download request (FileDownloadRequestEvent).
   void answerFileRequest(const char* const* names, U32 count);
   /// Server: reads and posts the next chunk of the file being sent.
   void sendNextChunk();
   /// Client: a chunk of the file being received; length 0 means the server lacks the file.
   void receiveChunk(const U8* data, U32 length);
   /// Connection messages 4 (ask for the next files) and 5 (size of the file that follows).
   void applyDownloadMessage(U32 kind, U32 sequence);
   U32 downloadedFileCount() const { return mDownloadedFiles; }
   void resetDownloadedFileCount() { mDownloadedFiles = 0; }
   const String& savedFileError() const { return mSavedFileError; }
   void setSavedFileError(const String& text) { mSavedFileError = text; }
   /// The game-volume path ("game:/...") of a file name a peer gave; false for a name that is
   /// neither served nor written: outside the game volume, preferences, logs, scripts, compiled
   /// scripts and shared libraries.
   static bool servableFilePath(const char* name, String& path);
   /// The name a server sends a peer for one of its files: a full path of this machine that lies
   /// in the game folder becomes its name there ("shapes/box.dts"), which the peer looks up in
   /// its own game folder; other names travel as they are.
   static String peerFileName(const char* name);
   /// Writes peerFileName(name), as writePackedString does.
   static void writeFileName(BitStream* stream, const char* name);

   // --- demos (netDemo.cpp) ---------------------------------------------------------------------
   /// Block types of a demo file; subclasses use the types above DemoSendBlock up to 15.
   enum DemoBlockType : U32
   {
      DemoPacketBlock = 0,
      DemoSendBlock = 1,
      MaxDemoBlockType = 15,
   };
   static const U32 MaxDemoBlockSize = 4095;

   /// Opens the file and writes the demo header and the connection's start state.
   bool startDemoRecording(const char* fileName);
   void stopDemoRecording();
   bool isRecordingDemo() const { return mDemoWriteStream != nullptr; }
   bool isPlayingDemo() const { return mDemoReadStream != nullptr; }
   /// Appends one block; nothing when no recording runs or the type or size is out of range.
   void recordDemoBlock(U32 type, U32 size, const void* data);
   /// Opens a demo, restores its start state and reads the first block header.
   bool openDemoPlayback(const char* fileName);
   /// Acts on the current block and reads the next header; false when the demo has ended, after
   /// which the connection is deleted.
   bool playNextDemoBlock();
   /// The type of the block playNextDemoBlock acts on next.
   U32 nextDemoBlockType() const { return mDemoBlockType; }
   virtual void handleDemoBlock(U32 type, U32 size, const void* data);
   virtual void onDemoPlaybackEnded() {}
   U32 protocolVersion() const { return mProtocolVersion; }
   void setProtocolVersion(U32 version) { mProtocolVersion = version; }
   /// The start state: protocol, rates, received strings, packets in flight, events and ghosts.
   void saveDemoStartState(BitStream* stream) override;
   bool loadDemoStartState(BitStream* stream) override;
   /// The client path manager's part of the start state; the scene layer installs both. Without
   /// them a demo holds an empty path block.
   static bool (*smWriteDemoPaths)(BitStream* stream);
   static bool (*smReadDemoPaths)(BitStream* stream);
   /// Records a received datagram while a demo records, then reads it.
   void receiveRawPacket(BitStream* stream) override;
   void saveEventState(BitStream* stream);
   bool loadEventState(BitStream* stream);
   void saveGhostState(BitStream* stream);
   bool loadGhostState(BitStream* stream);

   // --- packet errors ---------------------------------------------------------------------------
   /// Records the error of the packet being read (the process-wide last error); reading stops.
   static void recordPacketError(const char* format, ...) KORVEX_PRINTF(1, 2);
   static const char* lastPacketError();
   static bool hasPacketError();

   // --- the global lists ------------------------------------------------------------------------
   /// The established network connection with that address, or null.
   static NetConnection* findByAddress(const NetAddress& address);
   /// The most recently established connection; the list goes on with nextEstablished.
   static NetConnection* firstEstablished() { return sEstablishedHead; }
   NetConnection* nextEstablished() const { return mNextEstablished; }
   /// The process's connection to the server (set by the game's connection class), or null.
   static NetConnection* connectionToServer();
   static void setConnectionToServer(NetConnection* connection);
   /// The server end of the process's local connection, or null.
   static NetConnection* localClientConnection();
   /// The process-wide delay between a client's packets (1024 / "$pref::Net::PacketRateToServer").
   static U32 clientSendDelay() { return sClientSendDelay; }
   /// Has the server's path manager send the level's motion paths to a connection (installed by the
   /// path manager; nothing happens without it).
   typedef void (*PathTransmitter)(NetConnection* connection);
   static void setPathTransmitter(PathTransmitter transmitter);

   // --- accessors -------------------------------------------------------------------------------
   U32 typeFlags() const { return mTypeFlags; }
   void setTypeFlag(U32 flag) { mTypeFlags |= flag; }
   bool isConnectionToServer() const { return (mTypeFlags & ConnectionToServer) != 0; }
   bool isNetworkConnection() const { return (mTypeFlags & NetworkConnection) != 0; }
   bool isLocal() const { return !mRemoteConnection.isNull(); }
   bool isEstablished() const { return mEstablished; }
   NetConnection* remoteConnection() const { return mRemoteConnection; }
   const NetAddress& netAddress() const { return mRemoteAddress; }
   void setNetAddress(const NetAddress& address) { mRemoteAddress = address; }
   U32 connectSequence() const { return mConnectSequence; }
   void setConnectSequence(U32 sequence) { mConnectSequence = sequence; }
   const U32* addressDigest() const { return mAddressDigest; }
   void setAddressDigest(const U32 digest[4]);
   S32 connectState() const { return mConnectState; }
   void setConnectState(S32 state) { mConnectState = state; }
   U32 connectSendCount() const { return mConnectSendCount; }
   void setConnectSendCount(U32 count) { mConnectSendCount = count; }
   U32 lastConnectSend() const { return mLastConnectSend; }
   /// Counts one handshake packet sent at 'now'.
   void countConnectSend(U32 now);
   U32 netClassGroup() const { return mNetClassGroup; }
   void setNetClassGroup(U32 group) { mNetClassGroup = group; }
   const Rate& currentRate() const { return mCurRate; }
   const Rate& maximumRate() const { return mMaxRate; }
   F32 roundTripTime() const { return mRoundTripTime; }
   F32 packetLoss() const { return mPacketLoss; }
   U32 pingSendCount() const { return mPingSendCount; }
   void setSimulatedNetParams(F32 loss, S32 latency);
   bool pathsSent() const { return mPathsSent; }
   void setPathsSent(bool sent) { mPathsSent = sent; }
   void transmitPaths();

   /// The class-table checksum of a net class group: a CRC over the class names of each class
   /// type in id order.
   static U32 netClassTableChecksum(U32 group);

private:
   friend class NetDelayEvent;

   /// Writes the rate fields and clears the changed flags they announce.
   void writeRateFields(BitStream* stream);
   /// Reads the peer's rate fields; false when the stream ran out.
   bool readRateFields(BitStream* stream);
   /// A packet size from the peer, kept within this end's maximum and the wire's limits.
   U32 adoptablePacketSize(U32 size) const;
   /// Sends a built packet now, later (simulated latency) or not at all (simulated loss).
   void dispatchBuiltPacket(BitStream* stream);
   void unlinkEstablished();
   /// Removes and settles the oldest notify record.
   PacketNotifyRecord* popNotify();
   /// Frees every note of the waiting list.
   void freeWaitingEvents();
   /// Writes an event's class id and data after what was written since 'mark'; an event that does
   /// not fit is taken back (false) and waits for the next packet (netEvent.cpp).
   bool packEvent(BitStream* stream, NetEvent* event, S32 mark);
   /// Sends pending ordered and unordered events of the event section (netEvent.cpp).
   void writeUnorderedEvents(BitStream* stream, NetEventNote**& tail);
   void writeOrderedEvents(BitStream* stream, NetEventNote**& tail);
   /// Reads one event of the section; false when reading is to stop.
   bool readOneEvent(BitStream* stream, bool ordered, S32& previousSequence);
   /// Acts on the waiting events whose turn it is; false when the connection went away or an error
   /// was recorded.
   bool applyWaitingEvents();
   /// Ghosting's connection messages, kinds 0 to 3 (netGhost.cpp).
   void applyGhostingMessage(U32 kind, U32 sequence, U32 ghostCount);
   /// Frees the ghost tables and what the ghost-always list holds (netGhost.cpp).
   void releaseGhosting();
   /// Helpers of the ghost section (netGhost.cpp).
   void swapGhostOrder(U32 a, U32 b);
   GhostRecord* findGhostRecord(NetObject* object) const;
   void unlinkGhostRecord(GhostRecord* record);
   void prioritizeGhosts(ScopeQuery* query, U32& maxIndex);
   /// Whether a record is one the client's view needs before the ghost-always objects: the scope
   /// object's or one forced into scope.
   bool leadsGhostAlways(const GhostRecord* record) const;
   /// Whether a leading record waits to be sent while the ghost-always objects still flow.
   bool hasLeadingGhostToSend() const;
   void writeOneGhost(BitStream* stream, GhostRecord* record, U32 indexBits, GhostPacketRef*& packetList);
   bool readOneGhost(BitStream* stream, U32 indexBits);
   void startLocalGhostAlways();
   /// Download helpers (netDownload.cpp).
   void dropFirstMissingFile();
   void saveReceivedFile();
   void releaseDownload();
   /// Closes the demo streams (netDemo.cpp).
   void closeDemoStreams();
   /// Whether a restored protocol state, with that many packets in flight, is one a connection can
   /// reach (netDemo.cpp).
   bool protocolStateHolds(U32 inFlight) const;
   bool readDemoBlockHeader();

   static NetConnection* sEstablishedHead;
   static U32 sClientSendDelay;

   NetConnection* mNextEstablished = nullptr;
   NetConnection* mPrevEstablished = nullptr;
   NetConnection* mNextInAddressHash = nullptr;
   bool mInAddressHash = false;
   U32 mTypeFlags = 0;
   U32 mNetClassGroup = 0;
   U32 mLastSendTime = 0;
   F32 mRoundTripTime = 0.0f;
   F32 mPacketLoss = 0.0f;
   S32 mSimulatedLatency = 0;
   F32 mSimulatedLoss = 0.0f;
   U32 mSendDelayCredit = 0;
   U32 mAddressDigest[4] = {};
   bool mEstablished = false;
   bool mPathsSent = false;
   Rate mCurRate;
   Rate mMaxRate;
   SimObjectPtr<NetConnection> mRemoteConnection;
   NetAddress mRemoteAddress;
   U32 mPingSendCount = 0;
   U32 mPingRetryCount = DefaultPingRetryCount;
   U32 mLastPingSendTime = 0;
   U32 mConnectSendCount = 0;
   U32 mLastConnectSend = 0;
   S32 mConnectState = NotConnected;
   PacketNotifyRecord* mNotifyQueueHead = nullptr;
   PacketNotifyRecord* mNotifyQueueTail = nullptr;

   // Events.
   NetEventNote* mOrderedSendHead = nullptr;
   NetEventNote* mOrderedSendTail = nullptr;
   NetEventNote* mUnorderedSendHead = nullptr;
   NetEventNote* mUnorderedSendTail = nullptr;
   NetEventNote* mWaitingList = nullptr;
   NetEventNote* mSentEvents = nullptr;
   bool mSendingEvents = true;
   S32 mNextSendSequence = 0;
   S32 mNextReceiveSequence = 0;
   S32 mLastConfirmedSequence = -1;
   /// The highest ordered sequence ever put into a packet; those above it were never sent.
   S32 mWrittenThroughSequence = -1;
   bool mCommandRefusalReported = false;

   ConnectionStringCache* mStringCache = nullptr;

   // Ghosting (netGhost.cpp).
   struct GhostAlwaysEntry
   {
      NetObject* object;
      S32 ghostIndex;
   };
   GhostRecord* mGhostRecords = nullptr;
   /// Every record once: [0, update boundary) pending, [update boundary, free boundary) idle, the
   /// rest free.
   GhostRecord** mGhostOrder = nullptr;
   GhostRecord** mGhostLookup = nullptr;
   U32 mGhostUpdateBoundary = 0;
   U32 mGhostFreeBoundary = 0;
   NetObject** mLocalGhosts = nullptr;
   S32 mGhostsActive = 0;
   bool mGhosting = false;
   bool mScoping = false;
   U32 mGhostingSequence = 0;
   SimObjectPtr<NetObject> mScopeObject;
   Vector<GhostAlwaysEntry> mGhostAlwaysList;

   // File download (netDownload.cpp).
   Vector<String> mMissingFiles;
   FileStream* mCurrentDownloadingFile = nullptr;
   U8* mReceiveBuffer = nullptr;
   U32 mFileSize = 0;
   U32 mFileOffset = 0;
   U32 mDownloadedFiles = 0;
   /// Client: a size message announced the file whose chunks arrive now.
   bool mReceivingFile = false;
   String mSavedFileError;

   // Demos (netDemo.cpp).
   FileStream* mDemoWriteStream = nullptr;
   FileStream* mDemoReadStream = nullptr;
   U32 mDemoBlockType = 0;
   U32 mDemoBlockSize = 0;
   U32 mProtocolVersion = 0;
};
