/*
 * Sweeps view headings around a position and returns a point along the one whose cone rates best.
 * A cone's rating sums its inner rays and then checks its two edges for a near jump in depth. Both
 * kinds of ray use the same cast, which filters out see-through objects and leaves its hits in the
 * turn state's shared list, so a hit is used up before the next cast.
 */
#include "game/ai/goodMoveAimTarget.h"

#include "game/ai/charon.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/objectBase.h"
#include "game/world/segmentHit.h"

#include <algorithm>

namespace
{
constexpr F32 kRayLength = 10000.0f;
constexpr F32 kRayCap = 365.0f;
/// A see-through object stops a ducking unit's sight only this near (106 units, squared).
constexpr F32 kDuckedSeeThroughReachSquared = 11236.0f;

/// The angle the given fraction of the way from a to b, turning in the positive direction.
F32 interpolateHeading(F32 a, F32 b, F32 fraction)
{
   return GameMath::angleLerpTurning(a, b, fraction, 1);
}

/// Casts from the position to the end; the first counted hit, if any.
const SegmentHit* firstCountedHit(TurnState& state, const Point2F& position, const Point2F& end, bool ducking,
                                  bool& hitAnything)
{
   // The flag reports the raw cast, so it can be true while null is returned because every hit was
   // passed over as see-through.
   hitAnything = state.castSegment(position, end, nullptr, 1, false, false);
   for (const SegmentHit& hit : state.hits)
   {
      if (!hit.object || !hit.object->isSightPassable())
         return &hit;
      if (ducking && (hit.point - position).lenSquared() <= kDuckedSeeThroughReachSquared)
         return &hit;
   }
   return nullptr;
}

// Spots a cone edge resting on a near obstacle while the ray just inside it runs free or much
// deeper. With the edge stopped at 120 by one object and the inner ray at 170 by another, the
// 50-unit gap counts; two rays ending on the same object do not.
bool edgeAtDepthChange(Charon& planner, TurnState& state, const Point2F& position, F32 edge, F32 inside,
                       bool ducking)
{
   ObjectBase* edgeObject = nullptr;
   ObjectBase* insideObject = nullptr;
   Point2F edgePoint(0.0f, 0.0f);
   Point2F insidePoint(0.0f, 0.0f);
   const bool edgeHit = castAimEdgeRay(planner, state, position, edge, ducking, edgeObject, edgePoint);
   const bool insideHit =
       castAimEdgeRay(planner, state, position, inside, ducking, insideObject, insidePoint);
   const F32 edgeDistance = (edgePoint - position).len();
   const F32 insideDistance = (insidePoint - position).len();
   return edgeDistance < 200.0f &&
          ((edgeHit && !insideHit) || (edgeObject != insideObject && insideDistance - edgeDistance > 40.0f));
}
} // namespace

bool castAimEdgeRay(Charon& planner, TurnState& state, const Point2F& position, F32 heading, bool ducking,
                    ObjectBase*& object, Point2F& point)
{
   (void)planner;
   const Point2F end = position + GameMath::headingToDirection(heading) * kRayLength;
   bool hitAnything = false;
   if (const SegmentHit* hit = firstCountedHit(state, position, end, ducking, hitAnything))
   {
      object = hit->object;
      point = hit->point;
   }
   return hitAnything;
}

F32 rateAimRay(Charon& planner, const Point2F& position, F32 heading, bool ducking, TurnState& state,
               GamePlayer& unit)
{
   Point2F end = position + GameMath::headingToDirection(heading) * kRayLength;
   F32 t = 0.0f;
   Point2F normal;
   Point2F entry;
   // The segment runs from the far end back to the position, so the entry found is where the
   // outward ray leaves the game zone, and no length beyond the zone is credited.
   if (GameMath::intersectSegment(planner.gameZoneRect, end, position, t, normal, entry))
      end = entry;
   bool hitAnything = false;
   if (const SegmentHit* hit = firstCountedHit(state, position, end, ducking, hitAnything))
      end = hit->point;
   const F32 d = std::min((end - position).len(), kRayCap);
   // (0, 0, 0, 0) is no reach at all, not a point at the origin that a ray could pass through.
   const RectF& reach = unit.team == 1 ? planner.team2Reach : planner.team1Reach;
   const bool empty = reach == RectF(0.0f, 0.0f, 0.0f, 0.0f);
   // The segment tested already stops at the first counted hit, so a reach rectangle hidden behind
   // a wall earns nothing extra. A visible length of 300 rates 300 when it meets the reach and 3
   // when it does not.
   return !empty && GameMath::intersectSegment(reach, position, end, t, normal, entry) ? d : d * 0.01f;
}

F32 rateAimCone(Charon& planner, const Point2F& position, F32 from, F32 to, bool ducking, TurnState& state,
                GamePlayer& unit)
{
   F32 sum = 0.0f;
   // Fractions 1/22 to 21/22 leave out the edges themselves, which are examined separately below.
   for (S32 k = 1; k <= 21; k++)
      sum +=
          rateAimRay(planner, position, interpolateHeading(from, to, F32(k) / 22.0f), ducking, state, unit);
   // The comparison ray lies 5 degrees inside the cone. One edge bonus outweighs two full-length
   // rays, 800 against 2 * 365 = 730.
   if (edgeAtDepthChange(planner, state, position, from, from + 5.0f, ducking))
      sum += 800.0f;
   if (edgeAtDepthChange(planner, state, position, to, to - 5.0f, ducking))
      sum += 800.0f;
   return sum;
}

Point2F getGoodMoveAimTarget(Charon& planner, GamePlayer& unit, TurnState& state, const Point2F& position,
                             const Point2F& lookAt, bool ducking)
{
   const F32 viewAngle = unit.visionAngle;
   F32 start = -180.0f;
   F32 end = 180.0f;
   S32 steps = 50;
   if (lookAt.x != 0.0f || lookAt.y != 0.0f)
   {
      const F32 g = GameMath::wrapAngle180(GameMath::headingOf(lookAt - position));
      start = GameMath::wrapAngle180(g - viewAngle * 0.5f);
      end = GameMath::wrapAngle180(g + viewAngle * 0.5f);
      steps = 20;
   }
   F32 best = -100000.0f;
   F32 bestAngle = -1.0f;
   for (S32 i = 0; i <= steps; i++)
   {
      // Fractions run from 0.005 to 0.995, so neither end of the range is sampled exactly.
      const F32 m = interpolateHeading(start, end, F32(i) / F32(steps) * 0.99f + 0.005f);
      // Cone edges may cross the half-turn: heading 170 with a 90-degree view gives 125 to -145,
      // which the positive-turning interpolation still spans correctly.
      const F32 score = rateAimCone(planner, position, GameMath::wrapAngle180(m - viewAngle * 0.5f),
                                    GameMath::wrapAngle180(m + viewAngle * 0.5f), ducking, state, unit);
      // A strict comparison keeps the earliest heading among equal ratings.
      if (score > best)
      {
         best = score;
         bestAngle = m;
      }
   }
   return position + GameMath::headingToDirection(bestAngle) * 100.0f;
}
