// The script face of RigidShape and RigidShapeData: fields, methods, exports and callbacks.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/rigidShape.h"
#include "math/mathTypes.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"

#include <cstdio>

// Publishes the two classes to the console and carries calls both ways between scripts and the C++
// objects. The macros at the top register the classes and their console types, and the datablock's
// fields are then tied to its members by offset, so a script assignment ends up in the member the
// physics, sound and effect code uses. Liquid events go outward as text, to a host function if its
// slot is filled and otherwise to a script method. The script methods at the end go inward and
// only forward to the object, so the behaviour itself stays in RigidShape.
IMPLEMENT_CO_DATABLOCK_V1(RigidShapeData);
IMPLEMENT_CO_NETOBJECT_V1(RigidShape);
SIM_REF_TYPE(RigidShapeData);
SIM_REF_TYPE(RigidShape);
DefineSimCreateExport(RigidShapeData);
DefineSimCreateExport(RigidShape);
ConsoleDocClass(
    RigidShapeData,
    "The datablock of a rigid shape: its body, contact, drag, splash, sound and camera settings.");
ConsoleDocClass(RigidShape, "A shape simulated as one rigid body that tumbles, slides, bounces, settles and "
                            "floats, alike on the server and the clients. Its RigidShapeData describes it.");

// These define the console types that the header declares with DefineConsoleType; a pointer type
// added there needs its counterpart here.
OBJECT_POINTER_CONSOLE_TYPE(RigidShapeData)
OBJECT_POINTER_CONSOLE_TYPE(RigidShape)

namespace
{
// The object comes first as a pointer, then again as id text, and the number is passed as text
// too. These parameters, the prototype text of the slot below and the call in onEnterLiquid must
// agree, so change all three together.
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
   // Plain fields are given by type and offset with no accessor, so the type named here must match
   // the member's own type. Limits such as MaxIntegration are not applied by this registration.
   registerField("massCenter", TypePoint3F, Offset(massCenter, RigidShapeData),
                 "Centre of mass, in the shape's own space.");
   registerField("massBox", TypePoint3F, Offset(massBox, RigidShapeData), "Stored and sent to clients only.");
   // With 0.4, a body that meets a surface at speed 10 leaves it at 4; the default 1 keeps the
   // full speed.
   registerField("bodyRestitution", TypeF32, Offset(bodyRestitution, RigidShapeData),
                 "Share of the speed into a surface the body keeps when it bounces off.");
   registerField("bodyFriction", TypeF32, Offset(bodyFriction, RigidShapeData),
                 "Friction at the body's contacts; lower values slide more.");
   registerField("minImpactSpeed", TypeF32, Offset(minImpactSpeed, RigidShapeData),
                 "Change of speed in a collision above which the server raises onImpact.");
   // The member defaults are 25 for soft and 50 for hard, so a change of 30 gives the soft sound
   // and one of 50 already the hard one. These sounds belong to clients, while minImpactSpeed
   // drives a server callback, so the thresholds can be tuned apart.
   registerField("softImpactSpeed", TypeF32, Offset(softImpactSpeed, RigidShapeData),
                 "Change of speed in a collision from which clients play softImpactSound.");
   registerField("hardImpactSpeed", TypeF32, Offset(hardImpactSpeed, RigidShapeData),
                 "Change of speed in a collision from which clients play hardImpactSound.");
   registerField("minRollSpeed", TypeF32, Offset(minRollSpeed, RigidShapeData), "");
   registerField("maxDrag", TypeF32, Offset(maxDrag, RigidShapeData), "Stored and sent to clients only.");
   registerField("minDrag", TypeF32, Offset(minDrag, RigidShapeData), "Stored and sent to clients only.");
   // More steps make each one shorter: 1 gives a single step of 32 ms, 4 gives steps of 8 ms. The
   // cost of the physics grows with the count.
   registerField("integration", TypeS32, Offset(integration, RigidShapeData),
                 "Physics steps per 32 ms tick.");
   registerField("collisionTol", TypeF32, Offset(collisionTol, RigidShapeData),
                 "Distance below which a contact counts.");
   // Despite the similar name and the same default of 0.1, this is a speed, whereas collisionTol
   // is a distance.
   registerField("contactTol", TypeF32, Offset(contactTol, RigidShapeData),
                 "Speed into a surface that separates impacts from resting contacts.");

