// The particle graph through script and through the canvas with pushed SDL events (null device):
// points added in x order, clamped or growing the range, refused or replaced at an occupied x;
// inserts, changes and removals with the selection following; the console errors and results of
// invalid plots and samples; the argument limits; the canvas-to-graph mapping with its margins and
// unusable ranges; and the mouse: adding on empty space, selecting, dragging past a neighbour, onto
// an occupied x, with x held, double and right clicks, hidden plots, hits of the last render that
// name points no longer there, and a control deleted by its own callback.

#include "gui/editor/guiParticleGraphCtrl.h"

#include "console/consoleObject.h"
#include "console/dynamicTypes.h"
#include "console/engineTypeInfo.h"
#include "console/scriptObjectTestSupport.h"
#include "gui/guiInputTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class GuiParticleGraphCtrlTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(QuietProfile) { modal = true; border = 0; };"
           "$log = \"\";"
           "function Graph::onSetSelected(%this, %p) { $log = $log @ \"set:\" @ %p @ \" \"; }"
           "function Graph::onPlotPointSelected(%this, %i) { $log = $log @ \"sel:\" @ %i @ \" \"; }"
           "function Graph::onPlotPointSelectedMouseDown(%this, %i) { $log = $log @ \"down:\" @ %i @ \" \"; }"
           "function Graph::onPlotPointInserted(%this, %p, %xy) { $log = $log @ \"ins:\" @ %p @ \",\" @ %xy "
           "@ \" \"; }"
           "function Graph::onPlotPointRemoved(%this, %p, %i, %xy)"
           "{ $log = $log @ \"rem:\" @ %p @ \",\" @ %i @ \",\" @ %xy @ \" \"; }"
           "function Graph::onPlotPointAdded(%this, %p, %xy, %i)"
           "{ $log = $log @ \"add:\" @ %p @ \",\" @ %xy @ \",\" @ %i @ \" \"; }"
           "function Graph::onPlotPointChangedUp(%this, %p, %xy, %down, %i)"
           "{ $log = $log @ \"up:\" @ %p @ \",\" @ %xy @ \",\" @ %down @ \",\" @ %i @ \" \"; }"
           "function Graph::onPlotPointChangedMove(%this, %p, %xy, %i)"
           "{ $log = $log @ \"move:\" @ %p @ \",\" @ %xy @ \",\" @ %i @ \" \"; }"
           "function Graph::onMouseDragged(%this, %xy) { $dragged = %xy; }"
           "function Graph::onMouseMove(%this, %xy) { $moved = %xy; }");
   }
   void TearDown() override
   {
      eval("if (isObject(Screen)) Screen.delete(); if (isObject(Graph)) Graph.delete(); $log = \"\";"
           "$dragged = \"\"; $moved = \"\";");
      GuiTest::GuiInputFixture::TearDown();
   }
   /// A graph alone, off any canvas.
   GuiParticleGraphCtrl* make()
   {
      eval("new GuiParticleGraphCtrl(Graph);");
      return named<GuiParticleGraphCtrl>("Graph");
   }
   /// The graph at (100, 100), 200 x 100, on the canvas. With the default range (0..1, 0..50) a
   /// point (x, y) is drawn near (110 + 181x, 195 - 1.8y) and the canvas point (200, 150) reads as
   /// (0.5, 25).
   GuiParticleGraphCtrl* showOnCanvas(const char* extent = "200 100")
   {
      makeCanvasWindow();
      eval((std::string("new GuiControl(Screen) { profile = QuietProfile; extent = \"640 480\";"
                        "   new GuiParticleGraphCtrl(Graph) { profile = QuietProfile; position = \"100 100\";"
                        "   extent = \"") +
            extent + "\"; }; }; Canvas.setContent(Screen);")
               .c_str());
      pump();
      return named<GuiParticleGraphCtrl>("Graph");
   }
   std::string log()
   {
      const std::string text = Con::readVariable("$log");
      eval("$log = \"\";");
      return text;
   }
   static std::string points(GuiParticleGraphCtrl* graph, S32 plot)
   {
      std::string text;
      char buffer[64];
      for (const Point2F& p : graph->plot(plot).points)
      {
         std::snprintf(buffer, sizeof(buffer), "%s%g,%g", text.empty() ? "" : " ", p.x, p.y);
         text += buffer;
      }
      return text;
   }
   /// The log's text ends with the entries.
   static ::testing::AssertionResult endsWith(const std::string& text, const std::string& entries)
   {
      if (text.size() >= entries.size() &&
          text.compare(text.size() - entries.size(), entries.size(), entries) == 0)
         return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "\"" << text << "\" does not end with \"" << entries << "\"";
   }
   bool printed(const std::string& text)
   {
      const std::vector<std::string> lines = takeLines();
      return std::find(lines.begin(), lines.end(), text) != lines.end();
   }
   /// A new press that the canvas does not count as the second of a double click.
   void pressAlone(S32 x, S32 y)
   {
      mClock.advanceMilliseconds(1000);
      moveTo(x, y);
      button(SDL_BUTTON_LEFT, true);
   }
};
} // namespace

