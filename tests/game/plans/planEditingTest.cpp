/*
 * Checks editing operations on hand-built plans: changing waypoints and orders, searching and
 * printing, and moving targets by transform, mirror or drag. A plan is a chain of edges that
 * alternates stays (time edges) and walks (movement edges); an edge carries stacks of orders,
 * placed by time on a stay and by fraction on a walk. A typical test builds such a chain with the
 * helpers, makes one call and compares edges, stacks and order pointers. The plan editor, the turn
 * start time and the display hook are shared state, so tests that change them set them up first
 * and several put them back at the end.
 */
#include "console/scriptEval.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
// Runs script text and returns its result. A null result becomes an empty string, because building
// a std::string from a null pointer is undefined. The wait handle test uses it both to define a
// script function and to read a variable back.
std::string evalInPlanTest(const std::string& text)
{
   const char* result = Con::evaluateScript(text.c_str());
   return result ? result : "";
}

class PlanEditing : public PlanFixture
{
protected:
   /// A selection of the plan on the edge at a time (time edge) or fraction (movement edge).
   static PlanSelection at(Plan* plan, U32 edge, F32 place)
   {
      // The place is written to both time and percent, and the type of the edge decides which one
      // counts: 0.5 on a walk means half way, 200 on a stay means 200 ms. Stack and order stay
      // unset, so insertOrder has to find the stack from the place alone.
      PlanSelection selection;
      selection.setPlan(plan);
      selection.edge = plan->edges[edge];
      selection.time = place;
      selection.percent = place;
      return selection;
   }
};

TEST_F(PlanEditing, WaypointsAppendMovesAndStays)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->addWaypoint(Point2F(10, 10), 500.0f);
   ASSERT_EQ(plan->edges.size(), 1u);
   // The 500 passed with the first waypoint does not reach the edge. That waypoint makes a lone
   // stay of duration 0, while the second one keeps its 300.
   EXPECT_EQ(plan->edges[0]->asPlanTimeEdge()->duration, 0.0f);
   plan->addWaypoint(Point2F(50, 10), 300.0f);
   // A further waypoint adds two edges, the walk to it and the stay there: 1 + 2 = 3. The walk
   // starts where the previous stay stands, which keeps the chain connected.
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->edges[1]->getStartWaypoint().position, Point2F(10, 10));
   EXPECT_EQ(plan->edges[1]->getEndWaypoint().position, Point2F(50, 10));
   EXPECT_EQ(plan->edges[2]->asPlanTimeEdge()->duration, 300.0f);
   // Where the plan already ends nothing is added.
   plan->addWaypoint(Point2F(50, 10), 100.0f);
   EXPECT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->findMalformation(), nullptr);

   // Splits the walk from (10, 10) to (50, 10) into walk, stay, walk, so 3 edges become 5. The
   // second half is edge 3 and keeps the old end point.
   plan->insertWaypointInEdge(1, Point2F(30, 10));
   ASSERT_EQ(plan->edges.size(), 5u);
   EXPECT_EQ(plan->findMalformation(), nullptr);
   EXPECT_EQ(plan->edges[3]->getEndWaypoint().position, Point2F(50, 10));

   // Removing a waypoint takes the last stay and the walk leading to it, so the count falls by
   // two: 5, 3, 1.
   plan->removeLastWaypoint();
   EXPECT_EQ(plan->edges.size(), 3u);
   plan->removeLastWaypoint();
   EXPECT_EQ(plan->edges.size(), 1u);
   // With a single edge left there is no walk to take away. The call then keeps the edge, so the
   // plan still has its starting point, and clears the stacks on it.
   addStack(plan->edges[0], 0.0f, {new WaitOrder(1.0f)});
   plan->removeLastWaypoint();
   EXPECT_EQ(plan->edges.size(), 1u);
   EXPECT_TRUE(plan->edges[0]->stacks.empty());
}

namespace
{
// One recorded call of the display hook. The name is copied into a std::string, so the tests
// compare text and not table pointers.
struct PlayedEffect
{
   std::string name;
   S32 style;
   Point3F at;
};
// The lambda put into the hook captures nothing, so it reaches the test's vector through this
// pointer. It is null while no recorder lives.
std::vector<PlayedEffect>* gPlayedEffects = nullptr;

/// Records the effects the simulation asks the display to play, while it lives.
struct RecordPlayedEffects
{
   // Two recorders must not live at the same time: the inner one's destructor would put the outer
   // lambda back but leave gPlayedEffects null. The vector must outlive the recorder, since just
   // its address is kept.
   explicit RecordPlayedEffects(std::vector<PlayedEffect>& played)
       : saved(DedavudeZozoroz::smDisplay.playEffectAt)
   {
      gPlayedEffects = &played;
      DedavudeZozoroz::smDisplay.playEffectAt = [](DedavudeZozoroz&, StringTableEntry name, S32 style,
                                                   const Point3F& at) {
         gPlayedEffects->push_back({name, style, at});
      };
   }
   ~RecordPlayedEffects()
   {
      DedavudeZozoroz::smDisplay.playEffectAt = saved;
      gPlayedEffects = nullptr;
   }
   // Initialised before the constructor body overwrites the hook, so it holds the previous value.
   // Taking the type from the hook itself keeps the two in step if the signature changes.
   decltype(DedavudeZozoroz::smDisplay.playEffectAt) saved;
};
} // namespace

TEST_F(PlanEditing, NewWaypointOfAUnitInTheTurnFlashesItsEffect)
{
   // Declared before the recorder and therefore destroyed after it, so the hook never writes to a
   // dead vector.
   std::vector<PlayedEffect> played;
   RecordPlayedEffects recording(played);

   GamePlayer* unit = addUnit(7, 2, Point2F(10, 10));
   StrongRefPtr<Plan> plan = new Plan();
   // The plan knows its unit by id. The effect needs that id to lead to a unit of the running
   // turn, as the stray plan further down shows.
   plan->unitId = unit->id;
   plan->team = unit->team;
   // The first waypoint is where the unit starts: nothing was made there.
   plan->addWaypoint(Point2F(10, 10), 0.0f);
   EXPECT_TRUE(played.empty());
   plan->addWaypoint(Point2F(50, 20), 0.0f);
   ASSERT_EQ(played.size(), 1u);
   EXPECT_EQ(played[0].name, "WaypointCreatedFX");
   // The style must be the one displayStyle gives for this unit and plan, so the flash has the
   // same colour kind as the plan it belongs to.
   EXPECT_EQ(played[0].style, Plan::displayStyle(unit, plan.get(), 0));
   const Point3F ground = gameToWorldCoordFrom2D(Point2F(50, 20), true);
   // The effect stands at the waypoint's place in world coordinates, lifted 0.01 above the ground
   // height.
   EXPECT_FLOAT_EQ(played[0].at.x, ground.x);
   EXPECT_FLOAT_EQ(played[0].at.y, ground.y);
   EXPECT_FLOAT_EQ(played[0].at.z, ground.z + 0.01f);
   // Where the plan already ends nothing is made, so nothing flashes.
   plan->addWaypoint(Point2F(50, 20), 0.0f);
   EXPECT_EQ(played.size(), 1u);

   // A plan whose unit is not in the running turn adds its waypoints without an effect.
   StrongRefPtr<Plan> stray = new Plan();
   // No unit 99 was added to the turn. The second waypoint would flash for a known unit, yet the
   // count stays at 1.
   stray->unitId = 99;
   stray->addWaypoint(Point2F(0, 0), 0.0f);
   stray->addWaypoint(Point2F(30, 0), 0.0f);
   EXPECT_EQ(played.size(), 1u);
}

