// The GUI editor's overlay on OpenGL (SDL's offscreen driver) over a red backdrop: the sizing handles
// in their three colourings, the border lines toward the edges (none above a control at the top), the add
// set's frame, the selection rectangle, the grid dots, the guides, the snap line with the frame of the
// control snapped against, and the rulers' ticks following a scroll control.

#include "gui/editor/guiEditCtrl.h"
#include "gui/editor/guiEditorRuler.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiEditorActive.h"
#include "gui/guiPixelFixture.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using GLTest::Rgb;

/// The colour 'over' with alpha 'a' drawn on 'under'.
Rgb overlay(const Rgb& over, int a, const Rgb& under)
{
   auto mix = [&](int o, int u) { return int(std::lround(o * a / 255.0 + u * (255 - a) / 255.0)); };
   return Rgb{mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b)};
}

/// Draws axis-aligned editor lines, or the same pixels as plain rectangles, over its own fill.
class LineProbe : public GuiControl
{
public:
   struct Line
   {
      S32 x1, y1, x2, y2;
   };
   std::vector<Line> lines;
   bool asRectangles = false;
   void onRender(const Point2I& offset, const RectI& updateRect) override
   {
      GFXDevice* device = GFXDevice::get();
      GFXDrawUtil* draw = device->drawUtilOnDemand();
      draw->drawFilledRect(RectI(offset, getExtent()), ColorI(200, 0, 0, 255));
      // Half-transparent, so that lines drawn over each other show each blend.
      const ColorI color(179, 179, 179, 64);
      for (const Line& l : lines)
      {
         const S32 x1 = offset.x + l.x1, y1 = offset.y + l.y1, x2 = offset.x + l.x2, y2 = offset.y + l.y2;
         if (!asRectangles)
         {
            GuiEditCtrl::drawPixelLine(x1, y1, x2, y2, color);
            continue;
         }
         const F32 left = F32(std::min(x1, x2)), top = F32(std::min(y1, y2));
         const F32 right = F32(std::max(x1, x2)), bottom = F32(std::max(y1, y2));
         draw->drawFilledRectF(Point2F(left, top), Point2F(right, bottom), color);
      }
   }
};

const Rgb kEdRed{200, 0, 0};
const Rgb kEdSolid{0, 0, 200};
const Rgb kEdWhite{255, 255, 255};
const Rgb kEdBlack{0, 0, 0};

class GuiEditCtrlGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(RedBack) { opaque = true; fillColor = \"200 0 0 255\"; border = 0; };"
           "new GuiControlProfile(Clear) { opaque = false; border = 0; modal = true; };"
           "new GuiControlProfile(Solid) { opaque = true; fillColor = \"0 0 200 255\"; border = 0; modal = "
           "true; };"
           "new GuiControlProfile(GuiEditProfile) { modal = true; canKeyFocus = true; };");
   }
   void afterCanvas() override
   {
      eval(
          "new GuiControl(Screen) { profile = RedBack; extent = \"640 480\";"
          "  new GuiEditCtrl(Ed) { position = \"0 0\"; extent = \"640 400\";"
          "    new GuiControl(Root) { profile = Clear; extent = \"400 300\";"
          "      new GuiControl(CtlA) { profile = Solid; position = \"100 100\"; extent = \"50 30\"; };"
          "      new GuiControl(CtlB) { profile = Solid; position = \"300 100\"; extent = \"40 40\"; };"
          "      new GuiControl(Holder) { profile = Clear; position = \"200 200\"; extent = \"60 60\";"
          "        new GuiControl(Held) { profile = Solid; position = \"10 10\"; extent = \"20 20\"; };"
          "      };"
          "    };"
          "  };"
          "  new GuiScrollCtrl(Scroller) { position = \"500 300\"; extent = \"100 100\"; hScrollBar = "
          "\"alwaysOn\";"
          "    new GuiControl(Big) { profile = Clear; extent = \"600 600\"; };"
          "  };"
          "  new GuiEditorRuler(TopRuler) { position = \"0 420\"; extent = \"200 20\"; editCtrl = \"Ed\"; "
          "refCtrl = \"Scroller\"; };"
          "  new GuiEditorRuler(SideRuler) { position = \"620 0\"; extent = \"20 200\"; editCtrl = \"Ed\"; };"
          "};"
          "Ed.setContentControl(Root); Canvas.setContent(Screen);");
      editor = named<GuiEditCtrl>("Ed");
      // Plain GuiControls become containers when added; these stand for leaf controls.
      for (const char* name : {"CtlA", "CtlB", "Held"})
         if (GuiControl* control = named(name))
            control->setIsContainer(false);
   }
   void TearDown() override
   {
      guiEditorActive = false;
      GuiTest::GuiPixelFixture::TearDown();
   }
   GuiInputEvent mouse(S32 x, S32 y, U8 modifier = 0)
   {
      GuiInputEvent event;
      event.mousePoint = Point2I(x, y);
      event.modifier = modifier;
      return event;
   }

   GuiEditCtrl* editor = nullptr;
};
} // namespace

