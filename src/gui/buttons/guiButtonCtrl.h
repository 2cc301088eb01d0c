#pragma once

// GuiButtonCtrl: the everyday text push button. It draws the profile's nine-part skins (pressed,
// normal, hover with a 120 ms cross-fade, forced highlight), else a four-state frame cut from the
// profile's bitmap array, else a bordered or plain fill, and its label on top, pushed one pixel down
// and right while pressed. GuiToggleButtonCtrl is a text button that shows its on state and follows
// its bound variable each frame.

#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiButtonCtrl);

   /// The time the hover cross-fade takes.
   static const U32 kHoverFadeMs = 120;

   GuiButtonCtrl();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;

   bool hasTheme() const { return mHasTheme; }
   /// The script's setForceHighlight: the text read as a whole number ("true" is 0) sets the force
   /// flag, and a forced button is inactive until the force is released.
   void forceHighlightFromText(const char* force);

protected:
   /// The parent's alpha times the transition's opacity now; stored as the control's alpha.
   void updateAlpha(Transition* transition);
   /// The label in the current text colour, moved by (1, 1) while pressed.
   void renderLabel(const Point2I& offset, const ColorI& color);
   /// The nine-part background; false when the profile has not both the pressed and normal image.
   bool renderNineParts(const RectI& rect, const RectI& updateRect, Transition* transition);
   /// The theme state of the four-state frame: 4 inactive, 2 down or on, 3 hovered, else 1.
   S32 themeState() const;

   bool mHasTheme = false;
};

class GuiToggleButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiToggleButtonCtrl);

   GuiToggleButtonCtrl();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onPreRender() override;
};
