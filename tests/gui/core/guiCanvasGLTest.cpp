// The canvas drawing for real: OpenGL on a window of SDL's offscreen driver, each frame read back
// from the window target and compared with pixels computed from the rules (a failed comparison
// writes the frame and the expected picture): border styles, bitmap frames and nine- and
// three-piece borders, clipping one pixel past a child, a parent's alpha, tooltips kept inside the
// canvas, the cursor at its hot spot, an empty canvas, aligned text where the font's metrics put
// it, a screenshot of a canvas frame, and the cells and header band of a cell grid.

#include "gui/core/guiCanvas.h"

#include "core/util/journal/process.h"
#include "gfx/gFont.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/screenshot.h"
#include "gui/core/guiArrayCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiCursor.h"
#include "gui/guiGLTestSupport.h"
#include "gui/guiPixelCheck.h"
#include "materials/materialManager.h"
#include "scene/sceneManager.h"

#include <fstream>
#include <string>

namespace
{
using GLTest::Rgb;
using GuiTest::expectPixels;
using GuiTest::FrameCompare;
using GuiTest::near;
using GuiTest::PixelCheck;

/// A control that draws a white texture over its rectangle in the modulation colour its parent's
/// alpha leaves, or one line of text when given one.
class PaintCtrl : public GuiControl
{
public:
   GFXTexHandle white;
   String text;
   void onRender(const Point2I& offset, const RectI& updateRect) override
   {
      GuiControl::onRender(offset, updateRect);
      GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
      draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, getAlpha()));
      if (white)
         draw->drawTextureStretched(white, RectI(offset, getExtent()));
      if (!text.hasNoChars())
         drawAlignedText(offset, getExtent(), text.chars(), true);
   }
};

/// A control that fills and outlines its rectangle as its profile says, then draws its label over
/// it in the profile's font colour, as a text control does.
class FilledLabelCtrl : public GuiControl
{
public:
   String label;
   void onRender(const Point2I& offset, const RectI& updateRect) override
   {
      GuiControl::onRender(offset, updateRect);
      GFXDevice::get()->drawUtilOnDemand()->setModulationColor(getProfile()->fontColor());
      drawAlignedText(offset, getExtent(), label.chars(), true);
   }
};

class GuiCanvasGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      // The window's frame starts red and a canvas with content does not clear it: the contents
      // paint it black.
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; };");
   }
};

} // namespace

TEST_F(GuiCanvasGLTest, AnEmptyCanvasIsClearedToTransparentBlack)
{
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   EXPECT_EQ(image->getWidth(), 640u);
   // The read-back keeps colour only; the alpha is read from the window's frame itself.
   U8 corner[4] = {1, 1, 1, 1}, middle[4] = {1, 1, 1, 1};
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   gGL.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
   gGL.glReadPixels(320, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, middle);
   EXPECT_EQ(corner[3], 0);
   EXPECT_EQ(middle[3], 0);
   FrameCompare::expectFrame(
       image,
       [](U32, U32) {
          return Rgb{0, 0, 0};
       },
       0);
}

TEST_F(GuiCanvasGLTest, OutlineAndFilledBorderCoverTheirPixels)
{
   // The outline and the filled border are rectangles; the pixels checked have their centres well
   // inside or outside them. (The bevelled styles' lines run along pixel edges, where the
   // rasteriser picks the pixel: their end points are checked on the recording device.)
   eval("new GuiControlProfile(BorderLook) { opaque = true; fillColor = \"10 20 30 255\";"
        "   borderColor = \"255 0 0 255\"; borderThickness = 3; };"
        "new GuiControl(Borders) { profile = Backdrop; };"
        "Canvas.setContent(Borders);");
   const Rgb red{255, 0, 0}, fill{10, 20, 30}, black{0, 0, 0};
   struct Style
   {
      S32 border;
      std::vector<PixelCheck> checks;
   };
   // The control lies at (100, 100), 40 x 30: x..r is 100..139 and y..b 100..129.
   const std::vector<Style> styles = {
       {1,
        {{120, 100, red, "top"},
         {100, 115, red, "left"},
         {101, 101, fill, "inside the corner"},
         {120, 115, fill, "inside"},
         {99, 115, black, "outside"}}},
       {5,
        {{101, 101, red, "thick edge"},
         {102, 115, red, "third pixel"},
         {120, 102, red, "third row"},
         {103, 115, fill, "inside"},
         {120, 103, fill, "below the third row"}}},
   };
   for (const Style& style : styles)
   {
      eval(("BorderLook.border = " + std::to_string(style.border) + ";").c_str());
      eval("if (isObject(Boxed)) Boxed.delete();"
           "Borders.addGuiControl(new GuiControl(Boxed) { profile = BorderLook; position = \"100 100\";"
           "   extent = \"40 30\"; });");
      std::unique_ptr<GBitmap> image(frame());
      ASSERT_NE(image, nullptr);
      expectPixels(image.get(), style.checks, 3, "style " + std::to_string(style.border) + ": ");
   }
}

