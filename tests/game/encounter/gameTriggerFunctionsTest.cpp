/*
 * Exercises the script commands that add, measure, resize and list zones, and the effects zones
 * have in a turn: doors, effect slots and trip wires. The command tests go through eval, which
 * hands back the script's result as text, and look at the console for the complaint about an
 * unknown name. The effect tests put doors, units and trip wires into the turn state by hand and
 * call the trigger's methods directly. Those methods read the manager and some globals, so the
 * table tests set these afresh for each row and switch them back at the end.
 */
#include "game/encounter/levelPrepFixture.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/world/gameProjectile.h"
#include "game/world/placedObjects.h"
#include "game/world/sceneryObject.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace
{
using LevelPrepTest::LevelFixture;

class TriggerCommands : public LevelFixture
{
};

TEST_F(TriggerCommands, AddingZones)
{
   eval("prep.addTrigger(10, 20, 300, 100, \"yard\");");
   eval("prep.addTrigger(10, 20, 300, 100, \"yard2\", 2);");
   GameTrigger* yard = encounter->findTrigger("yard");
   GameTrigger* yard2 = encounter->findTrigger("yard2");
   ASSERT_TRUE(yard && yard2);
   // Leaving out the sixth argument gives team 0.
   EXPECT_EQ(yard->team, 0);
   EXPECT_EQ(yard2->team, 2);
   EXPECT_FLOAT_EQ(yard->creationTag, -11.1f);
   // The third and fourth arguments are a width and a height: the zone spans 10 to 310 by 20 to
   // 120. Taken as a far corner of (300, 100) they would leave this point outside.
   EXPECT_TRUE(yard->containsPoint(Point2F(300, 110)));
}

TEST_F(TriggerCommands, EdgesContainmentAndGrowth)
{
   zone("yard", 0, 0, 300, 100);
   zone("shed", 20, 20, 40, 40);
   F32 x0, y0, x1, y1;
   ASSERT_EQ(
       std::sscanf(eval("prep.getLongestTriggerEdge(\"yard\");").c_str(), "%g %g %g %g", &x0, &y0, &x1, &y1),
       4);
   // Two edges are 300 long and either may be listed from either end, so the length is compared
   // and not the corners.
   EXPECT_FLOAT_EQ(std::hypot(x1 - x0, y1 - y0), 300.0f);
   EXPECT_EQ(eval("prep.triggerContainsOtherTrigger(\"yard\", \"shed\");"), "1");
   EXPECT_EQ(eval("prep.triggerContainsOtherTrigger(\"shed\", \"yard\");"), "0");

   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(eval("prep.getLongestTriggerEdge(\"barn\");"), "");
   EXPECT_TRUE(capture.contains("No trigger named: barn"));
   EXPECT_EQ(eval("prep.getTriggerInternalLongLine(\"barn\");"), "");
   EXPECT_EQ(eval("prep.triggerContainsOtherTrigger(\"yard\", \"barn\");"), "0");
   EXPECT_TRUE(capture.contains("triggerContainsOtherTrigger: couldn't find trigger barn"));
   eval("prep.scaleTrigPev(\"barn\", 5);");
   // The complaint carries the name changeTriggerSize, not that of the script command.
   EXPECT_TRUE(capture.contains("changeTriggerSize: No trigger named: barn"));

   // A negative distance shrinks the zone.
   eval("prep.scaleTrigPev(\"shed\", -10);");
   GameTrigger* shed = encounter->findTrigger("shed");
   // The shed spans 20 to 60 on both axes. Its centre (40, 40) stays inside, while (25, 40), 5
   // units from the edge, falls out.
   EXPECT_FALSE(shed->containsPoint(Point2F(25, 40)));
   EXPECT_TRUE(shed->containsPoint(Point2F(40, 40)));
}

TEST_F(TriggerCommands, ListsNeedAMatch)
{
   manager->setEncounter(nullptr);
   VL2Test::ConsoleCapture capture;
   eval("printAllZones();");
   eval("printAllScenery();");
   EXPECT_TRUE(capture.contains("printAllZones: no current turn"));
   EXPECT_TRUE(capture.contains("printAllScenery: no current turn"));
   capture.clear();
   // The zone goes into the fixture's own encounter, which the manager does not hold until the
   // next line.
   zone("yard", 0, 0, 300, 100)->team = 2;
   manager->setEncounter(encounter);
   eval("printAllZones();");
   EXPECT_TRUE(capture.contains("   yard   2"));
   manager->setEncounter(nullptr);
}

TEST_F(TriggerCommands, TheSceneryListNamesEachSceneryObjectOfTheTurn)
{
   StrongRefPtr<TurnState> state(new TurnState());
   manager->setTurnState(state);
   // The indices are out of order on purpose: the list below must follow the order of the turn's
   // objects and not sort them.
   for (S32 index : {7, 3})
   {
      SceneryObject* scenery = new SceneryObject();
      scenery->sceneryIndex = index;
      state->objects.push_back(scenery);
   }
   // An object that is not scenery must not show up in the list.
   state->objects.push_back(new TripWire());
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("printAllScenery();");
   EXPECT_EQ(capture.lines(), (std::vector<std::string>{"---", "   7", "   3", "---"}));
   manager->setTurnState(nullptr);
}

/// A door trigger and its door in a running turn, and a trip wire.
class ZoneEffects : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
   }
   void TearDown() override
   {
      // The manager lets go of the encounter before the fixture drops its own reference and the
      // turn is torn down.
      manager->setEncounter(nullptr);
      encounter = nullptr;
      GameTest::TurnFixture::TearDown();
   }

   StrongRefPtr<Encounter> encounter;
};

