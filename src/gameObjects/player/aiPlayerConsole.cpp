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
ConsoleDocClass(
    AIPlayer,
    "A Player that makes its own moves: script sends it to a destination and points it at a location or an "
    "object, and its datablock hears when it arrives, gets stuck or sees its target.");

OBJECT_POINTER_CONSOLE_TYPE(AIPlayer)

void AIPlayer::initPersistFields()
{
   // Guards the registration below against running a second time for this class.
   REGISTER_FIELDS_ONCE(AIPlayer);
   beginFieldGroup("AI");
   // Script knows this field as "mMoveTolerance", unlike the member's own name; renaming the
   // string would break scripts that set it.
   registerField("mMoveTolerance", TypeF32, Offset(moveTolerance, AIPlayer),
                 "Distance from the destination, on each of x and y, at which the player stops and "
                 "onReachDestination is called on its datablock (default 0.25).\n");
   registerField("moveStuckTolerance", TypeF32, Offset(moveStuckTolerance, AIPlayer),
                 "Distance moved in one tick below which the moving player is stuck; onMoveStuck is then "
                 "called on its datablock, and again each tick it stays put.\n");
   // setMoveDestination copies this value into its countdown, so setting it during a walk leaves
   // that walk's countdown as it is.
   registerField("moveStuckTestDelay", TypeS32, Offset(moveStuckTestDelay, AIPlayer),
                 "Ticks after setMoveDestination before the stuck test starts, so that the player can speed "
                 "up first; 0 tests at once.\n");
   endFieldGroup("AI");
   Parent::initPersistFields();
}

// Prototypes keep their spacing: they are part of the documented exports.
// clang-format off
DefineSimMethod(AIPlayer, stop, void, ( ), , 0, 0,
                "Stops moving at once, without a callback.\n\n")
{
   // Only the move state changes: the destination stays readable, and an aim object or location is
   // still followed on the next tick.
   object->stop();
}

DefineSimMethod(AIPlayer, clearAim, void, ( ), , 0, 0,
                "Stops aiming at an object or a location; the player then looks toward where it moves.\n\n")
{
   // The line-of-sight callbacks end with it too, since the ray is traced only for an aim object.
   object->clearAim();
}

DefineSimMethod(AIPlayer, setMoveSpeed, void, ( F32 speed ), , 3, 3,
                "Sets the speed of the moves, from 0 to 1; other values are clamped.\n\n")
{
   object->setMoveSpeed(speed);
}

// The counts 3 and 4 include the method name and the object, so slowDown may be left out and is
// then true.
DefineSimMethod(AIPlayer, setMoveDestination, void, ( Point3F goal, bool slowDown ), ( true ), 3, 4,
                "Sends the player to goal. With slowDown it slows down over its last five units.\n\n")
{
   object->setMoveDestination(goal, slowDown);
}

DefineSimMethod(AIPlayer, getMoveDestination, Point3F, (), , 0, 0,
                "Returns the last destination given, which is kept after arrival.\n\n")
{
   return object->moveDestination;
}

DefineSimMethod(AIPlayer, setAimLocation, void, ( Point3F target ), , 3, 3,
                "Turns the player to look at target, dropping any aim object.\n\n")
{
   object->setAimLocation(target);
}

DefineSimMethod(AIPlayer, getAimLocation, Point3F, (), , 0, 0,
                "Returns the point the player aims at.\n\n")
{
   // With an aim object this is the point worked out on the last AI move, offset included, not the
   // object's position now. With no aim at all, a moving player's destination is copied into it.
   return object->aimLocation;
}

DefineSimMethod(AIPlayer, getAimObject, S32, (), , 0, 0,
                "Returns the id of the object the player aims at, or -1 when none.\n\n")
{
   GameBase* target = object->aimObject();
   // The id is cast to signed so that -1 can stand for no object.
   return target ? S32(target->getId()) : -1;
}
// clang-format on

DefineSimConsoleMethod(
    AIPlayer, setAimObject, void, (const char* objName, const char* offset), (""), 3, 4,
    "Aims the player at an object, offset from its position by \"x y z\" when given. A name that finds no "
    "object clears the aim object. onTargetEnterLOS and onTargetExitLOS then tell the datablock when the "
    "object comes into or out of sight.\n\n")
{
   // The cast gives null for an object that exists but is not a GameBase, so such a name clears
   // the aim just as an unknown one does.
   GameBase* target = dynamic_cast<GameBase*>(Sim::lookupObject(objName));
   Point3F at(0.0f, 0.0f, 0.0f);
   // Numbers that are not given stay 0: "1 2" gives the offset (1, 2, 0). The offset is not parsed
   // when no target was found.
   if (target && offset && offset[0])
      std::sscanf(offset, "%g %g %g", &at.x, &at.y, &at.z);
   object->setAimObject(target, at);
}
