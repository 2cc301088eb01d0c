// The plan editor's selection on the ground: the waypoint indicator popping in (larger on the edge
// the unit walks next), the order indicator at the order's target, indicators made again for
// another team only, none before the turn start, the aim indicator the editor hands over, every
// indicator hidden as a frame starts, and the icon over a hovered unit that is not the selected one.

#include "game/display/displayTestSupport.h"
#include "game/display/matchFxDisplay.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "scene/sceneObject.h"

namespace
{
// Adds nothing to its base. A test sets targetPoint and stores the address of a local one in the
// selection, so the selection must drop it before the local goes out of scope.
class MarkerOrder : public Order
{
};

// Sets up one selected unit with a five-edge plan and an enemy unit. Tests change the selection,
// the clock or a switch, then draw a frame and look at what was placed.
class SelectionIndicatorsTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      // The editor is reached through a global accessor and outlives a test, so it is reset here
      // and again in TearDown. Otherwise one test's selection or drag flags would reach the next.
      PlanEditor::get().reset();
      for (const char* name : {"WaypointWhileSelected", "WaypointIconSelectedMouseOver", "AimMarker"})
         addChild<SceneObject>(makePrefab(name));
      manager->planElements()->initTypes();
      state = new TurnState();
      manager->setTurnState(state);
      // Loading is over and the playback stands at the turn start, not before it. With a later
      // turn start the waypoint indicator would stay hidden.
      manager->loadingPhaseFinished = true;
      manager->turnStartTime = 0.0f;
      manager->playbackTime = 0.0f;
      unit = addUnit(1, 1, Point2F(100, 100));
      other = addUnit(2, 2, Point2F(300, 300));
      // Waits at (100, 100), (200, 100) and (200, 200), moving between them.
      plan = new Plan();
      const Point2F stops[3] = {Point2F(100, 100), Point2F(200, 100), Point2F(200, 200)};
      // Builds edges 0 to 4: wait, move, wait, move, wait. Waits have even indexes and moves odd
      // ones; the last stop breaks out before a move, as there is no stops[3] to go to.
      for (U32 i = 0; i < 3; i++)
      {
         PlanTimeEdge* wait = new PlanTimeEdge();
         wait->start.position = stops[i];
         plan->edges.push_back(wait);
         if (i == 2)
            break;
         PlanPosEdge* move = new PlanPosEdge();
         move->start.position = stops[i];
         move->end.position = stops[i + 1];
         plan->edges.push_back(move);
      }
      unit->plans.addPlanForUnit(plan, unit->id);
      // Edge 1 is the move from (100, 100) to (200, 100), so the tests begin with the waypoint at
      // (100, 100) selected.
      selectEdge(1);
   }
   void TearDown() override
   {
      PlanEditor::get().reset();
      manager->setTurnState(nullptr);
      DisplayFixture::TearDown();
   }
   GamePlayer* addUnit(S32 id, S32 team, const Point2F& at)
   {
      GamePlayer* added = new GamePlayer();
      added->id = id;
      added->team = team;
      added->dataBlock = &data;
      added->setPosition(at);
      state->addUnit(added);
      return added;
   }
   // Writes the selection's fields directly instead of calling the editor's own selectEdge.
   // Clearing the order matters because a selected order takes the place of the waypoint
   // indicator. The percent and the aim handle keep their values.
   void selectEdge(U32 index)
   {
      PlanSelection& selection = PlanEditor::get().selected;
      selection.setPlan(plan);
      selection.unitId = unit->id;
      selection.edge = plan->edges[index];
      selection.order = nullptr;
   }
   /// One frame: the indicators hidden as it starts, then the world pre-render.
   void frame()
   {
      // Hiding comes first, so whatever is shown after a frame was placed by that frame and is not
      // left over from the one before.
      manager->onStartRender();
      manager->prepareRender(67112662u);
   }
   // Follows the match's effect display without a null check, so it is called after a frame or
   // after an effect was handed over.
   SelectionIndicators& indicators() { return manager->matchFxDisplay()->indicators; }
   // Gives null both for a handle that resolves to nothing and for an instance that is kept but
   // hidden. Use PFXInstance::resolve alone to ask whether an instance still exists.
   static PFXInstance* shown(PFXInstanceHandle& handle)
   {
      PFXInstance* instance = PFXInstance::resolve(handle);
      return instance && instance->shown ? instance : nullptr;
   }
   // Borrowed pointer to the instance's first object, or null when there is no instance or it
   // holds no objects.
   static SceneObject* firstObject(PFXInstance* instance)
   {
      return instance && !instance->objects.empty() ? instance->objects[0].get() : nullptr;
   }
   static void expectNear(const Point3F& actual, const Point3F& expected, const char* what)
   {
      EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
      EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
      EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
   }

   StrongRefPtr<TurnState> state;
   GamePlayerData data;
   GamePlayer* unit = nullptr;
   GamePlayer* other = nullptr;
   StrongRefPtr<Plan> plan;
};

