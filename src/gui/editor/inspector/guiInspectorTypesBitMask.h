#pragma once

// The bitmask row of the inspector: a collapsible row whose header (a second row bound to the same
// field) shows the caption and the mask as text with an arrow button, and whose body holds one
// labelled check box per flag of the bitfield's table. Ticking a box applies the new mask at once;
// a number typed into the header applies as well.

#include "gui/editor/inspector/guiInspectorField.h"

class GuiDynamicCtrlArrayControl;
class GuiInspectorTypeBitMask32Helper;
class GuiRolloutCtrl;
struct EngineEnumTable;

class GuiInspectorTypeBitMask32 : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeBitMask32);
   static void consoleInit();

   /// The most flags that get check boxes: the mask is 32 bits wide.
   static constexpr U32 kMaxBits = 32;

   bool onAdd() override;
   const char* readEditorValue() override;
   void setDisplayValue(const char* value) override;
   void updateData() override;
   bool updateRects() override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;

   GuiInspectorTypeBitMask32Helper* getHeaderRow() const { return mHeaderRow; }
   GuiRolloutCtrl* getRollout() const { return mRollout; }
   GuiDynamicCtrlArrayControl* getBitArray() const { return mBitArray; }

   /// The bitfield's table: the field's own, else its console type's; null when neither has one.
   const EngineEnumTable* findTable() const;

protected:
   GuiInspectorTypeBitMask32Helper* mHeaderRow = nullptr;
   GuiRolloutCtrl* mRollout = nullptr;
   GuiDynamicCtrlArrayControl* mBitArray = nullptr;
};

class GuiInspectorTypeBitMask32Helper : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeBitMask32Helper);

   GuiControl* constructEditControl() override;
   bool updateRects() override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;

   void setOwner(GuiInspectorTypeBitMask32* owner, GuiRolloutCtrl* rollout)
   {
      mParentEditor = owner;
      mRollout = rollout;
   }
   GuiControl* getToggleButton() const { return mToggleButton; }

protected:
   GuiControl* mToggleButton = nullptr;
   GuiRolloutCtrl* mRollout = nullptr;
   GuiInspectorTypeBitMask32* mParentEditor = nullptr;
   RectI mToggleRect;
};
