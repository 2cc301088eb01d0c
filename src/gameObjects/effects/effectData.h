#pragma once

// The datablocks of the visual effects. ExplosionData and DebrisData are still in their least
// form: registered classes with names and datablock ids, so that other datablocks can name them,
// send them as ids and find them again on clients; they carry no settings of their own yet and
// write nothing into the datablock stream. The particle emitter's and the splash's datablocks
// have their own headers. Main thread only.

#include "gameObjects/effects/particleEmitterData.h"
#include "gameObjects/effects/splash.h"
#include "gameObjects/gameBase.h"

class ExplosionData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(ExplosionData);
};

class DebrisData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(DebrisData);
};

DefineConsoleType(TypeExplosionData, ExplosionData*);
DefineConsoleType(TypeDebrisData, DebrisData*);
