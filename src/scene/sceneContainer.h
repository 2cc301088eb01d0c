#pragma once

// SceneContainer: the spatial database of the scene. Every scene object in the scene is listed
// here (in one array, newest last while no object has left) and binned in a grid of 16 × 16 bins of 64 × 64
// units that repeats every 1024 units in x and y (z is ignored), so objects far apart may share bins and
// every query confirms with its own test. Objects too large for the grid, or with global bounds, sit in one
// overflow bin. Walks visit rows, then columns, then the references of a bin newest first, then
// the overflow bin; a search stamp makes each walk visit an object once, which makes walks
// non-reentrant: a callback must not start another walk or ray cast.
//
// There is one container in the process; client and server objects live in it together, and
// every query filters by the type mask. Main thread only.

#include "core/util/vector.h"
#include "math/mBox.h"
#include "math/mPoint2.h"
#include "platform/platformAssert.h"
#include "scene/sceneObject.h"

class AbstractPolyList;
struct Polyhedron;

/// The result record of ray casts and of the objects' ray and box tests.
struct RayHitInfo
{
   SceneObject* object = nullptr;
   Point3F point;
   Point3F normal;
   MatInstance* material = nullptr;
   Point2F texCoord = Point2F(-1.0f, -1.0f);
   F32 distance = 0.0f;
   bool generateTexCoord = false;
   F32 t = 0.0f;
   U64 userData = 0;

   /// Object and material null, texture coordinate (-1, -1), no request, no user data.
   void clear()
   {
      object = nullptr;
      material = nullptr;
      texCoord.set(-1.0f, -1.0f);
      generateTexCoord = false;
      userData = 0;
   }
};

/// One object's reference in one bin.
struct SceneBinRef
{
   SceneObject* object;
   SceneBinRef* nextInBin;
   SceneBinRef* prevInBin;
   SceneBinRef* nextInChain;
};

class SceneContainer
{
public:
   static const U32 BinSize = 64;
   static const U32 BinCount = 16;
   static const U32 TileSize = BinSize * BinCount;
   static const U32 RefChunkSize = 4096;
   /// How many objects ahead a walk of the object array loads objects' data.
   static const U32 WalkPrefetchDistance = 16;

   typedef void (*FindCallback)(SceneObject* object, void* key);
   /// Sees a candidate hit of a ray cast; false rejects it.
   typedef bool (*CastRayFilter)(RayHitInfo* info);

   SceneContainer();
   ~SceneContainer();
   SceneContainer(const SceneContainer&) = delete;
   SceneContainer& operator=(const SceneContainer&) = delete;

   /// The one container of the process.
   static SceneContainer& global() { return smGlobal; }

   // --- membership ----------------------------------------------------------------------------------
   bool addObject(SceneObject* object);
   bool removeObject(SceneObject* object);
   /// Re-bins an object whose world box changed, when its bin range changed.
   void checkBins(SceneObject* object);
   /// Deletes every object still in the container, newest first.
   void deleteAllObjects();
   /// Every object in the container. An object leaving takes the last one into its place, so the
   /// order is that of adding (newest last) only while no object has left.
   const Vector<SceneObject*>& objects() const { return mObjects; }
   /// Visits every object once, newest first while no object has left. 'visit' may take objects
   /// out of the container (those not yet visited are then never visited) and add objects (they
   /// are not visited); it must not start another visit of every object.
   template<class Visit> void forEachObject(Visit&& visit)
   {
      AssertFatal(!mVisitUnvisited, "SceneContainer::forEachObject - a visit started inside another one");
      U32 unvisited = mObjects.size();
      mVisitUnvisited = &unvisited;
      while (unvisited > 0)
      {
         unvisited--;
         visit(mObjects[unvisited]);
      }
      mVisitUnvisited = nullptr;
   }

   // --- queries -------------------------------------------------------------------------------------
   void visitObjectsInBox(const Box3F& box, U32 mask, FindCallback callback, void* key);
   void visitObjectsInPolyhedron(const Polyhedron& polyhedron, U32 mask, FindCallback callback, void* key);
   void findObjectList(const Box3F& box, U32 mask, Vector<SceneObject*>* out);
   void findObjectList(const Polyhedron& polyhedron, U32 mask, Vector<SceneObject*>* out);
   /// The box search, listing only the found objects 'keep' answers true for, in the same order.
   /// A box over the whole grid reads each object once, deciding as it finds. 'keep' runs with no
   /// walk open (it may search) and must not take objects out of the container.
   template<class Keep>
   void findObjectList(const Box3F& box, U32 mask, Vector<SceneObject*>* out, Keep&& keep);
   /// Every object whose type qualifies, without a bounds test, newest first.
   void findObjects(U32 mask, Vector<SceneObject*>* out);
   /// The objects of the terrain type, in the order they joined.
   const Vector<SceneObject*>& terrainObjects() const { return mTerrain; }
   /// Calls back, newest first, for every object whose type qualifies and whose collision is not
   /// suspended; the callback may take objects out (as forEachObject).
   void visitAllOfType(U32 mask, FindCallback callback, void* key);
   /// Asks every qualifying object that touches the box for its polygons; true when the list then
   /// holds any.
   bool gatherPolyList(U32 context, const Box3F& box, U32 mask, AbstractPolyList* list);

