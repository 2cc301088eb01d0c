// The planning screen's order commands: each parses its arguments and adds one order at the plan
// editor's selection through the common sequence, with the gates of its order kind.

#include "console/console.h"
#include "console/engineAPI.h"
#include "game/encounter/gambitView.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/editorOrders.h"
#include "game/planning/planCommandArgs.h"
#include "game/planning/planEditGuard.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/itemOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <cstdlib>

namespace
{
// Builds an order's gates from letters: 'E' sets needsEdge, 'H' refusedForHostage, 'C'
// refusedForAutoCOS and 'D' refusedWhileDisabled. An empty list sets none of the four, and a
// letter outside these is ignored without a message, so a mistyped one silently drops its gate.
OrderGates gates(std::initializer_list<char> codes, const char* word = nullptr,
                 const char* allowedBy = nullptr, const char* tutorialStep = nullptr)
{
   OrderGates made;
   for (char code : codes)
   {
      // Each pass compares one letter with all four codes, so the flags are or-ed in. With plain
      // assignment a later letter would clear an earlier one: for {'H', 'C'} the 'C' pass would
      // set refusedForHostage back to false.
      made.needsEdge |= code == 'E';
      made.refusedForHostage |= code == 'H';
      made.refusedForAutoCOS |= code == 'C';
      made.refusedWhileDisabled |= code == 'D';
   }
   made.nameWord = word;
   made.allowedWhileDisabledBy = allowedBy;
   made.tutorialStep = tutorialStep;
   return made;
}

// The guard comes first and short-circuits: when it refuses, the gates are not looked at and
// 'make' is not called. Taking a factory instead of a finished order means a refusal here leaves
// no order to delete. The command name serves the guard's error line; the result is false on a
// refusal and otherwise whatever the common sequence returns.
bool addOrder(const char* command, const OrderGates& orderGates, const std::function<Order*()>& make)
{
   return !planEditRefused(command) && addOrderAtEditorSelection(orderGates, make);
}
} // namespace

