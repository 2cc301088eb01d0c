/*
 * Checks the script queries about units, teams, zones, turn breaks, plans and encounters. Most
 * tests share a level of six units, each in a different condition (dead, side unit, hostage type,
 * exited), so a query that applies the wrong filter gives a visibly different answer. Tests
 * evaluate the command text, compare the returned string, then change a flag on a unit and ask
 * again. Failed lookups are tested too: they give a neutral value and, in most cases, a console
 * line. The last test runs without a match manager.
 */
#include "console/simTestSupport.h"
#include "game/encounter/missionItem.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/matchFixture.h"
#include "game/plans/orders/flowOrders.h"
#include "support/testSupport.h"

#include <cstdio>
#include <cstring>
#include <string>

using GameTest::MatchLevelFixture;

namespace
{
// The answer is a std::string, not a literal, because some answers are put together at run time
// from interned names.
struct Query
{
   const char* call;
   std::string answer;
};

/// Unit names as a list prints them: each in the spelling the intern table keeps.
std::string nameList(std::initializer_list<const char*> names, const char* separator)
{
   std::string text;
   for (const char* name : names)
      text += (text.empty() ? "" : separator) + ConsoleTest::spelling(name);
   return text;
}

/// A level of six units: team 1 ids 1, 2 (dead), 3 (side unit, untargetable), 7 (exited); team 2
/// id 4 (hostage type); team 3 id 5.
class Queries : public MatchLevelFixture
{
protected:
   // The base SetUp comes first because it provides the manager and the datablock used here. Both
   // datablocks are added to the manager so that queries can find them by type name.
   void SetUp() override
   {
      MatchLevelFixture::SetUp();
      hostageData = new GamePlayerData();
      ASSERT_TRUE(hostageData->registerWithSimNamed("MatchLevelHostage"));
      Sim::rootGroup()->addObject(hostageData);
      manager->addPlayerData(datablock);
      manager->addPlayerData(hostageData);
      hostageData->isHostage = true;
      a = named(addSmallUnit(1, 1, Point2F(100, 100)), "alpha");
      dead = named(addSmallUnit(2, 1, Point2F(150, 100)), "bravo");
      dead->alive = false;
      dead->killerTeam = 2;
      side = named(addSmallUnit(3, 1, Point2F(600, 600)), "none");
      side->sideStatus = 1;
      side->untargetable = true;
      side->aware = true;
      hostage = named(addSmallUnit(4, 2, Point2F(120, 120)), "hostage");
      hostage->dataBlock = hostageData;
      civilian = named(addSmallUnit(5, 3, Point2F(900, 900)), "civ");
      exited = named(addSmallUnit(7, 1, Point2F(800, 100)), "alphaTwo");
      // The exited unit is still alive. Queries therefore differ on whether it counts, and its two
      // items are the team's exited loot.
      exited->escaped = true;
      exited->carriedItemIds = {31, 32};
   }
   // The datablocks are taken out of the manager before the base tears the level down.
   void TearDown() override
   {
      manager->removePlayerData(hostageData);
      manager->removePlayerData(datablock);
      MatchLevelFixture::TearDown();
   }
   // Interns the name and hands the unit back, so that creating and naming fit in one statement.
   static GamePlayer* named(GamePlayer* unit, const char* name)
   {
      unit->name = gInternTable->intern(name);
      return unit;
   }
   // A wrong answer does not stop the list; the remaining queries still run against the same
   // level.
   void expectAll(std::initializer_list<Query> queries)
   {
      for (const Query& q : queries)
         EXPECT_EQ(eval(q.call), q.answer) << q.call;
   }

