/*
 * Moves a container between a header-only height and a height that fits its first child.
 * recomputeHeights caches both heights as rects from the profile images, the margin and the child,
 * and the instant and the sliding paths take their targets from those rects, so the rects must be
 * current before either starts. A slide is only requested by clicks and script calls; processTick
 * carries it out, raises the callback at the end and informs the parent. Callbacks can delete the
 * control, which is why code that continues after one holds the object and tests isDeleted.
 */
#include "gui/containers/guiRolloutCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "math/mathTypes.h"
#include "platform/input/inputEvent.h"

#include <cmath>
#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(GuiRolloutCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers",
                         "A container that displays a header with a caption on top of its child control\n"
                         "that when clicked collapses/expands the control to/from just the header.");
DefineSimCreateExport(GuiRolloutCtrl);
SIM_REF_TYPE(GuiRolloutCtrl);

ConsoleDocClass(
    GuiRolloutCtrl,
    "@brief A container that shows a single child with an optional header bar that can be used to "
    "collapse and expand the rollout.\n\n"
    "A click on the header slides the rollout shut to the header's height or open around its child, "
    "one tick at a time in steps of a third of the distance. Open, it is as tall as the header, the "
    "margin and the child together; the child sits below the header inside the margin and is as wide "
    "as the rollout less the margin.\n\n@note A rollout lays out only its first child, so it works "
    "correctly with a single child.\n\n@ingroup GuiContainers");

// clang-format off
typedef void (*GuiRolloutCallbackHost)(GuiRolloutCtrl* control);
DefineSimCallbackSlot(GuiRolloutCtrl, onCollapsed, GuiRolloutCallbackHost, (),
   "Called when the rollout is collapsed.");
DefineSimCallbackSlot(GuiRolloutCtrl, onExpanded, GuiRolloutCallbackHost, (),
   "Called when the rollout is expanded.");
DefineSimCallbackSlot(GuiRolloutCtrl, onHeaderRightClick, GuiRolloutCallbackHost, (),
   "Called when the user right-clicks on the rollout's header.  This is useful for implementing context "
   "menus for rollouts.");
// clang-format on

namespace
{
// Height of header and bar when the profile does not supply enough images to size them.
const S32 kPlainBarHeight = 20;

// A host function in the slot takes the event and the script method is then not called. Without a
// host, the script method runs only on a registered object, so setting "expanded" while the object
// is still being built raises nothing in script.
void raise(GuiRolloutCtrl* rollout, GuiRolloutCallbackHost host, const char* name)
{
   if (host)
      host(rollout);
   else if (rollout->isProperlyAdded())
      Con::executeMethod0(rollout, name);
}

} // namespace

GuiRolloutCtrl::GuiRolloutCtrl()
{
   mIsContainer = true;
   // The ticks drive processTick, which returns at once unless a slide is running.
   enableTicking(true);
}

// Writing the field goes through the instant paths, so the size and the callback follow the new
// value. Both paths set mExpanded themselves.
bool GuiRolloutCtrl::setExpandedField(void* object, void*, const char*, const char* value)
{
   GuiRolloutCtrl* rollout = static_cast<GuiRolloutCtrl*>(object);
   if (Con::textToBool(value))
      rollout->instantExpand();
   else
      rollout->instantCollapse();
   return false;
}

void GuiRolloutCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiRolloutCtrl);
   beginFieldGroup("Rollout");
   registerField("caption", TypeRealString, Offset(mCaption, GuiRolloutCtrl),
                 "Text label to display on the rollout header.");
   registerField("margin", TypeRectI, Offset(mMargin, GuiRolloutCtrl), "Margin to put around child control.");
   registerField(
       "defaultHeight", TypeS32, Offset(mDefaultHeight, GuiRolloutCtrl),
       "Default height of the client area.  This is used when no child control has been added to the "
       "rollout.");
   registerFieldWithAccessors("expanded", TypeBool, Offset(mExpanded, GuiRolloutCtrl), setExpandedField,
                              defaultFieldGetFn, "The current rollout expansion state.");
   registerField("clickCollapse", TypeBool, Offset(mClickCollapse, GuiRolloutCtrl),
                 "Whether the rollout can be collapsed by clicking its header.");
   registerField(
       "hideHeader", TypeBool, Offset(mHideHeader, GuiRolloutCtrl),
       "Whether to render the rollout header.\n\n@note If this is false, the user cannot toggle the "
       "rollout state with the mouse.");
   registerField(
       "autoCollapseSiblings", TypeBool, Offset(mAutoCollapseSiblings, GuiRolloutCtrl),
       "Whether to automatically collapse sibling rollouts.\n\nIf this is true, the rollout will "
       "automatically collapse all sibling rollout controls when it is expanded.  If this is false, "
       "the auto-collapse behavior can be triggered by CTRL (CMD on MAC) clicking the rollout header.  "
       "CTRL/CMD clicking also works if this is false, in which case the auto-collapsing of sibling "
       "controls will be temporarily deactivated.");
   endFieldGroup("Rollout");
   Parent::initPersistFields();
}

