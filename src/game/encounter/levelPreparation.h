#pragma once

// Small helpers shared by the level-preparation commands (spawning, arrangement, zone sets, boxes,
// bidding, path queries): name prefixes, distances and the wall-wise placement of units.

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/types.h"

#include <string>

class Encounter;
class GameTrigger;
struct UnitEntry;

namespace LevelPrep
{
/// Whether the name begins with the prefix, letter case ignored; false for no name.
bool hasPrefix(StringTableEntry name, const char* prefix);
inline F32 distanceSquared(const Point2F& a, const Point2F& b)
{
   return (a - b).lenSquared();
}
/// The integer after the first "_" of a name (0 when there is none).
S32 numberAfterUnderscore(const char* name);
/// Command arguments: a leading base-10 integer, a leading float, and a boolean ("true" in any case
/// or any number other than 0).
S32 intArgument(const char* text);
F32 floatArgument(const char* text);
bool boolArgument(const char* text);
/// The blank-separated words of the text (empty words skipped); the texts live in the storage.
Vector<const char*> splitWords(const char* text, Vector<std::string>& storage);
/// Deletes the trigger at the index and takes it out of the encounter's list.
void deleteTriggerAt(Encounter& encounter, U32 index);
} // namespace LevelPrep

/// What a wall-wise placement is asked to do: spawn new units, or move existing ones.
struct WallWiseRequest
{
   bool redeploy = false;
   F32 minDist = -1.0f;
   /// Datablock names, team 1 first.
   Vector<StringTableEntry> names;
   S32 team1Count = 0;
   /// Spawning: the optional zones of the two teams.
   GameTrigger* zone1 = nullptr;
   GameTrigger* zone2 = nullptr;
   /// Redeployment: the zone lists of the two teams, the sight rule and the entries to move.
   Vector<GameTrigger*> zones1;
   Vector<GameTrigger*> zones2;
   bool mindLOS = false;
   Vector<UnitEntry*> entries1;
   Vector<UnitEntry*> entries2;
};

/// Tries at most this many points for each spot the redeployment tops up.
constexpr S32 kTopUpTriesPerSpot = 1000;

/// Runs a wall-wise placement on the encounter; true when every name was dealt a spot.
bool placeUnitsWallWise(Encounter* encounter, const WallWiseRequest& request);
/// The four spots beside the ends of a wall (on its long sides, 15 to 25 units out with a platform
/// draw each), shuffled with the global generator.
void wallSideCandidates(const RectF& wallRect, Vector<Point2F>& out);

/// Cuts bid cells along the edges of the "totalOutsideZone" zones (and shrunk copies of the rooms),
/// drops those near team 2's move zones or on solid rooms, and returns them (appended to the
/// encounter when asked).
Vector<GameTrigger*> createBidGrid(Encounter& encounter, F32 size, bool addToEncounter);
