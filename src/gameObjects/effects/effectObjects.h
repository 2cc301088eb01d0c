#pragma once

// The visual effect objects in their least form: Explosion and Debris take their datablock, their
// placement and their start values, register as client-side objects (never ghosted) and count what
// they were asked; they draw nothing, and remove themselves at their first tick. The particle
// emitter and the splash have their own headers. Main thread only.

#include "gameObjects/effects/effectData.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/effects/splash.h"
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
   U32 particles = 0;    // particles emitters added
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
