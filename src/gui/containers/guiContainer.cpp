/*
 * Turns the docking value of each child into bounds by passing one shrinking rectangle along the
 * children. relayoutChildren() walks them in order and dockChild() cuts a band off the rectangle
 * it gets by reference, so an earlier child gets the longer edge. Changes set bits in
 * mPendingLayout, which onPreRender() works off, handing a request for the parent upwards. As
 * resizing a child can run code that deletes the container, the walk holds the object and asks
 * isDeleted() on each turn.
 */
#include "gui/containers/guiContainer.h"

#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(GuiContainer, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers", "");
DefineSimCreateExport(GuiContainer);
SIM_REF_TYPE(GuiContainer);

namespace
{
const EngineEnumTable::Value kDockingValues[] = {
    {dockNone, "None", ""},     {dockClient, "Client", ""}, {dockTop, "Top", ""},
    {dockBottom, "Bottom", ""}, {dockLeft, "Left", ""},     {dockRight, "Right", ""},
};
// The 6 is the number of rows in kDockingValues. Their bits add up to 63, the default of
// mValidDockingMask, which leaves out dockInvalid.
const EngineEnumTable kDockingTable = {6, kDockingValues};

const EngineTypeInfo* engineTypeGuiDockingType()
{
   static EngineZeroedTypeInfo type("GuiDockingType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "\n\n@ingroup GuiContainers", EngineTypeInstantiable, nullptr,
                                    &kDockingTable);
   return &type;
}
} // namespace

S32 TypeGuiDockingType = -1;
namespace
{
EnumConsoleType<S32> sDockingType(&TypeGuiDockingType, "TypeGuiDockingType", engineTypeGuiDockingType());
}

GuiContainer::GuiContainer()
{
   mIsContainer = true;
}

bool GuiContainer::setDockingField(void* object, void*, const char*, const char*)
{
   // The parent lays its children out again; the value is then stored as the type reads it.
   static_cast<GuiContainer*>(object)->mPendingLayout |= relayoutParent;
   return true;
}

void GuiContainer::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiContainer);
   beginFieldGroup("Layout");
   // Only docking has a setter that asks for a layout; margin, padding and anchors are plain
   // writes that count from the next layout on.
   registerFieldWithAccessors("docking", TypeGuiDockingType, Offset(mDocking, GuiContainer), setDockingField,
                              defaultFieldGetFn);
   registerField("margin", TypeRectSpacingI, Offset(mMargin, GuiContainer));
   registerField("padding", TypeRectSpacingI, Offset(mPadding, GuiContainer));
   registerField("anchorTop", TypeBool, Offset(mAnchorTop, GuiContainer));
   registerField("anchorBottom", TypeBool, Offset(mAnchorBottom, GuiContainer));
   registerField("anchorLeft", TypeBool, Offset(mAnchorLeft, GuiContainer));
   registerField("anchorRight", TypeBool, Offset(mAnchorRight, GuiContainer));
   endFieldGroup("Layout");
   Parent::initPersistFields();
}

void GuiContainer::consoleInit()
{
   Con::writeIntVariable("$DOCKING_NONE", dockNone);
   Con::writeIntVariable("$DOCKING_CLIENT", dockClient);
   Con::writeIntVariable("$DOCKING_TOP", dockTop);
   Con::writeIntVariable("$DOCKING_BOTTOM", dockBottom);
   Con::writeIntVariable("$DOCKING_LEFT", dockLeft);
   Con::writeIntVariable("$DOCKING_RIGHT", dockRight);
}

// --- what flags a relayout -------------------------------------------------------------------------------

bool GuiContainer::moveChildBefore(SimObject* object, SimObject* target)
{
   if (!Parent::moveChildBefore(object, target))
      return false;
   // Bands are cut in child order, so a moved child can end up with a different rectangle.
   mPendingLayout |= relayoutSelf;
   return true;
}

void GuiContainer::addObject(SimObject* object)
{
   Parent::addObject(object);
   // Setting the bit again changes nothing, so many changes between two pre-render passes cost one
   // layout.
   mPendingLayout |= relayoutSelf;
}

