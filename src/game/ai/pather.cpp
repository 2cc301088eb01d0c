#include "game/ai/pather.h"

#include "game/match/spotTests.h"

#include <new>

Pather::Pather() : mNodeStore(16368) {}

Pather::~Pather()
{
   clearNodes();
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
   mNodes[a]->neighbours.push_back(b);
   mNodes[b]->neighbours.push_back(a);
}

void Pather::clearNodes()
{
   for (NavNode* node : mNodes)
      node->~NavNode();
   mNodes.clear();
   mOpen.clear();
   mClosed.clear();
   mNodeStore.releaseBlocks(true);
}

void Pather::copyFrom(const Pather& other)
{
   if (&other == this)
      return;
   clearNodes();
   testPath = other.testPath;
   turnState = other.turnState;
   gameZone = other.gameZone;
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
      for (const NavNode* node = goal; node && node != &origin; node = node->parent)
         points.insert(0u, node->position);
      points.insert(0u, start);
   }
   // The graph is left as it was found.
   for (NavNode* node : mNodes)
   {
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
   if (!findPath(start, end, points))
      return -1.0f;
   F32 length = 0.0f;
   for (U32 i = 1; i < points.size(); i++)
      length += (points[i] - points[i - 1]).len();
   return length;
}
