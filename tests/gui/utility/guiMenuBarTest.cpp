// The menu bar on a canvas of SDL's dummy driver with the null device, driven by pushed SDL events:
// lookups by text and id, check groups, the layout, clicks that open lists and choose rows (also
// below an invisible item), Escape and Return, menus without visible items, submenus (left of the
// anchor at the right edge), lists opening upward at the bottom, accelerators on enabled and
// disabled items, the hover tick, and callbacks and methods that free menus while a list is open.

#include "gui/utility/guiMenuBar.h"

#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "core/util/tickable.h"
#include "gui/guiInputTestSupport.h"
#include "support/testSupport.h"

#include <string>

// The host's entry points, called with the argument records the host builds (texts as UTF-16).
extern "C" void fnGuiMenuBar_addMenu(EngineMethodRecordOf<GuiMenuBar, void(const char*, S32)>::type);
extern "C" void set_cbGuiMenuBar_onMenuItemSelect(void (*)(GuiMenuBar*, const char*, const char*, const char*,
                                                           const char*));
extern "C" void fnGuiMenuBar_addMenuItem(
    EngineMethodRecordOf<GuiMenuBar, void(const char*, const char*, S32, const char*, S32)>::type);

namespace
{
class GuiMenuBarTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      // The log starts empty whatever an earlier test in this process left in it.
      eval("$log = \"\"; $onMenu = \"\"; $onItem = \"\";");
      eval("new GuiControlProfile(BarLook) { fontType = \"Arial\"; fontSize = 14; modal = true; canKeyFocus "
           "= true; };"
           "function Bar::onMenuSelect(%this, %id, %text) { $log = $log @ \"menu \" @ %id @ \" \" @ %text @ "
           "\"; \"; "
           "  eval($onMenu); }"
           "function Bar::onMenuItemSelect(%this, %id, %text, %itemId, %itemText) {"
           "  $log = $log @ \"item \" @ %id @ \" \" @ %text @ \" \" @ %itemId @ \" \" @ %itemText @ \"; \"; "
           "  eval($onItem); }"
           "function Bar::onSubmenuSelect(%this, %id, %text) { $log = $log @ \"sub \" @ %id @ \" \" @ %text "
           "@ \"; \"; }"
           "function Bar::onMouseInMenu(%this, %in) { $log = $log @ \"in \" @ %in @ \"; \"; }");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      eval("$log = \"\"; $onMenu = \"\"; $onItem = \"\";");
      GuiTest::GuiInputFixture::TearDown();
   }
   /// The bar "Bar" at 'y' across the screen, filled by 'script' before the screen goes on the canvas
   /// (which registers the accelerators), laid out by one frame.
   GuiMenuBar* show(const std::string& script, S32 y = 0)
   {
      eval(("new GuiControl(Screen) { profile = BarLook; extent = \"640 480\"; "
            "new GuiMenuBar(Bar) { profile = BarLook; position = \"0 " +
            std::to_string(y) + "\"; extent = \"640 20\"; }; };" + script + "Canvas.setContent(Screen);")
               .c_str());
      pump();
      return named<GuiMenuBar>("Bar");
   }
   std::string log()
   {
      const std::string text = eval("return $log;");
      eval("$log = \"\";");
      return text;
   }
   Point2I titleCentre(GuiMenuBar* bar, const char* target)
   {
      GuiMenuBar::Menu* menu = bar->findMenu(target);
      EXPECT_NE(menu, nullptr) << target;
      if (!menu)
         return Point2I(0, 0);
      return bar->toGlobalPoint(menu->bounds.point +
                                Point2I(menu->bounds.extent.x / 2, menu->bounds.extent.y / 2));
   }
   static Point2I rowCentre(GuiTextListCtrl* list, S32 row)
   {
      return list->toGlobalPoint(Point2I(4, row * list->cellSize().y + list->cellSize().y / 2));
   }
   void clickAt(const Point2I& p)
   {
      moveTo(p.x, p.y);
      click(SDL_BUTTON_LEFT);
   }

   const char* editMenu = "Bar.addMenu(\"File\", 1); Bar.addMenu(\"Edit\", 3);"
                          "Bar.addMenuItem(\"Edit\", \"Undo\", 20, \"ctrl z\");"
                          "Bar.addMenuItem(\"Edit\", \"Hidden\", 21);"
                          "Bar.addMenuItem(\"Edit\", \"-\", 22);"
                          "Bar.addMenuItem(\"Edit\", \"Redo\", 23, \"ctrl y\");"
                          "Bar.addMenuItem(\"Edit\", \"Options\", 24);"
                          "Bar.setMenuItemVisible(\"Edit\", \"Hidden\", false);"
                          "Bar.setMenuItemSubmenuState(\"Edit\", \"Options\", true);"
                          "Bar.addSubmenuItem(\"Edit\", \"Options\", \"Grid\", 30, \"\", -1);"
                          "Bar.addSubmenuItem(\"Edit\", \"Options\", \"Snap\", 31, \"\", -1);"
                          "Bar.addMenuItem(\"File\", \"Open\", 10, \"ctrl o\");"
                          "Bar.addMenuItem(\"File\", \"Save\", 11, \"ctrl s\");"
                          "Bar.setMenuItemEnable(\"File\", \"Save\", false);";
};
} // namespace

