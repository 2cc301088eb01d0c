// Level blocks: saving a rectangle of the running level as a block file, loading block files into
// the match manager's library, and the fill pass that lays blocks out over a rectangle. Block files
// are encounter files from anywhere (mods, other players): a block whose geometry is not finite or
// whose extent is not positive is refused whole.

#include "game/levelgen/levelGenBlocks.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/simFloatEnvironment.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "math/mRandom.h"
#include "platform/platform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

using LevelGen::floatArg;
using LevelGen::intArg;

// The block owns its walls and zones, so a pointer in these lists must not be owned by an
// encounter at the same time.
LevelGenBlock::~LevelGenBlock()
{
   for (WallBase* wall : walls)
      delete wall;
   for (GameTrigger* zone : zones)
      delete zone;
}

LevelGenBlockLibrary::~LevelGenBlockLibrary()
{
   for (LevelGenBlock* block : blocks)
      delete block;
}

namespace
{
// fillRect calls itself for each remaining rectangle; below this depth a rectangle is left as it
// is, which bounds the recursion.
constexpr S32 kMaxFillDepth = 64;

// Handed to the match manager as a function pointer by blockLibraryOf, which sets it before the
// first library is created.
void deleteBlockLibrary(LevelGenBlockLibrary* library)
{
   delete library;
}

bool finite(const Point2F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y);
}

bool finite(const RectF& r)
{
   return finite(r.point) && finite(r.extent);
}

/// Whether the rectangle lies wholly inside the area, edges included.
bool insideInclusive(const RectF& r, const RectF& area)
{
   return r.point.x >= area.point.x && r.point.y >= area.point.y &&
          r.point.x + r.extent.x <= area.point.x + area.extent.x &&
          r.point.y + r.extent.y <= area.point.y + area.extent.y;
}

bool zoneIsFinite(const GameTrigger& zone)
{
   if (!finite(zone.rect) || !finite(zone.offset) || !finite(zone.scale) || !std::isfinite(zone.rotation))
      return false;
   for (const Point2F& p : zone.outline)
      if (!finite(p))
         return false;
   return true;
}

bool blockIsFinite(const LevelGenBlock& block)
{
   for (const WallBase* wall : block.walls)
      if (!finite(wall->worldRect) || !finite(wall->position))
         return false;
   for (const GameTrigger* zone : block.zones)
      if (!zoneIsFinite(*zone))
         return false;
   return true;
}

// The zones behind the index move up by one, so both callers leave their loop right after the
// call.
void removeZoneAt(LevelGenBlock& block, U32 index)
{
   delete block.zones[index];
   block.zones.erase(index);
}

/// The block's extent from its "blockZone" (which goes), else from its walls with 2 units of margin
/// at the far corner.
void findExtent(LevelGenBlock& block, Point2F& low, Point2F& high)
{
   StringTableEntry blockZone = gInternTable->intern("blockZone");
   for (U32 i = 0; i < block.zones.size(); i++)
      if (block.zones[i]->name == blockZone)
      {
         // 'r' refers into the zone, so both corners are copied out before removeZoneAt deletes
         // it.
         const RectF& r = block.zones[i]->rect;
         low = r.point;
         high = r.point + r.extent;
         removeZoneAt(block, i);
         return;
      }
   // The bounds start inverted so that the first wall sets all four. With no walls they would stay
   // inverted; blockFromEncounter refuses such a block before it gets here.
   low = Point2F(FLT_MAX, FLT_MAX);
   high = Point2F(-FLT_MAX, -FLT_MAX);
   for (const WallBase* wall : block.walls)
   {
      const RectF& r = wall->worldRect;
      low.x = std::min(low.x, r.point.x);
      low.y = std::min(low.y, r.point.y);
      high.x = std::max(high.x, r.point.x + r.extent.x);
      high.y = std::max(high.y, r.point.y + r.extent.y);
   }
   // Walls reaching from (10,10) to (110,60) give a far corner of (112,62), so an extent of 102 by
   // 52.
   high += Point2F(2.0f, 2.0f);
}

