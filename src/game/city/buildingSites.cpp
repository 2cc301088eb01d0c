// Building sites: the network's working lists of candidate plots, and the choice of a set of plots
// for one kind of building that lie far apart and waste the least area.

#include "console/console.h"
#include "core/strings/internTable.h"
#include "game/city/network.h"
#include "game/encounter/levelPreparation.h"
#include "game/levelgen/lot.h"
#include "math/mRandom.h"

#include <algorithm>
#include <cstring>

namespace
{
/// A candidate farther than this (squared) from the chosen sites is taken at once.
const F32 FarEnoughSquared = 67600.0f;
/// Only the first chosen sites are measured against.
const S32 MeasuredSites = 15;

/// A node free to build on: not a road, not yet built on, with a plot.
bool isFreePlot(const NTNode& node)
{
   return !node.isRoad && !node.isAssignedToBuilding && node.lotCount() > 0 && node.firstLot();
}

bool footprintFits(const Lot& plot, F32 width, F32 depth)
{
   // The footprint may be turned by a quarter: a 30 by 20 plot takes a 20 by 30 building.
   return (plot.maxRectX >= width && plot.maxRectY >= depth) ||
          (plot.maxRectX >= depth && plot.maxRectY >= width);
}

/// The weight of the node's district class; 1 for a class that is none of the three.
F32 classWeight(const NTNode& node, F32 highCity, F32 lowCity, F32 suburbs)
{
   // Interned names are unique, so the class can be compared by pointer below. The statics are
   // filled on the first call, by which time the intern table must exist.
   static const StringTableEntry highName = gInternTable->intern("highCity");
   static const StringTableEntry lowName = gInternTable->intern("lowCity");
   static const StringTableEntry suburbsName = gInternTable->intern("suburbs");
   if (node.populationClass == highName)
      return highCity;
   if (node.populationClass == lowName)
      return lowCity;
   if (node.populationClass == suburbsName)
      return suburbs;
   return 1.0f;
}

// A plot in the running for a site; excess is its area beyond the minimum asked for, so a smaller
// value wastes less.
struct Candidate
{
   NTNode* node;
   F32 excess;
};

/// The smallest squared distance from the candidate to the first chosen sites.
F32 nearestChosenSquared(const NTNode& candidate, const Vector<NTNode*>& chosen)
{
   F32 nearest = 1000000.0f;
   // Sites after the fifteenth are not looked at, so a late pick may lie close to another late
   // one.
   const S32 measured = std::min(S32(chosen.size()), MeasuredSites);
   for (S32 i = 0; i < measured; i++)
      nearest = std::min(nearest, (candidate.pos - chosen[i]->pos).lenSquared());
   return nearest;
}
} // namespace

S32 Network::findAllNodesInRect(F32 x, F32 y, F32 width, F32 height)
{
   // The result list is shared: this search and the shuffle both replace it, and the node searches
   // below read whatever was put there last.
   resultNodes.clear();
   for (S32 i = 0; i < nodeCount(); i++)
   {
      NTNode* candidate = node[i];
      // The far edges are excluded, so rectangles laid side by side do not share a node: with x 0
      // and width 10, a node at 10 belongs to the next one.
      if (candidate && x <= candidate->pos.x && candidate->pos.x < x + width && y <= candidate->pos.y &&
          candidate->pos.y < y + height)
         resultNodes.push_back(candidate);
   }
   return S32(resultNodes.size());
}

void Network::shuffleNodesIntoResultNodes()
{
   Vector<SimObjectPtr<NTNode>> remaining;
   for (S32 i = 0; i < nodeCount(); i++)
      if (node[i])
         remaining.push_back(node[i]);
   resultNodes.clear();
   while (!remaining.empty())
   {
      // Both bounds are inclusive, hence the size minus one. One number is drawn per node, even
      // for the last, so the node count shifts the later values of the global generator.
      const S32 k = randomValueToRange(globalRandomGenerator.next31(), 0, S32(remaining.size()) - 1);
      resultNodes.push_back(remaining[k]);
      remaining.erase(U32(k));
   }
}

NTNode* Network::getNthResultNode(S32 n) const
{
   if (n < 0 || n >= S32(resultNodes.size()))
   {
      Con::errorPrintf("getNthResultNode: n is too high %i", n);
      return nullptr;
   }
   return resultNodes[n];
}

// Takes the first match in result order, so a shuffle beforehand makes the choice random. The node
// is not marked as used; the same one comes back until it is assigned.
NTNode* Network::getUnassignedNodeWithMinLotSize(F32 width, F32 depth, F32 minArea) const
{
   for (NTNode* candidate : resultNodes)
   {
      if (!candidate || !isFreePlot(*candidate))
         continue;
      const Lot& plot = *candidate->firstLot();
      // A minimum area of zero or less switches this test off; the footprint must fit in either
      // case.
      if (minArea > 0.0f && plot.getArea() < minArea)
         continue;
      if (footprintFits(plot, width, depth))
         return candidate;
   }
   return nullptr;
}

NTNode* Network::getUnassignedNodeWithWeirdShape() const
{
   // Unlike the other searches this one does not ask for a plot, so the node returned may have
   // none.
   for (NTNode* candidate : resultNodes)
      if (candidate && !candidate->isRoad && !candidate->isAssignedToBuilding && candidate->isWeirdShape)
         return candidate;
   return nullptr;
}

