// The script face of AIPlayer: class and console types, its fields, methods and exports.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/player/aiPlayer.h"
#include "math/mathTypes.h"

#include <cstdio>

IMPLEMENT_CO_NETOBJECT_V1(AIPlayer);
SIM_REF_TYPE(AIPlayer);
DefineSimCreateExport(AIPlayer);
ConsoleDocClass(AIPlayer, "A Player object not controlled by conventional input, but by an AI engine.");

OBJECT_POINTER_CONSOLE_TYPE(AIPlayer)

void AIPlayer::initPersistFields()
{
   REGISTER_FIELDS_ONCE(AIPlayer);
   beginFieldGroup("AI");
   registerField(
       "mMoveTolerance", TypeF32, Offset(moveTolerance, AIPlayer),
       "@brief Distance from destination before stopping.\n\nWhen the AIPlayer is moving to a given "
       "destination it will move to within this distance of the destination and then stop. By "
       "providing this tolerance it helps the AIPlayer from never reaching its destination due to "
       "minor obstacles, rounding errors on its position calculation, etc. By default it is set "
       "to 0.25.\n");
   registerField(
       "moveStuckTolerance", TypeF32, Offset(moveStuckTolerance, AIPlayer),
       "@brief Distance tolerance on stuck check.\n\nWhen the AIPlayer is moving to a given "
       "destination, if it ever moves less than this tolerance during a single tick, the AIPlayer "
       "is considered stuck. At this point the onMoveStuck() callback is called on the datablock.\n");
   registerField("moveStuckTestDelay", TypeS32, Offset(moveStuckTestDelay, AIPlayer),
                 "@brief The number of ticks to wait before testing if the AIPlayer is stuck.\n\nWhen the "
                 "AIPlayer is asked to move, this property is the number of ticks to wait before the "
                 "AIPlayer starts to check if it is stuck. This delay allows the AIPlayer to accelerate to "
                 "full speed without its initial slow start being considered as stuck.\n@note Set to zero "
                 "to have the stuck test start immediately.\n");
   endFieldGroup("AI");
   Parent::initPersistFields();
}

// Prototypes keep their spacing: they are part of the documented exports.
// clang-format off
DefineSimMethod(AIPlayer, stop, void, ( ), , 0, 0,
                "@brief Tells the AIPlayer to stop moving.\n\n")
{
   object->stop();
}

DefineSimMethod(AIPlayer, clearAim, void, ( ), , 0, 0,
                "@brief Use this to stop aiming at an object or a point.\n\n")
{
   object->clearAim();
}

DefineSimMethod(AIPlayer, setMoveSpeed, void, ( F32 speed ), , 3, 3,
                "@brief Sets the move speed for an AI object.\n\n")
{
   object->setMoveSpeed(speed);
}

DefineSimMethod(AIPlayer, setMoveDestination, void, ( Point3F goal, bool slowDown ), ( true ), 3, 4,
                "@brief Tells the AIPlayer to move to the location provided\n\n")
{
   object->setMoveDestination(goal, slowDown);
}

DefineSimMethod(AIPlayer, getMoveDestination, Point3F, (), , 0, 0,
                "@brief Get the AIPlayer's current destination.\n\n")
{
   return object->moveDestination;
}

DefineSimMethod(AIPlayer, setAimLocation, void, ( Point3F target ), , 3, 3,
                "@brief Tells the AIPlayer to aim at the location provided.\n\n")
{
   object->setAimLocation(target);
}

DefineSimMethod(AIPlayer, getAimLocation, Point3F, (), , 0, 0,
                "@brief Returns the point the AIPlayer is aiming at.\n\n")
{
   return object->aimLocation;
}

DefineSimMethod(AIPlayer, getAimObject, S32, (), , 0, 0,
                "@brief Gets the object the AIPlayer is targeting.\n\n")
{
   GameBase* target = object->aimObject();
   return target ? S32(target->getId()) : -1;
}
// clang-format on

DefineSimConsoleMethod(AIPlayer, setAimObject, void, (const char* objName, const char* offset), (""), 3, 4,
                       "@brief Sets the AIPlayer's target object.  May optionally set an offset from target "
                       "location.\n\n")
{
   GameBase* target = dynamic_cast<GameBase*>(Sim::lookupObject(objName));
   Point3F at(0.0f, 0.0f, 0.0f);
   if (target && offset && offset[0])
      std::sscanf(offset, "%g %g %g", &at.x, &at.y, &at.z);
   object->setAimObject(target, at);
}