// A plan's colour kind: its unit's team (team 3 drawn as team 2) plus 0 for the selected plan of the
// selected unit, 20 for the selected unit's side, 10 otherwise.
TEST_F(PlanEditing, PlanColourKindsFollowTheTeamAndTheSelection)
{
   // Two units are on team 3 so that one can be selected while the plan of the other is asked
   // about. That is the case that gives the selected side's 20 without being the selected plan.
   GamePlayer* own = addUnit(1, 1, Point2F(10, 10));
   GamePlayer* civilian = addUnit(3, 3, Point2F(50, 10));
   GamePlayer* enemy = addUnit(2, 2, Point2F(90, 10));
   GamePlayer* other = addUnit(4, 3, Point2F(130, 10));
   Plan* ownPlan = givePlan(own, {timeEdge(Point2F(10, 10), 0.0f)});
   Plan* civilianPlan = givePlan(civilian, {timeEdge(Point2F(50, 10), 0.0f)});
   Plan* enemyPlan = givePlan(enemy, {timeEdge(Point2F(90, 10), 0.0f)});
   Plan* otherPlan = givePlan(other, {timeEdge(Point2F(130, 10), 0.0f)});
   PlanSelection& selected = PlanEditor::get().selected;
   // Worked from the rule above: a civilian on team 3 counts as 2, so it gives 10 + 2 = 12 with
   // nothing selected, 0 + 2 = 2 for its own selected plan, and 20 + 2 = 22 beside a selected team
   // mate. The enemy on team 2 gives 12 while a unit of team 1 is selected.
   const struct
   {
      const char* what;
      GamePlayer* selectedUnit;
      Plan* selectedPlan;
      GamePlayer* unit;
      Plan* plan;
      S32 kind;
   } rows[] = {
       {"nothing selected, civilian", nullptr, nullptr, civilian, civilianPlan, 12},
       {"nothing selected, own unit", nullptr, nullptr, own, ownPlan, 11},
       {"the selected civilian's plan", civilian, civilianPlan, civilian, civilianPlan, 2},
       {"a civilian beside the selected one", other, otherPlan, civilian, civilianPlan, 22},
       {"an enemy while the own unit is selected", own, ownPlan, enemy, enemyPlan, 12},
   };
   for (const auto& row : rows)
   {
      selected.unitId = row.selectedUnit ? row.selectedUnit->id : -1;
      selected.setPlan(row.selectedPlan);
      EXPECT_EQ(Plan::displayStyle(row.unit, row.plan, 0), row.kind) << row.what;
   }
   // The editor is a single shared object, so the selection is cleared and does not carry this
   // test's plan into what runs next.
   selected.unitId = -1;
   selected.setPlan(nullptr);
}

TEST_F(PlanEditing, OrdersJoinAStackAtTheSamePlaceOrMakeOne)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
   plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
   plan->edges.push_back(timeEdge(Point2F(100, 0), 0.0f));
   Order* a = new WaitOrder(1.0f);
   Order* b = new WaitOrder(2.0f);
   Order* c = new WaitOrder(3.0f);
   Order* d = new WaitOrder(4.0f);
   // Three insertions give two stacks: b at 100 goes in front of a's stack at 200, so stacks stay
   // sorted by time and not by the order of the calls, and c joins a because the times are equal.
   plan->insertOrder(a, at(plan, 0, 200.0f));
   plan->insertOrder(b, at(plan, 0, 100.0f));
   plan->insertOrder(c, at(plan, 0, 200.0f));
   // Emptied first, so that the check for null below proves that an insertion without an editor
   // argument leaves the record alone.
   PlanEditor::get().lastAddedOrder.reset();
   const PlanSelection placed = plan->insertOrder(d, at(plan, 1, 0.5f));
   PlanTimeEdge* stay = plan->edges[0]->asPlanTimeEdge();
   ASSERT_EQ(stay->stacks.size(), 2u);
   EXPECT_EQ(stay->stacks[0]->time, 100.0f);
   // A stack holds one kind of place. On a stay the percent is -1, on a walk the time is -1, which
   // marks the other field as unused.
   EXPECT_EQ(stay->stacks[0]->percent, -1.0f);
   EXPECT_EQ(ordersOf(stay->stacks[1]), (std::vector<Order*>{a, c}));
   ASSERT_EQ(plan->edges[1]->stacks.size(), 1u);
   EXPECT_EQ(plan->edges[1]->stacks[0]->percent, 0.5f);
   EXPECT_EQ(plan->edges[1]->stacks[0]->time, -1.0f);
   // The caller learns where the order went; the plan editor hears only of its own insertions.
   EXPECT_EQ(placed.order, d);
   EXPECT_EQ(placed.stack, plan->edges[1]->stacks[0]);
   EXPECT_EQ(PlanEditor::get().lastAddedOrder.order, nullptr);
   Order* g = new WaitOrder(7.0f);
   // Passing the editor as the last argument makes it record the new order and its stack in
   // lastAddedOrder. The place 0.75 lies behind the existing stack at 0.5, so a second stack is
   // made there.
   const PlanSelection edited = plan->insertOrder(g, at(plan, 1, 0.75f), -1, false, &PlanEditor::get());
   EXPECT_EQ(PlanEditor::get().lastAddedOrder.order, g);
   EXPECT_EQ(PlanEditor::get().lastAddedOrder.stack, edited.stack);
   EXPECT_EQ(edited.stack, plan->edges[1]->stacks[1]);
   PlanEditor::get().lastAddedOrder.reset();

   // Around a selected order: after it, before it when asked or below the limit.
   Order* e = new WaitOrder(5.0f);
   PlanSelection onA = at(plan, 0, 200.0f);
   // Naming the stack and the order changes the meaning of the insertion: it is now relative to a,
   // so e lands between a and c and not at the end of the stack.
   onA.stack = stay->stacks[1];
   onA.order = a;
   plan->insertOrder(e, onA);
   EXPECT_EQ(ordersOf(stay->stacks[1]), (std::vector<Order*>{a, e, c}));
   Order* f = new WaitOrder(6.0f);
   // With limit 1 the new order lands at index 0, in front of a, although the selection does not
   // ask for insertion before. The call without a limit put e behind a.
   plan->insertOrder(f, onA, 1);
   EXPECT_EQ(ordersOf(stay->stacks[1]), (std::vector<Order*>{f, a, e, c}));
   EXPECT_EQ(plan->findMalformation(), nullptr);
}

TEST_F(PlanEditing, AnOrderAddedToAFinishedPlanRuns)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   Plan* plan = givePlan(unit, {timeEdge(Point2F(100, 100), 64.0f)});
   addStack(plan->edges[0], 0.0f, {new RecordingOrder(&runLog, "first")});
   for (S32 tick = 0; tick < 3; tick++)
      step();
   ASSERT_TRUE(unit->plans.getCurrentExecInfo()->finishedPlan);
   // The end of the 64 ms stay lies behind the stack at 0 that has already run, so the new order
   // is still ahead of the execution cursor. The selection also carries the unit's id, as one made
   // in the editor would.
   PlanSelection end = at(plan, 0, 64.0f);
   end.unitId = unit->id;
   plan->insertOrder(new RecordingOrder(&runLog, "added"), end);
   // The insertion itself reopens the plan, before the next step. Without that, step() would find
   // the plan finished and pass the new order by. The log then shows that "first" did not run a
   // second time.
   EXPECT_FALSE(unit->plans.getCurrentExecInfo()->finishedPlan);
   step();
   EXPECT_EQ(runLog, (std::vector<std::string>{"first", "added"}));
}

