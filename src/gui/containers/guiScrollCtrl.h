#pragma once

// GuiScrollCtrl: a container that shows a region of children larger than itself. It keeps the union
// of its visible children and scrolls by moving them all; bars with arrows, pages and thumbs are cut
// from the profile's bitmap array (13 groups of normal, pressed, disabled). Held arrows and pages
// repeat on the virtual clock, the wheel may glide at mouseWheelScrollSpeed pixels per 32 ms, and the
// page and arrow keys scroll while the control has the focus.
//
// Scroll coordinates have their origin at the top left of the children's union: a single child's own
// coordinates are scroll coordinates.

#include "gfx/gfxTextureHandle.h"
#include "gui/containers/guiContainer.h"

enum GuiScrollBarBehavior : S32
{
   ScrollBarAlwaysOn = 0,
   ScrollBarAlwaysOff = 1,
   ScrollBarDynamic = 2,
};

DefineConsoleType(TypeGuiScrollBarBehavior, S32)

    class GuiScrollCtrl : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   DECLARE_CONOBJECT(GuiScrollCtrl);

   enum ScrollPart : S32
   {
      ArrowUp = 0,
      ArrowDown,
      ArrowLeft,
      ArrowRight,
      PageUp,
      PageDown,
      PageLeft,
      PageRight,
      ThumbVertical,
      ThumbHorizontal,
      NoPart,
   };
   enum
   {
      /// How far the pointer may leave a track while dragging its thumb.
      DragTolerance = 130,
      /// Images the bars need from the profile's bitmap array.
      BarImageCount = 39,
      FirstRepeatDelayMs = 500,
      ArrowRepeatMs = 20,
      PageRepeatMs = 200,
   };

   GuiScrollCtrl();
   ~GuiScrollCtrl() override;

   static void initPersistFields();

   // --- scrolling ---------------------------------------------------------------------------------------
   void computeSizes();
   void setScrollPosition(S32 x, S32 y);
   void scrollBy(S32 dx, S32 dy) { setScrollPosition(mScrollPosition.x + dx, mScrollPosition.y + dy); }
   void scrollByPart(S32 part);
   /// Scrolls the least distance that shows the rectangle (scroll coordinates), cut to the view.
   void ensureRectVisible(RectI rect);
   void scrollRectIntoView(const RectI& rect) { ensureRectVisible(rect); }
   void scrollToObject(GuiControl* control);
   void scrollByAnimated(S32 dx, S32 dy);
   /// Whether a point or a whole rectangle in scroll coordinates lies in the view (edges included).
   bool isPointInView(const Point2I& point) const;
   bool isRectInView(const RectI& rect) const;
   /// The children's bottom edge lies at or above the view's bottom edge.
   bool isScrolledToBottom() const
   {
      return mChildrenOrigin.y + mChildrenSize.y <= mContentOrigin.y + mContentSize.y;
   }
   S32 hitTestPart(const Point2I& localPoint) const;

   const Point2I& scrollPosition() const { return mScrollPosition; }
   const Point2I& contentSize() const { return mContentSize; }
   const Point2I& contentOrigin() const { return mContentOrigin; }
   /// The top-left of the children's bounding box; it moves opposite to the scroll position.
   const Point2I& childrenOrigin() const { return mChildrenOrigin; }
   const Point2I& childrenSize() const { return mChildrenSize; }
   S32 barThickness() const { return mBarThickness; }
   const Point2I& childMargin() const { return mChildMargin; }
   bool hBarShown() const { return mHBarShown; }
   bool vBarShown() const { return mVBarShown; }
   bool hBarEnabled() const { return mHBarEnabled; }
   bool vBarEnabled() const { return mVBarEnabled; }
   S32 vThumbPos() const { return mVThumbPos; }
   S32 vThumbLength() const { return mVThumbLength; }
   S32 hThumbPos() const { return mHThumbPos; }
   S32 hThumbLength() const { return mHThumbLength; }
   const RectI& upArrowRect() const { return mUpArrowRect; }
   const RectI& downArrowRect() const { return mDownArrowRect; }
   const RectI& leftArrowRect() const { return mLeftArrowRect; }
   const RectI& rightArrowRect() const { return mRightArrowRect; }
   const RectI& vTrackRect() const { return mVTrackRect; }
   const RectI& hTrackRect() const { return mHTrackRect; }
   bool isAnimating() const { return mAnimating; }
   bool isNeverResizeChildren() const { return mNeverResizeChildren; }

   // --- hooks -------------------------------------------------------------------------------------------
   virtual void raiseOnScroll();
   /// The union of the visible children; false when there is none.
   virtual bool measureChildren();
   virtual void layoutBarRects();
   virtual void renderBorderHook() {}
   virtual void renderVerticalBar(const Point2I& offset);
   virtual void renderHorizontalBar(const Point2I& offset);
   virtual void renderCorner(const Point2I& offset);

   // --- GuiControl ----------------------------------------------------------------------------------------
   void addObject(SimObject* object) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   bool onMouseWheelUp(const GuiInputEvent& event) override;
   bool onMouseWheelDown(const GuiInputEvent& event) override;
   bool editorMouseDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

protected:
   void updateThumbs();
   /// Steps 1 to 4 of a press on a bar: the part, the first repeat time, one step, the thumb anchor.
   void beginPart(const Point2I& localPoint);
   bool onWheel(const GuiInputEvent& event);
   void refreshChildHover();
   /// Moves every child by the delta.
   void moveChildren(const Point2I& delta);
   /// One thumb drag along an axis (0 x, 1 y).
   void dragThumb(const Point2I& localPoint, S32 axis);
   /// Draws array image 'index' unscaled at the point, or stretched into the rectangle.
   void drawImage(S32 index, const Point2I& at);
   void stretchImage(S32 index, const RectI& destination);
   RectI image(S32 index) const;

   // Fields.
   bool mWillFirstRespond = true;
   S32 mForceHScrollBar = ScrollBarAlwaysOn;
   S32 mForceVScrollBar = ScrollBarAlwaysOn;
   bool mLockHorizScroll = false;
   bool mLockVertScroll = false;
   bool mUseConstantHeightThumb = false;
   Point2I mChildMargin = Point2I(0, 0);
   S32 mScrollAnimSpeed = -1;
   bool mNeverResizeChildren = false;

   // State.
   GFXTexHandle mTextureObject;
   S32 mBarThickness = 16;
   S32 mArrowLength = 16;
   bool mHBarShown = false;
   bool mVBarShown = false;
   bool mHBarEnabled = false;
   bool mVBarEnabled = false;
   Point2I mContentOrigin;
   Point2I mContentSize;
   Point2I mChildrenOrigin;
   Point2I mChildrenSize;
   Point2I mScrollPosition;
   Point2I mDragAnchor;
   S32 mThumbGrabOffset = 0;
   U32 mNextRepeatTime = 0;
   S32 mHThumbLength = 0;
   S32 mHThumbPos = 0;
   S32 mVThumbLength = 0;
   S32 mVThumbPos = 0;
   S32 mMinThumbLength = 0;
   RectI mUpArrowRect;
   RectI mDownArrowRect;
   RectI mLeftArrowRect;
   RectI mRightArrowRect;
   RectI mHTrackRect;
   RectI mVTrackRect;
   bool mPressed = false;
   S32 mActivePart = NoPart;
   bool mInLayout = false;
   bool mAnimating = false;
   Point2I mAnimTarget = Point2I(-1, -1);
   U32 mLastFrameTime = 0;
};

ENGINE_EXPORT_FULL_DOCS(GuiScrollCtrl);
