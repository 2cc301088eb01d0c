/*
 * Places children in a grid by their index, in two independent ways. The fixed array takes its
 * columns from mColSizes and works in arrangeChildren(), which runs after the base class has
 * changed the child list or the bounds. The dynamic array does its work in resize(): it derives
 * the row and column counts from the requested extent, places the visible children, and only then
 * passes an extent, perhaps adjusted, to the base class. Both resize children while they lay out,
 * so each has a flag that turns away a nested layout.
 */
#include "gui/containers/guiControlArrayControl.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(GuiControlArrayControl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers",
                         "");
DefineSimCreateExport(GuiControlArrayControl);
SIM_REF_TYPE(GuiControlArrayControl);

ConsoleDocClass(GuiControlArrayControl,
                "@brief A container that lays its children out in rows of colCount columns, each column "
                "as wide as its entry in colSizes and each row rowSize high.\n\n"
                "@ingroup GuiContainers");

IMPLEMENT_CONOBJECT_FULL(GuiDynamicCtrlArrayControl, 0, AbstractClassRep::NetClassTypeNone, 0,
                         "Gui Containers", "");
DefineSimCreateExport(GuiDynamicCtrlArrayControl);
SIM_REF_TYPE(GuiDynamicCtrlArrayControl);

ConsoleDocClass(
    GuiDynamicCtrlArrayControl,
    "@brief A container that arranges children into a grid.\n\n"
    "This container maintains a 2D grid of GUI controls. If one is added, deleted, or resized, then "
    "the grid is updated. The insertion order into the grid is determined by the internal order of "
    "the children (ie. the order of addition).<br>Children are added to the grid by row or column "
    "(effectively word-wrapping) depending on the #fillRowFirst setting, and the grid may be resized "
    "to fit its children by setting #dynamicSize.\n\n@ingroup GuiContainers");

// --- the fixed array -------------------------------------------------------------------------------------

GuiControlArrayControl::GuiControlArrayControl()
{
   mIsContainer = true;
}

void GuiControlArrayControl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiControlArrayControl);
   beginFieldGroup("Array");
   registerField("colCount", TypeS32, Offset(mColCount, GuiControlArrayControl),
                 "Number of colums in the array.");
   registerField("colSizes", TypeS32Vector, Offset(mColSizes, GuiControlArrayControl),
                 "Size of each individual column.");
   registerField("rowSize", TypeS32, Offset(mRowSize, GuiControlArrayControl),
                 "Heigth of a row in the array.");
   registerField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiControlArrayControl),
                 "Padding to put between rows.");
   registerField("colSpacing", TypeS32, Offset(mColSpacing, GuiControlArrayControl),
                 "Padding to put between columns.");
   endFieldGroup("Array");
   Parent::initPersistFields();
}

bool GuiControlArrayControl::arrangeChildren()
{
   // Resizing a child below may lead back here through resize(); the nested call must not start a
   // second pass inside the first.
   if (mInLayout)
      return false;
   const S32 columns = mColCount;
   if (columns <= 0 || size() == 0)
      return false;
   mInLayout = true;
   // Columns after one that takes the rest of the width start at the right edge with no width.
   Vector<S32> starts, widths;
   starts.setSize(U32(columns));
   widths.setSize(U32(columns));
   S32 x = 0;
   bool rest = false;
   for (S32 i = 0; i < columns; i++)
   {
      if (rest)
      {
         starts[U32(i)] = mExtent.x;
         widths[U32(i)] = 0;
         continue;
      }
      // A column without an entry in mColSizes gets width 0 but still adds its spacing to x.
      S32 width = U32(i) < mColSizes.size() ? mColSizes[U32(i)] : 0;
      starts[U32(i)] = x;
      // An entry of -1 takes what is left of the width. In a control 300 wide with spacing 5, the
      // sizes 100, -1, 50 give starts 0, 105, 300 and widths 100, 195, 0.
      if (width == -1)
      {
         width = mExtent.x - x;
         rest = true;
      }
      else
         x += width + mColSpacing;
      widths[U32(i)] = width;
   }
   // The hold keeps the object readable, so that isDeleted() can be asked on each turn and
   // mInLayout cleared at the end even if a child's resize deletes this control.
   SimObjectHold hold(this);
   for (U32 j = 0; j < size() && !isDeleted(); j++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(j)))
      {
         // The index counts every object, so a hidden child or one that is not a control still
         // uses up its cell. With 3 columns, index 4 goes to row 1, column 1; with rowSize 30 and
         // rowSpacing 2 that row starts at y 32.
         const S32 row = S32(j) / columns, column = S32(j) % columns;
         child->resize(Point2I(starts[U32(column)], row * (mRowSize + mRowSpacing)),
                       Point2I(widths[U32(column)], mRowSize));
      }
   mInLayout = false;
   return true;
}

void GuiControlArrayControl::inspectPostApply()
{
   Parent::inspectPostApply();
   // The fields are plain writes, so edited sizes and spacings need this call to show.
   arrangeChildren();
}

