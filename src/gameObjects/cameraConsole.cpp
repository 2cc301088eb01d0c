// The script face of Camera and CameraData: classes and console types, the CameraMotionMode
// enumeration, fields, "$Camera::movementSpeed", and the methods with their engine-API exports.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/enumConsoleType.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/camera.h"
#include "math/mathTypes.h"

#include <cstdlib>

IMPLEMENT_CO_DATABLOCK_V1(CameraData);
IMPLEMENT_CO_NETOBJECT_V1(Camera);
SIM_REF_TYPE(CameraData);
SIM_REF_TYPE(Camera);
DefineSimCreateExport(CameraData);
DefineSimCreateExport(Camera);
ConsoleDocClass(CameraData, "A datablock that describes a camera.");
ConsoleDocClass(Camera, "Represents a position, direction and field of view to render a scene from.");

OBJECT_POINTER_CONSOLE_TYPE(CameraData)
OBJECT_POINTER_CONSOLE_TYPE(Camera)

namespace
{
const EngineEnumTable::Value kModeValues[] = {
    {Camera::StationaryMode, "Stationary", "Camera does not rotate or move."},
    {Camera::FreeRotateMode, "FreeRotate", "Camera may rotate but does not move."},
    {Camera::FlyMode, "Fly", "Camera may rotate and move freely."},
    {Camera::OrbitObjectMode, "OrbitObject",
     "Camera orbits about a given object. Damage flash and white out is determined by the object."},
    {Camera::OrbitPointMode, "OrbitPoint", "Camera orbits about a given point."},
    {Camera::TrackObjectMode, "TrackObject", "Camera always faces a given object."},
    {Camera::OverheadMode, "Overhead", "Camera moves in the XY plane."},
    {Camera::EditOrbitMode, "EditOrbit",
     "Used by the World Editor to orbit about a point. When first activated, the camera is rotated to "
     "face the orbit point rather than move to it."},
};
const EngineEnumTable kModeTable = {Camera::CameraModeCount, kModeValues};
} // namespace

const EngineTypeInfo* engineTypeCameraMotionMode()
{
   static EngineZeroedTypeInfo type("CameraMotionMode", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "Movement behavior type for Camera.", EngineTypeInstantiable,
                                    nullptr, &kModeTable);
   return &type;
}

KORVEX_ENGINE_SIMPLE_TRAITS(Camera::CameraMotionMode, engineTypeCameraMotionMode);

S32 TypeCameraMotionMode = -1;
static EnumConsoleType<S32> sCameraMotionMode(&TypeCameraMotionMode, "TypeCameraMotionMode",
                                              engineTypeCameraMotionMode());

void CameraData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CameraData);
   Parent::initPersistFields();
}

bool Camera::setFieldControlMode(void* object, void*, const char*, const char* value)
{
   static_cast<Camera*>(static_cast<ConsoleObject*>(object))->setModeByName(value);
   return false;
}

const char* Camera::getFieldControlMode(void* object, void*, const char*)
{
   return modeName(static_cast<Camera*>(static_cast<ConsoleObject*>(object))->mode);
}

bool Camera::setFieldNewton(void* object, void* address, const char*, const char* value)
{
   *static_cast<F32*>(address) = std::strtof(value ? value : "", nullptr);
   static_cast<Camera*>(static_cast<ConsoleObject*>(object))->markDirtyBits(NewtonDirtyBit);
   return false;
}

void Camera::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Camera);
   beginFieldGroup("Camera");
   registerFieldWithAccessors("controlMode", TypeCameraMotionMode, Offset(mode, Camera),
                              &Camera::setFieldControlMode, &Camera::getFieldControlMode,
                              "The current camera control mode.");
   endFieldGroup("Camera");

   beginFieldGroup("Camera: Newton Mode");
   registerField("newtonMode", TypeBool, Offset(newtonMode, Camera),
                 "Apply smoothing (acceleration and damping) to camera movements.");
   registerField("newtonRotation", TypeBool, Offset(newtonRotation, Camera),
                 "Apply smoothing (acceleration and damping) to camera rotations.");
   const struct
   {
      const char* name;
      U32 offset;
      const char* docs;
   } newtonFields[] = {
       {"mass", Offset(mass, Camera), "The camera's mass (Newton mode only)."},
       {"drag", Offset(drag, Camera), "Drag on camera when moving (Newton mode only)."},
       {"force", Offset(force, Camera), "Force applied on camera when asked to move (Newton mode only)."},
       {"angularDrag", Offset(angularDrag, Camera), "Drag on camera when rotating (Newton mode only)."},
       {"angularForce", Offset(angularForce, Camera),
        "Force applied on camera when asked to rotate (Newton mode only)."},
       {"speedMultiplier", Offset(speedMultiplier, Camera),
        "Speed multiplier when triggering the accelerator (Newton mode only)."},
       {"brakeMultiplier", Offset(brakeMultiplier, Camera),
        "Speed multiplier when triggering the brake (Newton mode only)."},
   };
   for (const auto& field : newtonFields)
      registerFieldWithAccessors(field.name, TypeF32, field.offset, &Camera::setFieldNewton, nullptr,
                                 field.docs);
   endFieldGroup("Camera: Newton Mode");
   Parent::initPersistFields();
}

