/*
 * Rates how good it is for a unit to stand on each cell of a window laid over the planner's grid.
 * rateWindow floods distances from the objective's goals into the window, picks a start cell, then
 * rates each cell in reach standing and, when that comes out negative, ducked. ratePosition judges
 * one cell: it briefly moves the unit and each enemy into place, lets rateExchange compare kill
 * times, adds distance bonuses and ends with rateObjective. Negative means threatened or unwanted,
 * 0 neutral, positive worth going to. Sight and throw results are cached in the grid's own cells,
 * not in the window's.
 */
#include "game/ai/positionRating.h"

#include "console/console.h"
#include "game/ai/backupPlanRun.h"
#include "game/ai/charon.h"
#include "game/ai/gridPathSearch.h"
#include "game/ai/unitModel.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/missionItem.h"
#include "game/encounter/objectiveInfo.h"
#include "game/encounter/unitAIType.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/sceneryObject.h"
#include "game/world/wallBase.h"

#include <algorithm>
#include <cmath>

using GameMath::rampFraction;

namespace
{
constexpr S32 kWindowCentre = RatingWindow::kSize / 2;
// A squared distance, unlike the limits below; its root is about 3162.
constexpr F32 kNoEnemy = 10000000.0f;
constexpr F32 kExchangeLimit = 5000.0f;
constexpr F32 kThreatLimit = 8000.0f;
// Stands for a kill that does not happen. It must stay above both limits, so that such a time
// fails their tests without a special case.
constexpr F32 kNoThreat = 10000.0f;
constexpr F32 kTargetUnitBonus = 5.0f;
// Just below 0, so the cell is not listed as positive, yet still within what the ducked retry in
// rateWindow accepts.
constexpr F32 kForbidden = -0.1f;

/// The unit AI type settings rating reads; an objective without a type reads them all as off.
struct RatingSettings
{
   explicit RatingSettings(const ObjectiveInfo& objective)
   {
      if (const UnitAIType* type = objective.aiType)
      {
         desiredMinProgress = type->desiredMinProgress;
         aggressionGreenMaxAdd = type->aggressionGreenMaxAdd;
         keepMyDistanceBonus = type->keepMyDistanceBonus;
         iDontWantToGetCloserThan = type->iDontWantToGetCloserThan;
         castEnemiesCloserToUnit = type->castEnemiesCloserToUnit;
         preferRangedGreens = type->preferRangedGreens;
      }
      aiClass = objective.getAIClass();
   }

