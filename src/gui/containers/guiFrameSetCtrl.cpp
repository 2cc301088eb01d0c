/*
 * Places child controls in a grid described by two ascending lists of column and row offsets, and
 * lets the mouse move the dividers between the cells. Offset edits, a resize, a wake and a drag
 * end in layoutFrames, which settles the offsets and then sizes the children row by row. A
 * parallel list holds one detail entry per child at the child's index, so adding and removing
 * children must keep both lists in step. A drag shares hit state between its events: the press
 * records the divider, a move checks frame locks and limits before writing an offset, and the
 * release clears the state.
 */
#include "gui/containers/guiFrameSetCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/containers/guiCursorShape.h"
#include "gui/core/guiCanvas.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CONOBJECT_FULL(GuiFrameSetCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers",
                         "A container that allows to subdivide its space into rows and columns.\n"
                         "Child controls are assigned to the cells row by row.");
DefineSimCreateExport(GuiFrameSetCtrl);
SIM_REF_TYPE(GuiFrameSetCtrl);

ConsoleDocClass(
    GuiFrameSetCtrl,
    "@brief A gui control allowing a window to be subdivided into panes, each of which displays a "
    "gui control child of the GuiFrameSetCtrl.\n\n"
    "The panes are a grid of columns by rows, filled by the children in order. Each pane may "
    "set its own border and minimum size, which win over the frame set's. Children beyond the last "
    "pane are moved out of sight; panes without a child stay empty.\n\n"
    "@ingroup GuiContainers");

namespace
{
// parseState and the console type read the same names, so the script methods and the border fields
// share one vocabulary.
const EngineEnumTable::Value kFrameStateValues[] = {
    {frameStateAlwaysOn, "alwaysOn", ""},
    {frameStateAlwaysOff, "alwaysOff", ""},
    {frameStateDynamic, "dynamic", ""},
};
// The count is written by hand and must follow the number of entries above.
const EngineEnumTable kFrameStateTable = {3, kFrameStateValues};

const EngineTypeInfo* engineTypeGuiFrameState()
{
   // Being a local static, the type info is built on the first call, so it is ready when
   // sFrameStateType asks for it during static initialisation.
   static EngineZeroedTypeInfo type("GuiFrameState", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "\n\n@ingroup GuiContainers", EngineTypeInstantiable, nullptr,
                                    &kFrameStateTable);
   return &type;
}

/// Walks the children in frame order: column and row counters wrapping at the column count.
struct FrameWalk
{
   // The caller calls wrap() before reading c and r, and adds one to c after a child has used its
   // cell. With 3 columns the fourth child finds c at 3 and wraps to column 0 of row 1. Nothing
   // here bounds r, so callers compare it with the row count.
   S32 columns;
   S32 c = 0, r = 0;
   explicit FrameWalk(S32 columnCount) : columns(columnCount) {}
   void wrap()
   {
      if (c == columns)
      {
         c = 0;
         r++;
      }
   }
};
} // namespace

S32 TypeGuiFrameState = -1;
namespace
{
EnumConsoleType<S32> sFrameStateType(&TypeGuiFrameState, "TypeGuiFrameState", engineTypeGuiFrameState());
}

GuiFrameSetCtrl::GuiFrameSetCtrl()
{
   // A new set starts as a single cell: one column and one row at offset 0, which gives the first
   // child the whole area.
   mColumnOffsets.push_back(0);
   mRowOffsets.push_back(0);
   mIsContainer = true;
}

GuiFrameSetCtrl::~GuiFrameSetCtrl()
{
   // By the time the base destructors run, virtual calls no longer reach this class's dropObject,
   // so the details have to be freed here.
   deleteFrameDetails();
}

void GuiFrameSetCtrl::deleteFrameDetails()
{
   // Entries for children that are not controls are null, which delete accepts.
   for (FrameDetail* detail : mFrameDetails)
      delete detail;
   mFrameDetails.clear();
}

void GuiFrameSetCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiFrameSetCtrl);
   // The fields are bound straight to the members by offset, so the order and range checks of
   // setColumnOffset and setRowOffset are not part of this path.
   registerField("columns", TypeS32Vector, Offset(mColumnOffsets, GuiFrameSetCtrl),
                 "A vector of column offsets (determines the width of each column).");
   registerField("rows", TypeS32Vector, Offset(mRowOffsets, GuiFrameSetCtrl),
                 "A vector of row offsets (determines the height of each row).");
   registerField("borderWidth", TypeS32, Offset(mFramesetDetail.borderWidth, GuiFrameSetCtrl),
                 "Width of interior borders between cells in pixels.");
   registerField("borderColor", TypeColorI, Offset(mFramesetDetail.borderColor, GuiFrameSetCtrl),
                 "Color of interior borders between cells.");
   registerField("borderEnable", TypeGuiFrameState, Offset(mFramesetDetail.borderEnable, GuiFrameSetCtrl),
                 "Controls whether frame borders are enabled.\n\nFrames use this value unless overridden for "
                 "that frame using <i>%ctrl.frameBorder(index)</i>");
   registerField("borderMovable", TypeGuiFrameState, Offset(mFramesetDetail.borderMovable, GuiFrameSetCtrl),
                 "Controls whether borders can be dynamically repositioned with the mouse by the user.\n\n"
                 "Frames use this value unless overridden for that frame using "
                 "<i>%ctrl.frameMovable(index)</i>");
   registerField("autoBalance", TypeBool, Offset(mAutoBalance, GuiFrameSetCtrl),
                 "If true, row and column offsets are automatically scaled to match the new extents when the "
                 "control is resized.");
   registerField("fudgeFactor", TypeS32, Offset(mFudgeFactor, GuiFrameSetCtrl),
                 "Offset for row and column dividers in pixels");
   Parent::initPersistFields();
}

// --- children and their details --------------------------------------------------------------------------

void GuiFrameSetCtrl::addObject(SimObject* object)
{
   Parent::addObject(object);
   FrameDetail* detail = nullptr;
   if (GuiControl* control = dynamic_cast<GuiControl*>(object))
   {
      detail = new FrameDetail;
      // The frame starts from the child's own minimum instead of the 64 by 64 default of
      // FrameDetail.
      detail->minExtent = control->getMinExtent();
   }
   // A null is pushed for a child that is not a control, because the details are looked up by
   // child index and a gap would shift the later ones.
   mFrameDetails.push_back(detail);
   if (mAwake)
      layoutFrames(false);
}

void GuiFrameSetCtrl::dropObject(SimObject* object)
{
   // The detail goes first, while the child is still in the list and its index can be found. After
   // the parent call that index would be lost.
   for (U32 i = 0; i < size(); i++)
      if (at(i) == object && i < mFrameDetails.size())
      {
         delete mFrameDetails[i];
         mFrameDetails.erase(i);
         break;
      }
   Parent::dropObject(object);
   if (mAwake)
      layoutFrames(false);
}

void GuiFrameSetCtrl::removeAllObjects()
{
   // Callbacks during the removal may delete this control; the hold keeps the object valid so that
   // isDeleted() can still be asked afterwards.
   SimObjectHold hold(this);
   Parent::removeAllObjects();
   if (isDeleted())
      return;
   // A child added by a callback during the removal was removed with the others.
   deleteFrameDetails();
}

GuiFrameSetCtrl::FrameDetail* GuiFrameSetCtrl::frameAt(S32 index)
{
   // The index is checked against the children before at() is used, then against the details. The
   // pointer returned belongs to mFrameDetails and must not be kept past the removal of that
   // child.
   if (index < 0 || index >= S32(size()) || !dynamic_cast<GuiControl*>(at(U32(index))) ||
       index >= S32(mFrameDetails.size()))
      return nullptr;
   return mFrameDetails[U32(index)];
}

S32 GuiFrameSetCtrl::parseState(const char* state)
{
   const EngineEnumTable::Value* entry = kFrameStateTable.findByName(state);
   // A name that the table lacks gives the always-on state and no error message.
   return entry ? entry->value : frameStateAlwaysOn;
}

void GuiFrameSetCtrl::frameBorder(S32 index, const char* state)
{
   if (FrameDetail* detail = frameAt(index))
      detail->borderEnable = parseState(state);
}

void GuiFrameSetCtrl::frameMovable(S32 index, const char* state)
{
   // collectDragFrames reads this value during a drag; an always-off frame holds the dividers
   // beside it in place.
   if (FrameDetail* detail = frameAt(index))
      detail->borderMovable = parseState(state);
}

void GuiFrameSetCtrl::frameMinExtent(S32 index, S32 width, S32 height)
{
   // Negative sizes become 0. Neither this method nor framePadding lays the frames out, so the new
   // value shows after the next layout, for example through updateSizes().
   if (FrameDetail* detail = frameAt(index))
      detail->minExtent.set(std::max(0, width), std::max(0, height));
}

void GuiFrameSetCtrl::framePadding(S32 index, const RectSpacingI& padding)
{
   if (FrameDetail* detail = frameAt(index))
      detail->padding = padding;
}

RectSpacingI GuiFrameSetCtrl::getFramePadding(S32 index)
{
   FrameDetail* detail = frameAt(index);
   // An index without a detail gives a default-constructed padding, with no error message.
   return detail ? detail->padding : RectSpacingI();
}

// --- offsets ---------------------------------------------------------------------------------------------

