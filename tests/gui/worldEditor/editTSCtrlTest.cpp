// The editor 3D view on the null device: adding needs a gizmo profile, display types and their
// cameras, orthographic camera moves, and mouse input through the canvas (SDL events) reaching the
// 3D hooks with the world ray under the mouse, zooming and panning the orthographic views,
// locking the mouse and setting the isometric pivot.

#include "gui/worldEditor/editTSCtrl.h"

#include "console/simTestSupport.h"
#include "gui/guiInputTestSupport.h"
#include "platform/input/inputEvent.h"

#include <cmath>
#include <string>
#include <vector>

namespace EditTSCtrlTests
{
const F32 kPi = 3.14159265358979f;

// Each component is checked on its own with a non-fatal expectation, so one call can report up to
// three misses. The failure line is the one in this helper, so the context string has to identify
// the case. A tolerance of 0 demands exact equality.
void expectNear(const Point3F& actual, const Point3F& expected, F32 tolerance, const std::string& context)
{
   EXPECT_NEAR(actual.x, expected.x, tolerance) << context;
   EXPECT_NEAR(actual.y, expected.y, tolerance) << context;
   EXPECT_NEAR(actual.z, expected.z, tolerance) << context;
}

/// An editor view with a camera the test places, logging its 3D hooks.
class CameraEditView : public EditTSCtrl
{
public:
   // The tests set only the position. The rotation stays identity, which is why the perspective
   // case expects the plain world axes.
   MatrixF camera;
   bool hasCamera = true;
   std::vector<std::string> hooks;
   Gui3DMouseEvent lastHookEvent;

