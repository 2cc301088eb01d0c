#pragma once

// Splash: the client-side effect where something enters water: up to three particle emitters
// driven at the splash point along its normal, and an optional explosion. Owners create it on the
// client, switch it to a SplashData, place it, call setInitialState and register it; it joins the
// connection to the server. Once every emitter has stopped ejecting (its lifetime is over) and
// holds no particles, the splash removes itself; an emitter without a lifetime keeps it until the
// connection goes. SplashData holds the settings; most of them are only stored and sent.
//
// Network form of SplashData: 3 x 32 scale, 4 x 32 delays and lifetimes, 32 width, 32 segments,
// 9 x 32 floats, 1 [10 explosion id - 3], 3 x (1 [10 emitter id - 3]), 4 x 4 colour bytes, 4 x 32
// times, two packed texture names. Main thread only.

#include "gameObjects/gameBase.h"
#include "math/mColor.h"

class ExplosionData;
class ParticleEmitter;
class ParticleEmitterData;
class SFXTrack;

class SplashData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(SplashData);
   static constexpr S32 EmitterCount = 3;

   SplashData();
   static void initPersistFields();
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;
   void onWatchedObjectDeleted(SimObject* object) override;

   SFXTrack* soundProfile = nullptr;
   Point3F scale = Point3F(1.0f, 1.0f, 1.0f);
   ParticleEmitterData* emitterList[EmitterCount] = {};
   S32 delayMS = 0;
   S32 delayVariance = 0;
   S32 lifetimeMS = 1000;
   S32 lifetimeVariance = 0;
   F32 width = 4.0f;
   S32 numSegments = 10;
   F32 velocity = 5.0f;
   F32 height = 0.0f;
   F32 acceleration = 0.0f;
   F32 times[4] = {0.0f, 1.0f, 1.0f, 1.0f};
   ColorF colors[4];
   StringTableEntry textureName[2] = {};
   F32 texWrap = 1.0f;
   F32 texFactor = 3.0f;
   F32 ejectionFreq = 5.0f;
   F32 ejectionAngle = 45.0f;
   F32 ringLifetime = 1.0f;
   F32 startRadius = 0.5f;
   ExplosionData* explosion = nullptr;

   /// The ids that carry the datablocks to clients (0: none).
   S32 emitterIdList[EmitterCount] = {};
   S32 explosionId = 0;

private:
   void watchReferences();
};

class Splash : public GameBase
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(Splash);

   Splash();
   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   void advanceFrame(F32 seconds) override;

   void setInitialState(const Point3F& position, const Point3F& normal, F32 fade);

   ParticleEmitter* emitter(S32 slot) const;
   const Point3F& initialPosition() const { return mInitialPosition; }
   const Point3F& initialNormal() const { return mInitialNormal; }

private:
   /// True once no emitter can eject again and none holds a particle.
   bool finished() const;

   SplashData* mSplashData = nullptr;
   SimObjectPtr<ParticleEmitter> mEmitters[SplashData::EmitterCount];
   Point3F mInitialPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mInitialNormal = Point3F(0.0f, 0.0f, 1.0f);
   F32 mFade = 1.0f;
   /// Milliseconds of emission asked so far.
   S32 mElapsedMS = 0;
};

DefineConsoleType(TypeSplashData, SplashData*);
DefineConsoleType(TypeSplash, Splash*);
