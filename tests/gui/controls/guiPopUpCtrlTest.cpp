// Drop-down menus, plain and extended, driven through the canvas on the null device and through
// script: entries with colour boxes and ids, the notifications of each kind, sorting, where the
// open list goes near each canvas edge and how wide it gets, closing by row, Escape, Return and a
// press beside the list, and scripts that delete the menu or the canvas content while it closes.

#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiPopUpCtrlEx.h"

#include "gfx/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiInputTestSupport.h"

#include <string>

namespace
{
// Tests build one object tree, "Screen" holding "Menu", through makeMenu, act on it by script or
// by canvas input, and read what the menu reported out of the script variable $log. The names are
// fixed, so a test that builds several menus calls dropScreen before the next makeMenu.
class GuiPopUpTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      // The menus built below use MenuProfile. The expected list rectangles and the click heights
      // in later tests, with rows of 16 pixels and a border of 1, hold for this profile, so a
      // change of its font or border means working them out again.
      eval(
          "new GuiControlProfile(PassiveProfile) { modal = false; };"
          "new GuiControlProfile(MenuProfile) { canKeyFocus = true; fontType = \"Arial\"; fontSize = 14; };");
      makeCanvasWindow();
   }
   /// The menu "Menu" of a class at a place on a screen, with the entries given as script; its
   /// callbacks and command write into $log.
   GuiPopUpMenuBase* makeMenu(const std::string& className, const std::string& place,
                              const std::string& entries, const std::string& fields = "")
   {
      // The order inside this script matters. $log is emptied and the callbacks are defined before
      // the menu exists, and 'entries' runs last, when Menu is already on the canvas, so it may
      // hold other statements too, such as setSelected or further callbacks. 'fields' stands after
      // the default command, so a command given there replaces the logging one.
      eval(("$log = \"\";"
            "function Menu::onSelect(%this, %id, %text) { $log = $log @ \"sel \" @ %id @ \":\" @ %text @ \" "
            "\"; }"
            "function Menu::onCancel(%this) { $log = $log @ \"cancel \"; }"
            "new GuiControl(Screen) { profile = PassiveProfile;"
            "   new " +
            className + "(Menu) { profile = MenuProfile; " + place +
            " command = \"$log = $log @ \\\"cmd \\\";\"; " + fields +
            " }; };"
            "Canvas.setContent(Screen);" +
            entries)
               .c_str());
      pump();
      // The pointer is good only while Screen lives: dropScreen, or a callback that deletes the
      // menu, leaves it dangling.
      return named<GuiPopUpMenuBase>("Menu");
   }
   void dropScreen()
   {
      // The content is taken off the canvas before Screen is deleted, and Menu goes with Screen.
      // The isObject check is needed because some scripts delete Screen themselves. Turning off
      // Hooks here keeps one case's callbacks from reaching the next.
      eval("Canvas.setContent(\"\"); if (isObject(Screen)) Screen.delete(); deactivatePackage(Hooks);");
      pump();
   }
   std::string evalText(const std::string& expression)
   {
      // The value passes through a script variable, so results compare as text: a size of six is
      // "6" and a colour is "255 0 0 255".
      eval(("$result = " + expression + ";").c_str());
      return Con::readVariable("$result");
   }
   std::string log() { return Con::readVariable("$log"); }
   /// A left click at a canvas point, counted as a new click.
   void clickAt(S32 x, S32 y)
   {
      Platform::advanceTime(2000);
      // click acts wherever the cursor is, so the move has to come first.
      moveTo(x, y);
      click(SDL_BUTTON_LEFT);
   }
   /// The number of dialogs and the content on the canvas.
   U32 canvasChildren() { return canvas->size(); }
};

std::string entries(S32 count)
{
   // No ids are given, so the menu numbers the entries itself from 0. In a fresh menu entry i has
   // id i, position i and the text "entry<i>", which lets later tests check all three against one
   // number.
   std::string script;
   for (S32 i = 0; i < count; i++)
      script += "Menu.add(\"entry" + std::to_string(i) + "\");";
   return script;
}
} // namespace

