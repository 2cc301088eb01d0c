// Number fields with arrows, driven through the canvas on the null device: arrow clicks, held
// arrows on a driven sim clock, the wheel, the value's format (which must take one double and
// nothing else) and the integer conversion at the ends of its range.

#include "gui/controls/guiTextEditSliderCtrl.h"

#include "console/simEvents.h"
#include "gui/guiInputTestSupport.h"

#include <string>

namespace
{
class GuiTextEditSliderTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(PassiveProfile) { modal = false; };"
           "new GuiControlProfile(NumberProfile) { canKeyFocus = true; fontType = \"Arial\"; fontSize = 14; "
           "};");
      makeCanvasWindow();
   }
   /// The field "Number" of class 'type' at (10, 10, 100, 24) with 'fields' in its body.
   GuiTextEditSliderCtrl* makeNumber(const std::string& fields, const char* type = "GuiTextEditSliderCtrl")
   {
      eval((std::string("new GuiControl(Screen) { profile = PassiveProfile; new ") + type +
            "(Number) { position = \"10 10\"; extent = \"100 24\"; profile = NumberProfile; " + fields +
            " }; }; Canvas.setContent(Screen);")
               .c_str());
      return named<GuiTextEditSliderCtrl>("Number");
   }
   void dropScreen()
   {
      eval("Canvas.setContent(\"\"); Screen.delete();");
      pump();
   }
   std::string text() { return named<GuiTextEditSliderCtrl>("Number")->getText(); }
   /// One frame after 'ms' of sim time.
   void frame(U32 ms)
   {
      Sim::advanceTime(ms);
      pump();
   }
   static constexpr S32 kArrowX = 105, kUpY = 14, kDownY = 30;
};
} // namespace

TEST_F(GuiTextEditSliderTest, ArrowClicksStepInsideTheRangeAndTheFormatShowsTheValue)
{
   struct Case
   {
      const char* what;
      const char* fields;
      const char* start;
      S32 y;
      const char* shown;
   } cases[] = {
       {"up at the top", "range = \"0 10\";", "10", kUpY, "10.00"},
       {"down from the top", "range = \"0 10\";", "10", kDownY, "9.00"},
       {"down at the bottom", "range = \"0 10\";", "0", kDownY, "0.00"},
       {"increment", "range = \"0 10\"; increment = 0.25;", "1", kUpY, "1.25"},
       {"%d truncates", "range = \"0 10\"; format = \"%d\"; increment = 0;", "2.7", kUpY, "2"},
       {"%D is %d", "range = \"0 10\"; format = \"%D\"; increment = 0;", "2.7", kUpY, "2"},
       {"not a number", "range = \"3 5\"; increment = 0;", "abc", kUpY, "3.00"},
       // The integer conversion saturates: the top of the integer range stays at the top.
       {"integer top", "range = \"-2147483648 2147483647\"; format = \"%d\";", "2147483647", kUpY,
        "2147483647"},
       {"integer bottom", "range = \"-2147483648 2147483647\"; format = \"%d\";", "-2147483648", kDownY,
        "-2147483648"},
   };
   for (const Case& c : cases)
   {
      GuiTextEditSliderCtrl* number = makeNumber(c.fields);
      ASSERT_NE(number, nullptr) << c.what;
      number->setText(c.start);
      moveTo(kArrowX, c.y);
      button(SDL_BUTTON_LEFT, true);
      EXPECT_EQ(number->textAreaHit(),
                c.y == kUpY ? GuiTextEditSliderCtrl::UpArrow : GuiTextEditSliderCtrl::DownArrow)
          << c.what;
      button(SDL_BUTTON_LEFT, false);
      EXPECT_EQ(text(), c.shown) << c.what;
      // The release after an arrow click selects the whole text.
      EXPECT_TRUE(number->isAllTextSelected()) << c.what;
      dropScreen();
   }
}