   // When there is no camera, out is left untouched and the false result is what makes queryCamera
   // fail, so a caller must test the result before reading the matrix.
   bool getCameraTransform(MatrixF* out) override
   {
      if (hasCamera)
         *out = camera;
      return hasCamera;
   }
   // The event is copied rather than referenced, so a test can still read it after the call that
   // delivered it has returned.
   void log(const char* name, const Gui3DMouseEvent& event)
   {
      hooks.push_back(name);
      lastHookEvent = event;
   }
   // Makes a press hook delete the view while the mouse handling that called the hook is still
   // running.
   bool deleteOnPress = false;
   void on3DMouseDown(const Gui3DMouseEvent& e) override
   {
      // Logging has to come before the deletion, because it writes to members of this object.
      log("down", e);
      if (deleteOnPress)
         deleteObject();
   }
   void on3DRightMouseDown(const Gui3DMouseEvent& e) override
   {
      log("rightDown", e);
      if (deleteOnPress)
         deleteObject();
   }
   void on3DMouseUp(const Gui3DMouseEvent& e) override { log("up", e); }
   void on3DMouseMove(const Gui3DMouseEvent& e) override { log("move", e); }
   void on3DMouseDragged(const Gui3DMouseEvent& e) override { log("dragged", e); }
   void on3DMouseWheelUp(const Gui3DMouseEvent& e) override { log("wheelUp", e); }
   void on3DMouseWheelDown(const Gui3DMouseEvent& e) override { log("wheelDown", e); }
   void on3DRightMouseUp(const Gui3DMouseEvent& e) override { log("rightUp", e); }
   void on3DRightMouseDragged(const Gui3DMouseEvent& e) override { log("rightDragged", e); }
};

// Every test gets the profiles and a canvas window from the setup, then builds its own view. The
// window is shared by all views a test makes, so mouse positions are given in window coordinates
// and not relative to the view.
class EditTSCtrlTest : public GuiTest::GuiInputFixture
{
protected:
   // The gizmo profile has to exist before makeView runs, since makeView looks it up by name and
   // registration depends on it.
   void afterProfiles() override
   {
      eval("new GuiControlProfile(EditViewProfile) { modal = true; canKeyFocus = true; };"
           "new GizmoProfile(EditGizmoProfile);");
      makeCanvasWindow();
   }
   /// The view at (100, 50), 400 x 300, on the screen; the camera 10 units behind the origin.
   CameraEditView* makeView(S32 displayType = EditTSCtrl::DisplayTypePerspective)
   {
      eval("new GuiControl(Screen) { profile = EditViewProfile; extent = \"640 480\"; };"
           "Canvas.setContent(Screen);");
      auto* view = new CameraEditView();
      // Must be set before registerWithSim: adding a view without a gizmo profile is refused, as
      // the first test shows.
      view->mGizmoProfile = named<GizmoProfile>("EditGizmoProfile");
      view->storeFieldValue(gInternTable->intern("profile"), nullptr, "EditViewProfile");
      view->camera.setPosition(Point3F(10.0f, 20.0f, 30.0f));
      // A failed registration is reported but does not stop the helper, so the pointer is returned
      // either way.
      EXPECT_TRUE(view->registerWithSim());
      view->assignName("EditView");
      named("Screen")->addObject(view);
      // With this placement the window point (300, 200) is the view's centre, local (200, 150).
      // Most of the mouse tests start from there.
      view->resize(Point2I(100, 50), Point2I(400, 300));
      view->setDisplayType(displayType);
      return view;
   }
   void render() { canvas->renderFrame(false, true); }
};

TEST_F(EditTSCtrlTest, AddingNeedsAGizmoProfileAndMakesAGizmo)
{
   // Drops the lines logged so far, so that the first line read below comes from the failed
   // creation.
   takeLines();
   eval("new EditTSCtrl(NoProfileView) {};");
   EXPECT_EQ(named("NoProfileView"), nullptr);
   std::vector<std::string> lines = takeLines();
   ASSERT_FALSE(lines.empty());
   EXPECT_EQ(lines.front(), "EditTSCtrl::onadd - gizmoProfile was not assigned, cannot create control!");

   eval("new EditTSCtrl(ProfiledView) { gizmoProfile = EditGizmoProfile; };");
   auto* view = named<EditTSCtrl>("ProfiledView");
   ASSERT_NE(view, nullptr);
   const std::string id = eval("return ProfiledView.getGizmo();");
   // The script method hands out an object id, which is looked up with its type. A null result
   // means that there is no such object or that it is not a Gizmo.
   Gizmo* gizmo = Sim::lookupObjectOf<Gizmo>(id.c_str());
   ASSERT_NE(gizmo, nullptr);
   EXPECT_EQ(gizmo->getProfile(), named<GizmoProfile>("EditGizmoProfile"));
   EXPECT_EQ(eval("return ProfiledView.gizmoProfile;"), "EditGizmoProfile");

   // A gizmo deleted behind the view reads as none.
   eval(("" + id + ".delete();").c_str());
   EXPECT_EQ(eval("return ProfiledView.getGizmo();"), "0");
   eval("new EditTSCtrl(SecondView) { gizmoProfile = EditGizmoProfile; };");
   const std::string second = eval("return SecondView.getGizmo();");
   eval("SecondView.delete();");
   // The view owns its gizmo: deleting the view takes the gizmo with it, so the id no longer
   // resolves.
   EXPECT_EQ(Sim::lookupObject(second.c_str()), nullptr);
}

TEST_F(EditTSCtrlTest, TheProfileIsHeldWeakly)
{
   CameraEditView* view = makeView();
   eval("EditGizmoProfile.delete();");
   EXPECT_EQ(view->getGizmoProfile(), nullptr);
   EXPECT_EQ(eval("return EditView.gizmoProfile;"), "");
   // Nothing is expected of these two calls except that they get through with the profile gone; a
   // dereference of the null profile would end the test here.
   view->resetGizmoProfile();
   render();
}

TEST_F(EditTSCtrlTest, DisplayTypesSetTheMouseLockAndTheGizmoPermissions)
{
   CameraEditView* view = makeView();
   // One view goes through all the values, so the step from 6 to 7 also proves that the plane and
   // grid permissions are withdrawn when the perspective view is left. The range runs past the
   // isometric type, 7, to show that larger numbers are stored and read back too.
   for (S32 type = 0; type <= 9; type++)
   {
      eval(("EditView.setDisplayType(" + std::to_string(type) + ");").c_str());
      EXPECT_EQ(eval("return EditView.getDisplayType();"), std::to_string(type));
      // The lock is allowed in perspective and isometric views, while the two gizmo permissions
      // below belong to perspective alone.
      EXPECT_EQ(view->mMiddleMouseLockAllowed, type == 6 || type == 7) << type;
      EXPECT_EQ(view->getGizmo()->planeAllowed, type == 6) << type;
      EXPECT_EQ(view->getGizmo()->moveGridAllowed, type == 6) << type;
   }
   EXPECT_EQ(eval("return $EditTsCtrl::DisplayTypeTop SPC $EditTsCtrl::DisplayTypeRight SPC "
                  "$EditTsCtrl::DisplayTypePerspective SPC $EditTsCtrl::DisplayTypeIsometric;"),
             "0 5 6 7");
}

TEST_F(EditTSCtrlTest, CamerasLookAlongTheirDisplayType)
{
   struct Case
   {
      S32 type;
      // These are columns 0, 1 and 2 of the camera matrix. Each row must stay right-handed, with
      // right cross forward giving up: for the bottom view (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
      Point3F right, forward, up;
      // The camera stands one unit outside the face of the box it looks through. For the top view
      // that is 30 + 500 + 1 = 531, for the bottom view 30 - 500 - 1 = -471; the other two
      // coordinates stay those of the camera.
      Point3F position;
   };
   // An empty scene: the box around the camera (10, 20, 30) is 500 each way.
   const Case cases[] = {
       {EditTSCtrl::DisplayTypeTop, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {10, 20, 531}},
       {EditTSCtrl::DisplayTypeBottom, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {10, 20, -471}},
       {EditTSCtrl::DisplayTypeFront, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {10, 521, 30}},
       {EditTSCtrl::DisplayTypeBack, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, -481, 30}},
       {EditTSCtrl::DisplayTypeLeft, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {-491, 20, 30}},
       {EditTSCtrl::DisplayTypeRight, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {511, 20, 30}},
       {EditTSCtrl::DisplayTypePerspective, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 20, 30}},
       // Outside the types: the identity rotation at the camera's point.
       {9, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 20, 30}},
   };
   CameraEditView* view = makeView();
   for (const Case& c : cases)
   {
      view->setDisplayType(c.type);
      ViewQuery query;
      ASSERT_TRUE(view->queryCamera(&query));
      const std::string context = "type " + std::to_string(c.type);
      // Everything but the perspective type counts as orthographic, including the out-of-range 9.
      EXPECT_EQ(query.ortho, c.type != EditTSCtrl::DisplayTypePerspective) << context;
      expectNear(query.cameraMatrix.getColumn(0), c.right, 1e-6f, context);
      expectNear(query.cameraMatrix.getColumn(1), c.forward, 1e-6f, context);
      expectNear(query.cameraMatrix.getColumn(2), c.up, 1e-6f, context);
      expectNear(query.cameraMatrix.getPosition(), c.position, 1e-3f, context);
      // The query itself updates the static camera values, so no frame has to be rendered before
      // they are read.
      expectNear(EditTSCtrl::smCamPos, c.position, 1e-3f, context);
      EXPECT_EQ(EditTSCtrl::smCamOrtho, query.ortho) << context;
      // The same field carries two units: a width in world units for orthographic views, 50 by
      // default, and an angle in radians for perspective, here 75 degrees or about 1.309.
      EXPECT_FLOAT_EQ(query.fov, query.ortho ? 50.0f : 75.0f * kPi / 180.0f) << context;
   }
}