TEST_F(ZoneEffects, ADoorTriggerOpensForAUnitInsideAndClosesAfter)
{
   DoorObject* door = new DoorObject();
   door->id = 40;
   door->state = DoorObject::Closed;
   state->objects.push_back(door);
   GameTrigger trigger("doorTrigger", RectF(0, 0, 100, 100));
   trigger.isDoorTrigger = true;
   // The trigger finds its door by this number, which has to match the id of a door among the
   // turn's objects.
   trigger.doorId = 40;
   GamePlayer* unit = new GamePlayer();
   unit->id = 1;
   unit->setRect(RectF(0, 0, 16, 16));
   unit->setPosition(Point2F(50, 50));
   state->addUnit(unit);

   trigger.updateDoor();
   EXPECT_EQ(door->state, DoorObject::Opening);
   unit->setPosition(Point2F(500, 500));
   // Nothing here moves the door from Opening to Open, so the state is set by hand. Closing is
   // then asked of a fully open door.
   door->state = DoorObject::Open;
   trigger.updateDoor();
   EXPECT_EQ(door->state, DoorObject::Closing);

   // Without a door id nothing happens.
   trigger.doorId = -1;
   door->state = DoorObject::Closed;
   unit->setPosition(Point2F(50, 50));
   trigger.updateDoor();
   EXPECT_EQ(door->state, DoorObject::Closed);
}

