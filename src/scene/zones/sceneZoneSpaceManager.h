#pragma once

// SceneZoneSpaceManager: the zones of one scene. Zone spaces register ranges of zone ids; every
// other object is linked into the zones its world box overlaps, or into zone 0 (the root zone)
// when it is outside every zone space. Moves only queue work; updateZoningState applies it once
// per render. Zone ids stay stable until a later registration compacts them.

#include "core/util/signal.h"
#include "core/util/vector.h"
#include "math/mBox.h"

class SceneContainer;
class SceneObject;
class SceneRootZone;
class SceneZoneSpace;

/// One object-in-zone link: in the zone's list and in the object's own list.
struct SceneZoneRef
{
   SceneObject* object;
   SceneZoneRef* nextInZone;
   SceneZoneRef* prevInZone;
   SceneZoneRef* nextInObject;
   U32 zone;
};

class SceneZoneSpaceManager
{
public:
   typedef SignalBaseT<void(SceneZoneSpaceManager*)> ZoningChangedSignal;

   explicit SceneZoneSpaceManager(SceneContainer* container);
   ~SceneZoneSpaceManager();
   SceneZoneSpaceManager(const SceneZoneSpaceManager&) = delete;
   SceneZoneSpaceManager& operator=(const SceneZoneSpaceManager&) = delete;

   SceneRootZone* getRootZone() const { return mRootZone; }
   SceneContainer* getContainer() const { return mContainer; }
   /// Zone ids allocated (the next free id).
   U32 getNumZones() const { return mNumTotalAllocatedZones; }
   U32 getNumActiveZones() const { return mNumActiveZones; }
   const Vector<SceneZoneSpace*>& getZoneSpaces() const { return mZoneSpaces; }
   /// The space owning a zone; null for a freed or unknown id.
   SceneZoneSpace* getZoneOwner(U32 zone) const;
   bool isValidZoneId(U32 zone) const { return zone < mZoneLists.size() && mZoneLists[zone].live; }
   /// The objects linked into a zone, newest first.
   void getZoneObjects(U32 zone, Vector<SceneObject*>& out) const;

   void registerZones(SceneZoneSpace* space, U32 count);
   void unregisterZones(SceneZoneSpace* space);
   /// Queues the object (or zone space) for zoning.
   void registerObject(SceneObject* object) { notifyObjectChanged(object); }
   void notifyObjectChanged(SceneObject* object);
   void unregisterObject(SceneObject* object);
   /// Applies every queued change.
   void updateZoningState();
   void updateZoningInArea(const Box3F& area);
   /// The zone holding the point: the first zone space that claims it, else the root zone and 0.
   void findZone(const Point3F& point, SceneZoneSpace*& space, U32& zone);
   /// Appends the zones overlapping the box, and zone 0 when the box reaches beyond them.
   U32 getOverlappingZones(const Box3F& box, Vector<U32>& zones);
   void dumpZoneStates(bool updateFirst);

   /// The zones an object is linked into, in its list's order.
   static void zonesOf(const SceneObject* object, Vector<U32>& zones);
   /// Raised after zoning changed in an area.
   static ZoningChangedSignal& zoningChangedSignal();

private:
   struct ZoneList
   {
      SceneZoneSpace* owner = nullptr;
      SceneZoneRef* head = nullptr;
      bool live = false;
   };

   void compactZones();
   void rezoneObject(SceneObject* object);
   void insertIntoZones(SceneObject* object, bool queried);
   void removeFromZones(SceneObject* object);
   void clearZoneList(U32 zone);
   void linkIntoZone(SceneObject* object, U32 zone);
   void queryZoneSpaces(const Box3F& box);
   bool isDirtyAreaEmpty() const;
   static SceneZoneRef* allocRef();
   static void freeRef(SceneZoneRef* ref);
   /// Objects that always live in zone 0 alone.
   bool staysInRootZone(const SceneObject* object) const;

   SceneRootZone* mRootZone;
   SceneContainer* mContainer;
   Vector<SceneZoneSpace*> mZoneSpaces;
   U32 mNumTotalAllocatedZones = 0;
   U32 mNumActiveZones = 0;
   Vector<ZoneList> mZoneLists;
   Vector<SceneObject*> mQueryResults;
   Box3F mDirtyArea;
   Vector<SceneZoneSpace*> mDirtyZoneSpaces;
   Vector<SceneObject*> mDirtyObjects;
};
