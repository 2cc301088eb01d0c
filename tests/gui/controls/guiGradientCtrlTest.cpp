// Colour pickers and gradient editors on the null device, driven through the canvas: the picker's
// defaults and selector clamps, its value, the commands of a drag (active or not), the dropper; the
// gradient's default box and stops, getColor's answers, swatches dragged within the box and re-sorted,
// right-clicks that never remove the last stop, and the double click's colour dialog call.

#include "gui/controls/guiGradientCtrl.h"
#include "gui/controls/guiColorPickerCtrl.h"

#include "gui/guiInputTestSupport.h"

#include <string>

namespace
{
class GuiPickerTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(PassiveProfile) { modal = false; };"
           "new GuiControlProfile(PickerProfile) { border = 0; };"
           "$alt = 0; $cmd = 0;");
      makeCanvasWindow();
   }
   void show(const std::string& controls)
   {
      eval(("new GuiControl(Screen) { profile = PassiveProfile; extent = \"640 480\"; " + controls +
            " }; Canvas.setContent(Screen);")
               .c_str());
      pump();
   }
   void dropScreen()
   {
      eval("Canvas.setContent(\"\"); if (isObject(Screen)) Screen.delete();");
      pump();
   }
   /// The canvas point of a swatch's centre.
   static Point2I centreOf(GuiControl* control)
   {
      return control->getParent()->toGlobalPoint(control->getPosition()) + Point2I(7, 7);
   }
};
} // namespace

TEST_F(GuiPickerTest, ANewPickerIsAMagentaPaletteOf140By30)
{
   show("new GuiColorPickerCtrl(Picker) { profile = PickerProfile; };");
   GuiColorPickerCtrl* picker = named<GuiColorPickerCtrl>("Picker");
   ASSERT_NE(picker, nullptr);
   EXPECT_EQ(picker->getExtent(), Point2I(140, 30));
   EXPECT_TRUE(picker->isActive());
   EXPECT_EQ(eval("return Picker.displayMode;"), "Pallete");
   EXPECT_EQ(eval("return Picker.getValue();"), "1.000000 0.000000 1.000000 1.000000");
   eval("Picker.setValue(\"0.25 0.5 0.75 1\");");
   EXPECT_EQ(eval("return Picker.getValue();"), "0.250000 0.500000 0.750000 1.000000");
   // Channels the text leaves out keep their colour.
   eval("Picker.setValue(\"1\");");
   EXPECT_EQ(eval("return Picker.getValue();"), "1.000000 0.500000 0.750000 1.000000");
}

TEST_F(GuiPickerTest, TheSelectorIsClampedToThePickerAreaOfTheMode)
{
   struct Case
   {
      const char* mode;
      const char* set;
      const char* stored;
   } cases[] = {
       {"HorizColor", "500 500", "137 28"}, {"Dropper", "500 500", "139 29"}, {"HorizColor", "-5 3", "1 3"},
       {"Dropper", "-5 3", "0 3"},          {"BlendColor", "40 12", "40 12"},
   };
   for (const Case& c : cases)
   {
      show(std::string("new GuiColorPickerCtrl(Picker) { profile = PickerProfile; displayMode = \"") +
           c.mode + "\"; };");
      eval((std::string("Picker.setSelectorPos(\"") + c.set + "\");").c_str());
      EXPECT_EQ(eval("return Picker.getSelectorPos();"), c.stored) << c.mode << " " << c.set;
      // A frame on a device that cannot read pixels keeps the colour picked before.
      pump();
      EXPECT_EQ(named<GuiColorPickerCtrl>("Picker")->pickColor(), ColorF(0.0f, 0.0f, 0.0f, 1.0f));
      dropScreen();
   }
}

