/*
 * Keeps the current encounter behind a script object, together with the data derived from it.
 * Replacements go through setEncounter, which lets go of the generator state, the entry-point
 * zones and the pather's pointers that belonged to the previous encounter. The zone list is empty
 * after that, so rebuildEntryPointZones has to run once the new triggers are in place.
 */
#include "game/encounter/scriptEncounter.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"

#include <strings.h>

IMPLEMENT_CONOBJECT(ScriptEncounter);
DefineSimCreateExport(ScriptEncounter);

ScriptEncounter::ScriptEncounter() = default;

// LevelGenState is only forward-declared here, so its delete has to happen behind this pointer,
// which all ScriptEncounter objects share.
void (*ScriptEncounter::levelGenStateDeleter)(LevelGenState*) = nullptr;

ScriptEncounter::~ScriptEncounter()
{
   if (levelGenState && levelGenStateDeleter)
      levelGenStateDeleter(levelGenState);
}

void ScriptEncounter::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ScriptEncounter);
   registerField("nScriptBuildings", TypeS32, Offset(nScriptBuildings, ScriptEncounter));
   // The element count must match the array's declared size; both use the same constant.
   registerFieldElements("scriptBuildingZone", TypeString, Offset(scriptBuildingZone, ScriptEncounter),
                         kMaxBuildings);
   registerFieldElements("nScriptBuildingRooms", TypeS32, Offset(nScriptBuildingRooms, ScriptEncounter),
                         kMaxBuildings);
   registerField("nScriptRooms", TypeS32, Offset(nScriptRooms, ScriptEncounter));
   registerFieldElements("scriptRoomZone", TypeString, Offset(scriptRoomZone, ScriptEncounter), kMaxRooms);
   registerFieldElements("scriptRoomBuildingId", TypeS32, Offset(scriptRoomBuildingId, ScriptEncounter),
                         kMaxRooms);
   registerField("nPatrolRoutes", TypeS32, Offset(nPatrolRoutes, ScriptEncounter));
   registerFieldElements("patrolRouteName", TypeString, Offset(patrolRouteName, ScriptEncounter),
                         kMaxPatrolRoutes);
   registerField("disableGeneratedFogZones", TypeBool, Offset(disableGeneratedFogZones, ScriptEncounter));
   registerField("useMaxExteriorDoors", TypeBool, Offset(useMaxExteriorDoors, ScriptEncounter));
   Parent::initPersistFields();
}

bool ScriptEncounter::navigatePlanTo(GamePlayer*, Plan* plan, const Point2F& from, const Point2F& to)
{
   Vector<Point2F> route;
   // A null plan is caught before the pather runs and ends in the same message as a missing route.
   if (!plan || !pather.findPath(from, to, route))
   {
      Con::errorPrintf("planNavigateTo: could not find a route to there");
      return false;
   }
   // Index 0 is skipped, so a route of four points adds three waypoints and a route of one point
   // adds none, yet still succeeds.
   for (U32 i = 1; i < route.size(); i++)
      plan->addWaypoint(route[i], 0.0f);
   return true;
}

Encounter* ScriptEncounter::getEncounter() const
{
   return mEncounter;
}

void ScriptEncounter::setEncounter(Encounter* encounter)
{
   // The generator's lists hold zones of the encounter being replaced.
   if (levelGenState && encounter != mEncounter.get() && levelGenStateDeleter)
   {
      levelGenStateDeleter(levelGenState);
      levelGenState = nullptr;
   }
   mEncounter = encounter;
   entryPointZones.clear();
   // The pather's state and zone belong to the encounter being replaced.
   patherState = nullptr;
   pather.turnState = nullptr;
   pather.gameZone = nullptr;
}

void ScriptEncounter::newEncounter()
{
   // The old encounter is still held while this one is allocated, so the two addresses differ and
   // setEncounter treats it as a replacement.
   setEncounter(new Encounter());
}

void ScriptEncounter::rebuildEntryPointZones()
{
   entryPointZones.clear();
   if (!mEncounter)
      return;
   // The prefix test ignores case: "EP1" and "epNorth" both match. Unnamed triggers are skipped.
   for (GameTrigger* trigger : mEncounter->triggers)
      if (trigger->name && strncasecmp(trigger->name, "ep", 2) == 0)
         entryPointZones.push_back(trigger);
}
