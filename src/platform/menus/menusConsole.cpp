// The native menus' face to scripts and hosts: the classes MenuBar and PopupMenu with their
// fields, methods and exports.

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "platform/menus/canvasWindowAccessor.h"
#include "platform/menus/menuBar.h"
#include "platform/menus/popupMenu.h"

IMPLEMENT_CONOBJECT(MenuBar);
SIM_REF_TYPE(MenuBar);
DefineSimCreateExport(MenuBar);
IMPLEMENT_CONOBJECT(PopupMenu);
SIM_REF_TYPE(PopupMenu);
DefineSimCreateExport(PopupMenu);

ConsoleDocClass(MenuBar, "@brief Used for rendering platform menu bars\n\nInternal use only\n\n@internal");
ConsoleDocClass(PopupMenu,
                "@brief PopupMenu represents a system menu.\n\n"
                "Items added to the menu are the platform's own; no engine object stands for them.\n\n"
                "@note Internal use only\n\n@internal");

namespace
{
/// The object when it is a canvas; scripts may name anything.
SimObject* canvasOf(SimObject* object)
{
   // The cast is only a test. The object itself is returned because the menu methods take a
   // SimObject and look up its window on their own.
   return dynamic_cast<CanvasWindowAccessor*>(object) ? object : nullptr;
}
} // namespace

void PopupMenu::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PopupMenu);
   // PopupMenu::onAdd hands this value to the native menu when it makes it, so it has to be set
   // before the menu is registered. A later change does not reach that native menu.
   registerField("isPopup", TypeBool, Offset(mIsPopup, PopupMenu),
                 "true if this is a pop-up/context menu. defaults to false.");
   // Used when a MenuBar inserts the menu, and as the title showPopup offers. The script method
   // attachToMenuBar passes a title of its own instead.
   registerField("barTitle", TypeCaseString, Offset(mBarTitle, PopupMenu),
                 "the title of this menu when attached to a menu bar");
   Parent::initPersistFields();
}

// clang-format off
DefineSimMethod(MenuBar, attachToCanvas, void, ( SimObject* canvas, S32 pos ), , 4, 4, "")
{
   // An object that is not a canvas is ignored without a message.
   if (SimObject* guiCanvas = canvasOf(canvas))
      object->attachToMenuBar(guiCanvas, pos);
}

DefineSimMethod(MenuBar, insert, void, ( SimObject* pObject, S32 pos ), , 4, 4, "")
{
   if (pObject)
      object->insertObject(pObject, pos);
}

DefineSimMethod(MenuBar, removeFromCanvas, void, (), , 2, 2, "")
{
   object->removeFromMenuBar();
}

// The two counts include two leading arguments, as the 2, 2 of methods without parameters shows,
// so here just the position is required. Without a title the item is a separator. The result is
// the command id, not a position, or -1 on failure.
DefineSimMethod(PopupMenu, insertItem, S32, ( S32 pos, const char* title, const char* accelerator ), ( "", "" ), 3, 5, "")
{
   return object->insertItem(pos, title, accelerator);
}

DefineSimMethod(PopupMenu, insertSubMenu, S32, ( S32 pos, const char* title, PopupMenu* subMenu ), , 5, 5, "")
{
   // PopupMenu::insertSubMenu calls the submenu without testing it for null, so null has to stop
   // here.
   if (!subMenu)
   {
      Con::errorPrintf("PopupMenu::insertSubMenu - Invalid PopupMenu object specified for submenu");
      return -1;
   }
   return object->insertSubMenu(pos, title, subMenu);
}

DefineSimMethod(PopupMenu, setItem, bool, ( S32 pos, const char* title, const char* accelerator ), ( "" ), 4, 5, "")
{
   return object->setItem(pos, title, accelerator);
}

DefineSimMethod(PopupMenu, removeItem, void, ( S32 pos ), , 3, 3, "")
{
   object->removeItem(pos);
}

DefineSimMethod(PopupMenu, enableItem, void, ( S32 pos, bool enabled ), , 4, 4, "")
{
   object->enableItem(pos, enabled);
}

DefineSimMethod(PopupMenu, checkItem, void, ( S32 pos, bool checked ), , 4, 4, "")
{
   object->checkItem(pos, checked);
}

DefineSimMethod(PopupMenu, checkRadioItem, void, ( S32 firstPos, S32 lastPos, S32 checkPos ), , 5, 5, "")
{
   // Both ends of the range are included, and the position to check has to lie within it to get
   // the mark.
   object->checkRadioItem(firstPos, lastPos, checkPos);
}

DefineSimMethod(PopupMenu, isItemChecked, bool, ( S32 pos ), , 3, 3, "")
{
   return object->isItemChecked(pos);
}

DefineSimMethod(PopupMenu, getItemCount, S32, (), , 2, 2, "")
{
   // Separators and submenu items count too, so valid positions run from 0 to one less than this.
   return object->getItemCount();
}

DefineSimMethod(PopupMenu, attachToMenuBar, void, ( SimObject* canvas, S32 pos, const char* title ), , 5, 5, "")
{
   // For anything but a canvas canvasOf gives null, and the menu then stays as it is.
   object->attachToMenuBar(canvasOf(canvas), pos, title);
}

DefineSimMethod(PopupMenu, removeFromMenuBar, void, (), , 2, 2, "")
{
   object->removeFromMenuBar();
}

// The menu is not drawn, so the point it would open at is not used.
DefineSimMethod(PopupMenu, showPopup, void, ( SimObject* canvas, S32 x, S32 y ), ( -1, -1 ), 3, 5, "")
{
   (void)x;
   (void)y;
   // With null in place of a canvas, PopupMenu::showPopup writes a warning and opens nothing.
   object->showPopup(canvasOf(canvas));
}
// clang-format on
