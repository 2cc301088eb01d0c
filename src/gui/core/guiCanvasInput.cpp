// The canvas's input side: every keyboard, mouse, gamepad and touch event of its window arrives
// here and goes to the control that should have it. Keys go to the first responder, then tab
// cycling, then the accelerators; mouse events to the control holding the capture or the control
// under the cursor, with enter and leave, click counting and the global release callbacks; gamepad
// sticks become repeating pad steps. Whatever is not consumed goes on to the action maps.

#include "gui/core/guiCanvas.h"

#include "console/consoleCalls.h"
#include "gui/core/guiControlProfile.h"
#include "platform/platformTime.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

#include <cmath>

namespace
{
/// The repeat state of one stick group for one gamepad: a factor shortening the wait and the time
/// of the last step.
struct AxisRepeat
{
   F32 factor = 1.0f;
   U32 last = 0;
};

enum AxisGroup
{
   AxisVertical = 0,
   AxisTrigger = 1,
   AxisOther = 2,
};

/// Three groups of four gamepads, shared by every canvas.
AxisRepeat sAxisRepeat[3][4];

AxisGroup axisGroupOf(U32 code)
{
   if (code == SI_YAXIS || code == XI_THUMBLY || code == XI_THUMBRY)
      return AxisVertical;
   if (code == SI_ZAXIS || code == XI_LEFT_TRIGGER || code == XI_RIGHT_TRIGGER)
      return AxisTrigger;
   return AxisOther;
}

/// Either bit of a left/right modifier pair sets both.
U32 widenedModifier(U32 modifier)
{
   U32 widened = modifier;
   for (U32 pair : {U32(SI_SHIFT), U32(SI_CTRL), U32(SI_ALT)})
      if (modifier & pair)
         widened |= pair;
   return widened;
}

/// The hit used for the mouse: the canvas's own findHitControl, any layer.
Point2I truncated(const Point2F& point)
{
   return Point2I(S32(point.x), S32(point.y));
}
} // namespace

bool GuiCanvas::processInputEvent(const InputEvent& event)
{
   if (GuiControl* responder = mFirstResponder)
      if (responder->onRawInput(event))
         return true;
   switch (event.deviceType)
   {
   case KeyboardDeviceType:
      return dispatchKeyboardEvent(event);
   case GamepadDeviceType:
      return dispatchGamepadEvent(event);
   case MouseDeviceType:
      if (mCursorEnabled || mForceMouseToGui || (mAlwaysHandleMouseButtons && event.objType == SI_BUTTON))
         return processMouseEvent(event);
      return false;
   default:
      return false;
   }
}

bool GuiCanvas::processTouchEvent(const ScreenTouchEvent&)
{
   // Touches are consumed without dispatch while they are ignored, which they always are.
   return mIgnoreTouches;
}

// --- keyboard --------------------------------------------------------------------------------------------

bool GuiCanvas::dispatchKeyboardEvent(const InputEvent& event)
{
   SimObjectHold hold(this);
   mLastEvent.ascii = event.ascii;
   mLastEvent.modifier = U8(event.modifier);
   mLastEvent.keyCode = event.objInst;
   const U32 modifier = widenedModifier(event.modifier);

   auto findAccelerator = [&]() -> const AccKeyMap*
   {
      for (const AccKeyMap& entry : mAcceleratorMap)
         if (entry.control && entry.keyCode == event.objInst && entry.modifier == modifier)
            return &entry;
      return nullptr;
   };

   if (event.action == SI_MAKE)
   {
      if (GuiControl* responder = mFirstResponder)
         if (responder->onKeyDown(mLastEvent))
            return true;
      if (isDeleted())
         return true;
      if (mCursorEnabled && event.objInst == KEY_TAB && !empty())
      {
         if (event.modifier & SI_SHIFT)
         {
            if (focusPrevTabStop())
               return true;
         }
         else if (event.modifier == 0)
         {
            if (focusNextTabStop())
               return true;
         }
      }
      if (const AccKeyMap* entry = findAccelerator())
      {
         // A copy: the control's action may rebuild the table.
         SimObjectPtr<GuiControl> control = entry->control;
         const U32 index = entry->index;
         control->onAcceleratorDown(index);
         return true;
      }
      return false;
   }
   if (event.action == SI_BREAK)
   {
      if (GuiControl* responder = mFirstResponder)
         if (responder->onKeyUp(mLastEvent))
            return true;
      if (isDeleted())
         return true;
      if (const AccKeyMap* entry = findAccelerator())
      {
         SimObjectPtr<GuiControl> control = entry->control;
         const U32 index = entry->index;
         control->onAcceleratorUp(index);
         return true;
      }
      return false;
   }
   if (event.action == SI_REPEAT)
   {
      if (const AccKeyMap* entry = findAccelerator())
      {
         SimObjectPtr<GuiControl> control = entry->control;
         const U32 index = entry->index;
         control->onAcceleratorDown(index);
         return true;
      }
      GuiControl* responder = mFirstResponder;
      return responder && responder->onKeyRepeat(mLastEvent);
   }
   return false;
}

