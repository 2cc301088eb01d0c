// The script face of ShapeBase: class and console types, fields, console variables, and the
// methods with their engine-API exports.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/stringStack.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "math/mAngAxis.h"
#include "math/mTransform.h"
#include "math/mathTypes.h"
#include "scene/sceneContainer.h"
#include "sfx/sfxTrack.h"
#include "ts/tsShapeInstance.h"

#include <cstdio>

// Lets script read and drive a ShapeBase. The DefineSimMethod bodies do little themselves: they
// check slot ranges, null pointers or the server side, convert units and forms, then read a field
// or call the ShapeBase method that does the work. Where a body touches a field directly, no such
// method runs, so nothing beyond the line shown happens. Several queries report failure by value
// (false, 0, the identity transform or no text) rather than by an error, and script has to test
// for it. The skin field, setSkinName and getSkinName work on the same skin tag.
IMPLEMENT_CO_NETOBJECT_V1(ShapeBase);
SIM_REF_TYPE(ShapeBase);
DefineSimCreateExport(ShapeBase);
ConsoleDocClass(ShapeBase, "The base of the game's shapes: a shape file with damage and energy, four "
                           "animation threads, four sound slots, cloaking and fading.");

OBJECT_POINTER_CONSOLE_TYPE(ShapeBase)

namespace
{
// Write accessor of the skin field. It hands the value to setSkinName, so assigning the field has
// the same effect as calling the script method of that name.
bool setSkinField(void* object, void*, const char*, const char* value)
{
   // The pointer arrives as void, so it is taken as a ConsoleObject first and only then cast down.
   // A cast straight to ShapeBase would skip any pointer adjustment between the two classes.
   static_cast<ShapeBase*>(static_cast<ConsoleObject*>(object))->setSkinName(value);
   return false;
}

// Reads skinNameTag, the tag getSkinName also reads, so the field and the method give the same
// answer.
const char* getSkinField(void* object, void*, const char*)
{
   const char* text = static_cast<ShapeBase*>(static_cast<ConsoleObject*>(object))->skinNameTag.text();
   // A tag without text gives a null pointer; a string literal takes its place so that no null
   // reaches script.
   return text ? text : "";
}
} // namespace

void ShapeBase::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ShapeBase);
   // The offset names appliedSkinBase, but the accessors do not use it: reads come from
   // skinNameTag and writes go through setSkinName. Replacing them with a plain field would let
   // script change the member without the skin being applied.
   registerFieldWithAccessors(
       "skin", TypeRealString, Offset(appliedSkinBase, ShapeBase), setSkinField, getSkinField,
       "The skin tag, sent to clients. Reading gives the tag's text; writing calls setSkinName.");
   registerField("isAiControlled", TypeBool, Offset(isAiControlled, ShapeBase),
                 "Set when an AI, not a player, controls the object.");
   Parent::initPersistFields();
}

// The variables are bound by address to static members, so one write from script changes the value
// for all shapes at once. Nothing here limits what script may store.
void ShapeBase::consoleInit()
{
   // With a value of 0.02, a flash level of 1 takes 50 ticks to reach 0.
   Con::bindTypedVariable("SB::DFDec", TypeF32, &sDamageFlashDec,
                          "Amount the damage flash level falls each tick.");
   Con::bindTypedVariable("SB::WODec", TypeF32, &sWhiteOutDec, "Amount the white-out level falls each tick.");
   Con::bindTypedVariable("SB::FullCorrectionDistance", TypeF32, &sFullCorrectionDistance,
                          "Distance at which a weapon's muzzle vector is fully corrected towards the point "
                          "the player looks at.");
   // A duration in spite of its name: a larger number makes cloaking slower. With 0.5, a full
   // cloak takes half a second.
   Con::bindTypedVariable("SB::CloakSpeed", TypeF32, &sCloakSpeed,
                          "Seconds a shape takes to cloak or uncloak.");
   Con::bindTypedVariable("$ShapeBase::renderDebug", TypeBool, &sRenderDebug,
                          "Draws the shapes' boxes and their mounted images' bounds as wire frames.");
}

// --- damage, repair and energy -------------------------------------------------------------------

// Method declarations keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineSimMethod(
    ShapeBase, applyDamage, void, ( F32 amount ), , 3, 3,
    "Adds @a amount to the damage level, through setDamageLevel. An amount of 0 or less does nothing.")
{
   object->applyDamage(amount);
}

