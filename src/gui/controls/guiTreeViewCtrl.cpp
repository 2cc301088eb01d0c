#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/strings/internTable.h"
#include "gfx/gFont.h"
#include "gui/core/guiControlProfile.h"
#include "platform/moduleApi.h"

#include <cstdlib>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiTreeViewCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Lists",
                         "Hierarchical list of text items with optional icons.\nCan also be used to inspect "
                         "SimObject hierarchies.");
DefineSimCreateExport(GuiTreeViewCtrl);
SIM_REF_TYPE(GuiTreeViewCtrl);

namespace
{
using TreeViewText::readsTrue;
} // namespace

// --- items -----------------------------------------------------------------------------------------------

void GuiTreeViewCtrl::TreeItem::setText(const char* newText)
{
   if (isInspectorData())
   {
      Con::errorPrintf("Tried to set text for item %d, which is InspectorData!", id);
      return;
   }
   text = gInternTable->intern(newText ? newText : "", true);
}

void GuiTreeViewCtrl::TreeItem::setValue(const char* newValue)
{
   if (isInspectorData())
   {
      Con::errorPrintf("Tried to set value for item %d, which is InspectorData!", id);
      return;
   }
   value = gInternTable->intern(newValue ? newValue : "", true);
}

const char* GuiTreeViewCtrl::TreeItem::getText() const
{
   if (isInspectorData())
   {
      Con::errorPrintf("Tried to get the text for item %d, which is InspectorData!", id);
      return nullptr;
   }
   return text ? text : "";
}

const char* GuiTreeViewCtrl::TreeItem::getValue() const
{
   if (isInspectorData())
   {
      Con::errorPrintf("Tried to get the value for item %d, which is InspectorData!", id);
      return nullptr;
   }
   return value ? value : "";
}

const char* GuiTreeViewCtrl::TreeItem::valueForScript() const
{
   if (isInspectorData())
      return object ? object->getIdString() : "";
   return value ? value : "";
}

void GuiTreeViewCtrl::TreeItem::setNormalImage(S8 index)
{
   if (isInspectorData())
      Con::errorPrintf("Tried to set normal image %d for item %d, which is InspectorData!", index, id);
   else
      normalImage = index;
}

void GuiTreeViewCtrl::TreeItem::setExpandedImage(S8 index)
{
   if (isInspectorData())
      Con::errorPrintf("Tried to set expanded image %d for item %d, which is InspectorData!", index, id);
   else
      expandedImage = index;
}

SimObject* GuiTreeViewCtrl::TreeItem::getObject() const
{
   if (!isInspectorData())
   {
      Con::errorPrintf("Tried to get the object for item %d, which is not InspectorData!", id);
      return nullptr;
   }
   return object.get();
}

void GuiTreeViewCtrl::TreeItem::setObject(SimObject* newObject)
{
   if (!isInspectorData())
   {
      Con::errorPrintf("Tried to set the object for item %d, which is not InspectorData!", id);
      return;
   }
   owner->pointItemAt(this, newObject);
}

void GuiTreeViewCtrl::TreeItem::setExpanded(bool expanded)
{
   if (!isInspectorData())
   {
      state = expanded ? state | Expanded : state & ~U32(Expanded);
      return;
   }
   if (SimObject* target = object.get())
      target->setFlag(SimObject::expanded, expanded);
}

void GuiTreeViewCtrl::TreeItem::setVirtualParent(bool value)
{
   state = value ? state | VirtualParent : state & ~U32(VirtualParent);
}

GuiTreeViewCtrl::TreeItem* GuiTreeViewCtrl::TreeItem::findChildByText(const char* wanted) const
{
   for (TreeItem* child = firstChild; child; child = child->next)
      if (strcasecmp(child->text ? child->text : "", wanted) == 0)
         return child;
   return nullptr;
}

GuiTreeViewCtrl::TreeItem* GuiTreeViewCtrl::TreeItem::findChildByValue(const char* wanted) const
{
   for (TreeItem* child = firstChild; child; child = child->next)
      if (child->value && strcasecmp(child->value, wanted) == 0)
         return child;
   return nullptr;
}

// --- construction and fields -----------------------------------------------------------------------------

GuiTreeViewCtrl::GuiTreeViewCtrl()
{
   mGridSize.set(1, 0);
   mActive = true;
   mTooltipRenderer = TooltipRenderer(this, &GuiTreeViewCtrl::renderItemTooltip);
}

GuiTreeViewCtrl::~GuiTreeViewCtrl()
{
   freeAllItems();
}

void GuiTreeViewCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiTreeViewCtrl);
   beginFieldGroup("TreeView");
   registerField("tabSize", TypeS32, Offset(mTabSize, GuiTreeViewCtrl));
   registerField("textOffset", TypeS32, Offset(mTextOffset, GuiTreeViewCtrl));
   registerField("fullRowSelect", TypeBool, Offset(mFullRowSelect, GuiTreeViewCtrl));
   registerField("itemHeight", TypeS32, Offset(mItemHeight, GuiTreeViewCtrl));
   registerField("destroyTreeOnSleep", TypeBool, Offset(mDestroyOnSleep, GuiTreeViewCtrl),
                 "If true, the entire tree item hierarchy is deleted when the control goes to sleep.");
   registerField("mouseDragging", TypeBool, Offset(mSupportMouseDragging, GuiTreeViewCtrl));
   registerField("multipleSelections", TypeBool, Offset(mMultipleSelections, GuiTreeViewCtrl),
                 "If true, multiple items can be selected concurrently.");
   registerField("deleteObjectAllowed", TypeBool, Offset(mDeleteObjectAllowed, GuiTreeViewCtrl));
   registerField("dragToItemAllowed", TypeBool, Offset(mDragToItemAllowed, GuiTreeViewCtrl));
   registerField("clearAllOnSingleSelection", TypeBool, Offset(mClearAllOnSingleSelection, GuiTreeViewCtrl));
   registerField("showRoot", TypeBool, Offset(mShowRoot, GuiTreeViewCtrl),
                 "If true, the root item is shown in the tree.");
   registerField("useInspectorTooltips", TypeBool, Offset(mUseInspectorTooltips, GuiTreeViewCtrl));
   registerField("tooltipOnWidthOnly", TypeBool, Offset(mTooltipOnWidthOnly, GuiTreeViewCtrl));
   endFieldGroup("TreeView");

   beginFieldGroup("Inspector Trees");
   registerField("showObjectIds", TypeBool, Offset(mShowObjectIds, GuiTreeViewCtrl));
   registerField("showClassNames", TypeBool, Offset(mShowClassNames, GuiTreeViewCtrl));
   registerField("showObjectNames", TypeBool, Offset(mShowObjectNames, GuiTreeViewCtrl));
   registerField("showInternalNames", TypeBool, Offset(mShowInternalNames, GuiTreeViewCtrl));
   registerField("showClassNameForUnnamedObjects", TypeBool,
                 Offset(mShowClassNameForUnnamedObjects, GuiTreeViewCtrl));
   registerField("compareToObjectID", TypeBool, Offset(mCompareToObjectID, GuiTreeViewCtrl));
   registerField(
       "canRenameObjects", TypeBool, Offset(mCanRenameObjects, GuiTreeViewCtrl),
       "If true clicking on a selected item ( that is an object and not the root ) will allow you to "
       "rename it.");
   registerField("renameInternal", TypeBool, Offset(mRenameInternal, GuiTreeViewCtrl),
                 "If true then object renaming operates on the internalName rather than the object name.");
   endFieldGroup("Inspector Trees");
   Parent::initPersistFields();
}

void GuiTreeViewCtrl::consoleInit()
{
   registerConsoleVariables();
}

// --- item store ------------------------------------------------------------------------------------------

GuiTreeViewCtrl::TreeItem* GuiTreeViewCtrl::allocateItem(S32 icon)
{
   TreeItem* item = mFreeItems;
   if (item)
   {
      mFreeItems = item->next;
      mItems[size_t(item->id - 1)] = item;
   }
   else
   {
      item = new TreeItem();
      item->owner = this;
      mItems.push_back(item);
      item->id = S32(mItems.size());
   }
   item->generation++;
   item->icon = icon == 0 ? 8 : icon;
   item->state = LabelBits;
   item->tabLevel = 0;
   item->parent = item->firstChild = item->next = item->previous = nullptr;
   mLiveItemCount++;
   return item;
}

GuiTreeViewCtrl::TreeItem* GuiTreeViewCtrl::getItem(S32 id) const
{
   return id > 0 && id <= slotCount() ? mItems[size_t(id - 1)] : nullptr;
}

bool GuiTreeViewCtrl::stillLive(const TreeItem* item, U32 generation) const
{
   return item && getItem(item->id) == item && item->generation == generation;
}

S32 GuiTreeViewCtrl::getParentId(S32 id) const
{
   const TreeItem* item = getItem(id);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::getParent: invalid item id!");
      return 0;
   }
   return item->parent ? item->parent->id : 0;
}

