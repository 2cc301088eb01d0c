// The editors' small controls through script on the null device: the image list's ids (in order,
// never reused until a clear, failures using none), lookups by id and by path without regard to case,
// and its entries released with it; the graph control's 200-point window, its extremes, its curve
// number checks, matching the scale to the curves and clearing; the ease view's fields.

#include "gui/editor/guiEaseViewCtrl.h"
#include "gui/editor/guiGraphCtrl.h"
#include "gui/editor/guiImageList.h"

#include "gui/guiTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class GuiEditorSmallControlsTest : public GuiTest::GuiFixture
{
protected:
   void afterProfiles() override
   {
      writeImage("art/one.png", {"-size", "8x8", "xc:blue"});
      writeImage("art/two.png", {"-size", "4x4", "xc:red"});
   }
   bool printed(const std::string& text)
   {
      const std::vector<std::string> lines = takeLines();
      return std::find(lines.begin(), lines.end(), text) != lines.end();
   }
};
} // namespace

TEST_F(GuiEditorSmallControlsTest, ImageListIdsGrowInOrderAndRestartAfterClear)
{
   eval("new GuiImageList(Images);");
   struct Step
   {
      const char* script;
      const char* result;
      const char* count;
   };
   const Step steps[] = {
       {"Images.insert(\"art/one.png\")", "1", "1"},
       {"Images.insert(\"art/two.png\")", "2", "2"},
       // Failures use no id and change nothing.
       {"Images.insert(\"\")", "-1", "2"},
       {"Images.insert(\"art/missing.png\")", "-1", "2"},
       {"Images.remove(1)", "1", "1"},
       {"Images.remove(1)", "0", "1"},
       {"Images.insert(\"art/one.png\")", "3", "2"},
       // The same path again: another entry, another id; lookups find the earlier one.
       {"Images.insert(\"art/two.png\")", "4", "3"},
       {"Images.getIndex(\"art/two.png\")", "2", "3"},
       {"Images.getIndex(\"ART/Two.PNG\")", "2", "3"},
       {"Images.getIndex(\"art/none.png\")", "-1", "3"},
       {"Images.getImage(3)", "art/one.png", "3"},
       {"Images.getImage(1)", "", "3"},
       {"Images.clear()", "1", "0"},
       {"Images.getIndex(\"art/two.png\")", "-1", "0"},
       {"Images.insert(\"art/two.png\")", "1", "1"},
   };
   for (const Step& step : steps)
   {
      EXPECT_EQ(eval((std::string("return ") + step.script + ";").c_str()), step.result) << step.script;
      EXPECT_EQ(eval("return Images.count();"), step.count) << step.script;
   }
   GuiImageList* images = named<GuiImageList>("Images");
   ASSERT_NE(images, nullptr);
   GFXTexHandle texture = images->textureOf(1);
   ASSERT_TRUE(bool(texture));
   const U32 before = texture->refCount();
   // A destroyed list lets go of its textures.
   eval("Images.delete();");
   EXPECT_EQ(texture->refCount(), before - 1);
}

TEST_F(GuiEditorSmallControlsTest, GraphCurvesKeepTheLatest200PointsAndTheirExtremes)
{
   eval("new GuiGraphCtrl(Graph);");
   GuiGraphCtrl* graph = named<GuiGraphCtrl>("Graph");
   ASSERT_NE(graph, nullptr);
   eval("for (%i = 0; %i < 201; %i++) Graph.addDatum(0, %i, 1000 - %i);");
   const GuiGraphCtrl::PlotInfo& plot = graph->plot(0);
   ASSERT_EQ(plot.xData.size(), 200u);
   EXPECT_EQ(plot.xData[0], 1.0f);
   EXPECT_EQ(plot.yData[199], 800.0f);
   // The extremes still cover the dropped first point.
   EXPECT_EQ(plot.minX, 0.0f);
   EXPECT_EQ(plot.maxY, 1000.0f);
   EXPECT_EQ(plot.maxX, 200.0f);

   eval("Graph.addDatum(1, -5, 3); Graph.addDatum(1, 7, -2);");
   eval("Graph.matchScaleWithPlotMax(2);");
   EXPECT_EQ(graph->shownRange(), RectF(-5.0f, -2.0f, 205.0f, 1002.0f));
   takeLines();
   eval("Graph.matchScaleWithPlotMax(17);");
   EXPECT_TRUE(printed("GuiGraphCtrl::matchScale - Plot ID out of range: 16"));
   EXPECT_EQ(graph->shownRange(), RectF(-5.0f, -2.0f, 205.0f, 1002.0f));
   eval("Graph.matchScaleWithPlotMax(0);");
   EXPECT_EQ(graph->shownRange(), RectF(100000.0f, 100000.0f, -200000.0f, -200000.0f));

   // clear empties every curve and keeps the extremes; the next point sets all four.
   eval("Graph.clear();");
   EXPECT_TRUE(graph->plot(0).xData.empty() && graph->plot(1).yData.empty());
   EXPECT_EQ(graph->plot(1).minX, -5.0f);
   eval("Graph.addDatum(1, 50, 60);");
   EXPECT_EQ(graph->plot(1).minX, 50.0f);
   EXPECT_EQ(graph->plot(1).maxX, 50.0f);
   EXPECT_EQ(graph->plot(1).minY, 60.0f);
   EXPECT_EQ(graph->plot(1).maxY, 60.0f);
}