/// Every row starts from a zone of no kind, the editor off and team 1 active with no bid winner.
TEST_F(ZoneEffects, TheEffectSlotFollowsTheFirstMatchingKind)
{
   using ZoneSetUp = std::function<void(GameTrigger&)>;
   using MatchSetUp = std::function<void(DedavudeZozoroz&)>;
   auto is = [](std::initializer_list<bool GameTrigger::*> flags) -> ZoneSetUp
   {
      // The flags are copied into a vector because the array behind an initializer_list does not
      // outlive this call, while the returned function runs later.
      std::vector<bool GameTrigger::*> set(flags);
      return [set](GameTrigger& zone)
      {
         for (bool GameTrigger::*flag : set)
            zone.*flag = true;
      };
   };
   auto alarmOf = [](S32 team) -> ZoneSetUp
   {
      return [team](GameTrigger& zone)
      {
         zone.isAlarmZone = true;
         zone.alarmId = team;
      };
   };
   auto exitOf = [](S32 team) -> ZoneSetUp
   {
      return [team](GameTrigger& zone)
      {
         // Both flags are set, as the name exitZone sets them. The row for the other team
         // therefore also shows that a plain exit flag does not bring the slot back once the team
         // differs.
         zone.isExitZone = zone.isExit = true;
         zone.exitZoneTeam = team;
      };
   };
   const MatchSetUp asIs = [](DedavudeZozoroz&) {};
   auto wonBy = [](S32 team) -> MatchSetUp { return [team](DedavudeZozoroz& m) { m.bidWinner = team; }; };
   auto bidding = [](bool deploy) -> MatchSetUp
   {
      return [deploy](DedavudeZozoroz& m)
      {
         m.biddingPhase = 1;
         m.canDeployInBid = deploy;
      };
   };
   const MatchSetUp team2 = [](DedavudeZozoroz& m) { m.activeTeam = 2; };
   const MatchSetUp editor = [](DedavudeZozoroz& m) { m.setEditorDumb(true); };
   // This setting is a global and not a member of the manager, so the argument goes unused.
   const MatchSetUp deploying = [](DedavudeZozoroz&) { gcmSettingUpDeployments = true; };
   typedef GameTrigger Z;
   const S32 none = GameTrigger::NoZoneMaterial;
   // Rows with two flags fix the order in which the kinds are tested. A failed bid that is also a
   // bid zone gives 173 like a plain bid zone, a failed bid with a light room gives 174 and not
   // 176, and a light room with a tutorial highlight gives 176 and not 186.
   const struct
   {
      const char* what;
      ZoneSetUp zone;
      MatchSetUp match;
      S32 slot;
   } rows[] = {
       {"an activated bid zone before any winner", is({&Z::isBidZone, &Z::isBidActivated}), asIs, 172},
       {"an activated bid zone after one", is({&Z::isBidZone, &Z::isBidActivated}), wonBy(1), none},
       {"a bid zone before any winner", is({&Z::isBidZone}), asIs, 173},
       {"a bid zone the active team won", is({&Z::isBidZone}), wonBy(1), 170},
       {"a bid zone the other team won", is({&Z::isBidZone}), wonBy(2), 171},
       {"a failed bid that is also a bid zone", is({&Z::isFailedBid, &Z::isBidZone}), asIs, 173},
       {"a failed bid", is({&Z::isFailedBid, &Z::isLightRoom}), asIs, 174},
       {"team 2's move zone while deploying in the bid", is({&Z::isMove2}), bidding(true), 177},
       {"team 2's move zone in the bid without deploying", is({&Z::isMove2}), bidding(false), 180},
       {"a quiet move zone of the active team", is({&Z::isMove1, &Z::isMove1RenderQuiet}), asIs, none},
       {"the active team's move zone", is({&Z::isMove1}), asIs, 179},
       {"the other team's move zone", is({&Z::isMove1}), team2, 180},
       {"a disputed exit", is({&Z::isDisputeExit}), asIs, 182},
       {"an exit zone for everyone", exitOf(0), asIs, 182},
       {"an exit zone of the active team", exitOf(1), asIs, 182},
       {"an exit zone of the other team", exitOf(2), asIs, none},
       {"an exit", is({&Z::isExit}), asIs, 182},
       {"a light room", is({&Z::isLightRoom, &Z::isTutorialHighlight}), asIs, 176},
       {"an alarm zone of a team without units", alarmOf(5), asIs, 175},
       {"an alarm zone of a team whose first unit is aware", alarmOf(2), asIs, none},
       {"an alarm zone of an aware team in the editor", alarmOf(2), editor, 175},
       {"an alarm zone of an aware team while deployments are set up", alarmOf(2), deploying, 175},
       {"an alarm zone of a team whose first unit is not aware", alarmOf(3), asIs, 175},
       {"a tutorial highlight", is({&Z::isTutorialHighlight}), asIs, 186},
       {"the combined zone", [](GameTrigger& z) { z.name = gInternTable->intern("overallCombined"); }, asIs,
        185},
       {"a zone of no kind", is({}), asIs, none},
   };
   // Team 2's first unit is aware and its second is not; team 3's first is not.
   const struct
   {
      S32 team;
      bool aware;
   } units[] = {{2, true}, {2, false}, {3, false}, {3, true}};
   // The second unit of each team is the opposite of the first, so the rows can tell the rules
   // apart. Asking for one aware unit would silence team 3's alarm, and asking for a whole aware
   // team would keep team 2's on; the expected slots rule out both.
   S32 id = 1;
   for (const auto& u : units)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id++;
      unit->team = u.team;
      unit->aware = u.aware;
      state->addUnit(unit);
   }
   for (const auto& row : rows)
   {
      // A row may change these settings, so they go back to the common start before the next row
      // is applied.
      manager->activeTeam = 1;
      manager->bidWinner = 0;
      manager->biddingPhase = 0;
      manager->canDeployInBid = false;
      manager->setEditorDumb(false);
      gcmSettingUpDeployments = false;
      GameTrigger zone("plain", RectF(0, 0, 100, 100));
      row.zone(zone);
      row.match(*manager);
      EXPECT_EQ(zone.getZoneMaterialIndex(), row.slot) << row.what;
   }
   manager->setEditorDumb(false);
   gcmSettingUpDeployments = false;
}