TEST_F(GuiParticleGraphCtrlTest, TheClassItsTypesAndExportsAsScriptsAndHostsSeeThem)
{
   AbstractClassRep* rep = AbstractClassRep::findByName("GuiParticleGraphCtrl");
   ASSERT_NE(rep, nullptr);
   EXPECT_STREQ(rep->mCategory, "Gui Editor");
   EXPECT_STREQ(rep->getParentClass()->getClassName(), "GuiControl");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnGuiParticleGraphCtrl_create"),
                "GuiParticleGraphCtrl* create()");
   EXPECT_NE(ConsoleTest::findExport("fnGuiParticleGraphCtrl_staticGetType"), nullptr);
   EXPECT_EQ(ConsoleTest::findExport("fnGuiParticleGraphCtrl_addPlotPoint"), nullptr)
       << "methods are not exports";
   EXPECT_NE(ConsoleBaseType::lookupByName("TypeGuiParticleGraphCtrl"), nullptr);
   EXPECT_NE(ConsoleBaseType::lookupByName("TypeGuiParticleGraphCtrlRef"), nullptr);
   // The plot kinds, in alphabetical order of their names.
   ConsoleBaseType* kinds = ConsoleBaseType::lookupByName("TypeGuiParticleGraphType");
   ASSERT_NE(kinds, nullptr);
   const EngineEnumTable* table = kinds->enumTable();
   ASSERT_NE(table, nullptr);
   ASSERT_EQ(table->count, 4u);
   const struct
   {
      const char* name;
      S32 value;
   } rows[] = {{"bar", 3}, {"filled", 2}, {"point", 0}, {"polyline", 1}};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_STREQ(table->values[i].name, rows[i].name) << i;
      EXPECT_EQ(table->values[i].value, rows[i].value) << i;
   }
   // No field beyond the base control's.
   EXPECT_EQ(rep->fieldList().size(), AbstractClassRep::findByName("GuiControl")->fieldList().size());
}

TEST_F(GuiParticleGraphCtrlTest, PlotsStartWithTheirColoursAndRanges)
{
   make();
   const struct
   {
      S32 plot;
      const char* color;
   } rows[] = {
       {0, "1.000000 0.200000 0.200000"},  {1, "1.000000 0.500000 0.500000"},
       {2, "0.000000 1.000000 0.000000"},  {3, "0.000000 0.000000 1.000000"},
       {4, "0.000000 1.000000 1.000000"},  {5, "0.000000 0.000000 0.000000"},
       {6, "0.500000 0.500000 0.500000"},  {7, "0.500000 0.000000 0.000000"},
       {8, "0.000000 0.500000 0.000000"},  {9, "0.000000 0.000000 0.500000"},
       {10, "0.000000 0.500000 0.500000"}, {11, "0.250000 0.250000 0.250000"},
       {12, "0.500000 0.500000 0.500000"}, {13, "0.500000 0.000000 0.000000"},
       {14, "0.000000 0.500000 0.000000"}, {15, "0.000000 0.000000 0.500000"},
       {16, "0.000000 0.500000 0.500000"}, {17, "0.250000 0.250000 0.250000"},
       {18, "1.000000 0.200000 0.200000"}, {19, "1.000000 0.500000 0.500000"},
       {20, "0.000000 1.000000 0.000000"}, {21, "0.000000 0.000000 1.000000"},
       {22, "0.000000 1.000000 1.000000"}, {23, "0.000000 0.000000 0.000000"},
       {24, "0.500000 0.500000 0.500000"}, {25, "0.500000 0.000000 0.000000"},
       {26, "0.000000 0.500000 0.000000"}, {27, "0.000000 0.000000 0.500000"},
       {28, "1.000000 0.000000 0.000000"}, {29, "0.000000 1.000000 0.000000"},
       {30, "0.000000 0.000000 1.000000"}, {31, "0.500000 0.000000 0.000000"},
   };
   for (const auto& row : rows)
   {
      const std::string id = std::to_string(row.plot);
      EXPECT_EQ(eval(("return Graph.getGraphColor(" + id + ");").c_str()), row.color) << id;
      EXPECT_EQ(eval(("return Graph.getGraphMin(" + id + ");").c_str()), "0.000000 0.000000") << id;
      EXPECT_EQ(eval(("return Graph.getGraphMax(" + id + ");").c_str()), "1.000000 50.000000") << id;
      EXPECT_EQ(eval(("return Graph.getGraphName(" + id + ");").c_str()), "") << id;
   }
   EXPECT_EQ(eval("return Graph.getSelectedPlot();"), "0");
   EXPECT_EQ(eval("return Graph.getSelectedPoint();"), "-1");
}