TEST_F(GuiEditCtrlGLTest, HandlesAndBorderLinesOfOneSelectedControl)
{
   ASSERT_NE(editor, nullptr);
   editor->setFirstResponder();
   eval("Ed.addSelection(CtlA.getId());");
   // CtlA: x 100, y 100, right 149, bottom 129, centre 124, 114.
   const Rgb outline = overlay(kEdWhite, 100, kEdRed), fill = overlay(kEdBlack, 100, kEdRed);
   const Rgb towardOrigin = overlay(Rgb{179, 179, 179}, 64, kEdRed),
             towardFar = overlay(Rgb{128, 128, 128}, 26, kEdRed);
   expect({{91, 91, outline, "top-left box outline"},
           {94, 94, fill, "top-left box fill"},
           {94, 91, outline, "top-left box top row"},
           {91, 95, outline, "top-left box left column"},
           {91, 115, outline, "left box"},
           {95, 115, fill, "left box fill"},
           {150, 95, outline, "top-right box outline"},
           {153, 94, fill, "top-right box fill"},
           {127, 133, fill, "bottom box fill"},
           {153, 133, fill, "bottom-right box fill"},
           {120, 115, kEdSolid, "the control itself"},
           {50, 100, towardOrigin, "line to the left edge at the top"},
           {100, 50, towardOrigin, "line to the top edge at the left"},
           {149, 50, towardOrigin, "line to the top edge at the right"},
           {50, 129, towardOrigin, "line to the left edge at the bottom"},
           {100, 300, towardFar, "line to the bottom edge at the left"},
           {149, 300, towardFar, "line to the bottom edge at the right"},
           {250, 129, towardFar, "line to the right edge at the bottom"},
           {400, 100, towardFar, "line to the right edge at the top"},
           {300, 200, kEdRed, "free area"}},
          "one selected: ");
}

TEST_F(GuiEditCtrlGLTest, AControlAtTheTopHasNoLineAboveIt)
{
   ASSERT_NE(editor, nullptr);
   editor->setFirstResponder();
   eval("CtlA.setPosition(100, 0); Ed.addSelection(CtlA.getId());");
   // CtlA: x 100, y 0, right 149, bottom 29. The line toward the left edge along its top row would
   // lie on the canvas's first row; only the one along its bottom is drawn.
   const Rgb towardOrigin = overlay(Rgb{179, 179, 179}, 64, kEdRed),
             towardFar = overlay(Rgb{128, 128, 128}, 26, kEdRed);
   expect({{50, 0, kEdRed, "no line to the left edge along the top"},
           {50, 29, towardOrigin, "line to the left edge at the bottom"},
           {250, 0, towardFar, "line to the right edge along the top"},
           {120, 15, kEdSolid, "the control itself"}},
          "at the top: ");
}

TEST_F(GuiEditCtrlGLTest, HandlesOfSeveralSelectedAndOfAnUnfocusedEditor)
{
   ASSERT_NE(editor, nullptr);
   editor->setFirstResponder();
   eval("Ed.drawBorderLines = false; Ed.addSelection(CtlA.getId()); Ed.addSelection(CtlB.getId());");
   expect({{91, 91, overlay(kEdBlack, 100, kEdRed), "outline"},
           {94, 94, overlay(kEdWhite, 100, kEdRed), "fill"},
           {291, 91, overlay(kEdBlack, 100, kEdRed), "second control's outline"},
           {50, 100, kEdRed, "no border lines"}},
          "two selected: ");
   editor->clearFirstResponder();
   expect({{94, 94, overlay(Rgb{128, 128, 128}, 100, kEdRed), "grey fill"}}, "unfocused: ");
   // Not editing: only the children are drawn.
   eval("Ed.toggle();");
   expect({{91, 91, kEdRed, "no handles"}, {120, 115, kEdSolid, "the control"}}, "inactive: ");
}

