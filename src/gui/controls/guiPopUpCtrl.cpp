/*
 * Implements a drop-down menu in two layers: a shared base with the entries, selection, opening,
 * closing and drawing, and a plain menu with mouse opening, callbacks and script methods. onAction
 * builds a background that holds a scroll control that holds the list, and pushes it as a dialog.
 * A choice, a key or a click outside leads to closeDropDown, which turns the list row into an
 * entry index, calls notifyClose and destroys the three controls. Selection is a position in
 * mEntries, while scripts use ids. Callbacks may delete controls, hence the holds and isDeleted()
 * checks.
 */
#include "gui/controls/guiPopUpCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineTypeInfo.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/ninePart.h"
#include "math/mathTypes.h"
#include "platform/input/inputEvent.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT_FULL(GuiPopUpMenuCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Lists",
                         "A control that allows to select a value from a drop-down list.");
DefineSimCreateExport(GuiPopUpMenuCtrl);

namespace
{
using GFXDrawing::drawUtil;

// Positions in a profile's mFontColors array, so the values must keep matching that array's
// layout.
enum FontColorIndex
{
   ColorNormal = 0,
   ColorHL = 1,
   ColorNA = 2,
   ColorSEL = 3,
};

/// The number read at the start of 'text' as far as it is one; 0 when none.
S32 leadingNumber(const char* text)
{
   // strtol stops at the first character that cannot belong to the number, so "255|128|0" gives
   // 255 and the caller need not cut the text at the next bar.
   return S32(std::strtol(text, nullptr, 10));
}

/// The first 'maxBytes' bytes of a text at most, ending on a whole UTF-8 character.
String cutText(const char* text, U32 maxBytes)
{
   return String(text, GuiTextCtrl::wholeCharacterLength(text, maxBytes));
}

/// A 15 x 10 colour box with a black outline.
void drawColorBox(GFXDrawUtil* draw, const Point2I& at, const ColorI& color)
{
   const RectI box(at, Point2I(15, 10));
   draw->drawFilledRect(box, color);
   draw->drawRectOutline(box, ColorI(0, 0, 0, 255));
}

/// Columns of a text: tab separators plus one, less one when the text ends with a tab.
U32 columnCount(const char* text)
{
   // "a\tb" gives 2, "a\t" gives 1, and an empty text gives 1. A result of 2 or more means there
   // is at least one tab, which drawTwoColumns depends on.
   const size_t length = std::strlen(text);
   U32 count = 1;
   for (size_t i = 0; i < length; i++)
      count += text[i] == '\t';
   if (length && text[length - 1] == '\t')
      count--;
   return count;
}

/// Draws the first two tab columns of a text, the first at 'left', the second ending at 'right'.
void drawTwoColumns(GFXDrawUtil* draw, GFont* font, const char* text, const Point2I& left, S32 right,
                    const ColorI* colors)
{
   // The text must contain a tab, since the result is used unchecked; the callers test
   // columnCount(text) >= 2 first. Anything after a second tab is left out.
   const char* tab = std::strchr(text, '\t');
   const U32 firstBytes = U32(tab - text);
   const char* second = tab + 1;
   const char* end = std::strchr(second, '\t');
   const U32 secondBytes = end ? U32(end - second) : U32(std::strlen(second));
   if (firstBytes)
      draw->drawTextBytes(font, left, text, firstBytes, colors, 9);
   if (secondBytes)
   {
      // Right-aligned by measuring first: a column 30 pixels wide with its right edge at 200
      // starts at 170.
      const S32 width = S32(font->textWidthN(second, secondBytes));
      draw->drawTextBytes(font, Point2I(right - width, left.y), second, secondBytes, colors, 9);
   }
}
} // namespace

// --- the open list ---------------------------------------------------------------------------------------

void GuiPopupTextListCtrl::onMouseUp(const GuiInputEvent& event)
{
   // Both objects are held because the parent's handling can run script through onCellChosen, and
   // closeDropDown destroys this list. Without the holds the isDeleted() tests could read freed
   // memory.
   SimObjectHold hold(this);
   SimObjectHold ownerHold(mOwner);
   Parent::onMouseUp(event);
   if (!mOwner->isDeleted() && !isDeleted())
      mOwner->closeDropDown();
}

bool GuiPopupTextListCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (event.modifier == 0 && (event.keyCode == KEY_RETURN || event.keyCode == KEY_ESCAPE))
   {
      SimObjectHold hold(this);
      SimObjectHold ownerHold(mOwner);
      // Escape moves the selection to row -1, which closeDropDown reads as nothing chosen. Return
      // skips this step and closes with the row that is selected.
      if (event.keyCode == KEY_ESCAPE)
         selectCellAt(Point2I(-1, -1));
      if (!mOwner->isDeleted() && !isDeleted())
         mOwner->closeDropDown();
      return true;
   }
   return Parent::onKeyDown(event);
}

void GuiPopupTextListCtrl::onCellChosen(Point2I cell)
{
   // After a click outside the list, a change of cell is no choice, so neither onSelect nor the
   // command runs.
   if (mOwner->backgroundCancelled())
      return;
   SimObjectHold hold(this);
   // This onSelect is the list's own and receives the cell's column and row; the menu's onSelect,
   // raised from notifyClose, receives an id and a text.
   if (isProperlyAdded() && hasMethod("onSelect"))
   {
      Con::executeMethod2(this, "onSelect", String::formatted("%d", cell.x).chars(),
                          String::formatted("%d", cell.y).chars());
      if (isDeleted())
         return;
   }
   runCommand();
}

