// The editor view's camera from a local connection to a server in this process: the perspective
// view takes the control camera's transform, the orthographic views stand above the scene's bounds
// (the world boxes of its objects), and without a connection nothing 3D is drawn.

#include "gui/worldEditor/editTSCtrl.h"

#include "gui/game/gameViewTestSupport.h"

#include <memory>

namespace EditTSCtrlLoopbackTests
{
class EditTSCtrlLoopbackGLTest : public GameViewTest::GameViewFixture
{
protected:
   void makeGameProfiles() override { eval("new GizmoProfile(EditGizmoProfile);"); }
   EditTSCtrl* showView(S32 displayType)
   {
      show("new EditTSCtrl(EditView) { position = \"0 0\"; extent = \"128 128\"; "
           "gizmoProfile = EditGizmoProfile; };");
      auto* view = named<EditTSCtrl>("EditView");
      if (view)
         view->setDisplayType(displayType);
      return view;
   }
};

TEST_F(EditTSCtrlLoopbackGLTest, ThePerspectiveViewTakesTheConnectionsCamera)
{
   const MatrixF placement(EulerAnglesF(0.3f, 0.0f, 1.1f), Point3F(3.0f, -20.0f, 2.0f));
   connect(placeCamera(placement));
   EditTSCtrl* view = showView(EditTSCtrl::DisplayTypePerspective);
   ASSERT_NE(view, nullptr);
   frame();
   MatrixF expected;
   ASSERT_TRUE(client->computeCameraTransform(0.032f, &expected));
   EXPECT_EQ(view->lastViewQuery().cameraMatrix, expected);
   EXPECT_EQ(EditTSCtrl::smCamPos, expected.getPosition());
   EXPECT_FALSE(EditTSCtrl::smCamOrtho);
   EXPECT_GT(view->frameCount(), 0);
}

TEST_F(EditTSCtrlLoopbackGLTest, OrthographicViewsStandAboveTheScenesBounds)
{
   const MatrixF placement(EulerAnglesF(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 10.0f));
   connect(placeCamera(placement));
   // A box high above the camera: the top camera must clear it.
   placeBox(MatrixF(EulerAnglesF(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 2000.0f)));
   passes(2);
   EditTSCtrl* view = showView(EditTSCtrl::DisplayTypeTop);
   ASSERT_NE(view, nullptr);
   Box3F bounds;
   view->getSceneBounds(bounds);
   ASSERT_GE(bounds.maxExtents.z, 2000.0f);
   ViewQuery query;
   ASSERT_TRUE(view->queryCamera(&query));
   EXPECT_FLOAT_EQ(query.cameraMatrix.getPosition().z, bounds.maxExtents.z + 1.0f);
   EXPECT_GE(query.farPlane, 1000.0f);
   EXPECT_GE(query.farPlane, (bounds.maxExtents - bounds.minExtents).len() + 2.0f - 1e-3f);

   view->setDisplayType(EditTSCtrl::DisplayTypeBottom);
   ASSERT_TRUE(view->queryCamera(&query));
   EXPECT_FLOAT_EQ(query.cameraMatrix.getPosition().z, std::min(10.0f - 500.0f, bounds.minExtents.z - 1.0f));
}

TEST_F(EditTSCtrlLoopbackGLTest, WithoutAConnectionTheViewDrawsNothing3D)
{
   EditTSCtrl* view = showView(EditTSCtrl::DisplayTypePerspective);
   ASSERT_NE(view, nullptr);
   ViewQuery query;
   EXPECT_FALSE(view->queryCamera(&query));
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   EXPECT_TRUE(GuiTest::near(
       GLTest::Rgb{image->getAddress(30, 86)[0], image->getAddress(30, 86)[1], image->getAddress(30, 86)[2]},
       GLTest::Rgb{0, 0, 0}, 2))
       << "no camera axis without a camera";
}
} // namespace EditTSCtrlLoopbackTests
