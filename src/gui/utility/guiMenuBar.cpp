#include "gui/utility/guiMenuBar.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiMenuBar, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "GUI Control which displays a horizontal bar with individual drop-down menu items. Each "
                         "menu item may also have submenu items.");
DefineSimCreateExport(GuiMenuBar);
SIM_REF_TYPE(GuiMenuBar);

ConsoleDocClass(GuiMenuBar, "@brief A horizontal bar of drop-down menus whose items may hold submenus.\n\n"
                            "@ingroup GuiUtil");

// clang-format off
typedef void (*GuiMenuBarMenuHost)(GuiMenuBar* bar, const char* menuId, const char* menuText);
typedef void (*GuiMenuBarItemHost)(GuiMenuBar* bar, const char* menuId, const char* menuText,
                                   const char* menuItemId, const char* menuItemText);
typedef void (*GuiMenuBarInMenuHost)(GuiMenuBar* bar, bool isInMenu);
DefineSimCallbackSlot(GuiMenuBar, onMenuSelect, GuiMenuBarMenuHost, (S32 menuId, const char* menuText),
   "Called whenever a menu is selected.\n\n@param menuId Index id of the clicked menu\n"
   "@param menuText Text of the clicked menu");
DefineSimCallbackSlot(GuiMenuBar, onMenuItemSelect, GuiMenuBarItemHost,
   (S32 menuId, const char* menuText, S32 menuItemId, const char* menuItemText),
   "Called whenever an item in a menu is selected.\n\n@param menuId Index id of the menu which contains "
   "the selected menu item\n@param menuText Text of the menu which contains the selected menu item\n"
   "@param menuItemId Index id of the selected menu item\n@param menuItemText Text of the selected menu item");
DefineSimCallbackSlot(GuiMenuBar, onSubmenuSelect, GuiMenuBarMenuHost, (S32 submenuId, const char* submenuText),
   "Called whenever a submenu is selected.\n\n@param submenuId Id of the selected submenu\n"
   "@param submenuText Text of the selected submenu");
DefineSimCallbackSlot(GuiMenuBar, onMouseInMenu, GuiMenuBarInMenuHost, (bool isInMenu),
   "Called whenever the mouse enters, or persists is in the menu.\n\n"
   "@param isInMenu True if the mouse has entered the menu, otherwise is false.");
// clang-format on

