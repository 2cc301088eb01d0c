// The material swatch on OpenGL (SDL's offscreen driver) over the client scene's material system:
// an emissive material drawn on the quad over the part of the control being redrawn, the plain
// container look without a material, and the instance following the name and the wake state.

#include "gui/controls/guiMaterialCtrl.h"

#include "gui/game/clientSceneTestSupport.h"
#include "gui/guiPixelFixture.h"

namespace
{
using GLTest::Rgb;

class GuiMaterialCtrlGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(PlainContainer) { opaque = true; fillColor = \"0 0 255 255\"; border = 0; "
           "};");
   }
   void afterCanvas() override
   {
      mScene.setUp();
      GameViewTest::ClientScene::addMaterial("SwatchRed", "swatchRed", ColorF(1.0f, 0.0f, 0.0f, 1.0f), true);
      GameViewTest::ClientScene::addMaterial("SwatchGreen", "swatchGreen", ColorF(0.0f, 1.0f, 0.0f, 1.0f),
                                             true);
   }
   void TearDown() override
   {
      GuiTest::GuiPixelFixture::TearDown();
      mScene.tearDown();
   }

   GameViewTest::ClientScene mScene;
};
} // namespace

TEST_F(GuiMaterialCtrlGLTest, TheMaterialCoversTheControlsPartOfTheRedrawnArea)
{
   show(
       "new GuiMaterialCtrl(Swatch) { profile = PlainContainer; position = \"100 100\"; extent = \"64 64\"; "
       "   materialName = \"SwatchRed\"; };"
       "new GuiMaterialCtrl(Empty) { profile = PlainContainer; position = \"300 100\"; extent = \"64 64\"; };"
       "new GuiMaterialCtrl(NotAMaterial) { profile = PlainContainer; position = \"400 100\"; "
       "   extent = \"64 64\"; materialName = \"Screen\"; };");
   GuiMaterialCtrl* swatch = named<GuiMaterialCtrl>("Swatch");
   ASSERT_NE(swatch->materialInstance(), nullptr);
   EXPECT_EQ(named<GuiMaterialCtrl>("Empty")->materialInstance(), nullptr);
   EXPECT_EQ(named<GuiMaterialCtrl>("NotAMaterial")->materialInstance(), nullptr);
   expect({{101, 101, Rgb{255, 0, 0}, "top left"},
           {162, 162, Rgb{255, 0, 0}, "bottom right"},
           {130, 98, Rgb{0, 0, 0}, "above the control"},
           {166, 130, Rgb{0, 0, 0}, "right of the control"},
           {330, 130, Rgb{0, 0, 255}, "no material: the plain container"},
           {430, 130, Rgb{0, 0, 255}, "a name of another object: the plain container"}},
          "swatch");
   // A new name while awake replaces the instance at once; an empty one drops it.
   eval("Swatch.materialName = \"SwatchGreen\";");
   ASSERT_NE(swatch->materialInstance(), nullptr);
   expect({{130, 130, Rgb{0, 255, 0}, "the new material"}}, "green");
   eval("Swatch.setMaterial(\"\");");
   EXPECT_EQ(swatch->materialInstance(), nullptr);
   expect({{130, 130, Rgb{0, 0, 255}, "no material any more"}}, "empty");
   // Asleep the control keeps only the name; waking makes the instance again.
   eval("Screen.remove(Swatch); Swatch.setMaterial(\"SwatchRed\");");
   EXPECT_EQ(swatch->materialInstance(), nullptr);
   EXPECT_EQ(swatch->materialName(), String("SwatchRed"));
   eval("Screen.add(Swatch);");
   EXPECT_NE(swatch->materialInstance(), nullptr);
   expect({{130, 130, Rgb{255, 0, 0}, "awake again"}}, "woken");
}
