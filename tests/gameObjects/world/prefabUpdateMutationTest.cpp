// A prefab's update as an editing client reads it: the fuzz corpus, well-formed updates a server
// prefab writes and 20,000 damaged copies made from a fixed seed (bit flips, random bytes, cuts,
// repeated tails) go through the fuzz target's checks. Every copy is used or refused; a refused
// one changes nothing.

#include "fuzz/prefabUpdateCheck.h"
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
// Built during static initialisation, before any test runs. The folder is both read and, on
// request, written by prefabInputs().
const std::string kPrefabCorpus = VL2Test::sourcePath("/tests/fuzz/corpus/prefabUpdateFuzz");

// Corpus files come first, in whatever order the directory iterator gives them, then the three
// seeds. An index into the list can therefore mean a different input on another machine or after a
// file is added.
std::vector<std::string> prefabInputs()
{
   std::vector<std::string> out;
   for (const auto& entry : std::filesystem::directory_iterator(kPrefabCorpus))
   {
      std::ifstream file(entry.path(), std::ios::binary);
      out.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
   }
   // Even with an empty corpus folder these three entries remain, so the modulo in the damage loop
   // never divides by zero. Seeds written here miss this run's listing, which is already finished;
   // the next run reads them as files too.
   for (U32 kind = 0; kind < 3; kind++)
   {
      const std::vector<uint8_t> seed = PrefabUpdateCheck::seed(kind);
      out.emplace_back(seed.begin(), seed.end());
      // The seeds join the corpus when asked (how the committed seed files were made).
      if (std::getenv("VL2_WRITE_PREFAB_CORPUS"))
         std::ofstream(kPrefabCorpus + "/seed-" + std::to_string(kind), std::ios::binary)
             .write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
   }
   return out;
}

bool runPrefabInput(const std::string& bytes)
{
   return PrefabUpdateCheck::run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class PrefabUpdateMutationTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      SceneManager::createGlobal();
   }
   // The base tears down while the global scene manager still exists, the reverse of SetUp().
   void TearDown() override
   {
      NetTest::NetFixture::TearDown();
      SceneManager::destroyGlobal();
   }
};

TEST_F(PrefabUpdateMutationTest, TheSeedsReadBackAsWritten)
{
   struct Case
   {
      U32 kind;
      const char* file;
      Point3F position;
      Point3F scale;
   };
   const Case cases[] = {
       {0, "game:/prefabs/boxes.cs", Point3F(1, 2, 3), Point3F(1, 1, 1)},
       {1, "", Point3F(0, 0, 0), Point3F(1, 1, 1)},
       {2, "game:/prefabs/a/rather/deeply/nested/folder/of/prefabs/gate.cs", Point3F(-40, 12.5f, 7),
        Point3F(2, 0.5f, 3)},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.kind);
      std::vector<uint8_t> seed = PrefabUpdateCheck::seed(c.kind);
      // The stream is given the vector's own buffer, so seed has to stay alive and unresized while
      // ghost unpacks.
      BitStream stream(seed.data(), S32(seed.size()));
      Prefab ghost;
      ghost.becomeGhost(0);
      // An empty message resets the shared packet error, so one left by an earlier update can't
      // fail the check below.
      NetConnection::recordPacketError("%s", "");
      ghost.unpackUpdate(nullptr, &stream);
      EXPECT_FALSE(stream.hasError());
      EXPECT_FALSE(NetConnection::hasPacketError());
      EXPECT_EQ(std::string(ghost.getFile().chars()), c.file);
      // Exact comparison works because every coordinate in the table, such as 12.5 and 0.5, is
      // exact in binary floating point.
      EXPECT_EQ(ghost.transformRef().getPosition(), c.position);
      EXPECT_EQ(ghost.getScale(), c.scale);
      // The box stays one unit wide whatever the scale, even for kind 2 with its scale of 2, 0.5,
      // 3.
      EXPECT_EQ(ghost.getObjBox().minExtents, Point3F(-0.5f, -0.5f, -0.5f));
      EXPECT_EQ(ghost.getObjBox().maxExtents, Point3F(0.5f, 0.5f, 0.5f));
   }
}

TEST_F(PrefabUpdateMutationTest, CorpusSeedsAndDamagedCopiesAreUsedOrRefused)
{
   const std::vector<std::string> all = prefabInputs();
   for (const std::string& input : all)
      ASSERT_TRUE(runPrefabInput(input)) << "input of " << input.size() << " bytes";

   // One generator both picks the input and damages it, so copy i depends on all draws before it:
   // to reproduce a failure, run the loop from 0 with the same input list.
   std::mt19937 random(33138);
   for (U32 i = 0; i < 20000; i++)
   {
      const std::string copy = VL2Test::mutateBytes(all[random() % all.size()], random, 0);
      ASSERT_TRUE(runPrefabInput(copy)) << "damaged copy " << i;
   }
}
} // namespace
