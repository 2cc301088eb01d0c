// The planning screen's queries and end-of-planning checks: answers for units by id and for the
// selection, their fallbacks (no unit, a plan without edges), the rectangle test's touching edges,
// the exit-zone question by team and position, and the hostage and no-plan checks.

#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
#include "game/gameVariables.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
// Puts an Encounter on the manager so tests can add trigger zones, and captures the script
// callback of the hostage check in a log. Tests build units and plans with the base fixture,
// choose one with selectAt, then compare the text that ask returns.
class PlanQueryCommands : public PlanFixture
{
protected:
   void SetUp() override
   {
      // The base set-up has to run first, since the lines below use its manager.
      PlanFixture::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
      // The stub appends each call to $editorLog as "fail(position,n) " with a trailing space,
      // which takeEditorLog hands to the tests. Clearing the log here keeps entries of an earlier
      // test out.
      Con::evaluateScript("$editorLog = \"\"; function hostageCheckFail(%p, %n) { $editorLog = $editorLog @ "
                          "\"fail(\" @ %p @ \",\" @ %n @ \") \"; }");
   }
   void TearDown() override
   {
      // The exit switch is a global that outlives the fixture, so it is reset here even if a test
      // stopped early. The manager lets go of the encounter before the fixture drops its own
      // reference and before the base tears down.
      gcmCantExit = false;
      manager->turnStartTime = 0.0f;
      manager->setEncounter(nullptr);
      encounter = nullptr;
      PlanFixture::TearDown();
   }
   // Takes a bare call such as "getSelectedPlayerId()" and evaluates "return
   // getSelectedPlayerId();". Answers are compared as text, so a number must match in its printed
   // form too.
   static std::string ask(const char* query)
   {
      return Con::evaluateScript((std::string("return ") + query + ";").c_str());
   }
   // Selects the unit, the plan and one edge of that plan together. The index is not checked, so
   // it must be below the number of edges in the plan.
   void selectAt(GamePlayer* unit, Plan* plan, S32 edge)
   {
      PlanEditor& editor = PlanEditor::get();
      editor.selected.unitId = unit->id;
      editor.selected.setPlan(plan);
      editor.selected.edge = plan->edges[U32(edge)];
   }

   StrongRefPtr<Encounter> encounter;
};

TEST_F(PlanQueryCommands, AnswersAndTheirFallbacks)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   // Three edges: a start at (100, 100), a move to (200, 100) and a time edge of 750 there.
   // Selecting index 2 below is what makes the latest waypoint time 750.
   Plan* plan =
       givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f), posEdge(Point2F(100, 100), Point2F(200, 100)),
                       timeEdge(Point2F(200, 100), 750.0f)});
   // Unit 2 has a plan with no edges, so its waypoint queries fall back to "-1 -1" although the
   // unit itself stands at (300, 100).
   GamePlayer* empty = addUnit(2, 1, Point2F(300, 100));
   givePlan(empty, {});
   addUnit(3, 2, Point2F(1100, 100));
   selectAt(unit, plan, 2);
   // Distances are easy to check by hand: (103, 104) is 3 and 4 away from unit 1, hence 5. From
   // (290, 100) unit 2 is 10 away and unit 1 is 190. The rectangle starting at x = 10 only touches
   // the first one, while the one at 9.5 overlaps it by half a unit.
   const struct
   {
      const char* query;
      const char* answer;
   } rows[] = {
       {"getPosOfPlayerWithId(1)", "100 100"},
       {"getPosOfPlayerWithId(99)", "-1 -1"},
       {"getStartingPosOfPlayerWithId(1)", "100 100"},
       {"getLastWPOfPlayerWithId(1)", "200 100"},
       {"getLastWPOfPlayerWithId(2)", "-1 -1"}, // a plan without edges
       {"getStartingPosOfPlayerWithId(2)", "-1 -1"},
       {"getTeamOfPlayerWithId(3)", "2"},
       {"getTeamOfPlayerWithId(99)", "0"},
       {"getDBOfPlayerWithId(1)", "planWalker"},
       {"getDistOfPosToPlayerWithId(1, \"103 104\")", "5"},
       {"getDistOfPosToPlayerWithId(99, \"0 0\")", "10000"},
       {"getClosestPlayerOnTeamXToPointY(1, \"290 100\")", "2"},
       {"getClosestPlayerOnTeamXToPointY(2, \"100 100\")", "-1"}, // 1000 away
       {"getPlayerHasMovedThisPlay(1, 0)", "1"},
       {"getPlayerHasMovedThisPlay(1, 1)", "0"},
       {"getPlayerHasMovedThisPlay(1, 5)", "1"},
       {"getSelectedPlayerId()", "1"},
       {"getSelectedUnitDB()", "planWalker"},
       {"getTimeOnLatestWP()", "750"},
       {"getLastWPOnSelectedPlan()", "200 100"},
       {"getDistBetweenTwoPos(\"0 0\", \"3 4\")", "5"},
       {"rectsCollide(\"0 0 10 10\", \"10 0 5 5\")", "0"},
       {"rectsCollide(\"0 0 10 10\", \"9.5 9.5 1 1\")", "1"},
   };
   for (const auto& row : rows)
      EXPECT_EQ(ask(row.query), row.answer) << row.query;

   // With no selection the fallback depends on the query: -1 for ids, team and time, empty text
   // for names and positions, and 0 for the waypoint count.
   PlanEditor::get().selected.reset();
   for (const char* query : {"getSelectedPlayerId()", "getSelectedPlayerTeam()", "getTimeOnLatestWP()"})
      EXPECT_EQ(ask(query), "-1") << query;
   for (const char* query : {"getSelectedUnitDB()", "getLastWPOnSelectedPlan()"})
      EXPECT_EQ(ask(query), "") << query;
   EXPECT_EQ(ask("getNWaypointsAfterTBOOnSel()"), "0");
}

