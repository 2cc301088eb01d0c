// The decal editor driven through the canvas with SDL mouse and key events (dummy video, null
// device), looking straight down on a floor brush: a click adds a decal where the mouse is, a
// Shift-drag copies the selected decal once, and the callbacks come in order.

#include "gui/worldEditor/guiDecalEditorCtrl.h"

#include "gameObjects/world/convexShape.h"
#include "gui/guiInputTestSupport.h"
#include "lighting/common/decalData.h"
#include "lighting/common/decalManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "support/testSupport.h"
#include "util/undo.h"

#include <cmath>
#include <string>

namespace DecalEditorInputTests
{
// Answers the camera query from its own field, so a test fixes the view by setting the matrix and
// needs no game connection or camera object.
class CameraDecalEditor : public GuiDecalEditorCtrl
{
public:
   MatrixF camera;
   bool getCameraTransform(MatrixF* out) override
   {
      *out = camera;
      return true;
   }
};

// Builds the scene, the decal manager, the script objects, the canvas and the editor view in that
// order, as each step uses what the earlier ones made.
class DecalEditorInputTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      SceneManager::createGlobal();
      auto* pass = new RenderPassManager();
      ASSERT_TRUE(pass->registerWithSimNamed("DiffuseRenderPassManager"));
      Sim::rootGroup()->addObject(pass);
      DecalManager::registerConsoleVariables();
      // The manager is made by hand, put into the scene and published as the instance; TearDown
      // undoes these steps before deleting it.
      manager = new DecalManager;
      SceneManager::global()->insertObject(manager);
      DecalManager::instance = manager;
      // The mission path lies in the temporary folder, so a file name derived from it stays out of
      // the real level folders.
      eval(("$Client::MissionFile = \"" + folder.file("levels/a.mis") + "\";").c_str());
      eval("datablock DecalData(Scorch) { size = 2; };"
           "new GuiControlProfile(EditViewProfile) { modal = true; canKeyFocus = true; };"
           "new GizmoProfile(EditGizmoProfile);"
           "new UndoManager(EUndoManager);"
           "$log = \"\";");
      String error;
      Sim::lookupObjectOf<DecalData>("Scorch")->preload(true, error);
      makeCanvasWindow();
      eval("new GuiControl(Screen) { profile = EditViewProfile; extent = \"640 480\"; };"
           "Canvas.setContent(Screen);");
      view = new CameraDecalEditor();
      view->mGizmoProfile = named<GizmoProfile>("EditGizmoProfile");
      view->storeFieldValue(gInternTable->intern("profile"), nullptr, "EditViewProfile");
      // Column 1 is the viewing direction, here -z, and column 2 is up, here +y. From 10 units
      // above the floor, screen right is +x and screen up is +y.
      view->camera.setColumn(0, Point3F(1.0f, 0.0f, 0.0f));
      view->camera.setColumn(1, Point3F(0.0f, 0.0f, -1.0f));
      view->camera.setColumn(2, Point3F(0.0f, 1.0f, 0.0f));
      view->camera.setPosition(Point3F(0.0f, 0.0f, 10.0f));
      ASSERT_TRUE(view->registerWithSim());
      view->assignName("DecalEd");
      eval(
          "function DecalEd::onCreateInstance(%this, %id, %name) { $log = $log @ \"add \" @ %id @ \";\"; }"
          "function DecalEd::onSelectInstance(%this, %id, %name) { $log = $log @ \"select \" @ %id @ \";\"; }"
          "function DecalEd::paletteSync(%this, %mode) { $log = $log @ \"palette \" @ %mode @ \";\"; }");
      named("Screen")->addObject(view);
      // The view starts at (100, 50) instead of the canvas corner, so a mix-up of canvas and
      // control coordinates would put the decal in the wrong place.
      view->resize(Point2I(100, 50), Point2I(400, 300));
      view->mCurrentDecalData = Sim::lookupObjectOf<DecalData>("Scorch");
      floor = new ConvexShape();
      MatrixF at;
      // With a height of 1 and its centre at -0.5, the floor's top is at z = 0, where the tests
      // aim.
      at.setPosition(Point3F(0.0f, 0.0f, -0.5f));
      floor->setTransform(at);
      floor->setScale(Point3F(40.0f, 40.0f, 1.0f));
      ASSERT_TRUE(floor->registerWithSim());
      render();
   }
   // The base goes first, while the decal manager and scene still exist for objects that refer to
   // them. The scene is destroyed last because the manager must be taken out of it.
   void TearDown() override
   {
      GuiTest::GuiInputFixture::TearDown();
      DecalManager::instance = nullptr;
      SceneManager::global()->extractObject(manager);
      delete manager;
      SceneManager::destroyGlobal();
   }
   void render() { canvas->renderFrame(false, true); }
   // Rounds to whole pixels, so a click can miss the world point by a fraction of a pixel; the x
   // and y checks allow 0.05 for it.
   Point2I screenOf(const Point3F& world)
   {
      Point3F screen;
      // EXPECT is needed because the ASSERT macros return without a value and so work only in void
      // functions.
      EXPECT_TRUE(view->project(world, &screen));
      return Point2I(S32(std::lround(screen.x)), S32(std::lround(screen.y)));
   }
   void mouseTo(const Point3F& world)
   {
      const Point2I at = screenOf(world);
      moveTo(at.x, at.y);
   }

   VL2Test::TempFolder folder;
   // Owned by the fixture and deleted in TearDown.
   DecalManager* manager = nullptr;
   CameraDecalEditor* view = nullptr;
   ConvexShape* floor = nullptr;
};

