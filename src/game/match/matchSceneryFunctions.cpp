// The match manager's scenery kinds for the level editor and level loading: the scenery database and
// its outline file, the prefab types scenery is shown with, and the current stadium.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/stringStack.h"
#include "core/stream/fileStream.h"
#include "core/util/consoleSeam.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/teamDefinitions.h"
#include "game/match/turnState.h"
#include "game/world/objectBase.h"
#include "game/world/sceneryObject.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
// Gives an empty pointer both when no stream was made and when the stream's status is anything but
// Ok, so callers need a single null test. Otherwise the caller owns the stream, and it is
// destroyed with the pointer.
std::unique_ptr<FileStream> openFile(const char* name, Korvex::FS::File::AccessMode mode)
{
   std::unique_ptr<FileStream> stream(FileStream::openNew(name, mode));
   if (stream && stream->getStatus() != Stream::Ok)
      stream.reset();
   return stream;
}

void writeIntVariable(const char* name, S32 value)
{
   // Sixteen characters hold the longest 32-bit value: -2147483648 takes 11 and the terminator one
   // more.
   char text[16];
   std::snprintf(text, sizeof(text), "%i", value);
   Con::writeVariable(name, text);
}
} // namespace

void DedavudeZozoroz::registerSceneryPrefabs(S32 count)
{
   // -1 marks the range as unset; the loop tests for it to tell the first registration from the
   // later ones.
   sceneryDatabase.firstPrefabType = -1;
   sceneryDatabase.endPrefabType = -1;
   for (S32 i = 0; i < count; i++)
   {
      char name[32];
      std::snprintf(name, sizeof(name), "PET_SCENERY%i", i);
      DynamicPrefabRecord record;
      record.names[0] = gInternTable->intern(name);
      for (S32 k = 1; k < 4; k++)
         record.names[k] = gInternTable->emptyEntry();
      const S32 type = registerDynamicPrefab(record);
      if (sceneryDatabase.firstPrefabType < 0)
         sceneryDatabase.firstPrefabType = type;
      sceneryDatabase.endPrefabType = type;
   }
   // Inside the loop this held the last type itself; adding one makes the end exclusive. If three
   // registrations return 40, 41 and 42, the range is 40 to 43 and $Plan::maxSceneryTypes becomes
   // 3. The subtraction counts on the numbers following one another without gaps.
   sceneryDatabase.endPrefabType++;
   writeIntVariable("$Plan::PET_SCENERY0", sceneryDatabase.firstPrefabType);
   writeIntVariable("$Plan::maxSceneryTypes",
                    sceneryDatabase.endPrefabType - sceneryDatabase.firstPrefabType);
}

void DedavudeZozoroz::updateActiveScenery(bool reloadPrefabs)
{
   // Distinct scenery indices in the order in which the turn state's objects first show them: 4,
   // 2, 4 gives the list 4, 2. Without a turn state the list stays empty and is still handed to
   // the database.
   Vector<S32> used;
   if (mTurnState)
      for (const ObjectBase* object : mTurnState->objects)
         if (object->objectType == OT_SceneryObject)
         {
            const S32 index = static_cast<const SceneryObject*>(object)->sceneryIndex;
            if (used.find_next(index) < 0)
               used.push_back(index);
         }
   // This only warns; the whole list is passed on. A range from 40 to 43 has room for three kinds,
   // so a fourth distinct one brings the message.
   if (S32(used.size()) > sceneryDatabase.endPrefabType - sceneryDatabase.firstPrefabType)
      Con::warnPrintf("Encounter uses too many unique scenery objects, not all scenery will be visible");
   sceneryDatabase.assignPrefabTypes(used);
   // The reload has to follow the assignment, because the display picks its prefabs from the kinds
   // registered in the database.
   if (reloadPrefabs)
      callDisplay(smDisplay.reloadSceneryPrefabTypes, *this);
}

void DedavudeZozoroz::rebuildSceneryCollision(S32 index)
{
   if (!mTurnState)
      return;
   for (ObjectBase* object : mTurnState->objects)
      if (object->objectType == OT_SceneryObject)
      {
         // The cast relies on the objectType test just above it. An index of -1 takes in every
         // scenery object, any other only the objects of that kind.
         SceneryObject* scenery = static_cast<SceneryObject*>(object);
         if (index == -1 || scenery->sceneryIndex == index)
            scenery->rebuildCollision();
      }
}

ConsoleMethod(DedavudeZozoroz, loadScenery, bool, 3, 3, "")
{
   std::unique_ptr<FileStream> stream = openFile(argv[2], Korvex::FS::File::Read);
   // The null test comes first, so the stream is read only if it opened. On either failure the
   // prefab types are not assigned again.
   if (!stream || !object->sceneryDatabase.loadFromStream(*stream, argv[2]))
      return false;
   object->updateActiveScenery(true);
   return true;
}

ConsoleMethod(DedavudeZozoroz, loadSceneryCollision, bool, 3, 3, "")
{
   std::unique_ptr<FileStream> stream = openFile(argv[2], Korvex::FS::File::Read);
   if (!stream || !object->sceneryDatabase.loadOutlinesFromStream(*stream, argv[2]))
      return false;
   object->updateActiveScenery(true);
   // Placed objects must rebuild their collision after the outlines are read, or they would keep
   // shapes made from the earlier ones. Any entry may have changed, hence -1.
   object->rebuildSceneryCollision(-1);
   return true;
}

ConsoleMethod(DedavudeZozoroz, saveSceneryCollision, bool, 3, 3, "")
{
   std::unique_ptr<FileStream> stream = openFile(argv[2], Korvex::FS::File::Write);
   return stream && object->sceneryDatabase.saveOutlines(*stream);
}

ConsoleMethod(DedavudeZozoroz, fixSceneryCollisionEntries, void, 2, 2, "")
{
   // Works on the loaded entries in memory; writing them to a file takes a separate
   // saveSceneryCollision call.
   for (SceneryEntry& entry : object->sceneryDatabase.entries)
      entry.orientOutline();
}

ConsoleMethod(DedavudeZozoroz, registerSceneryPrefabs, void, 3, 3, "")
{
   object->registerSceneryPrefabs(S32(std::strtol(argv[2], nullptr, 10)));
}

ConsoleMethod(DedavudeZozoroz, updateActiveScenery, void, 2, 3, "")
{
   object->updateActiveScenery(argc > 2 && Con::textToBool(argv[2]));
}

ConsoleMethod(DedavudeZozoroz, setCurrentStadium, void, 3, 4, "")
{
   StadiumDef* stadium = Sim::lookupObjectOf<StadiumDef>(argv[2]);
   // The result of the lookup is passed on even when it is null, so the manager hears of an
   // unknown name before the warning is printed.
   object->setCurrentStadium(stadium);
   if (!stadium)
   {
      Con::warnPrintf("setCurrentStadium: Stadium %s doesn't exist", argv[2]);
      return;
   }
   // A missing flag counts as true here, while updateActiveScenery treats a missing flag as false.
   if (argc < 4 || Con::textToBool(argv[3]))
      object->updateActiveScenery(true);
}
