#pragma once

// Dealing both teams' units to the walls of the running level.

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "platform/types.h"

class GameTrigger;

/// One entry of the dealing schedule.
struct WallDeal
{
   S32 unit = 0;
   S32 team = 1;
};

namespace LevelGen
{
/// Team 1's units (the first k) and team 2's alternate while both have units, then the rest of
/// team 2 follows; each unit appears once.
Vector<WallDeal> wallDealSchedule(S32 unitCount, S32 k);
/// Gives each unit its own wall of the current turn and creates it beside one end of that wall,
/// clear of walls, inside the cached game zone, out of sight of the other team's units and (unless
/// the least distance is -1) at least that far from them. With zones, each team takes the walls of
/// its own zone ("not_" zones: the walls outside). False when not every unit was dealt; nothing
/// made, with an error line, for k outside 0 to the number of names or without a current turn.
bool dealUnitsToWalls(S32 leastDistance, const Vector<StringTableEntry>& names, S32 k, GameTrigger* zone1,
                      GameTrigger* zone2);
} // namespace LevelGen
