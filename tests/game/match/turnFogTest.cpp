/*
 * Tests how locked fog hides the world around a fixed "house" fog and what opens it. Unlocks
 * arrive by direct calls to unlockFog, by units standing in zones, by blasts and by console
 * commands, and the tests then read the state back: whether the fog is locked, flags on units,
 * walls, lights and objects, and what scripts heard. Most results depend on the manager's
 * playbackTime, so tests set it before the call that records or reads it. Table-driven tests reuse
 * one fixture for several cases and clear the unlock lists or delete the unit between them. A
 * second fixture, with neither encounter nor turn, checks that the console commands refuse to
 * work.
 */
#include "console/scriptEval.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/encounterLight.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/objectBase.h"
#include "game/world/placedObjects.h"
#include "game/world/sceneryObject.h"
#include "game/world/unitReaction.h"
#include "support/testSupport.h"

#include <iterator>
#include <string>

namespace
{
/// A house under the fog "house" (1000..1400 square), its unlock zone at the door to the west, and
/// fog of war on; team 1 is the active team.
class Fog : public GameTest::WalkerFixture
{
protected:
   Fog() : GameTest::WalkerFixture("fixtureFogWalker") {}

   // The encounter goes to the manager before any zone is built. The fog globals are saved before
   // they are overwritten, because they outlive the fixture and TearDown has to put the earlier
   // values back.
   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      savedFog = gcmFogOfWarEnabled;
      savedDebug = gDebugFogOfWar;
      savedNoBlowing = gcmNoBlowingUpFog;
      gcmFogOfWarEnabled = true;
      gDebugFogOfWar = false;
      gcmNoBlowingUpFog = false;
      encounter = new Encounter();
      manager->setEncounter(encounter);
      manager->activeTeam = 1;
      fog = zone("fogZone*house", 1000, 1000, 400, 400);
      // Spans 800..950 by 1100..1250 and so ends 50 units short of the fog at x 1000. A unit at
      // (870, 1170) therefore stands in the unlock zone without being in the fog itself.
      unlock = zone("fogUnlockZone*house*door", 800, 1100, 150, 150);
      // Creating a zone enters it in the encounter only. The state's own list of fog zones is
      // filled by hand, here and in the test that adds "yard" and "garden".
      state->fogZones.push_back(fog);
      state->fogZones.push_back(unlock);
   }
   void TearDown() override
   {
      gcmFogOfWarEnabled = savedFog;
      gDebugFogOfWar = savedDebug;
      gcmNoBlowingUpFog = savedNoBlowing;
      // The manager lets go of the encounter first, then the fixture drops its own reference, both
      // before the base class takes its part down. After this, fog and unlock must not be used.
      manager->setEncounter(nullptr);
      encounter = nullptr;
      GameTest::WalkerFixture::TearDown();
   }

   // Creates a trigger and hands it to the encounter; the returned pointer is for the test to
   // adjust, not to delete. The name is made of parts split by '*': the kind of zone, the fog it
   // belongs to and, for an unlock zone, a target, as in "fogUnlockZone*house*door".
   GameTrigger* zone(const char* name, F32 x, F32 y, F32 w, F32 h)
   {
      GameTrigger* trigger = new GameTrigger(name, RectF(x, y, w, h));
      encounter->pushTrigger(trigger);
      return trigger;
   }

   // The unit is tied to the state here because tests call checkFogZones on it directly. Tests
   // that loop over cases reuse the same id, so they remove and delete the unit at the end of each
   // pass.
   GamePlayer* walker(S32 id, S32 team, const Point2F& at)
   {
      GamePlayer* unit = addUnit(id, team, at);
      unit->turnState = state;
      return unit;
   }

   // The answer holds for the current playbackTime: the same recorded unlock can read as locked at
   // 6000 and open at 10000.
   bool locked() const { return state->isFogLocked(fog->fogName); }

   /// Before the turn starts (planning at time 0) or after it.
   void turnStarted(bool started)
   {
      // The loading phase counts as finished in both cases, so the start time alone makes the
      // difference. 100000 lies far beyond the playback times set in these tests, which reach
      // 10000 at most.
      manager->loadingPhaseFinished = true;
      manager->turnStartTime = started ? 0.0f : 100000.0f;
   }

