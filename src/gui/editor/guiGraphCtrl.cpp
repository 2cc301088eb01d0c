/*
 * Plots several curves of script-supplied points against one x range and one y range shared by
 * them all. addDatum appends to a curve's paired x and y lists and updates that curve's extremes,
 * but the shared ranges do not follow by themselves: setMaxesAndMins sets them directly, and
 * matchScale derives them from the recorded extremes. onRender then maps the stored points through
 * those ranges into the control's rectangle. The style enumeration is registered as a console
 * type, so fields can use it, while the bindings at the end forward script and host calls to the
 * control.
 */
#include "gui/editor/guiGraphCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxStructs.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiControlProfile.h"

#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(GuiGraphCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "A control that allows to plot curve graphs.");
DefineSimCreateExport(GuiGraphCtrl);
SIM_REF_TYPE(GuiGraphCtrl);

ConsoleDocClass(GuiGraphCtrl, "@brief Plots up to 16 curves of (x, y) points added by script, each as dots "
                              "or as a line in its own colour, over ranges the script sets.\n\n"
                              "Each curve keeps its latest 200 points.\n\n"
                              "@ingroup GuiCore");

namespace
{
// In alphabetical order of the names.
const EngineEnumTable::Value kGraphTypeValues[] = {
    {GuiGraphBar, "Bar", "Plot the curve as a bar chart."},
    {GuiGraphFilled, "Filled", "Plot a filled poly graph that connects the data points on the curve."},
    {GuiGraphPoint, "Point", "Plot each data point on the curve as a single dot."},
    {GuiGraphPolyLine, "PolyLine", "Plot straight lines through the data points of the curve."},
};
// The 4 is the number of rows in kGraphTypeValues and has to change with them.
const EngineEnumTable kGraphTypeTable = {4, kGraphTypeValues};

/// The type a text names, by name without regard to case or by number; -1 for neither.
S32 graphTypeOf(const char* text)
{
   // Names are tried first, then a whole decimal number. "polyline" gives GuiGraphPolyLine, while
   // "2x" and an empty text give -1: the first leaves characters after the number, the second has
   // no digits.
   for (const EngineEnumTable::Value& value : kGraphTypeValues)
      if (compareTextNoCase(value.name, text) == 0)
         return value.value;
   char* end = nullptr;
   const long number = std::strtol(text, &end, 10);
   return end != text && *end == '\0' && number >= GuiGraphPoint && number <= GuiGraphBar ? S32(number) : -1;
}

const ColorF kDefaultColors[6] = {ColorF(1, 1, 1, 1), ColorF(1, 0, 0, 1), ColorF(0, 1, 0, 1),
                                  ColorF(0, 0, 1, 1), ColorF(0, 1, 1, 1), ColorF(0, 0, 0, 1)};
} // namespace

const EngineTypeInfo* engineTypeGuiGraphType()
{
   // Being local to the function, this is built on the first call. sGraphType below makes such a
   // call during static initialisation and so gets a finished object, whatever the order between
   // source files.
   static EngineZeroedTypeInfo type("GuiGraphType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "The charting style of a single plotting curve in a GuiGraphCtrl.",
                                    EngineTypeInstantiable, nullptr, &kGraphTypeTable);
   return &type;
}

// The -1 is a constant initialiser, in place before sGraphType's constructor runs, so it cannot
// overwrite an id written through the pointer passed there.
S32 TypeGuiGraphType = -1;
namespace
{
EnumConsoleType<S32> sGraphType(&TypeGuiGraphType, "TypeGuiGraphType", engineTypeGuiGraphType());
}

GuiGraphCtrl::GuiGraphCtrl()
{
   for (S32 i = 0; i < MaxPlots; i++)
   {
      // Curves beyond the six given colours start white.
      mPlotColor[i] = i < 6 ? kDefaultColors[i] : ColorF(1, 1, 1, 1);
      mPlotType[i] = GuiGraphPolyLine;
      mPlotVariable[i] = nullptr;
      mPlotInterval[i] = 0;
   }
}

void GuiGraphCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiGraphCtrl);
   beginFieldGroup("Graph");
   registerField("centerY", TypeF32, Offset(mCenterY, GuiGraphCtrl),
                 "Kept and saved with the control; the drawing does not use it.");
   registerFieldElements("plotColor", TypeColorF, Offset(mPlotColor, GuiGraphCtrl), MaxPlots,
                         "The colour of each curve.");
   registerFieldElements("plotType", TypeGuiGraphType, Offset(mPlotType, GuiGraphCtrl), MaxPlots,
                         "How each curve is drawn: Point and PolyLine are drawn; a Filled or Bar curve keeps "
                         "its points but is not drawn.");
   registerFieldElements("plotVariable", TypeString, Offset(mPlotVariable, GuiGraphCtrl), MaxPlots,
                         "The variable name addAutoPlot recorded for each curve. The control does not read "
                         "the variable: points come only from addDatum.");
   registerFieldElements(
       "plotInterval", TypeS32, Offset(mPlotInterval, GuiGraphCtrl), MaxPlots,
       "The interval in milliseconds addAutoPlot recorded with plotVariable; unused by the control.");
   endFieldGroup("Graph");
   Parent::initPersistFields();
}

bool GuiGraphCtrl::validPlot(S32 plotId, const char* method)
{
   // The method argument just names the caller in the log: a plotId of 16 from addDatum prints
   // "GuiGraphCtrl::addDatum - 'plotId' out of range: 16". Valid numbers are 0 to MaxPlots - 1.
   if (plotId >= 0 && plotId < MaxPlots)
      return true;
   Con::errorPrintf("GuiGraphCtrl::%s - 'plotId' out of range: %i", method, plotId);
   return false;
}

void GuiGraphCtrl::addDatum(S32 plotId, F32 x, F32 y)
{
   // Silent here, because the script method has already reported a bad number through validPlot.
   // The check still protects the array for direct callers.
   if (plotId < 0 || plotId >= MaxPlots)
      return;
   PlotInfo& plot = mPlots[plotId];
   // The extremes are updated before the point is stored, so an empty list marks the first point,
   // which sets all four. Later points can widen them but not narrow them: x values 5, 2, 9 leave
   // minX at 2 and maxX at 9.
   if (plot.xData.empty() || x > plot.maxX)
      plot.maxX = x;
   if (plot.xData.empty() || x < plot.minX)
      plot.minX = x;
   if (plot.yData.empty() || y > plot.maxY)
      plot.maxY = y;
   if (plot.yData.empty() || y < plot.minY)
      plot.minY = y;
   // Both lists grow by one and lose their oldest entry together, so that index i in xData and
   // yData stays the same point. With the limit at 200, the 201st point pushes out the first.
   plot.xData.push_back(x);
   if (plot.xData.size() > MaxDataPoints)
      plot.xData.erase(0);
   plot.yData.push_back(y);
   if (plot.yData.size() > MaxDataPoints)
      plot.yData.erase(0);
}

void GuiGraphCtrl::setGraphType(S32 plotId, S32 type)
{
   // validPlot comes first, so a bad curve number is logged even when the type is bad as well. A
   // bad type alone is dropped without a message and the curve keeps its style; this is also where
   // the -1 from graphTypeOf ends.
   if (validPlot(plotId, "setGraphType") && type >= GuiGraphPoint && type <= GuiGraphBar)
      mPlotType[plotId] = type;
}

bool GuiGraphCtrl::matchScale(S32 count)
{
   // The maximums start low and the minimums high, so that recorded extremes within 100000 either
   // side of zero replace them. Curves with y extremes of 0 to 5 and 2 to 9 combine to 0 to 9.
   F32 maxX = -100000.0f, minX = 100000.0f, maxY = -100000.0f, minY = 100000.0f;
   for (S32 i = 0; i < count; i++)
   {
      // A count above MaxPlots is noticed after the valid curves were read, but the return comes
      // before setMaxesAndMins, so the earlier ranges remain in force.
      if (i >= MaxPlots)
      {
         Con::errorPrintf("GuiGraphCtrl::matchScale - Plot ID out of range: %i", i);
         return false;
      }
      const PlotInfo& plot = mPlots[i];
      maxX = std::max(maxX, plot.maxX);
      minX = std::min(minX, plot.minX);
      maxY = std::max(maxY, plot.maxY);
      minY = std::min(minY, plot.minY);
   }
   setMaxesAndMins(maxX, minX, maxY, minY);
   return true;
}

