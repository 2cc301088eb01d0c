/*
 * Exercises the in-memory encounter and the manager that holds one, with nothing read from a file.
 * The tests fill the encounter's public lists by hand, then check what the lookups, renaming,
 * clearance test, bid area and unit placement make of them. Order matters in several tests, since
 * list positions, the next free id and the state of the global random generator carry over from
 * one step to the next. Console captures are opened just before the calls whose complaints are
 * checked. A second suite at the end covers spreading units over the cells of their team's zones.
 */
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "math/mRandom.h"

namespace
{
class EncounterTests : public GameTest::ManagerFixture
{
protected:
   // Zones made here share one rectangle, so tests using them can tell them apart only by name,
   // pointer or list position. The returned pointer is for those identity checks.
   GameTrigger* addZone(Encounter& encounter, const char* name)
   {
      GameTrigger* trigger = new GameTrigger(name, RectF(0, 0, 100, 100));
      encounter.pushTrigger(trigger);
      return trigger;
   }
   // Pushes straight onto the object list with the id the caller chose, so gaps and unordered ids
   // can be set up.
   void addObject(Encounter& encounter, S32 id)
   {
      DoorObject* door = new DoorObject();
      door->id = id;
      encounter.objects.push_back(door);
   }
};

TEST_F(EncounterTests, EmptyEncounterFindsNothing)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   EXPECT_EQ(encounter->findTrigger("gameZone"), nullptr);
   EXPECT_EQ(encounter->findTriggerWithPrefix("game"), nullptr);
   EXPECT_EQ(encounter->countTriggersWithPrefix("game"), 0);
   EXPECT_EQ(encounter->findGameZone(), nullptr);
   EXPECT_EQ(encounter->findUnit(1), nullptr);
   // The next free id is one above the highest in use, and with no units or objects it starts at
   // 1, not 0.
   EXPECT_EQ(encounter->nextFreeObjectId(), 1);
   // The number is written out here, so a change to the version a new encounter carries must be
   // made here as well.
   EXPECT_EQ(encounter->version, 14);
}

TEST_F(EncounterTests, LookupsByNamePrefixAndId)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   // The ids go in as 3, 9, 7 so that the highest is not the last. The expected 10 is 9 + 1;
   // taking the last object would give 8, and counting entries would give 5.
   addObject(*encounter, 3);
   addObject(*encounter, 9);
   addObject(*encounter, 7);
   GamePlayer* unit = new GamePlayer();
   unit->id = 4;
   UnitEntry* entry = new UnitEntry();
   entry->unit = unit;
   encounter->unitEntries.push_back(entry);
   EXPECT_EQ(encounter->nextFreeObjectId(), 10);
   EXPECT_EQ(encounter->findUnit(4), unit);

   GameTrigger* zone = addZone(*encounter, "gameZone1");
   GameTrigger* second = addZone(*encounter, "gamezoneB");
   addZone(*encounter, "move1");
   // Prefix lookups ignore case and follow the order of adding. "GAMEZONE" matches both gameZone1
   // and gamezoneB, the first added wins, and the index of the nth lookup counts from 0, so 2 is
   // already past the end.
   EXPECT_EQ(encounter->findTriggerWithPrefix("GAMEZONE"), zone);
   EXPECT_EQ(encounter->findNthTriggerWithPrefix("GAMEZONE", 0), zone);
   EXPECT_EQ(encounter->findNthTriggerWithPrefix("GAMEZONE", 1), second);
   EXPECT_EQ(encounter->findNthTriggerWithPrefix("GAMEZONE", 2), nullptr);
   EXPECT_EQ(encounter->countTriggersWithPrefix("gamez"), 2);
   EXPECT_EQ(encounter->findGameZone(), zone);
   EXPECT_EQ(encounter->findTrigger("gameZone1"), zone);
   EXPECT_EQ(encounter->findTrigger("GAMEZONE1"), zone) << "names are interned without case";
   // A lookup by name needs the whole name; "gameZone" is merely the start of "gameZone1" and
   // finds nothing.
   EXPECT_EQ(encounter->findTrigger("gameZone"), nullptr);

   // Whichever spelling was interned first, every spelling finds the trigger.
   gInternTable->intern("SPAWNZONE_LOOKUP");
   GameTrigger* spawn = addZone(*encounter, "spawnZone_lookup");
   EXPECT_EQ(encounter->findTrigger("spawnZone_lookup"), spawn);
   EXPECT_EQ(encounter->findTrigger("SpawnZone_Lookup"), spawn);
   // Takes the spawn zone out again, so the list is back to gameZone1, gamezoneB, move1 and index
   // 2 below means move1.
   encounter->removeTriggerAt(encounter->triggers.size() - 1);
   delete spawn;

   // Removing takes the trigger out of the list without deleting it.
   GameTrigger* removed = encounter->triggers[2];
   encounter->removeTriggerAt(2);
   EXPECT_EQ(encounter->triggers.size(), 2u);
   delete removed;
   EXPECT_EQ(encounter->triggers[1], second);
}

