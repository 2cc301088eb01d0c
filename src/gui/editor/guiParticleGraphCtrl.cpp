/*
 * Draws the plots, maps between graph units and canvas pixels, and turns mouse input into edits of
 * the point lists. Rendering records where points landed and the hit test reads those positions,
 * so clicks act on what was last drawn. Edits go through the add and remove methods, which keep
 * the selection in step and raise script callbacks. A callback may delete the control, so code
 * that goes on after one must check for that first. The selected point lasts from press to
 * release, while the last selected one stays on for highlighting.
 */
#include "gui/editor/guiParticleGraphCtrl.h"

#include "console/consoleCalls.h"
#include "console/sim.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxInit.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiCursor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
/// Two x values closer than this are the same place on a plot.
constexpr F32 kSameX = 0.001f;
/// Drawn position of a point that cannot be mapped: no mouse comes near it.
const Point2I kNowhere(-1000000, -1000000);

// kPlotPalette indexes this table with values up to 12, so it must keep at least 13 entries.
const ColorF kPalette[] = {
    ColorF(1.0f, 0.2f, 0.2f, 1.0f), ColorF(1.0f, 0.5f, 0.5f, 1.0f), ColorF(0.0f, 1.0f, 0.0f, 1.0f),
    ColorF(0.0f, 0.0f, 1.0f, 1.0f), ColorF(0.0f, 1.0f, 1.0f, 1.0f), ColorF(0.0f, 0.0f, 0.0f, 1.0f),
    ColorF(0.5f, 0.5f, 0.5f, 1.0f), ColorF(0.5f, 0.0f, 0.0f, 1.0f), ColorF(0.0f, 0.5f, 0.0f, 1.0f),
    ColorF(0.0f, 0.0f, 0.5f, 1.0f), ColorF(0.0f, 0.5f, 0.5f, 1.0f), ColorF(0.25f, 0.25f, 0.25f, 1.0f),
    ColorF(1.0f, 0.0f, 0.0f, 1.0f),
};
/// The palette entry each plot starts with.
const U8 kPlotPalette[GuiParticleGraphCtrl::MaxPlots] = {0,  1,  2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 6,  7, 8, 9,
                                                         10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8,  9,  12, 2, 3, 7};

U8 component(F32 value)
{
   // Adding 0.5 before the cast rounds to the nearest step: 0.25 gives 64.25 and so 64. The clamp
   // keeps colours outside 0..1 from wrapping in the byte.
   return U8(std::clamp(value * 255.0f + 0.5f, 0.0f, 255.0f));
}

ColorI plotColor(const ColorF& c)
{
   return ColorI(component(c.red), component(c.green), component(c.blue), component(c.alpha));
}

ColorI invertedColor(const ColorF& c)
{
   // Alpha is fixed at 255, so the marker of a selected point stays opaque even when its plot
   // colour is translucent.
   return ColorI(component(1.0f - c.red), component(1.0f - c.green), component(1.0f - c.blue), 255);
}

/// A range the mappings can divide by.
bool usableRange(F32 range)
{
   return std::isfinite(range) && range != 0.0f;
}

/// Truncation towards zero of a value that fits a pixel coordinate; false for one that does not.
bool truncated(F64 value, S32& out)
{
   // The limit is tested before the cast because converting a NaN or an out-of-range float to an
   // integer is undefined. Within it, 3.9 becomes 3 and -3.9 becomes -3.
   if (!std::isfinite(value) || std::fabs(value) > 1.0e6)
      return false;
   out = S32(value);
   return true;
}

/// The value kept between the bounds without assuming they are ordered.
F32 clampTo(F32 value, F32 low, F32 high)
{
   // With reversed bounds the high one wins: low 5 and high 1 give 1 for any number. std::clamp
   // would be undefined there, and nothing here forces graphMin below graphMax.
   return std::min(std::max(value, low), high);
}

// Formats a point as a callback argument. Used as a temporary in a raise call, it lives until that
// call returns, so its text pointer must not be kept longer.
struct PairText
{
   // Large enough for two of the longest finite floats in %f form, 47 characters each, plus the
   // space and the terminator.
   char text[96];
   explicit PairText(const Point2F& p) { std::snprintf(text, sizeof(text), "%f %f", p.x, p.y); }
};

struct IntText
{
   char text[16];
   explicit IntText(S32 value) { std::snprintf(text, sizeof(text), "%d", value); }
};
} // namespace

