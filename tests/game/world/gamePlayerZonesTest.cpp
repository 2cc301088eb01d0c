/*
 * Stands units in trigger rectangles of an encounter and checks what one zone pass changes in the
 * unit, its turn state, the manager and the script variables. A test adds triggers and sets their
 * behaviour flags, places units, calls applyZones or tutorialHostageAndBidZones directly, and
 * reads the results; the last test runs a whole step instead, because it is about order within a
 * tick. The turn state, manager and datablock are shared by all rows of a table, so rows put back
 * what the previous one changed and take their units out before the same ids are used again.
 * Script effects are observed through small script functions that write to global variables.
 */
#include "console/scriptEval.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "support/testSupport.h"

#include <string>

namespace
{
/// Units standing in zones of the manager's encounter; team 1 is the active team.
class Zones : public GameTest::WalkerFixture
{
protected:
   Zones() : GameTest::WalkerFixture("fixtureZoneWalker") {}

   // The base fixture has to run first, since the manager it provides is used straight away. The
   // script function appends its text and a semicolon rather than overwriting, so one string shows
   // both how often it was called and with what: two calls with "a" read "a;a;".
   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
      manager->activeTeam = 1;
      Con::evaluateScript(
          "$entered = \"\"; function evalFromScriptOrder(%text) { $entered = $entered @ %text @ \";\"; }");
   }
   // Runs in the reverse order of SetUp: the manager lets go of the encounter while the base
   // fixture is still up, then the fixture drops its own reference.
   void TearDown() override
   {
      manager->setEncounter(nullptr);
      encounter = nullptr;
      GameTest::WalkerFixture::TearDown();
   }

   // Adds a trigger that has no behaviour yet; the caller switches one on through the returned
   // pointer, which is the same object the encounter holds. With the default size a zone at (100,
   // 100) reaches to (300, 300) and has its centre at (200, 200), which the positions in the tests
   // rely on.
   GameTrigger* zone(const char* name, F32 x, F32 y, F32 w = 200, F32 h = 200)
   {
      GameTrigger* trigger = new GameTrigger(name, RectF(x, y, w, h));
      encounter->pushTrigger(trigger);
      return trigger;
   }

   // Ties the unit to the fixture's turn state, where zone effects such as fired events and taken
   // boxes are recorded. Tests that need another turn state replace the pointer afterwards. The
   // name matters only to zones that select units by name.
   GamePlayer* walker(S32 id, S32 team, const Point2F& at, const char* name = "")
   {
      GamePlayer* unit = addUnit(id, team, at);
      unit->turnState = state;
      unit->unitName = gInternTable->intern(name);
      return unit;
   }

   static std::string entered() { return Con::readVariable("$entered"); }

   StrongRefPtr<Encounter> encounter;
};

TEST_F(Zones, ACallOnEnterZoneFiresOncePerTurnStateForTheUnitsItSelects)
{
   // An empty selector takes any unit, "player" and "friendly" take the active team 1, and "enemy"
   // takes team 2. Other text is compared with the unit's name: "scout" accepts "Scout7", so case
   // is ignored and the rest of the name may differ, while "sniper" is refused.
   const struct
   {
      const char* selector;
      S32 team;
      const char* name;
      bool fires;
   } cases[] = {
       {"", 2, "", true},
       {"player", 1, "", true},
       {"player", 2, "", false},
       {"friendly", 1, "", true},
       {"enemy", 2, "", true},
       {"enemy", 1, "", false},
       {"scout", 2, "Scout7", true},
       {"scout", 1, "sniper", false},
   };
   for (const auto& c : cases)
   {
      // Both records are cleared, because the turn state outlives the row and each row's zone has
      // the same name; a mark left by an earlier row could keep this one silent.
      Con::writeVariable("$entered", "");
      state->firedEnterZones.clear();
      GameTrigger* enter = zone("callOnUnitEnter", 100, 100);
      enter->callOnUnitEnter = true;
      enter->enterFunction = gInternTable->intern(c.selector);
      enter->enterArguments = gInternTable->intern("door*open");
      GamePlayer* unit = walker(5, c.team, Point2F(150, 150), c.name);
      // The second call stands for the next tick in the same zone. It must add nothing, so a
      // firing row expects "door*open;" once and not twice.
      unit->applyZones();
      unit->applyZones();
      EXPECT_EQ(entered(), c.fires ? "door*open;" : "") << c.selector << " " << c.team << " " << c.name;

      // A fresh turn state hears it again.
      if (c.fires)
      {
         // The memory of fired zones belongs to the turn state and not to the zone or the unit, so
         // swapping the state alone is enough to make the call happen again.
         StrongRefPtr<TurnState> other = new TurnState();
         unit->turnState = other;
         unit->applyZones();
         EXPECT_EQ(entered(), "door*open;door*open;");
      }
      // The unit is taken from the list before it is deleted, otherwise the state would keep a
      // dangling pointer. The zone goes too, or the next row would run with two of them.
      state->removeUnit(unit);
      delete unit;
      encounter->deleteTriggersNamed("callOnUnitEnter");
   }
}

