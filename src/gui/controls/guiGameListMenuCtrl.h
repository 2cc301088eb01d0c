#pragma once

// GuiGameListMenuCtrl: a vertical menu of rows drawn from one bitmap array, driven by a gamepad, the
// keyboard or the mouse. One row is selected; up and down move the selection over the enabled rows
// (wrapping), and the four face buttons run script texts. A row may name a script function that
// runs when the row is activated. It needs a GuiGameListMenuProfile, which adds the row geometry.
//
// The profile's bitmap array: 0 normal row, 1 selected, 2 highlighted, 3 disabled; 4 to 7 the
// option arrows of GuiGameListOptionsCtrl; icons from 8 on.

#include "gui/core/guiControl.h"
#include "gui/core/guiControlProfile.h"
#include "math/mPoint2.h"

#include <memory>
#include <vector>

class GuiGameListMenuProfile : public GuiControlProfile
{
   typedef GuiControlProfile Parent;

public:
   DECLARE_CONOBJECT(GuiGameListMenuProfile);

   static void initPersistFields();

   bool onAdd() override;
   /// Checks the bitmap and the row size (printing what is wrong) and computes the row scale.
   virtual void enforceConstraints();

   /// The row size, or bitmap cell 0's size where the row size is 0.
   S32 rowWidth();
   S32 rowHeight();
   /// The hit area's size; the row size when both corners are the same.
   Point2I hitAreaExtent() const;
   const Point2F& rowScale() const { return mRowScale; }

   Point2I mHitAreaUpperLeft = Point2I(0, 0);
   Point2I mHitAreaLowerRight = Point2I(0, 0);
   Point2I mIconOffset = Point2I(0, 0);
   Point2I mRowSize = Point2I(0, 0);

protected:
   /// The profile's name for messages.
   const char* nameForMessages() const;
   Point2F mRowScale = Point2F(1.0f, 1.0f);
};

class GuiGameListMenuCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiGameListMenuCtrl);

   enum BitmapIndex : U32
   {
      BitmapNormal = 0,
      BitmapSelected = 1,
      BitmapHighlighted = 2,
      BitmapDisabled = 3,
      BitmapFirstIcon = 8,
   };

   struct Row
   {
      virtual ~Row() = default;
      StringTableEntry label = nullptr;
      StringTableEntry scriptCallback = nullptr;
      S32 iconIndex = -1;
      S32 heightPad = 0;
      bool useHighlightIcon = true;
      bool enabled = true;
   };

   GuiGameListMenuCtrl();
   ~GuiGameListMenuCtrl() override;

   static void initPersistFields();
   static void consoleInit();

   // --- rows --------------------------------------------------------------------------------------------
   void addRow(const char* label, const char* callback, S32 icon = -1, S32 yPad = 0,
               bool useHighlightIcon = true, bool enabled = true);
   S32 getRowCount() const { return S32(mRows.size()); }
   bool isValidRowIndex(S32 index) const { return index >= 0 && index < getRowCount(); }
   Row* row(S32 index) const { return isValidRowIndex(index) ? mRows[size_t(index)].get() : nullptr; }
   const char* getRowLabel(S32 index) const;
   void setRowLabel(S32 index, const char* label);
   bool isRowEnabled(S32 index) const;
   void setRowEnabled(S32 index, bool enabled);

   // --- selection ---------------------------------------------------------------------------------------
   S32 getSelectedRow() const { return mSelected; }
   S32 getHighlightedRow() const { return mHighlighted; }
   /// -1 clears; an enabled row becomes selected; anything else is ignored. Raises nothing.
   void setSelected(S32 index);
   void selectFirstEnabledRow();
   /// Moves the selection by 'step' to the next enabled row, wrapping, and raises onChange.
   void changeRow(S32 step);
   /// Runs the selected row's script function, when it is enabled and names one.
   void activateRow();
   /// The row under a canvas point, or -1.
   S32 getRowAt(const Point2I& canvasPoint);
   virtual bool hasValidProfile() const;
   virtual void enforceConstraints();

   // --- GuiControl --------------------------------------------------------------------------------------
   bool onAdd() override;
   bool onWake() override;
   Point2I getMinExtent() const override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override { onMouseDown(event); }
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   bool onPadUp(const GuiInputEvent& event) override;
   bool onPadDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

protected:
   GuiGameListMenuProfile* menuProfile() const { return static_cast<GuiGameListMenuProfile*>(mProfile); }
   void addRow(std::unique_ptr<Row> row);
   void fillRow(Row* row, const char* label, const char* callback, S32 icon, S32 yPad, bool useHighlightIcon,
                bool enabled);
   /// The horizontal scale: the control's width over the profile's row width.
   F32 horizontalScale();
   /// The top of each row relative to the control, in order.
   std::vector<S32> rowTops();
   /// Takes the profile named 'name' in place of one of another class; false when there is none.
   bool substituteProfile(const char* name);
   /// Keeps a profile that fits, else takes the default profile when that fits (with a warning);
   /// false, with an error, when neither does.
   bool requireProfile(bool (*fits)(GuiControlProfile*), const char* controlClass, const char* profileClass,
                       const char* defaultName);
   /// Evaluates a face-button text with $ThisControl set.
   void runFaceButton(StringTableEntry script);
   virtual void onDebugRender(const Point2I& offset);
   virtual void raiseChange();

   std::vector<std::unique_ptr<Row>> mRows;
   S32 mSelected = -1;
   S32 mHighlighted = -1;
   bool mDebugRender = false;
   StringTableEntry mCallbackOnA = nullptr;
   StringTableEntry mCallbackOnB = nullptr;
   StringTableEntry mCallbackOnX = nullptr;
   StringTableEntry mCallbackOnY = nullptr;
};