TEST_F(GuiPopUpTest, EntriesTextsIdsAndColourBoxes)
{
   // Seven adds leave six entries, because the second "a" is refused although it asks for id 7.
   // Entries without an id take one more than the highest so far: a 0, b 1, then c asks for 10, so
   // d gets 11, Red 12 and Odd 13.
   makeMenu("GuiPopUpMenuCtrlEx", "position = \"10 10\"; extent = \"100 20\";",
            "Menu.add(\"a\"); Menu.add(\"b\"); Menu.add(\"a\", 7); Menu.add(\"c\", 10); Menu.add(\"d\");"
            "Menu.add(\"Red|255|0|0\"); Menu.add(\"Odd|1|2\");");
   // findText answers with the id, not the position: "d" is the fourth entry but gives 11. The
   // text ends at the first bar, and a missing colour number reads as 0, so "1|2" becomes 1 2 0
   // with full alpha. An entry without a box and an unknown id both give 0 0 0 0.
   struct Case
   {
      const char* expression;
      const char* result;
   } cases[] = {
       {"Menu.size()", "6"},
       {"Menu.findText(\"a\")", "0"},
       {"Menu.findText(\"b\")", "1"},
       {"Menu.findText(\"A\")", "-1"},
       {"Menu.findText(\"d\")", "11"},
       {"Menu.findText(\"Red\")", "12"},
       {"Menu.getTextById(12)", "Red"},
       {"Menu.getColorById(12)", "255 0 0 255"},
       {"Menu.getColorById(13)", "1 2 0 255"},
       {"Menu.getColorById(0)", "0 0 0 0"},
       {"Menu.getColorById(99)", "0 0 0 0"},
       {"Menu.getTextById(99)", ""},
   };
   for (const Case& c : cases)
      EXPECT_EQ(evalText(c.expression), c.result) << c.expression;

   // Texts keep 255 bytes at most, ending on a whole character.
   std::string longText;
   // Each character here takes two bytes, 256 in all. A plain cut at 255 would split the last one,
   // so 127 whole characters, 254 bytes, remain. The one-byte text further down fills all 255.
   for (S32 i = 0; i < 128; i++)
      longText += "\xC3\xA9";
   GuiPopUpMenuBase* menu = named<GuiPopUpMenuBase>("Menu");
   menu->addEntry(longText.c_str(), 50);
   EXPECT_EQ(std::string(menu->getTextById(50)), longText.substr(0, 254));
   menu->changeTextById(50, (std::string(300, 'y')).c_str());
   EXPECT_EQ(std::string(menu->getTextById(50)).size(), 255u);
}

// The start is worked out from numbers alone, so no canvas or profile is needed. With bitmap
// borders the cap's 10 pixels come off the width first: right-aligned 100 - 10 - 60 = 30, centred
// (100 - 10 - 60) / 2 = 15. The offset of 4 counts only for left-aligned text that fits; text that
// is too wide starts at a negative x, which keeps its end in view.
TEST(GuiPopUpText, WhereTheClosedControlsTextStarts)
{
   // A 100-wide control, a right cap 10 wide where there are bitmap borders, a text offset of 4.
   struct Case
   {
      S32 alignment;
      bool bitmapBorders;
      S32 textWidth;
      S32 start;
   } cases[] = {
       {LeftJustify, false, 60, 4},
       {LeftJustify, true, 60, 4},
       // Wider than the control: it ends 12 pixels short of the edge, or at the cap.
       {LeftJustify, false, 130, 100 - 130 - 12},
       {LeftJustify, true, 130, 100 - 10 - 130},
       {RightJustify, false, 60, 40},
       {RightJustify, true, 60, 30},
       {CenterJustify, false, 60, 20},
       {CenterJustify, true, 60, 15},
   };
   for (const Case& c : cases)
      EXPECT_EQ(GuiPopUpMenuBase::textStartX(c.alignment, 100, c.bitmapBorders, 10, c.textWidth, 4), c.start)
          << "alignment " << c.alignment << ", borders " << c.bitmapBorders << ", text " << c.textWidth;
}

