// Inspector rows on OpenGL (SDL's offscreen driver): a colour row's swatch painted in the field's
// colour and repainted after an edit, the divider line between caption and value in the row
// profile's border colour, a highlighted caption filled with the highlight colour, and a caption too
// wide for its area shortened to end in dots.

#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorField.h"
#include "gui/editor/inspector/guiInspectorGroup.h"
#include "gui/editor/inspector/guiInspectorTypesColor.h"
#include "support/testPaths.h"

#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "gui/buttons/guiSwatchButtonCtrl.h"
#include "gui/editor/inspector/guiInspectorTypesFile.h"
#include "gui/guiBarAtlas.h"
#include "gui/guiInputTestSupport.h"
#include "gui/guiPixelFixture.h"
#include "math/mColor.h"

namespace
{
using GLTest::Rgb;

const Rgb kSwatchBlack{0, 0, 0};
const Rgb kSwatchGreen{0, 250, 0};
const Rgb kSwatchRed{250, 0, 0};
const Rgb kLine{250, 250, 0};
const Rgb kHighlight{0, 0, 250};
const Rgb kPicture{0, 250, 250};

class InspectPixelTestThing : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(InspectPixelTestThing);
   static void initPersistFields()
   {
      Parent::initPersistFields();
      registerField("pixelTint", TypeColorI, Offset(mTint, InspectPixelTestThing));
      registerField("pixelFlag", TypeBool, Offset(mFlag, InspectPixelTestThing));
      registerField("pixelImage", TypeImageFilename, Offset(mImage, InspectPixelTestThing));
      registerField("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", TypeS32,
                    Offset(mWide, InspectPixelTestThing));
   }
   ColorI mTint = ColorI(0, 250, 0, 255);
   bool mFlag = false;
   String mImage;
   S32 mWide = 0;
};
IMPLEMENT_CONOBJECT_FULL(InspectPixelTestThing, 0, AbstractClassRep::NetClassTypeNone, 0, "Game", "");

class GuiInspectorTypesGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(GuiInspectorFieldProfile) { opaque = false; border = 0; "
           "   borderColor = \"250 250 0 255\"; borderColorHL = \"250 250 0 255\"; fillColorHL = \"0 0 250 "
           "255\"; "
           "   fontColor = \"255 255 255 255\"; fontColorHL = \"0 0 250 255\"; fontType = \"Arial\"; "
           "fontSize = 14; };"
           "new GuiControlProfile(GuiInspectorTextEditProfile) { opaque = false; border = 0; "
           "   fontColor = \"0 0 0 255\"; fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiInspectorSwatchButtonProfile) { borderColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(InspectorTypeCheckboxProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiInspectorGroupProfile) { opaque = false; fontType = \"Arial\"; fontSize "
           "= 14; };"
           "new GuiControlProfile(GuiInspectorStackProfile) { opaque = false; };"
           "new GuiControlProfile(GuiInspectorRolloutProfile0) { opaque = false; };");
   }
   void TearDown() override
   {
      eval("if (isObject(PixelThing)) PixelThing.delete();");
      GuiTest::GuiPixelFixture::TearDown();
   }
   /// Makes the thing by the script, inspects it in "Insp" and draws a frame.
   void inspectThing(const char* makeThing)
   {
      eval(makeThing);
      show("new GuiInspector(Insp) { profile = Backdrop; position = \"0 0\"; extent = \"400 20\"; };");
      eval("Insp.inspect(PixelThing);");
      frame();
   }
   GuiInspectorField* row(const char* name)
   {
      GuiInspector* inspector = named<GuiInspector>("Insp");
      for (GuiInspectorGroup* group : inspector->getGroups())
         if (GuiInspectorField* found = group->findField(name))
            return found;
      return nullptr;
   }

   GuiTest::CanvasInput input;
};
} // namespace

