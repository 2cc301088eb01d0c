/*
 * Divides a container between two docked panels with a draggable bar between them, all placed from
 * one split point. Waking supplies missing panels and requests a layout; the layout limits the
 * split point, cuts the client area into first panel, bar and second panel, and docks the panels
 * into their shares. A drag moves only the split point, which drawing shows as a bar under the
 * pointer; releasing the button stores the fixed size and requests the layout that moves the
 * panels. When the second panel is the fixed one, resizing carries the split point along with the
 * far edge.
 */
#include "gui/containers/guiSplitContainer.h"

#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/containers/guiCursorShape.h"
#include "gui/containers/guiPanel.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "math/mRect.h"
#include "math/mathTypes.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(GuiSplitContainer, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers",
                         "A container that splits its area between two child controls.\n"
                         "The split ratio can be dynamically adjusted with a handle control between the two "
                         "children.\nSplitting can be either horizontal or vertical.");
DefineSimCreateExport(GuiSplitContainer);
SIM_REF_TYPE(GuiSplitContainer);

ConsoleDocClass(
    GuiSplitContainer,
    "@brief A container that splits its area between two child controls.\n\n"
    "The user drags the bar between the two panels to move the split. #orientation puts the "
    "panels side by side (Vertical) or one above the other (Horizontal); #fixedPanel keeps one of "
    "them at #fixedSize while the container is resized.\n\n"
    "@note The children placed inside GuiSplitContainers must be GuiContainers.");

namespace
{
const EngineEnumTable::Value kOrientationValues[] = {
    {splitVertical, "Vertical", "Divide vertically placing one child left and one child right."},
    {splitHorizontal, "Horizontal", "Divide horizontally placing one child on top and one child below."},
};
// The leading number is the entry count and is kept by hand, so a new orientation needs both a row
// above and a higher count here.
const EngineEnumTable kOrientationTable = {2, kOrientationValues};
// "Keep " is the documentation text as the type has always carried it.
const EngineEnumTable::Value kFixedPanelValues[] = {
    {splitFixedNone, "None", "Allow both childs to resize (default)."},
    {splitFixedFirst, "FirstPanel", "Keep "},
    {splitFixedSecond, "SecondPanel", ""},
};
const EngineEnumTable kFixedPanelTable = {3, kFixedPanelValues};

// The type object is a local static, built on the first call. That matters because the console
// type objects further down call this function while the program's static objects are still being
// initialised.
const EngineTypeInfo* engineTypeGuiSplitOrientation()
{
   static EngineZeroedTypeInfo type(
       "GuiSplitOrientation", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "Axis along which to divide the container's space.\n\n@ingroup GuiContainers", EngineTypeInstantiable,
       nullptr, &kOrientationTable);
   return &type;
}
const EngineTypeInfo* engineTypeGuiSplitFixedPanel()
{
   static EngineZeroedTypeInfo type(
       "GuiSplitFixedPanel", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "Which side of the splitter to keep at a fixed size (if any).\n\n@ingroup GuiContainers",
       EngineTypeInstantiable, nullptr, &kFixedPanelTable);
   return &type;
}

/// At most 'high', then at least 'low': the lower bound wins when they cross. In 64 bits and held
/// to the integer range: the bounds are sums of extents, which may lie at the integer limits.
S32 limit(S64 value, S64 low, S64 high)
{
   // With value 50, low 80 and high 60, the minimum gives 50 and the maximum then gives 80.
   // Swapping the two steps would let the upper bound win instead.
   return RectMath::clampToS32(std::max(std::min(value, high), low));
}

using RectMath::clampToS32;
} // namespace

// These ids are passed by value when the fields are registered, so they must have left their -1
// placeholder before initPersistFields runs.
S32 TypeGuiSplitOrientation = -1;
S32 TypeGuiSplitFixedPanel = -1;
namespace
{
EnumConsoleType<S32> sOrientationType(&TypeGuiSplitOrientation, "TypeGuiSplitOrientation",
                                      engineTypeGuiSplitOrientation());
EnumConsoleType<S32> sFixedPanelType(&TypeGuiSplitFixedPanel, "TypeGuiSplitFixedPanel",
                                     engineTypeGuiSplitFixedPanel());
} // namespace

GuiSplitContainer::GuiSplitContainer()
{
   mMinExtent.set(64, 64);
   setExtent(Point2I(200, 200));
   setDockMode(dockNone);
   mValidDockingMask = dockClient;
}

