// The script face of plan editing by unit id: appending orders, waypoints, time and routes to a
// unit's plan, cutting it off where the unit stands, reading plan positions back, counting its
// edges, its target, a unit by its number in its team, and taking the last waypoint off a plan.

#include "console/console.h"
#include "console/sim.h"
#include "console/stringStack.h"
#include "core/util/consoleSeam.h"
#include "game/ai/plannerPather.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <cstdlib>
#include <cstring>

using LevelPrep::intArgument;

namespace
{
F32 atofArgument(const char* text)
{
   return F32(std::atof(text));
}

/// The unit with the id, and the plan it follows: with a named ScriptEncounter among its units
/// (whose plans are the entry's when the unit holds none yet), otherwise in the running turn.
struct UnitAndPlan
{
   GamePlayer* unit = nullptr;
   Plan* plan = nullptr;
};

/// The unit with the id among the encounter's entries, and its plan.
UnitAndPlan findInEncounter(const Encounter* encounter, S32 id)
{
   // An entry without a unit counts as not found. The unit's own current plan comes first, and the
   // entry's first plan is used only when there is none, so the result may hold a unit with a null
   // plan.
   UnitAndPlan found;
   UnitEntry* entry = encounter ? encounter->findUnitEntry(id) : nullptr;
   if (entry && entry->unit)
   {
      found.unit = entry->unit;
      found.plan = entry->unit->plans.getCurrentPlan();
      if (!found.plan && !entry->plans.empty())
         found.plan = entry->plans[0];
   }
   return found;
}

/// findInEncounter on a script encounter, with the command's error line for a missing unit.
UnitAndPlan findInScriptEncounter(ScriptEncounter* script, S32 id, const char* command)
{
   UnitAndPlan found = findInEncounter(script->getEncounter(), id);
   if (!found.unit)
      Con::errorPrintf("%s: no player with id %i", command, id);
   return found;
}

// An encounter name that resolves settles where to look: an id missing there is not searched for
// in the match. A name that does not resolve leads to the running turn. A null command keeps a
// missing unit silent. Callers must test the plan apart from the unit, as it can be null when the
// unit is found.
UnitAndPlan findUnitAndPlan(const char* encounterName, S32 id, const char* command)
{
   UnitAndPlan found;
   ScriptEncounter* script = Sim::lookupObjectOf<ScriptEncounter>(encounterName);
   if (script)
      found = findInEncounter(script->getEncounter(), id);
   else if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
   {
      TurnState* turn = manager->getTurnState();
      found.unit = turn ? turn->findUnit(id) : nullptr;
      found.plan = found.unit ? found.unit->plans.getCurrentPlan() : nullptr;
   }
   if (!found.unit && command)
      Con::errorPrintf("%s: no player with id %i", command, id);
   return found;
}
} // namespace

ConsoleFunction(getCurrentPlanPos, const char*, 3, 3, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "getCurrentPlanPos");
   if (!found.plan || found.plan->edges.empty())
      return "-1 -1";
   // On a plan that ends on a time edge this is the place where the unit finally stands.
   return Con::point2FToArgBuffer(found.plan->edges.last()->getStartWaypoint().position);
}

ConsoleFunction(getCurrentPlayerPos, const char*, 3, 3, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "getCurrentPlanPos");
   return found.unit ? Con::point2FToArgBuffer(found.unit->getPosition()) : "-1 -1";
}

// Tells the two failures apart: -1 means no such unit, 0 a unit without a plan or with an empty
// one.
ConsoleFunction(getNumberOfEdgesInPlan, S32, 3, 3, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "getNumberOfEdgesInPlan");
   if (!found.unit)
      return -1;
   return found.plan ? S32(found.plan->edges.size()) : 0;
}

ConsoleFunction(getUnitTargetId, S32, 3, 3, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "getUnitTargetId");
   GamePlayer* target = found.unit ? found.unit->getTargetUnit() : nullptr;
   return target ? target->id : -1;
}

ConsoleFunction(getPlayerIdPos, const char*, 3, 3, "")
{
   S32 number = intArgument(argv[1]);
   S32 team = intArgument(argv[2]);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* turn = manager ? manager->getTurnState() : nullptr;
   // Unit numbers start at 1, so 0 or less never matches. The number counts within a team, which
   // is why both values are compared.
   if (turn && number > 0)
      for (GamePlayer* unit : turn->units)
         if (unit->team == team && manager->getUnitNumberInTeam(unit) == number)
            return Con::point2FToArgBuffer(unit->getPosition());
   return "-1 -1";
}