TEST_F(GuiCanvasGLTest, BitmapFramesDrawTheirCellsAndTooFewCellsDrawNothing)
{
   // Eight cells of 4 x 4 in a row below a magenta separator row, each its own colour, each followed
   // by a magenta column.
   std::vector<std::string> args = {"-size", "40x6", "xc:magenta"};
   const char* colours[] = {"red", "lime", "blue", "yellow", "cyan", "white", "gray", "orange"};
   for (int i = 0; i < 8; i++)
      args.insert(args.end(),
                  {"-fill", colours[i], "-draw",
                   "rectangle " + std::to_string(i * 5) + ",1 " + std::to_string(3 + i * 5) + ",4"});
   writeImage("art/frame8.png", args);
   std::vector<std::string> seven = {"-size", "35x6", "xc:magenta"};
   for (int i = 0; i < 7; i++)
      seven.insert(seven.end(),
                   {"-fill", colours[i], "-draw",
                    "rectangle " + std::to_string(i * 5) + ",1 " + std::to_string(3 + i * 5) + ",4"});
   writeImage("art/frame7.png", seven);
   eval("new GuiControlProfile(FrameLook) { border = -1; bitmap = \"art/frame8\"; };"
        "new GuiControlProfile(ShortLook) { border = -1; bitmap = \"art/frame7\"; };"
        "new GuiControl(Frames) { profile = Backdrop; new GuiControl(Framed) { profile = FrameLook; position "
        "= \"20 20\";"
        "   extent = \"30 30\"; }; new GuiControl(Short) { profile = ShortLook; position = \"100 20\";"
        "   extent = \"30 30\"; }; };"
        "Canvas.setContent(Frames);");
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   const std::vector<PixelCheck> checks = {
       {21, 21, {255, 0, 0}, "top-left corner"},
       {47, 21, {0, 0, 255}, "top-right corner"},
       {21, 47, {255, 255, 255}, "bottom-left corner"},
       {47, 47, {255, 165, 0}, "bottom-right corner"},
       {35, 21, {0, 255, 0}, "top edge"},
       {21, 35, {255, 255, 0}, "left edge"},
       {47, 35, {0, 255, 255}, "right edge"},
       {35, 47, {128, 128, 128}, "bottom edge"},
       {35, 35, {0, 0, 0}, "no centre"},
       {115, 21, {0, 0, 0}, "seven cells draw nothing"},
   };
   expectPixels(image.get(), checks, 4);
}

