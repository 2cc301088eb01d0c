// The graph control and the ease view on OpenGL (SDL's offscreen driver): a point plot and a line
// plot in their colours over the shown ranges, curves of the types that draw nothing, and an ease
// curve with its axes, unchanged by the stored curve width, active while awake; the filter control
// with its identity line, curve and value squares.

#include "gui/editor/guiEaseViewCtrl.h"
#include "gui/editor/guiFilterCtrl.h"
#include "gui/editor/guiGraphCtrl.h"

#include "gui/guiPixelFixture.h"

#include <memory>

namespace
{
using GLTest::Rgb;

class GuiEditorSmallControlsGLTest : public GuiTest::GuiPixelFixture
{
protected:
   /// True when a pixel within one of (x, y) has the colour (within 'tolerance' per channel): single
   /// dots and lines land on either side of a pixel edge by the rasteriser's rules.
   static bool near(GBitmap* image, S32 x, S32 y, const Rgb& color, S32 tolerance = 2)
   {
      for (S32 dy = -1; dy <= 1; dy++)
         for (S32 dx = -1; dx <= 1; dx++)
         {
            const U8* p = image->getAddress(U32(x + dx), U32(y + dy));
            if (GuiTest::near(Rgb{p[0], p[1], p[2]}, color, tolerance))
               return true;
         }
      return false;
   }
   /// Draws a frame and answers the primitives OpenGL generated for it.
   GLuint primitivesOfAFrame()
   {
      GLuint query = 0;
      gGL.glGenQueries(1, &query);
      gGL.glBeginQuery(GL_PRIMITIVES_GENERATED, query);
      EXPECT_NE(frame(), nullptr);
      gGL.glEndQuery(GL_PRIMITIVES_GENERATED);
      GLuint count = 0;
      gGL.glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
      gGL.glDeleteQueries(1, &query);
      return count;
   }
};
} // namespace

TEST_F(GuiEditorSmallControlsGLTest, GraphsPlotPointsAndLinesOverTheShownRanges)
{
   show("new GuiGraphCtrl(Graph) { position = \"100 100\"; extent = \"100 100\"; };");
   // The range 0..100 both ways: a point maps to (100 + x, 200 - y).
   eval("Graph.setPlotMaxesAndMins(100, 0, 100, 0);"
        "Graph.addDatum(0, 0, 0); Graph.addDatum(0, 100, 100);"
        "Graph.setGraphType(1, Point); Graph.setPlotColour(1, 1, 0, 0); Graph.addDatum(1, 20, 70);"
        "Graph.setGraphType(2, Filled); Graph.setPlotColour(2, 0, 1, 0); Graph.addDatum(2, 0, 50); "
        "Graph.addDatum(2, 100, 50);"
        "Graph.setGraphType(3, Bar); Graph.setPlotColour(3, 0, 1, 0); Graph.addDatum(3, 50, 0); "
        "Graph.addDatum(3, 50, 100);");
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   const Rgb white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0}, black{0, 0, 0};
   EXPECT_TRUE(near(image.get(), 150, 150, white)) << "line through the middle";
   EXPECT_TRUE(near(image.get(), 125, 175, white)) << "line a quarter along";
   EXPECT_FALSE(near(image.get(), 125, 125, white)) << "off the line";
   EXPECT_TRUE(near(image.get(), 120, 130, red)) << "the point";
   EXPECT_FALSE(near(image.get(), 130, 130, red)) << "beside the point";
   EXPECT_FALSE(near(image.get(), 120, 150, green)) << "a filled curve draws nothing";
   EXPECT_FALSE(near(image.get(), 150, 120, green)) << "a bar curve draws nothing";
   EXPECT_TRUE(near(image.get(), 170, 110, black)) << "background";

   // An empty range draws at its low edge instead of dividing by zero.
   eval("Graph.setPlotMaxesAndMins(0, 0, 100, 0);");
   image.reset(frame().release());
   EXPECT_TRUE(near(image.get(), 100, 150, white)) << "a line at the left edge";
}

