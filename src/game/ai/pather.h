#pragma once

// The path search over a level's navigation graph: nodes just outside the corners of obstacles,
// linked where a unit can walk straight between them. A query first tries the straight corridor
// from start to end and searches the graph (A*) only when that is blocked.

#include "core/util/dataChunker.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"

class TurnState;
class GameTrigger;

struct NavNode
{
   enum Flags : U8
   {
      Closed = 1,
      Open = 2,
   };

   Point2F position;
   /// Indices of the nodes reachable in a straight line.
   Vector<S32> neighbours;
   NavNode* parent = nullptr;
   F32 g = 0.0f;
   F32 h = 0.0f;
   F32 f = 0.0f;
   U8 flags = 0;
};

class Pather
{
public:
   Pather();
   ~Pather();
   Pather(const Pather&) = delete;
   Pather& operator=(const Pather&) = delete;

   /// The route's points from start to end (start, node positions, end); false, with the route
   /// empty, when a unit cannot stand at either end or no chain of nodes joins them.
   bool findPath(const Point2F& start, const Point2F& end, Vector<Point2F>& points);
   /// Length along the route, or -1 when there is none.
   F32 pathLength(const Point2F& start, const Point2F& end);

   /// Appends a node at the point; its index is its identity.
   NavNode* addNode(const Point2F& position);
   /// Joins two nodes both ways.
   void link(S32 a, S32 b);
   /// Drops the graph.
   void clearNodes();
   /// Makes this pather an independent copy of the other's graph, sharing its state and zone.
   void copyFrom(const Pather& other);

   const Vector<NavNode*>& getNodes() const { return mNodes; }

   /// The occupancy state route queries test against (the script encounter's turn state).
   TurnState* turnState = nullptr;
   GameTrigger* gameZone = nullptr;
   /// The route of the last test query.
   Vector<Point2F> testPath;

private:
   /// Opens n from parent p toward the target, unless it is closed or already open at no greater cost.
   void relax(NavNode& n, NavNode& p, const Point2F& target);
   bool search(const Point2F& start, const Point2F& end, Vector<Point2F>& points);

   DataChunker mNodeStore;
   Vector<NavNode*> mNodes;
   Vector<NavNode*> mClosed;
   Vector<NavNode*> mOpen;
};
