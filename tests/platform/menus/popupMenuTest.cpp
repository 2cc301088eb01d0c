/*
 * Checks PopupMenu from its command ids up to the script callbacks that a chosen item triggers.
 * Most tests build menus by script, read the native items through platformData(), then send a
 * command by handleSelect, the window, an accelerator key or a popup and compare the log. Command
 * ids tie these together: a menu's range number times 100 plus a running count gives an id, and
 * the id leads back to the menu and the item's position. Ranges are shared by all living menus, so
 * tests that make menus in C++ delete them again.
 */
#include "platform/menus/popupMenu.h"

#include "console/scriptObjectTestSupport.h"
#include "console/simEvents.h"
#include "platform/input/input.h"
#include "platform/input/inputEvent.h"
#include "platform/menus/menuTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Letter key codes are counted from KEY_A: 'o' - 'a' is 14, so this is KEY_A + 14, and KeyS is
// KEY_A + 18.
const U16 KeyO = U16(KEY_A + ('o' - 'a'));
const U16 KeyS = U16(KEY_A + ('s' - 'a'));

// Adds access to the native items behind a menu. The item helpers don't check their result, so the
// named menu and the position must exist.
class PopupMenuTest : public MenuTest::MenuFixture
{
protected:
   /// Builds a registered menu in C++.
   PopupMenu* makeMenu(const char* name = nullptr)
   {
      PopupMenu* menu = new PopupMenu();
      if (name)
         menu->assignName(name);
      // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
      // returns void.
      EXPECT_TRUE(menu->registerWithSim());
      return menu;
   }
   S32 itemId(const char* menuName, U32 position)
   {
      // The native id is unsigned, while scripts and handleSelect work with signed ids, where -1
      // stands for failure.
      return S32(menu(menuName)->platformData()->menu->itemAt(position)->id);
   }
   std::string itemText(const char* menuName, U32 position)
   {
      return menu(menuName)->platformData()->menu->itemAt(position)->text.chars();
   }
   /// Runs the sim events that are due now.
   void runDueEvents() { Sim::runEventsUntil(Sim::currentTime()); }
};
} // namespace

TEST_F(PopupMenuTest, CommandIdsCountPerMenuAndAreNeverGivenBack)
{
   // The order of creation fixes the ranges: M1 gets range 0 and M2 range 1, so their first ids
   // are 0 * 100 + 1 = 1 and 1 * 100 + 1 = 101.
   eval("new PopupMenu(M1); new PopupMenu(M2); new PopupMenu(M3);");
   EXPECT_EQ(eval("return M1.insertItem(0, \"Open\");"), "1");
   EXPECT_EQ(eval("return M2.insertItem(0, \"Cut\");"), "101");
   // A separator still takes an id.
   EXPECT_EQ(eval("return M1.insertItem(1);"), "2");
   // An empty text makes a separator just as a missing one does, and it uses up id 3.
   EXPECT_EQ(eval("return M1.insertItem(2, \"\");"), "3");
   EXPECT_EQ(itemText("M1", 1), "");
   EXPECT_TRUE(menu("M1")->platformData()->menu->itemAt(2)->separator);
   // Id 1 is not reused after this. Three ids were given out, so the next "Open" gets 4 although
   // it takes the old position.
   eval("M1.removeItem(0);");
   EXPECT_EQ(eval("return M1.insertItem(0, \"Open\");"), "4");
   EXPECT_EQ(eval("return M1.insertSubMenu(1, \"Recent\", M3);"), "5");
   // Position -1 appends. Six ids have been given out by now, but one item was removed, so the
   // count is 5 and "Quit" is at position 4.
   EXPECT_EQ(eval("return M1.insertItem(-1, \"Quit\");"), "6");
   EXPECT_EQ(eval("return M1.getItemCount();"), "5");
   EXPECT_EQ(itemText("M1", 4), "Quit");
}

