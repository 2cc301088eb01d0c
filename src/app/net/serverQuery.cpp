/*
 * Answers the information datagrams that reach a hosted server and announces that server to its
 * configured masters at a fixed interval. Incoming packets enter through onInfoPacket, which takes
 * off the common header and passes requests to the handlers below and responses to the client's
 * half of the namespace. Outgoing packets are built in a single shared stream: beginPacket clears
 * it and writes the header, the handler appends its fields, and sendPacketTo sends it, so one
 * packet must be finished before the next is begun. What a server says about itself is read from
 * console variables at the moment of the answer. Heartbeats run as a chain of sim events tied to a
 * sequence number.
 */
#include "app/net/serverQuery.h"

#include "app/version.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/engineAPI.h"
#include "console/scriptEval.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "platform/platformCPU.h"
#include "platform/platformTime.h"
#include "sim/netAddressLimits.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

const char* const ServerQuery::VersionText = "VER1";

namespace
{
/// The process's one network interface, made when the library is loaded.
DemoNetInterface gDemoNetInterface;

/// Answers to pings and detail requests: a few at once per host, a steady trickle after that.
const U32 AnswersPerHostBurst = 16;
const U32 AnswersPerHostPerSecond = 8;
const U32 AnswersTotalBurst = 512;
const U32 AnswersTotalPerSecond = 256;
// Pings and detail requests draw on this one limiter, so a client that asks a server for both
// spends two of its host's 16 answers.
AddressRateLimiter gAnswerLimiter(AnswersPerHostBurst, AnswersPerHostPerSecond, AnswersTotalBurst,
                                  AnswersTotalPerSecond);
/// Console lines about info requests, which anybody can send: a few per host, then one a second.
AddressRateLimiter gRequestLogLimiter(8, 1, 64, 16);

const U32 HeartbeatInterval = 120000;
U32 gHeartbeatSequence = 0;

const U32 MasterServerSlots = 10;

/// The master list is read again for every master-type datagram, which anybody can send: its error
/// lines go out at most once a second, the next one telling how many reads were not reported.
struct ListReportLimit
{
   // Needed beside lastReport, whose starting value 0 would otherwise read as a report made at
   // time 0 and hold back errors in the first second of the clock.
   bool reported = false;
   U32 lastReport = 0;
   U32 unreported = 0;

