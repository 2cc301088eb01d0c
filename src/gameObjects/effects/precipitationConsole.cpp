// The script face of Precipitation and PrecipitationData: classes, console types, fields, the
// storm and turbulence methods and the engine-API exports.

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/typeValidators.h"
#include "console/watchedSlot.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/precipitation.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"

// PrecipitationData is registered as a datablock and Precipitation as a network object. The effect
// takes its textures, shaders and frame counts from the datablock it points to.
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
    "@brief Rain or snow: drops falling in a box.\n\n"
    "The box either follows the camera (followCam), for weather over the whole level, or stays where "
    "the effect is placed. With doCollision a drop that hits the world ends in a splash.\n");

// Each field is bound to its member by offset, so renaming or retyping a member means changing its
// line here too. The texture and shader fields hold names; loading and lookup happen in
// Precipitation::initMaterials.
void PrecipitationData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PrecipitationData);
   typedef PrecipitationData T;
   // The one field of this class with its own setter: script writes go through
   // WatchedSlot::setField, while reads use the default getter.
   registerFieldWithAccessors("soundProfile", TypeSFXTrackName, Offset(soundProfile, T),
                              &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
                              "Looping SFXProfile effect to play while Precipitation is active.");
   registerField("dropTexture", TypeFilename, Offset(dropTexture, T),
                 "Image holding the drop frames: a grid of dropsPerSide by dropsPerSide.");
   registerField("dropShader", TypeString, Offset(dropShader, T),
                 "Name of the ShaderData that draws the drops.");
   registerField("splashTexture", TypeFilename, Offset(splashTexture, T),
                 "Image holding the splash frames: a grid of splashesPerSide by splashesPerSide.");
   registerField("splashShader", TypeString, Offset(splashShader, T),
                 "Name of the ShaderData that draws the splashes.");
   // The count is per side, so 4 means 16 frames. Precipitation::buildRenderBuffers calls
   // clampFramesPerSide before it uses the value as a divisor and a table size.
   registerField("dropsPerSide", TypeS32, Offset(dropsPerSide, T),
                 "Rows (and columns) of frames in dropTexture.");
   registerField("splashesPerSide", TypeS32, Offset(splashesPerSide, T),
                 "Rows (and columns) of frames in splashTexture.");
   Parent::initPersistFields();
}

// Holds no state. Its one function is called from Precipitation::initPersistFields, after the
// once-only guard and before the parent's fields.
class PrecipitationFields
{
public:
   static void init();
};