// Gives a row's fade stage after the mouse has left it: 0 for none, 1 for the first 100 ms, 2
// until 700 ms. A row left 250 ms ago is in stage 2. Calling it also updates the record, so it is
// meant to run once per drawn row.
S32 GuiPopupTextListCtrl::hoverStage(S32 row, bool mouseOver)
{
   const U32 now = Sim::currentTime();
   // mHoverRows and mHoverTimes are parallel: a row and its time share a slot, so both must grow
   // and shrink together.
   auto at = std::find(mHoverRows.begin(), mHoverRows.end(), row);
   const size_t slot = size_t(at - mHoverRows.begin());
   if (mouseOver)
   {
      if (at == mHoverRows.end())
      {
         mHoverRows.push_back(row);
         mHoverTimes.push_back(now);
      }
      else
         mHoverTimes[slot] = now;
      return 0;
   }
   if (at == mHoverRows.end())
      return 0;
   // Unsigned subtraction, so the difference stays right even when the clock wraps past its
   // largest value.
   const U32 elapsed = now - mHoverTimes[slot];
   if (elapsed < 100)
      return 1;
   if (elapsed < 700)
      return 2;
   // The fade is over. Dropping the pair keeps the arrays down to rows under the mouse or still
   // fading.
   mHoverRows.erase(at);
   mHoverTimes.erase(mHoverTimes.begin() + S64(slot));
   return 0;
}

void GuiPopupTextListCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GuiControlProfile* profile = getProfile();
   GFXDrawUtil* draw = drawUtil();
   if (!profile || !draw)
      return;
   const RectI box(offset, mCellSize);
   // Asked for on every draw, even when the row is highlighted, because this call is what restarts
   // the row's hover time.
   const S32 stage = hoverStage(cell.y, mouseOver);
   // Image numbers count from 1 and ninePart from 0. False means the profile has no such part, and
   // the highlighted and selected cases then fill a plain rectangle. An ordinary row uses image 2,
   // or 3 and 4 while it fades, and gets no fill when the image is missing.
   auto nine = [&](U32 image)
   {
      NinePart* part = profile->ninePart(image - 1);
      if (!part)
         return false;
      part->render(profile, box, RectI(), true, 1.0f, false);
      return true;
   };
   if (mouseOver)
   {
      if (!nine(1))
         draw->drawFilledRect(box, profile->mFillColorHL);
   }
   else if (selected)
   {
      if (!nine(1))
         draw->drawFilledRect(box, profile->mFillColorSEL);
   }
   else
      nine(stage == 1 ? 3 : (stage == 2 ? 4 : 2));
   renderRowContent(offset, cell, selected, mouseOver);
}

void GuiPopupTextListCtrl::renderRowContent(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GuiControlProfile* profile = getProfile();
   GFXDrawUtil* draw = drawUtil();
   GFont* font = this->font();
   if (!validRow(cell.y) || !font)
      return;
   const TextListRow& row = mRows[size_t(cell.y)];
   S32 textX = offset.x + profile->mTextOffset.x;
   // Looked up by id and not by row, because in a reversed list row 0 shows the last entry.
   const S32 index = mOwner->indexOfId(row.id);
   if (index != -1 && mOwner->entry(index).usesColorBox)
   {
      drawColorBox(draw, Point2I(offset.x + profile->mTextOffset.x, offset.y + 2),
                   mOwner->entry(index).colorbox);
      // Leaves the text offset on both sides of the 15 pixel box: with an offset of 4 the box
      // starts at 4 and the text at 23.
      textX = offset.x + 2 * profile->mTextOffset.x + 15;
   }
   // The profile's colour is the fallback; entryFontColor leaves it alone when no entry has the
   // row's id.
   ColorI color = profile->fontColor();
   mOwner->entryFontColor(color, row.id, selected, mouseOver);
   draw->setModulationColor(color);
   const char* text = row.text.chars();
   if (columnCount(text) >= 2)
      drawTwoColumns(draw, font, text, Point2I(textX, offset.y),
                     offset.x + mCellSize.x - profile->mTextOffset.x, profile->mFontColors);
   else
      draw->drawTextString(font, Point2I(textX, offset.y), text, profile->mFontColors, 9);
}

void GuiPopUpBackgroundCtrl::onMouseDown(const GuiInputEvent&)
{
   SimObjectHold ownerHold(mOwner);
   // The flag must be set before closing, since closeDropDown and notifyClose read it to tell a
   // cancel from a choice.
   mOwner->setBackgroundCancel(true);
   mOwner->closeDropDown();
}

// --- the shared menu -------------------------------------------------------------------------------------

GuiPopUpMenuBase::GuiPopUpMenuBase()
{
   mActive = true;
}

GuiPopUpMenuBase::~GuiPopUpMenuBase() = default;

// Registers the shared fields on behalf of a derived class, which supplies the five help texts in
// the order the fields appear here.
void GuiPopUpMenuBase::registerPopUpFields(const char* const docs[5])
{
   registerField("maxPopupHeight", TypeS32, Offset(mMaxPopupHeight, GuiPopUpMenuBase), docs[0]);
   registerField("sbUsesNAColor", TypeBool, Offset(mSBUsesNAColor, GuiPopUpMenuBase), docs[1]);
   registerField("reverseTextList", TypeBool, Offset(mReverseTextList, GuiPopUpMenuBase), docs[2]);
   registerField("bitmap", TypeFilename, Offset(mBitmapName, GuiPopUpMenuBase), docs[3]);
   registerField("bitmapBounds", TypePoint2I, Offset(mBitmapBounds, GuiPopUpMenuBase), docs[4]);
}

