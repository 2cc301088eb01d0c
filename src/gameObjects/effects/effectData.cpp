// The script face of explosions and debris: classes, console types, datablock fields and the
// engine-API exports.

#include "gameObjects/effects/effectData.h"

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/effects/particleEmitterData.h"
#include "math/mathTypes.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"

// The two datablock classes use the datablock form of the macro, while the played objects,
// Explosion and Debris, are registered as plain console objects.
IMPLEMENT_CO_DATABLOCK_V1(ExplosionData);
IMPLEMENT_CO_DATABLOCK_V1(DebrisData);
IMPLEMENT_CONOBJECT(Explosion);
IMPLEMENT_CONOBJECT(Debris);

// These supply the pointer types, such as TypeExplosionData and TypeDebrisData, which the field
// registrations below use for references between datablocks.
OBJECT_POINTER_CONSOLE_TYPE(ExplosionData)
OBJECT_POINTER_CONSOLE_TYPE(DebrisData)
OBJECT_POINTER_CONSOLE_TYPE(Explosion)
OBJECT_POINTER_CONSOLE_TYPE(Debris)
SIM_REF_TYPE(ExplosionData);
SIM_REF_TYPE(DebrisData);
SIM_REF_TYPE(Explosion);
SIM_REF_TYPE(Debris);
DefineSimCreateExport(ExplosionData);
DefineSimCreateExport(DebrisData);
DefineSimCreateExport(Explosion);
DefineSimCreateExport(Debris);

ConsoleDocClass(ExplosionData,
                "@brief Datablock of an explosion: a shape at the centre, a particle burst and emitters, "
                "debris, sub-explosions, a sound, a camera shake and a point light.\n");
ConsoleDocClass(
    Explosion,
    "@brief A client-side explosion played from an ExplosionData; it removes itself when its life ends.\n");
ConsoleDocClass(DebrisData,
                "@brief Datablock of a debris piece: its shape, trail emitters, bounces, spin and life.\n");
ConsoleDocClass(
    Debris, "@brief A client-side piece of debris that flies, bounces and spins as its DebrisData says.\n");

