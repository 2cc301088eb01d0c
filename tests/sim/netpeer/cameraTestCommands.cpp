// Script faces of the camera that only the network tests need:
//
//    cameraTestGhostable(%object)        puts a game object in the scene container and, for a
//                                        camera, turns on its editor ghosting, so that connections
//                                        scope it
//    cameraTestSetBox(%object, %box)     sets the object box ("minX minY minZ maxX maxY maxZ")
//    cameraTestStep(%camera, %xyz, %rot, %trigger0)
//                                        one tick of the camera with that move
//    cameraTestPose(%camera)             "x y z pitch yaw vx vy vz ax ay az", every float exact
//    cameraTestSetUp(%camera)            "<mode> <object> orbit x y z distances min max current own
//                                        <0|1> newton <0|1> edit <0|1> x y z distance", the object
//                                        as "none" or "<class> x y z"
//    cameraTestGhost()                   on a client, the first camera ghost of the connection to
//                                        the server; 0 when there is none
//    cameraTestScene(%distance)          makes the scene, whose container then holds every scene
//                                        object, with the visible distance that scoping reads
//    cameraTestTicks(%on)                whether the passes tick the process lists, so that the
//                                        client sends its moves and the server's objects take them
//    cameraTestGhostsSeen()              on a client, the x of each scene-object ghost other than
//                                        the control object, in whole units, ascending; "none"
//                                        when there is none

#include "console/consoleConstructor.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/camera.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/moveList.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "sim/netConnection.h"
#include "sim/netGhost.h"
#include "sim/netpeer/networkPass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
Camera* cameraOf(const char* name)
{
   Camera* camera = Sim::lookupObjectOf<Camera>(name);
   if (!camera)
      Con::errorPrintf("cameraTest - no camera '%s'", name);
   return camera;
}

Point3F pointOf(const char* text)
{
   Point3F point(0.0f, 0.0f, 0.0f);
   std::sscanf(text, "%g %g %g", &point.x, &point.y, &point.z);
   return point;
}

/// Floats written so that reading them back gives the same bits.
std::string exactFloats(std::initializer_list<F32> values)
{
   std::string text;
   char number[32];
   for (F32 value : values)
   {
      std::snprintf(number, sizeof(number), "%.9g", double(value));
      if (!text.empty())
         text += ' ';
      text += number;
   }
   return text;
}
} // namespace

ConsoleFunction(cameraTestGhostable, void, 2, 2, "(object)")
{
   SceneObject* object = Sim::lookupObjectOf<SceneObject>(argv[1]);
   if (!object)
      return;
   if (Camera* camera = dynamic_cast<Camera*>(object))
      camera->enterEditMode();
   SceneContainer::global().addObject(object);
}

ConsoleFunction(cameraTestSetBox, void, 3, 3, "(object, box)")
{
   SceneObject* object = Sim::lookupObjectOf<SceneObject>(argv[1]);
   if (!object)
      return;
   Box3F box;
   std::sscanf(argv[2], "%g %g %g %g %g %g", &box.minExtents.x, &box.minExtents.y, &box.minExtents.z,
               &box.maxExtents.x, &box.maxExtents.y, &box.maxExtents.z);
   object->setObjBox(box);
   // The world box follows the transform.
   object->setTransform(object->transformRef());
}

ConsoleFunction(cameraTestStep, void, 5, 5, "(camera, xyz, rotation, trigger0)")
{
   Camera* camera = cameraOf(argv[1]);
   if (!camera)
      return;
   Move move;
   const Point3F axes = pointOf(argv[2]);
   const Point3F turn = pointOf(argv[3]);
   move.x = axes.x;
   move.y = axes.y;
   move.z = axes.z;
   move.yaw = turn.x;
   move.pitch = turn.y;
   move.roll = turn.z;
   move.trigger[0] = std::atoi(argv[4]) != 0;
   camera->tickStep(&move);
}

ConsoleFunction(cameraTestPose, const char*, 2, 2, "(camera)")
{
   Camera* camera = cameraOf(argv[1]);
   if (!camera)
      return "";
   const Point3F p = camera->getPosition();
   const Point3F r = camera->getRotation();
   const Point3F v = camera->velocity;
   const Point3F a = camera->angularVelocity;
   return Con::cstringToReturnBuffer(
       exactFloats({p.x, p.y, p.z, r.x, r.z, v.x, v.y, v.z, a.x, a.y, a.z}).c_str());
}

ConsoleFunction(cameraTestSetUp, const char*, 2, 2, "(camera)")
{
   Camera* camera = cameraOf(argv[1]);
   if (!camera)
      return "";
   std::string text = Camera::modeName(camera->getMode());
   if (GameBase* object = camera->getOrbitObject())
   {
      const Point3F at = object->transformRef().getPosition();
      text += std::string(" ") + object->getClassName() + " " + exactFloats({at.x, at.y, at.z});
   }
   else
      text += " none";
   const Point3F& orbit = camera->orbitPosition;
   const Point3F& edit = camera->editOrbitPoint;
   text += " orbit " + exactFloats({orbit.x, orbit.y, orbit.z});
   text += " distances " +
           exactFloats({camera->minOrbitDistance, camera->maxOrbitDistance, camera->currentOrbitDistance});
   text += std::string(" own ") + (camera->ownClientObject ? "1" : "0");
   text += std::string(" newton ") + (camera->newtonMode ? "1" : "0");
   text += std::string(" edit ") + (camera->validEditOrbitPoint ? "1 " : "0 ") +
           exactFloats({edit.x, edit.y, edit.z, camera->editOrbitDistance});
   return Con::cstringToReturnBuffer(text.c_str());
}

ConsoleFunction(cameraTestGhost, S32, 1, 1, "()")
{
   NetConnection* connection = NetConnection::connectionToServer();
   if (!connection)
      return 0;
   for (S32 i = 0; i < S32(GhostCount); i++)
      if (Camera* camera = dynamic_cast<Camera*>(connection->localGhostAt(i)))
         return S32(camera->getId());
   return 0;
}

ConsoleFunction(cameraTestScene, void, 2, 2, "(visibleDistance)")
{
   if (!SceneManager::global())
      SceneManager::createGlobal();
   SceneManager::global()->setVisibleDistance(F32(std::atof(argv[1])));
}

ConsoleFunction(cameraTestTicks, void, 2, 2, "(on)")
{
   NetPeerTest::setPassTicksProcessLists(std::atoi(argv[1]) != 0);
}

ConsoleFunction(cameraTestGhostsSeen, const char*, 1, 1, "()")
{
   GameConnection* connection = dynamic_cast<GameConnection*>(NetConnection::connectionToServer());
   std::vector<S32> seen;
   if (connection)
      for (S32 i = 0; i < S32(GhostCount); i++)
         if (SceneObject* object = dynamic_cast<SceneObject*>(connection->localGhostAt(i)))
            if (object != connection->getControlObject())
               seen.push_back(S32(std::lround(object->transformRef().getPosition().x)));
   std::sort(seen.begin(), seen.end());
   std::string text;
   for (S32 x : seen)
   {
      if (!text.empty())
         text += ' ';
      text += std::to_string(x);
   }
   if (text.empty())
      text = "none";
   return Con::cstringToReturnBuffer(text.c_str());
}
