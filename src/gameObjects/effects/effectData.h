#pragma once

// The datablocks of the visual effects in their least form: ParticleEmitterData, ExplosionData,
// SplashData and DebrisData are registered classes with names and datablock ids, so that other
// datablocks can name them, send them as ids and find them again on clients. They carry no
// settings of their own yet and write nothing into the datablock stream. Main thread only.

#include "gameObjects/gameBase.h"

class ParticleEmitterData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(ParticleEmitterData);
   static void initPersistFields();
   /// Milliseconds between particles, and the random spread around it.
   S32 ejectionPeriodMS = 100;
   S32 periodVarianceMS = 0;
};

class ExplosionData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(ExplosionData);
};

class SplashData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(SplashData);
};

class DebrisData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(DebrisData);
};

DefineConsoleType(TypeParticleEmitterData, ParticleEmitterData*);
DefineConsoleType(TypeExplosionData, ExplosionData*);
DefineConsoleType(TypeSplashData, SplashData*);
DefineConsoleType(TypeDebrisData, DebrisData*);
