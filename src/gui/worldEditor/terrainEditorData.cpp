/*
 * Holds the terrain blocks being edited, the brush, the selection and the actions, and writes
 * heights, holes and materials into the block files. Height and hole writes reach the file at once
 * and widen a shared rectangle and one per block; a later flush refreshes geometry or layers from
 * these and empties them. An edit is bracketed by beginUndoSelection and endUndoSelection, which
 * hands a non-empty record to the undo manager, while changes to the material list save list and
 * layer map beforehand. Undo records reach the editor through a weak reference and swap their
 * values with the present ones, so running one again redoes the edit. A registry of live editors
 * lets a dying block be dropped from each of them.
 */
#include "gui/worldEditor/terrainEditorData.h"

#include "console/console.h"
#include "console/sim.h"
#include "gui/worldEditor/terrainActions.h"
#include "gui/worldEditor/terrainBrushes.h"
#include "gui/worldEditor/worldEditorUndo.h"
#include "scene/sceneContainer.h"
#include "terrain/terrMaterial.h"
#include "terrain/terrainBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace
{
// The empty rectangle has its minimum above its maximum, so the first vertex sets both: extending
// by (5, 7) leaves minimum and maximum at (5, 7).
const Point2I kEmptyMin(2147483647, 2147483647);
const Point2I kEmptyMax(0, 0);
const char* const kDefaultFilter = "1.000000 0.833333 0.666667 0.500000 0.333333 0.166667 0.000000";

Vector<TerrainEditorData*>& editorRegistry()
{
   // Built at first use, so an editor constructed during static initialisation still finds a ready
   // list.
   static Vector<TerrainEditorData*> editors;
   return editors;
}

/// The terrain's removal hook: every live editor lets go of the dying block.
void detachFromEditors(TerrainBlock* block)
{
   // Copied: an editor may not leave the list while it is walked, but keep the walk plain.
   const Vector<TerrainEditorData*> editors = editorRegistry();
   for (TerrainEditorData* editor : editors)
      editor->detachTerrain(block);
}

/// TerrainFile::fixedHeight of the height clamped to what the map holds: within [0, MaxHeight]
/// the product with 32 is exact in single precision and its truncation fits 16 bits.
inline U16 clampedFixedHeight(F32 height)
{
   // One stored step is 1/32 of a unit: 10.52 * 32 = 336.64 is cut to 336, which getGridHeight
   // reads back as 10.5.
   return U16(S32(std::clamp(height, 0.0f, TerrainEditorData::MaxHeight) * 32.0f));
}

/// The rectangle brought inside a block's grid (0..N on both axes).
void clampToBlock(const TerrainBlock* block, Point2I& min, Point2I& max)
{
   // The upper bound is N itself, so the huge maximum set by flagWholeTerrainForMaterials comes
   // down to the block's far edge.
   const S32 n = S32(block->blockSize());
   min.x = std::clamp(min.x, 0, n);
   min.y = std::clamp(min.y, 0, n);
   max.x = std::clamp(max.x, 0, n);
   max.y = std::clamp(max.y, 0, n);
}

TerrainBlock* clientOf(TerrainBlock* block)
{
   // Null for a null block, for one without a client object and for a client object that is no
   // terrain; callers then work on the block itself.
   return block ? dynamic_cast<TerrainBlock*>(block->clientObject()) : nullptr;
}

/// Rebuilds the geometry (and, when asked, the materials) of a block and its client over a grid
/// rectangle.
void refreshBlock(TerrainBlock* block, Point2I min, Point2I max, bool materials)
{
   if (!block || !block->file())
      return;
   // The corners are parameters by value: cutting them to this block leaves the caller's rectangle
   // whole for a block of another size.
   clampToBlock(block, min, max);
   // Layers are refreshed on one side, the client when there is one, but geometry on both.
   TerrainBlock* client = clientOf(block);
   if (materials)
      (client ? client : block)->refreshGridLayers(min, max);
   block->refreshGrid(min, max, false);
   if (client)
      client->refreshGrid(min, max, false);
}
} // namespace

// --- Selection -----------------------------------------------------------------------------------

Selection::Selection()
{
   // -1 marks an empty bucket. Chains link samples by array index, with -1 at either end.
   std::fill(mHashLists, mHashLists + BucketCount, -1);
   std::fill(mChainLengths, mChainLengths + BucketCount, 0u);
}

// Heads, links and index slots are array positions rather than pointers, so they hold for the
// copied array as they stand.
Selection::Selection(const Selection& other) : Vector<GridInfo>(other), mIndex(other.mIndex)
{
   std::copy(other.mHashLists, other.mHashLists + BucketCount, mHashLists);
   std::copy(other.mChainLengths, other.mChainLengths + BucketCount, mChainLengths);
}

Selection& Selection::operator=(const Selection& other)
{
   if (this != &other)
   {
      Vector<GridInfo>::operator=(other);
      std::copy(other.mHashLists, other.mHashLists + BucketCount, mHashLists);
      std::copy(other.mChainLengths, other.mChainLengths + BucketCount, mChainLengths);
      mIndex = other.mIndex;
   }
   return *this;
}

Selection::~Selection() = default;

U32 Selection::bucketOf(S32 x, S32 y)
{
   // The bucket is the fractional part of 0.618 times the distance from (-1.3, -3.5). Vertex (0,
   // 0) gives sqrt(13.94) * 0.618 = 2.307, so it lands about 30.7 percent of the way through the
   // buckets.
   const F32 dx = F32(x) + 1.3f, dy = F32(y) + 3.5f;
   const F32 scaled = std::sqrt(dx * dx + dy * dy) * 0.618f;
   const F32 h = scaled - std::floor(scaled);
   // The cap catches a fraction that rounds up to the full bucket count, one past the last bucket.
   return std::min(U32(std::floor(h * F32(BucketCount))), U32(BucketCount - 1));
}

namespace
{
U32 coordinateHash(S32 x, S32 y)
{
   // Runs of four vertices along y share a mixed home and take neighbouring slots: brushes and
   // strokes walk the grid in columns, so one cache line serves several probes in a row.
   const U32 run = U32(y) >> 2;
   U32 h = U32(x) * 0x9E3779B1u ^ (run * 0x85EBCA77u + 0x7F4A7C15u);
   h ^= h >> 15;
   h *= 0x2C1B3C6Du;
   h ^= h >> 12;
   // The low two bits come straight from y: for one x, y = 4 to 7 share run 1 and end in 0 to 3,
   // so their homes are four slots in a row.
   return (h << 2) | (U32(y) & 3u);
}
} // namespace

U32 Selection::indexSlot(S32 x, S32 y) const
{
   // Needs a built index whose size is a power of two, since the mask stands in for a modulo. The
   // search ends because add keeps more than half of the slots empty.
   const U32 mask = mIndex.size() - 1;
   for (U32 slot = coordinateHash(x, y) & mask;; slot = (slot + 1) & mask)
   {
      // The slot returned holds the vertex or is the empty one it would take. The key is x and y
      // alone; the terrain of the position plays no part, so a selection holds one sample per
      // coordinate pair.
      const IndexSlot& held = mIndex[slot];
      if (held.sample == -1 || (held.x == x && held.y == y))
         return slot;
   }
}

