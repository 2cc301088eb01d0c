/*
 * Chooses where a unit should look from a given position. It measures the sight distance at every
 * whole degree, finds corners where that distance jumps, and rates the ground beyond them by how
 * short the enemy's walk to it is. Each heading is then scored by the threats inside its view
 * cone. With a planner, walking distances are read from its grid cells; without one, paths are
 * searched on the match planner's grid. aimPlanFinalOrder applies this to the place where a plan
 * ends.
 */
#include "game/ai/aimFinder.h"

#include "core/util/consoleSeam.h"
#include "game/ai/charon.h"
#include "game/ai/grid.h"
#include "game/ai/gridPathSearch.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/segmentHit.h"

#include <algorithm>
#include <functional>

namespace
{
constexpr S32 kSamples = 360;
constexpr F32 kCornerJump = 70.0f;
constexpr F32 kThreatStep = 200.0f;
constexpr F32 kAimDistance = 200.0f;

/// Heading of sample i: -179 + i.
F32 sampleHeading(S32 i)
{
   return F32(i - 179);
}

Grid* searchGrid(Charon* planner)
{
   Charon* source = planner ? planner : Charon::matchPlanner();
   return source ? source->grid.get() : nullptr;
}

/// The rating of one candidate heading, compared member by member.
struct AimKey
{
   // In order: the largest threat, the sums of the largest two, three, four and eight, and the
   // total sight distance in the cone. An earlier entry outweighs all later ones.
   F32 values[6] = {0, 0, 0, 0, 0, 0};

   bool beats(const AimKey& other) const
   {
      for (S32 i = 0; i < 6; i++)
         if (values[i] != other.values[i])
            return values[i] > other.values[i];
      // A full tie does not beat, so the candidate tried first stays.
      return false;
   }
};

void collectArmedEnemies(TurnState& state, S32 team, Vector<Point2F>& enemies)
{
   for (GamePlayer* other : state.units)
      if (other && other->team != team && other->dataBlock && other->dataBlock->weaponTypeValue >= 2)
         enemies.push_back(other->getPosition());
}

/// The three enemies nearest the position by walking distance, nearest first.
void keepNearestEnemies(Vector<Point2F>& enemies, const Point2F& position, S32 team)
{
   Grid* grid = searchGrid(nullptr);
   Vector<std::pair<F32, Point2F>> ranked;
   for (const Point2F& enemy : enemies)
   {
      F32 distance = kGridPathFailedDistance;
      // An enemy with no path gets the failure distance and is still kept; the stable sort leaves
      // equal distances in their given order.
      if (!grid || !findGridPath(enemy, position, *grid, &distance, false, team, nullptr))
         distance = kGridPathFailedDistance;
      ranked.push_back(std::make_pair(distance, enemy));
   }
   std::stable_sort(ranked.begin(), ranked.end(),
                    [](const std::pair<F32, Point2F>& a, const std::pair<F32, Point2F>& b)
                    { return a.first < b.first; });
   enemies.clear();
   for (U32 i = 0; i < ranked.size() && i < 3; i++)
      enemies.push_back(ranked[i].second);
}
} // namespace

F32 sightDistanceAlong(F32 heading, const Point2F& position, TurnState& state, bool ducking, F32 range,
                       const RectF& zoneRect)
{
   Point2F end = position + GameMath::headingToDirection(heading) * range;
   F32 t = 0.0f;
   Point2F normal;
   Point2F entry;
   // The segment runs from the far end back to the position, so the entry point is where the line
   // of sight leaves the zone.
   if (GameMath::intersectSegment(zoneRect, end, position, t, normal, entry))
      end = entry;
   if (state.castSegment(position, end, nullptr, 1, false, !ducking) && !state.hits.empty())
      return (state.hits[0].point - position).len();
   // Without a hit the whole range is returned even if the ray was trimmed; threatAlongRay stops
   // at the zone's edge by itself.
   return range;
}

