// The planning screen's toolbox: the six switches of the plan display, the pivot edge that starts a
// plan layer, binding the plan editor's animation tickers, and the selection printers.

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/util/consoleSeam.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/planning/planCommandArgs.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "util/valueTicker.h"

namespace
{
/// The selection keeps its plan and edge alone, at the edge's start.
void reselectEdgeAlone()
{
   PlanEditor& editor = PlanEditor::get();
   editor.selected.dropDetachedParts();
   if (editor.selected.getPlan() && editor.selected.edge)
      editor.selectEdge(editor.selected.edge);
}
} // namespace

ConsoleFunction(toolboxResetHides, void, 1, 1, "")
{
   PlanEditor& editor = PlanEditor::get();
   editor.hideUnits = editor.hideHandles = editor.hideOrders = false;
   editor.onlySelected = editor.hideWaylines = editor.hideAimToken = false;
}

ConsoleFunction(toolboxSetUnits, bool, 2, 2, "")
{
   PlanEditor& editor = PlanEditor::get();
   if (!planBoolArg(argv[1]) || editor.selected.getUnit())
      editor.hideUnits = !editor.hideUnits;
   return editor.hideUnits;
}

ConsoleFunction(toolboxSetHandles, void, 2, 2, "")
{
   PlanEditor& editor = PlanEditor::get();
   editor.hideHandles = planBoolArg(argv[1]);
   if (editor.hideHandles && editor.selected.time > 0.0f)
      reselectEdgeAlone();
}

ConsoleFunction(toolboxSetOrders, void, 2, 2, "")
{
   PlanEditor& editor = PlanEditor::get();
   editor.hideOrders = planBoolArg(argv[1]);
   if (editor.hideOrders && editor.selected.order)
      reselectEdgeAlone();
}

ConsoleFunction(toolboxSetOnlySelected, void, 2, 2, "")
{
   PlanEditor::get().onlySelected = planBoolArg(argv[1]);
}

ConsoleFunction(toolboxSetWaylines, void, 2, 2, "")
{
   PlanEditor::get().hideWaylines = planBoolArg(argv[1]);
}

ConsoleFunction(toolboxSetAimToken, void, 2, 2, "")
{
   PlanEditor::get().hideAimToken = planBoolArg(argv[1]);
}

ConsoleFunction(ctoolboxPivot, void, 1, 1, "")
{
   PlanEditor& editor = PlanEditor::get();
   editor.selected.dropDetachedParts();
   Plan* plan = editor.selected.getPlan();
   if (!plan || !editor.selected.edge)
      return;
   if (PlanTimeEdge* wait = editor.selected.edge->asPlanTimeEdge())
   {
      if (wait->pivot)
      {
         wait->pivot = false;
         plan->pivotEdge = nullptr;
         return;
      }
      wait->pivot = true;
      plan->pivotEdge = wait;
      return;
   }
   const S32 index = plan->indexOf(editor.selected.edge);
   if (index <= 0)
      return;
   if (PlanTimeEdge* before = plan->edges[U32(index - 1)]->asPlanTimeEdge())
   {
      before->pivot = true;
      plan->pivotEdge = before;
   }
}

ConsoleFunction(ctoolboxAllLayers, void, 1, 1, "")
{
   if (Plan* plan = PlanEditor::get().selected.getPlan())
      plan->pivotEdge = nullptr;
}

ConsoleFunction(planEditorDoTickers, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   PlanEditor& editor = PlanEditor::get();
   // The references hold, in order: the selection, the mouse-over selection, the first order line
   // cycle, the aim target's turn, the second order line cycle and the trigger glow. They go in
   // their own order and come back in the order of the references.
   static const U32 kRemovalOrder[6] = {0, 2, 3, 4, 5, 1};
   // A reference the manager no longer runs (a manager made since) is only let go.
   for (U32 i : kRemovalOrder)
   {
      if (editor.tickers[i] && manager->isTickerRunning(editor.tickers[i]))
         manager->removeValueTicker(editor.tickers[i]);
      editor.tickers[i] = nullptr;
   }
   static const char* const kFields[6] = {"WaypointSelectionTicker", "WaypointSelectionMouseOverTicker",
                                          "orderLineCycle",          "moveAimTargetRot",
                                          "orderLineCycle",          "triggerGlowFade"};
   for (U32 i = 0; i < 6; i++)
      editor.tickers[i] = manager->addValueTicker(kFields[i]);
}

ConsoleFunction(resetTestingPhaseEndedFeedback, void, 1, 1, "")
{
   PlanEditor::get().testingPhaseEndedFeedback = false;
}

namespace
{
void printSelection(PlanSelection& selection)
{
   selection.dropDetachedParts();
   Con::normalPrintf("-----");
   Con::normalPrintf("\taim handle: %i", S32(selection.aimHandle));
   Con::normalPrintf("\tsecondary: %i", S32(selection.secondary));
   Con::normalPrintf("\ttimeHandle: %i", S32(selection.timeHandle));
   if (const Plan* plan = selection.getPlan())
      Con::normalPrintf("\tEdge id: %i", plan->indexOf(selection.edge));
   Con::normalPrintf("-----");
}
} // namespace

ConsoleFunction(printSelected, void, 1, 1, "")
{
   printSelection(PlanEditor::get().selected);
}

ConsoleFunction(printMouseOverSelected, void, 1, 1, "")
{
   printSelection(PlanEditor::get().mouseOverSelected);
}