void Selection::indexRebuild(U32 capacity)
{
   // The sample array is the source: slots are wiped and filled again from it, so old entries need
   // not be carried over.
   mIndex.setSize(capacity);
   for (IndexSlot& slot : mIndex)
      slot = IndexSlot{0, 0, -1};
   const U32 mask = capacity - 1;
   for (U32 i = 0; i < size(); i++)
   {
      // The slots land anywhere in a large index: fetch those of samples a few places ahead.
      if (i + 8 < size())
      {
         const GridPos& ahead = (*this)[i + 8].pos;
         __builtin_prefetch(&mIndex[coordinateHash(ahead.x, ahead.y) & mask]);
      }
      const GridPos& pos = (*this)[i].pos;
      mIndex[indexSlot(pos.x, pos.y)] = IndexSlot{pos.x, pos.y, S32(i)};
   }
}

void Selection::indexErase(U32 slot)
{
   // Backward-shift deletion keeps every probe sequence unbroken.
   const U32 mask = mIndex.size() - 1;
   // With homes 5, 5 and 6 in slots 5, 6 and 7, erasing slot 5 moves slot 6 to 5 and slot 7 to 6,
   // then empties 7. Just emptying slot 5 would hide the second entry, as its search would stop
   // there.
   U32 hole = slot;
   for (U32 next = (hole + 1) & mask; mIndex[next].sample != -1; next = (next + 1) & mask)
   {
      // The second form below covers a hole before the wrap: in 64 slots, with the hole at 62 and
      // an entry at slot 1 whose home is 63, the entry stays, because its search never passes 62.
      const U32 home = coordinateHash(mIndex[next].x, mIndex[next].y) & mask;
      // The entry may move into the hole unless its home lies cyclically in (hole, next].
      const bool homeBetween = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
      if (!homeBetween)
      {
         mIndex[hole] = mIndex[next];
         hole = next;
      }
   }
   // The sample number alone marks a slot empty; indexSlot tests it first, so stale coordinates do
   // no harm.
   mIndex[hole].sample = -1;
}

S32 Selection::lookup(S32 x, S32 y) const
{
   // An empty slot carries sample -1, which is also the answer for a vertex not held, so a miss
   // needs no test of its own.
   if (!mIndex.empty())
      return mIndex[indexSlot(x, y)].sample;
   // A compacted selection is searched along its chain.
   for (S32 i = empty() ? -1 : mHashLists[bucketOf(x, y)]; i != -1; i = (*this)[i].next)
      if ((*this)[i].pos.x == x && (*this)[i].pos.y == y)
         return i;
   return -1;
}

void Selection::ensureIndex()
{
   if (mIndex.empty() && !empty())
   {
      // Doubles from 64 until the index has room for twice the samples plus one: 100 samples need
      // 202 slots and get 256.
      U32 capacity = 64;
      while ((size() + 1) * 2 > capacity)
         capacity *= 2;
      indexRebuild(capacity);
   }
}

void Selection::compact()
{
   // Assigning a fresh vector gives up the slots. lookup then walks the chains until the next add
   // or remove of a sample builds the index again.
   mIndex = Vector<IndexSlot>();
   Vector<GridInfo>::compact();
}

bool Selection::add(const GridInfo& sample)
{
   // Does nothing for an empty selection, so the index may still be missing below; the first
   // sample then goes in through the rebuild.
   ensureIndex();
   // One probe finds both a held sample and the empty slot the new one takes.
   const bool indexed = !mIndex.empty();
   const U32 slot = indexed ? indexSlot(sample.pos.x, sample.pos.y) : 0;
   if (indexed && mIndex[slot].sample != -1)
      return false;
   const U32 bucket = bucketOf(sample.pos.x, sample.pos.y);
   // The sample's position once pushed, taken while the size does not count it yet.
   const S32 index = S32(size());
   // Doubling, not the array's steps of 16: a stroke's record grows to tens of thousands.
   if (size() == capacity())
      reserve(std::max(64u, capacity() * 2));
   push_back(sample);
   // Taken after push_back, which may have moved the array.
   GridInfo& added = last();
   added.prev = -1;
   // The new sample becomes the head of its bucket's chain, and the former head points back at it.
   added.next = mHashLists[bucket];
   if (added.next != -1)
      (*this)[added.next].prev = index;
   mHashLists[bucket] = index;
   mChainLengths[bucket]++;
   // The size already counts the new sample. With 64 slots the 31st fits, as 32 * 2 = 64, while
   // the 32nd needs 66 and doubles the index to 128.
   if (!indexed || (size() + 1) * 2 > mIndex.size())
      // The sample is already in the array: the rebuild takes it in.
      indexRebuild(std::max(64u, mIndex.size() * 2));
   else
      mIndex[slot] = IndexSlot{added.pos.x, added.pos.y, index};
   return true;
}

void Selection::addEach(const GridInfo* const* samples, U32 count)
{
   constexpr U32 kAhead = 8;
   for (U32 k = 0; k < count; k++)
   {
      // A hint only: if an add in between rebuilds the index, the fetched slot goes unused and the
      // result is the same. Samples already held are passed over by add.
      if (k + kAhead < count && !mIndex.empty())
      {
         const GridPos& pos = samples[k + kAhead]->pos;
         __builtin_prefetch(&mIndex[coordinateHash(pos.x, pos.y) & (mIndex.size() - 1)]);
      }
      add(*samples[k]);
   }
}

bool Selection::remove(const GridInfo& sample)
{
   if (empty())
      return false;
   // A compacted selection gets its index back first, because the steps below change index slots
   // directly.
   ensureIndex();
   const S32 index = lookup(sample.pos.x, sample.pos.y);
   if (index == -1)
      return false;
   indexErase(indexSlot(sample.pos.x, sample.pos.y));

   // Unlink the sample from its chain.
   {
      // The links have to be mended while the sample is still in place; the move below overwrites
      // it.
      const GridInfo& gone = (*this)[index];
      const U32 bucket = bucketOf(gone.pos.x, gone.pos.y);
      mChainLengths[bucket]--;
      if (gone.prev != -1)
         (*this)[gone.prev].next = gone.next;
      else
         mHashLists[bucket] = gone.next;
      if (gone.next != -1)
         (*this)[gone.next].prev = gone.prev;
   }

   // Move the last sample into the hole and repoint its neighbours.
   const S32 lastIndex = S32(size()) - 1;
   // Removal changes the order: taking sample 2 out of 10 puts sample 9 in its place, and its
   // chain neighbours and index slot then say 2. The unlinking came first, so the moved sample's
   // links cannot lead to the removed one.
   if (index != lastIndex)
   {
      (*this)[index] = (*this)[lastIndex];
      const GridInfo& moved = (*this)[index];
      if (moved.prev != -1)
         (*this)[moved.prev].next = index;
      else
         mHashLists[bucketOf(moved.pos.x, moved.pos.y)] = index;
      if (moved.next != -1)
         (*this)[moved.next].prev = index;
      mIndex[indexSlot(moved.pos.x, moved.pos.y)].sample = index;
   }
   pop_back();
   return true;
}

bool Selection::getSample(const GridPos& pos, GridInfo& out) const
{
   const S32 index = lookup(pos.x, pos.y);
   if (index == -1)
      return false;
   out = (*this)[index];
   return true;
}

bool Selection::replace(const GridInfo& sample)
{
   const S32 index = lookup(sample.pos.x, sample.pos.y);
   if (index == -1)
      return false;
   GridInfo& stored = (*this)[index];
   // The links belong to the sample's place in the array, not to the caller's copy. The position
   // is the same, so bucket and index slot stay right.
   const S32 next = stored.next, prev = stored.prev;
   stored = sample;
   stored.next = next;
   stored.prev = prev;
   return true;
}

