/*
 * Lays visible children end to end along one axis and can then size the control to the run they
 * form. Adding, dropping, reordering, resizing and waking all lead to updateStack, which picks a
 * direction and hands over to stackVertical or stackHorizontal. Both of these resize the children
 * and perhaps the stack itself, and so cause the very events that trigger a restack. The frozen
 * flag, held for the length of a run, turns those nested calls into no-ops. The upper part
 * describes the enums and fields to the console.
 */
#include "gui/containers/guiStackControl.h"

#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(GuiStackControl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers",
                         "A container that stacks its children horizontally or vertically.");
DefineSimCreateExport(GuiStackControl);
SIM_REF_TYPE(GuiStackControl);

ConsoleDocClass(
    GuiStackControl,
    "@brief A container that stacks its children horizontally or vertically.\n\n"
    "This container maintains a horizontal or vertical stack of GUI controls. If one is added, "
    "deleted, or resized, then the stack is resized to fit. The order of the stack is determined "
    "by the internal order of the children (ie. the order of addition).<br>@tsexample\n"
    "new GuiStackControl()\n{\n   stackingType = \"Dynamic\";\n   horizStacking = \"Left to "
    "Right\";\n   vertStacking = \"Top to Bottom\";\n   padding = \"4\";\n   dynamicSize = "
    "\"1\";\n   dynamicNonStackExtent = \"0\";\n   dynamicPos = \"0\";\n   changeChildSizeToFit = "
    "\"1\";\n   changeChildPosition = \"1\";\n   //Properties not specific to this control have been "
    "omitted from this example.\n};\n@endtsexample\n\n@ingroup GuiContainers");

namespace
{
// The order of these rows is free, since each one carries its own enum value, but the strings are
// the names scripts and saved files use for the setting.
const EngineEnumTable::Value kStackingValues[] = {
    {stackingTypeVert, "Vertical", "Stack children vertically by setting their Y position"},
    {stackingTypeHoriz, "Horizontal", "Stack children horizontall by setting their X position"},
    {stackingTypeDyn, "Dynamic",
     "Automatically switch between Vertical and Horizontal stacking. Vertical stacking is chosen when the "
     "stack "
     "control is taller than it is wide, horizontal stacking is chosen when the stack control is wider than "
     "it "
     "is tall."},
};
// The leading number is the count of rows in the array above. A row added there without raising it
// would not be covered by the table.
const EngineEnumTable kStackingTable = {3, kStackingValues};
const EngineEnumTable::Value kHorizontalValues[] = {
    {horizStackLeft, "Left to Right",
     "Child controls are positioned in order from left to right (left-most control is first)"},
    {horizStackRight, "Right to Left",
     "Child controls are positioned in order from right to left (right-most control is first)"},
};
const EngineEnumTable kHorizontalTable = {2, kHorizontalValues};
const EngineEnumTable::Value kVerticalValues[] = {
    {vertStackTop, "Top to Bottom",
     "Child controls are positioned in order from top to bottom (top-most control is first)"},
    {vertStackBottom, "Bottom to Top",
     "Child controls are positioned in order from bottom to top (bottom-most control is first)"},
};
const EngineEnumTable kVerticalTable = {2, kVerticalValues};

// The type description is a function-local static, built on the first call, so the console type
// object further down can ask for it during static initialisation without depending on the order
// of globals.
const EngineTypeInfo* engineTypeGuiStackingType()
{
   static EngineZeroedTypeInfo type(
       "GuiStackingType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "Stacking method used to position child controls.\n\n@ingroup GuiContainers", EngineTypeInstantiable,
       nullptr, &kStackingTable);
   return &type;
}
const EngineTypeInfo* engineTypeGuiHorizontalStackingType()
{
   static EngineZeroedTypeInfo type(
       "GuiHorizontalStackingType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "Determines how child controls are stacked horizontally.\n\n@ingroup GuiContainers",
       EngineTypeInstantiable, nullptr, &kHorizontalTable);
   return &type;
}
const EngineTypeInfo* engineTypeGuiVerticalStackingType()
{
   static EngineZeroedTypeInfo type(
       "GuiVerticalStackingType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "Determines how child controls are stacked vertically.\n\n@ingroup GuiContainers",
       EngineTypeInstantiable, nullptr, &kVerticalTable);
   return &type;
}
} // namespace

// The ids start at -1 as constants, which puts them in place before the constructors of the
// objects below run. Those objects take the addresses of the ids, and initPersistFields uses the
// ids as field types.
S32 TypeGuiStackingType = -1;
S32 TypeGuiHorizontalStackingType = -1;
S32 TypeGuiVerticalStackingType = -1;
namespace
{
EnumConsoleType<S32> sStackingType(&TypeGuiStackingType, "TypeGuiStackingType", engineTypeGuiStackingType());
EnumConsoleType<S32> sHorizontalType(&TypeGuiHorizontalStackingType, "TypeGuiHorizontalStackingType",
                                     engineTypeGuiHorizontalStackingType());
EnumConsoleType<S32> sVerticalType(&TypeGuiVerticalStackingType, "TypeGuiVerticalStackingType",
                                   engineTypeGuiVerticalStackingType());
} // namespace

