// The script face of ShapeBaseData: class and console type, fields, the shape objects' callbacks
// with their host slots, and the datablock's methods.

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseData.h"
#include "math/mAngAxis.h"
#include "math/mTransform.h"
#include "math/mathTypes.h"

#include <cstdio>

// Connects the datablock to the console: engine code calls the invokeScript methods, and script
// reaches the datablock through the registered fields and two deployment methods. Each callback
// first looks at its global host slot; a function installed there takes the call with typed
// arguments and script isn't run. With an empty slot the arguments are turned into text and a
// console method of the same name runs, provided the datablock is properly added. State and
// contact callbacks share the two raise helpers, while the others repeat the same choice inline
// because their arguments differ.
IMPLEMENT_CO_DATABLOCK_V1(ShapeBaseData);
SIM_REF_TYPE(ShapeBaseData);
DefineSimCreateExport(ShapeBaseData);
ConsoleDocClass(ShapeBaseData,
                "@brief The datablock of every ShapeBase: its shape file and its damage, energy, camera, "
                "destruction, reflection and shadow settings.\n");

// Pairs with the DefineConsoleType line for TypeShapeBaseData in the header; the two must name the
// same class.
OBJECT_POINTER_CONSOLE_TYPE(ShapeBaseData)

// clang-format off
typedef void (*ShapeStateHost)(SimObject* data, SimObject* object, const char* lastState);
// The vector travels by pointer here, although the callbacks take a reference and the documented
// prototype shows a value. All host signatures start with the datablock and then the shape object,
// both as SimObject.
typedef void (*ShapeContactHost)(SimObject* data, SimObject* object, SimObject* other, const VectorF* vector, F32 length);
typedef void (*ShapeDamageHost)(SimObject* data, SimObject* object, F32 delta);
typedef void (*ShapeTriggerHost)(SimObject* data, SimObject* object, S32 index, bool state);
typedef void (*ShapeSlotHost)(SimObject* data, SimObject* object, S32 slot);
typedef void (*ShapeReasonHost)(SimObject* data, SimObject* object, const char* reason);
// Each slot becomes a cbShapeBaseData_ variable plus the callback name, which the methods below
// test before use. The name given here must match the string passed to the script route, or the
// two routes would answer to different names. The host type must also fit the arguments the
// matching method passes.
DefineSimCallbackSlot(ShapeBaseData, onEnabled, ShapeStateHost, ( ShapeBase* obj, const char* lastState ), "");
DefineSimCallbackSlot(ShapeBaseData, onDisabled, ShapeStateHost, ( ShapeBase* obj, const char* lastState ), "");
DefineSimCallbackSlot(ShapeBaseData, onDestroyed, ShapeStateHost, ( ShapeBase* obj, const char* lastState ), "");
DefineSimCallbackSlot(ShapeBaseData, onDamage, ShapeDamageHost, ( ShapeBase* obj, F32 delta ), "");
DefineSimCallbackSlot(ShapeBaseData, onImpact, ShapeContactHost, ( ShapeBase* obj, SceneObject *collObj, VectorF vec, F32 len ), "");
DefineSimCallbackSlot(ShapeBaseData, onCollision, ShapeContactHost, ( ShapeBase* obj, SceneObject *collObj, VectorF vec, F32 len ), "");
DefineSimCallbackSlot(ShapeBaseData, onTrigger, ShapeTriggerHost, ( ShapeBase* obj, S32 index, bool state ), "");
DefineSimCallbackSlot(ShapeBaseData, onEndSequence, ShapeSlotHost, ( ShapeBase* obj, S32 slot ), "");
DefineSimCallbackSlot(ShapeBaseData, onForceUncloak, ShapeReasonHost, ( ShapeBase* obj, const char* reason ), "");
// clang-format on

