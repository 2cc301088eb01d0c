// The planning screen's order commands that name something: a point on the map, an enemy under a
// point, a trigger by name, a signal number, a unit name or a panel near a point. Each parses its
// arguments, resolves what they name and adds the order at the plan editor's selection through the
// common sequence; every one that would change a plan is refused while the planner's worker or the
// tick owns the match.

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/editorOrders.h"
#include "game/match/turnState.h"
#include "game/planning/planCommandArgs.h"
#include "game/planning/planEditGuard.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/itemOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "math/mHeading.h"
#include "math/mRandom.h"

#include <cmath>
#include <cstdlib>

// Turns script text into plan orders in stages: refuse the edit if the plans are in use, parse the
// arguments, find the enemy, trigger or panel meant, then hand gates and a small factory to
// addOrderAtEditorSelection(). Orders are built inside the factory, which can still decline by
// returning null. A few enemy commands insert directly through selectionCanTakeOrder() and
// insertAtSelection() instead. The plan editor's selection is the state they share, along with
// this generator, seeded with 1, from which both the enemy search's ties and the random unit query
// draw.
MRandomLCG& planningRandom()
{
   static MRandomLCG generator(1);
   return generator;
}

// Finds the living unit nearest the point, optionally among selectable ones, and gives it back if
// it is at most 20 map units away. Of two equally near units the earlier in the list is kept.
GamePlayer* PlanEditor::findUnitNear(const Point2F& point, bool onlySelectable)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return nullptr;
   GamePlayer* best = nullptr;
   F32 bestDistance = 10000.0f;
   for (GamePlayer* unit : state->units)
   {
      if (!unit->alive || (onlySelectable && !canSelectUnit(unit)))
         continue;
      const F32 distance = (unit->getPosition() - point).len();
      if (distance < bestDistance)
      {
         bestDistance = distance;
         best = unit;
      }
   }
   // With no candidate the distance is still 10000, so this one test covers both an empty search
   // and a unit too far off. Exactly 20 is accepted.
   return bestDistance > 20.0f ? nullptr : best;
}

// Finds the living unit of another side nearest the point, within 100 map units. Nothing here asks
// whether the planning side can see it.
GamePlayer* PlanEditor::findEnemyNear(const Point2F& point)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return nullptr;
   const GamePlayer* own = selected.getUnit();
   // The selected unit decides who counts as an enemy; without one it is the active team.
   const S32 side = own ? own->team : manager->activeTeam;
   GamePlayer* best = nullptr;
   F32 bestDistance = 100000.0f;
   for (GamePlayer* unit : state->units)
   {
      if (!unit->alive || unit->team == side)
         continue;
      const F32 distance = (unit->getPosition() - point).len();
      // Closer than 100 and closer than the best so far, or exactly as far as the best and lucky
      // in a draw. The test of best keeps the starting distance from counting as a tie, and means
      // a tied unit is within 100 as well. The draw comes last, so the generator moves on for real
      // ties alone.
      if ((distance < 100.0f && distance < bestDistance) ||
          (best && distance == bestDistance && planningRandom().randomUnit() < 0.5f))
      {
         bestDistance = distance;
         best = unit;
      }
   }
   return best;
}

