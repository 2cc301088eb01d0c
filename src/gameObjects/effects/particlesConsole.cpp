// The script face of the particle classes and the splash: classes, console types, the blend-style
// enumeration, fields, console methods and engine-API exports.

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/enumConsoleType.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/effects/particle.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/effects/particleEmitterNode.h"
#include "gameObjects/effects/splash.h"
#include "math/mathTypes.h"
#include "renderBins/renderParticleMgr.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"

#include <cstdio>

// The registration form follows how a class is used: datablocks take the datablock form, the node,
// which is ghosted to clients, takes the network form, and ParticleEmitter and Splash take the
// plain object form.
IMPLEMENT_CO_DATABLOCK_V1(ParticleData);
IMPLEMENT_CONOBJECT(ParticleEmitter);
IMPLEMENT_CO_DATABLOCK_V1(ParticleEmitterData);
IMPLEMENT_CO_NETOBJECT_V1(ParticleEmitterNode);
IMPLEMENT_CO_DATABLOCK_V1(ParticleEmitterNodeData);
IMPLEMENT_CONOBJECT(Splash);
IMPLEMENT_CO_DATABLOCK_V1(SplashData);

// These define the pointer types that the headers declare. TypeParticleEmitterData, for one, is
// what the node's and the splash's emitter fields are registered with below.
OBJECT_POINTER_CONSOLE_TYPE(ParticleData)
OBJECT_POINTER_CONSOLE_TYPE(ParticleEmitter)
OBJECT_POINTER_CONSOLE_TYPE(ParticleEmitterData)
OBJECT_POINTER_CONSOLE_TYPE(ParticleEmitterNode)
OBJECT_POINTER_CONSOLE_TYPE(ParticleEmitterNodeData)
OBJECT_POINTER_CONSOLE_TYPE(Splash)
OBJECT_POINTER_CONSOLE_TYPE(SplashData)
SIM_REF_TYPE(ParticleData);
SIM_REF_TYPE(ParticleEmitter);
SIM_REF_TYPE(ParticleEmitterData);
SIM_REF_TYPE(ParticleEmitterNode);
SIM_REF_TYPE(ParticleEmitterNodeData);
SIM_REF_TYPE(Splash);
SIM_REF_TYPE(SplashData);
DefineSimCreateExport(ParticleData);
DefineSimCreateExport(ParticleEmitter);
DefineSimCreateExport(ParticleEmitterData);
DefineSimCreateExport(ParticleEmitterNode);
DefineSimCreateExport(ParticleEmitterNodeData);
DefineSimCreateExport(Splash);
DefineSimCreateExport(SplashData);

ConsoleDocClass(ParticleData,
                "@brief How one kind of particle looks and moves: its texture, colour and size over "
                "its life, spin, and the forces on it.\n");
ConsoleDocClass(ParticleEmitter, "@brief This object is responsible for spawning particles.\n\n"
                                 "It is created by ParticleEmitterNodes and other objects, not normally by "
                                 "scripts.\n");
ConsoleDocClass(ParticleEmitterData, "@brief Defines particle emission properties such as ejection angle, "
                                     "period and velocity for a ParticleEmitter.\n");
ConsoleDocClass(ParticleEmitterNode,
                "@brief A particle emitter object that can be positioned in the world and "
                "dynamically enabled or disabled.\n");
ConsoleDocClass(ParticleEmitterNodeData, "@brief Contains additional data to be associated with a "
                                         "ParticleEmitterNode.\n");
ConsoleDocClass(Splash, "@brief A splash in the world: it starts its SplashData's emitters and explosion and "
                        "goes once they have run out.\n");
ConsoleDocClass(SplashData,
                "@brief Describes a splash: the emitters and explosion it starts, and its rings.\n");

