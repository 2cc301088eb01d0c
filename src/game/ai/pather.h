#pragma once

// The path search over a level's navigation graph: nodes just outside the corners of obstacles,
// linked where a unit can walk straight between them. A query first tries the straight corridor
// from start to end and searches the graph (A*) only when that is blocked. The process has two
// pathers: the main one, which answers the game's path queries against the match's current turn,
// and the AI pather, which only receives copies of the main one.

#include "core/util/dataChunker.h"
#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"

class Encounter;
class Grid;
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

   /// The process's two pathers, made on first use.
   static Pather* mainPather();
   static Pather* aiPather();

   /// Node distance outside a corner; half-width of the corridor linking nodes without the grid.
   static constexpr F32 kNodeOffset = 18.0f;
   static constexpr F32 kLinkHalfWidth = 9.0f;

   /// Rebuilds the graph from the turn state's walls and scenery and the encounter's paste zones,
   /// while "gNeedToRedoNavNodesAndGrid" is set. The main pather uses the match's current turn,
   /// zone and encounter instead of the state given. With 'useGrid' and a planner grid, nodes are
   /// linked by the grid's line-of-movement test, else by three obstacle lines 9 units apart.
   void calcNavNodes(bool useGrid, TurnState* state);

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

   // Debug drawing of the graph for the level editor's view (patherDisplay.cpp, main thread): a
   // line list on the current device, or boxes queued on the debug drawer.
   void drawGraph();
   void drawNodes();

   /// The occupancy state route queries test against (the script encounter's turn state).
   TurnState* turnState = nullptr;
   GameTrigger* gameZone = nullptr;
   /// The source of the paste zones.
   StrongRefPtr<Encounter> encounter;
   /// The route of the last test query.
   Vector<Point2F> testPath;

private:
   /// The main pather follows the match manager's current turn, zone and encounter.
   void refreshFromManager();
   /// Appends a node at the candidate when a unit can stand there (and inside the grid, if any).
   void addCandidate(const Point2F& candidate, const Grid* grid);
   /// Opens n from parent p toward the target, unless it is closed or already open at no greater cost.
   void relax(NavNode& n, NavNode& p, const Point2F& target);
   bool search(const Point2F& start, const Point2F& end, Vector<Point2F>& points);

   DataChunker mNodeStore;
   Vector<NavNode*> mNodes;
   Vector<NavNode*> mClosed;
   Vector<NavNode*> mOpen;
};
