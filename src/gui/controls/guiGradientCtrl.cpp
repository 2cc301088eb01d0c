/*
 * Keeps two lists of stops, one for colours and one for alpha, and edits the one the display mode
 * names through swatch children. While a swatch lives, its own x and colour are the truth for its
 * stop; reInitSwatches copies them back into the list before it deletes the swatches. A drag moves
 * the child and then has the parent sort the list again, because drawing and getColor both walk it
 * in order. Drawing also refreshes the range box from the current extent, and that box limits
 * later drags and clicks.
 */
#include "gui/controls/guiGradientCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiColorPickerCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "math/mRect.h"
#include "math/mathTypes.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_CONOBJECT_FULL(GuiGradientSwatchCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Buttons",
                         "A stop of a gradient editor.");
// The export macros, the slots and the enum table below give hosts and scripts their access; the
// behaviour starts at the swatch's constructor.
DefineSimCreateExport(GuiGradientSwatchCtrl);
SIM_REF_TYPE(GuiGradientSwatchCtrl);
ConsoleDocClass(GuiGradientSwatchCtrl, "@brief A swatch marking one stop of a GuiGradientCtrl.\n\n"
                                       "@ingroup GuiButtons");

IMPLEMENT_CONOBJECT_FULL(GuiGradientCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Editor of a colour gradient or an alpha ramp.");
DefineSimCreateExport(GuiGradientCtrl);
SIM_REF_TYPE(GuiGradientCtrl);
ConsoleDocClass(GuiGradientCtrl, "@brief Edits a colour gradient or an alpha ramp through swatch stops.\n\n"
                                 "@ingroup GuiCore");

// clang-format off
typedef void (*GuiGradientSwatchCallbackHost)(GuiGradientSwatchCtrl* swatch);
// A host may fill these slots; raiseWithSelf prefers a filled slot to the script method of the
// same name.
DefineSimCallbackSlot(GuiGradientSwatchCtrl, onMouseDown, GuiGradientSwatchCallbackHost, (),
   "Called when the left mouse button goes down on the swatch.");
DefineSimCallbackSlot(GuiGradientSwatchCtrl, onDoubleClick, GuiGradientSwatchCallbackHost, (),
   "Called when the swatch is double clicked.");
// clang-format on

namespace
{
// The strings are the names the displayMode field goes by; the numbers are the ones currentRange
// tests.
const EngineEnumTable::Value kGradientModeValues[] = {
    {GuiGradientCtrl::pHorizColorRange, "HorizColor", ""},
    {GuiGradientCtrl::pHorizAlphaRange, "HorizAlpha", ""},
};
// The count has to match the entries of kGradientModeValues.
const EngineEnumTable kGradientModeTable = {2, kGradientModeValues};

const EngineTypeInfo* engineTypeGuiGradientPickMode()
{
   // A local static is built on the first call, so it is ready when sGradientModeType asks for it
   // during static initialisation.
   static EngineZeroedTypeInfo type("GuiGradientPickMode", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "", EngineTypeInstantiable, nullptr, &kGradientModeTable);
   return &type;
}
} // namespace

// Holds -1 until the console type has been given its id; initPersistFields passes it on for
// displayMode.
S32 TypeGuiGradientPickMode = -1;
namespace
{
EnumConsoleType<S32> sGradientModeType(&TypeGuiGradientPickMode, "TypeGuiGradientPickMode",
                                       engineTypeGuiGradientPickMode());

// Parts of the gradient further than this outside the update rectangle are not drawn.
const S32 kDrawReach = 1 << 20;

// Calls the host's function if there is one, otherwise the script method, which gets the swatch's
// id as an explicit argument. An unregistered swatch without a host function raises nothing.
void raiseWithSelf(GuiGradientSwatchCtrl* swatch, GuiGradientSwatchCallbackHost host, const char* name)
{
   // Either branch can run code that deletes the swatch, so callers check isDeleted before they
   // touch it again.
   if (host)
      host(swatch);
   else if (swatch->isProperlyAdded())
      Con::executeMethod1(swatch, name, swatch->getIdString());
}
} // namespace

// --- the swatch ------------------------------------------------------------------------------------------

GuiGradientSwatchCtrl::GuiGradientSwatchCtrl()
{
   mPosition.set(0, 0);
   // Twice the gradient's default factor of 7, so that x + 7 is the middle of the swatch.
   mExtent.set(14, 14);
   // A placeholder: makeSwatch sets the stop's colour right after registration.
   mSwatchColor = ColorF(1.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f);
   mColorFunction = gInternTable->intern("getColorF", true);
}

// Null when the swatch sits in some other kind of parent; the drag and right-click handlers then
// do nothing.
GuiGradientCtrl* GuiGradientSwatchCtrl::gradient() const
{
   return dynamic_cast<GuiGradientCtrl*>(getParent());
}

bool GuiGradientSwatchCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A double click calls the colour dialog with the colour and the name of this swatch's setter.
   char command[256];
   // With id 1234 this gives getColorF(1234.color, "1234.setColor"); and so it needs the id, which
   // the swatch has only once it is registered.
   std::snprintf(command, sizeof(command), "%s(%i.color, \"%i.setColor\");", mColorFunction, S32(getId()),
                 S32(getId()));
   mAltConsoleCommand = command;
   return true;
}

