// The shape previews on OpenGL (SDL's offscreen driver) with the box shape of the shape-object tests
// in the game folder: the object view's model, mount and sequence set-up with its errors, its
// orbit by the mouse and its callbacks; the material preview's orbit, pan and light by the mouse,
// its light colours and reset, and its draw with the scene's fog replaced and the motion-blur bin
// idle for the duration.

#include "gui/game/guiMaterialPreview.h"
#include "gui/game/guiObjectView.h"

#include "core/strings/internTable.h"
#include "gfx/gfxDevice.h"
#include "gui/game/clientSceneTestSupport.h"
#include "gui/guiInputTestSupport.h"
#include "gui/guiPixelFixture.h"
#include "lighting/lightInfo.h"
#include "platform/input/inputEvent.h"
#include "platform/platformTime.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderMotionBlurMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "support/testSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <cmath>
#include <fstream>
#include <string>

namespace
{
/// A bin that remembers what the material preview's draw left in effect while the pass ran.
class ProbeBin : public RenderBinManager
{
public:
   void renderElements(SceneRenderState*) override
   {
      runs++;
      blurIdle = RenderMotionBlurMgr::smMaterialPreviewDrawing;
      if (SceneManager* scene = SceneManager::global())
         fogDensity = scene->getFogData().density;
   }
   int runs = 0;
   bool blurIdle = false;
   F32 fogDensity = -1.0f;
};

class ShapePreviewGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      std::filesystem::create_directories(gameFile("shapes"));
      std::ofstream(gameFile("shapes/box.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeShapeBox());
      TSShapeTest::ShapeBoxOptions small;
      small.depth = 0.25f;
      std::ofstream(gameFile("shapes/blade.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeShapeBox(small));
      // A handle whose "mountPoint" node (the box's eye node renamed) sits at 0 0.4 0.4.
      std::unique_ptr<TSShape> handle = TSShapeTest::makeShapeBox();
      const S32 eye = handle->findNode("eye");
      ASSERT_GE(eye, 0);
      handle->names[U32(handle->nodes[U32(eye)].nameIndex)] = gInternTable->intern("mountPoint");
      std::ofstream(gameFile("shapes/handle.dts"), std::ios::binary) << TSShapeTest::writeShape(*handle);
      // A box whose material carries the base skin's prefix, and the pictures of two more skins.
      std::unique_ptr<TSShape> skinned = TSShapeTest::makeShapeBox();
      const char* hull = "base.hull";
      const U32 flags = 3;
      const S32 none = -1, first = 0;
      const F32 one = 1.0f;
      skinned->materialList =
          std::make_shared<TSMaterialList>(1, &hull, &flags, &first, &none, &none, &one, &one);
      writeImage("shapes/red.hull.png", {"-size", "4x4", "xc:red"});
      writeImage("shapes/blue.hull.png", {"-size", "4x4", "xc:blue"});
      std::ofstream(gameFile("shapes/skinned.dts"), std::ios::binary) << TSShapeTest::writeShape(*skinned);
   }
   void TearDown() override
   {
      RenderMotionBlurMgr::smMaterialPreviewDrawing = false;
      GuiTest::GuiPixelFixture::TearDown();
      if (mOwnScene)
         SceneManager::destroyGlobal();
   }
   /// The client scene with a default render pass holding the probe bin.
   ProbeBin* makeScene()
   {
      mOwnScene = SceneManager::global() == nullptr;
      SceneManager::createGlobal();
      auto* pass = new RenderPassManager();
      EXPECT_TRUE(pass->registerWithSimNamed("DiffuseRenderPassManager"));
      Sim::rootGroup()->addObject(pass);
      auto* probe = new ProbeBin();
      EXPECT_TRUE(probe->registerWithSim());
      pass->addManager(probe);
      return probe;
   }
   GuiTest::CanvasInput input()
   {
      GuiTest::CanvasInput in;
      in.canvas = canvas;
      in.focus();
      return in;
   }
   /// Presses the button at one point, drags to the other and releases there.
   void drag(Uint8 button, Point2I from, Point2I to)
   {
      GuiTest::CanvasInput in = input();
      in.moveTo(from.x, from.y);
      in.button(button, true);
      in.moveTo(to.x, to.y);
      in.button(button, false);
   }

   bool mOwnScene = false;
};

void expectNear(const Point3F& got, const Point3F& expected, const char* what)
{
   EXPECT_NEAR(got.x, expected.x, 1e-5f) << what;
   EXPECT_NEAR(got.y, expected.y, 1e-5f) << what;
   EXPECT_NEAR(got.z, expected.z, 1e-5f) << what;
}

/// The centre of the box shape's bounds and the distance to their corner.
const Point3F kBoxCentre(0.0f, 0.0f, 0.05f);
const F32 kBoxRadius = std::sqrt(0.25f + 0.25f + 0.55f * 0.55f);

/// The object view drawing the box for real: a GLSL shader generator, the material manager, the
/// basic light manager active on the client scene and a default render pass with a mesh bin; the
/// box's material is plain white, lit only by the lights it is given.
class LitObjectViewGLTest : public ShapePreviewGLTest
{
protected:
   void afterCanvas() override
   {
      mScene.setUp();
      GameViewTest::ClientScene::addMaterial("PreviewWhite", "boxMat", ColorF(1.0f, 1.0f, 1.0f, 1.0f), false);
   }
   void TearDown() override
   {
      GuiTest::GuiPixelFixture::TearDown();
      mScene.tearDown();
   }
   /// The mean colour of a small square at the view's centre.
   GLTest::Rgb centre()
   {
      std::unique_ptr<GBitmap> image(frame());
      U32 sum[3] = {0, 0, 0};
      for (S32 y = 235; y < 245; y++)
         for (S32 x = 315; x < 325; x++)
         {
            const GLTest::Rgb c = at(image.get(), x, y);
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
         }
      return GLTest::Rgb{U8(sum[0] / 100), U8(sum[1] / 100), U8(sum[2] / 100)};
   }

   GameViewTest::ClientScene mScene;
};

TEST_F(LitObjectViewGLTest, TheModelIsLitByTheViewsOwnLight)
{
   show("new GuiObjectView(View) { position = \"0 0\"; extent = \"640 480\"; shapeFile = \"shapes/box.dts\";"
        "   lightAmbient = \"0 0 0 1\"; };");
   GuiObjectView* view = named<GuiObjectView>("View");
   ASSERT_NE(view, nullptr);
   ASSERT_NE(view->model(), nullptr);
   // The box's normals all point along its z axis, which the level camera keeps upright: a light
   // shining down lights every face in sight.
   view->setLightDirection(Point3F(0.0f, 0.0f, -1.0f));
   const struct
   {
      const char* color;
      bool red;
      bool green;
   } rows[] = {{"1 0 0 1", true, false}, {"0 1 0 1", false, true}, {"0 0 0 1", false, false}};
   for (const auto& row : rows)
   {
      eval(("View.setLightColor(\"" + std::string(row.color) + "\");").c_str());
      const GLTest::Rgb seen = centre();
      EXPECT_EQ(seen.r > 100, row.red) << row.color << ": " << int(seen.r) << " " << int(seen.g);
      EXPECT_EQ(seen.g > 100, row.green) << row.color << ": " << int(seen.r) << " " << int(seen.g);
      // Blue, in no light's colour, shows the scene's ambient 0.1 alone.
      EXPECT_NEAR(seen.b, 26, 3) << row.color;
   }
   // Shining up, the light leaves them dark.
   eval("View.setLightColor(\"1 1 1 1\");");
   view->setLightDirection(Point3F(0.0f, 0.0f, 1.0f));
   const GLTest::Rgb away = centre();
   EXPECT_LT(away.r, 40);
   // The view's light is the scene's only light while it draws, and none after.
   EXPECT_TRUE(LightManager::getActiveLM()->registeredLights().empty());
}

TEST_F(LitObjectViewGLTest, TheLightKeepsItsPlaceBesideTheCameraAsItOrbits)
{
   show("new GuiObjectView(View) { position = \"0 0\"; extent = \"640 480\"; shapeFile = \"shapes/box.dts\";"
        "   lightAmbient = \"0 0 0 1\"; lightColor = \"1 0 0 1\"; };");
   GuiObjectView* view = named<GuiObjectView>("View");
   ASSERT_NE(view, nullptr);
   // The box's faces all face up (+z). Level, the camera's down is the world's; looking straight
   // down, the camera's forward is. A light in camera space follows the camera: shining forward it
   // lights the faces below a camera looking down, and leaves them dark before a level one. Where
   // a game view last stood (the light manager's cull position) changes nothing.
   const struct
   {
      S32 dragDown;
      Point3F cull;
      Point3F direction;
      bool lit;
   } rows[] = {
       {0, Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, -1.0f), true},
       {0, Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 1.0f, 0.0f), false},
       {0, Point3F(0.0f, 0.0f, 30000.0f), Point3F(0.0f, 0.0f, 1.0f), false},
       {0, Point3F(0.0f, 0.0f, -30000.0f), Point3F(0.0f, 0.0f, -1.0f), true},
       {157, Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 1.0f, 0.0f), true},
       {0, Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, -1.0f), false},
       {0, Point3F(0.0f, 30000.0f, 0.0f), Point3F(0.0f, 1.0f, 0.0f), true},
   };
   for (const auto& row : rows)
   {
      if (row.dragDown)
         drag(SDL_BUTTON_LEFT, Point2I(320, 100), Point2I(320, 100 + row.dragDown));
      LightManager::getActiveLM()->setCullPosition(row.cull);
      view->setLightDirection(row.direction);
      const GLTest::Rgb seen = centre();
      const MatrixF& camera = view->lastViewQuery().cameraMatrix;
      const std::string what = "light " + std::to_string(row.direction.y) + " " +
                               std::to_string(row.direction.z) + ", cull z " + std::to_string(row.cull.z) +
                               ", camera forward z " + std::to_string(camera.getColumn(1).z);
      if (row.lit)
         EXPECT_GT(seen.r, 200) << what;
      else
         EXPECT_LT(seen.r, 40) << what;
   }
   // The last rows looked down on the box.
   EXPECT_LT(view->lastViewQuery().cameraMatrix.getColumn(1).z, -0.99f);
}