TEST_F(GuiPopUpTest, RemovingEntriesMovesTheSelectionAndClearKeepsTheSchemes)
{
   GuiPopUpMenuBase* menu = makeMenu("GuiPopUpMenuCtrl", "extent = \"100 20\";", entries(4));
   // Entry 2 slides from position 2 to position 1 when entry 0 goes, and the selection must follow
   // the entry, not the position.
   eval("Menu.setSelected(2, false); Menu.clearEntry(0);");
   EXPECT_EQ(evalText("Menu.getSelected() @ \",\" @ Menu.getText()"), "2,entry2");
   // Removing the selected entry empties the closed control's text and the selection. The ids -1
   // and 77 match nothing and remove nothing, so two of the four entries are left.
   eval("Menu.clearEntry(2); Menu.clearEntry(-1); Menu.clearEntry(77);");
   EXPECT_EQ(evalText("Menu.getSelected() @ \",\" @ Menu.getText() @ \",\" @ Menu.size()"), "0,,2");
   // The scheme is added before the clear and used after it, which shows that clear drops entries
   // but not schemes. Id -1 asks for an automatic id, which starts at 0 again in the emptied menu.
   eval("Menu.addScheme(3, \"10 20 30\", \"40 50 60\", \"70 80\"); Menu.clear(); Menu.add(\"s\", -1, 3);");
   EXPECT_EQ(evalText("Menu.findText(\"s\")"), "0");
   ColorI color;
   menu->entryFontColor(color, 0, false, false);
   EXPECT_EQ(color, ColorI(10, 20, 30, 255));
   // The first flag picks the scheme's third colour and the second flag its second. That third
   // colour was given as "70 80", so its blue is 0, and alpha is 255 throughout.
   menu->entryFontColor(color, 0, true, false);
   EXPECT_EQ(color, ColorI(70, 80, 0, 255));
   menu->entryFontColor(color, 0, false, true);
   EXPECT_EQ(color, ColorI(40, 50, 60, 255));
   // Without a scheme: the profile's not-active colour, not its font colour.
   eval("Menu.add(\"plain\");");
   menu->entryFontColor(color, 1, false, false);
   EXPECT_EQ(color, menu->getProfile()->mFontColors[2]);
}

