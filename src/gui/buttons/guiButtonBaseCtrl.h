#pragma once

// GuiButtonBaseCtrl: what makes a control behave as a button. It keeps the pressed, hovered and on
// states, runs its action when a press is released over it (or its accelerator key comes up), keeps
// radio buttons of one group and one parent in step, plays the profile's button sounds and raises the
// button callbacks. It draws as a plain control; the button classes beside it give the looks.
//
// While "$gButtonsGenerallyDisabled" is true, only buttons whose tutorialEnabled is set run their
// action. Scripts may delete the button from any callback or command; every path stops when it has.

#include "gui/core/guiControl.h"

enum GuiButtonType : S32
{
   ButtonTypePush = 0,
   ButtonTypeCheck = 1,
   ButtonTypeRadio = 2,
};

DefineConsoleType(TypeGuiButtonType, S32)

    class GuiButtonBaseCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiButtonBaseCtrl);

   GuiButtonBaseCtrl();

   static void initPersistFields();
   static void consoleInit();

   // --- GuiControl ----------------------------------------------------------------------------------------
   bool onWake() override;
   const char* getValue() override;
   void setValue(const char* value) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void onAcceleratorDown(U32 index) override;
   void onAcceleratorUp(U32 index) override;
   bool onKeyDown(const GuiInputEvent& event) override;
   bool onKeyUp(const GuiInputEvent& event) override;
   /// The click: the state change by type, the variable, onClick, then the command.
   void onAction() override;
   void onSiblingMessage(GuiControl* sender, S32 group) override;

   // --- callbacks -----------------------------------------------------------------------------------------
   virtual void raiseOnMouseDown();
   virtual void raiseOnMouseUp();
   virtual void raiseOnClick();
   virtual void raiseOnRightClick();
   virtual void raiseOnDoubleClick();
   virtual void raiseOnMouseEnter();
   virtual void raiseOnMouseLeave();
   virtual void raiseOnMouseDragged();

   // --- operations ----------------------------------------------------------------------------------------
   void setText(const char* text);
   void setTextID(const char* id);
   const char* getText() const { return mButtonText ? mButtonText : ""; }
   void setStateOn(bool on);
   void resetState();
   void setForceHighlight(bool value) { mForceHighlight = value; }

   bool isDepressed() const { return mDepressed; }
   bool isHighlighted() const { return mHighlighted; }
   bool isStateOn() const { return mStateOn; }
   bool isDragged() const { return mDragged; }
   bool isForceHighlight() const { return mForceHighlight; }
   S32 buttonType() const { return mButtonType; }
   S32 groupNum() const { return mRadioGroup; }

   /// The game-wide lock: "$gButtonsGenerallyDisabled" with tutorialEnabled off.
   bool lockedByTutorial() const;

protected:
   void playDownSound();
   void playOverSound();
   /// Writes the on state to the bound variable, if any.
   void writeStateVariable();

   StringTableEntry mButtonText = nullptr;
   StringTableEntry mButtonTextID = nullptr;
   S32 mRadioGroup = -1;
   S32 mButtonType = ButtonTypePush;
   bool mUseMouseEvents = false;
   bool mForceHighlightOnMouseDown = false;

   bool mDepressed = false;
   bool mHighlighted = false;
   bool mStateOn = false;
   Point2I mMouseDownPoint;
   bool mDragged = false;
   bool mForceHighlight = false;
   bool mHoverTracking = false;
   U32 mHoverStartTime = 0;
};
