#pragma once

// The shape preview on OpenGL (SDL's offscreen driver) over the client scene drawn for real, with
// shapes written by the shape writer into the game folder: "shapes/box.dts" (the shape-object box
// with its "Collision-1" detail; mount0 moved to x = -1 and mount1 to x = 1), "shapes/limb.dts"
// (the round-trip shape: nodes root, mid and "Bip01 Tip", a skin, sequences "walk" and "wave"),
// "shapes/handle.dts" (a box whose "mountPoint" node sits at 0 0.4 0.4) and "shapes/high.dts" (a
// unit cube raised to z = 5). The view "Preview" is 128 x 128 at the canvas's corner.

#include "gui/editor/guiShapeEdPreview.h"

#include "core/strings/internTable.h"
#include "gui/game/clientSceneTestSupport.h"
#include "gui/guiInputTestSupport.h"
#include "gui/guiPixelFixture.h"
#include "gui/worldEditor/gizmoProfile.h"
#include "ts/tsShape.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace ShapeEdPreviewTest
{
inline void writeShapeFile(const std::string& path, TSShape& shape)
{
   std::ofstream(path, std::ios::binary) << TSShapeTest::writeShape(shape);
}

class PreviewFixture : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      std::filesystem::create_directories(gameFile("shapes"));
      std::unique_ptr<TSShape> box = TSShapeTest::makeShapeBox();
      box->rootPoseTranslations[U32(box->findNode("mount0"))] = Point3F(-1.0f, 0.0f, 0.0f);
      box->rootPoseTranslations[U32(box->findNode("mount1"))] = Point3F(1.0f, 0.0f, 0.0f);
      writeShapeFile(gameFile("shapes/box.dts"), *box);
      writeShapeFile(gameFile("shapes/limb.dts"), *TSShapeTest::makeFixtureShape());
      std::unique_ptr<TSShape> handle = TSShapeTest::makeShapeBox();
      const S32 eye = handle->findNode("eye");
      ASSERT_GE(eye, 0);
      handle->names[U32(handle->nodes[U32(eye)].nameIndex)] = gInternTable->intern("mountPoint");
      writeShapeFile(gameFile("shapes/handle.dts"), *handle);
      std::unique_ptr<TSShape> high = TSShapeTest::makeCubeShape();
      high->rootPoseTranslations[0] = Point3F(0.0f, 0.0f, 5.0f);
      high->bounds = Box3F(Point3F(-0.5f, -0.5f, 4.5f), Point3F(0.5f, 0.5f, 5.5f));
      high->center = Point3F(0.0f, 0.0f, 5.0f);
      writeShapeFile(gameFile("shapes/high.dts"), *high);
      eval("new GuiControlProfile(PreviewProfile) { modal = true; canKeyFocus = true; fontType = \"Arial\";"
           "   fontSize = 14; fontColor = \"255 255 255 255\"; };"
           "new GizmoProfile(PreviewGizmo);");
   }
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
   /// The preview on the screen with the extra field lines given.
   GuiShapeEdPreview* makePreview(const std::string& fields = "", const std::string& extent = "128 128")
   {
      show("new GuiShapeEdPreview(Preview) { position = \"0 0\"; extent = \"" + extent +
           "\"; profile = PreviewProfile; gizmoProfile = PreviewGizmo; " + fields + " };");
      GuiShapeEdPreview* preview = named<GuiShapeEdPreview>("Preview");
      EXPECT_NE(preview, nullptr);
      return preview;
   }
   /// A preview showing the model, drawn once.
   GuiShapeEdPreview* previewOf(const char* shape, const std::string& fields = "")
   {
      GuiShapeEdPreview* preview = makePreview(fields);
      if (preview)
      {
         EXPECT_TRUE(preview->setModel(shape)) << shape;
         frame();
      }
      return preview;
   }
   GuiTest::CanvasInput input()
   {
      GuiTest::CanvasInput in;
      in.canvas = canvas;
      in.focus();
      return in;
   }

   GameViewTest::ClientScene mScene;
};

inline void expectNear(const Point3F& got, const Point3F& expected, F32 tolerance, const std::string& what)
{
   EXPECT_NEAR(got.x, expected.x, tolerance) << what;
   EXPECT_NEAR(got.y, expected.y, tolerance) << what;
   EXPECT_NEAR(got.z, expected.z, tolerance) << what;
}

inline void expectMatrixNear(const MatrixF& got, const MatrixF& expected, const std::string& what)
{
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(got[i], expected[i], 1e-4f) << what << " element " << i;
}
} // namespace ShapeEdPreviewTest