// An order placed at the time or fraction of an existing stack: behind the stack's last turn
// boundary when asked (first without one, nowhere when it already stands behind a boundary that is
// not last), else first or last as the selection asks; a movement edge's stack always appends.
TEST_F(PlanEditing, AfterBoundaryInsertionGoesBehindTheBoundaryOrder)
{
   // The content of the stack before the insertion. What matters is whether a boundary is there
   // and whether it stands last.
   enum Layout
   {
      OtherOnly,
      OtherThenBoundary,
      BoundaryThenOther
   };
   // Read the expected lists as the stack from front to back. In the second row {boundary, other}
   // becomes {1, 0, 2}: directly behind the boundary, not at the end. The last row sets both flags
   // on a walk to show that neither has an effect there, so the order is appended.
   const struct
   {
      const char* what;
      bool moveEdge;
      bool afterBoundary;
      bool atFront;
      Layout layout;
      bool insertOther;          // the order put in is the stack's other order itself
      std::vector<S32> expected; // order kinds in the stack, 0 the new order, 1 boundary, 2 other
   } cases[] = {
       {"behind a last boundary", false, true, false, OtherThenBoundary, false, {2, 1, 0}},
       {"behind a boundary that is not last", false, true, false, BoundaryThenOther, false, {1, 0, 2}},
       {"first without a boundary", false, true, false, OtherOnly, false, {0, 2}},
       {"not again behind the boundary", false, true, false, BoundaryThenOther, true, {1, 2}},
       {"first when asked", false, false, true, OtherOnly, false, {0, 2}},
       {"last otherwise", false, false, false, OtherOnly, false, {2, 0}},
       {"last on a movement edge", true, true, true, BoundaryThenOther, false, {1, 2, 0}},
   };
   for (const auto& c : cases)
   {
      StrongRefPtr<Plan> plan = new Plan();
      plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
      plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
      const U32 edge = c.moveEdge ? 1 : 0;
      const F32 place = c.moveEdge ? 0.5f : 300.0f;
      Order* boundary = new TurnBoundaryOrder(5000.0f);
      Order* other = new WaitOrder(1.0f);
      if (c.layout == OtherOnly)
         addStack(plan->edges[edge], place, {other});
      else if (c.layout == OtherThenBoundary)
         addStack(plan->edges[edge], place, {other, boundary});
      else
         addStack(plan->edges[edge], place, {boundary, other});
      // In the layout without a boundary no stack takes the order over, so it has to be deleted
      // here.
      if (c.layout == OtherOnly)
         delete boundary;
      // With insertOther the order is already in the stack. Inserting it again must leave the
      // stack as it is, or the same order would stand there twice.
      Order* added = c.insertOther ? other : new WaitOrder(9.0f);
      PlanSelection selection = at(plan, edge, place);
      selection.insertAtFront = c.atFront;
      plan->insertOrder(added, selection, -1, c.afterBoundary);
      std::vector<S32> kinds;
      // When the inserted order is the stack's own other order, it is counted as kind 2 and not as
      // new, so {1, 2} means nothing was added.
      for (Order* order : plan->edges[edge]->stacks[0]->orders)
         kinds.push_back(order == added && !c.insertOther ? 0 : order == boundary ? 1 : 2);
      EXPECT_EQ(kinds, c.expected) << c.what;
   }
}

// Where a new order goes beside a selected order: in front of it only when it is a turn boundary
// and the selection asks for that; a selection clamped to the boundary in a running turn keeps its
// own flags (so the order lands behind the boundary, in the turn being planned); the place handed
// back names the new order without insertion flags, so the next order goes after it.
TEST_F(PlanEditing, InsertionFlagsApplyToTheBoundaryAndDoNotTravelOn)
{
   const struct
   {
      const char* what;
      bool selectBoundary; // else the other order
      bool insertBefore;
      bool clampFirst;
      std::vector<S32> expected; // 0 the new order, 1 boundary, 2 other
   } cases[] = {
       {"before the boundary when asked", true, true, false, {0, 1, 2}},
       {"after the boundary otherwise", true, false, false, {1, 0, 2}},
       {"never before an order that is no boundary", false, true, false, {1, 2, 0}},
       {"clamped to the boundary: behind it", false, false, true, {1, 0, 2}},
   };
   // The clamped row needs a running turn, which this start time stands for. It goes back to 0
   // after the loop, because the manager is not rebuilt between rows.
   manager->turnStartTime = 320.0f;
   for (const auto& c : cases)
   {
      StrongRefPtr<Plan> plan = new Plan();
      plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
      Order* boundary = new TurnBoundaryOrder(5000.0f);
      Order* other = new WaitOrder(1.0f);
      OrderStack* stack = addStack(plan->edges[0], 300.0f, {boundary, other});
      // Fills the plan's own record of where its boundary stands. Called without the second
      // argument, selectTurnBoundary also sets insertBefore in that record, which matters for the
      // clamped row.
      plan->selectTurnBoundary(plan->turnBoundary);
      PlanSelection selection = at(plan, 0, 300.0f);
      selection.stack = stack;
      selection.order = c.selectBoundary ? boundary : other;
      selection.insertBefore = c.insertBefore;
      if (c.clampFirst)
      {
         selection = at(plan, 0, 100.0f);
         // A selection at 100 lies before the boundary at 300 and is moved onto it. It keeps its
         // own unset insertBefore and does not take the flag from the plan's record, so the new
         // order lands behind the boundary: {1, 0, 2}.
         plan->clampSelectionToTurnBoundary(selection, true);
      }
      Order* added = new WaitOrder(9.0f);
      const PlanSelection made = plan->insertOrder(added, selection);
      std::vector<S32> kinds;
      for (Order* order : stack->orders)
         kinds.push_back(order == added ? 0 : order == boundary ? 1 : 2);
      EXPECT_EQ(kinds, c.expected) << c.what;
      EXPECT_EQ(made.order, added) << c.what;
      // If the returned place kept insertBefore, an order inserted with it next would go in front
      // of the one just made, and a series of insertions would come out reversed.
      EXPECT_FALSE(made.insertBefore) << c.what;
      EXPECT_FALSE(made.insertAtFront) << c.what;
   }
   manager->turnStartTime = 0.0f;
}

TEST_F(PlanEditing, RemovingOrdersMovesTheSelectionAndDropsEmptyStacks)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
   Order* a = new WaitOrder(1.0f);
   Order* b = new WaitOrder(2.0f);
   OrderStack* pair = addStack(plan->edges[0], 100.0f, {a, b});
   Order* only = new WaitOrder(3.0f);
   OrderStack* single = addStack(plan->edges[0], 200.0f, {only});

   PlanSelection selection = at(plan, 0, 100.0f);
   selection.stack = pair;
   selection.order = a;
   PlanEditor& editor = PlanEditor::get();
   // The editor holds its own copy of the selection. removeOrder moves on the one it is given,
   // from a to b, but clears the editor's copy, which would otherwise point at a deleted order.
   editor.selected = selection;
   plan->removeOrder(selection, true);
   EXPECT_EQ(ordersOf(pair), (std::vector<Order*>{b}));
   EXPECT_EQ(selection.order, b);
   EXPECT_EQ(editor.selected.order, nullptr) << "the editor lets the deleted order go";

   selection = at(plan, 0, 200.0f);
   selection.stack = single;
   selection.order = only;
   // This takes the last order out of its stack. The stack goes with it, leaving one on the edge,
   // and the selection loses its stack so that it does not point at a removed one.
   plan->removeOrder(selection, true);
   EXPECT_EQ(plan->edges[0]->stacks.size(), 1u);
   EXPECT_EQ(selection.stack, nullptr);

   VL2Test::ConsoleCapture capture;
   // This order lives on the test's own stack, so the call passes false: the order must not be
   // deleted. It was never put into the pair, so the call reports an error and the pair keeps its
   // one order.
   WaitOrder stranger(4.0f);
   selection = at(plan, 0, 100.0f);
   selection.stack = pair;
   selection.order = &stranger;
   plan->removeOrder(selection, false);
   EXPECT_TRUE(capture.contains("Serious error: Plan::removeOrder: order not in order stack"));
   EXPECT_EQ(pair->orders.size(), 1u);

   // A stack that hangs on no edge of the plan. The order is found in it, but the stack itself is
   // not found on the selected edge, which gives the second message.
   OrderStack loose;
   loose.orders.push_back(new WaitOrder(5.0f));
   selection.stack = &loose;
   selection.order = loose.orders[0];
   plan->removeOrder(selection, true);
   EXPECT_TRUE(capture.contains("Serious error: Plan::removeOrder: orderStack not in order tree"));

   // Taken out without being deleted, an order leaves the editor's last insertion reset too.
   Order* taken = new WaitOrder(6.0f);
   OrderStack* third = addStack(plan->edges[0], 300.0f, {taken, new WaitOrder(7.0f)});
   selection = at(plan, 0, 300.0f);
   selection.stack = third;
   selection.order = taken;
   // Here the editor's record of the last insertion names the order to be taken out. It must be
   // reset even though the order goes on living, since its place in the plan is gone.
   editor.lastAddedOrder = selection;
   plan->removeOrder(selection, false);
   EXPECT_EQ(ordersOf(third).size(), 1u);
   EXPECT_EQ(editor.lastAddedOrder.order, nullptr);
   EXPECT_EQ(editor.lastAddedOrder.stack, nullptr);
   // Called with false, removeOrder hands the order back to the caller, who then has to delete it.
   delete taken;
}

