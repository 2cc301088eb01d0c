// The plan view's overlay pass on OpenGL (SDL's offscreen driver): over a match with a game zone and
// the encounter's view, the objects marked for the plan view draw their pictures where the level
// shows their game points, unmarked ones draw nothing, bullets' tracers show only under
// "gDebugWeaponFX", the GUI's transforms come back for the view's children, and the view drawn last
// is the current plan view, also with the view away from the canvas's origin.

#include "game/planning/guiPlanCtrl.h"
#include "game/planning/planViewCamera.h"

#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gameProjectile.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/guiPixelFixture.h"

#include <cmath>
#include <memory>
#include <string>

namespace PlanOverlayGLTest
{
/// An object whose plan-view picture is a square of its colour, 10 game units wide, at its position;
/// it writes down what the pass gave it.
class SquareObject : public ObjectBase
{
public:
   SquareObject(const Point2F& at, const ColorI& colour, bool marked) : colour(colour)
   {
      setPosition(at);
      drawsInPlanView = marked;
   }
   void renderPlanView(const Point2I& offset, const RectI& updateRect) override
   {
      calls++;
      lastOffset = offset;
      lastUpdate = updateRect;
      GFXRenderStateDesc desc;
      desc.setDepthTest(false, false);
      desc.setCulling(GFXCullNone);
      const Point2F p = getPosition();
      const Point3F a(p.x - 5, p.y - 5, 0), b(p.x + 5, p.y - 5, 0), c(p.x + 5, p.y + 5, 0), d(p.x - 5, p.y + 5, 0);
      GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
      draw->drawSolidTriangle(desc, a, b, c, colour, nullptr);
      draw->drawSolidTriangle(desc, a, c, d, colour, nullptr);
   }

   ColorI colour;
   S32 calls = 0;
   Point2I lastOffset;
   RectI lastUpdate;
};

class PlanOverlayGL : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(RedFill) { opaque = true; fillColor = \"255 0 0 255\"; border = 0; };");
   }
   void afterCanvas() override
   {
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
      state = new TurnState();
      manager->setTurnState(state);
      zone = std::make_unique<GameTrigger>("gameZone", RectF(0, 0, 2000, 2000));
      manager->setGameZoneTrigger(zone.get());
      eval("new OstrimEncounterObject(EncounterView);");
   }
   void TearDown() override
   {
      gDebugWeaponFX = false;
      eval("if (isObject(Screen)) Screen.delete(); if (isObject(EncounterView)) EncounterView.delete();");
      if (manager)
      {
         manager->setGameZoneTrigger(nullptr);
         manager->setTurnState(nullptr);
         manager->deleteObject();
      }
      state = nullptr;
      zone.reset();
      GuiTest::GuiPixelFixture::TearDown();
   }
   /// The plan view at the canvas position, 400 x 400, looking straight down over the game point
   /// (1000, 1000) at one game unit a pixel, with a red child control at (10, 10) of 20 x 20.
   GuiPlanCtrl* showView(const Point2I& position)
   {
      eval("if (isObject(Screen)) Screen.delete();");
      show("new GuiPlanCtrl(PlanGui) { position = \"" + std::to_string(position.x) + " " +
           std::to_string(position.y) +
           "\"; extent = \"400 400\"; disableOverride = true;"
           " new GuiControl() { profile = RedFill; position = \"10 10\"; extent = \"20 20\"; }; };");
      GuiPlanCtrl* view = named<GuiPlanCtrl>("PlanGui");
      if (view)
         view->setCamera(PlanViewTest::topDownCamera(Point2F(1000, 1000), 1.0f, 2000.0f));
      return view;
   }
   SquareObject* addSquare(const Point2F& at, const ColorI& colour, bool marked)
   {
      SquareObject* object = new SquareObject(at, colour, marked);
      state->objects.push_back(object);
      return object;
   }
   /// The canvas pixel where the level shows the game point.
   static Point2I screenOf(GuiPlanCtrl* view, const Point2F& game)
   {
      Point3F screen;
      view->project(gameToWorldCoordFrom2D(game, true) + Point3F(0, 0, 0.1f), &screen);
      return Point2I(S32(std::lround(screen.x)), S32(std::lround(screen.y)));
   }
   static bool near(const GLTest::Rgb& pixel, const ColorI& colour)
   {
      const auto close = [](U8 a, U8 b) { return (a > b ? a - b : b - a) <= 3; };
      return close(pixel.r, colour.red) && close(pixel.g, colour.green) && close(pixel.b, colour.blue);
   }

   DedavudeZozoroz* manager = nullptr;
   StrongRefPtr<TurnState> state;
   std::unique_ptr<GameTrigger> zone;
};
} // namespace PlanOverlayGLTest

using namespace PlanOverlayGLTest;