void Selection::reset()
{
   std::fill(mHashLists, mHashLists + BucketCount, -1);
   std::fill(mChainLengths, mChainLengths + BucketCount, 0u);
   clear();
   // Slots are emptied but kept, so a selection refilled after a reset does not have to grow its
   // index again.
   for (IndexSlot& slot : mIndex)
      slot.sample = -1;
}

F32 Selection::getAvgHeight() const
{
   if (empty())
      return 0.0f;
   F32 sum = 0.0f;
   for (const GridInfo& sample : *this)
      sum += sample.height;
   return sum / F32(size());
}

F32 Selection::getMaxHeight() const
{
   if (empty())
      return 0.0f;
   F32 highest = (*this)[0].height;
   for (const GridInfo& sample : *this)
      highest = std::max(highest, sample.height);
   return highest;
}

F32 Selection::getMinHeight() const
{
   if (empty())
      return 0.0f;
   F32 lowest = (*this)[0].height;
   for (const GridInfo& sample : *this)
      lowest = std::min(lowest, sample.height);
   return lowest;
}

U32 Selection::longestChain() const
{
   return *std::max_element(mChainLengths, mChainLengths + BucketCount);
}

// --- editor: soft-select curve --------------------------------------------------------------------

const FilterCurve& TerrainEditorData::softSelectCurve() const
{
   // The parsed curve is kept with the text it came from and reused until the filter text differs.
   if (mSoftSelectFilter == mSoftSelectCurveText)
      return mSoftSelectCurve;
   // Noted before parsing, so a rejected text is reported once and not at every call.
   mSoftSelectCurveText = mSoftSelectFilter;
   FilterCurve parsed;
   const char* text = mSoftSelectFilter.chars();
   parsed.parse(1, &text);
   for (F32 value : parsed)
   {
      if (!std::isfinite(value))
      {
         Con::errorPrintf("TerrainEditor: softSelectFilter \"%s\" holds a value that is not a finite "
                          "number; the previous curve is kept",
                          mSoftSelectFilter.chars());
         return mSoftSelectCurve;
      }
   }
   mSoftSelectCurve = parsed;
   return mSoftSelectCurve;
}

// --- editor: blocks ------------------------------------------------------------------------------

TerrainEditorData::TerrainEditorData()
    : mSoftSelectFilter(kDefaultFilter), mGridUpdateMin(kEmptyMin), mGridUpdateMax(kEmptyMax),
      mSelf(std::make_shared<TerrainEditorData*>(this))
{
   const char* filter = kDefaultFilter;
   mSoftSelectCurve.parse(1, &filter);
   // Noted along with the curve, so the first softSelectCurve call with the default filter returns
   // without parsing.
   mSoftSelectCurveText = kDefaultFilter;
   mCurrentSel = &mDefaultSel;
   mMouseBrush = new BoxBrush(this);
   // The order of this list is the index order getActionName answers to, and its first entry
   // becomes the current action.
   mActions.push_back(new SelectAction(this));
   mActions.push_back(new DeselectAction(this));
   mActions.push_back(new ClearAction(this));
   mActions.push_back(new SoftSelectAction(this));
   mActions.push_back(new OutlineSelectAction(this));
   mActions.push_back(new PaintMaterialAction(this));
   mActions.push_back(new ClearMaterialsAction(this));
   mActions.push_back(new RaiseHeightAction(this));
   mActions.push_back(new LowerHeightAction(this));
   mActions.push_back(new SetHeightAction(this));
   mActions.push_back(new SetEmptyAction(this));
   mActions.push_back(new ClearEmptyAction(this));
   mActions.push_back(new ScaleHeightAction(this));
   mActions.push_back(new BrushAdjustHeightAction(this));
   mActions.push_back(new AdjustHeightAction(this));
   mActions.push_back(new FlattenHeightAction(this));
   mActions.push_back(new SmoothHeightAction(this));
   mActions.push_back(new PaintNoiseAction(this));
   mCurrentAction = mActions[0];
   mCurrentAction->onActivate();

   editorRegistry().push_back(this);
   // The hook is one function shared by all editors and finds them through the registry, so
   // setting it again for a further editor changes nothing.
   TerrainBlock::setRemovalHook(detachFromEditors);
}

TerrainEditorData::~TerrainEditorData()
{
   // Leaving the registry first keeps detachFromEditors away from a half-destroyed object. The
   // shared pointer is then nulled, so an undo record that locks it sees that the editor is gone.
   editorRegistry().remove(this);
   *mSelf = nullptr;
   delete mMouseBrush;
   for (TerrainAction* action : mActions)
      delete action;
   delete mUndoSel;
}

void TerrainEditorData::attachBlock(TerrainBlock* block)
{
   if (!block)
      return;
   // Set before the search, so attaching a block already held makes it active without listing it
   // twice.
   mActiveTerrain = block;
   for (const SimObjectPtr<TerrainBlock>& held : mTerrainBlocks)
      if (held.get() == block)
         return;
   mTerrainBlocks.push_back(block);
}

void TerrainEditorData::detachTerrain(TerrainBlock* block)
{
   if (mActiveTerrain.get() == block)
      mActiveTerrain = nullptr;
   if (mMouseBrush->getBlock() == block)
      mMouseBrush->setBlock(nullptr);
   // The rectangles refer to blocks by address, so those of this block go before a flush could
   // match them. An erased entry is replaced by its successor, hence no step forward in that case.
   for (U32 i = 0; i < mWrittenBlocks.size();)
   {
      if (mWrittenBlocks[i].block == block)
         mWrittenBlocks.erase(i);
      else
         i++;
   }
   mMouseBrush->reset();
   // A block being deleted already reads as null through the weak references: slots that read
   // null go with it.
   bool removed = false;
   for (U32 i = 0; i < mTerrainBlocks.size();)
   {
      TerrainBlock* held = mTerrainBlocks[i].get();
      // At most one slot that still reads as the block is taken, while null slots go whatever
      // their number.
      if (!held || (held == block && !removed))
      {
         removed |= held == block;
         mTerrainBlocks.erase(i);
         continue;
      }
      i++;
   }
}

TerrainBlock* TerrainEditorData::getTerrainBlock(U32 index) const
{
   // Null has two meanings: an index past the end, or a held block that has since been deleted.
   return index < mTerrainBlocks.size() ? mTerrainBlocks[index].get() : nullptr;
}

TerrainBlock* TerrainEditorData::getActiveTerrain() const
{
   return mActiveTerrain.get();
}

void TerrainEditorData::setActiveTerrain(TerrainBlock* block)
{
   mActiveTerrain = block;
}

TerrainBlock* TerrainEditorData::getMaterialTerrain() const
{
   TerrainBlock* active = mActiveTerrain.get();
   if (!active)
      return nullptr;
   // Material lists are read and changed on the client block when there is one, so the indexes of
   // the methods below all refer to the same list.
   TerrainBlock* client = clientOf(active);
   return client ? client : active;
}

// --- editor: grid samples ------------------------------------------------------------------------

F32 TerrainEditorData::getGridHeight(const GridPos& pos) const
{
   TerrainBlock* block = pos.terrain;
   if (!block || !block->file())
      return 0.0f;
   return F32(block->file()->getHeight(U32(pos.x), U32(pos.y))) * 0.03125f;
}

U8 TerrainEditorData::getGridMaterial(const GridPos& pos) const
{
   TerrainBlock* block = pos.terrain;
   // A position without terrain data reads as a hole.
   if (!block || !block->file())
      return TerrainFile::HoleValue;
   return block->file()->getLayerIndex(U32(pos.x), U32(pos.y));
}

bool TerrainEditorData::isGridPosInRange(const GridPos& pos) const
{
   TerrainBlock* block = pos.terrain;
   return block && block->file() && inRange(block->file()->getSize(), pos.x, pos.y);
}