namespace
{
// Gives the text by which script knows an object. Null becomes "0", so a callback without an
// object still passes an argument in that position and the later ones don't shift.
const char* objectIdText(SimObject* object)
{
   return object ? object->getIdString() : "0";
}

// Shared route of the three damage state callbacks. The caller reads its slot at the moment of the
// call, so a host installed later takes effect from the next callback. lastState is handed on
// unchanged by both routes.
void raiseState(ShapeStateHost host, ShapeBaseData* data, ShapeBase* object, const char* lastState,
                const char* name)
{
   // The host is tested before isProperlyAdded, so it is called even for a datablock that isn't
   // registered; only the script route needs registration. A host must therefore not assume that
   // the datablock can be found by name or id.
   if (host)
      host(data, object, lastState);
   else if (data->isProperlyAdded())
      Con::executeMethod2(data, name, objectIdText(object), lastState);
}

// Shared route of impact and collision, which differ only in slot and method name.
void raiseContact(ShapeContactHost host, ShapeBaseData* data, ShapeBase* object, SceneObject* other,
                  const VectorF& vector, F32 length, const char* name)
{
   if (host)
   {
      // The host receives the address of the caller's own vector, not a copy. It should copy the
      // value if it needs it after returning. A null other object is passed as a null pointer,
      // where script would see "0".
      host(data, object, other, &vector, length);
      return;
   }
   // Checked before any formatting, so an unregistered datablock costs no text conversion and
   // raises nothing in script.
   if (!data->isProperlyAdded())
      return;
   // Large enough for the longest result: a float under %g takes about 13 characters at most, so
   // three of them with two spaces stay near 41 of the 96 bytes. The buffers live on the stack and
   // are valid only during the script call.
   char vectorText[96];
   char lengthText[32];
   // The three components form one space-separated argument, the usual script form of a vector. %g
   // keeps six significant digits, so 1234.5678 arrives as 1234.57; a host gets the full value.
   std::snprintf(vectorText, sizeof(vectorText), "%g %g %g", vector.x, vector.y, vector.z);
   // Nine significant digits are enough to read the same float back, at the price of longer text:
   // 0.1 arrives as 0.100000001.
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
      // Nine digits, as for the contact length, so script that adds up deltas starts from the
      // exact float values.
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
      // The longest S32, -2147483648, needs 11 characters and a terminator, 12 of the 16 bytes.
      char indexText[16];
      std::snprintf(indexText, sizeof(indexText), "%d", index);
      // The state is passed as "1" or "0", which script can test directly as a condition. The host
      // gets a real bool instead.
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
                 "Stored and sent to clients; nothing reads it.");
   // For example, 100 gives a 128 texel texture, while the default of 128 stays as it is.
   registerField("shadowSize", TypeS32, Offset(shadowSize, ShapeBaseData),
                 "Size in texels of the projected shadow texture, rounded up to a power of two.");
   registerField("shadowMaxVisibleDistance", TypeF32, Offset(shadowMaxVisibleDistance, ShapeBaseData),
                 "Stored and sent to clients; nothing reads it.");
   registerField("shadowProjectionDistance", TypeF32, Offset(shadowProjectionDistance, ShapeBaseData),
                 "Greatest height above the ground at which the shadow is still projected.");
   registerField("shadowSphereAdjust", TypeF32, Offset(shadowSphereAdjust, ShapeBaseData),
                 "Scale of the radius of spot shadows.");
   endFieldGroup("Shadows");

   beginFieldGroup("Render");
   // Setting the field only stores the name. The shape itself is loaded by preload, which also
   // derives the node, detail and sequence indices from it.
   registerField("shapeFile", TypeShapeFilename, Offset(shapeFile, ShapeBaseData),
                 "The shape file (DTS or COLLADA) the object draws and collides with.");
   endFieldGroup("Render");

   beginFieldGroup("Destruction", "Parameters related to the destruction effects of this object.");
   // This field and the next two references hold raw pointers to other datablocks, so writes go
   // through the WatchedSlot setter, and onWatchedObjectDeleted is the class's hook for a deleted
   // target. Plain registerField would bypass that setter. The template argument must match the
   // type of the member, since a setter of this kind is given only an untyped address.
   registerFieldWithAccessors("explosion", TypeExplosionData, Offset(explosion, ShapeBaseData),
                              &WatchedSlot::setField<ExplosionData>, &defaultFieldGetFn,
                              "Explosion made when the object explodes.");
   registerFieldWithAccessors("underwaterExplosion", TypeExplosionData,
                              Offset(underwaterExplosion, ShapeBaseData),
                              &WatchedSlot::setField<ExplosionData>, &defaultFieldGetFn,
                              "Explosion made instead when the explosion point is under water.");
   registerFieldWithAccessors("debris", TypeDebrisData, Offset(debris, ShapeBaseData),
                              &WatchedSlot::setField<DebrisData>, &defaultFieldGetFn,
                              "Debris datablock for the pieces of the breakup.");
   registerField("renderWhenDestroyed", TypeBool, Offset(renderWhenDestroyed, ShapeBaseData),
                 "Whether the shape is drawn in the \"Destroyed\" damage state.");
   registerField("debrisShapeName", TypeShapeFilename, Offset(debrisShapeName, ShapeBaseData),
                 "The shape broken into pieces when the object explodes.");
   endFieldGroup("Destruction");

   beginFieldGroup("Physics");
   // setMass replaces the default write so that the lower limit applies to every script
   // assignment: -5 and 0 both end up as 0.01. Reading uses the default getter and shows the
   // stored value. Code that assigns the member directly doesn't pass through the limit.
   registerFieldWithAccessors("mass", TypeF32, Offset(mass, ShapeBaseData), setMass, defaultFieldGetFn,
                              "Mass of the shape; a value of 0 or less is stored as 0.01.");
   registerField("drag", TypeF32, Offset(drag, ShapeBaseData), "Drag factor of the shape.");
   registerField("density", TypeF32, Offset(density, ShapeBaseData),
                 "Density of the shape, which sets its buoyancy in water.");
   endFieldGroup("Physics");

