#pragma once

// The channels the client is in and the users of each with their channel status, built from the
// server's own messages (JOIN, PART, KICK, QUIT, NICK, MODE and the NAMES replies) by handlers on
// the read thread. Every change is reported through a channel event of its own.

#include "core/util/str.h"
#include "platform/types.h"
#include "social/tiArray.h"
#include "social/tiPlatform.h"

namespace tiCore
{
class Server;

struct ChannelUser
{
   /// The symbol shown for the user ('@', '+' and so on), 0 for none.
   char prefix = 0;
   String nickname;
   /// One bit per channel mode letter: 1 shifted left by the letter's code modulo 32. A user added
   /// without a known prefix has bit 0 set.
   U32 modes = 0;
};

class Channel
{
public:
   typedef ChannelUser User;

   Channel(Server* owner, const char* channelName);
   Channel(const Channel&) = delete;
   Channel& operator=(const Channel&) = delete;

   /// Index of the user (case-insensitive), or -1.
   S32 findUser(const char* nickname);
   /// Adds the user, or sets the shown symbol of a listed one, and reports it; false when the
   /// channel lock cannot be taken.
   bool addUser(char prefix, const char* nickname);
   /// Reports the user leaving, then removes it.
   void removeUser(S32 index);

   Array<User> users;
   String name;
   Server* server;
   bool namesInProgress = false;
   tiPlatform::Mutex lock;
};

/// Registers the channel events and installs the channel handlers.
bool initChannels();
void shutdownChannels();
} // namespace tiCore
