// The planning screen's commands over plan layers: stepping through the layers of the selected
// plan, and two diagnostics of the interference test.

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/util/consoleSeam.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"

namespace
{
PlanTimeEdge* layerStartAt(Plan& plan, S32 index)
{
   PlanTimeEdge* wait = plan.edges[U32(index)]->asPlanTimeEdge();
   return wait && wait->pivot ? wait : nullptr;
}
} // namespace

ConsoleFunction(ctoolboxNextLayer, void, 1, 1, "")
{
   PlanEditor& editor = PlanEditor::get();
   Plan* plan = editor.selected.getPlan();
   if (!plan)
      return;
   const S32 count = S32(plan->edges.size());
   const S32 from = plan->pivotEdge ? plan->indexOf(plan->pivotEdge) + 2 : 0;
   for (S32 i = from < 0 ? 0 : from; i < count; i += 2)
      if (PlanTimeEdge* start = layerStartAt(*plan, i))
      {
         plan->pivotEdge = start;
         editor.selectEdge(plan, start);
         return;
      }
}

ConsoleFunction(ctoolboxPrevLayer, void, 1, 1, "")
{
   PlanEditor& editor = PlanEditor::get();
   Plan* plan = editor.selected.getPlan();
   if (!plan || plan->edges.empty())
      return;
   PlanTimeEdge* old = plan->pivotEdge;
   const S32 oldIndex = old ? plan->indexOf(old) : -1;
   if (old && oldIndex <= 0)
      return;
   const S32 from = old ? oldIndex - 2 : S32(plan->edges.size()) - 1;
   for (S32 i = from; i >= 0; i -= 2)
      if (PlanTimeEdge* start = layerStartAt(*plan, i))
      {
         plan->pivotEdge = start;
         // The waypoint that ends the new current layer: where the old one began.
         editor.selectEdge(plan, old ? old : start);
         return;
      }
}

ConsoleFunction(testPlanInterference, void, 1, 1, "")
{
   const Plan* plan = PlanEditor::get().selected.getPlan();
   if (!plan)
      return;
   const S32 count = S32(plan->edges.size());
   for (S32 i = 0; i < count; i++)
      for (S32 j = i + 2; j < count; j++)
         if (plan->edgesInterfere(plan->edges[U32(i)], plan->edges[U32(j)], j - i))
            Con::normalPrintf("Edges interfere: %i, %i", i, j);
}

ConsoleFunction(testPlanLayers, void, 1, 1, "")
{
   // The fourth waypoint starts a layer; a plan too short to have one is left as it is.
   Plan* plan = PlanEditor::get().selected.getPlan();
   if (!plan || plan->edges.size() < 7)
      return;
   if (PlanTimeEdge* wait = plan->edges[6]->asPlanTimeEdge())
   {
      wait->pivot = true;
      plan->pivotEdge = wait;
   }
}
