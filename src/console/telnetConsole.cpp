#include "console/telnetConsole.h"

#include "console/console.h"
#include "console/engineAPI.h"
#include "platform/netNative.h"
#include "platform/timeSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
TelnetConsole* gTelnetConsole = nullptr;

const char* const kGreeting = "Korvex Telnet Remote Console\r\n\r\nEnter Password:";
const U32 ReceiveChunk = 256;
const U32 LongestLine = 511;
const U32 FirstWaitMs = 1000;
const U32 LongestWaitMs = 32000;
const U32 ForgetAfterMs = 10 * 60 * 1000;
} // namespace

// --- what the console and the debugger share -----------------------------------------------------------

namespace Telnet
{
NetSocket openListener(S32 port, const char* owner)
{
   const char* bindText = Con::readVariable("pref::Telnet::BindAddress");
   NetAddress address;
   if (Net::parseAddress(*bindText ? bindText : "127.0.0.1", &address, false, 0) != Net::NoError)
   {
      Con::errorPrintf("%s - cannot listen on the bind address '%s'", owner, bindText);
      return NetSocket::INVALID;
   }
   address.port = U16(port);
   NetSocket socket = Net::reserveSocket();
   // Like the script listeners: a restarted engine gets its port back while the connections of
   // the last one linger.
   bool listening =
       Net::createStreamSocket(socket, address.type) && Net::setSocketReuseAddress(socket) == Net::NoError &&
       Net::bindSocket(address, socket, false) == Net::NoError &&
       Net::listenSocket(socket, 4) == Net::NoError && Net::setSocketBlocking(socket, false) == Net::NoError;
   if (!listening)
   {
      Con::errorPrintf("%s - cannot listen on port %d: %s", owner, port, std::strerror(errno));
      NetSocket::closeHandle(socket);
      return NetSocket::INVALID;
   }
   return socket;
}

bool NegotiationFilter::take(U8 byte)
{
   switch (mState)
   {
   case Text:
      if (byte != Iac)
         return true;
      mState = Command;
      return false;
   case Command:
      if (byte == Iac)
      {
         // A doubled IAC is the data byte 255.
         mState = Text;
         return true;
      }
      if (byte >= Will)
         mState = Option;
      else if (byte == SubBegin)
         mState = Sub;
      else
         mState = Text;
      return false;
   case Option:
      mState = Text;
      return false;
   case Sub:
      if (byte == Iac)
         mState = SubCommand;
      return false;
   case SubCommand:
      mState = byte == SubEnd ? Text : Sub;
      return false;
   }
   return true;
}

std::string keptPassword(const char* password)
{
   return std::string(password ? password : "").substr(0, MaxPasswordLength);
}

bool passwordMatches(const char* typed, const char* password)
{
   if (!*password)
      return false;
   // Both sides padded to the same length: the time taken does not tell how much of it matched.
   char a[MaxPasswordLength + 1] = {};
   char b[MaxPasswordLength + 1] = {};
   std::memcpy(a, typed, std::min<size_t>(std::strlen(typed), MaxPasswordLength));
   std::memcpy(b, password, std::min<size_t>(std::strlen(password), MaxPasswordLength));
   U8 difference = 0;
   for (U32 i = 0; i <= MaxPasswordLength; i++)
      difference |= U8(a[i] ^ b[i]);
   return difference == 0;
}

std::string addressText(const NetAddress& address)
{
   char text[256];
   NetAddress::toDisplayString(address, text);
   return text;
}

void sendText(NetSocket socket, const char* bytes, U32 count)
{
   NetSocket::sendData(socket, reinterpret_cast<const U8*>(bytes), S32(count));
}

std::string LoginBackoff::keyOf(const NetAddress& address)
{
   // Appended rather than joined with +: g++ 12 takes the joining of two temporaries, once inlined
   // in a batch of sources, for a copy past the end of one.
   std::string key(reinterpret_cast<const char*>(&address.type), sizeof(address.type));
   key.append(reinterpret_cast<const char*>(address.address.address), sizeof(address.address.address));
   return key;
}

LoginBackoff::Record* LoginBackoff::find(const std::string& key)
{
   for (Record& record : mRecords)
      if (record.key == key)
         return &record;
   return nullptr;
}

bool LoginBackoff::isWaiting(const NetAddress& address)
{
   Record* record = find(keyOf(address));
   return record && S32(record->waitUntil - Platform::tickMilliseconds()) > 0;
}

void LoginBackoff::recordFailure(const NetAddress& address, const char* what)
{
   Con::warnPrintf("%s login failed from %s", what, addressText(address).c_str());
   // Addresses whose last wait ended long ago start afresh, so the list stays short.
   const U32 now = Platform::tickMilliseconds();
   mRecords.erase(std::remove_if(mRecords.begin(), mRecords.end(),
                                 [&](const Record& record)
                                 { return S32(now - record.waitUntil) > S32(ForgetAfterMs); }),
                  mRecords.end());
   const std::string key = keyOf(address);
   Record* record = find(key);
   if (!record)
   {
      mRecords.push_back(Record{key, 0, 0});
      record = &mRecords.back();
   }
   const U32 wait = std::min(LongestWaitMs, FirstWaitMs << std::min<U32>(record->failures, 5));
   record->failures++;
   record->waitUntil = now + wait;
}

void LoginBackoff::recordSuccess(const NetAddress& address)
{
   const std::string key = keyOf(address);
   mRecords.erase(std::remove_if(mRecords.begin(), mRecords.end(),
                                 [&](const Record& record) { return record.key == key; }),
                  mRecords.end());
}
} // namespace Telnet

