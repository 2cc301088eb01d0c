// The tree's script face: building and querying items, the find and filter methods, sorting,
// diagnostics, and the native host's exports.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleConstructor.h"
#include "console/enginePackedRecord.h"
#include "console/simEngineExports.h"
#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "core/strings/unicode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
constexpr U32 kTextToRootLimit = 1023;

/// The label of an item's text for the queries: object items print that they have none.
const char* queryText(const GuiTreeViewCtrl::TreeItem* item)
{
   const char* text = item->getText();
   return text ? text : "";
}
} // namespace

// --- editing items ---------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::editItem(S32 id, const char* text, const char* value)
{
   TreeItem* item = getItem(id);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::editItem: invalid item id: %d!", id);
      return false;
   }
   if (item->isInspectorData())
   {
      Con::errorPrintf("GuiTreeViewCtrl::editItem: item %d is inspector data and may not be modified!", id);
      return false;
   }
   item->setText(text);
   item->setValue(value);
   mFlags |= RebuildPending;
   return true;
}

void GuiTreeViewCtrl::setItemImages(S32 id, S8 normalImage, S8 expandedImage)
{
   TreeItem* item = getItem(id);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::setItemImages() - invalid item id '%i'", id);
      return;
   }
   item->setNormalImage(normalImage);
   item->setExpandedImage(expandedImage);
}

bool GuiTreeViewCtrl::markItem(S32 id, bool mark)
{
   TreeItem* item = getItem(id);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::markItem: invalid item id: %d!", id);
      return false;
   }
   if (mark)
      item->state |= Tagged;
   else
      item->state &= ~U32(Tagged);
   return true;
}

void GuiTreeViewCtrl::removeAllChildren(S32 id)
{
   TreeItem* item = getItem(id);
   if (item && item->firstChild)
      releaseSubtree(item->firstChild, item, true);
}

// --- queries ---------------------------------------------------------------------------------------------

String GuiTreeViewCtrl::getTextToRoot(S32 id, const char* delimiter) const
{
   const TreeItem* item = getItem(id);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::getTextToRoot: invalid start item id!");
      return String();
   }
   if (item->isInspectorData())
   {
      Con::errorPrintf("GuiTreeViewCtrl::getTextToRoot: cannot get text to root of inspector data items");
      return String();
   }
   String result(item->text ? item->text : "");
   for (const TreeItem* ancestor = item->parent; ancestor; ancestor = ancestor->parent)
   {
      result = String::formatted("%s%s%s", queryText(ancestor), delimiter, result.chars());
      // Past the limit only the text nearest the root is kept: cut the tail, on a character boundary.
      const U32 length = U32(std::strlen(result.chars()));
      if (length > kTextToRootLimit)
         result = String(result.chars(), wholeUtf8Prefix(result.chars(), length, kTextToRootLimit));
   }
   return result;
}

S32 GuiTreeViewCtrl::findItemByText(const char* wanted, bool byValue) const
{
   for (const TreeItem* item : mItems)
   {
      if (!item || getItem(item->id) != item)
         continue;
      const char* text = byValue ? item->getValue() : item->getText();
      if (text && std::strcmp(text, wanted) == 0)
         return item->id;
   }
   return 0;
}

S32 GuiTreeViewCtrl::findChildItemByName(S32 parentId, const char* name) const
{
   if (parentId == 0)
   {
      for (const TreeItem* item = mRoot; item; item = item->next)
      {
         const char* text = item->getText();
         if (text && strcasecmp(text, name) == 0)
            return item->id;
      }
      return 0;
   }
   const TreeItem* parent = getItem(parentId);
   if (!parent)
   {
      Con::errorPrintf("GuiTreeViewCtrl.findChildItemByName - invalid parent ID '%i'", parentId);
      return 0;
   }
   const TreeItem* child = parent->findChildByText(name);
   return child ? child->id : 0;
}

