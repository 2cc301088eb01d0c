// The script face of ShapeBaseImageData: the class and its console types, the four enumerations,
// the fields with the "States" arrays, the exports and the mount callbacks with their host slots.

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/enumConsoleType.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/projectile.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeImageData.h"
#include "math/mathTypes.h"
#include "sfx/sfxTypes.h"

#include <cstdio>

IMPLEMENT_CO_DATABLOCK_V1(ShapeBaseImageData);
SIM_REF_TYPE(ShapeBaseImageData);
DefineSimCreateExport(ShapeBaseImageData);
ConsoleDocClass(ShapeBaseImageData, "Represents geometry to be mounted to a ShapeBase object.");

OBJECT_POINTER_CONSOLE_TYPE(ShapeBaseImageData)

namespace
{
typedef ShapeBaseImageData Image;
typedef ShapeBaseImageData::StateData State;

const EngineEnumTable::Value kLightTypeValues[] = {
    {Image::NoLight, "NoLight", "No light is attached."},
    {Image::ConstantLight, "ConstantLight", "A constant emitting light is attached."},
    {Image::SpotLight, "SpotLight", "A spotlight is attached."},
    {Image::PulsingLight, "PulsingLight", "A pusling light is attached."},
    {Image::WeaponFireLight, "WeaponFireLight", "Light emits when the weapon is fired, then dissipates."},
};
const EngineEnumTable::Value kLoadedValues[] = {
    {State::IgnoreLoaded, "Ignore", "Ignore the loaded state."},
    {State::Loaded, "Loaded", "The image is loaded."},
    {State::Empty, "Empty", "The image is not loaded."},
};
const EngineEnumTable::Value kSpinValues[] = {
    {State::IgnoreSpin, "Ignore", "No changes to the spin thread."},
    {State::StopSpin, "Stop", "Stops the spin thread at its current position."},
    {State::SpinUp, "SpinUp", "Increase the spin speed over the state's timeout."},
    {State::SpinDown, "SpinDown", "Decrease the spin speed over the state's timeout."},
    {State::FullSpeed, "FullSpeed", "Spin at full speed."},
};
const EngineEnumTable::Value kRecoilValues[] = {
    {State::NoRecoil, "NoRecoil", "No recoil."},
    {State::LightRecoil, "LightRecoil", "A light recoil."},
    {State::MediumRecoil, "MediumRecoil", "A medium recoil."},
    {State::HeavyRecoil, "HeavyRecoil", "A heavy recoil."},
};
const EngineEnumTable kLightTypeTable = {5, kLightTypeValues};
const EngineEnumTable kLoadedTable = {3, kLoadedValues};
const EngineEnumTable kSpinTable = {5, kSpinValues};
const EngineEnumTable kRecoilTable = {4, kRecoilValues};

const EngineTypeInfo* enumType(const char* name, const char* docs, const EngineEnumTable* table)
{
   return new EngineZeroedTypeInfo(name, engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32), docs,
                                   EngineTypeInstantiable, nullptr, table);
}

typedef void (*ImageMountHost)(SimObject* data, SimObject* object, S32 slot, F32 dt);

void raiseImageCallback(ImageMountHost host, ShapeBaseImageData* data, ShapeBase* object, S32 slot, F32 dt,
                        const char* name)
{
   if (host)
   {
      host(data, object, slot, dt);
      return;
   }
   if (!data->isProperlyAdded())
      return;
   char slotText[16], dtText[32];
   std::snprintf(slotText, sizeof(slotText), "%d", slot);
   std::snprintf(dtText, sizeof(dtText), "%g", dt);
   Con::executeMethod3(data, name, object->getIdString(), slotText, dtText);
}
} // namespace

S32 TypeShapeBaseImageLightType = -1;
S32 TypeShapeBaseImageLoadedState = -1;
S32 TypeShapeBaseImageSpinState = -1;
S32 TypeShapeBaseImageRecoilState = -1;
static EnumConsoleType<S32> sLightType(&TypeShapeBaseImageLightType, "TypeShapeBaseImageLightType",
                                       enumType("ShapeBaseImageLightType",
                                                "The type of light to attach to this ShapeBaseImage.",
                                                &kLightTypeTable));