TEST_F(EditTSCtrlTest, TheIsometricCameraPitchesAboveTheScene)
{
   CameraEditView* view = makeView(EditTSCtrl::DisplayTypeIsometric);
   ViewQuery query;
   ASSERT_TRUE(view->queryCamera(&query));
   EXPECT_TRUE(query.ortho);
   // Only the pitch is given, so this also relies on a fresh view having no yaw.
   const MatrixF expected(EulerAnglesF(view->mIsoPitch, 0.0f, 0.0f));
   expectNear(query.cameraMatrix.getColumn(1), expected.getColumn(1), 1e-5f, "pitched forward axis");
   // 531 is one unit above the top of the empty scene's box, 30 + 500. The pitched camera may
   // stand higher than that, so only the lower limit is checked.
   EXPECT_GE(query.cameraMatrix.getPosition().z, 531.0f);
}

TEST_F(EditTSCtrlTest, UnusableOrthographicWidthsCountAsOne)
{
   CameraEditView* view = makeView(EditTSCtrl::DisplayTypeTop);
   for (const char* width : {"0", "-3", "nan"})
   {
      // The word nan goes to the script as a quoted string, while the numbers go in bare.
      eval((std::string("EditView.setOrthoFOV(") + (std::string(width) == "nan" ? "\"nan\"" : width) + ");")
               .c_str());
      // Sets a real NaN directly, so the case does not depend on how the script turns the string
      // into a number.
      if (std::string(width) == "nan")
         view->setOrthoFOV(std::nanf(""));
      ViewQuery query;
      ASSERT_TRUE(view->queryCamera(&query));
      EXPECT_FLOAT_EQ(query.fov, 1.0f) << width;
   }
   eval("EditView.setOrthoFOV(-3);");
   // The width is replaced only when the camera is queried. The stored value stays as it was set,
   // and a script reads back -3 and not 1.
   EXPECT_EQ(eval("return EditView.getOrthoFOV();"), "-3");
}

