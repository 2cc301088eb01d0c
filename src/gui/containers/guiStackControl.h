#pragma once

// GuiStackControl: places its visible children one after another (top to bottom, bottom to top,
// left to right or right to left) with a gap between them, and may size itself to the stack. Any
// change of its children restacks it unless it is frozen; the frozen flag also keeps a restack from
// starting while one runs. Adding n children unfrozen restacks n times: freeze while building.

#include "gui/core/guiControl.h"

enum GuiStackingType : S32
{
   stackingTypeVert = 0,
   stackingTypeHoriz = 1,
   stackingTypeDyn = 2,
};
enum GuiHorizontalStackingType : S32
{
   horizStackLeft = 0,
   horizStackRight = 1,
};
enum GuiVerticalStackingType : S32
{
   vertStackTop = 0,
   vertStackBottom = 1,
};

DefineConsoleType(TypeGuiStackingType, S32) DefineConsoleType(TypeGuiHorizontalStackingType, S32)
    DefineConsoleType(TypeGuiVerticalStackingType, S32)

        class GuiStackControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiStackControl);

   GuiStackControl();

   static void initPersistFields();

   virtual void stackVertical(bool forward);
   virtual void stackHorizontal(bool forward);

   bool moveChildBefore(SimObject* object, SimObject* target) override;
   void addObject(SimObject* object) override;
   void dropObject(SimObject* object) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;
   bool onWake() override;

   void updateStack();
   void freeze(bool value) { mFrozen = value; }
   bool isFrozen() const { return mFrozen; }

protected:
   /// The visible child controls in stacking order.
   Vector<GuiControl*> stackedChildren(bool forward);

   S32 mStackingType = stackingTypeVert;
   S32 mStackHorizSizing = horizStackLeft;
   S32 mStackVertSizing = vertStackTop;
   S32 mPadding = 0;
   bool mDynamicSize = true;
   bool mDynamicNonStackExtent = false;
   bool mDynamicPos = false;
   bool mChangeChildSizeToFit = true;
   bool mChangeChildPosition = true;
   bool mFrozen = false;
};

ENGINE_EXPORT_FULL_DOCS(GuiStackControl);
