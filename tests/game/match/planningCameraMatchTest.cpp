// The match manager's planning camera: key panning, the shake and its fade, the camera areas
// scripts ask for against the game zone, the wall edge width that follows the zoom, framing the
// living units with the active team first, and the camera signals raised to scripts during
// playback (none across a jump of more than 1800 ms).

#include "game/display/matchFxDisplay.h"
#include "game/gameVariables.h"
#include "game/match/matchFixture.h"
#include "game/timeline/cameraFraming.h"
#include "game/timeline/cameraLine.h"
#include "game/world/gamePlayer.h"
#include "game/world/timelineVocabulary.h"
#include "gameObjects/camera.h"
#include "gameObjects/gameFunctions.h"
#include "scene/sceneManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
class PlanningCameraMatchTest : public GameTest::MatchLevelFixture
{
protected:
   void SetUp() override
   {
      MatchLevelFixture::SetUp();
      setPlanViewExtent(Point2F(800, 600));
      mScaleWalls = gScaleWallOutlineWidths;
   }
   void TearDown() override
   {
      setPlanViewExtent(Point2F(0, 0));
      gScaleWallOutlineWidths = mScaleWalls;
      run("$moveCameraLeft = 0; $moveCameraRight = 0; $moveCameraUp = 0; $moveCameraDown = 0; $inEditor = "
          "0;");
      MatchLevelFixture::TearDown();
   }
   PlanningCamera& camera() { return manager->planningCamera(); }
   static PlanCameraRect area(const std::string& text)
   {
      PlanCameraRect r;
      EXPECT_EQ(std::sscanf(text.c_str(), "%f, %f, %f, %f", &r.minX, &r.minY, &r.maxX, &r.maxY), 4) << text;
      return r;
   }

   bool mScaleWalls = true;
};
} // namespace

TEST_F(PlanningCameraMatchTest, OppositePanKeysPanRightAndDown)
{
   struct Row
   {
      const char* keys;
      Point2F moved;
   };
   const Row rows[] = {
       {"$moveCameraLeft = 1; $moveCameraRight = 1;", Point2F(20, 0)},
       {"$moveCameraUp = 1; $moveCameraDown = 1;", Point2F(0, 20)},
       {"$moveCameraLeft = 1; $moveCameraUp = 1;", Point2F(-20, -20)},
       {"", Point2F(0, 0)},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.keys);
      run("$moveCameraLeft = 0; $moveCameraRight = 0; $moveCameraUp = 0; $moveCameraDown = 0;");
      run("setCurrentCameraArea(400, 400, 600, 550);");
      run(row.keys);
      manager->updatePlanningCamera();
      EXPECT_NEAR(camera().position.x, 500 + row.moved.x, 0.01f);
      EXPECT_NEAR(camera().position.y, 475 + row.moved.y, 0.01f);
   }
}

TEST_F(PlanningCameraMatchTest, ShakeIsCappedFadesEachTickAndShrinksWithDistance)
{
   manager->addCameraShake(30, Point2F(0, 0));
   manager->addCameraShake(30, Point2F(0, 0));
   EXPECT_FLOAT_EQ(manager->cameraShake, 50.0f);
   manager->processTick();
   EXPECT_FLOAT_EQ(manager->cameraShake, 40.0f);
   manager->processTick();
   EXPECT_FLOAT_EQ(manager->cameraShake, 32.0f);

   // The view's offset: sin(5 s) s / a across, cos(8.43 s) s / a up, a growing with distance.
   run("setCurrentCameraArea(400, 400, 600, 550);");
   setCameraFovNow(70.0f);
   const Point3F eye = camera().worldPosition();
   struct Row
   {
      F32 shake;
      F32 distance;
   };
   const Row rows[] = {{0.0f, 0.0f}, {32.0f, 0.0f}, {32.0f, 50.0f}, {32.0f, 10000.0f}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.distance);
      manager->cameraShake = row.shake;
      manager->cameraShakePosition = Point2F(eye.x + row.distance, eye.y);
      manager->applyPlanningCameraView();
      const F32 a = std::max(1.0f, row.distance * 0.01f);
      const Point3F offset = manager->matchFxDisplay()->shakeOffset;
      EXPECT_NEAR(offset.x, std::sin(5.0f * row.shake) * row.shake / a, 1e-3f);
      EXPECT_NEAR(offset.y, row.shake > 0 ? std::cos(8.43f * row.shake) * row.shake / a : 0.0f, 1e-3f);
      // The camera looks straight down from its place, moved by the offset in its own frame: across
      // along its right axis, the second component along its view.
      const MatrixF& view = manager->matchFxDisplay()->cameraTransform;
      const Point3F forward = view.getColumn(1);
      EXPECT_NEAR(forward.z, -1.0f, 1e-6f);
      const Point3F at = view.getPosition();
      EXPECT_NEAR(at.x, eye.x + offset.x, 1e-3f);
      EXPECT_NEAR(at.y, eye.y, 1e-3f);
      EXPECT_NEAR(at.z, eye.z - offset.y, 1e-3f);
   }
   // The view's field of view is the camera's.
   EXPECT_FLOAT_EQ(GameFunctions::cameraFov(), 45.0f);
}