namespace
{
bool startsWithDigit(const char* text)
{
   return text && std::isdigit(static_cast<unsigned char>(text[0]));
}

/// The first of a list whose id (digit targets) or text (ignoring case) matches.
template<class T, class Next> T* findIn(T* first, const char* target, Next next)
{
   if (!target)
      return nullptr;
   const bool byId = startsWithDigit(target);
   const S32 id = byId ? S32(std::atoi(target)) : 0;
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

GuiMenuBar::~GuiMenuBar()
{
   Menu* menu = mMenuList;
   mMenuList = nullptr;
   while (menu)
   {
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

void GuiMenuBar::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiMenuBar);
   registerField("padding", TypeS32, Offset(mPadding, GuiMenuBar), "Extra padding to add to the bounds of the control.");
   Parent::initPersistFields();
}

// --- callbacks -------------------------------------------------------------------------------------------

void GuiMenuBar::onMenuSelect(S32 menuId, const char* menuText)
{
   const String id = String::formatted("%d", menuId);
   if (cbGuiMenuBar_onMenuSelect)
      cbGuiMenuBar_onMenuSelect(this, id.chars(), menuText);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onMenuSelect", id.chars(), menuText);
}

void GuiMenuBar::onMenuItemSelect(S32 menuId, const char* menuText, S32 menuItemId, const char* menuItemText)
{
   const String id = String::formatted("%d", menuId);
   const String itemId = String::formatted("%d", menuItemId);
   if (cbGuiMenuBar_onMenuItemSelect)
      cbGuiMenuBar_onMenuItemSelect(this, id.chars(), menuText, itemId.chars(), menuItemText);
   else if (isProperlyAdded())
      Con::executeMethod4(this, "onMenuItemSelect", id.chars(), menuText, itemId.chars(), menuItemText);
}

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

GuiMenuBar::MenuItem* GuiMenuBar::findMenuItem(Menu* menu, const char* target)
{
   return menu ? findIn(menu->firstMenuItem, target, [](MenuItem* i) { return i->nextMenuItem; }) : nullptr;
}

GuiMenuBar::MenuItem* GuiMenuBar::findSubmenuItem(Menu* menu, const char* itemTarget, const char* submenuTarget)
{
   MenuItem* item = findMenuItem(menu, itemTarget);
   if (!item || !item->isSubmenu)
      return nullptr;
   return findIn(item->firstSubmenuItem, submenuTarget, [](MenuItem* i) { return i->nextMenuItem; });
}

// --- adding ----------------------------------------------------------------------------------------------

GuiMenuBar::Menu* GuiMenuBar::addMenu(const char* text, S32 id)
{
   if (startsWithDigit(text))
   {
      Con::errorPrintf("Cannot add menu %s (id = %i).  First character of a menu's text cannot be a digit.", text, id);
      return nullptr;
   }
   Menu* menu = new Menu;
   menu->text = String(text ? text : "");
   menu->id = id;
   Menu** end = &mMenuList;
   while (*end)
      end = &(*end)->nextMenu;
   *end = menu;
   mMenusDirty = true;
   return menu;
}

namespace
{
GuiMenuBar::MenuItem* appendItem(GuiMenuBar::MenuItem*& first, const char* text, S32 id, const char* accelerator,
                                 S32 checkGroup)
{
   auto* item = new GuiMenuBar::MenuItem;
   item->text = String(text ? text : "");
   item->id = id;
   item->accelerator = String(accelerator ? accelerator : "");
   item->checkGroup = checkGroup;
   // Separators and other texts beginning with a minus are never selectable.
   item->enabled = !text || text[0] != '-';
   GuiMenuBar::MenuItem** end = &first;
   while (*end)
      end = &(*end)->nextMenuItem;
   *end = item;
   return item;
}
} // namespace

GuiMenuBar::MenuItem* GuiMenuBar::addMenuItem(Menu* menu, const char* text, S32 id, const char* accelerator,
                                              S32 checkGroup)
{
   return menu ? appendItem(menu->firstMenuItem, text, id, accelerator, checkGroup) : nullptr;
}

GuiMenuBar::MenuItem* GuiMenuBar::addSubmenuItem(MenuItem* parent, Menu* parentMenu, const char* text, S32 id,
                                                 const char* accelerator, S32 checkGroup)
{
   if (!parent || !parent->isSubmenu)
      return nullptr;
   MenuItem* item = appendItem(parent->firstSubmenuItem, text, id, accelerator, checkGroup);
   item->submenuParentMenu = parentMenu;
   return item;
}

// --- freeing ---------------------------------------------------------------------------------------------

void GuiMenuBar::freeItemList(MenuItem*& first)
{
   MenuItem* item = first;
   first = nullptr;
   while (item)
   {
      MenuItem* next = item->nextMenuItem;
      freeItemList(item->firstSubmenuItem);
      if (item == mOpenSubmenuItem)
         mOpenSubmenuItem = nullptr;
      delete item;
      item = next;
   }
}

void GuiMenuBar::clearMenuItems(Menu* menu)
{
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
   freeItemList(item->firstSubmenuItem);
}

void GuiMenuBar::clearMenus()
{
   closeWithoutChoice();
   Menu* menu = mMenuList;
   mMenuList = nullptr;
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
   for (MenuItem** link = &menu->firstMenuItem; *link; link = &(*link)->nextMenuItem)
      if (*link == item)
      {
         *link = item->nextMenuItem;
         item->nextMenuItem = nullptr;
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
   if (mMouseDownMenu == menu)
      mMouseDownMenu = nullptr;
   if (mMouseOverMenu == menu)
      mMouseOverMenu = nullptr;
   delete menu;
   mMenusDirty = true;
}

// --- checking --------------------------------------------------------------------------------------------

void GuiMenuBar::setItemChecked(MenuItem* firstInList, MenuItem* item, bool checked)
{
   if (!item)
      return;
   if (!checked)
   {
      item->bitmapIndex = -1;
      return;
   }
   if (item->checkGroup != -1)
      for (MenuItem* other = firstInList; other; other = other->nextMenuItem)
         if (other->checkGroup == item->checkGroup && other->bitmapIndex == mCheckmarkBitmapIndex)
            other->bitmapIndex = -1;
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

GuiMenuBar::MenuItem* itemFor(GuiMenuBar::Menu* menu, const char* target, const char* method,
                              const char* noun = "menu item")
{
   GuiMenuBar::MenuItem* item = GuiMenuBar::findMenuItem(menu, target);
   if (!item)
      Con::errorPrintf("Cannot find %s %s for %s.", noun, target, method);
   return item;
}
} // namespace

DefineSimMethod(GuiMenuBar, addMenu, void, (const char* menuText, S32 menuId), , 4, 4,
                "@brief Adds a new menu to the menu bar.\n\n@param menuText Text to display for the new menu "
                "item.\n@param menuId ID for the new menu item.\n")
{
   object->addMenu(menuText, menuId);
}

DefineSimMethod(GuiMenuBar, addMenuItem, void,
                (const char* targetMenu, const char* menuItemText, S32 menuItemId, const char* accelerator,
                 S32 checkGroup),
                ("", "", 0, "", -1), 2, 7,
                "@brief Adds a menu item to the specified menu.  The menu argument can be either the text "
                "of a menu or its id.\n\n@param menu Menu name or menu Id to add the new item to.\n"
                "@param menuItemText Text for the new menu item.\n@param menuItemId Id for the new menu item.\n"
                "@param accelerator Accelerator key for the new menu item.\n"
                "@param checkGroup Check group to include this menu item in.\n")
{
   if (startsWithDigit(menuItemText))
   {
      Con::errorPrintf("Cannot add menu item %s (id = %i).  First character of a menu item's text cannot be a digit.",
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
                "@brief Adds a menu item to the specified menu.  The menu argument can be either the text "
                "of a menu or its id.\n\n@param menuTarget Menu to affect a submenu in\n"
                "@param menuItem Menu item to affect\n@param submenuItemText Text to show for the new submenu\n"
                "@param submenuItemId Id for the new submenu\n@param accelerator Accelerator key for the new "
                "submenu\n@param checkGroup Which check group the new submenu should be in, or -1 for none.\n")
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
   if (!item->isSubmenu)
   {
      Con::errorPrintf("GuiMenuBar::addSubmenuItem: Attempting to add menuitem '%s' to an invalid submenu",
                       submenuItemText);
      return;
   }
   object->addSubmenuItem(item, menu, submenuItemText, submenuItemId, accelerator, checkGroup);
}

DefineSimMethod(GuiMenuBar, clearMenuItems, void, (const char* menuTarget), , 3, 3,
                "@brief Removes all the menu items from the specified menu.\n\n"
                "@param menuTarget Menu to remove all items from\n")
{
   object->clearMenuItems(object->findMenu(menuTarget));
}

DefineSimMethod(GuiMenuBar, clearMenus, void, (S32 param1, S32 param2), , 4, 4,
                "@brief Clears all the menus from the menu bar.\n\n@param param1 Unused\n@param param2 Unused\n")
{
   object->clearMenus();
}

DefineSimMethod(GuiMenuBar, clearSubmenuItems, void, (const char* menuTarget, const char* menuItem), , 4, 4,
                "@brief Removes all the menu items from the specified submenu.\n\n"
                "@param menuTarget Menu to affect a submenu in\n@param menuItem Menu item to affect\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "clearSubmenuItems");
   if (!menu)
      return;
   GuiMenuBar::MenuItem* item = itemFor(menu, menuItem, "clearSubmenuItems", "menuitem");
   if (!item)
      return;
   if (!item->isSubmenu)
   {
      Con::errorPrintf("GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu");
      return;
   }
   object->clearSubmenuItems(item);
}

DefineSimMethod(GuiMenuBar, removeMenuItem, void, (const char* menuTarget, const char* menuItemTarget), , 4, 4,
                "@brief Removes the specified menu item from the menu.\n\n@param menuTarget Menu to affect the "
                "menu item in\n@param menuItemTarget Menu item to affect\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "removeMenuItem");
   if (!menu)
      return;
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "removeMenuItem"))
      object->removeMenuItem(menu, item);
}

DefineSimMethod(GuiMenuBar, removeMenu, void, (const char* menuTarget), , 3, 3,
                "@brief Removes the specified menu from the menu bar.\n\n@param menuTarget Menu to remove from "
                "the menu bar\n")
{
   object->removeMenu(object->findMenu(menuTarget));
}

DefineSimMethod(GuiMenuBar, setCheckmarkBitmapIndex, void, (S32 bitmapindex), , 3, 3,
                "@brief Sets the menu bitmap index for the check mark image.\n\n"
                "@param bitmapIndex Bitmap index for the check mark image.\n")
{
   object->mCheckmarkBitmapIndex = bitmapindex;
}

DefineSimMethod(GuiMenuBar, setMenuBitmapIndex, void,
                (const char* menuTarget, S32 bitmapindex, bool bitmaponly, bool drawborder), , 6, 6,
                "@brief Sets the bitmap index for the menu and toggles rendering only the bitmap.\n\n"
                "@param menuTarget Menu to affect\n@param bitmapindex Bitmap index to set for the menu\n"
                "@param bitmaponly If true, only the bitmap will be rendered\n"
                "@param drawborder If true, a border will be drawn around the menu.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuBitmapIndex");
   if (!menu)
      return;
   menu->bitmapIndex = bitmapindex;
   menu->drawBitmapOnly = bitmaponly;
   menu->drawBorder = drawborder;
   object->mMenusDirty = true;
}

DefineSimMethod(GuiMenuBar, setMenuItemBitmap, void,
                (const char* menuTarget, const char* menuItemTarget, S32 bitmapIndex), , 5, 5,
                "@brief Sets the specified menu item bitmap index in the bitmap array.  Setting the item's index "
                "to -1 will remove any bitmap.\n\n@param menuTarget Menu to affect the menuItem in\n"
                "@param menuItem Menu item to affect\n@param bitmapIndex Bitmap index to set the menu item to\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuItemBitmap");
   if (!menu)
      return;
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "setMenuItemBitmap"))
      item->bitmapIndex = bitmapIndex;
}

