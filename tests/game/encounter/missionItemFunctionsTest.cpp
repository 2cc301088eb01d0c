#include "game/encounter/levelPrepFixture.h"
#include "game/encounter/missionItem.h"
#include "game/match/turnState.h"

#include <string>

namespace
{
using LevelPrepTest::LevelFixture;

/// Items in the encounter ("prep") and in a running turn.
class ItemCommands : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      state = new TurnState();
      manager->setTurnState(state);
      manager->setEncounter(encounter);
   }
   void TearDown() override
   {
      manager->setEncounter(nullptr);
      manager->setTurnState(nullptr);
      state = nullptr;
      LevelFixture::TearDown();
   }

   MissionItem* matchItem(S32 id, const Point2F& at, const char* name)
   {
      return GameTest::addMissionItem(*state, id, at, name);
   }

   StrongRefPtr<TurnState> state;
};

TEST_F(ItemCommands, EncounterItems)
{
   UnitEntry* carrier = unit(1, 100, 100);
   eval("prep.addItemNaive(\"relic\", 50, 60);");
   eval("prep.addItemNaive(\"bomb\", 0, 0, " + std::to_string(carrier->unit->id) + ");");
   {
      VL2Test::ConsoleCapture capture;
      eval("prep.addItemNaive(\"cash\", 0, 0, 999);");
      EXPECT_TRUE(capture.contains("serious error: Encounter::addItem: couldn't find player with id 999"));
   }
   eval("prep.setLastItemActiveFromTime(1500);");
   EXPECT_EQ(eval("prep.getNTemplateItems();"), "3");
   EXPECT_EQ(eval("prep.getNthTemplateItem(1);"), "bomb");
   EXPECT_EQ(eval("prep.getNthTemplateItem(3);"), "");
   ASSERT_EQ(carrier->unit->carriedItemIds.size(), 1u);
   MissionItem* bomb = static_cast<MissionItem*>(encounter->objects[1]);
   EXPECT_TRUE(bomb->isBomb);
   EXPECT_TRUE(bomb->carried);
   EXPECT_EQ(static_cast<MissionItem*>(encounter->objects[0])->getPosition(), Point2F(50, 60));
   EXPECT_EQ(static_cast<MissionItem*>(encounter->objects[2])->activeFromTime, 1500.0f);
}

TEST_F(ItemCommands, QuestionsAboutTheMatchItemsAndTheBomb)
{
   EXPECT_EQ(eval("doesAMissionItemExistOnThisLevel();"), "0");
   zone("vault", 0, 0, 200, 200);
   MissionItem* relic = matchItem(40, Point2F(50, 50), "relic");
   MissionItem* bomb = matchItem(41, Point2F(500, 500), "bomb");
   EXPECT_EQ(eval("doesAMissionItemExistOnThisLevel();"), "1");
   EXPECT_EQ(eval("getAllMissionItemsList();"), "40 relic\t41 bomb");
   EXPECT_EQ(eval("getNMissionItemsInZone(\"vault\");"), "1");
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval("getNMissionItemsInZone(\"cellar\");"), "-1");
      EXPECT_TRUE(capture.contains("getNMissionItemsInZone: couldn't find trigger cellar"));
   }
   EXPECT_EQ(eval("isTherePickupableItemHere(70, 50);"), "1");
   EXPECT_EQ(eval("isTherePickupableItemHere(90, 50);"), "0");
   EXPECT_EQ(eval("getBombHasBeenArmed();"), "0");
   bomb->armed = true;
   bomb->inBombZone = true;
   bomb->bombZoneTime = 4000.0f;
   EXPECT_EQ(eval("getBombHasBeenArmed();"), "1");
   EXPECT_EQ(eval("getBombHasBeenDefused();"), "0");
   EXPECT_EQ(eval("getLongestBombHasBeenInBombZone();"), "4000");
   EXPECT_EQ(eval("getUnitNumberOfUnitWithBomb();"), "-1");
   relic->carried = true;
   relic->carrierId = 77;
   VL2Test::ConsoleCapture capture;
   eval("printMissionItemsList();");
   EXPECT_TRUE(capture.contains("Item 40: relic"));
   EXPECT_TRUE(capture.contains("    carried by unit: 77"));
   eval("c_infoOnItemsHere(510, 500);");
   EXPECT_TRUE(capture.contains("Item printname: bomb"));
}
} // namespace
