#pragma once

// GuiSeparatorCtrl: a thin horizontal or vertical line dividing groups of controls in editor panels.
// A horizontal separator may carry a caption, the line running on after the text.

#include "gui/core/guiControl.h"

enum GuiSeparatorType
{
   GuiSeparatorVertical = 0,
   GuiSeparatorHorizontal = 1,
};

DefineConsoleType(TypeGuiSeparatorType, S32)

class GuiSeparatorCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiSeparatorCtrl);

   GuiSeparatorCtrl();
   static void initPersistFields();

   void onRender(const Point2I& offset, const RectI& updateRect) override;

private:
   bool mInvisible = false;
   String mCaption;
   S32 mLeftMargin = 0;
   S32 mBorderMargin = 2;
   S32 mType = GuiSeparatorVertical;
};