namespace
{
// Lets a command state its conditions in one expression. What a caller leaves out stays null or
// false; the first two flags have no default, so every command must decide about hostages and
// about the time when most orders are disabled.
OrderGates targetGates(bool hostage, bool disabled, const char* word = nullptr,
                       const char* allowedBy = nullptr, const char* tutorialStep = nullptr, bool edge = false)
{
   OrderGates made;
   made.refusedForHostage = hostage;
   made.refusedWhileDisabled = disabled;
   made.nameWord = word;
   made.allowedWhileDisabledBy = allowedBy;
   made.tutorialStep = tutorialStep;
   made.needsEdge = edge;
   return made;
}

// The refusal is tested first and && stops there, so a refused command neither reaches the gates
// nor builds an order. make is a factory rather than a finished order for the same reason: nothing
// has to be deleted when a gate says no.
bool addTargetOrder(const char* command, const OrderGates& orderGates, const std::function<Order*()>& make)
{
   return !planEditRefused(command) && addOrderAtEditorSelection(orderGates, make);
}

/// The selected point of the plan: where direction and heading orders measure from.
Point2F selectionPoint()
{
   return Plan::selectionPoint(PlanEditor::get().selected);
}

// Null both without a selected unit and for a unit without a datablock, so callers need one test.
const GamePlayerData* selectedData()
{
   const GamePlayer* unit = PlanEditor::get().selected.getUnit();
   return unit ? unit->dataBlock : nullptr;
}

/// The enemy under the point, or null after the command's line "<name>: no enemy found here x y".
GamePlayer* enemyArgs(const char* command, const char* message, const char* x, const char* y, bool rawText)
{
   Point2F point;
   // Text that gives no point ends here, without the line about a missing enemy.
   if (!planPointArgs(command, x, y, point))
      return nullptr;
   GamePlayer* enemy = PlanEditor::get().findEnemyNear(point);
   if (enemy)
      return enemy;
   // Raw mode repeats the script's own words, the other prints the parsed numbers: an x of "12"
   // shows as 12 or as 12.000000. The message name is separate from the command, since the two
   // prioritise commands report under a common one.
   if (rawText)
      Con::errorPrintf("%s: no enemy found here %s %s", message, x, y);
   else
      Con::errorPrintf("%s: no enemy found here %f %f", message, F64(point.x), F64(point.y));
   return nullptr;
}

/// Builds the order itself and inserts it at the selection (the enemy commands that bypass the
/// common sequence).
void insertAtSelection(Order* order, const PlanSelection& at, bool select)
{
   PlanEditor& editor = PlanEditor::get();
   Plan* plan = at.getPlan();
   // The selection must have a plan, as this is used without a test; callers make sure with
   // selectionCanTakeOrder() first.
   const PlanSelection made = plan->insertOrder(order, at, -1, false, &editor);
   // The selection moves on only if the insertion reports this very order as its result; otherwise
   // it stays where it was.
   if (select && made.order == order)
      editor.selectLastAddedOrder();
}

/// Whether the selection may take an order built here: a plan (and, unless 'planOnly', an edge)
/// the match's guard agrees to, and with 'respectDisabled' most orders not switched off.
bool selectionCanTakeOrder(bool respectDisabled, bool planOnly = false)
{
   PlanEditor& editor = PlanEditor::get();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // Reads the editor's live selection each time it is called, not a copy taken here. With
   // planOnly a missing edge is accepted.
   auto selectionHolds = [&] { return editor.selected.getPlan() && (planOnly || editor.selected.edge); };
   if (!manager || !selectionHolds())
      return false;
   // The guard runs in between and could leave the selection changed, so plan and edge are tested
   // again after it; callers go on to use both without a test.
   if (!manager->canAddOrderAtSelection() || !selectionHolds())
      return false;
   return !(respectDisabled && manager->disableMostOrders);
}
} // namespace

// --- orders at a point ----------------------------------------------------------------------------