bool GuiTreeViewCtrl::isParentItemId(S32 id) const
{
   if (const TreeItem* item = getItem(id))
      return isParentItem(item);
   if (id == 0 && mLiveItemCount > 0)
      return true;
   Con::errorPrintf("GuiTreeViewCtrl::isParentItem - invalid item id '%i'", id);
   return false;
}

// --- sorting ---------------------------------------------------------------------------------------------

void GuiTreeViewCtrl::sortSiblings(TreeItem* parent, bool traverseHierarchy, bool parentsFirst,
                                   bool caseSensitive)
{
   // Lists waiting to be sorted, each by its parent (null for the top level): a loop, not recursion.
   std::vector<TreeItem*> pending{parent};
   std::vector<std::pair<String, TreeItem*>> parents, others;
   auto byLabel =
       [caseSensitive](const std::pair<String, TreeItem*>& a, const std::pair<String, TreeItem*>& b)
   {
      const S32 order = caseSensitive ? naturalCompare(a.first.chars(), b.first.chars())
                                      : naturalCompareNoCase(a.first.chars(), b.first.chars());
      return order < 0;
   };
   while (!pending.empty())
   {
      TreeItem* owner = pending.back();
      pending.pop_back();
      TreeItem*& head = owner ? owner->firstChild : mRoot;
      parents.clear();
      others.clear();
      for (TreeItem* item = head; item; item = item->next)
      {
         char label[1024];
         getDisplayText(item, sizeof(label), label);
         (parentsFirst && isParentItem(item) ? parents : others).emplace_back(String(label), item);
      }
      std::stable_sort(parents.begin(), parents.end(), byLabel);
      std::stable_sort(others.begin(), others.end(), byLabel);
      TreeItem* previous = nullptr;
      head = nullptr;
      for (auto* list : {&parents, &others})
         for (auto& entry : *list)
         {
            TreeItem* item = entry.second;
            item->previous = previous;
            item->next = nullptr;
            if (previous)
               previous->next = item;
            else
               head = item;
            previous = item;
         }
      if (!traverseHierarchy)
         continue;
      // Children in reverse so the stack sorts them in list order (the order does not change the result).
      for (TreeItem* item = previous; item; item = item->previous)
         if (isParentItem(item) || item->firstChild)
            pending.push_back(item);
   }
}

void GuiTreeViewCtrl::sort(S32 parentId, bool traverseHierarchy, bool parentsFirst, bool caseSensitive)
{
   TreeItem* parent = nullptr;
   if (parentId != 0)
   {
      parent = getItem(parentId);
      if (!parent)
      {
         Con::errorPrintf("GuiTreeViewCtrl::sort - no item '%i' in tree", parentId);
         return;
      }
   }
   sortSiblings(parent, traverseHierarchy, parentsFirst, caseSensitive);
}

// --- the native host's record export ---------------------------------------------------------------------

extern "C" KORVEX_EXPORT S32 fnGuiTreeViewCtrl_insertItem(GuiTreeViewCtrl* object, const void* record)
{
   if (!EngineAPI::checkInitialized("GuiTreeViewCtrl::insertItem"))
      return 0;
   if (!object || !record)
      return 0;
   using EngineAPI::readPackedField;
   const S32 parentId = readPackedField<S32>(record, 0);
   const String text = EngineAPI::makeStringFromUTF16PackedField(record, 4);
   const String value = EngineAPI::makeStringFromUTF16PackedField(record, 12);
   const String icon = EngineAPI::makeStringFromUTF16FourthPackedField(record);
   const S32 normalImage = readPackedField<S32>(record, 28);
   const S32 expandedImage = readPackedField<S32>(record, 32);
   return object->insertItem(parentId, text.chars(), value.chars(), icon.chars(), S16(normalImage),
                             S16(expandedImage));
}

// --- console methods -------------------------------------------------------------------------------------

