// The outcome camera over a client connected to a server in this process: the match places the
// client's view object (the ghost of the server's camera) from the camera line, the server's camera,
// which nothing moved, sends nothing that takes it back, and the game view draws from the manager's
// camera: the replay camera while the outcome plays, the planning camera in planning.

#include "game/display/planningCamera.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/cameraFraming.h"
#include "game/timeline/cameraLine.h"
#include "gui/game/gameTSCtrl.h"
#include "gui/game/gameViewTestSupport.h"

#include <utility>

namespace ReplayCameraLoopbackTest
{
class ReplayCameraLoopbackGLTest : public GameViewTest::GameViewFixture
{
protected:
   void afterCanvas() override
   {
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
   }
   void TearDown() override
   {
      if (GuiControl* screen = named<GuiControl>("Screen"))
         screen->deleteObject();
      if (manager)
         manager->deleteObject();
      GameViewTest::GameViewFixture::TearDown();
   }
   /// Frames keyed on camera time 0 and 100: the position runs from (0, 0, 100) to (100, 0, 100),
   /// the target stays 50 ahead and 100 below it; playback time 1000 is camera time 50.
   void keyCameraLine()
   {
      manager->renewCameraTimeline();
      CameraLine& line = *manager->cameraTimeline();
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
   }
   static void expectNear(const Point3F& actual, const Point3F& expected, const char* what)
   {
      EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
      EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
      EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
   }

   DedavudeZozoroz* manager = nullptr;
};

TEST_F(ReplayCameraLoopbackGLTest, TheClientsViewFollowsTheCameraLineAndTheServerDoesNotUndoIt)
{
   connect(placeCamera(MatrixF(EulerAnglesF(0.0f, 0.0f, 0.0f), Point3F(7.0f, -30.0f, 4.0f))));
   auto* view = client->getViewObject();
   ASSERT_NE(view, nullptr);
   ASSERT_TRUE(view->isClientObject()) << "the view object is the client's ghost";
   show("new GameTSCtrl(Game) { position = \"0 0\"; extent = \"640 480\"; };");
   auto* game = named<GameTSCtrl>("Game");
   ASSERT_NE(game, nullptr);

   keyCameraLine();
   manager->outcomePlaybackTime = 1000.0f;
   manager->applyOutcomeCamera();
   const Point3F expectedAt(50.0f, 0.0f, 100.0f);
   Point3F forward(0.0f, 50.0f, -100.0f);
   forward.normalize();
   expectNear(manager->outcomeCameraMatrix.getPosition(), expectedAt, "the outcome matrix");

   // Network passes tick both ends; the server's camera has not moved, so the ghost keeps its place.
   passes(4);
   MatrixF transform;
   ASSERT_TRUE(client->computeCameraTransform(0.032f, &transform));
   expectNear(transform.getPosition(), expectedAt, "the connection's camera after the passes");
   expectNear(transform.getColumn(1), forward, "looking at the sampled target");

   frame();
   expectNear(game->lastViewQuery().cameraMatrix.getPosition(), expectedAt, "the game view draws from it");
   // The replay framing takes its aspect from the view that shows the camera.
   EXPECT_NEAR(planViewAspect(), 640.0f / 480.0f, 1e-5f);
   expectNear(game->lastViewQuery().cameraMatrix.getColumn(1), forward, "and looks along it");

   // Later playback moves the view along the line each time the match applies the camera.
   manager->outcomePlaybackTime = 2000.0f;
   manager->applyOutcomeCamera();
   passes(2);
   frame();
   expectNear(game->lastViewQuery().cameraMatrix.getPosition(), Point3F(100.0f, 0.0f, 100.0f), "at the end");

   // Back in planning, the planning camera's top-down transform is what the view draws from.
   manager->applyPlanningCameraView();
   const Point3F above = manager->planningCamera().worldPosition();
   frame();
   expectNear(game->lastViewQuery().cameraMatrix.getPosition(), above, "the planning camera");
   expectNear(game->lastViewQuery().cameraMatrix.getColumn(1), Point3F(0.0f, 0.0f, -1.0f), "looking down");
}
} // namespace ReplayCameraLoopbackTest
