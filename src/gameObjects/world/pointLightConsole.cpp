// The script face of PointLight and SpotLight: classes, types and fields.

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/pointLight.h"

IMPLEMENT_CO_NETOBJECT_V1(PointLight);
SIM_REF_TYPE(PointLight);
DefineSimCreateExport(PointLight);
ConsoleDocClass(PointLight, "@brief A light shining in every direction up to its radius.\n");
IMPLEMENT_CO_NETOBJECT_V1(SpotLight);
SIM_REF_TYPE(SpotLight);
DefineSimCreateExport(SpotLight);
ConsoleDocClass(SpotLight, "@brief A light shining along its forward axis inside a cone.\n");
void PointLight::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PointLight);
   beginFieldGroup("Light");
   registerField("radius", TypeF32, Offset(mRadius, PointLight), "Falloff distance of the light.");
   endFieldGroup("Light");
   Parent::initPersistFields();
   // The radius stands for the scale.
   unregisterField("scale");
}

void SpotLight::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SpotLight);
   beginFieldGroup("Light");
   registerField("range", TypeF32, Offset(mRange, SpotLight), "");
   registerField("innerAngle", TypeF32, Offset(mInnerConeAngle, SpotLight), "");
   registerField("outerAngle", TypeF32, Offset(mOuterConeAngle, SpotLight), "");
   endFieldGroup("Light");
   Parent::initPersistFields();
   // The range and the cone stand for the scale.
   unregisterField("scale");
}
