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
// Has one row for each mode value from 0 to 7, in the order of the enumeration. A new mode needs
// its row here as well as its enumerator, since these names are what script writes and reads for
// controlMode.
const EngineEnumTable::Value kModeValues[] = {
    {Camera::StationaryMode, "Stationary", "Neither turns nor moves."},
    {Camera::FreeRotateMode, "FreeRotate", "Turns with the moves but stays in place."},
    {Camera::FlyMode, "Fly", "Turns and moves freely along its own axes."},
    {Camera::OrbitObjectMode, "OrbitObject",
     "Orbits an object; damage flash and white-out come from that object."},
    {Camera::OrbitPointMode, "OrbitPoint", "Orbits a point."},
    {Camera::TrackObjectMode, "TrackObject", "Stays in place, always facing an object."},
    {Camera::OverheadMode, "Overhead", "Moves in the horizontal plane, and up and down."},
    {Camera::EditOrbitMode, "EditOrbit",
     "The editor's orbit about a point; when set, the camera turns to face the point rather than moving to "
     "it."},
};
// The length comes from the enumeration, not from the array: raising CameraModeCount without
// adding a row would let the table be read past its end.
const EngineEnumTable kModeTable = {Camera::CameraModeCount, kModeValues};
} // namespace

// The type record is a function-local static, built by the first call, so the static initializer
// of sCameraMotionMode below can use it without depending on initialization order. Its size is
// that of S32, the enumeration's underlying type.
const EngineTypeInfo* engineTypeCameraMotionMode()
{
   static EngineZeroedTypeInfo type("CameraMotionMode", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "Movement behavior type for Camera.", EngineTypeInstantiable,
                                    nullptr, &kModeTable);
   return &type;
}

KORVEX_ENGINE_SIMPLE_TRAITS(Camera::CameraMotionMode, engineTypeCameraMotionMode);

// Handed by address to the console type below. Registering controlMode reads this variable, so the
// type's id has to be in place before Camera::initPersistFields runs.
S32 TypeCameraMotionMode = -1;
static EnumConsoleType<S32> sCameraMotionMode(&TypeCameraMotionMode, "TypeCameraMotionMode",
                                              engineTypeCameraMotionMode());

void CameraData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CameraData);
   Parent::initPersistFields();
}

// Sends the text through setModeByName, so a mode set as a field follows the same rules as one set
// by name from C++. It returns false because the set is complete here; a plain store into mode
// would bypass those rules.
bool Camera::setFieldControlMode(void* object, void*, const char*, const char* value)
{
   // The void pointer is taken back to ConsoleObject first and only then down to Camera. A direct
   // cast to Camera would skip the pointer adjustment needed if the base does not sit at the start
   // of the object.
   static_cast<Camera*>(static_cast<ConsoleObject*>(object))->setModeByName(value);
   return false;
}

const char* Camera::getFieldControlMode(void* object, void*, const char*)
{
   return modeName(static_cast<Camera*>(static_cast<ConsoleObject*>(object))->mode);
}

// One setter serves all seven Newton numbers, because the address already points at the member
// being set. strtof reads as far as the text is numeric: "2.5x" gives 2.5 and "abc" gives 0. No
// range is checked here, so a zero mass or a "nan" is stored as given; newtonParametersUsable is
// the test for whether a step may accelerate.
bool Camera::setFieldNewton(void* object, void* address, const char*, const char* value)
{
   *static_cast<F32*>(address) = std::strtof(value ? value : "", nullptr);
   // The update sends the Newton values as one block, so one bit covers whichever field changed.
   // Without it a ghost would keep the old number.
   static_cast<Camera*>(static_cast<ConsoleObject*>(object))->markDirtyBits(NewtonDirtyBit);
   return false;
}

