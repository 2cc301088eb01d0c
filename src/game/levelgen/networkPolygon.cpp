// Shapes the generator takes from outside: the outline where the arms of a road junction meet, and
// the buildings, rooms, doorways and quadrants a designer drew into an encounter by hand, read into
// the building maker's accumulated lists.

#include "console/console.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/angleGeometry.h"

#include <algorithm>

using LevelGen::floatArg;
using LevelGen::intArg;
using LevelGen::returnText;

namespace
{
// Builds a junction outline over several script calls and reads hand-drawn triggers into building
// and room records. The outline lives in one shared builder: networkPolyStart clears it,
// networkPolyAddEdge adds arms, networkPolyFinish computes the corners, and the getters then read
// them by vertex number or by arm id. Finishing sorts the arms by heading to find neighbours and
// then restores the id order the getters index by. The import is separate: it appends to the
// script encounter's level generation state, with records that refer to each other by list index.
struct NetworkPolyArm
{
   // Equal to the arm's index in the list, except while networkPolyFinish has the list sorted by
   // heading.
   S32 id = 0;
   Point2F end;
   // The offset from the centre line to either side, so a width of 20 makes an arm 40 across.
   F32 width = 0.0f;
   // The corner shared with the arm before this one by heading; vert2 is shared with the arm after
   // it.
   Point2F vert1;
   bool hasVert1 = false;
   Point2F vert2;
   bool hasVert2 = false;
   // Degrees from (0, -1) turning through (1, 0), so (1, 0) is 90 and (-1, 0) is 270. Set only
   // when there are two or more arms.
   F32 heading = 0.0f;
};

/// The one junction builder of the process.
struct NetworkPolygon
{
   // Also the limit on arms, since several arms give one vertex each.
   static constexpr S32 kMaxVertices = 16;
   Point2F centre;
   Point2F vertices[kMaxVertices];
   S32 vertexCount = 0;
   Vector<NetworkPolyArm> arms;
};

// Created on the first call and kept between script calls, so arms stay until the next
// networkPolyStart.
NetworkPolygon& builder()
{
   static NetworkPolygon polygon;
   return polygon;
}

void addVertex(NetworkPolygon& polygon, const Point2F& p)
{
   if (polygon.vertexCount < NetworkPolygon::kMaxVertices)
      polygon.vertices[polygon.vertexCount++] = p;
}

/// The outline vertex between arm a and the arm b after it by heading.
Point2F vertexBetween(const Point2F& centre, const NetworkPolyArm& a, const NetworkPolyArm& b)
{
   // The turn from a to b in the direction of rising heading, across 360 if needed: from 350 to 20
   // it is 360 - 350 + 20 = 30.
   const F32 gap = a.heading < b.heading ? b.heading - a.heading : 360.0f - a.heading + b.heading;
   // The side lines of nearly opposite arms are almost parallel and would cross far away or not at
   // all. The corner is put beside the centre instead: for headings 0 and 180 it lies toward 90,
   // at a's width.
   if (gap > 170.0f && gap < 190.0f)
      return centre + GameMath::headingToDirection(a.heading + gap / 2.0f) * a.width;
   // Both directions point from the arm's end to the centre. networkPolyAddEdge refuses ends
   // within 1 of the centre, so they are well defined.
   const Point2F ua = guardedUnit(centre - a.end);
   const Point2F ub = guardedUnit(centre - b.end);
   Point2F na = GameMath::perpendicularToward(ua, -ub);
   Point2F nb = GameMath::perpendicularToward(ub, -ua);
   // The perpendiculars point to the side where the other arm lies. When the turn from a to b is a
   // half circle or more, the space between them is on the other side, so both are flipped.
   if (gap >= 180.0f)
   {
      na = -na;
      nb = -nb;
   }
   // Each side line starts 100 outside the arm's end and runs 1000 toward and past the centre. A
   // crossing beyond that length is not found, and the centre is used.
   const Point2F startA = a.end + na * a.width - ua * 100.0f;
   const Point2F startB = b.end + nb * b.width - ub * 100.0f;
   F32 t = 0.0f;
   F32 u = 0.0f;
   if (!GameMath::segmentsCross2D(startA, startA + ua * 1000.0f, startB, startB + ub * 1000.0f, t, u))
      return centre;
   // t is a fraction of the 1000 long segment, so 0.3 means 300 from startA.
   return startA + ua * (1000.0f * t);
}

/// The arm with the id, or null after "<method>: too high a number".
NetworkPolyArm* armAt(const char* method, S32 id)
{
   Vector<NetworkPolyArm>& arms = builder().arms;
   if (id < 0 || U32(id) >= arms.size())
   {
      Con::errorPrintf("%s: too high a number", method);
      return nullptr;
   }
   // Points into the arms list, so it must not be kept across a call that adds or clears arms.
   return &arms[U32(id)];
}

// Six significant digits are written, so 12345.678 becomes 12345.7.
const char* pointText(const Point2F& p)
{
   return returnText("%g %g", double(p.x), double(p.y));
}
} // namespace

