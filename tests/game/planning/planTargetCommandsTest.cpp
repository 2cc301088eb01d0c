// The order commands that name something: a point, an enemy under a point, a trigger, a signal, a
// unit name or a panel. Each row runs commands on a selected stay and compares the orders it left,
// the console lines and the script callbacks; the enemy pick's ties come from the planning screen's
// own generator.

#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/planTestSupport.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "math/mRandom.h"
#include "platform/platform.h"
#include "support/testSupport.h"

#include <functional>

using namespace PlanTest;

namespace
{
// Runs order commands as console script, mostly on a plan with a single stay, and compares the
// order types left in the plan with those expected. SetUp defines the script callbacks as
// functions that append their name and argument to $editorLog, and log() reads and empties that
// text. Before a new case, clearPlan() and then select() bring back one empty stay, selected at
// its middle. The switches live in the match, the datablock, a global and a script variable, so
// restoreSwitches() has to reset them between cases and at the end.
class PlanTargetCommands : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      unit = addUnit(1, 1, Point2F(100, 100));
      enemy = addUnit(2, 2, Point2F(350, 100));
      // The stay lasts 1000, so the time 500 that select() sets lies inside it and not on a
      // waypoint.
      plan = givePlan(unit, {timeEdge(Point2F(100, 100), 1000.0f)});
      encounter = new Encounter();
      manager->setEncounter(encounter);
      encounter->triggers.push_back(new GameTrigger("zoneA", RectF(0, 0, 50, 50)));
      Con::evaluateScript("$editorLog = \"\";");
      // Each callback logs its name, its first argument in brackets and a blank. A call without an
      // argument therefore reads "tawExistingError() ", the form the expected texts use.
      for (const char* name : {"citStepCall", "tawNotBaseError", "tawExistingError", "tawPPError",
                               "tutAddedIgnoreOrder", "tutAddedMAOOrder", "scriptOnAddWaypointFailed"})
         Con::evaluateScript((std::string("function ") + name + "(%a) { $editorLog = $editorLog @ \"" + name +
                              "(\" @ %a @ \") \"; }")
                                 .c_str());
   }
   // The switches go back while the match and the datablock still exist. The match lets go of the
   // encounter before the test drops its own reference, and the base fixture comes last because it
   // takes down what the lines above still use.
   void TearDown() override
   {
      restoreSwitches();
      manager->setEncounter(nullptr);
      encounter = nullptr;
      PlanFixture::TearDown();
   }
   // Called before each table row as well as from TearDown. It does not touch the encounter's
   // triggers: one that a row adds stays for the rows after it.
   void restoreSwitches()
   {
      manager->disableMostOrders = false;
      manager->mInEditor = false;
      manager->inTutorial = false;
      manager->turnStartTime = 0.0f;
      manager->setDisplayTime(0.0f);
      // A global and not a member of the match, so a new fixture would not reset it; the same
      // holds for the script variable below.
      gcmIsTutorial = false;
      datablock->isHostage = datablock->useFocusAim = datablock->canIndirectFire = false;
      Con::evaluateScript("$tutAllowIgnore = 0;");
   }
   // Selects the stay at time 500 with no stack or order chosen. The plan needs at least one edge,
   // and the reset comes first so that nothing of an earlier selection is left over.
   void select()
   {
      PlanEditor& editor = PlanEditor::get();
      editor.reset();
      editor.selected.unitId = unit->id;
      editor.selected.setPlan(plan);
      editor.selected.edge = plan->edges[0];
      editor.selected.time = 500.0f;
      editor.selected.percent = -1.0f;
   }
   void clearPlan()
   {
      // The selection may still point at a stack or order freed below, so it is dropped before
      // anything is deleted.
      PlanEditor::get().reset();
      // The first edge has to survive, because select() and the tests index it without a check.
      while (plan->edges.size() > 1)
         plan->removeLastWaypoint();
      // Clearing the list alone would drop the pointers and leak the stacks, so each is deleted
      // first.
      for (OrderStack* stack : plan->edges[0]->stacks)
         delete stack;
      plan->edges[0]->stacks.clear();
   }
   /// The order types of the plan, in plan order.
   std::vector<S32> types() const
   {
      // Flattens edges, then stacks, then orders. Two orders in one stack and the same two in
      // separate stacks give the same list, so tests that care about stacks check them on their
      // own.
      std::vector<S32> found;
      for (const PlanEdge* edge : plan->edges)
         for (const OrderStack* stack : edge->stacks)
            for (const Order* order : stack->orders)
               found.push_back(order->type);
      return found;
   }
   // Skips empty stacks and gives null when the plan holds no order; the callers assert types()
   // first, so that they never cast and read a null.
   Order* firstOrder() const
   {
      for (const PlanEdge* edge : plan->edges)
         for (const OrderStack* stack : edge->stacks)
            if (!stack->orders.empty())
               return stack->orders[0];
      return nullptr;
   }
   static std::string log()
   {
      // Copied into a string before the variable is emptied. Emptying it here means each row sees
      // its own callbacks and not those of the row before.
      std::string text = Con::evaluateScript("return $editorLog;");
      Con::evaluateScript("$editorLog = \"\";");
      return text;
   }

   GamePlayer* unit = nullptr;
   GamePlayer* enemy = nullptr;
   Plan* plan = nullptr;
   StrongRefPtr<Encounter> encounter;
};

