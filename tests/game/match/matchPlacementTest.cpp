/*
 * Checks the commands that place units before a turn, together with the score figures and the
 * encounter saves. Triggers are found by name, and their rectangles decide where units go, so each
 * test lays out its own zones and compares exact positions. Most placements act on the running
 * turn state; genericUnitPositionsFor edits the turn start state and then restarts the match from
 * a copy of it. The score test evaluates one table twice, first with a turn state and then
 * without.
 */
#include "core/gameVolume.h"
#include "game/encounter/missionItem.h"
#include "game/match/matchFixture.h"
#include "support/testSupport.h"

#include <vector>

using GameTest::MatchLevelFixture;

namespace
{
class StartPlacement : public MatchLevelFixture
{
protected:
   bool hasTrigger(const char* name) { return manager->findTrigger(name) != nullptr; }
};

// Team 1 starts with the zone added last: unit 1 goes to start1B at 300 + 30, unit 3 to start1A at
// 30. Unit 5 comes round to start1B again and takes the next spot, measured from the right edge:
// 300 + 200 - 30 = 470. The team 3 unit stays put, and zones with other names survive.
TEST_F(StartPlacement, StartZonesAreTakenInReverseOrderAndRemoved)
{
   addTrigger("start1A", RectF(0, 0, 200, 200));
   addTrigger("start2", RectF(600, 600, 200, 200));
   addTrigger("start1B", RectF(300, 0, 200, 200));
   addTrigger("move1", RectF(0, 500, 100, 100));
   GamePlayer* first = addSmallUnit(1, 1, Point2F(900, 100));
   GamePlayer* enemy = addSmallUnit(2, 2, Point2F(900, 200));
   GamePlayer* second = addSmallUnit(3, 1, Point2F(900, 300));
   GamePlayer* civilian = addSmallUnit(4, 3, Point2F(900, 400));
   GamePlayer* third = addSmallUnit(5, 1, Point2F(900, 500));
   run("putUnitsInStartZones();");
   EXPECT_EQ(first->getPosition(), Point2F(330, 30));
   EXPECT_EQ(second->getPosition(), Point2F(30, 30));
   EXPECT_EQ(third->getPosition(), Point2F(470, 30));
   EXPECT_EQ(enemy->getPosition(), Point2F(630, 630));
   EXPECT_EQ(civilian->getPosition(), Point2F(900, 400));
   EXPECT_FALSE(hasTrigger("start1A"));
   EXPECT_FALSE(hasTrigger("start2"));
   EXPECT_TRUE(hasTrigger("move1"));
}

TEST_F(StartPlacement, AnOccupiedStartSpotPassesToTheNextPattern)
{
   addTrigger("start1", RectF(0, 0, 200, 200));
   addTrigger("start2", RectF(600, 600, 200, 200));
   // The wall covers 20 to 40 on both axes and so blocks the first spot at 30 30. The next pattern
   // is 30 in from the right edge: 200 - 30 = 170.
   state->terrain->walls.push_back(GameTest::makeBoxWall(20, 20, 20, 20));
   GamePlayer* unit = addSmallUnit(1, 1, Point2F(900, 100));
   run("putUnitsInStartZones();");
   EXPECT_EQ(unit->getPosition(), Point2F(170, 30));
}

TEST_F(StartPlacement, WithoutOneSidesStartZonesNoUnitMovesButTheZonesAreGone)
{
   // Team 2 has no start zone, which is enough to stop the placement for team 1 as well.
   addTrigger("start1", RectF(0, 0, 200, 200));
   GamePlayer* unit = addSmallUnit(1, 1, Point2F(900, 100));
   VL2Test::ConsoleCapture capture;
   run("putUnitsInStartZones();");
   EXPECT_TRUE(capture.contains("putUnitsInStartZones: no zones!"));
   EXPECT_EQ(unit->getPosition(), Point2F(900, 100));
   EXPECT_FALSE(hasTrigger("start1"));
}

// Units go in at 10 from the corner and 40 apart. The zone ends at x = 200, so after 110 and 150
// the third unit starts a new row at y = 250 instead of standing at 190. The team 1 unit keeps its
// place and uses up no spot.
TEST_F(StartPlacement, PackingIntoANamedZoneWrapsRows)
{
   addTrigger("pen", RectF(100, 200, 100, 300));
   std::vector<GamePlayer*> units = {
       addSmallUnit(1, 2, Point2F(900, 0)), addSmallUnit(2, 1, Point2F(900, 50)),
       addSmallUnit(3, 2, Point2F(900, 100)), addSmallUnit(4, 2, Point2F(900, 150))};
   run("moveTeamUnitsIntoZone(2, \"pen\");");
   EXPECT_EQ(units[0]->getPosition(), Point2F(110, 210));
   EXPECT_EQ(units[1]->getPosition(), Point2F(900, 50));
   EXPECT_EQ(units[2]->getPosition(), Point2F(150, 210));
   EXPECT_EQ(units[3]->getPosition(), Point2F(110, 250));

   VL2Test::ConsoleCapture capture;
   run("moveTeamUnitsIntoZone(2, \"nowhere\");");
   EXPECT_TRUE(capture.contains("moveTeamUnitsIntoZone: Could not find trigger: nowhere"));
}

// The active team lines up at x = 40 and everyone else at x = 960, the team 3 unit included. Each
// side counts its own rows, starting at y = 40 and going down by 40.
TEST_F(StartPlacement, LiningUpOnEitherSideOfTheGameZone)
{
   manager->activeTeam = 2;
   std::vector<GamePlayer*> units = {
       addSmallUnit(1, 1, Point2F(500, 500)), addSmallUnit(2, 2, Point2F(500, 500)),
       addSmallUnit(3, 3, Point2F(500, 500)), addSmallUnit(4, 2, Point2F(500, 500))};
   run("putUnitsOnEitherSide();");
   const std::vector<Point2F> expected = {Point2F(960, 40), Point2F(40, 40), Point2F(960, 80),
                                          Point2F(40, 80)};
   for (U32 i = 0; i < units.size(); i++)
      EXPECT_EQ(units[i]->getPosition(), expected[i]) << i;
}

// Every unit in the list takes up a row, whether or not it is moved: rows lie at 110, 150 and 190,
// and the middle one is left for the team 1 unit. The trigger is found although its name is in
// capitals, and the tiny move2b is not used.
TEST_F(StartPlacement, AMovementZoneLayoutLeavesRowsForTheOtherSideAndRestartsTheTurn)
{
   addTrigger("MOVE2", RectF(100, 100, 200, 600));
   addTrigger("move2b", RectF(0, 0, 10, 10));
   StrongRefPtr<TurnState> start(new TurnState());
   const S32 teams[] = {2, 1, 2};
   // These units are made by hand because they belong to the turn start state, not to the running
   // state the fixture fills.
   for (S32 i = 0; i < 3; i++)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = i + 1;
      unit->team = teams[i];
      unit->dataBlock = datablock;
      unit->setRect(RectF(0, 0, 10, 10));
      unit->setPosition(Point2F(900, 900));
      start->addUnit(unit);
   }
   manager->setTurnStartState(start);
   run("genericUnitPositionsFor(2);");
   EXPECT_EQ(start->units[0]->getPosition(), Point2F(120, 110));
   EXPECT_EQ(start->units[1]->getPosition(), Point2F(900, 900));
   EXPECT_EQ(start->units[2]->getPosition(), Point2F(120, 190));
   // The running state is a fresh copy of the turn start at time 0.
   TurnState* running = manager->getTurnState();
   // The fixture's state must have been replaced, since the command restarts from the turn start.
   ASSERT_NE(running, state.get());
   ASSERT_EQ(running->units.size(), 3u);
   EXPECT_EQ(running->units[2]->getPosition(), Point2F(120, 190));
   EXPECT_EQ(manager->playbackTime, 0.0f);
   // Drops the manager's reference to the state made here before the fixture is torn down.
   manager->setTurnStartState(nullptr);
}

