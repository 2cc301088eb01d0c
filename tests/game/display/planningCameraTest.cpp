// The planning camera's arithmetic on its own: limits to the game zone and the zoom range, the
// aspect step with its tolerance, the glide, zooming at a pixel, framing points, and the three
// modes (locked, unlocked, editing). The plan view and the zone are given as the match would.

#include "game/display/planningCamera.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class PlanningCameraTest : public SimTest::SimFixture
{
protected:
   /// A camera over the zone with a plan view of the pixel size, locked.
   PlanningCamera camera(const RectF& zone, F32 pixelsWide, F32 pixelsHigh,
                         PlanningCameraMode mode = PlanCamLocked)
   {
      PlanningCamera c;
      c.env.viewExtent = Point2F(pixelsWide, pixelsHigh);
      c.env.hasZone = true;
      c.env.zone = zone;
      c.env.hasGameZoneTrigger = true;
      c.env.mode = mode;
      return c;
   }
   static void expectRect(const PlanCameraRect& r, F32 x0, F32 y0, F32 x1, F32 y1, F32 tolerance = 0.05f)
   {
      EXPECT_NEAR(r.minX, x0, tolerance);
      EXPECT_NEAR(r.minY, y0, tolerance);
      EXPECT_NEAR(r.maxX, x1, tolerance);
      EXPECT_NEAR(r.maxY, y1, tolerance);
   }
   const RectF kWideOpen = RectF(0, 0, 20000, 20000);
};
} // namespace

TEST_F(PlanningCameraTest, AnAreaLargerThanTheZoneShowsTheWholeZone)
{
   PlanningCamera c = camera(RectF(0, 0, 4000, 3000), 800, 600);
   c.setRect(Point2F(0, 0), Point2F(10000, 10000));
   expectRect(c.view, 0, 0, 4000, 3000);
   expectRect(c.target, 0, 0, 10000, 10000);
   EXPECT_FLOAT_EQ(c.position.x, 2000.0f);
   EXPECT_FLOAT_EQ(c.position.y, 1500.0f);
   EXPECT_NEAR(c.height, 3000.0f * 1.2071068f, 0.01f);
   EXPECT_FLOAT_EQ(c.zoom, c.height);
   EXPECT_FALSE(c.moving);
}

TEST_F(PlanningCameraTest, TheAspectStepWidensOnlyBeyondItsTolerance)
{
   // A 16:9 plan view: a view within 30 units of the aspect is left as it is.
   struct Row
   {
      F32 height;
      F32 expectedWidth;
   };
   const Row rows[] = {
       {1000.0f, 1777.78f}, // difference 777.8
       {580.0f, 1031.11f},  // difference 31.1: adjusted
       {570.0f, 1000.0f},   // difference 13.3: kept
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.height);
      PlanningCamera c = camera(kWideOpen, 1600, 900);
      c.setRect(Point2F(5000, 5000), Point2F(6000, 5000 + row.height));
      EXPECT_NEAR(c.view.width(), row.expectedWidth, 0.05f);
      EXPECT_NEAR(c.view.height(), row.height, 0.01f);
      EXPECT_NEAR(c.view.centre().x, 5500.0f, 0.01f);
   }
}

TEST_F(PlanningCameraTest, TheGlideMovesTheLargestEdgeFortyUnitsAStep)
{
   PlanningCamera c = camera(kWideOpen, 1600, 900);
   c.setRect(Point2F(5000, 5000), Point2F(6600, 5900));
   c.target = PlanCameraRect(5100, 5000, 6700, 5900);
   c.moving = true;
   const F32 leftAfter[] = {60.0f, 20.0f, 0.0f};
   for (F32 left : leftAfter)
   {
      c.stepTowardTarget();
      EXPECT_NEAR(c.target.minX - c.view.minX, left, 0.01f);
      EXPECT_NEAR(c.target.maxX - c.view.maxX, left, 0.01f);
      EXPECT_FLOAT_EQ(c.view.minY, 5000.0f);
   }
   EXPECT_FALSE(c.moving);
   // Resting: a step changes nothing, not even through the limits.
   c.view = PlanCameraRect(-500, -500, 100, 100);
   c.stepTowardTarget();
   expectRect(c.view, -500, -500, 100, 100);
}

