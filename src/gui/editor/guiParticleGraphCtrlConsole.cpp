// The script face of GuiParticleGraphCtrl: the class and its console types, the plot-kind
// enumeration, and the console methods. Plot ids, samples and indices are read as leading decimal
// integers, coordinates as floats; a plot id outside 0..31 prints "Invalid plotID.".

#include "gui/editor/guiParticleGraphCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(GuiParticleGraphCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "A multi-plot graph kept from the older particle editor; for editor use only.");
DefineSimCreateExport(GuiParticleGraphCtrl);
SIM_REF_TYPE(GuiParticleGraphCtrl);

ConsoleDocClass(GuiParticleGraphCtrl,
                "@brief A graph of up to 32 editable plots of points, kept from the older "
                "particle editor.\n\n@internal");

namespace
{
// In alphabetical order of the names.
const EngineEnumTable::Value kParticleGraphTypeValues[] = {
    {GuiParticleGraphBar, "bar", ""},
    {GuiParticleGraphFilled, "filled", ""},
    {GuiParticleGraphPoint, "point", ""},
    {GuiParticleGraphPolyline, "polyline", ""},
};
// The count is written by hand and must follow the rows above it when one is added or taken out.
const EngineEnumTable kParticleGraphTypeTable = {4, kParticleGraphTypeValues};

const EngineTypeInfo* engineTypeGuiParticleGraphType()
{
   // A function-local static is built on the first call, so the console type below gets a finished
   // object during static initialisation, and later calls return the same address.
   static EngineZeroedTypeInfo type("GuiParticleGraphType", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "@internal\n\n@ingroup GuiCore", EngineTypeInstantiable,
                                    nullptr, &kParticleGraphTypeTable);
   return &type;
}

S32 intArg(const char* text)
{
   // With no end pointer, text after the digits is ignored and text without a leading number reads
   // as 0: "12abc" gives 12, "abc" gives 0. A missing number therefore names plot 0 or index 0 and
   // raises no error.
   return S32(std::strtol(text, nullptr, 10));
}

F32 floatArg(const char* text)
{
   // As with the integers, text that starts with no number reads as 0.
   return F32(std::strtod(text, nullptr));
}

/// The plot id of an argument, or -1 with the console error.
S32 plotArg(const char* text)
{
   const S32 plot = intArg(text);
   if (GuiParticleGraphCtrl::validPlot(plot))
      return plot;
   // The message is printed here, so a caller just tests for a negative id and returns its own
   // failure value, such as "-2" in addPlotPoint or an empty text in getGraphColor.
   Con::errorPrintf("Invalid plotID.");
   return -1;
}

const char* pairText(const Point2F& p)
{
   // Sized for the longest finite pair: the largest float prints 39 digits, a point and 6
   // decimals, 47 characters with a sign, so two of them with the space and the terminator fill
   // exactly 96.
   char text[96];
   std::snprintf(text, sizeof(text), "%f %f", p.x, p.y);
   // The text goes out through the console's return buffer because the local array ends with this
   // call.
   return Con::cstringToReturnBuffer(text);
}

const char* intText(S32 value)
{
   // The longest value, "-2147483648", takes 11 characters and the terminator.
   char text[16];
   std::snprintf(text, sizeof(text), "%d", value);
   return Con::cstringToReturnBuffer(text);
}

/// A sample above the highest readable index prints "Invalid sample.".
bool readableSample(S32 sample)
{
   // Just the upper limit is tested here; a negative sample passes and is left to isPoint or
   // pointValue to answer.
   if (sample <= GuiParticleGraphCtrl::MaxSample)
      return true;
   Con::errorPrintf("Invalid sample.");
   return false;
}
} // namespace

S32 TypeGuiParticleGraphType = -1;
namespace
{
// Takes the address of the id above, which holds -1 at first, together with the name and the
// enumeration's type info.
EnumConsoleType<S32> sParticleGraphType(&TypeGuiParticleGraphType, "TypeGuiParticleGraphType",
                                        engineTypeGuiParticleGraphType());
}

// clang-format off
ConsoleMethod(GuiParticleGraphCtrl, addPlotPoint, const char*, 5, 6, "")
{
   // The counts in the macro include two leading entries, so the first script argument is argv[2]
   // and a method declared with 2, 2 takes none.
   const S32 plot = plotArg(argv[2]);
   if (plot < 0)
      return "-2";
   // The last argument is optional and counts as true. The argc test comes first because argv[5]
   // is not there when the script leaves it out.
   const bool setAdded = argc < 6 || Con::textToBool(argv[5]);
   return intText(object->addPlotPoint(plot, Point2F(floatArg(argv[3]), floatArg(argv[4])), setAdded));
}

