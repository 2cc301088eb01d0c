/*
 * Keeps a list of evenly spaced values, evaluates a smooth curve through them, and lets the mouse
 * change one value at a time. Values arrive from script text, from the identity line or from a
 * drag, and all end in mFilter, which rendering and getValue read back. The number of values and
 * mControlPoints have to agree: matchControlPoints compares them on wake and before each render,
 * and resets the curve when they differ. A press picks the value that later drags move, and the
 * release runs the control's command.
 */
#include "gui/editor/guiFilterCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "math/mathTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT_FULL(GuiFilterCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "A control that displays a Catmull-Rom spline through a number of control points\n"
                         "and allows to edit the Y-coordinates of the control points to adjust the curve.");
DefineSimCreateExport(GuiFilterCtrl);
SIM_REF_TYPE(GuiFilterCtrl);
ConsoleDocClass(GuiFilterCtrl,
                "@brief Shows a Catmull-Rom curve through evenly spaced control values and lets "
                "the mouse drag each value's height.\n\n"
                "Editor use only.\n\n"
                "@internal");

void FilterCurve::parse(S32 argc, const char** argv)
{
   clear();
   if (argc == 1)
   {
      // The whole text, however long, split at blanks only: a tab or a line break stays inside
      // its piece, whose number ends there.
      std::string text(argv[0] ? argv[0] : "");
      // strtok writes into the text it splits, which is why it works on a copy. Runs of blanks
      // give no empty pieces, so "0  0.5 1" yields three values; a piece that is not a number
      // reads as 0.
      for (char* part = std::strtok(text.data(), " "); part; part = std::strtok(nullptr, " "))
         push_back(F32(std::atof(part)));
      return;
   }
   for (S32 i = 0; i < argc; i++)
      push_back(F32(std::atof(argv[i])));
}

F32 FilterCurve::valueAt(F32 x) const
{
   const S32 count = S32(size());
   if (count < 2)
      return 0.0f;
   // Maps x to a segment index and a fraction t within it. For the values 0, 1, 0 and x = 0.25,
   // scaled is 0.5, so i is 0 and t is 0.5; p0 is reflected to -1 and the result is 0.625.
   const F32 scaled = std::clamp(x, 0.0f, 1.0f) * F32(count - 1);
   S32 i = S32(scaled);
   // At x = 1 the index would be the last point, which has no right neighbour. Stepping back one
   // segment makes t equal 1, which yields the last value itself.
   if (i >= count - 1)
      i = count - 2;
   const F32 t = scaled - F32(i);
   const F32 p1 = (*this)[i], p2 = (*this)[i + 1];
   // The missing outer neighbours are reflected through the end points.
   const F32 p0 = i > 0 ? (*this)[i - 1] : 2.0f * p1 - p2;
   const F32 p3 = i + 2 < count ? (*this)[i + 2] : 2.0f * p2 - p1;
   const F32 t2 = t * t, t3 = t2 * t;
   const F32 value = 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                             (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
   // A Catmull-Rom curve can overshoot the points it passes through, and parse accepts values
   // outside 0..1, so the result is clamped here.
   return std::clamp(value, 0.0f, 1.0f);
}

// --- the control ---------------------------------------------------------------------------------

GuiFilterCtrl::GuiFilterCtrl()
{
   // Seven values by default, rising evenly from 0 to 1 with 0.5 in the middle. This is also what
   // the default identity gives, and the count already matches mControlPoints.
   for (S32 i = 0; i < mControlPoints; i++)
      mFilter.push_back(F32(i) / F32(mControlPoints - 1));
}

void GuiFilterCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiFilterCtrl);
   registerField("controlPoints", TypeS32, Offset(mControlPoints, GuiFilterCtrl),
                 "Total number of control points in the spline curve.");
   registerField("filter", TypeF32Vector, Offset(mFilter, GuiFilterCtrl), "Vector of control points.");
   registerField("showIdentity", TypeBool, Offset(mShowIdentity, GuiFilterCtrl), "@internal");
   registerField("identity", TypePoint2F, Offset(mIdentity, GuiFilterCtrl), "@internal");
   Parent::initPersistFields();
}