   GamePlayerData* hostageData = nullptr;
   GamePlayer *a = nullptr, *dead = nullptr, *side = nullptr, *hostage = nullptr, *civilian = nullptr,
              *exited = nullptr;
};

TEST_F(Queries, SingleUnitsById)
{
   // The number at the end of the name gives the team the exit belongs to. Unit 7 at 800 100
   // stands inside, but as a team 1 unit it is not in its own exit zone; it is once its team is
   // changed to 2 further down.
   addTrigger("exitZone*2", RectF(700, 0, 200, 200));
   addTrigger("roomA", RectF(50, 50, 100, 100));
   MissionItem* item = new MissionItem();
   item->id = 31;
   item->cityItemName = gInternTable->intern("briefcase");
   state->objects.push_back(item);
   // Id 40 has no object behind it. The item count is still 2, but asking for the item at index 1
   // fails.
   a->carriedItemIds = {31, 40};
   a->cityAgentName = gInternTable->intern("agentA");
   expectAll({
       {"getUnitIdIsAlive(2);", "0"},
       {"getUnitIdIsAlive(1);", "1"},
       {"unitIdIsSideUnit(3);", "1"},
       {"getUnitIdHasExited(7);", "1"},
       {"getUnitIdInExitZone(7);", "0"}, // the zone is team 2's
       {"getUnitIsUnderPlayerControl(1);", "1"},
       {"getUnitIsUnderPlayerControl(3);", "0"},
       {"getUnitIdTeam(4);", "2"},
       {"getTeamIdWhoKilledUnit(2);", "2"},
       {"getUnitIdDatablock(4);", "MatchLevelHostage"},
       {"getCityAgentOfUnitId(1);", a->cityAgentName},
       {"getCityAgentOfUnitId(99);", ""},
       {"getUnitIdCarriedItemCount(1);", "2"},
       {"getUnitIdCarriedCityItem(1, 0);", item->cityItemName},
       {"getUnitIdPos(4);", "120 120"},
       {"getPosOfUnitId(99);", "-1 -1"},
       {"unitIdIsInZone(1, \"roomA\");", "1"},
       {"unitIdIsInZone(3, \"roomA\");", "0"},
   });
   // A side unit that is not aware is the player's to command.
   side->aware = false;
   // Awareness is what keeps side unit 3 from the player, not its side status alone.
   EXPECT_EQ(eval("getUnitIsUnderPlayerControl(3);"), "1");
   side->aware = true;
   exited->team = 2;
   EXPECT_EQ(eval("getUnitIdInExitZone(7);"), "1");

   // Activation and the kinds a unit was made as.
   civilian->deactivated = true;
   a->militia = true;
   // Unit 4 gets both flags and unit 1 just militia, which shows that the human query reads its
   // own flag.
   hostage->militia = true;
   hostage->humanMilitia = true;
   dead->uncity = true;
   expectAll({
       {"getUnitIdIsDeactivated(5);", "1"},
       {"getUnitIdIsDeactivated(1);", "0"},
       {"unitIdIsActivated(5);", "0"},
       {"unitIdIsActivated(1);", "1"},
       {"getUnitIdIsOriginallyMilitia(1);", "1"},
       {"getUnitIdIsOriginallyHumanMilitia(1);", "0"},
       {"getUnitIdIsOriginallyHumanMilitia(4);", "1"},
       {"getUnitIdIsUncity(2);", "1"},
       {"getUnitIdIsUncity(1);", "0"},
   });

   struct Missing
   {
      const char* call;
      const char* answer;
      const char* line;
   };
   // Each failed lookup has its own neutral value: 0 for flags and teams, -1 for a killer, "-1 -1"
   // for positions. getUnitTeam takes a list index, not an id: with six units 0 to 5 are valid, so
   // -1 and 6 test both ends.
   const Missing missing[] = {
       {"getUnitIdIsAlive(99);", "0", "getUnitIdIsAlive: could not find unit with id: 99"},
       {"getUnitIdTeam(99);", "0", "getUnitIdTeam: could not find unit with id: 99"},
       {"getTeamIdWhoKilledUnit(99);", "-1", "getTeamIdWhoKilledUnit: could not find unit with id: 99"},
       {"getUnitIdDatablock(99);", "", "getUnitIdDatablock: could not find unit with id: 99"},
       {"getUnitIdPos(99);", "-1 -1", "getUnitIdPos: could not find unit with id: 99"},
       {"unitIdIsInZone(1, \"nowhere\");", "0", "nowhere"},
       {"getUnitIdCarriedCityItem(1, 1);", "", "getUnitIdCarriedCityItem: could not find item with id: 40"},
       {"getUnitIdCarriedCityItem(1, 2);", "", "getUnitIdCarriedCityItem"},
       {"getUnitIdCarriedCityItem(1, -1);", "", "getUnitIdCarriedCityItem"},
       {"getUnitIdIsDeactivated(99);", "0", "getUnitIdIsDeactivated: could not find unit with id: 99"},
       {"unitIdIsActivated(99);", "0", "unitIdIsActivated: could not find unit with id: 99"},
       {"getUnitIdIsUncity(99);", "0", "getUnitIdIsUncity: could not find unit with id: 99"},
       {"getUnitIdIsOriginallyMilitia(99);", "0", "99"},
       {"getUnitIdIsOriginallyHumanMilitia(99);", "0", "99"},
       {"getUnitTeam(-1);", "0", "Error: getUnitTeam asking for a unit outside the vector: -1"},
       {"getUnitTeam(6);", "0", "Error: getUnitTeam asking for a unit outside the vector: 6"},
       {"setUnitTTA(-3, 5);", "", "setUnitTTA"},
   };
   for (const Missing& m : missing)
   {
      // A new capture for each query, so that a line printed by an earlier one cannot satisfy the
      // check.
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval(m.call), m.answer) << m.call;
      EXPECT_TRUE(capture.contains(m.line)) << m.call;
   }
   // The item now exists but has no city item, which is reported differently from an item that
   // cannot be found.
   item->cityItemName = nullptr;
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(eval("getUnitIdCarriedCityItem(1, 0);"), "");
   EXPECT_TRUE(
       capture.contains("getUnitIdCarriedCityItem: item with it 31 does not have a cityItem attached"));
}