TEST_F(PlanTargetCommands, EachCommandBuildsItsOrderOrSaysWhy)
{
   // The order types and the callbacks are compared exactly, so an empty list or text asserts that
   // nothing was added or called. The console line is looser: null means no check at all, not that
   // the console stayed silent.
   struct Row
   {
      const char* what;
      std::function<void()> setUp;
      const char* command;
      std::vector<S32> want;
      const char* line; // a console line the command prints, or null
      const char* callbacks;
   };
   // The order of the rows matters, because triggers added by one stay in the encounter. The row
   // inside the move-aim zone uses the trigger the row before it added, with (10, 20) inside the
   // 50 by 50 square and (100, 20) outside. The last row likewise needs the ignore zone of its
   // predecessor, which spans 300 to 400 by 50 to 150 and so holds the enemy at (350, 100).
   const Row rows[] = {
       {"a point order", [] {}, "addCheckLocationOrder(10, 20);", {OT_CheckLocationOrder}, nullptr, ""},
       {"the third argument is required", [] {}, "addCheckLocationOrder2(10, 20);", {}, nullptr, ""},
       {"and ignored", [] {}, "addCheckLocationOrder2(10, 20, 0);", {OT_CheckLocationOrder2}, nullptr, ""},
       {"move-aim without focus aim", [] {}, "addMoveAimOrder(10, 20, 0);", {OT_MoveAimOrder3}, nullptr, ""},
       {"move-aim with focus aim",
        [this] { datablock->useFocusAim = true; },
        "addMoveAimOrder(10, 20, \"x\");",
        {OT_MoveAimFocusOrder},
        nullptr,
        ""},
       // In the editor, where the match's guard lets a hostage's plan be edited at all.
       {"a hostage checks no location",
        [this]
        {
           // Both are set because the editor flag is what lets the command get as far as the
           // hostage rule; without it the plan could be refused for another reason and the row
           // would prove nothing.
           manager->mInEditor = true;
           datablock->isHostage = true;
        },
        "addCheckLocationOrder(10, 20); addMoveAimOrder(10, 20, 0); addMoveAimDirectionOrder(1, 0);",
        {},
        nullptr,
        ""},
       {"a point that is not a number",
        [] {},
        "addFocusAimOrder(\"nan\", 20);",
        {},
        "addFocusAimOrder - the point nan 20 is not a finite number",
        ""},
       {"the tutorial's move-aim zone, outside",
        [this]
        {
           manager->inTutorial = true;
           encounter->triggers.push_back(new GameTrigger("TutCreateMAOIn", RectF(0, 0, 50, 50)));
        },
        "addMoveAimOrder(100, 20, 0);",
        {},
        nullptr,
        ""},
       {"the tutorial's move-aim zone, inside",
        [this] { manager->inTutorial = true; },
        "addMoveAimOrder(10, 20, 0);",
        {OT_MoveAimOrder3},
        nullptr,
        "tutAddedMAOOrder() "},
       {"an enemy under the point",
        [] {},
        "addTargetEnemyOrder(300, 100);",
        {OT_TargetEnemyOrder},
        nullptr,
        ""},
       {"no enemy near enough",
        [] {},
        "addUnprioritiseEnemyOrder(600, 100);",
        {},
        "addUnprioritiseEnemyOrder: no enemy found here 600.000000 100.000000",
        ""},
       {"the raw texts of the point",
        [] {},
        "cAttackEnemyHere(\"600.0\", \"1e2\");",
        {},
        "cAttackEnemyHere: no enemy found here 600.0 1e2",
        ""},
       {"an own unit is no enemy", [] {}, "addPrioritiseEnemyFirstOrder(100, 100);", {}, nullptr, ""},
       {"attack refused while orders are off",
        [this] { manager->disableMostOrders = true; },
        "cAttackEnemyHere(350, 100);",
        {},
        nullptr,
        ""},
       {"preparing to shoot ignores the switch",
        [this] { manager->disableMostOrders = true; },
        "cPrepareShootEnemy(350, 100);",
        {OT_PrioritiseEnemyOrder},
        nullptr,
        ""},
       {"ignore is lifted by its variable",
        [this]
        {
           // The switch alone would refuse the order. The variable is set along with it, to show
           // that it overrides the switch for this command.
           manager->disableMostOrders = true;
           Con::evaluateScript("$tutAllowIgnore = 1;");
        },
        "addIgnoreEnemyOrder(350, 100);",
        {OT_IgnoreEnemyOrder},
        nullptr,
        ""},
       {"a known zone", [] {}, "addTargetZoneOrder(\"ZONEA\");", {OT_AddTargetZoneOrder}, nullptr, ""},
       {"an unknown zone, with two blanks",
        [] {},
        "addIgnoreZoneOrder(\"nowhere\");",
        {},
        "addIgnoreZoneOrder: could not find trigger  nowhere",
        ""},
       {"indirect fire needs the datablock's leave",
        [] {},
        "tryAddIndirectFireOrder(10, 20);",
        {},
        nullptr,
        ""},
       {"indirect fire",
        [this] { datablock->canIndirectFire = true; },
        "tryAddIndirectFireOrder(10, 20);",
        {OT_IndirectFireOrder},
        nullptr,
        ""},
       {"a signal", [] {}, "addTAWOrder(3, 1, 0);", {OT_TAWOrder}, nullptr, ""},
       {"a signal the plan waits for already",
        [] {},
        "addTAWOrder(3, 1, 0); addTAWOrder(3, 0, 1);",
        {OT_TAWOrder},
        nullptr,
        "tawExistingError() "},
       {"a signal without a selected unit",
        [this] { PlanEditor::get().selected.unitId = -1; },
        "addTAWOrder(3, 1, 0);",
        {},
        nullptr,
        "tawNotBaseError() "},
       {"a signal after the turn start without its snapshot",
        [this]
        {
           // The turn start and the displayed time are both 320 and no snapshot was added, so
           // there is no record of planned signals to refuse this one.
           manager->turnStartTime = 320.0f;
           manager->setDisplayTime(320.0f);
        },
        "addTAWOrder(3, 1, 0);",
        {OT_TAWOrder},
        nullptr,
        ""},
       {"commands that add nothing",
        [] {},
        "AddSplitOrder(\"a\"); addSetPESOrder(\"b\"); cAddSOSOrder(\"c\"); addCatchOrder();",
        {},
        nullptr,
        ""},
       {"the tutorial's ignore zone, outside the tutorial",
        [this] { encounter->triggers.push_back(new GameTrigger("IgnoreInTrig", RectF(300, 50, 100, 100))); },
        "addIgnoreEnemyOrder(350, 100);",
        {OT_IgnoreEnemyOrder},
        nullptr,
        ""},
       {"the tutorial's ignore zone holds the enemy",
        [this] { manager->inTutorial = true; },
        "addIgnoreEnemyOrder(350, 100);",
        {OT_IgnoreEnemyOrder},
        nullptr,
        "tutAddedIgnoreOrder() "},
   };
   for (const Row& row : rows)
   {
      // The row's own set-up runs last of the four, since it changes what the others reset: one
      // row, for instance, sets the selected unit to -1, which select() would overwrite.
      restoreSwitches();
      clearPlan();
      select();
      row.setUp();
      // Opened after the set-up, so lines printed there cannot satisfy the check.
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript(row.command);
      EXPECT_EQ(types(), row.want) << row.what;
      if (row.line)
      {
         EXPECT_TRUE(capture.contains(row.line)) << row.what;
      }
      EXPECT_EQ(log(), row.callbacks) << row.what;
      // Checked for refused commands too: a refusal must not leave a half-built plan behind.
      EXPECT_EQ(plan->findMalformation(), nullptr) << row.what;
   }
}

