// The convex editor's overlay drawn on OpenGL (SDL's offscreen driver) in a 128 x 128 view over a
// black backdrop, looking down at a unit cube brush from the front (no scene: only the editor's
// lines are drawn): the corner box of a selected shape, the dim edges and the width-3 outline of a
// selected face, the hover face's edges, a hovered shape's edges and what a drag leaves out; and a
// face dragged through the gizmo with SDL mouse events on the canvas.

#include "gui/worldEditor/guiConvexShapeEditorCtrl.h"

#include "gui/guiInputTestSupport.h"
#include "gui/guiPixelFixture.h"
#include "util/undo.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace ConvexEditorGLTests
{
using GLTest::Rgb;

/// The editor with a camera the test places.
class CameraConvexEditor : public GuiConvexEditorCtrl
{
public:
   MatrixF camera;
   bool getCameraTransform(MatrixF* out) override
   {
      *out = camera;
      return true;
   }
};

Rgb pixel(GBitmap* image, S32 x, S32 y)
{
   const U8* p = image->getAddress(U32(x), U32(y));
   return Rgb{p[0], p[1], p[2]};
}

/// Whether a pixel within 'reach' of (x, y) has the colour.
bool nearbyHas(GBitmap* image, const Point2I& at, const Rgb& color, S32 reach = 1)
{
   for (S32 dy = -reach; dy <= reach; dy++)
      for (S32 dx = -reach; dx <= reach; dx++)
      {
         const S32 x = at.x + dx, y = at.y + dy;
         if (x >= 0 && y >= 0 && x < S32(image->getWidth()) && y < S32(image->getHeight()) &&
             GuiTest::near(pixel(image, x, y), color, 2))
            return true;
      }
   return false;
}

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kMagenta{255, 50, 255};
/// 255 255 255 at alpha 100 over black, twice: every edge is drawn once for each of its two faces.
const int kDimOnce = int(std::lround(255.0 * 100.0 / 255.0));
const Rgb kDim{int(std::lround(kDimOnce + kDimOnce * (1.0 - 100.0 / 255.0))),
               int(std::lround(kDimOnce + kDimOnce * (1.0 - 100.0 / 255.0))),
               int(std::lround(kDimOnce + kDimOnce * (1.0 - 100.0 / 255.0)))};

class ConvexEditorGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(EditViewProfile) { modal = true; canKeyFocus = true; };"
           "new GizmoProfile(EditGizmoProfile) { mode = 0; };");
   }
   void TearDown() override
   {
      if (ConvexShape* shape = box)
         shape->deleteObject();
      GuiTest::GuiPixelFixture::TearDown();
   }
   void SetUpView()
   {
      show("");
      view = new CameraConvexEditor();
      view->mGizmoProfile = named<GizmoProfile>("EditGizmoProfile");
      view->storeFieldValue(gInternTable->intern("profile"), nullptr, "EditViewProfile");
      // From the front and above, looking at the cube's centre.
      const Point3F forward(0.0f, 0.894427f, -0.447214f);
      view->camera.setColumn(0, Point3F(1.0f, 0.0f, 0.0f));
      view->camera.setColumn(1, forward);
      view->camera.setColumn(2, mCross(Point3F(1.0f, 0.0f, 0.0f), forward));
      view->camera.setPosition(Point3F(0.0f, -4.0f, 2.0f));
      ASSERT_TRUE(view->registerWithSim());
      named("Screen")->addObject(view);
      view->resize(Point2I(0, 0), Point2I(128, 128));
      box = new ConvexShape();
      ASSERT_TRUE(box->registerWithSim());
      frame();
   }
   Point2I screenOf(const Point3F& world)
   {
      Point3F screen;
      EXPECT_TRUE(view->project(world, &screen));
      return Point2I(S32(std::lround(screen.x)), S32(std::lround(screen.y)));
   }
   /// The screen point a third of the way along an edge (away from corners and crossings).
   Point2I along(const Point3F& a, const Point3F& b) { return screenOf(a + (b - a) * 0.33f); }

   CameraConvexEditor* view = nullptr;
   SimObjectPtr<ConvexShape> box;
};