TEST_F(ZoneEffects, SwitchingTripWiresOffTellsTheScriptsOnlyDuringARunThrough)
{
   // The script function counts its calls, so the test can tell whether it was reached.
   Con::evaluateScript("function turnOffTripWiresTriggered() { $tripWiresOff++; }");
   const struct
   {
      const char* what;
      bool runThrough;
      F32 playback, start, end;
      bool told;
   } rows[] = {
       {"no run-through", false, 500, 0, 1000, false},
       {"a run-through after the turn's start less its length", true, 1, 10000, 20000, true},
       {"a run-through at the turn's start less its length", true, 0, 10000, 20000, false},
       {"a run-through inside the turn", true, 500, 0, 1000, true},
   };
   // The scripts are told when the playback time is greater than start - (end - start). For 10000
   // to 20000 that limit is 0, so a time of 1 passes and 0 does not. For 0 to 1000 it is -1000,
   // and 500 passes.
   for (const auto& row : rows)
   {
      manager->onLoadRunThrough = row.runThrough;
      manager->playbackTime = row.playback;
      manager->turnStartTime = row.start;
      manager->turnEndTime = row.end;
      // The counter adds up over calls, so it starts again from 0 for each row.
      Con::writeVariable("$tripWiresOff", "0");
      GameTrigger event("event", RectF(0, 0, 100, 100));
      event.switchOffTripWires();
      EXPECT_STREQ(Con::readVariable("$tripWiresOff"), row.told ? "1" : "0") << row.what;
   }
   manager->onLoadRunThrough = false;
}

TEST_F(ZoneEffects, AnEventSwitchesTheTripWiresOffUnlessItExplodes)
{
   GameTrigger event("event", RectF(0, 0, 100, 100));
   event.eventArgs[1] = gInternTable->intern("explode");
   state->objects.push_back(new TripWire());
   event.switchOffTripWires();
   EXPECT_TRUE(manager->deleteList().empty());
   event.eventArgs[1] = gInternTable->intern("anything");
   event.switchOffTripWires();
   // The event's argument is overwritten with the name of what it did.
   EXPECT_STREQ(event.eventArgs[1], "switchOffTripWires");
   // The trip wire is only queued here. It leaves the turn's objects when processDeleteList runs,
   // so the list of objects does not change under the caller.
   EXPECT_EQ(manager->deleteList().size(), 1u);
   manager->processDeleteList();
   EXPECT_TRUE(state->objects.empty());
}
} // namespace
