/*
 * Turns pointer, wheel, script and bound-variable input into a number held to a range, and draws a
 * thumb at the matching place on a track. Changes go through applyValue, which snaps, clamps and
 * stores the value, lays out the thumb, writes the variable and then may run the altCommand.
 * layoutThumb works in control coordinates without mShiftPoint, which the drawing code adds.
 * onWake picks the textured or line look and sizes the thumb before the first layout that is
 * drawn. Scripts may delete the slider, so handlers that go on after one hold the object and test
 * isDeleted.
 */
#include "gui/controls/guiSliderCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/transition.h"
#include "math/mathTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(GuiSliderCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Values",
                         "A control that implements a horizontal or vertical slider to\nselect/represent "
                         "values in a certain range.");
DefineSimCreateExport(GuiSliderCtrl);
SIM_REF_TYPE(GuiSliderCtrl);
ConsoleDocClass(GuiSliderCtrl, "@brief A horizontal or vertical slider picking a value in a range.\n\n"
                               "@ingroup GuiValues");

// clang-format off
typedef void (*GuiSliderCallbackHost)(GuiSliderCtrl* control);
DefineSimCallbackSlot(GuiSliderCtrl, onMouseDragged, GuiSliderCallbackHost, (),
   "Called when the left mouse button is dragged across the slider.");
// clang-format on

namespace
{
using GFXDrawing::drawUtil;

bool shiftHeld(const GuiInputEvent& event)
{
   return (event.modifier & 0x03) != 0;
}

/// One vertical or horizontal line of a line list.
void addLine(F32 x1, F32 y1, F32 x2, F32 y2)
{
   ImmediatePrim::addVertex2f(x1, y1);
   ImmediatePrim::addVertex2f(x2, y2);
}
} // namespace

GuiSliderCtrl::GuiSliderCtrl()
{
   mActive = true;
   if (Transition* transition = Sim::lookupObjectOf<Transition>("testSliderTrans"))
      setTransition(transition);
}

void GuiSliderCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiSliderCtrl);
   beginFieldGroup("Slider");
   registerFieldWithAccessors("range", TypePoint2F, Offset(mRange, GuiSliderCtrl), setRangeField, nullptr,
                              "Min and max values corresponding to left and right slider position.");
   registerField("ticks", TypeS32, Offset(mTicks, GuiSliderCtrl),
                 "Spacing between tick marks in pixels. 0=off.");
   registerField("snap", TypeBool, Offset(mSnap, GuiSliderCtrl), "Whether to snap the slider to tick marks.");
   // The value is held to the range in force when it is set: 30 under the default 0 to 1 is stored
   // as 1, and a later range of 0 to 50 does not bring 30 back.
   registerFieldWithAccessors("value", TypeF32, Offset(mValue, GuiSliderCtrl), setValueField, nullptr,
                              "The value corresponding to the current slider position.");
   registerField("disableClicking", TypeBool, Offset(mDisableClicking, GuiSliderCtrl));
   endFieldGroup("Slider");
   Parent::initPersistFields();
}

bool GuiSliderCtrl::setRangeField(void* object, void*, const char*, const char* value)
{
   return finiteNumbersOrRefused(object, "range", value);
}

bool GuiSliderCtrl::setValueField(void* object, void*, const char*, const char* value)
{
   GuiSliderCtrl* slider = static_cast<GuiSliderCtrl*>(object);
   // A value that is not finite is held to the range (not a number: its minimum), as setValue does.
   if (value && !std::isfinite(std::strtod(value, nullptr)))
      Con::warnPrintf("GuiSliderCtrl::value - \"%s\" is not a finite number: held to the range", value);
   // No altCommand runs for a field write. Returning false keeps the field system from writing the
   // raw text over the snapped and clamped mValue.
   slider->applyValue(value ? F32(std::strtod(value, nullptr)) : 0.0f, slider->mSnap, false, false);
   return false;
}

U32 GuiSliderCtrl::tickCount() const
{
   // Used as a count of vertices: held to what the track can show, and to 65,536 on a track as long
   // as the integer range, whose every tick would take a frame seconds to draw. A vertical slider's
   // ticks run down its height.
   const S64 length = mExtent.x >= mExtent.y ? S64(mExtent.x) - mShiftExtent : S64(mExtent.y);
   const S64 track = std::max<S64>(length, 0);
   return U32(std::clamp<S64>(mTicks, 0, std::min<S64>(track, 65536)));
}

