// The shape preview drawn through the canvas on OpenGL and driven by SDL events: nothing drawn
// without a model, the model under the preview's own sun with the level's fog off only while it
// draws, the grid rounded up to whole major cells, the editing aids in their colours, and the
// mouse: orbit, pan, zoom, sun turning, node picking and a node drag through the gizmo.

#include "gui/editor/preview/shapeEdPreviewFixture.h"

#include "math/mAngAxis.h"
#include "platform/platformTime.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"

#include <SDL.h>

#include <cmath>
#include <functional>

namespace ShapeEdPreviewTest
{
namespace
{
using GLTest::Rgb;

/// A bin that remembers the scene's fog while the preview's pass runs.
class FogProbeBin : public RenderBinManager
{
public:
   void renderElements(SceneRenderState*) override
   {
      runs++;
      if (SceneManager* scene = SceneManager::global())
         fogDensity = scene->getFogData().density;
   }
   int runs = 0;
   F32 fogDensity = -1.0f;
};

Rgb pixelAt(GBitmap* image, S32 x, S32 y)
{
   const U8* p = image->getAddress(U32(x), U32(y));
   return Rgb{p[0], p[1], p[2]};
}

/// The number of pixels of the view's square (from the canvas's corner) near the colour.
int countNear(GBitmap* image, const Rgb& color, S32 size = 128, int tolerance = 2)
{
   int count = 0;
   for (S32 y = 0; y < size; y++)
      for (S32 x = 0; x < size; x++)
         if (GuiTest::near(pixelAt(image, x, y), color, tolerance))
            count++;
   return count;
}

/// The number of pixels in a rectangle brighter than the threshold on any channel.
int countLit(GBitmap* image, const RectI& rect, int threshold = 8)
{
   int count = 0;
   for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
      for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
      {
         const Rgb c = pixelAt(image, x, y);
         if (c.r > threshold || c.g > threshold || c.b > threshold)
            count++;
      }
   return count;
}

class GuiShapeEdPreviewGLTest : public PreviewFixture
{
protected:
   /// The preview's square written out when a check of it failed.
   void keepImage(GBitmap* image, const std::string& name)
   {
      if (!::testing::Test::HasFailure())
         return;
      std::filesystem::create_directories(GuiTest::FrameCompare::outputFolder());
      GuiTest::FrameCompare::writePng(image, GuiTest::FrameCompare::outputFolder() + "/" + name + ".png");
   }
   /// The limb model in a 320 x 320 preview with its nodes shown, the script run on it, drawn twice
   /// so that its nodes are projected; null when it did not load.
   GuiShapeEdPreview* limbWithNodes(const char* script)
   {
      GuiShapeEdPreview* preview =
          previewOf("shapes/limb.dts", "renderGrid = false; renderNodes = true; orbitDist = 8;");
      if (!preview)
         return nullptr;
      preview->resize(Point2I(0, 0), Point2I(320, 320));
      eval(script);
      frame();
      frame();
      return preview;
   }
};

TEST_F(GuiShapeEdPreviewGLTest, AnEmptyPreviewDrawsNothing)
{
   GuiShapeEdPreview* preview = makePreview("renderGrid = true; renderNodes = true; selectedNode = 0;");
   ASSERT_NE(preview, nullptr);
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_EQ(countLit(image.get(), RectI(0, 0, 128, 128)), 0);
   keepImage(image.get(), "empty");
}

TEST_F(GuiShapeEdPreviewGLTest, TheModelIsLitByThePreviewsSunWithTheFogOff)
{
   auto* probe = new FogProbeBin();
   ASSERT_TRUE(probe->registerWithSim());
   mScene.pass->addManager(probe);
   SceneManager::global()->fogData().density = 0.25f;
   GuiShapeEdPreview* preview = previewOf(
       "shapes/box.dts", "renderGrid = false; sunAmbient = \"0 0 0 255\"; sunDiffuse = \"255 0 0 255\";");
   ASSERT_NE(preview, nullptr);
   ASSERT_NE(preview->sun(), nullptr);
   // The box's normals all point up its z axis: a sun shining down lights every face in sight,
   // one shining up none of them.
   const struct
   {
      const char* angleX;
      const char* diffuse;
      Rgb centre;
   } rows[] = {
       {"90", "255 0 0 255", Rgb{255, 26, 26}},
       {"90", "0 255 0 255", Rgb{26, 255, 26}},
       {"-90", "255 255 255 255", Rgb{26, 26, 26}},
   };
   for (const auto& row : rows)
   {
      eval((std::string("Preview.sunAngleX = ") + row.angleX + "; Preview.sunDiffuse = \"" + row.diffuse +
            "\";")
               .c_str());
      std::unique_ptr<GBitmap> image(frame());
      GuiTest::expectPixels(image.get(), {{64, 64, row.centre, "centre"}}, 2,
                            std::string(row.angleX) + " " + row.diffuse + ": ");
   }
   // The sun points along the second column of Z(angleZ) x X(angleX).
   expectNear(preview->sun()->getDirection(), Point3F(0.0f, 0.0f, 1.0f), 1e-5f, "sun up at -90");
   EXPECT_EQ(preview->sun()->mColor, ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   // The pass ran without fog, and the level's fog is back afterwards.
   EXPECT_GT(probe->runs, 0);
   EXPECT_EQ(probe->fogDensity, 0.0f);
   EXPECT_EQ(SceneManager::global()->getFogData().density, 0.25f);
   // The preview's sun is the only light while it draws, and none is left after.
   EXPECT_TRUE(LightManager::getActiveLM()->registeredLights().empty());
}

TEST_F(GuiShapeEdPreviewGLTest, AGhostModelCoversHalfOfWhatIsBehindIt)
{
   GuiShapeEdPreview* preview =
       previewOf("shapes/box.dts", "renderGrid = false; sunAmbient = \"0 0 0 255\"; sunDiffuse = \"255 0 0 "
                                   "255\"; sunAngleX = 90;");
   ASSERT_NE(preview, nullptr);
   // At half fade the box's opaque surface is drawn over about every other pixel it covers and
   // what is behind it shows through the rest.
   const RectI middle(48, 48, 32, 32);
   auto lit = [&](GBitmap* image)
   {
      int count = 0;
      for (S32 y = middle.point.y; y < middle.point.y + middle.extent.y; y++)
         for (S32 x = middle.point.x; x < middle.point.x + middle.extent.x; x++)
            if (GuiTest::near(pixelAt(image, x, y), Rgb{255, 26, 26}, 2))
               count++;
      return count;
   };
   std::unique_ptr<GBitmap> solid(frame());
   const int whole = lit(solid.get());
   ASSERT_GT(whole, 300) << "the lit box fills much of the middle";
   eval("Preview.renderGhost = true;");
   std::unique_ptr<GBitmap> ghost(frame());
   const int shown = lit(ghost.get());
   EXPECT_GT(shown, whole * 3 / 10);
   EXPECT_LT(shown, whole * 7 / 10);
   keepImage(ghost.get(), "ghost");
   eval("Preview.renderGhost = false;");
   std::unique_ptr<GBitmap> again(frame());
   EXPECT_EQ(lit(again.get()), whole);
}

TEST_F(GuiShapeEdPreviewGLTest, TheGridIsRoundedUpToWholeMajorCells)
{
   // Straight down from 30 units: the view shows about 23 units either side of the origin.
   const struct
   {
      const char* dimension;
      bool beyondFifteen;
   } rows[] = {{"30 30", false}, {"31 31", true}, {"40 40", true}};
   for (const auto& row : rows)
   {
      GuiShapeEdPreview* preview = makePreview(std::string("gridDimension = \"") + row.dimension + "\";");
      ASSERT_NE(preview, nullptr);
      ASSERT_TRUE(preview->setModel("shapes/box.dts"));
      preview->setCameraRot(Point3F(-1.5707963f, 0.0f, 0.0f));
      preview->mOrbitDist = 30.0f;
      eval("Preview.setOrbitPos(\"0 0 0\");");
      std::unique_ptr<GBitmap> image(frame());
      frame();
      image = frame();
      Point3F inner, outer;
      preview->project(Point3F(15.5f, 0.0f, 0.0f), &inner);
      preview->project(Point3F(19.5f, 0.0f, 0.0f), &outer);
      ASSERT_LT(outer.x, 128.0f);
      const S32 left = S32(std::ceil(std::min(inner.x, outer.x)));
      const S32 right = S32(std::max(inner.x, outer.x));
      const int lit = countLit(image.get(), RectI(left, 4, right - left, 120), 4);
      EXPECT_EQ(lit > 0, row.beyondFifteen) << row.dimension << ": " << lit;
      // Inside fifteen units there is grid in every case.
      EXPECT_GT(countLit(image.get(), RectI(70, 4, 20, 120), 4), 0) << row.dimension;
      keepImage(image.get(), std::string("grid") + row.dimension);
      eval("Screen.delete();");
   }
}

TEST_F(GuiShapeEdPreviewGLTest, EditingAidsDrawInTheirColours)
{
   // A dark model (lit from below, no ambient) under a camera looking down at it.
   const std::string dark = "renderGrid = false; sunAmbient = \"0 0 0 255\"; sunAngleX = -90; orbitDist = 3;";
   const struct
   {
      const char* fields;
      Rgb color;
      const char* what;
   } rows[] = {
       {"Preview.renderBounds = true;", Rgb{255, 255, 255}, "bounds"},
       {"Preview.renderColMeshes = true;", Rgb{255, 0, 255}, "collision outlines"},
       {"Preview.renderObjBox = true; Preview.selectedObject = 0;", Rgb{255, 0, 0}, "object box"},
       {"Preview.editSun = true; Preview.sunDiffuse = \"0 0 255 255\";", Rgb{0, 0, 255}, "sun arrows"},
       {"Preview.renderNodes = true;", Rgb{255, 255, 255}, "skeleton"},
       {"Preview.selectedNode = 0;", Rgb{0, 255, 0}, "selected node's axes"},
   };
   for (const auto& row : rows)
   {
      GuiShapeEdPreview* plain = previewOf("shapes/box.dts", dark);
      ASSERT_NE(plain, nullptr);
      plain->setCameraRot(Point3F(-0.6f, 0.0f, 0.5f));
      frame();
      std::unique_ptr<GBitmap> before(frame());
      const int without = countNear(before.get(), row.color);
      eval("Screen.delete();");
      GuiShapeEdPreview* aided = previewOf("shapes/box.dts", dark);
      ASSERT_NE(aided, nullptr);
      eval(row.fields);
      aided->setCameraRot(Point3F(-0.6f, 0.0f, 0.5f));
      frame();
      std::unique_ptr<GBitmap> after(frame());
      const int with = countNear(after.get(), row.color);
      EXPECT_GT(with, without + 4) << row.what;
      keepImage(after.get(), row.what);
      eval("Screen.delete();");
   }
   // An object detail beyond the selected object's meshes draws no box.
   const Rgb red{255, 0, 0};
   S32 counts[2] = {0, 0};
   const char* details[2] = {"0", "99"};
   for (U32 i = 0; i < 2; i++)
   {
      GuiShapeEdPreview* boxed = previewOf("shapes/box.dts", dark);
      ASSERT_NE(boxed, nullptr);
      eval((std::string(
                "Preview.renderObjBox = true; Preview.selectedObject = 0; Preview.selectedObjDetail = ") +
            details[i] + ";")
               .c_str());
      boxed->setCameraRot(Point3F(-0.6f, 0.0f, 0.5f));
      frame();
      std::unique_ptr<GBitmap> image(frame());
      counts[i] = countNear(image.get(), red);
      eval("Screen.delete();");
   }
   EXPECT_GT(counts[0], 4);
   EXPECT_EQ(counts[1], 0);
}

TEST_F(GuiShapeEdPreviewGLTest, HoldingTheRightButtonShowsTheOrbitCentre)
{
   GuiShapeEdPreview* preview =
       previewOf("shapes/box.dts", "renderGrid = false; sunAmbient = \"0 0 0 255\"; sunAngleX = -90;");
   ASSERT_NE(preview, nullptr);
   eval("PreviewGizmo.mode = \"Rotate\";");
   std::unique_ptr<GBitmap> released(frame());
   const Rgb red{255, 0, 0};
   const int before = countNear(released.get(), red, 128, 40);
   GuiTest::CanvasInput in = input();
   in.moveTo(64, 64);
   in.button(SDL_BUTTON_RIGHT, true);
   std::unique_ptr<GBitmap> held(frame());
   // A move gizmo at the centre of the view while the button is held; the mode is put back.
   EXPECT_GT(countNear(held.get(), red, 128, 40), before + 4);
   EXPECT_EQ(eval("return PreviewGizmo.mode;"), "Rotate");
   keepImage(held.get(), "orbitCentre");
   in.button(SDL_BUTTON_RIGHT, false);
   std::unique_ptr<GBitmap> after(frame());
   EXPECT_EQ(countNear(after.get(), red, 128, 40), before);
}

TEST_F(GuiShapeEdPreviewGLTest, MountsDrawAtTheirNodesAndAnimateWhenHidden)
{
   GuiShapeEdPreview* preview = previewOf("shapes/box.dts", "renderGrid = false; orbitDist = 6;");
   ASSERT_NE(preview, nullptr);
   preview->setCameraRot(Point3F(-0.3f, 0.0f, 0.0f));
   eval("Preview.mountShape(\"shapes/box.dts\", \"mount1\", \"Object\", -1);"
        "Preview.setMountThreadSequence(0, \"spin\");");
   frame();
   // The mount hangs one unit along x from the model's centre.
   Point3F at;
   preview->project(Point3F(1.0f, 0.0f, 0.05f), &at);
   const RectI spot(S32(at.x) - 3, S32(at.y) - 3, 6, 6);
   std::unique_ptr<GBitmap> shown(frame());
   EXPECT_GT(countLit(shown.get(), spot, 20), 30);
   // Hidden mounts are not drawn, but their sequences still advance with the frames.
   eval("Preview.renderMounts = false;");
   const GuiShapeEdPreview::MountedShape* mount = preview->mounts()[0];
   ASSERT_NE(mount->thread.key, nullptr);
   const F32 before = mount->shape->threadPos(mount->thread.key);
   Platform::advanceTime(250);
   std::unique_ptr<GBitmap> hidden(frame());
   EXPECT_LT(countLit(hidden.get(), spot, 20), 5);
   EXPECT_GT(mount->shape->threadPos(mount->thread.key), before + 0.1f);
   keepImage(hidden.get(), "hiddenMount");
}

TEST_F(GuiShapeEdPreviewGLTest, TheSelectedNodesNameIsDrawnBelowIt)
{
   GuiShapeEdPreview* preview = previewOf("shapes/limb.dts", "renderGrid = false; orbitDist = 8;");
   ASSERT_NE(preview, nullptr);
   const S32 node = preview->model()->getShape()->findNode("mid");
   ASSERT_GE(node, 0);
   frame();
   const Point3F at = preview->projectedNodes()[U32(node)];
   const RectI label(S32(at.x), S32(at.y) + 22, 30, 14);
   std::unique_ptr<GBitmap> before(frame());
   const int unnamed = countLit(before.get(), label, 200);
   eval(("Preview.selectedNode = " + std::to_string(node) + ";").c_str());
   std::unique_ptr<GBitmap> after(frame());
   EXPECT_GT(countLit(after.get(), label, 200), unnamed + 5);
   keepImage(after.get(), "label");
   // An index past the nodes counts as none: no name, no axes, no gizmo.
   eval("Preview.selectedNode = 77;");
   std::unique_ptr<GBitmap> none(frame());
   EXPECT_EQ(countLit(none.get(), label, 200), unnamed);
}

TEST_F(GuiShapeEdPreviewGLTest, TheMouseOrbitsPansZoomsAndTurnsTheSun)
{
   GuiShapeEdPreview* preview = previewOf("shapes/box.dts");
   ASSERT_NE(preview, nullptr);
   GuiTest::CanvasInput in = input();
   auto drag = [&](Uint8 button, Point2I from, Point2I to)
   {
      in.moveTo(from.x, from.y);
      in.button(button, true);
      in.moveTo(to.x, to.y);
      in.button(button, false);
   };

   // Right drag: yaw by dx and pitch by dy, 0.01 radians a pixel.
   const Point3F rotation = preview->cameraRot();
   drag(SDL_BUTTON_RIGHT, Point2I(60, 60), Point2I(70, 65));
   EXPECT_NEAR(preview->cameraRot().z, rotation.z + 0.1f, 1e-5f);
   EXPECT_NEAR(preview->cameraRot().x, rotation.x + 0.05f, 1e-5f);
   // With shift five times as fast.
   in.key(SDL_SCANCODE_LSHIFT, true);
   drag(SDL_BUTTON_RIGHT, Point2I(60, 60), Point2I(62, 60));
   in.key(SDL_SCANCODE_LSHIFT, false);
   EXPECT_NEAR(preview->cameraRot().z, rotation.z + 0.2f, 1e-5f);

   // Middle drag pans along the camera's right axis against the mouse and its up axis with it.
   frame();
   const MatrixF camera = EditTSCtrl::smCamMatrix;
   const Point3F orbit = preview->orbitPos();
   drag(SDL_BUTTON_MIDDLE, Point2I(60, 60), Point2I(66, 64));
   const Point3F moved =
       orbit + (camera.getColumn(0) * -0.06f + camera.getColumn(2) * 0.04f) * preview->panStep();
   expectNear(preview->orbitPos(), moved, 1e-5f, "pan");

   // The wheel: a quarter step plain, one step with shift, four with shift and control.
   auto wheelStep = [&](std::function<void()> press, std::function<void()> release)
   {
      const F32 before = preview->mOrbitDist;
      press();
      in.wheel(1);
      release();
      return before - preview->mOrbitDist;
   };
   const F32 plain = wheelStep([] {}, [] {});
   EXPECT_GT(plain, 0.0f);
   const F32 shifted =
       wheelStep([&] { in.key(SDL_SCANCODE_LSHIFT, true); }, [&] { in.key(SDL_SCANCODE_LSHIFT, false); });
   EXPECT_NEAR(shifted, 4.0f * plain, 1e-4f);
   const F32 both = wheelStep(
       [&]
       {
          in.key(SDL_SCANCODE_LSHIFT, true);
          in.key(SDL_SCANCODE_LCTRL, true);
       },
       [&]
       {
          in.key(SDL_SCANCODE_LCTRL, false);
          in.key(SDL_SCANCODE_LSHIFT, false);
       });
   EXPECT_NEAR(both, 16.0f * plain, 1e-4f);
   const F32 near = preview->mOrbitDist;
   in.wheel(-2);
   EXPECT_NEAR(preview->mOrbitDist, near + 2.0f * plain, 1e-4f);

   // A left drag with editSun turns the sun, in degrees; without it nothing turns.
   drag(SDL_BUTTON_LEFT, Point2I(60, 60), Point2I(70, 60));
   EXPECT_FLOAT_EQ(preview->mSunAngleZ, 135.0f);
   eval("Preview.editSun = true;");
   drag(SDL_BUTTON_LEFT, Point2I(60, 60), Point2I(70, 55));
   EXPECT_NEAR(preview->mSunAngleZ, 135.0f + 0.1f * 180.0f / 3.14159265f, 1e-3f);
   EXPECT_NEAR(preview->mSunAngleX, 45.0f - 0.05f * 180.0f / 3.14159265f, 1e-3f);

   // In a top view the middle button zooms the orthographic view instead.
   preview->setDisplayType(EditTSCtrl::DisplayTypeTop);
   frame();
   const F32 width = preview->getOrthoFOV();
   const Point3F kept = preview->orbitPos();
   drag(SDL_BUTTON_MIDDLE, Point2I(60, 60), Point2I(60, 70));
   EXPECT_NEAR(preview->getOrthoFOV(), width + 5.0f, 1e-4f);
   expectNear(preview->orbitPos(), kept, 1e-6f, "no pan in the top view");
}

TEST_F(GuiShapeEdPreviewGLTest, NodesArePickedAndDraggedThroughTheGizmo)
{
   GuiShapeEdPreview* preview = limbWithNodes(
       "$selected = \"\"; $edits = \"\";"
       "function Preview::onNodeSelected(%this, %node) { $selected = $selected @ %node @ \";\"; }"
       "function Preview::onEditNodeTransform(%this, %node, %txfm, %id)"
       "{ $edits = $edits @ %node @ \"/\" @ %id @ \";\"; $lastTransform = %txfm; }");
   ASSERT_NE(preview, nullptr);
   const S32 node = preview->model()->getShape()->findNode("mid");
   ASSERT_GE(node, 0);
   const Point3F at = preview->projectedNodes()[U32(node)];
   ASSERT_GT(at.x, 0.0f);
   ASSERT_LT(at.x, 320.0f);
   GuiTest::CanvasInput in = input();

   // A click on the node selects it; a click on it again says nothing; on empty space -1.
   in.moveTo(S32(at.x), S32(at.y));
   EXPECT_EQ(preview->hoverNode(), node);
   in.click(SDL_BUTTON_LEFT);
   EXPECT_EQ(preview->mSelectedNode, node);
   frame();
   in.moveTo(S32(at.x), S32(at.y));
   in.click(SDL_BUTTON_LEFT);
   in.moveTo(4, 300);
   in.click(SDL_BUTTON_LEFT);
   EXPECT_EQ(preview->mSelectedNode, -1);
   EXPECT_EQ(eval("return $selected;"), std::to_string(node) + ";-1;");
   const S32 counter = preview->editCounter();
   EXPECT_GE(counter, 3);

   // Selected again, the node carries the gizmo: find its x handle along the axis on screen.
   in.moveTo(S32(at.x), S32(at.y));
   in.click(SDL_BUTTON_LEFT);
   frame();
   const MatrixF start = preview->model()->nodeTransforms()[U32(node)];
   Point3F axisEnd;
   preview->project(start.getPosition() + Point3F(0.3f, 0.0f, 0.0f), &axisEnd);
   Point2F direction(axisEnd.x - at.x, axisEnd.y - at.y);
   const F32 length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
   ASSERT_GT(length, 1.0f);
   direction *= 1.0f / length;
   Point2I handle(-1, -1);
   for (S32 step = 6; step < 120 && handle.x < 0; step += 2)
   {
      const Point2I probe(S32(at.x + direction.x * F32(step)), S32(at.y + direction.y * F32(step)));
      in.moveTo(probe.x, probe.y);
      if (preview->getGizmo()->getSelection() == 0)
         handle = probe;
   }
   ASSERT_GE(handle.x, 0) << "no x handle found";
   // A press on the handle starts a node edit without re-picking; each step reports with one number.
   eval("$selected = \"\";");
   in.button(SDL_BUTTON_LEFT, true);
   EXPECT_TRUE(preview->gizmoDragging());
   const S32 dragCounter = preview->editCounter();
   in.moveTo(handle.x + S32(direction.x * 12.0f), handle.y + S32(direction.y * 12.0f));
   in.moveTo(handle.x + S32(direction.x * 24.0f), handle.y + S32(direction.y * 24.0f));
   in.button(SDL_BUTTON_LEFT, false);
   EXPECT_FALSE(preview->gizmoDragging());
   EXPECT_EQ(eval("return $selected;"), "");
   const std::string name = preview->model()->getShape()->nodeName(node);
   const std::string step = name + "/" + std::to_string(dragCounter) + ";";
   // One report per drag step (at least the two moves), all with the press's number.
   const std::string edits = eval("return $edits;");
   ASSERT_GE(edits.size(), 2 * step.size());
   for (size_t i = 0; i < edits.size(); i += step.size())
      EXPECT_EQ(edits.substr(i, step.size()), step) << edits;
   const MatrixF& end = preview->model()->nodeTransforms()[U32(node)];
   EXPECT_GT(end.getPosition().x, start.getPosition().x + 0.01f);
   EXPECT_NEAR(end.getPosition().y, start.getPosition().y, 1e-4f);
   EXPECT_NEAR(end.getPosition().z, start.getPosition().z, 1e-4f);
   // The reported text: the node's translation, then its rotation as axis and angle.
   std::istringstream text(eval("return $lastTransform;"));
   F32 values[7] = {};
   for (F32& v : values)
      text >> v;
   EXPECT_NEAR(values[0], end.getPosition().x, 1e-3f);
   // The next press has the next number.
   in.moveTo(4, 300);
   in.click(SDL_BUTTON_LEFT);
   EXPECT_EQ(preview->editCounter(), dragCounter + 1);
   // updateNodeTransforms puts the animated pose back at the next frame.
   eval("Preview.updateNodeTransforms();");
   frame();
   expectNear(preview->model()->nodeTransforms()[U32(node)].getPosition(), start.getPosition(), 1e-4f,
              "pose restored");

   // With the nodes hidden a click picks nothing and counts no edit, and a press on the selected
   // node's handle starts no node edit.
   eval("Preview.renderNodes = false; $selected = \"\"; $edits = \"\";");
   frame();
   const S32 quiet = preview->editCounter();
   in.moveTo(S32(at.x), S32(at.y));
   in.click(SDL_BUTTON_LEFT);
   EXPECT_EQ(preview->mSelectedNode, -1);
   EXPECT_EQ(preview->editCounter(), quiet);
   EXPECT_EQ(eval("return $selected;"), "");
   eval(("Preview.selectedNode = " + std::to_string(node) + ";").c_str());
   frame();
   in.moveTo(handle.x, handle.y);
   in.button(SDL_BUTTON_LEFT, true);
   EXPECT_FALSE(preview->gizmoDragging());
   in.moveTo(handle.x + S32(direction.x * 24.0f), handle.y + S32(direction.y * 24.0f));
   in.button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(eval("return $edits;"), "");
   expectNear(preview->model()->nodeTransforms()[U32(node)].getPosition(), start.getPosition(), 1e-4f,
              "no edit with the nodes hidden");
}

// Two nodes on one line of sight: the nearer is picked whatever its index; a node behind the
// camera is never picked.
TEST_F(GuiShapeEdPreviewGLTest, ThePickedNodeIsTheNearestInFrontOfTheCamera)
{
   GuiShapeEdPreview* preview = limbWithNodes("");
   ASSERT_NE(preview, nullptr);
   Vector<MatrixF>& transforms = preview->model()->nodeTransforms();
   ASSERT_GE(transforms.size(), 2u);
   const U32 low = 0;
   const U32 high = transforms.size() - 1;
   const Point3F camera = EditTSCtrl::smCamMatrix.getPosition();
   const Point3F target = preview->orbitPos();
   const Point3F sight = target - camera;
   GuiTest::CanvasInput in = input();
   const struct
   {
      const char* name;
      F32 lowAlong;
      F32 highAlong;
      S32 picked;
   } rows[] = {
       {"the higher index nearer", 1.0f, 0.5f, S32(high)},
       {"the lower index nearer", 0.5f, 1.0f, S32(low)},
       {"the other behind the camera", 1.0f, -1.0f, S32(low)},
       {"both behind the camera", -1.0f, -0.5f, -1},
   };
   for (const auto& row : rows)
   {
      for (U32 i = 0; i < transforms.size(); i++)
         transforms[i].setPosition(target + Point3F(100.0f, 100.0f, 100.0f));
      transforms[low].setPosition(camera + sight * row.lowAlong);
      transforms[high].setPosition(camera + sight * row.highAlong);
      preview->projectNodes();
      Point3F at;
      preview->project(target, &at);
      in.moveTo(S32(at.x) + 40, S32(at.y) + 40);
      in.moveTo(S32(at.x), S32(at.y));
      EXPECT_EQ(preview->hoverNode(), row.picked) << row.name;
   }
}

// In the gizmo's rotate mode a drag on one of its rings turns the selected node in place and
// reports the turned transform, angle and all.
TEST_F(GuiShapeEdPreviewGLTest, ARotateDragTurnsTheSelectedNodeInPlace)
{
   GuiShapeEdPreview* preview =
       limbWithNodes("$edits = 0; function Preview::onEditNodeTransform(%this, %node, %txfm, %id)"
                     "{ $edits++; $lastTransform = %txfm; }"
                     "PreviewGizmo.mode = \"Rotate\";");
   ASSERT_NE(preview, nullptr);
   const S32 node = preview->model()->getShape()->findNode("mid");
   ASSERT_GE(node, 0);
   const Point3F at = preview->projectedNodes()[U32(node)];
   GuiTest::CanvasInput in = input();
   in.moveTo(S32(at.x), S32(at.y));
   in.click(SDL_BUTTON_LEFT);
   ASSERT_EQ(preview->mSelectedNode, node);
   frame();

   // Find a point on one of the rings around the node.
   Point2I ring(-1, -1);
   for (S32 radius = 4; radius < 150 && ring.x < 0; radius += 2)
      for (S32 k = 0; k < 32 && ring.x < 0; k++)
      {
         const F32 angle = F32(k) * 2.0f * 3.14159265f / 32.0f;
         const Point2I probe(S32(at.x + std::cos(angle) * F32(radius)),
                             S32(at.y + std::sin(angle) * F32(radius)));
         in.moveTo(probe.x, probe.y);
         const S32 selection = preview->getGizmo()->getSelection();
         if (selection >= 0 && selection <= 2)
            ring = probe;
      }
   ASSERT_GE(ring.x, 0) << "no ring found";
   const MatrixF start = preview->model()->nodeTransforms()[U32(node)];
   in.button(SDL_BUTTON_LEFT, true);
   ASSERT_TRUE(preview->gizmoDragging());
   for (S32 step = 1; step <= 4; step++)
      in.moveTo(ring.x + 8 * step, ring.y + 8 * step);
   in.button(SDL_BUTTON_LEFT, false);

   const MatrixF& end = preview->model()->nodeTransforms()[U32(node)];
   expectNear(end.getPosition(), start.getPosition(), 1e-4f, "a turn keeps the node in place");
   F32 change = 0.0f;
   for (U32 i = 0; i < 3; i++)
      change += (end.getColumn(i) - start.getColumn(i)).len();
   EXPECT_GT(change, 0.01f) << "the node turned";
   ASSERT_GE(std::atoi(eval("return $edits;").c_str()), 1);
   std::istringstream text(eval("return $lastTransform;"));
   F32 values[7] = {};
   for (F32& v : values)
      text >> v;
   AngAxisF rotation;
   rotation.setFromMatrix(end);
   EXPECT_NEAR(values[6], rotation.angle, 1e-3f);
   EXPECT_NEAR(values[0], end.getPosition().x, 1e-3f);
}
} // namespace
} // namespace ShapeEdPreviewTest