TEST_F(PlanningCameraMatchTest, CameraAreasStayWithinTheWidenedGameZone)
{
   addTrigger("gameZone", RectF(0, 0, 1000, 1000));
   // With an 800 x 600 view the bounds are the zone plus 400, widened to x -700 .. 1700.
   struct Row
   {
      const char* call;
      PlanCameraRect expected;
   };
   const Row rows[] = {
       // Larger than the bounds: ignored.
       {"setCameraArea(-3000, -3000, 3000, 3000, 1);", PlanCameraRect(100, 100, 500, 400)},
       {"setCameraArea(0, 0, 2401, 100, 1);", PlanCameraRect(100, 100, 500, 400)},
       // Inside: taken as it is.
       {"setCameraArea(200, 300, 600, 600, 1);", PlanCameraRect(200, 300, 600, 600)},
       // Below the low bound: moved up to one unit short of it.
       {"setCameraArea(-1000, 0, -200, 600, 1);", PlanCameraRect(-701, 0, 99, 600)},
       // Beyond the high bound: the far edge held there, the other axis following the aspect.
       {"setCameraArea(1300, 0, 1900, 600, 1);", PlanCameraRect(1300, 0, 1700, 300)},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.call);
      run("setCurrentCameraArea(100, 100, 500, 400);");
      run(row.call);
      const PlanCameraRect got = area(eval("getCurrentCameraArea();"));
      EXPECT_NEAR(got.minX, row.expected.minX, 0.01f);
      EXPECT_NEAR(got.minY, row.expected.minY, 0.01f);
      EXPECT_NEAR(got.maxX, row.expected.maxX, 0.01f);
      EXPECT_NEAR(got.maxY, row.expected.maxY, 0.01f);
   }
   // Not immediate: only the target moves, and the camera glides there.
   run("setCurrentCameraArea(100, 100, 500, 400); setCameraArea(200, 300, 600, 600, 0);");
   EXPECT_EQ(area(eval("getCurrentCameraArea();")).minX, 100.0f);
   EXPECT_EQ(area(eval("getTargetCameraArea();")).minX, 200.0f);
   EXPECT_TRUE(camera().moving);
   // In the editor the corners are used unchanged.
   run("$inEditor = 1; setCameraArea(-3000, -3000, 3000, 3000, 1);");
   EXPECT_EQ(area(eval("getCurrentCameraArea();")).minX, -3000.0f);
}