// The event number joins the zone that is stepped on to the zones that act: both action zones lie
// at (1000, 1000), far from the units, and respond because they also carry number 4. An action
// zone without an argument is given "switchOffTripWires", while one that already says "explode"
// keeps its own.
TEST_F(Zones, ATriggerEventSwitchesOffTheTripWires)
{
   TripWire* wire = new TripWire();
   state->objects.push_back(wire);
   GameTrigger* event = zone("triggerEvent", 100, 100);
   event->isTriggerEvent = true;
   event->eventNumber = 4;
   GameTrigger* action = zone("event", 1000, 1000);
   action->isEvent = true;
   action->eventNumber = 4;
   GameTrigger* exploding = zone("event2", 1000, 1000);
   exploding->isEvent = true;
   exploding->eventNumber = 4;
   exploding->eventArgs[1] = gInternTable->intern("explode");

   GamePlayer* enemy = walker(5, 2, Point2F(150, 150));
   event->triggerEventB = 1; // only team 1 sets it off
   enemy->applyZones();
   EXPECT_FALSE(state->eventsFired[4]);
   GamePlayer* unit = walker(6, 1, Point2F(150, 150));
   unit->applyZones();
   EXPECT_TRUE(state->eventsFired[4]);
   EXPECT_STREQ(action->eventArgs[1], "switchOffTripWires");
   EXPECT_STREQ(exploding->eventArgs[1], "explode");
   // The wire is queued for deletion and not destroyed inside the zone pass. The size is asserted
   // first because the next check reads element 0.
   ASSERT_EQ(manager->deleteList().size(), 1u);
   EXPECT_EQ(manager->deleteList()[0], wire);
   manager->processDeleteList();
}

// The unit at (200, 200) is inside both hold zones, which span 100 to 300 and 150 to 350. Each
// pass is worth 32 ms, so two passes give 64; counting per zone would give 128.
TEST_F(Zones, HoldNoTargetAndHostageZones)
{
   GameTrigger* hold1 = zone("hold1", 100, 100);
   hold1->isTimedHold = true;
   GameTrigger* hold2 = zone("hold2", 150, 150);
   hold2->isTimedHold = true;
   GameTrigger* noTarget = zone("cantTargetEnemiesInThisZone", 100, 100);
   noTarget->cantTargetEnemies = true;
   GameTrigger* hostages = zone("hostage", 100, 100);
   hostages->isHostageZone = true;
   datablock->isHostage = true;

   GamePlayer* unit = walker(5, 2, Point2F(200, 200));
   unit->applyZones();
   unit->applyZones();
   EXPECT_EQ(unit->msInHoldZone, 64) << "two hold zones count once a tick";
   EXPECT_TRUE(unit->inNoTargetZone);
   EXPECT_TRUE(unit->invincible);
   EXPECT_TRUE(unit->untargetable);

   // This point is outside all four zones. Hold time starts over instead of being kept, and the
   // flags are dropped, so they describe the current pass and not the past.
   unit->setPosition(Point2F(900, 900));
   unit->applyZones();
   EXPECT_EQ(unit->msInHoldZone, 0);
   EXPECT_FALSE(unit->inNoTargetZone);
   EXPECT_FALSE(unit->invincible);
   EXPECT_FALSE(unit->untargetable);
}