TEST_F(GuiParticleGraphCtrlTest, AddingKeepsXOrderClampsAndRefusesOccupiedPlaces)
{
   const struct
   {
      const char* setup;
      const char* adds; // script of addPlotPoint calls, results joined by spaces
      const char* results;
      const char* points;
      const char* max;
      const char* log;
   } cases[] = {
       {"", "0.8 10, 0.2 20, 0.5 30", "0 0 1", "0.2,20 0.5,30 0.8,10", "1.000000 50.000000",
        "ins:0,0.200000 20.000000 ins:0,0.500000 30.000000 "},
       {"", "2 60", "0", "1,50", "1.000000 50.000000", ""},
       {"", "-1 -5", "0", "0,0", "1.000000 50.000000", ""},
       {"Graph.setAutoGraphMax(true);", "2 60", "0", "2,60", "2.000000 60.000000", ""},
       {"Graph.setAutoGraphMax(true);", "-1 -5", "0", "-1,-5", "1.000000 50.000000", ""},
       {"", "0.5 10, 0.5004 20", "0 -1", "0.5,10", "1.000000 50.000000", ""},
       // With automatic removal the second add replaces the first and answers its index.
       {"Graph.setAutoRemove(true);", "0.5 10, 0.5004 20", "0 0", "0.5004,20", "1.000000 50.000000",
        "rem:0,0,0.500400 20.000000 "},
       {"Graph.setAutoRemove(true);", "0.2 1, 0.5 10, 0.9 3, 0.5008 20", "0 1 2 1", "0.2,1 0.5008,20 0.9,3",
        "1.000000 50.000000", "rem:0,1,0.500800 20.000000 ins:0,0.500800 20.000000 "},
       // Two points 0.0015 apart: a new point near both is refused at the first it meets.
       {"", "0.5 1, 0.5015 2, 0.5008 3", "0 1 -1", "0.5,1 0.5015,2", "1.000000 50.000000", ""},
   };
   for (const auto& c : cases)
   {
      GuiParticleGraphCtrl* graph = make();
      eval(c.setup);
      log();
      std::string results;
      std::string adds = c.adds;
      size_t start = 0;
      while (start < adds.size())
      {
         size_t end = adds.find(',', start);
         if (end == std::string::npos)
            end = adds.size();
         std::string xy = adds.substr(start, end - start);
         const size_t space = xy.find_first_not_of(' ');
         xy = xy.substr(space);
         const std::string x = xy.substr(0, xy.find(' ')), y = xy.substr(xy.find(' ') + 1);
         results += (results.empty() ? "" : " ") +
                    eval(("return Graph.addPlotPoint(0, " + x + ", " + y + ");").c_str());
         start = end + 1;
      }
      EXPECT_EQ(results, c.results) << c.adds << " " << c.setup;
      EXPECT_EQ(points(graph, 0), c.points) << c.adds << " " << c.setup;
      EXPECT_EQ(eval("return Graph.getGraphMax(0);"), c.max) << c.adds << " " << c.setup;
      EXPECT_EQ(log(), c.log) << c.adds << " " << c.setup;
      EXPECT_EQ(eval("return Graph.getGraphMin(0);"), "0.000000 0.000000") << "the minimum never moves";
      eval("Graph.delete();");
   }
}

TEST_F(GuiParticleGraphCtrlTest, AddsReportThemselvesUnlessAskedNot)
{
   GuiParticleGraphCtrl* graph = make();
   eval("Graph.addPlotPoint(1, 0.25, 12);");
   EXPECT_TRUE(graph->pointWasAdded());
   EXPECT_EQ(graph->addedPointIndex(), 0);
   EXPECT_FLOAT_EQ(graph->addedPoint().y, 12.0f);
   eval("Graph.addPlotPoint(1, 0.75, 30, false);");
   EXPECT_EQ(graph->addedPointIndex(), 0) << "a quiet add leaves the last report";
   EXPECT_EQ(points(graph, 1), "0.25,12 0.75,30");
   // A replacing add clears the report.
   eval("Graph.setAutoRemove(true); Graph.addPlotPoint(1, 0.75, 31);");
   EXPECT_FALSE(graph->pointWasAdded());
}