TEST_F(PlanningCameraMatchTest, CenteringSizesTheViewByItsModeAndTargetAreasAreUnclamped)
{
   addTrigger("gameZone", RectF(0, 0, 1000, 1000));
   // The view starts 400 x 300; the plan view is 800 x 600, so the aspect is 4 : 3.
   struct Row
   {
      const char* call;
      PlanCameraRect current;
      PlanCameraRect target;
   };
   const Row rows[] = {
       // Mode 0 or below keeps the view's own size.
       {"centerCameraOn(600, 500, 0, 999, true);", PlanCameraRect(400, 350, 800, 650),
        PlanCameraRect(400, 350, 800, 650)},
       {"centerCameraOn(600, 500, -1, 999, true);", PlanCameraRect(400, 350, 800, 650),
        PlanCameraRect(400, 350, 800, 650)},
       // Mode 1: the size is the width.
       {"centerCameraOn(600, 500, 1, 480, true);", PlanCameraRect(360, 320, 840, 680),
        PlanCameraRect(360, 320, 840, 680)},
       // Any other positive mode: the size is the height.
       {"centerCameraOn(600, 500, 2, 450, true);", PlanCameraRect(300, 275, 900, 725),
        PlanCameraRect(300, 275, 900, 725)},
       // Not immediate: only the target moves.
       {"centerCameraOn(600, 500, 1, 480);", PlanCameraRect(100, 100, 500, 400),
        PlanCameraRect(360, 320, 840, 680)},
       // A target area set directly is taken as given, even far beyond the game zone.
       {"setTargetCameraArea(3000, 3000, -3000, -3000);", PlanCameraRect(100, 100, 500, 400),
        PlanCameraRect(-3000, -3000, 3000, 3000)},
   };
   const auto expectArea = [](const PlanCameraRect& got, const PlanCameraRect& expected)
   {
      EXPECT_NEAR(got.minX, expected.minX, 0.01f);
      EXPECT_NEAR(got.minY, expected.minY, 0.01f);
      EXPECT_NEAR(got.maxX, expected.maxX, 0.01f);
      EXPECT_NEAR(got.maxY, expected.maxY, 0.01f);
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.call);
      run("setCurrentCameraArea(100, 100, 500, 400);");
      run(row.call);
      expectArea(area(eval("getCurrentCameraArea();")), row.current);
      expectArea(area(eval("getTargetCameraArea();")), row.target);
   }
}

TEST_F(PlanningCameraMatchTest, ACameraAreaNeedsAGameZoneTriggerAndAPlanView)
{
   run("setCurrentCameraArea(100, 100, 500, 400); setCameraArea(200, 300, 600, 600, 1);");
   EXPECT_EQ(area(eval("getCurrentCameraArea();")).minX, 100.0f);
   addTrigger("gameZone", RectF(0, 0, 1000, 1000));
   setPlanViewExtent(Point2F(0, 0));
   run("setCameraArea(200, 300, 600, 600, 1);");
   EXPECT_EQ(area(eval("getCurrentCameraArea();")).minX, 100.0f);
}

TEST_F(PlanningCameraMatchTest, WallEdgesFollowTheZoomOnlyWhenScaled)
{
   run("setCurrentCameraArea(100, 100, 1100, 850);");
   gScaleWallOutlineWidths = false;
   manager->updatePlanningCamera();
   run("setCurrentCameraArea(0, 0, 300, 225);");
   manager->updatePlanningCamera();
   EXPECT_EQ(manager->wallEdgeWidth(), -1.0f);

   gScaleWallOutlineWidths = true;
   run("setCurrentCameraArea(100, 100, 1100, 850);");
   manager->updatePlanningCamera();
   // (1000 - 200) / (4096 - 200) of the way from the minimum (2) to the maximum (0.5).
   EXPECT_NEAR(manager->wallEdgeWidth(), 2.0f + 800.0f / 3896.0f * (0.5f - 2.0f), 1e-4f);
}