TEST_F(PlanQueryCommands, AnExitZoneCountsForItsTeamWhereThePlanIs)
{
   // Both units stand on the same point, so only their teams can make the zone answer differ.
   GamePlayer* blue = addUnit(1, 1, Point2F(100, 100));
   GamePlayer* red = addUnit(2, 2, Point2F(100, 100));
   Plan* bluePlan = givePlan(blue, {timeEdge(Point2F(100, 100), 0.0f)});
   Plan* redPlan =
       givePlan(red, {timeEdge(Point2F(100, 100), 0.0f), posEdge(Point2F(100, 100), Point2F(500, 500)),
                      timeEdge(Point2F(500, 500), 0.0f)});
   // The zone covers 0 to 200 on both axes. Red's edge 0 at (100, 100) lies inside it and edge 2
   // at (500, 500) outside, which shows that the selected edge decides, not where the unit stands.
   encounter->triggers.push_back(new GameTrigger("exitZone*2", RectF(0, 0, 200, 200)));
   const struct
   {
      const char* what;
      GamePlayer* unit;
      Plan* plan;
      S32 edge;
      bool answer;
   } rows[] = {
       {"team 2 inside its zone", red, redPlan, 0, true},
       {"team 2 outside it", red, redPlan, 2, false},
       {"team 1 inside another team's zone", blue, bluePlan, 0, false},
   };
   for (const auto& row : rows)
   {
      selectAt(row.unit, row.plan, row.edge);
      EXPECT_EQ(ask("isCurrentPlanPosInExitZone()"), row.answer ? "1" : "0") << row.what;
   }
   // Any other exit answers wherever the plan is, unless exits are off.
   encounter->triggers.push_back(new GameTrigger("disputeExitA", RectF(900, 900, 10, 10)));
   // Blue's plan is at (100, 100), far from the new rectangle at 900 to 910, and the same
   // selection answered 0 before that trigger was added.
   selectAt(blue, bluePlan, 0);
   EXPECT_EQ(ask("isCurrentPlanPosInExitZone()"), "1");
   gcmCantExit = true;
   EXPECT_EQ(ask("isCurrentPlanPosInExitZone()"), "0");
}

