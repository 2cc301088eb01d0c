/*
 * Draws two kinds of fading picture, both timed by the milliseconds between mStartTime and the
 * current tick count. GuiFadeinBitmapCtrl lets its parent draw the bitmap and lays a coloured
 * rectangle over it with the alpha from overlayAlpha, while GuiIdleCamFadeBitmapCtrl draws the
 * bitmap itself with the alpha from bitmapAlpha. The elapsed time is an unsigned 32-bit
 * difference, so it stays right when the tick count wraps past zero. Both classes ask for a redraw
 * in onPreRender, and their onRender moves the fade on and sets mDone.
 */
#include "gui/utility/guiFadeinBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureObject.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiEditorActive.h"
#include "math/mSaturate.h"
#include "math/mathTypes.h"
#include "platform/platformTime.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CONOBJECT_FULL(GuiFadeinBitmapCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Images",
                         "A control that shows a bitmap.  It fades the bitmap in a set amount of time,\n"
                         "then waits a set amount of time, and finally fades the bitmap back out in\n"
                         "another set amount of time.");
DefineSimCreateExport(GuiFadeinBitmapCtrl);
SIM_REF_TYPE(GuiFadeinBitmapCtrl);

IMPLEMENT_CONOBJECT_FULL(GuiIdleCamFadeBitmapCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Images",
                         "");
DefineSimCreateExport(GuiIdleCamFadeBitmapCtrl);
SIM_REF_TYPE(GuiIdleCamFadeBitmapCtrl);

ConsoleDocClass(GuiFadeinBitmapCtrl,
                "@brief A GUI control which renders a black square over a bitmap image. The black square "
                "will fade out, then fade back in after a determined time.\n\n"
                "This control is especially useful for transitions and splash screens. A click or key "
                "press calls click(); onDone is called on every frame once the cycle has ended.\n\n"
                "@tsexample\n"
                "new GuiFadeinBitmapCtrl(Splash)\n"
                "{\n"
                "   bitmap = \"art/gui/splash\";\n"
                "   fadeInTime = 1000;\n"
                "   waitTime = 2000;\n"
                "   fadeOutTime = 1000;\n"
                "};\n"
                "@endtsexample\n\n"
                "@see GuiBitmapCtrl\n\n@ingroup GuiCore");
ConsoleDocClass(GuiIdleCamFadeBitmapCtrl,
                "@brief GUI that will fade the current view in and out.\n\n"
                "It fades by the alpha of its source texture rather than by an overlay. To be "
                "deprecated in favour of GuiFadeinBitmapCtrl.\n\n@internal");

// clang-format off
typedef void (*GuiFadeinCallbackHost)(GuiFadeinBitmapCtrl* control);
// The slot is read as cbGuiFadeinBitmapCtrl_click in click(); raise uses the script method only
// while the slot is empty.
DefineSimCallbackSlot(GuiFadeinBitmapCtrl, click, GuiFadeinCallbackHost, (),
   "Informs the script level that this object received a Click event from the cursor or keyboard.\n\n"
   "\n@see GuiCore\n\n");
DefineSimCallbackSlot(GuiFadeinBitmapCtrl, onDone, GuiFadeinCallbackHost, (),
   "Informs the script level that this object has completed is fade cycle.\n\n"
   "\n@see GuiCore\n\n");
// clang-format on

namespace
{
/// Negative times count as 0: compared with unsigned elapsed times they would fade for ever.
U32 duration(S32 milliseconds)
{
   // Converted directly, -5 would become 4294967291 milliseconds, a fade of about 49.7 days.
   return milliseconds > 0 ? U32(milliseconds) : 0;
}

void raise(GuiFadeinBitmapCtrl* control, GuiFadeinCallbackHost host, const char* name)
{
   // A host callback replaces the script method, so one event never reaches both. The script
   // method is called only on a control that is registered.
   if (host)
      host(control);
   else if (control->isProperlyAdded())
      Con::executeMethod0(control, name);
}
} // namespace

// --- GuiFadeinBitmapCtrl ---------------------------------------------------------------------------------

void GuiFadeinBitmapCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiFadeinBitmapCtrl);
   beginFieldGroup("Fading");
   registerField("fadeColor", TypeColorF, Offset(mFadeColor, GuiFadeinBitmapCtrl),
                 "Color to fade in from and fade out to.");
   registerField("fadeInTime", TypeS32, Offset(mFadeInTime, GuiFadeinBitmapCtrl),
                 "Milliseconds for the bitmap to fade in.");
   registerField("waitTime", TypeS32, Offset(mWaitTime, GuiFadeinBitmapCtrl),
                 "Milliseconds to wait after fading in before fading out the bitmap.");
   registerField("fadeOutTime", TypeS32, Offset(mFadeOutTime, GuiFadeinBitmapCtrl),
                 "Milliseconds for the bitmap to fade out.");
   registerField("fadeInEase", TypeEaseF, Offset(mFadeInEase, GuiFadeinBitmapCtrl),
                 "Easing curve for fade-in.");
   registerField("fadeOutEase", TypeEaseF, Offset(mFadeOutEase, GuiFadeinBitmapCtrl),
                 "Easing curve for fade-out.");
   registerField("done", TypeBool, Offset(mDone, GuiFadeinBitmapCtrl),
                 "Whether the fade cycle has finished running.");
   endFieldGroup("Fading");
   Parent::initPersistFields();
}