   S32 aiClass = 0;
   F32 desiredMinProgress = 0.0f;
   F32 aggressionGreenMaxAdd = 0.0f;
   F32 keepMyDistanceBonus = 0.0f;
   F32 iDontWantToGetCloserThan = 0.0f;
   bool castEnemiesCloserToUnit = false;
   bool preferRangedGreens = false;
};

F32 distance(const Point2F& a, const Point2F& b)
{
   return (a - b).len();
}

Point2F rectCentre(const GameTrigger& zone)
{
   return Point2F(zone.rect.point.x + zone.rect.extent.x / 2.0f,
                  zone.rect.point.y + zone.rect.extent.y / 2.0f);
}

/// The mean of the zone's outline points mapped through its scale and offset.
Point2F outlineCentre(const GameTrigger& zone)
{
   // Without points the mean would divide by zero, so the rectangle's centre is used.
   if (zone.outline.empty())
      return rectCentre(zone);
   Point2F sum(0.0f, 0.0f);
   for (const Point2F& p : zone.outline)
      sum += Point2F(p.x * zone.scale.x + zone.offset.x, p.y * zone.scale.y + zone.offset.y);
   return sum * (1.0f / F32(zone.outline.size()));
}

bool insideAnyZone(const Vector<GameTrigger*>& zones, const Point2F& point)
{
   for (const GameTrigger* zone : zones)
      if (zone && zone->containsPoint(point))
         return true;
   return false;
}

bool isIndoors(const Point2F& point)
{
   const S32 kind = locationTypeAt(point);
   return kind == 2 || kind == 3;
}

/// A cell's walking distance to the goal: its flood distance, or 1.5 times the straight distance
/// from 'from' when no flood reached it.
F32 goalDistance(const GridCell& cell, const Point2F& from, const Point2F& goal)
{
   // The value -1 marks a cell without a flood distance. A straight distance of 400 then counts as
   // 600, which allows for detours.
   return cell.floodDistance != -1.0f ? cell.floodDistance : 1.5f * distance(from, goal);
}

/// Adds the value; a rating raised from 0 by it is the objective's doing.
void raise(GridCell& cell, F32 value)
{
   if (cell.rating == 0.0f && value > 0.0f)
      cell.objectiveCredit = true;
   cell.rating += value;
}

// An enemy paired with the place it is rated at. For phantoms real is false: they can earn an
// aimed unit a rating but cannot mark its cell as threatened.
struct ExchangeEntry
{
   GamePlayer* enemy;
   Point2F position;
   bool real;
};

/// The option of a unit that fires rockets at an enemy: the cheapest of five aim points across the
/// enemy whose rocket stops on a wall or scenery near it.
F32 rocketOption(TurnState& turn, GamePlayer& unit, const Point2F& enemyAt, bool ducked, F32 moved,
                 Point2F& target)
{
   const Point2F from = unit.getPosition();
   Point2F along = enemyAt - from;
   const F32 length = along.len();
   // An enemy on the same spot leaves the direction at zero, so the five aim points fall together
   // instead of dividing by zero.
   if (length > 0.0f)
      along *= 1.0f / length;
   const Point2F across(along.y, -along.x);
   static const F32 kOffsets[5] = {100.0f, 50.0f, 0.0f, -50.0f, -100.0f};
   F32 best = 0.0f;
   bool found = false;
   for (F32 offset : kOffsets)
   {
      const Point2F aim = enemyAt + across * offset;
      // The ray runs to twice the aim distance, so a wall behind the enemy can stop the rocket
      // too.
      const Point2F end = from + (aim - from) * 2.0f;
      turn.castSegment(from, end, &unit, 1, false, false);
      const SegmentHit* stop = nullptr;
      for (const SegmentHit& hit : turn.hits)
      {
         const ObjectBase* object = hit.object;
         if (!object || (!object->isWall() && !object->isScenery()))
            continue;
         const bool lowCover = object->isWall() ? static_cast<const WallBase*>(object)->lowWall
                                                : static_cast<const SceneryObject*>(object)->isSeeThrough();
         // Low walls and see-through scenery stop the rocket only when the shooter is ducked;
         // standing, the search goes on to the next hit.
         if (ducked || !lowCover)
         {
            stop = &hit;
            break;
         }
      }
      // The rocket must burst farther from the shooter than weaponArg1 and within 500 of the
      // enemy.
      if (!stop || !(distance(stop->point, from) > unit.dataBlock->weaponArg1) ||
          distance(stop->point, enemyAt) > 500.0f)
         continue;
      // Copied out because stop points into turn.hits, which the next cast may refill.
      const Point2F hitPoint = stop->point;
      const ObjectBase* hitObject = stop->object;
      F32 cost = distance(hitPoint, enemyAt);
      // Something between the burst and the enemy makes the aim point dearer: a distance of 120
      // counts as 200.
      if (turn.castSegment(hitPoint, enemyAt, hitObject, 1, true, false))
         cost /= 0.6f;
      if (!found || cost < best)
      {
         best = cost;
         target = aim;
         found = true;
      }
   }
   if (!found)
   {
      // The point (-1, -1) goes with a score of 0 when none of the five aim points works.
      target = Point2F(-1.0f, -1.0f);
      return 0.0f;
   }
   // A burst 50 from the enemy scores 150 + 1000 = 1150 before the cost of moving. That cost is up
   // to 80 over the first 200 units and up to 500 more by 500, so long walks lose to shots from
   // nearby.
   return std::max(0.0f, 200.0f - best) + 1000.0f - 80.0f * rampFraction(moved, 0.0f, 200.0f) -
          500.0f * rampFraction(moved, 200.0f, 500.0f);
}

/// The option of a grenade thrower, memoised in the grid cell by weapon type and target position.
F32 throwOption(TurnState& turn, GamePlayer& unit, GamePlayer& enemy, GridCell* memo, F32 moved,
                Point2F& target)
{
   const S32 weapon = unit.dataBlock->weaponTypeValue;
   const Point2F enemyAt = enemy.getPosition();
   bool found = false;
   Point2F offset;
   F32 miss = 0.0f;
   S32 entry = -1;
   // The thrower's own position is not part of the key, since the memo belongs to the cell it
   // stands on. Target coordinates must match exactly, so an enemy that has moved at all gets a
   // new search.
   if (memo)
      for (U32 i = 0; i < memo->throwWeaponTypes.size(); i++)
         if (memo->throwWeaponTypes[i] == weapon && memo->throwTargets[i].x == enemyAt.x &&
             memo->throwTargets[i].y == enemyAt.y)
         {
            entry = S32(i);
            break;
         }
   if (entry >= 0)
   {
      found = memo->throwFound[entry];
      offset = memo->throwOffsets[entry];
      miss = memo->throwMissDistances[entry];
   }
   else
   {
      found = AIUnitModel::current().findThrow(unit, enemy, turn, offset, miss);
      if (memo)
      {
         // The five lists are read with one shared index, so they must grow together. Failed
         // searches are stored as well, which saves repeating them.
         memo->throwWeaponTypes.push_back(weapon);
         memo->throwTargets.push_back(enemyAt);
         memo->throwFound.push_back(found);
         memo->throwOffsets.push_back(offset);
         memo->throwMissDistances.push_back(miss);
      }
   }
   if (!found)
   {
      target = Point2F(0.0f, 0.0f);
      return 0.0f;
   }
   // The cached throw is an offset from the unit, turned back into a map position here.
   target = unit.getPosition() + offset;
   // A miss of 150 scores 250 + 1000 = 1250 before a moving cost of at most 80; misses of 400 or
   // more keep just the 1000.
   return std::max(0.0f, 400.0f - miss) + 1000.0f - 80.0f * rampFraction(moved, 0.0f, 500.0f);
}

// Marks the cell as threatened, replacing even a positive rating, and keeps the quickest killer.
// After kill times of 900 and then 600 the cell holds 600 and that enemy's position; a later 1200
// changes nothing.
void setThreat(GridCell& cell, const Point2F& enemyAt, F32 killTime)
{
   if (cell.rating != -1.0f || killTime < cell.engageTime)
   {
      cell.rating = -1.0f;
      cell.focusPoint = enemyAt;
      cell.engageTime = killTime;
   }
}

/// Step 4 of the rating for one exchange entry; X stands on the cell and faces the enemy.
void rateExchange(GridCell& cell, GridCell* memo, TurnState& turn, GamePlayer& unit,
                  const ExchangeEntry& entry, const RatingSettings& settings, const ObjectiveInfo& objective,
                  bool lastStep, const Point2F& startPosition)
{
   AIUnitModel& model = AIUnitModel::current();
   GamePlayer& enemy = *entry.enemy;
   const Point2F cellAt = cell.centre;
   const bool unitAimed = AIUnitModel::usesAimedWeapon(unit);
   const bool enemyAimed = AIUnitModel::usesAimedWeapon(enemy);
   const bool enemyDucked = enemy.stance == 1;

   bool sees;
   // The key holds what can differ between calls for one cell: the enemy, its position and both
   // stances. The unit's position is the cell itself.
   S32 sight =
       memo ? AIUnitModel::findSightEntry(*memo, enemy.id, cell.ducked, entry.position, enemyDucked) : -1;
   if (sight >= 0)
      sees = memo->sightResults[sight];
   else
   {
      sees = model.canSee(enemy, unit);
      if (memo)
         AIUnitModel::addSightEntry(*memo, enemy.id, sees, cell.ducked, entry.position, enemyDucked);
   }

   F32 threat = -1.0f;
   F32 enemyRaw = kNoThreat;
   // An enemy without an aimed weapon that cannot see the cell gives an aimed unit nothing to
   // trade, so this entry leaves the rating alone.
   if (unitAimed && !enemyAimed && !sees)
   {
      if (cell.rating == 0.0f)
         cell.exchangeFound = false;
      return;
   }
   if (sees)
   {
      bool exposed = false;
      threat = model.killTimeEstimate(enemy, unit, &exposed, &enemyRaw, true, memo);
      // Between aimed weapons the raw time counts, so threat and enemyTime below come out equal.
      if (threat != -1.0f && enemyAimed)
         threat = enemyRaw;
   }
   // An aimed unit stops here, as there is no exchange to compare. Another unit goes on with
   // 10000, above both limits, so that its own options still get their turn at the last step.
   if (threat == -1.0f)
   {
      if (unitAimed)
      {
         if (cell.rating == 0.0f)
            cell.exchangeFound = false;
         return;
      }
      threat = kNoThreat;
   }
   cell.exchangeFound = true;

   const bool targetUnit = settings.aiClass == AIC_AttackUnit && objective.isTargetUnit(enemy.id);
   if (unitAimed)
   {
      const F32 range = distance(entry.position, cellAt);
      F32 mine = kNoThreat;
      model.killTimeEstimate(unit, enemy, nullptr, &mine, false, memo);
      // A kill time of -1 means no kill; left as it is, it would look like the fastest one.
      if (mine == -1.0f)
         mine = kNoThreat;
      // The enemy's delay is added to both of its times, so they stay comparable with the unit's
      // time, which gets its own delay below.
      const F32 delay = model.stanceDelay(enemy, enemyDucked, enemy.aimMode != 0, enemy.movedThisTick);
      threat += delay;
      const F32 enemyTime = enemyRaw + delay;
      const bool aiming = unit.aimMode != 0;
      // The unit's delay is the mean of its moving and its still case.
      const F32 unitTime = mine + (model.stanceDelay(unit, false, aiming, true) +
                                   model.stanceDelay(unit, false, aiming, false)) /
                                      2.0f;
      // The unit must be quicker than the threat and also kill within 5000; a unit time of 6000
      // does not win even against a threat of 9000.
      const bool wins = unitTime < kExchangeLimit && threat > unitTime;
      // A cell that an earlier enemy threatens stays threatened, however good this exchange is.
      if (wins && cell.rating != -1.0f)
      {
         // The lead is taken over the raw enemy time when the unit beats that, otherwise over the
         // adjusted threat.
         const F32 lead = unitTime < enemyTime ? enemyTime - unitTime : threat - unitTime;
         F32 value = settings.preferRangedGreens ? rampFraction(range, 200.0f, 1500.0f)
                                                 : 0.2f * rampFraction(lead, 0.0f, 400.0f);
         // Beating the raw time is worth 1.8, beating only the adjusted one 1.1. The lead adds at
         // most 0.2, so it cannot reverse that order, while the range term of up to 1 can.
         value += unitTime < enemyTime ? 1.8f : 1.1f;
         if (targetUnit)
         {
            cell.targetUnitCredit = true;
            value += kTargetUnitBonus;
         }
         bool set = false;
         // With enemies cast closer, winning exchanges add up over real and phantom positions;
         // otherwise the best single one is kept. In both cases the focus point and engage time
         // belong to the last exchange that was taken.
         if (settings.castEnemiesCloserToUnit)
         {
            if (cell.rating >= 0.0f)
            {
               cell.rating += value;
               set = true;
            }
         }
         else if (cell.rating == 0.0f || value > cell.rating)
         {
            cell.rating = value;
            set = true;
         }
         if (set)
         {
            cell.engageTime = unitTime;
            cell.focusPoint = entry.position;
            cell.ratedEnemies.push_back(&enemy);
         }
      }
      else if (!wins && threat < kExchangeLimit && entry.real)
         setThreat(cell, entry.position, threat);
      return;
   }

   const bool spray = AIUnitModel::usesSprayWeapon(unit);
   // Units without an aimed weapon are more careful than aimed ones: a threat of 6000 rules the
   // cell out here but not above. A spray weapon at the last step is exempt, since it has to come
   // into view to fire.
   if (threat < kThreatLimit && (!lastStep || !spray))
   {
      setThreat(cell, entry.position, threat);
      return;
   }
   // On earlier steps such a unit has its cells screened for threats and earns nothing.
   if (!lastStep)
      return;

   // The options of a unit without an aimed weapon, at the last step only.
   const GamePlayerData& data = *unit.dataBlock;
   const S32 weapon = data.weaponTypeValue;
   const F32 moved = distance(startPosition, cellAt);
   // Options that work score around 1000, far above the few points of an objective term, so the
   // objective mostly orders cells that have similar options.
   F32 score = 0.0f;
   Point2F target(0.0f, 0.0f);
   if (data.projectileType == GPPT_Rocket)
      score = rocketOption(turn, unit, entry.position, cell.ducked, moved, target);
   else if (weapon == GPWT_Grenade || weapon == GPWT_SmokeGrenade || weapon == GPWT_ToxicGrenade)
   {
      const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      // Teams are 1 and 2, so 3 minus the active team is the other one: with team 1 active, throws
      // are scored for team 2 alone and the rest keep 0.
      if (manager && unit.team == 3 - manager->activeTeam)
         score = throwOption(turn, unit, enemy, memo, moved, target);
   }
   else if (spray)
   {
      // Spray needs the enemy within weaponArg1 and nothing on the line between; the score is
      // flat, with no cost for moving.
      if (distance(entry.position, cellAt) <= data.weaponArg1 &&
          !turn.castSegment(cellAt, entry.position, &unit, 1, false, !cell.ducked))
      {
         score = 1000.0f;
         target = entry.position;
      }
   }
   if (targetUnit)
   {
      cell.targetUnitCredit = true;
      score += kTargetUnitBonus;
   }
   if (cell.rating == 0.0f || score > cell.rating)
   {
      cell.rating = score;
      cell.engageTime = 0.0f;
      cell.focusPoint = target;
      cell.ratedEnemies.push_back(&enemy);
   }
}

/// Step 9: the objective term of the unit AI class.
void rateObjective(Charon* planner, GridCell& cell, TurnState& turn, GamePlayer& unit,
                   const RatingSettings& s, const ObjectiveInfo& objective, const GridCell& startCell)
{
   const Point2F at = cell.centre;
   const Point2F unitAt = unit.getPosition();
   const F32 progress = s.desiredMinProgress;
   const F32 speed = unit.getSpeedPerMs(false, false);
   switch (s.aiClass)
   {
   case AIC_AttackUnit:
   {
      // A cell from which the target unit can already be engaged needs no reward for approaching
      // it.
      if (cell.rating < 0.0f || cell.targetUnitCredit)
         break;
      // Saved because the loop may set the rating to 0, while each target's value must build on
      // the rating from before.
      const F32 before = cell.rating;
      F32 best = -100.0f;
      const GamePlayer* bestUnit = nullptr;
      for (S32 id : objective.targetUnitIds)
      {
         const GamePlayer* target = turn.findUnit(id);
         if (!target)
            continue;
         const Point2F goal = target->getPosition();
         const F32 a = goalDistance(startCell, unitAt, goal);
         const F32 b = goalDistance(cell, at, goal);
         cell.focusPoint = goal;
         F32 value;
         if (a > 750.0f)
         {
            const F32 wanted = a * progress;
            // From a start distance of 1000 with progress 0.8 the cell must come below 800. At 750
            // or less it earns 3, just under 800 about 1, and from 800 on it is forbidden and
            // loses any positive rating.
            if (b < wanted)
               value = (1.0f - rampFraction(b, 750.0f, wanted)) * 2.0f + 1.0f;
            else
            {
               value = kForbidden;
               if (cell.rating > 0.0f)
                  cell.rating = 0.0f;
            }
         }
         else
            value = b < a ? 0.5f : kForbidden;
         value += before;
         if (value > best)
         {
            best = value;
            bestUnit = target;
         }
      }
      // Against the rating before the term: a cell that brings a far target no nearer keeps the
      // 0 it was set to unless another target makes up for it.
      if (bestUnit && best > before)
      {
         cell.rating = best;
         cell.focusPoint = bestUnit->getPosition();
         if (best >= 0.0f)
            cell.objectiveCredit = true;
      }
      break;
   }
   case AIC_DefendUnit:
   {
      const Plan* plan = objective.escortedPlan;
      if (!plan || plan->edges.empty())
         break;
      const Point2F goal = plan->edges.last()->getEndWaypoint().position;
      // Here a is the cell's distance and b the start's, the other way round from the cases above
      // and below.
      const F32 a = goalDistance(cell, at, goal);
      // Far from the end of the escorted plan, fighting chances are dropped so that the unit
      // catches up first. Progress earns at most 3, less than the 3.1 or more added within 250.
      if (a > 250.0f)
      {
         if (cell.rating > 0.0f)
            cell.rating = 0.0f;
         const F32 b = goalDistance(startCell, unitAt, goal);
         if (cell.rating >= 0.0f && a < b)
            cell.rating += (1.0f - rampFraction(a, 0.0f, b * progress)) * 3.0f;
      }
      else if (cell.rating >= 0.0f)
      {
         if (cell.rating == 0.0f)
            cell.objectiveCredit = true;
         // The addition runs from 4.1 at a distance of 100 or less down to 3.1 at 250.
         cell.rating = cell.rating + 1.0f - rampFraction(a, 100.0f, 250.0f) + 3.1f;
      }
      break;
   }
   case AIC_PenetrateZone:
   {
      if (insideAnyZone(objective.zones, at))
      {
         // Being inside replaces even a negative rating, and nearer cells win: one 2000 away gets
         // 1 - 0.5 + 6 = 6.5.
         cell.rating = 1.0f - distance(at, unitAt) / 4000.0f + 6.0f;
         break;
      }
      if (cell.rating < 0.0f || objective.zones.empty())
         break;
      F32 best = 0.0f;
      bool any = false;
      for (const GameTrigger* zone : objective.zones)
      {
         const Point2F goal = rectCentre(*zone);
         cell.focusPoint = goal;
         const F32 a = goalDistance(startCell, unitAt, goal);
         const F32 b = goalDistance(cell, at, goal);
         F32 value = 0.0f;
         if (a <= b)
            value = -0.9f;
         else if (b < a * progress && speed > 0.0f)
            value = (a - b) * 10.0f / (speed * 5000.0f);
         // The flag lets the first zone set best even when its value is negative; best starts at 0
         // and would otherwise hide that.
         if (!any || value > best)
            best = value;
         any = true;
      }
      raise(cell, best);
      break;
   }
   case AIC_DefendZone:
   {
      if (objective.zones.empty())
         break;
      const RectF& first = objective.zones[0]->rect;
      F32 best = -10000.0f;
      for (const GameTrigger* zone : objective.zones)
      {
         const Point2F goal = rectCentre(*zone);
         const F32 a = goalDistance(cell, at, goal);
         const F32 e = goalDistance(startCell, unitAt, goal);
         F32 value = 0.0f;
         // A unit already near the zone's centre need not make progress: cells close by get a
         // token 0.05, and cells too far out lose their rating.
         if (e < 250.0f)
         {
            if (a > std::max(first.extent.x, first.extent.y) + 250.0f)
               cell.rating = 0.0f;
            else
               value = 0.05f;
         }
         else if (e <= a)
            value = cell.rating > 0.0f ? -cell.rating - 0.1f : -0.1f;
         else if (a < e * progress && speed > 0.0f)
            value = (e - a) / (speed * 5000.0f);
         best = std::max(best, value);
      }
      raise(cell, best);
      break;
   }
   case AIC_StayInZone:
   {
      // Added rather than assigned, so exchanges still order the cells inside the zone; a
      // threatened cell at -1 comes to 1.
      if (insideAnyZone(objective.zones, at))
      {
         raise(cell, 2.0f);
         break;
      }
      // Leaving the zone is worse than merely forbidden: -0.5 also fails the ducked retry.
      if (insideAnyZone(objective.zones, unitAt))
      {
         if (cell.rating >= 0.0f)
            cell.rating = -0.5f;
         break;
      }
      if (objective.zones.empty())
         break;
      // Outside the zone, getting there comes before fighting, so chances to shoot count for
      // nothing.
      if (cell.rating >= 0.0f)
         cell.rating = 0.0f;
      F32 best = -10000.0f;
      for (const GameTrigger* zone : objective.zones)
      {
         const Point2F centre = rectCentre(*zone);
         // Straight distances are used here, not flood distances.
         const F32 fromCell = distance(at, centre);
         const F32 fromUnit = distance(unitAt, centre);
         F32 value = 0.0f;
         if (fromCell >= fromUnit)
            value = cell.rating > 0.0f ? -cell.rating - 0.1f : -0.1f;
         else if (fromCell < fromUnit * progress)
            value = rampFraction(fromCell, 0.0f, fromUnit);
         best = std::max(best, value);
      }
      raise(cell, best);
      break;
   }
   case AIC_TryToExit:
   {
      if (insideAnyZone(objective.zones, at))
      {
         cell.objectiveCredit = true;
         // An exit cell scores from 5 to 15 by its nearness to the unit, whatever it held before.
         // An approaching cell below gets at most 4, so reaching the exit beats coming closer.
         cell.rating = (1.0f - rampFraction(distance(unitAt, at), 0.0f, 4000.0f)) * 10.0f + 5.0f;
         break;
      }
      if (cell.rating > 0.0f)
         cell.rating = 0.0f;
      // A cell no flood reached is no nearer the exit.
      const F32 fromStart = startCell.floodDistance;
      const F32 fromCell = cell.floodDistance;
      if (cell.rating >= 0.0f && fromCell >= 0.0f && fromStart > fromCell)
         cell.rating = (1.0f - rampFraction(fromCell, 0.0f, fromStart * progress)) * 4.0f;
      break;
   }
   case AIC_TakeObjects:
   {
      if (cell.rating < 0.0f)
         break;
      S32 reachable = 0;
      F32 nearCell = 100000000.0f;
      F32 nearUnit = 100000000.0f;
      // The unit stands on the cell while canPickUp is asked about it, and must be put back before
      // the distances are used by later cells.
      unit.setPosition(at);
      for (ObjectBase* object : turn.objects)
      {
         if (!object || object->objectType != OT_MissionItem)
            continue;
         if (unit.canPickUp(static_cast<const MissionItem*>(object)))
            reachable++;
         nearCell = std::min(nearCell, distance(at, object->getPosition()));
         nearUnit = std::min(nearUnit, distance(unitAt, object->getPosition()));
      }
      unit.setPosition(unitAt);
      if (reachable > 0)
      {
         // Two items in reach give 4 * 2 + 2 = 10, more than the 3.5 at most for coming nearer.
         raise(cell, 4.0f * F32(reachable) + 2.0f);
         break;
      }
      if (cell.rating == 0.0f)
         cell.objectiveCredit = true;
      // With no items on the map both distances keep their equal start values, so the cell counts
      // as no nearer.
      if (nearCell < nearUnit)
         cell.rating += (1.0f - rampFraction(nearCell, 0.0f, nearUnit)) * 0.5f +
                        (1.0f - rampFraction(nearCell, 0.0f, nearUnit * progress)) * 3.0f;
      else if (cell.rating > 0.0f)
         cell.rating = 0.0f;
      break;
   }
   case AIC_Hide:
   {
      Point2F sum(0.0f, 0.0f);
      S32 count = 0;
      for (const GamePlayer* other : turn.units)
         if (other && other->team != unit.team)
         {
            sum += other->getPosition();
            count++;
         }
      if (cell.rating > 0.0f)
         cell.rating = 0.0f;
      // Without opponents there is no centre to hide from, and the mean would divide by zero.
      if (count == 0)
         break;
      const Point2F centroid = sum * (1.0f / F32(count));
      const F32 fromCell = distance(at, centroid);
      const F32 fromUnit = distance(unitAt, centroid);
      // Hiding may bring the unit a little nearer to the enemies: from 1000 away an indoor cell at
      // 850 qualifies, one at 750 does not. Those that qualify score at least 1, and more when
      // farther away than the unit is now.
      if (cell.rating >= 0.0f && isIndoors(at) && fromCell >= 0.8f * fromUnit)
         cell.rating = rampFraction(fromCell - fromUnit, 100.0f, 1500.0f) * 4.0f + 1.0f;
      break;
   }
   case AIC_StayInside:
   case AIC_StayOutside:
      if (cell.rating >= 0.0f)
      {
         const bool inside = isIndoors(at);
         // One test serves both classes: the cell gains when being inside agrees with the class
         // wanting inside.
         cell.rating += (inside == (s.aiClass == AIC_StayInside)) ? 0.1f : -0.1f;
      }
      break;
   case AIC_PrepareToBreach:
   {
      if (!planner || !planner->missionLot)
      {
         Con::errorPrintf("no mission lot zone for AI_PrepareToBreach calcs");
         return;
      }
      if (cell.rating < 0.0f)
         break;
      if (planner->missionLot->containsPoint(at))
      {
         cell.rating = kForbidden;
         break;
      }
      const F32 z = distance(at, objective.breachPoint);
      const F32 a = distance(unitAt, objective.breachPoint);
      // Cells within 200 of the breach point get 2 to 2.1, nearer cells beyond that at most 1, and
      // cells farther out than the unit are set to 0. Waiting beside the point thus beats
      // approaching it.
      if (z > 200.0f && a < z)
         cell.rating = 0.0f;
      else if (z <= 200.0f)
         raise(cell, 2.0f + (1.0f - rampFraction(z, 0.0f, 200.0f)) * 0.1f);
      else
         raise(cell, 1.0f - rampFraction(z, 200.0f, a * progress));
      break;
   }
   default:
      break;
   }

   // Done last so that no objective gain can outweigh a zone to stay out of. Cells already
   // negative keep their value.
   for (const GameTrigger* zone : objective.stayOutZones)
      if (zone && cell.rating >= 0.0f && zone->containsPoint(at))
         cell.rating = -1.0f;
}

// Chooses where the floods of rateWindow start. Classes without a case give no goal, so the
// window's distances stay as they came in.
void collectGoals(TurnState& turn, const GamePlayer& unit, const RatingSettings& s,
                  const ObjectiveInfo& objective, Vector<Point2F>& goals)
{
   // The flood starts at the unit itself, because ratePosition compares it with the opposing
   // team's distance before placing phantoms.
   if (s.castEnemiesCloserToUnit)
   {
      goals.push_back(unit.getPosition());
      return;
   }
   switch (s.aiClass)
   {
   case AIC_PenetrateZone:
   case AIC_DefendZone:
   case AIC_StayInZone:
      if (!objective.zones.empty() && objective.zones[0])
         goals.push_back(outlineCentre(*objective.zones[0]));
      break;
   case AIC_AttackUnit:
      if (!objective.targetUnitIds.empty())
         if (const GamePlayer* target = turn.findUnit(objective.targetUnitIds[0]))
            goals.push_back(target->getPosition());
      break;
   case AIC_DefendUnit:
      if (objective.escortedPlan && !objective.escortedPlan->edges.empty())
         goals.push_back(objective.escortedPlan->edges.last()->getEndWaypoint().position);
      else
         Con::errorPrintf("Why isn't there a defendee plan?");
      break;
   case AIC_TryToExit:
      // Each exit is a goal, and rateWindow keeps the smallest distance, so a cell ends up with
      // the way to its nearest exit.
      for (const GameTrigger* zone : objective.zones)
         if (zone)
            goals.push_back(rectCentre(*zone));
      break;
   default:
      break;
   }
}
} // namespace