   // Keeps the encounter alive for the test, and with it the triggers that the two raw pointers
   // below refer to.
   StrongRefPtr<Encounter> encounter;
   GameTrigger* fog = nullptr;
   GameTrigger* unlock = nullptr;
   bool savedFog = false;
   bool savedDebug = false;
   bool savedNoBlowing = false;
};

TEST_F(Fog, AFogCountsAsUnlockedFromTheTurnItsUnlockNames)
{
   // Turns count from 0, so time 6000 falls in turn 1 and time 10000 is the first moment of turn
   // 2.
   encounter->turnStarts = {0, 5000, 10000};
   const struct
   {
      const char* what;
      F32 unlockAt;
      bool sameTurn;
      F32 askAt;
      bool locked;
   } cases[] = {
       {"at time 0: from the turn before, open at once", 0.0f, false, 0.0f, false},
       {"in turn 1, same turn", 6000.0f, true, 6000.0f, false},
       {"in turn 1, from the next turn: still locked now", 6000.0f, false, 6000.0f, true},
       {"in turn 1, from the next turn: open in turn 2", 6000.0f, false, 10000.0f, false},
   };
   for (const auto& c : cases)
   {
      // Names and turns of the unlocked fogs are kept in two lists that belong together. Both are
      // emptied so that each case starts with the fog locked.
      state->unlockedFogZones.clear();
      state->unlockedFogZoneTurns.clear();
      // The time has to be set before the unlock, since it decides the turn the unlock is recorded
      // for. It is then moved to the moment of the question: unlocked at 6000 from the next turn,
      // the fog is still locked at 6000 but open at 10000.
      manager->playbackTime = c.unlockAt;
      state->unlockFog(fog->fogName, false, c.sameTurn, nullptr);
      manager->playbackTime = c.askAt;
      EXPECT_EQ(locked(), c.locked) << c.what;
   }

   // The last case left the fog open. Passing true as the second argument takes the unlock back,
   // and its turn entry must go as well.
   state->unlockFog(fog->fogName, true, false, nullptr);
   EXPECT_TRUE(locked()) << "relocked";
   EXPECT_TRUE(state->unlockedFogZoneTurns.empty());

   // The fog has just been relocked, so these answers can come only from the switch being off.
   gcmFogOfWarEnabled = false;
   EXPECT_FALSE(locked()) << "nothing is locked with fog of war off";
   EXPECT_FALSE(isPointInLockedFog(Point2F(1200, 1200)));
}

TEST_F(Fog, AFogUnlocksOnceAndTellsTheUnitsAndScripts)
{
   // The callback appends each name with a semicolon, so a second notification would show up as
   // "house;house;" instead of being overwritten unnoticed.
   Con::evaluateScript("$fogHeard = \"\"; $countersUpdated = 0;"
                       "function onFogZoneUnlocked(%name) { $fogHeard = $fogHeard @ %name @ \";\"; }"
                       "function updateUnitCounters() { $countersUpdated++; }");
   manager->duringRealTick = true;
   manager->playbackTime = 320.0f;
   VL2Test::ConsoleCapture capture;
   state->unlockFog(fog->fogName, false, true, nullptr);
   state->unlockFog(fog->fogName, false, true, nullptr);
   S32 printed = 0;
   for (const std::string& line : capture.lines())
      if (line.find("Fog zone unlocked: house") != std::string::npos)
         printed++;
   // Two identical calls yield one printed line, one list entry and one onFogZoneUnlocked call.
   // The unit counters are not held to that: updateUnitCounters is expected to run twice over the
   // two calls.
   EXPECT_EQ(printed, 1);
   EXPECT_EQ(state->unlockedFogZones.size(), 1u);
   EXPECT_EQ(std::string(Con::readVariable("$fogHeard")), "house;");
   EXPECT_EQ(std::string(Con::readVariable("$countersUpdated")), "2");
   manager->duringRealTick = false;
}

