/*
 * Drives the first child through a state machine kept in mScrollState: wait for the start, run,
 * stop, and with looping wait for the reset. Each cycle begins in resetScroll(), reached when a
 * child is added or resized, when the control is resized, after an inspector edit and through
 * reset(). advanceTime() does the moving, while a tick merely raises onTick. Events go through
 * raise() to a host function or to script, and as such code may delete the control, advanceTime()
 * holds the object and asks isDeleted() after each event it raises.
 */
#include "gui/containers/guiAutoScrollCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT_FULL(GuiAutoScrollCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers",
                         "A container that automatically scrolls its child control upwards.\n"
                         "Can be used, for example, for credits screens.");
DefineSimCreateExport(GuiAutoScrollCtrl);
SIM_REF_TYPE(GuiAutoScrollCtrl);

ConsoleDocClass(GuiAutoScrollCtrl, "@brief A container that scrolls its child control up over time.\n\n"
                                   "scrollDirection may also be Down, Left or Right.\n\n"
                                   "@note Only the first child will be scrolled.\n\n@ingroup GuiContainers");

// clang-format off
typedef void (*GuiAutoScrollCallbackHost)(GuiAutoScrollCtrl* control);
DefineSimCallbackSlot(GuiAutoScrollCtrl, onTick, GuiAutoScrollCallbackHost, (),
   "Called every 32ms on the control.");
DefineSimCallbackSlot(GuiAutoScrollCtrl, onStart, GuiAutoScrollCallbackHost, (),
   "Called when the control starts to scroll.");
DefineSimCallbackSlot(GuiAutoScrollCtrl, onComplete, GuiAutoScrollCallbackHost, (),
   "Called when the child control has been scrolled in entirety.");
DefineSimCallbackSlot(GuiAutoScrollCtrl, onReset, GuiAutoScrollCallbackHost, (),
   "Called when the child control is reset to its initial position and the cycle starts again.");
// clang-format on

namespace
{
const EngineEnumTable::Value kDirectionValues[] = {
    {autoScrollUp, "Up", "Scroll from bottom towards top."},
    {autoScrollDown, "Down", "Scroll from top towards bottom."},
    {autoScrollLeft, "Left", "Scroll from right towards left."},
    {autoScrollRight, "Right", "Scroll from left towards right."},
};
// The 4 is the number of rows in kDirectionValues and has to change with them.
const EngineEnumTable kDirectionTable = {4, kDirectionValues};

const EngineTypeInfo* engineTypeGuiAutoScrollDirection()
{
   // Built on the first call, so sDirectionType below can ask for it during its own static set-up.
   static EngineZeroedTypeInfo type(
       "GuiAutoScrollDirection", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "Direction in which to scroll the child control.\n\n@ingroup GuiContainers", EngineTypeInstantiable,
       nullptr, &kDirectionTable);
   return &type;
}

// A host function replaces the script method; the two are not both called. Only the script call
// requires the control to be properly added.
void raise(GuiAutoScrollCtrl* control, GuiAutoScrollCallbackHost host, const char* name)
{
   if (host)
      host(control);
   else if (control->isProperlyAdded())
      Con::executeMethod0(control, name);
}
} // namespace

S32 TypeGuiAutoScrollDirection = -1;
namespace
{
EnumConsoleType<S32> sDirectionType(&TypeGuiAutoScrollDirection, "TypeGuiAutoScrollDirection",
                                    engineTypeGuiAutoScrollDirection());
}

GuiAutoScrollCtrl::GuiAutoScrollCtrl()
{
   mIsContainer = true;
}

void GuiAutoScrollCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiAutoScrollCtrl);
   beginFieldGroup("Scrolling");
   // These fields are plain writes without a setter, so a direction written from script does not
   // put the child at its new starting place until resetScroll() runs.
   registerField("scrollDirection", TypeGuiAutoScrollDirection, Offset(mScrollDirection, GuiAutoScrollCtrl),
                 "Direction in which the child control is moved.");
   registerField("startDelay", TypeF32, Offset(mStartDelay, GuiAutoScrollCtrl),
                 "Seconds to wait before starting to scroll.");
   registerField(
       "resetDelay", TypeF32, Offset(mResetDelay, GuiAutoScrollCtrl),
       "Seconds to wait after scrolling completes before resetting and starting over.\n\n@note Only "
       "takes effect if #isLooping is true.");
   registerField("childBorder", TypeS32, Offset(mChildBorder, GuiAutoScrollCtrl),
                 "Padding to put around child control (in pixels).");
   registerField("scrollSpeed", TypeF32, Offset(mScrollSpeed, GuiAutoScrollCtrl),
                 "Scrolling speed in pixels per second.");
   registerField("isLooping", TypeBool, Offset(mIsLooping, GuiAutoScrollCtrl),
                 "If true, the scrolling will reset to the beginning once completing a cycle.");
   registerField(
       "scrollOutOfSight", TypeBool, Offset(mScrollOutOfSight, GuiAutoScrollCtrl),
       "If true, the child control will be completely scrolled out of sight; otherwise it will only "
       "scroll until the other end becomes visible.");
   endFieldGroup("Scrolling");
   Parent::initPersistFields();
}

void GuiAutoScrollCtrl::onTick()
{
   raise(this, cbGuiAutoScrollCtrl_onTick, "onTick");
}

void GuiAutoScrollCtrl::onStart()
{
   raise(this, cbGuiAutoScrollCtrl_onStart, "onStart");
}

void GuiAutoScrollCtrl::onComplete()
{
   raise(this, cbGuiAutoScrollCtrl_onComplete, "onComplete");
}

void GuiAutoScrollCtrl::onReset()
{
   raise(this, cbGuiAutoScrollCtrl_onReset, "onReset");
}

GuiControl* GuiAutoScrollCtrl::firstChild() const
{
   // Null for an empty control and also when the first object is not a GuiControl; later children
   // are not tried.
   return size() > 0 ? dynamic_cast<GuiControl*>(at(0)) : nullptr;
}

F32 GuiAutoScrollCtrl::scrollVelocity() const
{
   // y grows downwards and x to the right, so Up and Left are negative. isScrollDone() uses this
   // sign to choose which edge of the child to test.
   return (mScrollDirection == autoScrollUp || mScrollDirection == autoScrollLeft) ? -mScrollSpeed
                                                                                   : mScrollSpeed;
}

// Puts the child at its start, fits it across the scroll direction and restarts the delay; its
// length along that direction is kept. In a 300 by 200 control with a border of 10, a 500 high
// child becomes 280 wide and starts at y 10 for Up, or at 200 - 10 - 500 = -310 for Down.
void GuiAutoScrollCtrl::resetScroll(GuiControl* child)
{
   if (!child)
      return;
   const S32 b = mChildBorder, w = mExtent.x, h = mExtent.y;
   Point2I position(b, b);
   Point2I extent = child->getExtent();
   if (vertical())
      extent.x = w - 2 * b;
   else
      extent.y = h - 2 * b;
   // The child starts at the end it moves away from.
   if (mScrollDirection == autoScrollRight)
      position.x = w - b - extent.x;
   else if (mScrollDirection == autoScrollDown)
      position.y = h - b - extent.y;
   SimObjectHold hold(this);
   child->setPosition(position);
   if (isDeleted())
      return;
   child->setExtent(extent);
   if (isDeleted())
      return;
   mScrollState = ScrollWaitStart;
   mStateTime = 0.0f;
   // Read back from the child, so the running offset starts from the place it really took.
   mChildOffset = F32(vertical() ? child->getPosition().y : child->getPosition().x);
}

