/*
 * Searches the window cells for a route that suits the goal mode, then turns that route into
 * waypoints and orders. buildPlan calls search, which opens the start cell and repeats searchStep
 * until an end node, a limit or an empty open list stops it. A step closes the open node with the
 * lowest f and opens or improves its neighbours, and the parent pointers later give the path. The
 * table finds a cell's node, while the open and closed lists own the nodes. Start cell, target
 * cell, limits and plan must be set before buildPlan runs.
 */
#include "game/ai/planBuilder.h"

#include "core/util/consoleSeam.h"
#include "game/ai/backupPlanRun.h"
#include "game/ai/charon.h"
#include "game/ai/goodMoveAimTarget.h"
#include "game/ai/unitModel.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/unitAIType.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/itemOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planSelection.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

/// Candidate offsets around a node, in the order they are expanded.
const S32 kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

/// Milliseconds to walk the distance; a unit that cannot move never gets anywhere.
F32 walkTime(F32 distance, F32 speed)
{
   // At 0.05 units per millisecond a straight step of 20 units takes 400 ms. Without speed the
   // huge result exceeds ordinary time limits, while a distance of zero still costs nothing, so
   // the start cell itself passes.
   if (speed > 0.0f)
      return distance / speed;
   return distance > 0.0f ? 1.0e30f : 0.0f;
}
} // namespace

PlanBuilder::PlanBuilder(Charon* planner_, BackupPlanRun* run_, GamePlayer* unit_, S32 mode_, S32 extraSteps_)
    : run(run_), unit(unit_), planner(planner_), mode(mode_), extraSteps(extraSteps_),
      mTable(new PlanBuilderNode*[RatingWindow::kSize * RatingWindow::kSize])
{
   // A null slot means that the search has not met the cell yet.
   std::memset(mTable.get(), 0, sizeof(PlanBuilderNode*) * RatingWindow::kSize * RatingWindow::kSize);
}

PlanBuilder::~PlanBuilder()
{
   // Between steps a node is in exactly one of the two lists, so deleting both lists frees it
   // once. The table only refers to the nodes.
   for (PlanBuilderNode* node : openList)
      delete node;
   for (PlanBuilderNode* node : closedList)
      delete node;
}

PlanBuilderNode*& PlanBuilder::slot(S32 column, S32 row)
{
   // The planner's per-cell arrays (windowBestDucked, windowBestPoint and the others read here)
   // use this same column-first index, so the layouts must stay in step.
   return mTable[column * RatingWindow::kSize + row];
}

const GridCell* PlanBuilder::gridCellAt(S32 column, S32 row) const
{
   // Window cells count from the window's origin: with origin (40, 60), window cell (3, 5) is grid
   // cell (43, 65). Callers check the result for null.
   const Point2I origin = run->windows.first()->origin;
   return run->grid->cell(column + origin.x, row + origin.y);
}

bool PlanBuilder::insideRooms(S32 column, S32 row) const
{
   return isRoomLocationType(locationTypeAt(run->windows.first()->cell(column, row).centre));
}

bool PlanBuilder::straightStepWalled(S32 c, S32 r, S32 dc, S32 dr) const
{
   // The two corners of the shared edge are the diagonal moves past it: both must be refused.
   const RatingWindow& last = *run->windows.last();
   const S32 tc = c + dc;
   const S32 tr = r + dr;
   if (dr != 0)
   {
      // At the window's rim a corner cannot be read, so the edge counts as not walled. searchStep
      // tests the target cell against the window again before using it.
      if (!RatingWindow::inWindow(tc, tr) || !RatingWindow::inWindow(c - 1, tr) ||
          !RatingWindow::inWindow(c + 1, tr))
         return false;
      // Moving up, the corners are read from the row above; moving down, from n's own cell.
      const bool leftOpen =
          dr < 0 ? last.cell(c - 1, tr).diagonalDownRight : last.cell(c, r).diagonalDownLeft;
      const bool rightOpen =
          dr < 0 ? last.cell(c + 1, tr).diagonalDownLeft : last.cell(c, r).diagonalDownRight;
      // One open corner is enough to let the straight step through; the walls are looked at only
      // when both are refused.
      if (leftOpen || rightOpen)
         return false;
   }
   else
   {
      if (!RatingWindow::inWindow(tc, tr) || !RatingWindow::inWindow(tc, r - 1) ||
          !RatingWindow::inWindow(tc, r + 1))
         return false;
      const bool upperOpen =
          dc < 0 ? last.cell(c - 1, r - 1).diagonalDownRight : last.cell(c + 1, r - 1).diagonalDownLeft;
      const bool lowerOpen = dc < 0 ? last.cell(c, r).diagonalDownLeft : last.cell(c, r).diagonalDownRight;
      if (upperOpen || lowerOpen)
         return false;
   }
   const Point2F direction = Point2F(F32(dc), F32(dr));
   // A wall may be noted on either side of the edge, so the neighbour is asked too, with the
   // direction reversed.
   if (const GridCell* own = gridCellAt(c, r))
      if (own->wallNearEdge(direction))
         return true;
   const GridCell* other = gridCellAt(tc, tr);
   return other && other->wallNearEdge(-direction);
}