// clang-format off
DefineSimConsoleMethod(GuiTreeViewCtrl, insertItem, S32,
   ( S32 parentId, const char* text, const char* value, const char* icon, S32 normalImage, S32 expandedImage ),
   ( "", "", 0, 0 ), 4, 8,
   "virtual S32 insertItem( S32 parentId, const char* text, const char* value, const char* icon, S32 normalImage, S32 expandedImage )")
{
   return object->insertItem(parentId, text, value, icon, S16(normalImage), S16(expandedImage));
}

DefineSimConsoleMethod(GuiTreeViewCtrl, removeItem, bool, ( S32 itemId ), , 3, 3, "(int itemId)")
{
   return object->removeItem(itemId, true);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, removeAllChildren, void, ( S32 itemId ), , 3, 3, "removeAllChildren(itemId)")
{
   object->removeAllChildren(itemId);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, clear, void, (), , 2, 2, "() - empty tree")
{
   object->clear();
}

DefineSimConsoleMethod(GuiTreeViewCtrl, editItem, bool, ( S32 itemId, const char* newText, const char* newValue ), , 5, 5,
   "(TreeItemId item, string newText, string newValue)")
{
   return object->editItem(itemId, newText, newValue);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, setItemImages, void, ( S32 itemId, S8 normalImage, S8 expandedImage ), , 5, 5,
   "Sets the normal and expanded images to show for the given item.")
{
   object->setItemImages(itemId, normalImage, expandedImage);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, setItemTooltip, void, ( S32 itemId, const char* tooltip ), , 4, 4,
   "Set the tooltip to show for the given item.")
{
   object->setItemTooltip(itemId, tooltip);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, markItem, bool, ( S32 itemId, bool mark ), ( true ), 3, 4, "")
{
   return object->markItem(itemId, mark);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, buildIconTable, bool, ( const char* icons ), , 3, 3,
   "(builds an icon table)")
{
   return object->buildIconTable(icons);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, buildVisibleTree, void, ( bool forceFullUpdate ), ( false ), 2, 3,
   "Build the visible tree")
{
   object->buildVisibleTree(forceFullUpdate);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, expandItem, bool, ( S32 itemId, bool expand ), ( true ), 3, 4,
   "(TreeItemId item, bool expand=true)")
{
   return object->setItemExpanded(itemId, expand);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, scrollVisible, void, ( S32 itemId ), , 3, 3, "(TreeItemId item)")
{
   if (GuiTreeViewCtrl::TreeItem* item = object->getItem(itemId))
      object->scrollVisible(item);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, sort, void,
   ( S32 parent, bool traverseHierarchy, bool parentsFirst, bool caseSensitive ), ( 0, false, false, true ), 2, 6, "")
{
   object->sort(parent, traverseHierarchy, parentsFirst, caseSensitive);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, getItemCount, S32, (), , 2, 2, "")
{
   return object->getItemCount();
}

DefineSimConsoleMethod(GuiTreeViewCtrl, getFirstRootItem, S32, (), , 2, 2, "Get id for root item.")
{
   return object->firstRootItem() ? object->firstRootItem()->id : 0;
}

DefineSimConsoleMethod(GuiTreeViewCtrl, getChild, S32, ( S32 itemId ), , 3, 3, "(TreeItemId item)")
{
   const GuiTreeViewCtrl::TreeItem* item = object->getItem(itemId);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::getChild: invalid item id!");
      return 0;
   }
   return item->firstChild ? item->firstChild->id : 0;
}

DefineSimConsoleMethod(GuiTreeViewCtrl, getParent, S32, ( S32 itemId ), , 3, 3, "(TreeItemId item)")
{
   return object->getParentId(itemId);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, getNextSibling, S32, ( S32 itemId ), , 3, 3, "(TreeItemId item)")
{
   const GuiTreeViewCtrl::TreeItem* item = object->getItem(itemId);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::getNextSibling: invalid item id!");
      return 0;
   }
   return item->next ? item->next->id : 0;
}

