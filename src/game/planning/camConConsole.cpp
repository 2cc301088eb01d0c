// The script face of the map camera: its mode and speeds, the view moves, tracking and the two
// transitions between the city map and a mission.

#include "console/console.h"
#include "game/planning/camCon.h"

#include <cstdlib>

namespace
{
// An absent argument and text that is no number both read as 0.
F32 number(const char* text)
{
   return text ? F32(std::atof(text)) : 0.0f;
}
} // namespace

ConsoleMethod(CamCon, setMode, void, 3, 3, "")
{
   (void)argc;
   // The number is stored as it comes, so it must be a CamConMode value: 18 selects
   // CCM_TrackObject. The timers and paths of a running move are left as they are.
   object->mode = S32(std::atoi(argv[2]));
}

ConsoleMethod(CamCon, setCamXVel, void, 3, 3, "")
{
   (void)argc;
   object->xVel = number(argv[2]);
}

ConsoleMethod(CamCon, setCamYVel, void, 3, 3, "")
{
   (void)argc;
   object->yVel = number(argv[2]);
}

ConsoleMethod(CamCon, setCamZVel, void, 3, 3, "")
{
   (void)argc;
   object->zVel = number(argv[2]);
}

ConsoleMethod(CamCon, getCamX, F32, 2, 2, "")
{
   (void)argc;
   (void)argv;
   // Scripts get the point looked at, not the camera's own position; getCamY does the same.
   return object->target.x;
}

ConsoleMethod(CamCon, getCamY, F32, 2, 2, "")
{
   (void)argc;
   (void)argv;
   return object->target.y;
}

ConsoleMethod(CamCon, getTargetAndPos, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   Con::normalPrintf("pos: %f %f %f", double(object->pos.x), double(object->pos.y), double(object->pos.z));
   Con::normalPrintf("target: %f %f %f", double(object->target.x), double(object->target.y),
                     double(object->target.z));
}

ConsoleMethod(CamCon, reset, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   object->resetView();
}

ConsoleMethod(CamCon, lookAt2DPos, void, 4, 4, "")
{
   (void)argc;
   object->lookAt2DPos(number(argv[2]), number(argv[3]));
}

ConsoleMethod(CamCon, hookCameraMove, void, 4, 4, "")
{
   (void)argc;
   object->hookCameraMove(number(argv[2]), number(argv[3]));
}

ConsoleMethod(CamCon, tiltCameraMove, void, 4, 4, "")
{
   (void)argc;
   object->tiltCameraMove(number(argv[2]), number(argv[3]));
}

ConsoleMethod(CamCon, zoomTo2DLocation, void, 4, 4, "")
{
   (void)argc;
   const Point3F target(number(argv[2]), number(argv[3]), 0.0f);
   // The current offset is carried over, so angle and distance stay: with pos (0, 100, 300) and
   // target (0, 0, 0), a zoom to (50, 20) ends at pos (50, 120, 300). Rate 0 makes the automatic
   // duration 50 ms whatever the travel.
   object->startMove(target + (object->pos - object->target), target, -1.0f, -1.0f, 0.0f, false);
}

ConsoleMethod(CamCon, zoomToDefaultAngle, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   // With rate 250 a travel of 400 takes 50 + 250 x 0.4 = 150 ms.
   object->startMove(object->target + Point3F(0.0f, 100.0f, 300.0f), object->target, -1.0f, -1.0f, 250.0f,
                     false);
}

ConsoleMethod(CamCon, zoomAllTheWayOut, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   // Both are saved before the move begins to change them. The two return methods read this pair,
   // and doAttractZoom overwrites it too.
   object->savedPos = object->pos;
   object->savedTarget = object->target;
   object->startMove(Point3F(-87.0f, 530.0f, 1387.0f), Point3F(-87.0f, 68.0f, 0.0f), -1.0f, -1.0f, 250.0f,
                     false);
}

ConsoleMethod(CamCon, returnToSavedCamPos, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   // Rate 2000 makes this the slow return: a travel of 500 takes 1050 ms here, 175 ms in the fast
   // one.
   object->startMove(object->savedPos, object->savedTarget, -1.0f, -1.0f, 2000.0f, false);
}

ConsoleMethod(CamCon, returnToSavedCamPosFast, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   object->startMove(object->savedPos, object->savedTarget, -1.0f, -1.0f, 250.0f, false);
}

ConsoleMethod(CamCon, doAttractZoom, void, 5, 5, "")
{
   (void)argc;
   object->doAttractZoom(number(argv[2]), number(argv[3]), number(argv[4]));
}

ConsoleMethod(CamCon, trackObject, void, 3, 3, "")
{
   (void)argc;
   // The result is dropped, so a script learns of an unknown name from the console line alone.
   object->trackObject(argv[2]);
}

ConsoleMethod(CamCon, clearTrackObject, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   object->clearTrackObject();
}

ConsoleMethod(CamCon, startMissionTransitionIn, void, 4, 4, "")
{
   (void)argc;
   object->startMissionTransitionIn(number(argv[2]), number(argv[3]));
}

// The two numbers are read by scripts' habit; the transition starts from the mission view.
ConsoleMethod(CamCon, startMissionTransitionOut, void, 2, 4, "")
{
   (void)argc;
   (void)argv;
   object->startMissionTransitionOut();
}