// Script names and members are tied together here and do not always match: "emitter" fills
// emitterList and "subExplosion" fills explosionList. Datablock scripts depend on the quoted
// names, so a member can be renamed freely but a quoted name cannot.
void ExplosionData::initPersistFields()
{
   // Stands ahead of the first registration, since running the list twice would register the same
   // fields again.
   REGISTER_FIELDS_ONCE(ExplosionData);
   typedef ExplosionData T;
   registerField("explosionShape", TypeShapeFilename, Offset(explosionShape, T),
                 "Shape placed at the centre. When it has a sequence named \"ambient\", that sequence plays "
                 "and its length becomes the explosion's life.");
   registerField("explosionScale", TypePoint3F, Offset(explosionScale, T),
                 "Scale of explosionShape, per axis; each component is at least 0.01.");
   // Also affects the life: an "ambient" sequence of 2 seconds at a playSpeed of 2 gives a life of
   // 1000 milliseconds.
   registerField("playSpeed", TypeF32, Offset(playSpeed, T),
                 "Speed of the shape's \"ambient\" sequence; at least 0.05.");
   // Fields that point at another sim object are set through WatchedSlot::setField instead of a
   // plain store, and read with the default getter. The slot takes an SFXTrack, although the
   // script name says profile.
   registerFieldWithAccessors("soundProfile", TypeSFXTrackName, Offset(soundProfile, T),
                              &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
                              "Sound played once when the explosion goes off.");
   registerField("faceViewer", TypeBool, Offset(faceViewer, T),
                 "Turn the explosion's effects to face the camera.");
   // particleEmitter, particleDensity and particleRadius together describe the single burst at the
   // start. The "emitter" array further down is separate and keeps running.
   registerFieldWithAccessors(
       "particleEmitter", TypeParticleEmitterData, Offset(particleEmitter, T),
       &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn,
       "Emitter of the burst of particles thrown out in a sphere when the explosion goes off.");
   registerField("particleDensity", TypeS32, Offset(particleDensity, T), "Number of particles in the burst.");
   registerField("particleRadius", TypeF32, Offset(particleRadius, T),
                 "Distance from the centre at which the burst's particles appear.");
   // An array field: script sets each slot by index, as in emitter[0], and EmitterCount is the
   // number of slots in emitterList.
   registerFieldElementsWithAccessors("emitter", TypeParticleEmitterData, Offset(emitterList, T),
                                      &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn,
                                      EmitterCount, "Emitters that run for the whole life of the explosion.");
   // One DebrisData serves all the pieces thrown; the debris fields that follow set how many there
   // are, their directions and their speed.
   registerFieldWithAccessors("debris", TypeDebrisData, Offset(debris, T), &WatchedSlot::setField<DebrisData>,
                              &defaultFieldGetFn, "Debris thrown out when the explosion goes off.");
   registerField("debrisThetaMin", TypeF32, Offset(debrisThetaMin, T),
                 "Smallest angle, in degrees from the horizontal plane, at which debris leaves; at least 0.");
   registerField("debrisThetaMax", TypeF32, Offset(debrisThetaMax, T),
                 "Largest angle, in degrees from the horizontal plane, at which debris leaves; at most 180.");
   // Phi is the angle around the vertical: 0 to 360 covers the full circle, while 90 to 180 keeps
   // the debris within one quarter of it.
   registerField("debrisPhiMin", TypeF32, Offset(debrisPhiMin, T),
                 "Smallest angle, in degrees around the vertical, at which debris leaves; at least 0.");
   registerField("debrisPhiMax", TypeF32, Offset(debrisPhiMax, T),
                 "Largest angle, in degrees around the vertical, at which debris leaves; at most 360.");
   registerField("debrisNum", TypeS32, Offset(debrisNum, T), "Number of debris pieces; at most 1000.");
   // With debrisNum 10 and a variance of 3, between 7 and 13 pieces are thrown.
   registerField("debrisNumVariance", TypeS32, Offset(debrisNumVariance, T),
                 "How far the number of pieces may differ from debrisNum, either way; at most 1000.");
   registerField("debrisVelocity", TypeF32, Offset(debrisVelocity, T),
                 "Launch speed of the debris; at least 0.1.");
   registerField("debrisVelocityVariance", TypeF32, Offset(debrisVelocityVariance, T),
                 "How far the launch speed may differ from debrisVelocity, either way; at most 1000.");
   // The slots hold the same datablock type as this one, so explosions can be built up from other
   // explosions.
   registerFieldElementsWithAccessors(
       "subExplosion", TypeExplosionData, Offset(explosionList, T), &WatchedSlot::setField<ExplosionData>,
       &defaultFieldGetFn, SubExplosionCount, "Further explosions started when this one goes off.");
   // Delay and life are whole milliseconds in this datablock, whereas camShakeDuration here and
   // lifetime in DebrisData are in seconds. The same one and a half seconds is 1500 in lifetimeMS
   // and 1.5 in those two.
   registerField("delayMS", TypeS32, Offset(delayMS, T),
                 "Milliseconds from the creation of the explosion to its effects; at least 0.");
   // A delayMS of 500 with a variance of 200 starts the effects between 300 and 700 milliseconds
   // after creation. Keeping the variance at or below delayMS is what stops the delay from going
   // negative.
   registerField("delayVariance", TypeS32, Offset(delayVariance, T),
                 "How far the delay may differ from delayMS, either way; at most delayMS.");
   registerField("lifetimeMS", TypeS32, Offset(lifetimeMS, T),
                 "Life of the explosion in milliseconds; at least 1. The length of the shape's \"ambient\" "
                 "sequence, divided by playSpeed, replaces it.");
   registerField("lifetimeVariance", TypeS32, Offset(lifetimeVariance, T),
                 "How far the life may differ from lifetimeMS, either way; at most lifetimeMS.");
   registerField("offset", TypeF32, Offset(offset, T),
                 "Distance by which the centre is moved, in a random direction, from the object's position.");
   // times and sizes are parallel arrays of KeyCount entries, so times[i] belongs to sizes[i] and
   // both need the same length. As the times are fractions, a key at 0.25 falls 500 milliseconds
   // into a life of 2000.
   registerFieldElements(
       "times", TypeF32, Offset(times, T), KeyCount,
       "Times of the size keyframes, as fractions of the life from 0 to 1, in increasing order.");
   registerFieldElements("sizes", TypePoint3F, Offset(sizes, T), KeyCount,
                         "Scale of explosionShape at each time in times.");
   // The switch for the group: the camShake fields below only describe the shake that this flag
   // turns on.
   registerField("shakeCamera", TypeBool, Offset(shakeCamera, T),
                 "Shake the camera of a viewer within camShakeRadius.");
   registerField("camShakeFreq", TypePoint3F, Offset(camShakeFreq, T),
                 "Frequency of the shake on each axis.");
   registerField("camShakeAmp", TypePoint3F, Offset(camShakeAmp, T),
                 "Amplitude of the shake on each axis; 0 leaves that axis still.");
   registerField("camShakeDuration", TypeF32, Offset(camShakeDuration, T), "Length of the shake in seconds.");
   registerField(
       "camShakeRadius", TypeF32, Offset(camShakeRadius, T),
       "Distance from the centre within which a camera is shaken; the shake weakens with distance.");
   registerField("camShakeFalloff", TypeF32, Offset(camShakeFalloff, T),
                 "How fast the shake dies away over its duration.");
   // Both radii must be 0 to leave the light out. A start radius of 0 with an end radius of 8
   // still gives a light, one that grows from nothing.
   registerField(
       "lightStartRadius", TypeF32, Offset(lightStartRadius, T),
       "Radius of the explosion's point light at the start. With lightEndRadius also 0 there is no light.");
   registerField("lightEndRadius", TypeF32, Offset(lightEndRadius, T),
                 "Radius of the point light at the end of the life.");
   registerField("lightStartColor", TypeColorF, Offset(lightStartColor, T),
                 "Colour of the point light at the start.");
   registerField("lightEndColor", TypeColorF, Offset(lightEndColor, T),
                 "Colour of the point light at the end of the life.");
   registerField("lightStartBrightness", TypeF32, Offset(lightStartBrightness, T),
                 "Brightness of the point light at the start.");
   registerField("lightEndBrightness", TypeF32, Offset(lightEndBrightness, T),
                 "Brightness of the point light at the end of the life.");
   registerField("lightNormalOffset", TypeF32, Offset(lightNormalOffset, T),
                 "Distance of the point light from the centre, along the explosion's normal.");
   // The inherited fields are registered after this class's own.
   Parent::initPersistFields();
}

