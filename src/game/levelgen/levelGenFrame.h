#pragma once

// The frame every level-generation step shares: fixed-size contour records, the endpoint nodes and
// pending vertices a ScriptEncounter keeps while it builds, segment alignment, and the way steps read
// their text arguments and find zones.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/encounter/gameTrigger.h"
#include "game/levelgen/complexRecurse.h"
#include "math/mPoint2.h"
#include "math/mRandom.h"
#include "math/mRect.h"
#include "platform/types.h"

class Encounter;
class GameTrigger;
class Plan;
class PolygonBuilder;
class PolygonSet;
class ScriptEncounter;
struct UnitEntry;

/// One contour of a polygon set in a record of fixed size: at most C points, thinned when longer.
template<S32 C> struct FixedContourPolygon
{
   static constexpr S32 kCapacity = C;
   Point2F points[C];
   S32 count = 0;
   U8 isHole = 0;
};
typedef FixedContourPolygon<128> ContourPolygon;
typedef FixedContourPolygon<512> LargeContourPolygon;

/// The contour's points as a list.
inline Vector<Point2F> contourPointList(const ContourPolygon& contour)
{
   Vector<Point2F> points;
   for (S32 i = 0; i < contour.count; i++)
      points.push_back(contour.points[i]);
   return points;
}

/// The four corners as a point list, in the order given.
inline Vector<Point2F> quadPoints(const Point2F& a, const Point2F& b, const Point2F& c, const Point2F& d)
{
   Vector<Point2F> points;
   points.push_back(a);
   points.push_back(b);
   points.push_back(c);
   points.push_back(d);
   return points;
}

inline Point2F rectCentre(const RectF& r)
{
   return Point2F(r.point.x + r.extent.x * 0.5f, r.point.y + r.extent.y * 0.5f);
}

/// Random order from the engine's generator: each pick moves a remaining element to the end.
template<class T> void shuffleFromGlobal(Vector<T>& list)
{
   Vector<T> left = list;
   list.clear();
   while (!left.empty())
   {
      const U32 index = U32(randomIntBetween(0, S32(left.size()) - 1));
      list.push_back(left[index]);
      left.erase(index);
   }
}

/// Appends one record for each usable contour: contours of C to 2C points keep every second point,
/// shorter ones every point; empty ones and those above 2C are skipped.
void getContourPolygons(const PolygonSet& set, Vector<ContourPolygon>& out);
void getLargeContourPolygons(const PolygonSet& set, Vector<LargeContourPolygon>& out);

/// Half the sum of (x(i) + x(i-1)) (y(i-1) - y(i)) over the closed list; 0 when empty.
F32 polygonSignedArea(const Vector<Point2F>& points);

/// Whether segment c-d runs along segment a-b (ends within 3 units count as one). With 'swapped'
/// given, c and d come back exchanged when they ran the other way.
bool segmentsAligned(const Point2F& a, const Point2F& b, Point2F& c, Point2F& d, bool* swapped,
                     F32 minAlignment, F32* alignment);

/// Where wall strips of the building generator meet.
struct EndpointNode
{
   static constexpr S32 kMaxSegments = 8;
   static constexpr S32 kMaxStripEnds = 8;
   S32 id = 0;
   S32 segmentIds[kMaxSegments] = {};
   S32 segmentCount = 0;
   Point2F position;
   /// Strip ends meeting here, side 0 for normal walls and side 1 for low ones: A->B and D->C run
   /// along the strip's two long sides towards the node, B and C being its corners at the node.
   S32 sideCount[2] = {0, 0};
   S32 sideStripIds[2][kMaxStripEnds] = {};
   Point2F sideA[2][kMaxStripEnds];
   Point2F sideB[2][kMaxStripEnds];
   Point2F sideC[2][kMaxStripEnds];
   Point2F sideD[2][kMaxStripEnds];

   /// Records a strip end on the side; one beyond the eighth is not recorded (and gets no joint).
   void addStripEnd(S32 side, S32 stripId, const Point2F& a, const Point2F& b, const Point2F& c,
                    const Point2F& d);
};

/// A group of connected rooms the building maker made or imported. The zones belong to the
/// encounter; a zone pointer is only read while the zone is still in the encounter's list.
struct BuildingRecord
{
   static constexpr S32 kMaxRooms = 64;
   S32 index = 0;
   S32 roomIds[kMaxRooms] = {};
   S32 roomCount = 0;
   GameTrigger* zone = nullptr;
   GameTrigger* shrunkZone = nullptr;
   bool isBaked = false;
   bool discarded = false;
   /// Every room added, also those beyond the table.
   S32 totalRooms = 0;
   /// The outlines gathered while rooms join; made on the first room, freed when the zones are made.
   PolygonBuilder* outlineBuilder = nullptr;
   PolygonBuilder* shrunkBuilder = nullptr;
};

/// A border edge starting at the key point is built as two pieces around the gap.
struct SplitUpBorderEntry
{
   Point2F key;
   Point2F gapStart;
   Point2F gapEnd;
};