// The plain menu's notify argument covers both the callback and the command. In the Ex menu
// setSelected runs no command for an id it finds but does for a missing one, and
// setFirstSelected(false) still calls onSelect when there is an entry. The callback comes before
// the command, as the order of words in the log shows. getSelected gives 0 for nothing selected as
// well as for id 0, so many cases use an entry with id 4 to tell them apart.
TEST_F(GuiPopUpTest, NotificationsOfEachKind)
{
   struct Case
   {
      const char* what;
      const char* className;
      const char* entries;
      const char* script;
      const char* log;
      const char* selected;
   } cases[] = {
       {"plain select", "GuiPopUpMenuCtrl", "Menu.add(\"a\"); Menu.add(\"b\");", "Menu.setSelected(1);",
        "sel 1:b cmd ", "1"},
       {"plain silent", "GuiPopUpMenuCtrl", "Menu.add(\"a\"); Menu.add(\"b\");",
        "Menu.setSelected(1, false);", "", "1"},
       {"plain missing id", "GuiPopUpMenuCtrl", "Menu.add(\"a\");", "Menu.setSelected(5);", "cancel cmd ",
        "0"},
       {"plain id -1", "GuiPopUpMenuCtrl", "Menu.add(\"a\");", "Menu.setSelected(-1);", "cancel ", "0"},
       {"plain first", "GuiPopUpMenuCtrl", "Menu.add(\"a\", 4);", "Menu.setFirstSelected();", "sel 4:a cmd ",
        "4"},
       {"plain first silent", "GuiPopUpMenuCtrl", "Menu.add(\"a\", 4);", "Menu.setFirstSelected(false);", "",
        "4"},
       {"plain first of none", "GuiPopUpMenuCtrl", "", "Menu.setFirstSelected();", "cancel cmd ", "0"},
       {"ex select runs no command", "GuiPopUpMenuCtrlEx", "Menu.add(\"a\"); Menu.add(\"b\");",
        "Menu.setSelected(1);", "sel 1:b ", "1"},
       {"ex missing id", "GuiPopUpMenuCtrlEx", "Menu.add(\"a\");", "Menu.setSelected(5);", "cancel cmd ",
        "0"},
       {"ex first silent still tells", "GuiPopUpMenuCtrlEx", "Menu.add(\"a\", 4);",
        "Menu.setFirstSelected(false);", "sel 4:a ", "4"},
       {"ex first", "GuiPopUpMenuCtrlEx", "Menu.add(\"a\", 4);", "Menu.setFirstSelected();", "sel 4:a cmd ",
        "4"},
       {"ex first of none", "GuiPopUpMenuCtrlEx", "", "Menu.setFirstSelected();", "cancel ", "0"},
       {"ex first of none silent", "GuiPopUpMenuCtrlEx", "", "Menu.setFirstSelected(false);", "", "0"},
       {"ex id -1 runs no command", "GuiPopUpMenuCtrlEx", "Menu.add(\"a\");", "Menu.setSelected(-1);",
        "cancel ", "0"},
       {"ex silent missing id", "GuiPopUpMenuCtrlEx", "Menu.add(\"a\", 4);",
        "Menu.setSelected(4, false); Menu.setSelected(5, false);", "", "0"},
       {"ex none selected ignores its argument", "GuiPopUpMenuCtrlEx", "Menu.add(\"a\", 4);",
        "Menu.setSelected(4, false); Menu.setNoneSelected(4);", "", "0"},
       {"none selected", "GuiPopUpMenuCtrl", "Menu.add(\"a\");",
        "Menu.setSelected(0, false); Menu.setNoneSelected();", "", "0"},
   };
   for (const Case& c : cases)
   {
      makeMenu(c.className, "extent = \"100 20\";", c.entries);
      eval(c.script);
      EXPECT_EQ(log(), c.log) << c.what;
      EXPECT_EQ(evalText("Menu.getSelected()"), c.selected) << c.what;
      dropScreen();
   }
   // The variable follows the selection; "true" reads as 0 and turns replacing off.
   makeMenu("GuiPopUpMenuCtrl", "extent = \"100 20\"; variable = \"$chosen\";", "Menu.add(\"a\", 3);");
   // With replacing off the selection still moves and $chosen becomes 3, but the closed control's
   // text stays empty. Selecting the same id again once replacing is on fills the text in, so an
   // unchanged selection must not be skipped.
   eval("Menu.replaceText(\"true\"); Menu.setSelected(3, false);");
   EXPECT_EQ(evalText("$chosen @ \",\" @ Menu.getText()"), "3,");
   eval("Menu.replaceText(1); Menu.setSelected(3, false);");
   EXPECT_EQ(evalText("Menu.getText()"), "a");
}

