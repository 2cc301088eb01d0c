// A fixed-seed random walk over the planning commands with awkward arguments (not-a-number, -1,
// 10^9, a 600-character name) mixed with kills, unit and trigger deletions: nothing crashes or
// leaks, and after every step every plan of every unit is well formed.

#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
#include "game/plans/planTestSupport.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "math/mRandom.h"
#include "support/testSupport.h"

#include <algorithm>
#include <string>

using namespace PlanTest;

namespace
{
/// A stand-in of the plan's hit test that hits whatever the point's numbers name: any edge, stack
/// and order of the plan, or one the plan does not hold.
bool walkPick(Plan* plan, const Point2F& point, PlanSelection& out, const Vector<const PlanElementBase*>*,
              const PlanExecInfo*, bool)
{
   // The range test is written as a negated "inside" so that not-a-number, which fails every
   // comparison, is refused along with negative and infinite values. What passes is below a
   // million and converts to U32 without overflow.
   if (plan->edges.empty() || !(point.x >= 0.0f && point.x < 1.0e6f) ||
       !(point.y >= 0.0f && point.y < 1.0e6f))
      return false;
   const U32 x = U32(point.x), y = U32(point.y);
   out.setPlan(plan);
   // x chooses the edge and y how deep the hit goes: a remainder of 0 by 3 stops at the edge, 1
   // adds a stack, 2 also an order. Point (7, 5) on a plan of five edges hits edge 2. If that edge
   // has two stacks it takes stack 1, and if that stack has three orders, order 1.
   out.edge = plan->edges[x % plan->edges.size()];
   out.stack = nullptr;
   out.order = nullptr;
   if (!out.edge->stacks.empty() && y % 3 != 0)
   {
      out.stack = out.edge->stacks[y % out.edge->stacks.size()];
      if (!out.stack->orders.empty() && y % 3 == 2)
         out.order = out.stack->orders[x % out.stack->orders.size()];
   }
   // Both flags depend on y alone, so they also come up on hits that carry no order.
   out.aimHandle = y % 5 == 0;
   out.secondary = y % 7 == 0;
   return true;
}

// Builds a small world for the walk to act on: two triggers, a wall, a panel and four units in two
// teams, each with a minimal plan. The walk can leave the editor switch, the section mode and the
// selection in any state, so the teardown resets them all.
class PlanCommandWalk : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
      // The units start at y 400, outside both triggers. The second trigger lies within the 0 to
      // 1999 range of the random coordinates, so waypoints can land in it.
      encounter->triggers.push_back(new GameTrigger("zoneA", RectF(0, 0, 300, 300)));
      encounter->triggers.push_back(new GameTrigger("exitZone*2", RectF(1500, 1500, 300, 300)));
      state->terrain->walls.push_back(GameTest::makeBoxWall(600, 0, 40, 900));
      Panel* panel = new Panel();
      panel->setPosition(Point2F(800, 800));
      state->objects.push_back(panel);
      for (S32 id = 1; id <= 4; id++)
      {
         // Units 1 and 2 are team 1 at x 100 and 200, units 3 and 4 are team 2 at x 300 and 400.
         // Each starts with a single wait of length 0 where it stands.
         GamePlayer* unit = addUnit(id, id <= 2 ? 1 : 2, Point2F(F32(100 * id), 400));
         givePlan(unit, {timeEdge(unit->getPosition(), 0.0f)});
      }
      // Every callback the commands raise exists and does nothing.
      for (const char* name :
           {"scriptOnAddWaypointFailed", "scriptOnNewWaypoint", "citStepCall", "EdgesError",
            "tawNotBaseError", "tawExistingError", "tawPPError", "scriptPlayerSelected", "zoomToSelectedUnit",
            "addTriggerToList", "clearTriggerList", "MessageBoxOK", "updateUnitsOverlap", "hostageCheckFail",
            "updateDeployMessage", "drawDeployUnitsList", "onPlayerDeployChanged", "scriptSelectWPSoundHook"})
         Con::evaluateScript((std::string("function ") + name + "() {}").c_str());
   }
   void TearDown() override
   {
      // The hook is a global that outlives the test, so the usual pick function has to be put
      // back.
      gPlanElementPickHook = planElementPickFromDrawing;
      manager->mInEditor = false;
      manager->indivMode = false;
      manager->indivId = 0;
      PlanEditor::get().reset();
      // The manager lets go of the encounter before the fixture drops its own reference.
      manager->setEncounter(nullptr);
      encounter = nullptr;
      state->terrain->clearWalls();
      PlanFixture::TearDown();
   }

   StrongRefPtr<Encounter> encounter;
};