static EnumConsoleType<S32> sLoadedState(&TypeShapeBaseImageLoadedState, "TypeShapeBaseImageLoadedState",
                                         enumType("ShapeBaseImageLoadedState",
                                                  "The loaded state of this ShapeBaseImage.", &kLoadedTable));
static EnumConsoleType<S32> sSpinState(&TypeShapeBaseImageSpinState, "TypeShapeBaseImageSpinState",
                                       enumType("ShapeBaseImageSpinState",
                                                "How the spin animation should be played.", &kSpinTable));
static EnumConsoleType<S32>
    sRecoilState(&TypeShapeBaseImageRecoilState, "TypeShapeBaseImageRecoilState",
                 enumType("ShapeBaseImageRecoilState",
                          "What kind of recoil this ShapeBaseImage should emit when fired.", &kRecoilTable));

// Prototypes keep their spacing: they are part of the documented callbacks.
// clang-format off
DefineSimCallbackSlot(ShapeBaseImageData, onMount, ImageMountHost, ( ShapeBase* obj, S32 slot, F32 dt ), "");
DefineSimCallbackSlot(ShapeBaseImageData, onUnmount, ImageMountHost, ( ShapeBase* obj, S32 slot, F32 dt ), "");
// clang-format on

void ShapeBaseImageData::invokeScriptOnImageMount(ShapeBase* object, S32 slot, F32 dt)
{
   raiseImageCallback(cbShapeBaseImageData_onMount, this, object, slot, dt, "onMount");
}

void ShapeBaseImageData::invokeScriptOnImageUnmount(ShapeBase* object, S32 slot, F32 dt)
{
   raiseImageCallback(cbShapeBaseImageData_onUnmount, this, object, slot, dt, "onUnmount");
}

#define IMAGE_FIELD(name, type, member, docs) registerField(name, type, Offset(member, Image), docs)
#define STATE_FIELD(name, type, member, docs)                                                                \
   registerFieldElements(name, type, Offset(member, Image), Image::MaxStates, docs)

