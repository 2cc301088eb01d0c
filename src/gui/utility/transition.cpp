/*
 * Turns the key lists given as text into curves and uses them to move, scale, fade and gradually
 * reveal what a control draws. The curves are built in onAdd and freed in onRemove, and between
 * the two the drawing methods only read them, taking the time from the control. One Transition can
 * therefore serve several controls, as it holds no elapsed time of its own. A channel without keys
 * has a null curve, for which sample returns the caller's neutral value.
 */
#include "gui/utility/transition.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControl.h"
#include "gui/utility/ninePart.h"
#include "math/mSaturate.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT(Transition);
DefineSimCreateExport(Transition);
SIM_REF_TYPE(Transition);

Transition::Transition()
{
   // The header gives this array no initial values, so a step that no field sets would otherwise
   // be indeterminate.
   for (S32& step : mDataStep)
      step = 1;
}

Transition::~Transition()
{
   // Covers an object destroyed without onRemove. After onRemove the pointers are null and this
   // does nothing.
   freeChannels();
}

void Transition::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Transition);
   Parent::initPersistFields();
   // Setting these fields only stores the text and steps; the curves change when onAdd next runs.
   registerFieldElements("dataString", TypeRealString, Offset(mDataString, Transition), ChannelCount);
   registerFieldElements("dataStep", TypeS32, Offset(mDataStep, Transition), ChannelCount);
   registerField("childOffsetFrames", TypeS32, Offset(mChildOffsetFrames, Transition));
   registerField("hideWhenFinished", TypeBool, Offset(mHideWhenFinished, Transition));
}

void Transition::freeChannels()
{
   for (TimedFloatCurve*& curve : mChannels)
   {
      delete curve;
      curve = nullptr;
   }
}

bool Transition::onAdd()
{
   // Drops curves from an earlier onAdd, so adding the object again neither leaks them nor keeps a
   // channel whose text is now empty.
   freeChannels();
   for (U32 i = 0; i < ChannelCount; i++)
   {
      const char* text = mDataString[i].chars();
      if (!*text)
         continue;
      // Every blank ends a key; the text after the last blank is a key when not empty.
      Vector<F32> keys;
      const char* start = text;
      // "0 0.5 1" gives three keys. Two blanks in a row enclose an empty key that reads as 0, so
      // "0  1" gives 0, 0, 1, while a single blank at the end adds nothing.
      for (const char* c = text;; c++)
      {
         if (*c != ' ' && *c)
            continue;
         if (*c == ' ' || c != start)
         {
            // Text that is no number, and "nan" or "inf", reads as 0.
            const F32 key = std::strtof(String(start, U32(c - start)).chars(), nullptr);
            keys.push_back(std::isfinite(key) ? key : 0.0f);
         }
         if (!*c)
            break;
         start = c + 1;
      }
      if (keys.empty())
         continue;
      mChannels[i] = new TimedFloatCurve();
      // Steps below 1 would sample backwards or divide by zero: they count as 1.
      mChannels[i]->interval = U32(mDataStep[i] > 0 ? mDataStep[i] : 1);
      mChannels[i]->keys = keys;
   }
   return Parent::onAdd();
}

void Transition::onRemove()
{
   freeChannels();
   Parent::onRemove();
}

const TimedFloatCurve* Transition::channel(U32 index) const
{
   return index < ChannelCount ? mChannels[index] : nullptr;
}

// Callers pass the value that changes nothing: 0 for offsets, 1 for scales and opacity.
F32 Transition::sample(U32 index, S32 timeMs, F32 absent) const
{
   const TimedFloatCurve* curve = channel(index);
   return curve ? curve->sampleAt(timeMs, false) : absent;
}

bool Transition::channelFinished(U32 index, S32 timeMs) const
{
   const TimedFloatCurve* curve = channel(index);
   // The elapsed milliseconds are held against the key count, not the curve's span in time.
   return !curve || timeMs < 0 || S64(timeMs) >= S64(curve->keys.size()) - 1;
}

