// Gamepad list menus and options lists on the null device, driven through the canvas by keys and
// the mouse (gamepad buttons, which need a pad, reach the control's key handler directly): moving
// the selection over disabled rows with wrapping, the change callback, the face buttons' scripts,
// row activation, mouse hits with only x scaled, options stepping with and without wrapping, the
// arrows' click zones, and the profile rules with their messages.

#include "gui/controls/guiGameListOptionsCtrl.h"
#include "support/testPaths.h"

#include "gui/guiBarAtlas.h"
#include "gui/guiInputTestSupport.h"
#include "platform/input/inputEvent.h"

#include <filesystem>
#include <string>
#include <vector>

// Drives the list menu and the options list through script, keys and mouse, then checks the
// selection, the text the callbacks left behind and the console messages. The fixture writes one
// sprite sheet and the profiles before it opens the canvas window; makeMenu and makeOptions then
// build a control under Screen that a test can reach both as a C++ pointer and by name from
// script. Callbacks append words to the script variable $log, so one string comparison shows which
// of them ran, how often and in what order. $log keeps growing until it is cleared, so a test that
// judges a single step has to empty it first.
extern "C" void set_cbGuiGameListMenuCtrl_onChange(void (*callback)(GuiGameListMenuCtrl* control));

namespace
{
// A plain function pointer can't carry state, so the count lives at file scope; the test that
// installs hostChange sets it to 0 first.
S32 gHostChanges = 0;
void hostChange(GuiGameListMenuCtrl*)
{
   gHostChanges++;
}

class GuiGameListMenuTest : public GuiTest::GuiInputFixture
{
protected:
   // The image is written before the profiles that name it, and the canvas window comes last.
   void afterProfiles() override
   {
      // Cells of 20 × 20: rows 0-3, arrows 4-7, icons from 8. Rows are 100 wide, so a control 200 wide
      // scales x by 2; the hit area runs from x 10 to 90 of the row (20 to 180 on the control).
      writeImage("art/menu.png", GuiTest::cellPicture(12, 4, 20, 20));
      // Shared by the three profiles on this sheet, so they differ just in hit area and columns.
      // canKeyFocus belongs here because the tests send keys to the controls through the canvas.
      const std::string look =
          "bitmap = \"art/menu\"; fontType = \"Arial\"; fontSize = 14; rowSize = \"100 20\";"
          "canKeyFocus = true;";
      // NoHitLook leaves out both hit area corners, which is what makes its rows unreachable by
      // mouse. rowPicked takes no argument and finds its menu through $ThisControl, so any row can
      // name it as its script.
      eval(("new GuiGameListMenuProfile(MenuLook) { " + look +
            " hitAreaUpperLeft = \"10 0\"; hitAreaLowerRight = \"90 20\"; };"
            "new GuiGameListMenuProfile(NoHitLook) { " +
            look +
            " };"
            "new GuiGameListOptionsProfile(OptionsLook) { " +
            look +
            " hitAreaUpperLeft = \"10 0\"; hitAreaLowerRight = \"90 20\"; columnSplit = 40; rightPad = 5; };"
            "new GuiControlProfile(PlainLook) { };"
            "new GuiControlProfile(PassiveLook) { modal = false; };"
            "function rowPicked() { $log = $log @ \"picked \" @ $ThisControl.getSelectedRow() @ \" \"; }")
               .c_str());
      makeCanvasWindow();
   }
   /// The menu "Menu" 200 wide with the rows the script adds, shown on the canvas. onChange and the
   /// face buttons write into $log.
   GuiGameListMenuCtrl* makeMenu(const std::string& rows, const char* profile = "MenuLook")
   {
      // The rows go in before the control becomes canvas content, because a menu without rows
      // refuses to wake. The height of 20 fits a single row and grows with the rows added. The
      // triple backslashes are two levels of quoting: C++ leaves \" for the script, which stores a
      // plain quote, so callbackOnA holds $log = $log @ "A "; and then the assignment to $who.
      eval(("$log = \"\";"
            "function Menu::onChange(%this) { $log = $log @ \"change \" @ %this.getSelectedRow() @ \" \"; }"
            "new GuiControl(Screen) { profile = PassiveLook; };"
            "new GuiGameListMenuCtrl(Menu) { profile = " +
            std::string(profile) +
            "; extent = \"200 20\";"
            "   callbackOnA = \"$log = $log @ \\\"A \\\"; $who = $ThisControl;\";"
            "   callbackOnB = \"$log = $log @ \\\"B \\\";\";"
            "   callbackOnX = \"$log = $log @ \\\"X \\\";\";"
            "   callbackOnY = \"$log = $log @ \\\"Y \\\";\"; };" +
            rows + "Screen.add(Menu); Canvas.setContent(Screen);")
               .c_str());
      pump();
      return named<GuiGameListMenuCtrl>("Menu");
   }
   /// The options list "Options" 200 wide; its row functions write the direction and the option.
   GuiGameListOptionsCtrl* makeOptions(const std::string& rows)
   {
      // optionChanged reads the option after the step has been taken, so going right from Low
      // writes "RIGHT Medium ". Options gets no onChange method here, which is why merely moving
      // its selection leaves $log empty.
      eval(("$log = \"\";"
            "function optionChanged(%dir) { $log = $log @ %dir @ \" \" @ $ThisControl.getCurrentOption("
            "$ThisControl.getSelectedRow()) @ \" \"; }"
            "new GuiControl(Screen) { profile = PassiveLook; };"
            "new GuiGameListOptionsCtrl(Options) { profile = OptionsLook; extent = \"200 20\"; };" +
            rows + "Screen.add(Options); Canvas.setContent(Screen);")
               .c_str());
      pump();
      return named<GuiGameListOptionsCtrl>("Options");
   }
   // Takes an expression without its semicolon and hands the value back as text through $result,
   // so a true or false answer from script compares as "1" or "0".
   std::string evalText(const std::string& expression)
   {
      eval(("$result = " + expression + ";").c_str());
      return Con::readVariable("$result");
   }
   std::string log() { return Con::readVariable("$log"); }
   void clearLog() { Con::writeVariable("$log", ""); }
   /// A left click at a point of the control at the canvas's top left; a new click each time.
   void clickAt(S32 x, S32 y)
   {
      Platform::advanceTime(2000);
      moveTo(x, y);
      click(SDL_BUTTON_LEFT);
   }
};

// The enabled flag is the last argument of addRow, so the icon (-1 for none), the pad of 0 and the
// highlight flag must be spelled out to reach it. Row 0 is selected at the start. The disabled row
// has a script too, so running it by mistake would show up as "picked 1" in the log.
const char* const kThreeRowsMiddleOff =
    "Menu.addRow(\"r0\", \"rowPicked\"); Menu.addRow(\"r1\", \"rowPicked\", -1, 0, "
    "true, false); Menu.addRow(\"r2\", \"rowPicked\");";
} // namespace