void moveBlock(LevelGenBlock& block, const Point2F& d)
{
   for (WallBase* wall : block.walls)
   {
      wall->position += d;
      // The world rectangle and the edges are rebuilt after the position changes, so that they do
      // not keep describing the old place.
      wall->updateWorldRect();
      wall->buildWorldEdges();
   }
   for (GameTrigger* zone : block.zones)
      zone->moveBy(d);
   for (Plan* plan : block.plans)
      plan->translate(d);
}

// --- the fill pass ---------------------------------------------------------------------------------------

struct FillPass
{
   const LevelGenBlockLibrary& library;
   const FillAreaRequest& request;

   void fillRect(const RectF& r, S32 depth) const;
};

F32 unitDraw()
{
   return Platform::randomUnitFloat();
}

// Picks a block that fits the rectangle, works out its position p, splits the rest into two strips
// and calls itself on them. The order of the random draws is part of the result: adding, removing
// or moving one shifts those that follow.
void FillPass::fillRect(const RectF& r, S32 depth) const
{
   // The script hook runs once per pass, ahead of the size checks, so it is called even when
   // nothing fits.
   if (depth == 0)
      Con::executeFunction0("initLevelGen");
   if (depth >= kMaxFillDepth)
      return;
   const F32 a = request.margin;
   if (request.minSize > r.extent.x || request.minSize > r.extent.y)
      return;
   Vector<const LevelGenBlock*> candidates;
   for (const LevelGenBlock* block : library.blocks)
   {
      // A block must leave more than the margin free in both directions: with a margin of 10 and a
      // rectangle 100 wide, a block of 89 passes and one of 90 does not.
      const Point2F& size = block->extent.extent;
      // A block of no size would never shrink what is left.
      if (size.x > 0.0f && size.y > 0.0f && size.x + a < r.extent.x && size.y + a < r.extent.y)
         candidates.push_back(block);
   }
   if (candidates.empty())
      return;

   const LevelGenBlock* chosen = candidates[globalRandomGenerator.next31() % candidates.size()];
   // In boundary mode a temporary block with the chosen block's extent stands in for it. It
   // belongs to this call and is deleted further down.
   LevelGenBlock* boundary = nullptr;
   if (request.boundaryWallsOnly)
      boundary = LevelGen::makeBoundaryBlock(chosen->extent);
   else if (depth == 0)
   {
      // The values are not used, but the draws still move the generator on.
      unitDraw();
      unitDraw();
   }
   const LevelGenBlock* block = boundary ? boundary : chosen;
   const F32 bw = block->extent.extent.x;
   const F32 bh = block->extent.extent.y;

   // The inset is drawn between the margin and this limit. With a width of 100, a block of 60,
   // maxInset 30 and a margin of 10 the limit is min(40, 30) = 30, and a draw of 0.5 gives 20. If
   // maxInset is below the margin, the range runs from the margin down to it.
   const F32 mx = std::min(r.extent.x - bw, request.maxInset);
   const F32 my = std::min(r.extent.y - bh, request.maxInset);
   F32 yo = unitDraw() * (my - a) + a;
   F32 xo = unitDraw() * (mx - a) + a;
   // The first block sits right in its corner. The insets are drawn before they are dropped, so
   // the draw sequence is the same at each depth.
   if (depth == 0)
      xo = yo = 0.0f;

   // -1 asks for a random corner. Bit 0 of the corner means the right side and bit 1 the bottom,
   // so 3 is bottom right.
   const S32 corner = request.corner == -1 ? S32(globalRandomGenerator.next31() & 3) : request.corner;
   const S32 split = S32(globalRandomGenerator.next31() & 1);
   const bool fromRight = corner == 1 || corner == 3;
   const bool fromBottom = corner == 2 || corner == 3;
   // The inset is measured from the chosen corner: with a rectangle from 0 to 100, a block of 60
   // and an inset of 10, x is 10 from the left and 30 from the right.
   const Point2F p(fromRight ? r.point.x + r.extent.x - bw - xo : r.point.x + xo,
                   fromBottom ? r.point.y + r.extent.y - bh - yo : r.point.y + yo);

   Vector<RectF> next;
   LevelGen::fillStrips(r, RectF(p.x, p.y, bw, bh), corner, split, next);

   StringTableEntry holeName = gInternTable->intern("blockHole");
   const F32 holeChance = Con::readFloatVariable("$LevelGenBlockHoleChange", 0.0f);
   // The default chance of 0 cannot exceed a draw, so holes stay closed unless the script sets the
   // variable. The draw happens just for zones with the hole name. Block zones are relative to the
   // block's corner, hence the added p.
   for (const GameTrigger* zone : block->zones)
      if (zone->name == holeName && holeChance > unitDraw())
         next.push_back(RectF(zone->rect.point + p, zone->rect.extent));

   // 'block' may point to the boundary block, so it must not be used from here on; the strips in
   // 'next' are plain values.
   if (boundary)
      delete boundary;
   else
      unitDraw();
   for (const RectF& rest : next)
      fillRect(rest, depth + 1);
}

} // namespace

