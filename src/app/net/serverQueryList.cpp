// The client's side of the server queries: scripts ask for the servers on the local network, for
// those a master server knows, or refresh one server. Each server is pinged, the ones that answer
// are asked for details, the script's filter is applied, and the process-wide server list is read
// by scripts entry by entry. Progress and the end of a query go to "onServerQueryStatus". One
// query runs at a time; every step is a sim event that reschedules itself, and steps of an older
// query find their generation outdated and stop.

#include "app/net/serverQuery.h"

#include "app/version.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/engineAPI.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "platform/platformTime.h"
#include "sim/netAddressLimits.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
using namespace ServerQuery;

// --- status bits of a server, and timing -----------------------------------------------------------------
const U32 StatusDedicated = 1u << 0;
const U32 StatusPassworded = 1u << 1;
const U32 StatusNoXenon = 1u << 6;
// Bits 28 to 31 belong to the client and lie above the byte a server sends, so storing a received
// status byte in the whole field clears them.
const U32 StatusQuerying = 1u << 28;
const U32 StatusRefreshRequested = 1u << 29;
const U32 StatusResponded = 1u << 30;
const U32 StatusTimedOut = 1u << 31;

const U8 FilterDedicated = 1 << 0;
const U8 FilterNoPassword = 1 << 1;
// Turns away servers whose status byte has bit 6 set.
const U8 FilterNoXenon = 1 << 6;
// Has no counterpart among the status bits: it compares the version in a ping answer with our own,
// and makes the list request carry our version number.
const U8 FilterCurrentVersion = 1 << 7;

const U32 ListRequestRetryTime = 2000;
// Requests leave at about 0, 2 and 4 seconds, and the master is given up at about 6, when the last
// one has had its full wait.
const U32 ListRequestTries = 3;
const U32 PacketRetryTime = 1000;
const U32 PacketTries = 4;
const U32 PacketCheckInterval = 30;
const U32 PingRetryTime = 800;
// Used for pings and detail requests alike. Four sends 800 ms apart give an unresponsive server up
// after roughly 3.2 seconds.
const U32 PingTries = 4;
const U32 MaxPingsInFlight = 10;
const U32 MaxQueriesInFlight = 2;
/// The status text of a detail answer is kept up to this many characters.
const U32 StatusTextBufferSize = 2048;
const U32 FavoriteNameLength = 24;
const U32 FavoriteAddressLength = 255;

enum FilterType
{
   NormalFilter = 0,
   OfflineFilter = 2,
};

// What the running query asks for. Part of it is sent to the master with the list request, and the
// ping and detail answers are checked against it again here. The type decides whether that local
// check takes place: answers are filtered under NormalFilter alone.
struct ServerFilter
{
   U32 type = NormalFilter;
   /// Empty: any type.
   String gameType;
   String missionType;
   U8 queryFlags = NewStyleResponse;
   U8 minPlayers = 0;
   U8 maxPlayers = 255;
   U8 maxBots = 16;
   U32 regionMask = 0xFFFFFFFF;
   // 0 means no limit, unlike maxPlayers and maxBots, where 0 is a real upper bound.
   U32 maxPing = 0;
   U8 filterFlags = 0;
   U16 minCPU = 0;
};

// One row of the list that scripts read. It may exist before the server has answered, as
// favourites do, and its texts stay empty until the detail answer arrives.
struct ServerInfo
{
   U8 numPlayers = 0;
   U8 maxPlayers = 0;
   U8 numBots = 0;
   String name;
   String gameType;
   String missionName;
   String missionType;
   String statusText;
   String infoText;
   NetAddress address;
   U32 version = 0;
   U32 ping = 0;
   U32 cpuSpeed = 0;
   bool isFavorite = false;
   // The low byte is the server's own status byte and the top four bits are the client's progress
   // marks, so plain assignment and "|=" mean different things here.
   U32 status = 0;
};

// A server waiting for an answer, used for the ping list and the detail list. The time is that of
// the last send on the virtualMillis clock, with 0 for not sent yet; the key is that of the last
// send, and tries counts the sends still left.
struct PingEntry
{
   NetAddress address;
   U32 generation;
   U32 key;
   U32 time;
   U32 tries;
   bool broadcast;
};

// A packet of the master's list that has not arrived yet. It is removed on arrival or when its
// tries run out, so an empty list means there is nothing more to wait for.
struct PacketStatus
{
   U16 index;
   U32 key;
   U32 time;
   U32 tries;
};

struct MasterQuery
{
   NetAddress address;
   U32 key = 0;
   U32 generation = 0;
   U32 lastRequest = 0;
   U32 tries = 0;
};

struct QueryState
{
   ServerFilter filter;
   Vector<ServerInfo> servers;
   Vector<PingEntry> pings;
   Vector<PingEntry> queries;
   // Addresses whose ping is settled in this query, by an answer or by a timeout. They are not
   // pinged again until unfinish takes them out.
   Vector<NetAddress> finished;
   Vector<PacketStatus> packets;
   // A working copy of the configured masters, from which those that time out are removed.
   Vector<MasterInfo> masters;
   // Identifies the list being built. clearServerList raises it, which makes queued steps and late
   // answers of the previous query recognisable.
   U32 generation = 0;
   U32 keyCounter = 0;
   U32 pingTotal = 0;
   U32 queryTotal = 0;
   bool active = false;
   /// Set until a master query starts, so a query without a master never waits for a list.
   bool gotFirstListPacket = true;
   /// The generation whose ping step is queued, so one query runs one chain of them.
   U32 pingStepQueuedFor = 0xFFFFFFFF;
   MasterQuery master;
   NetAddress listSource;
};
QueryState gQuery;

// --- small helpers
// ------------------------------------------------------------------------------------------

U32 nextKey()
{
   // The counter is not reset between queries. It is 32 bits wide, but the low 16 are what
   // travels, so keys on the wire repeat after 65536 requests.
   return ++gQuery.keyCounter;
}

String displayText(const NetAddress& address)
{
   char text[256];
   NetAddress::toDisplayString(address, text);
   return String(text);
}

void reportStatus(const char* kind, const char* text, const char* progress)
{
   Con::executeFunction3("onServerQueryStatus", kind, text, progress);
}

// Works for any element type with an address member. The finished list holds bare addresses, which
// is why isFinished has its own loop.
template<class T> S32 indexOfAddress(const Vector<T>& list, const NetAddress& address)
{
   for (U32 i = 0; i < list.size(); i++)
      if (NetAddress::sameAs(list[i].address, address))
         return S32(i);
   return -1;
}

