// The turn state's step beside the units' own ticks: time spent in the bid zones, spawners that add
// units during play, the signals that let units of one team wait for each other, and the placing
// of every unit's plan execution at its turn-boundary order when a turn starts.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"

#include <cmath>
#include <strings.h>

namespace
{
F32 matchPlaybackTime()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->playbackTime : 0.0f;
}

/// The state's signal record for the number in the team's row, or null.
TurnSignalRecord* findSignal(Vector<TurnSignalRecord>& row, S32 signal)
{
   for (TurnSignalRecord& record : row)
      if (record.signal == signal)
         return &record;
   return nullptr;
}
} // namespace

// --- bid zones ---------------------------------------------------------------------------------------------

void TurnState::penetrationPass()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = DedavudeZozoroz::currentEncounter();
   const F32 now = matchPlaybackTime();
   if (!manager || !encounter || manager->bidWinner <= 0 || now < F32(manager->penetrationStartTime))
      return;
   Vector<GameTrigger*> zones;
   for (GameTrigger* trigger : encounter->triggers)
      if (trigger && trigger->name && strncasecmp(trigger->name, "BidZone", 7) == 0)
         zones.push_back(trigger);
   bool anyInside = false;
   for (GamePlayer* unit : units)
   {
      if (!unit->alive || unit->team == manager->bidWinner)
         continue;
      for (U32 z = 0; z < zones.size(); z++)
      {
         if (!zones[z]->containsPoint(unit->getPosition()))
            continue;
         if (!anyInside)
         {
            anyInside = true;
            if (timePenetrated == 0)
               penetrationStartTime = now;
            lastPenetrationTick = S32(now);
            timePenetrated += 32;
            if (F32(timePenetrated) > longestPenetration)
               longestPenetration = F32(timePenetrated);
         }
         if (z == 0)
         {
            const Point2F centre = zones[0]->worldCentre();
            if ((unit->getPosition() - centre).len() < (closestPenetration - centre).len())
               closestPenetration = unit->getPosition();
         }
      }
   }
   if (!anyInside && now - F32(lastPenetrationTick) > 400.0f)
      timePenetrated = 0;
}

// --- spawners ----------------------------------------------------------------------------------------------

bool TurnState::canAnyUnitEngage(const ObjectBase* object) const
{
   for (const GamePlayer* unit : units)
      if (unit->engageOnSight != 0 && unit->canEngage(object))
         return true;
   return false;
}

bool TurnState::zoneHasUnitNotOfTeam(StringTableEntry zoneName, S32 team) const
{
   Encounter* encounter = DedavudeZozoroz::currentEncounter();
   if (!encounter || !zoneName)
      return false;
   const GameTrigger* zone = nullptr;
   for (const GameTrigger* trigger : encounter->triggers)
      if (trigger && trigger->name == zoneName)
      {
         zone = trigger;
         break;
      }
   if (!zone)
      return false;
   // The state being stepped, not the manager's: a copy stepped on its own sees its own units.
   for (const GamePlayer* unit : units)
      if (unit->team != team && zone->containsPoint(unit->getPosition()))
         return true;
   return false;
}

void TurnState::spawn(TurnSpawnerRecord& record)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   for (const StrongRefPtr<Plan>& spawnPlan : record.spawnPlans)
   {
      const SpawnerOrder* order = orderAs<SpawnerOrder>(spawnPlan ? spawnPlan->getSpawnerOrder() : nullptr);
      if (!order || spawnPlan->edges.empty())
      {
         Con::errorPrintf("SERIOUS ERROR: TurnState::spawn given an invalid spawn split");
         continue;
      }
      StrongRefPtr<Plan> plan(new Plan());
      spawnPlan->copyTo(plan, false);
      // Made as the manager adds a unit, but into this state: a copy stepped on its own spawns
      // into itself.
      GamePlayerData* datablock = manager ? manager->findPlayerData(order->datablockName) : nullptr;
      if (!datablock)
      {
         Con::errorPrintf("AddPlayer:: no playerData with that name: %s",
                          order->datablockName ? order->datablockName : "");
         continue;
      }
      GamePlayer* unit = new GamePlayer(datablock, "");
      unit->team = order->team;
      if (unit->team == 3)
         unit->civilianSideUnit = true;
      unit->id = manager ? manager->nextObjectId() : S32(units.size()) + 1;
      unit->turnState = this;
      unit->setPosition(spawnPlan->edges[0]->getStartWaypoint().position);
      addUnit(unit);
      unit->addPlan(plan);
      unit->updateFromDatablock();
      unit->initiateTurnPlaying();
   }
}