void GuiGraphCtrl::setMaxesAndMins(F32 maxX, F32 minX, F32 maxY, F32 minY)
{
   // Stored as given, without comparing maximum and minimum. Each maximum comes before its
   // minimum, and callers have to keep that order because all four are plain floats.
   mMaxX = maxX;
   mMinX = minX;
   mMaxY = maxY;
   mMinY = minY;
}

void GuiGraphCtrl::clear()
{
   // Colours, styles, ranges and recorded extremes stay. The next addDatum on a curve finds its
   // lists empty and starts the extremes afresh from that point.
   for (PlotInfo& plot : mPlots)
   {
      plot.xData.clear();
      plot.yData.clear();
   }
}

void GuiGraphCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // Made on the first render with a device and then reused. With blending off, a curve's colour
   // replaces what lies beneath it and its alpha does not mix.
   if (!mSolidBlock)
   {
      GFXRenderStateDesc desc;
      desc.setBlending(false, GFXBlendOne, GFXBlendZero, GFXBlendOpAdd);
      mSolidBlock = device->stateBlockFor(desc);
   }
   // Draws queued earlier go out before the state changes and the curves start, so that they do
   // not end up over the curves.
   device->drawUtilOnDemand()->flushQueuedDraws();
   device->applyStateBlock(mSolidBlock);

   const Point2I origin = toGlobalPoint(Point2I(0, 0));
   const F32 w = F32(mExtent.x), h = F32(mExtent.y);
   // Every point of an empty range lies at its low edge rather than being divided by zero.
   const F32 xs = (mMaxX - mMinX) / w, ys = (mMaxY - mMinY) / h;
   auto across = [](F32 value, F32 low, F32 scale) { return scale != 0.0f ? (value - low) / scale : 0.0f; };
   for (S32 k = 0; k < MaxPlots; k++)
   {
      const PlotInfo& plot = mPlots[k];
      // A curve without points is passed over before a primitive is started for it.
      if (plot.xData.empty() || (mPlotType[k] != GuiGraphPoint && mPlotType[k] != GuiGraphPolyLine))
         continue;
      ImmediatePrim::start(mPlotType[k] == GuiGraphPoint ? GFXPointList : GFXLineStrip, plot.xData.size());
      ImmediatePrim::setColorF(mPlotColor[k]);
      // start was told xData's size. The second bound guards the read of yData and does not
      // shorten the loop as long as the two lists are kept equal, as addDatum and clear do. Screen
      // y grows downwards, hence the subtraction from h: for a y range of 0 to 10 and a height of
      // 100, the value 3 lands 70 pixels below the top.
      for (U32 i = 0; i < plot.xData.size() && i < plot.yData.size(); i++)
         ImmediatePrim::addVertex2f(F32(origin.x) + across(plot.xData[i], mMinX, xs),
                                    F32(origin.y) + h - across(plot.yData[i], mMinY, ys));
      ImmediatePrim::finish();
   }
   // The border follows the curves and the children come last, so child controls are drawn over
   // the plot.
   if (mProfile && mProfile->mBorder != 0)
      device->drawUtilOnDemand()->drawRectOutline(RectI(offset, mExtent), mProfile->mBorderColor);
   renderChildren(offset, updateRect);
}

// clang-format off
DefineSimMethod(GuiGraphCtrl, addDatum, void, ( S32 plotId, F32 x, F32 y ), , 5, 5,
   "Adds a point to a curve. Past 200 points the oldest goes; the curve's extremes still count it.\n\n"
   "@param plotId The curve, 0 to 15.\n"
   "@param x The point's x value.\n"
   "@param y The point's y value.")
{
   // validPlot logs the bad number on behalf of the script; the control's own addDatum would drop
   // it without a word.
   if (GuiGraphCtrl::validPlot(plotId, "addDatum"))
      object->addDatum(plotId, x, y);
}