// An intruder in an alarm zone is passed on by the first unaware unit of the alarm's team, to that
// unit's mates; that unit itself is not made aware.
TEST_F(Zones, AnAlarmZoneIsRaisedByTheFirstUnitOfItsTeam)
{
   // The alarm's id is the number of the team that guards it, here team 2. The zone stays in place
   // for all rows.
   GameTrigger* alarm = zone("alarm", 100, 100);
   alarm->isAlarmZone = true;
   alarm->alarmId = 2;
   const struct
   {
      const char* what;
      S32 intruderTeam;
      Point2F at;
      bool firstAware;
      bool mateTold;
   } cases[] = {
       {"an enemy inside, the first guard unaware", 1, Point2F(200, 200), false, true},
       {"an enemy inside, the first guard aware", 1, Point2F(200, 200), true, false},
       {"a unit of the alarm's own team inside", 2, Point2F(200, 200), false, false},
       {"an enemy outside", 1, Point2F(600, 600), false, false},
   };
   for (const auto& c : cases)
   {
      // The order of creation is the point: the first guard has to come before its mate in the
      // list. Both stand at x = 900, outside the zone, so only the intruder's position can set it
      // off.
      GamePlayer* first = walker(11, 2, Point2F(900, 100));
      GamePlayer* mate = walker(12, 2, Point2F(900, 300));
      GamePlayer* intruder = walker(13, c.intruderTeam, c.at);
      first->aware = c.firstAware;
      mate->aware = false;
      intruder->applyZones();
      EXPECT_EQ(mate->aware, c.mateTold) << c.what;
      // The mate learns who was seen as well as being made aware: the list holds the intruder's
      // id, 13.
      EXPECT_EQ(mate->awareOfIds, c.mateTold ? Vector<S32>({13}) : Vector<S32>()) << c.what;
      EXPECT_EQ(first->aware, c.firstAware) << c.what << ": the first guard only passes it on";
      for (GamePlayer* unit : {first, mate, intruder})
      {
         state->removeUnit(unit);
         delete unit;
      }
   }
}

// An aware guard first in the list does not silence the alarm: the first unaware guard raises it
// and tells the guards after it, while staying unaware itself.
TEST_F(Zones, AnAlarmZonePassesOverAwareGuards)
{
   GameTrigger* alarm = zone("alarm", 100, 100);
   alarm->isAlarmZone = true;
   alarm->alarmId = 2;
   // With the guards in the order 11, 12, 14, the search skips 11, stops at 12 and tells only 14.
   // If it looked at the first guard alone, the awake one would end it and 14 would hear nothing.
   GamePlayer* awake = walker(11, 2, Point2F(900, 100));
   GamePlayer* raiser = walker(12, 2, Point2F(900, 300));
   GamePlayer* told = walker(14, 2, Point2F(900, 500));
   awake->aware = true;
   raiser->aware = false;
   told->aware = false;
   walker(13, 1, Point2F(200, 200))->applyZones();
   EXPECT_TRUE(told->aware);
   EXPECT_EQ(told->awareOfIds, Vector<S32>({13}));
   EXPECT_FALSE(raiser->aware) << "the guard raising the alarm is not made aware by it";
}

