// The particle graph on OpenGL (SDL's offscreen driver): the half-white backdrop, plotted lines and
// point markers in the plot colour with their outlines, the selected point inverted and labelled
// with its values, every point labelled on request, plots that draw nothing (hidden, of the filled
// kind, without a usable range, in a control without a size), and the plot name shown by the
// mouse when it rests on a point.

#include "gui/editor/guiParticleGraphCtrl.h"

#include "gui/core/guiCursor.h"
#include "gui/guiInputTestSupport.h"
#include "gui/guiPixelFixture.h"

#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;

const Rgb kGraphBackdrop{128, 128, 128};
const Rgb kGraphBlack{0, 0, 0};
const Rgb kGraphGreen{0, 255, 0};
const Rgb kGraphPlotZero{255, 51, 51};
const Rgb kGraphInverted{0, 204, 204};

class GuiParticleGraphCtrlGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("GuiDefaultProfile.fontColor = \"250 0 250 255\";"
           "new GuiControlProfile(GraphProfile) { modal = true; border = 0; };"
           "new GuiControlProfile(GraphTipProfile) { fontType = \"Arial\"; fontSize = 14; "
           "   fillColor = \"0 0 255 255\"; borderColor = \"255 255 0 255\"; fontColor = \"255 255 255 "
           "255\"; };");
   }
   /// The graph at (100, 100), 200 x 100: a point (x, y) of the default range is drawn near
   /// (110 + 181x, 195 - 1.8y).
   GuiParticleGraphCtrl* showGraph(const char* extent = "200 100")
   {
      show(std::string(
               "new GuiParticleGraphCtrl(Graph) { profile = GraphProfile; tooltipProfile = GraphTipProfile;"
               "   position = \"100 100\"; extent = \"") +
           extent + "\"; };");
      return named<GuiParticleGraphCtrl>("Graph");
   }
   /// Pixels of the label colour in a rectangle.
   static S32 labelPixels(GBitmap* image, S32 x, S32 y, S32 w, S32 h)
   {
      S32 count = 0;
      for (S32 j = y; j < y + h; j++)
         for (S32 i = x; i < x + w; i++)
         {
            const U8* p = image->getAddress(U32(i), U32(j));
            if (p[0] > 180 && p[1] < 80 && p[2] > 180)
               count++;
         }
      return count;
   }

   GuiTest::CanvasInput input;
};
} // namespace

TEST_F(GuiParticleGraphCtrlGLTest, PlotsDrawLinesAndMarkersOverTheBackdrop)
{
   GuiParticleGraphCtrl* graph = showGraph();
   ASSERT_NE(graph, nullptr);
   // Plot 2 is green: (0.25, 10) at (155, 177), (0.75, 40) at (246, 122).
   eval("Graph.addPlotPoint(2, 0.25, 10); Graph.addPlotPoint(2, 0.75, 40);");
   expect({{155, 177, kGraphGreen, "first marker"},
           {153, 175, kGraphGreen, "first marker's corner"},
           {152, 177, kGraphBlack, "first marker's outline"},
           {155, 174, kGraphBlack, "first marker's outline above"},
           {155, 180, kGraphBlack, "first marker's outline below"},
           {246, 122, kGraphGreen, "second marker"},
           {243, 122, kGraphBlack, "second marker's outline"},
           {120, 110, kGraphBackdrop, "backdrop"},
           {200, 180, kGraphBackdrop, "below the line"},
           {90, 90, kGraphBlack, "outside the control"},
           {301, 150, kGraphBlack, "right of the control"}},
          "plot: ");
   // The line: one pixel of each column on it, within a pixel of the exact line.
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   for (S32 x = 170; x <= 230; x += 15)
   {
      const F32 y = 177.0f + (122.0f - 177.0f) * F32(x - 155) / F32(246 - 155);
      bool green = false;
      for (S32 dy = -1; dy <= 1 && !green; dy++)
         green = GuiTest::near(at(image.get(), x, S32(y + 0.5f) + dy), kGraphGreen, 2);
      EXPECT_TRUE(green) << "line at x " << x;
   }
   ASSERT_EQ(graph->plot(2).drawnPoints.size(), 2u);
   EXPECT_EQ(graph->plot(2).drawnPoints[0], Point2I(155, 177));
   EXPECT_EQ(graph->plot(2).drawnPoints[1], Point2I(246, 122));
}