TEST_F(PlanningCameraMatchTest, TheWallEdgeWidthReachesTheEdgeMaterialsAtHalf)
{
   // Stage 0 always takes half the width; stages 1 and 2 only where their ALM layers are on.
   run("new Material(DefaultWallLowEdgeMaterial_Fade2) { useALM[1] = true; lineWidth[2] = 7; };"
       "new Material(DefaultWallNormalEdgeMaterial) { useALM[2] = true; lineWidth[1] = 9; };");
   manager->setWallEdgeWidth(3.0f);
   struct Row
   {
      const char* field;
      const char* width;
   };
   const Row rows[] = {
       {"DefaultWallLowEdgeMaterial_Fade2.lineWidth[0]", "1.5"},
       {"DefaultWallLowEdgeMaterial_Fade2.lineWidth[1]", "1.5"},
       {"DefaultWallLowEdgeMaterial_Fade2.lineWidth[2]", "7"},
       {"DefaultWallNormalEdgeMaterial.lineWidth[0]", "1.5"},
       {"DefaultWallNormalEdgeMaterial.lineWidth[1]", "9"},
       {"DefaultWallNormalEdgeMaterial.lineWidth[2]", "1.5"},
   };
   for (const Row& row : rows)
      EXPECT_EQ(eval(std::string(row.field) + ";"), row.width) << row.field;

   // The same width again leaves the materials as they are.
   run("DefaultWallNormalEdgeMaterial.lineWidth[0] = 4;");
   manager->setWallEdgeWidth(3.0f);
   EXPECT_EQ(eval("DefaultWallNormalEdgeMaterial.lineWidth[0];"), "4");
   run("DefaultWallLowEdgeMaterial_Fade2.delete(); DefaultWallNormalEdgeMaterial.delete();");
}
TEST_F(PlanningCameraMatchTest, FramingTakesTheActiveTeamFirstAndSkipsTheDead)
{
   gameZone->setRect(RectF(0, 0, 4000, 4000));
   setPlanViewExtent(Point2F(600, 600));
   manager->activeTeam = 1;
   addSmallUnit(1, 2, Point2F(200, 200));
   addSmallUnit(2, 1, Point2F(100, 3900))->alive = false;
   addSmallUnit(3, 1, Point2F(3000, 3000));
   GamePlayer* hidden = addSmallUnit(4, 1, Point2F(3900, 100));
   hidden->setVisible(false);
   run("centerCameraOnLivingVisibleUnits();");
   const PlanCameraRect got = area(eval("getCurrentCameraArea();"));
   EXPECT_NEAR(got.minX, 2750.0f, 0.01f);
   EXPECT_NEAR(got.maxY, 3250.0f, 0.01f);
   EXPECT_NEAR(std::atof(eval("getPlanningCameraX();").c_str()), 3000.0, 0.01);
}

TEST_F(PlanningCameraMatchTest, TheUnusedPlanCameraSettersChangeNothing)
{
   run("setCurrentCameraArea(100, 100, 500, 400);");
   run("SetPlanFOVRange(10, 80); SetPlanStartCorners(\"1 2 3\", \"1 2 3\", \"1 2 3\", \"1 2 3\", \"0 0 1\");"
       "SetPlanEndCorners(\"1 2 3\", \"1 2 3\", \"1 2 3\", \"1 2 3\", \"0 0 1\");");
   const PlanCameraRect got = area(eval("getCurrentCameraArea();"));
   EXPECT_EQ(got.minX, 100.0f);
   EXPECT_EQ(got.maxY, 400.0f);
   EXPECT_EQ(camera().fieldOfView, 45.0f);
}

TEST_F(PlanningCameraMatchTest, CameraSignalsReachScriptsExceptAcrossLongJumps)
{
   run("$camLog = \"\"; function processCamEventDuringPlayback(%name, %pos, %off)"
       "{ $camLog = $camLog @ %name @ \"|\" @ %off @ \";\"; }");
   gUsePlanningCam = false;
   Vector<CameraSignalEvent> signals;
   CameraSignalEvent first;
   first.type = 0;
   first.x = 100;
   first.y = 200;
   signals.push_back(first);
   CameraSignalEvent second = first;
   second.type = 1;
   signals.push_back(second);
   const std::string expected = std::string(getCameraSignalName(0)) + "|1;" + getCameraSignalName(1) + "|1;";

   struct Row
   {
      F32 a;
      F32 b;
      bool raised;
   };
   const Row rows[] = {{0, 100, true}, {5000, 3300, true}, {0, 1801, false}, {4000, 1000, false}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.b);
      run("$camLog = \"\";");
      manager->lastBallOnGroundTime = 50.0f;
      manager->raiseCameraSignals(row.a, row.b, signals);
      EXPECT_EQ(eval("$camLog;"), row.raised ? expected : std::string());
      EXPECT_EQ(manager->lastBallOnGroundTime, row.raised ? 50.0f : -1.0f);
   }

   // The ball on the ground is raised once it lies more than 100 ms past the last time.
   manager->ballOnGround = true;
   manager->lastBallOnGroundTime = 50.0f;
   run("$camLog = \"\";");
   manager->raiseCameraSignals(100, 200, Vector<CameraSignalEvent>());
   EXPECT_EQ(eval("$camLog;"), "");
   manager->raiseCameraSignals(151, 200, Vector<CameraSignalEvent>());
   EXPECT_EQ(eval("$camLog;"), "Ball_On_Ground|1;");
   manager->ballOnGround = false;
}

