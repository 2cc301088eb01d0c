/*
 * Links scene objects into numbered zones and keeps those links current as objects and zone spaces
 * change. Changes wait in two queues and a dirty box; updateZoningState empties the space queue
 * first, then rezones the box, then handles the remaining single objects. Each link sits in two
 * lists at once, the zone's and the object's, so linkIntoZone, removeFromZones and clearZoneList
 * must keep both in step along with the object's zone count. Owners are told of arrivals and
 * departures, which is how zone spaces become connected. The free list of links is shared by all
 * managers and takes no lock.
 */
#include "scene/zones/sceneZoneSpaceManager.h"

#include "core/util/dataChunker.h"
#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"
#include "scene/zones/sceneRootZone.h"

#include <cfloat>
#include <cmath>

namespace
{
/// Zone links are never freed: they go back to this list and are reused.
SceneZoneRef* gFreeRefs = nullptr;

DataChunker& refChunker()
{
   static DataChunker chunker(DataChunker::DefaultChunkSize);
   return chunker;
}

Box3F emptyDirtyArea()
{
   // The box is inverted, minimum above maximum, so that growing it by a first box gives exactly
   // that box.
   return Box3F(Point3F(FLT_MAX, FLT_MAX, FLT_MAX), Point3F(-FLT_MAX, -FLT_MAX, -FLT_MAX));
}

constexpr U32 RootOnlyTypes = EnvironmentObjectType | TerrainObjectType | WallObjectType;
} // namespace

SceneZoneRef* SceneZoneSpaceManager::allocRef()
{
   if (SceneZoneRef* ref = gFreeRefs)
   {
      // nextInObject doubles as the free-list link. Whether reused or fresh from the chunker, the
      // link's fields are not reset here; linkIntoZone fills in all five.
      gFreeRefs = ref->nextInObject;
      return ref;
   }
   return static_cast<SceneZoneRef*>(refChunker().allocBytes(sizeof(SceneZoneRef)));
}

void SceneZoneSpaceManager::freeRef(SceneZoneRef* ref)
{
   // This overwrites nextInObject, so callers walking an object's list must read the next link
   // before they free one.
   ref->object = nullptr;
   ref->nextInObject = gFreeRefs;
   gFreeRefs = ref;
}

SceneZoneSpaceManager::ZoningChangedSignal& SceneZoneSpaceManager::zoningChangedSignal()
{
   static ZoningChangedSignal signal;
   return signal;
}

SceneZoneSpaceManager::SceneZoneSpaceManager(SceneContainer* container)
    : mRootZone(new SceneRootZone), mContainer(container), mDirtyArea(emptyDirtyArea())
{
}

SceneZoneSpaceManager::~SceneZoneSpaceManager()
{
   // Links left in the lists go back to the free list with the objects' own lists cleared.
   for (U32 zone = 0; zone < mZoneLists.size(); zone++)
      if (mZoneLists[zone].live)
         clearZoneList(zone);
   for (SceneZoneSpace* space : mZoneSpaces)
   {
      // The spaces can outlive the manager; without this they would keep a dangling pointer to it.
      space->mManager = nullptr;
      space->mZoneRangeStart = -1;
      space->mZoneCount = 0;
   }
   delete mRootZone;
}

SceneZoneSpace* SceneZoneSpaceManager::getZoneOwner(U32 zone) const
{
   return isValidZoneId(zone) ? mZoneLists[zone].owner : nullptr;
}

void SceneZoneSpaceManager::getZoneObjects(U32 zone, Vector<SceneObject*>& out) const
{
   if (!isValidZoneId(zone))
      return;
   for (SceneZoneRef* ref = mZoneLists[zone].head; ref; ref = ref->nextInZone)
      out.push_back(ref->object);
}

void SceneZoneSpaceManager::zonesOf(const SceneObject* object, Vector<U32>& zones)
{
   for (SceneZoneRef* ref = object->firstZoneRef(); ref; ref = ref->nextInObject)
      zones.push_back(ref->zone);
}