TEST_F(EncounterTests, RenumberTriggerTeams)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   GameTrigger* both = addZone(*encounter, "moveX_zone");
   GameTrigger* one = addZone(*encounter, "moveY_zone");
   GameTrigger* neither = addZone(*encounter, "exit");
   GameTrigger* shortName = addZone(*encounter, "mo");
   // The last argument is the index of the character to overwrite: in "moveX_zone" index 4 is the
   // X. A match on the first prefix writes 2 there, a match on the second writes 1. The move flags
   // must follow the new name.
   encounter->renumberTriggerTeams("move", "moveY", 4);
   EXPECT_STREQ(both->name, "move2_zone");
   EXPECT_TRUE(both->isMove2);
   EXPECT_FALSE(both->isMove1);
   EXPECT_STREQ(one->name, "move2_zone") << "a name matching both prefixes takes 2";
   EXPECT_STREQ(neither->name, "exit");

   // A name longer than any fixed buffer is renamed in full; a position past its end changes nothing.
   std::string longName = "moveY" + std::string(200, 'x');
   GameTrigger* longZone = addZone(*encounter, longName.c_str());
   VL2Test::ConsoleCapture console;
   encounter->renumberTriggerTeams("nomatch", "moveY", 150);
   // The name is 5 + 200 = 205 characters long, so index 150 lies inside it. Only that character
   // may change, hence the same length and a 1 from the second prefix.
   EXPECT_EQ(std::string(longZone->name).size(), longName.size());
   EXPECT_EQ(longZone->name[150], '1');
   // "mo" now matches the prefix but has just two characters, so index 10 is outside it: the name
   // stays and the console gets a message.
   encounter->renumberTriggerTeams("mo", "nomatch", 10);
   EXPECT_STREQ(shortName->name, "mo");
   EXPECT_TRUE(console.contains("renumberTriggerTeams"));
}

TEST_F(EncounterTests, CommandQueueIsBounded)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   for (S32 i = 0; i < Encounter::kMaxMPCommands; i++)
      ASSERT_TRUE(encounter->pushMPCommand("cmd"));
   VL2Test::ConsoleCapture console;
   // With the table filled to its limit, one more command is refused with false, the count stays
   // at the limit and the console says so.
   EXPECT_FALSE(encounter->pushMPCommand("one too many"));
   EXPECT_EQ(encounter->mpCommandCount, Encounter::kMaxMPCommands);
   EXPECT_TRUE(console.contains("full"));
}

TEST_F(EncounterTests, ScriptEncounterOutlivesTheManagersReference)
{
   ScriptEncounter* script = SimTest::make<ScriptEncounter>();
   script->newEncounter();
   Encounter* encounter = script->getEncounter();
   manager->setEncounter(encounter);
   // The zone marks this encounter: a count of 1 later shows that the script object still has this
   // one and not a fresh, empty one.
   addZone(*encounter, "gameZone");
   // The manager moves on to another encounter: the script object's encounter must stay valid.
   manager->setEncounter(new Encounter());
   EXPECT_EQ(script->getEncounter()->countTriggersWithPrefix("gameZone"), 1);
   // A second call replaces the script object's encounter, so the marked zone is gone from what it
   // returns.
   script->newEncounter();
   EXPECT_EQ(script->getEncounter()->triggers.size(), 0u);
   script->deleteObject();
}

