#pragma once

// RigidShape: a networked shape simulated as one rigid body (a RigidBodyState) that falls,
// tumbles, bounces off the world with restitution and friction, settles on its contacts and
// floats in liquids. Server and clients run the same physics in the same ticks, each tick split
// into "integration" equal steps; the server sends the body state after every simulated tick and
// clients walk their drawn transform towards it over a few ticks. "freezeSim" suspends the
// simulation of one object.
//
// Update of a RigidShape, after ShapeBase's:
//    1  controlled by this connection (not initial); set: nothing follows
//       the held move as a delta against the null move
//    1  position; set: packed point (0.001), 4 x F32 orientation, 3 x F32 linear momentum,
//       3 x F32 angular momentum, 1 resting
//    1  freeze; set: 1 suspended
// Control state, after ShapeBase's: 3 x F32 position, 4 x F32 orientation, 3 + 3 x F32 momenta,
// 1 resting, 1 always set, 1 suspended.
// Datablock stream, after ShapeBaseData's: restitution, friction, two impact sounds, six speeds,
// U32 integration, two tolerances, mass centre and mass box, 1 camera roll, camera lag, decay and
// offset, dust height, four splash speeds, five water sounds, emitter ids (dust, two splash),
// splash frequency and epsilon, drag force, vert factor, dust trail emitter id.
// Main thread only.

#include "collision/collision.h"
#include "gameObjects/moveList.h"
#include "gameObjects/rigidBodyState.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseConvex.h"

class ParticleEmitter;
class ParticleEmitterData;
class SFXTrack;

class RigidShapeData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   DECLARE_CONOBJECT(RigidShapeData);
   static void initPersistFields();

   enum Sounds : S32
   {
      SoftImpactSound = 0,
      HardImpactSound,
      ExitingWater,
      ImpactWaterEasy,
      ImpactWaterMedium,
      ImpactWaterHard,
      WaterWakeSound,
      SoundCount,
   };
   static constexpr S32 SplashEmitterCount = 2;
   /// The most physics steps a tick may take.
   static constexpr S32 MaxIntegration = 64;

   RigidShapeData();
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;
   void onWatchedObjectDeleted(SimObject* object) override;

   Point3F massCenter = Point3F(0.0f, 0.0f, 0.0f);
   Point3F massBox = Point3F(0.0f, 0.0f, 0.0f);
   F32 bodyRestitution = 1.0f;
   F32 bodyFriction = 0.0f;
   F32 minImpactSpeed = 25.0f;
   F32 softImpactSpeed = 25.0f;
   F32 hardImpactSpeed = 50.0f;
   F32 minRollSpeed = 0.0f;
   F32 maxDrag = 0.0f;
   F32 minDrag = 0.0f;
   S32 integration = 1;
   F32 collisionTol = 0.1f;
   F32 contactTol = 0.1f;
   F32 dragForce = 0.0f;
   F32 vertFactor = 0.25f;
   ParticleEmitterData* dustEmitter = nullptr;
   /// Scripts set it; nothing reads it.
   F32 triggerDustHeight = 0.0f;
   F32 dustHeight = 1.0f;
   ParticleEmitterData* dustTrailEmitter = nullptr;
   ParticleEmitterData* splashEmitterList[SplashEmitterCount] = {};
   F32 splashFreqMod = 300.0f;
   F32 splashVelEpsilon = 0.5f;
   SFXTrack* sounds[SoundCount] = {};
   F32 exitSplashSoundVelocity = 2.0f;
   F32 softSplashSoundVelocity = 1.0f;
   F32 mediumSplashSoundVelocity = 2.0f;
   F32 hardSplashSoundVelocity = 3.0f;
   bool cameraRoll = true;
   F32 cameraLag = 0.0f;
   F32 cameraDecay = 0.0f;
   F32 cameraOffset = 0.0f;

   /// Emitter ids between the stream and preload (0: none).
   S32 dustEmitterId = 0;
   S32 dustTrailEmitterId = 0;
   S32 splashEmitterIds[SplashEmitterCount] = {};
};

