// The script face of ShapeBaseData: class and console type, fields, the shape objects' callbacks
// with their host slots, and the datablock's methods.

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseData.h"
#include "math/mAngAxis.h"
#include "math/mTransform.h"
#include "math/mathTypes.h"

#include <cstdio>

IMPLEMENT_CO_DATABLOCK_V1(ShapeBaseData);
SIM_REF_TYPE(ShapeBaseData);
DefineSimCreateExport(ShapeBaseData);
ConsoleDocClass(ShapeBaseData, "Defines properties for a ShapeBase object.");

OBJECT_POINTER_CONSOLE_TYPE(ShapeBaseData)

// clang-format off
typedef void (*ShapeStateHost)(SimObject* data, SimObject* object, const char* lastState);
typedef void (*ShapeContactHost)(SimObject* data, SimObject* object, SimObject* other, const VectorF* vector, F32 length);
typedef void (*ShapeDamageHost)(SimObject* data, SimObject* object, F32 delta);
typedef void (*ShapeTriggerHost)(SimObject* data, SimObject* object, S32 index, bool state);
typedef void (*ShapeSlotHost)(SimObject* data, SimObject* object, S32 slot);
typedef void (*ShapeReasonHost)(SimObject* data, SimObject* object, const char* reason);
DefineSimCallbackSlot(ShapeBaseData, onEnabled, ShapeStateHost, ( ShapeBase* obj, const char* lastState ), "");
DefineSimCallbackSlot(ShapeBaseData, onDisabled, ShapeStateHost, ( ShapeBase* obj, const char* lastState ), "");
DefineSimCallbackSlot(ShapeBaseData, onDestroyed, ShapeStateHost, ( ShapeBase* obj, const char* lastState ), "");
DefineSimCallbackSlot(ShapeBaseData, onDamage, ShapeDamageHost, ( ShapeBase* obj, F32 delta ), "");
DefineSimCallbackSlot(ShapeBaseData, onImpact, ShapeContactHost, ( ShapeBase* obj, SceneObject* collObj, VectorF vec, F32 len ), "");
DefineSimCallbackSlot(ShapeBaseData, onCollision, ShapeContactHost, ( ShapeBase* obj, SceneObject* collObj, VectorF vec, F32 len ), "");
DefineSimCallbackSlot(ShapeBaseData, onTrigger, ShapeTriggerHost, ( ShapeBase* obj, S32 index, bool state ), "");
DefineSimCallbackSlot(ShapeBaseData, onEndSequence, ShapeSlotHost, ( ShapeBase* obj, S32 slot ), "");
DefineSimCallbackSlot(ShapeBaseData, onForceUncloak, ShapeReasonHost, ( ShapeBase* obj, const char* reason ), "");
// clang-format on

namespace
{
const char* objectIdText(SimObject* object)
{
   return object ? object->getIdString() : "0";
}

void raiseState(ShapeStateHost host, ShapeBaseData* data, ShapeBase* object, const char* lastState,
                const char* name)
{
   if (host)
      host(data, object, lastState);
   else if (data->isProperlyAdded())
      Con::executeMethod2(data, name, objectIdText(object), lastState);
}

void raiseContact(ShapeContactHost host, ShapeBaseData* data, ShapeBase* object, SceneObject* other,
                  const VectorF& vector, F32 length, const char* name)
{
   if (host)
   {
      host(data, object, other, &vector, length);
      return;
   }
   if (!data->isProperlyAdded())
      return;
   char vectorText[96];
   char lengthText[32];
   std::snprintf(vectorText, sizeof(vectorText), "%g %g %g", vector.x, vector.y, vector.z);
   std::snprintf(lengthText, sizeof(lengthText), "%.9g", length);
   Con::executeMethod4(data, name, objectIdText(object), objectIdText(other), vectorText, lengthText);
}
} // namespace

void ShapeBaseData::invokeScriptOnEnabled(ShapeBase* object, const char* lastState)
{
   raiseState(cbShapeBaseData_onEnabled, this, object, lastState, "onEnabled");
}

void ShapeBaseData::invokeScriptOnDisabled(ShapeBase* object, const char* lastState)
{
   raiseState(cbShapeBaseData_onDisabled, this, object, lastState, "onDisabled");
}

void ShapeBaseData::invokeScriptOnDestroyed(ShapeBase* object, const char* lastState)
{
   raiseState(cbShapeBaseData_onDestroyed, this, object, lastState, "onDestroyed");
}