ConsoleMethod(ScriptEncounter, planRemoveLastWaypoint, void, 3, 3, "")
{
   Plan* plan = findInScriptEncounter(object, intArgument(argv[2]), "planRemoveLastWaypoint").plan;
   if (!plan || plan->edges.size() < 2)
      return;
   // One waypoint is two edges, the movement to it and the stay there, so a plan of five edges
   // goes back to three.
   for (S32 i = 0; i < 2; i++)
   {
      // The highlight has to be dropped before the edge is deleted, or it would point to freed
      // memory.
      if (plan->highlightedEdge == plan->edges.last())
         plan->highlightedEdge = nullptr;
      delete plan->edges.last();
      plan->edges.pop_back();
   }
}

// --- editing ---------------------------------------------------------------------------------------

namespace
{
/// The point itself when a unit may stand there; else the first free spot stepping from it toward
/// the game zone's centre, 50 units a step. The zone and occupancy are the script encounter's ("gameZone"
/// and its pather's state) or, without one, the match manager's.
Point2F nearestValidMovePosition(ScriptEncounter* script, const Point2F& point)
{
   const GameTrigger* zone = nullptr;
   TurnState* state = nullptr;
   if (script)
   {
      // The state is the one held by the script encounter's pather. While it is null the point
      // comes back unchecked.
      Encounter* encounter = script->getEncounter();
      zone = encounter ? encounter->findTrigger("gameZone") : nullptr;
      state = script->pather.turnState;
   }
   else if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
   {
      zone = manager->gameZoneTrigger();
      state = manager->getTurnState();
   }
   // The point comes back as it is when it is free, but also when there is no state or no zone to
   // search in; the result is thus not proof of a free spot.
   if (!state || isUnitSpotFree(*state, point, zone) || !zone)
      return point;
   // The vector to the centre becomes one step of length 50. In a zone from (0, 0) to (1000,
   // 1000), the point (500, 100) gives (0, 400) and so steps of (0, 50). A point exactly at the
   // centre has no direction to step in and is returned unchanged.
   Point2F toCentre = zone->rect.point + zone->rect.extent * 0.5f - point;
   if (toCentre.isZero())
      return point;
   toCentre.normalize(50.0f);
   return findFreeSpotAlong(*state, zone, toCentre, point);
}

/// The unit's record for the plan found; a fresh record at the plan's start when the unit runs no
/// record for it (an encounter's unit before its match).
PlanExecInfo& execInfoFor(const UnitAndPlan& found, PlanExecInfo& fresh)
{
   // A record counts only if it runs this very plan. The result may refer to the caller's 'fresh',
   // so that object has to outlive the use of the reference.
   PlanExecInfo* info = found.unit->plans.getCurrentExecInfo();
   if (info && info->plan.get() == found.plan)
      return *info;
   fresh = PlanExecInfo(found.unit->id, found.plan);
   return fresh;
}

/// The order the script names, made when the console argument count is the one its kind takes
/// (argv[4] is the name, argv[5..7] its settings); null otherwise.
Order* makeNamedOrder(S32 argc, const char** argv, bool atEnd)
{
   const char* name = argv[4];
   struct Kind
   {
      const char* name;
      S32 argc;
      bool endOnly;
   };
   // A row's position is the case number in the switch below. Adding, removing or moving a row
   // means renumbering the cases, or a name would create the wrong order.
   static const Kind kinds[] = {
       {"TAWOrder", 8, false},
       {"SuicideOrder", 5, false},
       {"DuckOrder", 5, false},
       {"StandOrder", 5, false},
       {"EOSOrder", 5, false},
       {"COSOrder", 5, false},
       {"CancelMoveAimOrder", 5, false},
       {"SetMaxTargetDistanceOrder", 6, false},
       {"EOAOrder", 6, false},
       {"MoveAimOrder2", 7, false},
       {"CancelSideStatusOrder", 5, false},
       {"CanGetBoxesOrder", 6, false},
       {"SetSpeedOrder", 6, false},
       {"JoinGoActiveGroupOrder", 6, false},
       {"ReactivateOrder", 5, false},
       {"MakeUntargetableOrder", 6, false},
       {"WaitOrder", 6, true},
       {"ReturnToStart", 5, true},
   };
   S32 index = -1;
   // Rows marked endOnly match just for planAddOrder; for planAddOrderAtStart such a name gives no
   // order, the same as an unknown one.
   for (S32 i = 0; i < S32(sizeof(kinds) / sizeof(kinds[0])); i++)
      if (std::strcmp(kinds[i].name, name) == 0 && kinds[i].argc == argc && (atEnd || !kinds[i].endOnly))
         index = i;
   switch (index)
   {
   case 0:
      return new TAWOrder(intArgument(argv[5]), Con::textToBool(argv[6]), Con::textToBool(argv[7]));
   case 1:
      return new SuicideOrder();
   case 2:
      return new DuckOrder();
   case 3:
      return new StandOrder();
   case 4:
      return new EOSOrder();
   case 5:
      return new COSOrder();
   case 6:
      return new CancelMoveAimOrder();
   case 7:
      return new SetMaxTargetDistanceOrder(atofArgument(argv[5]));
   case 8:
      return new EOAOrder(Con::textToBool(argv[5]));
   case 9:
      return new MoveAimOrder2(Point2F(atofArgument(argv[5]), atofArgument(argv[6])));
   case 10:
      return new CancelSideStatusOrder();
   case 11:
      return new CanGetBoxesOrder(Con::textToBool(argv[5]));
   case 12:
      return new SetSpeedOrder(atofArgument(argv[5]));
   case 13:
      return new JoinGoActiveGroupOrder(intArgument(argv[5]));
   case 14:
      return new ReactivateOrder();
   case 15:
      return new MakeUntargetableOrder(intArgument(argv[5]) != 0);
   case 16:
      return new WaitOrder(atofArgument(argv[5]));
   case 17:
      return new ReturnToStartOrder();
   default:
      return nullptr;
   }
}

// Shared by planAddOrder and planAddOrderAtStart, which differ in the end of the plan they pick
// and in the names they accept. A name or argument count that fits no order kind is ignored
// without an error line.
void addNamedOrder(S32 argc, const char** argv, bool atEnd)
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "planAddOrder");
   if (!found.unit)
      return;
   const bool skip = Con::textToBool(argv[3]);
   Order* order = makeNamedOrder(argc, argv, atEnd);
   if (!order)
      return;
   // The order has already been created here, so it must be deleted when the script asks to skip
   // it or when there is no plan to take it.
   if (skip || !found.plan)
   {
      delete order;
      return;
   }
   PlanSelection selection;
   if (atEnd)
      found.plan->selectLastPosition(selection);
   else
      found.plan->selectFirstPosition(selection);
   selection.unitId = found.unit->id;
   found.plan->insertOrder(order, selection, -1, false, &PlanEditor::get());
}

