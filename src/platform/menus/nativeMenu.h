#pragma once

// The system's menus, kept as data: a menu is a list of items addressed by position, each with a
// command id, a type, a state, a text and, for a submenu or a menu-bar item, the menu it opens.
// Nothing is drawn (there is no native menu bar here); the window's accelerators and the tests
// raise the commands. Each window has at most one menu bar, kept here until the window is
// forgotten.

#include "core/util/refBase.h"
#include "core/util/str.h"
#include "core/util/vector.h"

class PlatformWindow;
class PopupMenu;

struct NativeMenuItem
{
   /// State bits, as the system numbers them.
   enum State : U32
   {
      Disabled = 0x3,
      Checked = 0x8,
   };

   U32 id = 0;
   bool separator = false;
   /// Checked with a radio mark rather than a check mark.
   bool radio = false;
   U32 state = 0;
   String text;
   /// The menu this item opens (a submenu or a menu-bar item); reads null once it is deleted.
   WeakRefPtr<PopupMenu> submenu;
};

class NativeMenu
{
public:
   explicit NativeMenu(bool popup) : mPopup(popup) {}

   bool isPopup() const { return mPopup; }
   /// The script object of the menu, so that whoever opens it can find it.
   PopupMenu* menuData() const { return mMenuData; }
   void setMenuData(PopupMenu* menu) { mMenuData = menu; }

   U32 itemCount() const { return mItems.size(); }
   /// Inserts in front of the item at 'position'; a position at or past the end appends.
   void insertItem(U32 position, const NativeMenuItem& item);
   /// The item at 'position'; null past the end.
   NativeMenuItem* itemAt(U32 position);
   /// Takes the item out (a submenu it opens stays as it is); false past the end.
   bool removeItem(U32 position);
   /// Clears the check of the items from 'first' to 'last' and checks 'checked' with a radio mark.
   void checkRadioItem(U32 first, U32 last, U32 checked);

private:
   bool mPopup;
   PopupMenu* mMenuData = nullptr;
   Vector<NativeMenuItem> mItems;
};

namespace NativeMenuBars
{
/// The window's menu bar; null until one is made.
NativeMenu* menuBarOf(PlatformWindow* window);
/// Makes the window's (empty) menu bar, or answers the one it has.
NativeMenu* createMenuBar(PlatformWindow* window);
/// Drops the window's menu bar; the window layer calls it when a window is destroyed.
void forgetWindow(PlatformWindow* window);
} // namespace NativeMenuBars
