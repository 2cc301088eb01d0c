// The building maker's entry points: initComplexRecurse moves the chosen zone to the origin and
// empties the per-building lists, complexRecurseCreateGeometry runs the stages that turn the
// subdivided zones into a building and moves it all back, and the records' small helpers.

#include "game/levelgen/complexRecurse.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/buildingAssembly.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/levelGenSettings.h"
#include "game/levelgen/lot.h"
#include "game/levelgen/roomLighting.h"
#include "game/match/simFloatEnvironment.h"
#include "math/mathUtils.h"

#include <cstring>
#include <strings.h>

using LevelGen::flagArg;
using LevelPrep::hasPrefix;

void ComplexRoomRecord::addEdge(S32 edgeId)
{
   if (edgeCount < kMaxEdges)
      edgeIds[edgeCount++] = edgeId;
}

void ComplexRoomRecord::addDoorNeighbour(S32 recordIndex)
{
   if (doorNeighbourCount < kMaxDoorNeighbours)
      doorNeighbours[doorNeighbourCount++] = recordIndex;
}

void WallEdgeRecord::setEnds(const Point2F& from, const Point2F& to)
{
   a = from;
   b = to;
   mid = (a + b) * 0.5f;
   const Point2F d = b - a;
   length = d.len();
   dir = d;
   dir.normalizeGuarded();
   const Point2F n(dir.y, -dir.x);
   probe1 = mid + n * 10.0f;
   probe2 = mid - n * 10.0f;
   normal1 = -n;
   normal2 = n;
}

WallEdgeRecord WallEdgeRecord::between(const Point2F& p, const Point2F& q)
{
   // The end of smaller x comes first; on nearly equal x the end of smaller y, and on equal y the
   // later point.
   bool pFirst;
   if (std::fabs(p.x - q.x) < 1.0f)
      pFirst = p.y < q.y;
   else
      pFirst = p.x < q.x;
   WallEdgeRecord edge;
   if (pFirst)
      edge.setEnds(p, q);
   else
      edge.setEnds(q, p);
   return edge;
}

namespace
{
void dropZone(Vector<GameTrigger*>& list, const GameTrigger* zone)
{
   for (U32 i = list.size(); i-- > 0;)
      if (list[i] == zone)
         list.erase(i);
}

void clearRecordZones(Vector<ComplexRoomRecord>& records, const GameTrigger* zone)
{
   for (ComplexRoomRecord& record : records)
      if (record.zone == zone)
         record.zone = nullptr;
}

void clearCutInZones(Vector<CutInRecord>& records, const GameTrigger* zone)
{
   for (CutInRecord& record : records)
      if (record.zone == zone)
         record.zone = nullptr;
}

bool isNoRecurseZone(const GameTrigger& zone)
{
   return hasPrefix(zone.name, "dontPasteHere") || hasPrefix(zone.name, "noRecurseHere") ||
          hasPrefix(zone.name, "noRecurseButAllowOutsideSubGenHere");
}

/// The centre of the zone's bounding rectangle, in the world frame the zone was taken from.
Point2F worldCentre(const GameTrigger& zone, const Point2F& origin)
{
   const RectF bounds = boundsOfPoints(zone.getWorldOutline());
   return bounds.point + bounds.extent * 0.5f + origin;
}

/// The zone of exactly that name, or null after "<method>: could not find trigger with name %s".
GameTrigger* namedZone(ScriptEncounter& script, const char* method, const char* name)
{
   Encounter* encounter = script.getEncounter();
   GameTrigger* zone = encounter ? encounter->findTrigger(name) : nullptr;
   if (!zone)
      Con::errorPrintf("%s: could not find trigger with name %s", method, name);
   return zone;
}
} // namespace

void ComplexRecurseState::clearBuilding()
{
   complexRecurseZones.clear();
   recurseRoomZones.clear();
   otherLotZones.clear();
   cutInZones.clear();
   roomRecords.clear();
   wallEdges.clear();
   cutIns.clear();
   windowRecords.clear();
   doorRecords.clear();
}

void ComplexRecurseState::clearAll()
{
   clearBuilding();
   noRecurseZones.clear();
   confluxNodeTrigger = nullptr;
   accumulatedSettings = nullptr;
   accumulatedRoomRecords.clear();
   accumulatedOtherLotZones.clear();
   accumulatedRoomZones.clear();
   accumulatedCutInZones.clear();
   accumulatedCutIns.clear();
   accumulatedWindows.clear();
   accumulatedDoors.clear();
   complexRooms.clear();
   workingRooms.clear();
}

