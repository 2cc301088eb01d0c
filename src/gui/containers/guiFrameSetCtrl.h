#pragma once

// GuiFrameSetCtrl: cuts its area into a grid of frames by lists of column and row offsets, with
// dividers of borderWidth pixels between them. Children fill the frames row by row; children beyond
// the grid are moved out of sight. The user drags the dividers; each frame may forbid moving the
// dividers beside it, keeps a minimum size and an inner padding.

#include "gui/containers/guiContainer.h"

enum GuiFrameState : S32
{
   frameStateAlwaysOn = 0,
   frameStateAlwaysOff = 1,
   frameStateDynamic = 2,
};

DefineConsoleType(TypeGuiFrameState, S32)

    class GuiFrameSetCtrl : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   DECLARE_CONOBJECT(GuiFrameSetCtrl);

   /// One frame's values; the frame set keeps one for itself and one per child.
   struct FrameDetail
   {
      S32 borderWidth = 4;
      ColorI borderColor = ColorI(0, 0, 0, 255);
      S32 borderEnable = frameStateDynamic;
      S32 borderMovable = frameStateDynamic;
      Point2I minExtent = Point2I(64, 64);
      RectSpacingI padding;
   };

   enum HitRegion
   {
      ColumnDivider = 0,
      RowDivider = 1,
      DividerCrossing = 2,
      NoDivider = 3,
   };

   GuiFrameSetCtrl();
   ~GuiFrameSetCtrl() override;

   static void initPersistFields();

   void addObject(SimObject* object) override;
   void dropObject(SimObject* object) override;
   /// Emptying the set takes the children past dropObject: their details go with them here.
   void removeAllObjects() override;
   void restoreCursor(class GuiCursor*& cursor, bool& show, const GuiInputEvent& lastEvent) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;

   void addColumn();
   void addRow();
   void removeColumn();
   void removeRow();
   S32 getColumnCount() const { return mColumnOffsets.size(); }
   S32 getRowCount() const { return mRowOffsets.size(); }
   S32 getColumnOffset(S32 index);
   S32 getRowOffset(S32 index);
   void setColumnOffset(S32 index, S32 offset);
   void setRowOffset(S32 index, S32 offset);
   void updateSizes() { layoutFrames(false); }

   void frameBorder(S32 index, const char* state);
   void frameMovable(S32 index, const char* state);
   void frameMinExtent(S32 index, S32 width, S32 height);
   void framePadding(S32 index, const RectSpacingI& padding);
   RectSpacingI getFramePadding(S32 index);

   HitRegion hitRegion() const { return mHitRegion; }
   const FrameDetail& framesetDetail() const { return mFramesetDetail; }

protected:
   void layoutFrames(bool balance);
   void scaleOffsets(const Point2I& newExtent);
   HitRegion regionAt(const Point2I& point);
   void grabDivider(const Point2I& point);
   S32 collectDragFrames(S32 indexes[4]);
   /// Ends a divider drag: nothing is held any more and the mouse is let go.
   void releaseDivider();
   void dragLimits(S32 count, const S32 indexes[4], S32 limits[4]);
   void renderDividers(const Point2I& offset);
   /// The detail of frame 'index' when that child is a control with one, else null.
   FrameDetail* frameAt(S32 index);
   /// Deletes every frame detail and empties the list.
   void deleteFrameDetails();
   /// The hit divider index of 'offsets' at 'coordinate' (the lowest), or -1.
   S32 dividerAt(const Vector<S32>& offsets, S32 coordinate, S32 other, S32 otherSize) const;
   static S32 parseState(const char* state);

   Vector<S32> mColumnOffsets;
   Vector<S32> mRowOffsets;
   FrameDetail mFramesetDetail;
   Vector<FrameDetail*> mFrameDetails;
   bool mAutoBalance = false;
   S32 mFudgeFactor = 0;
   HitRegion mHitRegion = NoDivider;
   S32 mHitColumn = -1;
   S32 mHitRow = -1;
   Point2I mGrabOffset;
};