void GuiFrameSetCtrl::addColumn()
{
   // The 0 is a placeholder: the balancing layout then spreads all columns and rows evenly, which
   // discards positions set by hand or by dragging. With no rows there is no balancing and the 0
   // stays.
   mColumnOffsets.push_back(0);
   layoutFrames(true);
}

void GuiFrameSetCtrl::addRow()
{
   mRowOffsets.push_back(0);
   layoutFrames(true);
}

void GuiFrameSetCtrl::removeColumn()
{
   // The last column may be removed too. With none left, layoutFrames moves the child controls out
   // of sight until a column is added.
   if (mColumnOffsets.empty())
   {
      Con::errorPrintf("No columns exist to remove");
      return;
   }
   mColumnOffsets.pop_back();
   layoutFrames(true);
}

void GuiFrameSetCtrl::removeRow()
{
   if (mRowOffsets.empty())
   {
      Con::errorPrintf("No rows exist to remove");
      return;
   }
   mRowOffsets.pop_back();
   layoutFrames(true);
}

S32 GuiFrameSetCtrl::getColumnOffset(S32 index)
{
   // The 0 returned for a bad index is also the usual offset of the first column, so a caller
   // can't tell them apart by the value.
   if (index < 0 || index >= getColumnCount())
   {
      Con::errorPrintf("Column index out of range");
      return 0;
   }
   return mColumnOffsets[U32(index)];
}

S32 GuiFrameSetCtrl::getRowOffset(S32 index)
{
   if (index < 0 || index >= getRowCount())
   {
      Con::errorPrintf("Row index out of range");
      return 0;
   }
   return mRowOffsets[U32(index)];
}

void GuiFrameSetCtrl::setColumnOffset(S32 index, S32 offset)
{
   const S32 count = getColumnCount();
   if (index < 0 || index >= count)
   {
      Con::errorPrintf("Column index out of range");
      return;
   }
   // Offsets must stay in ascending order because layoutFrames takes cell sizes from their
   // differences. Equal values pass, and an end of the list is checked on its one neighbour's
   // side. With offsets 0, 100, 200, index 1 accepts 0 to 200 and refuses 201.
   if ((index > 0 && offset < mColumnOffsets[U32(index - 1)]) ||
       (index < count - 1 && offset > mColumnOffsets[U32(index + 1)]))
   {
      Con::errorPrintf("Invalid column offset");
      return;
   }
   // The value stored may still be pulled back by the layout that follows if a frame's minimum
   // size needs the room.
   mColumnOffsets[U32(index)] = offset;
   layoutFrames(false);
}

void GuiFrameSetCtrl::setRowOffset(S32 index, S32 offset)
{
   const S32 count = getRowCount();
   if (index < 0 || index >= count)
   {
      Con::errorPrintf("Row index out of range");
      return;
   }
   // Rows follow the same rule as columns: the new offset may equal a neighbour but not pass it,
   // and a refused value leaves the list untouched.
   if ((index > 0 && offset < mRowOffsets[U32(index - 1)]) ||
       (index < count - 1 && offset > mRowOffsets[U32(index + 1)]))
   {
      Con::errorPrintf("Invalid row offset");
      return;
   }
   mRowOffsets[U32(index)] = offset;
   layoutFrames(false);
}

// --- layout ----------------------------------------------------------------------------------------------

namespace
{
/// Even offsets for 'count' bands in 'size' with dividers of 'bw'; a size smaller than its dividers
/// leaves nothing to share (all bands start at multiples of bw).
void balance(Vector<S32>& offsets, S32 size, S32 bw)
{
   // The list must not be empty, since the count is a divisor below; layoutFrames checks both
   // counts before it calls.
   const S32 count = offsets.size();
   const F32 remainder = F32(std::max(0, size - (count - 1) * bw));
   const F32 band = remainder / F32(count);
   // Offsets are truncated from the exact position instead of being summed, so rounding does not
   // build up. For 100 pixels, 3 bands and 4-pixel dividers, 92 are left to share, a band is
   // 30.67, and the offsets become 0, 34 and 69.
   for (S32 i = 0; i < count; i++)
      offsets[U32(i)] = S32((F32(bw) + band) * F32(i));
}

/// Pulls offsets toward the start until each band from the last one down is at least its minimum.
template<class MinOf> void fitMinimums(Vector<S32>& offsets, S32 size, MinOf minimumOf)
{
   // The walk starts at the last band, whose far edge is fixed at size. With size 300, offsets 0,
   // 100, 250 and minimums of 64, the last band lacks 14, so its offset becomes 236; the middle
   // one then has 136 and the walk stops.
   S32 i = S32(offsets.size()) - 1;
   S32 d = minimumOf(i) - (size - offsets[U32(i)]);
   while (d > 0)
   {
      // Moving this offset takes room from the band before it, which is why that band is measured
      // next, against the offset just changed.
      offsets[U32(i)] -= d;
      if (--i < 0)
         break;
      d = minimumOf(i) - (offsets[U32(i + 1)] - offsets[U32(i)]);
   }
}
} // namespace