TEST_F(PlanTargetCommands, TheOrdersCarryWhatTheArgumentsName)
{
   select();
   // Moves the selection from the middle of the stay to its start, the waypoint at (100, 100). The
   // direction is then 130 - 100 and 140 - 100, that is (30, 40); normalised it would be (0.6,
   // 0.8).
   PlanEditor::get().selected.time = 0.0f;
   Con::evaluateScript("addMoveAimDirectionOrder(130, 140);");
   ASSERT_EQ(types(), (std::vector<S32>{OT_MoveAimDirectionOrder}));
   EXPECT_EQ(static_cast<const MoveAimDirectionOrder*>(firstOrder())->direction, Point2F(30, 40))
       << "measured from the selected waypoint, not normalised";

   clearPlan();
   select();
   // The point is 10 short of the enemy at 350, so the order must come from a search around the
   // point, and it holds the enemy's id.
   Con::evaluateScript("cTargetEnemyHere(340, 100);");
   ASSERT_EQ(types(), (std::vector<S32>{OT_TargetEnemyOrder}));
   EXPECT_EQ(static_cast<const TargetEnemyOrder*>(firstOrder())->enemyId, enemy->id);
   EXPECT_EQ(PlanEditor::get().selected.order, firstOrder());

   // "First" puts the enemy at the head of the priority list, "Next" after those already there.
   for (const auto& [command, position] : {std::pair{"addPrioritiseEnemyFirstOrder(340, 100);", 0},
                                           std::pair{"addPrioritiseEnemyNextOrder(340, 100);", 1}})
   {
      // Each command starts from an emptied plan, so the positions 0 and 1 come from the command
      // itself and not from an order the other one left.
      clearPlan();
      select();
      Con::evaluateScript(command);
      ASSERT_EQ(types(), (std::vector<S32>{OT_PrioritiseEnemyOrder})) << command;
      const PrioritiseEnemyOrder* prioritise = static_cast<const PrioritiseEnemyOrder*>(firstOrder());
      EXPECT_EQ(prioritise->enemyId, enemy->id) << command;
      EXPECT_EQ(prioritise->priority, position) << command;
   }

   // The spawner's texts go only where their flags are set; its first three arguments are reordered.
   clearPlan();
   select();
   // The last six arguments are three pairs of a flag and a text. 0 with "act" leaves the
   // activation zone null, 1 with "deact" stores the text, and "nan" with "occ" stores it as well.
   Con::evaluateScript(
       "addSpawnerOrder(4, 2, \"planWalker\", 1, 100, 200, 0, \"act\", 1, \"deact\", \"nan\", "
       "\"occ\");");
   ASSERT_EQ(types(), (std::vector<S32>{OT_SpawnerOrder}));
   const SpawnerOrder* spawner = static_cast<const SpawnerOrder*>(firstOrder());
   EXPECT_EQ(spawner->spawnNumber, 4);
   EXPECT_EQ(spawner->team, 2);
   EXPECT_STREQ(spawner->datablockName, "planWalker");
   EXPECT_EQ(spawner->activationZone, nullptr);
   EXPECT_STREQ(spawner->deactivationZone, "deact");
   EXPECT_STREQ(spawner->occupancyZone, "occ") << "a flag reading as not-a-number counts as set";
}