TEST_F(Fog, AnUnlockPrimesTheReactionsWaitingOnItsFogAndTarget)
{
   // The window zone opens the same fog as the door but has another target, while the shed is
   // another fog altogether. They separate a match on the fog alone from a match on fog and
   // target.
   zone("fogUnlockZone*house*window", 1500, 1100, 150, 150);
   zone("fogZone*shed", 2000, 2000, 200, 200);
   GamePlayer* guard = walker(5, 2, Point2F(100, 100));
   // Each reaction waits on a zone: the fog itself, its unlock zones for two targets, and another
   // fog (one without a zone is primed as soon as it is registered).
   const struct
   {
      const char* zoneName;
      bool primed;
   } cases[] = {{"fogZone*house", true},
                {"fogUnlockZone*house*door", true},
                {"fogUnlockZone*house*window", false},
                {"fogZone*shed", false}};
   for (const auto& c : cases)
   {
      ReactionData data;
      data.trigger = RT_MyFogZoneUnlocked;
      data.zoneName = gInternTable->intern(c.zoneName);
      PlanExecInfo info(guard->id, nullptr);
      ASSERT_TRUE(guard->addReaction(data, info)) << c.zoneName;
   }
   // No reaction may be primed before the unlock, or the cases that expect true would pass without
   // the unlock doing anything.
   for (const UnitReaction& reaction : guard->reactions)
      ASSERT_FALSE(reaction.primed) << reaction.data.zoneName;
   manager->playbackTime = 320.0f;
   // The target is given as "DOOR" although the zone is named with "door": letter case must not
   // matter. A reaction on the fog itself is primed whatever the target, one on an unlock zone
   // needs the target to fit.
   state->unlockFog(fog->fogName, false, true, gInternTable->intern("DOOR"));
   // Reactions are compared with the cases by index, so the counts must agree before the loop may
   // run.
   ASSERT_EQ(guard->reactions.size(), std::size(cases));
   for (U32 i = 0; i < std::size(cases); i++)
      EXPECT_EQ(guard->reactions[i].primed, cases[i].primed) << cases[i].zoneName;
}

TEST_F(Fog, AnUnlockZoneCountsOnTheThirteenthCheckInARow)
{
   turnStarted(false);
   GamePlayer* unit = walker(1, 1, Point2F(870, 1170));
   // Five checks here and twelve after the return would make 17, well past thirteen. That the fog
   // is still locked after the twelve shows that stepping out really set the count to 0.
   for (S32 i = 0; i < 5; i++)
      unit->checkFogZones(false);
   // Stepping out starts the count again.
   unit->setPosition(Point2F(500, 500));
   unit->checkFogZones(false);
   EXPECT_EQ(unit->fogZoneTicks, 0);
   unit->setPosition(Point2F(870, 1170));
   for (S32 i = 0; i < 12; i++)
      unit->checkFogZones(false);
   EXPECT_TRUE(locked());
   EXPECT_EQ(unit->fogZoneTicks, 12);
   // Set just before the deciding check, because the unlock event stores the current time and 480
   // is expected back.
   manager->playbackTime = 480.0f;
   unit->checkFogZones(false);
   EXPECT_FALSE(locked());
   ASSERT_EQ(state->fogUnlockEventNames.size(), 1u);
   EXPECT_STREQ(state->fogUnlockEventNames[0], "house");
   EXPECT_EQ(state->fogUnlockEventTimes[0], 480.0f);
   // The unit opened the fog from the unlock zone outside it, so it does not count as being in
   // fog.
   EXPECT_FALSE(unit->inFogZone);
   EXPECT_TRUE(unit->leftFogOnce);
}