F32 PlanBuilder::estimate(S32 column, S32 row) const
{
   switch (mode)
   {
   case ModeTarget:
   case ModeTargetExposed:
   {
      const F32 dx = F32(std::abs(column - targetCell.x));
      const F32 dy = F32(std::abs(row - targetCell.y));
      // The length of the shortest eight-way walk on an empty window: for dx = 5 and dy = 2, three
      // straight steps and two diagonal ones give 60 + 56.56 = 116.56. It must not exceed the real
      // cost, or the search could settle for a longer path.
      return std::abs(dx - dy) * kStraightCost + std::min(dx, dy) * 1.414f * kStraightCost;
   }
   case ModeFlood:
      return 0.0f;
   default:
      // A constant does not change the order among opened nodes, so these modes spread by walked
      // distance. It does count against the limits in searchStep.
      return kSafeCellEstimate;
   }
}

bool PlanBuilder::isBestDucked(S32 column, S32 row) const
{
   return planner->windowBestDucked[column * RatingWindow::kSize + row] != 0.0f;
}

void PlanBuilder::insertOpen(PlanBuilderNode* node)
{
   // Needs the list sorted by f, so a node's g and h may change only while it is out of the list.
   // Among equal f the new node goes last, which keeps the expansion order repeatable.
   auto at =
       std::upper_bound(openList.begin(), openList.end(), node,
                        [](const PlanBuilderNode* a, const PlanBuilderNode* b) { return a->f() < b->f(); });
   openList.insert(U32(at - openList.begin()), node);
   node->state = PlanBuilderNode::Open;
}

PlanBuilderNode* PlanBuilder::takeOpenNode(S32 column, S32 row, bool remove)
{
   if (!RatingWindow::inWindow(column, row))
      return nullptr;
   PlanBuilderNode* node = slot(column, row);
   if (!node || node->state != PlanBuilderNode::Open)
      return nullptr;
   auto at = std::find(openList.begin(), openList.end(), node);
   if (at == openList.end())
      return nullptr;
   // The state stays Open after removal; the caller has to put the node back with insertOpen, or
   // neither list would own it.
   if (remove)
      openList.erase(U32(at - openList.begin()));
   return node;
}

void PlanBuilder::pathTo(const PlanBuilderNode* end, Vector<const PlanBuilderNode*>& path)
{
   // The start node has no parent, which ends the walk; the reversal then puts it first.
   for (const PlanBuilderNode* node = end; node; node = node->parent)
      path.push_back(node);
   std::reverse(path.begin(), path.end());
}

PlanBuilderNode* PlanBuilder::search()
{
   // A run without windows has nothing to search over.
   if (!run || !run->grid || run->windows.empty() || !planner || !unit ||
       !RatingWindow::inWindow(startCell.x, startCell.y))
      return nullptr;
   // The table and lists are not emptied here, so a builder serves one search. The start keeps h =
   // 0 and g = 0, so its own reach is zero.
   PlanBuilderNode* start = new PlanBuilderNode();
   start->column = startCell.x;
   start->row = startCell.y;
   start->ducked = mode != ModeFlood && isBestDucked(startCell.x, startCell.y);
   slot(startCell.x, startCell.y) = start;
   openList.push_back(start);
   start->state = PlanBuilderNode::Open;

   PlanBuilderNode* end = nullptr;
   bool goOn = true;
   while (!openList.empty() && !end && goOn)
      goOn = searchStep(unit, &end);
   // Without an end node lastNodeG keeps its earlier value, -1 at first.
   if (end)
      lastNodeG = end->g;
   return mode == ModeFlood ? nullptr : end;
}