namespace
{
// Each row ties a renderer constant to the name scripts use for it. Scripts depend on the names,
// so renaming a row breaks datablocks that use it, while the constants can be renumbered freely.
const EngineEnumTable::Value kBlendStyleValues[] = {
    {ParticleRenderInst::BlendNormal, "NORMAL", "No blending style."},
    {ParticleRenderInst::BlendAdditive, "ADDITIVE",
     "Adds the color of the pixel to the frame buffer with full "
     "alpha for each pixel."},
    {ParticleRenderInst::BlendSubtractive, "SUBTRACTIVE",
     "Subtractive Blending. Reverses the color model, "
     "causing dark colors to have a stronger visual effect."},
    {ParticleRenderInst::BlendPremultAlpha, "PREMULTALPHA",
     "Color blends with the colors of the imagemap rather "
     "than the alpha."},
};
// The 4 is a hand-kept count of the rows above; a style added there stays out of the table until
// the count is raised as well.
const EngineEnumTable kBlendStyleTable = {4, kBlendStyleValues};

const EngineTypeInfo* engineTypeParticleBlendStyle()
{
   // A function-local static is built at the first call, which comes from the initialiser of
   // sBlendStyle, and keeps one address afterwards. Its size is that of an S32 because blendStyle
   // is stored as one.
   static EngineZeroedTypeInfo type("ParticleBlendStyle", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32),
                                    "The type of visual blending style to apply to the particles.\n"
                                    "@ingroup FX",
                                    EngineTypeInstantiable, nullptr, &kBlendStyleTable);
   return &type;
}

/// The alignDirection setter: stored normalised, or zero when it has no usable length.
bool setAlignDirection(void*, void* fieldAddress, const char*, const char* value)
{
   Point3F& direction = *static_cast<Point3F*>(fieldAddress);
   // Zeroed first because sscanf leaves components it can't read untouched: "0 2" is read as (0,
   // 2, 0) and stored as (0, 1, 0), with nothing left of the old direction.
   direction.set(0.0f, 0.0f, 0.0f);
   // A null value is read as empty text, which matches no number and so ends as the zero vector.
   std::sscanf(value ? value : "", "%f %f %f", &direction.x, &direction.y, &direction.z);
   // normalizeGuarded reports a length of 0 when there is nothing usable to divide by. "0 3 4" has
   // length 5 and is stored as (0, 0.6, 0.8).
   if (direction.normalizeGuarded() == 0.0f)
      direction.set(0.0f, 0.0f, 0.0f);
   // False tells the field code that the value is already stored; otherwise the raw text would be
   // written over the normalised vector.
   return false;
}
} // namespace

// Holds -1 until the console type registered through its address has its number.
// ParticleEmitterDataFields::init passes the variable by value, so the number must be there before
// that runs.
S32 TypeParticleBlendStyle = -1;
static EnumConsoleType<S32> sBlendStyle(&TypeParticleBlendStyle, "TypeParticleBlendStyle",
                                        engineTypeParticleBlendStyle());

// --- ParticleData ----------------------------------------------------------------------------------

class ParticleDataFields
{
public:
   static void init();
};