// No range check is attached to these registrations. The limits named in the descriptions are
// applied by the repairs in DebrisData::onAdd, so the two must be changed together.
void DebrisData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(DebrisData);
   typedef DebrisData T;
   beginFieldGroup("Display");
   // packData writes this name just before shapeName and unpackData reads it back there, so
   // removing the field means changing both methods as well.
   registerField("texture", TypeString, Offset(textureName, T),
                 "Kept and sent to clients, but used by nothing.");
   // The member is shapeName although the script name is "shapeFile". preload loads the file on
   // clients and accepts a piece without one.
   registerField("shapeFile", TypeShapeFilename, Offset(shapeName, T),
                 "Shape drawn for the piece. Optional: a piece may be made of particles only.");
   // Each group is closed under the name it was opened with before the next one begins, so the
   // groups never nest.
   endFieldGroup("Display");
   beginFieldGroup("Datablocks");
   // The script name is the plural "emitters" here but the singular "emitter" in ExplosionData.
   // watchReferences lists these slots one by one.
   registerFieldElementsWithAccessors("emitters", TypeParticleEmitterData, Offset(emitterList, T),
                                      &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn,
                                      EmitterCount, "Emitters that trail the piece. Optional.");
   // Together with the debris field of ExplosionData this lets effects chain: an explosion throws
   // debris, and that debris can set off a further explosion.
   registerFieldWithAccessors("explosion", TypeExplosionData, Offset(explosion, T),
                              &WatchedSlot::setField<ExplosionData>, &defaultFieldGetFn,
                              "Explosion played when the piece explodes. Optional.");
   endFieldGroup("Datablocks");
   beginFieldGroup("Physical Properties");
   // onAdd replaces an elasticity or a friction outside the range with 0.2 instead of clamping it
   // to the nearer limit, so 12 becomes 0.2 and not 10.
   registerField("elasticity", TypeF32, Offset(elasticity, T),
                 "Share of the velocity kept after a bounce, from -10 to 10.");
   registerField("friction", TypeF32, Offset(friction, T),
                 "Share of the velocity along the surface lost in a bounce, from -10 to 10.");
   registerField(
       "numBounces", TypeS32, Offset(numBounces, T),
       "Bounces before explodeOnMaxBounce, staticOnMaxBounce or snapOnMaxBounce applies, from 0 to 10000.");
   // With numBounces 3 and a variance of 1, a piece reaches its limit after 2 to 4 bounces.
   registerField("bounceVariance", TypeS32, Offset(bounceVariance, T),
                 "How far the number of bounces may differ from numBounces, either way; at most numBounces.");
   registerField("minSpinSpeed", TypeF32, Offset(minSpinSpeed, T),
                 "Slowest spin in degrees per second, from -10000 to 10000 and not above maxSpinSpeed.");
   registerField("maxSpinSpeed", TypeF32, Offset(maxSpinSpeed, T),
                 "Fastest spin in degrees per second, from -10000 to 10000.");
   registerField("gravModifier", TypeF32, Offset(gravModifier, T), "Multiplier on gravity.");
   registerField("terminalVelocity", TypeF32, Offset(terminalVelocity, T),
                 "Greatest speed; 0 means no limit.");
   // Because 0 means keeping the given speed, a velocityVariance has no effect without a velocity:
   // onAdd lowers it to 0 as well.
   registerField("velocity", TypeF32, Offset(velocity, T),
                 "Launch speed; 0 keeps the speed the piece was given.");
   registerField("velocityVariance", TypeF32, Offset(velocityVariance, T),
                 "How far the launch speed may differ from velocity, either way; at most velocity.");
   registerField("lifetime", TypeF32, Offset(lifetime, T), "Seconds the piece lasts, from 0 to 1000.");
   // For a lifetime of 3 and a variance of 0.5, a piece lasts from 1.5 to 3.5 seconds.
   registerField("lifetimeVariance", TypeF32, Offset(lifetimeVariance, T),
                 "Random spread of lifetime, from 0 to lifetime. The spread is not centred: a piece lasts "
                 "from lifetime - 3 x lifetimeVariance up to lifetime + lifetimeVariance.");
   // Works together with baseRadius, which is the size at which no scaling takes place; with the
   // flag off, baseRadius plays no part.
   registerField("useRadiusMass", TypeBool, Offset(useRadiusMass, T),
                 "Scale elasticity, friction and spin down for pieces larger than baseRadius.");
   registerField("baseRadius", TypeF32, Offset(baseRadius, T),
                 "Radius at which elasticity and friction apply unscaled, when useRadiusMass is on.");
   endFieldGroup("Physical Properties");
   beginFieldGroup("Behavior");
   // This flag and the next two are separate booleans, stored and sent one by one, and all refer
   // to the bounce limit set by numBounces and bounceVariance.
   registerField("explodeOnMaxBounce", TypeBool, Offset(explodeOnMaxBounce, T),
                 "Explode on the last bounce; needs explosion to be set.");
   registerField("staticOnMaxBounce", TypeBool, Offset(staticOnMaxBounce, T),
                 "Stop moving on the last bounce.");
   registerField("snapOnMaxBounce", TypeBool, Offset(snapOnMaxBounce, T),
                 "Snap into a resting pose on the last bounce.");
   // A piece that lives 3 seconds begins to fade 2 seconds in.
   registerField("fade", TypeBool, Offset(fade, T), "Fade out over the last second of the life.");
   registerField("ignoreWater", TypeBool, Offset(ignoreWater, T),
                 "Pass through water as if it were not there.");
   endFieldGroup("Behavior");
   Parent::initPersistFields();
}
