// The script face of SceneObject: its console class and types, its fields with their setters and
// saving rule, its console methods and their engine-API exports.

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simPersistID.h"
#include "core/strings/internTable.h"
#include "math/mathTypes.h"
#include "scene/sceneObject.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

// The method exports return points, boxes and transforms by value, as the engine API describes
// them; clang warns about structs returned from C-linkage functions.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

IMPLEMENT_CO_NETOBJECT_V1(SceneObject);
SIM_REF_TYPE(SceneObject);
DefineSimCreateExport(SceneObject);
ConsoleDocClass(SceneObject, "A networkable object that has a place in the 3D world.");

namespace
{
SceneObject::RenderBinNames gRenderBinNames;

SceneObject* asSceneObject(void* object)
{
   return static_cast<SceneObject*>(static_cast<ConsoleObject*>(object));
}

/// True for "true" in any case and for numbers other than 0.
bool boolFromText(const char* value)
{
   if (!value)
      return false;
   if (strcasecmp(value, "true") == 0)
      return true;
   return std::atof(value) != 0.0;
}

/// Parses a text through a console type into a value of that type.
void parseThroughType(S32 type, void* value, const char* text)
{
   if (ConsoleBaseType* consoleType = ConsoleBaseType::lookupById(type))
      consoleType->parseInto(value, 1, &text, nullptr, 0);
}

void setTypeBit(SceneObject* object, U32 bit, bool on)
{
   U32 mask = object->getTypeMask();
   mask = on ? (mask | bit) : (mask & ~bit);
   object->setTypeMask(mask);
   object->setDefaultTypeMask(mask);
}
} // namespace

void SceneObject::setRenderBinNames(const RenderBinNames& names)
{
   gRenderBinNames = names;
}

// --- fields --------------------------------------------------------------------------------------------

void SceneObject::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SceneObject);
   // The boolean fields live in bits of the flags and the type mask, and the render type is a slot
   // number; their accessors read and write those, while the console's own formatting reads a
   // plain value of the field's type that is never used.
   beginFieldGroup("Transform");
   registerFieldWithAccessors("position", TypeMatrixPosition, Offset(mObjToWorld, SceneObject),
                              setFieldPosition, defaultFieldGetFn, "Object world position.");
   registerFieldWithAccessors("rotation", TypeMatrixRotation, Offset(mObjToWorld, SceneObject),
                              setFieldRotation, defaultFieldGetFn, "Object world orientation.");
   registerFieldWithAccessors("scale", TypePoint3F, Offset(mObjScale, SceneObject), setFieldScale,
                              defaultFieldGetFn, "Object world scale.");
   endFieldGroup("Transform");

   beginFieldGroup("Editing");
   registerFieldWithAccessors("isRenderEnabled", TypeBool, Offset(mBoolFieldScratch, SceneObject),
                              setFieldRenderEnabled, getFieldRenderEnabled,
                              "Controls client-side rendering of the object.\n@see isRenderable()\n");
   registerFieldWithAccessors(
       "isSelectionEnabled", TypeBool, Offset(mBoolFieldScratch, SceneObject), setFieldSelectionEnabled,
       getFieldSelectionEnabled,
       "Determines if the object may be selected from wihin the Tools.\n@see isSelectable()\n");
   endFieldGroup("Editing");

   beginFieldGroup("Mounting");
   registerFieldWithAccessors(
       "mountPID", TypePID, Offset(mMountPID, SceneObject), setFieldMountPID, defaultFieldGetFn,
       "@brief PersistentID of object we are mounted to.\n\nUnlike the SimObjectID that is "
       "determined at run time, the PersistentID of an object is saved with the "
       "level/mission and may be used to form a link between objects.");
   registerField("mountNode", TypeS32, Offset(mMountNode, SceneObject), "Node we are mounted to.");
   registerField("mountPos", TypeMatrixPosition, Offset(mMountTransform, SceneObject),
                 "Position we are mounted at ( object space of our mount object ).");
   registerField("mountRot", TypeMatrixRotation, Offset(mMountTransform, SceneObject),
                 "Rotation we are mounted at ( object space of our mount object ).");
   endFieldGroup("Mounting");

   registerFieldWithAccessors("mapSelectable", TypeBool, Offset(mBoolFieldScratch, SceneObject),
                              setFieldMapSelectable, getFieldMapSelectable,
                              "Is selectable in the map screen");
   registerFieldWithAccessors("minimapRenderable", TypeBool, Offset(mBoolFieldScratch, SceneObject),
                              setFieldMinimapRenderable, getFieldMinimapRenderable,
                              "Is selectable in the map screen");
   registerFieldWithAccessors("renderType", TypeString, Offset(mTextFieldScratch, SceneObject),
                              setFieldRenderType, getFieldRenderType, "Render bin to use (0 if default)");

   Parent::initPersistFields();
}