bool GuiPopUpMenuBase::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mSelIndex = -1;
   mReplaceText = true;
   return true;
}

void GuiPopUpMenuBase::onRemove()
{
   // Closing comes before the parent's removal, while the control can still run its callbacks and
   // reach its canvas.
   closeDropDown();
   Parent::onRemove();
}

// --- entries ---------------------------------------------------------------------------------------------

void GuiPopUpMenuBase::addEntry(const char* text, S32 id, U32 scheme)
{
   // A null text, or one equal to the stored text of an existing entry, adds nothing.
   if (!text)
      return;
   for (const PopUpEntry& entry : mEntries)
      if (std::strcmp(entry.text.chars(), text) == 0)
         return;
   // An id of -1 asks for the next free number: after an entry with id 7 the new one gets 8.
   // mIdMax only rises here, so automatic ids stay above those given before.
   if (id == -1)
      id = mIdMax + 1;
   mIdMax = std::max(mIdMax, id);

   PopUpEntry entry;
   entry.id = id;
   entry.scheme = U16(scheme);
   const char* bar = std::strchr(text, '|');
   if (bar)
   {
      // "label|red|green|blue": the numbers after the first, second and third bars.
      entry.usesColorBox = true;
      const char* second = std::strchr(bar + 1, '|');
      const char* third = second ? std::strchr(second + 1, '|') : nullptr;
      // "Sky|90|160|255" becomes the label "Sky" with the colour (90, 160, 255). A missing
      // component is 0, so "Dark|40" gives (40, 0, 0), and alpha is 255 throughout.
      entry.colorbox = ColorI(U8(leadingNumber(bar + 1)), U8(second ? leadingNumber(second + 1) : 0),
                              U8(third ? leadingNumber(third + 1) : 0), 255);
      const String label(text, U32(bar - text));
      entry.text = cutText(label.chars(), kMaxEntryBytes);
   }
   else
      entry.text = cutText(text, kMaxEntryBytes);
   mEntries.push_back(entry);

   // While the list is open it has its own rows, so the new entry is added there too and the list
   // is placed again for its new height.
   if (mInAction && mTl)
   {
      mTl->addEntry(entry.id, entry.text.chars());
      repositionList();
   }
}

void GuiPopUpMenuBase::addScheme(U32 id, const ColorI& fontColor, const ColorI& fontColorHL,
                                 const ColorI& fontColorSEL)
{
   // Id 0 is reserved: entryFontColor takes it as an entry without a scheme. When two schemes
   // share an id, the one added first is used.
   if (id == 0)
      return;
   mSchemes.push_back(PopUpScheme{id, fontColor, fontColorHL, fontColorSEL});
}

S32 GuiPopUpMenuBase::indexOfId(S32 id) const
{
   for (size_t i = 0; i < mEntries.size(); i++)
      if (mEntries[i].id == id)
         return S32(i);
   return -1;
}

// Returns the entry's id, not its position, or -1. The match is exact and case-sensitive, and for
// a colour entry it is made against the label alone. A null text is looked up as an empty one.
S32 GuiPopUpMenuBase::findText(const char* text) const
{
   for (const PopUpEntry& entry : mEntries)
      if (std::strcmp(entry.text.chars(), text ? text : "") == 0)
         return entry.id;
   return -1;
}

void GuiPopUpMenuBase::changeTextById(S32 id, const char* text)
{
   const S32 index = indexOfId(id);
   // Only the stored entry changes; the text shown on the closed control stays until the next
   // selection.
   if (index != -1)
      mEntries[size_t(index)].text = cutText(text, kMaxEntryBytes);
}

const char* GuiPopUpMenuBase::getTextById(S32 id) const
{
   const S32 index = indexOfId(id);
   // The pointer leads into the entry itself, so it is good only until the entries change.
   return index == -1 ? "" : mEntries[size_t(index)].text.chars();
}

// Removes one entry and keeps the selection on the same entry where it can. With position 3
// selected, erasing position 1 moves the selection to 2, while erasing position 3 clears it and
// the shown text. The index must be valid.
void GuiPopUpMenuBase::eraseEntry(size_t index)
{
   mEntries.erase(mEntries.begin() + S64(index));
   if (mEntries.empty())
   {
      setText("");
      mRevNum = 0;
      mSelIndex = -1;
   }
   else if (S32(index) < mSelIndex)
      mSelIndex--;
   else if (S32(index) == mSelIndex)
   {
      setText("");
      mSelIndex = -1;
   }
}

void GuiPopUpMenuBase::clearEntry(S32 id)
{
   if (id == -1)
      return;
   const S32 index = indexOfId(id);
   if (index != -1)
      eraseEntry(size_t(index));
}

void GuiPopUpMenuBase::clear()
{
   mEntries.clear();
   setText("");
   mSelIndex = -1;
   mRevNum = 0;
   // Automatic ids start again at 0 after this. Erasing entries one at a time does not reset the
   // number, even when the last one goes.
   mIdMax = -1;
}

