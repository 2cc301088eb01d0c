// The minimap's view without a device: the mapping between game points and the control's pixels
// for wide and tall zones, fitting the control into a box, the test zone, the "mmFT" override,
// clicks in the margin and on the zone's edge moving the planning camera, and the area trigger
// dropped once its trigger is gone, and the zone box queued in green while debugging.

#include "game/planning/guiMinimapCtrl.h"

#include "console/scriptObjectTestSupport.h"
#include "console/scriptTestSupport.h"
#include "game/display/planningCamera.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "gfx/sim/debugDrawer.h"
#include "materials/material.h"
#include "materials/materialManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Checks the minimap control against a real match manager, turn state, encounter and game zone,
// with no device behind them. Most tests drive the control through its script methods by way of
// call(), then read the result from its C++ accessors. SetUp supplies a 400 x 200 zone at the
// origin and a 300 x 200 pixel control, but does not initialise it, so a test first calls
// initialise(), testGZ() or fitInBox(). The script callback onInitialize counts successful
// initialisations in $inits, which lets a test tell a refused call from a repeated one.
class GuiMinimapCtrlTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      eval("new GuiControlProfile(GuiDefaultProfile); new GuiControlProfile(GuiTooltipProfile);"
           "$inits = 0; function GuiMinimapCtrl::onInitialize(%this) { $inits++; }");
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
      state = new TurnState();
      manager->setTurnState(state);
      encounter = new Encounter();
      manager->setEncounter(encounter);
      zone.reset(new GameTrigger("gameZone", RectF(0.0f, 0.0f, 400.0f, 200.0f)));
      manager->setGameZoneTrigger(zone.get());
      // Console variables are global to the process, so the override is cleared here and again in
      // TearDown; a leftover value would replace the computed extents in another test.
      Con::writeVariable("mmFT", "");
      minimap = makeMinimap(300, 200);
   }
   void TearDown() override
   {
      Con::writeVariable("mmFT", "");
      // The control goes while the manager and zone still exist. The manager's pointers are then
      // cleared before it is deleted, because the fixture's own members are released only after
      // TearDown.
      if (minimap && !minimap->isDeleted())
         minimap->deleteObject();
      manager->setGameZoneTrigger(nullptr);
      manager->setEncounter(nullptr);
      manager->setTurnState(nullptr);
      manager->deleteObject();
      ScriptFixture::TearDown();
   }
   GuiMinimapCtrl* makeMinimap(S32 width, S32 height)
   {
      GuiMinimapCtrl* control = new GuiMinimapCtrl();
      // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot
      // compile in a function that returns a pointer.
      EXPECT_TRUE(control->registerWithSim());
      control->setBounds(RectI(0, 0, width, height));
      return control;
   }
   // The method text carries its own parentheses and arguments: for object 1234, "testGZ(1)" is
   // evaluated as "return 1234.testGZ(1);".
   std::string call(const std::string& method)
   {
      return eval(("return " + std::to_string(minimap->getId()) + "." + method + ";").c_str());
   }
   static int inits() { return std::atoi(Con::readVariable("$inits")); }

   DedavudeZozoroz* manager = nullptr;
   StrongRefPtr<TurnState> state;
   StrongRefPtr<Encounter> encounter;
   // Owned here; the manager is handed only the raw pointer.
   std::unique_ptr<GameTrigger> zone;
   GuiMinimapCtrl* minimap = nullptr;
};

struct MapRow
{
   Point2F game;
   Point2F pixel;
};

// Checks both directions. The way back starts from the pixel just computed, not from the rounded
// expectation in the row, so the second tolerance covers only the round trip's own error.
void expectMapping(GuiMinimapCtrl* minimap, const std::vector<MapRow>& rows, const char* context)
{
   for (const MapRow& row : rows)
   {
      const Point2F pixel = minimap->gameToMinimap(row.game);
      EXPECT_NEAR(pixel.x, row.pixel.x, 0.01f) << context << " " << row.game.x << "," << row.game.y;
      EXPECT_NEAR(pixel.y, row.pixel.y, 0.01f) << context << " " << row.game.x << "," << row.game.y;
      const Point2F back = minimap->minimapToGame(pixel);
      EXPECT_NEAR(back.x, row.game.x, 0.05f) << context;
      EXPECT_NEAR(back.y, row.game.y, 0.05f) << context;
   }
}

