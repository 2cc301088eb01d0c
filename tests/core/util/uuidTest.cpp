/*
 * Tests parsing, printing and hashing of UUIDs, and the time-based generator. The generator tests
 * replace the platform's time source with a manual clock, so the time inside each id can be
 * predicted exactly. Time advances in ticks of 1024 intervals, and ids made within one tick are
 * told apart by counting through those 1024 values; several tests probe the edges of that scheme.
 */
#include "core/util/uuid.h"

#include "platform/timeSource.h"
#include "support/testSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>

namespace
{
// The generator's 60-bit time for a wall clock reading: 100 ns intervals since 1582-10-15,
// rounded down to whole ticks of 1024 intervals.
U64 expectedTick(S64 wallNanoseconds)
{
   U64 time = U64(wallNanoseconds / 100) + 116444736000000000ULL + 0x146BF33E42C000ULL;
   // Integer division drops the remainder: 2050 becomes 2048.
   return time / 1024 * 1024;
}

U64 timeOf(const Korvex::UUID& id)
{
   // The mask removes the version from the top four bits, leaving 12 + 16 + 32 = 60 bits of time.
   // The casts come before the shifts, which would overflow a 32-bit value.
   return U64(id.timeHighAndVersion & 0x0FFF) << 48 | U64(id.timeMid) << 32 | id.timeLow;
}

// A manual wall clock for one test. Each test starts at its own time, so the generator's state
// left by earlier tests never shares a tick with it.
class UuidClock : public testing::Test
{
protected:
   void start(S64 wallNanoseconds)
   {
      mClock.reset(0, wallNanoseconds);
      Platform::setTimeSource(&mClock);
   }
   // The clock is a member of the fixture, so the platform must let go of it before the fixture is
   // destroyed.
   void TearDown() override { Platform::setTimeSource(nullptr); }

   Platform::ManualTimeSource mClock;
};

// An id with no zero field, so that a parse that leaves old bytes behind can be noticed.
Korvex::UUID sample()
{
   Korvex::UUID id;
   EXPECT_TRUE(id.fromString("01234567-89ab-cdef-0123-456789abcdef"));
   return id;
}
} // namespace

TEST(Uuid, NullTextRoundTrips)
{
   const char* zeros = "00000000-0000-0000-0000-000000000000";
   EXPECT_STREQ(zeros, Korvex::UUID::null().toString().chars());
   Korvex::UUID id = sample();
   EXPECT_TRUE(id.fromString(zeros));
   EXPECT_TRUE(id.isNull());
}