TEST_F(GuiPickerTest, APressMovesTheSelectorAndEveryDragRunsTheAltCommand)
{
   show("new GuiColorPickerCtrl(Picker) { profile = PickerProfile; position = \"10 10\"; "
        "displayMode = \"BlendColor\"; command = \"$cmd++;\"; altCommand = \"$alt++;\"; };");
   moveTo(50, 20);
   button(SDL_BUTTON_LEFT, true);
   EXPECT_EQ(eval("return Picker.getSelectorPos();"), "40 10");
   EXPECT_EQ(eval("return $cmd;"), "1");
   moveTo(60, 22);
   const S32 afterOne = Con::readIntVariable("$alt", 0);
   EXPECT_GE(afterOne, 1);
   moveTo(70, 24);
   EXPECT_EQ(eval("return Picker.getSelectorPos();"), "60 14");
   EXPECT_GT(Con::readIntVariable("$alt", 0), afterOne);
   button(SDL_BUTTON_LEFT, false);
   // An inactive picker keeps its selector, yet every drag over it still runs the altCommand.
   eval("Picker.setActive(false); $cmd = 0; $alt = 0;");
   moveTo(40, 20);
   button(SDL_BUTTON_LEFT, true);
   moveTo(45, 21);
   moveTo(50, 22);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(eval("return Picker.getSelectorPos();"), "60 14");
   EXPECT_EQ(eval("return $cmd;"), "0");
   EXPECT_GE(Con::readIntVariable("$alt", 0), 2);
   eval("Picker.setActive(true);");
   // The value of a blend square is the picked colour, while setting it changes the base colour.
   eval("Picker.setValue(\"0 1 0 1\");");
   EXPECT_EQ(named<GuiColorPickerCtrl>("Picker")->baseColor(), ColorF(0.0f, 1.0f, 0.0f, 1.0f));
   EXPECT_EQ(eval("return Picker.getValue();"), "0.000000 0.000000 0.000000 1.000000");
}

TEST_F(GuiPickerTest, APickerThatActsOnEachPickRunsNoAltCommandWhileDragged)
{
   show(
       "new GuiColorPickerCtrl(Picker) { profile = PickerProfile; position = \"10 10\"; actionOnMove = true; "
       "displayMode = \"BlendColor\"; command = \"$cmd++;\"; altCommand = \"$alt++;\"; };");
   eval("$cmd = 0; $alt = 0;");
   moveTo(50, 20);
   button(SDL_BUTTON_LEFT, true);
   moveTo(60, 22);
   moveTo(70, 24);
   EXPECT_EQ(eval("return Picker.getSelectorPos();"), "60 14");
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(eval("return $cmd;"), "1");
   EXPECT_EQ(eval("return $alt;"), "0");
}

TEST_F(GuiPickerTest, ADropperFollowsTheMouseAndActsWhenTheButtonComesUp)
{
   show("new GuiColorPickerCtrl(Picker) { profile = PickerProfile; position = \"10 10\"; "
        "displayMode = \"Dropper\"; command = \"$cmd++;\"; altCommand = \"$alt++;\"; };");
   eval("$cmd = 0; $alt = 0;");
   // No button: the selector follows the mouse over the whole control.
   moveTo(30, 15);
   EXPECT_EQ(eval("return Picker.getSelectorPos();"), "20 5");
   // A press is no action of its own; the release picks.
   button(SDL_BUTTON_LEFT, true);
   EXPECT_EQ(eval("return $cmd;"), "0");
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(eval("return $alt;"), "1");
   // An inactive dropper stays where it is.
   eval("Picker.setActive(false);");
   moveTo(40, 20);
   EXPECT_EQ(eval("return Picker.getSelectorPos();"), "20 5");
}

TEST_F(GuiPickerTest, ANewGradientHasItsDefaultBoxAndStops)
{
   show("new GuiGradientCtrl(Gradient) { profile = PickerProfile; };");
   GuiGradientCtrl* gradient = named<GuiGradientCtrl>("Gradient");
   ASSERT_NE(gradient, nullptr);
   EXPECT_EQ(gradient->rangeBoxMin(), Point2I(7, 0));
   EXPECT_EQ(gradient->rangeBoxMax(), Point2I(133, 23));
   ASSERT_EQ(gradient->colorRange().size(), 1u);
   EXPECT_EQ(gradient->colorRange()[0].pos, 0);
   ASSERT_EQ(gradient->alphaRange().size(), 2u);
   EXPECT_EQ(gradient->alphaRange()[0].pos, 0);
   EXPECT_EQ(gradient->alphaRange()[1].pos, 126);
   // Only the colour list has swatches, the one at (0, 16).
   ASSERT_EQ(gradient->size(), 1u);
   GuiControl* swatch = gradient->childAt(0);
   EXPECT_EQ(swatch->getPosition(), Point2I(0, 16));
   EXPECT_EQ(swatch->getExtent(), Point2I(14, 14));
   EXPECT_EQ(eval("return Gradient.getColorCount();"), "1");
   EXPECT_EQ(eval("return Gradient.getColor(0);"), "1.000000 0.000000 0.000000 1.000000");
   EXPECT_EQ(eval("return Gradient.getColor(1);"), "1.000000 1.000000 1.000000 1.000000");
   EXPECT_EQ(eval("return Gradient.getColor(-1);"), "1.000000 1.000000 1.000000 1.000000");
   dropScreen();
   show("new GuiGradientCtrl(Gradient) { profile = PickerProfile; displayMode = \"HorizAlpha\"; };");
   EXPECT_EQ(eval("return Gradient.getColorCount();"), "0");
   EXPECT_EQ(named<GuiGradientCtrl>("Gradient")->size(), 2u);
}