TEST_F(LitObjectViewGLTest, AMountedModelIsDrawnOnItsNodeOnlyWhenTheNodeExists)
{
   show("new GuiObjectView(View) { position = \"0 0\"; extent = \"640 480\"; shapeFile = \"shapes/box.dts\";"
        "   lightAmbient = \"0 0 0 1\"; lightColor = \"1 0 0 1\"; };");
   GuiObjectView* view = named<GuiObjectView>("View");
   ASSERT_NE(view, nullptr);
   view->setLightDirection(Point3F(0.0f, 0.0f, -1.0f));
   const auto litPixels = [&]
   {
      std::unique_ptr<GBitmap> image(frame());
      U32 lit = 0;
      for (S32 y = 0; y < 480; y++)
         for (S32 x = 0; x < 640; x++)
            lit += at(image.get(), x, y).r > 100 ? 1 : 0;
      return lit;
   };
   const U32 alone = litPixels();
   ASSERT_GT(alone, 0u);
   // A blade on a node that does not exist is loaded but not drawn.
   eval("View.setMount(\"shapes/blade.dts\", \"hand\");");
   ASSERT_NE(view->mountedModel(), nullptr);
   EXPECT_EQ(view->mountNode(), -1);
   EXPECT_EQ(litPixels(), alone);
   // On mount0, half a unit to the side, it shows beside the box.
   eval("View.setMount(\"shapes/blade.dts\", 0);");
   ASSERT_NE(view->mountNode(), -1);
   EXPECT_GT(litPixels(), alone + 100);
}

