/*
 * Finds walking distances with an A* search over the grid, or floods outward from the start and
 * writes distances into the cells. findGridPath turns both points into cells and runs a search
 * object, which closes the cheapest open node in each step and re-scores its free neighbours.
 * Nodes are looked up by cell in a table shared by the thread's searches, so only one search
 * object may exist on a thread at a time. It owns its nodes, so the result must be read before it
 * goes.
 */
#include "game/ai/gridPathSearch.h"

#include "game/ai/grid.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
struct GridPathNode
{
   S32 column = 0;
   S32 row = 0;
   GridPathNode* parent = nullptr;
   S32 state = 0;
   S32 reserved = -1;
   F32 g = 0.0f;
   F32 h = 0.0f;

   F32 f() const { return g + h; }
};

enum NodeState
{
   NodeNew = 0,
   NodeOpen = 1,
   NodeClosed = 2,
};

// Costs of a step to a side and to a corner neighbour. The estimate in step() uses the same
// figures; it must not exceed the true cost, as closed nodes are not reopened.
constexpr F32 kStraightCost = 20.0f;
constexpr F32 kDiagonalCost = 28.28f;

/// Cell-to-node table of the calling thread, made on its first search. Each search clears the
/// entries it filled, so the table is all null between searches.
GridPathNode** nodeTable()
{
   thread_local std::unique_ptr<GridPathNode*[]> table;
   if (!table)
   {
      table.reset(new GridPathNode*[Grid::kMaxCells * Grid::kMaxCells]);
      std::memset(table.get(), 0, sizeof(GridPathNode*) * Grid::kMaxCells * Grid::kMaxCells);
   }
   return table.get();
}

class GridPathSearch
{
public:
   GridPathSearch(Grid& grid, const Point2I& start, const Point2I& end, bool flood, S32 team)
       : mGrid(grid), mStart(start), mEnd(end), mFlood(flood), mTeam(team), mTable(nodeTable())
   {
      mOpen.reserve(3000);
      mClosed.reserve(3000);
   }
   ~GridPathSearch()
   {
      // Clears only the slots this search filled, not the whole table. Between steps a node is in
      // exactly one of the two lists, so each is freed once.
      for (GridPathNode* node : mOpen)
         release(node);
      for (GridPathNode* node : mClosed)
         release(node);
   }

   /// The end node, or null when the open list ran dry.
   GridPathNode* run()
   {
      GridPathNode* start = new GridPathNode();
      start->column = mStart.x;
      start->row = mStart.y;
      start->state = NodeOpen;
      slot(mStart.x, mStart.y) = start;
      mOpen.push_back(start);
      while (!mOpen.empty())
         if (GridPathNode* end = step())
            return end;
      return nullptr;
   }

private:
   GridPathNode*& slot(S32 column, S32 row) { return mTable[column * Grid::kMaxCells + row]; }

   void release(GridPathNode* node)
   {
      slot(node->column, node->row) = nullptr;
      delete node;
   }

   GridPathNode* step()
   {
      GridPathNode* current = mOpen.front();
      mOpen.erase(0u);
      mClosed.push_back(current);
      current->state = NodeClosed;
      // The end counts only when taken off the open list, where no other node has a lower g + h. A
      // flood never returns a node, so findGridPath then gives false and the failed distance; its
      // result is in the cells.
      if (!mFlood && current->column == mEnd.x && current->row == mEnd.y)
         return current;
      if (mFlood)
         record(*current);

      static const S32 kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                         {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
      GridPathNode* candidates[8];
      S32 count = 0;
      for (const auto& offset : kOffsets)
      {
         const S32 column = current->column + offset[0];
         const S32 row = current->row + offset[1];
         GridCell* c = mGrid.cell(column, row);
         if (!c || !c->free)
            continue;
         GridPathNode*& node = slot(column, row);
         if (node && node->state == NodeClosed)
            continue;
         // The node leaves the list before its g can change, because insertOpen() needs a sorted
         // list for its binary search. It goes back in below even if its score did not improve.
         if (node && node->state == NodeOpen)
            mOpen.erase(U32(std::find(mOpen.begin(), mOpen.end(), node) - mOpen.begin()));
         else if (!node)
         {
            node = new GridPathNode();
            node->column = column;
            node->row = row;
            node->parent = current;
         }
         candidates[count++] = node;
      }
      for (S32 i = 0; i < count; i++)
      {
         GridPathNode* node = candidates[i];
         const bool straight = node->column == current->column || node->row == current->row;
         const F32 cost = straight ? kStraightCost : kDiagonalCost;
         if (node->state == NodeNew)
         {
            const F32 dx = F32(std::abs(node->column - mEnd.x));
            const F32 dy = F32(std::abs(node->row - mEnd.y));
            // The shorter axis is covered diagonally and the rest straight: dx 3 and dy 1 give 2 *
            // 20 + 1 * 28.28 = 68.28.
            node->h = std::abs(dx - dy) * kStraightCost + std::min(dx, dy) * 1.414f * kStraightCost;
            node->g = current->g + cost;
         }
         else if (current->g + cost < node->g)
         {
            node->parent = current;
            node->g = current->g + cost;
         }
         insertOpen(node);
      }
      return nullptr;
   }

   /// After every entry of the same or a lower g + h.
   void insertOpen(GridPathNode* node)
   {
      auto at =
          std::upper_bound(mOpen.begin(), mOpen.end(), node,
                           [](const GridPathNode* a, const GridPathNode* b) { return a->f() < b->f(); });
      mOpen.insert(U32(at - mOpen.begin()), node);
      node->state = NodeOpen;
   }

   void record(const GridPathNode& node)
   {
      GridCell* c = mGrid.cell(node.column, node.row);
      // Teams 1 to 3 keep the lower of the old and new distance, so floods from several starts
      // leave the nearest one. Other non-zero teams write nothing.
      if (mTeam == 0)
         c->floodDistance = node.g;
      else if (mTeam > 0 && mTeam < 4)
         c->teamDistance[mTeam] = std::min(c->teamDistance[mTeam], node.g);
   }

   Grid& mGrid;
   Point2I mStart;
   Point2I mEnd;
   bool mFlood;
   S32 mTeam;
   GridPathNode** mTable;
   Vector<GridPathNode*> mOpen;
   Vector<GridPathNode*> mClosed;
};
} // namespace

bool findGridPath(const Point2F& from, const Point2F& to, Grid& grid, F32* distance, bool flood, S32 team,
                  Vector<Point2F>* path)
{
   Point2I start = grid.cellIndexOf(from.x, from.y);
   if (!grid.inBounds(start.x, start.y))
      return false;
   Point2I end = grid.cellIndexOf(to.x, to.y);
   if (!flood && !grid.inBounds(end.x, end.y))
      return false;
   // A start in an occupied cell moves to a free cell nearby.
   GridCell* startCell = grid.cellAt(from);
   start = Point2I(startCell->column, startCell->row);

   GridPathSearch search(grid, start, end, flood, team);
   GridPathNode* found = search.run();
   if (!found)
   {
      if (distance)
         *distance = kGridPathFailedDistance;
      return false;
   }
   if (distance)
      *distance = found->g;
   if (path)
   {
      // Parents lead from the end back to the start, whose parent is null, so the list is built
      // backwards and then reversed.
      for (const GridPathNode* node = found; node; node = node->parent)
         path->push_back(grid.cellCentre(node->column, node->row));
      std::reverse(path->begin(), path->end());
   }
   return true;
}
