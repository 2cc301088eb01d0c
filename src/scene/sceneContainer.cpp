/*
 * Keeps scene objects in a 16 by 16 grid of bins that repeats every 1024 units in x and y, and
 * answers box, polyhedron, ray and script searches. An object is linked into the bins its world
 * box spans, or into one overflow bin if it has global bounds, a non-finite box or a box over the
 * whole grid. Its links form a chain, so checkBins can undo and redo them after a move. Bin walks
 * share one stamp that keeps an object met in several bins from being handled twice, so one walk
 * must end before another begins. Some searches skip the bins and read the terrain list, the water
 * and zone list or the whole object array. Script searches first fill and sort a list, which
 * searchNext then steps through.
 */
#include "scene/sceneContainer.h"

#include "collision/abstractPolyList.h"
#include "core/util/consoleSeam.h"
#include "math/mConvexPlaneList.h"
#include "math/mPlaneMapper.h"
#include "math/mPolyhedron.h"
#include "platform/platformAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
/// The span in x beyond which a ray walks every bin once instead of stepping tile by tile.
const F32 kAllBinsSpan = 16.0f * SceneContainer::TileSize;
/// Bin ranges of an object whose world box is not finite: it lives in the overflow bin only.
const S32 kNonFiniteRange = -2;

bool isFinite(const Point3F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool isFinite(const Box3F& box)
{
   return isFinite(box.minExtents) && isFinite(box.maxExtents);
}

/// Closed on all three axes; a box with a coordinate that is not a number touches nothing.
bool boxesTouch(const Box3F& a, const Box3F& b)
{
   return a.isOverlapped(b);
}

/// The wrapped position of a coordinate inside its tile, in [0, 1024).
F32 wrapInTile(F32 coordinate)
{
   // Exactly fmod(coordinate, 1024): the division by a power of two, the truncation and the
   // product are exact, and the difference is representable, so the subtraction rounds to it.
   const F32 tile = F32(SceneContainer::TileSize);
   F32 w = coordinate - tile * std::trunc(coordinate * (1.0f / tile));
   // Truncation leaves negative coordinates negative: -1 gives -1 and becomes 1023. A tiny
   // negative such as -0.000001 rounds up to 1024 when the tile is added, which would be bin 16,
   // so it is pulled back into bin 15.
   if (w < 0.0f)
   {
      w += F32(SceneContainer::TileSize);
      if (w == F32(SceneContainer::TileSize))
         w = 1023.99f;
   }
   return w;
}

// True for these exact masks only. A mask with any further type bit has to go through the bins,
// because the water and zone list lacks objects of other types.
bool isWaterOrZoneMask(U32 mask)
{
   return mask == WaterObjectType || mask == PhysicalZoneObjectType ||
          mask == (WaterObjectType | PhysicalZoneObjectType);
}

// Adds up, per axis, how far the point lies outside the box; a point inside or on the box gives 0.
F32 squaredDistanceToBox(const Box3F& box, const Point3F& p)
{
   F32 sum = 0.0f;
   for (U32 axis = 0; axis < 3; axis++)
   {
      F32 d = 0.0f;
      if (p[axis] < box.minExtents[axis])
         d = box.minExtents[axis] - p[axis];
      else if (p[axis] > box.maxExtents[axis])
         d = p[axis] - box.maxExtents[axis];
      sum += d * d;
   }
   return sum;
}
} // namespace

SceneContainer SceneContainer::smGlobal;

/// The state of one ray cast.
struct SceneContainer::RayState
{
   Point3F start;
   Point3F end;
   U32 mask;
   U32 mode;
   RayHitInfo* info;
   CastRayFilter filter;
   // Fraction of the way from start to end of the nearest accepted hit; FLT_MAX until there is
   // one.
   F32 bestT;
   SceneObject* bestObject;
};

SceneContainer::SceneContainer()
{
   for (SceneBinRef& bin : mBins)
      bin = SceneBinRef{nullptr, nullptr, nullptr, nullptr};
   mOverflowBin = SceneBinRef{nullptr, nullptr, nullptr, nullptr};
   // The first chunk of references is made when the first object arrives: a run that places none
   // (the global containers are made at start-up) never touches its 128 KB.
}

SceneContainer::~SceneContainer()
{
   for (SceneBinRef* chunk : mRefChunks)
   {
      // The last chunk is filled from the front and its tail was never initialised, so reading
      // past the handed-out references would test garbage pointers.
      const U32 used = chunk == mRefChunks.last() ? RefChunkSize - mUnusedRefs : RefChunkSize;
      for (U32 i = 0; i < used; i++)
         if (SceneObject* object = chunk[i].object)
            Con::warnPrintf("Error, a %s (%p) isn't properly out of the bins!", object->getClassName(),
                            static_cast<void*>(object));
      delete[] chunk;
   }
}

// --- references --------------------------------------------------------------------------------------

