#pragma once

// Copying a zone's content from one encounter into another: the level generator fills a target
// zone with the buildings of a source level's "select" zones this way.

#include "math/mPoint2.h"

class Encounter;
class GameTrigger;

/// Copies into the target the source's walls and placed objects that overlap the zone (what erasing
/// the zone would remove) and the lights standing in it, each moved by the shift. Copied objects
/// get fresh ids in the target; units stay where they are, as do the source's contents.
void copyEncounterContentInZone(Encounter& target, const Encounter& source, const GameTrigger& zone,
                                const Point2F& shift);
