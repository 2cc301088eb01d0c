/*
 * Draws the text button and its toggling variant; clicks, groups and sounds stay with the base
 * class. Waking loads the profile's images and records whether its bitmap array can supply a theme
 * frame. Each render turns the base's pressed, hovered and on flags into colours and a background,
 * then paints background, label and children in that order. The toggling variant copies its bound
 * variable into the on state before rendering and uses neither nine parts nor a transition.
 */
#include "gui/buttons/guiButtonCtrl.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/ninePart.h"
#include "gui/utility/transition.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(GuiButtonCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Buttons", "");
DefineSimCreateExport(GuiButtonCtrl);
SIM_REF_TYPE(GuiButtonCtrl);

IMPLEMENT_CONOBJECT_FULL(GuiToggleButtonCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Buttons", "");
DefineSimCreateExport(GuiToggleButtonCtrl);
SIM_REF_TYPE(GuiToggleButtonCtrl);

ConsoleDocClass(GuiButtonCtrl,
                "@brief The plain text button: a background from the profile and the label over it.\n\n"
                "It behaves as the button base does, as a push, toggle or radio button. The background "
                "is the profile's nine-part images (pressed, normal, hover and forced highlight) when "
                "it has them, else its bitmap-array frame, a bordered fill or a plain "
                "fill.\n\n@ingroup GuiButtons");
ConsoleDocClass(GuiToggleButtonCtrl,
                "@brief A text button that toggles and shows its on state in the profile's "
                "bitmap-array frame.\n\n"
                "With variable set, its on state follows that variable every frame.\n\n"
                "@ingroup GuiButtons");

namespace
{
using GFXDrawing::drawUtil;

Transition* transitionNamed(const char* name)
{
   return Sim::lookupObjectOf<Transition>(name);
}

/// The background without nine parts: the theme frame, a bordered fill or a plain fill.
void renderPlainBackground(GuiControlProfile* profile, const RectI& rect, bool hasTheme, S32 state,
                           const ColorI& border, const ColorI& fill)
{
   if (hasTheme)
      GuiControl::drawNinePieceBitmap(rect, state, profile);
   else if (profile->mBorder != 0)
      GuiControl::drawFilledBorder(rect, border, fill, profile->mBorderThickness);
   else if (GFXDrawUtil* draw = drawUtil())
      draw->drawFilledRect(rect, fill);
}
} // namespace

GuiButtonCtrl::GuiButtonCtrl()
{
   mExtent.set(140, 30);
   setText("");
   if (Transition* transition = transitionNamed("testButtonTrans"))
      setTransition(transition);
   if (Transition* transition = transitionNamed("testNormalButtonTrans"))
      setNormalTransition(transition);
}

bool GuiButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Cleared first so that waking again with another profile, or none, does not keep the old
   // answer.
   mHasTheme = false;
   if (mProfile)
   {
      mProfile->loadNinePartImages();
      // Four states of nine pieces each need 36 images; with 35 the button falls back to the
      // border or fill.
      mHasTheme = mProfile->constructBitmapArray() >= 36;
   }
   return true;
}

S32 GuiButtonCtrl::themeState() const
{
   // Order matters: inactive beats everything, and down or on beats hovered. An active button that
   // is both on and hovered gives 2, not 3.
   if (!mActive)
      return 4;
   if (mDepressed || mStateOn)
      return 2;
   return mHighlighted ? 3 : 1;
}

void GuiButtonCtrl::updateAlpha(Transition* transition)
{
   GuiControl* parent = getParent();
   F32 alpha = parent ? parent->getAlpha() : 1.0f;
   if (transition)
   {
      mTransitionElapsed = S32(Sim::currentTime()) - mWakeTime;
      alpha *= transition->sample(Transition::ChannelAlpha, mTransitionElapsed, 1.0f);
   }
   mAlpha = alpha;
}

void GuiButtonCtrl::renderLabel(const Point2I& offset, const ColorI& color)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw)
      return;
   draw->setModulationColor(color);
   const Point2I at = mDepressed ? offset + Point2I(1, 1) : offset;
   drawAlignedText(at, mExtent, getText(), false);
}