TEST_F(GuiEditCtrlGLTest, TheAddSetFrameAndTheSelectionRectangle)
{
   ASSERT_NE(editor, nullptr);
   eval("Ed.drawBorderLines = false; Ed.addSelection(Held.getId()); Ed.clearSelection();");
   // The add set Holder (200 200, 60 x 60) gets a 5-pixel band just outside it.
   const Rgb band = overlay(Rgb{50, 101, 152}, 128, kEdRed);
   std::unique_ptr<GBitmap> image(frame());
   GuiTest::expectPixels(image.get(),
                         {{195, 230, band, "outer band column"},
                          {199, 230, band, "inner band column"},
                          {194, 230, kEdRed, "outside the band"},
                          {200, 230, kEdRed, "inside the add set"},
                          {230, 264, band, "bottom band"}},
                         2, "add set: ");

   eval("Ed.setCurrentAddSet(Root);");
   editor->onMouseDown(mouse(300, 30));
   editor->onMouseDragged(mouse(340, 60));
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::DragSelecting);
   const Rgb edge = overlay(Rgb{100, 100, 100}, 128, kEdRed),
             inside = overlay(Rgb{150, 150, 150}, 128, kEdRed);
   expect({{300, 45, edge, "left edge"},
           {320, 30, edge, "top edge"},
           {320, 60, edge, "bottom edge"},
           {320, 45, inside, "inside"},
           {342, 45, kEdRed, "outside"}},
          "rectangle: ");
   editor->onMouseUp(mouse(340, 60));
}

TEST_F(GuiEditCtrlGLTest, GridDotsGuidesAndSnapLines)
{
   ASSERT_NE(editor, nullptr);
   eval("Ed.setSnapToGrid(10); Ed.drawBorderLines = false; Root.guidesVertical = \"60\"; "
        "Root.guidesHorizontal = \"250\"; Ed.readGuides(Root);");
   const Rgb guide = overlay(Rgb{0, 255, 0}, 100, kEdRed);
   expect({{60, 150, guide, "vertical guide"},
           {350, 250, guide, "horizontal guide"},
           {60, 310, kEdRed, "below the content"},
           {250, 150, kEdRed, "no grid while idle"}},
          "guides: ");

   // Moving CtlA: its left edge near 60 snaps to the vertical guide; the grid shows.
   editor->onMouseDown(mouse(120, 115));
   editor->onMouseDragged(mouse(82, 115));
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::MovingSelection);
   ASSERT_TRUE(editor->isSnapped(0));
   EXPECT_EQ(named("CtlA")->getPosition().x, 60);
   const Rgb dot = overlay(Rgb{50, 50, 254}, 100, kEdRed);
   expect({{60, 155, overlay(Rgb{0, 0, 255}, 100, guide), "snap line over the guide"},
           {250, 150, dot, "grid dot"},
           {390, 290, dot, "last grid dot"},
           {255, 155, kEdRed, "between the dots"},
           {400, 150, kEdRed, "no dot on the content's edge"}},
          "moving: ");
   editor->onMouseUp(mouse(82, 115));
   EXPECT_FALSE(editor->isSnapped(0));

   // Snapped against CtlB's left edge (300): the frame around CtlB.
   eval("Ed.clearGuides(); Ed.setSnapToGrid(0);");
   editor->onMouseDown(mouse(70, 115));
   editor->onMouseDragged(mouse(309, 115));
   ASSERT_TRUE(editor->isSnapped(0));
   EXPECT_EQ(editor->getSnapTarget(0), named("CtlB"));
   // CtlA also meets CtlB's top on y: CtlB is framed for each axis.
   const Rgb frameOnce = overlay(Rgb{128, 128, 128}, 128, kEdSolid);
   expect({{320, 139, overlay(Rgb{128, 128, 128}, 128, frameOnce), "frame of the control snapped against"},
           {300, 250, overlay(Rgb{0, 0, 255}, 100, kEdRed), "snap line"}},
          "snapped: ");
   editor->onMouseUp(mouse(309, 115));
}

