/*
 * Holds text items, tracks the selected ones and draws them as rows of equal height. mItems and
 * mFilteredItems own the items, while mSelectedItems and mLastClickItem only point at them, so
 * those pointers go before an item is freed. Callbacks may delete items or the list itself;
 * methods that go on after one therefore hold the list, ask isDeleted and find their item again by
 * its serial. Each render first runs doMirror, which matches the items to the members of a named
 * set through the object id in itemData. Mouse presses become rows in hitItem and then go through
 * the same selection methods that scripts call.
 */
#include "gui/controls/guiListBoxCtrl.h"

#include "console/colorConsoleValue.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/strings/internTable.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "math/mColorBytes.h"
#include "platform/input/inputEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiListBoxCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Lists",
                         "Linear list of text items.");
DefineSimCreateExport(GuiListBoxCtrl);
SIM_REF_TYPE(GuiListBoxCtrl);

ConsoleDocClass(GuiListBoxCtrl, "@brief A list of text items.\n\n@ingroup GuiControls");

// clang-format off
typedef void (*GuiListBoxPlainHost)(GuiListBoxCtrl* control);
// Indexes and click counts go to the host as text, just as the script methods get them.
typedef void (*GuiListBoxItemHost)(GuiListBoxCtrl* control, const char* index, const char* itemText);
typedef void (*GuiListBoxMouseUpHost)(GuiListBoxCtrl* control, const char* itemHit, const char* mouseClickCount);
typedef bool (*GuiListBoxMirroredHost)(GuiListBoxCtrl* control, const char* indexIdString);
// The one slot with an answer: doMirror asks it about each member of the set, and a false keeps
// that object out of the list.
DefineSimCallbackSlotReturning(GuiListBoxCtrl, isObjectMirrored, bool, GuiListBoxMirroredHost,
   ( const char* indexIdString ), "Asked whether an object of the mirrored set is shown.");
DefineSimCallbackSlot(GuiListBoxCtrl, onClearSelection, GuiListBoxPlainHost, (),
   "Called when the selection is cleared.");
DefineSimCallbackSlot(GuiListBoxCtrl, onDeleteKey, GuiListBoxPlainHost, (),
   "Called when the delete key is pressed.");
DefineSimCallbackSlot(GuiListBoxCtrl, onDoubleClick, GuiListBoxPlainHost, (),
   "Called when an item is double clicked.");
DefineSimCallbackSlot(GuiListBoxCtrl, onMouseDragged, GuiListBoxPlainHost, (),
   "Called when the mouse is dragged over the list.");
DefineSimCallbackSlot(GuiListBoxCtrl, onMouseUp, GuiListBoxMouseUpHost, ( const char* itemHit, const char* mouseClickCount ),
   "Called when the left button is released over an item.");
DefineSimCallbackSlot(GuiListBoxCtrl, onSelect, GuiListBoxItemHost, ( const char* index , const char* itemText ),
   "Called when an item is selected.");
DefineSimCallbackSlot(GuiListBoxCtrl, onUnSelect, GuiListBoxItemHost, ( const char* index, const char* itemText),
   "Called when an item is deselected.");
// clang-format on

namespace
{
using GFXDrawing::drawUtil;

// Returns a String by value. Callers use its characters inside the same call expression, where the
// temporary still lives.
String indexText(S32 index)
{
   return String::formatted("%d", index);
}

// Items store the interned pointer, so their text is not theirs to free.
StringTableEntry internText(const char* text)
{
   return gInternTable->intern(text, true);
}

/// The words of a text split at spaces, tabs and newlines.
std::vector<String> words(const char* text)
{
   // The text " 1 0\t0 " gives three words. The test of the length drops the empty word that
   // trailing separators would otherwise add.
   std::vector<String> result;
   const char* at = text;
   while (*at)
   {
      at += std::strspn(at, " \t\n");
      const size_t length = std::strcspn(at, " \t\n");
      if (length)
         result.push_back(String(at, U32(length)));
      at += length;
   }
   return result;
}
} // namespace

GuiListBoxCtrl::GuiListBoxCtrl()
{
   mActive = true;
   // Sends tooltips through renderItemTooltip, so that each row can show its own text.
   mTooltipRenderer = TooltipRenderer(this, &GuiListBoxCtrl::renderItemTooltip);
}

GuiListBoxCtrl::~GuiListBoxCtrl() = default;

void GuiListBoxCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiListBoxCtrl);
   registerField("allowMultipleSelections", TypeBool, Offset(mAllowMultipleSelections, GuiListBoxCtrl),
                 "If true, will allow the selection of multiple items in the listbox.\n");
   registerField("fitParentWidth", TypeBool, Offset(mFitParentWidth, GuiListBoxCtrl),
                 "If true, the width of the listbox will match the width of its parent control.\n");
   registerField("colorBullet", TypeBool, Offset(mColorBullet, GuiListBoxCtrl),
                 "If true, colored items will render a colored rectangular bullet next to the item text.\n");
   // doMirror looks this name up anew each time and accepts any SimSet; the set's members become
   // the items.
   registerField("mirrorSet", TypeRealString, Offset(mMirrorSet, GuiListBoxCtrl),
                 "If populated with the name of another GuiListBoxCtrl, then this list box will mirror the "
                 "contents of the mirrorSet listbox.\n");
   // displayName evaluates the snippet, once per shown object on each run of doMirror.
   registerField("makeNameCallback", TypeRealString, Offset(mMakeNameCallback, GuiListBoxCtrl),
                 "A script snippet to control what is displayed in the list for a SimObject. Within this "
                 "snippet, $ThisControl is bound to the guiListBoxCtrl and $ThisObject to the contained "
                 "object in question.\n");
   Parent::initPersistFields();
}

void GuiListBoxCtrl::consoleInit()
{
   registerConsoleVariables();
}

// --- callbacks -------------------------------------------------------------------------------------------

