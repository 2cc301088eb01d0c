// The tree's script face: building and querying items, the find and filter methods, sorting,
// diagnostics, and the native host's exports.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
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
   if (item->isInspectorData())
      return item->getObject() ? Con::cstringToReturnBuffer(item->getObject()->getIdString()) : "";
   return item->value ? item->value : "";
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