// Adds one entry per value of an enumerated field, with the value's number as its id. Existing
// entries stay, so call clear() first for a fresh list. An unknown class, an unknown field or a
// field without a table gives a warning and false, with nothing added.
bool GuiPopUpMenuBase::setEnumContent(const char* className, const char* fieldName)
{
   AbstractClassRep* rep = AbstractClassRep::findByName(className);
   if (!rep)
   {
      Con::warnPrintf("failed to locate class rep for '%s'", className);
      return false;
   }
   const AbstractClassRep::Field* field =
       AbstractClassRep::findFieldByName(rep, gInternTable->intern(fieldName));
   if (!field)
   {
      Con::warnPrintf("failed to locate field '%s' for class '%s'", fieldName, className);
      return false;
   }
   if (!field->table)
   {
      Con::warnPrintf("field '%s' is not an enumeration for class '%s'", fieldName, className);
      return false;
   }
   for (U32 i = 0; i < field->table->count; i++)
      addEntry(field->table->values[i].name, field->table->values[i].value, 0);
   return true;
}

// --- selection -------------------------------------------------------------------------------------------

S32 GuiPopUpMenuBase::getSelected() const
{
   // Returns 0 when nothing is selected, which is also what an entry with id 0 returns. The range
   // test covers a selection that no longer fits the entries.
   return mSelIndex >= 0 && mSelIndex < size() ? mEntries[size_t(mSelIndex)].id : 0;
}

// Selects without any callback. The index must be -1 or a valid position, as it is used unchecked.
// With -1 the text is cleared if mReplaceText is set, and the bound variable keeps its last value.
void GuiPopUpMenuBase::selectIndex(S32 index)
{
   mSelIndex = index;
   if (index == -1)
   {
      if (mReplaceText)
         setText("");
      return;
   }
   if (mReplaceText)
      setText(mEntries[size_t(index)].text.chars());
   setVariable(String::formatted("%d", mEntries[size_t(index)].id).chars());
}

void GuiPopUpMenuBase::setNoneSelected()
{
   if (mReplaceText)
      setText("");
   mSelIndex = -1;
}

void GuiPopUpMenuBase::raiseSelect(S32 index)
{
   // Copies: the script may change the entries.
   const String id = String::formatted("%d", mEntries[size_t(index)].id);
   const String text = mEntries[size_t(index)].text;
   // Script receives both values as strings. It may delete this control, so callers that go on
   // afterwards need a hold and an isDeleted() test.
   Con::executeMethod2(this, "onSelect", id.chars(), text.chars());
}

void GuiPopUpMenuBase::raiseCancel(bool askFirst)
{
   // With askFirst the callback runs only if script defines it; otherwise it is called regardless.
   if (!askFirst || hasMethod("onCancel"))
      Con::executeMethod0(this, "onCancel");
}

void GuiPopUpMenuBase::sortEntries(bool byId, bool keepId)
{
   // Sorting moves positions, so the selected entry is remembered by its id and found again
   // afterwards.
   const S32 selectedId = mSelIndex >= 0 && mSelIndex < size() ? mEntries[size_t(mSelIndex)].id : -1;
   const bool hadSelection = mSelIndex >= 0 && mSelIndex < size();
   // Stable: entries that compare equal keep their order.
   std::stable_sort(mEntries.begin(), mEntries.end(),
                    [byId](const PopUpEntry& a, const PopUpEntry& b) {
                       return byId ? a.id < b.id : naturalCompareNoCase(a.text.chars(), b.text.chars()) < 0;
                    });
   // Going through selectIndex also refreshes the shown text and the variable, though not the
   // callbacks.
   if (keepId && hadSelection)
      selectIndex(indexOfId(selectedId));
}

// Picks a row's colour in two steps: the entry's scheme if it has one that was registered,
// otherwise the profile's array. In both, selected wins over hovered, and hovered over plain. An
// unknown id leaves the caller's colour as it was.
void GuiPopUpMenuBase::entryFontColor(ColorI& color, S32 id, bool selected, bool mouseOver) const
{
   const S32 index = indexOfId(id);
   if (index == -1)
      return;
   const U16 scheme = mEntries[size_t(index)].scheme;
   if (scheme != 0)
      for (const PopUpScheme& s : mSchemes)
         if (s.id == scheme)
         {
            color = selected ? s.fontColorSEL : (mouseOver ? s.fontColorHL : s.fontColor);
            return;
         }
   color = mProfile->mFontColors[selected ? ColorSEL : (mouseOver ? ColorHL : ColorNA)];
}

// --- opening and closing ---------------------------------------------------------------------------------

void GuiPopUpMenuBase::createListControls()
{
   // The list takes the children's profile if there is one, else the menu's own. The controls are
   // only created here; onAction registers them once placing has succeeded.
   GuiControlProfile* profile = mProfile->getChildrenProfile();
   if (!profile)
      profile = mProfile;
   if (loadsNineParts())
      profile->loadNinePartImages();

   mTl = makeList();
   mTl->setProfile(profile);
   // closeDropDown turns row numbers back into entry positions, so the list must keep one row per
   // entry, even where changeTextById has given two entries the same text.
   mTl->storeFieldValue(gInternTable->intern("noDuplicates"), nullptr, "false");

   mSc = new GuiScrollCtrl();
   GuiControlProfile* scrollProfile = Sim::lookupObjectOf<GuiControlProfile>("GuiScrollProfile");
   mSc->setProfile(scrollProfile ? scrollProfile : profile);
   mSc->storeFieldValue(gInternTable->intern("hScrollBar"), nullptr, "AlwaysOff");
   mSc->storeFieldValue(gInternTable->intern("vScrollBar"), nullptr, "dynamic");

   // Comes last because the background is given the finished list.
   mBackground = new GuiPopUpBackgroundCtrl(this, mTl);
}

