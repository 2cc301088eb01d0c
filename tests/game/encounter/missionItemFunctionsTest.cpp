/*
 * Runs the mission item commands as script text and checks the outcome on the item objects. The
 * fixture gives the manager an encounter, which scripts call prep, and a running TurnState; the
 * two keep separate object lists, so a test can act on placed items, on match items or on both.
 * Other tests write an item to a byte stream and read it back, or clone it, to check its id, fog
 * flag and the name and icon it takes from a city item.
 */
#include "core/stream/memStream.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/encounter/missionItem.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"

#include <memory>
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
      // Commands without the prep prefix find the match through the manager, so it needs this
      // state before a test evaluates them.
      manager->setTurnState(state);
      manager->setEncounter(encounter);
   }
   void TearDown() override
   {
      // The manager lets go of the encounter and the turn before the base TearDown deletes the
      // script object the encounter came from.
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
   // The last argument is the id of the unit that carries the item. The bomb must then show up on
   // both sides: as carried on the item, and as one id in the unit's carriedItemIds.
   eval("prep.addItemNaive(\"bomb\", 0, 0, " + std::to_string(carrier->unit->id) + ");");
   {
      VL2Test::ConsoleCapture capture;
      // No unit has id 999. The error is logged but the item is still added, which is why the
      // count below is 3 and cash is object 2.
      eval("prep.addItemNaive(\"cash\", 0, 0, 999);");
      EXPECT_TRUE(capture.contains("serious error: Encounter::addItem: couldn't find player with id 999"));
   }
   eval("prep.setLastItemActiveFromTime(1500);");
   EXPECT_EQ(eval("prep.getNTemplateItems();"), "3");
   EXPECT_EQ(eval("prep.getNthTemplateItem(1);"), "bomb");
   // Indexes run from 0 to 2 here, so 3 is one past the end and gives an empty string.
   EXPECT_EQ(eval("prep.getNthTemplateItem(3);"), "");
   ASSERT_EQ(carrier->unit->carriedItemIds.size(), 1u);
   // The unit made first takes no place in encounter->objects, so index 1 is the second item
   // added.
   MissionItem* bomb = static_cast<MissionItem*>(encounter->objects[1]);
   EXPECT_TRUE(bomb->isBomb);
   EXPECT_TRUE(bomb->carried);
   EXPECT_EQ(static_cast<MissionItem*>(encounter->objects[0])->getPosition(), Point2F(50, 60));
   // The last item is the cash, so the active-from time lands on object 2.
   EXPECT_EQ(static_cast<MissionItem*>(encounter->objects[2])->activeFromTime, 1500.0f);
}

TEST_F(ItemCommands, QuestionsAboutTheMatchItemsAndTheBomb)
{
   EXPECT_EQ(eval("doesAMissionItemExistOnThisLevel();"), "0");
   // The zone spans 0 to 200 on both axes: the relic at (50, 50) is inside and the bomb at (500,
   // 500) is outside, so the count below is 1.
   zone("vault", 0, 0, 200, 200);
   MissionItem* relic = matchItem(40, Point2F(50, 50), "relic");
   MissionItem* bomb = matchItem(41, Point2F(500, 500), "bomb");
   EXPECT_EQ(eval("doesAMissionItemExistOnThisLevel();"), "1");
   EXPECT_EQ(eval("getAllMissionItemsList();"), "40 relic\t41 bomb");
   EXPECT_EQ(eval("getNMissionItemsInZone(\"vault\");"), "1");
   {
      VL2Test::ConsoleCapture capture;
      // An unknown zone gives -1, which keeps it apart from a real zone that holds no items.
      EXPECT_EQ(eval("getNMissionItemsInZone(\"cellar\");"), "-1");
      EXPECT_TRUE(capture.contains("getNMissionItemsInZone: couldn't find trigger cellar"));
   }
   // The relic lies 20 units from this point and 40 from the next one, so the pickup reach falls
   // between the two.
   EXPECT_EQ(eval("isTherePickupableItemHere(70, 50);"), "1");
   EXPECT_EQ(eval("isTherePickupableItemHere(90, 50);"), "0");
   EXPECT_EQ(eval("getBombHasBeenArmed();"), "0");
   // The bomb's state is set by hand; no turn is run to arm it or to build up its time in the
   // zone.
   bomb->armed = true;
   bomb->inBombZone = true;
   bomb->bombZoneTime = 4000.0f;
   EXPECT_EQ(eval("getBombHasBeenArmed();"), "1");
   EXPECT_EQ(eval("getBombHasBeenDefused();"), "0");
   EXPECT_EQ(eval("getLongestBombHasBeenInBombZone();"), "4000");
   // The bomb lies on the ground, so no unit number can be given and the answer is -1.
   EXPECT_EQ(eval("getUnitNumberOfUnitWithBomb();"), "-1");
   relic->carried = true;
   // No unit 77 exists in this turn; the printout shows the id stored on the item.
   relic->carrierId = 77;
   VL2Test::ConsoleCapture capture;
   eval("printMissionItemsList();");
   EXPECT_TRUE(capture.contains("Item 40: relic"));
   EXPECT_TRUE(capture.contains("    carried by unit: 77"));
   // This point is 10 units from the bomb and far from the relic.
   eval("c_infoOnItemsHere(510, 500);");
   EXPECT_TRUE(capture.contains("Item printname: bomb"));
}