// After an Ex sort the old ids are void and the selected entry may be another one. In "ex by id"
// the selected a9 stands at position 1 of b5 a9 c1; sorting and renumbering gives c0 b1 a2, and
// position 1 now holds b, so the selected id is 1. The plain menu keeps the ids, and its selection
// stays on the same entry.
TEST_F(GuiPopUpTest, SortsKeepTheIdOrRenumber)
{
   struct Case
   {
      const char* what;
      const char* className;
      const char* script;
      const char* order;
      const char* selected;
   } cases[] = {
       {"plain by text keeps the id", "GuiPopUpMenuCtrl", "Menu.setSelected(5, false); Menu.sort();",
        "a9 b5 c1", "5"},
       {"plain by id", "GuiPopUpMenuCtrl", "Menu.sortID();", "c1 b5 a9", "0"},
       {"plain with nothing selected", "GuiPopUpMenuCtrl", "Menu.sort();", "a9 b5 c1", "0"},
       // The Ex menu renumbers; the selection keeps its position.
       {"ex by text", "GuiPopUpMenuCtrlEx", "Menu.setSelected(5, false); Menu.sort();", "a0 b1 c2", "0"},
       {"ex by id", "GuiPopUpMenuCtrlEx", "Menu.setSelected(9, false); Menu.sortID();", "c0 b1 a2", "1"},
       // Texts compare by their numbers and without regard to case.
       {"ex in natural order", "GuiPopUpMenuCtrlEx",
        "Menu.clear(); Menu.add(\"x10y\", 5); Menu.add(\"X9y\", 6); Menu.add(\"x1y\", 7); Menu.sort();",
        "x1y0 X9y1 x10y2", "0"},
   };
   for (const Case& c : cases)
   {
      GuiPopUpMenuBase* menu = makeMenu(c.className, "extent = \"100 20\";",
                                        "Menu.add(\"b\", 5); Menu.add(\"a\", 9); Menu.add(\"c\", 1);");
      eval(c.script);
      std::string order;
      for (S32 i = 0; i < menu->size(); i++)
      {
         if (i)
            order += ' ';
         // Text and id are joined without a gap, so "a9" is entry a with id 9. The natural-order
         // texts end in a letter to keep their own digits apart from the id.
         order += menu->entry(i).text.chars();
         order += std::to_string(menu->entry(i).id);
      }
      EXPECT_EQ(order, c.order) << c.what;
      EXPECT_EQ(evalText("Menu.getSelected()"), c.selected) << c.what;
      dropScreen();
   }
}

TEST_F(GuiPopUpTest, TheOpenListGoesWhereItFits)
{
   // Five rows take 5 × 16 + 2 = 82 pixels. Under a control at 100 they start at 120; under one at
   // 420 they would reach 440 + 82 = 522, past the bottom edge, so the list goes above, at 420 -
   // 82 = 338. Thirty rows need 482 and fit on neither side, so the list takes the roomier one and
   // scrolls: 258 pixels below the control at 200, all 300 above the one at 300.
   struct Case
   {
      const char* what;
      const char* place;
      S32 entryCount;
      const char* fields;
      RectI scroll;
      bool reversed;
   } cases[] = {
       // 16-pixel rows, a border of 1 around: R = rows × 16 + 2.
       {"below", "position = \"10 100\"; extent = \"100 20\";", 5, "", RectI(10, 120, 100, 82), false},
       {"above", "position = \"10 420\"; extent = \"100 20\";", 5, "", RectI(10, 338, 100, 82), false},
       {"above reversed", "position = \"10 420\"; extent = \"100 20\";", 5, "reverseTextList = true;",
        RectI(10, 338, 100, 82), true},
       {"below scrolling", "position = \"10 200\"; extent = \"100 20\";", 30, "", RectI(10, 220, 100, 258),
        false},
       {"above scrolling", "position = \"10 300\"; extent = \"100 20\";", 30, "", RectI(10, 0, 100, 300),
        false},
   };
   for (const Case& c : cases)
   {
      GuiPopUpMenuBase* menu = makeMenu("GuiPopUpMenuCtrl", c.place, entries(c.entryCount), c.fields);
      // An open menu adds exactly one child to the canvas, and closing has to take it off again.
      // One left behind would show as a higher count after forceClose.
      const U32 before = canvasChildren();
      eval("Menu.forceOnAction();");
      ASSERT_TRUE(menu->isOpen()) << c.what;
      EXPECT_EQ(canvasChildren(), before + 1) << c.what;
      GuiScrollCtrl* scroll = menu->openScroll();
      EXPECT_EQ(scroll->getBounds(), c.scroll) << c.what;
      EXPECT_EQ(menu->openList()->rowText(0), std::string(c.reversed ? "entry4" : "entry0")) << c.what;
      eval("Menu.forceClose();");
      EXPECT_FALSE(menu->isOpen()) << c.what;
      EXPECT_EQ(canvasChildren(), before) << c.what;
      EXPECT_EQ(menu->openList(), nullptr);
      dropScreen();
   }
}