namespace LevelGen
{
// Appends two rectangles that do not overlap each other or the block. The inset between the block
// and its corner belongs to neither.
void fillStrips(const RectF& r, const RectF& placed, S32 corner, S32 split, Vector<RectF>& out)
{
   const F32 right = r.point.x + r.extent.x;
   const F32 bottom = r.point.y + r.extent.y;
   const F32 left = placed.point.x;
   const F32 top = placed.point.y;
   const F32 blockRight = left + placed.extent.x;
   const F32 blockBottom = top + placed.extent.y;
   const F32 x = r.point.x, y = r.point.y, w = r.extent.x, h = r.extent.y;
   RectF first, second;
   // An even case gives the strip beside the block the full height, an odd one gives the strip
   // above or below it the full width. For a 100 by 100 area and a 60 by 40 block at (0,0), case 0
   // gives (60,0) 40 by 100 and (0,40) 60 by 60, while case 1 gives (60,0) 40 by 40 and (0,40) 100
   // by 60.
   switch (corner * 2 + split)
   {
   case 0:
      first = RectF(blockRight, y, right - blockRight, h);
      second = RectF(x, blockBottom, blockRight - x, bottom - blockBottom);
      break;
   case 1:
      first = RectF(blockRight, y, right - blockRight, blockBottom - y);
      second = RectF(x, blockBottom, w, bottom - blockBottom);
      break;
   case 2:
      first = RectF(x, y, left - x, h);
      second = RectF(left, blockBottom, right - left, bottom - blockBottom);
      break;
   case 3:
      first = RectF(x, y, left - x, blockBottom - y);
      second = RectF(x, blockBottom, w, bottom - blockBottom);
      break;
   case 4:
      first = RectF(blockRight, y, right - blockRight, h);
      second = RectF(x, y, blockRight - x, top - y);
      break;
   case 5:
      first = RectF(x, y, w, top - y);
      second = RectF(blockRight, top, right - blockRight, bottom - top);
      break;
   case 6:
      first = RectF(x, y, left - x, h);
      second = RectF(left, y, right - left, top - y);
      break;
   // Corner 3 with split 1. A 60 by 40 block at (40,60) in the same area leaves (0,0) 100 by 60
   // and (0,60) 40 by 40.
   default:
      first = RectF(x, y, w, top - y);
      second = RectF(x, top, left - x, bottom - top);
      break;
   }
   out.push_back(first);
   out.push_back(second);
}
// Creates the library on first use; afterwards the same one is returned, so loaded blocks add up.
LevelGenBlockLibrary& blockLibraryOf(DedavudeZozoroz& manager)
{
   if (!manager.levelGenBlocks)
   {
      DedavudeZozoroz::levelGenBlocksDeleter = deleteBlockLibrary;
      manager.levelGenBlocks = new LevelGenBlockLibrary();
   }
   return *manager.levelGenBlocks;
}

bool saveLevelSubsection(const Encounter& level, const Vector<WallBase*>& walls, const Point2F& a,
                         const Point2F& b, const char* path)
{
   // The two corners may come in any order: (50,80) and (10,20) give the area at (10,20) with size
   // 40 by 60.
   const RectF area(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
   StrongRefPtr<Encounter> block = new Encounter();
   // Walls that merely cross the border are left out; the level's own pointers are borrowed for
   // the save and not copied.
   for (WallBase* wall : walls)
      if (insideInclusive(wall->worldRect, area))
         block->terrain->walls.push_back(wall);
   for (GameTrigger* zone : level.triggers)
      if (insideInclusive(zone->rect, area))
         block->triggers.push_back(zone);
   // Saves the chosen rectangle with the block, so that findExtent restores this size on loading
   // instead of shrinking it to the walls.
   GameTrigger* blockZone = new GameTrigger("blockZone", area);
   block->triggers.push_back(blockZone);
   // The result is kept and returned at the end, because the borrowed lists have to be cleared
   // after a failed save as well.
   const bool saved = block->saveTo(path);
   // The walls and zones are the level's: only the block zone goes with the block encounter.
   block->terrain->walls.clear();
   block->triggers.clear();
   delete blockZone;
   return saved;
}

LevelGenBlock* loadGenBlock(const char* path)
{
   StrongRefPtr<Encounter> source = new Encounter();
   if (!source->loadFrom(path, false, false))
      return nullptr;
   return blockFromEncounter(*source, path);
}

// Takes the walls, zones and plans over from the encounter and returns a block whose near corner
// is at the origin. It returns null when the block is refused, and what was taken over is then
// deleted with it.
LevelGenBlock* blockFromEncounter(Encounter& source, const char* fileName)
{
   LevelGenBlock* block = new LevelGenBlock();
   block->walls = source.terrain->walls;
   block->zones = source.triggers;
   block->plans = source.splitPlans;
   // Emptying the source lists leaves a single owner; otherwise both the encounter and the block
   // would hold the same objects.
   source.terrain->walls.clear();
   source.triggers.clear();
   source.splitPlans.clear();

   // A block without walls is refused without a message.
   if (block->walls.empty())
   {
      delete block;
      return nullptr;
   }
   for (U32 i = 0; i < block->zones.size(); i++)
      if (block->zones[i]->isGameZone)
      {
         removeZoneAt(*block, i);
         break;
      }
   Point2F low, high;
   findExtent(*block, low, high);
   block->extent = RectF(0.0f, 0.0f, high.x - low.x, high.y - low.y);
   // Checked before the move, so that infinite or NaN coordinates are not spread over the whole
   // block, and once more after it.
   bool usable = blockIsFinite(*block) && finite(low) && finite(block->extent) &&
                 block->extent.extent.x > 0.0f && block->extent.extent.y > 0.0f;
   // Moved zones rebuild their shapes: coordinates too large for that leave no finite shape.
   if (usable)
   {
      // Afterwards positions are relative to the block's corner: with low at (10,10), a wall at
      // (30,10) ends up at (20,0). fillRect relies on this when it adds p to a hole.
      moveBlock(*block, -low);
      usable = blockIsFinite(*block);
   }
   if (!usable)
   {
      Con::errorPrintf("loadGenBlock: %s is not a usable block (geometry not finite or extent not positive)",
                       fileName);
      delete block;
      return nullptr;
   }
   return block;
}

void addBoundaryWall(const RectF& rect, LevelGenBlock& block)
{
   WallBase* wall = new WallBase(false, 0);
   wall->setRect(rect);
   wall->position = rect.point;
   wall->makeRectangleOutline();
   wall->buildWorldEdges();
   block.walls.push_back(wall);
}

// Four walls along the inside of the rectangle, overlapping in the corners. For 100 by 50 at the
// origin and a wall width of 4, the right wall starts at x = 96 and the bottom one at y = 46. The
// caller owns the block.
LevelGenBlock* makeBoundaryBlock(const RectF& rect)
{
   const F32 w = Con::readFloatVariable("$levelGenStandardWallWidth", 0.0f);
   const F32 x = rect.point.x, y = rect.point.y, width = rect.extent.x, height = rect.extent.y;
   LevelGenBlock* block = new LevelGenBlock();
   addBoundaryWall(RectF(x, y, width, w), *block);
   addBoundaryWall(RectF(x, y, w, height), *block);
   addBoundaryWall(RectF(x + width - w, y, w, height), *block);
   addBoundaryWall(RectF(x, y + height - w, width, w), *block);
   block->extent = rect;
   return block;
}

bool fillArea(Encounter& encounter, const LevelGenBlockLibrary& library, const FillAreaRequest& request)
{
   // Requests are checked before the walls are cleared, so a refused one leaves the level as it
   // was. The corner range is what keeps the case number in fillStrips between 0 and 7.
   if (request.corner < -1 || request.corner > 3)
   {
      Con::errorPrintf("fillArea: corner %i out of range", request.corner);
      return false;
   }
   if (!finite(request.rect) || !std::isfinite(request.margin) || !std::isfinite(request.maxInset) ||
       !std::isfinite(request.minSize))
   {
      Con::errorPrintf("fillArea: arguments must be finite numbers");
      return false;
   }
   // The walls are deleted, not just dropped, and the terrain's grid forgets them.
   encounter.terrain->clearWalls();
   FillPass pass{library, request};
   pass.fillRect(request.rect, 0);
   // True means that the pass ran, not that a block fitted.
   return true;
}
} // namespace LevelGen

// --- the script face -------------------------------------------------------------------------------------

ConsoleFunction(saveLevelSubsection, void, 6, 6, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::currentEncounter("saveLevelSubsection");
   if (!encounter)
      return;
   TurnState* turn = DedavudeZozoroz::instance()->getTurnState();
   // During a match the walls come from the turn state's terrain, otherwise from the encounter's
   // own. The zones are taken from the encounter in both cases.
   GameTerrain* terrain = turn && turn->terrain ? turn->terrain.get() : encounter->terrain.get();
   LevelGen::saveLevelSubsection(*encounter, terrain->walls, Point2F(floatArg(argv[1]), floatArg(argv[2])),
                                 Point2F(floatArg(argv[3]), floatArg(argv[4])), argv[5]);
}

ConsoleFunction(loadGenBlock, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
   {
      Con::errorPrintf("loadGenBlock: no match manager");
      return;
   }
   // A file that fails to load or is refused gives null and adds nothing; an accepted block
   // belongs to the library from here on.
   if (LevelGenBlock* block = LevelGen::loadGenBlock(argv[1]))
      LevelGen::blockLibraryOf(*manager).blocks.push_back(block);
}

ConsoleMethod(ScriptEncounter, fillArea, void, 12, 12, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return;
   }
   FillAreaRequest request;
   // Position and size, unlike saveLevelSubsection, which takes two corners.
   request.rect = RectF(floatArg(argv[2]), floatArg(argv[3]), floatArg(argv[4]), floatArg(argv[5]));
   request.margin = floatArg(argv[6]);
   request.maxInset = floatArg(argv[7]);
   request.minSize = floatArg(argv[8]);
   request.corner = intArg(argv[9]);
   request.boundaryWallsOnly = intArg(argv[10]) != 0;
   request.passThrough = intArg(argv[11]) != 0;
   // Without a manager the library is empty: the pass still runs its first step.
   static const LevelGenBlockLibrary kNoBlocks;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   LevelGen::fillArea(*encounter, manager ? LevelGen::blockLibraryOf(*manager) : kNoBlocks, request);
}