#define RAISE_PLAIN(callback, name)                                                                          \
   if (cbGuiListBoxCtrl_##callback)                                                                          \
      cbGuiListBoxCtrl_##callback(this);                                                                     \
   else if (isProperlyAdded())                                                                               \
   Con::executeMethod0(this, name)

// This and the next three methods share the macro above: a host function, if set, replaces the
// script method, and the method is tried only on a registered control. The control may be gone
// when they return.
void GuiListBoxCtrl::raiseMouseDragged()
{
   RAISE_PLAIN(onMouseDragged, "onMouseDragged");
}

void GuiListBoxCtrl::raiseClearSelection()
{
   RAISE_PLAIN(onClearSelection, "onClearSelection");
}

void GuiListBoxCtrl::raiseDoubleClick()
{
   RAISE_PLAIN(onDoubleClick, "onDoubleClick");
}

void GuiListBoxCtrl::raiseDeleteKey()
{
   RAISE_PLAIN(onDeleteKey, "onDeleteKey");
}
#undef RAISE_PLAIN

// The same choice between host and script as in the macro, with two arguments. Callers pass copies
// of the text, so it stays readable even if the callback frees the item.
void GuiListBoxCtrl::raiseUnSelect(const char* index, const char* text)
{
   if (cbGuiListBoxCtrl_onUnSelect)
      cbGuiListBoxCtrl_onUnSelect(this, index, text);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onUnSelect", index, text);
}

void GuiListBoxCtrl::raiseSelect(const char* index, const char* text)
{
   if (cbGuiListBoxCtrl_onSelect)
      cbGuiListBoxCtrl_onSelect(this, index, text);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onSelect", index, text);
}

void GuiListBoxCtrl::raiseMouseUp(const char* index, const char* clickCount)
{
   if (cbGuiListBoxCtrl_onMouseUp)
      cbGuiListBoxCtrl_onMouseUp(this, index, clickCount);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onMouseUp", index, clickCount);
}

// The answer counts as yes for "true" in any case or for a number other than 0. An empty answer,
// "0" or "false" means no, and so does "yes", which reads as the number 0.
bool GuiListBoxCtrl::raiseIsObjectMirrored(const char* id)
{
   if (cbGuiListBoxCtrl_isObjectMirrored)
      return cbGuiListBoxCtrl_isObjectMirrored(this, id);
   if (!isProperlyAdded())
      return false;
   const char* answer = Con::executeMethod1(this, "isObjectMirrored", id);
   return answer && (strcasecmp(answer, "true") == 0 || std::atoi(answer) != 0);
}

// --- items -----------------------------------------------------------------------------------------------

S32 GuiListBoxCtrl::indexOf(const ListBoxItem* item) const
{
   // Compares addresses. Null gives -1, so the result of a failed findSerial can be passed
   // straight in.
   for (S32 i = 0; i < itemCount(); i++)
      if (mItems[size_t(i)].get() == item)
         return i;
   return -1;
}

// Finds an item again after a callback. A pointer kept across the callback could dangle, or match
// a new item at the same address. Only mItems is searched, so an item that was filtered out
// meanwhile counts as gone.
GuiListBoxCtrl::ListBoxItem* GuiListBoxCtrl::findSerial(U32 serial) const
{
   for (const auto& item : mItems)
      if (item->serial == serial)
         return item.get();
   return nullptr;
}

// The index is clamped, not refused: in a list of three, -5 inserts at 0 and 10 appends at 3. The
// return value is the place really used, or -1 for null text.
S32 GuiListBoxCtrl::insertItem(S32 index, const char* text, U64 itemData)
{
   if (!text)
   {
      Con::warnPrintf("GuiListBoxCtrl::insertItem - cannot add NULL string");
      return -1;
   }
   auto item = std::make_unique<ListBoxItem>();
   item->text = internText(text);
   item->itemData = itemData;
   // Handed out in rising order and not reused when an item goes, which is what makes findSerial
   // reliable.
   item->serial = mNextSerial++;
   const S32 at = std::clamp(index, 0, itemCount());
   // Only the owning pointers move inside the vector. The items keep their addresses, so
   // mSelectedItems and mLastClickItem stay valid.
   mItems.insert(mItems.begin() + at, std::move(item));
   updateSize();
   return at;
}

S32 GuiListBoxCtrl::insertItem(S32 index, const char* text, const ColorF& color, U64 itemData)
{
   // This colour serves as the mark for no colour and is refused.
   if (color == ColorF(-1.0f, -1.0f, -1.0f, 1.0f))
   {
      Con::warnPrintf("GuiListBoxCtrl::insertItem - cannot add NULL color");
      return -1;
   }
   const S32 at = insertItem(index, text, itemData);
   // The plain insert may have refused the text; then there is no item to colour.
   if (at != -1)
   {
      mItems[size_t(at)]->color = color;
      mItems[size_t(at)]->hasColor = true;
   }
   return at;
}

// The second text decides by its number of words: none adds a plain item, three such as "1 0 0"
// give a colour, and one such as "1234" becomes itemData. Another count adds nothing and returns
// -1.
S32 GuiListBoxCtrl::addItem(const char* text, const char* colorText)
{
   if (!colorText || !*colorText)
      return insertItem(itemCount(), text, 0);
   const std::vector<String> parts = words(colorText);
   if (parts.size() == 3)
   {
      const ColorF color(F32(std::atof(parts[0].chars())), F32(std::atof(parts[1].chars())),
                         F32(std::atof(parts[2].chars())));
      return insertItem(itemCount(), text, color, 0);
   }
   if (parts.size() == 1)
      return insertItem(itemCount(), text, U64(std::strtoll(parts[0].chars(), nullptr, 10)));
   Con::warnPrintf("GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!");
   return -1;
}

// Removes the pointer only. It leaves item->selected set and raises no callback, so the caller has
// to free the item or clear the flag.
void GuiListBoxCtrl::takeOutOfSelection(ListBoxItem* item)
{
   auto at = std::find(mSelectedItems.begin(), mSelectedItems.end(), item);
   if (at == mSelectedItems.end())
      return;
   // The last entry takes the removed one's place.
   *at = mSelectedItems.back();
   mSelectedItems.pop_back();
}

void GuiListBoxCtrl::deleteItem(S32 index)
{
   if (!validIndex(index))
   {
      Con::warnPrintf("GuiListBoxCtrl::deleteItem - index out of range!");
      return;
   }
   ListBoxItem* item = mItems[size_t(index)].get();
   // Both raw pointers have to go before the erase, which frees the item. No onUnSelect is raised
   // for it.
   if (item->selected)
      takeOutOfSelection(item);
   if (item == mLastClickItem)
      mLastClickItem = nullptr;
   mItems.erase(mItems.begin() + index);
}

void GuiListBoxCtrl::clearItems()
{
   // Empties the pointers along with both owning lists, filtered items included, and raises no
   // callback.
   mSelectedItems.clear();
   mItems.clear();
   mFilteredItems.clear();
   mLastClickItem = nullptr;
}

// Returns the first match in list order, or -1. Empty text is refused with a warning, even if an
// item has no text.
S32 GuiListBoxCtrl::findItemText(const char* text, bool caseSensitive) const
{
   if (!text || !*text)
   {
      Con::warnPrintf("GuiListBoxCtrl::findItemText - No Text Specified!");
      return -1;
   }
   for (S32 i = 0; i < itemCount(); i++)
   {
      const char* itemText = mItems[size_t(i)]->text;
      if (caseSensitive ? std::strcmp(itemText, text) == 0 : strcasecmp(itemText, text) == 0)
         return i;
   }
   return -1;
}

const char* GuiListBoxCtrl::getItemText(S32 index) const
{
   // An index outside the list gives an empty text, not null, so callers can use the result
   // directly.
   if (!validIndex(index))
   {
      Con::warnPrintf("GuiListBoxCtrl::getItemText - index out of range!");
      return "";
   }
   return mItems[size_t(index)]->text;
}

void GuiListBoxCtrl::setItemText(S32 index, const char* text)
{
   if (!text)
   {
      Con::warnPrintf("GuiListBoxCtrl::setItemText - Invalid Text Specified!");
      return;
   }
   if (!validIndex(index))
   {
      // The getter's message, as scripts have always seen it.
      Con::warnPrintf("GuiListBoxCtrl::getItemText - index out of range!");
      return;
   }
   mItems[size_t(index)]->text = internText(text);
}

// Hides the first item with exactly this text by moving it to mFilteredItems. Ownership moves but
// the address stays, so mLastClickItem may still point at it. doMirror looks in that list too and
// does not add the object again.
void GuiListBoxCtrl::addFilteredItem(const char* text)
{
   for (ListBoxItem* selected : mSelectedItems)
      if (std::strcmp(selected->text, text) == 0)
      {
         takeOutOfSelection(selected);
         // The call above changed the vector this loop walks, so the loop has to end here.
         break;
      }
   for (size_t i = 0; i < mItems.size(); i++)
      if (std::strcmp(mItems[i]->text, text) == 0)
      {
         mItems[i]->selected = false;
         // The move leaves a null pointer in mItems until the erase on the next line; nothing may
         // walk the items in between.
         mFilteredItems.insert(mFilteredItems.begin(), std::move(mItems[i]));
         mItems.erase(mItems.begin() + S32(i));
         return;
      }
}

// Brings the item back at the front and not at its old place: with A, B, C, filtering C and
// restoring it gives C, A, B. It comes back unselected, since filtering cleared the flag.
void GuiListBoxCtrl::removeFilteredItem(const char* text)
{
   for (size_t i = 0; i < mFilteredItems.size(); i++)
      if (std::strcmp(mFilteredItems[i]->text, text) == 0)
      {
         mItems.insert(mItems.begin(), std::move(mFilteredItems[i]));
         mFilteredItems.erase(mFilteredItems.begin() + S32(i));
         return;
      }
}

// --- selection -------------------------------------------------------------------------------------------

void GuiListBoxCtrl::dropSelectionSilently()
{
   // The flags are cleared while the list still names the items. A selected flag and an entry in
   // mSelectedItems belong together, and getSelectedItem relies on both.
   for (ListBoxItem* item : mSelectedItems)
      item->selected = false;
   mSelectedItems.clear();
}

// Selects an item and raises onSelect; selecting one that is already selected raises nothing. In
// single mode the old selection goes first, with onClearSelection. The caller passes the item's
// current index, which is only reported to the callback.
void GuiListBoxCtrl::addSelection(ListBoxItem* item, S32 index)
{
   if (mAllowMultipleSelections)
   {
      if (item->selected)
         return;
   }
   else if (!mSelectedItems.empty())
   {
      if (mSelectedItems.front() == item)
         return;
      dropSelectionSilently();
      // Noted before the callback, since the item may not be readable afterwards.
      const U32 serial = item->serial;
      SimObjectHold hold(this);
      raiseClearSelection();
      // The callback may have freed the item or the list.
      if (isDeleted() || !(item = findSerial(serial)))
         return;
   }
   item->selected = true;
   // New entries go to the front, so front() is the latest selection; single mode compares against
   // it above.
   mSelectedItems.insert(mSelectedItems.begin(), item);
   // The last step on purpose: the callback may delete the item or the list, and nothing is
   // touched after it. Callers that go on have to check for themselves.
   raiseSelect(indexText(index).chars(), String(item->text).chars());
}

// Does nothing for an item that is not selected. Otherwise the entry and the flag are gone before
// onUnSelect runs, so the callback already sees the new state.
void GuiListBoxCtrl::removeSelection(ListBoxItem* item, S32 index)
{
   auto at = std::find(mSelectedItems.begin(), mSelectedItems.end(), item);
   if (at == mSelectedItems.end())
      return;
   mSelectedItems.erase(at);
   item->selected = false;
   raiseUnSelect(indexText(index).chars(), String(item->text).chars());
}

void GuiListBoxCtrl::clearSelection()
{
   // An empty selection raises no onClearSelection.
   if (mSelectedItems.empty())
      return;
   dropSelectionSilently();
   raiseClearSelection();
}

// An index of -1 clears without a callback, unlike clearSelection. Another index goes through
// addSelection and raises its callbacks.
void GuiListBoxCtrl::setCurSel(S32 index)
{
   if (index == -1)
   {
      dropSelectionSilently();
      return;
   }
   if (!validIndex(index))
   {
      Con::warnPrintf("GuiListBoxCtrl::setCurSel - index out of range!");
      return;
   }
   addSelection(mItems[size_t(index)].get(), index);
}

void GuiListBoxCtrl::setCurSelRange(S32 start, S32 stop)
{
   if (mItems.empty())
      return;
   const S32 last = itemCount() - 1;
   // The ends may come in either order and lie outside the list: with ten items, 7 and 3 select 3
   // to 7, and a stop of 999999 means 9.
   start = std::clamp(start, 0, last);
   stop = std::clamp(stop, 0, last);
   SimObjectHold hold(this);
   // The count is read again at each step: a callback may delete items.
   for (S32 i = std::min(start, stop); i <= std::max(start, stop) && i < itemCount(); i++)
   {
      // With multiple selection off, each step replaces the one before, so the highest index of
      // the range is left selected.
      addSelection(mItems[size_t(i)].get(), i);
      if (isDeleted())
         return;
   }
}

// Gives the lowest selected index, which need not be the item selected last.
S32 GuiListBoxCtrl::getSelectedItem() const
{
   if (mSelectedItems.empty())
      return -1;
   for (S32 i = 0; i < itemCount(); i++)
      if (mItems[size_t(i)]->selected)
         return i;
   return -1;
}

// Gives "-1" for none, "4" for one, and for several the indexes in list order with a space after
// each, as in "1 3 6 ".
String GuiListBoxCtrl::getSelectedItems() const
{
   if (mSelectedItems.empty())
      return "-1";
   if (mSelectedItems.size() == 1)
      return indexText(indexOf(mSelectedItems.front()));
   String text;
   for (S32 i = 0; i < itemCount(); i++)
      if (mItems[size_t(i)]->selected)
         text += String::formatted("%d ", i);
   return text;
}

// --- size and mirroring ----------------------------------------------------------------------------------

void GuiListBoxCtrl::updateSize()
{
   // Without a font there is nothing to measure, and the old size stays.
   GFont* font = mProfile ? mProfile->font() : nullptr;
   if (!font)
      return;
   S32 width = 1;
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   // Fitting applies only directly inside a scroll control; with another parent the widest text
   // decides.
   if (mFitParentWidth && scroll)
      width = scroll->contentSize().x;
   else
   {
      for (const auto& item : mItems)
         width = std::max(width, S32(font->textWidth(item->text)));
      width += 6;
   }
   // With a widest text of 80, a font height of 14 and three items, the width is 86, a row is 16
   // and the control is 48 high. hitItem and onRender divide the list by the same row height.
   mItemSize.set(width, S32(font->getHeight()) + 2);
   setExtent(Point2I(width, mItemSize.y * itemCount()));
}

// Without a snippet this is the object's own name, otherwise what the snippet returns. The snippet
// can run any script, so callers have to check the list and the item afterwards.
String GuiListBoxCtrl::displayName(SimObject* object)
{
   String name;
   if (mMakeNameCallback.hasNoChars())
      name = object->getName() ? object->getName() : "";
   else
   {
      // A copy: the snippet may change the field while it runs.
      const String snippet = mMakeNameCallback;
      // Set before the evaluation, as the snippet reads the object from this variable.
      Con::writeVariable("$ThisObject", object->getIdString());
      name = evaluateWithThisControl(snippet.chars());
   }
   return name.hasNoChars() ? String("(no name)") : name;
}

// Works in four steps: collect the member ids, ask which are shown, drop or rename the items there
// are, then append the objects still missing. It runs on every render, so its callbacks and
// snippets do too.
void GuiListBoxCtrl::doMirror()
{
   SimSet* set = dynamic_cast<SimSet*>(Sim::lookupObject(mMirrorSet.chars()));
   // A name that leads to no set leaves the items as they are, so a plain list is not touched.
   if (!set)
      return;
   SimObjectHold hold(this);
   // Ids, not pointers: the scripts called below may delete members, the set or this list.
   std::vector<SimObjectId> members;
   members.reserve(set->size());
   for (U32 i = 0; i < set->size(); i++)
      members.push_back(set->at(i)->getId());

   std::vector<SimObjectId> shown;
   // Without anyone to ask, every member is shown. Asking anyway would give no for each of them
   // and empty the list.
   if (cbGuiListBoxCtrl_isObjectMirrored || hasMethod("isObjectMirrored"))
   {
      for (SimObjectId id : members)
      {
         const bool mirrored = raiseIsObjectMirrored(String::formatted("%u", id).chars());
         if (isDeleted())
            return;
         if (mirrored)
            shown.push_back(id);
      }
   }
   else
      shown = members;
   auto isShown = [&](U64 id) { return std::find(shown.begin(), shown.end(), id) != shown.end(); };
   // itemData has 64 bits and an object id 32. Without the test, 0x100000005 would be cut to 5 and
   // find an unrelated object.
   auto objectOf = [](U64 id) { return id > 0xFFFFFFFFull ? nullptr : Sim::objectById(SimObjectId(id)); };

   for (S32 i = 0; i < itemCount();)
   {
      ListBoxItem* item = mItems[size_t(i)].get();
      SimObject* object = objectOf(item->itemData);
      if (!object || !isShown(item->itemData))
      {
         // The next item moves into slot i, so i is not advanced.
         deleteItem(i);
         continue;
      }
      const U32 serial = item->serial;
      const String name = displayName(object);
      if (isDeleted())
         return;
      item = findSerial(serial);
      // The snippet removed or filtered this item; slot i may now hold another one and is looked
      // at again.
      if (!item)
         continue;
      item->text = internText(name.chars());
      // Continues after the item's present place, since the snippet may have inserted or deleted
      // items before it.
      i = indexOf(item) + 1;
   }

   auto holds = [](const std::vector<std::unique_ptr<ListBoxItem>>& list, U64 id)
   { return std::any_of(list.begin(), list.end(), [&](const auto& item) { return item->itemData == id; }); };
   for (SimObjectId id : shown)
   {
      // Filtered items count as present, or each render would bring them back. An id already added
      // in this loop is skipped as well.
      if (holds(mFilteredItems, id) || holds(mItems, id))
         continue;
      // Looked up only now, because an earlier snippet may have deleted the object.
      SimObject* object = Sim::objectById(id);
      if (!object)
         continue;
      const String name = displayName(object);
      if (isDeleted())
         return;
      insertItem(itemCount(), name.chars(), id);
   }
}

// --- input -----------------------------------------------------------------------------------------------

S32 GuiListBoxCtrl::hitItem(const Point2I& canvasPoint) const
{
   // Only the height decides; x is not tested. With rows of 16, a local y of 35 is row 2, and a
   // point below the last row gives -1.
   const Point2I local = toLocalPoint(canvasPoint);
   // The row height is 0 until updateSize has found a font, and dividing by it has to be avoided.
   if (local.y < 0 || mItemSize.y <= 0)
      return -1;
   const S32 index = S32(std::floor(F32(local.y) / F32(mItemSize.y)));
   return index < itemCount() ? index : -1;
}

// Ends a click in multiple selection mode. A double click needs the same item as the last click,
// so the comparison comes before mLastClickItem is replaced.
void GuiListBoxCtrl::finishClick(U32 serial, S32 clickCount)
{
   ListBoxItem* clicked = findSerial(serial);
   if (clicked == mLastClickItem && clickCount == 2)
   {
      raiseDoubleClick();
      if (!clickedItemLives(serial))
         return;
      // Found again because the callback may have changed the items.
      clicked = findSerial(serial);
   }
   mLastClickItem = clicked;
}

void GuiListBoxCtrl::onMouseDown(const GuiInputEvent& event)
{
   const S32 index = hitItem(event.mousePoint);
   if (index == -1)
      return;
   SimObjectHold hold(this);
   // From here on the item is known by its serial; the two lambdas look it up anew at each use, as
   // callbacks may move or free it.
   const U32 serial = mItems[size_t(index)]->serial;
   const S32 clicks = event.mouseClickCount;
   auto clicked = [&] { return findSerial(serial); };
   auto clickedIndex = [&] { return indexOf(clicked()); };

   if (!mAllowMultipleSelections)
   {
      // Read before anything changes: a double click counts only if the row was already selected
      // before this press.
      const S32 selected = getSelectedItem();
      if (selected != index && selected != -1)
      {
         // Clearing here raises onClearSelection once; addSelection then finds the selection empty
         // and does not raise it again.
         clearSelection();
         if (!clickedItemLives(serial))
            return;
      }
      addSelection(clicked(), clickedIndex());
      if (!clickedItemLives(serial))
         return;
      if (selected == index && clicks == 2)
      {
         raiseDoubleClick();
         if (!clickedItemLives(serial))
            return;
      }
      mLastClickItem = clicked();
      // The command runs for a third click as well, while onDoubleClick is raised only for the
      // second.
      if (selected == index && clicks > 1)
         runAltCommand();
      return;
   }

   if (event.modifier & SI_CTRL)
   {
      // Control toggles a single row. Taking a row out returns early, so mLastClickItem stays the
      // start for the next shift click.
      if (clicked()->selected)
      {
         removeSelection(clicked(), index);
         return;
      }
      addSelection(clicked(), index);
   }
   else if ((event.modifier & SI_SHIFT) && mLastClickItem)
      setCurSelRange(indexOf(mLastClickItem), index);
   else if (event.modifier & SI_SHIFT)
      addSelection(clicked(), index);
   else
   {
      if (getSelectedItem() != index)
      {
         clearSelection();
         if (!clickedItemLives(serial))
            return;
      }
      // The index is computed again, since onClearSelection may have shifted the rows.
      addSelection(clicked(), clickedIndex());
   }
   if (clickedItemLives(serial))
      finishClick(serial, clicks);
}

void GuiListBoxCtrl::onMouseUp(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   const S32 index = hitItem(event.mousePoint);
   if (index != -1)
   {
      // Raised only over an item, whereas the control's command below also runs for a release on
      // empty space.
      raiseMouseUp(indexText(index).chars(), indexText(event.mouseClickCount).chars());
      if (isDeleted())
         return;
   }
   runCommand();
}

void GuiListBoxCtrl::onMouseDragged(const GuiInputEvent&)
{
   raiseMouseDragged();
}

bool GuiListBoxCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (event.keyCode == KEY_DELETE)
   {
      // The list deletes nothing itself; that is left to the callback. The key counts as handled
      // either way.
      raiseDeleteKey();
      return true;
   }
   return Parent::onKeyDown(event);
}