TEST_F(GuiPopUpTest, WideEntriesWidenTheListAndShiftItLeftAtTheEdge)
{
   const std::string wide = "WWWWWWWWWWWWWWWWWWWW";
   GuiPopUpMenuBase* menu = makeMenu("GuiPopUpMenuCtrl", "position = \"20 100\"; extent = \"60 20\";",
                                     "Menu.add(\"" + wide + "\");");
   GFont* font = menu->getProfile()->font();
   ASSERT_NE(font, nullptr);
   // Text offset 0, no margin: the scroll bar (16) and the border (2 × 1), and 2 more for the margin 0.
   const S32 width = 16 + 2 + S32(font->textWidth(wide.c_str())) + 2;
   eval("Menu.forceOnAction();");
   EXPECT_EQ(menu->openScroll()->getBounds(), RectI(20, 120, width, 18));
   dropScreen();

   // dropScreen deleted the first menu, so the pointer is fetched anew. The text is the same, so
   // 'width' still applies.
   menu = makeMenu("GuiPopUpMenuCtrl", "position = \"600 100\"; extent = \"30 20\";",
                   "Menu.add(\"" + wide + "\");");
   eval("Menu.forceOnAction();");
   // The list's right edge stays on the control's: 600 - (width - 30) + width = 630. The extra
   // width all goes to the left.
   EXPECT_EQ(menu->openScroll()->getPosition().x, 600 - (width - 30));
}

TEST_F(GuiPopUpTest, ClosingByRowEscapeReturnAndABackgroundPress)
{
   // Escape clears the selection but leaves the old text showing, while a press beside the plain
   // menu's list cancels and keeps the selection at 1. The same press on the Ex menu picks the
   // highlighted row, and its Escape also runs the command.
   struct Case
   {
      const char* what;
      const char* className;
      const char* action;
      const char* log;
      const char* selected;
      const char* text;
   } cases[] = {
       {"row", "GuiPopUpMenuCtrl", "row 3", "sel 3:entry3 cmd ", "3", "entry3"},
       {"escape", "GuiPopUpMenuCtrl", "escape", "cancel ", "0", "entry1"},
       {"return keeps the row", "GuiPopUpMenuCtrl", "down return", "sel 2:entry2 cmd ", "2", "entry2"},
       {"plain background cancels", "GuiPopUpMenuCtrl", "background", "cancel ", "1", "entry1"},
       {"ex background selects", "GuiPopUpMenuCtrlEx", "down background", "sel 2:entry2 cmd ", "2", "entry2"},
       {"ex escape", "GuiPopUpMenuCtrlEx", "escape", "cancel cmd ", "0", "entry1"},
   };
   for (const Case& c : cases)
   {
      // Entry 1 is selected silently, so the log holds only what the close reports, and Down moves
      // from row 1 to row 2.
      GuiPopUpMenuBase* menu = makeMenu(c.className, "position = \"10 100\"; extent = \"100 20\";",
                                        entries(5) + "Menu.setSelected(1, false);");
      clickAt(50, 110);
      ASSERT_TRUE(menu->isOpen()) << c.what;
      const std::string action = c.action;
      if (action == "row 3")
         clickAt(50, 121 + 3 * 16 + 8);
      // An action may name two steps, such as "down return". The separate checks run both, and
      // Down has to come first so that the close acts on the row it moved to.
      if (action.rfind("down", 0) == 0)
         tap(SDL_SCANCODE_DOWN);
      if (action == "escape")
         tap(SDL_SCANCODE_ESCAPE);
      if (action.find("return") != std::string::npos)
         tap(SDL_SCANCODE_RETURN);
      if (action.find("background") != std::string::npos)
         clickAt(400, 400);
      EXPECT_FALSE(menu->isOpen()) << c.what;
      EXPECT_EQ(log(), c.log) << c.what;
      EXPECT_EQ(evalText("Menu.getSelected()"), c.selected) << c.what;
      EXPECT_EQ(evalText("Menu.getText()"), c.text) << c.what;
      dropScreen();
   }
}