TEST_F(GuiEditCtrlGLTest, RulersTickEveryTenPixelsOfContentAndFollowTheScroll)
{
   ASSERT_NE(editor, nullptr);
   GuiEditorRuler* top = named<GuiEditorRuler>("TopRuler");
   GuiEditorRuler* side = named<GuiEditorRuler>("SideRuler");
   ASSERT_TRUE(top && side);
   EXPECT_TRUE(top->isHorizontal());
   EXPECT_FALSE(side->isHorizontal());
   side->resize(side->getPosition(), Point2I(20, 20));
   EXPECT_FALSE(side->isHorizontal()) << "a square ruler is vertical";
   side->resize(side->getPosition(), Point2I(20, 200));
   EXPECT_EQ(GuiEditorRuler::tickStart(0), 1);
   EXPECT_EQ(GuiEditorRuler::tickStart(-100), 1);
   EXPECT_EQ(GuiEditorRuler::tickStart(40), 4);
   EXPECT_EQ(GuiEditorRuler::tickStart(-30), 6);
   EXPECT_EQ(GuiEditorRuler::tickStart(35), -1);

   // The side ruler has no scroll control: content 0 at its top.
   expect({{622, 0, kEdBlack, "long tick"},
           {625, 10, kEdWhite, "short tick starts at 6"},
           {628, 10, kEdBlack, "short tick"},
           {622, 20, kEdWhite, "middle tick starts at 4"},
           {626, 20, kEdBlack, "middle tick"},
           {625, 15, kEdWhite, "between ticks"},
           {632, 100, kEdWhite, "beyond the ticks"}},
          "side ruler: ");

   GuiScrollCtrl* scroller = named<GuiScrollCtrl>("Scroller");
   ASSERT_NE(scroller, nullptr);
   // Scrolled until the children's origin lies at x = -35: the scroll position less the inset of
   // the scroll control's content.
   scroller->setScrollPosition(0, 0);
   const S32 inset = scroller->childrenOrigin().x;
   scroller->setScrollPosition(35 + inset, 0);
   const S32 origin = scroller->childrenOrigin().x;
   // The first column whose content coordinate is a multiple of ten, and the first long tick.
   S32 firstTick = 0;
   while ((firstTick - origin) % 10 != 0)
      firstTick++;
   S32 firstLong = 0;
   while ((firstLong - origin) % 100 != 0)
      firstLong++;
   // Long ticks start 1 pixel down, middle ones 4, short ones 6; all end at 10. The rows checked
   // keep clear of the lines' end pixels.
   const S32 firstShort = (firstTick - origin) % 20 == 0 ? firstTick + 10 : firstTick;
   const S32 firstMiddle = (firstTick - origin) % 20 == 0 ? firstTick : firstTick + 10;
   expect({{firstShort, 428, kEdBlack, "short tick"},
           {firstShort, 425, kEdWhite, "short tick starts at 6"},
           {firstShort + 1, 428, kEdWhite, "after the short tick"},
           {firstMiddle, 426, kEdBlack, "middle tick"},
           {firstMiddle, 423, kEdWhite, "middle tick starts at 4"},
           {firstLong, 423, kEdBlack, "long tick"},
           {firstLong, 432, kEdWhite, "ticks end at 10"}},
          "top ruler: ");
   // The first tick at pixel 5 (content 40), the first long one at 65.
   EXPECT_EQ(origin, -35);
   EXPECT_EQ(firstTick, 5);
   EXPECT_EQ(firstLong, 65);

   // A click on the ruler starts a guide at 0 in the editor.
   top->onMouseDown(mouse(10, 430));
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::DragGuide);
   ASSERT_EQ(editor->guides(GuiEditCtrl::GuideHorizontal).size(), 1u);
   editor->onMouseUp(mouse(10, 450));
   EXPECT_TRUE(editor->guides(GuiEditCtrl::GuideHorizontal).empty());

   // Once its scroll control is gone, the ruler draws nothing of its own.
   eval("Scroller.delete();");
   expect({{firstShort, 428, kEdRed, "nothing drawn"}}, "orphaned ruler: ");
}