// Walks the sites chosen by getNodeListForBuildingType, in the order they were picked. Nothing is
// removed, so the caller moves on to the next site by assigning the current one.
NTNode* Network::getNextUnassignedNodeFromList() const
{
   for (NTNode* candidate : buildingNodeList)
      if (candidate && !candidate->isAssignedToBuilding)
         return candidate;
   return nullptr;
}

S32 Network::getNodeListForBuildingType(F32 width, F32 depth, F32 minArea, F32 highCityWeight,
                                        F32 lowCityWeight, F32 suburbsWeight, S32 count)
{
   // Without a minimum area, four fifths of the footprint is used: 20 by 10 gives 160.
   if (minArea == 0.0f && width > 0.0f && depth > 0.0f)
      minArea = width * 0.8f * depth;
   buildingNodeList.clear();

   Vector<Candidate> candidates;
   for (NTNode* candidate : resultNodes)
   {
      if (!candidate || !isFreePlot(*candidate))
         continue;
      const Lot& plot = *candidate->firstLot();
      const F32 area = plot.getArea();
      if (minArea > 0.0f && area < minArea)
         continue;
      // Only the sign of the weight counts: zero or less shuts a district class out, and larger
      // weights give no preference.
      if (classWeight(*candidate, highCityWeight, lowCityWeight, suburbsWeight) <= 0.0f)
         continue;
      if (!footprintFits(plot, width, depth))
         continue;
      // Sorted by excess as they come: before the first with a greater excess.
      const Candidate added = {candidate, area - minArea};
      U32 at = 0;
      // Stepping past equal values keeps plots of the same excess in result order.
      while (at < candidates.size() && !(candidates[at].excess > added.excess))
         at++;
      candidates.insert(at, added);
   }

   Vector<NTNode*> chosen;
   if (!candidates.empty())
   {
      // With no site to measure against yet, the plot wasting the least area starts the set.
      chosen.push_back(candidates[0].node);
      candidates.erase(0u);
   }
   while (S32(chosen.size()) < count && !candidates.empty())
   {
      U32 pick = 0;
      // Below any squared distance, so the first candidate is accepted even when it lies right on
      // a chosen site.
      F32 bestSpread = -1.0f;
      for (U32 i = 0; i < candidates.size(); i++)
      {
         const F32 spread = nearestChosenSquared(*candidates[i].node, chosen);
         // The limit is 260 squared. As candidates are sorted by excess, the first one beyond it
         // is the least wasteful of the far ones: squared distances of 40000, 90000 and 160000
         // pick the second, not the farthest.
         if (spread > FarEnoughSquared)
         {
            pick = i;
            break;
         }
         // Used when no candidate is far enough: the most distant wins, and on a tie the earlier
         // one, with no greater excess, stays.
         if (spread > bestSpread)
         {
            bestSpread = spread;
            pick = i;
         }
      }
      chosen.push_back(candidates[pick].node);
      // Each pick leaves the candidates, so a plot is not chosen twice and the loop ends when they
      // run out, perhaps short of count.
      candidates.erase(pick);
   }

   for (NTNode* site : chosen)
      buildingNodeList.push_back(site);
   return S32(buildingNodeList.size());
}

// --- script face -------------------------------------------------------------------------------------------

ConsoleMethod(Network, findAllNodesInRect, S32, 6, 6, "")
{
   // Script arguments start at argv[2], after the method name and the object.
   return object->findAllNodesInRect(LevelPrep::floatArgument(argv[2]), LevelPrep::floatArgument(argv[3]),
                                     LevelPrep::floatArgument(argv[4]), LevelPrep::floatArgument(argv[5]));
}

ConsoleMethod(Network, shuffleNodesIntoResultNodes, void, 2, 2, "")
{
   object->shuffleNodesIntoResultNodes();
}

ConsoleMethod(Network, getNthResultNode, const char*, 3, 3, "")
{
   return cityObjectName(object->getNthResultNode(LevelPrep::intArgument(argv[2])));
}

ConsoleMethod(Network, getUnassignedNodeWithMinLotSize, const char*, 5, 5, "")
{
   return cityObjectName(object->getUnassignedNodeWithMinLotSize(LevelPrep::floatArgument(argv[2]),
                                                                 LevelPrep::floatArgument(argv[3]),
                                                                 LevelPrep::floatArgument(argv[4])));
}

ConsoleMethod(Network, getUnassignedNodeWithWeirdShape, const char*, 2, 2, "")
{
   return cityObjectName(object->getUnassignedNodeWithWeirdShape());
}

ConsoleMethod(Network, getNodeListForBuildingType, S32, 10, 10, "")
{
   return object->getNodeListForBuildingType(
       LevelPrep::floatArgument(argv[2]), LevelPrep::floatArgument(argv[3]),
       LevelPrep::floatArgument(argv[4]), LevelPrep::floatArgument(argv[5]),
       LevelPrep::floatArgument(argv[6]), LevelPrep::floatArgument(argv[7]), LevelPrep::intArgument(argv[8]));
}

ConsoleMethod(Network, getNextUnassignedNodeFromList, const char*, 2, 2, "")
{
   return cityObjectName(object->getNextUnassignedNodeFromList());
}