TEST_F(GuiGameListMenuTest, UpAndDownWrapOverDisabledRowsAndRaiseOnChange)
{
   struct Step
   {
      SDL_Scancode key;
      S32 selected;
   };
   // In the first case DOWN from row 0 passes row 1 and lands on 2, and the next DOWN wraps to 0.
   // In the second, DOWN from row 1 passes 2 and 0, both disabled, and comes back to 1, which
   // still counts as a change.
   struct Case
   {
      const char* what;
      const char* rows;
      // The selection before any key: the first enabled row, or -1 when there is none.
      S32 first;
      std::vector<Step> steps;
      const char* log;
   } cases[] = {
       {"the disabled middle row is skipped both ways",
        kThreeRowsMiddleOff,
        0,
        {{SDL_SCANCODE_DOWN, 2}, {SDL_SCANCODE_DOWN, 0}, {SDL_SCANCODE_UP, 2}, {SDL_SCANCODE_UP, 0}},
        "change 2 change 0 change 2 change 0 "},
       {"a single enabled row stays selected and still raises",
        "Menu.addRow(\"a\", \"\", -1, 0, true, false); Menu.addRow(\"b\", \"\"); Menu.addRow(\"c\", \"\", "
        "-1, 0, "
        "true, false);",
        1,
        {{SDL_SCANCODE_DOWN, 1}, {SDL_SCANCODE_UP, 1}},
        "change 1 change 1 "},
       // Without an enabled row the search ends after one pass and the selection stays empty.
       {"no enabled row",
        "Menu.addRow(\"a\", \"\", -1, 0, true, false); Menu.addRow(\"b\", \"\", -1, 0, true, false);",
        -1,
        {{SDL_SCANCODE_DOWN, -1}, {SDL_SCANCODE_UP, -1}},
        "change -1 change -1 "},
   };
   for (const Case& c : cases)
   {
      GuiGameListMenuCtrl* menu = makeMenu(c.rows);
      ASSERT_NE(menu, nullptr) << c.what;
      EXPECT_EQ(menu->getSelectedRow(), c.first) << c.what;
      for (const Step& step : c.steps)
      {
         tap(step.key);
         EXPECT_EQ(menu->getSelectedRow(), step.selected) << c.what;
      }
      // Compared once after all the steps, so a missing or doubled callback at any step makes the
      // text differ.
      EXPECT_EQ(log(), c.log) << c.what;
      // The canvas gets other content before Screen goes, and the next pass can then use the names
      // Screen and Menu again.
      eval("Canvas.setContent(new GuiControl()); Screen.delete();");
   }
}

