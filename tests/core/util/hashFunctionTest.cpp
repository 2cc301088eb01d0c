/*
 * Compares the engine's 32-bit and 64-bit Jenkins hashes with plain reference versions over the
 * same pattern bytes. Lengths 0 to 200 take both through empty input, every tail length and many
 * full blocks, each with several initial values. A separate set of pinned results ties the 32-bit
 * hash to figures that do not come from the reference here, so an error shared by both would still
 * show.
 */
#include "core/util/hashFunction.h"

#include <gtest/gtest.h>

#include <vector>

// Bob Jenkins' lookup2.c hash() and lookup8.c hash(), written out here in the form they were
// published in (macro-style mix, fall-through switch for the tail) as the reference for the
// engine's versions.
namespace
{
// The widths are part of the algorithm: sums and shifts must drop their carries at exactly 32 or
// 64 bits.
typedef U32 ub4;
typedef U64 ub8;
typedef U8 ub1;

// clang-format off
#define REF_MIX(a, b, c) \
   { \
      a -= b; a -= c; a ^= (c >> 13); \
      b -= c; b -= a; b ^= (a << 8); \
      c -= a; c -= b; c ^= (b >> 13); \
      a -= b; a -= c; a ^= (c >> 12); \
      b -= c; b -= a; b ^= (a << 16); \
      c -= a; c -= b; c ^= (b >> 5); \
      a -= b; a -= c; a ^= (c >> 3); \
      b -= c; b -= a; b ^= (a << 10); \
      c -= a; c -= b; c ^= (b >> 15); \
   }

// Like REF_MIX, this changes all three arguments in place and evaluates them many times, so they
// must be plain variables. Each line uses what the line before produced; reordering them changes
// the hash.
#define REF_MIX64(a, b, c) \
   { \
      a -= b; a -= c; a ^= (c >> 43); \
      b -= c; b -= a; b ^= (a << 9); \
      c -= a; c -= b; c ^= (b >> 8); \
      a -= b; a -= c; a ^= (c >> 38); \
      b -= c; b -= a; b ^= (a << 23); \
      c -= a; c -= b; c ^= (b >> 5); \
      a -= b; a -= c; a ^= (c >> 35); \
      b -= c; b -= a; b ^= (a << 49); \
      c -= a; c -= b; c ^= (b >> 11); \
      a -= b; a -= c; a ^= (c >> 12); \
      b -= c; b -= a; b ^= (a << 18); \
      c -= a; c -= b; c ^= (b >> 22); \
   }
// clang-format on

ub4 referenceLookup2(const ub1* k, ub4 length, ub4 initval)
{
   ub4 a, b, c, len;
   len = length;
   a = b = 0x9e3779b9;
   c = initval;
   while (len >= 12)
   {
      // Builds each word from single bytes, lowest first, so the result depends on neither the
      // host's byte order nor the alignment of k. The casts come before the shifts because a byte
      // of 0x80 or more shifted by 24 would not fit a signed int.
      a += (k[0] + ((ub4)k[1] << 8) + ((ub4)k[2] << 16) + ((ub4)k[3] << 24));
      b += (k[4] + ((ub4)k[5] << 8) + ((ub4)k[6] << 16) + ((ub4)k[7] << 24));
      c += (k[8] + ((ub4)k[9] << 8) + ((ub4)k[10] << 16) + ((ub4)k[11] << 24));
      REF_MIX(a, b, c);
      k += 12;
      len -= 12;
   }
   // The full length goes in, not the remainder, so inputs that differ only in trailing zero bytes
   // still feed different values to the mix.
   c += length;
   // Between 0 and 11 bytes remain, and each case falls into the next to add all of them. With 5
   // left, k[4] goes to b and k[3] to k[0] go to a. With none left no case matches, yet the final
   // mix still runs.
   switch (len)
   {
   case 11:
      // Tail bytes enter c from bit 8 upward, since its lowest byte is where the length was added.
      c += ((ub4)k[10] << 24);
      [[fallthrough]];
   case 10:
      c += ((ub4)k[9] << 16);
      [[fallthrough]];
   case 9:
      c += ((ub4)k[8] << 8);
      [[fallthrough]];
   case 8:
      b += ((ub4)k[7] << 24);
      [[fallthrough]];
   case 7:
      b += ((ub4)k[6] << 16);
      [[fallthrough]];
   case 6:
      b += ((ub4)k[5] << 8);
      [[fallthrough]];
   case 5:
      b += k[4];
      [[fallthrough]];
   case 4:
      a += ((ub4)k[3] << 24);
      [[fallthrough]];
   case 3:
      a += ((ub4)k[2] << 16);
      [[fallthrough]];
   case 2:
      a += ((ub4)k[1] << 8);
      [[fallthrough]];
   case 1:
      a += k[0];
   }
   REF_MIX(a, b, c);
   return c;
}

ub8 referenceLookup8(const ub1* k, ub8 length, ub8 level)
{
   ub8 a, b, c, len;
   len = length;
   // The caller's value seeds a and b here, whereas referenceLookup2 puts it in c.
   a = b = level;
   c = 0x9e3779b97f4a7c13ULL;
   while (len >= 24)
   {
      a += (k[0] + ((ub8)k[1] << 8) + ((ub8)k[2] << 16) + ((ub8)k[3] << 24) + ((ub8)k[4] << 32) +
            ((ub8)k[5] << 40) + ((ub8)k[6] << 48) + ((ub8)k[7] << 56));
      b += (k[8] + ((ub8)k[9] << 8) + ((ub8)k[10] << 16) + ((ub8)k[11] << 24) + ((ub8)k[12] << 32) +
            ((ub8)k[13] << 40) + ((ub8)k[14] << 48) + ((ub8)k[15] << 56));
      c += (k[16] + ((ub8)k[17] << 8) + ((ub8)k[18] << 16) + ((ub8)k[19] << 24) + ((ub8)k[20] << 32) +
            ((ub8)k[21] << 40) + ((ub8)k[22] << 48) + ((ub8)k[23] << 56));
      REF_MIX64(a, b, c);
      k += 24;
      len -= 24;
   }
   // As in the 32-bit version, the length takes the low byte of c, so at most 23 tail bytes need a
   // place: seven in c and eight each in b and a.
   c += length;
   // With 17 bytes left, k[16] is added to c shifted by 8, then b and a each receive a full eight
   // bytes.
   switch (len)
   {
   case 23:
      c += ((ub8)k[22] << 56);
      [[fallthrough]];
   case 22:
      c += ((ub8)k[21] << 48);
      [[fallthrough]];
   case 21:
      c += ((ub8)k[20] << 40);
      [[fallthrough]];
   case 20:
      c += ((ub8)k[19] << 32);
      [[fallthrough]];
   case 19:
      c += ((ub8)k[18] << 24);
      [[fallthrough]];
   case 18:
      c += ((ub8)k[17] << 16);
      [[fallthrough]];
   case 17:
      c += ((ub8)k[16] << 8);
      [[fallthrough]];
   case 16:
      b += ((ub8)k[15] << 56);
      [[fallthrough]];
   case 15:
      b += ((ub8)k[14] << 48);
      [[fallthrough]];
   case 14:
      b += ((ub8)k[13] << 40);
      [[fallthrough]];
   case 13:
      b += ((ub8)k[12] << 32);
      [[fallthrough]];
   case 12:
      b += ((ub8)k[11] << 24);
      [[fallthrough]];
   case 11:
      b += ((ub8)k[10] << 16);
      [[fallthrough]];
   case 10:
      b += ((ub8)k[9] << 8);
      [[fallthrough]];
   case 9:
      b += ((ub8)k[8]);
      [[fallthrough]];
   case 8:
      a += ((ub8)k[7] << 56);
      [[fallthrough]];
   case 7:
      a += ((ub8)k[6] << 48);
      [[fallthrough]];
   case 6:
      a += ((ub8)k[5] << 40);
      [[fallthrough]];
   case 5:
      a += ((ub8)k[4] << 32);
      [[fallthrough]];
   case 4:
      a += ((ub8)k[3] << 24);
      [[fallthrough]];
   case 3:
      a += ((ub8)k[2] << 16);
      [[fallthrough]];
   case 2:
      a += ((ub8)k[1] << 8);
      [[fallthrough]];
   case 1:
      a += ((ub8)k[0]);
   }
   REF_MIX64(a, b, c);
   return c;
}

/// Bytes (i * 31 + 7) mod 256: every byte value appears, high bits included.
std::vector<U8> patternBytes(U32 length)
{
   // 31 is odd, so the pattern repeats only after 256 bytes; shorter arrays hold just part of the
   // values. Index 8 gives 255 and index 9 wraps to 30.
   std::vector<U8> bytes(length);
   for (U32 i = 0; i < length; i++)
      bytes[i] = U8(i * 31 + 7);
   return bytes;
}

// Sits on and beside the block sizes 12 and 24; 1000 adds a long run of 83 blocks of 12 with 4
// bytes over. The order must match the expected values in PinnedValues.
const U32 kLengths[] = {1, 11, 12, 13, 23, 24, 25, 1000};
} // namespace