using LitMaterialPreviewGLTest = LitObjectViewGLTest;

TEST_F(LitMaterialPreviewGLTest, TheModelIsLitByThePreviewsLightWhereTheMouseSwingsIt)
{
   show("new GuiMaterialPreview(Preview) { position = \"0 0\"; extent = \"640 480\"; };");
   GuiMaterialPreview* preview = named<GuiMaterialPreview>("Preview");
   ASSERT_NE(preview, nullptr);
   eval("Preview.setModel(\"shapes/box.dts\"); Preview.setLightColor(\"1 0 0 1\");"
        "Preview.setAmbientLightColor(\"0 0 0 1\");");
   // The camera looks down at the box from above, the light comes from behind it and above: the
   // faces (which all face up) are lit.
   EXPECT_GT(centre().r, 200);
   const VectorF start = preview->light()->getDirection();
   // A drag down swings the light's direction up: shining up from below, it leaves them dark.
   drag(SDL_BUTTON_LEFT, Point2I(300, 200), Point2I(300, 250));
   EXPECT_GT(preview->light()->getDirection().z, 0.8f);
   const GLTest::Rgb dark = centre();
   EXPECT_LT(dark.r, 40);
   EXPECT_NEAR(dark.g, 26, 3);
   // Reset puts the light back where it started.
   eval("Preview.reset(); Preview.setLightColor(\"1 0 0 1\"); Preview.setAmbientLightColor(\"0 0 0 1\");");
   expectNear(preview->light()->getDirection(), start, "after reset");
   EXPECT_GT(centre().r, 200);
}

/// An object view that starts its model from a state of its own, as whatever drew before it in the
/// frame may leave one, and notes the state block in effect when its overlay draws, after the model.
class OverlayStateView : public GuiObjectView
{
public:
   void renderWorld(const RectI& updateRect) override
   {
      GFXDevice* device = GFXDevice::get();
      GFXRenderStateDesc desc;
      desc.setBlending(true, GFXBlendOne, GFXBlendOne, GFXBlendOpAdd);
      device->applyStateBlock(device->stateBlockFor(desc));
      GuiObjectView::renderWorld(updateRect);
   }
   void renderOverlay(const Point2I&, const RectI&) override
   {
      GFXDevice* device = GFXDevice::get();
      device->applyPendingStates(false);
      overlayState = device->appliedStateBlock();
   }
   GFXStateBlock* overlayState = nullptr;
};

