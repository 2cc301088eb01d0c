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
   if (cbPathCamera_onNode)
      cbPathCamera_onNode(this, node);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onNode", node);
}

DefineSimMethod(PathCamera, pushBack, void,
                (TransformF transform, F32 speed, const char* type, const char* path),
                (1.0f, "Normal", "Linear"), 3, 6,
                "@brief Adds a new knot to the back of a path camera's path.\n")
{
   object->pushBack(PathCamera::knotFromTransform(transform, speed, type, path));
}

DefineSimMethod(PathCamera, pushFront, void,
                (TransformF transform, F32 speed, const char* type, const char* path),
                (1.0f, "Normal", "Linear"), 3, 6,
                "@brief Adds a new knot to the front of a path camera's path.\n")
{
   object->pushFront(PathCamera::knotFromTransform(transform, speed, type, path));
}

DefineSimMethod(PathCamera, popFront, void, (), , 0, 0,
                "Removes the knot at the front of the camera's path.\n")
{
   object->popFront();
}

DefineSimMethod(
    PathCamera, reset, void, (F32 speed), (1.0f), 2, 3,
    "@brief Clear the camera's path and set the camera's current transform as the start of the new "
    "path.\n")
{
   object->reset(speed);
}

DefineSimMethod(PathCamera, setPosition, void, (F32 position), (0.0f), 2, 3,
                "Set the current position of the camera along the path.\n")
{
   object->setPosition(position);
}

DefineSimMethod(PathCamera, setState, void, (const char* newState), ("forward"), 2, 3,
                "Set the movement state for this path camera.\n")
{
   object->setState(PathCamera::stateFromText(newState));
}

DefineSimMethod(PathCamera, setTarget, void, (F32 position), (1.0f), 2, 3,
                "@brief Set the movement target for this camera along its path.\n")
{
   object->setTarget(position);
}