TEST_F(GuiParticleGraphCtrlGLTest, PlotsThatDrawNothing)
{
   const struct
   {
      const char* setup;
      const char* context;
   } cases[] = {
       {"Graph.setGraphHidden(2, true);", "hidden"},
       {"Graph.setGraphMax(2, 0, 50);", "no width"},
       {"Graph.setGraphMin(2, 0, 50);", "no height"},
       {"Graph.setGraphMax(2, \"inf\", 50);", "infinite width"},
       {"", "filled"},
       {"", "no size"},
   };
   for (const auto& c : cases)
   {
      GuiParticleGraphCtrl* graph = showGraph();
      ASSERT_NE(graph, nullptr);
      eval("Graph.addPlotPoint(2, 0.25, 10); Graph.addPlotPoint(2, 0.75, 40);");
      eval(c.setup);
      if (std::string(c.context) == "filled")
         graph->plot(2).graphType = GuiParticleGraphFilled;
      if (std::string(c.context) == "no size")
         graph->resize(graph->getPosition(), Point2I(0, 0));
      std::unique_ptr<GBitmap> image(frame());
      ASSERT_NE(image, nullptr);
      for (const Point2I& p : {Point2I(155, 177), Point2I(246, 122), Point2I(201, 150)})
         EXPECT_FALSE(GuiTest::near(at(image.get(), p.x, p.y), kGraphGreen, 2))
             << c.context << " " << p.x << "," << p.y;
      EXPECT_TRUE(graph->plot(2).drawnPoints.empty()) << c.context;
      eval("Screen.delete();");
   }
}

TEST_F(GuiParticleGraphCtrlGLTest, TheSelectedPointIsInvertedAndLabelled)
{
   GuiParticleGraphCtrl* graph = showGraph();
   ASSERT_NE(graph, nullptr);
   // Plot 0: (0.25, 10) at (155, 177), (0.5, 25) at (200, 150).
   eval("Graph.addPlotPoint(0, 0.25, 10); Graph.addPlotPoint(0, 0.5, 25);");
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   EXPECT_TRUE(GuiTest::near(at(image.get(), 200, 150), kGraphPlotZero, 2));
   // The label would stand right of and below the point: the control's corner counted twice
   // lies at (200, 200), left of and below the point.
   EXPECT_EQ(labelPixels(image.get(), 150, 110, 150, 90), 0) << "no label without a selection";

   eval("Graph.setSelectedPoint(1);");
   image.reset(frame().release());
   EXPECT_TRUE(GuiTest::near(at(image.get(), 200, 150), kGraphInverted, 2)) << "selected marker";
   EXPECT_TRUE(GuiTest::near(at(image.get(), 155, 177), kGraphPlotZero, 2)) << "the other marker";
   const S32 labelled = labelPixels(image.get(), 200, 158, 100, 30);
   EXPECT_GT(labelled, 20) << "the label below and right of the point";
   EXPECT_EQ(labelPixels(image.get(), 100, 100, 100, 55), 0) << "nothing above and left";

   // Every point labelled.
   eval("Graph.setRenderAll(true);");
   image.reset(frame().release());
   EXPECT_GT(labelPixels(image.get(), 150, 185, 100, 30), 20) << "the first point's label";
   EXPECT_EQ(graph->lastSelectedPoint(), 1);
}

TEST_F(GuiParticleGraphCtrlGLTest, TheMouseOnAPointShowsThePlotName)
{
   GuiParticleGraphCtrl* graph = showGraph();
   ASSERT_NE(graph, nullptr);
   eval("Graph.addPlotPoint(2, 0.5, 25); Graph.setGraphName(2, \"Alpha\");");
   frame();
   input.canvas = canvas;
   input.focus();
   input.moveTo(200, 150);
   ASSERT_TRUE(graph->pointUnderMouse());
   GuiCursor* cursor = canvas->defaultCursor();
   const S32 top = 150 - (cursor ? cursor->extent().y : 0);
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   // The box: its fill at alpha 200, its border, and the name's white text inside.
   const Rgb fill = at(image.get(), 202, top + 2);
   EXPECT_GT(fill.b, 190) << S32(fill.r) << " " << S32(fill.g) << " " << S32(fill.b);
   EXPECT_LT(fill.r, 60);
   EXPECT_TRUE(GuiTest::near(at(image.get(), 200, top + 5), Rgb{255, 255, 0}, 2)) << "border";
   bool white = false;
   for (S32 x = 204; x < 240 && !white; x++)
      for (S32 y = top + 2; y < top + 18 && !white; y++)
         white =
             at(image.get(), x, y).r > 240 && at(image.get(), x, y).b > 240 && at(image.get(), x, y).g > 240;
   EXPECT_TRUE(white) << "the name's text";

   // Not with the tooltip turned off, nor once the mouse leaves the point.
   eval("Graph.setRenderGraphTooltip(false);");
   image.reset(frame().release());
   EXPECT_FALSE(GuiTest::near(at(image.get(), 200, top + 5), Rgb{255, 255, 0}, 2));
   eval("Graph.setRenderGraphTooltip(true);");
   input.moveTo(260, 180);
   image.reset(frame().release());
   EXPECT_FALSE(GuiTest::near(at(image.get(), 260, 180 - (150 - top) + 5), Rgb{255, 255, 0}, 2));
}