TEST_F(GuiMenuBarTest, TargetsChecksAndFlags)
{
   GuiMenuBar* bar = show("Bar.addMenu(\"Edit\", 3); Bar.addMenu(\"Again\", 3);"
                          "Bar.addMenuItem(\"Edit\", \"-\", 1); Bar.addMenuItem(\"Edit\", \"A\", 2, \"\", 1);"
                          "Bar.addMenuItem(\"Edit\", \"B\", 3, \"\", 1); Bar.addMenuItem(\"Edit\", \"C\", 4);"
                          "Bar.setCheckmarkBitmapIndex(0);");
   ASSERT_NE(bar, nullptr);
   GuiMenuBar::Menu* edit = bar->findMenu("Edit");
   ASSERT_NE(edit, nullptr);
   for (const char* target : {"edit", "EDIT", "3"})
      EXPECT_EQ(bar->findMenu(target), edit) << target;
   EXPECT_EQ(GuiMenuBar::findMenuItem(edit, "-")->enabled, false);
   eval("Bar.setMenuItemText(\"Edit\", \"-\", \"Dash\");");
   EXPECT_FALSE(GuiMenuBar::findMenuItem(edit, "Dash")->enabled) << "a rename keeps the item disabled";

   // Checks within group 1 replace each other; group -1 is never unchecked by others.
   eval("Bar.setMenuItemChecked(\"Edit\", \"C\", true); Bar.setMenuItemChecked(\"Edit\", \"A\", true);"
        "Bar.setMenuItemChecked(\"Edit\", \"B\", true);");
   EXPECT_EQ(GuiMenuBar::findMenuItem(edit, "A")->bitmapIndex, -1);
   EXPECT_EQ(GuiMenuBar::findMenuItem(edit, "B")->bitmapIndex, 0);
   EXPECT_EQ(GuiMenuBar::findMenuItem(edit, "C")->bitmapIndex, 0);
   // Unchecking removes any other bitmap too.
   eval("Bar.setMenuItemBitmap(\"Edit\", \"C\", 4); Bar.setMenuItemChecked(\"Edit\", \"C\", false);");
   EXPECT_EQ(GuiMenuBar::findMenuItem(edit, "C")->bitmapIndex, -1);

   // clearMenus without its two ignored integers is refused by the console.
   eval("Bar.clearMenus();");
   EXPECT_NE(bar->firstMenu(), nullptr);
   eval("Bar.clearMenus(0, 0);");
   EXPECT_EQ(bar->firstMenu(), nullptr);
}

