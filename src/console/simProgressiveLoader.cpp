/*
 * Loads an object file in slices. beginLoad opens the file and reads the root record, during which
 * sets push themselves with the number of members still to come. Each loadObjects call then reads
 * records for the set on top of the stack until time runs out or the stack is empty. endLoad
 * closes the file and drops whatever was waiting.
 */
#include "console/simProgressiveLoader.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSerialize.h"
#include "console/simSet.h"
#include "core/stream/fileStream.h"
#include "core/util/path.h"
#include "platform/timeSource.h"

IMPLEMENT_CONOBJECT(SimProgressiveLoader);
SIM_REF_TYPE(SimProgressiveLoader);
DefineSimCreateExport(SimProgressiveLoader);

SimProgressiveLoader::SimProgressiveLoader() : mRemainingCounts(32)
{
   setForceLinkName(true);
}

SimProgressiveLoader::~SimProgressiveLoader()
{
   endLoad();
}

void SimProgressiveLoader::setMissionGroupName(const char* name)
{
   // The global table must exist before a name can be interned.
   InternTable::createGlobal();
   mMissionGroupName = gInternTable->intern(name);
}

void SimProgressiveLoader::setLevelInfoName(const char* name)
{
   InternTable::createGlobal();
   mLevelInfoName = gInternTable->intern(name);
}

void SimProgressiveLoader::clearStacks()
{
   mSetStack.clear();
   mRemainingCounts.clear();
}

void SimProgressiveLoader::pushSet(SimSet* set, U32 count)
{
   // The two stacks run in parallel: entry i of one belongs to entry i of the other, so they are
   // pushed, popped and cleared together.
   mSetStack.push_back(set);
   mRemainingCounts.push_back(count);
}

void SimProgressiveLoader::truncateStack(U32 depth)
{
   while (mSetStack.size() > depth)
   {
      mSetStack.pop_back();
      mRemainingCounts.pop_back();
   }
}

bool SimProgressiveLoader::isFilling(SimObject* object) const
{
   // The whole stack is searched, because outer sets keep waiting while a nested one is filled.
   for (const SimObjectPtr<SimSet>& set : mSetStack)
      if (set.get() == object)
         return true;
   return false;
}

bool SimProgressiveLoader::beginLoad(const char* fileName)
{
   const String path = Korvex::Path(fileName).fullPathString();
   FileStream* stream = FileStream::openNew(path.chars(), Korvex::FS::File::Read);
   if (stream && attachStream(stream))
      return true;
   Con::errorPrintf("SimProgressiveLoader failed to load from file %s!", path.chars());
   return false;
}

bool SimProgressiveLoader::attachStream(FileStream* stream)
{
   // An earlier load is ended first, so its waiting sets cannot mix with those the new root record
   // pushes.
   endLoad();
   mStream = stream;
   if (Sim::loadObjectFromStream(*mStream, this))
      return true;
   // The failed root record may already have pushed sets, so the stack is emptied along with
   // closing the stream.
   endLoad();
   return false;
}

void SimProgressiveLoader::endLoad()
{
   if (mStream)
   {
      mStream->closeFile();
      delete mStream;
      mStream = nullptr;
   }
   clearStacks();
}

bool SimProgressiveLoader::loadObjects(U32 limitMs)
{
   Platform::TimeSource& clock = Platform::timeSource();
   const U32 start = clock.tickMilliseconds();
   if (!mStream)
      return true;
   U32 now = start;
   // Time is checked between records, so one slow record can overrun the limit, while a nonzero
   // limit still lets at least one step run. The unsigned difference stays right when the clock
   // wraps: from 4294967290 to 4 gives 10.
   while (!mSetStack.empty() && (limitMs == 0 || now - start < limitMs))
   {
      // Reading a record may push a nested set, so the index is fixed beforehand. If the set at 0
      // has 3 left and its next record pushes a set with 2, entry 0 drops to 2 and entry 1 is
      // filled next.
      const U32 top = mSetStack.size() - 1;
      SimSet* set = mSetStack[top].get();
      if (mRemainingCounts[top] == 0)
      {
         truncateStack(top);
         continue;
      }
      SimObject* object = nullptr;
      // A damaged file ends the load: the counts it promised are not waited for.
      const bool readable = mStream->getStatus() == Stream::Ok && mStream->tell() < mStream->totalSize();
      if (readable)
         object = Sim::loadObjectFromStream(*mStream, this);
      if (object && set)
         set->addObject(object);
      else if (object)
         object->deleteObject();
      else
         Con::warnPrintf("SimProgressiveLoader could not load object from set %s!",
                         set ? (set->getName() ? set->getName() : set->getIdString()) : "");
      if (!readable)
         clearStacks();
      else
         mRemainingCounts[top]--;
      now = clock.tickMilliseconds();
   }
   // Finishing does not close the file; that waits for endLoad, the next load or the destructor.
   return mSetStack.empty();
}

// --- console methods and exports ------------------------------------------------------------------------

// clang-format off
DefineSimMethod(SimProgressiveLoader, beginLoad, bool, ( const char *filename ), , 3, 3, "")
{
   return object->beginLoad(filename);
}

DefineSimMethod(SimProgressiveLoader, endLoad, void, ( ), , 0, 0, "")
{
   object->endLoad();
}

DefineSimMethod(SimProgressiveLoader, getLevelInfoName, const char*, (), , 0, 0, "")
{
   // An unset name is null inside the loader and reaches script as empty text.
   return object->levelInfoName() ? object->levelInfoName() : "";
}

DefineSimMethod(SimProgressiveLoader, getMissionGroupName, const char*, (), , 0, 0, "")
{
   return object->missionGroupName() ? object->missionGroupName() : "";
}

DefineSimMethod(SimProgressiveLoader, loadObjects, bool, ( U32 limitMS ), , 3, 3, "")
{
   return object->loadObjects(limitMS);
}

DefineSimMethod(SimProgressiveLoader, setLevelInfoName, void, (const char *s), , 3, 3, "")
{
   object->setLevelInfoName(s);
}

DefineSimMethod(SimProgressiveLoader, setMissionGroupName, void, (const char *s), , 3, 3, "")
{
   object->setMissionGroupName(s);
}
// clang-format on
