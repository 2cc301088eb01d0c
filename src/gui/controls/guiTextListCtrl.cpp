/*
 * Keeps rows of an id, a text and an active flag, and draws them as a grid in which the
 * tab-separated fields of a text appear at the offsets in mColumns. The selection is an index into
 * mRows, held in mSelectedCell.y, with -1 for none, so code that moves or removes rows has to mind
 * it. setSelectedCell refuses missing and inactive rows, and onCellChosen reports a chosen row to
 * the host or to script; the keys write the index directly. setGridSize measures the texts and
 * sizes the control from them. The script methods at the end mostly forward to the members, some
 * by row id and some by index.
 */
#include "gui/controls/guiTextListCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/transition.h"
#include "platform/input/inputEvent.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiTextListCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Lists",
                         "A control that displays text in tabular form.");
DefineSimCreateExport(GuiTextListCtrl);
SIM_REF_TYPE(GuiTextListCtrl);

ConsoleDocClass(GuiTextListCtrl,
                "@brief GUI control that displays a list of text. Text items in the list can be "
                "individually selected.\n\n@ingroup GuiControls");

// clang-format off
typedef void (*GuiTextListSelectHost)(GuiTextListCtrl* control, const char* cellid, const char* text);
typedef void (*GuiTextListDeleteHost)(GuiTextListCtrl* control, const char* id);
DefineSimCallbackSlot(GuiTextListCtrl, onSelect, GuiTextListSelectHost, ( const char* cellid, const char* text ),
   "Called whenever an item in the list is selected.");
DefineSimCallbackSlot(GuiTextListCtrl, onDeleteKey, GuiTextListDeleteHost, ( const char* id ),
   "Called when the delete key has been pressed.");
// clang-format on

namespace
{
using GFXDrawing::drawUtil;

/// The overlap of two rectangles; false when it is empty.
bool intersect(const RectI& a, const RectI& b, RectI& out)
{
   const S32 left = std::max(a.point.x, b.point.x);
   const S32 top = std::max(a.point.y, b.point.y);
   const S32 right = std::min(a.point.x + a.extent.x, b.point.x + b.extent.x);
   const S32 bottom = std::min(a.point.y + a.extent.y, b.point.y + b.extent.y);
   out = RectI(left, top, right - left, bottom - top);
   return out.extent.x > 0 && out.extent.y > 0;
}

/// The row's text after 'column' tabs; the empty text when it has fewer.
const char* sortKey(const String& text, U32 column)
{
   // The key runs on to the end of the text, not just to the next tab: column 1 of "a\tb\tc" is
   // "b\tc", so the later columns are part of what sort compares.
   const char* at = text.chars();
   for (U32 i = 0; i < column; i++)
   {
      at = std::strchr(at, '\t');
      if (!at)
         return "";
      at++;
   }
   return at;
}

/// Calls 'visit' (field index, start, byte count, ended by a tab) for each tab-separated field.
template<class Visit> void forEachField(const char* text, Visit visit)
{
   // The text is not cut at the tabs, so a visitor has to go by the byte count. "a\tb" gives field
   // 0 with one byte and a tab, then field 1 with one byte and none; an empty text still gives one
   // empty field.
   for (U32 index = 0;; index++)
   {
      const char* tab = std::strchr(text, '\t');
      const U32 bytes = tab ? U32(tab - text) : U32(std::strlen(text));
      if (!visit(index, text, bytes, tab != nullptr) || !tab)
         return;
      text = tab + 1;
   }
}
} // namespace

GuiTextListCtrl::GuiTextListCtrl()
{
   // One grid cell per row: the columns of the table are offsets inside that cell, and the single
   // offset 0 shows the first field alone.
   mGridSize.set(1, 0);
   mActive = true;
   mColumns.push_back(0);
}

GuiTextListCtrl::~GuiTextListCtrl() = default;

void GuiTextListCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiTextListCtrl);
   registerField(
       "columns", TypeS32Vector, Offset(mColumns, GuiTextListCtrl),
       "A vector of column offsets.  The number of values determines the number of columns in the table.\n");
   registerField("fitParentWidth", TypeBool, Offset(mFitParentWidth, GuiTextListCtrl),
                 "If true, the width of this control will match the width of its parent.\n");
   registerField("clipColumnText", TypeBool, Offset(mClipColumnText, GuiTextListCtrl),
                 "If true, text exceeding a column's given width will get clipped.\n");
   Parent::initPersistFields();
}

void GuiTextListCtrl::consoleInit()
{
   registerConsoleVariables();
}

// --- callbacks -------------------------------------------------------------------------------------------

void GuiTextListCtrl::raiseSelect(const char* id, const char* text)
{
   // A host function in the slot takes the place of the script callback, which is called only for
   // a properly added object.
   if (cbGuiTextListCtrl_onSelect)
      cbGuiTextListCtrl_onSelect(this, id, text);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onSelect", id, text);
}

void GuiTextListCtrl::raiseDeleteKey(const char* id)
{
   if (cbGuiTextListCtrl_onDeleteKey)
      cbGuiTextListCtrl_onDeleteKey(this, id);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onDeleteKey", id);
}

// --- rows ------------------------------------------------------------------------------------------------

void GuiTextListCtrl::addEntry(S32 id, const char* text)
{
   mRows.push_back(TextListRow{id, String(text), true});
   rowsChanged();
}

void GuiTextListCtrl::insertEntry(S32 id, const char* text, S32 index)
{
   // Positions out of range go to the nearest end: with 3 rows, -5 inserts at 0 and 99 appends at
   // 3.
   const size_t at = mRows.empty() ? 0 : size_t(std::clamp(index, 0, rowCount()));
   mRows.insert(mRows.begin() + at, TextListRow{id, String(text), true});
   rowsChanged();
}

void GuiTextListCtrl::removeRow(S32 index)
{
   if (!validRow(index))
      return;
   mRows.erase(mRows.begin() + index);
   rowsChanged();
   // The rows after the erased one have moved up, so a stored index may now mean another row; the
   // selection is dropped even when it was on a different row.
   selectCellAt(Point2I(-1, -1));
}

void GuiTextListCtrl::clear()
{
   while (!mRows.empty())
      removeRow(0);
   // removeRow resets the selection but not the hovered cell, which could otherwise still name a
   // removed row.
   mMouseOverCell.set(-1, -1);
   selectCellAt(Point2I(-1, -1));
}

// The whole row text is compared, tabs included, without regard to case. The first match wins, and
// null looks for an empty text.
S32 GuiTextListCtrl::findTextIndex(const char* text) const
{
   for (S32 i = 0; i < rowCount(); i++)
      if (strcasecmp(mRows[size_t(i)].text.chars(), text ? text : "") == 0)
         return i;
   return -1;
}

// Adding rows does not check for duplicate ids; where there are some, the first row answers.
S32 GuiTextListCtrl::rowNumById(S32 id) const
{
   for (S32 i = 0; i < rowCount(); i++)
      if (mRows[size_t(i)].id == id)
         return i;
   return -1;
}

S32 GuiTextListCtrl::rowId(S32 index) const
{
   return validRow(index) ? mRows[size_t(index)].id : -1;
}

const char* GuiTextListCtrl::rowText(S32 index) const
{
   return validRow(index) ? mRows[size_t(index)].text.chars() : "";
}

S32 GuiTextListCtrl::selectedId() const
{
   return mSelectedCell.y == -1 ? -1 : rowId(mSelectedCell.y);
}

void GuiTextListCtrl::setRowById(S32 id, const char* text)
{
   const S32 index = rowNumById(id);
   if (index == -1)
      addEntry(id, text);
   else
   {
      // Only the text changes: the row keeps its place and its active flag, while an unknown id
      // appends a new, active row.
      mRows[size_t(index)].text = String(text);
      rowsChanged();
   }
   requestRedraw();
}