// The pointer leads into the server vector, so it must not be kept across anything that adds or
// removes a server.
ServerInfo* findServer(const NetAddress& address)
{
   const S32 index = indexOfAddress(gQuery.servers, address);
   return index >= 0 ? &gQuery.servers[U32(index)] : nullptr;
}

// Keeps one row per address. As with findServer, the reference is good until the server list next
// changes.
ServerInfo& findOrCreateServer(const NetAddress& address)
{
   if (ServerInfo* found = findServer(address))
      return *found;
   ServerInfo server;
   server.address = address;
   gQuery.servers.push_back(server);
   return gQuery.servers.last();
}

void removeServer(const NetAddress& address)
{
   const S32 index = indexOfAddress(gQuery.servers, address);
   if (index >= 0)
      gQuery.servers.erase(U32(index));
}

void markTimedOut(const NetAddress& address)
{
   // Assignment drops all earlier marks, such as querying or refresh requested. The row stays in
   // the list, and an address without a row does not get one.
   if (ServerInfo* server = findServer(address))
      server->status = StatusTimedOut;
}

bool isFinished(const NetAddress& address)
{
   for (U32 i = 0; i < gQuery.finished.size(); i++)
      if (NetAddress::sameAs(gQuery.finished[i], address))
         return true;
   return false;
}

void finish(const NetAddress& address)
{
   // Checked first so that an address is stored once, which lets unfinish stop at the first match.
   if (!isFinished(address))
      gQuery.finished.push_back(address);
}

void unfinish(const NetAddress& address)
{
   for (U32 i = 0; i < gQuery.finished.size(); i++)
      if (NetAddress::sameAs(gQuery.finished[i], address))
      {
         gQuery.finished.erase(i);
         return;
      }
}

// While this holds, an empty ping list does not mean the query is over, since the servers to ping
// have yet to arrive. Detail requests, ping progress and the final report are held back on it.
bool waitingForList()
{
   return gQuery.filter.type == NormalFilter && !gQuery.gotFirstListPacket && gQuery.active;
}

bool sameIgnoringCase(const String& a, const char* b)
{
   return strcasecmp(a.chars(), b) == 0;
}

/// A filter type that is set and not "any" and differs from the server's (letter case ignored).
bool typeRejected(const String& wanted, const char* found)
{
   return !wanted.hasNoChars() && !sameIgnoringCase(wanted, "any") && !sameIgnoringCase(wanted, found);
}

// --- progress
// -----------------------------------------------------------------------------------------------

void reportProgress(const char* kind, const char* text, F32 progress)
{
   char value[32];
   std::snprintf(value, sizeof(value), "%g", progress);
   reportStatus(kind, text, value);
}

void reportQueryProgress()
{
   // Detail progress is reported once no ping is left, so the two phases do not overwrite each
   // other's text.
   if (!gQuery.pings.empty())
      return;
   const U32 left = gQuery.queries.size();
   char text[64];
   std::snprintf(text, sizeof(text), "Querying servers: %u left...", left);
   const U32 total = gQuery.queryTotal;
   // The detail phase covers the upper half of the range. With 4 requests in total and 1 left this
   // is 3 / 8 + 0.5 = 0.875. Without any request it stays at 0.5 and avoids the division by zero.
   reportProgress("query", text, total ? F32(S32(total) - S32(left)) / F32(2 * total) + 0.5f : 0.5f);
}

void reportPingProgress()
{
   if (gQuery.pings.empty())
   {
      reportQueryProgress();
      return;
   }
   U32 left = 0;
   // Broadcast entries are left out because they stand for no particular server; pushPing leaves
   // them out of the total for the same reason.
   for (U32 i = 0; i < gQuery.pings.size(); i++)
      left += gQuery.pings[i].broadcast ? 0 : 1;
   char text[64];
   if (left)
      std::snprintf(text, sizeof(text), "Pinging servers: %u left...", left);
   else
      std::snprintf(text, sizeof(text), "Waiting for lan servers...");
   const U32 total = gQuery.pingTotal;
   // The ping phase covers the lower half: 10 pings with 4 left give 6 / 20 = 0.3.
   reportProgress("ping", text, total ? F32(S32(total) - S32(left)) / F32(2 * total) : 0.0f);
}

// --- the steps as sim events ----------------------------------------------------------------------------

void processMasterServerQuery(U32 generation);
void processServerListPackets(U32 generation);
void processPingsAndQueries(U32 generation, bool reschedule);

/// One step of a query, run for its generation.
class QueryStepEvent : public SimEvent
{
public:
   typedef void (*Step)(U32 generation);
   QueryStepEvent(Step step, U32 generation) : mStep(step), mGeneration(generation) {}
   void fire(SimObject*) override { mStep(mGeneration); }

private:
   Step mStep;
   U32 mGeneration;
};

void queueStep(QueryStepEvent::Step step, U32 generation, U32 time)
{
   // The time is an absolute sim time, not a delay. Retry intervals are measured separately, on
   // the virtualMillis clock.
   Sim::queueEvent(Sim::rootGroup(), new QueryStepEvent(step, generation), time);
}

void pingStep(U32 generation)
{
   // The mark is cleared before the step runs; otherwise the step would take itself for one still
   // queued and not reschedule. An outdated step leaves the mark of a newer generation alone.
   if (gQuery.pingStepQueuedFor == generation)
      gQuery.pingStepQueuedFor = 0xFFFFFFFF;
   processPingsAndQueries(generation, true);
}

// --- building the lists --------------------------------------------------------------------------------

void clearServerList()
{
   // Resets the lists and totals but not the filter, the active flag or the master state, which
   // the query functions set up themselves. It therefore has to run before them, or it would
   // remove the pings they have just queued.
   gQuery.packets.clear();
   gQuery.servers.clear();
   gQuery.finished.clear();
   gQuery.pings.clear();
   gQuery.queries.clear();
   gQuery.pingTotal = 0;
   gQuery.queryTotal = 0;
   // From here on, queued steps of the old query fail their generation test and answers to its
   // requests carry the wrong upper key half.
   gQuery.generation++;
}

void pushPing(const NetAddress& address, U32 tries, bool broadcast)
{
   // A server listed twice is pinged once: a second entry would time out after the first answer.
   if (isFinished(address) || indexOfAddress(gQuery.pings, address) >= 0)
      return;
   // A send time of 0 makes the entry due at the next step, once the clock is past the 800 ms
   // retry time. The key is 0 until the first send assigns one.
   gQuery.pings.push_back(PingEntry{address, gQuery.generation, 0, 0, tries, broadcast});
   if (!broadcast)
      gQuery.pingTotal++;
}