TEST_F(Queries, UnitsByListIndex)
{
   // The first argument is a position in the unit list counted from 0, so 3 means the hostage,
   // whose id is 4. getNthUnitOnTeam counts the living units of the team the same way but returns
   // an id: team 1 has ids 1, 3 and 7 at places 0 to 2, and place 3 gives -1.
   run("setUnitTTA(3, 250);");
   EXPECT_EQ(hostage->tta, 250.0f);
   expectAll({
       {"getUnitTeam(3);", "2"},
       {"getNthUnitOnTeam(1, 0);", "1"},
       {"getNthUnitOnTeam(1, 1);", "3"}, // the dead unit is skipped
       {"getNthUnitOnTeam(1, 3);", "-1"},
       {"getNthUnitOnTeam(1, -1);", "-1"},
   });
}

TEST_F(Queries, CountsPerTeam)
{
   // A deactivated hostage is left out of the hostage count but still counts as a starting unit.
   hostage->deactivated = true;
   // The queries filter differently over team 1's four units. The plain count leaves out the dead,
   // side and exited ones and gives 1. Counting by type keeps the exited unit and gives 2. The
   // starting counts keep the dead one too and give 3. A team without units leaves the farthest
   // right search at its starting value of -1000000.
   expectAll({
       {"getNUnits();", "6"},
       {"getNUnitsForTeam(1);", "1"},
       {"getNUnitsForTeamOfType(1, \"MatchLevelUnit\");", "2"},
       {"getNStartingUnitsForTeam(1);", "3"},
       {"getNStartingUnitsForTeamOfType(2, \"MatchLevelHostage\");", "1"},
       {"getNStartingUnitsForTeamOfType(1, \"MatchLevelUnit\");", "3"}, // not the untargetable one
       {"getNActivatedUnitsForTeam(1);", "2"},
       {"getNNonSideUnitsForTeam(1);", "2"},
       {"getNVisibleUnitsForTeam(1);", "1"},
       {"getNHostagesForTeam(2);", "0"},
       {"getNExitedLoot(1);", "2"},
       {"getFarthestLeftUnitX(1);", "100"},
       {"getFarthestRightUnitX(1);", "800"},
       {"getFarthestRightUnitX(0);", "-1000000"},
   });
   hostage->deactivated = false;
   EXPECT_EQ(eval("getNHostagesForTeam(2);"), "1");
   // Items count as loot only once their unit has left; a unit not flagged visible is not seen.
   a->carriedItemIds = {41};
   a->visible = false;
   expectAll({{"getNExitedLoot(1);", "2"}, {"getNVisibleUnitsForTeam(1);", "0"}});
   a->visible = true;
   // Undoes the loot change, so the remaining checks run on the original level.
   a->carriedItemIds.clear();
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval("getNUnitsForTeamOfType(1, \"NoSuchKind\");"), "0");
      EXPECT_TRUE(capture.contains("getNUnitsForTeamOfType: could not find db: NoSuchKind"));
   }
   // Without a turn state the counts fall to 0, while the hostage tallies and the leftmost x give
   // -1.
   manager->setTurnState(nullptr);
   expectAll({
       {"getNUnits();", "0"},
       {"getNUnitsForTeam(1);", "0"},
       {"getNHostagesKilled();", "-1"},
       {"getNHostagesRescued();", "-1"},
       {"getFarthestLeftUnitX(1);", "-1"},
   });
}