ConsoleMethod(GuiParticleGraphCtrl, insertPlotPoint, void, 6, 6, "")
{
   // The arguments are plot, index, x and y. A bad plot id prints the error and leaves the graph
   // as it was.
   const S32 plot = plotArg(argv[2]);
   if (plot >= 0)
      object->insertPlotPoint(plot, intArg(argv[3]), Point2F(floatArg(argv[4]), floatArg(argv[5])));
}

ConsoleMethod(GuiParticleGraphCtrl, changePlotPoint, const char*, 6, 6, "")
{
   // Takes the same argument order as insertPlotPoint, but hands the control's own result back as
   // text, with "-1" for a bad plot id.
   const S32 plot = plotArg(argv[2]);
   if (plot < 0)
      return "-1";
   return intText(object->changePlotPoint(plot, intArg(argv[3]), Point2F(floatArg(argv[4]), floatArg(argv[5]))));
}

ConsoleMethod(GuiParticleGraphCtrl, getSelectedPlot, const char*, 2, 2, "")
{
   return intText(object->selectedPlot());
}

ConsoleMethod(GuiParticleGraphCtrl, getSelectedPoint, const char*, 2, 2, "")
{
   return intText(object->lastSelectedPoint());
}

ConsoleMethod(GuiParticleGraphCtrl, isExistingPoint, const char*, 4, 4, "")
{
   const S32 plot = plotArg(argv[2]);
   const S32 sample = intArg(argv[3]);
   // Both arguments are read before the test and the sample is tested first, so a call with a bad
   // plot and a bad sample prints both messages.
   if (!readableSample(sample) || plot < 0)
      return "0";
   return object->isPoint(plot, sample) ? "1" : "0";
}

ConsoleMethod(GuiParticleGraphCtrl, getPlotPoint, const char*, 4, 4, "")
{
   const S32 plot = plotArg(argv[2]);
   const S32 sample = intArg(argv[3]);
   // A failed read gives "-1.000000 -1.000000", the same text as a point at those coordinates;
   // isExistingPoint tells the two apart.
   if (!readableSample(sample) || plot < 0)
      return pairText(Point2F(-1.0f, -1.0f));
   return pairText(object->pointValue(plot, sample));
}

ConsoleMethod(GuiParticleGraphCtrl, getPlotIndex, const char*, 5, 5, "")
{
   const S32 plot = plotArg(argv[2]);
   if (plot < 0)
      return "-1";
   const F32 x = floatArg(argv[3]), y = floatArg(argv[4]);
   // Walks the plot's own list by reference and returns the first match. The tolerance is needed
   // because pairText rounds to six decimals, so coordinates a script read earlier may differ
   // slightly from the stored ones. Each axis must be closer than 0.001: a point at 0.5 0.25 is
   // found by 0.5004 0.25 but not by 0.502 0.25.
   const Vector<Point2F>& points = object->plot(plot).points;
   for (U32 i = 0; i < points.size(); i++)
      if (std::fabs(points[i].x - x) < 0.001f && std::fabs(points[i].y - y) < 0.001f)
         return intText(S32(i));
   return "-1";
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphColor, const char*, 3, 3, "")
{
   const S32 plot = plotArg(argv[2]);
   if (plot < 0)
      return "";
   const ColorF& c = object->plot(plot).color;
   char text[128];
   // Three components go out; alpha is left off.
   std::snprintf(text, sizeof(text), "%f %f %f", c.red, c.green, c.blue);
   return Con::cstringToReturnBuffer(text);
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphMin, const char*, 3, 3, "")
{
   const S32 plot = plotArg(argv[2]);
   // A bad plot id gives an empty text, which cannot be confused with a real pair.
   return plot < 0 ? "" : pairText(object->plot(plot).graphMin);
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphMax, const char*, 3, 3, "")
{
   const S32 plot = plotArg(argv[2]);
   return plot < 0 ? "" : pairText(object->plot(plot).graphMax);
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphName, const char*, 3, 3, "")
{
   const S32 plot = plotArg(argv[2]);
   // A plot that has no name holds a null pointer, which becomes an empty text here.
   if (plot < 0 || !object->plot(plot).graphName)
      return "";
   return object->plot(plot).graphName;
}