void GuiFrameSetCtrl::layoutFrames(bool balanceOffsets)
{
   const S32 columns = getColumnCount(), rows = getRowCount();
   const S32 w = mExtent.x, h = mExtent.y, bw = mFramesetDetail.borderWidth;
   // Balancing overwrites the offsets with an even split. Otherwise they are kept and just
   // corrected for minimum sizes, and that happens when there is exactly one detail per cell; a
   // partly filled or overfull grid keeps its offsets as they are.
   if (balanceOffsets && columns > 0 && rows > 0)
   {
      balance(mColumnOffsets, w, bw);
      balance(mRowOffsets, h, bw);
   }
   else if (!balanceOffsets && columns * rows == S32(mFrameDetails.size()))
   {
      auto detailMin = [&](U32 index, bool x)
      {
         FrameDetail* detail = index < mFrameDetails.size() ? mFrameDetails[index] : nullptr;
         return detail ? (x ? detail->minExtent.x : detail->minExtent.y) : 0;
      };
      // Column minimums come from the frames of the first row and row minimums from those of the
      // first column: with 3 columns, row 2 reads detail 6. A single column or row spans the whole
      // side, so it has nothing to fit.
      if (columns > 1)
         fitMinimums(mColumnOffsets, w, [&](S32 i) { return detailMin(U32(i), true); });
      if (rows > 1)
         fitMinimums(mRowOffsets, h, [&](S32 j) { return detailMin(U32(j * columns), false); });
   }

   // Resizing a child can run code that deletes this control or changes its children, so the
   // object is held and the loop asks for size() and isDeleted() again on each pass.
   SimObjectHold hold(this);
   FrameWalk walk(columns);
   for (U32 k = 0; k < size() && !isDeleted(); k++)
   {
      walk.wrap();
      GuiControl* child = dynamic_cast<GuiControl*>(at(k));
      // An object that is not a control takes no cell, but k still counts it, which keeps k valid
      // as an index into the details.
      if (!child)
         continue;
      // Children that find no cell go to the point (w, h), just past the bottom right corner, and
      // get a fixed size of 64 by 64.
      if (walk.r < rows && columns > 0)
      {
         // A cell ends where the divider before the next offset begins, and the last one runs to
         // the edge. With a width of 308, offsets 0, 104, 208 and 4-pixel dividers, the columns
         // span 0 to 100, 104 to 204 and 208 to 308.
         const S32 c = walk.c, r = walk.r;
         S32 x = mColumnOffsets[U32(c)];
         const S32 right = c == columns - 1 ? w : mColumnOffsets[U32(c + 1)] - bw;
         S32 y = mRowOffsets[U32(r)];
         const S32 bottom = r == rows - 1 ? h : mRowOffsets[U32(r + 1)] - bw;
         S32 cw = right - x, ch = bottom - y;
         if (FrameDetail* detail = k < mFrameDetails.size() ? mFrameDetails[k] : nullptr)
         {
            // Padding moves the near edge inward and shrinks the size by both sides: 5 left and 5
            // right turn a 100-pixel cell into 90 pixels starting 5 further in.
            x += detail->padding.left;
            y += detail->padding.top;
            cw -= detail->padding.left + detail->padding.right;
            ch -= detail->padding.top + detail->padding.bottom;
         }
         child->resize(Point2I(x, y), Point2I(cw, ch));
         walk.c++;
      }
      else
         child->resize(Point2I(w, h), Point2I(64, 64));
   }
}

void GuiFrameSetCtrl::scaleOffsets(const Point2I& newExtent)
{
   // No ratio can be taken from an empty side.
   if (mExtent.x > 0)
   {
      // The ratio needs the old extent. The loop starts at 1 so that the first column keeps its
      // offset, and results are truncated: going from 200 to 300 wide moves an offset of 101 to
      // 151.
      const F32 sx = F32(newExtent.x) / F32(mExtent.x);
      for (U32 i = 1; i < mColumnOffsets.size(); i++)
         mColumnOffsets[i] = S32(sx * F32(mColumnOffsets[i]));
   }
   if (mExtent.y > 0)
   {
      const F32 sy = F32(newExtent.y) / F32(mExtent.y);
      for (U32 j = 1; j < mRowOffsets.size(); j++)
         mRowOffsets[j] = S32(sy * F32(mRowOffsets[j]));
   }
}