GuiParticleGraphCtrl::GuiParticleGraphCtrl()
{
   for (S32 i = 0; i < MaxPlots; i++)
      mPlots[i].color = kPalette[kPlotPalette[i]];
}

bool GuiParticleGraphCtrl::raise(const char* name, const char* a1, const char* a2, const char* a3,
                                 const char* a4)
{
   // An unregistered control skips the callback but still reports true, so edits made before
   // registration run to their end.
   if (!isProperlyAdded() || isDeleted())
      return !isDeleted();
   // The hold keeps the object readable after the script returns, which the isDeleted call below
   // relies on.
   SimObjectHold hold(this);
   // The last non-null argument picks the call, so arguments must be filled from the left without
   // gaps.
   if (a4)
      Con::executeMethod4(this, name, a1, a2, a3, a4);
   else if (a3)
      Con::executeMethod3(this, name, a1, a2, a3);
   else if (a2)
      Con::executeMethod2(this, name, a1, a2);
   else
      Con::executeMethod1(this, name, a1);
   return !isDeleted();
}

// --- points ---------------------------------------------------------------------------------------------

bool GuiParticleGraphCtrl::isPoint(S32 plot, S32 index) const
{
   return validPlot(plot) && index >= 0 && index < S32(mPlots[plot].points.size());
}

Point2F GuiParticleGraphCtrl::pointValue(S32 plot, S32 index) const
{
   if (index > MaxSample || !isPoint(plot, index))
      return Point2F(-1.0f, -1.0f);
   return mPlots[plot].points[U32(index)];
}

// Scans for the first point that shares the x or lies beyond it. With x values 0, 0.5 and 1,
// adding 0.7 stops at the third point and inserts at index 2; an x beyond them all is appended,
// which raises no onPlotPointInserted.
S32 GuiParticleGraphCtrl::addPlotPoint(S32 plot, Point2F point, bool setAdded)
{
   if (!validPlot(plot))
      return -1;
   Plot& p = mPlots[plot];
   if (!mAutoMax)
   {
      point.x = clampTo(point.x, p.graphMin.x, p.graphMax.x);
      point.y = clampTo(point.y, p.graphMin.y, p.graphMax.y);
   }

   S32 result = -1;
   bool changed = false;
   bool placed = false;
   for (U32 i = 0; i < p.points.size(); i++)
   {
      if (std::fabs(p.points[i].x - point.x) < kSameX)
      {
         if (!mAutoRemove)
            return -1;
         // Replacing removes the old point and calls back into addPlotPoint, so this method runs
         // nested here. The loop must end right after, since the vector has changed under it.
         changePlotPoint(plot, S32(i), point);
         result = S32(i);
         changed = true;
         placed = true;
         break;
      }
      if (p.points[i].x > point.x)
      {
         insertPlotPoint(plot, S32(i), point);
         result = S32(i);
         placed = true;
         break;
      }
   }
   if (!placed)
   {
      p.points.push_back(point);
      result = S32(p.points.size()) - 1;
   }

   // Only the upper bounds grow; a point below graphMin leaves the range as it is.
   if (mAutoMax)
   {
      p.graphMax.y = std::max(p.graphMax.y, point.y);
      p.graphMax.x = std::max(p.graphMax.x, point.x);
   }
   // The nested add of a replacement has set mPointWasAdded, so it is cleared again and the mouse
   // release does not report a replaced point as added or changed.
   if (changed)
      mPointWasAdded = false;
   else if (setAdded)
   {
      mPointWasAdded = true;
      mAddedPointIndex = result;
      mAddedPoint = point;
   }
   return result;
}

bool GuiParticleGraphCtrl::insertPlotPoint(S32 plot, S32 index, Point2F point)
{
   // An index outside the points would write past them.
   if (!validPlot(plot) || index < 0 || index > S32(mPlots[plot].points.size()))
      return false;
   Plot& p = mPlots[plot];
   // An index equal to the count is allowed and appends.
   p.points.insert(U32(index), point);
   if (mAutoMax)
   {
      p.graphMax.y = std::max(p.graphMax.y, point.y);
      p.graphMax.x = std::max(p.graphMax.x, point.x);
   }
   raise("onPlotPointInserted", IntText(plot).text, PairText(point).text);
   return true;
}

S32 GuiParticleGraphCtrl::changePlotPoint(S32 plot, S32 index, Point2F point)
{
   // Changing a point that is not there would only add one.
   if (!isPoint(plot, index))
      return -1;
   // Removing first frees the old x, so the add that follows does not collide with the very point
   // being changed.
   removePlotPoint(plot, index);
   if (!raise("onPlotPointRemoved", IntText(mSelectedPlot).text, IntText(index).text, PairText(point).text))
      return -1;
   return addPlotPoint(plot, point, true);
}