void GuiContainer::dropObject(SimObject* object)
{
   Parent::dropObject(object);
   mPendingLayout |= relayoutSelf;
}

void GuiContainer::onChildAdded(GuiControl* child)
{
   Parent::onChildAdded(child);
   mPendingLayout |= relayoutSelf;
}

void GuiContainer::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   mPendingLayout |= relayoutSelf;
}

void GuiContainer::onChildResized(GuiControl* child)
{
   Parent::onChildResized(child);
   mPendingLayout |= relayoutSelf;
}

// Stores the value itself, where setDockingField() leaves that to the field system. The bit is set
// on this container and reaches the parent through onPreRender().
void GuiContainer::setDockMode(S32 type)
{
   mDocking = type;
   mPendingLayout |= relayoutParent;
}

// --- layout ----------------------------------------------------------------------------------------------

RectI GuiContainer::clientArea()
{
   // An extent of 200 by 100 with a padding of 10 on each side gives (10, 10, 180, 80). Padding
   // that uses up the extent gives a size of zero or less, which dockChild() refuses.
   return RectI(mPadding.left, mPadding.top, mExtent.x - mPadding.left - mPadding.right,
                mExtent.y - mPadding.top - mPadding.bottom);
}

// Uses up clientRect as it goes. From 400 by 300 without margins, a 50 high top child leaves (0,
// 50, 400, 250), and a 100 wide left child after it gets a height of 250 and leaves (100, 50, 300,
// 250).
bool GuiContainer::relayoutChildren(RectI& clientRect)
{
   SimObjectHold hold(this);
   GuiContainer* clientChild = nullptr;
   for (U32 i = 0; i < size() && !isDeleted(); i++)
   {
      GuiContainer* child = dynamic_cast<GuiContainer*>(at(i));
      if (!child || !child->isVisible())
         continue;
      if (child->mDocking & dockClient)
      {
         // Held back until the edges have taken their bands, wherever it stands in the order.
         // Further client children are passed over and keep their bounds.
         if (!clientChild)
            clientChild = child;
         continue;
      }
      dockChild(child, U32(child->mDocking), clientRect);
   }
   if (clientChild && !isDeleted())
      dockChild(clientChild, dockClient, clientRect);
   return true;
}

// Returns false and leaves the child as it is when the kind is not in the mask or the rectangle is
// used up. The switch compares whole values, so a combination of bits can pass the mask and still
// match no case.
bool GuiContainer::dockChild(GuiControl* child, U32 type, RectI& clientRect)
{
   if (!child || !(type & mValidDockingMask) || clientRect.extent.x <= 0 || clientRect.extent.y <= 0)
      return false;
   GuiContainer* container = dynamic_cast<GuiContainer*>(child);
   const RectSpacingI margin = container ? container->mMargin : RectSpacingI();
   const S32 x = clientRect.point.x, y = clientRect.point.y, w = clientRect.extent.x, h = clientRect.extent.y;
   const S32 cw = child->getExtent().x, ch = child->getExtent().y;
   const S32 ml = margin.left, mt = margin.top, mb = margin.bottom, mr = margin.right;
   switch (type)
   {
   case dockNone:
      // Takes no space from the rectangle; the container is only asked to lay out its own
      // children.
      if (container)
         container->mPendingLayout |= relayoutSelf;
      break;
   case dockClient:
      child->resize(Point2I(x + ml, y + mt), Point2I(w - ml - mr, h - mt - mb));
      // Emptied so that a later call with this rectangle returns false.
      clientRect = RectI(0, 0, 0, 0);
      break;
   case dockTop:
   {
      // The band includes the margins and is capped by what is left: a height of 40 with margins
      // of 5 needs 50, but with 30 left the band is 30 and the child gets 20.
      const S32 band = std::min(ch + mt + mb, h);
      child->resize(Point2I(x + ml, y + mt), Point2I(w - ml - mr, band - mt - mb));
      clientRect.point.y += band;
      clientRect.extent.y -= band;
      break;
   }
   case dockBottom:
   {
      const S32 band = std::min(ch + mt + mb, h);
      // Measured from the far edge: in a rectangle 300 high from y 0, a band of 50 starts at 250.
      // The origin stays, so only the extent shrinks.
      child->resize(Point2I(x + ml, y + (h - band) + mt), Point2I(w - ml - mr, band - mt - mb));
      clientRect.extent.y -= band;
      break;
   }
   case dockLeft:
   {
      const S32 band = std::min(cw + ml + mr, w);
      child->resize(Point2I(x + ml, y + mt), Point2I(band - ml - mr, h - mt - mb));
      clientRect.point.x += band;
      clientRect.extent.x -= band;
      break;
   }
   case dockRight:
   {
      const S32 band = std::min(cw + ml + mr, w);
      child->resize(Point2I(x + (w - band) + ml, y + mt), Point2I(band - ml - mr, h - mt - mb));
      clientRect.extent.x -= band;
      break;
   }
   default:
      break;
   }
   return true;
}