TEST_F(PopupMenuTest, MenusPastNinetyNineIdsTakeAFreeRangeInsteadOfANeighbours)
{
   eval("function Full::onSelectItem(%this, %pos, %text) { $log = %pos SPC %text; return true; }");
   PopupMenu* full = makeMenu("Full");
   PopupMenu* neighbour = makeMenu();
   // The first range covers base + 1 to base + 99, which the loop below uses up completely.
   S32 base = full->platformData()->platformMenuId * 100;
   S32 last = 0;
   for (S32 i = 0; i < 99; i++)
      last = full->insertItem(i, "item", "");
   EXPECT_EQ(last, base + 99);
   // Counting on would give base + 100, which lies in the neighbour's hundred. The menu takes a
   // second range instead and has to recognise ids from both.
   S32 hundredth = full->insertItem(99, "one more", "");
   EXPECT_FALSE(neighbour->canHandleID(hundredth));
   EXPECT_TRUE(full->canHandleID(hundredth));
   // Window commands carry only 16 bits, so a larger id could not find its way back to the item.
   EXPECT_LT(hundredth, 0x10000);
   EXPECT_TRUE(full->handleSelect(hundredth, nullptr));
   // The position is found from the id even though the id comes from another range than those of
   // the 99 items before it.
   EXPECT_EQ(eval("return $log;"), "99 one more");

   // A deleted menu's ranges serve the menus made after it.
   S32 firstRange = full->platformData()->platformMenuId;
   // The range number is read before this, since the menu can't be asked once it is deleted.
   full->deleteObject();
   PopupMenu* next = makeMenu();
   // The deleted menu held two ranges; the new one gets the first of them, while the neighbour
   // still keeps its own.
   EXPECT_EQ(next->platformData()->platformMenuId, firstRange);
   next->deleteObject();
   neighbour->deleteObject();
}

TEST_F(PopupMenuTest, WhenEveryRangeIsTakenNoIdIsHandedOut)
{
   std::vector<PopupMenu*> menus;
   // A menu takes its range when it is made, before it has any items, so empty menus are enough to
   // use them all up.
   for (U32 i = 0; i < PopupMenuData::RangeCount; i++)
      menus.push_back(makeMenu());
   PopupMenu* extra = makeMenu();
   // Without a range the menu still exists and can be registered, but its range number is -1 and
   // each insertion fails with -1.
   EXPECT_EQ(extra->platformData()->platformMenuId, -1);
   EXPECT_EQ(extra->insertItem(0, "Lost", ""), -1);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "PopupMenuData::takeCommandId - no free menu command ids are left"));
   // The last menu holds range 654, whose ids end at 65499. Range 655 would run up to 65599 and
   // pass the 16-bit limit of 65535.
   EXPECT_EQ(menus.back()->insertItem(0, "Last", ""), 654 * 100 + 1);
   extra->deleteObject();
   // Gives all ranges back, so that menus made by later tests can get ids.
   for (PopupMenu* menu : menus)
      menu->deleteObject();
}