TEST_F(GuiParticleGraphCtrlTest, InsertsChangesAndRemovalsMoveTheSelection)
{
   GuiParticleGraphCtrl* graph = make();
   eval("Graph.addPlotPoint(0, 0.1, 1); Graph.addPlotPoint(0, 0.2, 2); Graph.addPlotPoint(0, 0.3, 3);");
   log();
   // An insert places the point where it is told, without clamping or ordering.
   eval("Graph.insertPlotPoint(0, 1, 0.9, 70);");
   EXPECT_EQ(points(graph, 0), "0.1,1 0.9,70 0.2,2 0.3,3");
   EXPECT_EQ(log(), "ins:0,0.900000 70.000000 ");
   // Outside 0..count it is refused.
   eval("Graph.insertPlotPoint(0, 5, 0.5, 5); Graph.insertPlotPoint(0, -1, 0.5, 5);");
   EXPECT_EQ(points(graph, 0), "0.1,1 0.9,70 0.2,2 0.3,3");
   EXPECT_EQ(log(), "");
   eval("Graph.insertPlotPoint(0, 4, 0.95, 5);");
   EXPECT_EQ(points(graph, 0), "0.1,1 0.9,70 0.2,2 0.3,3 0.95,5");
   eval("Graph.clearGraph(0); Graph.addPlotPoint(0, 0.1, 1); Graph.addPlotPoint(0, 0.2, 2);"
        "Graph.addPlotPoint(0, 0.3, 3);");
   log();

   // A change removes the point and adds the new one in x order.
   EXPECT_EQ(eval("return Graph.changePlotPoint(0, 0, 0.5, 9);"), "2");
   EXPECT_EQ(points(graph, 0), "0.2,2 0.3,3 0.5,9");
   EXPECT_EQ(log(), "rem:0,0,0.500000 9.000000 ");
   EXPECT_EQ(eval("return Graph.changePlotPoint(0, 3, 0.6, 9);"), "-1") << "no point 3";
   EXPECT_EQ(eval("return Graph.changePlotPoint(0, -1, 0.6, 9);"), "-1");
   EXPECT_EQ(points(graph, 0), "0.2,2 0.3,3 0.5,9");

   // Selecting, then removing below the selection moves it down by one.
   eval("Graph.setSelectedPoint(2);");
   EXPECT_EQ(log(), "sel:2 ");
   eval("Graph.setSelectedPoint(2);");
   EXPECT_EQ(log(), "") << "selecting the same point again is silent";
   eval("Graph.resetSelectedPoint();");
   EXPECT_EQ(eval("return Graph.getSelectedPoint();"), "2") << "the last selected point stays";
   graph->removePlotPoint(0, 0);
   EXPECT_EQ(graph->lastSelectedPoint(), 1);
   EXPECT_EQ(log(), "sel:1 ");
   // Removing the last point while it is selected selects the one before it.
   eval("Graph.addPlotPoint(0, 0.9, 4);");
   log();
   eval("Graph.setSelectedPoint(2);");
   graph->removePlotPoint(0, 2);
   EXPECT_EQ(graph->lastSelectedPoint(), 1);
   EXPECT_EQ(log(), "sel:2 sel:1 ");
   // Removing above the selection leaves it.
   eval("Graph.setSelectedPoint(0);");
   log();
   graph->removePlotPoint(0, 1);
   EXPECT_EQ(graph->lastSelectedPoint(), 0);
   EXPECT_EQ(log(), "");
   // Negative and missing indices are no point.
   EXPECT_EQ(points(graph, 0), "0.3,3");
   graph->removePlotPoint(0, -1);
   graph->removePlotPoint(0, 5);
   graph->removePlotPoint(40, 0);
   EXPECT_EQ(points(graph, 0), "0.3,3");
}

TEST_F(GuiParticleGraphCtrlTest, InvalidPlotsAndSamplesPrintAndAnswer)
{
   make();
   eval("Graph.addPlotPoint(2, 0.5, 25);");
   takeLines();
   const struct
   {
      const char* script;
      const char* result;
      const char* message;
   } cases[] = {
       {"Graph.addPlotPoint(40, 0.5, 1)", "-2", "Invalid plotID."},
       {"Graph.addPlotPoint(-1, 0.5, 1)", "-2", "Invalid plotID."},
       {"Graph.changePlotPoint(40, 0, 0.5, 1)", "-1", "Invalid plotID."},
       {"Graph.getGraphColor(32)", "", "Invalid plotID."},
       {"Graph.getGraphMax(32)", "", "Invalid plotID."},
       {"Graph.getGraphMin(-3)", "", "Invalid plotID."},
       {"Graph.getGraphName(99)", "", "Invalid plotID."},
       {"Graph.getPlotIndex(32, 0.5, 25)", "-1", "Invalid plotID."},
       {"Graph.getPlotPoint(32, 0)", "-1.000000 -1.000000", "Invalid plotID."},
       {"Graph.isExistingPoint(32, 0)", "0", "Invalid plotID."},
       {"Graph.isExistingPoint(2, 201)", "0", "Invalid sample."},
       {"Graph.getPlotPoint(2, 201)", "-1.000000 -1.000000", "Invalid sample."},
       {"Graph.setSelectedPlot(32)", "", "Invalid plotID."},
       {"Graph.setSelectedPlot(-2)", "", "Invalid plotID."},
       {"Graph.setSelectedPoint(0)", "", "Invalid point to select."},
       {"Graph.setGraphMax(40, 1, 1)", "", "Invalid plotID."},
       {"Graph.setGraphName(40, x)", "", "Invalid plotID."},
       {"Graph.setGraphHidden(40, 1)", "", "Invalid plotID."},
       {"Graph.clearGraph(40)", "", "Invalid plotID."},
       {"Graph.insertPlotPoint(40, 0, 0.5, 1)", "", "Invalid plotID."},
       // Valid reads answer without a message.
       {"Graph.isExistingPoint(2, 0)", "1", nullptr},
       {"Graph.isExistingPoint(2, 1)", "0", nullptr},
       {"Graph.isExistingPoint(2, -1)", "0", nullptr},
       {"Graph.getPlotPoint(2, 0)", "0.500000 25.000000", nullptr},
       {"Graph.getPlotPoint(2, 1)", "-1.000000 -1.000000", nullptr},
       {"Graph.getPlotPoint(2, -1)", "-1.000000 -1.000000", nullptr},
       {"Graph.getPlotIndex(2, 0.5009, 25.0009)", "0", nullptr},
       {"Graph.getPlotIndex(2, 0.5, 25.002)", "-1", nullptr},
       {"Graph.getPlotIndex(3, 0.5, 25)", "-1", nullptr},
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(eval((std::string("return ") + c.script + ";").c_str()), c.result) << c.script;
      if (c.message)
         EXPECT_TRUE(printed(c.message)) << c.script;
      else
         EXPECT_TRUE(takeLines().empty()) << c.script;
   }
   // Setters given an invalid plot change nothing.
   EXPECT_EQ(eval("return Graph.getSelectedPlot();"), "0");
   EXPECT_EQ(eval("return Graph.getGraphMax(2);"), "1.000000 50.000000");
}

