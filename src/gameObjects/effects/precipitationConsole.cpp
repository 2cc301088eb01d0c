// The script face of Precipitation and PrecipitationData: classes, console types, fields, the
// storm and turbulence methods and the engine-API exports.

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/typeValidators.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/precipitation.h"
#include "sfx/sfxTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(PrecipitationData);
IMPLEMENT_CO_NETOBJECT_V1(Precipitation);
OBJECT_POINTER_CONSOLE_TYPE(PrecipitationData)
OBJECT_POINTER_CONSOLE_TYPE(Precipitation)
SIM_REF_TYPE(PrecipitationData);
SIM_REF_TYPE(Precipitation);
DefineSimCreateExport(PrecipitationData);
DefineSimCreateExport(Precipitation);

ConsoleDocClass(PrecipitationData,
                "@brief Defines a precipitation effect: its textures, shaders, sound and the "
                "number of frames per side of the drop and splash textures.\n");
ConsoleDocClass(
    Precipitation,
    "@brief Defines a precipitation based storm (rain, snow, etc).\n\n"
    "The Precipitation effect works by creating many 'drops' within a fixed size box. This box can "
    "be configured to move around with the camera (to simulate level-wide precipitation), or to "
    "remain in a fixed position (to simulate localized precipitation). When followCam is true, the "
    "box containing the droplets is pushed slightly forward in the direction the camera is facing "
    "so that more droplets are visible. Each droplet can optionally spawn a 'splash' when it hits "
    "certain world objects.\n");

void PrecipitationData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PrecipitationData);
   typedef PrecipitationData T;
   registerField("soundProfile", TypeSFXTrackName, Offset(soundProfile, T),
                 "Looping SFXProfile effect to play while Precipitation is active.");
   registerField(
       "dropTexture", TypeFilename, Offset(dropTexture, T),
       "@brief Texture filename for drop particles.\n\nThe drops are split horizontally and vertically "
       "by dropsPerSide to create a grid of frames.");
   registerField("dropShader", TypeString, Offset(dropShader, T),
                 "The name of the shader used for raindrops.");
   registerField(
       "splashTexture", TypeFilename, Offset(splashTexture, T),
       "@brief Texture filename for splash particles.\n\nThe splash texture is split horizontally and "
       "vertically by splashesPerSide to create a grid of frames.");
   registerField("splashShader", TypeString, Offset(splashShader, T),
                 "The name of the shader used for splashes.");
   registerField("dropsPerSide", TypeS32, Offset(dropsPerSide, T),
                 "@brief How many rows and columns are in the raindrop texture.");
   registerField("splashesPerSide", TypeS32, Offset(splashesPerSide, T),
                 "@brief How many rows and columns are in the splash texture.");
   Parent::initPersistFields();
}

class PrecipitationFields
{
public:
   static void init();
};