void GuiSplitContainer::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiSplitContainer);
   beginFieldGroup("Splitter", "Options to configure split panels contained by this control");
   registerField(
       "orientation", TypeGuiSplitOrientation, Offset(mOrientation, GuiSplitContainer),
       "Whether to split between top and bottom (horizontal) or between left and right (vertical).");
   registerField("splitterSize", TypeS32, Offset(mSplitterSize, GuiSplitContainer),
                 "Width of the splitter bar between the two sides.  Default is 2.");
   registerField("splitPoint", TypePoint2I, Offset(mSplitPoint, GuiSplitContainer),
                 "Point on control through which the splitter goes.\n\nChanged relatively if size of control "
                 "changes.");
   registerField("fixedPanel", TypeGuiSplitFixedPanel, Offset(mFixedPanel, GuiSplitContainer),
                 "Which (if any) side of the splitter to keep at a fixed size.");
   registerField("fixedSize", TypeS32, Offset(mFixedSize, GuiSplitContainer),
                 "Width of the fixed panel specified by #fixedPanel (if any).");
   endFieldGroup("Splitter");
   Parent::initPersistFields();
}

// Returns null both for an index past the last child and for a child that is not a GuiContainer,
// so callers test the result before using it. The bounds test has to come before at().
GuiContainer* GuiSplitContainer::panel(U32 index) const
{
   return index < size() ? dynamic_cast<GuiContainer*>(at(index)) : nullptr;
}

// --- the split point -------------------------------------------------------------------------------------

void GuiSplitContainer::constrainSplitPoint(Point2I p, GuiContainer* first, GuiContainer* second,
                                            const RectI& client)
{
   // With either panel missing there are no minimum sizes to respect, and the split point stays as
   // it was.
   if (!first || !second)
      return;
   const S64 w = mExtent.x, h = mExtent.y;
   if (mOrientation == splitHorizontal)
   {
      // Half the bar's thickness, taken from the rectangle of the last layout. A changed splitter
      // size therefore enters these limits only after one layout has rebuilt mSplitRect.
      const S64 half = S64(F32(mSplitRect.extent.y) * 0.5f);
      // A hidden fixed panel gives up its space: the split goes to that panel's edge, half a bar
      // inward, so the bar still fits and the other panel takes the rest. The requested position
      // is ignored in these two cases.
      if (mFixedPanel == splitFixedSecond && !second->isVisible())
         p = Point2I(mSplitPoint.x, clampToS32(h - half));
      else if (mFixedPanel == splitFixedFirst && !first->isVisible())
         p = Point2I(mSplitPoint.x, clampToS32(half));
      else
         p = Point2I(mSplitPoint.x,
                     limit(p.y, first->getMinExtent().y + half, h - second->getMinExtent().y - half));
   }
   else
   {
      // Same scheme along x. In a container 200 wide with panel minimums of 64 and a bar of 4,
      // half is 2 and the split may lie from 66 to 134, so a pointer at 180 gives 134.
      const S64 half = S64(F32(mSplitRect.extent.x) * 0.5f);
      if (mFixedPanel == splitFixedSecond && !second->isVisible())
         p = Point2I(clampToS32(w - half), mSplitPoint.y);
      else if (mFixedPanel == splitFixedFirst && !first->isVisible())
         p = Point2I(clampToS32(half), mSplitPoint.y);
      else
         p = Point2I(limit(p.x, first->getMinExtent().x + half, w - second->getMinExtent().x - half),
                     mSplitPoint.y);
   }
   // The client area has the last word over the panel minimums. If the container is only 100 wide
   // in the example above, the bounds cross at 66 and 34, the lower one wins, and 66 passes here
   // because it is inside the client area. The first panel keeps its 64 and the second is left
   // with 32.
   p.x = limit(p.x, client.point.x, S64(client.point.x) + client.extent.x);
   p.y = limit(p.y, client.point.y, S64(client.point.y) + client.extent.y);
   mSplitPoint = p;
}

// --- layout ----------------------------------------------------------------------------------------------

