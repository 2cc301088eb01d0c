/*
 * Shows one of several child pages at a time and draws a strip of clickable headers for choosing
 * it. mPages holds a header record for each page; layoutTabs turns those records into header
 * rects, the strip rect and the page rect, which hit testing, drawing and page fitting then read.
 * Selection runs through activatePage into showOnly, which hides the other pages and raises
 * onTabSelected. That callback can run script that removes pages or deletes the book, so code that
 * continues after it holds the object and checks isDeleted first.
 */
#include "gui/containers/guiTabBookCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiTabPageCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiEditorActive.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT_FULL(GuiTabBookCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers",
                         "A control that allows to select from a set of tabbed pages.");
DefineSimCreateExport(GuiTabBookCtrl);
SIM_REF_TYPE(GuiTabBookCtrl);

ConsoleDocClass(
    GuiTabBookCtrl,
    "@brief A container \n\n@tsexample\n// Create \n@endtsexample\n\n@note Only GuiTabPageCtrls must be "
    "added to GuiTabBookCtrls.  If an object of a different class is added to the control, it will be "
    "reassigned to either the active page or the tab book's parent.\n\n@see GuiTabPageCtrl\n"
    "@ingroup GuiContainers");

namespace
{
const EngineEnumTable::Value kTabPositionValues[] = {
    {AlignTop, "Top", "Tab headers on top edge."},
    {AlignBottom, "Bottom", "Tab headers on bottom edge."},
};
// The leading number is the count of rows above and has to change together with them.
const EngineEnumTable kTabPositionTable = {2, kTabPositionValues};

const EngineTypeInfo* engineTypeGuiTabPosition()
{
   static EngineZeroedTypeInfo type("GuiTabPosition", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "Where the control should put the tab headers for selecting individual "
                                    "pages.\n\n@ingroup GuiContainers",
                                    EngineTypeInstantiable, nullptr, &kTabPositionTable);
   return &type;
}

} // namespace

// A constant start value, set before the type object below is constructed with the address of this
// id.
S32 TypeGuiTabPosition = -1;
namespace
{
EnumConsoleType<S32> sTabPosition(&TypeGuiTabPosition, "TypeGuiTabPosition", engineTypeGuiTabPosition());
}

// clang-format off
typedef void (*GuiTabBookCallbackHost)(GuiTabBookCtrl* control, const char* text, U32 index);
// Each slot is a host function pointer, cbGuiTabBookCtrl_ followed by the callback's name, which
// the raise methods below hand to raiseTab.
DefineSimCallbackSlot(GuiTabBookCtrl, onTabSelected, GuiTabBookCallbackHost, ( const String& text, U32 index ),
   "Called when a new tab page is selected.\n\n@param text Text of the page header for the tab that is being "
   "selected.\n@param index Index of the tab page being selected.");
DefineSimCallbackSlot(GuiTabBookCtrl, onTabRightClick, GuiTabBookCallbackHost, ( const String& text, U32 index ),
   "Called when the user right-clicks on a tab page header.\n\n@param text Text of the page header for the tab "
   "that is being selected.\n@param index Index of the tab page being selected.");
// clang-format on

GuiTabBookCtrl::GuiTabBookCtrl()
{
   mExtent.set(400, 300);
   mIsContainer = true;
   mPages.reserve(12);
}

// Writing the field goes through selectPage, so it shows the page and raises the callback instead
// of just changing a number. Null or text that is not a number parses as 0 and selects the first
// page.
bool GuiTabBookCtrl::setSelectedPageField(void* object, void*, const char*, const char* value)
{
   static_cast<GuiTabBookCtrl*>(object)->selectPage(S32(std::strtol(value ? value : "", nullptr, 10)));
   return false;
}

void GuiTabBookCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiTabBookCtrl);
   beginFieldGroup("TabBook");
   registerField("tabPosition", TypeGuiTabPosition, Offset(mTabPosition, GuiTabBookCtrl),
                 "Where to place the tab page headers.");
   registerField("tabMargin", TypeS32, Offset(mTabMargin, GuiTabBookCtrl),
                 "Spacing to put between individual tab page headers.");
   registerField("minTabWidth", TypeS32, Offset(mMinTabWidth, GuiTabBookCtrl),
                 "Minimum width allocated to a tab page header.");
   registerField("tabHeight", TypeS32, Offset(mTabHeight, GuiTabBookCtrl), "Height of tab page headers.");
   registerField("allowReorder", TypeBool, Offset(mAllowReorder, GuiTabBookCtrl),
                 "Whether reordering tabs with the mouse is allowed.");
   registerField("defaultPage", TypeS32, Offset(mDefaultPageNum, GuiTabBookCtrl),
                 "Index of page to select on first onWake() call (-1 to disable).");
   // The one field here with its own setter. The others are stored directly and show up once
   // layoutTabs or the next wake reads them.
   registerFieldWithAccessors("selectedPage", TypeS32, Offset(mSelectedPageNum, GuiTabBookCtrl),
                              setSelectedPageField, defaultFieldGetFn, "Index of currently selected page.");
   registerField("frontTabPadding", TypeS32, Offset(mFrontTabPadding, GuiTabBookCtrl),
                 "X offset of first tab page header.");
   endFieldGroup("TabBook");
   Parent::initPersistFields();
}

void GuiTabBookCtrl::consoleInit()
{
   registerConsoleVariables();
}

// --- callbacks -------------------------------------------------------------------------------------------

namespace
{
void raiseTab(GuiTabBookCtrl* book, GuiTabBookCallbackHost host, const char* name, const char* text,
              U32 index)
{
   // A host function, when set, replaces the script method; the two are not both called. The
   // script route needs a book that is registered with the sim.
   if (host)
      host(book, text, index);
   else if (book->isProperlyAdded())
      Con::executeMethod2(book, name, text, std::to_string(index).c_str());
}
} // namespace

void GuiTabBookCtrl::raiseOnTabSelected(const char* text, U32 index)
{
   raiseTab(this, cbGuiTabBookCtrl_onTabSelected, "onTabSelected", text, index);
}

void GuiTabBookCtrl::raiseOnTabRightClick(const char* text, U32 index)
{
   raiseTab(this, cbGuiTabBookCtrl_onTabRightClick, "onTabRightClick", text, index);
}

// --- pages -----------------------------------------------------------------------------------------------

bool GuiTabBookCtrl::acceptsChild(SimObject* object)
{
   // The check is on the runtime type, so classes derived from the page class are accepted too,
   // while null is not.
   return dynamic_cast<GuiTabPageCtrl*>(object) != nullptr;
}

// Also the test for whether something is a page of this book: callers pass the result of a
// dynamic_cast, and a null from it matches no header and gives -1.
S32 GuiTabBookCtrl::headerIndex(const GuiTabPageCtrl* page) const
{
   for (U32 i = 0; i < mPages.size(); i++)
      if (mPages[i].page == page)
         return S32(i);
   return -1;
}

void GuiTabBookCtrl::addPage(const char* title)
{
   GuiTabPageCtrl* page = new GuiTabPageCtrl();
   // Through the text field: a page without a profile yet ignores setText, and takes the field's
   // text as its caption when it is added.
   if (title)
      page->storeFieldValue(gInternTable->intern("text"), nullptr, title);
   // The page is registered after its text is stored and before it joins the book. Once it arrives
   // in onChildAdded it becomes the selected page.
   page->registerWithSim();
   addObject(page);
}

// Indices past the end are clamped, so 7 with three pages selects page 2. Negative ones are
// ignored, and the test for an empty book keeps the clamp from producing -1.
void GuiTabBookCtrl::selectPage(S32 index)
{
   if (mPages.empty() || index < 0)
      return;
   activatePage(mPages[U32(std::min(index, S32(mPages.size()) - 1))].page);
}

void GuiTabBookCtrl::activatePage(GuiTabPageCtrl* page)
{
   // Selecting the page that is already selected does nothing and raises no callback. Both the
   // index and the page at that index must match, so a page whose index has moved counts as a new
   // selection.
   if (mSelectedPageNum >= 0 && mSelectedPageNum < S32(mPages.size()) &&
       mPages[U32(mSelectedPageNum)].page == page)
      return;
   // Cleared first, because showOnly sets the index only when it meets the page in the list. A
   // null page therefore hides every page and leaves no selection.
   mSelectedPageNum = -1;
   if (showOnly(page))
      mPendingLayout |= relayoutSelf;
}