TEST_F(GuiMenuBarTest, RefusedCallsNameWhatTheyLackAndChangeNothing)
{
   GuiMenuBar* bar = show("Bar.addMenu(\"Edit\", 3); Bar.addMenuItem(\"Edit\", \"Undo\", 20);");
   ASSERT_NE(bar, nullptr);
   const struct
   {
      const char* call;
      const char* message;
   } cases[] = {
       {"addMenu(\"1st\", 5)",
        "Cannot add menu 1st (id = 5).  First character of a menu's text cannot be a digit."},
       {"addMenuItem(\"Edit\", \"2nd\", 6)",
        "Cannot add menu item 2nd (id = 6).  First character of a menu item's text cannot be a digit."},
       {"addMenuItem(\"View\", \"X\", 7)", "Cannot find menu View for addMenuItem."},
       {"addSubmenuItem(\"Edit\", \"Undo\", \"3rd\", 8, \"\", -1)",
        "Cannot add submenu item 3rd (id = 8).  First character of a menu item's text cannot be a digit."},
       {"addSubmenuItem(\"View\", \"Undo\", \"S\", 8, \"\", -1)", "Cannot find menu View for addMenuItem."},
       {"addSubmenuItem(\"Edit\", \"Redo\", \"S\", 8, \"\", -1)",
        "Cannot find menuitem Redo for addSubmenuItem."},
       {"addSubmenuItem(\"Edit\", \"Undo\", \"S\", 8, \"\", -1)",
        "GuiMenuBar::addSubmenuItem: Attempting to add menuitem 'S' to an invalid submenu"},
       {"clearSubmenuItems(\"View\", \"Undo\")", "Cannot find menu View for clearSubmenuItems."},
       {"clearSubmenuItems(\"Edit\", \"Redo\")", "Cannot find menuitem Redo for clearSubmenuItems."},
       {"clearSubmenuItems(\"Edit\", \"Undo\")",
        "GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu"},
       {"removeMenuItem(\"View\", \"Undo\")", "Cannot find menu View for removeMenuItem."},
       {"removeMenuItem(\"Edit\", \"Redo\")", "Cannot find menu item Redo for removeMenuItem."},
       {"setMenuBitmapIndex(\"View\", 1, true, false)", "Cannot find menu View for setMenuBitmapIndex."},
       {"setMenuItemBitmap(\"View\", \"Undo\", 1)", "Cannot find menu View for setMenuItemBitmap."},
       {"setMenuItemBitmap(\"Edit\", \"Redo\", 1)", "Cannot find menu item Redo for setMenuItemBitmap."},
       {"setMenuItemChecked(\"View\", \"Undo\", true)", "Cannot find menu View for setMenuItemChecked."},
       {"setMenuItemChecked(\"Edit\", \"Redo\", true)", "Cannot find menu item Redo for setMenuItemChecked."},
       {"setMenuItemEnable(\"View\", \"Undo\", false)", "Cannot find menu View for setMenuItemEnable."},
       {"setMenuItemEnable(\"Edit\", \"Redo\", false)", "Cannot find menu item Redo for setMenuItemEnable."},
       {"setMenuItemSubmenuState(\"View\", \"Undo\", true)",
        "Cannot find menu View for setMenuItemSubmenuState."},
       {"setMenuItemSubmenuState(\"Edit\", \"Redo\", true)",
        "Cannot find menuitem Redo for setMenuItemSubmenuState."},
       {"setMenuItemText(\"Edit\", \"Undo\", \"4th\")",
        "Cannot name menu item Undo to 4th.  First character of a menu item's text cannot be a digit."},
       {"setMenuItemText(\"View\", \"Undo\", \"U\")", "Cannot find menu View for setMenuItemText."},
       {"setMenuItemText(\"Edit\", \"Redo\", \"U\")", "Cannot find menu item Redo for setMenuItemText."},
       {"setMenuItemVisible(\"View\", \"Undo\", false)", "Cannot find menu View for setMenuItemVisible."},
       {"setMenuItemVisible(\"Edit\", \"Redo\", false)",
        "Cannot find menu item Redo for setMenuItemVisible."},
       {"setMenuText(\"Edit\", \"5th\")",
        "Cannot name menu Edit to 5th.  First character of a menu's text cannot be a digit."},
       {"setMenuText(\"View\", \"V\")", "Cannot find menu View for setMenuText."},
       {"setMenuVisible(\"View\", false)", "Cannot find menu View for setMenuVisible."},
       {"setSubmenuItemChecked(\"View\", \"Undo\", \"S\", true)",
        "Cannot find menu View for setSubmenuItemChecked."},
       {"setSubmenuItemChecked(\"Edit\", \"Redo\", \"S\", true)",
        "Cannot find menu item Redo for setSubmenuItemChecked."},
       {"setSubmenuItemChecked(\"Edit\", \"Undo\", \"S\", true)",
        "Cannot find submenu item S for setSubmenuItemChecked."},
       // A menu that is not there is passed over silently by these two.
       {"clearMenuItems(\"View\")", nullptr},
       {"removeMenu(\"View\")", nullptr},
   };
   VL2Test::ConsoleCapture capture;
   for (const auto& c : cases)
   {
      capture.clear();
      eval((std::string("Bar.") + c.call + ";").c_str());
      const std::vector<std::string> expected =
          c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
      EXPECT_EQ(capture.lines(), expected) << c.call;
   }
   // The one menu and its one item are as they were made.
   GuiMenuBar::Menu* edit = bar->firstMenu();
   ASSERT_NE(edit, nullptr);
   EXPECT_EQ(edit->nextMenu, nullptr);
   EXPECT_STREQ(edit->text.chars(), "Edit");
   EXPECT_TRUE(edit->visible);
   EXPECT_EQ(edit->bitmapIndex, -1);
   GuiMenuBar::MenuItem* undo = edit->firstMenuItem;
   ASSERT_NE(undo, nullptr);
   EXPECT_EQ(undo->nextMenuItem, nullptr);
   EXPECT_STREQ(undo->text.chars(), "Undo");
   EXPECT_TRUE(undo->enabled && undo->visible && !undo->isSubmenu);
   EXPECT_EQ(undo->bitmapIndex, -1);
   EXPECT_EQ(undo->firstSubmenuItem, nullptr);
}

