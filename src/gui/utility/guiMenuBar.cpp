/*
 * Builds and edits the tree behind a menu bar: a linked list of menus, each owning a list of
 * items, which may own submenu lists in turn. Script methods resolve a text or id to a record,
 * print a console error for most failed lookups, then change the record or hand it to a GuiMenuBar
 * method. A submenu is built in order: addMenu, addMenuItem, setMenuItemSubmenuState with true,
 * then addSubmenuItem. Changes to the titles set mMenusDirty to ask for a new layout. User choices
 * leave through the on... callbacks, which prefer a host function over the script method.
 */
#include "gui/utility/guiMenuBar.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(
    GuiMenuBar, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
    "GUI Control which displays a horizontal bar with individual drop-down menu items. Each "
    "menu item may also have submenu items.");
DefineSimCreateExport(GuiMenuBar);
SIM_REF_TYPE(GuiMenuBar);

ConsoleDocClass(GuiMenuBar, "@brief A horizontal bar of drop-down menus whose items may hold submenus.\n\n"
                            "@ingroup GuiUtil");

// clang-format off
typedef void (*GuiMenuBarMenuHost)(GuiMenuBar* bar, const char* menuId, const char* menuText);
// The ids travel as decimal text here, although the script signatures below document them as S32;
// the callback methods do the formatting.
typedef void (*GuiMenuBarItemHost)(GuiMenuBar* bar, const char* menuId, const char* menuText,
                                   const char* menuItemId, const char* menuItemText);
typedef void (*GuiMenuBarInMenuHost)(GuiMenuBar* bar, bool isInMenu);
DefineSimCallbackSlot(GuiMenuBar, onMenuSelect, GuiMenuBarMenuHost, (S32 menuId, const char* menuText),
   "Called when the user picks a menu title on the bar.\n\n"
   "@param menuId The menu's id.\n"
   "@param menuText The menu's text.");
DefineSimCallbackSlot(GuiMenuBar, onMenuItemSelect, GuiMenuBarItemHost,
   (S32 menuId, const char* menuText, S32 menuItemId, const char* menuItemText),
   "Called when the user picks an item of an open menu.\n\n"
   "@param menuId Id of the item's menu.\n"
   "@param menuText Text of the item's menu.\n"
   "@param menuItemId The item's id.\n"
   "@param menuItemText The item's text.");
DefineSimCallbackSlot(GuiMenuBar, onSubmenuSelect, GuiMenuBarMenuHost, (S32 submenuId, const char* submenuText),
   "Called when the user picks an item of a submenu.\n\n"
   "@param submenuId The submenu item's id.\n"
   "@param submenuText The submenu item's text.");
DefineSimCallbackSlot(GuiMenuBar, onMouseInMenu, GuiMenuBarInMenuHost, (bool isInMenu),
   "Called once the mouse has stayed over the bar for a few ticks (true), and again when it "
   "then leaves (false); only while the bar processes ticks.\n\n"
   "@param isInMenu true when the mouse has settled over the bar, false when it has left.");
// clang-format on

namespace
{
// This test decides how a target is read, as an id or as a text, and so also which texts are
// refused for menus and items. Null and empty strings both give false.
bool startsWithDigit(const char* text)
{
   // The cast matters: isdigit is undefined for negative values, which a plain char holds for
   // non-ASCII bytes where char is signed.
   return text && std::isdigit(static_cast<unsigned char>(text[0]));
}

/// The first of a list whose id (digit targets) or text (ignoring case) matches.
template<class T, class Next> T* findIn(T* first, const char* target, Next next)
{
   // A null target matches nothing, and the return keeps it away from strcasecmp below.
   if (!target)
      return nullptr;
   // The choice is made once for the whole search. "12" looks for id 12 and never compares texts,
   // while "File" looks for a text and never compares ids. "-1" starts with a minus, so it is
   // taken as a text and a negative id cannot be reached this way.
   const bool byId = startsWithDigit(target);
   // atoi stops at the first character that is not a digit, so "12abc" also searches for id 12.
   const S32 id = byId ? S32(std::atoi(target)) : 0;
   // The walk stops at the first match. Nothing stops two entries from sharing an id or text, and
   // then the one added earlier hides the later one from lookups.
   for (T* entry = first; entry; entry = next(entry))
      if (byId ? entry->id == id : strcasecmp(entry->text.chars(), target) == 0)
         return entry;
   return nullptr;
}

} // namespace