TEST_F(GuiParticleGraphCtrlTest, SettersChangeOneAxisOrNameAndRangesLeavePoints)
{
   GuiParticleGraphCtrl* graph = make();
   eval("Graph.addPlotPoint(4, 0.5, 25);"
        "Graph.setGraphMin(4, -2, -3); Graph.setGraphMaxX(4, 8); Graph.setGraphMaxY(4, 9);"
        "Graph.setGraphMinY(5, 7); Graph.setGraphMinX(6, 0.25); Graph.setGraphMax(7, 3, 4);"
        "Graph.setGraphName(4, \"Size Curve\"); Graph.setGraphHidden(4, true);");
   EXPECT_EQ(eval("return Graph.getGraphMin(4) SPC Graph.getGraphMax(4);"),
             "-2.000000 -3.000000 8.000000 9.000000");
   EXPECT_EQ(eval("return Graph.getGraphMin(5);"), "0.000000 7.000000");
   EXPECT_EQ(eval("return Graph.getGraphMin(6);"), "0.250000 0.000000");
   EXPECT_EQ(eval("return Graph.getGraphMax(7);"), "3.000000 4.000000");
   EXPECT_EQ(eval("return Graph.getGraphName(4);"), "Size Curve");
   EXPECT_TRUE(graph->plot(4).hidden);
   EXPECT_EQ(points(graph, 4), "0.5,25");
   eval("Graph.setSelectedPlot(-1);");
   EXPECT_EQ(eval("return Graph.getSelectedPlot();"), "-1");
   eval("Graph.addPlotPoint(0, 0.1, 1); Graph.setSelectedPoint(0);");
   EXPECT_TRUE(printed("Invalid point to select.")) << "no point is selectable while no plot is";
   eval("Graph.clearAllGraphs();");
   for (S32 i = 0; i < GuiParticleGraphCtrl::MaxPlots; i++)
      EXPECT_TRUE(graph->plot(i).points.empty()) << i;
}

TEST_F(GuiParticleGraphCtrlTest, MethodsCheckTheirArgumentCounts)
{
   GuiParticleGraphCtrl* graph = make();
   // addPlotPoint takes three or four arguments; other counts run nothing.
   eval("Graph.addPlotPoint(0, 0.5); Graph.addPlotPoint(0, 0.5, 1, true, 9);");
   EXPECT_TRUE(graph->plot(0).points.empty());
   eval("Graph.addPlotPoint(0, 0.5, 1, true); Graph.addPlotPoint(0, 0.6, 1);");
   EXPECT_EQ(graph->plot(0).points.size(), 2u);
   eval("Graph.clearAllGraphs(1); Graph.setGraphMaxX(0); Graph.setSelectedPlot();");
   EXPECT_EQ(graph->plot(0).points.size(), 2u);
   EXPECT_EQ(eval("return Graph.getGraphMax(0);"), "1.000000 50.000000");
   EXPECT_EQ(eval("return Graph.getClassName();"), "GuiParticleGraphCtrl");
}

