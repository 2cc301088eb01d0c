#pragma once

// GuiRolloutCtrl: a header bar above a single child. Clicking the header collapses the rollout to
// the header or expands it to fit the child, sliding over four 32 ms ticks; with Ctrl, or always
// with autoCollapseSiblings, expanding one rollout collapses its sibling rollouts at once. While it
// slides it tells its parent, and keeps itself in view inside a scroll control.

#include "gui/utility/guiTickCtrl.h"

class GuiRolloutCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiRolloutCtrl);

   GuiRolloutCtrl();

   static void initPersistFields();

   virtual void onHeaderRightClick();
   virtual void onExpanded();
   virtual void onCollapsed();
   virtual void recomputeHeights();
   virtual void sizeToContents();

   bool onAdd() override;
   void addObject(SimObject* object) override;
   void dropObject(SimObject* object) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   bool editorMouseUp(const GuiInputEvent& event) override;
   void processTick() override;

   void instantCollapse();
   void instantExpand();
   void animateToHeight(S32 height);
   void collapse() { animateToHeight(mHeaderRect.extent.y); }
   void expand() { animateToHeight(mExpandedRect.extent.y); }
   void toggleCollapse();
   void toggleExpanded(bool instantly);

   bool isExpanded() const { return mExpanded; }
   bool isAnimating() const { return mAnimating; }
   const RectI& headerRect() const { return mHeaderRect; }
   const RectI& expandedRect() const { return mExpandedRect; }
   const String& getCaption() const { return mCaption; }
   void setCaption(const char* caption) { mCaption = caption; }

protected:
   /// Toggles (or collapses the siblings) for a release on the header; false when it did nothing.
   bool handleHeaderClick(const GuiInputEvent& event, bool requireLock);
   S32 headerHeight();
   S32 barHeight();
   /// Whether the profile's array holds the twelve images that size header and bar.
   bool usesImages();

   static bool setExpandedField(void* object, void* address, const char* index, const char* value);

   String mCaption;
   RectI mHeaderRect;
   RectI mExpandedRect = RectI(0, 0, 200, 60);
   RectI mChildRect;
   /// Read as left, top, right and bottom.
   RectI mMargin = RectI(0, 0, 0, 0);
   bool mExpanded = true;
   bool mAnimating = false;
   bool mCollapsing = false;
   S32 mAnimTargetHeight = 40;
   S32 mAnimStep = 1;
   S32 mDefaultHeight = 40;
   bool mClickCollapse = true;
   bool mHideHeader = false;
   bool mAutoCollapseSiblings = false;
   bool mHasTexture = false;
};
