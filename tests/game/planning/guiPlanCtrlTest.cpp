// The plan view on a running turn with a fixed top-down camera: canvas points become ground points,
// the mouse buttons and the wheel reach the planning scripts, a level tool takes the buttons instead,
// and left drags edit the selected plan: a leg split into a new waypoint with its order stacks, a
// time handle's wait, a dragged waypoint and the drop table with its path repair. The refusals while
// the match steps or the planner holds the plans, and the view's absence (no manager, a deleted view).

#include "game/planning/guiPlanCtrl.h"
#include "game/planning/planViewCamera.h"

#include "console/scriptEval.h"
#include "core/stream/memStream.h"
#include "game/ai/charon.h"
#include "game/ai/pather.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gambitView.h"
#include "game/gameVariables.h"
#include "game/match/spotTests.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/planTestSupport.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "platform/threads/mutex.h"
#include "support/testSupport.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

using namespace PlanTest;

namespace
{
/// A level tool that writes down what it gets.
class RecordingTool : public PlanLevelTool
{
public:
   // The three button handlers and the move handler all write into one list, so a test can compare
   // the order of calls across kinds as well as their contents. A move has no button and is
   // written with -1, which keeps it apart from the left button's 0.
   void onMouseDown(S32 button, const Point2F& ground) override { add("down", button, ground); }
   void onMouseUp(S32 button, const Point2F& ground) override { add("up", button, ground); }
   void onMouseDragged(S32 button, const Point2F& ground, const Point2F& delta) override
   {
      add("drag", button, ground);
      // The text line holds the button and the ground point but not the movement, so that goes to
      // its own list. One entry is added per drag, which means an index into deltas counts drags
      // and not calls: the second drag of a test is deltas[1], whatever came between.
      deltas.push_back(delta);
   }
   void onMouseMove(const Point2F& ground) override { add("move", -1, ground); }
   void add(const char* what, S32 button, const Point2F& ground)
   {
      // The point is written with one decimal, so the small float noise of the camera's matrices
      // vanishes and whole lines can be compared as strings, such as "drag 0 152.0 100.0".
      // snprintf cuts a text that would not fit into the 96 bytes instead of writing past them.
      char text[96];
      std::snprintf(text, sizeof(text), "%s %d %.1f %.1f", what, button, double(ground.x), double(ground.y));
      calls.push_back(text);
   }
   std::vector<std::string> calls;
   std::vector<Point2F> deltas;
};

/// The planner's worker holding its mutex, as while it steps the plans, from construction until
/// free() (or the end of the scope); the planner is the match's meanwhile.
class PlannerHold
{
public:
   /// A worker whose turn copy holds the current turn's plans (onLivePlans) or only its own.
   explicit PlannerHold(bool onLivePlans = true) : planner(std::make_unique<Charon>())
   {
      // The flag and the match's planner are set before the thread starts, so both are in place by
      // the time the constructor returns. The thread is started in the body and not in the
      // initialiser list because its lambda uses lock, changed, held and released, which are
      // declared after worker and would not exist yet there.
      planner->copyHoldsLivePlans = onLivePlans;
      Charon::setMatchPlanner(planner.get());
      worker = std::thread(
          [this]
          {
             // The mutex is taken and released on the worker's own thread, so the test's thread
             // meets it as one held by somebody else. Taking it on the test's thread would not
             // imitate a running planner.
             planner->mutex->acquire(true);
             {
                std::lock_guard<std::mutex> guard(lock);
                held = true;
             }
             // The notification comes after the guard's scope has closed, so the constructor's
             // thread, once woken, does not run straight into a lock that is still held.
             changed.notify_all();
             std::unique_lock<std::mutex> wait(lock);
             // The wait tests released and not just the signal. If free() runs before the worker
             // gets here, the flag is already true and the wait returns at once; without the test
             // that early notification would be lost and join() would hang. A spurious wake-up
             // changes nothing either.
             changed.wait(wait, [this] { return released; });
             planner->mutex->release();
          });
      // The constructor returns only when the worker has reported that it holds the mutex. Without
      // this wait the test's first mouse event could arrive before the worker had taken it, and
      // the refusal under test would depend on thread timing.
      std::unique_lock<std::mutex> wait(lock);
      changed.wait(wait, [this] { return held; });
   }
   // The order matters. free() joins the worker, which still uses the planner's mutex, and then
   // the match's pointer is cleared; the planner itself is destroyed after this body, when the
   // members go. A std::thread destroyed while still joinable would end the program, so the join
   // cannot be left out.
   ~PlannerHold()
   {
      free();
      Charon::setMatchPlanner(nullptr);
   }
   /// The worker lets go of the plans.
   void free()
   {
      // After a join the thread is no longer joinable, so a second call does nothing. That lets a
      // test call free() in the middle of a scope and still leave the destructor to call it again.
      if (!worker.joinable())
         return;
      {
         std::lock_guard<std::mutex> guard(lock);
         released = true;
      }
      changed.notify_all();
      worker.join();
   }

private:
   std::unique_ptr<Charon> planner;
   std::thread worker;
   std::mutex lock;
   std::condition_variable changed;
   bool held = false;
   bool released = false;
};

// The fixture puts one unit of team 1 at (100, 100) and a 400 x 400 view over it whose planning
// scripts are replaced by functions that just log. Because those scripts select nothing, a test
// sets the selection itself with route(), select() or grab() before it sends mouse events, and
// then reads the log, the plan and the editor's state.
class PlanView : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      // The flag is kept so that TearDown can put it back, since addWall() and TearDown itself
      // both set it.
      savedRedo = gNeedToRedoNavNodesAndGrid;
      encounter = new Encounter();
      manager->setEncounter(encounter);
      unit = addUnit(1, 1, Point2F(100, 100));
      view = new GuiPlanCtrl();
      view->resize(Point2I(0, 0), Point2I(400, 400));
      // With the centre at (250, 150) and one unit a pixel, canvas (200, 200) is that game point,
      // and any other pixel is its distance from (200, 200) added to it. Game (150, 100) is
      // therefore pixel (100, 150). Tests that don't call lookAt() themselves rely on these
      // numbers.
      lookAt(Point2F(250, 150), 1.0f);
      Con::evaluateScript("$editorLog = \"\";");
      // Numbers to two places, so that the float noise of the camera's matrices does not show.
      Con::evaluateScript("function r(%v) { if (%v $= \"\") return \"\"; return mRound(%v * 100) / 100; }");
      // Each name becomes a script function that appends itself and four arguments to $editorLog.
      // An argument that was not passed is empty in script, and r() keeps it empty instead of
      // turning it into 0, so the log also shows how many arguments a call had:
      // "leftMouseDown(150,100,1,)" had three, "onMMBUp(,,,)" none.
      for (const char* name :
           {"leftMouseDown", "leftMouseUp", "rightMouseDown", "rightMouseDragged", "rightMouseUp", "onMMBUp",
            "mouseWheelUp", "mouseWheelDown", "scriptOnMoveWaypoint", "scriptOnDropWaypoint",
            "scriptOnNewWaypoint", "updateUnitsOverlap", "tutMovedTimeHandle"})
         Con::evaluateScript((std::string("function ") + name +
                              "(%a, %b, %c, %d) { $editorLog = $editorLog @ \"" + name +
                              "(\" @ r(%a) @ \",\" @ r(%b) @ \",\" @ r(%c) @ \",\" @ r(%d) @ \") \"; }")
                                 .c_str());
   }
   void TearDown() override
   {
      // A test's tool is a local of the test's body and is already gone when this runs, so the
      // pointer to it is dropped first, before anything else can reach it.
      setActivePlanLevelTool(nullptr);
      delete view;
      for (GameTrigger* trigger : ownTriggers)
      {
         // The trigger is taken off the encounter's list before it is deleted, so the encounter,
         // which is released further down, never lists a deleted trigger.
         encounter->triggers.remove(trigger);
         delete trigger;
      }
      manager->setEncounter(nullptr);
      encounter = nullptr;
      // Walls that a test added are also part of the navigation data. They are cleared first, then
      // the redo flag is raised and the nodes are calculated from the empty terrain, as addWall()
      // does after adding one. The saved flag goes back last, because raising it here would
      // otherwise overwrite it.
      state->terrain->clearWalls();
      gNeedToRedoNavNodesAndGrid = true;
      Pather::mainPather()->calcNavNodes(false, state);
      gNeedToRedoNavNodesAndGrid = savedRedo;
      PlanFixture::TearDown();
   }
   /// A camera straight down over the game point, at the game units one pixel covers.
   void lookAt(const Point2F& centre, F32 unitsPerPixel)
   {
      // pixelOf() calculates from these two fields and not from the view, so they must change
      // together with the camera. A test that calls setCamera() directly leaves pixelOf() on the
      // old camera. Pixels are whole numbers, so the scale also sets how finely a point can be
      // hit: at 0.1 units a pixel, game (15, 10) under the centre (20, 10) is pixel (150, 200).
      centreGame = centre;
      scale = unitsPerPixel;
      view->setCamera(PlanViewTest::topDownCamera(centre, unitsPerPixel, 2000.0f));
   }
   /// The canvas point over a game point (the view's top-left corner is at the canvas's).
   Point2I pixelOf(const Point2F& game) const { return PlanViewTest::pixelOf(game, centreGame, scale); }

   static GuiInputEvent at(const Point2I& point, U8 modifier = 0)
   {
      // The click count of 1 is what reaches the script as the third argument of
      // "leftMouseDown(150,100,1,)". A modifier of 0 is a plain click; the drop table passes 0x01
      // and 0x02 for shift.
      GuiInputEvent event;
      event.mousePoint = point;
      event.mouseClickCount = 1;
      event.modifier = modifier;
      return event;
   }
   /// A route through the points, given to the unit, with the edge at the index selected for a drag
   /// (as a press on it leaves the editor).
   Plan* route(std::initializer_list<Point2F> points, S32 selectedEdge)
   {
      Plan* plan = givePlan(unit, {});
      const Point2F* previous = nullptr;
      for (const Point2F& point : points)
      {
         // Each point after the first adds a leg and then its waypoint, so waypoints have even
         // indices and legs odd ones. Three points make five edges: waypoints 0, 2 and 4, leg 1
         // between the first two points and leg 3 between the last two. The tests pick their edges
         // by these numbers, and a split raises the count by two.
         if (previous)
            plan->edges.push_back(posEdge(*previous, point));
         plan->edges.push_back(timeEdge(point, 0.0f));
         previous = &point;
      }
      select(plan, selectedEdge);
      return plan;
   }
   void select(Plan* plan, S32 edge)
   {
      // The selection is reset first so that no stack, order or handle from an earlier gesture
      // survives; a test that wants one of those must set it after this call. The time is 0 on a
      // waypoint and -1 on a leg. selectedThisDrag stands in for a press that hit the plan, and
      // the zero offset makes the dragged thing land exactly under the pointer. The index must be
      // one of the plan's edges.
      PlanEditor& editor = PlanEditor::get();
      editor.selected.reset();
      editor.selected.unitId = unit->id;
      editor.selected.setPlan(plan);
      editor.selected.edge = plan->edges[U32(edge)];
      editor.selected.time = plan->edges[U32(edge)]->isTimeEdge() ? 0.0f : -1.0f;
      editor.selectedThisDrag = true;
      editor.dragOffset.set(0.0f, 0.0f);
   }
   /// Press at the game point, drag through the points, release at the last one.
   void drag(std::initializer_list<Point2F> points, U8 modifier = 0)
   {
      // The list must hold at least one point, since the release uses the last one. With a single
      // point there is a press and a release and no drag step between them. Points are converted
      // with the camera in force at the call, so lookAt() has to come first.
      const Point2F* last = nullptr;
      for (const Point2F& point : points)
      {
         if (!last)
            view->onMouseDown(at(pixelOf(point), modifier));
         else
            view->onMouseDragged(at(pixelOf(point), modifier));
         last = &point;
      }
      view->onMouseUp(at(pixelOf(*last), modifier));
   }
   static std::vector<Point2F> waypoints(const Plan* plan)
   {
      // Legs are skipped, so the result is the route as route() was given it, and an inserted
      // waypoint shows up as an additional point. Because it copies the positions, a list taken
      // before a gesture can be compared with one taken after it.
      std::vector<Point2F> points;
      for (const PlanEdge* edge : plan->edges)
         if (edge->isTimeEdge())
            points.push_back(edge->start.position);
      return points;
   }
   void addWall(F32 x, F32 y, F32 w, F32 h)
   {
      state->terrain->walls.push_back(GameTest::makeBoxWall(x, y, w, h));
      // The flag is raised before the calculation so that the new wall is in the navigation nodes
      // at once, for the pather and for a drop that has to find its way round. TearDown undoes
      // both the wall and the nodes.
      gNeedToRedoNavNodesAndGrid = true;
      Pather::mainPather()->calcNavNodes(false, state);
   }
   void addTrigger(const char* name, const RectF& rect)
   {
      GameTrigger* trigger = new GameTrigger(name, rect);
      encounter->triggers.push_back(trigger);
      // The second list is what TearDown works from: it unlinks and deletes each trigger listed
      // here. A trigger that a test makes by hand must be put on both lists, as the triangle of
      // the trigger editor's test is.
      ownTriggers.push_back(trigger);
   }

   /// A mission item named "Cache" at the game point; hovering logs "info(<name>)" of each call.
   ObjectBase* addLoggedMissionItem(const Point2F& at)
   {
      // The function logs each call with the name it gets, so "info()" with nothing between the
      // brackets stands for a call with an empty name, which is how the information is taken away
      // again. The item goes straight into the turn's objects, where the hover finds it.
      Con::evaluateScript("function showCityInfoWindowForMouseoverItem(%name) { $editorLog = $editorLog @ "
                          "\"info(\" @ %name @ \") \"; }");
      ObjectBase* item = createNewObjectOfType(OT_MissionItem);
      item->name = gInternTable->intern("Cache");
      item->setPosition(at);
      state->objects.push_back(item);
      return item;
   }

   GamePlayer* unit = nullptr;
   GuiPlanCtrl* view = nullptr;
   StrongRefPtr<Encounter> encounter;
   std::vector<GameTrigger*> ownTriggers;
   Point2F centreGame;
   F32 scale = 1.0f;
   bool savedRedo = false;
};

