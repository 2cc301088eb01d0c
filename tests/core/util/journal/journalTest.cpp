#include "core/util/journal/journal.h"

#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "core/util/journal/journaledSignal.h"
#include "core/util/journal/process.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct InputRecord
{
   U16 kind = 0;
   U16 size = sizeof(InputRecord);
   S32 value = 0;
};
} // namespace

template<> struct JournalArgument<InputRecord> : JournalEventRecordArgument<InputRecord>
{
};

namespace
{
/// The platform's signals as a test sees them, with a log of every delivered call.
struct Events
{
   JournaledSignal<void(InputRecord)> input;
   JournaledSignal<void(U32, U32)> timer;
   JournaledSignal<void(const NetAddress&, const RawData&)> packet;
   std::vector<std::string> log;

   Events()
   {
      input.insertByOrder(this, &Events::onInput);
      timer.insertByOrder(this, &Events::onTimer);
      packet.insertByOrder(this, &Events::onPacket);
   }
   void onInput(InputRecord record) { log.push_back("input " + std::to_string(record.value)); }
   void onTimer(U32 a, U32 b)
   {
      log.push_back("timer " + std::to_string(a) + " " + std::to_string(b));
      // A journaled call made while another runs is neither recorded nor run.
      input.trigger(InputRecord{1, sizeof(InputRecord), -1});
   }
   void onPacket(const NetAddress& from, const RawData& data)
   {
      char text[256];
      NetAddress::toDisplayString(from, text);
      log.push_back(std::string("packet ") + text + " " + std::string(data.data, data.size));
   }

   void raiseSequence()
   {
      input.trigger(InputRecord{1, sizeof(InputRecord), 42});
      timer.trigger(7u, 32u);
      NetAddress from;
      Net::parseAddress("10.0.0.1:28001", &from, false, 0);
      RawData data;
      data.allocate(3);
      std::memcpy(data.data, "abc", 3);
      packet.trigger(from, data);
   }
};

const std::vector<std::string> kExpected = {"input 42", "timer 7 32", "packet IP:10.0.0.1:28001 abc"};

void writeFile(const std::string& path, const std::string& bytes)
{
   std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace

TEST(JournalTest, RecordedCallsReplayInOrderAndLiveCallsAreDropped)
{
   GameVolume game(false);
   Events events;
   Journal::Record("game:/run.jnl");
   ASSERT_TRUE(Journal::isRecording());
   events.raiseSequence();
   EXPECT_EQ(events.log, kExpected);
   Journal::stop();

   std::ifstream file(game.native("run.jnl"), std::ios::binary);
   std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
   ASSERT_GE(bytes.size(), 4u);
   EXPECT_EQ(bytes.substr(0, 4), std::string("\3\0\0\0", 4));

   events.log.clear();
   Journal::Play("game:/run.jnl");
   ASSERT_TRUE(Journal::isPlaying());
   events.input.trigger(InputRecord{1, sizeof(InputRecord), 99});
   EXPECT_TRUE(events.log.empty());
   EXPECT_TRUE(Process::processEvents());
   EXPECT_TRUE(Process::processEvents());
   EXPECT_FALSE(Process::processEvents());
   EXPECT_EQ(events.log, kExpected);
   EXPECT_EQ(Journal::mode(), Journal::Stopped);
}

TEST(JournalTest, EmptyJournalsAndUnknownCallsStopPlayback)
{
   GameVolume game(false);
   VL2Test::ConsoleCapture console;
   writeFile(game.native("empty.jnl"), std::string(4, '\0'));
   Journal::Play("game:/empty.jnl");
   EXPECT_FALSE(Journal::playNext());
   EXPECT_EQ(Journal::mode(), Journal::Stopped);
   EXPECT_TRUE(console.contains("Journal::playNext - the journal holds no calls; playback stopped"));

   writeFile(game.native("unknown.jnl"), std::string("\1\0\0\0\xe7\x03\0\0", 8));
   Journal::Play("game:/unknown.jnl");
   EXPECT_FALSE(Journal::playNext());
   EXPECT_EQ(Journal::mode(), Journal::Stopped);
   EXPECT_TRUE(console.contains("no callable is declared with id 999"));
}

TEST(JournalTest, RefusalsAndOpenFailures)
{
   GameVolume game(false);
   VL2Test::ConsoleCapture console;
   Journal::Play("game:/missing.jnl");
   EXPECT_TRUE(console.contains("Journal: Could not open journal file 'game:/missing.jnl'"));
   EXPECT_EQ(Journal::mode(), Journal::Stopped);

   Journal::Record("game:/a.jnl");
   console.clear();
   Journal::Play("game:/a.jnl");
   EXPECT_TRUE(Journal::isRecording());
   EXPECT_TRUE(console.lines().empty());
   Journal::stop();

   Journal::disable();
   Journal::Play("game:/a.jnl");
   EXPECT_TRUE(console.contains(
       "Journal::Play() - Cannot playback a journal after GuiCanvas or NetConnection creation!"));
   EXPECT_TRUE(console.contains("with the following arguments: -jPlay game:/a.jnl"));
   Journal::Record("game:/a.jnl");
   EXPECT_TRUE(console.contains(
       "Journal::Record() - Cannot record a journal after GuiCanvas or NetConnection creation!"));
   EXPECT_EQ(Journal::mode(), Journal::Disabled);
   Journal::stop();
}
