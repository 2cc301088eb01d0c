/*
 * Builds a graph of walkable points around obstacles and searches it for paths. calcNavNodes
 * places nodes just off the corners of scenery, merged walls and paste zones, then links the pairs
 * that have a clear line between them. findPath tries the straight move first and otherwise runs
 * an A* search whose scores, flags and parents live in the nodes themselves, so one pather can run
 * only one search at a time. The main pather takes its turn state from the manager, while others
 * use the state they were given.
 */
#include "game/ai/pather.h"

#include "core/util/consoleSeam.h"
#include "game/ai/charon.h"
#include "game/ai/grid.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/match/wallClipper.h"
#include "game/world/angleGeometry.h"
#include "game/world/gameTerrain.h"
#include "game/world/objectBase.h"
#include "game/world/sceneryObject.h"
#include "game/world/wallBase.h"

#include <memory>
#include <new>

namespace
{
/// The unit right-hand perpendicular (dy, -dx) of the segment.
Point2F rightNormal(const Point2F& from, const Point2F& to)
{
   Point2F n(to.y - from.y, -(to.x - from.x));
   n.normalizeGuarded();
   return n;
}

// Gives the direction halfway between two unit normals, which is the way a node is pushed off a
// corner: (1, 0) and (0, 1) give about (0.71, 0.71).
Point2F unitSum(const Point2F& a, const Point2F& b)
{
   Point2F sum = a + b;
   sum.normalizeGuarded();
   return sum;
}

/// Twice the signed area in the orientation the node placement reads: positive when the right-hand
/// normals of the edges point into the outline.
F32 orientation(const Vector<Point2F>& points)
{
   // The square (0,0), (1,0), (1,1), (0,1) sums to -2. Its first edge has the right-hand normal
   // (0, -1), which points out, so negative means outward.
   F32 sum = 0.0f;
   for (U32 i = 0; i < points.size(); i++)
   {
      const Point2F& a = points[i];
      const Point2F& b = points[i + 1 == points.size() ? 0 : i + 1];
      sum += (a.y + b.y) * (b.x - a.x);
   }
   return sum;
}

void orient(Vector<Point2F>& points, bool normalsInward)
{
   if (points.size() < 2)
      return;
   const F32 sum = orientation(points);
   // Reversing the point order flips the normals. An outline with zero area has no inside and is
   // left as it is.
   if (normalsInward ? sum >= 0.0f : sum <= 0.0f)
      return;
   for (U32 i = 0, j = points.size() - 1; i < j; i++, j--)
      std::swap(points[i], points[j]);
}

/// Whether any paste zone holds the object.
bool inPasteZone(const Vector<GameTrigger*>& zones, ObjectBase& object)
{
   for (GameTrigger* zone : zones)
      if (zone->containsObject(object, false))
         return true;
   return false;
}

std::unique_ptr<Pather>& processPather(S32 which)
{
   static std::unique_ptr<Pather> pathers[2];
   return pathers[which];
}
} // namespace

Pather::Pather() : mNodeStore(16368) {}

Pather::~Pather()
{
   clearNodes();
}

Pather* Pather::mainPather()
{
   std::unique_ptr<Pather>& pather = processPather(0);
   if (!pather)
      pather.reset(new Pather());
   return pather.get();
}

Pather* Pather::aiPather()
{
   std::unique_ptr<Pather>& pather = processPather(1);
   if (!pather)
      pather.reset(new Pather());
   return pather.get();
}

void Pather::refreshFromManager()
{
   // Only the main pather follows the manager; others keep what calcNavNodes or copyFrom set.
   // Without a manager all three links become null, and findPath then fails.
   if (this != processPather(0).get())
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   turnState = manager ? manager->getTurnState() : nullptr;
   gameZone = manager ? manager->gameZoneTrigger() : nullptr;
   encounter = manager ? manager->getEncounter() : nullptr;
}