DefineSimConsoleMethod(GuiTreeViewCtrl, getPrevSibling, S32, ( S32 itemId ), , 3, 3, "(TreeItemId item)")
{
   const GuiTreeViewCtrl::TreeItem* item = object->getItem(itemId);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::getPrevSibling: invalid item id!");
      return 0;
   }
   return item->previous ? item->previous->id : 0;
}

DefineSimConsoleMethod(GuiTreeViewCtrl, getItemText, const char*, ( S32 itemId ), , 3, 3, "")
{
   const GuiTreeViewCtrl::TreeItem* item = object->getItem(itemId);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::getItemText: invalid item id!");
      return "";
   }
   const char* text = item->getText();
   return text ? text : "";
}

DefineSimConsoleMethod(GuiTreeViewCtrl, getItemValue, const char*, ( S32 itemId ), , 3, 3, "")
{
   const GuiTreeViewCtrl::TreeItem* item = object->getItem(itemId);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::getItemValue: invalid item id!");
      return "";
   }
   return Con::cstringToReturnBuffer(item->valueForScript());
}

DefineSimConsoleMethod(GuiTreeViewCtrl, isParentItem, bool, ( S32 itemId ), , 3, 3, "")
{
   return object->isParentItemId(itemId);
}

DefineSimMethod(GuiTreeViewCtrl, findItemByName, S32, ( const char* text ), , 3, 3,
   "virtual S32 findItemByName( const char* text )")
{
   return object->findItemByText(text, false);
}

DefineSimMethod(GuiTreeViewCtrl, findItemByValue, S32, ( const char* value ), , 3, 3,
   "virtual S32 findItemByValue( const char* value )")
{
   return object->findItemByText(value, true);
}

DefineSimMethod(GuiTreeViewCtrl, findChildItemByName, S32, ( S32 parentId, const char* childName ), , 4, 4,
   "virtual S32 findChildItemByName( S32 parentId, const char* childName )")
{
   return object->findChildItemByName(parentId, childName);
}

DefineSimMethod(GuiTreeViewCtrl, setFilterText, void, ( const char* pattern ), , 3, 3,
   "virtual void setFilterText( const char* pattern )")
{
   object->setFilterText(pattern);
}

DefineSimMethod(GuiTreeViewCtrl, getFilterText, const char*, (), , 2, 2, "virtual const char* getFilterText()")
{
   return Con::cstringToReturnBuffer(object->filterText().chars());
}

DefineSimMethod(GuiTreeViewCtrl, clearFilterText, void, (), , 2, 2, "virtual void clearFilterText()")
{
   object->setFilterText("");
}

DefineSimConsoleMethod(GuiTreeViewCtrl, setDebug, void, ( bool value ), ( true ), 2, 3,
   "( bool value=true ) Enable/disable debug output.")
{
   object->setDebug(value);
}
// clang-format on

ConsoleMethod(GuiTreeViewCtrl, getTextToRoot, const char*, 3, 4,
              "(TreeItemId item, Delimiter=none) gets the text from the current node to the root")
{
   if (argc < 4)
   {
      Con::warnPrintf("GuiTreeViewCtrl::getTextToRoot - Invalid number of arguments!");
      return "";
   }
   return gInternTable->intern(object->getTextToRoot(std::atoi(argv[2]), argv[3]).chars(), true);
}

// --- callback slots of a native host ---------------------------------------------------------------------

// Each callback has a slot cbGuiTreeViewCtrl_<name>: when a host sets it, the host's function runs in
// place of the script method. Arguments travel as the texts scripts receive.
// clang-format off
typedef void (*GuiTreeViewHost0)(GuiTreeViewCtrl* control);
typedef void (*GuiTreeViewHost1)(GuiTreeViewCtrl* control, const char* a);
typedef void (*GuiTreeViewHost2)(GuiTreeViewCtrl* control, const char* a, const char* b);
typedef void (*GuiTreeViewHost3)(GuiTreeViewCtrl* control, const char* a, const char* b, const char* c);
typedef bool (*GuiTreeViewAskHost1)(GuiTreeViewCtrl* control, const char* a);
typedef bool (*GuiTreeViewAskHost2)(GuiTreeViewCtrl* control, const char* a, const char* b);

