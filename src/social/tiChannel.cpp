#include "social/tiChannel.h"

#include "social/tiCore.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace tiCore
{
namespace
{
const char* const UserJoined = "IRC.Channel.UserJoined";
const char* const UserLeft = "IRC.Channel.UserLeft";
const char* const NickChange = "IRC.Channel.NickChange";
const char* const UserModeChange = "IRC.Channel.UserModeChange";
const char* const ClearNickList = "IRC.Channel.ClearNickList";
const char* const ChannelEvents[] = {UserJoined, UserLeft, NickChange, UserModeChange, ClearNickList};

/// The channel modes and the arguments they take when the server sent no CHANMODES.
const char* const DefaultChannelModes = "b,k,l,imnpst";

U32 modeBit(char mode)
{
   return 1u << (U8(mode) % 32);
}

IRCMessage* messageOf(TinyIRCEvent* event, S32 minimumParc, Server** server)
{
   IRCEvent* ircEvent = dynamic_cast<IRCEvent*>(event);
   if (!ircEvent || !ircEvent->message || ircEvent->message->parc < minimumParc)
      return nullptr;
   *server = ircEvent->server;
   return ircEvent->message;
}

bool isOwnNickname(Server* server, const char* nickname)
{
   return strcasecmp(server->getNickname().chars(), nickname) == 0;
}

void removeUserNamed(Channel* channel, const char* nickname)
{
   S32 index = channel ? channel->findUser(nickname) : -1;
   if (index >= 0)
      channel->removeUser(index);
}

S32 onNamesReply(TinyIRCEvent* event, void*)
{
   Server* server;
   IRCMessage* message = messageOf(event, 5, &server);
   Channel* channel = message ? server->findChannel(message->parv[3]) : nullptr;
   if (!channel)
      return EH_CONTINUE;
   if (!channel->namesInProgress)
   {
      channel->namesInProgress = true;
      ChannelEvent clear(ClearNickList, server, channel, nullptr);
      dispatchEvent(&clear);
   }
   std::string names = message->parv[4];
   char* cursor = nullptr;
   for (char* name = strtok_r(names.data(), " \t", &cursor); name; name = strtok_r(nullptr, " \t", &cursor))
   {
      char prefix = server->modeForPrefix(name[0]) ? name[0] : 0;
      const char* nickname = prefix ? name + 1 : name;
      if (*nickname)
         channel->addUser(prefix, nickname);
   }
   return EH_CONTINUE;
}

S32 onEndOfNames(TinyIRCEvent* event, void*)
{
   Server* server;
   IRCMessage* message = messageOf(event, 3, &server);
   if (Channel* channel = message ? server->findChannel(message->parv[2]) : nullptr)
      channel->namesInProgress = false;
   return EH_CONTINUE;
}

S32 onJoin(TinyIRCEvent* event, void*)
{
   Server* server;
   IRCMessage* message = messageOf(event, 2, &server);
   if (!message)
      return EH_CONTINUE;
   if (isOwnNickname(server, message->nickname.chars()))
      server->addChannel(new Channel(server, message->parv[1]));
   else if (Channel* channel = server->findChannel(message->parv[1]))
      channel->addUser(0, message->nickname.chars());
   return EH_CONTINUE;
}

/// PART and KICK: the client leaving drops the channel silently; anyone else is removed from it.
void onLeave(Server* server, const char* channelName, const char* nickname)
{
   if (isOwnNickname(server, nickname))
      server->removeChannel(channelName);
   else
      removeUserNamed(server->findChannel(channelName), nickname);
}

S32 onPart(TinyIRCEvent* event, void*)
{
   Server* server;
   if (IRCMessage* message = messageOf(event, 2, &server))
      onLeave(server, message->parv[1], message->nickname.chars());
   return EH_CONTINUE;
}

S32 onKick(TinyIRCEvent* event, void*)
{
   Server* server;
   if (IRCMessage* message = messageOf(event, 3, &server))
      onLeave(server, message->parv[1], message->parv[2]);
   return EH_CONTINUE;
}

S32 onQuit(TinyIRCEvent* event, void*)
{
   Server* server;
   if (IRCMessage* message = messageOf(event, 1, &server))
      for (S32 i = 0; i < server->channelCount(); i++)
         removeUserNamed(server->channelAt(i), message->nickname.chars());
   return EH_CONTINUE;
}

/// A PREFIX mode given to or taken from a user of the channel.
void changeUserMode(Server* server, Channel* channel, char mode, bool adding, const char* nickname)
{
   S32 index = channel->findUser(nickname);
   if (index < 0)
      return;
   ChannelUser& user = channel->users[U32(index)];
   if (adding)
      user.modes |= modeBit(mode);
   else
      user.modes &= ~modeBit(mode);
   char previous = user.prefix;
   user.prefix = server->prefixForModes(user.modes);
   ChannelModeChangeEvent change(UserModeChange, server, channel, &user, previous);
   dispatchEvent(&change);
}

S32 onMode(TinyIRCEvent* event, void*)
{
   Server* server;
   IRCMessage* message = messageOf(event, 3, &server);
   Channel* channel = message ? server->findChannel(message->parv[1]) : nullptr;
   if (!channel)
      return EH_CONTINUE;
   String classes =
       server->hasISupport("CHANMODES") ? server->getISupport("CHANMODES") : String(DefaultChannelModes);
   bool adding = true;
   S32 next = 3;
   for (const char* walk = message->parv[2]; *walk; walk++)
   {
      char mode = *walk;
      const char* listed = std::strchr(classes.chars(), mode);
      if (mode == '+' || mode == '-')
         adding = mode == '+';
      else if (listed)
         next += listed[1] == ',' ? 1 : 0;
      else if (server->prefixForMode(mode))
      {
         if (next < message->parc)
            changeUserMode(server, channel, mode, adding, message->parv[next]);
         next++;
      }
   }
   return EH_CONTINUE;
}

S32 onNick(TinyIRCEvent* event, void*)
{
   Server* server;
   IRCMessage* message = messageOf(event, 2, &server);
   if (!message)
      return EH_CONTINUE;
   for (S32 i = 0; i < server->channelCount(); i++)
   {
      Channel* channel = server->channelAt(i);
      S32 index = channel->findUser(message->nickname.chars());
      if (index < 0)
         continue;
      ChannelUser& user = channel->users[U32(index)];
      String previous = user.nickname;
      user.nickname = message->parv[1];
      ChannelNickChangeEvent change(NickChange, server, channel, &user, previous);
      dispatchEvent(&change);
   }
   return EH_CONTINUE;
}
} // namespace

Channel::Channel(Server* owner, const char* channelName) : name(channelName), server(owner)
{
   lock.create();
}

S32 Channel::findUser(const char* nickname)
{
   tiPlatform::ScopedLock held(lock);
   if (!held.locked())
      return -1;
   for (U32 i = 0; i < users.count(); i++)
      if (strcasecmp(users[i].nickname.chars(), nickname) == 0)
         return S32(i);
   return -1;
}

bool Channel::addUser(char prefix, const char* nickname)
{
   const char* eventName;
   U32 index;
   {
      tiPlatform::ScopedLock held(lock);
      if (!held.locked())
         return false;
      S32 listed = findUser(nickname);
      if (listed >= 0)
      {
         index = U32(listed);
         users[index].prefix = prefix;
         eventName = UserModeChange;
      }
      else
      {
         char mode = server->modeForPrefix(prefix);
         users.append(User{prefix, String(nickname), mode ? modeBit(mode) : 1u});
         index = users.count() - 1;
         eventName = UserJoined;
      }
   }
   ChannelEvent event(eventName, server, this, &users[index]);
   dispatchEvent(&event);
   return true;
}

void Channel::removeUser(S32 index)
{
   if (index < 0 || U32(index) >= users.count())
      return;
   ChannelEvent event(UserLeft, server, this, &users[U32(index)]);
   dispatchEvent(&event);
   tiPlatform::ScopedLock held(lock);
   if (held.locked() && U32(index) < users.count())
      users.removeAt(U32(index));
}

bool initChannels()
{
   for (const char* name : ChannelEvents)
      registerEvent(name);
   addNumericHandler(353, false, PRI_INTERNAL, onNamesReply, nullptr);
   addNumericHandler(366, false, PRI_INTERNAL, onEndOfNames, nullptr);
   addEventHandler("IRC.Join", false, PRI_HIGH, onJoin, nullptr);
   addEventHandler("IRC.Part", false, PRI_HIGH, onPart, nullptr);
   addEventHandler("IRC.Kick", false, PRI_HIGH, onKick, nullptr);
   addEventHandler("IRC.Quit", false, PRI_HIGH, onQuit, nullptr);
   addEventHandler("IRC.Mode", false, PRI_HIGH, onMode, nullptr);
   addEventHandler("IRC.Nick", false, PRI_HIGH, onNick, nullptr);
   return true;
}

void shutdownChannels()
{
   for (const char* name : ChannelEvents)
      unregisterEvent(name);
}
} // namespace tiCore
