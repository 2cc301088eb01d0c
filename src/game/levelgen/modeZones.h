#pragma once

// The zones of two game modes on a generated level: bomb-defusal starts and bomb sites, and the
// endgame charge zone with the second team's spawn.

#include "math/mPoint2.h"
#include "platform/types.h"

class Encounter;

/// How the mode zones measure walking distances.
class ModeZonePaths
{
public:
   virtual ~ModeZonePaths() = default;
   /// The point when a unit may stand there, else a free spot near it.
   virtual Point2F standingSpot(const Point2F& point) = 0;
   /// The length of the walked path, -1 when there is none.
   virtual F32 pathLength(const Point2F& from, const Point2F& to) = 0;
};

namespace LevelGen
{
/// Adds "start1" and "start2" (far apart along paths) and "bombZone*1" and "bombZone*2" (fair to
/// both starts), copied from the open areas of the level. False, with an error line and nothing
/// added, when fewer than two areas can be used.
bool doBombDefusalZones(Encounter& encounter, ModeZonePaths& paths);
/// Adds "bidZone" and "spawnT2" over one open area picked at random (inside the charge defender
/// zone when there is one), else over a square beside the game zone. False, with an error line and
/// nothing added, when neither exists.
bool doEndgameChargeZone(Encounter& encounter);
} // namespace LevelGen
