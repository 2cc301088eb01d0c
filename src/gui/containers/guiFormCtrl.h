#pragma once

// GuiFormCtrl: an editor form, a title bar with a caption (shortened with "..." when the bar is too
// narrow) above one content child, and optionally a menu bar as a second child. Surplus children go
// to the form's parent. GuiPaneControl: a pane whose header collapses it to the header's height and
// hides its one child, or restores the size it had.

#include "gui/containers/guiPanel.h"

class GuiMenuBar;

/// Whether the pointer is over a title bar (which picks the caption colour) and whether the bar is
/// held down; the handlers of the form and the pane keep it alike.
struct GuiTitleBarState
{
   bool mouseOver = false;
   bool depressed = false;

   void move(bool inTitleBar, bool locked)
   {
      mouseOver = inTitleBar;
      if (locked)
         depressed = mouseOver;
   }
   /// Entering (true) or leaving the control.
   void cross(bool entering, bool locked)
   {
      mouseOver = entering;
      if (locked)
         depressed = entering;
   }
};

class GuiFormCtrl : public GuiPanel
{
   typedef GuiPanel Parent;

public:
   DECLARE_CONOBJECT(GuiFormCtrl);

   GuiFormCtrl();
   ~GuiFormCtrl() override;

   static void initPersistFields();

   virtual void onResize();

   void addObject(SimObject* object) override;
   void dropObject(SimObject* object) override;
   bool acceptsChild(SimObject* object) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;

   void setHasMenu(bool value);
   S32 getMenuID() const;
   void setCaption(const char* caption) { mCaption = caption; }
   const String& getCaption() const { return mCaption; }
   bool usesSmallCaption() const { return mUseSmallCaption; }
   const String& smallCaption() const { return mSmallCaption; }
   const Point2I& thumbSize() const { return mThumbSize; }
   bool isDepressed() const { return mTitle.depressed; }
   bool isMouseOver() const { return mTitle.mouseOver; }

protected:
   static bool setHasMenuField(void* object, void* address, const char* index, const char* value);

   String mCaption = "[none]";
   bool mMovable = false;
   bool mGrabMoves = false;
   bool mUseSmallCaption = false;
   String mSmallCaption;
   StringTableEntry mContentLibrary = nullptr;
   StringTableEntry mContent = nullptr;
   Point2I mThumbSize = Point2I(20, 20);
   bool mHasMenu = false;
   GuiMenuBar* mMenuBar = nullptr;
   GuiTitleBarState mTitle;
};

class GuiPaneControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiPaneControl);

   GuiPaneControl();

   static void initPersistFields();

   virtual void applyCaptionIdVariable(const char* name);
   virtual void applyCaptionId(S32 id);

   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;

   void setCollapsed(bool collapse);
   bool isCollapsed() const { return mCollapsed; }
   const Point2I& thumbSize() const { return mThumbSize; }
   const String& getCaption() const { return mCaption; }

protected:
   bool mCollapsable = true;
   bool mCollapsed = false;
   bool mBarBehindText = true;
   Point2I mOriginalExtent = Point2I(10, 10);
   String mCaption = "A Pane";
   StringTableEntry mCaptionID = nullptr;
   Point2I mThumbSize = Point2I(20, 20);
   GuiTitleBarState mTitle;
};