void TurnState::spawnerPass()
{
   const F32 now = matchPlaybackTime();
   for (TurnSpawnerRecord& record : spawners)
   {
      const SpawnerOrder* order = orderAs<SpawnerOrder>(record.order);
      if (!order)
         continue;
      auto drawNext = [&]()
      {
         record.nextSpawnTime =
             now + order->minInterval + random().randomUnit() * (order->maxInterval - order->minInterval);
      };
      if (record.armed && now > record.nextSpawnTime)
      {
         spawn(record);
         drawNext();
      }
      if (order->occupancyZone)
         record.armed = zoneHasUnitNotOfTeam(order->occupancyZone, 2);
      else if (!record.armed)
      {
         if (order->activationZone && !record.triggered && zoneHasUnitNotOfTeam(order->activationZone, 2))
         {
            record.armed = true;
            record.triggered = true;
            drawNext();
         }
      }
      else if (order->deactivationZone && zoneHasUnitNotOfTeam(order->deactivationZone, 2))
         record.armed = false;
   }
}

// --- signals -----------------------------------------------------------------------------------------------

void TurnState::generatePPTurnInfo(S32 team)
{
   if (team < 1 || team > 2)
      return;
   Vector<TurnSignalRecord>& row = signalCounts[team];
   row.clear();
   for (const GamePlayer* unit : units)
   {
      if (unit->team != team)
         continue;
      const UnitPlanList& list = unit->plans;
      for (U32 p = 0; p < list.plans.size(); p++)
      {
         const Plan* plan = list.plans[p].get();
         if (!plan)
            continue;
         // Only the senders execution has not yet passed count.
         const PlanExecInfo* info = p < list.execInfos.size() ? &list.execInfos[p] : nullptr;
         Vector<Order*> found;
         plan->findOrdersOfType(OT_TAWOrder, found, info != nullptr, info, false, false, nullptr, false);
         for (Order* order : found)
         {
            const TAWOrder* taw = orderAs<TAWOrder>(order);
            if (!taw)
            {
               Con::errorPrintf(
                   "serious error: TurnState::generatePPTurnInfo(): findOrdersOfType malfunction");
               continue;
            }
            if (!taw->sends)
               continue;
            if (TurnSignalRecord* record = findSignal(row, taw->signal))
               record->outstanding++;
            else
            {
               TurnSignalRecord fresh;
               fresh.signal = taw->signal;
               fresh.outstanding = 1;
               row.push_back(fresh);
            }
         }
      }
   }
}

void TurnState::generatePPTurnInfoForTeams()
{
   generatePPTurnInfo(1);
   generatePPTurnInfo(2);
}

void TurnState::signalReceived(const TAWOrder* order, S32 team)
{
   TurnSignalRecord* record =
       order && team >= 0 && team <= 2 ? findSignal(signalCounts[team], order->signal) : nullptr;
   if (!record)
   {
      Con::errorPrintf("TurnState::signalReceived: serious error: no TAW found for this TAWOrder");
      return;
   }
   record->outstanding--;
}

bool TurnState::canProceedOnSignal(S32 signal, S32 team)
{
   if (team < 0 || team > 2)
      return true;
   const TurnSignalRecord* record = findSignal(signalCounts[team], signal);
   // Only senders still to run hold the waiters; a count below 0 holds no one.
   return !record || record->outstanding <= 0;
}