namespace LevelGen
{
void networkPolyFinish()
{
   NetworkPolygon& polygon = builder();
   Vector<NetworkPolyArm>& arms = polygon.arms;
   if (arms.empty())
      return;
   if (arms.size() > U32(NetworkPolygon::kMaxVertices))
   {
      Con::errorPrintf("networkPolyFinish: too many edges (%i)", S32(arms.size()));
      return;
   }
   // A lone arm has no neighbour to meet, so its end is cut square at the centre. With the centre
   // at (0, 0), the arm toward (1, 0) and a width of 20, the corners are (0, -20) and (0, 20).
   if (arms.size() == 1)
   {
      NetworkPolyArm& arm = arms[0];
      const Point2F d = guardedUnit(arm.end - polygon.centre);
      const Point2F s = Point2F(d.y, -d.x) * arm.width;
      arm.vert1 = polygon.centre + s;
      arm.vert2 = polygon.centre - s;
      arm.hasVert1 = arm.hasVert2 = true;
      addVertex(polygon, arm.vert1);
      addVertex(polygon, arm.vert2);
      return;
   }
   for (NetworkPolyArm& arm : arms)
   {
      Point2F up(0.0f, -1.0f);
      Point2F d = guardedUnit(arm.end - polygon.centre);
      const bool west = d.x < 0.0f;
      const F32 angle = GameMath::angleBetween2D(up, d);
      // The angle does not tell left from right, so directions with negative x are mirrored: 90
      // becomes 270.
      arm.heading = west ? 360.0f - angle : angle;
   }
   // Equal headings keep the order the arms were added in.
   std::stable_sort(arms.begin(), arms.end(),
                    [](const NetworkPolyArm& a, const NetworkPolyArm& b) { return a.heading < b.heading; });
   // The last arm pairs with the first, which closes the outline. Vertices are stored in heading
   // order, whatever the order the arms were added in.
   for (U32 k = 0; k < arms.size(); k++)
   {
      NetworkPolyArm& a = arms[k];
      NetworkPolyArm& b = arms[(k + 1) % arms.size()];
      const Point2F vertex = vertexBetween(polygon.centre, a, b);
      a.vert2 = vertex;
      a.hasVert2 = true;
      b.vert1 = vertex;
      b.hasVert1 = true;
      addVertex(polygon, vertex);
   }
   // armAt uses the id as an index, so the list must be back in id order before any getter runs.
   std::stable_sort(arms.begin(), arms.end(),
                    [](const NetworkPolyArm& a, const NetworkPolyArm& b) { return a.id < b.id; });
}

// The script encounter must have an encounter loaded. Records keep pointers to the encounter's own
// triggers, not copies.
void importAnyBakedRoomsAndBuildings(ScriptEncounter& script)
{
   Encounter& encounter = *script.getEncounter();
   ComplexRecurseState& state = complexRecurseStateOf(script);
   Vector<BuildingRecord>& buildings = levelGenStateOf(script).accumulatedBuildings;
   // Only buildings inside this trigger are read. When none is set, the first trigger of the
   // encounter is chosen and stays set afterwards.
   if (!state.confluxNodeTrigger)
   {
      if (encounter.triggers.empty())
         return;
      state.confluxNodeTrigger = encounter.triggers[0];
   }
   Vector<GameTrigger*> bakedBuildings;
   Vector<GameTrigger*> bakedRooms;
   Vector<GameTrigger*> doorways;
   encounter.findTriggersWithPrefix("mml_building", bakedBuildings);
   encounter.findTriggersWithPrefix("mml_room", bakedRooms);
   encounter.findTriggersWithPrefix("bin_doorway", doorways);

   auto addRoom = [&](GameTrigger* zone, S32 buildingIndex, bool quadrant)
   {
      ComplexRoomRecord record;
      record.zone = zone;
      // Taken before the push, so it is the position the record is about to get.
      record.index = S32(state.accumulatedRoomRecords.size());
      record.buildingIndex = buildingIndex;
      record.isQuadrant = quadrant;
      state.accumulatedRoomRecords.push_back(record);
      state.accumulatedRoomZones.push_back(zone);
      return record.index;
   };

   for (GameTrigger* buildingZone : bakedBuildings)
   {
      if (!state.confluxNodeTrigger->containsTrigger(*buildingZone))
         continue;
      BuildingRecord building;
      building.index = S32(buildings.size());
      building.zone = buildingZone;
      building.isBaked = true;
      // Rooms from here on belong to this building, which keeps the door search below from linking
      // rooms of other buildings.
      const U32 firstRoom = state.accumulatedRoomRecords.size();
      for (GameTrigger* roomZone : bakedRooms)
      {
         if (!buildingZone->containsTrigger(*roomZone))
            continue;
         const S32 index = addRoom(roomZone, building.index, false);
         state.complexRooms.push_back(state.accumulatedRoomRecords.last());
         // Rooms past the limit still get their records but are not listed in the building.
         if (building.roomCount < BuildingRecord::kMaxRooms)
            building.roomIds[building.roomCount++] = index;
      }
      for (const GameTrigger* doorway : doorways)
      {
         S32 linked[2] = {-1, -1};
         S32 found = 0;
         // Stops at the first two rooms the doorway overlaps. A doorway touching fewer, such as
         // one leading outside, links nothing.
         for (U32 r = firstRoom; r < state.accumulatedRoomRecords.size() && found < 2; r++)
            if (state.accumulatedRoomRecords[r].zone->overlapsTrigger(*doorway))
               linked[found++] = S32(r);
         if (found < 2)
            continue;
         ComplexRoomRecord& first = state.accumulatedRoomRecords[U32(linked[0])];
         ComplexRoomRecord& second = state.accumulatedRoomRecords[U32(linked[1])];
         // Two doorways between the same rooms give one neighbour entry, not two.
         auto link = [](ComplexRoomRecord& room, S32 other)
         {
            for (S32 k = 0; k < room.doorNeighbourCount; k++)
               if (room.doorNeighbours[k] == other)
                  return;
            room.addDoorNeighbour(other);
         };
         link(first, second.index);
         link(second, first.index);
      }
      // Added once its room list is filled. Nothing was added to the list since the index was
      // taken, so the index fits.
      buildings.push_back(building);
   }

   static const char* const quadrantNames[] = {"mml_quadrant1", "mml_quadrant2", "mml_quadrant3",
                                               "mml_quadrant4", "mml_ring2",     "mml_ring3"};
   for (const char* name : quadrantNames)
   {
      // Quadrants only fill up to four room records, counting those already there: with 2 rooms
      // read and the first two quadrants present, the third is not used.
      if (state.accumulatedRoomRecords.size() >= 4)
         break;
      GameTrigger* quadrant = encounter.findTrigger(name);
      if (!quadrant)
         continue;
      BuildingRecord building;
      building.index = S32(buildings.size());
      building.zone = quadrant;
      building.isBaked = true;
      // Each quadrant becomes a building with itself as its only room. It is not added to
      // complexRooms.
      building.roomIds[building.roomCount++] = addRoom(quadrant, building.index, true);
      buildings.push_back(building);
   }
}
} // namespace LevelGen