bool TerrainEditorData::inRange(U32 size, S32 x, S32 y) const
{
   // Painting addresses the far edge too: column and row N wrap to 0.
   const S32 limit = mPaintingMaterials ? S32(size) : S32(size) - 1;
   // For a size of 256, painting accepts 0 to 256 and other edits 0 to 255.
   return x >= 0 && x <= limit && y >= 0 && y <= limit;
}

bool TerrainEditorData::gridToWorld(const GridPos& pos, TerrainBlock* block, Point3F& out) const
{
   if (!block || !block->file())
      return false;
   const Point3F t = block->transformRef().getPosition();
   const F32 square = block->getSquareSize();
   const GridPos onBlock(pos.x, pos.y, block);
   // The point is filled in even when the vertex is out of range; the result tells the two cases
   // apart. Only the block's position enters, not its rotation.
   out = Point3F(F32(pos.x) * square + t.x, F32(pos.y) * square + t.y, getGridHeight(onBlock) + t.z);
   return isGridPosInRange(onBlock);
}

bool TerrainEditorData::getGridInfo(const GridPos& pos, TerrainBlock* block, GridInfo& out) const
{
   // The sample is completed before the file is looked at, so a caller gets a hole at height 0
   // with clear links even when false is returned.
   out.pos.x = pos.x;
   out.pos.y = pos.y;
   out.pos.terrain = block;
   out.weight = 1.0f;
   out.startHeight = 0.0f;
   out.primarySelect = true;
   out.materialChanged = false;
   out.next = out.prev = -1;
   const TerrainFile* file = block ? block->file() : nullptr;
   if (!file)
   {
      out.material = TerrainFile::HoleValue;
      out.height = 0.0f;
      return false;
   }
   out.material = file->getLayerIndex(U32(pos.x), U32(pos.y));
   out.height = F32(file->getHeight(U32(pos.x), U32(pos.y))) * 0.03125f;
   return inRange(file->getSize(), pos.x, pos.y);
}

void TerrainEditorData::getGridInfos(const GridPos& pos, Vector<GridInfo>& out) const
{
   TerrainBlock* home = pos.terrain;
   if (!home || !home->file())
      return;
   GridInfo first;
   const bool haveFirst = getGridInfo(pos, home, first);
   if (haveFirst)
      out.push_back(first);

   // The vertex in the world, from the first sample's height (read the same way either way).
   const Point3F t = home->transformRef().getPosition();
   const F32 square = home->getSquareSize();
   const Point3F world(F32(pos.x) * square + t.x, F32(pos.y) * square + t.y, first.height + t.z);
   for (const SimObjectPtr<TerrainBlock>& held : mTerrainBlocks)
   {
      // The home block is passed over only if it has already given its sample; with the vertex
      // outside its range it may still answer here with its nearest vertex.
      TerrainBlock* other = held.get();
      if (haveFirst && other == home)
         continue;
      // A slot whose block is gone falls back to the terrain under the vertex. The start is raised
      // by 0.05 so that the downward ray begins above the surface it should meet.
      if (!other)
         other = findTerrainBelow(world + Point3F(0.0f, 0.0f, 0.05f));
      if (!other || !other->file())
         continue;
      // Only a block whose ground lies under the vertex (within a square, for the rounding to the
      // nearest vertex) can hold it: a brush cell need not ask every other block.
      const Box3F& box = other->getWorldBox();
      const F32 margin = std::fabs(other->getSquareSize());
      if (world.x < box.minExtents.x - margin || world.x > box.maxExtents.x + margin ||
          world.y < box.minExtents.y - margin || world.y > box.maxExtents.y + margin)
         continue;
      const Point2I grid = other->nearestGridPoint(world);
      GridInfo sample;
      if (!getGridInfo(GridPos(grid.x, grid.y), other, sample))
         continue;
      // Both heights are compared in the world: a sample at 10 on a block at z 5 stands at 15 and
      // joins a vertex at 18, but not one at 20.
      if (haveFirst)
      {
         // Vertices of adjoining blocks move together only while their heights agree.
         if (std::fabs(sample.height + other->transformRef().getPosition().z - world.z) > 4.0f)
            continue;
      }
      out.push_back(sample);
   }
}

bool TerrainEditorData::worldToGrid(const Point3F& point, GridPos& pos) const
{
   // The position is both input and output: a block set by the caller is used as it is, otherwise
   // the one under the point is stored. It may therefore have changed even when the result is
   // false.
   if (!pos.terrain)
      pos.terrain = findTerrainBelow(point + Point3F(0.0f, 0.0f, 0.05f));
   TerrainBlock* block = pos.terrain;
   if (!block)
      return false;
   const Point2I grid = block->nearestGridPoint(point);
   pos.x = grid.x;
   pos.y = grid.y;
   return isGridPosInRange(pos);
}

TerrainBlock* TerrainEditorData::findTerrainBelow(const Point3F& point) const
{
   TerrainBlock* best = nullptr;
   // The ray's own end is the limit to beat. A hit at 0.02 lies 20 units down and wins over one at
   // 0.05, so the nearest ground below is kept.
   F32 bestT = 1.0f;
   for (const SimObjectPtr<TerrainBlock>& held : mTerrainBlocks)
   {
      TerrainBlock* block = held.get();
      if (!block || !block->file())
         continue;
      const MatrixF& toObject = block->getWorldTransform();
      const Point3F start = toObject.mulP(point);
      const Point3F end = toObject.mulP(point - Point3F(0.0f, 0.0f, 1000.0f));
      RayHitInfo hit;
      if (block->castRayInObjectSpace(start, end, &hit, false) && hit.t < bestT)
      {
         bestT = hit.t;
         best = block;
      }
   }
   return best;
}

void TerrainEditorData::resetGridUpdate()
{
   mGridUpdateMin = kEmptyMin;
   mGridUpdateMax = kEmptyMax;
}

void TerrainEditorData::extendGridUpdate(S32 x, S32 y)
{
   mGridUpdateMin.x = std::min(mGridUpdateMin.x, x);
   mGridUpdateMin.y = std::min(mGridUpdateMin.y, y);
   mGridUpdateMax.x = std::max(mGridUpdateMax.x, x);
   mGridUpdateMax.y = std::max(mGridUpdateMax.y, y);
}

void TerrainEditorData::setGridHeight(const GridInfo& sample, F32 height)
{
   TerrainBlock* block = sample.pos.terrain;
   // A non-finite height is not written; others are clamped to what the map can hold.
   if (!block || !block->file() || !std::isfinite(height))
      return;
   // Noted so that the next flush covers this vertex. mNeedsGridUpdate is not raised here: a
   // caller has to raise it or flush by itself.
   extendGridUpdate(sample.pos.x, sample.pos.y);
   noteWritten(block, sample.pos.x, sample.pos.y);
   block->setGridHeight(Point2I(sample.pos.x, sample.pos.y), std::clamp(height, 0.0f, MaxHeight));
}

U32 TerrainEditorData::findWritten(const TerrainBlock* block) const
{
   // A stroke writes one block after another: the last entry is the likely one.
   if (!mWrittenBlocks.empty() && mWrittenBlocks.last().block == block)
      return mWrittenBlocks.size() - 1;
   for (U32 i = 0; i < mWrittenBlocks.size(); i++)
      if (mWrittenBlocks[i].block == block)
         return i;
   return NoWrittenEntry;
}

