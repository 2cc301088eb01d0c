// The filter curve control driven through the canvas with pushed SDL events: its identity values,
// the two forms of setValue, control point counts changed by script and taken at the next frame,
// presses and drags that set a value's height, and curves too short to edit.

#include "gui/editor/guiFilterCtrl.h"

#include "console/consoleTestSupport.h"
#include "gui/guiInputTestSupport.h"

#include <string>
#include <vector>

namespace
{
class GuiFilterCtrlTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(QuietProfile) { modal = true; };");
      makeCanvasWindow();
   }
   /// The control at (100, 100), 204 x 104: a 200 x 100 curve area.
   GuiFilterCtrl* show(const char* fields = "")
   {
      eval((std::string("new GuiControl(Screen) { profile = QuietProfile; extent = \"640 480\"; "
                        "new GuiFilterCtrl(Filter) { profile = QuietProfile; position = \"100 100\"; "
                        "extent = \"204 104\"; command = \"$commands++;\"; ") +
            fields + " }; }; Canvas.setContent(Screen);")
               .c_str());
      return named<GuiFilterCtrl>("Filter");
   }
   void frame() { pump(); }
};
} // namespace

TEST_F(GuiFilterCtrlTest, ValuesStartOnTheIdentityLineAndParseEitherWay)
{
   ASSERT_NE(nullptr, show());
   EXPECT_EQ("0.00000 0.16667 0.33333 0.50000 0.66667 0.83333 1.00000 ", eval("return Filter.getValue();"));
   eval("Filter.setValue(\"0 0.5 1\");");
   EXPECT_EQ("0.00000 0.50000 1.00000 ", eval("return Filter.getValue();"));
   eval("Filter.setValue(0, 0.25, 1.5);");
   EXPECT_EQ("0.00000 0.25000 1.50000 ", eval("return Filter.getValue();"));
   EXPECT_EQ("3", eval("return Filter.controlPoints;"));
   eval("Filter.identity = \"1 0\"; Filter.identity();");
   EXPECT_EQ("1.00000 0.50000 0.00000 ", eval("return Filter.getValue();"));

   // A long text is read whole.
   std::string many;
   for (U32 i = 0; i < 400; i++)
      many += "0.5 ";
   eval(("Filter.setValue(\"" + many + "\");").c_str());
   EXPECT_EQ("400", eval("return Filter.controlPoints;"));
}

TEST_F(GuiFilterCtrlTest, ControlPointCountsAreTakenAtTheNextFrame)
{
   GuiFilterCtrl* filter = show();
   ASSERT_NE(nullptr, filter);
   eval("Filter.controlPoints = 3;");
   frame();
   EXPECT_EQ("0.00000 0.50000 1.00000 ", eval("return Filter.getValue();"));
   eval("Filter.filter = \"0.2 0.2 0.2 0.2\";");
   frame();
   EXPECT_EQ("0.00000 0.50000 1.00000 ", eval("return Filter.getValue();"));
   // Fewer than two points make no curve: two is the least.
   eval("Filter.controlPoints = 1;");
   frame();
   EXPECT_EQ("0.00000 1.00000 ", eval("return Filter.getValue();"));
}

TEST_F(GuiFilterCtrlTest, PressesAndDragsSetTheNearestValue)
{
   GuiFilterCtrl* filter = show("controlPoints = 5;");
   ASSERT_NE(nullptr, filter);
   frame();
   eval("$commands = 0;");
   const struct
   {
      S32 x, y, knot;
      F32 value;
   } presses[] = {
       // Steps of 50 pixels: 20 is nearest value 0, 130 value 3, the right edge the last.
       {120, 178, 0, 1.0f - 78.0f / 104.0f},
       {230, 152, 3, 0.5f},
       {303, 100, 4, 1.0f},
   };
   for (const auto& press : presses)
   {
      moveTo(press.x, press.y);
      button(SDL_BUTTON_LEFT, true);
      EXPECT_EQ(press.knot, filter->getCurKnot()) << press.x;
      EXPECT_NEAR(press.value, filter->getFilter()[U32(press.knot)], 1e-5f) << press.x;
      button(SDL_BUTTON_LEFT, false);
   }
   EXPECT_EQ("3", eval("return $commands;"));

   // A drag keeps the pressed value and follows the mouse's height, clamped below the control.
   moveTo(200, 120);
   button(SDL_BUTTON_LEFT, true);
   moveTo(260, 300);
   EXPECT_EQ(2, filter->getCurKnot());
   EXPECT_NEAR(0.0f, filter->getFilter()[2], 1e-5f);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ("4", eval("return $commands;"));
}

// An editor control: its class text marks it internal, so the engine's documentation leaves it out.
TEST_F(GuiFilterCtrlTest, TheClassTextMarksItInternal)
{
   const std::string usage = ConsoleTest::classText("GuiFilterCtrl");
   EXPECT_EQ(usage.rfind("@brief ", 0), 0u) << usage;
   EXPECT_NE(usage.find("@internal"), std::string::npos) << usage;
}

TEST(FilterCurve, ReadsTheSplineBetweenItsValues)
{
   FilterCurve curve;
   const char* three[] = {"0", "0.5", "1"};
   curve.parse(3, three);
   EXPECT_FLOAT_EQ(0.5f, curve.valueAt(0.5f));
   const char* two[] = {"0", "1"};
   curve.parse(2, two);
   EXPECT_FLOAT_EQ(0.5f, curve.valueAt(0.5f));
   EXPECT_FLOAT_EQ(1.0f, curve.valueAt(1.0f));
   const char* one[] = {"0.7"};
   curve.parse(1, one);
   EXPECT_EQ(0.0f, curve.valueAt(0.5f));
}

// One text is split at blanks only; runs of blanks make no empty values.
TEST(FilterCurve, OneTextIsSplitAtBlanksOnly)
{
   const struct
   {
      const char* text;
      std::vector<F32> values;
   } rows[] = {
       {"0  0.5   1", {0.0f, 0.5f, 1.0f}},
       {" 0.25 ", {0.25f}},
       {"0\t0.5 1", {0.0f, 1.0f}},
       {"0.5\n1 0", {0.5f, 0.0f}},
       {"", {}},
   };
   for (const auto& row : rows)
   {
      FilterCurve curve;
      const char* text[] = {row.text};
      curve.parse(1, text);
      EXPECT_EQ(std::vector<F32>(curve.begin(), curve.end()), row.values) << row.text;
   }
}

// The spline's ends reflect their neighbour, its input and its result are held to 0..1.
TEST(FilterCurve, ClampsItsInputAndResultAndReflectsItsEnds)
{
   struct Row
   {
      const char* values;
      F32 x;
      F32 expected;
   };
   // 0 1 0 at 0.25: the missing neighbour before 0 is 2 x 0 - 1 = -1, which gives 0.625.
   const Row rows[] = {
       {"0 1 0", 0.25f, 0.625f}, {"0 1 0", 0.75f, 0.625f},   {"0 2 0", 0.25f, 1.0f},    {"0 2 0", 0.5f, 1.0f},
       {"0 -1 0", 0.25f, 0.0f},  {"0.3 1 0.6", -1.0f, 0.3f}, {"0.3 1 0.6", 2.0f, 0.6f},
   };
   for (const Row& row : rows)
   {
      FilterCurve curve;
      const char* text[] = {row.values};
      curve.parse(1, text);
      EXPECT_FLOAT_EQ(row.expected, curve.valueAt(row.x)) << row.values << " at " << row.x;
   }
}
