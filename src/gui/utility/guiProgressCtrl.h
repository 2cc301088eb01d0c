#pragma once

// Progress bars: a value from 0 to 1 shown as a bar growing from the left edge, under the text of
// the text control they derive from; a bound variable is followed every frame. GuiProgressCtrl fills
// the bar with the profile's fill colour; GuiProgressBitmapCtrl draws it from the profile's bitmap,
// one image stretched, or a left cap, a stretched middle and a right cap from a bitmap array.

#include "gui/controls/guiTextCtrl.h"

namespace GuiProgress
{
/// Text to a value: strtof, non-finite and missing text as 0, clamped to the range.
F32 parseValue(const char* text, F32 low, F32 high);
/// The value with "%g" in the console's return buffer.
const char* formatValue(F32 value);
/// The value from script text, clamped to 0..1, with a redraw.
void setFromText(GuiControl* control, const char* text, F32& value);
/// The bound variable's value clamped to low..1 becomes the value, with a redraw when it differs;
/// nothing when the control binds no variable.
void followVariable(GuiControl* control, F32 low, F32& value);
} // namespace GuiProgress

class GuiProgressCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiProgressCtrl);

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onPreRender() override;
   const char* getValue() override { return GuiProgress::formatValue(mProgress); }
   void setValue(const char* value) override;

   F32 progress() const { return mProgress; }

private:
   F32 mProgress = 0.0f;
};

class GuiProgressBitmapCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiProgressBitmapCtrl);

   static void initPersistFields();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onPreRender() override;
   const char* getValue() override { return GuiProgress::formatValue(mProgress); }
   void setValue(const char* value) override;

   void setBitmap(const char* name);
   F32 progress() const { return mProgress; }
   StringTableEntry bitmapName() const { return mBitmapName; }

private:
   static bool setBitmapField(void* object, void* address, const char* index, const char* value);

   F32 mProgress = 0.0f;
   StringTableEntry mBitmapName = nullptr;
   S32 mNumberOfBitmaps = 0;
   S32 mDim = 0;
};
