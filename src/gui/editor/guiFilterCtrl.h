#pragma once

// FilterCurve: the control values of a falloff curve over 0..1, evenly spaced and read back with
// Catmull-Rom interpolation; the terrain editor's brushes and soft selection shape their weights
// with it. GuiFilterCtrl shows such a curve and lets the user drag each value's height.

#include "core/util/vector.h"
#include "gui/core/guiControl.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class FilterCurve : public Vector<F32>
{
public:
   /// Clears the points; one argument is split at blanks (the whole text), several are read one
   /// number each. Values are not clamped.
   void parse(S32 argc, const char** argv);
   /// 0 with fewer than two points; otherwise the interpolated value at x (clamped to 0..1), clamped
   /// to 0..1.
   F32 valueAt(F32 x) const;
};

class GuiFilterCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiFilterCtrl);

   GuiFilterCtrl();
   static void initPersistFields();

   bool onWake() override;
   void onPreRender() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseUp(const GuiInputEvent& event) override;

   /// Every value as "%1.5f " (a blank after each).
   String getValue() const;
   void setValue(S32 argc, const char** argv);
   /// The values on the identity line, from identity.x at the left to identity.y at the right.
   void resetToIdentity();
   const FilterCurve& getFilter() const { return mFilter; }
   S32 getCurKnot() const { return mCurKnot; }

private:
   /// Resizes to controlPoints (at least 2) and resets to the identity when the count differs.
   bool matchControlPoints();
   /// The value under a local height.
   F32 valueAtHeight(S32 localY) const;

   S32 mControlPoints = 7;
   FilterCurve mFilter;
   bool mShowIdentity = true;
   Point2F mIdentity = Point2F(0.0f, 1.0f);
   S32 mCurKnot = -1;
};
