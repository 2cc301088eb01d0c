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

IMPLEMENT_CO_NETOBJECT_V1(ShapeBase);
SIM_REF_TYPE(ShapeBase);
DefineSimCreateExport(ShapeBase);
ConsoleDocClass(ShapeBase,
                "A scriptable, renderable shape with damage, energy, animation threads and sounds.");

OBJECT_POINTER_CONSOLE_TYPE(ShapeBase)

namespace
{
bool setSkinField(void* object, void*, const char*, const char* value)
{
   static_cast<ShapeBase*>(static_cast<ConsoleObject*>(object))->setSkinName(value);
   return false;
}

const char* getSkinField(void* object, void*, const char*)
{
   const char* text = static_cast<ShapeBase*>(static_cast<ConsoleObject*>(object))->skinNameTag.text();
   return text ? text : "";
}
} // namespace

void ShapeBase::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ShapeBase);
   registerFieldWithAccessors("skin", TypeRealString, Offset(appliedSkinBase, ShapeBase), setSkinField,
                              getSkinField, "The skin applied to the shape.");
   registerField("isAiControlled", TypeBool, Offset(isAiControlled, ShapeBase),
                 "Is this object AI controlled.");
   Parent::initPersistFields();
}

void ShapeBase::consoleInit()
{
   Con::bindTypedVariable("SB::DFDec", TypeF32, &sDamageFlashDec,
                          "Speed to reduce the damage flash effect per tick.");
   Con::bindTypedVariable("SB::WODec", TypeF32, &sWhiteOutDec,
                          "Speed to reduce the whiteout effect per tick.");
   Con::bindTypedVariable(
       "SB::FullCorrectionDistance", TypeF32, &sFullCorrectionDistance,
       "Distance at which weapon's muzzle vector is fully corrected to match where the player "
       "is looking.");
   Con::bindTypedVariable("SB::CloakSpeed", TypeF32, &sCloakSpeed, "Time to cloak, in seconds.");
   Con::bindTypedVariable("$ShapeBase::renderDebug", TypeBool, &sRenderDebug,
                          "Draw wire frames of shape boxes and of their mounted images' bounds.");
}

// --- damage, repair and energy -------------------------------------------------------------------

DefineSimMethod(ShapeBase, applyDamage, void, (F32 amount), , 3, 3,
                "@brief Increment the current damage level by the specified amount.\n")
{
   object->applyDamage(amount);
}

DefineSimMethod(ShapeBase, applyRepair, void, (F32 amount), , 3, 3,
                "@brief Repair damage by the specified amount, at the datablock's repair rate.\n")
{
   object->applyRepair(amount);
}

DefineSimMethod(ShapeBase, getDamageLevel, F32, (), , 0, 0, "@brief Get the object's current damage level.\n")
{
   return object->damageLevel;
}

DefineSimMethod(ShapeBase, setDamageLevel, void, (F32 level), , 3, 3,
                "@brief Set the object's current damage level.\n")
{
   object->setDamageLevel(level);
}

DefineSimMethod(ShapeBase, getDamagePercent, F32, (), , 0, 0,
                "@brief Get the damage level as a fraction of the datablock's maxDamage.\n")
{
   return object->shapeData ? object->damageLevel / object->shapeData->maxDamage : 0.0f;
}

DefineSimMethod(ShapeBase, getDamageState, const char*, (), , 0, 0,
                "@brief Get the object's damage state: \"Enabled\", \"Disabled\" or \"Destroyed\".\n")
{
   return ShapeBase::damageStateName(object->damageState);
}

DefineSimMethod(ShapeBase, setDamageState, bool, (const char* state), , 3, 3,
                "@brief Set the object's damage state by name.\n@return false for a name that is no state.\n")
{
   return object->setDamageState(state);
}

DefineSimMethod(ShapeBase, isEnabled, bool, (), , 0, 0,
                "@brief Check if the object is in the Enabled state.\n")
{
   return object->damageState == ShapeBase::Enabled;
}

DefineSimMethod(ShapeBase, isDisabled, bool, (), , 0, 0,
                "@brief Check if the object is in the Disabled or Destroyed state.\n")
{
   return object->damageState != ShapeBase::Enabled;
}

DefineSimMethod(ShapeBase, isDestroyed, bool, (), , 0, 0,
                "@brief Check if the object is in the Destroyed state.\n")
{
   return object->damageState == ShapeBase::Destroyed;
}

DefineSimMethod(ShapeBase, setDamageVector, void, (Point3F vec), , 3, 3,
                "@brief Set the vector that orients the object's explosion.\n")
{
   object->setDamageVector(vec);
}