bool GuiCanvas::focusNextTabStop()
{
   if (GuiControl* responder = mFirstResponder)
   {
      StringTableEntry next = responder->getNextTabbable();
      if (next && *next)
         if (GuiControl* target = Sim::lookupObjectOf<GuiControl>(next))
         {
            target->setFirstResponder();
            return true;
         }
   }
   GuiControl* top = empty() ? nullptr : dynamic_cast<GuiControl*>(last());
   if (!top)
      return false;
   GuiControl* stop = top->nextTabStop(mFirstResponder, true);
   if (!stop)
      stop = top->firstTabStop();
   if (!stop || stop == mFirstResponder)
      return false;
   stop->setFirstResponder();
   return true;
}

bool GuiCanvas::focusPrevTabStop()
{
   GuiControl* top = empty() ? nullptr : dynamic_cast<GuiControl*>(last());
   if (!top)
      return false;
   GuiControl* stop = top->prevTabStop(mFirstResponder, true);
   if (!stop)
      stop = top->lastTabStop(true);
   if (!stop || stop == mFirstResponder)
      return false;
   stop->setFirstResponder();
   return true;
}

// --- mouse -----------------------------------------------------------------------------------------------

bool GuiCanvas::processMouseEvent(const InputEvent& event)
{
   SimObjectHold hold(this);
   mLastEvent.modifier = U8(event.modifier);

   if (event.objType == SI_AXIS && (event.objInst == SI_XAXIS || event.objInst == SI_YAXIS))
   {
      F32& axis = event.objInst == SI_XAXIS ? mRawCursorPt.x : mRawCursorPt.y;
      if (event.action == SI_MAKE)
         axis = F32(S32(event.fValue));
      else if (event.action == SI_MOVE)
         axis += F32(S32(event.fValue));
      setCursorPointFromRaw();
      syncCursorFromWindow();

      // Moving beyond the double-click area ends click counting for every button.
      if (PlatformCursorController* controller =
              mPlatformWindow ? mPlatformWindow->cursorController() : nullptr)
      {
         const S32 dx = S32(std::fabs(mMouseDownPoint.x - mCursorPt.x));
         const S32 dy = S32(std::fabs(mMouseDownPoint.y - mCursorPt.y));
         if (dx > controller->doubleClickWidth() || dy > controller->doubleClickHeight())
            mLeftClickedLast = mRightClickedLast = mMiddleClickedLast = false;
      }
      if (mLeftMouseLast)
         deliverMouseDragged(mLastEvent);
      else if (mRightMouseLast)
         deliverRightMouseDragged(mLastEvent);
      else if (mMiddleMouseLast)
         deliverMiddleMouseDragged(mLastEvent);
      else
         deliverMouseMove(mLastEvent);
      mLastEvent.prevMousePoint = mLastEvent.mousePoint;
      return true;
   }

   if (event.objInst == SI_ZAXIS || event.objInst == SI_RZAXIS)
   {
      mLastEvent.mousePoint = truncated(mCursorPt);
      mLastEvent.wheelDelta = event.fValue / guiScalePreference();
      mLastEvent.wheelAxis = event.objInst == SI_ZAXIS ? 1 : 0;
      if (event.fValue < 0.0f)
         return deliverMouseWheelDown(mLastEvent);
      return deliverMouseWheelUp(mLastEvent);
   }

   if (event.objType != SI_BUTTON)
      return false;
   const U32 button = event.objInst;
   mLastEvent.mousePoint = truncated(mCursorPt);
   mMouseDownPoint = mCursorPt;
   // Buttons past the middle one reach no control but are still the GUI's while it has the mouse.
   if (button != KEY_BUTTON0 && button != KEY_BUTTON0 + 1 && button != KEY_BUTTON0 + 2)
   {
      mLastEvent.prevMousePoint = mLastEvent.mousePoint;
      return true;
   }
   bool& clickedLast = button == KEY_BUTTON0
                           ? mLeftClickedLast
                           : (button == KEY_BUTTON0 + 1 ? mRightClickedLast : mMiddleClickedLast);
   if (event.action == SI_MAKE)
   {
      const U32 now = Platform::virtualMillis();
      PlatformCursorController* controller = mPlatformWindow ? mPlatformWindow->cursorController() : nullptr;
      const U32 doubleClickTime = controller ? U32(controller->doubleClickTime()) : 500;
      if (clickedLast)
         mLastMouseClickCount =
             now - mLastMouseDownTime <= doubleClickTime ? U8(mLastMouseClickCount + 1) : 1;
      else
      {
         clickedLast = true;
         mLastMouseClickCount = 1;
      }
      mLastEvent.mouseClickCount = mLastMouseClickCount;
      mLastMouseDownTime = now;
      if (button == KEY_BUTTON0)
         deliverMouseDown(mLastEvent);
      else if (button == KEY_BUTTON0 + 1)
         deliverRightMouseDown(mLastEvent);
      else
         deliverMiddleMouseDown(mLastEvent);
   }
   else if (event.action == SI_BREAK)
   {
      if (button == KEY_BUTTON0)
         deliverMouseUp(mLastEvent);
      else if (button == KEY_BUTTON0 + 1)
         deliverRightMouseUp(mLastEvent);
      else
         deliverMiddleMouseUp(mLastEvent);
   }
   mLastEvent.prevMousePoint = mLastEvent.mousePoint;
   return true;
}