// --- zone ranges -----------------------------------------------------------------------------------

void SceneZoneSpaceManager::compactZones()
{
   // Packs the live ranges together in mZoneSpaces order, so the space that holds zone 0 must come
   // first there. With ranges 0 and 5-6 in use, the second space moves to 1-2. The links point at
   // each other and not at the ZoneList entries, so the entries can be copied freely.
   Vector<ZoneList> compacted;
   for (SceneZoneSpace* space : mZoneSpaces)
   {
      const U32 oldStart = U32(space->mZoneRangeStart);
      const U32 newStart = compacted.size();
      for (U32 i = 0; i < space->mZoneCount; i++)
      {
         ZoneList list = mZoneLists[oldStart + i];
         // Each link stores its zone id and has to follow the renumbering, or removeFromZones
         // would look in the wrong list.
         for (SceneZoneRef* ref = list.head; ref; ref = ref->nextInZone)
            ref->zone = newStart + i;
         compacted.push_back(list);
      }
      space->mZoneRangeStart = S32(newStart);
   }
   mZoneLists = compacted;
   mNumTotalAllocatedZones = mZoneLists.size();
}

void SceneZoneSpaceManager::registerZones(SceneZoneSpace* space, U32 count)
{
   if (space->mManager)
      return;
   // Compacts when at least half of the ids are dead: 3 active of 6 does, 4 of 6 does not. It must
   // run before the new range is placed at the end, and it can change the ids of spaces registered
   // earlier.
   if (mNumActiveZones * 2 <= mNumTotalAllocatedZones && mNumTotalAllocatedZones > 0)
      compactZones();

   space->mZoneRangeStart = S32(mNumTotalAllocatedZones);
   space->mZoneCount = count;
   mNumTotalAllocatedZones += count;
   mNumActiveZones += count;
   for (U32 i = 0; i < count; i++)
   {
      ZoneList list;
      list.owner = space;
      list.live = true;
      mZoneLists.push_back(list);
   }

   mZoneSpaces.push_back(space);
   space->setTypeMask(space->getTypeMask() | ZoneObjectType);
   space->setDefaultTypeMask(space->getDefaultTypeMask() | ZoneObjectType);
   space->mManager = this;

   // Objects already inside the new space move into its zones.
   if (space->mZoneRangeStart != 0)
   {
      // The space may already be flagged from being queued as an ordinary object, and
      // notifyObjectChanged would then return at once. With mManager set and the flag cleared, it
      // enters the zone space queue.
      space->mZoningDirty = false;
      notifyObjectChanged(space);
   }
}

void SceneZoneSpaceManager::unregisterZones(SceneZoneSpace* space)
{
   if (space->mManager != this)
      return;
   const U32 start = U32(space->mZoneRangeStart);
   for (U32 i = 0; i < space->mZoneCount; i++)
   {
      // The list is emptied while the entry still names its owner, so the owner hears of each
      // departure. The reset entry then stays as a dead id, which isValidZoneId rejects, until a
      // compaction drops it.
      clearZoneList(start + i);
      mZoneLists[start + i] = ZoneList();
   }
   space->disconnectAllZoneSpaces();
   mNumActiveZones -= space->mZoneCount;
   mZoneSpaces.remove(space);

   space->setTypeMask(space->getTypeMask() & ~U32(ZoneObjectType));
   space->setDefaultTypeMask(space->getDefaultTypeMask() & ~U32(ZoneObjectType));
   space->mZoneRangeStart = -1;
   space->mZoneCount = 0;
   space->mManager = nullptr;
   // Objects standing here have just lost these zones; the next update searches this box and links
   // them anew.
   mDirtyArea.extend(space->getWorldBox());
}

// --- queued work -----------------------------------------------------------------------------------