TEST_F(GuiMenuBarTest, TheHostsWideTextsArriveAsUtf8)
{
   GuiMenuBar* bar = show("");
   ASSERT_NE(bar, nullptr);
   ConsoleTest::EngineInitializedScope started;
   fnGuiMenuBar_addMenu({bar, u"\u00c9dition", 7});
   GuiMenuBar::Menu* menu = bar->findMenu("\xc3\x89"
                                          "dition");
   ASSERT_NE(menu, nullptr) << (bar->firstMenu() ? bar->firstMenu()->text.chars() : "no menu");
   EXPECT_EQ(menu->id, 7);
   // A menu named by its id in wide text; a null accelerator is none.
   fnGuiMenuBar_addMenuItem({bar, u"7", u"Ouvrir\u2026", 1, nullptr, -1});
   ASSERT_NE(menu->firstMenuItem, nullptr);
   EXPECT_STREQ(menu->firstMenuItem->text.chars(), "Ouvrir\xe2\x80\xa6");
   EXPECT_STREQ(menu->firstMenuItem->accelerator.chars(), "");
   // A wide text that begins with a digit is refused as a script's would be.
   VL2Test::ConsoleCapture capture;
   fnGuiMenuBar_addMenu({bar, u"9Lives", 8});
   EXPECT_EQ(bar->findMenu("8"), nullptr);
   EXPECT_TRUE(
       capture.contains("Cannot add menu 9Lives (id = 8).  First character of a menu's text cannot be a "
                        "digit."));
}