GuiMenuBar::GuiMenuBar()
{
   // Ticks start switched off; scripts switch them on with setProcessTicks.
   enableTicking(false);
}

// Frees the menus without closing any open list, because onRemove has already done that while the
// bar was still registered.
GuiMenuBar::~GuiMenuBar()
{
   Menu* menu = mMenuList;
   mMenuList = nullptr;
   while (menu)
   {
      // The link has to be read before the record holding it is deleted.
      Menu* next = menu->nextMenu;
      freeItemList(menu->firstMenuItem);
      delete menu;
      menu = next;
   }
}

void GuiMenuBar::onRemove()
{
   // Open lists point back at the bar: they go before it does.
   closeWithoutChoice();
   Parent::onRemove();
}

// Of the bar's settings, just the padding is a field; the margins and the check mark index are set
// through script methods instead.
void GuiMenuBar::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiMenuBar);
   registerField("padding", TypeS32, Offset(mPadding, GuiMenuBar),
                 "Extra padding to add to the bounds of the control.");
   Parent::initPersistFields();
}

// --- callbacks -------------------------------------------------------------------------------------------

void GuiMenuBar::onMenuSelect(S32 menuId, const char* menuText)
{
   // The local String owns the characters passed on below, so it has to stay alive until the call
   // returns. Menu id 7 arrives as "7".
   const String id = String::formatted("%d", menuId);
   // A host function, when one is set, takes the event and the script method is not called.
   // Without one, the script method runs only if the bar is registered, so a bar that is not
   // properly added drops the event silently.
   if (cbGuiMenuBar_onMenuSelect)
      cbGuiMenuBar_onMenuSelect(this, id.chars(), menuText);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onMenuSelect", id.chars(), menuText);
}

void GuiMenuBar::onMenuItemSelect(S32 menuId, const char* menuText, S32 menuItemId, const char* menuItemText)
{
   const String id = String::formatted("%d", menuId);
   // Each id gets a String of its own, since both texts must be valid during the same call.
   const String itemId = String::formatted("%d", menuItemId);
   if (cbGuiMenuBar_onMenuItemSelect)
      cbGuiMenuBar_onMenuItemSelect(this, id.chars(), menuText, itemId.chars(), menuItemText);
   else if (isProperlyAdded())
      Con::executeMethod4(this, "onMenuItemSelect", id.chars(), menuText, itemId.chars(), menuItemText);
}

// Passes on just the submenu item's own id and text, not its menu or parent item. Handlers can
// tell equal entries of two submenus apart only if their ids differ.
void GuiMenuBar::onSubmenuSelect(S32 submenuId, const char* submenuText)
{
   const String id = String::formatted("%d", submenuId);
   if (cbGuiMenuBar_onSubmenuSelect)
      cbGuiMenuBar_onSubmenuSelect(this, id.chars(), submenuText);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onSubmenuSelect", id.chars(), submenuText);
}

void GuiMenuBar::onMouseInMenu(bool isInMenu)
{
   // The host function gets the bool itself, whereas the script method gets it as the text "1" or
   // "0".
   if (cbGuiMenuBar_onMouseInMenu)
      cbGuiMenuBar_onMouseInMenu(this, isInMenu);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onMouseInMenu", isInMenu ? "1" : "0");
}

// --- lookup ----------------------------------------------------------------------------------------------

GuiMenuBar::Menu* GuiMenuBar::findMenu(const char* target)
{
   return findIn(mMenuList, target, [](Menu* m) { return m->nextMenu; });
}

// Searches the menu's own items and does not descend into submenus. A null menu gives null, so the
// result of findMenu can be passed in unchecked.
GuiMenuBar::MenuItem* GuiMenuBar::findMenuItem(Menu* menu, const char* target)
{
   return menu ? findIn(menu->firstMenuItem, target, [](MenuItem* i) { return i->nextMenuItem; }) : nullptr;
}

