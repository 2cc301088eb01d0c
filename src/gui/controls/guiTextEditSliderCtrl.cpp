/*
 * Steps a number held in mValue by arrow presses, wheel turns and vertical drags, and shows it as
 * formatted text in the edit field it extends. Each step ends in afterStep: clampValue holds
 * mValue inside the range, then refreshValueText prints it into the field. A press on an arrow
 * steps once and records the arrow in mTextAreaHit. After that the repeat is driven by onRender
 * through repeatStep, which turns the rate in mMulInc into whole steps until the release. The
 * bitmap class reuses this and replaces the release, the wheel and the drawing.
 */
#include "gui/controls/guiTextEditSliderCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "math/mathTypes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(
    GuiTextEditSliderCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Values",
    "A text that shows a numeric value and up/down arrows to\nincrease/decrease the value.");
DefineSimCreateExport(GuiTextEditSliderCtrl);
SIM_REF_TYPE(GuiTextEditSliderCtrl);
ConsoleDocClass(GuiTextEditSliderCtrl, "@brief A text field holding a number, with up and down arrows.\n\n"
                                       "@ingroup GuiValues");

IMPLEMENT_CONOBJECT_FULL(GuiTextEditSliderBitmapCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Values",
                         "A text control that display a numeric value and bitmapped up/down sliders.");
DefineSimCreateExport(GuiTextEditSliderBitmapCtrl);
SIM_REF_TYPE(GuiTextEditSliderBitmapCtrl);
ConsoleDocClass(GuiTextEditSliderBitmapCtrl,
                "@brief A text field holding a number, with up and down arrows from the profile's bitmap.\n\n"
                "@ingroup GuiValues");

namespace
{
using GFXDrawing::drawUtil;

bool isFlag(char c)
{
   return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool isDigit(char c)
{
   return c >= '0' && c <= '9';
}

/// A double to an integer, saturated at the ends of the range.
S32 saturatedInt(F64 value)
{
   // Casting a double outside the S32 range is undefined in C++, so both ends are tested first:
   // 1e12 gives 2147483647. NaN passes both tests, which is why callers clamp the value before.
   if (value >= 2147483647.0)
      return std::numeric_limits<S32>::max();
   if (value <= -2147483648.0)
      return std::numeric_limits<S32>::min();
   return S32(value);
}

/// The canvas position of the control, through its parent.
bool canvasPosition(const GuiControl* control, Point2I& out)
{
   const GuiControl* parent = control->getParent();
   if (!parent)
      return false;
   out = parent->toGlobalPoint(control->getPosition());
   return true;
}
} // namespace

// --- the format ------------------------------------------------------------------------------------------

bool GuiTextEditSliderCtrl::isNumberFormat(const char* format)
{
   if (!format)
      return false;
   if (strcasecmp(format, "%d") == 0)
      return true;
   U32 conversions = 0;
   for (const char* at = format; *at; at++)
   {
      if (*at != '%')
         continue;
      at++;
      // "%%" prints a percent sign and takes no argument, so "%.0f%%" still counts one conversion.
      if (*at == '%')
         continue;
      while (isFlag(*at))
         at++;
      // Width and precision stay small enough for the field's short buffer to make sense.
      U32 digits = 0;
      // At most three digits are taken. In "%1234f" the 4 is left over and fails the letter test
      // below, as do "*" and length letters, which would change the arguments snprintf expects.
      while (isDigit(*at) && digits++ < 3)
         at++;
      if (*at == '.')
      {
         at++;
         digits = 0;
         while (isDigit(*at) && digits++ < 3)
            at++;
      }
      // strchr also finds the terminating zero of its string, so a format that ends right after
      // "%" has to be caught by the first test.
      if (!*at || !std::strchr("fFeEgGaA", *at))
         return false;
      conversions++;
   }
   // With none the value would not show; with two, snprintf would read a double that was never
   // passed.
   return conversions == 1;
}

bool GuiTextEditSliderCtrl::setFormatField(void* object, void*, const char*, const char* value)
{
   GuiTextEditSliderCtrl* control = static_cast<GuiTextEditSliderCtrl*>(object);
   if (isNumberFormat(value))
      control->mFormat = gInternTable->intern(value, true);
   else
   {
      Con::errorPrintf("%s::format - \"%s\" is not a number format; using %s", control->getClassName(),
                       value ? value : "", kDefaultFormat);
      control->mFormat = gInternTable->intern(kDefaultFormat, true);
   }
   return false;
}

// --- the control -----------------------------------------------------------------------------------------

GuiTextEditSliderCtrl::GuiTextEditSliderCtrl()
{
   mFormat = gInternTable->intern(kDefaultFormat, true);
}

void GuiTextEditSliderCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiTextEditSliderCtrl);
   registerNumberFields();
   Parent::initPersistFields();
}