void SceneZoneSpaceManager::notifyObjectChanged(SceneObject* object)
{
   // Further changes while the flag is set add no second queue entry.
   if (object->mZoningDirty)
      return;
   if (SceneZoneSpace* space = dynamic_cast<SceneZoneSpace*>(object); space && space->mManager == this)
      mDirtyZoneSpaces.push_back(space);
   else
      mDirtyObjects.push_back(object);
   object->mZoningDirty = true;
}

void SceneZoneSpaceManager::unregisterObject(SceneObject* object)
{
   mDirtyObjects.remove(object);
   // The object leaves its zones before its own range is given up, so that the owners can still
   // cut connections with it in both directions.
   removeFromZones(object);
   if (SceneZoneSpace* space = dynamic_cast<SceneZoneSpace*>(object))
   {
      unregisterZones(space);
      // A pointer left in the queue would be used by the next updateZoningState, after the object
      // may be gone.
      mDirtyZoneSpaces.remove(space);
   }
   // Connections and occluder lists of other spaces hold no pointer to it any more.
   for (SceneZoneSpace* other : mZoneSpaces)
      other->unregisterObject(object);
   object->mZoningDirty = false;
}

bool SceneZoneSpaceManager::isDirtyAreaEmpty() const
{
   const Box3F empty = emptyDirtyArea();
   for (U32 axis = 0; axis < 3; axis++)
      if (std::fabs(mDirtyArea.minExtents[axis] - empty.minExtents[axis]) >= 1e-4f ||
          std::fabs(mDirtyArea.maxExtents[axis] - empty.maxExtents[axis]) >= 1e-4f)
         return false;
   return true;
}

void SceneZoneSpaceManager::updateZoningState()
{
   if (mDirtyZoneSpaces.empty() && mDirtyObjects.empty() && isDirtyAreaEmpty())
      return;

   // Spaces come first because clearing their lists and connections widens the dirty area that the
   // next step works through.
   while (!mDirtyZoneSpaces.empty())
   {
      SceneZoneSpace* space = mDirtyZoneSpaces.last();
      mDirtyZoneSpaces.pop_back();
      removeFromZones(space);
      space->disconnectAllZoneSpaces();
      for (U32 i = 0; i < space->mZoneCount; i++)
         clearZoneList(U32(space->mZoneRangeStart) + i);
      mDirtyArea.extend(space->getWorldBox());
   }

   if (!isDirtyAreaEmpty())
   {
      const Box3F area = mDirtyArea;
      // Reset before the work starts, so that any area marked while rezoning is kept for the next
      // update.
      mDirtyArea = emptyDirtyArea();
      updateZoningInArea(area);
      zoningChangedSignal().raise(this);
   }

   while (!mDirtyObjects.empty())
   {
      SceneObject* object = mDirtyObjects.last();
      mDirtyObjects.pop_back();
      // The area pass may have handled this object already and cleared its flag; doing it again
      // would be wasted work.
      if (object->mZoningDirty)
         rezoneObject(object);
   }
}

void SceneZoneSpaceManager::updateZoningInArea(const Box3F& area)
{
   Vector<SceneObject*> objects;
   // The full mask finds objects of every type, zone spaces included, which is how spaces get
   // linked into each other and connected.
   mContainer->findObjectList(area, 0xFFFFFFFF, &objects);
   for (SceneObject* object : objects)
      if (object != mRootZone)
         rezoneObject(object);
}

// --- linking objects into zones --------------------------------------------------------------------

bool SceneZoneSpaceManager::staysInRootZone(const SceneObject* object) const
{
   // With one active zone or none there is nothing to choose between, so the costlier overlap
   // queries are skipped.
   return mNumActiveZones <= 1 || object->isGlobalBounds() || (object->getTypeMask() & RootOnlyTypes);
}

