#pragma once

// Drop-down menus: a one-line text control that shows the current choice and, when activated, opens
// a list of its entries below itself (or above, or scrolled when it fits neither way). The open list
// is three controls made at each opening and destroyed at each close: the text list, the scroll
// control around it and a background as large as the canvas, pushed as a dialog on layer 99, that
// takes a press beside the list. Entries have a text (with an optional colour box), an id and a
// colour scheme. GuiPopUpMenuBase holds everything the plain and the extended menus share; the two
// differ in their notifications, their sorting and their script faces.

#include "core/util/str.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiTextCtrl.h"
#include "gui/controls/guiTextListCtrl.h"

#include <vector>

class GuiPopUpMenuBase;
class GuiScrollCtrl;

/// The list of an open drop-down. Rows fade their hover background for a moment after the mouse
/// leaves them.
class GuiPopupTextListCtrl : public GuiTextListCtrl
{
   typedef GuiTextListCtrl Parent;

public:
   explicit GuiPopupTextListCtrl(GuiPopUpMenuBase* owner) : mOwner(owner) {}

   void onMouseUp(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;
   void onCellChosen(Point2I cell) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

protected:
   /// The colour box and the one or two columns of a row's text in the owner's entry colours.
   void renderRowContent(Point2I offset, Point2I cell, bool selected, bool mouseOver);

   GuiPopUpMenuBase* mOwner;

private:
   /// The row's fade stage after the mouse left it: 1 or 2 while fading, 0 after.
   S32 hoverStage(S32 row, bool mouseOver);

   std::vector<S32> mHoverRows;
   std::vector<U32> mHoverTimes;
};

/// The canvas-sized dialog behind an open list: a press on it closes the drop-down.
class GuiPopUpBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiPopUpBackgroundCtrl(GuiPopUpMenuBase* owner, GuiPopupTextListCtrl* list) : mOwner(owner), mList(list) {}
   void onMouseDown(const GuiInputEvent& event) override;

private:
   GuiPopUpMenuBase* mOwner;
   GuiPopupTextListCtrl* mList;
};

class GuiPopUpMenuBase : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   /// The most bytes of an entry's text.
   static constexpr U32 kMaxEntryBytes = 255;

   /// Where the closed control's text starts across it, for the profile's alignment, the control's
   /// width, whether it has bitmap borders and their right cap's width, the text's width and the
   /// text offset. A left-aligned text wider than the control ends before the cap, or without
   /// bitmap borders before the arrow's 12 pixels.
   static S32 textStartX(S32 alignment, S32 width, bool bitmapBorders, S32 capWidth, S32 textWidth,
                         S32 textOffsetX);

   struct PopUpEntry
   {
      String text;
      S32 id = 0;
      U16 scheme = 0;
      bool usesColorBox = false;
      ColorI colorbox;
   };
   struct PopUpScheme
   {
      U32 id = 0;
      ColorI fontColor;
      ColorI fontColorHL;
      ColorI fontColorSEL;
   };

   GuiPopUpMenuBase();
   ~GuiPopUpMenuBase() override;

   // --- entries -----------------------------------------------------------------------------------------
   void addEntry(const char* text, S32 id = -1, U32 scheme = 0);
   void addScheme(U32 id, const ColorI& fontColor, const ColorI& fontColorHL, const ColorI& fontColorSEL);
   void clearEntry(S32 id);
   virtual void clear();
   /// The id of the first entry with exactly this text; -1 when none.
   S32 findText(const char* text) const;
   void changeTextById(S32 id, const char* text);
   const char* getTextById(S32 id) const;
   bool setEnumContent(const char* className, const char* fieldName);
   S32 size() const { return S32(mEntries.size()); }
   const PopUpEntry& entry(S32 index) const { return mEntries[size_t(index)]; }
   /// The position of the first entry with the id, or -1.
   S32 indexOfId(S32 id) const;

   // --- selection ---------------------------------------------------------------------------------------
   virtual void setSelected(S32 id, bool notify = true) = 0;
   virtual void setFirstSelected(bool notify = true) = 0;
   virtual void sort() = 0;
   virtual void sortID() = 0;
   void setNoneSelected();
   /// The selected entry's id; 0 when nothing is selected.
   S32 getSelected() const;
   S32 selectedIndex() const { return mSelIndex; }
   void setReplaceText(bool replace) { mReplaceText = replace; }
   /// The text colour of an entry's row: its scheme's or the profile's; 'color' is left alone when no
   /// entry has the id.
   void entryFontColor(ColorI& color, S32 id, bool selected, bool mouseOver) const;

   // --- the open list -----------------------------------------------------------------------------------
   bool isOpen() const { return mInAction; }
   GuiPopupTextListCtrl* openList() const { return mTl; }
   GuiScrollCtrl* openScroll() const { return mSc; }
   virtual void closeDropDown();
   /// Marks the next close as made by a press beside the list.
   void setBackgroundCancel(bool value) { mBackgroundCancel = value; }
   bool backgroundCancelled() const { return mBackgroundCancel; }
   void setBitmap(const char* name);

   // --- GuiControl --------------------------------------------------------------------------------------
   bool onAdd() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onRemove() override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;
   void onAction() override;