void ComplexRecurseState::forgetZone(const GameTrigger* zone)
{
   dropZone(complexRecurseZones, zone);
   dropZone(noRecurseZones, zone);
   dropZone(recurseRoomZones, zone);
   dropZone(otherLotZones, zone);
   dropZone(cutInZones, zone);
   dropZone(accumulatedOtherLotZones, zone);
   dropZone(accumulatedRoomZones, zone);
   dropZone(accumulatedCutInZones, zone);
   clearRecordZones(roomRecords, zone);
   clearRecordZones(accumulatedRoomRecords, zone);
   clearRecordZones(complexRooms, zone);
   clearRecordZones(workingRooms, zone);
   clearCutInZones(cutIns, zone);
   clearCutInZones(accumulatedCutIns, zone);
   if (confluxNodeTrigger == zone)
      confluxNodeTrigger = nullptr;
}

namespace LevelGen
{
ComplexRecurseState& complexRecurseStateOf(ScriptEncounter& script)
{
   return levelGenStateOf(script).complexRecurse;
}

S32 classifyPointRegion(ScriptEncounter& script, const Point2F& point, const GameTrigger* zone)
{
   const ComplexRecurseState& state = complexRecurseStateOf(script);
   if (pointInAnyTrigger(point, state.accumulatedOtherLotZones))
      return 3;
   if (pointInAnyTrigger(point, state.accumulatedRoomZones))
      return 0;
   if (zone && zone->containsPoint(point))
      return 1;
   return 2;
}

bool pointNearOtherWallEdge(ScriptEncounter& script, const Point2F& point, const WallEdgeRecord* edge,
                            F32 distance)
{
   const ComplexRecurseState& state = complexRecurseStateOf(script);
   for (const WallEdgeRecord& other : state.wallEdges)
   {
      if (&other == edge || other.drawDisabled || other.opening == OpeningNone)
         continue;
      Point2F nearest;
      MathUtils::nearestPointOnSegment2D(&nearest, other.a, other.b, point);
      const Point2F d = nearest - point;
      if (d.x * d.x + d.y * d.y < distance * distance)
         return true;
   }
   return false;
}

void createRoomLocationTypeZones(ScriptEncounter& script, const GameTrigger&,
                                 const LevelGenSettings& settings)
{
   Vector<GeneratedRoomZone> rooms;
   for (const ComplexRoomRecord& record : complexRecurseStateOf(script).roomRecords)
   {
      if (!record.zone)
         continue;
      GeneratedRoomZone room;
      room.zone = record.zone;
      room.isFoyer = record.isFoyer;
      room.excludedA = record.isCutIn;
      room.excludedB = record.cutInEnclosed;
      room.excludedC = record.skipRoomElements;
      rooms.push_back(room);
   }
   script.getEncounter()->addRoomLocationZones(rooms, settings.smallRoomLocationType,
                                               settings.largeRoomLocationType);
}

void initComplexRecurse(ScriptEncounter& script, GameTrigger& zone)
{
   ComplexRecurseState& state = complexRecurseStateOf(script);
   state.clearBuilding();
   levelGenStateOf(script).endpointNodes.clear();
   state.complexRecurseCount++;

   state.noRecurseZones.clear();
   for (GameTrigger* other : script.getEncounter()->triggers)
      if (isNoRecurseZone(*other) && other->overlapsTrigger(zone))
         state.noRecurseZones.push_back(other);

   state.complexRecurseOrigin = zone.offset;
   zone.moveBy(-zone.offset);
   zone.snapToIntegers();
}

void complexRecurseCreateGeometry(ScriptEncounter& script, GameTrigger& zone, LevelGenSettings& settings,
                                  bool accumulateArg, Lot* lot, bool openToOwnLot, bool wallOwnLot)
{
   ComplexRecurseState& state = complexRecurseStateOf(script);
   Encounter& encounter = *script.getEncounter();
   const Point2F origin = state.complexRecurseOrigin;
   const Point2F centre = worldCentre(zone, origin);

   // Stage 1: whether this pass adds to the accumulated lists.
   bool accumulate = accumulateArg;
   if (!accumulate && state.confluxNodeTrigger)
      accumulate = state.confluxNodeTrigger->containsPoint(centre);

   // Stage 2: the context lists.
   BuildingPass pass(script, zone, settings, lot, openToOwnLot, wallOwnLot);
   pass.overallCombined = encounter.findTrigger("overallCombined");
   encounter.findTriggersWithPrefix("mpGenLot_", pass.mpGenLots);
   state.otherLotZones.clear();
   encounter.findTriggersWithPrefix("buildingLotZone_", state.otherLotZones);
   encounter.findTriggersWithPrefix("roadLotZone_active", pass.roads);
   encounter.findTriggersWithPrefix("combined_roadSideZone_", pass.roads);
   for (U32 i = 0; i < state.otherLotZones.size(); i++)
      if (state.otherLotZones[i]->containsPoint(centre))
      {
         pass.ownLot = state.otherLotZones[i];
         state.otherLotZones.erase(i);
         break;
      }

   pass.sortZones();
   pass.makeFoyers();
   pass.spreadRoadContact();
   pass.collectWallEdges();
   if (!pass.moveBack())
      return;
   pass.classifyEdges();
   pass.groupBuildings(accumulate);
   pass.drawOpenings();
   pass.drawWalls(accumulate);
   pass.foyerSubGenZones();
   if (!pass.backgroundSubGenZones())
      return;
   pass.interiorSubGenZones();
   LevelGen::createRoomLocationTypeZones(script, zone, settings);
   pass.roomZones();
   pass.floorTextures();

   // Stage 18: accumulation.
   if (accumulate)
   {
      if (accumulateArg)
         state.accumulatedSettings = &settings;
      // Room indexes of this pass (record indexes, door neighbours, the rooms of doors and windows)
      // become indexes into the accumulated room list; a callback that added rooms since the
      // buildings were kept moves their ids on too.
      const S32 base = S32(state.accumulatedRoomRecords.size());
      if (base != pass.accumulatedRoomBase)
         for (BuildingRecord& building : levelGenStateOf(script).accumulatedBuildings)
            for (S32 r = 0; r < building.roomCount; r++)
               building.roomIds[r] += base - pass.accumulatedRoomBase;
      auto shifted = [base](S32 room) { return room >= 0 ? room + base : room; };
      for (ComplexRoomRecord record : state.roomRecords)
      {
         record.index = shifted(record.index);
         for (S32 k = 0; k < record.doorNeighbourCount; k++)
            record.doorNeighbours[k] = shifted(record.doorNeighbours[k]);
         state.accumulatedRoomRecords.push_back(record);
      }
      for (const CutInRecord& record : state.cutIns)
         state.accumulatedCutIns.push_back(record);
      for (GameTrigger* lotZone : state.otherLotZones)
         state.accumulatedOtherLotZones.push_back(lotZone);
      for (GameTrigger* room : state.recurseRoomZones)
         state.accumulatedRoomZones.push_back(room);
      for (GameTrigger* cutIn : state.cutInZones)
         state.accumulatedCutInZones.push_back(cutIn);
      for (OpeningRecord window : state.windowRecords)
      {
         window.room = shifted(window.room);
         state.accumulatedWindows.push_back(window);
      }
      for (OpeningRecord door : state.doorRecords)
      {
         door.room = shifted(door.room);
         state.accumulatedDoors.push_back(door);
      }
   }

   // Stage 19: room lights.
   LevelGen::lightGeneratedRooms(script, settings, zone);
}
} // namespace LevelGen

ConsoleMethod(ScriptEncounter, initComplexRecurse, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   if (GameTrigger* zone = namedZone(*object, "initComplexRecurse", argv[2]))
      LevelGen::initComplexRecurse(*object, *zone);
}

ConsoleMethod(ScriptEncounter, complexRecurseCreateGeometry, void, 8, 8, "")
{
   SimFloatEnvironmentScope floats;
   GameTrigger* zone = namedZone(*object, "complexRecurseCreateGeometry", argv[2]);
   if (!zone)
      return;
   LevelGenSettings* settings = Sim::lookupObjectOf<LevelGenSettings>(argv[3]);
   if (!settings)
   {
      Con::errorPrintf("complexRecurseCreateGeometry: could not find setOb with name");
      return;
   }
   Lot* lot = Sim::lookupObjectOf<Lot>(argv[5]);
   LevelGen::complexRecurseCreateGeometry(*object, *zone, *settings, flagArg(argv[4]), lot, flagArg(argv[6]),
                                          flagArg(argv[7]));
}

ConsoleMethod(ScriptEncounter, finishedComplexRecurseTriggerGenStage, void, 3, 3, "")
{
   namedZone(*object, "finishedComplexRecurseTriggerGenStage", argv[2]);
}