TEST_F(SelectionIndicatorsTest, TheWaypointIndicatorPopsInAtTheSelectedWaypoint)
{
   frame();
   PFXInstance* waypoint = shown(indicators().waypoint);
   ASSERT_NE(waypoint, nullptr);
   SceneObject* object = firstObject(waypoint);
   ASSERT_NE(object, nullptr);
   expectNear(object->transformPosition(), gameToWorldCoordFrom2D(Point2F(100, 100), true),
              "at the edge's start");
   expectNear(object->getScale(), Point3F(1.5f, 1.5f, 1.5f), "1.5 as it appears");
   // The pop-in runs on the frame advance while the waypoint is selected and not dragged.
   manager->advanceTime(0.075f);
   frame();
   // Half of the way from 1.5 to 1: 1.5 - 0.5 * 0.5 = 1.25 after 0.075 seconds, which at a steady
   // rate makes the whole pop-in 0.15 seconds long.
   expectNear(object->getScale(), Point3F(1.25f, 1.25f, 1.25f), "half-way");
   manager->advanceTime(0.5f);
   frame();
   // The 0.575 seconds passed by now are well beyond the pop-in. Without a stop at its end, a
   // steady shrink would have carried the scale below zero.
   expectNear(object->getScale(), Point3F(1, 1, 1), "settled");
   EXPECT_EQ(PFXInstance::resolve(indicators().waypoint), waypoint) << "kept from frame to frame";

   // The edge the unit walks next is drawn half as large again, once it has passed the first.
   selectEdge(3);
   // Edge 3 is selected throughout, so it is the next edge only when the current one is 2. With 1
   // or 0 the next would be edge 2 or 1, and the scale stays 1.
   const struct
   {
      S32 current;
      F32 scale;
   } nextRows[] = {{2, 1.5f}, {1, 1.0f}, {0, 1.0f}};
   for (const auto& row : nextRows)
   {
      unit->plans.execInfos[0].currentEdgeID = row.current;
      frame();
      // No time has been advanced since the selection moved to edge 3, so the rows expecting 1
      // also show that this change of edge does not restart the pop-in.
      expectNear(object->getScale(), Point3F(row.scale, row.scale, row.scale), "next edge");
      expectNear(object->transformPosition(), gameToWorldCoordFrom2D(Point2F(200, 100), true),
                 "edge 3's start");
   }
   unit->plans.execInfos[0].currentEdgeID = 0;
   selectEdge(1);

   // Nothing is shown while the playback stands before the turn start.
   manager->turnStartTime = 1000.0f;
   frame();
   EXPECT_EQ(shown(indicators().waypoint), nullptr) << "hidden as the frame starts, not placed again";
   manager->turnStartTime = 0.0f;
   manager->mInEditor = true;
   manager->turnStartTime = 1000.0f;
   frame();
   EXPECT_NE(shown(indicators().waypoint), nullptr) << "the editor shows it always";
   manager->mInEditor = false;
   manager->turnStartTime = 0.0f;
}