DefineSimCallbackSlotReturning(GuiTreeViewCtrl, canRenameObject, bool, GuiTreeViewAskHost1, ( const char* object ),
   "Asked before a press starts renaming an object; true cancels the rename.");
DefineSimCallbackSlotReturning(GuiTreeViewCtrl, handleRenameObject, bool, GuiTreeViewAskHost2, ( const char* newName, const char* object ),
   "Asked with the new name of a renamed object; true means the name was handled.");
DefineSimCallbackSlotReturning(GuiTreeViewCtrl, isValidDragTarget, bool, GuiTreeViewAskHost2, ( const char* id, const char* value ),
   "Asked whether items may be dropped onto the item.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onAddGroupSelected, GuiTreeViewHost1, ( const char* group ),
   "Called when Alt and a press select a group.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onAddMultipleSelectionBegin, GuiTreeViewHost0, (),
   "Called before a range of items is selected.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onAddMultipleSelectionEnd, GuiTreeViewHost0, (),
   "Called after a range of items is selected.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onAddSelection, GuiTreeViewHost2, ( const char* itemOrObjectId, const char* isLastSelection ),
   "Called when an item joins the selection.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onBeginReparenting, GuiTreeViewHost0, (),
   "Called before dropped items move.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onClearSelection, GuiTreeViewHost0, (),
   "Called when the selection is cleared.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onDefineIcons, GuiTreeViewHost0, (),
   "Called when the tree wants its icon table.");
DefineSimCallbackSlotReturning(GuiTreeViewCtrl, onDeleteObject, bool, GuiTreeViewAskHost1, ( const char* object ),
   "Asked before an object is deleted; true means the deletion was handled.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onDeleteSelection, GuiTreeViewHost0, (),
   "Called before the selection is deleted.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onDragDropped, GuiTreeViewHost0, (),
   "Called after a drop.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onEndReparenting, GuiTreeViewHost0, (),
   "Called after dropped items moved.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onInspect, GuiTreeViewHost1, ( const char* itemOrObjectId ),
   "Called when a leaf is selected.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onKeyDown, GuiTreeViewHost2, ( const char* modifier, const char* keyCode ),
   "Called for keys the tree does not use itself.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onMouseDragged, GuiTreeViewHost0, (),
   "Called for drag events after a press on a selected item.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onMouseUp, GuiTreeViewHost2, ( const char* hitItemId, const char* mouseClickCount ),
   "Called when the left button is released.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onObjectDeleteCompleted, GuiTreeViewHost0, (),
   "Called after the selection was deleted.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onRemoveSelection, GuiTreeViewHost1, ( const char* itemOrObjectId ),
   "Called when an item leaves the selection.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onReparent, GuiTreeViewHost3, ( const char* itemOrObjectId, const char* oldParentItemOrObjectId, const char* newParentItemOrObjectId ),
   "Called for each item a drop moves.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onRightMouseDown, GuiTreeViewHost3, ( const char* itemId, const char* mousePos, const char* object ),
   "Called when the right button is pressed on an item.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onRightMouseUp, GuiTreeViewHost3, ( const char* itemId, const char* mousePos, const char* object ),
   "Called when the right button is released on an item.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onSelect, GuiTreeViewHost1, ( const char* itemOrObjectId ),
   "Called when an item is selected.");
DefineSimCallbackSlot(GuiTreeViewCtrl, onUnselect, GuiTreeViewHost1, ( const char* itemOrObjectId ),
   "Called when an item is unselected.");
// clang-format on

