// The script face of explosions and debris: classes, console types, datablock fields and the
// engine-API exports.

#include "gameObjects/effects/effectData.h"

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/effects/particleEmitterData.h"
#include "math/mathTypes.h"
#include "sfx/sfxTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(ExplosionData);
IMPLEMENT_CO_DATABLOCK_V1(DebrisData);
IMPLEMENT_CONOBJECT(Explosion);
IMPLEMENT_CONOBJECT(Debris);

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

ConsoleDocClass(ExplosionData, "@brief Defines the attributes of an Explosion: particleEmitters, debris, "
                               "lighting and camera shake effects.\n");
ConsoleDocClass(Explosion, "@brief The emitter for an explosion effect, with properties defined by a "
                           "ExplosionData object.\n");
ConsoleDocClass(DebrisData, "@brief Stores properties for an individual debris type.\n");
ConsoleDocClass(Debris, "@brief Base debris class. Uses the DebrisData datablock for properties of "
                        "individual debris objects.\n");

void ExplosionData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ExplosionData);
   typedef ExplosionData T;
   registerField("explosionShape", TypeShapeFilename, Offset(explosionShape, T),
                 "@brief Optional DTS or DAE shape to place at the center of the explosion.\n\n"
                 "The <i>ambient</i> animation of this model will be played automatically at the start of "
                 "the explosion.");
   registerField("explosionScale", TypePoint3F, Offset(explosionScale, T),
                 "\"X Y Z\" scale factor applied to the explosionShape model at the start of the explosion.");
   registerField("playSpeed", TypeF32, Offset(playSpeed, T),
                 "Time scale at which to play the explosionShape <i>ambient</i> sequence.");
   registerField("soundProfile", TypeSFXTrackName, Offset(soundProfile, T),
                 "Non-looping sound effect that will be played at the start of the explosion.");
   registerField("faceViewer", TypeBool, Offset(faceViewer, T),
                 "Controls whether the visual effects of the explosion always face the camera.");
   registerField(
       "particleEmitter", TypeParticleEmitterData, Offset(particleEmitter, T),
       "@brief Emitter used to generate a cloud of particles at the start of the explosion.\n\n"
       "Explosions can generate two different particle effects. The first is a single burst of "
       "particles at the start of the explosion emitted in a spherical cloud using particleEmitter.");
   registerField("particleDensity", TypeS32, Offset(particleDensity, T),
                 "@brief Density of the particle cloud created at the start of the explosion.");
   registerField("particleRadius", TypeF32, Offset(particleRadius, T),
                 "@brief Radial distance from the explosion center at which cloud particles are emitted.");
   registerFieldElements("emitter", TypeParticleEmitterData, Offset(emitterList, T), EmitterCount,
                         "@brief List of additional ParticleEmitterData objects to spawn with this "
                         "explosion.");
   registerField("debris", TypeDebrisData, Offset(debris, T),
                 "List of DebrisData objects to spawn with this "
                 "explosion.");
   registerField("debrisThetaMin", TypeF32, Offset(debrisThetaMin, T),
                 "Minimum angle, from the horizontal plane, to eject debris from.");
   registerField("debrisThetaMax", TypeF32, Offset(debrisThetaMax, T),
                 "Maximum angle, from the horizontal plane, to eject debris from.");
   registerField("debrisPhiMin", TypeF32, Offset(debrisPhiMin, T),
                 "Minimum reference angle, from the vertical plane, to eject debris from.");
   registerField("debrisPhiMax", TypeF32, Offset(debrisPhiMax, T),
                 "Maximum reference angle, from the vertical plane, to eject debris from.");
   registerField("debrisNum", TypeS32, Offset(debrisNum, T), "Number of debris objects to create.");
   registerField("debrisNumVariance", TypeS32, Offset(debrisNumVariance, T),
                 "Variance in the number of debris objects to create (must be from 0 - debrisNum).");
   registerField("debrisVelocity", TypeF32, Offset(debrisVelocity, T), "Velocity to toss debris at.");
   registerField("debrisVelocityVariance", TypeF32, Offset(debrisVelocityVariance, T),
                 "Variance in the debris initial velocity (must be >= 0).");
   registerFieldElements("subExplosion", TypeExplosionData, Offset(explosionList, T), SubExplosionCount,
                         "List of additional ExplosionData objects to create at the start of the explosion.");
   registerField("delayMS", TypeS32, Offset(delayMS, T),
                 "Amount of time, in milliseconds, to delay the start of the explosion effect from the "
                 "creation of the Explosion object.");
   registerField("delayVariance", TypeS32, Offset(delayVariance, T),
                 "Variance, in milliseconds, of delayMS.");
   registerField("lifetimeMS", TypeS32, Offset(lifetimeMS, T),
                 "@brief Lifetime, in milliseconds, of the Explosion object.\n\n"
                 "@note If explosionShape is defined and contains an <i>ambient</i> animation, this field is "
                 "ignored, and the playSpeed scaled duration of the animation is used instead.");
   registerField("lifetimeVariance", TypeS32, Offset(lifetimeVariance, T),
                 "Variance, in milliseconds, of the lifetimeMS of the Explosion object.");
   registerField("offset", TypeF32, Offset(offset, T),
                 "@brief Offset distance (in a random direction) of the center of the explosion from the "
                 "Explosion object position.");
   registerFieldElements(
       "times", TypeF32, Offset(times, T), KeyCount,
       "@brief Time keyframes used to scale the explosionShape model.\n\n"
       "Values should be in increasing order from 0.0 - 1.0, and correspond to the life of "
       "the Explosion where 0 is the beginning and 1 is the end of the explosion lifetime.");
   registerFieldElements("sizes", TypePoint3F, Offset(sizes, T), KeyCount,
                         "@brief \"X Y Z\" size keyframes used to scale the explosionShape model.");
   registerField("shakeCamera", TypeBool, Offset(shakeCamera, T),
                 "Controls whether the camera shakes during this explosion.");
   registerField("camShakeFreq", TypePoint3F, Offset(camShakeFreq, T),
                 "Frequency of camera shaking, defined in the \"X Y Z\" axes.");
   registerField("camShakeAmp", TypePoint3F, Offset(camShakeAmp, T),
                 "@brief Amplitude of camera shaking, defined in the \"X Y Z\" axes.\n\n"
                 "Set any value to 0 to disable shaking in that axis.");
   registerField("camShakeDuration", TypeF32, Offset(camShakeDuration, T),
                 "Duration (in seconds) to shake the camera.");
   registerField("camShakeRadius", TypeF32, Offset(camShakeRadius, T),
                 "Radial distance that a camera's position must be within relative to the center of the "
                 "explosion to be shaken.");
   registerField("camShakeFalloff", TypeF32, Offset(camShakeFalloff, T),
                 "Falloff value for the camera shake.");
   registerField("lightStartRadius", TypeF32, Offset(lightStartRadius, T),
                 "@brief Initial radius of the PointLight created by this explosion.");
   registerField("lightEndRadius", TypeF32, Offset(lightEndRadius, T),
                 "@brief Final radius of the PointLight created by this explosion.");
   registerField("lightStartColor", TypeColorF, Offset(lightStartColor, T),
                 "@brief Initial color of the PointLight created by this explosion.");
   registerField("lightEndColor", TypeColorF, Offset(lightEndColor, T),
                 "@brief Final color of the PointLight created by this explosion.");
   registerField("lightStartBrightness", TypeF32, Offset(lightStartBrightness, T),
                 "@brief Initial brightness of the PointLight created by this explosion.");
   registerField("lightEndBrightness", TypeF32, Offset(lightEndBrightness, T),
                 "@brief Final brightness of the PointLight created by this explosion.");
   registerField("lightNormalOffset", TypeF32, Offset(lightNormalOffset, T),
                 "Distance (in the explosion normal direction) of the PointLight position from the explosion "
                 "center.");
   Parent::initPersistFields();
}