/// Cuts the plan back to where the unit stands and makes sure it ends on a time edge.
void cutOffAtUnit(const UnitAndPlan& found)
{
   // Holds a stand-alone record if the unit has none for this plan; it lives until the cut is
   // done. Unit and plan must both be set, which the two callers check.
   PlanExecInfo fresh;
   found.plan->cutOffAfter(execInfoFor(found, fresh), found.unit->getPosition());
   Vector<PlanEdge*>& edges = found.plan->edges;
   if (edges.empty() || edges.last()->isTimeEdge())
      return;
   // A cut in the middle of a movement leaves a movement edge last. The added stay begins where
   // that movement ends, so that planAddTimeHere and planSetTimeHere find the time edge they work
   // on. An empty plan gets none.
   PlanTimeEdge* stay = new PlanTimeEdge();
   stay->start.position = edges.last()->getEndWaypoint().position;
   edges.push_back(stay);
}

/// The plan's last edge when it is a time edge; else the command's error line and null.
PlanTimeEdge* lastTimeEdge(Plan* plan, const char* command)
{
   // A missing plan, an empty one and one that ends on a movement edge are all answered with the
   // same error line and null.
   PlanTimeEdge* last = plan && !plan->edges.empty() ? plan->edges.last()->asPlanTimeEdge() : nullptr;
   if (!last)
      Con::errorPrintf("%s: somethings gone wrong", command);
   return last;
}
} // namespace

ConsoleFunction(planAddOrder, void, 5, 16, "")
{
   addNamedOrder(argc, argv, true);
}

ConsoleFunction(planAddOrderAtStart, void, 5, 16, "")
{
   addNamedOrder(argc, argv, false);
}

