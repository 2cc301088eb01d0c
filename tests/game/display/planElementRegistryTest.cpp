// The plan-element prefab registry as the match manager holds it: type names after initTypes, the
// dynamic rows that follow the manager's records, the dump of every row, the scripts it calls, and
// the handle code's own check.

#include "game/display/planElementRegistry.h"
#include "game/display/displayTestSupport.h"
#include "game/encounter/encounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/sceneryObject.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <fstream>
#include <sstream>

namespace
{
// Every test reaches the registry through the match manager, so rows registered on either object
// land in the same table. Indexes 0 to 191 are built in, and dynamic rows start at 192.
class PlanElementRegistryTest : public DisplayTest::DisplayFixture
{
protected:
   PlanElementRegistry& registry() { return *manager->planElements(); }

   // Slot 0 holds the type name that lookups use, and the other three slots all get the same
   // prefab name, so a test can check any pool without caring which slot fed it.
   static DynamicPrefabRecord record(const char* typeName, const char* base)
   {
      DynamicPrefabRecord made;
      made.names[0] = gInternTable->intern(typeName);
      made.names[1] = gInternTable->intern(base);
      made.names[2] = gInternTable->intern(base);
      made.names[3] = gInternTable->intern(base);
      return made;
   }
};
} // namespace

TEST_F(PlanElementRegistryTest, TypeNamesAreFoundAfterInitTypes)
{
   EXPECT_TRUE(registry().selfCheckPassed());
   // Before the first initTypes the name map is empty.
   EXPECT_EQ(registry().findTypeByName("PET_DOOR_BASIC"), 0x0FFFFFFFu);
   registry().initTypes();
   // 0x0FFFFFFF is the not-found result. The lower-case row shows that lookup is case sensitive.
   const struct
   {
      const char* name;
      U32 index;
   } rows[] = {
       {"PET_DOOR_BASIC", 191},
       {"PET_BidZoneActive", 25},
       {"PET_BidZoneActiveMouseover", 26},
       {"PET_NormalUnitRadius", 0},
       {"PlayerBasicMinimapIcon", 166},
       // Row 102 has a prefab but no type name.
       {"UnitIconContinueAndStop", 0x0FFFFFFF},
       {"pet_door_basic", 0x0FFFFFFF},
       {"", 0x0FFFFFFF},
   };
   for (const auto& row : rows)
      EXPECT_EQ(registry().findTypeByName(row.name), row.index) << row.name;
   EXPECT_STREQ(registry().typeName(191), "PET_DOOR_BASIC");
   // A row without a name and an index past the table both read as an empty string, not null, so
   // callers can compare the result directly.
   EXPECT_STREQ(registry().typeName(102), "");
   EXPECT_STREQ(registry().typeName(500), "");
}

TEST_F(PlanElementRegistryTest, DynamicRowsFollowTheManagersRecords)
{
   // The manager hands out the index at registration: 192 built-in rows put the first record at
   // 192 and the second at 193. The count grows at once, before initTypes runs.
   EXPECT_EQ(manager->registerDynamicPrefab(record("PET_First", "FirstPrefab")), 192);
   EXPECT_EQ(manager->registerDynamicPrefab(record("PET_Second", "SecondPrefab")), 193);
   EXPECT_EQ(registry().typeCount(), 194u);
   registry().initTypes();
   EXPECT_EQ(registry().findTypeByName("PET_Second"), 193u);
   ASSERT_NE(registry().typeAt(193), nullptr);
   EXPECT_STREQ(registry().typeAt(193)->pools[0].name, "SecondPrefab");
   EXPECT_EQ(registry().typeAt(193)->pools[0].typeIndex, 193u);
   EXPECT_EQ(registry().typeAt(194), nullptr);

   // Only existing dynamic rows can be replaced. 191 is the last built-in row and 194 is one past
   // the last dynamic one, so both are refused, while 192 returns its own index.
   EXPECT_EQ(registry().replaceDynamicPrefab(191, record("PET_X", "X")), 0x0FFFFFFFu);
   EXPECT_EQ(registry().replaceDynamicPrefab(194, record("PET_X", "X")), 0x0FFFFFFFu);
   EXPECT_EQ(registry().replaceDynamicPrefab(192, record("PET_Third", "ThirdPrefab")), 192u);
   // The row changes at the next reload.
   EXPECT_STREQ(registry().typeAt(192)->pools[0].name, "FirstPrefab");
   registry().reloadDynamicPrefabs();
   EXPECT_STREQ(registry().typeAt(192)->pools[0].name, "ThirdPrefab");
   // The reload renews the type name along with the pools, without another initTypes.
   EXPECT_STREQ(registry().typeName(192), "PET_Third");

   // Reset drops only the dynamic rows, taking the count from 194 back to 192, so the next
   // registration gets index 192 again.
   registry().resetDynamicPrefabs();
   EXPECT_EQ(registry().typeCount(), 192u);
   EXPECT_EQ(registry().typeAt(192), nullptr);
   EXPECT_STREQ(registry().typeName(192), "");
   EXPECT_EQ(registry().registerDynamicPrefab(record("PET_Again", "AgainPrefab")), 192u);
}

