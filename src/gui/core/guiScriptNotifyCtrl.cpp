#include "gui/core/guiScriptNotifyCtrl.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT_FULL(GuiScriptNotifyCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other Script",
                         "A control that implements various script callbacks for\ncertain GUI events.");
DefineSimCreateExport(GuiScriptNotifyCtrl);
SIM_REF_TYPE(GuiScriptNotifyCtrl);

ConsoleDocClass(GuiScriptNotifyCtrl,
                "@brief A control that implements various script callbacks for certain GUI events.\n\n"
                "It renders nothing of its own and, through its switches, tells scripts of its children, its "
                "parent and itself.\n\n@ingroup GuiOther\n");

void GuiScriptNotifyCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiScriptNotifyCtrl);
   beginFieldGroup("Callbacks");
   registerField("onChildAdded", TypeBool, Offset(mOnChildAdded, GuiScriptNotifyCtrl),
                 "Enables/disables onChildAdded callback");
   registerField("onChildRemoved", TypeBool, Offset(mOnChildRemoved, GuiScriptNotifyCtrl),
                 "Enables/disables onChildRemoved callback");
   registerField("onChildResized", TypeBool, Offset(mOnChildResized, GuiScriptNotifyCtrl),
                 "Enables/disables onChildResized callback");
   registerField("onParentResized", TypeBool, Offset(mOnParentResized, GuiScriptNotifyCtrl),
                 "Enables/disables onParentResized callback");
   registerField("onResize", TypeBool, Offset(mOnResize, GuiScriptNotifyCtrl),
                 "Enables/disables onResize callback");
   registerField("onLoseFirstResponder", TypeBool, Offset(mOnLoseFirstResponder, GuiScriptNotifyCtrl),
                 "Enables/disables onLoseFirstResponder callback");
   registerField("onGainFirstResponder", TypeBool, Offset(mOnGainFirstResponder, GuiScriptNotifyCtrl),
                 "Enables/disables onGainFirstResponder callback");
   endFieldGroup("Callbacks");
   Parent::initPersistFields();
}

// clang-format off
typedef void (*NotifySelfHost)(GuiScriptNotifyCtrl* control, SimObjectId id);
typedef void (*NotifyChildHost)(GuiScriptNotifyCtrl* control, SimObjectId id, SimObjectId childId);
DefineSimCallbackSlot(GuiScriptNotifyCtrl, onResize, NotifySelfHost, ( SimObjectId ID ),
   "Called when this GUI is resized.");
DefineSimCallbackSlot(GuiScriptNotifyCtrl, onChildAdded, NotifyChildHost, ( SimObjectId ID, SimObjectId childID ),
   "Called when a child is added to this GUI.");
DefineSimCallbackSlot(GuiScriptNotifyCtrl, onChildRemoved, NotifyChildHost, ( SimObjectId ID, SimObjectId childID ),
   "Called when a child is removed from this GUI.");
DefineSimCallbackSlot(GuiScriptNotifyCtrl, onChildResized, NotifyChildHost, ( SimObjectId ID, SimObjectId childID ),
   "Called when a child is of this GUI is being resized.");
DefineSimCallbackSlot(GuiScriptNotifyCtrl, onParentResized, NotifySelfHost, ( SimObjectId ID ),
   "Called when this GUI's parent is resized.");
DefineSimCallbackSlot(GuiScriptNotifyCtrl, onLoseFirstResponder, NotifySelfHost, ( SimObjectId ID ),
   "Called when this GUI loses focus.");
DefineSimCallbackSlot(GuiScriptNotifyCtrl, onGainFirstResponder, NotifySelfHost, ( SimObjectId ID ),
   "Called when this GUI gains focus.");
// clang-format on

namespace
{
void raiseSelf(GuiScriptNotifyCtrl* control, NotifySelfHost host, const char* name)
{
   if (host)
      host(control, control->getId());
   else if (control->isProperlyAdded())
      Con::executeMethod1(control, name, control->getIdString());
}

void raiseChild(GuiScriptNotifyCtrl* control, NotifyChildHost host, const char* name, GuiControl* child)
{
   if (host)
      host(control, control->getId(), child->getId());
   else if (control->isProperlyAdded())
      Con::executeMethod2(control, name, control->getIdString(), child->getIdString());
}
} // namespace

void GuiScriptNotifyCtrl::raiseOnResize()
{
   raiseSelf(this, cbGuiScriptNotifyCtrl_onResize, "onResize");
}
void GuiScriptNotifyCtrl::raiseOnParentResized()
{
   raiseSelf(this, cbGuiScriptNotifyCtrl_onParentResized, "onParentResized");
}
void GuiScriptNotifyCtrl::raiseNotifyLoseFirstResponder()
{
   raiseSelf(this, cbGuiScriptNotifyCtrl_onLoseFirstResponder, "onLoseFirstResponder");
}
void GuiScriptNotifyCtrl::raiseNotifyGainFirstResponder()
{
   raiseSelf(this, cbGuiScriptNotifyCtrl_onGainFirstResponder, "onGainFirstResponder");
}
void GuiScriptNotifyCtrl::raiseOnChildAdded(GuiControl* child)
{
   raiseChild(this, cbGuiScriptNotifyCtrl_onChildAdded, "onChildAdded", child);
}
void GuiScriptNotifyCtrl::raiseOnChildRemoved(GuiControl* child)
{
   raiseChild(this, cbGuiScriptNotifyCtrl_onChildRemoved, "onChildRemoved", child);
}
void GuiScriptNotifyCtrl::raiseOnChildResized(GuiControl* child)
{
   raiseChild(this, cbGuiScriptNotifyCtrl_onChildResized, "onChildResized", child);
}

void GuiScriptNotifyCtrl::raiseChildResized(GuiControl* child)
{
   if (mOnChildResized)
      raiseOnChildResized(child);
}

void GuiScriptNotifyCtrl::onChildAdded(GuiControl* child)
{
   Parent::onChildAdded(child);
   if (mOnChildAdded)
      raiseOnChildAdded(child);
}

void GuiScriptNotifyCtrl::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   if (mOnChildRemoved)
      raiseOnChildRemoved(child);
}

void GuiScriptNotifyCtrl::onChildResized(GuiControl* child)
{
   Parent::onChildResized(child);
   raiseChildResized(child);
}

bool GuiScriptNotifyCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   const bool changed = Parent::resize(newPosition, newExtent);
   if (changed && mOnResize && !isDeleted())
      raiseOnResize();
   return changed;
}

void GuiScriptNotifyCtrl::onParentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   SimObjectHold hold(this);
   Parent::onParentResized(oldParentRect, newParentRect);
   if (mOnParentResized && !isDeleted())
      raiseOnParentResized();
}

void GuiScriptNotifyCtrl::onLoseFirstResponder()
{
   SimObjectHold hold(this);
   Parent::onLoseFirstResponder();
   if (mOnLoseFirstResponder && !isDeleted())
      raiseNotifyLoseFirstResponder();
}

void GuiScriptNotifyCtrl::gainedFocusCheck()
{
   if (mOnGainFirstResponder && !isDeleted() && isFirstResponder())
      raiseNotifyGainFirstResponder();
}

void GuiScriptNotifyCtrl::setFirstResponder()
{
   SimObjectHold hold(this);
   Parent::setFirstResponder();
   gainedFocusCheck();
}

void GuiScriptNotifyCtrl::setFirstResponderControl(GuiControl* control)
{
   SimObjectHold hold(this);
   Parent::setFirstResponderControl(control);
   gainedFocusCheck();
}
