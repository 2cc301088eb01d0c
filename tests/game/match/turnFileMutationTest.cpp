// Damaged copies of a peer's turn file, made from a fixed seed, each collated with the local file,
// loaded and played for 200 ticks: every copy plays or is refused with an error line and nothing
// written. Run in the sanitizer build, this also shows that none crashes or allocates without bound.

#include "core/gameVolume.h"
#include "game/encounter/encounterFileFixture.h"
#include "game/match/turnFileTrial.h"
#include "support/testSupport.h"

#include <fstream>
#include <iterator>
#include <random>

namespace
{
class TurnFileMutationTests : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      GamePlayerData* datablock = TurnFileTrial::registerWalker();
      ASSERT_NE(datablock, nullptr);
      Sim::rootGroup()->addObject(datablock);
   }
};

TEST_F(TurnFileMutationTests, DamagedPeerFilesPlayOrAreRefused)
{
   GameVolume volume(false);
   ASSERT_TRUE(TurnFileTrial::writeSideFile("game:/local.enc", 1));
   ASSERT_TRUE(TurnFileTrial::writeSideFile("game:/peer.enc", 2));
   std::ifstream file(volume.native("peer.enc"), std::ios::binary);
   const std::string peer((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
   ASSERT_FALSE(peer.empty());
   ASSERT_EQ(TurnFileTrial::playPeerFile(*manager, "game:/local.enc", "game:/peer.enc", "game:/out.enc"),
             TurnFileTrial::Outcome::Played);

   std::mt19937 random(20261214u);
   U32 played = 0;
   U32 refused = 0;
   for (U32 n = 0; n < 1500; n++)
   {
      volume.folder().write("mutant.enc", EncounterFileTest::mutate(peer, random));
      std::remove(volume.native("out.enc").c_str());
      VL2Test::ConsoleCapture capture;
      const TurnFileTrial::Outcome outcome =
          TurnFileTrial::playPeerFile(*manager, "game:/local.enc", "game:/mutant.enc", "game:/out.enc");
      if (outcome == TurnFileTrial::Outcome::Played)
      {
         played++;
         continue;
      }
      refused++;
      ASSERT_TRUE(capture.contains("not written") || capture.contains("Encounter::loadFrom")) << n;
   }
   // Both outcomes occur, so the run reaches the match as well as the checks.
   EXPECT_GT(played, 50u);
   EXPECT_GT(refused, 50u);
}
} // namespace