GuiStackControl::GuiStackControl()
{
   mMinExtent.set(16, 16);
   mIsContainer = true;
}

// The fields are bound to their members by offset and nothing registered here calls updateStack,
// so a new value takes effect at the next restack.
void GuiStackControl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiStackControl);
   beginFieldGroup("Stacking");
   registerField("stackingType", TypeGuiStackingType, Offset(mStackingType, GuiStackControl),
                 "Determines the method used to position the child controls.\n\n");
   registerField(
       "horizStacking", TypeGuiHorizontalStackingType, Offset(mStackHorizSizing, GuiStackControl),
       "Controls the type of horizontal stacking to use (<i>Left to Right</i> or <i>Right to Left</i>)");
   registerField(
       "vertStacking", TypeGuiVerticalStackingType, Offset(mStackVertSizing, GuiStackControl),
       "Controls the type of vertical stacking to use (<i>Top to Bottom</i> or <i>Bottom to Top</i>)");
   registerField("padding", TypeS32, Offset(mPadding, GuiStackControl),
                 "Distance (in pixels) between stacked child controls.");
   registerField(
       "dynamicSize", TypeBool, Offset(mDynamicSize, GuiStackControl),
       "Determines whether to resize the stack control along the stack axis (change width for "
       "horizontal stacking, change height for vertical stacking).\n\nIf true, the stack width/height "
       "will be resized to the sum of the child control widths/heights. If false, the stack will not "
       "be resized.");
   registerField("dynamicNonStackExtent", TypeBool, Offset(mDynamicNonStackExtent, GuiStackControl),
                 "Determines whether to resize the stack control along the non-stack axis (change height for "
                 "horizontal stacking, change width for vertical stacking). No effect if dynamicSize is "
                 "false.\n\nIf true, the stack will be resized to the maximum of the child control "
                 "widths/heights. If false, the stack will not be resized.");
   registerField(
       "dynamicPos", TypeBool, Offset(mDynamicPos, GuiStackControl),
       "Determines whether to reposition the stack along the stack axis when it is auto-resized. No "
       "effect if dynamicSize is false.\n\nIf true, the stack will grow left for horizontal stacking, "
       "and grow up for vertical stacking.\nIf false, the stack will grow right for horizontal "
       "stacking, and grow down for vertical stacking.\n");
   registerField(
       "changeChildSizeToFit", TypeBool, Offset(mChangeChildSizeToFit, GuiStackControl),
       "Determines whether to resize child controls.\n\nIf true, horizontally stacked children keep "
       "their width, but have their height set to the stack control height. Vertically stacked "
       "children keep their height, but have their width set to the stack control width. If false, "
       "child controls are not resized.");
   registerField(
       "changeChildPosition", TypeBool, Offset(mChangeChildPosition, GuiStackControl),
       "Determines whether to reposition child controls.\n\nIf true, horizontally stacked children "
       "are aligned along the top edge of the stack control. Vertically stacked children are aligned "
       "along the left edge of the stack control. If false, horizontally stacked children retain "
       "their Y position, and vertically stacked children retain their X position.");
   endFieldGroup("Stacking");
   Parent::initPersistFields();
}

// --- restack triggers ------------------------------------------------------------------------------------

bool GuiStackControl::moveChildBefore(SimObject* object, SimObject* target)
{
   // When the parent refuses the move the child order is unchanged, so there is nothing to
   // restack.
   if (!Parent::moveChildBefore(object, target))
      return false;
   updateStack();
   return true;
}

void GuiStackControl::addObject(SimObject* object)
{
   Parent::addObject(object);
   // Comes after the parent call because stackedChildren walks the child list, which must already
   // hold the new object.
   updateStack();
}

void GuiStackControl::dropObject(SimObject* object)
{
   Parent::dropObject(object);
   // Restacking after the removal closes the gap the object leaves.
   updateStack();
}

bool GuiStackControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // A resize the parent reports as false skips the restack. One made from within stackVertical or
   // stackHorizontal passes through here too, and its updateStack returns at once because the flag
   // is still set.
   if (!Parent::resize(newPosition, newExtent))
      return false;
   updateStack();
   return true;
}

void GuiStackControl::onChildResized(GuiControl* child)
{
   // The children's own resizes during a stacking run may be reported here as well; the frozen
   // check is what stops them from recursing.
   updateStack();
}

bool GuiStackControl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Brings the layout up to date with fields and children that changed while the control was
   // asleep.
   updateStack();
   return true;
}

// --- stacking --------------------------------------------------------------------------------------------

void GuiStackControl::updateStack()
{
   // Covers both a freeze asked for by a caller and a restack already in progress. A request that
   // arrives in either state is dropped, not queued.
   if (mFrozen)
      return;
   mFrozen = true;
   // The direction is chosen from the size before stacking. For the dynamic type 200 by 100 stacks
   // horizontally and 100 by 200 vertically, while 100 by 100 meets neither test and leaves the
   // children where they are.
   const S32 w = mExtent.x, h = mExtent.y;
   if (mStackingType == stackingTypeHoriz || (mStackingType == stackingTypeDyn && w > h))
      stackHorizontal(mStackHorizSizing == horizStackLeft);
   else if (mStackingType == stackingTypeVert || (mStackingType == stackingTypeDyn && h > w))
      stackVertical(mStackVertSizing == vertStackTop);
   mFrozen = false;
}

