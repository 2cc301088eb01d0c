/*
 * Implements the extended drop-down's row drawing, hover reports, selection, closing and sorting
 * on top of the shared menu base, then exposes them to script. A press runs the base's onAction,
 * and makeList supplies the list whose overrides report hovering and paint the rows. Selection
 * changes go through selectIndex first and notify afterwards, so callbacks meet the new state.
 * Callbacks run script that may delete the menu, hence the object holds and the isDeleted checks
 * before further work.
 */
#include "gui/controls/guiPopUpCtrlEx.h"

#include "console/colorConsoleValue.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

IMPLEMENT_CONOBJECT_FULL(GuiPopUpMenuCtrlEx, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Lists",
                         "A control that allows to select a value from a drop-down list.");
DefineSimCreateExport(GuiPopUpMenuCtrlEx);

// --- the list --------------------------------------------------------------------------------------------

void GuiPopupTextListCtrlEx::onMouseMove(const GuiInputEvent& event)
{
   // The callback below can close the menu and so destroy this list. The holds on list and owner
   // keep both objects readable for the isDeleted test after it.
   SimObjectHold hold(this);
   if (mOwner->isProperlyAdded() && mOwner->hasMethod("onHotTrackItem"))
   {
      SimObjectHold ownerHold(mOwner);
      Point2I cell;
      // A pointer that hits no cell is reported as -1, so script also hears when no row is under
      // the mouse.
      const S32 id = findHitCell(event.mousePoint, cell) ? rowId(cell.y) : -1;
      Con::executeMethod1(mOwner, "onHotTrackItem", String::formatted("%d", id).chars());
      if (isDeleted() || mOwner->isDeleted())
         return;
   }
   Parent::onMouseMove(event);
}

void GuiPopupTextListCtrlEx::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GuiControlProfile* profile = getProfile();
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!profile || !draw)
      return;
   // The background is filled before the content, which would otherwise be painted over. Hover
   // takes precedence over selection, so a selected row under the mouse gets the highlight fill.
   const RectI box(offset, mCellSize);
   if (mouseOver)
      draw->drawFilledRect(box, profile->mFillColorHL);
   else if (selected)
      draw->drawFilledRect(box, profile->mFillColorSEL);
   renderRowContent(offset, cell, selected, mouseOver);
}

// --- the menu --------------------------------------------------------------------------------------------

void GuiPopUpMenuCtrlEx::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiPopUpMenuCtrlEx);
   // The texts are handed over as a bare array, so their order has to match the order in which
   // registerPopUpFields uses them.
   static const char* const docs[5] = {"Length of menu when it extends", "Deprecated\n@internal",
                                       "Reverses text list if popup extends up, instead of down",
                                       "File name of bitmap to use", "Boundaries of bitmap displayed"};
   registerPopUpFields(docs);
   registerField("hotTrackCallback", TypeBool, Offset(mHotTrackItems, GuiPopUpMenuCtrlEx),
                 "Whether to provide a 'onHotTrackItem' callback when a list item is hovered over");
   Parent::initPersistFields();
}

void GuiPopUpMenuCtrlEx::consoleInit()
{
   registerConsoleVariables();
}

GuiPopupTextListCtrl* GuiPopUpMenuCtrlEx::makeList()
{
   return new GuiPopupTextListCtrlEx(this);
}

// The event's position is not looked at: a press anywhere on the control takes the same path as
// script's forceOnAction.
void GuiPopUpMenuCtrlEx::onMouseDown(const GuiInputEvent&)
{
   onAction();
}

// A chosen entry leads to onSelect only if script defines that method; otherwise the close is
// raised as a cancel, as it is for -1. The command follows in both cases, unless the callback
// deleted the menu.
void GuiPopUpMenuCtrlEx::notifyClose(S32 index)
{
   if (index != -1 && hasMethod("onSelect"))
      raiseSelect(index);
   else
      raiseCancel(true);
   if (!isDeleted())
      runCommand();
}

// With ids 0 and 5, setSelected(5) selects and raises onSelect but returns before the runCommand
// below. setSelected(7) clears the selection, raises the cancel and runs the command;
// setSelected(-1) does the same without the command. With notify false just the selection changes.
void GuiPopUpMenuCtrlEx::setSelected(S32 id, bool notify)
{
   SimObjectHold hold(this);
   const S32 index = indexOfId(id);
   selectIndex(index);
   if (index != -1)
   {
      if (notify && hasMethod("onSelect"))
         raiseSelect(index);
      return;
   }
   if (!notify)
      return;
   raiseCancel(true);
   if (!isDeleted() && id != -1)
      runCommand();
}

// On a filled menu notify governs the command alone: onSelect is raised whenever script defines
// it. On an empty menu notify governs the cancel, and no command is run here.
void GuiPopUpMenuCtrlEx::setFirstSelected(bool notify)
{
   SimObjectHold hold(this);
   if (mEntries.empty())
   {
      selectIndex(-1);
      if (notify)
         raiseCancel(false);
      return;
   }
   selectIndex(0);
   if (hasMethod("onSelect"))
      raiseSelect(0);
   if (notify && !isDeleted())
      runCommand();
}

// Makes each id equal to its entry's position. Ids 7 and 3 sorted by id become 0 and 1, so an id
// that script stored before a sort may afterwards name another entry or none.
void GuiPopUpMenuCtrlEx::renumber()
{
   for (size_t i = 0; i < mEntries.size(); i++)
      mEntries[i].id = S32(i);
}

