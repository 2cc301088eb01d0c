#pragma once

// SceneSimpleZone: a zone space of one zone, shaped by its object box (the unit cube) under its
// transform and scale. It may give its zone an ambient colour of its own.

#include "math/mOrientedBox.h"
#include "scene/zones/sceneZoneSpace.h"

class SceneSimpleZone : public SceneZoneSpace
{
   typedef SceneZoneSpace Parent;

public:
   DECLARE_CONOBJECT(SceneSimpleZone);

   enum SimpleZoneUpdateMask : U32
   {
      AmbientMask = NextFreeZoneSpaceMask,
      NextFreeSimpleZoneMask = NextFreeZoneSpaceMask << 1,
   };

   SceneSimpleZone();

   static void initPersistFields();
   bool afterSceneAdd() override;
   void setTransform(const MatrixF& matrix) override;
   void setScale(const Point3F& scale) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   String describeForDebug() const override;
   void submitRenderInstances(SceneRenderState* state) override;

   bool getZoneAmbientLightColor(U32 zone, ColorF& out) const override;
   bool getOverlappingZones(const Box3F& box, Vector<U32>& zones) override;
   using SceneZoneSpace::getOverlappingZones;
   S32 getPointZone(const Point3F& point) override;
   void traverseZones(SceneTraversalState* state, U32 zone) override;
   void traverseZones(SceneTraversalState* state) override;
   virtual void updateOrientedWorldBox();

   U32 getZoneId() const { return U32(mZoneRangeStart); }
   bool isRotated() const { return mRotated; }
   const OrientedBox3F& getOrientedWorldBox() const { return mOrientedWorldBox; }
   bool useAmbientLightColor() const { return mUseAmbientLightColor; }
   const ColorF& ambientLightColor() const { return mAmbientLightColor; }
   void setUseAmbientLightColor(bool use);
   void setAmbientLightColor(const ColorF& color);

protected:
   static bool setFieldUseAmbient(void* object, void* address, const char* index, const char* value);
   static bool setFieldAmbientColor(void* object, void* address, const char* index, const char* value);
   /// Whether the zone's bounds are wholly outside (includer) or not wholly inside (occluder) the
   /// volume, so that traversal does not enter.
   bool isCulledBy(const SceneCullingVolume& volume) const;
   void refreshShape();

   bool mUseAmbientLightColor = false;
   ColorF mAmbientLightColor;
   bool mRotated = false;
   OrientedBox3F mOrientedWorldBox;
};