TEST_F(PopupMenuTest, EachKeyCombinationGetsOneAccelerator)
{
   eval("new PopupMenu(M1);");
   S32 save = std::stoi(eval("return M1.insertItem(0, \"Save\", \"ctrl s\");"));
   EXPECT_EQ(itemText("M1", 0), "Save\tctrl s");
   // A reference to the menu's own list: the sizes checked below follow each script call without
   // another lookup, and it holds only as long as M1 lives.
   const Vector<MenuAccelerator>& accelerators = menu("M1")->platformData()->accelerators;
   ASSERT_EQ(accelerators.size(), 1u);
   EXPECT_EQ(accelerators[0].commandId, save);
   EXPECT_EQ(accelerators[0].modifierFlags, SI_CTRL);
   EXPECT_EQ(accelerators[0].eventType, SI_KEY);
   EXPECT_EQ(accelerators[0].keyCode, KeyS);

   // The combination already belongs to "Save". The new item shows the key in its text but adds no
   // second entry, so ctrl s keeps raising one command.
   eval("M1.insertItem(1, \"Save As\", \"ctrl s\");");
   EXPECT_EQ(itemText("M1", 1), "Save As\tctrl s");
   EXPECT_EQ(accelerators.size(), 1u);

   // A key that can't be parsed costs the item its accelerator, not its place: it is inserted with
   // the text as given.
   eval("M1.insertItem(2, \"Odd\", \"ctrl nosuchkey\");");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "PopupMenu::insertItem - Could not create event descriptor for accelerator "
                            "\"ctrl nosuchkey\""));
   EXPECT_EQ(itemText("M1", 2), "Odd\tctrl nosuchkey");
   EXPECT_EQ(accelerators.size(), 1u);

   // setItem can give an accelerator to an item that had none; the new entry carries the item's
   // existing command id.
   EXPECT_EQ(eval("return M1.setItem(2, \"Odd\", \"alt x\");"), "1");
   ASSERT_EQ(accelerators.size(), 2u);
   EXPECT_EQ(accelerators[1].commandId, itemId("M1", 2));
   eval("M1.setItem(2, \"Odd\", \"alt nosuchkey\");");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "PopupMenu::setItem - Could not create event descriptor for accelerator "
                            "\"alt nosuchkey\""));
   // Without an accelerator text the entry stays.
   eval("M1.setItem(2, \"Plain\");");
   EXPECT_EQ(itemText("M1", 2), "Plain");
   EXPECT_EQ(accelerators.size(), 2u);
   // The menu has positions 0 to 2, so 3 and -1 both miss. For setItem a negative position doesn't
   // mean the end, as it does for insertItem.
   EXPECT_EQ(eval("return M1.setItem(3, \"Past\");"), "0");
   EXPECT_EQ(eval("return M1.setItem(-1, \"Negative\");"), "0");

   // Removing "Save" drops its ctrl s entry as well. The alt x entry moves to index 0 of the list,
   // and its item moves from position 2 to 1.
   eval("M1.removeItem(0);");
   ASSERT_EQ(accelerators.size(), 1u);
   EXPECT_EQ(accelerators[0].commandId, itemId("M1", 1));
}

TEST_F(PopupMenuTest, CheckingReplacesTheStateAndRadioChecksOneOfARange)
{
   eval("new PopupMenu(M1); for (%i = 0; %i < 4; %i++) M1.insertItem(%i, \"Item\" @ %i);");
   struct Case
   {
      const char* text;
      bool checked;
   };
   // "true" in any case and nonzero numbers check the item; other words, even "yes", count as
   // false. The checked cases come first, so the first "false" has a set mark to take away.
   const Case cases[] = {{"true", true},   {"TRUE", true}, {"5", true},    {"-1", true},
                         {"false", false}, {"0", false},   {"yes", false}, {"", false}};
   for (const Case& c : cases)
   {
      eval(("M1.checkItem(0, \"" + std::string(c.text) + "\");").c_str());
      EXPECT_EQ(eval("return M1.isItemChecked(0);"), c.checked ? "1" : "0") << c.text;
   }
   eval("M1.enableItem(1, false); M1.checkItem(1, true);");
   // Compares the whole state, not one bit: checking the item has also wiped out the disabled
   // state set just before.
   EXPECT_EQ(menu("M1")->platformData()->menu->itemAt(1)->state, U32(NativeMenuItem::Checked));

   // Items 0 and 1 are both checked at this point. The radio call names the range 0 to 2 and the
   // position 2, so it must clear both and leave a single mark.
   eval("M1.checkItem(0, true); M1.checkRadioItem(0, 2, 2);");
   EXPECT_EQ(eval("return M1.isItemChecked(0) SPC M1.isItemChecked(1) SPC M1.isItemChecked(2);"), "0 0 1");
   EXPECT_TRUE(menu("M1")->platformData()->menu->itemAt(2)->radio);
   EXPECT_EQ(eval("return M1.isItemChecked(9);"), "0");
}