TEST_F(GuiTextEditSliderTest, FormatsOtherThanOneNumberConversionFallBackWithOneErrorLine)
{
   struct Case
   {
      const char* format;
      bool kept;
      const char* shown;
   } cases[] = {
       {"%s", false, "2.50"},         {"%n", false, "2.50"},      {"%f %f", false, "2.50"},
       {"%lld", false, "2.50"},       {"%5.1e", true, "2.5e+00"}, {"%.1f%%", true, "2.5%"},
       {"%-+8.3g", true, "+2.5    "}, {"%x", false, "2.50"},      {"abc", false, "2.50"},
       {"%99999f", false, "2.50"},
   };
   VL2Test::ConsoleCapture console;
   for (const Case& c : cases)
   {
      console.clear();
      GuiTextEditSliderCtrl* number =
          makeNumber(std::string("range = \"0 10\"; format = \"") + c.format + "\";");
      number->setText("2.5");
      EXPECT_EQ(text(), c.shown) << c.format;
      U32 errors = 0;
      for (const std::string& line : console.lines())
         errors += line.find("GuiTextEditSliderCtrl::format") != std::string::npos ? 1 : 0;
      EXPECT_EQ(errors, c.kept ? 0u : 1u) << c.format;
      dropScreen();
   }
}

TEST_F(GuiTextEditSliderTest, NotANumberBecomesTheMinimum)
{
   GuiTextEditSliderCtrl* number = makeNumber("range = \"4 9\";");
   number->setText("nan");
   EXPECT_EQ(number->getValue32(), 4.0f);
   EXPECT_EQ(text(), "4.00");
}

TEST_F(GuiTextEditSliderTest, AHeldArrowRepeatsFasterTheLongerItIsHeld)
{
   GuiTextEditSliderCtrl* number = makeNumber("range = \"0 1000\"; format = \"%d\";");
   number->setText("0");
   moveTo(kArrowX, kUpY);
   button(SDL_BUTTON_LEFT, true);
   EXPECT_EQ(text(), "1");
   // About 60 frames a second on the sim clock.
   U32 elapsed = 0;
   auto holdUntil = [&](U32 until)
   {
      while (elapsed + 16 <= until)
      {
         elapsed += 16;
         frame(16);
      }
   };
   holdUntil(750);
   EXPECT_EQ(text(), "1");
   holdUntil(1500);
   const S32 at1500 = std::stoi(text());
   // 0.15 steps a frame for 750 ms: about 6 (what an earlier hold left may add one).
   EXPECT_GE(at1500 - 1, 6);
   EXPECT_LE(at1500 - 1, 8);
   holdUntil(2000);
   const S32 at2000 = std::stoi(text());
   EXPECT_GE(at2000 - at1500, 8);
   EXPECT_LE(at2000 - at1500, 10);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(number->rate(), 0.0f);
   const std::string released = text();
   frame(16);
   EXPECT_EQ(text(), released);
}

TEST_F(GuiTextEditSliderTest, ADragAwayFromTheFieldSetsTheRateByDistance)
{
   eval("new GuiControl(Screen) { profile = PassiveProfile; new GuiTextEditSliderCtrl(Number) {"
        "   position = \"10 200\"; extent = \"100 24\"; profile = NumberProfile; range = \"0 100\"; }; };"
        "Canvas.setContent(Screen);");
   GuiTextEditSliderCtrl* number = named<GuiTextEditSliderCtrl>("Number");
   number->setText("50");
   moveTo(40, 210);
   button(SDL_BUTTON_LEFT, true);
   moveTo(40, 150);
   EXPECT_EQ(number->textAreaHit(), GuiTextEditSliderCtrl::TextDrag);
   EXPECT_FLOAT_EQ(number->rate(), 0.5f);
   moveTo(40, 20);
   EXPECT_FLOAT_EQ(number->rate(), 1.0f);
   // Below the field the rate turns negative.
   moveTo(40, 274);
   EXPECT_LT(number->rate(), 0.0f);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_TRUE(number->isAllTextSelected());
}

