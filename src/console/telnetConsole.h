#pragma once

// The telnet remote console: a plain TCP client logs into the running engine, receives every
// console line and, with the full-access password, types console commands that run as if typed
// into the in-game console; the listen password gives read-only access. Nothing listens until
// "telnetSetParameters" names a port. Everything runs on the main thread from the per-frame tick.
//
// Access: the listener binds the loopback address unless "$pref::Telnet::BindAddress" names
// another; an empty password turns its access level off; passwords are compared in constant time;
// each failed login makes the peer's address wait before it may try again (doubling up to
// 32 seconds) and is logged with the address; a client that has not logged in within 30 seconds is
// dropped. Telnet negotiation a client sends is taken out of its text. The texts on the wire are
// the protocol's own and stay as they are.

#include "core/module.h"
#include "core/util/journal/process.h"
#include "platform/platformNet.h"
#include "platform/types.h"

#include <string>
#include <vector>

namespace Telnet
{
/// Longest password kept; longer ones are cut.
const U32 MaxPasswordLength = 32;
/// A peer that has not logged in within this many milliseconds is dropped.
const U32 LoginTimeoutMs = 30000;

/// A non-blocking listener with a backlog of 4 on the bind address at the port, which it may take
/// while old connections linger; invalid (after an error line naming 'owner' and the port) when it
/// cannot be opened.
NetSocket openListener(S32 port, const char* owner);

/// Takes the telnet protocol's negotiation out of received bytes: IAC (255) followed by a command
/// byte, by an option command (WILL, WONT, DO, DONT) and its option, or by a subnegotiation up to
/// IAC SE. A doubled IAC is the data byte 255. Sequences may be split across receives. Nothing is
/// answered: a client that asks for an option gets none.
class NegotiationFilter
{
public:
   /// True when the byte is text.
   bool take(U8 byte);

private:
   enum : U8
   {
      SubEnd = 240,
      SubBegin = 250,
      Will = 251,
      Iac = 255,
   };
   enum State : U8
   {
      Text,
      Command,
      Option,
      Sub,
      SubCommand,
   };
   State mState = Text;
};
/// Whether the typed line (cut to 32 characters) equals the password, in time independent of
/// where they differ. An empty password never matches.
bool passwordMatches(const char* typed, const char* password);
/// The password cut to its longest length.
std::string keptPassword(const char* password);
/// "IP:a.b.c.d" or the like, with the port.
std::string addressText(const NetAddress& address);
/// Sends the bytes, ignoring failures: a peer that went away is noticed when it is next read.
void sendText(NetSocket socket, const char* bytes, U32 count);
inline void sendText(NetSocket socket, const std::string& text)
{
   sendText(socket, text.data(), U32(text.size()));
}

/// Failed logins per peer address (the port left out): after each failure the address waits
/// before its next attempt, one second doubling up to 32.
class LoginBackoff
{
public:
   /// True while the address must wait.
   bool isWaiting(const NetAddress& address);
   /// Logs "<what> login failed from <address>" and starts or lengthens the wait.
   void recordFailure(const NetAddress& address, const char* what);
   void recordSuccess(const NetAddress& address);

private:
   struct Record
   {
      std::string key;
      U32 failures;
      U32 waitUntil;
   };
   static std::string keyOf(const NetAddress& address);
   Record* find(const std::string& key);

   std::vector<Record> mRecords;
};

/// The engine module of the console or the debugger: it makes the one T and ticks it from the
/// per-frame signal (order 0.0) until shutdown.
template<class T> class TickedModule : public Module
{
public:
   explicit TickedModule(const char* name) : mName(name) {}
   const char* moduleName() const override { return mName; }
   void initialize() override
   {
      mObject = new T();
      Process::processSignal().insertByOrder(mObject, &T::tick, 0.0f);
   }
   void shutdown() override
   {
      Process::processSignal().removeDelegate(mObject, &T::tick);
      delete mObject;
      mObject = nullptr;
   }

private:
   const char* mName;
   T* mObject = nullptr;
};
} // namespace Telnet

class TelnetConsole
{
public:
   enum ClientState
   {
      PasswordTry1 = 0,
      PasswordTry2 = 1,
      PasswordTry3 = 2,
      FullAccess = 4,
      ReadOnly = 5,
   };

   TelnetConsole();
   ~TelnetConsole();
   TelnetConsole(const TelnetConsole&) = delete;
   TelnetConsole& operator=(const TelnetConsole&) = delete;

   /// The console of the "TelnetConsole" module; null when there is none.
   static TelnetConsole* instance();

   /// Nothing changes when the port is the current one. Otherwise the listener is reopened on the
   /// new port (-1 and 0: not listening); connected clients stay.
   void configure(S32 port, const char* consolePassword, const char* listenPassword, bool remoteEcho);
   /// Once per frame: accepts at most one connection, reads every client, drops closed ones.
   void tick();
   /// Every console line goes to the logged-in clients: the text, its zero byte, then CR LF.
   void forwardConsoleLine(U32 level, const char* line);

   bool isListening() const { return mListenSocket.isValid(); }
   U32 clientCount() const { return U32(mClients.size()); }

private:
   struct TelnetClient
   {
      NetSocket socket;
      NetAddress address;
      char lineBuffer[512];
      S32 cursor;
      S32 state;
      U32 connectTime;
      bool closed;
      Telnet::NegotiationFilter negotiation;
   };

   void closeListener();
   void acceptClient();
   void readClient(TelnetClient& client);
   /// Handles one received byte; false when the rest of the batch is to be dropped.
   bool handleByte(TelnetClient& client, char byte, std::string& echo);
   /// A completed line typed in one of the password states.
   bool handlePasswordLine(TelnetClient& client, std::string& echo);
   void closeClient(TelnetClient& client);
   static bool isLoggedIn(const TelnetClient& client);

   NetSocket mListenSocket;
   S32 mPort = -1;
   bool mRemoteEcho = false;
   std::string mConsolePassword;
   std::string mListenPassword;
   /// Newest first.
   std::vector<TelnetClient> mClients;
   Telnet::LoginBackoff mBackoff;
};