void DebrisData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(DebrisData);
   typedef DebrisData T;
   beginFieldGroup("Display");
   registerField("texture", TypeString, Offset(textureName, T),
                 "@brief Texture imagemap for this debris "
                 "object.\n\nNot used any more.");
   registerField("shapeFile", TypeShapeFilename, Offset(shapeName, T),
                 "@brief Object model to use for this debris object.\n\n"
                 "This shape is optional. You could have Debris made up of only particles.");
   endFieldGroup("Display");
   beginFieldGroup("Datablocks");
   registerFieldElements("emitters", TypeParticleEmitterData, Offset(emitterList, T), EmitterCount,
                         "@brief List of particle emitters to spawn along with this debris object.\n\n"
                         "These are optional. You could have Debris made up of only a shape.");
   registerField(
       "explosion", TypeExplosionData, Offset(explosion, T),
       "@brief ExplosionData to spawn along with this debris object.\n\nThis is optional as not all "
       "Debris explode.");
   endFieldGroup("Datablocks");
   beginFieldGroup("Physical Properties");
   registerField("elasticity", TypeF32, Offset(elasticity, T),
                 "@brief A floating-point value specifying how 'bouncy' this object is.\n\n"
                 "Must be in the range of -10 to 10.");
   registerField("friction", TypeF32, Offset(friction, T),
                 "@brief A floating-point value specifying how much velocity is lost to impact and sliding "
                 "friction.\n\nMust be in the range of -10 to 10.");
   registerField("numBounces", TypeS32, Offset(numBounces, T),
                 "@brief How many times to allow this debris object to bounce until it either explodes, "
                 "becomes static or snaps (defined in explodeOnMaxBounce, staticOnMaxBounce, "
                 "snapOnMaxBounce).\n\nMust be within the range of 0 to 10000.");
   registerField("bounceVariance", TypeS32, Offset(bounceVariance, T),
                 "@brief Allowed variance in the value of numBounces.\n\nMust be less than numBounces.");
   registerField("minSpinSpeed", TypeF32, Offset(minSpinSpeed, T),
                 "@brief Minimum speed that this debris object will rotate.\n\n"
                 "Must be in the range of -10000 to 1000, and must be less than maxSpinSpeed.");
   registerField("maxSpinSpeed", TypeF32, Offset(maxSpinSpeed, T),
                 "@brief Maximum speed that this debris object will rotate.\n\n"
                 "Must be in the range of -10000 to 10000.");
   registerField("gravModifier", TypeF32, Offset(gravModifier, T), "How much gravity affects debris.");
   registerField("terminalVelocity", TypeF32, Offset(terminalVelocity, T), "Max velocity magnitude.");
   registerField("velocity", TypeF32, Offset(velocity, T),
                 "@brief Speed at which this debris object will move.");
   registerField("velocityVariance", TypeF32, Offset(velocityVariance, T),
                 "@brief Allowed variance in the value of velocity\n\nMust be less than velocity.");
   registerField("lifetime", TypeF32, Offset(lifetime, T),
                 "@brief Amount of time until this debris object is destroyed.\n\n"
                 "Must be in the range of 0 - 1000.");
   registerField("lifetimeVariance", TypeF32, Offset(lifetimeVariance, T),
                 "@brief Allowed variance in the value of lifetime.\n\nMust be less than lifetime.");
   registerField("useRadiusMass", TypeBool, Offset(useRadiusMass, T),
                 "@brief Use mass calculations based on radius.\n\n"
                 "Allows for the adjustment of elasticity and friction based on the Debris size.");
   registerField("baseRadius", TypeF32, Offset(baseRadius, T),
                 "@brief Radius at which the standard elasticity and friction apply.\n\n"
                 "Only used when useRaduisMass is true.");
   endFieldGroup("Physical Properties");
   beginFieldGroup("Behavior");
   registerField("explodeOnMaxBounce", TypeBool, Offset(explodeOnMaxBounce, T),
                 "@brief If true, this debris object will explode after it has bounced max times.\n\n"
                 "Be sure to provide an ExplosionData datablock for this to take effect.");
   registerField("staticOnMaxBounce", TypeBool, Offset(staticOnMaxBounce, T),
                 "If true, this debris object becomes static after it has bounced max times.");
   registerField("snapOnMaxBounce", TypeBool, Offset(snapOnMaxBounce, T),
                 "If true, this debris object will snap into a resting position on the last bounce.");
   registerField("fade", TypeBool, Offset(fade, T),
                 "@brief If true, this debris object will fade out when destroyed.\n\n"
                 "This fade occurs over the last second of the Debris' lifetime.");
   registerField("ignoreWater", TypeBool, Offset(ignoreWater, T),
                 "If true, this debris object will not collide with water, acting as if the water is not "
                 "there.");
   endFieldGroup("Behavior");
   Parent::initPersistFields();
}
