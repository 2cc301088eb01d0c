/*
 * Exercises the manager's cache of wall render geometry, in which an entry belongs to an encounter
 * path, a whole second and a particular wall set. The tests fill it through
 * findOrBuildRenderGeometry, then list, clear or identify entries through the manager's console
 * methods. Others look inside a built geometry and bind it back to a wall list, both with its own
 * walls and without them. The last test covers the manager's light material table instead.
 */
#include "game/match/encounterRenderCache.h"
#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "support/testSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
class EncounterRenderCache : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      TurnFixture::SetUp();
      encounter = new Encounter();
      // This name is the path part of the cache key and shows up in the dump lines and ids that
      // the tests expect.
      encounter->fileName = gInternTable->intern("levels/test.enc");
      manager->setEncounter(encounter);
      WallRenderRecord record;
      record.topZ = 80.0f;
      storeWallRenderRecord(manager->wallRenderTable, 0, false, record);
      terrain().walls.push_back(GameTest::makeBoxWall(0, 0, 100, 10));
   }
   void TearDown() override
   {
      // The manager lets go of the encounter before the fixture drops its own reference and the
      // base class tears down.
      manager->setEncounter(nullptr);
      encounter = nullptr;
      TurnFixture::TearDown();
   }

   // Gives the live turn state's terrain, not a copy, so wall changes made through it are what the
   // next build sees.
   GameTerrain& terrain() { return *state->terrain; }
   // Calls a console method on the manager by its object id; the closing semicolon is added here,
   // so callers pass only the name and arguments.
   std::string call(const std::string& method)
   {
      return Con::evaluateScript((std::string(manager->getIdString()) + "." + method + ";").c_str());
   }
   // Keeps the cache's own order, so comparing the result checks the order of the entries as well
   // as which ones remain.
   std::vector<S32> cachedTimes() const
   {
      std::vector<S32> out;
      for (const EncounterRenderCacheEntry& entry : manager->renderCache)
         out.push_back(entry.time);
      return out;
   }

   StrongRefPtr<Encounter> encounter;
};

TEST_F(EncounterRenderCache, EntriesAreKeyedBySecondAndClearedAfterATime)
{
   for (S32 time : {0, 5, 6, 7})
      manager->findOrBuildRenderGeometry(manager->renderCachePath(), time, terrain());
   EXPECT_EQ(manager->renderCache.size(), 4u);
   // Comparing addresses proves that the stored entry itself is returned; second 5 was built
   // second, hence index 1.
   EXPECT_EQ(&manager->findOrBuildRenderGeometry(manager->renderCachePath(), 5, terrain()),
             &manager->renderCache[1])
       << "a known key is found, not built again";

   VL2Test::ConsoleCapture capture;
   call("dumpRenderCache()");
   EXPECT_TRUE(capture.contains("cache[3] == levels/test.enc @ 7"));

   call("clearRenderTurnCacheSinceTime(-1)");
   EXPECT_EQ(cachedTimes(), (std::vector<S32>{0, 5, 6, 7})) << "-1 compares as the largest time";
   call("clearRenderTurnCacheSinceTime(5)");
   // The given time itself is kept and only later ones go: 5 leaves 0 and 5 and drops 6 and 7.
   EXPECT_EQ(cachedTimes(), (std::vector<S32>{0, 5}));
   call("clearRenderCache()");
   EXPECT_TRUE(manager->renderCache.empty());
   // The cache is filled again first, since the recolouring check would prove nothing on an empty
   // one.
   manager->findOrBuildRenderGeometry(manager->renderCachePath(), 0, terrain());
   Con::evaluateScript("setAllLightsColor(1, 0, 0, 1);");
   EXPECT_TRUE(manager->renderCache.empty()) << "recolouring the lights empties the cache";
   capture.clear();
   call("dumpRenderCache()");
   EXPECT_TRUE(capture.lines().empty());
}

TEST_F(EncounterRenderCache, TheCurrentIdTruncatesThePlaybackTime)
{
   const struct
   {
      F32 time;
      // Truncation goes towards zero, so -0.5 gives 0 and not -1; in "--3" the first dash is the
      // separator and the second the minus sign.
      const char* id;
   } cases[] = {{12.9f, "levels/test.enc-12"}, {-0.5f, "levels/test.enc-0"}, {-3.7f, "levels/test.enc--3"}};
   for (const auto& c : cases)
   {
      manager->playbackTime = c.time;
      EXPECT_EQ(call("getCurrentRenderCacheId()"), c.id) << c.time;
   }
   // This value does not fit in an S32, and C++ leaves such a conversion undefined, so a fixed
   // result has to be chosen for it.
   manager->playbackTime = 1e30f;
   EXPECT_EQ(call("getCurrentRenderCacheId()"), "levels/test.enc-0") << "out of range counts as 0";
}