TEST_F(GuiInspectorTypesGLTest, TheSwatchShowsTheColourAndTheRowItsDividerAndHighlight)
{
   eval("new InspectPixelTestThing(PixelThing);");
   show("new GuiInspector(Insp) { profile = Backdrop; position = \"0 0\"; extent = \"400 20\"; };");
   eval("Insp.inspect(PixelThing);");
   frame();
   auto* tint = dynamic_cast<GuiInspectorTypeColorI*>(row("pixelTint"));
   ASSERT_NE(tint, nullptr);
   ASSERT_NE(tint->getSwatch(), nullptr);
   const Point2I swatch = tint->getSwatch()->toGlobalPoint(Point2I(0, 0));
   const Point2I extent = tint->getSwatch()->getExtent();
   const Point2I middle(swatch.x + extent.x / 2, swatch.y + extent.y / 2);
   GuiInspectorField* flag = row("pixelFlag");
   ASSERT_NE(flag, nullptr);
   const Point2I flagAt = flag->toGlobalPoint(Point2I(0, 0));
   // The line five pixels left of the value column lands on the pixel column before its coordinate,
   // as the draw utility's vertical lines do.
   const S32 lineX = flagAt.x + flag->getEditRect().point.x - 5 - 1;
   const S32 midY = flagAt.y + flag->getExtent().y / 2;
   expect({{middle.x, middle.y, kSwatchGreen, "swatch in the field's colour"},
           {lineX, midY, kLine, "divider line"},
           {lineX + 2, midY, kSwatchBlack, "right of the divider"},
           {flagAt.x + 2, flagAt.y + 2, kSwatchBlack, "caption not highlighted"}},
          "inspector rows: ");

   // An edit repaints the swatch; a highlighted caption takes the highlight fill.
   Con::writeVariable("$row", tint->getIdString());
   eval("$row.apply(\"250 0 0 255\");");
   named<GuiInspector>("Insp")->setHighlightField(flag);
   expect({{middle.x, middle.y, kSwatchRed, "swatch after the edit"},
           {flagAt.x + 2, flagAt.y + 2, kHighlight, "highlighted caption"}},
          "after the edit: ");
}