SceneBinRef* SceneContainer::allocateRef()
{
   // Returned references are linked through nextInBin and are reused before a chunk is touched.
   if (mFreeRefs)
   {
      SceneBinRef* ref = mFreeRefs;
      mFreeRefs = ref->nextInBin;
      return ref;
   }
   if (mUnusedRefs == 0)
   {
      // Left uninitialised: each reference is set as it is handed out.
      mRefChunks.push_back(new SceneBinRef[RefChunkSize]);
      mUnusedRefs = RefChunkSize;
   }
   // The count of unused references doubles as the position: with all of them unused this is index
   // 0, with one left it is the last index.
   SceneBinRef* ref = &mRefChunks.last()[RefChunkSize - mUnusedRefs--];
   *ref = SceneBinRef{nullptr, nullptr, nullptr, nullptr};
   return ref;
}

// Follows the object's own chain, so no bin has to be searched. The first reference of a bin has
// the bin's head as prevInBin, which is why prevInBin needs no null test while nextInBin does. An
// object without references passes through unchanged.
void SceneContainer::freeRefs(SceneObject* object)
{
   SceneBinRef* ref = object->mBinRefHead;
   while (ref)
   {
      // Must be read before the reference is reset below, which clears nextInChain.
      SceneBinRef* next = ref->nextInChain;
      ref->prevInBin->nextInBin = ref->nextInBin;
      if (ref->nextInBin)
         ref->nextInBin->prevInBin = ref->prevInBin;
      *ref = SceneBinRef{nullptr, mFreeRefs, nullptr, nullptr};
      mFreeRefs = ref;
      ref = next;
   }
   object->mBinRefHead = nullptr;
}

// Puts the new reference right behind the bin's head, so a bin lists its latest arrivals first,
// and appends it to the object's chain. The caller starts with a null tail, which makes the first
// reference the chain's head.
void SceneContainer::linkIntoBin(SceneBinRef* head, SceneObject* object, SceneBinRef** chainTail)
{
   SceneBinRef* ref = allocateRef();
   ref->object = object;
   ref->prevInBin = head;
   ref->nextInBin = head->nextInBin;
   if (head->nextInBin)
      head->nextInBin->prevInBin = ref;
   head->nextInBin = ref;
   ref->nextInChain = nullptr;
   if (*chainTail)
      (*chainTail)->nextInChain = ref;
   else
      object->mBinRefHead = ref;
   *chainTail = ref;
}

// --- the grid ----------------------------------------------------------------------------------------

namespace
{
S32 binOfWrapped(F32 wrapped)
{
   return S32(std::floor(wrapped / F32(SceneContainer::BinSize)));
}
} // namespace

S32 SceneContainer::binIndexOf(F32 coordinate)
{
   if (!std::isfinite(coordinate))
      return 0;
   return binOfWrapped(wrapInTile(coordinate));
}

// Gives the bins of an interval with first in 0 to 15 and last possibly above 15, so callers can
// loop upwards and mask with 15. For 1000 to 1100 the wrapped ends are 1000 and 76, bins 15 and 1;
// last becomes 17 and the loop visits 15, 0 and 1.
void SceneContainer::getBinRange(F32 min, F32 max, S32* first, S32* last)
{
   const F32 wrappedMin = wrapInTile(min);
   *first = std::isfinite(min) ? binOfWrapped(wrappedMin) : 0;
   // From 960 units on, an interval can touch all 16 bins and its wrapped ends no longer tell how
   // far it reaches, so the range is fixed at 16 bins and no bin comes up twice.
   if (max - min >= F32(TileSize - BinSize))
   {
      *last = *first + S32(BinCount) - 1;
      return;
   }
   const F32 wrappedMax = wrapInTile(max);
   *last = std::isfinite(max) ? binOfWrapped(wrappedMax) : 0;
   if (min != max && wrappedMin > wrappedMax)
      *last += S32(BinCount);
}

namespace
{
void binRangeOf(const SceneObject* object, S32 range[4])
{
   const Box3F& box = object->getWorldBox();
   if (!isFinite(box))
   {
      range[0] = range[1] = range[2] = range[3] = kNonFiniteRange;
      return;
   }
   SceneContainer::getBinRange(box.minExtents.x, box.maxExtents.x, &range[0], &range[1]);
   SceneContainer::getBinRange(box.minExtents.y, box.maxExtents.y, &range[2], &range[3]);
}
} // namespace

void SceneContainer::insertIntoBins(SceneObject* object)
{
   S32 range[4];
   binRangeOf(object, range);
   // Kept for objects in the overflow bin too, since checkBins compares these four values to
   // decide whether the links are still right.
   object->mBinMinX = range[0];
   object->mBinMaxX = range[1];
   object->mBinMinY = range[2];
   object->mBinMaxY = range[3];

   SceneBinRef* tail = nullptr;
   // Covering both axes would cost 256 references; one in the overflow bin does the same, as walks
   // read that bin as well. An object covering only one axis still goes into the grid.
   const bool coversGrid =
       range[1] - range[0] + 1 >= S32(BinCount) && range[3] - range[2] + 1 >= S32(BinCount);
   if (object->isGlobalBounds() || range[0] == kNonFiniteRange || coversGrid)
   {
      linkIntoBin(&mOverflowBin, object, &tail);
      return;
   }
   for (S32 y = range[2]; y <= range[3]; y++)
      for (S32 x = range[0]; x <= range[1]; x++)
         linkIntoBin(&mBins[(y & 15) * BinCount + (x & 15)], object, &tail);
}

