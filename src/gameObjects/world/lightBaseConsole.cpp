// The script face of LightBase: its class, types, fields, variables and methods.

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/engineDoc.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/typeValidators.h"
#include "gameObjects/world/lightBase.h"
#include "lighting/lightManager.h"

// Makes LightBase known to the console, so that script and the editor can create lights, set their
// fields and switch or animate them. Most fields map a script name straight to a member offset;
// the two datablock references go through setDataField instead, which stores the pointer and has a
// live light renew its watches. The variables bound in consoleInit are static and so shared by all
// lights, while the console methods act on one object and hand over to its member functions.
IMPLEMENT_CO_NETOBJECT_V1(LightBase);
SIM_REF_TYPE(LightBase);
DefineSimCreateExport(LightBase);
ConsoleDocClass(LightBase, "@brief The common base of the placed light objects.\n");

namespace
{
/// The animation and flare fields: the datablock the text names (as their console type reads it),
/// watched by the light so that its deletion clears the field.
template<class T> bool setDataField(void* object, void* address, const char*, const char* value)
{
   *static_cast<T**>(address) = dynamic_cast<T*>(Sim::lookupObject(value));
   // The slot now holds null if the text named no object or one of another class. The void pointer
   // is read as a ConsoleObject before the cast down to LightBase, because only then can the
   // compiler adjust the address if that base is not at the start of the object.
   LightBase* light = static_cast<LightBase*>(static_cast<ConsoleObject*>(object));
   // On a light that is not yet added the setter only stores the pointer; the watch is renewed
   // here only for a light already in use.
   if (light->isProperlyAdded())
      light->watchData();
   // The pointer was stored above, so false leaves nothing more for the console to write into the
   // slot.
   return false;
}
} // namespace

void LightBase::initPersistFields()
{
   REGISTER_FIELDS_ONCE(LightBase);
   beginFieldGroup("Light");
   registerField("isEnabled", TypeBool, Offset(mIsEnabled, LightBase),
                 "Enables the light's rendering and function in the scene.");
   registerField("color", TypeColorF, Offset(mColor, LightBase), "Base colour of the light.");
   registerField("brightness", TypeF32, Offset(mBrightness, LightBase), "Power of the light; 0 is off.");
   registerField("castShadows", TypeBool, Offset(mCastShadows, LightBase),
                 "Whether the light casts shadows.");
   registerField("priority", TypeF32, Offset(mPriority, LightBase),
                 "Sort priority of the light manager: higher wins over lower.");
   endFieldGroup("Light");

   beginFieldGroup("Light Animation");
   registerField("animate", TypeBool, Offset(mAnimState.active, LightBase), "Animation on or off.");
   // Only the write is intercepted, as it has the side effect on the watches; reading goes through
   // the default getter.
   registerFieldWithAccessors("animationType", TypeLightAnimData, Offset(mAnimationData, LightBase),
                              &setDataField<LightAnimData>, &defaultFieldGetFn,
                              "Animation datablock (LightAnimData).");
   // The period is the one field here with a validator; the phase below accepts any float.
   registerFieldWithValidator("animationPeriod", TypeF32, Offset(mAnimState.animationPeriod, LightBase),
                              &positiveFloatValidator, "Seconds of one playback of the animation (above 0).");
   registerField("animationPhase", TypeF32, Offset(mAnimState.animationPhase, LightBase),
                 "Offset of the animation start, to vary neighbouring lights.");
   endFieldGroup("Light Animation");

   beginFieldGroup("Misc");
   registerFieldWithAccessors("flareType", TypeLightFlareData, Offset(mFlareData, LightBase),
                              &setDataField<LightFlareData>, &defaultFieldGetFn,
                              "Flare datablock (LightFlareData).");
   registerField("flareScale", TypeF32, Offset(mFlareScale, LightBase), "Scale of all flare elements.");
   endFieldGroup("Misc");

   // The light managers add their own fields here. They work on the storage at the offset passed,
   // so it must be the offset of this class's own mLightFields.
   LightManager::initLightFields(Offset(mLightFields, LightBase));
   Parent::initPersistFields();
}

void LightBase::consoleInit()
{
   Con::bindTypedVariable("Light::renderViz", TypeBool, &smRenderViz,
                          "Draw the radius or cone of every light.");
   Con::bindTypedVariable("Light::disableAllLightViz", TypeBool, &smDisableAllViz,
                          "No light visualisation at all, even for selected lights.");
   // This variable and the two below live in LightManager, although script sees them under the
   // same Light:: prefix.
   Con::bindTypedVariable("Light::renderLightFrustums", TypeBool, &LightManager::smRenderLightFrustums,
                          "Draw the shadow frustum of a selected shadow-mapped light.");
   Con::bindTypedVariable("Light::shadowBoxPadding", TypeF32, &LightManager::smShadowBoxPadding,
                          "Padding factor of the directional shadow box.");
   Con::bindTypedVariable("Light::showLightBoxes", TypeBool, &LightManager::smShowLightBoxes,
                          "Draw the directional shadow boxes.");
}

// clang-format off
DefineSimMethod(LightBase, setLightEnabled, void, (bool state), , 3, 3,
   "@brief Switches the light on or off.\n")
{
   object->setLightEnabled(state);
}

// With an argument, even an empty one, the argument names the animation to play.
ConsoleMethod(LightBase, playAnimation, void, 2, 3,
   "Plays the light's animation, or the named LightAnimData.\n")
{
   // argv[0] is the method name and argv[1] the object, so script arguments start at argv[2].
   // Lamp.playAnimation() arrives with argc 2, Lamp.playAnimation(Flicker) with argc 3.
   if (argc == 2)
   {
      object->playAnimation();
      return;
   }
   // An unknown name and an object of another class both end as null here, so both give the error
   // below and leave the light's animation as it was.
   LightAnimData* animation = dynamic_cast<LightAnimData*>(Sim::lookupObject(argv[2]));
   if (!animation)
   {
      Con::errorPrintf("LightBase::playAnimation() - Invalid LightAnimData '%s'.", argv[2]);
      return;
   }
   object->playAnimation(animation);
}

DefineSimConsoleMethod(LightBase, pauseAnimation, void, (), , 2, 2, "Pauses the light's animation.")
{
   object->pauseAnimation();
}
// clang-format on

// The two forms of playAnimation, for the engine documentation.
static DocFragment sPlayAnimationDoc("@brief Plays the light's animation again after a pause.\n\n"
                                     "@tsexample\nLamp.playAnimation();\n@endtsexample\n\n",
                                     "LightBase", "void playAnimation();");
static DocFragment sPlayAnimationDataDoc("@brief Plays the given animation on the light.\n\n"
                                         "@param anim The LightAnimData to play.\n\n"
                                         "@tsexample\nLamp.playAnimation(Flicker);\n@endtsexample\n\n",
                                         "LightBase", "void playAnimation(LightAnimData anim);");
