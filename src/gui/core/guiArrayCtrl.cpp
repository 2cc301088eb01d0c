/*
 * Lays out equal cells beside and below optional headers, and turns keys and mouse into one
 * selected and one hovered cell, with (-1, -1) meaning none. Hit tests make the canvas point
 * local, subtract the header and divide by the cell size, so mCellSize must be set before input or
 * setGridSize. A choice runs through setSelectedCell, which stores and scrolls before onCellChosen
 * tells the script and runs the command. Those calls may delete the control, so a hold and a
 * deletion check surround them. onRender visits the cells in the update area and hands each to
 * renderCell under its own clip.
 */
#include "gui/core/guiArrayCtrl.h"

#include "console/consoleCalls.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/transition.h"
#include "math/mathTypes.h"
#include "platform/input/inputEvent.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(GuiArrayCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Core", "");
DefineSimCreateExport(GuiArrayCtrl);
SIM_REF_TYPE(GuiArrayCtrl);

ConsoleDocClass(
    GuiArrayCtrl,
    "@brief Abstract base class for controls that store and display multiple elements in a single "
    "view.\n\n"
    "It keeps the grid of cells, the selection and the hover; on its own it fills each cell with a "
    "test colour. The classes built on it draw real cells:\n\n"
    "- GuiConsole\n- GuiTextListCtrl\n- GuiTreeViewCtrl\n- DbgFileView\n- CreatorTree\n\n"
    "@ingroup GuiCore\n\n@internal");

// clang-format off
typedef void (*GuiArrayCellCallbackHost)(GuiArrayCtrl* control, Point2I cell);
DefineSimCallbackSlot(GuiArrayCtrl, onCellHighlighted, GuiArrayCellCallbackHost, ( const Point2I& cell ),
   "Call when a cell in the array is highlighted (moused over).\n\n@param @cell Coordinates of the cell");
DefineSimCallbackSlot(GuiArrayCtrl, onCellSelected, GuiArrayCellCallbackHost, ( const Point2I& cell ),
   "Call when a cell in the array is selected (clicked).\n\n@param @cell Coordinates of the cell");
// clang-format on

namespace
{
using GFXDrawing::drawUtil;

/// The overlap of two rectangles; false when it is empty in either direction.
bool intersect(const RectI& a, const RectI& b, RectI& out)
{
   // Right and bottom are the last pixels inside, hence the -1 and +1. Spans 0 to 9 and 8 to 17
   // give left 8, right 9 and width 2; spans that merely touch give width 0 and count as no
   // overlap. 'out' is written in both cases.
   const S32 left = std::max(a.point.x, b.point.x);
   const S32 top = std::max(a.point.y, b.point.y);
   const S32 right = std::min(a.point.x + a.extent.x - 1, b.point.x + b.extent.x - 1);
   const S32 bottom = std::min(a.point.y + a.extent.y - 1, b.point.y + b.extent.y - 1);
   out = RectI(left, top, right - left + 1, bottom - top + 1);
   return out.extent.x > 0 && out.extent.y > 0;
}

// A host callback replaces the script method; it does not run in addition to it. The script is
// called only once the control is registered, with the cell passed as text.
void raiseCell(GuiArrayCtrl* control, GuiArrayCellCallbackHost host, const char* name, const Point2I& cell)
{
   if (host)
      host(control, cell);
   else if (control->isProperlyAdded())
      Con::executeMethod1(control, name, point2IToConsoleString(cell));
}

bool isRightOf(const RectI& rect, S32 x)
{
   // The right edge is exclusive: for a rectangle at 10 with width 5, x = 15 is already outside.
   return x >= rect.point.x + rect.extent.x;
}
} // namespace

GuiArrayCtrl::GuiArrayCtrl()
{
   mActive = true;
   mIsContainer = true;
}

GuiArrayCtrl::~GuiArrayCtrl() = default;

// --- geometry --------------------------------------------------------------------------------------------