void Camera::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Camera);
   beginFieldGroup("Camera");
   // The offset is that of mode, but both accessors ignore the address they are given and work on
   // the camera itself.
   registerFieldWithAccessors("controlMode", TypeCameraMotionMode, Offset(mode, Camera),
                              &Camera::setFieldControlMode, &Camera::getFieldControlMode,
                              "The motion mode. OrbitObject, OrbitPoint and TrackObject need their set "
                              "method, which gives what they orbit or track.");
   endFieldGroup("Camera");

   beginFieldGroup("Camera: Newton Mode");
   // The two Newton switches are plain fields: writing one marks nothing dirty. They travel in the
   // control state to the controlling client, not in the ghost update's Newton block.
   registerField("newtonMode", TypeBool, Offset(newtonMode, Camera),
                 "Apply smoothing (acceleration and damping) to camera movements.");
   registerField("newtonRotation", TypeBool, Offset(newtonRotation, Camera),
                 "Apply smoothing (acceleration and damping) to camera rotations.");
   // Lists the fields that share setFieldNewton. The order matters for registration only; the
   // packet has its own order, which starts with angularForce, so rows can move here without
   // touching the network format.
   const struct
   {
      const char* name;
      U32 offset;
      const char* docs;
   } newtonFields[] = {
       {"mass", Offset(mass, Camera), "Mass of the camera in Newton mode."},
       {"drag", Offset(drag, Camera), "Drag on the camera's movement in Newton mode."},
       {"force", Offset(force, Camera), "Force that moves the camera in Newton mode."},
       {"angularDrag", Offset(angularDrag, Camera), "Drag on the camera's turning in Newton rotation."},
       {"angularForce", Offset(angularForce, Camera), "Force that turns the camera in Newton rotation."},
       {"speedMultiplier", Offset(speedMultiplier, Camera),
        "Factor on the force while trigger 0 is held, in Newton mode."},
       {"brakeMultiplier", Offset(brakeMultiplier, Camera),
        "Factor on the drag while trigger 1 is held, in Newton mode."},
   };
   for (const auto& field : newtonFields)
      registerFieldWithAccessors(field.name, TypeF32, field.offset, &Camera::setFieldNewton, nullptr,
                                 field.docs);
   endFieldGroup("Camera: Newton Mode");
   Parent::initPersistFields();
}

// Binds script names straight to C++ variables, so a script write takes effect without any setter,
// range check or dirty bit. Both variables are global to the program: changing movementSpeed
// changes it for every camera at once.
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
   // Goes through a matrix because script passes a position with an orientation, while beginOrbit
   // wants Euler angles. Callers take the transform's position separately.
   MatrixF matrix;
   transform.orientation.toMatrix(&matrix);
   return matrix.extractEuler();
}
} // namespace

// clang-format off
DefineSimMethod(Camera, autoFitRadius, void, (F32 radius), , 3, 3,
   "With a valid EditOrbit point, sets the orbit distance at which a sphere of @a radius fills the view (at "
   "most 16000) and, outside EditOrbit mode, moves the camera onto that orbit facing the point.")
{
   object->autoFitRadius(radius);
}

DefineSimMethod(Camera, getAngularVelocity, VectorF, (), , 0, 0,
   "Returns the angular velocity, in radians per second (Newton rotation).")
{
   return object->getAngularVelocity();
}

// Returns the enumerator itself; the traits declared above tie it to the type record whose table
// holds the names script sees.
DefineSimMethod(Camera, getMode, Camera::CameraMotionMode, (), , 0, 0, "Returns the name of the motion mode.")
{
   return object->getMode();
}

DefineSimMethod(Camera, getOffset, Point3F, (), , 0, 0,
   "Returns the offset added to the orbit or tracking point.")
{
   return object->getOffset();
}

DefineSimMethod(Camera, getPosition, Point3F, (), , 0, 0, "Returns the camera's position.")
{
   // Comes from the object's transform rather than the render transform, so between ticks it does
   // not follow the interpolated view.
   return object->getPosition();
}

DefineSimMethod(Camera, getRotation, Point3F, (), , 0, 0,
   "Returns the rotation as Euler angles in radians: x is pitch, z is yaw.")
{
   // This is the stored member, not angles worked out from the matrix, so it includes a y
   // component that the view never shows.
   return object->getRotation();
}