// --- callbacks -------------------------------------------------------------------------------------------

void GuiRolloutCtrl::onHeaderRightClick()
{
   raise(this, cbGuiRolloutCtrl_onHeaderRightClick, "onHeaderRightClick");
}

void GuiRolloutCtrl::onExpanded()
{
   raise(this, cbGuiRolloutCtrl_onExpanded, "onExpanded");
}

void GuiRolloutCtrl::onCollapsed()
{
   raise(this, cbGuiRolloutCtrl_onCollapsed, "onCollapsed");
}

// --- sizes -----------------------------------------------------------------------------------------------

bool GuiRolloutCtrl::usesImages()
{
   // mHasTexture is set in onAdd, so before that the plain bar height applies even if the profile
   // has images.
   return mHasTexture && mProfile && mProfile->constructBitmapArray() >= 12;
}

// Image 1 sizes the header rect, to which the rollout collapses, while barHeight takes image 3 for
// the open state. onRender starts its pieces at the same two indices, so sizes and drawing have to
// change together. A hidden header makes both heights 0.
S32 GuiRolloutCtrl::headerHeight()
{
   if (mHideHeader)
      return 0;
   return usesImages() ? mProfile->bitmapArrayRect(1).extent.y : kPlainBarHeight;
}

S32 GuiRolloutCtrl::barHeight()
{
   if (mHideHeader)
      return 0;
   return usesImages() ? mProfile->bitmapArrayRect(3).extent.y : kPlainBarHeight;
}

// Must run again whenever the width, the margin, the header or the first child changes, since the
// cached rects are not derived on demand. A bar of 20, a child of 100 and margins of 4 above and 6
// below give an open height of 130. With no children, the bar of 20 and the default 40 give 60.
void GuiRolloutCtrl::recomputeHeights()
{
   const S32 w = mExtent.x;
   mHeaderRect = RectI(0, 0, w, headerHeight());
   // The margin reads as left, top, right and bottom: the third number is the right side.
   if (GuiControl* child = size() > 0 ? dynamic_cast<GuiControl*>(at(0)) : nullptr)
      mExpandedRect = RectI(0, 0, w, barHeight() + child->getExtent().y + mMargin.point.y + mMargin.extent.y);
   else if (size() > 0)
      mExpandedRect = RectI(0, 0, w, barHeight() + mMargin.point.y + mMargin.extent.y);
   else
      mExpandedRect = RectI(0, 0, w, barHeight() + mDefaultHeight);
}

// Works in the middle of a slide too, because it clears mAnimating. The flags are set before
// resize since onChildResized reads them if the child's resize leads back there. onCollapsed is
// raised even when the rollout was already collapsed.
void GuiRolloutCtrl::instantCollapse()
{
   mAnimTargetHeight = mHeaderRect.extent.y;
   mAnimating = mCollapsing = mExpanded = false;
   SimObjectHold hold(this);
   resize(mPosition + mHeaderRect.point, mHeaderRect.extent);
   if (!isDeleted())
      onCollapsed();
}

void GuiRolloutCtrl::instantExpand()
{
   mAnimTargetHeight = mExpandedRect.extent.y;
   mAnimating = mCollapsing = false;
   mExpanded = true;
   SimObjectHold hold(this);
   // The rect's point is (0, 0), so the rollout grows downwards from its present position.
   resize(mPosition + mExpandedRect.point, mExpandedRect.extent);
   if (!isDeleted())
      onExpanded();
}

