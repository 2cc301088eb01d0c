#pragma once

// One look-ahead run of candidate generation against one opposing variant: the rating windows of
// its steps (80 by 80 copies of grid cells around the planned unit) and the target cells they give.
// Plans toward those cells are searched over the windows.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/ai/grid.h"
#include "math/mPoint2.h"
#include "platform/types.h"

#include <memory>

class Charon;
class GamePlayer;
class ObjectiveInfo;
class Plan;
class TurnState;

/// An 80 x 80 copy of the grid cells around one cell, made for one rated step.
class RatingWindow
{
public:
   static constexpr S32 kSize = 80;

   /// Copies the cells around the centre cell, without their outlines and memos (those are read
   /// from the grid's own cells); window cells off the grid are taken (not free) and centred where
   /// the grid's cell of that column and row would be.
   RatingWindow(const Grid& grid, S32 centreColumn, S32 centreRow);
   RatingWindow(const RatingWindow&) = delete;
   RatingWindow& operator=(const RatingWindow&) = delete;

   /// A new window with copies of this one's cells, origin and positive cells.
   RatingWindow* clone() const;

   static bool inWindow(S32 column, S32 row)
   {
      return column >= 0 && column < kSize && row >= 0 && row < kSize;
   }
   GridCell& cell(S32 column, S32 row) { return mCells[column * kSize + row]; }
   const GridCell& cell(S32 column, S32 row) const { return mCells[column * kSize + row]; }

   /// Grid column and row of window cell (0, 0).
   Point2I origin;
   /// Window cells whose rating came out positive, in rating order.
   Vector<Point2I> positiveCells;

private:
   RatingWindow() : mCells(new GridCell[kSize * kSize]) {}

   std::unique_ptr<GridCell[]> mCells;
};

/// One target cell of a run.
struct BackupCandidate
{
   F32 timeLimit = 20000.0f;
   S32 column = 0;
   S32 row = 0;
   F32 averageRating = 0.0f;
};

class BackupPlanRun
{
public:
   BackupPlanRun(Grid* grid, S32 unitId, TurnState* turnState);
   ~BackupPlanRun();
   BackupPlanRun(const BackupPlanRun&) = delete;
   BackupPlanRun& operator=(const BackupPlanRun&) = delete;

   void clearWindows();

   /// The look-ahead of the run: on a private copy of the run's turn holding the planned unit and
   /// the opposing units, the opposing units follow their plans for 'steps' steps of 'stepTime' ms
   /// while the unit stays where it is; a window around the unit is rated at every step (only the
   /// last with the planner's finishAIFast). Cells positive in a step but not held for their
   /// engage time in the later steps are dropped again.
   void simulate(Charon* planner, S32 steps, F32 stepTime, const ObjectiveInfo& objective);

   /// A plan from the start cell over the windows, searched in the mode (see PlanBuilder::Mode);
   /// cells in grid coordinates. Null when either end is not free, the run has no windows or no
   /// path is found; a made plan also becomes the last plan. A flood never gives a plan.
   Plan* buildPlanToCell(Charon* planner, const Point2I& startCell, const Point2I& targetCell, F32 timeLimit,
                         GamePlayer* unit, S32 mode, S32 extraSteps);

   StrongRefPtr<Grid> grid;
   /// One window per rated step, in step order.
   Vector<RatingWindow*> windows;
   StrongRefPtr<TurnState> turnState;
   S32 unitId = 0;
   /// For each window cell, its entry in the candidates, -1 for none.
   S32 candidateIndex[RatingWindow::kSize * RatingWindow::kSize];
   Vector<BackupCandidate> candidates;
   StrongRefPtr<Plan> lastPlan;

   /// A new run holding copies of this run's windows and target cells, sharing its grid, for
   /// looking at after the run is gone; it holds no turn state and no plan.
   BackupPlanRun* snapshot() const;
};