bool SceneContainer::isInOverflowBin(const SceneObject* object) const
{
   for (const SceneBinRef* ref = mOverflowBin.nextInBin; ref; ref = ref->nextInBin)
      if (ref->object == object)
         return true;
   return false;
}

bool SceneContainer::isInBin(const SceneObject* object, S32 x, S32 y) const
{
   for (const SceneBinRef* ref = mBins[(y & 15) * BinCount + (x & 15)].nextInBin; ref; ref = ref->nextInBin)
      if (ref->object == object)
         return true;
   return false;
}

// --- membership --------------------------------------------------------------------------------------

bool SceneContainer::addObject(SceneObject* object)
{
   AssertFatal(!object->mContainer, "SceneContainer::addObject - object is already in a container");
   object->mContainer = this;
   // Lets removeObject find the slot without a search, so every move of an object within the array
   // has to update it.
   object->mContainerIndex = mObjects.size();
   object->mClassRep = object->getOwnClassRep();
   mObjects.push_back(object);

   insertIntoBins(object);
   const U32 type = object->getTypeMask();
   // These objects are in the bins as well. The lists serve searches for exactly these types,
   // while mixed masks find the same objects through the grid.
   if (type & (WaterObjectType | PhysicalZoneObjectType))
      mWaterAndZones.push_back(object);
   if (type & TerrainObjectType)
      mTerrain.push_back(object);
   return true;
}

// Clears the bins and side lists first, which does nothing for an object that is in none of them,
// and then closes the gap in the array without shifting it.
bool SceneContainer::removeObject(SceneObject* object)
{
   freeRefs(object);
   S32 index = mWaterAndZones.find_next(object);
   if (index >= 0)
      mWaterAndZones.erase_fast(U32(index));
   index = mTerrain.find_next(object);
   if (index >= 0)
      mTerrain.erase_fast(U32(index));

   if (object->mContainer == this)
   {
      // A visit in progress counts down the slots it has still to reach, those below
      // *mVisitUnvisited. With 10 objects and 6 unvisited, removing slot 2 lowers the count to 5,
      // moves the object of slot 5 into slot 2 and lets the object of slot 9 fill slot 5. So no
      // waiting object is skipped and no visited one comes up again.
      U32 index = object->mContainerIndex;
      if (mVisitUnvisited && index < *mVisitUnvisited)
      {
         // Not yet visited: the last object still to visit takes its place, and the freed slot
         // joins the visited ones.
         const U32 lastUnvisited = --*mVisitUnvisited;
         mObjects[index] = mObjects[lastUnvisited];
         mObjects[index]->mContainerIndex = index;
         index = lastUnvisited;
      }
      // The last object takes the removed one's place.
      SceneObject* last = mObjects.last();
      // When the removed object is itself the last, this writes it onto its own slot and the pop
      // drops it.
      mObjects[index] = last;
      last->mContainerIndex = index;
      mObjects.pop_back();
   }
   object->mContainer = nullptr;
   return true;
}

// Brings the links up to date with the object's current world box, and links an object that has
// none yet.
void SceneContainer::checkBins(SceneObject* object)
{
   if (!object->mBinRefHead)
   {
      insertIntoBins(object);
      return;
   }
   S32 range[4];
   binRangeOf(object, range);
   // Ranges are wrapped, so an object that moved within its bins, or by exactly 1024 units,
   // compares equal and keeps its links: the same bins still stand for its new place.
   if (range[0] == object->mBinMinX && range[1] == object->mBinMaxX && range[2] == object->mBinMinY &&
       range[3] == object->mBinMaxY)
      return;
   freeRefs(object);
   insertIntoBins(object);
}

void SceneContainer::deleteAllObjects()
{
   while (!mObjects.empty())
   {
      // Deleting normally takes the object out through detachFromScene (and may take others out
      // with it); make sure it leaves.
      SceneObject* object = mObjects.last();
      object->deleteObject();
      if (!mObjects.empty() && mObjects.last() == object)
         removeObject(object);
   }
}

// --- walks -------------------------------------------------------------------------------------------

void SceneContainer::beginWalk()
{
   // A nested walk would take a new stamp and overwrite the outer one's marks, and the outer walk
   // would then hand out objects a second time. Callbacks run from a bin walk must therefore not
   // start another walk or ray cast.
   AssertFatal(mWalkDepth == 0, "SceneContainer - a walk or ray cast started inside another one");
   mWalkDepth++;
   mBinVisits = 0;
   // Stamp 0 is left to mean not visited, so after the reset the count goes on from 1.
   if (++mSearchStamp == 0)
   {
      // Wrapped: an object stamped 2^32 walks ago would be skipped once.
      for (SceneObject* object : mObjects)
         object->mContainerStamp = 0;
      mSearchStamp = 1;
   }
}