// An empty rollout shuts to its header, any other opens, whatever the state was before. The rects
// are refreshed first because both instant paths size from them.
void GuiRolloutCtrl::sizeToContents()
{
   recomputeHeights();
   if (size() == 0)
      instantCollapse();
   else
      instantExpand();
}

// --- animation -------------------------------------------------------------------------------------------

void GuiRolloutCtrl::animateToHeight(S32 height)
{
   // A request made during a slide is dropped: the running slide keeps its target and direction.
   if (mAnimating)
      return;
   if (mExtent.y == height)
   {
      mExpanded = true;
      return;
   }
   mAnimTargetHeight = height;
   mCollapsing = height < mExtent.y;
   // From 20 to 120 the distance is 100 and the step 33, so the ticks give 53, 86, 119 and 120. A
   // distance under 3 gives a step of 0, which processTick raises to 1.
   mAnimStep = S32(std::floor(std::fabs(F32(mExtent.y - height)) / 3.0f));
   mAnimating = true;
}

// mExpanded changes only when a slide ends, so it names the state to leave.
void GuiRolloutCtrl::toggleCollapse()
{
   animateToHeight(mExpanded ? mHeaderRect.extent.y : mExpandedRect.extent.y);
}

void GuiRolloutCtrl::toggleExpanded(bool instantly)
{
   if (mExpanded)
   {
      if (instantly)
         instantCollapse();
      else
         animateToHeight(mHeaderRect.extent.y);
   }
   else if (instantly)
      instantExpand();
   else
      animateToHeight(mExpandedRect.extent.y);
}

void GuiRolloutCtrl::processTick()
{
   if (!mAnimating)
      return;
   if (mAnimStep == 0)
      mAnimStep = 1;
   const S32 h = mExtent.y, target = mAnimTargetHeight;
   S32 height;
   if (mCollapsing)
   {
      // A step that would pass the target lands on it and ends the slide. A step that meets it
      // exactly does not end it: the next tick does, with no change of height.
      height = (h < target || h - mAnimStep < target) ? target : h;
      if (height == target)
      {
         mAnimating = false;
         mExpanded = false;
      }
      else
         height -= mAnimStep;
   }
   else
   {
      height = (h > target || h + mAnimStep > target) ? target : h;
      if (height == target)
      {
         mAnimating = false;
         mExpanded = true;
      }
      else
         height += mAnimStep;
   }

   // setHeight, the callbacks and the parent's layout can each run code that deletes this rollout,
   // so the hold spans the rest of the tick and isDeleted is tested after each of them.
   SimObjectHold hold(this);
   if (height != h)
      setHeight(height);
   if (isDeleted())
      return;
   // State and height are final before the callback, so a handler that asks isExpanded gets the
   // new answer. mCollapsing still holds the direction of the finished slide.
   if (!mAnimating)
   {
      if (mCollapsing)
         onCollapsed();
      else
         onExpanded();
      if (isDeleted())
         return;
      // Runs after the callback so that changes a handler made to the child or margin count in the
      // next toggle.
      recomputeHeights();
   }
   GuiControl* parent = getParent();
   if (!parent)
      return;
   // Told on each tick of the slide, so the parent can move the neighbours along with it.
   parent->onChildResized(this);
   if (isDeleted())
      return;
   // Looks two levels up, for a parent that is itself the content of a scroll control. Following
   // on each tick keeps the growing part in sight.
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parent->getParent()))
      scroll->ensureRectVisible(getBounds());
}

// --- input -----------------------------------------------------------------------------------------------

