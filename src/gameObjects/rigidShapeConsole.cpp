// The script face of RigidShape and RigidShapeData: fields, methods, exports and callbacks.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/rigidShape.h"
#include "math/mathTypes.h"
#include "sfx/sfxTypes.h"

#include <cstdio>

IMPLEMENT_CO_DATABLOCK_V1(RigidShapeData);
IMPLEMENT_CO_NETOBJECT_V1(RigidShape);
SIM_REF_TYPE(RigidShapeData);
SIM_REF_TYPE(RigidShape);
DefineSimCreateExport(RigidShapeData);
DefineSimCreateExport(RigidShape);
ConsoleDocClass(RigidShapeData, "Defines the physics properties for an individual RigidShape.");
ConsoleDocClass(RigidShape,
                "The RigidShape class implements rigid-body physics for DTS objects in the world.");

OBJECT_POINTER_CONSOLE_TYPE(RigidShapeData)
OBJECT_POINTER_CONSOLE_TYPE(RigidShape)

namespace
{
typedef void (*RigidEnterLiquidHost)(SimObject* shape, const char* objId, const char* waterCoverage,
                                     const char* liquidType);
typedef void (*RigidLeaveLiquidHost)(SimObject* shape, const char* objId, const char* liquidType);
} // namespace

// Prototypes keep their spacing: they are part of the documented callbacks.
// clang-format off
DefineSimCallbackSlot(RigidShape, onEnterLiquid, RigidEnterLiquidHost, ( const char* objId, const char* waterCoverage, const char* liquidType ), "");
DefineSimCallbackSlot(RigidShape, onLeaveLiquid, RigidLeaveLiquidHost, ( const char* objId, const char* liquidType ), "");
// clang-format on