/// A bin that notes the state block in effect when the pass reaches it, then leaves one of its own.
class StateProbeBin : public RenderBinManager
{
public:
   void renderElements(SceneRenderState*) override
   {
      GFXDevice* device = GFXDevice::get();
      device->applyPendingStates(false);
      seen = device->appliedStateBlock();
      GFXRenderStateDesc desc;
      desc.setDepthTest(true, true);
      desc.setCulling(GFXCullCW);
      device->applyStateBlock(device->stateBlockFor(desc));
   }
   GFXStateBlock* seen = nullptr;
};

TEST_F(LitObjectViewGLTest, TheModelDrawsInTheGuiStateAndLeavesItInEffect)
{
   // One probe before the mesh bin, one after it.
   auto* probe = new StateProbeBin();
   probe->setRenderOrder(0.0f);
   ASSERT_TRUE(probe->registerWithSim());
   mScene.pass->addManager(probe);
   auto* last = new StateProbeBin();
   last->setRenderOrder(10.0f);
   ASSERT_TRUE(last->registerWithSim());
   mScene.pass->addManager(last);
   show("");
   auto* view = new OverlayStateView();
   ASSERT_TRUE(view->registerWithSim());
   named<GuiControl>("Screen")->addObject(view);
   view->resize(Point2I(0, 0), Point2I(640, 480));
   view->setObjectModel("shapes/box.dts");
   ASSERT_NE(view->model(), nullptr);
   ASSERT_NE(view->getStateBlock(), nullptr);
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_EQ(probe->seen, view->getStateBlock());
   EXPECT_EQ(view->overlayState, view->getStateBlock());
   // The model still shows.
   EXPECT_GT(centre().r, 100);
}

TEST_F(ShapePreviewGLTest, TheObjectViewLoadsItsModelWithSequenceAndMountOrReportsWhy)
{
   show("new GuiObjectView(View) { position = \"0 0\"; extent = \"640 480\"; };");
   GuiObjectView* view = named<GuiObjectView>("View");
   ASSERT_NE(view, nullptr);
   EXPECT_EQ(eval("return View.mountedNode;"), "mount0");
   EXPECT_NE(view->light(), nullptr);

   // A sequence chosen before a model only waits for one.
   eval("View.setSeq(\"spin\");");
   EXPECT_EQ(view->thread(), nullptr);
   {
      VL2Test::ConsoleCapture log;
      log.clear();
      eval("View.setModel(\"shapes/box.dts\");");
      EXPECT_FALSE(log.contains("GuiObjectView")) << log.lines().front();
   }
   ASSERT_NE(view->model(), nullptr);
   EXPECT_EQ(eval("return View.getModel();"), "shapes/box.dts");
   ASSERT_NE(view->thread(), nullptr);
   EXPECT_EQ(view->model()->threadSequence(view->thread()), view->model()->getShape()->findSequence("spin"));
   expectNear(view->orbitTarget(), kBoxCentre, "the target");
   EXPECT_NEAR(view->minOrbitDistance(), kBoxRadius, 1e-5f);

   const struct
   {
      const char* script;
      const char* error;
      S32 sequence;
   } sequences[] = {
       {"View.setSeq(2);", nullptr, 2},
       {"View.setSeq(4);",
        "GuiObjectView::_initAnimation - Sequence '4' out of range for model 'shapes/box.dts'", -1},
       {"View.setSeq(\"wave\");",
        "GuiObjectView::_initAnimation - Cannot find animation sequence 'wave' on 'shapes/box.dts'", -1},
       {"View.animSequence = \"open\";", nullptr, 3},
   };
   for (const auto& row : sequences)
   {
      VL2Test::ConsoleCapture log;
      log.clear();
      eval(row.script);
      EXPECT_EQ(view->sequence(), row.sequence) << row.script;
      if (row.error)
         EXPECT_TRUE(log.contains(row.error)) << row.script;
      else
         EXPECT_FALSE(log.contains("GuiObjectView")) << row.script << ": " << log.lines().back();
   }

   const struct
   {
      const char* node;
      const char* error;
      const char* nodeName;
   } mounts[] = {
       {"2", nullptr, "mount2"},
       {"hand", "GuiObjectView::_initMount - No node 'hand' on 'shapes/box.dts'", nullptr},
       {"mount1", nullptr, "mount1"},
   };
   for (const auto& row : mounts)
   {
      VL2Test::ConsoleCapture log;
      log.clear();
      eval(("View.setMount(\"shapes/blade.dts\", \"" + std::string(row.node) + "\");").c_str());
      EXPECT_EQ(eval("return View.getMountedModel();"), "shapes/blade.dts");
      if (row.error)
      {
         EXPECT_TRUE(log.contains(row.error)) << row.node;
         EXPECT_EQ(view->mountNode(), -1) << row.node;
      }
      else
      {
         EXPECT_FALSE(log.contains("_initMount")) << row.node << ": " << log.lines().back();
         EXPECT_EQ(view->mountNode(), view->model()->getShape()->findNode(row.nodeName)) << row.node;
      }
   }
   // A mounted shape without a "mountPoint" node sits on the node as it is; with one, that node
   // lands on the mount node.
   EXPECT_TRUE(view->mountTransform().isIdentity());
   eval("View.setMountedModel(\"shapes/handle.dts\");");
   ASSERT_NE(view->mountedModel(), nullptr);
   expectNear(view->mountTransform().getPosition(), Point3F(0.0f, -0.4f, -0.4f), "the mount offset");
   MatrixF rotation = view->mountTransform();
   rotation.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_TRUE(rotation.isIdentity());

   // A model that does not load leaves none; the view draws nothing but keeps working.
   {
      VL2Test::ConsoleCapture log;
      log.clear();
      eval("View.setModel(\"shapes/missing.dts\");");
      EXPECT_TRUE(log.contains("GuiObjectView::setObjectModel - Failed to load model 'shapes/missing.dts'"));
   }
   EXPECT_EQ(view->model(), nullptr);
   EXPECT_EQ(eval("return View.getModel();"), "");
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_NE(image, nullptr);
}

