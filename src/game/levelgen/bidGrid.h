#pragma once

// Bid zones over the open-ground grid of an encounter.

#include "platform/types.h"

class Encounter;
class GameTrigger;

namespace LevelGen
{
/// Appends a zone named "bidzone_" for each grid cell more than 2 wide and high; earlier bid zones
/// stay.
void generateBidGrid(Encounter& encounter, F32 cellSize);
/// Clears every bid zone's chosen flag and sets it on the one whose rectangle centre lies farthest
/// from the nearest "move2" zone's (the first of equals; 1000000 for all without one). Answers it.
GameTrigger* bidOnFarthestArea(Encounter& encounter);
} // namespace LevelGen
