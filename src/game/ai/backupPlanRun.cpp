/*
 * Rates the ground around one unit over a stretch of simulated time and searches plans across the
 * result. The simulation works on a copy of the turn and adds one window per rated step, all
 * around the same centre cell, so a window index means the same ground in each of them. It has to
 * run before a plan is requested, since plan building gives nothing without windows. The run owns
 * its windows through raw pointers and deletes them when they are cleared or when it is destroyed.
 */
#include "game/ai/backupPlanRun.h"

#include "game/ai/charon.h"
#include "game/ai/lookAhead.h"
#include "game/ai/planBuilder.h"
#include "game/ai/positionRating.h"
#include "game/ai/unitModel.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"

#include <algorithm>
#include <iterator>

// The centre cell lands at window cell (40, 40): centre (500, 300) gives origin (460, 260), with
// 40 cells before it and 39 after it on each axis.
RatingWindow::RatingWindow(const Grid& grid, S32 centreColumn, S32 centreRow)
    : origin(centreColumn - kSize / 2, centreRow - kSize / 2), mCells(new GridCell[kSize * kSize])
{
   positiveCells.reserve(256);
   for (S32 column = 0; column < kSize; column++)
      for (S32 row = 0; row < kSize; row++)
      {
         GridCell& target = cell(column, row);
         if (const GridCell* source = grid.cell(origin.x + column, origin.y + row))
            target.copyFields(*source);
         else
         {
            target.free = false;
            target.centre = grid.cellCentre(origin.x + column, origin.y + row);
         }
      }
}

RatingWindow* RatingWindow::clone() const
{
   RatingWindow* copy = new RatingWindow();
   copy->origin = origin;
   copy->positiveCells = positiveCells;
   std::copy(mCells.get(), mCells.get() + kSize * kSize, copy->mCells.get());
   return copy;
}

BackupPlanRun::BackupPlanRun(Grid* grid_, S32 unitId_, TurnState* turnState_)
    : grid(grid_), turnState(turnState_), unitId(unitId_)
{
   for (S32& index : candidateIndex)
      index = -1;
}

BackupPlanRun::~BackupPlanRun()
{
   clearWindows();
}

// The caller owns the copy. Since it has no turn, calling simulate on it would only clear its
// windows.
BackupPlanRun* BackupPlanRun::snapshot() const
{
   BackupPlanRun* copy = new BackupPlanRun(grid, unitId, nullptr);
   copy->windows.reserve(windows.size());
   for (const RatingWindow* window : windows)
      copy->windows.push_back(window->clone());
   std::copy(std::begin(candidateIndex), std::end(candidateIndex), std::begin(copy->candidateIndex));
   copy->candidates = candidates;
   return copy;
}

void BackupPlanRun::clearWindows()
{
   for (RatingWindow* window : windows)
      delete window;
   windows.clear();
}

Plan* BackupPlanRun::buildPlanToCell(Charon* planner, const Point2I& startCell, const Point2I& targetCell,
                                     F32 timeLimit, GamePlayer* unit, S32 mode, S32 extraSteps)
{
   if (windows.empty() || !grid || !unit)
      return nullptr;
   const GridCell* start = grid->cell(startCell.x, startCell.y);
   if (!start || !start->free)
      return nullptr;
   // Only the two target modes read targetCell, so callers of the other modes may pass a cell off
   // the grid such as (-1, -1).
   const bool targeted = mode == PlanBuilder::ModeTarget || mode == PlanBuilder::ModeTargetExposed;
   if (targeted)
   {
      const GridCell* target = grid->cell(targetCell.x, targetCell.y);
      if (!target || !target->free)
         return nullptr;
   }
   // The builder works in window cells. With origin (460, 260), grid cell (500, 300) becomes (40,
   // 40).
   const Point2I origin = windows.first()->origin;
   PlanBuilder builder(planner, this, unit, mode, extraSteps);
   builder.startCell = Point2I(startCell.x - origin.x, startCell.y - origin.y);
   if (targeted)
      builder.targetCell = Point2I(targetCell.x - origin.x, targetCell.y - origin.y);
   // A flood gets a practically unlimited time, yet its distance limit still follows from the
   // timeLimit passed in.
   builder.timeLimit = mode == PlanBuilder::ModeFlood ? 1000000.0f : timeLimit;
   builder.distanceLimit = timeLimit * unit->getSpeedPerMs(false, false);
   builder.plan = new Plan();
   builder.plan->unitId = unit->id;
   if (!builder.buildPlan() || mode == PlanBuilder::ModeFlood)
      return nullptr;
   // This reference keeps the returned raw pointer alive only until the next successful build
   // replaces it, so a caller keeping the plan needs its own reference. A failed build leaves the
   // previous last plan in place.
   lastPlan = builder.plan;
   return lastPlan;
}