bool GuiFadeinBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Zero means "not started": the first onRender after the wake sets the real start, so time
   // spent between waking and the first frame does not shorten the fade-in.
   mStartTime = 0;
   return true;
}

void GuiFadeinBitmapCtrl::onPreRender()
{
   Parent::onPreRender();
   requestRedraw();
}

U8 GuiFadeinBitmapCtrl::overlayAlpha(U32 elapsed, bool& finished) const
{
   // With the default times of 1000, 2000 and 1000 and a linear ease, 250 ms gives 0.75 * 255,
   // about 191; 1000 to 2999 ms give 0; 3500 ms gives about 127; from 4000 ms on the cycle is
   // finished.
   finished = false;
   const U32 fadeIn = duration(mFadeInTime), wait = duration(mWaitTime), fadeOut = duration(mFadeOutTime);
   // The sums are taken in 64 bits: three large times must not wrap.
   const U64 t = elapsed;
   // The comparisons are strict, so a phase of length 0 is skipped and evaluate never receives a
   // zero duration.
   if (t < fadeIn)
      return mSaturateU8((1.0f - mFadeInEase.evaluate(F32(elapsed), 0.0f, 1.0f, F32(fadeIn))) * 255.0f);
   if (t < U64(fadeIn) + wait)
      return 0;
   // The tests above have already passed, so t is at least fadeIn + wait and the unsigned
   // subtraction cannot go below zero.
   if (t < U64(fadeIn) + wait + fadeOut)
      return mSaturateU8(mFadeOutEase.evaluate(F32(t - fadeIn - wait), 0.0f, 255.0f, F32(fadeOut)));
   finished = true;
   // After a fade-out the overlay stays opaque. Without one it stays clear, so the picture remains
   // visible once the cycle has ended.
   return fadeOut == 0 ? 0 : 255;
}

void GuiFadeinBitmapCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   // The parent draws first, so that the overlay below covers the bitmap.
   Parent::onRender(offset, updateRect);
   const U32 now = Platform::realMillis();
   // Should the tick count itself be 0 here, the next frame simply sets the start again.
   if (mStartTime == 0)
      mStartTime = now;
   bool finished = false;
   const U8 alpha = overlayAlpha(now - mStartTime, finished);
   if (finished)
   {
      // Set before onDone, so that a script reading the "done" field in its callback already sees
      // true.
      mDone = true;
      // The script may delete the control from its onDone.
      SimObjectHold hold(this);
      // While the GUI editor is active the cycle still runs and sets mDone, but the callback is
      // held back.
      if (!guiEditorActive)
         onDone();
      // The hold keeps the memory valid, which is what allows this question after the script has
      // run. A deleted control must not go on to draw.
      if (isDeleted())
         return;
   }
   if (GFXDevice* device = GFXDevice::get())
   {
      // Only the red, green and blue of fadeColor are used; its own alpha gives way to the
      // computed one.
      const ColorI colour(mChannelToByte(mFadeColor.red), mChannelToByte(mFadeColor.green),
                          mChannelToByte(mFadeColor.blue), alpha);
      device->drawUtilOnDemand()->drawFilledRect(RectI(offset, mExtent), colour);
   }
}

void GuiFadeinBitmapCtrl::onMouseDown(const GuiInputEvent&)
{
   click();
}

bool GuiFadeinBitmapCtrl::onKeyDown(const GuiInputEvent&)
{
   // The key itself is not looked at: each one counts as a click and is reported as handled.
   click();
   return true;
}

void GuiFadeinBitmapCtrl::click()
{
   raise(this, cbGuiFadeinBitmapCtrl_click, "click");
}

void GuiFadeinBitmapCtrl::onDone()
{
   raise(this, cbGuiFadeinBitmapCtrl_onDone, "onDone");
}

// --- GuiIdleCamFadeBitmapCtrl ----------------------------------------------------------------------------

void GuiIdleCamFadeBitmapCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiIdleCamFadeBitmapCtrl);
   // Field names are one case-insensitive name across all classes, spelt as first registered:
   // "fadeinTime" here would change how every other class writes its "fadeInTime" field.
   registerField("fadeInTime", TypeS32, Offset(mFadeInTime, GuiIdleCamFadeBitmapCtrl));
   registerField("fadeOutTime", TypeS32, Offset(mFadeOutTime, GuiIdleCamFadeBitmapCtrl));
   registerField("done", TypeBool, Offset(mDone, GuiIdleCamFadeBitmapCtrl));
   Parent::initPersistFields();
}