DefineSimMethod(ShapeBase, getEnergyLevel, F32, (), , 0, 0, "@brief Get the object's current energy level.\n")
{
   return object->getEnergyLevel();
}

DefineSimMethod(ShapeBase, setEnergyLevel, void, (F32 level), , 3, 3,
                "@brief Set the object's current energy level.\n")
{
   object->assignEnergyLevel(level);
}

DefineSimMethod(ShapeBase, getEnergyPercent, F32, (), , 0, 0,
                "@brief Get the energy level as a fraction of the datablock's maxEnergy.\n")
{
   return object->getEnergyPercent();
}

DefineSimMethod(ShapeBase, getRechargeRate, F32, (), , 0, 0, "@brief Get the energy added each tick.\n")
{
   return object->energyRechargePerTick;
}

DefineSimMethod(ShapeBase, setRechargeRate, void, (F32 rate), , 3, 3,
                "@brief Set the energy added each tick.\n")
{
   object->energyRechargePerTick = rate;
}

DefineSimMethod(ShapeBase, getRepairRate, F32, (), , 0, 0, "@brief Get the damage repaired each tick.\n")
{
   return object->repairPerTick;
}

DefineSimMethod(ShapeBase, setRepairRate, void, (F32 rate), , 3, 3,
                "@brief Set the damage repaired each tick (negative values count as 0).\n")
{
   object->repairPerTick = rate < 0.0f ? 0.0f : rate;
}

DefineSimMethod(ShapeBase, setInvincibleMode, void, (F32 time, F32 speed), , 4, 4,
                "@brief Set up the invincible effect (HUD feedback).\n")
{
   object->startInvincibleEffect(time, speed);
}

// --- camera, view and control --------------------------------------------------------------------

DefineSimMethod(ShapeBase, getCameraFov, F32, (), , 0, 0,
                "@brief Get the vertical field of view in degrees.\n")
{
   return object->isServerObject() ? object->cameraFovValue() : 0.0f;
}

DefineSimMethod(ShapeBase, setCameraFov, void, (F32 fov), , 3, 3,
                "@brief Set the vertical field of view in degrees (server objects only).\n")
{
   if (object->isServerObject())
      object->assignCameraFov(fov);
}

DefineSimMethod(ShapeBase, getDefaultCameraFov, F32, (), , 0, 0,
                "@brief Get the datablock's default vertical field of view in degrees.\n")
{
   return object->isServerObject() ? object->defaultCameraFovValue() : 0.0f;
}

DefineSimMethod(ShapeBase, getDamageFlash, F32, (), , 0, 0, "@brief Get the damage flash level.\n")
{
   return object->damageFlashLevel();
}

DefineSimMethod(ShapeBase, setDamageFlash, void, (F32 level), , 3, 3,
                "@brief Set the damage flash level (0-1; server objects only).\n")
{
   if (object->isServerObject())
      object->assignDamageFlash(level);
}

DefineSimMethod(ShapeBase, getWhiteOut, F32, (), , 0, 0, "@brief Get the white-out level.\n")
{
   return object->whiteOutLevel();
}

DefineSimMethod(ShapeBase, setWhiteOut, void, (F32 level), , 3, 3,
                "@brief Set the white-out level (0-1.5; server objects only).\n")
{
   if (object->isServerObject())
      object->assignWhiteOut(level);
}

DefineSimMethod(ShapeBase, getControllingClient, S32, (), , 0, 0,
                "@brief Get the id of the connection controlling the object, 0 when none.\n")
{
   GameConnection* connection = object->controllingConnection();
   return connection ? S32(connection->getId()) : 0;
}

DefineSimMethod(ShapeBase, getControllingObject, S32, (), , 0, 0,
                "@brief Get the id of the object controlling this one, 0 when none.\n")
{
   return object->controllerShape ? S32(object->controllerShape->getId()) : 0;
}

namespace
{
TransformF transformOf(const MatrixF& matrix)
{
   AngAxisF orientation;
   orientation.setFromMatrix(matrix);
   return TransformF(matrix.getPosition(), orientation, true);
}
} // namespace

DefineSimMethod(ShapeBase, getEyePoint, Point3F, (), , 0, 0, "@brief Get the position of the object's eye.\n")
{
   MatrixF eye;
   object->eyeTransform(&eye);
   return eye.getPosition();
}