void ParticleDataFields::init()
{
   typedef ParticleData T;
   // The string is the name scripts and datablock files use, and the console type decides how the
   // bytes at the offset are read and written. It therefore has to match the member's C++ type,
   // and a rename breaks existing scripts.
   T::registerField("dragCoefficient", TypeF32, Offset(dragCoefficient, T),
                    "Slows a particle in proportion to its velocity; negative values count as 0.");
   T::registerField("windCoefficient", TypeF32, Offset(windCoefficient, T),
                    "How strongly the level's wind carries the particle.");
   T::registerField("gravityCoefficient", TypeF32, Offset(gravityCoefficient, T),
                    "Factor on gravity for the particle; 0 floats, negative rises.");
   T::registerField("inheritedVelFactor", TypeF32, Offset(inheritedVelFactor, T),
                    "Share of the emitter's own velocity added to a new particle.");
   T::registerField("constantAcceleration", TypeF32, Offset(constantAcceleration, T),
                    "Acceleration given to a new particle, as a factor on its starting velocity.");
   T::registerField("lifetimeMS", TypeS32, Offset(lifetimeMS, T),
                    "How long a particle lives, in milliseconds.");
   T::registerField(
       "lifetimeVarianceMS", TypeS32, Offset(lifetimeVarianceMS, T),
       "Random change of up to this many milliseconds, either way, to each particle's lifetime.");
   T::registerField("spinSpeed", TypeF32, Offset(spinSpeed, T),
                    "Turn of the particle quad, in degrees per second.");
   T::registerField("spinRandomMin", TypeF32, Offset(spinRandomMin, T),
                    "Least random spin added per particle, in degrees per second (-10000 to spinRandomMax).");
   T::registerField("spinRandomMax", TypeF32, Offset(spinRandomMax, T),
                    "Most random spin added per particle, in degrees per second (spinRandomMin to 10000).");
   T::registerField("useInvAlpha", TypeBool, Offset(useInvAlpha, T),
                    "When true the emitter blends its particles normally; otherwise additively. All "
                    "particles of one emitter must agree.");
   // The flag alone is not enough: the renderer also wants tile coordinates, at least one frame
   // and a positive number of columns, and otherwise draws with textureCoords.
   T::registerField("animateTexture", TypeBool, Offset(animateTexture, T),
                    "When true, the particle plays frames from its texture instead of showing one image.");
   // The frame follows from the particle's age and wraps at the end of the list, so the animation
   // repeats for as long as the particle lives.
   T::registerField("framesPerSec", TypeS32, Offset(framesPerSec, T),
                    "Frames shown per second when animateTexture is true (at most 255).");
   // The order is that of the quad's vertices. On an unturned billboard these are top left, bottom
   // left, bottom right and top right.
   T::registerFieldElements("textureCoords", TypePoint2F, Offset(textureCoords, T), 4,
                            "The four texture coordinates of the particle quad's corners, as \"u v\" each.");
   T::registerField(
       "animTexTiling", TypePoint2I, Offset(animTexTiling, T),
       "Columns and rows of frames in textureName, as \"columns rows\", when animateTexture is true.");
   T::registerField("animTexFrames", TypeString, Offset(animTexFrames, T),
                    "Frames to play, as numbers and ranges such as \"0-3 5\", when animateTexture is true.");
   T::registerField("textureName", TypeFilename, Offset(textureName, T), "Image drawn on the particle.");
   // Both names write the same member, so a datablock that sets both keeps the one assigned last.
   T::registerField("animTexName", TypeFilename, Offset(textureName, T),
                    "Another name for textureName, kept for older datablocks.");
   // The 4 is the number of array elements exposed to scripts. It has to agree with the member's
   // length, here as for sizes and times.
   T::registerFieldElements("colors", TypeColorF, Offset(colors, T), 4,
                            "Particle colour at each of the four keys in times.");
   T::registerFieldElements("sizes", TypeF32, Offset(sizes, T), 4,
                            "Particle size at each of the four keys in times.");
   // Unlike colors and sizes, a key is written through its own setter, so any rule about key
   // values belongs in setTimesField. Reading uses the default getter.
   T::registerFieldElementsWithAccessors(
       "times", TypeF32, Offset(times, T), &T::setTimesField, defaultFieldGetFn, 4,
       "Four keys from 0 to 1 over the particle's life, rising, at which colors and sizes apply.");
}

void ParticleData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ParticleData);
   ParticleDataFields::init();
   // The class adds its own fields and then calls the parent; without this call the inherited
   // fields would be missing from scripts.
   Parent::initPersistFields();
}

DefineSimMethod(ParticleData, reload, void, (), , 0, 0,
                "Loads this particle's texture again from textureName, so that a changed name or "
                "image takes effect. A missing texture leaves the particle without one.\n")
{
   // The text that reload may fill in is dropped here, and the method returns nothing, so a script
   // gets no result to test.
   String errorText;
   object->reload(errorText);
}

// --- ParticleEmitterData ---------------------------------------------------------------------------

class ParticleEmitterDataFields
{
public:
   static void init();
};