// A curve's colour channels are rounded to bytes, not truncated: 0.5 draws as 128 and 0.25 as 64.
TEST_F(GuiEditorSmallControlsGLTest, GraphCurveColoursAreRoundedToBytes)
{
   show("new GuiGraphCtrl(Graph) { position = \"100 100\"; extent = \"100 100\"; };");
   eval("Graph.setPlotMaxesAndMins(100, 0, 100, 0); Graph.setPlotColour(0, 0.5, 0.25, 0.75);"
        "Graph.addDatum(0, 0, 0); Graph.addDatum(0, 100, 100);");
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   EXPECT_TRUE(near(image.get(), 150, 150, Rgb{128, 64, 191}, 0));
}

TEST_F(GuiEditorSmallControlsGLTest, TheEaseViewDrawsItsAxesAndCurve)
{
   show("new GuiEaseViewCtrl(Ease) { position = \"100 100\"; extent = \"100 100\"; ease = \"1 0 -1 -1\";"
        "  axisColor = \"1 0 0 1\"; easeColor = \"0 1 0 1\"; };");
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   const Rgb red{255, 0, 0}, green{0, 255, 0};
   // left = 101, bottom = 200: the value axis at x 101, the time axis at y 200.
   EXPECT_TRUE(near(image.get(), 101, 150, red)) << "value axis";
   EXPECT_TRUE(near(image.get(), 150, 200, red)) << "time axis";
   // A linear ease: the diagonal from (101, 200) to (201, 100).
   EXPECT_TRUE(near(image.get(), 151, 150, green)) << "curve middle";
   EXPECT_TRUE(near(image.get(), 176, 125, green)) << "curve three quarters";
   EXPECT_FALSE(near(image.get(), 150, 120, green)) << "off the curve";

   eval("Ease.easeWidth = 30;");
   std::unique_ptr<GBitmap> again(frame());
   ASSERT_NE(again, nullptr);
   ASSERT_EQ(again->getWidth(), image->getWidth());
   bool same = true;
   for (U32 y = 90; y < 210 && same; y++)
      for (U32 x = 90; x < 210 && same; x++)
         same = std::memcmp(image->getAddress(x, y), again->getAddress(x, y), 3) == 0;
   EXPECT_TRUE(same) << "the curve width changes nothing drawn";

   // Colours past 1 or below 0 (as a GUI file may give them) are held at the ends.
   eval("Ease.easeColor = \"-1 1.5 0 1\"; Ease.axisColor = \"1.5 -0.5 0 1\";");
   std::unique_ptr<GBitmap> held(frame());
   ASSERT_NE(held, nullptr);
   EXPECT_TRUE(near(held.get(), 151, 150, green)) << "curve middle";
   EXPECT_TRUE(near(held.get(), 101, 150, red)) << "value axis";

   // Values below 0 are not clamped: a back ease in dips to -0.1 at t 0.42, under the time axis
   // and outside the control, instead of running along the axis until it rises past 0 at t 0.63.
   eval("Ease.ease = \"1 9 -1 -1\";");
   std::unique_ptr<GBitmap> back(frame());
   ASSERT_NE(back, nullptr);
   EXPECT_TRUE(near(back.get(), 181, 171, green)) << "t 0.8, value 0.29";
   EXPECT_TRUE(near(back.get(), 143, 200, red)) << "the time axis, not the curve";
   EXPECT_FALSE(near(back.get(), 143, 200, green)) << "the dip held at 0";

   // A control 0 pixels wide draws its value axis and no curve.
   eval("Screen.delete();");
   show("new GuiEaseViewCtrl(Thin) { position = \"100 100\"; extent = \"0 100\"; ease = \"1 0 -1 -1\";"
        "  axisColor = \"1 0 0 1\"; easeColor = \"0 1 0 1\"; };");
   std::unique_ptr<GBitmap> thin(frame());
   ASSERT_NE(thin, nullptr);
   EXPECT_TRUE(near(thin.get(), 101, 150, red)) << "value axis";
   bool anyCurve = false;
   for (S32 y = 90; y < 210 && !anyCurve; y += 2)
      for (S32 x = 90; x < 210 && !anyCurve; x += 2)
         anyCurve = near(thin.get(), x, y, green);
   EXPECT_FALSE(anyCurve);

   // Waking makes the view active even when its file says otherwise; sleeping makes it inactive.
   eval("Screen.delete();");
   show("new GuiEaseViewCtrl(Sleeper) { extent = \"50 50\"; active = false; };");
   EXPECT_EQ(eval("return Sleeper.isActive();"), "1");
   EXPECT_EQ(eval("Sleeper.getParent().remove(Sleeper); return Sleeper.isActive();"), "0");
   eval("Sleeper.delete();");
}