void GuiGradientSwatchCtrl::raiseOnMouseDown()
{
   raiseWithSelf(this, cbGuiGradientSwatchCtrl_onMouseDown, "onMouseDown");
}

void GuiGradientSwatchCtrl::raiseOnDoubleClick()
{
   raiseWithSelf(this, cbGuiGradientSwatchCtrl_onDoubleClick, "onDoubleClick");
}

void GuiGradientSwatchCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
      return;
   // The callbacks below may delete the swatch; the hold keeps the object readable so that
   // isDeleted can still be asked.
   SimObjectHold hold(this);
   if (mProfile && mProfile->mCanKeyFocus)
      setFirstResponder();
   // Stored before any callback runs, since onMouseDragged measures each move from these two
   // values.
   mDragStartBounds = RectI(mPosition, mExtent);
   mDragStartMouse = event.mousePoint;
   if (mUseMouseEvents)
   {
      raiseOnMouseDown();
      if (isDeleted())
         return;
   }
   lockMouse();
   mDepressed = true;
   if (event.mouseClickCount == 2)
   {
      raiseOnDoubleClick();
      if (isDeleted())
         return;
      // Runs the command built in onWake, after the callback has had its turn.
      runAltCommand();
      if (isDeleted())
         return;
   }
   requestRedraw();
}

// Computes the new x from the press and not from the last event, so skipped moves leave no drift.
// A swatch pressed at x 40 with the mouse at 100 goes to 70 when the mouse reaches 130.
void GuiGradientSwatchCtrl::onMouseDragged(const GuiInputEvent& event)
{
   GuiGradientCtrl* parent = gradient();
   if (!parent)
      return;
   // In 64 bits: a swatch, a drag or a factor at the integer limits must not wrap.
   const S64 x = S64(mDragStartBounds.point.x) + event.mousePoint.x - mDragStartMouse.x;
   const S64 f = parent->swatchFactor();
   // x + f is the stop's place in the gradient. With the default size the box runs from 7 to 133,
   // so x may be 0 to 126. A move beyond that is dropped, and the swatch stays at its last
   // accepted place.
   if (x + f < parent->rangeBoxMin().x || x + f > parent->rangeBoxMax().x)
      return;
   // The height is the one from the press, so a swatch slides only sideways.
   setPosition(Point2I(RectMath::clampToS32(x), mDragStartBounds.point.y));
   // The swatch may have passed a neighbour, and the list has to follow the order on screen.
   parent->sortColorRange();
}

void GuiGradientSwatchCtrl::onRightMouseDown(const GuiInputEvent&)
{
   if (GuiGradientCtrl* parent = gradient())
      parent->removeColorRange(this);
}

// --- the gradient ----------------------------------------------------------------------------------------

S32 GuiGradientCtrl::ColorRange::currentPos() const
{
   // A swatch that is being deleted may still be reachable here, hence the test of isDeleted
   // besides the one for null.
   GuiGradientSwatchCtrl* s = swatch;
   return s && !s->isDeleted() ? s->getPosition().x : pos;
}

ColorF GuiGradientCtrl::ColorRange::currentColor() const
{
   GuiGradientSwatchCtrl* s = swatch;
   return s && !s->isDeleted() ? s->color() : color;
}

GuiGradientCtrl::GuiGradientCtrl()
{
   mActive = true;
   mExtent.set(140, 30);
}