// The do/while makes the two checks one statement, so the macro can stand alone after an else or a
// for without braces. Both arguments are evaluated twice and must have no side effects. The
// tolerance of 0.01 absorbs the float noise of the camera's matrices and is far below one pixel's
// worth of ground at the scales used here.
#define EXPECT_POINT_NEAR(actual, expected)                                                                  \
   do                                                                                                        \
   {                                                                                                         \
      EXPECT_NEAR((actual).x, (expected).x, 0.01f);                                                          \
      EXPECT_NEAR((actual).y, (expected).y, 0.01f);                                                          \
   } while (0)

TEST_F(PlanView, CanvasPointsBecomeGroundPointsInGameCoordinates)
{
   EXPECT_EQ(GuiPlanCtrl::current(), view);
   Point2F ground;
   ASSERT_TRUE(view->screenToGroundPoint(Point2I(200, 200), ground));
   EXPECT_POINT_NEAR(ground, Point2F(250, 150));
   // The corner is 200 pixels left of and above the centre at one unit a pixel: 250 - 200 = 50 and
   // 150 - 200 = -50. The result may lie outside the game's zone; it is not clamped.
   ASSERT_TRUE(view->screenToGroundPoint(Point2I(0, 0), ground));
   EXPECT_POINT_NEAR(ground, Point2F(50, -50)); // game y grows down the screen
   // The game's hook is the current view's conversion; the script function truncates its numbers.
   ASSERT_NE(gScreenToGroundPointHook, nullptr);
   // The same conversion through the hook: 100 pixels right and 50 down of the centre give 250 +
   // 100 = 350 and 150 + 50 = 200.
   ASSERT_TRUE(gScreenToGroundPointHook(Point2F(300, 250), ground));
   EXPECT_POINT_NEAR(ground, Point2F(350, 200));
   F32 x = 0, y = 0;
   ASSERT_EQ(std::sscanf(Con::evaluateScript("return cameraToWorldCoords(\"12.7 30.2\");"), "%f %f", &x, &y),
             2);
   EXPECT_POINT_NEAR(Point2F(x, y), Point2F(62, -20)); // the screen point (12, 30)

   // A camera looking level never meets the ground: (0, 0).
   ViewQuery level;
   // The matrix keeps its default rotation, which looks along the world's y axis, so its centre
   // ray runs parallel to the ground. The ground point still holds (350, 200) from the hook's call
   // above, and the check for (0, 0) shows that a failed conversion overwrites it.
   level.nearPlane = 0.1f;
   level.farPlane = 100.0f;
   level.fov = 1.0f;
   level.cameraMatrix.setPosition(Point3F(10, 10, 5));
   view->setCamera(level);
   EXPECT_FALSE(view->screenToGroundPoint(Point2I(200, 200), ground));
   EXPECT_EQ(ground, Point2F(0, 0));
   // A perspective camera 50 units up looking down: its centre ray lands under it.
   MatrixF down;
   // Column 1 of the matrix is the viewing direction and column 2 is up. With (0, 0, -1) as the
   // direction, the ray through the centre pixel falls straight down from world (30, 180, 50) and
   // meets the ground at world (30, 180), which is game (300, 200).
   down.setColumn(1, Point3F(0, 0, -1));
   down.setColumn(2, Point3F(0, 1, 0));
   down.setPosition(Point3F(30, 180, 50));
   level.cameraMatrix = down;
   level.fov = 1.2f;
   view->setCamera(level);
   ASSERT_TRUE(view->screenToGroundPoint(Point2I(200, 200), ground));
   EXPECT_POINT_NEAR(ground, Point2F(300, 200));
}

TEST_F(PlanView, ButtonsAndTheWheelReachThePlanningScripts)
{
   const Point2I press = pixelOf(Point2F(150, 100));
   view->onMouseDown(at(press));
   view->onRightMouseDown(at(press));
   // The last two arguments of "rightMouseDragged" are the movement in pixels since the event
   // before, not since the press. The first step is (10, -4) from the press; the second, at (3, 3)
   // from the press, is (3 - 10, 3 + 4) = (-7, 7).
   GuiInputEvent moved = at(Point2I(press.x + 10, press.y - 4));
   view->onRightMouseDragged(moved);
   view->onRightMouseDragged(at(Point2I(press.x + 3, press.y + 3)));
   // The release's third argument says whether the mouse was moved. At (3, 3) from the press the
   // squared distance is 9 + 9 = 18, not above 25, so it is 0, even though the first step had been
   // 100 + 16 = 116 away. Going out and coming back counts as a click.
   view->onRightMouseUp(at(Point2I(press.x + 3, press.y + 3)));
   EXPECT_EQ(takeEditorLog(), "leftMouseDown(150,100,1,) rightMouseDown(150,100,,) "
                              "rightMouseDragged(160,96,10,-4) rightMouseDragged(153,103,-7,7) "
                              "rightMouseUp(153,103,0,) ")
       << "back within 5 pixels of the press: not moved";

   view->onRightMouseDown(at(press));
   view->onRightMouseDragged(at(Point2I(press.x + 4, press.y + 4)));
   view->onRightMouseUp(at(Point2I(press.x + 4, press.y + 4)));
   EXPECT_NE(takeEditorLog().find("rightMouseUp(154,104,1,)"), std::string::npos) << "32 > 25: moved";
   // Here the release is 40 pixels from the press, but no drag step came between them, so the flag
   // stays 0: distance alone is not enough.
   view->onRightMouseDown(at(press));
   view->onRightMouseUp(at(Point2I(press.x + 40, press.y)));
   EXPECT_NE(takeEditorLog().find("rightMouseUp(190,100,0,)"), std::string::npos) << "no drag: not moved";

   GuiInputEvent wheel = at(press);
   wheel.wheelAxis = 1;
   EXPECT_TRUE(view->onMouseWheelUp(wheel));
   EXPECT_TRUE(view->onMouseWheelDown(wheel));
   // An event on the other axis still returns true, so nobody else gets it, but calls no script.
   // That is why the log below holds one wheel up and one wheel down for four wheel calls.
   wheel.wheelAxis = 0;
   EXPECT_TRUE(view->onMouseWheelUp(wheel)) << "the horizontal wheel is swallowed";
   EXPECT_TRUE(view->onMouseWheelDown(wheel));
   view->onMiddleMouseUp(at(press));
   EXPECT_EQ(takeEditorLog(), "mouseWheelUp(,,,) mouseWheelDown(,,,) onMMBUp(,,,) ");

   // The flag is a global that the handlers read at each event. It is lowered again before the
   // check so that it cannot reach later tests.
   gInGambitView = true;
   view->onMouseDown(at(press));
   view->onRightMouseDown(at(press));
   view->onMiddleMouseUp(at(press));
   gInGambitView = false;
   EXPECT_EQ(takeEditorLog(), "") << "the gambit view takes the buttons";
}

TEST_F(PlanView, TheGambitViewTakesTheMouseOverTheGround)
{
   // The gambit view is one shared object, so areas and hover state that an earlier test may have
   // left are cleared before it starts. Without that, the count of one area further down could
   // depend on the order of the tests.
   GambitView& gambit = gambitView();
   gambit.areas.areas.clear();
   gambit.hasPending = gambit.hoverActive = false;
   gambit.startForOrder(nullptr);
   // Moving shows the cell under the pointer; a release makes it an area; moving over the area
   // highlights it and a second release removes it; the middle button leaves the view.
   const Point2I point = pixelOf(Point2F(150, 100));
   view->onMouseMove(at(point));
   ASSERT_TRUE(gambit.hasPending);
   // The pending area is the grid cell that holds the point and not one centred on it: its first
   // corner (120, 80) lies before the pointer's (150, 100) on both axes.
   EXPECT_POINT_NEAR(gambit.pending.points[0], Point2F(120, 80));
   view->onMouseDown(at(point));
   // It is the release that turns the pending cell into an area, and the pending one is used up by
   // it. The second release, on the same spot with no press before it, takes the area away again,
   // so releases alone toggle a cell.
   view->onMouseUp(at(point));
   ASSERT_EQ(gambit.areas.areas.size(), 1u);
   EXPECT_FALSE(gambit.hasPending);
   view->onMouseMove(at(point));
   EXPECT_TRUE(gambit.hoverActive && gambit.areas.areas[0].highlighted);
   view->onMouseUp(at(point));
   EXPECT_TRUE(gambit.areas.areas.empty());
   view->onMiddleMouseUp(at(point));
   EXPECT_FALSE(gInGambitView);
   EXPECT_EQ(takeEditorLog(), "") << "no planning script hears the gambit view's mouse";
}

TEST_F(PlanView, ALevelToolTakesTheButtonsWithTheGroundPoint)
{
   RecordingTool tool;
   setActivePlanLevelTool(&tool);
   lookAt(Point2F(250, 150), 0.5f);
   // At half a unit a pixel the point (150, 100) is pixel ((150 - 250) / 0.5 + 200, (100 - 150) /
   // 0.5 + 200) = (0, 100). A step of 4 pixels is therefore 2 units, which gives 152, and (2, -6)
   // pixels are (1, -3) units, which gives (151, 97). The scale differs from 1 on purpose: at 1 a
   // tool that was given pixels would pass as well.
   const Point2I p = pixelOf(Point2F(150, 100));
   view->onMouseDown(at(p));
   view->onMouseDragged(at(Point2I(p.x + 4, p.y)));
   view->onMouseUp(at(Point2I(p.x + 4, p.y)));
   view->onRightMouseDown(at(p));
   view->onRightMouseDragged(at(Point2I(p.x + 2, p.y - 6)));
   view->onRightMouseUp(at(p));
   view->onMiddleMouseUp(at(p));
   view->onMouseMove(at(p));
   // The tool sees the buttons as 0 for left, 1 for middle and 2 for right. The middle button
   // appears with its release only, since that is the one middle button event sent here.
   EXPECT_EQ(tool.calls,
             (std::vector<std::string>{"down 0 150.0 100.0", "drag 0 152.0 100.0", "up 0 152.0 100.0",
                                       "down 2 150.0 100.0", "drag 2 151.0 97.0", "up 2 150.0 100.0",
                                       "up 1 150.0 100.0", "move -1 150.0 100.0"}));
   // The drag's move on the ground: the pixels times the ground distance of one pixel.
   ASSERT_EQ(tool.deltas.size(), 2u);
   EXPECT_POINT_NEAR(tool.deltas[0], Point2F(2.0f, 0.0f));
   EXPECT_POINT_NEAR(tool.deltas[1], Point2F(1.0f, -3.0f));
   EXPECT_EQ(takeEditorLog(), "") << "no script callback runs while a tool is active";
}

TEST_F(PlanView, TheTriggerEditorsHoverOverEmptyGround)
{
   Con::evaluateScript(
       "function onTESChanged(%part, %name) { $editorLog = $editorLog @ \"onTESChanged(\" @ %part @ "
       "\",\" @ %name @ \") \"; }");
   manager->triggerEditor = true;
   view->onMouseMove(at(pixelOf(Point2F(150, 100))));
   manager->triggerEditor = false;
   // Over empty ground the part is 9, the same code as for a whole zone. What tells the two apart
   // is the name, which is empty here.
   EXPECT_EQ(takeEditorLog(), "onTESChanged(9,) ");
}

TEST_F(PlanView, TheTriggerEditorsHoverComesBeforeALevelTool)
{
   Con::evaluateScript(
       "function onTESChanged(%part, %name) { $editorLog = $editorLog @ \"onTESChanged(\" @ %part @ "
       "\",\" @ %name @ \") \"; }");
   RecordingTool tool;
   setActivePlanLevelTool(&tool);
   manager->triggerEditor = true;
   view->onMouseMove(at(pixelOf(Point2F(150, 100))));
   manager->triggerEditor = false;
   setActivePlanLevelTool(nullptr);
   // Both the editor mode and a tool are active, and the move goes to the editor alone. The tool
   // is taken away before the checks, and it stays untouched since nothing else was sent.
   EXPECT_EQ(takeEditorLog(), "onTESChanged(9,) ");
   EXPECT_TRUE(tool.calls.empty()) << "the tool hears no move while the trigger editor hovers";
}