DefineSimMethod(ShapeBase, getEyeVector, VectorF, (), , 0, 0,
                "@brief Get the forward direction of the object's eye.\n")
{
   MatrixF eye;
   object->eyeTransform(&eye);
   return eye.getColumn(1);
}

DefineSimMethod(ShapeBase, getEyeTransform, TransformF, (), , 0, 0,
                "@brief Get the transform of the object's eye.\n")
{
   MatrixF eye;
   object->eyeTransform(&eye);
   return transformOf(eye);
}

DefineSimMethod(ShapeBase, getLookAtPoint, const char*, (F32 distance, S32 typeMask), (2000, 0xFFFFFFFF), 2,
                4,
                "@brief Cast a ray from the eye along its forward direction.\n"
                "@return \"\" when nothing is hit, else the hit object's id, the hit point and, when the "
                "surface has one, its material's id.\n")
{
   MatrixF eye;
   object->eyeTransform(&eye);
   const Point3F start = eye.getPosition();
   const Point3F end = start + eye.getColumn(1) * distance;
   RayHitInfo hit;
   if (!SceneContainer::global().traceRay(start, end, U32(typeMask), &hit) || !hit.object)
      return "";
   char* buffer = Con::reserveReturnBuffer(256);
   Material* material = hit.material ? hit.material->getMaterial() : nullptr;
   if (material)
      std::snprintf(buffer, 256, "%u %f %f %f %u", hit.object->getId(), hit.point.x, hit.point.y, hit.point.z,
                    material->getId());
   else
      std::snprintf(buffer, 256, "%u %f %f %f", hit.object->getId(), hit.point.x, hit.point.y, hit.point.z);
   return buffer;
}

DefineSimMethod(ShapeBase, getAIRepairPoint, Point3F, (), , 0, 0,
                "@brief Get the position of the shape's \"AIRepairNode\" (\"0 0 0\" without one).\n")
{
   return object->getAIRepairPoint();
}

DefineSimMethod(ShapeBase, getSlotTransform, TransformF, (S32 slot), , 3, 3,
                "@brief Get the world transform of mount point 'slot' (0-3).\n"
                "@return the identity for any other slot.\n")
{
   if (slot < 0 || slot >= ShapeBase::MaxImageSlots)
      return TransformF::Identity;
   return transformOf(object->getSlotTransform(slot));
}

DefineSimMethod(ShapeBase, getVelocity, VectorF, (), , 0, 0, "@brief Get the object's current velocity.\n")
{
   return object->getVelocity();
}

DefineSimMethod(ShapeBase, setVelocity, bool, (Point3F vel), , 3, 3, "@brief Set the object's velocity.\n")
{
   object->setVelocity(vel);
   return true;
}

DefineSimMethod(ShapeBase, applyImpulse, bool, (Point3F pos, Point3F vec), , 4, 4,
                "@brief Apply an impulse to the object.\n")
{
   object->applyImpulse(pos, vec);
   return true;
}

// --- threads and sounds --------------------------------------------------------------------------

DefineSimMethod(ShapeBase, playThread, bool, (S32 slot, const char* name), (""), 3, 4,
                "@brief Start a new animation thread, or restart one that was paused or stopped.\n")
{
   if (slot < 0 || slot >= ShapeBase::MaxScriptThreads)
      return false;
   if (!name[0])
      return object->resumeThread(slot);
   if (!object->shapeInst)
      return false;
   const S32 sequence = object->shapeInst->getShape()->findSequence(name);
   return sequence >= 0 && object->setThreadSequence(slot, sequence, true);
}

DefineSimMethod(ShapeBase, stopThread, bool, (S32 slot), , 3, 3, "@brief Stop an animation thread.\n")
{
   return object->stopThread(slot);
}

DefineSimMethod(ShapeBase, pauseThread, bool, (S32 slot), , 3, 3, "@brief Pause an animation thread.\n")
{
   return object->pauseThread(slot);
}

DefineSimMethod(ShapeBase, destroyThread, bool, (S32 slot), , 3, 3, "@brief Destroy an animation thread.\n")
{
   return object->destroyThread(slot);
}

DefineSimMethod(ShapeBase, setThreadDir, bool, (S32 slot, bool fwd), , 4, 4,
                "@brief Set the playback direction of an animation thread.\n")
{
   return object->setThreadDir(slot, fwd);
}

DefineSimMethod(ShapeBase, setThreadTimeScale, bool, (S32 slot, F32 scale), , 4, 4,
                "@brief Set the playback time scale of an animation thread.\n")
{
   return object->setThreadTimeScale(slot, scale);
}