// A team-2 unit lowers the least squared distance to a target zone's centre; a light room of the
// unit's team puts the lights out before the turn start, and not after it.
TEST_F(Zones, TargetZonesAndLightRooms)
{
   GameTrigger* target = zone("target", 100, 100);
   target->isTargetZone = true;
   GameTrigger* lights = zone("lights", 500, 500);
   lights->isLightRoom = true;
   lights->lightRoomValue = 1;

   // The zone's centre is (200, 200). The expected 10000000 is the value the fresh state begins
   // with, so this unit has left it alone.
   walker(1, 1, Point2F(200, 210))->applyZones();
   EXPECT_EQ(state->closestToTargetZoneSq, 10000000.0f) << "team 1 does not count";
   GamePlayer* far = walker(2, 2, Point2F(230, 240));
   far->applyZones();
   EXPECT_FLOAT_EQ(state->closestToTargetZoneSq, 30.0f * 30.0f + 40.0f * 40.0f);
   walker(3, 2, Point2F(203, 204))->applyZones();
   EXPECT_FLOAT_EQ(state->closestToTargetZoneSq, 25.0f);
   // This unit's own squared distance is still 2500, from offsets of 30 and 40, but the smaller
   // 25, from offsets of 3 and 4, has to survive.
   far->applyZones();
   EXPECT_FLOAT_EQ(state->closestToTargetZoneSq, 25.0f) << "only ever lowered";

   const struct
   {
      const char* what;
      S32 team;
      bool pastTurnStart;
      bool lightsOut;
   } cases[] = {
       {"its team before the turn start", 1, false, true},
       {"another team", 2, false, false},
       {"its team after the turn start", 1, true, false},
   };
   for (const auto& c : cases)
   {
      // The visibility mode exists twice, in the manager and in a script variable, and a row that
      // puts the lights out changes both. All values are therefore set again for each row. The
      // turn start time stays 0, so the phase flag is the only difference between the first and
      // third rows.
      manager->visMode = 2;
      manager->loadingPhaseFinished = c.pastTurnStart;
      manager->turnStartTime = 0.0f;
      Con::writeVariable("$gcmVisMode", "2");
      Con::writeVariable("$gcmUsedLightRoomLastTurn", "0");
      GamePlayer* unit = walker(20, c.team, Point2F(600, 600));
      unit->applyZones();
      EXPECT_EQ(manager->visMode, c.lightsOut ? 0 : 2) << c.what;
      EXPECT_STREQ(Con::readVariable("$gcmVisMode"), c.lightsOut ? "0" : "2") << c.what;
      EXPECT_STREQ(Con::readVariable("$gcmUsedLightRoomLastTurn"), c.lightsOut ? "1" : "0") << c.what;
      state->removeUnit(unit);
      delete unit;
   }
   // Script variables are global and outlast the fixture, so they are emptied here to keep later
   // tests from seeing them.
   manager->visMode = 0;
   manager->loadingPhaseFinished = false;
   Con::writeVariable("$gcmVisMode", "");
   Con::writeVariable("$gcmUsedLightRoomLastTurn", "");
}

TEST_F(Zones, BoxesAndDisputeExits)
{
   GameTrigger* box = zone("targetBox", 100, 100);
   box->isTargetBox = true;
   box->targetBoxId = 3;
   GameTrigger* exit = zone("disputeExit", 500, 500);
   exit->isDisputeExit = true;
   // With the limit at 0 the box opens at 150 ms of playback: the pass at 100 finds it closed and
   // the one at 160 takes it.
   manager->boxStartLimit = 0;
   manager->onlyLeaveWithBoxes = true;

   GamePlayer* unit = walker(5, 1, Point2F(150, 150));
   manager->playbackTime = 100.0f;
   unit->applyZones();
   EXPECT_TRUE(unit->boxesCollected.empty()) << "boxes open 150 ms after the start limit";
   manager->playbackTime = 160.0f;
   unit->applyZones();
   EXPECT_EQ(unit->boxesCollected, Vector<S32>({3}));
   EXPECT_TRUE(state->targetBoxTaken[3]);
   unit->applyZones();
   EXPECT_EQ(unit->boxesCollected.size(), 1u) << "a box is taken once";

   // A unit without a box stands in the exit and stays in play, because leaving requires one. The
   // other unit holds box 3 and, with two carried items added, leaves and brings its team a score
   // of 2.
   GamePlayer* emptyHanded = walker(6, 2, Point2F(550, 550));
   emptyHanded->applyZones();
   EXPECT_FALSE(emptyHanded->escaped);
   unit->carriedItemIds.push_back(40);
   unit->carriedItemIds.push_back(41);
   unit->setPosition(Point2F(550, 550));
   unit->applyZones();
   EXPECT_TRUE(unit->escaped);
   EXPECT_EQ(state->escapedScore[1], 2.0f);
}

