// The reach of a unit's minigun or flame volume, and civilian panic: a blast, a shot or a tripped
// wire makes the civilians near it schedule their panic a few ticks ahead; a panicking unit runs a
// "panic" plan to an exit zone, where its exit order takes it off the map.

#include "game/ai/pather.h"
#include "game/ai/plannerPather.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <algorithm>
#include <cmath>

bool GamePlayer::meleeCanHitPoint(const Point2F& point) const
{
   if (!dataBlock)
      return false;
   const Point2F offset = point - getPosition();
   if (offset.len() > dataBlock->weaponArg1)
      return false;
   if (!dataBlock->penetrates && !canSee(point, nullptr, true, false, false, true))
      return false;
   if (stance == 1)
   {
      TurnState* state = tickState();
      if (state && state->castSegment(getPosition(), point, this, 1, false, false))
         return false;
   }
   return GameMath::angleDistance(rotation, GameMath::headingOf(offset)) <= dataBlock->weaponArg2 * 0.5f;
}

bool GamePlayer::meleeCanHit(const GamePlayer* victim) const
{
   if (!dataBlock || !victim)
      return false;
   const Point2F offset = victim->getPosition() - getPosition();
   if (offset.len() > dataBlock->weaponArg1)
      return false;
   if (!dataBlock->penetrates && !canDetect(victim, false, true, true))
      return false;
   if (stance == 1)
   {
      TurnState* state = tickState();
      if (state && state->castSegment(getPosition(), victim->getPosition(), this, 1, false, false))
         return false;
   }
   return GameMath::angleDistance(rotation, GameMath::headingOf(offset)) <= dataBlock->weaponArg2 * 0.5f;
}

namespace
{
Point2F endOfPlan(const Plan& plan)
{
   return plan.edges.last()->getEndWaypoint().position;
}

/// Appends the route's points after its start, when it has more than its two ends; the last of
/// them is kept in 'written'.
void addRouteWaypoints(Plan& plan, const Vector<Point2F>& route, Point2F& written)
{
   if (route.size() <= 2)
      return;
   for (U32 i = 1; i < route.size(); i++)
   {
      plan.addWaypoint(route[i], 0.0f);
      written = route[i];
   }
}

/// Salts of the seeded draws wrap like the unsigned products they are.
S32 salt(S32 a, S32 b, S32 c)
{
   return S32(U32(a) * U32(b) * U32(c));
}
} // namespace

void GamePlayer::createPanicPlan(bool noWander)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   TurnState* state = tickState();
   if (!encounter || !state)
      return;
   Vector<GameTrigger*> zones;
   encounter->findPanicExitZones(zones);
   if (zones.empty())
      return;

   StrongRefPtr<Plan> plan(DedavudeZozoroz::makeBasePlan(getPosition()));
   plan->name = gInternTable->intern("panic");
   S32 legs = 0;
   if (!noWander && locationTypeAtIn(*encounter, getPosition()) != 0)
      legs = S32(std::floor(3.1f * DedavudeZozoroz::deterministicRandom(state, salt(id, 7, 1))));

   // The planner's graph searched on the state this unit is stepped in; a private copy, since
   // planner copies of the match may panic units on other threads.
   Pather pather;
   preparePlannerPather(pather, state);

   // One attempt counter serves the legs and the exit search: after ten failed wander attempts
   // no exit point is looked for and the unit ends where its legs last led.
   S32 j = 0;
   Point2F target = getPosition();
   Vector<Point2F> route;
   for (S32 leg = 0; leg < legs; leg++)
   {
      const Point2F from = endOfPlan(*plan);
      while (j < 100)
      {
         const F32 r = DedavudeZozoroz::deterministicRandom(state, salt(j, id, 7));
         const Point2F wander(from.x - 700.0f + 700.0f * r, from.y - 700.0f + 700.0f * r);
         j++;
         if (pather.findPath(from, wander, route))
         {
            addRouteWaypoints(*plan, route, target);
            plan->addWaypoint(wander, 0.0f);
            break;
         }
      }
   }
   while (j < 10)
   {
      const F32 r = DedavudeZozoroz::deterministicRandom(state, salt(j, id, 1));
      const S32 count = S32(zones.size());
      const S32 index = std::min(count - 1, S32(std::floor(F32(count) * r)));
      target = randomPointInTrigger(*zones[index], 1.0f, false, nullptr, &state->random());
      if (pather.findPath(endOfPlan(*plan), target, route))
      {
         Point2F unused;
         addRouteWaypoints(*plan, route, unused);
         break;
      }
      j++;
   }
   plan->addWaypoint(target, 0.0f);
   plan->addOrderAtEnd(new ExitOrder());

   // The manager keeps no turn states beyond the one this unit runs in, so the plan goes to this
   // unit alone; a re-simulation makes the same plan from the same seeded draws.
   plan->unitId = id;
   plans.addPlan(plan, PlanExecInfo(id, plan));
}

bool GamePlayer::exitThroughExitZone()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!encounter)
      return false;
   const bool noGun = dataBlock && dataBlock->projectileType == GPPT_NoGun;
   for (const GameTrigger* zone : encounter->triggers)
   {
      if (!zone->isExitZone)
         continue;
      const S32 side = zone->exitZoneTeam;
      if (side != 0 && side != team && !(side == 30 && noGun))
         continue;
      if (!zone->containsPoint(getPosition()))
         continue;
      exitMap();
      return true;
   }
   return false;
}

void GamePlayer::startPanicking(bool noWander)
{
   clearAim();
   panicking = true;
   const StringTableEntry panicName = gInternTable->intern("panic");
   if (plans.findPlanIndexByName(panicName) < 0)
      createPanicPlan(noWander);
   const S32 panicPlan = plans.findPlanIndexByName(panicName);
   if (panicPlan >= 0)
      setCurrentPlan(panicPlan);
   if (militia)
   {
      militia = false;
      untargetable = false;
      panicking = false;
      panicType = 0;
      cancelSideStatus(false);
      friendlyAI = true;
   }
}

void GamePlayer::schedulePanic()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || hiddenToEmerge || panicking || !alive || panicStartTime != -1.0f)
      return;
   if (!manager->getTurnStartState() && manager->isAtOrPastTurnStart())
      return;
   panicStartTime = now() + 32.0f * std::floor(10.0f * DedavudeZozoroz::deterministicRandom(tickState(), id));
}

void TurnState::alertCivilians(const Point2F& point, F32 radius, bool needsSight, F32 chance)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   for (GamePlayer* unit : units)
   {
      if (unit->team != 3 || (unit->panicType != 1 && unit->panicType != 2))
         continue;
      if (unit->panicking || unit->panicStartTime != -1.0f)
         continue;
      if ((unit->getPosition() - point).len() >= radius)
         continue;
      if (needsSight && !unit->canSee(point, nullptr, false, false, false))
         continue;
      // Below certainty: the reproducible number of the current whole playback millisecond.
      if (chance >= 1.0f || (manager && DedavudeZozoroz::deterministicRandom(this, S32(now())) <= chance))
         unit->schedulePanic();
   }
}
