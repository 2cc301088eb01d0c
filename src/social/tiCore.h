#pragma once

// TinyIRC's protocol engine: the record of one IRC server connection, the taking apart of received
// lines into messages, the events named after them, the handlers the library installs for the
// protocol's housekeeping (keep-alive, registration, advertised capabilities, client-to-client
// queries), slash commands and the sending of lines.
//
// A server is reference counted: its IRC object holds it, and so does every callback through which
// a connection reports to it, so a line being handled keeps its server alive even when a script
// deletes the object in the middle of it. Its fields are written on the read thread and read by
// the script getters on the main thread, under the server's own lock.

#include "console/sim.h"
#include "core/util/str.h"
#include "platform/threads/threadSafeRefCount.h"
#include "platform/types.h"
#include "social/socketManager.h"
#include "social/tiArray.h"
#include "social/tiEvents.h"

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <string>

namespace tiCore
{
class Channel;

/// The library's name and version, as the version reply and the console function give them.
extern const char* const LibraryName;
extern const char* const LibraryPart;
const S32 VersionMajor = 3;
const S32 VersionMinor = 0;
const S32 VersionPatch = 0;

/// A received line taken apart; parv points into the message's own copy of the line.
struct IRCMessage
{
   IRCMessage() = default;
   IRCMessage(const IRCMessage&) = delete;
   IRCMessage& operator=(const IRCMessage&) = delete;

   String prefix;
   String nickname;
   String username;
   String hostname;
   S32 parc = 0;
   const char* parv[MaxParams + 1] = {};
   std::string line;
};

/// Where a connection reports to the server and how the next registration introduces the client.
struct ConnectDetails
{
   SimObjectId infoId = 0;
   String serverName;
   String nickname;
   String username;
   String userInfo;
};

class Server : public ThreadSafeRefCount<Server>
{
public:
   struct ISupport
   {
      String name;
      String value;
   };
   /// Low byte the mode letter, high byte the prefix symbol.
   typedef U16 ChanUserMode;

   Server() = default;
   /// Closes the connection's socket when it is open; frees the channels.
   ~Server();
   Server(const Server&) = delete;
   Server& operator=(const Server&) = delete;

   /// A received line taken apart, or null for a line without a space. The caller deletes it.
   IRCMessage* parseMessage(const char* line);
   /// Writes one line (at most 509 characters and CR LF) when the socket is open.
   void sendLine(const char* format, ...) KORVEX_PRINTF(2, 3);
   /// A CTCP request (PRIVMSG) or reply (NOTICE); 'format' may be null for a CTCP without
   /// arguments.
   void sendCTCPRequest(const char* target, const char* type, const char* format, ...) KORVEX_PRINTF(4, 5);
   void sendCTCPReply(const char* target, const char* type, const char* format, ...) KORVEX_PRINTF(4, 5);
   /// Runs a slash command; false for text that does not begin with '/'.
   bool executeSlashCommand(const char* text);

   /// The capability's value, empty when it is absent or has none.
   String getISupport(const char* name);
   S32 getISupportInt(const char* name);
   bool hasISupport(const char* name);
   /// Appends an advertised capability unless one of that name is stored.
   void addISupport(const String& name, const String& value);
   char modeForPrefix(char prefix);
   char prefixForMode(char mode);
   char prefixForModes(U32 modes);
   void addChanUserMode(char mode, char prefix);

   String getName();
   void setName(const char* name);
   String getNickname();
   void setNickname(const char* nickname);
   String getNetworkName();
   void setNetworkName(const char* name);
   String getIRCdName();
   void setIRCdName(const char* name);
   /// No step of the client fills the address, so this is always empty.
   String getServerAddr();

   /// The connection with an open socket.
   bool isConnected();
   void setConnection(tiNet::Connection* connection);
   /// Forgets the connection when it is this one.
   void forgetConnection(tiNet::Connection* connection);
   /// Closes the connection's socket; the read thread then reports the disconnect.
   void closeConnection();
   /// Closes the connection's socket, stops it reporting and forgets it.
   void releaseConnection();

   void attachInfo(const ConnectDetails& details);
   void detachInfo();
   bool hasAttachedInfo();
   ConnectDetails attachedInfo();

   /// Id of the owning IRC object, 0 when it has none.
   std::atomic<SimObjectId> ownerId{0};
   /// Set by numeric 001, cleared after "IRC.PostConnect" (read thread only).
   bool registered = false;

   // Channels: written and read on the read thread only.
   Channel* findChannel(const char* name);
   /// Takes the channel, unless one of that name is listed; then the new one is deleted.
   void addChannel(Channel* channel);
   void removeChannel(const char* name);
   Channel* channelAt(S32 index);
   S32 channelCount() const { return S32(mChannels.count()); }

private:
   void sendCTCP(const char* command, const char* target, const char* type, const char* format, va_list args);
   /// Writes the bytes when the socket is open; the caller holds the lock.
   void writeLocked(const char* bytes, S32 length);
   bool isConnectedLocked() const;

   std::recursive_mutex mLock;
   String mName;
   String mNickname;
   String mNetworkName;
   String mIRCdName;
   String mAddress;
   tiNet::Connection* mConnection = nullptr;
   ConnectDetails mAttached;
   Array<ISupport> mISupport;
   Array<ChanUserMode> mChanUserModes;
   Array<Channel*> mChannels;
};

typedef ThreadSafeRef<Server> ServerRef;

/// The connection callback of a server.
class IRCCallback : public tiNet::ConnectionCallback
{
public:
   explicit IRCCallback(Server* server) : mServer(server) {}

   void onConnect(tiNet::Connection* connection) override;
   void onDisconnect(tiNet::Connection* connection) override;
   bool onLine(tiNet::Connection* connection) override;
   void onConnectFailed() override;

   Server* server() const { return mServer.ptr(); }
   /// The callback reports nothing more; a connection it is told of late is closed unused.
   void detach() { mDetached.store(true); }
   bool isDetached() const { return mDetached.load(); }

private:
   ServerRef mServer;
   std::atomic<bool> mDetached{false};
};

/// Raises the message's event on the server.
void dispatchMessage(Server* server, IRCMessage* message);
/// Raises a connection event without message ("IRC.Connect" and the like).
bool raiseServerEvent(Server* server, const char* name);

/// Registers the core's events, installs its handlers and starts the channel part.
bool initCore();
void shutdownCore();

/// One character per character of the text (a UTF-8 sequence counts as one): 'A' to '~', digits
/// and '-' kept, anything else '_'; at most 255 characters.
String makeValidNickname(const char* text);
} // namespace tiCore