namespace
{
struct HostSlot
{
   const char* name;
   bool (*isSet)();
   /// Calls the host; the answer of a callback that asks, else false.
   bool (*call)(GuiTreeViewCtrl* tree, const char* a, const char* b, const char* c);
};

// clang-format off
#define TREE_SLOT(name, callExpression)                                                                      \
   HostSlot{#name, [] { return cbGuiTreeViewCtrl_##name != nullptr; },                                        \
            [](GuiTreeViewCtrl* tree, const char* a, const char* b, const char* c) -> bool {                  \
               (void)a, (void)b, (void)c;                                                                     \
               auto slot = cbGuiTreeViewCtrl_##name;                                                          \
               return callExpression;                                                                         \
            }}
// clang-format on
#define TREE_SLOT0(name) TREE_SLOT(name, (slot(tree), false))
#define TREE_SLOT1(name) TREE_SLOT(name, (slot(tree, a), false))
#define TREE_SLOT2(name) TREE_SLOT(name, (slot(tree, a, b), false))
#define TREE_SLOT3(name) TREE_SLOT(name, (slot(tree, a, b, c), false))
#define TREE_ASK1(name) TREE_SLOT(name, slot(tree, a))
#define TREE_ASK2(name) TREE_SLOT(name, slot(tree, a, b))

const HostSlot kHostSlots[] = {
    TREE_ASK1(canRenameObject),
    TREE_ASK2(handleRenameObject),
    TREE_ASK2(isValidDragTarget),
    TREE_SLOT1(onAddGroupSelected),
    TREE_SLOT0(onAddMultipleSelectionBegin),
    TREE_SLOT0(onAddMultipleSelectionEnd),
    TREE_SLOT2(onAddSelection),
    TREE_SLOT0(onBeginReparenting),
    TREE_SLOT0(onClearSelection),
    TREE_SLOT0(onDefineIcons),
    TREE_ASK1(onDeleteObject),
    TREE_SLOT0(onDeleteSelection),
    TREE_SLOT0(onDragDropped),
    TREE_SLOT0(onEndReparenting),
    TREE_SLOT1(onInspect),
    TREE_SLOT2(onKeyDown),
    TREE_SLOT0(onMouseDragged),
    TREE_SLOT2(onMouseUp),
    TREE_SLOT0(onObjectDeleteCompleted),
    TREE_SLOT1(onRemoveSelection),
    TREE_SLOT3(onReparent),
    TREE_SLOT3(onRightMouseDown),
    TREE_SLOT3(onRightMouseUp),
    TREE_SLOT1(onSelect),
    TREE_SLOT1(onUnselect),
};

const HostSlot* findHostSlot(const char* name)
{
   for (const HostSlot& slot : kHostSlots)
      if (std::strcmp(slot.name, name) == 0)
         return &slot;
   return nullptr;
}
} // namespace

bool GuiTreeViewCtrl::hasCallback(const char* name)
{
   const HostSlot* slot = findHostSlot(name);
   return (slot && slot->isSet()) || (isProperlyAdded() && hasMethod(name));
}

const char* GuiTreeViewCtrl::raise(const char* name, const char* a1, const char* a2, const char* a3)
{
   // Callers may hold items across the call: a clear in the callback keeps their memory.
   if (const HostSlot* slot = findHostSlot(name); slot && slot->isSet())
   {
      WalkScope scope(mWalkDepth);
      return slot->call(this, a1 ? a1 : "", a2 ? a2 : "", a3 ? a3 : "") ? "1" : "0";
   }
   if (!isProperlyAdded())
      return "";
   WalkScope scope(mWalkDepth);
   if (a3)
      return Con::executeMethod3(this, name, a1, a2, a3);
   if (a2)
      return Con::executeMethod2(this, name, a1, a2);
   if (a1)
      return Con::executeMethod1(this, name, a1);
   return Con::executeMethod0(this, name);
}

#undef TREE_SLOT
#undef TREE_SLOT0
#undef TREE_SLOT1
#undef TREE_SLOT2
#undef TREE_SLOT3
#undef TREE_ASK1
#undef TREE_ASK2
