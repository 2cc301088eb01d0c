#pragma once

// GuiGraphCtrl: plots up to 16 numbered curves of (x, y) points, each as dots or as a connected line
// in its own colour, over value ranges the scripts set. A curve keeps its latest 200 points.

#include "gfx/gfxStateBlock.h"
#include "gui/core/guiControl.h"
#include "math/mColor.h"

enum GuiGraphType : S32
{
   GuiGraphPoint = 0,
   GuiGraphPolyLine = 1,
   GuiGraphFilled = 2,
   GuiGraphBar = 3,
};

class GuiGraphCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiGraphCtrl);

   static constexpr S32 MaxPlots = 16;
   static constexpr U32 MaxDataPoints = 200;

   struct PlotInfo
   {
      Vector<F32> xData;
      Vector<F32> yData;
      F32 maxX = 0.0f, minX = 0.0f, maxY = 0.0f, minY = 0.0f;
   };

   GuiGraphCtrl();
   ~GuiGraphCtrl() override = default;

   static void initPersistFields();
   void onRender(const Point2I& offset, const RectI& updateRect) override;

   /// False (with the console error naming the method) for a curve number outside 0..15.
   static bool validPlot(S32 plotId, const char* method);
   void addDatum(S32 plotId, F32 x, F32 y);
   /// A value outside the four types leaves the curve as it is.
   void setGraphType(S32 plotId, S32 type);
   /// The shown ranges become the union of curves 0 .. n - 1; false for n above 16.
   bool matchScale(S32 count);
   void setMaxesAndMins(F32 maxX, F32 minX, F32 maxY, F32 minY);
   void clear();
   const PlotInfo& plot(S32 plotId) const { return mPlots[plotId]; }
   RectF shownRange() const { return RectF(mMinX, mMinY, mMaxX - mMinX, mMaxY - mMinY); }

   F32 mCenterY = 1.0f;
   ColorF mPlotColor[MaxPlots];
   S32 mPlotType[MaxPlots];
   StringTableEntry mPlotVariable[MaxPlots];
   S32 mPlotInterval[MaxPlots];

private:
   PlotInfo mPlots[MaxPlots];
   F32 mMaxX = 0.0f, mMinX = 0.0f, mMaxY = 0.0f, mMinY = 0.0f;
   GFXStateBlockRef mSolidBlock;
};

extern S32 TypeGuiGraphType;
/// The engine enumeration type of the charting styles (the export takes a style as it).
const EngineTypeInfo* engineTypeGuiGraphType();
DECLARE_ENGINE_ENUM_TRAITS(GuiGraphType, engineTypeGuiGraphType);