void GuiPopUpMenuBase::fillList(bool reversed)
{
   mTl->clear();
   const S32 count = size();
   for (S32 i = 0; i < count; i++)
   {
      const PopUpEntry& entry = mEntries[size_t(reversed ? count - 1 - i : i)];
      mTl->addEntry(entry.id, entry.text.chars());
   }
   // Reversal mirrors the selected row: of 5 entries, position 1 is shown in row 3. mRevNum is
   // then 4, and closeDropDown uses it to undo the mirroring.
   if (mSelIndex >= 0)
      mTl->setSelectedCell(Point2I(0, reversed ? count - mSelIndex - 1 : mSelIndex));
   mRevNum = reversed ? count - 1 : 0;
}

// Sizes the list and picks its side. It opens below if it fits, or below with scrolling if the
// room there is at least that above; otherwise above, scrolling from the screen's top if needed.
// False means there is no canvas or parent.
bool GuiPopUpMenuBase::placeList()
{
   GuiCanvas* root = getRoot();
   GuiControl* parent = getParent();
   if (!root || !parent)
      return false;
   mBackground->resize(Point2I(0, 0), root->getExtent());

   GuiControlProfile* scrollProfile = mSc->getProfile();
   const Point2I margin = mSc->childMargin();
   const S32 width = getExtent().x;
   S32 widest = 0;
   for (const PopUpEntry& entry : mEntries)
      widest = std::max(widest, S32(mProfile->getStringWidth(entry.text.chars())));
   const S32 bar = mSc->barThickness() + 2 * scrollProfile->mBorderThickness;
   S32 listWidth = width;
   // The list is as wide as the control unless an entry needs more. With width 100, text offset 4,
   // margin 2 and bar 18, texts up to 74 fit; one of 90 makes the list 4 + 4 + 18 + 90 = 116 wide.
   if (widest > width - mProfile->mTextOffset.x - 2 * margin.x - bar)
      listWidth = mProfile->mTextOffset.x + 2 * margin.x + bar + widest + (margin.x == 0 ? 2 : 0);

   GFont* font = mProfile->font();
   mTl->setCellSize(Point2I(listWidth, font ? S32(font->getHeight()) + 2 : 16));
   // Filling has to come before the list's height is read below, since that height follows from
   // its rows.
   fillList(false);

   const Point2I at = parent->toGlobalPoint(getPosition());
   const S32 height = getExtent().y;
   const S32 border = 2 * (scrollProfile->mBorderThickness + margin.y);
   // On a 600 high canvas, a control 20 high at y 500 with border 4 has 76 left below. A list
   // needing 204 does not fit there, and 500 above is more, so it opens upward at 500 - 204 = 296.
   const S32 room = root->getExtent().y - at.y - height - border;
   const S32 needed = mTl->getExtent().y + border;
   Point2I place(at.x, at.y + height);
   S32 placeHeight = needed;
   bool scrolls = false;
   if (room >= needed)
      ;
   else if (room >= at.y)
   {
      placeHeight = room;
      scrolls = true;
   }
   else
   {
      // Only a list that opens upward is reversed, which puts the first entry next to the control.
      // The row count stays the same, so the height worked out above still holds.
      if (mReverseTextList)
         fillList(true);
      if (at.y < needed)
      {
         place.set(at.x, 0);
         placeHeight = at.y;
         scrolls = true;
      }
      else
         place.set(at.x, at.y - needed);
   }
   // A widened list that would run off the right edge moves left by the extra width, so its right
   // edge lines up with the control's.
   if (place.x + listWidth > mBackground->getExtent().x && listWidth > width)
      place.x -= listWidth - width;
   mSc->resize(place, Point2I(listWidth, placeHeight));
   // Kept for onAction, which narrows the cells once the controls are in place.
   mListScrolls = scrolls;
   mListBorder = border;
   mListWidth = listWidth;
   return true;
}

void GuiPopUpMenuBase::onAction()
{
   // A second call while the list is open does nothing, so the three list controls exist at most
   // once.
   if (mInAction || !getRoot() || !getParent())
      return;
   createListControls();
   if (!placeList())
   {
      // Nothing is registered yet at this point, so destroyListControls frees the controls with
      // plain delete.
      destroyListControls();
      return;
   }
   GuiCanvas* root = getRoot();
   mSc->registerWithSim();
   mTl->registerWithSim();
   mBackground->registerWithSim();
   mSc->addObject(mTl);
   mBackground->addObject(mSc);
   mBackgroundCancel = false;
   root->pushDialog(mBackground, 99, false);
   if (mListScrolls)
   {
      // Makes room for the scroll bar: with a list width of 120, a bar of 16 and a border of 4,
      // cells are 100 wide.
      const S32 cellWidth = mListWidth - mSc->barThickness() - mListBorder;
      mTl->setCellSize(Point2I(cellWidth, mTl->cellSize().y));
      mTl->setExtent(Point2I(cellWidth, mTl->getExtent().y));
      mTl->scrollCellVisible(Point2I(0, mSelIndex));
   }
   // From here the list gets the keys, so Return and Escape reach its own onKeyDown and not the
   // menu's.
   mTl->setFirstResponder();
   mInAction = true;
}