void ShapeBaseImageData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ShapeBaseImageData);
   IMAGE_FIELD("emap", TypeBool, emap, "Whether to enable environment mapping on this Image.\n");
   IMAGE_FIELD("shapeFile", TypeShapeFilename, shapeFile[0], "The DTS or DAE model to use for this Image.\n");
   IMAGE_FIELD("shapeFileFP", TypeShapeFilename, shapeFile[1],
               "The DTS or DAE model to use for this Image when in first person.\n");
   IMAGE_FIELD("imageAnimPrefix", TypeCaseString, imageAnimPrefix,
               "Passed along to the mounting shape to modify animation sequences played in third person.\n");
   IMAGE_FIELD("imageAnimPrefixFP", TypeCaseString, imageAnimPrefixFP,
               "Passed along to the mounting shape to modify animation sequences played in first person.\n");
   IMAGE_FIELD("animateAllShapes", TypeBool, animateAllShapes,
               "Indicates that all shapes should be animated in sync.\n");
   IMAGE_FIELD("animateOnServer", TypeBool, animateOnServer,
               "Indicates that the image should be animated on the server.\n");
   IMAGE_FIELD("scriptAnimTransitionTime", TypeF32, scriptAnimTransitionTime,
               "The amount of time to transition between the previous sequence and new sequence when the "
               "script prefix has changed.\n");
   IMAGE_FIELD("projectile", TypeProjectileData, projectile, "The projectile fired by this Image.\n");
   IMAGE_FIELD("cloakable", TypeBool, cloakable, "Whether this Image can be cloaked.\n");
   IMAGE_FIELD("mountPoint", TypeS32, mountPoint, "Mount node # to mount this Image to.\n");
   IMAGE_FIELD("offset", TypeMatrixPosition, mountOffset,
               "\"X Y Z\" translation offset from this Image's mountPoint node to attach to.\n");
   IMAGE_FIELD("rotation", TypeMatrixRotation, mountOffset,
               "\"X Y Z ANGLE\" rotation offset from this Image's mountPoint node to attach to.\n");
   IMAGE_FIELD("eyeOffset", TypeMatrixPosition, eyeOffset,
               "\"X Y Z\" translation offset from the ShapeBase model's eye node.\n");
   IMAGE_FIELD("eyeRotation", TypeMatrixRotation, eyeOffset,
               "\"X Y Z ANGLE\" rotation offset from the ShapeBase model's eye node.\n");
   IMAGE_FIELD("useEyeNode", TypeBool, useEyeNode,
               "Mount image using image's eyeMount node and place the camera at the image's eye node.\n");
   IMAGE_FIELD("correctMuzzleVector", TypeBool, correctMuzzleVector,
               "Flag to adjust the aiming vector to the eye's LOS point when in 1st person view.\n");
   IMAGE_FIELD("correctMuzzleVectorTP", TypeBool, correctMuzzleVectorTP,
               "Flag to adjust the aiming vector to the camera's LOS point when in 3rd person view.\n");
   IMAGE_FIELD("firstPerson", TypeBool, firstPerson, "Set to true to render the image in first person.\n");
   IMAGE_FIELD("mass", TypeF32, mass, "Mass of this Image.\n");
   IMAGE_FIELD("usesEnergy", TypeBool, usesEnergy,
               "Flag indicating whether this Image uses energy instead of ammo.\n");
   IMAGE_FIELD("minEnergy", TypeF32, minEnergy, "Minimum Image energy for it to be operable.\n");
   IMAGE_FIELD("accuFire", TypeBool, accuFire,
               "Flag to control whether the Image's aim is automatically "
               "converged with the crosshair.\n");
   IMAGE_FIELD("lightType", TypeShapeBaseImageLightType, lightType, "The type of light this Image emits.\n");
   IMAGE_FIELD("lightColor", TypeColorF, lightColor, "The color of light this Image emits.\n");
   IMAGE_FIELD("lightDuration", TypeS32, lightDuration,
               "Duration in SimTime of Pulsing and WeaponFire type lights.\n");
   IMAGE_FIELD("lightRadius", TypeF32, lightRadius, "Radius of the light this Image emits.\n");
   IMAGE_FIELD("lightBrightness", TypeF32, lightBrightness, "Brightness of the light this Image emits.\n");
   IMAGE_FIELD("shakeCamera", TypeBool, shakeCamera,
               "Flag indicating whether the camera should shake when "
               "this Image fires.\n");
   IMAGE_FIELD("camShakeFreq", TypePoint3F, camShakeFreq, "Frequency of the camera shaking effect.\n");
   IMAGE_FIELD("camShakeAmp", TypePoint3F, camShakeAmp, "Amplitude of the camera shaking effect.\n");
   IMAGE_FIELD("casing", TypeDebrisData, casing, "DebrisData datablock to use for ejected casings.\n");
   IMAGE_FIELD("shellExitDir", TypePoint3F, shellExitDir, "Vector direction to eject shell casings.\n");
   IMAGE_FIELD("shellExitVariance", TypeF32, shellExitVariance,
               "Variance (in degrees) from the shellExitDir vector to eject casings.\n");
   IMAGE_FIELD("shellVelocity", TypeF32, shellVelocity, "Speed at which to eject casings.\n");

   beginFieldArray("States", MaxStates);
   STATE_FIELD("stateName", TypeCaseString, stateName, "Name of this state.");
   STATE_FIELD("stateTransitionOnLoaded", TypeString, stateTransitionLoaded,
               "Name of the state to transition to when the loaded state of the Image changes to 'Loaded'.");
   STATE_FIELD("stateTransitionOnNotLoaded", TypeString, stateTransitionNotLoaded,
               "Name of the state to transition to when the loaded state of the Image changes to 'Empty'.");
   STATE_FIELD("stateTransitionOnAmmo", TypeString, stateTransitionAmmo,
               "Name of the state to transition to when the ammo state of the Image changes to true.");
   STATE_FIELD("stateTransitionOnNoAmmo", TypeString, stateTransitionNoAmmo,
               "Name of the state to transition to when the ammo state of the Image changes to false.");
   STATE_FIELD("stateTransitionOnTarget", TypeString, stateTransitionTarget,
               "Name of the state to transition to when the Image gains a target.");
   STATE_FIELD("stateTransitionOnNoTarget", TypeString, stateTransitionNoTarget,
               "Name of the state to transition to when the Image loses a target.");
   STATE_FIELD("stateTransitionOnWet", TypeString, stateTransitionWet,
               "Name of the state to transition to when the Image enters the water.");
   STATE_FIELD("stateTransitionOnNotWet", TypeString, stateTransitionNotWet,
               "Name of the state to transition to when the Image exits the water.");
   STATE_FIELD("stateTransitionOnMotion", TypeString, stateTransitionMotion,
               "Name of the state to transition to when the Player moves.");
   STATE_FIELD("stateTransitionOnNoMotion", TypeString, stateTransitionNoMotion,
               "Name of the state to transition to when the Player stops moving.");
   STATE_FIELD("stateTransitionOnTriggerUp", TypeString, stateTransitionTriggerUp,
               "Name of the state to transition to when the trigger state of the Image changes to false.");
   STATE_FIELD("stateTransitionOnTriggerDown", TypeString, stateTransitionTriggerDown,
               "Name of the state to transition to when the trigger state of the Image changes to true.");
   STATE_FIELD(
       "stateTransitionOnAltTriggerUp", TypeString, stateTransitionAltTriggerUp,
       "Name of the state to transition to when the alt trigger state of the Image changes to false.");
   STATE_FIELD("stateTransitionOnAltTriggerDown", TypeString, stateTransitionAltTriggerDown,
               "Name of the state to transition to when the alt trigger state of the Image changes to true.");
   STATE_FIELD("stateTransitionOnTimeout", TypeString, stateTransitionTimeout,
               "Name of the state to transition to when we have been in this state for stateTimeoutValue "
               "seconds.");
   static const char* const kGenericNames[MaxGenericTriggers][2] = {
       {"stateTransitionGeneric0Out", "stateTransitionGeneric0In"},
       {"stateTransitionGeneric1Out", "stateTransitionGeneric1In"},
       {"stateTransitionGeneric2Out", "stateTransitionGeneric2In"},
       {"stateTransitionGeneric3Out", "stateTransitionGeneric3In"},
   };
   for (S32 g = 0; g < MaxGenericTriggers; g++)
   {
      registerFieldElements(
          kGenericNames[g][1], TypeString,
          Offset(stateTransitionGeneric, Image) + U32(sizeof(StringTableEntry) * MaxStates * (g * 2 + 1)),
          MaxStates, "Name of the state to transition to when the generic trigger state changes to true.");
      registerFieldElements(
          kGenericNames[g][0], TypeString,
          Offset(stateTransitionGeneric, Image) + U32(sizeof(StringTableEntry) * MaxStates * (g * 2)),
          MaxStates, "Name of the state to transition to when the generic trigger state changes to false.");
   }
   STATE_FIELD("stateTimeoutValue", TypeF32, stateTimeoutValue,
               "Time in seconds to wait before transitioning to stateTransitionOnTimeout.");
   STATE_FIELD("stateWaitForTimeout", TypeBool, stateWaitForTimeout,
               "If false, this state ignores stateTimeoutValue and transitions immediately if other "
               "transition conditions are met.");
   STATE_FIELD("stateFire", TypeBool, stateFire,
               "The first state with this set to true is the state entered "
               "by the client when it receives the 'fire' event.");
   STATE_FIELD("stateAlternateFire", TypeBool, stateAlternateFire,
               "The first state with this set to true is the state entered by the client when it receives "
               "the 'altFire' event.");
   STATE_FIELD("stateReload", TypeBool, stateReload,
               "The first state with this set to true is the state "
               "entered by the client when it receives the 'reload' event.");
   STATE_FIELD("stateEjectShell", TypeBool, stateEjectShell,
               "If true, a shell casing will be ejected in this state.");
   STATE_FIELD("stateEnergyDrain", TypeF32, stateEnergyDrain,
               "Amount of energy to subtract from the Image in this state.");
   STATE_FIELD("stateAllowImageChange", TypeBool, stateAllowImageChange,
               "If false, other Images will temporarily be blocked from mounting while the state machine is "
               "executing the tasks in this state.");
   STATE_FIELD("stateDirection", TypeBool, stateDirection,
               "Direction of the animation to play in this state.");
   STATE_FIELD("stateLoadedFlag", TypeShapeBaseImageLoadedState, stateLoaded,
               "Set the loaded state of the Image.");
   STATE_FIELD("stateSpinThread", TypeShapeBaseImageSpinState, stateSpin,
               "Controls how fast the 'spin' animation sequence will be played in this state.");
   STATE_FIELD("stateRecoil", TypeShapeBaseImageRecoilState, stateRecoil,
               "Type of recoil sequence to play on the ShapeBase object on entry to this state.");
   STATE_FIELD("stateSequence", TypeString, stateSequence,
               "Name of the sequence to play on entry to this state.");
   STATE_FIELD("stateSequenceRandomFlash", TypeBool, stateSequenceRandomFlash,
               "If true, the muzzle flash sequence will be played while in this state.");
   STATE_FIELD(
       "stateScaleAnimation", TypeBool, stateScaleAnimation,
       "If true, the timeScale of the stateSequence animation will be adjusted such that the sequence "
       "plays for stateTimeoutValue seconds.");
   STATE_FIELD(
       "stateScaleAnimationFP", TypeBool, stateScaleAnimationFP,
       "If true, the timeScale of the first person stateSequence animation will be adjusted such that "
       "the sequence plays for stateTimeoutValue seconds.");
   STATE_FIELD("stateSequenceTransitionIn", TypeBool, stateSequenceTransitionIn,
               "Do we transition to the state's sequence when we enter the state?");
   STATE_FIELD("stateSequenceTransitionOut", TypeBool, stateSequenceTransitionOut,
               "Do we transition to the new state's sequence when we leave the state?");
   STATE_FIELD("stateSequenceNeverTransition", TypeBool, stateSequenceNeverTransition,
               "Never allow a transition to this sequence.");
   STATE_FIELD("stateSequenceTransitionTime", TypeF32, stateSequenceTransitionTime,
               "The time to transition in or out of a sequence.");
   STATE_FIELD("stateShapeSequence", TypeString, stateShapeSequence,
               "Name of the sequence that is played on the mounting shape.");
   STATE_FIELD("stateScaleShapeSequence", TypeBool, stateScaleShapeSequence,
               "Indicates if the sequence to be played on the mounting shape should be scaled to the length "
               "of the state.");
   STATE_FIELD("stateSound", TypeSFXTrackName, stateSound, "Sound to play on entry to this state.");
   STATE_FIELD("stateScript", TypeCaseString, stateScript, "Method to execute on entering this state.");
   STATE_FIELD("stateEmitter", TypeParticleEmitterData, stateEmitter,
               "Emitter to generate particles in this state (from muzzle point or specified node).");
   STATE_FIELD("stateEmitterTime", TypeF32, stateEmitterTime,
               "How long (in seconds) to emit particles on "
               "entry to this state.");
   STATE_FIELD("stateEmitterNode", TypeString, stateEmitterNode, "Name of the node to emit particles from.");
   STATE_FIELD("stateIgnoreLoadedForReady", TypeBool, stateIgnoreLoadedForReady,
               "If set to true, and both ready and loaded transitions are true, the ready transition will be "
               "taken instead of the loaded transition.");
   endFieldArray("States");

   IMAGE_FIELD("computeCRC", TypeBool, computeCRC,
               "If true, verify that the CRC of the client's Image matches the server's CRC for the Image "
               "when loaded by the client.\n");
   IMAGE_FIELD("maxConcurrentSounds", TypeS32, maxConcurrentSounds,
               "Maximum number of sounds this Image can play at a time.\n");
   IMAGE_FIELD("useRemainderDT", TypeBool, useRemainderDT,
               "If true, allow multiple timeout transitions to occur within a single tick.\n");
   Parent::initPersistFields();
}

#undef IMAGE_FIELD
#undef STATE_FIELD