TEST_F(StartPlacement, ThirdDownScoreAndStartPositionCheck)
{
   addTrigger("move1", RectF(0, 0, 100, 100));
   {
      VL2Test::ConsoleCapture capture;
      // With just one side's movement zone in place there is no score to work out; adding Move2
      // below gives an answer.
      EXPECT_EQ(eval("getThirdDownScore();"), "-1");
      EXPECT_TRUE(capture.contains("getThirdDownScore: no gamezone found!"));
   }
   addTrigger("Move2", RectF(900, 0, 100, 100));
   addSmallUnit(1, 1, Point2F(250, 300));
   addSmallUnit(2, 1, Point2F(1000, 300));
   addSmallUnit(3, 2, Point2F(1500, 300));
   EXPECT_EQ(eval("getThirdDownScore();"), "1");

   // This callback stores the position and number passed for a blocked unit. The number is the
   // unit's place within its team, counted from 1, not its id: unit 3 is reported as 1 because it
   // is team 2's first.
   run("$clip = \"\"; function wallClipCheckFail(%at, %n) { $clip = %at @ \"/\" @ %n; }");
   // The second team-1 unit stands on the game zone's edge: not a free spot.
   EXPECT_EQ(eval("startingPosClipCheck();"), "1");
   EXPECT_EQ(eval("$clip;"), "1000 300/2");
   manager->activeTeam = 2;
   // Cleared so that the previous team's result cannot pass for this one.
   run("$clip = \"\";");
   EXPECT_EQ(eval("startingPosClipCheck();"), "1");
   EXPECT_EQ(eval("$clip;"), "1500 300/1");
   manager->activeTeam = 3;
   // Team 3 has no units, so nothing can be blocked.
   EXPECT_EQ(eval("startingPosClipCheck();"), "0");
}

