#include "scene/sceneCullingState.h"

#include "math/mConvexPlaneList.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"
#include "scene/sceneRenderState.h"
#include "scene/zones/sceneRootZone.h"
#include "scene/zones/sceneZoneSpaceManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

// --- plane tests -----------------------------------------------------------------------------------

namespace CullingTests
{
S32 planeTest(const PlaneF& plane, const OrientedBox3F& box)
{
   const Point3F normal = plane.getNormal();
   F32 radius = 0.0f;
   for (U32 i = 0; i < 3; i++)
      radius += std::fabs(mDot(normal, box.axes[i])) * (&box.halfExtents.x)[i];
   const F32 distance = plane.distToPlane(box.center);
   if (distance > radius)
      return 1;
   if (distance < -radius)
      return -1;
   return 0;
}

S32 planeTest(const PlaneF& plane, const SphereF& sphere)
{
   const F32 distance = plane.distToPlane(sphere.center);
   if (sphere.radius < distance)
      return 1;
   if (distance < -sphere.radius)
      return -1;
   return 0;
}
} // namespace CullingTests

bool SceneCullingVolume::isEquivalent(const SceneCullingVolume& other) const
{
   if (type != other.type || planeCount != other.planeCount)
      return false;
   return planeCount == 0 || std::memcmp(planes, other.planes, planeCount * sizeof(PlaneF)) == 0;
}

// --- zone states -----------------------------------------------------------------------------------

void SceneZoneCullingState::addVolume(const SceneCullingVolume& volume)
{
   // Newest first until sorted.
   mVolumes.insert(0, volume);
   if (volume.isOccluder())
      mHasOccluders = true;
   else
      mHasIncluders = true;
   mSorted = false;
   mBoxState = BoxUnprepared;
}

void SceneZoneCullingState::reduceForBox(const Box3F& box, const PlaneF* nearFar, S32 maxOccluders,
                                         DataChunker& storage)
{
   if (!mSorted)
      sortVolumes(maxOccluders);
   mBox = box;
   mBoxState = BoxReduced;
   mBoxBeyondNearFar = false;
   mBoxNearFarCount = 0;
   for (U32 i = 0; i < 2; i++)
   {
      const S32 side = CullingTests::planeTest(nearFar[i], box);
      if (side == -1)
         mBoxBeyondNearFar = true;
      else if (side == 0)
         mBoxNearFar[mBoxNearFarCount++] = nearFar[i];
   }

   SceneCullingVolume* volumes = static_cast<SceneCullingVolume*>(
       storage.allocBytes(sizeof(SceneCullingVolume) * (mVolumes.size() + 1)));
   U32 count = 0;
   U32 firstIncluder = 0;
   for (const SceneCullingVolume& volume : mVolumes)
   {
      PlaneF* planes = static_cast<PlaneF*>(storage.allocBytes(sizeof(PlaneF) * (volume.planeCount + 1)));
      U32 kept = 0;
      bool outside = false;
      for (U32 i = 0; i < volume.planeCount && !outside; i++)
      {
         const S32 side = CullingTests::planeTest(volume.planes[i], box);
         outside = side == -1;
         if (side == 0)
            planes[kept++] = volume.planes[i];
      }
      if (outside)
         continue;
      if (volume.isOccluder())
         firstIncluder = count + 1;
      volumes[count++] = SceneCullingVolume(volume.type, volume.sortPoint, planes, kept);
   }
   // Any including volume that shows the shape shows it, so they may go in any order: fewest planes
   // first, and one without planes shows every shape that gets to it.
   std::stable_sort(volumes + firstIncluder, volumes + count,
                    [](const SceneCullingVolume& a, const SceneCullingVolume& b)
                    { return a.planeCount < b.planeCount; });
   if (firstIncluder < count && volumes[firstIncluder].planeCount == 0)
      count = firstIncluder + 1;
   mBoxVolumes = volumes;
   mBoxVolumeCount = count;
   mBoxShowsAll = !mBoxBeyondNearFar && mBoxNearFarCount == 0 && count > 0 && !volumes[0].isOccluder() &&
                  volumes[0].planeCount == 0;
}

bool SceneZoneCullingState::holdsEquivalent(const SceneCullingVolume& volume) const
{
   for (const SceneCullingVolume& held : mVolumes)
      if (held.isEquivalent(volume))
         return true;
   return false;
}