   beginFieldGroup("Forces");
   registerField("dragForce", TypeF32, Offset(dragForce, RigidShapeData),
                 "Drag on the velocity (at least 0.01).");
   // With a drag of 2 and the default 0.25, the vertical velocity meets a drag of 0.5. This lets a
   // body fall more freely than it slides.
   registerField("vertFactor", TypeF32, Offset(vertFactor, RigidShapeData),
                 "Share of the drag applied to the vertical velocity.");
   endFieldGroup("Forces");

   beginFieldGroup("Particle Effects");
   // Fields that point at another object are set through WatchedSlot, the counterpart of
   // onWatchedObjectDeleted in the datablock; a plain registerField would write the pointer past
   // that watch. The template argument must be the type the member points to. Reading needs no
   // such care, so the default getter serves.
   registerFieldWithAccessors("dustEmitter", TypeParticleEmitterData, Offset(dustEmitter, RigidShapeData),
                              &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn,
                              "Dust emitter the clients create with the shape.\n");
   registerField(
       "triggerDustHeight", TypeF32, Offset(triggerDustHeight, RigidShapeData),
       "For scripts: the height above ground up to which the shape raises dust. Not sent to clients.\n");
   registerField("dustHeight", TypeF32, Offset(dustHeight, RigidShapeData),
                 "Stored and sent to clients only.\n");
   registerFieldWithAccessors("dustTrailEmitter", TypeParticleEmitterData,
                              Offset(dustTrailEmitter, RigidShapeData),
                              &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn,
                              "Dust trail emitter the clients create with the shape.\n");
   // One registration covers the whole array: the offset is that of its first element, and scripts
   // reach the two slots as indices 0 and 1. The count must stay that of the member array.
   registerFieldElementsWithAccessors(
       "splashEmitter", TypeParticleEmitterData, Offset(splashEmitterList, RigidShapeData),
       &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn, SplashEmitterCount,
       "Emitters of the splash the shape makes moving through water (clients).\n");
   // At the default 300, a speed of 2 gives 600 particles a second, or about 19 in a 32 ms frame.
   registerField("splashFreqMod", TypeF32, Offset(splashFreqMod, RigidShapeData),
                 "Splash particles emitted per unit of speed and second.\n");
   registerField("splashVelEpsilon", TypeF32, Offset(splashVelEpsilon, RigidShapeData),
                 "Speed below which the shape makes no splash.\n");
   endFieldGroup("Particle Effects");

   beginFieldGroup("Sounds");
   // Each sound has a script name of its own but lives in one element of the shared array. The
   // offsets use the enum names, so the script names do not depend on the enum's numbering.
   registerFieldWithAccessors("softImpactSound", TypeSFXTrackName,
                              Offset(sounds[SoftImpactSound], RigidShapeData),
                              &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
                              "Sound of an impact from softImpactSpeed up to hardImpactSpeed.");
   registerFieldWithAccessors(
       "hardImpactSound", TypeSFXTrackName, Offset(sounds[HardImpactSound], RigidShapeData),
       &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn, "Sound of an impact from hardImpactSpeed up.");
   registerField("exitSplashSoundVelocity", TypeF32, Offset(exitSplashSoundVelocity, RigidShapeData),
                 "Speed from which leaving water plays exitingWater.\n");
   // The three entry thresholds form bands and are meant to rise. With the defaults 1, 2 and 3,
   // entering at 0.9 is silent, 1.5 plays the easy sound, 2 the medium one and 3 the hard one.
   registerField("softSplashSoundVelocity", TypeF32, Offset(softSplashSoundVelocity, RigidShapeData),
                 "Speed from which entering water plays impactWaterEasy.\n");
   registerField("mediumSplashSoundVelocity", TypeF32, Offset(mediumSplashSoundVelocity, RigidShapeData),
                 "Speed from which entering water plays impactWaterMedium.\n");
   registerField("hardSplashSoundVelocity", TypeF32, Offset(hardSplashSoundVelocity, RigidShapeData),
                 "Speed from which entering water plays impactWaterHard.\n");
   registerFieldWithAccessors("exitingWater", TypeSFXTrackName, Offset(sounds[ExitingWater], RigidShapeData),
                              &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
                              "Sound of leaving water at exitSplashSoundVelocity or faster.");
   registerFieldWithAccessors(
       "impactWaterEasy", TypeSFXTrackName, Offset(sounds[ImpactWaterEasy], RigidShapeData),
       &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
       "Sound of entering water from softSplashSoundVelocity up to mediumSplashSoundVelocity.");
   registerFieldWithAccessors(
       "impactWaterMedium", TypeSFXTrackName, Offset(sounds[ImpactWaterMedium], RigidShapeData),
       &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
       "Sound of entering water from mediumSplashSoundVelocity up to hardSplashSoundVelocity.");
   registerFieldWithAccessors("impactWaterHard", TypeSFXTrackName,
                              Offset(sounds[ImpactWaterHard], RigidShapeData),
                              &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
                              "Sound of entering water from hardSplashSoundVelocity up.");
   registerFieldWithAccessors(
       "waterWakeSound", TypeSFXTrackName, Offset(sounds[WaterWakeSound], RigidShapeData),
       &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn, "Stored and sent to clients only.");
   endFieldGroup("Sounds");