void ShapeBaseData::invokeScriptOnImpact(ShapeBase* object, SceneObject* other, const VectorF& vector,
                                         F32 length)
{
   raiseContact(cbShapeBaseData_onImpact, this, object, other, vector, length, "onImpact");
}

void ShapeBaseData::invokeScriptOnCollision(ShapeBase* object, SceneObject* other, const VectorF& vector,
                                            F32 length)
{
   raiseContact(cbShapeBaseData_onCollision, this, object, other, vector, length, "onCollision");
}

void ShapeBaseData::invokeScriptOnDamage(ShapeBase* object, F32 delta)
{
   if (cbShapeBaseData_onDamage)
      cbShapeBaseData_onDamage(this, object, delta);
   else if (isProperlyAdded())
   {
      char deltaText[32];
      std::snprintf(deltaText, sizeof(deltaText), "%.9g", delta);
      Con::executeMethod2(this, "onDamage", objectIdText(object), deltaText);
   }
}

void ShapeBaseData::invokeScriptOnTrigger(ShapeBase* object, S32 index, bool state)
{
   if (cbShapeBaseData_onTrigger)
      cbShapeBaseData_onTrigger(this, object, index, state);
   else if (isProperlyAdded())
   {
      char indexText[16];
      std::snprintf(indexText, sizeof(indexText), "%d", index);
      Con::executeMethod3(this, "onTrigger", objectIdText(object), indexText, state ? "1" : "0");
   }
}

void ShapeBaseData::invokeScriptOnEndSequence(ShapeBase* object, S32 slot)
{
   if (cbShapeBaseData_onEndSequence)
      cbShapeBaseData_onEndSequence(this, object, slot);
   else if (isProperlyAdded())
   {
      char slotText[16];
      std::snprintf(slotText, sizeof(slotText), "%d", slot);
      Con::executeMethod2(this, "onEndSequence", objectIdText(object), slotText);
   }
}

void ShapeBaseData::invokeScriptOnForceUncloak(ShapeBase* object, const char* reason)
{
   if (cbShapeBaseData_onForceUncloak)
      cbShapeBaseData_onForceUncloak(this, object, reason);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onForceUncloak", objectIdText(object), reason);
}

// --- fields --------------------------------------------------------------------------------------

