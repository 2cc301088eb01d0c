#pragma once

// Zone work of the level generator that more than one script method shares.

class Encounter;
class GameTrigger;

namespace LevelGen
{
/// Stretches a four-cornered "createExtendedWall" zone along its longest edge to the container's
/// boundary and raises a wall on it (appended to the encounter's walls).
void doExtendedWallInZone(Encounter& encounter, GameTrigger& container, GameTrigger& zone);
/// doExtendedWallInZone for every such zone inside the container, in list order.
void doExtendedWallsForZone(Encounter& encounter, GameTrigger& container);
} // namespace LevelGen