void GuiGradientCtrl::initPersistFields()
{
   // The fields write straight into the members. A new displayMode gets its swatches from onAdd
   // or, after an edit in the inspector, from inspectPostApply.
   REGISTER_FIELDS_ONCE(GuiGradientCtrl);
   beginFieldGroup("ColorPicker");
   registerField("baseColor", TypeColorF, Offset(mBaseColor, GuiGradientCtrl));
   registerField("pickColor", TypeColorF, Offset(mPickColor, GuiGradientCtrl));
   registerField("displayMode", TypeGuiGradientPickMode, Offset(mDisplayMode, GuiGradientCtrl));
   registerField("actionOnMove", TypeBool, Offset(mActionOnMove, GuiGradientCtrl));
   registerField("showReticle", TypeBool, Offset(mShowReticle, GuiGradientCtrl));
   registerField("swatchFactor", TypeS32, Offset(mSwatchFactor, GuiGradientCtrl));
   endFieldGroup("ColorPicker");
   Parent::initPersistFields();
}

// The mode is a plain integer, so callers have to expect null for a value that is neither of the
// two.
Vector<GuiGradientCtrl::ColorRange>* GuiGradientCtrl::currentRange()
{
   if (mDisplayMode == pHorizColorRange)
      return &mColorRange;
   if (mDisplayMode == pHorizAlphaRange)
      return &mAlphaRange;
   return nullptr;
}

const Vector<GuiGradientCtrl::ColorRange>* GuiGradientCtrl::currentRange() const
{
   // The cast is sound because the other overload changes nothing, and the result is const again.
   return const_cast<GuiGradientCtrl*>(this)->currentRange();
}

bool GuiGradientCtrl::onAdd()
{
   Parent::onAdd();
   // The box in the control's own coordinates, as every render stores it, so that the default stops
   // sit where the first frame draws them wherever the control is placed.
   // In 64 bits, held to the integer range: the extent or the factor may lie at the integer limits.
   const S64 f = mSwatchFactor;
   // Has to come before reInitSwatches, which takes the swatches' height from the box.
   setRangeBox(mExtent);
   const S64 left = mRangeBox[0].x, right = mRangeBox[1].x;
   mAlphaRange.clear();
   mColorRange.clear();
   ColorRange stop;
   // A stop's position is the left edge of its swatch, one factor left of its place in the
   // gradient. At 140 by 30 with factor 7 the alpha stops land at 0 and 126, which are the two
   // ends of the box.
   stop.pos = RectMath::clampToS32(left - f);
   stop.color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   mAlphaRange.push_back(stop);
   stop.pos = RectMath::clampToS32(right - f);
   stop.color = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   mAlphaRange.push_back(stop);
   stop.pos = RectMath::clampToS32(left - f);
   stop.color = ColorF(1.0f, 0.0f, 0.0f, 1.0f);
   mColorRange.push_back(stop);
   reInitSwatches(mDisplayMode);
   return true;
}

GuiGradientSwatchCtrl* GuiGradientCtrl::makeSwatch(const Point2I& at, const ColorF& color)
{
   GuiGradientSwatchCtrl* swatch = new GuiGradientSwatchCtrl();
   if (!swatch->registerWithSim())
   {
      // Registration failed, so the swatch is still ours to delete. The null result leaves the
      // stop with its stored position and colour.
      delete swatch;
      return nullptr;
   }
   addObject(swatch);
   swatch->setPosition(at);
   swatch->setSwatchColor(color);
   return swatch;
}

// Switches the swatches to the list of the given mode: the first pass removes those of both lists,
// the second makes new ones for a single list.
void GuiGradientCtrl::reInitSwatches(S32 mode)
{
   for (Vector<ColorRange>* range : {&mColorRange, &mAlphaRange})
      for (ColorRange& stop : *range)
      {
         GuiGradientSwatchCtrl* swatch = stop.swatch;
         if (!swatch)
            continue;
         // Saved before the deletion, or drags and colour changes made through the swatch would be
         // lost with it.
         stop.pos = swatch->getPosition().x;
         stop.color = swatch->color();
         // Cleared first, so that the stop no longer refers to the swatch while it is being
         // deleted.
         stop.swatch = nullptr;
         swatch->deleteObject();
      }
   // At the default size the box ends at 23, which puts the swatches at y 16: half over the
   // gradient, with their lower edge at 30, the bottom of the control.
   const S32 y = RectMath::clampToS32(S64(mRangeBox[1].y) - mSwatchFactor);
   Vector<ColorRange>* range =
       mode == pHorizColorRange ? &mColorRange : (mode == pHorizAlphaRange ? &mAlphaRange : nullptr);
   if (!range)
      return;
   for (ColorRange& stop : *range)
      stop.swatch = makeSwatch(Point2I(stop.pos, y), stop.color);
}