TEST_F(GuiPickerTest, ClicksAddStopsInsideTheBoxOnly)
{
   show("new GuiGradientCtrl(Gradient) { profile = PickerProfile; position = \"20 20\"; };");
   GuiGradientCtrl* gradient = named<GuiGradientCtrl>("Gradient");
   // Local x 130: x + 7 is right of the box (x 7 .. 133 in the control).
   moveTo(20 + 130, 25);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(gradient->getColorCount(), 1);
   moveTo(20 + 70, 25);
   click(SDL_BUTTON_LEFT);
   ASSERT_EQ(gradient->getColorCount(), 2);
   EXPECT_EQ(gradient->colorRange()[1].pos, 63);
   // The null device reads no pixels: the new stop starts black.
   EXPECT_EQ(eval("return Gradient.getColor(1);"), "0.000000 0.000000 0.000000 1.000000");
}

TEST_F(GuiPickerTest, DraggedSwatchesStayInTheBoxAndKeepTheListSorted)
{
   show("new GuiGradientCtrl(Gradient) { profile = PickerProfile; position = \"20 20\"; };");
   GuiGradientCtrl* gradient = named<GuiGradientCtrl>("Gradient");
   gradient->addColorRange(Point2I(57, 5), ColorF(0.0f, 0.0f, 1.0f, 1.0f));
   ASSERT_EQ(gradient->getColorCount(), 2);
   GuiControl* red = gradient->colorRange()[0].swatch;
   ASSERT_NE(red, nullptr);
   // Drag the red swatch (x 0) past the blue one (x 50): the order swaps.
   const Point2I start = centreOf(red);
   moveTo(start.x, start.y);
   button(SDL_BUTTON_LEFT, true);
   moveTo(start.x + 80, start.y);
   EXPECT_EQ(red->getPosition(), Point2I(80, 16));
   EXPECT_EQ(eval("return Gradient.getColor(0);"), "0.000000 0.000000 1.000000 1.000000");
   EXPECT_EQ(eval("return Gradient.getColor(1);"), "1.000000 0.000000 0.000000 1.000000");
   // Beyond the box's right end the swatch stays where it was.
   moveTo(start.x + 200, start.y);
   EXPECT_EQ(red->getPosition(), Point2I(80, 16));
   button(SDL_BUTTON_LEFT, false);
}

TEST_F(GuiPickerTest, RightClicksRemoveStopsButNeverTheLast)
{
   show("new GuiGradientCtrl(Gradient) { profile = PickerProfile; position = \"20 20\"; };");
   GuiGradientCtrl* gradient = named<GuiGradientCtrl>("Gradient");
   GuiControl* only = gradient->colorRange()[0].swatch;
   const Point2I at = centreOf(only);
   moveTo(at.x, at.y);
   click(SDL_BUTTON_RIGHT);
   pump();
   EXPECT_EQ(gradient->getColorCount(), 1);
   EXPECT_EQ(gradient->size(), 1u);
   gradient->addColorRange(Point2I(77, 5), ColorF(0.0f, 1.0f, 0.0f, 1.0f));
   ASSERT_EQ(gradient->getColorCount(), 2);
   click(SDL_BUTTON_RIGHT);
   EXPECT_EQ(gradient->getColorCount(), 1);
   EXPECT_EQ(eval("return Gradient.getColor(0);"), "0.000000 1.000000 0.000000 1.000000");
   // The swatch goes a sim millisecond later.
   Sim::advanceTime(2);
   pump();
   EXPECT_EQ(gradient->size(), 1u);
   click(SDL_BUTTON_RIGHT);
   EXPECT_EQ(gradient->getColorCount(), 1);
}