// Returns true the first time the current walk meets the object and false when another bin already
// brought it up.
bool SceneContainer::stampObject(SceneObject* object)
{
   if (object->mContainerStamp == mSearchStamp)
      return false;
   object->mContainerStamp = mSearchStamp;
   return true;
}

// Collects the bin's matching objects into 'found' without calling anything, so the list being
// followed cannot change under the loop.
void SceneContainer::walkBinForBox(SceneBinRef* head, const Box3F& box, U32 mask, Vector<SceneObject*>& found)
{
   mBinVisits++;
   // The stamp and the box in locals: the stamp writes cannot change them, so they stay in
   // registers instead of being read again for every object. The tests are boxesTouch's.
   const U32 stamp = mSearchStamp;
   const F32 minX = box.minExtents.x, minY = box.minExtents.y, minZ = box.minExtents.z;
   const F32 maxX = box.maxExtents.x, maxY = box.maxExtents.y, maxZ = box.maxExtents.z;
   for (SceneBinRef* ref = head->nextInBin; ref; ref = ref->nextInBin)
   {
      SceneObject* object = ref->object;
      if (object->mContainerStamp == stamp)
         continue;
      // Stamped before the tests, so an object that fails them is not tested again in the next bin
      // it spans.
      object->mContainerStamp = stamp;
      if (!(object->getTypeMask() & mask) || object->getCollisionSuspendCount() != 0)
         continue;
      const Box3F& other = object->getWorldBox();
      if (object->isGlobalBounds() ||
          (other.minExtents.x <= maxX && minX <= other.maxExtents.x && other.minExtents.y <= maxY &&
           minY <= other.maxExtents.y && other.minExtents.z <= maxZ && minZ <= other.maxExtents.z))
         found.push_back(object);
   }
}

// Hands each object that touches the box to 'take' once. A box that is not finite finds nothing
// and starts no walk.
template<class Take> void SceneContainer::walkBox(const Box3F& box, U32 mask, Take&& take)
{
   if (!isFinite(box))
      return;
   Vector<SceneObject*> found;
   S32 minX, maxX, minY, maxY;
   getBinRange(box.minExtents.x, box.maxExtents.x, &minX, &maxX);
   getBinRange(box.minExtents.y, box.maxExtents.y, &minY, &maxY);
   beginWalk();
   for (S32 y = minY; y <= maxY; y++)
      for (S32 x = minX; x <= maxX; x++)
      {
         walkBinForBox(&mBins[(y & 15) * BinCount + (x & 15)], box, mask, found);
         // The bin has been read to its end by now, so a callback may relink objects; one that
         // moves into a later bin is already stamped and is not taken again. 'found' holds plain
         // pointers, so a callback must not delete other objects of the same batch.
         for (SceneObject* object : found)
            take(object);
         found.clear();
      }
   walkBinForBox(&mOverflowBin, box, mask, found);
   for (SceneObject* object : found)
      take(object);
   endWalk();
}

namespace
{
/// The exact-mask shortcuts take every qualifying object of the list that touches the box, with
/// no stamp and no suspend test.
template<class Take> void walkList(const Vector<SceneObject*>& list, const Box3F& box, U32 mask, Take&& take)
{
   if (!isFinite(box))
      return;
   for (U32 i = 0; i < list.size(); i++)
   {
      SceneObject* object = list[i];
      if ((object->getTypeMask() & mask) &&
          (object->isGlobalBounds() ||
           (isFinite(object->getWorldBox()) && boxesTouch(object->getWorldBox(), box))))
         take(object);
   }
}
} // namespace

// A mask of exactly one of the listed kinds reads its short list; terrain combined with any other
// type walks the bins.
void SceneContainer::visitObjectsInBox(const Box3F& box, U32 mask, FindCallback callback, void* key)
{
   auto take = [&](SceneObject* object) { callback(object, key); };
   if (mask == TerrainObjectType)
      walkList(mTerrain, box, mask, take);
   else if (isWaterOrZoneMask(mask))
      walkList(mWaterAndZones, box, mask, take);
   else
      walkBox(box, mask, take);
}

// Uses the bounding box as a coarse search and then drops objects whose world box classifies as -1
// against the planes. Objects with global bounds pass the coarse search whatever their box, but
// the plane test applies to them too.
void SceneContainer::visitObjectsInPolyhedron(const Polyhedron& polyhedron, U32 mask, FindCallback callback,
                                              void* key)
{
   const ConvexPlaneList planes(polyhedron.planeList.address(), polyhedron.planeList.size());
   auto take = [&](SceneObject* object)
   {
      if (planes.classifyBox(object->getWorldBox()) != -1)
         callback(object, key);
   };
   const Box3F box = polyhedron.boundingBox();
   if (mask == TerrainObjectType)
      walkList(mTerrain, box, mask, take);
   else if (isWaterOrZoneMask(mask))
      walkList(mWaterAndZones, box, mask, take);
   else
      walkBox(box, mask, take);
}