// A unit's unlock schedules the fog's named turn break from the unlock zone's turnLenPost, else
// from the fog zones of that fog, and tells the mission events when they run through.
TEST_F(Fog, AUnitsUnlockSchedulesItsTurnBreakAndTellsTheMissionEvents)
{
   Con::evaluateScript(
       "$fogEvents = \"\";"
       "function missionEvent_playerUnlocksFogZone(%name) { $fogEvents = $fogEvents @ %name @ \";\"; }");
   // The turn break falls at the unlock time plus the length found: 480 + 300 = 780 from the
   // unlock zone, or 480 + 500 = 980 from the fog when the unlock zone has -1. With -1 in both
   // there is no break. The script event depends on runThrough alone, so the first case opens the
   // fog without it.
   const struct
   {
      F32 unlockTurnLen;
      F32 fogTurnLen;
      bool runThrough;
      S32 breakAt; // -1: no turn break
      const char* events;
   } cases[] = {
       {300.0f, 500.0f, false, 780, ""},
       {-1.0f, 500.0f, true, 980, "house;"},
       {-1.0f, -1.0f, false, -1, ""},
   };
   for (const auto& c : cases)
   {
      // The cases carry no description, so the expected break time identifies the one that failed.
      SCOPED_TRACE(c.breakAt);
      state->unlockedFogZones.clear();
      state->unlockedFogZoneTurns.clear();
      state->namedUnlockNames.clear();
      state->namedUnlockTimes.clear();
      Con::writeVariable("$fogEvents", "");
      turnStarted(false);
      manager->playbackTime = 480.0f;
      manager->missionEventsRunThrough = c.runThrough;
      unlock->turnLenPost = c.unlockTurnLen;
      fog->turnLenPost = c.fogTurnLen;
      GamePlayer* unit = walker(1, 1, Point2F(870, 1170));
      // Twelve checks are taken as done, which makes the single call below the thirteenth.
      unit->fogZoneTicks = 12;
      unit->checkFogZones(false);
      EXPECT_FALSE(locked());
      if (c.breakAt < 0)
         EXPECT_TRUE(state->namedUnlockNames.empty());
      else
      {
         ASSERT_EQ(state->namedUnlockNames.size(), 1u);
         EXPECT_STREQ(state->namedUnlockNames[0], "house");
         EXPECT_EQ(state->namedUnlockTimes[0], F32(c.breakAt));
      }
      EXPECT_EQ(std::string(Con::readVariable("$fogEvents")), c.events);
      // The state must forget the unit before it is deleted, or it would keep a dangling pointer
      // while the next pass adds another unit with id 1.
      state->removeUnit(unit);
      delete unit;
   }
   manager->missionEventsRunThrough = false;
}

// A mission item under a locked fog is flagged by the recheck, and no longer once the fog opens.
TEST_F(Fog, TheRecheckFlagsMissionItemsUnderLockedFog)
{
   ObjectBase* inside = createNewObjectOfType(OT_MissionItem);
   inside->setPosition(Point2F(1200, 1200));
   ObjectBase* outside = createNewObjectOfType(OT_MissionItem);
   outside->setPosition(Point2F(300, 300));
   state->objects.push_back(inside);
   state->objects.push_back(outside);
   state->recheckFog();
   EXPECT_TRUE(inside->inFogZone);
   EXPECT_FALSE(outside->inFogZone);
   // Opening the fog is followed by an explicit recheck, and the flag is read only after that.
   manager->playbackTime = 320.0f;
   state->unlockFog(fog->fogName, false, true, nullptr);
   state->recheckFog();
   EXPECT_FALSE(inside->inFogZone);
}

TEST_F(Fog, WhoUnlocksAndWhen)
{
   const struct
   {
      const char* what;
      S32 team;
      const char* name;
      const char* prefix;
      Point2F at;
      bool started;
      bool unlocks;
      bool pending;
   } cases[] = {
       {"an active unit walking into the fog", 1, "", "", Point2F(1200, 1200), false, true, false},
       {"after the turn start only pending", 1, "", "", Point2F(1200, 1200), true, false, true},
       {"an enemy", 2, "", "", Point2F(1200, 1200), false, false, false},
       {"a unit named as the unlock zone asks", 1, "Scout2", "scout", Point2F(870, 1170), false, true, false},
       {"a unit of another name", 1, "soldier1", "scout", Point2F(870, 1170), false, false, false},
   };
   for (const auto& c : cases)
   {
      state->unlockedFogZones.clear();
      state->unlockedFogZoneTurns.clear();
      // The second case leaves the fog pending, so these names are cleared too before the next
      // case, which expects nothing pending.
      state->secondaryFogZoneNames.clear();
      turnStarted(c.started);
      // "scout" has to accept "Scout2" and refuse "soldier1": the unit's name is compared by its
      // beginning, without regard to letter case.
      unlock->unlockUnitPrefix = gInternTable->intern(c.prefix);
      GamePlayer* unit = walker(1, c.team, c.at);
      unit->unitName = gInternTable->intern(c.name);
      // Puts every case one check short of thirteen, so a fog that stays locked does so because of
      // team, name or turn start and not for lack of time in the zone.
      unit->fogZoneTicks = 12;
      unit->checkFogZones(false);
      EXPECT_EQ(!locked(), c.unlocks) << c.what;
      EXPECT_EQ(state->isFogPending(fog->fogName), c.pending) << c.what;
      state->removeUnit(unit);
      delete unit;
   }
}

