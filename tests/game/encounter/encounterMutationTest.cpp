// 20,000 damaged copies of three encounter files, made from a fixed seed: byte flips, cuts, counts
// of -1 and 2^31 - 1 and NaN written over the bytes. Every copy is either read and passes the checks
// a used encounter must pass, or refused as damaged with the record named. Run in the sanitizer
// build, this also shows that no copy crashes the reader or makes it allocate without bound.

#include "game/encounter/encounterFileFixture.h"
#include "game/world/sceneryObject.h"
#include "game/world/wallBase.h"

#include <cmath>
#include <random>

namespace
{
using namespace EncounterFileTest;

TEST_F(EncounterFileTests, TwentyThousandMutantsAreReadOrRefused)
{
   const std::string sources[] = {fixture("encounterV9.enc"), fixture("encounterV13.enc"), saved(*build())};
   for (const std::string& source : sources)
      ASSERT_FALSE(source.empty());

   std::mt19937 random(20140614u);
   U32 read = 0;
   U32 refused = 0;
   for (U32 n = 0; n < 20000; n++)
   {
      const std::string mutant = mutate(sources[n % 3], random);
      bool ok = false;
      StrongRefPtr<Encounter> encounter = load(mutant, n % 2 == 0, &ok);
      if (!ok)
      {
         refused++;
         ASSERT_TRUE(result.damaged) << n;
         ASSERT_NE(result.record, nullptr) << n;
         ASSERT_NE(result.reason, nullptr) << n;
         continue;
      }
      read++;
      // What was read is usable: datablocks, well-formed plans, numbers.
      for (const UnitEntry* entry : encounter->unitEntries)
      {
         ASSERT_NE(entry->unit, nullptr) << n;
         ASSERT_NE(entry->unit->dataBlock, nullptr) << n;
         for (const StrongRefPtr<Plan>& plan : entry->plans)
            ASSERT_EQ(plan->findMalformation(), nullptr) << n;
      }
      ASSERT_LE(encounter->mpCommandCount, Encounter::kMaxMPCommands) << n;
      ASSERT_TRUE(std::isfinite(encounter->turnLength)) << n;
      for (const EncounterLight* light : encounter->terrain->lights)
         ASSERT_TRUE(std::isfinite(light->radius)) << n;
      for (const WallBase* wall : encounter->terrain->walls)
      {
         ASSERT_TRUE(std::isfinite(wall->position.x) && std::isfinite(wall->position.y)) << n;
         ASSERT_TRUE(std::isfinite(wall->rotation) && std::isfinite(wall->scale.x)) << n;
         for (const WallControlEdge& edge : wall->controlEdges)
            ASSERT_TRUE(std::isfinite(edge.control1.x) && std::isfinite(edge.end.y)) << n;
      }
      for (const ObjectBase* object : encounter->objects)
         if (object->objectType == OT_SceneryObject)
         {
            const SceneryObject* scenery = static_cast<const SceneryObject*>(object);
            ASSERT_GE(scenery->sceneryIndex, 0) << n;
            ASSERT_TRUE(std::isfinite(scenery->rotation) && std::isfinite(scenery->scale.y)) << n;
         }
   }
   // Both outcomes occur, so the test exercises the readers and the checks.
   EXPECT_GT(read, 100u);
   EXPECT_GT(refused, 100u);
}
} // namespace