TEST_F(GuiParticleGraphCtrlTest, CanvasPointsMapToGraphUnitsWithMargins)
{
   GuiParticleGraphCtrl* graph = showOnCanvas();
   ASSERT_NE(graph, nullptr);
   const struct
   {
      const char* setup;
      S32 x, y, plot;
      F32 gx, gy;
   } cases[] = {
       {"", 200, 150, 0, 0.5f, 25.0f},
       {"", 105, 197, 0, 0.0f, 0.0f}, // inside the margin: clamped to the low end
       {"", 100, 100, 0, 0.0f, 50.0f},
       {"", 300, 200, 0, 1.0f, 0.0f},
       {"", 150, 125, 0, 0.225f, 38.75f},
       {"Graph.setAutoGraphMax(true);", 100, 100, 0, -0.05f, 52.5f},
       {"Graph.setAutoGraphMax(true);", 300, 200, 0, 1.05f, -2.5f},
       {"Graph.setGraphMin(3, 10, 100); Graph.setGraphMax(3, 20, 200);", 200, 150, 3, 15.0f, 150.0f},
       // An axis without a usable range reads as its minimum.
       {"Graph.setGraphMin(3, 4, 100); Graph.setGraphMax(3, 4, 200);", 250, 150, 3, 4.0f, 150.0f},
       {"Graph.setGraphMin(3, 0, 7); Graph.setGraphMax(3, 1, 7);", 200, 120, 3, 0.5f, 7.0f},
       {"Graph.setGraphMin(3, 0, 0); Graph.setGraphMax(3, \"inf\", 1);", 200, 150, 3, 0.0f, 0.5f},
       // An invalid plot reads in plot 0's range.
       {"", 200, 150, -1, 0.5f, 25.0f},
   };
   for (const auto& c : cases)
   {
      eval(c.setup);
      const Point2F g = graph->convertToGraph(Point2I(c.x, c.y), c.plot);
      EXPECT_NEAR(g.x, c.gx, 1e-4f) << c.setup << " " << c.x << "," << c.y;
      EXPECT_NEAR(g.y, c.gy, 1e-3f) << c.setup << " " << c.x << "," << c.y;
      eval("Graph.setAutoGraphMax(false);");
   }
   // A control without a size maps both axes to the minimum.
   graph->resize(graph->getPosition(), Point2I(0, 0));
   const Point2F g = graph->convertToGraph(Point2I(100, 100), 0);
   EXPECT_EQ(g.x, 0.0f);
   EXPECT_EQ(g.y, 0.0f);
}

TEST_F(GuiParticleGraphCtrlTest, AClickOnEmptySpaceAddsAPointReportedAtRelease)
{
   GuiParticleGraphCtrl* graph = showOnCanvas();
   ASSERT_NE(graph, nullptr);
   eval("Graph.addPlotPoint(0, 0.25, 10); Graph.addPlotPoint(0, 0.75, 40);");
   pump();
   log();
   pressAlone(200, 150);
   EXPECT_EQ(points(graph, 0), "0.25,10 0.5,25 0.75,40");
   EXPECT_EQ(Con::readVariable("$dragged"), std::string("0.500000 25.000000"));
   EXPECT_EQ(graph->lastSelectedPoint(), 1);
   EXPECT_EQ(log(), "ins:0,0.500000 25.000000 ");
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(log(), "add:0,0.500000 25.000000,1 ");
   EXPECT_FALSE(graph->pointWasAdded());

   // Into the plot the scripts selected; a click on an occupied x adds nothing and reports nothing.
   eval("Graph.setSelectedPlot(3);");
   log();
   pressAlone(270, 110);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(graph->plot(3).points.size(), 1u);
   EXPECT_EQ(log(), "add:3,0.885000 47.000000,0 ");
   pressAlone(270, 160);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(graph->plot(3).points.size(), 1u);
   EXPECT_EQ(log(), "") << "an occupied x";

   // With no plot selected a click does nothing; mouse reports use plot 0's range.
   eval("Graph.setSelectedPlot(-1);");
   log();
   pressAlone(180, 130);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(log(), "");
   EXPECT_EQ(points(graph, 0), "0.25,10 0.5,25 0.75,40");
   moveTo(200, 150);
   EXPECT_EQ(Con::readVariable("$moved"), std::string("0.500000 25.000000"));
}

TEST_F(GuiParticleGraphCtrlTest, DraggingAPointMovesItPastItsNeighbour)
{
   GuiParticleGraphCtrl* graph = showOnCanvas();
   ASSERT_NE(graph, nullptr);
   // (0.25, 10) is drawn at (155, 177), (0.75, 40) at (246, 122).
   eval("Graph.setSelectedPlot(2); Graph.addPlotPoint(2, 0.25, 10); Graph.addPlotPoint(2, 0.75, 40);");
   pump();
   log();
   pressAlone(156, 176);
   EXPECT_EQ(log(), "set:2 sel:0 down:0 ");
   EXPECT_EQ(graph->selectedPoint(), 0);
   EXPECT_EQ(graph->mouseDownPoint(), 0);
   // Past the neighbour: the point becomes the second one.
   // The canvas may deliver a step more than once; each repeats the same move.
   moveTo(260, 150);
   EXPECT_EQ(points(graph, 2), "0.75,40 0.83,25");
   EXPECT_TRUE(endsWith(log(), "sel:1 move:2,0.830000 25.000000,1 "));
   EXPECT_EQ(Con::readVariable("$dragged"), std::string("0.830000 25.000000"));
   EXPECT_EQ(graph->selectedPoint(), 1);
   // Back before it.
   moveTo(140, 150);
   EXPECT_EQ(points(graph, 2), "0.17,25 0.75,40");
   const std::string back = log();
   EXPECT_NE(back.find("sel:0 ins:2,0.170000 25.000000 move:2,0.170000 25.000000,0 "), std::string::npos)
       << back;
   EXPECT_TRUE(endsWith(back, "ins:2,0.170000 25.000000 move:2,0.170000 25.000000,0 "));
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(log(), "up:2,0.170000 25.000000,0,0 ");
   EXPECT_EQ(graph->selectedPoint(), -1);
   EXPECT_EQ(graph->lastSelectedPoint(), 0);
   // A drag without a pressed point moves nothing.
   moveTo(200, 120);
   EXPECT_EQ(points(graph, 2), "0.17,25 0.75,40");
}

