// The game's 3D view on OpenGL (SDL's offscreen driver) with a camera as the control object of a
// local connection to a server in this process: the view takes the camera's transform and field of
// view, turns clicks pushed as SDL events through the canvas into script calls with the pick ray,
// consumes the wheel with or without a script method and every mouse move, lets clicks through a
// GuiNoMouseCtrl, draws black under "gDisableTSRender", and shows only its children without a
// connection; over a client scene drawn for real it shows the scene from the camera.

#include "gui/game/gameTSCtrl.h"

#include "core/strings/internTable.h"
#include "gameObjects/tsStatic.h"
#include "gui/game/clientSceneTestSupport.h"
#include "gui/game/gameViewTestSupport.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;

class GameTSCtrlGLTest : public GameViewTest::GameViewFixture
{
protected:
   /// A client whose control object is a camera at the placement.
   void connectCamera(const MatrixF& placement) { connect(placeCamera(placement)); }
   /// The game view "Game" over the whole screen, with the script methods given.
   GameTSCtrl* showView(const std::string& methods = "")
   {
      eval(methods.c_str());
      show("new GameTSCtrl(Game) { position = \"0 0\"; extent = \"640 480\"; };");
      return named<GameTSCtrl>("Game");
   }
};

/// The three numbers of a text.
Point3F pointOf(const std::string& text)
{
   Point3F p(0, 0, 0);
   std::sscanf(text.c_str(), "%g %g %g", &p.x, &p.y, &p.z);
   return p;
}
} // namespace

TEST_F(GameTSCtrlGLTest, TheViewRendersFromTheControlObjectsCameraAndClicksCarryThePickRay)
{
   connectCamera(MatrixF(EulerAnglesF(0, 0, 0), Point3F(3, -20, 2)));
   GameTSCtrl* view = showView("function Game::onMouseDown(%this, %screen, %camera, %ray) {"
                               "   $screen = %screen; $camera = %camera; $ray = %ray; }");
   ASSERT_NE(view, nullptr);
   std::unique_ptr<GBitmap> image(frame());
   MatrixF expected;
   ASSERT_TRUE(client->computeCameraTransform(0.032f, &expected));
   EXPECT_EQ(view->lastViewQuery().cameraMatrix.getPosition(), expected.getPosition());
   F32 fov = 0.0f;
   ASSERT_TRUE(client->getControlCameraFov(&fov));
   EXPECT_NEAR(view->lastViewQuery().fov, fov * F32(M_PI) / 180.0f, 1e-5f);
   // The game's frames are not the base's: they do not count.
   EXPECT_EQ(view->frameCount(), 0);

   GuiTest::CanvasInput in = input();
   in.focus();
   in.moveTo(480, 120);
   in.click(SDL_BUTTON_LEFT);
   EXPECT_STREQ(Con::readVariable("$screen"), "480 120");
   EXPECT_EQ(pointOf(Con::readVariable("$camera")), expected.getPosition());
   // The ray through the pixel: the camera looks along +y with the vertical field of view, the
   // canvas's rows counting down.
   const F32 tanHalf = std::tan(view->lastViewQuery().fov / 2.0f);
   Point3F ray((480.0f - 320.0f) / 240.0f * tanHalf, 1.0f, -(120.0f - 240.0f) / 240.0f * tanHalf);
   ray.normalize();
   const Point3F got = pointOf(Con::readVariable("$ray"));
   EXPECT_NEAR(got.x, ray.x, 1e-4f);
   EXPECT_NEAR(got.y, ray.y, 1e-4f);
   EXPECT_NEAR(got.z, ray.z, 1e-4f);
}

// The canvas reports the press in its own pixels; a view away from the canvas's corner casts the
// ray through the same pixel of its own picture, so a press at the view's centre looks straight on.
TEST_F(GameTSCtrlGLTest, APickRayIsCastThroughTheViewsOwnPixel)
{
   connectCamera(MatrixF(EulerAnglesF(0, 0, 0), Point3F(3, -20, 2)));
   eval("function Game::onMouseDown(%this, %screen, %camera, %ray) { $screen = %screen; $ray = %ray; }");
   show("new GameTSCtrl(Game) { position = \"320 240\"; extent = \"320 240\"; };");
   GameTSCtrl* view = named<GameTSCtrl>("Game");
   ASSERT_NE(view, nullptr);
   std::unique_ptr<GBitmap> image(frame());
   GuiTest::CanvasInput in = input();
   in.focus();
   in.moveTo(480, 360);
   in.click(SDL_BUTTON_LEFT);
   EXPECT_STREQ(Con::readVariable("$screen"), "480 360");
   const Point3F got = pointOf(Con::readVariable("$ray"));
   EXPECT_NEAR(got.x, 0.0f, 1e-4f);
   EXPECT_NEAR(got.y, 1.0f, 1e-4f);
   EXPECT_NEAR(got.z, 0.0f, 1e-4f);
}