bool GuiButtonCtrl::renderNineParts(const RectI& rect, const RectI& updateRect, Transition* transition)
{
   NinePart* pressed = mProfile->ninePart(0);
   NinePart* normal = mProfile->ninePart(1);
   // These two images are required, the other two optional. Returning false before anything is
   // drawn lets onRender paint the plain background instead.
   if (!pressed || !normal)
      return false;
   NinePart* hover = mProfile->ninePart(2);
   NinePart* forced = mProfile->ninePart(3);
   const bool hovered = mHighlighted && mActive;
   if (!transition)
   {
      NinePart* image = mDepressed ? pressed : (hovered && hover ? hover : normal);
      image->render(mProfile, rect, updateRect, true, 1.0f, false);
      return true;
   }
   // The transition moves and scales the drawn rectangle.
   RectI bounds = rect;
   transition->applyToRect(this, bounds);
   // Pressed wins over forced, and forced over hover. A forced button whose profile lacks the
   // forced image takes the hover branch, or the normal one if that image is missing too.
   if (mDepressed)
      pressed->render(mProfile, bounds, updateRect, true, 1.0f, false);
   else if (mForceHighlight && forced)
      forced->render(mProfile, bounds, updateRect, true, 1.0f, false);
   else if ((hovered || mForceHighlight) && hover)
   {
      // The two opacities add up to 1: 30 ms after the hover began t is 0.25, so normal is drawn
      // at 0.75 and hover over it at 0.25. From 120 ms on only hover is drawn.
      const U32 since = Sim::currentTime() - mHoverStartTime;
      const F32 t = std::min(1.0f, F32(since) / F32(kHoverFadeMs));
      if (t < 1.0f)
         normal->render(mProfile, bounds, updateRect, true, 1.0f - t, false);
      hover->render(mProfile, bounds, updateRect, true, t, false);
   }
   else
      normal->render(mProfile, bounds, updateRect, true, 1.0f, false);
   return true;
}

void GuiButtonCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   if (!mProfile)
   {
      renderChildren(offset, updateRect);
      return;
   }
   const bool active = mActive;
   const bool hovered = mHighlighted && active;
   const bool forced = mForceHighlight;
   // forceHighlightFromText makes a forced button inactive, so without this test it would be drawn
   // in the disabled colours.
   const bool lifted = active || forced;

   const ColorI& text = !lifted ? mProfile->mFontColors[2]
                                : (hovered || forced ? mProfile->mFontColors[1] : mProfile->mFontColors[0]);
   const ColorI& fill =
       !lifted ? mProfile->mFillColorNA : (hovered ? mProfile->mFillColorHL : mProfile->mFillColor);
   const ColorI& border =
       !lifted ? mProfile->mBorderColorNA : (hovered ? mProfile->mBorderColorHL : mProfile->mBorderColor);

   // Stamps the time only on the first hovered frame. Stamping every frame would hold the fade at
   // 0 and keep the hover image invisible; leaving clears the flag so that the next hover fades in
   // anew.
   if (hovered && !mHoverTracking)
   {
      mHoverStartTime = Sim::currentTime();
      mHoverTracking = true;
   }
   else if (!hovered)
      mHoverTracking = false;

   Transition* transition = currentTransition();
   // Must come before renderChildren: a child button multiplies its own alpha by the value stored
   // here.
   updateAlpha(transition);

   const RectI rect(offset, mExtent);
   if (!renderNineParts(rect, updateRect, transition))
      renderPlainBackground(mProfile, rect, mHasTheme, themeState(), border, fill);
   // The nine parts may have narrowed the clip to the update rectangle; it is the same rectangle.
   renderLabel(offset, text);
   renderChildren(offset, updateRect);
}

void GuiButtonCtrl::forceHighlightFromText(const char* force)
{
   // The text "1" gives a forced, inactive button; "0", null or text with no leading number gives
   // an unforced, active one. Releasing activates the button even if it was inactive before the
   // force.
   const bool value = std::strtol(force ? force : "", nullptr, 10) != 0;
   setForceHighlight(value);
   setActive(!value);
}

// --- toggle button ---------------------------------------------------------------------------------------

GuiToggleButtonCtrl::GuiToggleButtonCtrl()
{
   mExtent.set(140, 30);
   setText("");
   mStateOn = false;
   mButtonType = ButtonTypeCheck;
}

void GuiToggleButtonCtrl::onPreRender()
{
   Parent::onPreRender();
   // A bound variable has the last word: a state set by other means lasts only until the next
   // pre-render unless the variable agrees. With no variable the state is left alone.
   if (mConsoleVariable && *mConsoleVariable)
      mStateOn = Con::readBoolVariable(mConsoleVariable, false);
}

void GuiToggleButtonCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   if (!mProfile)
   {
      renderChildren(offset, updateRect);
      return;
   }
   const ColorI& text = !mActive ? mProfile->mFontColors[2]
                                 : (mHighlighted ? mProfile->mFontColors[1] : mProfile->mFontColors[0]);
   const ColorI& fill =
       !mActive ? mProfile->mFillColorNA : (mHighlighted ? mProfile->mFillColorHL : mProfile->mFillColor);
   const ColorI& border = !mActive ? mProfile->mBorderColorNA
                                   : (mHighlighted ? mProfile->mBorderColorHL : mProfile->mBorderColor);
   // Because themeState gives 2 for on as well as pressed, a theme shows a switched-on button with
   // the same frame as one held down.
   renderPlainBackground(mProfile, RectI(offset, mExtent), mHasTheme, themeState(), border, fill);
   renderLabel(offset, text);
   renderChildren(offset, updateRect);
}

// --- methods ---------------------------------------------------------------------------------------------

// clang-format off
DefineSimConsoleMethod(GuiButtonCtrl, setForceHighlight, void, ( const char* force ), , 3, 3, "")
{
   object->forceHighlightFromText(force);
}
// clang-format on
