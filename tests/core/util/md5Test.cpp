#include "core/util/md5.h"

#include "core/util/randomFiles.h"
#include "support/testSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string hexDigest(Md5State& state)
{
   U8 digest[Md5State::DigestSize];
   state.finalize(digest);
   std::string hex;
   for (U8 byte : digest)
   {
      char pair[3];
      std::snprintf(pair, sizeof(pair), "%02x", byte);
      hex += pair;
   }
   return hex;
}

std::string md5Of(const std::string& bytes)
{
   Md5State state;
   state.update(bytes.data(), bytes.size());
   return hexDigest(state);
}
} // namespace

TEST(Md5, Rfc1321TestSuite)
{
   struct Case
   {
      const char* text;
      const char* digest;
   } cases[] = {
       {"", "d41d8cd98f00b204e9800998ecf8427e"},
       {"a", "0cc175b9c0f1b6a831c399e269772661"},
       {"abc", "900150983cd24fb0d6963f7d28e17f72"},
       {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
       {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
       {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
       {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
        "57edf4a22be3c955ac49da2e2107b67a"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.digest, md5Of(c.text)) << c.text;
}

TEST(Md5, PiecewiseUpdatesAndReuseGiveTheSameDigest)
{
   std::string text = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
   Md5State state;
   for (size_t at = 0; at < text.size(); at += 7)
      state.update(text.data() + at, std::min<size_t>(7, text.size() - at));
   EXPECT_EQ("57edf4a22be3c955ac49da2e2107b67a", hexDigest(state));
   // finalize starts a new digest.
   state.update("abc", 3);
   EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", hexDigest(state));
}

TEST(Md5, AgreesWithMd5sumOnRandomFiles)
{
   VL2Test::TempFolder folder;
   std::vector<std::string> argv = {"/usr/bin/md5sum"};
   std::vector<std::string> expected;
   for (const VL2Test::RandomFile& file : VL2Test::writeRandomFiles(folder, 99, 50))
   {
      argv.push_back(file.path);
      expected.push_back(md5Of(file.bytes));
   }

   std::string output;
   ASSERT_EQ(0, VL2Test::runProgram(argv, &output)) << output;
   std::istringstream lines(output);
   for (U32 i = 0; i < expected.size(); i++)
   {
      std::string theirs, name;
      ASSERT_TRUE(lines >> theirs >> name) << output;
      EXPECT_EQ(theirs, expected[i]) << name;
   }
}
