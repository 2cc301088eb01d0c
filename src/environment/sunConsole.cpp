// The script face of Sun: its class, types, fields and methods.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "environment/sun.h"
#include "lighting/lightManager.h"

IMPLEMENT_CO_NETOBJECT_V1(Sun);
SIM_REF_TYPE(Sun);
DefineSimCreateExport(Sun);
ConsoleDocClass(
    Sun, "@brief A global light affecting your entire scene and optionally renders a corona effect.\n\n"
         "Sun is both the directional and ambient light for your entire scene.\n");

// Writing an orbit or lighting field changes only the member; the light itself follows at the next
// refreshLight, which runs on adding the sun, on apply, on a TimeOfDay position and on each
// animated frame. The corona's switch, scale and colour settings and the flare scale are read at
// every submission, so they need no such step.
void Sun::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Sun);
   beginFieldGroup("Orbit");
   registerField("azimuth", TypeF32, Offset(mSunAzimuth, Sun),
                 "The horizontal angle of the sun measured clockwise from the positive Y world axis.");
   registerField("elevation", TypeF32, Offset(mSunElevation, Sun),
                 "The elevation angle of the sun above or below the horizon.");
   endFieldGroup("Orbit");

   beginFieldGroup("Lighting");
   // refreshLight writes the clamped colour back to this member, so a channel set to 1.5 reads as
   // 1 afterwards. The same holds for ambient.
   registerField("color", TypeColorF, Offset(mLightColor, Sun),
                 "Color shading applied to surfaces in direct contact with light source.");
   registerField("ambient", TypeColorF, Offset(mLightAmbient, Sun),
                 "Color shading applied to surfaces not in direct contact with light source, such as in "
                 "the shadows or interiors.");
   registerField("brightness", TypeF32, Offset(mBrightness, Sun),
                 "Adjust the Sun's global contrast/intensity");
   registerField("castShadows", TypeBool, Offset(mCastShadows, Sun),
                 "Enables/disables shadows cast by objects due to Sun light");
   endFieldGroup("Lighting");

   beginFieldGroup("Corona");
   registerField("coronaEnabled", TypeBool, Offset(mCoronaEnabled, Sun),
                 "Enable or disable rendering of the corona sprite.");
   registerField("coronaMaterial", TypeMaterialName, Offset(mCoronaMatName, Sun),
                 "Texture for the corona sprite.");
   // The scale measures the whole width of the sprite: 0.5 in a view 1080 pixels high gives a
   // corona about 540 pixels across.
   registerField("coronaScale", TypeF32, Offset(mCoronaScale, Sun),
                 "Controls size the corona sprite renders, specified as a fractional amount of the screen "
                 "height.");
   registerField("coronaTint", TypeColorF, Offset(mCoronaTint, Sun),
                 "Modulates the corona sprite color ( if coronaUseLightColor is false ).");
   registerField("coronaUseLightColor", TypeBool, Offset(mCoronaUseLightColor, Sun),
                 "Modulate the corona sprite color by the color of the light ( overrides coronaTint ).");
   endFieldGroup("Corona");

   beginFieldGroup("Misc");
   // The setter goes through WatchedSlot because the pointer must turn null when its datablock is
   // deleted. A plain registerField would write the pointer without that watch.
   registerFieldWithAccessors("flareType", TypeLightFlareData, Offset(mFlareData, Sun),
                              &WatchedSlot::setField<LightFlareData>, &defaultFieldGetFn,
                              "Datablock for the flare produced by the Sun");
   registerField("flareScale", TypeF32, Offset(mFlareScale, Sun),
                 "Changes the size and intensity of the flare.");
   endFieldGroup("Misc");

   // These fields are stored in mLightFields, so the offset must name that member.
   LightManager::initLightFields(Offset(mLightFields, Sun));
   Parent::initPersistFields();
}

// clang-format off
DefineSimConsoleMethod(Sun, animate, void,
   (F32 duration, F32 startAzimuth, F32 endAzimuth, F32 startElevation, F32 endElevation), , 7, 7, "")
{
   // The count of 7 is the five parameters plus the method name and the object. With arguments 10,
   // 0, 90, 35, 60, five seconds of frames bring the sun to azimuth 45 and elevation 47.5.
   object->animate(duration, startAzimuth, endAzimuth, startElevation, endElevation);
}

DefineSimConsoleMethod(Sun, apply, void, (), , 2, 2, "")
{
   // Script calls this after changing orbit or lighting fields, so that refreshLight puts them
   // into the light.
   object->inspectPostApply();
}
// clang-format on