TEST_F(PlanTargetCommands, IndirectFireAfterTheLastOrderFollowsTheWholeStack)
{
   // A stack of two orders with its first selected: the plain operation puts the fire after the
   // selected order, the after-last one at the end of the stack.
   for (bool afterLast : {false, true})
   {
      clearPlan();
      select();
      PlanEditor& editor = PlanEditor::get();
      // Both orders are added at the same selected time, so they share one stack, which the
      // assertion below confirms before the stack is indexed.
      Con::evaluateScript("addCheckLocationOrder(10, 20); addCheckLocationOrder2(30, 40, 0);");
      OrderStack* stack = plan->edges[0]->stacks[0];
      ASSERT_EQ(stack->orders.size(), 2u);
      // Adding an order moves the selection to it, so the first one is selected again by hand.
      // With the last order selected, both operations would give the same result and the test
      // could not tell them apart.
      editor.selected.stack = stack;
      editor.selected.order = stack->orders[0];
      EXPECT_TRUE(afterLast ? editor.addIndirectFireOrderAfterLast(Point2F(50, 60))
                            : editor.addIndirectFireOrder(Point2F(50, 60)));
      // With the first of two orders selected, the plain operation gives location, fire, location
      // 2, and the after-last one gives location, location 2, fire.
      const std::vector<S32> want =
          afterLast ? std::vector<S32>{OT_CheckLocationOrder, OT_CheckLocationOrder2, OT_IndirectFireOrder}
                    : std::vector<S32>{OT_CheckLocationOrder, OT_IndirectFireOrder, OT_CheckLocationOrder2};
      EXPECT_EQ(types(), want) << afterLast;
      EXPECT_EQ(editor.selected.order->type, OT_IndirectFireOrder) << "the new order is selected";
   }
   // Refused by the tutorial's switch, the selection stays where it was.
   clearPlan();
   select();
   PlanEditor& editor = PlanEditor::get();
   Con::evaluateScript("addCheckLocationOrder(10, 20); addCheckLocationOrder2(30, 40, 0);");
   OrderStack* stack = plan->edges[0]->stacks[0];
   editor.selected.stack = stack;
   editor.selected.order = stack->orders[0];
   // Switched on after the two orders are in, so the refusal concerns the fire alone.
   manager->disableMostOrders = true;
   EXPECT_FALSE(editor.addIndirectFireOrderAfterLast(Point2F(50, 60)));
   // The after-last operation has to look past the selected order to the stack's end; a refusal
   // must not leave the selection there.
   EXPECT_EQ(editor.selected.order, stack->orders[0]);
   EXPECT_EQ(stack->orders.size(), 2u);
   manager->disableMostOrders = false;
}