bool SceneObject::setFieldPosition(void* object, void*, const char*, const char* value)
{
   SceneObject* self = asSceneObject(object);
   MatrixF transform = self->mObjToWorld;
   parseThroughType(TypeMatrixPosition, &transform, value);
   self->setTransform(transform);
   return false;
}

bool SceneObject::setFieldRotation(void* object, void*, const char*, const char* value)
{
   SceneObject* self = asSceneObject(object);
   MatrixF transform = self->mObjToWorld;
   parseThroughType(TypeMatrixRotation, &transform, value);
   self->setTransform(transform);
   return false;
}

bool SceneObject::setFieldScale(void* object, void*, const char*, const char* value)
{
   SceneObject* self = asSceneObject(object);
   Point3F scale = self->mObjScale;
   parseThroughType(TypePoint3F, &scale, value);
   self->setScale(scale);
   return false;
}

bool SceneObject::setFieldRenderEnabled(void* object, void*, const char*, const char* value)
{
   asSceneObject(object)->setObjectFlagBit0(boolFromText(value));
   return false;
}

bool SceneObject::setFieldSelectionEnabled(void* object, void*, const char*, const char* value)
{
   SceneObject* self = asSceneObject(object);
   if (boolFromText(value))
      self->mObjectFlags |= SelectionEnabledFlag;
   else
      self->mObjectFlags &= ~U32(SelectionEnabledFlag);
   return false;
}

bool SceneObject::setFieldMountPID(void* object, void*, const char*, const char* value)
{
   SimPersistID* parsed = nullptr;
   if (value && value[0])
      parseThroughType(TypePID, &parsed, value);
   asSceneObject(object)->assignMountPersistentId(parsed);
   // The parse held a count of its own; the object now holds one.
   if (parsed)
      parsed->decRefCount();
   return false;
}

bool SceneObject::setFieldMapSelectable(void* object, void*, const char*, const char* value)
{
   setTypeBit(asSceneObject(object), MapSelectableObjectType, boolFromText(value));
   return false;
}

bool SceneObject::setFieldMinimapRenderable(void* object, void*, const char*, const char* value)
{
   setTypeBit(asSceneObject(object), MinimapRenderableObjectType, boolFromText(value));
   return false;
}

bool SceneObject::setFieldRenderType(void* object, void*, const char*, const char* value)
{
   SceneObject* self = asSceneObject(object);
   if (!value || !value[0])
      self->mRenderType = 0;
   else
      self->mRenderType = gRenderBinNames.indexOf ? gRenderBinNames.indexOf(gInternTable->intern(value)) : 0;
   return false;
}

const char* SceneObject::getFieldRenderType(void* object, void*, const char*)
{
   const SceneObject* self = asSceneObject(object);
   if (self->mRenderType == 0 || !gRenderBinNames.nameOf)
      return "";
   const char* name = gRenderBinNames.nameOf(self->mRenderType);
   return name ? name : "";
}

const char* SceneObject::getFieldMapSelectable(void* object, void*, const char*)
{
   return (asSceneObject(object)->mTypeMask & MapSelectableObjectType) ? "1" : "0";
}

const char* SceneObject::getFieldMinimapRenderable(void* object, void*, const char*)
{
   return (asSceneObject(object)->mTypeMask & MinimapRenderableObjectType) ? "1" : "0";
}

const char* SceneObject::getFieldRenderEnabled(void* object, void*, const char*)
{
   return asSceneObject(object)->isRenderEnabled() ? "1" : "0";
}

const char* SceneObject::getFieldSelectionEnabled(void* object, void*, const char*)
{
   return asSceneObject(object)->isSelectionEnabled() ? "1" : "0";
}

