#pragma once

// GuiScriptNotifyCtrl: a plain container that tells scripts of its own structural and focus events
// (children added, removed or resized, its own resize, its parent's resize, focus gained or lost),
// each behind a switch so that a script pays only for what it asks for.

#include "gui/core/guiControl.h"

class GuiScriptNotifyCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiScriptNotifyCtrl);

   static void initPersistFields();

   void onChildAdded(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;
   void onChildResized(GuiControl* child) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onParentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   void onLoseFirstResponder() override;
   void setFirstResponder() override;
   void setFirstResponderControl(GuiControl* control) override;

   virtual void raiseChildResized(GuiControl* child);
   virtual void raiseOnResize();
   virtual void raiseOnChildAdded(GuiControl* child);
   virtual void raiseOnChildRemoved(GuiControl* child);
   virtual void raiseOnChildResized(GuiControl* child);
   virtual void raiseOnParentResized();
   virtual void raiseNotifyLoseFirstResponder();
   virtual void raiseNotifyGainFirstResponder();

private:
   void gainedFocusCheck();

   bool mOnChildAdded = false;
   bool mOnChildRemoved = false;
   bool mOnResize = false;
   bool mOnChildResized = false;
   bool mOnParentResized = false;
   bool mOnLoseFirstResponder = false;
   bool mOnGainFirstResponder = false;
};
