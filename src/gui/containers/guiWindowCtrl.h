#pragma once

// GuiWindowCtrl: a movable, resizable window inside the canvas. Its title bar carries a text and up
// to three buttons (close, maximize/restore, minimize/restore); all four edges resize it; dragged by
// its title it snaps to sibling windows; minimized windows line up in slots along the bottom of the
// parent; Ctrl+Tab cycles between sibling windows. The game adds a small and a big size switched by
// hovering and a tint. The classic look is a frame of eight pieces of the profile's 23-image bitmap
// array with the title and the buttons; a profile without one draws the window as a plain control.
// Scripts may delete the window from its close command or callbacks; it stops when they have.

#include "gui/containers/guiContainer.h"
#include "math/mColor.h"

template<class T> class ValueTicker;

class GuiWindowCtrl : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   DECLARE_CONOBJECT(GuiWindowCtrl);

   enum ResizeEdge : U32
   {
      ResizeTop = 2,
      ResizeLeft = 4,
      ResizeRight = 8,
      ResizeBottom = 16,
   };

   /// The bitmap array's images the classic look needs.
   static constexpr U32 kFrameImages = 23;
   /// How near another window's edge a dragged side catches on it.
   static constexpr S32 kSnapDistance = 12;

   GuiWindowCtrl();

   static void initPersistFields();
   static void consoleInit();

   // --- GuiControl and GuiContainer ---------------------------------------------------------------------
   void restoreCursor(GuiCursor*& cursor, bool& show, const GuiInputEvent& lastEvent) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   /// With "windowRelative" sizing a window in the far half of its parent keeps its distance to that
   /// edge, and a collapse group shrinks (and at last collapses) members to fit a lower parent.
   void onParentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;
   RectI clientArea() override;
   void onRemove() override;

   // --- the wipe and fade tickers -----------------------------------------------------------------------
   /// Makes the tickers again for the profile's wipe settings that are on.
   void resetWipe();
   /// The tickers' current values; 1 without a ticker.
   F32 wipeValue() const;
   F32 fadeValue() const;

   // --- callbacks ---------------------------------------------------------------------------------------
   virtual void raiseOnClose();
   virtual void raiseOnMinimize();
   virtual void raiseOnMaximize();
   virtual void raiseOnCollapse();
   virtual void raiseOnRestore();

   // --- operations --------------------------------------------------------------------------------------
   /// Brings the window in front of its siblings and gives the focus back to its remembered child.
   void selectWindow();
   /// The edges (ResizeEdge bits) within reach of a canvas point.
   U32 hitResizeEdges(const Point2I& canvasPoint) const;
   void layoutTitleButtons();
   void setText(const char* text) { mText = text ? text : ""; }
   void defineSpecialColour(const char* text);
   void enbiggen();
   void ensmallen(bool movePosition);
   /// Whether the window's look is the classic frame: a profile with a font and 23 images.
   bool hasClassicLook();

   const String& getText() const { return mText; }
   bool isMinimized() const { return mMinimized; }
   bool isMaximized() const { return mMaximized; }
   bool isSmall() const { return mIsSmall; }
   S32 titleHeight() const { return mTitleHeight; }
   S32 tabOrder() const { return mTabOrder; }
   S32 minimizeSlot() const { return mMinimizeIndex; }
   const RectI& closeButtonRect() const { return mCloseButton; }
   const RectI& maximizeButtonRect() const { return mMaximizeButton; }
   const RectI& minimizeButtonRect() const { return mMinimizeButton; }
   /// Whether the classic frame draws its focused pieces now.
   bool isFocusedLook() const;

   // --- collapse groups (guiWindowCollapse.cpp) -----------------------------------------------------------
   // Windows of one parent may form columns, top first, that move, resize, collapse and come to the
   // front together. The parent's groups live beside the windows; a window leaves its group when it
   // leaves its parent, so no group names a window that is gone.
   typedef Vector<GuiWindowCtrl*> CollapseGroup;

   /// Puts the window into the target's group, below or above it.
   void joinCollapseGroup(GuiWindowCtrl* target, bool below);
   /// Takes the window and the windows below it out of its group.
   void leaveCollapseGroup();
   void setCollapseGroup(bool state);
   void toggleCollapse();
   /// Adjusts the other members to a planned change of this one (old minus planned values); false
   /// when a member would fall below its minimum height, and then that member is left as it is.
   bool resizeGroupMembers(bool horizontal, bool vertical, const Point2I& positionDelta,
                           const Point2I& extentDelta);
   /// Places the members below this window directly under it at its planned position.
   void stackGroupBelow(const Point2I& newPosition);
   bool isGrouped() const { return mGroupIndex >= 0; }
   S32 groupIndex() const { return mGroupIndex; }
   S32 groupPosition() const { return mGroupPosition; }
   bool isCollapsed() const { return mCollapsed; }
   /// The parent's groups; null when it has none.
   const Vector<CollapseGroup>* collapseGroups() const;

   void onGroupRemove() override;

