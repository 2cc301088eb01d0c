// Damaged level blocks: 20,000 mutants of blocks saved from a level, each read and normalised. Every
// mutant gives a block at the origin with finite walls and zones, or is refused with a line.

#include "core/gameVolume.h"
#include "core/stream/memStream.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/levelGenBlocks.h"
#include "game/world/wallBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace LevelGenBlockMutationTest
{
using LevelPrepTest::LevelFixture;

// Saves two rectangles of a small level, keeps their bytes and damages a fresh copy in each round.
// The copy goes through the encounter reader and then the block maker, and either of them may turn
// it down. One generator with a fixed seed supplies the changes, so a reported mutant number comes
// up again when the loop runs from its start.
bool finiteRect(const RectF& r)
{
   return std::isfinite(r.point.x) && std::isfinite(r.point.y) && std::isfinite(r.extent.x) &&
          std::isfinite(r.extent.y);
}

class BlockMutants : public LevelFixture
{
protected:
   // Saves through the game:/ path and reads the file back through its native path, in binary mode
   // so that no byte is translated.
   std::string savedBlock(const char* name, const Point2F& a, const Point2F& b)
   {
      const std::string path = std::string("game:/") + name;
      EXPECT_TRUE(LevelGen::saveLevelSubsection(*encounter, encounter->terrain->walls, a, b, path.c_str()));
      std::ifstream file(volume.native(name), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
   }

   /// One to four changes: a byte flipped, set to an edge value, or the file cut short.
   static std::string mutant(const std::string& source, MRandomLCG& random)
   {
      std::string bytes = source;
      const U32 changes = 1 + random.next31() % 4;
      // A cut at position 0 leaves no bytes. The check then ends the loop before the modulo by the
      // size would divide by zero.
      for (U32 c = 0; c < changes && !bytes.empty(); c++)
      {
         const U32 at = random.next31() % U32(bytes.size());
         switch (random.next31() % 4)
         {
         case 0:
            bytes[at] = char(bytes[at] ^ (1 << (random.next31() % 8)));
            break;
         case 1:
            bytes[at] = char(0xFF);
            break;
         case 2:
            bytes[at] = char(random.next31() & 0xFF);
            break;
         default:
            // The position is below the current size, so a cut removes at least one byte.
            bytes.resize(at);
            break;
         }
      }
      return bytes;
   }

   GameVolume volume{false};
};

TEST_F(BlockMutants, EveryMutantLoadsWhollyOrIsRefused)
{
   wall(10, 10, 40, 10);
   wall(60, 20, 10, 50, true);
   zone("blockHole", 20, 30, 20, 20);
   zone("gameZone", 0, 0, 500, 500);
   zone("room", 5, 40, 30, 30);
   const std::vector<std::string> fixtures = {savedBlock("a.enc", Point2F(0, 0), Point2F(100, 100)),
                                              savedBlock("b.enc", Point2F(55, 0), Point2F(5, 80))};
   MRandomLCG random(1);
   S32 loaded = 0, refused = 0;
   VL2Test::ConsoleCapture quiet;
   for (S32 i = 0; i < 20000; i++)
   {
      const std::string bytes = mutant(fixtures[size_t(i) % fixtures.size()], random);
      StrongRefPtr<Encounter> source = new Encounter();
      MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
      EncounterReadResult result;
      if (!source->readBody(stream, false, result))
      {
         // A failed read has to be marked as damaged; a plain false is not enough.
         ASSERT_TRUE(result.damaged) << "mutant " << i;
         refused++;
         continue;
      }
      // Bytes that read well as an encounter can still make no usable block, for instance when the
      // damage hit a rectangle. That counts as refused too.
      LevelGenBlock* block = LevelGen::blockFromEncounter(*source, "mutant.enc");
      if (!block)
      {
         refused++;
         continue;
      }
      loaded++;
      EXPECT_TRUE(finiteRect(block->extent) && block->extent.point == Point2F(0, 0) &&
                  block->extent.extent.x > 0.0f && block->extent.extent.y > 0.0f)
          << "mutant " << i;
      for (const WallBase* made : block->walls)
         EXPECT_TRUE(finiteRect(made->worldRect)) << "mutant " << i;
      for (const GameTrigger* made : block->zones)
         EXPECT_TRUE(finiteRect(made->rect)) << "mutant " << i;
      // The block belongs to the caller, so it is freed in each round that made one.
      delete block;
   }
   // Both outcomes must occur. If every mutant were refused, the checks on extent, walls and zones
   // would never run.
   EXPECT_GT(loaded, 0);
   EXPECT_GT(refused, 0);
}
} // namespace LevelGenBlockMutationTest
