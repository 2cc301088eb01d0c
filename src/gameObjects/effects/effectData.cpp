// Registration of the effect datablocks.

#include "gameObjects/effects/effectData.h"

#include "console/consoleTypes.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "core/util/consoleSeam.h"

IMPLEMENT_CO_DATABLOCK_V1(ParticleEmitterData);
IMPLEMENT_CO_DATABLOCK_V1(ExplosionData);
IMPLEMENT_CO_DATABLOCK_V1(SplashData);
IMPLEMENT_CO_DATABLOCK_V1(DebrisData);

OBJECT_POINTER_CONSOLE_TYPE(ParticleEmitterData)
OBJECT_POINTER_CONSOLE_TYPE(ExplosionData)
OBJECT_POINTER_CONSOLE_TYPE(SplashData)
OBJECT_POINTER_CONSOLE_TYPE(DebrisData)

void ParticleEmitterData::initPersistFields()
{
   registerField("ejectionPeriodMS", TypeS32, Offset(ejectionPeriodMS, ParticleEmitterData),
                 "Milliseconds between particles.");
   registerField("periodVarianceMS", TypeS32, Offset(periodVarianceMS, ParticleEmitterData),
                 "Random spread of the ejection period, in milliseconds.");
   Parent::initPersistFields();
}
