// The plan view as the player meets it: the content of a canvas on a window of SDL's dummy driver with
// the null device, a match with a game zone and a unit's plan, a fixed top-down camera, and the mouse
// as SDL events: presses, a right drag and the wheel reach the planning scripts with ground points,
// and a left drag through the canvas moves the selected waypoint.

#include "game/planning/guiPlanCtrl.h"

#include "console/simTestSupport.h"
#include "game/encounter/gameTrigger.h"
#include "game/levelgen/editors/levelElementEditor.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "gui/guiInputTestSupport.h"
#include "gui/worldEditor/gizmoProfile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
class PlanViewOnACanvas : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
      state = new TurnState();
      manager->setTurnState(state);
      zone.reset(new GameTrigger("gameZone", RectF(0, 0, 2000, 2000)));
      manager->setGameZoneTrigger(zone.get());
      PlanEditor::get().reset();
      eval("$log = \"\";"
           "function r(%v) { if (%v $= \"\") return \"\"; return mRound(%v); }"
           "function leftMouseDown(%x, %y, %n) { $log = $log @ \"leftMouseDown(\" @ r(%x) @ \",\" @ r(%y) @ "
           "\",\" "
           "@ %n @ \") \"; }"
           "function leftMouseUp() { $log = $log @ \"leftMouseUp \"; }"
           "function rightMouseDown(%x, %y) { $log = $log @ \"rightMouseDown(\" @ r(%x) @ \",\" @ r(%y) @ "
           "\") \"; }"
           "function rightMouseDragged(%x, %y, %dx, %dy) { $log = $log @ \"rightMouseDragged(\" @ r(%dx) @ "
           "\",\" "
           "@ r(%dy) @ \") \"; }"
           "function rightMouseUp(%x, %y, %moved) { $log = $log @ \"rightMouseUp(\" @ %moved @ \") \"; }"
           "function mouseWheelUp() { $log = $log @ \"mouseWheelUp \"; }"
           "function scriptOnMoveWaypoint() { $log = $log @ \"move \"; }");
      makeCanvasWindow();
      // The view keeps its own camera rather than the match's shared one.
      eval("new GuiPlanCtrl(PlanView) { position = \"0 0\"; extent = \"640 480\"; disableOverride = true; };"
           "Canvas.setContent(PlanView);");
      view = named<GuiPlanCtrl>("PlanView");
      ASSERT_NE(view, nullptr);
      // Straight down over the game point (320, 240): one pixel is one game unit, the canvas's top-left
      // corner is the game point (0, 0).
      ViewQuery query;
      query.ortho = true;
      query.fov = 24.0f;
      query.nearPlane = 0.1f;
      query.farPlane = 1000.0f;
      MatrixF camera;
      camera.setColumn(0, Point3F(1, 0, 0));
      camera.setColumn(1, Point3F(0, 0, -1));
      camera.setColumn(2, Point3F(0, 1, 0));
      camera.setPosition(Point3F(32.0f, (2000.0f - 240.0f) * 0.1f, 50.0f));
      query.cameraMatrix = camera;
      view->setCamera(query);
      pump();
   }
   void TearDown() override
   {
      eval("PlanView.delete();");
      PlanEditor::get().reset();
      manager->setGameZoneTrigger(nullptr);
      manager->setTurnState(nullptr);
      state = nullptr;
      manager->deleteObject();
      GuiTest::GuiInputFixture::TearDown();
   }
   /// The log without the empty drag steps of the dummy driver's own motion events (the mouse warp
   /// repeats each move).
   std::string takeLog()
   {
      std::string text = Con::evaluateScript("return $log;");
      Con::evaluateScript("$log = \"\";");
      for (const char* repeat : {"rightMouseDragged(0,0) "})
         for (size_t at = text.find(repeat); at != std::string::npos; at = text.find(repeat))
            text.erase(at, std::strlen(repeat));
      return text;
   }

   DedavudeZozoroz* manager = nullptr;
   StrongRefPtr<TurnState> state;
   std::unique_ptr<GameTrigger> zone;
   GuiPlanCtrl* view = nullptr;
};
} // namespace