protected:
   /// Registers the fields of both menus; 'docs' holds the five documentation texts.
   static void registerPopUpFields(const char* const docs[5]);

   virtual GuiPopupTextListCtrl* makeList() = 0;
   virtual bool loadsNineParts() const = 0;
   /// Whether a press beside the list cancels (else it selects as Return does).
   virtual bool cancelsOnBackground() const = 0;
   virtual void createListControls();
   virtual void repositionList() {}
   /// The script's word on a close: 'index' is the chosen entry or -1.
   virtual void notifyClose(S32 index) = 0;
   /// Selects the entry at 'index' (or nothing for -1): text, selection and bound variable.
   void selectIndex(S32 index);
   void raiseSelect(S32 index);
   void raiseCancel(bool askFirst);
   /// Stable sorts by text or by id; the selection follows the selected id when 'keepId' is set.
   void sortEntries(bool byId, bool keepId);
   void fillList(bool reversed);
   /// Where the open list goes and how wide it is; false without a canvas.
   bool placeList();
   /// Removes the entry at 'index' and moves the selection with it.
   void eraseEntry(size_t index);

   std::vector<PopUpEntry> mEntries;
   std::vector<PopUpScheme> mSchemes;
   S32 mSelIndex = -1;
   S32 mMaxPopupHeight = 200;
   S32 mIdMax = -1;
   /// Non-zero while the open list holds the entries last first.
   S32 mRevNum = 0;
   bool mInAction = false;
   bool mReplaceText = false;
   bool mMouseOver = false;
   bool mBackgroundCancel = false;
   bool mReverseTextList = false;
   bool mSBUsesNAColor = false;
   StringTableEntry mBitmapName = nullptr;
   Point2I mBitmapBounds = Point2I(16, 16);
   GuiPopupTextListCtrl* mTl = nullptr;
   GuiScrollCtrl* mSc = nullptr;
   GuiPopUpBackgroundCtrl* mBackground = nullptr;
   /// The open list's placement: its width, its scroll control's border and margin, and whether it
   /// scrolls.
   S32 mListWidth = 0;
   S32 mListBorder = 0;
   bool mListScrolls = false;
   GFXTexHandle mTextureNormal;
   GFXTexHandle mTextureDepressed;

private:
   void renderControlText(const RectI& bounds, bool bitmapBorders);
   void destroyListControls();
};

class GuiPopUpMenuCtrl : public GuiPopUpMenuBase
{
   typedef GuiPopUpMenuBase Parent;

public:
   DECLARE_CONOBJECT(GuiPopUpMenuCtrl);

   static void initPersistFields();
   static void consoleInit();

   void setSelected(S32 id, bool notify = true) override;
   void setFirstSelected(bool notify = true) override;
   void sort() override { sortEntries(false, true); }
   void sortID() override { sortEntries(true, true); }
   void onMouseDown(const GuiInputEvent& event) override;

protected:
   GuiPopupTextListCtrl* makeList() override;
   bool loadsNineParts() const override { return true; }
   bool cancelsOnBackground() const override { return true; }
   void notifyClose(S32 index) override;
};