// --- turn starts -------------------------------------------------------------------------------------------

void TurnState::startTurnForUnits(F32 turnStart)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   turnBreakCalled = false;
   if (!turnBreakSuspendedForGood)
      turnBreakSuspended = false;
   turnBreakCallTime = -1.0f;
   // The fog as it stands at the turn start: what units and items stand in, what walls show.
   recheckFog();
   const F32 currentTurnStart = manager ? manager->turnStartTime : 0.0f;
   for (GamePlayer* unit : units)
   {
      if ((unit->deactivated && currentTurnStart > turnStart) || !unit->alive)
         continue;
      if (manager && manager->debugOnlyTickOn &&
          (unit->team != manager->debugOnlyTickTeam ||
           manager->getUnitNumberInTeam(unit) != manager->debugOnlyTickNumber))
         continue;
      // A placeholder's plan is a substitute: it has no boundary to look for.
      const bool placed = !unit->placeholder && placeAtTurnBoundary(*unit, turnStart);
      // Without a boundary found (or without plans) the unit begins the turn without one.
      unit->enterNewTurn(placed);
   }
   if (manager && manager->duringRealTick && Con::functionExists("updateUnitCounters"))
   {
      const char* argv[] = {"updateUnitCounters"};
      Con::executeFunction(1, argv);
   }
}

bool TurnState::placeAtTurnBoundary(GamePlayer& unit, F32 turnStart)
{
   // The newest plan with a boundary at this turn start is the one the turn was planned with: the
   // turn boundary splits the unit's plan at the time before planning, and the planner's turn plan
   // (added after it, and current from then on in play) holds a boundary at the same time. Taken
   // first in list order, the split would win every reload of the turn file and the planner's plan
   // never run.
   UnitPlanList& list = unit.plans;
   for (U32 p = list.plans.size(); p-- > 0;)
   {
      Plan* plan = list.plans[p].get();
      if (!plan || p >= list.execInfos.size())
         continue;
      PlanExecInfo& info = list.execInfos[p];
      if (info.inDuringOrder && info.duringOrder && info.duringOrder->type == OT_TurnBoundaryOrder)
         continue;
      Vector<Order*> found;
      Vector<PlanSelection> selections;
      plan->findOrdersOfType(OT_TurnBoundaryOrder, found, false, nullptr, false, true, &selections, false);
      for (U32 i = 0; i < found.size() && i < selections.size(); i++)
      {
         const F32 at = static_cast<const TurnBoundaryOrder*>(found[i])->time;
         if (at < turnStart - 64.0f || at >= turnStart + 64.0f)
            continue;
         info.setFromSelection(selections[i]);
         // Execution stands at the boundary and goes on from it, also in a plan that had ended
         // before it (it may have been given more to do for this turn).
         info.finishedPlan = false;
         if (list.current != S32(p))
            unit.setCurrentSplit(S32(p));
         return true;
      }
   }
   return false;
}

// --- execution records -------------------------------------------------------------------------------------

void PlanExecInfo::setFromSelection(const PlanSelection& selection)
{
   Plan* selected = selection.getPlan();
   plan = selected;
   currentEdgeID = !selection.edge ? 0 : selected ? selected->indexOf(selection.edge) : -1;
   timeIntoTimeEdge = selection.time;
   percentIntoPosEdge = selection.percent;
   // A stack or order the selection names but its edge or stack does not hold counts as none run
   // (-1): one less than "not found" would have the edge run none of its stacks.
   auto before = [](S32 index) { return index < 0 ? -1 : index - 1; };
   if (selection.stack)
      lastOrderStackExecuted = before(selection.edge ? selection.edge->indexOf(selection.stack) : -1);
   if (selection.order)
      lastOrderExecuted = before(selection.stack ? selection.stack->indexOf(selection.order) : -1);
}
