#include "game/ai/backupPlanRun.h"

#include "game/ai/planBuilder.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"

RatingWindow::RatingWindow(const Grid& grid, S32 centreColumn, S32 centreRow)
    : origin(centreColumn - kSize / 2, centreRow - kSize / 2), mCells(new GridCell[kSize * kSize])
{
   positiveCells.reserve(256);
   for (S32 column = 0; column < kSize; column++)
      for (S32 row = 0; row < kSize; row++)
      {
         GridCell& target = cell(column, row);
         if (const GridCell* source = grid.cell(origin.x + column, origin.y + row))
            target = *source;
         else
         {
            target.free = false;
            target.centre = grid.cellCentre(origin.x + column, origin.y + row);
         }
      }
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
   const bool targeted = mode == PlanBuilder::ModeTarget || mode == PlanBuilder::ModeTargetExposed;
   if (targeted)
   {
      const GridCell* target = grid->cell(targetCell.x, targetCell.y);
      if (!target || !target->free)
         return nullptr;
   }
   const Point2I origin = windows.first()->origin;
   PlanBuilder builder(planner, this, unit, mode, extraSteps);
   builder.startCell = Point2I(startCell.x - origin.x, startCell.y - origin.y);
   if (targeted)
      builder.targetCell = Point2I(targetCell.x - origin.x, targetCell.y - origin.y);
   builder.timeLimit = mode == PlanBuilder::ModeFlood ? 1000000.0f : timeLimit;
   builder.distanceLimit = timeLimit * unit->getSpeedPerMs(false, false);
   builder.plan = new Plan();
   builder.plan->unitId = unit->id;
   if (!builder.buildPlan() || mode == PlanBuilder::ModeFlood)
      return nullptr;
   lastPlan = builder.plan;
   return lastPlan;
}