// Rounds to the nearest step by adding a half and truncating. Range 0 to 100 with 99 ticks has a
// step of 1, so 42.6 becomes 43.1 and then 43. Input outside the range can give a result outside
// it, which applyValue clamps.
F32 GuiSliderCtrl::snapped(F32 value, U32 ticks) const
{
   const F32 step = (mRange.y - mRange.x) / F32(ticks + 1);
   if (step == 0.0f || !std::isfinite(step))
      return mRange.x;
   const F64 n = std::trunc(F64((value - mRange.x) / step) + 0.5);
   return F32(n) * step + mRange.x;
}

void GuiSliderCtrl::applyValue(F32 value, bool snap, bool force, bool runAlt)
{
   const U32 ticks = snapTickCount();
   if (snap && ticks != 0)
      value = snapped(value, ticks);
   // NaN passes every comparison: it becomes the minimum.
   if (std::isnan(value))
      value = mRange.x;
   // This order of min and max also gives a defined result for a reversed range, where std::clamp
   // would not: with 10 to 0, a value of 5 becomes 10 and then 0.
   value = std::min(mRange.y, std::max(mRange.x, value));
   if (mRange.x == mRange.y)
      value = mRange.x;
   // Keeps a drag within one snap step from running the altCommand again: with steps of 1, pointer
   // values 42.6 and 43.2 both give 43, and the second stops here.
   if (value == mValue && !force)
      return;
   // The value, thumb and variable are up to date before the altCommand runs, so its script reads
   // the new state. It comes last because it may delete the slider.
   mValue = value;
   layoutThumb();
   setFloatVariable(mValue);
   requestRedraw();
   if (!force && runAlt)
      runAltCommand();
}

// Centres the thumb on the pixel that matches mValue. With the default sizes, a 200 pixel wide
// slider has a length of 200 - (10 + 8) / 2 = 191; value 0.5 in 0 to 1 gives 95, and the thumb's
// left edge is 95 - 4 = 91.
void GuiSliderCtrl::layoutThumb()
{
   const S32 w = mExtent.x, h = mExtent.y;
   const F32 span = mRange.y - mRange.x;
   const bool empty = span == 0.0f || !std::isfinite(span);
   const S32 length = RectMath::clampToS32(S64(w) - (S64(mShiftExtent) + mThumbSize.x) / 2);
   const auto position = [&](S32 track)
   {
      if (empty)
         return 0;
      const F32 p = (mValue - mRange.x) * F32(track) / span;
      return std::isfinite(p) ? S32(std::clamp(p, -1.0e9f, 1.0e9f)) : 0;
   };
   if (w >= h)
   {
      const S32 p = position(length);
      const S32 c = mDisplayValue ? mThumbSize.y / 2 : h / 2;
      mThumb = RectI(p - mThumbSize.x / 2, c - mThumbSize.y / 2, mThumbSize.x, mThumbSize.y);
   }
   else
   {
      const S32 p = position(h);
      mThumb = RectI(length / 2 - mThumbSize.y / 2, p - mThumbSize.x / 2, mThumbSize.y, mThumbSize.x);
   }
}

// Maps the pointer to a fraction of the track, then to the range. With the default shifts, x = 105
// on a 210 pixel wide slider is (105 - 5) / (210 - 10) = 0.5. A vertical slider uses its whole
// height, with the minimum at the top.
F32 GuiSliderCtrl::valueAtPoint(const GuiInputEvent& event) const
{
   const Point2I local = toLocalPoint(event.mousePoint);
   F32 f;
   if (mExtent.x >= mExtent.y)
      f = F32(F64(local.x - S64(mShiftPoint)) / F64(mExtent.x - S64(mShiftExtent)));
   else
      f = F32(local.y) / F32(mExtent.y);
   if (!std::isfinite(f))
      f = 0.0f;
   F32 value = f * (mRange.y - mRange.x) + mRange.x;
   value = std::min(mRange.y, std::max(mRange.x, value));
   if (mSnap || (shiftHeld(event) && mTicks >= 1))
      value = snapped(value, snapTickCount());
   return value;
}

void GuiSliderCtrl::raiseOnMouseDragged()
{
   if (cbGuiSliderCtrl_onMouseDragged)
      cbGuiSliderCtrl_onMouseDragged(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, "onMouseDragged");
}

void GuiSliderCtrl::setValue(const char* value)
{
   applyValue(value ? F32(std::strtod(value, nullptr)) : 0.0f, mSnap, false, false);
}

