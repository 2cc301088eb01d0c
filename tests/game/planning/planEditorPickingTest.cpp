// Picking plan elements over a stand-in of the plan's hit test: what a pick selects, the drag it
// prepares (offsets, the deploy start, a pick at the edit limit), the tutorial zone and the
// aim-token mode that refuse it, a hit the plan does not hold, and the trySelectPlanElement
// command's follow-up (the point kept, an aim handle keeping its order, the callbacks).

#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/planTestSupport.h"

using namespace PlanTest;

namespace
{
/// What the stand-in hit test answers for a point within 5 units of 'at'.
struct StandInHit
{
   // The members below default to null or false, so a row with only a point and an edge stands for
   // a hit on a bare waypoint or leg.
   Point2F at;
   PlanEdge* edge = nullptr;
   OrderStack* stack = nullptr;
   Order* order = nullptr;
   bool aimHandle = false;
   bool secondary = false;
};

// Global so that the free function standInPick can read it. The entries point into a test's plan,
// so TearDown empties the list before that plan goes away.
std::vector<StandInHit> gHits;

// Replaces the geometry of the real hit test with a lookup in gHits; the first entry near the
// point wins. The last three parameters are ignored. It writes no unit id, so the id the tests
// find in the selection has to come from the editor.
bool standInPick(Plan* plan, const Point2F& point, PlanSelection& out, const Vector<const PlanElementBase*>*,
                 const PlanExecInfo*, bool)
{
   for (const StandInHit& hit : gHits)
      if ((hit.at - point).len() < 5.0f)
      {
         out.setPlan(plan);
         out.edge = hit.edge;
         out.stack = hit.stack;
         out.order = hit.order;
         out.aimHandle = hit.aimHandle;
         out.secondary = hit.secondary;
         out.time = 0.0f;
         return true;
      }
   return false;
}

// One unit with a three-edge plan: the start, a leg from (100, 100) to (200, 100) and an end that
// waits 500 and carries the order. Picks go through standInPick unless a test sets the hook
// otherwise.
class PlanEditorPicking : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
      gPlanElementPickHook = standInPick;
      unit = addUnit(1, 1, Point2F(100, 100));
      order = new RecordingOrder(&runLog, "a");
      // The two rectangles have their centres at (200, 95) and (305, 305), the points the drag
      // offsets of an order icon and an order target are measured to.
      order->pickRect = RectF(190, 90, 20, 10);
      order->targetRect = RectF(300, 300, 10, 10);
      plan = givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f), posEdge(Point2F(100, 100), Point2F(200, 100)),
                             timeEdge(Point2F(200, 100), 500.0f)});
      stack = addStack(plan->edges[2], 0.0f, {order});
      plan->unitId = unit->id;
      // Records the callbacks by name. A "selected" entry would show that the editor took the pick
      // for a change of unit.
      Con::evaluateScript(
          "$editorLog = \"\";"
          "function citStepCall(%a) { $editorLog = $editorLog @ \"citStepCall(\" @ %a @ \") \"; }"
          "function scriptSelectWPSoundHook() { $editorLog = $editorLog @ \"sound() \"; }"
          "function scriptPlayerSelected(%a, %b, %c, %d, %e) { $editorLog = $editorLog @ "
          "\"selected(\" @ %a @ \") \"; }");
   }
   void TearDown() override
   {
      gHits.clear();
      // The hook is global, so the real hit test goes back in for the tests that follow.
      gPlanElementPickHook = planElementPickFromDrawing;
      gcmIsTutorial = false;
      manager->onlySelectAimToken = false;
      manager->turnStartTime = 0.0f;
      manager->mInEditor = false;
      manager->setEncounter(nullptr);
      encounter = nullptr;
      PlanFixture::TearDown();
   }
   /// The editor's selection on the plan's edge with the order (as after a click on it).
   void selectOrder()
   {
      PlanSelection& selected = PlanEditor::get().selected;
      selected.unitId = unit->id;
      selected.setPlan(plan);
      selected.edge = plan->edges[2];
      selected.stack = stack;
      selected.order = order;
   }

   StrongRefPtr<Encounter> encounter;
   GamePlayer* unit = nullptr;
   Plan* plan = nullptr;
   OrderStack* stack = nullptr;
   Order* order = nullptr;
};

