// The map screen's 3D view on OpenGL (SDL's offscreen driver) with a camera looking almost straight
// down as the control object of a local connection: mouse events pushed as SDL events through the
// canvas reach the script methods in order (right and middle presses twice), a drag gives the ground
// move under the cursor, and moves report the map-selectable object under the cursor, a prefab's
// child as its prefab.

#include "game/planning/mapTSCtrl.h"

#include "core/strings/internTable.h"
#include "gameObjects/tsStatic.h"
#include "gameObjects/world/prefab.h"
#include "gui/game/clientSceneTestSupport.h"
#include "gui/game/gameViewTestSupport.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace MapViewGLTest
{
// Drives a map view with real canvas input and reads the outcome from script globals, the
// control's public fields and its mouse-over object. The setup defines script methods that append
// to $log and a global function that keeps the last reported id in $over. A test then places
// objects, shows a view, waits some frames and sends events. $log keeps growing until it is taken,
// so a test empties it before the events it wants to judge. Deleting the objects it placed is left
// to the test.
class MapTSCtrlGLTest : public GameViewTest::GameViewFixture
{
protected:
   void afterCanvas() override
   {
      mScene.setUp();
      GameViewTest::ClientScene::addMaterial("MapGrey", "cubeMat", ColorF(0.5f, 0.5f, 0.5f, 1.0f), true);
      std::ofstream(gameFile("shapes/cube.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
      eval("$log = \"\";");
      const char* methods[] = {"onMouseDown",          "onLeftMouseUp",     "onMouseUp",
                               "onMouseDragged",       "onRightMouseDown",  "onRightMouseUp",
                               "onRightMouseDragged",  "onMiddleMouseDown", "onMiddleMouseUp",
                               "onMiddleMouseDragged", "onMouseLeave"};
      // Each generated method logs its name and the x of the ground move in hundredths, rounded. A
      // move of -0.75 during a drag reads "onMouseDragged(-75) ", and no move gives a plain 0 that
      // can be compared as text.
      for (const char* method : methods)
         eval((std::string("function Map::") + method + "(%this, %s, %c, %r) { $log = $log @ \"" + method +
               "(\" @ mRound(getWord(%this.lastGroundPointMove, 0) * 100) @ \") \"; }")
                  .c_str());
      // The start value "-" is neither an id nor empty. A later "" therefore proves that the
      // callback ran without an argument, not that it never ran.
      eval("$over = \"-\"; function onMapMouseover(%id) { $over = %id; }");
   }
   void TearDown() override
   {
      // The screen goes first, while the base fixture still stands, and the scene goes last. The
      // lookup may find nothing if a test ended before it showed a view.
      if (GuiControl* screen = named<GuiControl>("Screen"))
         screen->deleteObject();
      GameViewTest::GameViewFixture::TearDown();
      mScene.tearDown();
   }
   /// The view over the left 400 x 480 of the screen, the camera 40 units above the origin looking
   /// almost straight down.
   MapTSCtrl* showMap()
   {
      // A pitch of 1.5 is about 0.07 radians short of straight down. From 40 units up, the centre
      // ray meets the ground about 2.8 units from the origin, with a direction z near -0.997.
      connect(placeCamera(MatrixF(EulerAnglesF(1.5f, 0, 0), Point3F(0, 0, 40))));
      show("new MapTSCtrl(Map) { position = \"0 0\"; extent = \"400 480\"; };");
      frame();
      frame();
      return named<MapTSCtrl>("Map");
   }
   TSStatic* placeCube(const Point3F& at, bool selectable)
   {
      auto* cube = new TSStatic();
      // The shape and the selectable flag are stored as text fields before registration, as a
      // script's new block would do it.
      cube->storeFieldValue(gInternTable->intern("shapeName"), nullptr, "shapes/cube.dts");
      cube->storeFieldValue(gInternTable->intern("mapSelectable"), nullptr, selectable ? "1" : "0");
      // The centre ray lands a little beside the origin, and the tests count on the enlarged cube
      // still being under it.
      cube->setScale(Point3F(6.0f, 6.0f, 6.0f));
      EXPECT_TRUE(cube->registerWithSim());
      Sim::rootGroup()->addObject(cube);
      cube->setTransform(MatrixF(EulerAnglesF(0, 0, 0), at));
      return cube;
   }
   static std::string takeLog()
   {
      // The text is copied before the variable is cleared, so the result does not depend on the
      // variable's own storage.
      std::string text = Con::readVariable("$log");
      Con::writeVariable("$log", "");
      return text;
   }

   GameViewTest::ClientScene mScene;
};
} // namespace MapViewGLTest

using namespace MapViewGLTest;

TEST_F(MapTSCtrlGLTest, ButtonsReachTheScriptsInOrderAndRightAndMiddlePressesTwice)
{
   MapTSCtrl* map = showMap();
   ASSERT_NE(map, nullptr);
   GuiTest::CanvasInput in = input();
   in.focus();
   in.moveTo(200, 240);
   // Entering the view may already have logged something, so the log is emptied here and the next
   // comparison covers the click alone.
   takeLog();
   in.click(SDL_BUTTON_LEFT);
   EXPECT_EQ(takeLog(), "onMouseDown(0) onLeftMouseUp(0) onMouseUp(0) ");
   in.button(SDL_BUTTON_RIGHT, true);
   in.moveTo(210, 240);
   in.button(SDL_BUTTON_RIGHT, false);
   // The 36 characters compared below are the whole first call, 20 with its trailing space, and
   // the 16 letters of the second call's name. The second call's number stays unchecked.
   const std::string right = takeLog();
   // The second call of a press sees this event's ground move; the drag's is negative in x.
   EXPECT_EQ(right.substr(0, 36), "onRightMouseDown(0) onRightMouseDown");
   EXPECT_NE(right.find("onRightMouseDragged(-"), std::string::npos) << right;
   EXPECT_NE(right.find("onRightMouseUp("), std::string::npos) << right;
   in.click(SDL_BUTTON_MIDDLE);
   const std::string middle = takeLog();
   // A reverse search from position 0 can match only at the very start, so this requires the press
   // to be the first thing logged.
   EXPECT_EQ(middle.rfind("onMiddleMouseDown", 0), 0u) << middle;
   size_t downs = 0, ups = 0;
   // Each search starts one character after the previous hit, so every occurrence counts once.
   for (size_t at = middle.find("onMiddleMouseDown"); at != std::string::npos;
        at = middle.find("onMiddleMouseDown", at + 1))
      downs++;
   for (size_t at = middle.find("onMiddleMouseUp"); at != std::string::npos;
        at = middle.find("onMiddleMouseUp", at + 1))
      ups++;
   EXPECT_EQ(downs, 2u);
   EXPECT_EQ(ups, 2u);
   // The view is 400 wide, so x 500 lies outside it but still on the canvas.
   in.moveTo(500, 240);
   EXPECT_EQ(takeLog(), "onMouseLeave(0) ") << "leaving raises one callback and no press";
}

TEST_F(MapTSCtrlGLTest, ADragRightMovesTheGroundLeftAndEqualPointsGiveNoMove)
{
   MapTSCtrl* map = showMap();
   GuiTest::CanvasInput in = input();
   in.focus();
   in.moveTo(200, 240);
   in.button(SDL_BUTTON_LEFT, true);
   in.moveTo(230, 240);
   EXPECT_LT(map->lastGroundPointMove.x, -0.5f) << "the camera must follow the other way";
   EXPECT_NEAR(map->lastGroundPointMove.y, 0.0f, 0.2f);
   // Both ends of the move lie on level ground, so z is compared exactly while y gets a tolerance
   // for the slight tilt.
   EXPECT_EQ(map->lastGroundPointMove.z, 0.0f);
   EXPECT_NEAR(map->lastGroundPointMoveLen, map->lastGroundPointMove.len(), 1e-4f);
   // Reading the length through script checks that it is exposed as a field under the same name.
   EXPECT_STREQ(eval("return Map.lastGroundPointMoveLen > 0;").c_str(), "1");

   GuiInputEvent still;
   still.mousePoint.set(230, 240);
   still.prevMousePoint.set(230, 240);
   // The drag left a move that is not zero. The zeros below show that equal points overwrite it
   // instead of leaving it in place.
   map->updateGroundMove(still);
   EXPECT_EQ(map->lastGroundPointMove, Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(map->lastGroundPointMoveLen, 0.0f);
   in.button(SDL_BUTTON_LEFT, false);
}

TEST_F(MapTSCtrlGLTest, MovesReportTheSelectableObjectUnderTheCursor)
{
   TSStatic* plain = placeCube(Point3F(0, 0, 0), false);
   MapTSCtrl* map = showMap();
   GuiTest::CanvasInput in = input();
   in.focus();
   in.moveTo(200, 240);
   EXPECT_STREQ(Con::readVariable("$over"), "") << "a cube that is not selectable is empty ground";
   EXPECT_EQ(map->mouseOverObject(), nullptr);
   plain->deleteObject();

   TSStatic* selectable = placeCube(Point3F(0, 0, 0), true);
   frame();
   // The cursor already stands at 200, so going one pixel further makes this a real move that
   // picks again with the new cube in place.
   in.moveTo(201, 240);
   EXPECT_STREQ(Con::readVariable("$over"), std::to_string(selectable->getId()).c_str());
   in.moveTo(20, 20);
   EXPECT_STREQ(Con::readVariable("$over"), "") << "empty ground: no argument";
   selectable->deleteObject();

   // The file builds its group into $ThisPrefab. The child sits at the origin, where the cubes
   // stood before, so the same cursor position hits it.
   mGame->folder().write("prefabs/wall.cs",
                         "$ThisPrefab = new SimGroup() {\n"
                         "   new TSStatic() { shapeName = \"shapes/cube.dts\"; mapSelectable = 1;"
                         " scale = \"6 6 6\"; };\n};\n");
   eval("new Prefab(WallPrefab) { filename = \"prefabs/wall.cs\"; };");
   Prefab* prefab = named<Prefab>("WallPrefab");
   ASSERT_NE(prefab, nullptr);
   frame();
   in.moveTo(200, 240);
   EXPECT_STREQ(Con::readVariable("$over"), std::to_string(prefab->getId()).c_str()) << "the child's prefab";
   EXPECT_EQ(map->mouseOverObject(), prefab);
   prefab->deleteObject();
   // No mouse move happens in between, so the reference itself must have become null when the
   // object was deleted.
   EXPECT_EQ(map->mouseOverObject(), nullptr) << "the reference is weak";
}

TEST_F(MapTSCtrlGLTest, AViewAwayFromTheCanvasCornerCastsThroughItsOwnPixels)
{
   TSStatic* selectable = placeCube(Point3F(0, 0, 0), true);
   connect(placeCamera(MatrixF(EulerAnglesF(1.5f, 0, 0), Point3F(0, 0, 40))));
   // The same view as showMap's, moved 200 pixels right on the canvas.
   show("new MapTSCtrl(Map) { position = \"200 0\"; extent = \"400 480\"; };");
   frame();
   frame();
   MapTSCtrl* map = named<MapTSCtrl>("Map");
   ASSERT_NE(map, nullptr);
   // This replaces the logging version of the method, so $ray holds the ray of the latest drag as
   // three numbers in text.
   eval("function Map::onMouseDragged(%this, %s, %c, %r) { $ray = %r; }");
   GuiTest::CanvasInput in = input();
   in.focus();
   // Canvas x 400 is pixel 200 of this view, its centre. Taken as a view pixel without subtracting
   // the offset of 200, it would be the right edge and miss the cube.
   in.moveTo(400, 240);
   EXPECT_STREQ(Con::readVariable("$over"), std::to_string(selectable->getId()).c_str())
       << "the cube under the view's centre";
   in.moveTo(220, 240);
   EXPECT_STREQ(Con::readVariable("$over"), "") << "empty ground at the view's left edge";

   // The script's ray is the one the control picks and measures with.
   in.button(SDL_BUTTON_LEFT, true);
   in.moveTo(410, 240);
   const Point3F ray = map->lastEventRay();
   F32 x = 0, y = 0, z = 0;
   // The ray went through text, which is why the comparisons below allow a small difference.
   ASSERT_EQ(std::sscanf(Con::readVariable("$ray"), "%g %g %g", &x, &y, &z), 3);
   EXPECT_NEAR(x, ray.x, 1e-4f);
   EXPECT_NEAR(y, ray.y, 1e-4f);
   EXPECT_NEAR(z, ray.z, 1e-4f);
   EXPECT_LT(ray.z, -0.9f) << "through the centre, almost straight down";
   in.button(SDL_BUTTON_LEFT, false);
   selectable->deleteObject();
}

TEST_F(MapTSCtrlGLTest, ARayAlongTheHorizonKeepsTheLastMove)
{
   // The camera is level and row 240 is the middle of the view, so rays through it run parallel to
   // the ground and never meet it.
   connect(placeCamera(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, 40))));
   show("new MapTSCtrl(Map) { position = \"0 0\"; extent = \"640 480\"; };");
   frame();
   frame();
   MapTSCtrl* map = named<MapTSCtrl>("Map");
   map->lastGroundPointMove.set(1.0f, 2.0f, 0.0f);
   // The length deliberately disagrees with the move, whose real length is about 2.24. Finding 5
   // afterwards shows that the length was left alone and not worked out again.
   map->lastGroundPointMoveLen = 5.0f;
   GuiInputEvent level;
   level.prevMousePoint.set(300, 240);
   level.mousePoint.set(320, 240);
   map->updateGroundMove(level);
   EXPECT_EQ(map->lastGroundPointMove, Point3F(1.0f, 2.0f, 0.0f));
   EXPECT_EQ(map->lastGroundPointMoveLen, 5.0f);
   // With no ground point to be found, the stored ray must still hold ordinary numbers.
   EXPECT_TRUE(std::isfinite(map->lastEventRay().x));
}