void PrecipitationFields::init()
{
   typedef Precipitation T;
   static IRangeValidator dropRange(1, Precipitation::MaxDrops);
   T::beginFieldGroup("Precipitation");
   T::registerFieldWithValidator(
       "numDrops", TypeS32, Offset(numDrops, T), &dropRange,
       "@brief Maximum number of drops allowed to exist in the precipitation box at any "
       "one time.");
   T::registerField("boxWidth", TypeF32, Offset(boxWidth, T),
                    "Width and depth (horizontal dimensions) of the "
                    "precipitation box.");
   T::registerField("boxHeight", TypeF32, Offset(boxHeight, T),
                    "Height (vertical dimension) of the precipitation "
                    "box.");
   T::endFieldGroup("Precipitation");

   T::beginFieldGroup("Rendering");
   T::registerField("dropSize", TypeF32, Offset(dropSize, T),
                    "Size of each drop of precipitation. This will scale "
                    "the texture.");
   T::registerField("splashSize", TypeF32, Offset(splashSize, T),
                    "Size of each splash animation when a drop "
                    "collides with another surface.");
   T::registerField("splashMS", TypeS32, Offset(splashMS, T), "Lifetime of splashes in milliseconds.");
   T::registerField("animateSplashes", TypeBool, Offset(animateSplashes, T),
                    "Set to true to enable splash animations when drops collide with other surfaces.");
   T::registerField(
       "dropAnimateMS", TypeS32, Offset(dropAnimateMS, T),
       "@brief Length (in milliseconds) to display each drop frame.\n\nIf dropAnimateMS <= 0, drops "
       "select a single random frame at creation that does not change throughout the drop's "
       "lifetime. If dropAnimateMS > 0, each drop cycles through the the available frames in the "
       "drop texture at the given rate.");
   T::registerField("fadeDist", TypeF32, Offset(fadeDist, T),
                    "The distance at which drops begin to fade out.");
   T::registerField("fadeDistEnd", TypeF32, Offset(fadeDistEnd, T),
                    "The distance at which drops are completely "
                    "faded out.");
   T::registerField("useTrueBillboards", TypeBool, Offset(useTrueBillboards, T),
                    "Set to true to make drops true (non axis-aligned) billboards.");
   T::registerField("useLighting", TypeBool, Offset(useLighting, T),
                    "Set to true to enable shading of the drops and splashes by the sun color.");
   T::registerField("glowIntensity", TypeColorF, Offset(glowIntensity, T),
                    "Set to 0 to disable the glow or or use it to control the intensity of each channel.");
   T::registerField("reflect", TypeBool, Offset(reflect, T),
                    "@brief This enables precipitation rendering during reflection passes.");
   T::registerField("rotateWithCamVel", TypeBool, Offset(rotateWithCamVel, T),
                    "Set to true to include the camera velocity when calculating drop rotation speed.");
   T::endFieldGroup("Rendering");

   T::beginFieldGroup("Collision");
   T::registerField("doCollision", TypeBool, Offset(doCollision, T),
                    "@brief Allow drops to collide with world objects.");
   T::registerField("hitPlayers", TypeBool, Offset(hitPlayers, T),
                    "Allow drops to collide with Player objects; "
                    "only valid if doCollision is true.");
   T::registerField("hitVehicles", TypeBool, Offset(hitVehicles, T),
                    "Allow drops to collide with Vehicle "
                    "objects; only valid if doCollision is true.");
   T::endFieldGroup("Collision");

   T::beginFieldGroup("Movement");
   T::registerField(
       "followCam", TypeBool, Offset(followCam, T),
       "@brief Controls whether the Precipitation system follows the camera or remains where it is "
       "first placed in the scene.");
   T::registerField("useWind", TypeBool, Offset(useWind, T), "Controls whether drops are affected by wind.");
   T::registerField("minSpeed", TypeF32, Offset(minSpeed, T),
                    "@brief Minimum speed at which a drop will fall.");
   T::registerField("maxSpeed", TypeF32, Offset(maxSpeed, T),
                    "@brief Maximum speed at which a drop will fall.");
   T::registerField("minMass", TypeF32, Offset(minMass, T), "@brief Minimum mass of a drop.");
   T::registerField("maxMass", TypeF32, Offset(maxMass, T), "@brief Maximum mass of a drop.");
   T::endFieldGroup("Movement");

   T::beginFieldGroup("Turbulence");
   T::registerField("useTurbulence", TypeBool, Offset(useTurbulence, T),
                    "Check to enable turbulence. This causes precipitation drops to spiral while falling.");
   T::registerField("maxTurbulence", TypeF32, Offset(maxTurbulence, T),
                    "Radius at which precipitation drops "
                    "spiral when turbulence is enabled.");
   T::registerField("turbulenceSpeed", TypeF32, Offset(turbulenceSpeed, T),
                    "Speed at which precipitation drops "
                    "spiral when turbulence is enabled.");
   T::endFieldGroup("Turbulence");
}

void Precipitation::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Precipitation);
   PrecipitationFields::init();
   Parent::initPersistFields();
}

namespace
{
U32 millisecondsOf(F32 seconds)
{
   return U32(S32(seconds * 1000.0f));
}
} // namespace

DefineSimMethod(
    Precipitation, modifyStorm, void, (F32 percentage, F32 seconds), (1.0f, 5.0f), 2, 4,
    "Smoothly change the maximum number of drops in the effect (from current value to #numDrops * "
    "@a percentage).\n")
{
   object->applyStormChange(percentage, millisecondsOf(seconds));
}

DefineSimMethod(Precipitation, setPercentage, void, (F32 percentage), (1.0f), 2, 3,
                "Sets the maximum number of drops in the effect, as a percentage of #numDrops.\n")
{
   object->setPercentage(percentage);
}

DefineSimMethod(Precipitation, setTurbulence, void, (F32 max, F32 speed, F32 seconds), (1.0f, 5.0f, 5.0f), 2,
                5, "Smoothly change the turbulence parameters over a period of time.\n")
{
   object->applyTurbulenceChange(max, speed, millisecondsOf(seconds));
}
