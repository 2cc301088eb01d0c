#pragma once

// Projectile: the flying object weapons and scripts launch, a networked GameBase with a
// ProjectileData datablock. It moves in 32 ms ticks, traces one ray per tick from its old to its
// new position, and on a hit explodes when armed or, when ballistic, bounces. The server decides
// hits, raises the datablock's "onCollision" and "onExplode" and deletes the projectile when its
// lifetime runs out; clients predict the same flight from the first update and alone make the
// visible side (shape, trails, splashes, explosion, decal, flight sound).
//
// Update of a Projectile, after GameBase's:
//    1  initial; set: 12 ticks alive, 1 source; source: 13 ghost index, 2 slot
//    1  blast (and exploded); set: 6 x F32 position and normal, U32 hit types
//    1  flight; set: 6 x F32 position and velocity
// Datablock stream, after GameBaseData's: packed shape name, 1 reserved, 1 scale differs from
// (1, 1, 1) (then 3 x F32), for the two emitters, the two explosions, the splash and the decal
// 1 present (then 10 id - 3), the sound track, 1 light description (then 10 id - 3), F32 impact
// force, 3 x U32 lifetime, arming delay and fade delay in ticks, 1 ballistic (then 3 x F32
// gravity, elasticity, friction).
// Main thread only.

#include "core/resource.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/world/lightDescription.h"
#include "lighting/sceneLight.h"
#include "ts/tsShape.h"

class ExplosionData;
class ParticleEmitter;
class ParticleEmitterData;
class SFXSource;
class SFXTrack;
class ShapeBase;
class SplashData;
class DecalData;
class TSShapeInstance;
class TSThread;

class ProjectileData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(ProjectileData);
   static void initPersistFields();

   ProjectileData();
   ~ProjectileData() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;
   void onWatchedObjectDeleted(SimObject* object) override;

   virtual void invokeScriptOnExplode(class Projectile* projectile, const Point3F& position, F32 fade);
   virtual void invokeScriptOnCollision(class Projectile* projectile, SceneObject* hit, F32 fade,
                                        const Point3F& position, const Point3F& normal);

   /// Milliseconds to ticks of 32 ms (truncated), clamped to 0..MaxLivingTicks with the
   /// scaleValue error when outside.
   static U32 ticksFromMilliseconds(S32 milliseconds);
   /// A stored tick count checked the same way, in milliseconds.
   static S32 millisecondsFromTicks(U32 ticks);

   ParticleEmitterData* particleEmitter = nullptr;
   ParticleEmitterData* particleWaterEmitter = nullptr;
   StringTableEntry projectileShapeName = nullptr;
   Point3F scale = Point3F(1.0f, 1.0f, 1.0f);
   SFXTrack* sound = nullptr;
   ExplosionData* explosion = nullptr;
   ExplosionData* waterExplosion = nullptr;
   SplashData* splash = nullptr;
   DecalData* decal = nullptr;
   LightDescription* lightDesc = nullptr;
   bool isBallistic = false;
   /// For scripts only.
   F32 velInheritFactor = 1.0f;
   F32 muzzleVelocity = 50.0f;
   /// Stored and sent only.
   F32 impactForce = 0.0f;
   U32 lifetime = 625;
   U32 armingDelay = 0;
   U32 fadeDelay = 625;
   F32 bounceElasticity = 0.999f;
   F32 bounceFriction = 0.3f;
   F32 gravityMod = 1.0f;

   Resource<TSShape> shapeRes;
   S32 activateSequenceIndex = -1;
   S32 maintainSequenceIndex = -1;
   /// Travels as one bit; nothing sets or reads it.
   bool reservedFlag = false;
   /// Ids received from a server, resolved at a client's preload.
   S32 particleEmitterId = 0;
   S32 particleWaterEmitterId = 0;
   S32 explosionId = 0;
   S32 waterExplosionId = 0;
   S32 splashId = 0;
   S32 decalId = 0;
   S32 lightDescId = 0;