TEST_F(GuiMenuBarTest, TheLayoutFollowsTextsMarginsAndPadding)
{
   GuiMenuBar* bar = show("Bar.padding = 5; Bar.addMenu(\"File\", 1); Bar.addMenu(\"Edit\", 2);"
                          "Bar.addMenu(\"Gone\", 3); Bar.setMenuVisible(\"Gone\", false);");
   GuiMenuBar::Menu* file = bar->findMenu("File");
   GuiMenuBar::Menu* edit = bar->findMenu("Edit");
   const S32 fileText = S32(bar->measureText("File"));
   ASSERT_GT(fileText, 0);
   EXPECT_EQ(file->bounds, RectI(5, 0, fileText + 12, 18)) << "text menus are shorter than the bar";
   EXPECT_EQ(edit->bounds.point.x, 5 + fileText + 12);
   // New margins wait for a layout something else asks for.
   eval("Bar.setMenuMargins(10, 2, 0);");
   pump();
   EXPECT_EQ(file->bounds.extent.x, fileText + 12);
   eval("Bar.setMenuText(\"Edit\", \"Edit\");");
   pump();
   EXPECT_EQ(file->bounds, RectI(5, 0, fileText + 20, 16));
}

TEST_F(GuiMenuBarTest, ClicksOpenListsAndChooseTheVisibleRow)
{
   GuiMenuBar* bar = show(editMenu);
   clickAt(titleCentre(bar, "Edit"));
   EXPECT_EQ(log(), "menu 3 Edit; ");
   ASSERT_TRUE(bar->isOpen());
   GuiMenuTextListCtrl* list = bar->textList();
   ASSERT_NE(list, nullptr);
   ASSERT_EQ(list->rowCount(), 4) << "the hidden item has no row";
   EXPECT_EQ(std::string(list->rowText(0)), "\x01\x01\tUndo\tctrl z");
   EXPECT_EQ(std::string(list->rowText(1)), "\x01\x01\t-\t");
   EXPECT_EQ(std::string(list->rowText(3)), "\x01\x02\tOptions\t");
   EXPECT_FALSE(list->isRowActive(1)) << "separators are inactive";
   // The list opens below the title.
   EXPECT_EQ(list->getParent()->getPosition().y, 18);
   // Row 2 is Redo, below the invisible item.
   clickAt(rowCentre(list, 2));
   EXPECT_EQ(log(), "item 3 Edit 23 Redo; ");
   EXPECT_FALSE(bar->isOpen());
   EXPECT_EQ(bar->mouseDownMenu(), nullptr);
}

TEST_F(GuiMenuBarTest, EscapeClosesWithoutAChoiceAndReturnReports)
{
   GuiMenuBar* bar = show(editMenu);
   clickAt(titleCentre(bar, "File"));
   ASSERT_TRUE(bar->isOpen());
   tap(SDL_SCANCODE_ESCAPE);
   EXPECT_FALSE(bar->isOpen());
   EXPECT_EQ(log(), "menu 1 File; ");

   clickAt(titleCentre(bar, "File"));
   ASSERT_TRUE(bar->isOpen());
   bar->textList()->setSelectedCell(Point2I(0, 0));
   log();
   tap(SDL_SCANCODE_RETURN);
   EXPECT_FALSE(bar->isOpen());
   EXPECT_EQ(log(), "item 1 File 10 Open; ");

   // A disabled row reports nothing.
   clickAt(titleCentre(bar, "File"));
   log();
   clickAt(rowCentre(bar->textList(), 1));
   EXPECT_EQ(log(), "");
   EXPECT_FALSE(bar->isOpen());

   // A click beside the list closes it without a choice.
   clickAt(titleCentre(bar, "File"));
   log();
   clickAt(Point2I(600, 400));
   EXPECT_FALSE(bar->isOpen());
   EXPECT_EQ(log(), "");
}

TEST_F(GuiMenuBarTest, AMenuWithoutVisibleItemsOpensNoList)
{
   GuiMenuBar* bar = show("Bar.addMenu(\"Empty\", 7); Bar.addMenuItem(\"Empty\", \"Ghost\", 1);"
                          "Bar.setMenuItemVisible(\"Empty\", \"Ghost\", false);");
   clickAt(titleCentre(bar, "Empty"));
   EXPECT_EQ(log(), "menu 7 Empty; ");
   EXPECT_FALSE(bar->isOpen());
   EXPECT_EQ(bar->mouseDownMenu(), nullptr);
}