// Returns false when the book was deleted during the walk, in which case the caller must not touch
// its members any more.
bool GuiTabBookCtrl::showOnly(GuiTabPageCtrl* page)
{
   // Keeps the memory valid until the function returns, so that isDeleted can still be asked after
   // the callback.
   SimObjectHold hold(this);
   // The callback may remove pages or delete the book: the walk goes by index over what is left.
   for (U32 i = 0; i < mPages.size() && !isDeleted(); i++)
   {
      GuiTabPageCtrl* current = mPages[i].page;
      if (current == page)
      {
         // The state is stored before the callback is raised, so a handler sees the new page as
         // active. With pages A, B and C and B chosen, A is hidden, B is shown and reported, and C
         // is hidden after that.
         mActivePage = page;
         page->setVisible(true);
         mSelectedPageNum = S32(i);
         raiseOnTabSelected(page->getText(), i);
      }
      else
         current->setVisible(false);
   }
   return !isDeleted();
}

void GuiTabBookCtrl::fitPageToBook(GuiTabPageCtrl* page)
{
   // Uses the page rect of the last layout, so layoutTabs has to run before this when headers or
   // sizes have changed.
   if (page)
      page->resize(mPageRect.point, mPageRect.extent);
}

void GuiTabBookCtrl::onChildAdded(GuiControl* child)
{
   // A child of another class is taken out again and passed to the active page, or to the book's
   // parent when there is no active page. With neither, it is left outside the book.
   GuiTabPageCtrl* page = dynamic_cast<GuiTabPageCtrl*>(child);
   if (!page)
   {
      Con::warnPrintf("GuiTabBookCtrl::onChildAdded - attempting to add NON GuiTabPageCtrl as child page");
      // No header was made for this child, so headerIndex gives -1 on its removal and mPages stays
      // as it is.
      dropObject(child);
      if (mActivePage)
         mActivePage->addObject(child);
      else
      {
         Con::warnPrintf(
             "GuiTabBookCtrl::onChildAdded - unable to find active page to reassign ownership of new "
             "child control to, placing on parent");
         if (GuiControl* parent = getParent())
            parent->addObject(child);
      }
      return;
   }
   // The order matters from here on: the header must be in the list before the layout, since one
   // more tab can open a new row and shrink the page rect, and the page is fitted to that new rect
   // before it is shown.
   Parent::onChildAdded(child);
   TabHeader header;
   header.page = page;
   mPages.push_back(header);
   layoutTabs();
   if (page->fitsBook())
      fitPageToBook(page);
   activatePage(page);
}

void GuiTabBookCtrl::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   // Children that never got a header, such as a rejected control, stop here.
   const S32 index = headerIndex(dynamic_cast<GuiTabPageCtrl*>(child));
   if (index < 0)
      return;
   mPages.erase(U32(index));
   // Drops the hover pointer so that drawing does not compare against a page that has left.
   if (mHoverTab == child)
      mHoverTab = nullptr;
   layoutTabs();
   // If the selected page was the last one, the index now falls on the page before it. If it was
   // in the middle, the index stays and names the page that slid into its place.
   mSelectedPageNum = std::min(mSelectedPageNum, S32(mPages.size()) - 1);
   if (mPages.empty())
   {
      mActivePage = nullptr;
      mSelectedPageNum = -1;
      return;
   }
   // The index now names a page other than the active one, so that page has to be shown.
   if (mSelectedPageNum >= 0 && mPages[U32(mSelectedPageNum)].page != mActivePage)
   {
      GuiTabPageCtrl* next = mPages[U32(mSelectedPageNum)].page;
      // showOnly is called directly because activatePage would find this page already at the
      // selected index and return without showing it.
      mSelectedPageNum = -1;
      if (showOnly(next))
         mPendingLayout |= relayoutSelf;
   }
   else if (mActivePage == child)
      mActivePage = nullptr;
}

bool GuiTabBookCtrl::moveChildBefore(SimObject* object, SimObject* target)
{
   if (!Parent::moveChildBefore(object, target))
      return false;
   // Remembered by pointer, since the index may belong to another page after the move.
   GuiTabPageCtrl* selected = mSelectedPageNum >= 0 && mSelectedPageNum < S32(mPages.size())
                                  ? mPages[U32(mSelectedPageNum)].page
                                  : nullptr;
   const S32 t = headerIndex(dynamic_cast<GuiTabPageCtrl*>(target));
   if (t < 0)
      return false;
   const S32 o = headerIndex(dynamic_cast<GuiTabPageCtrl*>(object));
   if (o >= 0)
   {
      // Mirrors the new child order in the header list. Moving C before A in A, B, C takes it from
      // index 2 to 0 and gives C, A, B.
      const TabHeader moved = mPages[U32(o)];
      mPages.erase(U32(o));
      mPages.insert(U32(t), moved);
   }
   layoutTabs();
   // The selected page stays selected; it is reported again only when its index moved. With no
   // selection every page is hidden.
   activatePage(selected);
   return true;
}