// Works on the running match alone, with the unit id as its single argument; no encounter can be
// named.
ConsoleFunction(planAddTBO, void, 2, 2, "")
{
   const S32 id = intArgument(argv[1]);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* turn = manager ? manager->getTurnState() : nullptr;
   GamePlayer* unit = turn ? turn->findUnit(id) : nullptr;
   Plan* plan = unit ? unit->plans.getCurrentPlan() : nullptr;
   PlanExecInfo* info = unit ? unit->plans.getCurrentExecInfo() : nullptr;
   if (!unit)
   {
      Con::errorPrintf("planAddTBO: no player with id %i", id);
      return;
   }
   // The manager cannot be null here, since the plan came from its turn. Without an execution
   // record there is nothing to tell how far the plan has run, and nothing is split.
   if (plan && info)
      plan->splitAtTurnBoundary(*info, S32(manager->playbackTime), unit->getPosition(), unit);
}

ConsoleFunction(planAddTimeHere, void, 4, 4, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "planAddTimeHere");
   if (!found.unit)
      return;
   if (PlanTimeEdge* last = lastTimeEdge(found.plan, "planAddTimeHere"))
   {
      // Adds to the stay, where planSetTimeHere replaces it: 2 plus an argument of 3 makes 5 here
      // and 3 there. In both, durationChanged follows once the new value is in place.
      last->duration += atofArgument(argv[3]);
      last->durationChanged();
   }
}

ConsoleMethod(ScriptEncounter, planSetTimeHere, void, 4, 4, "")
{
   UnitAndPlan found = findInScriptEncounter(object, intArgument(argv[2]), "planSetTimeHere");
   if (!found.unit)
      return;
   if (PlanTimeEdge* last = lastTimeEdge(found.plan, "planSetTimeHere"))
   {
      last->duration = atofArgument(argv[3]);
      last->durationChanged();
   }
}

ConsoleFunction(planAddWaypoint, void, 6, 6, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "planAddWaypoint");
   if (!found.unit || !found.plan)
      return;
   Point2F point(atofArgument(argv[3]), atofArgument(argv[4]));
   // The offset counts from the last stop: (50, -20) after a stop at (100, 200) means (150, 180).
   // Searching backwards finds that stop even behind a trailing movement edge. Without a time edge
   // the point is taken as absolute.
   if (std::strcmp(argv[5], "RELATIVE") == 0)
      for (S32 i = S32(found.plan->edges.size()) - 1; i >= 0; i--)
         if (found.plan->edges[U32(i)]->isTimeEdge())
         {
            point += found.plan->edges[U32(i)]->getStartWaypoint().position;
            break;
         }
   // Checked after the offset is added, because only the final position can be tested against
   // walls and the zone.
   point = nearestValidMovePosition(Sim::lookupObjectOf<ScriptEncounter>(argv[1]), point);
   found.plan->addWaypoint(point, 0.0f);
}

// Cuts the plan at the unit and leaves the turn boundary alone; planCutOffPlanHere removes that
// first.
ConsoleFunction(planCutOffAtEi, void, 3, 3, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "planCutOffAtEi");
   if (found.unit && found.plan)
      cutOffAtUnit(found);
}

// Removes the plan's current turn boundary, finds the one before it and then cuts the plan at the
// unit. The steps depend on their order: the record lets go of the order before it is removed, and
// the search runs on the edges as they are before the cut.
ConsoleFunction(planCutOffPlanHere, void, 3, 3, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "planCutOffPlanHere");
   if (!found.unit || !found.plan)
      return;
   Plan* plan = found.plan;
   PlanExecInfo* info = found.unit->plans.getCurrentExecInfo();
   // If the unit is in the middle of the turn-boundary order, its record would go on pointing to
   // an order that the next step takes out of the plan. A record for another plan is not touched.
   if (info && info->plan.get() == plan && info->inDuringOrder && info->duringOrder &&
       info->duringOrder == plan->turnBoundary.order)
   {
      info->inDuringOrder = false;
      info->duringOrder = nullptr;
   }
   plan->removeOrder(plan->turnBoundary, true);
   // The turn boundary moves back to the latest turn-boundary order left, or to none.
   plan->turnBoundary.edge = nullptr;
   // A null order is also the condition under which the search below keeps running, so it must be
   // cleared before the loops.
   plan->turnBoundary.stack = nullptr;
   plan->turnBoundary.order = nullptr;
   // Searches edges, stacks and orders from the back, so the first hit is the latest one: with
   // such orders on edges 0 and 2, edge 2 is taken. The break leaves just the innermost loop; the
   // outer two stop because the order is now set.
   for (S32 e = S32(plan->edges.size()) - 1; e >= 0 && !plan->turnBoundary.order; e--)
   {
      PlanEdge* edge = plan->edges[U32(e)];
      for (S32 s = S32(edge->stacks.size()) - 1; s >= 0 && !plan->turnBoundary.order; s--)
      {
         OrderStack* stack = edge->stacks[U32(s)];
         for (S32 o = S32(stack->orders.size()) - 1; o >= 0; o--)
            if (stack->orders[U32(o)]->type == OT_TurnBoundaryOrder)
            {
               plan->turnBoundary.edge = edge;
               plan->turnBoundary.stack = stack;
               plan->turnBoundary.order = stack->orders[U32(o)];
               break;
            }
      }
   }
   cutOffAtUnit(found);
}

