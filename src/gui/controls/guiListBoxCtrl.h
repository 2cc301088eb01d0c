#pragma once

// GuiListBoxCtrl: a vertical list of text items, one per line, with single or multiple selection
// (Shift extends a range from the last click, Ctrl toggles), per-item colours with a colour bullet,
// per-item tooltips, an object id per item, items filtered out of view by their text, and a live
// mirror of a SimSet's members. Script callbacks may change the list or delete it: every walk that
// calls out re-finds its items afterwards and stops once the control is deleted.

#include "core/util/str.h"
#include "gui/core/guiControl.h"
#include "math/mColor.h"

#include <memory>
#include <vector>

class GuiListBoxCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiListBoxCtrl);

   struct ListBoxItem
   {
      StringTableEntry text = nullptr;
      String tooltip;
      bool selected = false;
      U64 itemData = 0;
      ColorF color;
      bool hasColor = false;
      /// Tells items apart across callbacks that free some and make others.
      U32 serial = 0;
   };

   GuiListBoxCtrl();
   ~GuiListBoxCtrl() override;

   static void initPersistFields();
   static void consoleInit();

   // --- callbacks ---------------------------------------------------------------------------------------
   virtual void raiseMouseDragged();
   virtual void raiseClearSelection();
   virtual void raiseUnSelect(const char* index, const char* text);
   virtual void raiseSelect(const char* index, const char* text);
   virtual void raiseDoubleClick();
   virtual void raiseMouseUp(const char* index, const char* clickCount);
   virtual void raiseDeleteKey();
   virtual bool raiseIsObjectMirrored(const char* id);
   virtual void renderItem(const RectI& rect, ListBoxItem* item);

   // --- items -------------------------------------------------------------------------------------------
   S32 insertItem(S32 index, const char* text, U64 itemData);
   S32 insertItem(S32 index, const char* text, const ColorF& color, U64 itemData);
   S32 addItem(const char* text, const char* colorText);
   void deleteItem(S32 index);
   void clearItems();
   S32 findItemText(const char* text, bool caseSensitive) const;
   const char* getItemText(S32 index) const;
   void setItemText(S32 index, const char* text);
   void addFilteredItem(const char* text);
   void removeFilteredItem(const char* text);
   S32 itemCount() const { return S32(mItems.size()); }
   ListBoxItem* item(S32 index) const { return validIndex(index) ? mItems[size_t(index)].get() : nullptr; }
   S32 indexOf(const ListBoxItem* item) const;
   bool validIndex(S32 index) const { return index >= 0 && index < itemCount(); }
   const Point2I& itemSize() const { return mItemSize; }

   // --- selection ---------------------------------------------------------------------------------------
   void addSelection(ListBoxItem* item, S32 index);
   void removeSelection(ListBoxItem* item, S32 index);
   void clearSelection();
   void setCurSel(S32 index);
   void setCurSelRange(S32 start, S32 stop);
   S32 getSelectedItem() const;
   String getSelectedItems() const;
   S32 selectionCount() const { return S32(mSelectedItems.size()); }
   S32 lastClickIndex() const { return mLastClickItem ? indexOf(mLastClickItem) : -1; }
   void setMultipleSelection(bool allow) { mAllowMultipleSelections = allow; }

   void updateSize();
   void doMirror();
   /// The item under a canvas point, or -1; x is not looked at.
   S32 hitItem(const Point2I& canvasPoint) const;

   // --- GuiControl --------------------------------------------------------------------------------------
   void onParentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

   /// The tooltip renderer: the tooltip of the item under the hover point in place of the given text.
   bool renderItemTooltip(const Point2I& hoverPoint, const Point2I& cursorPoint, const char* text);

private:
   ListBoxItem* findSerial(U32 serial) const;
   void takeOutOfSelection(ListBoxItem* item);
   void dropSelectionSilently();
   /// Callbacks after a click may free the clicked item or the control: false when either is gone.
   bool clickedItemLives(U32 serial) const { return !isDeleted() && findSerial(serial); }
   void finishClick(U32 serial, S32 clickCount);
   String displayName(SimObject* object);

   std::vector<std::unique_ptr<ListBoxItem>> mItems;
   std::vector<ListBoxItem*> mSelectedItems;
   std::vector<std::unique_ptr<ListBoxItem>> mFilteredItems;
   bool mAllowMultipleSelections = true;
   Point2I mItemSize = Point2I(10, 20);
   bool mFitParentWidth = true;
   bool mColorBullet = true;
   ListBoxItem* mLastClickItem = nullptr;
   String mMirrorSet;
   String mMakeNameCallback;
   U32 mNextSerial = 1;
};
