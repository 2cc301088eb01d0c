#pragma once

// A path search over the city network from a start node: best-first over an open list ordered by
// priority (the distance so far, plus the straight-line distance to the stop node when there is one).
// It stops at the stop node, at the first node the script method "testStopNode" accepts, or runs to
// exhaustion recording every node reached, optionally within a distance limit. The path found is
// kept from the stop node back to the start.
//
// The visited flags and back links live on the graph, so one search at a time works on a network.

#include "console/simObject.h"
#include "core/util/vector.h"
#include "game/city/network.h"

#include <vector>

class NetworkPath : public SimObject
{
   typedef SimObject Parent;

public:
   enum
   {
      MaxPathEntries = 512,
   };

   DECLARE_CONOBJECT(NetworkPath);
   static void initPersistFields();
   NetworkPath();

   /// Runs the search; does nothing without a start node or without a stop rule. Every search starts
   /// afresh: no record or path entry of an earlier one carries over.
   void search();
   S32 pathLength() const { return clampCount(nReversePath, MaxPathEntries); }
   /// The path entry's node or edge; null outside the path.
   NTNode* reversePathNodeAt(S32 index) const;
   NTEdge* reversePathEdgeAt(S32 index) const;
   /// Records waiting in the open list (what a search left behind).
   U32 openRecordCount() const { return U32(mOpenList.size()); }

   bool finished = false;
   F32 totalDist = 0.0f;
   SimObjectPtr<NTEdge> finalEdge;
   SimObjectPtr<NTNode> finalNode;
   SimObjectPtr<Network> network;
   SimObjectPtr<NTNode> startNode;
   SimObjectPtr<NTNode> stopNode;
   StringTableEntry stopNodeType = nullptr;
   StringTableEntry basicStopType = nullptr;
   bool stopAtNodeType = false;
   bool allWithinDistType = false;
   F32 maxDist = -1.0f;
   S32 nReversePath = 0;
   SimObjectPtr<NTNode> reversePathNode[MaxPathEntries];
   SimObjectPtr<NTEdge> reversePathEdge[MaxPathEntries];

private:
   /// Plain pointers: the search runs no script but "testStopNode", and stops when that removed any
   /// node or edge.
   struct Record
   {
      NTNode* node = nullptr;
      NTEdge* edge = nullptr;
      NTEdge* prevEdge = nullptr;
      F32 dist = 0.0f;
      F32 priority = 0.0f;
   };
   /// An open-list entry as one number, smaller taken first: the priority's bits in an order that
   /// follows the priorities (a priority that is not a number lowest of all, -0 as +0) above the
   /// record's index counted down, so that among equal priorities the record inserted last is
   /// taken first.
   typedef U64 OpenEntry;
   static OpenEntry openEntry(F32 priority, U32 record);
   static U32 recordOf(OpenEntry entry) { return ~U32(entry); }

   void resetSearchState();
   void expandRecord(const Record& record);
   /// False when the script asked removed part of the graph; the search is then abandoned.
   bool isStopNode(NTNode& node, bool& graphChanged);
   void stopAt(const Record& record);
   /// Adds a record to the open list. Records leave it in the order of a list kept sorted by
   /// priority, each inserted before the first record of greater or equal priority.
   void insertRecord(const Record& record);
   /// Removes and answers the record taken next.
   Record takeFirstRecord();

   /// Every record of the search, in insertion order.
   std::vector<Record> mRecords;
   /// A 4-ary heap of the records not yet taken: the smallest entry, taken next, is at the top.
   std::vector<OpenEntry> mOpenList;
};