TEST_F(GuiCanvasGLTest, BevelledBordersDrawTheirLinesInTheirColours)
{
   // Lines run from pixel corner to pixel corner with no pixel-centre offset: each lights the column
   // (row) on one side of its edge or the other, as the rounding of its coordinates falls. One on
   // the control's top or left edge that falls outside is clipped away; the others are checked at
   // their middles. The inside is not filled.
   eval("new GuiControlProfile(Bevel) { borderColor = \"255 0 0 255\"; borderColorNA = \"0 255 0 255\";"
        "   bevelColorHL = \"0 0 255 255\"; bevelColorLL = \"255 255 0 255\"; fillColor = \"200 100 50 "
        "255\"; };"
        "new GuiControl(Bevels) { profile = Backdrop; };"
        "Canvas.setContent(Bevels);");
   const Rgb B{255, 0, 0}, N{0, 255, 0}, H{0, 0, 255}, L{255, 255, 0}, F{200, 100, 50};
   struct Line
   {
      S32 x1, y1, x2, y2;
      Rgb color;
   };
   // The control at (100, 100), 40 x 30: x = 100, y = 100, r = 139, b = 129.
   const S32 x = 100, y = 100, r = 139, b = 129;
   const struct
   {
      S32 border;
      std::vector<Line> lines;
   } styles[] = {
       {2,
        {{x + 1, y + 1, x + 1, b - 2, H},
         {x + 2, y + 1, r - 2, y + 1, H},
         {r, y, r, b, H},
         {x, b, r - 1, b, H},
         {x, y, r - 1, y, N},
         {x, y + 1, x, b - 1, N},
         {x + 1, b - 1, r - 1, b - 1, N},
         {r - 1, y + 1, r - 1, b - 2, N}}},
       {3,
        {{x, b, r, b, H},
         {r, y, r, b - 1, H},
         {x + 1, b - 1, r - 1, b - 1, F},
         {r - 1, y + 1, r - 1, b - 2, F},
         {x, y, x, b - 1, N},
         {x + 1, y, r - 1, y, N},
         {x + 1, y + 1, x + 1, b - 2, L},
         {x + 2, y + 1, r - 2, y + 1, L}}},
       {4,
        {{x, y, x, b - 1, H},
         {x + 1, y, r, y, H},
         {x, b, r, b, L},
         {r, y + 1, r, b - 1, L},
         {x + 1, b - 1, r - 1, b - 1, B},
         {r - 1, y + 1, r - 1, b - 2, B}}},
   };
   for (const auto& style : styles)
   {
      eval(("Bevel.border = " + std::to_string(style.border) + ";").c_str());
      eval("if (isObject(Bevelled)) Bevelled.delete();"
           "Bevels.addGuiControl(new GuiControl(Bevelled) { profile = Bevel; position = \"100 100\";"
           "   extent = \"40 30\"; });");
      std::unique_ptr<GBitmap> image(frame());
      ASSERT_NE(image, nullptr);
      const Rgb black{0, 0, 0};
      std::vector<PixelCheck> checks = {{120, 115, black, "inside"}};
      for (const Line& line : style.lines)
      {
         const bool vertical = line.x1 == line.x2;
         const S32 edge = vertical ? line.x1 : line.y1,
                   middle = vertical ? (line.y1 + line.y2) / 2 : (line.x1 + line.x2) / 2;
         auto pixel = [&](S32 across, const char* what)
         {
            return vertical ? PixelCheck{across, middle, line.color, what}
                            : PixelCheck{middle, across, line.color, what};
         };
         const PixelCheck after = pixel(edge, "line in the pixel after its edge");
         const PixelCheck before = pixel(edge - 1, "line in the pixel before its edge");
         const bool inBefore = near(at(image.get(), before.x, before.y), before.color);
         // A line on the top or left edge that falls before it is clipped away and cannot be seen.
         if (edge == (vertical ? x : y) && !near(at(image.get(), after.x, after.y), after.color))
            continue;
         checks.push_back(inBefore ? before : after);
      }
      expectPixels(image.get(), checks, 3, "style " + std::to_string(style.border) + ": ");
   }
}

