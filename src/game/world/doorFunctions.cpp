// Script face of the doors: made during a match, their speed and state read and set by id among
// the objects of the running turn.

#include "console/console.h"
#include "console/stringStack.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/placedObjects.h"

#include <cstdio>
#include <cstdlib>

namespace
{
/// The door with the id among the running turn's objects (the first object with the id decides).
DoorObject* findDoor(const char* idText)
{
   // Null covers a missing turn, an unknown id and an object that is not a door, so callers need a
   // single test. Text that is not a number is looked up as id 0.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return nullptr;
   ObjectBase* object = state->findObject(std::atoi(idText));
   return object && object->objectType == OT_DoorObject ? static_cast<DoorObject*>(object) : nullptr;
}
} // namespace

// Arguments are kind, x, y, rotation and a local rectangle as four blank-separated numbers.
// Returns the new id, or -1 without an encounter or a running turn.
ConsoleFunction(addDoorObject, S32, 6, 6, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->getEncounter())
      return -1;
   TurnState* state = manager->getTurnState();
   if (!state)
   {
      Con::errorPrintf("addDoorObject: no current turn");
      return -1;
   }
   DoorObject* door = new DoorObject();
   RectF local(0.0f, 0.0f, 0.0f, 0.0f);
   // Parsing stops at the first missing number, and the remaining parts keep their zeros.
   std::sscanf(argv[5], "%f %f %f %f", &local.point.x, &local.point.y, &local.extent.x, &local.extent.y);
   door->localRect = local;
   door->updateWorldRect();
   door->rotation = F32(std::atof(argv[4]));
   door->doorKind = U8(std::atoi(argv[1]));
   door->setPosition(Point2F(F32(std::atof(argv[2])), F32(std::atof(argv[3]))));
   state->objects.push_back(door);
   door->id = manager->nextObjectId();
   door->registerForDisplay();
   return door->id;
}

ConsoleFunction(getDoorOpenSpeed, F32, 2, 2, "")
{
   DoorObject* door = findDoor(argv[1]);
   return door ? door->openSpeed : -1.0f;
}

ConsoleFunction(getDoorOpenState, const char*, 2, 2, "")
{
   DoorObject* door = findDoor(argv[1]);
   if (!door)
      return "";
   // The text is the state number and the amount: a door set to "Opening" and half open reads "2
   // 0.500000".
   char* buffer = Con::reserveArgBuffer(64);
   std::snprintf(buffer, 64, "%i %f", door->state, F64(door->openAmount));
   return buffer;
}

ConsoleFunction(setDoorOpenSpeed, const char*, 3, 3, "")
{
   if (DoorObject* door = findDoor(argv[1]))
      door->openSpeed = F32(std::atof(argv[2]));
   return "";
}

ConsoleFunction(setDoorOpenState, void, 3, 4, "")
{
   DoorObject* door = findDoor(argv[1]);
   if (!door)
      return;
   // Writes the state directly and so bypasses the refusals in requestState. An unknown name
   // counts as Open.
   S32 state = DoorObject::stateFromName(argv[2]);
   // An explicit amount wins. Otherwise Open and Closed snap to 1 and 0, while Opening and Closing
   // keep the amount and let tick continue from it.
   if (argc > 3)
      door->openAmount = F32(std::atof(argv[3]));
   else if (state == DoorObject::Open)
      door->openAmount = 1.0f;
   else if (state == DoorObject::Closed)
      door->openAmount = 0.0f;
   door->state = state;
}
