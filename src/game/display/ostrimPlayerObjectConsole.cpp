// The script face of OstrimPlayerObject: class and types, the override fields and the engine-API
// exports.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/display/ostrimPlayerObject.h"
#include "math/mathTypes.h"

// Implements what DECLARE_CONOBJECT declares inside the class, so the two must name the same
// class.
IMPLEMENT_CO_NETOBJECT_V1(OstrimPlayerObject);
SIM_REF_TYPE(OstrimPlayerObject);
DefineSimCreateExport(OstrimPlayerObject);
ConsoleDocClass(OstrimPlayerObject, "@brief The 3D model of one unit on the map.");

namespace
{
// File-local switches, off at start, that scripts reach through the variables bound in
// initPersistFields.
bool gUseNewTexCode = false;
bool gDebugNewTexCode = false;
bool gForceDXTNewTexCode = false;
/// The colours scripts give the dazed and invulnerable cooldowns shown on a unit.
ColorF gDazedCooldownColor(1.0f, 0.2f, 0.2f, 1.0f);
ColorF gInvulCooldownColor(0.2f, 1.0f, 0.2f, 1.0f);
} // namespace

void OstrimPlayerObject::initPersistFields()
{
   REGISTER_FIELDS_ONCE(OstrimPlayerObject);
   Parent::initPersistFields();
   // The override fields expose the members directly. They start at -1 in every component, which
   // stands for "unset", so a script hands control back by writing -1.
   registerField("ovrALMTex1", TypeColorF, Offset(ovrALMTex1, OstrimPlayerObject));
   registerField("ovrALMTex2", TypeColorF, Offset(ovrALMTex2, OstrimPlayerObject));
   registerField("ovrTeamColor", TypeColorF, Offset(ovrTeamColor, OstrimPlayerObject));
   registerField("ovrVisibility", TypeF32, Offset(ovrVisibility, OstrimPlayerObject));
   registerField("ovrEmissionGain", TypePoint4F, Offset(ovrEmissionGain, OstrimPlayerObject));
   // Bound by address, so a script's assignment lands straight in the global, which must therefore
   // have static storage. The script names of these three drop the leading g, while the two
   // cooldown colours keep it.
   Con::bindTypedVariable("useNewTexCode", TypeBool, &gUseNewTexCode);
   Con::bindTypedVariable("debugNewTexCode", TypeBool, &gDebugNewTexCode);
   Con::bindTypedVariable("forceDXTNewTexCode", TypeBool, &gForceDXTNewTexCode);
   Con::bindTypedVariable("gDazedCooldownColor", TypeColorF, &gDazedCooldownColor);
   Con::bindTypedVariable("gInvulCooldownColor", TypeColorF, &gInvulCooldownColor);
}