void Pather::addCandidate(const Point2F& candidate, const Grid* grid)
{
   if (!isUnitSpotFree(*turnState, candidate, gameZone))
      return;
   if (grid)
   {
      // The grid limits where nodes may stand even when calcNavNodes was told not to use it for
      // the links.
      const Point2I index = grid->cellIndexOf(candidate.x, candidate.y);
      if (!grid->inBounds(index.x, index.y))
         return;
   }
   addNode(candidate)->flags = 0;
}

void Pather::calcNavNodes(bool useGrid, TurnState* state)
{
   // The flag is only read here, not cleared, so a rebuild by one pather does not stop the other
   // from rebuilding too.
   if (!gNeedToRedoNavNodesAndGrid)
      return;
   Con::normalPrintf("starting nav node generation");
   // The old graph goes before the turn state is checked, so a call without a state leaves the
   // pather empty.
   clearNodes();
   if (this == processPather(0).get())
      refreshFromManager();
   else
      turnState = state;
   StrongRefPtr<TurnState> held(turnState);
   if (!turnState)
      return;
   Charon* planner = Charon::matchPlanner();
   const Grid* grid = planner ? planner->grid.get() : nullptr;

   Vector<GameTrigger*> pasteZones;
   if (encounter)
      for (GameTrigger* trigger : encounter->triggers)
         if (trigger->delHereBeforePasting)
            pasteZones.push_back(trigger);

   // Wall outlines: the walls outside paste zones merged into groups by a clipper of our own, so
   // the thread's clipper that sight and movement read is left alone.
   Vector<WallBase*> noWalls;
   const Vector<WallBase*>& walls = turnState->terrain ? turnState->terrain->walls : noWalls;
   WallClipper clipper;
   Vector<WallClipRecord> records;
   for (WallBase* wall : walls)
   {
      wall->mergeParent = nullptr;
      if (inPasteZone(pasteZones, *wall))
         continue;
      WallClipRecord record;
      // The edges are rebuilt even for a wall excluded from clipping; such a wall just adds no
      // record. The records must be complete before the grouping below, which gets the whole list
      // with each call.
      if (wall->buildWorldEdges(&record) && !wall->clipExcluded)
         records.push_back(record);
   }
   for (WallClipRecord& record : records)
      if (!record.consumed)
         clipper.addWallGroup(record, records);

   // Scenery corners, without a corner test.
   for (ObjectBase* object : turnState->objects)
   {
      if (!object || object->objectType != OT_SceneryObject || !dynamic_cast<SceneryObject*>(object))
         continue;
      Vector<Point2F> footprint;
      object->getOutlinePoints(footprint);
      if (footprint.size() < 3 || inPasteZone(pasteZones, *object))
         continue;
      orient(footprint, false);
      Point2F previous = rightNormal(footprint.last(), footprint.first());
      for (U32 i = 0; i < footprint.size(); i++)
      {
         const Point2F n = rightNormal(footprint[i], footprint[i + 1 == footprint.size() ? 0 : i + 1]);
         // The normals point out of the footprint, so adding the offset moves the node away from
         // the object. The offset is measured along the bisector: at a right angle the node is
         // about 0.71 of it from each edge.
         addCandidate(footprint[i] + unitSum(previous, n) * kNodeOffset, grid);
         previous = n;
      }
   }

   // Wall-outline corners where the outline turns by less than 180 degrees.
   for (const WallGroup* group : clipper.groups)
   {
      const PolygonSet& polygon = group->polygon;
      for (U32 index = 0; index < polygon.contours().size(); index++)
      {
         const PolygonSet::Contour& contour = polygon.contours()[index];
         if (contour.vertexCount < 2)
            continue;
         Vector<Point2F> points = polygon.contourPoints(index);
         // Normals point into a solid contour but out of a hole, and so into the wall material in
         // both cases. That is why the offset below is subtracted, where scenery and zones add it.
         orient(points, !contour.isHole());
         U32 segments = points.size();
         // A closing segment shorter than one unit places no corner.
         if (segments > 1 && (points.first() - points.last()).lenSquared() < 1.0f)
            segments--;
         auto segmentEnd = [&](U32 j) { return points[j + 1 == points.size() ? 0 : j + 1]; };
         // Starts with the last segment that counts. With 5 points and the last 0.5 from the
         // first, segments is 4: the normal comes from points 3 to 4, and point 4 places no
         // corner.
         Point2F previous = rightNormal(points[segments - 1], segmentEnd(segments - 1));
         for (U32 j = 0; j < segments; j++)
         {
            const Point2F n = rightNormal(points[j], segmentEnd(j));
            if (GameMath::reverseHeadingDelta(previous, n) < 180.0f)
               addCandidate(points[j] - unitSum(previous, n) * kNodeOffset, grid);
            previous = n;
         }
      }
   }

   // Paste-zone corners, the outline taken with its right-hand normals pointing out of the zone.
   for (GameTrigger* zone : pasteZones)
   {
      Vector<Point2F> points;
      for (S32 j = 0; j < S32(zone->outline.size()); j++)
         points.push_back(zone->getWorldSpaceVert(j));
      if (points.size() < 2)
         continue;
      orient(points, false);
      Point2F previous = rightNormal(points.last(), points.first());
      for (U32 j = 0; j < points.size(); j++)
      {
         const Point2F n = rightNormal(points[j], points[j + 1 == points.size() ? 0 : j + 1]);
         if (GameMath::headingDelta(previous, n) < 180.0f)
            addCandidate(points[j] + unitSum(previous, n) * kNodeOffset, grid);
         previous = n;
      }
   }

   for (NavNode* node : mNodes)
      node->neighbours.reserve(50);
   const bool gridLinks = useGrid && grid;
   Con::normalPrintf("  nav nodes using AI grid: %i", gridLinks ? 1 : 0);
   const S32 count = S32(mNodes.size());
   // Each pair is tested once and link() records both directions, so 4 nodes take 6 tests.
   for (S32 j = 0; j < count; j++)
      for (S32 k = j + 1; k < count; k++)
      {
         const Point2F& a = mNodes[j]->position;
         const Point2F& b = mNodes[k]->position;
         bool clear;
         if (gridLinks)
            clear = grid->lineOfMovementClear(a, b, true, turnState);
         else
         {
            // Without the grid, three parallel casts stand in for the width of a unit: the centre
            // line and one line to either side. One hit is enough to reject the link.
            const Point2F side = rightNormal(a, b) * kLinkHalfWidth;
            clear =
                !turnState->castSegmentByFlags(a, b, nullptr, CF_Walls | CF_Scenery, false) &&
                !turnState->castSegmentByFlags(a + side, b + side, nullptr, CF_Walls | CF_Scenery, false) &&
                !turnState->castSegmentByFlags(a - side, b - side, nullptr, CF_Walls | CF_Scenery, false);
         }
         if (clear)
            link(j, k);
      }
   Con::normalPrintf("n nav nodes: %i", count);

   // The walls keep fresh edges and no merge link.
   for (WallBase* wall : walls)
   {
      wall->mergeParent = nullptr;
      wall->buildWorldEdges();
   }
}

