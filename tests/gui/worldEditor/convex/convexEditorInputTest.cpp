// The convex editor driven through the canvas with SDL mouse and key events (dummy video, null
// device): the view looks straight down on a floor brush from 10 units up, so its 3D mouse events
// come from real unprojection. An Alt-drag sketch finished by a click, a sketch framed by the
// camera on a static shape that is no brush, clicks on shapes and faces,
// and a Shift-drag copy, each recorded once.

#include "gui/worldEditor/convexEditorTools.h"
#include "gui/worldEditor/guiConvexShapeEditorCtrl.h"

#include "gui/guiInputTestSupport.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "util/undo.h"

#include <cmath>
#include <string>

namespace ConvexEditorInputTests
{
void expectNear(const Point3F& actual, const Point3F& expected)
{
   EXPECT_NEAR(actual.x, expected.x, 1e-5f);
   EXPECT_NEAR(actual.y, expected.y, 1e-5f);
   EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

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

class ConvexEditorInputTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      SceneManager::createGlobal();
      auto* pass = new RenderPassManager();
      ASSERT_TRUE(pass->registerWithSimNamed("DiffuseRenderPassManager"));
      Sim::rootGroup()->addObject(pass);
      eval("new GuiControlProfile(EditViewProfile) { modal = true; canKeyFocus = true; };"
           "new GizmoProfile(EditGizmoProfile);"
           "new UndoManager(EUndoManager);"
           "new SimGroup(MissionGroup);"
           "$log = \"\";");
      makeCanvasWindow();
      eval("new GuiControl(Screen) { profile = EditViewProfile; extent = \"640 480\"; };"
           "Canvas.setContent(Screen);");
      view = new CameraConvexEditor();
      view->mGizmoProfile = named<GizmoProfile>("EditGizmoProfile");
      view->storeFieldValue(gInternTable->intern("profile"), nullptr, "EditViewProfile");
      // Straight down from 10 units up, +y up the screen.
      view->camera.setColumn(0, Point3F(1.0f, 0.0f, 0.0f));
      view->camera.setColumn(1, Point3F(0.0f, 0.0f, -1.0f));
      view->camera.setColumn(2, Point3F(0.0f, 1.0f, 0.0f));
      view->camera.setPosition(Point3F(0.0f, 0.0f, 10.0f));
      ASSERT_TRUE(view->registerWithSim());
      view->assignName("ConvexEditor");
      eval("function ConvexEditor::onSelectionChanged(%this, %shape, %face)"
           "{ $log = $log @ (%shape $= \"\" ? \"none\" : %shape.getName()) @ \":\" @ %face @ \";\"; }");
      named("Screen")->addObject(view);
      view->resize(Point2I(100, 50), Point2I(400, 300));
      view->setDisplayType(EditTSCtrl::DisplayTypePerspective);
      floor = brush("Floor", Point3F(0.0f, 0.0f, -0.5f), Point3F(40.0f, 40.0f, 1.0f));
      render();
   }
   void TearDown() override
   {
      GuiTest::GuiInputFixture::TearDown();
      SceneManager::destroyGlobal();
   }
   ConvexShape* brush(const char* name, const Point3F& at, const Point3F& scale = Point3F(1.0f, 1.0f, 1.0f))
   {
      auto* shape = new ConvexShape();
      MatrixF transform;
      transform.setPosition(at);
      shape->setTransform(transform);
      shape->setScale(scale);
      EXPECT_TRUE(shape->registerWithSim());
      shape->assignName(name);
      Sim::lookupObjectOf<SimGroup>("MissionGroup")->addObject(shape);
      return shape;
   }
   void render() { canvas->renderFrame(false, true); }
   /// The canvas point over a world point.
   Point2I screenOf(const Point3F& world)
   {
      Point3F screen;
      EXPECT_TRUE(view->project(world, &screen));
      return Point2I(S32(std::lround(screen.x)), S32(std::lround(screen.y)));
   }
   void mouseTo(const Point3F& world)
   {
      const Point2I at = screenOf(world);
      moveTo(at.x, at.y);
   }
   /// A click with the mouse arriving from a little way off (the canvas reports only real moves).
   void clickAt(const Point3F& world)
   {
      mouseTo(world + Point3F(0.1f, 0.0f, 0.0f));
      mouseTo(world);
      button(SDL_BUTTON_LEFT, true);
      button(SDL_BUTTON_LEFT, false);
      render();
   }
   static SimGroup* group() { return Sim::lookupObjectOf<SimGroup>("MissionGroup"); }
   UndoManager* undo() { return Sim::lookupObjectOf<UndoManager>("EUndoManager"); }
   static Box3F hullBox(ConvexShape* shape)
   {
      Box3F box(Point3F(1e9f, 1e9f, 1e9f), Point3F(-1e9f, -1e9f, -1e9f));
      MatrixF world = shape->transformRef();
      world.scale(shape->getScale());
      for (const Point3F& p : shape->getGeometry().points)
         box.extend(world.mulP(p));
      return box;
   }

