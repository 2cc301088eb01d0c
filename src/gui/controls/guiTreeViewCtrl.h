#pragma once

// GuiTreeViewCtrl: a hierarchy of items shown as an indented list, one grid row per visible item.
// Plain items carry a text, a value and two image indices; object items mirror a SimObject and
// take their label from it. Items live in slots indexed by id - 1; released items go to a free list
// and give their id to the next insertion. Ids are 32-bit. Walks over the tree are loops over
// siblings with an explicit stack for depth, so a tree of any depth never runs out of call stack.
//
// This file declares the item store, the labels and the visible list; guiTreeViewCtrl.cpp keeps
// the store and the fields, guiTreeViewCtrlVisible.cpp the labels, the filter and the rebuild.

#include "core/util/str.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiArrayCtrl.h"

#include <cstdlib>
#include <strings.h>
#include <vector>

class SimSet;
enum class SimSetChange;

class GFont;

class GuiTreeViewCtrl : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiTreeViewCtrl);

   enum ItemState : U32
   {
      Selected = 0x1,
      Expanded = 0x2,
      Tagged = 0x4,
      FilteredOut = 0x8,
      ButtonHover = 0x10,
      TextHover = 0x20,
      IconHover = 0x40,
      InspectorData = 0x80,
      VirtualParent = 0x100,
      SyncKeep = 0x200,
      ShowObjectId = 0x400,
      ShowClassName = 0x800,
      ShowObjectName = 0x1000,
      ShowInternalName = 0x2000,
      ShowClassNameForUnnamed = 0x4000,
      LabelBits = ShowObjectId | ShowClassName | ShowObjectName | ShowInternalName,
   };
   enum TreeState : U32
   {
      RebuildPending = 0x1,
      ObjectTree = 0x2,
      Editable = 0x4,
      DrawTreeLines = 0x8,
      Rebuilding = 0x10,
   };
   static constexpr U32 kIconCount = 32;

   struct TreeItem
   {
      GuiTreeViewCtrl* owner = nullptr;
      U32 state = 0;
      S32 id = 0;
      U32 tabLevel = 0;
      TreeItem* parent = nullptr;
      TreeItem* firstChild = nullptr;
      TreeItem* next = nullptr;
      TreeItem* previous = nullptr;
      String tooltip;
      S32 icon = -1;
      S8 normalImage = 7;
      S8 expandedImage = 3;
      StringTableEntry text = nullptr;
      StringTableEntry value = nullptr;
      SimObjectPtr<SimObject> object;
      /// Counts the item's lives: a walk that kept the item in hand knows it was reused.
      U32 generation = 0;

      bool isInspectorData() const { return (state & InspectorData) != 0; }
      void setText(const char* text);
      void setValue(const char* value);
      const char* getText() const;
      const char* getValue() const;
      /// What scripts see as the item's value: its object's id for an object item (empty when
      /// the object is gone), else the stored value.
      const char* valueForScript() const;
      void setNormalImage(S8 index);
      void setExpandedImage(S8 index);
      SimObject* getObject() const;
      void setObject(SimObject* object);
      void setExpanded(bool expanded);
      void setVirtualParent(bool value);
      TreeItem* findChildByText(const char* text) const;
      TreeItem* findChildByValue(const char* value) const;
   };

   GuiTreeViewCtrl();
   ~GuiTreeViewCtrl() override;

   static void initPersistFields();
   static void consoleInit();

   // --- item store --------------------------------------------------------------------------------------
   TreeItem* allocateItem(S32 icon);
   S32 insertItem(S32 parentId, const char* text, const char* value, const char* icon, S16 normalImage,
                  S16 expandedImage);
   /// Makes an object item for 'object' under 'parentId' (0 for a top-level item); its id, or 0.
   S32 insertObjectItem(S32 parentId, SimObject* object);
   bool removeItem(S32 id, bool deleteObjects);
   void clear();
   void releaseItem(TreeItem* item, bool deleteObjects);
   /// Links a new item as the last child of 'parent', or as the last top-level item.
   void appendChild(TreeItem* parent, TreeItem* item);
   void releaseSubtree(TreeItem* item, TreeItem* stopAt, bool deleteObjects);
   TreeItem* getItem(S32 id) const;
   S32 getParentId(S32 id) const;
   S32 getItemCount() const { return mLiveItemCount; }
   S32 slotCount() const { return S32(mItems.size()); }
   TreeItem* firstRootItem() const { return mRoot; }
   bool isItemExpanded(const TreeItem* item) const;
   bool isParentItem(const TreeItem* item) const;
   // --- the script face's edits and queries (guiTreeViewCtrlConsole.cpp) --------------------------------
   bool editItem(S32 id, const char* text, const char* value);
   void setItemImages(S32 id, S8 normalImage, S8 expandedImage);
   bool markItem(S32 id, bool mark);
   /// Releases the item's descendants, deleting their objects; an unknown id does nothing.
   void removeAllChildren(S32 id);
   /// The texts from the root down to the item, joined by the delimiter (at most 1,023 bytes).
   String getTextToRoot(S32 id, const char* delimiter) const;
   /// The first live item in id order whose text (or value) is exactly 'wanted'; 0 when none.
   S32 findItemByText(const char* wanted, bool byValue) const;
   /// A child of the parent (0: a top-level item) whose text matches ignoring case; 0 when none.
   S32 findChildItemByName(S32 parentId, const char* name) const;
   /// isParentItem for an id; 0 stands for the whole tree and is a parent when the tree holds items.
   bool isParentItemId(S32 id) const;
   /// Sorts the children of an item (0: the top level) by label in natural order.
   void sort(S32 parentId, bool traverseHierarchy, bool parentsFirst, bool caseSensitive);
   // --- selection (guiTreeViewCtrlSelection.cpp) ---------------------------------------------------------
   void addSelection(S32 id, bool scroll, bool isLastSelection);
   bool removeSelection(S32 id);
   void clearSelection();
   bool setItemSelected(S32 id, bool select);
   virtual bool onItemSelected(TreeItem* item);
   virtual bool onItemUnselected(TreeItem* item);
   virtual void onSelectionCleared() {}
   virtual bool canSelectItem(TreeItem* item) { return true; }
   void deleteSelection();
   bool isItemSelected(const TreeItem* item) const;
   bool isItemIdSelected(S32 id) const;
   S32 selectedItemsCount() const { return S32(mSelectedItems.size()); }
   /// The item id (or, with 'object', the object id) of the selection's entry; -1 when there is none.
   S32 selectedItemAt(S32 index, bool object) const;
   String selectedItemList() const;
   String selectedObjectList() const;
   const std::vector<S32>& selectedIds() const { return mSelected; }
   /// The id script sees for an item: its object's id when it mirrors a live object, else its own.
   S32 itemOrObjectId(const TreeItem* item) const;
   // --- mouse, keys, expansion and scrolling (guiTreeViewCtrlInput.cpp) ----------------------------------
   enum HitZone : U32
   {
      HitIndent = 0x1,
      HitButton = 0x2,
      HitIcon = 0x4,
      HitText = 0x8,
      HitRow = 0x10,
   };
   bool hitTestItem(const Point2I& point, TreeItem*& item, U32& zones);
   bool setItemExpanded(S32 id, bool expand);
   /// Expands the item's ancestors and shows its row in the parent scroll control.
   bool scrollVisible(TreeItem* item);
   virtual bool onVirtualParentExpand(TreeItem* item) { return true; }
   virtual bool onVirtualParentCollapse(TreeItem* item) { return true; }
   TreeItem* renameCandidate() const { return mRenameCandidate; }
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void onMiddleMouseDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

   // --- drag and drop and item moves (guiTreeViewCtrlDrag.cpp) ------------------------------------------
   virtual bool isDropTarget(TreeItem* item);
   bool moveItemUp(S32 id);
   bool moveItemDown(S32 id);
   void moveSubtreeObjects(TreeItem* first, TreeItem* item, SimSet* oldSet, SimSet* newSet);
   void onMouseDragged(const GuiInputEvent& event) override;
   S32 dragMidPoint() const { return mDragMidPoint; }
   bool isDragging() const { return mDragInProgress; }
   S32 currentDragCell() const { return mCurrentDragCell; }
   virtual bool onDeleteObject(SimObject* object);
   /// Brings an object group's children in step with its set; false when the item was removed.
   virtual bool syncVirtualParent(TreeItem* item, bool force);

   // --- object trees (guiTreeViewCtrlObjects.cpp) -------------------------------------------------------
   /// Empties the tree and fills it from a set (RootGroup when the text names none).
   void open(const char* target, bool okToEdit = true);
   TreeItem* addObjectItem(TreeItem* parent, SimObject* object);
   /// A new object item for the object, not yet linked anywhere.
   TreeItem* makeObjectItem(SimObject* object);
   TreeItem* resolveItem(S32 id, bool prepare);
   TreeItem* findItemForObject(SimObject* object) const;
   S32 findItemByObjectId(S32 objectId) const;
   void expandToObject(SimObject* object);
   bool scrollVisibleByObjectId(S32 objectId);
   void hideSelection(bool state = true);
   void lockSelection(bool lock = true);
   void toggleHideSelection();
   void toggleLockSelection();
   void showItemRenameCtrl(TreeItem* item);
   void onRenameValidate();
   void cancelRename();
   TreeItem* renamingItem() const { return mRenamingItem; }
   GuiControl* renameField() const { return mRenameField; }
   bool isEditable() const { return (mFlags & Editable) != 0; }
   void setDebug(bool debug) { mDebug = debug; }
   /// Marks the tree for a rebuild when a mirrored set's members change.
   void onSetChanged(SimSetChange change, SimSet* set, SimObject* object);

   // --- labels and the visible list ---------------------------------------------------------------------
   void getDisplayText(const TreeItem* item, U32 size, char* buffer) const;
   U32 getDisplayTextLength(const TreeItem* item) const;
   U32 getDisplayTextWidth(const TreeItem* item, GFont* font) const;
   void buildVisibleTree(bool force);
   bool buildIconTable(const char* icons);
   GFXTextureObject* icon(U32 index) const { return index < kIconCount ? mIconTable[index].get() : nullptr; }
   const std::vector<TreeItem*>& visibleItems() const { return mVisibleItems; }
   void setFilterText(const char* text);
   const String& filterText() const { return mFilterText; }
   bool isRebuildPending() const { return (mFlags & RebuildPending) != 0; }
   /// The width of the item's badges and icon as they are drawn.
   S32 iconStripWidth(const TreeItem* item) const;
   // --- drawing and tooltips (guiTreeViewCtrlRender.cpp) ------------------------------------------------
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
   /// The tree's tooltip delegate: the item's tooltip, or the control's own while the label shows whole.
   bool renderItemTooltip(const Point2I& hoverPoint, const Point2I& cursorPoint, const char* text);
   /// The text renderItemTooltip shows for a pointer at 'hoverPoint'.
   String itemTooltipText(const Point2I& hoverPoint, const char* text);
   void setItemTooltip(S32 id, const char* text);
   S32 maxItemWidth() const { return mMaxWidth; }

   // --- GuiControl --------------------------------------------------------------------------------------
   bool onAdd() override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;

