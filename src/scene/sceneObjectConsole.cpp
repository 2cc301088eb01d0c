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

// The macros here tie the class to the console. The methods defined near the end use the `object`
// pointer that DefineSimMethod supplies, and they reach the class through its public interface.
IMPLEMENT_CO_NETOBJECT_V1(SceneObject);
SIM_REF_TYPE(SceneObject);
DefineSimCreateExport(SceneObject);
ConsoleDocClass(SceneObject, "A networkable object that has a place in the 3D world.");

namespace
{
// Translates between render bin names and slot numbers: indexOf takes an interned name, nameOf
// takes a slot. Either function may still be unset, in which case the renderType setter falls back
// to slot 0 and the getter to empty text.
SceneObject::RenderBinNames gRenderBinNames;

SceneObject* asSceneObject(void* object)
{
   // The field system passes the object as an untyped pointer to its ConsoleObject part. Casting
   // through ConsoleObject first lets the compiler adjust the address if that base doesn't start
   // where SceneObject does; a direct cast from void* would skip that adjustment.
   return static_cast<SceneObject*>(static_cast<ConsoleObject*>(object));
}

/// True for "true" in any case and for numbers other than 0.
bool boolFromText(const char* value)
{
   if (!value)
      return false;
   if (strcasecmp(value, "true") == 0)
      return true;
   // Text that doesn't start with a number gives 0 from atof, so "yes", "false" and empty text are
   // all false, while "1", "-1" and "0.5" are true.
   return std::atof(value) != 0.0;
}

/// Parses a text through a console type into a value of that type.
void parseThroughType(S32 type, void* value, const char* text)
{
   // An unknown type id leaves the value as the caller set it up, which is why callers start from
   // the object's present value or from null.
   if (ConsoleBaseType* consoleType = ConsoleBaseType::lookupById(type))
      consoleType->parseInto(value, 1, &text, nullptr, 0);
}

// Changes one type bit in both masks. The default mask must follow, because resetObjectType
// restores the object from it and would otherwise undo the field's value. The result is built from
// the current mask: with mask 0x5 and bit 0x2, switching on gives 0x7, and switching off again
// gives 0x5.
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
   // These three mount fields have no setter of this class: a write goes to the member by the
   // field's type and runs none of the accessors here. mountPos and mountRot are two parts of one
   // matrix, mMountTransform.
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

// Moves the object without turning it. The parse works on a copy of the present transform, which
// supplies the rotation, and setTransform then applies the whole instead of the member being
// written directly. Returning false tells the console that the value is already stored, so it
// doesn't write the text to the field's offset itself; the other setters here do the same.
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
   // The object has to take its count before the parse's count is dropped. In the other order, an
   // id held only by the parse could reach a count of zero and be freed before it is assigned.
   // Null or empty text passes a null id.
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
   // Slot 0 is the default bin and reads back as empty text, so an empty value survives a save and
   // a load. Other names are interned before the lookup, so indexOf can compare pointers instead
   // of characters.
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

// Leaves out values that the tests below treat as the default. The parent can veto a field first.
// Names not tested here, such as renderType and minimapRenderable, are written whenever the parent
// agrees.
bool SceneObject::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   if (!Parent::shouldWriteField(fieldName, value))
      return false;
   // Interned strings with the same text share one pointer, so == is enough to compare names,
   // provided fieldName comes from the same table. An enabled object saves no isRenderEnabled
   // value; a disabled one does.
   if (fieldName == gInternTable->intern("isRenderEnabled"))
      return !isRenderEnabled();
   if (fieldName == gInternTable->intern("isSelectionEnabled"))
      return !isSelectionEnabled();
   // A node and an offset mean something only with an object to mount to, so these three are
   // written just when a persistent id is set.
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
// Comes to about 57.29578, so a quarter turn of 1.5707963 radians becomes 90 degrees.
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
   "@return The rotation as angles about the x, y and z axes, in degrees")
{
   const EulerAnglesF euler = object->transformRef().extractEuler();
   return Point3F(euler.x * kDegreesPerRadian, euler.y * kDegreesPerRadian, euler.z * kDegreesPerRadian);
}

DefineSimMethod(SceneObject, getForwardVector, VectorF, (), , 0, 0,
   "@return The direction the object faces: the y axis of its transform")
{
   // Columns 0, 1 and 2 of the transform are the object's x, y and z axes in world space, and
   // column 3 is its position; getRightVector, getUpVector and getPosition pick theirs the same
   // way.
   return object->transformRef().getColumn(1);
}

DefineSimMethod(SceneObject, getInverseTransform, TransformF, (), , 0, 0,
   "@return The transform from world space into the object's space, as a position and an angle-axis rotation")
{
   // getWorldTransform is the world-to-object matrix, the inverse of what transformRef returns,
   // despite how its name reads. Using transformRef here would turn this method into getTransform.
   return transformOf(object->getWorldTransform());
}

DefineSimMethod(SceneObject, getMountNodeObject, S32, ( S32 node ), , 3, 3,
   "@param node A mount node of this object\n@return The id of an object mounted on that node, or 0")
{
   // Asks by mount node, whereas getMountedObject asks by place in the list of mounted objects.
   // With a single object mounted on node 5, this method finds it with 5 and getMountedObject
   // finds it with 0.
   SceneObject* child = object->mountedChildOnNode(node);
   return child ? S32(child->getId()) : 0;
}

DefineSimMethod(SceneObject, getMountedObjectCount, S32, (), , 0, 0,
   "@return How many objects are mounted on this one")
{
   return object->mountedChildCount();
}

DefineSimMethod(SceneObject, getMountedObject, S32, ( S32 slot ), , 3, 3,
   "@param slot An index from 0 to getMountedObjectCount() - 1\n@return The id of the object mounted there, or 0")
{
   SceneObject* child = object->mountedChildAt(slot);
   return child ? S32(child->getId()) : 0;
}