void SceneZoneSpaceManager::queryZoneSpaces(const Box3F& box)
{
   mQueryResults.clear();
   mContainer->findObjectList(box, ZoneObjectType, &mQueryResults);
}

void SceneZoneSpaceManager::rezoneObject(SceneObject* object)
{
   // An object in no zone has nothing to unlink, and insertIntoZones does its own query.
   if (object->mNumCurrZones == 0)
   {
      insertIntoZones(object, false);
      return;
   }
   if (staysInRootZone(object))
   {
      object->mZoningDirty = false;
      return;
   }
   queryZoneSpaces(object->getWorldBox());
   // An object that is only in the root zone, with no zone space near it, would end up in the same
   // place, so the unlinking and relinking is spared.
   if (mQueryResults.empty() && object->mNumCurrZones == 1 && object->mZoneRefHead->zone == 0)
   {
      object->mZoningDirty = false;
      return;
   }
   removeFromZones(object);
   // Passing true reuses the results queried above, so nothing in between may run another query.
   insertIntoZones(object, true);
}

void SceneZoneSpaceManager::linkIntoZone(SceneObject* object, U32 zone)
{
   SceneZoneRef* ref = allocRef();
   ref->object = object;
   ref->zone = zone;
   ref->prevInZone = nullptr;
   // The link goes in at the head of both lists, which takes constant time and puts the newest
   // first.
   ref->nextInZone = mZoneLists[zone].head;
   if (ref->nextInZone)
      ref->nextInZone->prevInZone = ref;
   mZoneLists[zone].head = ref;
   ref->nextInObject = object->mZoneRefHead;
   object->mZoneRefHead = ref;
   object->mNumCurrZones++;
   // The zone id is kept only for a single link: linking into 4 stores 4, and a second link into 7
   // turns it into NotInOneZone.
   object->mOnlyZone = object->mNumCurrZones == 1 ? zone : SceneObject::NotInOneZone;
}

void SceneZoneSpaceManager::insertIntoZones(SceneObject* object, bool queried)
{
   const U32 rootZone = 0;
   if (staysInRootZone(object))
   {
      linkIntoZone(object, rootZone);
      mRootZone->registerObject(object, &rootZone, 1);
      object->mZoningDirty = false;
      return;
   }
   if (!queried)
      queryZoneSpaces(object->getWorldBox());

   // The query list is reused by nested work; walk a copy.
   Vector<SceneObject*> spaces = mQueryResults;
   bool reachesOutside = true;
   bool asked = false;
   Vector<U32> zones;
   for (SceneObject* found : spaces)
   {
      SceneZoneSpace* space = dynamic_cast<SceneZoneSpace*>(found);
      // A zone space must not be linked into its own zones, and spaces of another manager use ids
      // that mean nothing here.
      if (!space || space == object || space->mManager != this)
         continue;
      zones.clear();
      asked = true;
      // The call stands left of && so that it runs for every space, even once the flag is false.
      // One space that encloses the object is enough to keep it out of zone 0: answers of true and
      // then false leave false.
      reachesOutside = space->getOverlappingZones(object, zones) && reachesOutside;
      for (U32 zone : zones)
         linkIntoZone(object, zone);
      if (!zones.empty())
         space->registerObject(object, zones.address(), zones.size());
   }
   if (!asked || reachesOutside)
   {
      linkIntoZone(object, rootZone);
      mRootZone->registerObject(object, &rootZone, 1);
   }
   object->mZoningDirty = false;
}