DefineSimMethod(ShapeBase, applyRepair, void, ( F32 amount ), , 3, 3,
                "Adds @a amount to the repair reserve, which holds no more than the damage level; each tick "
                "repairs part of it at the datablock's repairRate. An amount of 0 or less does nothing.")
{
   // Only fills the reserve; the damage level falls later, tick by tick. With 30 damage and 20
   // already in reserve, a further 25 leaves the reserve at 30, not 45.
   object->applyRepair(amount);
}

DefineSimMethod(ShapeBase, getDamageLevel, F32, (), , 0, 0, "Returns the damage level.")
{
   return object->damageLevel;
}

DefineSimMethod(ShapeBase, setDamageLevel, void, ( F32 level ), , 3, 3,
                "Sets the damage level, clamped to 0 - maxDamage; raises the datablock's onDamage when it "
                "changes. Does nothing when the datablock is invincible.")
{
   object->setDamageLevel(level);
}

// A fraction, not a number out of 100: a damage level of 30 with a maxDamage of 120 gives 0.25.
DefineSimMethod(ShapeBase, getDamagePercent, F32, (), , 0, 0,
                "Returns the damage level divided by the datablock's maxDamage (0 without a datablock or "
                "when maxDamage is 0).")
{
   return object->getDamagePercent();
}

// The names returned are the ones setDamageState accepts, so a state read here can be handed back
// to it later.
DefineSimMethod(ShapeBase, getDamageState, const char*, (), , 0, 0,
                "Returns \"Enabled\", \"Disabled\" or \"Destroyed\".")
{
   return ShapeBase::damageStateName(object->damageState);
}

DefineSimMethod(ShapeBase, setDamageState, bool, ( const char* state ), , 3, 3,
                "Moves the object to the damage state named @a state (\"Enabled\", \"Disabled\" or "
                "\"Destroyed\", in any case).\n@return false, with nothing changed, for any other name.")
{
   return object->setDamageState(state);
}

DefineSimMethod(ShapeBase, isEnabled, bool, (), , 0, 0, "Returns true while the damage state is Enabled.")
{
   return object->damageState == ShapeBase::Enabled;
}

// The exact opposite of isEnabled, so a destroyed object counts as disabled too. Script that wants
// the Disabled state alone must also check that isDestroyed is false.
DefineSimMethod(ShapeBase, isDisabled, bool, (), , 0, 0,
                "Returns true while the damage state is Disabled or Destroyed.")
{
   return object->damageState != ShapeBase::Enabled;
}

DefineSimMethod(ShapeBase, isDestroyed, bool, (), , 0, 0, "Returns true while the damage state is Destroyed.")
{
   return object->damageState == ShapeBase::Destroyed;
}

DefineSimMethod(
    ShapeBase, setDamageVector, void, ( Point3F vec ), , 3, 3,
    "Stores @a vec, normalised, as the direction the explosion points; a zero vector points it up.")
{
   object->setDamageVector(vec);
}

DefineSimMethod(ShapeBase, getEnergyLevel, F32, (), , 0, 0,
                "Returns the energy level, the mount's when the datablock inherits energy from it.")
{
   // Asked of the object rather than read from a field, because the level may belong to the mount.
   // The recharge rate methods below use this object's own field instead.
   return object->getEnergyLevel();
}

DefineSimMethod(ShapeBase, setEnergyLevel, void, ( F32 level ), , 3, 3,
                "Sets the energy level, clamped to 0 - maxEnergy; the mount's when the datablock inherits "
                "energy from it. Ignored unless the object is Enabled.")
{
   object->assignEnergyLevel(level);
}

DefineSimMethod(ShapeBase, getEnergyPercent, F32, (), , 0, 0,
                "Returns the energy level divided by maxEnergy (0 when maxEnergy is 0 or less).")
{
   return object->getEnergyPercent();
}

DefineSimMethod(ShapeBase, getRechargeRate, F32, (), , 0, 0, "Returns the energy added each tick.")
{
   return object->energyRechargePerTick;
}

DefineSimMethod(ShapeBase, setRechargeRate, void, ( F32 rate ), , 3, 3, "Sets the energy added each tick.")
{
   // Stored as given, negative values included, whereas setRepairRate turns a negative rate into
   // 0.
   object->energyRechargePerTick = rate;
}