TEST_F(Queries, ListsAndTheirLimits)
{
   // The second argument picks the separator: true gives spaces, false gives tabs. The list of all
   // units keeps the dead and exited ones but leaves out the team 3 civilian. The list of all
   // names leaves out the dead unit and the one called "none", whereas the team's name list prints
   // "none". Searching by name ignores case, finds dead units, and takes -1 for any team.
   expectAll({
       {"getAllUnitsString();", "1 2 3 4 7"},
       {"getTeamUnitIdString(1, true);", "1 3 7"},
       {"getTeamUnitIdString(1, false);", "1\t3\t7"},
       {"getTeamUnitString(1, true);", "MatchLevelUnit MatchLevelUnit"},
       {"getTeamDeadUnitsDBString(1, false);", "MatchLevelUnit"},
       {"getTeamUnitNamesString(1, true);", nameList({"alpha", "none", "alphaTwo"}, " ")},
       {"getUnitNamesString();", nameList({"alpha", "hostage", "civ", "alphaTwo"}, "\t")},
       {"findUnitIDByName(\"BRAVO\", -1);", "2"},
       {"findUnitIDByName(\"bravo\", 2);", "-1"},
       {"findUnitIDByName(\"hostage\", 2);", "4"},
       {"getIdOfUnitWithDatablock(\"MatchLevelHostage\", 2);", "4"},
       {"getIdOfUnitWithDatablock(\"MatchLevelHostage\", 1);", "-1"},
   });
   // City agents with their ids, of living units that have one.
   a->cityAgentName = gInternTable->intern("agentA");
   dead->cityAgentName = gInternTable->intern("agentB");
   exited->cityAgentName = gInternTable->intern("agentC");
   // Entries are a name and an id, separated by tabs. Unit 2 has an agent but is dead, so agentB
   // is missing from the list.
   EXPECT_EQ(eval("getTeamUnitCityAgentString(1);"),
             ConsoleTest::spelling("agentA") + " 1\t" + ConsoleTest::spelling("agentC") + " 7");
   EXPECT_EQ(eval("getTeamUnitCityAgentString(2);"), "");

   // The first name is written even when it is "none".
   a->name = gInternTable->intern("none");
   EXPECT_EQ(eval("getUnitNamesString();"), nameList({"none", "hostage", "civ", "alphaTwo"}, "\t"));

   // Distance order, ties in list order.
   dead->alive = true;
   // From 100 100, units 2, 3 and 7 are each 20 away and keep their list order. From 100 140 the
   // distances are 20 for unit 2, 40 for unit 1, about 44.7 for unit 7 and 60 for unit 3.
   dead->setPosition(Point2F(100, 120));
   exited->setPosition(Point2F(80, 100));
   side->setPosition(Point2F(100, 80));
   EXPECT_EQ(eval("getTeamUnitsAscDistFromPos(1, 100, 100);"), "1 2 3 7");
   EXPECT_EQ(eval("getTeamUnitsAscDistFromPos(1, 100, 140);"), "2 1 7 3");

   // Many units: the id list stops at 64 characters.
   for (S32 i = 0; i < 30; i++)
      addSmallUnit(1000 + i, 1, Point2F(300, 300));
   // The first four ids take 7 characters and each later one takes 5 with its space. Whole ids
   // would end at 62 or 67, so a length of 64 means that the cut falls inside an id.
   const std::string ids = eval("getTeamUnitIdString(1, true);");
   EXPECT_EQ(ids.size(), 64u);
   EXPECT_EQ(ids.substr(0, 20), "1 2 3 7 1000 1001 10");
}

