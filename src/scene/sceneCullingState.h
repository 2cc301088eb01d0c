#pragma once

// SceneCullingVolumeState: the culling of one render. It holds, for every zone, the volumes that
// reached the zone during zone traversal: including volumes (the frustum and what portals let
// through) and occluding volumes (occluder silhouettes). After traversal it removes from the
// collected objects everything outside all including volumes of its zones, wholly behind an
// occluder, behind terrain, or not rendered at all.

#include "core/util/dataChunker.h"
#include "core/util/vector.h"
#include "scene/sceneCullingVolume.h"
#include "scene/sceneViewState.h"

class SceneContainer;
class SceneManager;
class SceneObject;

/// The volumes that reached one zone.
class SceneZoneCullingState
{
public:
   enum TestResult : S32
   {
      Visible = 0,
      Occluded = 1,
      Undecided = 2,
   };

   bool hasIncluders() const { return mHasIncluders; }
   bool hasOccluders() const { return mHasOccluders; }
   const Vector<SceneCullingVolume>& volumes() const { return mVolumes; }
   void addVolume(const SceneCullingVolume& volume);
   /// Whether an equivalent volume reached the zone already.
   bool holdsEquivalent(const SceneCullingVolume& volume) const;

   /// Occluders first, then including volumes, each largest first; at most maxOccluders
   /// occluders stay.
   void sortVolumes(S32 maxOccluders);

   /// Prepares, once per render, the test of boxes inside 'box' (the zone space's bounds): a plane
   /// that 'box' lies wholly in front of is passed by every box inside it, and a volume with a
   /// plane 'box' lies wholly behind can never include or hide such a box; both are left out.
   /// 'nearFar' are the frustum's near and far planes, reduced the same way. 'storage' holds the
   /// reduced volumes for the render. Plane tests only grow more decided for a box inside
   /// another, so the reduced tests answer as the full ones do.
   void reduceForBox(const Box3F& box, const PlaneF* nearFar, S32 maxOccluders, DataChunker& storage);
   /// No box for this render: every shape takes the full tests.
   void skipBoxReduction() { mBoxState = BoxNone; }
   bool boxReduced() const { return mBoxState != BoxUnprepared; }
   /// Whether the shape lies inside the box the zone's tests were reduced for.
   bool withinReducedBox(const Box3F& shape) const
   {
      return mBoxState == BoxReduced && shape.minExtents.x <= shape.maxExtents.x &&
             shape.minExtents.y <= shape.maxExtents.y && shape.minExtents.z <= shape.maxExtents.z &&
             mBox.isContained(shape);
   }
   /// For a shape within the reduced box: the near and far test (false when the shape lies behind
   /// either plane) and the zone's test, each answering as the full one.
   bool reducedNearFarPasses(const Box3F& shape) const
   {
      if (mBoxBeyondNearFar)
         return false;
      for (U32 i = 0; i < mBoxNearFarCount; i++)
         if (CullingTests::planeTest(mBoxNearFar[i], shape) == -1)
            return false;
      return true;
   }
   /// Whether every shape within the reduced box passes the near and far planes and shows: no
   /// plane of the near, far or including volumes cuts the box and no occluder reaches it.
   bool reducedShowsAll() const { return mBoxShowsAll; }
   TestResult reducedTest(const Box3F& shape) const
   {
      return testVolumes(mBoxVolumes, mBoxVolumeCount, shape, false);
   }

   template<class Shape> TestResult test(const Shape& shape, bool occludersOnly, S32 maxOccluders)
   {
      if (occludersOnly && !mHasOccluders)
         return Undecided;
      if (!mSorted)
         sortVolumes(maxOccluders);
      return testVolumes(mVolumes.address(), mVolumes.size(), shape, occludersOnly);
   }

private:
   enum BoxState : U8
   {
      /// reduceForBox has not run since the last volume came in.
      BoxUnprepared,
      /// No box: every shape takes the full tests.
      BoxNone,
      BoxReduced,
   };

   /// Occluders first: the first occluder wholly holding the shape hides it; then the first
   /// including volume the shape is not wholly outside of shows it.
   template<class Shape>
   static TestResult testVolumes(const SceneCullingVolume* volumes, U32 count, const Shape& shape,
                                 bool occludersOnly)
   {
      for (U32 i = 0; i < count; i++)
      {
         const SceneCullingVolume& volume = volumes[i];
         if (volume.isOccluder())
         {
            if (volume.isContained(shape))
               return Occluded;
         }
         else
         {
            if (occludersOnly)
               return Undecided;
            if (volume.classify(shape) != -1)
               return Visible;
         }
      }
      return Undecided;
   }

   Vector<SceneCullingVolume> mVolumes;
   BoxState mBoxState = BoxUnprepared;
   bool mBoxBeyondNearFar = false;
   bool mBoxShowsAll = false;
   U8 mBoxNearFarCount = 0;
   U32 mBoxVolumeCount = 0;
   Box3F mBox;
   PlaneF mBoxNearFar[2];
   const SceneCullingVolume* mBoxVolumes = nullptr;
   bool mSorted = false;
   bool mHasIncluders = false;
   bool mHasOccluders = false;
};