TEST_F(PlanEditing, CopiesTakeTheIdentityButNotTheTurnStart)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->unitId = 7;
   plan->team = 2;
   plan->name = gInternTable->intern("copied");
   plan->turnStartTime = 5000.0f;
   plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
   addStack(plan->edges[0], 100.0f, {new WaitOrder(1.0f)});
   StrongRefPtr<Plan> copy = new Plan();
   plan->copyTo(copy, false);
   EXPECT_EQ(copy->unitId, 7);
   EXPECT_EQ(copy->team, 2);
   EXPECT_EQ(copy->name, plan->name);
   EXPECT_EQ(copy->turnStartTime, -1.0f);
   ASSERT_EQ(copy->edges.size(), 1u);
   // The pointers differ because orders are duplicated and not shared, so editing the copy leaves
   // the original plan alone.
   EXPECT_NE(copy->edges[0]->stacks[0]->orders[0], plan->edges[0]->stacks[0]->orders[0]);

   // Asked to, the copy leaves out indirect fire and keeps the rest of each stack.
   plan->edges[0]->stacks[0]->orders.push_back(new IndirectFireOrder(Point2F(5, 6)));
   // Both rows copy the same stack of a wait and an indirect fire order. The filter drops the one
   // order, not the stack, so one stack remains with either setting.
   const struct
   {
      bool skipIndirectFire;
      std::vector<S32> types;
   } cases[] = {{false, {OT_WaitOrder, OT_IndirectFireOrder}}, {true, {OT_WaitOrder}}};
   for (const auto& c : cases)
   {
      StrongRefPtr<Plan> target = new Plan();
      plan->copyTo(target, c.skipIndirectFire);
      ASSERT_EQ(target->edges.size(), 1u);
      ASSERT_EQ(target->edges[0]->stacks.size(), 1u);
      std::vector<S32> types;
      for (const Order* order : target->edges[0]->stacks[0]->orders)
         types.push_back(order->type);
      EXPECT_EQ(types, c.types) << "skipping indirect fire: " << c.skipIndirectFire;
   }
}

// Whether a plan's end still lies in the part planned now: by its last turn boundary, or, for a plan
// made at the start of the turn, by its having a single edge.
TEST_F(PlanEditing, APlanIsShortByItsTurnBoundaryOrItsSingleEdge)
{
   // The boundary counts as near the end when it is on one of the last two edges: with 3 edges
   // that means edge 1 or 2, while edge 2 of 5 is too far back. A plan made at the turn start
   // ignores the boundary and counts its edges, so the last row is not short although its boundary
   // is on the last edge.
   const struct
   {
      const char* what;
      U32 edges;
      S32 boundaryEdge;
      bool madeAtTurnStart;
      bool isShort;
   } cases[] = {
       {"boundary on the last edge", 3, 2, false, true},
       {"boundary on the second last edge", 3, 1, false, true},
       {"boundary further back", 5, 2, false, false},
       {"no boundary, one edge", 1, -1, false, true},
       {"no boundary, three edges", 3, -1, false, false},
       {"made at turn start, one edge", 1, -1, true, true},
       {"made at turn start, boundary on the last edge", 3, 2, true, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      StrongRefPtr<Plan> plan = new Plan();
      // Even indices make stays and odd ones the walks between them. For i = 1 the walk runs from
      // x = 0 to x = 20, which are the places of stays 0 and 2, so the chain has no gap.
      for (U32 i = 0; i < c.edges; i++)
         if (i % 2 == 0)
            plan->edges.push_back(timeEdge(Point2F(F32(i) * 10.0f, 0), 1000.0f));
         else
            plan->edges.push_back(posEdge(Point2F(F32(i - 1) * 10.0f, 0), Point2F(F32(i + 1) * 10.0f, 0)));
      if (c.boundaryEdge >= 0)
         addStack(plan->edges[U32(c.boundaryEdge)], 0.0f, {new TurnBoundaryOrder(5000.0f)});
      plan->startsAtTurnStart = c.madeAtTurnStart;
      EXPECT_EQ(plan->isShort(), c.isShort);
      StrongRefPtr<Plan> copy = new Plan();
      plan->copyTo(copy, false);
      EXPECT_EQ(copy->startsAtTurnStart, c.madeAtTurnStart) << "copied with the plan";
   }
}

TEST_F(PlanEditing, FindOrdersOfTypeLooksAheadAsExecutionWould)
{
   // Time edge: the next stack within 200 ms; movement edge: within 0.05 of the edge, and past
   // 0.99 the following time edge's first stack up to 64 ms.
   const struct
   {
      bool onMove;
      F32 stackPlace; // -1 for none
      F32 progress;
      F32 followingPlace; // -1 for none
      S32 expected;
   } cases[] = {
       {false, 300.0f, 100.0f, -1.0f, 1}, {false, 301.0f, 100.0f, -1.0f, 0}, {true, 0.55f, 0.5f, -1.0f, 1},
       {true, 0.56f, 0.5f, -1.0f, 0},     {true, 0.999f, 0.995f, 64.0f, 2},  {true, 0.999f, 0.995f, 65.0f, 1},
       {true, -1.0f, 0.98f, 10.0f, 0},    {true, -1.0f, 0.995f, 10.0f, 1},
   };
   for (const auto& c : cases)
   {
      StrongRefPtr<Plan> plan = new Plan();
      plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
      plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
      plan->edges.push_back(timeEdge(Point2F(100, 0), 1000.0f));
      PlanEdge* edge = plan->edges[c.onMove ? 1 : 0];
      if (c.stackPlace >= 0.0f)
         addStack(edge, c.stackPlace, {new TAWOrder(1, true, false)});
      if (c.followingPlace >= 0.0f)
         addStack(plan->edges[2], c.followingPlace, {new TAWOrder(2, true, false)});
      PlanExecInfo info(1, plan);
      info.currentEdgeID = c.onMove ? 1 : 0;
      // Both cursors get the same number, but just the one that fits the current edge is
      // meaningful: milliseconds on the stay, a fraction on the walk.
      info.timeIntoTimeEdge = c.progress;
      info.percentIntoPosEdge = c.progress;
      Vector<Order*> found;
      Vector<PlanSelection> selections;
      plan->findOrdersOfType(OT_TAWOrder, found, true, &info, true, true, &selections, false);
      EXPECT_EQ(S32(found.size()), c.expected) << c.onMove << " " << c.stackPlace << " " << c.followingPlace;
      // The selections are filled in step with the orders, one place for each order found, so a
      // caller can use the same index in both lists.
      EXPECT_EQ(selections.size(), found.size());
   }
}

TEST_F(PlanEditing, LookingAheadStopsAtAWaitOrABoundaryStillToCome)
{
   // The stack near the end of a move holds a target order, then maybe a stop, then another target
   // order; the stay after the move holds a third. A wait ends the walk of its stack only; a
   // boundary still to come (after the playback time, 0 here) also keeps the stay's orders out.
   const struct
   {
      const char* what;
      S32 stop; // 0 none, 1 wait, 2 boundary
      F32 boundaryTime;
      S32 expected;
   } cases[] = {
       {"nothing stops", 0, 0.0f, 3},
       {"a wait", 1, 0.0f, 2},
       {"a boundary still to come", 2, 5000.0f, 1},
       {"a boundary at the playback time", 2, 0.0f, 3},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      StrongRefPtr<Plan> plan = new Plan();
      plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
      plan->edges.push_back(timeEdge(Point2F(100, 0), 1000.0f));
      OrderStack* near = addStack(plan->edges[0], 0.999f, {new TAWOrder(1, true, false)});
      // The stop has to stand between the two target orders, so it is pushed before the last one
      // is added.
      if (c.stop == 1)
         near->orders.push_back(new WaitOrder(1.0f));
      else if (c.stop == 2)
         near->orders.push_back(new TurnBoundaryOrder(c.boundaryTime));
      near->orders.push_back(new TAWOrder(3, true, false));
      addStack(plan->edges[1], 10.0f, {new TAWOrder(2, true, false)});
      PlanExecInfo info(1, plan);
      info.currentEdgeID = 0;
      info.percentIntoPosEdge = 0.995f;
      Vector<Order*> found;
      plan->findOrdersOfType(OT_TAWOrder, found, true, &info, true, false, nullptr, false);
      EXPECT_EQ(S32(found.size()), c.expected);
   }
}

TEST_F(PlanEditing, FindOrdersOfTypeFromExecutionAndUpToTheBoundary)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
   addStack(plan->edges[0], 100.0f, {new TAWOrder(1, true, false), new TAWOrder(2, true, false)});
   addStack(plan->edges[0], 200.0f, {new TurnBoundaryOrder(5000.0f), new TAWOrder(3, true, false)});
   PlanExecInfo info(1, plan);
   // Counted as the stack last finished and the order last run in the stack after it: -1 and 0
   // mean that no stack is finished and that the first order of stack 0 has run.
   info.lastOrderStackExecuted = -1;
   info.lastOrderExecuted = 0;
   // From execution, order 1 is skipped, leaving 2 and 3. Stopping at the boundary leaves 1 and 2,
   // and both together leave just order 2. The last row shows that the boundary itself is still
   // found when it is the type asked for.
   const struct
   {
      bool fromExecution;
      bool stopAtBoundary;
      S32 type;
      U32 expected;
   } cases[] = {
       {false, false, OT_TAWOrder, 3}, {true, false, OT_TAWOrder, 2},          {false, true, OT_TAWOrder, 2},
       {true, true, OT_TAWOrder, 1},   {false, true, OT_TurnBoundaryOrder, 1},
   };
   for (const auto& c : cases)
   {
      Vector<Order*> found;
      plan->findOrdersOfType(c.type, found, c.fromExecution, &info, false, false, nullptr, c.stopAtBoundary);
      EXPECT_EQ(found.size(), c.expected) << c.fromExecution << c.stopAtBoundary << c.type;
   }
}

