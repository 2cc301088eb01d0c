// Zones and walls a script builds vertex by vertex, and the working list of generated rooms that a
// script hands out one at a time: next, largest, largest inside, furthest from the outside, a random
// far one, or the one under a point.

#include "console/console.h"
#include "console/sim.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/lot.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "platform/platform.h"

using LevelGen::flagArg;
using LevelGen::floatArg;
using LevelGen::intArg;

namespace
{
/// The one pending outline of the function forms.
Vector<Point2F>& globalComplexVerts()
{
   static Vector<Point2F> points;
   return points;
}

/// Makes the outline counter-clockwise; true when it had to be reversed.
bool makeCounterClockwise(Vector<Point2F>& points)
{
   if (isPositiveWinding(points))
      return false;
   reversePoints(points);
   return true;
}

Vector<ComplexRoomRecord>& workingRoomsOf(ScriptEncounter& script)
{
   return LevelGen::complexRecurseStateOf(script).workingRooms;
}

Point2F roomCentre(const GameTrigger& zone)
{
   const Point2F mean = averagePoint2D(zone.outline);
   return Point2F(zone.offset.x + zone.scale.x * mean.x, zone.offset.y + zone.scale.y * mean.y);
}

F32 roomSize(const GameTrigger& zone)
{
   return zone.rect.extent.x * zone.rect.extent.y;
}

/// Removes entry i and answers its zone's name.
const char* takeRoom(Vector<ComplexRoomRecord>& rooms, U32 i)
{
   const char* name = rooms[i].zone ? rooms[i].zone->name : "";
   rooms.erase(i);
   return name ? name : "";
}

bool noRoomsLeft(Vector<ComplexRoomRecord>& rooms, const char* line)
{
   if (!rooms.empty())
      return false;
   Con::errorPrintf("%s", line);
   return true;
}

const char* const kNoneLeft = "getLargestComplexRoomAndRemove: asking for a room when there are none left";

/// Distance of each room's centre to the nearest midpoint of an outside edge of the conflux zone;
/// false after an error line when there is no conflux zone.
bool distancesFromOutside(ScriptEncounter& script, const char* method, Vector<F32>& out)
{
   const ComplexRecurseState& state = LevelGen::complexRecurseStateOf(script);
   if (!state.confluxNodeTrigger)
   {
      Con::errorPrintf("%s: no conflux node trigger set", method);
      return false;
   }
   Vector<TriggerEdge> edges;
   state.confluxNodeTrigger->edgesClearOfOtherLots(edges, *script.getEncounter());
   for (const ComplexRoomRecord& room : state.workingRooms)
   {
      F32 best = 100000.0f;
      if (room.zone)
      {
         const Point2F centre = roomCentre(*room.zone);
         for (const TriggerEdge& edge : edges)
            best = std::min(best, (centre - (edge.start + edge.end) * 0.5f).len());
      }
      out.push_back(best);
   }
   return true;
}

void finishComplexTrigger(Encounter& encounter, const char* name, Vector<Point2F> points, Lot* lot)
{
   if (makeCounterClockwise(points) && lot)
      lot->outlineReversed = true;
   GameTrigger* zone = new GameTrigger(name, points);
   // Turn 0 and the negative time mark a zone of the level, not one added during play.
   zone->team = 0;
   zone->creationTag = -11.1f;
   encounter.pushTrigger(zone);
}
} // namespace

ConsoleMethod(ScriptEncounter, startAddComplexTrigger, void, 2, 2, "")
{
   levelGenStateOf(*object).pendingComplexVerts.clear();
}

ConsoleMethod(ScriptEncounter, finishAddComplexTrigger, void, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   if (Encounter* encounter = LevelGen::loadedEncounter(*object))
      finishComplexTrigger(*encounter, argv[2], levelGenStateOf(*object).pendingComplexVerts,
                           Sim::lookupObjectOf<Lot>(argv[3]));
}

ConsoleMethod(ScriptEncounter, finishAddComplexTriggerAsWall, void, 6, 6, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return;
   Vector<Point2F> points = levelGenStateOf(*object).pendingComplexVerts;
   makeCounterClockwise(points);
   WallBase* wall = new WallBase(flagArg(argv[2]), U8(intArg(argv[5])));
   wall->clipExcluded = flagArg(argv[3]);
   wall->setOutline(points);
   encounter->terrain->walls.push_back(wall);
}

ConsoleFunction(startAddComplexTrigger, void, 1, 1, "")
{
   globalComplexVerts().clear();
}

ConsoleFunction(complexTriggerAddVert, void, 3, 3, "")
{
   globalComplexVerts().push_back(Point2F(floatArg(argv[1]), floatArg(argv[2])));
}

ConsoleFunction(finishAddComplexTrigger, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   if (Encounter* encounter = LevelGen::currentEncounter("finishAddComplexTrigger"))
      finishComplexTrigger(*encounter, argv[1], globalComplexVerts(), nullptr);
}

ConsoleMethod(ScriptEncounter, setupWorkingRoomsList, void, 2, 2, "")
{
   ComplexRecurseState& state = LevelGen::complexRecurseStateOf(*object);
   state.workingRooms = state.complexRooms;
}

ConsoleMethod(ScriptEncounter, getNRooms, S32, 2, 2, "")
{
   return S32(workingRoomsOf(*object).size());
}