DefineSimMethod(GuiMenuBar, setMenuItemChecked, void, (const char* menuTarget, const char* menuItemTarget, bool checked),
                , 5, 5,
                "@brief Sets the menu item bitmap to a check mark, which by default is the first element in "
                "the bitmap array (although this may be changed with setCheckmarkBitmapIndex()).  Any other "
                "menu items in the menu with the same check group become unchecked if they are checked.\n\n"
                "@param menuTarget Menu to work in\n@param menuItem Menu item to affect\n"
                "@param checked Whether we are setting it to checked or not\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuItemChecked");
   if (!menu)
      return;
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "setMenuItemChecked"))
      object->setItemChecked(menu->firstMenuItem, item, checked);
}

DefineSimMethod(GuiMenuBar, setMenuItemEnable, void, (const char* menuTarget, const char* menuItemTarget, bool enabled),
                , 5, 5,
                "@brief sets the menu item to enabled or disabled based on the enable parameter.  The specified "
                "menu and menu item can either be text or ids.\n\n@param menuTarget Menu to work in\n"
                "@param menuItemTarget The menu item inside of the menu to enable or disable\n"
                "@param enabled Boolean enable / disable value.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuItemEnable");
   if (!menu)
      return;
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "setMenuItemEnable"))
      item->enabled = enabled;
}