// An order command of no arguments: the order class built with its default constructor.
#define PLAN_ORDER_COMMAND(command, OrderClass, ...)                                                         \
   ConsoleFunction(command, void, 1, 1, "")                                                                  \
   {                                                                                                         \
      addOrder(#command, gates(__VA_ARGS__), [] { return new OrderClass(); });                               \
   }

// An order command of one argument, read by 'read' and handed to the constructor.
#define PLAN_VALUE_ORDER_COMMAND(command, OrderClass, read, ...)                                             \
   ConsoleFunction(command, void, 2, 2, "")                                                                  \
   {                                                                                                         \
      const auto value = read(argv[1]);                                                                      \
      addOrder(#command, gates(__VA_ARGS__), [value] { return new OrderClass(value); });                     \
   }

// In these tables the first name is both the console command and, through #command, the name in
// the guard's error line, so the two can't drift apart. Braces don't protect commas from the
// preprocessor: {'H', 'C'} arrives as two macro arguments, and __VA_ARGS__ joins them again for
// gates(). The gates must therefore stay last. What follows the letters is positional (name word,
// allowing variable, tutorial step), with nullptr holding the place of a skipped one, as in
// addCOSOrder.
PLAN_ORDER_COMMAND(AddHackPanelOrder, HackPanelOrder, {'D'})
PLAN_ORDER_COMMAND(addActionOrder, ActionOrder, {'D'})
PLAN_ORDER_COMMAND(addCOSOrder, COSOrder, {'C'}, "cosOrder", nullptr, "OnAddedCOSOrder")
PLAN_ORDER_COMMAND(addCancelMoveAimOrder, CancelMoveAimOrder, {'H'}, "CancelAimOrder", nullptr,
                   "OnAddedCancelAimOrder")
PLAN_ORDER_COMMAND(addCancelSideStatusOrder, CancelSideStatusOrder, {'D'})
PLAN_ORDER_COMMAND(addClearPriorityListsOrder, ClearPriorityListsOrder, {'D'})
PLAN_ORDER_COMMAND(addDeactivateOrder, DeactivateOrder, {'D'})
PLAN_ORDER_COMMAND(addDetonateOrder, DetonateOrder, {'D'})
PLAN_ORDER_COMMAND(addDuckOrder, DuckOrder, {'D'}, nullptr, nullptr, "OnAddedDuckOrder")
PLAN_ORDER_COMMAND(addEOSOrder, EOSOrder, {'H', 'C'}, "eosOrder", nullptr, "OnAddedEOSOrder")
PLAN_ORDER_COMMAND(addEngageAndStopOrder, EOSAndStopOrder, {'H', 'C'}, nullptr, "$tutAllowEOS",
                   "OnAddedEOSOrder")
PLAN_ORDER_COMMAND(addExitOrder, ExitOrder, {'E'}, nullptr, "$tutAllowClearIgnore")
PLAN_ORDER_COMMAND(addFOV180Order, FOV180Order, {'D'})
PLAN_ORDER_COMMAND(addFOV270Order, FOV270Order, {'D'})
PLAN_ORDER_COMMAND(addFOV360Order, FOV360Order, {'D'})
PLAN_ORDER_COMMAND(addIDontKillCivsOrder, IDontKillCivsOrder, {'D'})
PLAN_ORDER_COMMAND(addIKillCivsOrder, IKillCivsOrder, {'D'})
PLAN_ORDER_COMMAND(addIgnoreUnawareOrder, IgnoreUnawareEnemiesOrder, {'E'}, nullptr, "$tutAllowClearIgnore")
PLAN_ORDER_COMMAND(addMakeSideunitOrder, MakeSideUnitOrder, {'E'}, nullptr, "$tutAllowClearIgnore")
PLAN_ORDER_COMMAND(addNormalFOVOrder, NormalFOVOrder, {'D'})
PLAN_ORDER_COMMAND(addPIEOrder, PauseIfEngagedOrder, {'D'})
PLAN_ORDER_COMMAND(addProneOrder, ProneOrder, {'D'})
PLAN_ORDER_COMMAND(addReactivateOrder, ReactivateOrder, {'D'})
PLAN_ORDER_COMMAND(addReturnToPreviousSplitOrder, ReturnToPreviousSplitOrder, {'D'})
PLAN_ORDER_COMMAND(addReturnToStartOrder, ReturnToStartOrder, {'D'})
PLAN_ORDER_COMMAND(addRunAwayOrder, RunAwayOrder, {'E'}, nullptr, "$tutAllowClearIgnore")
PLAN_ORDER_COMMAND(addStandOrder, StandOrder, {'D'})
PLAN_ORDER_COMMAND(addSuspendTurnBreakOrder, SuspendTurnBreakOrder, {'E'}, nullptr, "$tutAllowClearIgnore")
PLAN_ORDER_COMMAND(addWaitUntilSeeEnemyOrder, WaitUntilSeeEnemyOrder, {'D'})

PLAN_VALUE_ORDER_COMMAND(AddRandomDecisionOrder, RandomDecisionOrder, planNumberArg, {'D'})
PLAN_VALUE_ORDER_COMMAND(addAccuracyOrder, AccuracyOrder, planNumberArg, {'D'})
PLAN_VALUE_ORDER_COMMAND(addAnimateOrder, AnimateOrder, planIntegerArg, {'D'})
PLAN_VALUE_ORDER_COMMAND(addCallTurnBreakOrder, CallTurnBreakOrder, planNumberArg, {'E'}, nullptr,
                         "$tutAllowClearIgnore")
PLAN_VALUE_ORDER_COMMAND(addCannotSelectOrder, CannotSelectOrder, planIntegerArg, {'D'})
PLAN_VALUE_ORDER_COMMAND(addMakeAwareOrder, MakeAwareOrder, Con::textToBool, {'D'})
PLAN_VALUE_ORDER_COMMAND(addSetMaxTargetDistanceOrder, SetMaxTargetDistanceOrder, planNumberArg, {'D'})
PLAN_VALUE_ORDER_COMMAND(addSetSpeed, SetSpeedOrder, planNumberArg, {'D'})
PLAN_VALUE_ORDER_COMMAND(addSetWalkingOrder, SetWalkingOrder, Con::textToBool, {'D'})
PLAN_VALUE_ORDER_COMMAND(addWaitOrder, WaitOrder, planNumberArg, {}, "WaitOrder", nullptr, "OnAddedwaitOrder")
PLAN_VALUE_ORDER_COMMAND(c_addGoToAIEnemyWithinRadiusOrder, GoToAIEnemyWithinRadiusOrder, planNumberArg,
                         {'D'})

// The tutorial hears of a clear-ignore-zones order added while it runs.
ConsoleFunction(addClearIgnoreZonesOrder, void, 1, 1, "")
{
   // The script call hangs on addOrder's result, so a refused order does not tell the tutorial
   // that one was added. The gates carry no tutorial step here; this command sends its own notice
   // instead.
   if (addOrder("addClearIgnoreZonesOrder", gates({'E'}, nullptr, "$tutAllowClearIgnore"),
                [] { return new ClearIgnoreZonesOrder(); }))
      if (const DedavudeZozoroz* manager = DedavudeZozoroz::instance(); manager && manager->inTutorial)
         callPlanScript({"tutAddedClearOrder"});
}

// Does nothing, and prints nothing, unless a manager exists and either mInEditor or controlAI is
// set. That test comes before addOrder, so the guard and the 'D' gate matter only once it has
// passed.
ConsoleFunction(addSuicideOrder, void, 1, 1, "")
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && (manager->mInEditor || manager->controlAI))
      addOrder("addSuicideOrder", gates({'D'}), [] { return new SuicideOrder(); });
}