TEST_F(Queries, UnitsInZones)
{
   addTrigger("holdA", RectF(50, 50, 90, 90));     // alpha and the hostage
   addTrigger("holdB", RectF(550, 550, 100, 100)); // the side unit
   addTrigger("holdC", RectF(0, 0, 10, 10));       // empty
   addTrigger("point", RectF(750, 50, 100, 100));  // the exited unit
   // Zone names are matched by prefix, and team 0 stands for any team. A zone that does not exist
   // answers 1 to allUnitsInTrigger, so a misspelt name reads as success. The last argument of
   // unitInTrigger lets side units count, which is why unit 3 is found in holdB with true alone.
   // Ownership needs units of a single team: for "hold" team 1 owns holdB, holdA is contested and
   // holdC is empty.
   expectAll({
       {"allUnitsInTrigger(2, \"holdA\");", "1"},
       {"allUnitsInTrigger(1, \"holdA\");", "0"},
       {"allUnitsInTrigger(1, \"noSuchZone\");", "1"},
       {"unitInTrigger(0, \"hold\", false);", "1"},
       {"unitInTrigger(1, \"holdB\", false);", "0"},
       {"unitInTrigger(1, \"holdB\", true);", "1"},
       {"unitNameInTrigger(2, \"HOSTAGE\", \"hold\");", "1"},
       {"unitNameInTrigger(1, \"bravo\", \"hold\");", "0"}, // dead
       {"unitTypeInTrigger(0, \"MatchLevelHostage\", \"holdA\");", "1"},
       {"getOwnedTriggers(\"hold\");", "1 0"}, // holdA has both teams
       {"getOwnedTriggers(\"holdA\");", "0 0"},
       {"getOwnedTriggers(\"\");", "2 0"},
       {"areAllUnitsWithNamePrefixDead(\"BRA\");", "1"},
       {"areAllUnitsWithNamePrefixDead(\"alpha\");", "0"},
       {"areAllUnitsWithNamePrefixEscaped(\"alphaT\");", "1"},
       {"areAllUnitsWithNamePrefixEscaped(\"alpha\");", "0"},
       {"unitNamePos(\"civ\");", "900 900"},
       {"unitNamePos(\"bravo\");", "-1 -1"},
       {"unitTypePos(\"MatchLevelHostage\");", "120 120"},
       {"unitNumberPos(1, 1);", "100 100"},
       {"unitNumberPos(1, 9);", "-1 -1"},
   });
   // Alpha leaves: holdA is the hostage's; the dead unit still holds holdC for its team.
   a->setPosition(Point2F(900, 50));
   dead->setPosition(Point2F(5, 5));
   // Team 1 now owns holdB and holdC, team 2 owns holdA.
   EXPECT_EQ(eval("getOwnedTriggers(\"hold\");"), "2 1");
   a->setPosition(Point2F(100, 100));

   // The times are chosen so that each limit separates two units. At 4000 unit 1 falls short and
   // the side unit's 5000 counts if side units are let in. The limit itself is enough: 3000 holds
   // at 3000 and not at 3001. The hostage has the longest time but is deactivated.
   a->msInHoldZone = 3000;
   side->msInHoldZone = 5000;
   hostage->msInHoldZone = 6000;
   hostage->deactivated = true;
   expectAll({
       {"unitHoldsTrigger(1, 4000, false);", "0"},
       {"unitHoldsTrigger(1, 4000, true);", "1"},
       {"unitHoldsTrigger(0, 3000, false);", "1"},
       {"unitHoldsTrigger(2, 1, true);", "0"}, // deactivated
       {"unitNameHoldsTrigger(0, \"alpha\", 3000);", "1"},
       {"unitNameHoldsTrigger(0, \"alpha\", 3001);", "0"},
   });
   // Without side units, a friendly-AI or untargetable unit does not hold a zone either.
   for (bool* flag : {&a->friendlyAI, &a->untargetable})
   {
      *flag = true;
      // With side units allowed the answer stays 1, because unit 3 has held for 5000 ms whatever
      // unit 1's flags say.
      expectAll({{"unitHoldsTrigger(1, 3000, false);", "0"}, {"unitHoldsTrigger(1, 3000, true);", "1"}});
      *flag = false;
   }
}