// The steps build on each other: each one starts from the selection and enabled rows that the one
// before it left.
TEST_F(GuiGameListMenuTest, SettingTheSelectionAndEnablingRowsRaiseNothing)
{
   GuiGameListMenuCtrl* menu = makeMenu(kThreeRowsMiddleOff);
   eval("Menu.setSelected(1);");
   EXPECT_EQ(menu->getSelectedRow(), 0) << "a disabled row is not taken";
   eval("Menu.setSelected(2);");
   EXPECT_EQ(menu->getSelectedRow(), 2);
   // Row 1 is disabled as well at this point, so row 0 is the one left to take over.
   eval("Menu.setRowEnabled(2, false);");
   EXPECT_EQ(menu->getSelectedRow(), 0) << "disabling the selected row selects the first enabled";
   eval("Menu.setRowEnabled(1, true); Menu.setSelected(-1);");
   EXPECT_EQ(menu->getSelectedRow(), -1);
   // The log was emptied before the rows were added, so this also shows that the automatic
   // selection of the first enabled row raises nothing.
   EXPECT_EQ(log(), "");

   EXPECT_EQ(evalText("Menu.getRowCount()"), "3");
   EXPECT_EQ(evalText("Menu.isRowEnabled(1)"), "1");
   EXPECT_EQ(evalText("Menu.isRowEnabled(2)"), "0");
   // Rows outside the list are tolerated: asking about one gives 0 or an empty label, and the
   // writes to row 9 below change nothing.
   EXPECT_EQ(evalText("Menu.isRowEnabled(7)"), "0");
   eval("Menu.setRowLabel(1, \"one\"); Menu.setRowLabel(9, \"x\"); Menu.setRowEnabled(9, true);");
   EXPECT_EQ(evalText("Menu.getRowLabel(1)"), "one");
   EXPECT_EQ(evalText("Menu.getRowLabel(9)"), "");
}

TEST_F(GuiGameListMenuTest, RowPadsAddToTheHeightExceptOnTheFirstRow)
{
   GuiGameListMenuCtrl* menu =
       makeMenu("Menu.addRow(\"a\", \"\", -1, 10); Menu.addRow(\"b\", \"\", -1, 10);");
   // Both rows ask for a pad of 10 but the first one's is ignored: 20 for row 0, 10 of pad, 20 for
   // row 1. That makes 50 and puts row 1 at y 30 to 49, with y 29 still in the pad.
   EXPECT_EQ(menu->getMinExtent().y, 20 + 20 + 10);
   EXPECT_EQ(menu->getExtent().y, 50) << "the control grows to its rows";
   // The second row's hit area starts a row and its pad below the first.
   EXPECT_EQ(menu->getRowAt(Point2I(50, 29)), -1);
   EXPECT_EQ(menu->getRowAt(Point2I(50, 30)), 1);
   EXPECT_EQ(menu->getRowAt(Point2I(50, 49)), 1);
}

