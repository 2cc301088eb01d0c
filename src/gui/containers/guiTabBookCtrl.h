#pragma once

// GuiTabBookCtrl: a container of tab pages (GuiTabPageCtrl) with one header per page in rows along
// its top or bottom edge. It shows the selected page and hides the others, selects a page when its
// header is clicked, optionally lets the user reorder pages by dragging headers, and tells scripts
// when a page is selected and when a header is right-clicked. Every added page becomes the selected
// one. Callbacks may remove pages or delete the book; the walks go by index and stop when it has.

#include "gui/containers/guiContainer.h"

class GuiTabPageCtrl;

enum GuiTabPosition : S32
{
   AlignTop = 0,
   AlignBottom = 1,
};

DefineConsoleType(TypeGuiTabPosition, S32)

    class GuiTabBookCtrl : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   DECLARE_CONOBJECT(GuiTabBookCtrl);

   struct TabHeader
   {
      GuiTabPageCtrl* page = nullptr;
      S32 row = -1;
      RectI rect;
   };

   GuiTabBookCtrl();

   static void initPersistFields();
   static void consoleInit();

   // --- GuiControl and GuiContainer ---------------------------------------------------------------------
   bool moveChildBefore(SimObject* object, SimObject* target) override;
   bool acceptsChild(SimObject* object) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void requestRedraw() override;
   bool onWake() override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   bool editorMouseDown(const GuiInputEvent& event) override;
   RectI clientArea() override;

   // --- callbacks ---------------------------------------------------------------------------------------
   virtual void raiseOnTabSelected(const char* text, U32 index);
   virtual void raiseOnTabRightClick(const char* text, U32 index);

   // --- operations --------------------------------------------------------------------------------------
   void addPage(const char* title);
   /// Selects the page at the index, the last page for an index past it; nothing for a negative one.
   void selectPage(S32 index);
   S32 getSelectedPage() const { return mSelectedPageNum; }
   void activatePage(GuiTabPageCtrl* page);
   void fitPageToBook(GuiTabPageCtrl* page);
   /// Lays the headers out in rows and sets the strip and page areas.
   void layoutTabs();
   /// The page whose header holds the local point, or null.
   GuiTabPageCtrl* findTabAt(const Point2I& localPoint) const;

   const Vector<TabHeader>& headers() const { return mPages; }
   const RectI& pageRect() const { return mPageRect; }
   const RectI& tabStripRect() const { return mTabRect; }
   GuiTabPageCtrl* activePage() const { return mActivePage; }
   GuiTabPageCtrl* hoverPage() const { return mHoverTab; }

private:
   static bool setSelectedPageField(void* object, void* address, const char* index, const char* value);
   /// Makes the page at the index shown and every other hidden, raising onTabSelected for it; false
   /// when the book was deleted meanwhile.
   bool showOnly(GuiTabPageCtrl* page);
   void widenRow(S32 row, S32 usedWidth);
   bool inStrip(const Point2I& localPoint) const;
   S32 headerIndex(const GuiTabPageCtrl* page) const;
   void renderTabs(const Point2I& offset, const RectI& stripRect);
   void renderTab(const RectI& rect, GuiTabPageCtrl* page);

   S32 mTabPosition = AlignTop;
   S32 mTabMargin = 7;
   S32 mMinTabWidth = 64;
   S32 mTabHeight = 24;
   bool mAllowReorder = false;
   S32 mDefaultPageNum = -1;
   S32 mSelectedPageNum = -1;
   S32 mFrontTabPadding = 0;

   Vector<TabHeader> mPages;
   RectI mPageRect;
   RectI mTabRect;
   GuiTabPageCtrl* mActivePage = nullptr;
   GuiTabPageCtrl* mHoverTab = nullptr;
   bool mDraggingTabRect = false;
   bool mIsFirstWake = true;
   bool mHasTexture = false;
};

ENGINE_EXPORT_FULL_DOCS(GuiTabBookCtrl);