TEST_F(PlanEditing, PrintOutMatchesItsText)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->name = gInternTable->intern("printed");
   plan->edges.push_back(timeEdge(Point2F(1, 2), 500.0f));
   // The plan ends with a walk and no stay after it. Printing goes edge by edge and does not need
   // a complete chain.
   plan->edges.push_back(posEdge(Point2F(1, 2), Point2F(3, 4)));
   addStack(plan->edges[0], 100.0f, {new WaitOrder(1.0f), new TurnBoundaryOrder(5000.0f)});
   addStack(plan->edges[1], 0.25f, {new TAWOrder(1, true, false)});
   VL2Test::ConsoleCapture capture;
   plan->printOut(-1);
   // The whole output is compared line by line, so a changed separator or number format fails here
   // too. The number before each name is the value of the order type, so renumbering the types
   // changes these lines.
   const std::vector<std::string> expected = {
       "------",
       "PRINTING PLAN - printed",
       "------",
       "EDGE 0",
       "TIME EDGE: (1.000000, 2.000000) time: 500.000000",
       "--",
       "Order Stack 0",
       "Time into edge: 100.000000",
       "---> orders",
       "Order (0): type: 77, OT_WaitOrder",
       "-",
       "Order (1): type: 46, OT_TurnBoundaryOrder",
       "    TBO: 5000.000000",
       "-",
       "***",
       "EDGE 1",
       "POS EDGE: (1.000000, 2.000000) -> (3.000000, 4.000000)",
       "--",
       "Order Stack 0",
       "Percent into edge: 0.250000",
       "---> orders",
       "Order (0): type: 22, OT_TAWOrder",
       "-",
       "***",
   };
   EXPECT_EQ(capture.lines(), expected);

   // Without a selected unit the console function prints nothing; an empty plan only its header.
   capture.clear();
   // Neither call has a plan to print: the first has no selected unit to fall back on, and the
   // second names a unit id that is not in the turn.
   Con::evaluateScript("printOutPlan();");
   Con::evaluateScript("printOutPlan(12345);");
   EXPECT_TRUE(capture.lines().empty());
   StrongRefPtr<Plan> empty = new Plan();
   empty->printOut(-1);
   // The three lines are the two rules and the title between them.
   EXPECT_EQ(capture.lines().size(), 3u);
}
} // namespace

namespace
{
// The execution record prints its cursor and flags, and the order that holds the plan when one
// does, with the boundary time of a turn boundary.
TEST_F(PlanEditing, TheExecutionRecordPrintsTheOrderHoldingThePlan)
{
   TurnBoundaryOrder boundary(5000.0f);
   WaitOrder wait(1.0f);
   const std::vector<std::string> head = {
       "--- exec info ---",
       "currentEdgeID: 2",
       "timeIntoTimeEdge: 150.000000",
       "percentIntoPosEdge: 0.500000",
       "lastOrderStackExecuted: 1",
       "lastOrderExecuted: 0",
       "finishedPlan: 0",
       "finishAndSplit: 1",
       "noMoreExecutionForNow: 0",
   };
   // The first row sets an order but not the flag, so the flag decides whether the order is
   // printed and not the pointer. A wait prints just its type, while a boundary adds a line with
   // its time.
   const struct
   {
      const char* what;
      bool during;
      Order* order;
      std::vector<std::string> tail;
   } cases[] = {
       {"no order holds the plan", false, &boundary, {"-------------------"}},
       {"a wait holds it",
        true,
        &wait,
        {"during order:", "    during order: type: 77", "-------------------"}},
       {"a turn boundary holds it",
        true,
        &boundary,
        {"during order:", "    during order: type: 46", "    (TBO: 5000.000000", "-------------------"}},
   };
   for (const auto& c : cases)
   {
      PlanExecInfo info;
      info.currentEdgeID = 2;
      info.timeIntoTimeEdge = 150.0f;
      info.percentIntoPosEdge = 0.5f;
      info.lastOrderStackExecuted = 1;
      info.lastOrderExecuted = 0;
      info.finishAndSplit = true;
      info.inDuringOrder = c.during;
      info.duringOrder = c.order;
      VL2Test::ConsoleCapture capture;
      info.printOut();
      std::vector<std::string> expected = head;
      expected.insert(expected.end(), c.tail.begin(), c.tail.end());
      EXPECT_EQ(capture.lines(), expected) << c.what;
      // The orders are local objects of this test, so the record lets go of its one before it is
      // destroyed itself.
      info.duringOrder = nullptr;
   }
}

TEST_F(PlanEditing, OrdersAtTheEndAndTheStartOfAPlan)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 400.0f));
   Order* atEnd = new WaitOrder(1.0f);
   Order* alsoAtEnd = new WaitOrder(2.0f);
   Order* atStart = new WaitOrder(3.0f);
   // The end of the plan is the end of its last stay, so the first call makes a stack at time 400,
   // equal to the duration, and the second finds that stack and joins it. The start order gets its
   // own stack at 0, in front of the other.
   plan->addOrderAtEnd(atEnd);
   plan->addOrderAtEnd(alsoAtEnd);
   plan->addOrderAtStart(atStart);
   const PlanEdge* edge = plan->edges[0];
   ASSERT_EQ(edge->stacks.size(), 2u);
   EXPECT_EQ(edge->stacks[0]->time, 0.0f);
   EXPECT_EQ(ordersOf(edge->stacks[0]), (std::vector<Order*>{atStart}));
   EXPECT_EQ(edge->stacks[1]->time, 400.0f);
   EXPECT_EQ(ordersOf(edge->stacks[1]), (std::vector<Order*>{atEnd, alsoAtEnd}));

   StrongRefPtr<Plan> empty = new Plan();
   VL2Test::ConsoleCapture capture;
   // Without an edge there is no place to hang a stack on, so the call has to report this instead
   // of reaching for a last edge.
   empty->addOrderAtEnd(new WaitOrder(1.0f));
   EXPECT_TRUE(capture.contains("Plan::addOrderAtEnd - the plan has no edges"));
}
} // namespace