TEST_F(EditTSCtrlTest, WithoutACameraNothingIsQueried)
{
   CameraEditView* view = makeView();
   view->hasCamera = false;
   ViewQuery query;
   EXPECT_FALSE(view->queryCamera(&query));
   // Rendering without a camera has to get through as well, not just the query.
   render();
}

TEST_F(EditTSCtrlTest, OrthographicCamerasMoveByDisplayType)
{
   struct Case
   {
      S32 type;
      // The offset is the view's right axis times -5 plus its up axis times 2, from 10 and 4
      // pixels at half a unit each. For the front view, right is (-1, 0, 0) and up is (0, 0, 1),
      // which gives (5, 0, 2). The isometric view without yaw pans in the ground plane like the
      // top view, and the perspective view does not move.
      Point3F expected;
   };
   // A move of (10, 4) pixels at the default width 50 (half a unit per pixel).
   const Case cases[] = {
       {EditTSCtrl::DisplayTypeTop, {-5, 2, 0}},        {EditTSCtrl::DisplayTypeBottom, {-5, -2, 0}},
       {EditTSCtrl::DisplayTypeFront, {5, 0, 2}},       {EditTSCtrl::DisplayTypeBack, {-5, 0, 2}},
       {EditTSCtrl::DisplayTypeLeft, {0, 5, 2}},        {EditTSCtrl::DisplayTypeRight, {0, -5, 2}},
       {EditTSCtrl::DisplayTypePerspective, {0, 0, 0}}, {EditTSCtrl::DisplayTypeIsometric, {-5, 2, 0}},
   };
   CameraEditView* view = makeView();
   for (const Case& c : cases)
   {
      view->setDisplayType(c.type);
      // One view serves all the cases and moves add up in the offset, so it is cleared each time.
      view->mOrthoCamOffset.set(0.0f, 0.0f, 0.0f);
      view->moveOrthoCamera(10.0f, 4.0f, 0);
      expectNear(view->mOrthoCamOffset, c.expected, 1e-5f, "type " + std::to_string(c.type));
   }
}

TEST_F(EditTSCtrlTest, CtrlTurnsTheIsometricCameraAboutItsPivot)
{
   CameraEditView* view = makeView(EditTSCtrl::DisplayTypeIsometric);
   view->mOrthoCamBase.set(10.0f, 0.0f, 5.0f);
   view->mOrthoCamOffset.set(0.0f, 0.0f, 0.0f);
   view->mIsoPivot.set(0.0f, 0.0f, 0.0f);
   // Where the pivot lies seen from the camera, in the camera's own turned frame.
   auto pivotSeen = [view]
   {
      MatrixF yaw(EulerAnglesF(0.0f, 0.0f, view->mIsoRotation.z));
      yaw.inverse();
      // mulV turns the vector without translating it. At the start it is (0, 0, 0) - (10, 0, 5) =
      // (-10, 0, -5). After the turn the camera is at (0, -10, 5), the difference is (0, 10, -5),
      // and undoing the quarter yaw gives (-10, 0, -5) again.
      return yaw.mulV(view->mIsoPivot - (view->mOrthoCamBase + view->mOrthoCamOffset));
   };
   const Point3F seen = pivotSeen();
   // The modifier 0x4 stands for Ctrl here. The 90 pixels across become a yaw of 90 degrees, one
   // degree per pixel.
   view->moveOrthoCamera(90.0f, 0.0f, 0x4);
   // The camera point (10, 0, 5) turned a quarter about z through the pivot, the way the camera's
   // yaw turns, is (0, -10, 5); the pivot stays where the camera saw it.
   expectNear(view->mOrthoCamBase + view->mOrthoCamOffset, Point3F(0, -10, 5), 1e-4f, "turned");
   EXPECT_NEAR(view->mIsoRotation.z, kPi / 2.0f, 1e-5f);
   expectNear(pivotSeen(), seen, 1e-4f, "the pivot in the camera's frame");
   // With the yaw a plain move pans along the turned axes.
   view->mOrthoCamOffset.set(0.0f, 0.0f, 0.0f);
   view->moveOrthoCamera(10.0f, 0.0f, 0);
   // Without yaw this move would give (-5, 0, 0); the quarter turn carries that to (0, 5, 0).
   expectNear(view->mOrthoCamOffset, Point3F(0, 5, 0), 1e-4f, "panned");
}