void PositionRating::rateWindow(BackupPlanRun* run, Charon* planner, RatingWindow& window, TurnState& turn,
                                GamePlayer& unit, S32 reach, F32 timeFraction, const ObjectiveInfo& objective,
                                bool lastStep, const Point2F& startPosition)
{
   Grid* grid = planner ? planner->grid.get() : nullptr;
   if (!grid)
      return;
   const RatingSettings settings(objective);
   const S32 size = RatingWindow::kSize;

   // 1-2: flood distances from the objective's goals.
   Vector<Point2F> goals;
   collectGoals(turn, unit, settings, objective, goals);
   for (U32 g = 0; g < goals.size(); g++)
   {
      Point2F goal = goals[g];
      if (const GridCell* goalCell = grid->cellAt(goal))
         goal = goalCell->centre;
      // A flood never reaches an end; it fails only when it cannot start on the grid.
      const Point2I goalIndex = grid->cellIndexOf(goal.x, goal.y);
      const bool found = grid->inBounds(goalIndex.x, goalIndex.y);
      if (found)
         findGridPath(goal, goal, *grid, nullptr, true, 0, nullptr);
      for (S32 c = 0; c < size; c++)
         for (S32 r = 0; r < size; r++)
         {
            GridCell* source = grid->cell(window.origin.x + c, window.origin.y + r);
            if (!source)
               continue;
            if (!found)
               source->floodDistance = 2.0f * distance(source->centre, goal);
            if (source->floodDistance < 0.0f)
               continue;
            GridCell& target = window.cell(c, r);
            // The first goal replaces what the window cell held before; later goals can only lower
            // it, so 600 and then 450 leaves 450.
            if (g == 0 || target.floodDistance == -1.0f)
               target.floodDistance = source->floodDistance;
            else
               target.floodDistance = std::min(target.floodDistance, source->floodDistance);
         }
   }

   // 3: the start cell.
   const Point2I unitIndex = grid->cellIndexOf(unit.getPosition().x, unit.getPosition().y);
   const Point2I startIndex(unitIndex.x - window.origin.x, unitIndex.y - window.origin.y);
   const GridCell* start = RatingWindow::inWindow(startIndex.x, startIndex.y)
                               ? &window.cell(startIndex.x, startIndex.y)
                               : nullptr;
   // A start cell that is blocked or outside the window is replaced by the first free one among
   // the offsets. If none is free, the last one inside the window is used.
   if (!start || !start->free)
   {
      const GridCell* looked = start;
      for (const auto& offset : Grid::kFreeSearchOffsets)
      {
         const S32 c = startIndex.x + offset[0];
         const S32 r = startIndex.y + offset[1];
         if (!RatingWindow::inWindow(c, r))
            continue;
         looked = &window.cell(c, r);
         if (looked->free)
            break;
      }
      start = looked;
   }
   // A unit far outside the window has no start cell there; the window's centre stands in.
   const GridCell startCell = start ? *start : window.cell(kWindowCentre, kWindowCentre);

   // 4: every cell of the reach square. No unit casts a danger cone, so no cell is refused for
   // standing in one.
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool activeTeam = manager && unit.team == manager->activeTeam;
   window.positiveCells.clear();
   for (S32 c = 0; c < size; c++)
      for (S32 r = 0; r < size; r++)
      {
         GridCell& cell = window.cell(c, r);
         // A reach of 2 gives a square of 5 by 5 cells around the centre.
         const bool inReach = c >= kWindowCentre - reach && c <= kWindowCentre + reach &&
                              r >= kWindowCentre - reach && r <= kWindowCentre + reach;
         if (!inReach || (cell.outsideMissionArea && !unit.mayLeaveLot && !activeTeam) || !cell.free)
         {
            // This changes the window's copy only. Cells outside the mission area are barred
            // unless the unit may leave the lot or its team is active.
            cell.free = false;
            cell.rating = 0.0f;
            continue;
         }
         // The memo is the grid's own cell, so cached sight and throw results can be used again
         // after this window is done.
         GridCell* memo = grid->cell(window.origin.x + c, window.origin.y + r);
         cell.ducked = false;
         ratePosition(run, planner, cell, memo, turn, unit, timeFraction, objective, lastStep, startPosition,
                      startCell);
         if (cell.rating < 0.0f)
         {
            // Ducking is tried on a copy, so a failed try leaves the standing result whole. It is
            // taken from -0.1 up: a cell that is merely unwanted will do, one under threat at -1
            // will not.
            GridCell ducked = cell;
            ducked.ducked = true;
            ratePosition(run, planner, ducked, memo, turn, unit, timeFraction, objective, lastStep,
                         startPosition, startCell);
            if (ducked.rating >= -0.1f)
               cell = ducked;
         }
         if (cell.rating > 0.0f)
            window.positiveCells.push_back(Point2I(c, r));
      }
}

