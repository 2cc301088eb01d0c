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
#include "console/watchedSlot.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/projectile.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeImageData.h"
#include "math/mathTypes.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"

#include <cstdio>

// Makes ShapeBaseImageData usable from script and from host code. At static initialisation four
// name tables become enumerated console types, whose ids initPersistFields then uses to register
// the fields that hold such values. initPersistFields ties script field names to members by their
// offsets: first the image's own settings, then the per-state arrays, and at the end the parent's
// fields. At run time the two invokeScript methods pass a mount or unmount to raiseImageCallback,
// which calls the host function if one is installed and otherwise the datablock's script method.
IMPLEMENT_CO_DATABLOCK_V1(ShapeBaseImageData);
SIM_REF_TYPE(ShapeBaseImageData);
DefineSimCreateExport(ShapeBaseImageData);
ConsoleDocClass(
    ShapeBaseImageData,
    "The datablock of a mounted image (a weapon or a tool on one of a shape's four image slots): its shapes, "
    "where it mounts, its light, its shell casing and a state machine of up to 31 states.");

OBJECT_POINTER_CONSOLE_TYPE(ShapeBaseImageData)

namespace
{
typedef ShapeBaseImageData Image;
typedef ShapeBaseImageData::StateData State;

const EngineEnumTable::Value kLightTypeValues[] = {
    {Image::NoLight, "NoLight", "No light."},
    {Image::ConstantLight, "ConstantLight", "A light that shines steadily."},
    {Image::SpotLight, "SpotLight", "A spot light."},
    {Image::PulsingLight, "PulsingLight", "A light that pulses between dim and full, lightDuration ms each way."},
    {Image::WeaponFireLight, "WeaponFireLight",
     "A light that flashes when the image fires and fades over lightDuration ms."},
};
const EngineEnumTable::Value kLoadedValues[] = {
    {State::IgnoreLoaded, "Ignore", "Leaves the loaded input as it is."},
    {State::Loaded, "Loaded", "Sets the loaded input."},
    {State::Empty, "Empty", "Clears the loaded input."},
};
// The texts are shorter than the enumerators: a script writes Stop or Ignore for StopSpin and
// IgnoreSpin. Ignore also appears in the loaded table; the two do not clash, since each table goes
// into a type of its own.
const EngineEnumTable::Value kSpinValues[] = {
    {State::IgnoreSpin, "Ignore", "Leaves the spin sequence as it is."},
    {State::StopSpin, "Stop", "Stops the spin sequence where it stands."},
    {State::SpinUp, "SpinUp", "Speeds the spin sequence up to full speed over the state's time."},
    {State::SpinDown, "SpinDown", "Slows the spin sequence down to a stop over the state's time."},
    {State::FullSpeed, "FullSpeed", "Plays the spin sequence at full speed."},
};
const EngineEnumTable::Value kRecoilValues[] = {
    {State::NoRecoil, "NoRecoil", "Plays no recoil."},
    {State::LightRecoil, "LightRecoil", "Plays the shape's light recoil sequence."},
    {State::MediumRecoil, "MediumRecoil", "Plays the shape's medium recoil sequence."},
    {State::HeavyRecoil, "HeavyRecoil", "Plays the shape's heavy recoil sequence."},
};
// The first number is the row count, written by hand. It has to change with the rows: if a sixth
// light type were added and the 5 stayed, the last row would lie outside the table, and a number
// larger than the array would have readers run past its end.
const EngineEnumTable kLightTypeTable = {5, kLightTypeValues};
const EngineEnumTable kLoadedTable = {3, kLoadedValues};
const EngineEnumTable kSpinTable = {5, kSpinValues};
const EngineEnumTable kRecoilTable = {4, kRecoilValues};

// Builds the type description that an EnumConsoleType is made with. It runs during static
// initialisation, called from the four definitions further down, so the tables it points at stand
// above those definitions. The table is held by pointer and has to live as long as the
// description, which this code allocates and does not delete.
const EngineTypeInfo* enumType(const char* name, const char* docs, const EngineEnumTable* table)
{
   // sizeof(S32) states the width of a value. It agrees with the EnumConsoleType<S32> objects
   // below, so the members behind these fields must be stored in 32 bits; with a narrower member,
   // its neighbour would be read or overwritten too.
   return new EngineZeroedTypeInfo(name, engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32), docs,
                                   EngineTypeInstantiable, nullptr, table);
}