/// Links a new item as the last child of 'parent', or as the last top-level item.
void GuiTreeViewCtrl::appendChild(TreeItem* parent, TreeItem* item)
{
   TreeItem*& head = parent ? parent->firstChild : mRoot;
   item->parent = parent;
   TreeItem* last = head;
   // Items appended one after another (a list of thousands filled in a loop) would otherwise walk
   // the whole list each: the item appended before is taken when it is still live, under the same
   // parent, linked and last.
   TreeItem* appended = getItem(mAppendedId);
   if (appended && appended->generation == mAppendedGeneration && appended->parent == parent &&
       !appended->next && (appended->previous ? appended->previous->next == appended : head == appended))
      last = appended;
   mAppendedId = item->id;
   mAppendedGeneration = item->generation;
   if (!last)
   {
      head = item;
      return;
   }
   while (last->next)
      last = last->next;
   last->next = item;
   item->previous = last;
}

KORVEX_MODULE_API S32 GuiTreeViewCtrl::insertItem(S32 parentId, const char* text, const char* value,
                                                  const char*, S16 normalImage, S16 expandedImage)
{
   if (parentId < 0 || parentId > slotCount())
   {
      Con::errorPrintf("GuiTreeViewCtrl::insertItem: invalid parent id!");
      return 0;
   }
   TreeItem* parent = parentId ? getItem(parentId) : nullptr;
   if (parentId && !parent)
   {
      Con::errorPrintf("GuiTreeViewCtrl::insertItem: parent item invalid!");
      return 0;
   }
   TreeItem* item = allocateItem(-1);
   item->setText(text);
   item->setValue(value);
   item->normalImage = S8(normalImage);
   item->expandedImage = S8(expandedImage);
   appendChild(parent, item);
   if (!parent || isItemExpanded(parent))
      mFlags |= RebuildPending;
   return item->id;
}

S32 GuiTreeViewCtrl::insertObjectItem(S32 parentId, SimObject* object)
{
   TreeItem* parent = parentId ? getItem(parentId) : nullptr;
   if (parentId && !parent)
      return 0;
   if (parent || !mRoot)
      return addObjectItem(parent, object)->id;
   // Behind the other top-level items: addObjectItem puts a top-level item first.
   TreeItem* item = addObjectItem(nullptr, object);
   mRoot = item->next;
   mRoot->previous = nullptr;
   item->next = nullptr;
   appendChild(nullptr, item);
   return item->id;
}

bool GuiTreeViewCtrl::isItemExpanded(const TreeItem* item) const
{
   if (!item->isInspectorData())
      return (item->state & Expanded) != 0;
   const SimObject* object = item->object.get();
   return object && object->isFlagSet(SimObject::expanded);
}

bool GuiTreeViewCtrl::isParentItem(const TreeItem* item) const
{
   if (item->state & VirtualParent)
   {
      if (!item->isInspectorData())
         return true;
      if (const SimSet* set = dynamic_cast<const SimSet*>(item->object.get()))
         if (set->size() > 0)
            return true;
   }
   return item->firstChild != nullptr;
}

bool GuiTreeViewCtrl::onDeleteObject(SimObject* object)
{
   if (!hasCallback("onDeleteObject"))
      return false;
   return readsTrue(raise("onDeleteObject", object->getIdString()));
}

void GuiTreeViewCtrl::releaseItem(TreeItem* item, bool deleteObjects)
{
   if (item->isInspectorData())
   {
      SimObject* object = item->object.get();
      if (object && object->isProperlyAdded() && deleteObjects)
      {
         const U32 generation = item->generation;
         SimObjectHold hold(this);
         WalkScope scope(mWalkDepth);
         if (!onDeleteObject(object) && item->object)
            item->object->deleteObject();
         // The script may have released the item itself, or deleted the tree.
         if (isDeleted() || !stillLive(item, generation))
            return;
      }
      pointItemAt(item, nullptr);
   }
   if (item->id == mLastSelectedItemId)
      mLastSelectedItemId = 0;
   std::erase(mSelectedItems, item);
   item->state = 0;
   if (item->previous)
      item->previous->next = item->next;
   if (item->next)
      item->next->previous = item->previous;
   if (item->parent && item->parent->firstChild == item)
      item->parent->firstChild = item->next;
   if (mRoot == item)
      mRoot = item->next;
   mItems[size_t(item->id - 1)] = nullptr;
   item->next = mFreeItems;
   item->previous = nullptr;
   mFreeItems = item;
   mLiveItemCount--;
}