TEST_F(PlanElementRegistryTest, TheDumpListsEveryRowWithItsEightPools)
{
   manager->registerDynamicPrefab(record("PET_Dynamic", "DynamicPrefab"));
   registry().initTypes();
   // The capture must exist before the dump runs, or its lines are missed.
   VL2Test::ConsoleCapture capture;
   eval("dumpPrefabTypes();");
   std::string printed;
   for (const std::string& line : capture.lines())
      if (line.rfind("PrefabType[", 0) == 0)
         printed += line + "\n";
   // The text must match the fixture exactly, so adding, renaming or reordering a row means
   // updating that file too. If it can't be opened, the expected text is empty and the comparison
   // fails on any printed row.
   std::ifstream golden(VL2Test::fixturePath("/game/display/dumpPrefabTypes.txt"));
   std::stringstream expected;
   expected << golden.rdbuf();
   EXPECT_EQ(printed, expected.str());
}

TEST_F(PlanElementRegistryTest, EveryInitTypesTellsTheScriptsOnce)
{
   // The callback has to be defined before initTypes, because the count comes from the script
   // side.
   eval("$inits = 0; function onPlanElementsInit() { $inits++; }");
   registry().initTypes();
   EXPECT_EQ(eval("return $inits;"), std::string("1"));
   registry().initTypes();
   EXPECT_EQ(eval("return $inits;"), std::string("2"));
}

TEST_F(PlanElementRegistryTest, RecyclingTwiceLeavesEveryInstanceFree)
{
   Prefab* prefab = makePrefab("PlanDoorBasic");
   addChild<SceneObject>(prefab);
   registry().initTypes();
   PrefabType* door = registry().typeAt(191);
   ASSERT_NE(door, nullptr);
   // The two kinds use separate pools with one instance each, which is why each free list must
   // hold exactly one afterwards.
   PFXInstance* first = door->poolOfKind(11)->acquire(0);
   PFXInstance* second = door->poolOfKind(31)->acquire(0);
   ASSERT_NE(first, nullptr);
   ASSERT_NE(second, nullptr);
   registry().recycleAll();
   // The second pass finds nothing in use. A free list of size 1 proves that no instance was put
   // back twice, which would let two later acquires share it.
   registry().recycleAll();
   for (U32 kind : {11u, 31u})
   {
      EXPECT_TRUE(door->poolOfKind(kind)->inUse.empty()) << kind;
      EXPECT_EQ(door->poolOfKind(kind)->free.size(), 1u) << kind;
   }
   // Recycling hides the instance but keeps it in its pool, so it can still be read here. That has
   // to happen before clearAll empties the pool.
   EXPECT_FALSE(first->shown);
   registry().clearAll();
   EXPECT_TRUE(door->poolOfKind(11)->all.empty());
}

