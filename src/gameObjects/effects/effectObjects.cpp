// The least forms of the effect objects: they register, count and draw nothing.

#include "gameObjects/effects/effectObjects.h"
#include "console/sim.h"
#include "console/simSet.h"

IMPLEMENT_CONOBJECT(Explosion);
IMPLEMENT_CONOBJECT(Splash);
IMPLEMENT_CONOBJECT(Debris);
IMPLEMENT_CONOBJECT(ParticleEmitter);

EffectCounts& EffectCounts::get()
{
   static EffectCounts counts;
   return counts;
}

// --- one-shot effects --------------------------------------------------------------------------

OneShotEffect::OneShotEffect()
{
   removeNetFlags(Ghostable);
}

bool OneShotEffect::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Owned by the root group so that the sim's shutdown frees any that never ticked.
   if (!getGroup())
      Sim::rootGroup()->addObject(this);
   return true;
}

void OneShotEffect::tickStep(const Move*)
{
   deleteObject();
}

// --- explosion -----------------------------------------------------------------------------------

bool Explosion::onAdd()
{
   // The datablock given before registration is applied by GameBase's onAdd.
   if (!dynamic_cast<ExplosionData*>(getDataBlock()) || !Parent::onAdd())
      return false;
   EffectCounts::get().explosions++;
   return true;
}

void Explosion::onDataBlockGone()
{
   mExplosionData = nullptr;
   Parent::onDataBlockGone();
}

bool Explosion::onNewDataBlock(GameBaseData* data, bool reload)
{
   mExplosionData = dynamic_cast<ExplosionData*>(data);
   return mExplosionData && Parent::onNewDataBlock(data, reload);
}

void Explosion::setStartState(const Point3F& position, const Point3F& normal, F32 fade)
{
   mPosition = position;
   mNormal = normal;
   mFade = fade;
}

// --- splash --------------------------------------------------------------------------------------

bool Splash::onAdd()
{
   // The datablock given before registration is applied by GameBase's onAdd.
   if (!dynamic_cast<SplashData*>(getDataBlock()) || !Parent::onAdd())
      return false;
   EffectCounts::get().splashes++;
   return true;
}

void Splash::onDataBlockGone()
{
   mSplashData = nullptr;
   Parent::onDataBlockGone();
}

bool Splash::onNewDataBlock(GameBaseData* data, bool reload)
{
   mSplashData = dynamic_cast<SplashData*>(data);
   return mSplashData && Parent::onNewDataBlock(data, reload);
}

void Splash::setStartState(const Point3F& position, const Point3F& normal, F32 fade)
{
   mPosition = position;
   mNormal = normal;
   mFade = fade;
}

// --- debris --------------------------------------------------------------------------------------

bool Debris::onAdd()
{
   // The datablock given before registration is applied by GameBase's onAdd.
   if (!dynamic_cast<DebrisData*>(getDataBlock()) || !Parent::onAdd())
      return false;
   EffectCounts::get().debrisRegistered++;
   return true;
}

void Debris::onDataBlockGone()
{
   mDebrisData = nullptr;
   Parent::onDataBlockGone();
}

bool Debris::onNewDataBlock(GameBaseData* data, bool reload)
{
   mDebrisData = dynamic_cast<DebrisData*>(data);
   return mDebrisData && Parent::onNewDataBlock(data, reload);
}

void Debris::launch(const Point3F& position, const Point3F& direction)
{
   mPosition = position;
   mDirection = direction;
   EffectCounts::get().debrisLaunched++;
}

// --- particle emitter ----------------------------------------------------------------------------

ParticleEmitter::ParticleEmitter()
{
   removeNetFlags(Ghostable);
}

bool ParticleEmitter::onAdd()
{
   if (!dynamic_cast<ParticleEmitterData*>(getDataBlock()) || !Parent::onAdd())
      return false;
   if (!getGroup())
      Sim::rootGroup()->addObject(this);
   return true;
}

void ParticleEmitter::onDataBlockGone()
{
   mEmitterData = nullptr;
   Parent::onDataBlockGone();
}

bool ParticleEmitter::onNewDataBlock(GameBaseData* data, bool reload)
{
   mEmitterData = dynamic_cast<ParticleEmitterData*>(data);
   return mEmitterData && Parent::onNewDataBlock(data, reload);
}

void ParticleEmitter::emitAlongSegment(const Point3F&, const Point3F&, const Point3F&, const Point3F&,
                                       U32 milliseconds)
{
   if (!mEmitterData)
      return;
   const U32 period = U32(mEmitterData->ejectionPeriodMS > 0 ? mEmitterData->ejectionPeriodMS : 1);
   // The first call emits at the end point itself; later ones continue the carried period.
   U32 count = mEmitted == 0 && mCarryMS == 0 ? 1 : 0;
   const U32 total = mCarryMS + milliseconds;
   count += total / period;
   mCarryMS = total % period;
   mEmitted += count;
   EffectCounts::get().particles += count;
}

void ParticleEmitter::retireWhenEmpty()
{
   if (mRetiring || !isProperlyAdded())
      return;
   mRetiring = true;
   deleteObject();
}