TEST_F(EditTSCtrlTest, MouseEventsReachTheHooksWithTheRayUnderTheMouse)
{
   CameraEditView* view = makeView();
   render();
   for (S32 type : {S32(EditTSCtrl::DisplayTypePerspective), S32(EditTSCtrl::DisplayTypeTop)})
   {
      view->setDisplayType(type);
      // The frame has to come after the change of type and before the mouse moves, so that the
      // rays are built from the new camera and not from the previous type's.
      render();
      view->hooks.clear();
      moveTo(300, 200);
      button(SDL_BUTTON_LEFT, true);
      EXPECT_TRUE(view->mLeftMouseDown);
      // With the button held, this motion arrives as a drag and not as a move.
      moveTo(310, 205);
      button(SDL_BUTTON_LEFT, false);
      EXPECT_FALSE(view->mLeftMouseDown);
      // The window may repeat a motion; the order of the hooks is what counts.
      std::vector<std::string> order;
      for (const std::string& hook : view->hooks)
         if (order.empty() || order.back() != hook)
            order.push_back(hook);
      EXPECT_EQ(order, (std::vector<std::string>{"move", "down", "dragged", "up"})) << type;
      EXPECT_TRUE(view->isFirstResponder());

      // The ray of the last event: from the camera through the far point in perspective, from the
      // near plane along the camera's forward axis in orthographic views.
      const Gui3DMouseEvent& event = view->getLastEvent();
      EXPECT_EQ(event.mousePoint, Point2I(310, 205));
      // The event keeps the window position, but unproject wants one relative to the view's
      // corner: (210, 155).
      const Point2I local(310 - 100, 205 - 50);
      Point3F nearPoint, farPoint;
      // A depth of 0 is the near plane and 1 the far plane.
      view->unproject(Point3F(F32(local.x), F32(local.y), 0.0f), &nearPoint);
      view->unproject(Point3F(F32(local.x), F32(local.y), 1.0f), &farPoint);
      if (type == EditTSCtrl::DisplayTypePerspective)
      {
         Point3F direction = farPoint - EditTSCtrl::smCamPos;
         direction.normalize();
         expectNear(event.pos, EditTSCtrl::smCamPos, 1e-4f, "perspective start");
         expectNear(event.vec, direction, 1e-5f, "perspective direction");
      }
      else
      {
         expectNear(event.pos, nearPoint, 1e-3f, "orthographic start");
         expectNear(event.vec, Point3F(0, 0, -1), 1e-6f, "orthographic direction");
      }
      expectNear(view->lastHookEvent.vec, event.vec, 0.0f, "the hooks get the rebuilt event");
   }
}

TEST_F(EditTSCtrlTest, AViewDeletedByItsOwnPressIsLeftAlone)
{
   for (Uint8 which : {Uint8(SDL_BUTTON_LEFT), Uint8(SDL_BUTTON_RIGHT)})
   {
      // From the press on, this pointer dangles, so the checks below go through the object's name
      // instead.
      CameraEditView* view = makeView(EditTSCtrl::DisplayTypeTop);
      view->deleteOnPress = true;
      render();
      moveTo(300, 200);
      button(which, true);
      EXPECT_EQ(named("EditView"), nullptr) << int(which);
      // The release finds no view to go to, and the next frame must draw without it.
      button(which, false);
      render();
      // The next round creates a control named Screen and a view named EditView again, so the old
      // ones must be gone first.
      eval("Screen.delete();");
   }
}