DefineSimMethod(ShapeBase, getRepairRate, F32, (), , 0, 0, "Returns the damage repaired each tick.")
{
   return object->repairPerTick;
}

DefineSimMethod(ShapeBase, setRepairRate, void, ( F32 rate ), , 3, 3,
                "Sets the damage repaired each tick; a negative rate counts as 0.")
{
   // A rate of -0.5 becomes 0 and 0.5 stays as it is, so a rate set here cannot turn repair into
   // damage.
   object->repairPerTick = rate < 0.0f ? 0.0f : rate;
}

// The time is in seconds here, while startFade takes milliseconds.
DefineSimMethod(ShapeBase, setInvincibleMode, void, ( F32 time, F32 speed ), , 4, 4,
                "Starts the invincible effect for @a time seconds, pulsing at @a speed; a server object "
                "sends it to the clients.")
{
   object->startInvincibleEffect(time, speed);
}

// --- camera, view and control --------------------------------------------------------------------

DefineSimMethod(ShapeBase, getCameraFov, F32, (), , 0, 0,
                "Returns the camera's vertical field of view in degrees (0 on a client object).")
{
   // A client object answers 0 without its camera being asked, so script must read 0 as "no
   // answer" and not as an angle.
   return object->isServerObject() ? object->cameraFovValue() : 0.0f;
}

DefineSimMethod(ShapeBase, setCameraFov, void, ( F32 fov ), , 3, 3,
                "Sets the camera's vertical field of view in degrees, clamped to the datablock's "
                "cameraMinFov - cameraMaxFov. Server objects only.")
{
   // On a client object the call is dropped silently: no change and no error message.
   if (object->isServerObject())
      object->assignCameraFov(fov);
}

DefineSimMethod(ShapeBase, getDefaultCameraFov, F32, (), , 0, 0,
                "Returns the datablock's cameraDefaultFov (0 on a client object).")
{
   return object->isServerObject() ? object->defaultCameraFovValue() : 0.0f;
}

DefineSimMethod(ShapeBase, getDamageFlash, F32, (), , 0, 0, "Returns the damage flash level.")
{
   // Unlike setDamageFlash this has no server check, so the level can be read on a client object
   // as well.
   return object->damageFlashLevel();
}

DefineSimMethod(ShapeBase, setDamageFlash, void, ( F32 level ), , 3, 3,
                "Sets the damage flash level, clamped to 0 - 1. Server objects only.")
{
   if (object->isServerObject())
      object->assignDamageFlash(level);
}

DefineSimMethod(ShapeBase, getWhiteOut, F32, (), , 0, 0, "Returns the white-out level.")
{
   return object->whiteOutLevel();
}

// The ceiling is 1.5, where the damage flash stops at 1, so script must not take the white-out
// level for a fraction.
DefineSimMethod(ShapeBase, setWhiteOut, void, ( F32 level ), , 3, 3,
                "Sets the white-out level, clamped to 0 - 1.5. Server objects only.")
{
   if (object->isServerObject())
      object->assignWhiteOut(level);
}

DefineSimMethod(ShapeBase, getControllingClient, S32, (), , 0, 0,
                "Returns the id of the connection that controls the object, 0 when none does.")
{
   GameConnection* connection = object->controllingConnection();
   return connection ? S32(connection->getId()) : 0;
}

DefineSimMethod(ShapeBase, getControllingObject, S32, (), , 0, 0,
                "Returns the id of the object that controls this one, 0 when none does.")
{
   // A different link from the one getControllingClient follows: controllerShape is another shape,
   // not a connection. The two are read independently, so a 0 from one says nothing about the
   // other.
   return object->controllerShape ? S32(object->controllerShape->getId()) : 0;
}

namespace
{
// Turns a matrix into the position and axis-angle pair that script receives. Only position and
// rotation have a place in that form, so a scale held in the matrix would not come through. Shared
// by getEyeTransform and getSlotTransform.
TransformF transformOf(const MatrixF& matrix)
{
   AngAxisF orientation;
   orientation.setFromMatrix(matrix);
   return TransformF(matrix.getPosition(), orientation, true);
}
} // namespace