TEST_F(PlanElementRegistryTest, ALevelFillsTheRowsAndDroppingItsDisplayEmptiesThePools)
{
   Prefab* prefab = makePrefab("PlanDoorBasic");
   addChild<SceneObject>(prefab);
   eval("$inits = 0; function onPlanElementsInit() { $inits++; }");
   StrongRefPtr<Encounter> encounter(new Encounter());
   // Loading a level runs initTypes itself, which is why the test never calls it and still sees
   // one callback.
   manager->loadTurnStateFromEncounter(encounter);
   EXPECT_EQ(eval("return $inits;"), std::string("1"));
   EXPECT_EQ(registry().findTypeByName("PET_DOOR_BASIC"), 191u);
   PFXEffectPool* pool = registry().typeAt(191)->poolOfKind(11);
   ASSERT_NE(pool->acquire(0), nullptr);
   // Ending replication removes the instances but leaves the rows in place, so the pool pointer
   // taken earlier is still valid to inspect.
   manager->endReplication(false);
   EXPECT_TRUE(pool->all.empty()) << "the level's display is gone with its instances";
   EXPECT_EQ(registry().findTypeByName("PET_DOOR_BASIC"), 191u) << "the rows stay named";
   manager->setTurnState(nullptr);
}

TEST_F(PlanElementRegistryTest, RequiredSceneryPrefabsAreAskedForWhenMissing)
{
   eval("function loadRequiredSceneryPrefab(%name) { $asked = $asked SPC %name;"
        " RootGroup.add(new Prefab(%name)); }");
   manager->registerDynamicPrefab(record("PET_SCENERY0", ""));
   manager->registerDynamicPrefab(record("PET_SCENERY1", ""));
   makePrefab("CrateScenery");
   Vector<StringTableEntry> names;
   names.push_back(gInternTable->intern("CrateScenery"));
   names.push_back(gInternTable->intern("BarrelScenery"));
   // The names go to rows 192 and 193 in order, and 194 is one past the last. CrateScenery already
   // exists, so only BarrelScenery is requested.
   registry().loadRequiredSceneryPrefabs(192, 194, names);
   EXPECT_EQ(eval("return $asked;"), std::string(" BarrelScenery"));
   EXPECT_STREQ(registry().typeAt(192)->pools[4].name, "CrateScenery");
   EXPECT_STREQ(registry().typeAt(193)->pools[0].name, "BarrelScenery");
   EXPECT_TRUE(registry().typeAt(193)->pools[0].hasSource());
}

TEST_F(PlanElementRegistryTest, ReloadingTheActiveSceneryLoadsThePrefabsOfTheKindsInUse)
{
   eval("$asked = \"\"; function loadRequiredSceneryPrefab(%name) { $asked = $asked SPC %name;"
        " RootGroup.add(new Prefab(%name)); }");
   ASSERT_TRUE(manager->sceneryDatabase.parseDatabase(
       R"([{"name": "crate", "prefab": "CrateScenery"}, {"name": "barrel", "prefab": "BarrelScenery"},)"
       R"( {"name": "rock", "prefab": "RockScenery"}])"));
   // Two types are reserved for three kinds, so types go to the kinds in use and not to every
   // database entry. The first index can be read only after this call.
   manager->registerSceneryPrefabs(2);
   const U32 first = U32(manager->sceneryDatabase.firstPrefabType);
   StrongRefPtr<TurnState> state(new TurnState());
   // Kinds count from 0, so 1 is the barrel. It appears twice to show that a repeated kind takes
   // one type and causes one request.
   for (S32 index : {1, 7, 1})
   {
      SceneryObject* scenery = new SceneryObject();
      scenery->sceneryIndex = index;
      state->objects.push_back(scenery);
   }
   manager->setTurnState(state);
   manager->updateActiveScenery(false);
   EXPECT_EQ(eval("return $asked;"), std::string("")) << "without reload no prefab is looked for";
   // The barrel takes the first type; index 7 is no kind and leaves the second type as it was.
   manager->updateActiveScenery(true);
   EXPECT_EQ(eval("return $asked;"), std::string(" BarrelScenery"));
   EXPECT_STREQ(registry().typeAt(first)->pools[0].name, "BarrelScenery");
   EXPECT_TRUE(registry().typeAt(first)->pools[0].hasSource());
   // The rock is in the database, but no object uses it, so it must not take the spare type.
   EXPECT_STRNE(registry().typeAt(first + 1)->pools[0].name, "RockScenery");
   manager->setTurnState(nullptr);
}