// A screen transition holds the units' and objects' displays, not the selection on the ground.
TEST_F(SelectionIndicatorsTest, TheIndicatorsFollowTheSelectionDuringATransition)
{
   gDuringTrans = true;
   frame();
   // Cleared before the first assertion, because a failing ASSERT leaves the test at once and the
   // global would stay set for later tests.
   gDuringTrans = false;
   // The match's effect display is made when the first indicator is placed.
   ASSERT_NE(manager->matchFxDisplay(), nullptr);
   EXPECT_NE(shown(indicators().waypoint), nullptr);
}

TEST_F(SelectionIndicatorsTest, AnOrderIndicatorAndIndicatorsMadeAgainForAnotherTeam)
{
   MarkerOrder order;
   order.targetPoint = Point2F(150, 120);
   // Edge 1 stays selected underneath, so this also tests which of the two wins.
   PlanEditor::get().selected.order = &order;
   frame();
   PFXInstance* shownOrder = shown(indicators().order);
   ASSERT_NE(shownOrder, nullptr);
   Point3F target = gameToWorldCoordFrom2D(Point2F(150, 120), true);
   // The order indicator lies at height zero, whatever height the conversion gives for the point.
   target.z = 0.0f;
   expectNear(firstObject(shownOrder)->transformPosition(), target, "at the order's target, on the ground");
   EXPECT_EQ(shown(indicators().waypoint), nullptr) << "an order selected shows no waypoint indicator";
   EXPECT_EQ(indicators().orderTeam, 1);
   // This count already includes the indicator made for team 1. Making one for team 2 adds an
   // entry and releasing the old one removes an entry, so an unchanged count proves that both
   // happened.
   const U32 before = manager->effectRegistry()->persistent().size();

   // The other team's unit selected: the indicator is made again for it, the old one let go.
   unit->team = 2;
   frame();
   EXPECT_EQ(indicators().orderTeam, 2);
   EXPECT_NE(shown(indicators().order), nullptr);
   EXPECT_EQ(manager->effectRegistry()->persistent().size(), before);
   frame();
   EXPECT_EQ(manager->effectRegistry()->persistent().size(), before) << "the same team: kept";
   // The order is a local of this test, so the selection lets go of it before it is destroyed.
   PlanEditor::get().selected.order = nullptr;
}