bool GuiListBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Comes after the parent's wake, as measuring needs the profile's font.
   updateSize();
   return true;
}

void GuiListBoxCtrl::onParentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   Parent::onParentResized(oldParentRect, newParentRect);
   // With mFitParentWidth the row width depends on the scroll parent, so it is worked out again.
   updateSize();
}

// --- drawing ---------------------------------------------------------------------------------------------

bool GuiListBoxCtrl::renderItemTooltip(const Point2I& hoverPoint, const Point2I& cursorPoint,
                                       const char* text)
{
   // Over a row the item's own tooltip replaces the given text, even when it is empty; elsewhere
   // the given text is shown.
   const S32 index = hitItem(hoverPoint);
   if (index != -1)
      text = mItems[size_t(index)]->tooltip.chars();
   return renderTooltip(hoverPoint, cursorPoint, text);
}

void GuiListBoxCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   if (!mProfile)
      return;
   SimObjectHold hold(this);
   // Runs before anything is drawn, because its scripts may change the items or delete the list.
   doMirror();
   if (isDeleted())
      return;
   GFXDrawUtil* draw = drawUtil();
   GFXDevice* device = GFXDevice::get();
   if (!draw || !device)
      return;
   for (S32 i = 0; i < itemCount(); i++)
   {
      // Rows above the update rectangle are skipped, and the first one below it ends the loop.
      // With rows of 16, an offset of -40 and a rectangle from 0 to 100, rows 2 to 8 are drawn.
      if ((i + 1) * mItemSize.y + offset.y < updateRect.point.y)
         continue;
      if (i * mItemSize.y + offset.y >= updateRect.point.y + updateRect.extent.y)
         break;
      ListBoxItem* item = mItems[size_t(i)].get();
      const S32 rowY = offset.y + i * mItemSize.y;
      S32 bulletShift = 0;
      if (mColorBullet && item->hasColor)
      {
         const Point2I at(offset.x + 1 + mProfile->mTextOffset.x, rowY + 6);
         // A square of 5 inside an outline of 7; the shift of 9 keeps the text clear of both.
         draw->drawFilledRect(RectI(at, Point2I(5, 5)), mColorToBytes(item->color));
         draw->drawRectOutline(RectI(at.x - 1, at.y - 1, 7, 7), ColorI(0, 0, 0, 255));
         bulletShift = 9;
      }
      renderItem(RectI(offset.x + mProfile->mTextOffset.x + bulletShift, rowY, mItemSize.x, mItemSize.y),
                 item);
   }
   device->applyClipRect(updateRect);
}

