// Controls given numbers at the ends of their ranges, infinite or not numbers at all, through their
// fields, then drawn and driven with the mouse and keys as a user would: nothing may overflow or
// convert out of range (the sanitizer tree stops on either), and a field that cannot hold the
// number refuses or clamps it with a message.

#include "gui/guiBarAtlas.h"
#include "gui/guiInputTestSupport.h"

#include <string>
#include <vector>

namespace
{
struct BadNumberCase
{
   const char* control;
   const char* field;
   const char* value;
   /// Where the control lies before the field is set: a rectangle on the screen, or one as large as
   /// the integer range reaching over the whole window.
   const char* placement;
};

const char* const kPlacements[] = {
    "position = \"20 20\"; extent = \"300 200\";",
    "position = \"-2147483000 -2147483000\"; extent = \"2147483647 2147483647\";"};

std::string caseName(const BadNumberCase& c)
{
   return std::string(c.control) + "." + c.field + " = " + c.value + " at " + c.placement;
}

const char* const kBigInts[] = {"2147483647", "-2147483648", "2147483647 2147483647",
                                "-2147483648 -2147483648", "2147483647 -2147483648"};
const char* const kBadFloats[] = {"nan",     "inf",     "-inf",     "-0",    "1e30",
                                  "-3.4e38", "nan nan", "inf -inf", "-0 -0", "3.4e38 -3.4e38"};

/// Each control with the fields a bad number can enter by; every control also takes them in its
/// position and extent.
const struct
{
   const char* control;
   const char* fields;
   /// Child objects, which the object's body lists after its fields.
   const char* children;
   std::vector<const char*> intFields;
   std::vector<const char*> floatFields;
} kControls[] = {
    {"GuiFormCtrl", "profile = FormProfile; caption = \"Caption\";", "", {}, {}},
    {"GuiGradientCtrl", "profile = PlainProfile;", "", {"swatchFactor"}, {}},
    {"GuiSliderCtrl", "profile = PlainProfile;", "", {"ticks"}, {"range", "value"}},
    {"GuiSplitContainer",
     "profile = PlainProfile;",
     "new GuiPanel() {}; new GuiPanel() {};",
     {"splitterSize", "splitPoint", "fixedSize"},
     {}},
    {"GuiTSCtrl", "profile = PlainProfile;", "", {}, {"cameraZRot", "forceFOV"}},
    // A view that always has a camera draws the whole view of the base class.
    {"GuiObjectView", "profile = PlainProfile;", "", {}, {"cameraZRot", "forceFOV"}},
};

std::vector<BadNumberCase> allCases()
{
   std::vector<BadNumberCase> cases;
   for (const char* placement : kPlacements)
      for (const auto& control : kControls)
      {
         for (const char* field : {"position", "extent", "minExtent"})
            for (const char* value : kBigInts)
               cases.push_back({control.control, field, value, placement});
         for (const char* field : control.intFields)
            for (const char* value : kBigInts)
               cases.push_back({control.control, field, value, placement});
         for (const char* field : control.floatFields)
            for (const char* value : kBadFloats)
               cases.push_back({control.control, field, value, placement});
      }
   return cases;
}

class GuiBadNumbersFixture : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      writeImage("art/form.png",
                 GuiTest::piecePictureRows({{{20, 20}, {20, 20}, {4, 8}, {4, 8}, {16, 8}}}).args);
      eval("new GuiControlProfile(QuietProfile) { modal = false; };"
           "new GuiControlProfile(PlainProfile) { modal = true; opaque = true; border = 1; canKeyFocus = "
           "true; "
           "  fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(FormProfile) { modal = true; bitmap = \"art/form\"; hasBitmapArray = true;"
           "  opaque = true; border = 1; fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiFormMenuBarProfile) { modal = true; };");
      makeCanvasWindow();
   }

   /// The control drawn and driven: the mouse over it, pressed and dragged across the window,
   /// released, the wheel, a right and a double click and the arrow and tab keys.
   void drive()
   {
      pump();
      // The last press falls on the bar of a split container of the first placement.
      for (const Point2I& point : {Point2I(150, 100), Point2I(25, 25), Point2I(300, 200), Point2I(303, 120)})
      {
         moveTo(point.x, point.y);
         button(SDL_BUTTON_LEFT, true);
         for (const Point2I& drag : {Point2I(0, 0), Point2I(639, 479), Point2I(point.x + 1, point.y)})
            moveTo(drag.x, drag.y);
         button(SDL_BUTTON_LEFT, false);
         wheel(1);
         wheel(-1);
         button(SDL_BUTTON_RIGHT, true);
         button(SDL_BUTTON_RIGHT, false);
         button(SDL_BUTTON_LEFT, true, 2);
         button(SDL_BUTTON_LEFT, false, 2);
         for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
                                  SDL_SCANCODE_HOME, SDL_SCANCODE_END, SDL_SCANCODE_TAB})
            tap(key);
      }
   }
};

