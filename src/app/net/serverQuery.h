#pragma once

// Server queries: the connectionless information datagrams by which clients find game servers.
// A client asks master servers for lists of servers, pings the servers it learns of and asks the
// ones that answer for details; a hosted server answers pings and detail requests, answers the
// master servers that ask about it, and announces itself to them with a heartbeat every two
// minutes.
//
// Every info datagram starts with U8 type, U8 flags and U32 key (the sender's query generation in
// the upper 16 bits, a request key in the lower 16); an answer copies the key of its request.
// Numbers are little-endian in bit-stream order. A raw string is a U8 length and that many bytes;
// a bit-stream string is the bit stream's packed string.
//
//    4  master -> client  U8 n, n raw strings (game types), U8 m, m raw strings (mission types)
//    6  client -> master  list request: U8 packet index (255: the whole list; U16 in a re-request
//                         of one packet), raw game type, raw mission type, U8 min players, U8 max
//                         players, U32 region mask, U32 version, U8 filter flags, U8 max bots,
//                         U16 min CPU, U8 id count, that many U32 ids
//    8  master -> client  U8 packet index, U8 packet total, U16 count, count x (4 IPv4 bytes, U16 port)
//   10  master -> server  information request
//   12  server -> master  raw game type, raw mission type, U8 max players, U32 region mask,
//                         U32 version, U8 status, U8 bots, U32 CPU MHz, U8 players p, p x U32 ids
//   14  client -> server  ping
//   16  server -> client  "VER1", U32 protocol, U32 minimum protocol, U32 version, server name
//   18  client -> server  detail request
//   20  server -> client  game type, mission type, mission name, U8 status, U8 players, U8 max
//                         players, U8 bots, U16 CPU MHz, info text, U16 length + bytes of the
//                         text "onServerInfoQuery();" gives
//   22  server -> master  heartbeat
//   40  master -> client  U16 packet index, U16 total, U16 count, count x (U8 kind: 0 four IPv4
//                         bytes, else sixteen IPv6 bytes; U16 port)
//   44  client -> master  re-request of one list packet, as type 6 with a U8 index
//
// The texts of 16 and 20 are raw strings when the request's flags hold NoStringCompress, else
// bit-stream strings. Answers to pings and detail requests are rate-limited per address (a source
// address may be forged, and an answer is larger than its request); information about the server
// goes only to the configured master servers.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/platformNet.h"
#include "sim/netInterface.h"

class BitStream;

/// The process's network interface: the connection layer's, and the information packets.
class DemoNetInterface : public NetInterface
{
public:
   /// Reads flags and key and hands the packet to its answer or client handler; other types and
   /// packets cut short are dropped.
   void onInfoPacket(const NetAddress& address, U8 type, BitStream* stream) override;
};

namespace ServerQuery
{
enum PacketType : U8
{
   GameTypesResponse = 4,
   MasterServerListRequest = 6,
   MasterServerListResponse = 8,
   GameMasterInfoRequest = 10,
   GameMasterInfoResponse = 12,
   GamePingRequest = 14,
   GamePingResponse = 16,
   GameInfoRequest = 18,
   GameInfoResponse = 20,
   GameHeartbeat = 22,
   MasterServerExtendedListResponse = 40,
   MasterServerExtendedListRequest = 44,
};

enum QueryFlags : U8
{
   /// Servers do not answer it.
   OfflineQuery = 1,
   /// The answer writes its texts as raw strings.
   NoStringCompress = 2,
   /// The master may answer with extended list packets.
   NewStyleResponse = 4,
};

extern const char* const VersionText;
const U32 ProtocolVersion = 12;
const U32 MinProtocolVersion = 12;
/// Ping answers carry at most this much of the server's name.
const U32 MaxServerNameLength = 24;

struct MasterInfo
{
   NetAddress address;
   U32 region;
};

/// The master servers of "pref::Master0" to "pref::Master9" ("region:address"), read anew.
Vector<MasterInfo> getMasterServerList();
/// The current query generation (the upper half of every key sent).
U32 queryGeneration();

// --- the server's side ----------------------------------------------------------------------------
void handleGamePingRequest(const NetAddress& address, U8 flags, U32 key);
void handleGameInfoRequest(const NetAddress& address, U8 flags, U32 key);
void handleGameMasterInfoRequest(const NetAddress& address, U8 flags, U32 key);
/// Starts a new heartbeat chain (ending the old one at its next step).
void startHeartbeat();
void stopHeartbeat();
void sendHeartbeat(U8 flags);

// --- helpers of both sides ------------------------------------------------------------------------
/// The shared packet stream, cleared, with the header of an info packet written.
BitStream* beginPacket(U8 type, U8 flags, U32 key);
/// Sends a request that has only the header: type, flags, generation << 16 | key.
void sendPacket(U8 type, const NetAddress& address, U32 key, U32 generation, U8 flags);
void writeRawString(BitStream* stream, const char* text);
/// Reads a raw string into a 256-byte buffer.
void readRawString(BitStream* stream, char* out);

// --- the client's side (serverQueryList.cpp) ------------------------------------------------------
void handleGameTypesResponse(const NetAddress& address, U32 key, BitStream* stream);
void handleMasterServerListResponse(const NetAddress& address, U32 key, BitStream* stream, bool extended);
void handleGamePingResponse(const NetAddress& address, U32 key, BitStream* stream);
void handleGameInfoResponse(const NetAddress& address, U32 key, BitStream* stream);
} // namespace ServerQuery