TEST_F(Fog, AnEnemyInALockedFogIsHiddenAndAfterTheTurnStartInactive)
{
   // Being in the fog and being hidden are separate: inFogZone is set in all three cases, while
   // debugging keeps the enemy visible and active. Deactivation needs the turn to have started as
   // well.
   const struct
   {
      const char* what;
      bool started;
      bool debug;
      bool visible;
      bool deactivated;
   } cases[] = {
       {"before the turn start", false, false, false, false},
       {"after the turn start", true, false, false, true},
       {"with fog debugging", true, true, true, false},
   };
   for (const auto& c : cases)
   {
      turnStarted(c.started);
      gDebugFogOfWar = c.debug;
      GamePlayer* enemy = walker(2, 2, Point2F(1200, 1200));
      enemy->checkFogZones(false);
      EXPECT_TRUE(enemy->inFogZone) << c.what;
      EXPECT_TRUE(enemy->wasInFogZone) << c.what;
      EXPECT_EQ(enemy->visible, c.visible) << c.what;
      EXPECT_EQ(enemy->deactivated, c.deactivated) << c.what;
      EXPECT_FALSE(enemy->leftFogOnce) << c.what;
      state->removeUnit(enemy);
      delete enemy;
   }
}

TEST_F(Fog, ATurnStartChecksTheFogOfEveryUnit)
{
   // An enemy put into the fog between ticks is hidden as soon as the turn starts.
   turnStarted(true);
   GamePlayer* enemy = walker(2, 2, Point2F(1200, 1200));
   GamePlayer* outside = walker(3, 2, Point2F(200, 200));
   // No unit's checkFogZones is called here, so the flags below must come from the turn start
   // itself. The outside unit shows that units clear of the fog are checked too.
   state->startTurnForUnits(0.0f);
   EXPECT_TRUE(enemy->inFogZone);
   EXPECT_FALSE(enemy->visible);
   EXPECT_TRUE(enemy->deactivated);
   EXPECT_FALSE(outside->inFogZone);
   EXPECT_TRUE(outside->leftFogOnce);
}

TEST_F(Fog, LockedFogBlocksSight)
{
   // Range and viewing angle are made generous so that fog is the one thing left to block sight.
   // The point beyond is 1100 units away, and the line to it crosses the house between x 1000 and
   // 1400 with both ends outside.
   datablock->maxVisRange = 3000.0f;
   GamePlayer* viewer = walker(1, 1, Point2F(500, 1200));
   viewer->visionAngle = 360.0f;
   const Point2F beyond(1600, 1200);
   EXPECT_TRUE(isSegmentInLockedFog(viewer->getPosition(), beyond));
   EXPECT_FALSE(viewer->canSee(beyond, nullptr, false, false, false));
   EXPECT_TRUE(viewer->canSee(beyond, nullptr, false, false, false, false, true)) << "fog ignored";
   EXPECT_TRUE(viewer->canSee(Point2F(500, 1900), nullptr, false, false, false)) << "away from the fog";
   manager->playbackTime = 32.0f;
   state->unlockFog(fog->fogName, false, true, nullptr);
   EXPECT_TRUE(viewer->canSee(beyond, nullptr, false, false, false));
}