// --- the console ----------------------------------------------------------------------------------------

namespace
{
void forwardLine(U32 level, const char* line)
{
   if (gTelnetConsole)
      gTelnetConsole->forwardConsoleLine(level, line);
}
} // namespace

TelnetConsole::TelnetConsole()
{
   if (!gTelnetConsole)
      gTelnetConsole = this;
   Con::attachLineListener(forwardLine);
}

TelnetConsole::~TelnetConsole()
{
   Con::detachLineListener(forwardLine);
   if (gTelnetConsole == this)
      gTelnetConsole = nullptr;
   closeListener();
   for (TelnetClient& client : mClients)
      closeClient(client);
}

TelnetConsole* TelnetConsole::instance()
{
   return gTelnetConsole;
}

void TelnetConsole::closeListener()
{
   if (mListenSocket.isValid())
      NetSocket::closeHandle(mListenSocket);
   mListenSocket = NetSocket::INVALID;
}

void TelnetConsole::configure(S32 port, const char* consolePassword, const char* listenPassword,
                              bool remoteEcho)
{
   if (port == mPort)
      return;
   mRemoteEcho = remoteEcho;
   closeListener();
   mPort = port;
   mConsolePassword = Telnet::keptPassword(consolePassword);
   mListenPassword = Telnet::keptPassword(listenPassword);
   if (port == -1 || port == 0)
      return;
   if (mConsolePassword.empty())
      Con::errorPrintf("TelnetConsole::configure - no console password: full access is off");
   if (mListenPassword.empty())
      Con::errorPrintf("TelnetConsole::configure - no listen password: read-only access is off");
   if (mConsolePassword.empty() && mListenPassword.empty())
      return;
   mListenSocket = Telnet::openListener(port, "TelnetConsole::configure");
}

bool TelnetConsole::isLoggedIn(const TelnetClient& client)
{
   return client.state == FullAccess || client.state == ReadOnly;
}

void TelnetConsole::tick()
{
   if (mListenSocket.isValid())
      acceptClient();
   for (TelnetClient& client : mClients)
   {
      if (client.closed)
         continue;
      if (!isLoggedIn(client) && Platform::tickMilliseconds() - client.connectTime >= Telnet::LoginTimeoutMs)
         closeClient(client);
      else if (isLoggedIn(client) || !mBackoff.isWaiting(client.address))
         readClient(client);
   }
   mClients.erase(std::remove_if(mClients.begin(), mClients.end(),
                                 [](const TelnetClient& client) { return client.closed; }),
                  mClients.end());
}

void TelnetConsole::acceptClient()
{
   NetAddress address;
   NetSocket socket = Net::acceptConnection(mListenSocket, &address);
   if (!socket.isValid())
      return;
   if (mBackoff.isWaiting(address))
   {
      NetSocket::closeHandle(socket);
      return;
   }
   Con::normalPrintf("Telnet connection from %s", Telnet::addressText(address).c_str());
   TelnetClient client = {};
   client.socket = socket;
   client.address = address;
   client.state = PasswordTry1;
   client.connectTime = Platform::tickMilliseconds();
   Net::setSocketBlocking(socket, false);
   Telnet::sendText(socket, kGreeting, U32(std::strlen(kGreeting)) + 1);
   mClients.insert(mClients.begin(), client);
}