namespace
{
TEST_F(PlanEditing, ANewDirectionAimIsLaidOutWhenInserted)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(10, 10), 1000.0f));
   plan->edges.push_back(posEdge(Point2F(10, 10), Point2F(110, 10)));
   plan->edges.push_back(timeEdge(Point2F(110, 10), 0.0f));
   // The second row has its stack half way along the walk, at (60, 10). The aim was made with (60,
   // -290), which lies 300 below it, and that direction cut to length 80 gives (0, -80). The third
   // row lies just 30 away and is stretched to 80 in the same way.
   const struct
   {
      U32 edge;
      F32 place;
      Point2F made;
      bool fromFile;
      Point2F expected;
   } cases[] = {
       // 80 units from the stack point toward the point the order was made with.
       {0, 100.0f, Point2F(10, 310), false, Point2F(0, 80)},
       {1, 0.5f, Point2F(60, -290), false, Point2F(0, -80)},
       {1, 0.5f, Point2F(90, 10), false, Point2F(80, 0)},
       // Laid out already (read from a file): kept as it is.
       {0, 100.0f, Point2F(3, 4), true, Point2F(3, 4)},
   };
   for (const auto& c : cases)
   {
      MoveAimOrder3* aim = new MoveAimOrder3(c.made);
      // While this flag is false, the offset still holds the map point the order was made with.
      // Once it is true the value is relative to the stack, and converting it again would spoil
      // it.
      aim->offsetLaidOut = c.fromFile;
      // The conversion happens at insertion because the stack's point is not known earlier.
      plan->insertOrder(aim, at(plan, c.edge, c.place));
      EXPECT_TRUE(aim->offsetLaidOut);
      EXPECT_NEAR(aim->offset.x, c.expected.x, 1e-4f) << c.made.x << "," << c.made.y;
      EXPECT_NEAR(aim->offset.y, c.expected.y, 1e-4f) << c.made.x << "," << c.made.y;
   }
}

// Compares within 0.001 on each axis, since turned points go through floating point trigonometry
// and do not come out exact.
void expectNear(const Point2F& actual, const Point2F& expected, const std::string& what)
{
   EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
   EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST(PlanTransformTest, PointsMoveThenTurnAboutTheCentre)
{
   const struct
   {
      const char* what;
      Point2F offset;
      F32 angle;
      bool scale;
      F32 factor;
      Point2F point;
      Point2F expected;
   } cases[] = {
       {"an offset alone", Point2F(5, -3), 0.0f, false, 1.0f, Point2F(10, 10), Point2F(15, 7)},
       // Counter-clockwise with y up: +x turns to +y.
       {"a quarter turn", Point2F(0, 0), 90.0f, false, 1.0f, Point2F(110, 100), Point2F(100, 110)},
       {"offset first, then the turn", Point2F(10, 0), 180.0f, false, 1.0f, Point2F(100, 100),
        Point2F(90, 100)},
       {"distance scaled", Point2F(0, 0), 0.0f, true, 2.0f, Point2F(103, 104), Point2F(106, 108)},
       {"the factor without its flag", Point2F(0, 0), 0.0f, false, 2.0f, Point2F(103, 104),
        Point2F(103, 104)},
       {"the centre stays", Point2F(0, 0), 37.0f, true, 3.0f, Point2F(100, 100), Point2F(100, 100)},
   };
   // In the quarter turn the point is (10, 0) from the centre and becomes (0, 10), so (100, 110).
   // In the third row (100, 100) first moves to (110, 100) and half a turn takes it to (90, 100);
   // turning first would have ended at (110, 100). Scaling doubles (3, 4) to (6, 8).
   for (const auto& c : cases)
   {
      PlanTransform transform;
      transform.offset = c.offset;
      transform.centre = Point2F(100, 100);
      transform.angle = c.angle;
      transform.scaleDistance = c.scale;
      transform.factor = c.factor;
      expectNear(transform.apply(c.point), c.expected, c.what);
   }
}

TEST_F(PlanEditing, ATransformMovesWaypointsInsideItsZoneAndTargetsThatFollowThePlan)
{
   // A stay at (0, 0), a walk to (100, 0) with orders half way, a stay at (100, 0) with orders.
   auto makePlan = []
   {
      StrongRefPtr<Plan> plan = new Plan();
      plan->edges.push_back(timeEdge(Point2F(0, 0), 0.0f));
      plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
      plan->edges.push_back(timeEdge(Point2F(100, 0), 500.0f));
      MoveAimOrder3* relative = new MoveAimOrder3(Point2F(0, 20));
      // Marks (0, 20) as an offset from the stack and not a map point, so the transform has to
      // treat it as a direction with a length.
      relative->offsetLaidOut = true;
      addStack(plan->edges[1], 0.5f,
               {relative, new IndirectFireOrder(Point2F(50, 50)), new MoveAimFocusOrder(Point2F(50, -50)),
                new MoveAimOrder2(Point2F(7, 7))});
      addStack(plan->edges[2], 100.0f, {new MoveAimFocusOrder(Point2F(120, 0))});
      return plan;
   };
   auto orderAt = [](Plan* plan, U32 edge, U32 stack, U32 order)
   { return plan->edges[edge]->stacks[stack]->orders[order]; };

   // The whole plan moved by (0, 10) and turned a quarter about (0, 0).
   StrongRefPtr<Plan> plan = makePlan();
   // The centre is left at its default, (0, 0). The first stay moves to (0, 10) and a quarter turn
   // takes it to (-10, 0); the impact point goes from (50, 50) over (50, 60) to (-60, 50).
   PlanTransform turn;
   turn.offset = Point2F(0, 10);
   turn.angle = 90.0f;
   plan->transform(turn);
   expectNear(plan->edges[0]->getStartWaypoint().position, Point2F(-10, 0), "first stay");
   expectNear(plan->edges[1]->getEndWaypoint().position, Point2F(-10, 100), "walk end");
   expectNear(plan->edges[2]->getStartWaypoint().position, Point2F(-10, 100), "last stay");
   // The relative aim pointed 20 to +y from (50, 0); it now points from (-10, 50) 20 to -x.
   expectNear(static_cast<MoveAimOrder3*>(orderAt(plan, 1, 0, 0))->offset, Point2F(-20, 0), "relative aim");
   expectNear(static_cast<IndirectFireOrder*>(orderAt(plan, 1, 0, 1))->point, Point2F(-60, 50),
              "impact point");
   expectNear(static_cast<MoveAimFocusOrder*>(orderAt(plan, 1, 0, 2))->point, Point2F(40, 50), "focus point");
   expectNear(static_cast<MoveAimOrder2*>(orderAt(plan, 1, 0, 3))->point, Point2F(7, 7), "a map aim stays");
   EXPECT_EQ(plan->findMalformation(), nullptr);

   // Only what lies inside the zone moves: the first stay and the walk's start, and the targets
   // whose point (impact) or anchor (focus) lies inside.
   plan = makePlan();
   // The rectangle is given as corner and size, so it spans -20 to 70 on both axes. The start at
   // (0, 0) is inside and the end at (100, 0) is not.
   GameTrigger zone("moved", RectF(-20, -20, 90, 90));
   PlanTransform shift;
   shift.offset = Point2F(0, 5);
   shift.zone = &zone;
   plan->transform(shift);
   expectNear(plan->edges[1]->getStartWaypoint().position, Point2F(0, 5), "start inside");
   expectNear(plan->edges[1]->getEndWaypoint().position, Point2F(100, 0), "end outside");
   expectNear(static_cast<IndirectFireOrder*>(orderAt(plan, 1, 0, 1))->point, Point2F(50, 55),
              "impact inside");
   // The focus point (50, -50) lies outside the zone itself. It moves because its stack at (50,
   // 0), half way along the walk, lies inside.
   expectNear(static_cast<MoveAimFocusOrder*>(orderAt(plan, 1, 0, 2))->point, Point2F(50, -45),
              "focus anchored inside");
   expectNear(static_cast<MoveAimFocusOrder*>(orderAt(plan, 2, 0, 0))->point, Point2F(120, 0),
              "focus anchored outside");
   // The relative aim's point (50, 20) is inside; its anchor moved half way with the start, to (50, 2.5).
   expectNear(static_cast<MoveAimOrder3*>(orderAt(plan, 1, 0, 0))->offset, Point2F(0, 22.5f), "relative aim");

   // Scaled about (0, 0), a target keeps its direction and its distance grows by the factor (it is
   // not put at the factor's distance from the centre).
   plan = makePlan();
   PlanTransform grow;
   grow.scaleDistance = true;
   grow.factor = 2.0f;
   plan->transform(grow);
   expectNear(static_cast<IndirectFireOrder*>(orderAt(plan, 1, 0, 1))->point, Point2F(100, 100),
              "impact scaled");
   expectNear(static_cast<MoveAimFocusOrder*>(orderAt(plan, 1, 0, 2))->point, Point2F(100, -100),
              "focus scaled");
}

TEST_F(PlanEditing, ZoneTestsAndMovesOfPlans)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 0.0f));
   plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(200, 20)));
   plan->edges.push_back(timeEdge(Point2F(200, 20), 0.0f));
   // The walk enters this zone near x = 90, where its y is 9, while both of its ends lie outside.
   // So touching a zone has to be tested against the path and not just the waypoints, and leaving
   // it is true at the same time.
   GameTrigger crossed("crossed", RectF(90, -10, 20, 20));
   GameTrigger away("away", RectF(90, 50, 20, 20));
   GameTrigger all("all", RectF(-10, -10, 300, 50));
   EXPECT_TRUE(plan->touchesTrigger(crossed)) << "the walk crosses it";
   EXPECT_FALSE(plan->touchesTrigger(away));
   EXPECT_TRUE(plan->leavesTrigger(crossed));
   EXPECT_FALSE(plan->leavesTrigger(all));

   GameTrigger start("start", RectF(-10, -10, 20, 20));
   MoveAimOrder2* aim = new MoveAimOrder2(Point2F(5, 5));
   addStack(plan->edges[0], 0.0f, {aim});
   // The stay and the start of the walk are the same place held in two edges, so both must move by
   // (3, 4) or the chain would break. The aim at (5, 5) is inside the zone as well and still keeps
   // its point.
   plan->translateInsideTrigger(start, Point2F(3, 4));
   EXPECT_EQ(plan->edges[0]->getStartWaypoint().position, Point2F(3, 4));
   EXPECT_EQ(plan->edges[1]->getStartWaypoint().position, Point2F(3, 4));
   EXPECT_EQ(plan->edges[1]->getEndWaypoint().position, Point2F(200, 20));
   EXPECT_EQ(aim->point, Point2F(5, 5)) << "targets stay";
}

