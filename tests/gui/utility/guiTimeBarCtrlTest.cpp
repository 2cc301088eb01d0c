// The time bar through the canvas with SDL events on the null device: its label rules, values from
// script and from a bound variable, a drag that starts on the box, a click on the track that runs
// the command, clicking switched off, and a missing box image or a bar no wider than its box.

#include "gui/utility/guiTimeBarCtrl.h"

#include "gui/guiInputTestSupport.h"

#include <string>

namespace
{
class GuiTimeBarCtrlTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(Passive) { modal = false; };"
           "new GuiControlProfile(BarProfile) { modal = true; border = 0; fontType = \"Arial\"; fontSize = "
           "14; };"
           "$commands = 0;");
      makeCanvasWindow();
   }
   /// The bar "Bar" at (100, 100), 212 wide, with the fields given.
   GuiTimeBarCtrl* show(const std::string& fields, bool withBox = true)
   {
      if (withBox)
         writeImage("art/images/timeBox.png", {"-size", "12x16", "xc:white"});
      eval(("new GuiControl(Screen) { profile = Passive; extent = \"640 480\";"
            "   new GuiTimeBarCtrl(Bar) { profile = BarProfile; position = \"100 100\"; extent = \"212 40\"; "
            "      command = \"$commands++;\"; " +
            fields + " }; }; Canvas.setContent(Screen);")
               .c_str());
      pump();
      return named<GuiTimeBarCtrl>("Bar");
   }
   std::string text() { return named<GuiTimeBarCtrl>("Bar")->getText(); }
   /// A canvas point at a distance along the bar.
   void at(S32 localX) { moveTo(100 + localX, 120); }
};
} // namespace

TEST_F(GuiTimeBarCtrlTest, TheLabelShowsTheTimeWithALeadingZeroBelowTenSeconds)
{
   GuiTimeBarCtrl* bar = show("");
   EXPECT_EQ(bar->boxSize(), Point2I(12, 16));
   EXPECT_EQ(text(), "00.00");
   const struct
   {
      const char* range;
      const char* value;
      const char* label;
      const char* reads;
   } cases[] = {
       {"0 100", "0.5", "00.05", "0.5"},        {"1000 11000", "0.5", "06.00", "0.5"},
       {"0 100000", "0.125", "12.50", "0.125"}, {"0 20000", "2", "20.00", "1"},
       {"0 20000", "-1", "00.00", "0"},         {"0 20000", "nan", "00.00", "0"},
   };
   for (const auto& c : cases)
   {
      eval((std::string("Bar.timeRange = \"") + c.range + "\"; Bar.setValue(\"" + c.value + "\");").c_str());
      EXPECT_EQ(text(), c.label) << c.range << " " << c.value;
      EXPECT_EQ(eval("return Bar.getValue();"), c.reads) << c.value;
   }
}

TEST_F(GuiTimeBarCtrlTest, ABoundVariableSetsTheValueWithoutTheLabel)
{
   GuiTimeBarCtrl* bar = show("variable = \"$barValue\";");
   Con::writeVariable("$barValue", "0");
   pump();
   EXPECT_FLOAT_EQ(bar->value(), 0.01f);
   Con::writeVariable("$barValue", "0.5");
   pump();
   EXPECT_FLOAT_EQ(bar->value(), 0.5f);
   EXPECT_EQ(text(), "00.00");
   EXPECT_EQ(std::string(Con::readVariable("$barValue")), "0.5");
}

TEST_F(GuiTimeBarCtrlTest, DraggingTheBoxAndClickingTheTrackMoveTheValue)
{
   GuiTimeBarCtrl* bar = show("timeRange = \"1000 11000\"; disableClicking = false;");
   // At 0.55 the box spans 96 to 108 along the bar: (200 x 0.55) - 20 + 6.
   eval("Bar.setValue(0.55);");
   pump();
   EXPECT_FLOAT_EQ(bar->boxOffset(), 96.0f);
   at(100);
   button(SDL_BUTTON_LEFT, true);
   at(106);
   EXPECT_TRUE(bar->isDragging());
   EXPECT_FLOAT_EQ(bar->value(), 0.5f);
   // A drag leaves out the range's minimum.
   EXPECT_EQ(text(), "05.00");
   eval("Bar.setValue(0.9);");
   EXPECT_FLOAT_EQ(bar->value(), 0.5f) << "a drag ignores script values";
   EXPECT_EQ(Con::readIntVariable("$commands", -1), 0);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(Con::readIntVariable("$commands", -1), 1);
   EXPECT_FALSE(bar->isDragging());

   // A click on the track away from the box moves it there and runs the command.
   pump();
   at(50);
   click(SDL_BUTTON_LEFT);
   EXPECT_FLOAT_EQ(bar->value(), 0.22f);
   EXPECT_EQ(text(), "02.20");
   EXPECT_EQ(Con::readIntVariable("$commands", -1), 2);

   // A drag that starts beside the box does nothing until the mouse comes up.
   pump();
   at(150);
   button(SDL_BUTTON_LEFT, true);
   at(160);
   EXPECT_FALSE(bar->isDragging());
   EXPECT_FLOAT_EQ(bar->value(), 0.22f);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_FLOAT_EQ(bar->value(), 0.77f);
   EXPECT_EQ(Con::readIntVariable("$commands", -1), 3);
}

TEST_F(GuiTimeBarCtrlTest, ClickingSwitchedOffChangesNothing)
{
   GuiTimeBarCtrl* bar = show("");
   eval("Bar.setValue(0.5); function Bar::onMouseDown(%this) { $commands += 100; }");
   at(50);
   click(SDL_BUTTON_LEFT);
   EXPECT_FLOAT_EQ(bar->value(), 0.5f);
   EXPECT_EQ(Con::readIntVariable("$commands", -1), 0);
   eval("Bar.disableClicking = false;");
   at(50);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(Con::readIntVariable("$commands", -1), 101);
}

TEST_F(GuiTimeBarCtrlTest, AMissingBoxIsOnePixelAndABarAsWideAsItsBoxGivesZero)
{
   GuiTimeBarCtrl* bar = show("disableClicking = false; extent = \"1 40\";", false);
   EXPECT_EQ(bar->boxSize(), Point2I(1, 1));
   eval("Bar.setValue(0.5);");
   pump();
   at(0);
   click(SDL_BUTTON_LEFT);
   EXPECT_FLOAT_EQ(bar->value(), 0.0f);
}
