// The move forms a peer or a recording sends: the fuzz corpus and 20,000 damaged copies of it made
// from a fixed seed (bit flips, random bytes, cuts, repeated tails) go through the fuzz target's
// checks. Every copy is used or refused; under the sanitizers this also shows that none reads or
// writes outside the queue.

#include "fuzz/movePacketCheck.h"
#include "sim/netTestSupport.h"
#include "support/byteMutation.h"
#include "support/testPaths.h"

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
   const std::string folder = VL2Test::sourcePath("/tests/fuzz/corpus/movePacketFuzz");
   for (const auto& entry : std::filesystem::directory_iterator(folder))
   {
      std::ifstream file(entry.path(), std::ios::binary);
      inputs.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
   }
   return inputs;
}

/// The first two bytes choose the form and the queue: they stay.
std::string mutate(const std::string& source, std::mt19937& random)
{
   return VL2Test::mutateBytes(source, random, 2);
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
