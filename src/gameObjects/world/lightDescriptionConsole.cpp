// The script face of LightDescription: its class, types, fields and the apply method.

#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/lightDescription.h"

IMPLEMENT_CO_DATABLOCK_V1(LightDescription);
OBJECT_POINTER_CONSOLE_TYPE(LightDescription)
SIM_REF_TYPE(LightDescription);
DefineSimCreateExport(LightDescription);
ConsoleDocClass(LightDescription,
                "@brief A helper datablock used by classes (such as shapebase) that submit lights "
                "to the scene but do not use actual \"LightBase\" objects.\n");

void LightDescription::initPersistFields()
{
   beginFieldGroup("Light");
   registerField("color", TypeColorF, Offset(mColor, LightDescription),
                 "Changes the base color hue of the light.");
   registerField("brightness", TypeF32, Offset(mBrightness, LightDescription),
                 "Adjusts the lights power, 0 being off completely.");
   registerField("range", TypeF32, Offset(mRange, LightDescription),
                 "Controls the size (radius) of the light");
   registerField("castShadows", TypeBool, Offset(mCastShadows, LightDescription),
                 "Enables/disabled shadow casts by this light.");
   endFieldGroup("Light");

   beginFieldGroup("Light Animation");
   registerField("animationType", TypeLightAnimData, Offset(mAnimationData, LightDescription),
                 "Datablock containing light animation information (LightAnimData)");
   registerField("animationPeriod", TypeF32, Offset(mAnimationPeriod, LightDescription),
                 "The length of time in seconds for a single playback of the light animation");
   registerField("animationPhase", TypeF32, Offset(mAnimationPhase, LightDescription),
                 "The phase used to offset the animation start time to vary the animation of nearby lights.");
   endFieldGroup("Light Animation");

   beginFieldGroup("Misc");
   registerField("flareType", TypeLightFlareData, Offset(mFlareData, LightDescription),
                 "Datablock containing light flare information (LightFlareData)");
   registerField("flareScale", TypeF32, Offset(mFlareScale, LightDescription),
                 "Globally scales all features of the light flare");
   endFieldGroup("Misc");

   Parent::initPersistFields();
}

// clang-format off
DefineSimMethod(LightDescription, apply, void, (), , 2, 2,
   "@brief Force an inspectPostApply call for the benefit of tweaking via the console\n")
{
   object->inspectPostApply();
}
// clang-format on