S32 GuiParticleGraphCtrl::removePlotPoint(S32 plot, S32 index)
{
   if (!isPoint(plot, index))
      return index;
   Plot& p = mPlots[plot];
   const bool wasLast = index == S32(p.points.size()) - 1;
   p.points.erase(U32(index));
   // Removing the last point while it is highlighted moves the selection to the one before it.
   // Removing an earlier point shifts the selection down with its point: with 3 last selected,
   // removing index 1 selects 2. If no points remain, selectPoint refuses the index and the old
   // values stay.
   if (wasLast && plot == mSelectedPlot && index == mLastSelectedPoint)
      selectPoint(index - 1);
   else if (index < mLastSelectedPoint)
      selectPoint(mLastSelectedPoint - 1);
   return index;
}

void GuiParticleGraphCtrl::clearGraph(S32 plot)
{
   if (!validPlot(plot))
      return;
   mPlots[plot].points.clear();
   // The drawn positions go along with the points, so the hit test cannot match old places before
   // the next render.
   mPlots[plot].drawnPoints.clear();
}

void GuiParticleGraphCtrl::clearAllGraphs()
{
   for (S32 i = 0; i < MaxPlots; i++)
      clearGraph(i);
}

void GuiParticleGraphCtrl::selectPlot(S32 plot)
{
   // The value is stored unchecked: -1 means no plot is selected, and a click on empty space then
   // adds nothing.
   mSelectedPlot = plot;
   raise("onSetSelected", IntText(plot).text);
}

void GuiParticleGraphCtrl::selectPoint(S32 index)
{
   // Selecting the current point again raises no callback. The index is checked against the
   // selected plot, so selectPlot has to come first when both change.
   if (index == mSelectedPoint || !isPoint(mSelectedPlot, index))
      return;
   mSelectedPoint = index;
   mLastSelectedPoint = index;
   raise("onPlotPointSelected", IntText(index).text);
}

// --- mappings -------------------------------------------------------------------------------------------

bool GuiParticleGraphCtrl::graphToCanvas(const Plot& plot, const Point2F& value, const Point2I& origin,
                                         Point2I& out) const
{
   const F32 w = F32(mExtent.x), h = F32(mExtent.y);
   const F32 rangeX = plot.graphMax.x - plot.graphMin.x;
   const F32 rangeY = plot.graphMax.y - plot.graphMin.y;
   const F32 m = plot.edgeMargin;
   // The scaled parts are divided by (m + 1) twice: once in the scale, once in the formula.
   const F32 sX = w / (rangeX * (m + 1.0f));
   const F32 sY = h / (rangeY * (m + 1.0f));
   S32 ax = 0, ay = 0, x = 0, y = 0;
   // A margin is kept around the range and y is flipped, since canvas y grows downwards. With a
   // width of 200, margin 0.05 and range 0..1, x = 0 lands at 10 and x = 1 at 181 + 10 = 191. With
   // a height of 100 and range 0..50, y = 0 lands at 95 and y = 50 at 4.
   if (!truncated(F64(sX / (m + 1.0f) * (value.x - plot.graphMin.x)), ax) ||
       !truncated(F64(F32(ax) + w * m), x) || !truncated(F64((value.y - plot.graphMin.y) * sY), ay) ||
       !truncated(F64((h - F32(ay)) / (m + 1.0f)), y))
      return false;
   out.set(x + origin.x, y + origin.y);
   return true;
}

Point2F GuiParticleGraphCtrl::convertToGraph(const Point2I& canvasPoint, S32 plot) const
{
   const Plot& p = mPlots[validPlot(plot) ? plot : 0];
   const Point2I local = toLocalPoint(canvasPoint);
   const F32 w = F32(mExtent.x), h = F32(mExtent.y);
   const F32 ly = h - F32(local.y);
   const F32 rangeX = p.graphMax.x - p.graphMin.x;
   const F32 rangeY = p.graphMax.y - p.graphMin.y;
   const F32 m = p.edgeMargin;
   // An axis that cannot be mapped reads as its low end.
   Point2F g = p.graphMin;
   // The width covers the range plus a margin on either side. For range 0..1 and margin 0.05, the
   // middle pixel reads 0.5 * 1.1 - 0.05 = 0.5 and the left edge reads -0.05, which the clamp
   // below turns into 0 unless mAutoMax is set.
   if (w > 0.0f && usableRange(rangeX))
      g.x = (F32(local.x) / w) * rangeX * (2.0f * m + 1.0f) - rangeX * m + p.graphMin.x;
   if (h > 0.0f && usableRange(rangeY))
      g.y = (ly / h) * rangeY * (2.0f * m + 1.0f) - rangeY * m + p.graphMin.y;
   if (!mAutoMax)
   {
      g.x = clampTo(g.x, p.graphMin.x, p.graphMax.x);
      g.y = clampTo(g.y, p.graphMin.y, p.graphMax.y);
   }
   return g;
}

