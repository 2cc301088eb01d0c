#pragma once

// NetInterface: the single receiver of the process's UDP datagrams and the owner of the connection
// handshake. The main loop hands it every received datagram and asks it, once per pass, to let the
// connections send their packets and to time out the silent ones.
//
// A datagram whose first bit is set belongs to an established connection and goes to that
// connection's packet layer. Any other datagram starts with a type byte: the six handshake types
// below, or an information packet (types 0 to 22 and 40) handed to onInfoPacket, which the server
// queries override. Everything else is dropped without a word.
//
// Handshake packets (numbers little-endian in bit-stream order, texts packed strings):
//    26 challenge request   client -> server  U32 connect sequence
//    30 challenge response  server -> client  U32 sequence, 4 x U32 digest
//    32 connect request     client -> server  U32 sequence, 4 x U32 digest, class name of the
//                                             client's connection, composeConnectRequest's fields
//    34 connect reject      server -> client  U32 sequence, reason
//    36 connect accept      server -> client  U32 sequence, composeConnectAccept's fields
//    38 disconnect          either way        U32 sequence, reason
//
// The server keeps nothing for a client until a connect request echoes the digest of the client's
// address and sequence under a key only the server knows, so connection objects are made only for
// addresses that can receive. Challenge answers are rate-limited per host, and a host may hold
// only "$pref::Net::MaxConnectionsPerAddress" established connections (0: no limit).
//
// There is one interface per process: the subclass that handles information packets defines one
// static instance, whose construction makes it the process's interface; without one a plain
// interface serves. (An interface made later, as tests do, takes over until it is destroyed.)

#include "core/stream/stream.h"
#include "core/util/vector.h"
#include "platform/platformNet.h"
#include "sim/netAddressLimits.h"

class BitStream;
class NetConnection;

class NetInterface
{
public:
   enum PacketType : U8
   {
      ChallengeRequest = 26,
      ChallengeResponse = 30,
      ConnectRequest = 32,
      ConnectReject = 34,
      ConnectAccept = 36,
      Disconnect = 38,
   };

   /// Handshake timing: a phase's packet is sent at most this many times, this far apart; the
   /// pending connections are looked at no more often than every check interval.
   static const U32 MaxConnectSends = 5;
   static const U32 ConnectRetryTime = 2500;
   static const U32 TimeoutCheckInterval = 1500;
   static const U32 ChallengeKeyBytes = 48;

   /// "$pref::Net::MaxConnectionsPerAddress": established connections one host may hold (0: no
   /// limit).
   static S32 maxConnectionsPerAddress;

   NetInterface();
   virtual ~NetInterface();

   /// The process's one interface.
   static NetInterface* global();

   /// Handles one received datagram from 'address'.
   virtual void dispatchDatagram(NetAddress address, RawData data);
   /// An information packet; 'stream' stands after the type byte. Nothing here.
   virtual void onInfoPacket(const NetAddress& address, U8 type, BitStream* stream) {}

   /// Starts the handshake of a client connection whose remote address is set.
   void beginConnect(NetConnection* connection);
   /// Sends the disconnect packet with the connection's sequence and the reason.
   void sendDisconnect(NetConnection* connection, const char* reason);
   /// Resends and times out handshakes and ends connections that went silent.
   void tickTimeouts();
   /// Lets the server ends of the connections send their packets (after a server tick).
   void sendServerPackets();
   /// Lets the client ends send theirs (after a client tick).
   void sendClientPackets();

   /// Whether challenge and connect requests (and, for the server queries, queries) are answered.
   bool connectionsAllowed() const { return mAllowConnections; }
   void setConnectionsAllowed(bool allow) { mAllowConnections = allow; }

   /// The pending connection with that address and connect sequence, or null.
   NetConnection* findPending(const NetAddress& address, U32 sequence) const;
   /// Takes the connection off the pending list.
   void dropPending(NetConnection* connection);
   U32 pendingCount() const { return mPending.size(); }

   /// The challenge digest: one MD5 compression, from the standard initial state, of the block
   /// address type, hash of the address bytes, port, connect sequence, key (little-endian words).
   static void challengeDigest(const NetAddress& address, U32 sequence, const U8 key[ChallengeKeyBytes],
                               U32 digest[4]);
   /// The digest of an address and sequence under this process's key (made on first use).
   void digestFor(const NetAddress& address, U32 sequence, U32 digest[4]);

protected:
   void answerChallengeRequest(const NetAddress& address, BitStream* stream);
   void onChallengeResponse(const NetAddress& address, BitStream* stream);
   void onConnectRequest(const NetAddress& address, BitStream* stream);
   void onConnectReject(const NetAddress& address, BitStream* stream);
   void onConnectAccept(const NetAddress& address, BitStream* stream);
   void onDisconnect(const NetAddress& address, BitStream* stream);

   void sendChallengeRequest(NetConnection* connection);
   void sendConnectRequest(NetConnection* connection);
   void sendConnectAccept(NetConnection* connection);
   void sendConnectReject(const NetAddress& address, U32 sequence, const char* reason);

private:
   /// Fills the challenge key from the system's random source (a journal records and replays it).
   void seedChallengeKey();
   /// Creates and registers the server end of a connect request; null when the class may not be
   /// created by a peer.
   NetConnection* createRemoteConnection(const char* className);
   /// Whether the host of 'address' holds as many established connections as it may.
   static bool hostAtConnectionLimit(const NetAddress& address);
   /// Lets the established connections picked by 'toServer' send.
   void sendPackets(bool toServer);
   /// Whether a console line about a handshake datagram from 'address' may go out now: such
   /// lines are rate-limited per host, as anybody can send the datagrams.
   bool mayLogDatagramFrom(const NetAddress& address);

   /// The interface this one took over from.
   NetInterface* mPrevious = nullptr;
   Vector<NetConnection*> mPending;
   U32 mLastTimeoutCheck = 0;
   U8 mChallengeKey[ChallengeKeyBytes] = {};
   bool mKeySeeded = false;
   bool mAllowConnections = false;
   AddressRateLimiter mChallengeLimiter;
   AddressRateLimiter mLogLimiter;
};
