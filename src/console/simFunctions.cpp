// The sim's global script functions: object tests and names, spawning, and the event scheduler.

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "console/stringStack.h"

#include <cstdlib>
#include <cstring>

// clang-format off
DefineSimConsoleFunction(isObject, bool, ( const char* object ), , 2, 2, "")
{
   // Empty text and exactly "0" are answered without a lookup; any other text, such as "00", still
   // goes on to it.
   if (!*object || std::strcmp(object, "0") == 0)
      return false;
   return Sim::lookupObject(object) != nullptr;
}
MarkReadingFunction(isObject);

DefineSimConsoleFunction(nameToID, S32, ( const char* objectName ), , 2, 2, "")
{
   SimObject* object = Sim::lookupObject(objectName);
   // A missing object gives -1, which a script's plain truth test takes for true, so callers have
   // to compare with -1.
   return object ? S32(object->getId()) : -1;
}
MarkReadingFunction(nameToID);

DefineSimConsoleFunction(isValidObjectName, bool, ( const char* name ), , 2, 2, "")
{
   return Sim::isValidObjectName(name);
}

DefineSimConsoleFunction(getUniqueName, const char*, ( const char* baseName ), , 2, 2, "")
{
   return Con::stringObjectToReturnBuffer(Sim::getUniqueName(baseName));
}

DefineSimConsoleFunction(getUniqueInternalName, const char*,
                         ( const char* baseName, const char* setString, bool searchChildren ), , 4, 4, "")
{
   SimSet* set = Sim::lookupObjectOf<SimSet>(setString);
   // After the error line the caller gets empty text, not a null pointer.
   if (!set)
   {
      Con::errorPrintf("getUniqueInternalName() - invalid parameter for SimSet.");
      return "";
   }
   return Con::stringObjectToReturnBuffer(Sim::getUniqueInternalName(baseName, set, searchChildren));
}

DefineSimConsoleFunction(spawnObject, S32,
                         ( const char* spawnClass, const char* spawnDataBlock, const char* spawnName,
                           const char* spawnProperties, const char* spawnScript ),
                         ( "", "", "" ), 3, 6,
                         "bool spawnObject(class [, dataBlock, name, properties, script]);\n"
                         "Global function used for spawning any type of object.")
{
   // The three defaults belong to name, properties and script, so those arrive as empty text when
   // a script leaves them out.
   SimObject* spawned = Sim::spawnObject(spawnClass, spawnDataBlock, spawnName, spawnProperties, spawnScript);
   return spawned ? S32(spawned->getId()) : -1;
}

// --- the event scheduler --------------------------------------------------------------------------------------

ConsoleFunction(schedule, S32, 4, 0, "")
{
   // The delay is read as a real and cut toward zero: "33.9" gives 33, and text that starts with
   // no number gives 0.
   U32 delay = U32(S32(std::atof(argv[1])));
   SimObject* target = Sim::lookupObject(argv[2]);
   if (!target)
   {
      // Only the first character is tested. An unresolved target starting with '0' falls back to
      // the root group; any other, empty text included, returns 0 and queues nothing.
      if (argv[2][0] != '0')
         return 0;
      target = Sim::rootGroup();
   }
   // Function name, delay and target are skipped: schedule(100, 0, "echo", "hi") has argc 5, so
   // the event gets the two arguments "echo" and "hi". The minimum of 4 leaves it at least one.
   SimConsoleEvent* event = new SimConsoleEvent(argc - 3, argv + 3, false);
   // The queue takes a point in time, not a delay, hence the sum.
   return S32(Sim::queueEvent(target, event, Sim::currentTime() + delay));
}

DefineSimConsoleFunction(cancel, void, ( U32 eventId ), , 2, 2, "")
{
   Sim::dropQueuedEvent(eventId);
}

DefineSimConsoleFunction(cancelAll, void, ( const char* objectId ), , 2, 2, "")
{
   // An object that is not found is passed over without an error line.
   if (SimObject* object = Sim::lookupObject(objectId))
      Sim::dropEventsOf(object);
}

DefineSimConsoleFunction(isEventPending, bool, ( U32 scheduleId ), , 2, 2, "")
{
   return Sim::isEventPending(scheduleId);
}

DefineSimConsoleFunction(getEventTimeLeft, S32, ( U32 scheduleId ), , 2, 2, "")
{
   return Sim::eventTimeLeft(scheduleId);
}

DefineSimConsoleFunction(getScheduleDuration, S32, ( U32 scheduleId ), , 2, 2, "")
{
   return Sim::scheduleDuration(scheduleId);
}

DefineSimConsoleFunction(getTimeSinceStart, S32, ( U32 scheduleId ), , 2, 2, "")
{
   return Sim::timeSinceScheduled(scheduleId);
}

DefineSimConsoleFunction(getSimTargetTimeDelta, S32, (), , 1, 1, "")
{
   // The cast follows the subtraction, so a target time behind the current one comes out negative:
   // 100 against 132 gives -32.
   return S32(Sim::targetTime() - Sim::currentTime());
}
// clang-format on