// Disabling the slider in mid-drag ends the gesture here, because onMouseUp returns early once
// mActive is false and would neither unlock the mouse nor run the command.
void GuiSliderCtrl::setActive(bool value)
{
   SimObjectHold hold(this);
   if (!value && mDepressed)
   {
      // Cleared before the command, so that a command calling setActive(false) again does not run
      // itself a second time.
      mDepressed = false;
      unlockMouse();
      runCommand();
      // The command may have deleted the slider.
      if (isDeleted())
         return;
   }
   Parent::setActive(value);
}

bool GuiSliderCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   // Forced, because the value is unchanged while the thumb's pixel position depends on the size.
   // Snapping is off so that a resize does not move the value to a tick.
   applyValue(mValue, false, true, false);
   return true;
}

void GuiSliderCtrl::onParentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   Parent::onParentResized(oldParentRect, newParentRect);
   applyValue(mValue, false, true, false);
}

bool GuiSliderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   const S32 count = mProfile ? mProfile->constructBitmapArray() : 0;
   // renderTextured reads rectangles 0 to 4, so a smaller array means the line look.
   mHasTexture = count >= 5;
   mBitmapBounds = nullptr;
   if (mHasTexture)
   {
      mBitmapBounds = mProfile->bitmapArrayRects().address();
      mThumbSize = mBitmapBounds[3].extent;
   }
   F32 value = mConsoleVariable && *mConsoleVariable ? getFloatVariable() : mValue;
   if (std::isnan(value))
      value = mRange.x;
   mValue = std::min(mRange.y, std::max(mRange.x, value));
   // One wheel step is a twentieth of the range, 5 for 0 to 100. The subtraction in F64 cannot
   // overflow for finite F32 limits.
   mIncAmount = F32((F64(mRange.y) - F64(mRange.x)) * 0.05);
   GFont* font = mProfile ? mProfile->font() : nullptr;
   const S32 fontHeight = font ? S32(font->getHeight()) : 0;
   // Must be settled before applyValue, whose layoutThumb reads it. A 16 pixel font and the
   // default thumb need 16 + 20 - 4 = 32 pixels of height for the value to be shown.
   mDisplayValue = fontHeight + mThumbSize.y - 4 <= mExtent.y;
   // Forcing lays out the thumb and writes the variable even when the value is equal. It also
   // keeps the altCommand from running, despite the last argument.
   applyValue(mValue, mSnap, true, true);
   return true;
}

// --- mouse -----------------------------------------------------------------------------------------------

void GuiSliderCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!acceptsMouse())
      return;
   lockMouse();
   setFirstResponder();
   mDepressed = true;
   const Point2I local = toLocalPoint(event.mousePoint);
   F32 f;
   if (mExtent.x >= mExtent.y)
      f = F32(F64(local.x - S64(mShiftPoint)) / F64(mExtent.x - S64(mShiftExtent)));
   else
      f = F32(local.y) / F32(mExtent.y);
   if (!std::isfinite(f))
      f = 0.0f;
   // The fraction needs no clamp first, as applyValue holds the result to the range. No hold is
   // taken here, so members must not be touched after this call.
   applyValue(f * (mRange.y - mRange.x) + mRange.x, mSnap || shiftHeld(event), false, true);
}

void GuiSliderCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (!acceptsMouse())
      return;
   SimObjectHold hold(this);
   mMouseDragged = true;
   applyValue(valueAtPoint(event), mSnap || shiftHeld(event), false, true);
   if (!isDeleted())
      raiseOnMouseDragged();
}

void GuiSliderCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (!acceptsMouse())
      return;
   SimObjectHold hold(this);
   unlockMouse();
   mDepressed = mMouseDragged = false;
   // mSnap is left out because valueAtPoint has already snapped for it. The flags above are
   // cleared first, so scripts run from here find the thumb released.
   applyValue(valueAtPoint(event), shiftHeld(event), false, true);
   if (!isDeleted())
      runCommand();
}

void GuiSliderCtrl::onMouseEnter(const GuiInputEvent&)
{
   if (mDisableClicking)
      return;
   requestRedraw();
   // A pointer coming back during a drag restores the pressed state that onMouseLeave cleared,
   // without playing the hover sound.
   if (isMouseLocked())
   {
      mDepressed = mMouseOver = true;
      return;
   }
   if (mActive && mProfile)
      mProfile->playButtonOverSound();
   mMouseOver = true;
}

void GuiSliderCtrl::onMouseLeave(const GuiInputEvent&)
{
   if (mDisableClicking)
      return;
   requestRedraw();
   if (isMouseLocked())
      mDepressed = false;
   mMouseOver = false;
}