TEST_F(EditTSCtrlTest, TheWheelZoomsOrthographicViews)
{
   struct Case
   {
      S32 type;
      // Positive steps zoom in by narrowing the width two units a step, 50 to 48. The width stops
      // at 1: from 2 it goes to 1 and not to 0.
      S32 steps;
      F32 startFov;
      F32 expectedFov;
      // Null means that no hook may be called, because the zoom used up the event.
      const char* hook;
   };
   const Case cases[] = {
       {EditTSCtrl::DisplayTypeTop, 1, 50, 48, nullptr},
       {EditTSCtrl::DisplayTypeTop, -1, 50, 52, nullptr},
       {EditTSCtrl::DisplayTypeTop, 1, 2, 1, nullptr},
       {EditTSCtrl::DisplayTypeTop, 1, 1, 1, nullptr},
       {EditTSCtrl::DisplayTypeIsometric, 1, 50, 50, "wheelUp"},
       {EditTSCtrl::DisplayTypeIsometric, -1, 50, 52, nullptr},
       {EditTSCtrl::DisplayTypePerspective, 1, 50, 50, "wheelUp"},
       {EditTSCtrl::DisplayTypePerspective, -1, 50, 50, "wheelDown"},
   };
   CameraEditView* view = makeView();
   // The wheel goes to the control under the mouse, so the mouse is placed over the view once,
   // before the cases. The hooks are cleared in each case, which also drops what this move logged.
   moveTo(300, 200);
   for (const Case& c : cases)
   {
      view->setDisplayType(c.type);
      view->setOrthoFOV(c.startFov);
      view->hooks.clear();
      wheel(c.steps);
      const std::string context = "type " + std::to_string(c.type) + " steps " + std::to_string(c.steps);
      EXPECT_FLOAT_EQ(view->getOrthoFOV(), c.expectedFov) << context;
      EXPECT_EQ(view->hooks, c.hook ? std::vector<std::string>{c.hook} : std::vector<std::string>{})
          << context;
   }
}

TEST_F(EditTSCtrlTest, MiddleDragsPanAndRightDragsZoomOrthographicViews)
{
   CameraEditView* view = makeView(EditTSCtrl::DisplayTypeTop);
   render();
   moveTo(300, 200);
   button(SDL_BUTTON_MIDDLE, true);
   EXPECT_TRUE(view->isMiddleMouseDown());
   EXPECT_EQ(eval("return EditView.isMiddleMouseDown();"), "1");
   // Orthographic views do not lock the mouse for the middle button.
   EXPECT_FALSE(canvas->platformWindow()->isMouseLockRequested());
   moveTo(310, 200);
   button(SDL_BUTTON_MIDDLE, false);
   EXPECT_FALSE(view->isMiddleMouseDown());
   expectNear(view->mOrthoCamOffset, Point3F(-5, 0, 0), 1e-4f, "panned left by half a unit per pixel");

   moveTo(300, 200);
   button(SDL_BUTTON_RIGHT, true);
   EXPECT_TRUE(view->mRightMouseDown);
   // The press locks the platform mouse and turns the cursor off; the canvas still passes the
   // mouse's relative motion on.
   EXPECT_TRUE(canvas->platformWindow()->isMouseLockRequested());
   EXPECT_FALSE(canvas->isCursorOn());
   // The motion is built by hand as a relative step on the y axis, the form in which a locked
   // mouse reports it. The cursor is warped by the same 20 pixels, from 200 to 220.
   InputEvent motion;
   motion.deviceType = MouseDeviceType;
   motion.objType = SI_AXIS;
   motion.objInst = SI_YAXIS;
   motion.action = SI_MOVE;
   motion.fValue = 20.0f;
   SDL_WarpMouseInWindow(sdlWindow(), 300, 220);
   canvas->processInputEvent(motion);
   // Dragging down widens the view by half a unit per pixel: 50 + 20 * 0.5 = 60.
   EXPECT_FLOAT_EQ(view->getOrthoFOV(), 60.0f);
   // A right drag does both: it zooms and still reaches the hook.
   EXPECT_EQ(view->hooks.back(), "rightDragged");
   button(SDL_BUTTON_RIGHT, false);
   // The release, seen raw first, gives the mouse back.
   EXPECT_FALSE(canvas->platformWindow()->isMouseLockRequested());
   EXPECT_TRUE(canvas->isCursorOn());
   EXPECT_FALSE(view->mRightMouseDown);
   EXPECT_EQ(view->hooks.back(), "rightUp");
}