bool PlanBuilder::searchStep(GamePlayer* searcher, PlanBuilderNode** endNode)
{
   // A null searcher leaves the facts of the previous step in force.
   if (searcher)
   {
      mSpeed = searcher->getSpeedPerMs(false, false);
      mTeam = searcher->team;
      mMayLeaveLot = searcher->mayLeaveLot;
      mAIClass = Charon::unitAIClassOf(*searcher);
   }
   const Vector<RatingWindow*>& windows = run->windows;
   RatingWindow& last = *windows.last();
   const S32 lastIndex = S32(windows.size()) - 1;

   PlanBuilderNode* n = openList.front();
   openList.erase(0u);
   closedList.push_back(n);
   n->state = PlanBuilderNode::Closed;
   const S32 c = n->column;
   const S32 r = n->row;

   const bool targeted = mode == ModeTarget || mode == ModeTargetExposed;
   // The goal is tested when the node leaves the open list, not when it is first seen, so a
   // cheaper way found in between still wins. It also comes before the limits, so a target taken
   // from the list is accepted even beyond them.
   if (targeted && c == targetCell.x && r == targetCell.y)
   {
      *endNode = n;
      return false;
   }
   if (mode == ModeFlood)
   {
      // Written before the limit test, so the cell that ends the flood also gets its distance.
      last.cell(c, r).floodDistance = n->g;
      Con::errorPrintf("ALERT ALERT - best not to use this path finding for Dist Grids because it only works "
                       "within the grid subset");
   }

   // Limits.
   const F32 reach = n->g + n->h;
   // The list is sorted by f, so once this node is too far the rest are as well, and the whole
   // search ends. In the safe-cell modes h counts too: with a distance limit of 600, a node at g =
   // 120 already stops it, as 120 + 500 = 620.
   if (reach > distanceLimit || walkTime(reach, mSpeed) + timeOffset > timeLimit)
      return false;

   // The objective's class may forbid expanding a cell.
   if (mAIClass == AIC_StayInside || mAIClass == AIC_StayOutside)
   {
      // Only crossing the boundary the wrong way is refused, so a unit that starts on the wrong
      // side can still walk to the right one. The refused cell stays closed without being
      // expanded.
      if (n->parent)
      {
         const bool parentInside = insideRooms(n->parent->column, n->parent->row);
         const bool inside = insideRooms(c, r);
         if (mAIClass == AIC_StayInside && parentInside && !inside)
            return true;
         if (mAIClass == AIC_StayOutside && !parentInside && inside)
            return true;
      }
   }
   else if (mAIClass == AIC_PrepareToBreach)
   {
      // This applies to the start cell too: a unit standing in the lot expands nothing, and the
      // open list runs dry.
      if (planner->missionLot && planner->missionLot->containsPoint(windows.first()->cell(c, r).centre))
         return true;
   }

   // Candidate cells, in expansion order; straight steps across a walled edge are left out.
   bool listed[8];
   for (S32 i = 0; i < 8; i++)
   {
      const S32 dc = kOffsets[i][0];
      const S32 dr = kOffsets[i][1];
      const S32 k = c + dc;
      const S32 l = r + dr;
      if (dc != 0 && dr != 0)
      {
         // Cells store only their downward diagonals, so an upward move reads the flag of the cell
         // it leads to. From (4, 4), the step (1, -1) reads diagonalDownLeft of (5, 3).
         if (!RatingWindow::inWindow(k, l))
            listed[i] = false;
         else if (dr < 0)
            listed[i] = dc < 0 ? last.cell(k, l).diagonalDownRight : last.cell(k, l).diagonalDownLeft;
         else
            listed[i] = dc < 0 ? last.cell(c, r).diagonalDownLeft : last.cell(c, r).diagonalDownRight;
      }
      else
         listed[i] = !straightStepWalled(c, r, dc, dr);
   }

   // The look-ahead step the unit is in when it stands in n.
   const F32 stepValue = (walkTime(n->g, mSpeed) + timeOffset) / planner->lookAheadStepTime;
   S32 s = lastIndex;
   // The comparison is made in floating point before the cast, since the huge time of an immobile
   // unit does not fit an S32. With steps of 1000 ms, 2500 ms selects window 2, and times past the
   // last window use the last one.
   if (stepValue < F32(lastIndex))
      s = stepValue > 0.0f ? S32(std::floor(stepValue)) : 0;
   const RatingWindow& current = *windows[s];

   if (mode == ModeSafeCell || mode == ModeSafeCellAfter || mode == ModeSafeCellAfterAlt)
   {
      bool safe = true;
      // The cell must stay non-negative from the moment of arrival to the end of the look-ahead;
      // windows before the arrival do not matter.
      for (S32 w = s; w <= lastIndex && safe; w++)
         safe = !windows[w]->cell(c, r).ratingNegative;
      if (safe)
      {
         // A safe cell that is passed over is still expanded below. With extraSteps = 2, the third
         // safe cell taken from the list becomes the end.
         if ((mode == ModeSafeCellAfter || mode == ModeSafeCellAfterAlt) && extraSteps > 0)
            extraSteps--;
         else
         {
            *endNode = n;
            return false;
         }
      }
   }

   // With an engage time of 1000 ms the path is cut once exposure passes 980 ms. Other open nodes
   // go on, so a less exposed way round can still be found.
   if (mode != ModeTargetExposed && mode != ModeFlood && n->exposure > kExposureStopFactor * n->exposureLimit)
      return true;

   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool mayLeave = mMayLeaveLot || (manager && mTeam == manager->activeTeam);
   PlanBuilderNode* candidates[8];
   S32 count = 0;
   for (S32 i = 0; i < 8; i++)
   {
      if (!listed[i])
         continue;
      const S32 dc = kOffsets[i][0];
      const S32 dr = kOffsets[i][1];
      const S32 k = c + dc;
      const S32 l = r + dr;
      if (!RatingWindow::inWindow(k, l))
         continue;
      const GridCell& target = last.cell(k, l);
      if (!target.free || (target.outsideMissionArea && !mayLeave))
         continue;
      if (targeted && k == targetCell.x && l == targetCell.y)
      {
         // The last step must not start exposed, nor pass a cell rated negative.
         if (n->exposure > 0.0f || current.cell(c, r).ratingNegative)
            continue;
         if (dc != 0 && dr != 0 && (current.cell(k, r).ratingNegative || current.cell(c, l).ratingNegative))
            continue;
      }
      PlanBuilderNode*& node = slot(k, l);
      if (node && node->state == PlanBuilderNode::Closed)
         continue;
      // An open node is taken out before its g may change, as that would break the sorting. All
      // candidates are removed first and inserted again in the second loop, improved or not;
      // 'node' refers to the table slot, so a new node is registered at once.
      if (!takeOpenNode(k, l, true) && !node)
      {
         node = new PlanBuilderNode();
         node->column = k;
         node->row = l;
         node->parent = n;
      }
      candidates[count++] = node;
   }

   for (S32 i = 0; i < count; i++)
   {
      PlanBuilderNode* m = candidates[i];
      const bool diagonal = m->column != c && m->row != r;
      const F32 cost = diagonal ? kDiagonalCost : kStraightCost;
      const F32 g = n->g + cost;
      const GridCell& q = current.cell(m->column, m->row);
      F32 exposure = 0.0f;
      F32 limit = n->exposureLimit;
      // Time in negative cells adds up along the path. A non-negative cell with an exchange
      // continues a count already running, and other cells reset it: at 400 ms a step, two
      // negative cells give 800 and a following plain cell 0.
      if (q.ratingNegative)
      {
         limit = q.engageTime;
         exposure = n->exposure + walkTime(cost, mSpeed);
      }
      else if (n->exposure > 0.0f && q.exchangeFound)
         exposure = n->exposure + walkTime(cost, mSpeed);
      const bool ducked = isBestDucked(m->column, m->row);
      // An equally long way does not replace the earlier one. The estimate depends only on the
      // cell, so it is computed once.
      if (m->state == PlanBuilderNode::New || m->g > g)
      {
         if (m->state == PlanBuilderNode::New)
            m->h = estimate(m->column, m->row);
         m->parent = n;
         m->g = g;
         m->exposure = exposure;
         m->exposureLimit = limit;
         m->ducked = ducked;
      }
      insertOpen(m);
   }
   return true;
}