TEST_F(GuiEditorSmallControlsGLTest, TheFilterControlDrawsItsIdentityCurveAndValues)
{
   // A 200 x 100 curve area from (102, 102); the values 0.5 0.5 0.5 make a level curve at y 152,
   // the identity line runs from (102, 202) to (302, 102) and each value has a 5 x 5 square at
   // (100 + 100 i, 150).
   const Rgb white{255, 255, 255}, black{0, 0, 0}, red{255, 0, 0};
   const Rgb identity{230, 230, 230}, curve{102, 102, 102};
   const struct
   {
      bool showIdentity;
      S32 x, y;
      Rgb colour;
      bool shown;
      const char* what;
   } checks[] = {
       {true, 110, 120, white, true, "background"}, {true, 110, 120, curve, false, "background"},
       {true, 100, 130, black, true, "outline"},    {true, 152, 177, identity, true, "identity line"},
       {true, 250, 152, curve, true, "curve"},      {true, 202, 152, red, true, "middle value"},
       {true, 102, 152, red, true, "first value"},  {false, 152, 177, identity, false, "no identity line"},
   };
   for (bool showIdentity : {true, false})
   {
      show(std::string("new GuiFilterCtrl(Filter) { position = \"100 100\"; extent = \"204 104\"; "
                       "showIdentity = ") +
           (showIdentity ? "true" : "false") + "; };");
      eval("Filter.setValue(0.5, 0.5, 0.5);");
      std::unique_ptr<GBitmap> image(frame());
      ASSERT_NE(image, nullptr);
      for (const auto& check : checks)
      {
         if (check.showIdentity == showIdentity)
         {
            EXPECT_EQ(near(image.get(), check.x, check.y, check.colour), check.shown) << check.what;
         }
      }
      eval("Screen.delete();");
   }
}

TEST_F(GuiEditorSmallControlsGLTest, ControlsAsLargeAsTheIntegerRangeDrawOnlyWhatShows)
{
   // Each would ask for gigabytes of vertices or draw for minutes, column by column. Drawing only
   // what shows, a frame of the 640 x 480 canvas takes a few primitives a column, however wide the
   // control: a million columns come first, where drawing every one fails at once rather than
   // after minutes.
   for (const char* extent : {"1000000 1000000", "2147483647 2147483647"})
   {
      show(std::string("new GuiFilterCtrl(HugeFilter) { position = \"0 0\"; extent = \"") + extent +
           "\"; };"
           "new GuiEaseViewCtrl(HugeEase) { position = \"0 0\"; extent = \"" +
           extent + "\"; ease = \"1 0 -1 -1\"; easeColor = \"0 1 0 1\"; };");
      const GLuint primitives = primitivesOfAFrame();
      ASSERT_LT(primitives, 10000u) << extent;
      eval("Screen.delete();");
   }
}

TEST_F(GuiEditorSmallControlsGLTest, ControlsReachingToTheIntegerLimitsDrawTheirVisiblePart)
{
   // The first control's right and bottom edges lie past 2^31: summed in 32 bits they wrap to the
   // left of the screen and the control vanished. The second starts 2^31 pixels left and ends at
   // x 300 with a white border there.
   eval("new GuiControlProfile(RedFill) { opaque = true; fillColor = \"255 0 0 255\"; border = 1;"
        "  borderColor = \"255 255 255 255\"; };"
        "new GuiControlProfile(GreenFill) { opaque = true; fillColor = \"0 255 0 255\"; border = 1;"
        "  borderColor = \"255 255 255 255\"; };");
   show("new GuiControl(FarDown) { profile = RedFill; position = \"400 300\";"
        "  extent = \"2147483647 2147483647\"; };"
        "new GuiControl(FarLeft) { profile = GreenFill; position = \"-2147483347 200\";"
        "  extent = \"2147483647 50\"; };");
   const Rgb red{255, 0, 0}, green{0, 255, 0}, white{255, 255, 255}, black{0, 0, 0};
   expect({{500, 400, red, "inside the far-reaching control"},
           {400, 400, white, "its left border"},
           {100, 225, green, "inside the control from far left"},
           {299, 225, white, "its right border"},
           {350, 225, black, "right of it"},
           {350, 350, black, "between them"}},
          "");
}