TEST_F(PlanView, TheTriggerEditorFindsTheTriggersPartsAndDragsThem)
{
   Con::evaluateScript(
       "function onTESChanged(%part, %name) { $editorLog = $editorLog @ \"onTESChanged(\" @ %part @ "
       "\",\" @ %name @ \") \"; }");
   manager->triggerEditor = true;
   // x 100 to 190, y 50 to 110: a handle is taken within 15 units of a corner, an edge or the
   // centre (codes: corners 0-3, edges 4-7, the whole zone 9).
   addTrigger("zoneA", RectF(100, 50, 90, 60));
   GameTrigger* zone = ownTriggers.back();
   // The rows also fix which handle wins. (105, 55) is near the left edge and the top edge as
   // well, and the corner is reported. (95, 80) lies outside the zone, but 5 units from its left
   // edge, so it still takes that edge. (125, 80) is 20 units from the centre and 25 from the
   // nearest edge, too far from any handle, and being inside gives the whole zone.
   const struct
   {
      Point2F at;
      const char* said;
   } hovers[] = {
       {{105, 55}, "onTESChanged(0,zoneA) "},  {{180, 55}, "onTESChanged(1,zoneA) "},
       {{105, 100}, "onTESChanged(2,zoneA) "}, {{188, 108}, "onTESChanged(3,zoneA) "},
       {{95, 80}, "onTESChanged(4,zoneA) "},   {{145, 52}, "onTESChanged(5,zoneA) "},
       {{193, 80}, "onTESChanged(6,zoneA) "},  {{145, 108}, "onTESChanged(7,zoneA) "},
       {{145, 80}, "onTESChanged(9,zoneA) "},  {{125, 80}, "onTESChanged(9,zoneA) "},
       {{250, 200}, "onTESChanged(9,) "},
   };
   for (const auto& hover : hovers)
   {
      SCOPED_TRACE(hover.said);
      view->onMouseMove(at(pixelOf(hover.at)));
      EXPECT_EQ(takeEditorLog(), hover.said);
   }
   EXPECT_EQ(manager->hoveredTriggerPart, DedavudeZozoroz::kNoTriggerPart);
   EXPECT_EQ(manager->hoveredTriggerSerial, -1);

   const auto rectIs = [&](const RectF& want)
   {
      EXPECT_POINT_NEAR(zone->rect.point, want.point);
      EXPECT_POINT_NEAR(zone->rect.extent, want.extent);
   };
   // The lower right corner follows the pointer; the centre moves the whole zone; an edge dragged
   // past the other one leaves the zone two units wide where it was.
   drag({{188, 108}, {193, 118}, {198, 128}});
   rectIs(RectF(100, 50, 100, 80));
   drag({{150, 90}, {160, 80}});
   rectIs(RectF(110, 40, 100, 80));
   drag({{115, 80}, {400, 80}});
   rectIs(RectF(110, 40, 2, 80));
   EXPECT_EQ(zone->outline.size(), 4u);
   // The outline's points are relative to the rectangle's corner, so the third one equals the
   // extent, (2, 80), and not the map point (112, 120).
   EXPECT_POINT_NEAR(zone->outline[2], Point2F(2, 80)); // the outline follows the rectangle
   EXPECT_EQ(manager->draggedZone, nullptr) << "the release ends the edit";
   EXPECT_EQ(takeEditorLog(), "leftMouseDown(188,108,1,) leftMouseUp(,,,) leftMouseDown(150,90,1,) "
                              "leftMouseUp(,,,) leftMouseDown(115,80,1,) leftMouseUp(,,,) ")
       << "the planning scripts still hear the presses and releases";
   // Without a press on a trigger a drag moves nothing.
   view->onMouseDragged(at(pixelOf(Point2F(300, 300))));
   rectIs(RectF(110, 40, 2, 80));

   // A zone of any other outline has no corners or edges to take: it moves as a whole.
   GameTrigger* triangle =
       new GameTrigger("zoneB", Vector<Point2F>{Point2F(300, 300), Point2F(360, 300), Point2F(300, 360)});
   encounter->triggers.push_back(triangle);
   ownTriggers.push_back(triangle);
   // The point (305, 305) is 5 units from two edges and close to a corner of the bounding
   // rectangle, and a rectangular zone would report the corner. With three outline points the code
   // is 9, and the drag by (10, 20) moves the rectangle to (310, 320) with its extent of 60 x 60
   // unchanged.
   view->onMouseMove(at(pixelOf(Point2F(305, 305))));
   EXPECT_EQ(takeEditorLog(), "onTESChanged(9,zoneB) ");
   drag({{305, 305}, {315, 325}});
   EXPECT_POINT_NEAR(triangle->rect.point, Point2F(310, 320));
   EXPECT_POINT_NEAR(triangle->rect.extent, Point2F(60, 60));
   manager->triggerEditor = false;
   takeEditorLog();
}

TEST_F(PlanView, HoveringNearAMissionItemShowsItsInformation)
{
   addLoggedMissionItem(Point2F(150, 100));
   // The probes are 20, 32 and 30 units from the item, so the first and the last are inside the
   // radius and the middle one is not. The loop's variable hides the fixture's at(), which is why
   // the call goes through this.
   for (const Point2F& at : {Point2F(170, 100), Point2F(150, 132), Point2F(180, 100)})
      view->onMouseMove(this->at(pixelOf(at)));
   EXPECT_EQ(takeEditorLog(), "info(Cache) info() info(Cache) ") << "within 31 units only";
}

TEST_F(PlanView, AHiddenMissionItemShowsNoInformation)
{
   addLoggedMissionItem(Point2F(150, 100))->visible = false;
   view->onMouseMove(this->at(pixelOf(Point2F(160, 100))));
   // The probe is 10 units from the item, well inside the radius, so the empty name comes from its
   // visibility alone.
   EXPECT_EQ(takeEditorLog(), "info() ");
}

// The unit under the mouse: one the player may select becomes the hover's unit, any other (a
// civilian here) only its hovered unit, which the hover indicator shows; the selected unit neither.
TEST_F(PlanView, HoveringNearAUnitMarksItForTheHoverIndicator)
{
   // The two added units are far enough apart that each probe, 5 units from its unit, can mean
   // that one only. The numbers are the id and then the team: the team mate shares the selected
   // unit's team 1, the civilian is of team 3.
   GamePlayer* mate = addUnit(2, 1, Point2F(300, 300));
   GamePlayer* civilian = addUnit(3, 3, Point2F(200, 300));
   PlanEditor& editor = PlanEditor::get();
   editor.selected.reset();
   editor.selected.unitId = unit->id;
   const struct
   {
      const char* what;
      Point2F at;
      S32 unitId;
      S32 hoveredId;
   } rows[] = {
       {"a team mate", Point2F(305, 300), mate->id, mate->id},
       {"a civilian", Point2F(205, 300), -1, civilian->id},
       {"the selected unit", Point2F(105, 100), -1, -1},
       {"nobody", Point2F(250, 200), -1, -1},
   };
   for (const auto& row : rows)
   {
      view->onMouseMove(this->at(pixelOf(row.at)));
      EXPECT_EQ(editor.mouseOverSelected.unitId, row.unitId) << row.what;
      EXPECT_EQ(editor.mouseOverSelected.secondUnitId, row.hoveredId) << row.what;
      // getUnit() is checked against the hovered id and not the selectable one. For the civilian
      // unitId is -1 and yet a unit comes back, which is what lets an indicator show units that a
      // click would not select.
      const GamePlayer* shown = editor.mouseOverSelected.getUnit();
      EXPECT_EQ(shown ? shown->id : -1, row.hoveredId) << row.what;
   }
}

TEST_F(PlanView, TheCameraAreaTakesThreeFormsOfArguments)
{
   Con::evaluateScript(
       "new GuiControlProfile(GuiDefaultProfile) {}; new GuiControlProfile(GuiTooltipProfile) {};"
       "new GuiPlanCtrl(ThePlanView);");
   // The forms differ in order. In the two string forms the size comes first and the corner
   // second, so "10 20 0 5" becomes corner (0, 5) and size (10, 20). Four separate arguments are
   // taken as they stand, corner first. The getter returns corner and then size in each case.
   const struct
   {
      const char* call;
      const char* area;
   } rows[] = {
       {"ThePlanView.setCurrentCameraArea(\"10 20 0 5\");", "0.000000 5.000000 10.000000 20.000000"},
       {"ThePlanView.setCurrentCameraArea(\"10 20\", \"0 5\");", "0.000000 5.000000 10.000000 20.000000"},
       {"ThePlanView.setCurrentCameraArea(1, 2, 30, 40);", "1.000000 2.000000 30.000000 40.000000"},
   };
   for (const auto& row : rows)
   {
      // The area is cleared before each row, so a call that did nothing cannot pass on the value
      // of the row before.
      planningCameraArea() = RectF(0, 0, 0, 0);
      Con::evaluateScript(row.call);
      EXPECT_EQ(std::string(Con::evaluateScript("return ThePlanView.getCurrentCameraArea();")), row.area)
          << row.call;
   }
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("ThePlanView.setCurrentCameraArea(1, 2, 3);");
   Con::evaluateScript("ThePlanView.setCurrentCameraArea(\"1 2\");");
   // Neither call changes the area: it still holds what the last row of the table set. Three
   // arguments and a string of two numbers each give one error line, hence the count of 2.
   EXPECT_EQ(std::string(Con::evaluateScript("return ThePlanView.getCurrentCameraArea();")),
             "1.000000 2.000000 30.000000 40.000000");
   size_t errors = 0;
   for (const std::string& line : capture.lines())
      errors += line.find("GuiPlanCtrl::setCurrentCameraArea() - Invalid number of parameters!") !=
                std::string::npos;
   EXPECT_EQ(errors, 2u);
   Con::evaluateScript("ThePlanView.delete();");
   // ThePlanView was made after the fixture's view and took over as the current one. Deleting it
   // leaves no current view; the older one does not come back by itself.
   EXPECT_EQ(GuiPlanCtrl::current(), nullptr) << "the last made view is gone";
}

TEST_F(PlanView, SelectingAUnitAndAddingAWaypointHere)
{
   GamePlayer* other = addUnit(2, 1, Point2F(300, 300));
   (void)other;
   Plan* plan = route({Point2F(100, 100)}, 0);
   // The rows depend on each other, because each starts with the unit that the row before left
   // selected. The fifth selects unit 2, so the sixth is a real change back to unit 1 and
   // succeeds, and the seventh then asks for the unit already selected with reselecting allowed.
   const struct
   {
      const char* call;
      bool onlySelected;
      const char* result;
      S32 selected;
   } rows[] = {
       {"return trySelectUnit(500, 500, 0);", false, "0", 1}, // nobody within 20 units
       {"return trySelectUnit(110, 100, 0);", false, "0", 1}, // the selected unit, no reselect
       {"return trySelectUnit(310, 300, 0);", true, "0", 1},  // a team-mate of an isolated unit
       {"return trySelectUnit(100, 100, 1);", true, "1", 1},  // the isolated unit itself
       {"return trySelectUnit(310, 300, 0);", false, "1", 2}, // another unit near
       {"return trySelectUnit(105, 95, 1);", false, "1", 1},  // back again
       {"return trySelectUnit(100, 100, 1);", false, "1", 1}, // reselect allowed
   };
   for (const auto& row : rows)
   {
      PlanEditor::get().onlySelected = row.onlySelected;
      EXPECT_EQ(std::string(Con::evaluateScript(row.call)), row.result) << row.call;
      EXPECT_EQ(PlanEditor::get().selected.unitId, row.selected) << row.call;
   }
   PlanEditor::get().onlySelected = false;
   takeEditorLog();
   // The plan is put back into the selection by hand after the selecting above. Its single
   // waypoint at (100, 100) is the whole route, so the new waypoint becomes the second and last.
   PlanEditor::get().selected.setPlan(plan);
   Con::evaluateScript("addWaypointHere(200, 100, 0);");
   EXPECT_EQ(waypoints(plan), (std::vector<Point2F>{Point2F(100, 100), Point2F(200, 100)}));
   EXPECT_EQ(takeEditorLog(), "scriptOnNewWaypoint(,,,) updateUnitsOverlap(,,,) ");
   EXPECT_EQ(plan->findMalformation(), nullptr);
}

// During a tutorial a waypoint added here counts as the step's success only inside the step's zone:
// the second zone when there is one (and not for a forced add), else the first, else anywhere.
TEST_F(PlanView, ATutorialCountsAWaypointAddedInItsZone)
{
   Con::evaluateScript("function tutOnSuccessfulAddWp() { $editorLog = $editorLog @ \"success \"; }");
   Plan* plan = route({Point2F(100, 100)}, 0);
   manager->inTutorial = true;
   const struct
   {
      const char* zone;
      const char* call;
      bool success;
   } rows[] = {
       {nullptr, "addWaypointHere(150, 100, 0);", true},
       {"tutMakeWPHere", "addWaypointHere(200, 100, 0);", true},
       {"tutMakeWPHere", "addWaypointHere(300, 100, 0);", false},
       {"tutMakeWPHere2", "addWaypointHere(200, 100, 0);", true},
       {"tutMakeWPHere2", "addWaypointHere(300, 100, 0);", false},
       {"tutMakeWPHere2", "addWaypointHere(200, 100, true);", false},
   };
   for (const auto& row : rows)
   {
      // A zone is added when its first row comes up and stays, so the order of the rows matters:
      // the first runs without a zone, the next two with the first zone and the last three with
      // both. Each zone covers x 180 to 220 and y 80 to 120, so (200, 100) is inside and (300,
      // 100) outside. In the last row the forced add at (200, 100) gives no success.
      if (row.zone && !manager->findTrigger(row.zone))
         addTrigger(row.zone, RectF(180, 80, 40, 40));
      PlanEditor::get().selected.setPlan(plan);
      takeEditorLog();
      Con::evaluateScript(row.call);
      EXPECT_EQ(takeEditorLog().find("success") != std::string::npos, row.success)
          << row.call << " " << (row.zone ? row.zone : "");
   }
   manager->inTutorial = false;
}