TEST_F(PlanViewOnACanvas, TheMouseReachesTheScriptsWithGroundPoints)
{
   EXPECT_EQ(GuiPlanCtrl::current(), view) << "the view drawn last";
   EXPECT_GT(view->frameCount(), 0) << "the canvas rendered the view";
   moveTo(100, 50);
   click(SDL_BUTTON_LEFT);
   button(SDL_BUTTON_RIGHT, true);
   moveTo(130, 60);
   moveTo(102, 52);
   button(SDL_BUTTON_RIGHT, false);
   wheel(1);
   EXPECT_EQ(takeLog(), "leftMouseDown(100,50,1) leftMouseUp rightMouseDown(100,50) rightMouseDragged(30,10) "
                        "rightMouseDragged(-28,-8) rightMouseUp(0) mouseWheelUp ");
}

TEST_F(PlanViewOnACanvas, ALeftDragMovesTheSelectedWaypoint)
{
   GamePlayer* unit = new GamePlayer();
   unit->id = 1;
   unit->team = 1;
   unit->setRect(RectF(0, 0, 16, 16));
   unit->setPosition(Point2F(100, 100));
   state->addUnit(unit);
   Plan* plan = DedavudeZozoroz::makeBasePlan(Point2F(100, 100));
   plan->addWaypoint(Point2F(200, 100), 0.0f);
   plan->addWaypoint(Point2F(300, 100), 0.0f);
   unit->addPlan(plan);
   PlanEditor& editor = PlanEditor::get();
   editor.selected.unitId = unit->id;
   editor.selected.setPlan(plan);
   editor.selected.edge = plan->edges[2];
   editor.selected.time = 0.0f;
   // As the planning script's press on the waypoint leaves the editor (the plan's hit test needs
   // the plan's drawing).
   editor.selectedThisDrag = true;
   ASSERT_TRUE(plan->edges[2]->isTimeEdge());
   moveTo(200, 100);
   button(SDL_BUTTON_LEFT, true);
   moveTo(210, 110);
   moveTo(220, 130);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_NEAR(plan->edges[2]->start.position.x, 220.0f, 0.01f);
   EXPECT_NEAR(plan->edges[2]->start.position.y, 130.0f, 0.01f);
   EXPECT_EQ(plan->findMalformation(), nullptr);
   const std::string log = takeLog();
   EXPECT_EQ(log.rfind("leftMouseDown(200,100,1) move ", 0), 0u) << log;
   EXPECT_NE(log.find("move leftMouseUp "), std::string::npos) << log;
}

TEST_F(PlanViewOnACanvas, EachFrameSetsTheOrderMarkerMetrics)
{
   std::fill(orderMarkerMetrics, orderMarkerMetrics + 6, 0.0f);
   pump();
   const F32 expected[6] = {12, 18, 18, 12, 14, 5};
   for (S32 i = 0; i < 6; i++)
      EXPECT_EQ(orderMarkerMetrics[i], expected[i]) << i;
}

// The first and second frame after each wake call the view's two frame methods, once each.
TEST_F(PlanViewOnACanvas, TheFirstTwoFramesAfterAWakeCallTheFrameMethods)
{
   // A log of their own: the methods stay defined for the suite's later views.
   eval("function PlanView::onFirstFrameRender(%this) { $frameLog = $frameLog @ \"first \"; }"
        "function PlanView::onSecondFrameRender(%this) { $frameLog = $frameLog @ \"second \"; }"
        "new GuiControl(PlanViewElsewhere);");
   for (int wake = 0; wake < 2; wake++)
   {
      eval("Canvas.setContent(PlanViewElsewhere); Canvas.setContent(PlanView);");
      eval("$frameLog = \"\";");
      for (int frame = 0; frame < 3; frame++)
         pump();
      EXPECT_EQ(std::string(Con::readVariable("$frameLog")), "first second ") << "wake " << wake;
      EXPECT_GE(Con::readIntVariable("$TSControl::frameCount", 0), 3) << "wake " << wake;
   }
   eval("PlanViewElsewhere.delete();");
}

