#pragma once

// Where a unit may stand and whether it may walk straight from one point to another: the movement
// tests that the unit's tick, deployment and spawning decide outcomes with. Only walls and scenery
// block; each object's own radius and segment tests decide the exact shapes.

#include "math/mPoint2.h"
#include "math/mRect.h"

class GameTrigger;
class TurnState;

/// The unit's 16 by 16 square (its corner 6.4 below the point) inside the zone, when one is given,
/// and no wall or scenery within 8 units.
bool isUnitSpotFree(TurnState& state, const Point2F& point, const GameTrigger* zone);
/// isUnitSpotFree with the manager's game zone and current turn state; false without them.
bool isUnitSpotFreeInGameZone(const Point2F& point);
/// Whether a corridor 16 units wide from start to end is free of walls and scenery (only its two
/// side lines are tested).
bool isStraightMoveClear(TurnState& state, const Point2F& start, const Point2F& end);
/// Whether the two lines 8 units to either side of the segment pass the wall and scenery test, as
/// isStraightMoveClear's corridor; false for equal points.
bool isCorridorClear(TurnState& state, const Point2F& start, const Point2F& end);
/// The corridor test on the manager's current turn state; false for equal points or no state.
bool isStraightMoveClearInCurrentTurn(const Point2F& start, const Point2F& end);
/// The same test under the name the plan view's drag repair knows it by.
inline bool isCorridorClear(const Point2F& start, const Point2F& end)
{
   return isStraightMoveClearInCurrentTurn(start, end);
}
/// The first free spot on rings of 10, 20, ... units around the point (eight directions each); the
/// point itself when none is free.
Point2F findFreeUnitSpotNear(TurnState& state, const Point2F& point, const GameTrigger* zone);
/// The first free spot stepping from the start along the direction, at most ten steps; the start
/// when none is free.
Point2F findFreeSpotAlong(TurnState& state, const GameTrigger* zone, const Point2F& direction,
                          const Point2F& start);
/// The point 9 units outside the side of the rectangle nearest to it, keeping its other coordinate.
/// With 'preferOriginSide' the sides facing away from the origin are never chosen. Ties go to left,
/// right, top, then bottom.
Point2F nearestPointOutsideRect(const RectF& rect, const Point2F& point, const Point2F& origin,
                                bool preferOriginSide);