GuiMenuBar::MenuItem* GuiMenuBar::findSubmenuItem(Menu* menu, const char* itemTarget,
                                                  const char* submenuTarget)
{
   MenuItem* item = findMenuItem(menu, itemTarget);
   // The isSubmenu flag decides, not the presence of children: an item that has submenu items but
   // is no longer marked as a submenu yields nothing here.
   if (!item || !item->isSubmenu)
      return nullptr;
   return findIn(item->firstSubmenuItem, submenuTarget, [](MenuItem* i) { return i->nextMenuItem; });
}

// --- adding ----------------------------------------------------------------------------------------------

GuiMenuBar::Menu* GuiMenuBar::addMenu(const char* text, S32 id)
{
   // A title such as "3D View" could not be found by its text, because findIn would read it as id
   // 3. That is why such names are refused before anything is allocated.
   if (startsWithDigit(text))
   {
      Con::errorPrintf("Cannot add menu %s (id = %i).  First character of a menu's text cannot be a digit.",
                       text, id);
      return nullptr;
   }
   // The bar owns the record from here on; removeMenu, clearMenus or the destructor deletes it.
   // The returned pointer is valid no longer than that.
   Menu* menu = new Menu;
   menu->text = String(text ? text : "");
   menu->id = id;
   // Walking the links rather than the records lets one assignment serve both an empty list, where
   // end stays at mMenuList, and a filled one, where it ends at the last nextMenu.
   Menu** end = &mMenuList;
   while (*end)
      end = &(*end)->nextMenu;
   *end = menu;
   // The new title has no bounds yet, so the bar needs a new layout.
   mMenusDirty = true;
   return menu;
}

namespace
{
// Shared by menus and submenus. The head is taken by reference so that appending to an empty list
// updates the owner's own pointer.
GuiMenuBar::MenuItem* appendItem(GuiMenuBar::MenuItem*& first, const char* text, S32 id,
                                 const char* accelerator, S32 checkGroup)
{
   auto* item = new GuiMenuBar::MenuItem;
   item->text = String(text ? text : "");
   item->id = id;
   // A null accelerator is stored as an empty text, the same as having none.
   item->accelerator = String(accelerator ? accelerator : "");
   item->checkGroup = checkGroup;
   // Separators and other texts beginning with a minus are never selectable.
   item->enabled = !text || text[0] != '-';
   // Same link walk as in addMenu: the new item always lands at the end, so list order is the
   // order of adding.
   GuiMenuBar::MenuItem** end = &first;
   while (*end)
      end = &(*end)->nextMenuItem;
   *end = item;
   return item;
}
} // namespace

// Unlike addMenu, this does not test for a leading digit. The script method does so before
// calling; other callers must do it themselves, or the item can be found by id alone.
GuiMenuBar::MenuItem* GuiMenuBar::addMenuItem(Menu* menu, const char* text, S32 id, const char* accelerator,
                                              S32 checkGroup)
{
   return menu ? appendItem(menu->firstMenuItem, text, id, accelerator, checkGroup) : nullptr;
}

GuiMenuBar::MenuItem* GuiMenuBar::addSubmenuItem(MenuItem* parent, Menu* parentMenu, const char* text, S32 id,
                                                 const char* accelerator, S32 checkGroup)
{
   // The parent has to be marked as a submenu beforehand, and a plain item is refused without a
   // message. The script method checks the flag itself so that it can report the reason.
   if (!parent || !parent->isSubmenu)
      return nullptr;
   MenuItem* item = appendItem(parent->firstSubmenuItem, text, id, accelerator, checkGroup);
   // An item has no other link to the menu it sits under, so the menu is recorded here for submenu
   // items.
   item->submenuParentMenu = parentMenu;
   return item;
}

// --- freeing ---------------------------------------------------------------------------------------------

