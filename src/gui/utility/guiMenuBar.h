#pragma once

// GuiMenuBar: the editors' menu bar. A row of menus, each opening a drop-down list of its items when
// clicked; an item marked as a submenu opens a second list beside the first. Scripts build the menus
// by text or id and hear the user's choices through onMenuSelect, onMenuItemSelect, onSubmenuSelect
// and onMouseInMenu. Items may carry an accelerator key, a bitmap from the profile's bitmap array and
// a check mark shared within a check group. The lists are built when a menu opens and thrown away
// when it closes; every change that frees menus or items closes open lists first.

#include "core/util/str.h"
#include "gui/controls/guiTextListCtrl.h"
#include "gui/utility/guiTickCtrl.h"

class GuiMenuBackgroundCtrl;
class GuiSubmenuBackgroundCtrl;
class GuiMenuTextListCtrl;

class GuiMenuBar : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiMenuBar);

   struct Menu;

   struct MenuItem
   {
      String text;
      S32 id = 0;
      String accelerator; ///< Empty for none.
      S32 acceleratorIndex = 0;
      bool enabled = true;
      bool visible = true;
      S32 bitmapIndex = -1;
      S32 checkGroup = -1;
      MenuItem* nextMenuItem = nullptr;
      bool isSubmenu = false;
      MenuItem* firstSubmenuItem = nullptr;
      Menu* submenuParentMenu = nullptr;
   };

   struct Menu
   {
      String text;
      S32 id = 0;
      RectI bounds;
      bool visible = true;
      S32 bitmapIndex = -1;
      bool drawBitmapOnly = false;
      bool drawBorder = true;
      Menu* nextMenu = nullptr;
      MenuItem* firstMenuItem = nullptr;
   };

   GuiMenuBar();
   ~GuiMenuBar() override;
   static void initPersistFields();
   void onRemove() override;

   // --- menus and items (guiMenuBar.cpp) -------------------------------------------------------------
   Menu* findMenu(const char* target);
   static MenuItem* findMenuItem(Menu* menu, const char* target);
   static MenuItem* findSubmenuItem(Menu* menu, const char* itemTarget, const char* submenuTarget);
   /// Null when the text begins with a digit (with the console error).
   Menu* addMenu(const char* text, S32 id);
   MenuItem* addMenuItem(Menu* menu, const char* text, S32 id, const char* accelerator, S32 checkGroup);
   MenuItem* addSubmenuItem(MenuItem* parent, Menu* parentMenu, const char* text, S32 id, const char* accelerator,
                            S32 checkGroup);
   void clearMenuItems(Menu* menu);
   void clearSubmenuItems(MenuItem* item);
   void clearMenus();
   void removeMenuItem(Menu* menu, MenuItem* item);
   void removeMenu(Menu* menu);
   void setItemChecked(MenuItem* firstInList, MenuItem* item, bool checked);
   Menu* firstMenu() const { return mMenuList; }

   S32 mCheckmarkBitmapIndex = 0;
   S32 mPadding = 0;
   S32 mHorizontalMargin = 6;
   S32 mVerticalMargin = 1;
   S32 mBitmapToTextSpacing = 2;
   S32 mMouseInMenuTickLimit = 30;
   bool mMenusDirty = true;

   // --- display and input (guiMenuBarDisplay.cpp) ----------------------------------------------------
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   void registerAccelerators() override;
   void onAcceleratorDown(U32 index) override;
   void onAction() override;
   void processTick() override;

   virtual void onMouseInMenu(bool isInMenu);
   virtual void onMenuSelect(S32 menuId, const char* menuText);
   virtual void onMenuItemSelect(S32 menuId, const char* menuText, S32 menuItemId, const char* menuItemText);
   virtual void onSubmenuSelect(S32 submenuId, const char* submenuText);

   void layoutMenus();
   Menu* findHitMenu(const Point2I& canvasPoint);
   void switchOpenMenu(const Point2I& canvasPoint);
   void onListRowHighlighted(S32 row, const RectI& anchor, const Point2I& cellSize);
   void closeMenu();
   void closeSubmenu();
   /// Closes open lists without reporting a choice (before menus or items are freed).
   void closeWithoutChoice();
   bool isOpen() const { return mBackground != nullptr; }
   GuiMenuTextListCtrl* textList() const { return mTextList; }
   GuiMenuTextListCtrl* submenuTextList() const { return mSubmenuTextList; }
   Menu* mouseDownMenu() const { return mMouseDownMenu; }
   Menu* mouseOverMenu() const { return mMouseOverMenu; }
   S32 maxBitmapWidth() const { return mMaxBitmapWidth; }
   S32 maxBitmapHeight() const { return mMaxBitmapHeight; }
   S32 mouseInMenuTicks() const { return mMouseInMenuTicks; }

private:
   struct Choice
   {
      bool made = false;
      S32 menuId = 0;
      String menuText;
      S32 itemId = 0;
      String itemText;
   };
   void freeItemList(MenuItem*& first);
   /// The choice of an item, copied, when it is enabled.
   static Choice choose(Menu* menu, MenuItem* item);
   void reportChoice(const Choice& choice);
   void closeSubmenuInto(Choice& choice);
   /// Fills a list with the visible items of a list; false when none is visible.
   bool fillList(GuiMenuTextListCtrl* list, MenuItem* first, bool submenu, S32 cellExtraHeight);
   bool hasBitmapCells(S32 bitmapIndex);

   GuiMenuBackgroundCtrl* mBackground = nullptr;
   GuiMenuTextListCtrl* mTextList = nullptr;
   GuiSubmenuBackgroundCtrl* mSubmenuBackground = nullptr;
   GuiMenuTextListCtrl* mSubmenuTextList = nullptr;
   Menu* mMenuList = nullptr;
   Menu* mMouseDownMenu = nullptr;
   Menu* mMouseOverMenu = nullptr;
   MenuItem* mOpenSubmenuItem = nullptr;
   S32 mNextAcceleratorIndex = 0;
   S32 mMaxBitmapWidth = 0;
   S32 mMaxBitmapHeight = 0;
   S32 mMouseInMenuTicks = 0;
   bool mMouseInMenu = false;
};

/// The drop-down list of an open menu or submenu.
class GuiMenuTextListCtrl : public GuiTextListCtrl
{
   typedef GuiTextListCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiMenuTextListCtrl);

   GuiMenuBar* menuBar = nullptr;
   bool isSubmenu = false;

   void setColumns(S32 codes, S32 text, S32 accelerator)
   {
      mColumns.clear();
      mColumns.push_back(codes);
      mColumns.push_back(text);
      mColumns.push_back(accelerator);
   }

   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override {}
   bool onKeyDown(const GuiInputEvent& event) override;
   void onCellHovered(Point2I cell) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
};

/// Covers the canvas behind an open list: a click outside the list closes it, and moving onto
/// another title of the bar opens that menu.
class GuiMenuBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiMenuBackgroundCtrl);

   GuiMenuBar* menuBar = nullptr;
   GuiMenuTextListCtrl* textList = nullptr;

   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
};

/// The same behind an open submenu list, transparent to the mouse outside its children.
class GuiSubmenuBackgroundCtrl : public GuiMenuBackgroundCtrl
{
   typedef GuiMenuBackgroundCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiSubmenuBackgroundCtrl);

   bool pointInControl(const Point2I& parentCoordPoint) override;
};