TEST_F(GuiMenuBarTest, SubmenusOpenBesideTheirRowAndReportTheParentMenu)
{
   GuiMenuBar* bar = show(editMenu);
   clickAt(titleCentre(bar, "Edit"));
   GuiMenuTextListCtrl* list = bar->textList();
   ASSERT_NE(list, nullptr);
   log();
   const Point2I options = rowCentre(list, 3);
   moveTo(options.x, options.y);
   EXPECT_EQ(log(), "sub 24 Options; ");
   GuiMenuTextListCtrl* submenu = bar->submenuTextList();
   ASSERT_NE(submenu, nullptr);
   EXPECT_EQ(submenu->rowCount(), 2);
   const GuiControl* frame = list->getParent();
   // The submenu's frame starts at the right edge of the list's frame, and its first row lies level
   // with the highlighted row.
   EXPECT_EQ(submenu->getParent()->getPosition().x, frame->getPosition().x + frame->getExtent().x);
   EXPECT_EQ(submenu->toGlobalPoint(Point2I(0, 0)).y,
             list->toGlobalPoint(Point2I(0, 3 * list->cellSize().y)).y);
   // Back on another row the submenu closes.
   const Point2I undo = rowCentre(list, 0);
   moveTo(undo.x, undo.y);
   EXPECT_EQ(bar->submenuTextList(), nullptr);
   moveTo(options.x, options.y);
   ASSERT_NE(bar->submenuTextList(), nullptr);
   log();
   clickAt(rowCentre(bar->submenuTextList(), 1));
   EXPECT_EQ(log(), "item 3 Edit 31 Snap; ");
   EXPECT_FALSE(bar->isOpen());
   EXPECT_EQ(bar->submenuTextList(), nullptr);
}

namespace
{
std::string sHostChoices;

/// Records the item and deletes the bar.
void deletingHostChoice(GuiMenuBar* bar, const char*, const char*, const char* itemId, const char* itemText)
{
   sHostChoices += std::string(itemId) + " " + itemText + "; ";
   bar->deleteObject();
}
} // namespace

// A row chosen in the main list by key stays chosen while a submenu opens under the mouse: closing
// reports the submenu's item first and then the main list's row.
TEST_F(GuiMenuBarTest, ASubmenuChoiceAndTheMainListsRowAreBothReported)
{
   GuiMenuBar* bar = show(editMenu);
   clickAt(titleCentre(bar, "Edit"));
   GuiMenuTextListCtrl* list = bar->textList();
   ASSERT_NE(list, nullptr);
   list->setSelectedCell(Point2I(0, 0));
   const Point2I options = rowCentre(list, 3);
   moveTo(options.x, options.y);
   ASSERT_NE(bar->submenuTextList(), nullptr);
   EXPECT_EQ(list->getSelectedCell().y, 0) << "hovering a row does not select it";
   log();
   clickAt(rowCentre(bar->submenuTextList(), 0));
   EXPECT_EQ(log(), "item 3 Edit 30 Grid; item 3 Edit 20 Undo; ");
   EXPECT_FALSE(bar->isOpen());

   // A host that deletes the bar on the first report hears of nothing more.
   clickAt(titleCentre(bar, "Edit"));
   list = bar->textList();
   ASSERT_NE(list, nullptr);
   list->setSelectedCell(Point2I(0, 0));
   moveTo(options.x, options.y);
   ASSERT_NE(bar->submenuTextList(), nullptr);
   SimObjectPtr<GuiMenuBar> held(bar);
   sHostChoices.clear();
   set_cbGuiMenuBar_onMenuItemSelect(deletingHostChoice);
   clickAt(rowCentre(bar->submenuTextList(), 1));
   set_cbGuiMenuBar_onMenuItemSelect(nullptr);
   EXPECT_EQ(sHostChoices, "31 Snap; ");
   EXPECT_FALSE(held);
}