// With a range of 0 to 100 and a delta of 5, 42 becomes 47 and 98 is held at 100. The command runs
// even when the value was already at the end.
bool GuiSliderCtrl::wheelStep(const GuiInputEvent& event, F32 delta)
{
   SimObjectHold hold(this);
   applyValue(mValue + delta, shiftHeld(event), false, true);
   if (!isDeleted())
      runCommand();
   return true;
}

bool GuiSliderCtrl::onMouseWheelUp(const GuiInputEvent& event)
{
   if (!(mActive && mAwake && mVisible))
      return Parent::onMouseWheelUp(event);
   return wheelStep(event, mIncAmount);
}

bool GuiSliderCtrl::onMouseWheelDown(const GuiInputEvent& event)
{
   if (!(mActive && mAwake && mVisible))
      return Parent::onMouseWheelDown(event);
   return wheelStep(event, -mIncAmount);
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiSliderCtrl::renderTextured(const Point2I& offset, S32 elapsed, Transition* transition)
{
   GFXDrawUtil* draw = drawUtil();
   // Sums in 64 bits: a slider placed or sized at the integer limits must not wrap.
   const S64 ox = offset.x, oy = offset.y, w = mExtent.x;
   const S64 track = w - mShiftExtent;
   const S64 tx = ox + mShiftPoint;
   const S64 my = oy + mExtent.y / 2;
   const U32 ticks = tickCount();
   if (ticks > 0)
   {
      const F32 spacing = F32(track + 1) / F32(ticks + 1);
      // Two passes, black and then light grey shifted one pixel right and down, make the marks
      // look engraved.
      for (U32 pass = 0; pass < 2; pass++)
      {
         if (pass == 0)
            ImmediatePrim::setColor4f(0.0f, 0.0f, 0.0f, 1.0f);
         else
            ImmediatePrim::setColor4f(0.9f, 0.9f, 0.9f, 1.0f);
         ImmediatePrim::start(GFXLineList, 2 * ticks + 4);
         for (U32 i = 0; i <= ticks + 1; i++)
         {
            const F32 x = F32(S64(spacing * F32(i)) + tx + 1 + pass);
            const F32 top = F32(my + mShiftPoint + pass);
            const F32 bottom = F32(my + 2 * S64(mShiftPoint) + 2 + 2 * pass);
            addLine(x, top, x, bottom);
         }
         ImmediatePrim::finish();
      }
   }
   GFXTextureObject* texture = mProfile->texture();
   draw->resetModulationColor();
   if (transition)
      draw->setModulationColorF(
          ColorF(1.0f, 1.0f, 1.0f, transition->sample(Transition::ChannelAlpha, elapsed, 1.0f)));
   if (!texture)
      return;
   const RectI* b = mBitmapBounds;
   const auto at = [](S64 x, S64 y) { return Point2I(RectMath::clampToS32(x), RectMath::clampToS32(y)); };
   draw->drawTexturePartAt(texture, at(ox, oy), b[0]);
   draw->drawTexturePartAt(texture, at(ox + w - b[2].extent.x, oy), b[2]);
   const RectI source(b[1].point.x + 1, b[1].point.y, b[1].extent.x - 2, b[1].extent.y);
   draw->drawTexturePartStretched(
       texture,
       RectI(at(ox + b[0].extent.x, oy),
             Point2I(RectMath::clampToS32(w - b[2].extent.x - b[0].extent.x), b[1].extent.y)),
       source);
   if (transition)
      draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, transition->sample(9, elapsed, 1.0f)));
   draw->drawTexturePartAt(texture, at(mThumb.point.x + tx, oy), mMouseOver ? b[4] : b[3]);
}