typedef void (*ImageMountHost)(SimObject* data, SimObject* object, S32 slot, F32 dt);

// Shared path of the mount and unmount callbacks. The host function wins over script: when one is
// set, the script method is not run, and the datablock's registration is not tested either. The
// name must match the method scripts define, since it is passed on as text.
void raiseImageCallback(ImageMountHost host, ShapeBaseImageData* data, ShapeBase* object, S32 slot, F32 dt,
                        const char* name)
{
   if (host)
   {
      host(data, object, slot, dt);
      return;
   }
   // The script call needs a datablock that is properly added; for one that is not, the event is
   // dropped without a message.
   if (!data->isProperlyAdded())
      return;
   // Script arguments travel as text. A 32-bit slot number needs at most 11 characters and the end
   // mark, which fits in 16. %g keeps six significant digits, so slot 2 and a dt of 0.032 become
   // "2" and "0.032", while 0.0333333351 is shortened to "0.0333333".
   char slotText[16], dtText[32];
   std::snprintf(slotText, sizeof(slotText), "%d", slot);
   std::snprintf(dtText, sizeof(dtText), "%g", dt);
   // The mounting shape is passed as its id text, so the method receives the shape's id, the slot
   // and dt, in that order. The buffers are local and hold good only for the length of this call.
   Con::executeMethod3(data, name, object->getIdString(), slotText, dtText);
}
} // namespace

// The ids start at -1 and are passed by address to the four objects below, the one way they get
// another number in this code. initPersistFields uses them as field types, so it has to run after
// they have been filled in.
S32 TypeShapeBaseImageLightType = -1;
S32 TypeShapeBaseImageLoadedState = -1;
S32 TypeShapeBaseImageSpinState = -1;
S32 TypeShapeBaseImageRecoilState = -1;
static EnumConsoleType<S32> sLightType(&TypeShapeBaseImageLightType, "TypeShapeBaseImageLightType",
                                       enumType("ShapeBaseImageLightType",
                                                "The kind of light a mounted image gives.",
                                                &kLightTypeTable));
static EnumConsoleType<S32> sLoadedState(&TypeShapeBaseImageLoadedState, "TypeShapeBaseImageLoadedState",
                                         enumType("ShapeBaseImageLoadedState",
                                                  "What a state does to the image's loaded input.",
                                                  &kLoadedTable));
static EnumConsoleType<S32> sSpinState(&TypeShapeBaseImageSpinState, "TypeShapeBaseImageSpinState",
                                       enumType("ShapeBaseImageSpinState",
                                                "What a state does to the image's spin sequence.",
                                                &kSpinTable));
static EnumConsoleType<S32> sRecoilState(&TypeShapeBaseImageRecoilState, "TypeShapeBaseImageRecoilState",
                                         enumType("ShapeBaseImageRecoilState",
                                                  "The recoil a state plays on the mounting shape.",
                                                  &kRecoilTable));

// Prototypes keep their spacing: they are part of the documented callbacks.
// clang-format off
DefineSimCallbackSlot(ShapeBaseImageData, onMount, ImageMountHost, ( ShapeBase* obj, S32 slot, F32 dt ), "");
// The slots these macros define are read below as cbShapeBaseImageData_onMount and
// cbShapeBaseImageData_onUnmount. Both use ImageMountHost, so a change of the prototype must be
// made in that type, in both lines and in raiseImageCallback.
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

