// The script face of PathCamera and PathCameraData: classes, methods, exports and the "onNode"
// callback.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/pathCamera.h"
#include "math/mTransform.h"
#include "math/mathTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(PathCameraData);
IMPLEMENT_CO_NETOBJECT_V1(PathCamera);
SIM_REF_TYPE(PathCameraData);
SIM_REF_TYPE(PathCamera);
DefineSimCreateExport(PathCameraData);
DefineSimCreateExport(PathCamera);

OBJECT_POINTER_CONSOLE_TYPE(PathCameraData)
OBJECT_POINTER_CONSOLE_TYPE(PathCamera)

namespace
{
// Signature of a host function for onNode: it receives the camera as a SimObject and the knot
// index as text.
typedef void (*PathNodeHost)(SimObject* camera, const char* node);
} // namespace

// Prototypes keep their spacing: they are part of the documented callbacks.
// clang-format off
DefineSimCallbackSlot(PathCamera, onNode, PathNodeHost, ( const char* node ), "Server side only.");
// clang-format on

void PathCameraData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PathCameraData);
   Parent::initPersistFields();
}

void PathCamera::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PathCamera);
   Parent::initPersistFields();
}

void PathCamera::onNode(const char* node)
{
   // A host function, when set, replaces the script callback, so a crossing is reported to one of
   // them and not both. The script method is called only while the object is registered.
   if (cbPathCamera_onNode)
      cbPathCamera_onNode(this, node);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onNode", node);
}

// The argument limits count the method name and the object: the transform alone makes 3, all four
// arguments 6. A path left out is "Linear", but an unknown text becomes Spline.
DefineSimMethod(PathCamera, pushBack, void,
                (TransformF transform, F32 speed, const char* type, const char* path),
                (1.0f, "Normal", "Linear"), 3, 6,
                "Adds a knot at the end of the path, at the position and rotation of @a transform. @a type "
                "is \"Normal\", \"Position Only\" or \"Kink\"; @a path is \"Linear\" or \"Spline\". The path "
                "holds at most 128 knots: past that the first is dropped.")
{
   // The new knot goes straight into the path, so nothing is deleted here.
   object->pushBack(PathCamera::knotFromTransform(transform, speed, type, path));
}

DefineSimMethod(PathCamera, pushFront, void,
                (TransformF transform, F32 speed, const char* type, const char* path),
                (1.0f, "Normal", "Linear"), 3, 6,
                "Adds a knot at the start of the path; the arguments are those of pushBack.")
{
   object->pushFront(PathCamera::knotFromTransform(transform, speed, type, path));
}

DefineSimMethod(PathCamera, popFront, void, (), , 0, 0, "Removes the first knot of the path.")
{
   // Has no effect on a path of a single knot.
   object->popFront();
}

DefineSimMethod(PathCamera, reset, void, (F32 speed), (1.0f), 2, 3,
                "Empties the path and starts a new one from a single knot where the camera stands, moving "
                "forward at @a speed (0 keeps the speed it had there).")
{
   // Called without an argument, this sets speed 1; keeping the old speed takes an explicit 0.
   object->reset(speed);
}

DefineSimMethod(PathCamera, setPosition, void, (F32 position), (0.0f), 2, 3,
                "Places the camera at @a position along the path, counted in knots (fractions lie between "
                "them), clamped to the knots held.")
{
   object->setPosition(position);
}

DefineSimMethod(PathCamera, setState, void, (const char* newState), ("forward"), 2, 3,
                "Sets the movement: \"forward\", \"backward\" (in any case), or any other text to stop.")
{
   // Only the state changes. A target set earlier stays in force, so stopping and then going
   // forward again still ends at that target.
   object->setState(PathCamera::stateFromText(newState));
}

DefineSimMethod(PathCamera, setTarget, void, (F32 position), (1.0f), 2, 3,
                "Moves the camera along the path towards @a position and stops it there.")
{
   // Unlike setPosition, the value is not clamped to the knots held: a target beyond them sends
   // the camera to the end of the path, where it waits without counting as arrived.
   object->setTarget(position);
}
