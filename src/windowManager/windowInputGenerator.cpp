#include "windowManager/windowInputGenerator.h"

#include "core/util/consoleSeam.h"
#include "platform/input/input.h"
#include "sim/actionMap.h"
#include "windowManager/iProcessInput.h"

#include <cmath>

namespace
{
const F32 kGeneratorOrder = 0.5f;
} // namespace

WindowInputGenerator::WindowInputGenerator(PlatformWindow* window)
    : mWindow(window), mActive(window->isOffscreen())
{
   mWindow->appEvent.insertByOrder(this, &WindowInputGenerator::handleAppEvent, kGeneratorOrder);
   mWindow->mouseEvent.insertByOrder(this, &WindowInputGenerator::handleMouseMove, kGeneratorOrder);
   mWindow->wheelEvent.insertByOrder(this, &WindowInputGenerator::handleMouseWheel, kGeneratorOrder);
   mWindow->buttonEvent.insertByOrder(this, &WindowInputGenerator::handleMouseButton, kGeneratorOrder);
   mWindow->keyEvent.insertByOrder(this, &WindowInputGenerator::handleKeyboard, kGeneratorOrder);
   mWindow->charEvent.insertByOrder(this, &WindowInputGenerator::handleCharInput, kGeneratorOrder);
   mWindow->touchEvent.insertByOrder(this, &WindowInputGenerator::handleTouch, kGeneratorOrder);
   Input::inputEventSignal().insertByOrder(this, &WindowInputGenerator::handleInputEvent, kGeneratorOrder);
}

WindowInputGenerator::~WindowInputGenerator()
{
   mWindow->appEvent.removeDelegate(this, &WindowInputGenerator::handleAppEvent);
   mWindow->mouseEvent.removeDelegate(this, &WindowInputGenerator::handleMouseMove);
   mWindow->wheelEvent.removeDelegate(this, &WindowInputGenerator::handleMouseWheel);
   mWindow->buttonEvent.removeDelegate(this, &WindowInputGenerator::handleMouseButton);
   mWindow->keyEvent.removeDelegate(this, &WindowInputGenerator::handleKeyboard);
   mWindow->charEvent.removeDelegate(this, &WindowInputGenerator::handleCharInput);
   mWindow->touchEvent.removeDelegate(this, &WindowInputGenerator::handleTouch);
   Input::inputEventSignal().removeDelegate(this, &WindowInputGenerator::handleInputEvent);
}

void WindowInputGenerator::generateInputEvent(InputEvent& event)
{
   if (!mInputTarget || !mActive)
      return;
   if (ActionMap::dispatchToGlobal(event))
      return;
   if (mInputTarget->processInputEvent(event))
      return;
   ActionMap::dispatchToStack(event);
}

void WindowInputGenerator::handleAppEvent(WindowId window, S32 code)
{
   if (code == PlatformWindow::LoseFocus)
   {
      ActionMap::releaseAllHeld();
      mActive = false;
   }
   else if (code == PlatformWindow::GainFocus)
   {
      mNotifyPosition = true;
      mActive = true;
   }
   if (mWindow->isOffscreen())
      mActive = true;
}

