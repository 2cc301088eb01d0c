// The editor view and its gizmo drawn on OpenGL (SDL's offscreen driver) through the canvas, in a
// 128 x 128 view at the canvas's corner over a black backdrop: the top view's grid and camera axis,
// the gizmo of each mode where project puts its handles (also while dragging and when scaling
// uniformly), the console drawing of "onEditorRender" callbacks (circles across their normals, and
// callbacks that delete objects or the view), and the mission-area box.

#include "gui/worldEditor/editTSCtrl.h"

#include "gameObjects/world/missionArea.h"
#include "gui/guiPixelFixture.h"
#include "scene/sceneObject.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace EditTSCtrlGLTests
{
using GLTest::Rgb;
using GuiTest::rectHasTint;

/// An editor view with a camera the test places; its scene shows the gizmo at the origin.
class GizmoEditView : public EditTSCtrl
{
public:
   MatrixF camera;
   bool showGizmo = false;
   /// Set on the profile after each frame's reset, as editors that scale uniformly do.
   bool scaleUniformly = false;
   MatrixF gizmoTransform;
   void resetGizmoProfile() override
   {
      EditTSCtrl::resetGizmoProfile();
      if (GizmoProfile* profile = getGizmoProfile())
         profile->scaleUniformly = scaleUniformly;
   }

   bool getCameraTransform(MatrixF* out) override
   {
      *out = camera;
      return true;
   }
   void renderScene(const RectI&) override
   {
      Gizmo* gizmo = getGizmo();
      if (!showGizmo || !gizmo)
         return;
      gizmo->set(gizmoTransform, gizmoTransform.getPosition(), Point3F(1.0f, 1.0f, 1.0f));
      gizmo->renderGizmo(smCamMatrix, lastViewQuery().fov);
   }
   void renderGui(const Point2I&, const RectI&) override
   {
      Gizmo* gizmo = getGizmo();
      GizmoProfile* profile = getGizmoProfile();
      if (showGizmo && gizmo && profile && profile->renderInfoText)
         gizmo->renderText(RectI(getPosition(), getExtent()), lastWorldMatrix(), lastProjection());
   }
};

Rgb pixel(GBitmap* image, S32 x, S32 y)
{
   const U8* p = image->getAddress(U32(x), U32(y));
   return Rgb{p[0], p[1], p[2]};
}

/// Whether some pixel of the square of half-size 'reach' around (x, y) has the colour.
bool nearbyHas(GBitmap* image, S32 x, S32 y, const Rgb& color, S32 reach = 1, int tolerance = 2)
{
   for (S32 dy = -reach; dy <= reach; dy++)
      for (S32 dx = -reach; dx <= reach; dx++)
      {
         const S32 px = x + dx;
         const S32 py = y + dy;
         if (px >= 0 && py >= 0 && px < S32(image->getWidth()) && py < S32(image->getHeight()) &&
             GuiTest::near(pixel(image, px, py), color, tolerance))
            return true;
      }
   return false;
}

/// A colour of the profile drawn with its alpha over black.
Rgb overBlack(const ColorI& c)
{
   const F32 a = F32(c.alpha) / 255.0f;
   return Rgb{int(std::lround(c.red * a)), int(std::lround(c.green * a)), int(std::lround(c.blue * a))};
}

class EditTSCtrlGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(EditViewProfile) { modal = true; canKeyFocus = true; };"
           "new GizmoProfile(EditGizmoProfile);");
   }
   void TearDown() override
   {
      if (MissionArea* area = mArea)
         area->deleteObject();
      Con::writeVariable("$pref::WorldEditor::visibleDistanceScale", "1");
      EditTSCtrl::smVisibleDistanceScale = 1.0f;
      GuiTest::GuiPixelFixture::TearDown();
   }
   GizmoEditView* makeView(S32 displayType)
   {
      show("");
      auto* view = new GizmoEditView();
      view->mGizmoProfile = named<GizmoProfile>("EditGizmoProfile");
      view->storeFieldValue(gInternTable->intern("profile"), nullptr, "EditViewProfile");
      view->camera.setPosition(Point3F(0.0f, -10.0f, 0.0f));
      EXPECT_TRUE(view->registerWithSim());
      view->assignName("EditView");
      named("Screen")->addObject(view);
      view->resize(Point2I(0, 0), Point2I(128, 128));
      view->setDisplayType(displayType);
      return view;
   }
   /// A perspective view showing the gizmo without its ground plane, with handles of 40 pixels
   /// to fit the small view.
   GizmoEditView* makeGizmoView()
   {
      GizmoEditView* view = makeView(EditTSCtrl::DisplayTypePerspective);
      view->showGizmo = true;
      GizmoProfile* profile = named<GizmoProfile>("EditGizmoProfile");
      profile->renderPlane = false;
      profile->renderPlaneHashes = false;
      profile->screenLength = 40;
      return view;
   }
   /// The screen point of a world point in the last frame.
   static Point2I screenOf(GizmoEditView* view, const Point3F& world)
   {
      Point3F screen;
      view->project(world, &screen);
      return Point2I(S32(screen.x), S32(screen.y));
   }

   SimObjectPtr<MissionArea> mArea;
};

