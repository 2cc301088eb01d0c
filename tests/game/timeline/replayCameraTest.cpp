// The replay camera's placement from the camera line, the framing of a group of points and the
// camera test functions.

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/timeline/cameraFraming.h"
#include "game/timeline/cameraLine.h"
#include "game/world/gamePlayer.h"
#include "gameObjects/camera.h"
#include "gameObjects/gameConnection.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
class ReplayCameraTest : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      Con::evaluateScript("datablock CameraData(ReplayCameraData) {};");
      camera = makeCamera("ReplayCam");
   }
   void TearDown() override
   {
      if (client)
      {
         NetConnection::setConnectionToServer(nullptr);
         client->deleteObject();
      }
      gUsePlanningCam = false;
      GameTest::TurnFixture::TearDown();
   }
   static Camera* makeCamera(const char* name)
   {
      Camera* made = new Camera();
      made->assignDataBlock(Sim::lookupObjectOf<CameraData>("ReplayCameraData"));
      EXPECT_TRUE(made->registerWithSimNamed(name));
      Sim::rootGroup()->addObject(made);
      return made;
   }
   /// A connection to the server whose view object is the camera.
   void viewThroughCamera()
   {
      client = new GameConnection();
      ASSERT_TRUE(client->registerWithSim());
      NetConnection::setConnectionToServer(client);
      client->setControlObject(camera);
      ASSERT_EQ(GameConnection::getConnectionToServer(), client);
   }
   static Point3F gamePositionOf(const Camera* placed)
   {
      return worldToGameCoord3D(placed->getPosition(), false);
   }
   static Point3F forwardOf(const Camera* placed) { return placed->transformRef().getColumn(1); }

   Camera* camera = nullptr;
   GameConnection* client = nullptr;
};

Vector<Point3F> points(std::initializer_list<Point3F> list)
{
   Vector<Point3F> out;
   for (const Point3F& p : list)
      out.push_back(p);
   return out;
}

void expectNear(const Point3F& actual, const Point3F& expected, F32 tolerance, const char* what)
{
   EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
   EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
   EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
} // namespace

TEST_F(ReplayCameraTest, FramingWithoutAimKeepsTheTargetAndBacksOffAlongTheLineFromIt)
{
   // Level with the points: the view axis is +y, both points lie 40 off it at depth 0, so the
   // widest spread is 40 + 120 and the camera stands 0.8 * 160 / tan(57.5 degrees) behind C.
   Point3F target(0.0f, 0.0f, 10.0f);
   Vector<Point3F> group = points({{-40.0f, 0.0f, 10.0f}, {40.0f, 0.0f, 10.0f}});
   VL2Test::ConsoleCapture console;
   frameCameraOnGroup(camera, Point3F(0.0f, -100.0f, 10.0f), group, false, target);
   expectNear(target, Point3F(0.0f, 0.0f, 10.0f), 0.0f, "the target stays");
   EXPECT_TRUE(group.empty()) << "the list is consumed";
   EXPECT_TRUE(console.contains("max dist from center: 160.000000 camera fov: 115.000000"));
   const F32 distance = 0.8f * 160.0f / std::tan(1.0035644f);
   expectNear(gamePositionOf(camera), Point3F(0.0f, -distance, 10.0f), 1e-3f, "behind C along the line");
   Point3F towardC = gameToWorldCoord(target, false) - camera->getPosition();
   towardC.normalize();
   expectNear(forwardOf(camera), towardC, 1e-4f, "looking at C");

   // A point deep behind C pushes the camera back by its depth plus 30.
   group = points({{0.0f, -400.0f, 10.0f}});
   frameCameraOnGroup(camera, Point3F(0.0f, -100.0f, 10.0f), group, false, target);
   const F32 deep = std::max(400.0f + 30.0f, 0.8f * 120.0f / std::tan(1.0035644f));
   expectNear(gamePositionOf(camera), Point3F(0.0f, -deep, 10.0f), 1e-3f, "the depth wins");
}