// Items put into the running match and taken out again: the start of the turn (which a restart
// copies) follows both.
TEST_F(ItemCommands, MatchItemsAreAddedAndDeletedInTheTurnAndItsStart)
{
   // The local reference keeps the start state alive after the manager drops it further down, so
   // its objects can still be counted.
   StrongRefPtr<TurnState> start = new TurnState();
   manager->setTurnStartState(start);
   eval("addItem(\"relic\", 50, 60);");
   // A second relic on the same spot sets up the tie that the deletion below has to settle.
   eval("addItem(\"relic\", 50, 60);");
   eval("addItem(\"cash\", 300, 300);");
   ASSERT_EQ(state->objects.size(), 3u);
   ASSERT_EQ(start->objects.size(), 3u);
   for (U32 i = 0; i < 3; i++)
   {
      SCOPED_TRACE(i);
      ASSERT_EQ(start->objects[i]->objectType, OT_MissionItem);
      EXPECT_NE(start->objects[i], state->objects[i]) << "a copy of its own";
      EXPECT_EQ(start->objects[i]->id, state->objects[i]->id);
      EXPECT_EQ(start->objects[i]->getPosition(), state->objects[i]->getPosition());
   }
   // Item names are interned, so equal names share one pointer and comparing pointers is enough.
   EXPECT_EQ(static_cast<MissionItem*>(state->objects[2])->itemName, gInternTable->intern("cash"));
   EXPECT_NE(state->objects[0]->id, state->objects[1]->id);
   const S32 firstRelic = state->objects[0]->id;

   // The nearest item is the cash at (300, 300), about 990 units away.
   eval("c_deleteItemHere(1000, 1000);");
   EXPECT_EQ(state->objects.size(), 3u) << "nothing within 50 units";
   // Both relics are 30 units away. The later one goes, so the first relic's id must survive in
   // the turn and in its start.
   eval("c_deleteItemHere(80, 60);");
   ASSERT_EQ(state->objects.size(), 2u) << "the last of the two relics at the nearest spot";
   EXPECT_EQ(state->objects[0]->id, firstRelic);
   ASSERT_EQ(start->objects.size(), 2u);
   EXPECT_EQ(start->objects[0]->id, firstRelic);
   EXPECT_EQ(start->objects[1]->id, state->objects[1]->id);

   manager->setTurnStartState(nullptr);
   // The cash is 10 units away and leaves the running turn. The start state is no longer known to
   // the manager and keeps its two objects.
   eval("c_deleteItemHere(300, 290);");
   ASSERT_EQ(state->objects.size(), 1u) << "a match without a turn start only loses its own";
   EXPECT_EQ(start->objects.size(), 2u);
}
} // namespace

