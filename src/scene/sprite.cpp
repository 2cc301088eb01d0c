/*
 * Registers the class with the console and exports its creation; it defines no methods.
 */
#include "scene/sprite.h"

#include "console/consoleConstructor.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CO_NETOBJECT_V1(Sprite);
SIM_REF_TYPE(Sprite);
DefineSimCreateExport(Sprite);
ConsoleDocClass(Sprite, "A placeable scene object with no behaviour of its own.");