TEST_F(PlanEditorPicking, APickSelectsTheElementAndPreparesItsDrag)
{
   // Each entry lies more than 5 units from the others, so a click matches one entry at most and
   // the order of the list does not matter here.
   gHits = {{Point2F(100, 100), plan->edges[0]},
            {Point2F(150, 103), plan->edges[1]},
            {Point2F(200, 95), plan->edges[2], stack, order},
            {Point2F(305, 305), plan->edges[2], stack, order, false, true}};
   // The offset is the element's own point minus the click. For the leg that point is its start,
   // not the spot hit: (100, 100) - (150, 104) = (-50, -4). For the target it is the centre: (305,
   // 305) - (306, 306) = (-1, -1).
   const struct
   {
      const char* what;
      Point2F click;
      S32 edge;
      bool withOrder;
      Point2F offset;
   } rows[] = {
       {"a waypoint: the offset to it", Point2F(102, 101), 0, false, Point2F(-2, -1)},
       {"a leg: the offset to its start", Point2F(150, 104), 1, false, Point2F(-50, -4)},
       {"an order icon: the offset to the icon's centre", Point2F(201, 96), 2, true, Point2F(-1, -1)},
       {"an order's target: the offset to the target's centre", Point2F(306, 306), 2, true, Point2F(-1, -1)},
   };
   PlanEditor& editor = PlanEditor::get();
   for (const auto& row : rows)
   {
      // Clears the selection and the drag state, so what is checked below comes from this row's
      // pick alone.
      editor.reset();
      ASSERT_TRUE(editor.trySelectInPlan(plan, row.click)) << row.what;
      EXPECT_EQ(editor.selected.edge, plan->edges[U32(row.edge)]) << row.what;
      EXPECT_EQ(editor.selected.order, row.withOrder ? order : nullptr) << row.what;
      EXPECT_EQ(editor.selected.unitId, unit->id) << row.what;
      EXPECT_TRUE(editor.selectedThisDrag) << row.what;
      EXPECT_FALSE(editor.pickedAtEditLimit) << row.what;
      EXPECT_EQ(editor.dragOffset, row.offset) << row.what;
   }

   editor.reset();
   EXPECT_FALSE(editor.trySelectInPlan(plan, Point2F(500, 500))) << "nothing under the point";
   EXPECT_EQ(editor.selected.getPlan(), nullptr);
   EXPECT_FALSE(editor.selectedThisDrag);
   // The editor has to cope with an empty hook: the same kind of click that hit before now returns
   // false.
   gPlanElementPickHook = nullptr;
   EXPECT_FALSE(editor.trySelectInPlan(plan, Point2F(100, 100))) << "no hit test, no pick";
}

TEST_F(PlanEditorPicking, TheEditorPicksThroughThePlansOwnHitTest)
{
   // The rectangles the fixture gives the order stand for its last drawing.
   gPlanElementPickHook = planElementPickFromDrawing;
   PlanEditor& editor = PlanEditor::get();
   editor.reset();
   ASSERT_TRUE(editor.trySelectInPlan(plan, Point2F(200, 95)));
   EXPECT_EQ(editor.selected.edge, plan->edges[2]);
   EXPECT_EQ(editor.selected.order, order);
   editor.reset();
   EXPECT_FALSE(editor.trySelectInPlan(plan, Point2F(500, 500)));
}

TEST_F(PlanEditorPicking, RefusedPicksLeaveTheSelection)
{
   PlanEdge* foreign = timeEdge(Point2F(100, 100), 0.0f);
   gHits = {{Point2F(100, 100), plan->edges[0]},
            {Point2F(400, 400), foreign},
            {Point2F(200, 100), plan->edges[2], nullptr, nullptr, true}};
   PlanEditor& editor = PlanEditor::get();
   // Starts from a selected order, so a refused pick that touched the selection would show.
   selectOrder();

   EXPECT_FALSE(editor.trySelectInPlan(plan, Point2F(400, 400))) << "an edge the plan does not hold";
   EXPECT_EQ(editor.selected.order, order);

   gcmIsTutorial = true;
   // Spans 180 to 220 by 80 to 120: the click at (200, 100) is inside and the one at (100, 100) is
   // outside, though both have a hit under them.
   encounter->triggers.push_back(new GameTrigger("tutorialOnlySelectInZone", RectF(180, 80, 40, 40)));
   EXPECT_FALSE(editor.trySelectInPlan(plan, Point2F(100, 100))) << "outside the tutorial zone";
   EXPECT_EQ(editor.selected.order, order);
   EXPECT_EQ(takeEditorLog(), "");
   EXPECT_TRUE(editor.trySelectInPlan(plan, Point2F(200, 100)));
   EXPECT_EQ(takeEditorLog(), "citStepCall(OnSelectedPlanInTutZone) ");
   gcmIsTutorial = false;

   // Set again after the accepted pick, so the next refusal starts from a known selection.
   selectOrder();
   manager->onlySelectAimToken = true;
   EXPECT_FALSE(editor.trySelectInPlan(plan, Point2F(100, 100))) << "only the aim token may be picked";
   EXPECT_EQ(editor.selected.order, order);
   // Passes because the entry at (200, 100) is marked as an aim handle. The waypoint at (100, 100)
   // is not, and is refused.
   EXPECT_TRUE(editor.trySelectInPlan(plan, Point2F(200, 100)));
   EXPECT_TRUE(editor.selected.aimHandle);
   delete foreign;
}