protected:
   void sortSiblings(TreeItem* parent, bool traverseHierarchy, bool parentsFirst, bool caseSensitive);
   /// Shows one item and, depth first, its descendants in the same order as a recursive walk.
   void buildVisibleItem(TreeItem* item, U32 tabLevel, bool force);
   /// One item's place in the rebuild: false when it is gone or filtered out without children.
   bool visitVisibleItem(TreeItem* item, U32 tabLevel, bool force, bool& showChildren);
   void measureItem(TreeItem* item);
   void freeAllItems();
   /// Whether an item taken in hand before a callback is still the same live item.
   bool stillLive(const TreeItem* item, U32 generation) const;
   void freeGraveyard();
   /// Deletes the rename field once no item is under renaming.
   void dropRenameField(bool always);
   /// Points an object item at an object, moving the set-changed subscription with it.
   void pointItemAt(TreeItem* item, SimObject* object);
   /// Calls 'visit' on each selected item whose object lives.
   template<class Visit> void forSelectedObjects(Visit visit);
   /// The width of the expand-button column by which rows are measured and hit-tested: that of the
   /// item's collapsed or expanded image, 0 past the profile's images.
   S32 buttonImageWidth(const TreeItem* item) const;
   /// The bitmap-array image of the item's expand button or connector; 'drawn' when it shows.
   S32 buttonImage(const TreeItem* item, bool& drawn) const;
   GFXTextureObject* iconSlot(S32 index) const;
   /// An object item's icon: its icon-table slot when set, else the editors' icon for its class.
   GFXTextureObject* objectIcon(const TreeItem* item) const;
   /// Stores the icon slot a group, an object set or a tagged group shows in.
   void chooseObjectIcon(TreeItem* item) const;
   /// Moves the pen right by the texture's width and draws it there, centred in the row when asked.
   void drawIconAt(GFXTextureObject* texture, Point2I& pen, bool centre);
   /// clearSelection, then addSelection: the item becomes the only selection.
   void selectOnly(TreeItem* item);
   void clearHover();
   /// Selection by a plain, Ctrl or Shift press (the selection rules of a left press).
   void selectByPress(const GuiInputEvent& event, TreeItem* item, U32 zones);
   /// The set an item's objects belong to: its own object, else its nearest object ancestor's.
   SimSet* containingSet(const TreeItem* item) const;
   /// A line of the drag trace, printed with debugOutput only.
   void debugLine(const char* line) const;
   /// The object's name for an object item, else the item's text.
   static const char* debugName(const TreeItem* item);
   void unlinkItem(TreeItem* item);
   void linkFirstChild(TreeItem* item, TreeItem* parent);
   void linkAfter(TreeItem* item, TreeItem* sibling);
   /// The drop of a drag, after the release's own steps.
   void dropSelection(const GuiInputEvent& event);
   /// Alt with an arrow key on the single selected item of an editable tree.
   void moveByKey(TreeItem* item, U32 keyCode);
   /// Takes the rebuilt items whose ids are remembered into the selection.
   void restoreSelectionFlags();
   /// Raises a callback of the tree: the host's function when its slot is set, else the script method
   /// (when the tree is registered). The answer, "1" or "0" from a host, "" when nothing ran.
   const char* raise(const char* name, const char* a1 = nullptr, const char* a2 = nullptr,
                     const char* a3 = nullptr);
   /// Whether a host or the script defines the callback.
   bool hasCallback(const char* name);

   /// A walk holds item pointers while it calls out: a clear meanwhile only defers freeing them.
   struct WalkScope
   {
      explicit WalkScope(U32& depth) : depth(depth) { depth++; }
      ~WalkScope() { depth--; }
      U32& depth;
   };

   std::vector<TreeItem*> mItems;
   TreeItem* mFreeItems = nullptr;
   S32 mLiveItemCount = 0;
   TreeItem* mRoot = nullptr;
   /// The item appendChild linked last, by id and generation: where it is still the last of its
   /// parent's children, the next item appended there goes after it without walking the list.
   S32 mAppendedId = 0;
   U32 mAppendedGeneration = 0;
   std::vector<TreeItem*> mVisibleItems;
   S32 mMaxWidth = 0;
   std::vector<TreeItem*> mSelectedItems;
   std::vector<S32> mSelected;
   S32 mLastSelectedItemId = 0;
   GFXTexHandle mIconTable[kIconCount];
   String mFilterText;
   bool mDebug = false;
   U32 mFlags = DrawTreeLines | RebuildPending;
   TreeItem* mRenameCandidate = nullptr;
   TreeItem* mRenamingItem = nullptr;
   TreeItem* mPressedItem = nullptr;
   GuiControl* mRenameField = nullptr;
   Point2I mMouseDownPoint = Point2I(0, 0);
   bool mDragInProgress = false;
   bool mPressedOnSelection = false;
   S32 mDragMidPoint = 0;
   S32 mCurrentDragCell = 0;
   S32 mPreviousDragCell = 0;
   /// Walks in progress that hold item pointers: a clear during one keeps the memory until it ends.
   U32 mWalkDepth = 0;
   std::vector<TreeItem*> mGraveyard;

   S32 mTabSize = 16;
   S32 mTextOffset = 2;
   bool mFullRowSelect = false;
   S32 mItemHeight = 20;
   bool mDestroyOnSleep = true;
   bool mSupportMouseDragging = true;
   bool mMultipleSelections = true;
   bool mDeleteObjectAllowed = true;
   bool mDragToItemAllowed = true;
   bool mClearAllOnSingleSelection = true;
   bool mShowRoot = true;
   bool mUseInspectorTooltips = false;
   bool mTooltipOnWidthOnly = false;
   bool mShowObjectIds = true;
   bool mShowClassNames = true;
   bool mShowObjectNames = true;
   bool mShowInternalNames = true;
   bool mShowClassNameForUnnamedObjects = false;
   bool mCompareToObjectID = true;
   bool mCanRenameObjects = true;
   bool mRenameInternal = false;
};

namespace TreeViewText
{
/// An object id as text.
inline String idText(S32 id)
{
   return String::formatted("%d", id);
}

/// "true" in any letter case, or a number other than 0.
inline bool readsTrue(const char* text)
{
   return text && (strcasecmp(text, "true") == 0 || std::atoi(text) != 0);
}
} // namespace TreeViewText
