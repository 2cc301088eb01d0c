/*
 * Tests the IRC core from single lines up to whole exchanges: how a line is taken apart, which
 * events it raises, and what the server object learns during registration. Lines are fed in as if
 * received, and the recording handler and the default handler both add to one list, which shows
 * who saw an event and in what order. The recorder has to be installed for an event by name, while
 * the default handler is set once. The last test needs no server and covers the making of valid
 * nicknames.
 */
#include "social/tiCore.h"

#include "social/coreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace tiCore;

// The command is parameter 0 and is counted too, so "PING :12345" gives "2|PING|12345".
std::string describe(const IRCMessage* message)
{
   std::string text = std::to_string(message->parc);
   for (S32 i = 0; i < message->parc; i++)
      text += std::string("|") + message->parv[i];
   return text;
}

std::vector<std::string> gSeen;

/// Records "event name|parc|parv..." of every event it is installed on.
S32 recordEvent(TinyIRCEvent* event, void*)
{
   IRCEvent* ircEvent = dynamic_cast<IRCEvent*>(event);
   std::string text = event->name;
   // Events without a message, such as IRC.PostConnect, are recorded by name alone.
   if (ircEvent && ircEvent->message)
      text.append("|").append(describe(ircEvent->message));
   gSeen.push_back(text);
   return EH_CONTINUE;
}

// The mark in front tells a call of the default handler from a call of the recorder for the same
// event.
void recordDefault(TinyIRCEvent* event)
{
   gSeen.push_back(std::string("default:") + event->name);
}

class CoreTest : public IRCTest::CoreFixture
{
protected:
   void SetUp() override
   {
      gSeen.clear();
      IRCTest::CoreFixture::SetUp();
   }
   // With the lowest priority, the recorder comes after handlers of a higher one.
   void watch(const char* name) { addEventHandler(name, false, PRI_LOWEST, recordEvent, nullptr); }
};
} // namespace

TEST_F(CoreTest, LinesAreTakenApart)
{
   // Lines without a prefix take their nickname from this name, as the PING and NOTICE cases show.
   server->setName("irc.example");
   struct Case
   {
      const char* line;
      const char* nickname;
      const char* username;
      const char* hostname;
      const char* prefix;
      const char* parameters;
   };
   // User and host are filled only by a full nick!user@host: "nick!user" gives just the nickname,
   // and "a@b" stays whole. Text after a space and colon is one parameter, spaces included, and
   // may be empty. Two spaces in a row also make an empty parameter, which is why "CMD a  :b c"
   // has four.
   const Case cases[] = {
       {":ann!a@h PRIVMSG #room :hello all", "ann", "a", "h", "ann!a@h", "3|PRIVMSG|#room|hello all"},
       {"PING :12345\r\n", "irc.example", "", "", "", "2|PING|12345"},
       {"NOTICE AUTH :*** Looking up", "irc.example", "", "", "", "3|NOTICE|AUTH|*** Looking up"},
       {":srv 001 me", "srv", "", "", "srv", "2|001|me"},
       {":nick!user NICK x", "nick", "", "", "nick!user", "2|NICK|x"},
       {":a@b JOIN #c", "a@b", "", "", "a@b", "2|JOIN|#c"},
       {":p QUIT", "p", "", "", "p", "1|QUIT"},
       {"CMD a  :b c\n", "irc.example", "", "", "", "4|CMD|a||b c"},
       {"CMD :", "irc.example", "", "", "", "2|CMD|"},
   };
   for (const Case& test : cases)
   {
      // The parsed message is a new object that the caller has to delete.
      std::unique_ptr<IRCMessage> message(server->parseMessage(test.line));
      ASSERT_TRUE(message) << test.line;
      EXPECT_EQ(message->nickname, String(test.nickname)) << test.line;
      EXPECT_EQ(message->username, String(test.username)) << test.line;
      EXPECT_EQ(message->hostname, String(test.hostname)) << test.line;
      EXPECT_EQ(message->prefix, String(test.prefix)) << test.line;
      EXPECT_EQ(describe(message.get()), test.parameters) << test.line;
      // A null pointer follows the last parameter, so the list can be walked without the count.
      EXPECT_EQ(message->parv[message->parc], nullptr);
   }
   // A command with nothing after it is refused when the line has no prefix, whereas ":p QUIT"
   // above is accepted.
   EXPECT_EQ(server->parseMessage("PING"), nullptr);
   EXPECT_EQ(server->parseMessage(""), nullptr);

   // Thirty parameters at most; the text after the thirtieth goes.
   std::string many = "CMD";
   for (int i = 1; i <= 35; i++)
      many += " p" + std::to_string(i);
   std::unique_ptr<IRCMessage> message(server->parseMessage(many.c_str()));
   // The command and p1 to p30 make 31.
   EXPECT_EQ(message->parc, 31);
   EXPECT_STREQ(message->parv[30], "p30");
}