GuiParticleGraphCtrl::Hit GuiParticleGraphCtrl::findHitPoint(const Point2I& canvasPoint)
{
   for (S32 k = 0; k < MaxPlots; k++)
   {
      const Plot& p = mPlots[k];
      if (p.points.empty() || p.hidden)
         continue;
      // Positions of the last render count only for points that are still there.
      const U32 count = std::min(p.drawnPoints.size(), p.points.size());
      for (U32 i = 0; i < count; i++)
      {
         const Point2I& d = p.drawnPoints[i];
         if (std::abs(d.x - canvasPoint.x) <= mHitTolerance && std::abs(d.y - canvasPoint.y) <= mHitTolerance)
         {
            // Besides returning the hit, this picks the plot whose name the tooltip shows at the
            // next render.
            mTooltipPlot = k;
            return Hit{k, S32(i)};
         }
      }
   }
   return Hit{};
}

// --- drawing --------------------------------------------------------------------------------------------

void GuiParticleGraphCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   if (mProfile && mProfile->mBorder != 0)
      draw->drawRectOutline(RectI(offset, mExtent), mProfile->mBorderColor);
   draw->drawFilledRect(updateRect, ColorI(255, 255, 255, 128));

   GuiControlProfile* labelProfile = Sim::lookupObjectOf<GuiControlProfile>("GuiDefaultProfile");
   GFont* font = nullptr;
   if (labelProfile)
   {
      if (!labelProfile->font())
         labelProfile->loadFont();
      font = labelProfile->font();
   }
   const ColorI labelColor = labelProfile ? labelProfile->fontColor() : ColorI(0, 0, 0, 255);

   const bool sized = mExtent.x > 0 && mExtent.y > 0;
   for (S32 k = 0; k < MaxPlots; k++)
   {
      Plot& p = mPlots[k];
      if (p.points.empty() || p.hidden ||
          (p.graphType != GuiParticleGraphPoint && p.graphType != GuiParticleGraphPolyline))
         continue;
      // Cleared before the size and range checks, so a plot that cannot be drawn leaves no old
      // positions to be hit.
      p.drawnPoints.clear();
      // A zero-size control or a range without width on an axis draws nothing of the plot.
      if (!sized || !usableRange(p.graphMax.x - p.graphMin.x) || !usableRange(p.graphMax.y - p.graphMin.y))
         continue;
      const ColorI color = plotColor(p.color);
      const ColorI inverted = invertedColor(p.color);
      bool havePrevious = false;
      Point2I previous;
      for (U32 i = 0; i < p.points.size(); i++)
      {
         const Point2F value = S32(i) > MaxSample ? Point2F(-1.0f, -1.0f) : p.points[i];
         Point2I at;
         if (!graphToCanvas(p, value, offset, at))
         {
            // The placeholder keeps drawnPoints in step with points, so a hit index names the
            // right point; the line is also broken here.
            p.drawnPoints.push_back(kNowhere);
            havePrevious = false;
            continue;
         }
         if (havePrevious)
            draw->drawLine2I(previous, at, color);
         p.drawnPoints.push_back(at);
         // While a point is pressed or dragged the highlight follows it; after release
         // mSelectedPoint is -1 and the last value goes on marking the point.
         if (mSelectedPoint != -1)
            mLastSelectedPoint = mSelectedPoint;
         const bool selected = k == mSelectedPlot && S32(i) == mLastSelectedPoint;
         draw->drawFilledRect(RectI(at.x - 2, at.y - 2, 5, 5), selected ? inverted : color);
         draw->drawRectOutline(RectI(at.x - 3, at.y - 3, 7, 7), mPointOutlineColor);
         if (font && (selected || mRenderAll))
            drawValueLabel(font, labelColor, at, value);
         previous = at;
         havePrevious = true;
      }
   }

   if (mPointUnderMouse && mRenderGraphTooltip && validPlot(mTooltipPlot))
      drawGraphTooltip(mLastMousePos, mPlots[mTooltipPlot].graphName);
}

