#pragma once

// GuiDragAndDropControl: carries a payload (its first child) while the mouse moves it over the
// canvas, and tells the controls under the pointer through their onControlDragEnter, ...Exit,
// ...Dragged and ...Dropped script callbacks, each at the centre of the drag control.

#include "gui/core/guiControl.h"

class GuiDragAndDropControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiDragAndDropControl);

   GuiDragAndDropControl();

   static void initPersistFields();

   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;

   void startDragging(const Point2I& offset);

protected:
   /// The first control under the pointer, or one of its parents, whose script has the method.
   GuiControl* findDropTarget(const Point2I& point, const char* callbackName);
   GuiControl* payload() const;
   Point2I dropPoint() const;

   Point2I mDragOffset;
   bool mDeleteOnMouseUp = false;
   SimObjectRefSlot<GuiControl> mLastTarget;
};
