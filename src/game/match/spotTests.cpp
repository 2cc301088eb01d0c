#include "game/match/spotTests.h"

#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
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
   if (a == b)
      return !state.queryRadiusByFlags(a, kUnitRadius, kWallsAndScenery);
   return corridorClear(state, a, b);
}

bool isStraightMoveClearInCurrentTurn(const Point2F& a, const Point2F& b)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state || a == b)
      return false;
   return corridorClear(*state, a, b);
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
      unit[i].normalizeGuarded();
   }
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
   return p;
}

Point2F findFreeSpotAlong(TurnState& state, const GameTrigger* zone, const Point2F& direction,
                          const Point2F& start)
{
   for (S32 step = 1; step <= 10; step++)
   {
      Point2F candidate = start + direction * F32(step);
      if (isUnitSpotFree(state, candidate, zone))
         return candidate;
   }
   return start;
}
