/*
 * Draws a clock as centred MM:SS text with an optional fill and frame, driven by the platform's
 * virtual time. No running count is kept: setTime and setReverseTime store an offset and a
 * direction, and timeMs derives the time from them whenever it is asked. getTime and clockText
 * both go through timeMs, so script and display agree. The arithmetic is unsigned 32-bit and
 * wraps, which lets an offset stand for a negative difference.
 */
#include "gui/game/guiClockHud.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/game/hudColor.h"
#include "math/mSaturate.h"
#include "math/mathTypes.h"
#include "platform/platformTime.h"

IMPLEMENT_CONOBJECT_FULL(GuiClockHud, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Game",
                         "Basic HUD clock. Displays the current simulation time offset from some base.");
DefineSimCreateExport(GuiClockHud);
SIM_REF_TYPE(GuiClockHud);

ConsoleDocClass(GuiClockHud, "@brief Basic HUD clock. Displays the current simulation time offset from some "
                             "base.\n\n"
                             "It shows minutes and seconds as MM:SS (hours are dropped) of the "
                             "virtual clock, counting up after setTime and down after setReverseTime.\n\n"
                             "@ingroup GuiGame");

namespace
{
/// Seconds as milliseconds, truncated into 32 bits (out-of-range values saturate, NaN gives 0).
U32 millisecondsOf(F32 seconds)
{
   // 1.5 gives 1500. A negative time wraps, so -1 gives 4294966296, which acts as minus 1000 in
   // the additions that use it.
   return U32(mSaturateS32(seconds * 1000.0f));
}
} // namespace

GuiClockHud::GuiClockHud() = default;

void GuiClockHud::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiClockHud);
   beginFieldGroup("Misc");
   registerField("showFill", TypeBool, Offset(mShowFill, GuiClockHud),
                 "If true, draws a background color behind the control.");
   registerField("showFrame", TypeBool, Offset(mShowFrame, GuiClockHud),
                 "If true, draws a frame around the control.");
   registerField("fillColor", TypeColorF, Offset(mFillColor, GuiClockHud),
                 "Standard color for the background of the control.");
   registerField("frameColor", TypeColorF, Offset(mFrameColor, GuiClockHud),
                 "Color for the control's frame.");
   registerField("textColor", TypeColorF, Offset(mTextColor, GuiClockHud),
                 "Color for the text on this control.");
   endFieldGroup("Misc");
   Parent::initPersistFields();
}

U32 GuiClockHud::timeMs() const
{
   const U32 now = Platform::virtualMillis();
   // After setReverseTime(60) at virtual time 5000 the offset is 65000, so at 15000 the result is
   // 50000, or 50 seconds left. After setTime(60) at 5000 the offset is 55000, and at 15000 the
   // result is 70000.
   return mTimeReversed ? mTimeOffset - now : now + mTimeOffset;
}

void GuiClockHud::setTime(F32 seconds)
{
   mTimeReversed = false;
   // The subtraction may wrap: 2 seconds set at virtual time 10000 stores 4294959296, and adding
   // 10000 again gives back 2000.
   mTimeOffset = millisecondsOf(seconds) - Platform::virtualMillis();
}

void GuiClockHud::setReverseTime(F32 seconds)
{
   mTimeReversed = true;
   // Here the offset is the virtual time at which the count reaches zero.
   mTimeOffset = Platform::virtualMillis() + millisecondsOf(seconds);
}

F32 GuiClockHud::getTime() const
{
   // A float holds whole milliseconds exactly up to 16777216, about 4.7 hours; beyond that the
   // fraction becomes coarser.
   return F32(timeMs()) / 1000.0f;
}

String GuiClockHud::clockText() const
{
   // Fractions of a second are cut off, not rounded. 3725000 ms is 3725 seconds; the remainder of
   // 3600 is 125, which shows as 02:05.
   const S32 seconds = mSaturateS32(F32(timeMs()) / 1000.0f);
   return String::formatted("%02d:%02d", (seconds % 3600) / 60, seconds % 60);
}

void GuiClockHud::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   // Fill, text and frame are drawn in that order, so the frame stays on top.
   if (mShowFill)
      draw->drawFilledRect(updateRect, hudColor(mFillColor));
   const String text = clockText();
   // Without a profile or font only the text is skipped; the fill and frame still appear.
   if (GFont* font = mProfile ? mProfile->font() : nullptr)
   {
      // Half the spare room goes on each side: text 40 wide in a control 100 wide starts 30 in.
      // Text wider than the control gives a negative margin and sticks out on both sides.
      const Point2I at(offset.x + (mExtent.x - S32(font->textWidth(text.chars()))) / 2,
                       offset.y + (mExtent.y - S32(font->getHeight())) / 2);
      draw->setModulationColor(hudColor(mTextColor));
      draw->drawTextString(font, at, text.chars());
      // Resetting keeps the text colour from tinting whatever is drawn next.
      draw->resetModulationColor();
   }
   if (mShowFrame)
      draw->drawRectOutline(updateRect, hudColor(mFrameColor));
}

DefineSimMethod(GuiClockHud, getTime, F32, (), , 0, 0,
                "The time the clock shows, in seconds.\n"
                "@return The time in seconds, with the milliseconds as the fraction\n")
{
   return object->getTime();
}

// Called without an argument, the clock starts from 60 seconds and shows 01:00.
DefineSimMethod(GuiClockHud, setTime, void, (F32 timeInSeconds), (60), 2, 3,
                "Sets the clock to the time given and lets it count up from there.\n"
                "@param timeInSeconds The time to show now, in seconds (120 shows 02:00)\n")
{
   object->setTime(timeInSeconds);
}

DefineSimMethod(GuiClockHud, setReverseTime, void, (F32 timeInSeconds), (60), 2, 3,
                "@brief Sets the clock to the time given and lets it count down from there.\n\n"
                "Past zero the count wraps round to a large time rather than going negative.\n\n"
                "@param timeInSeconds The time to show now, in seconds (120 shows 02:00)\n\n@see setTime\n")
{
   object->setReverseTime(timeInSeconds);
}
