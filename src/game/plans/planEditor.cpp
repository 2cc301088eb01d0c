/*
 * Keeps the single editor object that remembers what the player has selected, and tells scripts
 * and the display when that changes. Its selections hold plain pointers into plans, so plan code
 * calls the forget functions before it deletes an order, stack or edge. Choosing a unit, edge or
 * order takes a copy of the old selection, writes the new one and passes the copy to
 * onSelectionChanged, which calls the scripts. deselectPendReselect and reselect form a pair that
 * puts a selection aside and restores it. Code that may run off the main thread has to use
 * mainThreadEditor and accept null.
 */
#include "game/plans/planEditor.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/util/consoleSeam.h"
#include "game/displayHooks.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <cstdio>
#include <vector>

// Replaceable picking function; picking from the drawing is the default.
PlanElementPick gPlanElementPickHook = planElementPickFromDrawing;

bool planElementPickFromDrawing(Plan* plan, const Point2F& point, PlanSelection& out,
                                const Vector<const PlanElementBase*>* excluded, const PlanExecInfo*,
                                bool noTargetIcons)
{
   // The execution record is accepted to match the hook's signature but is not used here.
   return plan->trySelecPlanElement(point, out, excluded, nullptr, noTargetIcons);
}

const char* callPlanScript(std::initializer_list<const char*> argv)
{
   // A script function that is not defined is skipped with an empty result, so scripts may leave
   // out handlers they do not need. Calls off the main thread are dropped in the same way.
   if (argv.size() == 0 || DedavudeZozoroz::isOffMainThread() || !Con::functionExists(*argv.begin()))
      return "";
   std::vector<const char*> args(argv);
   return Con::executeFunction(S32(args.size()), args.data());
}

PlanScriptNumber::PlanScriptNumber(S32 value)
{
   // The text lives inside the object, so a number written straight into a callPlanScript argument
   // list stays valid until that call has returned.
   std::snprintf(text, sizeof(text), "%d", value);
}

PlanEditor::PlanEditor()
{
   selected.label = "PlanEditor::selected";
   mouseOverSelected.label = "PlanEditor::mouseOverSelected";
   storedSelection.label = "PlanEditor::storedSelection";
   dblClickStartSel.label = "PlanEditor::dblClickStartSel";
}

PlanEditor& PlanEditor::get()
{
   // Built on the first call and kept until the program ends.
   static PlanEditor editor;
   return editor;
}

PlanEditor* PlanEditor::mainThreadEditor()
{
   // Null off the main thread, so work on plans there leaves the player's selections alone.
   return DedavudeZozoroz::isOffMainThread() ? nullptr : &get();
}

// --- removal notices ---------------------------------------------------------------------------------------

void PlanEditor::forgetOrder(const Order* order)
{
   if (!order)
      return;
   forEachSelection(
       [order](PlanSelection& selection)
       {
          if (selection.order == order)
             selection.order = nullptr;
       });
}

void PlanEditor::forgetStack(const OrderStack* stack)
{
   // The stack must still be alive, because its orders are walked below.
   if (!stack)
      return;
   forEachSelection(
       [stack](PlanSelection& selection)
       {
          if (selection.stack == stack)
          {
             selection.stack = nullptr;
             selection.order = nullptr;
          }
       });
   // Also clears selections that name one of these orders without naming this stack.
   for (const Order* order : stack->orders)
      forgetOrder(order);
}

void PlanEditor::forgetEdge(const PlanEdge* edge)
{
   if (!edge)
      return;
   // Works from the inside out while the edge still lists its stacks. Selections keep their plan
   // and unit and lose just the edge and what lies in it.
   for (const OrderStack* stack : edge->stacks)
      forgetStack(stack);
   if (selectionTickerEdge == edge)
      selectionTickerEdge = nullptr;
   forEachSelection(
       [edge](PlanSelection& selection)
       {
          if (selection.edge == edge)
          {
             selection.edge = nullptr;
             selection.stack = nullptr;
             selection.order = nullptr;
          }
       });
}

void PlanEditor::forgetUnit(S32 unitId)
{
   // -1 stands for no unit; without this check it would match and wipe selections that have none.
   if (unitId < 0)
      return;
   forEachSelection(
       [unitId](PlanSelection& selection)
       {
          if (selection.unitId == unitId)
             selection.reset();
       });
   if (pendingUnitId == unitId)
      pendingUnitId = -1;
}