TEST_F(Queries, NamedTurnBreaks)
{
   // Appends each event name with a semicolon, so a repeated or unexpected call would show in the
   // string.
   run("$conflux = \"\"; function callConfluxEvent(%name) { $conflux = $conflux @ %name @ \";\"; }");
   manager->playbackTime = 1000.0f;
   {
      VL2Test::ConsoleCapture capture;
      run("callNamedTurnBreak(0, \"\");");
      EXPECT_TRUE(capture.contains("calling named turn break: "));
      EXPECT_FALSE(capture.contains("calling Conflux Event"));
   }
   expectAll({
       {"$conflux;", ""},
       {"hasTurnBreakBeenCalled();", "1"},
       {"hasTurnBreakBeenSuspended();", "1"},
       {"getTurnBreakCallTime();", "1000"},
   });
   // The delay is added to the playback time: 1000 + 250 = 1250. The name keeps its own time, and
   // looking it up ignores case.
   run("callNamedTurnBreak(250, \"doorsOpen\");");
   // Moved so that the mission event, which is stamped with the current playback time, gets a time
   // different from the turn break's.
   manager->playbackTime = 640.0f;
   state->addMissionEventCall(gInternTable->intern("alarm"));
   expectAll({
       {"$conflux;", "doorsOpen;"},
       {"getTimeOfNamedTurnBreak(\"DoorsOpen\");", "1250"},
       {"getTimeOfNamedTurnBreak(\"alarm\");", "640"},
       {"bcFinishedPlan();", "0"},
   });
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(eval("getTimeOfNamedTurnBreak(\"never\");"), "-1");
   EXPECT_TRUE(capture.contains("getTimeOfNamedTurnBreak: couldn't find named turn break: never"));
   // A false argument clears both the current suspension and the permanent one. The text "TRUE" is
   // accepted as true whatever its case.
   run("permanentlySuspendTurnBreak(false);");
   EXPECT_FALSE(state->turnBreakSuspended);
   EXPECT_FALSE(state->turnBreakSuspendedForGood);
   run("permanentlySuspendTurnBreak(\"TRUE\");");
   EXPECT_TRUE(state->turnBreakSuspendedForGood);
}

// A script encounter answers from its own unit entries, not from the match: none of the fixture's
// six units appears in these lists.
TEST_F(Queries, AScriptEncountersOwnEntries)
{
   ScriptEncounter* holder = new ScriptEncounter();
   ASSERT_TRUE(holder->registerWithSimNamed("EntryHolder"));
   StrongRefPtr<Encounter> level(new Encounter());
   holder->setEncounter(level);
   const struct
   {
      S32 id, team;
      bool alive;
      // How many waypoints the unit's plan gets; 0 means that the unit has no plan at all.
      S32 waypoints;
   } units[] = {{11, 1, true, 1}, {12, 2, true, 4}, {13, 1, false, 2}, {14, 1, true, 0}};
   for (const auto& u : units)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = u.id;
      unit->team = u.team;
      unit->alive = u.alive;
      // Positions and waypoints are derived from the id, so each answer shows its source: unit 13
      // stands at 13 2, and its first waypoint is at 130 5.
      unit->setPosition(Point2F(F32(u.id), 2.0f));
      UnitEntry* entry = new UnitEntry();
      entry->unit = unit;
      if (u.waypoints > 0)
      {
         Plan* plan = new Plan();
         for (S32 i = 0; i < u.waypoints; i++)
            plan->addWaypoint(Point2F(F32(u.id * 10 + i), 5.0f), 0.0f);
         entry->plans.push_back(plan);
      }
      level->unitEntries.push_back(entry);
   }
   level->turnStarts.push_back(0);
   // The id list leaves out dead unit 13. The position list gives first waypoints instead, keeps
   // unit 13, and skips unit 14, which has no plan. The ball position is the last of unit 12's
   // four waypoints: 120 + 3 = 123.
   expectAll({
       {"EntryHolder.getPositionOfUnitWithId(13);", "13 2"},
       {"EntryHolder.getPositionOfUnitWithId(99);", ""},
       {"EntryHolder.getTeamUnitIdString(1);", "11\t14"},
       {"EntryHolder.getTeamUnitPosString(1);", "110.000000 5.000000\t130.000000 5.000000"},
       {"EntryHolder.getHackyBallPos();", "123.000000 5.000000"},
   });
   // Units that left or were deactivated are not listed.
   level->unitEntries[0]->unit->escaped = true;
   level->unitEntries[3]->unit->deactivated = true;
   EXPECT_EQ(eval("EntryHolder.getTeamUnitIdString(1);"), "");
   run("EntryHolder.clearTurnStartTimes();");
   EXPECT_TRUE(level->turnStarts.empty());
   // The holder was registered under a name, so it is deleted by hand to leave that name free.
   holder->deleteObject();
}

