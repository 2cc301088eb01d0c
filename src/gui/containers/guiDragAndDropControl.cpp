/*
 * Moves a control with the mouse and reports to the controls beneath it through script callbacks.
 * Starting a drag locks the mouse to the control; each drag event then repositions it, looks for a
 * target under the pointer and sends the exit, enter and dragged callbacks. Releasing the button
 * unlocks the mouse, sends the drop and may delete the control. Callbacks can delete objects, so
 * the handlers hold the control and test isDeleted() before going on. The target last entered is
 * remembered between drag events, so enter and exit are sent only on a change.
 */
#include "gui/containers/guiDragAndDropControl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gui/core/guiCanvas.h"

IMPLEMENT_CONOBJECT_FULL(GuiDragAndDropControl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "A special control that implements drag&drop behavior.\n"
                         "The control will notify other controls as it moves across the canvas.\n"
                         "Content can be attached through dynamic fields or child objects.");
DefineSimCreateExport(GuiDragAndDropControl);
SIM_REF_TYPE(GuiDragAndDropControl);

ConsoleDocClass(
    GuiDragAndDropControl,
    "@brief A container control that can be used to implement drag&drop behavior.\n\n"
    "Its one child is the payload that follows the pointer; other data for the drop can be kept "
    "in dynamic fields of this control. Put the control on the canvas and call startDragging().\n\n"
    "As the mouse moves over controls, onControlDragEnter, onControlDragExit, "
    "onControlDragged and onControlDropped are called on the control under the pointer, or on its "
    "nearest parent with a method of that name; each receives the payload and the drop point.\n\n"
    "@ingroup GuiUtil");

GuiDragAndDropControl::GuiDragAndDropControl() = default;

void GuiDragAndDropControl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiDragAndDropControl);
   registerField("deleteOnMouseUp", TypeBool, Offset(mDeleteOnMouseUp, GuiDragAndDropControl),
                 "If true, the control deletes itself when the left mouse button is released.\n\nIf at this "
                 "point, the drag&drop control still contains its payload, it will be deleted along with the "
                 "control.");
   Parent::initPersistFields();
}

GuiControl* GuiDragAndDropControl::payload() const
{
   return size() > 0 ? dynamic_cast<GuiControl*>(at(0)) : nullptr;
}

Point2I GuiDragAndDropControl::dropPoint() const
{
   // The centre in the parent's coordinates: a 40 by 20 control at (100, 50) gives (120, 60).
   return Point2I(mPosition.x + mExtent.x / 2, mPosition.y + mExtent.y / 2);
}

void GuiDragAndDropControl::startDragging(const Point2I& offset)
{
   GuiCanvas* canvas = getRoot();
   if (!canvas)
   {
      Con::errorPrintf(
          "GuiDragAndDropControl::startDragging - GuiDragAndDropControl wasn't added to the gui before "
          "the drag started.");
      // After this the object may be gone, so a caller must not use it when the start fails.
      if (mDeleteOnMouseUp)
         deleteObject();
      return;
   }
   // The previous lock holder is told that the mouse left before it loses the lock. Its handler
   // may delete this control, hence the hold, or change the lock, hence the second lookup of the
   // holder.
   if (GuiControl* locked = canvas->getMouseLockedControl())
   {
      GuiInputEvent event;
      SimObjectHold hold(this);
      locked->onMouseLeave(event);
      if (isDeleted())
         return;
      canvas->unlockMouse(canvas->getMouseLockedControl());
   }
   canvas->lockMouse(this);
   canvas->setFirstResponderControl(this);
   // Grabbed at (210, 120) while placed at (200, 100), the offset is (10, 20); a pointer at (260,
   // 150) then puts the control at (250, 130).
   mDragOffset = offset;
   // Cleared so that the first target of a new drag gets its enter callback even if the last drag
   // ended on it.
   mLastTarget.assign(nullptr);
}

GuiControl* GuiDragAndDropControl::findDropTarget(const Point2I& point, const char* callbackName)
{
   GuiControl* parent = getParent();
   // Without a payload there is no target, so removing the child in mid-drag leads to an exit
   // callback.
   if (size() == 0 || !parent)
      return nullptr;
   // Hidden for the moment so that the search finds what lies beneath.
   mVisible = false;
   GuiControl* hit = parent->findHitControl(parent->toLocalPoint(point), -1);
   mVisible = true;
   for (GuiControl* control = hit; control; control = control->getParent())
      if (control->hasMethod(callbackName))
         return control;
   return nullptr;
}

void GuiDragAndDropControl::onMouseDown(const GuiInputEvent& event)
{
   startDragging(event.mousePoint - mPosition);
}

void GuiDragAndDropControl::onMouseDragged(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   setPosition(event.mousePoint - mDragOffset);
   if (isDeleted())
      return;
   GuiControl* target = findDropTarget(event.mousePoint, "onControlDragEnter");
   if (target != mLastTarget.get())
   {
      // The callbacks may delete the target or this control; a hold keeps the pointers valid.
      SimObjectHold targetHold(target);
      if (GuiControl* last = mLastTarget.get())
         last->raiseOnControlDragExit(payload(), dropPoint());
      if (isDeleted())
         return;
      if (target && !target->isDeleted())
         target->raiseOnControlDragEnter(payload(), dropPoint());
      if (isDeleted())
         return;
      mLastTarget.assign(target && !target->isDeleted() ? target : nullptr);
   }
   // Searched again, because this callback may belong to a different control and the enter and
   // exit handlers may have changed what lies below.
   if (GuiControl* dragged = findDropTarget(event.mousePoint, "onControlDragged"))
      dragged->raiseOnControlDragged(payload(), dropPoint());
}

void GuiDragAndDropControl::onMouseUp(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   // Unlocked before the drop callback, whose handler may delete this control.
   unlockMouse();
   if (GuiControl* target = findDropTarget(event.mousePoint, "onControlDropped"))
      target->raiseOnControlDropped(payload(), dropPoint());
   // A script that deleted the control in its drop handler has done the delete already.
   if (mDeleteOnMouseUp && !isDeleted())
      deleteObject();
}

// clang-format off
DefineSimMethod(GuiDragAndDropControl, startDragging, void, ( S32 x, S32 y ), ( 0, 0 ), 2, 4,
   "Start the drag operation.\n\n@param x X coordinate for the mouse pointer offset which the drag control "
   "should position itself.\n@param y Y coordinate for the mouse pointer offset which the drag control should "
   "position itself.")
{
   object->startDragging(Point2I(x, y));
}
// clang-format on