TEST_F(PlanCommandWalk, RandomCommandsKeepEveryPlanWellFormed)
{
   const std::string longName(600, 'n');
   const char* const numbers[] = {"nan", "-1", "1e9", "0", "150", "390", "1900", "-50", "inf", "abc"};
   // "exit" is a prefix of a real trigger name and "ZONE" differs from one in case and length. The
   // last entry points into longName, which must therefore live as long as this table.
   const char* const names[] = {"zoneA", "exit", "exitZone*2", "", "ZONE", longName.c_str()};
   // "%n" is a number, "%s" a name.
   const char* const commands[] = {
       "addDuckOrder();",
       "addWaitOrder(%n);",
       "addAccuracyOrder(%n);",
       "addCheckLocationOrder(%n, %n);",
       "addMoveAimOrder(%n, %n, 0);",
       "addMoveAimDirectionOrder(%n, %n);",
       "addSimpleAimOrder(%n, %n);",
       "addTargetEnemyOrder(%n, %n);",
       "cAttackEnemyHere(%n, %n);",
       "cPrepareShootEnemy(%n, %n);",
       "addIgnoreEnemyOrder(%n, %n);",
       "addIgnoreZoneOrder(%s);",
       "addTargetZoneOrder(%s);",
       "addScriptEvalOrder(%s);",
       "addSwapWithUnitOrder(%s);",
       "addTAWOrder(%n, 1, 0);",
       "tryHackPanelHere(%n, %n);",
       "deleteLastWaypoint();",
       "cClearThisPlan();",
       "deleteCurrentSelection();",
       "removeLastOrderAdded();",
       "moveSelectedOrderInStackUp();",
       "moveSelectedOrderInStackDown();",
       "incrementSelection(%n);",
       "increaseTimeHere();",
       "decreaseTimeHere();",
       "cToggleIndivMode();",
       "cNextIndivSection();",
       "cPrevIndivSection();",
       "cycleAllPlayers(%n);",
       "cyclePlayers2(%n);",
       "cycleSelectedPlayer(0);",
       "selectMyUnit();",
       "deselect();",
       "storeCurrentSelection();",
       "revertCurrentSelection();",
       "forceMouseOverLastTimeEdge();",
       "ctoolboxNextLayer();",
       "ctoolboxPrevLayer();",
       "ctoolboxPivot();",
       "ctoolboxAllLayers();",
       "toolboxSetOrders(%n);",
       "toolboxSetHandles(%n);",
       "planEditorDoTickers();",
       "printSelected();",
       "doCreateTrigger(%s, %n, %n, %n, %n);",
       "addTrigger(%n, %n, %n, %n, %s);",
       "cDeleteTrigger(%s, %n);",
       "cDeleteTriggerByPrefix(%s, %n);",
       "isCurrentPlanPosInExitZone();",
       "getLastWPOnSelectedPlan();",
       "hostageSanityCheck();",
       "wrongTeamSanityCheck();",
       "getNWaypointsAfterTBOOnSel();",
       "trySelectPlanElement(%n, %n, 0);",
       "getSelWPBeingDragged();",
       "startDeployingUnit();",
       "checkCanDropHere(%n, %n);",
       "c_doDeploySelectedUnitHere(%n, %n);",
       "c_cancelDeployingUnit();",
       "getSelectedUnitAIDetails();",
       "getSelectedUnitSelSplit();",
       "getSelectedUnitAmmoRemaining();",
       "getCameraPosOfPlayerWithIdRad(%n, %n);",
       "getNthMissionItemPosition(%n);",
       "haveHostagesLeftZone();",
       "printSelectedUnitPlans();",
       "getUnitSillyDetails(%n);",
       "printStateOfPlayerWithId(%n);",
       "simulateNoise(0, 0, %n);",
   };
   gPlanElementPickHook = walkPick;
   // The fixed seed makes a failing step come up again at the same number. Any added command or
   // extra draw shifts everything that follows it.
   MRandomLCG random(1);
   // The count must not be 0, since it is the divisor; picks from the unit list are therefore
   // guarded by a check that it is not empty.
   auto pick = [&random](U32 count) { return U32(random.next31() % count); };
   auto number = [&]() -> std::string
   {
      // One argument in three is a plain whole number from 0 to 1999, the rest come from the table
      // of awkward values.
      if (pick(3) == 0)
         return std::to_string(S32(pick(2000)));
      return numbers[pick(sizeof(numbers) / sizeof(numbers[0]))];
   };
   VL2Test::ConsoleCapture quiet;
   PlanEditor& editor = PlanEditor::get();
   U32 longestPlan = 0, mostOrders = 0;
   for (S32 step = 0; step < 3000; step++)
   {
      // Kills need a second draw of one in ten and unit deletions one of one in twenty, about 15
      // and 7 in the whole walk, so units last long enough to gather plans. When the second draw
      // fails, the step falls through to a random command.
      const U32 kind = pick(20);
      std::string done;
      if (kind == 0)
      {
         const Point2F point(F32(pick(2000)), F32(pick(2000)));
         editor.addWaypointWithPath(point);
         done = "addWaypointWithPath";
      }
      else if (kind == 1)
      {
         editor.addWaypoint(Point2F(F32(pick(2000)), F32(pick(2000))));
         done = "addWaypoint";
      }
      else if (kind == 2 && pick(10) == 0 && !state->units.empty())
      {
         GamePlayer* unit = state->units[pick(state->units.size())];
         if (unit->alive)
            manager->killUnit(unit, false, 0, nullptr, 0);
         done = "kill";
      }
      else if (kind == 3 && pick(20) == 0)
      {
         // The deletion runs with the editor switched on, and the switch ends up off even if an
         // earlier step had turned it on. The id may belong to a unit that is already gone.
         manager->mInEditor = true;
         Con::evaluateScript(
             (std::string("deleteUnitWithId(") + std::to_string(1 + S32(pick(4))) + ");").c_str());
         manager->mInEditor = false;
         done = "deleteUnitWithId";
      }
      else if (kind == 4)
      {
         // The switch stays this way for the following steps, so the commands are tried in both
         // modes.
         manager->mInEditor = !manager->mInEditor;
         done = "editor switch";
      }
      else
      {
         std::string command = commands[pick(sizeof(commands) / sizeof(commands[0]))];
         std::string text;
         // Placeholders are replaced one by one, so "addWaitOrder(%n);" may become
         // addWaitOrder("nan"). The extra increment skips the letter after the percent sign.
         for (size_t i = 0; i < command.size(); i++)
            if (command[i] == '%' && i + 1 < command.size() &&
                (command[i + 1] == 'n' || command[i + 1] == 's'))
            {
               // Arguments are quoted so that the command receives the odd text itself. The 6 is
               // the size of the names table and has to change with it.
               text += "\"" + (command[i + 1] == 'n' ? number() : std::string(names[pick(6)])) + "\"";
               i++;
            }
            else
               text += command[i];
         Con::evaluateScript(text.c_str());
         // The cut keeps the 600-character name from flooding a failure message.
         done = text.substr(0, 80);
      }
      // Commands and deletions can leave nothing selected, so about one step in eight tries to
      // select a living unit, which gives the plan commands something to work on.
      if (pick(8) == 0 && !state->units.empty())
      {
         GamePlayer* unit = state->units[pick(state->units.size())];
         if (unit->alive)
            editor.selectPlayer(unit);
      }
      // Deletions still pending are carried out before the checks, so damage they cause is
      // reported against the step that asked for them.
      manager->processDeleteList();
      for (const GamePlayer* unit : state->units)
         for (U32 p = 0; p < unit->plans.size(); p++)
         {
            // All plans of a unit are checked, not only the current one; an empty slot counts as
            // well formed. The assertion ends the walk at the first fault, which keeps the step
            // and command in the message close to the cause.
            const Plan* plan = unit->plans.getPlan(S32(p));
            const char* fault = plan ? plan->findMalformation() : nullptr;
            ASSERT_EQ(fault, nullptr) << "step " << step << " after " << done << ": " << fault;
         }
      PlanSelection& selected = editor.selected;
      const Plan* plan = selected.getPlan();
      if (plan && selected.edge)
      {
         // A command that removes an edge must also take it out of the selection. An edge that the
         // selected plan no longer holds is caught here before the next step uses it.
         ASSERT_GE(plan->indexOf(selected.edge), 0) << "step " << step << " after " << done;
      }
      for (const GamePlayer* unit : state->units)
         if (const Plan* current = unit->plans.getCurrentPlan())
         {
            // Each unit began with one edge, so a long plan can only come from waypoints that were
            // accepted.
            longestPlan = std::max<U32>(longestPlan, current->edges.size());
            U32 orders = 0;
            for (const PlanEdge* edge : current->edges)
               for (const OrderStack* stack : edge->stacks)
                  orders += stack->orders.size();
            mostOrders = std::max(mostOrders, orders);
         }
   }
   // The walk reached into the plans, not only their refusals.
   EXPECT_GT(longestPlan, 5u);
   EXPECT_GT(mostOrders, 3u);
   EXPECT_EQ(manager->getTurnState(), state.get()) << "the walk checked the running turn";
}
} // namespace
