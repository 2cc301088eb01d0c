// The script face of SkyBox: its class, types, fields and methods.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "environment/skyBox.h"

IMPLEMENT_CO_NETOBJECT_V1(SkyBox);
SIM_REF_TYPE(SkyBox);
DefineSimCreateExport(SkyBox);
ConsoleDocClass(SkyBox,
                "@brief Represents the sky with an artist-created cubemap.\n\n"
                "SkyBox is not a directional light and should be used in conjunction with a Sun object.\n");

// Script names are bound to members by their offsets, so a level that sets a field depends on the
// exact string here. Renaming a member only needs its Offset changed, while renaming the string
// cuts off the levels and scripts that use it.
void SkyBox::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SkyBox);
   beginFieldGroup("Sky Box");
   registerField("material", TypeMaterialName, Offset(mMatName, SkyBox),
                 "The name of a cubemap material for the sky box.");
   registerField("drawBottom", TypeBool, Offset(mDrawBottom, SkyBox),
                 "If false the bottom of the skybox is not rendered.");
   registerField("fogBandHeight", TypeF32, Offset(mFogBandHeight, SkyBox),
                 "The height (0-1) of the fog band from the horizon to the top of the SkyBox.");
   endFieldGroup("Sky Box");
   Parent::initPersistFields();
}

// clang-format off
DefineSimConsoleMethod(SkyBox, postApply, void, (), , 2, 2, "")
{
   // Both argument counts are 2 because the method name and the object count as arguments, so
   // script passes nothing of its own.
   object->inspectPostApply();
}
// clang-format on