bool GuiIdleCamFadeBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The clock starts at the wake itself, not at the first frame. The direction flags are left
   // alone, so a wake after an earlier fadeIn() plays that fade again, and before any request the
   // picture has alpha 0.
   mStartTime = Platform::realMillis();
   return true;
}

void GuiIdleCamFadeBitmapCtrl::onPreRender()
{
   Parent::onPreRender();
   requestRedraw();
}

void GuiIdleCamFadeBitmapCtrl::fadeIn()
{
   // A request starts from the end of its range and not from the current alpha: fadeIn() halfway
   // through a fade-out begins at 0 again. Exactly one direction flag is set afterwards, which
   // bitmapAlpha relies on.
   mStartTime = Platform::realMillis();
   mFadingIn = true;
   mFadingOut = false;
   mDone = false;
}

void GuiIdleCamFadeBitmapCtrl::fadeOut()
{
   mStartTime = Platform::realMillis();
   mFadingIn = false;
   mFadingOut = true;
   mDone = false;
}

U8 GuiIdleCamFadeBitmapCtrl::bitmapAlpha(U32 elapsed)
{
   const U32 fadeIn = duration(mFadeInTime), fadeOut = duration(mFadeOutTime);
   // With a fadeOutTime of 1000, 250 ms gives 255 - 0.25 * 255, about 191; the fade-in below gives
   // about 64 at the same moment. A duration of 0 fails the comparison, so neither division is by
   // zero.
   if (mFadingOut && elapsed < fadeOut)
      return mSaturateU8(255.0f - F32(elapsed) / F32(fadeOut) * 255.0f);
   if (mFadingIn && elapsed < fadeIn)
      return mSaturateU8(F64(elapsed) * 255.0 / F64(fadeIn));
   // Reached when the time is up or nothing was requested. The end value then holds: 255 after a
   // fade-in, otherwise 0.
   mDone = true;
   return mFadingIn ? 255 : 0;
}

void GuiIdleCamFadeBitmapCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   // Worked out before the device test because bitmapAlpha also sets mDone; the fade can then
   // finish even while there is no device.
   const U8 alpha = bitmapAlpha(Platform::realMillis() - mStartTime);
   if (!device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   if (GFXTextureObject* texture = mTextureObject)
   {
      // White leaves the texture's colours unchanged, so only the alpha takes effect.
      draw->setModulationColor(ColorI(255, 255, 255, alpha));
      if (mWrap)
      {
         const S32 tw = S32(texture->getWidth()), th = S32(texture->getHeight());
         // The sizes divide in the loop bounds and in the remainders below, so both must be above
         // 0. The added 1.0 gives one more tile to fill the gap left by a shifted start: for a
         // width of 300 and tiles of 128, 300 / 128 + 1 is about 3.34, so j runs from 0 to 3.
         // Shifted left by 100, four tiles reach 412, where three would stop at 284.
         if (tw > 0 && th > 0)
            for (S32 i = 0; F32(i) < F32(mExtent.y) / F32(th) + 1.0f; i++)
               for (S32 j = 0; F32(j) < F32(mExtent.x) / F32(tw) + 1.0f; j++)
               {
                  // The remainder keeps the shift below one tile: a bitmap offset of 300 with
                  // tiles of 128 moves the start by 44.
                  const Point2I at(offset.x + j * tw - mBitmapOffset.x % tw,
                                   offset.y + i * th - mBitmapOffset.y % th);
                  draw->drawTextureStretched(texture, RectI(at, Point2I(tw, th)), 0, GFXTextureFilterPoint);
               }
      }
      else
         draw->drawTextureStretched(texture, RectI(offset, mExtent), 0, GFXTextureFilterPoint);
   }
   // A control without a texture gets an outline even if its profile asks for no border, so its
   // area can still be seen. The outline fades with the same alpha as the picture.
   if (mProfile && (mProfile->mBorder != 0 || !mTextureObject))
   {
      const ColorI& border = mProfile->mBorderColor;
      draw->drawRectOutline(RectI(offset, mExtent), ColorI(border.red, border.green, border.blue, alpha));
   }
   renderChildren(offset, updateRect);
}

void GuiIdleCamFadeBitmapCtrl::onMouseDown(const GuiInputEvent&)
{
   // This class has no host callback slot, so the script's click is called directly.
   Con::executeMethod0(this, "click");
}

bool GuiIdleCamFadeBitmapCtrl::onKeyDown(const GuiInputEvent&)
{
   Con::executeMethod0(this, "click");
   return true;
}

// The counts of 2 cover the method name and the object, so the script passes no arguments.
DefineSimConsoleMethod(GuiIdleCamFadeBitmapCtrl, fadeIn, void, (), , 2, 2, "")
{
   object->fadeIn();
}

DefineSimConsoleMethod(GuiIdleCamFadeBitmapCtrl, fadeOut, void, (), , 2, 2, "")
{
   object->fadeOut();
}
