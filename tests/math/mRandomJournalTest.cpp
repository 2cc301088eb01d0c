#include "math/mRandom.h"

#include "core/gameVolume.h"
#include "core/util/journal/journal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
/// The record of one seed: the source tag as a short string, the number 22 and the seed, all
/// little-endian.
std::string seedRecord(S32 seed)
{
   std::string bytes;
   const std::string tag = "math/mRandom";
   bytes += char(tag.size());
   bytes += tag;
   bytes += std::string("\x16\0\0\0", 4);
   for (U32 i = 0; i < 4; i++)
      bytes += char((U32(seed) >> (8 * i)) & 0xFF);
   return bytes;
}

std::string fileBytes(const std::string& path)
{
   std::ifstream file(path, std::ios::binary);
   return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}
} // namespace

TEST(MathRandomJournal, RecordedSeedsPlayBackInsteadOfLiveOnes)
{
   GameVolume game(false);
   Journal::Record("game:/seeds.jnl");
   ASSERT_TRUE(Journal::isRecording());
   setGlobalRandomSeed(1234);
   setGlobalRandomSeed(-5);
   Journal::stop();
   EXPECT_EQ(getGlobalRandomSeed(), -5);
   // No call was recorded: the count stays 0 and the records follow it.
   EXPECT_EQ(fileBytes(game.native("seeds.jnl")), std::string(4, '\0') + seedRecord(1234) + seedRecord(-5));

   Journal::Play("game:/seeds.jnl");
   ASSERT_TRUE(Journal::isPlaying());
   setGlobalRandomSeed(1);
   EXPECT_EQ(getGlobalRandomSeed(), 1234);
   EXPECT_EQ(globalRandomGenerator.getSeed(), 1234);
   setGlobalRandomSeed(2);
   EXPECT_EQ(getGlobalRandomSeed(), -5);
   // Past the end of the journal the live seed is kept.
   setGlobalRandomSeed(3);
   EXPECT_EQ(getGlobalRandomSeed(), 3);
   Journal::stop();

   setGlobalRandomSeed(4);
   EXPECT_EQ(getGlobalRandomSeed(), 4);
}