TEST_F(PlanViewOnACanvas, AnOrderDraggedThroughTheCanvasDropsOnAnotherStack)
{
   GamePlayer* unit = new GamePlayer();
   unit->id = 1;
   unit->team = 1;
   unit->setRect(RectF(0, 0, 16, 16));
   unit->setPosition(Point2F(100, 100));
   state->addUnit(unit);
   Plan* plan = DedavudeZozoroz::makeBasePlan(Point2F(100, 100));
   plan->addWaypoint(Point2F(200, 100), 0.0f);
   plan->addWaypoint(Point2F(300, 100), 0.0f);
   plan->unitId = unit->id;
   unit->addPlan(plan);
   // Two stacks of one order each, their icons above the waypoints as a drawing lays them out.
   auto stackAt = [plan](S32 edge, const Point2F& icon)
   {
      MoveAimOrder* order = new MoveAimOrder(Point2F(0, 0));
      order->pickRect = RectF(icon.x - 10, icon.y - 5, 20, 10);
      OrderStack* stack = new OrderStack();
      stack->time = 0.0f;
      stack->percent = -1.0f;
      stack->orders.push_back(order);
      plan->edges[U32(edge)]->stacks.push_back(stack);
      return order;
   };
   Order* moved = stackAt(2, Point2F(200, 60));
   Order* stays = stackAt(4, Point2F(300, 60));
   PlanEditor& editor = PlanEditor::get();
   editor.selected.unitId = unit->id;
   editor.selected.setPlan(plan);
   editor.selected.edge = plan->edges[2];
   editor.selected.stack = plan->edges[2]->stacks[0];
   editor.selected.order = moved;
   editor.selectedThisDrag = true;
   moveTo(200, 60);
   button(SDL_BUTTON_LEFT, true);
   moveTo(250, 60);
   moveTo(300, 61);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_TRUE(plan->edges[2]->stacks.empty()) << "the emptied stack goes";
   ASSERT_EQ(plan->edges[4]->stacks.size(), 1u);
   ASSERT_EQ(plan->edges[4]->stacks[0]->orders.size(), 2u);
   EXPECT_EQ(plan->edges[4]->stacks[0]->orders[0], stays);
   EXPECT_EQ(plan->edges[4]->stacks[0]->orders[1], moved);
   EXPECT_EQ(editor.selected.order, moved);
   EXPECT_EQ(plan->findMalformation(), nullptr);
   EXPECT_NE(takeLog().find("leftMouseUp "), std::string::npos);
}

TEST_F(PlanViewOnACanvas, APressOnThePlansBoxAndADragOutOfItAddAnAimOrder)
{
   GamePlayer* unit = new GamePlayer();
   unit->id = 1;
   unit->team = 1;
   unit->setRect(RectF(0, 0, 16, 16));
   unit->setPosition(Point2F(100, 100));
   state->addUnit(unit);
   Plan* plan = DedavudeZozoroz::makeBasePlan(Point2F(100, 100));
   plan->addWaypoint(Point2F(200, 100), 0.0f);
   plan->addWaypoint(Point2F(300, 100), 0.0f);
   plan->unitId = unit->id;
   unit->addPlan(plan);
   PlanEditor& editor = PlanEditor::get();
   editor.selected.unitId = unit->id;
   editor.selected.setPlan(plan);
   editor.selected.edge = plan->edges[2];
   // The drawing laid out the box, 20 x 20 above the selected waypoint; the planning script's press
   // picks nothing.
   plan->selectedPointSet = true;
   const S32 box[4] = {190, 50, 20, 20};
   std::copy(box, box + 4, plan->displayRect);
   moveTo(200, 60);
   button(SDL_BUTTON_LEFT, true);
   EXPECT_TRUE(editor.selected.aimHandle) << "the press took the aim handle";
   moveTo(230, 120);
   moveTo(260, 150);
   button(SDL_BUTTON_LEFT, false);
   ASSERT_FALSE(plan->edges[2]->stacks.empty());
   const Order* aim = plan->edges[2]->stacks[0]->orders.back();
   ASSERT_EQ(aim->type, OT_FocusAimOrder);
   EXPECT_NEAR(static_cast<const FocusAimOrder*>(aim)->point.x, 260.0f, 0.01f);
   EXPECT_NEAR(static_cast<const FocusAimOrder*>(aim)->point.y, 150.0f, 0.01f);
   EXPECT_NEAR(plan->edges[2]->start.position.x, 200.0f, 0.01f) << "the waypoint stays";
   EXPECT_FALSE(editor.pressedOnPlanBox || editor.aimDragInProgress);
   EXPECT_EQ(plan->findMalformation(), nullptr);
   EXPECT_NE(takeLog().find("leftMouseDown(200,60,1) leftMouseUp "), std::string::npos);
}