bool GuiSplitContainer::relayoutChildren(RectI& clientRect)
{
   // The result is false on every path, including a completed layout.
   if (size() < 2)
      return false;
   GuiContainer* first = panel(0);
   GuiContainer* second = panel(1);
   constrainSplitPoint(currentSplitPoint(), first, second, clientRect);
   // Read again after the constraint, which may have moved mSplitPoint; the rectangles must be cut
   // from the limited value.
   const Point2I sp = currentSplitPoint();
   // The rectangles in 64 bits, held to the integer range.
   const S64 s = mSplitterSize;
   const S64 cx = clientRect.point.x, cy = clientRect.point.y, cw = clientRect.extent.x,
             ch = clientRect.extent.y;
   const auto rect = [](S64 x, S64 y, S64 width, S64 height)
   { return RectI(clampToS32(x), clampToS32(y), clampToS32(width), clampToS32(height)); };
   RectI firstRect, secondRect;
   if (mOrientation == splitHorizontal)
   {
      // The splitter size counts on each side of the split point, so the bar is twice as thick.
      // With a client area 200 high starting at 0, a split at 100 and a size of 2, the first panel
      // covers 0 to 98, the bar 98 to 102 and the second panel 102 to 200.
      firstRect = rect(cx, cy, cw, sp.y - s);
      mSplitRect = rect(cx, sp.y - s, cw, 2 * s);
      secondRect = rect(cx, sp.y + s, cw, ch - sp.y - s);
   }
   else
   {
      firstRect = rect(cx, cy, sp.x - s, ch);
      mSplitRect = rect(sp.x - s, cy, 2 * s, ch);
      secondRect = rect(sp.x + s, cy, cw - sp.x - s, ch);
   }
   // Docking a panel can run other code that deletes this container. The hold is taken first so
   // that isDeleted() can still be asked after the call.
   SimObjectHold hold(this);
   // A hidden fixed panel is not docked, so the collapsed rectangle computed for it does not
   // overwrite its size.
   if (first && !(mFixedPanel == splitFixedFirst && !first->isVisible()))
      dockChild(first, U32(first->docking()), firstRect);
   if (isDeleted())
      return false;
   // Fetched anew because docking the first panel may have changed the list of children, leaving
   // the earlier pointer stale.
   second = panel(1);
   if (second && !(mFixedPanel == splitFixedSecond && !second->isVisible()))
      dockChild(second, U32(second->docking()), secondRect);
   return false;
}

// Adds the minimums along the split axis together with the full bar, and takes the larger one
// across it. Two panels of 64 by 64 side by side with a splitter size of 2 need 132 by 64. Hidden
// panels count too; the parent class answers while a panel is missing.
Point2I GuiSplitContainer::getMinExtent() const
{
   GuiContainer* first = panel(0);
   GuiContainer* second = panel(1);
   if (!first || !second)
      return Parent::getMinExtent();
   const Point2I m1 = first->getMinExtent(), m2 = second->getMinExtent();
   if (mOrientation == splitHorizontal)
      return Point2I(std::max(m1.x, m2.x), clampToS32(S64(m1.y) + m2.y + 2 * S64(mSplitterSize)));
   return Point2I(clampToS32(S64(m1.x) + m2.x + 2 * S64(mSplitterSize)), std::max(m1.y, m2.y));
}

bool GuiSplitContainer::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // Saved before the parent call, which changes mExtent; the difference is needed below.
   const Point2I before = mExtent;
   if (!Parent::resize(newPosition, newExtent) || isDeleted() || size() < 2)
      return false;
   // Moving the split by the growth keeps the second panel's size: from width 200 to 260, a split
   // at 150 goes to 210 and 50 remain beyond it. In the other modes the split point is left alone
   // here.
   if (mFixedPanel == splitFixedSecond)
   {
      if (mOrientation == splitHorizontal)
         mSplitPoint.y = clampToS32(S64(mSplitPoint.y) + mExtent.y - before.y);
      else
         mSplitPoint.x = clampToS32(S64(mSplitPoint.x) + mExtent.x - before.x);
   }
   return true;
}

void GuiSplitContainer::onParentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   Parent::onParentResized(oldParentRect, newParentRect);
}

// --- lifecycle -------------------------------------------------------------------------------------------

void GuiSplitContainer::preparePanel(U32 index, const char* internalName)
{
   // Creates a panel only when the index is the next free slot, so index 0 must be prepared before
   // index 1. If the first could not be made, the call for the second finds neither a free slot
   // nor a child and does nothing.
   if (size() == index)
   {
      GuiPanel* made = new GuiPanel();
      if (!made->registerWithSim())
      {
         // The panel has not been added to the container yet, so it must be freed here.
         delete made;
         return;
      }
      made->assignInternalName(internalName);
      made->setDockMode(dockClient);
      addObject(made);
      return;
   }
   // Existing children are renamed and set to client docking on each wake; a child that is not a
   // GuiContainer is left untouched.
   if (GuiContainer* existing = panel(index))
   {
      existing->assignInternalName(internalName);
      existing->setDockMode(dockClient);
   }
}

bool GuiSplitContainer::onWake()
{
   if (!Parent::onWake())
      return false;
   SimObjectHold hold(this);
   preparePanel(0, "Panel1");
   // Adding a panel may lead to this container's deletion, so each step is followed by this test
   // before members are used again.
   if (isDeleted())
      return false;
   preparePanel(1, "Panel2");
   if (isDeleted())
      return false;
   GuiContainer* first = panel(0);
   GuiContainer* second = panel(1);
   // Zero means that no fixed size has been chosen. A value set through the field or stored by an
   // earlier drag is not replaced.
   if (mFixedSize == 0 && first && second)
   {
      const bool horizontal = mOrientation == splitHorizontal;
      if (mFixedPanel == splitFixedFirst)
      {
         mFixedSize = horizontal ? first->getExtent().y : first->getExtent().x;
         // Both coordinates get the size, since only the one along the split axis matters.
         mSplitPoint.set(mFixedSize, mFixedSize);
      }
      else if (mFixedPanel == splitFixedSecond)
      {
         mFixedSize = clampToS32(horizontal ? S64(mExtent.y) - second->getExtent().y
                                            : S64(mExtent.x) - second->getExtent().x);
         mSplitPoint.set(clampToS32(S64(mExtent.x) - mFixedSize), clampToS32(S64(mExtent.y) - mFixedSize));
      }
   }
   mPendingLayout |= relayoutSelf;
   return true;
}