DefineSimMethod(Camera, getVelocity, VectorF, (), , 0, 0, "Returns the velocity (Newton mode).")
{
   return object->getVelocity();
}

DefineSimMethod(Camera, isEditOrbitMode, bool, (), , 0, 0, "Returns true in EditOrbit mode.")
{
   // Tells the mode that was set, not whether an orbit is in effect: without a valid orbit point
   // the camera moves as in Fly and this is still true.
   return object->getMode() == Camera::EditOrbitMode;
}

DefineSimMethod(Camera, isRotationDamped, bool, (), , 0, 0,
   "Returns true when the camera turns with Newton rotation (newtonRotation).")
{
   // Looks at this one flag only. Turning and moving are damped independently, so newtonMode may
   // differ.
   return object->newtonRotation;
}

DefineSimMethod(Camera, lookAt, void, (Point3F point), , 3, 3,
   "Turns the camera to face @a point, keeping its position.")
{
   object->lookAt(point);
}

// Each Newton parameter can be reached in two ways: as a field, through setFieldNewton, or by a
// method like this one, through the Camera setter. A rule added to one path does not apply to the
// other.
DefineSimMethod(Camera, setAngularDrag, void, (F32 drag), , 3, 3, "Sets angularDrag.")
{
   object->setAngularDrag(drag);
}

DefineSimMethod(Camera, setAngularForce, void, (F32 force), , 3, 3, "Sets angularForce.")
{
   object->setAngularForce(force);
}

DefineSimMethod(Camera, setAngularVelocity, void, (VectorF velocity), , 3, 3,
   "Sets the angular velocity, in radians per second (Newton rotation).")
{
   object->setAngularVelocity(velocity);
}

DefineSimMethod(Camera, setBrakeMultiplier, void, (F32 multiplier), , 3, 3, "Sets brakeMultiplier.")
{
   object->setBrakeMultiplier(multiplier);
}

DefineSimMethod(Camera, setDrag, void, (F32 drag), , 3, 3, "Sets drag.")
{
   object->setDrag(drag);
}

DefineSimMethod(Camera, setEditOrbitMode, void, (), , 0, 0,
   "Switches to EditOrbit mode; with a valid orbit point the camera turns to face it.")
{
   object->setEditOrbitMode();
}

// The radius is taken from where the camera stands, so place the camera before calling this. With
// the camera at (0, 0, 10) and the point at the origin, the orbit radius is 10.
DefineSimMethod(Camera, setEditOrbitPoint, void, (Point3F point), , 3, 3,
   "Sets the point EditOrbit mode orbits; the orbit radius is the camera's distance from it.")
{
   object->setEditOrbitPoint(point);
}

DefineSimMethod(Camera, setFlyForce, void, (F32 force), , 3, 3, "Sets force.")
{
   object->setFlyForce(force);
}

DefineSimMethod(Camera, setFlyMode, void, (), , 0, 0,
   "Switches to Fly mode and lets go of any orbited or tracked object.")
{
   object->setFlyMode();
}

DefineSimMethod(Camera, setMass, void, (F32 mass), , 3, 3, "Sets mass.")
{
   object->setMass(mass);
}

DefineSimMethod(Camera, setNewtonFlyMode, void, (), , 0, 0,
   "Switches to Fly mode with Newton movement (newtonMode).")
{
   object->setNewtonFlyMode();
}

DefineSimMethod(Camera, setOffset, void, (Point3F offset), , 3, 3,
   "Sets the offset added to the orbit or tracking point.")
{
   object->setOffset(offset);
}