TEST_F(GuiGameListMenuTest, FaceButtonsRunTheirScripts)
{
   GuiGameListMenuCtrl* menu = makeMenu(kThreeRowsMiddleOff);
   struct Case
   {
      SDL_Scancode key;
      const char* log;
   } keys[] = {
       {SDL_SCANCODE_A, "A "},         {SDL_SCANCODE_RETURN, "A "}, {SDL_SCANCODE_SPACE, "A "},
       {SDL_SCANCODE_KP_ENTER, "A "},  {SDL_SCANCODE_B, "B "},      {SDL_SCANCODE_ESCAPE, "B "},
       {SDL_SCANCODE_BACKSPACE, "B "}, {SDL_SCANCODE_DELETE, "B "}, {SDL_SCANCODE_X, "X "},
       {SDL_SCANCODE_Y, "Y "},         {SDL_SCANCODE_C, ""},
   };
   // C stands for a key without a script; its empty entry shows that unrelated keys run none of
   // the four.
   for (const Case& c : keys)
   {
      clearLog();
      tap(c.key);
      EXPECT_EQ(log(), c.log) << SDL_GetScancodeName(c.key);
   }
   // Among the scripts just the one for A writes $who, so the value has survived the B, X and Y
   // presses since.
   EXPECT_EQ(evalText("$who"), std::to_string(menu->getId())) << "$ThisControl is the menu";

   struct PadCase
   {
      U32 button;
      const char* log;
   } pads[] = {{XI_A, "A "}, {XI_START, "A "}, {XI_B, "B "}, {XI_BACK, "B "}, {XI_X, "X "}, {XI_Y, "Y "}};
   for (const PadCase& c : pads)
   {
      clearLog();
      GuiInputEvent event;
      event.keyCode = c.button;
      // The pad code travels in keyCode, as a keyboard code would, and the result must be true so
      // that the button counts as handled.
      EXPECT_TRUE(menu->onPadButtonDown(event));
      EXPECT_EQ(log(), c.log) << c.button;
   }
   // An empty script still takes the key; a script may delete the menu.
   eval("Menu.callbackOnX = \"\"; Menu.callbackOnB = \"Menu.delete();\";");
   GuiInputEvent x;
   x.keyCode = XI_X;
   EXPECT_TRUE(menu->onKeyDown(x));
   // The script deletes the menu while the menu is still handling the key, so the handler must not
   // rely on the object afterwards. From here the menu pointer is dangling; the check goes by name
   // instead.
   tap(SDL_SCANCODE_B);
   EXPECT_EQ(evalText("isObject(Menu)"), "0");
}

TEST_F(GuiGameListMenuTest, MouseHitsScaleOnlyXAndAClickSelectsThenActivates)
{
   GuiGameListMenuCtrl* menu = makeMenu(kThreeRowsMiddleOff);
   // The hit area of 10 to 90 becomes 20 to 180, with the right edge outside: 179 hits and 180
   // misses. In y the rows keep their 20 pixels, so 45 falls in row 2 and 60 is past the end. Row
   // 1 is reported although it is disabled; getRowAt looks at geometry alone.
   struct Case
   {
      Point2I point;
      S32 row;
   } cases[] = {
       {{19, 10}, -1},
       {{20, 10}, 0},
       {{179, 10}, 0},
       {{180, 10}, -1},
       // Unscaled, the hit area would end at x 90 and the rows' pitch would double.
       {{150, 20}, 1},
       {{150, 39}, 1},
       {{150, 45}, 2},
       {{150, 60}, -1},
   };
   for (const Case& c : cases)
      EXPECT_EQ(menu->getRowAt(c.point), c.row) << c.point.x << " " << c.point.y;

   // y 50 is in row 2. The press moves the selection there and raises the change, then the release
   // on the same, now selected row runs its script, hence this order in the log.
   clickAt(100, 50);
   EXPECT_EQ(log(), "change 2 picked 2 ");
   clearLog();
   clickAt(100, 50);
   EXPECT_EQ(log(), "change 2 picked 2 ") << "a press on the selected row moves by 0";
   clearLog();
   clickAt(100, 30);
   // A press on the disabled row moves towards it to the next enabled row; the release is not on it.
   EXPECT_EQ(log(), "change 0 ");
   clearLog();
   // x 5 is left of the hit area, so neither the press nor the release finds a row, although y 10
   // is level with row 0.
   clickAt(5, 10);
   EXPECT_EQ(log(), "");

   // Hovering highlights the row under the pointer until the pointer leaves.
   moveTo(100, 10);
   EXPECT_EQ(menu->getHighlightedRow(), 0);
   // Three rows of 20 end at y 60, so y 70 is below the last one.
   moveTo(100, 70);
   EXPECT_EQ(menu->getHighlightedRow(), -1);
}