TEST_F(GuiCanvasGLTest, NineAndThreePieceBordersPlaceTheirCells)
{
   // Nine cells of 4 x 4 in a row below a magenta separator row, each its own colour.
   const char* colours[] = {"red", "lime", "blue", "yellow", "cyan", "white", "gray", "orange", "purple"};
   auto cellsPicture = [&](int count)
   {
      std::vector<std::string> args = {"-size", std::to_string(count * 5) + "x6", "xc:magenta"};
      for (int i = 0; i < count; i++)
         args.insert(args.end(),
                     {"-fill", colours[i], "-draw",
                      "rectangle " + std::to_string(i * 5) + ",1 " + std::to_string(3 + i * 5) + ",4"});
      return args;
   };
   writeImage("art/cells9.png", cellsPicture(9));
   writeImage("art/cells2.png", cellsPicture(2));
   eval("new GuiControlProfile(NineLook) { border = -2; bitmap = \"art/cells9\"; };"
        "new GuiControlProfile(ThreeLook) { border = -3; bitmap = \"art/cells9\"; };"
        "new GuiControlProfile(ShortNine) { border = -2; bitmap = \"art/cells2\"; };"
        "new GuiControlProfile(ShortThree) { border = -3; bitmap = \"art/cells2\"; };"
        "new GuiControl(Pieces) { profile = Backdrop;"
        "   new GuiControl() { profile = NineLook; position = \"20 20\"; extent = \"30 30\"; };"
        "   new GuiControl() { profile = ThreeLook; position = \"100 20\"; extent = \"30 30\"; };"
        "   new GuiControl() { profile = ShortNine; position = \"200 20\"; extent = \"30 30\"; };"
        "   new GuiControl() { profile = ShortThree; position = \"300 20\"; extent = \"30 30\"; }; };"
        "Canvas.setContent(Pieces);");
   std::unique_ptr<GBitmap> image(frame());
   const Rgb red{255, 0, 0}, lime{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0}, cyan{0, 255, 255},
       white{255, 255, 255}, gray{128, 128, 128}, orange{255, 165, 0}, purple{128, 0, 128}, black{0, 0, 0};
   // Nine pieces in 20..49: corners of 4 unscaled, edges and centre stretched between them.
   // Three pieces in 100..129: caps of 4 unscaled, the middle stretched, all 4 high.
   expectPixels(image.get(),
                {{21, 21, red, "top-left"},
                 {35, 21, lime, "top"},
                 {48, 21, blue, "top-right"},
                 {21, 35, yellow, "left"},
                 {35, 35, cyan, "centre"},
                 {48, 35, white, "right"},
                 {21, 48, gray, "bottom-left"},
                 {35, 48, orange, "bottom"},
                 {48, 48, purple, "bottom-right"},
                 {101, 22, red, "left cap"},
                 {115, 22, lime, "middle"},
                 {128, 22, blue, "right cap"},
                 {115, 25, black, "below the band"},
                 {215, 35, black, "too few cells for nine pieces"},
                 {315, 22, black, "too few cells for three pieces"}},
                4);
}

TEST_F(GuiCanvasGLTest, ChildrenAreClippedOnePixelPastTheirParent)
{
   eval("new GuiControlProfile(RedFill) { opaque = true; fillColor = \"255 0 0 255\"; };"
        "new GuiControl(Clip) { profile = Backdrop; new GuiControl(Parent) { position = \"10 10\"; extent = "
        "\"50 50\";"
        "   new GuiControl(Child) { profile = RedFill; position = \"40 40\"; extent = \"40 40\"; }; }; };"
        "Canvas.setContent(Clip);");
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   const std::vector<PixelCheck> checks = {
       {55, 55, {255, 0, 0}, "inside the parent"},
       {60, 55, {255, 0, 0}, "one pixel past the parent's right edge"},
       {61, 55, {0, 0, 0}, "two pixels past"},
       {55, 60, {255, 0, 0}, "one pixel past the bottom"},
       {55, 61, {0, 0, 0}, "two pixels past the bottom"},
   };
   expectPixels(image.get(), checks);
}

TEST_F(GuiCanvasGLTest, AParentsAlphaModulatesItsChildren)
{
   eval("new Transition(Half) { dataString[3] = \"0.5\"; };"
        "new GuiControl(Faded) { profile = Backdrop; new GuiControl(HalfPane) { normalTransition = Half;"
        "   extent = \"100 100\"; }; };"
        "Canvas.setContent(Faded);");
   GBitmap white(4, 4, false, GFXFormatR8G8B8A8);
   white.fill(ColorI(255, 255, 255, 255));
   PaintCtrl* child = new PaintCtrl();
   child->white = GFXTexHandle::fromBitmap(&white, &GFXDefaultGUIProfile, false, "white");
   child->setExtent(Point2I(40, 40));
   ASSERT_TRUE(child->registerWithSim());
   ASSERT_NE(named("HalfPane"), nullptr);
   named("HalfPane")->addObject(child);
   PaintCtrl* solid = new PaintCtrl();
   solid->white = child->white;
   solid->setBounds(RectI(200, 0, 40, 40));
   ASSERT_TRUE(solid->registerWithSim());
   named("Faded")->addObject(solid);
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   expectPixels(image.get(), {{20, 20, {128, 128, 128}, "white at half the parent's alpha"}}, 2);
   expectPixels(image.get(), {{220, 20, {255, 255, 255}, "white beside it"}}, 0);
}