// True when the box reaches 16 columns and 16 rows, which can happen below 960 units: 60 to 1010
// already touches bins 0 to 15.
bool SceneContainer::spansGrid(const Box3F& box)
{
   S32 minX, maxX, minY, maxY;
   getBinRange(box.minExtents.x, box.maxExtents.x, &minX, &maxX);
   getBinRange(box.minExtents.y, box.maxExtents.y, &minY, &maxY);
   return isFinite(box) && maxX - minX + 1 >= S32(BinCount) && maxY - minY + 1 >= S32(BinCount);
}

void SceneContainer::findObjectList(const Box3F& box, U32 mask, Vector<SceneObject*>* out)
{
   if (!isFinite(box))
      return;
   if (!spansGrid(box))
   {
      walkBox(box, mask, [&](SceneObject* object) { out->push_back(object); });
      return;
   }
   // A box over the whole grid (an overview of the level) would visit every bin and stamp each
   // object once per bin it spans; every object is in the array exactly once, so the array is
   // walked instead, with the same tests. Newest first while no object has left.
   beginWalk();
   SceneObject* const* objects = mObjects.address();
   for (U32 i = mObjects.size(); i-- > 0;)
   {
      // Asks early for the data of an object the loop reaches WalkPrefetchDistance steps later.
      // The test keeps the unsigned index from wrapping below zero near the end.
      if (i >= WalkPrefetchDistance)
         objects[i - WalkPrefetchDistance]->prefetchCullingData();
      if (qualifies(objects[i], box, mask))
         out->push_back(objects[i]);
   }
   endWalk();
}

// Appends to 'out': entries that were there before the call are neither tested nor moved.
void SceneContainer::findObjectList(const Polyhedron& polyhedron, U32 mask, Vector<SceneObject*>* out)
{
   const U32 first = out->size();
   findObjectList(polyhedron.boundingBox(), mask, out);
   const ConvexPlaneList planes(polyhedron.planeList.address(), polyhedron.planeList.size());
   // erase_fast fills the gap with the last entry, so the index stays put after a removal to test
   // the newcomer. The order of the results is not kept.
   for (U32 i = first; i < out->size();)
   {
      if (planes.classifyBox((*out)[i]->getWorldBox()) == -1)
         out->erase_fast(i);
      else
         i++;
   }
}

// Tests the type alone, so objects with collision suspended are included, unlike in
// visitAllOfType.
void SceneContainer::findObjects(U32 mask, Vector<SceneObject*>* out)
{
   for (U32 i = mObjects.size(); i-- > 0;)
      if (mObjects[i]->getTypeMask() & mask)
         out->push_back(mObjects[i]);
}

void SceneContainer::visitAllOfType(U32 mask, FindCallback callback, void* key)
{
   forEachObject(
       [&](SceneObject* object)
       {
          if ((object->getTypeMask() & mask) && object->getCollisionSuspendCount() == 0)
             callback(object, key);
       });
}

bool SceneContainer::gatherPolyList(U32 context, const Box3F& box, U32 mask, AbstractPolyList* list)
{
   // The sphere around the box: its radius is half the diagonal, from the centre to a corner.
   SphereF sphere(box.getCenter(), (box.maxExtents - box.getCenter()).len());
   auto take = [&](SceneObject* object) { object->fillPolyList(context, list, box, sphere); };
   if (mask == TerrainObjectType)
      walkList(mTerrain, box, mask, take);
   else if (isWaterOrZoneMask(mask))
      walkList(mWaterAndZones, box, mask, take);
   else
      walkBox(box, mask, take);
   // The answer comes from the list itself, not from a count of what this call added.
   return !list->hasNoPolys();
}

// --- ray casts ---------------------------------------------------------------------------------------

bool SceneContainer::traceRay(const Point3F& start, const Point3F& end, U32 mask, RayHitInfo* info,
                              CastRayFilter filter)
{
   return castInMode(start, end, mask, info, filter, 0);
}

bool SceneContainer::traceRayRendered(const Point3F& start, const Point3F& end, U32 mask, RayHitInfo* info,
                                      CastRayFilter filter)
{
   return castInMode(start, end, mask, info, filter, 1);
}

