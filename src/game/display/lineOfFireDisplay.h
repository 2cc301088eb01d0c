#pragma once

// A line of fire drawn on the map: from a point toward a target, ending where the line of fire
// ends in the running turn (walls, opaque scenery, raised shields), with a second piece when a low
// obstacle it passes covers the target.

#include "game/world/effectHandle.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class PlanElementRegistry;

/// 'to' moved to 1000 game units from 'from' along the line; 'to' for a line of no length.
Point2F extendedLineEnd(const Point2F& from, const Point2F& to);

/// Lays the registry's row 'index' (pool of the kind code) from 'from' to where the line of fire
/// toward 'to' ends, and the row of the ignored line over the same span when 'coverEffect' is set
/// and a passed low obstacle covers the target. With 'extend' the caller's 'to' first becomes the
/// point 1000 units along the line. The end point; (-1, -1) without a running turn.
Point2F drawLineOfFire(PlanElementRegistry& registry, U32 kind, U32 index, const Point2F& from, Point2F& to,
                       bool coverEffect, bool stopAtEveryObstacle, PFXInstanceHandle* handle, bool extend);