TEST_F(EditTSCtrlGLTest, TheTopViewShowsTheGridAndTheCameraAxis)
{
   GizmoEditView* view = makeView(EditTSCtrl::DisplayTypeTop);
   view->mGridMinorTickCount = -1;
   view->mGridSize = 1.0f;
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   ASSERT_TRUE(EditTSCtrl::smCamOrtho);

   // The grid steps up by tens until a cell is 10 pixels wide: lines every 10 units here.
   const Rgb line = overBlack(view->mGridColor);
   for (F32 x : {-20.0f, 0.0f, 10.0f, 30.0f})
   {
      const Point2I at = screenOf(view, Point3F(x, 0.0f, 0.0f));
      EXPECT_TRUE(nearbyHas(image.get(), at.x, 30, line)) << "grid line x = " << x;
   }
   const Point2I between = screenOf(view, Point3F(5.0f, 0.0f, 0.0f));
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), between.x, 30), Rgb{0, 0, 0}, 2)) << "between lines";
   const Point2I row = screenOf(view, Point3F(0.0f, 10.0f, 0.0f));
   EXPECT_TRUE(nearbyHas(image.get(), 100, row.y, line)) << "horizontal grid line";

   // The camera axis at (20, height - 42): x to the right in red, y up in green.
   EXPECT_TRUE(nearbyHas(image.get(), 30, 86, Rgb{255, 0, 0}, 1, 40)) << "x axis";
   EXPECT_TRUE(nearbyHas(image.get(), 20, 76, Rgb{0, 255, 0}, 1, 40)) << "y axis";
   EXPECT_FALSE(nearbyHas(image.get(), 10, 86, Rgb{255, 0, 0}, 1, 40)) << "nothing to the left";
}

TEST_F(EditTSCtrlGLTest, TheGridIsLeftOutWhenOff)
{
   GizmoEditView* view = makeView(EditTSCtrl::DisplayTypeTop);
   view->mGridMinorTickCount = -1;
   view->mRenderOrthoGrid = false;
   std::unique_ptr<GBitmap> image(frame());
   const Point2I at = screenOf(view, Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_FALSE(nearbyHas(image.get(), at.x, 30, overBlack(view->mGridColor), 2));
}

TEST_F(EditTSCtrlGLTest, TheGizmoDrawsTheHandlesOfEachMode)
{
   GizmoEditView* view = makeGizmoView();
   GizmoProfile* profile = named<GizmoProfile>("EditGizmoProfile");
   const Rgb red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255}, grey{170, 170, 170};
   for (S32 mode : {S32(MoveMode), S32(RotateMode), S32(ScaleMode), S32(NoneMode)})
   {
      profile->mode = mode;
      frame();
      std::unique_ptr<GBitmap> image(frame());
      ASSERT_NE(image, nullptr);
      const F32 length = view->getGizmo()->handleLength;
      ASSERT_GT(length, 0.0f);
      const std::string context = "mode " + std::to_string(mode);
      const Point2I centre = screenOf(view, Point3F(0, 0, 0));
      if (mode == RotateMode)
      {
         // The outline facing the camera in grey, the x ring's near half in red, its far half not.
         const F32 r = length * 0.5f;
         const Point2I outline = screenOf(view, Point3F(r * 0.7071f, 0, r * 0.7071f));
         EXPECT_TRUE(nearbyHas(image.get(), outline.x, outline.y, grey)) << context << " outline";
         const Point2I ring = screenOf(view, Point3F(0, -r * 0.7071f, r * 0.7071f));
         EXPECT_TRUE(nearbyHas(image.get(), ring.x, ring.y, red)) << context << " x ring";
         continue;
      }
      // Past the plane handles, which start at half the length.
      const Point2I xLine = screenOf(view, Point3F(length * 0.65f, 0, 0));
      const Point2I zLine = screenOf(view, Point3F(0, 0, length * 0.65f));
      const Rgb xColor = mode == NoneMode ? grey : red;
      EXPECT_TRUE(nearbyHas(image.get(), xLine.x, xLine.y, xColor)) << context << " x line";
      EXPECT_TRUE(nearbyHas(image.get(), zLine.x, zLine.y, mode == NoneMode ? grey : blue)) << context;
      if (mode == MoveMode)
      {
         const Point2I cone = screenOf(view, Point3F(length * 0.9f, 0, 0));
         EXPECT_TRUE(nearbyHas(image.get(), cone.x, cone.y + 1, red, 0)) << context << " cone body";
         EXPECT_TRUE(nearbyHas(image.get(), centre.x, centre.y, white, 0)) << context << " centre";
      }
      if (mode == ScaleMode)
      {
         const Point2I box = screenOf(view, Point3F(length * 0.95f, 0, length * 0.03f));
         EXPECT_TRUE(nearbyHas(image.get(), box.x, box.y, red, 0)) << context << " box";
      }
      if (mode == NoneMode)
      {
         EXPECT_FALSE(nearbyHas(image.get(), centre.x, centre.y, white, 0)) << context << " no centre";
         // Nor the plane handles: the x-z handle's line from the x axis would run here.
         const Point2I planeLine = screenOf(view, Point3F(length * 0.5f, 0, length * 0.35f));
         EXPECT_FALSE(nearbyHas(image.get(), planeLine.x, planeLine.y, grey))
             << context << " no plane handle";
      }
   }
}