// Relies on onRender having checked mProfile.
void GuiListBoxCtrl::renderItem(const RectI& rect, ListBoxItem* item)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw)
      return;
   // The fill comes first, or it would cover the text.
   if (item->selected)
      draw->drawFilledRect(rect, mProfile->mFillColorSEL);
   // An item's own colour replaces the profile's font colour, whether or not bullets are on.
   draw->setModulationColor(item->hasColor ? mColorToBytes(item->color) : mProfile->fontColor());
   drawAlignedText(Point2I(rect.point.x + 2, rect.point.y), rect.extent, item->text, false);
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiListBoxCtrl, addFilteredItem, void, ( const char* newItem ), , 3, 3,
   "virtual void addFilteredItem(const char* newItem)")
{
   // Empty text is ignored, so an item without text cannot be filtered from script.
   if (*newItem)
      object->addFilteredItem(newItem);
}

DefineSimMethod(GuiListBoxCtrl, addItem, S32, ( const char* newItem, const char* color ), ( "" ), 3, 4,
   "virtual S32 addItem(const char* newItem, const char* color)")
{
   // The colour defaults to an empty text, which adds a plain item.
   return object->addItem(newItem, color);
}

DefineSimMethod(GuiListBoxCtrl, clearItemColor, void, ( S32 index ), , 3, 3, "virtual void clearItemColor(S32 index)")
{
   // Only the flag is cleared; the stored colour stays but is no longer used for drawing.
   if (GuiListBoxCtrl::ListBoxItem* item = object->item(index))
      item->hasColor = false;
   else
      Con::warnPrintf("GuiListBoxCtrl::setItemColor - invalid index");
}