void TelnetConsole::readClient(TelnetClient& client)
{
   char received[ReceiveChunk];
   S32 count = 0;
   Net::Error error = Net::receiveBytes(client.socket, reinterpret_cast<U8*>(received), ReceiveChunk, &count);
   if (error == Net::WouldBlock)
      return;
   if (error != Net::NoError || count == 0)
   {
      closeClient(client);
      return;
   }
   std::string echo;
   for (S32 i = 0; i < count && !client.closed; i++)
      if (client.negotiation.take(U8(received[i])) && !handleByte(client, received[i], echo))
         break;
   if (!echo.empty() && mRemoteEcho && !client.closed)
      Telnet::sendText(client.socket, echo);
}

bool TelnetConsole::handleByte(TelnetClient& client, char byte, std::string& echo)
{
   switch (byte)
   {
   case '\r':
      return true;
   case '\n':
   {
      echo += "\r\n";
      client.lineBuffer[client.cursor] = 0;
      client.cursor = 0;
      if (client.state == FullAccess)
      {
         Telnet::sendText(client.socket, echo);
         Con::consoleInput().trigger(client.lineBuffer);
         Telnet::sendText(client.socket, Con::readVariable("Con::Prompt"));
         echo.clear();
         return true;
      }
      if (client.state == ReadOnly)
      {
         Telnet::sendText(client.socket, echo);
         echo.clear();
         return true;
      }
      return handlePasswordLine(client, echo);
   }
   case '\b':
      if (client.cursor > 0)
      {
         client.cursor--;
         if (client.state == FullAccess)
            echo += "\b \b";
      }
      return true;
   default:
      if (client.cursor < S32(LongestLine))
      {
         client.lineBuffer[client.cursor++] = byte;
         if (client.state == FullAccess)
            echo += byte;
      }
      return true;
   }
}

bool TelnetConsole::handlePasswordLine(TelnetClient& client, std::string& echo)
{
   client.state++;
   if (Telnet::passwordMatches(client.lineBuffer, mConsolePassword.c_str()))
   {
      mBackoff.recordSuccess(client.address);
      Telnet::sendText(client.socket, echo);
      Telnet::sendText(client.socket, Con::readVariable("Con::Prompt"));
      client.state = FullAccess;
      echo.clear();
      return true;
   }
   if (Telnet::passwordMatches(client.lineBuffer, mListenPassword.c_str()))
   {
      mBackoff.recordSuccess(client.address);
      Telnet::sendText(client.socket, echo);
      Telnet::sendText(client.socket, "Connected.\r\n");
      client.state = ReadOnly;
      echo.clear();
      return true;
   }
   mBackoff.recordFailure(client.address, "Telnet");
   if (client.state == PasswordTry3 + 1)
   {
      Telnet::sendText(client.socket, "Too many tries... cya.");
      closeClient(client);
   }
   else
      Telnet::sendText(client.socket, "Nope... try agian.\r\nEnter Password:");
   // Whatever else arrived with the failed attempt is dropped: the next attempt waits its turn.
   return false;
}

void TelnetConsole::closeClient(TelnetClient& client)
{
   if (!client.closed)
      NetSocket::closeHandle(client.socket);
   client.closed = true;
}

void TelnetConsole::forwardConsoleLine(U32, const char* line)
{
   for (const TelnetClient& client : mClients)
      if (!client.closed && isLoggedIn(client))
      {
         Telnet::sendText(client.socket, line, U32(std::strlen(line)) + 1);
         Telnet::sendText(client.socket, "\r\n", 2);
      }
}

// --- the module and the console function ----------------------------------------------------------------

namespace
{
Telnet::TickedModule<TelnetConsole> sTelnetConsoleModule("TelnetConsole");
} // namespace

// clang-format off
DefineConsoleFunction(telnetSetParameters, void, ( int port, const char* consolePass, const char* listenPass, bool remoteEcho ),
   ( false ),
   "Initializes and open the telnet console.\n\n"
   "@param port Port to listen on for console connections (0 will shut down listening).\n"
   "@param consolePass Password for read/write access to console.\n"
   "@param listenPass Password for read access to console.\n"
   "@param remoteEcho [optional] Enable echoing back to the client, off by default.")
{
   if (TelnetConsole* console = TelnetConsole::instance())
      console->configure(port, consolePass, listenPass, remoteEcho);
}
// clang-format on
