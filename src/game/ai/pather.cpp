#include "game/ai/pather.h"

#include "game/match/spotTests.h"

Pather::Pather() : mNodeStore(DataChunker::DefaultChunkSize), mEdgeStore(DataChunker::DefaultChunkSize) {}

Pather::~Pather() = default;

bool Pather::findPath(const Point2F& start, const Point2F& end, Vector<Point2F>& points)
{
   if (!turnState || !isStraightMoveClear(*turnState, start, end))
      return false;
   points.clear();
   points.push_back(start);
   points.push_back(end);
   return true;
}

F32 Pather::pathLength(const Point2F& start, const Point2F& end)
{
   Vector<Point2F> points;
   if (!findPath(start, end, points))
      return -1.0f;
   return (end - start).len();
}