namespace
{
/// Inserts before the first volume whose sort point is not larger.
void insertLargestFirst(Vector<SceneCullingVolume>& list, const SceneCullingVolume& volume)
{
   U32 at = 0;
   while (at < list.size() && list[at].sortPoint > volume.sortPoint)
      at++;
   list.insert(at, volume);
}
} // namespace

void SceneZoneCullingState::sortVolumes(S32 maxOccluders)
{
   Vector<SceneCullingVolume> occluders;
   Vector<SceneCullingVolume> includers;
   for (const SceneCullingVolume& volume : mVolumes)
      insertLargestFirst(volume.isOccluder() ? occluders : includers, volume);
   // A negative limit counts as none allowed.
   const U32 limit = maxOccluders > 0 ? U32(maxOccluders) : 0;
   if (occluders.size() > limit)
      occluders.setSize(limit);

   mVolumes.clear();
   for (const SceneCullingVolume& volume : occluders)
      mVolumes.push_back(volume);
   for (const SceneCullingVolume& volume : includers)
      mVolumes.push_back(volume);
   mSorted = true;
}

// --- the culling state -----------------------------------------------------------------------------

namespace
{
SceneCullingVolumeState::TerrainOcclusionTest gTerrainOcclusionTest = nullptr;

constexpr U32 ZoneCulledTypes = WallObjectType | ZoneObjectType | StaticShapeObjectType |
                                DynamicShapeObjectType | GameBaseObjectType | 0x4000000;
constexpr U32 NeverZoneCulledTypes = EnvironmentObjectType | TerrainObjectType;
/// How many objects ahead culling loads objects' data.
constexpr U32 CullPrefetchDistance = 16;

/// The volume is a reflection render's: plane reflectors never see themselves.
bool isReflectionPass(SceneManager* manager)
{
   const SceneRenderState* state = manager ? manager->getCurrentRenderState() : nullptr;
   return state && state->getScenePassType() == SPT_Reflect;
}
} // namespace

SceneCullingVolumeState::TerrainOcclusionTest SceneCullingVolumeState::terrainOcclusionTest()
{
   return gTerrainOcclusionTest;
}

void SceneCullingVolumeState::setTerrainOcclusionTest(TerrainOcclusionTest test)
{
   gTerrainOcclusionTest = test;
}

SceneCullingVolumeState::SceneCullingVolumeState(SceneManager* manager, const SceneViewState& view)
    : mSceneManager(manager), mView(view), mChunker(DataChunker::DefaultChunkSize)
{
   const U32 zones = manager && manager->getZoneManager() ? manager->getZoneManager()->getNumZones() : 1;
   mZoneStates.setSize(zones);

   const PlaneF* planes = mFrustumPlanes = mView.frustum.getPlanes();
   mRootPlanes[0] = planes[ViewFrustum::PlaneLeft];
   mRootPlanes[1] = planes[ViewFrustum::PlaneRight];
   mRootPlanes[2] = planes[ViewFrustum::PlaneTop];
   mRootPlanes[3] = planes[ViewFrustum::PlaneBottom];
   mRootVolume = SceneCullingVolume(SceneCullingVolume::Includer, 1.0f, mRootPlanes, 4);

   mDisableTerrainOcclusion = SceneManager::smDisableTerrainOcclusion;
   mDisableZoneCulling = SceneManager::smDisableZoneCulling;
}

SceneZoneCullingState* SceneCullingVolumeState::zoneState(U32 zoneId)
{
   return zoneId < mZoneStates.size() ? &mZoneStates[zoneId] : nullptr;
}

bool SceneCullingVolumeState::isZoneVisible(U32 zoneId) const
{
   return zoneId < mZoneStates.size() && mZoneStates[zoneId].hasIncluders();
}

S32 SceneCullingVolumeState::maxOccluders() const
{
   return SceneManager::smMaxOccludersPerZone;
}

bool SceneCullingVolumeState::addCullingVolumeToZone(U32 zoneId, const SceneCullingVolume& volume)
{
   if (SceneZoneCullingState* zone = zoneState(zoneId))
      zone->addVolume(volume);
   return true;
}