// The two counts are the script arguments plus two: five required make 7, all eight make 10. The
// defaults belong to the last three parameters. Adding a parameter means changing the counts too.
DefineSimMethod(Camera, setOrbitMode, void,
   (GameBase* orbitObject, TransformF orbitPoint, F32 minDistance, F32 maxDistance, F32 initDistance,
    bool ownClientObj, Point3F offset, bool locked),
   (false, Point3F::Zero, false), 7, 10,
   "Orbits @a orbitObject, or the position of @a orbitPoint when no object is given, starting at the "
   "transform's rotation. The distances bound the orbit; @a locked takes no turning from the moves.")
{
   // A null orbitObject is allowed here and selects the transform's position instead. Note that
   // beginOrbit takes the offset before the distances, unlike the script signature, and that the
   // three distances are all F32, so the compiler would not notice them swapped.
   object->beginOrbit(orbitObject, orbitPoint.position, eulerOf(orbitPoint), offset, minDistance, maxDistance,
                      initDistance, ownClientObj, locked);
}

DefineSimMethod(Camera, setOrbitObject, bool,
   (GameBase* orbitObject, VectorF rotation, F32 minDistance, F32 maxDistance, F32 initDistance,
    bool ownClientObject, Point3F offset, bool locked),
   (false, Point3F::Zero, false), 7, 10,
   "Orbits @a orbitObject, starting at @a rotation (Euler angles). The distances bound the orbit; @a locked "
   "takes no turning from the moves.\n@return false, with an error, without an object.")
{
   // Has to be caught here: beginOrbit accepts null and would take it as a request to orbit the
   // position passed below, the world origin.
   if (!orbitObject)
   {
      Con::errorPrintf("Camera::setOrbitObject - Invalid object");
      return false;
   }
   // The zero position is only a filler, since the object is known to exist. The rotation already
   // holds Euler angles and needs no conversion.
   object->beginOrbit(orbitObject, Point3F::Zero, rotation, offset, minDistance, maxDistance, initDistance,
                      ownClientObject, locked);
   return true;
}

DefineSimMethod(Camera, setOrbitPoint, void,
   (TransformF orbitPoint, F32 minDistance, F32 maxDistance, F32 initDistance, Point3F offset, bool locked),
   (Point3F::Zero, false), 6, 8,
   "Orbits the position of @a orbitPoint, starting at its rotation. The distances bound the orbit; @a "
   "locked takes no turning from the moves.")
{
   // The null object selects the point orbit. The own-client flag is false because it describes an
   // orbited object, and the control state carries it only for OrbitObject.
   object->beginOrbit(nullptr, orbitPoint.position, eulerOf(orbitPoint), offset, minDistance, maxDistance,
                      initDistance, false, locked);
}

DefineSimMethod(Camera, setRotation, void, (Point3F rot), , 3, 3,
   "Sets the rotation from Euler angles in radians, keeping the position.")
{
   // All three components are handed over, but a y value will not roll the view.
   object->setRotation(rot);
}

DefineSimMethod(Camera, setSpeedMultiplier, void, (F32 multiplier), , 3, 3, "Sets speedMultiplier.")
{
   object->setSpeedMultiplier(multiplier);
}

DefineSimMethod(Camera, setTrackObject, bool, (GameBase* trackObject, Point3F offset), (Point3F::Zero), 3, 4,
   "Keeps the camera in place, facing @a trackObject plus @a offset.\n@return false, with a warning, "
   "without an object.")
{
   // Returning before the call leaves the camera's present mode and target as they were.
   if (!trackObject)
   {
      Con::warnPrintf("Cannot track non-existing object.");
      return false;
   }
   object->setTrackObject(trackObject, offset);
   return true;
}

DefineSimMethod(Camera, setValidEditOrbitPoint, void, (bool validPoint), , 3, 3,
   "Says whether the EditOrbit point may be used; without one EditOrbit moves as Fly.")
{
   // The flag is separate from the point itself. It also governs autoFitRadius, which needs a
   // valid point to fit the view around.
   object->setValidEditOrbitPoint(validPoint);
}

DefineSimMethod(Camera, setVelocity, void, (VectorF velocity), , 3, 3, "Sets the velocity (Newton mode).")
{
   // Reaches the same override that C++ code calls through a ShapeBase pointer.
   object->setVelocity(velocity);
}
// clang-format on
