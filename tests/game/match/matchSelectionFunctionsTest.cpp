/*
 * Drives unit selection and plan cutting through script calls and reads the results from the
 * shared PlanEditor. The fixture names the manager, resets the editor and defines a script
 * callback that stores its arguments in globals, which shows what scripts are told about a
 * selection. Tests place units with small plans, select them by id or number and compare the
 * editor's selection; one test asks canSelectUnit directly, row by row.
 */
#include "game/gameVariables.h"
#include "game/match/matchFixture.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayerData.h"
#include "support/testSupport.h"

#include <string>

using GameTest::MatchLevelFixture;

namespace
{
class SelectionFunctions : public MatchLevelFixture
{
protected:
   // The base runs first because it provides the manager and datablock used here. The editor
   // outlives each test, so it is reset at both ends.
   void SetUp() override
   {
      MatchLevelFixture::SetUp();
      manager->assignName("Match");
      PlanEditor::get().reset();
      datablock->displayName = gInternTable->intern("Walker");
      // Joins the five arguments with spaces into $selected and notes canOnlySelectPlayer as it
      // stands during the callback, which can't be seen once the selecting call has returned.
      run("function scriptPlayerSelected(%n, %name, %mine, %prevN, %prevTeam) {"
          "$selected = %n SPC %name SPC %mine SPC %prevN SPC %prevTeam;"
          "$onlyDuringSelection = Match.canOnlySelectPlayer; }");
   }
   void TearDown() override
   {
      PlanEditor::get().reset();
      MatchLevelFixture::TearDown();
   }
   // Gives the unit a plan that starts at its position and makes it current, since the selection
   // and cutting checks read the current plan.
   GamePlayer* unitWithPlan(S32 id, S32 team, const Point2F& at)
   {
      GamePlayer* unit = addUnit(id, team, at);
      unit->plans.addPlanForUnit(GameTest::stayMoveStayPlan(at, at + Point2F(200, 0)), id);
      unit->setCurrentPlan(0);
      return unit;
   }
   static S32 selectedId() { return PlanEditor::get().selected.unitId; }
};

TEST_F(SelectionFunctions, SelectingUnitsTellsTheScripts)
{
   unitWithPlan(1, 2, Point2F(100, 100));
   GamePlayer* mine = unitWithPlan(2, 1, Point2F(200, 100));
   unitWithPlan(3, 1, Point2F(300, 100));

   // Unit 1 is on team 2 and is passed over. Units 2 and 3 both qualify, and the first is taken.
   run("selectOneOfMyUnits();");
   EXPECT_EQ(selectedId(), 2);
   EXPECT_EQ(PlanEditor::get().selected.getPlan(), mine->plans.getCurrentPlan());
   // The datablock's name as interned (any letter case).
   EXPECT_EQ(VL2Test::lowerCase(Con::readVariable("$selected")), "1 walker 1 -1 -1");
   run("selectPlayerById(1);");
   // The callback's first field is the number within the team, not the id: unit 2 was reported as
   // 1. Now "1 walker 0 1 1" reads as number 1, not mine, previously number 1 of team 1.
   EXPECT_EQ(selectedId(), 1);
   EXPECT_EQ(VL2Test::lowerCase(Con::readVariable("$selected")), "1 walker 0 1 1");
   // No unit has id 99, so the earlier selection stays.
   run("selectPlayerById(99);");
   EXPECT_EQ(selectedId(), 1);

   // In the tutorial the one-unit limit is lifted while the unit is selected, then restored.
   gcmIsTutorial = true;
   // 3 is a real limit and -1 means none. Both must read -1 in the callback and come back
   // unchanged afterwards.
   for (S32 only : {3, -1})
   {
      manager->canOnlySelectPlayer = only;
      run("selectPlayerById(3);");
      EXPECT_EQ(selectedId(), 3);
      EXPECT_EQ(Con::readVariable("$onlyDuringSelection"), std::string("-1"));
      EXPECT_EQ(manager->canOnlySelectPlayer, only);
   }
   gcmIsTutorial = false;
   manager->canOnlySelectPlayer = -1;

   // With the first waypoint: the selection points at the plan's first edge, unconfined.
   PlanEditor::get().confineToAfterBoundary = true;
   run("selectPlayerByIdAndFirstWP(2);");
   const PlanSelection& selection = PlanEditor::get().selected;
   EXPECT_EQ(selection.unitId, 2);
   EXPECT_EQ(selection.edge, mine->plans.getCurrentPlan()->edges[0]);
   EXPECT_EQ(selection.time, 0.0f);
   EXPECT_EQ(selection.percent, -1.0f);
   EXPECT_FALSE(PlanEditor::get().confineToAfterBoundary);
}

// Only living units of the own team that are neither side units nor friendly AI are numbered. That
// leaves 1 and 6, so number 2 is unit 6.
TEST_F(SelectionFunctions, UnitsByTheirNumberInTheTeam)
{
   unitWithPlan(1, 1, Point2F(100, 100));
   unitWithPlan(2, 2, Point2F(100, 200));
   unitWithPlan(3, 1, Point2F(100, 300))->sideStatus = 1;
   unitWithPlan(4, 1, Point2F(100, 400))->friendlyAI = true;
   unitWithPlan(5, 1, Point2F(100, 500))->alive = false;
   unitWithPlan(6, 1, Point2F(100, 600));
   const struct
   {
      const char* number;
      // Order matters: "2" selects unit 6, and the numbers 3, 0 and -1 match nobody and must leave
      // it selected.
      S32 selected;
   } cases[] = {{"1", 1}, {"2", 6}, {"3", 6}, {"0", 6}, {"-1", 6}};
   for (const auto& c : cases)
   {
      run(std::string("selectUnitByNumber(") + c.number + ");");
      EXPECT_EQ(selectedId(), c.selected) << c.number;
   }
}

// One unit is reshaped for each row and put to canSelectUnit. The editor lifts the refusal for
// deactivated units and for team 3, but not for dead ones or when another unit is the only one
// allowed.
TEST_F(SelectionFunctions, WhoMayBeSelected)
{
   GamePlayer* unit = addUnit(7, 1, Point2F(100, 100));
   GamePlayerData* cantSelect = new GamePlayerData();
   cantSelect->cantSelect = true;
   const struct
   {
      const char* what;
      S32 team;
      bool alive, deactivated, side, friendlyAI, aware, cantSelect;
      // The id of the one unit that may be selected, or -1 for no limit; the unit under test is 7,
      // so 8 shuts it out.
      S32 onlyUnit;
      bool editor, selectable;
   } cases[] = {
       {"own unit", 1, true, false, false, false, true, false, -1, false, true},
       {"dead", 1, false, false, false, false, true, false, -1, true, false},
       {"another unit is the only one", 1, true, false, false, false, true, false, 8, true, false},
       {"the only one", 1, true, false, false, false, true, false, 7, false, true},
       {"deactivated", 1, true, true, false, false, true, false, -1, false, false},
       {"deactivated in the editor", 1, true, true, false, false, true, false, -1, true, true},
       {"datablock says no", 1, true, false, false, false, true, true, -1, false, false},
       {"team 3", 3, true, false, false, false, true, false, -1, false, false},
       {"team 3 in the editor", 3, true, false, false, false, true, false, -1, true, true},
       {"own side unit", 1, true, false, true, false, true, false, -1, false, false},
       {"own friendly AI", 1, true, false, false, true, true, false, -1, false, false},
       {"enemy", 2, true, false, false, false, true, false, -1, false, true},
       {"enemy side unit, aware", 2, true, false, true, false, true, false, -1, false, true},
       {"enemy side unit, unaware", 2, true, false, true, false, false, false, -1, false, false},
   };
   // With this global on, an enemy side unit can be selected only while aware, as the last two
   // rows show. The old value is kept for restoring.
   const bool seeUnaware = gcmSeeSideunitPlansWhileUnaware;
   gcmSeeSideunitPlansWhileUnaware = true;
   for (const auto& c : cases)
   {
      // Every varying field is written for each row, so nothing carries over from the row before.
      unit->team = c.team;
      unit->alive = c.alive;
      unit->deactivated = c.deactivated;
      unit->sideStatus = c.side ? 1 : 0;
      unit->friendlyAI = c.friendlyAI;
      unit->aware = c.aware;
      unit->dataBlock = c.cantSelect ? cantSelect : datablock;
      manager->canOnlySelectPlayer = c.onlyUnit;
      manager->mInEditor = c.editor;
      EXPECT_EQ(PlanEditor::canSelectUnit(unit), c.selectable) << c.what;
   }
   gcmSeeSideunitPlansWhileUnaware = seeUnaware;
   manager->canOnlySelectPlayer = -1;
   manager->mInEditor = false;
   // The unit must let go of the temporary datablock before it is deleted, or it would keep a
   // dangling pointer.
   unit->dataBlock = datablock;
   delete cantSelect;
}

TEST_F(SelectionFunctions, CuttingThePlanAndTheEditorsFlags)
{
   GamePlayer* unit = unitWithPlan(1, 1, Point2F(100, 100));
   Plan* plan = unit->plans.getCurrentPlan();
   // Fatal, because the later counts mean nothing unless the plan starts with three edges.
   ASSERT_EQ(plan->edges.size(), 3u);
   run("cutOffAtEI();"); // nothing selected
   EXPECT_EQ(plan->edges.size(), 3u);
   run("selectPlayerById(1);");
   // Execution stands on edge 0, so the cut keeps that edge and drops the two after it: 3 becomes
   // 1.
   unit->plans.getCurrentExecInfo()->currentEdgeID = 0;
   run("cutOffAtEI();");
   EXPECT_EQ(plan->edges.size(), 1u);

   // The call returns the state after the flip, so two calls give 1 and then 0.
   EXPECT_EQ(eval("tutFlipSelTimeHandle();"), "1");
   EXPECT_TRUE(PlanEditor::get().selectedTimeHandle);
   EXPECT_EQ(eval("tutFlipSelTimeHandle();"), "0");

   // The first function sets ping 0 and the second ping 1. The shown flag may be written as true
   // or 1, and coordinates may be negative or fractional.
   run("setCoopPingLocation(true, 5, 6); setCoopPingLocation2(1, -7, 8.5);");
   EXPECT_TRUE(PlanEditor::get().coopPings[0].shown);
   EXPECT_EQ(PlanEditor::get().coopPings[0].position, Point2F(5, 6));
   EXPECT_TRUE(PlanEditor::get().coopPings[1].shown);
   EXPECT_EQ(PlanEditor::get().coopPings[1].position, Point2F(-7, 8.5f));
   run("setCoopPingLocation(false, 0, 0); setCoopPingLocation2(false, 0, 0);");
   EXPECT_FALSE(PlanEditor::get().coopPings[0].shown);
   EXPECT_FALSE(PlanEditor::get().coopPings[1].shown);
}
} // namespace