bool GuiControlArrayControl::moveChildBefore(SimObject* object, SimObject* target)
{
   if (!Parent::moveChildBefore(object, target))
      return false;
   // Cells follow the child order, so a successful move shifts the children in between as well.
   arrangeChildren();
   return true;
}

void GuiControlArrayControl::addObject(SimObject* object)
{
   Parent::addObject(object);
   arrangeChildren();
}

void GuiControlArrayControl::dropObject(SimObject* object)
{
   Parent::dropObject(object);
   // Runs after the base class has taken the object out, so the children behind it close the gap.
   arrangeChildren();
}

bool GuiControlArrayControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   // The base class call may have deleted the control, and the layout would then work on a dead
   // object.
   if (isDeleted())
      return true;
   return arrangeChildren();
}

// --- the dynamic array -----------------------------------------------------------------------------------

GuiDynamicCtrlArrayControl::GuiDynamicCtrlArrayControl()
{
   mIsContainer = true;
}

void GuiDynamicCtrlArrayControl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiDynamicCtrlArrayControl);
   // The counts are results: resize() overwrites both whenever the control has children. Sizes,
   // spacings and padding are inputs, read at the next layout.
   registerField("colCount", TypeS32, Offset(mColCount, GuiDynamicCtrlArrayControl),
                 "Number of columns the child controls have been arranged into. This value is calculated "
                 "automatically when children are added, removed or resized; writing it directly has no "
                 "effect.");
   registerField("colSize", TypeS32, Offset(mColSize, GuiDynamicCtrlArrayControl),
                 "Width of each column. If <i>autoCellSize</i> is set, this will be calculated automatically "
                 "from the widest child control");
   registerField("rowCount", TypeS32, Offset(mRowCount, GuiDynamicCtrlArrayControl),
                 "Number of rows the child controls have been arranged into. This value is calculated "
                 "automatically when children are added, removed or resized; writing it directly has no "
                 "effect.");
   registerField("rowSize", TypeS32, Offset(mRowSize, GuiDynamicCtrlArrayControl),
                 "Height of each row. If <i>autoCellSize</i> is set, this will be calculated automatically "
                 "from the tallest child control");
   registerField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiDynamicCtrlArrayControl),
                 "Spacing between rows");
   registerField("colSpacing", TypeS32, Offset(mColSpacing, GuiDynamicCtrlArrayControl),
                 "Spacing between columns");
   registerField("frozen", TypeBool, Offset(mFrozen, GuiDynamicCtrlArrayControl),
                 "When true, the array will not update when new children are added or in response to child "
                 "resize events. This is useful to prevent unnecessary resizing when adding, removing or "
                 "resizing a number of child controls.");
   registerField("autoCellSize", TypeBool, Offset(mAutoCellSize, GuiDynamicCtrlArrayControl),
                 "When true, the cell size is set to the widest/tallest child control.");
   registerField(
       "fillRowFirst", TypeBool, Offset(mFillRowFirst, GuiDynamicCtrlArrayControl),
       "Controls whether rows or columns are filled first.\n\nIf true, controls are added to the grid "
       "left-to-right (to fill a row); then rows are added top-to-bottom as shown below:\n"
       "<pre>1 2 3 4\n5 6 7 8</pre>\nIf false, controls are added to the grid top-to-bottom (to fill "
       "a column); then columns are added left-to-right as shown below:\n<pre>1 3 5 7\n2 4 6 8</pre>");
   registerField("dynamicSize", TypeBool, Offset(mDynamicSize, GuiDynamicCtrlArrayControl),
                 "If true, the width or height of this control will be automatically calculated based on the "
                 "number of child controls (width if <i>fillRowFirst</i> is false, height if "
                 "<i>fillRowFirst</i> is true).");
   registerField("padding", TypeRectSpacingI, Offset(mPadding, GuiDynamicCtrlArrayControl),
                 "Padding around the top, bottom, left, and right of this control. This reduces the area "
                 "available for child controls.");
   Parent::initPersistFields();
}

namespace
{
/// How many cells fit across 'available': the first k >= 1 at which k gaps and k + 1 cells exceed it.
/// A cell of no size, or a spacing that cancels the cell, would never exceed it: that search stops at
/// the child count (and such a cell counts as 1 pixel).
S32 cellsThatFit(S32 available, S32 cell, S32 spacing, S32 children)
{
   // The 64-bit sums keep a large cell plus spacing from overflowing. This branch needs a positive
   // step, since it divides by it.
   if (cell >= 1 && S64(cell) + spacing > 0)
   {
      // The first cell needs no gap, so it is taken off before dividing. For 100 available, cells
      // of 30 and spacing 5, room is 70 and step 35, giving 70 / 35 + 1 = 3, and 3 cells with 2
      // gaps fill exactly 100. Too little room still gives 1, which keeps the result usable as a
      // divisor.
      const S64 room = S64(available) - cell, step = S64(cell) + spacing;
      return room < step ? 1 : S32(room / step + 1);
   }
   cell = std::max(cell, 1);
   S32 k = 1;
   // With cell 0, spacing 5, 20 available and 10 children, the cell counts as 1: 4 cells and 3
   // gaps take 19, a fifth would need 25, so the result is 4.
   while (k < children && S64(k) * spacing + S64(k + 1) * cell <= available)
      k++;
   return k;
}
} // namespace

