/*
 * Draws a box image with a label to its right, for check boxes and radio buttons, whose
 * constructor here sets only the button type. Waking requires a bitmap array from the profile.
 * Each render refreshes the on state from the bound variable, asks boxImage for the frame that
 * fits the state, then places the label after it. fitToText sizes the control from the same
 * indent, first frame and gap, so the two must change together.
 */
#include "gui/buttons/guiCheckBoxCtrl.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/transition.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(GuiCheckBoxCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Buttons",
                         "A toggle button that displays a text label and an on/off checkbox.");
DefineSimCreateExport(GuiCheckBoxCtrl);
SIM_REF_TYPE(GuiCheckBoxCtrl);

IMPLEMENT_CONOBJECT_FULL(GuiRadioCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Buttons",
                         "A button control with a radio box and a text label.\n"
                         "This control is used in groups where multiple radio buttons\n"
                         "present a range of options out of which one can be chosen.\n"
                         "A radio button automatically signals its siblings when it is\n"
                         "toggled on.");
DefineSimCreateExport(GuiRadioCtrl);
SIM_REF_TYPE(GuiRadioCtrl);

ConsoleDocClass(GuiCheckBoxCtrl,
                "@brief A box from the profile's bitmap array beside a text label; a click toggles it on "
                "and off.\n\n"
                "The array gives the images off, on, off pressed, on pressed and, when it has six, off "
                "and on inactive. With variable set, the box follows that variable every frame. The "
                "control fails to wake when its profile yields no bitmap array.\n\n"
                "@ingroup GuiButtons");
ConsoleDocClass(GuiRadioCtrl, "@brief A check box that acts as a radio button: switching it on switches off "
                              "the siblings of its groupNum.\n\n@ingroup GuiButtons");

GuiCheckBoxCtrl::GuiCheckBoxCtrl()
{
   mExtent.set(140, 30);
   mStateOn = false;
   mButtonType = ButtonTypeCheck;
   if (Transition* transition = Sim::lookupObjectOf<Transition>("testCheckboxTrans"))
      setTransition(transition);
}

GuiRadioCtrl::GuiRadioCtrl()
{
   mButtonType = ButtonTypeRadio;
}

bool GuiCheckBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // An array that is already built is not built again. One to three images are enough to wake,
   // but boxImage wants four, so such a control shows its label alone.
   if (mProfile && mProfile->bitmapArrayCount() == 0 && mProfile->constructBitmapArray() == 0)
   {
      Con::errorPrintf("GuiCheckBoxCtrl::onWake - failed to create bitmap array from profile '%s'",
                       mProfile->getName() ? mProfile->getName() : "");
      return false;
   }
   return true;
}

S32 GuiCheckBoxCtrl::boxImage()
{
   if (!mProfile)
      return -1;
   const S32 count = mProfile->constructBitmapArray();
   if (count < 4)
      return -1;
   // Frames come in off and on pairs, so the state adds an even step: on and pressed is 1 + 2 = 3,
   // on and inactive is 1 + 4 = 5. With only four or five images an inactive box uses frame 2
   // whether on or off.
   S32 index = mStateOn ? 1 : 0;
   if (!mActive)
      index = count >= 6 ? index + 4 : 2;
   else if (mDepressed)
      index += 2;
   return index;
}

void GuiCheckBoxCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   mTransitionElapsed = S32(Sim::currentTime()) - mWakeTime;
   // Read before boxImage is called, so that the frame drawn matches the variable in this same
   // render.
   if (mConsoleVariable && *mConsoleVariable)
      mStateOn = Con::readBoolVariable(mConsoleVariable, false);
   GFXDevice* device = GFXDevice::get();
   if (!mProfile || !device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const ColorI& text = !mActive ? mProfile->mFontColors[2]
                                 : (mHighlighted ? mProfile->mFontColors[1] : mProfile->mFontColors[0]);

   Transition* transition = currentTransition();
   // The box is hidden only while the transition has channel 9 and its sample is zero or less; the
   // label is drawn either way.
   const bool boxShown =
       !transition || !transition->channel(9) || transition->sample(9, mTransitionElapsed, 1.0f) > 0.0f;

   // Clears any colour left by earlier drawing, which would otherwise tint the box texture.
   draw->resetModulationColor();
   S32 labelX = mIndent;
   const S32 image = boxImage();
   if (image >= 0)
   {
      const RectI first = mProfile->bitmapArrayRect(0);
      // The first frame's height centres every state's image: in a control 30 high, a frame 16
      // high starts 7 down.
      if (boxShown && mProfile->texture())
         draw->drawTexturePartAt(mProfile->texture(),
                                 Point2I(offset.x + mIndent, offset.y + (mExtent.y - first.extent.y) / 2),
                                 mProfile->bitmapArrayRect(U32(image)));
      // Applied even while the transition hides the box, so the label does not jump when the box
      // appears.
      labelX += first.extent.x + 2;
   }
   if (*getText())
   {
      draw->setModulationColor(text);
      drawAlignedText(Point2I(offset.x + labelX, offset.y), Point2I(mExtent.x - mExtent.y, mExtent.y),
                      getText(), false);
   }
   renderChildren(offset, updateRect);
}

void GuiCheckBoxCtrl::fitToText()
{
   if (!mProfile)
      return;
   // A sleeping control raises the profile's load count for the time of the measurement. The
   // matching decrement is at the end, so a return added in between would leave the count too
   // high.
   const bool loaded = !mAwake;
   if (loaded)
      mProfile->incLoadCount();
   const RectI first = mProfile->constructBitmapArray() > 0 ? mProfile->bitmapArrayRect(0) : RectI();
   GFont* font = mProfile->font();
   const S32 textWidth = font ? S32(font->textWidthPrecise(getText())) : 0;
   const S32 fontHeight = font ? S32(font->getHeight()) : 0;
   // With no indent, a 16 by 16 frame, text 50 wide and a font 18 high, this gives 16 + 2 + 50 + 2
   // = 70 by 18 + 4 = 22.
   setExtent(Point2I(mIndent + first.extent.x + 2 + textWidth + 2, std::max(first.extent.y, fontHeight) + 4));
   if (loaded)
      mProfile->decLoadCount();
}

// clang-format off
DefineSimMethod(GuiCheckBoxCtrl, isStateOn, bool, (), , 0, 0,
   "Whether the box is ticked.\n\n@return True when the box is on, false when it is off.\n\n")
{
   return object->isStateOn();
}

DefineSimMethod(GuiCheckBoxCtrl, setStateOn, void, ( bool newState ), , 3, 3,
   "Ticks the box or clears it; an inactive box is left as it is.\n\n@param newState True to tick the box, false to clear it.\n\n@note The "
   "command and onClick do not run; performClick() toggles the box as a click would.")
{
   // With a bound variable, the next render takes the state from that variable again, so its value
   // then decides what is shown.
   object->setStateOn(newState);
}
// clang-format on