DefineSimMethod(ShapeBase, getEyePoint, Point3F, (), , 0, 0, "Returns the position of the object's eye.")
{
   MatrixF eye;
   // eyeTransform fills the matrix through the pointer. The other eye methods and getLookAtPoint
   // start from the same call, so they agree on where the eye is and where it looks.
   object->eyeTransform(&eye);
   return eye.getPosition();
}

DefineSimMethod(ShapeBase, getEyeVector, VectorF, (), , 0, 0,
                "Returns the direction the object's eye looks in.")
{
   MatrixF eye;
   object->eyeTransform(&eye);
   // Columns count from 0, so this is the second one, the matrix's y axis, which is the forward
   // direction here.
   return eye.getColumn(1);
}

DefineSimMethod(ShapeBase, getEyeTransform, TransformF, (), , 0, 0,
                "Returns the transform of the object's eye.")
{
   MatrixF eye;
   object->eyeTransform(&eye);
   return transformOf(eye);
}

// The numbers 2 and 4 bound the argument count, which includes two leading arguments ahead of the
// parameters. Both parameters have defaults, so the call may carry neither, the distance alone, or
// both.
DefineSimMethod(ShapeBase, getLookAtPoint, const char*, ( F32 distance, S32 typeMask ), ( 2000, 0xFFFFFFFF ), 2,
                4,
                "Casts a ray @a distance long from the eye along its direction, against objects of @a "
                "typeMask.\n@return \"\" when nothing is hit, else the hit object's id, the hit point and, "
                "when the surface has one, its material's id.")
{
   MatrixF eye;
   object->eyeTransform(&eye);
   const Point3F start = eye.getPosition();
   // An eye at "0 0 2" looking along "0 1 0" with the default distance gives an end point of "0
   // 2000 2". The distance is a true length only while the eye's y axis has length 1.
   const Point3F end = start + eye.getColumn(1) * distance;
   RayHitInfo hit;
   // The default mask sets all 32 bits, which a signed integer holds as -1; the cast to U32 gives
   // the full mask back. A hit without an object also counts as a miss, since the id printed below
   // is read from that object.
   if (!SceneContainer::global().traceRay(start, end, U32(typeMask), &hit) || !hit.object)
      return "";
   // The text must outlive this call, so it goes in a console return buffer and not in a local
   // array. The longest result, three floats of up to 47 characters, two ids of up to 10 digits
   // and four spaces, is 165 characters and fits in 256.
   char* buffer = Con::reserveReturnBuffer(256);
   Material* material = hit.material ? hit.material->getMaterial() : nullptr;
   // Script tells the two forms apart by counting words: an id and a point make four, and a
   // material id makes a fifth.
   if (material)
      std::snprintf(buffer, 256, "%u %f %f %f %u", hit.object->getId(), hit.point.x, hit.point.y, hit.point.z,
                    material->getId());
   else
      std::snprintf(buffer, 256, "%u %f %f %f", hit.object->getId(), hit.point.x, hit.point.y, hit.point.z);
   return buffer;
}

DefineSimMethod(ShapeBase, getAIRepairPoint, Point3F, (), , 0, 0,
                "Returns the position of the shape's \"AIRepairNode\" (\"0 0 0\" without one).")
{
   // ShapeBaseData looks this node up by name during preload, in findNodesAndSequences.
   return object->getAIRepairPoint();
}

DefineSimMethod(
    ShapeBase, getSlotTransform, TransformF, ( S32 slot ), , 3, 3,
    "Returns the world transform of mount point @a slot (0 - 3).\n@return the identity for any other slot.")
{
   // The range is checked before the slot reaches the object. The identity returned here looks
   // like a mount at the world origin, so script should check its slot number rather than rely on
   // the result.
   if (slot < 0 || slot >= ShapeBase::MaxImageSlots)
      return TransformF::Identity;
   return transformOf(object->getSlotTransform(slot));
}

DefineSimMethod(ShapeBase, getVelocity, VectorF, (), , 0, 0,
                "Returns the object's velocity (zero for a shape that does not move).")
{
   return object->getVelocity();
}

DefineSimMethod(ShapeBase, setVelocity, bool, ( Point3F vel ), , 3, 3,
                "Sets the object's velocity, where its class moves.\n@return true.")
{
   object->setVelocity(vel);
   // The result says only that the call was made. It is true even for a shape whose class does not
   // move, so script cannot use it to learn whether the velocity took effect.
   return true;
}

