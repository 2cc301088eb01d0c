// Handing a script's encounter to the match gives the new turn's scenery kinds the scenery prefab
// types, so that its props show from the first frame.

#include "game/encounter/levelPrepFixture.h"
#include "game/match/sceneryDatabase.h"
#include "game/match/turnState.h"
#include "game/world/sceneryObject.h"

namespace
{
using LevelPrepTest::LevelFixture;

class ScriptEncounterScenery : public LevelFixture
{
protected:
   void TearDown() override
   {
      manager->setTurnState(nullptr);
      manager->sceneryDatabase.entries.clear();
      LevelFixture::TearDown();
   }
};

TEST_F(ScriptEncounterScenery, AHandedOverEncounterAssignsItsSceneryPrefabTypes)
{
   ASSERT_TRUE(manager->sceneryDatabase.parseDatabase(
       R"([{"name": "bench", "prefab": "BenchScenery"}, {"name": "crate", "prefab": "CrateScenery"}])"));
   manager->registerSceneryPrefabs(2);
   SceneryObject* crate = new SceneryObject();
   crate->sceneryIndex = 1;
   encounter->objects.push_back(crate);
   eval("prep.actuallyLoad();");
   ASSERT_NE(manager->getTurnState(), nullptr);
   EXPECT_EQ(manager->sceneryDatabase.entries[1].prefabType, manager->sceneryDatabase.firstPrefabType)
       << "the first kind used takes the first type";
   EXPECT_EQ(manager->sceneryDatabase.entries[0].prefabType, SceneryEntry::kNoPrefabType) << "not used";
}
} // namespace