TEST_F(GuiMinimapCtrlTest, AWideZoneFillsTheWidthWithSquarePixels)
{
   call("initialise()");
   EXPECT_TRUE(minimap->isWide());
   EXPECT_EQ(inits(), 1);
   // Half extents: 400 / 20 + 1.5 = 21.5 across; 21.5 x 200 / 300 up and down.
   EXPECT_NEAR(minimap->halfExtents().x, 21.5f, 1e-4f);
   EXPECT_NEAR(minimap->halfExtents().y, 21.5f * 200.0f / 300.0f, 1e-4f);
   // Ten game units make one world unit, so the view is 43 world units wide and 28.6667 high,
   // about 6.98 pixels per world unit on both axes. The zone's corner (0, 0) lies 20 and 10 world
   // units from the centre and lands near pixel (10.47, 30.23).
   expectMapping(minimap,
                 {{{200.0f, 100.0f}, {150.0f, 100.0f}},
                  {{0.0f, 0.0f}, {300.0f * (0.5f - 20.0f / 43.0f), 200.0f * (0.5f - 10.0f / 28.6667f)}},
                  {{400.0f, 200.0f}, {300.0f * (0.5f + 20.0f / 43.0f), 200.0f * (0.5f + 10.0f / 28.6667f)}},
                  {{100.0f, 150.0f}, {150.0f - 10.0f / 43.0f * 300.0f, 100.0f + 5.0f / 28.6667f * 200.0f}}},
                 "wide");
   EXPECT_STREQ(Con::readVariable("minimapWidth"), "300");
}

TEST_F(GuiMinimapCtrlTest, ATallZoneFillsTheHeight)
{
   // testGZ both replaces the zone's rectangle and initialises the control, so no separate
   // initialise() is needed.
   call("testGZ(1)");
   EXPECT_FALSE(minimap->isWide());
   EXPECT_NEAR(minimap->halfExtents().y, 21.5f, 1e-4f);
   // The height now decides: 400 / 20 + 1.5 = 21.5, and the width follows from the control's 300 /
   // 200 shape, giving 32.25.
   EXPECT_NEAR(minimap->halfExtents().x, 21.5f * 1.5f, 1e-4f);
   // The zone is now (-100, -100) 200 x 400: its top and bottom edges sit 1.5 world units inside.
   expectMapping(minimap,
                 {{{0.0f, 100.0f}, {150.0f, 100.0f}},
                  {{-100.0f, -100.0f}, {150.0f - 10.0f / 64.5f * 300.0f, 100.0f - 20.0f / 43.0f * 200.0f}},
                  {{100.0f, 300.0f}, {150.0f + 10.0f / 64.5f * 300.0f, 100.0f + 20.0f / 43.0f * 200.0f}}},
                 "tall");
}

TEST_F(GuiMinimapCtrlTest, TestZoneValues)
{
   struct Row
   {
      const char* value;
      RectF rect;
   };
   // The argument is read as a boolean: "true" counts in either case, "nan" counts as set, and
   // other text such as "abc" counts as unset.
   const Row rows[] = {{"0", RectF(-100, -100, 400, 200)},    {"1", RectF(-100, -100, 200, 400)},
                       {"true", RectF(-100, -100, 200, 400)}, {"TRUE", RectF(-100, -100, 200, 400)},
                       {"nan", RectF(-100, -100, 200, 400)},  {"abc", RectF(-100, -100, 400, 200)}};
   int expectedInits = 0;
   for (const Row& row : rows)
   {
      // The value is quoted so that it reaches the method as text and the method's own conversion
      // is what gets tested.
      call(std::string("testGZ(\"") + row.value + "\")");
      EXPECT_EQ(zone->rect, row.rect) << row.value;
      // Rows that give the same rectangle as the one before still initialise again.
      EXPECT_EQ(inits(), ++expectedInits) << "initialised after " << row.value;
   }
}

TEST_F(GuiMinimapCtrlTest, FitInBoxCentresTheZone)
{
   struct Row
   {
      RectF zone;
      const char* box;
      RectI bounds;
   };
   // The zone is scaled to the largest size that keeps its shape, then centred. For 400 x 200 in a
   // 300 box the scale is 0.75, giving 300 x 150 with (300 - 150) / 2 = 75 above. The last row
   // shows that a number with trailing letters is read up to the letters.
   const Row rows[] = {{RectF(0, 0, 200, 400), "400, 400", RectI(100, 0, 200, 400)},
                       {RectF(0, 0, 400, 200), "300, 300", RectI(0, 75, 300, 150)},
                       {RectF(0, 0, 400, 200), "\"400abc\", 200", RectI(0, 0, 400, 200)}};
   for (const Row& row : rows)
   {
      zone->setRect(row.zone);
      call(std::string("fitInBox(") + row.box + ")");
      EXPECT_EQ(minimap->getBounds(), row.bounds) << row.box;
   }
   const RectI before = minimap->getBounds();
   const int initsBefore = inits();
   zone->setRect(RectF(0, 0, 0, 0));
   call("fitInBox(400, 400)");
   EXPECT_EQ(minimap->getBounds(), before) << "a zone without size is not fitted";
   EXPECT_EQ(inits(), initsBefore);
}