TEST_F(PlanView, ADragOnALegSplitsItAtFiveGameUnits)
{
   lookAt(Point2F(20, 10), 0.1f);
   // One pixel is 0.1 units here, so the two distances are one pixel apart and pin the limit down:
   // 4.9 does nothing and 5.0 splits. The distance is measured from the press at (15, 10), not
   // from the leg's ends. The stacks at 0.2 and 0.8 of the leg from x 10 to x 30 stand at x 14 and
   // x 26, one on each side of the split at x 20.
   for (const F32 distance : {4.9f, 5.0f})
   {
      Plan* plan = route({Point2F(0, 10), Point2F(10, 10), Point2F(30, 10)}, 3);
      OrderStack* early = addStack(plan->edges[3], 0.2f, {new RecordingOrder(&runLog, "early")});
      OrderStack* late = addStack(plan->edges[3], 0.8f, {new RecordingOrder(&runLog, "late")});
      view->onMouseDown(at(pixelOf(Point2F(15, 10))));
      view->onMouseDragged(at(pixelOf(Point2F(15.0f + distance, 10))));
      if (distance < 5.0f)
      {
         EXPECT_EQ(plan->edges.size(), 5u) << "4.9 units from the press: nothing inserted";
         view->onMouseUp(at(pixelOf(Point2F(15.0f + distance, 10))));
         continue;
      }
      // The split adds a waypoint and a leg: old leg 3 from (10, 10) to (20, 10), new waypoint 4,
      // new leg 5 on to (30, 10), and the old last waypoint becomes edge 6.
      ASSERT_EQ(plan->edges.size(), 7u);
      EXPECT_EQ(plan->findMalformation(), nullptr);
      EXPECT_POINT_NEAR(plan->edges[4]->start.position, Point2F(20, 10));
      EXPECT_EQ(PlanEditor::get().selected.edge, plan->edges[4]) << "the new waypoint is dragged on";
      // f = 10 / 20 = 0.5: 0.2 stays on the old leg as 0.4, 0.8 goes to the new leg as 0.6.
      ASSERT_EQ(plan->edges[3]->stacks.size(), 1u);
      EXPECT_EQ(plan->edges[3]->stacks[0], early);
      EXPECT_NEAR(early->percent, 0.4f, 1e-4f);
      ASSERT_EQ(plan->edges[5]->stacks.size(), 1u);
      EXPECT_EQ(plan->edges[5]->stacks[0], late);
      EXPECT_NEAR(late->percent, 0.6f, 1e-4f);
      // One position is stored in three places: the waypoint itself, the end of the leg before it
      // and the start of the leg after it. All three must move together or the route would have a
      // gap.
      view->onMouseDragged(at(pixelOf(Point2F(21, 12))));
      EXPECT_POINT_NEAR(plan->edges[4]->start.position, Point2F(21, 12));
      EXPECT_POINT_NEAR(plan->edges[3]->getEndWaypoint().position, Point2F(21, 12));
      EXPECT_POINT_NEAR(plan->edges[5]->start.position, Point2F(21, 12));
      view->onMouseUp(at(pixelOf(Point2F(21, 12))));
      EXPECT_EQ(plan->findMalformation(), nullptr);
   }
   // The leg the unit is walking never splits.
   Plan* plan = route({Point2F(0, 10), Point2F(30, 10)}, 1);
   ASSERT_NE(unit->plans.getCurrentExecInfo(), nullptr);
   // The selected leg is edge 1, and this says that the unit is on it. The drag covers 15 units,
   // three times the limit, so it is the unit's place that prevents the split.
   unit->plans.getCurrentExecInfo()->currentEdgeID = 1;
   view->onMouseDown(at(pixelOf(Point2F(5, 10))));
   view->onMouseDragged(at(pixelOf(Point2F(20, 10))));
   EXPECT_EQ(plan->edges.size(), 3u);
   view->onMouseUp(at(pixelOf(Point2F(20, 10))));
}

// The split fraction is the drag point's distance from the leg's start over the leg's length, also
// when the point lies beyond the leg's end or close to its start.
TEST_F(PlanView, ASplitKeepsTheStacksAtTheirDistanceFromTheLegsStart)
{
   lookAt(Point2F(20, 10), 0.1f);
   // Beyond the leg's end, and close to its start.
   for (const Point2F drag : {Point2F(31, 25), Point2F(10, 10.1f)})
   {
      Plan* plan = route({Point2F(0, 10), Point2F(10, 10), Point2F(30, 10)}, 3);
      OrderStack* early = addStack(plan->edges[3], 0.2f, {new RecordingOrder(&runLog, "early")});
      OrderStack* late = addStack(plan->edges[3], 1.0f, {new RecordingOrder(&runLog, "late")});
      view->onMouseDown(at(pixelOf(Point2F(15, 10))));
      view->onMouseDragged(at(pixelOf(drag)));
      ASSERT_EQ(plan->edges.size(), 7u) << drag.x;
      EXPECT_EQ(plan->findMalformation(), nullptr);
      // The fraction is taken from where the waypoint really ended and not from the point asked
      // for, because the drag goes through whole pixels. The divisor 20 is the leg's length before
      // the split.
      const F32 f = (plan->edges[4]->start.position - Point2F(10, 10)).len() / 20.0f;
      if (f >= 1.0f)
      {
         ASSERT_EQ(plan->edges[3]->stacks.size(), 2u) << f;
         EXPECT_NEAR(early->percent, 0.2f / f, 1e-4f);
         EXPECT_NEAR(late->percent, 1.0f / f, 1e-4f);
      }
      else
      {
         ASSERT_EQ(plan->edges[5]->stacks.size(), 2u) << f;
         EXPECT_NEAR(early->percent, (0.2f - f) / (1.0f - f), 1e-4f);
         EXPECT_NEAR(late->percent, 1.0f, 1e-4f);
      }
      view->onMouseUp(at(pixelOf(drag)));
   }
}

TEST_F(PlanView, ATimeHandleDraggedRightRaisesTheWait)
{
   lookAt(Point2F(20, 10), 0.1f);
   Plan* plan = route({Point2F(0, 10), Point2F(10, 10), Point2F(30, 10)}, 2);
   PlanTimeEdge* waypoint = plan->edges[2]->asPlanTimeEdge();
   waypoint->headingVector.set(0.0f, 0.0f);
   // With the time handle selected the same kind of drag sets the waypoint's wait instead of its
   // place. The pull is 3 pixels, 0.3 units to the right, and gives a wait of 10. It is set after
   // route(), because select() resets the selection.
   PlanEditor::get().selected.timeHandle = true;
   // The handle for a wait of 0 sits at the waypoint's x.
   view->onMouseDown(at(pixelOf(Point2F(10, 10))));
   view->onMouseDragged(at(pixelOf(Point2F(10.3f, 10))));
   EXPECT_NEAR(waypoint->duration, 10.0f, 0.01f);
   EXPECT_EQ(waypoint->start.position, Point2F(10, 10)) << "the waypoint stays";
   view->onMouseUp(at(pixelOf(Point2F(10.3f, 10))));
   EXPECT_EQ(plan->findMalformation(), nullptr);
}

TEST_F(PlanView, WhereADroppedWaypointEnds)
{
   // The wall covers x 300 to 340. A drop at (310, 100) is inside it, and the nearest free spot is
   // x = 289, 11 units before the wall's face: a unit needs room around its centre, so the face
   // itself would not do. The zone covers (170, 220), and there the drop goes back to the start
   // instead of to a free spot nearby.
   addWall(300, 0, 40, 400);
   addTrigger("navZone1", RectF(150, 200, 40, 40));
   const Point2F start(200, 100);
   const struct
   {
      const char* what;
      Point2F to;
      U8 modifier;
      Point2F ends;
      /// The spot was not free: the nearest free one was searched.
      bool searched;
   } rows[] = {
       {"a free spot", Point2F(220, 150), 0, Point2F(220, 150), false},
       {"into a blocked zone", Point2F(170, 220), 0, start, false},
       {"into a blocked zone with shift", Point2F(170, 220), 0x01, start, false},
       {"with shift into the wall", Point2F(310, 100), 0x02, Point2F(310, 100), false},
       {"into the wall", Point2F(310, 100), 0, Point2F(289, 100), true},
       {"within 0.1 of the start", Point2F(200.05f, 100), 0, start, false},
   };
   for (const auto& row : rows)
   {
      Plan* plan = route({Point2F(100, 100), start, Point2F(250, 100)}, 2);
      // This is the place a refused drop returns to. The drag steps have moved the waypoint by
      // then, so without the saved place there would be nothing to go back to. route() does not
      // set it.
      plan->edges[2]->asPlanTimeEdge()->savedPosition = start;
      // A fine camera for the drop a twentieth of a unit away.
      lookAt(row.to.x != F32(S32(row.to.x)) ? start : Point2F(250, 150),
             row.to.x != F32(S32(row.to.x)) ? 0.05f : 1.0f);
      takeEditorLog();
      VL2Test::ConsoleCapture capture;
      drag({start, Point2F((start.x + row.to.x) / 2, (start.y + row.to.y) / 2), row.to}, row.modifier);
      EXPECT_TRUE(capture.contains("+++ moving wp to: ")) << row.what;
      EXPECT_EQ(capture.contains("+++ moving wp, setting pos: 289.000000, 100.000000"), row.searched)
          << row.what;
      const Point2F ends = plan->edges[2]->start.position;
      // A returned waypoint is compared exactly, because it must be the saved value again and not
      // something calculated close to it. A place that came through the camera can be compared
      // only within the tolerance.
      if (row.ends == start)
         EXPECT_EQ(ends, start) << row.what << ": put back exactly";
      else
         EXPECT_POINT_NEAR(ends, row.ends);
      EXPECT_EQ(plan->edges.size(), 5u) << row.what;
      EXPECT_EQ(plan->findMalformation(), nullptr) << row.what;
      EXPECT_FALSE(PlanEditor::get().dragInProgress) << row.what;
      const std::string log = takeEditorLog();
      EXPECT_NE(log.find("scriptOnDropWaypoint"), std::string::npos) << row.what;
      EXPECT_NE(log.find("leftMouseUp"), std::string::npos) << row.what;
   }
}

TEST_F(PlanView, ADropIntoAWallAtTheZonesEdgeStaysInTheZoneAlsoWhilePlaying)
{
   // A wall along the game zone's left edge: pushed out of it the shortest way, the box round the
   // drop would leave the zone.
   addWall(0, 60, 12, 80);
   lookAt(Point2F(60, 100), 1.0f);
   for (const bool playing : {false, true})
   {
      manager->playing = playing;
      Plan* plan = route({Point2F(100, 100), Point2F(60, 100), Point2F(150, 100)}, 2);
      plan->edges[2]->asPlanTimeEdge()->savedPosition = Point2F(60, 100);
      VL2Test::ConsoleCapture capture;
      drag({Point2F(60, 100), Point2F(30, 100), Point2F(5, 100)});
      EXPECT_TRUE(capture.contains("+++ moving wp, setting pos: ")) << playing;
      const Point2F ends = plan->edges[2]->start.position;
      EXPECT_TRUE(isUnitSpotFreeInGameZone(ends)) << playing << ": " << ends.x << ", " << ends.y;
      EXPECT_GT(ends.x, 12.0f) << playing;
   }
   manager->playing = false;
}

TEST_F(PlanView, AWallBetweenTheNeighboursIsWalkedRoundOrTheDropEnds)
{
   // A wall between the dragged waypoint's new place and the next waypoint.
   addWall(190, 40, 20, 120);
   Plan* plan = route({Point2F(50, 100), Point2F(100, 100), Point2F(150, 100), Point2F(300, 100)}, 4);
   plan->edges[4]->asPlanTimeEdge()->savedPosition = Point2F(150, 100);
   Vector<Point2F> path;
   // The expected route comes from the same pather on the same nodes, from the new place (160,
   // 100) to the next waypoint. It is asked for before the drag, while the plan is still
   // untouched. At least three points are needed, since two would be a straight line and nothing
   // would have to be inserted.
   ASSERT_TRUE(Pather::mainPather()->findPath(Point2F(160, 100), Point2F(300, 100), path));
   ASSERT_GE(path.size(), 3u);
   VL2Test::ConsoleCapture capture;
   drag({Point2F(150, 100), Point2F(160, 100)});
   std::vector<Point2F> expected = {Point2F(50, 100), Point2F(100, 100)};
   // The path contains both of its ends: its first point is the dragged waypoint and its last the
   // old final waypoint. So the whole path follows the two waypoints that did not change, and just
   // its inner points are new.
   for (const Point2F& point : path)
      expected.push_back(point);
   const std::vector<Point2F> got = waypoints(plan);
   ASSERT_EQ(got.size(), expected.size());
   for (size_t i = 0; i < got.size(); i++)
      EXPECT_POINT_NEAR(got[i], expected[i]);
   EXPECT_EQ(plan->findMalformation(), nullptr);
   EXPECT_TRUE(capture.contains("+++ inserting edge: "));
   EXPECT_NE(takeEditorLog().find("updateUnitsOverlap"), std::string::npos);

   // Walled in: the pather finds no route, the drop ends at once with the drag flag cleared.
   addWall(0, 0, 2000, 60);
   addWall(0, 140, 2000, 60);
   addWall(240, 0, 20, 400);
   Plan* walled = route({Point2F(100, 100), Point2F(150, 100), Point2F(300, 100)}, 2);
   walled->edges[2]->asPlanTimeEdge()->savedPosition = Point2F(150, 100);
   takeEditorLog();
   drag({Point2F(150, 100), Point2F(170, 100)});
   EXPECT_EQ(walled->edges.size(), 5u) << "no route: nothing inserted";
   EXPECT_FALSE(PlanEditor::get().dragInProgress);
   const std::string log = takeEditorLog();
   EXPECT_EQ(log.find("leftMouseUp"), std::string::npos) << log;
   EXPECT_EQ(log.find("updateUnitsOverlap"), std::string::npos) << log;
   EXPECT_EQ(walled->findMalformation(), nullptr);
}

