#include "environment/groundCover.h"

#include "console/consoleConstructor.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "scene/objectTypes.h"

IMPLEMENT_CO_NETOBJECT_V1(GroundCover);
SIM_REF_TYPE(GroundCover);
DefineSimCreateExport(GroundCover);
ConsoleDocClass(GroundCover, "Covers the terrain around the camera with small billboards and shapes.");

GroundCover::GroundCover()
{
   mTypeMask |= StaticObjectType | StaticShapeObjectType;
   mDefaultTypeMask |= StaticObjectType | StaticShapeObjectType;
   // Every process builds its own cover: it is never sent over the network.
   removeNetFlags(Ghostable | ScopeAlways);
}
