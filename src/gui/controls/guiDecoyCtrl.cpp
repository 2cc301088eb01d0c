/*
 * Takes mouse events on top of other controls and hands them to whatever lies under the pointer in
 * the same parent. A move looks that control up anew and records it in mDecoyedControl; the next
 * move and the release compare with the record, so enter, leave and release depend on earlier
 * moves. Presses and moves hold the object while other controls or script run, and ask isDeleted()
 * before going on. Wheel events go to the parent instead.
 */
#include "gui/controls/guiDecoyCtrl.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gui/buttons/guiButtonBaseCtrl.h"

IMPLEMENT_CONOBJECT_FULL(GuiDecoyCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "Passes the mouse to the control beneath it.");
DefineSimCreateExport(GuiDecoyCtrl);
SIM_REF_TYPE(GuiDecoyCtrl);
ConsoleDocClass(GuiDecoyCtrl,
                "@brief An invisible control that passes mouse events to the control beneath it.\n\n"
                "@ingroup GuiUtil");

GuiDecoyCtrl::GuiDecoyCtrl() = default;

void GuiDecoyCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiDecoyCtrl);
   registerField("isDecoy", TypeBool, Offset(mIsDecoy, GuiDecoyCtrl), "Sets this control to decoy mode");
   Parent::initPersistFields();
}

GuiControl* GuiDecoyCtrl::controlBeneath(const Point2I& canvasPoint)
{
   GuiControl* parent = getParent();
   if (!parent)
      return nullptr;
   // Hidden for the search so that it never finds itself.
   mVisible = false;
   // Event points are in canvas coordinates and the search takes the parent's own, hence the
   // conversion.
   GuiControl* hit = parent->findHitControl(parent->toLocalPoint(canvasPoint), -1);
   mVisible = true;
   return hit;
}

void GuiDecoyCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mVisible || !mAwake)
      return;
   SimObjectHold hold(this);
   lockMouse();
   if (mIsDecoy)
      if (GuiControl* beneath = controlBeneath(event.mousePoint))
      {
         // The press may delete either control, so both are held until the call is over.
         SimObjectHold holdBeneath(beneath);
         beneath->onMouseDown(event);
         if (isDeleted())
            return;
      }
   runCommand();
   if (!isDeleted())
      requestRedraw();
}

void GuiDecoyCtrl::onMouseUp(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   unlockMouse();
   requestRedraw();
   if (!mIsDecoy)
      return;
   GuiControl* beneath = controlBeneath(event.mousePoint);
   GuiControl* decoyed = mDecoyedControl;
   if (!decoyed)
      return;
   // The release goes only to the control recorded by the last move. With the pointer over another
   // one, a recorded button is reset and gets no release.
   if (beneath == decoyed)
   {
      SimObjectHold holdBeneath(beneath);
      beneath->onMouseUp(event);
   }
   else if (GuiButtonBaseCtrl* button = dynamic_cast<GuiButtonBaseCtrl*>(decoyed))
      button->resetState();
}

void GuiDecoyCtrl::onMouseMove(const GuiInputEvent& event)
{
   if (!mVisible || !mAwake)
      return;
   SimObjectHold hold(this);
   if (GuiControl* parent = getParent())
      parent->onMouseMove(event);
   if (isDeleted() || !mIsDecoy)
      return;
   GuiControl* beneath = controlBeneath(event.mousePoint);
   SimObjectHold holdBeneath(beneath);
   GuiControl* decoyed = mDecoyedControl;
   // Enter and leave come one move late. Going from nothing onto A, the first move only records A
   // and the second sends the enter. Going on to B, the next move sends A the leave and records B,
   // and the one after sends B the enter.
   if (!mOverDecoyed && decoyed)
   {
      if (beneath)
         beneath->onMouseEnter(event);
      mOverDecoyed = true;
   }
   else if (beneath != decoyed && decoyed)
   {
      SimObjectHold holdDecoyed(decoyed);
      decoyed->onMouseLeave(event);
      mOverDecoyed = false;
   }
   if (isDeleted())
      return;
   mDecoyedControl = beneath && !beneath->isDeleted() ? beneath : nullptr;
}

void GuiDecoyCtrl::onMouseEnter(const GuiInputEvent&)
{
   if (!mVisible || !mAwake)
      return;
   SimObjectHold hold(this);
   requestRedraw();
   Con::executeMethod0(this, "onMouseEnter");
   // Set after the script call, so code run from it still meets the old value.
   mMouseOver = true;
}

void GuiDecoyCtrl::onMouseLeave(const GuiInputEvent&)
{
   if (!mVisible || !mAwake)
      return;
   SimObjectHold hold(this);
   requestRedraw();
   Con::executeMethod0(this, "onMouseLeave");
   mMouseOver = false;
}

bool GuiDecoyCtrl::onMouseWheelUp(const GuiInputEvent& event)
{
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   return parent ? parent->onMouseWheelUp(event) : false;
}

bool GuiDecoyCtrl::onMouseWheelDown(const GuiInputEvent& event)
{
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   return parent ? parent->onMouseWheelDown(event) : false;
}
