// The script face of the greebles: both classes and their types, the material field, the
// manager's reset and the exports.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/display/ostrimGreeble.h"

IMPLEMENT_CO_NETOBJECT_V1(OstrimGreebleDisplay);
SIM_REF_TYPE(OstrimGreebleDisplay);
DefineSimCreateExport(OstrimGreebleDisplay);
ConsoleDocClass(OstrimGreebleDisplay, "@brief A box of level detail drawn with a greeble material.");

// The manager is a plain SimObject, so it uses the macro without networking, unlike the display.
IMPLEMENT_CONOBJECT(OstrimGreebleManager);
SIM_REF_TYPE(OstrimGreebleManager);
DefineSimCreateExport(OstrimGreebleManager);
ConsoleDocClass(OstrimGreebleManager, "@brief Draws every greeble with one cube and caches their materials.");

// This group is registered ahead of the inherited fields. The material name is read again on each
// submit, so a changed name shows at the next draw.
void OstrimGreebleDisplay::initPersistFields()
{
   REGISTER_FIELDS_ONCE(OstrimGreebleDisplay);
   beginFieldGroup("Rendering");
   registerField("greebleMaterial", TypeString, Offset(mGreebleMaterial, OstrimGreebleDisplay),
                 "The greeble material the box is drawn with; its \"gameSize\" sizes the box.");
   endFieldGroup("Rendering");
   Parent::initPersistFields();
}

// Drops only the materials; the cube's buffers stay, and the next draw loads each material anew.
ConsoleMethod(OstrimGreebleManager, reset, void, 2, 2, "")
{
   object->clearMaterials();
}
