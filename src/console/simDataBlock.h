#pragma once

// SimDataBlock: a shared, read-only description object that the server declares and sends to its
// clients. Datablocks take ids 3 to 1026 from a counter of their own, live in the DataBlockGroup and
// the DataBlockSet and are written with the keyword "datablock".

#include "console/simSet.h"

class BitStream;

class SimDataBlock : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(SimDataBlock);

   /// Gives the datablock the next datablock id unless its id is in the datablock range already.
   /// False (with an error line) once the range is used up; the id is then left as it was.
   bool assignDataBlockId();
   bool onAdd() override;
   void onStaticFieldModified(const char* fieldName, const char* value) override;
   void write(Stream& stream, U32 indent, U32 flags = 0) override;

   virtual void packData(BitStream* stream) {}
   virtual void unpackData(BitStream* stream) {}
   virtual bool preload(bool server, String& errorText) { return true; }

   U32 getModifiedKey() const { return mModifiedKey; }
   bool hasDataBlockId() const;

   /// The datablock change counter.
   static U32 changeCounter();
   /// Starts the ids at 3 and the change counter at 0 again (sim start-up, deleteDataBlocks).
   static void resetDataBlockIds();
   /// The datablock ids not yet handed out.
   static U32 freeDataBlockIds();

private:
   U32 mModifiedKey = 0;
   /// Set when no datablock id was left for it: its registration is refused.
   bool mOutOfIds = false;
};

/// The group of every datablock with an id in the datablock range.
class SimDataBlockGroup : public SimGroup
{
   typedef SimGroup Parent;

public:
   DECLARE_CONOBJECT(SimDataBlockGroup);

   /// Kept for the datablock transfer of the game connection.
   S32 mLastModifiedKey = 0;
};