TEST_F(PlanView, TheExecutingEdgesWaypointOnlyClearsItsBlockedFlag)
{
   view->waypointMoveColCheck = true;
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}, 2);
   PlanExecInfo* info = unit->plans.getCurrentExecInfo();
   ASSERT_NE(info, nullptr);
   // The unit is on leg 1, which leads to the selected waypoint 2, so that waypoint is the one
   // being walked to. It cannot be moved, but a drag still clears a blocked mark left on it.
   info->currentEdgeID = 1;
   PlanTimeEdge* waypoint = plan->edges[2]->asPlanTimeEdge();
   waypoint->invalidSpot = true;
   takeEditorLog();
   view->onMouseDown(at(pixelOf(Point2F(200, 100))));
   view->onMouseDragged(at(pixelOf(Point2F(230, 120))));
   EXPECT_EQ(waypoint->start.position, Point2F(200, 100));
   EXPECT_FALSE(waypoint->invalidSpot);
   EXPECT_EQ(takeEditorLog().find("scriptOnMoveWaypoint"), std::string::npos);

   // One edge further on it moves, and is marked blocked on a spot a unit cannot take.
   info->currentEdgeID = 0;
   addWall(220, 110, 30, 30);
   view->onMouseDragged(at(pixelOf(Point2F(230, 120))));
   EXPECT_POINT_NEAR(waypoint->start.position, Point2F(230, 120));
   EXPECT_TRUE(waypoint->invalidSpot);
   EXPECT_EQ(plan->findMalformation(), nullptr);
}

TEST_F(PlanView, PlacingAUnitForDeploymentMovesTheUnitWithItsStart)
{
   Con::evaluateScript(
       "function onPlayerDeployChanged() { $editorLog = $editorLog @ \"onPlayerDeployChanged \"; }");
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100)}, 0);
   PlanEditor& editor = PlanEditor::get();
   // The pending flag makes the drag a placement: it moves the unit itself, the start waypoint and
   // the start of the first leg together. If one of them stayed behind, the unit would no longer
   // stand where its plan begins. The release finishes the placement and clears the flag, and the
   // script hears of it before "leftMouseUp".
   editor.unitStartDragPending = true;
   editor.deployStartPosition = Point2F(100, 100);
   manager->mInEditor = true;
   takeEditorLog();
   drag({Point2F(100, 100), Point2F(130, 110), Point2F(150, 120)});
   manager->mInEditor = false;
   EXPECT_POINT_NEAR(unit->getPosition(), Point2F(150, 120));
   EXPECT_POINT_NEAR(plan->edges[0]->start.position, Point2F(150, 120));
   EXPECT_POINT_NEAR(plan->edges[1]->start.position, Point2F(150, 120));
   EXPECT_FALSE(editor.unitStartDragPending) << "the placement is finished";
   EXPECT_EQ(plan->findMalformation(), nullptr);
   EXPECT_EQ(takeEditorLog(), "leftMouseDown(100,100,1,) onPlayerDeployChanged leftMouseUp(,,,) ");
}

TEST_F(PlanView, SelectingAUnitThatMayBePlacedPicksItUp)
{
   Con::evaluateScript(
       "function onPlayerDeployChanged() { $editorLog = $editorLog @ \"onPlayerDeployChanged \"; }");
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100)}, 0);
   PlanEditor& editor = PlanEditor::get();
   // The selection is cleared before each try, so each call is a fresh selection and not a refused
   // reselect of the same unit. The three tries differ in one thing at a time: nothing, the match
   // playing, and then the unit's exemption.
   editor.reset();
   EXPECT_EQ(std::string(Con::evaluateScript("return trySelectUnit(105, 100, 0);")), "1");
   EXPECT_FALSE(editor.unitStartDragPending) << "no deploy zone, not exempt: only selected";
   editor.reset();
   manager->playing = true;
   EXPECT_EQ(std::string(Con::evaluateScript("return trySelectUnit(105, 100, 0);")), "1");
   manager->playing = false;
   EXPECT_TRUE(editor.unitStartDragPending) << "while playing at time 0 any unit is picked up";
   editor.reset();
   unit->deployTestExempt = true;
   EXPECT_EQ(std::string(Con::evaluateScript("return trySelectUnit(105, 100, 0);")), "1");
   ASSERT_TRUE(editor.unitStartDragPending);
   EXPECT_EQ(editor.deployStartPosition, Point2F(100, 100));
   // The offset is the unit's place minus the click, (100 - 105, 100 - 100) = (-5, 0), so the unit
   // does not jump to the pointer. It is why the release at (145, 130) puts the unit at (140,
   // 130).
   EXPECT_EQ(editor.dragOffset, Point2F(-5, 0));
   ASSERT_EQ(editor.selected.getPlan(), plan);
   takeEditorLog();
   drag({Point2F(105, 100), Point2F(125, 110), Point2F(145, 130)});
   EXPECT_POINT_NEAR(unit->getPosition(), Point2F(140, 130));
   EXPECT_POINT_NEAR(plan->edges[0]->start.position, Point2F(140, 130));
   EXPECT_FALSE(editor.unitStartDragPending);
   EXPECT_TRUE(plan->startPlaced) << "an exempt unit's placed start stays where it was put";
   EXPECT_EQ(plan->findMalformation(), nullptr);
   EXPECT_EQ(takeEditorLog(), "leftMouseDown(105,100,1,) onPlayerDeployChanged leftMouseUp(,,,) ");
}

// A unit picked up for deployment is placed by the release once it was moved, or at once while
// the match plays; otherwise it stays picked up for the next press.
TEST_F(PlanView, AReleaseWithoutAMovePlacesAPickedUpUnitOnlyWhilePlaying)
{
   Con::evaluateScript(
       "function onPlayerDeployChanged() { $editorLog = $editorLog @ \"onPlayerDeployChanged \"; }");
   route({Point2F(100, 100), Point2F(200, 100)}, 0);
   PlanEditor& editor = PlanEditor::get();
   // The rows have different reasons for the pick-up: the first unit is exempt, the second is
   // picked up because the match plays. The release follows with no press and no drag, so the unit
   // stays at (100, 100) in both, and both call "onPlayerDeployChanged"; only the pending flag
   // differs.
   const struct
   {
      bool playing;
      bool exempt;
      bool stillPending;
   } rows[] = {
       {false, true, true},
       {true, false, false},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.playing ? "playing" : "not playing");
      editor.reset();
      unit->deployTestExempt = row.exempt;
      manager->playing = row.playing;
      EXPECT_EQ(std::string(Con::evaluateScript("return trySelectUnit(105, 100, 0);")), "1");
      ASSERT_TRUE(editor.unitStartDragPending);
      takeEditorLog();
      view->onMouseUp(at(pixelOf(Point2F(105, 100))));
      manager->playing = false;
      EXPECT_EQ(editor.unitStartDragPending, row.stillPending);
      EXPECT_POINT_NEAR(unit->getPosition(), Point2F(100, 100));
      EXPECT_EQ(takeEditorLog(), "onPlayerDeployChanged leftMouseUp(,,,) ");
   }
   unit->deployTestExempt = false;
}

// A script can reach the view's handlers through this function, which is how a test gets a mouse
// event into the middle of a tick. The pixel (250, 300) is game (300, 250) under the fixture's
// first camera, far from the waypoint at (200, 100), so a drag that was accepted would show in the
// plan. It needs a current view.
ConsoleFunction(testDragPlanView, void, 1, 1, "")
{
   GuiPlanCtrl* view = GuiPlanCtrl::current();
   GuiInputEvent event;
   event.mousePoint = Point2I(250, 300);
   view->onMouseDragged(event);
   view->onMouseUp(event);
}

TEST_F(PlanView, ADragWhileTheMatchStepsIsRefused)
{
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}, 2);
   view->onMouseDown(at(pixelOf(Point2F(200, 100))));
   const std::vector<Point2F> before = waypoints(plan);
   // The match calls this script function at the start of a tick while mDebugCallScriptTickState
   // is set, so the drag and the release arrive during the step. Afterwards the flag is lowered
   // and the function is replaced by an empty one, because script functions outlive the test.
   Con::evaluateScript("function debugScriptPlanTickStart(%a, %b, %c, %d) { testDragPlanView(); }");
   manager->mDebugCallScriptTickState = true;
   manager->saveTurnStartState();
   VL2Test::ConsoleCapture capture;
   manager->stepTicks(1);
   manager->mDebugCallScriptTickState = false;
   Con::evaluateScript("function debugScriptPlanTickStart(%a, %b, %c, %d) {}");
   EXPECT_TRUE(capture.contains("GuiPlanCtrl::onMouseDragged - the match is stepping, call refused"));
   EXPECT_EQ(waypoints(plan), before) << "the plan is unchanged";
   EXPECT_EQ(plan->findMalformation(), nullptr);
}

TEST_F(PlanView, ADragWhileThePlannerHoldsThePlansIsRefused)
{
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}, 2);
   VL2Test::ConsoleCapture capture;
   {
      PlannerHold planner;
      takeEditorLog();
      drag({Point2F(200, 100), Point2F(230, 130)});
   }
   EXPECT_TRUE(capture.contains("GuiPlanCtrl::onMouseDragged - the AI thread is running, call refused"));
   EXPECT_EQ(waypoints(plan),
             (std::vector<Point2F>{Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}));
   EXPECT_EQ(takeEditorLog().find("scriptOnMoveWaypoint"), std::string::npos);

   // Free again: the same drag moves the waypoint.
   select(plan, 2);
   drag({Point2F(200, 100), Point2F(230, 130)});
   EXPECT_POINT_NEAR(plan->edges[2]->start.position, Point2F(230, 130));
   EXPECT_EQ(plan->findMalformation(), nullptr);
}

TEST_F(PlanView, APlannerOnItsOwnCopyLeavesPlansEditableButNotUnits)
{
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}, 2);
   VL2Test::ConsoleCapture capture;
   {
      // With false the worker holds its mutex all the same, but works on plans of its own. Editing
      // the turn's plan is then accepted, while removing a unit is still refused: the rule for
      // units does not look at whose plans the worker holds.
      PlannerHold planner(false);
      select(plan, 2);
      drag({Point2F(200, 100), Point2F(230, 130)});
      Con::evaluateScript("deleteSelectedUnit();");
   }
   EXPECT_FALSE(capture.contains("GuiPlanCtrl::onMouseDragged - the AI thread is running"));
   EXPECT_POINT_NEAR(plan->edges[2]->start.position, Point2F(230, 130));
   EXPECT_EQ(plan->findMalformation(), nullptr);
   EXPECT_TRUE(capture.contains("deleteSelectedUnit - the AI thread is running, call refused"));
}

TEST_F(PlanView, ARefusedDragLocksItsGestureUntilTheRelease)
{
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}, 2);
   const std::vector<Point2F> before = waypoints(plan);
   PlanEditor& editor = PlanEditor::get();
   const char* refusal = "GuiPlanCtrl::onMouseDragged - the AI thread is running, call refused";
   VL2Test::ConsoleCapture capture;
   {
      PlannerHold planner;
      // Three drag steps follow this press: two while the worker holds the plans and one after
      // free(). The first refused step locks the gesture, so the last is ignored although the
      // plans are free by then. Without the lock the waypoint would jump to the pointer halfway
      // through a gesture that had just been refused.
      view->onMouseDown(at(pixelOf(Point2F(200, 100))));
      EXPECT_FALSE(editor.editingLocked) << "a press edits nothing";
      view->onMouseDragged(at(pixelOf(Point2F(220, 120))));
      EXPECT_TRUE(editor.editingLocked) << "the refused step locks the gesture";
      view->onMouseDragged(at(pixelOf(Point2F(230, 130))));
      planner.free();
      // Free again, but the gesture stays refused: no step of it moves the waypoint.
      view->onMouseDragged(at(pixelOf(Point2F(240, 140))));
   }
   takeEditorLog();
   view->onMouseUp(at(pixelOf(Point2F(240, 140))));
   // All refused steps together leave one line, because the later ones stop at the lock before the
   // message. An error for every mouse step would flood the console during a single drag.
   EXPECT_EQ(std::count_if(capture.lines().begin(), capture.lines().end(),
                           [&](const std::string& line) { return line.find(refusal) != std::string::npos; }),
             1)
       << "one error line for the gesture";
   EXPECT_EQ(waypoints(plan), before) << "the plan is unchanged";
   EXPECT_EQ(takeEditorLog(), "") << "no drop and no \"leftMouseUp\"";
   EXPECT_FALSE(editor.editingLocked || editor.selectedThisDrag || editor.dragInProgress)
       << "the release ends the gesture";
   EXPECT_EQ(plan->findMalformation(), nullptr);

   // The next gesture is not locked.
   select(plan, 2);
   drag({Point2F(200, 100), Point2F(230, 130)});
   EXPECT_POINT_NEAR(plan->edges[2]->start.position, Point2F(230, 130));
   EXPECT_NE(takeEditorLog().find("leftMouseUp("), std::string::npos);
   EXPECT_EQ(plan->findMalformation(), nullptr);
}

TEST_F(PlanView, EveryUnlockedDragIsAMouseMoveAndEndsTheHover)
{
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}, 2);
   PlanEditor& editor = PlanEditor::get();
   const struct
   {
      const char* what;
      bool pressedOnPlan;
      bool draggingDisabled;
      bool locked;
      bool moved;
   } rows[] = {
       {"a drag from the plan", true, false, false, true},
       {"a drag from beside the plan", false, false, false, true},
       {"a drag while dragging is disabled", true, true, false, true},
       {"a locked gesture", true, false, true, false},
   };
   for (const auto& row : rows)
   {
      select(plan, 2);
      // These are set after select(), which sets selectedThisDrag to true. The counter starts at
      // 100 and the hover on a unit, so both a reset and its absence can be seen. The drag ends on
      // the waypoint's own place: what counts here is that the mouse was used, not that the plan
      // changed.
      editor.selectedThisDrag = row.pressedOnPlan;
      manager->disableDragging = row.draggingDisabled;
      editor.editingLocked = row.locked;
      editor.mouseIdleTicks = 100;
      editor.mouseOverSelected.unitId = unit->id;
      view->onMouseDragged(at(pixelOf(Point2F(200, 100))));
      EXPECT_EQ(editor.mouseIdleTicks, row.moved ? 0 : 100) << row.what;
      EXPECT_EQ(editor.mouseOverSelected.getUnit() == nullptr, row.moved) << row.what;
   }
   manager->disableDragging = false;
   editor.editingLocked = false;
   editor.mouseOverSelected.reset();
   EXPECT_EQ(plan->findMalformation(), nullptr);
}