TEST_F(ReplayCameraTest, AimingTurnsToWhereTheMiddleOfTheOutermostPointsMeetsTheGround)
{
   const Point3F eye(0.0f, -100.0f, 100.0f);
   // Points either side, mirrored: the middle direction is (0, 100, -90), meeting z = 0 at
   // y = -100 + 100 * 100 / 90.
   Point3F target(-1.0f, -1.0f, -1.0f);
   Vector<Point3F> group = points({{-50.0f, 0.0f, 10.0f}, {50.0f, 0.0f, 10.0f}});
   frameCameraOnGroup(camera, eye, group, true, target);
   expectNear(target, Point3F(0.0f, -100.0f + 10000.0f / 90.0f, 0.0f), 1e-3f, "both sides");

   // Every point on the right: the left direction stays the right axis r, so the aim swings halfway
   // between r and the outermost point (here the box centre itself).
   group = points({{50.0f, 0.0f, 10.0f}});
   frameCameraOnGroup(camera, eye, group, true, target);
   Point3F view = Point3F(50.0f, 0.0f, 10.0f) - eye;
   view.normalize();
   Point3F right = Point3F(1.0f, 0.0f, 0.0f) - view * view.x;
   right.normalize();
   Point3F middle = (right + view) * 0.5f;
   EXPECT_NEAR(target.z, 0.0f, 1e-3f) << "on the ground";
   Point3F aimed = target - eye;
   aimed.normalize();
   middle.normalize();
   expectNear(aimed, middle, 1e-4f, "halfway between r and the point");

   // No points: the box centre is (0, 0, 10) and nothing is wider than the margin.
   group.clear();
   frameCameraOnGroup(camera, eye, group, true, target);
   EXPECT_TRUE(std::isfinite(target.x) && std::isfinite(target.y)) << "an empty group stays finite";

   // An eye level with the points: the middle direction never meets the ground, so the box centre
   // stays the target and the camera stays finite.
   group = points({{-50.0f, 0.0f, 10.0f}, {50.0f, 0.0f, 10.0f}});
   frameCameraOnGroup(camera, Point3F(0.0f, -100.0f, 10.0f), group, true, target);
   expectNear(target, Point3F(0.0f, 0.0f, 10.0f), 1e-4f, "a level middle keeps the centre");
   const Point3F placed = gamePositionOf(camera);
   EXPECT_TRUE(std::isfinite(placed.x) && std::isfinite(placed.y) && std::isfinite(placed.z));
}

TEST_F(ReplayCameraTest, TheTestFunctionsFindTheirCameraByName)
{
   VL2Test::ConsoleCapture console;
   Con::evaluateScript("testCameraViewGroup(NoSuchCam, 0, 0, 100);");
   Con::evaluateScript("testSetCameraPos(NoSuchCam, 0, 0, 100, 0, 10, 0);");
   Con::evaluateScript("testDoCamera(NoSuchCam); tickOutcomeCamera(NoSuchCam); setOtherCamera(NoSuchCam);");
   EXPECT_EQ(std::count(console.lines().begin(), console.lines().end(), "could not find camera: NoSuchCam"),
             5);
   console.clear();
   Con::evaluateScript("testDoCamera(ReplayCam);");
   EXPECT_TRUE(console.lines().empty());
   // The outcome camera's last place, converted as rendered, is where the camera goes.
   manager->outcomeCameraMatrix.setIdentity();
   manager->outcomeCameraMatrix.setPosition(Point3F(3.0f, 4.0f, 5.0f));
   Con::evaluateScript("tickOutcomeCamera(ReplayCam);");
   expectNear(camera->getPosition(), Point3F(3.0f, 4.0f, 5.0f), 1e-3f, "at the outcome camera's place");

   Con::evaluateScript("testSetCameraPos(ReplayCam, 10, 20, 100, 10, 120, 100);");
   expectNear(gamePositionOf(camera), Point3F(10.0f, 20.0f, 100.0f), 1e-3f, "placed");
   const Point3F towards = gameToWorldCoord(Point3F(10.0f, 120.0f, 100.0f), false) - camera->getPosition();
   Point3F expected = towards;
   expected.normalize();
   expectNear(forwardOf(camera), expected, 1e-4f, "looking at the target");

   // The group of the turn state's units, seen from above and behind.
   for (const S32 id : {1, 2})
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      unit->setPosition(Point2F(id == 1 ? -50.0f : 50.0f, 0.0f));
      state->addUnit(unit);
   }
   Con::evaluateScript("testCameraViewGroup(ReplayCam, 0, -100, 100);");
   EXPECT_TRUE(console.contains("max dist from center:"));
   const Point3F aim =
       gameToWorldCoord(Point3F(0.0f, -100.0f + 10000.0f / 90.0f, 0.0f), false) - camera->getPosition();
   Point3F aimDirection = aim;
   aimDirection.normalize();
   expectNear(forwardOf(camera), aimDirection, 1e-3f, "looking at the aim point");
}