namespace
{
// Items given city items: placed in the encounter by the city item's name, renamed by index, listed
// with their fog flags and carriers, and the relic fragments the other side carries off counted.
TEST_F(ItemCommands, CityItemsAreGivenListedAndCounted)
{
   eval("new NTItem(RelicShard) { printName = \"Relic Fragment\"; };");
   eval("new NTItem(GoldIngot) { printName = \"Gold\"; };");
   ASSERT_EQ(eval("isObject(GoldIngot);"), "1");
   UnitEntry* carrier = unit(1, 100, 100);
   // Items and units draw ids from one sequence, so the first item gets the id after the
   // carrier's.
   EXPECT_EQ(eval("prep.addItem(50, 60, \"RelicShard\");"), std::to_string(carrier->unit->id + 1));
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval("prep.addItem(0, 0, \"NoSuchItem\");"), "-1");
      EXPECT_TRUE(capture.contains("ScriptEncounter::addItem: couldn't find item NoSuchItem"));
   }
   // With the carrier at 1 and the first item at 2, a 3 here shows that the failed add used up no
   // id.
   EXPECT_EQ(eval("prep.addItem(0, 0, \"GoldIngot\", " + std::to_string(carrier->unit->id) + ");"), "3");
   MissionItem* placed = static_cast<MissionItem*>(encounter->objects[0]);
   EXPECT_STREQ(placed->cityItemName, "RelicShard");
   EXPECT_EQ(placed->getPosition(), Point2F(50, 60));
   ASSERT_EQ(carrier->unit->carriedItemIds.size(), 1u);
   // Index 0 is the item placed first. The last argument sets its showInFog flag along with the
   // new city item.
   eval("prep.setCityItemForNthTemplateItem(0, \"GoldIngot\", true);");
   EXPECT_STREQ(placed->cityItemName, "GoldIngot");
   EXPECT_TRUE(placed->showInFog);

   // In the match: listed with the fog flag, or the carrier and its agent; plain items are left out.
   // The flag is whether the item stands in the fog, not whether it is drawn there.
   MissionItem* lying = matchItem(40, Point2F(50, 50), "relic");
   lying->cityItemName = ConsoleTest::intern("RelicShard");
   lying->inFogZone = true;
   MissionItem* carried = matchItem(41, Point2F(0, 0), "relic");
   carried->cityItemName = ConsoleTest::intern("RelicShard");
   matchItem(42, Point2F(9, 9), "plain");
   GamePlayer* thief = new GamePlayer();
   thief->id = 7;
   // Teams 1 and 2 swap under 3 - team, so the thief is on the side opposite the active team.
   thief->team = 3 - manager->activeTeam;
   thief->setPosition(Point2F(10, 10));
   state->addUnit(thief);
   carried->carried = true;
   carried->carrierId = 7;
   thief->carriedItemIds.push_back(41);
   // Id 99 belongs to no item in the turn, to check that a stale id is reported and not counted.
   thief->carriedItemIds.push_back(99);
   // The lying item ends with its fog flag, 1. The carried one ends with carrier id 7 and an empty
   // agent name, hence the trailing space. Item 42 has no city item and is skipped.
   EXPECT_EQ(eval("getMissionItemsInfoList();"), "40 RelicShard 1\t41 RelicShard 7 ");
   EXPECT_EQ(eval("enemyHasItemsBonus();"), "0") << "a unit still on the map";
   // Deactivating the unit is what makes its items count: item 41 gives 1, and id 99 adds only the
   // error.
   thief->deactivated = true;
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(eval("enemyHasItemsBonus();"), "1");
   EXPECT_TRUE(capture.contains("enemyHas5ItemsBonus: serious error: carry id cant find object: 99"));
   eval("RelicShard.delete(); GoldIngot.delete();");
}
} // namespace

