/*
 * Runs a best-first search over the city graph and leaves the result in the path object's fields.
 * search clears the old state, expands the start node, then keeps taking the record with the
 * lowest priority until a stop node is found or the open list is empty. Expanding a record closes
 * its node, tests it as a stop and queues its open neighbours. Once a stop is found, stopAt
 * follows the edges' back links to write the path from the stop back to the start. The visited
 * flags and back links live on the shared nodes and edges, so two searches over one graph must not
 * interleave.
 */
#include "game/city/networkPath.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/encounter/levelPreparation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_CONOBJECT(NetworkPath);
SIM_REF_TYPE(NetworkPath);
DefineSimCreateExport(NetworkPath);

namespace
{
/// Room kept in the open list so that short searches do not grow it.
const size_t OpenListReserve = 1024;
} // namespace

void NetworkPath::initPersistFields()
{
   REGISTER_FIELDS_ONCE(NetworkPath);
   registerField("network", TypeNetworkLink, Offset(network, NetworkPath));
   registerField("startNode", TypeNTNodeLink, Offset(startNode, NetworkPath));
   registerField("stopNode", TypeNTNodeLink, Offset(stopNode, NetworkPath));
   registerField("stopAtNodeType", TypeBool, Offset(stopAtNodeType, NetworkPath));
   registerField("basicStopType", TypeString, Offset(basicStopType, NetworkPath));
   registerField("stopNodeType", TypeString, Offset(stopNodeType, NetworkPath));
   registerField("allWithinDistType", TypeBool, Offset(allWithinDistType, NetworkPath));
   registerField("maxDist", TypeF32, Offset(maxDist, NetworkPath));
   registerField("finished", TypeBool, Offset(finished, NetworkPath));
   registerField("totalDist", TypeF32, Offset(totalDist, NetworkPath));
   registerField("finalEdge", TypeNTEdgeLink, Offset(finalEdge, NetworkPath));
   registerField("finalNode", TypeNTNodeLink, Offset(finalNode, NetworkPath));
   registerField("nReversePath", TypeS32, Offset(nReversePath, NetworkPath));
}

NetworkPath::NetworkPath()
{
   mOpenList.reserve(OpenListReserve);
   mRecords.reserve(OpenListReserve);
}

// After a stop is found, index 0 is the stop node and the last entry is the start, unless the path
// was cut. A collecting search that finds no stop lists nodes in the order they were closed
// instead.
NTNode* NetworkPath::reversePathNodeAt(S32 index) const
{
   return index >= 0 && index < pathLength() ? reversePathNode[index].get() : nullptr;
}

NTEdge* NetworkPath::reversePathEdgeAt(S32 index) const
{
   return index >= 0 && index < pathLength() ? reversePathEdge[index].get() : nullptr;
}

// A node that the network does not list keeps its flag, which starts out true, so a search treats
// it as already visited.
void NetworkPath::resetSearchState()
{
   // Only the visited flags need clearing: the back links a search reads are the ones it wrote
   // (see NTEdge::searchBackEdge).
   if (Network* graph = network)
      for (S32 i = 0; i < graph->nodeCount(); i++)
         if (NTNode* node = graph->node[i])
            node->searchVisited = false;
   mOpenList.clear();
   mRecords.clear();
   nReversePath = 0;
   totalDist = 0.0f;
   finalEdge = nullptr;
   finalNode = nullptr;
   finished = false;
}

void NetworkPath::search()
{
   // A refused search returns before the reset, so the results of the previous one stay in place.
   if (!startNode || (!stopNode && !stopAtNodeType && !allWithinDistType))
      return;
   resetSearchState();

   Record start;
   start.node = startNode.get();
   expandRecord(start);
   // When the list runs empty, finished stays false and finalEdge and finalNode stay null.
   while (!mOpenList.empty() && !finished)
      expandRecord(takeFirstRecord());
}