TEST_F(GuiGameListMenuTest, WithoutAHitAreaOnlyKeysMoveTheSelection)
{
   GuiGameListMenuCtrl* menu = makeMenu(kThreeRowsMiddleOff, "NoHitLook");
   for (S32 y : {0, 10, 50})
      EXPECT_EQ(menu->getRowAt(Point2I(100, y)), -1);
   // With a hit area this point would be row 2, so the selection staying at 0 shows that the click
   // was ignored.
   clickAt(100, 50);
   EXPECT_EQ(menu->getSelectedRow(), 0);
   tap(SDL_SCANCODE_DOWN);
   EXPECT_EQ(menu->getSelectedRow(), 2);
}

// A control given a profile of the wrong class takes the default profile of its own kind if one
// exists, and otherwise isn't created. An options list needs an options profile; a plain menu
// profile is not enough.
TEST_F(GuiGameListMenuTest, ProfilesOfAnotherClassAreReplacedOrRefused)
{
   struct Case
   {
      const char* what;
      const char* setup;
      const char* control;
      const char* message;
      // The profile the control must end up with, or null when creation has to fail.
      const char* profile;
   } cases[] = {
       {"a menu without the default", "", "new GuiGameListMenuCtrl(Probe) { profile = PlainLook; };",
        "GuiGameListMenuCtrl: Probe can't be created with a profile of type GuiControlProfile. Please create "
        "it with "
        "a profile of type GuiGameListMenuProfile.",
        nullptr},
       {"a menu with the default",
        "new GuiGameListMenuProfile(DefaultListMenuProfile) { bitmap = \"art/menu\"; };",
        "new GuiGameListMenuCtrl(Probe) { profile = PlainLook; };",
        "GuiGameListMenuCtrl: substituted non-GuiGameListMenuProfile in Probe for DefaultListMenuProfile",
        "DefaultListMenuProfile"},
       {"options with a menu profile and no default", "",
        "new GuiGameListOptionsCtrl(Probe) { profile = MenuLook; };",
        "GuiGameListOptionsCtrl: Probe can't be created with a profile of type GuiGameListMenuProfile. "
        "Please create "
        "it with a profile of type GuiGameListOptionsProfile.",
        nullptr},
       {"options with the default",
        "new GuiGameListOptionsProfile(DefaultOptionsMenuProfile) { bitmap = \"art/menu\"; };",
        "new GuiGameListOptionsCtrl(Probe) { profile = MenuLook; };",
        "GuiGameListOptionsCtrl: substituted non-GuiGameListOptionsProfile in Probe for "
        "DefaultOptionsMenuProfile",
        "DefaultOptionsMenuProfile"},
   };
   for (const Case& c : cases)
   {
      eval(c.setup);
      // Starts after the setup script, so messages from making the default profile can't satisfy
      // the check.
      VL2Test::ConsoleCapture console;
      eval(c.control);
      EXPECT_TRUE(console.containsIgnoringCase(c.message)) << c.what;
      GuiControl* probe = named("Probe");
      if (!c.profile)
         EXPECT_EQ(probe, nullptr) << c.what;
      else
      {
         ASSERT_NE(probe, nullptr) << c.what;
         EXPECT_STREQ(probe->getProfile()->getName(), c.profile) << c.what;
      }
      // The defaults must go after each case, or a later "no default" case would find one and
      // substitute it. Probe is deleted before the profile it uses.
      eval("if (isObject(Probe)) Probe.delete(); if (isObject(DefaultListMenuProfile)) "
           "DefaultListMenuProfile.delete(); if (isObject(DefaultOptionsMenuProfile)) "
           "DefaultOptionsMenuProfile.delete();");
   }
}