void TerrainEditorData::noteWrittenAt(U32& entry, TerrainBlock* block, S32 x, S32 y)
{
   // The index is passed by reference: the first write creates the rectangle and stores its place,
   // so later writes to the same block skip the search.
   if (entry == NoWrittenEntry)
   {
      entry = mWrittenBlocks.size();
      mWrittenBlocks.push_back(WrittenBlock{block, Point2I(x, y), Point2I(x, y)});
      return;
   }
   WrittenBlock& written = mWrittenBlocks[entry];
   written.min.x = std::min(written.min.x, x);
   written.min.y = std::min(written.min.y, y);
   written.max.x = std::max(written.max.x, x);
   written.max.y = std::max(written.max.y, y);
}

void TerrainEditorData::noteWritten(TerrainBlock* block, S32 x, S32 y)
{
   U32 entry = findWritten(block);
   noteWrittenAt(entry, block, x, y);
}

void TerrainEditorData::setGridMaterial(const GridInfo& sample, U8 material)
{
   TerrainBlock* block = sample.pos.terrain;
   if (!block || !block->file())
      return;
   // Going from one material to another leaves the shape alone and flags nothing; going to or from
   // a hole has to rebuild the geometry.
   const U8 current = block->file()->getLayerIndex(U32(sample.pos.x), U32(sample.pos.y));
   // Holes change geometry.
   if ((current == TerrainFile::HoleValue) != (material == TerrainFile::HoleValue))
   {
      extendGridUpdate(sample.pos.x, sample.pos.y);
      noteWritten(block, sample.pos.x, sample.pos.y);
      mNeedsGridUpdate = true;
   }
   block->file()->setLayerIndex(U32(sample.pos.x), U32(sample.pos.y), material);
}

void TerrainEditorData::writeSample(const GridInfo& sample, TerrainBlock* block, TerrainFile* file,
                                    U32& entry)
{
   // setGridHeight and then setGridMaterial, with the block, its file and its written rectangle
   // already at hand.
   const S32 x = sample.pos.x, y = sample.pos.y;
   // A height that is not finite skips the height write alone; the material below is still
   // written.
   if (std::isfinite(sample.height))
   {
      extendGridUpdate(x, y);
      noteWrittenAt(entry, block, x, y);
      file->setHeight(U32(x), U32(y), clampedFixedHeight(sample.height));
   }
   const U8 current = file->getLayerIndex(U32(x), U32(y));
   if (current == sample.material)
      return;
   if ((current == TerrainFile::HoleValue) != (sample.material == TerrainFile::HoleValue))
   {
      extendGridUpdate(x, y);
      noteWrittenAt(entry, block, x, y);
      mNeedsGridUpdate = true;
   }
   file->setLayerIndex(U32(x), U32(y), sample.material);
}

void TerrainEditorData::setGridInfo(const GridInfo& sample)
{
   TerrainBlock* block = sample.pos.terrain;
   TerrainFile* file = block ? block->file() : nullptr;
   if (!file)
      return;
   // May come back as NoWrittenEntry; writeSample then creates the rectangle at the first write
   // that needs one.
   U32 entry = findWritten(block);
   writeSample(sample, block, file, entry);
}

// height is called once per sample, before its material is read, and may change the sample:
// stepGridHeights passes samples it alters, setGridInfos constant ones.
template<class Sample, class Height>
void TerrainEditorData::writeSamples(Sample* first, Sample* last, Height height)
{
   // Each run of samples on one block is written with the block looked up once and its written
   // rectangle gathered on the way: the rectangles are a minimum and a maximum, so noting the
   // run's corners leaves the same rectangles (and the same order of blocks) as noting each write.
   Sample* sample = first;
   Sample* const end = last;
   while (sample != end)
   {
      TerrainBlock* block = sample->pos.terrain;
      TerrainFile* file = block ? block->file() : nullptr;
      if (!file)
      {
         ++sample;
         continue;
      }
      // The maps addressed as TerrainFile addresses them (coordinates wrap at the size).
      const U32 n = file->getSize();
      // The map pointers are taken once per run; nothing in the loop below resizes the maps.
      U16* const heights = file->heightMap().begin();
      U8* const layers = file->layerMap().begin();
      // lo above hi means nothing noted yet. Unlike kEmptyMax, hi starts at the smallest number,
      // so negative coordinates are gathered as well.
      Point2I lo(2147483647, 2147483647), hi(-2147483647 - 1, -2147483647 - 1);
      for (; sample != end && sample->pos.terrain.get() == block; ++sample)
      {
         const S32 x = sample->pos.x, y = sample->pos.y;
         // The remainder is taken only outside the map: with n = 256, 256 becomes 0 and -1, which
         // is 4294967295 unsigned, becomes 255. The rectangle below keeps the coordinates as
         // given.
         const U32 ux = U32(x) < n ? U32(x) : U32(x) % n, uy = U32(y) < n ? U32(y) : U32(y) % n;
         const U32 at = ux + uy * n;
         bool written = false;
         const F32 value = height(*sample);
         if (std::isfinite(value))
         {
            written = true;
            heights[at] = clampedFixedHeight(value);
         }
         const U8 current = layers[at];
         if (current != sample->material)
         {
            // Holes change geometry.
            if ((current == TerrainFile::HoleValue) != (sample->material == TerrainFile::HoleValue))
            {
               written = true;
               mNeedsGridUpdate = true;
            }
            layers[at] = sample->material;
         }
         if (written)
         {
            lo.x = std::min(lo.x, x), lo.y = std::min(lo.y, y);
            hi.x = std::max(hi.x, x), hi.y = std::max(hi.y, y);
         }
      }
      // False when the run wrote no height and changed no hole, in which case no rectangle grows.
      if (lo.x <= hi.x)
      {
         U32 entry = findWritten(block);
         extendGridUpdate(lo.x, lo.y);
         extendGridUpdate(hi.x, hi.y);
         noteWrittenAt(entry, block, lo.x, lo.y);
         noteWrittenAt(entry, block, hi.x, hi.y);
      }
   }
}

void TerrainEditorData::setGridInfos(const Vector<GridInfo>& samples)
{
   writeSamples(samples.begin(), samples.end(), [](const GridInfo& sample) { return sample.height; });
}

void TerrainEditorData::stepGridHeights(Vector<GridInfo>& samples, F32 step, F32 bound, bool raising)
{
   // A sample's new height depends on its own fields alone, so changing each just before its
   // write leaves what changing all and then writing all leaves.
   if (raising)
      writeSamples(samples.begin(), samples.end(),
                   [step, bound](GridInfo& sample)
                   {
                      if (sample.height < bound)
                         sample.height = std::min(sample.height + step * sample.weight, bound);
                      return sample.height;
                   });
   else
      writeSamples(samples.begin(), samples.end(),
                   [step, bound](GridInfo& sample)
                   {
                      // Lowering adds as well, so it needs a negative step: 10 with step -2,
                      // weight 0.5 and bound 9.5 gives max(9, 9.5) = 9.5.
                      if (sample.height > bound)
                         sample.height = std::max(sample.height + step * sample.weight, bound);
                      return sample.height;
                   });
}

void TerrainEditorData::flushGridUpdate(bool materialsChanged)
{
   if (!gridUpdateEmpty())
   {
      // Blocks rebuild over the rectangle of their own writes; blocks that took none have nothing
      // to rebuild. Without recorded writes (the whole terrain flagged) every block takes the
      // shared rectangle.
      for (const SimObjectPtr<TerrainBlock>& held : mTerrainBlocks)
      {
         // A slot whose block is gone stands for the active terrain; if that is null too,
         // refreshBlock returns at once.
         TerrainBlock* block = held.get() ? held.get() : mActiveTerrain.get();
         if (mWrittenBlocks.empty())
         {
            refreshBlock(block, mGridUpdateMin, mGridUpdateMax, materialsChanged);
            continue;
         }
         for (const WrittenBlock& written : mWrittenBlocks)
            if (written.block == block)
               refreshBlock(block, written.min, written.max, materialsChanged);
      }
   }
   // Both records and the flag are cleared together even if nothing was refreshed, so the next
   // edit starts from empty rectangles.
   mWrittenBlocks.clear();
   resetGridUpdate();
   mNeedsGridUpdate = false;
}