GuiControl* GuiCanvas::findMouseHit(const Point2I& point)
{
   return findHitControl(point, -1);
}

void GuiCanvas::updateMouseControl(const GuiInputEvent& event)
{
   if (empty())
   {
      mMouseControl = nullptr;
      return;
   }
   GuiControl* hit = findMouseHit(event.mousePoint);
   if (hit == mMouseControl.get())
      return;
   SimObjectPtr<GuiControl> target(hit);
   if (GuiControl* old = mMouseControl)
      old->onMouseLeave(event);
   mMouseControl = target;
   if (GuiControl* entered = target)
      entered->onMouseEnter(event);
}

void GuiCanvas::trackLockedMouseMove(const GuiInputEvent& event)
{
   GuiControl* hit = findMouseHit(event.mousePoint);
   if (hit == mMouseControl.get())
      return;
   SimObjectPtr<GuiControl> target(hit);
   GuiControl* locked = mMouseCapturedControl;
   if (locked && mMouseControl.get() == locked)
      locked->onMouseLeave(event);
   else if (locked && hit == locked)
      locked->onMouseEnter(event);
   mMouseControl = target;
}

void GuiCanvas::refreshMouseControl()
{
   GuiInputEvent event;
   event.mousePoint = truncated(mCursorPt);
   updateMouseControl(event);
}

void GuiCanvas::lockMouse(GuiControl* control)
{
   if (mMouseCapturedControl)
      return;
   mMouseCapturedControl = control;
   GuiControl* under = mMouseControl;
   if (under && under != control)
   {
      GuiInputEvent event;
      event.mousePoint = truncated(mCursorPt);
      under->onMouseLeave(event);
   }
}