// Collects the pointers before anything is resized, so the stacking loops walk a fixed list.
// Hidden children are left out: they take no room and keep their old position and size.
Vector<GuiControl*> GuiStackControl::stackedChildren(bool forward)
{
   Vector<GuiControl*> children;
   const U32 count = size();
   for (U32 n = 0; n < count; n++)
   {
      // With three children the backward walk visits 2, 1, 0. Children that are not GUI controls
      // give null from the cast and are skipped.
      GuiControl* child = dynamic_cast<GuiControl*>(at(forward ? n : count - 1 - n));
      if (child && child->isVisible())
         children.push_back(child);
   }
   return children;
}

// Places children downward from y 0 in either direction; a backward stack only reverses the order,
// so the last child ends up at the top, not aligned to the bottom edge.
void GuiStackControl::stackVertical(bool forward)
{
   // A stack without children keeps its current size. One whose children are all hidden does go
   // on, and with dynamic size it falls to the minimum height.
   if (size() == 0)
      return;
   S32 offset = 0, widest = 0;
   for (GuiControl* child : stackedChildren(forward))
   {
      // The gap goes in front of a child once something above it has taken up room, so there is
      // none before the first or after the last. Heights 20 and 30 with padding 4 give y 0 and 24
      // and a total of 54.
      if (offset > 0)
         offset += mPadding;
      const Point2I position(mChangeChildPosition ? 0 : child->getPosition().x, offset);
      const Point2I extent(mChangeChildSizeToFit ? mExtent.x : child->getExtent().x, child->getExtent().y);
      child->resize(position, extent);
      // The height is read back after the resize, so the next child starts below what this one
      // really occupies.
      offset += child->getExtent().y;
      widest = std::max(widest, position.x + extent.x);
   }
   if (!mDynamicSize)
      return;
   // The minimum extent is a floor on both axes. Across the stack the current width is kept unless
   // the non-stack extent is dynamic, in which case the right-most edge requested for a child
   // decides.
   const Point2I minimum = getMinExtent();
   const Point2I extent(std::max(mDynamicNonStackExtent ? widest : mExtent.x, minimum.x),
                        std::max(offset, minimum.y));
   // Moving by the difference in height keeps the bottom edge in place: at y 100, growing from 50
   // to 80 moves the top to 70 and the bottom stays at 150.
   Point2I position = mPosition;
   if (mDynamicPos)
      position.y += mExtent.y - extent.y;
   resize(position, extent);
}

// The same scheme as stackVertical with the axes swapped. Backward stacking still fills from x 0
// rightward, with the last child left-most.
void GuiStackControl::stackHorizontal(bool forward)
{
   if (size() == 0)
      return;
   S32 offset = 0, tallest = 0;
   for (GuiControl* child : stackedChildren(forward))
   {
      // Widths 30 and 50 with padding 4 give x 0 and 34 and a total of 84.
      if (offset > 0)
         offset += mPadding;
      const Point2I position(offset, mChangeChildPosition ? 0 : child->getPosition().y);
      const Point2I extent(child->getExtent().x, mChangeChildSizeToFit ? mExtent.y : child->getExtent().y);
      child->resize(position, extent);
      offset += child->getExtent().x;
      tallest = std::max(tallest, position.y + extent.y);
   }
   if (!mDynamicSize)
      return;
   const Point2I minimum = getMinExtent();
   const Point2I extent(std::max(offset, minimum.x),
                        std::max(mDynamicNonStackExtent ? tallest : mExtent.y, minimum.y));
   // Here the right edge is the one kept: at x 200, shrinking from 100 to 84 wide moves the left
   // edge to 216 and the right edge stays at 300.
   Point2I position = mPosition;
   if (mDynamicPos)
      position.x += mExtent.x - extent.x;
   resize(position, extent);
}

// --- methods ---------------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiStackControl, freeze, void, ( bool freeze ), , 0, 0,
   "Prevents control from restacking - useful when adding or removing child controls\n"
   "@param freeze True to freeze the control, false to unfreeze it\n\n"
   "@tsexample\n%stackCtrl.freeze(true);\n// add controls to stack\n%stackCtrl.freeze(false);\n@endtsexample\n")
{
   // Only sets the flag. Unfreezing does not restack by itself, so the changes made meanwhile show
   // after the next trigger or a call to updateStack.
   object->freeze(freeze);
}

DefineSimMethod(GuiStackControl, isFrozen, bool, (), , 0, 0,
   "Return whether or not this control is frozen")
{
   return object->isFrozen();
}

DefineSimMethod(GuiStackControl, updateStack, void, (), , 0, 0,
   "Restack the child controls.\n")
{
   // Has no effect while the control is frozen, so it belongs after freeze(false).
   object->updateStack();
}
// clang-format on