template<class Shape, class ZoneWalk>
inline S32 SceneCullingVolumeState::testZones(const Shape& shape, ZoneWalk&& nextZone)
{
   const PlaneF* planes = mFrustumPlanes;
   bool nearFarTested = false;
   U32 zoneId;
   while (nextZone(zoneId))
   {
      SceneZoneCullingState* zone = zoneState(zoneId);
      if (!zone || !zone->hasIncluders())
         continue;
      if constexpr (std::is_same_v<Shape, Box3F>)
      {
         // Most objects sit inside their zone space's bounds, whose tests this render reduced.
         if (!zone->boxReduced())
            reduceForZoneSpace(zoneId, *zone);
         if (zone->withinReducedBox(shape))
         {
            if (zone->reducedShowsAll())
               return SceneZoneCullingState::Visible;
            if (!nearFarTested)
            {
               nearFarTested = true;
               if (!zone->reducedNearFarPasses(shape))
                  return SceneZoneCullingState::Occluded;
            }
            const S32 result = zone->reducedTest(shape);
            if (result != SceneZoneCullingState::Undecided)
               return result;
            continue;
         }
      }
      if (!nearFarTested)
      {
         nearFarTested = true;
         if (CullingTests::planeTest(planes[ViewFrustum::PlaneNear], shape) == -1 ||
             CullingTests::planeTest(planes[ViewFrustum::PlaneFar], shape) == -1)
            return SceneZoneCullingState::Occluded;
      }
      const S32 result = zone->test(shape, false, maxOccluders());
      if (result != SceneZoneCullingState::Undecided)
         return result;
   }
   return SceneZoneCullingState::Undecided;
}

void SceneCullingVolumeState::reduceForZoneSpace(U32 zoneId, SceneZoneCullingState& zone)
{
   SceneZoneSpaceManager* zones = mSceneManager ? mSceneManager->getZoneManager() : nullptr;
   SceneZoneSpace* owner = zones ? zones->getZoneOwner(zoneId) : nullptr;
   if (!owner || owner == static_cast<SceneZoneSpace*>(zones->getRootZone()))
   {
      zone.skipBoxReduction();
      return;
   }
   const PlaneF* planes = mFrustumPlanes;
   const PlaneF nearFar[2] = {planes[ViewFrustum::PlaneNear], planes[ViewFrustum::PlaneFar]};
   zone.reduceForBox(owner->getWorldBox(), nearFar, maxOccluders(), mChunker);
}

template<class Shape>
S32 SceneCullingVolumeState::testZones(const Shape& shape, const U32* zones, U32 zoneCount)
{
   U32 at = 0;
   return testZones(shape,
                    [&](U32& zone)
                    {
                       if (at >= zoneCount)
                          return false;
                       zone = zones[at++];
                       return true;
                    });
}

inline bool SceneCullingVolumeState::cullObject(SceneObject* object, U32 options, bool editorOverrides)
{
   if (editorOverrides)
   {
      if ((object->getObjectFlags() & SceneObject::SpaceFlag) && object->isRenderable())
         return false;
      if (object->isSelected())
         return false;
   }
   // The view's tests read only the object's culling data (box, type, zone), so an object outside
   // the view drops without its class being loaded for the render switch; the terrain is asked
   // only about objects the view keeps. Every test here only drops, so their order decides
   // nothing but the work.
   const bool global = object->isGlobalBounds();
   if (!global && isOutsideView(object))
      return true;
   if (!(options & DontCullUnrenderable) && !object->isRenderable())
      return true;
   if (global)
      return false;
   return !mDisableTerrainOcclusion && object->getWorldBox().minExtents.x > -100000.0f &&
          isOccludedByTerrain(object);
}

inline bool SceneCullingVolumeState::isOutsideView(SceneObject* object)
{
   const Box3F& box = object->getWorldBox();
   const U32 type = object->getTypeMask();
   if ((type & ZoneCulledTypes) && !(type & NeverZoneCulledTypes) && !mDisableZoneCulling)
   {
      if (object->hasPlaneReflector() && isReflectionPass(mSceneManager))
         return true;
      // Most objects sit in one zone, kept beside their box; the others' zone links are walked in
      // place. This runs for every object of every render.
      const U32 onlyZone = object->onlyZone();
      if (onlyZone != SceneObject::NotInOneZone)
      {
         bool given = false;
         const S32 result = testZones(box,
                                      [&](U32& zone)
                                      {
                                         if (given)
                                            return false;
                                         zone = onlyZone;
                                         given = true;
                                         return true;
                                      });
         return result != SceneZoneCullingState::Visible;
      }
      const SceneZoneRef* ref = object->firstZoneRef();
      const S32 result = testZones(box,
                                   [&](U32& zone)
                                   {
                                      if (!ref)
                                         return false;
                                      zone = ref->zone;
                                      ref = ref->nextInObject;
                                      return true;
                                   });
      return result != SceneZoneCullingState::Visible;
   }
   return CullingTests::classify(mFrustumPlanes, ViewFrustum::PlaneCount, box) == -1;
}