void GuiMenuBar::freeItemList(MenuItem*& first)
{
   MenuItem* item = first;
   // The owner's head is emptied before the first delete, so it never points at a freed item
   // during the walk.
   first = nullptr;
   while (item)
   {
      MenuItem* next = item->nextMenuItem;
      // The recursion ignores isSubmenu on purpose of ownership: children of an item that was
      // turned back into a plain one still belong to it and are freed here, at any depth.
      freeItemList(item->firstSubmenuItem);
      // Drops the bar's pointer to the open submenu's item when that item is about to go, so it
      // cannot dangle.
      if (item == mOpenSubmenuItem)
         mOpenSubmenuItem = nullptr;
      delete item;
      item = next;
   }
}

void GuiMenuBar::clearMenuItems(Menu* menu)
{
   // Null is an ordinary input here, since the script method passes the result of findMenu
   // straight on.
   if (!menu)
      return;
   closeWithoutChoice();
   freeItemList(menu->firstMenuItem);
}

void GuiMenuBar::clearSubmenuItems(MenuItem* item)
{
   if (!item)
      return;
   closeWithoutChoice();
   // The item itself stays, with its isSubmenu flag unchanged, so new submenu items can be added
   // straight away.
   freeItemList(item->firstSubmenuItem);
}

void GuiMenuBar::clearMenus()
{
   // Closing comes first, while the menus and items behind the open lists still exist.
   closeWithoutChoice();
   Menu* menu = mMenuList;
   mMenuList = nullptr;
   // The bar lives on after this call, unlike in the destructor, so the remembered mouse menus
   // must be cleared along with the records they point to.
   mMouseDownMenu = nullptr;
   mMouseOverMenu = nullptr;
   while (menu)
   {
      Menu* next = menu->nextMenu;
      freeItemList(menu->firstMenuItem);
      delete menu;
      menu = next;
   }
   mMenusDirty = true;
}

void GuiMenuBar::removeMenuItem(Menu* menu, MenuItem* item)
{
   if (!menu || !item)
      return;
   closeWithoutChoice();
   // Looks for the link that points at the item, which makes removing the first item no special
   // case. An item that is not directly in this menu is left alone, and nothing is freed.
   for (MenuItem** link = &menu->firstMenuItem; *link; link = &(*link)->nextMenuItem)
      if (*link == item)
      {
         *link = item->nextMenuItem;
         // Without this cut, freeItemList would follow the link and free the rest of the menu too.
         // With A, B, C and B removed, A now links to C, and B stands alone when it is freed.
         item->nextMenuItem = nullptr;
         // The reference parameter binds to the local pointer here, so nulling it does not disturb
         // the repaired list.
         freeItemList(item);
         return;
      }
}

void GuiMenuBar::removeMenu(Menu* menu)
{
   if (!menu)
      return;
   closeWithoutChoice();
   freeItemList(menu->firstMenuItem);
   // The menu record goes too, so its title leaves the bar.
   for (Menu** link = &mMenuList; *link; link = &(*link)->nextMenu)
      if (*link == menu)
      {
         *link = menu->nextMenu;
         break;
      }
   // Mouse handling keeps these two pointers between events, so both are cleared before the record
   // they may refer to is deleted.
   if (mMouseDownMenu == menu)
      mMouseDownMenu = nullptr;
   if (mMouseOverMenu == menu)
      mMouseOverMenu = nullptr;
   // The delete does not depend on the loop having found the menu, so the caller must pass a menu
   // that belongs to this bar.
   delete menu;
   mMenusDirty = true;
}

// --- checking --------------------------------------------------------------------------------------------

void GuiMenuBar::setItemChecked(MenuItem* firstInList, MenuItem* item, bool checked)
{
   if (!item)
      return;
   // There is no separate checked flag: an item counts as checked when its bitmapIndex equals
   // mCheckmarkBitmapIndex. Unchecking therefore sets -1, which also removes an ordinary image the
   // item had.
   if (!checked)
   {
      item->bitmapIndex = -1;
      return;
   }
   // Group -1 means no group, so such items are checked independently. Otherwise, with mark index
   // 0 and A (0) and B (-1) both in group 2, checking B sets A to -1 and then B to 0. Group
   // members showing some other image keep it.
   if (item->checkGroup != -1)
      for (MenuItem* other = firstInList; other; other = other->nextMenuItem)
         if (other->checkGroup == item->checkGroup && other->bitmapIndex == mCheckmarkBitmapIndex)
            other->bitmapIndex = -1;
   // Has to follow the loop, which also resets this item if it was already checked.
   item->bitmapIndex = mCheckmarkBitmapIndex;
}