// Tests one object in its own space and keeps the hit if it is nearer than the best so far. The
// fraction t is the same in both spaces, so hits on different objects compare directly and the
// world point follows from the world segment.
void SceneContainer::castAgainstObject(SceneObject* object, RayState& state)
{
   RayHitInfo candidate;
   candidate.clear();
   // The candidate replaces the whole of *info on a hit, so the caller's request has to be carried
   // over or it would be lost.
   candidate.generateTexCoord = state.info->generateTexCoord;
   const Point3F start = object->worldToObjectSpace(state.start);
   const Point3F end = object->worldToObjectSpace(state.end);
   bool hit = false;
   if (state.mode == 0)
      hit = object->intersectRay(start, end, &candidate);
   else if (state.mode == 1)
      hit = object->intersectRayRendered(start, end, &candidate);
   // On equal t the earlier hit stays. Writing the test as a negated 'less than' also turns away a
   // t that is not a number.
   if (!hit || !(candidate.t < state.bestT))
      return;
   if (!candidate.object)
      candidate.object = object;
   // Asked only about hits that would become the best. A refused hit leaves bestT alone, so an
   // object behind it can still win.
   if (state.filter && !state.filter(&candidate))
      return;
   *state.info = candidate;
   state.info->point = state.start + (state.end - state.start) * candidate.t;
   state.info->distance = (state.info->point - state.start).len();
   state.bestT = candidate.t;
   state.bestObject = object;
}

// Runs the ray against the bin's objects not yet met in this cast. Callers ask for the box test on
// grid bins and leave it out for the overflow bin.
void SceneContainer::castAgainstBin(SceneBinRef* head, RayState& state, bool needBoxTest)
{
   mBinVisits++;
   for (SceneBinRef* ref = head->nextInBin; ref; ref = ref->nextInBin)
   {
      SceneObject* object = ref->object;
      if (!stampObject(object))
         continue;
      if (!(object->getTypeMask() & state.mask) || object->getCollisionSuspendCount() != 0)
         continue;
      // Applies to objects with global bounds as well: without a finite world box they are not hit
      // by rays.
      if (!isFinite(object->getWorldBox()))
         continue;
      if (needBoxTest && !object->isGlobalBounds() &&
          !object->getWorldBox().intersectSegment(state.start, state.end))
         continue;
      castAgainstObject(object, state);
   }
}

void SceneContainer::castAllBins(RayState& state)
{
   for (U32 bin = 0; bin < BinCount * BinCount; bin++)
      castAgainstBin(&mBins[bin], state, true);
}

// Walks the overflow bin and then the bins under the segment, choosing the cheapest of four ways
// to find them. It does not stop at the first hit, because a large object met in an early bin may
// be hit far along the ray, behind an object from a later bin.
bool SceneContainer::castInMode(const Point3F& start, const Point3F& end, U32 mask, RayHitInfo* info,
                                CastRayFilter filter, U32 mode)
{
   if (!isFinite(start) || !isFinite(end))
      return false;
   RayState state{start, end, mask, mode, info, filter, FLT_MAX, nullptr};
   beginWalk();
   castAgainstBin(&mOverflowBin, state, false);

   // Orders the ends by x so the stepping below runs upwards. The state keeps the original start
   // and end, so t is still measured from the caller's start.
   const Point3F& a = start.x <= end.x ? start : end;
   const Point3F& b = start.x <= end.x ? end : start;
   S32 minX, maxX, minY, maxY;
   getBinRange(a.x, b.x, &minX, &maxX);
   getBinRange(std::min(a.y, b.y), std::max(a.y, b.y), &minY, &maxY);

   // Beyond 16 tiles, 16384 units, the slabs would come back to the same columns again and again;
   // this also bounds the number of slabs below.
   if (b.x - a.x > kAllBinsSpan)
      castAllBins(state);
   else if (b.x - a.x < F32(TileSize) && minX == maxX)
   {
      for (S32 y = minY; y <= maxY; y++)
         castAgainstBin(&mBins[(y & 15) * BinCount + (minX & 15)], state, true);
   }
   else if (std::fabs(a.y - b.y) < F32(TileSize) && minY == maxY)
   {
      for (S32 x = minX; x <= maxX; x++)
         castAgainstBin(&mBins[(minY & 15) * BinCount + (x & 15)], state, true);
   }
   else
   {
      // Slabs of at most one tile in x, each cut into 64-unit column pieces; every piece walks the
      // rows between the segment's y at its two ends.
      const F32 slope = (b.y - a.y) / (b.x - a.x);
      // The slope above has a positive divisor, since a segment with equal x at both ends falls
      // into the single-column case.
      F32 w = a.x;
      for (;;)
      {
         const F32 slabEnd = std::min(b.x, w + F32(TileSize));
         if (!(slabEnd > w))
         {
            // Coordinates so large that a tile does not move the float: walk everything once.
            castAllBins(state);
            break;
         }
         // The columns the slab touches, counted from its first: a slab of a whole tile that starts
         // inside a column ends inside the same column of the next tile, so it touches 17 columns
         // (the bin range of an interval stops at 16).
         const S32 firstColumn = binIndexOf(w);
         // Counted from unwrapped columns. For a slab from 100 to 1124 the column numbers are 1
         // and 17, so the count is 16 and the loop runs from 1 to 17, the last masked back to
         // column 1 for the piece from 1088 to 1124.
         const S32 columnCount = S32(std::floor(double(slabEnd) / BinSize) - std::floor(double(w) / BinSize));
         const S32 lastColumn = firstColumn + columnCount;
         F32 pieceStart = w;
         F32 nextEdge = F32((std::floor(double(w) / BinSize) + 1.0) * BinSize);
         for (S32 column = firstColumn; column <= lastColumn; column++)
         {
            // The last piece ends at the slab's end itself, so rounding in nextEdge cannot leave a
            // gap before the next slab.
            const F32 pieceEnd = column == lastColumn ? slabEnd : std::min(nextEdge, slabEnd);
            const F32 y0 = a.y + (pieceStart - a.x) * slope;
            const F32 y1 = a.y + (pieceEnd - a.x) * slope;
            S32 firstRow, lastRow;
            // For a segment from (100, 0) to (1124, 512) the slope is 0.5. The piece from x 100 to
            // 128 has y from 0 to 14 and walks row 0; the piece from 192 to 256 has y from 46 to
            // 78 and walks rows 0 and 1.
            getBinRange(std::min(y0, y1), std::max(y0, y1), &firstRow, &lastRow);
            for (S32 row = firstRow; row <= lastRow; row++)
               castAgainstBin(&mBins[(row & 15) * BinCount + (column & 15)], state, true);
            pieceStart = pieceEnd;
            nextEdge += F32(BinSize);
         }
         // An exact comparison works here because std::min returned b.x itself for the last slab.
         if (slabEnd == b.x)
            break;
         w = slabEnd;
      }
   }
   endWalk();

   // With no accepted hit, *info is left as the caller passed it.
   if (!state.bestObject)
      return false;
   // The object gave its normal in its own space: carry it out as the normal of a plane.
   if (!info->normal.isZero())
   {
      // Turning and scaling the normal like a direction would tilt it under uneven scale. With
      // scale (2, 1, 1), the surface x + y = 0 becomes x / 2 + y = 0, so its normal goes from (1,
      // 1, 0) towards (0.5, 1, 0).
      PlaneMapper mapper;
      mapper.setTransformWithScale(state.bestObject->transformRef(), state.bestObject->getScale());
      info->normal = mapper.transformPlane(PlaneF(info->normal, 0.0f)).getNormal();
   }
   return true;
}

