// The world editor on a real X window under the test program's Xvfb, driven with xdotool: the x
// handle of the gizmo of a selected rock dragged with the mouse moves the rock, and the level saved
// afterwards holds its new position.

#include "gui/worldEditor/worldEditor.h"

#include "windowManager/windowInputGenerator.h"

#include "gfx/gl/glTestSupport.h"
#include "gui/guiTestSupport.h"
#include "gui/worldEditor/worldEditorSelection.h"
#include "gui/worldEditor/worldEditorTestSupport.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"
// Last: X11's macros (None, Status, Bool) break the headers after it.
#include "gui/guiXvfbTestSupport.h"

#include <fstream>
#include <sstream>

namespace
{
// Fixture that opens the canvas on a real X window and fills it with one editor, one selected rock
// and the objects they look up by name. beforeDevice and afterProfiles both hang on mHaveX, so
// without Xvfb the fixture builds nothing and the test skips.
class WorldEditorXvfbTest : public GuiTest::GuiFixture
{
protected:
   void beforeDevice() override
   {
      mHaveX = WindowTest::useXvfb();
      if (!mHaveX)
         return;
      // OpenGL on the X display: the gizmo sizes its handles from the real viewport.
      Con::writeVariable("$pref::Video::mode", "640 480 false 32 60 0");
      copyGameShaders();
      mDevice = new GFXGLDevice(0);
      // SDL drops a press that comes within 10 ms of the window's focus unless clicks pass through.
      SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
   }
   void afterProfiles() override
   {
      if (!mHaveX)
         return;
      eval("new GuiCanvas(Canvas) { showWhenCreated = true; };");
      canvas = named<GuiCanvas>("Canvas");
      VL2_REQUIRE_GL_CONTEXT(canvas && canvas->platformWindow() && mDevice->isInitialized());
      SceneManager::createGlobal();
      // Plain white squares serve as the three handle pictures; the test never looks at their
      // pixels.
      for (const char* name : {"SelectHandle", "DefaultHandle", "LockedHandle"})
         writeImage(std::string("tools/worldEditor/images/") + name + ".png",
                    {"-size", "16x16", "xc:rgba(255,255,255,255)"});
      eval("new GuiControlProfile(EditViewProfile) { modal = true; canKeyFocus = true; };"
           "new GizmoProfile(EGizmoProfile) { screenLength = 100; };"
           "new UndoManager(EUndoManager);"
           "new RenderPassManager(DiffuseRenderPassManager);"
           "new SimGroup(MissionGroup) { new SceneObject(Rock) { position = \"0 0 0\"; }; };"
           "new WorldEditorSelection(ESelection);"
           "new GuiControl(Screen) { extent = \"640 480\"; };"
           "Canvas.setContent(Screen);");
      SceneObject* rock = Sim::lookupObjectOf<SceneObject>("Rock");
      // The box is 2 units on a side around the origin. The rock gets its box, its type and its
      // transform before it enters the scene.
      rock->setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
      rock->setTypeMask(StaticObjectType);
      rock->setTransform(rock->transformRef());
      rock->attachToScene();

      editor = new WorldEditorTest::CameraWorldEditor();
      editor->mGizmoProfile = named<GizmoProfile>("EGizmoProfile");
      editor->storeFieldValue(gInternTable->intern("profile"), nullptr, "EditViewProfile");
      // The camera stands 10 units back along y from the rock at the origin, so the x axis runs
      // across the view and the test can drag along a single pixel row.
      editor->camera.setPosition(Point3F(0.0f, -10.0f, 0.0f));
      editor->assignName("EWorldEditor");
      ASSERT_TRUE(editor->registerWithSim());
      named("Screen")->addObject(editor);
      editor->resize(Point2I(0, 0), Point2I(640, 480));
      // selectObject names no selection, so the one it is to fill is made active first.
      editor->setActiveSelection(Sim::lookupObjectOf<WorldEditorSelection>("ESelection"));
      editor->selectObject(rock);
   }
   // The base fixture tears down first, while the scene manager still exists. The click hint, the
   // dummy driver and the mode variable come after it, so that later tests in this process don't
   // inherit the X setup.
   void TearDown() override
   {
      GuiTest::GuiFixture::TearDown();
      SceneManager::destroyGlobal();
      SDL_ResetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
      WindowTest::useDummyVideo();
      Con::writeVariable("$pref::Video::mode", "");
   }