TEST_F(PlanView, ADraggedPlanWrittenAndReadBackSimulatesTheSame)
{
   // A scripted sequence: a leg split and dragged on, then a waypoint dropped elsewhere.
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}, 3);
   // The first step is (5, 10) from the press, about 11.2 units and so above the limit of 5, and
   // splits the second leg; the next drags the new waypoint on to (260, 130). With the waypoint
   // then moved to (190, 80) the route has four waypoints and three legs, hence the seven edges
   // checked below.
   drag({Point2F(250, 100), Point2F(255, 110), Point2F(260, 130)});
   select(plan, 2);
   plan->edges[2]->asPlanTimeEdge()->savedPosition = Point2F(200, 100);
   drag({Point2F(200, 100), Point2F(190, 80)});
   ASSERT_EQ(plan->edges.size(), 7u);
   ASSERT_EQ(plan->findMalformation(), nullptr);
   // The plan is written before it is walked, so the bytes hold the edited plan and nothing that a
   // run might change. Reading below uses the same number 14; the two must match for the
   // comparison to mean anything.
   const std::string written = GameTest::bytesOf([plan](Stream& stream) { plan->write(stream, 14); });

   // The unit walks each plan from the same start for the same ticks; it ends in the same place.
   auto simulate = [this]
   {
      // Position and playback time go back to the start before each run, so the two runs differ in
      // nothing but the plan. The edge the unit has reached is returned with the position, because
      // two different routes could happen to end at the same point.
      unit->setPosition(Point2F(100, 100));
      manager->playbackTime = 0.0f;
      for (S32 tick = 0; tick < 120; tick++)
         step();
      const Point2F at = unit->getPosition();
      return std::make_pair(at, unit->plans.getCurrentExecInfo()->currentEdgeID);
   };
   const auto live = simulate();
   EXPECT_GT(live.second, 0) << "the unit walked on";

   // The unit first gets an empty plan, which read() fills, and that plan is then its current one,
   // so the second run walks the copy. The stream is opened for reading and not for writing, which
   // is why the const_cast on the string's data does no harm.
   Plan* copy = givePlan(unit, {});
   MemStream stream(U32(written.size()), const_cast<char*>(written.data()), true, false);
   ASSERT_TRUE(copy->read(stream, 14));
   EXPECT_EQ(GameTest::bytesOf([copy](Stream& out) { copy->write(out, 14); }), written);
   EXPECT_EQ(waypoints(copy), waypoints(plan));
   ASSERT_EQ(unit->plans.getCurrentPlan(), copy);
   const auto again = simulate();
   // The comparison is of the raw bytes and not within a tolerance: a coordinate that lost its
   // last bits in the file would be a difference, however small.
   EXPECT_EQ(std::memcmp(&again.first, &live.first, sizeof(Point2F)), 0) << "bit for bit";
   EXPECT_EQ(again.second, live.second);
}

// This fixture has no match and none of the logging functions of PlanView, so its test defines its
// own. They write the arguments as they come, without the rounding of r(), which is enough because
// the numbers here are whole.
class PlanViewWithoutMatch : public SimTest::SimFixture
{
};

TEST_F(PlanViewWithoutMatch, EveryHandlerTakesTheNoManagerPathAndADeletedViewIsGone)
{
   ASSERT_EQ(DedavudeZozoroz::instance(), nullptr);
   Con::evaluateScript("$editorLog = \"\";");
   for (const char* name : {"leftMouseDown", "leftMouseUp", "rightMouseDown", "rightMouseDragged",
                            "rightMouseUp", "onMMBUp", "mouseWheelUp"})
      Con::evaluateScript((std::string("function ") + name +
                           "(%a, %b, %c, %d) { $editorLog = $editorLog @ \"" + name +
                           "(\" @ %a @ \",\" @ %b @ \",\" @ %c @ \",\" @ %d @ \") \"; }")
                              .c_str());
   GuiPlanCtrl* view = new GuiPlanCtrl();
   view->resize(Point2I(0, 0), Point2I(400, 400));
   // The editor is told that the press hit a plan although none is selected, so the drag and the
   // release go past their first test and must cope with the missing manager themselves.
   PlanEditor::get().selectedThisDrag = true;
   GuiInputEvent event;
   event.mousePoint = Point2I(200, 200);
   event.mouseClickCount = 1;
   event.wheelAxis = 1;
   view->onMouseDown(event);
   view->onMouseMove(event);
   event.mousePoint = Point2I(230, 200);
   view->onMouseDragged(event);
   view->onMouseUp(event);
   view->onRightMouseDown(event);
   event.mousePoint = Point2I(260, 200);
   // The right button goes down at x 230 and is dragged to 260, so the step is (30, 0), and 900 is
   // above 25, which makes the release's last argument 1. Pixel distances need no match; just the
   // ground point falls back to (0, 0).
   view->onRightMouseDragged(event);
   view->onRightMouseUp(event);
   view->onMiddleMouseUp(event);
   EXPECT_TRUE(view->onMouseWheelUp(event));
   EXPECT_EQ(takeEditorLog(),
             "leftMouseDown(0,0,1,) leftMouseUp(,,,) rightMouseDown(0,0,,) "
             "rightMouseDragged(0,0,30,0) rightMouseUp(0,0,1,) onMMBUp(,,,) mouseWheelUp(,,,) ")
       << "the scripts get the ground point (0, 0)";
   PlanEditor::get().reset();
   EXPECT_EQ(GuiPlanCtrl::current(), view);

   delete view;
   EXPECT_EQ(GuiPlanCtrl::current(), nullptr);
   Point2F ground(5, 5);
   // The hook stays set after the view is gone, so its caller may test the pointer and still get a
   // refusal. The result says whether a point was found, and the script function, which has no
   // such result, returns zeros and logs why.
   ASSERT_NE(gScreenToGroundPointHook, nullptr);
   EXPECT_FALSE(gScreenToGroundPointHook(Point2F(10, 10), ground));
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(std::string(Con::evaluateScript("return cameraToWorldCoords(\"10 10\");")), "0.000000 0.000000");
   EXPECT_TRUE(capture.contains("cameraToWorldCoords: no plan view to place the screen point"));
}

TEST_F(PlanView, ResetGUIClearsTheTarget)
{
   view->onMouseDown(at(Point2I(10, 10)));
   // A press makes the view the planning GUI's target, and it stays so after the event. The script
   // method must clear it, or the target would still name a view that the reset has dealt with.
   EXPECT_EQ(planGuiTarget(), view);
   Con::evaluateScript((std::string("return ") + manager->getIdString() + ".resetGUI();").c_str());
   EXPECT_EQ(planGuiTarget(), nullptr);
}
} // namespace

// --- orders, order targets and the aim handle --------------------------------------------------------

namespace
{
/// A plan of three waypoints at x 100, 200 and 300 (y 100) with order stacks laid out as a drawing
/// leaves them: stack A (orders a1, a2) at the middle waypoint, stack B (b1) at the last one, each
/// order's icon a 20 by 10 rectangle above its waypoint.
class PlanViewOrders : public PlanView
{
protected:
   void SetUp() override
   {
      PlanView::SetUp();
      // The hook is a global that one of the tests replaces with its own function. It is set here
      // and again in TearDown, so each test starts with the pick from the drawing and none leaves
      // its replacement behind.
      gPlanElementPickHook = planElementPickFromDrawing;
      Con::evaluateScript(
          "function citStepCall(%a) { $editorLog = $editorLog @ \"citStepCall(\" @ %a @ \") \"; }");
   }
   void TearDown() override
   {
      gPlanElementPickHook = planElementPickFromDrawing;
      gcmIsTutorial = false;
      datablock->canIndirectFire = false;
      PlanView::TearDown();
   }
   Plan* build()
   {
      // The names of the build before are forgotten first, since their orders belong to the
      // earlier plan. Edge 2 is the middle waypoint at (200, 100) and edge 4 the last one. The
      // icons a1 and a2 share x 190 to 210, with y 60 to 70 and 75 to 85, and b1 has x 290 to 310
      // and y 60 to 70, so no two overlap and a point picks one order.
      orders.clear();
      Plan* plan = route({Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}, 2);
      plan->unitId = unit->id;
      stackA = addStack(plan->edges[2], 0.0f, {icon("a1", Point2F(200, 65)), icon("a2", Point2F(200, 80))});
      stackB = addStack(plan->edges[4], 0.0f, {icon("b1", Point2F(300, 65))});
      return plan;
   }
   Order* icon(const char* name, const Point2F& centre)
   {
      Order* order = new RecordingOrder(&runLog, name);
      order->pickRect = RectF(centre.x - 10, centre.y - 5, 20, 10);
      orders[name] = order;
      return order;
   }
   /// The editor's selection on the named order, as a press on its icon leaves it.
   void grab(Plan* plan, const char* name)
   {
      // The order must have been made by icon(): an unknown name would add an empty entry to the
      // map. select() comes first because it resets the selection, and the stack and the order are
      // filled in after it. An order that is in no stack of the plan leaves the selection as it
      // was.
      Order* order = orders[name];
      for (U32 e = 0; e < plan->edges.size(); e++)
         for (OrderStack* stack : plan->edges[e]->stacks)
            if (stack->indexOf(order) >= 0)
            {
               select(plan, S32(e));
               PlanEditor::get().selected.stack = stack;
               PlanEditor::get().selected.order = order;
            }
   }
   /// The orders of every stack, by name, stack by stack ("a1 a2 | b1").
   std::string layout(const Plan* plan)
   {
      // Each name is preceded by a space and stacks are divided by " |", so the plan from build()
      // reads " a1 a2 | b1" with a leading space. An order that is not in the map is left out
      // without a mark; a test that wants to see one it did not build enters it under a name, such
      // as "new", first.
      std::string text;
      for (const PlanEdge* edge : plan->edges)
         for (const OrderStack* stack : edge->stacks)
         {
            if (!text.empty())
               text += " |";
            for (const Order* order : stack->orders)
               for (const auto& named : orders)
                  if (named.second == order)
                     text += " " + named.first;
         }
      return text;
   }

   std::map<std::string, Order*> orders;
   OrderStack* stackA = nullptr;
   OrderStack* stackB = nullptr;
};
} // namespace

TEST_F(PlanViewOrders, AnOrderDroppedElsewhereMovesWhereThePlanTakesTheChange)
{
   const struct
   {
      const char* what;
      const char* order;
      Point2F to;
      /// The unit has run the plan up to the last waypoint's first stack.
      bool runToLast;
      bool deployable;
      const char* after;
   } rows[] = {
       {"onto another stack: behind the order dropped on", "a1", Point2F(300, 65), false, false,
        " a2 | b1 a1"},
       {"down its own stack: behind the order", "a1", Point2F(200, 80), false, false, " a2 a1 | b1"},
       {"up its own stack: in front of the order", "a2", Point2F(200, 65), false, false, " a2 a1 | b1"},
       {"alone on its stack: the emptied stack goes", "b1", Point2F(200, 65), false, false, " a1 b1 a2"},
       {"onto itself", "a1", Point2F(201, 66), false, false, " a1 a2 | b1"},
       {"onto empty ground", "a1", Point2F(250, 40), false, false, " a1 a2 | b1"},
       {"onto the part already run", "b1", Point2F(200, 80), true, false, " a1 a2 | b1"},
       {"onto the part already run, deploying", "b1", Point2F(200, 80), true, true, " a1 a2 b1"},
   };
   for (const auto& row : rows)
   {
      Plan* plan = build();
      PlanExecInfo* info = unit->plans.getCurrentExecInfo();
      ASSERT_NE(info, nullptr);
      // The unit is put on edge 4 with no stack run there yet, so edge 2 with stack A is behind it
      // and stack B is still ahead. b1 may then be dragged, but dropping it among orders that have
      // already been run is refused, unless the unit may be deployed.
      if (row.runToLast)
      {
         info->firstTickPending = false;
         info->currentEdgeID = 4;
         info->lastOrderStackExecuted = -1;
      }
      unit->deployTestExempt = row.deployable;
      grab(plan, row.order);
      takeEditorLog();
      // The press is at the icon's centre, half of its 20 by 10 size from its corner. There is a
      // single drag step, and it goes straight to the target.
      drag({orders[row.order]->pickRect.point + Point2F(10, 5), row.to});
      EXPECT_EQ(layout(plan), row.after) << row.what;
      EXPECT_EQ(plan->findMalformation(), nullptr) << row.what;
      const std::string log = takeEditorLog();
      EXPECT_NE(log.find("leftMouseUp("), std::string::npos) << row.what << ": " << log;
      EXPECT_EQ(log.find("scriptOnMoveWaypoint"), std::string::npos) << row.what << ": no waypoint moved";
      PlanSelection& selected = PlanEditor::get().selected;
      EXPECT_EQ(selected.order, orders[row.order]) << row.what << ": the dragged order stays selected";
      // The stack in the selection must be the one the order is in now. After a move from A to B
      // the old pointer would name the wrong stack, or, where the emptied stack has gone, one that
      // no longer exists. Without a stack the expression is -1 and the check fails instead of
      // following a null pointer.
      EXPECT_GE(selected.stack ? selected.stack->indexOf(selected.order) : -1, 0) << row.what;
      EXPECT_FALSE(PlanEditor::get().orderDragInProgress);
      EXPECT_FALSE(PlanEditor::get().dropTargetValid);
      unit->deployTestExempt = false;
   }
}