TEST_F(EditTSCtrlGLTest, ADragShowsTheMoveGridAndTheHandlesOnlyWhenAsked)
{
   GizmoEditView* view = makeGizmoView();
   GizmoProfile* profile = named<GizmoProfile>("EditGizmoProfile");
   frame();
   Gizmo* gizmo = view->getGizmo();
   const F32 length = gizmo->handleLength;
   // A drag of the y axis: the grid stands in the XZ plane, facing the camera, its lines on the
   // x and z axes where the handles would be.
   gizmo->selection = Gizmo::AxisY;
   gizmo->dragging = true;
   const Rgb red{255, 0, 0};
   const Rgb gridColour{100, 100, 100};
   for (bool whenUsed : {false, true})
   {
      SCOPED_TRACE(whenUsed ? "drawn when used" : "hidden when used");
      profile->renderWhenUsed = whenUsed;
      std::unique_ptr<GBitmap> image(frame());
      ASSERT_NE(image, nullptr);
      const Point2I xLine = screenOf(view, Point3F(length * 0.65f, 0, 0));
      const Point2I gridOnly = screenOf(view, Point3F(-length * 0.65f, 0, 0));
      EXPECT_TRUE(nearbyHas(image.get(), gridOnly.x, gridOnly.y, gridColour, 1, 3)) << "the move grid";
      EXPECT_EQ(nearbyHas(image.get(), xLine.x, xLine.y, red, 1), whenUsed) << "the x handle";
   }
   gizmo->dragging = false;
}

TEST_F(EditTSCtrlGLTest, ASelectedHandleShowsTheActiveColour)
{
   GizmoEditView* view = makeGizmoView();
   GizmoProfile* profile = named<GizmoProfile>("EditGizmoProfile");
   frame();
   Gizmo* gizmo = view->getGizmo();
   const F32 length = gizmo->handleLength;
   const Point2I onX = screenOf(view, Point3F(length * 0.75f, 0, 0));
   Gui3DMouseEvent event;
   view->make3DMouseEvent(event,
                          [&]
                          {
                             GuiInputEvent e;
                             e.mousePoint = onX;
                             return e;
                          }());
   gizmo->on3DMouseMove(event);
   ASSERT_EQ(gizmo->getSelection(), Gizmo::AxisX);
   std::unique_ptr<GBitmap> image(frame());
   const Point2I xLine = screenOf(view, Point3F(length * 0.65f, 0, 0));
   EXPECT_TRUE(nearbyHas(image.get(), xLine.x, xLine.y, GuiTest::rgb(profile->activeColor)));
}