bool GuiFrameSetCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // This must come before the parent call, which replaces the mExtent that scaleOffsets divides
   // by.
   if (mAutoBalance)
      scaleOffsets(newExtent);
   if (!Parent::resize(newPosition, newExtent))
      return false;
   if (isDeleted())
      return true;
   // With autoBalance on, the scaled offsets keep their proportions. With it off, a resize splits
   // the area evenly again, and dragged positions are lost.
   layoutFrames(!mAutoBalance);
   return true;
}

bool GuiFrameSetCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Children added while the control was asleep were not placed by addObject, so they get their
   // cells here.
   layoutFrames(false);
   return true;
}

// --- hits and dragging -----------------------------------------------------------------------------------

S32 GuiFrameSetCtrl::dividerAt(const Vector<S32>& offsets, S32 coordinate, S32 other, S32 otherSize) const
{
   // A divider is hit just within the control's length along it; other is the coordinate on that
   // axis.
   if (other < 0 || other >= otherSize)
      return -1;
   const S32 bw = mFramesetDetail.borderWidth;
   // Divider i fills the bw pixels just before offset i, and band 0 has none. With offset 104 and
   // a width of 4, coordinates 100 to 103 hit it and 104 belongs to the cell.
   for (U32 i = 1; i < offsets.size(); i++)
      if (offsets[i] - bw <= coordinate && coordinate < offsets[i])
         return S32(i);
   return -1;
}

GuiFrameSetCtrl::HitRegion GuiFrameSetCtrl::regionAt(const Point2I& point)
{
   const S32 column = dividerAt(mColumnOffsets, point.x, point.y, mExtent.y);
   const S32 row = dividerAt(mRowOffsets, point.y, point.x, mExtent.x);
   // The crossing has to be tested first, because a point there also passes both single tests
   // below.
   if (column >= 0 && row >= 0)
      return DividerCrossing;
   if (column >= 0)
      return ColumnDivider;
   if (row >= 0)
      return RowDivider;
   return NoDivider;
}

void GuiFrameSetCtrl::grabDivider(const Point2I& point)
{
   const S32 column = dividerAt(mColumnOffsets, point.x, point.y, mExtent.y);
   const S32 row = dividerAt(mRowOffsets, point.y, point.x, mExtent.x);
   if (column >= 0)
   {
      mHitColumn = column;
      // The distance from the offset to the press is kept so that the divider doesn't jump to the
      // pointer. Pressing at 101 on offset 104 stores -3; moving to 121 then asks for 124.
      mGrabOffset.x = point.x - mColumnOffsets[U32(column)];
   }
   if (row >= 0)
   {
      mHitRow = row;
      mGrabOffset.y = point.y - mRowOffsets[U32(row)];
   }
   // An axis that was not hit keeps its index of -1 from the constructor or the last
   // releaseDivider, which matches the region set here.
   mHitRegion = regionAt(point);
}

S32 GuiFrameSetCtrl::collectDragFrames(S32 indexes[4])
{
   // Divider n separates bands n - 1 and n, so these pairs name the columns or rows touching the
   // held divider. A crossing puts the columns in the first pair and the rows in the second.
   S32 count = 0;
   switch (mHitRegion)
   {
   case ColumnDivider:
      indexes[0] = mHitColumn - 1;
      indexes[1] = mHitColumn;
      count = 2;
      break;
   case RowDivider:
      indexes[0] = mHitRow - 1;
      indexes[1] = mHitRow;
      count = 2;
      break;
   case DividerCrossing:
      indexes[0] = mHitColumn - 1;
      indexes[1] = mHitColumn;
      indexes[2] = mHitRow - 1;
      indexes[3] = mHitRow;
      count = 4;
      break;
   default:
      break;
   }
   const S32 rows = getRowCount();
   FrameWalk walk(getColumnCount());
   // Walks the cells in layout order, looking for a frame that forbids movement. Setting count to
   // 0 ends the loop early and cancels the drag.
   for (U32 k = 0; k < size() && count > 0 && k < mFrameDetails.size() && walk.r < rows; k++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(k));
      if (!child)
         continue;
      walk.wrap();
      if (walk.r >= rows)
         break;
      FrameDetail* detail = mFrameDetails[k];
      if (detail && detail->borderMovable == frameStateAlwaysOff)
      {
         const bool inColumns = walk.c == indexes[0] || walk.c == indexes[1];
         switch (mHitRegion)
         {
         case ColumnDivider:
            if (inColumns)
               count = 0;
            break;
         case RowDivider:
            if (walk.r == indexes[0] || walk.r == indexes[1])
               count = 0;
            break;
         case DividerCrossing:
         {
            const bool inRows = walk.r == indexes[2] || walk.r == indexes[3];
            // A locked frame touching the crossing itself blocks both directions. One that touches
            // a single divider further along blocks that divider alone, and the drag goes on with
            // the other.
            if (inColumns && inRows)
               count = 0;
            else if (inColumns)
            {
               // The column is locked, so the row pair moves to the front, where the RowDivider
               // case and dragLimits expect it. With the crossing of column 1 and row 1 held, a
               // locked frame in column 0, row 2 leads here.
               mHitRegion = RowDivider;
               mHitColumn = -1;
               indexes[0] = indexes[2];
               indexes[1] = indexes[3];
               count = 2;
            }
            else if (inRows)
            {
               // The row is locked. The column pair is already in front, so it stays. The narrowed
               // region is a member and lasts for the rest of the drag.
               mHitRegion = ColumnDivider;
               mHitRow = -1;
               count = 2;
            }
            break;
         }
         default:
            break;
         }
      }
      walk.c++;
   }
   if (count == 0)
      releaseDivider();
   return count;
}