TEST_F(PopupMenuTest, DisabledItemsAreNotSelected)
{
   logCallbacks("M1");
   eval("new PopupMenu(M1); M1.insertItem(0, \"Open\"); M1.insertItem(1, \"Close\");");
   S32 close = itemId("M1", 1);
   eval("M1.enableItem(1, false);");
   // With a null text the menu reads the text from the item itself, and on that path a disabled
   // item is refused.
   EXPECT_FALSE(menu("M1")->handleSelect(close, nullptr));
   EXPECT_EQ(takeLog(), "");
   eval("M1.enableItem(1, true);");
   EXPECT_TRUE(menu("M1")->handleSelect(close, nullptr));
   EXPECT_EQ(takeLog(), "M1:select(1,Close)");
   // A text given by the caller is used as it is, and the disabled state is not read.
   eval("M1.enableItem(1, false);");
   EXPECT_TRUE(menu("M1")->handleSelect(close, "Given"));
   EXPECT_EQ(takeLog(), "M1:select(1,Given)");

   // The id is in the menu's own hundred but was never given to an item: with range 0, "Close" has
   // id 2 and this asks for 52.
   EXPECT_FALSE(menu("M1")->handleSelect(close + 50, nullptr));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "PopupMenu::handleSelect - Could not find menu item position for ID " +
                                std::to_string(close + 50) + " ... this shouldn't happen!"));
}

TEST_F(PopupMenuTest, SubmenuCommandsAreHandledByTheSubmenu)
{
   logCallbacks("M1");
   logCallbacks("M2");
   eval("new PopupMenu(M1); new PopupMenu(M2);"
        "M1.insertItem(0, \"Open\"); M1.insertSubMenu(1, \"More\", M2);"
        "M2.insertItem(0, \"First\"); M2.insertItem(1, \"Second\");");
   // This id is from M2's range, so M1 can only answer for it by asking its submenus.
   S32 second = itemId("M2", 1);
   EXPECT_TRUE(menu("M1")->canHandleID(second));
   EXPECT_TRUE(menu("M1")->handleSelect(second, nullptr));
   // The callback runs on M2 with the position inside M2, not with the position of the "More" item
   // in M1.
   EXPECT_EQ(takeLog(), "M2:select(1,Second)");

   // A submenu can be in the same menu only once. A refused insertion returns -1, like a failed
   // insertItem.
   EXPECT_EQ(eval("return M1.insertSubMenu(2, \"Again\", M2);"), "-1");
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, "PopupMenu::insertSubMenu - Attempting to add submenu twice"));
   EXPECT_EQ(eval("return M1.insertSubMenu(2, \"None\", NoSuchMenu);"), "-1");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "PopupMenu::insertSubMenu - Invalid PopupMenu object specified for submenu"));
   // A menu inside itself would make every walk endless.
   EXPECT_EQ(eval("return M2.insertSubMenu(2, \"Loop\", M1);"), "-1");
   EXPECT_EQ(eval("return M1.insertSubMenu(2, \"Self\", M1);"), "-1");

   // Removing the submenu item takes the submenu out of the set without deleting it.
   eval("M1.removeItem(1);");
   EXPECT_FALSE(menu("M1")->canHandleID(second));
   EXPECT_EQ(eval("return isObject(M2);"), "1");
}

TEST_F(PopupMenuTest, AMenuOwnsItsSubmenus)
{
   // M2 hangs below two menus, so deleting one owner has to leave the other with an item that
   // points nowhere, not at a deleted menu.
   eval("new PopupMenu(M1); new PopupMenu(M2); new PopupMenu(M3); M1.insertSubMenu(0, \"Sub\", M2);"
        "M3.insertSubMenu(0, \"Shared\", M2);");
   eval("M1.delete();");
   EXPECT_EQ(eval("return isObject(M2);"), "0");
   // The other menu's item no longer leads anywhere.
   EXPECT_EQ(menu("M3")->platformData()->menu->itemAt(0)->submenu.get(), nullptr);
   // An item whose submenu is gone must still be removable.
   eval("M3.removeItem(0);");
   EXPECT_EQ(eval("return M3.getItemCount();"), "0");
}