void pushPingRequest(const NetAddress& address)
{
   pushPing(address, PingTries, false);
}

void pushPingBroadcast(const char* addressText)
{
   NetAddress address;
   // Sent once, since each server that answers is then pinged on its own. A text that does not
   // parse is skipped quietly, so the other kind of LAN ping can still go out.
   if (Net::parseAddress(addressText, &address, false, 0) == Net::NoError)
      pushPing(address, 1, true);
}

void loadFavorites()
{
   const S32 count = Con::readIntVariable("pref::Client::ServerFavoriteCount", 0);
   // A negative count is written back as 0, so the stored preference is repaired as well.
   if (count < 0)
   {
      Con::writeIntVariable("pref::Client::ServerFavoriteCount", 0);
      return;
   }
   for (S32 i = 0; i < count; i++)
   {
      char name[64];
      std::snprintf(name, sizeof(name), "pref::Client::ServerFavorite%d", i);
      const char* text = Con::readVariable(name);
      const char* tab = std::strchr(text, '\t');
      // An entry is "name<tab>address". One without a tab or with an empty name is skipped, and
      // the loop goes on with the next number.
      if (!tab || tab == text)
         continue;
      const String serverName(text,
                              U32(tab - text) < FavoriteNameLength ? U32(tab - text) : FavoriteNameLength);
      char addressText[FavoriteAddressLength + 1];
      std::snprintf(addressText, sizeof(addressText), "%s", tab + 1);
      NetAddress address;
      if (Net::parseAddress(addressText, &address, true, 0) != Net::NoError)
         continue;
      // The row is created before any answer, so a favourite that does not respond still shows in
      // the list, marked as timed out.
      ServerInfo& server = findOrCreateServer(address);
      // Stays in place when the server answers, because the ping handler fills in a name just
      // where there is none.
      server.name = serverName;
      server.isFavorite = true;
      pushPingRequest(address);
   }
}

void setFilterNumbers(U8 minPlayers, U8 maxPlayers, U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU,
                      U8 filterFlags)
{
   ServerFilter& filter = gQuery.filter;
   filter.minPlayers = minPlayers;
   filter.maxPlayers = maxPlayers;
   filter.maxBots = maxBots;
   filter.regionMask = regionMask;
   filter.maxPing = maxPing;
   filter.minCPU = minCPU;
   filter.filterFlags = filterFlags;
}

// --- master servers ---------------------------------------------------------------------------------------

bool pickMasterServer()
{
   // Resets the request state for the master about to be chosen: with lastRequest at 0 the next
   // step sends without waiting, and the tries start again at 3.
   gQuery.master.key = 0;
   gQuery.master.lastRequest = 0;
   gQuery.master.tries = ListRequestTries;
   gQuery.master.generation = gQuery.generation;
   const U32 count = gQuery.masters.size();
   // False means that no master is configured or that every one has been removed after a timeout.
   if (count == 0)
      return false;
   // The default 0 matches no entry, because parseMasterEntry refuses region 0. Without the
   // preference the choice falls through to the master at the start position.
   const U32 region = U32(Con::readIntVariable("pref::Net::RegionMask", 0));
   // The sim time picks the starting point, so the first entry is not favoured. At time 10001 with
   // 3 masters the start is 2 and the order is 2, 0, 1.
   const U32 start = Sim::currentTime() % count;
   for (U32 i = 0; i < count; i++)
   {
      const MasterInfo& master = gQuery.masters[(start + i) % count];
      if (master.region == region)
      {
         gQuery.master.address = master.address;
         Con::normalPrintf("Found master server %s in same region.", displayText(master.address).chars());
         return true;
      }
   }
   gQuery.master.address = gQuery.masters[start].address;
   Con::normalPrintf("No master servers found in this region, trying %s.",
                     displayText(gQuery.master.address).chars());
   return true;
}

/// No master server is left to ask: the query goes on with what it has (LAN servers, favourites).
void giveUpOnMasters()
{
   // Ends the wait for a list, so that waitingForList turns false and the ping steps may move on
   // to detail requests and finish.
   gQuery.gotFirstListPacket = true;
   reportStatus("done", "No master servers found.", "0");
}

/// A list request: the whole list (index 255 as U8), or one packet again (index as U16, and the
/// filter's fields left empty).
void sendListRequest(U8 type, const NetAddress& address, U32 key, U16 index, bool wholeList)
{
   const ServerFilter& filter = gQuery.filter;
   BitStream* stream = beginPacket(type, filter.queryFlags, key);
   // The width of the index depends on the kind of request: one byte for the whole list and for an
   // extended re-request, two bytes for a re-request of the older kind. The fields after it have
   // the same layout in all cases.
   if (wholeList || type == MasterServerExtendedListRequest)
      stream->writeByte(U8(index));
   else
      stream->writeU16(index);
   writeRawString(stream, wholeList ? filter.gameType.chars() : "");
   writeRawString(stream, wholeList ? filter.missionType.chars() : "");
   stream->writeByte(wholeList ? filter.minPlayers : U8(0));
   stream->writeByte(wholeList ? filter.maxPlayers : U8(0));
   stream->writeU32(wholeList ? filter.regionMask : 0);
   // The version is sent just when the filter asks for servers of our version; 0 stands in
   // otherwise.
   stream->writeU32(wholeList && (filter.filterFlags & FilterCurrentVersion) ? getVersionNumber() : 0);
   stream->writeByte(wholeList ? filter.filterFlags : U8(0));
   stream->writeByte(wholeList ? filter.maxBots : U8(0));
   stream->writeU16(wholeList ? filter.minCPU : U16(0));
   // The count of ids is 0, so none follow and the request ends here.
   stream->writeByte(U8(0));
   BitStream::sendPacketTo(address);
}