TEST_F(PlanTargetCommands, PreparingToShootGoesBackToWhereTheEnemyCannotSee)
{
   // Waypoints at 100, 200 and 300 along y = 100; a wall hides the first two from the enemy at 350.
   plan->edges[0]->asPlanTimeEdge()->duration = 0.0f;
   // Each added waypoint brings a walk and a stay, so the stays have the even indices: 0 at x =
   // 100, 2 at 200 and 4 at 300.
   plan->addWaypoint(Point2F(200, 100), 0.0f);
   plan->addWaypoint(Point2F(300, 100), 0.0f);
   // The box spans x from 240 to 250 and y from 0 to 300. It crosses the line y = 100 between the
   // second and third waypoints, which leaves 300 in the enemy's view.
   state->terrain->walls.push_back(GameTest::makeBoxWall(240, 0, 10, 300));
   enemy->setPosition(Point2F(350, 100));
   PlanEditor& editor = PlanEditor::get();
   select();
   editor.selected.edge = plan->edges[4];
   // A copy, taken before the command, so that the comparison below covers the whole selection and
   // not just its edge.
   const PlanSelection before = editor.selected;
   Con::evaluateScript("cPrepareShootEnemy(350, 100);");
   // Going back from edge 4, the waypoint at 300 is in view and the one at 200 is hidden, so the
   // order lands on edge 2. The one at 100 is hidden too, but lies further back.
   ASSERT_EQ(plan->edges[2]->stacks.size(), 1u) << "the nearest waypoint the enemy cannot see";
   EXPECT_EQ(plan->edges[2]->stacks[0]->orders[0]->type, OT_PrioritiseEnemyOrder);
   EXPECT_TRUE(editor.selected == before) << "the selection stays";

   // From the first edge the order goes there without a sight test.
   editor.selected.edge = plan->edges[0];
   // There is no earlier waypoint to fall back to, so the order stays on the selected edge.
   Con::evaluateScript("cPrepareShootEnemy(350, 100);");
   EXPECT_EQ(plan->edges[0]->stacks.size(), 1u);
   state->terrain->clearWalls();
}