TEST_F(GuiParticleGraphCtrlTest, DragStepsOntoAnOccupiedXAndWithXHeld)
{
   GuiParticleGraphCtrl* graph = showOnCanvas();
   ASSERT_NE(graph, nullptr);
   // The neighbour sits at the x that canvas x 260 reads as.
   const std::string occupied = std::to_string(graph->convertToGraph(Point2I(260, 150), 0).x);
   const struct
   {
      const char* setup;
      S32 toX, toY;
      const char* points;
      bool moved;
   } cases[] = {
       // Refused: the point goes back to its last place.
       {"", 260, 150, "0.5,25 0.83,40", false},
       // Replaced: the neighbour gives way.
       {"Graph.setAutoRemove(true);", 260, 150, "0.83,25", true},
       // With x held a drag moves the point only up and down.
       {"Graph.setPointXMovementClamped(true);", 290, 125, "0.5,38.75 0.83,40", true},
   };
   for (const auto& c : cases)
   {
      eval(("Graph.clearGraph(0); Graph.setAutoRemove(false); Graph.setPointXMovementClamped(false);"
            "Graph.addPlotPoint(0, 0.25, 10); Graph.addPlotPoint(0, " +
            occupied + ", 40);")
               .c_str());
      pump();
      pressAlone(155, 177);
      moveTo(200, 150);
      ASSERT_EQ(points(graph, 0), "0.5,25 0.83,40") << c.setup;
      eval(c.setup);
      log();
      moveTo(c.toX, c.toY);
      EXPECT_EQ(points(graph, 0), c.points) << c.setup;
      EXPECT_EQ(log().find("move:") != std::string::npos, c.moved) << c.setup;
      button(SDL_BUTTON_LEFT, false);
   }
}

TEST_F(GuiParticleGraphCtrlTest, ARefusedFirstStepKeepsThePressedPoint)
{
   GuiParticleGraphCtrl* graph = showOnCanvas();
   ASSERT_NE(graph, nullptr);
   // The second point sits at the x the first drag step lands on.
   const F32 landing = graph->convertToGraph(Point2I(200, 150), 0).x;
   eval(("Graph.addPlotPoint(0, 0.25, 10); Graph.addPlotPoint(0, " + std::to_string(landing) + ", 40);")
            .c_str());
   pump();
   pressAlone(155, 177);
   moveTo(200, 150);
   ASSERT_EQ(graph->plot(0).points.size(), 2u);
   EXPECT_NEAR(graph->plot(0).points[0].x, 0.25f, 1e-6f);
   EXPECT_NEAR(graph->plot(0).points[0].y, 10.0f, 1e-6f);
   button(SDL_BUTTON_LEFT, false);
}

TEST_F(GuiParticleGraphCtrlTest, DoubleAndRightClicksRemovePoints)
{
   GuiParticleGraphCtrl* graph = showOnCanvas();
   ASSERT_NE(graph, nullptr);
   eval("Graph.addPlotPoint(0, 0.25, 10); Graph.addPlotPoint(0, 0.5, 25); Graph.addPlotPoint(0, 0.75, 40);"
        "Graph.addPlotPoint(5, 0.1, 45);");
   pump();
   log();
   // Two presses within the double-click time.
   pressAlone(200, 150);
   button(SDL_BUTTON_LEFT, false);
   log();
   button(SDL_BUTTON_LEFT, true);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(points(graph, 0), "0.25,10 0.75,40");
   EXPECT_EQ(log(), "rem:0,1,0.500000 25.000000 ");

   // A right click removes too, reported with the selected plot's id.
   const Point2I other = graph->plot(5).drawnPoints[0];
   moveTo(other.x, other.y);
   click(SDL_BUTTON_RIGHT);
   EXPECT_TRUE(graph->plot(5).points.empty());
   // Removing below the last selected point moves the selection down, whichever plot it is in.
   EXPECT_EQ(log(), "sel:0 rem:0,0,0.100000 45.000000 ");

   // A hidden plot is neither hit nor removed.
   eval("Graph.addPlotPoint(6, 0.9, 5); Graph.setGraphHidden(6, true);");
   pump();
   moveTo(273, 186);
   click(SDL_BUTTON_RIGHT);
   EXPECT_EQ(graph->plot(6).points.size(), 1u);
}