DefineSimMethod(GuiListBoxCtrl, clearItems, void, (), , 2, 2, "virtual void clearItems()")
{
   object->clearItems();
}

DefineSimMethod(GuiListBoxCtrl, clearSelection, void, (), , 2, 2, "virtual void clearSelection()")
{
   object->clearSelection();
}

DefineSimMethod(GuiListBoxCtrl, deleteItem, void, ( S32 itemIndex ), , 3, 3, "virtual void deleteItem(S32 itemIndex)")
{
   object->deleteItem(itemIndex);
}

DefineSimMethod(GuiListBoxCtrl, doMirror, void, (), , 2, 2, "virtual void doMirror()")
{
   object->doMirror();
}

DefineSimMethod(GuiListBoxCtrl, findItemText, S32, ( const char* findText, bool bCaseSensitive ), ( false ), 3, 4,
   "virtual S32 findItemText(const char* findText, bool bCaseSensitive)")
{
   return object->findItemText(findText, bCaseSensitive);
}

DefineSimMethod(GuiListBoxCtrl, getItemCount, S32, (), , 2, 2, "virtual S32 getItemCount()")
{
   return object->itemCount();
}

DefineSimMethod(GuiListBoxCtrl, getItemObject, const char*, ( S32 index ), , 3, 3,
   "virtual const char* getItemObject(S32 index)")
{
   GuiListBoxCtrl::ListBoxItem* item = object->item(index);
   if (!item)
   {
      Con::warnPrintf("GuiListBoxCtrl::getItemObject - index out of range!");
      return "";
   }
   // The same limit as in doMirror: data above 32 bits cannot be an object id. Data that names no
   // live object gives an empty text.
   SimObject* target = item->itemData > 0xFFFFFFFFull ? nullptr : Sim::objectById(SimObjectId(item->itemData));
   return target ? Con::cstringToReturnBuffer(target->getIdString()) : "";
}