void ParticleEmitterDataFields::init()
{
   typedef ParticleEmitterData T;
   // Opens a named group for the editor. The name has to be the one given to endFieldGroup at the
   // end of this method.
   T::beginFieldGroup("ParticleEmitterData");
   // A period, not a rate, so smaller values emit more: the default of 100 makes ten particles a
   // second.
   T::registerField("ejectionPeriodMS", TypeS32, Offset(ejectionPeriodMS, T),
                    "Milliseconds between two particles.");
   // A period of 100 with a variance of 20 gives gaps from 80 to 120 ms. Staying below the period
   // keeps each gap above zero.
   T::registerField("periodVarianceMS", TypeS32, Offset(periodVarianceMS, T),
                    "Random change of up to this many milliseconds, either way, to each period; less than "
                    "ejectionPeriodMS.");
   // Sent to clients as hundredths in 16 bits, so 655.35 is the largest speed that fits and
   // differences finer than 0.01 are lost on the way.
   T::registerField("ejectionVelocity", TypeF32, Offset(ejectionVelocity, T),
                    "Speed of a new particle, in world units per second.");
   // Speed 2 with variance 1 gives particles between 1 and 3. This value travels as hundredths in
   // 14 bits, which reach 163.83.
   T::registerField("velocityVariance", TypeF32, Offset(velocityVariance, T),
                    "Random change of up to this much, either way, to each particle's speed.");
   T::registerField("ejectionOffset", TypeF32, Offset(ejectionOffset, T),
                    "Distance from the emitter, along the ejection direction, at which particles start.");
   // Measured from the axis: 0 is straight along it and 90 is at right angles to it, so the
   // defaults of 0 and 90 cover a half sphere.
   T::registerField("thetaMin", TypeF32, Offset(thetaMin, T),
                    "Least angle, in degrees, between the emitter's axis and a particle's direction.");
   T::registerField("thetaMax", TypeF32, Offset(thetaMax, T),
                    "Greatest angle, in degrees, between the emitter's axis and a particle's direction.");
   T::registerField("phiReferenceVel", TypeF32, Offset(phiReferenceVel, T),
                    "Degrees per second the ejection direction turns about the emitter's axis.");
   // The default of 360 spreads particles all the way round the axis. With 0, phiReferenceVel
   // alone decides the turn.
   T::registerField("phiVariance", TypeF32, Offset(phiVariance, T),
                    "Random turn of up to this many degrees added about the axis for each particle.");
   T::registerField("softnessDistance", TypeF32, Offset(softnessDistance, T),
                    "Depth, in world units, over which particles fade where they meet the scene.");
   // The renderer clamps this to 0 .. 1 when it weights the colours, so 1.5 draws the same as 1.
   T::registerField("ambientFactor", TypeF32, Offset(ambientFactor, T),
                    "How much the ambient light tints the particles, from 0 (none) to 1 (fully).");
   // The sense is inverted: true, the default, leaves out the extra step, and false turns it on.
   T::registerField(
       "overrideAdvance", TypeBool, Offset(overrideAdvance, T),
       "When false, particles made in one tick are moved on by their share of it, so they do not bunch.");
   // Takes precedence over alignParticles when both are set, because copyToVB tests it first.
   T::registerField("orientParticles", TypeBool, Offset(orientParticles, T),
                    "When true, each particle is turned along its direction of travel instead of facing the "
                    "camera square on.");
   // While this is on, a particle whose velocity is exactly zero has no direction to follow and is
   // drawn as an empty quad.
   T::registerField("orientOnVelocity", TypeBool, Offset(orientOnVelocity, T),
                    "With orientParticles, turn particles along their current velocity rather than their "
                    "starting direction.");
   // Kept as one string and turned into datablock pointers and ids later. Clients receive the ids,
   // not this text, and reload resolves the names again after a change.
   T::registerField("particles", TypeString, Offset(particles, T),
                    "Names of the ParticleData datablocks to emit, separated by spaces or tabs; each new "
                    "particle picks one at random.");
   T::registerField(
       "lifetimeMS", TypeS32, Offset(lifetimeMS, T),
       "How long an emitter of this datablock runs, in milliseconds; 0 runs until it is removed.");
   T::registerField("lifetimeVarianceMS", TypeS32, Offset(lifetimeVarianceMS, T),
                    "Random change of up to this many milliseconds, either way, to lifetimeMS.");
   T::registerField("useEmitterSizes", TypeBool, Offset(useEmitterSizes, T),
                    "When true, the sizes given by the emitter's owner replace the particles' own sizes.");
   T::registerField(
       "useEmitterColors", TypeBool, Offset(useEmitterColors, T),
       "When true, the colours given by the emitter's owner replace the particles' own colours.");
   // Stored as one of the kBlendStyleValues constants and handed to each render instance. It stays
   // 0 until it is set here or preload picks a style.
   T::registerField(
       "blendStyle", TypeParticleBlendStyle, Offset(blendStyle, T),
       "How the particles blend with what is behind them: NORMAL, ADDITIVE, SUBTRACTIVE or PREMULTALPHA.");
   // Costs a sort of the emitter's live particles each time it is drawn. When false, they are
   // drawn in the order of the live list.
   T::registerField("sortParticles", TypeBool, Offset(sortParticles, T),
                    "When true, particles are drawn from the farthest to the nearest.");
   // Applied after sorting, so with sortParticles on as well the nearest particle is drawn first.
   T::registerField(
       "reverseOrder", TypeBool, Offset(reverseOrder, T),
       "When true, the draw order is reversed: the oldest particle first instead of the newest.");
   // When this gives no texture, the first live particle's image is used for the whole emitter, so
   // particle kinds with different images do not each show their own.
   T::registerField("textureName", TypeFilename, Offset(textureName, T),
                    "Image used for all particles of this emitter instead of their own textureName.");
   // Has no effect while orientParticles is true. The quad is then fixed in the world and does not
   // turn with the camera.
   T::registerField("alignParticles", TypeBool, Offset(alignParticles, T),
                    "When true, all particles face along alignDirection.");
   // Needs its own setter because buildAligned uses the vector as a rotation axis and expects unit
   // length; the default setter would store it as typed.
   T::registerFieldWithAccessors(
       "alignDirection", TypePoint3F, Offset(alignDirection, T), setAlignDirection, defaultFieldGetFn,
       "Direction the particles face when alignParticles is true; stored normalised.");
   // When false, the render instance is marked as allowed at low resolution and asks for the
   // offscreen path instead of being drawn in place.
   T::registerField("highResOnly", TypeBool, Offset(highResOnly, T),
                    "When true, the particles are always drawn at full resolution.");
   // Governs the reflection pass alone. Shadow passes skip the particles whatever is set here.
   T::registerField("renderReflection", TypeBool, Offset(renderReflection, T),
                    "When true, the particles are also drawn in reflections.");
   T::endFieldGroup("ParticleEmitterData");
}

