/*
 * Feeds raw IRC lines to the core and checks how the channels of the server object and their user
 * lists follow them. A handler with the lowest priority turns the resulting channel events into
 * short texts, which collect in one list. Tests fetch that list with a call that also empties it,
 * so each comparison covers only the lines fed since the last one. The fixture first registers the
 * client as "me", the name by which its own joins and departures are told from those of others.
 */
#include "social/tiChannel.h"

#include "social/coreFixture.h"
#include "social/tiCore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace tiCore;

// Global because the handler is a plain function without access to the fixture.
std::vector<std::string> gChannelEvents;

// A user without a symbol has a zero prefix, which must give an empty text and not a string that
// holds a zero byte.
std::string symbol(char prefix)
{
   return prefix ? std::string(1, prefix) : std::string();
}

/// Records "event channel nickname symbol" (and the old symbol or nickname) of channel events.
S32 recordChannelEvent(TinyIRCEvent* event, void*)
{
   // The plain cast relies on this handler being installed for IRC.Channel events only.
   ChannelEvent* channelEvent = static_cast<ChannelEvent*>(event);
   std::string text = std::string(event->name).substr(std::strlen("IRC.Channel.")) + " " +
                      channelEvent->channel->name.chars();
   // ClearNickList concerns the whole channel and comes without a user.
   if (channelEvent->user)
      text +=
          std::string(" ") + channelEvent->user->nickname.chars() + " " + symbol(channelEvent->user->prefix);
   // An empty symbol still leaves its space behind, and the expected texts below contain these
   // spaces.
   if (ChannelModeChangeEvent* mode = dynamic_cast<ChannelModeChangeEvent*>(event))
      text += " was " + symbol(mode->oldPrefix);
   if (ChannelNickChangeEvent* nick = dynamic_cast<ChannelNickChangeEvent*>(event))
      text += std::string(" was ") + nick->oldNickname.chars();
   gChannelEvents.push_back(text);
   return EH_CONTINUE;
}

class ChannelTest : public IRCTest::CoreFixture
{
protected:
   void SetUp() override
   {
      gChannelEvents.clear();
      IRCTest::CoreFixture::SetUp();
      for (const char* name : {"IRC.Channel.UserJoined", "IRC.Channel.UserLeft", "IRC.Channel.NickChange",
                               "IRC.Channel.UserModeChange", "IRC.Channel.ClearNickList"})
         addEventHandler(name, false, PRI_LOWEST, recordChannelEvent, nullptr);
      // The first line gives the client its nickname, and the second completes the registration.
      feed(":srv 001 me :Welcome");
      feed(":srv 422 me :No MOTD");
   }
   std::vector<std::string> take()
   {
      std::vector<std::string> events = gChannelEvents;
      gChannelEvents.clear();
      return events;
   }
   // Looks the name up in capitals although the lines say #room, so each use also checks that
   // letter case does not matter. Gives null when the channel is gone.
   Channel* room() { return server->findChannel("#ROOM"); }
};
} // namespace

TEST_F(ChannelTest, JoinAndNamesListTheUsersWithTheirSymbolsAndModes)
{
   feed(":me!u@h JOIN #room");
   ASSERT_NE(room(), nullptr);
   // Joining creates the channel, but even the client itself enters the user list only with the
   // names that follow.
   EXPECT_EQ(room()->users.count(), 0u);
   // A listing may take several 353 lines and ends with 366, so the list is cleared once, before
   // the first of them.
   feed(":srv 353 me = #room :@me +bob ann");
   // Only one symbol is taken off: @ becomes the prefix, and the user is called "+carl".
   feed(":srv 353 me = #room :@+carl");
   feed(":srv 366 me #room :End of /NAMES list.");
   EXPECT_EQ(take(), (std::vector<std::string>{"ClearNickList #room", "UserJoined #room me @",
                                               "UserJoined #room bob +", "UserJoined #room ann ",
                                               "UserJoined #room +carl @"}));
   EXPECT_FALSE(room()->namesInProgress);
   // A mode is the bit numbered by its letter modulo 32: 'o' is 111 and gives bit 15, 'v' is 118
   // and gives bit 22. A user without a symbol has the value 1.
   EXPECT_EQ(room()->users[0].modes, 1u << ('o' % 32));
   EXPECT_EQ(room()->users[1].modes, 1u << ('v' % 32));
   EXPECT_EQ(room()->users[2].modes, 1u);

   // A second listing starts with a ClearNickList again and updates the users it names.
   feed(":srv 353 me = #room :me");
   EXPECT_EQ(take(), (std::vector<std::string>{"ClearNickList #room", "UserModeChange #room me "}));
   // The users this listing does not name stay, so there are still 4.
   EXPECT_EQ(room()->users.count(), 4u);

   // Joining again keeps the channel and its users.
   feed(":me!u@h JOIN #ROOM");
   EXPECT_EQ(server->channelCount(), 1);
   EXPECT_EQ(room()->users.count(), 4u);
}

TEST_F(ChannelTest, ModesUseTheirArgumentsAsTheChannelModeClassesSay)
{
   feed(":me!u@h JOIN #room");
   feed(":srv 353 me = #room :me ann bob");
   take();
   // Arguments are handed out from left to right: o takes ann and v takes bob.
   feed(":op!u@h MODE #room +ov ann bob");
   feed(":op!u@h MODE #room -o ann");
   // Setting l uses up the 10, after v has taken ann.
   feed(":op!u@h MODE #room +vl ann 10");
   feed(":op!u@h MODE #room +l 10");
   // k takes "key", which leaves ann for -o. She no longer had that mode, yet the event is raised
   // with the same symbol before and after.
   feed(":op!u@h MODE #room +k-o key ann");
   // Neither an unknown user nor a mode of the client itself raises a channel event.
   feed(":op!u@h MODE #room +o nobody");
   feed(":op!u@h MODE me +i");
   // b takes the mask, so -v applies to bob.
   feed(":op!u@h MODE #room +b-v ann!*@* bob");
   EXPECT_EQ(take(), (std::vector<std::string>{
                         "UserModeChange #room ann @ was ", "UserModeChange #room bob + was ",
                         "UserModeChange #room ann  was @", "UserModeChange #room ann + was ",
                         "UserModeChange #room ann + was +", "UserModeChange #room bob  was +"}));
}

TEST_F(ChannelTest, NickPartKickAndQuitFollowTheUsers)
{
   feed(":me!u@h JOIN #room");
   feed(":me!u@h JOIN #other");
   feed(":srv 353 me = #room :me bob ann");
   feed(":srv 353 me = #other :bob");
   take();
   // bob is in both channels, so one line raises an event for each.
   feed(":bob!u@h NICK robert");
   feed(":robert!u@h PART #room");
   feed(":op!u@h KICK #room ann :bye");
   feed(":nobody!u@h PART #room");
   // robert has already left #room, so quitting raises an event for #other alone.
   feed(":robert!u@h QUIT :gone");
   EXPECT_EQ(take(), (std::vector<std::string>{"NickChange #room robert  was bob",
                                               "NickChange #other robert  was bob", "UserLeft #room robert ",
                                               "UserLeft #room ann ", "UserLeft #other robert "}));

   // The client leaving drops the channel without events.
   feed(":me!u@h PART #other");
   // Being kicked ends the membership just as leaving does.
   feed(":op!u@h KICK #room me :bye");
   EXPECT_EQ(server->channelCount(), 0);
   EXPECT_TRUE(take().empty());
}