namespace
{
// Both kinds of aim order that a handle can make keep a map point, but in unrelated classes, hence
// the two casts. Any other order gives (-1, -1), which none of the tests uses as a target.
Point2F aimPointOf(const Order* order)
{
   if (const FocusAimOrder* focus = dynamic_cast<const FocusAimOrder*>(order))
      return focus->point;
   if (const IndirectFireOrder* fire = dynamic_cast<const IndirectFireOrder*>(order))
      return fire->point;
   return Point2F(-1, -1);
}
} // namespace

TEST_F(PlanViewOrders, AnAimHandleDroppedAddsTheAimOrderOfTheUnitsKind)
{
   const struct
   {
      const char* what;
      bool indirectFire;
      /// The handle was grabbed while order a1 of the same waypoint was selected.
      bool orderSelectedBefore;
      S32 type;
      const char* stackA;
   } rows[] = {
       {"a unit without indirect fire", false, false, OT_FocusAimOrder, " a1 a2 new"},
       {"a unit with indirect fire", true, false, OT_IndirectFireOrder, " a1 a2 new"},
       {"after the order selected before the grab", false, true, OT_FocusAimOrder, " a1 new a2"},
   };
   for (const auto& row : rows)
   {
      Plan* plan = build();
      datablock->canIndirectFire = row.indirectFire;
      PlanEditor& editor = PlanEditor::get();
      // The new order's place depends on what was selected before the handle was grabbed: with a1
      // it goes directly behind a1, and with nothing it goes to the end. The leftovers of the row
      // before are therefore cleared first. select() then replaces the selection by the waypoint
      // without touching the previous one.
      editor.previousSelected.reset();
      if (row.orderSelectedBefore)
      {
         grab(plan, "a1");
         editor.previousSelected = editor.selected;
      }
      select(plan, 2);
      editor.selected.aimHandle = true;
      drag({Point2F(200, 100), Point2F(230, 140), Point2F(260, 150)});
      EXPECT_FALSE(editor.aimDragInProgress) << row.what;
      ASSERT_EQ(plan->edges[2]->stacks.size(), 1u) << row.what;
      Order* made = nullptr;
      for (Order* order : plan->edges[2]->stacks[0]->orders)
         if (order->type == OT_FocusAimOrder || order->type == OT_IndirectFireOrder)
            made = order;
      ASSERT_NE(made, nullptr) << row.what;
      // The order made by the drop gets a name, so that layout() shows it and its position in the
      // stack can be compared.
      orders["new"] = made;
      EXPECT_EQ(made->type, row.type) << row.what;
      EXPECT_POINT_NEAR(aimPointOf(made), Point2F(260, 150));
      EXPECT_EQ(layout(plan), std::string(row.stackA) + " | b1") << row.what;
      EXPECT_EQ(waypoints(plan),
                (std::vector<Point2F>{Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}))
          << row.what << ": no waypoint moved";
      EXPECT_EQ(plan->findMalformation(), nullptr) << row.what;
   }
}

TEST_F(PlanViewOrders, APressOnThePlansBoxTakesItsAimHandle)
{
   const struct
   {
      const char* what;
      Point2F press;
      /// The drawing placed the selected point and the box by it.
      bool laidOut;
      bool onlyTargets;
      /// The handle was grabbed while order a1 of the same waypoint was selected.
      bool orderSelectedBefore;
      bool taken;
      const char* stackA;
   } rows[] = {
       {"inside the box", Point2F(205, 35), true, false, false, true, " a1 a2 new"},
       {"inside, with an order selected before", Point2F(195, 25), true, false, true, true, " a1 new a2"},
       {"beside the box", Point2F(215, 35), true, false, false, false, " a1 a2"},
       {"the box not laid out", Point2F(205, 35), false, false, false, false, " a1 a2"},
       {"inside while only order targets may be dragged", Point2F(205, 35), true, true, false, true,
        " a1 a2"},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      Plan* plan = build();
      PlanEditor& editor = PlanEditor::get();
      editor.previousSelected.reset();
      if (row.orderSelectedBefore)
         grab(plan, "a1");
      else
         select(plan, 2);
      // The planning script's press picked nothing; the box is 20 x 20 above the middle waypoint.
      editor.selectedThisDrag = false;
      // The box is x 190 to 210 and y 20 to 40, so (205, 35) and (195, 25) are inside and (215,
      // 35) is 5 units beside it. The box counts only once a drawing has placed it: with
      // selectedPointSet false the same press inside the same numbers takes nothing.
      plan->selectedPointSet = row.laidOut;
      const S32 box[4] = {190, 20, 20, 20};
      std::copy(box, box + 4, plan->displayRect);
      manager->mOnlyDragOrderSecondary = row.onlyTargets;
      view->onMouseDown(at(pixelOf(row.press)));
      EXPECT_EQ(editor.pressedOnPlanBox, row.taken);
      EXPECT_EQ(editor.selected.aimHandle, row.taken);
      if (row.taken)
      {
         EXPECT_EQ(editor.selected.order, nullptr) << "the handle, not an order";
         // The press itself turns the selection into the waypoint's aim handle. In the row that
         // had a1 selected nobody sets the previous selection by hand, and the new order still
         // lands behind a1, so the press has also kept what was selected before.
         EXPECT_EQ(editor.selected.edge, plan->edges[2]);
         // Within the box and out of it.
         view->onMouseDragged(at(pixelOf(row.press + Point2F(2, 2))));
         EXPECT_TRUE(editor.planBoxHit);
         // Out of it; a drag that may only move order targets leaves the box as the press did.
         view->onMouseDragged(at(pixelOf(Point2F(260, 150))));
         EXPECT_EQ(editor.planBoxHit, row.onlyTargets);
      }
      else
         view->onMouseDragged(at(pixelOf(Point2F(260, 150))));
      view->onMouseUp(at(pixelOf(Point2F(260, 150))));
      manager->mOnlyDragOrderSecondary = false;
      EXPECT_FALSE(editor.pressedOnPlanBox || editor.planBoxHit || editor.aimDragInProgress)
          << "the release ends the box's drag";
      Order* made = nullptr;
      for (Order* order : plan->edges[2]->stacks[0]->orders)
         if (order->type == OT_FocusAimOrder)
            made = order;
      if (made)
      {
         orders["new"] = made;
         EXPECT_POINT_NEAR(aimPointOf(made), Point2F(260, 150));
      }
      EXPECT_EQ(layout(plan), std::string(row.stackA) + " | b1");
      EXPECT_EQ(waypoints(plan),
                (std::vector<Point2F>{Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}))
          << "no waypoint moved";
      EXPECT_EQ(plan->findMalformation(), nullptr);
   }
}

TEST_F(PlanViewOrders, TheTutorialZoneDecidesWhereAnAimHandleOrATargetMayGo)
{
   // The zone covers x 250 to 270 and y 140 to 160, so (260, 150) is inside and (200, 150)
   // outside. During the tutorial an aim handle dropped outside adds nothing, while a target moves
   // wherever it is dropped and merely reports no step. The aim order put in here makes stack A
   // three orders long, so an added one makes four.
   addTrigger("tutorialHighlight", RectF(250, 140, 20, 20));
   gcmIsTutorial = true;
   const struct
   {
      const char* what;
      bool aimHandle;
      Point2F to;
      const char* steps;
      bool added;
   } rows[] = {
       {"aim handle inside the zone", true, Point2F(260, 150), "citStepCall(OnDraggedAimHandleToTutZone)",
        true},
       {"aim handle outside the zone", true, Point2F(200, 150), "", false},
       {"target inside the zone", false, Point2F(260, 150), "citStepCall(OnDraggedOrderSecondaryToTutZone)",
        false},
       {"target outside the zone", false, Point2F(200, 150), "", false},
   };
   for (const auto& row : rows)
   {
      Plan* plan = build();
      MoveAimOrder* aim = new MoveAimOrder(Point2F(220, 120));
      aim->pickRect = RectF(200, 40, 20, 10);
      stackA->orders.push_back(aim);
      PlanEditor& editor = PlanEditor::get();
      editor.previousSelected.reset();
      select(plan, 2);
      if (row.aimHandle)
         editor.selected.aimHandle = true;
      else
      {
         editor.selected.stack = stackA;
         editor.selected.order = aim;
         editor.selected.secondary = true;
      }
      takeEditorLog();
      drag({Point2F(220, 120), Point2F(240, 130), row.to});
      const std::string log = takeEditorLog();
      EXPECT_EQ(log.find("citStepCall(") != std::string::npos, row.steps[0] != 0) << row.what << ": " << log;
      if (row.steps[0])
      {
         EXPECT_NE(log.find(row.steps), std::string::npos) << row.what << ": " << log;
      }
      EXPECT_EQ(stackA->orders.size(), row.added ? 4u : 3u) << row.what;
      if (!row.aimHandle)
      {
         SCOPED_TRACE(row.what);
         EXPECT_POINT_NEAR(aim->point, row.to); // the target follows wherever it is dropped
      }
      EXPECT_EQ(plan->findMalformation(), nullptr) << row.what;
   }
}

TEST_F(PlanViewOrders, AnOrdersTargetFollowsTheDragAndStaysWhereReleased)
{
   Plan* plan = build();
   MoveAimOrder* aim = new MoveAimOrder(Point2F(220, 120));
   stackA->orders.push_back(aim);
   // grab() finds the right edge and stack by way of a1, and the aim order of the same stack then
   // takes its place in the selection. The mark for the secondary part makes the drag move the
   // order's target and not the order.
   grab(plan, "a1");
   PlanEditor& editor = PlanEditor::get();
   editor.selected.order = aim;
   editor.selected.secondary = true;
   editor.dragOffset.set(2.0f, 3.0f);
   view->onMouseDown(at(pixelOf(Point2F(218, 117))));
   view->onMouseDragged(at(pixelOf(Point2F(240, 150))));
   // The target follows the mouse with the grab's offset.
   EXPECT_POINT_NEAR(aim->point, Point2F(242, 153));
   EXPECT_TRUE(editor.secondaryDragInProgress);
   EXPECT_FALSE(editor.orderDragInProgress) << "the order itself stays in its stack";
   view->onMouseUp(at(pixelOf(Point2F(250, 160))));
   // The release puts the target exactly under the pointer: with the grab's offset of (2, 3),
   // which the drag step above did add, it would be (252, 163). The aim order is the third in its
   // stack and stays there; layout() does not list it, because it was never given a name.
   EXPECT_POINT_NEAR(aim->point, Point2F(250, 160));
   EXPECT_FALSE(editor.secondaryDragInProgress);
   EXPECT_EQ(layout(plan), " a1 a2 | b1");
   EXPECT_EQ(stackA->indexOf(aim), 2);
   EXPECT_EQ(plan->findMalformation(), nullptr);

   // With the match allowing only target drags, the order's icon does not move.
   manager->mOnlyDragOrderSecondary = true;
   grab(plan, "a1");
   drag({Point2F(200, 65), Point2F(300, 65)});
   manager->mOnlyDragOrderSecondary = false;
   EXPECT_EQ(layout(plan), " a1 a2 | b1");
}

// A direction aim keeps its target as an offset: the point the player drops it on becomes the
// point 80 units from the stack towards it, held from the order's icon.
TEST_F(PlanViewOrders, ADroppedAimTargetBecomesTheAimsOffset)
{
   Plan* plan = build();
   // The aim starts laid out, with its target held as an offset from the icon. A drag needs a map
   // point to follow the mouse, so the mark goes off during it, and the release turns the point
   // back into an offset. The distance of the drop does not matter, only its direction: 200 units
   // below the stack still gives a point 80 units away.
   MoveAimOrder3* aim = new MoveAimOrder3(Point2F(20, 20));
   aim->offsetLaidOut = true;
   aim->iconPos = Point2F(210, 110);
   stackA->orders.push_back(aim);
   grab(plan, "a1");
   PlanEditor& editor = PlanEditor::get();
   editor.selected.order = aim;
   editor.selected.secondary = true;
   view->onMouseDown(at(pixelOf(Point2F(230, 130))));
   view->onMouseDragged(at(pixelOf(Point2F(240, 150))));
   EXPECT_FALSE(aim->offsetLaidOut) << "while dragged the target is a map point";
   // The stack stands at (200, 100): the aim point is (200, 180), 70 below and 10 left of the icon.
   view->onMouseUp(at(pixelOf(Point2F(200, 300))));
   EXPECT_TRUE(aim->offsetLaidOut);
   EXPECT_POINT_NEAR(aim->offset, Point2F(-10, 70));
   EXPECT_EQ(plan->findMalformation(), nullptr);
}