bool SceneObject::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   if (!Parent::shouldWriteField(fieldName, value))
      return false;
   if (fieldName == gInternTable->intern("isRenderEnabled"))
      return !isRenderEnabled();
   if (fieldName == gInternTable->intern("isSelectionEnabled"))
      return !isSelectionEnabled();
   if (fieldName == gInternTable->intern("mountNode") || fieldName == gInternTable->intern("mountPos") ||
       fieldName == gInternTable->intern("mountRot"))
      return mMountPID != nullptr;
   if (fieldName == gInternTable->intern("mapSelectable"))
      return (mTypeMask & MapSelectableObjectType) != 0;
   return true;
}

// --- methods -------------------------------------------------------------------------------------------

namespace
{
const F32 kDegreesPerRadian = 180.0f / 3.1415927f;

TransformF transformOf(const MatrixF& matrix)
{
   AngAxisF rotation;
   rotation.setFromMatrix(matrix);
   return TransformF(matrix.getPosition(), rotation);
}
} // namespace

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineSimMethod(SceneObject, applyTeamColors, void, (), , 0, 0, "")
{
   object->onApplyTeamColors();
}

DefineSimMethod(SceneObject, clearTeamColors, void, (), , 0, 0, "")
{
   object->onClearTeamColors();
}

DefineSimMethod(SceneObject, getEulerRotation, Point3F, (), , 0, 0,
   "Get Euler rotation of this object.\n@return the orientation of the object in the form of rotations around the X, Y and Z axes in degrees.\n")
{
   const EulerAnglesF euler = object->transformRef().extractEuler();
   return Point3F(euler.x * kDegreesPerRadian, euler.y * kDegreesPerRadian, euler.z * kDegreesPerRadian);
}

DefineSimMethod(SceneObject, getForwardVector, VectorF, (), , 0, 0,
   "Get the direction this object is facing.\n@return a vector indicating the direction this object is facing.\n@note This is the object's y axis.")
{
   return object->transformRef().getColumn(1);
}

DefineSimMethod(SceneObject, getInverseTransform, TransformF, (), , 0, 0,
   "Get the object's inverse transform.\n@return the inverse transform of the object\n")
{
   return transformOf(object->getWorldTransform());
}

DefineSimMethod(SceneObject, getMountNodeObject, S32, ( S32 node ), , 3, 3,
   "@brief Get the object mounted at a particular node.\n\n@param node mount node to query\n@return ID of the first object mounted at the node, or 0 if none found\n")
{
   SceneObject* child = object->mountedChildOnNode(node);
   return child ? S32(child->getId()) : 0;
}

DefineSimMethod(SceneObject, getMountedObjectCount, S32, (), , 0, 0,
   "@brief Get the number of objects mounted to us.\n@return the number of mounted objects.\n")
{
   return object->mountedChildCount();
}

DefineSimMethod(SceneObject, getMountedObject, S32, ( S32 slot ), , 3, 3,
   "@brief Get the mounted object at a particular index.\n\n@param slot mounted object index (0 to getMountedObjectCount()-1)\n@return ID of the object mounted in slot, or 0 if no object.\n")
{
   SceneObject* child = object->mountedChildAt(slot);
   return child ? S32(child->getId()) : 0;
}

DefineSimMethod(SceneObject, getMountedObjectNode, S32, ( S32 slot ), , 3, 3,
   "@brief Get the mount node index of the object mounted at our given slot.\n\n@param slot mounted object index (0 to getMountedObjectCount()-1)\n@return index of the mount node used by the object mounted in this slot.\n")
{
   return object->mountedChildNodeAt(slot);
}

DefineSimMethod(SceneObject, getObjectBox, Box3F, (), , 0, 0,
   "Get the object's bounding box (relative to the object's origin).\n@return six fields, two Point3Fs, containing the min and max points of the objectbox.")
{
   return object->getObjBox();
}

DefineSimMethod(SceneObject, getObjectMount, S32, (), , 0, 0,
   "@brief Get the object we are mounted to.\n@return the SimObjectID of the object we're mounted to, or 0 if not mounted.\n")
{
   return object->hasMount() ? S32(object->mountParent()->getId()) : 0;
}

DefineSimMethod(SceneObject, getPosition, Point3F, (), , 0, 0,
   "Get the object's world position.\n@return the current world position of the object\n")
{
   return object->transformRef().getColumn(3);
}