TEST_F(PopupMenuTest, AttachingAndRemovingTellTheMenuAndItsSubmenus)
{
   logCallbacks("M1");
   logCallbacks("M2");
   eval("new PopupMenu(M1); new PopupMenu(M2); M1.insertItem(0, \"Save\", \"ctrl s\");"
        "M1.insertSubMenu(1, \"More\", M2); M2.insertItem(0, \"Find\", \"ctrl f\");");
   eval("M1.attachToMenuBar(Canvas, 0, \"File\");");
   // Submenus are told before their parent, and they get the position and title of the parent's
   // place on the bar, not of their own item.
   EXPECT_EQ(takeLog(), "M2:attach(0,File)M1:attach(0,File)");
   EXPECT_EQ(barTitles(), std::vector<std::string>({"File"}));
   // On the bar an item is identified by the menu's range number; the ids counted from range * 100
   // belong to the items inside the menu.
   EXPECT_EQ(bar()->itemAt(0)->id, U32(menu("M1")->platformData()->platformMenuId));
   // One accelerator from M1 and one from its submenu M2: attaching the parent brings both to the
   // window.
   EXPECT_EQ(mWindow->accelerators().size(), 2u);
   EXPECT_EQ(menu("M1")->positionOnMenuBar(), 0);

   // Already attached: nothing.
   eval("M1.attachToMenuBar(Canvas, 0, \"Again\");");
   EXPECT_EQ(barTitles(), std::vector<std::string>({"File"}));
   EXPECT_EQ(takeLog(), "");

   eval("M1.removeFromMenuBar();");
   EXPECT_EQ(takeLog(), "M2:removeM1:remove");
   EXPECT_TRUE(barTitles().empty());
   EXPECT_TRUE(mWindow->accelerators().empty());
   // On no menu bar: nothing at all.
   eval("M1.removeFromMenuBar();");
   EXPECT_EQ(takeLog(), "");
}

TEST_F(PopupMenuTest, UnregisteredMenusAttachWithoutCallbacks)
{
   // The menu is never registered, so scripts can't find it and it has to be driven from C++.
   PopupMenu* loose = new PopupMenu();
   loose->attachToMenuBar(mCanvas, 0, "Loose");
   EXPECT_EQ(loose->canvas(), mCanvas);
   EXPECT_EQ(barTitles(), std::vector<std::string>({"Loose"}));
   loose->removeFromMenuBar();
   EXPECT_EQ(loose->canvas(), nullptr);
   loose->deleteObject();
   // The callbacks must be left out altogether; trying them on an object without a namespace would
   // show up as a message here.
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      EXPECT_EQ(line.text.find("has no namespace"), std::string::npos) << line.text;
}

TEST_F(PopupMenuTest, ACanvasWithoutAWindowKeepsTheMenuFromChanging)
{
   logCallbacks("M1");
   eval("new PopupMenu(M1); M1.insertItem(0, \"Open\");");
   // The menu remembers the canvas but can't reach a native bar, so no callback runs and later
   // changes are refused with -1 or 0.
   eval("M1.attachToMenuBar(BareCanvas, 0, \"File\");");
   EXPECT_EQ(menu("M1")->canvas(), mBareCanvas);
   EXPECT_EQ(takeLog(), "");
   EXPECT_EQ(eval("return M1.insertItem(1, \"New\");"), "-1");
   EXPECT_EQ(eval("return M1.setItem(0, \"Renamed\");"), "0");
   eval("M1.removeItem(0);");
   EXPECT_EQ(eval("return M1.getItemCount();"), "1");
   // Not a canvas at all: nothing happens.
   eval("new PopupMenu(M2); M2.attachToMenuBar(M1, 0, \"File\");");
   EXPECT_EQ(menu("M2")->canvas(), nullptr);
}

