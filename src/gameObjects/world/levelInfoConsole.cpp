// The script face of LevelInfo: its class, types, fields, method and exports.

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/levelInfo.h"
#include "math/mathTypes.h"
#include "sfx/sfxTypes.h"

// Goes with DECLARE_CONOBJECT in the class, and belongs in a single source file because it defines
// the class's registration data.
IMPLEMENT_CO_NETOBJECT_V1(LevelInfo);
SIM_REF_TYPE(LevelInfo);
DefineSimCreateExport(LevelInfo);
ConsoleDocClass(LevelInfo, "@brief The level-wide rendering and sound settings of a level.\n");

// Plain fields are written straight to their offsets, so a script change reaches the scene only
// when updateScene next runs. mReserved gets no field here, although it travels in the update.
void LevelInfo::initPersistFields()
{
   REGISTER_FIELDS_ONCE(LevelInfo);
   beginFieldGroup("Visibility");
   registerField("nearClip", TypeF32, Offset(mNearClip, LevelInfo),
                 "Nearest distance from the camera at which the world is drawn.");
   registerField("visibleDistance", TypeF32, Offset(mVisibleDistance, LevelInfo),
                 "Furthest distance from the camera at which the world is drawn.");
   registerField("decalBias", TypeF32, Offset(mDecalBias, LevelInfo),
                 "Near-plane bias for drawing decals and decal roads; tune it with the visible distance.");
   endFieldGroup("Visibility");

   beginFieldGroup("Fog");
   // The offset reaches into the nested fog struct, which updateScene later copies to the scene as
   // a whole.
   registerField("fogColor", TypeColorF, Offset(mFogData.color, LevelInfo),
                 "Default colour of the scene fog.");
   registerField("fogDensity", TypeF32, Offset(mFogData.density, LevelInfo),
                 "Density, 0 to 1, of the exponential fog falloff.");
   registerField("fogDensityOffset", TypeF32, Offset(mFogData.densityOffset, LevelInfo),
                 "Distance in metres from the camera at which the fog starts.");
   registerField("fogAtmosphereHeight", TypeF32, Offset(mFogData.atmosphereHeight, LevelInfo),
                 "Height in metres of the altitude fog falloff.");
   endFieldGroup("Fog");

   beginFieldGroup("LevelInfo");
   registerField("canvasClearColor", TypeColorI, Offset(mCanvasClearColor, LevelInfo),
                 "Colour the background is cleared with before the scene and the GUIs are drawn.");
   endFieldGroup("LevelInfo");

   beginFieldGroup("Lighting");
   // Held in seconds despite its name; updateScene multiplies it by 1000.
   registerField("ambientLightBlendPhase", TypeF32, Offset(mAmbientLightBlendPhase, LevelInfo),
                 "Seconds taken to blend from one ambient light colour to another.");
   registerField("ambientLightBlendCurve", TypeEaseF, Offset(mAmbientLightBlendCurve, LevelInfo),
                 "Easing curve of the ambient light blend.");
   registerField("advancedLightmapSupport", TypeBool, Offset(mAdvancedLightmapSupport, LevelInfo),
                 "Mix static lightmaps with dynamic lights in the advanced light manager (more costly).");
   endFieldGroup("Lighting");

   beginFieldGroup("Sound");
   // Writing goes through an accessor so that the new ambience is held under a deletion watch; a
   // plain write to the offset would leave the old watch in place. Reading uses the default getter
   // on the same offset.
   registerFieldWithAccessors("soundAmbience", TypeSFXAmbienceName, Offset(mSoundAmbience, LevelInfo),
                              &setSoundAmbienceField, defaultFieldGetFn,
                              "The global sound ambience of the level.");
   // updateScene does not pass this on: onAdd and unpackUpdate do, and the update carries it in
   // one bit.
   registerField("soundDistanceModel", TypeSFXDistanceModel, Offset(mSoundDistanceModel, LevelInfo),
                 "Distance attenuation model of the sound system.");
   endFieldGroup("Sound");

   Parent::initPersistFields();
}

// clang-format off
DefineSimConsoleMethod(LevelInfo, updateScene, void, (), , 2, 2, "")
{
   // Lets a script apply fields it has just changed. The counts of 2 stand for the method name and
   // the object, so the method takes no arguments of its own.
   object->updateScene();
}
// clang-format on