// A box taken while a loaded match is run through tells the script which team took it, once the
// playback is past twice the turn start less the turn end; otherwise no script hears of it.
TEST_F(Zones, ABoxTakenInARunThroughTellsTheScriptTheTeam)
{
   Con::evaluateScript(
       "$boxTeams = \"\"; function spBoxCollected(%team) { $boxTeams = $boxTeams @ %team @ \";\"; }");
   manager->boxStartLimit = 0;
   manager->playbackTime = 200.0f;
   // The mark is twice the start less the end. The first row gives 0 - 5000 = -5000, which
   // playback at 200 has passed; the second gives 10000 - 9000 = 1000, which it has not reached.
   // The third repeats the first row's times without the run-through.
   const struct
   {
      const char* what;
      bool runThrough;
      F32 turnStart, turnEnd;
      const char* heard;
   } cases[] = {
       {"a run-through past the mark", true, 0.0f, 5000.0f, "2;"},
       {"a run-through short of the mark", true, 5000.0f, 9000.0f, ""},
       {"no run-through", false, 0.0f, 5000.0f, ""},
   };
   for (const auto& c : cases)
   {
      manager->onLoadRunThrough = c.runThrough;
      manager->turnStartTime = c.turnStart;
      manager->turnEndTime = c.turnEnd;
      Con::evaluateScript("$boxTeams = \"\";");
      GameTrigger* box = zone("targetBox", 100, 100);
      box->isTargetBox = true;
      box->targetBoxId = 4;
      // A box can be taken once per turn state, so the mark is cleared for each row. Every row
      // must collect the box; only the script call differs.
      state->targetBoxTaken[4] = false;
      GamePlayer* unit = walker(8, 2, Point2F(150, 150));
      unit->applyZones();
      EXPECT_EQ(unit->boxesCollected, Vector<S32>({4})) << c.what;
      EXPECT_STREQ(Con::readVariable("$boxTeams"), c.heard) << c.what;
      state->removeUnit(unit);
      delete unit;
      encounter->deleteTriggersNamed("targetBox");
   }
   manager->onLoadRunThrough = false;
}

// In a tutorial the player's unit standing in the trigger "tutPlayerInTrigT" calls
// "tutPlayerInTrig"; other teams, units outside it and matches that are no tutorial do not.
TEST_F(Zones, TheTutorialWaitsForThePlayersUnitInItsTrigger)
{
   // No flag is set on this trigger: it is recognised by its name alone.
   zone("tutPlayerInTrigT", 100, 100);
   Con::evaluateScript("$tutorialCalls = 0; function tutPlayerInTrig() { $tutorialCalls++; }");
   const struct
   {
      const char* what;
      bool tutorial;
      S32 team;
      Point2F at;
      bool calls;
   } cases[] = {
       {"the player's unit inside", true, 1, Point2F(150, 150), true},
       {"an enemy inside", true, 2, Point2F(150, 150), false},
       {"the player's unit outside", true, 1, Point2F(500, 500), false},
       {"no tutorial", false, 1, Point2F(150, 150), false},
   };
   for (const auto& c : cases)
   {
      manager->inTutorial = c.tutorial;
      Con::evaluateScript("$tutorialCalls = 0;");
      GamePlayer* unit = walker(7, c.team, c.at);
      unit->tutorialHostageAndBidZones();
      EXPECT_STREQ(Con::readVariable("$tutorialCalls"), c.calls ? "1" : "0") << c.what;
      state->removeUnit(unit);
      delete unit;
   }
   manager->inTutorial = false;
}

// A hostage standing where two exits overlap is rescued once: it leaves by the first.
TEST_F(Zones, AHostageInOverlappingExitsIsRescuedOnce)
{
   // Both exits cover the same rectangle, so the hostage is inside the two of them at once. A pass
   // that went on after the first rescue would count 2.
   for (const char* name : {"exitA", "exitB"})
      zone(name, 100, 100)->isExit = true;
   datablock->isHostage = true;
   GamePlayer* hostage = walker(5, 1, Point2F(150, 150));
   hostage->tutorialHostageAndBidZones();
   EXPECT_EQ(state->hostagesRescued, 1);
   EXPECT_TRUE(hostage->deactivated);
}