// Shifts the label away from the edges. With a text width of 80, h is 40 and q is 20: a point less
// than 20 pixels inside the left edge moves the label 26 right, and one less than 72 from the
// right edge moves it 60 left. Near the top it drops by 40.
void GuiParticleGraphCtrl::drawValueLabel(GFont* font, const ColorI& color, const Point2I& at,
                                          const Point2F& value)
{
   char text[96];
   std::snprintf(text, sizeof(text), "%4.3f %4.3f", value.x, value.y);
   const S32 w = S32(font->textWidth(text));
   const S32 h = w / 2, q = h / 2;
   const Point2I c = toGlobalPoint(mPosition);
   const S32 desktopWidth = GFXInit::desktopMode().resolution.x;
   S32 x = at.x;
   if (at.x - q < c.x || at.x - h <= 0)
      x = S32(F32(at.x) + F32(h) / 1.5f);
   else if (F32(at.x) + 1.8f * F32(h) > F32(c.x + mExtent.x) || at.x + h >= desktopWidth)
      x = S32(F32(at.x) - 1.5f * F32(h));
   const S32 y = at.y < c.y || at.y - h <= 0 ? at.y + 40 : at.y;
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   draw->setModulationColor(color);
   draw->drawTextString(font, Point2I(x - 16, y - 27), text);
   draw->resetModulationColor();
}

void GuiParticleGraphCtrl::drawGraphTooltip(const Point2I& mouse, const char* text)
{
   GuiCanvas* root = getRoot();
   GFXDevice* device = GFXDevice::get();
   if (!mAwake || !text || !*text || !root || !device)
      return;
   // Without a tooltip profile of its own the control adopts its main profile, and keeps it for
   // later calls.
   if (!mTooltipProfile && mProfile)
      setTooltipProfile(mProfile);
   GuiControlProfile* tip = mTooltipProfile;
   GFont* font = tip ? tip->font() : nullptr;
   if (!font)
      return;
   // The extra 8 and 4 pixels leave 4 beside the text and 2 above and below it once it is centred.
   const S32 boxW = S32(font->textWidth(text)) + 8;
   const S32 boxH = S32(font->getHeight()) + 4;
   const Point2I screen = root->windowExtent();
   const S32 cursorHeight = root->defaultCursor() ? root->defaultCursor()->extent().y : 0;
   S32 x = mouse.x;
   S32 y = mouse.y - cursorHeight;
   // The box stays 5 pixels clear of the right edge, and goes above the mouse when it would come
   // too near the bottom.
   if (x + boxW + 5 > screen.x)
      x = screen.x - boxW - 5;
   if (y + boxH + 5 > screen.y)
      y = mouse.y - boxH - 5;

   const RectI saved = device->currentClipRect();
   const RectI box(x, y, boxW, boxH);
   // The clip rectangle is replaced so that the box may reach beyond the control, and must be
   // restored afterwards or later drawing would be cut to the tooltip.
   device->applyClipRect(box);
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   ColorI fill = tip->mFillColor;
   fill.alpha = 200;
   draw->drawFilledRect(box, fill);
   draw->drawRectOutline(box, tip->mBorderColor);
   draw->setModulationColor(tip->fontColor());
   const S32 textW = S32(font->textWidth(text));
   draw->drawTextString(font, Point2I(x + (boxW - textW) / 2, y + (boxH - S32(font->getHeight())) / 2), text,
                        mProfile ? mProfile->mFontColors : nullptr);
   draw->resetModulationColor();
   device->applyClipRect(saved);
}

// --- mouse ----------------------------------------------------------------------------------------------

void GuiParticleGraphCtrl::onMouseMove(const GuiInputEvent& event)
{
   mLastMousePos = event.mousePoint;
   // The hit test runs before the callback, so the tooltip state is already current when the
   // script is called.
   mPointUnderMouse = findHitPoint(event.mousePoint).plot != -1;
   raise("onMouseMove", PairText(convertToGraph(event.mousePoint, mSelectedPlot)).text);
}