TEST_F(Queries, UnitFieldsScriptsRead)
{
   datablock->weaponTypeValue = GPWT_Sniper;
   a->spooked = true;
   a->focusKills = 2;
   dead->focusKills = 3; // the dead count too
   hostage->focusKills = 4;
   a->lastStillPosition = Point2F(5, 6);
   a->lastUnengagedPosition = Point2F(7, 8);
   manager->playbackTime = 0.0f;
   expectAll({
       {"getUnitIdIsSpooked(1);", "1"},
       {"getUnitIdIsSpooked(7);", "0"},
       {"getNFocusKillsForTeam(1);", "5"},
       {"getNFocusKillsForTeam(2);", "4"},
       {"getUnitIdClassBitmap(1);", "sniper.png"},
       {"getUnitIdClassBitmap(4);", "invalid.png"},    // the hostage's datablock has no weapon
       {"getUnitIdLastEstablishedPos(1);", "100 100"}, // at time 0: where it stands
       {"getUnitIdLastUntargettedPos(1);", "7 8"},
   });
   // Once time has moved on, the answer is the last position where the unit stood still, no longer
   // its present one.
   manager->playbackTime = 64.0f;
   EXPECT_EQ(eval("getUnitIdLastEstablishedPos(1);"), "5 6");
   // An icon number of 0 or more overrides the weapon's icon, and 0 leads to the invalid picture.
   // Setting -1 restores the weapon's icon, which the deployable list below relies on.
   datablock->iconOverload = 0;
   EXPECT_EQ(eval("getUnitIdClassBitmap(1);"), "invalid.png");
   datablock->iconOverload = -1;

   // Deployable: team 1's living, active units without side status: ids 1 and 7.
   char expected[64];
   // Each entry is the id, the unit's number in its team and its icon, with a tab between units.
   // The numbers are asked from the manager so that the test does not depend on how it counts.
   std::snprintf(expected, sizeof(expected), "1 %i sniper.png\t7 %i sniper.png",
                 manager->getUnitNumberInTeam(a), manager->getUnitNumberInTeam(exited));
   EXPECT_EQ(eval("getDeployableUnitsList(1);"), expected);
   // Unit 7 drops out and the first entry remains. Cutting by the length of "1 1 sniper.png" works
   // as long as unit 1's number has one digit.
   exited->deactivated = true;
   EXPECT_EQ(eval("getDeployableUnitsList(1);"),
             std::string(expected).substr(0, std::strlen("1 1 sniper.png")));

   struct Missing
   {
      const char* call;
      const char* line; // null: no line
   };
   const Missing missing[] = {
       {"getUnitIdIsSpooked(99);", nullptr},
       {"getUnitIdClassBitmap(99);", "getUnitIdClassBitmap: could not find unit with id: 99"},
       {"getUnitIdLastEstablishedPos(99);", "getUnitIdLastEstablishedPos: could not find unit with id: 99"},
       {"getUnitIdLastUntargettedPos(99);", "getUnitIdLastUntargettedPos: could not find unit with id: 99"},
   };
   for (const Missing& m : missing)
   {
      VL2Test::ConsoleCapture capture;
      const std::string answer = eval(m.call);
      // The neutral value depends on the query: an empty string, a 0 or the position -1 -1.
      EXPECT_TRUE(answer == "" || answer == "0" || answer == "-1 -1") << m.call << " gave " << answer;
      if (m.line)
      {
         EXPECT_TRUE(capture.contains(m.line)) << m.call;
      }
      else
      {
         // A query without a console line must stay silent, so the unknown id may not appear in
         // the output.
         EXPECT_FALSE(capture.contains("99")) << m.call;
      }
   }
}