void GuiPopUpMenuBase::destroyListControls()
{
   // Each may be gone already when a script deleted it (or the canvas) while the list was open.
   SimObjectPtr<GuiControl> background(mBackground), scroll(mSc), list(mTl);
   if (background && background->isProperlyAdded())
   {
      if (GuiCanvas* root = background->getRoot())
         root->popDialog(background);
      // Detached from the background so that each control can be deleted by itself below.
      if (scroll && background)
         background->dropObject(scroll);
   }
   // The raw pointers are copied before the loop starts, so the order matters: the list goes
   // before the scroll control that holds it, and the background last.
   for (GuiControl* control : {list.get(), scroll.get(), background.get()})
      if (control)
      {
         if (control->isProperlyAdded())
            control->deleteObject();
         else
            delete control;
      }
   mTl = nullptr;
   mSc = nullptr;
   mBackground = nullptr;
}

// The common end of an open list. It works out the chosen entry, tells the derived class and
// removes the list controls. When the list is already closed it does nothing, so it may be called
// at any time.
void GuiPopUpMenuBase::closeDropDown()
{
   if (!mInAction)
      return;
   SimObjectHold hold(this);
   S32 index = mSelIndex;
   // On a click outside, a menu whose cancelsOnBackground() is true keeps its earlier selection;
   // otherwise the list's selected row is taken over as usual.
   if (!(mBackgroundCancel && cancelsOnBackground()))
   {
      const S32 row = mTl ? mTl->getSelectedCell().y : -1;
      // In a reversed list of 5, mRevNum is 4 and row 1 becomes position 3. In normal order
      // mRevNum is 0, so row 3 stays 3 and row 0 gives 0 - 0 = 0. Row -1 stays -1.
      index = (mRevNum >= row && row != -1) ? mRevNum - row : row;
      // The list may have changed under a script: only a position among the entries selects.
      if (index >= size())
         index = -1;
      mSelIndex = index;
      if (index != -1)
      {
         if (mReplaceText)
            setText(mEntries[size_t(index)].text.chars());
         setVariable(String::formatted("%d", mEntries[size_t(index)].id).chars());
      }
   }
   // Cleared before the callback, so that a script calling forceClose from it returns at once
   // instead of closing twice.
   mInAction = false;
   mRevNum = 0;
   if (mTl)
      mTl->unlockMouse();

   // The script may delete this control, the list or the canvas: the list controls go in any case.
   notifyClose(index);
   destroyListControls();
   // The keyboard goes back to the menu, unless the callback deleted it; the hold above keeps this
   // test valid.
   if (!isDeleted())
      setFirstResponder();
}

// --- the closed control ----------------------------------------------------------------------------------

void GuiPopUpMenuBase::setBitmap(const char* name)
{
   mBitmapName = gInternTable->intern(name ? name : "");
   // While asleep only the name is kept; onWake calls this again to load the textures.
   if (!mAwake)
      return;
   if (*mBitmapName)
   {
      const String base(mBitmapName);
      mTextureNormal.assignFromFile(
          base + "_n", &GFXDefaultGUIProfile,
          String::formatted("%s() - mTextureNormal (line %d)", "setBitmap", __LINE__));
      // The name is a base: "ui/menu" loads "ui/menu_n" and "ui/menu_d". Without a pressed picture
      // the normal one serves for both states.
      if (!mTextureDepressed.assignFromFile(
              base + "_d", &GFXDefaultGUIProfile,
              String::formatted("%s() - mTextureDepressed (line %d)", "setBitmap", __LINE__)))
         mTextureDepressed = mTextureNormal;
   }
   else
   {
      mTextureNormal = nullptr;
      mTextureDepressed = nullptr;
   }
   requestRedraw();
}

bool GuiPopUpMenuBase::onWake()
{
   if (!Parent::onWake())
      return false;
   setBitmap(mBitmapName);
   if (mProfile)
   {
      mProfile->constructBitmapArray();
      if (GuiControlProfile* children = mProfile->getChildrenProfile())
         children->constructBitmapArray();
   }
   return true;
}

void GuiPopUpMenuBase::onSleep()
{
   mTextureNormal = nullptr;
   mTextureDepressed = nullptr;
   Parent::onSleep();
   // An open list must not outlast the menu's waking time. This is an ordinary close, so its
   // callbacks still run.
   closeDropDown();
}

void GuiPopUpMenuBase::onMouseEnter(const GuiInputEvent&)
{
   mMouseOver = true;
}

void GuiPopUpMenuBase::onMouseLeave(const GuiInputEvent&)
{
   mMouseOver = false;
}

bool GuiPopUpMenuBase::onKeyDown(const GuiInputEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   if (event.keyCode == KEY_RETURN && event.modifier == 0)
   {
      onAction();
      return true;
   }
   return GuiControl::onKeyDown(event);
}

// Returns where the text starts, relative to the control's left edge. In a width of 100, a text of
// 40 starts at 30 when centred and at 60 when right-aligned; a cap of 20 moves the latter to 40. A
// left-aligned text wider than the control ends at the arrow, so its tail stays visible: 120 wide
// without a cap starts at -32.
S32 GuiPopUpMenuBase::textStartX(S32 alignment, S32 width, bool bitmapBorders, S32 capWidth, S32 textWidth,
                                  S32 textOffsetX)
{
   if (!bitmapBorders)
      capWidth = 0;
   switch (alignment)
   {
   case RightJustify:
      return width - capWidth - textWidth;
   case CenterJustify:
      return (width - capWidth - textWidth) / 2;
   default:
      if (textWidth <= width)
         return textOffsetX;
      // The cap holds the arrow where there are bitmap borders.
      return width - textWidth - (bitmapBorders ? capWidth : 12);
   }
}

