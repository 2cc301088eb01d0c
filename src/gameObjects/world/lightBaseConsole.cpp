// The script face of LightBase: its class, types, fields, variables and methods.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/typeValidators.h"
#include "gameObjects/world/lightBase.h"
#include "lighting/lightManager.h"

IMPLEMENT_CO_NETOBJECT_V1(LightBase);
SIM_REF_TYPE(LightBase);
DefineSimCreateExport(LightBase);
ConsoleDocClass(LightBase, "@brief This is the base class for light objects.\n");

S32 TypeLightBase = -1;
static SimObjectRefType<LightBase> sTypeLightBase(&TypeLightBase, "TypeLightBase");

namespace
{
FRangeValidator gAnimationPeriodValidator(0.0001f, F32_MAX);
}

void LightBase::initPersistFields()
{
   beginFieldGroup("Light");
   registerField("isEnabled", TypeBool, Offset(mIsEnabled, LightBase),
                 "Enables/Disables the object rendering and functionality in the scene.");
   registerField("color", TypeColorF, Offset(mColor, LightBase), "Changes the base color hue of the light.");
   registerField("brightness", TypeF32, Offset(mBrightness, LightBase),
                 "Adjusts the lights power, 0 being off completely.");
   registerField("castShadows", TypeBool, Offset(mCastShadows, LightBase),
                 "Enables/disabled shadow casts by this light.");
   registerField("priority", TypeF32, Offset(mPriority, LightBase),
                 "Used for sorting of lights by the light manager. "
                 "Priority determines if a light has a stronger effect than, those with a lower value");
   endFieldGroup("Light");

   beginFieldGroup("Light Animation");
   registerField("animate", TypeBool, Offset(mAnimState.active, LightBase),
                 "Toggles animation for the light on and off");
   registerField("animationType", TypeLightAnimData, Offset(mAnimationData, LightBase),
                 "Datablock containing light animation information (LightAnimData)");
   registerFieldWithValidator("animationPeriod", TypeF32, Offset(mAnimState.animationPeriod, LightBase),
                              &gAnimationPeriodValidator,
                              "The length of time in seconds for a single playback of the "
                              "light animation (must be > 0)");
   registerField("animationPhase", TypeF32, Offset(mAnimState.animationPhase, LightBase),
                 "The phase used to offset the animation start time to vary the animation of nearby lights.");
   endFieldGroup("Light Animation");

   beginFieldGroup("Misc");
   registerField("flareType", TypeLightFlareData, Offset(mFlareData, LightBase),
                 "Datablock containing light flare information (LightFlareData)");
   registerField("flareScale", TypeF32, Offset(mFlareScale, LightBase),
                 "Globally scales all features of the light flare");
   endFieldGroup("Misc");

   LightManager::initLightFields(Offset(mLightFields, LightBase));
   Parent::initPersistFields();
}

void LightBase::consoleInit()
{
   Con::bindTypedVariable("Light::renderViz", TypeBool, &smRenderViz,
                          "Toggles visualization of light object's radius or cone.");
   Con::bindTypedVariable("Light::disableAllLightViz", TypeBool, &smDisableAllViz,
                          "Disables all light object visualization, even for selected lights.");
}

// clang-format off
DefineSimMethod(LightBase, setLightEnabled, void, (bool state), , 3, 3,
   "@brief Toggles the light on and off\n")
{
   object->setLightEnabled(state);
}

DefineSimConsoleMethod(LightBase, playAnimation, void, (const char* anim), (""), 2, 3,
   "Plays the light animation assigned to this light with the existing LightAnimData datablock.\n")
{
   if (!anim || !anim[0])
   {
      object->playAnimation();
      return;
   }
   LightAnimData* animation = dynamic_cast<LightAnimData*>(Sim::lookupObject(anim));
   if (!animation)
   {
      Con::errorPrintf("LightBase::playAnimation() - Invalid LightAnimData '%s'.", anim);
      return;
   }
   object->playAnimation(animation);
}

DefineSimConsoleMethod(LightBase, pauseAnimation, void, (), , 2, 2, "Stops the light animation.")
{
   object->pauseAnimation();
}
// clang-format on