/// One unit the spawn system is to place.
struct UnitToSpawn
{
   class GamePlayerData* datablock = nullptr;
   S32 team = 0;
   /// Keeps the least distance from, and out of sight of, the other teams.
   bool outOfSight = false;
   StringTableEntry text = nullptr;
   Point2F spawnPoint;
   /// The spawn point minus the centre of the wall or scenery it stands beside.
   Point2F wallOffset;
   bool spawned = false;
   S32 index = 0;
   /// When set, this entry is moved instead of a unit being made (valid during one spawn only).
   UnitEntry* existing = nullptr;
};

/// What a ScriptEncounter keeps between generator steps.
struct LevelGenState
{
   Vector<EndpointNode> endpointNodes;
   Vector<Point2F> pendingComplexVerts;
   Vector<TriggerEdge> longestTriggerEdges;
   /// The buildings of the last accumulating pass of the building maker.
   Vector<BuildingRecord> accumulatedBuildings;
   /// The building maker's lists.
   ComplexRecurseState complexRecurse;
   /// Split border edges the fitgen import records, read by the lot borders.
   Vector<SplitUpBorderEntry> splitUpBorderEntries;
   /// Where zones carried over from templates settled near or away from the mission entrances.
   Vector<Point2F> transformUsedPositions;
   /// The patrol routes, in the order they were added, each with its used flag.
   Vector<StrongRefPtr<Plan>> patrolRoutes;
   Vector<U8> patrolRouteUsed;
   /// The spawn system's lists; a deleted zone leaves them.
   Vector<UnitToSpawn> unitsToSpawn;
   Vector<GameTrigger*> spawnTriggers;
   Vector<GameTrigger*> avoidSpawnTriggers;
   /// The zones of the rooms the mission-element pass published; a deleted zone becomes null.
   GameTrigger* scriptRoomTriggers[128] = {};
};

/// The generator state of the script encounter, made on first use.
LevelGenState& levelGenStateOf(ScriptEncounter& script);

namespace LevelGen
{
/// strtof and base-10 strtol: text without a number reads as 0.
F32 floatArg(const char* text);
S32 intArg(const char* text);
/// "true" in any letter case, or a number other than 0.
bool flagArg(const char* text);
/// The zone of that exact name, or null after "<method>: couldn't find trigger: <name>" (also
/// when there is no encounter).
GameTrigger* findOrComplain(Encounter* encounter, const char* method, const char* name);
/// The ScriptEncounter of that name when it holds an encounter (a template level); null after
/// "<method>: couldn't find other enc: <name>".
ScriptEncounter* templateOrComplain(const char* method, const char* name);
/// The match manager's current encounter, or null after "<function>: no current encounter".
Encounter* currentEncounter(const char* function);
/// The script encounter's encounter, or null after "No encounter loaded".
Encounter* loadedEncounter(ScriptEncounter& script);
/// Spawn candidates along a closed outline: for each edge of 30 or more, one point 20 in from each
/// end, both 30 to 42 (one platform draw an edge) out on the outline's outer side.
void wallSpawnCandidates(const Vector<Point2F>& outline, Vector<Point2F>& out);
/// Whether a unit may stand at the point in the pather's turn state and game zone; the pather's
/// state is made first (as "preGenStage" makes it) when no path query has made one yet.
bool patherSpotFree(ScriptEncounter& script, const Point2F& point);
/// Registers the plan as a patrol route when every waypoint may hold a unit and fewer than 1024
/// routes are held; false when it was not added.
bool addPatrolRoute(ScriptEncounter& script, Plan* plan);
/// Walks the route back the way it came, with the same orders, and returns to its start.
void closePatrolLoop(Plan& plan);
/// Starts a looped route at the time edge the fraction of the way along it.
void startPatrolPartWay(Plan& plan, F32 fraction);
/// Appends a zone of the points under the name, reports it through "registerMMZone" (the name as its
/// group) and empties the points. Answers the zone, null when there is no encounter or the callback
/// took the zone, the encounter or the script object away.
GameTrigger* addMetaMissionZone(ScriptEncounter& script, Vector<Point2F>& points, const char* name);
/// As addMetaMissionZone under "<base>_<index>", reported with the base as its group.
GameTrigger* addIndexedMetaMissionZone(ScriptEncounter& script, Vector<Point2F>& points, const char* base,
                                       S32 index);
/// Cuts the zone into the meta-mission location zones (clear areas, sides, quadrants, rings, edge
/// strips, corners, outside zones, central zones).
void buildMetaMissionZones(ScriptEncounter& script, GameTrigger& zone);
/// Turns the accumulated buildings, rooms, doors and windows into mission elements and publishes
/// the buildings and rooms as script fields; nothing without a conflux zone.
void processForMissionElements(ScriptEncounter& script);
/// Formats into the console's return buffer, whole however long.
const char* returnText(const char* format, ...);
} // namespace LevelGen