TEST_F(GuiMenuBarTest, ListsTurnAtTheCanvasEdges)
{
   // A bar at the bottom opens its list upward; a submenu at the right edge opens to the left.
   GuiMenuBar* bar = show(std::string("Bar.padding = 560;") + editMenu, 460);
   clickAt(titleCentre(bar, "Edit"));
   GuiMenuTextListCtrl* list = bar->textList();
   ASSERT_NE(list, nullptr);
   const GuiControl* frame = list->getParent();
   EXPECT_EQ(frame->getPosition().y + frame->getExtent().y, 460) << "the list opens upward";
   const Point2I options = rowCentre(list, 3);
   moveTo(options.x, options.y);
   GuiMenuTextListCtrl* submenu = bar->submenuTextList();
   ASSERT_NE(submenu, nullptr);
   EXPECT_LT(submenu->getParent()->getPosition().x, frame->getPosition().x)
       << "the submenu opens to the left";
   EXPECT_EQ(submenu->getParent()->getPosition().x,
             frame->getPosition().x + frame->getExtent().x - 6 - submenu->getExtent().x - list->cellSize().x);
   tap(SDL_SCANCODE_ESCAPE);
}

TEST_F(GuiMenuBarTest, DraggingAcrossTitlesSwitchesTheOpenMenu)
{
   GuiMenuBar* bar = show(editMenu);
   const Point2I file = titleCentre(bar, "File");
   const Point2I edit = titleCentre(bar, "Edit");
   moveTo(file.x, file.y);
   button(SDL_BUTTON_LEFT, true);
   ASSERT_EQ(bar->mouseDownMenu(), bar->findMenu("File"));
   moveTo(edit.x, edit.y);
   EXPECT_EQ(bar->mouseDownMenu(), bar->findMenu("Edit"));
   EXPECT_TRUE(bar->isOpen());
   EXPECT_EQ(log(), "menu 1 File; menu 3 Edit; ");
   button(SDL_BUTTON_LEFT, false);
   tap(SDL_SCANCODE_ESCAPE);
   EXPECT_FALSE(bar->isOpen());
}

TEST_F(GuiMenuBarTest, AcceleratorsReportEnabledItems)
{
   show(editMenu);
   tap(SDL_SCANCODE_O, SDL_SCANCODE_LCTRL);
   EXPECT_EQ(log(), "menu 1 File; item 1 File 10 Open; ");
   tap(SDL_SCANCODE_S, SDL_SCANCODE_LCTRL);
   EXPECT_EQ(log(), "menu 1 File; ") << "a disabled item raises onMenuSelect only";
   // A script clearing the menus from onMenuSelect leaves nothing to report.
   eval("$onMenu = \"Bar.clearMenus(0, 0);\";");
   tap(SDL_SCANCODE_Z, SDL_SCANCODE_LCTRL);
   EXPECT_EQ(log(), "menu 3 Edit; ");
   EXPECT_EQ(named<GuiMenuBar>("Bar")->firstMenu(), nullptr);
}