DefineSimMethod(SceneObject, getRightVector, VectorF, (), , 0, 0,
   "Get the right vector of the object.\n@return a vector indicating the right direction of this object.\n@note This is the object's x axis.")
{
   return object->transformRef().getColumn(0);
}

DefineSimMethod(SceneObject, getScale, Point3F, (), , 0, 0,
   "Get the object's scale.\n@return object scale as a Point3F (\"x y z\")\n")
{
   return object->getScale();
}

DefineSimMethod(SceneObject, getTransform, TransformF, (), , 0, 0,
   "Get the object's transform.\n@return the current transform of the object\n")
{
   return transformOf(object->transformRef());
}

DefineSimMethod(SceneObject, getType, S32, (), , 0, 0,
   "Return the type mask for this object.\n@return The numeric type mask for the object.")
{
   return S32(object->getTypeMask());
}

DefineSimMethod(SceneObject, getUpVector, VectorF, (), , 0, 0,
   "Get the up vector of the object.\n@return a vector indicating the up direction of this object.\n@note This is the object's z axis.")
{
   return object->transformRef().getColumn(2);
}

DefineSimMethod(SceneObject, getWorldBoxCenter, Point3F, (), , 0, 0,
   "Get the center of the object's world bounding box.\n@return the center of the world bounding box for this object.")
{
   return object->getWorldBox().getCenter();
}

DefineSimMethod(SceneObject, getWorldBox, Box3F, (), , 0, 0,
   "Get the object's world bounding box.\n@return six fields, two Point3Fs, containing the min and max points of the worldbox.")
{
   return object->getWorldBox();
}

DefineSimMethod(SceneObject, isGlobalBounds, bool, (), , 0, 0,
   "Check if this object has a global bounds set.\nIf global bounds are set to be true, then the object is assumed to have an infinitely large bounding box for collision and rendering purposes.\n@return true if the object has a global bounds.")
{
   return object->isGlobalBounds();
}

DefineSimMethod(SceneObject, isMounted, bool, (), , 0, 0,
   "@brief Check if we are mounted to another object.\n@return true if mounted to another object, false if not mounted.")
{
   return object->hasMount();
}

DefineSimMethod(SceneObject, mountObject, bool, ( SceneObject* objB, S32 slot, TransformF txfm ), ( TransformF::Identity ), 4, 5,
   "@brief Mount objB to this object at the desired slot with optional transform.\n\n@param objB  Object to mount onto us\n@param slot  Mount slot ID\n@param txfm (optional) mount offset transform\n@return true if successful, false if failed (objB is not valid)")
{
   // A mount that would close a cycle is refused, with the console error of attachMountedObject.
   return objB && object->attachMountedObject(objB, slot, txfm.getMatrix());
}

DefineSimMethod(SceneObject, resetObjectType, void, (), , 0, 0,
   "Return the type mask for this object.\n@return The numeric type mask for the object.")
{
   object->restoreDefaultTypeMask();
}

DefineSimMethod(SceneObject, setDontRenderNormal, void, (), , 0, 0,
   "Return the type mask for this object.\n@return The numeric type mask for the object.")
{
   object->setTypeMask(0);
}

DefineSimMethod(SceneObject, setScale, void, ( Point3F scale ), , 3, 3,
   "Set the object's scale.\n@param scale object scale to set\n")
{
   object->setScale(scale);
}

DefineSimMethod(SceneObject, setTransform, void, ( TransformF txfm ), , 3, 3,
   "Set the object's transform (orientation and position).\n@param txfm object transform to set\n")
{
   if (txfm.hasRotation)
      object->setTransform(txfm.getMatrix());
   else
      object->placeAt(txfm.position);
}

DefineSimMethod(SceneObject, unmount, void, (), , 0, 0,
   "@brief Unmount us from the currently mounted object if any.\n")
{
   object->detachFromMount();
}

DefineSimMethod(SceneObject, unmountObject, bool, ( SceneObject* target ), , 3, 3,
   "@brief Unmount an object from ourselves.\n\n@param target object to unmount\n@return true if successful, false if failed\n")
{
   if (!target)
      return false;
   object->detachMountedObject(target);
   return true;
}
// clang-format on