TEST_F(GuiPopUpTest, OnlyThePlainMenuAsksWhetherItIsActiveBeforeAPressOpensIt)
{
   const struct
   {
      const char* className;
      bool opens;
   } cases[] = {{"GuiPopUpMenuCtrl", false}, {"GuiPopUpMenuCtrlEx", true}};
   for (const auto& c : cases)
   {
      GuiPopUpMenuBase* menu =
          makeMenu(c.className, "position = \"10 100\"; extent = \"100 20\"; active = \"0\";", entries(3));
      // The press is handed straight to the control instead of going through the canvas, so the
      // result depends on the menu's own check alone.
      menu->onMouseDown(GuiInputEvent());
      EXPECT_EQ(menu->isOpen(), c.opens) << c.className;
      dropScreen();
   }
}

TEST_F(GuiPopUpTest, APickInAReversedListSelectsThatRowsEntry)
{
   GuiPopUpMenuBase* menu = makeMenu("GuiPopUpMenuCtrl", "position = \"10 420\"; extent = \"100 20\";",
                                     entries(5), "reverseTextList = true;");
   clickAt(50, 430);
   ASSERT_TRUE(menu->isOpen());
   // The top row holds the last entry.
   clickAt(50, 338 + 1 + 8);
   EXPECT_EQ(log(), "sel 4:entry4 cmd ");
   // Closed, the reversal no longer counts: selecting by id finds the entry's own position.
   eval("Menu.setSelected(1, false);");
   // If the reversal were still applied to the closed menu, id 1 would be found at the mirrored
   // position 5 - 1 - 1 = 3.
   EXPECT_EQ(menu->selectedIndex(), 1);

   // Entries removed while the reversed list is open: the close picks no position past the end.
   clickAt(50, 430);
   ASSERT_TRUE(menu->isOpen());
   // The list was opened with five rows but the menu now has two entries, so a row number from the
   // list may lie past the end. The close may leave -1, nothing selected, or a position that
   // exists.
   eval("$log = \"\"; Menu.clearEntry(0); Menu.clearEntry(1); Menu.clearEntry(2);");
   tap(SDL_SCANCODE_RETURN);
   EXPECT_FALSE(menu->isOpen());
   EXPECT_TRUE(menu->selectedIndex() >= -1 && menu->selectedIndex() < menu->size()) << menu->selectedIndex();
   pump();
}

TEST_F(GuiPopUpTest, HotTrackingReportsEveryMove)
{
   GuiPopUpMenuBase* menu = makeMenu(
       "GuiPopUpMenuCtrlEx", "position = \"10 100\"; extent = \"100 20\";",
       entries(3) + "function Menu::onHotTrackItem(%this, %id) { $log = $log @ \"hot \" @ %id @ \" \"; }");
   eval("Menu.forceOnAction();");
   ASSERT_TRUE(menu->isOpen());
   // Each move reports, also when the row stays the same.
   const char* rows[] = {"hot 0 ", "hot 0 ", "hot 1 "};
   const S32 ys[] = {121 + 8, 121 + 9, 121 + 16 + 8};
   for (S32 i = 0; i < 3; i++)
   {
      eval("$log = \"\";");
      moveTo(50 + i, ys[i]);
      // One move may report more than once, so the loop below checks each report, six characters
      // long for a one-digit id. Without this check an empty log would pass, as the loop would
      // have nothing to compare.
      ASSERT_FALSE(log().empty());
      for (size_t at = 0; at < log().size(); at += 6)
         EXPECT_EQ(log().substr(at, 6), rows[i]) << i;
   }
}