// --- script methods --------------------------------------------------------------------------------------

namespace
{
/// The menu of a method's target, or null with "Cannot find menu %s for <method>.".
GuiMenuBar::Menu* menuFor(GuiMenuBar* bar, const char* target, const char* method)
{
   GuiMenuBar::Menu* menu = bar->findMenu(target);
   if (!menu)
      Con::errorPrintf("Cannot find menu %s for %s.", target, method);
   return menu;
}

// The noun changes nothing but the wording of the error. The lookup covers the menu's direct
// items, so submenu items need findSubmenuItem.
GuiMenuBar::MenuItem* itemFor(GuiMenuBar::Menu* menu, const char* target, const char* method,
                              const char* noun = "menu item")
{
   GuiMenuBar::MenuItem* item = GuiMenuBar::findMenuItem(menu, target);
   if (!item)
      Con::errorPrintf("Cannot find %s %s for %s.", noun, target, method);
   return item;
}
} // namespace

// The two numbers are the least and greatest argument counts, and they include two entries ahead
// of the declared parameters: two parameters give 4, 4.
DefineSimMethod(GuiMenuBar, addMenu, void, (const char* menuText, S32 menuId), , 4, 4,
                "@brief Adds a menu at the right end of the bar.\n\n"
                "@param menuText The menu's title; it may not start with a digit.\n"
                "@param menuId The menu's id.\n")
{
   // The result needs no check, because addMenu prints its own error when it refuses a title.
   object->addMenu(menuText, menuId);
}

// A minimum of 2 makes all five parameters optional, with the defaults listed above it filling the
// gaps; the default check group of -1 leaves the item ungrouped.
DefineSimMethod(GuiMenuBar, addMenuItem, void,
                (const char* targetMenu, const char* menuItemText, S32 menuItemId, const char* accelerator,
                 S32 checkGroup),
                ("", "", 0, "", -1), 2, 7,
                "@brief Adds an item at the end of a menu, named by its text or its id.\n\n"
                "@param targetMenu The menu.\n"
                "@param menuItemText The item's text; it may not start with a digit.\n"
                "@param menuItemId The item's id.\n"
                "@param accelerator Key that picks the item while the bar is on the canvas, or empty.\n"
                "@param checkGroup The item's check group, or -1 for none.\n")
{
   // Tested before the menu is looked up, so a bad text is reported even when the menu does not
   // exist either.
   if (startsWithDigit(menuItemText))
   {
      Con::errorPrintf(
          "Cannot add menu item %s (id = %i).  First character of a menu item's text cannot be a digit.",
          menuItemText, menuItemId);
      return;
   }
   GuiMenuBar::Menu* menu = menuFor(object, targetMenu, "addMenuItem");
   if (menu)
      object->addMenuItem(menu, menuItemText, menuItemId, accelerator, checkGroup);
}