void TerrainEditorData::flushMaterialUpdate()
{
   // Refreshes layers alone, and just those of the active terrain or its client, over the shared
   // rectangle; geometry stays as it is.
   if (TerrainBlock* active = mActiveTerrain.get(); active && !gridUpdateEmpty() && active->file())
   {
      TerrainBlock* client = clientOf(active);
      Point2I min = mGridUpdateMin, max = mGridUpdateMax;
      clampToBlock(active, min, max);
      (client ? client : active)->refreshGridLayers(min, max);
   }
   mWrittenBlocks.clear();
   resetGridUpdate();
   mNeedsMaterialUpdate = false;
}

void TerrainEditorData::flagWholeTerrainForMaterials()
{
   mIsDirty = true;
   mNeedsMaterialUpdate = true;
   mGridUpdateMin = Point2I(0, 0);
   // The largest coordinate serves as the upper corner here. With a minimum of 0 the rectangle is
   // not empty, and clampToBlock cuts it to the block's size at the flush.
   mGridUpdateMax = kEmptyMin;
   // Every block takes the whole rectangle, not only its own writes.
   mWrittenBlocks.clear();
}

void TerrainEditorData::submitUndo(Selection* selection)
{
   // Takes ownership of the selection: it goes into the undo action, which deletes it, or is
   // deleted right here when there is no manager.
   UndoManager* manager = editorUndoManager();
   if (!manager)
   {
      Con::errorPrintf("TerrainEditor::submitUndo() - EUndoManager not found!");
      delete selection;
      return;
   }
   manager->recordAction(new TerrainEditorUndoAction(mSelf, selection));
   mIsDirty = true;
}

// --- editor: actions -----------------------------------------------------------------------------

const char* TerrainEditorData::getActionName(U32 index) const
{
   return index < mActions.size() ? mActions[index]->getName() : "";
}

TerrainAction* TerrainEditorData::findAction(const char* name) const
{
   // Letter case is ignored, and a null name matches nothing.
   for (TerrainAction* action : mActions)
      if (name && strcasecmp(action->getName(), name) == 0)
         return action;
   return nullptr;
}

bool TerrainEditorData::setAction(const char* name)
{
   TerrainAction* action = findAction(name);
   if (!action)
      return false;
   mCurrentAction = action;
   // inRange reads this flag to admit the far edge, so it is set before the action is activated.
   mPaintingMaterials = currentActionIs("paintMaterial");
   mCurrentAction->onActivate();
   return true;
}

bool TerrainEditorData::currentActionIs(const char* name) const
{
   // Compares letter case exactly, unlike findAction, so callers have to spell the name as the
   // action does.
   return mCurrentAction && std::strcmp(mCurrentAction->getName(), name) == 0;
}

void TerrainEditorData::beginUndoSelection()
{
   // Shared by all editors and raised for each record, so two undo selections do not carry the
   // same serial. The first one is 1.
   static U64 serial = 0;
   // A record still open from an earlier edit is dropped without reaching the history.
   delete mUndoSel;
   mUndoSel = new Selection();
   mUndoSerial = ++serial;
}

void TerrainEditorData::endUndoSelection()
{
   // Taken out of the member first: submitUndo passes the record on or deletes it, and the editor
   // must not keep a pointer to it.
   Selection* record = mUndoSel;
   mUndoSel = nullptr;
   if (record && !record->empty())
      submitUndo(record);
   else
      delete record;
}

void TerrainEditorData::processAction(const char* name)
{
   if (!mActiveTerrain)
   {
      Con::errorPrintfOfKind(ConsoleLogKind(2), "TerrainEditor::%s: not attached to a terrain block!",
                             "processAction");
      return;
   }
   TerrainAction* action = mCurrentAction;
   if (name && *name)
   {
      action = findAction(name);
      if (!action)
      {
         Con::errorPrintf("TerrainEditor::cProcessAction: invalid action name '%s'.", name);
         return;
      }
   }
   // An empty selection ends the call before an undo record is opened, unless the brush is what
   // gets processed.
   if (mCurrentSel->empty() && !mProcessUsesBrush)
      return;
   beginUndoSelection();
   // A brush is itself a selection, so the action gets either one in the same way.
   Selection* target = mProcessUsesBrush ? static_cast<Selection*>(mMouseBrush) : mCurrentSel;
   // There is no mouse here, so the action gets a default event and the Process step in place of a
   // stroke's Begin, Update and End.
   action->process(target, TerrainEditEvent(), true, TerrainAction::Process);
   endUndoSelection();
}

void TerrainEditorData::resetSelWeights(bool clear)
{
   if (!clear)
   {
      for (GridInfo& sample : mDefaultSel)
      {
         sample.primarySelect = false;
         sample.weight = 1.0f;
      }
      return;
   }
   // Gathered apart and added back, because removing samples during the walk would move the last
   // one into the gap and skip it.
   Selection primaries;
   for (GridInfo& sample : mDefaultSel)
   {
      if (!sample.primarySelect)
         continue;
      // Set before the sample is copied, so the one that comes back carries weight 1.
      sample.weight = 1.0f;
      primaries.add(sample);
   }
   mDefaultSel.reset();
   for (const GridInfo& sample : primaries)
      mDefaultSel.add(sample);
}

// --- editor: brush -------------------------------------------------------------------------------

bool TerrainEditorData::setBrushType(const char* type)
{
   // Asking for the type already in use changes nothing and returns false, as an unknown type
   // does.
   if (!type || std::strcmp(mMouseBrush->getType(), type) == 0)
      return false;
   Brush* made = nullptr;
   if (strcasecmp(type, "box") == 0)
      made = new BoxBrush(this);
   else if (strcasecmp(type, "ellipse") == 0)
      made = new EllipseBrush(this);
   else if (strcasecmp(type, "selection") == 0)
      made = new SelectionBrush(this);
   if (!made)
      return false;
   // The old brush goes only once a new one exists, so an unknown type leaves it in place. Its
   // block and position are not handed over here.
   delete mMouseBrush;
   mMouseBrush = made;
   mBrushChanged = true;
   return true;
}

const char* TerrainEditorData::getBrushType() const
{
   return mMouseBrush ? mMouseBrush->getType() : "";
}

void TerrainEditorData::rebuildBrush()
{
   if (mMouseBrush->getBlock())
      mMouseBrush->rebuild();
}

void TerrainEditorData::setBrushSize(S32 w, S32 h)
{
   // The lower bound is applied last, so the size is at least 1 even under a limit of 0. With a
   // limit of 40, 100 becomes 40 and 0 becomes 1.
   w = std::max(1, std::min(w, mMaxBrushSize.x));
   h = std::max(1, std::min(h, mMaxBrushSize.y));
   if (w == mBrushSize.x && h == mBrushSize.y)
      return;
   mBrushSize = Point2I(w, h);
   mBrushChanged = true;
   // The brush needs its new size before it is rebuilt.
   mMouseBrush->setSize(mBrushSize);
   rebuildBrush();
}