class RigidShape : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   DECLARE_CONOBJECT(RigidShape);
   static void initPersistFields();

   enum RigidMask : U32
   {
      PositionMask = 0x4000000,
      FreezeMask = 0x10000000,
   };
   /// What the body collides with, and what it tells of its overlaps (servers).
   static const U32 CollisionMask;
   static const U32 OverlapMask;
   /// Client ticks simulated after a position update without a further one.
   static constexpr S32 ExtrapolationTicks = 30;
   /// Impulse passes per physics step.
   static constexpr S32 MaxImpulsePasses = 16;

   RigidShape();
   ~RigidShape() override;

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   Point3F getVelocity() const override { return body.linearVelocity; }
   void applyImpulse(const Point3F& position, const Point3F& impulse) override;
   void writeControlState(GameConnection* connection, BitStream* stream) override;
   void readControlState(GameConnection* connection, BitStream* stream) override;
   void eyeCameraTransform(F32* position, MatrixF* out) override;
   void cameraParameters(F32* minDist, F32* maxDist, Point3F* offset, MatrixF* rotation) override;
   void tickStep(const Move* move) override;
   void interpolateStep(F32 delta) override;
   void advanceFrame(F32 seconds) override;

   /// "freezeSim": suspends or resumes the simulation and flags the change.
   void freezeSim(bool suspended);
   /// "reset": the body stops at once where it is.
   void resetMotion();

   virtual void onEnterLiquid(F32 coverage, const char* kind);
   virtual void onLeaveLiquid(const char* kind);

   // --- the physics step (rigidShapePhysics.cpp) ----------------------------------------------------
   /// The working list of the convexes near the body. With 'listOverlaps', the same search lists
   /// the objects the first notifyOverlaps of the tick would find, where its own search would
   /// find them in the same order.
   void refreshCollisionSet(U32 mask, bool listOverlaps = false);
   void integrateStep(F32 dt);
   void accumulateForces();
   bool detectCollisions(F32 dt);
   bool resolveImpacts(CollisionHitList& contacts);
   void resolveRestingContacts(CollisionHitList& contacts, F32 dt);
   void notifyOverlaps();
   void emitSplashes(F32 seconds);

   RigidShapeData* rigidData = nullptr;
   RigidBodyState body;
   ShapeBaseConvex* shapeConvex = nullptr;
   CollisionHitList stepContacts;
   bool simSuspended = false;
   Move heldMove;
   S32 extrapolationTicks = 0;
   S32 lowEnergySteps = 0;
   bool liquidReported = false;
   /// The liquid named when it was entered, named again when it is left.
   String enteredLiquidKind;
   Point3F cameraLagOffset = Point3F(0.0f, 0.0f, 0.0f);
   Point3F tickEndPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F tickBackDelta = Point3F(0.0f, 0.0f, 0.0f);
   RotationQuatF tickStartRotation;
   RotationQuatF tickEndRotation;
   F32 tickFraction = 1.0f;
   S32 warpLength = 0;
   S32 warpDone = 0;
   Point3F warpStep = Point3F(0.0f, 0.0f, 0.0f);
   RotationQuatF warpFromRotation;
   RotationQuatF warpToRotation;
   SimObjectPtr<ParticleEmitter> dustEmitter;
   SimObjectPtr<ParticleEmitter> splashEmitters[RigidShapeData::SplashEmitterCount];
   SimObjectPtr<ParticleEmitter> dustTrailEmitter;

private:
   /// The overlapping objects listed by refreshCollisionSet, while overlapsListed holds.
   Vector<SceneObject*> listedOverlaps;
   Box3F listedOverlapBox;
   bool overlapsListed = false;

   void placeBodyTransform();
   void stepClientSounds(const Point3F& velocityChange, bool collided);
   void reportLiquidOnServer();
   void playSound(S32 sound);
   ParticleEmitter* makeEmitter(ParticleEmitterData* data, const char* failureText);
   bool readBodyState(BitStream* stream);
   /// Orientation x, y, z, w, linear and angular momentum: the floats both body states carry.
   void writeBodyValues(BitStream* stream) const;
   void takeBodyValues(const F32* values, bool resting);
   void startClientWarp(F32 oldSpeed);
};

DefineConsoleType(TypeRigidShapeData, RigidShapeData*);
DefineConsoleType(TypeRigidShape, RigidShape*);