void ParticleEmitterData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ParticleEmitterData);
   ParticleEmitterDataFields::init();
   Parent::initPersistFields();
}

DefineSimMethod(ParticleEmitterData, reload, void, (), , 0, 0,
                "Reloads the ParticleData datablocks and other fields used by this emitter.\n")
{
   // The C++ reload reports success as a bool, which is not passed on to the script.
   object->reload();
}

// --- ParticleEmitterNode and its datablock ---------------------------------------------------------

void ParticleEmitterNodeData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ParticleEmitterNodeData);
   // The field stores what it is given. The range is enforced by clampTimeMultiple, at
   // registration and again when a client unpacks the datablock.
   registerField("timeMultiple", TypeF32, Offset(timeMultiple, ParticleEmitterNodeData),
                 "Speeds up (above 1) or slows down (below 1) the emitters of nodes using this datablock: "
                 "one-shot emitters finish sooner, steady ones emit faster. From 0.01 to 100.");
   Parent::initPersistFields();
}

class ParticleEmitterNodeFields
{
public:
   // The node names this class as a friend, which is what lets init take the offsets of private
   // members such as mActive.
   static void init();
};

void ParticleEmitterNodeFields::init()
{
   typedef ParticleEmitterNode T;
   // Writes mActive directly. setActive marks the state for sending as well, and inspectPostApply
   // does so after an edit in the inspector.
   T::registerField("active", TypeBool, Offset(mActive, T),
                    "When false, the node emits nothing; particles already out finish their lives.");
   // The watched setter registers the node's interest in the datablock, so that its deletion
   // clears the pointer through onWatchedObjectDeleted. A plain pointer field would be left
   // dangling.
   T::registerFieldWithAccessors("emitter", TypeParticleEmitterData, Offset(mEmitterDatablock, T),
                                 &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn,
                                 "The ParticleEmitterData the node emits with.");
   // advanceFrame multiplies the node's Z axis by this, so a negative value points the other way.
   // Clients ignore a value that is not finite.
   T::registerField("velocity", TypeF32, Offset(mVelocity, T),
                    "Speed given to the particles along the node's up (Z) axis.");
}

void ParticleEmitterNode::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ParticleEmitterNode);
   ParticleEmitterNodeFields::init();
   Parent::initPersistFields();
}

// The argument counts include the method name and the object, so one parameter makes 3.
// setEmitterDataBlock below takes 2 to 3, because its datablock has a default.
DefineSimMethod(ParticleEmitterNode, setActive, void, (bool active), , 3, 3,
                "Turns the emitter on or off.\n@param active New emitter state\n")
{
   object->setActive(active);
}

