#pragma once

// The stages of the building maker between the subdivided zones and the drawn walls: sorting the
// zones into rooms and cut-ins, foyer space, the shared wall-edge list, its classification and
// opening draws, and the grouping of rooms into buildings with their zones.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/levelgen/levelGenFrame.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class Encounter;
class GameTrigger;
class LevelGenSettings;
class Lot;
class ScriptEncounter;
class WallBase;
struct ComplexRecurseState;
struct ComplexRoomRecord;
struct WallEdgeRecord;

namespace LevelGen
{
void initComplexRecurse(ScriptEncounter& script, GameTrigger& zone);
void complexRecurseCreateGeometry(ScriptEncounter& script, GameTrigger& zone, LevelGenSettings& settings,
                                  bool accumulate, Lot* lot, bool openToOwnLot, bool wallOwnLot);

/// Walls with openings along the zone's walled edges, and the zones of each opening.
void buildLotBorders(ScriptEncounter& script, GameTrigger& zone, const char* wallType, F32 spacingA,
                     F32 spacingB, F32 openingLength, const Lot* lot, S32 maxOpenings);
/// Breach points every 250 units along the zone's edges that face open ground.
void buildNoBorders(ScriptEncounter& script, GameTrigger& zone);
/// A "locationType" zone over each room, of the small or large type by its area.
void createRoomLocationTypeZones(ScriptEncounter& script, const GameTrigger& zone,
                                 const LevelGenSettings& settings);
/// Index of the first room record whose zone holds the point, or -1.
S32 roomRecordAt(const ComplexRecurseState& state, const Point2F& point);
/// Merges the edge into the list, compared with entries first .. last - 1, so that a stretch of
/// wall two areas share is listed once.
void insertWallEdge(Vector<WallEdgeRecord>& edges, WallEdgeRecord edge, S32 first, S32 last);
/// Adds the room and, through internal edges, its neighbours to the building (at most seven).
void gatherBuilding(ComplexRecurseState& state, ComplexRoomRecord& room, S32& doorCount,
                    BuildingRecord& building, const LevelGenSettings& settings,
                    const WallEdgeRecord* fromEdge);
/// Joins the room to its unwalked neighbours by doors.
void walkRoom(ComplexRecurseState& state, ComplexRoomRecord& room, const WallEdgeRecord* fromEdge);
/// Makes "gen_building_%i_%i" and "shrunk_gen_building_%i_%i" from the gathered outlines.
void createBuildingZones(ComplexRecurseState& state, Encounter& encounter, BuildingRecord& building);
/// The floor-texture list a building's draw picks, or -1 for none.
S32 floorTextureList(const LevelGenSettings& settings, F32 draw);
/// The settings group index of an edge type, or -1 for the types that have no wall.
S32 settingsGroupOfEdgeType(S32 type);
/// The 10-unit strip right of start -> end as a zone naming the wall style; swap turns the piece
/// round first.
void createWallStyleSubGenZone(ScriptEncounter& script, Point2F start, Point2F end, const char* style,
                               S32 bufType, bool swap);
/// The unlock zone of a building in front of a door; variant 0 makes two.
void createBuildingUnlockZone(ScriptEncounter& script, S32 building, const Point2F& origin,
                              const Point2F& direction, const Point2F& normal, F32 size, S32 variant);
} // namespace LevelGen

/// How the pieces of one edge are drawn.
struct WallPieceStyle
{
   F32 width = 0.0f;
   bool lowWall = false;
   bool styleOn = false;
   const char* style = nullptr;
   bool flagA = false;
   bool flagB = false;
   bool flagC = false;
};

/// One run of complexRecurseCreateGeometry: its arguments, context lists and the stages.
class BuildingPass
{
public:
   BuildingPass(ScriptEncounter& script, GameTrigger& zone, LevelGenSettings& settings, Lot* lot,
                bool openToOwnLot, bool wallOwnLot);
   ~BuildingPass();

   void sortZones();
   void makeFoyers();
   void spreadRoadContact();
   void collectWallEdges();
   /// False when the script deleted the ScriptEncounter from a callback: the pass must end.
   bool moveBack();
   void classifyEdges();
   void groupBuildings(bool accumulate);
   void drawOpenings();
   void drawWalls(bool accumulate);
   void drawPiece(const WallEdgeRecord& edge, const WallPieceStyle& style, const Point2F& start,
                  const Point2F& end, S32 pieceKind, S32 startNode, S32 endNode);
   void layOutDoors(WallEdgeRecord& edge, const WallPieceStyle& style, F32 doorLength, F32 distMin,
                    F32 distMax, bool accumulate);
   void doorZones(const WallEdgeRecord& edge, const Point2F& gs, const Point2F& ge, F32 doorLength,
                  bool accumulate);
   void layOutWindow(const WallEdgeRecord& edge, const WallPieceStyle& style, F32 windowLength);
   void foyerSubGenZones();
   /// False when a fillSubGenZone callback took away what the pass works on: the pass must end.
   bool backgroundSubGenZones();
   bool fillBands(const Vector<ContourPolygon>& contours, const char* subgen, const char* debugText);
   bool fillCutIns(bool enclosed, const char* subgen);
   bool passStillValid(S32 zoneSerial);
   void interiorSubGenZones();
   void roomZones();
   void floorTextures();

   /// Where this pass's rooms start in the accumulated room list: the room ids of the accumulated
   /// buildings are offset by it.
   S32 accumulatedRoomBase = 0;
   ScriptEncounter& script;
   ComplexRecurseState& state;
   Encounter& encounter;
   GameTrigger& zone;
   LevelGenSettings& settings;
   Lot* lot;
   WeakRefPtr<ScriptEncounter> scriptAlive;
   WeakRefPtr<LevelGenSettings> settingsAlive;
   bool openToOwnLot;
   bool wallOwnLot;
   GameTrigger* overallCombined = nullptr;
   GameTrigger* ownLot = nullptr;
   Vector<GameTrigger*> mpGenLots;
   Vector<GameTrigger*> roads;
   Vector<BuildingRecord> buildings;
   /// Walls of solid rooms, made in the local frame and moved back with the building.
   Vector<WallBase*> solidWalls;
   /// Carried from the opening draws to the walls.
   S32 roadDoors = 0;
   bool noLongRoadFront = true;
};
