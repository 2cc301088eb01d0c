// Registration of the effect datablocks.

#include "gameObjects/effects/effectData.h"
#include "console/consoleTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(ParticleEmitterData);
IMPLEMENT_CO_DATABLOCK_V1(ExplosionData);
IMPLEMENT_CO_DATABLOCK_V1(SplashData);
IMPLEMENT_CO_DATABLOCK_V1(DebrisData);

void ParticleEmitterData::initPersistFields()
{
   registerField("ejectionPeriodMS", TypeS32, Offset(ejectionPeriodMS, ParticleEmitterData),
                 "Milliseconds between particles.");
   registerField("periodVarianceMS", TypeS32, Offset(periodVarianceMS, ParticleEmitterData),
                 "Random spread of the ejection period, in milliseconds.");
   Parent::initPersistFields();
}