// The prototype is part of the export; its spacing is kept as written.
// clang-format off
DefineSimMethod(ParticleEmitterNode, setEmitterDataBlock, void, (ParticleEmitterData* emitterDatablock),
                (nullptr), 2, 3,
                "Assigns the datablock for this emitter node.\n"
                "@param emitterDatablock ParticleEmitterData datablock to assign\n")
// clang-format on
{
   // Reached when the argument is left out or does not name a ParticleEmitterData. The node keeps
   // its present emitter, so a script can't clear it this way, although the C++ method accepts
   // null.
   if (!emitterDatablock)
   {
      Con::errorPrintf("ParticleEmitterData datablock could not be found when calling setEmitterDataBlock in "
                       "particleEmitterNode.");
      return;
   }
   object->setEmitterDataBlock(emitterDatablock);
}

// --- SplashData --------------------------------------------------------------------------------------

void SplashData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SplashData);
   typedef SplashData T;
   // The sound, the emitters and the explosion are pointers to other objects, so each goes through
   // the watched setter, as the node's emitter does.
   registerFieldWithAccessors("soundProfile", TypeSFXTrackName, Offset(soundProfile, T),
                              &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
                              "SFXProfile effect to play.");
   registerField("scale", TypePoint3F, Offset(scale, T), "Size of the splash along X, Y and Z.");
   // Each of the EmitterCount slots is set and watched on its own. The help text gives the count
   // in words, so a change of the constant has to be made there too.
   registerFieldElementsWithAccessors(
       "emitter", TypeParticleEmitterData, Offset(emitterList, T),
       &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn, EmitterCount,
       "Up to three ParticleEmitterData started where the splash happens; each runs out on its own.");
   registerField("delayMS", TypeS32, Offset(delayMS, T), "Milliseconds to wait before the splash starts.");
   registerField("delayVariance", TypeS32, Offset(delayVariance, T),
                 "Random change of up to this many milliseconds to delayMS.");
   registerField("lifetimeMS", TypeS32, Offset(lifetimeMS, T), "How long the splash lasts, in milliseconds.");
   registerField("lifetimeVariance", TypeS32, Offset(lifetimeVariance, T),
                 "Random change of up to this many milliseconds to lifetimeMS.");
   registerField("width", TypeF32, Offset(width, T), "Width of the area, on X and Y, the splash covers.");
   registerField("numSegments", TypeS32, Offset(numSegments, T), "Number of points around a splash ring.");
   registerField("velocity", TypeF32, Offset(velocity, T), "Speed at which a splash ring moves out.");
   registerField("height", TypeF32, Offset(height, T), "Height a splash ring rises to.");
   registerField("acceleration", TypeF32, Offset(acceleration, T),
                 "Acceleration on a splash ring as it moves out.");
   // Stored as given by the default setter, unlike the times of ParticleData, which go through
   // setTimesField.
   registerFieldElements("times", TypeF32, Offset(times, T), 4,
                         "Four keys from 0 to 1 over the splash's life at which colors apply.");
   registerFieldElements("colors", TypeColorF, Offset(colors, T), 4,
                         "Splash colour at each of the four keys in times.");
   // Scripts say texture while the member is textureName; the 2 has to agree with that array's
   // length.
   registerFieldElements("texture", TypeFilename, Offset(textureName, T), 2, "Images for the splash rings.");
   registerField("texWrap", TypeF32, Offset(texWrap, T),
                 "How many times the ring texture repeats around a ring.");
   registerField("texFactor", TypeF32, Offset(texFactor, T), "Scale of the ring texture across a ring.");
   // A rate, where the particle emitter uses a period: 5 starts a ring every 200 ms.
   registerField("ejectionFreq", TypeF32, Offset(ejectionFreq, T), "Splash rings started per second.");
   registerField("ejectionAngle", TypeF32, Offset(ejectionAngle, T),
                 "Angle, in degrees, at which a ring leaves the surface.");
   registerField("ringLifetime", TypeF32, Offset(ringLifetime, T), "How long a splash ring lasts.");
   registerField("startRadius", TypeF32, Offset(startRadius, T), "Radius of a splash ring when it starts.");
   registerFieldWithAccessors("explosion", TypeExplosionData, Offset(explosion, T),
                              &WatchedSlot::setField<ExplosionData>, &defaultFieldGetFn,
                              "An ExplosionData set off where the splash happens.");
   Parent::initPersistFields();
}