TEST_F(PlanEditing, MirroringTwiceGivesTheTargetBack)
{
   MoveAimOrder3 relative(Point2F(3, -4));
   MoveAimFocusOrder focus(Point2F(30, 40));
   // The argument picks the axis: true negates x, false negates y. It works the same way on an
   // offset and on a map point, so a second call with the same argument undoes the first.
   relative.mirrorTarget(true);
   focus.mirrorTarget(false);
   EXPECT_EQ(relative.offset, Point2F(-3, -4));
   EXPECT_EQ(focus.point, Point2F(30, -40));
   relative.mirrorTarget(true);
   focus.mirrorTarget(false);
   EXPECT_EQ(relative.offset, Point2F(3, -4));
   EXPECT_EQ(focus.point, Point2F(30, 40));
}

TEST_F(PlanEditing, DraggedTargetsSetTheOrdersValues)
{
   SimpleAimOrder heading(45.0f);
   heading.origin = Point2F(100, 100);
   // The heading is taken from the order's origin to the dragged point. A smaller y is north here,
   // so (100, 20) seen from (100, 100) gives 0, and a point to the east gives 90.
   heading.setTargetPoint(Point2F(100, 20));
   EXPECT_NEAR(heading.heading, 0.0f, 1e-4f) << "straight north is heading 0";
   heading.setTargetPoint(Point2F(150, 100));
   EXPECT_NEAR(heading.heading, 90.0f, 1e-4f);

   MoveAimDirectionOrder direction(Point2F(1, 0));
   direction.origin = Point2F(10, 10);
   direction.setTargetPoint(Point2F(13, 6));
   EXPECT_EQ(direction.direction, Point2F(3, -4));
   // For this order targetPoint holds the difference to the origin and not the dragged point: (13,
   // 6) minus (10, 10) is (3, -4).
   EXPECT_EQ(direction.targetPoint, Point2F(3, -4));

   MoveAimOrder3 relative(Point2F(1, 1));
   relative.offsetLaidOut = true;
   relative.setTargetPoint(Point2F(-5, 8));
   EXPECT_EQ(relative.offset, Point2F(-5, 8));
   // The dragged map point is stored as it is, so the mark has to be cleared: the value is no
   // longer an offset from the stack until it is laid out again.
   EXPECT_FALSE(relative.offsetLaidOut);
   EXPECT_TRUE(relative.setByPlayer);

   CheckLocationOrder2 look;
   IndirectFireOrder fire;
   MoveAimFocusOrder focus;
   for (Order* order : std::vector<Order*>{&look, &fire, &focus})
   {
      order->setTargetPoint(Point2F(40, 60));
      EXPECT_EQ(order->targetPoint, Point2F(40, 60)) << order->type;
   }
   EXPECT_EQ(look.point, Point2F(40, 60));
   EXPECT_EQ(fire.point, Point2F(40, 60));
   EXPECT_EQ(focus.point, Point2F(40, 60));
}

TEST_F(PlanEditing, TheWaitHandleSetsTheWaitTime)
{
   WaitOrder wait(1000.0f);
   wait.handleAnchor = Point2F(100, 100);
   wait.handleDirection = Point2F(0, 1);
   // Just the distance along the handle's direction counts. (100, 150) is 50 from the anchor, less
   // 20 for the icon leaves 30, and 30 / 0.03 = 1000 ms. (130, 150) has the same 50 along the line
   // and gives the same time.
   const struct
   {
      Point2F handle;
      F32 expected;
   } cases[] = {
       {Point2F(100, 150), 1000.0f}, // 20 beyond the icon, then 0.03 per millisecond
       {Point2F(130, 150), 1000.0f}, // across the handle's line counts nothing
       {Point2F(100, 120), 0.0f},
       {Point2F(100, 60), 0.0f}, // behind the icon: no negative wait
   };
   for (const auto& c : cases)
   {
      wait.setTargetPoint(c.handle);
      EXPECT_NEAR(wait.waitTime, c.expected, 0.01f) << c.handle.x << "," << c.handle.y;
   }
   // The tutorial hears of the new time.
   evalInPlanTest("$adjusted = \"\"; function citStepCall(%what, %time) { $adjusted = %what SPC %time; }");
   // The call is made just while this global is set, so it is cleared again right after the drag.
   // The handle at 123 is 3 beyond the icon, and 3 / 0.03 = 100.
   gcmIsTutorial = true;
   wait.setTargetPoint(Point2F(100, 123));
   gcmIsTutorial = false;
   EXPECT_EQ(evalInPlanTest("return $adjusted;"), "OnAdjustedWaitTime 100");
}