NavNode* Pather::addNode(const Point2F& position)
{
   NavNode* node = new (mNodeStore.allocBytes(sizeof(NavNode))) NavNode();
   node->position = position;
   mNodes.push_back(node);
   return node;
}

void Pather::link(S32 a, S32 b)
{
   if (a < 0 || b < 0 || a >= S32(mNodes.size()) || b >= S32(mNodes.size()))
      return;
   // Neighbours are list indices, not pointers, so copyFrom can take them over unchanged as long
   // as it keeps the node order.
   mNodes[a]->neighbours.push_back(b);
   mNodes[b]->neighbours.push_back(a);
}

void Pather::clearNodes()
{
   // The nodes were built in the block store with placement new, so their destructors must be run
   // by hand, before the blocks go, to free the neighbour lists.
   for (NavNode* node : mNodes)
      node->~NavNode();
   mNodes.clear();
   mOpen.clear();
   mClosed.clear();
   mNodeStore.releaseBlocks(true);
}

void Pather::copyFrom(const Pather& other)
{
   // Clearing the nodes first would wipe the source if a pather were copied onto itself.
   if (&other == this)
      return;
   clearNodes();
   testPath = other.testPath;
   turnState = other.turnState;
   gameZone = other.gameZone;
   encounter = other.encounter;
   for (const NavNode* source : other.mNodes)
   {
      NavNode* node = addNode(source->position);
      node->neighbours = source->neighbours;
      node->g = source->g;
      node->h = source->h;
      node->f = source->f;
      node->flags = source->flags;
   }
}