void PositionRating::ratePosition(BackupPlanRun* run, Charon* planner, GridCell& cell, GridCell* memo,
                                  TurnState& turn, GamePlayer& unit, F32 timeFraction,
                                  const ObjectiveInfo& objective, bool lastStep, const Point2F& startPosition,
                                  const GridCell& startCell)
{
   (void)run;
   (void)timeFraction;
   // A window cell may hold an earlier result, and the standing result is copied into the ducked
   // try, so the values compared below must start afresh.
   cell.rating = 0.0f;
   cell.engageTime = 10000.0f;
   cell.focusPoint = Point2F(0.0f, 0.0f);
   cell.targetUnitCredit = false;
   if (!unit.dataBlock)
      return;
   const RatingSettings settings(objective);
   const Point2F unitAt = unit.getPosition();
   const Point2F at = cell.centre;
   const bool calcAll = planner && planner->calcAllUnits;

   // 2-3: the enemies, and phantom copies of them nearer the unit.
   Vector<ExchangeEntry> entries;
   F32 nearestEnemy = kNoEnemy;
   F32 nearestToCell = kNoEnemy;
   // Maps team 1 to 2 and 2 to 1.
   const S32 opposing = 3 - unit.team;
   for (GamePlayer* enemy : turn.units)
   {
      if (!enemy || enemy->team == unit.team || !AIUnitModel::shouldWeCalcAI(*enemy, calcAll))
         continue;
      const Point2F enemyAt = enemy->getPosition();
      // Squares are compared here and the roots taken once after the loop.
      nearestEnemy = std::min(nearestEnemy, (enemyAt - unitAt).lenSquared());
      nearestToCell = std::min(nearestToCell, (enemyAt - at).lenSquared());
      entries.push_back({enemy, enemyAt, true});
      if (!settings.castEnemiesCloserToUnit || !lastStep)
         continue;
      Con::errorPrintf("Warning - castEnemiesCloserToUnit is being used and is currently slow and bad.");
      // Phantoms are placed only when the cell's flood distance is below its distance for the
      // opposing team. The range test guards the index into teamDistance.
      if (!memo || opposing < 0 || opposing > 3 || !(memo->teamDistance[opposing] > memo->floodDistance))
         continue;
      const F32 length = distance(unitAt, enemyAt);
      if (length <= 0.0f)
         continue;
      const Point2F along = (enemyAt - unitAt) * (1.0f / length);
      const Point2F across(along.y, -along.x);
      // Rows lie 50 apart along the line to the enemy, each with 7 positions across it. At a
      // length of 200 the rows are at 20, 70, 120 and 170, which makes 28 phantoms, and each costs
      // a full exchange.
      for (F32 d = 20.0f; d < length - 20.0f; d += 50.0f)
         for (F32 side = -300.0f; side <= 300.0f; side += 100.0f)
            entries.push_back({enemy, unitAt + along * d + across * side, false});
   }

   // 4: the exchanges, X standing on the cell facing each enemy.
   for (const ExchangeEntry& entry : entries)
   {
      GamePlayer& enemy = *entry.enemy;
      // The model reads positions from the units themselves, so both are moved for the exchange
      // and put back after it; otherwise the next entry would be measured from the wrong places.
      const Point2F enemyWas = enemy.getPosition();
      enemy.setPosition(entry.position);
      unit.setPosition(at);
      unit.stance = cell.ducked ? 1 : 0;
      unit.rotation = GameMath::headingOf(entry.position - at);
      rateExchange(cell, memo, turn, unit, entry, settings, objective, lastStep, startPosition);
      enemy.setPosition(enemyWas);
      unit.setPosition(unitAt);
   }

   // 5-8: flags, aggression and distances.
   cell.ratingNegative = cell.rating < 0.0f;
   cell.ratingPositive = cell.rating > 0.0f;
   cell.objectiveCredit = false;
   // With no enemy counted both roots are about 3162, so the cell is no nearer than the unit and
   // gains no aggression bonus.
   const F32 nearest = std::sqrt(nearestEnemy);
   const F32 nearestCell = std::sqrt(nearestToCell);
   // Draws a unit more than 700 from its nearest enemy towards the fight, through cells where no
   // exchange decided anything. The bonus is full within 700 of an enemy and fades out at the
   // unit's present distance.
   if (settings.aggressionGreenMaxAdd != 0.0f && cell.rating == 0.0f && nearest > 700.0f)
   {
      const F32 value = (1.0f - rampFraction(nearestCell, 700.0f, nearest)) * settings.aggressionGreenMaxAdd;
      if (value > 0.0f)
      {
         cell.rating += value;
         cell.objectiveCredit = true;
      }
   }
   // Only cells that are already positive gain from distance, so this orders good cells and does
   // not make new ones.
   if (settings.keepMyDistanceBonus != 0.0f && cell.rating > 0.0f)
      cell.rating += rampFraction(nearestCell, 0.0f, 1000.0f) * settings.keepMyDistanceBonus;
   // Closeness cancels any gain so far. The objective may still overrule it, as when the cell lies
   // inside a zone to penetrate or to exit by.
   if (settings.iDontWantToGetCloserThan > 0.0f && cell.rating >= 0.0f &&
       nearestCell < settings.iDontWantToGetCloserThan)
      cell.rating = kForbidden;

   // 9-10: the objective and the zones to stay out of.
   rateObjective(planner, cell, turn, unit, settings, objective, startCell);
}