void GuiPopUpMenuCtrlEx::sort()
{
   sortEntries(false, false);
   renumber();
}

void GuiPopUpMenuCtrlEx::sortID()
{
   // Renumbering has to come second: done first, it would overwrite the very ids that are the sort
   // key.
   sortEntries(true, false);
   renumber();
}

// A colour box that is itself "0 0 0 0" gives the same answer as an entry without a box or an
// unknown id.
String GuiPopUpMenuCtrlEx::colorById(S32 id) const
{
   const S32 index = indexOfId(id);
   if (index == -1 || !entry(index).usesColorBox)
      return "0 0 0 0";
   const ColorI& c = entry(index).colorbox;
   return String::formatted("%d %d %d %d", c.red, c.green, c.blue, c.alpha);
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimConsoleMethod(GuiPopUpMenuCtrlEx, add, void, ( const char* text, S32 id, S32 scheme ), ( -1, 0 ), 3, 5, "")
{
   object->addEntry(text, id, U32(scheme));
}

// Gives the same entry as add called with the text alone, whose defaults are also id -1 and scheme
// 0.
DefineSimMethod(GuiPopUpMenuCtrlEx, addCategory, void, ( const char* text ), , 3, 3, "(string text)")
{
   object->addCategory(text);
}

// The two counts are the least and most arguments, two above the declared parameters: four here
// make 6.
DefineSimMethod(GuiPopUpMenuCtrlEx, addScheme, void,
   ( S32 id, ColorI fontColor, ColorI fontColorHL, ColorI fontColorSEL ), , 6, 6,
   "(int id, ColorI fontColor, ColorI fontColorHL, ColorI fontColorSEL)")
{
   object->addScheme(U32(id), fontColor, fontColorHL, fontColorSEL);
}

DefineSimMethod(GuiPopUpMenuCtrlEx, clear, void, (), , 2, 2, "Clear the popup list.")
{
   object->clear();
}

DefineSimConsoleMethod(GuiPopUpMenuCtrlEx, clearEntry, void, ( S32 id ), , 3, 3, "")
{
   object->clearEntry(id);
}

DefineSimConsoleMethod(GuiPopUpMenuCtrlEx, findText, S32, ( const char* text ), , 3, 3, "")
{
   return object->findText(text);
}

DefineSimMethod(GuiPopUpMenuCtrlEx, forceClose, void, (), , 2, 2, "Manually force this control to collapse and close.")
{
   object->closeDropDown();
}

DefineSimMethod(GuiPopUpMenuCtrlEx, forceOnAction, void, (), , 2, 2, "Manually for the onAction function, which updates everything in this control.")
{
   object->onAction();
}

DefineSimConsoleMethod(GuiPopUpMenuCtrlEx, getColorById, const char*, ( S32 id ), , 3, 3, "")
{
   // The String is a temporary that dies with this statement, so its characters go through the
   // console's return buffer.
   return Con::cstringToReturnBuffer(object->colorById(id).chars());
}

// After a sort the first entry has id 0, so a result of 0 can mean either that entry or no
// selection.
DefineSimMethod(GuiPopUpMenuCtrlEx, getSelected, S32, (), , 2, 2, "Get the current selection of the menu.")
{
   return object->getSelected();
}

DefineSimMethod(GuiPopUpMenuCtrlEx, getText, const char*, (), , 2, 2, "Get the.")
{
   return Con::cstringToReturnBuffer(object->getText());
}

DefineSimMethod(GuiPopUpMenuCtrlEx, getTextById, const char*, ( S32 id ), , 3, 3, "Get the text of an entry based on an ID.")
{
   return Con::cstringToReturnBuffer(object->getTextById(id));
}

DefineSimConsoleMethod(GuiPopUpMenuCtrlEx, replaceText, void, ( const char* flag ), , 3, 3, "")
{
   // The flag is read as a number: "1" turns replacing on, while "true" parses as 0 and turns it
   // off.
   object->setReplaceText(std::atoi(flag) != 0);
}

DefineSimConsoleMethod(GuiPopUpMenuCtrlEx, setEnumContent, void, ( const char* className, const char* fieldName ), , 4, 4, "")
{
   object->setEnumContent(className, fieldName);
}

DefineSimConsoleMethod(GuiPopUpMenuCtrlEx, setFirstSelected, void, ( bool notify ), ( true ), 2, 3, "")
{
   object->setFirstSelected(notify);
}

DefineSimMethod(GuiPopUpMenuCtrlEx, setNoneSelected, void, ( S32 param ), , 3, 3, "Clears selection in the menu.")
{
   object->setNoneSelected();
}

DefineSimConsoleMethod(GuiPopUpMenuCtrlEx, setSelected, void, ( S32 id, bool notify ), ( true ), 3, 4, "")
{
   object->setSelected(id, notify);
}

DefineSimMethod(GuiPopUpMenuCtrlEx, setText, void, ( const char* text ), , 3, 3, "Set the current text to a specified value.")
{
   // Changes the shown text and leaves the entries and the selection alone, so getSelected still
   // answers with the earlier id.
   object->setText(text);
}

DefineSimConsoleMethod(GuiPopUpMenuCtrlEx, size, S32, (), , 2, 2, "")
{
   return object->size();
}

DefineSimMethod(GuiPopUpMenuCtrlEx, sort, void, (), , 2, 2, "Sort the list alphabetically.")
{
   object->sort();
}

DefineSimMethod(GuiPopUpMenuCtrlEx, sortID, void, (), , 2, 2, "Sort the list by ID.")
{
   object->sortID();
}
// clang-format on