void processMasterServerQuery(U32 generation)
{
   // Three ways for the chain to end: a newer query has started, this one was cancelled, or the
   // first list packet has arrived and processServerListPackets has taken over.
   if (generation != gQuery.generation || !gQuery.active || gQuery.gotFirstListPacket)
      return;
   // A reference on purpose: pickMasterServer rewrites this state below, and the code after it
   // must see the new address and tries.
   MasterQuery& master = gQuery.master;
   const U32 now = Platform::virtualMillis();
   if (now - master.lastRequest > ListRequestRetryTime)
   {
      if (master.tries == 0)
      {
         Con::normalPrintf("Server list request to %s timed out.", displayText(master.address).chars());
         const S32 index = indexOfAddress(gQuery.masters, master.address);
         // Removing the silent master keeps pickMasterServer from choosing it again, so the
         // switching ends after each configured entry has had its turn.
         if (index >= 0)
            gQuery.masters.erase(U32(index));
         if (!pickMasterServer())
         {
            Con::errorPrintf("There are no more master servers to try!");
            giveUpOnMasters();
            return;
         }
         reportStatus("update", "Switching master servers...", "0");
      }
      master.lastRequest = now;
      master.tries--;
      // Each attempt gets a new key, so a late answer to an earlier attempt, or from a master
      // given up since, no longer matches expectedListKey.
      master.key = nextKey();
      sendListRequest(MasterServerListRequest, master.address,
                      (master.generation << 16) | (master.key & 0xFFFF), 255, true);
      Con::normalPrintf("Requesting the server list from master server %s (%u tries left)...",
                        displayText(master.address).chars(), master.tries);
      // The first request leaves 2 tries and stays quiet; the second leaves 1 and is reported as a
      // retry.
      if (master.tries < 2)
         reportStatus("update", "Retrying the master server...", "0");
   }
   queueStep(&processMasterServerQuery, generation, Sim::targetTime() + 1);
}

void processServerListPackets(U32 generation)
{
   if (generation != gQuery.generation || !gQuery.active)
      return;
   const U32 now = Platform::virtualMillis();
   const bool extended = (gQuery.filter.queryFlags & NewStyleResponse) != 0;
   // The index moves on just for packets that stay, because erasing brings the next one to the
   // same place.
   for (U32 i = 0; i < gQuery.packets.size();)
   {
      PacketStatus& packet = gQuery.packets[i];
      if (now - packet.time <= PacketRetryTime)
      {
         i++;
         continue;
      }
      // After the first packet of the list arrives, a missing one is asked for again at about 1,
      // 2, 3 and 4 seconds and dropped at about 5. The query then goes on without its servers.
      if (packet.tries == 0)
      {
         Con::normalPrintf("Server list packet #%u timed out.", U32(packet.index) + 1);
         gQuery.packets.erase(i);
         continue;
      }
      Con::normalPrintf("Rerequesting server list packet #%u...", U32(packet.index) + 1);
      packet.tries--;
      // The new key is stored with the packet, and from then on expectedListKey demands it for
      // this index.
      packet.key = nextKey();
      packet.time = now;
      sendListRequest(extended ? MasterServerExtendedListRequest : MasterServerListRequest, gQuery.listSource,
                      (generation << 16) | (packet.key & 0xFFFF), packet.index, false);
      i++;
   }
   // The pings of a master query get under way here, once every packet has arrived or been given
   // up. Until then this step repeats every 30 ms.
   if (!gQuery.packets.empty())
      queueStep(&processServerListPackets, generation, Sim::currentTime() + PacketCheckInterval);
   else
      processPingsAndQueries(gQuery.generation, true);
}

// --- pings and detail requests ------------------------------------------------------------------------

/// Walks the list from the front, considering at most 'limit' entries that stay in it. An entry
/// whose last request is older than the retry time goes to 'due', which sends again (answering
/// true) or gives the entry up (false: it leaves the list, and then 'left' runs).
template<class Due, class Left> void stepDueEntries(Vector<PingEntry>& list, U32 limit, Due due, Left left)
{
   const U32 now = Platform::virtualMillis();
   U32 considered = 0;
   // Just the entries that stay use up the limit. With a limit of 10, the eleventh entry waits
   // until one of the first ten leaves, and then moves up within the same pass.
   for (U32 i = 0; i < list.size() && considered < limit;)
   {
      PingEntry& entry = list[i];
      if (now - entry.time > PingRetryTime && !due(entry, now))
      {
         // The entry reference is dead after the erase, so the callback that follows takes no
         // entry, and the loop looks at the same index again.
         list.erase(i);
         left();
         continue;
      }
      i++;
      considered++;
   }
}

/// Sends due pings, at most ten entries in flight.
void stepPings(bool waiting)
{
   stepDueEntries(
       gQuery.pings, MaxPingsInFlight,
       [](PingEntry& entry, U32 now)
       {
          if (entry.tries == 0)
          {
             if (!entry.broadcast)
                Con::normalPrintf("Ping to server %s timed out.", displayText(entry.address).chars());
             markTimedOut(entry.address);
             // Marks a silent server as settled, so that a list packet naming it later does not
             // start its pings over.
             finish(entry.address);
             return false;
          }
          entry.time = now;
          entry.tries--;
          // Each send has its own key and time, so the measured ping belongs to the latest
          // request; an answer to an earlier one is ignored.
          entry.key = nextKey();
          if (entry.broadcast)
             Con::normalPrintf("LAN server ping: %s...", displayText(entry.address).chars());
          else
             Con::normalPrintf("Pinging Server %s (%u)...", displayText(entry.address).chars(), entry.tries);
          sendPacket(GamePingRequest, entry.address, entry.key, entry.generation, 0);
          return true;
       },
       [waiting]
       {
          // While the master's list is awaited, the status shown to scripts is that of the master
          // request, so ping progress is left out.
          if (!waiting)
             reportPingProgress();
       });
}

/// Sends due detail requests, at most two in flight.
void stepQueries()
{
   stepDueEntries(
       gQuery.queries, MaxQueriesInFlight,
       [](PingEntry& entry, U32 now)
       {
          ServerInfo* server = findServer(entry.address);
          // The server may have been dropped from the list since the request was queued. Its entry
          // goes too, for there is no row left to fill.
          if (!server)
             return false;
          if (entry.tries == 0)
          {
             Con::normalPrintf("Query to server %s timed out.", displayText(entry.address).chars());
             server->status = StatusTimedOut;
             return false;
          }
          entry.key = nextKey();
          entry.tries--;
          entry.time = now;
          Con::normalPrintf("Querying Server %s (%u)...", displayText(entry.address).chars(), entry.tries);
          sendPacket(GameInfoRequest, entry.address, entry.key, entry.generation, 0);
          // Added to the other bits, because a refresh request mark must last until the answer has
          // been handled.
          server->status |= StatusQuerying;
          return true;
       },
       [] {});
}

