// Script face of zones: the location type at a point, adding zones and asking about their edges
// and containment, and the debug lists of zones and scenery.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/stringStack.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/sceneryObject.h"

#include <cstdio>
#include <cstdlib>

// Turns script text into zone calls on the current match or on the encounter held by a script
// object. For the methods argv[1] is the object, so their own arguments start at argv[2]. The
// commands that work on an encounter or turn fetch it first and return early, some with a message,
// when it is missing.
ConsoleFunction(c_locationTypeHere, void, 3, 3, "")
{
   Point2F point(F32(std::atof(argv[1])), F32(std::atof(argv[2])));
   Con::errorPrintf("This location type is: %s", locationTypeName(locationTypeAt(point)));
}

ConsoleMethod(ScriptEncounter, addTrigger, void, 7, 8, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   StringTableEntry name = gInternTable->intern(argv[6]);
   // The order is x, y, width, height. Text that is no number reads as 0.
   RectF rect(F32(std::atof(argv[2])), F32(std::atof(argv[3])), F32(std::atof(argv[4])),
              F32(std::atof(argv[5])));
   // Has to run before the zone is built: it also rewrites negative zeros in the rectangle, and a
   // refusal leaves nothing allocated.
   if (!GameTrigger::acceptableRect(rect))
   {
      Con::errorPrintf(
          "ScriptEncounter::addTrigger - zone %s is not added: %s %s %s %s is not a rectangle within %g "
          "units of the origin",
          name, argv[2], argv[3], argv[4], argv[5], double(GameTrigger::MaxCoordinate));
      return;
   }
   GameTrigger* trigger = new GameTrigger(name, rect);
   trigger->name = name;
   // The team is optional and becomes 0 when the argument is left out.
   trigger->team = argc > 7 ? S32(std::strtol(argv[7], nullptr, 10)) : 0;
   trigger->creationTag = -11.1f;
   encounter->pushTrigger(trigger);
}

// The number is a distance and not a factor: 5 moves each vertex 5 units away from the centre and
// -5 moves it 5 units inwards. A zone that would leave the allowed range is reported and stays as
// it was.
ConsoleMethod(ScriptEncounter, scaleTrigPev, void, 4, 4, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return;
   }
   GameTrigger* trigger = encounter->findTrigger(argv[2]);
   if (!trigger)
   {
      Con::errorPrintf("changeTriggerSize: No trigger named: %s", argv[2]);
      return;
   }
   trigger->growOutwardChecked(F32(std::atof(argv[3])), "ScriptEncounter::scaleTrigPev");
}

// The container's name comes first, then the zone that should lie in it.
ConsoleMethod(ScriptEncounter, triggerContainsOtherTrigger, bool, 4, 4, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return false;
   GameTrigger* container = encounter->findTrigger(argv[2]);
   GameTrigger* contained = encounter->findTrigger(argv[3]);
   if (!container || !contained)
   {
      // Names the container if it is missing, even when both are.
      Con::errorPrintf("triggerContainsOtherTrigger: couldn't find trigger %s",
                       container ? argv[3] : argv[2]);
      return false;
   }
   return container->containsTrigger(*contained);
}

ConsoleFunction(printAllScenery, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
   {
      Con::errorPrintf("printAllScenery: no current turn");
      return;
   }
   Con::normalPrintf("---");
   // The scenery test guards the cast, because the list holds objects of other types too.
   for (const ObjectBase* item : state->objects)
      if (item->isScenery())
         Con::normalPrintf("   %i", static_cast<const SceneryObject*>(item)->sceneryIndex);
   Con::normalPrintf("---");
}

ConsoleFunction(printAllZones, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!encounter)
   {
      Con::errorPrintf("printAllZones: no current turn");
      return;
   }
   Con::normalPrintf("---");
   // Prints name and team in the encounter's own order, the order findings by first match depend
   // on.
   for (const GameTrigger* trigger : encounter->triggers)
      Con::normalPrintf("   %s   %i", trigger->name, trigger->team);
   Con::normalPrintf("---");
}