TEST_F(GuiInspectorTypesGLTest, ACaptionWiderThanItsAreaEndsInDotsBeforeTheDivider)
{
   eval("new InspectPixelTestThing(PixelThing);");
   show("new GuiInspector(Insp) { profile = Backdrop; position = \"0 0\"; extent = \"400 20\"; };");
   eval("Insp.inspect(PixelThing);");
   frame();
   GuiInspectorField* wide = row("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
   ASSERT_NE(wide, nullptr);
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_TRUE(image);
   const Point2I at = wide->toGlobalPoint(Point2I(0, 0));
   const S32 boxRight = at.x + wide->getCaptionRect().extent.x - 5;
   const S32 top = at.y + 1;
   const S32 middle = at.y + wide->getExtent().y / 2;
   // Lit caption pixels (white text on black) in the upper half of a column band.
   auto litAbove = [&](S32 fromX, S32 toX)
   {
      U32 lit = 0;
      for (S32 x = fromX; x < toX; x++)
         for (S32 y = top; y < middle; y++)
         {
            ColorI c;
            if (image->readPixel(U32(x), U32(y), c) && c.red > 128 && c.green > 128 && c.blue > 128)
               lit++;
         }
      return lit;
   };
   // The W's stand tall at the start; the dots that end the shortened caption stay low, so the
   // last columns before the box edge hold nothing in their upper half.
   EXPECT_GT(litAbove(at.x, at.x + 40), 0u);
   EXPECT_EQ(litAbove(boxRight - 8, boxRight), 0u);
}

TEST_F(GuiInspectorTypesGLTest, AnImageRowPreviewsItsPictureAsTheTooltip)
{
   // A 16 x 16 picture previews 150 x 150, 20 pixels below the pointer.
   Con::writeVariable("$picture", VL2Test::fixturePath("/gui/inspectorPreview.png").c_str());
   inspectThing("new InspectPixelTestThing(PixelThing) { pixelImage = $picture; };");
   auto* image = dynamic_cast<GuiInspectorTypeImageFileName*>(row("pixelImage"));
   ASSERT_NE(image, nullptr);
   GuiControl* edit = image->getEditControl();
   // No waiting for the hover: the tooltip shows on the next frame.
   edit->storeFieldValue(gInternTable->intern("hovertime"), nullptr, "0");
   input.canvas = canvas;
   input.focus();
   const Point2I at = edit->toGlobalPoint(Point2I(edit->getExtent().x / 2, edit->getExtent().y / 2));
   input.moveTo(at.x, at.y);
   // The first frame over the control starts the hover, the next one shows the tooltip.
   frame();
   expect({{at.x + 75, at.y + 20 + 75, kPicture, "middle of the preview"},
           {at.x + 2, at.y + 22, kPicture, "top left of the preview"},
           {at.x + 147, at.y + 167, kPicture, "bottom right of the preview"},
           {at.x + 75, at.y + 20 + 152, kSwatchBlack, "below the preview"}},
          "image preview: ");
}

// A value naming no loadable picture draws no preview; the same row with a picture draws one.
TEST_F(GuiInspectorTypesGLTest, AnImageRowWithoutAPictureDrawsNoPreview)
{
   inspectThing("new InspectPixelTestThing(PixelThing) { pixelImage = \"art/noSuchPicture.png\"; };");
   auto* image = dynamic_cast<GuiInspectorTypeImageFileName*>(row("pixelImage"));
   ASSERT_NE(image, nullptr);
   GuiControl* edit = image->getEditControl();
   EXPECT_FALSE(edit->tooltipRenderer()(Point2I(10, 10), Point2I(10, 10), nullptr));
   Con::writeVariable("$picture", VL2Test::fixturePath("/gui/inspectorPreview.png").c_str());
   eval("PixelThing.pixelImage = $picture; Insp.inspect(PixelThing);");
   frame();
   image = dynamic_cast<GuiInspectorTypeImageFileName*>(row("pixelImage"));
   ASSERT_NE(image, nullptr);
   EXPECT_TRUE(image->getEditControl()->tooltipRenderer()(Point2I(10, 10), Point2I(10, 10), nullptr));
}

TEST_F(GuiInspectorTypesGLTest, ACheckBoxRowStandsItsBoxFourPixelsIn)
{
   // Box images of 12 x 12: 0 off, 1 on, 2 off pressed, 3 on pressed.
   writeImage("art/boxes.png", GuiTest::cellPicture(4, 4, 12, 12));
   eval("InspectorTypeCheckboxProfile.bitmap = \"art/boxes\"; InspectorTypeCheckboxProfile.hasBitmapArray = "
        "true;"
        "new InspectPixelTestThing(PixelThing) { pixelFlag = true; };");
   show("new GuiInspector(Insp) { profile = Backdrop; position = \"0 0\"; extent = \"400 20\"; };");
   eval("Insp.inspect(PixelThing);");
   frame();
   GuiInspectorField* flag = row("pixelFlag");
   ASSERT_NE(flag, nullptr);
   GuiControl* box = flag->getEditControl();
   ASSERT_NE(box, nullptr);
   const Point2I left = box->toGlobalPoint(Point2I(0, 0));
   const S32 middle = left.y + box->getExtent().y / 2;
   const ColorI on = GuiTest::cellColor(1);
   const Rgb onRgb{on.red, on.green, on.blue};
   expect({{left.x + 3, middle, kSwatchBlack, "the indent before the box"},
           {left.x + 4, middle, onRgb, "the box's left column"},
           {left.x + 15, middle, onRgb, "the box's right column"},
           {left.x + 16, middle, kSwatchBlack, "after the box"}},
          "check-box row: ");
}