class SceneCullingVolumeState
{
public:
   enum CullOptions : U32
   {
      /// Editor overrides off: set for every pass but the diffuse one.
      CullEditorOverrides = 1,
      /// Objects need not be renderable.
      DontCullUnrenderable = 2,
   };

   /// Whether terrain hides an object from this render; installed by the terrain.
   typedef bool (*TerrainOcclusionTest)(const SceneCullingVolumeState& state, SceneObject* object);
   static void setTerrainOcclusionTest(TerrainOcclusionTest test);
   static TerrainOcclusionTest terrainOcclusionTest();

   SceneCullingVolumeState(SceneManager* manager, const SceneViewState& view);
   SceneCullingVolumeState(const SceneCullingVolumeState&) = delete;
   SceneCullingVolumeState& operator=(const SceneCullingVolumeState&) = delete;

   SceneManager* getSceneManager() const { return mSceneManager; }
   const SceneViewState& viewState() const { return mView; }
   const ViewFrustum& getFrustum() const { return mView.frustum; }
   const SceneCullingVolume& rootVolume() const { return mRootVolume; }
   U32 zoneCount() const { return mZoneStates.size(); }
   /// Null for an id this state has no room for (zones registered after it was made).
   SceneZoneCullingState* zoneState(U32 zoneId);
   bool isZoneVisible(U32 zoneId) const;
   bool disableZoneCulling() const { return mDisableZoneCulling; }
   void setDisableZoneCulling(bool disable) { mDisableZoneCulling = disable; }
   bool disableTerrainOcclusion() const { return mDisableTerrainOcclusion; }
   const Vector<SceneObject*>& occluderObjects() const { return mOccluderObjects; }

   /// Compacts the array in place to the objects that survive; returns their count.
   U32 cullObjects(SceneObject** objects, U32 count, U32 options);
   /// The container's box search for the mask, appending to 'out' the found objects that
   /// cullObjects would keep, in the same order; each object is decided as it is found.
   void findUnculledObjects(SceneContainer& container, const Box3F& box, U32 mask, U32 options,
                            Vector<SceneObject*>* out);
   /// Whether the shape is invisible through all of the listed zones.
   bool isCulled(const OrientedBox3F& box, const U32* zones, U32 zoneCount);
   bool isCulled(const SphereF& sphere, const U32* zones, U32 zoneCount);
   /// Zone culling on and the object's world box wholly inside an occluder of one of its zones.
   bool isOccluded(SceneObject* object);
   /// Turns an occluder object into an occluding volume for its zones.
   void addOccluder(SceneObject* object);
   /// Pushes a copy of the volume onto the zone's list. Always true.
   bool addCullingVolumeToZone(U32 zoneId, const SceneCullingVolume& volume);
   /// Builds a volume from a convex polygon; false for fewer than three usable edges and for
   /// occluders too small on screen.
   bool createCullingVolume(const Point3F* points, U32 count, SceneCullingVolume::Type type,
                            SceneCullingVolume* out);
   bool isOccludedByTerrain(SceneObject* object) const;

   /// Storage that lives as long as the state.
   void* allocBytes(U32 size) { return mChunker.allocBytes(size); }

private:
   /// The zone walk of zone-culled objects: 0 keep, 1 drop, 2 nothing decided.
   template<class Shape> S32 testZones(const Shape& shape, const U32* zones, U32 zoneCount);
   /// The same over the zones 'nextZone' hands out one by one until it answers false.
   template<class Shape, class ZoneWalk> [[gnu::always_inline]] inline S32 testZones(const Shape& shape, ZoneWalk&& nextZone);
   /// 'editorOverrides': the editor is on and this pass honours what it shows regardless.
   [[gnu::always_inline]] inline bool cullObject(SceneObject* object, U32 options, bool editorOverrides);
   /// The view's part of cullObject for an object without global bounds: outside every zone
   /// volume it is culled through (zone-culled types) or outside the frustum (the others).
   [[gnu::always_inline]] inline bool isOutsideView(SceneObject* object);
   static bool editorOverridesFor(U32 options);
   /// Reduces the zone's tests for boxes inside its zone space's bounds (never for the root zone).
   void reduceForZoneSpace(U32 zoneId, SceneZoneCullingState& zone);
   S32 maxOccluders() const;

   SceneManager* mSceneManager;
   SceneViewState mView;
   /// The view frustum's planes, worked out once: the view does not change during the render.
   const PlaneF* mFrustumPlanes;
   Vector<SceneZoneCullingState> mZoneStates;
   Vector<SceneObject*> mOccluderObjects;
   DataChunker mChunker;
   SceneCullingVolume mRootVolume;
   PlaneF mRootPlanes[4];
   bool mDisableTerrainOcclusion;
   bool mDisableZoneCulling;
};