TEST_F(EncounterTests, RectIsClearSeesWallsObjectsAndUnits)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   encounter->terrain->walls.push_back(GameTest::makeBoxWall(100, 100, 50, 10));
   EXPECT_FALSE(encounter->rectIsClear(RectF(90, 90, 30, 30), false));
   EXPECT_TRUE(encounter->rectIsClear(RectF(300, 300, 30, 30), false));
   GamePlayer* unit = new GamePlayer();
   // The unit stands in the middle of the rectangle that was clear a moment ago, which spans 300
   // to 330 both ways. The last argument decides whether units count as obstacles, so the same
   // rectangle gives both answers.
   unit->setPosition(Point2F(315, 315));
   UnitEntry* entry = new UnitEntry();
   entry->unit = unit;
   encounter->unitEntries.push_back(entry);
   EXPECT_TRUE(encounter->rectIsClear(RectF(300, 300, 30, 30), false));
   EXPECT_FALSE(encounter->rectIsClear(RectF(300, 300, 30, 30), true));
   // Without terrain there are no walls to meet.
   encounter->terrain = nullptr;
   // This is the rectangle the wall blocked at the start. A null terrain must be accepted and read
   // as having no walls.
   EXPECT_TRUE(encounter->rectIsClear(RectF(90, 90, 30, 30), false));
}

// The activated bid area adds the areas of the bid zones that are activated, none below 0.
TEST_F(EncounterTests, ActivatedBidAreaCountsActivatedBidZonesOnly)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   EXPECT_EQ(encounter->activatedBidArea(), 0.0f);
   const struct
   {
      RectF rect;
      bool bidZone;
      bool activated;
   } zones[] = {
       {RectF(0, 0, 10, 20), true, true},  {RectF(0, 0, 30, 30), true, false},
       {RectF(0, 0, 40, 40), false, true}, {RectF(0, 0, 5, 4), true, true},
       {RectF(0, 0, -10, 10), true, true},
   };
   for (const auto& zone : zones)
   {
      GameTrigger* trigger = new GameTrigger("bid", zone.rect);
      trigger->isBidZone = zone.bidZone;
      trigger->isBidActivated = zone.activated;
      encounter->pushTrigger(trigger);
   }
   EXPECT_EQ(triggerAreaClamped(*encounter->triggers[4]), 0.0f);
   // 10 x 20 = 200 and 5 x 4 = 20 make 220. The 30 x 30 zone is not activated and the 40 x 40 one
   // is no bid zone. The width of -10 counts as 0; unclamped it would take off 100 and leave 120.
   EXPECT_EQ(encounter->activatedBidArea(), 220.0f);
}

TEST_F(EncounterTests, ManagerIdsAndDeletionList)
{
   EXPECT_EQ(manager->nextObjectId(), 1);
   EXPECT_EQ(manager->nextObjectId(), 2);
   StrongRefPtr<TurnState> state(new TurnState());
   manager->setTurnState(state);
   // Recomputing looks at what the turn state holds, not at ids already handed out: the state is
   // empty, so the counter falls from 3 back to 1.
   manager->recomputeNextObjectId();
   EXPECT_EQ(manager->peekNextObjectId(), 1);
   for (S32 id : {3, 7})
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      state->addUnit(unit);
   }
   DoorObject* door = new DoorObject();
   door->id = 9;
   state->objects.push_back(door);
   // Units and objects share one id range. The units have 3 and 7 and the door 9, so the next id
   // is 10.
   manager->recomputeNextObjectId();
   EXPECT_EQ(manager->peekNextObjectId(), 10);

   VL2Test::ConsoleCapture console;
   EXPECT_TRUE(manager->queueDelete(door));
   // Queuing the same object twice is refused with a message, and null is refused too, so the list
   // keeps one entry for the door.
   EXPECT_FALSE(manager->queueDelete(door));
   EXPECT_TRUE(console.contains("deleting an object already on the delete list"));
   EXPECT_FALSE(manager->queueDelete(nullptr));
   EXPECT_EQ(manager->deleteList().size(), 1u);
   // Processing takes the door out of the turn state's objects and leaves the delete list empty.
   manager->processDeleteList();
   EXPECT_EQ(state->objects.size(), 0u);
   EXPECT_TRUE(manager->deleteList().empty());
   manager->setTurnState(nullptr);
}

TEST_F(EncounterTests, DeterministicRandomLeavesGeneratorsAlone)
{
   setGlobalRandomSeed(1234);
   // Draws from a temporary copy, so the probe does not advance the global generator. The same
   // draw after the calls must give the same number, or they consumed global randomness.
   U32 before = MRandomLCG(globalRandomGenerator).next31();
   manager->playbackTime = 640.0f;
   TurnState* state = manager->getTurnState();
   F32 first = DedavudeZozoroz::deterministicRandom(state, 3);
   F32 second = DedavudeZozoroz::deterministicRandom(state, 3);
   EXPECT_EQ(first, second);
   EXPECT_NE(DedavudeZozoroz::deterministicRandom(state, 4), first);
   EXPECT_EQ(MRandomLCG(globalRandomGenerator).next31(), before);
   // The range excludes 0 and includes 1.
   EXPECT_GT(first, 0.0f);
   EXPECT_LE(first, 1.0f);
}