TEST_F(PlanEditorPicking, AWaypointAtTheEditLimitIsNotDragged)
{
   gHits = {{Point2F(100, 100), plan->edges[0]}, {Point2F(200, 100), plan->edges[2]}};
   PlanEditor& editor = PlanEditor::get();
   plan->turnBoundary.setPlan(plan, true);
   // Makes the last waypoint the edit limit. The first pick ignores it, because the turn start is
   // still 0 and there is no snapshot.
   plan->turnBoundary.edge = plan->edges[2];
   // Only in a running turn with its snapshot.
   ASSERT_TRUE(editor.trySelectInPlan(plan, Point2F(200, 100)));
   EXPECT_TRUE(editor.selectedThisDrag);
   EXPECT_FALSE(editor.pickedAtEditLimit);

   // Both the later turn start and a snapshot for it are set up before the limit is expected to
   // hold.
   manager->turnStartTime = 320.0f;
   manager->addTurnStartSnapshot(state.get(), 320.0f);
   // The pick still succeeds and selects the waypoint; only the drag is withheld, and
   // pickedAtEditLimit tells why.
   ASSERT_TRUE(editor.trySelectInPlan(plan, Point2F(200, 100)));
   EXPECT_FALSE(editor.selectedThisDrag);
   EXPECT_TRUE(editor.pickedAtEditLimit);
   ASSERT_TRUE(editor.trySelectInPlan(plan, Point2F(100, 100))) << "a waypoint before the limit";
   EXPECT_TRUE(editor.selectedThisDrag);
   EXPECT_FALSE(editor.pickedAtEditLimit);
}

TEST_F(PlanEditorPicking, PickingTheStartOfAMovableUnitKeepsWhereItStood)
{
   gHits = {{Point2F(100, 100), plan->edges[0]}};
   PlanEditor& editor = PlanEditor::get();
   manager->mInEditor = true;
   editor.unitMoveMode = true;
   // A value the unit never has, so the check proves that the pick wrote it. The click at (101,
   // 100) is one unit off, which shows that the unit's place is kept and not the click.
   editor.deployStartPosition = Point2F(-1, -1);
   ASSERT_TRUE(editor.trySelectInPlan(plan, Point2F(101, 100)));
   EXPECT_EQ(editor.deployStartPosition, Point2F(100, 100));
   // TearDown does not reset this mode, so the test does it itself.
   editor.unitMoveMode = false;
}

TEST_F(PlanEditorPicking, TheSelectCommandKeepsThePointAndRaisesItsCallbacks)
{
   gHits = {{Point2F(100, 100), plan->edges[0]}, {Point2F(200, 100), plan->edges[2], nullptr, nullptr, true}};
   PlanEditor& editor = PlanEditor::get();
   // Fails because no plan is selected, yet the point is stored first, as the next check shows.
   EXPECT_EQ(Con::evaluateScript("return trySelectPlanElement(7, 8, 0);"), std::string("0"));
   EXPECT_EQ(editor.pickPoint, Point2F(7, 8)) << "kept without a selected plan";

   selectOrder();
   EXPECT_EQ(Con::evaluateScript("return trySelectPlanElement(200, 100, 0);"), std::string("1"));
   EXPECT_TRUE(editor.selected.aimHandle);
   EXPECT_EQ(editor.selected.order, order) << "the aim handle keeps the order selected";
   EXPECT_EQ(editor.previousSelected.order, order);
   EXPECT_EQ(takeEditorLog(), "") << "same unit, same waypoint";

   plan->edges[0]->asPlanTimeEdge()->start.position = Point2F(100, 100);
   // A plain waypoint carries no order, so this pick drops the selected one. It also stores the
   // waypoint's position in savedPosition.
   EXPECT_EQ(Con::evaluateScript("return trySelectPlanElement(100, 100, 0);"), std::string("1"));
   EXPECT_EQ(editor.selected.edge, plan->edges[0]);
   EXPECT_EQ(editor.selected.order, nullptr);
   EXPECT_EQ(plan->edges[0]->asPlanTimeEdge()->savedPosition, Point2F(100, 100));
   // The waypoint changed but the unit did not, so there is a sound and no "selected" entry.
   EXPECT_EQ(takeEditorLog(), "sound() ") << "another waypoint";

   EXPECT_EQ(Con::evaluateScript("return getSelWPBeingDragged();"), std::string("0"));
   // The answer needs both this flag on the selected waypoint and a selected unit; the last of the
   // three calls takes the unit away.
   plan->edges[0]->asPlanTimeEdge()->beingDragged = true;
   EXPECT_EQ(Con::evaluateScript("return getSelWPBeingDragged();"), std::string("1"));
   editor.selected.unitId = -1;
   EXPECT_EQ(Con::evaluateScript("return getSelWPBeingDragged();"), std::string("0")) << "no unit selected";

   // The text is refused before the point is stored, so pickPoint keeps (100, 100) from the last
   // good call.
   EXPECT_EQ(Con::evaluateScript("return trySelectPlanElement(\"nan\", 1, 0);"), std::string("0"));
   EXPECT_EQ(editor.pickPoint, Point2F(100, 100)) << "a point that is no number is not kept";
}
} // namespace