ConsoleMethod(ScriptEncounter, getNextRoomAndRemove, const char*, 2, 2, "")
{
   Vector<ComplexRoomRecord>& rooms = workingRoomsOf(*object);
   if (noRoomsLeft(rooms, kNoneLeft))
      return "";
   return LevelGen::returnText("%s", takeRoom(rooms, 0));
}

namespace
{
/// The largest room (earliest on ties), among those that may be taken; -1 for none.
S32 largestRoom(const ComplexRecurseState& state, bool notOnEdge)
{
   S32 best = -1;
   F32 bestSize = 0.0f;
   for (U32 i = 0; i < state.workingRooms.size(); i++)
   {
      const ComplexRoomRecord& room = state.workingRooms[i];
      if (!room.zone)
         continue;
      bool onEdge = false;
      for (S32 e = 0; notOnEdge && e < room.edgeCount; e++)
      {
         const S32 id = room.edgeIds[e];
         if (id < 0 || U32(id) >= state.wallEdges.size())
            continue;
         const S32 type = state.wallEdges[U32(id)].type;
         onEdge = onEdge || type == WallEdgeExternal || type == WallEdgeRoomCutIn;
      }
      if (onEdge)
         continue;
      const F32 size = roomSize(*room.zone);
      if (best < 0 || size > bestSize)
      {
         best = S32(i);
         bestSize = size;
      }
   }
   return best;
}
} // namespace

ConsoleMethod(ScriptEncounter, getLargestRoomAndRemove, const char*, 2, 2, "")
{
   ComplexRecurseState& state = LevelGen::complexRecurseStateOf(*object);
   if (noRoomsLeft(state.workingRooms, kNoneLeft))
      return "";
   const S32 best = largestRoom(state, false);
   return best < 0 ? "" : LevelGen::returnText("%s", takeRoom(state.workingRooms, U32(best)));
}

ConsoleMethod(ScriptEncounter, getLargestRoomNotOnEdgeAndRemove, const char*, 2, 2, "")
{
   ComplexRecurseState& state = LevelGen::complexRecurseStateOf(*object);
   if (noRoomsLeft(state.workingRooms, kNoneLeft))
      return "";
   const S32 best = largestRoom(state, true);
   return best < 0 ? "" : LevelGen::returnText("%s", takeRoom(state.workingRooms, U32(best)));
}

ConsoleMethod(ScriptEncounter, getFurthestRoomFromExternalAndRemove, const char*, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   Vector<ComplexRoomRecord>& rooms = workingRoomsOf(*object);
   if (noRoomsLeft(rooms, "getFurthestRoomFromExternalAndRemove: asking for a room when there are none left"))
      return "";
   Vector<F32> distances;
   if (!distancesFromOutside(*object, "getFurthestRoomFromExternalAndRemove", distances))
      return "";
   U32 best = 0;
   for (U32 i = 1; i < distances.size(); i++)
      if (distances[i] > distances[best])
         best = i;
   return LevelGen::returnText("%s", takeRoom(rooms, best));
}

ConsoleMethod(ScriptEncounter, getRoomXFarFromExternalAndRemove, const char*, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   Vector<ComplexRoomRecord>& rooms = workingRoomsOf(*object);
   if (noRoomsLeft(rooms, "getRoomXFarFromExternalAndRemove: asking for a room when there are none left"))
      return "";
   Vector<F32> distances;
   if (!distancesFromOutside(*object, "getRoomXFarFromExternalAndRemove", distances))
      return "";
   U32 farthest = 0;
   F32 nearest = distances[0];
   for (U32 i = 0; i < distances.size(); i++)
   {
      if (distances[i] > distances[farthest])
         farthest = i;
      nearest = std::min(nearest, distances[i]);
   }
   const F32 threshold = (distances[farthest] - nearest) * floatArg(argv[2]) + nearest;
   Vector<U32> candidates;
   for (U32 i = 0; i < distances.size(); i++)
      if (distances[i] > threshold)
         candidates.push_back(i);
   if (candidates.empty())
      candidates.push_back(farthest);
   // Drawn even from a single candidate, so the platform generator moves on alike in every case.
   const S32 pick = Platform::randomIntBetween(0, S32(candidates.size()) - 1);
   return LevelGen::returnText("%s", takeRoom(rooms, candidates[U32(pick)]));
}

ConsoleMethod(ScriptEncounter, getWorkingRoomContainingPoint, const char*, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Vector<ComplexRoomRecord>& rooms = workingRoomsOf(*object);
   if (noRoomsLeft(rooms, kNoneLeft))
      return "";
   const Point2F point(floatArg(argv[2]), floatArg(argv[3]));
   for (const ComplexRoomRecord& room : rooms)
      if (room.zone && room.zone->containsPoint(point))
         return LevelGen::returnText("%s", room.zone->name);
   return "";
}

ConsoleMethod(ScriptEncounter, removeAllRoomsOutsideOfTrigger, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   GameTrigger* zone = encounter ? encounter->findTrigger(argv[2]) : nullptr;
   if (!zone)
   {
      Con::errorPrintf("Couldn't find trigger with name: %s", argv[2]);
      return;
   }
   Vector<ComplexRoomRecord>& rooms = workingRoomsOf(*object);
   for (U32 i = rooms.size(); i-- > 0;)
      if (!rooms[i].zone || !zone->containsPoint(roomCentre(*rooms[i].zone)))
         rooms.erase(i);
}

ConsoleMethod(ScriptEncounter, makeFoyerZone, void, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter || !encounter->findTrigger(argv[2]))
      Con::errorPrintf("makeFoyerZone: could not find trigger with name %s", argv[2]);
}