void GuiGradientCtrl::inspectPostApply()
{
   // The mode before the edit was stored by inspectPreApply; an edit of other fields leaves the
   // swatches alone.
   if (mDisplayMode != mLastDisplayMode)
      reInitSwatches(mDisplayMode);
   Parent::inspectPostApply();
}

void GuiGradientCtrl::addColorRange(const Point2I& point, const ColorF& color)
{
   const S64 f = mSwatchFactor;
   if (point.x + f < mRangeBox[0].x || point.x + f > mRangeBox[1].x)
      return;
   // Centres the swatch on the point: a click at x 60 stores 53, and drawing adds the factor back.
   const S32 x = RectMath::clampToS32(point.x - f);
   GuiGradientSwatchCtrl* swatch = makeSwatch(Point2I(x, RectMath::clampToS32(mRangeBox[1].y - f)), color);
   if (!swatch)
      return;
   Vector<ColorRange>* range = currentRange();
   if (!range)
      return;
   ColorRange stop;
   stop.swatch = swatch;
   stop.pos = x;
   stop.color = color;
   range->push_back(stop);
   // The stop was appended at the end, so it still has to move to its place.
   sortColorRange();
}

void GuiGradientCtrl::removeColorRange(GuiGradientSwatchCtrl* swatch)
{
   // The last stop stays, so a list that has stops cannot be emptied here. A swatch that is not in
   // the current list is ignored.
   Vector<ColorRange>* range = currentRange();
   if (!range || range->size() <= 1)
      return;
   for (U32 i = 0; i < range->size(); i++)
      if ((*range)[i].swatch.get() == swatch)
      {
         range->erase(i);
         // This call comes from the swatch's own right-click handler, so the deletion is queued;
         // deleting at once would free the object whose method is still running.
         Sim::queueDeleteOf(swatch);
         return;
      }
}

void GuiGradientCtrl::sortColorRange()
{
   Vector<ColorRange>* range = currentRange();
   if (!range)
      return;
   // Compares live positions. The sort is stable, so stops at the same x keep their order until
   // one has really passed the other.
   std::stable_sort(range->begin(), range->end(),
                    [](const ColorRange& a, const ColorRange& b) { return a.currentPos() < b.currentPos(); });
}

S32 GuiGradientCtrl::getColorCount() const
{
   return mDisplayMode == pHorizColorRange ? S32(mColorRange.size()) : 0;
}

// The index follows the sorted order, so dragging a stop past another changes which index reaches
// it.
ColorF GuiGradientCtrl::getColor(S32 index) const
{
   if (mDisplayMode != pHorizColorRange || index < 0 || index >= S32(mColorRange.size()))
      return ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   return mColorRange[index].currentColor();
}

// --- mouse -----------------------------------------------------------------------------------------------

void GuiGradientCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
      return;
   SimObjectHold hold(this);
   lockMouse();
   if (mProfile && mProfile->mCanKeyFocus)
      setFirstResponder();
   // May run script that deletes the control, which is why the hold is taken above and isDeleted
   // is asked next.
   onAction();
   if (isDeleted())
      return;
   // The new stop takes the colour on screen; without a pixel to read it starts black.
   ColorI pixel(0, 0, 0, 255);
   GuiColorPickerCtrl::readScreenPixel(this, event.mousePoint, pixel);
   // The bytes are scaled to 0..1, so 51 becomes 0.2; alpha is 1 whatever the pixel held.
   addColorRange(toLocalPoint(event.mousePoint),
                 ColorF(pixel.red / 255.0f, pixel.green / 255.0f, pixel.blue / 255.0f, 1.0f));
   mMouseHeld = true;
}

void GuiGradientCtrl::onMouseUp(const GuiInputEvent&)
{
   if (mActive)
      mMouseHeld = false;
   // Outside the test of mActive, so a control switched off during a press still gives the mouse
   // back.
   unlockMouse();
}

void GuiGradientCtrl::onMouseEnter(const GuiInputEvent&)
{
   mHovered = true;
}

