// The move forms a peer or a recording sends: the fuzz corpus and 20,000 damaged copies of it made
// from a fixed seed (bit flips, random bytes, cuts, repeated tails) go through the fuzz target's
// checks. Every copy is used or refused; under the sanitizers this also shows that none reads or
// writes outside the queue.

#include "fuzz/movePacketCheck.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> corpus()
{
   std::vector<std::string> inputs;
   const std::string folder = std::string(VL2_SOURCE_DIR) + "/tests/fuzz/corpus/movePacketFuzz";
   for (const auto& entry : std::filesystem::directory_iterator(folder))
   {
      std::ifstream file(entry.path(), std::ios::binary);
      inputs.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
   }
   return inputs;
}

std::string mutate(const std::string& source, std::mt19937& random)
{
   std::string bytes = source;
   const U32 edits = 1 + random() % 4;
   for (U32 e = 0; e < edits && bytes.size() > 2; e++)
   {
      const size_t at = 2 + random() % (bytes.size() - 2);
      switch (random() % 4)
      {
      case 0:
         bytes[at] = char(bytes[at] ^ (1 << (random() % 8)));
         break;
      case 1:
         bytes[at] = char(random());
         break;
      case 2:
         bytes.resize(at);
         break;
      default:
         bytes += bytes.substr(at);
         break;
      }
   }
   return bytes;
}

bool runInput(const std::string& bytes)
{
   return MovePacketCheck::run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class MovePacketMutationTest : public NetTest::NetFixture
{
};

TEST_F(MovePacketMutationTest, CorpusAndDamagedCopiesAreUsedOrRefused)
{
   const std::vector<std::string> inputs = corpus();
   ASSERT_GE(inputs.size(), 10u);
   for (const std::string& input : inputs)
      ASSERT_TRUE(runInput(input)) << "corpus input of " << input.size() << " bytes";

   std::mt19937 random(74);
   for (U32 i = 0; i < 20000; i++)
   {
      std::string copy = mutate(inputs[random() % inputs.size()], random);
      // Now and then another form or queue length for the same body.
      if (random() % 8 == 0 && copy.size() >= 2)
      {
         copy[0] = char(random());
         copy[1] = char(random());
      }
      ASSERT_TRUE(runInput(copy)) << "damaged copy " << i;
   }
}

} // namespace
