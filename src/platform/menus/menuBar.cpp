/*
 * Mirrors an ordered set of menus onto a window's native menu bar. Attaching stores the canvas,
 * makes the native bar when the window has none and inserts the members one by one. The overrides
 * then change the set through the base class first and call updateMenuBar, which moves the menu
 * concerned to its new index. While no canvas is stored, only the set changes.
 */
#include "platform/menus/menuBar.h"

#include "core/util/consoleSeam.h"
#include "core/util/journal/journal.h"
#include "platform/menus/nativeMenu.h"
#include "platform/menus/popupMenu.h"

MenuBar::MenuBar() = default;

MenuBar::~MenuBar()
{
   // Runs while the base set still has its members, which are needed to find the menus to take
   // off.
   removeFromMenuBar();
}

void MenuBar::attachToMenuBar(SimObject* canvas, S32 position)
{
   if (!canvas || mCanvas)
      return;
   mCanvas = canvas;
   PlatformWindow* window = PopupMenu::windowOfCanvas(canvas);
   if (!window)
      return;
   // A journal played back replays the attach notifications, not the native bar.
   if (!NativeMenuBars::menuBarOf(window) && !Journal::isPlaying())
      NativeMenuBars::createMenuBar(window);
   for (U32 i = 0; i < size(); i++)
   {
      PopupMenu* menu = dynamic_cast<PopupMenu*>(at(i));
      if (!menu)
      {
         Con::warnPrintf("MenuBar::attachToMenuBar - Non-PopupMenu object in set");
         continue;
      }
      // A menu hangs on one bar at a time, so it leaves its present place before it is inserted
      // here.
      if (menu->canvas())
         menu->removeFromMenuBar();
      menu->insertIntoMenuBar(canvas, position + S32(i));
   }
}

void MenuBar::removeFromMenuBar()
{
   if (!mCanvas)
      return;
   PlatformWindow* window = PopupMenu::windowOfCanvas(mCanvas);
   if (!window || !NativeMenuBars::menuBarOf(window))
      return;
   for (U32 i = 0; i < size(); i++)
   {
      if (PopupMenu* menu = dynamic_cast<PopupMenu*>(at(i)))
         menu->removeFromMenuBar();
      else
         Con::warnPrintf("MenuBar::removeFromMenuBar - Non-PopupMenu object in set");
   }
   mCanvas = nullptr;
}

void MenuBar::updateMenuBar(PopupMenu* menu)
{
   if (!mCanvas)
      return;
   if (menu)
   {
      // Taken off in any case and put back only if it is still a member. One path thus serves
      // adding, moving and dropping.
      menu->removeFromMenuBar();
      if (isMember(menu))
         menu->insertIntoMenuBar(mCanvas, indexOf(menu));
      return;
   }
   PopupMenu* first = empty() ? nullptr : dynamic_cast<PopupMenu*>(at(0));
   // Both the position and the canvas are read before the removal, which takes the menus off and
   // clears mCanvas.
   S32 position = first ? first->positionOnMenuBar() : -1;
   SimObject* canvas = mCanvas;
   removeFromMenuBar();
   attachToMenuBar(canvas, position);
}

void MenuBar::addObject(SimObject* object)
{
   Parent::addObject(object);
   updateMenuBar(dynamic_cast<PopupMenu*>(object));
}

void MenuBar::dropObject(SimObject* object)
{
   Parent::dropObject(object);
   updateMenuBar(dynamic_cast<PopupMenu*>(object));
}

void MenuBar::appendObject(SimObject* object)
{
   Parent::appendObject(object);
   updateMenuBar(dynamic_cast<PopupMenu*>(object));
}

bool MenuBar::moveChildBefore(SimObject* object, SimObject* target)
{
   if (!Parent::moveChildBefore(object, target))
      return false;
   updateMenuBar(dynamic_cast<PopupMenu*>(object));
   return true;
}

void MenuBar::removeLast()
{
   // The menu taken out leaves the window's bar too; only the members are put back below.
   PopupMenu* removed = empty() ? nullptr : dynamic_cast<PopupMenu*>(last());
   Parent::removeLast();
   if (removed && mCanvas)
      removed->removeFromMenuBar();
   updateMenuBar(nullptr);
}

void MenuBar::insertObject(SimObject* object, S32 position)
{
   // The base class's versions are called here and below, so the window is updated once at the end
   // and not after each step.
   Parent::addObject(object);
   if (!isMember(object))
      return;
   // The object already counts as a member here: with four members, position 9 becomes 3, and -2
   // becomes 0 below.
   S32 index = position > S32(size()) - 1 ? S32(size()) - 1 : position;
   if (index < 0)
      index = 0;
   Parent::moveChildBefore(object, at(U32(index)));
   updateMenuBar(dynamic_cast<PopupMenu*>(object));
}