void GuiTextEditSliderCtrl::registerNumberFields()
{
   registerFieldWithAccessors("format", TypeString, Offset(mFormat, GuiTextEditSliderCtrl), setFormatField,
                              nullptr, "Character format type to place in the control.\n");
   registerField("range", TypePoint2F, Offset(mRange, GuiTextEditSliderCtrl),
                 "Maximum vertical and horizontal range to allow in the control.\n");
   registerField("increment", TypeF32, Offset(mIncrement, GuiTextEditSliderCtrl),
                 "How far to increment the slider on each step.\n");
   registerField("focusOnMouseWheel", TypeBool, Offset(mFocusOnMouseWheel, GuiTextEditSliderCtrl),
                 "If true, the control will accept giving focus to the user when the mouse wheel is used.\n");
}

void GuiTextEditSliderCtrl::setText(const char* text)
{
   // strtod gives 0 when the text does not start with a number. With the range 0 to 1, "7" becomes
   // 1 and shows as "1.00", and "abc" becomes 0.
   mValue = text ? std::strtod(text, nullptr) : 0.0;
   clampValue();
   refreshValueText();
}

void GuiTextEditSliderCtrl::clampValue()
{
   // In double, and NaN (which passes every comparison) becomes the minimum.
   const F64 value = mValue;
   if (std::isnan(value) || value < F64(mRange.x))
      mValue = mRange.x;
   else if (value > F64(mRange.y))
      mValue = mRange.y;
}

void GuiTextEditSliderCtrl::clampRate()
{
   // The rate is in steps per frame. Holding it within one either way lets repeatStep take at most
   // one step a frame.
   if (mMulInc > 1.0f)
      mMulInc = 1.0f;
   else if (mMulInc < -1.0f)
      mMulInc = -1.0f;
}

void GuiTextEditSliderCtrl::refreshValueText()
{
   char text[20];
   // Checked again at the point of use, so that snprintf gets a format matching its one argument
   // even when mFormat is null.
   const char* format = isNumberFormat(mFormat) ? mFormat : kDefaultFormat;
   if (strcasecmp(format, "%d") == 0)
      std::snprintf(text, sizeof(text), "%d", saturatedInt(mValue));
   else
      std::snprintf(text, sizeof(text), format, mValue);
   // The parent's version is called by name, because this class's own setText would parse the text
   // and come back here without end.
   Parent::setText(text);
}

void GuiTextEditSliderCtrl::updateRepeatRate(U32 elapsed)
{
   if (mTextAreaHit == TextDrag)
      return;
   // Each full 750 of holding time adds 0.15 to the rate: 0.15 from 750, 0.30 from 1500, and at
   // 5250 seven of them make 1.05, which clampRate cuts to 1.
   const U32 steps = elapsed / 750;
   if (steps < 1)
      return;
   mMulInc = F32(steps) * (mTextAreaHit == UpArrow ? 0.15f : -0.15f);
   clampRate();
}

void GuiTextEditSliderCtrl::afterStep()
{
   clampValue();
   refreshValueText();
}

// --- mouse -----------------------------------------------------------------------------------------------

void GuiTextEditSliderCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!isActiveAwakeVisible())
   {
      Parent::onMouseDown(event);
      return;
   }
   char text[kMaxTextBytes + 1];
   getTextInto(text);
   // Read back from the text, so that typed digits count. Decimals the format dropped are gone:
   // 0.126 shown as "0.13" steps on from 0.13.
   mValue = std::strtod(text, nullptr);
   mMouseDownTime = Sim::currentTime();
   Point2I global;
   if (!canvasPosition(this, global))
      return;
   const Point2I& point = event.mousePoint;
   // In 64 bits: the arrows of a field as wide as the integer range lie past 2^31, not at its left.
   if (point.x <= S64(global.x) + mExtent.x - kArrowWidth)
   {
      Parent::onMouseDown(event);
      return;
   }
   // The middle line counts as up: for a field at y 50 and 20 high, a press at 60 steps up and one
   // at 61 steps down.
   if (point.y > S64(global.y) + mExtent.y / 2)
   {
      mValue -= mIncrement;
      mTextAreaHit = DownArrow;
      mMulInc = -0.15f;
   }
   else
   {
      mValue += mIncrement;
      mTextAreaHit = UpArrow;
      mMulInc = 0.15f;
   }
   afterStep();
   lockMouse();
   setFirstResponder();
   mBlockStart = mBlockEnd = 0;
   mCursorPos = 0;
   requestRedraw();
}

void GuiTextEditSliderCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (!isActiveAwakeVisible())
   {
      Parent::onMouseDragged(event);
      return;
   }
   if (mTextAreaHit == UpArrow || mTextAreaHit == DownArrow)
      return;
   mTextAreaHit = TextDrag;
   Point2I global;
   if (!canvasPosition(this, global))
      return;
   const S32 y = event.mousePoint.y;
   const S32 top = global.y;
   const S32 height = mExtent.y;
   if (y < top)
   {
      if (top <= 0)
         mMulInc = 1.0f;
      else
      {
         const F32 m = F32(std::min(top, 100));
         // Full after 100 pixels, or at the canvas top if that is nearer. With top 300, y 250
         // gives 1 - (250 - 200) / 100 = 0.5.
         mMulInc = 1.0f - F32(y - (top - S32(m))) / m;
      }
   }
   else if (y <= top + height)
   {
      // Back inside the field the drag selects text again, and None keeps repeatStep from changing
      // the value.
      mTextAreaHit = None;
      Parent::onMouseDragged(event);
   }
   else
   {
      GuiCanvas* root = getRoot();
      const S32 room = (root ? root->getExtent().y : 0) - height - top;
      // The same below the field, with a negative rate: on a canvas 600 high, a field at 300 and
      // 20 high has 280 of room, capped at 100, so y 370 gives -0.5.
      mMulInc = room > 0 ? -F32(y - height - top) / F32(std::min(room, 100)) : -1.0f;
   }
   clampRate();
}

void GuiTextEditSliderCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (!isActiveAwakeVisible())
   {
      Parent::onMouseUp(event);
      return;
   }
   // The commands run below can delete this control; the hold keeps the object readable so that
   // isDeleted can be asked afterwards.
   SimObjectHold hold(this);
   mMulInc = 0.0f;
   unlockMouse();
   // Still set from the press or the drag, so a stepped number ends up selected, while a plain
   // click in the text does not select it all.
   if (mTextAreaHit != None)
      selectAllText();
   Parent::onMouseUp(event);
   afterTextEdit();
   if (isDeleted())
      return;
   runAltCommand();
   if (isDeleted())
      return;
   // Worked out after the commands have run, as they may have replaced the text that the index
   // refers to.
   S32 position = calculateCursorPos(event.mousePoint);
   if (position == -1)
      position = 0;
   else if (position == -2)
      position = S32(mTextBuffer.length());
   mCursorPos = position;
   mTextAreaHit = None;
}

// Makes no checks and returns true in every case: the callers first settle that the control is
// usable and may take the event.
bool GuiTextEditSliderCtrl::wheelStep(const GuiInputEvent& event, bool up)
{
   mValue += up ? mIncrement : -mIncrement;
   afterStep();
   setFirstResponder();
   mBlockStart = mBlockEnd = 0;
   mCursorPos = 0;
   requestRedraw();
   return true;
}

