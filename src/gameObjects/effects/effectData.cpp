// Registration of the effect datablocks.

#include "gameObjects/effects/effectData.h"

#include "console/consoleTypes.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "core/util/consoleSeam.h"

IMPLEMENT_CO_DATABLOCK_V1(ExplosionData);
IMPLEMENT_CO_DATABLOCK_V1(DebrisData);

OBJECT_POINTER_CONSOLE_TYPE(ExplosionData)
OBJECT_POINTER_CONSOLE_TYPE(DebrisData)
