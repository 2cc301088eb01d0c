#pragma once

// The script object through which scripts create, load, edit, generate and save encounters. It
// holds its encounter by strong reference: replacing the encounter releases the previous one, and
// an encounter handed to the match manager stays alive as long as either holds it.

#include "console/simObject.h"
#include "core/util/refBase.h"
#include "game/ai/pather.h"
#include "game/encounter/contentPaste.h"

class Encounter;
class GamePlayer;
class Plan;
class GameTrigger;
class TurnState;
struct LevelGenState;
struct UnitEntry;

class ScriptEncounter : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(ScriptEncounter);

   static const S32 kMaxBuildings = 32;
   static const S32 kMaxRooms = 128;
   static const S32 kMaxPatrolRoutes = 1024;

   ScriptEncounter();
   ~ScriptEncounter() override;
   static void initPersistFields();

   Encounter* getEncounter() const;
   /// Makes the encounter current (a reference is taken, the previous one released).
   void setEncounter(Encounter* encounter);
   /// Makes a new empty encounter current.
   void newEncounter();
   /// The entry-point zones: the encounter's triggers whose names begin with "ep", in order.
   void rebuildEntryPointZones();
   /// Creates units of the named datablocks (team 1's first) beside the walls; true when every name
   /// got a spot.
   bool spawnUnitsWallWise(F32 minDist, const Vector<StringTableEntry>& names, S32 team1Count,
                           GameTrigger* zone1, GameTrigger* zone2);
   /// Moves the given units (in the order of their datablock names) to new spots beside the walls
   /// of their teams' zones, topping up a shortage with points inside the zones.
   bool redeployUnitsWallWise(F32 minDist, const Vector<StringTableEntry>& names, S32 team1Count,
                              const Vector<GameTrigger*>& zones1, const Vector<GameTrigger*>& zones2,
                              bool mindLOS, const Vector<UnitEntry*>& entries1,
                              const Vector<UnitEntry*>& entries2);

   /// Gives each mission-start civilian side unit of the encounter a plan named "panic": the way
   /// from where it stands to a point of an exit zone of side 0 or 30, ending in an exit order.
   void createCivPanicPlans();
   /// Asks the pather for a route and appends its points after the first to the plan as
   /// waypoints; "planNavigateTo: could not find a route to there" when there is none.
   bool navigatePlanTo(GamePlayer* unit, Plan* plan, const Point2F& from, const Point2F& to);

   /// Whether a unit may stand at the point: its 20 by 20 square inside the game zone (passes, after
   /// a message, without one), the point inside "overallCombined" when that exists, the square clear
   /// of walls, placed objects and (when asked) units, outside every "noSpawn" zone and, with the
   /// sight test, seen by no deployed unit of another team (team 3 aside).
   bool isPointValidForUnit(const Point2F& point, bool sightTest, S32 team, bool unitTest);
   /// The first valid of eight points 25 around p, else p + (2, 2).
   Point2F findFreeSpotNear(const Point2F& p);
   /// Adds the segment to the first endpoint node within 2 units of the point, or opens a node
   /// there (without the segment); answers the node's id.
   S32 registerEndpointNode(const Point2F& point, S32 segmentId);
   /// Moves the zone with the walls, objects, units and zones inside it.
   void moveTriggerAndContents(GameTrigger* zone, const Point2F& offset);

   /// The level generator's state, made by the generator on first use and freed through the
   /// deleter it registers.
   LevelGenState* levelGenState = nullptr;
   static void (*levelGenStateDeleter)(LevelGenState*);

   /// What the content pastes given this object as their generator recorded.
   ContentPasteRecords pasteRecords;

   bool disableGeneratedFogZones = false;
   bool useMaxExteriorDoors = true;
   U8 notHandedOver = 1;
   Vector<GameTrigger*> entryPointZones;
   Pather pather;
   /// The state the pather tests against, made by preGenStage for this encounter.
   StrongRefPtr<TurnState> patherState;

   S32 nScriptBuildings = 0;
   StringTableEntry scriptBuildingZone[kMaxBuildings] = {};
   S32 nScriptBuildingRooms[kMaxBuildings] = {};
   S32 nScriptRooms = 0;
   StringTableEntry scriptRoomZone[kMaxRooms] = {};
   S32 scriptRoomBuildingId[kMaxRooms] = {};
   S32 nPatrolRoutes = 0;
   StringTableEntry patrolRouteName[kMaxPatrolRoutes] = {};

private:
   StrongRefPtr<Encounter> mEncounter;
};

ENGINE_EXPORT_FULL_DOCS(ScriptEncounter);