TEST_F(GuiGameListMenuTest, ProfileAndWakeErrors)
{
   // These mistakes are caught when the profile is created and leave no object behind, so the name
   // Bad is free again for the next case.
   struct Case
   {
      const char* script;
      const char* message;
   } cases[] = {
       {"new GuiGameListMenuProfile(Bad) { };", "GuiGameListMenuProfile: Bad can't be created without a "
                                                "bitmap. Please add a 'Bitmap' property to the object "
                                                "definition."},
       {"new GuiGameListMenuProfile(Bad) { bitmap = \"art/menu\"; rowSize = \"-1 20\"; };",
        "GuiGameListMenuProfile: Bad can't have a negative row width. Please change the row width to be "
        "non-negative."},
       {"new GuiGameListMenuProfile(Bad) { bitmap = \"art/menu\"; rowSize = \"20 -1\"; };",
        "GuiGameListMenuProfile: Bad can't have a negative row height. Please change the row height to be "
        "non-negative."},
   };
   for (const Case& c : cases)
   {
      VL2Test::ConsoleCapture console;
      eval(c.script);
      EXPECT_TRUE(console.containsIgnoringCase(c.message)) << c.script;
      EXPECT_EQ(evalText("isObject(Bad)"), "0") << c.script;
   }

   VL2Test::ConsoleCapture console;
   eval("new GuiGameListMenuCtrl(Rowless) { profile = MenuLook; }; Canvas.setContent(Rowless);");
   pump();
   EXPECT_TRUE(console.contains("GuiGameListMenuCtrl: Rowless can't be woken up without any rows. Please use "
                                "\"addRow\" to add at least one row to the control before pushing it to the "
                                "canvas."));
   // Unlike the bad profiles above, the rowless control is created; it is the waking that is
   // refused.
   EXPECT_FALSE(named<GuiControl>("Rowless")->isAwake());

   // A split outside the hit area is reported and kept inside it when a control wakes.
   eval("new GuiGameListOptionsProfile(Wide) { bitmap = \"art/menu\"; rowSize = \"100 20\";"
        " hitAreaUpperLeft = \"10 0\"; hitAreaLowerRight = \"90 20\"; columnSplit = 95; };"
        "new GuiGameListOptionsCtrl(Split) { profile = Wide; }; Split.addRow(\"a\", \"x\", false, \"\");"
        "Canvas.setContent(Split);");
   EXPECT_TRUE(
       console.contains("GuiGameListOptionsProfile: You can't create Wide with a ColumnSplit outside the "
                        "hit area. You set the split to 95. Please change the ColumnSplit to be in the "
                        "range [10, 90]."));
   // The corrected value is written back to the profile itself: 95 is past the right edge at 90,
   // so script now reads 90.
   EXPECT_EQ(evalText("Wide.columnSplit"), "90");
}

TEST_F(GuiGameListMenuTest, OptionsStepWithAndWithoutWrapping)
{
   GuiGameListOptionsCtrl* options =
       makeOptions("Options.addRow(\"Quality\", \"Low\tMedium\tHigh\", false, \"optionChanged\");"
                   "Options.addRow(\"Shadows\", \"Low\tMedium\tHigh\", true, \"optionChanged\");");
   struct Step
   {
      SDL_Scancode key;
      const char* log;
   };
   // Row 0 starts at Low, can't pass High, and ends on Medium. DOWN then moves to row 1, whose own
   // option is still Low, so LEFT wraps to High and two steps right pass Low and reach Medium.
   const Step steps[] = {
       {SDL_SCANCODE_RIGHT, "RIGHT Medium "}, {SDL_SCANCODE_RIGHT, "RIGHT High "},
       {SDL_SCANCODE_RIGHT, "RIGHT High "}, // at the end without wrapping: still called
       {SDL_SCANCODE_LEFT, "LEFT Medium "},   {SDL_SCANCODE_DOWN, ""},
       {SDL_SCANCODE_LEFT, "LEFT High "}, // wrapping past the start
       {SDL_SCANCODE_RIGHT, "RIGHT Low "},    {SDL_SCANCODE_RIGHT, "RIGHT Medium "},
   };
   for (const Step& step : steps)
   {
      clearLog();
      tap(step.key);
      EXPECT_EQ(log(), step.log) << SDL_GetScancodeName(step.key);
   }
   GuiInputEvent pad;
   clearLog();
   // Row 1 was left on Medium, so one step left gives Low; the pad's handler takes the same path
   // as the key.
   EXPECT_TRUE(options->onPadLeft(pad));
   EXPECT_EQ(log(), "LEFT Low ");
   // Row 0 still has the option it was left on, since each row keeps its own.
   EXPECT_EQ(evalText("Options.getCurrentOption(0)"), "Medium");
   EXPECT_EQ(evalText("Options.getCurrentOption(5)"), "");
}

