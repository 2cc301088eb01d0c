/*
 * Checks that computeCrc32 returns the raw CRC register, without the final inversion zlib applies.
 * Fixed strings, a split input and random files read by Python's zlib all have to agree once that
 * difference is accounted for.
 */
#include "core/util/crc.h"

#include "core/util/randomFiles.h"
#include "support/testSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

TEST(Crc32, PinnedValuesAreNeverInverted)
{
   // The complements of Python's zlib.crc32 for the same bytes.
   struct Case
   {
      const char* text;
      U32 crc;
   } cases[] = {
       {"123456789", 0x340BC6D9},
       {"", 0xFFFFFFFF},
       {"a", 0x174841BC},
       {"The quick brown fox jumps over the lazy dog", 0xBEB05CC6},
   };
   // The empty text runs no step, so the seed 0xFFFFFFFF comes back unchanged.
   for (const Case& c : cases)
      EXPECT_EQ(c.crc, computeCrc32(c.text, std::strlen(c.text), 0xFFFFFFFF)) << c.text;
}

TEST(Crc32, ContinuesFromTheRegisterItIsGiven)
{
   // Since the result is not inverted, it can be passed straight in as the start of the next
   // piece.
   U32 first = computeCrc32("123", 3);
   EXPECT_EQ(0x340BC6D9u, computeCrc32("456789", 6, first));
}

TEST(Crc32, AgreesWithZlibOnRandomFiles)
{
   VL2Test::TempFolder folder;
   std::vector<std::string> argv = {"/usr/bin/python3", "-c",
                                    "import sys, zlib\n"
                                    "for name in sys.argv[1:]:\n"
                                    "    print(zlib.crc32(open(name, 'rb').read()))\n"};
   std::vector<U32> expected;
   // Paths and checksums are appended in the same order, so output line i belongs to expected[i].
   for (const VL2Test::RandomFile& file : VL2Test::writeRandomFiles(folder, 1234, 50))
   {
      argv.push_back(file.path);
      // The last XOR applies zlib's inversion to make the two comparable.
      expected.push_back(computeCrc32(file.bytes.data(), file.bytes.size(), 0xFFFFFFFF) ^ 0xFFFFFFFF);
   }

   std::string output;
   ASSERT_EQ(0, VL2Test::runProgram(argv, &output)) << output;
   std::istringstream lines(output);
   for (U32 i = 0; i < expected.size(); i++)
   {
      U32 theirs = 0;
      ASSERT_TRUE(lines >> theirs) << output;
      EXPECT_EQ(theirs, expected[i]) << "buffer" << i;
   }
}