// Finds the nearest hit on the objects' own boxes by reading the whole array, without bins or
// stamps. Only the point is worked out in world space here; the other fields stay as collideBox
// filled them.
bool SceneContainer::collideBoxAll(const Point3F& start, const Point3F& end, U32 mask, RayHitInfo* info)
{
   // Past t = 1, the end of the segment, so a first hit anywhere on the segment is taken.
   F32 best = 2.0f;
   bool found = false;
   for (U32 i = mObjects.size(); i-- > 0;)
   {
      SceneObject* object = mObjects[i];
      if (!(object->getTypeMask() & mask) || object->getCollisionSuspendCount() != 0)
         continue;
      RayHitInfo candidate;
      candidate.clear();
      if (!object->collideBox(object->worldToObjectSpace(start), object->worldToObjectSpace(end),
                              &candidate) ||
          !(candidate.t < best))
         continue;
      *info = candidate;
      info->point = start + (end - start) * candidate.t;
      best = candidate.t;
      found = true;
   }
   return found;
}

// Among the objects whose box the segment hits, picks the one whose position lies closest to the
// segment, not the one hit first.
bool SceneContainer::castRayNearestToPosition(const Point3F& start, const Point3F& end, U32 mask,
                                              RayHitInfo* info)
{
   F32 best = FLT_MAX;
   const Point3F direction = end - start;
   const F32 lengthSquared = direction.lenSquared();
   for (U32 i = mObjects.size(); i-- > 0;)
   {
      SceneObject* object = mObjects[i];
      if (!(object->getTypeMask() & mask) || object->getCollisionSuspendCount() != 0)
         continue;
      RayHitInfo candidate;
      candidate.clear();
      if (!object->collideBox(object->worldToObjectSpace(start), object->worldToObjectSpace(end), &candidate))
         continue;
      const Point3F position = object->transformPosition();
      // Projects the position onto the segment: from (0, 0, 0) to (10, 0, 0), position (4, 3, 0)
      // gives 40 / 100 = 0.4, the nearest point (4, 0, 0) and a squared distance of 9. A segment
      // without length measures from its start.
      F32 along = lengthSquared > 0.0f ? mDot(position - start, direction) / lengthSquared : 0.0f;
      along = std::clamp(along, 0.0f, 1.0f);
      const F32 distanceSquared = (start + direction * along - position).lenSquared();
      if (!(distanceSquared < best))
         continue;
      *info = candidate;
      info->point = start + direction * candidate.t;
      best = distanceSquared;
   }
   // The limit is on the squared distance, so it stands for 1000 units. A farther object gives
   // false even though info has been filled.
   return best < 1000000.0f;
}

