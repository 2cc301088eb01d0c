#pragma once

// The datablocks of explosions and debris.
//
// ExplosionData: an optional animated shape at the centre (its "ambient" sequence plays), an
// opening burst of particles and up to four continuous emitters, debris thrown at random angles,
// up to five sub-explosions, a one-shot sound, a camera shake for nearby viewers and a point light
// that changes over the explosion's life. onAdd repairs out-of-range settings with one warning
// each and resolves the references a packet carried as ids; preload loads the shape.
//
// Network form of ExplosionData (in order): packed shape path; sound track; 1 [10 burst emitter
// id - 3]; 14 density; F32 radius; 1 faceViewer; 1 [3 x 16 scale x 100]; 14 playSpeed x 20;
// 2 x 8 theta; 2 x 9 phi; 2 x 10 debris count and variance; 2 x 14 velocities x 10; 4 x 16 delay,
// delay variance, lifetime and lifetime variance >> 5; F32 offset; 1 shakeCamera; 9 x F32 shake;
// 1 [10 debris id - 3]; 4 x (1 [10 emitter id - 3]); 5 x (1 [10 sub-explosion id - 3]); 3 key
// count n; n x unit8 times; n x 3 x 14 sizes x 100; 2 x unit8 radii / 20; 2 x 3 x unit7 colours;
// 2 x unit8 brightness / 20; F32 light normal offset. The packet keeps only what these widths
// hold: a lifetime of 1000 ms arrives as 992 ms.
//
// DebrisData: a piece's launch speed, bounce response, lifetime, bounce count, spin, behaviour on
// its last bounce, shape, trail emitters and explosion. Network form: F32 elasticity, F32 friction,
// 32 numBounces, 32 bounceVariance, 2 x F32 spin, 3 x 8 max-bounce switches, 4 x F32 lifetime,
// variance, velocity and its variance, 2 x 8 fade and useRadiusMass, 3 x F32 baseRadius,
// gravModifier and terminalVelocity, 8 ignoreWater, packed texture, packed shape path,
// 2 x (1 [10 emitter id - 3]), 1 [10 explosion id - 3].
//
// A float read from a packet that is not a number becomes the field's default. Main thread only.

#include "core/resource.h"
#include "gameObjects/effects/particleEmitterData.h"
#include "gameObjects/effects/splash.h"
#include "gameObjects/gameBase.h"
#include "math/mColor.h"
#include "ts/tsShape.h"

class DebrisData;
class ParticleEmitterData;
class SFXTrack;

class ExplosionData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(ExplosionData);
   static constexpr S32 EmitterCount = 4;
   static constexpr S32 SubExplosionCount = 5;
   static constexpr S32 KeyCount = 4;

   ExplosionData();
   ~ExplosionData() override;
   static void initPersistFields();

   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;
   void onWatchedObjectDeleted(SimObject* object) override;

   /// The keys sent: 1 + the index of the first time at or above 1, 4 when none is.
   S32 sentKeyCount() const;

   StringTableEntry explosionShape = nullptr;
   bool faceViewer = false;
   S32 particleDensity = 10;
   F32 particleRadius = 1.0f;
   SFXTrack* soundProfile = nullptr;
   ParticleEmitterData* particleEmitter = nullptr;
   S32 particleEmitterId = 0;
   Point3F explosionScale = Point3F(1.0f, 1.0f, 1.0f);
   F32 playSpeed = 1.0f;
   Resource<TSShape> shape;
   S32 ambientSequence = -1;
   ParticleEmitterData* emitterList[EmitterCount] = {};
   S32 emitterIdList[EmitterCount] = {};
   DebrisData* debris = nullptr;
   S32 debrisId = 0;
   F32 debrisThetaMin = 0.0f;
   F32 debrisThetaMax = 90.0f;
   F32 debrisPhiMin = 0.0f;
   F32 debrisPhiMax = 360.0f;
   S32 debrisNum = 1;
   S32 debrisNumVariance = 0;
   F32 debrisVelocity = 2.0f;
   F32 debrisVelocityVariance = 0.0f;
   ExplosionData* explosionList[SubExplosionCount] = {};
   S32 explosionIdList[SubExplosionCount] = {};
   S32 delayMS = 0;
   S32 delayVariance = 0;
   S32 lifetimeMS = 1000;
   S32 lifetimeVariance = 0;
   F32 offset = 0.0f;
   Point3F sizes[KeyCount];
   F32 times[KeyCount] = {0.0f, 1.0f, 1.0f, 1.0f};
   bool shakeCamera = false;
   Point3F camShakeFreq = Point3F(10.0f, 10.0f, 10.0f);
   Point3F camShakeAmp = Point3F(1.0f, 1.0f, 1.0f);
   F32 camShakeDuration = 1.5f;
   F32 camShakeRadius = 10.0f;
   F32 camShakeFalloff = 10.0f;
   F32 lightStartRadius = 0.0f;
   F32 lightEndRadius = 0.0f;
   ColorF lightStartColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF lightEndColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   F32 lightStartBrightness = 1.0f;
   F32 lightEndBrightness = 1.0f;
   F32 lightNormalOffset = 0.1f;

private:
   void repairValues();
   void watchReferences();
};

class DebrisData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(DebrisData);
   static constexpr S32 EmitterCount = 2;

   DebrisData();
   ~DebrisData() override;
   static void initPersistFields();

   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;
   void onWatchedObjectDeleted(SimObject* object) override;

   F32 velocity = 0.0f;
   F32 velocityVariance = 0.0f;
   F32 friction = 0.2f;
   F32 elasticity = 0.3f;
   F32 lifetime = 3.0f;
   F32 lifetimeVariance = 0.0f;
   S32 numBounces = 0;
   S32 bounceVariance = 0;
   F32 minSpinSpeed = 0.0f;
   F32 maxSpinSpeed = 0.0f;
   bool explodeOnMaxBounce = false;
   bool staticOnMaxBounce = false;
   bool snapOnMaxBounce = false;
   bool fade = true;
   bool useRadiusMass = false;
   F32 baseRadius = 1.0f;
   F32 gravModifier = 1.0f;
   F32 terminalVelocity = 0.0f;
   bool ignoreWater = true;
   StringTableEntry shapeName = nullptr;
   Resource<TSShape> shape;
   StringTableEntry textureName = nullptr;
   S32 explosionId = 0;
   ExplosionData* explosion = nullptr;
   ParticleEmitterData* emitterList[EmitterCount] = {};
   S32 emitterIdList[EmitterCount] = {};

private:
   void watchReferences();
};

DefineConsoleType(TypeExplosionData, ExplosionData*);
DefineConsoleType(TypeDebrisData, DebrisData*);
