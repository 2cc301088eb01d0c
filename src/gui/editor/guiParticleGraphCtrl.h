#pragma once

// GuiParticleGraphCtrl: an editor control showing up to 32 plots of (x, y) points in one rectangle.
// The mouse adds, selects, drags and deletes points of the selected plot; every edit is reported to
// scripts by callback. Points that are added keep a plot sorted by x with at most one point per x
// (within 0.001); only insertPlotPoint places a point at a given index without those checks.

#include "gui/core/guiControl.h"
#include "math/mColor.h"
#include "math/mPoint2.h"

class GFont;

enum GuiParticleGraphType : S32
{
   GuiParticleGraphPoint = 0,
   GuiParticleGraphPolyline = 1,
   GuiParticleGraphFilled = 2,
   GuiParticleGraphBar = 3,
};

extern S32 TypeGuiParticleGraphType;

class GuiParticleGraphCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiParticleGraphCtrl);

   static constexpr S32 MaxPlots = 32;
   /// Point indices above this read as (-1, -1) in graph units.
   static constexpr S32 MaxSample = 200;

   struct Plot
   {
      ColorF color;
      Vector<Point2F> points;
      /// Canvas positions of the points at the last render; the hit test uses them.
      Vector<Point2I> drawnPoints;
      Point2F graphMax = Point2F(1.0f, 50.0f);
      Point2F graphMin = Point2F(0.0f, 0.0f);
      S32 graphType = GuiParticleGraphPolyline;
      StringTableEntry graphName = nullptr;
      bool hidden = false;
      F32 edgeMargin = 0.05f;
   };

   struct Hit
   {
      S32 plot = -1;
      S32 index = -1;
   };

   GuiParticleGraphCtrl();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void onRightMouseDragged(const GuiInputEvent& event) override;

   static bool validPlot(S32 plot) { return plot >= 0 && plot < MaxPlots; }
   /// Whether the index names a current point of the plot.
   bool isPoint(S32 plot, S32 index) const;
   /// The point's values; (-1, -1) for an index above MaxSample or one naming no point.
   Point2F pointValue(S32 plot, S32 index) const;

   /// Adds a point in x order; the index it took, or -1 when refused (an occupied x without
   /// autoRemove, or an invalid plot).
   S32 addPlotPoint(S32 plot, Point2F point, bool setAdded = true);
   /// Inserts before the index without clamping or ordering; false for an index outside 0..count.
   bool insertPlotPoint(S32 plot, S32 index, Point2F point);
   /// Removes the point and adds the new one; the new index, or -1 for an index naming no point.
   S32 changePlotPoint(S32 plot, S32 index, Point2F point);
   /// Removes the point; the selection follows. Does nothing for an index naming no point.
   S32 removePlotPoint(S32 plot, S32 index);
   void clearGraph(S32 plot);
   void clearAllGraphs();
   void selectPlot(S32 plot);
   void selectPoint(S32 index);
   /// A canvas point in the graph units of the plot (plot 0's range for an invalid plot).
   Point2F convertToGraph(const Point2I& canvasPoint, S32 plot) const;
   /// The first drawn point within hitTolerance on both axes, in plot order.
   Hit findHitPoint(const Point2I& canvasPoint);

   Plot& plot(S32 id) { return mPlots[id]; }
   const Plot& plot(S32 id) const { return mPlots[id]; }
   S32 selectedPlot() const { return mSelectedPlot; }
   S32 selectedPoint() const { return mSelectedPoint; }
   S32 lastSelectedPoint() const { return mLastSelectedPoint; }
   S32 mouseDownPoint() const { return mMouseDownPoint; }
   S32 addedPointIndex() const { return mAddedPointIndex; }
   const Point2F& addedPoint() const { return mAddedPoint; }
   bool pointWasAdded() const { return mPointWasAdded; }
   bool pointUnderMouse() const { return mPointUnderMouse; }
   void resetSelectedPoint() { mSelectedPoint = -1; }

   ColorI mPointOutlineColor = ColorI(1, 1, 1, 255);
   S32 mHitTolerance = 6;
   bool mAutoMax = false;
   bool mAutoRemove = false;
   bool mRenderAll = false;
   bool mRenderGraphTooltip = true;
   bool mPointXMovementClamped = false;

private:
   /// Where a point is drawn on the canvas; false when its plot's range or the extent cannot map it.
   bool graphToCanvas(const Plot& plot, const Point2F& value, const Point2I& origin, Point2I& out) const;
   void drawValueLabel(GFont* font, const ColorI& color, const Point2I& at, const Point2F& value);
   void drawGraphTooltip(const Point2I& mouse, const char* text);
   /// Removes the hit point of a double or right click and reports it.
   void removeHitPoint(const Hit& hit);
   /// Raises a script callback while the control is registered; false when the control was
   /// deleted by it.
   bool raise(const char* name, const char* a1, const char* a2 = nullptr, const char* a3 = nullptr,
              const char* a4 = nullptr);

   S32 mSelectedPlot = 0;
   S32 mSelectedPoint = -1;
   S32 mMouseDownPoint = -1;
   S32 mLastSelectedPoint = -1;
   S32 mTooltipPlot = -1;
   S32 mAddedPointIndex = -1;
   bool mPointWasAdded = false;
   bool mPointUnderMouse = false;
   Point2F mAddedPoint = Point2F(0.0f, 0.0f);
   Point2F mLastDragPoint = Point2F(0.0f, 0.0f);
   Point2I mLastMousePos = Point2I(0, 0);
   Plot mPlots[MaxPlots];
};
