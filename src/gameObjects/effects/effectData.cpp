// Registration of the effect datablocks.

#include "gameObjects/effects/effectData.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "core/util/consoleSeam.h"

IMPLEMENT_CO_DATABLOCK_V1(ParticleEmitterData);
IMPLEMENT_CO_DATABLOCK_V1(ExplosionData);
IMPLEMENT_CO_DATABLOCK_V1(SplashData);
IMPLEMENT_CO_DATABLOCK_V1(DebrisData);

// A datablock field of one of these classes: set by name or id, shown by name (or id).
#define EFFECT_DATA_TYPE(className)                                                                          \
   ConsoleType(className, Type##className, className*, className::staticGetType());                          \
   ConsoleGetType(Type##className)                                                                           \
   {                                                                                                         \
      className* data = *static_cast<className**>(dptr);                                                     \
      return data ? (data->getName() ? data->getName() : data->getIdString()) : "";                          \
   }                                                                                                         \
   ConsoleSetType(Type##className)                                                                           \
   {                                                                                                         \
      if (argc == 1)                                                                                         \
         *static_cast<className**>(dptr) = dynamic_cast<className*>(Sim::lookupObject(argv[0]));             \
      else                                                                                                   \
         Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");                           \
   }

EFFECT_DATA_TYPE(ParticleEmitterData)
EFFECT_DATA_TYPE(ExplosionData)
EFFECT_DATA_TYPE(SplashData)
EFFECT_DATA_TYPE(DebrisData)

void ParticleEmitterData::initPersistFields()
{
   registerField("ejectionPeriodMS", TypeS32, Offset(ejectionPeriodMS, ParticleEmitterData),
                 "Milliseconds between particles.");
   registerField("periodVarianceMS", TypeS32, Offset(periodVarianceMS, ParticleEmitterData),
                 "Random spread of the ejection period, in milliseconds.");
   Parent::initPersistFields();
}