   beginFieldGroup("Damage/Energy");
   registerField("maxEnergy", TypeF32, Offset(maxEnergy, ShapeBaseData), "Most energy the object can hold.");
   // The stream layout in the header has no entry for maxDamage, disabledLevel, destroyedLevel or
   // repairRate, so by that layout a value set on the server doesn't travel with the datablock.
   // isInvincible and maxEnergy do.
   registerField("maxDamage", TypeF32, Offset(maxDamage, ShapeBaseData), "Most damage the object can take.");
   registerField("disabledLevel", TypeF32, Offset(disabledLevel, ShapeBaseData),
                 "Kept for scripts; the damage state is changed by script.");
   registerField("destroyedLevel", TypeF32, Offset(destroyedLevel, ShapeBaseData),
                 "Damage level at which the damage animation reaches its end.");
   registerField("repairRate", TypeF32, Offset(repairRate, ShapeBaseData),
                 "Damage units repaired per tick out of the repair pool.");
   registerField("inheritEnergyFromMount", TypeBool, Offset(inheritEnergyFromMount, ShapeBaseData),
                 "Use the energy of the object this one is mounted on.");
   registerField("isInvincible", TypeBool, Offset(isInvincible, ShapeBaseData),
                 "The damage level is neither raised nor repaired.");
   endFieldGroup("Damage/Energy");

   beginFieldGroup("Camera", "The settings used by the shape when it is the camera.");
   // With the default of 0 the shape's depth decides: a shape 4 units deep gives a distance of at
   // least 2.
   registerField("cameraMaxDist", TypeF32, Offset(cameraMaxDist, ShapeBaseData),
                 "Farthest distance of the third-person camera; at least half the shape's depth.");
   registerField("cameraMinDist", TypeF32, Offset(cameraMinDist, ShapeBaseData),
                 "Nearest distance of the third-person camera.");
   registerField("cameraDefaultFov", TypeF32, Offset(cameraDefaultFov, ShapeBaseData),
                 "Vertical field of view in degrees that the object's camera starts with.");
   registerField("cameraMinFov", TypeF32, Offset(cameraMinFov, ShapeBaseData),
                 "Smallest vertical field of view in degrees the camera may be set to.");
   registerField("cameraMaxFov", TypeF32, Offset(cameraMaxFov, ShapeBaseData),
                 "Largest vertical field of view in degrees the camera may be set to.");
   registerField("firstPersonOnly", TypeBool, Offset(firstPersonOnly, ShapeBaseData),
                 "The view from this object is first person only.");
   registerField("useEyePoint", TypeBool, Offset(useEyePoint, ShapeBaseData),
                 "Clients view from the object's eye point.");
   registerField("observeThroughObject", TypeBool, Offset(observeThroughObject, ShapeBaseData),
                 "A camera observing this object takes the object's camera transform and field of view.");
   endFieldGroup("Camera");

   beginFieldGroup("Misc");
   // By the header's layout this costs one bit in the stream when off and 33 when on, the flag
   // plus the 32-bit CRC.
   registerField("computeCRC", TypeBool, Offset(computeCRC, ShapeBaseData),
                 "Clients check their shape file's CRC against the server's; a mismatch fails the load.");
   endFieldGroup("Misc");

   beginFieldGroup("Reflection");
   // Held as a name, unlike the explosion and debris references. The resolved reflectorDesc
   // pointer and its id are separate members that aren't exposed to script.
   registerField("cubeReflectorDesc", TypeString, Offset(cubeReflectorDesc, ShapeBaseData),
                 "Name of the ReflectorDesc datablock for the dynamic cube reflection of the shape.");
   endFieldGroup("Reflection");

   // Adds the inherited fields after the groups above; without this call they wouldn't be
   // registered for this class.
   Parent::initPersistFields();
}

// --- methods -------------------------------------------------------------------------------------

// Method declarations keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineSimMethod(ShapeBaseData, getDeployTransform, TransformF, ( Point3F pos, Point3F normal ), , 4, 4,
                "@brief A transform at pos whose z axis is the normalised normal, for setTransform.\n")
{
   // Only the direction of the normal matters, as deployTransform normalises it: (0, 0, 5) and (0,
   // 0, 1) give the same result.
   const MatrixF matrix = ShapeBaseData::deployTransform(pos, normal);
   AngAxisF orientation;
   orientation.setFromMatrix(matrix);
   // The matrix supplies only the rotation, converted to axis and angle; the position is taken
   // straight from the argument.
   return TransformF(pos, orientation, true);
}

// The argument counts are two above the script parameters, for the method name and the object: 1 +
// 2 = 3 here, 2 + 2 = 4 above. A false result can mean either a blocked place or a shape that
// isn't loaded. The shrinking leaves some tolerance: a shape 2 units wide is tested as 1.8, so it
// may overlap a wall by up to 0.1 on each side.
DefineSimMethod(ShapeBaseData, checkDeployPos, bool, ( TransformF txfm ), , 3, 3,
                "@brief Check whether the space at the given transform is free to deploy the shape into.\n"
                "@return true when the shape, shrunk to 90 %, meets no wall or static shape there.\n")
{
   return object->checkDeployPos(txfm.getMatrix());
}
// clang-format on