void GuiTextListCtrl::setRowActive(S32 id, bool active)
{
   const S32 index = rowNumById(id);
   if (index == -1 || mRows[size_t(index)].active == active)
      return;
   mRows[size_t(index)].active = active;
   // Keeps the selection off a row that setSelectedCell would refuse. validRow comes first,
   // because with nothing selected the index is -1 and must not reach mRows.
   if (!active && validRow(mSelectedCell.y) && mRows[size_t(mSelectedCell.y)].id == id)
      selectCellAt(Point2I(-1, -1));
   requestRedraw();
}

bool GuiTextListCtrl::isRowActive(S32 id) const
{
   const S32 index = rowNumById(id);
   return index != -1 && mRows[size_t(index)].active;
}

void GuiTextListCtrl::sort(U32 column, bool increasing)
{
   if (mRows.size() < 2)
      return;
   // Stable: rows with equal keys keep their order, so that the list always looks the same.
   std::stable_sort(mRows.begin(), mRows.end(),
                    [&](const TextListRow& a, const TextListRow& b)
                    {
                       const S32 order =
                           naturalCompareNoCase(sortKey(a.text, column), sortKey(b.text, column));
                       // Equal keys must give false in both directions, as stable_sort requires,
                       // so the falling order tests for order > 0 instead of negating the rising
                       // test.
                       return increasing ? order < 0 : order > 0;
                    });
}

void GuiTextListCtrl::sortNumerical(U32 column, bool increasing)
{
   if (mRows.size() < 2)
      return;
   std::stable_sort(mRows.begin(), mRows.end(),
                    [&](const TextListRow& a, const TextListRow& b)
                    {
                       // strtod reads the number at the start of the key and stops at what follows
                       // it, so "9\tb" counts as 9 and comes before "10\ta". A key without a
                       // number counts as 0.
                       const F64 x = std::strtod(sortKey(a.text, column), nullptr);
                       const F64 y = std::strtod(sortKey(b.text, column), nullptr);
                       return increasing ? x < y : x > y;
                    });
}

// --- selection and value ---------------------------------------------------------------------------------

bool GuiTextListCtrl::setSelectedCell(Point2I cell)
{
   // This pair means no selection. Without the early exit the row test below would refuse it, and
   // nothing could be deselected.
   if (cell.x == -1 && cell.y == -1)
      return Parent::setSelectedCell(cell);
   if (cell.y < 0 || cell.y >= mGridSize.y || !validRow(cell.y) || !mRows[size_t(cell.y)].active)
      return false;
   return Parent::setSelectedCell(cell);
}

void GuiTextListCtrl::onCellChosen(Point2I cell)
{
   if (!validRow(cell.y))
      return;
   // The script can delete the control; the hold lets isDeleted still be asked, so that the
   // command does not run for a deleted one.
   SimObjectHold hold(this);
   // Id and text are copied before the callback, since the script may remove the very row and free
   // its text.
   const String id = String::formatted("%d", mRows[size_t(cell.y)].id);
   const String text = mRows[size_t(cell.y)].text;
   raiseSelect(id.chars(), text.chars());
   if (isDeleted())
      return;
   runCommand();
}

const char* GuiTextListCtrl::getValue()
{
   return mSelectedCell.y == -1 ? nullptr : rowText(mSelectedCell.y);
}

void GuiTextListCtrl::setValue(const char* value)
{
   const S32 index = findTextIndex(value);
   // A text that no row has clears the selection instead of leaving the old one.
   selectCellAt(index == -1 ? Point2I(-1, -1) : Point2I(0, index));
}

// --- keys ------------------------------------------------------------------------------------------------