TEST_F(GuiPickerTest, ADoubleClickOnASwatchCallsTheColourDialogWithItsSetter)
{
   eval("function getColorF(%color, %callback) { $dialogColor = %color; $dialogCallback = %callback; }");
   show("new GuiGradientCtrl(Gradient) { profile = PickerProfile; position = \"20 20\"; };");
   GuiGradientCtrl* gradient = named<GuiGradientCtrl>("Gradient");
   GuiControl* swatch = gradient->colorRange()[0].swatch;
   const Point2I at = centreOf(swatch);
   moveTo(at.x, at.y);
   button(SDL_BUTTON_LEFT, true, 1);
   button(SDL_BUTTON_LEFT, false, 1);
   button(SDL_BUTTON_LEFT, true, 2);
   button(SDL_BUTTON_LEFT, false, 2);
   EXPECT_EQ(eval("return $dialogColor;"), "1 0 0 1");
   EXPECT_EQ(eval("return $dialogCallback;"), std::string(swatch->getIdString()) + ".setColor");
   // The dialog's answer through the setter changes the stop.
   eval("eval($dialogCallback @ \"(\\\"0 0 1 1\\\");\");");
   EXPECT_EQ(eval("return Gradient.getColor(0);"), "0.000000 0.000000 1.000000 1.000000");
}

TEST_F(GuiPickerTest, ADialogThatDeletesTheGradientOnADoubleClickEndsTheClickSafely)
{
   struct Case
   {
      const char* what;
      const char* dialog;
   } cases[] = {
       {"the gradient", "function getColorF(%color, %callback) { Gradient.delete(); }"},
       {"the swatch",
        "function getColorF(%color, %callback) { eval(getWord(strreplace(%callback, \".\", \" \"), "
        "0) @ \".delete();\"); }"},
       {"the screen", "function getColorF(%color, %callback) { Canvas.setContent(\"\"); Screen.delete(); }"},
   };
   for (const Case& c : cases)
   {
      eval(c.dialog);
      show("new GuiGradientCtrl(Gradient) { profile = PickerProfile; position = \"20 20\"; };");
      GuiControl* swatch = named<GuiGradientCtrl>("Gradient")->colorRange()[0].swatch;
      const Point2I at = centreOf(swatch);
      moveTo(at.x, at.y);
      button(SDL_BUTTON_LEFT, true, 1);
      button(SDL_BUTTON_LEFT, false, 1);
      button(SDL_BUTTON_LEFT, true, 2);
      button(SDL_BUTTON_LEFT, false, 2);
      pump();
      if (named<GuiGradientCtrl>("Gradient") != nullptr)
      {
         // The swatch went: the stop keeps its stored colour and is drawn without it.
         EXPECT_EQ(eval("return Gradient.getColor(0);"), "1.000000 0.000000 0.000000 1.000000") << c.what;
         pump();
      }
      dropScreen();
   }
}

// An editor's change of the display mode, and the undo of it, each show the swatches of the new
// mode: the gradient notes the mode before every write.
TEST_F(GuiPickerTest, EditingTheDisplayModeBackAndForthRebuildsTheSwatchesEachTime)
{
   show("new GuiGradientCtrl(Gradient) { profile = PickerProfile; };");
   GuiGradientCtrl* gradient = named<GuiGradientCtrl>("Gradient");
   ASSERT_NE(gradient, nullptr);
   ASSERT_EQ(gradient->size(), 1u);
   eval("$edit = new InspectorFieldUndoAction() { objectId = Gradient.getId(); fieldName = displayMode;"
        " fieldValue = \"HorizAlpha\"; };");
   const struct
   {
      const char* step;
      const char* mode;
      U32 swatches;
   } steps[] = {
       {"$edit.undo();", "HorizAlpha", 2},
       {"$edit.redo();", "HorizColor", 1},
       {"$edit.undo();", "HorizAlpha", 2},
   };
   for (const auto& s : steps)
   {
      SCOPED_TRACE(s.mode);
      eval(s.step);
      EXPECT_EQ(eval("return Gradient.displayMode;"), s.mode);
      EXPECT_EQ(gradient->size(), s.swatches);
   }
   eval("$edit.delete();");
   dropScreen();
}