bool GuiRolloutCtrl::handleHeaderClick(const GuiInputEvent& event, bool requireLock)
{
   // Clicks during a slide are refused. The lock is demanded for normal clicks, so the press must
   // have started on this control; the editor path calls without it.
   if (!mClickCollapse || !mHeaderRect.pointInRect(toLocalPoint(event.mousePoint)) || mAnimating ||
       (requireLock && !isMouseLocked()))
      return false;
   const bool ctrl = (event.modifier & SI_CTRL) != 0;
   // With auto-collapse on, opening shuts the siblings unless Ctrl is down. With it off, Ctrl
   // shuts them, even when this rollout is already open, and it then stays open.
   const bool collapseSiblings = mAutoCollapseSiblings ? (!mExpanded && !ctrl) : ctrl;
   if (collapseSiblings)
   {
      SimObjectHold hold(this);
      if (GuiControl* parent = getParent())
      {
         SimObjectHold parentHold(parent);
         // Size and deletion are checked on every pass because a sibling's onCollapsed handler may
         // remove controls or delete the parent.
         for (U32 i = 0; i < parent->size() && !isDeleted() && !parent->isDeleted(); i++)
         {
            GuiRolloutCtrl* sibling = dynamic_cast<GuiRolloutCtrl*>(parent->at(i));
            // Siblings that cannot be collapsed by clicking are left as they are.
            if (sibling && sibling != this && sibling->mClickCollapse)
               sibling->instantCollapse();
         }
      }
      if (isDeleted())
         return true;
      if (!mExpanded)
         animateToHeight(mExpandedRect.extent.y);
      return true;
   }
   toggleCollapse();
   return true;
}

void GuiRolloutCtrl::onMouseDown(const GuiInputEvent&)
{
   lockMouse();
}

void GuiRolloutCtrl::onMouseUp(const GuiInputEvent& event)
{
   // The click can raise sibling callbacks that delete this rollout, and it must not touch the
   // mouse lock after that.
   SimObjectHold hold(this);
   handleHeaderClick(event, true);
   if (!isDeleted() && isMouseLocked())
      unlockMouse();
}

// Needs neither the mouse lock nor mClickCollapse, so a context menu works on a rollout that
// clicks cannot collapse.
void GuiRolloutCtrl::onRightMouseUp(const GuiInputEvent& event)
{
   if (mHeaderRect.pointInRect(toLocalPoint(event.mousePoint)))
      onHeaderRightClick();
}

bool GuiRolloutCtrl::editorMouseUp(const GuiInputEvent& event)
{
   return (event.modifier & SI_ALT) != 0 && handleHeaderClick(event, false);
}

// --- lifecycle and layout --------------------------------------------------------------------------------

bool GuiRolloutCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Must come before recomputeHeights, which reaches usesImages and reads this flag. Any image
   // sets it, while usesImages also asks for at least twelve.
   mHasTexture = mProfile && mProfile->constructBitmapArray() > 0;
   recomputeHeights();
   return true;
}

bool GuiRolloutCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Refits only a rollout that is open and at rest, which also raises onExpanded again on waking.
   // A collapsed one keeps its height.
   if (!mAnimating && mExpanded)
      sizeToContents();
   return true;
}

// Adding a child opens a collapsed rollout, because sizeToContents expands as soon as there is
// content.
void GuiRolloutCtrl::addObject(SimObject* object)
{
   Parent::addObject(object);
   sizeToContents();
}

// Only the cached rects follow the removal. The rollout keeps its height until the next toggle or
// sizeToContents.
void GuiRolloutCtrl::dropObject(SimObject* object)
{
   Parent::dropObject(object);
   recomputeHeights();
}

bool GuiRolloutCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   if (isDeleted())
      return true;
   recomputeHeights();
   GuiControl* child = size() > 0 ? dynamic_cast<GuiControl*>(at(0)) : nullptr;
   // onChildResized clears mResizesChildren while it refits the rollout, which stops child and
   // rollout from resizing each other in turn.
   if (!mResizesChildren || !child)
      return false;
   const S32 left = mMargin.point.x, top = mMargin.point.y, right = mMargin.extent.x,
             bottom = mMargin.extent.y;
   // With header and bar at 20 and margins of 5, 4, 5 and 6, a rollout of 200 by 130 puts the
   // child at (5, 24) with a size of 190 by 100, the inverse of the sum in recomputeHeights.
   mChildRect = RectI(left, mHeaderRect.extent.y + top, mExtent.x - left - right,
                      mExtent.y - top - bottom - barHeight());
   return child->resize(mChildRect.point, mChildRect.extent);
}