TEST_F(EncounterRenderCache, TheGeometryHoldsTheWallsAndTheirOutlines)
{
   EncounterRenderCacheEntry& entry =
       manager->findOrBuildRenderGeometry(manager->renderCachePath(), 0, terrain());
   const EncounterRenderGeometry& geometry = *entry.geometry;
   // The sizes worked out for the geometry must agree with the vertices actually written; the next
   // check pins the total for one box wall.
   EXPECT_EQ(geometry.wallVertices.size(), geometry.sizes.vertexTotal());
   EXPECT_EQ(geometry.wallVertices.size(), 25u) << "cap 5, outline 10, side 10";
   ASSERT_EQ(geometry.outlines.size(), 1u);
   EXPECT_EQ(geometry.outlines[0].wall, terrain().walls[0]);
   EXPECT_EQ(geometry.edges.size(), 4u);
   EXPECT_EQ(terrain().outlineEdges.size(), 4u) << "the lights sweep against the new edges";
   EXPECT_FALSE(getWallClipper().hasGroups()) << "the clipper is left empty";

   Vector<WallClipRecord> outlines;
   Vector<OutlineEdge> edges;
   Vector<WallBatch> parts;
   // Binding fills the three lists from the cached geometry and ties them to the walls passed in;
   // with the same single wall, each part gets index 0.
   geometry.bindToTerrain(terrain().walls, outlines, edges, parts);
   EXPECT_EQ(outlines[0].wall, terrain().walls[0]);
   for (const WallBatch& part : parts)
      EXPECT_EQ(part.wallIndex, 0);
}

TEST_F(EncounterRenderCache, AWallSetChangedWithinASecondGetsItsOwnEntry)
{
   EncounterRenderCacheEntry& before =
       manager->findOrBuildRenderGeometry(manager->renderCachePath(), 3, terrain());
   // The pointer is taken out now because the second build adds an entry to the cache; nothing
   // after that relies on the reference "before".
   const EncounterRenderGeometry* old = before.geometry;
   // Replacing the wall renews the revision: the same second builds again. The old wall stays
   // alive so that the new one cannot take its address.
   std::unique_ptr<WallBase> replaced(terrain().walls[0]);
   // The new wall takes the same slot, so the wall count, path and second all stay equal and only
   // the changed wall set can lead to a new entry.
   terrain().walls[0] = GameTest::makeBoxWall(0, 50, 100, 10);
   terrain().takeNewRevision();
   EncounterRenderCacheEntry& after =
       manager->findOrBuildRenderGeometry(manager->renderCachePath(), 3, terrain());
   EXPECT_NE(after.geometry, old);
   // The earlier entry is not replaced: it stays at index 0, where the binding below picks it up.
   EXPECT_EQ(manager->renderCache.size(), 2u);

   // An old geometry bound to a wall list without its walls reports and goes on without them.
   VL2Test::ConsoleCapture capture;
   Vector<WallClipRecord> outlines;
   Vector<OutlineEdge> edges;
   Vector<WallBatch> parts;
   // An empty wall list is the plainest mismatch, as the geometry's one wall cannot be found in
   // it.
   manager->renderCache[0].geometry->bindToTerrain(Vector<WallBase*>(), outlines, edges, parts);
   EXPECT_TRUE(
       capture.contains("Different wall set, make sure you clear the encounter cache before loading a "
                        "fresh encounter!!!"));
   ASSERT_EQ(outlines.size(), 1u);
   // The outline record is kept with a null wall, and the parts below get index -1, so users of
   // bound lists must expect both.
   EXPECT_EQ(outlines[0].wall, nullptr);
   EXPECT_FALSE(parts.empty());
   for (const WallBatch& part : parts)
      EXPECT_EQ(part.wallIndex, -1);
}

TEST_F(EncounterRenderCache, AMissingLightMaterialGetsAnEmptyEntryEachTime)
{
   VL2Test::ConsoleCapture capture;
   const StringTableEntry name = gInternTable->intern("NoSuchLightMaterial");
   EXPECT_EQ(manager->getLightMaterialIndex(name), 0);
   // A failed lookup is not remembered by name: the same name adds another slot, giving 0 and then
   // 1.
   EXPECT_EQ(manager->getLightMaterialIndex(name), 1);
   EXPECT_TRUE(
       capture.contains("DedavudeZozoroz::getLightMaterialIndex - no Material called 'NoSuchLightMaterial'"));
   // The slot exists but holds no material, so an index returned by the lookup does not promise a
   // usable one.
   EXPECT_FALSE(manager->lightMaterials[0]);
}
} // namespace