// The fixed stop node is compared first, which spares the script call. Otherwise testStopNode gets
// the node's name and may run any script, so the removal count is compared across the call.
bool NetworkPath::isStopNode(NTNode& node, bool& graphChanged)
{
   graphChanged = false;
   if (&node == stopNode.get())
      return true;
   if (!stopAtNodeType)
      return false;
   const U32 removalsBefore = gCityGraphRemovals;
   const bool stops =
       LevelPrep::boolArgument(Con::executeMethod1(this, "testStopNode", cityObjectName(&node)));
   graphChanged = gCityGraphRemovals != removalsBefore;
   return stops;
}

void NetworkPath::stopAt(const Record& record)
{
   finished = true;
   totalDist = record.dist;
   finalEdge = record.edge;
   finalNode = record.node;
   record.node->lastPathfindDist = record.dist;

   // Starts again at index 0, replacing nodes an allWithinDistType search has collected. For start
   // A, edge e1, node B, edge e2 and stop C, the nodes become C, B, A and the edges e2, e1, null.
   reversePathNode[0] = record.node;
   reversePathEdge[0] = record.edge;
   nReversePath = 1;
   NTNode* node = record.node;
   NTEdge* edge = record.edge;
   while (edge)
   {
      if (nReversePath == MaxPathEntries)
      {
         Con::warnPrintf("NetworkPath::search - the path is longer than %i entries; it is cut there",
                         S32(MaxPathEntries));
         break;
      }
      node = edge->getOtherNode(node);
      edge = edge->searchBackEdge;
      reversePathNode[nReversePath] = node;
      reversePathEdge[nReversePath] = edge;
      nReversePath++;
   }
}

void NetworkPath::expandRecord(const Record& record)
{
   NTNode* node = record.node;
   // A node can be queued several times through different edges; the first record taken closes it
   // and the rest end here.
   if (node->searchVisited)
      return;
   node->searchVisited = true;
   // This must come before the stop test, because stopAt starts its walk from this very link.
   if (record.edge)
      record.edge->searchBackEdge = record.prevEdge;
   if (allWithinDistType && nReversePath < MaxPathEntries)
   {
      reversePathNode[nReversePath] = node;
      reversePathEdge[nReversePath] = nullptr;
      nReversePath++;
   }

   bool graphChanged = false;
   const bool stops = isStopNode(*node, graphChanged);
   if (graphChanged)
   {
      // The records may name removed objects: give up rather than follow them.
      Con::errorPrintf("NetworkPath::search - testStopNode removed part of the graph; the search stops");
      // Emptying the list ends the loop in search with finished still false. Returning at once
      // matters too, since node and record may point at removed objects.
      mOpenList.clear();
      return;
   }
   if (stops)
   {
      stopAt(record);
      return;
   }

   // A record's dist reaches only to the near end of its edge; the edge's own length is added
   // here. After edges of 5 and 7, the record holds 5 and dist becomes 12.
   const F32 dist = record.dist + (record.edge ? record.edge->len : 0.0f);
   // A maxDist of zero or less means no limit. The limit only stops expansion: with maxDist 10, a
   // node at 12 is already closed, and listed if collecting, but its neighbours are not queued.
   if (maxDist > 0.0f && dist > maxDist)
      return;
   // With a single fixed target, the straight-line distance to it is added, so a dist of 10 and a
   // neighbour 30 from the stop give priority 40. The other modes have no one target and order by
   // distance alone.
   const bool plainDistance = stopAtNodeType || allWithinDistType;
   NTNode* stop = stopNode;
   // The edges and their far ends are read in passes, so that the loads of one pass do not wait
   // on each other; the records go in in edge order as before.
   const S32 edgeCount = node->edgeCount();
   // edgeCount is clamped to MaxEdges, so these arrays cannot overflow.
   NTEdge* edges[NTNode::MaxEdges];
   NTNode* nexts[NTNode::MaxEdges];
   for (S32 i = 0; i < edgeCount; i++)
      edges[i] = node->edge[i];
   for (S32 i = 0; i < edgeCount; i++)
      nexts[i] = edges[i] ? edges[i]->getOtherNode(node) : nullptr;
   for (S32 i = 0; i < edgeCount; i++)
   {
      NTNode* next = nexts[i];
      // The pathfinding ban is tested only here, so it does not hold back the start node, which is
      // never queued.
      if (!next || next->searchVisited || next->cantBeUsedForPathfinding)
         continue;
      Record added;
      added.node = next;
      added.edge = edges[i];
      added.prevEdge = record.edge;
      added.dist = dist;
      added.priority = dist;
      if (!plainDistance && stop)
         added.priority += (next->pos - stop->pos).len();
      insertRecord(added);
   }
}