void Camera::consoleInit()
{
   Con::bindTypedVariable("gCamConControllingCamera", TypeBool, &gCamConControllingCamera);
   Con::bindTypedVariable("Camera::movementSpeed", TypeF32, &movementSpeed,
                          "The base speed of the Fly, Overhead and EditOrbit camera movement, in units per "
                          "second.");
}

// --- methods ---------------------------------------------------------------------------------------------

namespace
{
/// Euler angles of a transform's orientation.
Point3F eulerOf(const TransformF& transform)
{
   MatrixF matrix;
   transform.orientation.toMatrix(&matrix);
   return matrix.extractEuler();
}
} // namespace

// clang-format off
DefineSimMethod(Camera, autoFitRadius, void, (F32 radius), , 3, 3,
   "@brief Move the camera to fully view the given radius.\n")
{
   object->autoFitRadius(radius);
}

DefineSimMethod(Camera, getAngularVelocity, VectorF, (), , 0, 0, "@brief Get the angular velocity.\n")
{
   return object->getAngularVelocity();
}

DefineSimMethod(Camera, getMode, Camera::CameraMotionMode, (), , 0, 0, "@brief Returns the current camera control mode.\n")
{
   return object->getMode();
}

DefineSimMethod(Camera, getOffset, Point3F, (), , 0, 0, "@brief Get the camera's offset from its orbit or tracking point.\n")
{
   return object->getOffset();
}

DefineSimMethod(Camera, getPosition, Point3F, (), , 0, 0, "@brief Get the camera's position in the world.\n")
{
   return object->getPosition();
}

DefineSimMethod(Camera, getRotation, Point3F, (), , 0, 0, "@brief Get the camera's Euler rotation in radians.\n")
{
   return object->getRotation();
}

DefineSimMethod(Camera, getVelocity, VectorF, (), , 0, 0, "@brief Get the velocity for the camera.\n")
{
   return object->getVelocity();
}

DefineSimMethod(Camera, isEditOrbitMode, bool, (), , 0, 0, "@brief Is the camera in edit orbit mode?\n")
{
   return object->getMode() == Camera::EditOrbitMode;
}

DefineSimMethod(Camera, isRotationDamped, bool, (), , 0, 0, "@brief Is this a Newton Fly Mode camera with damped rotation?\n")
{
   return object->newtonRotation;
}

DefineSimMethod(Camera, lookAt, void, (Point3F point), , 3, 3, "@brief Point the camera at the specified position.\n")
{
   object->lookAt(point);
}

DefineSimMethod(Camera, setAngularDrag, void, (F32 drag), , 3, 3, "@brief Set the angular drag for Newton mode.\n")
{
   object->setAngularDrag(drag);
}

DefineSimMethod(Camera, setAngularForce, void, (F32 force), , 3, 3, "@brief Set the angular force for Newton mode.\n")
{
   object->setAngularForce(force);
}

DefineSimMethod(Camera, setAngularVelocity, void, (VectorF velocity), , 3, 3, "@brief Set the angular velocity for Newton mode.\n")
{
   object->setAngularVelocity(velocity);
}

DefineSimMethod(Camera, setBrakeMultiplier, void, (F32 multiplier), , 3, 3, "@brief Set the Newton mode brake multiplier.\n")
{
   object->setBrakeMultiplier(multiplier);
}

DefineSimMethod(Camera, setDrag, void, (F32 drag), , 3, 3, "@brief Set the drag for Newton mode.\n")
{
   object->setDrag(drag);
}