// --- gambit orders ------------------------------------------------------------------------------------

namespace
{
/// Gambit orders are refused for units that cover on their own (autoCOS), and while most orders are
/// disabled unless "$tutAllowCOS" is true.
OrderGates gambitGates(const char* tutorialStep = nullptr)
{
   // There is no 'D' in the list: refusedWhileDisabled stays as constructed, and the rule for
   // disabled orders travels in allowedWhileDisabledBy.
   return gates({'C'}, nullptr, "$tutAllowCOS", tutorialStep);
}

// Decides whether startGambitViewForOrder reopens the selected order or adds a new one. Null is
// accepted and gives false, so the caller can pass an empty selection; an order of any other type
// also gives false.
bool isEditableGambitOrder(const Order* order)
{
   return order && (order->type == OT_IgnoreGambitOrder || order->type == OT_FocusGambitOrder);
}
} // namespace

ConsoleFunction(addFocusGambitOrder, void, 1, 1, "")
{
   addOrder("addFocusGambitOrder", gambitGates(), [] { return new FocusGambitOrder(); });
}

// Shares its gates with addFocusGambitOrder but also names a tutorial step, which the focus
// command leaves null.
ConsoleFunction(addIgnoreGambitOrder, void, 1, 1, "")
{
   addOrder("addIgnoreGambitOrder", gambitGates("OnAddedIgnoreZoneOrder"),
            [] { return new IgnoreGambitOrder(); });
}

// Opens the gambit view on exactly one order. A selected ignore or focus order is edited in place
// and nothing is added, so repeated calls on it don't pile up orders in the plan.
ConsoleFunction(startGambitViewForOrder, void, 1, 1, "")
{
   PlanEditor& editor = PlanEditor::get();
   if (isEditableGambitOrder(editor.selected.order))
   {
      gambitView().startForOrder(editor.selected.order);
      return;
   }
   // Without a gambit order selected a placeholder order is added and the view edits it.
   Order* added = nullptr;
   // addOrder reports only a bool, so the factory hands the new order out through the captured
   // pointer. Capturing by reference works because 'added' is still in scope when addOrder runs
   // the factory. If the guard refuses, the factory never runs and 'added' stays null.
   addOrder("startGambitViewForOrder", gambitGates(),
            [&added]
            {
               added = new GambitOrder();
               return added;
            });
   // Having built the order is not enough: the view starts only if the editor's selection now
   // names that same order. The test compares addresses without reading the order, so it holds
   // even for one that did not end up selected.
   if (added && editor.selected.order == added)
      gambitView().startForOrder(added);
}

// A plain query that changes nothing, so it skips the edit guard. False covers three cases the
// script can't tell apart: no selected unit, a unit without a data block, and adTac being off.
ConsoleFunction(isSelectedUnitAdTac, bool, 1, 1, "")
{
   const GamePlayer* unit = PlanEditor::get().selected.getUnit();
   return unit && unit->dataBlock && unit->dataBlock->adTac;
}

#undef PLAN_ORDER_COMMAND
#undef PLAN_VALUE_ORDER_COMMAND