TEST(Uuid, ParsesBothLetterCasesIntoTheFields)
{
   Korvex::UUID id;
   ASSERT_TRUE(id.fromString("01234567-89AB-cdEF-0123-456789ABCDEF"));
   EXPECT_EQ(0x01234567u, id.timeLow);
   EXPECT_EQ(0x89ABu, id.timeMid);
   EXPECT_EQ(0xCDEFu, id.timeHighAndVersion);
   EXPECT_EQ(0x01u, id.clockSeqHighAndReserved);
   EXPECT_EQ(0x23u, id.clockSeqLow);
   const U8 node[6] = {0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
   EXPECT_EQ(0, std::memcmp(node, id.node, 6));
   EXPECT_STREQ("01234567-89ab-cdef-0123-456789abcdef", id.toString().chars());
   // A hex digit where a dash belongs is accepted and skipped.
   Korvex::UUID noDashes;
   // Still 36 characters: the digits 9, 9, 9 and f stand at the four dash positions and do not
   // reach any field.
   ASSERT_TRUE(noDashes.fromString("01234567989ab9cdef90123f456789abcdef"));
   EXPECT_EQ(id, noDashes);
}

// Failure also clears the id, which is why each case starts from a filled one. At a dash position
// a hex digit would pass, but 'g' and '_' do not.
TEST(Uuid, MalformedTextFailsAndZeroes)
{
   const char* bad[] = {
       "01234567-89ab-cdef-0123-456789abcde",   // 35 characters
       "01234567-89ab-cdef-0123-456789abcdef0", // 37 characters
       "g1234567-89ab-cdef-0123-456789abcdef",
       "01234567g89ab-cdef-0123-456789abcdef",
       "01234567-89ab-cdef-0123-456789abcdeg",
       "01234567-89ab-cdef-0123_456789abcdef",
       "",
       nullptr,
   };
   for (const char* text : bad)
   {
      Korvex::UUID id = sample();
      EXPECT_FALSE(id.fromString(text)) << (text ? text : "(null)");
      EXPECT_TRUE(id.isNull()) << (text ? text : "(null)");
   }
}

TEST(Uuid, HashValueSumsEveryField)
{
   U32 want = 0x01234567u + 0x89AB + 0xCDEF + 0x01 + 0x23 + 0x45 + 0x67 + 0x89 + 0xAB + 0xCD + 0xEF;
   EXPECT_EQ(want, sample().hashValue());
   EXPECT_EQ(0u, Korvex::UUID::null().hashValue());
}

TEST_F(UuidClock, GeneratedIdsAreVersion1WithTheClockTime)
{
   const S64 wall = 1700000000LL * 1000000000;
   start(wall);
   Korvex::UUID id = Korvex::UUID::generate();
   EXPECT_EQ(expectedTick(wall), timeOf(id));
   EXPECT_EQ(0x1000, id.timeHighAndVersion & 0xF000);
   // The top two bits must be 10, the RFC 4122 variant.
   EXPECT_EQ(0x80, id.clockSeqHighAndReserved & 0xC0);
   EXPECT_EQ(0x81, id.node[0] & 0x81);

   Korvex::UUID parsed;
   ASSERT_TRUE(parsed.fromString(id.toString().chars()));
   EXPECT_EQ(id, parsed);

   // Python's reading of the text agrees on version, variant, node bits and time.
   std::string output;
   ASSERT_EQ(0, VL2Test::runProgram(
                    {"/usr/bin/python3", "-c",
                     "import sys, uuid\n"
                     "u = uuid.UUID(sys.argv[1])\n"
                     "print(u.version, u.variant == uuid.RFC_4122, (u.node >> 40) & 0x81, u.time)\n",
                     id.toString().chars()},
                    &output))
       << output;
   // Shifting the node right by 40 leaves its first byte, and 129 is 0x81, the same two bits
   // checked above.
   EXPECT_EQ("1 True 129 " + std::to_string(expectedTick(wall)) + "\n", output);
}

TEST_F(UuidClock, IdsOfOneTickCountUpAndTheNextTickStartsOver)
{
   const S64 wall = 1710000000LL * 1000000000;
   start(wall);
   Korvex::UUID first = Korvex::UUID::generate();
   Korvex::UUID second = Korvex::UUID::generate();
   // A fresh tick starts at a multiple of 1024, so adding one cannot carry into timeMid.
   EXPECT_EQ(first.timeLow + 1, second.timeLow);
   EXPECT_EQ(first.timeMid, second.timeMid);
   EXPECT_EQ(0, std::memcmp(first.node, second.node, 6));
   EXPECT_EQ(first.clockSeqLow, second.clockSeqLow);

   // 1024 intervals of 100 ns are exactly one tick, after which the count is back at zero.
   mClock.advanceNanoseconds(1024 * 100);
   EXPECT_EQ(expectedTick(wall) + 1024, timeOf(Korvex::UUID::generate()));
}

TEST_F(UuidClock, ClockSteppingFinerThanATickNeverRepeatsAnId)
{
   // Three ids per reading while the clock moves by 100 ns: the counted values of one reading must
   // not meet the values of the next readings.
   start(1720000000LL * 1000000000);
   // Holds only the time fields, so uniqueness must come from the time and not from the clock
   // sequence or node. Three ids per interval would need 3072 values for a full tick that has
   // 1024, so the run also passes through used-up ticks.
   std::set<std::tuple<U32, U16, U16>> seen;
   for (U32 i = 0; i < 6000; i++)
   {
      Korvex::UUID id = Korvex::UUID::generate();
      EXPECT_TRUE(seen.insert({id.timeLow, id.timeMid, id.timeHighAndVersion}).second) << "id " << i;
      if (i % 3 == 2)
         mClock.advanceNanoseconds(100);
   }
}

TEST_F(UuidClock, TheIdAfterAFullTickWaitsForTheClock)
{
   const S64 wall = 1730000000LL * 1000000000;
   start(wall);
   U64 last = 0;
   for (U32 i = 0; i < 1024; i++)
      last = timeOf(Korvex::UUID::generate());
   EXPECT_EQ(expectedTick(wall) + 1023, last);
   // The counts 0 to 1023 fit into one tick, so no id has had to wait so far.
   EXPECT_EQ(0, mClock.counter());

   // The tick has no value left. The generator waits through the time source, which moves the
   // manual clock, and then takes its time from the new reading.
   Korvex::UUID next = Korvex::UUID::generate();
   EXPECT_GT(mClock.counter(), 0);
   EXPECT_EQ(expectedTick(wall + mClock.counter()), timeOf(next));
   EXPECT_GT(timeOf(next), last);
}
