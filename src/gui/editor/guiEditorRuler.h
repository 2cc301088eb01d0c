#pragma once

// GuiEditorRuler: the strip with ticks along the top or the left of the GUI editor. Its ticks follow
// a scroll control's scrolling, and a click on it starts the drag of a new guide in the editor. It is
// horizontal when wider than high. The editor and the scroll control are weak references: a ruler
// whose editor or scroll control is gone draws nothing and starts no drag.

#include "gui/core/guiControl.h"

class GuiEditCtrl;
class GuiScrollCtrl;

class GuiEditorRuler : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiEditorRuler);

   static void initPersistFields();

   bool onWake() override;
   void onPreRender() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onMouseDown(const GuiInputEvent& event) override;

   bool isHorizontal() const { return mExtent.x > mExtent.y; }
   GuiEditCtrl* editor() const;
   GuiScrollCtrl* scrollCtrl() const;
   /// The tick's start across the ruler for a content coordinate, or -1 for no tick there.
   static S32 tickStart(S32 value);

private:
   String mRefCtrl;
   String mEditCtrl;
   /// A GuiScrollCtrl and a GuiEditCtrl, checked when resolved.
   SimObjectPtr<GuiControl> mScrollCtrl;
   SimObjectPtr<GuiControl> mEditor;
   /// Set when wake resolved the field: a reference that reads null afterwards was deleted.
   bool mResolvedScroll = false;
   bool mResolvedEditor = false;
};