DefineSimMethod(
    ShapeBase, applyImpulse, bool, ( Point3F pos, Point3F vec ), , 4, 4,
    "Applies impulse @a vec at world point @a pos, where the object's class moves.\n@return true.")
{
   object->applyImpulse(pos, vec);
   return true;
}

// --- threads and sounds --------------------------------------------------------------------------

DefineSimMethod(ShapeBase, playThread, bool, ( S32 slot, const char* name ), ( "" ), 3, 4,
                "Plays sequence @a name from its start on thread @a slot (0 - 3); without a name, resumes "
                "the thread.\n@return false for a bad slot or an unknown sequence.")
{
   // The checks run in order: slot, then name, then shape instance. Resuming therefore needs no
   // sequence lookup and does not depend on the shape instance test below.
   if (slot < 0 || slot >= ShapeBase::MaxScriptThreads)
      return false;
   if (!name[0])
      return object->resumeThread(slot);
   // Sequence names belong to the shape, so without a shape instance there is nothing to search.
   if (!object->shapeInst)
      return false;
   const S32 sequence = object->shapeInst->getShape()->findSequence(name);
   // findSequence gives a negative index for an unknown name. The && stops there, so
   // setThreadSequence receives only an index that was found.
   return sequence >= 0 && object->setThreadSequence(slot, sequence, true);
}

DefineSimMethod(ShapeBase, stopThread, bool, ( S32 slot ), , 3, 3,
                "Stops thread @a slot.\n@return false when the slot plays nothing or is stopped already.")
{
   return object->stopThread(slot);
}

DefineSimMethod(
    ShapeBase, pauseThread, bool, ( S32 slot ), , 3, 3,
    "Pauses thread @a slot where it stands.\n@return false when the slot plays nothing or is paused already.")
{
   return object->pauseThread(slot);
}

DefineSimMethod(ShapeBase, destroyThread, bool, ( S32 slot ), , 3, 3,
                "Frees thread @a slot.\n@return false when the slot plays nothing.")
{
   return object->destroyThread(slot);
}

DefineSimMethod(
    ShapeBase, setThreadDir, bool, ( S32 slot, bool fwd ), , 4, 4,
    "Plays thread @a slot forwards (true) or backwards (false).\n@return false when the slot plays nothing.")
{
   return object->setThreadDir(slot, fwd);
}

DefineSimMethod(ShapeBase, setThreadTimeScale, bool, ( S32 slot, F32 scale ), , 4, 4,
                "Sets the speed of thread @a slot; 1 is normal.\n@return false when the slot plays nothing.")
{
   return object->setThreadTimeScale(slot, scale);
}

// The position is a fraction of the sequence, not a time: 0.25 in a sequence four seconds long is
// the point one second in.
DefineSimMethod(ShapeBase, setThreadPosition, bool, ( S32 slot, F32 pos ), , 4, 4,
                "Moves thread @a slot to position @a pos (0 - 1 of its sequence).\n@return false when the "
                "slot plays nothing.")
{
   return object->setThreadPosition(slot, pos);
}

DefineSimMethod(
    ShapeBase, playAudio, bool, ( S32 slot, SFXTrack* track ), , 4, 4,
    "Plays @a track from the shape in sound slot @a slot (0 - 3).\n@return false for a bad slot or no track.")
{
   // The object's playAudio gives no result that is used here, so these checks alone decide what
   // script is told.
   if (!track || slot < 0 || slot >= ShapeBase::MaxSoundSlots)
      return false;
   object->playAudio(slot, track);
   return true;
}

DefineSimMethod(ShapeBase, stopAudio, bool, ( S32 slot ), , 3, 3,
                "Stops the sound in slot @a slot.\n@return false for a bad slot.")
{
   if (slot < 0 || slot >= ShapeBase::MaxSoundSlots)
      return false;
   object->stopAudio(slot);
   // True means that the slot number is valid, not that a sound was playing in it.
   return true;
}

// --- appearance ----------------------------------------------------------------------------------

DefineSimMethod(ShapeBase, canCloak, bool, (), , 0, 0, "Returns true: every shape can cloak.")
{
   // A constant answer that does not look at the object's state or its datablock.
   return true;
}