TEST_F(Zones, HostagesLeaveByExitsAndTheBidWinnerCountsItsTime)
{
   GameTrigger* exit = zone("exit", 100, 100);
   exit->isExit = true;
   datablock->isHostage = true;
   // The plan editor lets go of a rescued hostage it has selected, and of no other unit; a copy of
   // the turn leaves the editor alone.
   PlanEditor& editor = PlanEditor::get();
   StrongRefPtr<TurnState> copy(new TurnState());
   const struct
   {
      const char* what;
      S32 selected;
      bool inCopy;
      S32 selectedAfter;
   } rescues[] = {
       {"the selected hostage", 5, false, -1},
       {"another unit selected", 9, false, 9},
       {"the selected hostage in a copy of the turn", 5, true, 5},
   };
   for (const auto& c : rescues)
   {
      // The editor is one shared object, so its selection is cleared before each row and again
      // after the loop.
      editor.reset();
      editor.selected.unitId = c.selected;
      GamePlayer* hostage = walker(5, 1, Point2F(150, 150));
      if (c.inCopy)
         hostage->turnState = copy;
      // The rescue is counted in the turn state the unit points to, which in the last row is the
      // copy. The unit is still listed in the fixture's state, which is why it is always removed
      // from there.
      TurnState& rescuer = c.inCopy ? *copy : *state;
      rescuer.hostagesRescued = 0;
      hostage->tutorialHostageAndBidZones();
      EXPECT_EQ(rescuer.hostagesRescued, 1) << c.what;
      EXPECT_TRUE(hostage->deactivated) << c.what;
      EXPECT_TRUE(hostage->hostageFree) << c.what;
      EXPECT_EQ(editor.selected.unitId, c.selectedAfter) << c.what;
      state->removeUnit(hostage);
      delete hostage;
   }
   editor.reset();
   datablock->isHostage = false;

   GameTrigger* bid = zone("bidzone", 1000, 0, 200, 2000);
   bid->rect = RectF(1000, 0, 200, 2000);
   manager->chargeMode = true;
   manager->bidWinner = 2;
   // The zone spans x from 1000 to 1200, so a unit at exactly 1000 counts as inside. A winner's
   // unit outside loses the 5 ms it had, and a unit of another team keeps them untouched.
   const struct
   {
      S32 team;
      F32 x;
      S32 ms;
   } cases[] = {{2, 1000, 64}, {2, 900, 0}, {1, 1000, 5}};
   for (const auto& c : cases)
   {
      GamePlayer* unit = walker(6, c.team, Point2F(c.x, 500));
      unit->msInBidZone = 5;
      unit->tutorialHostageAndBidZones();
      // The value 64 also marks the row that gets a second pass: two passes of 32 ms on top of the
      // initial 5 give 69, which shows that time is added up and not replaced.
      if (c.ms == 64)
         unit->tutorialHostageAndBidZones();
      EXPECT_EQ(unit->msInBidZone, c.ms == 64 ? 5 + 64 : c.ms) << c.team << " at " << c.x;
      state->removeUnit(unit);
      delete unit;
   }
}

// A side unit whose status ends on this tick still sets off a side units' trigger event; the
// status ends after the zones, with its trace line.
TEST_F(Zones, ASideUnitsStatusEndsAfterTheZonesOfItsLastTick)
{
   GameTrigger* event = zone("triggerEvent", 100, 100);
   event->isTriggerEvent = true;
   event->eventNumber = 6;
   event->triggerEventB = 3;
   GameTrigger* action = zone("event", 1000, 1000);
   action->isEvent = true;
   action->eventNumber = 6;
   GamePlayer* side = walker(5, 2, Point2F(150, 150));
   side->sideStatus = 1;
   // One step is a tick of 32 ms, so the status runs out exactly on the tick being tested. Were it
   // ended before the zones, the unit would no longer count as a side unit and event 6 would stay
   // unset.
   side->futureSideCancelTime = 32.0f;
   // The trace line is written only for the unit chosen by these globals. They are put back right
   // after the step, so other tests do not inherit the tracing.
   gDebugPlanForUnit = true;
   gDebugPlanForUnitId = side->id;
   VL2Test::ConsoleCapture capture;
   step();
   gDebugPlanForUnit = false;
   gDebugPlanForUnitId = -1;
   EXPECT_TRUE(state->eventsFired[6]);
   EXPECT_EQ(side->sideStatus, 0);
   EXPECT_TRUE(
       capture.contains("    32.0  Hello I am cancelling side status due to a FutureCancelSideStatusTime"));
}
} // namespace
