// The same seed makes the same level: a small level is saved as a block and the block loaded, the
// bid grid made and bid on, units dealt to the walls, mode zones added and a fill pass run; the
// saved encounter, the dealt units and the generators' next draws hash to checked-in values for seeds 1 to 3,
// here and in the sanitizer build, and twice in one process. A changed hash is changed on purpose, with the
// reason.

#include "core/gameVolume.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/bidGrid.h"
#include "game/levelgen/levelGenBlocks.h"
#include "game/levelgen/modeZones.h"
#include "game/levelgen/wallWiseDealing.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace LevelGenDeterminismTest
{
using LevelPrepTest::LevelFixture;

/// Straight-line path lengths: the mode zones without a navigation graph.
class StraightPaths : public ModeZonePaths
{
public:
   Point2F standingSpot(const Point2F& point) override { return point; }
   F32 pathLength(const Point2F& from, const Point2F& to) override { return (to - from).len(); }
};

U64 fnv1a(U64 hash, const void* data, size_t size)
{
   const unsigned char* bytes = static_cast<const unsigned char*>(data);
   for (size_t i = 0; i < size; i++)
   {
      hash ^= bytes[i];
      hash *= 1099511628211ull;
   }
   return hash;
}

class GenerationHashes : public LevelFixture
{
protected:
   void TearDown() override
   {
      manager->setGameZoneTrigger(nullptr);
      manager->setTurnState(nullptr);
      LevelFixture::TearDown();
   }

   /// Builds the level from the seed and hashes what it left.
   U64 generate(S32 value)
   {
      script->newEncounter();
      encounter = script->getEncounter();
      manager->setEncounter(encounter);
      StrongRefPtr<TurnState> turn = new TurnState();
      turn->terrain = encounter->terrain;
      manager->setTurnState(turn);
      LevelGenBlockLibrary& library = LevelGen::blockLibraryOf(*manager);
      for (LevelGenBlock* block : library.blocks)
         delete block;
      library.blocks.clear();
      seed(value);

      GameTrigger* gameZone = zone("gameZone", 0, 0, 1500, 1200);
      manager->setGameZoneTrigger(gameZone);
      zone("move2", 1200, 900, 100, 100);
      zone("room", 100, 700, 240, 240);
      zone("room", 500, 100, 200, 260);
      zone("room", 900, 500, 180, 180);
      for (S32 i = 0; i < 6; i++)
         wall(60.0f + 200.0f * F32(i), 40.0f + 150.0f * F32(i % 3), 90, 30);

      EXPECT_TRUE(LevelGen::saveLevelSubsection(*encounter, encounter->terrain->walls, Point2F(0, 0),
                                                Point2F(420, 420), "game:/block.enc"));
      LevelGenBlock* block = LevelGen::loadGenBlock("game:/block.enc");
      EXPECT_TRUE(block);
      if (block)
         library.blocks.push_back(block);

      LevelGen::generateBidGrid(*encounter, 300);
      LevelGen::bidOnFarthestArea(*encounter);
      const Vector<StringTableEntry> names = {gInternTable->intern("hashA"), gInternTable->intern("hashB"),
                                              gInternTable->intern("hashB")};
      LevelGen::dealUnitsToWalls(-1, names, 1, nullptr, nullptr);
      StraightPaths paths;
      LevelGen::doBombDefusalZones(*encounter, paths);
      LevelGen::doEndgameChargeZone(*encounter);
      FillAreaRequest request;
      request.rect = RectF(0, 0, 1500, 1200);
      request.margin = 10;
      request.maxInset = 40;
      request.minSize = 60;
      LevelGen::fillArea(*encounter, library, request);

      // Every step left something to hash.
      EXPECT_TRUE(encounter->terrain->walls.empty());
      EXPECT_EQ(turn->units.size(), 3u);
      EXPECT_TRUE(encounter->findTrigger("bidzone_"));
      EXPECT_TRUE(encounter->findTrigger("start1"));
      EXPECT_TRUE(encounter->findTrigger("spawnT2"));
      // The fill pass places nothing: what it leaves is where it moved both generators.
      const F32 platformNext = Platform::randomUnitFloat();
      const S32 globalNext = randomIntBetween(0, 1000000);
      // In lower case: the saved names keep the first spelling the process interned.
      const std::string saved = VL2Test::lowerCase(savedBytes());
      U64 hash = fnv1a(1469598103934665603ull, saved.data(), saved.size());
      hash = fnv1a(hash, &platformNext, sizeof(platformNext));
      hash = fnv1a(hash, &globalNext, sizeof(globalNext));
      for (const GamePlayer* unit : turn->units)
      {
         const Point2F p = unit->getPosition();
         hash = fnv1a(hash, &unit->team, sizeof(unit->team));
         hash = fnv1a(hash, &p.x, sizeof(p.x));
         hash = fnv1a(hash, &p.y, sizeof(p.y));
      }
      manager->setGameZoneTrigger(nullptr);
      return hash;
   }

   GameVolume volume{false};
};

TEST_F(GenerationHashes, SeedsGiveTheirCheckedInLevels)
{
   datablock("hashA");
   datablock("hashB");
   Con::evaluateScript("function initLevelGen() {}");
   const U64 expected[] = {9677170542693316616ull, 552158769590331334ull, 16435302035127008511ull};
   for (S32 value = 1; value <= 3; value++)
      EXPECT_EQ(generate(value), expected[value - 1]) << "seed " << value;
   // Again in the same process, after other seeds ran.
   EXPECT_EQ(generate(1), expected[0]);
}
} // namespace LevelGenDeterminismTest
