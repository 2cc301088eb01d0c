#pragma once

// The visual effect objects in their least form: Explosion, Debris, Splash and ParticleEmitter
// take their datablock, their placement and their start values, register as client-side objects
// (never ghosted) and count what they were asked; they draw nothing. An explosion, a debris piece
// or a splash removes itself at its first tick; an emitter keeps no particles, so everything it
// emits is at once gone. Main thread only.

#include "gameObjects/effects/effectData.h"
#include "gameObjects/gameBase.h"

class TSShapeInstance;
struct TSShapePart;

/// What the effect objects were asked since the counts were last reset (tests read them).
struct EffectCounts
{
   U32 explosions = 0;     // explosions registered
   U32 debrisLaunched = 0; // Debris::launch calls
   U32 debrisRegistered = 0;
   U32 splashes = 0;     // splashes registered
   U32 particles = 0;    // particles emitted along segments
   U32 cameraShakes = 0; // CameraShake::start calls

   static EffectCounts& get();
   static void reset() { get() = EffectCounts(); }
};

/// Base of the one-shot effects: not ghostable, gone at the first tick.
class OneShotEffect : public GameBase
{
   typedef GameBase Parent;

public:
   OneShotEffect();
   bool onAdd() override;
   void tickStep(const Move* move) override;
};

class Explosion : public OneShotEffect
{
   typedef OneShotEffect Parent;

public:
   DECLARE_CONOBJECT(Explosion);
   bool onAdd() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   void setStartState(const Point3F& position, const Point3F& normal, F32 fade);

   ExplosionData* explosionData() const { return mExplosionData; }
   const Point3F& startPosition() const { return mPosition; }
   const Point3F& startNormal() const { return mNormal; }
   /// Type mask of what was hit; the projectile sets it.
   U32 hitTypeMask = 0;

private:
   ExplosionData* mExplosionData = nullptr;
   Point3F mPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mNormal = Point3F(0.0f, 0.0f, 1.0f);
   F32 mFade = 1.0f;
};

class Splash : public OneShotEffect
{
   typedef OneShotEffect Parent;

public:
   DECLARE_CONOBJECT(Splash);
   bool onAdd() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   void setStartState(const Point3F& position, const Point3F& normal, F32 fade);

private:
   SplashData* mSplashData = nullptr;
   Point3F mPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mNormal = Point3F(0.0f, 0.0f, 1.0f);
   F32 mFade = 1.0f;
};

class Debris : public OneShotEffect
{
   typedef OneShotEffect Parent;

public:
   DECLARE_CONOBJECT(Debris);
   bool onAdd() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   /// The part of a broken shape this piece shows (not owned).
   void setPart(TSShapeInstance* instance, S32 part)
   {
      mInstance = instance;
      mPart = part;
   }
   void launch(const Point3F& position, const Point3F& direction);

   const Point3F& launchPosition() const { return mPosition; }
   const Point3F& launchDirection() const { return mDirection; }

private:
   DebrisData* mDebrisData = nullptr;
   TSShapeInstance* mInstance = nullptr;
   S32 mPart = -1;
   Point3F mPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mDirection = Point3F(0.0f, 0.0f, 1.0f);
};

class ParticleEmitter : public GameBase
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(ParticleEmitter);
   ParticleEmitter();
   bool onAdd() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;

   /// Emits along start..end at the datablock's ejection period, carrying the remainder of the
   /// period over to the next call.
   void emitAlongSegment(const Point3F& start, const Point3F& end, const Point3F& axis,
                         const Point3F& velocity, U32 milliseconds);
   /// Deletes the registered emitter once its last particle is gone: at once here, since no
   /// particle outlives its emission. Repeated calls do nothing.
   void retireWhenEmpty();

   U32 emittedCount() const { return mEmitted; }

private:
   ParticleEmitterData* mEmitterData = nullptr;
   U32 mCarryMS = 0;
   U32 mEmitted = 0;
   bool mRetiring = false;
};