TEST_F(GuiMenuBarTest, FreeingMenusWhileAListIsOpenClosesItFirst)
{
   GuiMenuBar* bar = show(editMenu);
   // A choice whose callback clears every menu.
   eval("$onItem = \"Bar.clearMenus(0, 0);\";");
   clickAt(titleCentre(bar, "Edit"));
   clickAt(rowCentre(bar->textList(), 0));
   EXPECT_EQ(log(), "menu 3 Edit; item 3 Edit 20 Undo; ");
   EXPECT_EQ(bar->firstMenu(), nullptr);
   EXPECT_FALSE(bar->isOpen());
   eval("$onItem = \"\";");

   // Removing an item of the open menu, and removing the open menu, close the list unchosen.
   eval(editMenu);
   pump();
   clickAt(titleCentre(bar, "Edit"));
   const Point2I options = rowCentre(bar->textList(), 3);
   moveTo(options.x, options.y);
   ASSERT_NE(bar->submenuTextList(), nullptr);
   eval("Bar.removeMenuItem(\"Edit\", \"Options\");");
   EXPECT_FALSE(bar->isOpen());
   EXPECT_EQ(bar->submenuTextList(), nullptr);
   clickAt(titleCentre(bar, "Edit"));
   ASSERT_TRUE(bar->isOpen());
   log();
   eval("Bar.removeMenu(\"Edit\");");
   EXPECT_FALSE(bar->isOpen());
   EXPECT_EQ(bar->findMenu("Edit"), nullptr) << "the menu record goes too";
   clickAt(Point2I(300, 300));
   EXPECT_EQ(log(), "");

   // A bar deleted while its list is open takes the list with it.
   eval(editMenu);
   pump();
   clickAt(titleCentre(bar, "Edit"));
   ASSERT_TRUE(bar->isOpen());
   SimObjectPtr<GuiControl> list(bar->textList());
   EXPECT_EQ(log(), "menu 3 Edit; ");
   eval("Bar.delete();");
   EXPECT_FALSE(list);
   clickAt(Point2I(300, 300));
   EXPECT_EQ(log(), "");
}

TEST_F(GuiMenuBarTest, RestingOnATitleRaisesOnMouseInMenuOnThe31stTick)
{
   GuiMenuBar* bar = show(std::string(editMenu) + "Bar.setProcessTicks(true);");
   const Point2I file = titleCentre(bar, "File");
   moveTo(file.x, file.y);
   for (S32 i = 0; i < 30; i++)
      ITickable::advanceTickables(ITickable::TickMs);
   EXPECT_EQ(log(), "");
   ITickable::advanceTickables(ITickable::TickMs);
   EXPECT_EQ(log(), "in 1; ");
   for (S32 i = 0; i < 5; i++)
      ITickable::advanceTickables(ITickable::TickMs);
   EXPECT_EQ(log(), "");
   moveTo(300, 300);
   EXPECT_EQ(log(), "in 0; ");
   // Fewer than 30 ticks on a title report nothing on leaving.
   moveTo(file.x, file.y);
   for (S32 i = 0; i < 10; i++)
      ITickable::advanceTickables(ITickable::TickMs);
   moveTo(300, 300);
   EXPECT_EQ(log(), "");
   EXPECT_EQ(bar->mouseInMenuTicks(), 0);
}

TEST_F(GuiMenuBarTest, AnOpenListHoldsBackTheAcceleratorsAndSleepClosesItUnchosen)
{
   GuiMenuBar* bar = show(editMenu);
   clickAt(titleCentre(bar, "Edit"));
   ASSERT_TRUE(bar->isOpen());
   log();
   // The list's background is the top dialog, so the bar's keys are not registered while it shows.
   tap(SDL_SCANCODE_O, SDL_SCANCODE_LCTRL);
   EXPECT_EQ(log(), "");
   EXPECT_TRUE(bar->isOpen());
   tap(SDL_SCANCODE_ESCAPE);
   ASSERT_FALSE(bar->isOpen());
   tap(SDL_SCANCODE_O, SDL_SCANCODE_LCTRL);
   EXPECT_EQ(log(), "menu 1 File; item 1 File 10 Open; ") << "closing the list registers them again";

   // Going to sleep with a row selected closes the list without reporting the row.
   clickAt(titleCentre(bar, "File"));
   ASSERT_TRUE(bar->isOpen());
   bar->textList()->setSelectedCell(Point2I(0, 0));
   log();
   eval("new GuiControl(Elsewhere) { profile = BarLook; extent = \"640 480\"; }; "
        "Canvas.setContent(Elsewhere);");
   EXPECT_FALSE(bar->isOpen());
   EXPECT_EQ(bar->mouseDownMenu(), nullptr);
   EXPECT_EQ(log(), "");
   clickAt(Point2I(300, 300));
   EXPECT_EQ(log(), "") << "no list is left on the canvas";
   eval("Elsewhere.delete();");
}