TEST_F(GameTSCtrlGLTest, ACameraPositionTooLongForItsArgumentIsCutTo31Characters)
{
   // In %g form each coordinate takes 12 characters: the three need 38.
   connectCamera(MatrixF(EulerAnglesF(0, 0, 0), Point3F(-1234567.0f, -1234567.0f, -1234567.0f)));
   GameTSCtrl* view = showView("function Game::onMouseDown(%this, %screen, %camera, %ray) {"
                               "   $camera = %camera; }");
   ASSERT_NE(view, nullptr);
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_EQ(view->lastViewQuery().cameraMatrix.getPosition(),
             Point3F(-1234567.0f, -1234567.0f, -1234567.0f));
   GuiInputEvent event;
   event.mousePoint.set(320, 240);
   view->onMouseDown(event);
   EXPECT_STREQ(Con::readVariable("$camera"), "-1.23457e+06 -1.23457e+06 -1.23");
}

// A white-out or damage flash at full strength holds the black-out fade for the frame.
TEST_F(GameTSCtrlGLTest, AFullFlashOrWhiteOutHoldsTheBlackOut)
{
   ShapeBase* box = placeBox(MatrixF(EulerAnglesF(0, 0, 0), Point3F(1, 2, 3)));
   connect(box);
   ASSERT_NE(showView(), nullptr);
   struct Case
   {
      F32 flash;
      F32 whiteOut;
      F32 blackOut; // after a 400 ms fade to black has run 100 ms
   } cases[] = {{0.0f, 0.0f, 0.25f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.5f, 0.0f}, {0.5f, 0.9f, 0.25f}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "flash " << c.flash << " white-out " << c.whiteOut);
      box->assignDamageFlash(c.flash);
      box->assignWhiteOut(c.whiteOut);
      passes(2);
      client->setBlackOut(false, 0);
      client->setBlackOut(true, 400);
      Sim::advanceTime(100);
      std::unique_ptr<GBitmap> image(frame());
      EXPECT_FLOAT_EQ(client->blackOutLevel(), c.blackOut);
   }
}

TEST_F(GameTSCtrlGLTest, TheWheelIsConsumedAndOnlyDefinedMethodsAreCalled)
{
   GameTSCtrl* view =
       showView("$ups = 0; function Game::onMouseWheelUp(%this, %s, %c, %r) { $ups++; }"
                "$parentWheel = 0; function Screen::onMouseWheelDown(%this) { $parentWheel++; }");
   GuiInputEvent event;
   event.mousePoint.set(100, 100);
   EXPECT_TRUE(view->onMouseWheelUp(event));
   EXPECT_EQ(Con::readIntVariable("$ups", -1), 1);
   // No method: still handled, and nothing reaches the parent.
   EXPECT_TRUE(view->onMouseWheelDown(event));
   EXPECT_EQ(Con::readIntVariable("$parentWheel", -1), 0);

   // A left press runs the command before the script method.
   eval("$order = \"\"; Game.command = \"$order = $order @ \\\"command \\\";\";"
        "function Game::onMouseDown(%this, %s, %c, %r) { $order = $order @ \"script\"; }");
   view->onMouseDown(event);
   EXPECT_STREQ(Con::readVariable("$order"), "command script");

   // snapToggle flips and flips back.
   EXPECT_FALSE(GameTSCtrl::smSnapLine);
   eval("snapToggle();");
   EXPECT_TRUE(GameTSCtrl::smSnapLine);
   eval("snapToggle();");
   EXPECT_FALSE(GameTSCtrl::smSnapLine);
}

// Mouse moves end at the view, whether or not the snap line is on: the control around it sees none.
TEST_F(GameTSCtrlGLTest, MouseMovesEndAtTheViewInEitherSnapState)
{
   eval("$moves = 0; function Around::onMouseMove(%this, %modifier, %point, %clicks) { $moves++; }");
   show("new GuiMouseEventCtrl(Around) { position = \"0 0\"; extent = \"640 480\";"
        "   new GameTSCtrl(Game) { position = \"0 0\"; extent = \"640 480\"; }; };");
   GameTSCtrl* view = named<GameTSCtrl>("Game");
   ASSERT_NE(view, nullptr);
   GuiInputEvent event;
   event.mousePoint.set(200, 200);
   for (bool snapLine : {false, true})
   {
      SCOPED_TRACE(snapLine ? "snap line on" : "snap line off");
      GameTSCtrl::smSnapLine = snapLine;
      view->onMouseMove(event);
      EXPECT_EQ(Con::readIntVariable("$moves", -1), 0);
   }
   GameTSCtrl::smSnapLine = false;
   // The control around the view does take the moves sent to it.
   named<GuiControl>("Around")->onMouseMove(event);
   EXPECT_EQ(Con::readIntVariable("$moves", -1), 1);
}

