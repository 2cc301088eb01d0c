/*
 * Decides whether a unit of radius 8 can stand at a point or move straight between two points, and
 * finds nearby points where it fits. All tests look at walls and scenery in a TurnState. The two
 * searches try candidates with isUnitSpotFree, while pushPointOutOfObstacles moves a point out of
 * one rectangle after another, using the hits its radius query leaves in the state. The variants
 * without a state parameter take the current one from the manager and fall back to false, or to
 * the start point, when there is none.
 */
#include "game/match/spotTests.h"

#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/planEditor.h"
#include "game/world/objectBase.h"

#include <cmath>

namespace
{
const S32 kWallsAndScenery = CF_Walls | CF_Scenery;
const F32 kUnitRadius = 8.0f;

bool segmentHitsObjects(TurnState& state, const Point2F& from, const Point2F& to)
{
   return state.castSegmentByFlags(from, to, nullptr, kWallsAndScenery, false);
}

bool corridorClear(TurnState& state, const Point2F& a, const Point2F& b)
{
   // Perpendicular to the move, so the two casts run along the edges of the unit's path: from
   // (0,0) to (100,0) they lie at y = -8 and y = 8. The middle line is not cast.
   Point2F normal(b.y - a.y, -(b.x - a.x));
   normal.normalizeGuarded();
   Point2F side = normal * kUnitRadius;
   if (segmentHitsObjects(state, a + side, b + side))
      return false;
   return !segmentHitsObjects(state, a - side, b - side);
}
} // namespace

bool isUnitSpotFree(TurnState& state, const Point2F& p, const GameTrigger* zone)
{
   // The rectangle reaches from 6.4 before the point to 9.6 past it on each axis. A null zone sets
   // no limit.
   if (zone && !zone->containsRect(RectF(p.x - 6.4f, p.y - 6.4f, 16.0f, 16.0f)))
      return false;
   return !state.queryRadiusByFlags(p, kUnitRadius, kWallsAndScenery);
}

bool isUnitSpotFreeInGameZone(const Point2F& p)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   return state && isUnitSpotFree(*state, p, manager->gameZoneTrigger());
}

bool isStraightMoveClear(TurnState& state, const Point2F& a, const Point2F& b)
{
   // Without a direction there is no perpendicular to offset by, so a move of no length is tested
   // as a spot instead. isCorridorClear answers false for the same input.
   if (a == b)
      return !state.queryRadiusByFlags(a, kUnitRadius, kWallsAndScenery);
   return corridorClear(state, a, b);
}

bool isCorridorClear(TurnState& state, const Point2F& a, const Point2F& b)
{
   return a != b && corridorClear(state, a, b);
}

bool isStraightMoveClearInCurrentTurn(const Point2F& a, const Point2F& b)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   return state && isCorridorClear(*state, a, b);
}

Point2F findFreeUnitSpotNear(TurnState& state, const Point2F& p, const GameTrigger* zone)
{
   static const Point2F kDirections[8] = {Point2F(-1.0f, -1.0f), Point2F(0.0f, -1.0f), Point2F(1.0f, -1.0f),
                                          Point2F(-1.0f, 0.0f),  Point2F(1.0f, 0.0f),  Point2F(-1.0f, 1.0f),
                                          Point2F(0.0f, 1.0f),   Point2F(1.0f, 1.0f)};
   Point2F unit[8];
   for (U32 i = 0; i < 8; i++)
   {
      unit[i] = kDirections[i];
      // Unit length puts the diagonal candidates at the same distance as the straight ones.
      unit[i].normalizeGuarded();
   }
   // Tries eight points at distance 10, then 20 and so on, so the result lies on the nearest ring
   // with a free spot. The starting point itself is not tested.
   for (S32 ring = 1; ring <= 10000; ring++)
   {
      F32 radius = 10.0f * F32(ring);
      for (const Point2F& d : unit)
      {
         Point2F candidate = p + d * radius;
         if (isUnitSpotFree(state, candidate, zone))
            return candidate;
      }
   }
   // No ring had room: the starting point comes back, and the caller cannot tell from the result
   // that it was not found free.
   return p;
}

Point2F findFreeSpotAlong(TurnState& state, const GameTrigger* zone, const Point2F& direction,
                          const Point2F& start)
{
   for (S32 step = 1; step <= 10; step++)
   {
      // The direction is used as given, so its length is the step: (10, 0) tries 10 to 100 units
      // ahead. If all ten fail, start is returned.
      Point2F candidate = start + direction * F32(step);
      if (isUnitSpotFree(state, candidate, zone))
         return candidate;
   }
   return start;
}

Point2F nearestPointOutsideRect(const RectF& rect, const Point2F& q, const Point2F& origin,
                                bool preferOriginSide)
{
   const F32 x = rect.point.x, y = rect.point.y, w = rect.extent.x, h = rect.extent.y;
   // Left, right, top, bottom: the same order holds for allowed and for the cases of the switch.
   F32 distances[4] = {std::fabs(q.x - x), std::fabs(q.x - (x + w)), std::fabs(q.y - y),
                       std::fabs(q.y - (y + h))};
   bool allowed[4] = {true, true, true, true};
   if (preferOriginSide)
   {
      // Only the sides that face the origin.
      const bool originLeft = x + w * 0.5f > origin.x;
      // Rules out the far side: for a rectangle from x = 0 to 100 and an origin at x = 20, the
      // centre 50 is right of the origin, so the right side is dropped. One side stays allowed on
      // each axis, so best is always found.
      allowed[originLeft ? 1 : 0] = false;
      const bool originAbove = y + h * 0.5f > origin.y;
      allowed[originAbove ? 3 : 2] = false;
   }
   S32 best = -1;
   for (S32 side = 0; side < 4; side++)
      if (allowed[side] && (best < 0 || distances[side] < distances[best]))
         best = side;
   // One more than the unit's radius of 8, so its circle clears the edge. For a rectangle from 0
   // to 40 on both axes, the point (35,20) is nearest the right side and becomes (49,20).
   constexpr F32 kPastEdge = 9.0f;
   switch (best)
   {
   case 0:
      return Point2F(x - kPastEdge, q.y);
   case 1:
      return Point2F(x + w + kPastEdge, q.y);
   case 2:
      return Point2F(q.x, y - kPastEdge);
   default:
      return Point2F(q.x, y + h + kPastEdge);
   }
}

Point2F PlanEditor::pushPointOutOfObstacles(const Point2F& origin, const Point2F& start,
                                            bool preferOriginSide, TurnState& state)
{
   Point2F q = start;
   // Leaving one obstacle can land the point in the next, so the query is repeated after each
   // push. Ten pushes bound the loop when two obstacles keep sending it back and forth.
   for (S32 push = 0; push < 10; push++)
   {
      if (!state.queryRadiusByFlags(q, kUnitRadius, kWallsAndScenery) || state.hits.empty() ||
          !state.hits[0].object)
         return q;
      // Only the first hit is used per round; the other overlaps are left to later rounds.
      q = nearestPointOutsideRect(state.hits[0].object->worldRect, q, origin, preferOriginSide);
   }
   // The tenth push has not been checked yet. If the point is still blocked, the origin is
   // returned instead.
   return state.queryRadiusByFlags(q, kUnitRadius, kWallsAndScenery) ? origin : q;
}

Point2F PlanEditor::pushPointOutOfObstaclesNow(const Point2F& origin, const RectF& start,
                                               bool preferOriginSide)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return start.point;
   // Only the rectangle's corner point is used; its extent plays no part.
   return pushPointOutOfObstacles(origin, start.point, preferOriginSide, *state);
}
