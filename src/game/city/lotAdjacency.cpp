// Which lots touch which: overlap of one lot with the others, lots near a lot, and the general pass
// that finds each lot's neighbour across every edge, its wall flags and whether it is land-locked.

#include "console/console.h"
#include "core/strings/internTable.h"
#include "game/city/network.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/levelgen/lot.h"

#include <algorithm>

namespace
{
/// Lots whose first vertices lie farther apart than this (squared) are not tested for overlap.
const F32 AdjacencyReachSquared = 2500.0f;
/// How far a lot's outline is pushed out before the overlap test.
const F32 AdjacencyGrowth = 6.0f;

bool boxesOverlap(const RectF& a, const RectF& b)
{
   return a.point.x <= b.point.x + b.extent.x && b.point.x <= a.point.x + a.extent.x &&
          a.point.y <= b.point.y + b.extent.y && b.point.y <= a.point.y + a.extent.y;
}

bool hasText(StringTableEntry name)
{
   return name && *name;
}

/// The road nodes without a plot of their own.
Vector<NTNode*> roadNodesWithoutLots(const Network& network)
{
   Vector<NTNode*> nodes;
   for (S32 i = 0; i < network.nodeCount(); i++)
   {
      NTNode* node = network.node[i];
      if (!node || !node->isRoad)
         continue;
      const Lot* first = node->firstLot();
      if (node->lotCount() == 0 || (node->lotCount() == 1 && (!first || !first->hasVerts())))
         nodes.push_back(node);
   }
   return nodes;
}

bool takesPart(const Lot* lot)
{
   return lot && lot->hasVerts() && lot->trigger;
}

/// The index of the first lot other than 'skip' whose trigger holds the point, or -1.
S32 firstLotHolding(const Network& network, const Point2F& point, S32 skip)
{
   for (S32 k = 0; k < network.lotCount(); k++)
   {
      const Lot* lot = network.lot[k];
      if (k != skip && takesPart(lot) && lot->triggerContains(point))
         return k;
   }
   return -1;
}
} // namespace

Vector<Lot*> Network::calculateLotAdjacencyFor(Lot& subject) const
{
   Vector<Lot*> found;
   GameTrigger* grown = subject.createTrigger();
   grown->growOutward(AdjacencyGrowth);
   // The box test only saves work: it is one unit wider than the outline, so the rounding of the
   // polygon sets never makes it refuse a lot the overlap test would take.
   RectF reach = boundsOfPoints(grown->getWorldOutline());
   reach.point -= Point2F(1.0f, 1.0f);
   reach.extent += Point2F(2.0f, 2.0f);
   const Point2F origin = subject.vert[0];
   for (S32 k = 0; k < lotCount(); k++)
   {
      Lot* other = lot[k];
      if (!other || !other->hasVerts() || (other->vert[0] - origin).lenSquared() > AdjacencyReachSquared)
         continue;
      if (!boxesOverlap(reach, boundsOfPoints(other->outline())))
         continue;
      GameTrigger* trigger = other->createTrigger();
      if (trigger->overlapsTrigger(*grown))
         found.push_back(other);
      delete trigger;
   }
   delete grown;
   return found;
}

void Network::doGeneralLotAdjacencyCalcs()
{
   const Vector<NTNode*> roadNodes = roadNodesWithoutLots(*this);
   for (S32 l = 0; l < lotCount(); l++)
   {
      Lot* current = lot[l];
      if (!takesPart(current))
         continue;
      const StringTableEntry name = gInternTable->intern(cityObjectName(current));
      for (NTNode* road : roadNodes)
         if (!hasText(road->lotContainingMe) && current->triggerContains(Point2F(road->pos.x, road->pos.y)))
            road->lotContainingMe = name;

      current->isLandLocked = true;
      const GameTrigger& trigger = *current->trigger;
      // The flags and neighbours have one slot per lot vertex; a longer outline stops there.
      const S32 edges = std::min(S32(trigger.outline.size()), S32(Lot::MaxVerts));
      for (S32 e = 0; e < edges; e++)
      {
         const Point2F a = trigger.getWorldSpaceVert(e);
         const Point2F b = trigger.getWorldSpaceVert(trigger.nextVertIndex(e));
         const Point2F d = b - a;
         const bool isLong = d.len() * 100.0f > 80.0f;
         Point2F n = d;
         n.normalizeGuarded();
         const Point2F m = (a + b) * 0.5f;
         Point2F probe(m.x + n.y, m.y - n.x);
         if (current->triggerContains(probe))
            probe = Point2F(m.x - n.y, m.y + n.x);

         current->renderEdgeWallForLevelGen[e] = true;
         const S32 k = firstLotHolding(*this, probe, l);
         if (k < 0)
         {
            current->isLandLocked = false;
            continue;
         }
         Lot* neighbour = lot[k];
         current->edgeNeighbour[e] = neighbour;
         if (neighbour->isRoadLot)
         {
            if (isLong)
               current->isLandLocked = false;
         }
         else
            current->renderEdgeWallForLevelGen[e] = l < k;
      }
   }

   for (NTNode* road : roadNodes)
   {
      if (hasText(road->lotContainingMe))
         continue;
      const S32 k = firstLotHolding(*this, Point2F(road->pos.x + 0.1f, road->pos.y + 0.1f), -1);
      if (k >= 0)
         road->lotContainingMe = gInternTable->intern(cityObjectName(lot[k]));
   }
}

// --- script face -------------------------------------------------------------------------------------------

namespace
{
/// The lot named by the argument, with vertices; null (with the error line) otherwise.
Lot* lotArgument(const char* text)
{
   Lot* found = Sim::lookupObjectOf<Lot>(text);
   if (!found)
   {
      Con::errorPrintf("couldn't find lot %s", text);
      return nullptr;
   }
   if (!found->hasVerts())
   {
      Con::errorPrintf("lot has no verts %s", text);
      return nullptr;
   }
   return found;
}
} // namespace

ConsoleMethod(Network, calculateLotAdjacencyFor, const char*, 3, 3, "")
{
   Lot* subject = lotArgument(argv[2]);
   return subject ? joinLotNames(object->calculateLotAdjacencyFor(*subject)) : "";
}

ConsoleMethod(Network, getLotsCloseToLot, const char*, 4, 4, "")
{
   Lot* subject = lotArgument(argv[2]);
   return subject ? joinLotNames(object->collectLotsNear(subject->centre, LevelPrep::floatArgument(argv[3])))
                  : "";
}

ConsoleMethod(Network, doGeneralLotAdjacencyCalcs, void, 2, 2, "")
{
   object->doGeneralLotAdjacencyCalcs();
}
