/*
 * Draws progress bars whose fill follows a value kept between 0 and 1, either as a coloured
 * rectangle or from the profile's bitmaps. The value arrives as text through setValue or, before
 * each render, from the bound console variable; both ways go through parseValue, so rendering can
 * rely on a finite number in range. The render methods turn it into a pixel width with
 * filledWidth, then draw the fill, the border and the children in that order. The bitmap version
 * also depends on onWake having counted the profile's bitmaps before it renders.
 */
#include "gui/utility/guiProgressCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/stringStack.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/guiRewake.h"
#include "math/mSaturate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(GuiProgressCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Values",
                         "A control that display a horizontal progress bar.  The bar is\n"
                         "rendered using as a filled rectangle (properties determined by profile).");
DefineSimCreateExport(GuiProgressCtrl);
SIM_REF_TYPE(GuiProgressCtrl);

IMPLEMENT_CONOBJECT_FULL(GuiProgressBitmapCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Values",
                         "A control that shows a horizontal progress bar that is rendered\n"
                         "by repeating a bitmap.");
DefineSimCreateExport(GuiProgressBitmapCtrl);
SIM_REF_TYPE(GuiProgressBitmapCtrl);

ConsoleDocClass(GuiProgressCtrl,
                "@brief GUI Control which displays a horizontal bar which increases as the progress "
                "value of 0.0 - 1.0 increases.\n\n"
                "\n@ingroup GuiValues");

ConsoleDocClass(GuiProgressBitmapCtrl,
                "@brief A horizontal progress bar rendered from a repeating image.\n\n"
                "Where GuiProgressCtrl fills a rectangle, this control draws its bitmap. A single "
                "image is stretched over the filled part. A bitmap array of three or more pieces is "
                "drawn as a left cap, a stretched middle and a right cap.\n\n"
                "@see GuiProgressCtrl\n\n@ingroup GuiValues");

namespace GuiProgress
{
// Null or non-numeric text counts as 0, which is then clamped like any other number. Between 0 and
// 1, "1.7" gives 1 and "-3" gives 0, while "inf" gives 0 rather than 1 because it is replaced
// before the clamp. The caller must pass low no greater than high, as std::clamp requires.
F32 parseValue(const char* text, F32 low, F32 high)
{
   F32 value = text ? std::strtof(text, nullptr) : 0.0f;
   // strtof reads "nan" and "inf", which the clamp would pass on.
   if (!std::isfinite(value))
      value = 0.0f;
   return std::clamp(value, low, high);
}

const char* formatValue(F32 value)
{
   // The text lives in the console's return buffer, so the caller must not free it. %g keeps six
   // significant digits, so any float fits easily in 64 characters: 0.5 becomes "0.5" and 1
   // becomes "1".
   char* buffer = Con::reserveReturnBuffer(64);
   std::snprintf(buffer, 64, "%g", value);
   return buffer;
}

// Asks for a redraw on every call, even when the value stays the same, unlike followVariable.
void setFromText(GuiControl* control, const char* text, F32& value)
{
   value = parseValue(text, 0.0f, 1.0f);
   control->requestRedraw();
}

void followVariable(GuiControl* control, F32 low, F32& value)
{
   const char* text = control->getVariable();
   // With no variable text the value is left as it is, so one given through setValue survives.
   if (!text)
      return;
   const F32 bound = parseValue(text, low, 1.0f);
   // This runs before each render, so a redraw is requested only on a change; an unconditional
   // request would keep the control redrawing. Exact comparison works because the same text always
   // parses to the same float.
   if (bound != value)
   {
      value = bound;
      control->requestRedraw();
   }
}
} // namespace GuiProgress

namespace
{
/// The filled width: the width times the progress, truncated.
S32 filledWidth(S32 width, F32 progress)
{
   // A width of 150 at progress 0.333 gives 49.95, so 49 pixels are filled; at 1.0 the whole width
   // is.
   return mSaturateS32(F32(width) * progress);
}

void drawBorder(const RectI& rect, GuiControlProfile* profile, GFXDrawUtil* draw)
{
   if (profile->mBorder != 0)
      draw->drawRectOutline(rect, profile->mBorderColor);
}
} // namespace

// --- GuiProgressCtrl -------------------------------------------------------------------------------------

void GuiProgressCtrl::setValue(const char* value)
{
   GuiProgress::setFromText(this, value, mProgress);
}

void GuiProgressCtrl::onPreRender()
{
   GuiProgress::followVariable(this, 0.0f, mProgress);
}

void GuiProgressCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   // Without a device or a profile nothing is drawn, children included.
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const RectI rect(offset, mExtent);
   const S32 filled = filledWidth(mExtent.x, mProgress);
   if (filled > 0)
      draw->drawFilledRect(RectI(offset.x, offset.y, filled, mExtent.y), mProfile->mFillColor);
   // The border is drawn after the fill so that the fill cannot cover it, and the children come
   // last, on top of both.
   drawBorder(rect, mProfile, draw);
   Parent::onRender(offset, updateRect);
   renderChildren(offset, updateRect);
}

// --- GuiProgressBitmapCtrl -------------------------------------------------------------------------------

void GuiProgressBitmapCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiProgressBitmapCtrl);
   // Assigning the field goes through setBitmapField, so it takes the same path as the script
   // method setBitmap instead of writing the member directly.
   registerFieldWithAccessors("bitmap", TypeFilename, Offset(mBitmapName, GuiProgressBitmapCtrl),
                              setBitmapField, nullptr,
                              "~Path to the bitmap file to use for rendering the progress bar.\n\n"
                              "If the profile assigned to the control already has a bitmap assigned, this "
                              "property need not be set in which case the bitmap from the profile is used.");
   Parent::initPersistFields();
}

bool GuiProgressBitmapCtrl::setBitmapField(void* object, void*, const char*, const char* value)
{
   static_cast<GuiProgressBitmapCtrl*>(object)->setBitmap(value);
   return false;
}

void GuiProgressBitmapCtrl::setBitmap(const char* name)
{
   // A null name is stored as an interned empty string, so the member never becomes null here. The
   // bitmap count is only taken in onWake, which is why the name is changed through
   // changeWhileAsleep.
   changeWhileAsleep(this, [&] { mBitmapName = gInternTable->intern(name ? name : ""); });
}

bool GuiProgressBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The count is kept until the next wake, and onRender chooses its drawing style by it. Without
   // a profile it is 0.
   mNumberOfBitmaps = mProfile ? mProfile->constructBitmapArray() : 0;
   return true;
}

void GuiProgressBitmapCtrl::setValue(const char* value)
{
   GuiProgress::setFromText(this, value, mProgress);
}

void GuiProgressBitmapCtrl::onPreRender()
{
   GuiProgress::followVariable(this, 0.0f, mProgress);
}

void GuiProgressBitmapCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   // Clears any colour left over from earlier drawing, which would otherwise tint the bitmaps.
   draw->resetModulationColor();
   const S32 x = offset.x, y = offset.y, h = mExtent.y;
   const S32 filled = filledWidth(mExtent.x, mProgress);
   // The end caps are squares with this side, the smaller of width and height: 20 for a bar of 100
   // by 20.
   mDim = std::min(mExtent.x, mExtent.y);
   GFXTextureObject* texture = mProfile->texture();
   // Stretches one piece of the bitmap array over the destination. Without a texture it draws
   // nothing, so the branches below need no check of their own.
   auto part = [&](U32 index, const RectI& destination)
   {
      if (texture)
         draw->drawTexturePartStretched(texture, destination, mProfile->bitmapArrayRect(index), 0,
                                        GFXTextureFilterPoint);
   };
   // Counts of 0 and 2 match neither drawing style and only log a warning, while the border and
   // children are still drawn.
   if (mNumberOfBitmaps == 1)
   {
      if (filled > 0)
         part(0, RectI(x, y, filled, h));
   }
   else if (mNumberOfBitmaps >= 3)
   {
      part(0, RectI(x, y, mDim, mDim));
      if (mDim < filled)
      {
         // For a bar of 100 by 20 at 0.5, filled is 50 and the middle 50 - 40 = 10, so the right
         // cap covers 30 to 50 and ends at the filled width. When the two caps alone are wider
         // than the fill, the limit of 0 keeps the middle from getting a negative width.
         const S32 middle = std::max(0, filled - 2 * mDim);
         part(1, RectI(x + mDim, y, middle, h));
         part(2, RectI(x + mDim + middle, y, mDim, mDim));
      }
   }
   else
      Con::warnPrintf("guiProgressBitmapCtrl only processes an array of bitmaps == 1 or >= 3");
   drawBorder(RectI(offset, mExtent), mProfile, draw);
   Parent::onRender(offset, updateRect);
   renderChildren(offset, updateRect);
}

// clang-format off
DefineSimMethod(GuiProgressBitmapCtrl, setBitmap, void, ( const char* filename ), , 3, 3,
                "Set the bitmap to use for rendering the progress bar.\n\n"
                "Prefer assigning the bitmap field directly; this method does the same.\n\n"
                "@param filename Path of the image file.\n")
{
   object->setBitmap(filename);
}
// clang-format on
