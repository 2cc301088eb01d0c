#pragma once

// Walls of the generator laid as strips along a line with a thickness. Strip ends are noted at the
// endpoint nodes, and where two strips of one kind meet, a joint wall closes the gap between them.

#include "math/mPoint2.h"
#include "platform/types.h"

class Encounter;
class LevelGenSettings;
class ScriptEncounter;
class WallBase;
struct EndpointNode;
struct WallEdgeRecord;

namespace LevelGen
{
/// The unit right-hand normal of a to b (an edge of length 1e-4 or less gives it unscaled).
inline Point2F perpendicular2D(const Point2F& a, const Point2F& b)
{
   return guardedUnit(Point2F(b.y - a.y, -(b.x - a.x)));
}

/// Builds the joint wall between the first two strip ends on the side of the node.
void buildStripJoint(Encounter& encounter, const EndpointNode& node, S32 side);

/// One wall strip from start to end, laid against the edge's room side when sideOffset is set,
/// else centred; nodes other than -1 join it to other strips there. Settings may leave it out or
/// make it angled; edge and settings may be null.
void addWallBetween(ScriptEncounter& script, const Point2F& start, const Point2F& end, F32 width, bool isLow,
                    S32 edgeId, S32 startNode, S32 endNode, S32 curtainType, bool sideOffset,
                    const WallEdgeRecord* edge, const LevelGenSettings* settings, bool noFog,
                    bool eraseExempt);
/// A strip bulging in a shallow sine towards the edge's side.
void addAngledWallBetween(ScriptEncounter& script, const Point2F& start, const Point2F& end, F32 width,
                          bool isLow, S32 edgeId, S32 startNode, S32 endNode, S32 curtainType,
                          bool sideOffset, const WallEdgeRecord* edge, const LevelGenSettings* settings,
                          bool noFog, bool eraseExempt);
} // namespace LevelGen