DefineSimMethod(GuiMenuBar, addSubmenuItem, void,
                (const char* menuTarget, const char* menuItem, const char* submenuItemText, S32 submenuItemId,
                 const char* accelerator, S32 checkGroup),
                , 8, 8,
                "@brief Adds an item at the end of the submenu of a menu item; the item must be marked "
                "as a submenu.\n\n"
                "@param menuTarget The menu, by text or id.\n"
                "@param menuItem The item holding the submenu, by text or id.\n"
                "@param submenuItemText The new item's text; it may not start with a digit.\n"
                "@param submenuItemId The new item's id.\n"
                "@param accelerator Key that picks the item while the bar is on the canvas, or empty.\n"
                "@param checkGroup The new item's check group, or -1 for none.\n")
{
   if (startsWithDigit(submenuItemText))
   {
      Con::errorPrintf(
          "Cannot add submenu item %s (id = %i).  First character of a menu item's text cannot be a digit.",
          submenuItemText, submenuItemId);
      return;
   }
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "addMenuItem");
   if (!menu)
      return;
   GuiMenuBar::MenuItem* item = itemFor(menu, menuItem, "addSubmenuItem", "menuitem");
   if (!item)
      return;
   // Items start out plain, so setMenuItemSubmenuState must have been called with true for this
   // one first.
   if (!item->isSubmenu)
   {
      Con::errorPrintf("GuiMenuBar::addSubmenuItem: Attempting to add menuitem '%s' to an invalid submenu",
                       submenuItemText);
      return;
   }
   object->addSubmenuItem(item, menu, submenuItemText, submenuItemId, accelerator, checkGroup);
}

DefineSimMethod(GuiMenuBar, clearMenuItems, void, (const char* menuTarget), , 3, 3,
                "@brief Removes every item of a menu.\n\n"
                "@param menuTarget The menu, by text or id.\n")
{
   // An unknown menu is ignored without a console error, because the lookup does not go through
   // menuFor.
   object->clearMenuItems(object->findMenu(menuTarget));
}

DefineSimMethod(GuiMenuBar, clearMenus, void, (S32 param1, S32 param2), , 4, 4,
                "@brief Removes every menu from the bar.\n\n"
                "@param param1 Required but ignored.\n"
                "@param param2 Required but ignored.\n")
{
   object->clearMenus();
}

DefineSimMethod(GuiMenuBar, clearSubmenuItems, void, (const char* menuTarget, const char* menuItem), , 4, 4,
                "@brief Removes every item of a menu item's submenu.\n\n"
                "@param menuTarget The menu, by text or id.\n"
                "@param menuItem The item holding the submenu, by text or id.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "clearSubmenuItems");
   if (!menu)
      return;
   GuiMenuBar::MenuItem* item = itemFor(menu, menuItem, "clearSubmenuItems", "menuitem");
   if (!item)
      return;
   // The flag is required even if the item still holds submenu items from an earlier time as a
   // submenu.
   if (!item->isSubmenu)
   {
      Con::errorPrintf("GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu");
      return;
   }
   object->clearSubmenuItems(item);
}

DefineSimMethod(GuiMenuBar, removeMenuItem, void, (const char* menuTarget, const char* menuItemTarget), , 4,
                4,
                "@brief Removes an item from a menu.\n\n"
                "@param menuTarget The menu, by text or id.\n"
                "@param menuItemTarget The item, by text or id.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "removeMenuItem");
   if (!menu)
      return;
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "removeMenuItem"))
      object->removeMenuItem(menu, item);
}

DefineSimMethod(GuiMenuBar, removeMenu, void, (const char* menuTarget), , 3, 3,
                "@brief Removes a menu and its items from the bar.\n\n"
                "@param menuTarget The menu, by text or id.\n")
{
   // As in clearMenuItems, an unknown menu passes silently: removeMenu returns at once on null.
   object->removeMenu(object->findMenu(menuTarget));
}

DefineSimMethod(GuiMenuBar, setCheckmarkBitmapIndex, void, (S32 bitmapindex), , 3, 3,
                "@brief Sets which image of the profile's bitmap array marks checked items (0 at "
                "first).\n\n"
                "@param bitmapindex Index into the bitmap array.\n")
{
   // Stores the index and touches no item. Items checked earlier keep the bitmap index they were
   // given, so this is best set before any item is checked.
   object->mCheckmarkBitmapIndex = bitmapindex;
}