TEST_F(PlanTargetCommands, ASignalTheSidePlannedByTheTurnStartIsRefused)
{
   // Snapshots: one at the turn start itself (not after it), the first after it, and a later one.
   const struct
   {
      // With the turn start at 320, the snapshot that counts is the one at 640, the first strictly
      // after it. There the unit's side holds 5 and the other side 3. Signal 3 is thus accepted,
      // although the own side holds it at 320 and 960, and signal 5 is refused. Reading a wrong
      // snapshot or the wrong side would swap an answer.
      F32 time;
      S32 ownSignal;
      S32 otherSideSignal;
   } snapshots[] = {{320.0f, 3, 0}, {640.0f, 5, 3}, {960.0f, 3, 0}};
   for (const auto& taken : snapshots)
   {
      StrongRefPtr<TurnState> copy(new TurnState());
      TurnSignalRecord own;
      own.signal = taken.ownSignal;
      // The lists are indexed by team: 1 is the selected unit's side, 2 the enemy's.
      copy->signalCounts[1].push_back(own);
      TurnSignalRecord other;
      other.signal = taken.otherSideSignal;
      copy->signalCounts[2].push_back(other);
      manager->addTurnStartSnapshot(copy, taken.time);
   }
   const struct
   {
      const char* what;
      bool inEditor;
      const char* command;
      std::vector<S32> want;
      const char* callbacks;
   } rows[] = {
       {"a signal only other snapshots or the other side hold",
        false,
        "addTAWOrder(3, 1, 0);",
        {OT_TAWOrder},
        ""},
       {"the side planned it by the turn start", false, "addTAWOrder(5, 1, 0);", {}, "tawPPError() "},
       {"the match editor does not ask", true, "addTAWOrder(5, 1, 0);", {OT_TAWOrder}, ""},
   };
   for (const auto& row : rows)
   {
      restoreSwitches();
      clearPlan();
      select();
      // Set again for each row, because restoreSwitches() has just put both times back to 0.
      manager->turnStartTime = 320.0f;
      manager->setDisplayTime(320.0f);
      manager->mInEditor = row.inEditor;
      Con::evaluateScript(row.command);
      EXPECT_EQ(types(), row.want) << row.what;
      EXPECT_EQ(log(), row.callbacks) << row.what;
   }
}

TEST_F(PlanTargetCommands, APanelWithinFortyUnitsIsHacked)
{
   Panel* panel = new Panel();
   panel->setPosition(Point2F(400, 300));
   state->objects.push_back(panel);
   select();
   // The end of the stay, which lasts 1000.
   PlanEditor::get().selected.time = 1000.0f;
   // The limit is exclusive: the panel is at (400, 300), so y = 340 is exactly 40 away and
   // refused, while 339 is 39 away and accepted. The refusal must also leave the plan at its
   // single edge.
   EXPECT_EQ(Con::evaluateScript("return tryHackPanelHere(400, 340);"), std::string("0")) << "40 is too far";
   EXPECT_EQ(plan->edges.size(), 1u);
   EXPECT_EQ(Con::evaluateScript("return tryHackPanelHere(400, 339);"), std::string("1"));
   // The stay has gained a walk and a new stay. The waypoint sits at the point given, not at the
   // panel's own position.
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->edges[2]->start.position, Point2F(400, 339));
   EXPECT_EQ(types(), (std::vector<S32>{OT_HackPanelOrder}));

   // A unit's plan selected without a waypoint of it: the panel's waypoint ends the plan all the same.
   clearPlan();
   select();
   // With no edge selected, the command has to find the end of the plan by itself; the point is 10
   // from the panel, well within reach.
   PlanEditor::get().selected.edge = nullptr;
   PlanEditor::get().selected.time = 1000.0f;
   EXPECT_EQ(Con::evaluateScript("return tryHackPanelHere(410, 300);"), std::string("1"));
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->edges[2]->start.position, Point2F(410, 300));
   EXPECT_EQ(types(), (std::vector<S32>{OT_HackPanelOrder}));
   manager->disableMostOrders = true;
   EXPECT_EQ(Con::evaluateScript("return tryHackPanelHere(410, 300);"), std::string("0"))
       << "refused while most orders are off";
}