void GuiFrameSetCtrl::releaseDivider()
{
   // The indexes go back to -1 together with the region, since grabDivider sets an index just for
   // an axis that was hit and would otherwise leave an old one behind.
   mHitRegion = NoDivider;
   mHitColumn = mHitRow = -1;
   unlockMouse();
   requestRedraw();
}

void GuiFrameSetCtrl::dragLimits(S32 count, const S32 indexes[4], S32 limits[4])
{
   const S32 columns = getColumnCount(), rows = getRowCount(), bw = mFramesetDetail.borderWidth;
   const S32 i = mHitColumn, j = mHitRow;
   // The count must come from the collectDragFrames call just made, as that call may have narrowed
   // mHitRegion. If the two disagree, the limits are left as the caller passed them.
   const bool column =
       (mHitRegion == ColumnDivider && count == 2) || (mHitRegion == DividerCrossing && count == 4);
   const bool row = (mHitRegion == RowDivider && count == 2) || (mHitRegion == DividerCrossing && count == 4);
   if (!column && !row)
      return;
   S32 colLow = 0, colHigh = 0, rowLow = 0, rowHigh = 0;
   if (column)
   {
      // These bounds ignore minimum sizes: the neighbouring offsets, less the room for a divider,
      // or the control's edge after the last column.
      colLow = i > 1 ? mColumnOffsets[U32(i - 1)] + bw : bw;
      colHigh = i < columns - 1 ? mColumnOffsets[U32(i + 1)] - bw : mExtent.x;
   }
   if (row)
   {
      rowLow = j > 1 ? mRowOffsets[U32(j - 1)] + bw : bw;
      rowHigh = j < rows - 1 ? mRowOffsets[U32(j + 1)] - bw : mExtent.y;
   }
   // The column's limits come first; a row divider alone uses the first pair too.
   S32* colLimits = limits;
   // onMouseDragged reads the limits by the same arrangement: the column pair at 0 and 1 and the
   // row pair at 2 and 3 for a crossing, otherwise a single pair at 0 and 1.
   S32* rowLimits = mHitRegion == DividerCrossing ? limits + 2 : limits;
   const S32* rowIndexes = mHitRegion == DividerCrossing ? indexes + 2 : indexes;
   if (column)
   {
      colLimits[0] = colLow;
      colLimits[1] = colHigh;
   }
   if (row)
   {
      rowLimits[0] = rowLow;
      rowLimits[1] = rowHigh;
   }
   FrameWalk walk(columns);
   // Frames along the full length of the divider are considered, so the largest minimum on each
   // side decides.
   for (U32 k = 0; k < size() && !isDeleted(); k++)
   {
      walk.wrap();
      if (walk.r >= rows)
         break;
      GuiControl* child = dynamic_cast<GuiControl*>(at(k));
      FrameDetail* detail = k < mFrameDetails.size() ? mFrameDetails[k] : nullptr;
      if (child && detail)
      {
         if (column)
         {
            // Minimums are added to colLow, not to the running limit, so they don't add up from
            // row to row. With offsets 0, 104, 208, 4-pixel dividers and minimums of 64, divider 1
            // may move from 4 + 64 = 68 to 204 - 64 = 140.
            if (walk.c == indexes[0])
               colLimits[0] = std::max(colLimits[0], colLow + detail->minExtent.x);
            if (walk.c == indexes[1])
               colLimits[1] = std::min(colLimits[1], colHigh - detail->minExtent.x);
         }
         if (row)
         {
            if (walk.r == rowIndexes[0])
               rowLimits[0] = std::max(rowLimits[0], rowLow + detail->minExtent.y);
            if (walk.r == rowIndexes[1])
               rowLimits[1] = std::min(rowLimits[1], rowHigh - detail->minExtent.y);
         }
      }
      // Objects that are not controls take no cell, as in layoutFrames; counting them here would
      // tie minimums to the wrong column.
      if (child)
         walk.c++;
   }
}