DefineSimMethod(GuiMenuBar, setMenuItemSubmenuState, void, (const char* menuTarget, const char* menuItem, bool isSubmenu),
                , 5, 5,
                "@brief Sets the given menu item to be a submenu.\n\n@param menuTarget Menu to affect a submenu "
                "in\n@param menuItem Menu item to affect\n@param isSubmenu Whether or not the menuItem will "
                "become a subMenu or not\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuItemSubmenuState");
   if (!menu)
      return;
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItem, "setMenuItemSubmenuState", "menuitem"))
      item->isSubmenu = isSubmenu;
}

DefineSimMethod(GuiMenuBar, setMenuItemText, void,
                (const char* menuTarget, const char* menuItemTarget, const char* newMenuItemText), , 5, 5,
                "@brief Sets the text of the specified menu item to the new string.\n\n"
                "@param menuTarget Menu to affect\n@param menuItem Menu item in the menu to change the text at\n"
                "@param newMenuItemText New menu text\n")
{
   if (startsWithDigit(newMenuItemText))
   {
      Con::errorPrintf("Cannot name menu item %s to %s.  First character of a menu item's text cannot be a digit.",
                       menuItemTarget, newMenuItemText);
      return;
   }
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuItemText");
   if (!menu)
      return;
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "setMenuItemText"))
      item->text = String(newMenuItemText);
}

