// The script face of OstrimBackgroundShadowFx: class and types and the exports; its fields are the
// splat object's.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/display/ostrimBackgroundShadowFx.h"

IMPLEMENT_CO_NETOBJECT_V1(OstrimBackgroundShadowFx);
SIM_REF_TYPE(OstrimBackgroundShadowFx);
DefineSimCreateExport(OstrimBackgroundShadowFx);
ConsoleDocClass(OstrimBackgroundShadowFx,
                "@brief Shadow bands on the ground along the outlines of the level's walls.");

void OstrimBackgroundShadowFx::initPersistFields()
{
   REGISTER_FIELDS_ONCE(OstrimBackgroundShadowFx);
   Parent::initPersistFields();
}