void GuiCanvas::unlockMouse(GuiControl* control)
{
   if (!control || mMouseCapturedControl.get() != control)
      return;
   GuiControl* hit = findMouseHit(truncated(mCursorPt));
   if (hit != control)
   {
      SimObjectPtr<GuiControl> target(hit);
      mMouseControl = target;
      mMouseControlClicked = false;
      if (GuiControl* entered = target)
      {
         GuiInputEvent event;
         event.mousePoint = truncated(mCursorPt);
         entered->onMouseEnter(event);
      }
   }
   mMouseCapturedControl = nullptr;
}

namespace
{
void callGlobal(const char* name)
{
   if (Con::functionExists(name))
      Con::executeFunction0(name);
}
} // namespace

void GuiCanvas::deliverMouseDown(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   mPrevMouseTime = Platform::virtualMillis();
   mLeftMouseLast = true;
   if (GuiControl* locked = mMouseCapturedControl)
      locked->onMouseDown(event);
   else
      // The first modal hit among the top children, top first, takes the press.
      for (U32 i = size(); i-- > 0 && !isDeleted();)
      {
         if (i >= size())
            continue;
         GuiControl* child = dynamic_cast<GuiControl*>(at(i));
         GuiControl* hit = child ? child->findHitControl(event.mousePoint, -1) : nullptr;
         if (hit && hit->getProfile() && hit->getProfile()->mModal)
         {
            hit->onMouseDown(event);
            break;
         }
      }
   if (!isDeleted() && mMouseControl)
      mMouseControlClicked = true;
}

void GuiCanvas::deliverMouseUp(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   mPrevMouseTime = Platform::virtualMillis();
   mLeftMouseLast = false;
   if (mMouseCapturedControl)
   {
      trackLockedMouseMove(event);
      if (GuiControl* locked = mMouseCapturedControl)
         locked->onMouseUp(event);
   }
   else
   {
      updateMouseControl(event);
      if (GuiControl* under = mMouseControl)
         under->onMouseUp(event);
   }
   callGlobal("globalMouseUp");
}

void GuiCanvas::deliverMouseMove(const GuiInputEvent& event)
{
   if (GuiControl* locked = mMouseCapturedControl)
      locked->onMouseMove(event);
   else
   {
      updateMouseControl(event);
      if (GuiControl* under = mMouseControl)
         under->onMouseMove(event);
   }
}

void GuiCanvas::deliverMouseDragged(const GuiInputEvent& event)
{
   if (mMouseCapturedControl)
   {
      trackLockedMouseMove(event);
      if (GuiControl* locked = mMouseCapturedControl)
         locked->onMouseDragged(event);
   }
   else
   {
      updateMouseControl(event);
      if (GuiControl* under = mMouseControl)
         under->onMouseDragged(event);
   }
}

void GuiCanvas::deliverRightMouseDown(const GuiInputEvent& event)
{
   mPrevMouseTime = Platform::virtualMillis();
   mRightMouseLast = true;
   if (mMouseCapturedControl)
   {
      trackLockedMouseMove(event);
      if (GuiControl* locked = mMouseCapturedControl)
         locked->onRightMouseDown(event);
   }
   else
   {
      updateMouseControl(event);
      if (GuiControl* under = mMouseControl)
         under->onRightMouseDown(event);
   }
}

void GuiCanvas::deliverRightMouseUp(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   mPrevMouseTime = Platform::virtualMillis();
   mRightMouseLast = false;
   if (GuiControl* locked = mMouseCapturedControl)
      locked->onRightMouseUp(event);
   else
   {
      updateMouseControl(event);
      if (GuiControl* under = mMouseControl)
         under->onRightMouseUp(event);
   }
   callGlobal("globalRightMouseUp");
}

void GuiCanvas::deliverRightMouseDragged(const GuiInputEvent& event)
{
   mPrevMouseTime = Platform::virtualMillis();
   if (GuiControl* locked = mMouseCapturedControl)
      locked->onRightMouseDragged(event);
   else
   {
      updateMouseControl(event);
      if (GuiControl* under = mMouseControl)
         under->onRightMouseDragged(event);
   }
}