TEST_F(PlanningCameraTest, ZoomingKeepsThePointUnderThePixelAndStopsAtTheFloor)
{
   struct Row
   {
      F32 width;
      F32 factor;
      F32 expectedWidth;
   };
   const Row rows[] = {
       {400.0f, 1.25f, 320.0f},
       {240.0f, 1.25f, 200.0f}, // 192 would be below the floor
       {400.0f, 0.8f, 500.0f},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.width);
      PlanningCamera c = camera(kWideOpen, 800, 600);
      c.setRect(Point2F(1000, 1000), Point2F(1000 + row.width, 1000 + row.width * 0.75f));
      // The pixel at the right edge: the view's right edge stays where it is.
      c.zoomAt(Point2F(800, 0), row.factor, false);
      EXPECT_TRUE(c.moving);
      EXPECT_NEAR(c.target.width(), row.expectedWidth, 0.01f);
      EXPECT_NEAR(c.target.height(), row.expectedWidth * 0.75f, 0.01f);
      EXPECT_NEAR(c.target.maxX, 1000 + row.width, 0.01f);
      EXPECT_NEAR(Con::readFloatVariable("gCameraZLevel", 0), row.expectedWidth, 0.01f);
   }
   // Immediate: the view itself, no glide.
   PlanningCamera c = camera(kWideOpen, 800, 600);
   c.setRect(Point2F(1000, 1000), Point2F(1400, 1300));
   c.zoomAt(Point2F(0, 0), 2.0f, true);
   EXPECT_FALSE(c.moving);
   expectRect(c.view, 1000, 1000, 1200, 1150);
}

TEST_F(PlanningCameraTest, ZoomingNeedsAGameZoneTriggerAndAPlanView)
{
   PlanningCamera noTrigger = camera(kWideOpen, 800, 600);
   noTrigger.env.hasGameZoneTrigger = false;
   noTrigger.setRect(Point2F(1000, 1000), Point2F(1400, 1300));
   noTrigger.zoomAt(Point2F(0, 0), 1.25f, true);
   expectRect(noTrigger.view, 1000, 1000, 1400, 1300);

   PlanningCamera noView = camera(kWideOpen, 0, 0);
   noView.setRect(Point2F(1000, 1000), Point2F(1400, 1400));
   noView.zoomAt(Point2F(10, 10), 1.25f, true);
   noView.moveCameraByPixels(50, 50);
   expectRect(noView.view, 1000, 1000, 1400, 1400);
}

TEST_F(PlanningCameraTest, AnEmptyPlanViewReadsAsAspectOne)
{
   PlanningCamera c = camera(kWideOpen, 0, 0);
   c.setRect(Point2F(1000, 1000), Point2F(1800, 1200));
   // Aspect 1: the height grows to the width.
   EXPECT_NEAR(c.view.width(), 800.0f, 0.01f);
   EXPECT_NEAR(c.view.height(), 800.0f, 0.01f);
   c.setFromPosition();
   EXPECT_NEAR(c.view.height(), 800.0f, 0.01f);
}

TEST_F(PlanningCameraTest, FramingKeepsTheFirstPointsThatFit)
{
   PlanningCamera c = camera(kWideOpen, 600, 600);
   Vector<Point2F> points;
   points.push_back(Point2F(1000, 1000));
   points.push_back(Point2F(3000, 1000));
   c.centreOnPoints(points);
   expectRect(c.view, 750, 750, 1250, 1250);
   EXPECT_FALSE(c.moving);

   // Three that fit: their box plus 250 on each side.
   points.clear();
   points.push_back(Point2F(1000, 1000));
   points.push_back(Point2F(1600, 1300));
   points.push_back(Point2F(1200, 1600));
   c.centreOnPoints(points);
   expectRect(c.view, 750, 750, 1850, 1850);

   // None: the zone's corners.
   PlanningCamera zoneOnly = camera(RectF(0, 0, 1000, 1000), 600, 600);
   zoneOnly.centreOnPoints(Vector<Point2F>());
   expectRect(zoneOnly.view, 0, 0, 1000, 1000);
}