bool GuiTextEditSliderCtrl::onMouseWheelUp(const GuiInputEvent& event)
{
   if (!isActiveAwakeVisible())
      return GuiControl::onMouseWheelUp(event);
   // Without the focus the event goes on to the parent unless focusOnMouseWheel is set, so the
   // wheel does not change a number that is merely under the pointer.
   if (!isFirstResponder() && !mFocusOnMouseWheel)
   {
      GuiControl* parent = getParent();
      return parent ? parent->onMouseWheelUp(event) : false;
   }
   return wheelStep(event, true);
}

bool GuiTextEditSliderCtrl::onMouseWheelDown(const GuiInputEvent& event)
{
   if (!isActiveAwakeVisible())
      return GuiControl::onMouseWheelDown(event);
   if (!isFirstResponder() && !mFocusOnMouseWheel)
   {
      GuiControl* parent = getParent();
      return parent ? parent->onMouseWheelDown(event) : false;
   }
   return wheelStep(event, false);
}

// --- frames ----------------------------------------------------------------------------------------------

void GuiTextEditSliderCtrl::repeatStep()
{
   if (mTextAreaHit == None)
      return;
   const U32 elapsed = Sim::currentTime() - mMouseDownTime;
   // A held arrow waits before it repeats, so that a short click makes a single step; a drag
   // starts without the wait.
   if (elapsed <= 750 && mTextAreaHit != TextDrag)
      return;
   updateRepeatRate(elapsed);
   mIncCounter += mMulInc;
   // The rate adds up over the frames, and the part beyond a whole step is carried on. At 0.15 the
   // seventh frame reaches 1.05, steps once and leaves 0.05.
   if (mIncCounter >= 1.0f || mIncCounter <= -1.0f)
   {
      mValue += mMulInc > 0.0f ? mIncrement : -mIncrement;
      mIncCounter += mIncCounter > 0.0f ? -1.0f : 1.0f;
      afterStep();
      mCursorPos = 0;
   }
}

void GuiTextEditSliderCtrl::onPreRender()
{
   // Auto-scroll to the right stops at the shown text's length rather than the edit text's.
   const S32 before = mCursorPos;
   Parent::onPreRender();
   if (mDragHit && mScrollDir > 0 && mCursorPos > before && before >= S32(std::strlen(mDisplayText)))
      mCursorPos = before;
}

void GuiTextEditSliderCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   // Stepping before the parent draws lets this frame show the new number. It also means that the
   // repeat advances with drawn frames, not with time alone.
   repeatStep();
   Parent::onRender(offset, updateRect);
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !mProfile)
      return;
   const S32 ox = offset.x, oy = offset.y, h = mExtent.y;
   // The arrows sit at the right edge: past the update rectangle (a field as wide as the integer
   // range) they do not show, and their sums would wrap.
   const S64 arrows = S64(ox) + mExtent.x - kArrowWidth;
   if (arrows > S64(updateRect.point.x) + updateRect.extent.x || S64(oy) + h > S32_MAX)
      return;
   const S32 b = S32(arrows);
   const S32 my = oy + h / 2;
   draw->drawFilledRectCorners(Point2I(b + 1, oy + 1), Point2I(b + 13, oy + h - 1), mProfile->mFillColor);
   draw->drawLine2I(Point2I(b, oy), Point2I(b, oy + h), mProfile->fontColor());
   draw->drawLine2I(Point2I(b, my), Point2I(b + 14, my), mProfile->fontColor());

   const bool upHeld = mTextAreaHit == UpArrow;
   const bool downHeld = mTextAreaHit == DownArrow;
   // A held arrow is drawn one pixel further from the middle: the up tip goes from oy + 2 to oy +
   // 1, its base from my - 1 to my - 2.
   const F32 upApex = F32(oy + (upHeld ? 1 : 2));
   const F32 upBase = F32(my - (upHeld ? 2 : 1));
   const F32 downApex = F32(oy + h - (downHeld ? 1 : 2));
   const F32 downBase = F32(my + (downHeld ? 3 : 2));
   GFXRenderStateDesc desc;
   // Both triangles list tip, right, left, so they wind in opposite directions, and with culling
   // on one of them would vanish.
   desc.setCulling(GFXCullNone);
   desc.setDepthTest(false, false);
   const ColorI black(0, 0, 0, 255);
   const Point3F up[3] = {
       {F32(b + 7), upApex, 0.0f}, {F32(b + 11), upBase, 0.0f}, {F32(b + 3), upBase, 0.0f}};
   const Point3F down[3] = {
       {F32(b + 7), downApex, 0.0f}, {F32(b + 11), downBase, 0.0f}, {F32(b + 3), downBase, 0.0f}};
   draw->drawPolygon(desc, up, 3, black, nullptr);
   draw->drawPolygon(desc, down, 3, black, nullptr);
}

