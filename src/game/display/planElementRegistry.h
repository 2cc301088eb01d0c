#pragma once

// PlanElementRegistry: the match manager's table of plan-element prefab types. Each type is one
// row of eight effect pools (one per kind code) over named prefabs: 192 fixed rows known by their
// "PET_" names, then the dynamic rows scripts register (the manager's dynamic prefab records, from
// type 192 on). The planning view, the unit models and the world objects acquire their icons,
// lines, zone volumes and weapon effects from it; every pool is recycled before each plan rebuild.
// Main thread only.

#include "core/util/vector.h"
#include "game/display/pfxEffectPool.h"

#include <map>
#include <string>

class OstrimVolumeDisplay;
class PlanElementRegistry;
class PolygonSet;
class SceneObject;
class SceneRenderState;
class WaypointRingRender;
struct DynamicPrefabRecord;

/// One row: eight pools in the pool order of the kind codes.
struct PrefabType
{
   PFXEffectPool pools[kPFXPoolCount];
   void setNames(StringTableEntry base, StringTableEntry teamSelected, StringTableEntry selected);
   PFXEffectPool* poolOfKind(U32 kind);
};

/// The match manager's registry for an object's display, or null where it must draw nothing: off
/// the main thread (the pools belong to it), for an object of a planner's copy, or with no manager.
PlanElementRegistry* displayPlanElements(bool inPlannerCopy);
/// An instance from the row's pool of the kind code, acquired for the particle system; null for a
/// null row, a code that selects no pool, or when the pool gives none.
PFXInstance* acquirePooledEffectByKind(PrefabType* row, U32 kind, S32 particleSystem);
/// The instance the handle holds, else a fresh one from the pool for the particle system, then
/// attached to the handle; null when the pool is null or gives none.
PFXInstance* heldOrAcquired(PFXInstanceHandle& handle, PFXEffectPool* pool, S32 particleSystem);
/// Shows the area in the instance's part named "volume" (an OstrimVolumeDisplay): the part gets the
/// identity transform (the area is in game coordinates) and is built again from the area, between
/// heights 0 and 16, when it was last built from another build of a set. The part, or null without
/// one.
OstrimVolumeDisplay* showAreaInVolumePart(PFXInstance& instance, const PolygonSet& area);

/// Lays a line piece between two game points: at the midpoint of their world points (at the world
/// base height, raised by 0.01), turned about the vertical so its length (its y axis) runs along the
/// line, as wide as its order display reports (x 102.4) and as long as the line, its texture
/// repeating once every 1024 game units, or with 'repeatByDrawnLength' once every 102.4 units of the
/// drawn (render-scaled) length, none for a line of no length.
void placeLinePiece(PFXInstance& piece, const Point2F& from, const Point2F& to, F32 baseHeight,
                    bool repeatByDrawnLength = false);

class PlanElementRegistry
{
public:
   static constexpr U32 StaticTypeCount = 192;

   /// The dynamic rows follow the records (the manager's); the handle code checks itself once.
   explicit PlanElementRegistry(Vector<DynamicPrefabRecord>& dynamicDefs);
   ~PlanElementRegistry();
   PlanElementRegistry(const PlanElementRegistry&) = delete;
   PlanElementRegistry& operator=(const PlanElementRegistry&) = delete;

   /// Names and sources of every row, then the name table, then the script "onPlanElementsInit".
   void initTypes();
   void reloadDynamicPrefabs();
   U32 registerDynamicPrefab(const DynamicPrefabRecord& def);
   /// The index, or 0x0FFFFFFF when it names no dynamic row.
   U32 replaceDynamicPrefab(U32 index, const DynamicPrefabRecord& def);
   void resetDynamicPrefabs();
   /// The type index of a "PET_" name (case-sensitive); 0x0FFFFFFF when unknown.
   U32 findTypeByName(const char* name) const;
   StringTableEntry typeName(U32 index) const;
   U32 typeCount() const;
   /// The row of a type index (static or dynamic); null when there is none.
   PrefabType* typeAt(U32 index);
   /// An instance of the row's pool of the kind code laid as a line between two game points, the
   /// handle (when given) attached to it; null when the row or its pool gives none.
   PFXInstance* placeLineEffect(U32 kind, U32 index, const Point2F& from, const Point2F& to,
                                PFXInstanceHandle* handle);

   void recycleAll();
   void clearAll();
   void refreshInstancesContaining(SceneObject* object);
   /// Clears the rows [first, end) and points row first + i at the i-th named scenery prefab,
   /// asking the script "loadRequiredSceneryPrefab" for one that is missing.
   void loadRequiredSceneryPrefabs(U32 first, U32 end, const Vector<StringTableEntry>& names);
   void dumpPrefabTypes();
   /// A free waypoint ring, or a new one with "WaypointWallMaterial" and "WaypointPulseMaterial".
   WaypointRingRender* acquireWaypointRing();
   U32 waypointRingCount() const { return mWaypointRings.size(); }
   /// A waypoint wall this frame: a ring at the world position, its pulse at the phase (seconds)
   /// wrapped into one turn of the ring, in the colour. Recycling forgets them.
   void addWaypointWall(const Point3F& position, F32 phase, const ColorF& colour);
   /// Submits the frame's waypoint walls into the view.
   void submitWaypointWalls(SceneRenderState* state);
   U32 waypointWallCount() const { return mWaypointWalls.size(); }

   bool selfCheckPassed() const { return mSelfCheckPassed; }

private:
   /// Makes or deletes dynamic rows so that there is one per record.
   void syncDynamicRows();
   void forEachPool(void (*visit)(PFXEffectPool& pool, void* data), void* data);
   /// Whether the pool is one of the rows' own.
   bool ownsPool(const PFXEffectPool* pool) const;

   PrefabType mStaticTypes[StaticTypeCount];
   Vector<PrefabType*> mDynamicTypes;
   Vector<DynamicPrefabRecord>& mDefs;
   Vector<StringTableEntry> mTypeNames;
   std::map<std::string, U32> mTypeIndexByName;
   Vector<WaypointRingRender*> mWaypointRings;
   Vector<WaypointRingRender*> mFreeWaypointRings;
   struct WaypointWall
   {
      WaypointRingRender* ring;
      Point3F position;
      F32 phase;
      ColorF colour;
   };
   Vector<WaypointWall> mWaypointWalls;
   bool mSelfCheckPassed = false;
};
