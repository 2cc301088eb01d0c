#pragma once

// GuiConsoleEditCtrl: the console's input line. Tab completes the script name before the cursor,
// Page Up and Page Down page the log through a scroll control beside the line (found once among
// the parent's descendants), and Shift+Return commits the line as "echo(...);". Return keeps the
// focus.

#include "console/simObject.h"
#include "gui/controls/guiTextEditCtrl.h"

class GuiScrollCtrl;

class GuiConsoleEditCtrl : public GuiTextEditCtrl
{
   typedef GuiTextEditCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiConsoleEditCtrl);

   GuiConsoleEditCtrl();
   ~GuiConsoleEditCtrl() override;

   static void initPersistFields();

   bool usesSiblingScroller() const { return mUseSiblingScroller; }
   GuiScrollCtrl* siblingScroller() const { return mSiblingScroller.get(); }

   bool onKeyDown(const GuiInputEvent& event) override;

private:
   void tabComplete(bool forward);
   /// Pages the sibling scroll control; false when there is none (paging by it is then off).
   bool pageSibling(const GuiInputEvent& event);
   void wrapInEcho();

   bool mUseSiblingScroller = true;
   /// Weak: the scroll control may go before the line does.
   SimObjectPtr<GuiScrollCtrl> mSiblingScroller;
};
