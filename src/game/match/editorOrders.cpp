/*
 * Puts an order into the plan at the plan editor's selection once a set of gates lets it through.
 * The order is made only after the gates pass, so a refusal builds nothing. The overload for a
 * ready-made order wraps it in a maker and takes the same path.
 */
#include "game/match/editorOrders.h"

#include "console/console.h"
#include "core/util/consoleSeam.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <strings.h>

namespace
{
/// The gates before anything is built; the guard may move the selection and the clock.
bool gatesPass(const OrderGates& gates, PlanEditor& editor, DedavudeZozoroz* manager)
{
   const bool disabled = manager && manager->disableMostOrders;
   if (gates.nameWord && disabled)
   {
      // While orders are disabled, a named order passes only if this script variable holds its
      // word, in any letter case.
      const char* word = Con::readVariable("$tutDontDisableOrder");
      if (!word || strcasecmp(word, gates.nameWord) != 0)
         return false;
   }
   if (!editor.selected.getPlan() || (gates.needsEdge && !editor.selected.edge))
      return false;
   if (manager && !manager->canAddOrderAtSelection())
      return false;
   // Asked again because the guard may have changed the selection; the unit is read after it for
   // the same reason.
   if (!editor.selected.getPlan())
      return false;
   const GamePlayer* unit = editor.selected.getUnit();
   const GamePlayerData* data = unit ? unit->dataBlock : nullptr;
   if (data && ((gates.refusedForHostage && data->isHostage) || (gates.refusedForAutoCOS && data->autoCOS)))
      return false;
   if (disabled && !gates.nameWord)
   {
      // Only unnamed orders get here: outright refusal comes before the script variable, and with
      // neither gate set the order passes although disabled.
      if (gates.refusedWhileDisabled)
         return false;
      if (gates.allowedWhileDisabledBy && !Con::readBoolVariable(gates.allowedWhileDisabledBy, false))
         return false;
   }
   return true;
}
} // namespace

bool addOrderAtEditorSelection(const OrderGates& gates, const std::function<Order*()>& make)
{
   PlanEditor& editor = PlanEditor::get();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!gatesPass(gates, editor, manager))
      return false;
   Plan* plan = editor.selected.getPlan();
   Order* order = make();
   if (!order)
      return false;
   const PlanSelection made = plan->insertOrder(order, editor.selected, -1, false, &editor);
   if (made.order != order)
      return false;
   editor.selectLastAddedOrder();
   if (gates.tutorialStep && gcmIsTutorial)
      callPlanScript({"citStepCall", gates.tutorialStep});
   return true;
}

void addOrderAtEditorSelection(Order* order)
{
   OrderGates gates;
   gates.refusedWhileDisabled = true;
   // Tells whether the maker ran. If a gate refused, the order was never handed on and is deleted
   // here.
   bool used = false;
   addOrderAtEditorSelection(gates,
                             [&]
                             {
                                used = true;
                                return order;
                             });
   if (!used)
      delete order;
}