TEST_F(ShapePreviewGLTest, TheObjectViewOrbitsByTheMouseWithinItsBoundsOnlyWhenAsked)
{
   eval("function View::onMouseEnter(%this) { $seen = $seen @ \"enter \"; }"
        "function View::onMouseLeave(%this) { $seen = $seen @ \"leave \"; }");
   show("new GuiObjectView(View) { position = \"0 0\"; extent = \"640 480\"; };");
   GuiObjectView* view = named<GuiObjectView>("View");
   ASSERT_NE(view, nullptr);
   // The bounds apply to setOrbitDistance alone: 0 to 5, then the model's radius to 5.
   const struct
   {
      bool model;
      F32 asked;
      F32 expected;
   } distances[] = {{false, 100.0f, 5.0f},
                    {false, -1.0f, 0.0f},
                    {true, 1.0f, 1.0f},
                    {true, 0.5f, kBoxRadius},
                    {true, 7.0f, 5.0f}};
   for (const auto& row : distances)
   {
      if (row.model && !view->model())
         eval("View.setModel(\"shapes/box.dts\");");
      eval(("View.setOrbitDistance(" + std::to_string(row.asked) + ");").c_str());
      EXPECT_NEAR(view->orbitDistance(), row.expected, 1e-5f) << row.asked;
   }

   // A left drag of 100 pixels right turns the yaw by one radian at the default speed.
   eval("View.setOrbitDistance(5);");
   const F32 yaw = view->cameraRotation().z;
   drag(SDL_BUTTON_LEFT, Point2I(200, 200), Point2I(300, 200));
   EXPECT_NEAR(view->cameraRotation().z, yaw + 1.0f, 1e-5f);
   // A right drag moves the camera along its line and may leave the bounds, even below 0.
   drag(SDL_BUTTON_RIGHT, Point2I(200, 100), Point2I(200, 400));
   EXPECT_NEAR(view->orbitDistance(), 8.0f, 1e-4f);
   drag(SDL_BUTTON_RIGHT, Point2I(200, 450), Point2I(200, 0));
   EXPECT_NEAR(view->orbitDistance(), 3.5f, 1e-4f);
   eval("View.setCameraSpeed(0.1);");
   drag(SDL_BUTTON_RIGHT, Point2I(200, 300), Point2I(200, 200));
   EXPECT_NEAR(view->orbitDistance(), -6.5f, 1e-4f);

   // The camera looks at the target from the orbit distance.
   eval("View.setCameraSpeed(0.01); View.setOrbitDistance(4);");
   std::unique_ptr<GBitmap> image(frame());
   const MatrixF& camera = view->lastViewQuery().cameraMatrix;
   EXPECT_NEAR((camera.getPosition() - view->orbitTarget()).len(), 4.0f, 1e-4f);
   EXPECT_EQ(view->lastViewQuery().fov, 45.0f);

   // An inactive view does not turn; it still zooms.
   eval("View.setActive(false);");
   drag(SDL_BUTTON_LEFT, Point2I(200, 200), Point2I(300, 200));
   EXPECT_NEAR(view->cameraRotation().z, yaw + 1.0f, 1e-5f);
   drag(SDL_BUTTON_RIGHT, Point2I(200, 200), Point2I(200, 300));
   EXPECT_NEAR(view->orbitDistance(), 5.0f, 1e-4f);

   // Entering and leaving reach the script.
   eval("$seen = \"\";");
   eval("View.setActive(true); View.extent = \"320 480\";");
   GuiTest::CanvasInput in = input();
   in.moveTo(500, 100);
   in.moveTo(100, 100);
   in.moveTo(500, 100);
   // The mouse was inside: it leaves, comes back and leaves again.
   EXPECT_STREQ(Con::readVariable("$seen"), "leave enter leave ");
}

