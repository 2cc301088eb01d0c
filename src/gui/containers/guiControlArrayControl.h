#pragma once

// Two array containers. GuiControlArrayControl places its children in a table of fixed columns (a
// width per column, -1 for the rest of the width) and rows of one height. GuiDynamicCtrlArrayControl
// flows its visible children into equal cells, filling rows (or columns) first with as many cells
// as fit, and may size the cells to the largest child and itself to the content.

#include "gui/core/guiControl.h"

class GuiControlArrayControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiControlArrayControl);

   GuiControlArrayControl();

   static void initPersistFields();

   void inspectPostApply() override;
   bool moveChildBefore(SimObject* object, SimObject* target) override;
   void addObject(SimObject* object) override;
   void dropObject(SimObject* object) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;

   bool arrangeChildren();

protected:
   bool mInLayout = false;
   S32 mColCount = 0;
   Vector<S32> mColSizes;
   S32 mRowSize = 30;
   S32 mRowSpacing = 2;
   S32 mColSpacing = 0;
};

class GuiDynamicCtrlArrayControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiDynamicCtrlArrayControl);

   GuiDynamicCtrlArrayControl();

   static void initPersistFields();

   void inspectPostApply() override;
   void addObject(SimObject* object) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;

   void refresh() { resize(mPosition, mExtent); }
   S32 colCount() const { return mColCount; }
   S32 rowCount() const { return mRowCount; }

protected:
   S32 mColCount = 0;
   S32 mRowCount = 0;
   S32 mRowSize = 64;
   S32 mColSize = 64;
   S32 mRowSpacing = 0;
   S32 mColSpacing = 0;
   bool mResizing = false;
   bool mAutoCellSize = false;
   bool mFrozen = false;
   bool mDynamicSize = false;
   bool mFillRowFirst = true;
   RectSpacingI mPadding;
};