TEST_F(Fog, ABlastOpensTheFogsItReaches)
{
   // The fog begins at x 1000. A blast at 950 with radius 100 reaches 1050 and opens it; one at
   // 700 reaches 800 and falls 200 short. The third repeats the first with only the switch
   // changed.
   const struct
   {
      const char* what;
      Point2F at;
      F32 radius;
      bool noBlowingUpFog;
      bool opens;
   } cases[] = {
       {"a blast at the wall", Point2F(950, 1200), 100.0f, false, true},
       {"a blast too far away", Point2F(700, 1200), 100.0f, false, false},
       {"fog that blasts do not open", Point2F(950, 1200), 100.0f, true, false},
   };
   manager->playbackTime = 320.0f;
   for (const auto& c : cases)
   {
      state->unlockedFogZones.clear();
      state->unlockedFogZoneTurns.clear();
      gcmNoBlowingUpFog = c.noBlowingUpFog;
      GameExplosion::blastWalls(*state, c.at, c.radius);
      EXPECT_EQ(!locked(), c.opens) << c.what;
      // Expected in all three cases: walls are reported as changed even when no fog opens.
      EXPECT_TRUE(manager->wallsChanged()) << c.what;
   }
}

TEST_F(Fog, TheVisibilityPassHidesWhatTheLockedFogCovers)
{
   WallBase* inside = GameTest::makeBoxWall(1100, 1100, 50, 10);
   // A fog wall on the fog's edge stands while the fog is locked.
   WallBase* fogWall = GameTest::makeBoxWall(990, 1200, 20, 50);
   fogWall->isFogWall = true;
   WallBase* outside = GameTest::makeBoxWall(500, 500, 50, 10);
   state->terrain->walls.push_back(inside);
   state->terrain->walls.push_back(fogWall);
   state->terrain->walls.push_back(outside);
   EncounterLight* lampInside = new EncounterLight();
   lampInside->position = Point2F(1300, 1300);
   EncounterLight* lampOutside = new EncounterLight();
   lampOutside->position = Point2F(300, 300);
   state->terrain->lights.push_back(lampInside);
   state->terrain->lights.push_back(lampOutside);
   SceneryObject* crate = new SceneryObject();
   crate->setPosition(Point2F(1250, 1150));
   state->objects.push_back(crate);
   // An unlock zone for a different fog that lies inside the house. It is in the encounter but not
   // in the state's fogZones, and the pass must still mark it as covered.
   GameTrigger* coveredUnlock = zone("fogUnlockZone*cellar*stairs", 1300, 1300, 50, 50);

   state->doFogVisibility();
   EXPECT_FALSE(inside->visible);
   EXPECT_TRUE(inside->inFogZone);
   EXPECT_TRUE(fogWall->visible);
   EXPECT_FALSE(fogWall->fogWallOpen);
   EXPECT_EQ(fogWall->fogRenderState, 2);
   EXPECT_TRUE(outside->visible);
   EXPECT_FALSE(outside->inFogZone);
   EXPECT_FALSE(lampInside->enabled);
   EXPECT_TRUE(lampOutside->enabled);
   EXPECT_TRUE(crate->inFogZone);
   EXPECT_TRUE(coveredUnlock->fogCovered);

   manager->playbackTime = 32.0f;
   // No second call of doFogVisibility follows: the unlock has to run the pass itself, or walls,
   // lamp and crate would keep their hidden state.
   state->unlockFog(fog->fogName, false, true, nullptr);
   EXPECT_TRUE(inside->visible);
   EXPECT_FALSE(fogWall->visible);
   EXPECT_TRUE(fogWall->fogWallOpen);
   EXPECT_TRUE(lampInside->enabled);
   EXPECT_FALSE(crate->inFogZone);
   EXPECT_FALSE(coveredUnlock->fogCovered);
}