TEST_F(CoreTest, MessagesRaiseTheEventsOfTheirCommands)
{
   setDefaultEventHandler(recordDefault);
   // Commands are matched in any letter case. Of the other lines, the numeric one is raised under
   // its number, the unlisted word as IRC.Unknown, and the bare PING, which does not parse, not at
   // all.
   feed(":a!b@c wallops :x");
   feed(":srv 433 * me :Nickname is already in use");
   feed(":srv FOO bar");
   feed("PING");
   EXPECT_EQ(gSeen, (std::vector<std::string>{"default:IRC.Wallops", "default:433", "default:IRC.Unknown"}));
}

TEST_F(CoreTest, RegistrationFillsTheServerAndPostConnectComesOncePerRegistration)
{
   watch("IRC.PostConnect");
   feed(":srv 001 me :Welcome");
   feed(":srv 004 me srv.example ircd-2.0 iw ov");
   // The first value of a token stays: NICKLEN remains 9 although 30 arrives later. EXCEPTS has no
   // value and is not stored.
   feed(":srv 005 me CHANTYPES=# EXCEPTS NICKLEN=9 :are supported by this server");
   feed(":srv 005 me NICKLEN=30 PREFIX=(qov)~@+ :are supported by this server");
   // A line this short is passed over, so TOO is not stored.
   feed(":srv 005 me TOO=few");
   feed(":srv 376 me :End of /MOTD command.");
   feed(":srv 422 me :MOTD File is missing");
   // Either 376 or 422 completes the registration, and the second of them raises nothing more.
   EXPECT_EQ(gSeen, (std::vector<std::string>{"IRC.PostConnect"}));
   EXPECT_EQ(server->getNickname(), String("me"));
   EXPECT_EQ(server->getName(), String("srv.example"));
   EXPECT_EQ(server->getIRCdName(), String("ircd-2.0"));
   EXPECT_EQ(server->getISupport("chantypes"), String("#"));
   EXPECT_EQ(server->getISupportInt("NICKLEN"), 9);
   EXPECT_FALSE(server->hasISupport("EXCEPTS"));
   EXPECT_FALSE(server->hasISupport("TOO"));
   EXPECT_EQ(server->getISupportInt("MISSING"), 0);
   EXPECT_EQ(server->modeForPrefix('~'), 'q');
   EXPECT_EQ(server->prefixForMode('v'), '+');
   // With several modes set, the one listed first in PREFIX wins: in "qov" the o stands before the
   // v, so the answer is '@'. The value 1 stands for no listed mode and gives 0.
   EXPECT_EQ(server->prefixForModes((1u << ('v' % 32)) | (1u << ('o' % 32))), '@');
   EXPECT_EQ(server->prefixForModes(1u), 0);

   // The client's own nickname follows its NICK changes, and nobody else's.
   feed(":other!u@h NICK x");
   feed(":ME!u@h NICK newme");
   EXPECT_EQ(server->getNickname(), String("newme"));
}

TEST_F(CoreTest, AWelcomeWithoutTheNicknameStillRegisters)
{
   watch("IRC.PostConnect");
   server->setNickname("asked");
   // This line carries no nickname, so the one set beforehand stays in use.
   feed(":srv 001");
   feed(":srv 376 asked :End of /MOTD command.");
   EXPECT_EQ(gSeen, (std::vector<std::string>{"IRC.PostConnect"}));
   EXPECT_EQ(server->getNickname(), String("asked"));
}