void processPingsAndQueries(U32 generation, bool reschedule)
{
   // A cancelled query keeps its generation; its queued steps must not report it done.
   if (generation != gQuery.generation || !gQuery.active)
      return;
   // Taken once, so that every decision in this step rests on the same answer.
   const bool waiting = waitingForList();
   stepPings(waiting);
   // Detail requests start when the last ping is settled, so that their traffic does not distort
   // the measured pings.
   if (gQuery.pings.empty() && !waiting)
      stepQueries();
   // Returning without queueing another step is what ends the chain. The count includes rows
   // marked as timed out.
   if (gQuery.pings.empty() && gQuery.queries.empty() && !waiting)
   {
      const U32 count = gQuery.servers.size();
      char text[64];
      if (count == 0)
         std::snprintf(text, sizeof(text), "No servers found.");
      else if (count == 1)
         std::snprintf(text, sizeof(text), "One server found.");
      else
         std::snprintf(text, sizeof(text), "%u servers found.", count);
      reportStatus("done", text, "1");
      return;
   }
   // Several paths call this function directly while a step may already be queued. The mark keeps
   // them from starting a second chain, which would double the number of steps.
   if (reschedule && gQuery.pingStepQueuedFor != generation)
   {
      gQuery.pingStepQueuedFor = generation;
      queueStep(&pingStep, generation, Sim::targetTime() + 1);
   }
}

// --- the queries -----------------------------------------------------------------------------------------

void queryLan(U16 port, U8 minPlayers, U8 maxPlayers, U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU,
              U8 filterFlags)
{
   // Must be set before the first step, which returns at once for an inactive query.
   gQuery.active = true;
   loadFavorites();
   ServerFilter& filter = gQuery.filter;
   // Switches local filtering off and keeps waitingForList false, so LAN servers are listed
   // whatever their types or player counts.
   filter.type = OfflineFilter;
   filter.gameType = "Any";
   filter.missionType = "Any";
   setFilterNumbers(minPlayers, maxPlayers, maxBots, regionMask, maxPing, minCPU, filterFlags);
   filter.queryFlags = 0;

   char address[64];
   std::snprintf(address, sizeof(address), "IP:BROADCAST:%u", port);
   // Both broadcast pings are queued before the first step, so they leave in the same pass if the
   // favourites have not already filled the ten places.
   pushPingBroadcast(address);
   std::snprintf(address, sizeof(address), "IP6:MULTICAST:%u", port);
   pushPingBroadcast(address);
   reportStatus("start", "Querying LAN servers", "0");
   processPingsAndQueries(gQuery.generation, true);
}

void queryMaster(U8 flags, const char* gameType, const char* missionType, U8 minPlayers, U8 maxPlayers,
                 U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU, U8 filterFlags)
{
   // This and the active flag have to be set before processMasterServerQuery runs, whose first
   // test would otherwise end the query before a request is sent.
   gQuery.gotFirstListPacket = false;
   gQuery.active = true;
   reportStatus("start", "Querying master server", "0");
   ServerFilter& filter = gQuery.filter;
   filter.type = NormalFilter;
   filter.gameType = gameType;
   filter.missionType = missionType;
   setFilterNumbers(minPlayers, maxPlayers, maxBots, regionMask, maxPing, minCPU, filterFlags);
   // Added whatever flags the script gave. processServerListPackets looks at the same bit to
   // choose the kind of re-request.
   filter.queryFlags = flags | NewStyleResponse;

   gQuery.masters = getMasterServerList();
   gQuery.master.lastRequest = 0;
   gQuery.master.tries = ListRequestTries;
   if (!pickMasterServer())
   {
      Con::errorPrintf("No master servers found!");
      giveUpOnMasters();
      return;
   }
   processMasterServerQuery(gQuery.generation);
}

void querySingle(const char* addressText)
{
   NetAddress address;
   if (Net::parseAddress(addressText, &address, true, 0) != Net::NoError)
   {
      Con::errorPrintf("querySingleServer - bad address: %s", addressText);
      return;
   }
   gQuery.active = true;
   // Replaces the old status, so the row no longer counts as responded. The refresh mark exempts
   // this server from the filter in both answer handlers.
   if (ServerInfo* server = findServer(address))
      server->status = StatusRefreshRequested;
   // A server pinged earlier in this query counts as settled, and pushPing would refuse it without
   // this.
   unfinish(address);
   reportStatus("start", "Refreshing server...", "0");
   // Progress is to count this refresh and not the servers of the query before it. The list and
   // its generation are kept.
   gQuery.pingTotal = 0;
   gQuery.queryTotal = 0;
   pushPingRequest(address);
   processPingsAndQueries(gQuery.generation, true);
}

void cancelQuery()
{
   if (!gQuery.active)
      return;
   Con::normalPrintf("Server query canceled.");
   gQuery.packets.clear();
   // Servers still awaiting an answer are marked as timed out, except those with a detail answer
   // already on record. This has to come before the lists are cleared.
   for (Vector<PingEntry>* list : {&gQuery.pings, &gQuery.queries})
      for (U32 i = 0; i < list->size(); i++)
         if (ServerInfo* server = findServer((*list)[i].address))
            if (!(server->status & StatusResponded))
               server->status = StatusTimedOut;
   gQuery.pings.clear();
   gQuery.queries.clear();
   // The generation is left as it is, so this flag is what stops the steps still queued.
   gQuery.active = false;
   // An abandoned master query leaves nothing to wait for.
   gQuery.gotFirstListPacket = true;
}

void stopQuery()
{
   if (!gQuery.active)
      return;
   gQuery.packets.clear();
   // Without pings there is nothing to cut short but detail requests, so stopping becomes a full
   // cancel.
   if (gQuery.pings.empty())
   {
      cancelQuery();
      return;
   }
   // Outstanding pings are settled without an answer and the query stays active, so servers that
   // have already answered their ping still get their details.
   for (U32 i = 0; i < gQuery.pings.size(); i++)
      finish(gQuery.pings[i].address);
   gQuery.pings.clear();
}

// --- reading answers ---------------------------------------------------------------------------------------