void GuiTreeViewCtrl::releaseSubtree(TreeItem* item, TreeItem* stopAt, bool deleteObjects)
{
   // The steps of the recursive release, first child's subtree, then the next sibling's, then the
   // item itself, kept on an explicit stack: a chain of nested groups may be as deep as memory allows.
   struct Frame
   {
      TreeItem* item;
      U32 generation;
      TreeItem* stopAt;
      U8 step;
   };
   // The hold outlives the walk's count: a tree deleted by a callback is freed only after both.
   SimObjectHold hold(this);
   WalkScope scope(mWalkDepth);
   std::vector<Frame> stack;
   auto push = [&](TreeItem* at, TreeItem* stop)
   {
      if (at && at != stop && getItem(at->id) == at)
         stack.push_back(Frame{at, at->generation, stop, 0});
   };
   push(item, stopAt);
   while (!stack.empty() && !isDeleted())
   {
      Frame& frame = stack.back();
      if (!stillLive(frame.item, frame.generation))
      {
         stack.pop_back();
         continue;
      }
      TreeItem* at = frame.item;
      if (frame.step == 0)
      {
         frame.step = 1;
         if (isParentItem(at) && at->firstChild)
            push(at->firstChild, at);
      }
      else if (frame.step == 1)
      {
         frame.step = 2;
         push(at->next, frame.stopAt);
      }
      else
      {
         stack.pop_back();
         releaseItem(at, deleteObjects);
      }
   }
}

KORVEX_MODULE_API bool GuiTreeViewCtrl::removeItem(S32 id, bool deleteObjects)
{
   SimObjectHold hold(this);
   TreeItem* item = getItem(id);
   if (item && isItemSelected(item))
   {
      removeSelection(id);
      if (isDeleted())
         return false;
      item = getItem(id);
   }
   if (id == 0)
   {
      clear();
      return true;
   }
   if (!item)
      return false;
   const U32 generation = item->generation;
   releaseSubtree(item->firstChild, item, deleteObjects);
   if (isDeleted() || !stillLive(item, generation))
      return !isDeleted();
   releaseItem(item, deleteObjects);
   mFlags |= RebuildPending;
   return true;
}

void GuiTreeViewCtrl::freeGraveyard()
{
   for (TreeItem* item : mGraveyard)
      delete item;
   mGraveyard.clear();
}

void GuiTreeViewCtrl::freeAllItems()
{
   for (TreeItem* item : mItems)
      if (item && item->isInspectorData())
         pointItemAt(item, nullptr);
   for (TreeItem* item : mItems)
      if (item)
         mGraveyard.push_back(item);
   for (TreeItem* item = mFreeItems; item; item = item->next)
      mGraveyard.push_back(item);
   // Items in the graveyard are no longer live: a walk that holds one sees it gone.
   for (TreeItem* item : mGraveyard)
      item->generation++;
   mItems.clear();
   mFreeItems = nullptr;
   if (mWalkDepth == 0)
      freeGraveyard();
}

void GuiTreeViewCtrl::clear()
{
   freeAllItems();
   mVisibleItems.clear();
   mSelectedItems.clear();
   mRoot = nullptr;
   mLiveItemCount = 0;
   mLastSelectedItemId = 0;
   mRenameCandidate = nullptr;
   mRenamingItem = nullptr;
   mPressedItem = nullptr;
}

// --- lifecycle -------------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (readsTrue(lookupFieldValue(gInternTable->intern("internalNamesOnly"), nullptr)))
   {
      mShowObjectIds = mShowClassNames = mShowObjectNames = false;
      mShowInternalNames = true;
   }
   if (readsTrue(lookupFieldValue(gInternTable->intern("objectNamesOnly"), nullptr)))
   {
      mShowObjectIds = mShowClassNames = mShowInternalNames = false;
      mShowObjectNames = true;
   }
   return true;
}

bool GuiTreeViewCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mProfile->constructBitmapArray();
   if (mDestroyOnSleep && isProperlyAdded())
   {
      SimObjectHold hold(this);
      raise("onDefineIcons");
      if (isDeleted())
         return false;
   }
   if (mProfile->mAutoSizeHeight)
   {
      GFont* font = mProfile->font();
      const S32 fontHeight = font ? S32(font->getHeight()) : 0;
      mItemHeight = std::max(fontHeight, mProfile->bitmapArrayRect(0).extent.y);
   }
   return true;
}

void GuiTreeViewCtrl::onSleep()
{
   Parent::onSleep();
   if (mDestroyOnSleep)
      clear();
   dropRenameField(true);
}

void GuiTreeViewCtrl::onPreRender()
{
   dropRenameField(false);
   if (mRoot && getItem(mRoot->id) == mRoot && (mFlags & RebuildPending))
   {
      buildVisibleTree(false);
      mFlags &= ~U32(RebuildPending);
   }
}