DefineSimMethod(GuiMenuBar, setMenuBitmapIndex, void,
                (const char* menuTarget, S32 bitmapindex, bool bitmaponly, bool drawborder), , 6, 6,
                "@brief Sets the image drawn on a menu's title.\n\n"
                "@param menuTarget The menu, by text or id.\n"
                "@param bitmapindex Index into the profile's bitmap array, or -1 for none.\n"
                "@param bitmaponly true to draw the image without the text.\n"
                "@param drawborder true to draw a border around the title.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuBitmapIndex");
   if (!menu)
      return;
   menu->bitmapIndex = bitmapindex;
   menu->drawBitmapOnly = bitmaponly;
   menu->drawBorder = drawborder;
   // The image and the bitmap-only choice belong to the title, so the bar is asked for a new
   // layout.
   object->mMenusDirty = true;
}

DefineSimMethod(GuiMenuBar, setMenuItemBitmap, void,
                (const char* menuTarget, const char* menuItemTarget, S32 bitmapIndex), , 5, 5,
                "@brief Sets the image drawn beside an item.\n\n"
                "@param menuTarget The menu, by text or id.\n"
                "@param menuItemTarget The item, by text or id.\n"
                "@param bitmapIndex Index into the profile's bitmap array; -1 removes the image.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuItemBitmap");
   if (!menu)
      return;
   // An index equal to mCheckmarkBitmapIndex, 0 by default, cannot be told from a check mark:
   // checking another item of the same group would then clear this image.
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "setMenuItemBitmap"))
      item->bitmapIndex = bitmapIndex;
}

DefineSimMethod(GuiMenuBar, setMenuItemChecked, void,
                (const char* menuTarget, const char* menuItemTarget, bool checked), , 5, 5,
                "@brief Checks or unchecks an item. A checked item shows the check mark image; checking "
                "an item unchecks the others of its check group.\n\n"
                "@param menuTarget The menu, by text or id.\n"
                "@param menuItemTarget The item, by text or id.\n"
                "@param checked true to check the item.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuItemChecked");
   if (!menu)
      return;
   // Passing the head of this menu's list limits the group to that list. The same group number in
   // another menu or in a submenu is a separate group.
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "setMenuItemChecked"))
      object->setItemChecked(menu->firstMenuItem, item, checked);
}

DefineSimMethod(GuiMenuBar, setMenuItemEnable, void,
                (const char* menuTarget, const char* menuItemTarget, bool enabled), , 5, 5,
                "@brief Enables or disables an item; a disabled item is greyed and cannot be picked.\n\n"
                "@param menuTarget The menu, by text or id.\n"
                "@param menuItemTarget The item, by text or id.\n"
                "@param enabled true to enable the item.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuItemEnable");
   if (!menu)
      return;
   // Replaces the state that appendItem chose from the text, including the disabled state of texts
   // beginning with a minus.
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "setMenuItemEnable"))
      item->enabled = enabled;
}

DefineSimMethod(GuiMenuBar, setMenuItemSubmenuState, void,
                (const char* menuTarget, const char* menuItem, bool isSubmenu), , 5, 5,
                "@brief Marks an item as holding a submenu, or as a plain item.\n\n"
                "@param menuTarget The menu, by text or id.\n"
                "@param menuItem The item, by text or id.\n"
                "@param isSubmenu true to make the item a submenu.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuItemSubmenuState");
   if (!menu)
      return;
   // Changes the flag alone. Existing submenu items stay attached while it is false, out of reach
   // of lookups, and are available again once it is true.
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItem, "setMenuItemSubmenuState", "menuitem"))
      item->isSubmenu = isSubmenu;
}

DefineSimMethod(GuiMenuBar, setMenuItemText, void,
                (const char* menuTarget, const char* menuItemTarget, const char* newMenuItemText), , 5, 5,
                "@brief Renames an item.\n\n"
                "@param menuTarget The menu, by text or id.\n"
                "@param menuItemTarget The item, by text or id.\n"
                "@param newMenuItemText The new text; it may not start with a digit.\n")
{
   if (startsWithDigit(newMenuItemText))
   {
      Con::errorPrintf(
          "Cannot name menu item %s to %s.  First character of a menu item's text cannot be a digit.",
          menuItemTarget, newMenuItemText);
      return;
   }
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuItemText");
   if (!menu)
      return;
   // Only the text changes. The enabled state, derived from a leading minus when the item was
   // added, is not worked out again.
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "setMenuItemText"))
      item->text = String(newMenuItemText);
}