// Each row holds the answer with a turn state and the neutral value without one. The units are set
// up so that a wrong filter changes a figure: the enemy and the dead unit carry numbers that must
// not be added to team 1's.
TEST_F(StartPlacement, ScoreFiguresWithAndWithoutATurn)
{
   struct Case
   {
      const char* call;
      const char* withoutTurn;
      const char* withTurn;
   };
   const Case cases[] = {
       {"getStoredEscapedScoreFor(2);", "-1", "7.5"},
       {"getHeldBoxesFor(1);", "-1", "3"},
       {"getHeldSpecialBoxesFor(1);", "-1", "1"},
       {"getNUnclaimedBoxes();", "0", "1"},
       {"getChargerPenTime();", "0", "400"},
       {"getClosestPenetration();", "", "12.000000 -3.500000"},
       {"getClosestToTargetZone();", "-1", "5"},
       {"getTimePenetrated();", "-1", "96"},
       {"getStartedPenetrationTime();", "-1", "64"},
       {"getLongestPenetrationTime();", "-1", "128"},
       // Stored scores: the escaped score plus what the living units carry.
       {"getStoredScoreFor(1);", "-1", "3"},
       {"getStoredScoreFor(2);", "-1", "7.5"},
       {"haveVisedAnEnemy();", "0", "1"},
   };
   state->escapedScore[2] = 7.5f;
   state->closestPenetration = Point2F(12.0f, -3.5f);
   // Stored as a square: the command returns the root, 5.
   state->closestToTargetZoneSq = 25.0f;
   state->timePenetrated = 96;
   state->penetrationStartTime = 64.0f;
   state->longestPenetration = 128.0f;
   const char* itemNames[] = {"specialLoot", "loot", "specialLoot"};
   for (S32 i = 0; i < 3; i++)
   {
      MissionItem* item = new MissionItem();
      item->id = 100 + i;
      item->itemName = gInternTable->intern(itemNames[i]);
      // Items 100 and 101 are carried and 102 is not, which gives the single unclaimed box.
      item->carried = i < 2;
      state->objects.push_back(item);
   }
   GamePlayer* carrier = addSmallUnit(1, 1, Point2F(100, 100));
   carrier->carriedItemIds = {100, 101, 555}; // 555 is no placed object: skipped
   // Three ids give three held boxes, of which just item 100 is special; the dead unit's box 8 is
   // left out.
   carrier->boxesCollected = {100, 101, 9};
   carrier->msInBidZone = 400;
   GamePlayer* enemy = addSmallUnit(2, 2, Point2F(200, 100));
   enemy->boxesCollected = {7};
   enemy->msInBidZone = 900;
   GamePlayer* dead = addSmallUnit(3, 1, Point2F(300, 100));
   dead->alive = false;
   dead->boxesCollected = {8};
   dead->carriedItemIds = {102};
   dead->msInBidZone = 1000;
   // The charger's time is read from the bid winner's living unit: 400, not the enemy's 900 or the
   // dead unit's 1000.
   manager->bidWinner = 1;
   manager->activeTeam = 1;
   enemy->lastSeenTime = 64.0f; // seen at 64 ms
   dead->lastSeenTime = 96.0f;  // its own side's sightings do not count

   for (const Case& c : cases)
      EXPECT_EQ(eval(c.call), c.withTurn) << c.call;
   // With the enemy's sighting withdrawn, the 96 on team 1's own dead unit must not turn the
   // answer to 1.
   enemy->lastSeenTime = -100.0f;
   EXPECT_EQ(eval("haveVisedAnEnemy();"), "0");
   // Has to come after the first pass, because it takes the turn state away from the manager.
   manager->setTurnState(nullptr);
   for (const Case& c : cases)
      EXPECT_EQ(eval(c.call), c.withoutTurn) << c.call;
}

TEST_F(StartPlacement, SavesAnswerWhetherTheFileWasWritten)
{
   GameVolume volume(false);
   addSmallUnit(1, 1, Point2F(100, 100));
   manager->saveTurnStartState();
   // A plain file named blocker makes any path below it impossible to create, so the second save
   // fails on any machine without changing permissions.
   volume.folder().write("blocker", "a file where a folder would have to be");
   for (const char* function : {"saveEncounter", "altSaveEncounter", "saveEncounterNoTerrain"})
   {
      SCOPED_TRACE(function);
      EXPECT_EQ(eval(std::string(function) + "(\"game:/" + function + ".enc\", \"head\");"), "1");
      EXPECT_EQ(eval(std::string(function) + "(\"game:/blocker/x.enc\");"), "0");
   }
}
} // namespace