class GuiBadNumbersTest : public GuiBadNumbersFixture, public testing::WithParamInterface<BadNumberCase>
{
};

TEST_P(GuiBadNumbersTest, AControlGivenTheNumberDrawsAndTakesInput)
{
   const BadNumberCase& c = GetParam();
   SCOPED_TRACE(caseName(c));
   const auto* control = &kControls[0];
   for (const auto& entry : kControls)
      if (std::string(entry.control) == c.control)
         control = &entry;
   // Given when the control is made, then again to the control on the screen.
   eval((std::string("new GuiControl(Screen) { profile = QuietProfile; extent = \"640 480\"; new ") +
         c.control + "(Subject) { " + c.placement + " " + control->fields + " " + c.field + " = \"" +
         c.value + "\"; " + control->children + " }; }; Canvas.setContent(Screen);")
            .c_str());
   ASSERT_NE(named("Subject"), nullptr);
   drive();
   eval((std::string("if (isObject(Subject)) { Subject.") + c.field + " = \"" + c.value +
         "\"; Subject.inspectPostApply(); }")
            .c_str());
   drive();
   eval("Canvas.setContent(\"\"); if (isObject(Screen)) Screen.delete();");
   pump();
}

TEST_F(GuiBadNumbersFixture, ANumberFieldRefusesANumberThatIsNotFinite)
{
   const struct
   {
      const char* control;
      const char* field;
      const char* before;
      const char* value;
      const char* after;
      const char* line;
   } cases[] = {
       {"GuiSliderCtrl", "range", "0 1", "nan 2", "0 1",
        "GuiSliderCtrl::range - \"nan 2\" is refused: the field takes finite numbers only"},
       {"GuiSliderCtrl", "range", "0 1", "-inf inf", "0 1",
        "GuiSliderCtrl::range - \"-inf inf\" is refused: the field takes finite numbers only"},
       // The value is held to the range, as setValue holds it.
       {"GuiSliderCtrl", "value", "0.5", "inf", "1",
        "GuiSliderCtrl::value - \"inf\" is not a finite number: held to the range"},
       {"GuiSliderCtrl", "value", "0.5", "nan", "0",
        "GuiSliderCtrl::value - \"nan\" is not a finite number: held to the range"},
       {"GuiTSCtrl", "cameraZRot", "10", "nan", "10",
        "GuiTSCtrl::cameraZRot - \"nan\" is refused: the field takes finite numbers only"},
       {"GuiObjectView", "forceFOV", "60", "-inf", "60",
        "GuiObjectView::forceFOV - \"-inf\" is refused: the field takes finite numbers only"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.control) + "." + c.field + " = " + c.value);
      eval((std::string("new ") + c.control + "(Subject) { profile = PlainProfile; " + c.field + " = \"" +
            c.before + "\"; };")
               .c_str());
      VL2Test::ConsoleCapture console;
      eval((std::string("Subject.") + c.field + " = \"" + c.value + "\";").c_str());
      EXPECT_TRUE(console.contains(c.line));
      EXPECT_EQ(eval((std::string("return Subject.") + c.field + ";").c_str()), c.after);
      eval("Subject.delete();");
   }
}

INSTANTIATE_TEST_SUITE_P(Fields, GuiBadNumbersTest, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<BadNumberCase>& info)
                         { return std::to_string(info.index); });
} // namespace