   bool traceRay(const Point3F& start, const Point3F& end, U32 mask, RayHitInfo* info,
                 CastRayFilter filter = nullptr);
   bool traceRayRendered(const Point3F& start, const Point3F& end, U32 mask, RayHitInfo* info,
                         CastRayFilter filter = nullptr);
   bool collideBoxAll(const Point3F& start, const Point3F& end, U32 mask, RayHitInfo* info);
   bool castRayNearestToPosition(const Point3F& start, const Point3F& end, U32 mask, RayHitInfo* info);
   bool castRayAll(const Point3F& start, const Point3F& end, U32 mask, RayHitInfo* info);

   // --- script searches -----------------------------------------------------------------------------
   void initRadiusSearch(const Point3F& center, F32 radius, U32 mask);
   void initTypeSearch(U32 mask);
   SceneObject* searchNext();
   F32 searchCurrDist();
   F32 searchCurrRadiusDist();

   // --- the grid ------------------------------------------------------------------------------------
   /// The bin index of a coordinate (the tile repeats; negatives wrap). A coordinate that is not
   /// finite answers 0: such objects and queries never reach the grid.
   static S32 binIndexOf(F32 coordinate);
   /// The first and last bin of an interval; the last may exceed 15 (bins are addressed & 15).
   static void getBinRange(F32 min, F32 max, S32* first, S32* last);

   // --- checks --------------------------------------------------------------------------------------
   /// Bin lists visited by the last walk or ray cast (the overflow bin included).
   U32 lastWalkBinVisits() const { return mBinVisits; }
   U32 searchStamp() const { return mSearchStamp; }
   /// Sets the stamp, so that a test can bring it near the point where it wraps.
   void setSearchStamp(U32 stamp) { mSearchStamp = stamp; }
   /// Whether the object holds a reference in the overflow bin.
   bool isInOverflowBin(const SceneObject* object) const;
   /// Whether the object holds a reference in bin (column x & 15, row y & 15).
   bool isInBin(const SceneObject* object, S32 x, S32 y) const;

private:
   static SceneContainer smGlobal;
   struct RayState;

   SceneBinRef* allocateRef();
   void freeRefs(SceneObject* object);
   void insertIntoBins(SceneObject* object);
   void linkIntoBin(SceneBinRef* head, SceneObject* object, SceneBinRef** chainTail);
   /// Starts a walk: the stamp advances (all stamps reset when it wraps) and the depth guard rises.
   void beginWalk();
   void endWalk() { mWalkDepth--; }
   bool stampObject(SceneObject* object);

   template<class Take> void walkBox(const Box3F& box, U32 mask, Take&& take);
   /// Whether a finite box spans every bin in x and y, so that its search reads the object array.
   static bool spansGrid(const Box3F& box);
   /// The object array's test of the box search: the type, no suspended collision, the bounds.
   static bool qualifies(const SceneObject* object, const Box3F& box, U32 mask)
   {
      return (object->getTypeMask() & mask) && object->getCollisionSuspendCount() == 0 &&
             (object->isGlobalBounds() || object->getWorldBox().isOverlapped(box));
   }
   void walkBinForBox(SceneBinRef* head, const Box3F& box, U32 mask, Vector<SceneObject*>& found);
   bool castInMode(const Point3F& start, const Point3F& end, U32 mask, RayHitInfo* info, CastRayFilter filter,
                   U32 mode);
   void castAgainstBin(SceneBinRef* head, RayState& state, bool needBoxTest);
   void castAgainstObject(SceneObject* object, RayState& state);
   void castAllBins(RayState& state);
   void sortSearchResults();

   /// The objects, each knowing its index: walks over every object read this array, whose loads
   /// the processor can run ahead of.
   Vector<SceneObject*> mObjects;
   /// During forEachObject: the objects below this index are still to be visited.
   U32* mVisitUnvisited = nullptr;
   U32 mSearchStamp = 0;
   U32 mWalkDepth = 0;
   U32 mBinVisits = 0;

   SceneBinRef* mFreeRefs = nullptr;
   Vector<SceneBinRef*> mRefChunks;
   /// References at the end of the newest chunk never handed out yet: they join the free list one
   /// by one as they are first needed, so a chunk's pages are touched only as far as it is used.
   U32 mUnusedRefs = 0;
   SceneBinRef mBins[BinCount * BinCount];
   SceneBinRef mOverflowBin;

   Vector<SceneObject*> mWaterAndZones;
   Vector<SceneObject*> mTerrain;

   Vector<SimObjectPtr<SceneObject>> mSearchList;
   S32 mSearchIndex = -1;
   Point3F mSearchCenter;
};

template<class Keep>
void SceneContainer::findObjectList(const Box3F& box, U32 mask, Vector<SceneObject*>* out, Keep&& keep)
{
   const U32 first = out->size();
   if (!spansGrid(box))
   {
      findObjectList(box, mask, out);
      U32 kept = first;
      for (U32 i = first; i < out->size(); i++)
         if (keep((*out)[i]))
            (*out)[kept++] = (*out)[i];
      out->setSize(kept);
      return;
   }
   // The whole-grid search of findObjectList with the decision taken while the object's data is
   // loaded: one pass over the objects instead of two.
   mBinVisits = 0;
   for (U32 i = mObjects.size(); i-- > 0;)
   {
      if (i >= WalkPrefetchDistance)
         mObjects[i - WalkPrefetchDistance]->prefetchCullingData();
      if (i >= WalkPrefetchDistance / 2)
         mObjects[i - WalkPrefetchDistance / 2]->prefetchZoneLinks();
      SceneObject* object = mObjects[i];
      if (qualifies(object, box, mask) && keep(object))
         out->push_back(object);
   }
}