RectI GuiArrayCtrl::cellRect(const Point2I& cell) const
{
   // In the control's own coordinates, header included. With a 20 by 16 header and cells of 50 by
   // 10, cell (2, 3) starts at (120, 46).
   return RectI(mHeaderSize.x + cell.x * mCellSize.x, mHeaderSize.y + cell.y * mCellSize.y, mCellSize.x,
                mCellSize.y);
}

bool GuiArrayCtrl::insideGrid(const Point2I& cell) const
{
   // Also rejects the (-1, -1) marker, and every cell of an empty grid.
   return cell.x >= 0 && cell.x < mGridSize.x && cell.y >= 0 && cell.y < mGridSize.y;
}

void GuiArrayCtrl::redrawCell(const Point2I& cell)
{
   const RectI rect = cellRect(cell);
   requestRedrawRegion(rect.point, rect.extent);
}

// Writes 'cell' only on a hit, so callers may use it only when the result is true. A point in
// either header is a miss.
bool GuiArrayCtrl::findHitCell(const Point2I& canvasPoint, Point2I& cell)
{
   const Point2I point = toLocalPoint(canvasPoint) - mHeaderSize;
   if (point.x < 0 || mCellSize.x <= 0 || mCellSize.y <= 0)
      return false;
   // Integer division rounds toward zero, so -3 / 10 would give row 0 and a click in the header
   // would hit the first row; negative heights are therefore turned into -1 by hand.
   const Point2I hit(point.x / mCellSize.x, point.y < 0 ? -1 : point.y / mCellSize.y);
   if (!insideGrid(hit))
      return false;
   cell = hit;
   return true;
}

void GuiArrayCtrl::scrollCellVisible(Point2I cell)
{
   // Only a scroll control parent brings a cell into view. The header is not part of the rectangle.
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!scroll || cell.x < 0 || cell.y < 0)
      return;
   scroll->scrollRectIntoView(RectI(cell.x * mCellSize.x, cell.y * mCellSize.y, mCellSize.x, mCellSize.y));
}

// The extent follows from the grid: 3 by 5 cells of 50 by 10 with a 20 by 16 header give 170 by
// 66. Later changes to mCellSize or mHeaderSize need another call, as the extent is not recomputed
// elsewhere in this class.
void GuiArrayCtrl::setGridSize(const Point2I& size)
{
   mGridSize = size;
   setExtent(Point2I(mGridSize.x * mCellSize.x + mHeaderSize.x, mGridSize.y * mCellSize.y + mHeaderSize.y));
}

// --- selection -------------------------------------------------------------------------------------------

bool GuiArrayCtrl::setSelectedCell(Point2I cell)
{
   // A cell outside the grid clears the selection and returns false without calling the script,
   // the command or a redraw.
   if (!insideGrid(cell))
   {
      mSelectedCell.set(-1, -1);
      return false;
   }
   mSelectedCell = cell;
   scrollCellVisible(mSelectedCell);
   // The script may delete the control while it hears of the choice.
   SimObjectHold hold(this);
   // Runs even if the cell was already selected, so choosing the same cell twice notifies twice.
   onCellChosen(cell);
   if (!isDeleted())
      requestRedraw();
   return true;
}

// Tells the script's onSelect, then the cell callback, then runs the control's command. Each step
// may delete the control, and the remaining ones are then skipped.
void GuiArrayCtrl::onCellChosen(Point2I cell)
{
   SimObjectHold hold(this);
   // Column and row travel as number text without decimals: 5 becomes "5".
   const String column = String::formatted("%.9g", F64(cell.x));
   const String row = String::formatted("%.9g", F64(cell.y));
   Con::executeMethod2(this, "onSelect", column.chars(), row.chars());
   if (isDeleted())
      return;
   raiseCellSelected(cell);
   if (isDeleted())
      return;
   runCommand();
}

// The default only forwards the hover. It also receives (-1, -1), when the mouse is over no cell.
void GuiArrayCtrl::onCellHovered(Point2I cell)
{
   raiseCellHighlighted(cell);
}