TEST_F(CoreTest, WithoutPrefixTokenTheUsualPairsApply)
{
   feed(":srv 001 me :Welcome");
   feed(":srv 422 me :MOTD File is missing");
   EXPECT_EQ(server->prefixForMode('o'), '@');
   EXPECT_EQ(server->prefixForMode('h'), '%');
   EXPECT_EQ(server->prefixForMode('v'), '+');
   // A symbol outside the known pairs gives 0.
   EXPECT_EQ(server->modeForPrefix('!'), 0);
}

TEST_F(CoreTest, ClientToClientQueriesRaiseTheirOwnEvents)
{
   setDefaultEventHandler(recordDefault);

   // A handled query keeps the plain message from every later handler and the default handler.
   watch("IRC.CTCPAction");
   // The text between the two \x01 bytes is the query. Its first word becomes the command,
   // followed by the target and the rest as one parameter. The literal is split because the A
   // would otherwise be read as part of the hex escape.
   feed(":ann!a@h PRIVMSG #room :\x01"
        "ACTION waves hello\x01");
   EXPECT_EQ(gSeen, (std::vector<std::string>{"IRC.CTCPAction|3|ACTION|#room|waves hello",
                                              "default:IRC.CTCPAction"}));

   // A listed type nobody handles is raised again under the base name; an unlisted one once.
   gSeen.clear();
   // In a NOTICE the query is a reply. Nobody handles it here, so PING passes through its own
   // event, the base event and finally the plain notice.
   feed(":ann!a@h NOTICE me :\x01PING 1 2 3\x01");
   feed(":ann!a@h NOTICE me :\x01"
        "CLIENTINFO a b\x01");
   EXPECT_EQ(gSeen,
             (std::vector<std::string>{"default:IRC.CTCPReplyPing", "default:IRC.CTCPReply",
                                       "default:IRC.Notice", "default:IRC.CTCPReply", "default:IRC.Notice"}));

   // The library's own handlers count as handlers that ran.
   gSeen.clear();
   watch("IRC.CTCP");
   // TIME is raised under the base name, where the recorder sees it. PING has an event of its own
   // and does not go on to IRC.CTCP, as the library has handled it.
   feed(":ann!a@h PRIVMSG me :\x01TIME\x01");
   feed(":ann!a@h PRIVMSG me :\x01PING\x01");
   EXPECT_EQ(gSeen,
             (std::vector<std::string>{"IRC.CTCP|2|TIME|me", "default:IRC.CTCP", "default:IRC.CTCPPing"}));
}

TEST_F(CoreTest, SlashCommandsNeedASlashAndNeverReachTheDefaultHandler)
{
   setDefaultEventHandler(recordDefault);
   // Only join is registered. /quit has no event and leaves no entry, but it still counts as a
   // command and is answered with true.
   registerEvent("Cmd.join");
   watch("Cmd.join");
   EXPECT_FALSE(server->executeSlashCommand("hello"));
   // Letter case and the line end make no difference: this raises Cmd.join.
   EXPECT_TRUE(server->executeSlashCommand("/JOIN #game\r\n"));
   EXPECT_TRUE(server->executeSlashCommand("/quit bye now"));
   EXPECT_EQ(gSeen, (std::vector<std::string>{"Cmd.join"}));
}

TEST(MakeValidNickname, KeepsNicknameCharactersAndReplacesEachOtherCharacter)
{
   EXPECT_EQ(makeValidNickname("Ann Lee!"), String("Ann_Lee_"));
   // A character is replaced as a whole, so the three bytes of the euro sign become one
   // underscore.
   EXPECT_EQ(makeValidNickname("a\xE2\x82\xAC"
                               "b"),
             String("a_b"));
   EXPECT_EQ(makeValidNickname("[x]-9`{|}~"), String("[x]-9`{|}~"));
   // A UTF-8 sequence that breaks off also becomes one underscore.
   EXPECT_EQ(makeValidNickname("\xC3"), String("_"));
   // The result is cut off after 255 characters.
   EXPECT_EQ(makeValidNickname(std::string(300, 'n').c_str()), String(std::string(255, 'n').c_str()));
}