F32 threatAtPoint(const Point2F& point, bool ducking, const Vector<Point2F>& enemies, Charon* planner,
                  S32 team)
{
   (void)ducking;
   F32 walk = kGridPathFailedDistance;
   if (planner)
   {
      Grid* grid = planner->grid.get();
      // Pairs team 1 with 2 and 0 with 3. The bounds test below keeps the result a valid index
      // into teamDistance.
      const S32 enemyTeam = 3 - team;
      if (grid && enemyTeam >= 0 && enemyTeam < 4)
      {
         Point2I index = grid->cellIndexOf(point.x, point.y);
         if (GridCell* c = grid->cell(index.x, index.y))
            walk = c->teamDistance[enemyTeam];
      }
   }
   else if (Grid* grid = searchGrid(nullptr))
   {
      for (const Point2F& enemy : enemies)
      {
         F32 distance = kGridPathFailedDistance;
         if (findGridPath(point, enemy, *grid, &distance, false, team, nullptr))
            walk = std::min(walk, distance);
      }
   }
   // A shorter walk means a higher threat. A walk of 781.25 becomes 10 on the ramp from 0 to 30.
   return 1.0f - GameMath::rampFraction(walk / 78.125f, 0.0f, 30.0f);
}

F32 threatAlongRay(F32 heading, const Point2F& position, F32 from, F32 to, bool ducking,
                   const Vector<Point2F>& enemies, const RectF& zoneRect, Charon* planner, S32 team)
{
   const Point2F direction = GameMath::headingToDirection(heading);
   F32 result = 0.0f;
   // The highest sample counts, not the sum. From 320 to 800 the points lie at 320, 520 and 720.
   for (F32 d = from; d <= to; d += kThreatStep)
   {
      const Point2F point = position + direction * d;
      if (point.x < zoneRect.point.x || point.x >= zoneRect.point.x + zoneRect.extent.x ||
          point.y < zoneRect.point.y || point.y >= zoneRect.point.y + zoneRect.extent.y)
         break;
      result = std::max(result, threatAtPoint(point, ducking, enemies, planner, team));
   }
   return result;
}