TEST_F(GuiEditorSmallControlsTest, GraphCurveNumbersOutsideTheSixteenAreRefused)
{
   eval("new GuiGraphCtrl(Graph);");
   GuiGraphCtrl* graph = named<GuiGraphCtrl>("Graph");
   ASSERT_NE(graph, nullptr);
   struct Case
   {
      const char* script;
      const char* line;
   };
   const Case cases[] = {
       {"Graph.addDatum(16, 1, 1);", "GuiGraphCtrl::addDatum - 'plotId' out of range: 16"},
       {"Graph.addDatum(-1, 1, 1);", "GuiGraphCtrl::addDatum - 'plotId' out of range: -1"},
       {"Graph.removeAutoPlot(16);", "GuiGraphCtrl::removeAutoPlot - 'plotId' out of range: 16"},
       {"Graph.setGraphType(-3, Point);", "GuiGraphCtrl::setGraphType - 'plotId' out of range: -3"},
       {"Graph.addAutoPlot(20, \"$x\", 10);", "GuiGraphCtrl::addAutoPlot - 'plotId' out of range: 20"},
   };
   for (const Case& c : cases)
   {
      takeLines();
      eval(c.script);
      EXPECT_TRUE(printed(c.line)) << c.script;
   }
   eval("Graph.setPlotColour(16, 0, 0, 0); Graph.setPlotColour(-1, 0, 0, 0);");
   for (S32 i = 0; i < GuiGraphCtrl::MaxPlots; i++)
   {
      EXPECT_TRUE(graph->plot(i).xData.empty()) << i;
      EXPECT_EQ(graph->mPlotType[i], GuiGraphPolyLine) << i;
   }
   // No colour changed: the first and the last curve keep white.
   EXPECT_EQ(graph->mPlotColor[0], ColorF(1, 1, 1, 1));
   EXPECT_EQ(graph->mPlotColor[15], ColorF(1, 1, 1, 1));
   eval("Graph.addDatum(15, 1, 2); Graph.setGraphType(15, Point); Graph.setPlotColour(15, 0.5, 0, 1);"
        "Graph.addAutoPlot(15, \"$pref::x\", 250);");
   EXPECT_EQ(graph->plot(15).xData.size(), 1u);
   EXPECT_EQ(graph->mPlotType[15], GuiGraphPoint);
   EXPECT_EQ(graph->mPlotColor[15], ColorF(0.5f, 0.0f, 1.0f, 1.0f));
   EXPECT_EQ(eval("return Graph.plotType[15] SPC Graph.plotInterval[15] SPC Graph.plotVariable[15];"),
             "Point 250 $pref::x");
   eval("Graph.removeAutoPlot(15);");
   EXPECT_EQ(graph->mPlotVariable[15], nullptr);
   // Default colours: the six given, then white.
   EXPECT_EQ(graph->mPlotColor[1], ColorF(1, 0, 0, 1));
   EXPECT_EQ(graph->mPlotColor[5], ColorF(0, 0, 0, 1));
   EXPECT_EQ(graph->mPlotColor[9], ColorF(1, 1, 1, 1));
}

TEST_F(GuiEditorSmallControlsTest, TheEaseViewKeepsItsFields)
{
   eval("new GuiEaseViewCtrl(Ease) { easeWidth = 9; };");
   GuiEaseViewCtrl* view = named<GuiEaseViewCtrl>("Ease");
   ASSERT_NE(view, nullptr);
   EXPECT_EQ(view->mEase.dir, 1);
   EXPECT_EQ(view->mEase.type, 2);
   EXPECT_EQ(view->mEaseWidth, 9.0f);
   EXPECT_EQ(eval("return Ease.axisColor;"), "1 1 1 1");
}