void GuiArrayCtrl::raiseCellHighlighted(Point2I cell)
{
   raiseCell(this, cbGuiArrayCtrl_onCellHighlighted, "onCellHighlighted", cell);
}

void GuiArrayCtrl::raiseCellSelected(Point2I cell)
{
   raiseCell(this, cbGuiArrayCtrl_onCellSelected, "onCellSelected", cell);
}

// --- keys and mouse --------------------------------------------------------------------------------------

void GuiArrayCtrl::moveSelection(const Point2I& delta)
{
   if (mGridSize.x < 1 || mGridSize.y < 1)
      return;
   // Without a selection, any move lands on the first cell, whatever its direction.
   Point2I target(0, 0);
   if (mSelectedCell.x != -1 && mSelectedCell.y != -1)
   {
      // Clamped rather than wrapped: in a grid of 10 rows, moving 5 down from row 8 gives min(13,
      // 9) = 9. At the edge the same cell is chosen again, and its callbacks run again.
      target.x = std::max(std::min(mSelectedCell.x + delta.x, mGridSize.x - 1), 0);
      target.y = std::max(std::min(mSelectedCell.y + delta.y, mGridSize.y - 1), 0);
   }
   setSelectedCell(target);
}

// The navigation keys count as handled even if the selection does not move; other keys go to the
// parent class. A hidden, inactive or sleeping control also reports the key as handled.
bool GuiArrayCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return true;
   S32 page = 1;
   if (GuiControl* parent = getParent())
      if (mCellSize.y > 0)
         page = std::max(1, parent->getExtent().y / mCellSize.y - 1);
   switch (event.keyCode)
   {
   case KEY_PAGE_DOWN:
      moveSelection(Point2I(0, page));
      return true;
   case KEY_PAGE_UP:
      moveSelection(Point2I(0, -page));
      return true;
   case KEY_END:
      // Goes to the first column of the last row. In an empty grid the row is -1, which
      // setSelectedCell takes as a request to clear the selection.
      setSelectedCell(Point2I(0, mGridSize.y - 1));
      return true;
   case KEY_HOME:
      setSelectedCell(Point2I(0, 0));
      return true;
   case KEY_LEFT:
      moveSelection(Point2I(-1, 0));
      return true;
   case KEY_UP:
      moveSelection(Point2I(0, -1));
      return true;
   case KEY_RIGHT:
      moveSelection(Point2I(1, 0));
      return true;
   case KEY_DOWN:
      moveSelection(Point2I(0, 1));
      return true;
   default:
      return Parent::onKeyDown(event);
   }
}

// Selection happens on release, not on press, and a release outside the cells leaves it alone.
void GuiArrayCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   Point2I cell;
   if (!findHitCell(event.mousePoint, cell))
      return;
   // Taken before the selection changes, so the alternate command runs only if a repeated click
   // lands on the cell that was already selected. mSelectedCell is read again afterwards because a
   // callback may have moved it.
   const Point2I previous = mSelectedCell;
   SimObjectHold hold(this);
   setSelectedCell(cell);
   if (!isDeleted() && event.mouseClickCount > 1 && mSelectedCell == previous)
      runAltCommand();
}

void GuiArrayCtrl::onMouseMove(const GuiInputEvent& event)
{
   const Point2I point = toLocalPoint(event.mousePoint) - mHeaderSize;
   Point2I cell(-1, -1);
   if (mCellSize.x > 0 && mCellSize.y > 0)
      cell.set(point.x < 0 ? -1 : point.x / mCellSize.x, point.y < 0 ? -1 : point.y / mCellSize.y);
   // Only a change of cell costs a redraw: the old cell loses its highlight and the new one gains
   // it. A position outside the grid is stored as (-1, -1).
   if (cell != mMouseOverCell)
   {
      if (mMouseOverCell.x != -1)
         redrawCell(mMouseOverCell);
      if (insideGrid(cell))
      {
         redrawCell(cell);
         mMouseOverCell = cell;
      }
      else
         mMouseOverCell.set(-1, -1);
   }
   // Sent on every move, even within the same cell, so a handler that needs changes only must
   // compare for itself.
   onCellHovered(mMouseOverCell);
}