DefineSimMethod(GuiMenuBar, setMenuItemVisible, void,
                (const char* menuTarget, const char* menuItemTarget, bool isVisible), , 5, 5,
                "@brief Brief Sets the visible state of the specified menu item.\n\n@param menuTarget Menu to "
                "affect the menu item in\n@param menuItem Menu item to affect\n@param isVisible Visible state "
                "to set the menu item to.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuItemVisible");
   if (!menu)
      return;
   if (GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "setMenuItemVisible"))
      item->visible = isVisible;
}

DefineSimMethod(GuiMenuBar, setMenuMargins, void, (S32 horizontalMargin, S32 verticalMargin, S32 bitmapToTextSpacing),
                , 5, 5,
                "@brief Sets the menu rendering margins: horizontal, vertical, bitmap spacing.\n\n"
                "Detailed description\n\n@param horizontalMargin Number of pixels on the left and right side "
                "of a menu's text.\n@param verticalMargin Number of pixels on the top and bottom of a menu's "
                "text.\n@param bitmapToTextSpacing Number of pixels between a menu's bitmap and text.\n")
{
   // The menus take the new margins at the next layout something else asks for.
   object->mHorizontalMargin = horizontalMargin;
   object->mVerticalMargin = verticalMargin;
   object->mBitmapToTextSpacing = bitmapToTextSpacing;
}

DefineSimMethod(GuiMenuBar, setMenuText, void, (const char* menuTarget, const char* newMenuText), , 4, 4,
                "@brief Sets the text of the specified menu to the new string.\n\n@param menuTarget Menu to "
                "affect\n@param newMenuText New menu text\n")
{
   if (startsWithDigit(newMenuText))
   {
      Con::errorPrintf("Cannot name menu %s to %s.  First character of a menu's text cannot be a digit.", menuTarget,
                       newMenuText);
      return;
   }
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuText");
   if (!menu)
      return;
   menu->text = String(newMenuText);
   object->mMenusDirty = true;
}

DefineSimMethod(GuiMenuBar, setMenuVisible, void, (const char* menuTarget, bool visible), , 4, 4,
                "@brief Sets the whether or not to display the specified menu.\n\n@param menuTarget Menu item "
                "to affect\n@param visible Whether the menu item will be visible or not\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setMenuVisible");
   if (!menu)
      return;
   menu->visible = visible;
   object->mMenusDirty = true;
   object->requestRedraw();
}

DefineSimMethod(GuiMenuBar, setSubmenuItemChecked, void,
                (const char* menuTarget, const char* menuItemTarget, const char* submenuItemText, bool checked), ,
                6, 6,
                "@brief Sets the menu item bitmap to a check mark, which must be the first element in the "
                "bitmap array.  Any other menu items in the menu with the same check group become unchecked "
                "if they are checked.\n\n@param menuTarget Menu to affect a submenu in\n@param menuItem Menu "
                "item to affect\n@param submenuItemText Text to show for submenu\n@param checked Whether or "
                "not this submenu item will be checked.\n")
{
   GuiMenuBar::Menu* menu = menuFor(object, menuTarget, "setSubmenuItemChecked");
   if (!menu)
      return;
   GuiMenuBar::MenuItem* item = itemFor(menu, menuItemTarget, "setSubmenuItemChecked");
   if (!item)
      return;
   GuiMenuBar::MenuItem* submenuItem = GuiMenuBar::findSubmenuItem(menu, menuItemTarget, submenuItemText);
   if (!submenuItem)
   {
      Con::errorPrintf("Cannot find submenu item %s for setSubmenuItemChecked.", submenuItemText);
      return;
   }
   object->setItemChecked(item->firstSubmenuItem, submenuItem, checked);
}
