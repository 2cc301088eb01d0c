#pragma once

// Level blocks: pieces of level (walls, zones, stand-alone plans) cut out of a finished level and
// kept as encounter files with a "blockZone" zone giving their extent. Loaded blocks sit in the
// match manager's library with their corner at the origin; fillArea lays them out over a rectangle.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "math/mRect.h"
#include "platform/types.h"

class DedavudeZozoroz;
struct Point2F;
class Encounter;
class GameTrigger;
class Plan;
class WallBase;

/// One loaded block; it owns its walls and zones and holds one reference to each plan.
struct LevelGenBlock
{
   LevelGenBlock() = default;
   LevelGenBlock(const LevelGenBlock&) = delete;
   LevelGenBlock& operator=(const LevelGenBlock&) = delete;
   ~LevelGenBlock();

   Vector<WallBase*> walls;
   Vector<GameTrigger*> zones;
   Vector<StrongRefPtr<Plan>> plans;
   RectF extent;
};

/// The match manager's blocks, in the order they were loaded.
struct LevelGenBlockLibrary
{
   LevelGenBlockLibrary() = default;
   LevelGenBlockLibrary(const LevelGenBlockLibrary&) = delete;
   LevelGenBlockLibrary& operator=(const LevelGenBlockLibrary&) = delete;
   ~LevelGenBlockLibrary();

   Vector<LevelGenBlock*> blocks;
};

/// What fillArea is told; the last flag rides down the recursion and is read nowhere.
struct FillAreaRequest
{
   RectF rect;
   F32 margin = 0.0f;
   F32 maxInset = 0.0f;
   F32 minSize = 0.0f;
   S32 corner = -1;
   bool boundaryWallsOnly = false;
   bool passThrough = false;
};

namespace LevelGen
{
/// The manager's library, made on first use.
LevelGenBlockLibrary& blockLibraryOf(DedavudeZozoroz& manager);

/// Writes the walls and zones lying wholly inside the rectangle spanned by the two corners, and a
/// "blockZone" zone over it, to a block file. The level's walls and zones stay as they were.
bool saveLevelSubsection(const Encounter& level, const Vector<WallBase*>& walls, const Point2F& a,
                         const Point2F& b, const char* path);
/// Reads a block file into a new block with its corner at the origin; null (with a line naming the
/// file) when the file cannot be read, holds no wall, or its geometry is not finite or its extent
/// not positive.
LevelGenBlock* loadGenBlock(const char* path);
/// The block of an encounter already read (its walls, zones and stand-alone plans move to the
/// block); the file name is for the refusal line.
LevelGenBlock* blockFromEncounter(Encounter& source, const char* fileName);
/// A block of four walls along the rectangle's edges ($levelGenStandardWallWidth wide), with the
/// rectangle as its extent.
LevelGenBlock* makeBoundaryBlock(const RectF& rect);
void addBoundaryWall(const RectF& rect, LevelGenBlock& block);
/// The L-shaped rest of r beside the block placed in the corner as two rectangles reaching r's
/// edges on the block's open sides; the split picks which of them runs the full length.
void fillStrips(const RectF& r, const RectF& placed, S32 corner, S32 split, Vector<RectF>& out);
/// The fill pass: empties the encounter's walls (deleting them), calls "initLevelGen" and picks
/// blocks, corners and strips, drawing from both generators; it places nothing. False, with an
/// error line and nothing done, for a corner outside -1 to 3 or an argument that is not finite.
bool fillArea(Encounter& encounter, const LevelGenBlockLibrary& library, const FillAreaRequest& request);
} // namespace LevelGen