void BackupPlanRun::simulate(Charon* planner, S32 steps, F32 stepTime, const ObjectiveInfo& objective)
{
   // Clearing comes first so that an early return leaves no windows from a former run.
   clearWindows();
   if (!turnState || !grid)
      return;
   StrongRefPtr<TurnState> copy(new TurnState());
   turnState->copyTo(*copy);
   copy->setNow(0.0f);

   GamePlayer* unit = copy->findUnit(unitId);
   if (!unit)
      return;
   const bool aimed = AIUnitModel::usesAimedWeapon(*unit);

   // Only the planned unit and the units opposing it take part.
   for (S32 i = S32(copy->units.size()) - 1; i >= 0; i--)
   {
      GamePlayer* other = copy->units[U32(i)];
      // Units of team 3 are removed as well, whatever team the planned unit is on. The loop runs
      // backwards so that a removal does not shift indices still to be visited.
      if (other == unit || (other->team != unit->team && other->team != 3))
         continue;
      copy->removeUnitAt(U32(i));
      other->deleteSelf();
   }

   const Point2F start = unit->getPosition();
   const Point2I centre = grid->cellIndexOf(start.x, start.y);
   // The factor is 1/32: a step of 512 ms gives 16 ticks, and a fraction is cut off.
   const S32 ticks = S32(stepTime * 0.03125f);
   const bool fast = planner && planner->finishAIFast;
   for (S32 k = 0; k < steps; k++)
   {
      const bool last = k == steps - 1;
      // In fast mode the skipped steps are still simulated, so the one window shows the opponents
      // where they stand at the last step.
      if (!fast || last)
      {
         RatingWindow* window = new RatingWindow(*grid, centre.x, centre.y);
         windows.push_back(window);
         PositionRating::rateWindow(this, planner, *window, *copy, *unit, aimed ? 2 + 4 * k : 2 + 2 * k,
                                    F32(k) / F32(steps), objective, last, start);
      }
      // The planned unit stands still while the others follow their plans.
      copy->removeUnit(unit);
      LookAhead::simulateTicks(*copy, ticks);
      copy->addUnit(unit);
   }

   // A positive cell counts only when it stays positive for its engage time.
   for (U32 k = 0; k < windows.size(); k++)
   {
      // Windows are handled in step order, so the later lists compared against here are still as
      // they were rated.
      RatingWindow& window = *windows[k];
      for (S32 i = S32(window.positiveCells.size()) - 1; i >= 0; i--)
      {
         const Point2I at = window.positiveCells[U32(i)];
         GridCell& cell = window.cell(at.x, at.y);
         if (cell.objectiveCredit)
            continue;
         F32 left = cell.engageTime;
         bool covered = false;
         bool dropped = false;
         for (U32 m = k + 1; m < windows.size(); m++)
         {
            if (!windows[m]->positiveCells.contains(at))
            {
               window.positiveCells.erase(U32(i));
               cell.rating = 0.0f;
               dropped = true;
               break;
            }
            // With an engage time of 1200 and steps of 512 the rest is 688, 176, then -336, so the
            // cell must be positive in three later windows.
            left -= stepTime;
            if (left <= 0.0f)
            {
               covered = true;
               break;
            }
         }
         // Reached when the windows ran out before the engage time did. The last window has no
         // later ones, so its positive cells without objective credit are halved for an aimed
         // weapon.
         if (!dropped && aimed && cell.rating > 0.0f && !covered)
            cell.rating *= 0.5f;
      }
   }
}
