// The script face of LevelInfo: its class, types, fields, method and exports.

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/levelInfo.h"
#include "math/mathTypes.h"
#include "sfx/sfxTypes.h"

IMPLEMENT_CO_NETOBJECT_V1(LevelInfo);
SIM_REF_TYPE(LevelInfo);
DefineSimCreateExport(LevelInfo);
ConsoleDocClass(LevelInfo,
                "@brief Stores and controls the rendering and status information for a game level.\n");

S32 TypeLevelInfo = -1;
static SimObjectRefType<LevelInfo> sTypeLevelInfo(&TypeLevelInfo, "TypeLevelInfo");

void LevelInfo::initPersistFields()
{
   beginFieldGroup("Visibility");
   registerField("nearClip", TypeF32, Offset(mNearClip, LevelInfo),
                 "Closest distance from the camera's position to render the world.");
   registerField("visibleDistance", TypeF32, Offset(mVisibleDistance, LevelInfo),
                 "Furthest distance fromt he camera's position to render the world.");
   registerField("decalBias", TypeF32, Offset(mDecalBias, LevelInfo),
                 "NearPlane bias used when rendering Decal and DecalRoad. This should be tuned to the "
                 "visibleDistance in your level.");
   endFieldGroup("Visibility");

   beginFieldGroup("Fog");
   registerField("fogColor", TypeColorF, Offset(mFogData.color, LevelInfo),
                 "The default color for the scene fog.");
   registerField("fogDensity", TypeF32, Offset(mFogData.density, LevelInfo),
                 "The 0 to 1 density value for the exponential fog falloff.");
   registerField("fogDensityOffset", TypeF32, Offset(mFogData.densityOffset, LevelInfo),
                 "An offset from the camera in meters for moving the start of the fog effect.");
   registerField("fogAtmosphereHeight", TypeF32, Offset(mFogData.atmosphereHeight, LevelInfo),
                 "A height in meters for altitude fog falloff.");
   endFieldGroup("Fog");

   beginFieldGroup("LevelInfo");
   registerField("canvasClearColor", TypeColorI, Offset(mCanvasClearColor, LevelInfo),
                 "The color used to clear the background before the scene or any GUIs are rendered.");
   endFieldGroup("LevelInfo");

   beginFieldGroup("Lighting");
   registerField("ambientLightBlendPhase", TypeF32, Offset(mAmbientLightBlendPhase, LevelInfo),
                 "Number of seconds it takes to blend from one ambient light color to a different one.");
   registerField("ambientLightBlendCurve", TypeEaseF, Offset(mAmbientLightBlendCurve, LevelInfo),
                 "Interpolation curve to use for blending from one ambient light color to a different one.");
   registerField("advancedLightmapSupport", TypeBool, Offset(mAdvancedLightmapSupport, LevelInfo),
                 "Enable expanded support for mixing static and dynamic lighting (more costly)");
   endFieldGroup("Lighting");

   beginFieldGroup("Sound");
   registerField("soundAmbience", TypeSFXAmbienceName, Offset(mSoundAmbience, LevelInfo),
                 "The global ambient sound environment.");
   registerField("soundDistanceModel", TypeSFXDistanceModel, Offset(mSoundDistanceModel, LevelInfo),
                 "The distance attenuation model to use.");
   endFieldGroup("Sound");

   Parent::initPersistFields();
}

// clang-format off
DefineSimConsoleMethod(LevelInfo, updateScene, void, (), , 2, 2, "")
{
   object->updateScene();
}
// clang-format on