TEST_F(GuiGameListMenuTest, OptionListsAreReplacedAndChosenByText)
{
   GuiGameListOptionsCtrl* options =
       makeOptions("Options.addRow(\"Quality\", \"Low\tMedium\tHigh\", false, \"\");"
                   "Options.addRow(\"Empty\", \"\", false, \"\");");
   EXPECT_EQ(evalText("Options.selectOption(0, \"High\")"), "1");
   // The text must match in case too. A failed choice returns 0 and leaves High selected, as the
   // read below shows.
   EXPECT_EQ(evalText("Options.selectOption(0, \"high\")"), "0");
   EXPECT_EQ(evalText("Options.selectOption(0, \"Ultra\")"), "0");
   EXPECT_EQ(evalText("Options.getCurrentOption(0)"), "High");
   // Option index 2 no longer exists in a list of two, so the selection moves back to the last
   // one, index 1.
   eval("Options.setOptions(0, \"Off\tOn\");");
   EXPECT_EQ(evalText("Options.getCurrentOption(0)"), "On") << "the third option was selected";
   EXPECT_EQ(evalText("Options.selectOption(7, \"On\")"), "0");

   // A row without options is disabled and stays so, without a selected option.
   EXPECT_EQ(evalText("Options.isRowEnabled(1)"), "0");
   EXPECT_EQ(evalText("Options.getCurrentOption(1)"), "");
   // Row 1 was added without options. Giving it some later neither enables it nor selects one, so
   // selectedOption stays at -1 and the current option reads as empty.
   eval("Options.setOptions(1, \"a\tb\");");
   EXPECT_EQ(evalText("Options.isRowEnabled(1)"), "0");
   EXPECT_EQ(options->optionsRow(1)->selectedOption, -1);
   EXPECT_EQ(evalText("Options.getCurrentOption(1)"), "");
   // The reverse way: emptying a list that had a selection drops it to -1.
   eval("Options.setOptions(0, \"\");");
   EXPECT_EQ(options->optionsRow(0)->selectedOption, -1);
   EXPECT_EQ(evalText("Options.getCurrentOption(0)"), "");
}

TEST_F(GuiGameListMenuTest, OnlyTheArrowsOfTheSelectedRowTakeClicks)
{
   GuiGameListOptionsCtrl* options =
       makeOptions("Options.addRow(\"Quality\", \"Low\tMedium\tHigh\", true, \"optionChanged\");"
                   "Options.addRow(\"Detail\", \"Low\tMedium\tHigh\", true, \"optionChanged\");");
   // Scale 2: the left arrow spans x 80 to 100 (the split of 40, 20 wide) and the right arrow ends at
   // (90 - 5) × 2 = 170.
   struct Case
   {
      S32 x;
      const char* log;
   } cases[] = {
       {79, ""},  {80, "LEFT High "},   {100, "LEFT Medium "}, {101, ""},
       {149, ""}, {150, "RIGHT High "}, {170, "RIGHT Low "},   {171, ""},
   };
   // The clicks add up, so the order of the cases matters: from Low, LEFT wraps to High, then to
   // Medium, RIGHT goes to High and then wraps to Low. Both edge pixels of an arrow count, and the
   // arrows stay 20 wide although x is scaled by 2.
   for (const Case& c : cases)
   {
      clearLog();
      clickAt(c.x, 10);
      EXPECT_EQ(log(), c.log) << c.x;
   }
   // A press on the other row's arrow only selects that row; the mouse never activates a row.
   clearLog();
   clickAt(85, 30);
   EXPECT_EQ(options->getSelectedRow(), 1);
   EXPECT_EQ(log(), "");
   // Row 1 is selected now, so the same click steps its option, wrapping from Low to High.
   clickAt(85, 30);
   EXPECT_EQ(log(), "LEFT High ");
}

