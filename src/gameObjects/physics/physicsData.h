#pragma once

// The datablocks of the physics objects.
//
// PhysicsShapeData: the shape file that gives a PhysicsShape its look and collision, the body's
// material, damping, sleep and buoyancy settings, where it is simulated, and what a destroyed
// shape spawns (physics debris, an explosion, a replacement shape). preload builds one collision
// from the shape's collision meshes through the physics plug-in, so without a plug-in it fails.
// A change of the shape file on disk reloads the shape, builds the collision from the reloaded
// shape and raises the reload signal, so shapes that use the datablock rebuild.
// Network form: packed shape name; 10 x F32 body settings (mass, friction, static friction,
// restitution, linear and angular damping, linear and angular sleep thresholds, water damping
// scale, buoyancy density); 3 bits simulation type; 3 x 11 bits the ids of the debris, explosion
// and destroyed-shape datablocks (0 for none).
//
// PhysicsDebrisData: the shape whose collision nodes become the fragments of a PhysicsDebris, the
// fragments' body settings and the debris' lifetime. Network form: 1 castShadows; 12 x F32
// lifetime, its variance and the 10 body settings; packed shape file.
//
// A float read from a packet that is not a number becomes the field's default. Main thread only.

#include "console/simObjectTypes.h"
#include "core/resource.h"
#include "gameObjects/gameBase.h"
#include "ts/tsShape.h"

#include <memory>

class BitStream;
class PhysicsCollision;

/// Where a physics shape's body is simulated.
enum PhysicsSimType : S32
{
   PhysicsSimClientOnly = 0,
   PhysicsSimServerOnly = 1,
   PhysicsSimClientServer = 2,
};

/// The body settings both datablocks carry, in their network order.
struct PhysicsBodySettings
{
   F32 mass = 1.0f;
   F32 friction = 0.0f;
   F32 staticFriction = 0.0f;
   F32 restitution = 0.0f;
   F32 linearDamping = 0.0f;
   F32 angularDamping = 0.0f;
   F32 linearSleepThreshold = 1.0f;
   F32 angularSleepThreshold = 1.0f;
   F32 waterDampingScale = 1.0f;
   F32 buoyancyDensity = 0.0f;

   void pack(BitStream* stream) const;
   /// Each value that is not a number becomes its default.
   void unpack(BitStream* stream);
};

class PhysicsShapeData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(PhysicsShapeData);
   static constexpr S32 SimTypeBits = 3;
   static constexpr S32 ReferenceIdBits = 11;

   PhysicsShapeData();
   ~PhysicsShapeData() override;
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;

   /// The datablocks named by the references, or null.
   class PhysicsDebrisData* debrisData();
   class ExplosionData* explosionData();
   PhysicsShapeData* destroyedShapeData();

   /// The resource manager's change signal: reloads the shape when its file changed.
   void onResourceChanged(const Korvex::Path& path);

   StringTableEntry shapeName = nullptr;
   Resource<TSShape> shape;
   std::shared_ptr<PhysicsCollision> collision;
   PhysicsBodySettings body;
   S32 simType = PhysicsSimClientServer;
   SimObjectRef debris;
   SimObjectRef explosion;
   SimObjectRef destroyedShape;

private:
   bool mWatchingFiles = false;
};

class PhysicsDebrisData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(PhysicsDebrisData);

   PhysicsDebrisData();
   ~PhysicsDebrisData() override;
   static void initPersistFields();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;

   F32 lifetime = 5.0f;
   F32 lifetimeVariance = 0.0f;
   PhysicsBodySettings body;
   bool castShadows = true;
   StringTableEntry shapeName = nullptr;
   Resource<TSShape> shape;
};

DefineConsoleType(TypePhysicsShapeData, PhysicsShapeData*);
DefineConsoleType(TypePhysicsDebrisData, PhysicsDebrisData*);
extern S32 TypePhysicsShapeDataRef;
extern S32 TypePhysicsDebrisDataRef;
extern S32 TypePhysicsSimType;