TEST_F(GuiPopUpTest, OpeningNeedsACanvasAndEnumerationsNeedAnEnumField)
{
   // Loose is not on any canvas, so there is nothing to put a list on: opening must leave it
   // closed.
   eval("new GuiPopUpMenuCtrl(Loose) { profile = MenuProfile; }; Loose.add(\"a\"); Loose.forceOnAction();");
   GuiPopUpMenuBase* loose = named<GuiPopUpMenuBase>("Loose");
   EXPECT_FALSE(loose->isOpen());
   eval("Loose.delete();");

   makeMenu("GuiPopUpMenuCtrl", "extent = \"100 20\";", "");
   struct Case
   {
      const char* className;
      const char* field;
      const char* warning;
   } cases[] = {
       {"NoSuchClass", "x", "failed to locate class rep for 'NoSuchClass'"},
       {"GuiControl", "noSuchField", "failed to locate field 'noSuchField' for class 'GuiControl'"},
       {"GuiControl", "position", "field 'position' is not an enumeration for class 'GuiControl'"},
   };
   for (const Case& c : cases)
   {
      // The capture is made afresh for each case, so a warning from an earlier one cannot satisfy
      // a later check.
      VL2Test::ConsoleCapture console;
      eval((std::string("Menu.setEnumContent(\"") + c.className + "\", \"" + c.field + "\");").c_str());
      EXPECT_TRUE(console.contains(c.warning)) << c.warning;
   }
   // Class and field names are found without regard to case, and the enumeration's entries become
   // menu entries, with "right" under id 0.
   eval("Menu.setEnumContent(\"guicontrol\", \"HORIZSIZING\");");
   EXPECT_EQ(evalText("Menu.getTextById(0)"), "right");
   EXPECT_GT(std::stoi(evalText("Menu.size()")), 3);
}

// Closing calls into script, which may delete the menu in the middle of the close. Code after such
// a call must not touch the menu, yet the list's background still has to leave the canvas. Once
// the action has run, the test looks only at the canvas, as 'menu' may be dangling.
TEST_F(GuiPopUpTest, ScriptsMayDeleteTheMenuOrTheScreenWhileItCloses)
{
   struct Case
   {
      const char* what;
      const char* className;
      const char* hook;
      const char* action;
   } cases[] = {
       {"select deletes the menu", "GuiPopUpMenuCtrl", "function Menu::onSelect(%this) { %this.delete(); }",
        "row"},
       {"command deletes the screen", "GuiPopUpMenuCtrl", "", "row command"},
       {"cancel deletes the menu", "GuiPopUpMenuCtrl", "function Menu::onCancel(%this) { %this.delete(); }",
        "background"},
       {"ex select clears the content", "GuiPopUpMenuCtrlEx",
        "function Menu::onSelect(%this) { Canvas.setContent(\"\"); Screen.delete(); }", "background"},
       {"hot track deletes the menu", "GuiPopUpMenuCtrlEx",
        "function Menu::onHotTrackItem(%this) { %this.delete(); }", "move"},
   };
   for (const Case& c : cases)
   {
      // The hook lives in a package because makeMenu defines the same callbacks afterwards. An
      // active package's function takes precedence over the plain one, so the hook is the one that
      // runs.
      eval((std::string("package Hooks { ") + c.hook + " }; activatePackage(Hooks);").c_str());
      const std::string action = c.action;
      GuiPopUpMenuBase* menu = makeMenu(
          c.className, "position = \"10 100\"; extent = \"100 20\";", entries(3),
          action == "row command" ? "command = \"Canvas.setContent(\\\"\\\"); Screen.delete();\";" : "");
      // Counted before the list opens. Some scripts also remove the content, so the count
      // afterwards may be lower but not higher.
      const U32 before = canvasChildren();
      clickAt(50, 110);
      ASSERT_TRUE(menu->isOpen()) << c.what;
      // "row" and "row command" both click the first row. The move goes to y 141, inside the
      // second row, which starts at 137.
      if (action.rfind("row", 0) == 0)
         clickAt(50, 121 + 8);
      else if (action == "background")
         clickAt(400, 400);
      else
         moveTo(50, 121 + 20);
      pump();
      // The list's background is off the canvas.
      EXPECT_LE(canvasChildren(), before) << c.what;
      dropScreen();
   }
}