// --- the bitmap arrows -----------------------------------------------------------------------------------

void GuiTextEditSliderBitmapCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiTextEditSliderBitmapCtrl);
   // The number's fields and the bitmap come before the text field's, as for a direct child of it.
   registerNumberFields();
   registerField("bitmap", TypeFilename, Offset(mBitmapName, GuiTextEditSliderBitmapCtrl),
                 "Unused: the arrows come from the profile's bitmap array.\n");
   GuiTextEditCtrl::initPersistFields();
}

bool GuiTextEditSliderBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mNumberOfBitmaps = mProfile ? mProfile->constructBitmapArray() : 0;
   return true;
}

// Calls the text field's release by name and so passes over the plain number field's, which would
// also select the whole text and set the cursor from the release point.
void GuiTextEditSliderBitmapCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (!isActiveAwakeVisible())
   {
      GuiTextEditCtrl::onMouseUp(event);
      return;
   }
   SimObjectHold hold(this);
   mMulInc = 0.0f;
   unlockMouse();
   GuiTextEditCtrl::onMouseUp(event);
   afterTextEdit();
   if (isDeleted())
      return;
   runAltCommand();
   if (isDeleted())
      return;
   mTextAreaHit = None;
}

bool GuiTextEditSliderBitmapCtrl::bitmapWheel(const GuiInputEvent& event, bool up)
{
   if (!isActiveAwakeVisible())
      return up ? GuiControl::onMouseWheelUp(event) : GuiControl::onMouseWheelDown(event);
   // Declined here, where the plain field would hand the event to its parent.
   if (!isFirstResponder() && !mFocusOnMouseWheel)
      return false;
   return wheelStep(event, up);
}

bool GuiTextEditSliderBitmapCtrl::onMouseWheelUp(const GuiInputEvent& event)
{
   return bitmapWheel(event, true);
}

bool GuiTextEditSliderBitmapCtrl::onMouseWheelDown(const GuiInputEvent& event)
{
   return bitmapWheel(event, false);
}

void GuiTextEditSliderBitmapCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   repeatStep();
   GuiTextEditCtrl::onRender(offset, updateRect);
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !mProfile)
      return;
   const S32 ox = offset.x, oy = offset.y, w = mExtent.x, h = mExtent.y / 2;
   if (S64(ox) + w - 16 > S64(updateRect.point.x) + updateRect.extent.x || S64(oy) + mExtent.y + 1 > S32_MAX)
      return;
   draw->drawLine2I(Point2I(ox + w - 16, oy + 1), Point2I(ox + w - 16, oy + mExtent.y + 1),
                    mProfile->mBorderColor);
   // Drawing the text may have left a colour set, which would tint the arrow pictures.
   draw->resetModulationColor();
   if (mNumberOfBitmaps == 0)
   {
      Con::warnPrintf("No image provided for GuiTextEditSliderBitmapCtrl; do not render");
      return;
   }
   const Vector<RectI>& rects = mProfile->bitmapArrayRects();
   GFXTextureObject* texture = mProfile->texture();
   const U32 up = mTextAreaHit == UpArrow ? 0 : 1;
   const U32 down = mTextAreaHit == DownArrow ? 2 : 3;
   if (!texture)
      return;
   // The bitmap may hold fewer than four pieces, so each index is checked and a missing one leaves
   // its half blank. In a field 21 high, h is 10: up starts at oy + 1, down at oy + 11.
   if (up < rects.size())
      draw->drawTexturePartStretched(texture, RectI(ox + w - 14, oy + 1, 13, h), rects[up]);
   if (down < rects.size())
      draw->drawTexturePartStretched(texture, RectI(ox + w - 14, oy + 1 + h, 13, h), rects[down]);
}