void PlanEditor::reset()
{
   forEachSelection([](PlanSelection& selection) { selection.reset(); });
   pendingReselect = false;
   pendingUnitId = -1;
   pendingFromKill = false;
   dragOffset.set(0.0f, 0.0f);
   selectedThisDrag = false;
   pickedAtEditLimit = false;
   dragInProgress = false;
   disableDragging = false;
   unitStartDragPending = false;
   unitMoveMode = false;
   confineToAfterBoundary = false;
   selectedTimeHandle = false;
   selectionTickerEdge = nullptr;
   aimDragInProgress = orderDragInProgress = secondaryDragInProgress = false;
   dropTargetValid = false;
   pressedOnPlanBox = planBoxHit = editingLocked = false;
   mouseGroundPointSet = false;
   previewPolygon.clear();
   hideUnits = hideHandles = hideOrders = onlySelected = hideWaylines = hideAimToken = false;
   testingPhaseEndedFeedback = false;
}

// --- selecting ---------------------------------------------------------------------------------------------

void PlanEditor::selectPlayer(GamePlayer* unit)
{
   if (!unit)
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // Everything about the previous unit is read before the reset, which clears it from the
   // selection. -1 for number and team tells the script that there was none.
   const PlanSelection previous = selected;
   const GamePlayer* previousUnit = selected.getUnit();
   const S32 previousNumber = previousUnit && manager ? manager->getUnitNumberInTeam(previousUnit) : -1;
   const S32 previousTeam = previousUnit ? previousUnit->team : -1;
   selected.reset();
   Plan* plan = unit->plans.getCurrentPlan();
   selected.setPlan(plan);
   selected.unitId = unit->id;
   if (plan)
   {
      // A unit that is running its plan is selected where execution stands, one without a record
      // at the plan's first edge.
      if (const PlanExecInfo* info = unit->plans.getCurrentExecInfo())
         plan->selectExecutionPosition(selected, *info);
      else if (!plan->edges.empty())
         selected.edge = plan->edges[0];
   }
   // The display is told even without a manager; the script calls below need one.
   callDisplay(smUpdateSelectionEffectHook, *this, selected);
   if (!manager)
      return;
   // The two tutorial notices exclude each other, and inTutorial comes first.
   if (manager->inTutorial)
      callPlanScript({"tutOnPlayerSelected", PlanScriptNumber(unit->id), PlanScriptNumber(unit->team)});
   else if (gcmIsTutorial)
      callPlanScript({"citStepCall", "OnPlayerSelected", PlanScriptNumber(unit->id)});
   tellPlayerSelected(unit, previousNumber, previousTeam);
   onSelectionChanged(previous);
}

void PlanEditor::tellPlayerSelected(const GamePlayer* unit, S32 previousNumber, S32 previousTeam)
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!unit || !manager)
      return;
   // A missing name becomes an empty string, so that the script still gets its full list of
   // arguments.
   const char* name = unit->dataBlock && unit->dataBlock->displayName ? unit->dataBlock->displayName : "";
   callPlanScript({"scriptPlayerSelected", PlanScriptNumber(manager->getUnitNumberInTeam(unit)), name,
                   PlanScriptNumber(unit->team == manager->activeTeam ? 1 : 0),
                   PlanScriptNumber(previousNumber), PlanScriptNumber(previousTeam)});
}

void PlanEditor::selectFirstUnitOfActiveTeam()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return;
   // The first match in the state's unit order wins. If the team has no unit there, the selection
   // stays as it is.
   for (GamePlayer* unit : state->units)
      if (unit->team == manager->activeTeam)
      {
         selectPlayer(unit);
         return;
      }
}

void PlanEditor::setSelection(const PlanSelection& selection)
{
   const PlanSelection previous = selected;
   selected = selection;
   onSelectionChanged(previous);
}

void PlanEditor::selectEdge(PlanEdge* edge)
{
   selectEdge(selected.getPlan(), edge);
}

void PlanEditor::selectEdge(Plan* plan, PlanEdge* edge)
{
   const PlanSelection previous = selected;
   selected.setPlan(plan);
   selected.edge = edge;
   selected.stack = nullptr;
   selected.order = nullptr;
   // The coordinate that does not fit the edge kind is -1, as in new stacks. A null edge is
   // handled like a movement edge: time -1, percent 0.
   const bool timeEdge = edge && edge->isTimeEdge();
   selected.time = timeEdge ? 0.0f : -1.0f;
   selected.percent = timeEdge ? -1.0f : 0.0f;
   onSelectionChanged(previous);
}

void PlanEditor::selectLastAddedOrder()
{
   // With nothing remembered the selection stays, but the plan's layers are still updated.
   if (lastAddedOrder.getPlan())
      setSelection(lastAddedOrder);
   updatePlanLayers(selected.getPlan());
}

namespace
{
bool isGambitOrder(const Order* order)
{
   return order && (order->type == OT_IgnoreGambitOrder || order->type == OT_FocusGambitOrder);
}
} // namespace