   beginFieldGroup("Camera");
   registerField("cameraRoll", TypeBool, Offset(cameraRoll, RigidShapeData),
                 "The third-person camera rolls with the body.");
   registerField("cameraLag", TypeF32, Offset(cameraLag, RigidShapeData),
                 "How far the third-person camera trails behind, in proportion to the velocity.");
   registerField("cameraDecay", TypeF32, Offset(cameraDecay, RigidShapeData),
                 "How fast, per tick, the camera's lag returns to none.");
   registerField("cameraOffset", TypeF32, Offset(cameraOffset, RigidShapeData),
                 "Height of the point the camera looks at above the shape.");
   endFieldGroup("Camera");

   // Without this call the fields inherited from ShapeBaseData would not be registered for this
   // class.
   Parent::initPersistFields();
}

void RigidShape::initPersistFields()
{
   // The class adds no fields of its own. Its suspended state is no field either, so scripts
   // change it through freezeSim.
   REGISTER_FIELDS_ONCE(RigidShape);
   Parent::initPersistFields();
}

void RigidShape::onEnterLiquid(F32 coverage, const char* kind)
{
   // As the console formats a float argument, in a buffer of our own that no call overwrites.
   char coverageText[32];
   // Nine significant digits are enough to recover any 32-bit float exactly: 0.5 becomes "0.5" and
   // 0.1 becomes "0.100000001". The longest finite result, such as "-1.23456789e-38", takes 15
   // characters and fits the buffer.
   std::snprintf(coverageText, sizeof(coverageText), "%.9g", F64(coverage));
   // A filled slot replaces the script method; the two are not both called. The script path also
   // requires the object to be registered, so with an empty slot and an unregistered object the
   // event is dropped.
   if (cbRigidShape_onEnterLiquid)
      cbRigidShape_onEnterLiquid(this, getIdString(), coverageText, kind);
   else if (isProperlyAdded())
      Con::executeMethod3(this, "onEnterLiquid", getIdString(), coverageText, kind);
}

void RigidShape::onLeaveLiquid(const char* kind)
{
   // The choice is the same as on entering, but no coverage is passed.
   if (cbRigidShape_onLeaveLiquid)
      cbRigidShape_onLeaveLiquid(this, getIdString(), kind);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onLeaveLiquid", getIdString(), kind);
}

DefineSimMethod(
    RigidShape, freezeSim, void, (bool isFrozen), , 3, 3,
    "Stops (true) or restarts (false) the shape's simulation: while frozen it neither moves nor collides.")
{
   object->freezeSim(isFrozen);
}

DefineSimMethod(RigidShape, reset, void, (), , 0, 0, "Clears the forces on the shape and stops its motion.")
{
   object->resetMotion();
}