TEST_F(GuiTextEditSliderTest, TheWheelStepsOnlyAFocusedFieldOrOneThatTakesFocus)
{
   struct Case
   {
      const char* what;
      const char* type;
      const char* fields;
      bool focusFirst;
      const char* shown;
      bool focused;
   } cases[] = {
       {"unfocused", "GuiTextEditSliderCtrl", "", false, "5.00", false},
       {"focus on wheel", "GuiTextEditSliderCtrl", "focusOnMouseWheel = true;", false, "6.00", true},
       {"focused", "GuiTextEditSliderCtrl", "", true, "6.00", true},
       {"bitmap unfocused", "GuiTextEditSliderBitmapCtrl", "", false, "5.00", false},
       {"bitmap focused", "GuiTextEditSliderBitmapCtrl", "", true, "6.00", true},
   };
   for (const Case& c : cases)
   {
      GuiTextEditSliderCtrl* number = makeNumber(std::string("range = \"0 10\";") + c.fields, c.type);
      number->setText("5");
      if (c.focusFirst)
         number->setFirstResponder();
      moveTo(40, 20);
      wheel(1);
      EXPECT_EQ(text(), c.shown) << c.what;
      EXPECT_EQ(number->isFirstResponder(), c.focused) << c.what;
      dropScreen();
   }
}

// An unfocused field hands the wheel to its parent in the turn's own direction: here the parent
// is a field that takes focus and steps.
TEST_F(GuiTextEditSliderTest, AnUnfocusedFieldHandsTheWheelToItsParent)
{
   eval("new GuiControl(Screen) { profile = PassiveProfile;"
        "   new GuiTextEditSliderCtrl(Outer) { position = \"0 0\"; extent = \"200 100\";"
        "      profile = NumberProfile; range = \"0 10\"; focusOnMouseWheel = true;"
        "      new GuiTextEditSliderCtrl(Number) { position = \"10 10\"; extent = \"100 24\";"
        "         profile = NumberProfile; range = \"0 10\"; }; }; };"
        "Canvas.setContent(Screen);");
   GuiTextEditSliderCtrl* outer = named<GuiTextEditSliderCtrl>("Outer");
   GuiTextEditSliderCtrl* inner = named<GuiTextEditSliderCtrl>("Number");
   ASSERT_NE(outer, nullptr);
   ASSERT_NE(inner, nullptr);
   outer->setText("5");
   inner->setText("5");
   moveTo(40, 20);
   const struct
   {
      S32 steps;
      const char* outerShown;
   } turns[] = {{1, "6.00"}, {-1, "5.00"}, {-1, "4.00"}};
   for (const auto& turn : turns)
   {
      wheel(turn.steps);
      EXPECT_EQ(std::string(outer->getText()), turn.outerShown) << turn.steps;
      EXPECT_EQ(text(), "5.00") << turn.steps;
   }
   dropScreen();
}

TEST_F(GuiTextEditSliderTest, BitmapArrowsWarnEachFrameWithoutAnImageAndStillStep)
{
   GuiTextEditSliderCtrl* number = makeNumber("range = \"0 10\";", "GuiTextEditSliderBitmapCtrl");
   number->setText("1");
   VL2Test::ConsoleCapture console;
   for (int i = 0; i < 3; i++)
      pump();
   U32 warnings = 0;
   for (const std::string& line : console.lines())
      warnings += line == "No image provided for GuiTextEditSliderBitmapCtrl; do not render" ? 1 : 0;
   EXPECT_EQ(warnings, 3u);
   moveTo(kArrowX, kUpY);
   button(SDL_BUTTON_LEFT, true);
   EXPECT_EQ(text(), "2.00");
   button(SDL_BUTTON_LEFT, false);
   // The bitmap variant leaves the text unselected on release.
   EXPECT_FALSE(number->isAllTextSelected());
   EXPECT_EQ(number->textAreaHit(), GuiTextEditSliderCtrl::None);
}