bool GuiAutoScrollCtrl::isScrollDone()
{
   GuiControl* child = firstChild();
   if (!child)
      return true;
   const Point2I p = child->getPosition(), e = child->getExtent();
   if (mScrollOutOfSight)
   {
      // Pixel edges are inclusive: a 500 high child at y -500 has its last row at -1 and no longer
      // overlaps. The border plays no part here, and a child without area counts as out of sight.
      const bool overlaps =
          p.x <= mExtent.x - 1 && p.x + e.x - 1 >= 0 && p.y <= mExtent.y - 1 && p.y + e.y - 1 >= 0;
      return !overlaps || e.x <= 0 || e.y <= 0;
   }
   const S32 position = vertical() ? p.y : p.x;
   const S32 length = vertical() ? e.y : e.x;
   const S32 size = vertical() ? mExtent.y : mExtent.x;
   // With size 200, border 10 and length 500, Up ends at -311, as -311 + 500 = 189 is below 190,
   // and Down ends at 10. A 50 high child passes either test at its start and completes without
   // moving.
   if (scrollVelocity() < 0.0f)
      return position + length < size - mChildBorder;
   return position >= mChildBorder;
}

void GuiAutoScrollCtrl::processTick()
{
   onTick();
}

void GuiAutoScrollCtrl::advanceTime(F32 dt)
{
   if (mScrollState == ScrollStopped)
      return;
   if (mStateTime + dt < mStartDelay)
   {
      mStateTime += dt;
      return;
   }
   SimObjectHold hold(this);
   if (mScrollState == ScrollWaitStart)
   {
      onStart();
      if (isDeleted())
         return;
      mScrollState = ScrollRunning;
   }
   // Looked up after onStart, whose handler may have added or removed children.
   GuiControl* child = firstChild();
   if (!child)
      return;
   if (!isScrollDone())
   {
      // The sum is kept as a float because the child takes whole pixels: a Down step of 0.032 from
      // 10 would be cut back to 10 every time if the child's own position were the sum.
      mChildOffset += scrollVelocity() * dt;
      Point2I position = child->getPosition();
      if (vertical())
         position.y = S32(mChildOffset);
      else
         position.x = S32(mChildOffset);
      child->setPosition(position);
      return;
   }
   mStateTime += dt;
   if (mScrollState == ScrollWaitStart || mScrollState == ScrollRunning)
   {
      onComplete();
      if (isDeleted())
         return;
      // The reset delay counts from this mark: completion at 3.02 with a delay of 5 raises onReset
      // once the time passes 8.02.
      mCompleteTime = mStateTime;
      mScrollState = ScrollStopped;
   }
   if (mIsLooping)
   {
      // Without looping the state stays ScrollStopped, and advanceTime() returns at its first test
      // until resetScroll() runs.
      mScrollState = ScrollWaitReset;
      if (mStateTime > mCompleteTime + mResetDelay)
      {
         onReset();
         if (isDeleted())
            return;
         resetScroll(firstChild());
      }
   }
}

void GuiAutoScrollCtrl::reset()
{
   if (GuiControl* child = firstChild())
      resetScroll(child);
}

void GuiAutoScrollCtrl::onChildAdded(GuiControl* child)
{
   Parent::onChildAdded(child);
   resetScroll(child);
}

void GuiAutoScrollCtrl::onChildResized(GuiControl* child)
{
   Parent::onChildResized(child);
   resetScroll(child);
}

void GuiAutoScrollCtrl::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   // Removing any child stops the scroll, not just the first one.
   mScrollState = ScrollStopped;
}

bool GuiAutoScrollCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   for (U32 i = 0; i < size() && !isDeleted(); i++)
      resetScroll(dynamic_cast<GuiControl*>(at(i)));
   return true;
}

void GuiAutoScrollCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   reset();
}

bool GuiAutoScrollCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   enableTicking(true);
   return true;
}

void GuiAutoScrollCtrl::onSleep()
{
   enableTicking(false);
   Parent::onSleep();
}

// clang-format off
DefineSimMethod(GuiAutoScrollCtrl, reset, void, (), , 0, 0, "Reset scrolling.")
{
   object->reset();
}
// clang-format on