TEST_F(SelectionIndicatorsTest, TheAimIndicatorTheEditorHandsOver)
{
   PFXEffectRegistry& registry = *manager->effectRegistry();
   const U32 index = registry.registerEffect(gInternTable->intern("AimMarker"), false);
   PFXInstance* aim = registry.activateEffect(index, 30, true, 0, MatrixF(), Point3F(1, 1, 1), -1.0f);
   ASSERT_NE(aim, nullptr);
   manager->advanceTime(1.0f);
   manager->setAimIndicator(aim);
   // No later line of this test advances time, so each scale in the table below is taken at the
   // first moment of the pop-in, where its factor is 1.5.
   EXPECT_EQ(indicators().timer, 0.0f) << "the pop-in starts again";
   struct Row
   {
      const char* what;
      bool dragging;
      bool onPlanBox;
      F32 percent;
      Point2F point;
      F32 scale;
   };
   // The plan's box: 40 by 20 from (120, 80).
   plan->displayRect[0] = 120;
   plan->displayRect[1] = 80;
   plan->displayRect[2] = 40;
   plan->displayRect[3] = 20;
   // At rest the two factors multiply: 1.5 * 1.5 = 2.25. Dragging and the plan's box leave only
   // the pop-in's 1.5. A quarter of edge 1 is x = 100 + 0.25 * 100 = 125, and the box's centre is
   // (120 + 40 / 2, 80 + 20 / 2) = (140, 90).
   const Row rows[] = {
       {"at the waypoint, 1.5 on the ground", false, false, 0.0f, Point2F(100, 100), 2.25f},
       {"dragged along the edge", true, false, 0.25f, Point2F(125, 100), 1.5f},
       {"pressed on the plan's box: its centre", false, true, 0.0f, Point2F(140, 90), 1.5f},
       {"the box wins over a drag", true, true, 0.25f, Point2F(140, 90), 1.5f},
   };
   for (const Row& row : rows)
   {
      PlanEditor::get().dragInProgress = row.dragging;
      PlanEditor::get().pressedOnPlanBox = row.onPlanBox;
      PlanEditor::get().selected.percent = row.percent;
      frame();
      ASSERT_NE(shown(indicators().aim), nullptr) << row.what;
      Point3F at = gameToWorldCoordFrom2D(row.point, true);
      // The height is a fixed 0.01 in place of the converted one.
      at.z = 0.01f;
      expectNear(firstObject(aim)->transformPosition(), at, row.what);
      // Only x and y grow; the z scale stays at 1.
      expectNear(firstObject(aim)->getScale(), Point3F(row.scale, row.scale, 1.0f), row.what);
   }
   PlanEditor::get().dragInProgress = false;
   PlanEditor::get().pressedOnPlanBox = false;
   // A new one sends the old back to the registry.
   PFXInstance* second = registry.activateEffect(index, 30, true, 0, MatrixF(), Point3F(1, 1, 1), -1.0f);
   ASSERT_NE(second, nullptr);
   // Counted after the second effect was activated, so both are in the list, and handing over the
   // second must leave exactly one fewer.
   const U32 before = registry.persistent().size();
   manager->setAimIndicator(second);
   EXPECT_EQ(registry.persistent().size(), before - 1);
   EXPECT_EQ(PFXInstance::resolve(indicators().aim), second);
}

TEST_F(SelectionIndicatorsTest, TheHoveredUnitGetsAnIconUnlessItIsSelected)
{
   const U32 type = manager->planElements()->findTypeByName("PET_WaypointIconSelectedMouseOver");
   PFXEffectPool* pool = manager->planElements()->typeAt(type)->poolOfKind(31);
   ASSERT_NE(pool, nullptr);
   // Hovering has a selection of its own, so the unit selected in SetUp stays selected while the
   // hovered one changes.
   PlanSelection& hover = PlanEditor::get().mouseOverSelected;
   const F32 scale = gPlanOtherMouseoverIconScale;
   // A value other than 1 shows that the icon's scale really comes from this variable. The old
   // value is put back at the end because it is global.
   gPlanOtherMouseoverIconScale = 2.0f;
   hover.unitId = other->id;
   frame();
   ASSERT_EQ(pool->inUse.size(), 1u);
   SceneObject* icon = firstObject(pool->inUse[0]);
   ASSERT_NE(icon, nullptr);
   Point3F at = gameToWorldCoordFrom2D(Point2F(300, 300), true);
   // The icon floats half a unit above the converted position.
   at.z += 0.5f;
   expectNear(icon->transformPosition(), at, "above the hovered unit");
   expectNear(icon->getScale(), Point3F(2, 2, 2), "an enemy's scale");
   hover.unitId = unit->id;
   frame();
   // The icon of the previous frame must have gone back to the pool as well, so an empty list
   // covers both its return and the missing new one.
   EXPECT_TRUE(pool->inUse.empty()) << "the selected unit itself";
   // Back to the unit that did get an icon, so only the switch can be the reason for the empty
   // pool.
   hover.unitId = other->id;
   gRenderPlanStuff = false;
   frame();
   EXPECT_TRUE(pool->inUse.empty()) << "plan drawing off";
   gRenderPlanStuff = true;
   gPlanOtherMouseoverIconScale = scale;
}
} // namespace

