#pragma once

// GuiContainer: a control that lays its children out by docking. A child container docked to the
// top, bottom, left or right takes a band of what its parent's client area has left; a child docked
// to the client area takes the rest. A container keeps a margin around itself when docked and a
// padding inside its own client area. Layout runs at once when a container's extent changes and is
// otherwise deferred: changes of the children only flag the container, and the flags are worked
// off in the frame's pre-render walk, children before parents.

#include "gui/core/guiControl.h"

/// Docking kinds, as bit flags; 64 (no name) takes no part in docking.
enum GuiDockingType : S32
{
   dockNone = 1,
   dockClient = 2,
   dockTop = 4,
   dockBottom = 8,
   dockLeft = 16,
   dockRight = 32,
   dockInvalid = 64,
};

DefineConsoleType(TypeGuiDockingType, S32)

    class GuiContainer : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiContainer);

   enum PendingLayout : S32
   {
      relayoutSelf = 2,
      relayoutParent = 4,
   };

   GuiContainer();

   static void initPersistFields();
   static void consoleInit();

   bool moveChildBefore(SimObject* object, SimObject* target) override;
   void addObject(SimObject* object) override;
   void dropObject(SimObject* object) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;
   void onParentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   void onPreRender() override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;

   virtual void setDockMode(S32 type);
   /// The rectangle, in local coordinates, into which children are docked.
   virtual RectI clientArea();
   virtual bool relayoutChildren(RectI& clientRect);
   virtual bool dockChild(GuiControl* child, U32 type, RectI& clientRect);
   virtual bool anchorChild(GuiControl* child, const Point2I& parentDelta);

   S32 docking() const { return mDocking; }
   S32 pendingLayout() const { return mPendingLayout; }
   const RectSpacingI& margin() const { return mMargin; }
   const RectSpacingI& padding() const { return mPadding; }

protected:
   static bool setDockingField(void* object, void* address, const char* index, const char* value);

   S32 mPendingLayout = 0;
   S32 mDocking = dockInvalid;
   RectSpacingI mMargin;
   RectSpacingI mPadding;
   bool mAnchorTop = true;
   bool mAnchorBottom = false;
   bool mAnchorLeft = true;
   bool mAnchorRight = false;
   U32 mValidDockingMask = 63;
};

ENGINE_EXPORT_FULL_DOCS(GuiContainer);