DefineSimMethod(GuiListBoxCtrl, getItemText, const char*, ( S32 index ), , 3, 3,
   "virtual const char* getItemText(S32 index)")
{
   return object->getItemText(index);
}

DefineSimMethod(GuiListBoxCtrl, getLastClickItem, S32, (), , 2, 2, "virtual S32 getLastClickItem()")
{
   return object->lastClickIndex();
}

DefineSimMethod(GuiListBoxCtrl, getSelCount, S32, (), , 2, 2, "virtual S32 getSelCount()")
{
   return object->selectionCount();
}

DefineSimMethod(GuiListBoxCtrl, getSelectedItem, S32, (), , 2, 2, "virtual S32 getSelectedItem()")
{
   return object->getSelectedItem();
}

DefineSimMethod(GuiListBoxCtrl, getSelectedItems, const char*, (), , 2, 2, "virtual const char* getSelectedItems()")
{
   // The list comes back as a temporary String, so its text is copied to the console's return
   // buffer before the String goes.
   return Con::cstringToReturnBuffer(object->getSelectedItems().chars());
}

DefineSimMethod(GuiListBoxCtrl, insertItem, S32, ( const char* text, S32 index ), , 4, 4,
   "virtual void insertItem(const char* text, S32 index)")
{
   // The arguments change places here: scripts give the text first. The item gets 0 as its data.
   return object->insertItem(index, text, 0);
}

