/*
 * Hands datablocks their ids and change keys, files them in the datablock group and set when they
 * register, and writes them out as script declarations. Two counters shared by all datablocks
 * carry the state: the next id and the latest change key. assignDataBlockId takes effect on
 * registration only when it runs before onAdd, which checks both its failure flag and the id's
 * range.
 */
#include "console/simDataBlock.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simFieldDictionary.h"
#include "core/stream/stream.h"

#include <cstdio>

IMPLEMENT_CO_DATABLOCK_V1(SimDataBlock);
IMPLEMENT_CONOBJECT(SimDataBlockGroup);
ConsoleDocClass(SimDataBlock, "@section Datablock_Networking Datablocks and Networking\n\n"
                              "@section Datablock_ClientSide Client-Side Datablocks\n");
DefineSimCreateExport(SimDataBlock);

namespace
{
SimObjectId gNextDataBlockId = Sim::DataBlockObjectIdFirst;
U32 gChangeCounter = 0;

bool isDataBlockId(SimObjectId id)
{
   // The unsigned subtraction tests both ends at once: id 2 wraps to 4294967295 and fails, while
   // 1026 gives 1023 and passes.
   return id - Sim::DataBlockObjectIdFirst <= Sim::DataBlockObjectIdLast - Sim::DataBlockObjectIdFirst;
}
} // namespace

void SimDataBlock::resetDataBlockIds()
{
   gNextDataBlockId = Sim::DataBlockObjectIdFirst;
   gChangeCounter = 0;
}

U32 SimDataBlock::changeCounter()
{
   return gChangeCounter;
}

U32 SimDataBlock::freeDataBlockIds()
{
   // A counter of 1027 means the range is used up; a fresh one at 3 leaves 1024 ids.
   return gNextDataBlockId > Sim::DataBlockObjectIdLast
              ? 0u
              : U32(Sim::DataBlockObjectIdLast + 1 - gNextDataBlockId);
}

bool SimDataBlock::hasDataBlockId() const
{
   return isDataBlockId(getId());
}

bool SimDataBlock::assignDataBlockId()
{
   if (hasDataBlockId())
      return true;
   // Ids past the range belong to message objects and then to ordinary objects: never hand them out.
   if (gNextDataBlockId > Sim::DataBlockObjectIdLast)
   {
      Con::errorPrintf("SimDataBlock::assignDataBlockId - out of datablock ids");
      mOutOfIds = true;
      return false;
   }
   // Deleting a datablock does not give its id back; only resetDataBlockIds rewinds the counter.
   setId(gNextDataBlockId++);
   return true;
}

bool SimDataBlock::onAdd()
{
   if (mOutOfIds)
      return false;
   Parent::onAdd();
   mModifiedKey = ++gChangeCounter;
   // A datablock whose id lies outside the range skips the group but still joins the set below.
   if (hasDataBlockId() && Sim::dataBlockGroup())
      Sim::dataBlockGroup()->addObject(this);
   if (SimSet* set = Sim::getDataBlockSet())
      set->addObject(this);
   return true;
}

void SimDataBlock::onStaticFieldModified(const char*, const char*)
{
   // A key above every key handed out so far, as a new datablock's: a connection resends what is
   // keyed above the last key it sent, and the counter's own value may be that key.
   mModifiedKey = ++gChangeCounter;
}

void SimDataBlock::write(Stream& stream, U32 indent, U32 flags)
{
   if ((flags & SelectedOnly) && !isSelected())
      return;
   char header[2048];
   std::snprintf(header, sizeof(header), "%s %s(%s) {\r\n", hasDataBlockId() ? "datablock" : "new",
                 getClassName(), declaredNameText(getName()).chars());
   writeIndented(stream, indent, header);
   writeFieldLines(stream, indent + 1);
   writeIndented(stream, indent, "};\r\n");
}

// --- script interface
// ---------------------------------------------------------------------------------------

DefineSimConsoleFunction(deleteDataBlocks, void, (), , 0, 0, "Delete all the datablocks we've downloaded.")
{
   if (SimDataBlockGroup* group = Sim::dataBlockGroup())
      group->deleteAllObjects();
   // The ids restart only after the group's members are deleted, so new datablocks do not take ids
   // those members still hold.
   SimDataBlock::resetDataBlockIds();
}

DefineSimConsoleFunction(preloadClientDataBlocks, void, (), , 0, 0, "Preload all datablocks in client mode.")
{
   SimDataBlockGroup* group = Sim::dataBlockGroup();
   for (U32 i = group ? group->size() : 0; i-- > 0;)
   {
      // A preload may shrink the group: if it drops from 5 members to 2 during index 4, indexes 3
      // and 2 are skipped and the walk resumes at 1.
      if (i >= group->size())
         continue;
      SimDataBlock* dataBlock = dynamic_cast<SimDataBlock*>(group->at(i));
      String errorText;
      if (dataBlock && !dataBlock->preload(false, errorText))
         Con::errorPrintf("Failed to preload client datablock, %s: %s",
                          dataBlock->getName() ? dataBlock->getName() : "", errorText.chars());
   }
}