// While the world editor is on, the per-frame update pans and scales the wall edges but leaves the
// glide and any pending zoom to the time the editor is off again.
TEST_F(PlanningCameraMatchTest, TheWorldEditorHoldsTheGlideAndThePendingZoom)
{
   addTrigger("gameZone", RectF(0, 0, 1000, 1000));
   manager->replicateEncounter();
   run("setCurrentCameraArea(100, 100, 500, 400); setCameraArea(200, 300, 600, 600, 0);");
   manager->pendingZoomFactor = -1.0f;
   SceneManager::setEditorEnabled(true);
   manager->updatePlanningCamera();
   EXPECT_EQ(area(eval("getCurrentCameraArea();")).minX, 100.0f);
   EXPECT_EQ(manager->pendingZoomFactor, -1.0f);
   SceneManager::setEditorEnabled(false);
   manager->updatePlanningCamera();
   EXPECT_GT(area(eval("getCurrentCameraArea();")).minX, 100.0f);
   // A factor that cannot be applied without a plan view on a canvas is dropped when negative.
   EXPECT_EQ(manager->pendingZoomFactor, 0.0f);
   manager->resetReplicatedEncounter();
}

// The frame advance places the planning camera's view every frame (the camera itself moves on the
// match tick), unless the camera controller holds the camera; a match without display places none.
TEST_F(PlanningCameraMatchTest, TheFrameAdvancePlacesThePlanningView)
{
   const bool planningCam = gUsePlanningCam;
   gUsePlanningCam = true;
   run("setCurrentCameraArea(400, 400, 600, 550);");
   manager->cameraShake = 0.0f;
   struct Row
   {
      const char* what;
      bool replicating;
      bool controllerHolds;
      bool placed;
   };
   const Row rows[] = {
       {"headless", false, false, false},
       {"the controller holds the camera", true, true, false},
       {"on screen", true, false, true},
   };
   F32 x = 100.0f;
   for (const Row& row : rows)
   {
      if (row.replicating && !manager->isReplicating())
         manager->replicateEncounter();
      gCamConControllingCamera = row.controllerHolds;
      manager->applyPlanningCameraView();
      const Point3F before = manager->matchFxDisplay()->cameraTransform.getPosition();
      x += 50.0f;
      camera().position.x = x;
      manager->advanceTime(0.016f);
      const Point3F at = manager->matchFxDisplay()->cameraTransform.getPosition();
      const Point3F expected = row.placed ? camera().worldPosition() : before;
      EXPECT_NEAR(at.x, expected.x, 1e-3f) << row.what;
      EXPECT_NEAR(at.y, expected.y, 1e-3f) << row.what;
   }
   gCamConControllingCamera = false;
   gUsePlanningCam = planningCam;
   manager->resetReplicatedEncounter();
}

// A script that moves and scales the drawn encounter takes the match camera along at once: the
// camera shows the same game point at its new drawn place without waiting for a planning tick.
TEST_F(PlanningCameraMatchTest, MovingTheDrawnEncounterMovesTheCameraAtOnce)
{
   manager->cameraShake = 0.0f;
   manager->applyPlanningCameraView();
   run("setEncounterRenderOffset(\"30 -20 0\", \"2 2 1\");");
   const Point3F at = manager->matchFxDisplay()->cameraTransform.getPosition();
   const Point3F expected = camera().worldPosition();
   run("setEncounterRenderOffset(\"0 0 0\", \"1 1 1\");");
   EXPECT_NEAR(at.x, expected.x, 1e-3f);
   EXPECT_NEAR(at.y, expected.y, 1e-3f);
   EXPECT_GT(std::fabs(at.x - camera().worldPosition().x), 1.0f);
}