TEST_F(GuiCanvasGLTest, TooltipsStayInsideTheCanvasAndTheCursorDrawsAtItsHotSpot)
{
   // A 5 x 5 cursor whose top-left pixel is the hot spot's neighbour.
   writeImage("art/cursor.png", {"-size", "5x5", "xc:lime"});
   eval("new GuiCursor(GreenCursor) { bitmapName = \"art/cursor\"; hotSpot = \"2 2\"; };"
        "new GuiControl(Tips) { profile = Backdrop; new GuiControl(Corner) { position = \"600 440\"; extent "
        "= \"40 40\";"
        "   tooltip = \"tip\"; hovertime = 0; }; };"
        "Canvas.setContent(Tips); Canvas.setCursor(GreenCursor); Canvas.enableCustomCursorDrawing(1);");
   canvas->setCursorPos(Point2I(620, 460));
   canvas->syncCursorFromWindow();
   canvas->refreshMouseControl();
   ASSERT_EQ(canvas->getMouseControl(), named("Corner"));
   // The first frame starts the hover, the next shows the tooltip.
   frame();
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   GFont* font = named<GuiControlProfile>("GuiTooltipProfile")->font();
   ASSERT_NE(font, nullptr);
   const S32 w = S32(font->textWidthN("tip", 3)) + 8;
   const S32 h = S32(font->getHeight()) + 4;
   // Pushed in by 5 pixels at the right, and above the hover point at the bottom.
   const S32 x = 640 - w - 5, y = 460 - h - 5;
   const Rgb border{0, 0, 0}, fill{255, 255, 200};
   // The cursor covers 618..622 x 458..462.
   expectPixels(image.get(), {{x + w / 2, y, border, "tooltip's top border"},
                              {x + w - 1, y + h / 2, border, "tooltip's right border"},
                              {x + 1, y + 1, fill, "tooltip's fill"},
                              {x + w + 1, y + 1, {0, 0, 0}, "right of the tooltip"},
                              {618, 458, {0, 255, 0}, "cursor's first pixel"},
                              {622, 462, {0, 255, 0}, "cursor's last pixel"}});
   EXPECT_FALSE(near(at(image.get(), 623, 463), Rgb{0, 255, 0}));
   EXPECT_FALSE(near(at(image.get(), 617, 457), Rgb{0, 255, 0}));
}

TEST_F(GuiCanvasGLTest, ACursorsRenderOffsetMovesItsBitmapByThatPartOfItsSize)
{
   // Half the bitmap's size back on each axis: a 32 x 32 cursor centred on the cursor point.
   writeImage("art/centred.png", {"-size", "32x32", "xc:lime"});
   eval("new GuiCursor(CentredCursor) { bitmapName = \"art/centred\"; renderOffset = \"0.5 0.5\"; };"
        "new GuiControl(Plain) { profile = Backdrop; };"
        "Canvas.setContent(Plain); Canvas.setCursor(CentredCursor); Canvas.enableCustomCursorDrawing(1);");
   canvas->setCursorPos(Point2I(320, 240));
   canvas->syncCursorFromWindow();
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   expectPixels(image.get(), {{304, 224, {0, 255, 0}, "cursor's first pixel"},
                              {335, 255, {0, 255, 0}, "cursor's last pixel"},
                              {303, 240, {0, 0, 0}, "left of the cursor"},
                              {320, 223, {0, 0, 0}, "above the cursor"},
                              {336, 240, {0, 0, 0}, "right of the cursor"},
                              {320, 256, {0, 0, 0}, "below the cursor"}});
}

TEST_F(GuiCanvasGLTest, AlignedTextInkLiesInTheGlyphBoxesTheFontPuts)
{
   eval("new GuiControlProfile(TextLook) { fontType = \"Arial\"; fontSize = 24; justify = \"Center\";"
        "   fontColor = \"255 255 255 255\"; };"
        "new GuiControl(Texts) { profile = Backdrop; };"
        "Canvas.setContent(Texts);");
   PaintCtrl* label = new PaintCtrl();
   label->text = "H";
   label->setBounds(RectI(100, 100, 120, 60));
   label->setProfile(named<GuiControlProfile>("TextLook"));
   ASSERT_TRUE(label->registerWithSim());
   named("Texts")->addObject(label);
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   GFont* font = named<GuiControlProfile>("TextLook")->font();
   ASSERT_NE(font, nullptr);
   EXPECT_NE(font->getFaceName().chars(), nullptr);
   const S32 width = S32(font->textWidthPrecise("H"));
   const S32 penX = 100 + (120 - width) / 2;
   const S32 penY = 100 + S32((60u - font->getHeight()) >> 1);
   const GlyphInfo& glyph = font->glyphFor('H');
   const S32 left = penX + glyph.xOrigin, top = penY + S32(font->getBaseline()) - glyph.yOrigin;
   const S32 right = left + S32(glyph.width), bottom = top + S32(glyph.height);
   // Ink inside the glyph box (give or take a pixel of filtering), none around it.
   S32 ink = 0;
   std::vector<PixelCheck> around;
   for (S32 y = 100; y < 160; y++)
      for (S32 x = 100; x < 220; x++)
         if (x < left - 1 || x > right || y < top - 1 || y > bottom)
            around.push_back({x, y, {0, 0, 0}, "outside the glyph box"});
         else
            ink += at(image.get(), x, y).r > 16 ? 1 : 0;
   EXPECT_GT(ink, 20);
   expectPixels(image.get(), around, 16,
                "glyph box " + std::to_string(left) + "," + std::to_string(top) + " to " +
                    std::to_string(right) + "," + std::to_string(bottom) + ": ");
}

