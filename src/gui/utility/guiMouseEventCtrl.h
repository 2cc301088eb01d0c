#pragma once

// Input capture controls. GuiMouseEventCtrl relays every mouse event inside its area to script
// callbacks (modifier, canvas point, click count), runs five command fields after their callbacks,
// can hold the mouse from a button-down to its button-up, and ignores left clicks while the game
// locks buttons outside a tutorial. GuiInputCtrl takes the mouse and the keyboard focus while awake
// and reports raw button, key and hat presses, and releases of modifier keys, through onInputEvent;
// key-binding screens use it.

#include "gui/core/guiControl.h"

class GuiMouseEventCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiMouseEventCtrl);

   GuiMouseEventCtrl();

   static void initPersistFields();

   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void onRightMouseDragged(const GuiInputEvent& event) override;
   void onMiddleMouseDown(const GuiInputEvent& event) override;
   void onMiddleMouseUp(const GuiInputEvent& event) override;
   void onMiddleMouseDragged(const GuiInputEvent& event) override;

   /// The function-pointer type of the twelve mouse callback slots.
   typedef void (*MouseCallbackHost)(GuiMouseEventCtrl* control, U8 modifier, Point2I mousePoint,
                                     U8 mouseClickCount);

protected:
   /// Raises a mouse callback: the host's slot when set, else the script method while registered.
   void raiseMouse(MouseCallbackHost host, const char* name, const GuiInputEvent& event);
   /// Raises the callback, then evaluates the command field (when given and not empty) unless the
   /// callback deleted the control.
   void relay(MouseCallbackHost host, const char* name, const GuiInputEvent& event,
              StringTableEntry GuiMouseEventCtrl::*command);
   /// Left clicks are ignored while the game locks buttons and the control is not a tutorial's.
   bool lockedByTutorial() const;

   bool mLockMouse = false;
   StringTableEntry mOnMouseEnterCommand;
   StringTableEntry mOnMouseLeaveCommand;
   StringTableEntry mOnMouseDownCommand;
   StringTableEntry mOnMouseUpCommand;
   StringTableEntry mOnRightMouseUpCommand;
};

class GuiInputCtrl : public GuiMouseEventCtrl
{
   typedef GuiMouseEventCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiInputCtrl);

   bool onAdd() override;
   bool onWake() override;
   void onSleep() override;
   bool onRawInput(const InputEvent& event) override;

   virtual void raiseInputEvent(const char* device, const char* action, bool state);
};