bool SceneCullingVolumeState::editorOverridesFor(U32 options)
{
   return !(options & CullEditorOverrides) && SceneManager::isEditorEnabled();
}

U32 SceneCullingVolumeState::cullObjects(SceneObject** objects, U32 count, U32 options)
{
   const bool editorOverrides = editorOverridesFor(options);
   U32 kept = 0;
   for (U32 i = 0; i < count; i++)
   {
      // Objects lie scattered in memory: load a few ahead, and their first zone link once the
      // object itself has had time to arrive.
      if (i + CullPrefetchDistance < count)
         objects[i + CullPrefetchDistance]->prefetchCullingData();
      if (i + CullPrefetchDistance / 2 < count)
         objects[i + CullPrefetchDistance / 2]->prefetchZoneLinks();
      if (!cullObject(objects[i], options, editorOverrides))
         objects[kept++] = objects[i];
   }
   return kept;
}

void SceneCullingVolumeState::findUnculledObjects(SceneContainer& container, const Box3F& box, U32 mask,
                                                  U32 options, Vector<SceneObject*>* out)
{
   const bool editorOverrides = editorOverridesFor(options);
   container.findObjectList(box, mask, out,
                            [&](SceneObject* object) __attribute__((always_inline)) { return !cullObject(object, options, editorOverrides); });
}

bool SceneCullingVolumeState::isCulled(const OrientedBox3F& box, const U32* zones, U32 zoneCount)
{
   if (mDisableZoneCulling)
      return CullingTests::classify(mFrustumPlanes, ViewFrustum::PlaneCount, box) == -1;
   return testZones(box, zones, zoneCount) != SceneZoneCullingState::Visible;
}

bool SceneCullingVolumeState::isCulled(const SphereF& sphere, const U32* zones, U32 zoneCount)
{
   if (mDisableZoneCulling)
      return CullingTests::classify(mFrustumPlanes, ViewFrustum::PlaneCount, sphere) == -1;
   return testZones(sphere, zones, zoneCount) != SceneZoneCullingState::Visible;
}

bool SceneCullingVolumeState::isOccluded(SceneObject* object)
{
   if (mDisableZoneCulling)
      return false;
   Vector<U32> zones;
   SceneZoneSpaceManager::zonesOf(object, zones);
   for (U32 zoneId : zones)
   {
      SceneZoneCullingState* zone = zoneState(zoneId);
      if (zone && zone->hasOccluders() &&
          zone->test(object->getWorldBox(), true, maxOccluders()) == SceneZoneCullingState::Occluded)
         return true;
   }
   return false;
}

void SceneCullingVolumeState::addOccluder(SceneObject* object)
{
   SceneObject* alone = object;
   if (cullObjects(&alone, 1, DontCullUnrenderable) == 0)
      return;
   if (mOccluderObjects.contains(object))
      return;
   mOccluderObjects.push_back(object);

   Vector<Point3F> points;
   object->buildSilhouette(mSceneManager ? mSceneManager->getCurrentRenderState() : nullptr, points);
   if (points.size() <= 2)
      return;
   SceneCullingVolume volume;
   if (!createCullingVolume(points.address(), points.size(), SceneCullingVolume::Occluder, &volume))
      return;
   Vector<U32> zones;
   SceneZoneSpaceManager::zonesOf(object, zones);
   for (U32 zoneId : zones)
      addCullingVolumeToZone(zoneId, volume);
}