// --- layout ----------------------------------------------------------------------------------------------

bool GuiTabBookCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   const bool changed = Parent::resize(newPosition, newExtent);
   // Follows the parent call because the rects are computed from the new extent, and runs even
   // when the parent reports no change.
   layoutTabs();
   return changed;
}

void GuiTabBookCtrl::requestRedraw()
{
   Parent::requestRedraw();
   // Header rects depend on captions and plain fields that can change without a layout, so each
   // redraw request computes them again.
   layoutTabs();
}

RectI GuiTabBookCtrl::clientArea()
{
   // With fewer than four bitmaps in the profile, or no profile at all, the parent's client area
   // applies and not the page rect.
   if (mProfile && mProfile->constructBitmapArray() >= 4)
      return mPageRect;
   return Parent::clientArea();
}

// Spreads the free width of a full row over its headers. In a 400 pixel book, three headers using
// 370 get 10 each; the second then moves right by 10 and the third by 20, and the row ends at 400.
void GuiTabBookCtrl::widenRow(S32 row, S32 usedWidth)
{
   S32 count = 0;
   for (const TabHeader& header : mPages)
      count += header.row == row;
   // Guards the division below when no header carries this row number.
   if (count == 0)
      return;
   // The share is truncated; the remainder stays at the row's right end. A row wider than the book
   // gets a negative share and is narrowed.
   const S32 extra = (mExtent.x - usedWidth) / count;
   S32 k = 0;
   for (TabHeader& header : mPages)
      if (header.row == row)
      {
         header.rect.extent.x += extra;
         header.rect.point.x += k * extra;
         k++;
      }
}

// Places headers from left to right, starts a new row when one does not fit, and derives the strip
// and page rects from the number of rows. The last row is not widened, which is why renderTabs
// draws a filler after it.
void GuiTabBookCtrl::layoutTabs()
{
   // Without headers to show, the page area is the whole book.
   if (mPages.empty() || mTabHeight <= 0)
   {
      mPageRect = RectI(0, 0, mExtent.x, mExtent.y);
      return;
   }
   GFont* font = mProfile ? mProfile->font() : nullptr;
   S32 row = 0;
   S32 x = mFrontTabPadding;
   for (TabHeader& header : mPages)
   {
      // With a minimum width of 64 and a margin of 7, a caption 90 pixels wide gives a tab of 104,
      // and one of 30 stays at 64. An empty caption, or a missing font, counts as 64 and gives 78.
      const char* text = header.page->getText();
      const S32 textWidth =
          *text && font ? S32(font->textWidthN(text, U32(std::strlen(text)))) : mMinTabWidth;
      const S32 tabWidth = std::max(mMinTabWidth, textWidth + 2 * mTabMargin);
      // In a 300 pixel book with tabs of 120 and no front padding, the third would end at 360, so
      // it opens the next row and 60 pixels are left to share in the first. The front padding
      // applies to the first row only.
      if (x + tabWidth > mExtent.x)
      {
         widenRow(row, x);
         row++;
         x = 0;
      }
      // Bottom rows are counted upward from the lower edge: in a book 200 high with tabs of 20,
      // row 0 is at y 180 and row 1 at 160.
      const S32 y = mTabPosition == AlignTop ? row * mTabHeight : mExtent.y - (row + 1) * mTabHeight;
      header.row = row;
      header.rect = RectI(x, y, tabWidth, mTabHeight);
      x += tabWidth;
   }
   // The strip covers all rows, and the page gets the rest. Two rows of 20 in a height of 200
   // leave the page 160.
   const S32 stripHeight = (row + 1) * mTabHeight;
   if (mTabPosition == AlignTop)
   {
      mTabRect = RectI(0, 0, mExtent.x, stripHeight);
      mPageRect = RectI(0, stripHeight, mExtent.x, mExtent.y - stripHeight);
   }
   else
   {
      mTabRect = RectI(0, mExtent.y - stripHeight, mExtent.x, stripHeight);
      mPageRect = RectI(0, 0, mExtent.x, mExtent.y - stripHeight);
   }
}

GuiTabPageCtrl* GuiTabBookCtrl::findTabAt(const Point2I& localPoint) const
{
   // The same condition under which layoutTabs returns before computing header rects, so rects
   // from an earlier layout are not hit.
   if (mPages.empty() || mTabHeight <= 0)
      return nullptr;
   for (const TabHeader& header : mPages)
      if (header.rect.pointInRect(localPoint))
         return header.page;
   return nullptr;
}

