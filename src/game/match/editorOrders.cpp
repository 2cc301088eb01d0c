#include "game/match/editorOrders.h"

#include "game/match/dedavudeZozoroz.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"

void addOrderAtEditorSelection(Order* order)
{
   PlanEditor& editor = PlanEditor::get();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   bool allowed = editor.selected.getPlan() != nullptr;
   if (allowed && manager)
      allowed = manager->canAddOrderAtSelection() && !manager->disableMostOrders;
   Plan* plan = editor.selected.getPlan();
   if (!allowed || !plan)
   {
      delete order;
      return;
   }
   const PlanSelection made = plan->insertOrder(order, editor.selected, -1, false, &editor);
   if (made.order == order)
      editor.selected = made;
}