void GuiGradientCtrl::onMouseLeave(const GuiInputEvent&)
{
   mHovered = false;
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiGradientCtrl::setRangeBox(const Point2I& extent)
{
   const S64 f = mSwatchFactor;
   // The box leaves one factor free at the left, right and bottom but none at the top: 140 by 30
   // with factor 7 gives (7, 0) to (133, 23).
   mRangeBox[0] = Point2I(mSwatchFactor, 0);
   mRangeBox[1] = Point2I(RectMath::clampToS32(extent.x - f), RectMath::clampToS32(extent.y - f));
}

// Draws the border, then a flat piece up to the first stop, a blend between each pair of
// neighbours and a flat piece after the last. It expects the list to be sorted.
void GuiGradientCtrl::drawGradient(const RectI& bounds, const RectI& updateRect,
                                   const Vector<ColorRange>& range)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // In 64 bits: the corner sums of a control at the integer limits are beyond them.
   const S64 f = mSwatchFactor;
   const S64 l = S64(bounds.point.x) + f, t = bounds.point.y;
   const S64 r = S64(bounds.point.x) + bounds.extent.x - f, b = S64(bounds.point.y) + bounds.extent.y - f;
   if (mProfile && mProfile->mBorder != 0)
      device->drawUtilOnDemand()->drawRectOutline(
          RectMath::withinReach(l, t, r - l + 1, b - t + 1, updateRect, kDrawReach), mProfile->mBorderColor);
   // The box in the control's own coordinates, as a new control sets it.
   setRangeBox(bounds.extent);
   const U32 n = range.size();
   if (n == 0)
      return;
   // Only the part near the update rectangle is drawn, with the colours its cut edges have.
   const auto box = [&](S64 left, S64 right, const ColorF& a, const ColorF& c)
   {
      // A piece without width, as between two stops at the same x, leaves at the next test, before
      // the division by span.
      const RectI shown = RectMath::withinReach(left, t, right - left, b - t, updateRect, kDrawReach);
      if (shown.extent.x <= 0 || shown.extent.y <= 0)
         return;
      const F64 span = F64(right - left);
      const auto at = [&](S64 x)
      {
         // The share of the way from left to right. If a piece from 0 to 4000000 is cut at
         // 1000000, k is 0.25 there, so the cut does not shift the blend.
         const F32 k = F32((F64(x) - F64(left)) / span);
         return ColorF(a.red + (c.red - a.red) * k, a.green + (c.green - a.green) * k,
                       a.blue + (c.blue - a.blue) * k, a.alpha + (c.alpha - a.alpha) * k);
      };
      const ColorF from = at(shown.point.x), to = at(S64(shown.point.x) + shown.extent.x);
      guiDrawBlendBox(shown, from, to, to, from);
   };
   if (n == 1)
   {
      const ColorF c = range[0].currentColor();
      box(l, r, c, c);
      return;
   }
   const ColorF first = range[0].currentColor();
   // When the first stop is at 0 and the last at the right end, as with the default alpha stops,
   // the two flat pieces have no width and the blends fill the box.
   box(l, l + range[0].currentPos(), first, first);
   for (U32 i = 0; i + 1 < n; i++)
      box(l + range[i].currentPos(), l + range[i + 1].currentPos(), range[i].currentColor(),
          range[i + 1].currentColor());
   const ColorF last = range[n - 1].currentColor();
   box(l + range[n - 1].currentPos(), r, last, last);
}

void GuiGradientCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   if (const Vector<ColorRange>* range = currentRange())
   {
      // Drawing walks a copy, so a change to the member list meanwhile cannot invalidate it.
      const Vector<ColorRange> copy = *range;
      drawGradient(RectI(offset, mExtent), updateRect, copy);
   }
   // The swatches are drawn after the gradient so that they lie on top of it.
   renderChildren(offset, updateRect);
}

// clang-format off
DefineSimMethod(GuiGradientCtrl, getColorCount, S32, (), , 2, 2,
   "The number of colour stops; 0 unless the display mode is HorizColor.")
{
   return object->getColorCount();
}

DefineSimMethod(GuiGradientCtrl, getColor, const char*, (S32 idx), , 3, 3,
   "The colour of a colour stop as \"r g b a\", counted from 0 in gradient order; \"1 1 1 1\" for an "
   "index outside the stops or a display mode other than HorizColor.")
{
   // The buffer is shared by all calls, so the text holds only until the next one. Pure red reads
   // "1.000000 0.000000 0.000000 1.000000".
   static char buffer[256];
   const ColorF color = object->getColor(idx);
   std::snprintf(buffer, sizeof(buffer), "%f %f %f %f", F64(color.red), F64(color.green), F64(color.blue),
                 F64(color.alpha));
   return buffer;
}
// clang-format on