void SceneZoneSpaceManager::removeFromZones(SceneObject* object)
{
   SceneZoneRef* ref = object->mZoneRefHead;
   while (ref)
   {
      SceneZoneRef* next = ref->nextInObject;
      // A link whose id is no longer live has no zone list to repair and is simply freed.
      if (isValidZoneId(ref->zone))
      {
         ZoneList& list = mZoneLists[ref->zone];
         if (list.owner)
            list.owner->unregisterObject(object);
         // No previous link means this one is the head, so the list itself has to be moved on.
         if (ref->prevInZone)
            ref->prevInZone->nextInZone = ref->nextInZone;
         else
            list.head = ref->nextInZone;
         if (ref->nextInZone)
            ref->nextInZone->prevInZone = ref->prevInZone;
      }
      freeRef(ref);
      ref = next;
   }
   object->mZoneRefHead = nullptr;
   object->mNumCurrZones = 0;
   object->mOnlyZone = SceneObject::NotInOneZone;
   object->mZoningDirty = false;
}

void SceneZoneSpaceManager::clearZoneList(U32 zone)
{
   ZoneList& list = mZoneLists[zone];
   SceneZoneRef* ref = list.head;
   // The chain is detached first and then walked through the saved next pointers.
   list.head = nullptr;
   while (ref)
   {
      SceneZoneRef* next = ref->nextInZone;
      SceneObject* object = ref->object;
      // Unlink from the object's own list.
      SceneZoneRef** link = &object->mZoneRefHead;
      // Walking with a pointer to the link field treats the first link and later ones alike, with
      // no special case for the head.
      while (*link && *link != ref)
         link = &(*link)->nextInObject;
      if (*link)
         *link = ref->nextInObject;
      freeRef(ref);
      // Left in no zone: the dirty area that follows brings it back into one.
      if (--object->mNumCurrZones == 0)
         object->mZoningDirty = true;
      // For an object in zones 4 and 7, clearing 4 leaves one link and stores 7; clearing 7 as
      // well leaves none and sets the dirty flag.
      object->mOnlyZone = object->mNumCurrZones == 1 ? object->mZoneRefHead->zone : SceneObject::NotInOneZone;
      if (list.owner)
         list.owner->unregisterObject(object);
      ref = next;
   }
}

// --- queries ---------------------------------------------------------------------------------------

void SceneZoneSpaceManager::findZone(const Point3F& point, SceneZoneSpace*& space, U32& zone)
{
   if (mNumActiveZones > 1)
   {
      // The margin only widens the box search; getPointZone still decides with the exact point.
      const Point3F pad(0.1f, 0.1f, 0.1f);
      Vector<SceneObject*> found;
      mContainer->findObjectList(Box3F(point - pad, point + pad), ZoneObjectType, &found);
      for (SceneObject* object : found)
      {
         SceneZoneSpace* candidate = dynamic_cast<SceneZoneSpace*>(object);
         if (!candidate || candidate->mManager != this)
            continue;
         const S32 id = candidate->getPointZone(point);
         if (id != -1)
         {
            space = candidate;
            zone = U32(id);
            return;
         }
      }
   }
   space = mRootZone;
   zone = 0;
}

U32 SceneZoneSpaceManager::getOverlappingZones(const Box3F& box, Vector<U32>& zones)
{
   Vector<SceneObject*> found;
   mContainer->findObjectList(box, ZoneObjectType, &found);
   // Marks where this call's ids begin. Ids already in the vector neither prevent the fallback to
   // zone 0 nor count in the result: 3 on entry and 2 added returns 2.
   const U32 first = zones.size();
   bool reachesOutside = false;
   for (SceneObject* object : found)
   {
      SceneZoneSpace* space = dynamic_cast<SceneZoneSpace*>(object);
      if (!space || space->mManager != this)
         continue;
      reachesOutside = space->getOverlappingZones(box, zones) || reachesOutside;
   }
   if (reachesOutside || zones.size() == first)
      zones.push_back(0);
   return zones.size() - first;
}

void SceneZoneSpaceManager::dumpZoneStates(bool updateFirst)
{
   if (updateFirst)
      updateZoningInArea(mRootZone->getWorldBox());
   // The whole root box was updated above if asked for, so the spaces are told not to repeat it.
   for (SceneZoneSpace* space : mZoneSpaces)
      space->dumpZoneState(false);
}