TEST_F(ReplayCameraTest, TheOutcomeCameraFollowsTheCameraLine)
{
   manager->renewCameraTimeline();
   CameraLine& line = *manager->cameraTimeline();
   manager->applyOutcomeCamera();
   EXPECT_EQ(manager->outcomeCameraMatrix.getPosition(), Point3F(0.0f, 0.0f, 0.0f)) << "no view object";

   viewThroughCamera();
   Camera* other = makeCamera("OtherCam");
   Con::evaluateScript("setOtherCamera(OtherCam);");
   // Without frames the camera stands at (0, 0, 5) looking at (0, 10, 0).
   manager->applyOutcomeCamera();
   expectNear(camera->getPosition(), Point3F(0.0f, 0.0f, 5.0f), 1e-5f, "the default position");
   expectNear(manager->outcomeCameraMatrix.getPosition(), Point3F(0.0f, 0.0f, 5.0f), 1e-5f, "kept");

   // Frames keyed on camera time; the camera-time program maps playback time 1000 to 50.
   for (const auto& key :
        {std::make_pair(0.0f, Point3F(0, 0, 100)), std::make_pair(100.0f, Point3F(100, 0, 100))})
   {
      CameraFrame frame;
      frame.time = key.first;
      frame.position = key.second;
      CameraLine::insertFrame(line.posProgram, frame);
      frame.position = key.second + Point3F(0, 50, -100);
      CameraLine::insertFrame(line.targetProgram, frame);
   }
   for (const auto& entry : {std::make_pair(0.0f, 0.0f), std::make_pair(2000.0f, 100.0f)})
   {
      TimeProgramEntry time;
      time.time = entry.first;
      time.value = entry.second;
      CameraLine::insertTimeEntry(line.camTimeProgram, time);
   }
   manager->outcomePlaybackTime = 1000.0f;
   EXPECT_FLOAT_EQ(manager->getCameraTimeNow(), 50.0f);
   manager->applyOutcomeCamera();
   for (const Camera* placed : {camera, other})
   {
      expectNear(placed->getPosition(), Point3F(50.0f, 0.0f, 100.0f), 1e-4f, "sampled at camera time 50");
      Point3F forward(0.0f, 50.0f, -100.0f);
      forward.normalize();
      expectNear(forwardOf(placed), forward, 1e-4f, "toward the sampled target");
   }
   expectNear(manager->outcomeCameraMatrix.getPosition(), Point3F(50.0f, 0.0f, 100.0f), 1e-4f, "the matrix");
   Point3F forward(0.0f, 50.0f, -100.0f);
   forward.normalize();
   expectNear(manager->outcomeCameraMatrix.getColumn(1), forward, 1e-4f, "its forward column");

   // The timeline time is 1.48 times the time program; the planning time with the planning camera.
   EXPECT_FLOAT_EQ(manager->getTimelineTimeNow(), 1.48f * 1000.0f) << "an empty program stands aside";
   TimeProgramEntry sim;
   sim.time = 0.0f;
   sim.value = 0.0f;
   CameraLine::insertTimeEntry(line.simTimeProgram, sim);
   sim.time = 1000.0f;
   sim.value = 500.0f;
   CameraLine::insertTimeEntry(line.simTimeProgram, sim);
   EXPECT_FLOAT_EQ(manager->getTimelineTimeNow(), 1.48f * 500.0f);
   gUsePlanningCam = true;
   manager->setDisplayTime(200.0f);
   EXPECT_FLOAT_EQ(manager->getTimelineTimeNow(), 1.48f * 200.0f);
   Con::evaluateScript("setOtherCamera(\"\");");
   EXPECT_EQ(manager->otherCamera.get(), nullptr);
}