TEST_F(DecalEditorInputTest, AClickAddsADecalAndAShiftDragCopiesIt)
{
   mouseTo(Point3F(2.0f, 1.0f, 0.0f));
   button(SDL_BUTTON_LEFT, true);
   button(SDL_BUTTON_LEFT, false);
   render();
   ASSERT_EQ(eval("return DecalEd.getDecalCount();"), "1");
   DecalInstance* decal = view->selectedDecal();
   ASSERT_NE(decal, nullptr);
   EXPECT_NEAR(decal->position.x, 2.0f, 0.05f);
   EXPECT_NEAR(decal->position.y, 1.0f, 0.05f);
   EXPECT_NEAR(decal->position.z, 0.0f, 1e-3f);
   EXPECT_EQ(eval("return $log;"), "add 0;");

   // Shift-drag in a select mode: one copy, selected, for the whole press.
   view->setMode("MoveDecalMode", false);
   // Shift goes down before the button, so it is held for the whole drag.
   key(SDL_SCANCODE_LSHIFT, true);
   // Half a unit from the centre of a decal of size 2, so the press lands on the decal and not on
   // bare floor.
   mouseTo(Point3F(2.5f, 1.0f, 0.0f));
   button(SDL_BUTTON_LEFT, true);
   mouseTo(Point3F(3.0f, 1.0f, 0.0f));
   mouseTo(Point3F(3.5f, 1.0f, 0.0f));
   button(SDL_BUTTON_LEFT, false);
   key(SDL_SCANCODE_LSHIFT, false);
   EXPECT_EQ(eval("return DecalEd.getDecalCount();"), "2");
   EXPECT_EQ(view->mSelectedDecal, 1);
   // The log was not cleared, so this also shows that the two drag moves announced one copy and
   // that setMode with false did not call paletteSync.
   EXPECT_EQ(eval("return $log;"), "add 0;add 1;");
   UndoManager* undo = named<UndoManager>("EUndoManager");
   // One action for the click and one for the copy.
   ASSERT_EQ(undo->undoStack().size(), 2u);
   undo->undo();
   EXPECT_EQ(eval("return DecalEd.getDecalLookupName(1);"), "invalid");
   EXPECT_EQ(eval("return DecalEd.getDecalLookupName(0);"), "Scorch");

   // A double click on bare floor in a select mode goes back to adding.
   mouseTo(Point3F(-4.0f, -3.0f, 0.0f));
   // The canvas counts the clicks itself: two quick presses.
   button(SDL_BUTTON_LEFT, true);
   button(SDL_BUTTON_LEFT, false);
   button(SDL_BUTTON_LEFT, true, 2);
   button(SDL_BUTTON_LEFT, false, 2);
   EXPECT_EQ(view->mode(), String("AddDecalMode"));
   // Searches the log instead of comparing it whole, as it still holds the entries from the
   // earlier steps.
   EXPECT_NE(std::string(eval("return $log;")).find("palette AddDecalMode;"), std::string::npos);
}
} // namespace DecalEditorInputTests