DefineSimMethod(ShapeBase, isCloaked, bool, (), , 0, 0, "Returns true while the object is cloaked.")
{
   return object->cloakOn;
}

DefineSimMethod(
    ShapeBase, setCloaked, void, ( bool cloak ), , 3, 3,
    "Cloaks (true) or uncloaks (false) the object over SB::CloakSpeed seconds. Server objects only.")
{
   object->setCloaked(cloak);
}

DefineSimMethod(
    ShapeBase, startFade, void, ( S32 time, S32 delay, bool fadeOut ), , 5, 5,
    "Fades the object out (@a fadeOut true) or in over @a time ms after @a delay ms; it stays in the scene.")
{
   // Script counts in milliseconds and the object in seconds: a time of 1500 and a delay of 250
   // become 1.5 and 0.25.
   object->startFade(F32(time) / 1000.0f, F32(delay) / 1000.0f, fadeOut);
}

DefineSimMethod(ShapeBase, setHidden, void, ( bool show ), , 3, 3, "Hides (true) or shows (false) the object.")
{
   // The flag is passed on unchanged, so true hides the object in spite of the parameter's name.
   object->markHidden(show);
}

DefineSimMethod(ShapeBase, isHidden, bool, (), , 0, 0, "Returns true while the object is hidden.")
{
   return object->isMarkedHidden();
}

DefineSimMethod(ShapeBase, setShapeName, void, ( const char* name ), , 3, 3,
                "Sets the shape's name, a text or a tagged string, sent to clients; \"\" clears it.")
{
   object->setShapeName(name);
}

DefineSimMethod(ShapeBase, getShapeName, const char*, (), , 0, 0, "Returns the shape's name.")
{
   // The text can be null when the tag holds none, hence the fallback on the next line.
   const char* text = object->shapeNameTag.text();
   return text ? text : "";
}

DefineSimMethod(ShapeBase, setSkinName, void, ( const char* name ), , 3, 3,
                "Puts the skin @a name (a text or a tagged string) on the shape and sends it to clients.")
{
   object->setSkinName(name);
}

DefineSimMethod(ShapeBase, getSkinName, const char*, (), , 0, 0, "Returns the name of the skin on the shape.")
{
   const char* text = object->skinNameTag.text();
   return text ? text : "";
}

DefineSimMethod(ShapeBase, getModelFile, const char *, (), , 0, 0, "Returns the datablock's shape file name.")
{
   // The datablock pointer may be null, and it is tested before its file name is read.
   return object->shapeData ? object->shapeData->shapeFile : "";
}

DefineSimMethod(ShapeBase, setMeshHidden, void, ( const char* name, bool hide ), , 4, 4,
                "Hides (true) or shows (false) the mesh object @a name.")
{
   object->setMeshHidden(name, hide);
}

DefineSimMethod(ShapeBase, setAllMeshesHidden, void, ( bool hide ), , 3, 3,
                "Hides (true) or shows (false) every mesh object of the shape.")
{
   object->setAllMeshesHidden(hide);
}

DefineSimMethod(ShapeBase, getTargetCount, S32, (), , 0, 0,
                "Returns the number of material targets of the shape (-1 without a shape).")
{
   // -1 sets a missing shape apart from a shape with no targets. A script loop that counts up from
   // 0 while below this number runs zero times in both cases.
   return object->targetCount();
}

DefineSimMethod(ShapeBase, getTargetName, const char*, ( S32 index ), , 3, 3,
                "Returns the name of material target @a index (\"\" outside 0 - getTargetCount()-1).")
{
   return object->targetName(index);
}

DefineSimMethod(ShapeBase, changeMaterial, void, ( const char* mapTo, Material* oldMat, Material* newMat ), , 5,
                5,
                "Puts @a newMat on the material target @a mapTo, on the server and client objects; @a "
                "oldMat, when given, is mapped to \"unmapped_mat\".")
{
   // oldMat may be null, which leaves out the remapping of the former material; mapTo is a target
   // name.
   object->changeMaterial(mapTo, oldMat, newMat);
}

DefineSimMethod(ShapeBase, dumpMeshVisibility, void, (), , 0, 0,
                "Prints each mesh object of the shape with its hidden flag and visibility.")
{
   object->dumpMeshVisibility();
}
// clang-format on