TEST_F(ConvexEditorGLTest, ASelectedShapeShowsItsCornerBox)
{
   SetUpView();
   view->changeSelection(box, -1);
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   const Point3F corner(-0.5f, -0.5f, 0.5f);
   EXPECT_TRUE(nearbyHas(image.get(), screenOf(corner + Point3F(0.05f, 0.0f, 0.0f)), kWhite)) << "bracket";
   // Brackets stop short of an edge's middle.
   const Point2I middle = screenOf(Point3F(0.0f, -0.5f, 0.5f));
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), middle.x, middle.y), kBlack, 2)) << "edge middle";
}

TEST_F(ConvexEditorGLTest, ASelectedFaceShowsDimEdgesAndItsOutline)
{
   SetUpView();
   const S32 top = [this]
   {
      for (U32 i = 0; i < box->getGeometry().faces.size(); i++)
         if (box->getGeometry().faces[i].normal.z > 0.9f)
            return S32(i);
      return -1;
   }();
   ASSERT_GE(top, 0);
   view->changeSelection(box, top);
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   // The outline along the top's front edge, three pixels wide.
   const Point2I front = along(Point3F(-0.5f, -0.5f, 0.5f), Point3F(0.5f, -0.5f, 0.5f));
   EXPECT_TRUE(nearbyHas(image.get(), front, kMagenta, 0)) << "outline";
   S32 thick = 0;
   for (S32 dy = -3; dy <= 3; dy++)
      thick += GuiTest::near(pixel(image.get(), front.x, front.y + dy), kMagenta, 2) ? 1 : 0;
   EXPECT_EQ(thick, 3) << "outline width";
   // A front vertical edge: dim, no corner box.
   const Point2I side = along(Point3F(-0.5f, -0.5f, -0.5f), Point3F(-0.5f, -0.5f, 0.5f));
   EXPECT_TRUE(nearbyHas(image.get(), side, kDim)) << "dim edge";
   EXPECT_FALSE(nearbyHas(image.get(), side, kWhite)) << "no bright edge";

   // The front face under the mouse: its edges in the hover colour.
   for (U32 i = 0; i < box->getGeometry().faces.size(); i++)
      if (box->getGeometry().faces[i].normal.y < -0.9f)
         view->hoverFace = S32(i);
   view->hoverShape = box;
   image = frame();
   EXPECT_TRUE(nearbyHas(image.get(), side, kMagenta)) << "hover edge";

   // While a drag changes the shape only the outline is drawn.
   view->dragged = true;
   image = frame();
   EXPECT_TRUE(nearbyHas(image.get(), front, kMagenta, 0)) << "outline while dragging";
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), side.x, side.y), kBlack, 2)) << "no edges while dragging";
   view->dragged = false;
}
TEST_F(ConvexEditorGLTest, AHoveredShapeThatIsNotSelectedShowsAllItsEdges)
{
   SetUpView();
   const Point2I side = along(Point3F(-0.5f, -0.5f, -0.5f), Point3F(-0.5f, -0.5f, 0.5f));
   const Point2I middle = screenOf(Point3F(0.0f, -0.5f, 0.5f));
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   EXPECT_FALSE(nearbyHas(image.get(), side, kWhite)) << "nothing hovered";
   // Whole edges in opaque white, their middles too (a corner box would stop short of them).
   view->hoverShape = box;
   image = frame();
   EXPECT_TRUE(nearbyHas(image.get(), side, kWhite)) << "side edge";
   EXPECT_TRUE(nearbyHas(image.get(), middle, kWhite)) << "edge middle";
   view->hoverShape = nullptr;
}

TEST_F(ConvexEditorGLTest, TheGizmoLabelsItsAxesInTheView)
{
   SetUpView();
   GizmoProfile* profile = named<GizmoProfile>("EditGizmoProfile");
   profile->mode = MoveMode;
   profile->screenLength = 40;
   profile->renderPlane = false;
   profile->renderPlaneHashes = false;
   view->changeSelection(box, -1);
   frame();
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   // The view sits at the top of a taller canvas: the letter stands where the view projects it.
   const Gizmo* gizmo = view->getGizmo();
   const Point2I label = screenOf(gizmo->position + gizmo->worldAxes[0] * (gizmo->handleLength * 1.05f));
   const RectI letter(label.x + 1, label.y + 1, 10, 12);
   EXPECT_TRUE(GuiTest::rectHasTint(image.get(), letter, 0)) << "the red x";
   profile->mode = NoneMode;
   image = frame();
   EXPECT_FALSE(GuiTest::rectHasTint(image.get(), letter, 0)) << "mode None";
}