void GuiCanvas::deliverMiddleMouseDown(const GuiInputEvent& event)
{
   mPrevMouseTime = Platform::virtualMillis();
   mMiddleMouseLast = true;
   if (GuiControl* locked = mMouseCapturedControl)
      locked->onMiddleMouseDown(event);
   else
   {
      updateMouseControl(event);
      if (GuiControl* under = mMouseControl)
         under->onMiddleMouseDown(event);
   }
}

void GuiCanvas::deliverMiddleMouseUp(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   mPrevMouseTime = Platform::virtualMillis();
   mMiddleMouseLast = false;
   if (GuiControl* locked = mMouseCapturedControl)
      locked->onMiddleMouseUp(event);
   else
   {
      updateMouseControl(event);
      if (GuiControl* under = mMouseControl)
         under->onMiddleMouseUp(event);
   }
   callGlobal("globalMiddleMouseUp");
}

void GuiCanvas::deliverMiddleMouseDragged(const GuiInputEvent& event)
{
   mPrevMouseTime = Platform::virtualMillis();
   if (mMouseCapturedControl)
   {
      trackLockedMouseMove(event);
      if (GuiControl* locked = mMouseCapturedControl)
         locked->onMiddleMouseDragged(event);
   }
   else
   {
      updateMouseControl(event);
      if (GuiControl* under = mMouseControl)
         under->onMiddleMouseDragged(event);
   }
}

bool GuiCanvas::deliverMouseWheelUp(const GuiInputEvent& event)
{
   if (GuiControl* locked = mMouseCapturedControl)
      return locked->onMouseWheelUp(event);
   updateMouseControl(event);
   GuiControl* under = mMouseControl;
   return under && under->onMouseWheelUp(event);
}

bool GuiCanvas::deliverMouseWheelDown(const GuiInputEvent& event)
{
   if (GuiControl* locked = mMouseCapturedControl)
      return locked->onMouseWheelDown(event);
   updateMouseControl(event);
   GuiControl* under = mMouseControl;
   return under && under->onMouseWheelDown(event);
}

// --- gamepad ---------------------------------------------------------------------------------------------

bool GuiCanvas::dispatchGamepadEvent(const InputEvent& event)
{
   GuiControl* responder = mFirstResponder;
   if (!responder || event.deviceInst >= 4)
      return false;
   mLastEvent.keyCode = event.objInst;

   if (event.objType == SI_BUTTON)
   {
      if (event.action == SI_MAKE)
         switch (event.objInst)
         {
         case SI_UPOV:
            return responder->onPadUp(mLastEvent);
         case SI_DPOV:
            return responder->onPadDown(mLastEvent);
         case SI_LPOV:
            return responder->onPadLeft(mLastEvent);
         case SI_RPOV:
            return responder->onPadRight(mLastEvent);
         default:
            return responder->onPadButtonDown(mLastEvent);
         }
      if (event.action == SI_BREAK)
         return responder->onPadButtonUp(mLastEvent);
      return false;
   }
   if (event.objType != SI_AXIS)
      return false;

   const F32 magnitude = std::fabs(event.fValue);
   const U32 now = Platform::realMillis();
   AxisRepeat& repeat = sAxisRepeat[axisGroupOf(event.objInst)][event.deviceInst];
   if (magnitude < 0.5f)
   {
      repeat.factor = 1.0f;
      repeat.last = 0;
      return false;
   }
   const F32 wait = ((1.0f - (magnitude - 0.5f) * 2.0f) * 500.0f + 500.0f) * repeat.factor;
   if (F32(now - repeat.last) <= wait)
      return false;
   repeat.factor = std::max(repeat.factor * 0.9f, 0.2f);
   repeat.last = now;
   switch (event.objInst)
   {
   case SI_YAXIS:
   case SI_ZAXIS:
   case XI_THUMBLY:
   case XI_THUMBRY:
      return event.fValue < 0.0f ? responder->onPadDown(mLastEvent) : responder->onPadUp(mLastEvent);
   case XI_LEFT_TRIGGER:
   case XI_RIGHT_TRIGGER:
      return responder->onPadOther(mLastEvent);
   default:
      return event.fValue < 0.0f ? responder->onPadLeft(mLastEvent) : responder->onPadRight(mLastEvent);
   }
}
