/*
 * Keeps one value from 0 to 1 in step with script calls, the mouse and a bound variable, and draws
 * it as a sliding box. Script calls and mouse input rewrite the label along with the value, while
 * a bound variable is polled before rendering and changes the value alone. Rendering turns the
 * value into the box's offset, and the drag test reads that stored offset, so it works on what was
 * last drawn. The drag flag ties the mouse handlers to setValue, which drops its input while the
 * flag is set.
 */
#include "gui/utility/guiTimeBarCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureObject.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/guiProgressCtrl.h"
#include "math/mSaturate.h"
#include "math/mathTypes.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_CONOBJECT_FULL(GuiTimeBarCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Text", "");
DefineSimCreateExport(GuiTimeBarCtrl);
SIM_REF_TYPE(GuiTimeBarCtrl);

GuiTimeBarCtrl::GuiTimeBarCtrl()
{
   mActive = true;
   mTimeBox = GFXTexHandle("art/images/timeBox", &GFXAtlasGUIProfile, "GuiTimeBarCtrl mTimeBox");
   // Without the image the box is 1 x 1 and is not drawn.
   if (GBitmap* bitmap = mTimeBox.getBitmap())
      mBoxSize.set(std::max<S32>(1, S32(bitmap->getWidth())), std::max<S32>(1, S32(bitmap->getHeight())));
   // Has to run before the text is interned below: it puts "00.00" into mDisplayText, which then
   // becomes the initial text.
   writeLabel(0.0f);
   // Adding the control shows its initial text: the label for value 0 unless a script gives one.
   mInitialText = gInternTable->intern(mDisplayText, true);
}

void GuiTimeBarCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiTimeBarCtrl);
   Parent::initPersistFields();
   beginFieldGroup("TimeBar");
   registerField("timeRange", TypePoint2F, Offset(mTimeRange, GuiTimeBarCtrl));
   registerField("disableClicking", TypeBool, Offset(mDisableClicking, GuiTimeBarCtrl));
   endFieldGroup("TimeBar");
}

void GuiTimeBarCtrl::writeLabel(F32 seconds)
{
   char text[kMaxTextBytes + 1];
   // The literal 0 pads the seconds to two digits: 7.5 gives "07.50" and 12.5 gives "12.50".
   std::snprintf(text, sizeof(text), seconds < 10.0f ? "0%.2f" : "%.2f", seconds);
   // The text is the label alone: a bound variable holds the value, not the time.
   copyDisplayText(text, kMaxTextBytes);
}

F32 GuiTimeBarCtrl::valueAt(S32 localX) const
{
   const F32 span = F32(mExtent.x - mBoxSize.x);
   if (span == 0.0f)
      return 0.0f;
   // The point is read as the centre of the box, hence half its width is taken off. With a control
   // 240 wide and a box 40 wide the span is 200, so x 120 gives (120 - 20) / 200 = 0.5, and x 10
   // clamps to 0.
   return std::clamp((F32(localX) - F32(mBoxSize.x) * 0.5f) / span, 0.0f, 1.0f);
}

const char* GuiTimeBarCtrl::getValue()
{
   return GuiProgress::formatValue(mValue);
}

void GuiTimeBarCtrl::setValue(const char* value)
{
   // Otherwise a script that refreshes the bar during a drag would pull the box from under the
   // pointer.
   if (mDragging)
      return;
   mValue = GuiProgress::parseValue(value, 0.0f, 1.0f);
   // From milliseconds to seconds: a timeRange of 0 to 60000 and a value of 0.25 give 15000 *
   // 0.001, shown as "15.00".
   writeLabel((mTimeRange.x + (mTimeRange.y - mTimeRange.x) * mValue) * 0.001f);
   requestRedraw();
}

// The lower bound is 0.01, so a bound variable that holds 0 yields 0.01, whereas setValue accepts
// 0 itself.
void GuiTimeBarCtrl::onPreRender()
{
   // The label is not rewritten for a value taken from the variable.
   GuiProgress::followVariable(this, 0.01f, mValue);
}

// --- the mouse -------------------------------------------------------------------------------------------

void GuiTimeBarCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (mDisableClicking)
      return;
   // A press only informs the script; the value waits for a drag or the release.
   Con::executeMethod3(this, "onMouseDown", String::formatted("%d", S32(event.modifier)).chars(),
                       String::formatted("%d %d", event.mousePoint.x, event.mousePoint.y).chars(),
                       String::formatted("%d", S32(event.mouseClickCount)).chars());
}

void GuiTimeBarCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (!canClick())
      return;
   const Point2I point = toLocalPoint(event.mousePoint);
   // A drag moves the box only when it starts on the box.
   if (point.x < 0 || F32(point.x) < mBoxOffset || F32(point.x) > mBoxOffset + F32(mBoxSize.x))
      return;
   mDragging = true;
   mValue = valueAt(point.x);
   writeLabel((mTimeRange.y - mTimeRange.x) * mValue * 0.001f);
}

void GuiTimeBarCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (mDisableClicking)
      return;
   // The command may delete the bar.
   SimObjectHold hold(this);
   if (!mDragging)
   {
      if (!canClick())
         return;
      mValue = valueAt(toLocalPoint(event.mousePoint).x);
      writeLabel((mTimeRange.y - mTimeRange.x) * mValue * 0.001f);
   }
   // After a drag the flag is still set here, so a setValue on this bar from within the command is
   // ignored; after a plain click it takes effect.
   onAction();
   if (!isDeleted())
      mDragging = false;
}

void GuiTimeBarCtrl::onMouseEnter(const GuiInputEvent&)
{
   if (mDisableClicking)
      return;
   requestRedraw();
   if (!isMouseLocked() && isActive() && mProfile)
      mProfile->playButtonOverSound();
   mMouseOver = true;
}

void GuiTimeBarCtrl::onMouseLeave(const GuiInputEvent&)
{
   if (mDisableClicking)
      return;
   requestRedraw();
   mDragging = false;
   mMouseOver = false;
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiTimeBarCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   GuiControl* parent = getParent();
   mAlpha = parent ? parent->getAlpha() : 1.0f;
   draw->resetModulationColor();
   draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, mAlpha));

   const S32 x = offset.x, y = offset.y, w = mExtent.x;
   const S32 bw = mBoxSize.x, bh = mBoxSize.y;
   // Stored for onMouseDragged. With w 240, a box 40 wide and value 0.5 it is 100 - 20 + 20 = 100.
   mBoxOffset = F32(w - bw) * mValue - 20.0f + F32(bw) * 0.5f;
   if (mTimeBox)
      draw->drawTextureStretched(mTimeBox, RectI(x + mSaturateS32(mBoxOffset), y + 9, bw, bh), 0,
                                 GFXTextureFilterLinear);
   const ColorI white(255, 255, 255, 255);
   draw->drawLine2I(Point2I(x + 2, y + bh), Point2I(x + w - 2, y + bh), white);
   draw->drawLine2I(Point2I(x + 2, y + bh + 1), Point2I(x + w - 2, y + bh + 1), white);
   if (mProfile && mProfile->mBorder != 0)
   {
      ColorI border = mProfile->mBorderColor;
      border.alpha = mChannelToByte(F32(border.alpha) / 255.0f * mAlpha);
      draw->drawRectOutline(RectI(offset, mExtent), border);
   }
   renderChildren(offset, updateRect);
}