TEST_F(EditTSCtrlTest, TheMiddleButtonLocksTheMouseInThePerspectiveView)
{
   CameraEditView* view = makeView(EditTSCtrl::DisplayTypePerspective);
   render();
   moveTo(300, 200);
   button(SDL_BUTTON_MIDDLE, true);
   EXPECT_TRUE(view->isMiddleMouseDown());
   EXPECT_TRUE(canvas->platformWindow()->isMouseLockRequested());
   EXPECT_FALSE(canvas->isCursorOn());
   // The release, seen raw first, gives the mouse and the cursor back.
   button(SDL_BUTTON_MIDDLE, false);
   EXPECT_FALSE(view->isMiddleMouseDown());
   EXPECT_FALSE(canvas->platformWindow()->isMouseLockRequested());
   EXPECT_TRUE(canvas->isCursorOn());
}

TEST_F(EditTSCtrlTest, WithoutTerrainTheIsometricRightPressPivotsOnTheViewsCentre)
{
   CameraEditView* view = makeView(EditTSCtrl::DisplayTypeIsometric);
   render();
   ASSERT_TRUE(EditTSCtrl::smCamOrtho);
   // A value no press would produce, so the checks below cannot pass on a pivot that was never
   // set.
   view->mIsoPivot.set(-1000.0f, -1000.0f, -1000.0f);
   // Well away from the view's centre (300, 200 on the screen).
   moveTo(130, 80);
   button(SDL_BUTTON_RIGHT, true);
   button(SDL_BUTTON_RIGHT, false);
   // The pivot is the near-plane point at the centre: within a pixel of the camera's forward axis,
   // and far from the point under the mouse.
   Point3F centre, nextPixel, underMouse;
   ASSERT_TRUE(view->unproject(Point3F(200.0f, 150.0f, 0.0f), &centre));
   ASSERT_TRUE(view->unproject(Point3F(201.0f, 150.0f, 0.0f), &nextPixel));
   ASSERT_TRUE(view->unproject(Point3F(30.0f, 30.0f, 0.0f), &underMouse));
   // The world size of one pixel is measured from two neighbouring points, so the limits below
   // hold at any orthographic width.
   const F32 pixel = (nextPixel - centre).len();
   const Point3F forward = EditTSCtrl::smCamMatrix.getColumn(1);
   const Point3F toPivot = view->mIsoPivot - EditTSCtrl::smCamPos;
   // Taking away the part along the forward axis leaves the sideways distance. How far the near
   // plane lies in front of the camera then does not matter.
   const Point3F across = toPivot - forward * mDot(toPivot, forward);
   EXPECT_LT(across.len(), pixel) << "off the camera's axis by " << across.len();
   // The mouse is at local (30, 30), which is 170 and 120 pixels from the centre, about 208 in a
   // straight line. A pivot taken from under the mouse would clearly fail this.
   EXPECT_GT((underMouse - view->mIsoPivot).len(), 100.0f * pixel);

   // The perspective view leaves the pivot alone.
   view->setDisplayType(EditTSCtrl::DisplayTypePerspective);
   render();
   const Point3F kept = view->mIsoPivot;
   button(SDL_BUTTON_RIGHT, true);
   button(SDL_BUTTON_RIGHT, false);
   expectNear(view->mIsoPivot, kept, 0.0f, "perspective press");
}

TEST_F(EditTSCtrlTest, BorderMovementStartsWithAZeroStep)
{
   CameraEditView* view = makeView(EditTSCtrl::DisplayTypeTop);
   view->mAllowBorderMove = true;
   render();
   // Five pixels inside the view's left edge, which is at x = 100.
   moveTo(105, 200);
   ASSERT_TRUE(EditTSCtrl::smCamOrtho);
   render();
   // Zero means that no border movement is under way. The first frame in the band only records the
   // time, as there is no earlier frame to measure a step from.
   EXPECT_NE(view->mLastBorderMoveTime, 0u);
   expectNear(view->mOrthoCamOffset, Point3F(0, 0, 0), 0.0f, "first frame in the band");
   // Away from the border the movement stops.
   moveTo(300, 200);
   render();
   // Back at zero, the next visit to the border starts afresh and does not count the time spent
   // away from it as one large step.
   EXPECT_EQ(view->mLastBorderMoveTime, 0u);
}
} // namespace EditTSCtrlTests