void GuiFrameSetCtrl::onMouseDown(const GuiInputEvent& event)
{
   // These are the frame set's own settings. Locks of single frames are looked at once dragging
   // starts, in collectDragFrames.
   if (mFramesetDetail.borderEnable == frameStateAlwaysOff ||
       mFramesetDetail.borderMovable == frameStateAlwaysOff)
      return;
   grabDivider(toLocalPoint(event.mousePoint));
   if (mHitRegion == NoDivider)
      return;
   // The lock keeps the drag events coming here when the pointer leaves the divider;
   // releaseDivider gives the mouse back.
   lockMouse();
   setFirstResponder();
   requestRedraw();
}

void GuiFrameSetCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (mHitRegion == NoDivider)
      return;
   // Columns or rows taken away while the button was held leave the grabbed divider gone.
   if (mHitColumn >= getColumnCount() || mHitRow >= getRowCount())
   {
      releaseDivider();
      return;
   }
   S32 indexes[4] = {0, 0, 0, 0};
   // This has to run before the limits and the writes below, because it can change mHitRegion or
   // end the drag.
   const S32 count = collectDragFrames(indexes);
   if (count <= 0)
      return;
   S32 limits[4] = {0, 0, 0, 0};
   dragLimits(count, indexes, limits);
   const Point2I p = toLocalPoint(event.mousePoint);
   // When the limits cross the upper one wins.
   auto clamp = [](S32 value, S32 low, S32 high) { return std::min(high, std::max(low, value)); };
   // The pointer position less the grab distance is the wanted offset. A crossing writes its
   // column here and its row in the second branch below.
   if (mHitRegion == ColumnDivider || mHitRegion == DividerCrossing)
      mColumnOffsets[U32(mHitColumn)] = clamp(p.x - mGrabOffset.x, limits[0], limits[1]);
   if (mHitRegion == RowDivider)
      mRowOffsets[U32(mHitRow)] = clamp(p.y - mGrabOffset.y, limits[0], limits[1]);
   else if (mHitRegion == DividerCrossing)
      mRowOffsets[U32(mHitRow)] = clamp(p.y - mGrabOffset.y, limits[2], limits[3]);
   // The dragged offsets are kept because nothing is balanced here, though minimum sizes may still
   // adjust them in a full grid.
   layoutFrames(false);
}

void GuiFrameSetCtrl::onMouseUp(const GuiInputEvent&)
{
   // The region is already NoDivider if no divider was grabbed or the drag was cancelled, and then
   // the mouse must not be unlocked a second time.
   if (mHitRegion != NoDivider)
      releaseDivider();
}

void GuiFrameSetCtrl::restoreCursor(GuiCursor*&, bool&, const GuiInputEvent& lastEvent)
{
   // The region is worked out afresh from the last event instead of read from mHitRegion, so the
   // cursor also changes when no button is held.
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   // The resize cursors show over the dividers whether or not they may be dragged.
   switch (regionAt(toLocalPoint(lastEvent.mousePoint)))
   {
   case ColumnDivider:
      GuiCursorShape::show(root, 3);
      break;
   case RowDivider:
      GuiCursorShape::show(root, 4);
      break;
   case DividerCrossing:
      GuiCursorShape::show(root, 5);
      break;
   default:
      GuiCursorShape::show(root, -1);
      break;
   }
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiFrameSetCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   // The parent draws first, which puts the dividers on top of what it drew.
   Parent::onRender(offset, updateRect);
   renderDividers(offset);
}

void GuiFrameSetCtrl::renderDividers(const Point2I& offset)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!draw || mFramesetDetail.borderEnable == frameStateAlwaysOff)
      return;
   // The fudge factor shortens a bar at both ends: with a height of 200 and a factor of 5, a
   // column bar starts at 5 and is 190 long. It affects drawing alone, not where dividerAt finds a
   // hit.
   const S32 bw = mFramesetDetail.borderWidth, f = mFudgeFactor;
   const ColorI& color = mFramesetDetail.borderColor;
   // The bars cover the same bw pixels before an offset that dividerAt tests, so the two must be
   // changed together.
   for (U32 i = 1; i < mColumnOffsets.size(); i++)
      draw->drawFilledRect(RectI(offset.x + mColumnOffsets[i] - bw, offset.y + f, bw, mExtent.y - 2 * f),
                           color);
   for (U32 j = 1; j < mRowOffsets.size(); j++)
      draw->drawFilledRect(RectI(offset.x + f, offset.y + mRowOffsets[j] - bw, mExtent.x - 2 * f, bw), color);
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiFrameSetCtrl, addColumn, void, (), , 0, 0, "Add a new column.\n\n")
{
   object->addColumn();
}