DefineSimMethod(Camera, setEditOrbitMode, void, (), , 0, 0, "@brief Set the editor camera to orbit around a point.\n")
{
   object->setEditOrbitMode();
}

DefineSimMethod(Camera, setEditOrbitPoint, void, (Point3F point), , 3, 3, "@brief Set the editor camera's orbit point.\n")
{
   object->setEditOrbitPoint(point);
}

DefineSimMethod(Camera, setFlyForce, void, (F32 force), , 3, 3, "@brief Set the force applied to a Newton mode camera while moving.\n")
{
   object->setFlyForce(force);
}

DefineSimMethod(Camera, setFlyMode, void, (), , 0, 0, "@brief Set the camera to fly freely.\n")
{
   object->setFlyMode();
}

DefineSimMethod(Camera, setMass, void, (F32 mass), , 3, 3, "@brief Set the mass for Newton mode.\n")
{
   object->setMass(mass);
}

DefineSimMethod(Camera, setNewtonFlyMode, void, (), , 0, 0, "@brief Set the camera to fly freely, but with ease-in and ease-out.\n")
{
   object->setNewtonFlyMode();
}

DefineSimMethod(Camera, setOffset, void, (Point3F offset), , 3, 3, "@brief Set the camera's offset.\n")
{
   object->setOffset(offset);
}

DefineSimMethod(Camera, setOrbitMode, void,
   (GameBase* orbitObject, TransformF orbitPoint, F32 minDistance, F32 maxDistance, F32 initDistance,
    bool ownClientObj, Point3F offset, bool locked),
   (false, Point3F::Zero, false), 7, 10,
   "@brief Set the camera to orbit around the given object, or if none is given, around the given point.\n")
{
   object->beginOrbit(orbitObject, orbitPoint.position, eulerOf(orbitPoint), offset, minDistance, maxDistance,
                      initDistance, ownClientObj, locked);
}

DefineSimMethod(Camera, setOrbitObject, bool,
   (GameBase* orbitObject, VectorF rotation, F32 minDistance, F32 maxDistance, F32 initDistance,
    bool ownClientObject, Point3F offset, bool locked),
   (false, Point3F::Zero, false), 7, 10,
   "@brief Set the camera to orbit around a given object.\n")
{
   if (!orbitObject)
   {
      Con::errorPrintf("Camera::setOrbitObject - Invalid object");
      return false;
   }
   object->beginOrbit(orbitObject, Point3F::Zero, rotation, offset, minDistance, maxDistance, initDistance,
                      ownClientObject, locked);
   return true;
}

DefineSimMethod(Camera, setOrbitPoint, void,
   (TransformF orbitPoint, F32 minDistance, F32 maxDistance, F32 initDistance, Point3F offset, bool locked),
   (Point3F::Zero, false), 6, 8,
   "@brief Set the camera to orbit around a given point.\n")
{
   object->beginOrbit(nullptr, orbitPoint.position, eulerOf(orbitPoint), offset, minDistance, maxDistance,
                      initDistance, false, locked);
}

DefineSimMethod(Camera, setRotation, void, (Point3F rot), , 3, 3, "@brief Set the camera's Euler rotation in radians.\n")
{
   object->setRotation(rot);
}

DefineSimMethod(Camera, setSpeedMultiplier, void, (F32 multiplier), , 3, 3, "@brief Set the Newton mode camera speed multiplier.\n")
{
   object->setSpeedMultiplier(multiplier);
}

DefineSimMethod(Camera, setTrackObject, bool, (GameBase* trackObject, Point3F offset), (Point3F::Zero), 3, 4,
   "@brief Set the camera to track a given object.\n")
{
   if (!trackObject)
   {
      Con::warnPrintf("Cannot track non-existing object.");
      return false;
   }
   object->setTrackObject(trackObject, offset);
   return true;
}

DefineSimMethod(Camera, setValidEditOrbitPoint, void, (bool validPoint), , 3, 3,
   "@brief Indicate if there is a valid editor camera orbit point.\n")
{
   object->setValidEditOrbitPoint(validPoint);
}

DefineSimMethod(Camera, setVelocity, void, (VectorF velocity), , 3, 3, "@brief Set the velocity for the camera.\n")
{
   object->setVelocity(velocity);
}
// clang-format on
