#pragma once

// GuiGameListOptionsCtrl: a gamepad menu whose rows each hold a list of option texts, one of them
// current: the label on the left and, right of the profile's column split, a left arrow, the current
// option and a right arrow. Left and right (pad, arrow keys, clicks on the arrows) step through the
// selected row's options, wrapping where the row asks, and call the row's script function with
// "LEFT" or "RIGHT". It needs a GuiGameListOptionsProfile.

#include "gui/controls/guiGameListMenuCtrl.h"

class GuiGameListOptionsProfile : public GuiGameListMenuProfile
{
   typedef GuiGameListMenuProfile Parent;

public:
   DECLARE_CONOBJECT(GuiGameListOptionsProfile);

   static void initPersistFields();

   /// The menu's constraints, then the column split kept inside the hit area.
   void enforceConstraints() override;

   S32 mColumnSplit = 0;
   S32 mRightPad = 0;
};

class GuiGameListOptionsCtrl : public GuiGameListMenuCtrl
{
   typedef GuiGameListMenuCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiGameListOptionsCtrl);

   enum ArrowIndex : U32
   {
      LeftArrowOff = 4,
      LeftArrowOn = 5,
      RightArrowOff = 6,
      RightArrowOn = 7,
   };

   struct OptionsRow : Row
   {
      std::vector<StringTableEntry> options;
      S32 selectedOption = -1;
      bool wrapOptions = false;
   };

   static void initPersistFields();
   static void consoleInit();

   void addRow(const char* label, const char* optionsList, bool wrapOptions, const char* callback,
               S32 icon = -1, S32 yPad = 0, bool enabled = true);
   const char* getCurrentOption(S32 rowIndex) const;
   bool selectOption(S32 rowIndex, const char* option);
   void setOptions(S32 rowIndex, const char* optionsList);
   /// Steps the row's option and calls its script function with "LEFT" or "RIGHT".
   void changeOption(S32 rowIndex, S32 step);
   OptionsRow* optionsRow(S32 index) const { return static_cast<OptionsRow*>(row(index)); }

   bool hasValidProfile() const override;
   bool onAdd() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override { Parent::onMouseDown(event); }
   void onMouseUp(const GuiInputEvent& event) override;
   bool onPadLeft(const GuiInputEvent& event) override;
   bool onPadRight(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

protected:
   void onDebugRender(const Point2I& offset) override;
   GuiGameListOptionsProfile* optionsProfile() const
   {
      return static_cast<GuiGameListOptionsProfile*>(mProfile);
   }
   /// A click at a local x on the selected row's arrows.
   void clickOption(S32 x);

   /// The row that was selected when the button went down: only its arrows take a click.
   S32 mSelectedAtPress = -1;
};