DefineSimMethod(GuiGraphCtrl, addAutoPlot, void, ( S32 plotId, const char* variable, S32 updateFrequency ), , 5, 5,
   "Records a variable name and an interval in milliseconds in the curve's plotVariable and plotInterval. "
   "Nothing samples them: the curve still gets its points from addDatum.")
{
   if (!GuiGraphCtrl::validPlot(plotId, "addAutoPlot"))
      return;
   // The field holds a bare pointer, so the name is interned instead of keeping a pointer to the
   // call's argument.
   object->mPlotVariable[plotId] = gInternTable->intern(variable);
   object->mPlotInterval[plotId] = updateFrequency;
}

DefineSimMethod(GuiGraphCtrl, removeAutoPlot, void, ( S32 plotId ), , 3, 3,
   "Clears the variable name addAutoPlot recorded for the curve.")
{
   // The interval stays as recorded; the null name is what marks the curve as having no variable.
   if (GuiGraphCtrl::validPlot(plotId, "removeAutoPlot"))
      object->mPlotVariable[plotId] = nullptr;
}

DefineSimConsoleMethod(GuiGraphCtrl, setGraphType, void, ( S32 plotId, const char* graphType ), , 4, 4,
   "Sets how a curve is drawn, from a GuiGraphType name (in any case) or its number; other text is ignored.")
{
   // Text that names no style arrives as -1 and fails the range test in setGraphType. A bad curve
   // number is logged there in either case.
   object->setGraphType(plotId, graphTypeOf(graphType));
}

// Hosts hand the style over as its enumeration value; the script method above reads it from text.
// The export has a frame of its own, kept apart from the script method's in this namespace.
namespace GraphTypeExport
{
KORVEX_METHOD_COMMON(GuiGraphCtrl, setGraphType, void, ( S32 plotId, GuiGraphType graphType ), );
KORVEX_METHOD_EXPORT(GuiGraphCtrl, setGraphType, void, ( S32 plotId, GuiGraphType graphType ),
   "Sets how a curve is drawn; a value that is none of the four styles is ignored.");
void _GuiGraphCtrlsetGraphTypeframe::_exec( S32 plotId, GuiGraphType graphType ) const
{
   // A host can pass a number outside the enumeration; converting to S32 lets setGraphType's range
   // test reject it.
   object->setGraphType(plotId, S32(graphType));
}
} // namespace GraphTypeExport

DefineSimConsoleMethod(GuiGraphCtrl, setPlotColour, void, ( S32 plotId, F32 red, F32 green, F32 blue ), , 6, 6,
   "(int plotID, float red, float green, float blue) Sets a curve's colour, opaque; a curve number "
   "out of range is ignored.")
{
   if (plotId >= 0 && plotId < GuiGraphCtrl::MaxPlots)
      object->mPlotColor[plotId] = ColorF(red, green, blue, 1.0f);
}

DefineSimConsoleMethod(GuiGraphCtrl, setPlotMaxesAndMins, void, ( F32 maxX, F32 minX, F32 maxY, F32 minY ), , 6, 6,
   "(float maxX, float minX, float maxY, float minY) Sets the x and y ranges the control spans.")
{
   object->setMaxesAndMins(maxX, minX, maxY, minY);
}

DefineSimConsoleMethod(GuiGraphCtrl, matchScaleWithPlotMax, void, ( S32 count ), , 3, 3,
   "(int numPlots) Sets the ranges to span the extremes recorded for curves 0 to numPlots - 1.")
{
   // The result is not passed on to the script: with a count above 16, the logged error is the
   // sign that the ranges did not change.
   object->matchScale(count);
}

DefineSimConsoleMethod(GuiGraphCtrl, clear, void, (), , 2, 2, "() Removes every curve's points.")
{
   object->clear();
}
// clang-format on
