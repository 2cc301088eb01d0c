// A city checkpoint object drawn for real on OpenGL (SDL's offscreen driver) in the game's view: a
// unit cube 10 units ahead of the camera sized to 40 pixels by its icon scaling, whatever its own
// scale; the camera it last rendered with saved for its controlled nodes unless
// "gTempDisableLockCamera" holds it; with "CityCheckpointObject::debugIconScaling" its scaling text
// draws at the icon.

#include "game/city/cityCheckpointObject.h"

#include "core/strings/internTable.h"
#include "game/gameVariables.h"
#include "gui/game/clientSceneTestSupport.h"
#include "gui/game/gameTSCtrl.h"
#include "gui/game/gameViewTestSupport.h"

#include <fstream>
#include <memory>

namespace CheckpointGLTest
{
using GLTest::Rgb;

class CityCheckpointObjectGLTest : public GameViewTest::GameViewFixture
{
protected:
   void afterCanvas() override
   {
      mScene.setUp();
      GameViewTest::ClientScene::addMaterial("IconRed", "cubeMat", ColorF(1.0f, 0.0f, 0.0f, 1.0f), true);
      std::ofstream(gameFile("shapes/cube.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
   }
   void TearDown() override
   {
      gTempDisableLockCamera = false;
      if (GuiControl* screen = named<GuiControl>("Screen"))
         screen->deleteObject();
      GameViewTest::GameViewFixture::TearDown();
      mScene.tearDown();
   }
   CityCheckpointObject* placeIcon(const Point3F& at, F32 scale)
   {
      auto* icon = new CityCheckpointObject();
      icon->storeFieldValue(gInternTable->intern("shapeName"), nullptr, "shapes/cube.dts");
      icon->storeFieldValue(gInternTable->intern("forceDetail"), nullptr, "0");
      icon->minExpectedIconSize = 40.0f;
      icon->maxExpectedIconSize = 40.0f;
      icon->minIconSizeDistance = 5.0f;
      icon->maxIconSizeDistance = 50.0f;
      icon->setScale(Point3F(scale, scale, scale));
      EXPECT_TRUE(icon->registerWithSim());
      Sim::rootGroup()->addObject(icon);
      icon->setTransform(MatrixF(EulerAnglesF(0, 0, 0), at));
      return icon;
   }

   GameViewTest::ClientScene mScene;
};
} // namespace CheckpointGLTest

using namespace CheckpointGLTest;

TEST_F(CityCheckpointObjectGLTest, TheIconKeepsItsPixelSizeAndSavesTheCamera)
{
   CityCheckpointObject* icon = placeIcon(Point3F(3, -10, 2), 1.0f);
   connect(placeCamera(MatrixF(EulerAnglesF(0, 0, 0), Point3F(3, -20, 2))));
   show("new GameTSCtrl(Game) { position = \"0 0\"; extent = \"640 480\"; };");
   eval(("$icon = " + std::to_string(icon->getId()) + "; $icon.nodeControl = \"root=FACECAMERA\";").c_str());
   // Unscaled the cube would be 32 pixels wide here.
   expect({{320, 240, Rgb{255, 0, 0}, "the icon's centre"},
           {320 + 18, 240, Rgb{255, 0, 0}, "18 pixels right"},
           {320 - 18, 240, Rgb{255, 0, 0}, "18 pixels left"},
           {320 + 22, 240, Rgb{0, 0, 0}, "22 pixels right"},
           {320, 240 - 22, Rgb{0, 0, 0}, "22 pixels up"}},
          "a 40 pixel icon: ");
   EXPECT_GT(icon->lastIconScale(), 0.0f);
   ASSERT_EQ(icon->nodeControlEntries().size(), 1u);
   EXPECT_GE(icon->nodeControlEntries()[0].nodeIndex, 0);
   MatrixF camera;
   ASSERT_TRUE(client->computeCameraTransform(0.032f, &camera));
   EXPECT_EQ(icon->nodeControlCamera().getPosition(), camera.getPosition()) << "the camera is saved";

   // Three times its size, the object still draws 40 pixels wide.
   icon->setScale(Point3F(3, 3, 3));
   expect(
       {{320 + 18, 240, Rgb{255, 0, 0}, "18 pixels right"}, {320 + 22, 240, Rgb{0, 0, 0}, "22 pixels right"}},
       "scaled 3: ");

   gTempDisableLockCamera = true;
   icon->setNodeControlCamera(MatrixF());
   expect({{320, 240, Rgb{255, 0, 0}, "the icon"}}, "camera held: ");
   EXPECT_EQ(icon->nodeControlCamera().getPosition(), Point3F(0, 0, 0)) << "held while the lock is off";
}

TEST_F(CityCheckpointObjectGLTest, DebugIconScalingDrawsItsTextAtTheIcon)
{
   placeIcon(Point3F(3, -10, 2), 1.0f);
   connect(placeCamera(MatrixF(EulerAnglesF(0, 0, 0), Point3F(3, -20, 2))));
   show("new GameTSCtrl(Game) { position = \"0 0\"; extent = \"640 480\"; };");
   // The label starts at the icon's centre and runs right, past the 40 pixel icon.
   auto whiteRightOfTheIcon = [&](GBitmap* image)
   {
      int count = 0;
      for (S32 y = 236; y < 266; y++)
         for (S32 x = 345; x < 560; x++)
            count += GuiTest::near(at(image, x, y), Rgb{255, 255, 255}, 40) ? 1 : 0;
      return count;
   };
   for (bool debug : {false, true})
   {
      SCOPED_TRACE(debug ? "debug on" : "debug off");
      eval(debug ? "$CityCheckpointObject::debugIconScaling = true;"
                 : "$CityCheckpointObject::debugIconScaling = false;");
      std::unique_ptr<GBitmap> image(frame());
      EXPECT_EQ(whiteRightOfTheIcon(image.get()) > 20, debug);
      EXPECT_TRUE(GuiTest::near(at(image.get(), 310, 230), Rgb{255, 0, 0}, 3)) << "the icon still draws";
   }
   CityCheckpointObject::smDebugIconScaling = false;
}
