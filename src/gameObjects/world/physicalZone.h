#pragma once

// PhysicalZone: an invisible volume that changes how moving objects behave inside it: players
// moving through it scale their velocity, and objects asking the container for forces scale their
// gravity and add its force. The zone is passive (movers find it) and local: every process builds
// its zones from the level, so they are never ghosted and always active.
//
// Update of a PhysicalZone, after SceneObject's (defined, not exchanged):
//    1  everything (bit 1); set: 16 x F32 transform, 3 x F32 scale, the polyhedron
//       (triggerPolyhedron.h), velocity mod, gravity mod and the force's x, y, z as F32
//    1  active
// Main thread only.

#include "collision/convex.h"
#include "gameObjects/waterZoneQuery.h"
#include "math/mPolyhedron.h"
#include "scene/sceneObject.h"

class ObjectRenderInst;
class MatInstance;

class PhysicalZone : public SceneObject, public PhysicalZoneQueryBody
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(PhysicalZone);
   static void initPersistFields();
   static void consoleInit();

   enum ZoneMask : U32
   {
      ActiveMask = 16,
   };
   /// "$PhysicalZone::renderZones".
   static bool smRenderZones;

   PhysicalZone();
   ~PhysicalZone() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   void collectConvexes(const Box3F& box, Convex* convex) override;
   void submitRenderInstances(SceneRenderState* state) override;

   /// Takes the polyhedron as the volume; the object box and world box follow.
   void setPolyhedron(const Polyhedron& polyhedron);
   /// Whether the world box and the zone's world box overlap (faces included).
   bool testBox(const Box3F& box) const { return getWorldBox().isOverlapped(box); }
   /// On a server zone: on / off (bit 16 when it changes); a client zone ignores the calls.
   virtual void activate();
   virtual void deactivate();

   // --- PhysicalZoneQueryBody ----------------------------------------------------------------------
   bool isActive() const override { return mActive; }
   const Box3F& getZoneWorldBox() const override { return getWorldBox(); }
   F32 getGravityMod() const override { return mGravityMod; }
   const Point3F& getAppliedForce() const override { return mAppliedForce; }
   F32 getVelocityMod() const { return mVelocityMod; }

   F32 mVelocityMod = 1.0f;
   F32 mGravityMod = 1.0f;
   Point3F mAppliedForce = Point3F(0.0f, 0.0f, 0.0f);
   Polyhedron mPolyhedron;
   bool mActive = true;

private:
   void renderZone(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);

   Convex mConvexList;
};

DefineConsoleType(TypePhysicalZone, PhysicalZone*);
