// The level editor tools behind the plan view as the designer meets them: a canvas on a window of
// SDL's dummy driver with the null device, a fixed top-down camera (one pixel one game unit), and the
// mouse as SDL events. A left drag moves a light by the pixels dragged, the top knob resizes it, a
// right click opens the menu, and with no tool active the planning scripts get the mouse again. The
// wall editor's gizmo sees each drag with the view's camera ray under the cursor.

#include "game/levelgen/editors/levelLightEditor.h"
#include "game/levelgen/editors/wallBaseEditor.h"

#include "console/simTestSupport.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/planning/guiPlanCtrl.h"
#include "game/plans/planEditor.h"
#include "game/world/encounterLight.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "gui/guiInputTestSupport.h"
#include "gui/worldEditor/gizmo.h"
#include "gui/worldEditor/gizmoProfile.h"

#include <memory>
#include <string>

namespace LevelEditorPlanViewTest
{
class EditorOnAPlanView : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
      state = new TurnState();
      state->terrain = new GameTerrain();
      manager->setTurnState(state);
      manager->saveTurnStartState();
      zone.reset(new GameTrigger("gameZone", RectF(0, 0, 2000, 2000)));
      manager->setGameZoneTrigger(zone.get());
      PlanEditor::get().reset();
      eval("$log = \"\";"
           "function leftMouseDown(%x, %y, %n) { $log = $log @ \"leftMouseDown \"; }"
           "function openRightClickMenu() { $log = $log @ \"menu \"; }"
           "function rightMouseDragged(%x, %y, %dx, %dy) { if (%dx != 0 || %dy != 0) "
           "   $log = $log @ \"dragged(\" @ mRound(%dx) @ \",\" @ mRound(%dy) @ \") \"; }"
           "new GizmoProfile(PlanViewGizmo);"
           "new LevelLightEditor(PlanLights) { gizmoProfile = PlanViewGizmo; };");
      editor = named<LevelLightEditor>("PlanLights");
      ASSERT_NE(editor, nullptr);
      makeCanvasWindow();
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
      LevelElementEditor::setActiveEditor(nullptr);
      eval("PlanView.delete(); PlanLights.delete(); if (isObject(PlanWalls)) PlanWalls.delete();"
           "PlanViewGizmo.delete();");
      PlanEditor::get().reset();
      manager->setGameZoneTrigger(nullptr);
      manager->setTurnState(nullptr);
      state = nullptr;
      manager->deleteObject();
      GuiTest::GuiInputFixture::TearDown();
   }
   std::string takeLog()
   {
      std::string text = Con::evaluateScript("return $log;");
      Con::evaluateScript("$log = \"\";");
      return text;
   }

   DedavudeZozoroz* manager = nullptr;
   StrongRefPtr<TurnState> state;
   std::unique_ptr<GameTrigger> zone;
   GuiPlanCtrl* view = nullptr;
   LevelLightEditor* editor = nullptr;
};

TEST_F(EditorOnAPlanView, ALeftDragMovesTheLightAndTheKnobResizesIt)
{
   eval("setActiveEditor(PlanLights); PlanLights.createNewLight(180, 80, 40, 40);");
   GameTerrain* terrain = manager->getTurnState()->terrain;
   ASSERT_EQ(terrain->lights.size(), 1u);
   EncounterLight* light = terrain->lights[0];
   ASSERT_EQ(light->position, Point2F(200, 100));

   moveTo(205, 100);
   button(SDL_BUTTON_LEFT, true);
   moveTo(215, 110);
   moveTo(235, 130);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_NEAR(light->position.x, 230.0f, 0.01f);
   EXPECT_NEAR(light->position.y, 130.0f, 0.01f);
   EXPECT_FALSE(light->dirty) << "the release rebuilds it";
   EXPECT_EQ(takeLog(), "") << "the planning scripts hear nothing while a tool is active";

   // The knob sits centred on the top edge of the light square (range 40): at (230, 90).
   moveTo(230, 90);
   button(SDL_BUTTON_LEFT, true);
   moveTo(230, 75);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_NEAR(light->radius, 55.0f, 0.01f);
   EXPECT_NEAR(light->position.x, 230.0f, 0.01f);
}

TEST_F(EditorOnAPlanView, TheRightButtonOpensTheMenuOrReportsItsDrag)
{
   eval("setActiveEditor(PlanLights);");
   moveTo(100, 100);
   click(SDL_BUTTON_RIGHT);
   EXPECT_EQ(takeLog(), "menu ");
   button(SDL_BUTTON_RIGHT, true);
   moveTo(130, 110);
   button(SDL_BUTTON_RIGHT, false);
   EXPECT_EQ(takeLog(), "dragged(30,10) ");

   eval("setActiveEditor(0);");
   moveTo(50, 50);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(takeLog(), "leftMouseDown ");
}

TEST_F(EditorOnAPlanView, TheWallEditorsGizmoDragsAlongTheViewsCameraRay)
{
   eval("new WallBaseEditor(PlanWalls) { gizmoProfile = PlanViewGizmo; };"
        "setActiveEditor(PlanWalls); PlanWalls.createNewBlock(100, 100, 40, 40);");
   WallBaseEditor* walls = named<WallBaseEditor>("PlanWalls");
   ASSERT_NE(walls, nullptr);
   Gizmo* gizmo = walls->getGizmo();
   ASSERT_NE(gizmo, nullptr);
   GameTerrain* terrain = manager->getTurnState()->terrain;
   ASSERT_EQ(terrain->walls.size(), 1u);

   moveTo(120, 120);
   button(SDL_BUTTON_LEFT, true);
   moveTo(135, 130);
   moveTo(150, 140);
   const Gui3DMouseEvent seen = gizmo->lastEvent;
   button(SDL_BUTTON_LEFT, false);
   const RectF& moved = terrain->walls[0]->worldRect;
   EXPECT_NEAR(moved.point.x, 130.0f, 0.01f) << "the drag moved the block";
   EXPECT_NEAR(moved.point.y, 120.0f, 0.01f);

   // The last drag's ray: the view's own ray through that pixel, straight down in this camera.
   GuiInputEvent last;
   last.mousePoint = Point2I(150, 140);
   const GuiWorldMouseEvent ray = view->makeWorldMouseEvent(last);
   EXPECT_EQ(seen.mousePoint, Point2I(150, 140));
   EXPECT_EQ(seen.pos, ray.origin);
   EXPECT_EQ(seen.vec, ray.direction);
   EXPECT_NEAR(seen.vec.z, -1.0f, 1e-5f) << "a ray, not the empty one of an event without a view";
   EXPECT_EQ(walls->planEvent, nullptr) << "the view's event is not kept past its call";
}
} // namespace LevelEditorPlanViewTest