void PrecipitationFields::init()
{
   typedef Precipitation T;
   // Static, because its address is handed to the registration and has to stay valid after init
   // returns.
   static IRangeValidator dropRange(1, Precipitation::MaxDrops);
   T::beginFieldGroup("Precipitation");
   T::registerFieldWithValidator("numDrops", TypeS32, Offset(numDrops, T), &dropRange,
                                 "Most drops alive in the box at once.");
   // One value serves both x and y. It is also the step by which keepDropInBox moves a drop that
   // left through a side, so it has to be above zero.
   T::registerField("boxWidth", TypeF32, Offset(boxWidth, T),
                    "Width and depth of the box the drops fall in.");
   T::registerField("boxHeight", TypeF32, Offset(boxHeight, T), "Height of the box the drops fall in.");
   T::endFieldGroup("Precipitation");

   T::beginFieldGroup("Rendering");
   // Corners lie this far from the centre along both the right and the up axis, so 0.5 gives a
   // quad 1 unit wide and 1 unit high.
   T::registerField("dropSize", TypeF32, Offset(dropSize, T), "Size of a drop quad, in world units.");
   T::registerField("splashSize", TypeF32, Offset(splashSize, T), "Size of a splash quad, in world units.");
   T::registerField("splashMS", TypeS32, Offset(splashMS, T),
                    "How long a splash lasts, in milliseconds; 0 or less shows no splashes.");
   T::registerField(
       "animateSplashes", TypeBool, Offset(animateSplashes, T),
       "When true, a splash steps through the frames of splashTexture; otherwise it shows the first.");
   T::registerField("dropAnimateMS", TypeS32, Offset(dropAnimateMS, T),
                    "Milliseconds per drop frame. At 0 or less each drop keeps one frame picked at random "
                    "when it starts falling.");
   // Both fade distances reach the drawing only as the $fadeStartEnd shader constant, so they do
   // nothing when the built-in shader is used.
   T::registerField("fadeDist", TypeF32, Offset(fadeDist, T),
                    "Distance from the camera where drops start to fade.");
   T::registerField("fadeDistEnd", TypeF32, Offset(fadeDistEnd, T),
                    "Distance from the camera where drops have faded out.");
   T::registerField(
       "useTrueBillboards", TypeBool, Offset(useTrueBillboards, T),
       "When true, drops face the camera fully; otherwise they stay stretched along their fall.");
   // The sun colour and glowIntensity are combined into the $ambient constant, so a ShaderData
   // that reads it is needed for either to show.
   T::registerField("useLighting", TypeBool, Offset(useLighting, T),
                    "When true, drops and splashes are tinted by the sun colour.");
   T::registerField("glowIntensity", TypeColorF, Offset(glowIntensity, T),
                    "Colour multiplied into the drop tint; all channels 0 leaves the tint as it is.");
   T::registerField("reflect", TypeBool, Offset(reflect, T),
                    "When true, drops are also drawn in reflections.");
   // Used only while useTrueBillboards is false, since full billboards ignore the drop's velocity.
   T::registerField("rotateWithCamVel", TypeBool, Offset(rotateWithCamVel, T),
                    "When true, the camera's own motion tilts the drops as they are drawn.");
   T::endFieldGroup("Rendering");

   T::beginFieldGroup("Collision");
   T::registerField(
       "doCollision", TypeBool, Offset(doCollision, T),
       "When true, drops stop and splash where they hit terrain, walls, water and static shapes.");
   T::registerField("hitPlayers", TypeBool, Offset(hitPlayers, T),
                    "When true (and doCollision is), drops also hit players.");
   T::registerField("hitVehicles", TypeBool, Offset(hitVehicles, T),
                    "When true (and doCollision is), drops also hit vehicles.");
   T::endFieldGroup("Collision");

   T::beginFieldGroup("Movement");
   // This also decides the space drop positions are kept in: world space when true, the object's
   // own space when false. Stepping, ray casts and drawing all branch on it.
   T::registerField("followCam", TypeBool, Offset(followCam, T),
                    "When true, the box moves with the camera and rain falls everywhere; otherwise it stays "
                    "where the effect is placed.");
   T::registerField("useWind", TypeBool, Offset(useWind, T), "When true, the level's wind pushes the drops.");
   // Speeds are distances per tick, not per second. Each drop gets a random value between the two:
   // with 1 and 2, a random 0.25 gives 1.25 units a tick.
   T::registerField("minSpeed", TypeF32, Offset(minSpeed, T), "Lowest falling speed a drop is given.");
   T::registerField("maxSpeed", TypeF32, Offset(maxSpeed, T), "Highest falling speed a drop is given.");
   // Mass divides both the wind and the spiral's radius, so it has to stay above zero. A wind of 1
   // moves a drop of mass 2 by 0.5 a tick.
   T::registerField("minMass", TypeF32, Offset(minMass, T),
                    "Lowest mass a drop is given; heavier drops are pushed less by wind.");
   T::registerField("maxMass", TypeF32, Offset(maxMass, T), "Highest mass a drop is given.");
   T::endFieldGroup("Movement");

   T::beginFieldGroup("Turbulence");
   T::registerField("useTurbulence", TypeBool, Offset(useTurbulence, T),
                    "When true, drops spiral as they fall.");
   T::registerField("maxTurbulence", TypeF32, Offset(maxTurbulence, T),
                    "Radius of the spiral while turbulence is on.");
   // Radians added to each drop's phase per tick: 0.2 makes a full turn in about 31 ticks, roughly
   // one second at 32 ms a tick.
   T::registerField("turbulenceSpeed", TypeF32, Offset(turbulenceSpeed, T),
                    "Speed along the spiral while turbulence is on.");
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
// Drops any fraction of a millisecond: 0.5 gives 500 and 0.0015 gives 1. The product has to fit an
// S32, so seconds must stay below about 2.1 million.
U32 millisecondsOf(F32 seconds)
{
   return U32(S32(seconds * 1000.0f));
}
} // namespace

// The argument limits count the method name and the object, so 2 to 4 means both parameters may be
// left out. A call with 0.5 alone takes the default 5 seconds and passes on 5000 ms.
DefineSimMethod(Precipitation, modifyStorm, void, (F32 percentage, F32 seconds), (1.0f, 5.0f), 2, 4,
                "Moves the number of drops, over @a seconds, from the current count to numDrops times "
                "@a percentage (0 to 1).\n")
{
   object->applyStormChange(percentage, millisecondsOf(seconds));
}

// Unlike modifyStorm it takes no duration. Called without an argument it uses 1, the full
// numDrops.
DefineSimMethod(Precipitation, setPercentage, void, (F32 percentage), (1.0f), 2, 3,
                "Sets the number of drops at once to numDrops times @a percentage (0 to 1).\n")
{
   object->setPercentage(percentage);
}

// Left-out arguments fall back to a radius of 1, a speed of 5 and 5 seconds, so the last one can
// be omitted on its own.
DefineSimMethod(Precipitation, setTurbulence, void, (F32 max, F32 speed, F32 seconds), (1.0f, 5.0f, 5.0f), 2,
                5, "Moves maxTurbulence and turbulenceSpeed to @a max and @a speed over @a seconds.\n")
{
   object->applyTurbulenceChange(max, speed, millisecondsOf(seconds));
}