bool Pather::findPath(const Point2F& start, const Point2F& end, Vector<Point2F>& points)
{
   refreshFromManager();
   points.clear();
   if (!turnState || !isUnitSpotFree(*turnState, start, gameZone) ||
       !isUnitSpotFree(*turnState, end, gameZone))
      return false;
   if (isStraightMoveClear(*turnState, start, end))
   {
      points.push_back(start);
      points.push_back(end);
      return true;
   }
   return search(start, end, points);
}

void Pather::relax(NavNode& n, NavNode& p, const Point2F& target)
{
   if (n.flags & NavNode::Closed)
      return;
   const F32 h = (n.position - target).len();
   const F32 g = p.g + (n.position - p.position).len();
   if (n.flags & NavNode::Open)
   {
      // The estimate h is the same for a node throughout one search, so this compares g. With g 15
      // and h 20, a node at f 32 stays and one at f 40 is moved to its new place under the new
      // parent.
      if (n.f <= g + h)
         return;
      for (U32 i = 0; i < mOpen.size(); i++)
         if (mOpen[i] == &n)
         {
            mOpen.erase(i);
            break;
         }
   }
   n.h = h;
   n.g = g;
   n.f = g + h;
   n.parent = &p;
   n.flags |= NavNode::Open;
   U32 at = 0;
   // Stepping past equal scores keeps the list sorted and puts the newcomer behind its equals.
   while (at < mOpen.size() && mOpen[at]->f <= n.f)
      at++;
   mOpen.insert(at, &n);
}

bool Pather::search(const Point2F& start, const Point2F& end, Vector<Point2F>& points)
{
   NavNode origin;
   origin.position = start;
   origin.flags = NavNode::Closed;
   mClosed.push_back(&origin);
   // The start is no part of the graph, so each node it can reach in a straight move is seeded
   // with the walk to it.
   for (NavNode* node : mNodes)
      if (isStraightMoveClear(*turnState, start, node->position))
         relax(*node, origin, end);

   NavNode* goal = nullptr;
   while (!goal && !mOpen.empty())
   {
      NavNode* node = mOpen[0];
      mOpen.erase(0u);
      node->flags = U8((node->flags & ~NavNode::Open) | NavNode::Closed);
      mClosed.push_back(node);
      // With a clear line to the end, the node's straight-line estimate is the true remaining
      // length, so its f is the full path length. It had the lowest f in the open list, so no
      // other open node can lead to a shorter path.
      if (isStraightMoveClear(*turnState, node->position, end))
         goal = node;
      else
         for (S32 index : node->neighbours)
            if (index >= 0 && index < S32(mNodes.size()))
               relax(*mNodes[index], *node, end);
   }

   if (goal)
   {
      points.push_back(end);
      // Walks the parents back from the goal, inserting at the front, so the points end up running
      // from start to end.
      for (const NavNode* node = goal; node && node != &origin; node = node->parent)
         points.insert(0u, node->position);
      points.insert(0u, start);
   }
   // The graph is left as it was found.
   for (NavNode* node : mNodes)
   {
      // The parents of seeded nodes point at origin, a local that ends with this call, and
      // leftover Closed flags would make relax() skip nodes in the next search.
      node->flags = 0;
      node->parent = nullptr;
   }
   mOpen.clear();
   mClosed.clear();
   return goal != nullptr;
}

F32 Pather::pathLength(const Point2F& start, const Point2F& end)
{
   Vector<Point2F> points;
   // -1 marks a missing path, as a real length is 0 or more. The points (0,0), (3,4), (3,10) give
   // 5 + 6 = 11.
   if (!findPath(start, end, points))
      return -1.0f;
   F32 length = 0.0f;
   for (U32 i = 1; i < points.size(); i++)
      length += (points[i] - points[i - 1]).len();
   return length;
}
