#pragma once

// WindowInputGenerator: one per window. It listens to the window's input signals and to the
// platform's device input signal, turns every occurrence into an InputEvent and offers it, in this
// order, to the global action map, to the window's input target (the GUI canvas) and to the stack
// of active action maps. It releases every held binding when the window loses the focus and keeps
// the mouse position from which it computes mouse motion.

#include "math/mPoint2.h"
#include "platform/input/inputEvent.h"
#include "windowManager/platformWindow.h"

class IProcessInput;

class WindowInputGenerator
{
public:
   explicit WindowInputGenerator(PlatformWindow* window);
   ~WindowInputGenerator();
   WindowInputGenerator(const WindowInputGenerator&) = delete;
   WindowInputGenerator& operator=(const WindowInputGenerator&) = delete;

   void setInputTarget(IProcessInput* target) { mInputTarget = target; }
   IProcessInput* inputTarget() const { return mInputTarget; }
   /// Events are delivered only while active: from a focus gain to the next focus loss, and always
   /// for an offscreen window.
   bool isActive() const { return mActive; }
   void setActive(bool active) { mActive = active; }

private:
   void generateInputEvent(InputEvent& event);

   void handleAppEvent(WindowId window, S32 code);
   void handleMouseMove(WindowId window, U32 modifiers, S32 x, S32 y, bool relative);
   void handleMouseWheel(WindowId window, U32 modifiers, S32 horizontal, S32 vertical);
   void handleMouseButton(WindowId window, U32 modifiers, U32 action, U16 button);
   void handleKeyboard(WindowId window, U32 modifiers, U32 action, U16 key);
   void handleCharInput(WindowId window, U32 modifiers, U16 character);
   void handleTouch(WindowId window, ScreenTouchEvent touch);
   void handleInputEvent(U32 deviceInst, F32 value, U16 deviceType, U16 objType, U16 ascii, U16 objInst,
                         U8 action, U8 modifier);

   bool mNotifyPosition = true;
   PlatformWindow* mWindow;
   IProcessInput* mInputTarget = nullptr;
   Point2I mLastCursorPos;
   bool mClampToWindow = true;
   bool mActive;
   F32 mPixelsPerMickey = 1.0f;
};