TEST_F(ConvexEditorGLTest, AFaceDragThroughTheGizmoMovesTheFace)
{
   SetUpView();
   eval("new UndoManager(EUndoManager);");
   named<GizmoProfile>("EditGizmoProfile")->mode = MoveMode;
   // Handles of 40 pixels fit the small view.
   named<GizmoProfile>("EditGizmoProfile")->screenLength = 40;
   S32 top = -1;
   for (U32 i = 0; i < box->getGeometry().faces.size(); i++)
      if (box->getGeometry().faces[i].normal.z > 0.9f)
         top = S32(i);
   view->changeSelection(box, top);
   frame();
   Gizmo* gizmo = view->getGizmo();
   ASSERT_GT(gizmo->handleLength, 0.0f);
   // The face's normal handle (Object alignment: world up for the top face), dragged half a unit.
   const Point3F grip = Point3F(0.0f, 0.0f, 0.5f + gizmo->handleLength * 0.7f);
   GuiTest::CanvasInput input;
   input.canvas = canvas;
   input.focus();
   const Point2I from = screenOf(grip);
   input.moveTo(from.x, from.y);
   ASSERT_EQ(gizmo->getSelection(), Gizmo::AxisZ);
   input.button(SDL_BUTTON_LEFT, true);
   const Point2I halfway = screenOf(grip + Point3F(0.0f, 0.0f, 0.25f));
   input.moveTo(halfway.x, halfway.y);
   const Point2I to = screenOf(grip + Point3F(0.0f, 0.0f, 0.5f));
   input.moveTo(to.x, to.y);
   input.button(SDL_BUTTON_LEFT, false);
   F32 high = -1e9f;
   for (const Point3F& p : box->getGeometry().points)
      high = std::max(high, p.z);
   EXPECT_NEAR(high, 1.0f, 0.05f);
   EXPECT_EQ(view->selectedFace, top);
   UndoManager* undo = named<UndoManager>("EUndoManager");
   ASSERT_EQ(undo->undoStack().size(), 1u);
   undo->undo();
   high = -1e9f;
   for (const Point3F& p : box->getGeometry().points)
      high = std::max(high, p.z);
   EXPECT_NEAR(high, 0.5f, 1e-5f);
}
TEST_F(ConvexEditorGLTest, CtrlOnAFaceTurnFoldsANewFace)
{
   SetUpView();
   eval("new UndoManager(EUndoManager);");
   GizmoProfile* profile = named<GizmoProfile>("EditGizmoProfile");
   profile->mode = RotateMode;
   profile->screenLength = 40;
   S32 top = -1;
   for (U32 i = 0; i < box->getGeometry().faces.size(); i++)
      if (box->getGeometry().faces[i].normal.z > 0.9f)
         top = S32(i);
   view->changeSelection(box, top);
   frame();
   Gizmo* gizmo = view->getGizmo();
   ASSERT_GT(gizmo->handleLength, 0.0f);
   GuiTest::CanvasInput input;
   input.canvas = canvas;
   input.focus();
   // The x ring where it comes nearest the camera, turned by a drag along its tangent.
   const Point3F centre(0.0f, 0.0f, 0.5f);
   const Point2I from = screenOf(centre + Point3F(0.0f, -gizmo->handleLength, 0.0f));
   input.moveTo(from.x, from.y);
   ASSERT_EQ(gizmo->getSelection(), Gizmo::AxisX);
   input.key(SDL_SCANCODE_LCTRL, true);
   input.button(SDL_BUTTON_LEFT, true);
   input.moveTo(from.x, from.y - 6);
   input.moveTo(from.x, from.y - 12);
   input.button(SDL_BUTTON_LEFT, false);
   input.key(SDL_SCANCODE_LCTRL, false);
   EXPECT_EQ(box->surfaces().size(), 7u);
   EXPECT_TRUE(GuiConvexEditorCtrl::hullIsValid(box));
   UndoManager* undo = named<UndoManager>("EUndoManager");
   ASSERT_EQ(undo->undoStack().size(), 1u);
   undo->undo();
   EXPECT_EQ(box->surfaces().size(), 6u);
}
} // namespace ConvexEditorGLTests
