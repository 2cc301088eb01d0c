#include "social/tiCore.h"

#include "social/tiChannel.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace tiCore
{
const char* const LibraryName = "TinyIRC";
const char* const LibraryPart = "Core";

namespace
{
typedef std::lock_guard<std::recursive_mutex> ServerLock;

/// A copy of a text with a representation of its own. Strings share their text by a count that is
/// not atomic, so no String that another thread copies or drops (a server's fields, which the
/// read thread reads and writes under the lock; details crossing to the connect worker) is ever
/// handed out shared.
String ownText(const String& text)
{
   return String(text.chars(), text.byteLength());
}

/// The tag line that ends the version reply.
const char* const VersionTag = "- TinyIRC, the small IRC library: http://tinyirc.example.org/";
/// Parameters a message keeps after its command word.
const S32 MaxMessageParams = 30;
/// Longest line sendLine writes, without its CR LF.
const S32 MaxSentText = 509;
/// Longest line of any kind, CR LF included.
const S32 MaxLineBytes = 511;

const char* const CommandEvents[][2] = {
    {"NICK", "IRC.Nick"},       {"MODE", "IRC.Mode"},     {"QUIT", "IRC.Quit"},     {"JOIN", "IRC.Join"},
    {"PART", "IRC.Part"},       {"TOPIC", "IRC.Topic"},   {"INVITE", "IRC.Invite"}, {"KICK", "IRC.Kick"},
    {"PRIVMSG", "IRC.Privmsg"}, {"NOTICE", "IRC.Notice"}, {"PING", "IRC.Ping"},     {"ERROR", "IRC.Error"},
    {"WALLOPS", "IRC.Wallops"},
};

struct CTCPType
{
   const char* type;
   const char* suffix;
   S32 maxParams;
};

const CTCPType CTCPTypes[] = {{"ACTION", "Action", 2}, {"PING", "Ping", 2}};

const char* const ConnectionEvents[] = {"IRC.Raw",        "IRC.Connect", "IRC.PreConnect", "IRC.PostConnect",
                                        "IRC.Disconnect", "IRC.Fail",    "IRC.CTCP",       "IRC.CTCPReply"};

/// Every CTCP event name: base name and suffix of each listed type.
void forEachCTCPEventName(void (*visit)(const char* name, bool* ok), bool* ok)
{
   for (const CTCPType& type : CTCPTypes)
      for (const char* base : {"IRC.CTCP", "IRC.CTCPReply"})
      {
         String name = String(base) + type.suffix;
         visit(name.chars(), ok);
      }
}

IRCMessage* messageOf(TinyIRCEvent* event, S32 minimumParc)
{
   IRCEvent* ircEvent = dynamic_cast<IRCEvent*>(event);
   if (!ircEvent || !ircEvent->message || ircEvent->message->parc < minimumParc)
      return nullptr;
   return ircEvent->message;
}

Server* serverOf(TinyIRCEvent* event)
{
   IRCEvent* ircEvent = dynamic_cast<IRCEvent*>(event);
   return ircEvent ? ircEvent->server : nullptr;
}

// --- taking lines apart ---------------------------------------------------------------------------------

void splitPrefix(IRCMessage* message)
{
   const char* prefix = message->prefix.chars();
   const char* bang = std::strchr(prefix, '!');
   if (!bang)
   {
      message->nickname = message->prefix;
      return;
   }
   message->nickname = String(prefix, bang);
   const char* at = std::strchr(bang + 1, '@');
   if (!at)
      return;
   message->username = String(bang + 1, at);
   message->hostname = String(at + 1);
}

/// Splits the text after the command word into parameters, in place.
void splitParameters(IRCMessage* message, char* rest)
{
   while (message->parc <= MaxMessageParams)
   {
      char* space = std::strchr(rest, ' ');
      if (!space || *rest == ':')
      {
         message->parv[message->parc++] = *rest == ':' ? rest + 1 : rest;
         return;
      }
      *space = 0;
      message->parv[message->parc++] = rest;
      rest = space + 1;
   }
}

// --- CTCP -----------------------------------------------------------------------------------------------

const CTCPType* findCTCPType(const char* type)
{
   for (const CTCPType& listed : CTCPTypes)
      if (strcasecmp(listed.type, type) == 0)
         return &listed;
   return nullptr;
}

/// The CTCP query or reply inside a PRIVMSG or NOTICE text, as a message of its own.
IRCMessage* ctcpMessageOf(const IRCMessage* received, const CTCPType** listed)
{
   IRCMessage* ctcp = new IRCMessage();
   ctcp->prefix = received->prefix;
   ctcp->nickname = received->nickname;
   ctcp->username = received->username;
   ctcp->hostname = received->hostname;
   ctcp->line = received->parv[2] + 1;
   if (!ctcp->line.empty() && ctcp->line.back() == '\x01')
      ctcp->line.pop_back();

   char* walk = ctcp->line.data();
   char* space = std::strchr(walk, ' ');
   if (space)
      *space = 0;
   ctcp->parv[0] = walk;
   ctcp->parv[1] = received->parv[1];
   ctcp->parc = 2;
   *listed = findCTCPType(walk);
   if (!space)
      return ctcp;

   // The entry at position maxParams (29 for unlisted types) takes the rest of the text.
   S32 last = *listed ? (*listed)->maxParams : MaxMessageParams - 1;
   walk = space + 1;
   for (S32 position = 2;; position++)
   {
      ctcp->parv[position] = walk;
      ctcp->parc = position + 1;
      space = position < last ? std::strchr(walk, ' ') : nullptr;
      if (!space)
         break;
      *space = 0;
      walk = space + 1;
   }
   return ctcp;
}

/// Raises the CTCP event of a PRIVMSG or NOTICE whose text starts with 0x01.
S32 detectCTCP(TinyIRCEvent* event, const char* baseName)
{
   IRCMessage* message = messageOf(event, 3);
   if (!message || message->parv[2][0] != '\x01')
      return EH_CONTINUE;
   Server* server = serverOf(event);
   const CTCPType* listed = nullptr;
   IRCMessage* ctcp = ctcpMessageOf(message, &listed);
   String name = listed ? String(baseName) + listed->suffix : String(baseName);
   IRCEvent ctcpEvent(name.chars(), server, ctcp);
   bool ran = dispatchEvent(&ctcpEvent);
   if (!ran && listed)
   {
      IRCEvent baseEvent(baseName, server, ctcp);
      dispatchEvent(&baseEvent);
   }
   delete ctcp;
   return ran ? EH_BLOCK_EVERYTHING : EH_CONTINUE;
}

S32 onPrivmsgCTCP(TinyIRCEvent* event, void*)
{
   return detectCTCP(event, "IRC.CTCP");
}

S32 onNoticeCTCP(TinyIRCEvent* event, void*)
{
   return detectCTCP(event, "IRC.CTCPReply");
}

S32 onCTCPVersion(TinyIRCEvent* event, void*)
{
   IRCMessage* message = messageOf(event, 1);
   if (message && strcasecmp(message->parv[0], "VERSION") == 0)
      serverOf(event)->sendLine("NOTICE %s :\x01VERSION %s %s Version %d.%d.%d %s\x01",
                                message->nickname.chars(), LibraryName, LibraryPart, VersionMajor,
                                VersionMinor, VersionPatch, VersionTag);
   return EH_CONTINUE;
}

S32 onCTCPPing(TinyIRCEvent* event, void*)
{
   if (IRCMessage* message = messageOf(event, 3))
      serverOf(event)->sendLine("NOTICE %s :\x01PING %s\x01", message->nickname.chars(), message->parv[2]);
   return EH_CONTINUE;
}

// --- keep-alive, registration and capabilities ------------------------------------------------------------

S32 onPing(TinyIRCEvent* event, void*)
{
   if (IRCMessage* message = messageOf(event, 2))
      serverOf(event)->sendLine("PONG :%s", message->parv[1]);
   return EH_CONTINUE;
}

S32 onOwnNick(TinyIRCEvent* event, void*)
{
   IRCMessage* message = messageOf(event, 2);
   Server* server = serverOf(event);
   if (message && strcasecmp(message->nickname.chars(), server->getNickname().chars()) == 0)
      server->setNickname(message->parv[1]);
   return EH_CONTINUE;
}

S32 onWelcome(TinyIRCEvent* event, void*)
{
   Server* server = serverOf(event);
   if (!server)
      return EH_CONTINUE;
   // A welcome without the nickname still registers; the nickname stays as it was.
   if (IRCMessage* message = messageOf(event, 2))
      server->setNickname(message->parv[1]);
   server->registered = true;
   return EH_CONTINUE;
}

S32 onEndOfMotd(TinyIRCEvent* event, void*)
{
   Server* server = serverOf(event);
   if (!server)
      return EH_CONTINUE;
   bool wasRegistered = server->registered;
   server->registered = false;
   if (wasRegistered)
      raiseServerEvent(server, "IRC.PostConnect");
   return EH_CONTINUE;
}

S32 onMyInfo(TinyIRCEvent* event, void*)
{
   IRCMessage* message = messageOf(event, 3);
   if (!message)
      return EH_CONTINUE;
   serverOf(event)->setName(message->parv[2]);
   if (message->parc > 3)
      serverOf(event)->setIRCdName(message->parv[3]);
   return EH_CONTINUE;
}

S32 onISupport(TinyIRCEvent* event, void*)
{
   IRCMessage* message = messageOf(event, 5);
   if (!message)
      return EH_CONTINUE;
   // The first parameter is the client's nickname, the last the closing text.
   for (S32 i = 2; i < message->parc - 1; i++)
   {
      const char* token = message->parv[i];
      const char* equals = std::strchr(token, '=');
      if (equals)
         serverOf(event)->addISupport(String(token, equals), String(equals + 1));
   }
   return EH_CONTINUE;
}

/// Pairs the mode letters and prefix symbols of PREFIX ("(ohv)@%+" when the server sent none).
S32 onPostConnectPrefix(TinyIRCEvent* event, void*)
{
   Server* server = serverOf(event);
   if (!server)
      return EH_CONTINUE;
   String value = server->hasISupport("PREFIX") ? server->getISupport("PREFIX") : String("(ohv)@%+");
   const char* letters = value.chars();
   const char* close = std::strchr(letters, ')');
   if (!close)
      return EH_CONTINUE;
   if (*letters == '(')
      letters++;
   for (const char* symbols = close + 1; *letters != ')' && *symbols; letters++, symbols++)
      server->addChanUserMode(*letters, *symbols);
   return EH_CONTINUE;
}

struct InternalHandler
{
   const char* name;
   S32 numeric;
   S32 priority;
   EventCallback callback;
};

const InternalHandler InternalHandlers[] = {
    {"IRC.Privmsg", 0, PRI_HIGH, onPrivmsgCTCP},
    {"IRC.Notice", 0, PRI_HIGH, onNoticeCTCP},
    {"IRC.PostConnect", 0, PRI_HIGH, onPostConnectPrefix},
    {"IRC.Ping", 0, PRI_HIGH, onPing},
    {"IRC.Nick", 0, PRI_INTERNAL, onOwnNick},
    {"IRC.CTCP", 0, PRI_INTERNALHI, onCTCPVersion},
    {"IRC.CTCPPing", 0, PRI_INTERNALHI, onCTCPPing},
    {nullptr, 1, PRI_INTERNALHI, onWelcome},
    {nullptr, 376, PRI_INTERNALHI, onEndOfMotd},
    {nullptr, 422, PRI_INTERNALHI, onEndOfMotd},
    {nullptr, 4, PRI_INTERNALHI, onMyInfo},
    {nullptr, 5, PRI_INTERNALHI, onISupport},
};

void registerOne(const char* name, bool* ok)
{
   if (*ok)
      *ok = registerEvent(name);
}

void unregisterOne(const char* name, bool*)
{
   unregisterEvent(name);
}

/// The length of the UTF-8 sequence its lead byte starts.
S32 sequenceLength(unsigned char lead)
{
   if (lead >= 0xF0)
      return 4;
   if (lead >= 0xE0)
      return 3;
   if (lead >= 0xC0)
      return 2;
   return 1;
}

bool isNicknameCharacter(unsigned char c)
{
   return (c >= 'A' && c <= '~') || (c >= '0' && c <= '9') || c == '-';
}
} // namespace

// --- Server ---------------------------------------------------------------------------------------------

Server::~Server()
{
   if (mConnection)
      mConnection->socket->close();
   for (Channel* channel : mChannels)
      delete channel;
}

IRCMessage* Server::parseMessage(const char* text)
{
   IRCMessage* message = new IRCMessage();
   message->line = text;
   std::string& line = message->line;
   if (!line.empty() && line.back() == '\n')
      line.pop_back();
   if (!line.empty() && line.back() == '\r')
      line.pop_back();
   char* rest = line.data();
   if (!std::strchr(rest, ' '))
   {
      delete message;
      return nullptr;
   }
   if (*rest == ':')
   {
      char* space = std::strchr(rest, ' ');
      message->prefix = String(rest + 1, space);
      splitPrefix(message);
      rest = space + 1;
   }
   else
      message->nickname = getName();

   message->parv[0] = rest;
   message->parc = 1;
   char* space = std::strchr(rest, ' ');
   if (space)
   {
      *space = 0;
      splitParameters(message, space + 1);
   }
   message->parv[message->parc] = nullptr;
   return message;
}

bool Server::isConnectedLocked() const
{
   return mConnection && mConnection->socket->isOpen();
}

void Server::writeLocked(const char* bytes, S32 length)
{
   if (isConnectedLocked())
      mConnection->socket->write(bytes, length);
}

void Server::sendLine(const char* format, ...)
{
   char line[MaxSentText + 3];
   va_list args;
   va_start(args, format);
   S32 length = std::vsnprintf(line, MaxSentText + 1, format, args);
   va_end(args);
   if (length < 0)
      return;
   if (length > MaxSentText)
      length = MaxSentText;
   line[length++] = '\r';
   line[length++] = '\n';
   ServerLock lock(mLock);
   writeLocked(line, length);
}

void Server::sendCTCP(const char* command, const char* target, const char* type, const char* format,
                      va_list args)
{
   std::string line = String::formatted("%s %s :\x01%s", command, target, type).chars();
   if (format)
      line += std::string(" ") + String::formattedV(format, args).chars();
   // The line keeps its closing 0x01 and CR LF within the line limit.
   if (line.size() > size_t(MaxLineBytes - 3))
      line.resize(MaxLineBytes - 3);
   line += "\x01\r\n";
   ServerLock lock(mLock);
   writeLocked(line.data(), S32(line.size()));
}

void Server::sendCTCPRequest(const char* target, const char* type, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   sendCTCP("PRIVMSG", target, type, format, args);
   va_end(args);
}

void Server::sendCTCPReply(const char* target, const char* type, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   sendCTCP("NOTICE", target, type, format, args);
   va_end(args);
}

bool Server::executeSlashCommand(const char* text)
{
   if (text[0] != '/')
      return false;
   std::string copy(text + 1);
   if (copy.size() > size_t(MaxLineBytes))
      copy.resize(MaxLineBytes);
   if (!copy.empty() && copy.back() == '\n')
      copy.pop_back();
   if (!copy.empty() && copy.back() == '\r')
      copy.pop_back();

   size_t space = copy.find(' ');
   std::string word = copy.substr(0, space);
   const char* arguments = space == std::string::npos ? nullptr : copy.c_str() + space + 1;
   String name = commandEventName(word.c_str());
   CommandEvent event(name.chars(), this, word.c_str(), arguments);
   // Commands never reach the default handler.
   event.displayCount = 1;
   if (dispatchEvent(&event))
      return true;

   for (char& c : word)
      c = char(std::toupper(static_cast<unsigned char>(c)));
   if (arguments)
      sendLine("%s %s", word.c_str(), arguments);
   else
      sendLine("%s", word.c_str());
   return true;
}

String Server::getISupport(const char* name)
{
   ServerLock lock(mLock);
   for (const ISupport& entry : mISupport)
      if (strcasecmp(entry.name.chars(), name) == 0)
         return ownText(entry.value);
   return String();
}

S32 Server::getISupportInt(const char* name)
{
   return S32(std::strtol(getISupport(name).chars(), nullptr, 10));
}

bool Server::hasISupport(const char* name)
{
   ServerLock lock(mLock);
   for (const ISupport& entry : mISupport)
      if (strcasecmp(entry.name.chars(), name) == 0)
         return true;
   return false;
}

void Server::addISupport(const String& name, const String& value)
{
   if (hasISupport(name.chars()))
      return;
   ServerLock lock(mLock);
   mISupport.append(ISupport{name, value});
}

char Server::modeForPrefix(char prefix)
{
   ServerLock lock(mLock);
   for (ChanUserMode pair : mChanUserModes)
      if (char(pair >> 8) == prefix)
         return char(pair & 0xFF);
   return 0;
}

char Server::prefixForMode(char mode)
{
   ServerLock lock(mLock);
   for (ChanUserMode pair : mChanUserModes)
      if (char(pair & 0xFF) == mode)
         return char(pair >> 8);
   return 0;
}

char Server::prefixForModes(U32 modes)
{
   ServerLock lock(mLock);
   for (ChanUserMode pair : mChanUserModes)
      if (modes & (1u << ((pair & 0xFF) % 32)))
         return char(pair >> 8);
   return 0;
}

void Server::addChanUserMode(char mode, char prefix)
{
   ServerLock lock(mLock);
   mChanUserModes.append(ChanUserMode(U8(mode) | (U8(prefix) << 8)));
}

#define SERVER_TEXT_FIELD(getter, setter, member)                                                            \
   String Server::getter()                                                                                   \
   {                                                                                                         \
      ServerLock lock(mLock);                                                                                \
      return ownText(member);                                                                                \
   }                                                                                                         \
   void Server::setter(const char* text)                                                                     \
   {                                                                                                         \
      ServerLock lock(mLock);                                                                                \
      member = text;                                                                                         \
   }

SERVER_TEXT_FIELD(getName, setName, mName)
SERVER_TEXT_FIELD(getNickname, setNickname, mNickname)
SERVER_TEXT_FIELD(getNetworkName, setNetworkName, mNetworkName)
SERVER_TEXT_FIELD(getIRCdName, setIRCdName, mIRCdName)
#undef SERVER_TEXT_FIELD

String Server::getServerAddr()
{
   ServerLock lock(mLock);
   return ownText(mAddress);
}

bool Server::isConnected()
{
   ServerLock lock(mLock);
   return isConnectedLocked();
}

void Server::setConnection(tiNet::Connection* connection)
{
   ServerLock lock(mLock);
   mConnection = connection;
}

void Server::forgetConnection(tiNet::Connection* connection)
{
   ServerLock lock(mLock);
   if (mConnection == connection)
      mConnection = nullptr;
}

void Server::closeConnection()
{
   ServerLock lock(mLock);
   if (isConnectedLocked())
      mConnection->socket->close();
}

void Server::releaseConnection()
{
   ServerLock lock(mLock);
   if (!mConnection)
      return;
   mConnection->socket->close();
   mConnection->setCallback(nullptr);
   mConnection = nullptr;
}

// Details that cross between the main thread and the connect worker are text of their own.
static ConnectDetails ownCopy(const ConnectDetails& details)
{
   ConnectDetails copy;
   copy.infoId = details.infoId;
   copy.serverName = ownText(details.serverName);
   copy.nickname = ownText(details.nickname);
   copy.username = ownText(details.username);
   copy.userInfo = ownText(details.userInfo);
   return copy;
}

void Server::attachInfo(const ConnectDetails& details)
{
   ConnectDetails copy = ownCopy(details);
   ServerLock lock(mLock);
   mAttached = copy;
}

void Server::detachInfo()
{
   ServerLock lock(mLock);
   mAttached = ConnectDetails();
}

bool Server::hasAttachedInfo()
{
   ServerLock lock(mLock);
   return mAttached.infoId != 0;
}

ConnectDetails Server::attachedInfo()
{
   ServerLock lock(mLock);
   return ownCopy(mAttached);
}

Channel* Server::findChannel(const char* name)
{
   for (Channel* channel : mChannels)
      if (strcasecmp(channel->name.chars(), name) == 0)
         return channel;
   return nullptr;
}

void Server::addChannel(Channel* channel)
{
   if (findChannel(channel->name.chars()))
   {
      delete channel;
      return;
   }
   mChannels.append(channel);
}

void Server::removeChannel(const char* name)
{
   for (U32 i = 0; i < mChannels.count(); i++)
      if (strcasecmp(mChannels[i]->name.chars(), name) == 0)
      {
         delete mChannels[i];
         mChannels.removeAt(i);
         return;
      }
}

Channel* Server::channelAt(S32 index)
{
   return index >= 0 && index < channelCount() ? mChannels[U32(index)] : nullptr;
}

// --- IRCCallback ----------------------------------------------------------------------------------------

void IRCCallback::onConnect(tiNet::Connection* connection)
{
   if (isDetached())
   {
      connection->socket->close();
      return;
   }
   server()->setConnection(connection);
   raiseServerEvent(server(), "IRC.Connect");
}

void IRCCallback::onDisconnect(tiNet::Connection* connection)
{
   server()->forgetConnection(connection);
   if (!isDetached())
      raiseServerEvent(server(), "IRC.Disconnect");
}

bool IRCCallback::onLine(tiNet::Connection* connection)
{
   if (isDetached())
      return false;
   if (IRCMessage* message = server()->parseMessage(connection->line))
   {
      dispatchMessage(server(), message);
      delete message;
   }
   return false;
}

void IRCCallback::onConnectFailed()
{
   if (isDetached())
      return;
   server()->setConnection(nullptr);
   raiseServerEvent(server(), "IRC.Fail");
}

// --- events ---------------------------------------------------------------------------------------------

void dispatchMessage(Server* server, IRCMessage* message)
{
   const char* command = message->parv[0];
   const char* name = "IRC.Unknown";
   if (std::isdigit(static_cast<unsigned char>(command[0])))
      name = command;
   else
      for (const auto& entry : CommandEvents)
         if (strcasecmp(entry[0], command) == 0)
            name = entry[1];
   IRCEvent event(name, server, message);
   dispatchEvent(&event);
}

bool raiseServerEvent(Server* server, const char* name)
{
   IRCEvent event(name, server);
   return dispatchEvent(&event);
}

bool initCore()
{
   bool ok = true;
   for (const auto& entry : CommandEvents)
      registerOne(entry[1], &ok);
   forEachCTCPEventName(registerOne, &ok);
   for (const char* name : ConnectionEvents)
      registerOne(name, &ok);
   if (!ok)
      return false;

   for (const InternalHandler& handler : InternalHandlers)
      if (handler.name)
         addEventHandler(handler.name, false, handler.priority, handler.callback, nullptr);
      else
         addNumericHandler(handler.numeric, false, handler.priority, handler.callback, nullptr);
   return initChannels();
}

void shutdownCore()
{
   shutdownChannels();
   for (const auto& entry : CommandEvents)
      unregisterEvent(entry[1]);
   forEachCTCPEventName(unregisterOne, nullptr);
   for (const char* name : ConnectionEvents)
      unregisterEvent(name);
}

String makeValidNickname(const char* text)
{
   std::string nickname;
   const unsigned char* walk = reinterpret_cast<const unsigned char*>(text);
   while (*walk && nickname.size() < 255)
   {
      S32 length = sequenceLength(*walk);
      nickname += length == 1 && isNicknameCharacter(*walk) ? char(*walk) : '_';
      // A sequence cut short by the end of the text ends there.
      for (S32 i = 0; i < length && *walk; i++)
         walk++;
   }
   return String(nickname.c_str());
}
} // namespace tiCore
