// Colour pickers on the null device: a new picker's size, mode and value, the selector held inside
// the picking area of each mode, the value read from the base or the picked colour, and which mouse
// events run the command and the altCommand.

#include "gui/controls/guiColorPickerCtrl.h"

#include "gui/guiInputTestSupport.h"

#include <string>

namespace
{
class GuiColorPickerTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(PassiveProfile) { modal = false; };"
           "new GuiControlProfile(PickerProfile) { border = 0; };"
           "$cmd = 0; $alt = 0;");
      makeCanvasWindow();
   }
   /// The picker "Picker" at (10, 10), 140 by 30, with 'fields' in its body.
   GuiColorPickerCtrl* makePicker(const std::string& fields)
   {
      eval(("new GuiControl(Screen) { profile = PassiveProfile; new GuiColorPickerCtrl(Picker) { "
            "position = \"10 10\"; profile = PickerProfile; command = \"$cmd++;\"; "
            "altCommand = \"$alt++;\"; " +
            fields + " }; }; Canvas.setContent(Screen);")
               .c_str());
      pump();
      return named<GuiColorPickerCtrl>("Picker");
   }
   void dropScreen()
   {
      eval("Canvas.setContent(\"\"); if (isObject(Screen)) Screen.delete();");
      pump();
   }
   S32 counter(const char* name) { return Con::readIntVariable(name, -1); }
};
} // namespace

TEST_F(GuiColorPickerTest, ANewPickerIsAnActiveMagentaPalette)
{
   eval("new GuiColorPickerCtrl(Fresh);");
   EXPECT_EQ(eval("return Fresh.extent;"), "140 30");
   EXPECT_EQ(eval("return Fresh.isActive();"), "1");
   EXPECT_EQ(eval("return Fresh.displayMode;"), "Pallete");
   EXPECT_EQ(eval("return Fresh.getValue();"), "1.000000 0.000000 1.000000 1.000000");
   EXPECT_EQ(eval("return Fresh.selectorGap SPC Fresh.showReticle SPC Fresh.actionOnMove;"), "1 1 0");
   EXPECT_EQ(eval("return Fresh.getSelectorPos();"), "0 0");
   eval("Fresh.delete();");
}

TEST_F(GuiColorPickerTest, TheSelectorStaysInsideThePickingArea)
{
   struct Case
   {
      const char* mode;
      const char* to;
      const char* stored;
   } cases[] = {
       {"HorizColor", "500 500", "137 28"},
       {"Dropper", "500 500", "139 29"},
       {"HorizColor", "-5 3", "1 3"},
       {"Dropper", "-5 3", "0 3"},
       {"BlendColor", "40 12", "40 12"},
       // The last place inside is width - 3 by height - 2 from the corner (1, 1).
       {"VertAlpha", "137 28", "137 28"},
       {"VertAlpha", "138 29", "137 28"},
       {"Dropper", "0 0", "0 0"},
       {"Pallete", "0 0", "1 1"},
   };
   for (const Case& c : cases)
   {
      eval((std::string("new GuiColorPickerCtrl(Fresh) { displayMode = \"") + c.mode + "\"; };").c_str());
      eval((std::string("Fresh.setSelectorPos(\"") + c.to + "\");").c_str());
      EXPECT_EQ(eval("return Fresh.getSelectorPos();"), c.stored) << c.mode << " " << c.to;
      eval("Fresh.delete();");
   }
}

TEST_F(GuiColorPickerTest, TheValueIsTheBaseColourOnlyForAPalette)
{
   eval("new GuiColorPickerCtrl(Fresh) { displayMode = \"BlendColor\"; pickColor = \"0.25 0.5 0.75 1\"; };");
   EXPECT_EQ(eval("return Fresh.getValue();"), "0.250000 0.500000 0.750000 1.000000");
   // Setting the value changes the base colour, whatever the mode.
   eval("Fresh.setValue(\"0 1 0 0.5\");");
   EXPECT_EQ(eval("return Fresh.baseColor;"), "0 1 0 0.5");
   EXPECT_EQ(eval("return Fresh.getValue();"), "0.250000 0.500000 0.750000 1.000000");
   eval("Fresh.displayMode = \"Pallete\";");
   EXPECT_EQ(eval("return Fresh.getValue();"), "0.000000 1.000000 0.000000 0.500000");
   eval("Fresh.delete();");
}

TEST_F(GuiColorPickerTest, MouseEventsMoveTheSelectorAndRunTheCommands)
{
   struct Case
   {
      const char* what;
      const char* fields;
      const char* afterDown; // selector after the press at canvas (40, 20)
      const char* afterDrag; // selector after the drag to (60, 25)
      S32 cmdAfterDown;
      bool altOnDrag;
      S32 altOnUp;
   } cases[] = {
       {"hue strip", "displayMode = \"HorizColor\";", "30 10", "50 15", 1, true, 0},
       // A palette runs its action but leaves the selector where it was.
       {"palette", "", "0 0", "0 0", 1, true, 0},
       // With actionOnMove a drag runs no altCommand.
       {"action on move", "displayMode = \"BlendColor\"; actionOnMove = true;", "30 10", "50 15", 1, false,
        0},
       // A dropper ignores the press, follows the mouse and runs the altCommand on release.
       {"dropper", "displayMode = \"Dropper\";", "30 10", "50 15", 0, true, 1},
       // An inactive picker neither moves nor runs its action, but a drag still runs the altCommand.
       {"inactive", "displayMode = \"HorizColor\"; active = false;", "0 0", "0 0", 0, true, 0},
   };
   for (const Case& c : cases)
   {
      eval("$cmd = 0; $alt = 0;");
      GuiColorPickerCtrl* picker = makePicker(c.fields);
      ASSERT_NE(picker, nullptr) << c.what;
      moveTo(40, 20);
      button(SDL_BUTTON_LEFT, true);
      EXPECT_EQ(eval("return Picker.getSelectorPos();"), c.afterDown) << c.what;
      EXPECT_EQ(counter("$cmd"), c.cmdAfterDown) << c.what;
      moveTo(60, 25);
      EXPECT_EQ(eval("return Picker.getSelectorPos();"), c.afterDrag) << c.what;
      // A move may bring more than one drag event: each runs the altCommand.
      if (c.altOnDrag)
         EXPECT_GE(counter("$alt"), 1) << c.what;
      else
         EXPECT_EQ(counter("$alt"), 0) << c.what;
      const S32 altBeforeUp = counter("$alt");
      button(SDL_BUTTON_LEFT, false);
      EXPECT_EQ(counter("$alt") - altBeforeUp, c.altOnUp) << c.what;
      dropScreen();
   }
}