void RigidShapeData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(RigidShapeData);
   registerField("massCenter", TypePoint3F, Offset(massCenter, RigidShapeData),
                 "Center of mass for rigid body.");
   registerField("massBox", TypePoint3F, Offset(massBox, RigidShapeData), "Size of inertial box.");
   registerField("bodyRestitution", TypeF32, Offset(bodyRestitution, RigidShapeData),
                 "The percentage of kinetic energy kept by this object in a collision.");
   registerField("bodyFriction", TypeF32, Offset(bodyFriction, RigidShapeData),
                 "How much friction this object has. Lower values will cause the object to appear to be more "
                 "slippery.");
   registerField(
       "minImpactSpeed", TypeF32, Offset(minImpactSpeed, RigidShapeData),
       "Minimum collision speed to classify collision as impact (triggers onImpact on server object).");
   registerField(
       "softImpactSpeed", TypeF32, Offset(softImpactSpeed, RigidShapeData),
       "Minimum speed at which this object must be travelling for the soft impact sound to be played.");
   registerField(
       "hardImpactSpeed", TypeF32, Offset(hardImpactSpeed, RigidShapeData),
       "Minimum speed at which the object must be travelling for the hard impact sound to be played.");
   registerField("minRollSpeed", TypeF32, Offset(minRollSpeed, RigidShapeData), "");
   registerField("maxDrag", TypeF32, Offset(maxDrag, RigidShapeData),
                 "Maximum drag available to this object.");
   registerField("minDrag", TypeF32, Offset(minDrag, RigidShapeData),
                 "Minimum drag available to this object.");
   registerField("integration", TypeS32, Offset(integration, RigidShapeData),
                 "Number of physics steps to process per tick.");
   registerField("collisionTol", TypeF32, Offset(collisionTol, RigidShapeData),
                 "Collision distance tolerance.");
   registerField("contactTol", TypeF32, Offset(contactTol, RigidShapeData), "Contact velocity tolerance.");

   beginFieldGroup("Forces");
   registerField("dragForce", TypeF32, Offset(dragForce, RigidShapeData),
                 "Used to simulate the constant drag "
                 "acting on the object");
   registerField("vertFactor", TypeF32, Offset(vertFactor, RigidShapeData),
                 "The scalar applied to the vertical portion of the velocity drag acting on an object.");
   endFieldGroup("Forces");

   beginFieldGroup("Particle Effects");
   registerField(
       "dustEmitter", TypeParticleEmitterData, Offset(dustEmitter, RigidShapeData),
       "Array of pointers to ParticleEmitterData datablocks which will be used to emit particles at "
       "object/terrain contact point.\n");
   registerField("triggerDustHeight", TypeF32, Offset(triggerDustHeight, RigidShapeData),
                 "Maximum height from the ground at which the object will generate dust.\n");
   registerField("dustHeight", TypeF32, Offset(dustHeight, RigidShapeData), "Height of dust effects.\n");
   registerField("dustTrailEmitter", TypeParticleEmitterData, Offset(dustTrailEmitter, RigidShapeData),
                 "Particle emitter used to create a dust trail for the moving object.\n");
   registerFieldElements(
       "splashEmitter", TypeParticleEmitterData, Offset(splashEmitterList, RigidShapeData),
       SplashEmitterCount,
       "Array of pointers to ParticleEmitterData datablocks which will generate splash effects.\n");
   registerField("splashFreqMod", TypeF32, Offset(splashFreqMod, RigidShapeData),
                 "The simulated frequency modulation of a splash generated by this object. Multiplied along "
                 "with speed and time elapsed when determining splash emition rate.\n");
   registerField("splashVelEpsilon", TypeF32, Offset(splashVelEpsilon, RigidShapeData),
                 "The threshold speed at which we consider the object's movement to have stopped when "
                 "updating splash effects.\n");
   endFieldGroup("Particle Effects");

   beginFieldGroup("Sounds");
   registerField(
       "softImpactSound", TypeSFXTrackName, Offset(sounds[SoftImpactSound], RigidShapeData),
       "Sound to play when body impacts with at least softImageSpeed but less than hardImpactSpeed.");
   registerField("hardImpactSound", TypeSFXTrackName, Offset(sounds[HardImpactSound], RigidShapeData),
                 "Sound to play when body impacts with at least hardImpactSpeed.");
   registerField(
       "exitSplashSoundVelocity", TypeF32, Offset(exitSplashSoundVelocity, RigidShapeData),
       "The minimum velocity at which the exit splash sound will be played when emerging from water.\n");
   registerField(
       "softSplashSoundVelocity", TypeF32, Offset(softSplashSoundVelocity, RigidShapeData),
       "The minimum velocity at which the soft splash sound will be played when impacting water.\n");
   registerField(
       "mediumSplashSoundVelocity", TypeF32, Offset(mediumSplashSoundVelocity, RigidShapeData),
       "The minimum velocity at which the medium splash sound will be played when impacting water.\n");
   registerField(
       "hardSplashSoundVelocity", TypeF32, Offset(hardSplashSoundVelocity, RigidShapeData),
       "The minimum velocity at which the hard splash sound will be played when impacting water.\n");
   registerField("exitingWater", TypeSFXTrackName, Offset(sounds[ExitingWater], RigidShapeData),
                 "The sound to play when exiting the water.");
   registerField("impactWaterEasy", TypeSFXTrackName, Offset(sounds[ImpactWaterEasy], RigidShapeData),
                 "The sound to play when entering the water with speed >= softSplashSoundVelocity and < "
                 "mediumSplashSoundVelocity.");
   registerField("impactWaterMedium", TypeSFXTrackName, Offset(sounds[ImpactWaterMedium], RigidShapeData),
                 "The sound to play when entering the water with speed >= mediumSplashSoundVelocity and < "
                 "hardSplashSoundVelocity.");
   registerField("impactWaterHard", TypeSFXTrackName, Offset(sounds[ImpactWaterHard], RigidShapeData),
                 "The sound to play when entering the water with speed >= hardSplashSoundVelocity.");
   registerField("waterWakeSound", TypeSFXTrackName, Offset(sounds[WaterWakeSound], RigidShapeData),
                 "The looping sound to play while moving through the water.");
   endFieldGroup("Sounds");

   beginFieldGroup("Camera");
   registerField(
       "cameraRoll", TypeBool, Offset(cameraRoll, RigidShapeData),
       "Specifies whether the camera's rotation matrix, and the render eye transform are multiplied "
       "during camera updates.");
   registerField("cameraLag", TypeF32, Offset(cameraLag, RigidShapeData),
                 "Scalar amount by which the third person camera lags the object, relative to the object's "
                 "linear velocity.");
   registerField("cameraDecay", TypeF32, Offset(cameraDecay, RigidShapeData),
                 "Scalar rate at which the third person camera offset decays, per tick.");
   registerField("cameraOffset", TypeF32, Offset(cameraOffset, RigidShapeData),
                 "The vertical offset of the object's camera.");
   endFieldGroup("Camera");

   Parent::initPersistFields();
}

void RigidShape::initPersistFields()
{
   REGISTER_FIELDS_ONCE(RigidShape);
   Parent::initPersistFields();
}

void RigidShape::onEnterLiquid(F32 coverage, const char* kind)
{
   // As the console formats a float argument, in a buffer of our own that no call overwrites.
   char coverageText[32];
   std::snprintf(coverageText, sizeof(coverageText), "%.9g", F64(coverage));
   if (cbRigidShape_onEnterLiquid)
      cbRigidShape_onEnterLiquid(this, getIdString(), coverageText, kind);
   else if (isProperlyAdded())
      Con::executeMethod3(this, "onEnterLiquid", getIdString(), coverageText, kind);
}

void RigidShape::onLeaveLiquid(const char* kind)
{
   if (cbRigidShape_onLeaveLiquid)
      cbRigidShape_onLeaveLiquid(this, getIdString(), kind);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onLeaveLiquid", getIdString(), kind);
}

DefineSimMethod(RigidShape, freezeSim, void, (bool isFrozen), , 3, 3,
                "@brief Enables or disables the physics simulation on the RigidShape object.\n")
{
   object->freezeSim(isFrozen);
}

DefineSimMethod(RigidShape, reset, void, (), , 0, 0,
                "@brief Clears physic forces from the shape and sets it at rest.\n")
{
   object->resetMotion();
}