TEST_F(GameTSCtrlGLTest, ClicksPassThroughANoMouseControlToTheView)
{
   eval("function Game::onMouseDown(%this, %s, %c, %r) { $clicks++; }");
   eval("$clicks = 0; new GuiControlProfile(Plain) { border = 0; };");
   show("new GameTSCtrl(Game) { position = \"0 0\"; extent = \"640 480\";"
        "   new GuiNoMouseCtrl(Overlay) { profile = Plain; position = \"100 100\"; extent = \"200 200\";"
        "      new GuiControl(Inside) { profile = Plain; position = \"10 10\"; extent = \"100 100\"; }; }; "
        "};");
   GuiTest::CanvasInput in = input();
   in.focus();
   in.moveTo(150, 150);
   in.click(SDL_BUTTON_LEFT);
   EXPECT_EQ(Con::readIntVariable("$clicks", -1), 1);
}

TEST_F(GameTSCtrlGLTest, BlackWhenDisabledAndOnlyChildrenWithoutAConnection)
{
   showView();
   eval(
       "Game.add(new GuiControl(Child) { profile = RedFill; position = \"100 100\"; extent = \"50 50\"; });");
   expect({{120, 120, Rgb{255, 0, 0}, "the child"}}, "no connection: ");
   EXPECT_EQ(named<GameTSCtrl>("Game")->frameCount(), 1);
   Con::writeVariable("gDisableTSRender", "1");
   expect({{120, 120, Rgb{0, 0, 0}, "no child"}}, "disabled: ");
}

namespace
{
/// The game view over a client scene drawn for real: a red cube ahead of the camera.
class GameSceneGLTest : public GameTSCtrlGLTest
{
protected:
   void afterCanvas() override
   {
      mScene.setUp();
      GameViewTest::ClientScene::addMaterial("ViewRed", "cubeMat", ColorF(1.0f, 0.0f, 0.0f, 1.0f), true);
      std::ofstream(gameFile("shapes/cube.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
   }
   void TearDown() override
   {
      GameTSCtrlGLTest::TearDown();
      mScene.tearDown();
   }
   /// A cube of side 4 at the position, in the scene.
   void placeCube(const Point3F& position)
   {
      mCube = new TSStatic();
      mCube->storeFieldValue(gInternTable->intern("shapeName"), nullptr, "shapes/cube.dts");
      mCube->storeFieldValue(gInternTable->intern("forceDetail"), nullptr, "0");
      mCube->setScale(Point3F(4.0f, 4.0f, 4.0f));
      ASSERT_TRUE(mCube->registerWithSim());
      Sim::rootGroup()->addObject(mCube);
      // Registered objects join the client scene themselves.
      mCube->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
   }

   GameViewTest::ClientScene mScene;
   TSStatic* mCube = nullptr;
};
} // namespace

TEST_F(GameSceneGLTest, TheViewDrawsTheSceneFromTheCameraOrBlackWhenDisabled)
{
   placeCube(Point3F(3, -10, 2));
   connectCamera(MatrixF(EulerAnglesF(0, 0, 0), Point3F(3, -20, 2)));
   showView();
   // The cube ahead fills the middle; beside it the view's backdrop shows.
   expect({{320, 240, Rgb{255, 0, 0}, "the cube"}, {20, 20, Rgb{0, 0, 0}, "beside it"}}, "scene: ");
   Con::writeVariable("gDisableTSRender", "1");
   expect({{320, 240, Rgb{0, 0, 0}, "no scene"}}, "disabled: ");
}

TEST_F(GameSceneGLTest, TheFarPlaneIsTheVisibleDistanceScaledByTheClampedPreference)
{
   placeCube(Point3F(3, -10, 2));
   connectCamera(MatrixF(EulerAnglesF(0, 0, 0), Point3F(3, -20, 2)));
   GameTSCtrl* view = showView();
   ASSERT_NE(view, nullptr);
   SceneManager* scene = SceneManager::global();
   ASSERT_NE(scene, nullptr);
   const F32 visible = scene->getVisibleDistance();
   ASSERT_GT(visible * 0.01f, 0.0f);
   ASSERT_LT(visible * 0.01f, 8.0f) << "the cube's near face must lie beyond the smallest far plane";
   const struct
   {
      const char* set;
      F32 scale;
   } cases[] = {{"0.5", 0.5f}, {"5", 1.0f}, {"0", 0.01f}, {"-3", 0.01f}, {"1", 1.0f}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.set);
      Con::writeVariable("$pref::Camera::distanceScale", c.set);
      std::unique_ptr<GBitmap> image(frame());
      EXPECT_FLOAT_EQ(view->lastViewQuery().farPlane, visible * c.scale);
      // The clamped value is what the preference holds afterwards.
      EXPECT_FLOAT_EQ(Con::readFloatVariable("$pref::Camera::distanceScale", -1.0f), c.scale);
   }
   // At the smallest scale the cube 8 units ahead lies beyond the far plane.
   Con::writeVariable("$pref::Camera::distanceScale", "0");
   expect({{320, 240, Rgb{0, 0, 0}, "the cube beyond the far plane"}}, "near: ");
   Con::writeVariable("$pref::Camera::distanceScale", "1");
   expect({{320, 240, Rgb{255, 0, 0}, "the cube"}}, "whole distance: ");
}
