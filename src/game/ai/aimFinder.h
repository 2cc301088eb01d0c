#pragma once

// Where a unit standing at a point should aim: 360 sight rays around the point, the corners where
// the sight depth jumps (where an enemy can appear suddenly), each corner rated by how quickly an
// enemy can walk to the ground behind it, and the heading whose field of view covers the most
// dangerous corners.

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/types.h"

class Charon;
class GamePlayer;
class Plan;
class TurnState;

/// Fills aimPoint (200 units from the position along the chosen heading) and score (the threat of
/// the most dangerous corner in view; -1 when there is no enemy to fear) and returns aimPoint.
/// Without enemy positions every armed unit not of the team counts. A planner means its grid's team
/// distances are current and replace the per-enemy path searches.
Point2F findGoodAimDirectionForPosition(Point2F& aimPoint, const Point2F& position, TurnState& state,
                                        const Point2F& aimHint, bool ducking, Vector<Point2F> enemies,
                                        S32 team, GamePlayer* unit, F32 range, F32& score,
                                        const RectF& zoneRect, Charon* planner);

/// How far sight reaches along the heading, cut at the zone rectangle; range when nothing blocks.
F32 sightDistanceAlong(F32 heading, const Point2F& position, TurnState& state, bool ducking, F32 range,
                       const RectF& zoneRect);
/// The greatest threat at the points every 200 units from 'from' to 'to' along the heading, inside
/// the zone rectangle.
F32 threatAlongRay(F32 heading, const Point2F& position, F32 from, F32 to, bool ducking,
                   const Vector<Point2F>& enemies, const RectF& zoneRect, Charon* planner, S32 team);
/// 1 where an enemy stands, falling to 0 at 2343.75 walking units.
F32 threatAtPoint(const Point2F& point, bool ducking, const Vector<Point2F>& enemies, Charon* planner,
                  S32 team);

/// Aims the plan's last aim order (its last focus order when it has one, else its last "Aim Here"
/// order) from the end of its last edge, ducking as the plan leaves the unit there.
void aimPlanFinalOrder(TurnState& state, Plan& plan, const Vector<Point2F>& enemies, GamePlayer& unit,
                       Charon& planner);