bool GuiTabBookCtrl::inStrip(const Point2I& localPoint) const
{
   return mTabRect.pointInRect(localPoint);
}

// --- wake ------------------------------------------------------------------------------------------------

bool GuiTabBookCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A missing profile counts as having no bitmaps.
   const S32 images = mProfile ? mProfile->constructBitmapArray() : 0;
   mHasTexture = images > 0;
   // The height of the first bitmap replaces the tabHeight field. It has to be known before the
   // layout below, which multiplies it by the row count.
   if (mHasTexture)
      mTabHeight = mProfile->bitmapArrayRect(0).extent.y;
   layoutTabs();
   if (mIsFirstWake)
   {
      // Waking a page or selecting one can run script, so the book is held and the page count is
      // read again on each pass.
      SimObjectHold hold(this);
      for (U32 i = 0; i < mPages.size() && !isDeleted(); i++)
         if (!mPages[i].page->isAwake())
            mPages[i].page->awaken();
      // Unlike selectPage, this does not clamp: a default index outside the list, -1 included,
      // leaves the selection as it is.
      if (!isDeleted() && mDefaultPageNum >= 0 && mDefaultPageNum < S32(mPages.size()))
         activatePage(mPages[U32(mDefaultPageNum)].page);
      mIsFirstWake = false;
   }
   return true;
}

// --- mouse -----------------------------------------------------------------------------------------------

void GuiTabBookCtrl::onMouseDown(const GuiInputEvent& event)
{
   mDraggingTabRect = false;
   const Point2I local = toLocalPoint(event.mousePoint);
   if (!inStrip(local))
      return;
   // A press on the strip beside the headers changes nothing.
   if (GuiTabPageCtrl* page = findTabAt(local))
   {
      // Selecting raises the callback, which may delete the book; the drag flag is written only if
      // it still exists.
      SimObjectHold hold(this);
      activatePage(page);
      if (!isDeleted())
         mDraggingTabRect = mAllowReorder;
   }
}

void GuiTabBookCtrl::onMouseDragged(const GuiInputEvent& event)
{
   // The page being dragged is the selected one, because the press that started the drag selected
   // it. The index is checked again since pages may have gone between the two events.
   if (!mDraggingTabRect || mSelectedPageNum < 0 || mSelectedPageNum >= S32(mPages.size()))
      return;
   GuiTabPageCtrl* selected = mPages[U32(mSelectedPageNum)].page;
   const Point2I local = toLocalPoint(event.mousePoint);
   if (!selected || !inStrip(local))
      return;
   GuiTabPageCtrl* over = findTabAt(local);
   if (!over || over == selected)
      return;
   // Both branches put the later header in front of the earlier one. With the selected tab at 1
   // and the pointer over 2, tab 2 moves to index 1 and the selected tab becomes 2; over 0, the
   // selected tab itself moves to 0.
   if (headerIndex(over) > mSelectedPageNum)
      moveChildBefore(over, selected);
   else
      moveChildBefore(selected, over);
}

void GuiTabBookCtrl::onMouseUp(const GuiInputEvent& event)
{
   mDraggingTabRect = false;
}

void GuiTabBookCtrl::onMouseMove(const GuiInputEvent& event)
{
   const Point2I local = toLocalPoint(event.mousePoint);
   // Over a part of the strip without a header the lookup gives null, which ends the highlight.
   if (inStrip(local))
      mHoverTab = findTabAt(local);
   Parent::onMouseMove(event);
}

void GuiTabBookCtrl::onMouseLeave(const GuiInputEvent& event)
{
   mHoverTab = nullptr;
}

void GuiTabBookCtrl::onRightMouseUp(const GuiInputEvent& event)
{
   const Point2I local = toLocalPoint(event.mousePoint);
   if (!inStrip(local))
      return;
   // Reports the page under the pointer without selecting it, so the index may differ from that of
   // the selected page.
   if (GuiTabPageCtrl* page = findTabAt(local))
      raiseOnTabRightClick(page->getText(), U32(headerIndex(page)));
}

