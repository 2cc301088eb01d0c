// The least forms of the effect objects: they register, count and draw nothing.

#include "gameObjects/effects/effectObjects.h"
#include "console/sim.h"
#include "console/simSet.h"

IMPLEMENT_CONOBJECT(Explosion);
IMPLEMENT_CONOBJECT(Debris);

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