TEST_F(PopupMenuTest, WindowCommandsReachTheMenuThatHoldsTheItem)
{
   logCallbacks("M1");
   // M2's handler answers true for position 0 and false for position 1, which gives one handled
   // and one unhandled command below.
   logCallbacks("M2", "%pos == 0");
   eval("new PopupMenu(M1); new PopupMenu(M2); M1.insertItem(0, \"Open\"); M2.insertItem(0, \"Copy\");"
        "M2.insertItem(1, \"Paste\");");
   eval("M1.attachToMenuBar(Canvas, 0, \"File\"); M2.attachToMenuBar(Canvas, 1, \"Edit\");");
   takeLog();
   // If the id is 101, for instance, the value sent is 101 | 0x50000 = 0x50065, and its low 16
   // bits are 101 again.
   S32 copy = itemId("M2", 0);
   // The window passes only the low 16 bits of its command on.
   EXPECT_TRUE(PopupMenu::dispatchWindowCommand(mWindow, U32(copy) | 0x50000));
   EXPECT_TRUE(PopupMenu::selectHandled);
   EXPECT_EQ(takeLog(), "M2:select(0,Copy)");
   // The script's answer decides whether the command counts as handled.
   EXPECT_FALSE(PopupMenu::dispatchWindowCommand(mWindow, U32(itemId("M2", 1))));
   // The handler did run; a false answer only changes what the dispatch returns.
   EXPECT_EQ(takeLog(), "M2:select(1,Paste)");
   // 4000 would belong to range 40, which neither of the two menus holds.
   EXPECT_FALSE(PopupMenu::dispatchWindowCommand(mWindow, 4000));
   EXPECT_EQ(takeLog(), "");
}

TEST_F(PopupMenuTest, AcceleratorKeysRaiseTheirCommandsThroughTheWindow)
{
   logCallbacks("M1");
   eval(
       "new PopupMenu(M1); M1.insertItem(0, \"Save\", \"ctrl s\"); M1.attachToMenuBar(Canvas, 0, \"File\");");
   takeLog();
   // The accelerator is stored with SI_CTRL, and the left key alone is enough to match it. The
   // window works with virtual keys, hence the conversion from the key code.
   EXPECT_TRUE(mWindow->translateAccelerator(Input::keyCodeToVirtualKey(KeyS), SI_LCTRL));
   EXPECT_EQ(takeLog(), "M1:select(0,Save\tctrl s)");
   EXPECT_FALSE(mWindow->translateAccelerator(Input::keyCodeToVirtualKey(KeyS), 0));
   // Items inserted while attached bring their accelerators along.
   eval("M1.insertItem(1, \"Open\", \"ctrl o\");");
   EXPECT_TRUE(mWindow->translateAccelerator(Input::keyCodeToVirtualKey(KeyO), SI_LCTRL));
   EXPECT_EQ(takeLog(), "M1:select(1,Open\tctrl o)");
}

TEST_F(PopupMenuTest, AMenuRemovedDuringItsSelectionLetsGoAtTheNextEventPass)
{
   logCallbacks("M1");
   // Replaces the logging onSelectItem defined just above but keeps its attach and remove
   // callbacks. The handler takes its own menu off the bar while the selection is still being
   // delivered.
   eval("function M1::onSelectItem(%this, %pos, %text) { $log = $log @ \"select\"; %this.removeFromMenuBar();"
        "return true; }");
   eval("new PopupMenu(M1); M1.insertItem(0, \"Close\"); M1.attachToMenuBar(Canvas, 0, \"File\");");
   takeLog();
   S32 close = itemId("M1", 0);
   EXPECT_TRUE(PopupMenu::dispatchWindowCommand(mWindow, U32(close)));
   // The remove callback runs inside the handler, so it is logged after "select" and before the
   // dispatch returns.
   EXPECT_EQ(takeLog(), "selectM1:remove");
   EXPECT_TRUE(barTitles().empty());
   // Still connected until the sim processes its events.
   PopupMenu::selectSignal->trigger(U32(menu("M1")->menuId()), U32(close));
   // The handler runs again, but its removeFromMenuBar finds the menu on no bar and logs nothing
   // more.
   EXPECT_EQ(takeLog(), "select");
   runDueEvents();
   // The due events have cut the connection, so the same signal no longer reaches the menu.
   PopupMenu::selectSignal->trigger(U32(menu("M1")->menuId()), U32(close));
   EXPECT_EQ(takeLog(), "");
}