TEST_F(EditTSCtrlGLTest, UniformScalingHighlightsEveryAxisAndTheCentre)
{
   GizmoEditView* view = makeGizmoView();
   GizmoProfile* profile = named<GizmoProfile>("EditGizmoProfile");
   profile->mode = ScaleMode;
   view->scaleUniformly = true;
   frame();
   Gizmo* gizmo = view->getGizmo();
   const F32 length = gizmo->handleLength;
   const Rgb active = GuiTest::rgb(profile->activeColor);
   const Rgb hide = GuiTest::rgb(profile->hideColor);
   const Rgb blue{0, 0, 255};
   const Point2I zLine = screenOf(view, Point3F(0, 0, length * 0.65f));
   const Point2I centre = screenOf(view, Point3F(0, 0, 0));
   // With the x axis selected the z line and the centre light up too; with nothing selected not.
   for (S32 selected : {S32(Gizmo::AxisX), S32(Gizmo::None)})
   {
      SCOPED_TRACE(selected);
      gizmo->selection = selected;
      std::unique_ptr<GBitmap> image(frame());
      ASSERT_NE(image, nullptr);
      const bool lit = selected != Gizmo::None;
      EXPECT_TRUE(nearbyHas(image.get(), zLine.x, zLine.y, lit ? active : blue)) << "the z line";
      EXPECT_EQ(nearbyHas(image.get(), centre.x, centre.y, hide, 0), lit) << "the centre cube";
   }
}

TEST_F(EditTSCtrlGLTest, AxisLettersShowBeyondTheHandles)
{
   GizmoEditView* view = makeGizmoView();
   GizmoProfile* profile = named<GizmoProfile>("EditGizmoProfile");
   frame();
   std::unique_ptr<GBitmap> image(frame());
   const F32 length = view->getGizmo()->handleLength;
   const Point2I label = screenOf(view, Point3F(length * 1.05f, 0, 0));
   const RectI letter(label.x + 1, label.y + 1, 10, 12);
   EXPECT_TRUE(rectHasTint(image.get(), letter, 0)) << "the red x";

   // Mode None and labels switched off by the editor show none.
   profile->mode = NoneMode;
   image = frame();
   EXPECT_FALSE(rectHasTint(image.get(), letter, 0)) << "mode None";
   profile->mode = MoveMode;
   profile->renderInfoText = false;
   image = frame();
   EXPECT_FALSE(rectHasTint(image.get(), letter, 0)) << "labels off";
}

TEST_F(EditTSCtrlGLTest, OnEditorRenderCallbacksDrawWithTheConsoleMethods)
{
   eval("$calls = \"\";"
        "function BoxThing::onEditorRender(%this, %view, %selected, %expanded)"
        "{ $calls = $calls @ %this.getName() SPC %selected SPC %expanded @ \";\";"
        "  %view.renderBox(\"0 0 0\", \"4 4 4\"); }"
        "function HiddenThing::onEditorRender(%this, %view, %selected, %expanded)"
        "{ $calls = $calls @ \"hidden;\"; }"
        "new SimGroup(MissionGroup) { new SceneObject(BoxThing); new SceneObject(HiddenThing); };"
        "HiddenThing.setHidden(true);");
   GizmoEditView* view = makeView(EditTSCtrl::DisplayTypePerspective);
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   EXPECT_EQ(Con::readVariable("$calls"), std::string("BoxThing false false;"));
   const Point2I centre = screenOf(view, Point3F(0, 0, 0));
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), centre.x, centre.y), overBlack(view->mConsoleFillColor), 2));
   EXPECT_FALSE(view->isConsoleRendering());

   // Outside a callback the console methods draw nothing.
   eval("function BoxThing::onEditorRender(%this, %view, %selected, %expanded) {}"
        "EditView.renderBox(\"0 0 0\", \"4 4 4\");");
   image = frame();
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), centre.x, centre.y), Rgb{0, 0, 0}, 2));
}

TEST_F(EditTSCtrlGLTest, CirclesLieAcrossTheirNormal)
{
   // The camera looks along +Y through the origin, so a circle whose plane holds the Y axis shows
   // edge-on, as a line across its normal.
   struct Case
   {
      const char* normal;
      Point3F onLine;
      Point3F offLine;
   };
   const Case cases[] = {
       {"1 0 1", Point3F(2, 0, -2), Point3F(2, 0, 2)}, {"-1 0 1", Point3F(2, 0, 2), Point3F(2, 0, -2)},
       {"0 0 1", Point3F(3, 0, 0), Point3F(0, 0, 3)},  {"0 0 -1", Point3F(-3, 0, 0), Point3F(0, 0, -3)},
       {"1 0 0", Point3F(0, 0, 3), Point3F(3, 0, 0)},
   };
   eval("function Ring::onEditorRender(%this, %view)"
        "{ %view.renderCircle(\"0 0 0\", $ringNormal, 4); }"
        "new SimGroup(MissionGroup) { new SceneObject(Ring); };");
   GizmoEditView* view = makeView(EditTSCtrl::DisplayTypePerspective);
   const Rgb frameColour = overBlack(view->mConsoleFrameColor);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.normal);
      Con::writeVariable("$ringNormal", c.normal);
      std::unique_ptr<GBitmap> image(frame());
      ASSERT_NE(image, nullptr);
      const Point2I on = screenOf(view, c.onLine);
      const Point2I off = screenOf(view, c.offLine);
      EXPECT_TRUE(nearbyHas(image.get(), on.x, on.y, frameColour)) << "across the normal";
      EXPECT_FALSE(nearbyHas(image.get(), off.x, off.y, frameColour, 3)) << "along the normal";
   }
}