TEST_F(GuiCanvasGLTest, DarkTextOnALightFillShowsTheGlyphsShapeNotItsBox)
{
   // A text control's black "H" on grey: the ink is dark and takes the glyph's shape, the H's counter
   // keeping the fill; a glyph drawn without its sheet's coverage fills its whole box.
   eval("new GuiControlProfile(DarkText) { opaque = true; fillColor = \"200 200 200 255\"; fontType = "
        "\"Arial\"; fontSize = 24; justify = \"Center\"; fontColor = \"0 0 0 255\"; };"
        "new GuiControlProfile(GreyFill) { opaque = true; fillColor = \"200 200 200 255\"; };"
        "new GuiControl(DarkTexts) { profile = GreyFill;"
        "   new GuiTextCtrl(DarkH) { profile = DarkText; position = \"100 100\"; extent = \"120 60\"; "
        "text = \"H\"; }; };"
        "Canvas.setContent(DarkTexts);");
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   S32 dark = 0, light = 0, left = 220, right = 100, top = 160, bottom = 100;
   for (S32 y = 100; y < 160; y++)
      for (S32 x = 100; x < 220; x++)
      {
         const Rgb pixel = at(image.get(), x, y);
         if (pixel.r < 100 && pixel.g < 100 && pixel.b < 100)
         {
            dark++;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
         }
         light += pixel.r > 215 || pixel.g > 215 || pixel.b > 215 ? 1 : 0;
      }
   ASSERT_GT(dark, 20) << "the glyph's ink";
   const S32 box = (right - left + 1) * (bottom - top + 1);
   EXPECT_LT(dark * 10, box * 7) << dark << " dark pixels fill the ink's box of " << box;
   EXPECT_EQ(light, 0) << "nothing lighter than the fill";
}

TEST_F(GuiCanvasGLTest, ManyLabelsDrawnTogetherKeepTheirGlyphsShapes)
{
   // Labels over the whole screen in one frame, their fills and text queued together: each label's
   // ink still takes its glyphs' shapes.
   std::string script =
       "new GuiControlProfile(SmallDark) { opaque = true; fillColor = \"200 200 200 255\"; fontType = "
       "\"Arial\"; fontSize = 14; justify = \"Center\"; fontColor = \"0 0 0 255\"; border = 1; "
       "borderColor = \"0 0 0 255\"; };"
       "new GuiControlProfile(LabelsFill) { opaque = true; fillColor = \"200 200 200 255\"; };"
       "new GuiControl(Labels) { profile = LabelsFill; };"
       "Canvas.setContent(Labels);";
   eval(script.c_str());
   for (S32 i = 0; i < 100; i++)
   {
      FilledLabelCtrl* label = new FilledLabelCtrl();
      label->label = String::formatted("Item %d", i);
      label->setBounds(RectI((i % 10) * 51 + 1, (i / 10) * 36 + 1, 48, 32));
      label->setProfile(named<GuiControlProfile>("SmallDark"));
      ASSERT_TRUE(label->registerWithSim());
      named("Labels")->addObject(label);
   }
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   // The first label's inside: dark ink, and grey fill between and inside its letters.
   S32 dark = 0, left = 48, right = 0, top = 32, bottom = 0;
   for (S32 y = 3; y < 31; y++)
      for (S32 x = 3; x < 47; x++)
      {
         const Rgb pixel = at(image.get(), x, y);
         if (pixel.r < 100 && pixel.g < 100 && pixel.b < 100)
         {
            dark++;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
         }
      }
   ASSERT_GT(dark, 10) << "the label's ink";
   const S32 box = (right - left + 1) * (bottom - top + 1);
   EXPECT_LT(dark * 10, box * 6) << dark << " dark pixels fill the ink's box of " << box;
}