TEST_F(GuiEditCtrlGLTest, ALineCoversExactlyThePixelsOfItsRectangle)
{
   // The probe lies at 100 50 of 300 x 200; its clip is its rectangle and one pixel more.
   LineProbe* probe = new LineProbe();
   ASSERT_TRUE(probe->registerWithSim());
   probe->setPosition(Point2I(100, 50));
   probe->setExtent(Point2I(300, 200));
   named("Screen")->addObject(probe);
   probe->lines = {
       {10, 10, 290, 10},                        // long horizontal
       {290, 20, 10, 20},                        // drawn right to left
       {20, 30, 20, 190},                        // long vertical
       {30, 190, 30, 30},                        // drawn bottom to top
       {40, 40, 40, 40},                         // one pixel
       {50, 50, 51, 50},                         // two pixels
       {60, 60, 60, 61},     {-50, 70, 100, 70}, // reaching out of the clip on the left
       {200, 80, 600, 80},                       // and on the right
       {70, -40, 70, 100},                       // above
       {80, 150, 80, 500},                       // below
       {-90, 90, -10, 90},                       // wholly outside
       {10, 100, 200, 100},                      // over the next ones: each blend shows
       {100, 100, 250, 100}, {120, 95, 120, 105},
   };
   std::unique_ptr<GBitmap> lines(frame());
   probe->asRectangles = true;
   std::unique_ptr<GBitmap> rectangles(frame());
   ASSERT_TRUE(lines && rectangles);
   GBitmap* wanted = rectangles.get();
   GuiTest::FrameCompare::expectFrame(
       lines, [&](U32 x, U32 y) { return at(wanted, S32(x), S32(y)); }, 0);
   // The lines are there at all: one blend over the probe's red, two where lines cross.
   const Rgb once = overlay(Rgb{179, 179, 179}, 64, kEdRed);
   EXPECT_TRUE(GuiTest::near(at(lines.get(), 250, 60), once, 2));
   EXPECT_TRUE(GuiTest::near(at(lines.get(), 250, 150), overlay(Rgb{179, 179, 179}, 64, once), 2));
   probe->deleteObject();
}

TEST_F(GuiEditCtrlGLTest, AnOpaqueContentHidesOnlyWhatItPaintsOver)
{
   ASSERT_NE(editor, nullptr);
   editor->setFirstResponder();
   // The content lies inside the editor; selected controls reach out of it on every side, so lines
   // and handles lie partly outside it and over the add set's frame.
   eval("new GuiControlProfile(Sheet) { opaque = true; fillColor = \"20 60 20 255\"; border = 0; modal = "
        "true; };"
        "Root.profile = Sheet; Root.position = \"40 30\";"
        "CtlA.position = \"-4 100\"; CtlB.position = \"380 -3\"; Holder.position = \"200 250\";"
        "Ed.addSelection(Held.getId()); Ed.addSelection(CtlA.getId()); Ed.addSelection(CtlB.getId());"
        "Root.guidesVertical = \"60\"; Ed.readGuides(Root);");
   ASSERT_EQ(editor->getNumSelected(), 3u);
   std::unique_ptr<GBitmap> direct(frame());
   // One level down the editor cannot see the content's fill and draws everything beneath it.
   eval("new GuiControl(Wrap) { profile = Clear; extent = \"640 400\"; }; Ed.add(Wrap); Wrap.add(Root);");
   ASSERT_EQ(named("Root")->getParent(), named("Wrap"));
   std::unique_ptr<GBitmap> wrapped(frame());
   ASSERT_TRUE(direct && wrapped);
   GBitmap* wanted = wrapped.get();
   GBitmap* seen = direct.get();
   // The last column is left out: with the extra level the lines reaching the window's right edge
   // blend twice into it, with or without anything hidden (noticed, not this test's concern).
   GuiTest::FrameCompare::expectFrame(
       direct, [&](U32 x, U32 y) { return at(x == 639 ? seen : wanted, S32(x), S32(y)); }, 0);
   // Outside the content the lines and handles show; inside it the sheet.
   const Rgb towardOrigin = overlay(Rgb{179, 179, 179}, 64, kEdRed);
   EXPECT_TRUE(GuiTest::near(at(direct.get(), 10, 130), towardOrigin, 2));
   EXPECT_TRUE(GuiTest::near(at(direct.get(), 45, 35), Rgb{20, 60, 20}, 2));
}