TEST_F(PlanningCameraTest, TheModesSetHowFarTheViewMayGo)
{
   const RectF zone(0, 0, 1000, 1000);
   struct Row
   {
      PlanningCameraMode mode;
      PlanCameraRect expected;
   };
   // A view of 800 x 800 asked for beyond the zone's top-left corner.
   const Row rows[] = {
       {PlanCamLocked, PlanCameraRect(0, 0, 800, 800)},
       {PlanCamUnlocked, PlanCameraRect(-900, -900, -100, -100)},
       {PlanCamEditing, PlanCameraRect(-900, -900, -100, -100)},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.mode);
      PlanningCamera c = camera(zone, 600, 600, row.mode);
      c.setRect(Point2F(-900, -900), Point2F(-100, -100));
      expectRect(c.view, row.expected.minX, row.expected.minY, row.expected.maxX, row.expected.maxY);
      EXPECT_NEAR(c.position.x, c.view.centre().x, 0.01f);
   }
   // Unlocked: beyond one zone size the view is shifted back.
   PlanningCamera unlocked = camera(zone, 600, 600, PlanCamUnlocked);
   unlocked.setRect(Point2F(-1500, -1500), Point2F(-700, -700));
   expectRect(unlocked.view, -1000, -1000, -200, -200);
}

TEST_F(PlanningCameraTest, TheZoomLimitIsThreeTimesWiderUnlocked)
{
   const RectF huge(0, 0, 100000, 100000);
   struct Row
   {
      PlanningCameraMode mode;
      F32 asked;
      F32 expectedWidth;
   };
   const Row rows[] = {
       {PlanCamLocked, 10000.0f, 4096.0f},
       {PlanCamUnlocked, 10000.0f, 10000.0f},
       {PlanCamUnlocked, 13000.0f, 12288.0f},
       {PlanCamEditing, 13000.0f, 13000.0f},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.asked);
      PlanningCamera c = camera(huge, 600, 600, row.mode);
      c.setRect(Point2F(50000, 50000), Point2F(50000 + row.asked, 50000 + row.asked));
      EXPECT_NEAR(c.view.width(), row.expectedWidth, 0.01f);
      c.setTarget(Point2F(50000, 50000), Point2F(50000 + row.asked, 50000 + row.asked));
      EXPECT_NEAR(c.target.width(), row.mode == PlanCamEditing ? row.asked : row.expectedWidth, 0.01f);
   }
}

TEST_F(PlanningCameraTest, WithoutAZoneNothingIsLimited)
{
   PlanningCamera c = camera(RectF(), 600, 600);
   c.env.hasZone = false;
   c.position = Point2F(7, 7);
   c.setRect(Point2F(-5000, -5000), Point2F(9000, 100));
   expectRect(c.view, -5000, -5000, 9000, 100);
   // Not even the position follows.
   EXPECT_FLOAT_EQ(c.position.x, 7.0f);
}

TEST_F(PlanningCameraTest, AZoomSetIsTakenBackFromTheViewWhereverItIsLimited)
{
   // With a zone every constrain writes the zoom from the view again, in each mode.
   for (PlanningCameraMode mode : {PlanCamLocked, PlanCamUnlocked, PlanCamEditing})
   {
      SCOPED_TRACE(int(mode));
      PlanningCamera c = camera(kWideOpen, 800, 600, mode);
      c.setRect(Point2F(1000, 1000), Point2F(1800, 1600));
      c.setZoom(150.0f);
      EXPECT_NEAR(c.zoom, 600.0f * PlanningCamera::kHeightFactor, 0.01f);
      expectRect(c.view, 1000, 1000, 1800, 1600);
   }
   // Without one the zoom stays, and a view made from the position takes its height from it: 150
   // is 124 units high, widened to the smallest width of 200.
   PlanningCamera c = camera(RectF(), 800, 600);
   c.env.hasZone = false;
   c.position = Point2F(500, 500);
   c.height = c.zoom = 150.0f;
   c.setZoom(150.0f);
   EXPECT_FLOAT_EQ(c.zoom, 150.0f);
   c.setFromPosition();
   expectRect(c.view, 400, 425, 600, 575);
   EXPECT_FLOAT_EQ(c.zoom, 150.0f);
}

TEST_F(PlanningCameraTest, PixelMovesAndCentringKeepTheViewsSize)
{
   PlanningCamera c = camera(kWideOpen, 800, 600);
   c.setRect(Point2F(1000, 1000), Point2F(1400, 1300));
   c.moveCameraByPixels(200, -300);
   expectRect(c.view, 1100, 850, 1500, 1150);
   expectRect(c.target, 1100, 850, 1500, 1150);
   c.centreOn(5000, 6000);
   expectRect(c.view, 4800, 5850, 5200, 6150);
   c.moveBy(20, -20);
   expectRect(c.view, 4820, 5830, 5220, 6130);
   // setFromPosition: the view height from the camera height.
   c.height = 600.0f * PlanningCamera::kHeightFactor;
   c.setFromPosition();
   EXPECT_NEAR(c.view.height(), 600.0f, 0.01f);
   EXPECT_NEAR(c.view.width(), 800.0f, 0.01f);
}