bool GuiTextListCtrl::onKeyDown(const GuiInputEvent& event)
{
   // The key counts as handled even though the list does nothing with it.
   if (!mVisible || !mActive || !mAwake)
      return true;
   // These keys move the selected row alone: no callbacks, and inactive rows are not skipped.
   S32 distance = 0;
   // A reference, so the changes below write straight into mSelectedCell and do not pass through
   // setSelectedCell.
   S32& row = mSelectedCell.y;
   const S32 rows = rowCount();
   switch (event.keyCode)
   {
   case KEY_RETURN:
      runAltCommand();
      return true;
   case KEY_END:
      if (rows > 0)
      {
         row = rows - 1;
         // One pixel more than all rows together, enough to reach the end from any scroll
         // position: 20 rows of 16 give 321.
         distance = mCellSize.y * rows + 1;
      }
      break;
   case KEY_HOME:
      if (rows > 0)
      {
         row = 0;
         distance = -(mCellSize.y * rows + 1);
      }
      break;
   case KEY_LEFT:
   case KEY_UP:
      if (row > 0)
      {
         row--;
         distance = -mCellSize.y;
      }
      break;
   case KEY_RIGHT:
   case KEY_DOWN:
      // With nothing selected row is -1, so this moves to row 0, while the keys for the other
      // direction do nothing.
      if (row < rows - 1)
      {
         row++;
         distance = mCellSize.y;
      }
      break;
   case KEY_DELETE:
      // Only reports the key; removing the row is up to the handler of the callback.
      if (validRow(row))
         raiseDeleteKey(String::formatted("%d", mRows[size_t(row)].id).chars());
      return true;
   default:
      return Parent::onKeyDown(event);
   }
   // Under any other kind of parent the selection moves without scrolling.
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
      scroll->scrollBy(0, distance);
   return true;
}

// --- size and drawing ------------------------------------------------------------------------------------

S32 GuiTextListCtrl::getRowWidth(const TextListRow& row)
{
   S32 width = 1;
   GFont* font = mFont.getPointer();
   if (!font)
      return width;
   forEachField(row.text.chars(),
                [&](U32 index, const char* text, U32 bytes, bool tabbed)
                {
                   if (index >= mColumns.size())
                      return false;
                   // A field that ends at a tab has no terminator there and is measured by its
                   // byte count; only the last field can be measured as a plain string.
                   const S32 w = S32(tabbed ? font->textWidthN(text, bytes) : font->textWidth(text));
                   // A negative offset hides the column, so it adds nothing. With offsets 0 and
                   // 100 and fields 12 and 15 wide, the row needs 115.
                   if (mColumns[index] >= 0)
                      width = std::max(width, mColumns[index] + w);
                   return true;
                });
   return width;
}

void GuiTextListCtrl::setGridSize(const Point2I& size)
{
   mGridSize = size;
   if (GFont* font = mFont.getPointer())
   {
      if (mGridSize.x == 1 && mFitParentWidth)
      {
         if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
            mCellSize.x = scroll->contentSize().x;
      }
      else
      {
         S32 widest = 1;
         for (const TextListRow& row : mRows)
            widest = std::max(widest, getRowWidth(row));
         // renderCell starts the text 4 pixels in, so 8 leaves the same margin on both sides: a
         // widest row of 115 makes the cell 123.
         mCellSize.x = 8 + widest;
      }
      mCellSize.y = S32(font->getHeight()) + 2;
   }
   // Runs without a font too, with the cell size as it was. A font 14 high makes rows of 16, so 10
   // rows take 160 plus the header.
   setExtent(Point2I(mGridSize.x * mCellSize.x + mHeaderSize.x, mGridSize.y * mCellSize.y + mHeaderSize.y));
}

bool GuiTextListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Rows may have been added while there was no font to measure them with, so the size is worked
   // out again.
   setGridSize(mGridSize);
   return true;
}

void GuiTextListCtrl::onRemove()
{
   mRows.clear();
   Parent::onRemove();
}

void GuiTextListCtrl::drawField(const Point2I& at, const char* text, U32 bytes, U32 column)
{
   GFXDrawUtil* draw = drawUtil();
   GFont* font = mFont.getPointer();
   if (!draw || !font)
      return;
   if (Transition* transition = currentTransition())
      transition->drawTextN(this, font, at, text, bytes, mProfile->mFontColors, 9, 0.0f);
   else
      draw->drawTextBytes(font, at, text, bytes, mProfile->mFontColors, 9, 0.0f);
}

void GuiTextListCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GFXDrawUtil* draw = drawUtil();
   GFXDevice* device = GFXDevice::get();
   if (!draw || !device || !mProfile || !validRow(cell.y))
      return;
   const TextListRow& row = mRows[size_t(cell.y)];
   // Tested first, so an inactive row gets no highlight even when it is selected or under the
   // pointer.
   if (!row.active)
      draw->setModulationColor(mProfile->mFontColors[2]);
   else if (selected || (mouseOver && mProfile->mMouseOverSelected))
   {
      // Reaches one pixel past the cell above and below. The second rectangle is inset by one,
      // which leaves a thin frame in the border colour.
      const RectI box(offset.x, offset.y - 1, mCellSize.x, mCellSize.y + 2);
      draw->drawFilledRect(box, mProfile->mBorderColorHL);
      draw->drawFilledRect(RectI(box.point.x + 1, box.point.y + 1, box.extent.x - 2, box.extent.y - 2),
                           mProfile->mFillColorHL);
      draw->setModulationColor(mProfile->mFontColors[1]);
   }
   else
      draw->setModulationColor(mProfile->mFontColors[mouseOver ? 1 : 0]);

   const U32 columns = mColumns.size();
   forEachField(row.text.chars(),
                [&](U32 index, const char* text, U32 bytes, bool)
                {
                   if (index >= columns)
                      return false;
                   if (mColumns[index] < 0)
                      return true;
                   const Point2I at(offset.x + 4 + mColumns[index], offset.y);
                   // The last column has no following offset to end at, so it is not clipped to a
                   // width.
                   if (!mClipColumnText || index + 1 >= columns)
                   {
                      drawField(at, text, bytes, index);
                      return true;
                   }
                   // Clipped to the column's width, where that leaves anything to draw.
                   const RectI saved = device->currentClipRect();
                   // With offsets 0 and 100 the first field gets 96 pixels from offset.x + 4,
                   // ending 4 short of where the next field's text starts.
                   const RectI column(at.x, at.y, mColumns[index + 1] - mColumns[index] - 4, mCellSize.y);
                   RectI clip;
                   const bool visible = intersect(saved, column, clip);
                   if (visible)
                      device->applyClipRect(clip);
                   drawField(at, text, bytes, index);
                   // Put back at once, or the next field would be cut to this column.
                   if (visible)
                      device->applyClipRect(saved);
                   return true;
                });
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiTextListCtrl, addRow, S32, ( S32 id, const char* text, S32 index ), ( 0, "", -1 ), 2, 5,
   "virtual S32 addRow(int id, const char* text, int index)")
{
   // Taken before the row goes in: with 3 rows the result is 3, which is the new row's index when
   // it is appended.
   const S32 count = object->rowCount();
   if (index == -1)
      object->addEntry(id, text);
   else
      object->insertEntry(id, text, index);
   return count;
}

DefineSimMethod(GuiTextListCtrl, clear, void, (), , 2, 2, "virtual void clear()")
{
   object->clear();
}

DefineSimMethod(GuiTextListCtrl, clearSelection, void, (), , 2, 2, "virtual void clearSelection()")
{
   object->selectCellAt(Point2I(-1, -1));
}

DefineSimMethod(GuiTextListCtrl, findTextIndex, S32, ( const char* needle ), , 3, 3,
   "virtual S32 findTextIndex(const char* needle)")
{
   return object->findTextIndex(needle);
}

DefineSimMethod(GuiTextListCtrl, getRowId, S32, ( S32 index ), , 3, 3, "virtual S32 getRowId(int index)")
{
   return object->rowId(index);
}

DefineSimMethod(GuiTextListCtrl, getRowNumById, S32, ( S32 id ), , 3, 3, "virtual S32 getRowNumById(int id)")
{
   return object->rowNumById(id);
}