void PlanEditor::onSelectionChanged(const PlanSelection& previous)
{
   // The previous order is read only while it still sits where the selection says: it may be gone.
   selected.dropDetachedParts();
   const Order* now = selected.order;
   // Copied because dropping the detached parts changes it. If the previous order is gone, it no
   // longer counts as a gambit order and no deselect call is made.
   PlanSelection before = previous;
   before.dropDetachedParts();
   // Going from one gambit order to another sends just the select call, not a deselect in between.
   if (isGambitOrder(now))
      callPlanScript({"onSelectGambitOrder"});
   else if (isGambitOrder(before.order))
      callPlanScript({"onDeselectGambitOrder"});
   if (gcmIsTutorial && now && now->type == OT_WaitOrder)
      callPlanScript({"citStepCall", "onSelectedWaitOrder"});
}

// Clears the selection and updates the display without telling scripts; time and percent keep
// their values.
void PlanEditor::deselect()
{
   selected.setPlan(nullptr);
   selected.unitId = -1;
   selected.edge = nullptr;
   selected.stack = nullptr;
   selected.order = nullptr;
   callDisplay(smUpdateSelectionEffectHook, *this, selected);
}

void PlanEditor::deselectPendReselect()
{
   // A second call must not save again: the selection is empty by then and would overwrite the one
   // put aside.
   if (pendingReselect)
      Con::warnPrintf("deselectPendReselect called before reselect called");
   else
   {
      pendingReselect = true;
      pendingSelection = selected;
      pendingUnitId = selected.unitId;
   }
   deselect();
}

void PlanEditor::reselect()
{
   if (!pendingReselect)
      return;
   pendingReselect = false;
   pendingFromKill = false;
   selected = pendingSelection;
   // The plan may have changed in the meantime, so parts that are no longer attached are dropped
   // before use.
   selected.dropDetachedParts();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // The unit is looked up again by its id, since it may be gone; in that case the rest of the
   // selection is restored without a unit.
   if (pendingUnitId == -1)
      selected.unitId = -1;
   else if (GamePlayer* unit = manager ? manager->findUnit(pendingUnitId) : nullptr)
      selected.unitId = unit->id;
   else
   {
      Con::warnPrintf("reselect: player with id not found");
      selected.unitId = -1;
   }
   // The other two remembered selections are set to the same state, so they do not keep what was
   // there before the pause.
   storedSelection = selected;
   dblClickStartSel = selected;
}

void PlanEditor::deselectWithMouseover()
{
   mouseOverSelected.reset();
   deselect();
}

void PlanEditor::selectIndivSection()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Plan* plan = selected.getPlan();
   // indivId is used as an edge index, so it has to lie inside the selected plan; otherwise
   // nothing changes.
   if (!manager || !plan || manager->indivId < 0 || U32(manager->indivId) >= plan->edges.size())
      return;
   PlanEdge* edge = plan->edges[U32(manager->indivId)];
   selected.edge = edge;
   selected.time = 0.0f;
   selected.percent = 0.0f;
   OrderStack* first = edge->stacks.empty() ? nullptr : edge->stacks[0];
   // Stack and order are set together or not at all, so a first stack without orders is not
   // selected.
   if (first && !first->orders.empty())
   {
      selected.stack = first;
      selected.order = first->orders[0];
   }
   else
   {
      selected.stack = nullptr;
      selected.order = nullptr;
   }
}

namespace
{
bool moveSelectedOrder(PlanSelection& selected, S32 step, const char* operation)
{
   // Detached parts go first, so that the swap works on a stack that still belongs to the plan.
   selected.dropDetachedParts();
   if (!selected.stack || !selected.order)
   {
      Con::errorPrintf("%s: No order selected", operation);
      return false;
   }
   Vector<Order*>& orders = selected.stack->orders;
   const S32 index = selected.stack->indexOf(selected.order);
   if (index < 0)
      return false;
   // A step of -1 moves towards the front. At index 0 the target is -1 and the move is refused, as
   // is a step past the last order.
   const S32 target = index + step;
   if (target < 0)
   {
      Con::errorPrintf("%s: Cannot move order up, it is already at the top", operation);
      return false;
   }
   if (U32(target) >= orders.size())
   {
      Con::errorPrintf("%s: Cannot move order down, it is already at the bottom", operation);
      return false;
   }
   // Just the pointers in the stack change places. The selection holds the order itself, so it
   // follows the move: with C selected, [A, B, C] becomes [A, C, B], and another call gives [C, A,
   // B].
   std::swap(orders[U32(index)], orders[U32(target)]);
   return true;
}
} // namespace

bool PlanEditor::moveSelectedOrderInStackUp()
{
   return moveSelectedOrder(selected, -1, "moveSelectedOrderInStackUp");
}

bool PlanEditor::moveSelectedOrderInStackDown()
{
   return moveSelectedOrder(selected, 1, "moveSelectedOrderInStackDown");
}

bool PlanEditor::canSelectUnit(const GamePlayer* unit)
{
   return unit && unit->isPlanSelectable();
}