   bool allow(U32 now)
   {
      // The unsigned difference stays right when the millisecond clock wraps. With a report at
      // 5000, a call at 5999 is counted and refused, and one at 6000 is let through.
      if (reported && now - lastReport < 1000)
      {
         unreported++;
         return false;
      }
      reported = true;
      lastReport = now;
      return true;
   }
};
ListReportLimit gListReportLimit;

/// Runs the heartbeat chain of its sequence once more, unless a newer chain has started.
class HeartbeatEvent : public SimEvent
{
public:
   explicit HeartbeatEvent(U32 sequence) : mSequence(sequence) {}
   void fire(SimObject*) override;

private:
   U32 mSequence;
};

void processHeartbeat(U32 sequence)
{
   // An event of an older chain ends here without queueing a successor, which is how a chain dies
   // after startHeartbeat or stopHeartbeat has moved the sequence on.
   if (sequence != gHeartbeatSequence)
      return;
   ServerQuery::sendHeartbeat(0);
   Sim::queueEvent(Sim::rootGroup(), new HeartbeatEvent(sequence), Sim::currentTime() + HeartbeatInterval);
}

void HeartbeatEvent::fire(SimObject*)
{
   processHeartbeat(mSequence);
}

/// Bit 0: a dedicated server; bit 1: joining takes a password.
U8 serverStatusByte()
{
   U8 status = 0;
   // The bit positions must match StatusDedicated and StatusPassworded in serverQueryList.cpp,
   // where the received byte becomes the low bits of the server's status.
   if (Con::readBoolVariable("Server::Dedicated", false))
      status |= 1;
   if (Con::readVariable("pref::Server::Password")[0])
      status |= 2;
   return status;
}

U8 readByteVariable(const char* name)
{
   // The wire fields are one byte wide, so the low eight bits are what goes out: 64 stays 64,
   // while 300 would go out as 44.
   return U8(Con::readIntVariable(name, 0));
}

void writeText(BitStream* stream, const char* text, U8 flags)
{
   // The choice follows the flags of the request. This program's own pings and detail requests
   // carry flags 0 and its client handlers read bit-stream strings, so the two must be changed
   // together.
   if (flags & ServerQuery::NoStringCompress)
      ServerQuery::writeRawString(stream, text);
   else
      stream->writeShortString(text);
}

/// Same host for the two kinds of unicast address; broadcast and multicast match by kind alone.
bool isMasterAddress(const NetAddress& address)
{
   // The list is built anew for each call, so a change to the master preferences takes effect with
   // the next datagram.
   Vector<ServerQuery::MasterInfo> masters = ServerQuery::getMasterServerList();
   for (U32 i = 0; i < masters.size(); i++)
   {
      const NetAddress& master = masters[i].address;
      if (master.type == address.type &&
          (sameHost(master, address) || address.type == NetAddress::IPv4Broadcast ||
           address.type == NetAddress::IPv6Multicast))
         return true;
   }
   return false;
}

/// The ids of the players for a master: "Server::GuidList" split at tabs, each piece's leading
/// number, as many as there are players (0 for the missing ones).
void writePlayerIds(BitStream* stream, U8 playerCount)
{
   const char* walk = Con::readVariable("Server::GuidList");
   // Writes exactly playerCount ids whatever the list holds, since the reader takes that many
   // after the count byte. With the list "12<tab>34" and three players the ids are 12, 34 and 0.
   for (U32 written = 0; written < playerCount; written++)
   {
      U32 id = 0;
      if (*walk)
      {
         id = U32(std::strtoul(walk, nullptr, 10));
         const char* tab = std::strchr(walk, '\t');
         // After the last piece the walk rests on the terminating zero, so the remaining rounds
         // skip the parsing and write 0.
         walk = tab ? tab + 1 : walk + std::strlen(walk);
      }
      stream->writeU32(id);
   }
}

/// A master entry "region:address"; false (and the error) when it cannot be used.
/// Reads "region:address"; false when the entry is not one.
bool parseMasterEntry(const char* text, ServerQuery::MasterInfo& out)
{
   const char* colon = std::strchr(text, ':');
   char* end = nullptr;
   // Text without leading digits counts as region 1, while an explicit 0 is refused below.
   // "2:host:port" gives region 2 and hands "host:port" to the address parser.
   const unsigned long region = std::strtoul(text, &end, 10);
   out.region = end == text ? 1 : U32(region);
   // The colon is tested first because the address parser is given the text behind it. The region
   // is already stored when this fails, so a caller must discard the entry on false.
   return colon && out.region != 0 && Net::parseAddress(colon + 1, &out.address, true, 0) == Net::NoError;
}
} // namespace

// --- dispatch ---------------------------------------------------------------------------------------------

void DemoNetInterface::onInfoPacket(const NetAddress& address, U8 type, BitStream* stream)
{
   U8 flags = 0;
   U32 key = 0;
   stream->readByte(flags);
   stream->readU32(key);
   // The counterpart of the same call in beginPacket: writer and reader both start the strings of
   // a packet from a cleared string buffer.
   stream->clearStringBuffer();
   if (stream->hasError())
      return;
   using namespace ServerQuery;
   // Response handlers continue reading the stream right behind the header. Requests are
   // header-only, so their handlers get the flags and key to copy into the answer instead of the
   // stream.
   switch (type)
   {
   case GameTypesResponse:
      handleGameTypesResponse(address, key, stream);
      break;
   case MasterServerListResponse:
      handleMasterServerListResponse(address, key, stream, false);
      break;
   case MasterServerExtendedListResponse:
      handleMasterServerListResponse(address, key, stream, true);
      break;
   case GamePingResponse:
      handleGamePingResponse(address, key, stream);
      break;
   case GameInfoResponse:
      handleGameInfoResponse(address, key, stream);
      break;
   case GameMasterInfoRequest:
      handleGameMasterInfoRequest(address, flags, key);
      break;
   case GamePingRequest:
      handleGamePingRequest(address, flags, key);
      break;
   case GameInfoRequest:
      handleGameInfoRequest(address, flags, key);
      break;
   default:
      break;
   }
}

// --- helpers ----------------------------------------------------------------------------------------------