TEST_F(PlanViewOrders, WhereThePlanTakesAChange)
{
   Plan* plan = build();
   Plan* other = givePlan(addUnit(2, 1, Point2F(500, 500)), {timeEdge(Point2F(500, 500), 0.0f)});
   PlanExecInfo* info = unit->plans.getCurrentExecInfo();
   ASSERT_NE(info, nullptr);
   ASSERT_EQ(info->plan.get(), plan);
   // The last waypoint now has two stacks, B at time 0 and this one at 500, so that the table can
   // ask about a stack already run and one still ahead on the same edge.
   OrderStack* later = addStack(plan->edges[4], 500.0f, {icon("c1", Point2F(320, 65))});
   auto place = [&](Plan* of, S32 edge, OrderStack* stack, F32 time)
   {
      PlanSelection selection;
      selection.unitId = unit->id;
      selection.setPlan(of);
      selection.edge = edge >= 0 ? of->edges[U32(edge)] : nullptr;
      selection.stack = stack;
      selection.order = stack ? stack->orders[0] : nullptr;
      selection.time = time;
      return selection;
   };
   const struct
   {
      const char* what;
      PlanSelection selection;
      bool running;
      bool editable;
   } rows[] = {
       {"a selection of another plan", place(other, 0, nullptr, 0), false, false},
       {"no edge", place(plan, -1, nullptr, 0), false, false},
       {"before the first tick, anywhere", place(plan, 0, nullptr, 0), false, true},
       {"an edge the unit has left", place(plan, 2, stackA, 0), true, false},
       {"a stack it ran on its edge", place(plan, 4, stackB, 0), true, false},
       {"a later stack on its edge", place(plan, 4, later, 500), true, true},
       {"a place on its edge it passed", place(plan, 4, nullptr, 100), true, false},
       {"a place on its edge still ahead", place(plan, 4, nullptr, 300), true, true},
   };
   for (const auto& row : rows)
   {
      // While running, the unit is on edge 4, has executed the stack with index 0 there, which is
      // B, and is 200 into the wait. So a place at 100 is behind it and one at 300 ahead, the
      // stack at 500 may still be changed, and edge 2 is out of reach altogether.
      info->firstTickPending = !row.running;
      info->currentEdgeID = row.running ? 4 : 0;
      info->lastOrderStackExecuted = row.running ? 0 : -1;
      info->timeIntoTimeEdge = row.running ? 200.0f : 0.0f;
      EXPECT_EQ(plan->canEditAt(row.selection), row.editable) << row.what;
   }

   // The part up to the plan's turn boundary is locked once the turn has started.
   info->firstTickPending = true;
   info->currentEdgeID = 0;
   Order* boundary = new TurnBoundaryOrder();
   // The boundary goes behind a1 and a2, so those two and everything on earlier edges lie before
   // it. With the turn started they are locked although the plan has not run its first tick, which
   // by itself would allow a change anywhere; stack B, behind the boundary, stays open.
   stackA->orders.push_back(boundary);
   plan->turnBoundary.setPlan(plan, true);
   plan->turnBoundary.edge = plan->edges[2];
   plan->turnBoundary.stack = stackA;
   plan->turnBoundary.order = boundary;
   manager->turnStartTime = 3200.0f;
   EXPECT_FALSE(plan->canEditAt(place(plan, 2, stackA, 0))) << "the boundary's own stack, before it";
   EXPECT_FALSE(plan->canEditAt(place(plan, 0, nullptr, 0)));
   EXPECT_TRUE(plan->canEditAt(place(plan, 4, stackB, 0)));
   manager->turnStartTime = 0.0f;
   plan->turnBoundary.reset();
}

TEST_F(PlanViewOrders, HoveringAnOrderOrATimeHandleShowsItsTooltip)
{
   // The text control wants the default profiles, which this fixture (no GUI) does not make.
   Con::evaluateScript("if (!isObject(GuiDefaultProfile)) new GuiControlProfile(GuiDefaultProfile);"
                       "if (!isObject(GuiTooltipProfile)) new GuiControlProfile(GuiTooltipProfile);"
                       "new GuiMLTextCtrl(ToolTipsText);");
   GuiMLTextCtrl* tooltip = dynamic_cast<GuiMLTextCtrl*>(Sim::lookupObject("ToolTipsText"));
   ASSERT_NE(tooltip, nullptr);
   Plan* plan = build();
   MoveAimOrder* aim = new MoveAimOrder(Point2F(220, 120));
   aim->pickRect = RectF(230, 40, 20, 10);
   ASSERT_TRUE(aim->tooltip && aim->tooltip[0]) << "the kind has a tooltip";
   stackA->orders.push_back(aim);
   select(plan, 2);
   auto text = [&] { return std::string(tooltip->textBuffer().utf8()); };
   const std::string timeHandle = "This is the time-handle.  Drag it to the right to wait at this waypoint.";
   // A row that shows a text is followed by one that must show none, so a tooltip that was never
   // cleared would be caught. The last row repeats a place that showed a text before, and there
   // only the suppression differs.
   const struct
   {
      const char* what;
      Point2F over;
      bool suppressed;
      std::string shown;
      bool showing;
   } rows[] = {
       {"an order with a tooltip", Point2F(240, 45), false, aim->tooltip, true},
       {"an order without one", Point2F(200, 65), false, "", false},
       {"an order again", Point2F(240, 45), false, aim->tooltip, true},
       {"empty ground", Point2F(260, 300), false, "", false},
       {"an order, tooltips suppressed", Point2F(240, 45), true, "", false},
   };
   for (const auto& row : rows)
   {
      manager->tooltipsSuppressed = row.suppressed;
      view->onMouseMove(at(pixelOf(row.over)));
      EXPECT_EQ(text(), row.shown) << row.what;
      EXPECT_EQ(manager->tooltipShowing, row.showing) << row.what;
   }
   manager->tooltipsSuppressed = false;

   // The time handle (the plan's own handle rectangle) has its own text.
   gPlanElementPickHook = [](Plan*, const Point2F&, PlanSelection& out, const Vector<const PlanElementBase*>*,
                             const PlanExecInfo*, bool)
   {
      out.timeHandle = true;
      return true;
   };
   view->onMouseMove(at(pixelOf(Point2F(210, 100))));
   EXPECT_EQ(text(), timeHandle);
   EXPECT_TRUE(manager->tooltipShowing);
   Con::evaluateScript("ToolTipsText.delete(); GuiDefaultProfile.delete(); GuiTooltipProfile.delete();");
}

// The release point comes from the script as two pixel numbers, in argv[1] and argv[2]; argv[0] is
// the function's own name, so the argument count is 3. Like the drag function it lets a tick send
// the event and needs a current view.
ConsoleFunction(testReleasePlanView, void, 3, 3, "")
{
   GuiInputEvent event;
   event.mousePoint = Point2I(std::atoi(argv[1]), std::atoi(argv[2]));
   GuiPlanCtrl::current()->onMouseUp(event);
}

TEST_F(PlanViewOrders, ReleasesWhileTheMatchStepsAreRefused)
{
   const struct
   {
      const char* what;
      bool aimHandle;
   } rows[] = {
       {"an order dropped on another stack", false},
       {"an aim handle dropped", true},
   };
   for (const auto& row : rows)
   {
      Plan* plan = build();
      PlanEditor& editor = PlanEditor::get();
      editor.previousSelected.reset();
      if (row.aimHandle)
      {
         select(plan, 2);
         editor.selected.aimHandle = true;
      }
      else
         grab(plan, "a1");
      const Point2I press = pixelOf(row.aimHandle ? Point2F(200, 100) : Point2F(200, 65));
      const Point2I release = pixelOf(Point2F(300, 65));
      view->onMouseDown(at(press));
      view->onMouseDragged(at(release));
      // The drag step before the tick must have been accepted, otherwise the refused release would
      // have nothing to refuse. The pixel numbers are written into the script's text because the
      // function runs later, inside the step.
      ASSERT_TRUE(row.aimHandle ? editor.aimDragInProgress : editor.dropTargetValid) << row.what;
      Con::evaluateScript(("function debugScriptPlanTickStart(%a, %b, %c, %d) { testReleasePlanView(" +
                           std::to_string(release.x) + ", " + std::to_string(release.y) + "); }")
                              .c_str());
      manager->mDebugCallScriptTickState = true;
      manager->saveTurnStartState();
      VL2Test::ConsoleCapture capture;
      manager->stepTicks(1);
      manager->mDebugCallScriptTickState = false;
      Con::evaluateScript("function debugScriptPlanTickStart(%a, %b, %c, %d) {}");
      EXPECT_TRUE(capture.contains("GuiPlanCtrl::onMouseUp - the match is stepping, call refused"))
          << row.what;
      EXPECT_EQ(layout(plan), " a1 a2 | b1") << row.what << ": the plan is unchanged";
      EXPECT_EQ(plan->edges[2]->stacks.size(), 1u);
      EXPECT_EQ(plan->edges[2]->stacks[0]->orders.size(), 2u) << row.what << ": no aim order";
      // A refused release changes nothing in the plan but still ends the gesture. If the flags
      // stayed up, the next mouse movement would go on dragging with no button down.
      EXPECT_FALSE(editor.aimDragInProgress || editor.orderDragInProgress || editor.dropTargetValid)
          << row.what << ": the refused release ends the drag";
      EXPECT_EQ(plan->findMalformation(), nullptr);
   }
}

TEST_F(PlanViewOrders, OrdersMovedAndAimedByDragsWrittenAndReadBackSimulateTheSame)
{
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}, 2);
   plan->unitId = unit->id;
   Order* look = new CheckLocationOrder(Point2F(150, 40));
   look->pickRect = RectF(190, 60, 20, 10);
   Order* aim = new MoveAimOrder(Point2F(250, 180));
   aim->pickRect = RectF(190, 75, 20, 10);
   Order* last = new MoveAimOrder(Point2F(320, 20));
   last->pickRect = RectF(290, 60, 20, 10);
   addStack(plan->edges[2], 0.0f, {look, aim});
   addStack(plan->edges[4], 0.0f, {last});
   // The scripted sequence: the look order dropped behind the last one, then the aim handle of the
   // middle waypoint pulled out to a point.
   select(plan, 2);
   // The look order is selected by hand, since its icon was not made by icon(). Its drop at (300,
   // 65) hits the last order's icon, x 290 to 310 and y 60 to 70, and so lands behind that order.
   // The middle stack keeps one order, and the aim order made by the second drag becomes its
   // second.
   PlanEditor::get().selected.stack = plan->edges[2]->stacks[0];
   PlanEditor::get().selected.order = look;
   drag({Point2F(200, 65), Point2F(260, 65), Point2F(300, 65)});
   select(plan, 2);
   PlanEditor::get().previousSelected.reset();
   PlanEditor::get().selected.aimHandle = true;
   drag({Point2F(200, 100), Point2F(230, 160), Point2F(240, 170)});
   ASSERT_EQ(plan->edges[4]->stacks[0]->orders.size(), 2u);
   ASSERT_EQ(plan->edges[2]->stacks[0]->orders.size(), 2u);
   ASSERT_EQ(plan->edges[2]->stacks[0]->orders[1]->type, OT_FocusAimOrder);
   ASSERT_EQ(plan->findMalformation(), nullptr);
   const std::string written = GameTest::bytesOf([plan](Stream& stream) { plan->write(stream, 14); });

   // Each plan is walked by a fresh unit from the same start for the same ticks.
   auto simulate = [this](GamePlayer* walker)
   {
      manager->playbackTime = 0.0f;
      std::string trace;
      for (S32 tick = 0; tick < 160; tick++)
      {
         step();
         const Point2F at = walker->getPosition();
         const F32 facing = walker->getRotation();
         // Each tick adds 12 bytes, 8 for the position and 4 for the facing, so the whole course
         // is compared and not just its end. The first 8 bytes are the first tick's position, and
         // the 8 that start 12 before the end are the last tick's.
         trace.append(reinterpret_cast<const char*>(&at), sizeof(at));
         trace.append(reinterpret_cast<const char*>(&facing), sizeof(facing));
      }
      return trace;
   };
   const std::string live = simulate(unit);
   EXPECT_NE(live.substr(0, 8), live.substr(live.size() - 12, 8)) << "the unit walked on";
   GamePlayer* original = unit;
   // The first unit has run its orders and carries state from them, so a fresh unit with the same
   // id and team takes its place. The old one is taken out of the match for the second run, so
   // that it cannot stand in the way or be found under the id they share.
   state->removeUnit(original);
   unit = addUnit(original->id, original->team, Point2F(100, 100));
   Plan* copy = givePlan(unit, {});
   MemStream stream(U32(written.size()), const_cast<char*>(written.data()), true, false);
   ASSERT_TRUE(copy->read(stream, 14));
   EXPECT_EQ(GameTest::bytesOf([copy](Stream& out) { copy->write(out, 14); }), written);
   ASSERT_EQ(unit->plans.getCurrentPlan(), copy);
   const std::string again = simulate(unit);
   // Both units stay listed, for the fixture's clean-up.
   state->addUnit(original);

   size_t differs = 0;
   // The loop stops at the first byte that differs, or at the end of the shorter trace. Dividing
   // by 12 gives the tick: a difference at byte 30 would be tick 2, byte 6, which is in the
   // position's second coordinate.
   while (differs < live.size() && differs < again.size() && live[differs] == again[differs])
      differs++;
   EXPECT_EQ(differs, live.size()) << "bit for bit, tick by tick: first differing tick "
                                   << differs / (sizeof(Point2F) + sizeof(F32)) << " byte "
                                   << differs % (sizeof(Point2F) + sizeof(F32));
}

TEST_F(PlanViewOrders, ReleasesWhileThePlannerHoldsThePlansAreRefused)
{
   const struct
   {
      const char* what;
      bool aimHandle;
   } rows[] = {
       {"an order dropped on another stack", false},
       {"an aim handle dropped", true},
   };
   for (const auto& row : rows)
   {
      // The plan is built anew for each row. The drag step is sent while the plans are free, so it
      // is accepted and a drop is really waiting when the worker takes them; what is tested is the
      // release's own check and not the one of the drag.
      Plan* plan = build();
      PlanEditor& editor = PlanEditor::get();
      editor.previousSelected.reset();
      if (row.aimHandle)
      {
         select(plan, 2);
         editor.selected.aimHandle = true;
      }
      else
         grab(plan, "a1");
      view->onMouseDown(at(pixelOf(row.aimHandle ? Point2F(200, 100) : Point2F(200, 65))));
      view->onMouseDragged(at(pixelOf(Point2F(300, 65))));
      // The planner's worker takes the plans between the last drag step and the release.
      VL2Test::ConsoleCapture capture;
      {
         PlannerHold planner;
         view->onMouseUp(at(pixelOf(Point2F(300, 65))));
      }
      EXPECT_TRUE(capture.contains("GuiPlanCtrl::onMouseUp - the AI thread is running, call refused"))
          << row.what;
      EXPECT_EQ(layout(plan), " a1 a2 | b1") << row.what << ": the plan is unchanged";
      EXPECT_EQ(plan->edges[2]->stacks[0]->orders.size(), 2u) << row.what << ": no aim order";
      EXPECT_EQ(plan->findMalformation(), nullptr);
   }
}