// Ctrl+Z does nothing during a text drag: a click in the text must end it on release.
TEST_F(GuiTextEditSliderTest, AReleaseInTheTextEndsTheDragSoUndoStillWorks)
{
   for (const char* type : {"GuiTextEditSliderCtrl", "GuiTextEditSliderBitmapCtrl"})
   {
      GuiTextEditSliderCtrl* number = makeNumber("range = \"0 10\";", type);
      number->setText("5");
      number->setFirstResponder();
      tap(SDL_SCANCODE_DELETE, SDL_SCANCODE_LCTRL);
      EXPECT_EQ(std::string(number->getTextUtf8().chars()), "") << type;
      moveTo(40, 20);
      click(SDL_BUTTON_LEFT);
      tap(SDL_SCANCODE_Z, SDL_SCANCODE_LCTRL);
      EXPECT_EQ(std::string(number->getTextUtf8().chars()), "5.00") << type;
      dropScreen();
   }
}

TEST_F(GuiTextEditSliderTest, AFieldAsWideAsTheIntegerRangeKeepsItsArrowsAtItsFarEnd)
{
   // The arrows lie 2^31 pixels right: summed in 32 bits their edge wrapped below zero and every
   // press in the text stepped the value as if on an arrow.
   eval("new GuiControl(Screen) { profile = PassiveProfile; new GuiTextEditSliderCtrl(Number) {"
        "  position = \"10 10\"; extent = \"2147483647 24\"; profile = NumberProfile;"
        "  range = \"0 10\"; }; }; Canvas.setContent(Screen);");
   GuiTextEditSliderCtrl* number = named<GuiTextEditSliderCtrl>("Number");
   number->setText("5");
   moveTo(50, kUpY);
   button(SDL_BUTTON_LEFT, true);
   EXPECT_NE(number->textAreaHit(), GuiTextEditSliderCtrl::UpArrow);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(text(), "5.00") << "the value unstepped";
   dropScreen();
}

// Both number fields are text fields of their own: script methods and class tests of the plain one do
// not reach the bitmap one.
TEST_F(GuiTextEditSliderTest, TheBitmapFieldIsATextFieldButNotAPlainNumberField)
{
   makeNumber("", "GuiTextEditSliderBitmapCtrl");
   eval("function GuiTextEditSliderCtrl::numberProbe(%this) { return \"plain\"; }"
        "function GuiTextEditCtrl::numberProbe(%this) { return \"text\"; }");
   EXPECT_EQ(eval("return Number.isMemberOfClass(\"GuiTextEditSliderCtrl\");"), "0");
   EXPECT_EQ(eval("return Number.isMemberOfClass(\"GuiTextEditCtrl\");"), "1");
   EXPECT_EQ(eval("return Number.numberProbe();"), "text");
   dropScreen();
}

TEST_F(GuiTextEditSliderTest, BothNumberFieldsListTheirOwnFieldsBeforeTheTextFields)
{
   // The bitmap's field follows the number's four, and the text field's fields come after both, as
   // for the plain number field.
   auto fieldsOf = [this](const char* type)
   {
      makeNumber("", type);
      std::string names = Con::evaluateScript("%n = Number.getFieldCount(); %s = \"\";"
                                              "for (%i = 0; %i < %n; %i++) %s = %s SPC Number.getField(%i);"
                                              "return %s;");
      dropScreen();
      return names;
   };
   const std::string plain = fieldsOf("GuiTextEditSliderCtrl");
   const std::string bitmap = fieldsOf("GuiTextEditSliderBitmapCtrl");
   const std::string own = " format range increment focusOnMouseWheel";
   ASSERT_EQ(plain.substr(0, own.size()), own);
   EXPECT_EQ(bitmap, own + " bitmap" + plain.substr(own.size()));
}
