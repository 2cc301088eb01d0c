// The script face of AIConnection and AIClient: classes and types, their methods, and the
// functions aiConnect and aiAddPlayer that make them.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleConstructor.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/aiConnection.h"
#include "gameObjects/shapeBase.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

// Gives scripts their hold on the AI connections: methods turn text arguments into numbers, points
// or objects, pass them to the C++ object and hand its answer back. The two creating functions
// register the object first, put it in the client group next and run script callbacks last, so a
// callback finds a connection that already has an id and a group.
IMPLEMENT_CONOBJECT(AIConnection);
IMPLEMENT_CONOBJECT(AIClient);
SIM_REF_TYPE(AIConnection);
SIM_REF_TYPE(AIClient);
DefineSimCreateExport(AIConnection);
DefineSimCreateExport(AIClient);
ConsoleDocClass(AIConnection, "Special client connection driven by an AI, rather than a human.");
ConsoleDocClass(AIClient, "Simulated client driven by AI commands.");

OBJECT_POINTER_CONSOLE_TYPE(AIConnection)
OBJECT_POINTER_CONSOLE_TYPE(AIClient)

namespace
{
/// "true" in any case, or a number other than 0.
bool textIsTrue(const char* text)
{
   // strtod gives 0 for text that does not start with a number, so "yes" and empty text are false
   // while "0.5" and "-1" are true.
   return strcasecmp(text, "true") == 0 || std::strtod(text, nullptr) != 0.0;
}

const char* formatPoint(const Point3F& p)
{
   char text[96];
   std::snprintf(text, sizeof(text), "%f %f %f", p.x, p.y, p.z);
   // The local array ends with this call, so the text must leave through the console's return
   // buffer.
   return Con::cstringToReturnBuffer(text);
}
} // namespace

// --- AIConnection ------------------------------------------------------------------------------------------

ConsoleMethod(AIConnection, getAddress, const char*, 2, 2, "")
{
   return "ai:local";
}

ConsoleMethod(AIConnection, getMove, F32, 3, 3, "")
{
   return object->getMoveValue(argv[2]);
}

ConsoleMethod(AIConnection, setMove, void, 4, 4, "")
{
   object->setMoveValue(argv[2], std::strtof(argv[3], nullptr));
}

ConsoleMethod(AIConnection, getFreeLook, bool, 2, 2, "")
{
   return object->move.freeLook;
}

ConsoleMethod(AIConnection, setFreeLook, void, 3, 3, "")
{
   object->move.freeLook = textIsTrue(argv[2]);
}

ConsoleMethod(AIConnection, getTrigger, bool, 3, 3, "")
{
   return object->getTrigger(S32(std::strtol(argv[2], nullptr, 10)));
}

ConsoleMethod(AIConnection, setTrigger, void, 4, 4, "")
{
   object->setTrigger(S32(std::strtol(argv[2], nullptr, 10)), textIsTrue(argv[3]));
}

// --- AIClient ---------------------------------------------------------------------------------------------

ConsoleMethod(AIClient, getAimLocation, const char*, 2, 2, "")
{
   return formatPoint(object->aimLocation);
}

ConsoleMethod(AIClient, getLocation, const char*, 2, 2, "")
{
   return formatPoint(object->location);
}

ConsoleMethod(AIClient, getMoveDestination, const char*, 2, 2, "")
{
   return formatPoint(object->moveDestination);
}

ConsoleMethod(AIClient, getTargetObject, S32, 2, 2, "")
{
   ShapeBase* target = object->getTargetObject();
   return target ? S32(target->getId()) : -1;
}

ConsoleMethod(AIClient, setAimLocation, void, 3, 3, "")
{
   // Starting from zero settles short input: sscanf leaves alone what it cannot read, so "5 6"
   // becomes (5, 6, 0).
   Point3F point(0.0f, 0.0f, 0.0f);
   std::sscanf(argv[2], "%f %f %f", &point.x, &point.y, &point.z);
   object->setAimLocation(point);
}

ConsoleMethod(AIClient, setMoveDestination, void, 3, 3, "")
{
   F32 x = 0.0f;
   F32 y = 0.0f;
   std::sscanf(argv[2], "%f %f", &x, &y);
   object->setMoveDestination(x, y);
}

ConsoleMethod(AIClient, moveForward, void, 2, 2, "")
{
   object->moveForward();
}

ConsoleMethod(AIClient, move, void, 2, 2, "")
{
   object->startMoving();
}

ConsoleMethod(AIClient, stop, void, 2, 2, "")
{
   object->stopMoving();
}

ConsoleMethod(AIClient, missionCycleCleanup, void, 2, 2, "")
{
   object->stopMoving();
}

ConsoleMethod(AIClient, setMoveSpeed, void, 3, 3, "")
{
   object->setMoveSpeed(std::strtof(argv[2], nullptr));
}

ConsoleMethod(AIClient, setTargetObject, void, 3, 3, "")
{
   // An object that is no ShapeBase casts to null, which clears the current target instead of
   // keeping it.
   object->setTargetObject(dynamic_cast<ShapeBase*>(Con::lookupObject(argv[2])));
}

// --- functions -------------------------------------------------------------------------------------------

ConsoleFunction(aiConnect, S32, 2, 20, "(...)")
{
   AIConnection* connection = new AIConnection();
   if (!connection->registerWithSim())
   {
      delete connection;
      return 0;
   }
   Sim::getClientGroup()->addObject(connection);
   // "onConnect" gets the new connection followed by every argument given here.
   const char* args[21] = {"onConnect", ""};
   // Script arguments start at argv[1] and land from args[2] on: two of them make argc 3 and a
   // call with 4 entries. The largest argc, 20, fills args exactly to its 21st slot.
   for (S32 i = 1; i < argc; i++)
      args[i + 1] = argv[i];
   Con::execute(connection, argc + 1, args);
   return S32(connection->getId());
}

ConsoleFunction(aiAddPlayer, S32, 2, 3, "(string name, [string namespace])")
{
   AIClient* client = new AIClient();
   if (!client->registerWithSim())
   {
      delete client;
      return 0;
   }
   client->enableGhostingTo(false);
   client->enableGhostingFrom(false);
   client->enableEventSending(false);
   client->enableStringTranslation(true);
   client->registerEstablished();
   Sim::getClientGroup()->addObject(client);
   // The script callback may delete the client; this pointer then turns null, and the test below
   // keeps the dead object from being used.
   SimObjectPtr<AIClient> alive(client);
   const std::string name(argv[1]);
   Con::executeMethod1(client, "onConnect", name.c_str());
   if (alive.isNull())
      return 0;
   // The namespace is adopted between the two callbacks, so onAdd is already looked up in it while
   // onConnect was not.
   client->adoptNamespace(argc > 2 ? argv[2] : "AIClient");
   // Read before onAdd, because that callback may delete the client too; the id returned may then
   // name nothing.
   const S32 id = S32(client->getId());
   Con::executeMethod0(client, "onAdd");
   return id;
}