TEST_F(PopupMenuTest, AttachingAgainBeforeTheEventPassKeepsOneConnection)
{
   logCallbacks("M1");
   eval("new PopupMenu(M1); M1.insertItem(0, \"Close\"); M1.attachToMenuBar(Canvas, 0, \"File\");");
   // The removal leaves a disconnect waiting for the event pass, and the menu is attached again
   // before it. A second connection would log each selection twice.
   eval("M1.removeFromMenuBar(); M1.attachToMenuBar(Canvas, 0, \"File\");");
   takeLog();
   S32 close = itemId("M1", 0);
   EXPECT_TRUE(PopupMenu::dispatchWindowCommand(mWindow, U32(close)));
   EXPECT_EQ(takeLog(), "M1:select(0,Close)");
   runDueEvents();
   // The waiting disconnect has had its turn by now and must not have cut the connection of the
   // menu attached again.
   EXPECT_TRUE(PopupMenu::dispatchWindowCommand(mWindow, U32(close)));
   EXPECT_EQ(takeLog(), "M1:select(0,Close)");
}

TEST_F(PopupMenuTest, PopupsAnswerWithTheQueuedCommandOrNothing)
{
   logCallbacks("M1");
   logCallbacks("M2");
   eval("new PopupMenu(M1) { barTitle = \"Context\"; }; new PopupMenu(M2);"
        "M1.insertItem(0, \"Cut\"); M1.insertItem(1); M1.insertSubMenu(2, \"More\", M2);"
        "M2.insertItem(0, \"Deep\");");
   // With no answer queued the popup closes without a choice, so no callback runs.
   eval("M1.showPopup(Canvas);");
   EXPECT_EQ(takeLog(), "");
   // The logged line is the barTitle and the item texts; the separator between "Cut" and "More" is
   // left out.
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelNormal, "Context: Cut, More"));

   // The answer is a command id, so it can also name an item of a submenu.
   ModalAnswers::push(itemId("M2", 0));
   eval("M1.showPopup(Canvas, 10, 20);");
   EXPECT_EQ(takeLog(), "M2:select(0,Deep)");
   EXPECT_FALSE(nativeModalLoopActive);

   // A disabled item cannot be chosen.
   eval("M1.enableItem(0, false);");
   ModalAnswers::push(itemId("M1", 0));
   eval("M1.showPopup(Canvas);");
   EXPECT_EQ(takeLog(), "");

   eval("M1.showPopup(NoCanvas);");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "PopupMenu::showPopup - Invalid canvas supplied!"));
   // Empties the capture so that the check below sees only what the call with BareCanvas logs,
   // which must be nothing.
   mCapture.clear();
   ModalAnswers::push(itemId("M2", 0));
   eval("M1.showPopup(BareCanvas);");
   EXPECT_EQ(takeLog(), "");
   EXPECT_TRUE(mCapture.all().empty());
   ModalAnswers::clear();
}

TEST_F(PopupMenuTest, MessagesReachTheScriptAndCountAsHandled)
{
   eval("function M1::onMessageReceived(%this, %queue, %a, %b) { $log = %queue @ \"/\" @ %a @ \"/\" @ %b; }");
   eval("new PopupMenu(M1);");
   // The script function returns no value, yet the message counts as handled.
   EXPECT_TRUE(menu("M1")->onMessageReceived(gInternTable->intern("Chat"), "say", "hello"));
   EXPECT_EQ(takeLog(), "Chat/say/hello");
   EXPECT_TRUE(menu("M1")->onMessageObjectReceived(gInternTable->intern("Chat"), nullptr));
   // A null message object reaches the script as 0, and the argument that isn't passed is empty.
   EXPECT_EQ(takeLog(), "Chat/0/");
}

TEST_F(PopupMenuTest, ClassesAndExportsAreRegistered)
{
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnPopupMenu_create"), "PopupMenu* create()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnMenuBar_create"), "MenuBar* create()");
   EXPECT_NE(ConsoleBaseType::lookupByName("TypePopupMenuRef"), nullptr);
   EXPECT_NE(ConsoleBaseType::lookupByName("TypeMenuBar"), nullptr);
   eval("new PopupMenu(M1) { isPopup = true; barTitle = \"View\"; };");
   EXPECT_TRUE(menu("M1")->platformData()->menu->isPopup());
   // The native menu points back to the PopupMenu that made it.
   EXPECT_EQ(menu("M1")->platformData()->menu->menuData(), menu("M1"));
   EXPECT_STREQ(menu("M1")->barTitle(), "View");
}
