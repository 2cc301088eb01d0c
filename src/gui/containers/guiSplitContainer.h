#pragma once

// GuiSplitContainer: shares its area between two child containers, "Panel1" and "Panel2", side by
// side (a vertical split) or one above the other (horizontal), with a splitter bar between them that
// the user drags. The panels' minimum sizes bound the split point; a fixed panel keeps its size when
// the container is resized and collapses when hidden. The first wake makes the panels it lacks.

#include "gui/containers/guiContainer.h"

enum GuiSplitOrientation : S32
{
   splitVertical = 0,
   splitHorizontal = 1,
};
enum GuiSplitFixedPanel : S32
{
   splitFixedNone = 0,
   splitFixedFirst = 1,
   splitFixedSecond = 2,
};

DefineConsoleType(TypeGuiSplitOrientation, S32) DefineConsoleType(TypeGuiSplitFixedPanel, S32)

    class GuiSplitContainer : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   DECLARE_CONOBJECT(GuiSplitContainer);

   GuiSplitContainer();

   static void initPersistFields();

   virtual Point2I currentSplitPoint() { return mSplitPoint; }
   virtual RectI splitterBounds() { return mSplitRect; }
   virtual void constrainSplitPoint(Point2I point, GuiContainer* first, GuiContainer* second,
                                    const RectI& client);

   Point2I getMinExtent() const override;
   void restoreCursor(class GuiCursor*& cursor, bool& show, const GuiInputEvent& lastEvent) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onParentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   bool relayoutChildren(RectI& clientRect) override;

   S32 fixedSize() const { return mFixedSize; }
   bool isDragging() const { return mDragging; }

protected:
   /// The child at that position when it is a container, else null (a missing panel).
   GuiContainer* panel(U32 index) const;
   /// Names the panel and docks it to the client area, making a GuiPanel when it is missing.
   void preparePanel(U32 index, const char* internalName);

   S32 mFixedPanel = splitFixedNone;
   S32 mFixedSize = 100;
   S32 mOrientation = splitVertical;
   S32 mSplitterSize = 2;
   Point2I mSplitPoint = Point2I(300, 100);
   RectI mSplitRect = RectI(0, 0, 2, 2);
   bool mDragging = false;
};