   GFXGLDevice* mDevice = nullptr;

   bool mHaveX = false;
   GuiCanvas* canvas = nullptr;
   WorldEditorTest::CameraWorldEditor* editor = nullptr;
};
} // namespace

TEST_F(WorldEditorXvfbTest, AGizmoDragMovesTheRockAndTheSavedLevelShowsIt)
{
   // Has to come before the pointer checks: without X, canvas and editor are still null, and the
   // test would fail instead of skipping.
   if (!mHaveX)
      GTEST_SKIP() << "Xvfb cannot run here";
   ASSERT_NE(canvas, nullptr);
   ASSERT_NE(editor, nullptr);
   const std::string window = std::to_string(GuiTest::xWindowOf(canvas));
   // X refuses to focus a window that is not viewable yet, so the test waits for the window to
   // show before it asks for the focus.
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->isVisible(); }));
   GuiTest::xdotool({"windowfocus", "--sync", window});
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->inputGenerator()->isActive(); }));
   // The gizmo takes its size at its first render.
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return editor->getGizmo()->handleLength > 0.0f; }));

   const F32 length = editor->getGizmo()->handleLength;
   Point3F handle, target;
   // The grab point lies at 80% of the handle and the target 2 units further along x. With a
   // length of 5 that is a drag from x = 4 to x = 6, which should carry the rock from 0 to 2.
   editor->project(Point3F(length * 0.8f, 0.0f, 0.0f), &handle);
   editor->project(Point3F(length * 0.8f + 2.0f, 0.0f, 0.0f), &target);
   const std::string y = std::to_string(S32(handle.y));
   GuiTest::xdotool({"mousemove", "--window", window, std::to_string(S32(handle.x)), y});
   // The pointer hovers first: the press below is meant to grab the x axis, so the gizmo must
   // already have picked it.
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return editor->getGizmo()->getSelection() == Gizmo::AxisX; }))
       << "handle " << handle.x << " " << handle.y << " length " << length << " mouse "
       << editor->lastMouseEvent.mousePoint.x << " " << editor->lastMouseEvent.mousePoint.y << " vec "
       << editor->lastMouseEvent.vec.x << " " << editor->lastMouseEvent.vec.y << " "
       << editor->lastMouseEvent.vec.z << " gizmo " << editor->getGizmo()->lastScreenScale.x;
   GuiTest::xdotool({"mousedown", "1"});
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return editor->mouseOnGizmo; }));
   // The drag passes through the halfway pixel, so the pointer moves in two steps with the button
   // held: from 400 to 500, it stops at 450.
   GuiTest::xdotool({"mousemove", "--window", window, std::to_string(S32((handle.x + target.x) / 2)), y});
   GuiTest::xdotool({"mousemove", "--window", window, std::to_string(S32(target.x)), y});
   SceneObject* rock = Sim::lookupObjectOf<SceneObject>("Rock");
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return rock->transformPosition().x > 1.5f; }))
       << rock->transformPosition().x;
   GuiTest::xdotool({"mouseup", "1"});
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return !editor->mouseDown; }));

   // The level saved now shows the rock where it was dragged, on the plane it started on.
   const Point3F moved = rock->transformPosition();
   // The casts to S32 cut the pointer positions to whole pixels, so x only comes near 2. The x
   // handle must leave z untouched, hence the exact comparison.
   EXPECT_NEAR(moved.x, 2.0f, 0.3f);
   EXPECT_EQ(moved.z, 0.0f);
   const std::string file = gameFile("level.mis");
   eval(("MissionGroup.save(\"" + file + "\");").c_str());
   std::ifstream in(file);
   std::stringstream text;
   text << in.rdbuf();
   char position[64];
   // %g prints up to six significant digits without trailing zeros, so a rock at 1.98 is looked
   // for as "1.98 0 0".
   std::snprintf(position, sizeof(position), "position = \"%g 0 0\";", moved.x);
   EXPECT_NE(text.str().find(position), std::string::npos) << text.str();
}