namespace
{
TEST_F(ItemCommands, ReadItemsKeepIdsInRangeAndReadTheFogFlagFromVersion14)
{
   struct Case
   {
      S32 id;
      S32 version;
      bool freshId;
      bool showInFog;
   };
   // The kept ids reach from -1 to 10000, both ends included; -2 and 10001 fall just outside and
   // are replaced. Versions 13 and 14 lie on either side of the change that added the fog flag.
   const Case cases[] = {
       {-1, 20, false, true}, {10000, 20, false, true}, {10001, 20, true, true},
       {-2, 20, true, true},  {7, 14, false, true},     {7, 13, false, false},
   };
   for (const Case& c : cases)
   {
      MissionItem source;
      source.id = c.id;
      source.showInFog = true;
      // The fog flag is the last byte written, so dropping one byte gives the shorter old record.
      std::string bytes = GameTest::bytesOf([&](Stream& stream) { source.write(stream); });
      // A file before version 14 ends the record before the fog flag.
      if (c.version <= 13)
         bytes.pop_back();
      std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
      // The next id is looked at without being taken, before the read, so that a replaced id can
      // be compared with it.
      const S32 fresh = manager->peekNextObjectId();
      MissionItem read;
      ASSERT_TRUE(read.read(*stream, c.version)) << c.id << " " << c.version;
      EXPECT_EQ(read.id, c.freshId ? fresh : c.id) << c.id << " " << c.version;
      // At version 13 the flag reads as false although the source item had it set.
      EXPECT_EQ(read.showInFog, c.showInFog) << c.id << " " << c.version;
   }
}

TEST_F(ItemCommands, ReadAndCopiedItemsTakeTheirCityItemsNameAndIcon)
{
   eval("new NTItem(CashBag) { printName = \"Cash\"; iconType = \"ItemIconMoney\"; };");
   eval("new NTItem(RelicPiece) { printName = \"Relic Fragment\"; iconType = \"ItemIconRelic\"; };");
   eval("new NTItem(Crate) { printName = \"Crate\"; iconType = \"ItemIconCrate\"; };");
   eval("new NTItem(Device) { printName = \"bomb\"; };");
   // An object that exists but is no NTItem checks that the lookup tests the type as well as the
   // name.
   eval("new ScriptObject(NotAnItem);");
   struct Case
   {
      const char* cityItem;
      const char* itemName;
      const char* resolvedName;
      S32 icon;
      bool bomb;
      bool resolved;
   };
   // Icon 110 serves the crate as well as items with no icon type or no resolved city item. The
   // Device row shows that the city item's print name decides: an item called "loot" becomes a
   // bomb.
   const Case cases[] = {
       {"CashBag", "loot", "Cash", 111, false, true},
       {"RelicPiece", "loot", "Relic Fragment", 112, false, true},
       {"Crate", "loot", "Crate", 110, false, true},
       {"Device", "loot", "bomb", 110, true, true},
       // A name that names no city item changes nothing, and keeps a "bomb" from arming rules.
       {"NotAnItem", "bomb", "bomb", 110, false, false},
       {"NoSuchObject", "bomb", "bomb", 110, false, false},
       {"", "bomb", "bomb", 110, true, false},
   };
   for (const Case& c : cases)
   {
      MissionItem source;
      source.id = 5;
      source.cityItemName = ConsoleTest::intern(c.cityItem);
      source.itemName = ConsoleTest::intern(c.itemName);
      std::string bytes = GameTest::bytesOf([&](Stream& stream) { source.write(stream); });
      std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
      MissionItem read;
      ASSERT_TRUE(read.read(*stream, 20)) << c.cityItem;
      // Cloning has to resolve the city item just as reading does, so both results go through the
      // same checks.
      std::unique_ptr<ObjectBase> copied(cloneObjectOfType(OT_MissionItem, &source));
      for (MissionItem* item : {&read, static_cast<MissionItem*>(copied.get())})
      {
         const char* way = item == &read ? " (read)" : " (copied)";
         EXPECT_STRCASEEQ(item->itemName, c.resolvedName) << c.cityItem << way;
         EXPECT_EQ(item->iconIndex, c.icon) << c.cityItem << way;
         EXPECT_EQ(item->isBomb, c.bomb) << c.cityItem << way;
         // The reference to the city item is set only when the name was resolved to one.
         EXPECT_EQ(!item->cityItem.isNull(), c.resolved) << c.cityItem << way;
      }
   }
   eval("CashBag.delete(); RelicPiece.delete(); Crate.delete(); Device.delete(); NotAnItem.delete();");
}
} // namespace