TEST_F(GuiCanvasGLTest, AScreenshotOfACanvasFrameIsTheFrame)
{
   eval("new GuiControlProfile(Shot) { opaque = true; fillColor = \"30 60 90 255\"; border = 1;"
        "   borderColor = \"200 10 10 255\"; };"
        "new GuiControl(ShotScreen) { profile = Backdrop; new GuiControl() { profile = Shot; position = \"50 "
        "40\"; extent = "
        "\"200 100\"; }; };"
        "Canvas.setContent(ShotScreen);");
   std::unique_ptr<GBitmap> shown(frame());
   ASSERT_NE(shown, nullptr);
   std::filesystem::create_directories(gameFile("shots"));
   eval("screenShot(\"shots/frame\", \"PNG\", 1, 0);");
   canvas->repaint(0);
   Resource<GBitmap> saved = GBitmap::load(Korvex::Path("shots/frame.png"));
   ASSERT_TRUE(saved.getPointer());
   GBitmap* read = saved.getPointer();
   ASSERT_EQ(read->getWidth(), shown->getWidth());
   for (U32 y = 0; y < shown->getHeight(); y += 7)
      for (U32 x = 0; x < shown->getWidth(); x += 7)
      {
         ColorI a, b;
         shown->readPixel(x, y, a);
         read->readPixel(x, y, b);
         ASSERT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue) << x << "," << y;
      }

   // A tiled capture of 2 x 2 tiles writes a PNG that pngcheck passes.
   eval("screenShot(\"shots/tiled\", \"PNG\", 2, 0);");
   canvas->repaint(0);
   std::string output;
   EXPECT_EQ(VL2Test::runProgram({"/usr/bin/pngcheck", gameFile("shots/tiled.png")}, &output), 0) << output;
}

TEST_F(GuiCanvasGLTest, CellGridsDrawTheirHeaderBandCellsSelectionAndRevealedRows)
{
   // Two grids of 3 x 4 cells of 20 x 10 under a header band of 8 and a header column of 10; the
   // second reveals rows through its transition: 2.5 rows draw three.
   eval("new GuiControlProfile(GridLook) { border = 1; borderColor = \"255 255 0 255\"; };"
        "new Transition(TwoAndAHalfRows) { dataString[10] = \"2.5\"; };"
        "new GuiControl(Board) { profile = Backdrop;"
        "   new GuiControl(HolderA) { position = \"100 100\"; extent = \"200 100\"; profile = Backdrop;"
        "      new GuiArrayCtrl(GridA) { profile = GridLook; }; };"
        "   new GuiControl(HolderB) { position = \"300 100\"; extent = \"200 100\"; profile = Backdrop;"
        "      new GuiArrayCtrl(GridB) { profile = GridLook; normalTransition = TwoAndAHalfRows; }; }; };"
        "Canvas.setContent(Board);");
   for (const char* name : {"GridA", "GridB"})
   {
      GuiArrayCtrl* grid = named<GuiArrayCtrl>(name);
      ASSERT_NE(grid, nullptr);
      grid->setCellSize(Point2I(20, 10));
      grid->setHeaderSize(Point2I(10, 8));
      grid->setGridSize(Point2I(3, 4));
      EXPECT_EQ(grid->getExtent(), Point2I(70, 48));
      grid->setSelectedCell(Point2I(2, 1));
   }
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   // Cell (c, r) of a grid at x0 starts at (x0 + 10 + 20c, 108 + 10r); a pixel inside it is 5 px in.
   auto cell = [](S32 x0, S32 c, S32 r) { return Point2I(x0 + 15 + 20 * c, 113 + 10 * r); };
   auto check = [](Point2I at, Rgb color, const char* what) { return PixelCheck{at.x, at.y, color, what}; };
   expectPixels(image.get(), {check({125, 104}, {255, 255, 0}, "the header band in the border colour"),
                              check({105, 104}, {0, 0, 0}, "no band above the header column"),
                              check(cell(100, 1, 0), {255, 0, 255}, "cell 1 0"),
                              check(cell(100, 0, 1), {0, 255, 255}, "cell 0 1"),
                              check(cell(100, 1, 1), {255, 255, 0}, "cell 1 1"),
                              check(cell(100, 2, 1), {255, 0, 0}, "the selected cell"),
                              check(cell(100, 1, 3), {255, 255, 0}, "the last row"),
                              check(cell(300, 1, 2), {255, 0, 255}, "the third revealed row"),
                              check(cell(300, 1, 3), {0, 0, 0}, "the row past the reveal")});
}