bool SceneCullingVolumeState::createCullingVolume(const Point3F* points, U32 count,
                                                  SceneCullingVolume::Type type, SceneCullingVolume* out)
{
   if (count == 0)
      return false;
   const bool occluder = type == SceneCullingVolume::Occluder;
   PlaneF* planes = static_cast<PlaneF*>(allocBytes(sizeof(PlaneF) * (occluder ? count + 1 : 2 * count)));
   const ViewFrustum& frustum = mView.frustum;
   const Point3F camera = frustum.getPosition();
   const Point3F viewDir = mView.viewDirection;

   Point3F centroid(0.0f, 0.0f, 0.0f);
   for (U32 i = 0; i < count; i++)
      centroid += points[i];
   centroid /= F32(count);

   Box3F bounds(points[0], points[0]);
   U32 planeCount = 0;
   bool flipped = false;
   S32 nearest = -1, farthest = -1, secondFarthest = -1;
   F32 nearestDist = 0.0f, farthestDist = 0.0f, secondDist = 0.0f;

   for (U32 i = 0; i < count; i++)
   {
      const Point3F& current = points[i];
      const Point3F& previous = points[i == 0 ? count - 1 : i - 1];
      bounds.extend(current);
      if ((current - previous).lenSquared() < 0.025f)
         continue;

      const Point3F apex = frustum.isOrtho() ? current + viewDir : camera;
      PlaneF plane;
      if (flipped)
         planeFromPoints(&plane, previous, apex, current);
      else
         planeFromPoints(&plane, current, apex, previous);
      if (planeCount == 0 && plane.distToPlane(centroid) <= -0.005f)
      {
         plane.neg();
         flipped = true;
      }
      planes[planeCount++] = plane;

      if (occluder)
      {
         const F32 dist = (current - camera).lenSquared();
         if (nearest < 0 || dist < nearestDist)
         {
            nearest = S32(i);
            nearestDist = dist;
         }
         if (farthest < 0 || dist > farthestDist)
         {
            secondFarthest = farthest;
            secondDist = farthestDist;
            farthest = S32(i);
            farthestDist = dist;
         }
         else if (secondFarthest < 0 || dist > secondDist)
         {
            secondFarthest = S32(i);
            secondDist = dist;
         }
      }
   }
   if (planeCount < 3)
      return false;

   // On-screen size: the bounds' extent along the camera's up and right axes.
   const MatrixF& transform = frustum.getTransform();
   const Point3F right = transform.getColumn(0);
   const Point3F up = transform.getColumn(2);
   const Point3F extent = bounds.getExtents();
   F32 height = 0.0f, width = 0.0f;
   for (U32 axis = 0; axis < 3; axis++)
   {
      height = std::max(height, std::fabs(extent[axis] * up[axis]));
      width = std::max(width, std::fabs(extent[axis] * right[axis]));
   }
   if (!frustum.isOrtho())
   {
      Point3F back;
      for (U32 axis = 0; axis < 3; axis++)
         back[axis] = viewDir[axis] < 0.0f ? bounds.maxExtents[axis] : bounds.minExtents[axis];
      const F32 distance = (back - camera).len();
      if (distance > 0.0f)
      {
         height /= distance;
         width /= distance;
      }
   }

   if (occluder)
   {
      const F32 nearWidth = std::fabs(frustum.getNearRight() - frustum.getNearLeft());
      const F32 nearHeight = std::fabs(frustum.getNearTop() - frustum.getNearBottom());
      if (width / nearWidth < SceneManager::smOccluderMinWidthPercentage ||
          height / nearHeight < SceneManager::smOccluderMinHeightPercentage)
         return false;

      // The cap closes the volume behind the silhouette: the camera side is outside. It needs
      // three different points; when the nearest is one of the farthest (points at equal
      // distances) the nearest of the others stands in.
      if (nearest == farthest || nearest == secondFarthest)
      {
         nearest = -1;
         for (U32 i = 0; i < count; i++)
         {
            if (S32(i) == farthest || S32(i) == secondFarthest || points[i] == points[farthest] ||
                points[i] == points[secondFarthest])
               continue;
            const F32 dist = (points[i] - camera).lenSquared();
            if (nearest < 0 || dist < nearestDist)
            {
               nearest = S32(i);
               nearestDist = dist;
            }
         }
         if (nearest < 0)
            return false;
      }
      PlaneF cap;
      planeFromPoints(&cap, points[farthest], points[secondFarthest], points[nearest]);
      if (cap.distToPlane(camera) >= 0.005f)
         cap.neg();
      planes[planeCount++] = cap;
   }

   *out = SceneCullingVolume(type, width * height, planes, planeCount);
   return true;
}

bool SceneCullingVolumeState::isOccludedByTerrain(SceneObject* object) const
{
   return gTerrainOcclusionTest && gTerrainOcclusionTest(*this, object);
}
