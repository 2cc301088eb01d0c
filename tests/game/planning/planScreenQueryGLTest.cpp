// The screen-position queries of the planning screen on OpenGL: units stand where red cubes stand on
// the level, the plan view "PlanGui" draws them from the planning camera, and the positions the
// queries answer are where the cubes show in the frame, also with the view away from the canvas's
// origin.

#include "console/simSet.h"
#include "core/strings/internTable.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/planning/guiPlanCtrl.h"
#include "game/world/gamePlayer.h"
#include "gameObjects/tsStatic.h"
#include "gui/game/clientSceneTestSupport.h"
#include "gui/game/gameViewTestSupport.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace PlanScreenQueryGLTest
{
class PlanScreenQueryGL : public GameViewTest::GameViewFixture
{
protected:
   void afterCanvas() override
   {
      mScene.setUp();
      GameViewTest::ClientScene::addMaterial("QueryRed", "cubeMat", ColorF(1.0f, 0.0f, 0.0f, 1.0f), true);
      std::ofstream(gameFile("shapes/cube.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
      state = new TurnState();
      manager->setTurnState(state);
      gameZone = std::make_unique<GameTrigger>("gameZone", RectF(0, 0, 2000, 2000));
      manager->setGameZoneTrigger(gameZone.get());
   }
   void TearDown() override
   {
      if (GuiControl* screen = named<GuiControl>("Screen"))
         screen->deleteObject();
      if (manager)
      {
         manager->setGameZoneTrigger(nullptr);
         manager->setTurnState(nullptr);
         manager->deleteObject();
      }
      state = nullptr;
      gameZone.reset();
      GameViewTest::GameViewFixture::TearDown();
      mScene.tearDown();
   }
   /// A unit at the game point with a red cube 6 units wide where the level shows it.
   void unitWithCube(S32 id, const Point2F& at)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      unit->team = 1;
      unit->setRect(RectF(0, 0, 16, 16));
      unit->setPosition(at);
      state->addUnit(unit);
      auto* cube = new TSStatic();
      cube->storeFieldValue(gInternTable->intern("shapeName"), nullptr, "shapes/cube.dts");
      cube->setScale(Point3F(6.0f, 6.0f, 6.0f));
      ASSERT_TRUE(cube->registerWithSim());
      Sim::rootGroup()->addObject(cube);
      cube->setTransform(MatrixF(EulerAnglesF(0, 0, 0), gameToWorldCoordFrom2D(at, true)));
   }
   /// The plan view at the position given, 400 x 300, drawn from the planning camera over the
   /// game rectangle (600, 700) to (1400, 1300).
   void showPlanView(const char* position)
   {
      show(std::string("new GuiPlanCtrl(PlanGui) { position = \"") + position +
           "\"; extent = \"400 300\"; };");
      manager->setCameraViewRect(Point2F(600, 700), Point2F(1400, 1300));
      manager->applyPlanningCameraView();
   }
   static Point2F pointOf(const std::string& text)
   {
      Point2F p(-1, -1);
      std::sscanf(text.c_str(), "%g %g", &p.x, &p.y);
      return p;
   }
   static bool isRed(const GBitmap* image, S32 x, S32 y)
   {
      const U8* pixel = image->getAddress(x, y);
      return pixel[0] > 200 && pixel[1] < 60 && pixel[2] < 60;
   }

   GameViewTest::ClientScene mScene;
   DedavudeZozoroz* manager = nullptr;
   StrongRefPtr<TurnState> state;
   std::unique_ptr<GameTrigger> gameZone;
};
} // namespace PlanScreenQueryGLTest

using namespace PlanScreenQueryGLTest;

TEST_F(PlanScreenQueryGL, UnitPositionsAreWhereTheUnitsShowOnTheScreen)
{
   unitWithCube(3, Point2F(1000, 1000));
   unitWithCube(4, Point2F(1250, 850));
   EXPECT_EQ(eval("return getCameraPosOfPlayerWithId(3);"), "-1 -1") << "no plan view yet";
   for (const char* position : {"0 0", "120 90"})
   {
      if (GuiControl* screen = named<GuiControl>("Screen"))
         screen->deleteObject();
      showPlanView(position);
      std::unique_ptr<GBitmap> image(frame());
      ASSERT_NE(image, nullptr);
      for (S32 id : {3, 4})
      {
         const Point2F at =
             pointOf(eval(("return getCameraPosOfPlayerWithId(" + std::to_string(id) + ");").c_str()));
         SCOPED_TRACE(std::string("view at ") + position + ", unit " + std::to_string(id));
         ASSERT_GE(at.x, 0.0f);
         ASSERT_GE(at.y, 0.0f);
         EXPECT_TRUE(isRed(image.get(), S32(at.x), S32(at.y))) << at.x << " " << at.y;
         // Far enough off the cube, in each direction, the backdrop shows.
         EXPECT_FALSE(isRed(image.get(), S32(at.x) + 40, S32(at.y)));
         EXPECT_FALSE(isRed(image.get(), S32(at.x), S32(at.y) + 40));

         // The rectangle around the unit holds the cube, centred on the unit's position.
         F32 x = 0, y = 0, w = 0, h = 0;
         const std::string rect =
             eval(("return getPlayerScreenRectFor(" + std::to_string(id) + ", 0);").c_str());
         ASSERT_EQ(std::sscanf(rect.c_str(), "%g %g %g %g", &x, &y, &w, &h), 4) << rect;
         EXPECT_NEAR(x + w / 2.0f, at.x, 1.0f);
         EXPECT_NEAR(y + h / 2.0f, at.y, 1.0f);
         EXPECT_GT(std::abs(w), 12.0f);

         // Direction 2 (right on the map) lies right of the unit on screen, 4 (down the map) below
         // it: the map's y runs down the screen.
         const Point2F right =
             pointOf(eval(("return getCameraPosOfPlayerWithIdRad(" + std::to_string(id) + ", 2);").c_str()));
         const Point2F down =
             pointOf(eval(("return getCameraPosOfPlayerWithIdRad(" + std::to_string(id) + ", 4);").c_str()));
         EXPECT_GT(right.x, at.x + 5.0f);
         EXPECT_NEAR(right.y, at.y, 0.5f);
         EXPECT_GT(down.y, at.y + 5.0f);
         EXPECT_NEAR(down.x, at.x, 0.5f);
      }
   }
   EXPECT_EQ(eval("return getCameraPosOfPlayerWithId(99);"), "-1 -1") << "no such unit";
}

TEST_F(PlanScreenQueryGL, EachDirectionMovesTheProjectedPointByItsOwnOffset)
{
   unitWithCube(3, Point2F(1000, 1000));
   showPlanView("0 0");
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   auto* view = named<GuiTSCtrl>("PlanGui");
   ASSERT_NE(view, nullptr);
   const Point2F draw = state->units[0]->getDrawPosition();
   // The offsets in map units; a direction outside 0..7 keeps the unit's own place.
   const struct
   {
      S32 direction;
      Point2F offset;
   } cases[] = {{0, {0, -50}},  {1, {36, -36}}, {2, {50, 0}},    {3, {36, 36}}, {4, {0, 50}},
                {5, {-36, 36}}, {6, {-50, 0}},  {7, {-36, -36}}, {8, {0, 0}},   {-1, {0, 0}}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.direction);
      Point3F expected;
      view->project(gameToWorldCoordFrom2D(draw + c.offset, true), &expected);
      const Point2F at = pointOf(
          eval(("return getCameraPosOfPlayerWithIdRad(3, " + std::to_string(c.direction) + ");").c_str()));
      EXPECT_NEAR(at.x, expected.x, 0.01f);
      EXPECT_NEAR(at.y, expected.y, 0.01f);
   }
}
