/*
 * Checks the system facts the platform layer reports: file time, computer name, memory and
 * processor data. The time test swaps in a manual clock for exact results, while the others
 * compare with the real machine.
 */
#include "platform/platformSystemInfo.h"

#include "platform/timeSource.h"

#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(PosixSystemInfo, SystemTimeCountsHundredNanosecondsFrom1601)
{
   struct Case
   {
      S64 wallNanoseconds;
      // Counts units of 100 ns, rounded down: the extra 199 ns add one unit, and -1 ns gives one
      // unit before 1970, not zero.
      U64 fileTime;
   } cases[] = {
       {0, 116444736000000000ULL},
       {1700000000LL * 1000000000 + 199, 116444736000000000ULL + 17000000000000001ULL},
       {-1, 116444736000000000ULL - 1},
   };
   for (const Case& c : cases)
   {
      Platform::ManualTimeSource clock(0, c.wallNanoseconds);
      Platform::setTimeSource(&clock);
      EXPECT_EQ(c.fileTime, Platform::systemTimeAsFileTime()) << c.wallNanoseconds;
      // The clock is local to the loop, so it is unset before it is destroyed.
      Platform::setTimeSource(nullptr);
   }
}

TEST(PosixSystemInfo, ComputerNameIsCutToTheBuffer)
{
   char host[256] = {};
   // The last byte stays zero, so the name is terminated even if it fills the rest.
   ASSERT_EQ(0, gethostname(host, sizeof(host) - 1));
   char full[256];
   Platform::readComputerName(full, sizeof(full));
   EXPECT_STREQ(host, full);

   // Filled with 'x' so that a missing terminator would show; four bytes leave room for three
   // characters.
   char shortName[4] = {'x', 'x', 'x', 'x'};
   Platform::readComputerName(shortName, sizeof(shortName));
   EXPECT_EQ(std::min<size_t>(3, std::strlen(host)), std::strlen(shortName));
   EXPECT_EQ(0, std::strncmp(host, shortName, 3));
}

TEST(PosixSystemInfo, MemoryAndSystemFactsAreFilled)
{
   Platform::MemoryStatus memory;
   ASSERT_TRUE(Platform::readMemoryStatus(memory));
   EXPECT_GT(memory.totalPhysical, 0u);
   EXPECT_LE(memory.availablePhysical, memory.totalPhysical);

   Platform::SystemInformation info;
   Platform::readSystemInformation(info);
   EXPECT_GT(info.pageSize, 0u);
   EXPECT_GT(info.processorCount, 0u);
   EXPECT_EQ(U64(getpid()), info.processId);
}