bool GuiContainer::anchorChild(GuiControl* child, const Point2I& parentDelta)
{
   GuiContainer* container = dynamic_cast<GuiContainer*>(child);
   if (!container || (container->mDocking & (dockClient | dockTop | dockBottom | dockLeft | dockRight)) ||
       !(container->mDocking & dockInvalid))
      return false;
   if (parentDelta == Point2I(0, 0))
      return false;
   const F32 dx = F32(parentDelta.x), dy = F32(parentDelta.y);
   // Each edge either stays or follows the parent. If the parent grows 100 wider, left alone keeps
   // the bounds, right alone moves them by 100, and both together widen them by 100.
   const F32 dTop = mAnchorTop ? 0.0f : dy;
   const F32 dBottom = mAnchorBottom ? dy : 0.0f;
   const F32 dLeft = mAnchorLeft ? 0.0f : dx;
   const F32 dRight = mAnchorRight ? dx : 0.0f;
   const RectI old = child->getBounds();
   const RectI moved(S32(F32(old.point.x) + dLeft), S32(F32(old.point.y) + dTop),
                     S32(F32(old.extent.x) + (dRight - dLeft)), S32(F32(old.extent.y) + (dBottom - dTop)));
   const Point2I minExtent = child->getMinExtent();
   if (moved.extent.x < minExtent.x || moved.extent.y < minExtent.y || moved == old)
      return false;
   child->resize(moved.point, moved.extent);
   return true;
}

bool GuiContainer::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   if (isDeleted())
      return true;
   RectI client = clientArea();
   relayoutChildren(client);
   // A docked container shares the parent's rectangle with its siblings, so its new size can move
   // them. dockNone and dockInvalid take nothing from that rectangle.
   if (getParent() && mDocking != dockNone && mDocking != dockInvalid)
      mPendingLayout |= relayoutParent;
   return true;
}

void GuiContainer::onParentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   if ((mDocking & dockNone) || (mDocking & dockInvalid))
   {
      Parent::onParentResized(oldParentRect, newParentRect);
      return;
   }
   const RectI oldBounds = getBounds();
   anchorChild(this, newParentRect.extent - oldParentRect.extent);
   const RectI newBounds = getBounds();
   SimObjectHold hold(this);
   for (U32 i = 0; i < size() && !isDeleted(); i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         child->onParentResized(oldBounds, newBounds);
}

void GuiContainer::onPreRender()
{
   if (mPendingLayout == 0)
      return;
   RectI client = clientArea();
   if (mPendingLayout & relayoutSelf)
      relayoutChildren(client);
   if (isDeleted())
      return;
   // Handed on as relayoutSelf, because it is the parent that has to place its children again.
   if (GuiContainer* parent = dynamic_cast<GuiContainer*>(getParent()))
      if (mPendingLayout & relayoutParent)
         parent->mPendingLayout |= relayoutSelf;
   // Cleared after the layout, because docking the children can set relayoutSelf again through
   // onChildResized(), and a bit left over would repeat the layout on the next pass.
   mPendingLayout = 0;
   Parent::onPreRender();
}