DefineSimMethod(GuiTextListCtrl, getRowText, const char*, ( S32 index ), , 3, 3,
   "virtual const char* getRowText(int index)")
{
   return Con::cstringToReturnBuffer(object->rowText(index));
}

DefineSimMethod(GuiTextListCtrl, getRowTextById, const char*, ( S32 id ), , 3, 3,
   "virtual const char* getRowTextById(int id)")
{
   // An unknown id becomes index -1, for which rowText returns the empty text.
   return Con::cstringToReturnBuffer(object->rowText(object->rowNumById(id)));
}

DefineSimMethod(GuiTextListCtrl, getSelectedId, S32, (), , 2, 2, "virtual S32 getSelectedId()")
{
   return object->selectedId();
}

DefineSimMethod(GuiTextListCtrl, getSelectedRow, S32, (), , 2, 2, "virtual S32 getSelectedRow()")
{
   return object->getSelectedCell().y;
}

DefineSimMethod(GuiTextListCtrl, isRowActive, bool, ( S32 rowNum ), , 3, 3, "virtual bool isRowActive(int rowNum)")
{
   // The argument is compared with row ids, not with row positions.
   return object->isRowActive(rowNum);
}

DefineSimMethod(GuiTextListCtrl, removeRow, void, ( S32 index ), , 3, 3, "virtual void removeRow(int index)")
{
   object->removeRow(index);
}

DefineSimMethod(GuiTextListCtrl, removeRowById, void, ( S32 id ), , 3, 3, "virtual void removeRowById(int id)")
{
   const S32 index = object->rowNumById(id);
   if (index != -1)
      object->removeRow(index);
}

DefineSimMethod(GuiTextListCtrl, rowCount, S32, (), , 2, 2, "virtual S32 rowCount()")
{
   return object->rowCount();
}

DefineSimMethod(GuiTextListCtrl, scrollVisible, void, ( S32 rowNum ), , 3, 3, "virtual void scrollVisible(int rowNum)")
{
   object->scrollCellVisible(Point2I(0, rowNum));
}

DefineSimMethod(GuiTextListCtrl, setRowActive, void, ( S32 rowNum, bool active ), , 4, 4,
   "virtual void setRowActive(int rowNum, bool active)")
{
   // Matched against row ids here too; an unknown id changes nothing.
   object->setRowActive(rowNum, active);
}

DefineSimMethod(GuiTextListCtrl, setRowById, void, ( S32 id, const char* text ), , 4, 4,
   "virtual void setRowById(int id, const char* text)")
{
   object->setRowById(id, text);
}

DefineSimMethod(GuiTextListCtrl, setSelectedById, void, ( S32 id ), , 3, 3, "virtual void setSelectedById(int id)")
{
   const S32 index = object->rowNumById(id);
   // An unknown id leaves the current selection alone, unlike setValue, which clears it when
   // nothing matches.
   if (index != -1)
      object->selectCellAt(Point2I(0, index));
}

DefineSimMethod(GuiTextListCtrl, setSelectedRow, void, ( S32 rowNum ), , 3, 3, "virtual void setSelectedRow(int rowNum)")
{
   object->selectCellAt(Point2I(0, rowNum));
}

DefineSimMethod(GuiTextListCtrl, sort, void, ( S32 columnId, bool increasing ), ( true ), 3, 4,
   "virtual void sort( int columnId, bool increasing )")
{
   // Clamped before the cast: -1 as a U32 would be 4294967295, and the sort keys would all come
   // out empty.
   object->sort(U32(std::max(columnId, 0)), increasing);
}

DefineSimMethod(GuiTextListCtrl, sortNumerical, void, ( S32 columnID, bool increasing ), ( true ), 3, 4,
   "virtual void sortNumerical(int columnID, bool increasing)")
{
   object->sortNumerical(U32(std::max(columnID, 0)), increasing);
}
// clang-format on