TEST_F(GuiGameListMenuTest, TheGamesDefaultProfilesStandInForOthers)
{
   // The copy below needs its parent folder to exist, and the images have to be in place before
   // the profile script runs.
   std::filesystem::create_directories(gameFile("core"));
   std::filesystem::copy(VL2Test::sourcePath("/game/core/art"), gameFile("core/art"),
                         std::filesystem::copy_options::recursive);
   // Capturing starts before the script, so a profile that failed to find its bitmap would show in
   // the check further down.
   VL2Test::ConsoleCapture console;
   eval(("exec(\"" + VL2Test::sourcePath("/game/core/scripts/guiProfiles.cs") + "\");").c_str());
   eval("new GuiControl(Screen) { profile = PassiveLook; };"
        "new GuiGameListMenuCtrl(Menu) { profile = PlainLook; extent = \"400 20\"; };"
        "new GuiGameListOptionsCtrl(Options) { profile = MenuLook; position = \"0 200\"; extent = \"400 "
        "20\"; };"
        "Screen.add(Menu); Screen.add(Options);"
        "Menu.addRow(\"Play\", \"\"); Menu.addRow(\"Quit\", \"\");"
        "Options.addRow(\"Quality\", \"Low\tHigh\", false, \"\");"
        "Canvas.setContent(Screen);");
   pump();
   GuiGameListMenuCtrl* menu = named<GuiGameListMenuCtrl>("Menu");
   GuiGameListOptionsCtrl* options = named<GuiGameListOptionsCtrl>("Options");
   ASSERT_NE(menu, nullptr);
   ASSERT_NE(options, nullptr);
   EXPECT_STREQ(menu->getProfile()->getName(), "DefaultListMenuProfile");
   EXPECT_STREQ(options->getProfile()->getName(), "DefaultOptionsMenuProfile");
   EXPECT_TRUE(menu->isAwake());
   EXPECT_TRUE(options->isAwake());
   EXPECT_FALSE(console.contains("can't be created without a bitmap"));

   // Four rows of 200 × 32 and four arrows of 16 × 16; the rows take the control's height.
   GuiControlProfile* look = menu->getProfile();
   // Stops the test here if the sheet has too few cells, since the loops below index up to 7.
   ASSERT_GE(look->bitmapArrayCount(), 8u);
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(look->bitmapArrayRect(i).extent, Point2I(200, 32)) << i;
   for (U32 i = 4; i < 8; i++)
      EXPECT_EQ(look->bitmapArrayRect(i).extent, Point2I(16, 16)) << i;
   // Two rows of 32, although the script asked for a height of 20.
   EXPECT_EQ(menu->getExtent().y, 64);
   // The options profile takes the menu profile's look and adds its columns.
   EXPECT_EQ(options->getProfile()->bitmapArrayRect(4).extent, Point2I(16, 16));
   EXPECT_EQ(evalText("DefaultOptionsMenuProfile.columnSplit SPC DefaultOptionsMenuProfile.rowSize"),
             "100 200 32");
   // Twice the row width: the hit area (10 to 190) doubles in x only.
   EXPECT_EQ(menu->getRowAt(Point2I(379, 40)), 1);
   EXPECT_EQ(menu->getRowAt(Point2I(381, 40)), -1);
}

TEST_F(GuiGameListMenuTest, AHostsChangeFunctionRunsInPlaceOfTheScriptMethod)
{
   GuiGameListMenuCtrl* menu = makeMenu(kThreeRowsMiddleOff);
   gHostChanges = 0;
   // The setter names no control, so the function applies to menus in general and has to be
   // cleared again, or it would also take the changes of later tests.
   set_cbGuiGameListMenuCtrl_onChange(hostChange);
   tap(SDL_SCANCODE_DOWN);
   set_cbGuiGameListMenuCtrl_onChange(nullptr);
   EXPECT_EQ(gHostChanges, 1);
   EXPECT_EQ(log(), "");
   EXPECT_EQ(menu->getSelectedRow(), 2);
   // With the host function gone the script method is called again; DOWN from row 2 wraps to 0.
   tap(SDL_SCANCODE_DOWN);
   EXPECT_EQ(log(), "change 0 ");
}
