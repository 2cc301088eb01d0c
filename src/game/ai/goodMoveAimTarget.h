#pragma once

// The look direction for an "Aim Here" order: cones of rays around a point rated by how far the
// unit sees inside them (rays toward the enemy's reach count in full, the others one hundredth),
// with a bonus for cone edges that lie at a near change of sight depth.

#include "math/mPoint2.h"
#include "platform/types.h"

class Charon;
class GamePlayer;
class ObjectBase;
class TurnState;

/// The point 100 units from P in the best-rated direction: the whole circle when the look-at point
/// is exactly (0, 0), otherwise the unit's view around the heading to it.
Point2F getGoodMoveAimTarget(Charon& planner, GamePlayer& unit, TurnState& state, const Point2F& position,
                             const Point2F& lookAt, bool ducking);
/// The sum of 21 ray ratings across the cone plus 800 for each edge at a near change of depth.
F32 rateAimCone(Charon& planner, const Point2F& position, F32 from, F32 to, bool ducking, TurnState& state,
                GamePlayer& unit);
/// The visible length along the heading (at most 365), in full when the ray meets the enemy's
/// reach rectangle, else one hundredth of it.
F32 rateAimRay(Charon& planner, const Point2F& position, F32 heading, bool ducking, TurnState& state,
               GamePlayer& unit);
/// Casts along the heading; true when anything was hit. The first counted hit's object and point
/// are written (left alone when none counts).
bool castAimEdgeRay(Charon& planner, TurnState& state, const Point2F& position, F32 heading, bool ducking,
                    ObjectBase*& object, Point2F& point);