// The enemy list is taken by value, so filling or shortening it leaves the caller's list alone. A
// score of -1 means there was no enemy to look for.
Point2F findGoodAimDirectionForPosition(Point2F& aimPoint, const Point2F& position, TurnState& state,
                                        const Point2F& aimHint, bool ducking, Vector<Point2F> enemies,
                                        S32 team, GamePlayer* unit, F32 range, F32& score,
                                        const RectF& zoneRect, Charon* planner)
{
   if (enemies.empty())
      collectArmedEnemies(state, team, enemies);
   if (enemies.empty())
   {
      Con::errorPrintf("findGoodAimDirectionForPosition: no possible enemy positions.  Thus it can't work.");
      score = -1.0f;
      aimPoint = Point2F(0.0f, 0.0f);
      return aimPoint;
   }
   // threatAtPoint searches one path per enemy when there is no planner, so the list is cut to
   // three to bound that work.
   if (!planner)
      keepNearestEnemies(enemies, position, team);

   const F32 viewAngle = unit ? unit->visionAngle : 110.0f;
   // A range of zero or less asks for the unit's own, or 1000 without unit data; with the addition
   // below that becomes 1150.
   if (range <= 0.0f)
      range = unit && unit->dataBlock ? unit->dataBlock->maxRange : 1000.0f;
   range += 150.0f;
   // The point (0, 0) stands for no hint.
   const bool hasHint = aimHint.x != 0.0f || aimHint.y != 0.0f;
   const F32 hintHeading = hasHint ? GameMath::headingOf(aimHint - position) : 0.0f;

   F32 distance[kSamples];
   for (S32 i = 0; i < kSamples; i++)
      distance[i] = sightDistanceAlong(sampleHeading(i), position, state, ducking, range, zoneRect);

   F32 threat[kSamples];
   for (S32 i = 0; i < kSamples; i++)
   {
      threat[i] = 0.0f;
      // The modulo makes headings -179 and 180 neighbours.
      const F32 before = distance[(i + kSamples - 1) % kSamples];
      const F32 after = distance[(i + 1) % kSamples];
      F32 nearSide;
      // A distance of 800 beside one of 300 marks a corner, and the ground from 320 to 800 is
      // rated. The jump exceeds the 20 units skipped, so at least the first point is tried.
      if (distance[i] > before + kCornerJump)
         nearSide = before;
      else if (distance[i] > after + kCornerJump)
         nearSide = after;
      else
         continue;
      threat[i] = threatAlongRay(sampleHeading(i), position, nearSide + 20.0f, distance[i], ducking, enemies,
                                 zoneRect, planner, team);
   }

   AimKey best;
   F32 bestHeading = 0.0f;
   for (S32 k = 0; k < kSamples; k++)
   {
      const F32 h = sampleHeading(k);
      // With a hint, only headings whose view cone contains it are considered.
      if (hasHint && !GameMath::angleInArc(hintHeading, GameMath::wrapAngle180(h - viewAngle / 2.0f),
                                           GameMath::wrapAngle180(h + viewAngle / 2.0f)))
         continue;
      // Trims 1.25 degrees off each edge of the cone: for 110 degrees at heading 0 it spans -53.75
      // to 53.75.
      const F32 from = GameMath::wrapAngle180(h - viewAngle / 2.0f + 1.25f);
      const F32 to = GameMath::wrapAngle180(h + viewAngle / 2.0f - 1.25f);
      F32 sum = 0.0f;
      Vector<F32> threats;
      for (S32 i = 0; i < kSamples; i++)
         if (GameMath::angleInArc(sampleHeading(i), from, to))
         {
            sum += distance[i];
            if (threat[i] != 0.0f)
               threats.push_back(threat[i]);
         }
      std::stable_sort(threats.begin(), threats.end(), std::greater<F32>());
      AimKey key;
      F32 running = 0.0f;
      // Threats of 0.9, 0.5 and 0.2 give 0.9, 1.4, 1.6, 1.6, 1.6: each step also fills the later
      // entries, so a short list leaves no gaps.
      for (U32 i = 0; i < threats.size() && i < 8; i++)
      {
         running += threats[i];
         if (i == 0)
            key.values[0] = running;
         if (i <= 1)
            key.values[1] = running;
         if (i <= 2)
            key.values[2] = running;
         if (i <= 3)
            key.values[3] = running;
         key.values[4] = running;
      }
      key.values[5] = sum;
      // When no heading shows a threat, the total sight distance decides, favouring the most open
      // view.
      if (key.beats(best))
      {
         best = key;
         bestHeading = h;
      }
   }
   score = best.values[0];
   aimPoint = position + GameMath::headingToDirection(bestHeading) * kAimDistance;
   return aimPoint;
}

void aimPlanFinalOrder(TurnState& state, Plan& plan, const Vector<Point2F>& enemies, GamePlayer& unit,
                       Charon& planner)
{
   if (plan.edges.empty())
      return;
   bool ducking = false;
   Order* focus = nullptr;
   Order* aimHere = nullptr;
   // Orders are replayed in plan order, so the stance is the one held at the end and the last aim
   // order of each kind wins.
   for (PlanEdge* edge : plan.edges)
      for (OrderStack* stack : edge->stacks)
         for (Order* order : stack->orders)
         {
            if (order->type == OT_DuckOrder)
               ducking = true;
            else if (order->type == OT_StandOrder)
               ducking = false;
            else if (order->type == OT_MoveAimFocusOrder)
               focus = order;
            else if (order->type == OT_MoveAimOrder2)
               aimHere = order;
         }
   // A focus order takes precedence even when an OT_MoveAimOrder2 comes later.
   Order* target = focus ? focus : aimHere;
   if (!target)
      return;
   const Point2F position = plan.edges.last()->getEndWaypoint().position;
   F32 score = 0.0f;
   // The order's own target point is passed as the output, so the result lands in the plan
   // directly; the score is dropped.
   findGoodAimDirectionForPosition(target->targetPoint, position, state, Point2F(0.0f, 0.0f), ducking,
                                   enemies, unit.team, &unit, 0.0f, score, planner.gameZoneRect, &planner);
}
