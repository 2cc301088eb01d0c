#pragma once

// ShapeBaseData: the datablock of every ShapeBase. It names the shape file and fixes the damage,
// energy, camera, destruction, reflection and shadow settings; its preload loads the shape (and
// the debris shape on clients) and finds the collision, line-of-sight and debris details, the eye,
// ear, camera and mount nodes and the "Damage" and "Visibility" sequences. It raises the shape
// objects' script callbacks.
//
// Datablock stream (after GameBaseData's, which writes nothing):
//    1  computeCRC; when set: U32 shape CRC
//    1  shadowEnable, S32 shadowSize, F32 shadowMaxVisibleDistance, shadowProjectionDistance,
//       shadowSphereAdjust
//    string shapeFile, string secondary shape name
//    for mass, drag, density, maxEnergy, cameraMaxDist, cameraMinDist, cameraDefaultFov,
//       cameraMinFov, cameraMaxFov: 1 differs from the default; when set: F32
//    string debrisShapeName; 1 observeThroughObject
//    1 has debris, 10 id - 3; 1 isInvincible; 1 renderWhenDestroyed
//    1 has explosion, 10 id - 3; 1 has underwater explosion, 10 id - 3
//    1 inheritEnergyFromMount, 1 firstPersonOnly, 1 useEyePoint
//    1 has reflector description, 10 id - 3
// Main thread only.

#include "core/resource.h"
#include "gameObjects/gameBase.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "ts/tsShape.h"

class DebrisData;
class ExplosionData;
class ReflectorDesc;
class ShapeBase;

class ShapeBaseData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(ShapeBaseData);
   static void initPersistFields();

   ShapeBaseData();
   ~ShapeBaseData() override;

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;
   void onWatchedObjectDeleted(SimObject* object) override;

   // --- script callbacks (the host's function when one is installed) ---------------------------
   virtual void invokeScriptOnEnabled(ShapeBase* object, const char* lastState);
   virtual void invokeScriptOnDisabled(ShapeBase* object, const char* lastState);
   virtual void invokeScriptOnDestroyed(ShapeBase* object, const char* lastState);
   virtual void invokeScriptOnImpact(ShapeBase* object, SceneObject* other, const VectorF& vector,
                                     F32 length);
   virtual void invokeScriptOnCollision(ShapeBase* object, SceneObject* other, const VectorF& vector,
                                        F32 length);
   virtual void invokeScriptOnDamage(ShapeBase* object, F32 delta);
   virtual void invokeScriptOnTrigger(ShapeBase* object, S32 index, bool state);
   virtual void invokeScriptOnEndSequence(ShapeBase* object, S32 slot);
   virtual void invokeScriptOnForceUncloak(ShapeBase* object, const char* reason);

   /// A placement at 'position' whose z axis is the normalised 'normal'; its x axis is the cross
   /// product of a world axis with it, left unnormalised.
   static MatrixF deployTransform(const Point3F& position, const Point3F& normal);
   /// True when the shape, shrunk to 90 % about its centre and placed by 'placement', meets no wall
   /// or static shape; false without a loaded shape.
   bool checkDeployPos(const MatrixF& placement) const;

   /// The shape's loaded resource (null when "shapeFile" is empty or did not load).
   TSShape* shape() const { return shapeRes.getPointer(); }

   /// Defaults of the optional floats of the stream.
   static const F32 DefaultMass, DefaultDensity, DefaultMinDist, DefaultFov, DefaultMinFov, DefaultMaxFov;
   static const S32 MountPoints = 32;
   /// The mount point whose node is "AIRepairNode".
   static const S32 AIRepairMount = 31;

   // --- script fields ------------------------------------------------------------------------------
   bool shadowEnable = false;
   S32 shadowSize = 128;
   F32 shadowMaxVisibleDistance = 80.0f;
   F32 shadowProjectionDistance = 10.0f;
   F32 shadowSphereAdjust = 1.0f;
   StringTableEntry shapeFile;
   ExplosionData* explosion = nullptr;
   ExplosionData* underwaterExplosion = nullptr;
   DebrisData* debris = nullptr;
   bool renderWhenDestroyed = true;
   StringTableEntry debrisShapeName;
   F32 mass = 1.0f;
   F32 drag = 0.0f;
   F32 density = 1.0f;
   F32 maxEnergy = 0.0f;
   F32 maxDamage = 1.0f;
   F32 disabledLevel = 1.0f;
   F32 destroyedLevel = 1.0f;
   F32 repairRate = 0.0033f;
   bool inheritEnergyFromMount = false;
   bool isInvincible = false;
   F32 cameraMaxDist = 0.0f;
   F32 cameraMinDist = 0.2f;
   F32 cameraDefaultFov = 75.0f;
   F32 cameraMinFov = 5.0f;
   F32 cameraMaxFov = 120.0f;
   bool firstPersonOnly = false;
   bool useEyePoint = false;
   bool observeThroughObject = false;
   bool computeCRC = false;
   StringTableEntry cubeReflectorDesc;

   // --- derived and received ------------------------------------------------------------------------
   StringTableEntry secondaryShapeName;
   S32 reflectorDescId = 0;
   ReflectorDesc* reflectorDesc = nullptr;
   S32 debrisId = 0;
   S32 explosionId = 0;
   S32 underwaterExplosionId = 0;
   Resource<TSShape> debrisShapeRes;
   Resource<TSShape> shapeRes;
   U32 shapeCrc = 0;
   S32 eyeNodeIndex = -1;
   S32 earNodeIndex = -1;
   S32 cameraNodeIndex = -1;
   S32 mountNodeIndex[MountPoints];
   S32 debrisDetailIndex = -1;
   S32 damageSequenceIndex = -1;
   S32 visibilitySequenceIndex = -1;
   Vector<S32> collisionDetailList;
   Vector<Box3F> collisionBoxList;
   Vector<S32> lineOfSightDetailList;
   /// Made by the first explosion of a datablock without "debris"; owned.
   DebrisData* ownedDebris = nullptr;

protected:
   /// Loads a shape file; on clients only a file a server may name (see the source).
   bool loadShape(StringTableEntry name, bool server, Resource<TSShape>& out);

private:
   bool resolveClientReferences();
   void watchReferences();
   bool checkShapeCrc(bool server, String& errorText);
   void findCollisionDetails();
   void findNodesAndSequences();
   static bool setMass(void* object, void* address, const char* index, const char* value);
};

DefineConsoleType(TypeShapeBaseData, ShapeBaseData*);