namespace
{
/// A level editor that writes down what reaches it, leaving out the repeated steps of no length the
/// dummy driver's mouse warp adds.
class RecordingEditor : public LevelElementEditor
{
public:
   void onMouseDown(S32 button, const Point2F& p) override { note("down", button, p); }
   void onMouseUp(S32 button, const Point2F& p) override { note("up", button, p); }
   void onMouseMove(const Point2F& p) override { note("move", -1, p); }
   void onMouseDragged(S32 button, const Point2F& p, const Point2F& step) override
   {
      if (step.x != 0.0f || step.y != 0.0f)
         note("drag", button, p,
              " " + std::to_string(S32(std::lround(step.x))) + " " +
                  std::to_string(S32(std::lround(step.y))));
   }
   void note(const char* what, S32 button, const Point2F& p, const std::string& extra = "")
   {
      const std::string line = std::string(what) + " " + std::to_string(button) + " " +
                               std::to_string(S32(std::lround(p.x))) + " " +
                               std::to_string(S32(std::lround(p.y))) + extra;
      if (log.empty() || log.back() != line)
         log.push_back(line);
   }
   std::vector<std::string> log;
};
} // namespace

TEST_F(PlanViewOnACanvas, WithALevelEditorActiveTheMouseGoesToItAndNotToTheScripts)
{
   GizmoProfile* profile = new GizmoProfile();
   ASSERT_TRUE(profile->registerWithSim());
   RecordingEditor* editor = new RecordingEditor();
   editor->gizmoProfile = profile;
   ASSERT_TRUE(editor->registerWithSim());
   LevelElementEditor::setActiveEditor(editor);
   ASSERT_EQ(LevelElementEditor::getActiveEditor(), editor);
   moveTo(100, 50);
   button(SDL_BUTTON_LEFT, true);
   moveTo(110, 60);
   button(SDL_BUTTON_LEFT, false);
   button(SDL_BUTTON_RIGHT, true);
   moveTo(120, 65);
   button(SDL_BUTTON_RIGHT, false);
   click(SDL_BUTTON_MIDDLE);
   // One pixel is one game unit here: the drag steps are the pointer's moves in game units.
   const std::vector<std::string> expected = {"move -1 100 50", "down 0 100 50", "drag 0 110 60 10 10",
                                              "up 0 110 60",    "down 2 110 60", "drag 2 120 65 10 5",
                                              "up 2 120 65",    "up 1 120 65"};
   std::vector<std::string> seen;
   for (const std::string& line : editor->log)
      if (line.rfind("move", 0) != 0 || seen.empty())
         seen.push_back(line);
   EXPECT_EQ(seen, expected);
   EXPECT_EQ(takeLog(), "") << "no planning script runs while the editor takes the mouse";

   // Once the editor goes, the plan view's own paths take the mouse again.
   LevelElementEditor::setActiveEditor(nullptr);
   editor->log.clear();
   click(SDL_BUTTON_LEFT);
   EXPECT_TRUE(editor->log.empty());
   EXPECT_EQ(takeLog(), "leftMouseDown(120,65,1) leftMouseUp ");
   editor->deleteObject();
   profile->deleteObject();
}