   CameraConvexEditor* view = nullptr;
   ConvexShape* floor = nullptr;
};

/// A static shape that is no brush: the plane z = 0.5 over the floor, facing up.
class Ledge : public SceneObject
{
public:
   Ledge()
   {
      mTypeMask |= StaticShapeObjectType | StaticObjectType;
      setObjBox(Box3F(Point3F(-20.0f, -20.0f, 0.0f), Point3F(20.0f, 20.0f, 0.5f)));
   }
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override
   {
      if (!(start.z > 0.5f && end.z <= 0.5f))
         return false;
      info->t = (start.z - 0.5f) / (start.z - end.z);
      info->point = start + (end - start) * info->t;
      info->normal.set(0.0f, 0.0f, 1.0f);
      info->object = this;
      return true;
   }
};

TEST_F(ConvexEditorInputTest, AnAltDragSketchFinishedByAClickMakesABox)
{
   key(SDL_SCANCODE_LALT, true);
   mouseTo(Point3F(1.0f, 1.0f, 0.0f));
   button(SDL_BUTTON_LEFT, true);
   mouseTo(Point3F(2.0f, 2.0f, 0.0f));
   mouseTo(Point3F(3.0f, 2.5f, 0.0f));
   button(SDL_BUTTON_LEFT, false);
   key(SDL_SCANCODE_LALT, false);
   ASSERT_EQ(view->activeTool, view->sketchTool);
   EXPECT_EQ(view->sketchTool->stage, 0);
   // The height: the mouse over the point one unit above the base's centre on the upright plane.
   const Point3F centre = view->sketchTool->startTransform.getPosition();
   mouseTo(centre + Point3F(0.0f, 0.0f, 1.0f));
   button(SDL_BUTTON_LEFT, true);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(view->activeTool, nullptr);
   ASSERT_EQ(group()->size(), 2u);
   auto* sketched = dynamic_cast<ConvexShape*>(group()->at(1));
   ASSERT_NE(sketched, nullptr);
   const Box3F box = hullBox(sketched);
   // The pixel grid rounds the mouse positions: a few hundredths.
   EXPECT_NEAR(box.minExtents.x, 1.0f, 0.05f);
   EXPECT_NEAR(box.maxExtents.x, 3.0f, 0.05f);
   EXPECT_NEAR(box.minExtents.y, 1.0f, 0.05f);
   EXPECT_NEAR(box.maxExtents.y, 2.5f, 0.05f);
   EXPECT_NEAR(box.minExtents.z, 0.0f, 1e-3f);
   EXPECT_NEAR(box.maxExtents.z, 1.0f, 0.1f);
   EXPECT_EQ(view->selectedShape.get(), sketched);
   ASSERT_EQ(undo()->undoStack().size(), 1u);
   EXPECT_EQ(undo()->undoStack()[0]->actionName(), String("Create ConvexShape"));
   // The finishing click ended with the tool: the gizmo takes no drag from it and stands on the box.
   Gizmo* gizmo = view->getGizmo();
   EXPECT_FALSE(gizmo->dragging);
   expectNear(gizmo->transform.getPosition(), sketched->transformRef().getPosition());
}