// Lays out the grid for the requested extent, then sets the control's own bounds. Without children
// the extent passes through unchanged, even with mDynamicSize set.
bool GuiDynamicCtrlArrayControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Point2I extent = newExtent;
   if (size() > 0)
   {
      // Placing a child can come back here through onChildResized() and refresh(). The nested call
      // is refused before it changes anything, because the outer one is still using the counts and
      // cell size.
      if (mResizing)
         return false;
      mResizing = true;
      // Gathered first, so that hidden children take no cell and the visible ones are numbered
      // without gaps.
      Vector<GuiControl*> visible;
      for (U32 i = 0; i < size(); i++)
         if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
            if (child->isVisible())
               visible.push_back(child);
      if (mAutoCellSize)
      {
         // Overwrites the colSize and rowSize fields. Starting from 1 keeps the cell at one pixel
         // or more even if no child is visible or the children have no extent.
         mColSize = mRowSize = 1;
         for (GuiControl* child : visible)
         {
            mColSize = std::max(mColSize, child->getExtent().x);
            mRowSize = std::max(mRowSize, child->getExtent().y);
         }
      }
      // Cells below 1 pixel count as 1 (a cell of no size would fit without end).
      const S32 colSize = std::max(mColSize, 1), rowSize = std::max(mRowSize, 1);
      const S32 n = visible.size();
      if (mFillRowFirst)
      {
         // The axis that is filled first gets its count from the room inside the padding; the
         // other count follows from the number of visible children.
         mColCount = cellsThatFit(newExtent.x - mPadding.left - mPadding.right, mColSize, mColSpacing, n);
         // Division rounded up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows, the last one
         // partly filled.
         mRowCount = (n + mColCount - 1) / mColCount;
      }
      else
      {
         mRowCount = cellsThatFit(newExtent.y - mPadding.top - mPadding.bottom, mRowSize, mRowSpacing, n);
         mColCount = (n + mRowCount - 1) / mRowCount;
      }
      SimObjectHold hold(this);
      for (S32 m = 0; m < n && !isDeleted(); m++)
      {
         // Child 5 goes to column 2, row 1 when rows are filled first with 3 columns, and to
         // column 1, row 2 when columns are filled first with 3 rows.
         const S32 column = mFillRowFirst ? m % mColCount : m / mRowCount;
         const S32 row = mFillRowFirst ? m / mColCount : m % mRowCount;
         visible[U32(m)]->resize(Point2I(column * (colSize + mColSpacing) + mPadding.left,
                                         row * (rowSize + mRowSpacing) + mPadding.top),
                                 Point2I(colSize, rowSize));
      }
      if (isDeleted())
         return false;
      if (mDynamicSize)
      {
         // Only the axis that grows with the number of children is replaced; the other keeps the
         // requested size, which the counts were based on. There is one gap fewer than rows: 3
         // rows of 20 with spacing 4 and a padding of 2 above and below need 60 + 8 + 4 = 72.
         if (mFillRowFirst)
            extent.y = mRowCount * rowSize + (mRowCount - 1) * mRowSpacing + mPadding.top + mPadding.bottom;
         else
            extent.x = mColCount * colSize + (mColCount - 1) * mColSpacing + mPadding.left + mPadding.right;
      }
      // Cleared before the base class call, so a layout set off by the new bounds is not turned
      // away.
      mResizing = false;
   }
   return Parent::resize(newPosition, extent);
}

void GuiDynamicCtrlArrayControl::inspectPostApply()
{
   // Passes the current bounds, as the aim is to apply edited fields to the grid and not to move
   // the control. mFrozen is not asked here.
   resize(mPosition, mExtent);
   Parent::inspectPostApply();
}

void GuiDynamicCtrlArrayControl::addObject(SimObject* object)
{
   Parent::addObject(object);
   // While frozen, a new child keeps its own bounds until the next layout, so a batch can be added
   // at the cost of one.
   if (!mFrozen)
      refresh();
}

void GuiDynamicCtrlArrayControl::onChildResized(GuiControl*)
{
   // Any child's change rebuilds the whole grid. The layout gives the child the cell size again,
   // so a size of its own lasts only as far as mAutoCellSize takes it into the cell.
   if (!mFrozen)
      refresh();
}

// clang-format off
DefineSimMethod(GuiDynamicCtrlArrayControl, refresh, void, (), , 0, 0,
   "Recalculates the position and size of this control and all its children.")
{
   // The frozen test is made by addObject() and onChildResized(), not here, so script can ask for
   // one layout after a batch of changes.
   object->refresh();
}
// clang-format on