ConsoleFunction(networkPolyStart, void, 3, 3, "")
{
   NetworkPolygon& polygon = builder();
   polygon.arms.clear();
   for (Point2F& vertex : polygon.vertices)
      vertex = Point2F(0.0f, 0.0f);
   polygon.vertexCount = 0;
   polygon.centre = Point2F(floatArg(argv[1]), floatArg(argv[2]));
}

// Returns the arm's id for the later queries, or -1 when the end is too close to the centre to
// give a direction.
ConsoleFunction(networkPolyAddEdge, S32, 4, 4, "")
{
   NetworkPolygon& polygon = builder();
   const Point2F end(floatArg(argv[1]), floatArg(argv[2]));
   if ((end - polygon.centre).len() < 1.0f)
      return -1;
   NetworkPolyArm arm;
   arm.id = S32(polygon.arms.size());
   arm.end = end;
   arm.width = floatArg(argv[3]);
   polygon.arms.push_back(arm);
   return arm.id;
}

ConsoleFunction(networkPolyFinish, void, 1, 1, "")
{
   SimFloatEnvironmentScope floats;
   LevelGen::networkPolyFinish();
}

ConsoleFunction(networkPolyGetNVerts, S32, 1, 1, "")
{
   return builder().vertexCount;
}

// Valid numbers run from 0 to networkPolyGetNVerts minus one, in heading order when there are
// several arms.
ConsoleFunction(networkPolyGetVert, const char*, 2, 2, "")
{
   const S32 i = intArg(argv[1]);
   if (i < 0 || i >= builder().vertexCount)
   {
      Con::errorPrintf("networkPolyGetVert: too high a number");
      return "";
   }
   return pointText(builder().vertices[i]);
}