void GuiFilterCtrl::resetToIdentity()
{
   const U32 count = mFilter.size();
   // Besides having no line to lay out, a single value would make the divisor m zero.
   if (count < 2)
      return;
   const F32 m = F32(count - 1);
   // With an identity of (0.2, 0.8) and four values this writes 0.2, 0.4, 0.6 and 0.8.
   for (U32 i = 0; i < count; i++)
      mFilter[i] = (1.0f - F32(i) / m) * mIdentity.x + (F32(i) / m) * mIdentity.y;
}

bool GuiFilterCtrl::matchControlPoints()
{
   // Fewer than two values make no curve: two is the least.
   const S32 wanted = std::max(mControlPoints, 2);
   // Equal counts leave the values alone, which is what preserves an edited or loaded curve. A
   // different count discards them all for the identity line. The minimum applies to wanted and
   // not to mControlPoints, so a setting of 1 settles at two values without a reset on each call.
   if (S32(mFilter.size()) == wanted)
      return false;
   mFilter.setSize(U32(wanted));
   resetToIdentity();
   return true;
}

bool GuiFilterCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   matchControlPoints();
   // No value is held until a press picks one; onMouseDragged and onMouseUp ignore events while
   // this is negative.
   mCurKnot = -1;
   return true;
}

void GuiFilterCtrl::onPreRender()
{
   if (matchControlPoints())
      requestRedraw();
}

String GuiFilterCtrl::getValue() const
{
   String text;
   char value[32];
   for (F32 v : mFilter)
   {
      // Five decimals limit what survives a round trip through setValue. The trailing blank does
      // no harm there, as parse skips it.
      std::snprintf(value, sizeof(value), "%1.5f ", v);
      text += value;
   }
   return text;
}

void GuiFilterCtrl::setValue(S32 argc, const char** argv)
{
   mFilter.parse(argc, argv);
   // Takes over the new count, or the next matchControlPoints would see a mismatch and replace the
   // values just set. With fewer than two values that reset still happens.
   mControlPoints = S32(mFilter.size());
}

F32 GuiFilterCtrl::valueAtHeight(S32 localY) const
{
   const S32 height = std::max(mExtent.y, 1);
   // The top edge is 1 and the bottom edge 0: in a control 100 high, a local y of 25 gives 0.75.
   // Clamping first keeps a drag beyond the edges within 0..1, and the minimum height of 1 avoids
   // dividing by zero.
   return 1.0f - F32(std::clamp(localY, 0, height)) / F32(height);
}

void GuiFilterCtrl::onMouseDown(const GuiInputEvent& event)
{
   const U32 count = mFilter.size();
   if (count < 2 || mExtent.x < 5)
      return;
   lockMouse();
   setFirstResponder();
   const Point2I local = toLocalPoint(event.mousePoint);
   const F32 step = F32(mExtent.x - 4) / F32(count - 1);
   // Adding half a step before truncating picks the nearest value by x alone, whatever the height
   // of the press. With a width of 124 and seven values the step is 20: x = 47 gives 2, x = 51
   // gives 3. The checks above keep step above zero.
   S32 index = S32((step * 0.5f + F32(local.x)) / step);
   index = std::clamp(index, 0, S32(count) - 1);
   mCurKnot = index;
   mFilter[U32(index)] = valueAtHeight(local.y);
   requestRedraw();
}

void GuiFilterCtrl::onMouseDragged(const GuiInputEvent& event)
{
   // The list can shrink during a drag, through setValue or a new controlPoints, so the held index
   // is checked again. Horizontal movement does not change which value is held.
   if (mCurKnot < 0 || U32(mCurKnot) >= mFilter.size())
      return;
   lockMouse();
   setFirstResponder();
   mFilter[U32(mCurKnot)] = valueAtHeight(toLocalPoint(event.mousePoint).y);
   requestRedraw();
}

void GuiFilterCtrl::onMouseUp(const GuiInputEvent&)
{
   if (mCurKnot < 0)
      return;
   // The mouse is unlocked before the command runs. mCurKnot keeps its index, so getCurKnot still
   // tells the command which value was moved.
   if (isMouseLocked())
      unlockMouse();
   runCommand();
}

void GuiFilterCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!draw)
      return;
   const RectI frame(offset, mExtent);
   draw->drawFilledRect(frame, ColorI(255, 255, 255, 255));
   draw->drawRectOutline(frame, ColorI(0, 0, 0, 255));

   const U32 count = mFilter.size();
   const S64 x0 = S64(offset.x) + 2, y0 = S64(offset.y) + 2, w = S64(mExtent.x) - 4, h = S64(mExtent.y) - 4;
   // The curve takes a vertex a column, only for the columns being drawn: a control as wide as
   // the integer range would otherwise ask for gigabytes of vertices.
   const S64 firstColumn = std::clamp<S64>(S64(updateRect.point.x) - x0, 0, std::max<S64>(w, 0));
   const S64 endColumn =
       std::clamp<S64>(S64(updateRect.point.x) + updateRect.extent.x - x0 + 1, 0, std::max<S64>(w, 0));
   // Two values and a width of at least 1 keep the divisions by count - 1 and w below from
   // dividing by zero.
   if (count >= 2 && w >= 1 && endColumn > firstColumn)
   {
      if (mShowIdentity)
         draw->drawLine2F(F32(x0), F32(y0) + (1.0f - mIdentity.x) * F32(h), F32(x0 + w),
                          F32(y0) + (1.0f - mIdentity.y) * F32(h), ColorI(230, 230, 230, 255));
      // The background and identity line go out before the immediate vertices, so that the curve
      // lies on top of them.
      draw->flushQueuedDraws();
      if (GFXStateBlock* block = getStateBlock())
         device->applyStateBlock(block);
      ImmediatePrim::setColorI(ColorI(102, 102, 102, 255));
      ImmediatePrim::start(GFXLineStrip, U32(endColumn - firstColumn));
      for (S64 j = firstColumn; j < endColumn; j++)
      {
         const F32 value = mFilter.valueAt(F32(j) / F32(w));
         // Held in the integer range before converting: a tall control or a value far off the curve
         // scales past it.
         const F64 down = std::clamp(F64(1.0f - value) * F64(h), F64(S32_MIN), F64(S32_MAX));
         ImmediatePrim::addVertex2f(F32(x0 + j), F32(y0 + S64(down)));
      }
      ImmediatePrim::finish();
      for (U32 i = 0; i < count; i++)
      {
         // In 64 bits, and only the knots in the drawn area.
         const S64 x = S64(offset.x) + S64(F64(w) / F64(count - 1) * F64(i));
         const F64 down = F64(h) - F64(h) * F64(mFilter[i]);
         // Written as a negated comparison so that a NaN value is skipped too; the conversion to
         // S64 below needs a finite number in range.
         if (!(std::fabs(down) < 4e9))
            continue;
         const S64 y = S64(offset.y) + S64(down);
         if (x + 5 < updateRect.point.x || x > S64(updateRect.point.x) + updateRect.extent.x ||
             y + 5 < updateRect.point.y || y > S64(updateRect.point.y) + updateRect.extent.y)
            continue;
         draw->drawFilledRect(RectI(S32(x), S32(y), 5, 5), ColorI(255, 0, 0, 255));
      }
   }
   renderChildren(offset, updateRect);
}

// --- script face ---------------------------------------------------------------------------------

ConsoleMethod(GuiFilterCtrl, getValue, const char*, 2, 2, "")
{
   // getValue returns a temporary String that ends with this statement, so its text is handed over
   // through the return buffer.
   return Con::cstringToReturnBuffer(object->getValue().chars());
}

ConsoleMethod(GuiFilterCtrl, setValue, void, 3, 20, "")
{
   // The first two entries are the call's own, not values. What remains is 1 to 18 arguments, and
   // a longer curve has to come as one blank-separated text.
   object->setValue(argc - 2, argv + 2);
}

ConsoleMethod(GuiFilterCtrl, identity, void, 2, 2, "")
{
   object->resetToIdentity();
}