ConsoleMethod(GuiParticleGraphCtrl, setSelectedPoint, void, 3, 3, "")
{
   const S32 index = intArg(argv[2]);
   // The index is checked against the plot selected at this moment, so a script has to call
   // setSelectedPlot before it picks a point.
   if (!object->isPoint(object->selectedPlot(), index))
   {
      Con::errorPrintf("Invalid point to select.");
      return;
   }
   object->selectPoint(index);
}

ConsoleMethod(GuiParticleGraphCtrl, setSelectedPlot, void, 3, 3, "")
{
   // Read with intArg because -1 is a legal value here, and plotArg would reject it with an error.
   const S32 plot = intArg(argv[2]);
   if (plot != -1 && !GuiParticleGraphCtrl::validPlot(plot))
   {
      Con::errorPrintf("Invalid plotID.");
      return;
   }
   object->selectPlot(plot);
}

ConsoleMethod(GuiParticleGraphCtrl, clearGraph, void, 3, 3, "")
{
   const S32 plot = plotArg(argv[2]);
   if (plot >= 0)
      object->clearGraph(plot);
}

ConsoleMethod(GuiParticleGraphCtrl, clearAllGraphs, void, 2, 2, "")
{
   object->clearAllGraphs();
}

ConsoleMethod(GuiParticleGraphCtrl, resetSelectedPoint, void, 2, 2, "")
{
   object->resetSelectedPoint();
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMin, void, 5, 5, "")
{
   const S32 plot = plotArg(argv[2]);
   // Written straight into the plot and not compared with graphMax, so a script may set the two
   // bounds in either order.
   if (plot >= 0)
      object->plot(plot).graphMin.set(floatArg(argv[3]), floatArg(argv[4]));
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMinX, void, 4, 4, "")
{
   const S32 plot = plotArg(argv[2]);
   // The single-axis setters leave the other coordinate as it was.
   if (plot >= 0)
      object->plot(plot).graphMin.x = floatArg(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMinY, void, 4, 4, "")
{
   const S32 plot = plotArg(argv[2]);
   if (plot >= 0)
      object->plot(plot).graphMin.y = floatArg(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMax, void, 5, 5, "")
{
   const S32 plot = plotArg(argv[2]);
   if (plot >= 0)
      object->plot(plot).graphMax.set(floatArg(argv[3]), floatArg(argv[4]));
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMaxX, void, 4, 4, "")
{
   const S32 plot = plotArg(argv[2]);
   if (plot >= 0)
      object->plot(plot).graphMax.x = floatArg(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMaxY, void, 4, 4, "")
{
   const S32 plot = plotArg(argv[2]);
   if (plot >= 0)
      object->plot(plot).graphMax.y = floatArg(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphHidden, void, 4, 4, "")
{
   const S32 plot = plotArg(argv[2]);
   if (plot >= 0)
      object->plot(plot).hidden = Con::textToBool(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setAutoGraphMax, void, 3, 3, "")
{
   // This switch and the ones after it belong to the whole control, not to one plot, so the flag
   // is the first argument and no plot id is read.
   object->mAutoMax = Con::textToBool(argv[2]);
}

ConsoleMethod(GuiParticleGraphCtrl, setAutoRemove, void, 3, 3, "")
{
   object->mAutoRemove = Con::textToBool(argv[2]);
}

ConsoleMethod(GuiParticleGraphCtrl, setRenderAll, void, 3, 3, "")
{
   object->mRenderAll = Con::textToBool(argv[2]);
}

ConsoleMethod(GuiParticleGraphCtrl, setPointXMovementClamped, void, 3, 3, "")
{
   object->mPointXMovementClamped = Con::textToBool(argv[2]);
}

ConsoleMethod(GuiParticleGraphCtrl, setRenderGraphTooltip, void, 3, 3, "")
{
   object->mRenderGraphTooltip = Con::textToBool(argv[2]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphName, void, 4, 4, "")
{
   const S32 plot = plotArg(argv[2]);
   // The plot keeps a bare pointer, so the name is interned rather than pointing at the call's
   // argument text; getGraphName can then return it without the return buffer.
   if (plot >= 0)
      object->plot(plot).graphName = gInternTable->intern(argv[3], true);
}
// clang-format on