void TerrainEditorData::setBrushPressure(F32 pressure)
{
   // Not a number would make every brush weight, and so every height it edits, not a number.
   if (std::isnan(pressure))
      return;
   // Clamped before the comparison: at full pressure, asking for 1.1 gives 1.0 again and returns
   // without flagging a change or rebuilding.
   pressure = std::clamp(pressure, 0.01f, 1.0f);
   if (pressure == mBrushPressure)
      return;
   mBrushPressure = pressure;
   mBrushChanged = true;
   rebuildBrush();
}

void TerrainEditorData::setBrushSoftness(F32 softness)
{
   if (std::isnan(softness))
      return;
   softness = std::clamp(softness, 0.01f, 1.0f);
   if (softness == mBrushSoftness)
      return;
   mBrushSoftness = softness;
   mBrushChanged = true;
   rebuildBrush();
}

void TerrainEditorData::setBrushPos(S32 x, S32 y)
{
   // Written straight into the brush's grid position. Without a block the numbers are just stored,
   // as rebuildBrush then does nothing.
   mMouseBrush->getGridPos().x = x;
   mMouseBrush->getGridPos().y = y;
   rebuildBrush();
}

Point2I TerrainEditorData::getBrushPos() const
{
   return Point2I(mMouseBrush->getGridPos().x, mMouseBrush->getGridPos().y);
}

F32 TerrainEditorData::setSlopeLimitMinAngle(F32 angle)
{
   // The two limits hold each other in order, 0 <= minimum <= maximum <= 90, so moving one never
   // pushes the other.
   mSlopeMinAngle = std::min(std::max(angle, 0.0f), mSlopeMaxAngle);
   return mSlopeMinAngle;
}

F32 TerrainEditorData::setSlopeLimitMaxAngle(F32 angle)
{
   mSlopeMaxAngle = std::max(std::min(angle, 90.0f), mSlopeMinAngle);
   return mSlopeMaxAngle;
}

TerrainBlock* TerrainEditorData::pickTerrain(const TerrainEditEvent& event, Point3F& out)
{
   TerrainBlock* best = nullptr;
   // Starts beyond the ray's end at 1, so a hit right at the end still counts, unlike in
   // findTerrainBelow.
   F32 bestT = 2.0f;
   const Point3F end = event.pos + event.vec * 10000.0f;
   for (const SimObjectPtr<TerrainBlock>& held : mTerrainBlocks)
   {
      TerrainBlock* block = held.get();
      if (!block || !block->file())
         continue;
      const MatrixF& toObject = block->getWorldTransform();
      RayHitInfo hit;
      if (block->castRayInObjectSpace(toObject.mulP(event.pos), toObject.mulP(end), &hit, false) &&
          hit.t < bestT)
      {
         bestT = hit.t;
         best = block;
      }
   }
   // The fraction is the same in world and block space, so the point is taken along the world ray:
   // 0.03 means 300 times event.vec from the start. Without a hit, out keeps its value.
   if (best)
      out = event.pos + (end - event.pos) * bestT;
   return best;
}

MatrixF TerrainEditorData::getCameraTransform() const
{
   return MatrixF();
}

// --- editor: materials ---------------------------------------------------------------------------

U32 TerrainEditorData::getMaterialCount() const
{
   TerrainBlock* terrain = getMaterialTerrain();
   return terrain ? terrain->materialCount() : 0;
}

String TerrainEditorData::getMaterials() const
{
   String text;
   TerrainBlock* terrain = getMaterialTerrain();
   if (!terrain)
      return text;
   // Each name ends with a newline, the last one included.
   for (U32 i = 0; i < terrain->materialCount(); i++)
   {
      text += terrain->materialNameAt(i);
      text += "\n";
   }
   return text;
}

const char* TerrainEditorData::getMaterialName(S32 index) const
{
   TerrainBlock* terrain = getMaterialTerrain();
   if (!terrain)
      return nullptr;
   // The sign is tested before the cast, since a negative index would turn into a large unsigned
   // one.
   if (index < 0 || U32(index) >= terrain->materialCount())
   {
      Con::errorPrintf("TerrainEditor::getMaterialName - index out of range!");
      return nullptr;
   }
   return terrain->materialNameAt(U32(index));
}

S32 TerrainEditorData::getMaterialIndex(const char* name) const
{
   TerrainBlock* terrain = getMaterialTerrain();
   if (!terrain || !name)
      return -1;
   // Letter case is ignored, and the first match wins when two names are alike.
   for (U32 i = 0; i < terrain->materialCount(); i++)
      if (strcasecmp(terrain->materialNameAt(i), name) == 0)
         return S32(i);
   return -1;
}

bool TerrainEditorData::addMaterial(const char* name)
{
   TerrainBlock* terrain = getMaterialTerrain();
   if (!terrain || !terrain->file())
      return false;
   // Recorded before the change, because the undo record copies the list and map as they are at
   // this moment.
   submitMaterialUndo(String::formatted("Add TerrainMaterial %s", name).chars());
   terrain->appendMaterial(String(name));
   mIsDirty = true;
   return true;
}

bool TerrainEditorData::updateMaterial(U32 index, const char* name)
{
   TerrainBlock* terrain = getMaterialTerrain();
   if (!terrain || index >= terrain->materialCount())
      return false;
   submitMaterialUndo(String::formatted("Update TerrainMaterial %s", name).chars());
   // The index stays the same, so vertices painted with it take the new material without a change
   // to the layer map.
   terrain->replaceMaterialAt(index, String(name));
   mIsDirty = true;
   return true;
}

void TerrainEditorData::removeMaterial(S32 index)
{
   TerrainBlock* terrain = getMaterialTerrain();
   if (!terrain)
      return;
   if (index < 0 || U32(index) >= terrain->materialCount())
   {
      Con::errorPrintf("TerrainEditor::removeMaterial - index out of range!");
      return;
   }
   // The last material has to stay, so that painted vertices still have one to refer to.
   if (terrain->materialCount() == 1)
   {
      Con::errorPrintf("TerrainEditor::removeMaterial - cannot remove material, there is only one!");
      return;
   }
   // The name is read for the undo text while the material is still in the list.
   submitMaterialUndo(
       String::formatted("Remove TerrainMaterial %s", terrain->materialNameAt(U32(index))).chars());
   terrain->removeMaterialAt(U32(index));
   flagWholeTerrainForMaterials();
}

void TerrainEditorData::reorderMaterial(S32 from, S32 to)
{
   TerrainBlock* terrain = getMaterialTerrain();
   if (!terrain || !terrain->file())
      return;
   TerrainFile* data = terrain->file();
   const S32 count = S32(data->materialCount());
   if (from < 0 || to < 0 || from >= count || to >= count)
   {
      Con::errorPrintf("TerrainEditor::reorderMaterial - index out of range!");
      return;
   }
   submitMaterialUndo(String::formatted("Reordered %s Material", data->materialNameAt(U32(from))).chars());

   // Move the layer (material and name) in the list.
   Vector<TerrainFile::Layer> order = data->layerList();
   // A copy, since erase shifts the entries. Moving 1 to 3 in A B C D first leaves A C D, and
   // inserting at 3 gives A C D B.
   const TerrainFile::Layer moved = order[U32(from)];
   order.erase(U32(from));
   order.insert(U32(to), moved);
   data->setLayerList(order);
   data->rebuildMaterialMapping();

   // Every vertex keeps its material under the new numbering; holes stay holes.
   for (U8& layer : data->layerMap())
   {
      if (layer == TerrainFile::HoleValue)
         continue;
      // Follows the same erase and insert. Moving 1 to 3 turns 1 into 3, 2 into 1 and 3 into 2;
      // moving 3 to 1 turns 3 into 1, 1 into 2 and 2 into 3.
      S32 v = layer;
      if (v == from)
         v = to;
      else
      {
         if (v > from)
            v--;
         if (v >= to)
            v++;
      }
      layer = U8(v);
   }
   // The numbering changed for the whole map, so the refresh cannot be limited to a few vertices.
   flagWholeTerrainForMaterials();
   terrain->markMaterialsChanged();
   onMaterialUndo();
}