DefineSimMethod(GuiFrameSetCtrl, addRow, void, (), , 0, 0, "Add a new row.\n\n")
{
   object->addRow();
}

DefineSimMethod(GuiFrameSetCtrl, removeColumn, void, (), , 0, 0, "Remove the last (rightmost) column.\n\n")
{
   object->removeColumn();
}

DefineSimMethod(GuiFrameSetCtrl, removeRow, void, (), , 0, 0, "Remove the last (bottom) row.\n\n")
{
   object->removeRow();
}

DefineSimMethod(GuiFrameSetCtrl, getColumnCount, S32, (), , 0, 0,
   "Get the number of columns.\n\n@return The number of columns\n")
{
   return object->getColumnCount();
}

DefineSimMethod(GuiFrameSetCtrl, getRowCount, S32, (), , 0, 0,
   "Get the number of rows.\n\n@return The number of rows\n")
{
   return object->getRowCount();
}

// The last two numbers bound the argument count and run two above the script arguments: one
// argument gives 3, two give 4. Methods without arguments pass 0, 0.
DefineSimMethod(GuiFrameSetCtrl, getColumnOffset, S32, ( S32 index ), , 3, 3,
   "Get the horizontal offset of a column.\n\n@param index Index of the column to query\n@return Column offset "
   "in pixels\n")
{
   return object->getColumnOffset(index);
}

DefineSimMethod(GuiFrameSetCtrl, getRowOffset, S32, ( S32 index ), , 3, 3,
   "Get the vertical offset of a row.\n\n@param index Index of the row to query\n@return Row offset in pixels\n")
{
   return object->getRowOffset(index);
}

DefineSimMethod(GuiFrameSetCtrl, setColumnOffset, void, ( S32 index, S32 offset ), , 4, 4,
   "Set the horizontal offset of a column.\n\nNote that column offsets must always be in increasing order, and "
   "therefore this offset must be between the offsets of the colunns either side.\n@param index  Index of the "
   "column to modify\n@param offset New column offset\n")
{
   object->setColumnOffset(index, offset);
}

DefineSimMethod(GuiFrameSetCtrl, setRowOffset, void, ( S32 index, S32 offset ), , 4, 4,
   "Set the vertical offset of a row.\n\nNote that row offsets must always be in increasing order, and "
   "therefore this offset must be between the offsets of the rows either side.\n@param index  Index of the row "
   "to modify\n@param offset New row offset\n")
{
   object->setRowOffset(index, offset);
}

// Scripts need this after frameMinExtent or framePadding, which store their values without placing
// the children.
DefineSimMethod(GuiFrameSetCtrl, updateSizes, void, (), , 0, 0, "Recalculates child control sizes.")
{
   object->updateSizes();
}

DefineSimMethod(GuiFrameSetCtrl, frameBorder, void, ( S32 index, const char* state ), ( "dynamic" ), 3, 4,
   "Override the <i>borderEnable</i> setting for this frame.\n\n@param index  Index of the frame to modify\n"
   "@param state  New borderEnable state: \"on\", \"off\" or \"dynamic\"\n")
{
   object->frameBorder(index, state);
}

// The state may be left out, hence the range 3 to 4; it is then "dynamic", which lifts an earlier
// lock on the frame.
DefineSimMethod(GuiFrameSetCtrl, frameMovable, void, ( S32 index, const char* state ), ( "dynamic" ), 3, 4,
   "Override the <i>borderMovable</i> setting for this frame.\n\n@param index  Index of the frame to modify\n"
   "@param state  New borderEnable state: \"on\", \"off\" or \"dynamic\"\n")
{
   object->frameMovable(index, state);
}

DefineSimMethod(GuiFrameSetCtrl, frameMinExtent, void, ( S32 index, S32 width, S32 height ), , 5, 5,
   "Set the minimum width and height for the frame. It will not be possible for the user to resize the frame "
   "smaller than this.\n\n@param index  Index of the frame to modify\n@param width  Minimum width in pixels\n"
   "@param height Minimum height in pixels\n")
{
   object->frameMinExtent(index, width, height);
}

DefineSimMethod(GuiFrameSetCtrl, framePadding, void, ( S32 index, RectSpacingI padding ), , 4, 4,
   "Set the padding for this frame. Padding introduces blank space on the inside edge of the frame.\n\n"
   "@param index     Index of the frame to modify\n@param padding   Frame top, bottom, left, and right "
   "padding\n")
{
   object->framePadding(index, padding);
}

DefineSimMethod(GuiFrameSetCtrl, getFramePadding, RectSpacingI, ( S32 index ), , 3, 3,
   "Get the padding for this frame.\n\n@param index     Index of the frame to query\n")
{
   return object->getFramePadding(index);
}
// clang-format on