// The member may also be an array element: shapeFile[1] registers the second entry of that array
// as a field of its own.
#define IMAGE_FIELD(name, type, member, docs) registerField(name, type, Offset(member, Image), docs)
// Registers one field name for a whole member array, with the offset of entry 0. Script index n
// reaches entry n, so stateName[3], stateTimeoutValue[3] and stateFire[3] together describe state
// 3. The member has to be an array of MaxStates entries of the given type, or high indexes would
// reach into other members.
#define STATE_FIELD(name, type, member, docs)                                                                \
   registerFieldElements(name, type, Offset(member, Image), Image::MaxStates, docs)

// Maps names to storage only; no value is checked or resolved here. The type given with a field
// must suit the member's C++ type, because access goes through a bare offset and the compiler
// cannot check the pair.
void ShapeBaseImageData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ShapeBaseImageData);
   IMAGE_FIELD("emap", TypeBool, emap, "Environment mapping flag; stored only.\n");
   IMAGE_FIELD("shapeFile", TypeShapeFilename, shapeFile[0], "The image's shape file. Required.\n");
   IMAGE_FIELD("shapeFileFP", TypeShapeFilename, shapeFile[1],
               "The shape used in first person; loaded only with an eye offset or useEyeNode.\n");
   IMAGE_FIELD("imageAnimPrefix", TypeCaseString, imageAnimPrefix,
               "Prefix the mounting shape puts before its animation names while this image is mounted, in "
               "third person.\n");
   IMAGE_FIELD("imageAnimPrefixFP", TypeCaseString, imageAnimPrefixFP, "The same prefix in first person.\n");
   IMAGE_FIELD("animateAllShapes", TypeBool, animateAllShapes,
               "Animates the third- and first-person shapes together.\n");
   IMAGE_FIELD("animateOnServer", TypeBool, animateOnServer,
               "Also runs the image's animation threads on the server.\n");
   IMAGE_FIELD("scriptAnimTransitionTime", TypeF32, scriptAnimTransitionTime,
               "Seconds the mounting shape blends over when the script animation prefix changes.\n");
   // Writes go through WatchedSlot's setter instead of the plain field write, since the member
   // refers to another datablock; reads use the default getter. The template argument has to name
   // the same class as the field type, here ProjectileData with TypeProjectileData. The fields
   // casing, stateSound and stateEmitter follow the same pattern.
   registerFieldWithAccessors("projectile", TypeProjectileData, Offset(projectile, Image),
                              &WatchedSlot::setField<ProjectileData>, &defaultFieldGetFn,
                              "The projectile datablock scripts fire from this image.\n");
   IMAGE_FIELD("cloakable", TypeBool, cloakable, "Sent to clients; stored only.\n");
   IMAGE_FIELD("mountPoint", TypeS32, mountPoint,
               "Number of the mounting shape's mount node the image goes on.\n");
   // The fields offset and rotation are two views of one matrix, mountOffset: the position type
   // handles its translation and the rotation type its axes. Neither has a member of its own, so
   // code that replaces the whole matrix changes both fields.
   IMAGE_FIELD("offset", TypeMatrixPosition, mountOffset,
               "\"x y z\" position of the image relative to its mount node.\n");
   IMAGE_FIELD("rotation", TypeMatrixRotation, mountOffset,
               "\"x y z angle\" rotation of the image relative to its mount node.\n");
   IMAGE_FIELD("eyeOffset", TypeMatrixPosition, eyeOffset,
               "\"x y z\" position of the image relative to the eye, in first person.\n");
   IMAGE_FIELD("eyeRotation", TypeMatrixRotation, eyeOffset,
               "\"x y z angle\" rotation of the image relative to the eye, in first person.\n");
   IMAGE_FIELD("useEyeNode", TypeBool, useEyeNode,
               "In first person, mounts the image by its \"eyeMount\" node to the eye and views from its "
               "\"eye\" node.\n");
   IMAGE_FIELD("correctMuzzleVector", TypeBool, correctMuzzleVector,
               "In first person, turns the muzzle vector towards the point the eye looks at.\n");
   IMAGE_FIELD("correctMuzzleVectorTP", TypeBool, correctMuzzleVectorTP,
               "In third person, turns the muzzle vector towards the point the camera looks at.\n");
   IMAGE_FIELD("firstPerson", TypeBool, firstPerson, "Sent to clients; stored only.\n");
   IMAGE_FIELD("mass", TypeF32, mass, "Mass added to the mounting shape's.\n");
   IMAGE_FIELD("usesEnergy", TypeBool, usesEnergy,
               "The ammo input follows the mounting shape's energy instead of setImageAmmo.\n");
   IMAGE_FIELD("minEnergy", TypeF32, minEnergy, "Energy above which an image that uses energy has ammo.\n");
   IMAGE_FIELD("accuFire", TypeBool, accuFire, "Stored only.\n");
   IMAGE_FIELD("lightType", TypeShapeBaseImageLightType, lightType, "The kind of light the image gives.\n");
   IMAGE_FIELD("lightColor", TypeColorF, lightColor, "Colour of the image's light.\n");
   // One value with two readings: with 500, a pulsing light takes 500 ms to brighten and 500 ms to
   // dim, a full cycle of 1000 ms, while a weapon fire light fades once over 500 ms.
   IMAGE_FIELD("lightDuration", TypeS32, lightDuration,
               "Milliseconds: half a pulse of PulsingLight, the fade of WeaponFireLight.\n");
   IMAGE_FIELD("lightRadius", TypeF32, lightRadius, "Range of the image's light.\n");
   IMAGE_FIELD("lightBrightness", TypeF32, lightBrightness, "Peak brightness of a WeaponFireLight.\n");
   IMAGE_FIELD("shakeCamera", TypeBool, shakeCamera, "Shakes the camera when the image fires.\n");
   IMAGE_FIELD("camShakeFreq", TypePoint3F, camShakeFreq, "Frequency of the camera shake on each axis.\n");
   IMAGE_FIELD("camShakeAmp", TypePoint3F, camShakeAmp, "Amplitude of the camera shake on each axis.\n");
   registerFieldWithAccessors("casing", TypeDebrisData, Offset(casing, Image),
                              &WatchedSlot::setField<DebrisData>, &defaultFieldGetFn,
                              "Debris datablock of the ejected shell casing.\n");
   IMAGE_FIELD("shellExitDir", TypePoint3F, shellExitDir,
               "Direction, in image space, the shell casings leave in.\n");
   IMAGE_FIELD("shellExitVariance", TypeF32, shellExitVariance,
               "Spread of the shell direction, in degrees.\n");
   IMAGE_FIELD("shellVelocity", TypeF32, shellVelocity, "Speed of the ejected shell casings.\n");

   // The fields up to endFieldArray are grouped as one array of MaxStates entries. The name passed
   // here and there has to be the same, and a new per-state field belongs between the two calls.
   beginFieldArray("States", MaxStates);
   STATE_FIELD("stateName", TypeCaseString, stateName,
               "Name of the state; transitions name their target by it.");
   // Transition targets are kept as the text of a state's name, not as an index, so a state may
   // name one whose stateName is filled in later. The inputs come in pairs, one field for true and
   // one for false, and each field has its own member array.
   STATE_FIELD("stateTransitionOnLoaded", TypeString, stateTransitionLoaded,
               "State to go to when the loaded input is true.");
   STATE_FIELD("stateTransitionOnNotLoaded", TypeString, stateTransitionNotLoaded,
               "State to go to when the loaded input is false.");
   STATE_FIELD("stateTransitionOnAmmo", TypeString, stateTransitionAmmo,
               "State to go to when the ammo input is true.");
   STATE_FIELD("stateTransitionOnNoAmmo", TypeString, stateTransitionNoAmmo,
               "State to go to when the ammo input is false.");
   STATE_FIELD("stateTransitionOnTarget", TypeString, stateTransitionTarget,
               "State to go to when the target input is true.");
   STATE_FIELD("stateTransitionOnNoTarget", TypeString, stateTransitionNoTarget,
               "State to go to when the target input is false.");
   STATE_FIELD("stateTransitionOnWet", TypeString, stateTransitionWet,
               "State to go to when the image is in water.");
   STATE_FIELD("stateTransitionOnNotWet", TypeString, stateTransitionNotWet,
               "State to go to when the image is out of water.");
   STATE_FIELD("stateTransitionOnMotion", TypeString, stateTransitionMotion,
               "State to go to while the mounting shape moves.");
   STATE_FIELD("stateTransitionOnNoMotion", TypeString, stateTransitionNoMotion,
               "State to go to while the mounting shape stands still.");
   STATE_FIELD("stateTransitionOnTriggerUp", TypeString, stateTransitionTriggerUp,
               "State to go to when the trigger is released.");
   STATE_FIELD("stateTransitionOnTriggerDown", TypeString, stateTransitionTriggerDown,
               "State to go to when the trigger is pressed.");
   STATE_FIELD("stateTransitionOnAltTriggerUp", TypeString, stateTransitionAltTriggerUp,
               "State to go to when the alternate trigger is released.");
   STATE_FIELD("stateTransitionOnAltTriggerDown", TypeString, stateTransitionAltTriggerDown,
               "State to go to when the alternate trigger is pressed.");
   STATE_FIELD("stateTransitionOnTimeout", TypeString, stateTransitionTimeout,
               "State to go to when stateTimeoutValue seconds have passed in this one.");
   // Column 0 names the field for a cleared trigger and column 1 the one for a set trigger, the
   // same order as the rows of stateTransitionGeneric. The array is sized by MaxGenericTriggers:
   // raising that constant without adding names would leave null names for the loop to register.
   static const char* const kGenericNames[MaxGenericTriggers][2] = {
       {"stateTransitionGeneric0Out", "stateTransitionGeneric0In"},
       {"stateTransitionGeneric1Out", "stateTransitionGeneric1In"},
       {"stateTransitionGeneric2Out", "stateTransitionGeneric2In"},
       {"stateTransitionGeneric3Out", "stateTransitionGeneric3In"},
   };
   for (S32 g = 0; g < MaxGenericTriggers; g++)
   {
      // Byte offset of the row for the set trigger. For g = 1 it is row 3: with 31 states and
      // 8-byte pointers, 8 * 31 * 3 = 744 bytes past the start of the member.
      registerFieldElements(kGenericNames[g][1], TypeString,
                            Offset(stateTransitionGeneric, Image) +
                                U32(sizeof(StringTableEntry) * MaxStates * (g * 2 + 1)),
                            MaxStates, "State to go to when this generic trigger is set.");
      // The row for the cleared trigger lies just before it: row 2 for g = 1, which is 496 bytes
      // in with the same sizes.
      registerFieldElements(kGenericNames[g][0], TypeString,
                            Offset(stateTransitionGeneric, Image) +
                                U32(sizeof(StringTableEntry) * MaxStates * (g * 2)),
                            MaxStates, "State to go to when this generic trigger is cleared.");
   }
   STATE_FIELD("stateTimeoutValue", TypeF32, stateTimeoutValue,
               "Seconds the state lasts before its timeout transition.");
   STATE_FIELD(
       "stateWaitForTimeout", TypeBool, stateWaitForTimeout,
       "Holds the other transitions until the timeout has run out; when false they are taken at once.");
   // Several states can carry the mark and the first one counts: with it set on states 2 and 5,
   // firing goes to state 2.
   STATE_FIELD("stateFire", TypeBool, stateFire,
               "Marks a fire state; the first one is where the image goes when it fires.");
   STATE_FIELD("stateAlternateFire", TypeBool, stateAlternateFire,
               "Marks an alternate fire state; the first one is used for alternate fire.");
   STATE_FIELD("stateReload", TypeBool, stateReload,
               "Marks a reload state; the first one is used for reloading.");
   STATE_FIELD("stateEjectShell", TypeBool, stateEjectShell, "Ejects a shell casing on entry (clients).");
   STATE_FIELD("stateEnergyDrain", TypeF32, stateEnergyDrain,
               "Energy drained from the mounting shape each second in this state.");
   STATE_FIELD("stateAllowImageChange", TypeBool, stateAllowImageChange,
               "A pending image may replace this one while it is in this state.");
   STATE_FIELD("stateDirection", TypeBool, stateDirection,
               "Plays the state's sequence forwards (true) or backwards (false).");
   STATE_FIELD("stateLoadedFlag", TypeShapeBaseImageLoadedState, stateLoaded,
               "What entry sets the loaded input to.");
   STATE_FIELD("stateSpinThread", TypeShapeBaseImageSpinState, stateSpin,
               "What the state does to the spin sequence.");
   STATE_FIELD("stateRecoil", TypeShapeBaseImageRecoilState, stateRecoil,
               "Recoil played on the mounting shape on entry.");
   STATE_FIELD("stateSequence", TypeString, stateSequence, "Image sequence played on entry.");
   STATE_FIELD("stateSequenceRandomFlash", TypeBool, stateSequenceRandomFlash,
               "Also plays the flash sequence, stateSequence followed by \"_vis\".");
   STATE_FIELD("stateScaleAnimation", TypeBool, stateScaleAnimation,
               "Scales the state's sequence to last stateTimeoutValue seconds.");
   STATE_FIELD("stateScaleAnimationFP", TypeBool, stateScaleAnimationFP,
               "The same for the first-person shape.");
   STATE_FIELD("stateSequenceTransitionIn", TypeBool, stateSequenceTransitionIn,
               "Blends into this state's sequence on entry.");
   STATE_FIELD("stateSequenceTransitionOut", TypeBool, stateSequenceTransitionOut,
               "Blends out of this state's sequence when the next state starts its own.");
   STATE_FIELD("stateSequenceNeverTransition", TypeBool, stateSequenceNeverTransition,
               "Never blends into this state's sequence.");
   STATE_FIELD("stateSequenceTransitionTime", TypeF32, stateSequenceTransitionTime,
               "Seconds a sequence blend takes.");
   STATE_FIELD("stateShapeSequence", TypeString, stateShapeSequence,
               "Sequence played on the mounting shape on entry.");
   STATE_FIELD("stateScaleShapeSequence", TypeBool, stateScaleShapeSequence,
               "Scales stateShapeSequence to the length of the state.");
   registerFieldElementsWithAccessors("stateSound", TypeSFXTrackName, Offset(stateSound, Image),
                                      &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn, Image::MaxStates,
                                      "Sound played on entry (clients).");
   STATE_FIELD("stateScript", TypeCaseString, stateScript,
               "Script method called on the datablock on entry (server).");
   registerFieldElementsWithAccessors(
       "stateEmitter", TypeParticleEmitterData, Offset(stateEmitter, Image),
       &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn, Image::MaxStates,
       "Particle emitter started on entry (clients), at stateEmitterNode or the muzzle.");
   STATE_FIELD("stateEmitterTime", TypeF32, stateEmitterTime, "Seconds stateEmitter emits.");
   STATE_FIELD("stateEmitterNode", TypeString, stateEmitterNode,
               "Image node the emitter follows; the muzzle point when empty or absent.");
   STATE_FIELD("stateIgnoreLoadedForReady", TypeBool, stateIgnoreLoadedForReady,
               "Kept and sent to clients; the state machine does not read it.");
   endFieldArray("States");

   IMAGE_FIELD("computeCRC", TypeBool, computeCRC,
               "Clients check that their shape files' CRCs match the server's.\n");
   IMAGE_FIELD("maxConcurrentSounds", TypeS32, maxConcurrentSounds,
               "Most state sounds one slot plays at once; 0 or less is no limit.\n");
   IMAGE_FIELD("useRemainderDT", TypeBool, useRemainderDT,
               "Lets one time step run through several states whose time ran out.\n");
   // The parent's fields are registered last, after the array is closed, so none of them ends up
   // among the States.
   Parent::initPersistFields();
}

#undef IMAGE_FIELD
#undef STATE_FIELD