bool PlanBuilder::usesAimedWeapon(const GamePlayer& unit)
{
   return AIUnitModel::usesAimedWeapon(unit);
}

void PlanBuilder::insertAndFollow(Order* order, PlanSelection& selection)
{
   plan->insertOrder(order, selection, -1, false);
   // The stack the order went into, found from the edge: no shared editor state is read.
   if (!selection.edge)
      return;
   // When no stack of the edge holds the order, the selection stays as it was.
   for (OrderStack* stack : selection.edge->stacks)
      if (stack->indexOf(order) >= 0)
      {
         selection.stack = stack;
         selection.order = order;
         return;
      }
}

bool PlanBuilder::buildPlan()
{
   // The run's own copy of the unit takes precedence over the one passed in, so position and
   // weapon match the turn state being planned.
   GamePlayer* planned = run && run->turnState ? run->turnState->findUnit(run->unitId) : nullptr;
   if (planned)
      unit = planned;
   // A flood needs a plan set as well, although it adds nothing to it.
   if (!unit || !plan)
      return false;
   const bool aimed = usesAimedWeapon(*unit);
   PlanBuilderNode* end = search();
   if (mode == ModeFlood)
      return true;
   if (!end)
      return false;

   Vector<const PlanBuilderNode*> path;
   pathTo(end, path);
   const Point2I origin = run->windows.first()->origin;
   Vector<Point2F> positions;
   for (const PlanBuilderNode* node : path)
      positions.push_back(run->grid->cellCentre(node->column + origin.x, node->row + origin.y));
   auto cellIndex = [](const PlanBuilderNode* node)
   { return node->column * RatingWindow::kSize + node->row; };

   const Point2F start = unit->getPosition();
   // The plan starts at the unit's real position rather than the centre of its cell, which is why
   // the waypoint loop below begins at 1.
   plan->addWaypoint(start, 0.0f);
   const GamePlayerData* data = unit->dataBlock;
   const S32 weapon = data ? data->weaponTypeValue : GPWT_None;
   if (weapon == GPWT_Mine)
   {
      // A mine without friend-or-foe identification is dropped only when the unit walks out of its
      // reach.
      const bool withinReach = (positions.last() - start).len() <= data->proxRadius;
      if (data->identifyFriendFoe || !withinReach)
         plan->addOrderAtEnd(new IndirectFireOrder(start, false));
   }
   for (U32 i = 1; i < positions.size(); i++)
      plan->addWaypoint(positions[i], 0.0f);

   PlanSelection selection;
   selection.setPlan(plan);
   const S32 pathCount = S32(path.size());
   // Path point j belongs to edge 2 * j, and the odd edges lie between the points. The count is
   // read from the plan at each use.
   auto edgeCount = [&]() { return S32(plan->edges.size()); };
   auto atEdgeStart = [&](S32 index, F32 place = 0.0f)
   {
      // Stack and order are cleared so that an insertion does not follow an order placed earlier.
      // The place is a time on a time edge and a percentage on others: 0.2 on a non-time edge sets
      // percent to 0.2 and time to 0.
      selection.setEdge(plan->edges[index]);
      selection.stack = nullptr;
      selection.order = nullptr;
      selection.time = plan->edges[index]->isTimeEdge() ? place : 0.0f;
      selection.percent = plan->edges[index]->isTimeEdge() ? 0.0f : place;
   };

   // Stance at every waypoint where it changes, and at the first.
   for (S32 j = 0; 2 * j < edgeCount() && j < pathCount; j++)
      if (j == 0 || path[j]->ducked != path[j - 1]->ducked)
      {
         atEdgeStart(2 * j);
         if (path[j]->ducked)
            plan->insertOrder(new DuckOrder(), selection, -1, false);
         else
            plan->insertOrder(new StandOrder(), selection, -1, false);
      }

   // Aim at each waypoint the look-ahead rated mostly favourable; cancel aiming at the others.
   if (aimed)
      for (S32 j = 0; 2 * j < edgeCount() && j < pathCount; j++)
      {
         const S32 k = 2 * j;
         const S32 index = cellIndex(path[j]);
         atEdgeStart(k);
         if (planner->windowCellBalance[index] < 1)
         {
            // Leaves the closing aim undisturbed: with 9 edges that aim goes on edge 6, so cancels
            // are placed here only up to edge 4.
            if (k > edgeCount() - 5)
               continue;
            if (k == 0)
               plan->insertOrder(new EOAOrder(true), selection, -1, false);
            plan->insertOrder(new CancelMoveAimOrder(), selection, -1, false);
            continue;
         }
         const Point2F focus = planner->windowBestPoint[index];
         const Point2F target =
             getGoodMoveAimTarget(*planner, *unit, *run->turnState,
                                  plan->edges[k]->getStartWaypoint().position, focus, path[j]->ducked);
         if (k == 0)
            plan->insertOrder(new EOAOrder(false), selection, -1, false);
         // The order aims at the adjusted target, while focusPoint keeps the point the look-ahead
         // rated best.
         MoveAimFocusOrder* aim = new MoveAimFocusOrder(target);
         aim->focusPoint = focus;
         plan->insertOrder(aim, selection, -1, false);
         // The aim is dropped a little way into the next edge. With 9 edges this happens for k =
         // 0, 2 and 4, so an aim set at edge 6 or 8 is kept to the end.
         if (k < edgeCount() - 4)
         {
            atEdgeStart(k + 1, 0.2f);
            plan->insertOrder(new CancelMoveAimOrder(), selection, -1, false);
         }
      }

   // Orders of the objective at the end of the plan.
   atEdgeStart(edgeCount() - 1);
   const S32 aiClass = Charon::unitAIClassOf(*unit);
   if (aiClass == AIC_TakeObjects)
      plan->addOrderAtEnd(new PickUpItemOrder());
   else if (aiClass == AIC_TryToExit)
      plan->addOrderAtEnd(new ExitOrder());

   // Final stance and fire at the best point seen from the end cell.
   const S32 endIndex = cellIndex(end);
   const Point2F best = planner->windowBestPoint[endIndex];
   const Point2F lastStart = plan->edges.last()->getStartWaypoint().position;
   if (aimed)
   {
      const bool ducked = path.empty() ? false : path.last()->ducked;
      const Point2F target = getGoodMoveAimTarget(*planner, *unit, *run->turnState, lastStart, best, ducked);
      // Plans with fewer than three edges take the closing aim on their first edge, as the index
      // would otherwise be negative.
      atEdgeStart(edgeCount() < 3 ? 0 : edgeCount() - 3);
      MoveAimFocusOrder* aim = new MoveAimFocusOrder(target);
      aim->focusPoint = best;
      plan->insertOrder(aim, selection, -1, false);
   }
   else
   {
      atEdgeStart(edgeCount() - 1);
      const bool spray = weapon == GPWT_FlameThrower || weapon == GPWT_Minigun;
      // For the two spray weapons the cast toward the best point decides the stance; other weapons
      // here stand up to fire and duck again afterwards. insertAndFollow keeps these orders in
      // sequence.
      if (spray && !run->turnState->castSegment(lastStart, best, nullptr, 1, true, false))
         insertAndFollow(new DuckOrder(), selection);
      else
         insertAndFollow(new StandOrder(), selection);
      if (planner->windowBestRating[endIndex] > 800.0f)
      {
         insertAndFollow(new IndirectFireOrder(best, false), selection);
         if (data && data->displayName && std::strcmp(data->displayName, "Devastator") == 0)
         {
            // 'side' is perpendicular to the line of fire. Firing from (0, 0) at (100, 0) makes it
            // (0, -1), so the extra shots go to (100, 30) and (100, -30). The display name must
            // match exactly for them to be added.
            Point2F side(best.y - lastStart.y, -(best.x - lastStart.x));
            side.normalizeGuarded();
            insertAndFollow(new IndirectFireOrder(best - side * 30.0f, false), selection);
            insertAndFollow(new IndirectFireOrder(best + side * 30.0f, false), selection);
         }
      }
      if (!spray)
         insertAndFollow(new DuckOrder(), selection);
   }
   if (aiClass == AIC_Hide)
      insertAndFollow(new DuckOrder(), selection);
   return true;
}