namespace ServerQuery
{
// The returned stream is the shared one and sendPacketTo takes just an address, so beginning a
// second packet before sending the first would replace it.
BitStream* beginPacket(U8 type, U8 flags, U32 key)
{
   BitStream* stream = BitStream::sharedPacketStream();
   stream->clearStringBuffer();
   stream->writeByte(type);
   stream->writeByte(flags);
   stream->writeU32(key);
   return stream;
}

void sendPacket(U8 type, const NetAddress& address, U32 key, U32 generation, U8 flags)
{
   // Each half of the key has 16 bits: generation 2 with key 5 becomes 0x00020005. Whoever checks
   // an answer has to cut the request key to 16 bits in the same way.
   beginPacket(type, flags, (generation << 16) | (key & 0xFFFF));
   BitStream::sendPacketTo(address);
}

void writeRawString(BitStream* stream, const char* text)
{
   // The length is reduced to one byte before it is used twice, so the count and the bytes that
   // follow agree. A text of 300 characters goes out as its first 44.
   const U32 length = U32(std::strlen(text)) & 0xFF;
   stream->writeByte(U8(length));
   stream->writeBytes(length, text);
}

void readRawString(BitStream* stream, char* out)
{
   U8 length = 0;
   stream->readByte(length);
   // A string that cannot be read becomes an empty one, so the buffer is terminated in either
   // case. The longest length, 255, puts the terminator into the last of the 256 bytes.
   if (!stream->readBytes(length, out))
      length = 0;
   out[length] = 0;
}

Vector<MasterInfo> getMasterServerList()
{
   Vector<MasterInfo> masters;
   Vector<String> bad;
   for (U32 i = 0; i < MasterServerSlots; i++)
   {
      char name[32];
      std::snprintf(name, sizeof(name), "pref::Master%u", i);
      const char* text = Con::readVariable(name);
      MasterInfo master;
      // Unused slots are skipped silently and may lie between used ones. The result keeps the
      // order of the slots.
      if (!text[0])
         continue;
      if (parseMasterEntry(text, master))
         masters.push_back(master);
      else
         bad.push_back(String(text));
   }
   // The limiter stands last because asking it has an effect: a refusal raises its unreported
   // count, which should happen just for reads that had something to report.
   if ((bad.empty() && !masters.empty()) || !gListReportLimit.allow(Platform::virtualMillis()))
      return masters;
   for (const String& text : bad)
      Con::errorPrintf("Bad master server address: %s", text.chars());
   const U32 unreported = gListReportLimit.unreported;
   // The count starts again with every report that gets through, even one that lists bad addresses
   // alone and does not print it.
   gListReportLimit.unreported = 0;
   if (masters.empty() && unreported > 0)
      Con::errorPrintf("No master servers found (%u more times since the last report)", unreported);
   else if (masters.empty())
      Con::errorPrintf("No master servers found");
   return masters;
}

// --- answers ----------------------------------------------------------------------------------------------

void handleGamePingRequest(const NetAddress& address, U8 flags, U32 key)
{
   // The rate limiter is asked last, so a request that is refused for another reason uses up none
   // of the host's allowance.
   if (!NetInterface::global()->connectionsAllowed() || (flags & OfflineQuery) ||
       strcasecmp(Con::readVariable("Server::ServerType"), "SinglePlayer") == 0 ||
       !gAnswerLimiter.allow(address, Platform::virtualMillis()))
      return;
   // Room for 24 characters and the terminator; snprintf cuts a longer name.
   char name[MaxServerNameLength + 1];
   std::snprintf(name, sizeof(name), "%s", Con::readVariable("pref::Server::Name"));
   BitStream* stream = beginPacket(GamePingResponse, flags, key);
   writeText(stream, VersionText, flags);
   stream->writeU32(ProtocolVersion);
   stream->writeU32(MinProtocolVersion);
   stream->writeU32(getVersionNumber());
   writeText(stream, name, flags);
   BitStream::sendPacketTo(address);
}

void handleGameInfoRequest(const NetAddress& address, U8 flags, U32 key)
{
   if (!NetInterface::global()->connectionsAllowed() || (flags & OfflineQuery) ||
       !gAnswerLimiter.allow(address, Platform::virtualMillis()))
      return;
   BitStream* stream = beginPacket(GameInfoResponse, flags, key);
   writeText(stream, Con::readVariable("Server::GameType"), flags);
   writeText(stream, Con::readVariable("Server::MissionType"), flags);
   writeText(stream, Con::readVariable("Server::MissionName"), flags);
   stream->writeByte(serverStatusByte());
   stream->writeByte(readByteVariable("Server::PlayerCount"));
   stream->writeByte(readByteVariable("pref::Server::MaxPlayers"));
   stream->writeByte(readByteVariable("Server::BotCount"));
   stream->writeU16(U16(Platform::processorInfo().mhz));
   writeText(stream, Con::readVariable("pref::Server::Info"), flags);

   // The script's text goes raw, cut to what the packet still holds.
   const String status(Con::evaluateScript("onServerInfoQuery();"));
   // Two bytes are set aside for the length field. With 100 bytes left, a 300-byte text is cut to
   // 98. The value is signed so that a nearly full packet gives zero or less, and then an empty
   // text.
   const S32 room = stream->writeRoom() - 2;
   const U32 length = room <= 0 ? 0 : (status.byteLength() < U32(room) ? status.byteLength() : U32(room));
   stream->writeU16(U16(length));
   stream->writeBytes(length, status.chars());
   BitStream::sendPacketTo(address);
}

void handleGameMasterInfoRequest(const NetAddress& address, U8 flags, U32 key)
{
   if (!NetInterface::global()->connectionsAllowed())
      return;
   // Looked up before the log line, which names the kind of sender, and used again below to decide
   // whether an answer goes out.
   const bool fromMaster = isMasterAddress(address);
   if (gRequestLogLimiter.allow(address, Platform::virtualMillis()))
   {
      char text[256];
      NetAddress::toDisplayString(address, text);
      Con::normalPrintf("Received info request from %s [%s].", fromMaster ? "a master server" : "a machine",
                        text);
   }
   // What a server tells its masters (player ids among it) is for them alone.
   if (!fromMaster)
      return;

   BitStream* stream = beginPacket(GameMasterInfoResponse, flags, key);
   writeRawString(stream, Con::readVariable("Server::GameType"));
   writeRawString(stream, Con::readVariable("Server::MissionType"));
   stream->writeByte(readByteVariable("pref::Server::MaxPlayers"));
   stream->writeU32(U32(Con::readIntVariable("pref::Server::RegionMask", 0)));
   stream->writeU32(getVersionNumber());
   stream->writeByte(serverStatusByte());
   stream->writeByte(readByteVariable("Server::BotCount"));
   stream->writeU32(Platform::processorInfo().mhz);
   // Read once, so that the count byte and the number of ids written after it cannot differ.
   const U8 players = readByteVariable("Server::PlayerCount");
   stream->writeByte(players);
   writePlayerIds(stream, players);
   BitStream::sendPacketTo(address);
}

// --- heartbeat --------------------------------------------------------------------------------------------

void startHeartbeat()
{
   // The first heartbeat goes out within this call and later ones follow every 120000 ms. If the
   // sequence goes from 4 to 5, the event still queued for 4 finds the mismatch and ends.
   processHeartbeat(++gHeartbeatSequence);
}

void stopHeartbeat()
{
   // Nothing is removed from the event queue; the pending event no longer matches and does nothing
   // when it fires.
   gHeartbeatSequence++;
}

void sendHeartbeat(U8 flags)
{
   Vector<MasterInfo> masters = getMasterServerList();
   for (U32 i = 0; i < masters.size(); i++)
   {
      char text[256];
      NetAddress::toDisplayString(masters[i].address, text);
      Con::normalPrintf("Sending heartbeat to master server [%s]", text);
      // A heartbeat is a bare header, with 0 as the request key in the lower half. The packet is
      // begun anew for each master because the stream is shared.
      beginPacket(GameHeartbeat, flags, queryGeneration() << 16);
      BitStream::sendPacketTo(masters[i].address);
   }
}
} // namespace ServerQuery

ConsoleFunction(startHeartbeat, void, 1, 1, "")
{
   ServerQuery::startHeartbeat();
}

ConsoleFunction(stopHeartbeat, void, 1, 1, "")
{
   ServerQuery::stopHeartbeat();
}