void GuiArrayCtrl::onMouseDragged(const GuiInputEvent& event)
{
   // The qualified call skips any onMouseMove of a derived class, so a drag updates only the hover
   // kept here.
   GuiArrayCtrl::onMouseMove(event);
}

// Sets the hover at once instead of waiting for the first move. Entering over a header or empty
// space changes nothing and raises no callback.
void GuiArrayCtrl::onMouseEnter(const GuiInputEvent& event)
{
   const Point2I point = toLocalPoint(event.mousePoint) - mHeaderSize;
   if (point.x < 0 || mCellSize.x <= 0 || mCellSize.y <= 0)
      return;
   const Point2I cell(point.x / mCellSize.x, point.y < 0 ? -1 : point.y / mCellSize.y);
   if (!insideGrid(cell))
      return;
   mMouseOverCell = cell;
   redrawCell(cell);
   onCellHovered(mMouseOverCell);
}

void GuiArrayCtrl::onMouseLeave(const GuiInputEvent& event)
{
   redrawCell(mMouseOverCell);
   // Reset before the callback, so listeners receive (-1, -1) and can drop their own highlight.
   mMouseOverCell.set(-1, -1);
   onCellHovered(mMouseOverCell);
}

// Reports the cell and the click position to the script without selecting anything. The point is
// given in canvas coordinates, not relative to the control or the cell.
void GuiArrayCtrl::onRightMouseDown(const GuiInputEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   Point2I cell;
   if (!findHitCell(event.mousePoint, cell))
      return;
   const String column = String::formatted("%d", cell.x);
   const String row = String::formatted("%d", cell.y);
   const String point = String::formatted("%d %d", event.mousePoint.x, event.mousePoint.y);
   Con::executeMethod3(this, "onRightMouseDown", column.chars(), row.chars(), point.chars());
}

// --- waking and drawing ----------------------------------------------------------------------------------

bool GuiArrayCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Fetched again only if the profile's font is not the one already held; onSleep drops it, so a
   // control that slept takes the current font on waking.
   if (mProfile && mFont.getPointer() != mProfile->fontResource().getPointer())
      mFont = mProfile->fontResource();
   return true;
}

void GuiArrayCtrl::onSleep()
{
   Parent::onSleep();
   mFont = Resource<GFont>();
}

void GuiArrayCtrl::renderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerSize)
{
   if (!mProfile || mProfile->mBorder == 0)
      return;
   if (GFXDrawUtil* draw = drawUtil())
      draw->drawFilledRect(
          RectI(offset.x + headerSize.x, parentOffset.y, mExtent.x - headerSize.x, headerSize.y),
          mProfile->mBorderColor);
}

void GuiArrayCtrl::renderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerSize, Point2I cell)
{
   if (GFXDrawUtil* draw = drawUtil())
      draw->drawFilledRect(RectI(parentOffset.x, offset.y, headerSize.x, mCellSize.y),
                           cell.x % 2 ? ColorI(255, 0, 0, 255) : ColorI(0, 255, 0, 255));
}

void GuiArrayCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw)
      return;
   // Parity picks the test colour: cell (0, 0) is black, (1, 0) magenta, (0, 1) cyan and (1, 1)
   // yellow. Selection overrides hover, and hover overrides the pattern.
   ColorI color(U8(255 * (cell.x % 2)), U8(255 * (cell.y % 2)), U8(255 * ((cell.x + cell.y) % 2)), 255);
   if (selected)
      color.set(255, 0, 0, 255);
   else if (mouseOver)
      color.set(0, 0, 255, 255);
   draw->drawFilledRect(RectI(offset, mCellSize), color);
}

void GuiArrayCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   Transition* transition = currentTransition();
   if (transition)
      mTransitionElapsed = S32(Sim::currentTime()) - mWakeTime;
   GFXDrawUtil* draw = drawUtil();
   if (mProfile && draw)
   {
      if (mProfile->mOpaque)
         draw->drawFilledRect(RectI(offset, mExtent), mProfile->mFillColor);
      if (mProfile->mBorder != 0)
         drawProfileBorder(RectI(offset, mExtent), mProfile);
   }
   GuiControl* parent = getParent();
   GFXDevice* device = GFXDevice::get();
   // Without a parent or a device only the background and border are drawn; neither cells nor
   // child controls follow.
   if (!parent || !device)
      return;

   // Headers are placed by the parent's corner instead of the control's offset, so they stay put
   // while the cells scroll beneath them.
   const Point2I parentOffset = parent->toGlobalPoint(Point2I(0, 0));
   Point2I origin = offset;
   RectI clip = updateRect;
   if (mHeaderSize.y > 0)
   {
      RectI header;
      if (intersect(RectI(parentOffset.x + mHeaderSize.x, parentOffset.y, updateRect.extent.x, mHeaderSize.y),
                    clip, header))
      {
         device->applyClipRect(header);
         renderColumnHeaders(origin, parentOffset, mHeaderSize);
         clip.point.y = header.point.y + header.extent.y - 1;
      }
      origin.y += mHeaderSize.y;
   }
   if (mHeaderSize.x > 0)
   {
      clip.point.x = std::max(clip.point.x, parentOffset.x + mHeaderSize.x);
      origin.x += mHeaderSize.x;
   }

   // A transition's row-reveal channel limits the rows drawn (rounded up).
   F32 limit = -1.0f;
   if (transition && transition->channel(Transition::ChannelRows))
      limit = transition->sample(Transition::ChannelRows, mTransitionElapsed, -1.0f);
   S32 drawn = 0;
   const S32 updateBottom = updateRect.point.y + updateRect.extent.y;
   for (S32 r = 0; r < mGridSize.y; r++)
   {
      // Rows above the update area are skipped without counting toward a transition's limit; the
      // first row below it ends the loop.
      if ((r + 1) * mCellSize.y + origin.y < updateRect.point.y)
         continue;
      if (r * mCellSize.y + origin.y >= updateBottom)
         break;
      // A limit of 2.3 lets rows pass while 0, 1 and 2 have been drawn and stops at 3, so three
      // rows appear. The default of -1 means no limit.
      if (limit > -1.0f && F32(drawn) >= limit)
         break;
      const S32 rowY = origin.y + r * mCellSize.y;
      RectI cellClip;
      if (mHeaderSize.x > 0 &&
          intersect(RectI(parentOffset.x, rowY, mHeaderSize.x, mCellSize.y), clip, cellClip))
      {
         device->applyClipRect(cellClip);
         renderRowHeader(Point2I(0, rowY), Point2I(parentOffset.x, rowY), mHeaderSize, Point2I(0, r));
      }
      for (S32 c = 0; c < mGridSize.x; c++)
      {
         if ((c + 1) * mCellSize.x + origin.x < updateRect.point.x)
            continue;
         if (isRightOf(updateRect, c * mCellSize.x + origin.x))
            break;
         const S32 cellX = origin.x + c * mCellSize.x;
         if (!intersect(RectI(cellX, rowY, mCellSize.x, mCellSize.y), clip, cellClip))
            continue;
         // Each cell gets its own clip, so an override of renderCell that draws past its rectangle
         // cannot spill into its neighbours.
         device->applyClipRect(cellClip);
         // Set before the call, so that code run from renderCell can tell which row is being
         // drawn.
         mRenderRow = r;
         const Point2I cell(c, r);
         renderCell(Point2I(cellX, rowY), cell, cell == mSelectedCell, cell == mMouseOverCell);
      }
      drawn++;
   }
   // Child controls come last and therefore lie on top of the cells.
   renderChildren(offset, updateRect);
}