TEST_F(PlanningCameraTest, AViewIsRebuiltFromThePositionAndHeight)
{
   // A 4:3 plan view over a wide zone, the camera at (1500, 400): the view's height comes from the
   // camera's height, its width from the plan view's aspect, with a floor of 200 units wide.
   const struct
   {
      F32 height;
      F32 x0, y0, x1, y1;
      const char* what;
   } rows[] = {
       {760.0f * 1.2071068f, 993.33f, 20, 2006.67f, 780, "the width follows the plan view"},
       {75.0f * 1.2071068f, 1400, 325, 1600, 475, "too narrow: 200 wide at the plan view's shape"},
   };
   for (const auto& row : rows)
   {
      PlanningCamera c = camera(kWideOpen, 640, 480);
      c.view = c.target = PlanCameraRect(0, 0, 10, 10);
      c.position.set(1500, 400);
      c.height = row.height;
      c.setFromPosition();
      expectRect(c.view, row.x0, row.y0, row.x1, row.y1, 0.02f);
      expectRect(c.target, row.x0, row.y0, row.x1, row.y1, 0.02f);
      EXPECT_NEAR(c.position.x, 1500.0f, 0.01f) << row.what;
      EXPECT_NEAR(c.height, (row.y1 - row.y0) * 1.2071068f, 0.05f) << row.what;
      EXPECT_EQ(c.zoom, c.height) << row.what;
   }
}

TEST_F(PlanningCameraTest, WithoutAMatchTheFunctionsGiveZeroAndDoNothing)
{
   ASSERT_EQ(DedavudeZozoroz::instance(), nullptr);
   const char* const calls[][2] = {
       {"getPlanningCameraX()", "0"},       {"getPlanningCameraZoom()", "0"},
       {"getPlanningCameraCenterY()", "0"}, {"GetPlanCameraPosition()", "0 0 0"},
       {"GetPlanCameraTarget()", "0 0 0"},  {"getCurrentCameraArea()", ""},
       {"getTargetCameraArea()", ""},
   };
   for (const auto& call : calls)
      EXPECT_EQ(Con::evaluateScript((std::string("return ") + call[0] + ";").c_str()), std::string(call[1]))
          << call[0];
   // The setters find no camera and change nothing.
   Con::evaluateScript("setPlanningCameraXY(5, 5); moveCamera(1, 1); centerCameraOnLivingVisibleUnits();"
                       "setCameraArea(0, 0, 10, 10, 1); ztcZoom(1.25);");
}

namespace
{
class PlanningCameraModeTest : public GameTest::ManagerFixture
{
protected:
   void TearDown() override
   {
      gcmLockCameraToGameZone = mLock;
      gTempDisableLockCamera = mTempDisable;
      ManagerFixture::TearDown();
   }
   const bool mLock = gcmLockCameraToGameZone;
   const bool mTempDisable = gTempDisableLockCamera;
};
} // namespace

TEST_F(PlanningCameraModeTest, TheEditorAndTheLockSwitchesPickTheMode)
{
   const struct
   {
      bool editor, igcEditor, lock, tempDisable;
      PlanningCameraMode mode;
   } rows[] = {
       {false, false, true, false, PlanCamLocked},    {false, false, true, true, PlanCamUnlocked},
       {false, false, false, false, PlanCamUnlocked}, {true, false, true, false, PlanCamEditing},
       {true, true, true, false, PlanCamLocked},      {true, true, false, false, PlanCamUnlocked},
   };
   for (const auto& row : rows)
   {
      if (row.editor)
         manager->startEditor();
      else
         manager->stopEditor();
      manager->igcEditor = row.igcEditor;
      gcmLockCameraToGameZone = row.lock;
      gTempDisableLockCamera = row.tempDisable;
      EXPECT_EQ(manager->planningCamera().env.mode, row.mode)
          << row.editor << row.igcEditor << row.lock << row.tempDisable;
   }
   manager->stopEditor();
}