// Reads the whole array and uses the box test as a gate before the exact intersection.
bool SceneContainer::castRayAll(const Point3F& start, const Point3F& end, U32 mask, RayHitInfo* info)
{
   F32 best = FLT_MAX;
   bool found = false;
   for (U32 i = mObjects.size(); i-- > 0;)
   {
      SceneObject* object = mObjects[i];
      if (!(object->getTypeMask() & mask) || object->getCollisionSuspendCount() != 0)
         continue;
      const Point3F objectStart = object->worldToObjectSpace(start);
      const Point3F objectEnd = object->worldToObjectSpace(end);
      RayHitInfo candidate;
      candidate.clear();
      if (!object->collideBox(objectStart, objectEnd, &candidate))
         continue;
      // The box test wrote its own hit into the candidate, which must not show through in the
      // exact one.
      candidate.clear();
      if (!object->intersectRay(objectStart, objectEnd, &candidate) || !(candidate.t < best))
         continue;
      *info = candidate;
      info->object = object;
      info->point = start + (end - start) * candidate.t;
      best = candidate.t;
      found = true;
   }
   return found;
}

// --- script searches ---------------------------------------------------------------------------------

void SceneContainer::sortSearchResults()
{
   const Point3F center = mSearchCenter;
   auto distanceOf = [&](const SimObjectPtr<SceneObject>& ref)
   {
      SceneObject* object = ref.get();
      // A reference whose object is gone counts as distance 0, which keeps the comparison
      // consistent for the sort.
      return object ? (object->getBoxCenter() - center).len() : 0.0f;
   };
   std::stable_sort(mSearchList.begin(), mSearchList.end(),
                    [&](const SimObjectPtr<SceneObject>& a, const SimObjectPtr<SceneObject>& b)
                    { return distanceOf(a) < distanceOf(b); });
}

// Starts a new search and discards the previous list. The index of -1 stands before the first
// result, so searchNext has to be called to reach it.
void SceneContainer::initRadiusSearch(const Point3F& center, F32 radius, U32 mask)
{
   mSearchList.clear();
   mSearchIndex = -1;
   mSearchCenter = center;
   const Point3F extent(radius, radius, radius);
   Vector<SceneObject*> found;
   visitObjectsInBox(
       Box3F(center - extent, center + extent), mask,
       [](SceneObject* object, void* key) { static_cast<Vector<SceneObject*>*>(key)->push_back(object); },
       &found);
   // The box search also returns objects near the cube's corners; this keeps those whose nearest
   // box point is strictly closer than the radius. The sort then goes by box centres, so a large
   // object that reaches close to the centre may come late.
   for (SceneObject* object : found)
      if (object->isGlobalBounds() || squaredDistanceToBox(object->getWorldBox(), center) < radius * radius)
         mSearchList.push_back(SimObjectPtr<SceneObject>(object));
   sortSearchResults();
}

void SceneContainer::initTypeSearch(U32 mask)
{
   mSearchList.clear();
   mSearchIndex = -1;
   for (U32 i = mObjects.size(); i-- > 0;)
      if ((mObjects[i]->getTypeMask() & mask) && mObjects[i]->getCollisionSuspendCount() == 0)
         mSearchList.push_back(SimObjectPtr<SceneObject>(mObjects[i]));
   sortSearchResults();
}

// Steps to the next result whose object still exists. At the end the index stays at the count, so
// further calls return null until a search is started again.
SceneObject* SceneContainer::searchNext()
{
   const S32 count = S32(mSearchList.size());
   if (mSearchIndex >= count)
      return nullptr;
   do
      mSearchIndex++;
   while (mSearchIndex < count && !mSearchList[U32(mSearchIndex)].get());
   return mSearchIndex < count ? mSearchList[U32(mSearchIndex)].get() : nullptr;
}

// Gives 0 before the first searchNext, after the last result and for an object deleted since, so 0
// alone does not mean the object is at the centre.
F32 SceneContainer::searchCurrDist()
{
   if (mSearchIndex < 0 || mSearchIndex >= S32(mSearchList.size()))
      return 0.0f;
   SceneObject* object = mSearchList[U32(mSearchIndex)].get();
   return object ? (object->getBoxCenter() - mSearchCenter).len() : 0.0f;
}

F32 SceneContainer::searchCurrRadiusDist()
{
   if (mSearchIndex < 0 || mSearchIndex >= S32(mSearchList.size()))
      return 0.0f;
   SceneObject* object = mSearchList[U32(mSearchIndex)].get();
   if (!object)
      return 0.0f;
   const Point3F extents = object->getWorldBox().getExtents();
   // The shortest full side of the box is taken off the centre distance: sides 2, 4 and 6 at
   // distance 10 give 8. The result stops at 0 when the search centre is nearer than that.
   const F32 smallest = std::min(extents.x, std::min(extents.y, extents.z));
   return std::max(0.0f, (object->getBoxCenter() - mSearchCenter).len() - smallest);
}
