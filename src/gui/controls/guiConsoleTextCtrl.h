#pragma once

// GuiConsoleTextCtrl: shows the value of a script expression, evaluated again every frame through
// the global $guiConsoleTextCtrlTemp, one line per line feed, and sizes itself to the value.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gFont.h"
#include "gui/core/guiControl.h"

class GuiConsoleTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiConsoleTextCtrl);

   GuiConsoleTextCtrl();
   ~GuiConsoleTextCtrl() override;

   static void initPersistFields();

   /// Sets the expression (empty for none) and takes the profile's font for it.
   void setExpression(const char* text);
   const String& result() const { return mResult; }
   U32 lineCount() const { return mLineStarts.size(); }

   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   const char* getValue() override { return mExpression.chars(); }
   void setValue(const char* value) override { setExpression(value); }

private:
   String mExpression;
   String mResult;
   Resource<GFont> mFont;
   Vector<U32> mLineStarts;
   Vector<U32> mLineLengths;
};