protected:
   static constexpr S32 kCollapsedHeight = 24;

   static bool rectsOverlap(const RectI& a, const RectI& b)
   {
      return a.point.x < b.point.x + b.extent.x && b.point.x < a.point.x + a.extent.x &&
             a.point.y < b.point.y + b.extent.y && b.point.y < a.point.y + a.extent.y;
   }

   Vector<CollapseGroup>* groupsOfParent(bool create) const;
   static void renumberCollapseGroups(Vector<CollapseGroup>& groups);
   /// Takes the members from the position on out of group 'index'; a group left with fewer than two
   /// members when the cut is at 0 or 1 is dissolved.
   static CollapseGroup takeTail(Vector<CollapseGroup>& groups, U32 index, U32 position);
   static void ungroup(GuiWindowCtrl* window);
   void applyCollapseState();
   /// Whether a window dragged onto this one's bottom may stack below it.
   bool mayStackBelow(const GuiWindowCtrl* dragged) const;
   /// The mouse-up of a drag: join the group of a window dropped next to, or leave the own group.
   void dropIntoGroup(const Point2I& releasePoint);
   GuiWindowCtrl* groupMember(S32 position) const;
   /// The group's fit into a parent of the new height: this window's new height and whether it is to
   /// collapse.
   void fitGroupIntoHeight(S32 newParentHeight, S32& height, bool& collapseNeeded) const;

   /// Moves the window back to its bounds from before minimizing or maximizing, kept in the parent.
   void restoreBounds(const Point2I& parentExtent);
   void minimize(const Point2I& parentExtent);
   void maximize(const Point2I& parentExtent);
   /// The snapped position of a window dragged to the rectangle, starting from 'position'.
   Point2I snapped(const RectI& moved, Point2I position) const;
   void renderClassic(const Point2I& offset, const RectI& updateRect);
   /// The game's look: title bar, body, side strip and highlight from the profile's nine-part images.
   void renderNineParts(const Point2I& offset, const RectI& updateRect);
   /// The title's x within the width by the profile's justification; 0 when the text is wider.
   S32 titleJustification(S32 width, S32 textWidth) const;
   bool leftMouseHeld() const;

   String mText;
   bool mResizeWidth = true;
   bool mResizeHeight = true;
   bool mCanMove = true;
   bool mCanClose = true;
   bool mCanMinimize = true;
   bool mCanMaximize = true;
   bool mCanCollapse = false;
   StringTableEntry mCloseCommand = nullptr;
   bool mEdgeSnap = true;
   bool mMouseOverWindow = false;
   bool mBigDiffPos = false;
   Point2I mSmallExtent = Point2I(100, 100);
   Point2I mBigExtent = Point2I(100, 500);
   Point2I mSmallPos = Point2I(100, 500);
   Point2I mBigPos = Point2I(100, 500);
   bool mStretchBG = false;
   bool mNoTitleBar = false;
   S32 mTitleTextXOff = 0;
   S32 mTitleTextYOff = 0;

   S32 mTitleHeight = 24;
   RectI mCloseButton = RectI(80, 2, 16, 16);
   RectI mMaximizeButton = RectI(62, 2, 16, 16);
   RectI mMinimizeButton = RectI(44, 2, 16, 16);
   bool mCloseButtonPressed = false;
   bool mMaximizeButtonPressed = false;
   bool mMinimizeButtonPressed = false;
   U32 mResizeEdge = 0;
   bool mMouseMovingWin = false;
   bool mResizeWindowWidth = false;
   bool mResizeWindowHeight = false;
   Point2I mMouseDownPosition;
   RectI mOrigBounds;
   Point2I mMousePosition;
   bool mMinimized = false;
   bool mMaximized = false;
   RectI mStandardBounds;
   S32 mMinimizeIndex = -1;
   S32 mTabOrder = -1;
   bool mIsSmall = true;
   bool mHasSpecialColour = false;
   ColorF mSpecialColour;
   Vector<RectI> mBitmapBounds;

   /// Owned until handed back to the match manager.
   ValueTicker<float>* mWipeTicker = nullptr;
   ValueTicker<float>* mFadeTicker = nullptr;

   S32 mGroupIndex = -1;
   S32 mGroupPosition = -1;
   bool mCollapsed = false;
   S32 mExpandedHeight = 0;
   S32 mExpandedMinHeight = 0;
   bool mDraggedInParent = false;
   bool mResizedInGroup = false;
   bool mGroupResizeDone = false;
};

class GuiWindowCollapseCtrl : public GuiWindowCtrl
{
   typedef GuiWindowCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiWindowCollapseCtrl);
   GuiWindowCollapseCtrl() { mCanCollapse = true; }
};

ENGINE_EXPORT_FULL_DOCS(GuiWindowCtrl);
