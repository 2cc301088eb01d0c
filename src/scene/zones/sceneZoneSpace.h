#pragma once

// SceneZoneSpace: a scene space that registers one or more numbered zones with the zone manager.
// Every other object is linked into the zones its world box overlaps. Zone spaces that touch are
// connected, and rendering traverses from the camera's zone through the connections. Portals are
// zone spaces whose kind flag is clear.

#include "scene/sceneSpace.h"

class SceneTraversalState;
struct SceneCullingVolume;
class SceneZoneSpaceManager;

class SceneZoneSpace : public SceneSpace
{
   typedef SceneSpace Parent;

public:
   DECLARE_CONOBJECT(SceneZoneSpace);

   enum ZoneSpaceUpdateMask : U32
   {
      ZoneGroupMask = NextFreeSpaceMask,
      NextFreeZoneSpaceMask = NextFreeSpaceMask << 1,
   };

   SceneZoneSpace();
   ~SceneZoneSpace() override;

   static void initPersistFields();
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool shouldWriteField(StringTableEntry fieldName, const char* value) override;
   void beforeSceneRemove() override;

   // --- zone-space operations -----------------------------------------------------------------
   virtual void disconnectAllZoneSpaces();
   /// traverseZones on every connected space, newest connection first.
   virtual void traverseConnectedZones(SceneTraversalState* state);
   /// Whether 'space' reports one of its zones overlapping this space's world box.
   virtual bool overlapsZoneSpace(SceneZoneSpace* space);
   virtual void registerObject(SceneObject* object, const U32* zones, U32 count);
   virtual void unregisterObject(SceneObject* object);
   virtual bool getZoneAmbientLightColor(U32 zone, ColorF& out) const { return false; }
   virtual bool getOverlappingZones(SceneObject* object, Vector<U32>& zones)
   {
      return getOverlappingZones(object->getWorldBox(), zones);
   }
   /// Appends the ids of this space's zones the box overlaps; true when the box also reaches
   /// beyond them.
   virtual bool getOverlappingZones(const Box3F& box, Vector<U32>& zones) = 0;
   /// The zone holding the point, or -1.
   virtual S32 getPointZone(const Point3F& point) = 0;
   virtual void connectZoneSpace(SceneZoneSpace* space);
   virtual void disconnectZoneSpace(SceneZoneSpace* space);
   virtual void traverseZones(SceneTraversalState* state, U32 zone) = 0;
   virtual void traverseZones(SceneTraversalState* state) = 0;

   /// Prints the space, its connections and the objects of its zones.
   void dumpZoneState(bool updateFirst);

   SceneZoneSpaceManager* getZoneManager() const { return mManager; }
   S32 getZoneRangeStart() const { return mZoneRangeStart; }
   U32 getZoneCount() const { return mZoneCount; }
   S32 getZoneGroup() const { return mZoneGroup; }
   void setZoneGroup(S32 group);
   bool isZone() const { return mIsZone; }
   const Vector<SceneObject*>& getOccluders() const { return mOccluders; }
   const Vector<SceneZoneSpace*>& getConnections() const { return mConnections; }

protected:
   friend class SceneZoneSpaceManager;

   static bool setFieldZoneGroup(void* object, void* address, const char* index, const char* value);

   SceneZoneSpaceManager* mManager = nullptr;
   S32 mZoneRangeStart = -1;
   U32 mZoneCount = 0;
   S32 mZoneGroup = 0;
   /// Clear for portals.
   bool mIsZone = true;
   Vector<SceneObject*> mOccluders;
   /// Newest first.
   Vector<SceneZoneSpace*> mConnections;
};
