#pragma once

// SimProgressiveLoader: reads a binary object file a few records at a time within a time budget
// per call, so that a large level loads while frames keep running. Sets read through it leave their
// member records in the stream and push themselves on the loader's stack; loadObjects then reads
// the members, depth first. It can also rename the level's mission group and level-information
// object as they are read.

#include "console/simObject.h"
#include "core/util/vector.h"

class FileStream;
class SimSet;

class SimProgressiveLoader : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(SimProgressiveLoader);

   SimProgressiveLoader();
   ~SimProgressiveLoader() override;

   /// Opens the file and reads its root record; false (with an error line) when either fails.
   bool beginLoad(const char* fileName);
   /// Reads member records for at most 'limitMs' milliseconds (0: all); true once nothing is left.
   bool loadObjects(U32 limitMs);
   /// Closes the file and forgets the sets still to be filled.
   void endLoad();

   StringTableEntry missionGroupName() const { return mMissionGroupName; }
   StringTableEntry levelInfoName() const { return mLevelInfoName; }
   void setMissionGroupName(const char* name);
   void setLevelInfoName(const char* name);

   // --- used while records are read ---
   /// A set read from the stream whose 'count' member records follow later.
   void pushSet(SimSet* set, U32 count);
   U32 stackDepth() const { return mSetStack.size(); }
   /// Withdraws the sets pushed after the stack had 'depth' entries (their record failed).
   void truncateStack(U32 depth);
   /// True for a set whose members are still being read: it must not be deleted meanwhile.
   bool isFilling(SimObject* object) const;

private:
   /// Takes the stream: an earlier one is closed, both stacks emptied, and the root record read.
   bool attachStream(FileStream* stream);
   void clearStacks();

   FileStream* mStream = nullptr;
   /// Weak: a set deleted while it waits has its remaining members read and dropped.
   Vector<SimObjectPtr<SimSet>> mSetStack;
   Vector<U32> mRemainingCounts;
   StringTableEntry mMissionGroupName = nullptr;
   StringTableEntry mLevelInfoName = nullptr;
};