TEST_F(EditTSCtrlGLTest, OversizedGridsAndCirclesAreCutDown)
{
   // A grid step that would need a hundred million lines is left out; a circle of a billion
   // segments is drawn with 4096.
   eval("function Ring::onEditorRender(%this, %view)"
        "{ %view.renderCircle(\"0 0 0\", \"0 0 1\", 30, 1000000000); }"
        "new SimGroup(MissionGroup) { new SceneObject(Ring); };");
   // The circle lies at height 0, 501 units below the top camera of an empty scene.
   Con::writeVariable("$pref::WorldEditor::visibleDistanceScale", "3");
   GizmoEditView* view = makeView(EditTSCtrl::DisplayTypeTop);
   view->mGridSize = 1e-6f;
   view->mRenderOrthoGridPixelBias = 0.0f;
   view->mGridMinorTickCount = -1;
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   const Point2I centre = screenOf(view, Point3F(0, 0, 0));
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), centre.x, centre.y), overBlack(view->mConsoleFillColor), 2))
       << "the circle's fill";
   const Point2I outside = screenOf(view, Point3F(40, 40, 0));
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), outside.x, outside.y), Rgb{0, 0, 0}, 2)) << "no grid";
}

TEST_F(EditTSCtrlGLTest, CallbacksThatDeleteObjectsOrTheViewEndTheWalkSafely)
{
   eval("$calls = \"\";"
        "function First::onEditorRender(%this, %view) { $calls = $calls @ \"first;\"; Second.delete(); }"
        "function Second::onEditorRender(%this, %view) { $calls = $calls @ \"second;\"; }"
        "function Third::onEditorRender(%this, %view) { $calls = $calls @ \"third;\"; }"
        "new SimGroup(MissionGroup) { new SceneObject(First); new SceneObject(Second); "
        "new SceneObject(Third); };");
   makeView(EditTSCtrl::DisplayTypePerspective);
   frame();
   EXPECT_EQ(Con::readVariable("$calls"), std::string("first;third;"));

   eval("$calls = \"\";"
        "function First::onEditorRender(%this, %view) { $calls = $calls @ \"first;\"; %view.delete(); }");
   frame();
   EXPECT_EQ(Con::readVariable("$calls"), std::string("first;"));
   EXPECT_EQ(named("EditView"), nullptr);
   frame();
}

TEST_F(EditTSCtrlGLTest, TheMissionAreaShowsAsABox)
{
   // The box lies at height 0 (no terrain), 501 units below the top camera of an empty scene.
   Con::writeVariable("$pref::WorldEditor::visibleDistanceScale", "3");
   auto* area = new MissionArea();
   area->mArea = RectI(-20, -20, 40, 40);
   ASSERT_TRUE(area->registerWithSim());
   mArea = area;
   GizmoEditView* view = makeView(EditTSCtrl::DisplayTypeTop);
   view->mRenderOrthoGrid = false;
   if (MissionArea::findServerObject() != area)
      GTEST_SKIP() << "the mission area is not the level's";
   std::unique_ptr<GBitmap> image(frame());
   const Point2I inside = screenOf(view, Point3F(5.0f, 5.0f, 0.0f));
   const Point2I outside = screenOf(view, Point3F(30.0f, 30.0f, 0.0f));
   EXPECT_FALSE(GuiTest::near(pixel(image.get(), inside.x, inside.y), Rgb{0, 0, 0}, 2)) << "filled inside";
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), outside.x, outside.y), Rgb{0, 0, 0}, 2)) << "empty outside";
   view->mRenderMissionArea = false;
   image = frame();
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), inside.x, inside.y), Rgb{0, 0, 0}, 2)) << "switched off";
}
} // namespace EditTSCtrlGLTests