TEST_F(EncounterTests, SecondManagerComplainsAndLeavesTheFirst)
{
   VL2Test::ConsoleCapture console;
   DedavudeZozoroz* second = new DedavudeZozoroz();
   EXPECT_TRUE(second->registerWithSim());
   EXPECT_TRUE(console.contains("Error: TWO PSYCHOFF MANAGERS OMFG"));
   EXPECT_EQ(DedavudeZozoroz::instance(), manager);
   // Deleting the refused manager must not clear the instance, which still belongs to the first.
   second->deleteObject();
   EXPECT_EQ(DedavudeZozoroz::instance(), manager);
}
} // namespace

namespace
{
// Adds nothing to the fixture; it gives the placement tests a suite of their own.
class Placement : public GameTest::ManagerFixture
{
};

TEST_F(Placement, UnitsGoToFreeCellsOnce)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   // Cells are 30 wide and 30 high, and only whole ones count. A width of 59 gives one column and
   // a height of 90 three rows, with centres at (15, 15), (15, 45) and (15, 75).
   encounter->pushTrigger(new GameTrigger("start1a", RectF(0, 0, 59, 90)));
   encounter->pushTrigger(new GameTrigger("start2a", RectF(500, 0, 60, 30)));
   // The first cell of team 1's zone is taken by a wall.
   encounter->terrain->walls.push_back(GameTest::makeBoxWall(5, 5, 10, 10));
   // The units start at (900, 900), outside both zones, so a unit that was not moved is easy to
   // tell. The return value is the new unit's id, counting up from 1.
   S32 a = encounter->addGamePlayer(Point2F(900, 900), "", 1, nullptr, "a", false);
   S32 b = encounter->addGamePlayer(Point2F(900, 900), "", 1, nullptr, "b", false);
   S32 c = encounter->addGamePlayer(Point2F(900, 900), "", 2, nullptr, "c", false);
   S32 d = encounter->addGamePlayer(Point2F(900, 900), "", 2, nullptr, "d", false);
   S32 e = encounter->addGamePlayer(Point2F(900, 900), "", 3, nullptr, "e", false);
   EXPECT_EQ(a, 1);
   EXPECT_EQ(e, 5);
   EXPECT_STREQ(encounter->unitEntries[0]->plans[0]->name, "BasePlan");
   // The entry's list is the one place an encounter unit's plans live, stamped with its id: the
   // unit takes them only when the match is handed the encounter, so plans a script replaces or
   // releases on the entry never linger on the unit.
   EXPECT_EQ(encounter->unitEntries[0]->plans[0]->unitId, a);
   EXPECT_EQ(encounter->findUnit(a)->plans.size(), 0u);

   // The lists hold zone name prefixes, first for team 1, then for team 2: "start1" picks
   // "start1a".
   encounter->placeUnitsInZones({"start1"}, {"start2"});
   // The wall blocks the cell centred on (15, 15), so the first unit takes the second row and the
   // next unit the third.
   EXPECT_EQ(encounter->findUnit(a)->getPosition(), Point2F(15, 45));
   EXPECT_EQ(encounter->findUnit(b)->getPosition(), Point2F(15, 75));
   // A 60-wide zone holds two columns.
   EXPECT_EQ(encounter->findUnit(c)->getPosition(), Point2F(515, 15));
   EXPECT_EQ(encounter->findUnit(d)->getPosition(), Point2F(545, 15));
   EXPECT_EQ(encounter->findUnit(e)->getPosition(), Point2F(900, 900)) << "team 3 stays";
   // The plans start where their units now stand: the match puts a unit at its plan's start.
   for (S32 id : {a, b, c, d, e})
      EXPECT_EQ(encounter->findUnitEntry(id)->startPosition(), encounter->findUnit(id)->getPosition()) << id;

   // (1, 1) is no cell centre, so a second placing of this unit would show as a changed position.
   encounter->findUnit(a)->setPosition(Point2F(1, 1));
   encounter->placeUnitsInZones({"start1"}, {"start2"});
   EXPECT_EQ(encounter->findUnit(a)->getPosition(), Point2F(1, 1)) << "placed units are not placed again";
}
} // namespace