void ShapeBaseData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ShapeBaseData);
   beginFieldGroup("Shadows");
   registerField("shadowEnable", TypeBool, Offset(shadowEnable, ShapeBaseData),
                 "Enable shadows for this shape.");
   registerField("shadowSize", TypeS32, Offset(shadowSize, ShapeBaseData),
                 "Size of the projected shadow texture (must be power of 2).");
   registerField("shadowMaxVisibleDistance", TypeF32, Offset(shadowMaxVisibleDistance, ShapeBaseData),
                 "Maximum distance at which shadow is visible.");
   registerField("shadowProjectionDistance", TypeF32, Offset(shadowProjectionDistance, ShapeBaseData),
                 "Maximum height above ground to project shadow.");
   registerField("shadowSphereAdjust", TypeF32, Offset(shadowSphereAdjust, ShapeBaseData),
                 "Scalar applied to the radius of spot shadows.");
   endFieldGroup("Shadows");

   beginFieldGroup("Render");
   registerField("shapeFile", TypeShapeFilename, Offset(shapeFile, ShapeBaseData),
                 "The DTS or DAE model to use for this object.");
   endFieldGroup("Render");

   beginFieldGroup("Destruction", "Parameters related to the destruction effects of this object.");
   registerField("explosion", TypeExplosionData, Offset(explosion, ShapeBaseData),
                 "Explosion generated when the object explodes.");
   registerField("underwaterExplosion", TypeExplosionData, Offset(underwaterExplosion, ShapeBaseData),
                 "Explosion generated when the object explodes underwater.");
   registerField("debris", TypeDebrisData, Offset(debris, ShapeBaseData),
                 "Debris to generate when this shape is blown up.");
   registerField("renderWhenDestroyed", TypeBool, Offset(renderWhenDestroyed, ShapeBaseData),
                 "Whether to render the shape when it is in the \"Destroyed\" damage state.");
   registerField("debrisShapeName", TypeShapeFilename, Offset(debrisShapeName, ShapeBaseData),
                 "The DTS or DAE model to use for auto-generated breakups.");
   endFieldGroup("Destruction");

   beginFieldGroup("Physics");
   registerFieldWithAccessors("mass", TypeF32, Offset(mass, ShapeBaseData), setMass, defaultFieldGetFn,
                              "Shape mass.");
   registerField("drag", TypeF32, Offset(drag, ShapeBaseData), "Drag factor.");
   registerField("density", TypeF32, Offset(density, ShapeBaseData), "Shape density, used for buoyancy.");
   endFieldGroup("Physics");

   beginFieldGroup("Damage/Energy");
   registerField("maxEnergy", TypeF32, Offset(maxEnergy, ShapeBaseData),
                 "Maximum energy level for this object.");
   registerField("maxDamage", TypeF32, Offset(maxDamage, ShapeBaseData),
                 "Maximum damage level for this object.");
   registerField("disabledLevel", TypeF32, Offset(disabledLevel, ShapeBaseData),
                 "Damage level above which the object is disabled.");
   registerField("destroyedLevel", TypeF32, Offset(destroyedLevel, ShapeBaseData),
                 "Damage level above which the object is destroyed.");
   registerField("repairRate", TypeF32, Offset(repairRate, ShapeBaseData),
                 "Rate at which damage is repaired in damage units per tick.");
   registerField("inheritEnergyFromMount", TypeBool, Offset(inheritEnergyFromMount, ShapeBaseData),
                 "Use the energy of the object this one is mounted on.");
   registerField("isInvincible", TypeBool, Offset(isInvincible, ShapeBaseData),
                 "Invincible flag; when invincible, the object cannot be damaged or repaired.");
   endFieldGroup("Damage/Energy");

   beginFieldGroup("Camera", "The settings used by the shape when it is the camera.");
   registerField("cameraMaxDist", TypeF32, Offset(cameraMaxDist, ShapeBaseData),
                 "The maximum distance from the camera to the object.");
   registerField("cameraMinDist", TypeF32, Offset(cameraMinDist, ShapeBaseData),
                 "The minimum distance from the camera to the object.");
   registerField("cameraDefaultFov", TypeF32, Offset(cameraDefaultFov, ShapeBaseData),
                 "The default camera vertical FOV in degrees.");
   registerField("cameraMinFov", TypeF32, Offset(cameraMinFov, ShapeBaseData),
                 "The minimum camera vertical FOV allowed in degrees.");
   registerField("cameraMaxFov", TypeF32, Offset(cameraMaxFov, ShapeBaseData),
                 "The maximum camera vertical FOV allowed in degrees.");
   registerField("firstPersonOnly", TypeBool, Offset(firstPersonOnly, ShapeBaseData),
                 "Flag controlling whether the view from this object is first person only.");
   registerField("useEyePoint", TypeBool, Offset(useEyePoint, ShapeBaseData),
                 "Flag controlling whether the client uses this object's eye point to view from.");
   registerField("observeThroughObject", TypeBool, Offset(observeThroughObject, ShapeBaseData),
                 "Observe this object through its camera transform and default fov.");
   endFieldGroup("Camera");

   beginFieldGroup("Misc");
   registerField("computeCRC", TypeBool, Offset(computeCRC, ShapeBaseData),
                 "If true, verify that the CRC of the client's shape matches the server's.");
   endFieldGroup("Misc");

   beginFieldGroup("Reflection");
   registerField("cubeReflectorDesc", TypeString, Offset(cubeReflectorDesc, ShapeBaseData),
                 "References a ReflectorDesc datablock that defines performance and quality properties for "
                 "dynamic reflections.");
   endFieldGroup("Reflection");

   Parent::initPersistFields();
}

// --- methods -------------------------------------------------------------------------------------

DefineSimMethod(ShapeBaseData, getDeployTransform, TransformF, (Point3F pos, Point3F normal), , 4, 4,
                "@brief Helper method to get a transform from a position and vector (suitable for use "
                "with setTransform).\n")
{
   const MatrixF matrix = ShapeBaseData::deployTransform(pos, normal);
   AngAxisF orientation;
   orientation.setFromMatrix(matrix);
   return TransformF(pos, orientation, true);
}

DefineSimMethod(ShapeBaseData, checkDeployPos, bool, (TransformF txfm), , 3, 3,
                "@brief Check whether the space at the given transform is free to deploy the shape into.\n"
                "@return true when the shape, shrunk to 90 %, meets no wall or static shape there.\n")
{
   return object->checkDeployPos(txfm.getMatrix());
}