TEST_F(GuiMinimapCtrlTest, NothingWithoutAGameZone)
{
   // Only the manager's pointer is cleared; the fixture still owns the trigger.
   manager->setGameZoneTrigger(nullptr);
   call("initialise()");
   call("testGZ(0)");
   call("fitInBox(10, 10)");
   EXPECT_EQ(inits(), 0);
   ViewQuery query;
   EXPECT_FALSE(minimap->queryCamera(&query));
   EXPECT_EQ(minimap->areaTrigger(), nullptr);
}

TEST_F(GuiMinimapCtrlTest, TheFixedExtentOverridesOnlyWhenPositive)
{
   call("initialise()");
   // The computed half height, 14.3333, is what each rejected override must return to.
   const F32 computed = minimap->halfExtents().y;
   struct Row
   {
      const char* value;
      F32 expected;
   };
   // The order matters: "0" directly after "5" proves that the override does not overwrite the
   // computed extent. "inf" is positive but is still refused.
   const Row rows[] = {{"5", 5.0f},       {"0", computed},   {"-3", computed},
                       {"abc", computed}, {"inf", computed}, {"", computed}};
   for (const Row& row : rows)
   {
      Con::writeVariable("mmFT", row.value);
      ViewQuery query;
      // The variable is read on each camera query, so a change takes effect without initialising
      // again.
      ASSERT_TRUE(minimap->queryCamera(&query));
      EXPECT_FLOAT_EQ(minimap->halfExtents().y, row.expected) << row.value;
      EXPECT_FLOAT_EQ(minimap->halfExtents().x, row.expected * 1.5f) << "square pixels: " << row.value;
      EXPECT_TRUE(query.ortho);
      EXPECT_TRUE(std::isfinite(query.cameraMatrix.getPosition().z));
   }
}

TEST_F(GuiMinimapCtrlTest, ClicksOnTheZoneMoveThePlanningCameraAndTheMarginDoesNot)
{
   // 430 x 215 pixels: the zone's left and right edges fall on the whole pixels 15 and 415.
   minimap->setBounds(RectI(0, 0, 430, 215));
   call("initialise()");
   PlanningCamera& camera = manager->planningCamera();
   camera.setRect(Point2F(0.0f, 0.0f), Point2F(100.0f, 50.0f));
   // A copy, so the later comparison is with the view as it was before the click.
   const PlanCameraRect start = camera.view;
   GuiInputEvent event;
   event.mousePoint.set(14, 100);
   minimap->onMouseDown(event);
   EXPECT_EQ(camera.view.minX, start.minX) << "a click in the margin";
   minimap->onMouseUp(event);

   // Pixel 15 maps to game x 0, which still counts as on the zone. The camera centres there even
   // though half of its 100 units then lie outside.
   event.mousePoint.set(15, 100);
   minimap->onMouseDown(event);
   EXPECT_NEAR(camera.view.centre().x, 0.0f, 0.05f) << "a click on the edge";
   EXPECT_NEAR(camera.view.width(), 100.0f, 1e-3f) << "the camera keeps its size";
   event.mousePoint.set(215, 107);
   minimap->onMouseDragged(event);
   EXPECT_NEAR(camera.view.centre().x, 200.0f, 0.5f) << "dragging follows";
   minimap->onMouseUp(event);
   // Pixel 320 would centre the camera on 305 if the press were still held.
   event.mousePoint.set(320, 107);
   minimap->onMouseDragged(event);
   EXPECT_NEAR(camera.view.centre().x, 200.0f, 0.5f) << "no drag after the release";
}