TEST(JenkinsHash, MatchesThePublishedLookup2)
{
   for (U32 length = 0; length <= 200; length++)
   {
      // At length 0 the vector's data() may be null, so the hash must not read from it.
      std::vector<U8> bytes = patternBytes(length);
      for (U32 initial : {0u, 0x12345678u, 0xFFFFFFFFu})
         ASSERT_EQ(computeJenkinsHash(bytes.data(), length, initial),
                   referenceLookup2(bytes.data(), length, initial))
             << "length " << length << " initial " << initial;
   }
}

TEST(JenkinsHash, MatchesThePublishedLookup8)
{
   for (U32 length = 0; length <= 200; length++)
   {
      std::vector<U8> bytes = patternBytes(length);
      // The last value has bits set in its upper half, which would expose an initial value cut to
      // 32 bits.
      for (U64 initial : {0ull, 0x12345678ull, 0xFEDCBA9876543210ull})
         ASSERT_EQ(computeJenkinsHash64(bytes.data(), length, initial),
                   referenceLookup8(bytes.data(), length, initial))
             << "length " << length << " initial " << initial;
   }
}

TEST(JenkinsHash, PinnedValues)
{
   // lookup2 with initial value 0, as Perl's Digest::JHash computes it over the same bytes. That
   // module reads bytes as signed chars, so the bytes here stay below 0x80.
   const U32 expected[] = {0x987baee9, 0x0622bfc0, 0xdb81ba90, 0x2a6bc44b,
                           0x0076fe6b, 0xe81552dc, 0xcbba5053, 0x2564f0b8};
   for (U32 i = 0; i < KORVEX_ARRAY_COUNT(kLengths); i++)
   {
      std::vector<U8> bytes = patternBytes(kLengths[i]);
      // Clears the top bit of every byte, so 255 in the pattern becomes 127.
      for (U8& byte : bytes)
         byte &= 0x7F;
      EXPECT_EQ(computeJenkinsHash(bytes.data(), kLengths[i], 0), expected[i]) << "length " << kLengths[i];
   }
   // Eleven bytes fill no block, so this result comes from the longest tail alone.
   EXPECT_EQ(computeJenkinsHash("hello world", 11, 0), 0x1aa919e6u);
}