TEST_F(Fog, TheVisibilityPassOnTheEdgesOfFogs)
{
   // "yard" is locked 60 units east of the house; "garden" to the west is open from the start.
   GameTrigger* yard = zone("fogZone*yard", 1460, 1000, 400, 400);
   // Shares the edge at x 1000 with the house, so a wall across that line touches an open and a
   // locked fog at once.
   GameTrigger* garden = zone("fogZone*garden", 600, 1000, 400, 400);
   state->fogZones.push_back(yard);
   state->fogZones.push_back(garden);
   manager->playbackTime = 0.0f;
   state->unlockFog(garden->fogName, false, true, nullptr);
   manager->playbackTime = 32.0f;

   // A wall kept out of the fog that stands just outside it is only touched: drawn, edge shown.
   WallBase* kept = GameTest::makeBoxWall(1000, 1410, 10, 10);
   kept->noFog = true;
   kept->fogEdgeWall = true;
   // Runs from x 990 to 1010, half in the open garden and half in the locked house.
   WallBase* border = GameTest::makeBoxWall(990, 1050, 20, 10);
   // Runs from x 1380 to 1480. Its middle, 1430, falls into the gap between the house, ending at
   // 1400, and the yard, starting at 1460, which is why it stays drawn though both ends are in
   // fog.
   WallBase* bridge = GameTest::makeBoxWall(1380, 1200, 100, 10);
   WallBase* between = GameTest::makeBoxWall(1350, 1300, 120, 10);
   for (WallBase* wall : {kept, border, bridge, between})
      state->terrain->walls.push_back(wall);

   state->doFogVisibility();
   const struct
   {
      const char* what;
      WallBase* wall;
      bool visible;
      bool inFog;
      bool onBorder;
   } cases[] = {
       {"kept out of the fog, touched", kept, true, true, false},
       {"between a locked and an open fog", border, true, true, true},
       {"bridging two fogs, its middle in neither", bridge, true, true, false},
       {"in two fogs, its middle in one", between, false, true, false},
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(c.wall->visible, c.visible) << c.what;
      EXPECT_EQ(c.wall->inFogZone, c.inFog) << c.what;
      EXPECT_EQ(c.wall->onFogBorder, c.onBorder) << c.what;
   }
   EXPECT_EQ(kept->fogRenderState, 3);
   EXPECT_TRUE(kept->fogEdgeShown);
   EXPECT_FALSE(border->fogEdgeShown) << "only an edge wall shows the edge";

   // Once the house is open the kept wall is cleared; its edge state drops back.
   state->unlockFog(fog->fogName, false, true, nullptr);
   EXPECT_FALSE(kept->inFogZone);
   EXPECT_FALSE(kept->fogEdgeShown);
   EXPECT_EQ(kept->fogRenderState, 0);
   EXPECT_TRUE(kept->visible);
}

TEST_F(Fog, TheSceneryCheckPrintsWhatLiesAtItsPoint)
{
   {
      // The inner block ends this capture before the second one starts, so the two outputs stay
      // apart.
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript("checkFogZoneScenery();");
      EXPECT_FALSE(capture.contains("Scenery:")) << "no scenery at the point";
   }
   zone("fogZone*depot", 3000, 1200, 200, 200);
   SceneryObject* crate = new SceneryObject();
   // The command takes no arguments and looks at a fixed point, so the crate is placed to match
   // it: the outline covers 3110..3130 by 1280..1300, and the depot around it 3000..3200 by
   // 1200..1400. The house is far from the point and must not be listed.
   crate->setPosition(Point2F(3118, 1287));
   crate->outlinePolygons = PolygonSet::fromRect(RectF(3110, 1280, 20, 20));
   crate->inFogZone = true;
   state->objects.push_back(crate);
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("checkFogZoneScenery();");
   EXPECT_TRUE(capture.contains("Scenery: 1"));
   EXPECT_TRUE(capture.contains("fog zone: fogZone*depot, contains scenery: 1"));
   EXPECT_FALSE(capture.contains("fog zone: fogZone*house"));
}