// Appends a route from the plan's last stop to the target, which is first moved to a free spot if
// needed. A named encounter plans the route itself; otherwise it is found here and added waypoint
// by waypoint. When no route exists the plan stays unchanged.
ConsoleFunction(planNavigateTo, void, 5, 5, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), "planNavigateTo");
   if (!found.unit || !found.plan)
      return;
   ScriptEncounter* script = Sim::lookupObjectOf<ScriptEncounter>(argv[1]);
   const Point2F target =
       nearestValidMovePosition(script, Point2F(atofArgument(argv[3]), atofArgument(argv[4])));
   const Vector<PlanEdge*>& edges = found.plan->edges;
   const PlanEdge* base = nullptr;
   // The route has to start at a stop. If the last edge is a movement, the time edge before it
   // serves; a plan with neither is refused.
   if (!edges.empty() && edges.last()->isTimeEdge())
      base = edges.last();
   else if (edges.size() > 1 && edges[edges.size() - 2]->isTimeEdge())
      base = edges[edges.size() - 2];
   if (!base)
   {
      Con::errorPrintf("planNavigateTo: this player's base plan is screwy!");
      return;
   }
   // Copied by value before the plan is changed, so later edits to the edges do not alter the
   // start.
   const Point2F from = const_cast<PlanEdge*>(base)->getStartWaypoint().position;
   if (script)
   {
      script->navigatePlanTo(found.unit, found.plan, from, target);
      return;
   }
   // Without an encounter the route comes from the planner's graph over the match's turn.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Pather pather;
   preparePlannerPather(pather, manager ? manager->getTurnState() : nullptr);
   Vector<Point2F> route;
   if (!pather.findPath(from, target, route))
   {
      Con::errorPrintf("planNavigateTo: could not find a route to there");
      return;
   }
   // Point 0 is the start, where the plan already has its stop, so adding begins with point 1.
   for (U32 i = 1; i < route.size(); i++)
      found.plan->addWaypoint(route[i], 0.0f);
}

// Gives the unit one ignore order for each unit of another team whose data block has the given
// name. The match is exact, including case. An unknown unit id prints no error here, as no command
// name is passed on.
ConsoleFunction(planIgnoreAllUnitsOfType, void, 4, 4, "")
{
   UnitAndPlan found = findUnitAndPlan(argv[1], intArgument(argv[2]), nullptr);
   if (!found.unit || !found.plan)
      return;
   Vector<GamePlayer*> units;
   ScriptEncounter* script = Sim::lookupObjectOf<ScriptEncounter>(argv[1]);
   if (script && script->getEncounter())
   {
      for (UnitEntry* entry : script->getEncounter()->unitEntries)
         if (entry->unit)
            units.push_back(entry->unit);
   }
   else if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
   {
      if (TurnState* turn = manager->getTurnState())
         units = turn->units;
   }
   for (GamePlayer* other : units)
   {
      // Units without a data block or without a name for it are passed over before the comparison,
      // since strcmp needs a real string.
      if (other->team == found.unit->team || !other->dataBlock || !other->dataBlock->getName() ||
          std::strcmp(other->dataBlock->getName(), argv[3]) != 0)
         continue;
      IgnoreEnemyOrder* order = new IgnoreEnemyOrder(other->id);
      order->setupDisplay();
      // The end of the plan is selected anew for each order, so that every selection reflects the
      // orders inserted before it.
      PlanSelection selection;
      found.plan->selectLastPosition(selection);
      selection.unitId = found.unit->id;
      found.plan->insertOrder(order, selection, -1, false, &PlanEditor::get());
   }
}

// Takes a position and no unit id, and edits no plan. It lets a script ask in advance which point
// planAddWaypoint would use for an absolute position.
ConsoleFunction(planMakePosValidForMove, const char*, 4, 4, "")
{
   const Point2F point = nearestValidMovePosition(Sim::lookupObjectOf<ScriptEncounter>(argv[1]),
                                                  Point2F(atofArgument(argv[2]), atofArgument(argv[3])));
   return Con::point2FToArgBuffer(point);
}