bool GuiTabBookCtrl::editorMouseDown(const GuiInputEvent& event)
{
   const Point2I local = toLocalPoint(event.mousePoint);
   GuiTabPageCtrl* page = inStrip(local) ? findTabAt(local) : nullptr;
   // Needed because activatePage can delete the book, and isDeleted is read right after it.
   SimObjectHold hold(this);
   if (page)
      activatePage(page);
   // While the editor adds into this book, the shown page is what it edits.
   if (!isDeleted() && mActivePage && guiEditorCurrentAddSet() == this)
      guiEditorSelect(mActivePage);
   // Tells the caller whether a header was hit. Only the pointer value is compared, so this holds
   // even if the page has since been deleted.
   return page != nullptr;
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiTabBookCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const RectI stripRect(mTabRect.point + offset, mTabRect.extent);
   ColorI saved;
   // The modulation colour is shared by everything that draws, so it is saved here and put back at
   // the end.
   draw->readModulationColor(saved);
   draw->resetModulationColor();
   // Drawing the base control may end with the book deleted, so it is held until the check below
   // has been made.
   SimObjectHold hold(this);
   GuiControl::onRender(offset, updateRect);
   if (isDeleted())
      return;
   // Limits the headers to the strip so that they cannot paint over the page, then restores the
   // clip rect that was in force.
   const RectI clip = device->currentClipRect();
   device->applyClipRect(stripRect);
   renderTabs(offset, stripRect);
   device->applyClipRect(clip);
   draw->setModulationColor(saved);
}

void GuiTabBookCtrl::renderTabs(const Point2I& offset, const RectI& stripRect)
{
   if (mPages.empty() || mTabHeight <= 0)
      return;
   for (const TabHeader& header : mPages)
      if (header.page)
         renderTab(RectI(header.rect.point + offset, header.rect.extent), header.page);

   // The rest of the last header's row.
   const TabHeader& last = mPages.last();
   // Starts at the right edge of the last header and runs to the end of the strip: a header ending
   // at 120 in a 300 pixel strip leaves 180 to fill.
   const S32 x = offset.x + last.rect.point.x + last.rect.extent.x;
   const RectI filler(x, offset.y + last.rect.point.y, stripRect.point.x + stripRect.extent.x - x,
                      last.rect.extent.y);
   GFXDevice* device = GFXDevice::get();
   // The clip rect is read back after being set, and nothing is drawn when no area remains, as
   // when the last header reaches the strip's end.
   device->applyClipRect(filler);
   const RectI clipped = device->currentClipRect();
   // Bitmaps are used in groups of three numbered from 1, so the filler's group 4 needs 12 of
   // them, while the headers' groups 1 to 3 need 9.
   if (clipped.extent.x > 0 && clipped.extent.y > 0 && mProfile && mProfile->constructBitmapArray() >= 12)
      drawThreePieceBitmap(filler, 4, mProfile);
}

void GuiTabBookCtrl::renderTab(const RectI& rect, GuiTabPageCtrl* page)
{
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   ColorI saved;
   draw->readModulationColor(saved);
   if (!mProfile)
      return;
   // Being active wins over being hovered. Without enough bitmaps the same three states are told
   // apart by the profile's fill colours.
   if (mHasTexture && mProfile->constructBitmapArray() >= 9)
      drawThreePieceBitmap(rect, page == mActivePage ? 1 : page == mHoverTab ? 3 : 2, mProfile);
   else
      draw->drawFilledRect(rect, page == mActivePage ? mProfile->mFillColor
                                 : page == mHoverTab ? mProfile->mFillColorHL
                                                     : mProfile->mFillColorNA);
   // The caption takes its colour from the modulation colour, which is then put back so that the
   // next header starts from the same state.
   draw->setModulationColor(mProfile->fontColor());
   drawAlignedText(rect.point, rect.extent, page->getText(), false);
   draw->setModulationColor(saved);
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiTabBookCtrl, addPage, void, ( const char* title ), ( "" ), 2, 3,
   "Add a new tab page to the control.\n\n@param title Title text for the tab page header.")
{
   object->addPage(title);
}

DefineSimMethod(GuiTabBookCtrl, getSelectedPage, S32, (), , 0, 0,
   "Get the index of the currently selected tab page.\n\n@return Index of the selected tab page or -1 if no tab "
   "page is selected.")
{
   // A handler of onTabSelected already reads the new index here, because showOnly stores it
   // before raising the callback.
   return object->getSelectedPage();
}

DefineSimMethod(GuiTabBookCtrl, selectPage, void, ( S32 index ), , 3, 3,
   "Set the selected tab page.\n\n@param index Index of the tab page.")
{
   // Choosing the page that is already selected raises no callback, as activatePage returns early.
   object->selectPage(index);
}
// clang-format on