TEST_F(PlanTargetCommands, UnitPicksAndTheirTies)
{
   // findUnitNear: within 20 units, the first of equals.
   GamePlayer* near = addUnit(3, 1, Point2F(120, 100));
   // The radius includes its edge: (100, 120) is exactly 20 from the first unit and about 28.3
   // from the other. At 140 the second unit is 20 away, and at 140.5 it is half a unit too far.
   EXPECT_EQ(PlanEditor::findUnitNear(Point2F(100, 120), false), unit);
   EXPECT_EQ(PlanEditor::findUnitNear(Point2F(140, 100), false), near);
   EXPECT_EQ(PlanEditor::findUnitNear(Point2F(140.5f, 100), false), nullptr);
   // A dead unit is passed over even when the point lies right on it, so the pick falls to the
   // living one 20 away.
   near->alive = false;
   EXPECT_EQ(PlanEditor::findUnitNear(Point2F(120, 100), false), unit);

   // Two enemies at the same distance: the planning screen's generator decides, the platform's is
   // never drawn, and a reseeded generator decides alike.
   GamePlayer* twin = addUnit(4, 2, Point2F(350, 140));
   select();
   auto picks = []
   {
      std::string made;
      // Each pick becomes a letter, 'a' for unit 2 and 'b' for the twin, so that a run of 24 can
      // be compared as one text.
      for (S32 i = 0; i < 24; i++)
         made += PlanEditor::get().findEnemyNear(Point2F(350, 120))->id == 2 ? 'a' : 'b';
      return made;
   };
   // The first draw after the seed is noted and the seed set again. If any pick drew from the
   // platform's generator, its sequence would have moved on and the later draw would differ from
   // the noted one.
   Platform::setRandomSeed(7);
   const S32 platformDraw = Platform::randomIntBetween(0, 1 << 30);
   Platform::setRandomSeed(7);
   planningRandom().reseed(11);
   const std::string first = picks();
   EXPECT_EQ(Platform::randomIntBetween(0, 1 << 30), platformDraw);
   // Both letters must occur, or the tie would be settled by list order and not by the generator.
   EXPECT_NE(first.find('a'), std::string::npos);
   EXPECT_NE(first.find('b'), std::string::npos);
   planningRandom().reseed(11);
   EXPECT_EQ(picks(), first);
   // Without a selected unit the active team's enemies count.
   PlanEditor::get().selected.reset();
   // Seen from team 2, the enemies are team 1, so the living unit at (100, 100), 10 away, is
   // found. The team is set back before the script checks below, which look for team 2's units.
   manager->activeTeam = 2;
   EXPECT_EQ(PlanEditor::get().findEnemyNear(Point2F(100, 110)), unit);
   manager->activeTeam = 1;
   EXPECT_EQ(Con::evaluateScript("return isEnemyHere(350, 120);"), std::string("1"));
   EXPECT_EQ(Con::evaluateScript("return isEnemyHere(900, 900);"), std::string("0"));

   // The platform generator has been drawn from since, so it is seeded again before its first draw
   // can be compared with the noted one.
   Platform::setRandomSeed(7);
   planningRandom().reseed(5);
   const std::string id = Con::evaluateScript("return getRandomPlayerIdOnTeam(2);");
   // Either of the team's two units will do; the test fixes which ids are possible, not which one
   // the seed yields.
   EXPECT_TRUE(id == "2" || id == "4") << id;
   EXPECT_EQ(Platform::randomIntBetween(0, 1 << 30), platformDraw);
   // A team without units gives -1.
   EXPECT_EQ(Con::evaluateScript("return getRandomPlayerIdOnTeam(7);"), std::string("-1"));
   (void)twin;
}
} // namespace