TEST_F(PlanQueryCommands, EndOfPlanningChecks)
{
   datablock->isHostage = false;
   GamePlayer* soldier = addUnit(1, 1, Point2F(100, 100));
   // A lone time edge without orders still counts as having no plan.
   Plan* idle = givePlan(soldier, {timeEdge(Point2F(100, 100), 0.0f)});
   EXPECT_EQ(ask("wrongTeamSanityCheck()"), "1") << "a unit given no plan";
   addStack(idle->edges[0], 0.0f, {new RecordingOrder(&runLog, "a"), new RecordingOrder(&runLog, "b")});
   EXPECT_EQ(ask("wrongTeamSanityCheck()"), "0");
   // The stack holds plain pointers, so the order is deleted first and its entry removed straight
   // after, leaving no dangling pointer for the next query.
   delete idle->edges[0]->stacks[0]->orders.last();
   idle->edges[0]->stacks[0]->orders.pop_back();
   manager->turnStartTime = 320.0f;
   EXPECT_EQ(ask("wrongTeamSanityCheck()"), "0") << "only the first planning is checked";
   delete idle->edges[0]->stacks[0]->orders[0];
   idle->edges[0]->stacks[0]->orders.clear();

   // A separate data block makes single units hostages while the soldier keeps the ordinary one.
   GamePlayerData* hostageData = new GamePlayerData();
   hostageData->isHostage = true;
   Sim::rootGroup()->addObject(hostageData);
   GamePlayer* hostage = addUnit(2, 1, Point2F(100, 100));
   hostage->dataBlock = hostageData;
   // The plan moves the hostage from (100, 100) to (400, 300). The failure logged below carries
   // the end point, so the check looks at where the plan leads.
   givePlan(hostage, {timeEdge(Point2F(100, 100), 0.0f), posEdge(Point2F(100, 100), Point2F(400, 300)),
                      timeEdge(Point2F(400, 300), 0.0f)});
   GamePlayer* theirs = addUnit(3, 2, Point2F(900, 900));
   theirs->dataBlock = hostageData;
   givePlan(theirs, {timeEdge(Point2F(900, 900), 0.0f)});
   EXPECT_EQ(ask("hostageSanityCheck()"), "1");
   EXPECT_EQ(takeEditorLog(), "fail(400 300,2) ");
   // This zone spans 350 to 450 by 250 to 350 and so holds (400, 300). The team 2 hostage at (900,
   // 900) is still outside it, yet the answer drops to 0.
   encounter->triggers.push_back(new GameTrigger("hostageSafe", RectF(350, 250, 100, 100)));
   EXPECT_EQ(ask("hostageSanityCheck()"), "0") << "the other team's hostage is not checked";
   EXPECT_EQ(takeEditorLog(), "");
   // Both units go back to the fixture's data block before the hostage one is deleted, so neither
   // refers to a deleted object during tear-down.
   hostage->dataBlock = datablock;
   theirs->dataBlock = datablock;
   hostageData->deleteObject();
}
TEST_F(PlanQueryCommands, TheSelectedUnitsDetailsItemsAndHostagesThatLeft)
{
   GamePlayerData* gunner = new GamePlayerData();
   // With 6.5 here and 2 indirect shots planned, 4.5 would remain, and the query answers the whole
   // number 4.
   gunner->weaponArg5 = 6.5f;
   Sim::rootGroup()->addObject(gunner);
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   unit->dataBlock = gunner;
   unit->planFlags.indirectShots = 2;
   unit->nameString = gInternTable->intern("cantDeploy sniper");
   SimObject* aiType = new SimObject();
   ASSERT_TRUE(aiType->registerWithSimNamed("aiGuardPost"));
   unit->unitAI.type = aiType;
   // Argument 1 is left unset on purpose of the expected text: it shows as an empty place, giving
   // two spaces in "aiGuardPost a  c".
   unit->unitAI.arguments[0] = gInternTable->intern("a");
   unit->unitAI.arguments[2] = gInternTable->intern("c");
   givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f)});
   Plan* second = givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f)});
   // The plan id and the selection both point at the second plan, so the split answered is 1,
   // distinct from the first plan's 0 and the fallback of -1.
   unit->plans.setPlanId(1);
   unit->deactivated = true; // after the plans: a plan starting in the zone activates the unit
   selectAt(unit, second, 0);
   GameTest::addMissionItem(*state, 20, Point2F(40, 50), "loot")->cityItemName = gInternTable->intern("bank");
   GameTest::addMissionItem(*state, 21, Point2F(60, 70), "loot")->cityItemName =
       gInternTable->intern("vault");

   const struct
   {
      const char* query;
      const char* answer;
   } rows[] = {
       {"getSelectedUnitAmmoRemaining()", "4"},
       {"getSelectedUnitAtt()", "cantDeploy sniper"},
       {"selectedUnitDeactivated()", "1"},
       {"getSelectedUnitAIDetails()", "aiGuardPost a  c"},
       {"getSelectedUnitSelSplit()", "1"},
       {"getNMissionItems()", "2"},
       {"getNthMissionItemCityObject(1)", "vault"},
       {"getNthMissionItemCityObject(2)", ""},
       {"getNthMissionItemPosition(0)", "40 50"},
       {"getNthMissionItemPosition(-1)", "-1 -1"},
       {"getItemPosByCityObject(\"vault\")", "60 70"},
       {"getItemPosByCityObject(\"park\")", "-1 -1"},
       // Without the plan view there is no screen to place units on.
       {"getCameraPosOfPlayerWithId(1)", "-1 -1"},
       {"getCameraPosOfPlayerWithIdRad(1, 3)", "-1 -1"},
       {"getPlayerScreenRectFor(1, 0)", "-1 -1"},
   };
   // Both sides are lowered, so a difference in letter case alone does not fail a row.
   for (const auto& row : rows)
      EXPECT_EQ(VL2Test::lowerCase(ask(row.query)), VL2Test::lowerCase(row.answer)) << row.query;

   // Converting a float beyond the integer range is undefined in C++, so the query has to catch
   // this value before converting it.
   gunner->weaponArg5 = 1.0e30f;
   EXPECT_EQ(ask("getSelectedUnitAmmoRemaining()"), "0") << "a count no integer holds";
   // The unit keeps its AI arguments, but once the type object is deleted the whole answer becomes
   // empty instead of listing them alone.
   aiType->deleteObject();
   EXPECT_EQ(ask("getSelectedUnitAIDetails()"), "") << "the AI type is gone";

   PlanEditor::get().selected.reset();
   for (const char* query : {"getSelectedUnitAmmoRemaining()", "selectedUnitDeactivated()"})
      EXPECT_EQ(ask(query), "0") << query;
   EXPECT_EQ(ask("getSelectedUnitSelSplit()"), "-1");
   for (const char* query : {"getSelectedUnitAtt()", "getSelectedUnitAIDetails()"})
      EXPECT_EQ(ask(query), "") << query;
   // The unit must stop using this data block before it is deleted.
   unit->dataBlock = datablock;
   gunner->deleteObject();
}

TEST_F(PlanQueryCommands, HostagesThatLeftTheirZoneAreCounted)
{
   GamePlayerData* hostageData = new GamePlayerData();
   hostageData->isHostage = true;
   Sim::rootGroup()->addObject(hostageData);
   // The flag alone must not count: this unit has it set but keeps the ordinary data block.
   addUnit(1, 1, Point2F(100, 100))->leftHostageZone = true; // not a hostage
   EXPECT_EQ(ask("haveHostagesLeftZone()"), "0") << "no hostages";
   GamePlayer* first = addUnit(2, 1, Point2F(100, 100));
   GamePlayer* second = addUnit(3, 2, Point2F(100, 100));
   // Sharing the data block turns both units into hostages. They belong to different teams, and
   // the count reaches 2 below, so it spans teams.
   first->dataBlock = second->dataBlock = hostageData;
   EXPECT_EQ(ask("haveHostagesLeftZone()"), "0");
   first->leftHostageZone = true;
   EXPECT_EQ(ask("haveHostagesLeftZone()"), "1");
   second->leftHostageZone = true;
   EXPECT_EQ(ask("haveHostagesLeftZone()"), "2");
   first->dataBlock = second->dataBlock = datablock;
   hostageData->deleteObject();
}
} // namespace
