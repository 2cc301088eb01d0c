// The decal editor's drawing on OpenGL (SDL's offscreen driver) in a 128 x 128 view over a black
// backdrop: the selected decal's box corners in its own frame and, with
// "$DecalEditor::renderPixelSize" on, its pixel size on a box below it; and a gizmo move with SDL
// mouse events on the canvas, with the scripts' transform callbacks.

#include "gui/worldEditor/guiDecalEditorCtrl.h"

#include "gfx/gFont.h"
#include "gui/guiInputTestSupport.h"
#include "gui/guiPixelFixture.h"
#include "lighting/common/decalData.h"
#include "lighting/common/decalManager.h"
#include "lighting/common/decalTestSupport.h"
#include "support/testSupport.h"

#include <cmath>
#include <memory>
#include <string>

namespace DecalEditorGLTests
{
using GLTest::Rgb;

class CameraDecalEditor : public GuiDecalEditorCtrl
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

class DecalEditorGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(EditViewProfile) { modal = true; canKeyFocus = true; };"
           "new GizmoProfile(EditGizmoProfile) { mode = 0; };");
   }
   void TearDown() override
   {
      GuiDecalEditorCtrl::smRenderPixelSize = false;
      GuiTest::GuiPixelFixture::TearDown();
      DecalManager::instance = nullptr;
      if (manager && manager->getContainer())
         scene->manager.extractObject(manager);
      delete manager;
      if (floor)
      {
         scene->manager.extractObject(floor);
         delete floor;
      }
      scene.reset();
   }
   /// The view and one selected decal of size 2 at the origin; with a floor, the decal lies on a
   /// solid box (in a scene of its own, which the view does not draw) to clip onto.
   void SetUpView(bool withFloor = false)
   {
      DecalManager::registerConsoleVariables();
      manager = new DecalManager;
      DecalManager::instance = manager;
      if (withFloor)
      {
         scene = std::make_unique<SceneTest::PrivateScene>();
         scene->manager.insertObject(manager);
         floor = DecalTest::addSolid(scene->manager, Point3F(-10, -10, -1), Point3F(10, 10, 0));
      }
      eval(("$Client::MissionFile = \"" + folder.file("levels/a.mis") + "\";").c_str());
      eval("datablock DecalData(Scorch) { size = 2; fadeStartPixelSize = 4; fadeEndPixelSize = 1; };");
      String error;
      Sim::lookupObjectOf<DecalData>("Scorch")->preload(true, error);
      show("");
      view = new CameraDecalEditor();
      view->mGizmoProfile = named<GizmoProfile>("EditGizmoProfile");
      view->storeFieldValue(gInternTable->intern("profile"), nullptr, "EditViewProfile");
      const Point3F forward(0.0f, 0.894427f, -0.447214f);
      view->camera.setColumn(0, Point3F(1.0f, 0.0f, 0.0f));
      view->camera.setColumn(1, forward);
      view->camera.setColumn(2, mCross(Point3F(1.0f, 0.0f, 0.0f), forward));
      view->camera.setPosition(Point3F(0.0f, -8.0f, 4.0f));
      ASSERT_TRUE(view->registerWithSim());
      named("Screen")->addObject(view);
      view->resize(Point2I(0, 0), Point2I(128, 128));
      decal = manager->addDecalInstance(Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 1.0f),
                                        Point3F(1.0f, 0.0f, 0.0f), Sim::lookupObjectOf<DecalData>("Scorch"),
                                        1.0f, -1, DECAL_PERMANENT | DECAL_SAVED);
      ASSERT_NE(decal, nullptr);
      GuiDecalEditorCtrl::assignNextId(decal);
      view->selectDecal(decal->id);
      frame();
   }
   Point2I screenOf(const Point3F& world)
   {
      Point3F screen;
      EXPECT_TRUE(view->project(world, &screen));
      return Point2I(S32(std::lround(screen.x)), S32(std::lround(screen.y)));
   }

   VL2Test::TempFolder folder;
   std::unique_ptr<SceneTest::PrivateScene> scene;
   DecalTest::SolidBox* floor = nullptr;
   DecalManager* manager = nullptr;
   DecalInstance* decal = nullptr;
   CameraDecalEditor* view = nullptr;
};

TEST_F(DecalEditorGLTest, TheSelectedDecalShowsItsBoxCorners)
{
   SetUpView();
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   const Rgb white{255, 255, 255};
   // Corners of the cube of edge 2 about the decal, a little along their edges.
   for (const Point3F& corner :
        {Point3F(-1.0f, -1.0f, 1.0f), Point3F(1.0f, -1.0f, -1.0f), Point3F(-1.0f, 1.0f, 1.0f)})
   {
      const Point3F inward(corner.x > 0 ? -0.1f : 0.1f, 0.0f, 0.0f);
      EXPECT_TRUE(nearbyHas(image.get(), screenOf(corner + inward), white))
          << corner.x << " " << corner.y << " " << corner.z;
   }
   const Point2I middle = screenOf(Point3F(-1.0f, -1.0f, 0.0f));
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), middle.x, middle.y), Rgb{0, 0, 0}, 2)) << "edge middle";
}

TEST_F(DecalEditorGLTest, TheSelectedDecalsClippedOutlineIsDrawn)
{
   SetUpView(true);
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   ASSERT_FALSE(view->mSelectedOutline.empty());
   // The footprint's edges on the floor, between the corners' brackets: an open strip through the
   // outline's points, so the side from the last point back to the first is not drawn.
   const Rgb white{255, 255, 255};
   U32 drawn = 0;
   for (const Point3F& onEdge : {Point3F(0.0f, -1.0f, 0.0f), Point3F(-1.0f, 0.3f, 0.0f),
                                 Point3F(1.0f, -0.3f, 0.0f), Point3F(0.3f, 1.0f, 0.0f)})
      drawn += nearbyHas(image.get(), screenOf(onEdge), white) ? 1 : 0;
   EXPECT_EQ(view->mSelectedOutline.size(), 4u);
   EXPECT_EQ(drawn, 3u);
   const Point2I inside = screenOf(Point3F(0.3f, -0.5f, 0.0f));
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), inside.x, inside.y), Rgb{0, 0, 0}, 2)) << "inside";
}