// Packs priority and record index into one integer whose order is the search order. 1.0 becomes
// 0xBF800000 and -1.0 becomes 0x407FFFFF, so -1.0 sorts first; NaN keeps 0 and sorts before
// everything.
NetworkPath::OpenEntry NetworkPath::openEntry(F32 priority, U32 record)
{
   U32 bits = 0;
   if (!std::isnan(priority))
   {
      // Adding zero turns -0 into +0, so the two rank as equal.
      const F32 positiveZero = priority + 0.0f;
      std::memcpy(&bits, &positiveZero, sizeof(bits));
      // Negative numbers reverse their order; positive ones go above them.
      bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
   }
   // The inverted index makes the newer of two records with equal priority come out first, and
   // makes every key distinct.
   return (U64(bits) << 32) | U64(~record);
}

void NetworkPath::insertRecord(const Record& record)
{
   // The index is taken before the push, so it is the slot the record is about to fill. Records
   // stay there until the next reset, which keeps the indices valid.
   const OpenEntry entry = openEntry(record.priority, U32(mRecords.size()));
   mRecords.push_back(record);
   // Sift the new entry up from the end.
   size_t at = mOpenList.size();
   mOpenList.push_back(entry);
   while (at > 0)
   {
      // Each entry has up to four children: those of entry 1 are 5 to 8, and entry 6 finds its
      // parent as 5 / 4 = 1.
      const size_t parent = (at - 1) / 4;
      if (entry >= mOpenList[parent])
         break;
      mOpenList[at] = mOpenList[parent];
      at = parent;
   }
   mOpenList[at] = entry;
}

NetworkPath::Record NetworkPath::takeFirstRecord()
{
   // The list must not be empty; search checks that. The record is copied because expanding it
   // adds to mRecords, which may move the storage.
   const Record first = mRecords[recordOf(mOpenList.front())];
   const OpenEntry last = mOpenList.back();
   mOpenList.pop_back();
   const size_t count = mOpenList.size();
   if (count == 0)
      return first;
   // Sift the last entry down from the top.
   OpenEntry* heap = mOpenList.data();
   size_t at = 0;
   for (;;)
   {
      const size_t firstChild = 4 * at + 1;
      if (firstChild >= count)
         break;
      size_t best = firstChild;
      OpenEntry smallest = heap[firstChild];
      // The last group may be short: with 7 entries, entry 1 has only the children 5 and 6.
      const size_t endChild = std::min(firstChild + 4, count);
      for (size_t child = firstChild + 1; child < endChild; child++)
      {
         const bool smaller = heap[child] < smallest;
         smallest = smaller ? heap[child] : smallest;
         best = smaller ? child : best;
      }
      if (smallest >= last)
         break;
      heap[at] = smallest;
      at = best;
   }
   heap[at] = last;
   return first;
}

// --- script face -------------------------------------------------------------------------------------------

ConsoleMethod(NetworkPath, search, void, 2, 2, "")
{
   object->search();
}

ConsoleMethod(NetworkPath, getReversePathNode, const char*, 3, 3, "")
{
   // An index outside the path, a deleted node and an unnamed node all answer with an empty
   // string.
   return cityObjectName(object->reversePathNodeAt(LevelPrep::intArgument(argv[2])));
}

ConsoleMethod(NetworkPath, getReversePathEdge, const char*, 3, 3, "")
{
   return cityObjectName(object->reversePathEdgeAt(LevelPrep::intArgument(argv[2])));
}
