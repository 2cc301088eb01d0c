// The script face of LightDescription: its class, types, fields and the apply method.

#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "gameObjects/world/lightAnimData.h"
#include "gameObjects/world/lightDescription.h"
#include "gameObjects/world/lightFlareData.h"
#include "lighting/lightManager.h"

// Registers LightDescription as a datablock class with its own console type, so that fields of
// other classes can refer to one. Plain values map directly to member offsets, while the animation
// and flare references are set through WatchedSlot. Script changes values at any time and then
// calls apply, which runs the same step as the editor's inspectPostApply.
IMPLEMENT_CO_DATABLOCK_V1(LightDescription);
OBJECT_POINTER_CONSOLE_TYPE(LightDescription)
SIM_REF_TYPE(LightDescription);
DefineSimCreateExport(LightDescription);
ConsoleDocClass(LightDescription,
                "@brief A light for objects that give off light without being light objects.\n");

void LightDescription::initPersistFields()
{
   REGISTER_FIELDS_ONCE(LightDescription);
   beginFieldGroup("Light");
   registerField("color", TypeColorF, Offset(mColor, LightDescription), "Base colour of the light.");
   registerField("brightness", TypeF32, Offset(mBrightness, LightDescription),
                 "Power of the light; 0 is off.");
   registerField("range", TypeF32, Offset(mRange, LightDescription), "Radius of the light.");
   registerField("castShadows", TypeBool, Offset(mCastShadows, LightDescription),
                 "Whether the light casts shadows.");
   endFieldGroup("Light");

   beginFieldGroup("Light Animation");
   // The setter is WatchedSlot's, not the one LightBase uses, since a description is a datablock
   // and not a light. onWatchedObjectDeleted empties the slot when the watched datablock goes.
   registerFieldWithAccessors("animationType", TypeLightAnimData, Offset(mAnimationData, LightDescription),
                              &WatchedSlot::setField<LightAnimData>, &defaultFieldGetFn,
                              "Animation datablock (LightAnimData).");
   // No validator guards this period, unlike the field of the same name in LightBase.
   registerField("animationPeriod", TypeF32, Offset(mAnimationPeriod, LightDescription),
                 "Seconds of one playback of the animation.");
   registerField("animationPhase", TypeF32, Offset(mAnimationPhase, LightDescription),
                 "Offset of the animation start.");
   endFieldGroup("Light Animation");

   beginFieldGroup("Misc");
   registerFieldWithAccessors("flareType", TypeLightFlareData, Offset(mFlareData, LightDescription),
                              &WatchedSlot::setField<LightFlareData>, &defaultFieldGetFn,
                              "Flare datablock (LightFlareData).");
   registerField("flareScale", TypeF32, Offset(mFlareScale, LightDescription),
                 "Scale of all flare elements.");
   endFieldGroup("Misc");

   // Gives the light managers' fields their place in this class, so the offset must be that of
   // this class's mLightFields.
   LightManager::initLightFields(Offset(mLightFields, LightDescription));
   Parent::initPersistFields();
}

// clang-format off
DefineSimMethod(LightDescription, apply, void, (), , 2, 2,
   "@brief Applies changed fields (references come back only from received ids).\n")
{
   // On a description made by local script both ids are still 0, so an animationType set before
   // this call is null after it; the plain values stay.
   object->inspectPostApply();
}
// clang-format on