void GuiSliderCtrl::renderLines(const Point2I& offset, Transition* transition)
{
   // Sums in 64 bits: a track as long as the integer range must not wrap.
   const S64 ox = offset.x, oy = offset.y, w = mExtent.x, h = mExtent.y;
   const S64 track = w - mShiftExtent;
   const S64 tx = ox + mShiftPoint;
   const U32 ticks = tickCount();
   if (w >= h)
   {
      const S64 ty = oy + (mDisplayValue ? mThumbSize.y / 2 : h / 2);
      const F32 alpha =
          transition ? transition->sample(Transition::ChannelAlpha, mTransitionElapsed, 1.0f) : 1.0f;
      ImmediatePrim::setColor4f(0.0f, 0.0f, 0.0f, std::clamp(alpha, 0.0f, 1.0f));
      // Two points for the track and two for each of the ticks + 2 marks: 26 for 10 ticks.
      ImmediatePrim::start(GFXLineList, 2 * ticks + 6);
      addLine(F32(tx), F32(ty), F32(tx + track), F32(ty));
      const F32 spacing = F32(F64(track - 1) / F64(ticks + 1));
      // Both ends get a mark too, so 10 ticks draw 12 marks with 11 gaps, the number of steps that
      // snapped uses for the same count.
      for (U32 i = 0; i <= ticks + 1; i++)
      {
         const F32 x = F32(S64(spacing * F32(i)) + tx);
         addLine(x, F32(ty - mShiftPoint), x, F32(ty + mShiftPoint));
      }
      ImmediatePrim::finish();
      return;
   }
   ImmediatePrim::setColor4f(0.0f, 0.0f, 0.0f, 1.0f);
   ImmediatePrim::start(GFXLineList, 2 * ticks + 6);
   const F32 cx = F32(tx + track / 2);
   addLine(cx, F32(oy), cx, F32(oy + h));
   const F32 spacing = F32(h - 1) / F32(ticks + 1);
   for (U32 i = 0; i <= ticks + 1; i++)
   {
      const F32 y = F32(S64(spacing * F32(i)) + oy);
      addLine(F32(ox + track / 2), y, F32(ox + track / 2 + 2 * S64(mShiftPoint)), y);
   }
   ImmediatePrim::finish();
   // A vertical slider never shows its value.
   mDisplayValue = false;
}

void GuiSliderCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !mProfile)
      return;
   Transition* transition = currentTransition();
   if (transition)
      mTransitionElapsed = S32(Sim::currentTime()) - mWakeTime;
   // Queued draws of the controls below go first: the lines are immediate primitives.
   draw->flushQueuedDraws();
   if (GFXStateBlock* block = getStateBlock())
      draw->device()->applyStateBlock(block);

   // Has to come before the text below, since renderLines switches mDisplayValue off for a
   // vertical slider.
   if (mHasTexture && mBitmapBounds)
      renderTextured(offset, mTransitionElapsed, transition);
   else
      renderLines(offset, transition);

   // The thumb's corner and the text's place in 64 bits, held to the integer range.
   const S64 thumbX = S64(mThumb.point.x) + offset.x + mShiftPoint, thumbY = S64(mThumb.point.y) + offset.y;
   const RectI thumb(RectMath::clampToS32(thumbX), RectMath::clampToS32(thumbY), mThumb.extent.x,
                     mThumb.extent.y);
   if (!mHasTexture)
      drawRaisedBox(thumb, mProfile);

   GFont* font = mProfile->font();
   if (mDisplayValue && font)
   {
      char text[20];
      std::snprintf(text, sizeof(text), "%0.3f", F64(mValue));
      const S64 width = font->textWidth(text);
      // Centres the text under the thumb, then holds it inside the control. On a 200 pixel slider
      // at offset 0, a thumb centred at 196 with 30 pixels of text gives 181, which would end at
      // 211, so x becomes 170.
      S64 x = thumbX + S64(F32(thumb.extent.x) * 0.5f) - width / 2;
      if (x < offset.x)
         x = offset.x;
      else if (x + width > S64(offset.x) + mExtent.x)
         x = S64(offset.x) + mExtent.x - width;
      const Point2I at(RectMath::clampToS32(x), RectMath::clampToS32(thumbY + thumb.extent.y - 2));
      draw->setModulationColor(mProfile->fontColor());
      if (transition)
         transition->drawText(this, font, at, text, mProfile->mFontColors, 9, 0.0f);
      else
         draw->drawTextString(font, at, text, mProfile->mFontColors, 9);
   }
   renderChildren(offset, updateRect);
}

// clang-format off
DefineSimMethod(GuiSliderCtrl, getValue, F32, (), , 2, 2,
   "The slider's value.\n"
   "@return A value from range.x to range.y.")
{
   return object->getSliderValue();
}

DefineSimMethod(GuiSliderCtrl, isThumbBeingDragged, bool, (), , 2, 2,
   "True while the left mouse button holds the thumb.")
{
   // Also false while a dragged pointer is outside the slider, as onMouseLeave clears mDepressed
   // until the pointer returns.
   return object->isThumbBeingDragged();
}

DefineSimMethod(GuiSliderCtrl, setValue, void, (F32 pos, bool doCallback), (false), 3, 4,
   "Moves the thumb to a value, held to the range and snapped to the ticks when snap is set; the bound "
   "variable takes the value.\n@param pos The new value.\n"
   "@param doCallback When true and the value changed, altCommand runs.")
{
   object->applyValue(pos, object->isSnapping(), false, doCallback);
}
// clang-format on