S32 TerrainEditorData::getNumTextures() const
{
   if (!mActiveTerrain)
   {
      Con::errorPrintfOfKind(ConsoleLogKind(2), "TerrainEditor::%s: not attached to a terrain block!",
                             "getNumTextures");
      return 0;
   }
   S32 count = 0;
   for (const SimObjectPtr<TerrainBlock>& held : mTerrainBlocks)
      if (held.get())
         count += S32(held->materialCount());
   return count;
}

String TerrainEditorData::getTerrainBlocksMaterialList() const
{
   // Names keep the order in which they are first met, block by block, and a later duplicate is
   // left out.
   Vector<StringTableEntry> names;
   for (const SimObjectPtr<TerrainBlock>& held : mTerrainBlocks)
   {
      TerrainBlock* block = held.get();
      if (!block)
         continue;
      for (U32 i = 0; i < block->materialCount(); i++)
      {
         StringTableEntry name = block->materialNameAt(i);
         if (name && !names.contains(name))
            names.push_back(name);
      }
   }
   String text;
   for (StringTableEntry name : names)
   {
      text += name;
      text += "\n";
   }
   return text;
}

void TerrainEditorData::submitMaterialUndo(const char* name)
{
   UndoManager* manager = editorUndoManager();
   // Without a manager just the undo step is lost: the callers do not look at the outcome and
   // carry on with their change.
   if (!manager)
   {
      Con::errorPrintf("TerrainEditor::submitMaterialUndo() - EUndoManager not found!");
      return;
   }
   TerrainBlock* terrain = getMaterialTerrain();
   if (!terrain || !terrain->file())
      return;
   manager->recordAction(new TerrainMaterialUndoAction(name, mSelf, terrain));
   mIsDirty = true;
}

// --- undo records --------------------------------------------------------------------------------

TerrainEditorUndoAction::TerrainEditorUndoAction(const std::weak_ptr<TerrainEditorData*>& editor,
                                                 Selection* selection)
    : Parent("Terrain Editor Action"), mEditor(editor), mSelection(selection)
{
   // Kept for as long as the history holds it: only what undo walks stays.
   if (mSelection)
      mSelection->compact();
}

TerrainEditorUndoAction::~TerrainEditorUndoAction()
{
   delete mSelection;
}

void TerrainEditorUndoAction::undo()
{
   // There are two tests: the lock fails once the editor's shared pointer is gone, and the pointer
   // inside is null from the start of its destructor.
   std::shared_ptr<TerrainEditorData*> held = mEditor.lock();
   TerrainEditorData* editor = held ? *held : nullptr;

   bool materialsChanged = false;
   // Without the editor, each block's changed rectangle is refreshed here.
   Vector<TerrainBlock*> blocks;
   Vector<Point2I> mins, maxs;
   for (GridInfo& recorded : *mSelection)
   {
      TerrainBlock* block = recorded.pos.terrain;
      if (!block || !block->file())
         continue;
      TerrainFile* data = block->file();
      const U32 x = U32(recorded.pos.x), y = U32(recorded.pos.y);
      // The present values are read before they are overwritten and stored into the record further
      // down. The record then holds the other state, and a second run brings the edit back.
      const U8 currentMaterial = data->getLayerIndex(x, y);
      const F32 currentHeight = F32(data->getHeight(x, y)) * 0.03125f;
      if (editor)
      {
         editor->setGridHeight(recorded, recorded.height);
         editor->setGridMaterial(recorded, recorded.material);
      }
      else
      {
         block->setGridHeight(Point2I(recorded.pos.x, recorded.pos.y), recorded.height);
         data->setLayerIndex(x, y, recorded.material);
         // Finds the block's rectangle by a plain search through those met so far; a new block
         // starts with this vertex as both corners.
         U32 slot = 0;
         while (slot < blocks.size() && blocks[slot] != block)
            slot++;
         if (slot == blocks.size())
         {
            blocks.push_back(block);
            mins.push_back(Point2I(recorded.pos.x, recorded.pos.y));
            maxs.push_back(Point2I(recorded.pos.x, recorded.pos.y));
         }
         mins[slot].x = std::min(mins[slot].x, recorded.pos.x);
         mins[slot].y = std::min(mins[slot].y, recorded.pos.y);
         maxs[slot].x = std::max(maxs[slot].x, recorded.pos.x);
         maxs[slot].y = std::max(maxs[slot].y, recorded.pos.y);
      }
      // One changed material in the record is enough to refresh the layers as well as the
      // geometry.
      materialsChanged |= recorded.materialChanged;
      recorded.material = currentMaterial;
      recorded.height = currentHeight;
      recorded.weight = 1.0f;
      recorded.primarySelect = true;
   }

   if (!editor)
   {
      for (U32 i = 0; i < blocks.size(); i++)
         refreshBlock(blocks[i], mins[i], maxs[i], materialsChanged);
      return;
   }
   editor->mIsDirty = true;
   // Flushed here rather than at the next frame, over the rectangles the writes above have just
   // noted.
   editor->flushGridUpdate(materialsChanged);
   // The brush's samples carry heights, which the undo may have just changed under it.
   editor->rebuildBrush();
}

TerrainMaterialUndoAction::TerrainMaterialUndoAction(const char* name,
                                                     const std::weak_ptr<TerrainEditorData*>& editor,
                                                     TerrainBlock* terrain)
    : Parent(name), mEditor(editor), mTerrain(terrain)
{
   // Needs a terrain with a file, which submitMaterialUndo checks beforehand. The whole map is
   // copied, because removing or moving a material can renumber any vertex.
   mLayerMap = terrain->file()->layerMap();
   mLayers = terrain->file()->layerList();
}

void TerrainMaterialUndoAction::undo()
{
   TerrainBlock* terrain = mTerrain.get();
   if (!terrain || !terrain->file())
      return;
   TerrainFile* data = terrain->file();
   // The saved map fits one size only; in another, its entries would fall on different vertices.
   if (mLayerMap.size() != data->layerMap().size())
   {
      Con::warnPrintf("TerrainEditor::TerrainMaterialUndoAction - '%s' was recorded for a terrain of "
                      "another size; nothing changes",
                      mActionName.chars());
      return;
   }

   // Swap the saved list and map with the current ones.
   Vector<TerrainFile::Layer> current = data->layerList();
   data->setLayerList(mLayers);
   mLayers.swap(current);
   data->rebuildMaterialMapping();
   data->layerMap().swap(mLayerMap);

   terrain->markMaterialsChanged();
   std::shared_ptr<TerrainEditorData*> held = mEditor.lock();
   TerrainEditorData* editor = held ? *held : nullptr;
   if (!editor)
   {
      // With no editor there is no later flush, so the layers are refreshed here over the full
      // grid.
      const S32 n = S32(terrain->blockSize());
      terrain->refreshGridLayers(Point2I(0, 0), Point2I(n, n));
      return;
   }
   // Only flagged here: the refresh follows with the editor's next flush, and the script is told
   // right away.
   editor->flagWholeTerrainForMaterials();
   editor->onMaterialUndo();
}
