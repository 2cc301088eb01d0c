#pragma once

// The static part of a level that sight and movement respect: the walls, the debris left by
// explosions, the lights, the display mesh of the walls and the cell grid that indexes walls and
// scenery so that casts and area queries test only nearby objects. Encounters and turn states hold
// their terrain by strong reference.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/world/polygonFill.h"
#include "game/world/wallLineRecord.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/types.h"

class ObjectBase;
class Stream;
class TurnState;
class WallBase;
class WallDebris;
struct EncounterLight;

struct GameTerrainCell
{
   Vector<ObjectBase*> walls;
   Vector<ObjectBase*> scenery;
};

class GameTerrainGrid
{
public:
   static const S32 kMaxCells = 100;

   F32 originX = 0.0f;
   F32 originY = 0.0f;
   F32 width = 0.0f;
   F32 height = 0.0f;
   S32 columns = 0;
   S32 rows = 0;
   F32 cellSide = 40.0f;
   GameTerrainCell cells[kMaxCells * kMaxCells];

   GameTerrainCell& cell(S32 i, S32 j) { return cells[i * kMaxCells + j]; }
   const GameTerrainCell& cell(S32 i, S32 j) const { return cells[i * kMaxCells + j]; }
   bool isUsedCell(S32 i, S32 j) const { return i >= 0 && j >= 0 && i < columns && j < rows; }

   /// The cells a segment crosses, in walking order; none for huge or non-numeric coordinates.
   void cellsAlongSegment(const Point2F& from, const Point2F& to, Vector<Point2I>& out) const;
   void cellsOfObject(ObjectBase& object, Vector<Point2I>& out) const;
   void gatherAlongSegment(const Point2F& from, const Point2F& to, Vector<ObjectBase*>& candidates,
                           const ObjectBase* ignored, S32 flags, bool clearFlags);
   void gatherAtPoint(const Point2F& point, Vector<ObjectBase*>& candidates, const ObjectBase* ignored,
                      S32 flags);
   void gatherInRect(const RectF& rect, Vector<ObjectBase*>& candidates, const ObjectBase* ignored,
                     S32 flags);
   void gatherInCells(const Vector<Point2I>& cells, Vector<ObjectBase*>& candidates,
                      const ObjectBase* ignored, S32 flags, bool clearFlags);
   ObjectBase* firstAlongSegment(const Point2F& from, const Point2F& to, const ObjectBase* ignored,
                                 bool exact, S32 flags);
};

/// The merged wall mesh holds the game's 36-byte mesh vertices.
typedef MeshVertex WallMeshVertex;

class GameTerrain : public StrongRefBase
{
public:
   GameTerrain();
   ~GameTerrain() override;
   GameTerrain(const GameTerrain&) = delete;
   GameTerrain& operator=(const GameTerrain&) = delete;

   /// Replaces the grid by one over the area, indexing the state's walls and scenery (the state's
   /// terrain is normally this one).
   void rebuildCells(const RectF& area, TurnState* state);
   /// Deletes every wall and takes a new revision, which it returns.
   U32 clearWalls();
   /// Reads S32 n and n wall records; false when the stream fails or the count is out of bounds.
   bool readWalls(Stream& stream);
   void writeWalls(Stream& stream) const;
   bool anyWallInRect(const RectF& rect) const;
   bool wallInRect(const RectF& rect, const WallBase* ignored, bool skipLow) const;
   /// Keeps the walls overlapping the rectangle (deleting the others) and moves them by minus its
   /// centre.
   void cropToRect(const RectF& rect);
   /// Makes this terrain a copy of the source for a copied turn state.
   void copyFrom(const GameTerrain& source, TurnState* sourceState, TurnState* destinationState);
   /// Has the merged wall geometry rebuilt: a new revision, which the display meets and rebuilds
   /// the mesh through the wall clipper, and a new random display value for every wall.
   void refreshWallMeshes();
   /// Cuts the rectangle out of every cuttable wall it overlaps (walls in fog zones are spared while
   /// gcmNoBlowingUpFog is set): each cut wall is replaced by the pieces left outside the
   /// rectangle, pieces of 1 or less across are dropped, and the grid follows. True when a wall was
   /// cut.
   bool cutRect(const RectF& rect);
   /// An explosion's hole: debris of the blasted span (when asked) from the state being stepped,
   /// then the square around the centre cut out of the walls.
   bool blastHole(TurnState* state, const Point2F& centre, F32 radius, bool spawnDebris);
   void takeNewRevision();

   Vector<WallBase*> walls;
   Vector<WallDebris*> debris;
   Vector<WallMeshVertex> wallMesh;
   Vector<EncounterLight*> lights;
   /// The merged wall outline edges of the level geometry the display last took into use; the
   /// lights sweep against them. Display data.
   Vector<OutlineEdge> outlineEdges;
   GameTerrainGrid* grid = nullptr;
   U32 revision = 0;
};

/// The parts of rectangle a outside rectangle b.
void rectMinusRect(Vector<RectF>& out, const RectF& a, const RectF& b);
/// Whether two rectangles overlap with positive overlap on both axes.
bool rectsOverlapPositive(const RectF& a, const RectF& b);