TEST_F(SelectionIndicatorsTest, TheSelectedWaypointEffectRunsWhileAWaypointIsSelected)
{
   addChild<SceneObject>(makePrefab("WaypointOnSelectedFX"));
   PFXEffectRegistry& registry = *manager->effectRegistry();
   PlanEditor& editor = PlanEditor::get();
   editor.registerSelectionEffect(registry);
   // Registering stores the effect's index in the editor. It must match the registry's own lookup
   // by name, since the checks below use that index to identify the running effect.
   ASSERT_EQ(registry.findEffect(gInternTable->intern("WaypointOnSelectedFX")), U32(editor.selectionEffect));
   const bool walls = gEnableWaypointWalls;
   gEnableWaypointWalls = true;
   const U32 before = registry.persistent().size();
   // Resolves the handle anew at each call, because the handle changes whenever the effect is
   // started or stopped.
   auto running = [&]() { return PFXInstance::resolve(indicators().selection); };

   // A waypoint (a time edge) selected: the effect starts in the plan's style and is kept.
   editor.selectEdge(plan, plan->edges[0]);
   editor.updateSelectionEffect(editor.selected);
   PFXInstance* first = running();
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(registry.persistent().size(), before + 1);
   // The newest entry is the last in the list, so this reads the effect that was just started.
   EXPECT_EQ(registry.persistent().last().kind, Plan::displayStyle(unit, plan, 0));
   EXPECT_EQ(registry.persistent().last().effect, registry.effectAt(U32(editor.selectionEffect)));

   // Another waypoint: the old effect goes back, one runs.
   editor.selectEdge(plan, plan->edges[2]);
   editor.updateSelectionEffect(editor.selected);
   EXPECT_NE(running(), nullptr);
   // Still one above the starting count: had the first effect been left running, there would be
   // two.
   EXPECT_EQ(registry.persistent().size(), before + 1);

   struct Row
   {
      const char* what;
      U32 edge;
      bool order;
      bool aimHandle;
      bool walls;
   };
   // Each row breaks one condition for the effect. The first picks edge 1, a move; the others pick
   // edge 0, a wait that would run the effect if not for the order, the aim handle or the switch.
   const Row stops[] = {
       {"a movement leg", 1, false, false, true},
       {"an order on the waypoint", 0, true, false, true},
       {"the aim handle", 0, false, true, true},
       {"waypoint walls switched off", 0, false, false, false},
   };
   MarkerOrder order;
   for (const Row& row : stops)
   {
      // Every round first gets the effect running on the wait at edge 2, so finding none
      // afterwards means it was stopped, not that it had never started. The walls switch goes back
      // on for the same reason.
      editor.selectEdge(plan, plan->edges[2]);
      gEnableWaypointWalls = true;
      editor.updateSelectionEffect(editor.selected);
      ASSERT_NE(running(), nullptr) << row.what;
      editor.selectEdge(plan, plan->edges[row.edge]);
      editor.selected.order = row.order ? &order : nullptr;
      editor.selected.aimHandle = row.aimHandle;
      gEnableWaypointWalls = row.walls;
      editor.updateSelectionEffect(editor.selected);
      EXPECT_EQ(running(), nullptr) << row.what << ": the effect stops";
      // The empty handle alone could hide an effect still held by the registry, so the count must
      // be back to its start too.
      EXPECT_EQ(registry.persistent().size(), before) << row.what;
      // Both marks are cleared so that the next round's start on edge 2 is not blocked by them.
      editor.selected.order = nullptr;
      editor.selected.aimHandle = false;
   }

   // No unit selected: nothing changes.
   gEnableWaypointWalls = true;
   editor.selectEdge(plan, plan->edges[0]);
   editor.updateSelectionEffect(editor.selected);
   PFXInstance* kept = running();
   ASSERT_NE(kept, nullptr);
   // A default selection names no unit. It is passed in directly, so the editor's own selection
   // stays as it was.
   PlanSelection none;
   editor.updateSelectionEffect(none);
   EXPECT_EQ(running(), kept);
   // Handing over null releases the running effect, which brings the registry back to its starting
   // count.
   manager->setSelectionEffect(nullptr);
   EXPECT_EQ(registry.persistent().size(), before);
   gEnableWaypointWalls = walls;
}