private:
   void resolveClientReferences();
   void watchReferences();
};

class Projectile : public GameBase, public ISceneLight
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(Projectile);
   static void initPersistFields();

   enum ProjectileMask : U32
   {
      FlightMask = 0x40,
      BlastMask = 0x80,
   };
   /// The largest tick count the time fields hold.
   static const U32 MaxLivingTicks = 4095;
   /// What the flight ray hits, and which of those count as static.
   static const U32 CollisionMask = 0x2820C;
   static const U32 StaticCollisionMask = 0x20C;
   /// The source cannot be hit while ticksAlive is at most this.
   static const U32 SourceImmuneTicks = 7;

   Projectile();
   ~Projectile() override;

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   F32 updatePriority(ScopeQuery* query, U32 updateMask, S32 skipCount) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   Point3F getVelocity() const override { return flightVelocity; }
   void tickStep(const Move* move) override;
   void interpolateStep(F32 delta) override;
   void advanceFrame(F32 seconds) override;
   /// The datablock's light description lights the projectile until it explodes.
   void submitLights(LightManager* manager, bool staticLighting) override;
   /// Draws the shape unless the projectile exploded or faded out.
   void submitRenderInstances(SceneRenderState* state) override;
   /// The shape at the render transform, scaled by the object's and the datablock's scale.
   void drawShape(SceneRenderState* state);
   LightInfo* getLightInfo() override { return lightState.light; }

   /// One flight step of 'seconds'; ticksAlive stays as it is.
   void presimulate(F32 seconds);
   virtual void reportCollision(const Point3F& position, const Point3F& normal, SceneObject* hit);
   virtual void explode(const Point3F& position, const Point3F& normal, U32 hitTypes);
   /// Projectiles answer no impact query: warns and reports none.
   virtual bool calculateImpact(F32 time, Point3F& point, F32& impactTime);
   bool isPointSubmerged(const Point3F& point) const;

   /// Set from script: also the flight values.
   void setInitialPosition(const Point3F& position);
   void setInitialVelocity(const Point3F& velocity);
   void setSourceShape(ShapeBase* shape);

   ProjectileData* projectileData = nullptr;
   Point3F initialPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F initialVelocity = Point3F(0.0f, 0.0f, 1.0f);
   bool initialPositionSet = false;
   bool initialVelocitySet = false;
   Point3F flightPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F flightVelocity = Point3F(0.0f, 0.0f, 1.0f);
   S32 mSourceObjectId = -1;
   S32 sourceSlot = -1;
   U32 ticksAlive = 0;
   SimObjectPtr<ShapeBase> sourceShape;
   TSShapeInstance* shapeInst = nullptr;
   TSThread* activateAnim = nullptr;
   TSThread* maintainAnim = nullptr;
   SimObjectPtr<ParticleEmitter> airEmitter;
   SimObjectPtr<ParticleEmitter> waterEmitter;
   SFXSource* flightSound = nullptr;
   bool exploded = false;
   F32 fadeLevel = 1.0f;
   Point3F tickEndPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F tickBackDelta = Point3F(0.0f, 0.0f, 0.0f);
   Point3F blastPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F blastNormal = Point3F(0.0f, 0.0f, 1.0f);
   U32 blastHitTypes = 0;
   /// The projectile's light, owned, and what its description keeps for it.
   LightDescriptionState lightState;

private:
   void emitTrail(const Point3F& from, const Point3F& to, const Point3F& velocity, U32 milliseconds);
   void refreshFlightSound();
   void makeExplosion(const Point3F& position, const Point3F& explodePosition, const Point3F& normal,
                      U32 hitTypes);
   ParticleEmitter* makeEmitter(ParticleEmitterData* data);
   bool readUpdateFloat(BitStream* stream, F32& value);
};

DefineConsoleType(TypeProjectileData, ProjectileData*);
DefineConsoleType(TypeProjectile, Projectile*);