// --- dragging --------------------------------------------------------------------------------------------

void GuiSplitContainer::onMouseDown(const GuiInputEvent& event)
{
   GuiContainer* first = panel(0);
   GuiContainer* second = panel(1);
   if (!first || !second)
      return;
   // The lock keeps drag and release events coming here when the pointer leaves the container. The
   // split jumps to the pointer at the press itself, within its limits.
   lockMouse();
   mDragging = true;
   constrainSplitPoint(toLocalPoint(event.mousePoint), first, second, clientArea());
}

void GuiSplitContainer::onMouseDragged(const GuiInputEvent& event)
{
   GuiContainer* first = panel(0);
   GuiContainer* second = panel(1);
   if (!mDragging || !first || !second)
      return;
   constrainSplitPoint(toLocalPoint(event.mousePoint), first, second, clientArea());
}

void GuiSplitContainer::onMouseUp(const GuiInputEvent&)
{
   if (mDragging)
   {
      const bool horizontal = mOrientation == splitHorizontal;
      // The first panel's size is the split coordinate itself; otherwise the distance to the far
      // edge is stored, even when no panel is fixed. At width 200 with the split at 150, that is
      // 150 or 50.
      if (mFixedPanel == splitFixedFirst)
         mFixedSize = horizontal ? mSplitPoint.y : mSplitPoint.x;
      else
         mFixedSize =
             clampToS32(horizontal ? S64(mExtent.y) - mSplitPoint.y : S64(mExtent.x) - mSplitPoint.x);
      mPendingLayout |= relayoutSelf;
   }
   mDragging = false;
   unlockMouse();
}

void GuiSplitContainer::restoreCursor(GuiCursor*&, bool&, const GuiInputEvent& lastEvent)
{
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   const S32 shape = mOrientation == splitHorizontal ? 4 : mOrientation == splitVertical ? 3 : 0;
   // The drag test is needed because mSplitRect stays at its last layout position while the
   // pointer moves away from it.
   if (mSplitRect.pointInRect(toLocalPoint(lastEvent.mousePoint)) || mDragging)
      GuiCursorShape::show(root, shape);
   else
      GuiCursorShape::show(root, -1);
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiSplitContainer::onRender(const Point2I& offset, const RectI& updateRect)
{
   // The parent draws first, so the bar lies on top of what it drew.
   Parent::onRender(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!draw || !mProfile)
      return;
   if (mDragging && mSplitRect.extent.x > 0 && mSplitRect.extent.y > 0)
   {
      // The bar follows the pointer while the panels stay where they are until the release.
      const Point2I splitGlobal = toGlobalPoint(mSplitPoint);
      const Point2I rectGlobal = toGlobalPoint(mSplitRect.point);
      // Thickness and length come from the last layout. The position is mixed below: across the
      // bar it follows the split point, along it the laid out rectangle.
      RectI bar(splitGlobal, mSplitRect.extent);
      if (mOrientation == splitHorizontal)
         bar.point = Point2I(rectGlobal.x, clampToS32(S64(splitGlobal.y) - mSplitterSize));
      else
         bar.point = Point2I(clampToS32(S64(splitGlobal.x) - mSplitterSize), rectGlobal.y);
      RectI client = clientArea();
      client.point = toGlobalPoint(client.point);
      // The moving bar is clipped to the client area, and the previous clip rectangle is put back
      // so that later drawing is unaffected.
      const RectI saved = device->currentClipRect();
      device->applyClipRect(client);
      draw->drawFilledRect(RectMath::withinReach(bar.point.x, bar.point.y, bar.extent.x, bar.extent.y,
                                                 updateRect, RectMath::DrawReach),
                           mProfile->mFillColorHL);
      device->applyClipRect(saved);
   }
   else
      draw->drawFilledRect(RectMath::withinReach(S64(mSplitRect.point.x) + offset.x,
                                                 S64(mSplitRect.point.y) + offset.y, mSplitRect.extent.x,
                                                 mSplitRect.extent.y, updateRect, RectMath::DrawReach),
                           mProfile->mFillColor);
}
