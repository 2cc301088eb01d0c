#pragma once

// The path search over a level's navigation graph. Until the navigation nodes are built, a route
// is the straight move from start to end when that move is clear of blocking objects.

#include "core/util/dataChunker.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"

class TurnState;
class GameTrigger;

class Pather
{
public:
   Pather();
   ~Pather();
   Pather(const Pather&) = delete;
   Pather& operator=(const Pather&) = delete;

   /// The route's points from start to end; false when there is none.
   bool findPath(const Point2F& start, const Point2F& end, Vector<Point2F>& points);
   /// Length along the route, or -1 when there is none.
   F32 pathLength(const Point2F& start, const Point2F& end);

   /// The occupancy state route queries test against (the script encounter's turn state).
   TurnState* turnState = nullptr;
   GameTrigger* gameZone = nullptr;

private:
   DataChunker mNodeStore;
   DataChunker mEdgeStore;
};