void GuiPopUpMenuBase::renderControlText(const RectI& bounds, bool bitmapBorders)
{
   GFXDrawUtil* draw = drawUtil();
   GFont* font = mProfile->font();
   if (!draw || !font)
      return;
   const S32 capWidth = bitmapBorders ? mProfile->bitmapArrayRect(2).extent.x : 0;
   const S32 width = bounds.extent.x;
   const S32 textWidth = S32(font->textWidth(mDisplayText));
   S32 tx = textStartX(mProfile->mAlignment, width, bitmapBorders, capWidth, textWidth, mProfile->mTextOffset.x);
   const S32 ty = (bounds.extent.y - S32(font->getHeight())) / 2;
   // The range test comes first, since the selection may be -1. The box is 10 high and centred,
   // and the text then moves right by its width plus the text offset.
   if (mSelIndex >= 0 && mSelIndex < size() && mEntries[size_t(mSelIndex)].usesColorBox)
   {
      drawColorBox(
          draw,
          Point2I(bounds.point.x + mProfile->mTextOffset.x, bounds.point.y + (bounds.extent.y - 10) / 2),
          mEntries[size_t(mSelIndex)].colorbox);
      tx += 15 + mProfile->mTextOffset.x;
   }
   // The open, active menu uses the normal colour; closed or inactive, it uses the third one.
   draw->setModulationColor(mProfile->mFontColors[mActive && mInAction ? ColorNormal : ColorNA]);
   const Point2I at(bounds.point.x + tx, bounds.point.y + ty);
   if (columnCount(mDisplayText) >= 2)
      drawTwoColumns(draw, font, mDisplayText, at, bounds.point.x + width - (bitmapBorders ? capWidth : 12),
                     mProfile->mFontColors);
   else
      draw->drawTextString(font, at, mDisplayText, mProfile->mFontColors, 9);
}

void GuiPopUpMenuBase::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !mProfile)
      return;
   const RectI bounds(offset, getExtent());
   // r and b are the last pixel column and row inside the control, hence the -1.
   const S32 x = offset.x, y = offset.y, r = x + bounds.extent.x - 1, b = y + bounds.extent.y - 1;
   const bool bitmapBorders = mProfile->getChildrenProfile() && mProfile->constructBitmapArray() > 0;

   // 3 is open, 2 hovered and 1 at rest; open wins over hovered. The same number picks the bitmap
   // pieces, the fill colour, the texture and the border.
   const S32 state = mInAction ? 3 : (mMouseOver ? 2 : 1);
   if (bitmapBorders)
      drawThreePieceBitmap(bounds, state, mProfile);
   else
      draw->drawFilledRect(bounds, state == 3
                                       ? mProfile->mFillColor
                                       : (state == 2 ? mProfile->mFillColorHL : mProfile->mFillColorNA));
   GFXTextureObject* texture =
       state == 3 && mTextureDepressed ? mTextureDepressed.get() : mTextureNormal.get();
   if (texture)
   {
      // Clears any tint left by earlier drawing, which would otherwise colour the texture.
      draw->resetModulationColor();
      draw->drawTextureStretched(texture, RectI(offset, mBitmapBounds));
   }

   if (!bitmapBorders)
   {
      if (state == 1)
         draw->drawRectOutline(bounds, mProfile->mBorderColorNA);
      else
      {
         const ColorI white(255, 255, 255, 255);
         draw->drawLine2I(Point2I(x, y), Point2I(x, b), white);
         draw->drawLine2I(Point2I(x, y), Point2I(r, y), white);
         draw->drawLine2I(Point2I(x + 1, b), Point2I(r, b), mProfile->mBorderColor);
         draw->drawLine2I(Point2I(r, y + 1), Point2I(r, b - 1), mProfile->mBorderColor);
      }
   }
   renderControlText(bounds, bitmapBorders);

   if (!bitmapBorders)
   {
      // The down arrow: a triangle with corners (x0, y0), (x0 + 8, y0) and (x0 + 4, y0 + 8), a row at a time.
      const S32 x0 = x + bounds.extent.x - 12, y0 = y + bounds.extent.y / 2 - 4;
      for (S32 row = 0; row < 8; row++)
      {
         // Each side moves in by one pixel every second row, giving widths of 8, 6, 6, 4, 4, 2, 2
         // and 0. The last row is skipped because nothing of it remains.
         const S32 inset = (row + 1) / 2;
         if (8 - 2 * inset > 0)
            draw->drawFilledRect(RectI(x0 + inset, y0 + row, 8 - 2 * inset, 1), mProfile->fontColor());
      }
   }
}

// --- the plain menu --------------------------------------------------------------------------------------

void GuiPopUpMenuCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiPopUpMenuCtrl);
   static const char* const docs[5] = {"", "", "", "", ""};
   registerPopUpFields(docs);
   Parent::initPersistFields();
}

void GuiPopUpMenuCtrl::consoleInit()
{
   registerConsoleVariables();
}