TEST_F(Queries, PlansScriptsAskAbout)
{
   manager->activeTeam = 1;
   Plan* plan = new Plan();
   plan->addWaypoint(Point2F(100, 100), 0.0f);
   plan->addWaypoint(Point2F(200, 100), 0.0f);
   // The rectangle is x, y, width and height. The centre is 10 + 5 / 2 = 12 and 20 + 7 / 2 = 23,
   // with each half rounded down.
   plan->displayRect[0] = 10;
   plan->displayRect[1] = 20;
   plan->displayRect[2] = 5;
   plan->displayRect[3] = 7;
   a->addPlan(plan);

   // The aim handle's centre keeps whole halves of the size; F11: no unit or no plan answers "".
   EXPECT_EQ(eval("getWorldPosOfAimHandle(1);"), "12 23");
   struct Missing
   {
      const char* call;
      const char* line;
   };
   // Id 0 stands for no unit and gives no message. An unknown id and a unit without a plan each
   // print their own line; unit 4 serves for the latter.
   const Missing missing[] = {
       {"getWorldPosOfAimHandle(0);", nullptr},
       {"getWorldPosOfAimHandle(99);", "getWorldPosOfAimHandle: could not find unit with id: 99"},
       {"getWorldPosOfAimHandle(4);", "getWorldPosOfAimHandle: unit with id 4 has no current plan"},
   };
   for (const Missing& m : missing)
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval(m.call), "") << m.call;
      if (m.line)
      {
         EXPECT_TRUE(capture.contains(m.line)) << m.call;
      }
   }

   // Finished plans: unit 1 runs its plan; blocked this tick it does not hold the turn up.
   PlanExecInfo* info = a->plans.getCurrentExecInfo();
   ASSERT_NE(info, nullptr);
   EXPECT_EQ(eval("hasPlayerUnitsFinishedTheirPlans();"), "0");
   a->wallClipFailed = true;
   EXPECT_EQ(eval("hasPlayerUnitsFinishedTheirPlans();"), "1");
   a->wallClipFailed = false;
   info->finishedPlan = true;
   EXPECT_EQ(eval("hasPlayerUnitsFinishedTheirPlans();"), "1");
   info->finishedPlan = false;
   // None of team 2's units has a plan, so there is nothing to wait for and the answer is 1.
   manager->activeTeam = 2;
   EXPECT_EQ(eval("hasPlayerUnitsFinishedTheirPlans();"), "1");
   manager->activeTeam = 1;

   // The tutorial's wait order goes at the end of unit 1's plan.
   run("tutorialWaitOrderIdiocy();");
   const Order* lastOrder = nullptr;
   // Walks the plan edge by edge, stack by stack, so the variable ends on the very last order. The
   // cast then gives null if there is no order or if it is of another type.
   for (const PlanEdge* edge : plan->edges)
      for (const OrderStack* stack : edge->stacks)
         for (const Order* order : stack->orders)
            lastOrder = order;
   const WaitOrder* wait = dynamic_cast<const WaitOrder*>(lastOrder);
   ASSERT_NE(wait, nullptr);
   EXPECT_EQ(wait->type, 77);
   EXPECT_EQ(wait->waitTime, 3000.0f);

   // With no turn state there are no units left to wait for, so the answer is 1.
   manager->setTurnState(nullptr);
   EXPECT_EQ(eval("hasPlayerUnitsFinishedTheirPlans();"), "1");
   run("tutorialWaitOrderIdiocy();"); // no unit 1: nothing happens
}
// Before a match manager exists the single-unit queries find no unit and give their neutral values.
class QueriesWithoutAMatch : public SimTest::SimFixture
{
};

TEST_F(QueriesWithoutAMatch, SingleUnitsGiveNeutralValues)
{
   // Makes sure that no manager is left over from an earlier test; with one present, the neutral
   // values below would prove nothing.
   ASSERT_EQ(DedavudeZozoroz::instance(), nullptr);
   const Query queries[] = {
       {"getUnitIdInExitZone(1);", "0"},
       {"unitIdIsInZone(1, \"zone\");", "0"},
       {"getUnitIdLastEstablishedPos(1);", "-1 -1"},
       {"getUnitIdIsAlive(1);", "0"},
       {"getNUnitsForTeam(1);", "0"},
       {"unitNumberPos(1, 1);", "-1 -1"},
   };
   for (const Query& q : queries)
   {
      VL2Test::ConsoleCapture console;
      // This fixture is the plain sim one, so the query is evaluated directly and "return " is put
      // in front to get its value back.
      EXPECT_EQ(Con::evaluateScript((std::string("return ") + q.call).c_str()), q.answer) << q.call;
   }
}
} // namespace
