// The map camera on a driven clock: a client of the local connection whose view object is a camera
// ghost, frames advanced by hand. Moves, pans, zoom limits, tilt, tracking, the attract zoom with
// the planning generator seeded, and both transitions' script calls in order.

#include "game/planning/camCon.h"
#include "game/display/planningCamera.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/planEditor.h"
#include "game/timeline/cameraFraming.h"
#include "gameObjects/camera.h"
#include "gameObjects/cameraTestSupport.h"
#include "gui/3d/guiTSControl.h"
#include "math/mRandom.h"
#include "scene/objectTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace
{
// Fixture for the camera tests. It holds two ends of one camera: the tests set up the server's
// object, and the controller under test drives the client's ghost of it. Script callbacks write to
// $log, so a test can compare the order of calls as one string.
class CamConTest : public CameraTestSupport::CameraFixture
{
protected:
   // The order matters: the server end can only be looked up once the client has connected, and
   // the camera must be the control object before ghosting starts, so that the client gets it as
   // its view object.
   void SetUp() override
   {
      CameraFixture::SetUp();
      client = new GameConnection();
      ASSERT_TRUE(client->registerWithSim());
      ASSERT_STREQ(client->connectLocal(), "");
      server = GameConnection::getLocalClientConnection();
      ASSERT_NE(server, nullptr);
      camera = makeCamera();
      // Cameras are ghosted only while the editor is on.
      camera->enterEditMode();
      inContainer(camera);
      server->setControlObject(camera);
      server->startGhosting();
      // The ghost reaches the client through these passes. Without it the cast below gives null
      // and the setup stops there.
      passes(8);
      view = dynamic_cast<Camera*>(client->getViewObject());
      ASSERT_NE(view, nullptr);
      // The controller's frames do nothing while this flag is false, so every test but the one
      // about losing control relies on it being set here.
      gCamConControllingCamera = true;
      cityTextDisabled = true;
      gDuringTrans = false;
      gTempDisableLockCamera = false;
      // logCall puts the argument in brackets only when there is one: logCall("save", 800) adds
      // "save(800);" and logCall("finished") adds "finished;". The expected strings in the tests
      // follow this form.
      eval("$log = \"\";"
           "function logCall(%name, %a) { $log = $log @ %name @ (%a $= \"\" ? \"\" : \"(\" @ %a @ \")\") @ "
           "\";\"; }"
           "function onMapCameraFinishedZooming() { logCall(\"finished\"); }");
      cam = new CamCon();
      ASSERT_TRUE(cam->registerWithSim());
   }
   void TearDown() override
   {
      // A failed assertion in SetUp returns before cam is made, yet TearDown still runs, hence the
      // null test.
      if (cam && !cam->isDeleted())
         cam->deleteObject();
      // These flags are globals that outlive the fixture, so they are put back for whichever test
      // runs next in the process.
      gCamConControllingCamera = false;
      cityTextDisabled = false;
      gDuringTrans = false;
      gTempDisableLockCamera = false;
      CameraFixture::TearDown();
   }

   // The step is in seconds while the controller's waits are in milliseconds: one default frame
   // takes 32 off a wait.
   void frames(int count, F32 seconds = 0.032f)
   {
      for (int i = 0; i < count; i++)
         cam->advanceTime(seconds);
   }
   /// Runs frames until the mode is reached (at most 'limit').
   bool runUntilMode(S32 wanted, int limit = 400)
   {
      // The mode is tested before each frame, so no frame runs if the wanted mode is already set.
      // A caller waiting for a mode must first have left it. The default limit covers 12.8 seconds
      // of driven time, and 2000 frames cover 64.
      for (int i = 0; i < limit && cam->mode != wanted; i++)
         cam->advanceTime(0.032f);
      return cam->mode == wanted;
   }

   /// Whether a console line so far holds the text.
   bool printed(const std::string& text)
   {
      for (const std::string& line : takeLines())
         if (line.find(text) != std::string::npos)
            return true;
      return false;
   }

   GameConnection* client = nullptr;
   GameConnection* server = nullptr;
   Camera* camera = nullptr;
   // The client's ghost of the camera above. The controller places this object, so placement is
   // checked here and not on the server's one.
   Camera* view = nullptr;
   CamCon* cam = nullptr;
};

// The tolerance applies to each axis by itself, not to the distance between the points.
void expectNear(const Point3F& a, const Point3F& b, F32 tolerance = 1e-3f)
{
   EXPECT_NEAR(a.x, b.x, tolerance);
   EXPECT_NEAR(a.y, b.y, tolerance);
   EXPECT_NEAR(a.z, b.z, tolerance);
}

bool finite(const Point3F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

TEST(CamConDuration, AutomaticDurationIsFiftyPlusRateTimesClampedTravel)
{
   struct Row
   {
      F32 distance, rate, expected;
   };
   // The travel is divided by 1000 and clamped to 0..1 before the rate multiplies it. 500 at 1200
   // gives 50 + 0.5 * 1200 = 650. 4000 counts as 1000, giving 50 + 250 = 300, and a negative
   // distance counts as none, leaving 50.
   const Row rows[] = {{0.0f, 1200.0f, 50.0f},    {500.0f, 1200.0f, 650.0f}, {1000.0f, 250.0f, 300.0f},
                       {4000.0f, 250.0f, 300.0f}, {300.0f, 0.0f, 50.0f},     {-5.0f, 2000.0f, 50.0f}};
   for (const Row& row : rows)
      EXPECT_FLOAT_EQ(CamCon::autoDuration(row.distance, row.rate), row.expected)
          << row.distance << " at " << row.rate;
}

TEST_F(CamConTest, ConstructorWritesItsGlobals)
{
   EXPECT_STREQ(Con::readVariable("waitAfterLoadToStartCityMissionTrans"), "2000");
   EXPECT_STREQ(Con::readVariable("CCM_UserFreeCamera"), "0");
   // Scripts see the mode numbers as console variables. The transition tests pass this same 4 to
   // setMode.
   EXPECT_STREQ(Con::readVariable("CCM_Trans_Stage2"), "4");
}

TEST_F(CamConTest, EachFramePlacesTheViewCameraLookingAtTheTarget)
{
   eval(("%c = " + std::to_string(cam->getId()) + "; %c.reset();").c_str());
   frames(1);
   expectNear(view->getPosition(), Point3F(0.0f, 100.0f, 300.0f));
   // The camera itself stands at y = 100, so the 0 shows that getCamY does not report the
   // position's y.
   EXPECT_STREQ(eval(("return " + std::to_string(cam->getId()) + ".getCamY();").c_str()).c_str(), "0");
}

TEST_F(CamConTest, NothingRunsWithoutControlOrWhileNotControlling)
{
   cam->mode = CCM_Wait;
   cam->waitRemaining = 100;
   cam->modeAfterWait = CCM_UserFreeCamera;
   gCamConControllingCamera = false;
   // Ten frames make 320 ms, well over the wait of 100, so a count that ran without control would
   // show.
   frames(10);
   EXPECT_EQ(cam->waitRemaining, 100) << "a wait does not count down";
   gCamConControllingCamera = true;
   frames(1);
   EXPECT_EQ(cam->waitRemaining, 68);
   // The wait goes 68, 36, 4 and then below zero, and it is the third of these frames that
   // switches to modeAfterWait.
   frames(3);
   EXPECT_EQ(cam->mode, CCM_UserFreeCamera);
}

TEST_F(CamConTest, StraightDownPanningMovesAlongTheWorldAxes)
{
   // Position and target differ only in height, so the view direction has no horizontal part from
   // which to derive a right vector. The world axes are expected in its place.
   cam->pos.set(10.0f, 20.0f, 400.0f);
   cam->target.set(10.0f, 20.0f, 0.0f);
   cam->xVel = 100.0f;
   frames(1, 0.5f);
   expectNear(cam->camRight, Point3F(1.0f, 0.0f, 0.0f));
   expectNear(cam->camUp, Point3F(0.0f, 1.0f, 0.0f));
   // The view moves against the sign of the velocity: 100 units a second for half a second takes x
   // from 10 to -40. Position and target shift together, which keeps the angle.
   expectNear(cam->target, Point3F(-40.0f, 20.0f, 0.0f));
   expectNear(cam->pos, Point3F(-40.0f, 20.0f, 400.0f));
   cam->xVel = 0.0f;
   cam->yVel = 10.0f;
   frames(1, 1.0f);
   expectNear(cam->target, Point3F(-40.0f, 10.0f, 0.0f));
}

TEST_F(CamConTest, ZoomLimitsAreTestedBeforeTheStep)
{
   struct Row
   {
      F32 z, zVel;
      bool stops;
   };
   // The lower limit lies between 179 and 181 and the upper one between 1499 and 1501. Each stops
   // only motion going further out, so the last row, below the lower limit but rising, moves
   // freely.
   const Row rows[] = {{179.0f, -100.0f, true},
                       {181.0f, -100.0f, false},
                       {1501.0f, 100.0f, true},
                       {1499.0f, 100.0f, false},
                       {179.0f, 100.0f, false}};
   for (const Row& row : rows)
   {
      // All rows share one controller, so each sets mode, position, target and velocity again.
      cam->mode = CCM_UserFreeCamera;
      cam->pos.set(0.0f, 0.0f, row.z);
      cam->target.set(0.0f, 0.0f, 0.0f);
      cam->zVel = row.zVel;
      frames(1, 0.1f);
      if (row.stops)
      {
         EXPECT_EQ(cam->zVel, 0.0f) << row.z;
         EXPECT_FLOAT_EQ(cam->pos.z, row.z);
      }
      else
      {
         EXPECT_EQ(cam->zVel, row.zVel) << row.z;
         // From 181 at -100 a second, a step of 0.1 s lands on 171, since only the height before
         // the step is tested.
         EXPECT_FLOAT_EQ(cam->pos.z, row.z + row.zVel * 0.1f) << "the last step may pass the limit";
      }
   }
}

TEST_F(CamConTest, MovesEaseAndSnapToTheirEnd)
{
   const std::string id = std::to_string(cam->getId());
   cam->pos.set(0.0f, 100.0f, 300.0f);
   cam->target.set(0.0f, 0.0f, 0.0f);
   eval((id + ".zoomTo2DLocation(40, 60);").c_str());
   ASSERT_EQ(cam->mode, CCM_CamMove);
   EXPECT_FLOAT_EQ(cam->posPath.last().time, 50.0f) << "timing rate 0: 50 ms of path time";
   EXPECT_FLOAT_EQ(cam->moveEndTime, 45.0f) << "the remap's last key: 5 ms steps below 50";
   expectNear(cam->finalTarget, Point3F(40.0f, 60.0f, 0.0f));
   // The move carries the old offset from target to camera, (0, 100, 300), over to the new target.
   expectNear(cam->finalPos, Point3F(40.0f, 160.0f, 300.0f));
   // Ten seconds is far past the 45 ms end, so this single frame finishes the move. The exact
   // comparisons below hold because the end values are assigned, not interpolated.
   frames(1, 10.0f);
   EXPECT_EQ(cam->mode, CCM_UserFreeCamera);
   EXPECT_EQ(cam->pos, cam->finalPos) << "a jump past the end snaps exactly";
   EXPECT_EQ(cam->target, cam->finalTarget);
   EXPECT_EQ(log(), "finished;");

   clearLog();
   eval((id + ".zoomToDefaultAngle();").c_str());
   EXPECT_FLOAT_EQ(cam->posPath.last().time, 50.0f) << "no travel: 50 ms whatever the rate";
   eval((id + ".zoomAllTheWayOut();").c_str());
   expectNear(cam->savedTarget, Point3F(40.0f, 60.0f, 0.0f));
   expectNear(cam->finalPos, Point3F(-87.0f, 530.0f, 1387.0f));
   // The way out is about 1155 units long, which the clamp counts as 1000, so the full rate of 250
   // is added.
   EXPECT_FLOAT_EQ(cam->posPath.last().time, 50.0f + 250.0f);
   frames(1, 30.0f);
   eval((id + ".returnToSavedCamPos();").c_str());
   expectNear(cam->finalTarget, Point3F(40.0f, 60.0f, 0.0f));
   EXPECT_FLOAT_EQ(cam->posPath.last().time, 50.0f + 2000.0f);
   EXPECT_GT(cam->moveEndTime, 2050.0f) << "the slow ends make a long move outlast its path";
   const Point3F start = cam->pos;
   frames(1, 0.016f);
   const F32 firstStep = (cam->lastPos - start).len();
   EXPECT_GT(firstStep, 0.0f);
   // At an even pace, 1155 units in about 2050 ms would make some 9 units in this 16 ms frame.
   // Staying under 1 shows the easing.
   EXPECT_LT(firstStep, 1.0f) << "a move starts slowly";
}

TEST_F(CamConTest, ScriptViewMovesShiftPositionAndTarget)
{
   const std::string id = std::to_string(cam->getId());
   cam->pos.set(1.0f, 2.0f, 300.0f);
   cam->target.set(1.0f, 102.0f, 5.0f);
   eval((id + ".lookAt2DPos(11, 112);").c_str());
   expectNear(cam->target, Point3F(11.0f, 112.0f, 0.0f));
   // The target's height drops from 5 to 0 and the camera drops with it, from 300 to 295, so the
   // offset between them is unchanged.
   expectNear(cam->pos, Point3F(11.0f, 12.0f, 295.0f));
   // Unlike the call above, this one takes a relative shift: (11, 112) becomes (10, 115).
   eval((id + ".hookCameraMove(-1, 3);").c_str());
   expectNear(cam->target, Point3F(10.0f, 115.0f, 0.0f));
   expectNear(cam->pos, Point3F(10.0f, 15.0f, 295.0f));
}

TEST_F(CamConTest, TiltKeepsTheDistanceAndNeverReachesNonFiniteValues)
{
   cam->pos.set(0.0f, -200.0f, 200.0f);
   cam->target.set(0.0f, 0.0f, 0.0f);
   frames(1);
   const F32 before = (cam->target - cam->pos).len();
   cam->tiltCameraMove(50.0f, 30.0f);
   EXPECT_NEAR((cam->target - cam->pos).len(), before, 1e-2f);
   // Looking along +y the camera's right, unit(-f.y, f.x, 0), is -x.
   EXPECT_LT(cam->pos.x, 0.0f);

   // Position and target coincide here, so the view vector has zero length and normalising it
   // without a check would divide by zero.
   cam->pos.set(0.0f, 0.0f, 0.0f);
   cam->target.set(0.0f, 0.0f, 0.0f);
   frames(1);
   cam->tiltCameraMove(0.0f, 0.0f);
   EXPECT_TRUE(finite(cam->pos));
   cam->pos.set(0.0f, 0.0f, 20.0f);
   cam->target.set(0.0f, 0.0f, 20.0f);
   cam->tiltCameraMove(0.0f, 0.0f);
   EXPECT_EQ(cam->pos, Point3F(0.0f, 0.0f, 20.0f)) << "at the target nothing moves";
}

TEST_F(CamConTest, TrackingFollowsTheObjectUntilCleared)
{
   const std::string id = std::to_string(cam->getId());
   cam->pos.set(0.0f, 100.0f, 300.0f);
   cam->target.set(0.0f, 0.0f, 0.0f);
   // A name that finds nothing must leave the mode as it was and only print a message.
   eval((id + ".trackObject(nobodyHere);").c_str());
   EXPECT_EQ(cam->mode, CCM_UserFreeCamera);
   EXPECT_TRUE(printed("trackObject could not find object nobodyHere"));

   ShapeBase* box = makeShape();
   MatrixF placement;
   placement.setPosition(Point3F(30.0f, 40.0f, 5.0f));
   box->setTransform(placement);
   eval((id + ".trackObject(" + std::to_string(box->getId()) + ");").c_str());
   EXPECT_EQ(cam->mode, CCM_TrackObject);
   frames(1);
   expectNear(cam->target, Point3F(30.0f, 40.0f, 5.0f));
   // The camera keeps its offset of (0, 100, 300) from the tracked object: (30, 40, 5) gives (30,
   // 140, 305).
   expectNear(cam->pos, Point3F(30.0f, 140.0f, 305.0f));
   eval((id + ".clearTrackObject();").c_str());
   EXPECT_EQ(cam->mode, CCM_UserFreeCamera);
}

TEST_F(CamConTest, AttractZoomTakesTheEleventhCandidateWhenEveryViewIsBlocked)
{
   cam->pos.set(0.0f, -300.0f, 300.0f);
   cam->target.set(0.0f, 0.0f, 0.0f);
   frames(1);
   // Copied before the zoom starts, because the expected position is measured along the right
   // vector of the view at that moment.
   const Point3F right = cam->camRight;
   // One box hides the point from every candidate; another stands in the current view's way.
   auto blocker = [this](const Point3F& at, F32 size)
   {
      ShapeBase* box = makeShape();
      MatrixF placement;
      placement.setPosition(at);
      box->setTransform(placement);
      box->setScale(Point3F(size, size, size));
      // The added type bit makes the box count as a map object. It is set, with place and size,
      // before the box enters the container.
      box->setTypeMask(box->getTypeMask() | MapSelectableObjectType);
      inContainer(box);
      return box;
   };
   blocker(Point3F(0.0f, 0.0f, 0.0f), 20.0f);
   // This is the midpoint between the camera at (0, -300, 300) and the target at the origin.
   blocker(Point3F(0.0f, -150.0f, 150.0f), 10.0f);

   // The zoom draws from this shared generator. Seeding it lets a separate generator with the same
   // seed replay the draws below, so any change in the number or order of draws breaks the
   // expected position.
   planningRandom().reseed(1234);
   cam->doAttractZoom(0.0f, 0.0f, 0.0f);
   ASSERT_EQ(cam->mode, CCM_CamMove);
   expectNear(cam->savedPos, Point3F(0.0f, -300.0f, 300.0f));
   // The eleventh candidate's offset is the 20th draw: 9 offsets, 9 shuffle picks, then the fixed
   // candidates' own.
   MRandomLCG replay;
   replay.reseed(1234);
   // Nineteen draws are skipped: the 18 for offsets and shuffle, and one for the tenth candidate.
   for (int i = 0; i < 19; i++)
      replay.next31();
   // The absolute value is negated, so the offset is never positive and the camera shifts against
   // its right vector.
   const F32 s = -F32(std::abs(randomValueToRange(replay.next31(), -50, 50)));
   const Point3F expected = Point3F(0.0f, -20.0f, 200.0f) + right * s;
   expectNear(cam->finalPos, expected);
   expectNear(cam->finalTarget, Point3F(0.0f, 0.0f, 0.0f));
}

TEST_F(CamConTest, AttractZoomStraightAboveItsTargetStaysFinite)
{
   cam->pos.set(5.0f, 5.0f, 300.0f);
   cam->target.set(5.0f, 5.0f, 0.0f);
   frames(1);
   planningRandom().reseed(7);
   cam->doAttractZoom(5.0f, 5.0f, 40.0f);
   ASSERT_EQ(cam->mode, CCM_CamMove) << "nothing blocks: the first candidate";
   EXPECT_TRUE(finite(cam->finalPos));
   // The target passed in has height 40, and the camera aims at 40 * 0.75 = 30.
   EXPECT_FLOAT_EQ(cam->finalTarget.z, 30.0f) << "three quarters of the height";
}

TEST_F(CamConTest, CityToMissionCallsEachStageInOrder)
{
   eval("function onCamMovedForCityMissionTransitionStage1() { logCall(\"stage1\"); }"
        "function saveFrameAndTransitionOverXMS(%ms) { logCall(\"save\", %ms); }"
        "function moveMissionToCityLocation() { logCall(\"move\"); }"
        "function lerpCitySfxHook() { logCall(\"sfx\"); }"
        "function hideCity() { logCall(\"hide\"); }"
        "function onFinishedCityToMissionTransition() { logCall(\"done\"); }");
   const std::string id = std::to_string(cam->getId());
   cam->pos.set(0.0f, 100.0f, 300.0f);
   eval((id + ".startMissionTransitionIn(50, 70);").c_str());
   EXPECT_TRUE(gTempDisableLockCamera);
   EXPECT_FLOAT_EQ(cam->posPath.last().time, 1000.0f) << "rate 0 with a 1000 ms minimum";
   expectNear(cam->finalPos, Point3F(50.0f, 69.0f, 190.0f));
   ASSERT_TRUE(runUntilMode(CCM_Trans_Stage1));
   // The first stage calls its script function on every frame and does not advance by itself, so
   // two frames log it twice. A script has to set the next mode.
   frames(2);
   EXPECT_TRUE(gDuringTrans);
   EXPECT_EQ(log(), "stage1;stage1;");

   // A snapshot still pending holds the stage that waits for it.
   eval("new GuiControlProfile(GuiDefaultProfile); new GuiControlProfile(GuiTooltipProfile);");
   GuiTSCtrl* planGui = new GuiTSCtrl();
   ASSERT_TRUE(planGui->registerWithSimNamed("planGui"));
   planGui->takeSnapshot();
   clearLog();
   // 4 is the second stage, which saves the frame once and hands over to the third.
   eval((id + ".setMode(4);").c_str());
   frames(5);
   EXPECT_EQ(log(), "save(800);");
   EXPECT_EQ(cam->mode, CCM_Trans_Stage3);
   // With the control gone no snapshot is pending, so the third stage may go on.
   planGui->deleteObject();
   ASSERT_TRUE(runUntilMode(CCM_UserFreeCamera, 2000));
   EXPECT_EQ(log(), "save(800);move;sfx;save(800);hide;done;");
   EXPECT_FALSE(gDuringTrans);
   EXPECT_FALSE(gTempDisableLockCamera);
   EXPECT_TRUE(printed("CCM_Trans_Stage7"));
   EXPECT_NEAR(cam->pos.z, 16.0f, 1e-3f) << "stage 4 ends just above the target";
}

TEST_F(CamConTest, CityToMissionEndsWithThePlanningCameraOnTheMissionView)
{
   DedavudeZozoroz* manager = new DedavudeZozoroz();
   ASSERT_TRUE(manager->registerWithSim());
   // The test owns the zone and the manager is given a plain pointer, which is cleared again at
   // the end.
   std::unique_ptr<GameTrigger> zone(new GameTrigger("gameZone", RectF(0.0f, 0.0f, 4000.0f, 3000.0f)));
   manager->setGameZoneTrigger(zone.get());
   // Half of this extent is 400 by 300, so in a zone of 4000 by 3000 the view's centre may lie in
   // 400..3600 across and 300..2700 down.
   setPlanViewExtent(Point2F(800.0f, 600.0f));
   gcmLockCameraToGameZone = true;
   const std::string id = std::to_string(cam->getId());
   // The script answers the first stage by moving on to the next.
   eval(("function onCamMovedForCityMissionTransitionStage1() { " + id + ".setMode(4); }").c_str());
   struct Row
   {
      Point2F world;
      bool clamped;
      const char* what;
   } rows[] = {
       {Point2F(150.0f, 120.0f), false, "inside the zone"},
       {Point2F(5.0f, 5.0f), true, "by the zone's corner: kept inside"},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      // A rectangle of another size and place, so that a row cannot pass on the view left by the
      // row before.
      manager->planningCamera().setRect(Point2F(0.0f, 0.0f), Point2F(200.0f, 150.0f));
      cam->mode = CCM_UserFreeCamera;
      cam->pos.set(row.world.x, row.world.y, 300.0f);
      cam->target.set(row.world.x, row.world.y, 0.0f);
      const std::string start = id + ".startMissionTransitionIn(" + std::to_string(row.world.x) + ", " +
                                std::to_string(row.world.y) + ");";
      // Starting the transition leaves the free camera mode. The wait below depends on that, as it
      // would otherwise succeed without running a frame.
      eval(start.c_str());
      ASSERT_TRUE(runUntilMode(CCM_UserFreeCamera, 2000));
      const Point2F expectedCentre = worldToGameCoord(cam->pos, true);
      // Checks the row itself: the game position must really fall inside or outside the clamped
      // range, or the row would not exercise its case.
      const bool inside = expectedCentre.x >= 400.0f && expectedCentre.x <= 3600.0f &&
                          expectedCentre.y >= 300.0f && expectedCentre.y <= 2700.0f;
      EXPECT_EQ(inside, !row.clamped) << expectedCentre.x << " " << expectedCentre.y;
      // The stored centre keeps the unclamped value. Only the planning camera's view is held
      // inside the zone.
      EXPECT_NEAR(CamCon::smMissionViewCentre.x, expectedCentre.x, 1e-3f);
      EXPECT_NEAR(CamCon::smMissionViewCentre.y, expectedCentre.y, 1e-3f);
      const PlanningCamera& planning = manager->planningCamera();
      EXPECT_NEAR(planning.view.width(), 800.0f, 0.5f) << "the plan view's size";
      EXPECT_NEAR(planning.view.height(), 600.0f, 0.5f);
      // The view's half size from the zone's edges at most.
      EXPECT_NEAR(planning.view.centre().x, std::clamp(expectedCentre.x, 400.0f, 3600.0f), 0.5f);
      EXPECT_NEAR(planning.view.centre().y, std::clamp(expectedCentre.y, 300.0f, 2700.0f), 0.5f);
      EXPECT_FALSE(planning.moving);
      const Point3F placed = sharedViewCamera().cameraTransform.getPosition();
      expectNear(placed, planning.worldPosition(), 1e-3f);
   }
   // Extent and lock are globals too, and TearDown does not restore them.
   setPlanViewExtent(Point2F(0.0f, 0.0f));
   gcmLockCameraToGameZone = false;
   manager->setGameZoneTrigger(nullptr);
   manager->deleteObject();
}

TEST_F(CamConTest, MissionToCityIgnoresItsArgumentsAndPullsBack)
{
   eval("function saveFrameAndTransitionOverXMS(%ms) { logCall(\"save\", %ms); }"
        "function missionTransOutSnapshot1() { logCall(\"snap1\"); }"
        "function missionTransOutSnapshot2() { logCall(\"snap2\"); }"
        "function onFinishedMissionToCityTransition() { logCall(\"done\"); }");
   const std::string id = std::to_string(cam->getId());
   eval((id + ".startMissionTransitionOut(999, 999);").c_str());
   const Point3F start = cam->pos;
   EXPECT_EQ(cam->mode, CCM_TransOut_Stage1);
   EXPECT_FLOAT_EQ(cam->target.z, 0.0f);
   // The target starts on the ground right below the camera, so the view begins straight down.
   EXPECT_FLOAT_EQ(cam->target.x, start.x);
   // A second controller with no history of its own, started without arguments. It gets no frames,
   // so the log below comes from cam alone.
   CamCon other;
   other.startMissionTransitionOut();
   EXPECT_EQ(other.pos, start) << "the start comes from the mission view alone";
   ASSERT_TRUE(runUntilMode(CCM_UserFreeCamera, 2000));
   EXPECT_EQ(log(), "save(350);snap1;save(350);snap2;done;");
   // The pull back ends at the same offset that reset gives, (0, 100, 300) from the target.
   expectNear(cam->pos, cam->target + Point3F(0.0f, 100.0f, 300.0f));
   EXPECT_FALSE(gDuringTrans);
}
} // namespace