GuiPopupTextListCtrl* GuiPopUpMenuCtrl::makeList()
{
   return new GuiPopupTextListCtrl(this);
}

void GuiPopUpMenuCtrl::onMouseDown(const GuiInputEvent&)
{
   if (mVisible && mActive && mAwake)
      onAction();
}

// Reports the result of a close: onSelect and then the command for a chosen entry, onCancel for
// none or for a click outside. The caller, closeDropDown, holds this object, so testing
// isDeleted() after the script call is valid.
void GuiPopUpMenuCtrl::notifyClose(S32 index)
{
   if (index != -1 && !mBackgroundCancel)
   {
      if (hasMethod("onSelect"))
      {
         raiseSelect(index);
         if (isDeleted())
            return;
      }
      runCommand();
   }
   else
      raiseCancel(true);
}

// Selects by id and, with notify, reports it like a choice from the list. An id that is not found
// clears the selection and raises onCancel; the command follows only if the id was not -1, so
// setSelected(-1) is a pure cancel.
void GuiPopUpMenuCtrl::setSelected(S32 id, bool notify)
{
   SimObjectHold hold(this);
   const S32 index = indexOfId(id);
   selectIndex(index);
   if (!notify)
      return;
   if (index != -1)
   {
      if (hasMethod("onSelect"))
         raiseSelect(index);
      if (!isDeleted())
         runCommand();
      return;
   }
   raiseCancel(true);
   if (!isDeleted() && id != -1)
      runCommand();
}

void GuiPopUpMenuCtrl::setFirstSelected(bool notify)
{
   SimObjectHold hold(this);
   if (mEntries.empty())
   {
      selectIndex(-1);
      if (notify)
      {
         // An empty menu still reports: onCancel is called without first asking whether script
         // defines it, and then the command runs.
         raiseCancel(false);
         if (!isDeleted())
            runCommand();
      }
      return;
   }
   selectIndex(0);
   if (!notify)
      return;
   if (hasMethod("onSelect"))
      raiseSelect(0);
   if (!isDeleted())
      runCommand();
}

// --- script face -----------------------------------------------------------------------------------------

namespace
{
/// "R G B" with missing components 0 and alpha 255.
ColorI schemeColor(const char* text)
{
   S32 r = 0, g = 0, b = 0;
   // sscanf stops at the first part that is no number and leaves the rest at 0, so "255 128" gives
   // (255, 128, 0).
   std::sscanf(text, "%d %d %d", &r, &g, &b);
   return ColorI(U8(r), U8(g), U8(b), 255);
}
} // namespace

// clang-format off
DefineSimConsoleMethod(GuiPopUpMenuCtrl, add, void, ( const char* text, S32 id, S32 scheme ), ( -1, 0 ), 3, 5, "")
{
   // The defaults matter: called with a text alone, id is -1, so addEntry numbers the entry, and
   // scheme is 0, meaning none.
   object->addEntry(text, id, U32(scheme));
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, addScheme, void,
   ( U32 id, const char* fontColor, const char* fontColorHL, const char* fontColorSEL ), , 6, 6, "")
{
   object->addScheme(id, schemeColor(fontColor), schemeColor(fontColorHL), schemeColor(fontColorSEL));
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, changeTextById, void, ( S32 id, const char* text ), , 4, 4, "")
{
   object->changeTextById(id, text);
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, clearEntry, void, ( S32 id ), , 3, 3, "")
{
   object->clearEntry(id);
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, clear, void, (), , 2, 2, "")
{
   object->clear();
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, findText, S32, ( const char* text ), , 3, 3, "")
{
   return object->findText(text);
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, forceClose, void, (), , 2, 2, "")
{
   // Closes like a normal choice: if a row is selected in the open list, it becomes the selection
   // and onSelect runs.
   object->closeDropDown();
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, forceOnAction, void, (), , 2, 2, "")
{
   // A sleeping menu is first made visible; onAction still does nothing if it has no canvas or
   // parent.
   if (!object->isAwake())
      object->setVisible(true);
   object->onAction();
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, getSelected, S32, (), , 2, 2, "")
{
   return object->getSelected();
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, getText, const char*, (), , 2, 2, "")
{
   return Con::cstringToReturnBuffer(object->getText());
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, getTextById, const char*, ( S32 id ), , 3, 3, "")
{
   return Con::cstringToReturnBuffer(object->getTextById(id));
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, replaceText, void, ( const char* flag ), , 3, 3, "")
{
   // The flag is read as a number: "1" lets selections replace the shown text, "0" or a text that
   // does not start with a number turns that off.
   object->setReplaceText(std::atoi(flag) != 0);
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, setEnumContent, void, ( const char* className, const char* fieldName ), , 4, 4, "")
{
   // The result is dropped, so script learns of a failure only through the console warning.
   object->setEnumContent(className, fieldName);
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, setFirstSelected, void, ( bool notify ), ( true ), 2, 3, "")
{
   object->setFirstSelected(notify);
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, setNoneSelected, void, (), , 2, 2, "")
{
   object->setNoneSelected();
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, setSelected, void, ( S32 id, bool notify ), ( true ), 3, 4, "")
{
   object->setSelected(id, notify);
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, size, S32, (), , 2, 2, "")
{
   return object->size();
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, sort, void, (), , 2, 2, "")
{
   object->sort();
}

DefineSimConsoleMethod(GuiPopUpMenuCtrl, sortID, void, (), , 2, 2, "")
{
   object->sortID();
}
// clang-format on