void WindowInputGenerator::handleMouseMove(WindowId window, U32 modifiers, S32 x, S32 y, bool relative)
{
   InputEvent event;
   event.deviceType = MouseDeviceType;
   event.objType = SI_AXIS;
   event.modifier = PlatformWindow::eventModifiersOf(modifiers);

   F32 dx, dy;
   if (relative)
   {
      dx = F32(x) * mPixelsPerMickey;
      dy = F32(y) * mPixelsPerMickey;
   }
   else
   {
      dx = F32(x - mLastCursorPos.x);
      dy = F32(y - mLastCursorPos.y);
   }
   event.action = SI_MOVE;
   if (std::fabs(F64(dx)) > 0.1)
   {
      event.objInst = SI_XAXIS;
      event.fValue = dx;
      generateInputEvent(event);
   }
   if (std::fabs(F64(dy)) > 0.1)
   {
      event.objInst = SI_YAXIS;
      event.fValue = dy;
      generateInputEvent(event);
   }

   if (relative)
   {
      mLastCursorPos.x += x;
      mLastCursorPos.y += y;
      mNotifyPosition = true;
      return;
   }

   if (mClampToWindow)
   {
      Point2I extent = mWindow->clientExtent();
      F32 right = F32(extent.x - 1), bottom = F32(extent.y - 1);
      F32 clampedX = F32(x) < 0.0f ? 0.0f : (F32(x) > right ? right : F32(x));
      F32 clampedY = F32(y) < 0.0f ? 0.0f : (F32(y) > bottom ? bottom : F32(y));
      x = S32(clampedX);
      y = S32(clampedY);
   }
   if (mNotifyPosition)
   {
      mNotifyPosition = false;
      event.action = SI_MAKE;
      event.objInst = SI_XAXIS;
      event.fValue = F32(x);
      generateInputEvent(event);
      event.objInst = SI_YAXIS;
      event.fValue = F32(y);
      generateInputEvent(event);
   }
   mLastCursorPos = Point2I(x, y);
}

void WindowInputGenerator::handleMouseWheel(WindowId window, U32 modifiers, S32 horizontal, S32 vertical)
{
   InputEvent event;
   event.deviceType = MouseDeviceType;
   event.objType = SI_AXIS;
   event.action = SI_MOVE;
   event.modifier = PlatformWindow::eventModifiersOf(modifiers);
   if (vertical != 0)
   {
      event.objInst = SI_ZAXIS;
      event.fValue = F32(vertical);
      generateInputEvent(event);
   }
   if (horizontal != 0)
   {
      event.objInst = SI_RZAXIS;
      event.fValue = F32(horizontal);
      generateInputEvent(event);
   }
}

void WindowInputGenerator::handleMouseButton(WindowId window, U32 modifiers, U32 action, U16 button)
{
   InputEvent event;
   event.deviceType = MouseDeviceType;
   event.objType = SI_BUTTON;
   event.objInst = KEY_BUTTON0 + button;
   event.modifier = PlatformWindow::eventModifiersOf(modifiers);
   event.action = action == SI_MAKE ? SI_MAKE : SI_BREAK;
   event.fValue = action == SI_MAKE ? 1.0f : 0.0f;
   generateInputEvent(event);
}

void WindowInputGenerator::handleKeyboard(WindowId window, U32 modifiers, U32 action, U16 key)
{
   InputEvent event;
   switch (action)
   {
   case SI_MAKE:
      event.fValue = 1.0f;
      break;
   case SI_BREAK:
      event.fValue = 0.0f;
      break;
   case SI_REPEAT:
      event.fValue = 1.0f;
      break;
   default:
      return;
   }
   event.action = action;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   event.objInst = key;
   event.modifier = PlatformWindow::eventModifiersOf(modifiers);
   generateInputEvent(event);
}

void WindowInputGenerator::handleCharInput(WindowId window, U32 modifiers, U16 character)
{
   InputEvent event;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   event.objInst = 0;
   event.ascii = character;
   event.modifier = PlatformWindow::eventModifiersOf(modifiers);
   event.action = SI_MAKE;
   event.fValue = 1.0f;
   generateInputEvent(event);
   event.action = SI_BREAK;
   event.fValue = 0.0f;
   generateInputEvent(event);
}

void WindowInputGenerator::handleTouch(WindowId window, ScreenTouchEvent touch)
{
   Con::normalPrintf("DBG: got screen touch event!");
   if (mInputTarget)
      mInputTarget->processTouchEvent(touch);
}

void WindowInputGenerator::handleInputEvent(U32 deviceInst, F32 value, U16 deviceType, U16 objType, U16 ascii,
                                            U16 objInst, U8 action, U8 modifier)
{
   InputEvent event;
   event.deviceInst = deviceInst;
   event.fValue = value;
   event.deviceType = deviceType;
   event.objType = objType;
   event.ascii = ascii;
   event.objInst = objInst;
   event.action = action;
   event.modifier = modifier;
   generateInputEvent(event);
}
