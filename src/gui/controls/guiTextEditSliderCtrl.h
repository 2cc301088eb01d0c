#pragma once

// GuiTextEditSliderCtrl: an edit field holding a number inside a range, shown through a printf
// format, with a 14-pixel column of up and down arrows at its right edge. A click on an arrow steps
// the value, holding it repeats faster the longer it is held, a vertical drag away from the field
// changes the value at a rate set by the distance, and the wheel steps it. The format takes exactly
// one floating-point conversion (or "%d"), so script text never steers the formatter's arguments.
//
// GuiTextEditSliderBitmapCtrl: the same field with its arrows taken from the profile's bitmap array
// (up pressed, up, down pressed, down).

#include "gui/controls/guiTextEditCtrl.h"
#include "math/mPoint2.h"

class GuiTextEditSliderCtrl : public GuiTextEditCtrl
{
   typedef GuiTextEditCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiTextEditSliderCtrl);

   /// What a press hit.
   enum TextAreaHit
   {
      None = 0,
      TextDrag = 1,
      UpArrow = 2,
      DownArrow = 3,
   };
   static constexpr const char* kDefaultFormat = "%3.2f";
   /// Width of the arrow column.
   static constexpr S32 kArrowWidth = 14;

   GuiTextEditSliderCtrl();

   static void initPersistFields();

   /// True when the format takes one double: one conversion of f F e E g G a A with flags, width
   /// and precision, or "%d"/"%D".
   static bool isNumberFormat(const char* format);

   void setText(const char* text) override;
   void refreshValueText();
   void clampValue();
   void clampRate();
   void updateRepeatRate(U32 elapsed);
   virtual void getTextInto(char* buffer) { copyTextTo(buffer); }

   F32 getValue32() const { return F32(mValue); }
   const Point2F& getRange() const { return mRange; }
   F32 rate() const { return mMulInc; }
   S32 textAreaHit() const { return mTextAreaHit; }

   // --- GuiControl ------------------------------------------------------------------------------------
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onPreRender() override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseUp(const GuiInputEvent& event) override;
   bool onMouseWheelUp(const GuiInputEvent& event) override;
   bool onMouseWheelDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override { return Parent::onKeyDown(event); }

protected:
   /// The number's own fields (format, range, increment, focusOnMouseWheel), in that order.
   static void registerNumberFields();
   /// The repeat of a held arrow or a drag, taken at the start of each frame.
   void repeatStep();
   /// One wheel step; false when the event is left to others.
   bool wheelStep(const GuiInputEvent& event, bool up);
   /// The value after a step outside the text: clamped, shown, focused, cursor at 0.
   void afterStep();

   Point2F mRange = Point2F(0.0f, 1.0f);
   F32 mIncrement = 1.0f;
   // Held in double: a float would change integers above 2^24 that the inspector's number box shows.
   F64 mValue = 0.0;
   F32 mIncCounter = 0.0f;
   F32 mMulInc = 0.0f;
   StringTableEntry mFormat = nullptr;
   U32 mMouseDownTime = 0;
   bool mFocusOnMouseWheel = false;
   S32 mTextAreaHit = None;

private:
   static bool setFormatField(void* object, void* address, const char* index, const char* value);
};

class GuiTextEditSliderBitmapCtrl : public GuiTextEditSliderCtrl
{
   // It shares the plain field's code, yet to scripts and the engine API it is a text field of its
   // own: its class record, namespace and engine type sit directly under the text field's.
   typedef GuiTextEditCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiTextEditSliderBitmapCtrl);

   static void initPersistFields();

   S32 numberOfBitmaps() const { return mNumberOfBitmaps; }

   bool onWake() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onMouseUp(const GuiInputEvent& event) override;
   bool onMouseWheelUp(const GuiInputEvent& event) override;
   bool onMouseWheelDown(const GuiInputEvent& event) override;

protected:
   bool bitmapWheel(const GuiInputEvent& event, bool up);

   S32 mNumberOfBitmaps = 0;
   StringTableEntry mBitmapName = nullptr;
};