TEST_F(ShapePreviewGLTest, ObjectViewSkinsAndLightFollowTheirFields)
{
   show("new GuiObjectView(View) { position = \"0 0\"; extent = \"640 480\"; };");
   GuiObjectView* view = named<GuiObjectView>("View");
   ASSERT_NE(view, nullptr);
   eval("View.setModel(\"shapes/skinned.dts\");");
   ASSERT_NE(view->model(), nullptr);
   auto material = [&] { return std::string(view->model()->getMaterialList()->getMaterialName(0).chars()); };
   EXPECT_EQ(material(), "base.hull");
   eval("View.setSkin(\"red\");");
   EXPECT_EQ(eval("return View.getSkin();"), "red");
   EXPECT_EQ(material(), "red.hull");
   // The field re-skins at once, from the skin the model wore; a new model starts from the base.
   eval("View.skin = \"blue\";");
   EXPECT_EQ(eval("return View.getSkin();"), "blue");
   EXPECT_EQ(material(), "blue.hull");
   eval("View.setModel(\"shapes/skinned.dts\");");
   EXPECT_EQ(material(), "blue.hull");

   eval("View.lightColor = \"1 0 0 1\"; View.setLightAmbient(\"0 0.25 0 1\");"
        "View.setLightDirection(\"0 0 -2\");");
   LightInfo* light = view->light();
   ASSERT_NE(light, nullptr);
   EXPECT_EQ(light->mColor, ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   EXPECT_EQ(light->mAmbient, ColorF(0.0f, 0.25f, 0.0f, 1.0f));
   EXPECT_NEAR(light->getDirection().z, -1.0f, 1e-5f);
}

TEST_F(ShapePreviewGLTest, ObjectViewShapeFieldsLoadAndMountAndEachFramePlaysTheSequence)
{
   makeScene();
   show("new GuiObjectView(View) { position = \"0 0\"; extent = \"640 480\"; };");
   GuiObjectView* view = named<GuiObjectView>("View");
   ASSERT_NE(view, nullptr);
   // The mounted shape's field loads it in its skin; without a primary model it has no node yet.
   eval("View.mountedSkin = \"red\"; View.mountedShapeFile = \"shapes/skinned.dts\";");
   ASSERT_NE(view->mountedModel(), nullptr);
   EXPECT_EQ(std::string(view->mountedModel()->getMaterialList()->getMaterialName(0).chars()), "red.hull");
   EXPECT_EQ(view->mountNode(), -1);
   // The shape field loads the primary model, which takes the mount on the default node.
   eval("View.shapeFile = \"shapes/box.dts\";");
   ASSERT_NE(view->model(), nullptr);
   const TSShape* box = view->model()->getShape();
   EXPECT_EQ(view->mountNode(), box->findNode("mount0"));
   eval("View.mountedNode = \"mount2\";");
   EXPECT_EQ(view->mountNode(), box->findNode("mount2"));

   // Each frame steps the sequence by the time since the last one.
   eval("View.setSeq(\"spin\");");
   ASSERT_NE(view->thread(), nullptr);
   EXPECT_EQ(view->model()->threadPos(view->thread()), 0.0f);
   Platform::advanceTime(250);
   frame();
   EXPECT_NEAR(view->model()->threadPos(view->thread()), 0.25f, 1e-4f);
   Platform::advanceTime(500);
   frame();
   EXPECT_NEAR(view->model()->threadPos(view->thread()), 0.75f, 1e-4f);
}

TEST_F(ShapePreviewGLTest, TheMaterialPreviewTurnsPansZoomsAndSwingsItsLight)
{
   show("new GuiMaterialPreview(Preview) { position = \"0 0\"; extent = \"640 480\"; };");
   GuiMaterialPreview* preview = named<GuiMaterialPreview>("Preview");
   ASSERT_NE(preview, nullptr);
   ASSERT_NE(preview->light(), nullptr);

   eval("Preview.setOrbitDistance(10);");
   EXPECT_EQ(preview->orbitDistance(), 5.0f);
   eval("Preview.setModel(\"shapes/box.dts\");");
   ASSERT_NE(preview->model(), nullptr);
   expectNear(preview->orbitTarget(), kBoxCentre, "the target");
   eval("Preview.setOrbitDistance(0.5);");
   EXPECT_NEAR(preview->orbitDistance(), kBoxRadius, 1e-5f);

   // Ten wheel steps in from 5 give 4; the wheel knows no bounds.
   eval("Preview.setOrbitDistance(5);");
   GuiTest::CanvasInput in = input();
   in.moveTo(320, 240);
   for (int i = 0; i < 10; i++)
      in.wheel(1);
   EXPECT_NEAR(preview->orbitDistance(), 4.0f, 1e-4f);
   for (int i = 0; i < 60; i++)
      in.wheel(1);
   EXPECT_LT(preview->orbitDistance(), 0.0f);
   eval("Preview.setOrbitDistance(5);");

   // The right button turns the camera by 0.01 a pixel.
   const Point3F rotation = preview->cameraRotation();
   drag(SDL_BUTTON_RIGHT, Point2I(100, 100), Point2I(150, 80));
   EXPECT_NEAR(preview->cameraRotation().z, rotation.z + 0.5f, 1e-5f);
   EXPECT_NEAR(preview->cameraRotation().x, rotation.x - 0.2f, 1e-5f);

   // The left button swings the light: x against the drag.
   const VectorF before = preview->light()->getDirection();
   drag(SDL_BUTTON_LEFT, Point2I(100, 100), Point2I(110, 100));
   VectorF expected = before;
   expected.x -= 0.4f;
   expected.normalize();
   EXPECT_NEAR(preview->light()->getDirection().x, expected.x, 1e-4f);

   // The middle button pans the target along the camera's up axis at the next frame.
   eval("Preview.reset();");
   std::unique_ptr<GBitmap> first(frame());
   const Point3F target = preview->orbitTarget();
   GuiTest::CanvasInput pan = input();
   pan.moveTo(100, 100);
   pan.button(SDL_BUTTON_MIDDLE, true);
   pan.moveTo(100, 110);
   std::unique_ptr<GBitmap> second(frame());
   pan.button(SDL_BUTTON_MIDDLE, false);
   EXPECT_GT(preview->orbitTarget().z, target.z);
   EXPECT_EQ(preview->panOffset(), Point3F(0.0f, 0.0f, 0.0f));
   // Not on an inactive control.
   eval("Preview.setActive(false);");
   const Point3F still = preview->orbitTarget();
   pan.moveTo(100, 100);
   pan.button(SDL_BUTTON_MIDDLE, true);
   pan.moveTo(100, 130);
   std::unique_ptr<GBitmap> third(frame());
   pan.button(SDL_BUTTON_MIDDLE, false);
   EXPECT_EQ(preview->orbitTarget(), still);
}

TEST_F(ShapePreviewGLTest, MaterialPreviewDragsWithShiftAreSlowerAndWithControlGoForward)
{
   show("new GuiMaterialPreview(Preview) { position = \"0 0\"; extent = \"640 480\"; };");
   GuiMaterialPreview* preview = named<GuiMaterialPreview>("Preview");
   ASSERT_NE(preview, nullptr);
   eval("Preview.setModel(\"shapes/box.dts\");");
   ASSERT_NE(preview->model(), nullptr);
   // Held keys reach the drags as the window reports them. The light's direction moves by 0.04 a
   // pixel (0.01 with shift): x against the drag, down the screen along z, or along y with control.
   // The pan moves the target by 0.04 (0.01) a pixel times the orbit distance over 20: left with
   // the drag, up the screen along the camera's up axis, or with control along its level forward.
   const struct
   {
      const char* what;
      Uint8 button;
      Point2I move;
      bool shift;
      bool control;
      F32 right;
      F32 up;
      F32 forward;
   } rows[] = {
       {"light plain", SDL_BUTTON_LEFT, Point2I(10, 0), false, false, -0.4f, 0.0f, 0.0f},
       {"light shift", SDL_BUTTON_LEFT, Point2I(10, 0), true, false, -0.1f, 0.0f, 0.0f},
       {"light down", SDL_BUTTON_LEFT, Point2I(0, 10), false, false, 0.0f, 0.4f, 0.0f},
       {"light down, control", SDL_BUTTON_LEFT, Point2I(0, 10), false, true, 0.0f, 0.0f, 0.4f},
       {"light down, both", SDL_BUTTON_LEFT, Point2I(0, 10), true, true, 0.0f, 0.0f, 0.1f},
       {"pan plain", SDL_BUTTON_MIDDLE, Point2I(10, 0), false, false, -0.1f, 0.0f, 0.0f},
       {"pan shift", SDL_BUTTON_MIDDLE, Point2I(10, 0), true, false, -0.025f, 0.0f, 0.0f},
       {"pan down", SDL_BUTTON_MIDDLE, Point2I(0, 10), false, false, 0.0f, 0.1f, 0.0f},
       {"pan down, shift", SDL_BUTTON_MIDDLE, Point2I(0, 10), true, false, 0.0f, 0.025f, 0.0f},
       {"pan down, control", SDL_BUTTON_MIDDLE, Point2I(0, 10), false, true, 0.0f, 0.0f, 0.1f},
   };
   GuiTest::CanvasInput in = input();
   for (const auto& row : rows)
   {
      eval("Preview.reset();");
      std::unique_ptr<GBitmap> settled(frame());
      const VectorF light = preview->light()->getDirection();
      const Point3F target = preview->orbitTarget();
      const MatrixF camera = preview->lastViewQuery().cameraMatrix;
      const Point2I from(200, 200);
      in.moveTo(from.x, from.y);
      Uint16 mods = 0;
      if (row.shift)
      {
         mods |= KMOD_LSHIFT;
         in.key(SDL_SCANCODE_LSHIFT, true, mods);
      }
      if (row.control)
      {
         mods |= KMOD_LCTRL;
         in.key(SDL_SCANCODE_LCTRL, true, mods);
      }
      in.button(row.button, true);
      in.moveTo(from.x + row.move.x, from.y + row.move.y);
      // The pan reaches the target at the next frame, while the button is held.
      std::unique_ptr<GBitmap> moved(frame());
      in.button(row.button, false);
      if (row.control)
         in.key(SDL_SCANCODE_LCTRL, false, mods & ~KMOD_LCTRL);
      if (row.shift)
         in.key(SDL_SCANCODE_LSHIFT, false, 0);
      if (row.button == SDL_BUTTON_LEFT)
      {
         VectorF expected = light + Point3F(row.right, row.forward, row.up);
         expected.normalize();
         expectNear(preview->light()->getDirection(), expected, row.what);
         EXPECT_EQ(preview->orbitTarget(), target) << row.what;
      }
      else
      {
         Point3F level = camera.getColumn(1);
         level.z = 0.0f;
         const Point3F expected =
             target + camera.getColumn(0) * row.right + camera.getColumn(2) * row.up + level * row.forward;
         expectNear(preview->orbitTarget(), expected, row.what);
         expectNear(preview->light()->getDirection(), light, row.what);
      }
   }
}

TEST_F(ShapePreviewGLTest, MaterialPreviewLightColoursResetAndWakes)
{
   // Before the first wake there is no light: the setters and reset change nothing.
   eval("new GuiMaterialPreview(Loose) { position = \"0 0\"; extent = \"64 64\"; };"
        "Loose.setLightColor(\"1 0 0 1\"); Loose.setOrbitDistance(2); Loose.reset();");
   GuiMaterialPreview* loose = named<GuiMaterialPreview>("Loose");
   ASSERT_NE(loose, nullptr);
   EXPECT_EQ(loose->light(), nullptr);
   EXPECT_EQ(loose->orbitDistance(), 2.0f);
   eval("Loose.delete();");

   show("new GuiMaterialPreview(Preview) { position = \"0 0\"; extent = \"640 480\"; };");
   GuiMaterialPreview* preview = named<GuiMaterialPreview>("Preview");
   ASSERT_NE(preview, nullptr);
   LightInfo* light = preview->light();
   ASSERT_NE(light, nullptr);
   eval("Preview.setLightColor(\"2 -1 0.5 0.25\"); Preview.setAmbientLightColor(\"0.5 3 -2 0\");");
   EXPECT_EQ(light->mColor, ColorF(1.0f, 0.0f, 0.5f, 1.0f));
   EXPECT_EQ(light->mAmbient, ColorF(0.5f, 1.0f, 0.0f, 1.0f));
   // Without a model reset aims at the origin.
   eval("Preview.setOrbitDistance(1); Preview.reset();");
   EXPECT_EQ(preview->orbitDistance(), 5.0f);
   EXPECT_EQ(preview->orbitTarget(), Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(light->mColor, ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   EXPECT_EQ(light->mAmbient, ColorF(0.5f, 0.5f, 0.5f, 1.0f));
   // A wake undoes what script did to the light.
   eval("Preview.setLightColor(\"0 0 1 1\"); new GuiControl(Other) { profile = Backdrop; };"
        "Canvas.setContent(Other); Canvas.setContent(Screen);");
   EXPECT_EQ(preview->light(), light);
   EXPECT_EQ(light->mColor, ColorF(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(ShapePreviewGLTest, TheMaterialPreviewDrawsWithoutFogOrMotionBlurAndRestoresThem)
{
   ProbeBin* probe = makeScene();
   SceneManager::global()->fogData().density = 0.25f;
   show("new GuiMaterialPreview(Preview) { position = \"0 0\"; extent = \"640 480\"; };");
   GuiMaterialPreview* preview = named<GuiMaterialPreview>("Preview");
   ASSERT_NE(preview, nullptr);
   // Without a model nothing is drawn.
   std::unique_ptr<GBitmap> empty(frame());
   EXPECT_EQ(probe->runs, 0);

   eval("Preview.setModel(\"shapes/box.dts\");");
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_EQ(probe->runs, 1);
   EXPECT_TRUE(probe->blurIdle);
   EXPECT_EQ(probe->fogDensity, 0.0f);
   EXPECT_FALSE(RenderMotionBlurMgr::smMaterialPreviewDrawing);
   EXPECT_EQ(SceneManager::global()->getFogData().density, 0.25f);

   eval("Preview.deleteModel();");
   std::unique_ptr<GBitmap> after(frame());
   EXPECT_EQ(probe->runs, 1);
}
} // namespace
