#include "game/plans/planEditor.h"

#include "game/plans/plan.h"

PlanEditor& PlanEditor::get()
{
   static PlanEditor editor;
   return editor;
}

void PlanEditor::forgetOrder(const Order* order)
{
   if (!order)
      return;
   if (selection.order == order)
      selection.order = nullptr;
   if (lastInsertion.order == order)
      lastInsertion.order = nullptr;
}

void PlanEditor::forgetPlan(const Plan* plan)
{
   if (selection.getPlan() == plan)
      selection.reset();
   if (lastInsertion.getPlan() == plan)
      lastInsertion.reset();
}

void PlanEditor::reset()
{
   selection.reset();
   lastInsertion.reset();
   confineToAfterBoundary = false;
   insertionFlag = false;
}