TEST_F(GuiCanvasGLTest, ControlsDrawnTogetherStillCoverWhatCameBefore)
{
   // A label, a panel over its text, and a label beside them: fills and text are drawn in few
   // draws, but the panel must still hide the text under it, and the text beside it must still
   // lie over its own fill.
   eval("new GuiControlProfile(Label) { opaque = true; fillColor = \"0 0 0 255\"; border = 1;"
        "   borderColor = \"0 255 0 255\"; fontType = \"Arial\"; fontSize = 24; justify = \"Center\";"
        "   fontColor = \"255 255 255 255\"; };"
        "new GuiControlProfile(Panel) { opaque = true; fillColor = \"0 0 255 255\"; };"
        "new GuiControl(Board) { profile = Backdrop; };"
        "Canvas.setContent(Board);");
   auto add = [&](const RectI& bounds, const char* profile, const char* text)
   {
      PaintCtrl* control = new PaintCtrl();
      control->text = text;
      control->setBounds(bounds);
      control->setProfile(named<GuiControlProfile>(profile));
      ASSERT_TRUE(control->registerWithSim());
      named("Board")->addObject(control);
   };
   add(RectI(10, 10, 120, 30), "Label", "MMMMM");
   add(RectI(5, 5, 130, 40), "Panel", "");
   add(RectI(200, 10, 120, 30), "Label", "MMMMM");
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   std::vector<PixelCheck> panel;
   for (S32 y = 6; y < 44; y++)
      for (S32 x = 6; x < 133; x++)
         panel.push_back({x, y, {0, 0, 255}, "the panel over the first label"});
   expectPixels(image.get(), panel);
   S32 ink = 0;
   for (S32 y = 11; y < 39; y++)
      for (S32 x = 201; x < 318; x++)
         ink += at(image.get(), x, y).r > 128 ? 1 : 0;
   EXPECT_GT(ink, 100);
}

TEST_F(GuiCanvasGLTest, EachFrameMovesTheMaterialsClockByTheElapsedTime)
{
   const bool owned = MaterialManager::get() == nullptr;
   if (owned)
      MaterialManager::createGlobal();
   MaterialManager& materials = *MaterialManager::get();
   eval("Canvas.setContent(new GuiControl());");
   frame();
   const F32 start = materials.totalTime();
   EXPECT_EQ(materials.lastUpdateTime(), Sim::currentTime()) << "the frame set the clock";
   Sim::advanceTime(250);
   frame();
   EXPECT_NEAR(materials.totalTime() - start, 0.25f, 1e-4f);
   Sim::advanceTime(500);
   frame();
   EXPECT_NEAR(materials.totalTime() - start, 0.75f, 1e-4f);
   // Main-loop passes that draw nothing leave the clock alone: the next frame's step covers all
   // the time since the last drawn frame, so animated materials lose none of it.
   const U32 stamp = SceneManager::frameStamp();
   GFXDevice::get()->setAllowRender(false);
   for (S32 pass = 0; pass < 2; pass++)
   {
      Sim::advanceTime(250);
      Process::processSignal().raise();
   }
   GFXDevice::get()->setAllowRender(true);
   EXPECT_NEAR(materials.totalTime() - start, 0.75f, 1e-4f);
   EXPECT_EQ(SceneManager::frameStamp(), stamp) << "passes that draw nothing are no frames";
   frame();
   EXPECT_EQ(SceneManager::frameStamp(), stamp + 1) << "a drawn frame moves the frame stamp on";
   EXPECT_NEAR(materials.deltaTime(), 0.5f, 1e-4f);
   EXPECT_NEAR(materials.totalTime() - start, 1.25f, 1e-4f);
   if (owned)
      MaterialManager::destroyGlobal();
}