DefineSimMethod(ShapeBase, setThreadPosition, bool, (S32 slot, F32 pos), , 4, 4,
                "@brief Set the position within an animation thread.\n")
{
   return object->setThreadPosition(slot, pos);
}

DefineSimMethod(ShapeBase, playAudio, bool, (S32 slot, SFXTrack* track), , 4, 4,
                "@brief Attach a sound to this shape and start playing it.\n")
{
   if (!track || slot < 0 || slot >= ShapeBase::MaxSoundSlots)
      return false;
   object->playAudio(slot, track);
   return true;
}

DefineSimMethod(ShapeBase, stopAudio, bool, (S32 slot), , 3, 3,
                "@brief Stop a sound started with playAudio.\n")
{
   if (slot < 0 || slot >= ShapeBase::MaxSoundSlots)
      return false;
   object->stopAudio(slot);
   return true;
}

// --- appearance ----------------------------------------------------------------------------------

DefineSimMethod(ShapeBase, canCloak, bool, (), , 0, 0, "@brief Check if this object can cloak.\n")
{
   return true;
}

DefineSimMethod(ShapeBase, isCloaked, bool, (), , 0, 0, "@brief Check if this object is cloaked.\n")
{
   return object->cloakOn;
}

DefineSimMethod(ShapeBase, setCloaked, void, (bool cloak), , 3, 3,
                "@brief Set the cloaked state of this object.\n")
{
   object->setCloaked(cloak);
}

DefineSimMethod(ShapeBase, startFade, void, (S32 time, S32 delay, bool fadeOut), , 5, 5,
                "@brief Fade the object in or out without removing it from the scene.\n")
{
   object->startFade(F32(time) / 1000.0f, F32(delay) / 1000.0f, fadeOut);
}

DefineSimMethod(ShapeBase, setHidden, void, (bool show), , 3, 3,
                "@brief Hide (true) or show (false) the object.\n")
{
   object->markHidden(show);
}

DefineSimMethod(ShapeBase, isHidden, bool, (), , 0, 0, "@brief Check if the object is hidden.\n")
{
   return object->isMarkedHidden();
}

DefineSimMethod(ShapeBase, setShapeName, void, (const char* name), , 3, 3,
                "@brief Set the name of this shape, sent to clients.\n")
{
   object->setShapeName(name);
}

DefineSimMethod(ShapeBase, getShapeName, const char*, (), , 0, 0, "@brief Get the name of this shape.\n")
{
   const char* text = object->shapeNameTag.text();
   return text ? text : "";
}

DefineSimMethod(ShapeBase, setSkinName, void, (const char* name), , 3, 3,
                "@brief Apply a new skin to this shape.\n")
{
   object->setSkinName(name);
}

DefineSimMethod(ShapeBase, getSkinName, const char*, (), , 0, 0, "@brief Get the name of the skin applied.\n")
{
   const char* text = object->skinNameTag.text();
   return text ? text : "";
}

DefineSimMethod(ShapeBase, getModelFile, const char*, (), , 0, 0,
                "@brief Get the model filename used by this shape.\n")
{
   return object->shapeData ? object->shapeData->shapeFile : "";
}

DefineSimMethod(ShapeBase, setMeshHidden, void, (const char* name, bool hide), , 4, 4,
                "@brief Set the hidden state on the named mesh.\n")
{
   object->setMeshHidden(name, hide);
}

DefineSimMethod(ShapeBase, setAllMeshesHidden, void, (bool hide), , 3, 3,
                "@brief Set the hidden state on all the shape meshes.\n")
{
   object->setAllMeshesHidden(hide);
}

DefineSimMethod(ShapeBase, getTargetCount, S32, (), , 0, 0,
                "@brief Get the number of material targets of the shape (-1 without a shape).\n")
{
   return object->targetCount();
}

DefineSimMethod(ShapeBase, getTargetName, const char*, (S32 index), , 3, 3,
                "@brief Get the name of a material target (\"\" outside 0 - getTargetCount()-1).\n")
{
   return object->targetName(index);
}

DefineSimMethod(ShapeBase, changeMaterial, void, (const char* mapTo, Material* oldMat, Material* newMat), , 5,
                5,
                "@brief Put a new material on the material target 'mapTo'; the old one is mapped to "
                "unmapped_mat.\n")
{
   object->changeMaterial(mapTo, oldMat, newMat);
}

DefineSimMethod(ShapeBase, dumpMeshVisibility, void, (), , 0, 0,
                "@brief Print the hidden state and visibility of each mesh of the shape.\n")
{
   object->dumpMeshVisibility();
}
