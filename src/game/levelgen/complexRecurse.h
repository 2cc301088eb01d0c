#pragma once

// The building maker's records: one per room-like area, cut-in, wall edge and opening, and the
// lists a ScriptEncounter keeps from one building to the next. Zone pointers belong to the
// encounter; a zone's deletion clears it from every list here (see complexRecurse.cpp).

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class GameTrigger;
class LevelGenSettings;
class ScriptEncounter;
struct CutInRecord;

/// One room, removed room, cut-in or foyer of the building being made.
struct ComplexRoomRecord
{
   static constexpr S32 kMaxEdges = 32;
   static constexpr S32 kMaxDoorNeighbours = 8;
   static constexpr S32 kMaxMiniPoints = 4;
   GameTrigger* zone = nullptr;
   S32 index = 0;
   S32 edgeIds[kMaxEdges] = {};
   S32 edgeCount = 0;
   S32 doorNeighbours[kMaxDoorNeighbours] = {};
   S32 doorNeighbourCount = 0;
   bool inBuilding = false;
   bool walked = false;
   bool isFoyer = false;
   bool isCutIn = false;
   bool cutInEnclosed = false;
   bool skipRoomElements = false;
   bool isQuadrant = false;
   bool spare = false;
   F32 longestEdge = 0.0f;
   S32 buildingIndex = -1;
   bool solid = false;
   bool closed = false;
   Point2F miniPoints[kMaxMiniPoints];
   S32 miniPointCount = 0;

   /// Records the edge unless the table is full.
   void addEdge(S32 edgeId);
   /// Records the neighbour unless the table is full.
   void addDoorNeighbour(S32 recordIndex);
};

struct CutInRecord
{
   static constexpr S32 kMaxEdges = 32;
   GameTrigger* zone = nullptr;
   S32 index = -1;
   S32 edgeIds[kMaxEdges] = {};
   S32 edgeCount = 0;
   bool enclosed = false;
   bool flag = false;
};

/// The kind of the two areas an edge separates; it picks the settings group of the edge.
enum WallEdgeType : S32
{
   WallEdgeInternal = 0,
   WallEdgeFoyer = 1,
   WallEdgeBorder = 2,
   WallEdgeExternal = 3,
   WallEdgeFoyerBorder = 4,
   WallEdgeFoyerExternal = 5,
   WallEdgeFoyerFoyer = 6,
   WallEdgeRoomCutIn = 7,
   WallEdgeCutInBorder = 8,
   WallEdgeCutInExternal = 9,
   WallEdgeCutInFoyer = 10,
   WallEdgeCutInCutIn = 11,
   WallEdgeRoomInternalCutIn = 12,
   WallEdgeInternalCutInFoyer = 13,
};

enum OpeningKind : S32
{
   OpeningUndecided = 0,
   OpeningWall = 1,
   OpeningDoor = 2,
   OpeningWindow = 3,
   OpeningNone = 4,
   OpeningThickWall = 5,
};

/// One distinct stretch of wall of the building.
struct WallEdgeRecord
{
   S32 id = 0;
   S32 roomIndex = -1;
   Point2F a;
   Point2F b;
   S32 nodeA = -1;
   S32 nodeB = -1;
   Point2F mid;
   Point2F probe1;
   Point2F probe2;
   bool facesOwnLot = false;
   Point2F normal1;
   Point2F normal2;
   S32 side = 0;
   bool facesRoad = false;
   F32 length = 0.0f;
   Point2F dir;
   S32 room1 = -1;
   S32 room2 = -1;
   S32 type = WallEdgeInternal;
   S32 opening = OpeningUndecided;
   bool tooShort = false;
   bool drawDisabled = false;
   F32 rnd = -1.0f;
   bool flag = false;
   CutInRecord* cutIn = nullptr;

   /// The edge over the two points, with a the end of smaller x (of smaller y when the x differ by
   /// less than 1), and its midpoint, probes, normals, length and direction.
   static WallEdgeRecord between(const Point2F& p, const Point2F& q);
   /// Sets the ends as given and works out the midpoint, probes, normals, length and direction.
   void setEnds(const Point2F& from, const Point2F& to);
};

/// One door or window made.
struct OpeningRecord
{
   Point2F probe;
   Point2F normal;
   S32 room = -1;
   bool internal = false;
   bool flag = false;
   S32 edgeType = 0;
};

/// The lists of the building maker, kept in the level generator's state of a ScriptEncounter.
struct ComplexRecurseState
{
   Vector<GameTrigger*> complexRecurseZones;
   Point2F complexRecurseOrigin;
   Vector<GameTrigger*> noRecurseZones;
   Vector<GameTrigger*> recurseRoomZones;
   Vector<GameTrigger*> otherLotZones;
   Vector<GameTrigger*> cutInZones;
   Vector<ComplexRoomRecord> roomRecords;
   Vector<WallEdgeRecord> wallEdges;
   Vector<CutInRecord> cutIns;
   Vector<OpeningRecord> windowRecords;
   Vector<OpeningRecord> doorRecords;
   S32 complexRecurseCount = 0;
   GameTrigger* confluxNodeTrigger = nullptr;
   LevelGenSettings* accumulatedSettings = nullptr;
   Vector<ComplexRoomRecord> accumulatedRoomRecords;
   Vector<GameTrigger*> accumulatedOtherLotZones;
   Vector<GameTrigger*> accumulatedRoomZones;
   Vector<GameTrigger*> accumulatedCutInZones;
   Vector<CutInRecord> accumulatedCutIns;
   Vector<OpeningRecord> accumulatedWindows;
   Vector<OpeningRecord> accumulatedDoors;
   Vector<ComplexRoomRecord> complexRooms;
   /// The rooms a script hands out one by one; a copy of complexRooms.
   Vector<ComplexRoomRecord> workingRooms;

   /// Empties the lists of the current building (not the accumulated ones).
   void clearBuilding();
   /// Empties every list, accumulated ones too: the state of another encounter.
   void clearAll();
   /// Drops every reference to the zone: list entries go, record fields become null.
   void forgetZone(const GameTrigger* zone);
};

namespace LevelGen
{
/// 3 in an accumulated other-lot zone, else 0 in an accumulated room zone, else 1 inside the
/// zone, else 2.
S32 classifyPointRegion(ScriptEncounter& script, const Point2F& point, const GameTrigger* zone);
/// Whether a drawn wall edge other than the given one passes strictly closer than the distance.
bool pointNearOtherWallEdge(ScriptEncounter& script, const Point2F& point, const WallEdgeRecord* edge,
                            F32 distance);
/// The building maker's lists of the script encounter, emptied when it now wraps another encounter.
ComplexRecurseState& complexRecurseStateOf(ScriptEncounter& script);
} // namespace LevelGen