/// The servers of a list packet; false when the packet is cut short.
bool readListedServers(BitStream* stream, U16 count, bool extended, Vector<NetAddress>& out)
{
   // Each entry takes at least six bytes: a count the packet cannot hold is not believed.
   if (S32(count) * 48 > stream->readRoomBits())
      return false;
   for (U32 i = 0; i < count && !stream->hasError(); i++)
   {
      NetAddress address;
      U8 kind = 0;
      if (extended)
         stream->readByte(kind);
      // In the older format the kind is not read and stays 0, which makes each entry four IPv4
      // bytes and a port.
      address.type = kind == 0 ? NetAddress::IPv4 : NetAddress::IPv6;
      stream->readBytes(kind == 0 ? 4 : 16, address.address.address);
      stream->readU16(address.port);
      out.push_back(address);
   }
   // The first check assumes the smallest entry, but extended ones take 7 or 19 bytes, so the
   // stream's error state has the last word. The caller drops the whole packet on false.
   return !stream->hasError();
}

/// The key a list packet of that index must carry.
U32 expectedListKey(U16 index)
{
   // The packets of one list share the key of the list request. Once the first has arrived, a
   // missing packet has its own record, whose key changes when it is asked for again.
   U32 key = gQuery.master.key;
   if (gQuery.gotFirstListPacket)
      for (U32 i = 0; i < gQuery.packets.size(); i++)
         if (gQuery.packets[i].index == index)
            key = gQuery.packets[i].key;
   return (gQuery.generation << 16) | (key & 0xFFFF);
}

/// The first list packet: the others of its list are expected from the same master.
void takeFirstListPacket(U16 index, U16 total)
{
   // Set first because it ends the chain of list requests and lets the ping step, possibly reached
   // through the call below, see that the wait is over.
   gQuery.gotFirstListPacket = true;
   gQuery.listSource = gQuery.master.address;
   const U32 now = Platform::virtualMillis();
   // Packets may arrive in any order. If packet 2 of 4 comes first, 0, 1 and 3 are recorded as
   // missing; with a single packet nothing is, and the pings start right away.
   for (U32 i = 0; i < total; i++)
      if (i != index)
         gQuery.packets.push_back(PacketStatus{U16(i), gQuery.master.key, now, PacketTries});
   processServerListPackets(gQuery.generation);
}

/// A ping answer's version fields; false (and the server set aside) when they do not fit.
bool acceptsProtocol(const NetAddress& address, const char* versionText, U32 protocol, U32 minProtocol)
{
   const String text = displayText(address);
   if (std::strcmp(versionText, VersionText) != 0)
   {
      Con::normalPrintf("Server %s is a different version.", text.chars());
      Con::normalPrintf("Wanted version %s, got version %s", VersionText, versionText);
      return false;
   }
   // With both of our numbers at 12, a server with protocol 13 and minimum 12 is accepted, one
   // with protocol 11 fails here, and one with minimum 13 fails the next test.
   if (protocol < MinProtocolVersion)
   {
      Con::normalPrintf("Protocol for server %s does not meet minimum protocol.", text.chars());
      return false;
   }
   if (minProtocol > ProtocolVersion)
   {
      Con::normalPrintf("You do not meet the minimum protocol for server %s.", text.chars());
      return false;
   }
   return true;
}

/// Drops a server that answered but does not pass the filter; answers false.
bool filterOut(const NetAddress& address, const char* reason)
{
   // The answer is false every time, so a caller can log, remove and return in one statement.
   // References to the removed row are dead afterwards, even in the caller.
   Con::normalPrintf("Server %s filtered out by %s", displayText(address).chars(), reason);
   removeServer(address);
   return false;
}

/// As filterOut, for a type the filter did not want: "<what>. (wanted:found)".
bool filterOutType(const NetAddress& address, const char* what, const String& wanted, const char* found)
{
   return filterOut(address, String::formatted("%s. (%s:%s)", what, wanted.chars(), found).chars());
}

// The text arrays are not initialised and may be read just after readDetailAnswer has returned
// true.
struct DetailAnswer
{
   char gameType[256];
   char missionType[256];
   char missionName[256];
   U8 status = 0;
   U8 players = 0;
   U8 maxPlayers = 0;
   U8 bots = 0;
   U16 cpu = 0;
   char info[256];
   char statusText[StatusTextBufferSize];
};

/// Reads a detail answer; false when the packet is cut short.
bool readDetailAnswer(BitStream* stream, DetailAnswer& answer)
{
   stream->readShortString(answer.gameType);
   stream->readShortString(answer.missionType);
   stream->readShortString(answer.missionName);
   stream->readByte(answer.status);
   stream->readByte(answer.players);
   stream->readByte(answer.maxPlayers);
   stream->readByte(answer.bots);
   stream->readU16(answer.cpu);
   stream->readShortString(answer.info);
   U16 length = 0;
   stream->readU16(length);
   // The length comes from the packet and is compared with what is left of it before any byte of
   // the text is read.
   if (stream->hasError() || S32(length) > stream->readRoom())
      return false;
   // A longer text is cut to the buffer; the rest is skipped.
   const U32 kept = length < StatusTextBufferSize ? length : StatusTextBufferSize - 1;
   stream->readBytes(kept, answer.statusText);
   // The terminator always fits: a text of 3000 bytes is kept to 2047 and the zero goes into the
   // last place of the buffer.
   answer.statusText[kept] = 0;
   return !stream->hasError();
}