TEST_F(GuiParticleGraphCtrlTest, HitsOfTheLastRenderCountOnlyForPointsStillThere)
{
   GuiParticleGraphCtrl* graph = showOnCanvas();
   ASSERT_NE(graph, nullptr);
   eval("Graph.addPlotPoint(0, 0.25, 10); Graph.addPlotPoint(0, 0.5, 25); Graph.addPlotPoint(0, 0.75, 40);");
   pump();
   const Point2I last = graph->plot(0).drawnPoints[2];
   // A right press removes the last point; a right drag over where it was drawn, before any render,
   // names no point.
   GuiInputEvent event;
   event.mousePoint = last;
   graph->onRightMouseDown(event);
   ASSERT_EQ(graph->plot(0).points.size(), 2u);
   ASSERT_EQ(graph->plot(0).drawnPoints.size(), 3u);
   log();
   graph->onRightMouseDragged(event);
   EXPECT_EQ(graph->plot(0).points.size(), 2u);
   EXPECT_EQ(log(), "");

   // Plots cleared between a render and a double click: the press finds no point.
   const Point2I middle = graph->plot(0).drawnPoints[1];
   eval("Graph.clearAllGraphs();");
   pressAlone(middle.x, middle.y);
   button(SDL_BUTTON_LEFT, false);
   button(SDL_BUTTON_LEFT, true);
   button(SDL_BUTTON_LEFT, false);
   // The first press adds a point where the cleared one was drawn; the second, a double click,
   // removes it.
   EXPECT_TRUE(graph->plot(0).points.empty()) << points(graph, 0);
}

TEST_F(GuiParticleGraphCtrlTest, TheMouseOverAPointIsNotedForTheTooltip)
{
   GuiParticleGraphCtrl* graph = showOnCanvas();
   ASSERT_NE(graph, nullptr);
   eval("Graph.addPlotPoint(0, 0.5, 25);");
   pump();
   moveTo(206, 156);
   EXPECT_TRUE(graph->pointUnderMouse()) << "within the tolerance on both axes";
   moveTo(207, 150);
   EXPECT_FALSE(graph->pointUnderMouse());
   moveTo(200, 144);
   EXPECT_TRUE(graph->pointUnderMouse());
   button(SDL_BUTTON_LEFT, true);
   moveTo(201, 144);
   EXPECT_FALSE(graph->pointUnderMouse()) << "a drag clears it";
   button(SDL_BUTTON_LEFT, false);
}

TEST_F(GuiParticleGraphCtrlTest, ACallbackDeletingTheControlEndsTheEvent)
{
   const char* callbacks[] = {
       "function Graph::onPlotPointSelectedMouseDown(%this, %i) { %this.delete(); }",
       "function Graph::onSetSelected(%this, %i) { %this.delete(); }",
       "function Graph::onPlotPointSelected(%this, %i) { %this.delete(); }",
       "function Graph::onPlotPointInserted(%this, %p, %xy) { %this.delete(); }",
       "function Graph::onPlotPointChangedMove(%this, %p, %xy, %i) { %this.delete(); }",
       "function Graph::onPlotPointChangedUp(%this, %p, %xy, %d, %i) { %this.delete(); }",
       "function Graph::onPlotPointRemoved(%this, %p, %i, %xy) { %this.delete(); }",
   };
   for (const char* callback : callbacks)
   {
      GuiParticleGraphCtrl* graph = showOnCanvas();
      ASSERT_NE(graph, nullptr);
      eval("Graph.setSelectedPlot(1); Graph.addPlotPoint(1, 0.25, 10); Graph.addPlotPoint(1, 0.75, 40);");
      pump();
      eval(callback);
      pressAlone(155, 177);
      moveTo(260, 150);
      moveTo(140, 150);
      button(SDL_BUTTON_LEFT, false);
      button(SDL_BUTTON_LEFT, true);
      button(SDL_BUTTON_LEFT, false);
      moveTo(200, 150);
      click(SDL_BUTTON_RIGHT);
      eval("if (isObject(Graph)) Graph.delete(); Screen.delete(); Canvas.delete();"
           "function Graph::onPlotPointSelectedMouseDown(%this, %i) {}"
           "function Graph::onSetSelected(%this, %i) {}"
           "function Graph::onPlotPointSelected(%this, %i) {}"
           "function Graph::onPlotPointInserted(%this, %p, %xy) {}"
           "function Graph::onPlotPointChangedMove(%this, %p, %xy, %i) {}"
           "function Graph::onPlotPointChangedUp(%this, %p, %xy, %d, %i) {}"
           "function Graph::onPlotPointRemoved(%this, %p, %i, %xy) {}");
      EXPECT_EQ(named("Graph"), nullptr) << callback;
   }
}