DefineSimMethod(SceneObject, getMountedObjectNode, S32, ( S32 slot ), , 3, 3,
   "@param slot An index from 0 to getMountedObjectCount() - 1\n@return The mount node that object is mounted on")
{
   return object->mountedChildNodeAt(slot);
}

DefineSimMethod(SceneObject, getObjectBox, Box3F, (), , 0, 0,
   "@return The bounding box in the object's own space: the minimum corner, then the maximum (six numbers)")
{
   return object->getObjBox();
}

DefineSimMethod(SceneObject, getObjectMount, S32, (), , 0, 0,
   "@return The id of the object this one is mounted on, or 0")
{
   // hasMount is tested first because mountParent is dereferenced for its id.
   return object->hasMount() ? S32(object->mountParent()->getId()) : 0;
}

DefineSimMethod(SceneObject, getPosition, Point3F, (), , 0, 0,
   "@return The position in the world")
{
   return object->transformRef().getColumn(3);
}

DefineSimMethod(SceneObject, getRightVector, VectorF, (), , 0, 0,
   "@return The object's right-hand direction: the x axis of its transform")
{
   return object->transformRef().getColumn(0);
}

DefineSimMethod(SceneObject, getScale, Point3F, (), , 0, 0,
   "@return The scale along x, y and z")
{
   return object->getScale();
}

DefineSimMethod(SceneObject, getTransform, TransformF, (), , 0, 0,
   "@return The position and the angle-axis rotation in the world")
{
   return transformOf(object->transformRef());
}

DefineSimMethod(SceneObject, getType, S32, (), , 0, 0,
   "Return the type mask for this object.\n@return The numeric type mask for the object.")
{
   // The script integer is signed, so a mask with its top bit set comes out negative: 0x80000000
   // reads as -2147483648. The bits themselves are unchanged.
   return S32(object->getTypeMask());
}

DefineSimMethod(SceneObject, getUpVector, VectorF, (), , 0, 0,
   "@return The object's up direction: the z axis of its transform")
{
   return object->transformRef().getColumn(2);
}

DefineSimMethod(SceneObject, getWorldBoxCenter, Point3F, (), , 0, 0,
   "@return The centre of the world bounding box")
{
   return object->getWorldBox().getCenter();
}

DefineSimMethod(SceneObject, getWorldBox, Box3F, (), , 0, 0,
   "@return The bounding box in world space: the minimum corner, then the maximum (six numbers)")
{
   return object->getWorldBox();
}

DefineSimMethod(SceneObject, isGlobalBounds, bool, (), , 0, 0,
   "@return True when the object counts as filling the whole world for searches and rendering")
{
   return object->isGlobalBounds();
}

DefineSimMethod(SceneObject, isMounted, bool, (), , 0, 0,
   "@return True when this object is mounted on another")
{
   return object->hasMount();
}

// Here slot is a mount node, unlike the list index that getMountedObject calls slot. A null objB
// stops at the && and gives false before attachMountedObject runs. Leaving out txfm uses the
// identity, which adds no offset from the node.
DefineSimMethod(SceneObject, mountObject, bool, ( SceneObject* objB, S32 slot, TransformF txfm ), ( TransformF::Identity ), 4, 5,
   "Mounts another object on this one.\n\n@param objB The object to mount\n@param slot The mount node to use\n@param txfm The offset from the node; none by default\n@return False when objB is no SceneObject or the mount would make a loop")
{
   // A mount that would close a cycle is refused, with the console error of attachMountedObject.
   return objB && object->attachMountedObject(objB, slot, txfm.getMatrix());
}

DefineSimMethod(SceneObject, resetObjectType, void, (), , 0, 0,
   "Return the type mask for this object.\n@return The numeric type mask for the object.")
{
   // Brings the mask back after setDontRenderNormal. Bits set through the mapSelectable and
   // minimapRenderable fields are part of the default, since setTypeBit writes both masks.
   object->restoreDefaultTypeMask();
}

DefineSimMethod(SceneObject, setDontRenderNormal, void, (), , 0, 0,
   "Return the type mask for this object.\n@return The numeric type mask for the object.")
{
   // Clears the current mask without a call to setDefaultTypeMask, so resetObjectType still has a
   // mask to restore. While the mask is 0, a test such as the one in getFieldMapSelectable finds
   // no bit set.
   object->setTypeMask(0);
}

DefineSimMethod(SceneObject, setScale, void, ( Point3F scale ), , 3, 3,
   "@param scale The new scale along x, y and z")
{
   object->setScale(scale);
}

DefineSimMethod(SceneObject, setTransform, void, ( TransformF txfm ), , 3, 3,
   "Moves the object.\n\n@param txfm The new position, with a rotation; a position alone keeps the current rotation")
{
   // A TransformF can carry a position alone. It then has no rotation to apply, so that case goes
   // to placeAt with just the position.
   if (txfm.hasRotation)
      object->setTransform(txfm.getMatrix());
   else
      object->placeAt(txfm.position);
}

DefineSimMethod(SceneObject, unmount, void, (), , 0, 0,
   "Takes this object off the object it is mounted on, if any.")
{
   object->detachFromMount();
}

DefineSimMethod(SceneObject, unmountObject, bool, ( SceneObject* target ), , 3, 3,
   "Takes an object mounted on this one off it.\n\n@param target The mounted object\n@return False when target is no SceneObject")
{
   // The result says whether target is a SceneObject, not whether it was mounted here: nothing
   // from the detach call is looked at, and true follows in either case.
   if (!target)
      return false;
   object->detachMountedObject(target);
   return true;
}
// clang-format on