TEST_F(PlanOverlayGL, MarkedObjectsDrawWhereTheLevelShowsTheirPoints)
{
   const ColorI red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), black(0, 0, 0);
   SquareObject* first = addSquare(Point2F(1000, 1000), green, true);
   SquareObject* second = addSquare(Point2F(1120, 930), blue, true);
   SquareObject* unmarked = addSquare(Point2F(900, 1080), red, false);
   for (const Point2I position : {Point2I(0, 0), Point2I(120, 40)})
   {
      SCOPED_TRACE("view at " + std::to_string(position.x) + " " + std::to_string(position.y));
      GuiPlanCtrl* view = showView(position);
      ASSERT_NE(view, nullptr);
      // Another view made since is current until this one draws again.
      eval("new GuiPlanCtrl(SpareView);");
      ASSERT_NE(GuiPlanCtrl::current(), view);
      std::unique_ptr<GBitmap> image(frame());
      ASSERT_NE(image, nullptr);
      eval("SpareView.delete();");
      EXPECT_EQ(GuiPlanCtrl::current(), view) << "the view drawn last";

      // Under the top-down camera the game point (1000, 1000) is the view's centre.
      EXPECT_EQ(screenOf(view, Point2F(1000, 1000)), position + Point2I(200, 200));
      const struct
      {
         const char* what;
         Point2F game;
         ColorI colour;
      } rows[] = {
          {"the first marked object", Point2F(1000, 1000), green},
          {"the second marked object", Point2F(1120, 930), blue},
          {"the unmarked object's place", Point2F(900, 1080), black},
          {"beside the first object", Point2F(1012, 1000), black},
          {"below the first object", Point2F(1000, 1012), black},
      };
      for (const auto& row : rows)
      {
         const Point2I spot = screenOf(view, row.game);
         EXPECT_TRUE(near(at(image.get(), spot.x, spot.y), row.colour))
             << row.what << " at " << spot.x << " " << spot.y;
      }
      // The square reaches 5 units to each side: 4 pixels off its centre is still inside.
      const Point2I centre = screenOf(view, Point2F(1120, 930));
      EXPECT_TRUE(near(at(image.get(), centre.x + 4, centre.y - 4), blue));

      // The child control draws in the GUI's own transforms, after the overlay.
      EXPECT_TRUE(near(at(image.get(), position.x + 20, position.y + 20), red)) << "the child";
      EXPECT_TRUE(near(at(image.get(), position.x + 35, position.y + 20), black)) << "beside the child";

      EXPECT_EQ(first->lastOffset, position);
      // The update rectangle covers the view (the canvas grows it by a pixel).
      EXPECT_LE(first->lastUpdate.point.x, position.x);
      EXPECT_GE(first->lastUpdate.extent.x, 400);
      EXPECT_GT(second->calls, 0);
      EXPECT_EQ(unmarked->calls, 0) << "only marked objects are asked";
   }
}

TEST_F(PlanOverlayGL, TracersShowOnlyWhileTheWeaponDebugDrawingIsOn)
{
   Bullet* bullet = new Bullet();
   bullet->tracer.start = Point3F(950, 1000, 0);
   bullet->tracer.end = Point3F(1050, 1000, 0);
   bullet->tracer.width = 6.0f;
   bullet->tracer.colour = ColorF(1, 1, 0, 1);
   state->objects.push_back(bullet);
   GuiPlanCtrl* view = showView(Point2I(0, 0));
   ASSERT_NE(view, nullptr);
   // The debug drawer outlines the quad's two triangles in blue, whatever the tracer's own colour,
   // and draws a white line along the shot; nothing else is drawn around the tracer.
   const ColorI blue(0, 0, 255), white(255, 255, 255), black(0, 0, 0);
   const Point2I from = screenOf(view, Point2F(940, 990)), to = screenOf(view, Point2F(1060, 1010));
   for (const bool debug : {false, true, false})
   {
      gDebugWeaponFX = debug;
      std::unique_ptr<GBitmap> image(frame());
      ASSERT_NE(image, nullptr);
      U32 blues = 0, whites = 0, others = 0;
      for (S32 y = std::min(from.y, to.y); y <= std::max(from.y, to.y); y++)
         for (S32 x = std::min(from.x, to.x); x <= std::max(from.x, to.x); x++)
         {
            const GLTest::Rgb pixel = at(image.get(), x, y);
            if (near(pixel, blue))
               blues++;
            else if (near(pixel, white))
               whites++;
            else if (!near(pixel, black))
               others++;
         }
      EXPECT_EQ(blues > 0, debug) << "the quad, debug " << debug;
      // The line runs the shot's length, 100 pixels.
      EXPECT_EQ(whites >= 80, debug) << whites << " line pixels, debug " << debug;
      EXPECT_EQ(others, 0u) << "debug " << debug;
      // The quad reaches 6 units to either side of the shot: 12 units off it nothing shows.
      const Point2I off = screenOf(view, Point2F(1000, 1012));
      EXPECT_TRUE(near(at(image.get(), off.x, off.y), black)) << "beside the tracer, debug " << debug;
   }
}

TEST_F(PlanOverlayGL, WithoutAMatchNothingIsAskedToDrawAndTheViewIsStillCurrent)
{
   SquareObject* marked = addSquare(Point2F(1000, 1000), ColorI(0, 255, 0), true);
   GuiPlanCtrl* view = showView(Point2I(0, 0));
   ASSERT_NE(view, nullptr);
   // The match goes (its state stays alive here through the test's reference).
   manager->setGameZoneTrigger(nullptr);
   manager->setTurnState(nullptr);
   manager->deleteObject();
   manager = nullptr;
   eval("new GuiPlanCtrl(SpareView);");
   std::unique_ptr<GBitmap> image(frame());
   eval("SpareView.delete();");
   EXPECT_EQ(GuiPlanCtrl::current(), view);
   EXPECT_EQ(marked->calls, 0);
   EXPECT_TRUE(near(at(image.get(), 20, 20), ColorI(255, 0, 0))) << "the child still draws";
}
