// Updates of zones, portals, sound spaces and sound emitters as a client reads them: the fuzz
// corpus, a well-formed update of each class and 20,000 damaged copies made from a fixed seed
// (bit flips, random bytes, cuts, repeated tails) go through the fuzz target's checks. Every copy
// is used or refused; a body kept after adding is usable.

#include "fuzz/worldUpdateCheck.h"
#include "scene/sceneManager.h"
#include "sim/netTestSupport.h"
#include "support/byteMutation.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
const std::string kCorpus = VL2Test::sourcePath("/tests/fuzz/corpus/worldUpdateFuzz");

std::vector<std::string> inputs()
{
   std::vector<std::string> out;
   for (const auto& entry : std::filesystem::directory_iterator(kCorpus))
   {
      std::ifstream file(entry.path(), std::ios::binary);
      out.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
   }
   for (U32 kind = 0; kind < 4; kind++)
   {
      const std::vector<uint8_t> seed = WorldUpdateCheck::seed(kind);
      out.emplace_back(seed.begin(), seed.end());
      // The seeds join the corpus when asked (how the committed seed files were made).
      if (std::getenv("VL2_WRITE_WORLD_CORPUS"))
         std::ofstream(kCorpus + "/seed-" + std::to_string(kind), std::ios::binary)
             .write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
   }
   return out;
}

bool runInput(const std::string& bytes)
{
   return WorldUpdateCheck::run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class WorldUpdateMutationTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      SceneManager::createGlobal();
   }
   void TearDown() override
   {
      NetTest::NetFixture::TearDown();
      SceneManager::destroyGlobal();
   }
};

TEST_F(WorldUpdateMutationTest, CorpusSeedsAndDamagedCopiesAreUsedOrRefused)
{
   const std::vector<std::string> all = inputs();
   for (const std::string& input : all)
      ASSERT_TRUE(runInput(input)) << "input of " << input.size() << " bytes";

   // The seeds read back with their bodies.
   {
      const std::vector<uint8_t> seed = WorldUpdateCheck::seed(0);
      BitStream stream(const_cast<uint8_t*>(seed.data()) + 1, S32(seed.size() - 1));
      Zone zone;
      zone.becomeGhost(0);
      zone.unpackUpdate(nullptr, &stream);
      EXPECT_FALSE(stream.hasError());
      EXPECT_EQ(zone.getPolyhedron().edgeList.size(), 6u);
   }

   std::mt19937 random(3115);
   for (U32 i = 0; i < 20000; i++)
   {
      std::string copy = VL2Test::mutateBytes(all[random() % all.size()], random, 1);
      // Now and then the body goes to another class.
      if (random() % 8 == 0 && !copy.empty())
         copy[0] = char(random());
      ASSERT_TRUE(runInput(copy)) << "damaged copy " << i;
   }
}
} // namespace