#define PLAN_POINT_ORDER_COMMAND(command, argumentCount, OrderClass, ...)                                    \
   ConsoleFunction(command, void, argumentCount + 1, argumentCount + 1, "")                                  \
   {                                                                                                         \
      Point2F point;                                                                                         \
      if (planPointArgs(#command, argv[1], argv[2], point))                                                  \
         addTargetOrder(#command, targetGates(__VA_ARGS__), [point] { return new OrderClass(point); });      \
   }

// The count given here excludes the command's own name, which the macro adds: 2 becomes 3 console
// arguments. What follows the class goes to targetGates() in its order, so both commands refuse
// hostages and are refused while most orders are disabled.
PLAN_POINT_ORDER_COMMAND(addCheckLocationOrder, 2, CheckLocationOrder, true, true)
PLAN_POINT_ORDER_COMMAND(addCheckLocationOrder2, 3, CheckLocationOrder2, true, true, nullptr, nullptr,
                         "OnAddedCheckOrder")

bool PlanEditor::addFocusAimOrder(const Point2F& point)
{
   // The factory takes the point by value, so it does not depend on the caller's variable.
   return addTargetOrder("addFocusAimOrder", targetGates(false, true),
                         [point] { return new FocusAimOrder(point); });
}

namespace
{
/// An indirect-fire order at the point; with 'afterLast' the selection moves, once the gates passed,
/// to the selected stack's last order, which the new order then follows.
bool addIndirectFire(PlanSelection& selected, const char* command, const Point2F& point, bool afterLast)
{
   // Read before the gates run, from the unit selected at that moment; without a datablock the
   // order is built as one with a target.
   const GamePlayerData* data = selectedData();
   const bool withoutTarget = data && data->projectileType == 4;
   // The selection is captured by reference because the factory has to move the editor's own one;
   // a copy would leave the insertion at the old place. Both callers pass the PlanEditor member,
   // which outlives the call.
   return addTargetOrder(command, targetGates(false, false, nullptr, "$tutAllowMA"),
                         [&selected, point, withoutTarget, afterLast]
                         {
                            // Without a stack, or with an empty one, the selection is left alone
                            // and the order goes where it would without afterLast.
                            if (afterLast && selected.stack && !selected.stack->orders.empty())
                            {
                               selected.order = selected.stack->orders.last();
                               // Both flags are cleared, as either could otherwise put the new
                               // order ahead of the one just selected.
                               selected.insertAtFront = selected.insertBefore = false;
                            }
                            return new IndirectFireOrder(point, withoutTarget);
                         });
}
} // namespace

bool PlanEditor::addIndirectFireOrder(const Point2F& point)
{
   return addIndirectFire(selected, "addIndirectFireOrder", point, false);
}

// Differs from the plain version in where the order lands: behind the last order of the selected
// stack instead of at the selected one.
bool PlanEditor::addIndirectFireOrderAfterLast(const Point2F& point)
{
   return addIndirectFire(selected, "addIndirectFireOrderAfterLast", point, true);
}

ConsoleFunction(addFocusAimOrder, void, 3, 3, "")
{
   Point2F point;
   if (planPointArgs("addFocusAimOrder", argv[1], argv[2], point))
      PlanEditor::get().addFocusAimOrder(point);
}

// The order takes an offset, not a place: from a selected point of 10 20, a click at 13 24 gives 3
// 4. The offset is worked out inside the factory, against the selection as it is when the order is
// made.
ConsoleFunction(addMoveAimDirectionOrder, void, 3, 3, "")
{
   Point2F point;
   if (planPointArgs("addMoveAimDirectionOrder", argv[1], argv[2], point))
      addTargetOrder("addMoveAimDirectionOrder", targetGates(true, true),
                     [point] { return new MoveAimDirectionOrder(point - selectionPoint()); });
}

// Keeps just the heading towards the point, so how far away the click was makes no difference.
// Unlike the two move-aim commands, it is open to hostages.
ConsoleFunction(addSimpleAimOrder, void, 3, 3, "")
{
   Point2F point;
   if (planPointArgs("addSimpleAimOrder", argv[1], argv[2], point))
      addTargetOrder("addSimpleAimOrder", targetGates(false, true),
                     [point] { return new SimpleAimOrder(headingOf(point - selectionPoint())); });
}

ConsoleFunction(addMoveAimOrder, void, 4, 4, "")
{
   Point2F point;
   if (!planPointArgs("addMoveAimOrder", argv[1], argv[2], point))
      return;
   addTargetOrder("addMoveAimOrder", targetGates(true, false, "FocusAimOrder"),
                  [point]() -> Order*
                  {
                     // The tutorial's move-aim lesson takes only points inside its zone.
                     DedavudeZozoroz* manager = DedavudeZozoroz::instance();
                     // The restriction needs both the tutorial and its trigger; without either,
                     // any point is accepted. Returning null declines the order after the gates
                     // have already passed.
                     if (manager && manager->inTutorial)
                        if (const GameTrigger* zone = manager->findTrigger("TutCreateMAOIn"))
                        {
                           if (!zone->containsPoint(point))
                              return nullptr;
                           callPlanScript({"tutAddedMAOOrder"});
                        }
                     const GamePlayerData* data = selectedData();
                     // The unit's datablock picks the kind of order; without a datablock the plain
                     // one is used.
                     if (data && data->useFocusAim)
                        return new MoveAimFocusOrder(point);
                     return new MoveAimOrder3(point);
                  });
}

// True means that the selected unit can fire indirectly and the point could be read, not that an
// order was added: a refusal or a closed gate still answers true.
ConsoleFunction(tryAddIndirectFireOrder, bool, 3, 3, "")
{
   const GamePlayerData* data = selectedData();
   if (!data || !data->canIndirectFire)
      return false;
   Point2F point;
   if (!planPointArgs("tryAddIndirectFireOrder", argv[1], argv[2], point))
      return false;
   // Refused under the command's own name; the editor's operation then finds the plans free.
   if (!planEditRefused("tryAddIndirectFireOrder"))
      PlanEditor::get().addIndirectFireOrder(point);
   return true;
}

// Adds a waypoint at the clicked point and a hack order there if a panel is less than 40 map units
// away. The first such panel in the turn's list settles it, even if another is nearer. False means
// that nothing was added.
ConsoleFunction(tryHackPanelHere, bool, 3, 3, "")
{
   // The panel's waypoint is added after the plan's last one, so no edge need be selected.
   if (planEditRefused("tryHackPanelHere") || !selectionCanTakeOrder(true, true))
      return false;
   Point2F point;
   if (!planPointArgs("tryHackPanelHere", argv[1], argv[2], point))
      return false;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager->getTurnState();
   if (!state)
      return false;
   for (const ObjectBase* object : state->objects)
      if (object->objectType == OT_Panel && (object->position - point).len() < 40.0f)
      {
         // The waypoint has to come first, because the order is added at the editor's selection.
         // Waypoint and order are separate steps: if a gate refuses the order, the waypoint is not
         // taken back here.
         PlanEditor::get().addWaypoint(point);
         addOrderAtEditorSelection(targetGates(false, true), [] { return new HackPanelOrder(); });
         return true;
      }
   return false;
}

// --- orders at an enemy -----------------------------------------------------------------------------

ConsoleFunction(addIgnoreEnemyOrder, bool, 3, 3, "")
{
   if (planEditRefused("addIgnoreEnemyOrder"))
      return false;
   GamePlayer* enemy = enemyArgs("addIgnoreEnemyOrder", "addIgnoreEnemyOrder", argv[1], argv[2], false);
   if (!enemy)
      return false;
   // Id and position are copied before the order is added. The factory then holds a plain number,
   // and the tutorial test below uses the place where the enemy was found without touching the
   // unit again.
   const S32 id = enemy->id;
   const Point2F at = enemy->getPosition();
   if (addOrderAtEditorSelection(targetGates(false, false, nullptr, "$tutAllowIgnore"),
                                 [id] { return new IgnoreEnemyOrder(id); }))
   {
      DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      const GameTrigger* zone =
          manager && manager->inTutorial ? manager->findTrigger("IgnoreInTrig") : nullptr;
      // Reached after a successful add alone, so the tutorial does not move on for an order that
      // the gates turned down.
      if (zone && zone->containsPoint(at))
         callPlanScript({"tutAddedIgnoreOrder"});
   }
   // An enemy was found; whether the order passed its gates is not reported.
   return true;
}

namespace
{
// Shared by the first and next commands, which differ in the position they pass: 0 for first, 1
// for next.
void addPrioritiseCommand(const char* command, const char* x, const char* y, S32 position)
{
   // Comes before the enemy search, so a refused command prints no "no enemy" line and draws
   // nothing from the random generator.
   if (planEditRefused(command))
      return;
   if (GamePlayer* enemy = enemyArgs(command, "addPrioritiseEnemyOrder", x, y, false))
   {
      const S32 id = enemy->id;
      // The factory keeps the enemy's id, not its pointer, and the order too names its target by
      // id.
      addOrderAtEditorSelection(targetGates(false, true),
                                [id, position] { return new PrioritiseEnemyOrder(id, position); });
   }
}
} // namespace

ConsoleFunction(addPrioritiseEnemyFirstOrder, void, 3, 3, "")
{
   addPrioritiseCommand("addPrioritiseEnemyFirstOrder", argv[1], argv[2], 0);
}

ConsoleFunction(addPrioritiseEnemyNextOrder, void, 3, 3, "")
{
   addPrioritiseCommand("addPrioritiseEnemyNextOrder", argv[1], argv[2], 1);
}

// Goes through the common gates and names a tutorial step, while cTargetEnemyHere inserts the same
// kind of order directly.
ConsoleFunction(addTargetEnemyOrder, void, 3, 3, "")
{
   if (planEditRefused("addTargetEnemyOrder"))
      return;
   if (GamePlayer* enemy = enemyArgs("addTargetEnemyOrder", "addTargetEnemyOrder", argv[1], argv[2], false))
   {
      const S32 id = enemy->id;
      addOrderAtEditorSelection(targetGates(false, true, nullptr, nullptr, "OnAddedFocusEnemyOrder"),
                                [id] { return new TargetEnemyOrder(id); });
   }
}

ConsoleFunction(addUnprioritiseEnemyOrder, void, 3, 3, "")
{
   if (planEditRefused("addUnprioritiseEnemyOrder"))
      return;
   if (GamePlayer* enemy =
           enemyArgs("addUnprioritiseEnemyOrder", "addUnprioritiseEnemyOrder", argv[1], argv[2], false))
   {
      const S32 id = enemy->id;
      addOrderAtEditorSelection(targetGates(false, true), [id] { return new UnprioritiseEnemyOrder(id); });
   }
}

// Finds the enemy first, then tests the selection, and creates the order last, when
// insertAtSelection() is certain to have a plan. The inserted order becomes the selected one.
ConsoleFunction(cAttackEnemyHere, void, 3, 3, "")
{
   if (planEditRefused("cAttackEnemyHere"))
      return;
   if (GamePlayer* enemy = enemyArgs("cAttackEnemyHere", "cAttackEnemyHere", argv[1], argv[2], true))
      if (selectionCanTakeOrder(true))
         insertAtSelection(new AttackEnemyOrder(enemy->id), PlanEditor::get().selected, true);
}

ConsoleFunction(cTargetEnemyHere, void, 3, 3, "")
{
   if (planEditRefused("cTargetEnemyHere"))
      return;
   if (GamePlayer* enemy = enemyArgs("cTargetEnemyHere", "cTargetEnemyHere", argv[1], argv[2], true))
      if (selectionCanTakeOrder(true))
         insertAtSelection(new TargetEnemyOrder(enemy->id), PlanEditor::get().selected, true);
}

// Puts an order to prioritise the enemy at an earlier place on the route, where the enemy does not
// yet see the unit. It passes false to selectionCanTakeOrder(), so it also works while most orders
// are disabled.
ConsoleFunction(cPrepareShootEnemy, void, 3, 3, "")
{
   if (planEditRefused("cPrepareShootEnemy"))
      return;
   GamePlayer* enemy = enemyArgs("cPrepareShootEnemy", "cPrepareShootEnemy", argv[1], argv[2], true);
   if (!enemy || !selectionCanTakeOrder(false))
      return;
   PlanEditor& editor = PlanEditor::get();
   Plan* plan = editor.selected.getPlan();
   // The selected edge is a pointer, and the walk back needs its index. A negative index would
   // skip the loop and quietly choose edge 0, so it is reported instead.
   const S32 from = plan->indexOf(editor.selected.edge);
   if (from < 0)
   {
      Con::errorPrintf("fatal error: cPrepareShootEnemy: selected edge not in plan");
      return;
   }
   // Back along the route to the first waypoint the enemy cannot see: the order goes there, so the
   // unit is ready before it comes into view.
   S32 chosen = 0;
   // With edge 4 selected and the starts of 4 and 3 in the enemy's view but that of 2 hidden, 2 is
   // chosen. Edges that are not time edges are passed over. Edge 0 is not tested, being the answer
   // anyway when no hidden start is found.
   for (S32 i = from; i >= 1; i--)
   {
      const PlanTimeEdge* wait = plan->edges[U32(i)]->asPlanTimeEdge();
      if (!wait)
         continue;
      if (!enemy->canSee(wait->start.position, nullptr, true, false, false))
      {
         chosen = i;
         break;
      }
   }
   // A copy, so the player's own selection stays put; the last argument of insertAtSelection()
   // keeps it from moving afterwards too.
   PlanSelection at = editor.selected;
   at.label = "trySelectPlanElement::cPrepareShootEnemy";
   // Stack and order belong to the edge selected before and would not fit the chosen one. Cleared,
   // and with percent at 0, they leave the start of that edge as the place for the order.
   at.stack = nullptr;
   at.order = nullptr;
   at.edge = plan->edges[U32(chosen)];
   at.percent = 0.0f;
   insertAtSelection(new PrioritiseEnemyOrder(enemy->id, 1), at, false);
}

// Asks the same search as the order commands, so yes here means that they would find an enemy as
// well. It changes no plan and so skips the refusal test.
ConsoleFunction(isEnemyHere, bool, 3, 3, "")
{
   Point2F point;
   return planPointArgs("isEnemyHere", argv[1], argv[2], point) && PlanEditor::get().findEnemyNear(point);
}

// --- orders naming a zone, a signal, a unit or a script -----------------------------------------------

namespace
{
void addZoneCommand(const char* command, const char* name, bool ignore)
{
   if (planEditRefused(command))
      return;
   // The order keeps this pointer after the command has returned, so it needs the string table's
   // text rather than the script's argument.
   StringTableEntry zone = gInternTable->intern(name);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // An unknown zone is caught before any gate runs, so no order can be added here for a name
   // without a trigger.
   if (!manager || !manager->findTrigger(zone))
   {
      if (ignore)
         Con::errorPrintf("addIgnoreZoneOrder: could not find trigger  %s", zone);
      else
         Con::errorPrintf("addTargetZoneOrder: could not find trigger %s", zone);
      return;
   }
   // The last argument makes a selected edge a condition.
   addOrderAtEditorSelection(targetGates(false, true, nullptr, nullptr, nullptr, true),
                             [zone, ignore]() -> Order*
                             {
                                if (ignore)
                                   return new AddIgnoreZoneOrder(zone);
                                return new AddTargetZoneOrder(zone);
                             });
}
} // namespace

ConsoleFunction(addIgnoreZoneOrder, void, 2, 2, "")
{
   addZoneCommand("addIgnoreZoneOrder", argv[1], true);
}

ConsoleFunction(addTargetZoneOrder, void, 2, 2, "")
{
   addZoneCommand("addTargetZoneOrder", argv[1], false);
}

// The script text is stored in the order; this command does not run it.
ConsoleFunction(addScriptEvalOrder, void, 2, 2, "")
{
   StringTableEntry text = gInternTable->intern(argv[1]);
   addTargetOrder("addScriptEvalOrder", targetGates(false, true),
                  [text] { return new ScriptEvalOrder(text); });
}

// The name is not checked against the turn's units here, so a misspelt one brings no message from
// this command, unlike an unknown zone.
ConsoleFunction(addSwapWithUnitOrder, void, 2, 2, "")
{
   StringTableEntry name = gInternTable->intern(argv[1]);
   addTargetOrder("addSwapWithUnitOrder",
                  targetGates(false, false, nullptr, "$tutAllowClearIgnore", nullptr, true),
                  [name] { return new SwapWithUnitOrder(name); });
}

ConsoleFunction(addSpawnerOrder, void, 13, 13, "")
{
   // Reads a flag and the name after it as a pair. Flag 7 set takes its zone from argument 8; when
   // it is not set, the result is null and argument 8 is ignored, though it must still be given to
   // make up the fixed count of 13.
   auto optionalText = [&](S32 flag) -> StringTableEntry
   { return Con::textToBool(argv[flag]) ? gInternTable->intern(argv[flag + 1]) : nullptr; };
   // A local order serves as a form to fill in, so the arguments are read in one place before any
   // gate is asked.
   SpawnerOrder settings;
   settings.spawnNumber = planIntegerArg(argv[1]);
   settings.datablockName = gInternTable->intern(argv[3]);
   settings.team = planIntegerArg(argv[2]);
   settings.spawnFlag = Con::textToBool(argv[4]);
   settings.minInterval = planNumberArg(argv[5]);
   settings.maxInterval = planNumberArg(argv[6]);
   settings.activationZone = optionalText(7);
   settings.deactivationZone = optionalText(9);
   settings.occupancyZone = optionalText(11);
   addTargetOrder("addSpawnerOrder", targetGates(false, true, nullptr, nullptr, nullptr, true),
                  [&settings]
                  {
                     // The plan gets an order of its own from the heap, because settings
                     // disappears when the command returns.
                     SpawnerOrder* order = new SpawnerOrder();
                     order->copyOwnFrom(settings);
                     return order;
                  });
}

// Adds an order that sends a signal, waits for one, or both. A signal number already used in the
// unit's current plan, or recorded for its side in the snapshot that follows the turn's start, is
// turned down with a script message saying which.
ConsoleFunction(addTAWOrder, void, 4, 4, "")
{
   if (planEditRefused("addTAWOrder"))
      return;
   const S32 signal = planIntegerArg(argv[1]);
   const bool sends = Con::textToBool(argv[2]);
   const bool waits = Con::textToBool(argv[3]);
   addOrderAtEditorSelection(
       targetGates(false, true),
       [signal, sends, waits]() -> Order*
       {
          // These tests sit in the factory, so they come after the common gates, and a command
          // that the gates refuse sends none of the three error messages.
          PlanEditor& editor = PlanEditor::get();
          DedavudeZozoroz* manager = DedavudeZozoroz::instance();
          GamePlayer* unit = editor.selected.getUnit();
          if (!unit)
          {
             callPlanScript({"tawNotBaseError"});
             return nullptr;
          }
          const S32 side = unit->team;
          if (Plan* plan = unit->plans.getCurrentPlan())
          {
             Vector<Order*> found;
             plan->findOrdersOfType(OT_TAWOrder, found, true, unit->plans.getCurrentExecInfo(), false, false,
                                    nullptr, false);
             // Just the signal number is compared: an order that sends signal 2 also blocks one
             // that waits for signal 2 in the same plan.
             for (const Order* order : found)
                if (static_cast<const TAWOrder*>(order)->signal == signal)
                {
                   callPlanScript({"tawExistingError"});
                   return nullptr;
                }
          }
          // Skipped in the editor and on the opening turn, when turnStartTime is not above 0.
          if (!manager->mInEditor && manager->turnStartTime > 0.0f)
          {
             // The signals the side planned by the turn's start; a match without that snapshot yet
             // has nothing to compare with.
             for (const TurnStartSnapshot& snapshot : manager->turnStartSnapshots())
             {
                // Takes the first snapshot in list order that is strictly later than the turn's
                // start and has a state. The break below ends the search there, so later snapshots
                // have no say.
                if (!(snapshot.time > manager->turnStartTime) || !snapshot.state)
                   continue;
                // The team serves as an index, so a value outside 0 to 2 skips the comparison and
                // the order is allowed.
                if (side >= 0 && side < 3)
                   for (const TurnSignalRecord& record : snapshot.state->signalCounts[side])
                      if (record.signal == signal)
                      {
                         callPlanScript({"tawPPError"});
                         return nullptr;
                      }
                break;
             }
          }
          return new TAWOrder(signal, sends, waits);
       });
   // Done whether or not the order was added, as its result is not looked at; the one case left
   // out is the early refusal at the top.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && manager->getTurnState())
      manager->getTurnState()->generatePPTurnInfoForTeams();
}

// --- kept for the scripts that call them; they add nothing ----------------------------------------

ConsoleFunction(AddSplitOrder, void, 2, 2, "")
{
   gInternTable->intern(argv[1]);
}

ConsoleFunction(addSetPESOrder, void, 2, 2, "")
{
   gInternTable->intern(argv[1]);
}

ConsoleFunction(cAddSOSOrder, void, 2, 2, "")
{
   gInternTable->intern(argv[1]);
}

ConsoleFunction(addCatchOrder, void, 1, 1, "") {}

// Collects the ids of the team's units, alive or not, and draws one. Answers -1 without a turn or
// when the team has no units.
ConsoleFunction(getRandomPlayerIdOnTeam, S32, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return -1;
   const S32 team = planIntegerArg(argv[1]);
   Vector<S32> ids;
   for (const GamePlayer* unit : state->units)
      if (unit->team == team)
         ids.push_back(unit->id);
   if (ids.empty())
      return -1;
   // The upper bound is the last index: three ids give an index from 0 to 2. The empty list is
   // handled above, as its bound would be -1.
   return ids[U32(randomValueToRange(planningRandom().next31(), 0, S32(ids.size()) - 1))];
}

#undef PLAN_POINT_ORDER_COMMAND