void GuiParticleGraphCtrl::onMouseDown(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   const Hit hit = findHitPoint(event.mousePoint);
   if (hit.plot == -1)
   {
      if (mSelectedPlot == -1)
         return;
      const Point2F g = convertToGraph(event.mousePoint, mSelectedPlot);
      const S32 index = addPlotPoint(mSelectedPlot, g, true);
      if (isDeleted())
         return;
      // Only the last selected index is set, not mSelectedPoint, so releasing after a plain
      // insertion reports onPlotPointAdded rather than a change.
      mLastSelectedPoint = index;
      raise("onMouseDragged", PairText(convertToGraph(event.mousePoint, mSelectedPlot)).text);
      return;
   }
   if (event.mouseClickCount > 1)
   {
      removeHitPoint(hit);
      return;
   }
   // The plot is selected first because selectPoint checks its index against the selected plot.
   selectPlot(hit.plot);
   if (isDeleted())
      return;
   selectPoint(hit.index);
   if (isDeleted())
      return;
   mMouseDownPoint = hit.index;
   // A first drag step that is refused puts the point back where it was pressed.
   mLastDragPoint = pointValue(hit.plot, hit.index);
   raise("onPlotPointSelectedMouseDown", IntText(hit.index).text);
}

void GuiParticleGraphCtrl::removeHitPoint(const Hit& hit)
{
   // The value is read before the removal; afterwards the same index names the next point or none.
   const Point2F value = pointValue(hit.plot, hit.index);
   removePlotPoint(hit.plot, hit.index);
   if (isDeleted())
      return;
   raise("onPlotPointRemoved", IntText(mSelectedPlot).text, IntText(hit.index).text, PairText(value).text);
}

void GuiParticleGraphCtrl::onMouseDragged(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   // Hides the tooltip during a drag, since onRender shows it only while this flag is set.
   mPointUnderMouse = false;
   // The moved point must still be a point of the selected plot: a script may have cleared it.
   if (mSelectedPoint != -1 && isPoint(mSelectedPlot, mSelectedPoint))
   {
      const S32 plot = mSelectedPlot;
      Point2F g = convertToGraph(event.mousePoint, plot);
      // The x must be read while the point is still in the plot, before the removal below.
      if (mPointXMovementClamped)
         g.x = pointValue(plot, mSelectedPoint).x;
      // A drag step removes the point and adds it again, which keeps the x order when it passes a
      // neighbour. With x values 0.2, 0.5 and 0.8, dragging the first to 0.6 leaves 0.5 and 0.8,
      // then inserts at index 1, and the selection follows it there.
      removePlotPoint(plot, mSelectedPoint);
      if (isDeleted())
         return;
      const S32 index = addPlotPoint(plot, g, true);
      if (isDeleted())
         return;
      // The add is refused when another point holds that x and mAutoRemove is off; the point then
      // goes back to its last accepted place instead of being lost.
      if (index == -1)
         addPlotPoint(plot, mLastDragPoint, true);
      else
      {
         selectPoint(index);
         if (isDeleted())
            return;
         mLastDragPoint = g;
         if (!raise("onPlotPointChangedMove", IntText(mSelectedPlot).text, PairText(mAddedPoint).text,
                    IntText(index).text))
            return;
      }
      if (isDeleted())
         return;
   }
   raise("onMouseDragged", PairText(convertToGraph(event.mousePoint, mSelectedPlot)).text);
}

void GuiParticleGraphCtrl::onMouseUp(const GuiInputEvent&)
{
   SimObjectHold hold(this);
   if (mSelectedPoint != -1)
      mLastSelectedPoint = mSelectedPoint;
   if (mPointWasAdded)
   {
      // A selected point means an existing one was dragged, so the script gets the index it was
      // pressed at and the one it ended at; otherwise the point is new.
      const bool alive =
          mSelectedPoint == -1
              ? raise("onPlotPointAdded", IntText(mSelectedPlot).text, PairText(mAddedPoint).text,
                      IntText(mAddedPointIndex).text)
              : raise("onPlotPointChangedUp", IntText(mSelectedPlot).text, PairText(mAddedPoint).text,
                      IntText(mMouseDownPoint).text, IntText(mAddedPointIndex).text);
      if (!alive)
         return;
   }
   // Both are reset even when nothing was added, so the next press starts without a leftover
   // selection.
   mPointWasAdded = false;
   mSelectedPoint = -1;
}

void GuiParticleGraphCtrl::onRightMouseDown(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   const Hit hit = findHitPoint(event.mousePoint);
   if (hit.plot != -1)
      removeHitPoint(hit);
}

void GuiParticleGraphCtrl::onRightMouseDragged(const GuiInputEvent& event)
{
   // Sweeping with the right button held deletes points as the mouse reaches them.
   onRightMouseDown(event);
}