DefineSimMethod(GuiMenuBar, setMenuItemVisible, void,
                (const char* menuTarget, const char* menuItemTarget, bool isVisible), , 5, 5,
                "@brief Shows or hides an item in its menu.\n\n"
                "@param menuTarget The menu, by text or id.\n"
                "@param menuItemTarget The item, by text or id.\n"
                "@param isVisible true to show the item.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuItemVisible");
   if (!menu)
      return;
   // A hidden item stays in the menu's list and lookups still find it, so the same call can show
   // it again.
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "setMenuItemVisible"))
      item->visible = isVisible;
}

DefineSimMethod(GuiMenuBar, setMenuMargins, void,
                (S32 horizontalMargin, S32 verticalMargin, S32 bitmapToTextSpacing), , 5, 5,
                "@brief Sets the spacing of the menu titles, in pixels; the titles take it at their next "
                "layout.\n\n"
                "@param horizontalMargin Space left and right of a title's text.\n"
                "@param verticalMargin Space above and below a title's text.\n"
                "@param bitmapToTextSpacing Space between a title's image and its text.\n")
{
   // The menus take the new margins at the next layout something else asks for.
   object->mHorizontalMargin = horizontalMargin;
   object->mVerticalMargin = verticalMargin;
   object->mBitmapToTextSpacing = bitmapToTextSpacing;
}

DefineSimMethod(GuiMenuBar, setMenuText, void, (const char* menuTarget, const char* newMenuText), , 4, 4,
                "@brief Renames a menu.\n\n"
                "@param menuTarget The menu, by text or id.\n"
                "@param newMenuText The new title; it may not start with a digit.\n")
{
   if (startsWithDigit(newMenuText))
   {
      Con::errorPrintf("Cannot name menu %s to %s.  First character of a menu's text cannot be a digit.",
                       menuTarget, newMenuText);
      return;
   }
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuText");
   if (!menu)
      return;
   // From here on the old title no longer finds this menu, while its id still does.
   menu->text = String(newMenuText);
   object->mMenusDirty = true;
}

DefineSimMethod(GuiMenuBar, setMenuVisible, void, (const char* menuTarget, bool visible), , 4, 4,
                "@brief Shows or hides a menu on the bar.\n\n"
                "@param menuTarget The menu, by text or id.\n"
                "@param visible true to show the menu.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuVisible");
   if (!menu)
      return;
   // The menu stays in the bar's list with its items, so a hidden menu can still be found and
   // edited.
   menu->visible = visible;
   object->mMenusDirty = true;
   object->requestRedraw();
}

DefineSimMethod(GuiMenuBar, setSubmenuItemChecked, void,
                (const char* menuTarget, const char* menuItemTarget, const char* submenuItemText,
                 bool checked),
                , 6, 6,
                "@brief Checks or unchecks a submenu item; checking it unchecks the others of its check "
                "group in that submenu.\n\n"
                "@param menuTarget The menu, by text or id.\n"
                "@param menuItemTarget The item holding the submenu, by text or id.\n"
                "@param submenuItemText The submenu item, by text or id.\n"
                "@param checked true to check the item.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setSubmenuItemChecked");
   if (!menu)
      return;
   // Looked up separately for two reasons: a missing parent gets its own message, and its
   // firstSubmenuItem is needed as the head of the check group's list.
   GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "setSubmenuItemChecked");
   if (!item)
      return;
   // Resolves the parent again from the same target, so it reaches the same item. A parent that is
   // not marked as a submenu also gives null and ends in the error below.
   GuiMenuBar::MenuItem* submenuItem = GuiMenuBar::findSubmenuItem(menu, menuItemTarget, submenuItemText);
   if (!submenuItem)
   {
      Con::errorPrintf("Cannot find submenu item %s for setSubmenuItemChecked.", submenuItemText);
      return;
   }
   // The group is confined to this one submenu; items of the parent menu with the same group
   // number keep their marks.
   object->setItemChecked(item->firstSubmenuItem, submenuItem, checked);
}
