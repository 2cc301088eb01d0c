#include "game/encounter/scriptEncounter.h"
#include "game/match/matchFixture.h"
#include "support/testSupport.h"

#include <algorithm>
#include <string>

using GameTest::MatchLevelFixture;

namespace
{
class TriggerFunctions : public MatchLevelFixture
{
protected:
   // The creation time matters to two rules tested below: whether a trigger belongs to the current
   // turn and may be deleted, and whether a timed event is listed. The default equals neither 0
   // nor the turn start used here.
   GameTrigger* owned(const char* name, const RectF& rect, S32 team, F32 created = -11.1f)
   {
      GameTrigger* trigger = addTrigger(name, rect, created);
      trigger->team = team;
      return trigger;
   }
   bool has(const char* name) { return manager->findTrigger(name) != nullptr; }
};

TEST_F(TriggerFunctions, TriggersUnderAPoint)
{
   EXPECT_EQ(eval("getTriggerHere(50, 50, false);"), "no trigs");
   addTrigger("gameZone", RectF(0, 0, 1000, 1000));
   owned("plan1", RectF(0, 0, 100, 100), 1);
   owned("plan2", RectF(500, 500, 100, 100), 2);
   // With the third argument true only the active team's triggers count. At 550, 550 team 1
   // therefore gets none, while the unrestricted call finds both gameZone and plan2.
   manager->activeTeam = 1;
   const struct
   {
      const char* call;
      const char* answer;
   } cases[] = {
       {"getTriggerHere(50, 50, false);", "many trigs"},
       {"getTriggerHere(50, 50, true);", "plan1"},
       {"getTriggerHere(550, 550, true);", "no trigs"},
       {"getTriggerHere(550, 550, 0);", "many trigs"},
       {"getTriggersHere(50, 50, false);", "gameZone plan1"},
       {"getTriggersHere(700, 700, false);", "gameZone"},
       {"getTriggersHere(50, 50, \"TRUE\");", "plan1"},
       {"getTriggersHere(-5, -5, false);", ""},
   };
   for (const auto& c : cases)
      EXPECT_EQ(eval(c.call), c.answer) << c.call;

   // A name that would take the list past 255 characters is left out whole.
   const std::string longName(250, 'z');
   // "gameZone plan1" is 14 characters, so a space and 250 more would make 265. The shorter name
   // added next still fits, which shows that the list goes on after a name is skipped.
   addTrigger(longName.c_str(), RectF(0, 0, 10, 10));
   addTrigger("tail", RectF(0, 0, 10, 10));
   EXPECT_EQ(eval("getTriggersHere(5, 5, false);"), "gameZone plan1 tail");
}

TEST_F(TriggerFunctions, DeletingTheTriggerUnderAPoint)
{
   manager->activeTeam = 1;
   // Equal to the creation time of mineNow, theirs and nested, so those count as made this turn;
   // mineBefore, at 1000, does not.
   manager->turnStartTime = 3000.0f;
   owned("mineNow", RectF(0, 0, 100, 100), 1, 3000.0f);
   owned("mineBefore", RectF(200, 0, 100, 100), 1, 1000.0f);
   owned("theirs", RectF(400, 0, 100, 100), 2, 3000.0f);
   // Its centre is 200, 200, so it also covers the points 50, 50 and 250, 50 but is never the
   // nearest there. It ends at 400 and leaves the point 450, 50 to theirs alone.
   owned("nested", RectF(0, 0, 400, 400), 1, 3000.0f);
   run("$box = \"\"; function MessageBoxOK(%title, %text) { $box = %title @ \"|\" @ %text; }");
   // The interface's list of the active team's triggers is made again after each call.
   run("function clearTriggerList() { $listed = \"\"; }"
       "function addTriggerToList(%name) { $listed = trim($listed SPC %name); }");

   run("deleteTriggerHere(50, 50);"); // the nearer centre of two
   EXPECT_FALSE(has("mineNow"));
   EXPECT_TRUE(has("nested"));
   // Compared in lower case because an interned name keeps the spelling first seen in the process.
   EXPECT_EQ(VL2Test::lowerCase(eval("$listed;")), "minebefore nested");

   // Nested also lies here and could be deleted, but the nearest trigger is chosen first and only
   // then tested, so the call is refused instead of falling back to nested.
   run("deleteTriggerHere(250, 50);");
   EXPECT_TRUE(has("mineBefore"));
   EXPECT_EQ(eval("$box;"),
             "Cannot delete trigger|You cannot delete a trigger you created in a previous turn");

   run("deleteTriggerHere(450, 50);");
   EXPECT_TRUE(has("theirs"));
   // The editor lifts the ownership rule: the same call that left the other team's trigger now
   // removes it.
   manager->mInEditor = true;
   run("deleteTriggerHere(450, 50);");
   EXPECT_FALSE(has("theirs"));
}

TEST_F(TriggerFunctions, TriggersByNameAndPrefix)
{
   owned("moveA", RectF(10, 20, 30, 40), 1);
   owned("MOVEb", RectF(50, 60, 70, 80), 2);
   owned("exact", RectF(1, 2, 3, 4), 0);
   // Prefixes match without case, an optional second argument restricts the team, and the index of
   // the Nth calls starts at 0. Rectangles are x, y, width and height, so the centre of MOVEb is
   // 50 + 35 and 60 + 40.
   const struct
   {
      const char* call;
      const char* answer;
   } cases[] = {
       {"getFirstTriggerWithPrefix(\"move\");", "10 20 30 40"},
       {"getFirstTriggerWithPrefix(\"move\", 2);", "50 60 70 80"},
       {"getFirstTriggerWithPrefix(\"move\", 3);", ""},
       {"getFirstTriggerWithPrefixCenter(\"moveb\");", "85 100"},
       {"getFirstTriggerWithPrefixName(\"MOV\");", "moveA"},
       {"getNthTriggerWithPrefix(\"move\", 1);", "50 60 70 80"},
       {"getNthTriggerWithPrefix(\"move\", 2);", ""},
       {"getNthTriggerWithPrefixName(\"move\", 1);", "MOVEb"},
       {"getNTriggersWithPrefix(\"move\");", "2"},
       {"getTriggerByName(\"exact\");", "1 2 3 4"},
       {"getTriggerByName(\"exa\");", ""},
       {"getTriggerByNameOrPrefix(\"exa\");", "1 2 3 4 exact"},
       {"getGameZoneArea();", "0 0 1000 1000"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(eval(c.call), c.answer) << c.call;
}

TEST_F(TriggerFunctions, TheTeamInItsOwnTargetBox)
{
   owned("targetBoxA", RectF(0, 0, 100, 100), 2);
   addSmallUnit(1, 1, Point2F(50, 50));
   EXPECT_EQ(eval("getTeamInTargetBox();"), "-1");
   // The box belongs to team 2, so the team 1 unit already inside did not count, and it does not
   // prevent the answer now.
   addSmallUnit(2, 2, Point2F(60, 60));
   EXPECT_EQ(eval("getTeamInTargetBox();"), "2");
}

TEST_F(TriggerFunctions, SwappingTheSidesMovementZones)
{
   // Trigger names are interned: one spelling per name whatever the case, the first seen (another
   // suite's "MOVE2" in the same process), so they compare without case.
   GameTrigger* a = addTrigger("move1a", RectF(0, 0, 10, 10));
   GameTrigger* b = addTrigger("move2b", RectF(0, 0, 10, 10));
   // 200 characters in all, to show that the rest of a long name survives the swap uncut.
   const std::string longName = "move1" + std::string(195, 'x');
   GameTrigger* longOne = addTrigger(longName.c_str(), RectF(0, 0, 10, 10));
   GameTrigger* shortOne = addTrigger("move1", RectF(0, 0, 10, 10));
   // Offset 4 is the digit that tells the two prefixes apart. Both directions are swapped in one
   // call, and a renamed trigger must not be turned back by the second half of the swap.
   run("reverseMoveTrigger(\"move1\", \"move2\", 4);");
   EXPECT_STRCASEEQ(a->name, "move2a");
   EXPECT_TRUE(a->isMove2);
   EXPECT_FALSE(a->isMove1);
   EXPECT_STRCASEEQ(b->name, "move1b");
   EXPECT_TRUE(b->isMove1);
   EXPECT_EQ(std::string(longOne->name), "move2" + std::string(195, 'x'));
   run("reverseMoveTrigger(\"move\", \"x\", 200);"); // past every name's end: nothing changes
   EXPECT_EQ(std::string(longOne->name), "move2" + std::string(195, 'x'));
   EXPECT_STRCASEEQ(shortOne->name, "move2");

   // On a named script encounter's own encounter.
   ScriptEncounter* holder = new ScriptEncounter();
   ASSERT_TRUE(holder->registerWithSimNamed("SwapHolder"));
   StrongRefPtr<Encounter> other(new Encounter());
   GameTrigger* c = new GameTrigger("move1c", RectF(0, 0, 10, 10));
   other->pushTrigger(c);
   holder->setEncounter(other);
   run("reverseMoveTrigger(\"move1\", \"move2\", 4, SwapHolder);");
   EXPECT_STRCASEEQ(c->name, "move2c");
   // Still as the first swap left it: naming a holder confines the call to that holder's
   // encounter.
   EXPECT_STRCASEEQ(a->name, "move2a");
   holder->deleteObject();
}

TEST_F(TriggerFunctions, PrintingTriggers)
{
   GameTrigger* zone = owned("bonusZone", RectF(5, 6, 10, 10), 2);
   state->addInteractedTrigger(zone);
   VL2Test::ConsoleCapture capture;
   run("printZones();");
   EXPECT_TRUE(
       capture.contains("zone  bonusZone: 5.000000 6.000000,  score zone: 0, team: 2,  interacted: 1"));
}
TEST_F(TriggerFunctions, TheManagersTriggerListsAndZoneGroups)
{
   // A group's index is its place in the order of adding, so spawnArea is 0 and exit is 1.
   const ColorF colours[3] = {};
   manager->addZoneNameColor("spawnArea", colours);
   manager->addZoneNameColor("exit", colours);
   struct Case
   {
      const char* name;
      F32 created;
      S32 team;
      bool room, timed, ticked;
      S32 group;
   };
   const Case cases[] = {
       {"roomA", -11.1f, 1, true, false, false, -1},
       {"timedEvent*100*boom", 0.0f, 2, false, true, false, -1},
       {"timedEvent*200*bang", -11.1f, 1, false, false, false, -1}, // a level value other than 0
       {"doorTrigger*4", -11.1f, 1, false, false, true, -1},
       {"doorTrigger", -11.1f, 1, false, false, false, -1}, // no door id
       {"exit*2", -11.1f, 2, false, false, false, 1},
       {"SPAWNAREA", -11.1f, 1, false, false, false, 0}, // interned without case: "spawnArea"
       {"spawnAreaB*1", -11.1f, 1, false, false, false, -1},
   };
   // Kept in the same order as the cases, since the checks below pair them by index.
   Vector<GameTrigger*> made;
   for (const Case& c : cases)
      made.push_back(owned(c.name, RectF(10, 20, 30, 40), c.team, c.created));
   run("function clearTriggerList() { $triggerList = \"\"; }"
       "function addTriggerToList(%name) { $triggerList = $triggerList @ %name @ \";\"; }");

   run("redoScriptLists();");
   for (U32 i = 0; i < made.size(); i++)
   {
      const Case& c = cases[i];
      EXPECT_EQ(manager->timedEventTriggers.contains(made[i]), c.timed) << c.name;
      EXPECT_EQ(manager->tickedTriggers.contains(made[i]), c.ticked) << c.name;
      EXPECT_EQ(made[i]->groupIndex, c.group) << c.name;
   }
   ASSERT_EQ(manager->roomCentres.size(), 1u);
   // The centre of the one room trigger: 10 + 30 / 2 and 20 + 40 / 2.
   EXPECT_EQ(manager->roomCentres[0], Point2F(25, 40));
   // The interface lists the active team's triggers; in the editor every trigger.
   EXPECT_EQ(Con::readVariable("$triggerList"),
             std::string("roomA;timedEvent*200*bang;doorTrigger*4;doorTrigger;spawnArea;spawnAreaB*1;"));
   manager->activeTeam = 2;
   manager->assignName("Match");
   run("Match.initialiseGame();");
   EXPECT_EQ(Con::readVariable("$triggerList"), std::string("timedEvent*100*boom;exit*2;"));
   manager->mInEditor = true;
   run("redoScriptLists();");
   const std::string all = Con::readVariable("$triggerList");
   // The script function writes one semicolon after each name, so counting them counts the
   // triggers listed.
   EXPECT_EQ(std::count(all.begin(), all.end(), ';'), S32(made.size()));

   // A deleted trigger leaves the lists.
   encounter->removeTriggerAt(1);
   delete made[1];
   EXPECT_TRUE(manager->timedEventTriggers.empty());
   // The earlier removal moved the later triggers down by one, so made[3] now stands at index 2.
   encounter->removeTriggerAt(2);
   delete made[3];
   EXPECT_TRUE(manager->tickedTriggers.empty());
}

} // namespace