TEST_F(Fog, TheVisibilityPassRefreshesTheDisplayOfTheRunningStateOnly)
{
   // Static, so the hook's lambda can reach them without capturing anything. They keep their
   // values after the test, hence the reset before the hook is installed.
   static S32 refreshes = 0;
   static TurnState* refreshed = nullptr;
   refreshes = 0;
   gRefreshFogDisplayHook = [](TurnState* shown)
   {
      refreshes++;
      refreshed = shown;
   };
   const U32 before = state->terrain->revision;
   state->doFogVisibility();
   EXPECT_NE(state->terrain->revision, before);
   EXPECT_EQ(refreshes, 1);
   EXPECT_EQ(refreshed, state.get());

   // A copy redraws nothing: it is not what the display shows.
   StrongRefPtr<TurnState> copy(new TurnState());
   // The copy goes through the same pass as the original, yet its terrain revision must stay as
   // copied and the hook must not be called again.
   state->copyTo(*copy);
   const U32 copied = copy->terrain->revision;
   copy->doFogVisibility();
   EXPECT_EQ(copy->terrain->revision, copied);
   EXPECT_EQ(refreshes, 1);
   // The hook is global and would otherwise still be called by later tests. The checks above are
   // EXPECTs, which do not leave the test on failure, so this line is reached.
   gRefreshFogDisplayHook = nullptr;
}

TEST_F(Fog, ScriptCommands)
{
   manager->playbackTime = 32.0f;
   GamePlayer* enemy = walker(2, 2, Point2F(1200, 1200));
   Con::evaluateScript("doStartOfTurnFogCheck();");
   EXPECT_TRUE(enemy->inFogZone);
   // One command has to do both steps: unlock the fog and then recheck the units, as the enemy has
   // not moved and would otherwise stay flagged.
   Con::evaluateScript("disableFogZones();");
   EXPECT_FALSE(locked());
   EXPECT_FALSE(enemy->inFogZone) << "the recheck follows the unlock";
   {
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript("printFogZones();");
      EXPECT_TRUE(capture.contains("house -1"));
   }
   // Throws the unlock away again, so the fog is locked and the enemy, still at the same place, is
   // flagged once more.
   Con::evaluateScript("redoFogZoneCalcs();");
   EXPECT_TRUE(locked());
   EXPECT_TRUE(enemy->inFogZone);
}

TEST_F(Fog, WithFogOfWarOffTheCommandsOpenTheFogWalls)
{
   WallBase* fogWall = GameTest::makeBoxWall(990, 1200, 20, 50);
   fogWall->isFogWall = true;
   state->terrain->walls.push_back(fogWall);
   gcmFogOfWarEnabled = false;
   for (const char* command : {"disableFogZones();", "redoFogZoneCalcs();"})
   {
      // Both flags are put back for each command; otherwise the second would pass on what the
      // first left behind.
      fogWall->visible = true;
      fogWall->fogWallOpen = false;
      Con::evaluateScript(command);
      EXPECT_FALSE(fogWall->visible) << command;
      EXPECT_TRUE(fogWall->fogWallOpen) << command;
   }
}

/// Commands of the running match called with no encounter and no turn.
class WithoutTurn : public GameTest::ManagerFixture
{
};

// Each command must name itself in the message, so the expected text is built from its name.
// hotswapToEncounter is given a path that does not exist and still has to answer with the missing
// turn.
TEST_F(WithoutTurn, EveryCommandSaysThereIsNoTurn)
{
   const struct
   {
      const char* name;
      const char* call;
   } cases[] = {
       {"checkFogZoneScenery", "checkFogZoneScenery();"},
       {"disableFogZones", "disableFogZones();"},
       {"doFogZoneVisibilityStuff", "doFogZoneVisibilityStuff();"},
       {"doStartOfTurnFogCheck", "doStartOfTurnFogCheck();"},
       {"printFogZones", "printFogZones();"},
       {"redoFogZoneCalcs", "redoFogZoneCalcs();"},
       {"hotswapToEncounter", "hotswapToEncounter(\"no/such/level.enc\");"},
   };
   for (const auto& c : cases)
   {
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript(c.call);
      EXPECT_TRUE(capture.contains(std::string(c.name) + ": no current turn")) << c.call;
   }
   // None of the commands may have created a turn as a side effect.
   EXPECT_FALSE(manager->getTurnState());
}
} // namespace