TEST_F(GuiMinimapCtrlTest, TheAreaTriggerIsDroppedWithItsTriggerAndByUninitialise)
{
   // A trigger of this name is preferred to the game zone as the area trigger.
   GameTrigger* combined = new GameTrigger("overallCombined", RectF(0, 0, 400, 200));
   encounter->triggers.push_back(combined);
   call("initialise()");
   EXPECT_EQ(minimap->areaTrigger(), combined);
   EXPECT_TRUE(combined->effectFlag && combined->effectAltFlag);
   // Taken off the encounter's list before the delete, so that the list never holds a dangling
   // pointer.
   encounter->triggers.pop_back();
   delete combined;
   EXPECT_EQ(minimap->areaTrigger(), nullptr) << "a deleted trigger is never used";

   call("initialise()");
   EXPECT_EQ(minimap->areaTrigger(), zone.get()) << "without an overall zone the game zone serves";
   call("uninitialise()");
   EXPECT_EQ(minimap->areaTrigger(), nullptr);
}

TEST(GuiMinimapCtrlSizes, TargetsArePowersOfTwo)
{
   // Exact powers stay as they are, zero stays zero, and 8193 shows that the result is not capped
   // at 8192.
   const std::pair<S32, S32> rows[] = {{300, 512}, {200, 256}, {256, 256}, {1, 1}, {0, 0}, {8193, 16384}};
   for (const auto& row : rows)
      EXPECT_EQ(GuiMinimapCtrl::nextPowerOfTwo(row.first), row.second) << row.first;
}

// The team materials and the overlays drop an instance's minimap variant by the published hook
// type name when they give it new uniforms, so the next minimap draw rebuilds it with them.
TEST(GuiMinimapCtrlHook, TheMinimapVariantIsDroppedByItsTypeName)
{
   MaterialManager::createGlobal();
   {
      Material plain;
      MatInstance instance(plain);
      MinimapMaterialHook::resolve(&instance);
      ASSERT_NE(instance.findHook(MinimapMaterialHook::type()), nullptr);
      // The id is built afresh from the text, so this fails if the hook's published name changes.
      instance.dropHook(MatHookTypeId("MiniMap"));
      EXPECT_EQ(instance.findHook(MinimapMaterialHook::type()), nullptr);
   }
   MaterialManager::destroyGlobal();
}
} // namespace

TEST_F(GuiMinimapCtrlTest, TheCameraQueryQueuesTheZoneBoxOnlyWhileDebugging)
{
   // Walks the drawer's list from the newest primitive and counts pure green lines. The test
   // compares counts before and after the query, so lines queued earlier do not matter.
   auto greenLines = []
   {
      int count = 0;
      for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p; p = p->next)
         count += p->kind == DebugDrawer::Line && p->color == ColorF(0, 1, 0, 1) ? 1 : 0;
      return count;
   };
   call("initialise()");
   for (bool debug : {false, true})
   {
      eval(debug ? "$GuiMinimapCtrl::debugRender = 1;" : "$GuiMinimapCtrl::debugRender = 0;");
      const int before = greenLines();
      ViewQuery query;
      ASSERT_TRUE(minimap->queryCamera(&query));
      // The zone is flat, so the box is the centre's 500 on every side: twelve edges.
      EXPECT_EQ(greenLines() - before, debug ? 12 : 0) << (debug ? "on" : "off");
      if (debug)
      {
         // The newest primitive is the last edge queued, one of the verticals: 500 above and 500
         // below the centre.
         const DebugDrawer::DebugPrimitive* edge = DebugDrawer::instance()->newest();
         EXPECT_NEAR(std::fabs(edge->a.z - edge->b.z), 1000.0f, 1e-2f) << "a vertical edge 1000 long";
      }
   }
   // The flag is static and the loop ends with it on, so it is put back for later tests.
   GuiMinimapCtrl::smDebugRender = false;
}

TEST_F(GuiMinimapCtrlTest, TheHostsExportsNeedAStartedEngine)
{
   ConsoleTest::expectExportPrototypes({
       {"fnGuiMinimapCtrl_resetTarget", "virtual void resetTarget()"},
       {"fnGuiMinimapCtrl_create", "GuiMinimapCtrl* create()"},
   });
   EXPECT_STREQ(ConsoleTest::findExport("fnGuiMinimapCtrl_create")->docString(),
                "Create a new GuiMinimapCtrl instance.");
   // The export's address carries no type, so this signature must match the exported function
   // exactly; the cast checks nothing.
   typedef void (*ResetTarget)(EngineArgRecord<GuiMinimapCtrl*>);
   ResetTarget resetTarget = ResetTarget(ConsoleTest::findExport("fnGuiMinimapCtrl_resetTarget")->address());
   // Starts capturing before the call, whose only visible result here is the logged error.
   ConsoleTest::LevelCapture capture;
   resetTarget({minimap});
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "EngineAPI: Engine not initialized when calling GuiMinimapCtrl::resetTarget"));
}
