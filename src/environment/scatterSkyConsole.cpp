// The script face of ScatterSky: its class, types, fields and methods.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "environment/scatterSky.h"
#include "lighting/lightManager.h"

#include <cstdlib>

IMPLEMENT_CO_NETOBJECT_V1(ScatterSky);
SIM_REF_TYPE(ScatterSky);
DefineSimCreateExport(ScatterSky);
ConsoleDocClass(ScatterSky,
                "@brief Represents both the sun and sky for scenes with a dynamic time of day.\n\n"
                "A scene with a ScatterSky should not have any other sky or sun objects as it already "
                "fulfills both roles.\n");

namespace
{
// The void pointer is cast to ConsoleObject first and only then down to ScatterSky. ScatterSky has
// two bases, so its parts can lie at different addresses, and a cast straight from void would skip
// the adjustment between them. Neither cast checks the type: the caller must pass a ConsoleObject
// pointer to a real ScatterSky.
ScatterSky* skyOf(void* object)
{
   return static_cast<ScatterSky*>(static_cast<ConsoleObject*>(object));
}

// The write goes through setAzimuth instead of straight into the member. A null value is replaced
// before strtod sees it, because strtod must not be given a null pointer. Text without a leading
// number gives 0, and trailing letters are ignored, so "12.5deg" gives 12.5.
bool setAzimuthField(void* object, void*, const char*, const char* value)
{
   skyOf(object)->setAzimuth(F32(std::strtod(value ? value : "", nullptr)));
   return false;
}

// Parses like setAzimuthField. The setter is needed because the sky time is derived from the
// elevation: -10 is stored as -10 but wraps to 350, a sky time of about 1.94, while 90 gives 0.5.
// A plain write to the member would leave the old sky time in place.
bool setElevationField(void* object, void*, const char*, const char* value)
{
   skyOf(object)->setElevation(F32(std::strtod(value ? value : "", nullptr)));
   return false;
}
} // namespace

void ScatterSky::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ScatterSky);
   beginFieldGroup("ScatterSky",
                   "Only azimuth and elevation are networked fields. To trigger a full update of "
                   "all other fields use the applyChanges ConsoleMethod.");
   // The fields of this group have no setter that marks the lighting dirty, so a script that
   // changes them on a live sky calls applyChanges afterwards to have the colours worked out
   // again.
   registerField("skyBrightness", TypeF32, Offset(mSkyBrightness, ScatterSky),
                 "Global brightness and intensity applied to the sky and objects in the level.");
   registerField("mieScattering", TypeF32, Offset(mMieScattering, ScatterSky),
                 "Affects the size and intensity of light scattering around the sun.");
   registerField("rayleighScattering", TypeF32, Offset(mRayleighScattering, ScatterSky),
                 "Controls how blue the atmosphere is during the day.");
   registerField("sunScale", TypeColorF, Offset(mSunScale, ScatterSky),
                 "Modulates the directional color of sunlight.");
   registerField("ambientScale", TypeColorF, Offset(mAmbientScale, ScatterSky),
                 "Modulates the ambient color of sunlight.");
   registerField("fogScale", TypeColorF, Offset(mFogScale, ScatterSky),
                 "Modulates the fog color. Note that this overrides the LevelInfo.fogColor property, so you "
                 "should not use LevelInfo.fogColor if the level contains a ScatterSky object.");
   registerField("exposure", TypeF32, Offset(mExposure, ScatterSky),
                 "Controls the contrast of the sky and sun during daytime.");
   endFieldGroup("ScatterSky");

   beginFieldGroup("Orbit");
   // Only writing is special for the two sun angles; reading uses the default getter on the same
   // member.
   registerFieldWithAccessors("azimuth", TypeF32, Offset(mSunAzimuth, ScatterSky), &setAzimuthField,
                              &defaultFieldGetFn,
                              "The horizontal angle of the sun measured clockwise from the positive Y world "
                              "axis. This field is networked.");
   registerFieldWithAccessors(
       "elevation", TypeF32, Offset(mSunElevation, ScatterSky), &setElevationField, &defaultFieldGetFn,
       "The elevation angle of the sun above or below the horizon. This field is networked.");
   // The moon's angles are plain fields, since the sky time follows the sun's elevation and not
   // the moon's.
   registerField(
       "moonAzimuth", TypeF32, Offset(mMoonAzimuth, ScatterSky),
       "The horizontal angle of the moon measured clockwise from the positive Y world axis. This is "
       "not animated by time or networked.");
   registerField(
       "moonElevation", TypeF32, Offset(mMoonElevation, ScatterSky),
       "The elevation angle of the moon above or below the horizon. This is not animated by time or "
       "networked.");
   endFieldGroup("Orbit");

   beginFieldGroup("Lighting");
   registerField("castShadows", TypeBool, Offset(mCastShadows, ScatterSky),
                 "Enables/disables shadows cast by objects due to ScatterSky light.");
   registerField("brightness", TypeF32, Offset(mBrightness, ScatterSky),
                 "The brightness of the ScatterSky's light object.");
   endFieldGroup("Lighting");

   beginFieldGroup("Misc");
   // The member is a raw pointer, so it is set through WatchedSlot, which lets it read null once
   // the datablock is deleted. A plain registration would bypass the watch and could leave a
   // dangling pointer.
   registerFieldWithAccessors("flareType", TypeLightFlareData, Offset(mFlareData, ScatterSky),
                              &WatchedSlot::setField<LightFlareData>, &defaultFieldGetFn,
                              "Datablock for the flare produced by the ScatterSky.");
   registerField("flareScale", TypeF32, Offset(mFlareScale, ScatterSky),
                 "Changes the size and intensity of the flare.");
   endFieldGroup("Misc");

   beginFieldGroup("Night");
   registerField("nightColor", TypeColorF, Offset(mNightColor, ScatterSky),
                 "The ambient color during night. Also used for the sky color if useNightCubemap is false.");
   registerField("nightFogColor", TypeColorF, Offset(mNightFogColor, ScatterSky),
                 "The fog color during night.");
   registerField("moonEnabled", TypeBool, Offset(mMoonEnabled, ScatterSky),
                 "Enable or disable rendering of the moon sprite during night.");
   registerField("moonMat", TypeMaterialName, Offset(mMoonMatName, ScatterSky),
                 "Material for the moon sprite.");
   registerField(
       "moonScale", TypeF32, Offset(mMoonScale, ScatterSky),
       "Controls size the moon sprite renders, specified as a fractional amount of the screen height.");
   registerField("moonLightColor", TypeColorF, Offset(mMoonLightColor, ScatterSky),
                 "Color of light cast by the directional light during night.");
   registerField("useNightCubemap", TypeBool, Offset(mUseNightCubemap, ScatterSky),
                 "Transition to the nightCubemap during night. If false we use nightColor.");
   // The name is looked up when the sky is added, so it has to be set before then for that lookup
   // to find the cubemap.
   registerField("nightCubemap", TypeCubemapName, Offset(mNightCubemapName, ScatterSky),
                 "Cubemap visible during night.");
   endFieldGroup("Night");

   // These extra light fields live inside mLightFields, which is why its offset is passed as their
   // base.
   LightManager::initLightFields(Offset(mLightFields, ScatterSky));
   Parent::initPersistFields();
}

// clang-format off
DefineSimMethod(ScatterSky, applyChanges, void, (), , 0, 0, "Apply a full network update of all fields to all clients.")
{
   // Nothing is recomputed here: the call marks the lighting dirty, and the refresh follows when
   // the light manager next gathers lights. A script can therefore change many fields and call
   // this once at the end.
   object->inspectPostApply();
}
// clang-format on