DefineSimMethod(GuiListBoxCtrl, removeFilteredItem, void, ( const char* itemName ), , 3, 3,
   "virtual void removeFilteredItem( const char* itemName )")
{
   if (*itemName)
      object->removeFilteredItem(itemName);
}

DefineSimMethod(GuiListBoxCtrl, setCurSel, void, ( S32 indexId ), , 3, 3, "virtual void setCurSel(S32 indexId)")
{
   object->setCurSel(indexId);
}

DefineSimMethod(GuiListBoxCtrl, setCurSelRange, void, ( S32 indexStart, S32 indexStop ), ( 999999 ), 3, 4,
   "virtual void setCurSelRange(S32 indexStart, S32 indexStop)")
{
   // The default stop of 999999 is clamped to the last row, so leaving it out selects from the
   // start index to the end of a shorter list.
   object->setCurSelRange(indexStart, indexStop);
}

DefineSimMethod(GuiListBoxCtrl, setItemColor, void, ( S32 index, ColorF color ), , 4, 4,
   "virtual void setItemColor(S32 index, ColorF color)")
{
   GuiListBoxCtrl::ListBoxItem* item = object->item(index);
   if (!item)
   {
      Con::warnPrintf("GuiListBoxCtrl::setItemColor - invalid index");
      return;
   }
   item->color = color;
   item->hasColor = true;
}

DefineSimMethod(GuiListBoxCtrl, setItemText, void, ( S32 index, const char* newtext ), , 4, 4,
   "virtual void setItemText(S32 index, const char* newtext)")
{
   object->setItemText(index, newtext);
}

DefineSimMethod(GuiListBoxCtrl, setItemTooltip, void, ( S32 index, const char* text ), , 4, 4,
   "virtual void setItemTooltip(S32 index, const char* text)")
{
   if (GuiListBoxCtrl::ListBoxItem* item = object->item(index))
      item->tooltip = text;
   else
      Con::errorPrintf("GuiListBoxCtrl::setItemTooltip - index '%i' out of range", index);
}

DefineSimMethod(GuiListBoxCtrl, setMultipleSelection, void, ( bool allowMultSelections ), , 3, 3,
   "virtual void setMultipleSelection(bool allowMultSelections)")
{
   object->setMultipleSelection(allowMultSelections);
}

DefineSimMethod(GuiListBoxCtrl, setSelected, void, ( S32 index, bool setSelected ), ( true ), 3, 4,
   "virtual void setSelected(S32 index, bool setSelected)")
{
   GuiListBoxCtrl::ListBoxItem* item = object->item(index);
   // Both ways go through the methods that raise callbacks. Selecting with multiple selection off
   // also clears the previous item.
   if (setSelected)
   {
      if (item)
         object->addSelection(item, index);
      else
         Con::warnPrintf("GuiListBoxCtrl::addSelection- index out of range!");
   }
   else if (item)
      object->removeSelection(item, index);
   else
      Con::warnPrintf("GuiListBoxCtrl::removeSelection - index out of range!");
}
// clang-format on