TEST_F(ConvexEditorInputTest, ASketchOnAnotherStaticShapeTakesItsAxesFromTheCamera)
{
   auto* ledge = new Ledge();
   ASSERT_TRUE(ledge->registerWithSim());
   Sim::rootGroup()->addObject(ledge);
   ledge->setTransform(MatrixF());
   if (!ledge->getContainer())
   {
      ASSERT_TRUE(SceneContainer::global().addObject(ledge));
   }
   const F32 c = 0.70710678f;
   struct Case
   {
      const char* name;
      Point3F right, forward; // the camera's first two axes
      Point3F x, y;           // the sketch's first two axes
   };
   const Case cases[] = {
       // Looking along the ledge's normal the forward axis gives no direction: the right axis does.
       {"straight down", Point3F(1.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, -1.0f), Point3F(0.0f, -1.0f, 0.0f),
        Point3F(1.0f, 0.0f, 0.0f)},
       // Looking down towards -x: x = forward × normal.
       {"tilted", Point3F(0.0f, 1.0f, 0.0f), Point3F(-c, 0.0f, -c), Point3F(0.0f, 1.0f, 0.0f),
        Point3F(-1.0f, 0.0f, 0.0f)},
   };
   const Point3F target(1.0f, 1.0f, 0.5f);
   for (const Case& k : cases)
   {
      view->camera.setColumn(0, k.right);
      view->camera.setColumn(1, k.forward);
      view->camera.setColumn(2, mCross(k.right, k.forward));
      view->camera.setPosition(target - k.forward * 10.0f);
      render();
      key(SDL_SCANCODE_LALT, true);
      mouseTo(target + Point3F(0.1f, 0.1f, 0.0f));
      mouseTo(target);
      button(SDL_BUTTON_LEFT, true);
      ConvexShape* sketch = view->sketchTool->newShape;
      ASSERT_NE(sketch, nullptr) << k.name;
      const MatrixF& frame = sketch->transformRef();
      SCOPED_TRACE(k.name);
      expectNear(frame.getColumn(0), k.x);
      expectNear(frame.getColumn(1), k.y);
      expectNear(frame.getColumn(2), Point3F(0.0f, 0.0f, 1.0f));
      EXPECT_NEAR(frame.getPosition().z, 0.5f, 1e-4f);
      EXPECT_NEAR(frame.getPosition().x, 1.0f, 0.05f);
      EXPECT_NEAR(frame.getPosition().y, 1.0f, 0.05f);
      button(SDL_BUTTON_LEFT, false);
      key(SDL_SCANCODE_LALT, false);
      // Escape ends the sketch and takes the pending shape away.
      key(SDL_SCANCODE_ESCAPE, true);
      key(SDL_SCANCODE_ESCAPE, false);
      EXPECT_EQ(view->activeTool, nullptr);
   }
   EXPECT_EQ(group()->size(), 1u);
   EXPECT_TRUE(undo()->undoStack().empty());
   ledge->deleteObject();
}

TEST_F(ConvexEditorInputTest, ClicksSelectShapesAndFaces)
{
   ConvexShape* box = brush("Box", Point3F(0.0f, 0.0f, 0.5f));
   render();
   clickAt(Point3F(-0.4f, -0.4f, 1.0f));
   EXPECT_EQ(view->selectedShape.get(), box);
   EXPECT_EQ(view->selectedFace, -1);
   clickAt(Point3F(-0.4f, -0.4f, 1.0f));
   const S32 top = view->selectedFace;
   ASSERT_GE(top, 0);
   EXPECT_GT(box->getPlanes()[box->getGeometry().faces[top].id].getNormal().z, 0.99f);
   EXPECT_EQ(eval("return $log;"), "Box:-1;Box:" + std::to_string(top) + ";");

   // The selected face clicked again: the whole shape.
   clickAt(Point3F(-0.4f, -0.4f, 1.0f));
   EXPECT_EQ(view->selectedFace, -1);
   // The floor beside it: the floor; with the floor gone the ray meets nothing: no selection.
   clickAt(Point3F(5.0f, 5.0f, 0.0f));
   EXPECT_EQ(view->selectedShape.get(), floor);
   floor->deleteObject();
   render();
   clickAt(Point3F(5.0f, 5.0f, 0.0f));
   EXPECT_FALSE(view->hasSelection());
   EXPECT_TRUE(undo()->undoStack().empty());
}

TEST_F(ConvexEditorInputTest, ShiftAtTheStartOfADragCopiesTheShape)
{
   ConvexShape* box = brush("Box", Point3F(0.0f, 0.0f, 0.5f));
   render();
   clickAt(Point3F(-0.4f, -0.4f, 1.0f));
   ASSERT_EQ(view->selectedShape.get(), box);
   key(SDL_SCANCODE_LSHIFT, true);
   mouseTo(Point3F(0.2f, 0.1f, 1.0f));
   button(SDL_BUTTON_LEFT, true);
   mouseTo(Point3F(0.6f, 0.1f, 1.0f));
   mouseTo(Point3F(1.0f, 0.1f, 1.0f));
   button(SDL_BUTTON_LEFT, false);
   key(SDL_SCANCODE_LSHIFT, false);
   EXPECT_EQ(group()->size(), 3u);
   ASSERT_EQ(undo()->undoStack().size(), 1u);
   undo()->undo();
   EXPECT_EQ(group()->size(), 2u);
   // The source never moved.
   expectNear(box->transformRef().getPosition(), Point3F(0.0f, 0.0f, 0.5f));
}
} // namespace ConvexEditorInputTests