TEST_F(DecalEditorGLTest, ThePixelSizeOverlaySitsBelowTheDecal)
{
   SetUpView();
   std::unique_ptr<GBitmap> image(frame());
   const Point2I below = screenOf(Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_FALSE(nearbyHas(image.get(), Point2I(below.x, below.y + 14), Rgb{170, 170, 170}, 2)) << "off";

   GuiDecalEditorCtrl::smRenderPixelSize = true;
   image = frame();
   ASSERT_NE(image, nullptr);
   GizmoProfile* profile = named<GizmoProfile>("EditGizmoProfile");
   GFont* font = profile->font();
   ASSERT_NE(font, nullptr);
   Point3F screen;
   ASSERT_TRUE(view->project(decal->position, &screen));
   const S32 sx = S32(screen.x), sy = S32(screen.y);
   const F32 pixels =
       decal->pixelSize(U32(view->lastViewportExtent().y), view->lastViewQuery().cameraMatrix.getPosition(),
                        view->worldToScreenScale().y);
   const String text = String::formatted("%0.3f", pixels);
   const S32 half = S32(font->textWidth(text.chars())) / 2;
   const S32 height = S32(font->getHeight());
   const Rgb box = GuiTest::rgb(profile->inactiveColor);
   const Rgb ink = GuiTest::rgb(profile->activeColor);
   // The margins around the text are the box colour (a pixel of slack for the text width's rounding);
   // the text's ink lies inside.
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), sx - half - 1, sy + 12), box, 2));
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), sx + half, sy + 11), box, 2));
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), sx, sy + 12 + height), box, 2));
   EXPECT_TRUE(GuiTest::near(pixel(image.get(), sx - half - 4, sy + 12), Rgb{0, 0, 0}, 2)) << "outside";
   bool inked = false;
   for (S32 y = sy + 12; y < sy + 12 + height && !inked; y++)
      for (S32 x = sx - half; x < sx + half && !inked; x++)
         inked = GuiTest::near(pixel(image.get(), x, y), ink, 40);
   EXPECT_TRUE(inked) << text.chars();
}
TEST_F(DecalEditorGLTest, ADecalThatNeverFadesShowsTheLargestPixelSize)
{
   // A negative fade start means the decal never fades: its pixel size is the largest float, whose
   // forty-odd digits reach across the whole view, where the ordinary size's box stays near the decal.
   SetUpView();
   GuiDecalEditorCtrl::smRenderPixelSize = true;
   const Rgb box = GuiTest::rgb(named<GizmoProfile>("EditGizmoProfile")->inactiveColor);
   Point3F screen;
   ASSERT_TRUE(view->project(decal->position, &screen));
   const S32 sy = S32(screen.y);
   struct Case
   {
      F32 fadeStart;
      bool boxAtTheEdges;
   };
   for (const Case c : {Case{4.0f, false}, Case{-1.0f, true}})
   {
      SCOPED_TRACE(c.fadeStart);
      Sim::lookupObjectOf<DecalData>("Scorch")->fadeStartPixelSize = c.fadeStart;
      std::unique_ptr<GBitmap> image(frame());
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(GuiTest::near(pixel(image.get(), 1, sy + 11), box, 2), c.boxAtTheEdges);
      EXPECT_EQ(GuiTest::near(pixel(image.get(), 126, sy + 11), box, 2), c.boxAtTheEdges);
   }
}

TEST_F(DecalEditorGLTest, AGizmoDragOnTheCanvasMovesTheSelectedDecal)
{
   SetUpView();
   eval("$log = \"\";"
        "function DecalEd::prepGizmoTransform(%this, %id, %state) { $log = $log @ \"prep \" @ %id @ \";\"; }"
        "function DecalEd::completeGizmoTransform(%this, %id, %state) { $log = $log @ \"complete \" @ %state "
        "@ \";\"; }");
   view->assignName("DecalEd");
   GizmoProfile* profile = named<GizmoProfile>("EditGizmoProfile");
   profile->screenLength = 40;
   view->setMode("MoveDecalMode", false);
   frame();
   Gizmo* gizmo = view->getGizmo();
   ASSERT_GT(gizmo->handleLength, 0.0f);
   const Point3F grip(gizmo->handleLength * 0.7f, 0.0f, 0.0f);
   GuiTest::CanvasInput input;
   input.canvas = canvas;
   input.focus();
   const Point2I from = screenOf(grip);
   input.moveTo(from.x, from.y);
   ASSERT_EQ(gizmo->getSelection(), Gizmo::AxisX);
   input.button(SDL_BUTTON_LEFT, true);
   const Point2I to = screenOf(grip + Point3F(1.0f, 0.0f, 0.0f));
   input.moveTo((from.x + to.x) / 2, from.y);
   input.moveTo(to.x, to.y);
   input.button(SDL_BUTTON_LEFT, false);
   EXPECT_NEAR(decal->position.x, 1.0f, 0.1f);
   EXPECT_NEAR(decal->position.y, 0.0f, 1e-4f);
   const std::string log = eval("return $log;");
   EXPECT_EQ(log.substr(0, 7), "prep 0;");
   EXPECT_NE(log.find("complete "), std::string::npos) << log;
}
} // namespace DecalEditorGLTests