/// Applies a detail answer to the server's entry; false when the filter dropped the server.
bool applyDetailAnswer(ServerInfo& server, const DetailAnswer& answer, bool filtering, bool refresh)
{
   const ServerFilter& filter = gQuery.filter;
   // A copy, because filterOut erases the row that holds the original.
   const NetAddress address = server.address;
   // The type is stored and checked against the filter when it is new or has changed. A new row
   // has an empty type, so its first answer is checked.
   if (server.gameType.hasNoChars() || !sameIgnoringCase(server.gameType, answer.gameType))
   {
      server.gameType = answer.gameType;
      if (filtering && typeRejected(filter.gameType, answer.gameType))
         return filterOutType(address, "rules set", filter.gameType, answer.gameType);
   }
   if (server.missionType.hasNoChars() || std::strcmp(server.missionType.chars(), answer.missionType) != 0)
   {
      server.missionType = answer.missionType;
      if (filtering && typeRejected(filter.missionType, answer.missionType))
         return filterOutType(address, "mission type", filter.missionType, answer.missionType);
   }
   // The name ends before the first ".mis", so "desert.mis" is stored as "desert"; a name without
   // it is kept whole.
   const char* extension = std::strstr(answer.missionName, ".mis");
   const String missionName(answer.missionName, extension ? U32(extension - answer.missionName)
                                                          : U32(std::strlen(answer.missionName)));
   if (server.missionName != missionName)
      server.missionName = missionName;

   // Plain assignment on purpose: it removes the querying, refresh and timeout marks along with
   // the old server bits. The caller has read the refresh mark before this point.
   server.status = answer.status;
   if (filtering)
   {
      // The first test that fails gives the reason in the log. Each compares a filter flag with a
      // bit of the byte just received.
      const char* reason = nullptr;
      if ((filter.filterFlags & FilterDedicated) && !(answer.status & StatusDedicated))
         reason = "dedicated flag.";
      else if ((filter.filterFlags & FilterNoPassword) && (answer.status & StatusPassworded))
         reason = "no-password flag.";
      else if ((filter.filterFlags & FilterNoXenon) && (answer.status & StatusNoXenon))
         reason = "no-xenon flag.";
      if (reason)
         return filterOut(address, reason);
   }
   // Set after the flag tests, and what cancelQuery looks at to leave a server's status alone.
   server.status |= StatusResponded;

   server.numPlayers = answer.players;
   // Both ends of the range are allowed: with 2 to 8, a server with 2 or 8 players stays.
   if (filtering && (answer.players < filter.minPlayers || answer.players > filter.maxPlayers))
      return filterOut(address, "player count.");
   server.maxPlayers = answer.maxPlayers;
   server.numBots = answer.bots;
   if (filtering && answer.bots > filter.maxBots)
      return filterOut(address, "maximum bot count.");
   server.cpuSpeed = answer.cpu;
   if (filtering && answer.cpu < filter.minCPU)
      return filterOut(address, "minimum CPU speed.");

   // Texts already present are kept unless this is a refresh; the comparison then avoids replacing
   // a text with an equal one.
   if (server.infoText.hasNoChars() || (refresh && server.infoText != String(answer.info)))
      server.infoText = answer.info;
   if (server.statusText.hasNoChars() || (refresh && server.statusText != String(answer.statusText)))
      server.statusText = answer.statusText;
   return true;
}
} // namespace

// --- packet handlers --------------------------------------------------------------------------------------

namespace ServerQuery
{
U32 queryGeneration()
{
   return gQuery.generation;
}

void handleGameTypesResponse(const NetAddress&, U32, BitStream* stream)
{
   Vector<String> gameTypes, missionTypes;
   // Both lists are read in full before any script is called, so a packet that is cut short leaves
   // the scripts' lists as they were.
   for (Vector<String>* list : {&gameTypes, &missionTypes})
   {
      U8 count = 0;
      stream->readByte(count);
      for (U32 i = 0; i < count && !stream->hasError(); i++)
      {
         char text[256];
         readRawString(stream, text);
         list->push_back(String(text));
      }
   }
   if (stream->hasError())
      return;
   Con::normalPrintf("Received game type list from the master server.");
   Con::executeFunction0("onClearGameTypes");
   for (U32 i = 0; i < gameTypes.size(); i++)
      Con::executeFunction1("onAddGameType", gameTypes[i].chars());
   Con::executeFunction0("onClearMissionTypes");
   for (U32 i = 0; i < missionTypes.size(); i++)
      Con::executeFunction1("onAddMissionType", missionTypes[i].chars());
}

void handleMasterServerListResponse(const NetAddress&, U32 key, BitStream* stream, bool extended)
{
   U16 index = 0, total = 0, count = 0;
   if (extended)
      stream->readU16(index);
   else
   {
      U8 narrow = 0;
      stream->readByte(narrow);
      index = narrow;
   }
   // The index has to be read before the key can be judged, because the key expected depends on
   // it. Packets of an earlier query or attempt end here.
   if (stream->hasError() || key != expectedListKey(index))
      return;
   if (extended)
      stream->readU16(total);
   else
   {
      U8 narrow = 0;
      stream->readByte(narrow);
      total = narrow;
   }
   stream->readU16(count);
   Vector<NetAddress> listed;
   if (stream->hasError() || !readListedServers(stream, count, extended, listed))
      return;
   Con::normalPrintf("Received server list packet %u of %u from the master server (%u servers).",
                     U32(index) + 1, U32(total), U32(count));
   // Done before the packet is ticked off: with a single packet, takeFirstListPacket goes straight
   // on to the ping step, which would report an empty query as done.
   for (U32 i = 0; i < listed.size(); i++)
      pushPingRequest(listed[i]);

   if (gQuery.gotFirstListPacket)
   {
      // No step is started here. The queued processServerListPackets finds the list shorter at its
      // next run and starts the pings when it is empty.
      for (U32 i = 0; i < gQuery.packets.size(); i++)
         if (gQuery.packets[i].index == index)
         {
            gQuery.packets.erase(i);
            break;
         }
   }
   else
      takeFirstListPacket(index, total);
}

void handleGamePingResponse(const NetAddress& address, U32 key, BitStream* stream)
{
   // A server answers a broadcast from its own address, which does not match the broadcast entry.
   // It lands in the branch below and is pinged directly, which gives it a ping time of its own.
   const S32 index = indexOfAddress(gQuery.pings, address);
   if (index < 0)
   {
      // A LAN server answering a broadcast gets its own pings, when it answers this query.
      if (gQuery.active && (key >> 16) == (gQuery.generation & 0xFFFF) && !isFinished(address))
         pushPingRequest(address);
      return;
   }
   // A copy, since the entry is erased from the list below while its time and generation are still
   // needed.
   PingEntry entry = gQuery.pings[U32(index)];
   if (key != ((entry.generation << 16) | (entry.key & 0xFFFF)))
      return;

   char versionText[256], name[256];
   U32 protocol = 0, minProtocol = 0, version = 0;
   stream->readShortString(versionText);
   stream->readU32(protocol);
   stream->readU32(minProtocol);
   stream->readU32(version);
   stream->readShortString(name);
   if (stream->hasError())
      return;

   ServerInfo* server = findServer(address);
   // Decided before the row is touched. A server being refreshed is exempt; an address without a
   // row yet is filtered like the others.
   const bool filtering =
       gQuery.filter.type == NormalFilter && (!server || !(server->status & StatusRefreshRequested));
   const U32 now = Platform::virtualMillis();
   // The age of the latest send. A clock that reads the same or less gives 0 rather than a huge
   // unsigned number.
   const U32 ping = now > entry.time ? now - entry.time : 0;
   // The ping is settled before the server is judged, so a rejected one is not pinged again in
   // this query.
   gQuery.pings.erase(U32(index));
   finish(address);

   if (!acceptsProtocol(address, versionText, protocol, minProtocol))
      markTimedOut(address);
   else if (filtering && gQuery.filter.maxPing && ping > gQuery.filter.maxPing)
      filterOut(address, "maximum ping.");
   else if (filtering && (gQuery.filter.filterFlags & FilterCurrentVersion) && version != getVersionNumber())
      filterOut(address, "version number.");
   else
   {
      // May add a row and so move the others, which makes the server pointer found above unusable
      // from here on.
      ServerInfo& accepted = findOrCreateServer(address);
      accepted.ping = ping;
      accepted.version = version;
      // A name that is already there wins, so a favourite keeps the name stored with it.
      if (accepted.name.hasNoChars())
         accepted.name = name;
      // The send time 0 makes the detail request due as soon as the pings are through and one of
      // the two places is free.
      gQuery.queries.push_back(PingEntry{address, entry.generation, 0, 0, PingTries, false});
      gQuery.queryTotal++;
   }
   if (!(gQuery.filter.type == NormalFilter && !gQuery.gotFirstListPacket))
      reportPingProgress();
}

void handleGameInfoResponse(const NetAddress& address, U32, BitStream* stream)
{
   const S32 index = indexOfAddress(gQuery.queries, address);
   if (index < 0)
      return;
   DetailAnswer answer;
   // The entry is still in the list at this point, so after a damaged answer stepQueries sends the
   // request again.
   if (!readDetailAnswer(stream, answer))
      return;
   gQuery.queries.erase(U32(index));
   reportQueryProgress();
   ServerInfo* server = findServer(address);
   if (!server)
      return;
   // Read before the answer is applied, which overwrites the status and the mark with it.
   const bool refresh = (server->status & StatusRefreshRequested) != 0;
   // The result is not needed: when it is false, the row has already been removed. A refresh skips
   // the filter and may replace texts already stored.
   applyDetailAnswer(*server, answer, !refresh && gQuery.filter.type == NormalFilter, refresh);
}
} // namespace ServerQuery