void GuiRolloutCtrl::onChildResized(GuiControl*)
{
   recomputeHeights();
   // While collapsed or sliding, the child's new height is only cached. A running slide still ends
   // at the target it started with.
   if (!mExpanded || mAnimating)
      return;
   // Follow the child's new height without resizing the child once more.
   mResizesChildren = false;
   SimObjectHold hold(this);
   instantExpand();
   if (!isDeleted())
      mResizesChildren = true;
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiRolloutCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   // Without a font nothing is drawn, the children included.
   if (!mProfile || !mProfile->font())
      return;
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!draw)
      return;
   const RectI rect(offset, mExtent);
   if (mProfile->mOpaque)
      draw->drawFilledRect(rect, mProfile->mFillColor);
   if (mProfile->constructBitmapArray() >= 12)
   {
      draw->resetModulationColor();
      // Only a rollout collapsed and at rest draws the header pieces. From the first moment of a
      // slide it uses the open frame.
      if (!mExpanded && !mAnimating)
         drawThreePieceBitmap(rect, 1, mProfile);
      else
         drawNinePieceBitmapAt(rect, mHideHeader ? 6 : 3, mProfile);
   }
   if (!(mExpanded && mHideHeader))
   {
      ColorI saved;
      draw->readModulationColor(saved);
      draw->setModulationColor(mProfile->fontColor());
      drawAlignedText(offset + mHeaderRect.point + mProfile->mTextOffset, mHeaderRect.extent,
                      mCaption.chars(), false);
      draw->setModulationColor(saved);
   }
   if (GuiControl* child = size() > 0 ? dynamic_cast<GuiControl*>(at(0)) : nullptr)
   {
      // The child stays visible during a slide in both directions, so it is uncovered or covered
      // gradually. Setting this before renderChildren makes it count in the same frame.
      const bool show = mExpanded || mAnimating;
      if (child->isVisible() != show)
         child->setVisible(show);
   }
   renderChildren(offset, updateRect);
   drawProfileBorder(rect, mProfile);
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiRolloutCtrl, isExpanded, bool, (), , 0, 0,
   "Determine whether the rollout is currently expanded, i.e. whether the child control is visible.\n\n"
   "@return True if the rollout is expanded, false if not.")
{
   return object->isExpanded();
}

// Does nothing while a slide is running, whereas instantCollapse cuts the slide short.
DefineSimMethod(GuiRolloutCtrl, collapse, void, (), , 0, 0,
   "Collapse the rollout if it is currently expanded.  This will make the rollout's child control invisible.\n\n"
   "@note The rollout will animate to collapsed state.  To instantly collapse without animation, use "
   "instantCollapse().")
{
   object->collapse();
}

DefineSimMethod(GuiRolloutCtrl, expand, void, (), , 0, 0,
   "Expand the rollout if it is currently collapsed.  This will make the rollout's child control visible.\n\n"
   "@note The rollout will animate to expanded state.  To instantly expand without animation, use "
   "instantExpand().")
{
   object->expand();
}

DefineSimMethod(GuiRolloutCtrl, toggleCollapse, void, (), , 0, 0,
   "Toggle the current collapse state of the rollout.  If it is currently expanded, then collapse it.  If it "
   "is currently collapsed, then expand it.")
{
   object->toggleCollapse();
}

DefineSimMethod(GuiRolloutCtrl, toggleExpanded, void, ( bool instantly ), ( false ), 2, 3,
   "Toggle the current expansion state of the rollout  If it is currently expanded, then collapse it.  If it "
   "is currently collapsed, then expand it.\n\n@param instant If true, the rollout will toggle its state "
   "without animation.  Otherwise, the rollout will smoothly slide into the opposite state.")
{
   object->toggleExpanded(instantly);
}

DefineSimMethod(GuiRolloutCtrl, instantCollapse, void, (), , 0, 0,
   "Instantly collapse the rollout without animation.  To smoothly slide the rollout to collapsed state, use "
   "collapse().")
{
   object->instantCollapse();
}

DefineSimMethod(GuiRolloutCtrl, instantExpand, void, (), , 0, 0,
   "Instantly expand the rollout without animation.  To smoothly slide the rollout to expanded state, use "
   "expand().")
{
   object->instantExpand();
}

DefineSimMethod(GuiRolloutCtrl, sizeToContents, void, (), , 0, 0,
   "Resize the rollout to exactly fit around its child control.  This can be used to manually trigger a "
   "recomputation of the rollout size.")
{
   object->sizeToContents();
}
// clang-format on