RectI Transition::applyToRect(const GuiControl* control, RectI& rect) const
{
   const S32 time = control->getTransitionElapsed();
   // The size is saved before anything changes, so offsets are fractions of the unscaled size. For
   // x 100 and width 200, an offset of 0.5 and a width scale of 0.25 give x 200 and width 50.
   const F32 w = F32(rect.extent.x);
   const F32 h = F32(rect.extent.y);
   rect.point.x = mSaturateS32(F32(rect.point.x) + w * sample(ChannelOffsetX, time, 0.0f));
   rect.point.y = mSaturateS32(F32(rect.point.y) + h * sample(ChannelOffsetY, time, 0.0f));
   rect.extent.x = mSaturateS32(w * sample(ChannelWidthScale, time, 1.0f));
   rect.extent.y = mSaturateS32(h * sample(ChannelHeightScale, time, 1.0f));
   return rect;
}

void Transition::renderNinePart(const GuiControl* control, NinePart* ninePart, RectI& bounds,
                                const RectI& clip, bool stretchCenter, S32 alphaTime, F32 alpha,
                                bool keepModulation) const
{
   // Done before the early return, so the caller's rectangle is updated even when nothing is
   // drawn. Position and size follow the control's own time, while opacity follows alphaTime,
   // which may differ; a negative one leaves alpha as passed.
   applyToRect(control, bounds);
   if (alphaTime >= 0)
      alpha *= sample(ChannelAlpha, alphaTime, 1.0f);
   if (bounds.extent.x < 1 || bounds.extent.y < 1 || !ninePart)
      return;
   ninePart->render(control->getProfile(), bounds, clip, stretchCenter, alpha, keepModulation);
}

U32 Transition::drawText(const GuiControl* control, GFont* font, const Point2I& point, const char* text,
                         const ColorI* colors, U32 maxColors, F32 rotation) const
{
   return drawTextN(control, font, point, text, text ? U32(std::strlen(text)) : 0, colors, maxColors,
                    rotation);
}

// A sample of 3.9 shows 3 units of a longer text.
U32 Transition::shownCount(const GuiControl* control, GFont* font, U32 count) const
{
   if (const TimedFloatCurve* shown = channel(ChannelTextCount))
   {
      const F32 limit = std::floor(shown->sampleAt(control->getTransitionElapsed(), false));
      // Below 0 shows nothing; beyond the text shows all of it.
      if (limit <= 0.0f)
         count = 0;
      else if (limit < F32(count))
         count = U32(limit);
   }
   // Reporting 0 without a font or device lets the drawTextN methods use the device unchecked once
   // the count is above 0.
   return font && GFXDevice::get() ? count : 0;
}

U32 Transition::drawTextN(const GuiControl* control, GFont* font, const Point2I& point, const char* text,
                          U32 count, const ColorI* colors, U32 maxColors, F32 rotation) const
{
   count = shownCount(control, font, count);
   if (count == 0)
      return 0;
   // The reveal curve may be null here, when channel 11 has no keys.
   return GFXDevice::get()->drawUtilOnDemand()->drawTextRevealBytes(
       channel(ChannelReveal), F32(control->getTransitionElapsed()), font, point, text, count, colors,
       maxColors, rotation);
}

U32 Transition::drawText(const GuiControl* control, GFont* font, const Point2I& point, const UTF16* text,
                         const ColorI* colors, U32 maxColors, F32 rotation) const
{
   return drawTextN(control, font, point, text, text ? wideTextLength(text) : 0, colors, maxColors, rotation);
}

// Works as the byte version does, but a character stored as a surrogate pair counts as two towards
// channel 6.
U32 Transition::drawTextN(const GuiControl* control, GFont* font, const Point2I& point, const UTF16* text,
                          U32 count, const ColorI* colors, U32 maxColors, F32 rotation) const
{
   count = shownCount(control, font, count);
   if (count == 0)
      return 0;
   return GFXDevice::get()->drawUtilOnDemand()->drawTextRevealWide(
       channel(ChannelReveal), F32(control->getTransitionElapsed()), font, point, text, count, colors,
       maxColors, rotation);
}