ConsoleFunction(networkPolyGetVert1ForEdgeId, const char*, 2, 2, "")
{
   const NetworkPolyArm* arm = armAt("networkPolyGetVert1ForEdgeId", intArg(argv[1]));
   return arm ? pointText(arm->vert1) : "";
}

ConsoleFunction(networkPolyGetVert2ForEdgeId, const char*, 2, 2, "")
{
   const NetworkPolyArm* arm = armAt("networkPolyGetVert2ForEdgeId", intArg(argv[1]));
   return arm ? pointText(arm->vert2) : "";
}

// False for an unknown id as well as for a corner not yet computed, so it tells whether the
// matching getter has a real answer.
ConsoleFunction(networkPolyHasVert1ForEdgeId, bool, 2, 2, "")
{
   const NetworkPolyArm* arm = armAt("networkPolyHasVert1ForEdgeId", intArg(argv[1]));
   return arm && arm->hasVert1;
}

ConsoleFunction(networkPolyHasVert2ForEdgeId, bool, 2, 2, "")
{
   const NetworkPolyArm* arm = armAt("networkPolyHasVert2ForEdgeId", intArg(argv[1]));
   return arm && arm->hasVert2;
}

ConsoleMethod(ScriptEncounter, importAnyBakedRoomsAndBuildings, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   // The import uses the encounter without a test of its own, so it runs only when one is loaded.
   if (LevelGen::loadedEncounter(*object))
      LevelGen::importAnyBakedRoomsAndBuildings(*object);
}