// --- console functions
// --------------------------------------------------------------------------------------

namespace
{
U8 argU8(const char* text)
{
   // Text without a number gives 0, and larger numbers keep their low eight bits, so 255 is the
   // highest value that arrives unchanged.
   return U8(std::strtol(text, nullptr, 10));
}

U32 argU32(const char* text)
{
   return U32(std::strtoul(text, nullptr, 10));
}

/// queryLanServers' arguments: port, flags, game type, mission type, then the filter's numbers.
void runLanQuery(const char** argv)
{
   // The index jumps from 1 to 5 because queryLan sets the flags and both types itself.
   queryLan(U16(argU32(argv[1])), argU8(argv[5]), argU8(argv[6]), argU8(argv[7]), argU32(argv[8]),
            argU32(argv[9]), U16(argU32(argv[10])), argU8(argv[11]));
}

/// queryMasterServer's arguments: flags, game type, mission type, then the filter's numbers.
void runMasterQuery(const char** argv)
{
   queryMaster(argU8(argv[1]), argv[2], argv[3], argU8(argv[4]), argU8(argv[5]), argU8(argv[6]),
               argU32(argv[7]), argU32(argv[8]), U16(argU32(argv[9])), argU8(argv[10]));
}
} // namespace

// The limits count the function name in argv[0], so 12 means eleven arguments.
ConsoleFunction(queryLanServers, void, 12, 12, "")
{
   clearServerList();
   runLanQuery(argv);
}

ConsoleFunction(queryMasterServer, void, 11, 11, "")
{
   clearServerList();
   runMasterQuery(argv);
}

ConsoleFunction(queryAllServers, void, 12, 12, "")
{
   // Cleared once for both queries, which then share one generation and one server list. Clearing
   // again in between would discard the state of the master query.
   clearServerList();
   // The same arguments without the LAN port.
   const char* masterArgs[11] = {argv[0], argv[2], argv[3], argv[4],  argv[5], argv[6],
                                 argv[7], argv[8], argv[9], argv[10], argv[11]};
   // Leaving out argv[1] moves the flags to index 1, where runMasterQuery expects them.
   runMasterQuery(masterArgs);
   runLanQuery(argv);
}

ConsoleFunction(querySingleServer, void, 3, 3, "")
{
   // The list is not cleared here, so the other servers stay in it and the refreshed one keeps its
   // row.
   querySingle(argv[1]);
}

ConsoleFunction(cancelServerQuery, void, 1, 1, "")
{
   cancelQuery();
}

ConsoleFunction(stopServerQuery, void, 1, 1, "")
{
   stopQuery();
}

ConsoleFunction(getServerCount, S32, 1, 1, "")
{
   return S32(gQuery.servers.size());
}

ConsoleFunction(setServerInfo, bool, 2, 2, "")
{
   // Valid indexes run from 0 to one less than getServerCount. They are positions in the list and
   // shift when a server is filtered out, so a script should not hold on to them during a query.
   const U32 index = argU32(argv[1]);
   // On false the script variables keep the values of the last successful call.
   if (index >= gQuery.servers.size())
      return false;
   const ServerInfo& server = gQuery.servers[index];
   // The console integer is signed, so a server marked as timed out, with bit 31 set, shows a
   // negative status.
   Con::writeIntVariable("ServerInfo::Status", S32(server.status));
   Con::writeVariable("ServerInfo::Address", displayText(server.address).chars());
   Con::writeVariable("ServerInfo::Name", server.name.chars());
   Con::writeVariable("ServerInfo::GameType", server.gameType.chars());
   Con::writeVariable("ServerInfo::MissionName", server.missionName.chars());
   Con::writeVariable("ServerInfo::MissionType", server.missionType.chars());
   Con::writeVariable("ServerInfo::State", server.statusText.chars());
   Con::writeVariable("ServerInfo::Info", server.infoText.chars());
   Con::writeIntVariable("ServerInfo::PlayerCount", server.numPlayers);
   Con::writeIntVariable("ServerInfo::MaxPlayers", server.maxPlayers);
   Con::writeIntVariable("ServerInfo::BotCount", server.numBots);
   Con::writeIntVariable("ServerInfo::Version", S32(server.version));
   Con::writeIntVariable("ServerInfo::Ping", S32(server.ping));
   Con::writeIntVariable("ServerInfo::CPUSpeed", S32(server.cpuSpeed));
   Con::writeBoolVariable("ServerInfo::Favorite", server.isFavorite);
   Con::writeBoolVariable("ServerInfo::Dedicated", (server.status & StatusDedicated) != 0);
   Con::writeBoolVariable("ServerInfo::Password", (server.status & StatusPassworded) != 0);
   return true;
}
