#pragma once

// Putting a unit down before the match: the position and, when the unit already has a route, the
// start of that route move together so the plan begins where the unit stands.

#include "math/mPoint2.h"

class GamePlayer;

/// Sets the unit's position and the start waypoint of its current plan's first edge (when any).
void placeUnitAt(GamePlayer& unit, const Point2F& point);