TEST_F(PlanEditing, DraggingTheDurationHandleSetsTheSelectedStay)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(100, 0), 1000.0f));
   PlanTimeEdge* stay = plan->edges[0]->asPlanTimeEdge();
   addStack(stay, 50.0f, {new WaitOrder(1.0f)});
   addStack(stay, 800.0f, {new WaitOrder(2.0f)});
   // The drag acts on the edge selected in the editor, and that is why the other plan's call at
   // the end changes nothing.
   PlanEditor::get().selected = at(plan, 0, 900.0f);
   // The handle for time 0 lies 19 right of the waypoint (heading (0, -1)).
   const struct
   {
      F32 x;
      F32 limitA;
      F32 limitB;
      F32 expected;
   } cases[] = {
       {119.0f + 15.0f, 0.0f, 0.0f, 500.0f},
       {119.0f + 15.0f, 100.0f, 0.0f, 600.0f},
       {100.0f, 100.0f, 0.0f, 100.0f}, // never below limit A
       {100.0f, 0.0f, 300.0f, 300.0f}, // nor below limit B
   };
   for (const auto& c : cases)
   {
      stay->dragLimitA = c.limitA;
      stay->dragLimitB = c.limitB;
      plan->setTimeEdgeDurationFromDrag(Point2F(c.x, 0));
      EXPECT_NEAR(stay->duration, c.expected, 0.01f) << c.x << " " << c.limitA << " " << c.limitB;
   }
   EXPECT_EQ(stay->hasDuration, 1);
   // The stack at 800 is lost in the first row, when the stay shrinks to 500, and does not return
   // when it grows again. The one at 50 fits even the shortest stay of 100.
   ASSERT_EQ(stay->stacks.size(), 1u) << "the stack beyond the new duration is gone";
   EXPECT_EQ(stay->stacks[0]->time, 50.0f);
   // The selection follows a stay that gets shorter but not one that gets longer: 900 falls to
   // 500, stays there at 600, falls to 100 and stays there when the last row sets 300.
   EXPECT_EQ(PlanEditor::get().selected.time, 100.0f) << "the selection came back with the shortest stay";

   // Another plan's drag leaves this one alone.
   StrongRefPtr<Plan> other = new Plan();
   other->edges.push_back(timeEdge(Point2F(0, 0), 50.0f));
   other->setTimeEdgeDurationFromDrag(Point2F(500, 0));
   EXPECT_EQ(other->edges[0]->asPlanTimeEdge()->duration, 50.0f);
}
} // namespace

namespace
{
TEST_F(PlanEditing, SelectionPositionsPointWhereExecutionAndThePlanStand)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
   plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
   plan->edges.push_back(timeEdge(Point2F(100, 0), 500.0f));
   Order* spawner = new SpawnerOrder();
   addStack(plan->edges[0], 0.0f, {spawner});
   Order* first = new WaitOrder(1.0f);
   Order* second = new WaitOrder(2.0f);
   OrderStack* onMove = addStack(plan->edges[1], 0.4f, {first, second});
   addStack(plan->edges[1], 0.8f, {new TurnBoundaryOrder(5000.0f)});
   PlanExecInfo info(1, plan);
   info.currentEdgeID = 1;
   info.percentIntoPosEdge = 0.5f;
   // No stack of the current edge is finished, and the first order of the next one, onMove, has
   // run.
   info.lastOrderStackExecuted = -1;
   info.lastOrderExecuted = 0;

   // Without a boundary on the move, execution stands on it; with one, the selection goes to the
   // stay that follows, at its start and without a stack.
   PlanSelection selection;
   plan->selectExecutionPosition(selection, info);
   EXPECT_EQ(selection.edge, plan->edges[1]);
   EXPECT_EQ(selection.percent, 0.5f);
   EXPECT_EQ(selection.stack, nullptr);
   EXPECT_EQ(Plan::selectionPoint(selection), Point2F(50, 0));
   // Adding the boundary's stack did not tell the plan about it, which is why execution could
   // stand on the walk above. From here on the plan's record names edge 1, and the selection is
   // sent to the stay after it.
   plan->selectTurnBoundary(plan->turnBoundary);
   // The boundary's place asks for insertion before it, unless the variant without the flag.
   for (const bool insertBefore : {true, false})
   {
      PlanSelection boundary;
      plan->selectTurnBoundary(boundary, insertBefore);
      EXPECT_EQ(boundary.edge, plan->turnBoundary.edge);
      EXPECT_EQ(boundary.insertBefore, insertBefore);
   }
   plan->selectExecutionPosition(selection, info);
   EXPECT_EQ(selection.edge, plan->edges[2]);
   EXPECT_EQ(selection.time, 0.0f);
   EXPECT_EQ(selection.percent, 0.0f);
   EXPECT_EQ(Plan::selectionPoint(selection), Point2F(100, 0));

   // The next to run: the stack after the last run and the order after the last one run in it.
   plan->selectNextToRun(selection, info);
   EXPECT_EQ(selection.edge, plan->edges[1]);
   EXPECT_EQ(selection.stack, onMove);
   EXPECT_EQ(selection.order, second);
   // Now both orders of the stack have run. The stack is still named, but with no order, since the
   // cursor moves on to another stack just when execution does.
   info.lastOrderExecuted = 1;
   plan->selectNextToRun(selection, info);
   EXPECT_EQ(selection.stack, onMove);
   EXPECT_EQ(selection.order, nullptr);

   // A selection without an edge has no place in the plan, so the point falls back to (0, 0).
   PlanSelection nowhere;
   EXPECT_EQ(Plan::selectionPoint(nowhere), Point2F(0, 0));

   // A spawner counts only as the plan's very first order.
   EXPECT_EQ(plan->getSpawnerOrder(), spawner);
   // The wait pushes the spawner to index 1. It is still in the first stack, but that is not
   // enough.
   plan->edges[0]->stacks[0]->orders.insert(0, new WaitOrder(3.0f));
   EXPECT_EQ(plan->getSpawnerOrder(), nullptr);
}

TEST_F(PlanEditing, StackCopiesAndOrdersAtTheStartKeepTheirPlaces)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 400.0f));
   plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
   plan->edges.push_back(timeEdge(Point2F(100, 0), 400.0f));
   addStack(plan->edges[1], 0.25f, {new WaitOrder(1.0f), new WaitOrder(2.0f)});
   addStack(plan->edges[1], 0.75f, {new WaitOrder(3.0f)});
   PlanPosEdge* target = posEdge(Point2F(5, 5), Point2F(6, 6));
   addStack(target, 0.1f, {new WaitOrder(4.0f)});
   // The copies are added behind the stack the target already has at 0.1, giving 1 + 2 = 3. They
   // keep their fractions and get orders of their own.
   Plan::copyOrderStacks(plan->edges[1], target);
   ASSERT_EQ(target->stacks.size(), 3u);
   EXPECT_EQ(target->stacks[1]->percent, 0.25f);
   EXPECT_EQ(target->stacks[1]->time, -1.0f);
   EXPECT_EQ(target->stacks[1]->orders.size(), 2u);
   EXPECT_NE(target->stacks[1]->orders[0], plan->edges[1]->stacks[0]->orders[0]);
   EXPECT_EQ(target->stacks[2]->percent, 0.75f);
   // This edge was never put into a plan, so the test has to delete it.
   delete target;

   // An order added at the start joins the stack at time 0, even when the edge has later stacks:
   // a later stack is not the start of the plan.
   Order* early = new WaitOrder(5.0f);
   Order* later = new WaitOrder(6.0f);
   Order* alsoEarly = new WaitOrder(7.0f);
   addStack(plan->edges[0], 0.0f, {early});
   addStack(plan->edges[0], 300.0f, {later});
   plan->addOrderAtStart(alsoEarly);
   ASSERT_EQ(plan->edges[0]->stacks.size(), 2u);
   EXPECT_EQ(ordersOf(plan->edges[0]->stacks[0]), (std::vector<Order*>{early, alsoEarly}));
   EXPECT_EQ(ordersOf(plan->edges[0]->stacks[1]), (std::vector<Order*>{later}));
}

TEST_F(PlanEditing, LookingAheadPastAMoveNeedsAStayAfterIt)
{
   StrongRefPtr<Plan> plan = new Plan();
   // Two walks follow each other without a stay, which a complete plan does not have. At 0.995 the
   // search wants to look into the next edge, and the order waiting there at 0 must not be taken,
   // because it hangs on a walk.
   plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
   plan->edges.push_back(posEdge(Point2F(100, 0), Point2F(200, 0)));
   addStack(plan->edges[1], 0.0f, {new TAWOrder(1, true, false)});
   PlanExecInfo info(1, plan);
   info.percentIntoPosEdge = 0.995f;
   VL2Test::ConsoleCapture capture;
   Vector<Order*> found;
   plan->findOrdersOfType(OT_TAWOrder, found, true, &info, true, false, nullptr, false);
   EXPECT_TRUE(found.empty());
   EXPECT_TRUE(capture.contains(
       "Very surprising error that we can't find a time edge after a pos edge: Plan::findOrdersOfType"));
}
} // namespace
